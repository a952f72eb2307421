/*
 * Turns logger pressures into a water level, shows it live in a dialog and plots it over time.
 * Each reading goes from the public pressure fields through calc_level(), which gathers set-up and
 * typed values into one input, lets compute_level() do the arithmetic and then updates labels and
 * chart. Pressures are in bar and set-up lengths in metres, while the level, the chart and the
 * reference measurement use the display unit. The last pressures that gave a level are remembered,
 * so both "Accept" buttons can compute between readings. Unreadable fields are shown as having no
 * value or refused in a box.
 */
#include "waterlevel_graf.h"

#include "main_texts.h"

#include "core/FormatSettings.h"
#include "core/Translator.h"
#include "core/input_fields.h"
#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/wl_calculation.h"
#include "platform/prompt.h"
#include "programming/online_time_ticker.h"

#include <QHideEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <cmath>

using main_texts::tr_;

// Depends on nothing but its argument, so the live reading and "Accept" get the same result from
// the same state. Cases 1 and 2 replace delta_p by the difference of p1 and p2; any other case
// uses delta_p as given.
T_Level_Result compute_level(const T_Level_Input& in)
{
    T_Level_Result r;
    double delta_p = in.delta_p;
    if (in.case_ == 1 || in.case_ == 2)
        delta_p = pressure_difference(in.p1, in.p2);
    // Returning here leaves offset_calc empty and h, F and B_calc at 0, so callers have to test
    // no_value before they use any other member.
    if (!has_value(delta_p) || !in.setup_has_value) {
        r.no_value = true;
        r.level = r.rounded = kNoValue;
        return r;
    }
    double level = 0;
    // A zero density or gravity skips the division: h, F and B_calc stay 0, calc_index is not
    // looked at, and the level becomes the offset alone in display units.
    const bool can = in.rho != 0 && in.g != 0;
    if (can) {
        // Bar times 100000 is pascal, and pascal over rho * g is metres of water. 0.5 bar with rho
        // 998.2 and g 9.8062 gives 50000 / 9788.55 = 5.108 m.
        r.h = delta_p * 100000.0 / (in.rho * in.g);
        // With h = 5.108, A = 100 and B = 10, index 0 gives 5.108, index 1 gives 4.892 and index 2
        // gives 95.108. Any other index sets close, which calc_level() answers by closing the
        // window.
        switch (in.calc_index) {
        case 0: level = r.h; break;
        case 1: level = in.B - r.h; break;
        case 2: level = in.A - in.B + r.h; break;
        default: r.close = true; break;
        }
        // F is worked out the same way for every calc_index and already contains the offset.
        // B_calc stays in metres, because hand_F is typed in metres.
        r.F = (in.B - r.h + in.offset) * in.length_factor;
        r.B_calc = r.h + in.hand_F.value_or(0.0);
    }
    // What is still missing between F and the reference, not a complete offset: F already includes
    // the present one, so accept_offset() adds the two. Both operands are in display units.
    if (in.reference)
        r.offset_calc = *in.reference - r.F;
    r.level = (level + in.offset) * in.length_factor;
    // Negative decimals count as 0. With 3 decimals 4.89199 becomes nearbyint(4891.99) / 1000 =
    // 4.892; level itself stays unrounded for the label.
    const double scale = std::pow(10.0, std::max(0, in.length_decimals));
    r.rounded = std::nearbyint(r.level * scale) / scale;
    return r;
}

// build() has to run before load_Form(), so that the widgets exist when the form is handed to the
// ini handler.
Twaterlevel_graf_Form::Twaterlevel_graf_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("waterlevel_graf_Form"));
    setWindowTitle(QStringLiteral("Waterlevel"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(585, 436);
    build();
    TIniHandler::getInstance().load_Form(*this);
}

Twaterlevel_graf_Form::~Twaterlevel_graf_Form() = default;

// Widgets are created without a parent and get one when their layout or tab page takes them in.
// The connections come last because they use the finished widgets.
void Twaterlevel_graf_Form::build()
{
    // Gives back the pointer with its own type, so a widget can be created, named and assigned in
    // one expression.
    auto named = [](auto* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        return w;
    };
    pages = named(new QTabWidget, "PageControl1");
    // A value and the label of its unit beside it; the label joins `units`.
    auto with_unit = [&named](QWidget* value, const char* unitName, QList<QLabel*>& units) {
        auto* row = new QHBoxLayout;
        auto* unit = named(new QLabel, unitName);
        units << unit;
        row->addWidget(value, 1);
        row->addWidget(unit);
        return row;
    };
    // Collects the unit labels beside the maximum and minimum. They join ref_units further down,
    // so set_length_unit() relabels them together with those of the reference page.
    QList<QLabel*> length_units;
    auto* chartPage = new QWidget;
    level_group = named(new QGroupBox(QStringLiteral("Calculated Level")), "level_group");
    auto* levelGroup = level_group;
    cal_level_lbl = named(new QLabel, "cal_level_lbl");
    value_lbl = named(new QLabel(QStringLiteral("0")), "value_lbl");
    value_lbl->setStyleSheet(QStringLiteral("font-size:28px;color:blue;font-weight:bold"));
    calc_level_unit = named(new QLabel, "calc_level_unit");
    auto* ll = new QHBoxLayout(levelGroup);
    ll->addWidget(cal_level_lbl);
    ll->addWidget(value_lbl, 1);
    ll->addWidget(calc_level_unit);
    air_group = named(new QGroupBox(QStringLiteral("Airpressure")), "air_group");
    ambiente_p_ed = named(new QLineEdit(QStringLiteral("965")), "ambiente_p_ed");
    pressure_unit = named(new QLabel, "pressure_unit");
    auto* al = new QHBoxLayout(air_group);
    al->addWidget(ambiente_p_ed);
    al->addWidget(pressure_unit);
    // Stays hidden until set_case(2), the one case that computes with a typed air pressure.
    air_group->hide();
    refusal_lbl = named(new QLabel, "refusal_lbl");
    refusal_lbl->setStyleSheet(QStringLiteral("color:red"));
    refusal_lbl->setWordWrap(true);
    refusal_lbl->hide();
    Chart = named(new QCustomPlot, "Chart");
    Chart->addGraph();
    Chart->graph(0)->setName(QStringLiteral("Level"));
    Chart->graph(0)->setPen(QPen(QColor(0, 255, 255), 2));
    Chart->graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCross, 5));
    Chart->xAxis->setTicker(online_time_ticker());
    // The new row moves the axis rectangle down and frees cell (0, 0). Without it the title would
    // be added to an occupied cell, which QCustomPlot rejects.
    Chart->plotLayout()->insertRow(0);
    title = new QCPTextElement(Chart, QStringLiteral("Level"));
    Chart->plotLayout()->addElement(0, 0, title);
    // No dragging or wheel zoom: the value axis moves through the buttons, the limit edits and
    // autoscaling, which keep f_auto_axis and the edits in step.
    Chart->setInteractions({});
    connect(Chart, &QCustomPlot::axisClick, this, [this](QCPAxis* axis, QCPAxis::SelectablePart, QMouseEvent*) {
        if (axis == Chart->yAxis)
            show_min_max();
    });
    max_ed = named(new QLineEdit, "max_ed");
    min_ed = named(new QLineEdit, "min_ed");
    auto* cl = new QGridLayout(chartPage);
    cl->addWidget(levelGroup, 0, 0);
    cl->addWidget(air_group, 0, 1);
    cl->addWidget(refusal_lbl, 1, 0, 1, 2);
    max_lbl = named(new QLabel(QStringLiteral("Maximum")), "max_lbl");
    min_lbl = named(new QLabel(QStringLiteral("Minimum")), "min_lbl");
    cl->addWidget(max_lbl, 2, 0);
    cl->addLayout(with_unit(max_ed, "max_unit", length_units), 2, 1);
    cl->addWidget(Chart, 3, 0, 1, 2);
    cl->addWidget(min_lbl, 4, 0);
    cl->addLayout(with_unit(min_ed, "min_unit", length_units), 4, 1);
    cl->setRowStretch(3, 1);

    auto* instPage = new QWidget;
    F_lbl = named(new QLabel(QStringLiteral("F")), "F_lbl");
    F_lbl->setStyleSheet(QStringLiteral("font-size:30px;color:red;font-weight:bold"));
    handmessung_F = named(new QLineEdit, "handmessung_F");
    curr_E = named(new QLabel, "curr_E");
    result_B = named(new QLabel, "result_B");
    accept_inst_length = named(new QPushButton(QStringLiteral("Accept")), "accept_inst_length");
    well_img = named(new QLabel, "well_img");
    well_img->setPixmap(well_picture());
    ref_plane_lbl = named(new QLabel(QStringLiteral("Reference Plane")), "ref_plane_lbl");
    ref_plane_lbl2 = named(new QLabel(QStringLiteral("Reference Plane")), "ref_plane_lbl2");
    water_surface_lbl = named(new QLabel(QStringLiteral("Water Surface")), "water_surface_lbl");
    inst_ref_lbl = named(new QLabel(QStringLiteral("Reference Measurement")), "inst_ref_lbl");
    curr_E_lbl = named(new QLabel(QStringLiteral("Current Value for E")), "curr_E_lbl");
    calc_value_lbl = named(new QLabel(QStringLiteral("Calculated Value for ")), "calc_value_lbl");
    inst_B_lbl = named(new QLabel(QStringLiteral("Installation Length (B)")), "inst_B_lbl");
    inst_B_lbl2 = named(new QLabel(QStringLiteral("Installation Length (B)")), "inst_B_lbl2");
    auto* il = new QGridLayout(instPage);
    il->addWidget(well_img, 0, 0, 6, 1);
    il->addWidget(ref_plane_lbl, 0, 1);
    il->addWidget(inst_B_lbl, 0, 2);
    il->addWidget(inst_ref_lbl, 1, 1);
    // The hand measurement and what follows from it are in metres, whatever the display unit.
    QList<QLabel*> metres;
    auto* fRow = with_unit(handmessung_F, "handmessung_F_unit", metres);
    fRow->insertWidget(0, F_lbl);
    il->addLayout(fRow, 1, 2);
    il->addWidget(water_surface_lbl, 2, 1);
    il->addWidget(curr_E_lbl, 3, 1);
    il->addLayout(with_unit(curr_E, "curr_E_unit", metres), 3, 2);
    auto* bRow = new QHBoxLayout;
    bRow->addWidget(calc_value_lbl);
    bRow->addWidget(inst_B_lbl2);
    il->addLayout(bRow, 4, 1);
    il->addLayout(with_unit(result_B, "result_B_unit", metres), 4, 2);
    // Set once and kept out of ref_units, so these labels still read "m" after set_length_unit()
    // has changed the display unit.
    for (QLabel* m : metres)
        m->setText(QStringLiteral("m"));
    il->addWidget(accept_inst_length, 5, 2);
    il->addWidget(ref_plane_lbl2, 6, 1);
    il->setRowStretch(7, 1);
    il->setColumnStretch(2, 1);

    auto* refPage = new QWidget;
    ref_meas_ed = named(new QLineEdit, "ref_meas_ed");
    curr_abstich = named(new QLabel, "curr_abstich");
    calc_offset_lbl = named(new QLabel, "calc_offset_lbl");
    accept_btn = named(new QPushButton(QStringLiteral("Accept")), "accept_btn");
    ref_meas_lbl = named(new QLabel(QStringLiteral("Reference Measurement")), "ref_meas_lbl");
    curr_F_lbl = named(new QLabel(QStringLiteral("Current Value for F")), "curr_F_lbl");
    calc_offset_title = named(new QLabel(QStringLiteral("Calculated Offset")), "calc_offset_title");
    auto* rl = new QGridLayout(refPage);
    rl->addWidget(ref_meas_lbl, 0, 0);
    rl->addWidget(ref_meas_ed, 0, 1);
    rl->addWidget(curr_F_lbl, 1, 0);
    rl->addWidget(curr_abstich, 1, 1);
    rl->addWidget(calc_offset_title, 2, 0);
    rl->addWidget(calc_offset_lbl, 2, 1);
    for (int row = 0; row < 3; ++row) {
        static const char* const unitNames[] = {"ref_meas_unit", "curr_F_unit", "calc_offset_unit"};
        auto* unit = named(new QLabel, unitNames[row]);
        ref_units << unit;
        rl->addWidget(unit, row, 2);
    }
    ref_units << length_units;
    rl->addWidget(accept_btn, 3, 1);
    rl->setRowStretch(4, 1);
    rl->setColumnStretch(3, 1);

    pages->addTab(chartPage, QStringLiteral("Chart"));
    pages->addTab(instPage, QStringLiteral("Installation"));
    pages->addTab(refPage, QStringLiteral("Refenrence Measurement"));

    reset_btn = named(new QPushButton(QStringLiteral("reset Graph")), "reset_btn");
    auto* reset = reset_btn;
    auto* zoomOut = named(new QPushButton(QStringLiteral("-")), "zoom_out_btn");
    auto* zoomIn = named(new QPushButton(QStringLiteral("+")), "zoom_in_btn");
    auto_btn = named(new QPushButton(QStringLiteral("auto")), "auto_btn");
    auto* autoBtn = auto_btn;
    hide_btn = named(new QPushButton(QStringLiteral("hide Window")), "hide_btn");
    auto* hideBtn = hide_btn;
    for (QLineEdit* e : {ambiente_p_ed, max_ed, min_ed, handmessung_F, ref_meas_ed})
        input_fields::attach(e, input_fields::signed_decimal_KeyPress);
    // Needed for eventFilter() to see the focus changes that start and stop the blinking "F".
    handmessung_F->installEventFilter(this);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {reset, zoomOut, zoomIn, autoBtn})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(hideBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bar);

    blink = new QTimer(this);
    blink->setInterval(750);
    // Tests isHidden() rather than isVisible(): a label on a tab that is not in front is invisible
    // without being hidden, and the toggle must follow its own state alone.
    connect(blink, &QTimer::timeout, this, [this] { F_lbl->setHidden(!F_lbl->isHidden()); });
    connect(reset, &QPushButton::clicked, this, [this] { reset_graf(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoom(true); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoom(false); });
    connect(autoBtn, &QPushButton::clicked, this, [this] {
        // Switches autoscaling back on after a zoom or typed limits have frozen the axis. The
        // edits are filled after the rescale because they copy the range.
        f_auto_axis = true;
        Chart->rescaleAxes();
        Chart->replot();
        show_min_max();
    });
    connect(hideBtn, &QPushButton::clicked, this, [this] { close(); });
    // "Accept" computes with the page's set-up as it is now, not as it was at the last reading.
    connect(accept_inst_length, &QPushButton::clicked, this, [this] { accept_length_B(); });
    connect(accept_btn, &QPushButton::clicked, this, [this] { accept_offset(); });
    // Return only reports an unreadable text. There is nothing to apply, since current_input()
    // reads the field afresh for each computation.
    connect(ambiente_p_ed, &QLineEdit::returnPressed, this, [this] {
        if (!ambiente_p_ed->text().trimmed().isEmpty())
            refuse(refusal_of(ambiente_p_ed, air_group->title(), false));
    });
    // textEdited fires for the user's typing but not for setText(), so values written by the code
    // do not come back through show_typed_state().
    for (QLineEdit* e : {ambiente_p_ed, handmessung_F, ref_meas_ed})
        connect(e, &QLineEdit::textEdited, this, [this] { show_typed_state(); });
    connect(max_ed, &QLineEdit::returnPressed, this, [this] { set_axis_from_edits(); });
    connect(min_ed, &QLineEdit::returnPressed, this, [this] { set_axis_from_edits(); });
    // The indexes follow the order of the addTab() calls. Focusing the hand measurement also
    // starts the blinking through eventFilter().
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            handmessung_F->setFocus();
        if (i == 2)
            ref_meas_ed->setFocus();
    });
}

// The comparison must come before f_case is overwritten. Setting the same case again keeps the
// remembered pressures, so "Accept" goes on working.
void Twaterlevel_graf_Form::set_case(int c)
{
    // The pressures of another case are no reading of this one: "Accept" waits for one.
    if (c != f_case)
        f_last_p1 = f_last_p2 = f_last_delta_p = kNoValue;
    f_case = c;
    air_group->setVisible(c == 2);
}

// Read from the selected unit at each call and not cached, so a newly selected unit takes effect
// with the next text or rounding.
int Twaterlevel_graf_Form::length_decimals() const
{
    return T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._decimal();
}

QString Twaterlevel_graf_Form::length_text(double v) const
{
    return FloatToStrFixed(v, 12, length_decimals());
}

// _press_factor is display units per bar: "965" with a factor of 1000 gives 0.965 bar. A factor of
// 0 or a value that is not finite counts as no value.
std::optional<double> Twaterlevel_graf_Form::typed_air_bar() const
{
    const std::optional<double> v = EditValue(ambiente_p_ed->text());
    if (!v || !std::isfinite(*v) || _press_factor == 0)
        return std::nullopt;
    return *v / _press_factor;
}

QString Twaterlevel_graf_Form::refusal_of(const QLineEdit* edit, const QString& field, bool emptyCounts) const
{
    const QString text = edit->text().trimmed();
    // An empty text is refused only where emptyCounts; any other text is refused when EditValue()
    // finds no value in it.
    if (text.isEmpty() ? !emptyCounts : EditValue(text).has_value())
        return {};
    return EditRefusal(field, text);
}

// The true result lets callers chain checks with ||: the first refusal shows its box and the later
// checks are skipped, so one action brings up at most one box.
bool Twaterlevel_graf_Form::refuse(const QString& refusal)
{
    if (refusal.isEmpty())
        return false;
    platform::messageBox(this, windowTitle(), refusal, platform::PromptIcon::Error);
    return true;
}

// The air pressure is named before a set-up value when both are unreadable. Outside case 2 the
// field is ignored, whatever text it holds.
QString Twaterlevel_graf_Form::level_refusal(bool emptyAir) const
{
    const QString air = f_case == 2 ? refusal_of(ambiente_p_ed, air_group->title(), emptyAir) : QString();
    return air.isEmpty() ? setup().no_value : air;
}

T_Level_Result Twaterlevel_graf_Form::accepted_level() const
{
    T_Level_Input in = current_input();
    // The remembered pressure tells whether a reading has given a level since the last change of
    // case or closing of the window. The live fields cannot tell that, as they start at 0.
    if (!has_value(in.case_ == 0 ? f_last_delta_p : f_last_p1)) {
        T_Level_Result none; // no reading of the logger has had a value yet
        none.no_value = true;
        return none;
    }
    // When the present pressures give no difference, the remembered ones stand in. In case 2 p2 is
    // left alone, so the air pressure typed now is combined with the last p1.
    if (!has_value(in.case_ == 0 ? in.delta_p : pressure_difference(in.p1, in.p2))) {
        in.p1 = f_last_p1;
        in.delta_p = f_last_delta_p;
        if (in.case_ == 1)
            in.p2 = f_last_p2;
    }
    return compute_level(in);
}

bool Twaterlevel_graf_Form::refuse_no_reading(const T_Level_Result& r)
{
    return r.no_value &&
           refuse(tr_("no_level_reading", "No reading of the logger has given a level yet: wait for the next one"));
}

// The field checks run before the computation, so the user is told which field is at fault. They
// also keep an empty hand measurement from entering compute_level() as 0.
void Twaterlevel_graf_Form::accept_length_B()
{
    const QString hand = tr_("inst", "Installation") + QStringLiteral(" F");
    if (refuse(level_refusal(true)) || refuse(refusal_of(handmessung_F, hand, true)))
        return;
    const T_Level_Result r = accepted_level();
    if (refuse_no_reading(r))
        return;
    // B_calc is in metres and the receiver expects display units: 10.008 m with a factor of 100 is
    // handed on as 1000.8.
    if (adapt_lengthB_to_hand_meas)
        adapt_lengthB_to_hand_meas(r.B_calc * _length_factor);
}

// A missing or unreadable reference is refused first and a result without value next. Only after
// both does offset_calc hold a value, so the dereference below relies on this order.
void Twaterlevel_graf_Form::accept_offset()
{
    if (refuse(level_refusal(true)) || refuse(refusal_of(ref_meas_ed, tr_("ref_meas", "Reference Measurement"), true)))
        return;
    const T_Level_Result r = accepted_level();
    if (refuse_no_reading(r))
        return;
    // The set-up offset is converted from metres and the correction added. With offset 0.1 m,
    // factor 1, F = 4.992 and a reference of 4.95, the correction is -0.042 and 0.058 is handed
    // on.
    if (adapt_offset_to_hand_meas)
        adapt_offset_to_hand_meas(setup().offset * _length_factor + *r.offset_calc);
}

// Only overwrites results that no longer hold. When the text becomes readable again the red
// refusal disappears at once, but the numbers return with the next calc_level().
void Twaterlevel_graf_Form::show_typed_state()
{
    const QString air = level_refusal();
    refusal_lbl->setText(air);
    refusal_lbl->setVisible(!air.isEmpty());
    if (!air.isEmpty())
        for (QLabel* l : {value_lbl, curr_abstich, curr_E, result_B, calc_offset_lbl})
            l->setText(EditNoValue());
    // An empty field counts here too. The field name is left empty because only the presence of a
    // refusal matters, not its wording.
    if (!refusal_of(handmessung_F, QString(), true).isEmpty())
        result_B->setText(EditNoValue());
    if (!refusal_of(ref_meas_ed, QString(), true).isEmpty())
        calc_offset_lbl->setText(EditNoValue());
}

T_Level_Input Twaterlevel_graf_Form::current_input() const
{
    // Fetched once, so all set-up values of one computation come from the same call to the source.
    const T_Level_Setup s = setup();
    T_Level_Input in;
    in.case_ = f_case;
    in.p1 = _p1;
    // A typed air pressure that cannot be read gives no pressure difference, never the last one.
    in.p2 = f_case == 2 ? typed_air_bar().value_or(kNoValue) : _p2;
    in.delta_p = _delta_p;
    in.A = s.A;
    in.B = s.B;
    in.g = s.g;
    in.rho = s.rho;
    in.offset = s.offset;
    in.calc_index = s.calc_index;
    in.setup_has_value = s.no_value.isEmpty();
    in.length_factor = _length_factor;
    in.length_decimals = length_decimals();
    in.hand_F = EditValue(handmessung_F->text());
    // An empty reference stays unset, and compute_level() then works out no correction.
    if (!ref_meas_ed->text().trimmed().isEmpty())
        in.reference = EditValue(ref_meas_ed->text());
    return in;
}

// Run once for each reading, after the caller has stored the pressures in the public fields.
// Returns the rounded level in display units, kNoValue when there is none, or 0 when the window
// had to close.
double Twaterlevel_graf_Form::calc_level()
{
    accept_inst_length->setEnabled(EditValue(handmessung_F->text()).has_value());
    // Has to happen before current_input(): an empty field becomes 0 bar, so p1 then counts in
    // full instead of the reading having no value.
    if (f_case == 2 && ambiente_p_ed->text().trimmed().isEmpty())
        ambiente_p_ed->setText(QStringLiteral("0"));
    const T_Level_Input in = current_input();
    const T_Level_Result r = compute_level(in);
    if (r.close) {
        close();
        return 0;
    }
    if (r.no_value) {
        // A reading without value draws no point and shows no level.
        for (QLabel* l : {curr_abstich, curr_E, value_lbl})
            l->clear();
        show_typed_state();
        return r.level;
    }
    curr_abstich->setText(length_text(r.F));
    curr_E->setText(length_text(r.h));
    result_B->setText(length_text(r.B_calc));
    // Reached only by a reading with a value, so a failed one leaves the earlier pressures in
    // place for "Accept".
    f_last_p1 = in.p1;
    f_last_p2 = in.p2;
    f_last_delta_p = in.delta_p;
    if (r.offset_calc) {
        f_offset_calc = *r.offset_calc;
        calc_offset_lbl->setText(length_text(f_offset_calc));
    }
    value_lbl->setText(length_text(r.level));
    // Must follow the label updates: without a hand measurement B_calc is just h, and this call
    // replaces that number by the "no value" text.
    show_typed_state();
    // The x value is in whole seconds, so readings within the same second share one position. The
    // point takes the rounded level, the label formats the unrounded one.
    Chart->graph(0)->addData(double(QDateTime::currentSecsSinceEpoch()), r.rounded);
    // A zoom or typed limits hold until "auto".
    Chart->xAxis->rescale();
    if (f_auto_axis)
        Chart->yAxis->rescale();
    Chart->replot(QCustomPlot::rpQueuedReplot);
    // Counts the readings drawn. The first four fill the limit edits in any state; reset_graf()
    // does not restart the count, so that happens once in the life of the window.
    ++f_cnt;
    // While the axis scales itself the edits follow it, unless a limit is being typed.
    if (f_cnt <= 4 || (f_auto_axis && !max_ed->hasFocus() && !min_ed->hasFocus()))
        show_min_max();
    return r.rounded;
}

// Removes the points only. Axis limits, autoscaling, the reading count and the remembered
// pressures stay, so "Accept" still works on an emptied chart.
void Twaterlevel_graf_Form::reset_graf()
{
    Chart->graph(0)->data()->clear();
    Chart->replot();
}

// Overwrites whatever is in the edits, including a limit typed but not confirmed, so it is called
// after the range has changed.
void Twaterlevel_graf_Form::show_min_max()
{
    max_ed->setText(length_text(Chart->yAxis->range().upper));
    min_ed->setText(length_text(Chart->yAxis->range().lower));
}

void Twaterlevel_graf_Form::zoom(bool out)
{
    QCPRange r = Chart->yAxis->range();
    // A tenth of the span moves at each end: 0 to 10 becomes -1 to 11 going out and 1 to 9 going
    // in. The steps do not cancel: going in from -1 to 11 gives 0.2 to 9.8.
    const double tenth = r.size() / 10;
    if (out)
        r = QCPRange(r.lower - tenth, r.upper + tenth);
    else if (r.lower + tenth < r.upper - tenth)
        r = QCPRange(r.lower + tenth, r.upper - tenth);
    // Without this the next reading would rescale the axis and undo the zoom.
    f_auto_axis = false;
    Chart->yAxis->setRange(r);
    Chart->replot();
    show_min_max();
}

void Twaterlevel_graf_Form::set_axis_from_edits()
{
    // A limit that cannot be read is refused by name, and the axis stays as it was.
    if (refuse(refusal_of(max_ed, max_lbl->text(), false)) || refuse(refusal_of(min_ed, min_lbl->text(), false)))
        return;
    const std::optional<double> mx = EditValue(max_ed->text());
    const std::optional<double> mn = EditValue(min_ed->text());
    // With both edits empty there is nothing to set, and autoscaling keeps its present state.
    if (!mx && !mn)
        return;
    f_auto_axis = false;
    Chart->yAxis->setRange(mn.value_or(*mx), mx.value_or(*mn));
    Chart->replot();
}

// The language is set before the first text is looked up. The titles of air_group, max_lbl and
// min_lbl also serve as field names in refusals, so those change language along with them.
void Twaterlevel_graf_Form::rename_GUI()
{
    TTranslator::getInstance().setLanguage(TIniHandler::getInstance().Language());
    setWindowTitle(tr_("Water Level", "Water Level"));
    level_group->setTitle(tr_("Calculated Level", "Calculated Level"));
    air_group->setTitle(tr_("Airpressure", "Airpressure"));
    // A title given through set_title() is kept, as it carries more than the translated word.
    if (!f_title_set)
        title->setText(tr_("level", "level"));
    pages->setTabText(0, tr_("Waterlevel Graph", "Waterlevel Graph"));
    pages->setTabText(1, tr_("inst", "Installation"));
    pages->setTabText(2, tr_("ref_meas", "Reference Measurement"));
    for (QLabel* l : {ref_meas_lbl, inst_ref_lbl})
        l->setText(tr_("ref_meas", "Reference Measurement"));
    calc_offset_title->setText(tr_("calc_offset", "Calculated Offset"));
    curr_F_lbl->setText(tr_("curr_val_F", "Current Value for F"));
    accept_btn->setText(tr_("accept", "Accept"));
    accept_inst_length->setText(tr_("accept", "Accept"));
    max_lbl->setText(tr_("Max", "Max"));
    min_lbl->setText(tr_("Min", "Min"));
    for (QLabel* l : {ref_plane_lbl, ref_plane_lbl2})
        l->setText(tr_("Reference Level", "Reference Level"));
    water_surface_lbl->setText(tr_("Water Surface", "Water Surface"));
    reset_btn->setText(tr_("clear_wiz_online_chart", "Clear Graph"));
    auto_btn->setText(tr_("auto", "Auto"));
    hide_btn->setText(tr_("Close Window", "Close Window"));
    for (QLabel* l : {inst_B_lbl, inst_B_lbl2})
        l->setText(tr_("inst_B", "Installation Length") + QStringLiteral(" (B)"));
    calc_value_lbl->setText(tr_("calc_value_for", "Calculated value for") + QStringLiteral(":"));
    curr_E_lbl->setText(tr_("curr_value_E", "Current Value for E"));
}

// Marks the title as set from outside: rename_GUI() then leaves it alone, and set_length_unit()
// exchanges only a unit written as "[ m ]" inside it.
void Twaterlevel_graf_Form::set_title(const QString& text)
{
    f_title_set = true;
    title->setText(text);
    Chart->replot();
}

bool Twaterlevel_graf_Form::eventFilter(QObject* o, QEvent* e)
{
    // The "F" blinks while the hand measurement is being typed.
    if (o == handmessung_F && e->type() == QEvent::FocusIn)
        blink->start();
    if (o == handmessung_F && e->type() == QEvent::FocusOut) {
        blink->stop();
        // The timer may have stopped while the letter was hidden, so it is shown again explicitly.
        F_lbl->show();
    }
    return QDialog::eventFilter(o, e);
}

void Twaterlevel_graf_Form::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Activation changes arrive when the window gains and when it loses focus; isActiveWindow()
    // picks the gain. The edits then show the axis as it is, dropping unconfirmed input.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        Chart->setInteractions({});
        show_min_max();
    }
}

void Twaterlevel_graf_Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // hideEvent() stops the timer without showing the letter, so a window closed in mid-blink
    // would otherwise reopen without its "F".
    F_lbl->show();
}

// The well: the reference plane at the top, the water surface below it, B down to the sensor.
QPixmap Twaterlevel_graf_Form::well_picture()
{
    // The coordinates depend on each other: F and B start at 23, the middle of the ground strip, F
    // ends at 90 where the water begins, and B ends at 200, the middle of the sensor.
    QPixmap pm(120, 220);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 20, 120, 6, QColor(120, 90, 60));   // ground at the reference plane
    p.fillRect(40, 26, 40, 190, QColor(230, 230, 230)); // the well
    p.fillRect(40, 90, 40, 126, QColor(120, 190, 255)); // water
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(40, 20, 40, 216);
    p.drawLine(80, 20, 80, 216);
    p.drawLine(60, 10, 60, 190);                        // the cable
    p.fillRect(55, 190, 10, 20, Qt::darkGray);          // the sensor
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(20, 23, 20, 90);                         // F: reference plane to water surface
    p.drawText(6, 60, QStringLiteral("F"));
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawLine(100, 23, 100, 200);                      // B: reference plane to the sensor
    p.drawText(104, 120, QStringLiteral("B"));
    return pm;
}

// Takes ambientPressure as already expressed in the new unit and converts nothing. Factor, unit
// name and text change together, because typed_air_bar() divides the text by the factor.
void Twaterlevel_graf_Form::set_pressure_unit(double factor, const QString& unitName, const QString& ambientPressure)
{
    _press_factor = factor;
    pressure_unit->setText(unitName);
    ambiente_p_ed->setText(ambientPressure);
}

void Twaterlevel_graf_Form::follow_pressure_unit(double factor, const QString& unitName, int decimals)
{
    QString air = ambiente_p_ed->text();
    // Goes through bar with the old factor, so it must run before set_pressure_unit() replaces it:
    // 965 at factor 1000 becomes 0.965 at factor 1. A text without a value is passed on unchanged.
    if (const auto v = EditValue(air); v && _press_factor != 0)
        air = FloatToStrFixed(*v / _press_factor * factor, kAirPressurePrecision, decimals);
    set_pressure_unit(factor, unitName, air);
}

void Twaterlevel_graf_Form::set_length_unit(double factor, const QString& unitName)
{
    // What is already drawn and shown in the old unit follows into the new one.
    if (_length_factor != 0 && factor != 0) {
        // From metres (1) to centimetres (100) the ratio is 100, so a point at 4.892 moves to
        // 489.2. The decimals are those of the unit selected at this moment, so the new unit must
        // be selected before this call.
        const double ratio = factor / _length_factor;
        const double scale = std::pow(10.0, length_decimals());
        for (auto it = Chart->graph(0)->data()->begin(); it != Chart->graph(0)->data()->end(); ++it)
            it->value = std::nearbyint(it->value * ratio * scale) / scale;
        const QCPRange r = Chart->yAxis->range();
        Chart->yAxis->setRange(r.lower * ratio, r.upper * ratio);
        // Only these two labels hold display units; curr_E and result_B are in metres and stay. A
        // label that holds no number is left as it is.
        for (QLabel* l : {value_lbl, curr_abstich})
            if (const auto v = TryStrToFloat(l->text()))
                l->setText(length_text(*v * ratio));
        // The reference typed is a length too: it keeps its length, not its digits.
        if (const auto v = EditValue(ref_meas_ed->text()))
            ref_meas_ed->setText(length_text(*v * ratio).trimmed());
        // The unrounded correction is scaled and the label written from it, so repeated unit
        // changes do not pile up rounding from the displayed text.
        f_offset_calc *= ratio;
        if (!calc_offset_lbl->text().isEmpty())
            calc_offset_lbl->setText(length_text(f_offset_calc));
        // The old unit name is needed to find it in the title, so it is read before the label gets
        // the new name below.
        const QString old_name = calc_level_unit->text();
        if (f_title_set && !old_name.isEmpty())
            title->setText(title->text().replace(QStringLiteral("[ ") + old_name + QStringLiteral(" ]"),
                                                 QStringLiteral("[ ") + unitName + QStringLiteral(" ]")));
        show_min_max();
        Chart->replot();
    }
    // Stored even when one of the factors is 0 and nothing was converted. It comes after the
    // conversion, which still needs the old factor.
    _length_factor = factor;
    calc_level_unit->setText(unitName);
    for (QLabel* unit : ref_units)
        unit->setText(unitName);
}

void Twaterlevel_graf_Form::hideEvent(QHideEvent* e)
{
    // Closed by any road (its close box, Escape, the program's end), not minimised: the measurement
    // ends with the window, and an "Accept" after it opens again waits for a reading of the next one.
    if (!e->spontaneous()) {
        blink->stop();
        // accepted_level() tests these first, so the pressures still held in the public fields
        // cannot pass for a reading once the window is reopened.
        f_last_p1 = f_last_p2 = f_last_delta_p = kNoValue;
        TIniHandler::getInstance().save_Form(*this);
    }
    QDialog::hideEvent(e);
}
