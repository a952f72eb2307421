#pragma once
// A page "Information File 1/2" of the Water Level Converter: times, size,
// device and comment of a loaded recording, and its manual readings with the
// captions kept in the data root.

#include <QGroupBox>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class T_MesuredData;

class T_WL_File_Info : public QGroupBox {
public:
    // `n` (1 or 2) ends the object names of the fields: record_start1, user_meas_grid2, ...
    explicit T_WL_File_Info(int n, QWidget* parent = nullptr);

    void rename_gui();
    void show_file_info(const T_MesuredData& rec);

private:
    QLabel* captions[7] = {};
    QLabel* record_start;
    QLabel* record_stop;
    QLabel* measurements;
    QLabel* identity;
    QLabel* serial;
    QPlainTextEdit* comment;
    QTableWidget* user_meas_grid;
    QPlainTextEdit* user_meas_comment;
};
