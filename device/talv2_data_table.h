#pragma once
// The window that lists the recordings read from a TALV2 logger: a text
// listing of every recording, a table of the first, and the table's export
// as a tab-separated file for a spreadsheet.

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <vector>

class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class T_MesuredData;
class T_Mesured_Data_List;

namespace talv2 {
inline constexpr char kCaption[] = "TALV 2 Logger : Data Table";
inline constexpr char kExportExt[] = ".XL";
inline constexpr char kExportFolder[] = "Excel";
inline constexpr int kValueDigits = 12;
inline constexpr int kValueDecimals = 5;

// The text listing of every recording of the list.
QStringList text_lines(const T_Mesured_Data_List& list);
// The table of one recording: two title rows ("CH_" numbers, short names),
// then one row per time mark. Every channel has its own column, in the
// order the marks first name them; a mark without a channel leaves it empty.
std::vector<QStringList> table_rows(const T_MesuredData& rec);
// Cells joined by TAB, lines ended by CR LF, in the 8-bit code page.
QByteArray export_bytes(const std::vector<QStringList>& rows);
} // namespace talv2

class Ttalv2_data_table : public QMainWindow {
    Q_OBJECT
public:
    explicit Ttalv2_data_table(T_Mesured_Data_List& list, QWidget* parent = nullptr);

    // Fills the text view and the table from the list (nothing when it is empty).
    void fill();
    // Asks for the file and writes the table there; false when nothing was written.
    bool ExportforExcel1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fill_text();
    void fill_table();

    T_Mesured_Data_List& m_list;
    QTabWidget* m_pages;
    QTableWidget* tabelle;
    QPlainTextEdit* ausgabe;
};
