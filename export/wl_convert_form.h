#pragma once
// "Water Level Converter": turns the pressure of one or two recording files
// into water levels (wl_convert_calc.h) and exports them through the export
// converter in the format chosen in its tree. Shown modally from the main
// window's Tools menu; created once at program start.

#include "open_dialog_place.h"
#include "wl_convert_calc.h"

#include "data/export_format.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tembeded_text_converter;

class Twl_converter : public QDialog {
    Q_OBJECT
public:
    explicit Twl_converter(Tembeded_text_converter& converter, QWidget* parent = nullptr);
    ~Twl_converter() override;

    // The stored-selection question (mrYes applies); the main window connects
    // its own window, else a message box asks.
    void set_selection_question(std::function<int()> ask) { f_selection_question = std::move(ask); }
    // The trigger explanation window of the button "explanation "; the program connects it.
    void set_explanation(std::function<void()> show) { f_explanation = std::move(show); }

    // Reads recording 1 or 2 from the path after "/i=" in the text.
    void load_file(int which, const QString& switch_text);
    // The "Information File 1/2" page of recording 1 or 2.
    void show_file_info(int which);
    void show_status(const QString& panel0, const QString& panel1);

    const T_MesuredData* recording(int which) const
    {
        return which == 1 ? A_MeasuredData.get() : aux_MeasuredData.get();
    }
    const T_WL_Parameters& parameters() const { return f_params; }

protected:
    void showEvent(QShowEvent* e) override;
    // Becoming the active window shows the preferred format in the tree again.
    void changeEvent(QEvent* e) override;
    void done(int r) override;

private:
    void build();
    void rename_gui();
    void reset_parameters();
    void lock_parameters(bool enabled);
    void show_configuration();
    void fill_parameter_fields();
    bool read_parameter_fields();
    bool mark_changed_parameters();
    // The conversion shown is one of the standard group's, whose levels take B and A.
    bool uses_b_and_a() const;
    void conversion_changed();
    void fill_format_tree();
    void select_format(const QString& token);

    // Channel selection.
    void fill_channel_boxes(int which);
    bool init_single_file_checks();
    void init_two_file_checks();
    bool two_file_selection_valid() const;
    void apply_single_selection_rule();
    void apply_method_rule();
    void two_file_box_clicked(QCheckBox* box);
    void load_second_file();
    // The boxes a stored selection holds, in the order they are written:
    // 18 for one recording, 36 for two.
    std::vector<QCheckBox*> selection_boxes(bool two) const;
    void store_selection(bool two);
    void apply_stored_selection(bool two);
    int method() const;
    void set_method(int m);

    void open_clicked();
    void convert_clicked();
    void show_result();
    void show_form_factor(int cls, bool fill);
    void copy_to_mirror_fields();

    Tembeded_text_converter& f_converter;
    std::function<int()> f_selection_question;
    std::function<void()> f_explanation;
    // Shared with the export converter, which keeps those of the last Convert.
    std::shared_ptr<T_MesuredData> A_MeasuredData;
    std::shared_ptr<T_MesuredData> aux_MeasuredData;
    QString f_input_file;
    bool two_files_involved = false;
    bool temp_disable_checkbox_activity = false;
    T_WL_Parameters f_params;
    T_WL_Parameters f_original;
    // B, A, offset, density: whether the field's text is the value (typed, or a reset's
    // default) or shows f_params rounded to the unit's decimals (fill_parameter_fields).
    std::array<bool, 4> f_text_is_value{true, true, true, true};
    bool f_filling = false;
    bool f_refusing = false;
    double f_gravity = 0;
    TFormat f_format = f_XL;
    QStringList f_ch_list1;
    QStringList f_ch_list2;

    QTabWidget* pages = nullptr;
    QTabWidget* channel_pages = nullptr;
    // "Information File 1" and "2": start, stop, count, identity, serial
    // number; the comment; the manual readings with their remarks.
    struct InfoPage {
        QWidget* page = nullptr;
        std::array<QLabel*, 7> titles{};
        std::array<QLabel*, 5> values{};
        QPlainTextEdit* comment = nullptr;
        QTableWidget* user_meas = nullptr;
        QPlainTextEdit* user_remarks = nullptr;
    };
    std::array<InfoPage, 2> info_pages;
    T_Open_Dialog_Place f_open_dialog;
    QPushButton* open_btn = nullptr;
    QPushButton* convert_btn = nullptr;
    QPushButton* unlock_btn = nullptr;
    QPushButton* converter_btn = nullptr;
    QLabel* wl_lbl = nullptr;
    QGroupBox* conversion_group = nullptr;
    QComboBox* conversion_list = nullptr;
    QGroupBox* standard_group = nullptr;
    QGroupBox* overstort_group = nullptr;
    QLineEdit* length_B_ed = nullptr;
    QLineEdit* height_A_ed = nullptr;
    QLineEdit* offset_ed = nullptr;
    QLineEdit* density_ed = nullptr;
    QComboBox* form_factor_list = nullptr;
    QLineEdit* form_factor_ed = nullptr;
    QLineEdit* form_width_ed = nullptr;
    QLabel* form_factor_img = nullptr;
    QLabel* wl_img = nullptr; // the well schema
    bool f_is_wez_40AB = true; // recording 1 has channel 2, the air-pressure sensor
    QComboBox* event_list = nullptr;
    QLabel* trigger_lbl = nullptr;
    QComboBox* trigger_list = nullptr;
    // Value 1, 2, 3 of the overflow group: fields, captions and units.
    std::array<QLineEdit*, 3> value_eds{};
    std::array<QLabel*, 3> value_lbls{};
    QLineEdit* offset_ed2 = nullptr;
    QLineEdit* density_ed2 = nullptr;
    QPushButton* explanation_btn = nullptr;
    // B, A, offset and the overflow group's offset.
    std::array<QLabel*, 4> unit_labels{};
    // Change markers: conversion, B, A, offset, density, then the overflow group's
    // offset, density, Value 1, Value 2, Value 3.
    std::array<QLabel*, 10> markers{};
    std::array<QLabel*, 3> pressure_labels{};
    QCheckBox* delta_p_check = nullptr;
    QCheckBox* p1_check = nullptr;
    QCheckBox* p2_check = nullptr;
    QGroupBox* method_group = nullptr;
    QButtonGroup* method_buttons = nullptr;
    QPushButton* load_2nd_btn = nullptr;
    QPushButton* save_single_btn = nullptr;
    QWidget* warn_panel = nullptr;
    QWidget* selection_panel = nullptr;
    QLabel* case1_img = nullptr;
    QLabel* case2_img = nullptr;
    QPushButton* load_diff_btn = nullptr;
    std::array<QCheckBox*, 3> file1_checks{};
    std::array<QCheckBox*, 3> file2_checks{};
    QPushButton* convert2_btn = nullptr;
    QPushButton* save_double_btn = nullptr;
    std::array<QCheckBox*, 15> single_checks{};
    std::array<QCheckBox*, 15> double_checks_dev1{};
    std::array<QCheckBox*, 15> double_checks_dev2{};
    QPlainTextEdit* result_memo = nullptr;
    QPushButton* copy_btn = nullptr;
    QTreeWidget* format_tree = nullptr;
    QPushButton* favourite_btn = nullptr;
    QPlainTextEdit* log_memo = nullptr;
    QProgressBar* progress = nullptr;
    std::array<QLabel*, 2> status_panels{};
};
