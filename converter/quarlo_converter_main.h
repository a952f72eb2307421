/*
 * Declares the window class that keeps the settings, the paths picked for conversion and the log
 * lines, next to pointers to its widgets and its two dialogs. Outside code can read these three
 * through const references but has no public setter for them. The widget and dialog types are only
 * forward-declared, so code that calls into them through these pointers must include their own
 * headers.
 */
#pragma once
// The batch converter's main window: the user picks WZ5 and EJU files in a
// small file browser, collects them in a selection and converts them into
// water-level text files.

#include "batch_conversion.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class T_Drive_Combo;
class T_File_List;
class T_Folder_List;
class Treport_Form;
class Tsettings_Form;

class Tquarlo_converter_main_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit Tquarlo_converter_main_frm(QWidget* parent = nullptr);
    ~Tquarlo_converter_main_frm() override;

    // This and the next two accessors return references into the window, so a caller that needs
    // the values after the window is gone must take a copy.
    const QStringList& file_list_to_convert() const { return f_file_list_to_convert; }
    const T_Converter_Settings& settings() const { return f_settings; }
    const QStringList& log_list() const { return f_log_list; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void add_selected_files();
    void remove_selected_files();
    void unhighlight(const QStringList& paths);
    void show_selection();
    void select_add_allClick();
    void clear_selection_btnClick();
    void start_convert_btnClick();
    void settings_ActionExecute();
    void show_report(const QStringList& lines);
    void point_browser_at(const QString& folder);
    // Because of noexcept, an exception that got out of this call would end the program through
    // std::terminate.
    void guarded(const std::function<void()>& action) noexcept;

    T_Converter_Settings f_settings;
    double f_gravity = 0;
    QStringList f_file_list_to_convert;
    QStringList f_log_list;
    bool f_running = false;

    QWidget* work_panel = nullptr;
    T_Drive_Combo* input_Drive = nullptr;
    T_Folder_List* input_dir = nullptr;
    T_File_List* input_FileListBox = nullptr;
    QToolButton* add_btn = nullptr;
    QToolButton* remove_btn = nullptr;
    QToolButton* select_add_all = nullptr;
    QLabel* cnt_lbl = nullptr;
    QPushButton* clear_selection_btn = nullptr;
    QPushButton* start_convert_btn = nullptr;
    QListWidget* selection_ListBox = nullptr;
    QProgressBar* Gauge = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    Tsettings_Form* settings_Form = nullptr;
    Treport_Form* report_Form = nullptr;
};
