// Axes and navigation of the viewer: the stored ranges, the axis modes behind
// the lock icon, the axis and navigation pages of the tool panel.

#include "new_viewer.h"

#include "enter_filter.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/input_fields.h"
#include "core/typed_field.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/YUtils.h"
#include "core/spin_edit.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using viewer::ValueAxis;

namespace {

// Half-width of the interim range that apply_axis_state gives a fixed axis just before its real
// one.
constexpr double kWide = 999999999.0;

// Object names of the widgets that belong to one value axis. build_axis_pages sets them and the
// other methods find the widgets again by them, so the form keeps no pointers; a name changed in
// one place only makes findChild return null.
struct AxisNames {
    ValueAxis axis;
    const char* group;
    const char* automatic;
    const char* min_edit;
    const char* max_edit;
    const char* min_btn;
    const char* max_btn;
    const char* increment;
    const char* reset;
    const char* decimals;
    const char* grid;
};

// The order must follow the ValueAxis enumerators, because axis_fields and axis_edit_entered index
// the table with the enumerator's value, and fill_chart_tools pairs its own array with it by
// position.
constexpr std::array<AxisNames, 3> kAxes{{
    {ValueAxis::Left, "left_axis_group", "left_axis_auto", "left_min", "left_max", "set_left_min_btn",
     "set_left_max_btn", "increment_left", "reset_increment_left", "decimals_leftaxis", "grid_check_l"},
    {ValueAxis::Right, "right_axis_group", "right_axis_auto", "right_min", "right_max", "set_right_min_btn",
     "set_right_max_btn", "increment_right", "reset_increment_right", "decimals_rightaxis", "grid_check_r"},
    {ValueAxis::Right2nd, "right2nd_axis_group", "right2nd_axis_auto", "right2nd_min", "right2nd_max",
     "set_2ndright_min_btn", "set_2ndright_max_btn", "increment_right2nd", "reset_increment_right2nd",
     "decimals_right2ndaxis", "grid_check_2r"},
}};


QString axis_title(ValueAxis a)
{
    // The second right axis reuses the translation of the first and appends "[2]", so it needs no
    // translation key of its own.
    return a == ValueAxis::Left    ? tr_("Left Axis", "Left Axis")
           : a == ValueAxis::Right ? tr_("Right Axis", "Right Axis")
                                   : tr_("Right Axis", "Right Axis") + QStringLiteral("[2]");
}

// The Max, Min and Increment fields of an axis, each named as a refusal names it. A text refused
// in one is refused again by whatever takes another, so the axis is never drawn past it.
typed_field::Fields axis_fields(const QWidget& form, ValueAxis a)
{
    const AxisNames& n = kAxes[std::size_t(a)];
    const auto find = [&form](const char* name) { return form.findChild<QLineEdit*>(QLatin1String(name)); };
    QLineEdit* const mx = find(n.max_edit);
    QLineEdit* const mn = find(n.min_edit);
    // The naming function compares pointers: whatever is neither the Max nor the Min edit is taken
    // as the increment. A refusal for the left maximum thus reads "Left Axis Max" in an English
    // interface.
    return typed_field::Fields({mx, mn, find(n.increment)}, [a, mx, mn](const QLineEdit* e) {
        return axis_title(a) + QLatin1Char(' ') +
               (e == mx ? tr_("Max", "Max") : e == mn ? tr_("Min", "Min") : tr_("Increment", "Increment"));
    });
}

// Gives the id under which the chart knows the axis; the second right axis is drawn on Custom1.
// Keys into f_axes come from viewer::chart_axis_of instead, and the two are not interchangeable.
viewer::AxisId chart_axis(ValueAxis a)
{
    return a == ValueAxis::Left ? viewer::AxisId::Left
           : a == ValueAxis::Right ? viewer::AxisId::Right
                                   : viewer::AxisId::Custom1;
}


} // namespace

void Tnew_viewer_form::build_axis_pages()
{
    // The tab widget must already hold pages 0 and 1. Page 0 gets one group box per value axis,
    // page 1 the navigation buttons and the display options.
    QWidget* axis_page = graph_control->widget(0);
    auto* al = new QVBoxLayout(axis_page);
    for (const AxisNames& n : kAxes) {
        auto* box = new QGroupBox(axis_page);
        box->setObjectName(QLatin1String(n.group));
        box->setTitle(axis_title(n.axis));
        auto* g = new QGridLayout(box);
        const auto edit = [&](const char* name) {
            auto* e = new QLineEdit(box);
            e->setObjectName(QLatin1String(name));
            input_fields::attach(e, input_fields::signed_decimal_KeyPress);
            return e;
        };
        auto* automatic = new QCheckBox(tr_("Automatic", "Automatic"), box);
        automatic->setObjectName(QLatin1String(n.automatic));
        automatic->setChecked(true);
        QLineEdit* mx = edit(n.max_edit);
        QLineEdit* mn = edit(n.min_edit);
        QLineEdit* inc = edit(n.increment);
        auto* set_max = new QPushButton(tr_("apply", "Apply"), box);
        set_max->setObjectName(QLatin1String(n.max_btn));
        auto* set_min = new QPushButton(tr_("apply", "Apply"), box);
        set_min->setObjectName(QLatin1String(n.min_btn));
        auto* reset = new QPushButton(QStringLiteral("reset"), box);
        reset->setObjectName(QLatin1String(n.reset));
        auto* dec = new TSpinEdit(box);
        dec->setObjectName(QLatin1String(n.decimals));
        dec->setRange(0, 10);
        // The unit labels beside the edits are named after them ("left_max_unit").
        const auto unit_label = [&](const char* edit) {
            auto* l = new QLabel(box);
            l->setObjectName(QLatin1String(edit) + QStringLiteral("_unit"));
            return l;
        };
        // Each button under its field, from the page's left edge: in the narrow strip of a small
        // screen they are in sight without scrolling sideways.
        g->addWidget(automatic, 0, 0, 1, 3);
        g->addWidget(new QLabel(tr_("Max", "Max"), box), 1, 0);
        g->addWidget(mx, 1, 1);
        g->addWidget(unit_label(n.max_edit), 1, 2);
        g->addWidget(set_max, 2, 0, 1, 3, Qt::AlignLeft);
        g->addWidget(new QLabel(tr_("Min", "Min"), box), 3, 0);
        g->addWidget(mn, 3, 1);
        g->addWidget(unit_label(n.min_edit), 3, 2);
        g->addWidget(set_min, 4, 0, 1, 3, Qt::AlignLeft);
        g->addWidget(new QLabel(tr_("Increment", "Increment"), box), 5, 0);
        g->addWidget(inc, 5, 1);
        g->addWidget(reset, 6, 0, 1, 3, Qt::AlignLeft);
        g->addWidget(new QLabel(tr_("Decimals", "Decimals"), box), 7, 0);
        g->addWidget(dec, 7, 1);
        al->addWidget(box);
        const ValueAxis a = n.axis;
        // The clicked signal comes from the user only, not from setChecked. That lets
        // apply_axis_state set the tick to match f_axes without running set_axis_automatic again,
        // which would call it back in a loop.
        connect(automatic, &QCheckBox::clicked, this, [this, a](bool on) { guarded([&] { set_axis_automatic(a, on); }); });
        // Each edit is paired with the end it sets, so that Enter in a field and the Apply button
        // under it both run axis_edit_entered with the same arguments.
        for (auto [e, maximum] : {std::pair{mx, true}, std::pair{mn, false}})
            e->installEventFilter(new viewer::EnterFilter(e, [this, a, m = maximum] { guarded([&] { axis_edit_entered(a, m); }); }));
        connect(set_max, &QPushButton::clicked, this, [this, a] { guarded([&] { axis_edit_entered(a, true); }); });
        connect(set_min, &QPushButton::clicked, this, [this, a] { guarded([&] { axis_edit_entered(a, false); }); });
        inc->installEventFilter(new viewer::EnterFilter(inc, [this, a, inc] {
            // An emptied increment is refused by name as any text without a value.
            guarded([&] {
                // The fields are looked up anew at each entry, and check() covers all three: a bad
                // text left in Max or Min also stops a new increment.
                const typed_field::Fields fields = axis_fields(*this, a);
                fields.check();
                set_increment(a, EditNumberOf(fields.name(inc), inc->text()));
            });
        }));
        // Reset writes the 0 itself and skips the field check, so it works even while another
        // field of the axis holds a text that would be refused.
        connect(reset, &QPushButton::clicked, this, [this, a, inc] {
            guarded([&] {
                inc->setText(QStringLiteral("0"));
                set_increment(a, 0);
            });
        });
        // Unlike clicked, valueChanged is also emitted when code calls setValue. The flag, set by
        // fill_chart_tools while it loads the boxes, keeps that loading from counting as a user's
        // change and replotting for each axis.
        connect(dec, qOverload<int>(&QSpinBox::valueChanged), this, [this, a](int v) {
            if (!NO_COLOR_CHANGES_allowed)
                guarded([&] { set_digits(a, v); });
        });
    }
    al->addStretch(1);

    QWidget* nav = graph_control->widget(1);
    auto* nl = new QGridLayout(nav);
    const auto nav_button = [&](const char* name, const QString& text, int row, int col,
                                std::function<void()> action) {
        auto* b = new QToolButton(nav);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        nl->addWidget(b, row, col);
        connect(b, &QToolButton::clicked, this, [this, action = std::move(action)] { guarded(action); });
    };
    // The argument is a percentage of the present magnification: 90 widens every range by 100/90,
    // about 1.11, and 110 narrows it to about 0.91 of its width.
    nav_button("zoom_minus", QStringLiteral("-"), 0, 0, [this] { zoom_chart(90); });
    nav_button("zoom_plus", QStringLiteral("+"), 0, 2, [this] { zoom_chart(110); });
    // The four arrows form a cross around the reset button, which sits in the middle at row 2,
    // column 1.
    nav_button("move_up", QStringLiteral("\u2191"), 1, 1, [this] { move_value_axes(10); });
    nav_button("move_left", QStringLiteral("\u2190"), 2, 0, [this] { move_time_axis(-10); });
    nav_button("reset_chart", QStringLiteral("\u25A1"), 2, 1, [this] { reset_chartClick(); });
    nav_button("move_right", QStringLiteral("\u2192"), 2, 2, [this] { move_time_axis(10); });
    nav_button("move_down", QStringLiteral("\u2193"), 3, 1, [this] { move_value_axes(-10); });
    // The buttons occupy rows 0 to 3, so the check boxes start at row 4. Each one advances the
    // counter: the seven boxes fill rows 4 to 10, and the stretch below lands on row 11.
    int row = 4;
    const auto check = [&](const char* name, const char* text, std::function<void(bool)> action) {
        auto* c = new QCheckBox(QLatin1String(text), nav);
        c->setObjectName(QLatin1String(name));
        nl->addWidget(c, row++, 0, 1, 3);
        connect(c, &QCheckBox::clicked, this, [this, action = std::move(action)](bool on) { guarded([&] { action(on); }); });
    };
    check("draw_cross_check", "Draw Cross Cursor", [this](bool on) { _draw_cursor(on); });
    check("legend_check", "Show Legend", [this](bool on) { _show_legend(on); });
    check("grid_check_l", "Show GridLines Left Axis", [this](bool on) { _show_grid(ValueAxis::Left, on); });
    check("grid_check_r", "Show GridLines Right Axis", [this](bool on) { _show_grid(ValueAxis::Right, on); });
    check("grid_check_2r", "Show GridLines Right Axis[2]", [this](bool on) { _show_grid(ValueAxis::Right2nd, on); });
    // The static colour option has a meaning only while hints are on, so its box is hidden along
    // with them. It is looked up at the click because it is created after this one;
    // fill_chart_tools sets the same visibility on loading.
    check("hint_check", "Display Hint", [this](bool on) {
        f_hint_option = on;
        findChild<QCheckBox*>(QStringLiteral("static_hint_check"))->setVisible(on);
        TIniHandler::getInstance().hint_option(on);
    });
    check("static_hint_check", "Static Hint Color", [this](bool on) {
        f_static_hint = on;
        TIniHandler::getInstance().static_hint(on);
    });
    nl->setRowStretch(row, 1);
}

// Common path of Enter and Apply for one end of an axis. The text is checked and read first; only
// then is the tick removed and the value handed to set_axis_max or set_axis_min, which store and
// draw it.
void Tnew_viewer_form::axis_edit_entered(ValueAxis axis, bool maximum)
{
    const AxisNames& n = kAxes[std::size_t(axis)];
    auto* e = findChild<QLineEdit*>(QLatin1String(maximum ? n.max_edit : n.min_edit));
    if (!e)
        return;
    // A text that cannot be read, an empty one too, changes nothing, not even the "Automatic" tick.
    const typed_field::Fields fields = axis_fields(*this, axis);
    fields.check();
    const double v = EditNumberOf(fields.name(e), e->text());
    // If the value is then refused as too large, apply_axis_state sets the tick back to what
    // f_axes still says.
    findChild<QCheckBox*>(QLatin1String(n.automatic))->setChecked(false);
    maximum ? set_axis_max(axis, v) : set_axis_min(axis, v);
}

// Ranges are stored in base units and converted to the current display unit on the way out.
// f_WL_calculated takes part in the conversion. The result is the stored end, which can differ
// from the drawn one while the axis is automatic.
double Tnew_viewer_form::axis_min(ValueAxis axis) const
{
    return viewer::to_shown(axis, viewer::min_of(f_axes.ranges, axis), viewer::ViewerUnits::current(), f_WL_calculated);
}

double Tnew_viewer_form::axis_max(ValueAxis axis) const
{
    return viewer::to_shown(axis, viewer::max_of(f_axes.ranges, axis), viewer::ViewerUnits::current(), f_WL_calculated);
}

// An edit of one end fixes that axis only, starting from the range it shows,
// so the other axes keep what they show and no stored range comes back.
void Tnew_viewer_form::fix_one_axis_as_shown(ValueAxis axis)
{
    // An axis already fixed is left alone: its stored range is the one in force.
    if (!f_axes.is_automatic(axis))
        return;
    const viewer::AxisRanges shown = shown_base_ranges();
    // Only the range is stored here; the automatic flag stays set. The caller must clear it
    // afterwards, as set_axis_min does with set_automatic and lock_iconClick through _axis_mode.
    viewer::set_range(f_axes.ranges, axis, viewer::min_of(shown, axis), viewer::max_of(shown, axis));
}

// Returns true when the value was refused, and the caller must then stop without storing anything.
// Infinity and NaN are refused as well as sizes of QCPRange::maxRange and above.
bool Tnew_viewer_form::refuse_axis_value(double shown)
{
    // The chart draws no range beyond this size; storing it would show another one.
    if (std::isfinite(shown) && std::fabs(shown) < QCPRange::maxRange)
        return false;
    platform::messageBox(this, tr_("Warning", "Warning"),
                         tr_("axis_value_too_large", "The value is too large for an axis:") + QLatin1Char(' ') +
                             QString::number(shown),
                         platform::PromptIcon::Warning);
    apply_axis_state(); // the edits show the range kept
    return true;
}

// The value comes in display units and is stored in base units. On an automatic axis showing 2 to
// 8, entering 3 first stores 2 to 8 and then replaces the minimum, so the other end stays where
// the user saw it.
void Tnew_viewer_form::set_axis_min(ValueAxis axis, double shown)
{
    if (refuse_axis_value(shown))
        return;
    // Must run before set_automatic(false): it does nothing for an axis that no longer counts as
    // automatic, and the untouched end would then come from an older stored range.
    fix_one_axis_as_shown(axis);
    viewer::set_min(f_axes.ranges, axis, viewer::to_base(axis, shown, viewer::ViewerUnits::current(), f_WL_calculated));
    f_axes.set_automatic(viewer::chart_axis_of(axis), false);
    apply_axis_state();
}

// Counterpart of set_axis_min for the upper end, with the same order of steps for the same
// reasons.
void Tnew_viewer_form::set_axis_max(ValueAxis axis, double shown)
{
    if (refuse_axis_value(shown))
        return;
    fix_one_axis_as_shown(axis);
    viewer::set_max(f_axes.ranges, axis, viewer::to_base(axis, shown, viewer::ViewerUnits::current(), f_WL_calculated));
    f_axes.set_automatic(viewer::chart_axis_of(axis), false);
    apply_axis_state();
}

// Both ends are given, so nothing has to be taken from the shown range first. Ends entered as 8
// and 2 are stored as 2 and 8.
void Tnew_viewer_form::set_axis_range(ValueAxis axis, double shown_min, double shown_max)
{
    // The second test is skipped once the first refuses, so the user gets one warning even if both
    // ends are too large.
    if (refuse_axis_value(shown_min) || refuse_axis_value(shown_max))
        return;
    // Ends entered the wrong way round mean the same range.
    if (shown_min > shown_max)
        std::swap(shown_min, shown_max);
    const viewer::ViewerUnits u = viewer::ViewerUnits::current();
    viewer::set_range(f_axes.ranges, axis, viewer::to_base(axis, shown_min, u, f_WL_calculated),
                      viewer::to_base(axis, shown_max, u, f_WL_calculated));
    f_axes.set_automatic(viewer::chart_axis_of(axis), false);
    apply_axis_state();
}

// Puts back ranges and automatic flags together, as saved in an earlier copy of f_axes, and
// redraws from them.
void Tnew_viewer_form::restore_axis_state(const viewer::AxisState& before)
{
    f_axes = before;
    apply_axis_state();
}

// Reading has a side effect: the end the chart shows now is copied into the stored range, so later
// code that uses f_axes sees the same value.
double Tnew_viewer_form::_bottom_min()
{
    f_axes.ranges.bottom_min = Chart->bottom()->range().lower;
    return f_axes.ranges.bottom_min;
}

double Tnew_viewer_form::_bottom_max()
{
    f_axes.ranges.bottom_max = Chart->bottom()->range().upper;
    return f_axes.ranges.bottom_max;
}

// Storing an end of the time axis also fixes the three value axes, through apply_axis_extrema. The
// automatic flag of the time axis itself is not touched here.
void Tnew_viewer_form::_bottom_min(double t)
{
    viewer::set_bottom_min(f_axes.ranges, t);
    apply_axis_extrema();
}

void Tnew_viewer_form::_bottom_max(double t)
{
    viewer::set_bottom_max(f_axes.ranges, t);
    apply_axis_extrema();
}

// The step goes to three places that must agree: the chart's ticker, which draws with it, the
// member that fill_chart_tools shows, and the settings.
void Tnew_viewer_form::set_increment(ValueAxis axis, double v)
{
    TIniHandler& ini = TIniHandler::getInstance();
    Chart->value_ticker(chart_axis(axis)).fixed_step = v;
    switch (axis) {
    case ValueAxis::Left:
        f_left_increment = v;
        ini.left_increment(v);
        break;
    case ValueAxis::Right:
        f_right_increment = v;
        ini.right_increment(v);
        break;
    case ValueAxis::Right2nd:
        f_right2nd_increment = v;
        ini.right2nd_increment(v);
        break;
    }
    Chart->replot();
}

// The number is kept in the form and in the ticker but, unlike the increment, is not written to
// the settings here. apply_axis_state uses the ticker's value for the Min and Max edits too.
void Tnew_viewer_form::set_digits(ValueAxis axis, int n)
{
    (axis == ValueAxis::Left ? f_left_digits : axis == ValueAxis::Right ? f_right_digits : f_right2nd_digits) = n;
    Chart->value_ticker(chart_axis(axis)).decimals = n;
    Chart->replot();
}

QString Tnew_viewer_form::axis_label_format(ValueAxis axis) const
{
    return viewer::label_format(Chart->value_ticker(chart_axis(axis)).decimals);
}

// Ticking hands the range back to the fit that apply_axis_state does through rescale. Unticking
// stores the range on screen, in base units, before the redraw, so the picture doesn't jump.
void Tnew_viewer_form::set_axis_automatic(ValueAxis axis, bool on)
{
    // Unticked, the axis keeps the range it shows now.
    if (on)
        f_axes.set_automatic(viewer::chart_axis_of(axis), true);
    else
        f_axes.fix(viewer::chart_axis_of(axis), viewer::min_of(shown_base_ranges(), axis),
                   viewer::max_of(shown_base_ranges(), axis));
    apply_axis_state();
}

void Tnew_viewer_form::_axis_mode(int m)
{
    // The checked mode also indexes the three lock texts below, so it has to lie between 0 and 2.
    f_axis_mode = viewer::checked_axis_mode(m);
    const viewer::AxisMode rules = viewer::axis_mode_rules(f_axis_mode);
    Chart->setInteraction(QCP::iRangeZoom, rules.zoom);
    Chart->setInteraction(QCP::iRangeDrag, true);
    // Sideways dragging works in every mode; vertical dragging depends on the rules of the mode.
    Chart->axisRect()->setRangeDrag(rules.vertical_pan ? Qt::Horizontal | Qt::Vertical : Qt::Horizontal);
    Chart->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    // All three value axes are named, because a drag or zoom should move them together;
    // QCustomPlot's default covers just one axis in each direction.
    Chart->axisRect()->setRangeDragAxes({Chart->bottom()}, {Chart->left(), Chart->right(), Chart->custom1()});
    Chart->axisRect()->setRangeZoomAxes({Chart->bottom()}, {Chart->left(), Chart->right(), Chart->custom1()});
    static const std::array<QString, 3> kLock{QStringLiteral("Auto"), QStringLiteral("Fixed, zoom"),
                                              QStringLiteral("Fixed")};
    lock_icon->setText(kLock[std::size_t(f_axis_mode)]);
    lock_icon->setProperty("image", f_axis_mode);
    // The mode first changes the flags in f_axes, and apply_axis_state then draws from them.
    // Reversed, the chart would show the previous mode until the next update.
    f_axes.apply_mode(f_axis_mode);
    apply_axis_state();
    if (rules.value_axes_automatic)
        Chart->setFocus();
}

void Tnew_viewer_form::lock_iconClick()
{
    const int next = viewer::next_axis_mode(f_axis_mode);
    // Locking freezes what the chart shows now, not ranges stored long ago.
    if (!viewer::axis_mode_rules(next).value_axes_automatic)
        for (const AxisNames& n : kAxes)
            fix_one_axis_as_shown(n.axis);
    _axis_mode(next);
}

// Brings the stored ranges of all three value axes into force, whether they were automatic or not.
void Tnew_viewer_form::apply_axis_extrema()
{
    for (const AxisNames& n : kAxes)
        f_axes.set_automatic(viewer::chart_axis_of(n.axis), false);
    apply_axis_state();
}

// Reads the ranges from the chart itself, not from f_axes, so zooming and dragging are included.
// Value axes are converted from display to base units, the time axis is taken as it is. Nothing is
// stored; the callers decide what to keep.
viewer::AxisRanges Tnew_viewer_form::shown_base_ranges() const
{
    const viewer::ViewerUnits u = viewer::ViewerUnits::current();
    viewer::AxisRanges r;
    for (const AxisNames& n : kAxes) {
        const QCPRange shown = Chart->axis(chart_axis(n.axis))->range();
        viewer::set_range(r, n.axis, viewer::to_base(n.axis, shown.lower, u, f_WL_calculated),
                          viewer::to_base(n.axis, shown.upper, u, f_WL_calculated));
    }
    r.bottom_min = Chart->bottom()->range().lower;
    r.bottom_max = Chart->bottom()->range().upper;
    return r;
}

void Tnew_viewer_form::fix_axes_as_shown(bool value_axes, bool time_axis)
{
    // One snapshot serves all axes and is taken before the state changes, so each is fixed at what
    // was on screen when the call began.
    const viewer::AxisRanges r = shown_base_ranges();
    if (value_axes)
        for (const AxisNames& n : kAxes)
            f_axes.fix(viewer::chart_axis_of(n.axis), viewer::min_of(r, n.axis), viewer::max_of(r, n.axis));
    if (time_axis)
        f_axes.fix(viewer::ChartAxis::Bottom, r.bottom_min, r.bottom_max);
    apply_axis_state();
}

// Every change of f_axes ends here. Automatic axes are fitted first, fixed ones then get their
// stored range, and the ticks and edits are filled from the result. The time axis follows, and
// drawing comes last so that it sees all of it.
void Tnew_viewer_form::apply_axis_state()
{
    const viewer::ViewerUnits u = viewer::ViewerUnits::current();
    Chart->rescale(f_axes.is_automatic(ValueAxis::Left), f_axes.is_automatic(ValueAxis::Right),
                   f_axes.is_automatic(ValueAxis::Right2nd), f_axes.is_automatic(viewer::ChartAxis::Bottom));
    for (const AxisNames& n : kAxes) {
        const ValueAxis a = n.axis;
        QCPAxis* axis = Chart->axis(chart_axis(a));
        const bool automatic = f_axes.is_automatic(a);
        if (!automatic) {
            // Stored ends are converted to display units before they are compared. With both at 5
            // the width 0 is not above the tolerance of 5e-12, so the axis runs from 4.5 to 5.5;
            // with both at 0 it runs from -0.5 to 0.5.
            double lo = viewer::to_shown(a, viewer::min_of(f_axes.ranges, a), u, f_WL_calculated);
            double hi = viewer::to_shown(a, viewer::max_of(f_axes.ranges, a), u, f_WL_calculated);
            // A minimum entered equal to the maximum still draws the axis around that value.
            if (!(hi - lo > std::max(std::fabs(lo), std::fabs(hi)) * 1e-12))
                lo -= 0.5, hi += 0.5;
            // QCPAxis::setRange returns early when the range is unchanged. Going through the wide
            // range first makes the next call a real change even if the axis already stood at
            // these ends.
            axis->setRange(-kWide, kWide);
            axis->setRange(lo, hi);
            Chart->value_ticker(chart_axis(a)).banded = false;
        }
        // Fixed or automatic, the range shows with the decimals of the axis's own labels (its Decimals box).
        const int decimals = Chart->value_ticker(chart_axis(a)).decimals;
        if (auto* c = findChild<QCheckBox*>(QLatin1String(n.automatic)))
            c->setChecked(automatic);
        // The edits show what the axis really has, read back from it, so that an automatic axis
        // displays its fitted ends and a fixed one the widened range.
        if (auto* e = findChild<QLineEdit*>(QLatin1String(n.min_edit)))
            e->setText(FloatToStrFixed(axis->range().lower, 15, decimals));
        if (auto* e = findChild<QLineEdit*>(QLatin1String(n.max_edit)))
            e->setText(FloatToStrFixed(axis->range().upper, 15, decimals));
    }
    // With nothing to fit, an automatic time axis shows the stored range (now ± 1 hour at first).
    const bool fits_data = f_axes.is_automatic(viewer::ChartAxis::Bottom) && !f_model.series.empty();
    // A stored time range that is empty or reversed is passed over, and the axis keeps the range
    // it has.
    if (!fits_data && f_axes.ranges.bottom_max > f_axes.ranges.bottom_min)
        Chart->bottom()->setRange(f_axes.ranges.bottom_min, f_axes.ranges.bottom_max);
    if (auto* c = findChild<QCheckBox*>(QStringLiteral("bottom_automatic")))
        c->setChecked(f_axes.is_automatic(viewer::ChartAxis::Bottom));
    // While the chart is being built only the layout is updated; the full replot is left out.
    if (f_building_chart)
        Chart->lay_out();
    else
        Chart->replot();
}

// Works the other way from apply_axis_state: the ranges on the chart are stored and shown in the
// edits, while the automatic flags stay as they are. The axis page must exist, since the edits are
// used without a null check.
void Tnew_viewer_form::take_axis_extrema()
{
    const viewer::AxisRanges shown = shown_base_ranges();
    for (const AxisNames& n : kAxes) {
        viewer::set_range(f_axes.ranges, n.axis, viewer::min_of(shown, n.axis), viewer::max_of(shown, n.axis));
        const QCPRange r = Chart->axis(chart_axis(n.axis))->range();
        const int digits = Chart->value_ticker(chart_axis(n.axis)).decimals;
        findChild<QLineEdit*>(QLatin1String(n.min_edit))->setText(FloatToStrFixed(r.lower, 15, digits));
        findChild<QLineEdit*>(QLatin1String(n.max_edit))->setText(FloatToStrFixed(r.upper, 15, digits));
    }
}

// The shift starts from the range on screen and fixes the time axis there; otherwise the next fit
// to the data would undo it. The sign of the percentage gives the direction.
void Tnew_viewer_form::move_time_axis(double percent)
{
    const QCPRange r = Chart->bottom()->range();
    const auto [lo, hi] = viewer::moved(r.lower, r.upper, percent);
    f_axes.fix(viewer::ChartAxis::Bottom, lo, hi);
    apply_axis_state();
}

// Each axis is shifted relative to its own drawn range, in display units, and converted to base
// units only for storing. All three become fixed, hidden ones included.
void Tnew_viewer_form::move_value_axes(double percent)
{
    const viewer::ViewerUnits u = viewer::ViewerUnits::current();
    for (const AxisNames& n : kAxes) {
        QCPAxis* axis = Chart->axis(chart_axis(n.axis));
        const auto [lo, hi] = viewer::moved(axis->range().lower, axis->range().upper, percent);
        f_axes.fix(viewer::chart_axis_of(n.axis), viewer::to_base(n.axis, lo, u, f_WL_calculated),
                   viewer::to_base(n.axis, hi, u, f_WL_calculated));
    }
    apply_axis_state();
}

void Tnew_viewer_form::zoom_chart(double percent)
{
    // Above 100 percent zooms in.
    const double factor = 100.0 / percent;
    // Scales around the middle of each axis: at 110 percent the factor is about 0.909, and a
    // linear axis from 0 to 10 then shows about 0.45 to 9.55.
    for (QCPAxis* a : {Chart->bottom(), Chart->left(), Chart->right(), Chart->custom1()})
        a->scaleRange(factor, a->range().center());
    // Limits the time range after scaling and before it is stored, so that f_axes holds the
    // bounded range.
    Chart->bottom()->setRange(viewer::bounded_time_zoom(Chart->bottom()->range()));
    // So far only the chart has changed. Without storing the result as fixed, the next
    // apply_axis_state would bring back the old ranges.
    fix_axes_as_shown(true, true);
}

void Tnew_viewer_form::reset_chartClick()
{
    // The order counts: the state is reset, the chart drawn from it, and only then are the
    // resulting ranges read back and stored. Read earlier, they would be those from before the
    // reset. The flags are not changed by the storing.
    f_axes.reset();
    apply_axis_state();
    const viewer::AxisRanges shown = shown_base_ranges();
    for (const AxisNames& n : kAxes)
        viewer::set_range(f_axes.ranges, n.axis, viewer::min_of(shown, n.axis), viewer::max_of(shown, n.axis));
    f_axes.ranges.bottom_min = shown.bottom_min;
    f_axes.ranges.bottom_max = shown.bottom_max;
}

void Tnew_viewer_form::_show_legend(bool on)
{
    f_show_legend = on;
    Chart->set_legend_visible(on);
    Chart->replot();
}

void Tnew_viewer_form::_show_grid(ValueAxis axis, bool on)
{
    (axis == ValueAxis::Left ? f_show_left_grid : axis == ValueAxis::Right ? f_show_right_grid : f_show_right2_grid) = on;
    Chart->axis(chart_axis(axis))->grid()->setVisible(on);
    Chart->replot();
}

// Loads the tool panel from the form's members. The check boxes act on clicked and stay silent
// when set from code; the decimals boxes do not, which is why the flag is held for the whole
// method.
void Tnew_viewer_form::fill_chart_tools()
{
    NO_COLOR_CHANGES_allowed = true;
    const std::array<std::pair<const char*, bool>, 7> checks{{{"draw_cross_check", f_draw_cursor},
                                                              {"legend_check", f_show_legend},
                                                              {"grid_check_l", f_show_left_grid},
                                                              {"grid_check_r", f_show_right_grid},
                                                              {"grid_check_2r", f_show_right2_grid},
                                                              {"hint_check", f_hint_option},
                                                              {"static_hint_check", f_static_hint}}};
    for (const auto& [name, on] : checks)
        if (auto* c = findChild<QCheckBox*>(QLatin1String(name)))
            c->setChecked(on);
    findChild<QCheckBox*>(QStringLiteral("static_hint_check"))->setVisible(f_hint_option);
    show_axis_units();
    // Pairs of increment and decimals in the order of kAxes; the loop below joins the two by
    // index.
    const std::array<std::pair<double, int>, 3> inc_dec{
        {{f_left_increment, f_left_digits}, {f_right_increment, f_right_digits}, {f_right2nd_increment, f_right2nd_digits}}};
    enable_axis_controls();
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        const AxisNames& n = kAxes[i];
        findChild<QLineEdit*>(QLatin1String(n.increment))->setText(FloatToStr(inc_dec[i].first));
        findChild<QSpinBox*>(QLatin1String(n.decimals))->setValue(inc_dec[i].second);
    }
    NO_COLOR_CHANGES_allowed = false;
}

void Tnew_viewer_form::enable_axis_controls()
{
    // An axis the chart shows can be set; a hidden one cannot.
    for (const AxisNames& n : kAxes) {
        // The left axis can be set even while the chart has it hidden; the right ones only while
        // they are visible.
        const bool visible = Chart->axis(chart_axis(n.axis))->visible() || n.axis == ValueAxis::Left;
        for (const char* name : {n.min_edit, n.max_edit, n.increment, n.reset, n.decimals})
            if (auto* w = findChild<QWidget*>(QLatin1String(name)))
                w->setEnabled(visible);
    }
}

void Tnew_viewer_form::show_axis_units()
{
    const viewer::ViewerUnits u = viewer::ViewerUnits::current();
    for (const AxisNames& n : kAxes) {
        // The left axis carries a length when f_WL_calculated is set and a pressure otherwise, so
        // this must run again after that flag or the units change.
        const QString name = n.axis == ValueAxis::Left    ? (f_WL_calculated ? u.length_name : u.press_name)
                             : n.axis == ValueAxis::Right ? u.temp_name
                                                          : u.cond_name;
        for (const char* edit : {n.min_edit, n.max_edit})
            if (auto* l = findChild<QLabel*>(QLatin1String(edit) + QStringLiteral("_unit")))
                l->setText(name);
        // The title is fetched again through the translator, so a call after a change of language
        // renews it.
        if (auto* box = findChild<QGroupBox*>(QLatin1String(n.group)))
            box->setTitle(axis_title(n.axis));
    }
}

// Fills the stored ranges only. Nothing is drawn and no flag changes; a fixed axis shows them at
// the next apply_axis_state. The time range is not part of the settings read here.
void Tnew_viewer_form::load_extrema()
{
    TIniHandler& ini = TIniHandler::getInstance();
    f_axes.ranges.left_min = ini.l_min(), f_axes.ranges.left_max = ini.l_max();
    f_axes.ranges.right_min = ini.r_min(), f_axes.ranges.right_max = ini.r_max();
    f_axes.ranges.right2nd_min = ini.r2nd_min(), f_axes.ranges.right2nd_max = ini.r2nd_max();
}

// Writes the ranges as stored, in base units, so they stay valid if the display units change
// before load_extrema reads them. Neither the time range nor the automatic flags are written.
void Tnew_viewer_form::save_extrema()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.l_min(f_axes.ranges.left_min), ini.l_max(f_axes.ranges.left_max);
    ini.r_min(f_axes.ranges.right_min), ini.r_max(f_axes.ranges.right_max);
    ini.r2nd_min(f_axes.ranges.right2nd_min), ini.r2nd_max(f_axes.ranges.right2nd_max);
}
