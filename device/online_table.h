#pragma once
// "Online Measurement : Table": one row per online reading cycle with its
// number, date, time and the value of every listed channel, laid out like a
// spreadsheet; the table can be copied to the clipboard as text.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class Tonline_table_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tonline_table_Form(QWidget* parent = nullptr);

    // The channel numbers shown, in column order (decimal texts).
    void set_ch_liste(const QStringList& a_list);
    // The row of the reading cycle in progress; -1 empties the table.
    void act_index(int index);
    int act_index() const { return f_index; }
    // Writes one value, already in its display unit, into the current row.
    void add_meas(int ch, double wert);
    // The clipboard text: the four header lines and the rows written so far.
    QString table_text() const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void copy_btnClick();
    void layoutHeader();
    void saveGeometry();

    QTableWidget* header_grid = nullptr;
    QTableWidget* data_grid = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* copy_btn = nullptr;
    QPlainTextEdit* zwischen = nullptr;
    int f_index = -1;
    QStringList f_temp_ch_index;
};
