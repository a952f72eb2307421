#pragma once
// "User Measurement": a small table of readings taken by hand and free
// remarks, attached to each recording read from a logger when the
// configuration asks for it. The captions of the table's first row and
// column are kept for the next time in "header.txt" and "rows.txt".

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class T_MesuredData;

namespace user_meas {
constexpr int minRows = 1, maxRows = 100, initialRows = 4;
constexpr int minCols = 1, maxCols = 25, initialCols = 2;
constexpr int defaultColWidth = 100;
constexpr int minColWidth = 120, minRowCaptionWidth = 64;
constexpr int pixelsPerChar = 8, widthMargin = 10;
inline const QString corner = QStringLiteral("*");
// The width of a caption column holding `captionChars` characters at most.
int column_width(int captionChars, int minimum);
} // namespace user_meas

// Edits one caption cell.
class Theader_edit_Form : public QDialog {
    Q_OBJECT
public:
    explicit Theader_edit_Form(QWidget* parent = nullptr);
    QLineEdit* header_ed = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

class Tmeas_Form : public QDialog {
    Q_OBJECT
public:
    // Reads the caption files of `dataRoot` once.
    explicit Tmeas_Form(const QString& dataRoot, QWidget* parent = nullptr);

    int _user_meas_row() const;
    void set_user_meas_row(int rows);
    int _user_meas_col() const;
    void set_user_meas_col(int cols);
    // The reading cells row by row; the form keeps a copy.
    QStringList _user_meas_list();
    void set_user_meas_list(const QStringList& list);
    QStringList _user_meas_comment();
    void set_user_meas_comment(const QStringList& lines);

    // Opens the caption editor; a test replaces it. Returns the new text, or nothing on Cancel.
    std::function<std::optional<QString>(const QString& text, const QString& caption)> edit_caption;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void ok_btnClick();
    void grid_pressed(int row, int col);
    void recompute_widths();
    void clear_readings();
    void show_stored_captions();
    QString cell(int row, int col) const;
    void set_cell(int row, int col, const QString& text);

    QString f_root;
    int f_user_meas_row = user_meas::initialRows;
    int f_user_meas_col = user_meas::initialCols;
    QStringList f_user_meas_list;
    QStringList f_user_meas_comment;
    // One caption file: what it holds, whether OK may write it, and whether
    // the user changed its captions. A file that exists but cannot be read
    // is left alone unless the user gave it new captions.
    struct CaptionFile {
        QString path;
        QStringList captions;
        bool writable = true;
        bool edited = false;
    };
    CaptionFile f_header_file;
    CaptionFile f_rows_file;

    QTableWidget* grid = nullptr;
    QLabel* meas_title = nullptr;
    QLabel* rows_lbl = nullptr;
    QLabel* colums_lbl = nullptr;
    QSpinBox* row_cnt = nullptr;
    QSpinBox* col_cnt = nullptr;
    QPushButton* clear_btn = nullptr;
    QPushButton* help_btn = nullptr;
    QPushButton* ok_btn = nullptr;
    QLabel* remark_title = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* clear_btn2 = nullptr;
    QPushButton* time_btn = nullptr;
    QPushButton* date_btn = nullptr;
};

// Asks for the manual readings of a new recording when the configuration
// wants them; on OK the recording carries them and the chosen table size
// is stored. Returns whether readings were attached.
bool attach_user_meas(Tmeas_Form& form, T_MesuredData& recording);
