#pragma once
// "Water Level": the level computed live from the logger's pressures with
// the water-level parameters of the programming page, its line chart, and
// the hand and reference measurements that derive B or a corrected offset.

#include "core/unit_targets.h"
#include "data/wl_calculation.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCustomPlot;
class QCPTextElement;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QGroupBox;
class QTimer;

// The water-level set-up a level is computed with (lengths in metres).
struct T_Level_Setup {
    static constexpr double initialGravity = 9.8062;
    static constexpr double initialDensity = 998.2;
    double A = 0, B = 0, offset = 0;
    double g = initialGravity, rho = initialDensity;
    int calc_index = 0;
    // The refusal of a set-up value whose text cannot be read: the level has no value while it stands.
    QString no_value;
};

// One computation of the level from the window's state.
struct T_Level_Input {
    int case_ = 0; // 0 delta-p channel, 1 P1 - P2, 2 P1 - typed air pressure
    double p1 = 0, p2 = 0, delta_p = 0;
    double A = 0, B = 0, g = 9.8062, rho = 998.2, offset = 0;
    int calc_index = 0;
    double length_factor = 1.0;
    int length_decimals = 3;
    std::optional<double> hand_F;    // hand-measured depth to water (m)
    std::optional<double> reference; // reference measurement (display unit)
    bool setup_has_value = true;     // every set-up value can be read
};
struct T_Level_Result {
    double h = 0;          // water column (m)
    double level = 0;      // display unit, unrounded
    double rounded = 0;    // display unit, rounded to its decimals
    double F = 0;          // current depth to water (display unit)
    double B_calc = 0;     // installation length from the hand measurement (m)
    std::optional<double> offset_calc;
    bool close = false;    // overflow: the window closes
    bool no_value = false; // the pressure has no value: no level, no point
};
T_Level_Result compute_level(const T_Level_Input& in);

class Twaterlevel_graf_Form : public QDialog, public TLiveLevelGraph {
    Q_OBJECT
public:
    static constexpr int kAirPressurePrecision = 8; // significant digits of the air pressure shown

    explicit Twaterlevel_graf_Form(QWidget* parent = nullptr);
    ~Twaterlevel_graf_Form() override;

    double calc_level();
    void reset_graf();
    void show_min_max();
    void rename_GUI();

    // TLiveLevelGraph
    void set_pressure_unit(double factor, const QString& unitName, const QString& ambientPressure) override;
    void set_length_unit(double factor, const QString& unitName) override;
    // The pressure unit's factor moved (a unit or a density): the typed air pressure stays
    // the same pressure, shown in the new unit.
    void follow_pressure_unit(double factor, const QString& unitName, int decimals);

    double _p1 = 0, _p2 = 0, _delta_p = 0;
    // The set-up is the programming page's: asked at every computation and every "Accept",
    // so an edit on the page counts at once. Without a source the window's initial set-up.
    std::function<T_Level_Setup()> setup_source;
    T_Level_Setup setup() const { return setup_source ? setup_source() : T_Level_Setup{}; }
    double _length_factor = 1.0, _press_factor = 1.0;
    int _case() const { return f_case; }
    void set_case(int c);
    int count() const { return f_cnt; }

    // Hand-backs to the programming page (display length unit).
    std::function<void(double)> adapt_lengthB_to_hand_meas;
    std::function<void(double)> adapt_offset_to_hand_meas;

    QLabel* value_lbl = nullptr;
    QLabel* cal_level_lbl = nullptr;
    QLabel* calc_level_unit = nullptr;
    QGroupBox* air_group = nullptr;
    QLineEdit* ambiente_p_ed = nullptr;
    QLabel* pressure_unit = nullptr;
    QCustomPlot* Chart = nullptr;
    QLineEdit* max_ed = nullptr;
    QLineEdit* min_ed = nullptr;
    QLineEdit* handmessung_F = nullptr;
    QLabel* curr_E = nullptr;
    QLabel* result_B = nullptr;
    QPushButton* accept_inst_length = nullptr;
    QLineEdit* ref_meas_ed = nullptr;
    QLabel* curr_abstich = nullptr;
    QLabel* calc_offset_lbl = nullptr;
    QPushButton* accept_btn = nullptr;
    // Why the level has no value while a typed air pressure cannot be read; empty otherwise.
    QLabel* refusal_lbl = nullptr;

    // The chart's title: the conversion and the length unit.
    void set_title(const QString& text);
    bool auto_axis() const { return f_auto_axis; }

protected:
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    // The level's input from the set-up, the last pressures and the typed measurements.
    T_Level_Input current_input() const;
    void zoom(bool out);
    void set_axis_from_edits();
    QString length_text(double v) const;
    int length_decimals() const;
    // The typed air pressure in bar: the whole text read, or none.
    std::optional<double> typed_air_bar() const;
    // Why the level has no value: the typed air pressure while the level is computed with it, or a
    // set-up value that cannot be read; empty otherwise. An empty air pressure counts where
    // `emptyAir` (an "Accept" between readings, before a reading fills it with "0").
    QString level_refusal(bool emptyAir = false) const;
    // The level an "Accept" hands on: the last pressures that had a value, with the set-up and the
    // fields as typed now.
    T_Level_Result accepted_level() const;
    // The refusal of a field whose text gives no value (its name and the shape), or empty when it
    // gives one; an empty text counts as no value where `emptyCounts`.
    QString refusal_of(const QLineEdit* edit, const QString& field, bool emptyCounts) const;
    // Says `refusal` in a box where the user acts; true when there was one.
    bool refuse(const QString& refusal);
    // Refuses an "Accept" aloud while no reading has given a level to hand on.
    bool refuse_no_reading(const T_Level_Result& r);
    // The "Accept" of the installation or the reference page: nothing is handed on from a field
    // without a value.
    void accept_length_B();
    void accept_offset();
    // What a typed field shows at once: "no value" for what follows from a text that cannot be read.
    void show_typed_state();

    int f_case = 0;
    int f_cnt = 0;
    // The pressures of the last reading with a value (bar); "Accept" between readings computes
    // from them, never from a level worked out with an air pressure or set-up since changed.
    double f_last_p1 = kNoValue, f_last_p2 = kNoValue, f_last_delta_p = kNoValue;
    double f_offset_calc = 0;
    QTabWidget* pages = nullptr;
    static QPixmap well_picture();
    bool f_auto_axis = true;
    bool f_title_set = false;
    QLabel* F_lbl = nullptr;
    QTimer* blink = nullptr;
    QGroupBox* level_group = nullptr;
    QCPTextElement* title = nullptr;
    QLabel* max_lbl = nullptr;
    QLabel* min_lbl = nullptr;
    QLabel* well_img = nullptr;
    QLabel* ref_plane_lbl = nullptr;
    QLabel* ref_plane_lbl2 = nullptr;
    QLabel* water_surface_lbl = nullptr;
    QLabel* inst_ref_lbl = nullptr;
    QLabel* curr_E_lbl = nullptr;
    QLabel* calc_value_lbl = nullptr;
    QLabel* inst_B_lbl = nullptr;
    QLabel* inst_B_lbl2 = nullptr;
    QLabel* ref_meas_lbl = nullptr;
    QLabel* curr_F_lbl = nullptr;
    QLabel* calc_offset_title = nullptr;
    QList<QLabel*> ref_units; // the length unit beside each value shown in the display length unit
    QPushButton* reset_btn = nullptr;
    QPushButton* auto_btn = nullptr;
    QPushButton* hide_btn = nullptr;
};
