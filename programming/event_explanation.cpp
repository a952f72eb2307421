/*
 * Explains event-controlled logging in a dialog with two pages: an animated well with a chart, and
 * a calculator for the two trigger values. For the first, a T_Time_Thread posts update() to the
 * main thread step by step; each step moves the water level, settles the event state and redraws
 * the picture. On the second, typing runs propose() or show_pressures(), which turn water heights
 * into pressures using density, gravity and the unit factors. The colours are saved when the
 * dialog is done, the density only on request.
 */
#include "programming/event_explanation.h"

#include "programming/named_widgets.h"
#include "programming/texts.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/input_fields.h"
#include "core/physical_units.h"
#include "platform/prompt.h"
#include "platform/thread_handoff.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using named_widgets::make;
using named_widgets::makeText;

namespace event_demo {

// A sine in picture pixels that swings between 30 and 330 around 180 and repeats after about 200
// steps, as 200 * 0.031415 is nearly 2 pi. Step 0 gives 180, step 50 the top and step 150 the
// bottom. The chart's axis, 0 to 360, holds the whole range.
double level(int counter)
{
    return (std::sin(counter * 0.031415) + 1.2) * 150.0;
}

// Between the two levels neither test applies and the earlier state is kept, so the event does not
// flicker around a single level. This relies on the off level lying below the on level and on the
// caller passing the last state in.
bool event_after(bool event, double level)
{
    if (level >= triggerOnLevel)
        event = true;
    if (level < triggerOffLevel)
        event = false;
    return event;
}

// The height that matches hysteresisPercent of the P1 range. The share in bar times 100000 is
// pascal, divided by rho * g it is metres, and f turns it into the length unit. For a range of 1
// bar, rho 1000 and g 9.81, each percent is 1000 Pa or about 0.102 m. Neither rho nor g may be 0.
double hysteresis(double p1_min_bar, double p1_max_bar, double rho, double g, double f)
{
    return (p1_max_bar - p1_min_bar) / 100.0 * hysteresisPercent * 100000.0 / (rho * g) * f;
}

double pressure_bar(double rho, double g, double metres)
{
    return rho * g * metres / 100000.0;
}

// mWs is worked out from the g and rho passed in, not from the unit's factor, so a density typed
// but not yet stored shows in the result. It undoes pressure_bar(): at rho 1000 and g 9.81, 10 m
// give 0.981 bar and that gives 10 again.
double user_pressure(double bar, const T_UNIT& unit, double g, double rho)
{
    if (unit._namen().compare(QLatin1String("mWs"), Qt::CaseInsensitive) == 0)
        return bar * 100000.0 / (g * rho);
    return bar * unit._factor();
}

} // namespace event_demo

// ---- the pacing thread ----

struct T_Time_Thread::State {
    // Shared by the object, the thread and a step still queued in the main thread, so a step
    // delivered after the object is gone still finds a valid mutex and stop flag. The mutex guards
    // stop and pending.
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    bool pending = false;
    std::thread thread;
};

// Starts the thread at once. Each round waits delayMs, posts one step and waits until it has run,
// so at most one step is queued and a slow step stretches the period instead of piling up calls.
T_Time_Thread::T_Time_Thread(QObject* gui, std::function<void()> step, int delayMs) : f_state(std::make_shared<State>())
{
    std::shared_ptr<State> s = f_state;
    QPointer<QObject> target(gui);
    s->thread = std::thread([s, target, step = std::move(step), delayMs] {
        std::unique_lock lock(s->m);
        while (!s->stop) {
            if (s->cv.wait_for(lock, std::chrono::milliseconds(delayMs), [&] { return s->stop; }))
                break;
            if (!target)
                continue;
            // Set while the lock is held. The posted step needs the same lock, so it cannot clear
            // the flag before this thread reaches the wait below, and its notification is not
            // missed.
            s->pending = true;
            // The step runs in the main thread; this thread waits for it like a synchronous call,
            // but a Stop from the main thread still ends the wait.
            {
                platform::QtHandoffScope handoff;
                QMetaObject::invokeMethod(
                    target.data(),
                    [s, step] {
                        {
                            // A step still queued when Stop() was called does nothing. The lock is
                            // given back before step() runs, because step() could itself lead to
                            // Stop(), which takes the same mutex.
                            std::lock_guard g(s->m);
                            if (s->stop)
                                return;
                        }
                        step();
                        std::lock_guard g(s->m);
                        s->pending = false;
                        s->cv.notify_all();
                    },
                    Qt::QueuedConnection);
            }
            s->cv.wait(lock, [&] { return s->stop || !s->pending; });
        }
    });
}

// The window destroys this object in the main thread, where the steps run too. The join can end
// only because Stop() also breaks the wait for a queued step: the main thread, blocked here, could
// not run it.
T_Time_Thread::~T_Time_Thread()
{
    Stop();
    if (f_state->thread.joinable())
        f_state->thread.join();
}

void T_Time_Thread::Stop()
{
    std::lock_guard g(f_state->m);
    f_state->stop = true;
    f_state->cv.notify_all();
}

// ---- the window ----

namespace {

// Level 0 lies bottomMargin above the lower edge, at y = 363, and y falls as the level rises: the
// highest level, 330, is drawn at y = 33, just inside the shaft, which begins at 30.
constexpr int pictureWidth = 224, pictureHeight = 400, bottomMargin = 37;
constexpr int waterLeft = 20, waterRight = 204;
constexpr int opacity = 72;
constexpr int onPanelTop = 235, offPanelTop = 327;

// The well picture: earth, the shaft and its walls (drawn here; there is no artwork for it).
QPixmap wellBackground()
{
    QPixmap pm(pictureWidth, pictureHeight);
    QPainter p(&pm);
    // Painted back to front: earth, sky, grass over their seam, then the shaft. The shaft ends at
    // y = 363, the zero line of the levels, and the walls reach down to 371 to close with the
    // floor plate.
    p.fillRect(pm.rect(), QColor(150, 111, 70));
    p.fillRect(0, 0, pictureWidth, 40, QColor(190, 225, 250));
    p.fillRect(0, 34, pictureWidth, 8, QColor(90, 150, 60));
    p.fillRect(waterLeft, 30, waterRight - waterLeft, pictureHeight - bottomMargin - 30, QColor(235, 235, 235));
    p.fillRect(waterLeft - 8, 24, 8, pictureHeight - bottomMargin - 16, QColor(120, 120, 120));
    p.fillRect(waterRight, 24, 8, pictureHeight - bottomMargin - 16, QColor(120, 120, 120));
    p.fillRect(waterLeft - 8, pictureHeight - bottomMargin, waterRight - waterLeft + 16, 8, QColor(120, 120, 120));
    return pm;
}

QPixmap duck()
{
    QPixmap pm(40, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(250, 210, 30));
    p.drawEllipse(2, 12, 30, 15);
    p.drawEllipse(22, 2, 13, 13);
    p.setBrush(QColor(240, 120, 20));
    p.drawPolygon(QPolygon({{34, 7}, {40, 10}, {34, 12}}));
    p.setBrush(Qt::black);
    p.drawEllipse(29, 6, 2, 2);
    return pm;
}

// Holds a reference, not a copy: draw() assigns the new picture to the same object and the next
// paint shows it. The pixmap therefore has to exist whenever the box is painted.
class PaintBox : public QWidget {
public:
    PaintBox(QWidget* parent, const QPixmap& picture) : QWidget(parent), f_picture(picture)
    {
        setFixedSize(pictureWidth, pictureHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, f_picture);
    }

private:
    const QPixmap& f_picture;
};

void colourFrame(QFrame* f, const QColor& c)
{
    f->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(c.name()));
}

// Puts a line break between the characters so that the caption reads downwards: "abc" takes three
// lines, with no break after the last.
QString spaced(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size())
            out += QLatin1Char('\n');
    }
    return out;
}

std::optional<double> number(const QLineEdit* e)
{
    return EditValue(e->text());
}

} // namespace

Tevent_explanation_Form::Tevent_explanation_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("event_explanation_Form"));
    TIniHandler& ini = TIniHandler::getInstance();
    f_on_colour = ini.trigger_on_color();
    f_off_colour = ini.trigger_off_color();
    f_g = ini.G();
    f_offscreen = wellBackground();
    auto* layout = new QVBoxLayout(this);
    PageControl = make<QTabWidget>(this, "PageControl");
    layout->addWidget(PageControl);
    demo_Sheet = make<QWidget>(PageControl, "demo_Sheet");
    calc_sheet = make<QWidget>(PageControl, "calc_sheet");
    PageControl->addTab(demo_Sheet, QString());
    PageControl->addTab(calc_sheet, QString());
    build_demo();
    build_help();
    // Chosen before the signal is connected, so this change of page does not reach start_stop().
    PageControl->setCurrentWidget(calc_sheet); // the first opening shows the help page
    // Setting f_running to true makes start_stop() take its stopping branch whatever the state
    // was; if no thread exists, the reset there does nothing.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        // Leaving the demo stops the animation; coming back toggles it.
        if (PageControl->currentWidget() == calc_sheet)
            f_running = true;
        start_stop();
    });
    apply_colours();
    rename_gui();
    resize(860, 560);
}

// Ends and joins the thread while the members and widgets that update() uses still exist.
Tevent_explanation_Form::~Tevent_explanation_Form()
{
    f_thread.reset();
}

void Tevent_explanation_Form::build_demo()
{
    auto* grid = new QGridLayout(demo_Sheet);
    example_title = make<QLabel>(demo_Sheet, "example_title");
    QFont bold = example_title->font();
    bold.setBold(true);
    example_title->setFont(bold);
    line1 = make<QLabel>(demo_Sheet, "line1");
    line2 = make<QLabel>(demo_Sheet, "line2");
    grid->addWidget(example_title, 0, 0, 1, 3);
    grid->addWidget(line1, 1, 0, 1, 3);
    grid->addWidget(line2, 2, 0, 1, 3);
    PaintBox1 = new PaintBox(demo_Sheet, f_offscreen);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    grid->addWidget(PaintBox1, 3, 0, 2, 1);

    // Marks beside the trigger lines of the picture; a click chooses their colour.
    auto* marks = new QWidget(demo_Sheet);
    marks->setFixedSize(110, pictureHeight);
    // Centres each mark on its trigger line: 12 pixels high, it starts 6 above the line, and the
    // 20 pixel caption starts 10 above. The strip has the picture's height and grid rows, so both
    // count from the same zero line.
    auto mark = [&](QFrame*& shape, const char* name, QLabel*& label, const char* labelName, int level) {
        shape = make<QFrame>(marks, name);
        shape->setGeometry(0, pictureHeight - bottomMargin - level - 6, 12, 12);
        shape->setCursor(Qt::PointingHandCursor);
        shape->installEventFilter(this);
        label = make<QLabel>(marks, labelName);
        label->setGeometry(18, pictureHeight - bottomMargin - level - 10, 90, 20);
    };
    mark(trigger_on_Shape, "trigger_on_Shape", trigger_on_lbl, "trigger_on_lbl", event_demo::triggerOnLevel);
    mark(trigger_off_Shape, "trigger_off_Shape", trigger_off_lbl, "trigger_off_lbl", event_demo::triggerOffLevel);
    grid->addWidget(marks, 3, 1, 2, 1);

    auto* right = new QVBoxLayout;
    auto* eventRow = new QHBoxLayout;
    trigger_on_Shape1 = make<QFrame>(demo_Sheet, "trigger_on_Shape1");
    trigger_off_Shape1 = make<QFrame>(demo_Sheet, "trigger_off_Shape1");
    for (QFrame* f : {trigger_on_Shape1, trigger_off_Shape1})
        f->setFixedSize(12, 12), eventRow->addWidget(f);
    event_lbl = make<QLabel>(demo_Sheet, "event_lbl");
    QFont big = event_lbl->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    event_lbl->setFont(big);
    eventRow->addWidget(event_lbl, 1);
    right->addLayout(eventRow);
    auto* intervalRow = new QHBoxLayout;
    trigger_on_Shape2 = make<QFrame>(demo_Sheet, "trigger_on_Shape2");
    trigger_off_Shape2 = make<QFrame>(demo_Sheet, "trigger_off_Shape2");
    for (QFrame* f : {trigger_on_Shape2, trigger_off_Shape2})
        f->setFixedSize(12, 12), intervalRow->addWidget(f);
    event_lbl2 = make<QLabel>(demo_Sheet, "event_lbl2");
    intervalRow->addWidget(event_lbl2, 1);
    right->addLayout(intervalRow);
    Chart = make<QCustomPlot>(demo_Sheet, "Chart");
    Chart->addGraph(); // Series1: the level as a line
    Chart->graph(0)->setPen(QPen(QColor(160, 160, 160)));
    // Graph 1 takes the points without an event and graph 2 those with one; apply_colours() and
    // redraw_chart() rely on these indices. They have no line of their own, as graph 0 joins all
    // the points.
    for (int i = 0; i < 2; ++i) { // the points in the colour of their state
        QCPGraph* g = Chart->addGraph();
        g->setLineStyle(QCPGraph::lsNone);
    }
    Chart->xAxis->setTickLabels(false);
    Chart->yAxis->setTickLabels(false);
    Chart->yAxis->setRange(0, 360);
    Chart->xAxis->setRange(0, event_demo::chartWidth);
    Chart->setMinimumHeight(220);
    right->addWidget(Chart, 1);
    start_stop_btn = make<QPushButton>(demo_Sheet, "start_stop_btn");
    start_stop_btn->setCheckable(true);
    right->addWidget(start_stop_btn, 0, Qt::AlignLeft);
    grid->addLayout(right, 3, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    connect(start_stop_btn, &QPushButton::clicked, this, [this] { start_stop(); });
}

void Tevent_explanation_Form::build_help()
{
    auto* outer = new QHBoxLayout(calc_sheet);
    waterlevel = make<QLabel>(calc_sheet, "waterlevel");
    waterlevel->setAlignment(Qt::AlignCenter);
    outer->addWidget(waterlevel);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    pressure_title = make<QLabel>(calc_sheet, "pressure_title");
    QFont bold = pressure_title->font();
    bold.setBold(true);
    pressure_title->setFont(bold);
    column->addWidget(pressure_title);
    event_cond_lbl = make<QLabel>(calc_sheet, "event_cond_lbl");
    exceed_radio = make<QRadioButton>(calc_sheet, "exceed_radio");
    drop_radio = make<QRadioButton>(calc_sheet, "drop_radio");
    exceed_radio->setChecked(true);
    column->addWidget(event_cond_lbl);
    column->addWidget(exceed_radio);
    column->addWidget(drop_radio);

    auto* thresholdRow = new QHBoxLayout;
    treshold_label = make<QLabel>(calc_sheet, "treshold_label");
    treshold_ed = make<QLineEdit>(calc_sheet, "treshold_ed");
    unit_lbl0 = make<QLabel>(calc_sheet, "unit_lbl0");
    thresholdRow->addWidget(treshold_label);
    thresholdRow->addWidget(treshold_ed);
    thresholdRow->addWidget(unit_lbl0);
    thresholdRow->addStretch(1);
    column->addLayout(thresholdRow);

    // Builds one trigger row: the level typed, its pressure in bar and its pressure in the
    // programming unit. The last pair sits in a widget of its own so that _physical_units() can
    // hide it when that unit is bar and the figure would appear twice.
    auto panel = [&](QWidget*& p, const char* name, QLabel*& caption, const char* captionName, QLineEdit*& edit,
                     const char* editName, QLabel*& unit, const char* unitName, QLabel*& bar, const char* barName,
                     QWidget*& userPanel, const char* userName, QLabel*& user, const char* userLblName,
                     QLabel*& userUnit, const char* userUnitName) {
        p = make<QFrame>(calc_sheet, name);
        static_cast<QFrame*>(p)->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(p);
        caption = make<QLabel>(p, captionName);
        caption->setMinimumWidth(70);
        edit = make<QLineEdit>(p, editName);
        unit = make<QLabel>(p, unitName);
        bar = make<QLabel>(p, barName);
        bar->setMinimumWidth(70);
        bar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(caption);
        row->addWidget(edit);
        row->addWidget(unit);
        row->addWidget(bar);
        row->addWidget(new QLabel(QStringLiteral("bar"), p));
        userPanel = make<QWidget>(p, userName);
        auto* ur = new QHBoxLayout(userPanel);
        ur->setContentsMargins(0, 0, 0, 0);
        user = make<QLabel>(userPanel, userLblName);
        user->setMinimumWidth(70);
        user->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        userUnit = make<QLabel>(userPanel, userUnitName);
        ur->addWidget(user);
        ur->addWidget(userUnit);
        row->addWidget(userPanel);
        row->addStretch(1);
    };
    panel(trigger_on_panel, "trigger_on_panel", triggeron, "triggeron", trigger_on_ed, "trigger_on_ed", unit_lbl1,
          "unit_lbl1", press_on_bar_lbl, "press_on_bar_lbl", user_press_on_panel, "user_press_on_panel",
          user_press_on_lbl, "user_press_on_lbl", user_press_on_unit, "user_press_on_unit");
    panel(trigger_off_panel, "trigger_off_panel", triggeroff, "triggeroff", trigger_off_ed, "trigger_off_ed", unit_lbl2,
          "unit_lbl2", press_off_bar_lbl, "press_off_bar_lbl", user_press_off_panel, "user_press_off_panel",
          user_press_off_lbl, "user_press_off_lbl", user_press_off_unit, "user_press_off_unit");
    f_trigger_column = new QVBoxLayout;
    f_trigger_column->addWidget(trigger_on_panel);
    f_trigger_column->addWidget(trigger_off_panel);
    column->addLayout(f_trigger_column);

    warn_panel = make<QLabel>(calc_sheet, "warn_panel");
    warn_panel->setStyleSheet(QStringLiteral("background-color: #FFFF80; color: red; padding: 4px;"));
    warn_panel->hide();
    column->addWidget(warn_panel);

    auto* densityRow = new QHBoxLayout;
    density_lbl = make<QLabel>(calc_sheet, "density_lbl");
    density_ed = make<QLineEdit>(calc_sheet, "density_ed");
    densityRow->addWidget(density_lbl);
    densityRow->addWidget(density_ed);
    densityRow->addWidget(new QLabel(QStringLiteral("kg/m^3"), calc_sheet));
    densityRow->addStretch(1);
    column->addLayout(densityRow);
    density_change_panel = make<QFrame>(calc_sheet, "density_change_panel");
    auto* dc = new QGridLayout(density_change_panel);
    dens_not_equal_lbl = make<QLabel>(density_change_panel, "dens_not_equal_lbl");
    stored_density_lbl = make<QLabel>(density_change_panel, "stored_density_lbl");
    wish_store_question = make<QLabel>(density_change_panel, "wish_store_question");
    store_dens = make<QPushButton>(density_change_panel, "store_dens");
    dc->addWidget(dens_not_equal_lbl, 0, 0);
    dc->addWidget(stored_density_lbl, 0, 1);
    dc->addWidget(wish_store_question, 1, 0);
    dc->addWidget(store_dens, 1, 1, Qt::AlignLeft);
    dc->setColumnStretch(2, 1);
    density_change_panel->hide();
    column->addWidget(density_change_panel);
    column->addStretch(1);

    for (QLineEdit* e : {treshold_ed, trigger_on_ed, trigger_off_ed, density_ed})
        input_fields::attach(e, input_fields::signed_decimal_KeyPress, true);
    // textEdited comes from typing, not from setText(). propose() can therefore fill the trigger
    // edits without setting off their handlers, and has to call show_pressures() itself.
    connect(treshold_ed, &QLineEdit::textEdited, this, [this] { propose(); });
    connect(trigger_on_ed, &QLineEdit::textEdited, this, [this] { show_pressures(); });
    connect(trigger_off_ed, &QLineEdit::textEdited, this, [this] { show_pressures(); });
    connect(density_ed, &QLineEdit::textEdited, this, [this] {
        f_rho_typed = true;
        show_pressures();
    });
    for (QLineEdit* e : {trigger_on_ed, trigger_off_ed})
        e->setPlaceholderText(EditNoValue());
    // textChanged is needed here, because the comparison with the stored density must also follow
    // a density set by _Rho(double).
    connect(density_ed, &QLineEdit::textChanged, this, [this] { density_changed(); });
    connect(exceed_radio, &QRadioButton::clicked, this, [this] { direction_changed(); });
    connect(drop_radio, &QRadioButton::clicked, this, [this] { direction_changed(); });
    connect(store_dens, &QPushButton::clicked, this, [this] { store_densClick(); });
}

// Until the user types, f_rho itself is returned, since the text may show it rounded. Afterwards
// the text counts, and one that is empty, no number, infinite, zero or negative gives none; !(*v >
// 0) catches NaN too. Callers must then show no pressure.
std::optional<double> Tevent_explanation_Form::_Rho() const
{
    if (!f_rho_typed)
        return f_rho;
    const std::optional<double> v = number(density_ed);
    if (!v || !(*v > 0) || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// setText() raises textChanged but not textEdited, so the typed flag stays false and f_rho stays
// the source, while density_changed() still brings the store panel up to date.
void Tevent_explanation_Form::_Rho(double rho)
{
    f_rho = rho;
    f_rho_typed = false;
    density_ed->setText(EditText(rho, 3));
}

// The range in bar sets only the distance between the two triggers. Values already proposed stay
// as they are until propose() runs again.
void Tevent_explanation_Form::_range(std::optional<std::pair<double, double>> p1_bar)
{
    f_p1_min = p1_bar ? p1_bar->first : event_demo::defaultP1Min;
    f_p1_max = p1_bar ? p1_bar->second : event_demo::defaultP1Max;
}

void Tevent_explanation_Form::_physical_units(T_PHYSICAL_UNITS& units)
{
    const T_UNIT& press = units._selected_press_Unit();
    const bool bar = press._namen() == QLatin1String("bar");
    user_press_on_panel->setVisible(!bar);
    user_press_off_panel->setVisible(!bar);
    user_press_on_unit->setText(press._namen());
    user_press_off_unit->setText(press._namen());
}

bool Tevent_explanation_Form::exceeds() const
{
    return exceed_radio->isChecked();
}

void Tevent_explanation_Form::rename_gui()
{
    const QString v1 = translated("Value 1", "Value 1"), v2 = translated("Value 2", "Value 2");
    setWindowTitle(translated("Event Logging", "Event controlled Logging"));
    trigger_on_lbl->setText(v1);
    triggeron->setText(v1);
    trigger_off_lbl->setText(v2);
    triggeroff->setText(v2);
    PageControl->setTabText(0, translated("demo_Sheet", "Demo"));
    PageControl->setTabText(1, translated("calc_sheet", "Help : Correct Event Trigger Values") + QStringLiteral("( ") +
                                   v1 + QStringLiteral(" / ") + v2 + QStringLiteral(" )"));
    example_title->setText(translated("example_title", "Example for Event Controlled Monitoring") +
                           QStringLiteral(" :"));
    line1->setText(translated("line_1", "Loggingspeed increases when  Waterlevel exceeds  Trigger ON  Level") +
                   QStringLiteral(" ( ") + v1 + QStringLiteral(" )"));
    line2->setText(translated("line_2", "Logging-Regime returns to fixed Intervall when  Waterlevel drops below "
                                        "Trigger OFF  Level") +
                   QStringLiteral(" ( ") + v2 + QStringLiteral(" )"));
    pressure_title->setText(translated("pressure_title", "Hydrostatic Pressure - Waterlevel"));
    event_cond_lbl->setText(translated("event_cond_lbl", "Event Condition should become true when") +
                            QStringLiteral(" :"));
    exceed_radio->setText(translated("exceed_radio", "Waterlevel exceeds a certain level"));
    drop_radio->setText(translated("drop_radio", "Waterlevel drops below a certain level"));
    waterlevel->setText(spaced(translated("Water Level", "Water level")));
    density_lbl->setText(translated("Density", "Density"));
    dens_not_equal_lbl->setText(translated("dens_not_equal", "Density is not equal") + QStringLiteral(":"));
    wish_store_question->setText(
        translated("wish_store_question", "Would you like to store density as default value ?"));
    store_dens->setText(translated("store_dens", "Store Value"));
    treshold_label->setText(translated("treshold", "Treshold Value"));
    start_stop_btn->setText(f_running ? translated("stop", "Stop") : translated("start", "Start"));
}

// Needs the marks and the graphs, so the constructor calls it after the pages are built. Chart and
// picture are redrawn because both carry the colours.
void Tevent_explanation_Form::apply_colours()
{
    for (QFrame* f : {trigger_on_Shape, trigger_on_Shape1, trigger_on_Shape2})
        colourFrame(f, f_on_colour);
    for (QFrame* f : {trigger_off_Shape, trigger_off_Shape1, trigger_off_Shape2})
        colourFrame(f, f_off_colour);
    Chart->graph(1)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, f_off_colour, f_off_colour, 4));
    Chart->graph(2)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, f_on_colour, f_on_colour, 4));
    redraw_chart();
    draw(int(f_level));
}

void Tevent_explanation_Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    apply_colours();
    // Counter and points are reset together: the chart is told that its x values ascend, and a
    // counter starting again behind old points would break that.
    f_counter = 0;
    f_points.clear();
    Chart->xAxis->setRange(0, event_demo::chartWidth);
    redraw_chart();
    const QString length = T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._namen();
    for (QLabel* l : {unit_lbl0, unit_lbl1, unit_lbl2})
        l->setText(length);
    rename_gui();
    // The density stays the one the window was given (the logger's), shown again.
    _Rho(f_rho);
    start_stop();
}

// When the density text is refused, the dialog stays open and nothing is saved. Otherwise both
// colours are written, on a cancel as well.
void Tevent_explanation_Form::done(int r)
{
    // Leaving (Escape, the close box) discards a text that is no density, as a cancel does: the
    // caller takes no density of it. Only taking the window's density refuses such a text.
    if (r != QDialog::Rejected && refuse_density_text())
        return;
    TIniHandler& ini = TIniHandler::getInstance();
    ini.trigger_on_color(f_on_colour);
    ini.trigger_off_color(f_off_colour);
    QDialog::done(r);
}

// A toggle. Resetting the thread joins it, so no update() runs after the stopping branch. The
// button is set from f_running because a click has already flipped it, while a call from the page
// change or showEvent() has not; setChecked() raises no clicked signal, so this does not call
// itself.
void Tevent_explanation_Form::start_stop()
{
    if (f_running) {
        f_thread.reset();
        f_running = false;
    } else {
        f_thread = std::make_unique<T_Time_Thread>(
            this, [this] { update(); }, event_demo::stepMs);
        f_running = true;
    }
    start_stop_btn->setChecked(f_running);
    start_stop_btn->setText(f_running ? translated("stop", "Stop") : translated("start", "Start"));
}

// One step of the animation, run in the main thread. The new event state depends on the last one,
// so f_event has to survive between steps.
void Tevent_explanation_Form::update()
{
    ++f_counter;
    f_level = event_demo::level(f_counter);
    f_event = event_demo::event_after(f_event, f_level);
    const QColor colour = f_event ? f_on_colour : f_off_colour;
    // With an event a point is added on every 2nd step, without one on every 17th: faster logging
    // shows as denser points.
    if (f_event ? f_counter % 2 == 0 : f_counter % 17 == 0)
        add_point(f_counter, f_level, colour);
    event_lbl->setText(f_event ? translated("event_true", "Event Condition = True")
                               : translated("event_false", "Event Condition = False"));
    event_lbl2->setText(f_event ? translated("rec_interval_on_event", "Recording Intervall after Event")
                                : translated("fixed_log", "Fixed Logging Intervall"));
    const QString style = QStringLiteral("color: %1").arg(colour.name());
    event_lbl->setStyleSheet(style);
    event_lbl2->setStyleSheet(style);
    draw(int(f_level));
}

void Tevent_explanation_Form::draw(int levelPixels)
{
    static const QPixmap background = wellBackground();
    static const QPixmap bird = duck();
    // Each picture starts from the clean background. The copy shares its data only until it is
    // painted on, so the static stays unchanged. Both statics are made at the first call and not
    // at program start, because a QPixmap needs the application object.
    f_offscreen = background;
    QPainter p(&f_offscreen);
    const int bottom = pictureHeight - bottomMargin;
    QColor water = f_event ? f_on_colour : f_off_colour;
    water.setAlpha(opacity);
    p.fillRect(QRect(QPoint(waterLeft, bottom - levelPixels), QPoint(waterRight, bottom)), water);
    // The two trigger levels.
    p.setPen(QPen(f_on_colour, 1, Qt::DashLine));
    p.drawLine(waterLeft, bottom - event_demo::triggerOnLevel, pictureWidth, bottom - event_demo::triggerOnLevel);
    p.setPen(QPen(f_off_colour, 1, Qt::DashLine));
    p.drawLine(waterLeft, bottom - event_demo::triggerOffLevel, pictureWidth, bottom - event_demo::triggerOffLevel);
    p.setPen(Qt::black);
    p.drawText(10, bottom - levelPixels - 15, translated("Water Surface", "Water Surface"));
    p.drawPixmap(pictureWidth - 65, bottom - levelPixels - bird.height(), bird);
    // The painter has to release the pixmap before the box draws from it.
    p.end();
    if (PaintBox1)
        PaintBox1->update();
}

// Until x reaches chartWidth the axis starts at 0 and grows. From then on it slides along, ending
// one step past the newest point, and each new point drops the oldest, so the list stops growing.
void Tevent_explanation_Form::add_point(double x, double y, const QColor& colour)
{
    f_points.push_back({x, y, colour});
    const double max = x + 1;
    if (max > event_demo::chartWidth && !f_points.empty())
        f_points.pop_front();
    Chart->xAxis->setRange(std::max(0.0, max - event_demo::chartWidth), max);
    redraw_chart();
}

// Rebuilds the graphs from f_points: graph 0 takes all of them, the other two share them by
// colour. The true tells the chart that x already ascends, which holds because points are appended
// with a growing counter. The queued replot merges several requests into one drawing.
void Tevent_explanation_Form::redraw_chart()
{
    QVector<double> xs, ys, offX, offY, onX, onY;
    for (const Point& pt : f_points) {
        xs << pt.x;
        ys << pt.y;
        (pt.colour == f_on_colour ? onX : offX) << pt.x;
        (pt.colour == f_on_colour ? onY : offY) << pt.y;
    }
    Chart->graph(0)->setData(xs, ys, true);
    Chart->graph(1)->setData(offX, offY, true);
    Chart->graph(2)->setData(onX, onY, true);
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

bool Tevent_explanation_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == trigger_on_Shape || watched == trigger_off_Shape)) {
        choose_colour(watched == trigger_on_Shape);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog writes to a copy, and the member changes only on a confirmed choice, so a cancel
// leaves the colour as it was. The closure holds the copy by reference, so ask() has to be
// finished with it before this function returns. The colour is saved later, in done().
void Tevent_explanation_Form::choose_colour(bool on)
{
    QColor& colour = on ? f_on_colour : f_off_colour;
    QColor chosen = colour;
    platform::PromptRequest request;
    request.custom = [&chosen](QWidget* parent) {
        const QColor c = QColorDialog::getColor(chosen, parent);
        if (!c.isValid())
            return int(platform::mrCancel);
        chosen = c;
        return int(platform::mrOk);
    };
    if (platform::prompts().ask(this, request).result == platform::mrOk && chosen.isValid()) {
        colour = chosen;
        apply_colours();
    }
}

// Value 1 becomes the threshold itself, and value 2 lies one hysteresis away on the side the level
// returns to: for a threshold of 5 and a distance of 0.1 that is 4.9 when exceeding and 5.1 when
// dropping. An empty threshold changes nothing, so trigger values typed by hand stay.
void Tevent_explanation_Form::propose()
{
    const QString text = treshold_ed->text().trimmed();
    if (text.isEmpty())
        return;
    // A threshold or a density that cannot be read proposes nothing: the triggers show "no value".
    const std::optional<double> h = number(treshold_ed);
    const std::optional<double> rho = _Rho();
    const T_UNIT& length = T_PHYSICAL_UNITS::getInstance()._selected_length_Unit();
    trigger_on_ed->setText(h ? EditText(*h, length._decimal()) : QString());
    if (h && rho) {
        const double delta = event_demo::hysteresis(f_p1_min, f_p1_max, *rho, f_g, length._factor());
        trigger_off_ed->setText(EditText(exceeds() ? *h - delta : *h + delta, length._decimal()));
    } else {
        trigger_off_ed->clear();
    }
    show_pressures();
}

// Levels are divided by the length factor to get metres before the pressure is taken. With a
// factor of 100, a level of 500 is 5 m, which at rho 1000 and g 9.81 is 0.4905 bar. A factor of 0
// counts as no value, which avoids the division.
void Tevent_explanation_Form::show_pressures()
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    const double f = units._selected_length_Unit()._factor();
    const T_UNIT& press = units._selected_press_Unit();
    const std::optional<double> on = number(trigger_on_ed), off = number(trigger_off_ed);
    const std::optional<double> rho = _Rho();
    // A level or a density that cannot be read gives no pressure: never one of an earlier text.
    auto show = [&](const std::optional<double>& v, QLabel* barLbl, QLabel* userLbl) {
        if (!v || !rho || f == 0) {
            barLbl->setText(EditNoValue());
            userLbl->setText(EditNoValue());
            return;
        }
        const double bar = event_demo::pressure_bar(*rho, f_g, *v / f);
        barLbl->setText(FloatToStrFixed(bar, 15, 3));
        userLbl->setText(FloatToStrFixed(event_demo::user_pressure(bar, press, f_g, *rho), 15, press._decimal()));
    };
    show(on, press_on_bar_lbl, user_press_on_lbl);
    show(off, press_off_bar_lbl, user_press_off_lbl);
    if (!on || !off) {
        warn_panel->hide();
        return;
    }
    // When exceeding, value 1 has to lie above value 2, when dropping below it. Equal values are
    // wrong both ways, hence the <= in the warning. The density plays no part, so the order is
    // checked even when no pressure can be shown.
    const bool right = exceeds() ? *on > *off : *on < *off;
    warn_panel->setVisible(!right);
    if (!right)
        warn_panel->setText(
            exceeds() ? triggeron->text() + QStringLiteral(" <= ") + triggeroff->text() + QStringLiteral(" !")
                      : triggeroff->text() + QStringLiteral(" <= ") + triggeron->text() + QStringLiteral(" !"));
}

void Tevent_explanation_Form::direction_changed()
{
    // The panel of the value crossed first stands on top.
    f_trigger_column->removeWidget(trigger_on_panel);
    // removeWidget() only takes the panels out of the layout; they live on and are added again in
    // the new order.
    f_trigger_column->removeWidget(trigger_off_panel);
    f_trigger_column->addWidget(exceeds() ? trigger_on_panel : trigger_off_panel);
    f_trigger_column->addWidget(exceeds() ? trigger_off_panel : trigger_on_panel);
    propose();
    // propose() returns early on an empty threshold, so the pressures and the order warning are
    // refreshed here too: a new direction can make a right pair of values a wrong one.
    show_pressures();
}

// Offers to store the density when the text differs from the stored value, compared exactly as
// numbers. An empty text counts as no difference and hides the panel.
void Tevent_explanation_Form::density_changed()
{
    const QString text = density_ed->text().trimmed();
    const std::optional<double> v = number(density_ed);
    const double stored = TIniHandler::getInstance().density();
    // A text that is no density is no stored one either: "Store Value" stays in reach and refuses it.
    const bool differs = !text.isEmpty() && (!v || *v != stored);
    if (differs)
        stored_density_lbl->setText(FloatToStr(stored) + QStringLiteral(" kg/m^3"));
    density_change_panel->setVisible(differs);
}

// True means that the text was refused and the user told, and the caller has to stop. A density
// set by the program and an empty text pass, as neither is a new value typed by the user.
bool Tevent_explanation_Form::refuse_density_text()
{
    const QString text = density_ed->text().trimmed();
    if (!f_rho_typed || text.isEmpty() || _Rho())
        return false;
    // A number not above 0 is refused for its range, any other text in the shape wanted.
    const QString why = EditValue(text) ? density_refusal(text, FloatToStr(f_rho)) : EditRefusal(density_lbl->text(), text);
    platform::messageBox(this, translated("ERROR", "ERROR"), why, platform::PromptIcon::Error);
    density_ed->setFocus();
    return true;
}

void Tevent_explanation_Form::store_densClick()
{
    // g is a divisor in the mWs factor below, so nothing is stored unless it is above 0.
    if (density_ed->text().trimmed().isEmpty() || f_g <= 0)
        return;
    if (refuse_density_text())
        return;
    const std::optional<double> v = _Rho();
    if (!v)
        return;
    TIniHandler& ini = TIniHandler::getInstance();
    // The configuration would read a density it cannot keep as another one: it is refused here.
    if (!TIniHandler::keeps_density(*v)) {
        platform::messageBox(this, translated("ERROR", "ERROR"),
                             density_refusal(density_ed->text().trimmed(), FloatToStr(ini.density())),
                             platform::PromptIcon::Error);
        return;
    }
    ini.density(*v);
    f_rho = *v;
    f_rho_typed = true;
    // The factor is metres of water per bar: with g 9.81 and rho 1000 it is 100000 / 9810, about
    // 10.19. It is set along with the stored density so that conversions to mWs do not keep using
    // the old one.
    T_PHYSICAL_UNITS::getInstance().set_mws_factor(100000.0 / (f_g * f_rho),
                                                    T_PHYSICAL_UNITS::mwsList | T_PHYSICAL_UNITS::mwsStored);
    density_change_panel->hide();
}
