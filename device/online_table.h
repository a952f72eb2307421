#pragma once
// "Online Measurement : Table": one row per online reading cycle with its
// number, date, time and the value of every listed channel, laid out like a
// spreadsheet; the table can be copied to the clipboard as text.

#include "core/YUtils.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;
class QTableWidget;

class Tonline_table_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tonline_table_Form(QWidget* parent = nullptr);

    // The channel numbers shown, in column order (decimal texts); the header names them at once.
    void set_ch_liste(const QStringList& a_list);
    // The row of the reading cycle in progress; -1 empties the table.
    void act_index(int index);
    // ... and the moment its values are read, which the row's date and time show.
    void act_index(int index, TDateTime read_at);
    int act_index() const { return f_index; }
    // How a raw value (bar, °C, counts, mS/cm) shows in its display unit; unset shows it raw.
    void set_display(std::function<double(int ch, double raw)> display) { f_display = std::move(display); }
    // Writes one raw value into the current row, shown in its display unit.
    void add_meas(int ch, double raw);
    // After a unit change: the header names the units now selected and every
    // row written so far shows again in them, from its raw values.
    void show_units();
    // The clipboard text: the four header lines and the rows written so far.
    QString table_text() const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void copy_btnClick();
    void layoutHeader();
    void saveGeometry();
    void showHeaderUnits();
    QString shown(int ch, double raw) const;

    QTableWidget* header_grid = nullptr;
    QTableWidget* data_grid = nullptr;
    QHBoxLayout* header_row = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* copy_btn = nullptr;
    QPlainTextEdit* zwischen = nullptr;
    int f_index = -1;
    TDateTime f_read_at = 0;
    QStringList f_temp_ch_index;
    std::function<double(int, double)> f_display;
    // The raw value behind every value cell, by (row, column), with its channel.
    std::map<std::pair<int, int>, std::pair<int, double>> f_raw;
};
