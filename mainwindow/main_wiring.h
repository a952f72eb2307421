#pragma once
// The long-lived windows of the main program and the interfaces that the
// lower folders leave to the program: made once, after the main window, and
// undone in reverse order when the program ends.

#include <QString>

#include <memory>

class Tmain_Form;
class Task_conversion_frm;
class Tchoose_dir_frm;
class Tconfig_Form;
class Tcolor_dialog_Form;
class Tdb_Form;
class Tonline_table_Form;
class Tsite_info_form;
class Ttalv2_data_table;
class T_Conversion_Question;
class T_Export_Converter;
class Twl_converter;
class T_Main_Programming;
class T_Main_Wizard;

namespace main_wiring {

class TProgramWindows {
public:
    explicit TProgramWindows(Tmain_Form& main);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    Task_conversion_frm* conversion_frm = nullptr;
    Tchoose_dir_frm* choose_dir_frm = nullptr;
    Tdb_Form* db_Form = nullptr;
    Tonline_table_Form* online_table_Form = nullptr;
    Tsite_info_form* site_info_form = nullptr;
    Ttalv2_data_table* talv2_data_table = nullptr;
    Tconfig_Form* config_Form = nullptr;
    std::unique_ptr<T_Main_Programming> programming;
    T_Main_Wizard* wizard = nullptr; // owned by the main window

private:
    // The Settings dialog's OK: the texts, help file, lists and values that depend on the settings.
    void settings_accepted(const QString& language_before);

    Tmain_Form& f_main;
    std::unique_ptr<T_Conversion_Question> f_question;
    std::unique_ptr<T_Export_Converter> f_converter;
    // Uses the converter: goes first.
    std::unique_ptr<Twl_converter> f_wl_converter;
};

} // namespace main_wiring
