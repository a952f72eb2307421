/*
 * Writes the text report on a recording and its logger into an info list, line by line, with tabs
 * between the columns. build_info_report empties the list and lets a short-lived Report append the
 * sections, so the order of calls in build is the order of the lines. The event and water level
 * sections appear only when the device data ask for them. Units, gravity, configured density and
 * channel names come from the context, which current() fills from the application's settings.
 */
#include "info_report.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/YUtils.h"
#include "core/physical_units.h"
#include "data/recording_kind.h"
#include "data/channel_names.h"
#include "data/wl_calculation.h"
#include "device/device_report_lines.h"

#include <array>
#include <cmath>

namespace {

const QString kFont = QStringLiteral("MS Sans Serif");
const QString kTab = QStringLiteral("\t");


QString fixed(double v, int digits)
{
    return FloatToStrFixed(v, 8, digits);
}

// A span of seconds without its whole days, as a time of day.
QString time_of_day(std::uint32_t seconds)
{
    // The span counts in days, so the fraction is the time of day: 90000 s is one day and one
    // hour, and only the hour is printed.
    const TDateTime span = YDateTime::interval2time(seconds);
    return FormatDateTime(FormatSettings().LongTimeFormat, span - std::floor(span));
}

// Returns the number of the lowest set bit between from and to, both included, or -1 when none is
// set. Mask 6 searched from 1 to 5 gives 1.
int lowest_bit(unsigned mask, int from, int to)
{
    for (int b = from; b <= to; ++b)
        if (mask & (1u << b))
            return b;
    return -1;
}

// Appends the report to the list it is given. It keeps references only, so the list, the recording
// and the context must outlive it; d is a shortcut to the recording's own device data.
class Report {
public:
    Report(T_InfoListe& list, const T_MesuredData& rec, const T_Info_Report_Context& ctx)
        : l(list), r(rec), d(rec.device_info), c(ctx)
    {
    }

    void build();

private:
    void heading(const QString& text) { l.add_line(kFont, QStringLiteral("B"), 12, 0, text); }
    void line(const QString& text) { l.add_line(kFont, QString(), 10, 0, text); }
    void blank() { line(QString()); }
    // The leading tab leaves the first column empty; headings carry none, so they start further
    // left than the entries.
    void entry(const QString& label, const QString& value) { line(kTab + label + kTab + value); }

    void ranges();
    void comment();
    void events();
    void water_level();
    void pressure(const QString& label, double bar);
    void temperature(const QString& label, double celsius);

    T_InfoListe& l;
    const T_MesuredData& r;
    const T_Device_Info& d;
    const T_Info_Report_Context& c;
};

void Report::build()
{
    heading(tr_("f_und_d_info", "File and Device Information"));
    blank();
    line(kTab + QStringLiteral("File") + kTab + r.file_name);
    blank();
    entry(tr_("Device Identity", "Device Identity"), d.Identity);
    blank();
    entry(tr_("Device Serial Number", "Device Serial Number"), QString::number(d.SN));
    blank();
    entry(tr_("Device ID", "Device ID"), QString::number(d.Class) + QLatin1Char('.') + QString::number(d.Group));
    blank();
    entry(tr_("Device Version", "Device Version"), QString::number(d.Year) + QLatin1Char('.') + QString::number(d.Week));
    blank();
    entry(tr_("Battery Capacity", "Battery Capacity"), QString::number(d.BatteryCapacity) + QStringLiteral(" %"));
    blank();
    heading(tr_("compensated", "Compensated Pressure - and Temperature Ranges"));
    blank();
    // ranges() ends each of its rows with a blank line, so none is added here; comment() adds
    // none, so build does it after that call.
    ranges();
    heading(tr_("Comment", "Comment"));
    blank();
    comment();
    blank();
    heading(tr_("Record Configuration", "Record Configuration"));
    blank();
    entry(tr_("Record Start Time", "Record Start Time"),
          FormatDateTime(FormatSettings().ShortDateFormat + QLatin1Char(' ') + FormatSettings().LongTimeFormat,
                         r.start_time));
    blank();
    const TDateTime span = YDateTime::interval2time(d.RecFixCounter);
    // The time part below drops whole days, so they are printed here: 90000 s gives 1 day and one
    // hour. Without babVersion0310 the day count is printed as 0.
    const QString days = d.babVersion0310 ? QString::number(static_cast<long long>(std::floor(span))) : QStringLiteral("0");
    entry(tr_("Record Intervall", "Record Intervall"),
          days + QStringLiteral(" day ") + FormatDateTime(FormatSettings().LongTimeFormat, span - std::floor(span)));
    blank();
    if (d.Ringbuffer)
        entry(tr_("Device Memory", "Device Memory"), tr_("endless", "endless (Circular Memory)"));
    else
        entry(tr_("Device Memory", "Device Memory"), tr_("linear", "linear (Record stops at end of memory)"));
    blank();
    // What the readings are when no level is computed from them: a file of levels says it holds levels.
    if (const QString why = level_source(d).refusal; !why.isEmpty()) {
        // The refusal is the tail of a sentence and is completed here; an empty one leaves the
        // entry out.
        entry(tr_("Readings", "Readings"), QStringLiteral("The recording ") + why);
        blank();
    }
    // Bit 0 alone does not count as event logging: a RecordModus of 1 skips the section, while 2
    // or 3 writes it.
    if (d.RecordModus & ~1u)
        events();
    if (d.ConfigWaterLevel)
        water_level();
}

void Report::ranges()
{
    for (const T_Report_Range_Row& g : available_range_rows(d)) {
        line(kTab + g.label + kTab + fixed(g.lo, 4) + g.unit + kTab + fixed(g.hi, 4) + g.unit);
        blank();
    }
}

void Report::comment()
{
    for (const QString& text : comment_report_lines(d.Comment))
        line(kTab + text);
}

void Report::pressure(const QString& label, double bar)
{
    const T_UNIT& u = c.press_unit;
    // Metres of water column follow the density the logger stored, which this report describes.
    const double density = level_density(d.density, c.configured_density);
    // The value comes in as bar and is printed twice, first in bar and then in the selected unit;
    // with a factor of 1000, 1.5 bar is shown as 1500.
    const double shown = bar * pressure_unit_factor(u._namen(), u._factor(), density, c.gravity);
    line(kTab + label + kTab + fixed(bar, 4) + QStringLiteral(" bar  = ") + kTab + fixed(shown, u._decimal())
         + QLatin1Char(' ') + u._namen());
}

void Report::temperature(const QString& label, double celsius)
{
    const T_UNIT& u = c.temp_unit;
    // Without a conversion function the Celsius value is repeated unchanged, yet the unit name
    // still comes from temp_unit, so a context should set the two together.
    const double shown = c.temperature ? c.temperature(celsius) : celsius;
    line(kTab + label + kTab + fixed(celsius, 1) + QStringLiteral(" °C  = ") + kTab + fixed(shown, u._decimal())
         + QLatin1Char(' ') + u._namen());
}

void Report::events()
{
    static const std::array<std::pair<const char*, const char*>, 5> kTypes{{
        {"event_type1", "Intervall"},
        {"event_type2", "On @ Value1 / Off @ Value2"},
        {"event_type3", "Save if delta CH > Value 1"},
        {"event_type4", "Start Rec when CH > Value 1"},
        {"event_type5", "Start Rec when CH < Value 1"},
    }};
    blank();
    entry(tr_("Event Logging", "Event controlled logging"), tr_("enabled", "enabled"));
    blank();
    entry(tr_("Event Detection Intervall", "Event detection intervall"), time_of_day(d.RecModCounter));
    blank();
    entry(tr_("Calculate meanvalue with", "Calculate meanvalue with"),
          QString::number(d.RecSaveCounter) + tr_("meas_monitored", "   measurements monitored in 1s interval"));
    blank();
    // Bits 1 to 5 select the entries 0 to 4 of kTypes, hence the minus one below. If several are
    // set, the lowest wins: a RecordModus of 6 has bits 1 and 2 and prints the first type. With
    // none of them set the line is left out.
    const int type = lowest_bit(d.RecordModus, 1, 5);
    if (type >= 1) {
        const auto& t = kTypes[std::size_t(type - 1)];
        entry(tr_("Event", "Event"), tr_(t.first, t.second));
    }
    blank();
    const int ch = lowest_bit(d.RecModChannel, 0, 4);
    if (ch >= 0)
        line(kTab + tr_("Event Channel", "Event Channel") + kTab + (c.short_name ? c.short_name(ch) : QString()) + kTab
             + (c.long_name ? c.long_name(ch) : QString()));
    blank();
    // Channels 0 to 2 have their thresholds printed as pressures, 3 and 4 as temperatures. A
    // RecModChannel of 8 has bit 3 set and so gives temperatures; with no channel found, neither
    // value is printed.
    if (ch >= 0 && ch <= 2) {
        pressure(tr_("Value 1", "Value 1"), d.RecVal1);
        pressure(tr_("Value 2", "Value 2"), d.RecVal2);
    } else if (ch >= 3) {
        temperature(tr_("Value 1", "Value 1"), d.RecVal1);
        temperature(tr_("Value 2", "Value 2"), d.RecVal2);
    }
    // The interval after an event is listed only when it differs from the detection interval
    // printed above.
    if (d.RecModCounter != d.RecFastModCounter) {
        blank();
        entry(tr_("rec_interval_on_event", "Recording Intervall after Event"), time_of_day(d.RecFastModCounter));
    }
}

void Report::water_level()
{
    static const std::array<std::pair<const char*, const char*>, 4> kConversions{{
        {"conv1", "Height of water (E)"},
        {"conv2", "Depth to water (F)"},
        {"conv3", "Height of water above Sea Level (G)"},
        {"conv4", "Overstort Calculation"},
    }};
    blank();
    heading(tr_("Water Level Configuration", "WaterLevel Configuration"));
    blank();
    entry(tr_("Density", "Density"), fixed(d.density, 4) + QStringLiteral("  kg/m3"));
    // The note takes both the stored and the configured density and follows only when the stored
    // one is not usable.
    if (!usable_density(d.density))
        line(kTab + density_note(d.density, c.configured_density));
    blank();
    const int conv = d.conversion_index;
    // The index counts from 0 and comes from the device data, so it is checked before the table is
    // read; a value outside 0 to 3 leaves the line out.
    if (conv >= 0 && conv < int(kConversions.size()))
        entry(tr_("Conversion to", "Conversion to"),
              tr_(kConversions[std::size_t(conv)].first, kConversions[std::size_t(conv)].second));
    blank();
    const T_UNIT& u = c.length_unit;
    // Lengths are held in metres and printed with three decimals, then multiplied by the unit's
    // factor: with a factor of 100, 1.5 m is shown as 150.
    const std::pair<QString, float> lengths[] = {
        {tr_("inst_B", "Installation Length") + QStringLiteral(" (B)"), d.length_B},
        {tr_("inst_A", "Height of wellhead above sea level") + QStringLiteral(" (A)"), d.length_A},
        {tr_("Offset", "Offset"), d.offset}};
    for (const auto& [label, v] : lengths) {
        line(kTab + label + kTab + fixed(v, 3) + QStringLiteral("m") + kTab + QStringLiteral("= ")
             + fixed(v * u._factor(), u._decimal()) + QLatin1Char(' ') + u._namen());
        blank();
    }
    // Index 3 is the last entry of kConversions, the overstort calculation. Its values go through
    // pressure(), so they are taken as bar; the first two are the same fields that the event
    // section prints.
    if (conv == 3) {
        pressure(tr_("Value 1", "Value 1"), d.RecVal1);
        pressure(tr_("Value 2", "Value 2"), d.RecVal2);
        pressure(tr_("Value 3", "Value 3"), d.UserValArr[6]);
        blank();
    }
}

} // namespace

T_Info_Report_Context T_Info_Report_Context::current()
{
    T_PHYSICAL_UNITS& pu = T_PHYSICAL_UNITS::getInstance();
    T_Info_Report_Context c;
    c.press_unit = pu._viewer_selected_press_Unit();
    c.temp_unit = pu._viewer_selected_temp_unit();
    c.length_unit = pu._viewer_selected_length_Unit();
    c.gravity = TIniHandler::getInstance().G();
    c.configured_density = TIniHandler::getInstance().density();
    // The units above are fixed when the context is made, but these functions ask the singletons
    // at each call. If the selected temperature unit changes in between, number and unit name no
    // longer match, so make a fresh context for each report.
    c.temperature = [](double v) { return T_PHYSICAL_UNITS::getInstance().calc_temperature_viewer(v); };
    c.short_name = [](int ch) { return T_Channel_names::getInstance().get_shortname_by_index(ch); };
    c.long_name = [](int ch) { return T_Channel_names::getInstance().get_longname_by_index(ch); };
    return c;
}

void build_info_report(T_InfoListe& list, const T_MesuredData& rec, const T_Info_Report_Context& ctx)
{
    // Report only appends, so without this a second call would add its lines below the earlier
    // report.
    list.clear_info();
    Report(list, rec, ctx).build();
}
