/*
 * Turns a recording's file and device data into the text lines of an information page.
 * build_information clears the list and writes the sections in page order through a Page, which
 * adds the fonts and tabs; the conductivity, event and water level sections appear only where the
 * device data call for them. Trigger values and lengths are stored in bar, °C and metres and are
 * shown beside their value in the unit of the InfoContext. InfoContext::current fills that context
 * from the program's singletons, but a caller can hand in one of its own.
 */
#include "record_information.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/YUtils.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/wl_calculation.h"
#include "device/device_report_lines.h"

#include <cmath>

namespace viewer {

namespace {

constexpr int kHeadingSize = 12;
constexpr int kTextSize = 10;
const QString kFont = QStringLiteral("MS Sans Serif");
const QString kTab = QStringLiteral("\t");

// Holds references only, so the list and the context must outlive it. The section functions below
// write through it in the order their lines are to appear.
class Page {
public:
    Page(T_InfoListe& list, const InfoContext& ctx) : l(list), c(ctx) {}

    QString tr(const char* key, const char* def) const
    {
        // Without a translator the default text is used, so a context with no callback still
        // labels the page.
        return c.translate ? c.translate(QLatin1String(key), QString::fromUtf8(def)) : QString::fromUtf8(def);
    }
    void heading(const QString& text) { l.add_line(kFont, QStringLiteral("B"), kHeadingSize, 0, text); }
    void line(const QString& text) { l.add_line(kFont, QString(), kTextSize, 0, text); }
    void empty() { line(QString()); }
    void row(const QString& label, const QString& value) { line(kTab + label + kTab + value); }

    T_InfoListe& l;
    const InfoContext& c;
};

QString f(double v, int precision, int digits)
{
    return FloatToStrFixed(v, precision, digits);
}

// The time of day of a number of seconds, in the long time format.
QString time_of(double seconds)
{
    // Only the fraction of a day is kept: 90000 seconds are 1.0417 days and show as one hour.
    const double day = seconds / 86400.0;
    return FormatDateTime(FormatSettings().LongTimeFormat, day - std::floor(day));
}

void ranges(Page& p, const T_Device_Info& d)
{
    for (const T_Report_Range_Row& r : available_range_rows(d)) {
        p.line(kTab + r.label + kTab + f(r.lo, 8, 4) + r.unit + kTab + f(r.hi, 8, 4) + r.unit);
        p.empty();
    }
}

void conductivity(Page& p, const T_Device_Info& d)
{
    static const std::array<const char*, 4> kRanges{
        "1 -> 0...200 uS/cm (0.2 mS/cm)", "2 -> 0...2000 uS/cm (2 mS/cm)", "3 -> 0...20000 uS/cm (20 mS/cm)",
        "4 -> 0...200000 uS/cm (200 mS/cm)"};
    p.heading(p.tr("conductivity_sensor", "Conductivity Sensor"));
    p.empty();
    p.line(kTab + p.tr("conductivity_meas_range", "Measuring Range") + kTab + f(d.ConductivityMin, 8, 4)
           + QStringLiteral(" mS/cm") + kTab + f(d.ConductivityMax, 8, 4) + QStringLiteral(" mS/cm"));
    p.empty();
    const int r = d.conductivity_meas_range;
    // Ranges count from 1 and the table from 0, so range 2 picks entry 1. A range outside 1 to 4
    // has no text, and an empty line stands where the row would be.
    if (r >= 1 && r <= 4)
        p.row(p.tr("current_range", "Selected Measuring Range"), QLatin1String(kRanges[std::size_t(r - 1)]));
    else
        p.empty();
    p.empty();
    // The coefficient is stored as a fraction: 0.02 shows as 2 %/K.
    p.row(p.tr("Temperature_Coefficent_Media_Title", "Temperature Coefficient Media"),
          f(100.0 * d.Conductivity_TemperatureCoeff_Media, 8, 4) + QStringLiteral(" %/K"));
    p.empty();
    p.row(p.tr("Cell-Constant", "Cell-Constant"), f(d.Conductivity_CellConstant, 8, 4) + QStringLiteral(" 1/cm"));
    p.empty();
    p.line(kTab + p.tr("Conductivity_corrections", "Conductivity Sensor Correction Factors"));
    p.empty();
    const float gains[] = {d.conductivity_corr_range1, d.conductivity_corr_range2, d.conductivity_corr_range3,
                           d.conductivity_corr_range4};
    for (int k = 1; k <= 4; ++k) {
        p.row(p.tr("range", "Range") + QString::number(k), f(gains[k - 1], 8, 4));
        p.empty();
    }
}

void comment(Page& p, const QByteArray& bytes)
{
    for (const QString& text : comment_report_lines(bytes))
        p.line(kTab + text);
}

// Pressure trigger values in bar and the programming unit; temperatures in °C and its unit.
void trigger_value(Page& p, const T_Device_Info& d, const QString& label, int ch, double v)
{
    // The channel number decides the quantity: up to 2 the value is treated as a pressure, above
    // that as a temperature. Each line gives the stored value first and its conversion second.
    const InfoContext& c = p.c;
    if (ch <= 2) {
        // Metres of water column are of the water the page names: the logger's density.
        const T_UNIT& u = c.press_unit;
        const double factor =
            pressure_unit_factor(u._namen(), u._factor(), level_density(d.density, c.configured_density), c.gravity);
        p.line(kTab + label + kTab + f(v, 8, 4) + QStringLiteral(" bar  = ") + kTab + f(v * factor, 8, u._decimal())
               + QLatin1Char(' ') + u._namen());
    } else {
        // Without a converter the °C value is repeated under the unit's name, so a context with
        // another temperature unit must bring one.
        const double shown = c.temperature ? c.temperature(v) : v;
        p.line(kTab + label + kTab + f(v, 8, 1) + QStringLiteral(" °C  = ") + kTab
               + f(shown, 8, c.temp_unit._decimal()) + QLatin1Char(' ') + c.temp_unit._namen());
    }
}

// Bits outside `from` to `to` are ignored. Mask 12 has bits 2 and 3 set, so searching 1 to 5 gives
// 2; -1 means that no bit in the range is set.
int lowest_bit(unsigned mask, int from, int to)
{
    for (int b = from; b <= to; ++b)
        if (mask & (1u << b))
            return b;
    return -1;
}

void events(Page& p, const T_Device_Info& d)
{
    static const std::array<std::pair<const char*, const char*>, 5> kTypes{{
        {"event_type1", "Intervall"},
        {"event_type2", "On @ Value1 / Off @ Value2"},
        {"event_type3", "Save if delta CH > Value 1"},
        {"event_type4", "Start Rec when CH > Value 1"},
        {"event_type5", "Start Rec when CH < Value 1"},
    }};
    p.empty();
    p.row(p.tr("Event Logging", "Event controlled logging"), p.tr("enabled", "enabled"));
    p.empty();
    p.row(p.tr("Event Detection Intervall", "Event detection intervall"),
          time_of(d.RecModCounter) + QStringLiteral(" hh:mm.ss"));
    p.empty();
    p.row(p.tr("Calculate meanvalue with", "Calculate meanvalue with"),
          QString::number(d.RecSaveCounter) + p.tr("meas_monitored", "   measurements monitored in 1s interval"));
    p.empty();
    // Bit 0 is left out, as it does not make a recording event controlled. RecordModus 8 has bit 3
    // set and picks entry 2, event_type3; where several bits are set, only the lowest is named.
    const int bit = lowest_bit(d.RecordModus, 1, 5);
    if (bit >= 1) {
        const auto& t = kTypes[std::size_t(bit - 1)];
        p.row(p.tr("Event", "Event"), p.tr(t.first, t.second));
    }
    p.empty();
    // Only the lowest channel bit counts. It also decides whether the trigger values below are
    // shown as pressures or temperatures; with no bit among 0 to 4 the channel and both values are
    // left out.
    const int ch = lowest_bit(d.RecModChannel, 0, 4);
    if (ch >= 0) {
        p.line(kTab + p.tr("Event Channel", "Event Channel") + kTab + (p.c.short_name ? p.c.short_name(ch) : QString())
               + kTab + (p.c.long_name ? p.c.long_name(ch) : QString()));
    }
    p.empty();
    if (ch >= 0 && ch <= 4 && ch != 5) {
        if (ch <= 2 || ch == 3 || ch == 4) {
            trigger_value(p, d, p.tr("Value 1", "Value 1"), ch, d.RecVal1);
            trigger_value(p, d, p.tr("Value 2", "Value 2"), ch, d.RecVal2);
        }
    }
    // The interval after an event gets a row only when it differs from the detection interval.
    if (d.RecModCounter != d.RecFastModCounter) {
        p.empty();
        p.row(p.tr("rec_interval_on_event", "Recording Intervall after Event"),
              time_of(d.RecFastModCounter) + QStringLiteral(" hh:mm.ss"));
    }
}

void water_level(Page& p, const T_Device_Info& d)
{
    static const std::array<std::pair<const char*, const char*>, 4> kConversions{{
        {"conv1", "Height of water (E)"},
        {"conv2", "Depth to water (F)"},
        {"conv3", "Height of water above Sea Level (G)"},
        {"conv4", "Overstort Calculation"},
    }};
    p.empty();
    p.heading(p.tr("Water Level Configuration", "WaterLevel Configuration"));
    p.empty();
    p.row(p.tr("Density", "Density"), f(d.density, 8, 4) + QStringLiteral("  kg/m3"));
    p.empty();
    // The index counts from 0 in the order of kConversions; with any other value the row is left
    // out.
    const int conv = d.conversion_index;
    if (conv >= 0 && conv < 4)
        p.row(p.tr("Conversion to", "Conversion to"),
              p.tr(kConversions[std::size_t(conv)].first, kConversions[std::size_t(conv)].second));
    p.empty();
    const T_UNIT& u = p.c.length_unit;
    const std::pair<QString, float> lengths[] = {
        {p.tr("inst_B", "Installation Length") + QStringLiteral(" (B)"), d.length_B},
        {p.tr("inst_A", "Height of wellhead above sea level") + QStringLiteral(" (A)"), d.length_A},
        {p.tr("Offset", "Offset"), d.offset}};
    for (const auto& [label, v] : lengths) {
        // Lengths are stored in metres and multiplied by the unit's factor: with a factor of 100,
        // 1.5 m is followed by 150.
        p.line(kTab + label + kTab + f(v, 8, 3) + QStringLiteral("m") + kTab + QStringLiteral("= ")
               + f(v * u._factor(), 8, u._decimal()) + QLatin1Char(' ') + u._namen());
        p.empty();
    }
    // Index 3 is the overstort calculation, which has trigger values of its own to show. Passing
    // channel 0 sends them through the pressure branch of trigger_value; the third one comes from
    // the user values.
    if (conv == 3) {
        trigger_value(p, d, p.tr("Value 1", "Value 1"), 0, d.RecVal1);
        trigger_value(p, d, p.tr("Value 2", "Value 2"), 0, d.RecVal2);
        trigger_value(p, d, p.tr("Value 3", "Value 3"), 0, d.UserValArr[6]);
        p.empty();
    }
}

} // namespace

// Units, gravity and density are copied here and stay as they are, while the callbacks ask their
// singletons at each call. A context kept for long can therefore mix old units with new names, so
// take a fresh one for each page.
InfoContext InfoContext::current()
{
    T_PHYSICAL_UNITS& pu = T_PHYSICAL_UNITS::getInstance();
    InfoContext c;
    c.press_unit = pu._selected_press_Unit();
    c.temp_unit = pu._selected_temp_unit();
    c.length_unit = pu._selected_length_Unit();
    c.gravity = TIniHandler::getInstance().G();
    c.configured_density = TIniHandler::getInstance().density();
    c.temperature = [](double v) { return T_PHYSICAL_UNITS::getInstance().calc_temperature(v); };
    c.short_name = [](int ch) { return T_Channel_names::getInstance().get_shortname_by_index(ch); };
    c.long_name = [](int ch) { return T_Channel_names::getInstance().get_longname_by_index(ch); };
    c.translate = [](const QString& key, const QString& def) { return TTranslator::getInstance().translate(key, def); };
    return c;
}

// Fills the list from scratch, so calling it again replaces the page rather than adding to it.
void build_information(T_InfoListe& list, const T_MesuredData& rec, const InfoContext& ctx)
{
    list.clear_info();
    Page p(list, ctx);
    const T_Device_Info& d = rec.device_info;
    p.heading(p.tr("f_und_d_info", "File and Device Information"));
    p.empty();
    p.line(QStringLiteral("\tFile\t") + rec.file_name);
    p.empty();
    p.row(p.tr("Device Identity", "Device Identity"), d.Identity);
    p.empty();
    p.row(p.tr("Device Serial Number", "Device Serial Number"), QString::number(d.SN));
    p.empty();
    p.row(p.tr("Device ID", "Device ID"), QString::number(d.Class) + QLatin1Char('.') + QString::number(d.Group));
    p.empty();
    p.row(p.tr("Device Version", "Device Version"), QString::number(d.Year) + QLatin1Char('.') + QString::number(d.Week));
    p.empty();
    p.row(p.tr("Battery Capacity", "Battery Capacity"), QString::number(d.BatteryCapacity) + QStringLiteral(" %"));
    p.empty();
    p.heading(p.tr("compensated", "Compensated Pressure - and Temperature Ranges"));
    p.empty();
    ranges(p, d);
    // Asked of a copy, as `d` refers to the caller's const recording.
    T_Device_Info copy = d;
    if (copy.get_allows_conductivity_meas())
        conductivity(p, d);
    p.heading(p.tr("Comment", "Comment"));
    p.empty();
    comment(p, d.Comment);
    p.empty();
    p.heading(p.tr("Record Configuration", "Record Configuration"));
    p.empty();
    p.row(p.tr("Record Start Time", "Record Start Time"), DateTimeToStr(rec.start_time));
    p.empty();
    const TDateTime span = YDateTime::interval2time(d.RecFixCounter);
    // The span is in days: its whole part is the day count, its fraction the time. A span of 1.5
    // reads as 1 day and 12 hours; without babVersion0310 the day count is given as 0 and only the
    // fraction shows.
    const QString days = d.babVersion0310 ? QString::number(static_cast<long long>(std::floor(span))) : QStringLiteral("0");
    p.row(p.tr("Record Intervall", "Record Intervall"),
          days + QLatin1Char(' ') + p.tr("days", "day(s)") + QLatin1Char(' ')
              + FormatDateTime(FormatSettings().LongTimeFormat, span - std::floor(span)) + QStringLiteral(" hh:mm.ss"));
    p.empty();
    if (d.Ringbuffer)
        p.row(p.tr("Device Memory", "Device Memory"), p.tr("endless", "endless (Circular Memory)"));
    else
        p.row(p.tr("Device Memory", "Device Memory"), p.tr("linear", "linear (Record stops at end of memory)"));
    p.empty();
    // Bit 0 alone means no event control: RecordModus 1 skips the section, while 3 shows it with
    // bit 1 as the event.
    if (d.RecordModus & ~1u)
        events(p, d);
    if (d.ConfigWaterLevel)
        water_level(p, d);
}

} // namespace viewer
