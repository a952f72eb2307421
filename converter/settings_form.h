#pragma once
// The batch converter's settings dialog ("General Settings") and its report
// window ("Report").

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class T_Drive_Combo;
class T_Folder_List;

class Tsettings_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tsettings_Form(QWidget* parent = nullptr);

    // A folder that does not exist gives way: the input folder to the
    // program's folder, the output folder to the default output folder.
    void _input_dir(const QString& v);
    QString _input_dir();
    void _output_dir(const QString& v);
    QString _output_dir();
    void _column_seperator(const QString& v);
    QString _column_seperator();
    void _filter_number(const QString& v);
    QString _filter_number();
    void _date_format(const QString& v);
    QString _date_format();
    void _time_format(const QString& v);
    QString _time_format();
    // The extension field takes no character a file name cannot hold.
    void _file_extension(const QString& v);
    QString _file_extension();
    void _include_header(bool v);
    bool _include_header();
    void _header_field(int i, const QString& v); // i = 0..4
    QString _header_field(int i);

private:
    void header_ckeckClick();

    QString f_input_dir, f_output_dir, f_column_seperator, f_filter_number, f_date_format, f_time_format,
        f_file_extension;
    bool f_include_header = false;
    std::array<QString, 5> f_header_field;

    T_Drive_Combo* input_drive = nullptr;
    T_Folder_List* input_Directory = nullptr;
    T_Drive_Combo* output_drive = nullptr;
    T_Folder_List* output_directory = nullptr;
    QCheckBox* header_ckeck = nullptr;
    QGroupBox* header_group = nullptr;
    std::array<QLineEdit*, 5> field_ed{};
    QLineEdit* column_sep_ed = nullptr;
    QLineEdit* filter_number_ed = nullptr;
    QLineEdit* date_format_ed = nullptr;
    QLineEdit* time_format_ed = nullptr;
    QLineEdit* extension_ed = nullptr;
};

class Treport_Form : public QDialog {
    Q_OBJECT
public:
    explicit Treport_Form(QWidget* parent = nullptr);
    QPlainTextEdit* report_Memo = nullptr;
};
