#pragma once
// "Event controlled Logging": explains event-controlled logging with an
// animated well whose water rises and falls past two trigger levels, and
// proposes trigger values with their hydrostatic pressures from a threshold
// level. The animation is paced by a small thread that hands each step to
// the main thread.

#include <QColor>
#include <QDialog>
#include <QPixmap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QCustomPlot;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class T_PHYSICAL_UNITS;
class T_UNIT;

namespace event_demo {
constexpr int triggerOnLevel = 200, triggerOffLevel = 120; // pixels above the picture's bottom line
constexpr int stepMs = 10;
constexpr int chartWidth = 300;
constexpr double hysteresisPercent = 0.2; // of the P1 range span
constexpr double defaultP1Min = 0.8, defaultP1Max = 1.8;

// Water level of the demo at a step (between 30 and 330).
double level(int counter);
// The event flag after a level: on at or above the on level, off below the off level, else kept.
bool event_after(bool event, double level);
// The trigger hysteresis in the length unit of factor f (metres × f).
double hysteresis(double p1_min_bar, double p1_max_bar, double rho, double g, double f);
// Hydrostatic pressure of a water column in bar.
double pressure_bar(double rho, double g, double metres);
// A pressure in bar in `unit`; a unit named "mWs" follows the density given, not its stored factor.
double user_pressure(double bar, const T_UNIT& unit, double g, double rho);
} // namespace event_demo

// Paces the animation: every `delay` ms it hands one step to the main thread
// and waits until that step is done; Stop ends the wait at once.
class T_Time_Thread {
public:
    T_Time_Thread(QObject* gui, std::function<void()> step, int delayMs);
    ~T_Time_Thread();
    T_Time_Thread(const T_Time_Thread&) = delete;
    T_Time_Thread& operator=(const T_Time_Thread&) = delete;
    void Stop();

private:
    struct State;
    std::shared_ptr<State> f_state;
};

class Tevent_explanation_Form : public QDialog {
public:
    explicit Tevent_explanation_Form(QWidget* parent = nullptr);
    ~Tevent_explanation_Form() override;

    // The density the window computes with: the one it was given until the user types, then the
    // whole text of the density edit read; none while that text cannot be read or is not above 0.
    std::optional<double> _Rho() const;
    // Shows a copy of the density the window starts from; what the user types replaces it.
    void _Rho(double rho);
    // The density the user typed (or stored) in the window; nothing when it was only looked at
    // or when the text typed is no density.
    std::optional<double> typed_density() const { return f_rho_typed ? _Rho() : std::nullopt; }
    // The P1 measuring range in bar; none gives 0.8 to 1.8 bar.
    void _range(std::optional<std::pair<double, double>> p1_bar);
    void _physical_units(T_PHYSICAL_UNITS& units);

    // One animation step (run in the main thread).
    void update();
    bool running() const { return f_running; }
    void start_stop();
    bool event_on() const { return f_event; }
    int counter() const { return f_counter; }
    int chart_points() const { return int(f_points.size()); }

    void propose();        // from the threshold and the direction
    void show_pressures(); // and the order check
    void store_densClick();

    QTabWidget* PageControl = nullptr;
    QWidget* demo_Sheet = nullptr;
    QWidget* calc_sheet = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* event_lbl = nullptr;
    QLabel* event_lbl2 = nullptr;
    QPushButton* start_stop_btn = nullptr;
    QCustomPlot* Chart = nullptr;
    QLabel* example_title = nullptr;
    QLabel* line1 = nullptr;
    QLabel* line2 = nullptr;
    QLabel* trigger_on_lbl = nullptr;
    QLabel* trigger_off_lbl = nullptr;
    QFrame* trigger_on_Shape = nullptr;
    QFrame* trigger_off_Shape = nullptr;
    QFrame* trigger_on_Shape1 = nullptr;
    QFrame* trigger_off_Shape1 = nullptr;
    QFrame* trigger_on_Shape2 = nullptr;
    QFrame* trigger_off_Shape2 = nullptr;

    QLabel* pressure_title = nullptr;
    QLabel* event_cond_lbl = nullptr;
    QRadioButton* exceed_radio = nullptr;
    QRadioButton* drop_radio = nullptr;
    QLabel* treshold_label = nullptr;
    QLineEdit* treshold_ed = nullptr;
    QLabel* triggeron = nullptr;
    QLabel* triggeroff = nullptr;
    QLineEdit* trigger_on_ed = nullptr;
    QLineEdit* trigger_off_ed = nullptr;
    QLabel* unit_lbl0 = nullptr;
    QLabel* unit_lbl1 = nullptr;
    QLabel* unit_lbl2 = nullptr;
    QWidget* trigger_on_panel = nullptr;
    QWidget* trigger_off_panel = nullptr;
    QLabel* press_on_bar_lbl = nullptr;
    QLabel* press_off_bar_lbl = nullptr;
    QWidget* user_press_on_panel = nullptr;
    QWidget* user_press_off_panel = nullptr;
    QLabel* user_press_on_lbl = nullptr;
    QLabel* user_press_off_lbl = nullptr;
    QLabel* user_press_on_unit = nullptr;
    QLabel* user_press_off_unit = nullptr;
    QLabel* waterlevel = nullptr;
    QLabel* density_lbl = nullptr;
    QLineEdit* density_ed = nullptr;
    QWidget* density_change_panel = nullptr;
    QLabel* dens_not_equal_lbl = nullptr;
    QLabel* stored_density_lbl = nullptr;
    QLabel* wish_store_question = nullptr;
    QPushButton* store_dens = nullptr;
    QLabel* warn_panel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Point {
        double x, y;
        QColor colour;
    };
    void build_demo();
    void build_help();
    void rename_gui();
    void apply_colours();
    void draw(int levelPixels);
    void add_point(double x, double y, const QColor& colour);
    void redraw_chart();
    void choose_colour(bool on);
    void direction_changed();
    void density_changed();
    bool exceeds() const;
    // Refuses aloud a density text that gives no density, naming the field; true when it did.
    bool refuse_density_text();

    std::unique_ptr<T_Time_Thread> f_thread;
    bool f_running = false;
    bool f_event = false;
    int f_counter = 0;
    double f_level = 0;
    QColor f_on_colour, f_off_colour;
    double f_g = 9.80665, f_rho = 998.2; // f_rho: the density the window was given
    bool f_rho_typed = false;
    double f_p1_min = event_demo::defaultP1Min, f_p1_max = event_demo::defaultP1Max;
    std::deque<Point> f_points;
    QPixmap f_offscreen;
    QVBoxLayout* f_trigger_column = nullptr;
};
