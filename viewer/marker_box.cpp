/*
 * Keeps two measuring markers on a chart and the texts for their times, values and differences.
 * place() takes a click: the first sets marker 1, a later one goes to the nearer marker and counts
 * only on the channel the other marker holds. reexpress() turns the kept values into newly chosen
 * units, with f_Unit telling which unit they were in. Both copy their texts into the markers and
 * the difference captions, where captions() collects them. reset() makes the next click a first
 * one again.
 */
#include "marker_box.h"

#include "chart_series.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"
#include "core/physical_units.h"
#include "data/channel_names.h"

#include <cmath>

// The channel name is the text before the first blank; a title without a blank is looked up as an
// empty name.
int channel_of_title(const QString& title)
{
    const int blank = title.indexOf(QLatin1Char(' '));
    const QString name = blank < 0 ? QString() : title.left(blank);
    return T_Channel_names::getInstance().get_chindex_by_name(name);
}

namespace {

const QString kNoText = QStringLiteral("------");

QString fixed(double v, int decimals)
{
    return FloatToStrFixed(v, 8, decimals);
}

QString with_unit(double v, const T_UNIT& u)
{
    return fixed(v, u._decimal()) + QLatin1Char(' ') + u._namen();
}

std::unique_ptr<T_Marker_Box>& the_box()
{
    static std::unique_ptr<T_Marker_Box> box;
    return box;
}

} // namespace

// ---------------------------------------------------------------- T_Marker

T_Marker::T_Marker() : A_Channel_names(&T_Channel_names::getInstance())
{
    init();
}

// f_first stays true until the marker is placed, and channel -1 means that it has no series yet.
void T_Marker::init()
{
    f_x = f_y = f_xold = f_yold = 0;
    f_t24 = f_value = 0;
    f_series_name.clear();
    f_series_title.clear();
    f_channel = -1;
    f_first = true;
    f_axis.clear();
    f_time_caption.clear();
    f_value_caption.clear();
}

// Sets title and channel together, so is_identical_channel() can compare with the stored index.
void T_Marker::_series_title(const QString& v)
{
    f_series_title = v;
    f_channel = channel_of_title(v);
}

bool T_Marker::is_identical_channel(const QString& series_title) const
{
    return channel_of_title(series_title) == f_channel;
}

// ---------------------------------------------------------------- units

T_Marker_Units T_Marker_Units::current(bool wl_mode)
{
    T_PHYSICAL_UNITS& p = T_PHYSICAL_UNITS::getInstance();
    T_Marker_Units u;
    u.press = p._viewer_selected_press_Unit();
    u.length = p._viewer_selected_length_Unit();
    u.temp = p._viewer_selected_temp_unit();
    u.cond = p._viewer_selected_conductivity_Unit();
    u.wl_mode = wl_mode;
    return u;
}

// ---------------------------------------------------------------- T_Marker_Box

T_Marker_Box& T_Marker_Box::get_Instance()
{
    auto& box = the_box();
    if (!box)
        box = std::make_unique<T_Marker_Box>();
    return *box;
}

void T_Marker_Box::reset_instance()
{
    the_box().reset();
}

T_Marker_Box::T_Marker_Box()
    : f_Marker1(std::make_unique<T_Marker>()), f_Marker2(std::make_unique<T_Marker>()),
      f_Unit(std::make_unique<T_UNIT>(QString(), 1.0, 1))
{
    init_delta_caption();
    reset();
}

T_Marker_Box::~T_Marker_Box() = default;

// Copies the unit, so a caller may pass the address of a local. Null gives a nameless unit with
// factor 1, which leaves a value unchanged when reexpress() divides by it.
void T_Marker_Box::_Unit(const T_UNIT* unit)
{
    *f_Unit = unit ? *unit : T_UNIT(QString(), 1.0, 1);
}

void T_Marker_Box::init_delta_caption()
{
    f_deltatime_caption.clear();
    f_deltavalue_caption.clear();
}

double T_Marker_Box::get_distance(double x_mouse, double y_mouse, const QPointF& marker)
{
    return std::hypot(x_mouse - marker.x(), y_mouse - marker.y());
}

double T_Marker_Box::get_distance(int x_mouse, int y_mouse, const T_Marker& marker) const
{
    return get_distance(x_mouse, y_mouse, QPointF(marker._x(), marker._y()));
}

void T_Marker_Box::reset()
{
    f_first_click = true;
    f_Marker1->init();
    f_Marker2->init();
    _Unit(nullptr);
    init_delta_caption();
    f_labels = {kNoText, kNoText, kNoText, kNoText, kNoText, kNoText};
}

// Channels 0 to 2 are lengths or pressures depending on wl_mode. A channel not listed, such as 7,
// has no unit, and its value label is then left as it was.
std::optional<T_UNIT> T_Marker_Box::unit_for(int ch, const T_Marker_Units& u)
{
    switch (ch) {
    case 0:
    case 1:
    case 2:
        return u.wl_mode ? u.length : u.press;
    case 3:
    case 4:
    case 5:
        return u.temp;
    case 6:
        return u.length;
    case 8:
    case 9:
        return u.press;
    case 10:
    case 11:
        return u.cond;
    default:
        return std::nullopt;
    }
}

std::optional<QString> T_Marker_Box::value_text(int ch, double v, const T_Marker_Units& u)
{
    // The rain counter is a volume without a unit of its own.
    if (ch == 6)
        return fixed(v, 3);
    if (const auto unit = unit_for(ch, u))
        return with_unit(v, *unit);
    return std::nullopt;
}

// The sign is dropped, so the order of the times does not matter. 1.26 days are 108864 s: 1 day
// and 22464 s, which give 22464 / 3600 = 6 h, 22464 / 60 % 60 = 14 min and 24 s. marker1_moved
// only picks the layout, colons or letters.
QString T_Marker_Box::delta_time_text(double t1, double t2, bool marker1_moved)
{
    // Whole seconds, so a difference of 1.5 days never shows 11:59:59.
    const long long total = std::llround(std::fabs(t1 - t2) * 86400.0);
    const long long days = total / 86400;
    const int rest = int(total % 86400);
    const int hh = rest / 3600, mm = rest / 60 % 60, ss = rest % 60;
    if (marker1_moved)
        return QString::number(days) + QStringLiteral(" d ") + my_Tools::two_digits(hh) + QLatin1Char(':') + my_Tools::two_digits(mm) +
               QLatin1Char(':') + my_Tools::two_digits(ss);
    return QString::number(days) + QStringLiteral("d ") + my_Tools::two_digits(hh) + QStringLiteral("h ") + my_Tools::two_digits(mm) +
           QStringLiteral("m ") + my_Tools::two_digits(ss) + QLatin1Char('s');
}

namespace {

// A marker's unit follows its series, not the mode shown: levels are lengths,
// readings keep their quantity's unit.
T_Marker_Units units_of_series(T_Marker_Units u, const QString& series_name)
{
    u.wl_mode = series_name.startsWith(QLatin1String("WL_"));
    return u;
}

} // namespace

// Tells which marker was set, or Nothing if markers and labels stay as they were. pixel_of may be
// empty or find no place for a marker.
T_Marker_Box::Placed T_Marker_Box::place(const T_Marker_Click& c, const QString& time_format,
                                         const T_Marker_Units& shown_units,
                                         const std::function<std::optional<QPointF>(const T_Marker&)>& pixel_of)
{
    const T_Marker_Units units = units_of_series(shown_units, c.series_name);
    T_Marker& m1 = *f_Marker1;
    T_Marker& m2 = *f_Marker2;
    // Leaves _first, _xold and _yold to the caller.
    const auto take_point = [&](T_Marker& m) {
        m._x(c.x), m._y(c.y);
        m._t(c.t);
        m._value(c.value);
        m._series_title(c.series_title);
        m._series_name(c.series_name);
        m._axis(c.left_axis ? QStringLiteral("left") : QStringLiteral("right"));
    };
    if (f_first_click) {
        take_point(m1);
        m1._xold(c.x), m1._yold(c.y);
        m2._x(c.x + 1), m2._y(c.y + 1);
        m1._first(false);
        f_first_click = false;
        f_labels.time1 = FormatDateTime(time_format, c.t);
        if (const auto text = value_text(m1._channel(), c.value, units))
            f_labels.value1 = *text;
        const auto unit = unit_for(m1._channel(), units);
        // reexpress() later divides by this unit's factor, so it has to be the unit of the value
        // just taken.
        if (unit)
            _Unit(&*unit);
        m1._time_caption(f_labels.time1);
        m1._value_caption(f_labels.value1);
        return Placed::Marker1;
    }

    // Prefers the marker's present pixel, which a zoom or pan shifts, over the one where it was
    // clicked.
    const auto position = [&](const T_Marker& m) {
        if (pixel_of)
            if (const auto p = pixel_of(m))
                return *p;
        return QPointF(m._x(), m._y());
    };
    const QPointF p1 = position(m1);
    // An unplaced marker 2 waits just beside marker 1.
    const QPointF p2 = m2._first() ? p1 + QPointF(1, 1) : position(m2);
    const double d1 = get_distance(c.x, c.y, p1);
    const double d2 = get_distance(c.x, c.y, p2);
    // On a tie marker 1 is chosen. With marker 1 at (100, 100) and marker 2 unplaced at (101,
    // 101), a click at (120, 110) is 22.4 from the first and 21.0 from the second, so marker 2 is
    // chosen; a click at (80, 90) chooses marker 1.
    const bool first_moves = d2 >= d1;
    T_Marker& m = first_moves ? m1 : m2;
    T_Marker& other = first_moves ? m2 : m1;
    // A difference needs two values of one channel, so a click on another channel is dropped.
    if (!other.is_identical_channel(c.series_title))
        return Placed::Nothing;
    // Where M was clicked the click changes nothing while that spot still shows M's reading:
    // after a zoom or a pan another reading lies there, and the click marks it.
    if (c.x == m._xold() && c.y == m._yold() && c.series_name == m._series_name() && c.t == m._t())
        return Placed::Nothing;
    take_point(m);
    m._first(false);
    m._xold(c.x), m._yold(c.y);
    QString& time_label = first_moves ? f_labels.time1 : f_labels.time2;
    QString& value_label = first_moves ? f_labels.value1 : f_labels.value2;
    time_label = FormatDateTime(time_format, c.t);
    // Differences are written only once both markers are placed; until then their labels keep the
    // dashes.
    if (!other._first())
        f_labels.diff_time = delta_time_text(m1._t(), m2._t(), first_moves);
    if (const auto text = value_text(m._channel(), m._value(), units))
        value_label = *text;
    if (!other._first())
        if (const auto text = value_text(m._channel(), std::fabs(m1._value() - m2._value()), units))
            f_labels.diff_value = *text;
    m._time_caption(time_label);
    m._value_caption(value_label);
    f_deltatime_caption = f_labels.diff_time;
    f_deltavalue_caption = f_labels.diff_value;
    return first_moves ? Placed::Marker1 : Placed::Marker2;
}

void T_Marker_Box::reexpress(const T_Marker_Units& shown_units,
                             const std::function<std::optional<double>(const T_Marker&)>& value_of)
{
    T_Marker& m1 = *f_Marker1;
    T_Marker& m2 = *f_Marker2;
    const T_Marker_Units units = units_of_series(shown_units, m1._first() ? m2._series_name() : m1._series_name());
    // Copied because _Unit() replaces f_Unit below, while both markers are converted from the old
    // unit.
    const T_UNIT old = *f_Unit;
    if (!m1._first()) {
        const int ch = m1._channel();
        std::optional<T_UNIT> target;
        bool temperature = false;
        if (((ch >= 0 && ch <= 2) && !units.wl_mode) || ch == 8 || ch == 9)
            target = units.press;
        else if ((ch >= 0 && ch <= 2) || ch == 6)
            target = units.length;
        else if (ch >= 3 && ch <= 5)
            target = units.temp, temperature = true;
        else if (ch == 10 || ch == 11)
            target = units.cond;
        if (target) {
            // A number from value_of is used as it is, so it must already be in the target unit.
            // Otherwise the kept value is scaled: 2.0 with old factor 1 and target factor 100
            // becomes 200. Temperatures go through Celsius, since their scales can differ by an
            // offset, which a factor cannot express.
            const auto convert = [&](const T_Marker& m) {
                if (value_of)
                    if (const auto drawn = value_of(m))
                        return *drawn;
                const double v = m._value();
                if (temperature)
                    return viewer::celsius_to_unit(target->_namen(), viewer::celsius_from_unit(old._namen(), v));
                // A box without a unit yet has factor 1; a zero factor would lose the value.
                return old._factor() != 0 ? v / old._factor() * target->_factor() : v;
            };
            m1._value(convert(m1));
            if (!m2._first())
                m2._value(convert(m2));
            f_labels.value1 = with_unit(m1._value(), *target);
            if (!m2._first())
                f_labels.diff_value = with_unit(std::fabs(m1._value() - m2._value()), *target);
            _Unit(&*target);
        }
    }
    // Comes after marker 1's part, which has already converted marker 2's value where a target
    // unit was found.
    if (!m2._first()) {
        if (const auto text = value_text(m2._channel(), m2._value(), units))
            f_labels.value2 = *text;
        if (!m1._first())
            if (const auto text = value_text(m2._channel(), std::fabs(m1._value() - m2._value()), units))
                f_labels.diff_value = *text;
    }
    // captions() reads these copies, not f_labels, so they have to follow each change. The times
    // do not depend on units and stay.
    m1._value_caption(f_labels.value1);
    m2._value_caption(f_labels.value2);
    f_deltavalue_caption = f_labels.diff_value;
}

T_Marker_Captions T_Marker_Box::captions() const
{
    // Filled by position: the value difference comes before the time difference.
    return {f_Marker1->_time_caption(), f_Marker1->_value_caption(), f_Marker2->_time_caption(),
            f_Marker2->_value_caption(), f_deltavalue_caption, f_deltatime_caption};
}
