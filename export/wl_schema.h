#pragma once
// The water-level schema windows: one per loaded recording with a water-level
// configuration, showing the device's conversion values beside the user's.
// The user's values go into the recording's user fields at once and the
// viewer's chart follows; nothing is written to a file or to the device.

#include "core/typed_field.h"
#include "data/wl_calculation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class T_Mesured_Data_List;

// The channel panel of a schema window: which pressure channels feed the
// recording's calculation, its own or minus another recording's.
class T_WLDevicesTool : public QObject {
public:
    T_WLDevicesTool(QWidget* a_parent, T_Mesured_Data_List& records);

    // The master's place in the list of loaded recordings now; -1 without a master.
    int _master_dev_index() const;
    void set_master_dev_index(int value);
    void set_a_WLC(const T_WL_Calculation& calc);

    QWidget* panel() const { return f_panel; }
    QComboBox* combo() const { return f_comboBox; }
    QCheckBox* check() const { return f_checkBox; }
    QTreeWidget* tree() const { return f_tree; }

    // Asked before a choice here recomputes the levels: false (a field of the window refused
    // again) leaves the calculation as it is.
    void set_recompute_guard(std::function<bool()> may_recompute) { f_may_recompute = std::move(may_recompute); }
    // The user's click on the check box: cleared, the recording's own channels give its level.
    void use_other_click();
    void tree_choice(QTreeWidgetItem* node);

protected:
    // A key released in the tree chooses its current node, as a click does.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Shows a calculation as it stands; showing never changes it.
    void show_calculation(const T_WL_Calculation& calc);
    // The master's level source as the user chose it here; a master whose
    // calculation went with its former air pressure gets one again.
    void set_level_source(T_MesuredData& m, int master_ch, T_MesuredData* foreign, int foreign_ch, bool exec);
    T_MesuredData* master() const;
    int selected_master_channel() const;

    T_Mesured_Data_List& f_records;
    QWidget* f_panel;
    QComboBox* f_comboBox;
    QCheckBox* f_checkBox;
    QTreeWidget* f_tree;
    // The recording itself is kept: removing an earlier recording moves its index.
    T_MesuredData* f_master = nullptr;
    std::function<bool()> f_may_recompute;
};

class Tany_WL_form : public QWidget {
public:
    Tany_WL_form(QWidget* owner, T_MesuredData& rec, int ind, T_Mesured_Data_List& records);
    ~Tany_WL_form() override;

    static QString caption_for(const T_MesuredData& rec);
    T_MesuredData& recording() const { return f_rec; }
    T_WLDevicesTool& devices_tool() { return *A_WLDevicesTool; }

    void recalculate_WL_install_params();
    // Applies the user values and rebuilds the chart.
    void apply_user_values();
    // bar into the viewer's pressure unit, "mWs" being metres of this window's water.
    double pressure_factor() const;
    void conversion_comboChange(int index);
    void use_original_btnClick();
    // Chosen form-factor class: its value into the field and its picture; nothing is applied.
    void formfactor_comboChange(int index);
    void show_form_factor(int cls, bool fill);
    void take_value3();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void reset_user_values();
    void take_recording_user_values();
    // The device's values replace what the user typed and did not confirm.
    void forget_typed();
    // The recording's user fields feed its water-level series, tables and flow window.
    void write_user_fields();
    // Reads a length field (viewer length unit) or the density; empty restores the device value.
    // `from` is the overflow page's offset or density edit; nothing means the field itself.
    void take_field(int which, QLineEdit* from = nullptr);
    // The one rule of a typed field, its refusal said in a box; false when nothing was taken.
    bool take_typed(QLineEdit* edit, const typed_field::Take& take);
    // Runs `use` unless a field in sight holds a refused text: then says so and returns false.
    bool unless_refused(const std::function<void()>& use);
    // True unless a field in sight holds a refused text, which is then said again.
    bool no_refused_field();
    void build_overstort_group();

    T_MesuredData& f_rec;
    int f_meas_index;
    T_Mesured_Data_List& f_records;
    double f_gravity;
    bool f_is_wez40AB;
    int f_orig_conversion = 0, f_user_conversion = 0;
    double f_orig_B = 0, f_orig_A = 0, f_orig_offset = 0, f_orig_density = 0, f_orig_calc_val = 0;
    double f_user_B = 0, f_user_A = 0, f_user_offset = 0, f_user_density = 0, f_user_calc_val = 0;
    // Overflow calculation only (conversion 3): the form factor is the device's B, the form width its A.
    double f_orig_form_factor = 0, f_orig_from_width = 0, f_user_form_factor = 0, f_user_from_width = 0;
    int f_orig_form_factor_index = 0, f_user_form_factor_index = 0;
    bool f_refusing = false;
    // The factors of the length unit and of value 3's pressure unit the fields were last shown in.
    double f_shown_len_factor = 1, f_shown_press_factor = 1;
    QString f_shown_press_name;

    QComboBox* conversion_combo = nullptr;
    QGroupBox* standard_WL_group = nullptr;
    QGroupBox* overstort_group = nullptr;
    QLabel* wl_img = nullptr;
    QLineEdit* fields[4] = {}; // length_B_ed, height_A_ed, offset_ed, density_ed
    QLabel* originals[4] = {}; // original_length_B, original_length_A, original_offset, original_density
    QLabel* unit_labels[3] = {};
    T_WLDevicesTool* A_WLDevicesTool = nullptr;

    QComboBox* formfactor_combo = nullptr;
    QLineEdit* formfactor_ed = nullptr;
    QLabel* formfactor_img = nullptr;
    QLineEdit* form_width_ed = nullptr;
    QLineEdit* offset_ed2 = nullptr;
    QLineEdit* density_ed2 = nullptr;
    QLineEdit* valu1_ed_2 = nullptr;
    QLineEdit* valu2_ed_2 = nullptr;
    QLineEdit* valu3_ed = nullptr;
    QLabel* original_form_factor = nullptr;
    QLabel* original_form_width_lbl = nullptr;
    QLabel* original_offset_lbl = nullptr;
    QLabel* original_density_lbl = nullptr;
    QLabel* original_val3 = nullptr;
    QLabel* overflow_length_units[2] = {}; // form width, offset
    QLabel* overflow_press_units[3] = {};  // Value 1, 2, 3
    // Every field whose typed text a use takes; the form factor and width are never taken.
    std::optional<typed_field::Fields> f_typed;
};

class T_WLGenerator {
public:
    static T_WLGenerator& getInstance();
    static void resetInstance();

    QWidget* _owner() const { return f_owner; }
    void _owner(QWidget* w) { f_owner = w; }
    void set_records(T_Mesured_Data_List* records) { f_records = records; }

    // Opens the recording's window, or raises the open one and refills its channel panel.
    void add_WL_Form(int ind, T_WL_Calculation* WLC);
    void recalc_WL_params();
    void remove_WL_Form(int ind);
    void close_all_WL_schemas();
    // The open window of a recording, or none.
    Tany_WL_form* form_of(const T_MesuredData& rec) const;

private:
    friend class Tany_WL_form;
    void forget(const T_MesuredData* rec, const Tany_WL_form* form);

    QPointer<QWidget> f_owner;
    T_Mesured_Data_List* f_records = nullptr;
    std::map<const T_MesuredData*, QPointer<Tany_WL_form>> f_forms;
};
