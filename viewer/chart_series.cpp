/*
 * Turns the selected recordings into a ChartModel that can be drawn without further conversion.
 * Builder::run fills one shared model and takes one of two paths. For readings, a first pass over
 * a recording creates a series per selected channel, paint then fills in the converted points, and
 * the right-hand axes are laid out after the last recording. For water levels, a recording gives a
 * single series on the left axis. A series takes its stored look if one is found, otherwise its
 * quantity's colour. The value conversions used for the points are also offered as free functions.
 */
#include "chart_series.h"

#include "graf_settings.h"

#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/recording_kind.h"
#include "data/wl_calculation.h"

#include <cmath>
#include <limits>

namespace viewer {

namespace {

// Bounds the channel numbers everywhere here: the size of kGroups and of_channel and the limit
// tested before a channel is used as an index or bit position.
constexpr int kChannels = 15;

// Chooses the colour of a series and which extra axes appear. Bare channels get a legend entry and
// no points.
enum class Group { Pressure, Temperature, Rain, Conductivity, Bare };

// The channel number is the index into kGroups, so the order of the rows matters. The pointer
// counts only when no stored look applies.
struct GroupRow {
    Group group;
    AxisId axis;
    int pointer;
};

// Channel -> its group, axis and default pointer.
constexpr std::array<GroupRow, kChannels> kGroups{{
    {Group::Pressure, AxisId::Left, psCircle},          // 0
    {Group::Pressure, AxisId::Left, psCircle},          // 1
    {Group::Pressure, AxisId::Left, psCircle},          // 2
    {Group::Temperature, AxisId::Right, psTriangle},    // 3
    {Group::Temperature, AxisId::Right, psTriangle},    // 4
    {Group::Temperature, AxisId::Right, psTriangle},    // 5
    {Group::Rain, AxisId::Custom0, psDownTriangle},     // 6
    {Group::Bare, AxisId::None, psCircle},              // 7
    {Group::Pressure, AxisId::Left, psCircle},          // 8
    {Group::Pressure, AxisId::Left, psCircle},          // 9
    {Group::Conductivity, AxisId::Custom1, psCircle},   // 10
    {Group::Conductivity, AxisId::Custom1, psCircle},   // 11
    {Group::Bare, AxisId::None, psCircle},              // 12
    {Group::Bare, AxisId::None, psCircle},              // 13
    {Group::Bare, AxisId::None, psCircle},              // 14
}};

constexpr double kKelvinOffset = 273.15;

enum class TempUnit { Celsius, Kelvin, Fahrenheit };

// The match is exact, so a name other than "K" or "°F" leaves temperatures in °C instead of
// failing.
TempUnit temp_unit(const QString& unit)
{
    if (unit == QStringLiteral("K"))
        return TempUnit::Kelvin;
    if (unit == QStringLiteral("°F"))
        return TempUnit::Fahrenheit;
    return TempUnit::Celsius;
}

// 20 °C gives 293.15 K or 68 °F.
double to_temp_unit(TempUnit unit, double v)
{
    switch (unit) {
    case TempUnit::Kelvin:
        return v + kKelvinOffset;
    case TempUnit::Fahrenheit:
        return v * 9.0 / 5.0 + 32.0;
    case TempUnit::Celsius:
        break;
    }
    return v;
}

// The display value of a reading for one recording and unit choice; the unit
// names and the recording's factors are looked at once, not at every reading.
class ViewerValues {
public:
    // The pressure factor depends on the recording's density, so an instance belongs to one
    // recording and must not be reused for another.
    ViewerValues(const T_Device_Info& d, const ViewerUnits& u)
        : m_press(pressure_factor(d, u)),
          // The cup volume (user value 11) counts to two decimals.
          m_cup(std::round(double(d.UserValArr[11]) * 100.0) / 100.0), m_length(u.length_factor),
          m_cond(u.cond_factor), m_temp(temp_unit(u.temp_name)), m_levels(recording_kind(d) == T_Recording_Kind::Levels)
    {
    }

    // NaN means "nothing to show", for a reading that is not finite as well as for a channel
    // without a quantity; callers test the result with isfinite before drawing it.
    double operator()(int ch, double v) const
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(v))
            return nan;
        switch (ch) {
        case 0:
        case 1:
        case 2:
            // A file of levels holds metres in its pressure channels.
            return v * (m_levels ? m_length : m_press);
        case 8:
        case 9:
            // Channels 8 and 9 stay pressures even when the recording holds levels.
            return v * m_press;
        case 3:
        case 4:
        case 5:
            return to_temp_unit(m_temp, v);
        case 6:
            // Counts times cup volume are millimetres; dividing by 1000 gives the metres that
            // m_length expects. 10 counts with a cup of 0.2 make 0.002 m, or 0.2 with a length
            // factor of 100.
            return v * m_cup / 1000.0 * m_length;
        case 10:
        case 11:
            return v * m_cond;
        default:
            return nan;
        }
    }

private:
    double m_press, m_cup, m_length, m_cond;
    TempUnit m_temp;
    bool m_levels;
};

bool channel_selected(const T_MesuredData& r, int ch)
{
    // The range test has to come first: it keeps the shift valid, and callers rely on it before
    // they index arrays by channel. Channel 3 tests the bit with value 8.
    return ch >= 0 && ch < kChannels && (r.viewer_options.selected_channels & (1u << ch));
}

QString tr(const ChartInputs& in, const char* key, const char* def)
{
    // Without a translate function the default text is shown.
    return in.translate ? in.translate(QLatin1String(key), QLatin1String(def)) : QLatin1String(def);
}

QString short_name(const ChartInputs& in, int ch)
{
    return in.short_name ? in.short_name(ch) : QStringLiteral("CH%1").arg(ch);
}

// The stored look applies to the whole line; greyed when another recording is highlighted.
bool apply_stored_look(const ChartInputs& in, ChartSeries& s, bool own)
{
    // False leaves the look untouched, and the caller then applies the group look.
    if (!in.individual_colors || !in.looks)
        return false;
    // The key is read out of the title, so the title must be set before this is called.
    const T_SN_CH key = T_graf_setting_manager::get_sn_and_ch_from_title(s.title);
    const T_graf_setting* g = in.looks->get_setting_by_sn_and_channel(key.SN, key.CH);
    if (!g)
        return false;
    SeriesLook& l = s.look;
    // When another recording is highlighted only the colours change; width, pattern, marker shape
    // and size remain as stored.
    l.color = own ? g->_line_color : kSilver;
    l.line_width = g->_line_width;
    l.pointer_visible = g->_visible;
    l.pointer_size = g->_size;
    // Stored ordinals may lie outside the known styles; they become a solid line and a rectangle
    // here.
    l.line_style = checked_line_style(g->_line_type);
    l.pointer_style = checked_pointer_style(g->_symbol_type);
    l.pointer_brush = own ? g->_back_ground : kGrey;
    l.pointer_pen = own ? g->_fore_ground : kGrey;
    l.pointer_pen_visible = true;
    return true;
}

void apply_group_look(ChartSeries& s, const QColor& group_color, int pointer, bool own)
{
    // Line width and line style are not set, so the SeriesLook defaults hold: width 1, solid.
    SeriesLook& l = s.look;
    l.pointer_size = 1;
    l.pointer_visible = true;
    l.pointer_style = pointer;
    l.color = own ? group_color : kGrey;
    l.pointer_brush = l.color;
    l.pointer_pen = l.color;
    l.pointer_pen_visible = true;
}

// Builds one model and is then spent, because run moves the model out. It keeps a reference to the
// inputs, which must outlive it.
class Builder {
public:
    explicit Builder(const ChartInputs& in) : in(in) {}

    ChartModel run()
    {
        // Axes are visible by default, so both extra axes are hidden first. Rain shows custom0 in
        // normal_series, conductivity shows custom1 in adapt_chart_to_channel_selection.
        m.custom0.visible = false;
        m.custom1.visible = false;
        m.right.label_size = m.custom1.label_size = 75;
        m.left.title = in.wl_mode ? in.units.length_name : in.units.press_name;
        m.right.title = in.units.temp_name;
        m.custom1.title = in.units.cond_name;
        m.bottom_title = tr(in, "time_axis_standard", "time");
        if (in.wl_mode)
            water_levels();
        else
            readings();
        // A member is not moved implicitly on return; without std::move every point would be
        // copied.
        return std::move(m);
    }

private:
    // True when the recording keeps its own colours: either nothing is highlighted (-1) or this
    // one is.
    bool own(int i) const { return in.highlight == -1 || in.highlight == i; }

    QColor group_color(Group g) const
    {
        switch (g) {
        case Group::Pressure:
            return in.p_color;
        case Group::Temperature:
        case Group::Rain:
            return in.t_color;
        case Group::Conductivity:
            return in.c_color;
        case Group::Bare:
            break;
        }
        return {};
    }

    // Runs for each selected recording, so the titles of the last one in the list remain. Both
    // branches set the same fields, so that nothing is left over from a recording of the other
    // kind. The final axis layout may still change the visibility of the right axis.
    void set_gsm(bool gsm)
    {
        m.gsm_data = gsm;
        if (gsm) {
            m.left.title = tr(in, "axis without unit", "axis without unit");
            m.bottom_title = tr(in, "time_axis_gsm", "TALV2 timestamps = UTC");
            m.right.title.clear();
            m.right.visible = false;
        } else {
            m.left.title = in.wl_mode ? in.units.length_name : in.units.press_name;
            m.right.visible = true;
            m.right.title = in.units.temp_name;
            m.bottom_title = tr(in, "time_axis_standard", "time");
        }
    }

    // Returns a position and not a reference, because a later push_back can move the series in
    // memory. Positions stay valid since series are only appended.
    std::size_t add_series(ChartSeries s)
    {
        m.series.push_back(std::move(s));
        return m.series.size() - 1;
    }

    // Needs in.list to be set. Recordings that are not selected are skipped but still count in the
    // index i, which therefore matches the highlight and the series' tag.
    void readings()
    {
        const T_Mesured_Data_List& list = *in.list;
        for (int i = 0; i < list.count(); ++i) {
            const T_MesuredData& r = *list.at(i);
            if (!r.selected)
                continue;
            const bool gsm = r.device_info.GSMTyp != -1;
            set_gsm(gsm);
            if (gsm)
                m.bottom_end = 100;
            // Series of this recording by channel; created on a channel's first reading.
            std::array<int, kChannels> of_channel;
            // -1 means no series yet; other values are positions in m.series.
            of_channel.fill(-1);
            const T_TimeList& marks = r.time_list();
            for (int k = 0; k < marks.count(); ++k)
                for (const T_Measurement& v : marks.at(k).ch_list()) {
                    const int ch = v.channel_number;
                    // Series are created in the order in which their channels first appear in the
                    // data. A selected channel without any measurement gets no series, while one
                    // with nothing but missing readings still gets a legend entry.
                    if (!channel_selected(r, ch) || of_channel[std::size_t(ch)] >= 0)
                        continue;
                    of_channel[std::size_t(ch)] = int(gsm ? gsm_series(r, i, ch) : normal_series(r, i, ch));
                }
            paint(r, i, gsm, of_channel);
        }
        // Must follow the loop: the temperature and conductivity flags are collected over all
        // selected recordings.
        adapt_chart_to_channel_selection();
    }

    // TALV2 channels all share the left axis and take their colour from gsm_colors. Stored looks
    // are not consulted, and passing true for own keeps them from being greyed by a highlight.
    std::size_t gsm_series(const T_MesuredData& r, int i, int ch)
    {
        ChartSeries s;
        s.name = series_name(false, i, r.record_number, ch);
        s.title = series_title(short_name(in, ch), r.record_number);
        s.tag = i;
        s.channel = ch;
        s.axis = AxisId::Left;
        apply_group_look(s, in.gsm_colors[std::size_t(ch)], psCircle, true);
        s.point_color = s.look.color;
        return add_series(std::move(s));
    }

    std::size_t normal_series(const T_MesuredData& r, int i, int ch)
    {
        const GroupRow& row = kGroups[std::size_t(ch)];
        ChartSeries s;
        s.name = series_name(false, i, r.record_number, ch);
        s.title = series_title(short_name(in, ch), r.record_number);
        s.tag = i;
        s.channel = ch;
        s.axis = row.axis;
        // Leaves before any look is applied; with axis None, paint adds no points either.
        if (row.group == Group::Bare)
            return add_series(std::move(s));
        if (row.group == Group::Pressure || row.group == Group::Temperature)
            m.bottom_end = 100;
        if (row.group == Group::Rain) {
            m.bottom_end = 80;
            m.custom0.visible = true;
            m.custom0.position = 110;
            m.custom0.title = (in.long_name ? in.long_name(ch) : QString()) + QStringLiteral("   ")
                              + in.units.length_name;
        }
        // The stored look wins over the group look. The title it is looked up by was set above.
        if (!apply_stored_look(in, s, own(i)))
            apply_group_look(s, group_color(row.group), row.pointer, own(i));
        // Has to follow the choice of look, so that the rain axis has the same colour as its line,
        // greyed or not.
        if (row.group == Group::Rain)
            m.custom0.line_color = s.look.color;
        if (row.group == Group::Temperature)
            m.temperature_present = true;
        if (row.group == Group::Conductivity)
            m.conductivity_present = true;
        // With a stored look, a recording that is not highlighted has a silver line but grey
        // points.
        s.point_color = own(i) ? s.look.color : kGrey;
        return add_series(std::move(s));
    }

    // The second pass over a recording. No series is added here, so the references into m.series
    // stay valid.
    void paint(const T_MesuredData& r, int i, bool gsm, const std::array<int, kChannels>& of_channel)
    {
        const T_TimeList& marks = r.time_list();
        for (int idx : of_channel)
            if (idx >= 0) {
                m.series[std::size_t(idx)].x.reserve(std::size_t(marks.count()));
                m.series[std::size_t(idx)].y.reserve(std::size_t(marks.count()));
            }
        const ViewerValues value(r.device_info, in.units);
        for (int k = 0; k < marks.count(); ++k) {
            const T_TimeMark& mark = marks.at(k);
            for (const T_Measurement& v : mark.ch_list()) {
                const int ch = v.channel_number;
                // Selection need not be tested again: channels that are not selected never got a
                // series in the first pass.
                if (ch < 0 || ch >= kChannels || of_channel[std::size_t(ch)] < 0)
                    continue;
                ChartSeries& s = m.series[std::size_t(of_channel[std::size_t(ch)])];
                if (s.axis == AxisId::None)
                    continue;
                // A missing reading (-9999) is no point: drawn, it would scale its axis down to -9999.
                if (!has_value(v.meas_value))
                    continue;
                // TALV2 values are drawn as measured, without a unit conversion, to suit the axis
                // titled as having no unit.
                const double y = gsm ? v.meas_value : value(ch, v.meas_value);
                if (!std::isfinite(y))
                    continue;
                s.x.push_back(mark.time());
                s.y.push_back(y);
            }
        }
    }

    void adapt_chart_to_channel_selection()
    {
        const bool T = m.temperature_present, C = m.conductivity_present;
        // With both quantities the right-hand side is split by height: temperature takes 0 to 45
        // percent, conductivity 55 to 100, with a gap of 10 between them. One quantity alone gets
        // the full height. With neither, the right axis stays as set_gsm left it.
        if (T && C) {
            m.right.visible = m.right.title_visible = m.right.labels = true;
            m.right.start = 0, m.right.end = 45;
            m.custom1.visible = true;
            m.custom1.start = 55, m.custom1.end = 100, m.custom1.position = 0;
        } else if (T) {
            m.right.visible = m.right.title_visible = m.right.labels = true;
            m.right.start = 0, m.right.end = 100;
            m.custom1.visible = false;
            m.custom1.position = 0;
        } else if (C) {
            m.right.visible = m.right.title_visible = false;
            m.right.labels = true;
            m.custom1.visible = m.custom1.labels = true;
            m.custom1.start = 0, m.custom1.end = 100, m.custom1.position = 10;
        }
        m.right.label_size = m.custom1.label_size = 75;
    }

    // Does not call set_gsm, so gsm_data stays unset in this mode. Recordings without calculated
    // levels are skipped.
    void water_levels()
    {
        // Levels go on the left axis alone: no temperature or conductivity axis stands empty beside them.
        m.right.visible = m.right.title_visible = m.right.labels = false;
        // The position in the table is the recording's user_conversion_index, so the order must
        // not change.
        static const std::array<std::pair<const char*, const char*>, 4> kConversions{{
            {"conv1", "Height of water (E)"},
            {"conv2", "Depth to water (F)"},
            {"conv3", "Height of water above Sea Level (G)"},
            {"conv4", "Overstort Calculation"},
        }};
        const T_Mesured_Data_List& list = *in.list;
        for (int i = 0; i < list.count(); ++i) {
            const T_MesuredData& r = *list.at(i);
            if (!r.selected || r.WL_time_list().empty())
                continue;
            const T_Device_Info& d = r.device_info;
            const int conv = d.user_conversion_index;
            ChartSeries s;
            s.name = series_name(true, i, r.record_number, 0);
            // An index outside 0 to 3 leaves the title empty instead of reading past the table.
            if (conv >= 0 && conv < int(kConversions.size()))
                s.title = QStringLiteral("WL ") + r.record_number + QLatin1Char(' ')
                          + tr(in, kConversions[std::size_t(conv)].first, kConversions[std::size_t(conv)].second);
            s.tag = i;
            s.channel = 0;
            s.axis = AxisId::Left;
            s.color_each_point = conv == 3;
            m.bottom_end = 100;
            if (!apply_stored_look(in, s, own(i)))
                apply_group_look(s, in.p_color, psCircle, own(i));
            // The marker outline follows the line colour, even where a stored look brought its
            // own.
            s.look.pointer_pen = s.look.color;
            s.point_color = own(i) ? in.p_color : kGrey;
            double t2 = 0, t3 = 0;
            if (s.color_each_point) {
                const double dens = effective_density(d, in.units);
                // Both thresholds go through conversion 3 with the recording's own lengths and
                // density, which makes them comparable with the levels.
                t2 = calc_WL_value(3, in.units.gravity, d.user_length_A, d.user_length_B, dens, 0, d.RecVal2);
                t3 = calc_WL_value(3, in.units.gravity, d.user_length_A, d.user_length_B, dens, 0,
                                   d.user_calc_value);
            }
            const T_TimeList& marks = r.WL_time_list();
            for (int k = 0; k < marks.count(); ++k) {
                // A time mark without a channel 0 value gives a null pointer and is skipped like a
                // missing reading.
                const T_Measurement* w = marks.at(k).get_value_by_ch(0);
                if (!w || !has_value(w->meas_value))
                    continue;
                s.x.push_back(marks.at(k).time());
                s.y.push_back(viewer_level(w->meas_value, in.units));
                // Compares the level before the length unit is applied, so a change of that unit
                // does not alter the colours. With t2 = 1 and t3 = 2, a level of 0.5 is red, 1 is
                // green and 2 is blue. One colour is added per point, in step with x and y.
                if (s.color_each_point)
                    s.point_colors.push_back(w->meas_value < t2   ? kOverflowLow
                                             : w->meas_value < t3 ? kOverflowMid
                                                                  : kOverflowHigh);
            }
            add_series(std::move(s));
        }
    }

    const ChartInputs& in;
    ChartModel m;
};

// The power of ten of a number, cut towards zero: 1500 gives 3, 45 gives 1, 0.05 gives -1. Zero is
// handled apart because its logarithm is infinite and cannot be turned into an int.
int digits(double x)
{
    return x == 0 ? 0 : int(std::trunc(std::log10(std::fabs(x))));
}

} // namespace

int checked_pointer_style(int ordinal, int def)
{
    return ordinal >= 0 && ordinal < kPointerStyleCount ? ordinal : def;
}

int checked_line_style(int ordinal, int def)
{
    return ordinal >= 0 && ordinal < kLineStyleCount ? ordinal : def;
}

// A snapshot: units changed afterwards show up only after another call.
ViewerUnits ViewerUnits::current()
{
    T_PHYSICAL_UNITS& pu = T_PHYSICAL_UNITS::getInstance();
    TIniHandler& ini = TIniHandler::getInstance();
    ViewerUnits u;
    u.press_name = pu._viewer_selected_press_Unit()._namen();
    u.press_factor = pu._viewer_selected_press_Unit()._factor();
    u.length_name = pu._viewer_selected_length_Unit()._namen();
    u.length_factor = pu._viewer_selected_length_Unit()._factor();
    u.temp_name = pu._viewer_selected_temp_unit()._namen();
    u.cond_name = pu._viewer_selected_conductivity_Unit()._namen();
    u.cond_factor = pu._viewer_selected_conductivity_Unit()._factor();
    u.press_decimals = pu._viewer_selected_press_Unit()._decimal();
    u.length_decimals = pu._viewer_selected_length_Unit()._decimal();
    u.temp_decimals = pu._viewer_selected_temp_unit()._decimal();
    u.cond_decimals = pu._viewer_selected_conductivity_Unit()._decimal();
    u.gravity = ini.G();
    u.configured_density = ini.density();
    return u;
}

double effective_density(const T_Device_Info& d, const ViewerUnits& u)
{
    return recording_density(d, u.configured_density);
}

double pressure_factor(const T_Device_Info& d, const ViewerUnits& u)
{
    return pressure_unit_factor(u.press_name, u.press_factor, effective_density(d, u), u.gravity);
}

// Works out the factors anew on every call; a loop over many readings is cheaper with one
// ViewerValues, as in paint.
double viewer_value(int ch, double v, const T_Device_Info& d, const ViewerUnits& u)
{
    return ViewerValues(d, u)(ch, v);
}

double celsius_to_unit(const QString& unit, double v)
{
    return to_temp_unit(temp_unit(unit), v);
}

// The inverse of celsius_to_unit: 68 °F and 293.15 K both give 20. Unknown names are treated as °C
// in both directions.
double celsius_from_unit(const QString& unit, double v)
{
    switch (temp_unit(unit)) {
    case TempUnit::Kelvin:
        return v - kKelvinOffset;
    case TempUnit::Fahrenheit:
        return (v - 32.0) * 5.0 / 9.0;
    case TempUnit::Celsius:
        break;
    }
    return v;
}

double viewer_level(double metres, const ViewerUnits& u)
{
    return metres * u.length_factor;
}

// Returns null when no series has the name. The pointer refers into the series vector and is
// invalid once that vector is changed or destroyed.
const ChartSeries* ChartModel::find(const QString& name) const
{
    for (const ChartSeries& s : series)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Names longer than 8 characters are not cut. Stored looks are found through this text, so its
// format must keep matching what get_sn_and_ch_from_title reads.
QString series_title(const QString& short_name, const QString& record_number)
{
    return short_name.leftJustified(8, QLatin1Char(' ')) + QStringLiteral(" - ") + record_number;
}

// The list index keeps names distinct when a record number occurs twice. Channel 3 of record 1234
// at index 2 is "S_2_1234_3".
QString series_name(bool water_level, int index, const QString& record_number, int ch)
{
    return (water_level ? QStringLiteral("WL_") : QStringLiteral("S_")) + QString::number(index) + QLatin1Char('_')
           + record_number + QLatin1Char('_') + QString::number(ch);
}

ChartModel build_chart(const ChartInputs& in)
{
    return Builder(in).run();
}

int determine_label_length(double right_min, double right_max, int R, double r2_min, double r2_max, int S)
{
    // The end of the range with the larger magnitude decides, so -1500 to 200 counts as 1500.
    const int D = digits(std::fabs(right_max) > std::fabs(right_min) ? right_max : right_min);
    const int E = digits(std::fabs(r2_max) > std::fabs(r2_min) ? r2_max : r2_min);
    // The wider of the two axes sets the width, at 8 per character. 1500 with 3 decimals gives 8 *
    // (3 + 3 + 2) = 64, matching the eight characters of "1500.000". Results below 60 are raised
    // to 60.
    const int width = E + S < D + R ? 8 * (D + R + 2) : 8 * (E + S + 2);
    return std::max(width, 60);
}

} // namespace viewer
