// The time-axis page of the viewer's tool panel: increment, multi-line
// labels, label angle, date-time format, range pickers and the automatic
// time axis.

#include "new_viewer.h"

#include "enter_filter.h"

#include "time_axis.h"
#include "tool_panel.h"

#include "core/date_picker.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

// Builds a child widget whose object name is the only handle to it: the fill, change and picker
// methods below look widgets up by these strings with findChild and use the result without a null
// test, so a name changed here must change there too.
template <class T>
T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}


// Times on the axis are day counts with the time of day in the fraction. This half and time_of
// split one value over a date picker and a time picker; bottom_pickers_changed joins them again.
QDate date_of(double t)
{
    return FromTDateTime(t).date();
}

QTime time_of(double t)
{
    return FromTDateTime(t).time();
}

} // namespace

// Has to run before the other time-axis methods, since they find the widgets made here by name. It
// makes and connects the controls only; the stored settings come in through fill_time_axis_page.
void Tnew_viewer_form::build_time_axis_page()
{
    QWidget* page = graph_control->widget(2);
    auto* g = new QGridLayout(page);
    int row = 0;
    // Puts a label in column 0 of the current row and leaves row alone; the last widget placed in
    // that row moves on with row++.
    const auto caption = [&](const QString& text) { g->addWidget(new QLabel(text, page), row, 0); };

    auto* automatic = named<QCheckBox>(page, "bottom_automatic");
    automatic->setText(QStringLiteral("Automatic"));
    automatic->setChecked(true);
    g->addWidget(automatic, row++, 0, 1, 2);
    caption(QStringLiteral("Max"));
    auto* max_date = named<QDateEdit>(page, "bottom_max_date");
    auto* max_time = named<QTimeEdit>(page, "bottom_max_time");
    g->addWidget(max_date, row, 1);
    g->addWidget(max_time, row++, 2);
    caption(QStringLiteral("Min"));
    auto* min_date = named<QDateEdit>(page, "bottom_min_date");
    auto* min_time = named<QTimeEdit>(page, "bottom_min_time");
    g->addWidget(min_date, row, 1);
    g->addWidget(min_time, row++, 2);
    for (QDateEdit* d : {max_date, min_date})
        SetUpDatePicker(d);
    for (QTimeEdit* t : {max_time, min_time})
        SetUpTimePicker(t);
    // A refused date or time names its field by these.
    for (auto [name, pickers] : {std::pair{"Max", std::pair<QDateTimeEdit*, QDateTimeEdit*>{max_date, max_time}},
                                 std::pair{"Min", std::pair<QDateTimeEdit*, QDateTimeEdit*>{min_date, min_time}}}) {
        pickers.first->setAccessibleName(QLatin1String(name));
        pickers.second->setAccessibleName(QLatin1String(name));
    }

    caption(QStringLiteral("Increment"));
    auto* increment = named<QComboBox>(page, "increment_bottom");
    increment->addItems(viewer::increment_names());
    g->addWidget(increment, row++, 1, 1, 2);
    auto* multiline = named<QCheckBox>(page, "bottom_axis_multiline");
    multiline->setText(QStringLiteral("Multi-line labels"));
    g->addWidget(multiline, row++, 0, 1, 3);
    caption(QStringLiteral("Label angle"));
    auto* angle = named<QComboBox>(page, "bottom_axis_label_angle");
    angle->addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("270")});
    g->addWidget(angle, row++, 1, 1, 2);
    caption(QStringLiteral("Format"));
    auto* format = named<QComboBox>(page, "format_combo");
    format->addItems(viewer::time_format_names());
    g->addWidget(format, row++, 1, 1, 2);
    auto* edit = named<QLineEdit>(page, "format_edit");
    g->addWidget(edit, row, 0, 1, 2);
    auto* apply = named<QPushButton>(page, "apply_timeaxis_format_btn");
    apply->setText(QStringLiteral("Apply"));
    g->addWidget(apply, row++, 2);
    // After the last row++ this is the first unused row. It takes the spare height, so the
    // controls stay together at the top.
    g->setRowStretch(row, 1);

    // currentIndexChanged also fires when code sets the index. The flag keeps such a change from
    // storing the setting and replotting while the page is being filled.
    connect(increment, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!NO_COLOR_CHANGES_allowed)
            guarded([&] { increment_bottomChange(i); });
    });
    // clicked comes from the user only, not from setChecked, so the check boxes need no flag test
    // as the combo boxes do.
    connect(multiline, &QCheckBox::clicked, this, [this](bool on) { guarded([&] { bottom_axis_multilineClick(on); }); });
    connect(angle, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!NO_COLOR_CHANGES_allowed)
            guarded([&] { bottom_axis_label_angleChange(i); });
    });
    connect(format, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!NO_COLOR_CHANGES_allowed)
            guarded([&] { format_comboChange(i); });
    });
    edit->installEventFilter(new viewer::EnterFilter(edit, [this] { guarded([this] { apply_timeaxis_format(); }); }));
    connect(apply, &QPushButton::clicked, this, [this] { guarded([this] { apply_timeaxis_format(); }); });
    connect(automatic, &QCheckBox::clicked, this, [this](bool on) { guarded([&] { bottom_automaticClick(on); }); });
    // A picker changes its value only when the user is done with it (the whole date typed, Enter,
    // leaving it, an arrow step, the calendar).
    for (QDateTimeEdit* e : std::initializer_list<QDateTimeEdit*>{max_date, max_time, min_date, min_time}) {
        // This fires for changes made by show_bottom_range as well; bottom_axis_auto_check tells
        // the two apart inside bottom_pickers_changed.
        connect(e, &QDateTimeEdit::dateTimeChanged, this, [this] { guarded([this] { bottom_pickers_changed(); }); });
        // While a picker held typed text, show_bottom_range passed it over, so it is brought back
        // to the chart's range once editing ends.
        connect(e, &QDateTimeEdit::editingFinished, this, [this] {
            guarded([this] { show_bottom_range(Chart->bottom()->range().lower, Chart->bottom()->range().upper); });
        });
    }
    // The pickers show the time range the chart shows, however it got there.
    connect(Chart->bottom(), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& r) { guarded([&] { show_bottom_range(r.lower, r.upper); }); });
}

// Copies a range into the four pickers without letting them act on the chart. The flag is put back
// to its earlier value, not simply cleared: when bottom_automaticClick has raised it and a range
// change leads here, it has to stay raised until that method is done.
void Tnew_viewer_form::show_bottom_range(double lo, double hi)
{
    const bool was = std::exchange(bottom_axis_auto_check, true);
    // A picker showing what the user types is left alone; it shows the range once it is left.
    // One that merely keeps the focus shows the range, so an arrow on it steps the range shown.
    for (auto [d, t, v] : {std::tuple{"bottom_max_date", "bottom_max_time", hi},
                           std::tuple{"bottom_min_date", "bottom_min_time", lo}}) {
        // Date and time are set one after the other, and between the two calls the pickers hold
        // the new date with the old time. The raised flag stops that mixed moment from being taken
        // as a chosen range.
        if (auto* date = findChild<QDateEdit*>(QLatin1String(d)); !ShowsTypedText(date))
            date->setDate(date_of(v));
        if (auto* time = findChild<QTimeEdit*>(QLatin1String(t)); !ShowsTypedText(time))
            time->setTime(time_of(v));
    }
    bottom_axis_auto_check = was;
}

// Brings the widgets, the ticker and the label rotation in line with the stored members. The
// change handlers are held off meanwhile, so filling the page writes nothing back to the settings
// and causes no replot of its own.
void Tnew_viewer_form::fill_time_axis_page()
{
    NO_COLOR_CHANGES_allowed = true;
    // A stored index outside the list shows entry 0, which agrees with increment_for_index: index
    // 24, one past the last entry, shows "Automatic" and gives a step of 0.
    findChild<QComboBox*>(QStringLiteral("increment_bottom"))->setCurrentIndex(
        f_bottom_increment_index >= 0 && f_bottom_increment_index < viewer::kIncrementCount ? f_bottom_increment_index : 0);
    findChild<QCheckBox*>(QStringLiteral("bottom_axis_multiline"))->setChecked(f_bottom_multiline);
    findChild<QComboBox*>(QStringLiteral("bottom_axis_label_angle"))->setCurrentIndex(
        f_bottom_label_angle >= 0 && f_bottom_label_angle < 3 ? f_bottom_label_angle : 0);
    findChild<QComboBox*>(QStringLiteral("format_combo"))->setCurrentIndex(f_bottom_format_index);
    auto* edit = findChild<QLineEdit*>(QStringLiteral("format_edit"));
    // The edit shows the format the axis uses: the entry's, or the stored own format for entry 0.
    edit->setText(f_bottom_axis_time_format);
    // Only entry 0 takes a format typed by the user; for the other entries the edit just displays
    // the format.
    edit->setEnabled(f_bottom_format_index == 0);
    NO_COLOR_CHANGES_allowed = false;
    Chart->time_ticker().fixed_step = viewer::increment_for_index(f_bottom_increment_index);
    Chart->time_ticker().multiline = f_bottom_multiline;
    const int angle = viewer::label_angle_for_index(f_bottom_label_angle);
    Chart->bottom()->setTickLabelRotation(angle == 90 ? -90 : angle == 270 ? 90 : 0);
    show_bottom_range(Chart->bottom()->range().lower, Chart->bottom()->range().upper);
}

// Applies the new step to the ticker before storing it and redrawing. The step is in days: entry
// 11, "01:00:00", gives kHour, and entry 0 gives 0, the automatic step.
void Tnew_viewer_form::increment_bottomChange(int index)
{
    Chart->time_ticker().fixed_step = viewer::increment_for_index(index);
    f_bottom_increment_index = index;
    TIniHandler::getInstance().bottom_increment(index);
    Chart->replot();
}

void Tnew_viewer_form::bottom_axis_multilineClick(bool on)
{
    f_bottom_multiline = on;
    Chart->time_ticker().multiline = on;
    TIniHandler::getInstance().bottom_multi_line(on);
    Chart->replot();
}

void Tnew_viewer_form::bottom_axis_label_angleChange(int index)
{
    const int angle = viewer::label_angle_for_index(index);
    // The chart turns labels clockwise; 90 degrees reads upwards.
    Chart->bottom()->setTickLabelRotation(angle == 90 ? -90 : angle == 270 ? 90 : 0);
    f_bottom_label_angle = index;
    TIniHandler::getInstance().bottom_lable_angle(index);
    Chart->replot();
}

// Switches between the listed formats and the user's own one. Only the entry number is stored
// here; the own format in the settings is left untouched, so coming back to entry 0 brings it up
// again.
void Tnew_viewer_form::format_comboChange(int index)
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("format_edit"));
    // The checked entry, not the raw index, is used from here on, so the edit, the member and the
    // stored setting agree.
    const int entry = viewer::checked_time_format_index(index);
    edit->setText(viewer::time_format_for_index(entry, TIniHandler::getInstance().bottom_time_format()));
    edit->setEnabled(entry == 0);
    f_bottom_format_index = entry;
    f_bottom_axis_time_format = edit->text();
    Chart->time_ticker().format = f_bottom_axis_time_format;
    TIniHandler::getInstance().bottom_time_format_index(entry);
    Chart->replot();
}

void Tnew_viewer_form::apply_timeaxis_format()
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("format_edit"));
    // An empty edit changes nothing: the axis and the settings keep the format they had.
    if (edit->text().isEmpty())
        return;
    f_bottom_axis_time_format = edit->text();
    f_bottom_format = edit->text();
    Chart->time_ticker().format = f_bottom_axis_time_format;
    TIniHandler::getInstance().bottom_time_format(f_bottom_format);
    Chart->replot();
}

// Runs on a click on the automatic box, in both directions. Rescaling and setting the range both
// emit rangeChanged and so refill the pickers; the flag is raised first so that none of this
// counts as the user picking a range, which would end the automatic axis at once.
void Tnew_viewer_form::bottom_automaticClick(bool on)
{
    bottom_axis_auto_check = true;
    f_axes.set_automatic(viewer::ChartAxis::Bottom, on);
    if (on) {
        auto* increment = findChild<QComboBox*>(QStringLiteral("increment_bottom"));
        NO_COLOR_CHANGES_allowed = true;
        // The index is set silently and the handler called by hand. That way it runs exactly once,
        // even when the list stood at entry 0 already and would send no signal.
        increment->setCurrentIndex(0);
        NO_COLOR_CHANGES_allowed = false;
        increment_bottomChange(0);
        Chart->rescale(false, false, false, true);
    }
    // An empty chart has no time range of its own: one hour around now.
    bool has_data = false;
    for (int i = 0; i < Chart->graphCount(); ++i)
        has_data = has_data || Chart->graph(i)->dataCount() > 0;
    QCPRange r = Chart->bottom()->range();
    if (!has_data && on)
        r = QCPRange(0, 0);
    // A bound of 0 counts as not set. For an empty chart switched to automatic both bounds are 0
    // here, so the axis runs from 1/24 day before now to 1/24 day after it, two hours in all.
    if (r.upper == 0)
        r.upper = Now() + 1.0 / 24;
    if (r.lower == 0)
        r.lower = Now() - 1.0 / 24;
    Chart->bottom()->setRange(r);
    // Kept for both directions of the switch, so the stored bounds match the range the chart has
    // just been given.
    f_axes.ranges.bottom_max = r.upper;
    f_axes.ranges.bottom_min = r.lower;
    show_bottom_range(r.lower, r.upper);
    Chart->replot();
    bottom_axis_auto_check = false;
}

// Reads all four pickers whichever one changed, because a bound needs its date and its time
// together, and fixes the axis to the result.
void Tnew_viewer_form::bottom_pickers_changed()
{
    if (bottom_axis_auto_check)
        return;
    const auto value = [this](const char* d, const char* t) {
        const QDate date = findChild<QDateEdit*>(QLatin1String(d))->date();
        const QTime time = findChild<QTimeEdit*>(QLatin1String(t))->time();
        return ToTDateTime(QDateTime(date, time));
    };
    // Choosing a range ends the automatic time axis.
    const double lo = value("bottom_min_date", "bottom_min_time");
    const double hi = value("bottom_max_date", "bottom_max_time");
    // The setters work on a copy, and fix takes both bounds from it in one call, so f_axes does
    // not hold a new minimum beside an old maximum in between.
    viewer::AxisRanges r = f_axes.ranges;
    viewer::set_bottom_min(r, lo);
    viewer::set_bottom_max(r, hi);
    f_axes.fix(viewer::ChartAxis::Bottom, r.bottom_min, r.bottom_max);
    apply_axis_state();
}
