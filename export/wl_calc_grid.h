#pragma once
// The viewer's water-level calculation grid: one row per calculation of
// T_WL_Calculation_list, a schema button over column 1 and the execute switch
// in column 6. The grid widget belongs to the viewer; the program connects
// this display through the viewer's links.

#include "data/wl_calculation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include <QTableWidget>

// What the water-level tools need of the viewer; the program sets these at start.
struct TWLViewerHooks {
    std::function<void(int highlight)> generate_graf;
    std::function<void()> recalc_tables;
    // Index of a loaded recording, -1 when it is gone.
    std::function<int(const T_MesuredData&)> index_of;
};
TWLViewerHooks& wl_viewer_hooks();

// The texts of one grid row, without a widget (column 1 stays empty for the button).
QStringList wl_calc_row_texts(int i, const T_WL_Calculation& c);
QStringList wl_calc_header_texts();

class T_WL_Calc_Grid : public QObject {
public:
    static T_WL_Calc_Grid& getInstance();
    static void resetInstance();

    void set_grid(QTableWidget* grid);
    QTableWidget* grid() const { return f_grid; }
    void display_calc_list();
    // A press in a cell: column 6 of a data row switches execute where master and foreign are set.
    void MouseDown(int row, int col);
    // The schema button of row i + 1; the program opens that calculation's schema window.
    std::function<void(int record_index, T_WL_Calculation& calc)> open_schema;

private:
    void schema_btn_click(int i);
    void clear_buttons();

    QPointer<QTableWidget> f_grid;
};
