#pragma once
// The wizard's programming task and the simple/advanced mode of the main
// window. The wizard keeps no configuration of its own: every answer is
// copied into the programming pages and written through the one
// "Write configuration" command.

#include "core/unit_targets.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QWidget;
class TOrveltTimeFrame;
class T_Wizard_Com_Page;
class T_Wizard_Tool_Pages;
class Twiz_dev_id_form;
class TProgramming_Pages;
class Tmain_Form;

class T_Main_Wizard : public QObject {
public:
    T_Main_Wizard(Tmain_Form& main, TProgramming_Pages& pages);

    static constexpr int kSteps = 12;

    // Simple mode (0): the wizard tab alone, the main menus off; advanced (1): everything.
    void show_advanced_pages(int flag);
    // Makes page `index` of the wizard the one shown.
    void wiz_show_page(int index);
    // The tile of the programming task: simple mode, wait for the device, scan.
    void programming_tile();
    // The back picture: the menu page and advanced mode.
    void back_to_menu();

    int pgm_step() const { return f_step; }
    // Every step change is this one sequence.
    void set_step(int step);
    void wiz_select_pgm_step();
    void wiz_show_pgm_step();
    // Reads the device clock again and shows it on step 4; red and the adjust box ticked when off.
    void wiz_show_device_clock();
    // A programming unit changed: the pages show their stored values in it and
    // each copy here follows. A copy that showed the page's text takes the new
    // one; a value typed here and not yet taken is converted by its number.
    void follow_unit_change(const T_UnitChange& change);

    T_Wizard_Com_Page* com_page = nullptr;
    T_Wizard_Tool_Pages* tool_pages = nullptr;
    Twiz_dev_id_form* dev_id_form = nullptr; // made at its first use, kept with its texts
    QLabel* detection_hint() const { return f_hint; }
    bool simple_mode() const { return f_simple; }

    // Controls, named as in the window.
    QTableWidget* pgm_grid = nullptr;
    QLabel* wiz_pls_wait_lbl = nullptr;
    QTabWidget* pgm_step_page_control = nullptr;
    std::array<QPushButton*, kSteps + 1> next_btn{}; // by step; null where a step has none
    std::array<QPushButton*, kSteps + 1> back_btn{};
    std::array<QPushButton*, kSteps + 1> write_btn{};

    QWidget* wiz_channel_panel = nullptr;
    QPushButton* wiz_dev_id_btn = nullptr;
    QRadioButton* start_mode_immediate = nullptr;
    QRadioButton* start_mode_date = nullptr;
    QWidget* wiz_start_panel = nullptr;
    QDateEdit* wiz_start_date = nullptr;
    QTimeEdit* wiz_start_time = nullptr;
    QPushButton* wiz_now_btn = nullptr;
    QLabel* wiz_warn_time = nullptr;
    QCheckBox* wiz_Fix_saveInterval_check = nullptr;
    TOrveltTimeFrame* wiz_fixed_intervall = nullptr;
    QSlider* wiz_fixedintervall_tracker = nullptr;
    QRadioButton* wiz_mem_endless = nullptr;
    QRadioButton* wiz_mem_linear = nullptr;
    QCheckBox* wiz_synch_clock_check = nullptr;
    QLabel* wiz_dev_time = nullptr;
    QPushButton* wiz_read_clock_btn = nullptr;
    QPushButton* wiz_advanced_btn = nullptr;
    QCheckBox* wiz_enable_and_cfg_event_check = nullptr;
    QCheckBox* wiz_enable_and_cfg_WL_check = nullptr;
    TOrveltTimeFrame* WIZ_event_detect_intervall = nullptr;
    QSlider* WIZ_eventdetect_intervall_tracker = nullptr;
    QComboBox* WIZ_event_type_combo = nullptr;
    QComboBox* WIZ_trigger_CH_Combo = nullptr;
    QLineEdit* WIZ_valu1_ed = nullptr;
    QLineEdit* WIZ_valu2_ed = nullptr;
    QSpinBox* wiz_mean_value_spinED = nullptr;
    QLabel* WIZ_trigger_CH_lbl = nullptr;
    QLabel* WIZ_valu1_lbl = nullptr;
    QLabel* WIZ_valu2_lbl = nullptr;
    QLabel* WIZ_pic_A = nullptr;
    QLabel* WIZ_pic_B = nullptr;
    QLabel* wiz_mean_value_lbl = nullptr;
    QLabel* wiz_trigger_CH_lbl_2 = nullptr;
    QLabel* wiz_valu1_lbl_2 = nullptr;
    QLabel* wiz_valu2_lbl_2 = nullptr;
    QCheckBox* wiz_enable_rec_intervall_check = nullptr;
    TOrveltTimeFrame* wiz_recording_intervall = nullptr;
    QSlider* wiz_recording_intervall_tracker = nullptr;
    QCheckBox* WIZ_wl_config_check = nullptr;
    QComboBox* WIZ_conversion_combo = nullptr;
    QLineEdit* WIZ_length_B_ed = nullptr;
    QLineEdit* WIZ_height_A_ed = nullptr;
    QLineEdit* WIZ_offset_ed = nullptr;
    QLineEdit* WIZ_density_ed = nullptr;
    QLabel* wiz_formula_img = nullptr;
    QPushButton* wiz_show_wl_graph_btn = nullptr;
    QLabel* wiz_wl_img = nullptr;
    QComboBox* wiz_formfactor_combo = nullptr;
    QLineEdit* wiz_form_factor_ed = nullptr;
    QLineEdit* wiz_form_widt_ed = nullptr;
    QLabel* wiz_form_Image = nullptr;
    QLineEdit* wiz_offset_ed2 = nullptr;
    QLineEdit* wiz_density_ed2 = nullptr;
    QComboBox* wiz_event_type_combo2 = nullptr;
    QComboBox* wiz_trigger_CH_Combo2 = nullptr;
    QLineEdit* wiz_valu1_ed_2 = nullptr;
    QLineEdit* wiz_valu2_ed_2 = nullptr;
    QLineEdit* wiz_valu3_ed = nullptr;
    TOrveltTimeFrame* WIZ_event_detect_intervall2 = nullptr;
    QSlider* WIZ_eventdetect_intervall_tracker2 = nullptr;
    QCheckBox* wiz_enable_rec_intervall_check2 = nullptr;
    TOrveltTimeFrame* wiz_recording_intervall2 = nullptr;
    QSlider* wiz_recording_intervall_tracker2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_steps();
    // Where an event set's controls are kept as they are made.
    struct T_Event_Rows {
        QComboBox*& type;
        QComboBox*& channel;
        QLabel*& channel_label;
        QLabel*& l1;
        QLineEdit*& e1;
        QLabel*& l2;
        QLineEdit*& e2;
    };
    void add_event_rows(QGridLayout* grid, int row, QWidget* page, const std::array<const char*, 8>& names,
                        const T_Event_Rows& set);
    void add_back_pictures();
    void make_back_key(QLabel* back);
    void com_port_tile();
    void connect_handlers();
    void next_of_step5();
    void back_of_step11();
    void take_recording_interval();
    // A logger's configuration, once on the programming pages, shown on the steps too.
    // A wizard track bar shown at the pages' position.
    void show_wizard_tracker(QSlider* bar, int pos);
    void show_device_values();
    // The answers of step 4 onto the programming pages.
    void take_fixed_interval();
    void take_memory_and_clock();
    void keep_answers_on_pages();
    void enable_step5_next();
    void enable_rec_controls8(bool on);
    // The recording check of step 12: its own interval, the step-8 copy and the programming page.
    void recording_check12_changed();
    void copy_overflow_values();
    // Takes the answers of the step a write button sits on and writes.
    void write_from(int step);
    void start_write();
    void guarded(const std::function<void()>& fn);
    void edit_device_identity();
    void detection_limit_hint();
    // Every value edit of the steps gets a unit label beside it, showing the pages' unit.
    void add_unit_labels();
    void show_value_units();

    Tmain_Form& f_main;
    std::vector<std::pair<QLabel*, const QLabel*>> f_unit_labels; // step label, page label
    TProgramming_Pages& f_pages;
    int f_step = 0;
    bool f_simple = false;
    bool f_writing = false; // a write from a step runs: leaving the steps keeps the answers
    QPointer<QLabel> f_hint;
};
