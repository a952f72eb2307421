/*
 * Carries the logger settings between three forms: the values of the programming pages, the device
 * record and a saved configuration. pack_configuration runs check_pages first and writes to the
 * device only if nothing is refused; configuration_of copies the device out, and
 * apply_loaded_configuration brings such a copy back in. Several settings travel as marker bytes
 * inside float user values or as bits of a mode word, so each encoder here has a decoder that must
 * be changed with it. word_overflows is separate from these paths and has to be asked by the
 * caller. The remaining functions work out presets, start times and how long the memory lasts.
 */
#include "programming/config_record.h"
#include "programming/day_time.h"

#include "core/FormatSettings.h"
#include "data/device_configuration.h"
#include "data/logger_float.h"
#include "data/wz5_xml.h"
#include "device/A_DEVICE.h"

#include <bit>
#include <cmath>
#include <limits>

namespace config_record {

namespace {

// Used by max_recording_time: 2 Mbit gives 2 * 2048 - 8 = 4088 as the last page number counted.
constexpr int pagesPerMbit = 2048;
constexpr int reservedPages = 8;
constexpr int entriesPerPage = 14;
constexpr int timeEntries = 2; // the first entry of a sample also holds its time
// In seconds. From this interval on, max_recording_time counts a time entry with each sample;
// shorter intervals are counted without one.
constexpr std::uint32_t timedInterval = 16;
// A year of 360 days and a month of 30, so that a year is exactly twelve months. A span of 365
// days therefore reads as 1 year and 5 days.
constexpr std::uint64_t secondsPerYear = 31104000, secondsPerMonth = 2592000;
using day_time::secondsPerDay;
constexpr int mbitSpan1 = 4000, mbitSpan2 = 8000;
constexpr int class5 = 5, group6 = 6, group10 = 10, class30 = 30, group1 = 1;
constexpr std::uint8_t endOfComment = 0xFF;
// Seconds, from one second up to a week. interval_of_index addresses them by position, so
// inserting or reordering entries changes what a given index means.
constexpr std::uint32_t presets[presetCount] = {1,    5,    10,   15,    30,    60,    120,   300,   600,
                                                 900,  1800, 3600, 7200,  21600, 43200, 86400, 604800};
// 2000-01-01 00:00:00, logger time 0
const TDateTime loggerEpoch = YDateTime::GsmTimeToDateTime(0);

bool isClassGroup(int c, int g, int wc, int wg)
{
    return c == wc && g == wg;
}

// A tie goes to the even neighbour under the default rounding mode: 0.125 becomes 12.5 hundredths
// and then 0.12.
double round2(double v)
{
    return std::nearbyint(v * 100.0) / 100.0;
}

} // namespace

// The first byte is the most significant: 3F 80 00 00 reads as 1.0. The casts come before the
// shifts because a byte of 80 or more shifted by 24 would not fit a signed int.
float single_of(const Bytes4& b)
{
    return std::bit_cast<float>(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]);
}

// Exact inverse of single_of, in the same byte order whatever the order of the host.
Bytes4 bytes_of(float v)
{
    const auto u = std::bit_cast<std::uint32_t>(v);
    return {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)};
}

// The float is just a carrier of four bytes. The last byte tells which layout applies: the
// overflow puts its form factor index in the third byte, other conversions put their number in the
// second. Both are cut to 8 bits, so they have to lie in 0..255.
float descriptor(int conversion, int formfactor_index)
{
    if (conversion == overflowConversion)
        return single_of({0, 0, std::uint8_t(formfactor_index), overflowMarker});
    return single_of({0, std::uint8_t(conversion), 0, conversionMarker});
}

// Reads back what descriptor wrote. With neither marker in the last byte both fields stay empty,
// and the callers fall back to values stored elsewhere.
Descriptor decode_descriptor(float user_value_1)
{
    const Bytes4 b = bytes_of(user_value_1);
    if (b[3] == conversionMarker)
        return {int(b[1]), std::nullopt};
    if (b[3] == overflowMarker)
        return {overflowConversion, int(b[2])};
    return {};
}

bool has_water_level_mark(float user_value_0)
{
    // Compared byte by byte, since this is a bit pattern and not a number; float comparison would
    // treat NaN and signed zero by their own rules.
    return bytes_of(user_value_0) == waterLevelMark;
}

// Bit 0 stands for the fixed interval, bit event_type + 1 for the event. Fixed recording with
// event type 0 gives 1 | 2 = 3. An event type outside the known ones sets no bit.
std::uint16_t record_modus(bool fixed, bool event_control, int event_type)
{
    std::uint16_t m = fixed ? 1 : 0;
    if (event_control && event_type >= 0 && event_type < eventTypeCount)
        m |= std::uint16_t(1u << (event_type + 1));
    return m;
}

// One bit per trigger channel, normally bit n for channel n. Two device kinds have channels above
// 7, which take over bits 6 and 7: 10 and 11 in class 5 group 10, 9 and 8 in class 30 group 1.
// trigger_channel_of_mask has to mirror this.
std::uint8_t rec_mod_channel(int device_class, int group, bool event_control, int event_type, int n)
{
    const auto bit = [](int b) { return std::uint8_t(1u << b); };
    // Tested ahead of the event control, so this device kind gets its channel bit even when no
    // event recording is set.
    if (isClassGroup(device_class, group, class5, group10)) {
        if (n == 10)
            return bit(7);
        if (n == 11)
            return bit(6);
        return n >= 0 && n <= 7 ? bit(n) : 0;
    }
    if (!event_control || event_type == 0)
        return 0;
    if (isClassGroup(device_class, group, class30, group1)) {
        if (n == 8)
            return bit(6);
        if (n == 9)
            return bit(7);
    }
    // Channels outside 0..7 have no bit of their own in the byte and give an empty mask.
    return n >= 0 && n <= 7 ? bit(n) : 0;
}

// Gives the channel of the highest bit set: mask 0x28 has two leading zeros, so 7 - 2 = 5. For the
// two device kinds with extra channels, bits 7 and 6 are translated back, 0x80 giving 10 or 9.
int trigger_channel_of_mask(int device_class, int group, std::uint8_t mask)
{
    // Without this the count of leading zeros would be 8 and the channel -1. An empty mask thus
    // reads the same as channel 0.
    if (mask == 0)
        return 0;
    const int high = 7 - std::countl_zero(mask);
    if (isClassGroup(device_class, group, class5, group10) && (high == 7 || high == 6))
        return high == 7 ? 10 : 11;
    if (isClassGroup(device_class, group, class30, group1) && (high == 7 || high == 6))
        return high == 7 ? 9 : 8;
    return high;
}

// The lowest event bit wins when several are set. Without an event bit the answer is 0, the same
// as for event type 0, so a caller that must tell them apart has to look at the word itself.
int event_type_of_modus(std::uint16_t modus)
{
    for (int i = 0; i < eventTypeCount; ++i)
        if (modus & (1u << (i + 1)))
            return i;
    return 0;
}

// Channels 6 and 7 have no quantity here; neither has a number outside 0..11. trigger_sort then
// treats their values as plain numbers.
std::optional<TUnitKind> channel_quantity(int ch)
{
    if ((ch >= 0 && ch <= 2) || ch == 8 || ch == 9)
        return TUnitKind::Pressure;
    if (ch >= 3 && ch <= 5)
        return TUnitKind::Temperature;
    if (ch == 10 || ch == 11)
        return TUnitKind::Conductivity;
    return std::nullopt;
}

// A delta trigger compares a change, and that converts differently from a reading: 10 °C as a
// temperature is 50 °F, as a difference it is 18 °F.
TValueSort trigger_sort(int ch, int event_type)
{
    const std::optional<TUnitKind> quantity = channel_quantity(ch);
    if (!quantity)
        return {TValueKind::Plain};
    return {event_type == eventTypeDelta ? TValueKind::Difference : TValueKind::Absolute, *quantity};
}

// Estimates the size from the span of pages, with thresholds a little below the full page counts:
// a 2 Mbit memory with a span of 4095 lies above 4000 and gives 2.
int memory_mbit(int first_page, int last_page)
{
    const int p = last_page - first_page;
    if (p <= mbitSpan1)
        return 1;
    return p <= mbitSpan2 ? 2 : 4;
}

std::uint32_t interval_of_index(int position)
{
    return position >= 0 && position < presetCount ? presets[position] : 0;
}

// Strictly later than now: 10:07 gives 10:15, and 10:15 gives 10:30. Seconds are dropped. At 23:50
// the sum is 1440 minutes, a whole day, so the result is midnight of the next date.
TDateTime next_quarter_hour(TDateTime now)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    const int quarter = (mi / 15 + 1) * 15;
    return EncodeDate(y, mo, d) + (h * 60 + quarter) / 1440.0;
}

bool start_time_in_past(int start_mode, TDateTime moment, TDateTime now)
{
    // Start mode 0 does not use the moment, so an old value left in it does not count.
    return start_mode != 0 && moment < now;
}

// Fills the memory entry by entry instead of dividing, because a sample with a time entry may not
// fit the rest of a page. For 1 Mbit, one channel and a 1 s interval, pages 0 to 2040 take 14
// samples each; the sample that opens page 2041 ends the loop, giving 28575 samples or 28575 s.
RecordingTime max_recording_time(int mbit, int channels, std::uint32_t interval)
{
    RecordingTime out;
    if (channels <= 0 || mbit <= 0)
        return out;
    const int lastPage = mbit * pagesPerMbit - reservedPages;
    // Each entry counts as its share of a sample, so a full pass over the channels adds one.
    const double share = 1.0 / channels;
    const bool timed = interval >= timedInterval;
    // Timed pages start at -1, so the first sample with its time moves the count to 1, one less
    // than the two entries it adds.
    int page = 0, used = timed ? -1 : 0;
    do {
        for (int e = 0; e < channels; ++e) {
            if (!timed) {
                if (used == entriesPerPage) {
                    ++page;
                    used = 0;
                }
                ++used;
            } else {
                if (used >= entriesPerPage) {
                    ++page;
                    used = -1;
                }
                // The first channel of a sample brings the time along and needs two entries. Where
                // they would not both fit, the sample moves to the next page; further channels
                // take one entry each.
                if (e > 0)
                    ++used;
                else if (used <= entriesPerPage - timeEntries)
                    used += timeEntries;
                else {
                    ++page;
                    used = 0;
                }
            }
            out.samples += share;
        }
    } while (page <= lastPage);
    out.seconds = std::uint64_t(out.samples * double(interval));
    return out;
}

// Splits off the largest unit first and carries the rest on: 90061 s gives 1 d, 1 h, 1' and 1''.
// Units that are zero are still printed.
QString recording_time_text(const QString& title, std::uint64_t t)
{
    const std::uint64_t y = t / secondsPerYear;
    t %= secondsPerYear;
    const std::uint64_t mo = t / secondsPerMonth;
    t %= secondsPerMonth;
    const std::uint64_t d = t / secondsPerDay;
    t %= secondsPerDay;
    const std::uint64_t h = t / 3600, mi = t % 3600 / 60, s = t % 60;
    return QStringLiteral("%1 %2 y  -  %3 m  -  %4 d  -  %5 h  -  %6'  -  %7''")
        .arg(title)
        .arg(y)
        .arg(mo)
        .arg(d)
        .arg(h)
        .arg(mi)
        .arg(s);
}

CupChoice cup_of_user_value(float v)
{
    CupChoice c;
    double size = v;
    // Written as a negated test so that a NaN, which fails both comparisons, also falls back to
    // the standard size with a warning.
    if (!(size >= cupMin && size <= cupMax)) {
        c.warn = true;
        size = cupStandard;
    }
    c.size = round2(size);
    // A float 0.1 is not exactly 0.1 as a double, so the size is compared in whole hundredths: 10
    // selects index 0, 20 index 1, and other sizes index 2, the custom one.
    const auto hundredths = std::lround(c.size * 100.0);
    c.index = hundredths == 10 ? 0 : hundredths == 20 ? 1 : 2;
    return c;
}

// Only the custom choice has a text to check. The value is rounded before it is compared, as
// pack_configuration rounds it before storing, so 10.004 passes as 10.00.
bool cup_refused(const T_Page_Values& v)
{
    if (!v.raincatcher || v.cup_index != 2)
        return false;
    const std::optional<double> cup = EditValue(v.cup_custom_text);
    return !cup || !(round2(*cup) >= cupMin && round2(*cup) <= cupMax);
}

// The first second past the logger's 32-bit clock (2136-02-07 06:28:16); a start
// from there on would wrap to a moment long past and start the logger at once.
const TDateTime loggerClockEnd = YDateTime::GsmTimeToDateTime(std::int64_t(1) << 32);

bool start_too_late(const T_Page_Values& v)
{
    return v.start_mode != 0 && v.start_moment >= loggerClockEnd;
}

// Covers both ends of the logger clock. Because it includes the late case, a caller that words the
// two differently has to ask start_too_late first.
bool start_refused(const T_Page_Values& v)
{
    return v.start_mode != 0 && (v.start_moment < loggerEpoch || start_too_late(v));
}

TDateTime earliest_start()
{
    return loggerEpoch;
}

// Returns the first refusal found, or nothing if the pages can be packed. pack_configuration
// relies on that: it dereferences the custom cup value and casts numbers to float without testing
// them again.
std::optional<QString> check_pages(const T_Page_Values& v)
{
    if (auto refusal = identity_refusal(v.identity))
        return refusal;
    // Written as it stands, a character outside the code page would reach the logger as "?".
    if (auto refusal = comment_refusal(v.comment_lines.join(QLatin1Char('\n'))))
        return refusal;
    // Looks up the text of a field that the pages could not read as a number. The names are
    // compared exactly, so the literals used below must match those the pages enter.
    const auto unreadable = [&v](const char* what) -> std::optional<QString> {
        for (const auto& [name, text] : v.unreadable)
            if (name == QLatin1String(what))
                return text;
        return std::nullopt;
    };
    // A typed value is asked again in the shape the reader takes; a text with two readings is told so.
    const QString shape = QStringLiteral(" Type it as %1.").arg(EditShape());
    const auto refusal = [&shape](const QString& named, const QString& text, const QString& noNumber) {
        if (EditTwoReadings(text))
            return QStringLiteral("%1 \"%2\" has two readings: type %3.").arg(named, text, EditShape());
        return QStringLiteral("%1 \"%2\" %3.").arg(named, text, noNumber) + shape;
    };
    const QString noNumber = QStringLiteral("is no number");
    if (cup_refused(v)) {
        if (EditTwoReadings(v.cup_custom_text))
            return refusal(QStringLiteral("The cup volume"), v.cup_custom_text, noNumber);
        return QStringLiteral("The cup volume \"%1\" is no number between 0.01 and 10 mm.").arg(v.cup_custom_text);
    }
    if (v.wl_config) {
        // The overflow conversion uses form factor and form width where the others use B and A, so
        // only the fields of the chosen conversion are asked for. Value 3 belongs to the overflow
        // alone.
        const bool overflow = v.conversion == overflowConversion;
        for (const char* what : {overflow ? "form factor" : "installation length B", overflow ? "form width" : "height A",
                                 "offset"})
            if (const auto text = unreadable(what))
                return refusal(QStringLiteral("The ") + QLatin1String(what), *text, noNumber);
        if (const auto text = overflow ? unreadable("Value 3") : std::nullopt)
            return refusal(QStringLiteral("Value 3"), *text, noNumber);
        if (const auto text = unreadable("density"))
            return refusal(QStringLiteral("The density"), *text, QStringLiteral("is no number above 0 and at most 2000"));
        // The negated test refuses a NaN together with zero and negative values.
        if (!(v.density > 0))
            return QStringLiteral("The density \"%1\" is no number above 0.").arg(v.density);
    }
    for (const char* what : {"Value 1", "Value 2"})
        if (const auto text = unreadable(what))
            return refusal(QLatin1String(what), *text, noNumber);
    // Checked as doubles, before pack_configuration narrows them to float.
    for (double t : {v.trigger_val_1, v.trigger_val_2, v.calc_val_3})
        if (!logger_float::fits(t))
            return QStringLiteral("A trigger value is no number %1.").arg(logger_float::range_text());
    if (v.wl_config)
        for (double x : {v.length_B, v.height_A, v.form_factor, v.form_width, v.offset, v.density})
            if (!logger_float::fits(x))
                return QStringLiteral("A water-level value is no number %1.").arg(logger_float::range_text());
    // Asked before start_refused, which is also true for a late start and would give it the
    // message about the year 2000.
    if (start_too_late(v))
        return QStringLiteral("A start time after 7 February 2136 06:28:15 cannot be set.");
    if (start_refused(v))
        return QStringLiteral("A start time before 1 January 2000 cannot be set.");
    return std::nullopt;
}

// Names the times that exceed a 16-bit counter. pack_configuration casts most of them without
// asking: 70000 s would be stored as 4464. The fixed interval is kept uncut in the record, so it
// is named only if the caller says it goes out in a 16-bit parameter. Settings that are switched
// off are passed over.
QStringList word_overflows(const T_Page_Values& v, bool interval_in_parameter_5)
{
    QStringList out;
    if (v.fixed_interval && interval_in_parameter_5 && v.fixed_seconds > maxWord)
        out << QStringLiteral("fixed interval");
    if (v.event_control) {
        if (v.detect_seconds > maxWord)
            out << QStringLiteral("event detection interval");
        if (v.recording_interval_enabled && v.recording_seconds > maxWord)
            out << QStringLiteral("recording interval after event");
    }
    if (v.manual_start && v.manual_delay_active && v.manual_delay_seconds > maxWord)
        out << QStringLiteral("manual start delay");
    return out;
}

QByteArray comment_stream(const QStringList& lines)
{
    QByteArray out = wz5::xml::comment_bytes(lines);
    // The logger ends the comment at the first 0xFF ("ÿ" in the code page): it cannot hold one inside.
    out.removeIf([](char c) { return std::uint8_t(c) == endOfComment; });
    // Added in every case, so an empty comment still has its end mark.
    out.append(char(endOfComment));
    return out;
}

// Takes what stands before the end mark; a stream without one is used whole.
QStringList comment_lines(const QByteArray& stream)
{
    const qsizetype end = stream.indexOf(char(endOfComment));
    return wz5::xml::comment_lines(end < 0 ? stream : stream.left(end));
}

// Fills the device record from the pages. A refusal leaves the device as it was, since nothing is
// written before the check and nothing after it can fail.
std::optional<QString> pack_configuration(const T_Page_Values& v, T_Device& d)
{
    if (auto problem = check_pages(v))
        return problem;

    d.Comment = comment_stream(v.comment_lines);
    d.set_Identity(v.identity);
    // Cleared first, so that no mark or value of an earlier setup stays in a slot that the present
    // choices do not write.
    d.UserValArr.fill(0);

    if (v.raincatcher) {
        if (v.cup_index == 0)
            d.UserValArr[uvCup] = float(cupStandard);
        else if (v.cup_index == 1)
            d.UserValArr[uvCup] = float(cupSecond);
        else if (v.cup_index == 2)
            d.UserValArr[uvCup] = float(round2(*EditValue(v.cup_custom_text)));
    }

    const bool overflow = v.conversion == overflowConversion;
    if (v.wl_config) {
        d.UserValArr[uvMarker] = single_of(waterLevelMark);
        d.UserValArr[uvDescriptor] = descriptor(v.conversion, v.formfactor_index);
        // The overflow keeps its form factor and width where the other conversions keep B and A;
        // value 3 follows the trigger channel below.
        d.UserValArr[uvLengthB] = float(overflow ? v.form_factor : v.length_B);
        d.UserValArr[uvHeightA] = float(overflow ? v.form_width : v.height_A);
        d.UserValArr[uvOffset] = float(v.offset);
        d.UserValArr[uvDensity] = float(v.density);
    }

    d.RecordModus = record_modus(v.fixed_interval, v.event_control, v.event_type);
    d.RecModChannel = rec_mod_channel(d.Class, d.Group, v.event_control, v.event_type, v.trigger_channel);
    // Any other mode switches to the table only if the device already has table logging turned on.
    // It then replaces the mode word and the trigger mask written just above; otherwise those stay
    // in force.
    if (v.logging_mode == lmStandard)
        d.set_write_logging_table(false);
    else if (d.write_logging_table()) {
        d.RecordModus = recordModusTable;
        d.RecModChannel = 0;
    }
    d.RecFixCounter = v.fixed_seconds;

    d.set_manual_start_active(v.manual_start);
    int start_mode = v.start_mode;
    // The manual start is read back from the device instead of from the pages, and where it is
    // active it overrides a start moment.
    if (d.manual_start_active())
        start_mode = 0;
    d.manual_start_delay = std::uint16_t(v.manual_delay_seconds);
    d.manual_start_delay_active = v.manual_delay_active;

    d.RecModCounter = std::uint16_t(v.detect_seconds);
    // An interval after the event equal to the detection interval means none.
    d.RecFastModCounter = std::uint16_t(v.recording_interval_enabled ? v.recording_seconds : v.detect_seconds);
    d.RecSaveCounter = std::uint8_t(v.mean_values);

    // The record holds the trigger values of every channel, a count as much as a pressure:
    // what the pages show and confirm is what the logger gets.
    d.RecVal1 = float(v.trigger_val_1);
    d.RecVal2 = float(v.trigger_val_2);
    // Value 3 is stored only where the overflow conversion meets a pressure trigger, channels 0 to
    // 2, 8 or 9; elsewhere its slot stays 0.
    if (overflow && channel_quantity(v.trigger_channel) == TUnitKind::Pressure)
        d.UserValArr[uvValue3] = float(v.calc_val_3);

    d.Ringbuffer = v.memory_index == 0;
    d.ActiveChannels = v.active_channels;
    d.syncClock = v.sync_clock;
    d.startReadTime = false;
    // Three cases: a set moment, taken to the whole second; with a synchronised clock, the page's
    // current time; otherwise time 0 with startReadTime set. The cast to 32 bits holds because
    // check_pages has refused moments outside the logger clock.
    if (start_mode != 0) {
        int y, mo, day, h, mi, s, ms;
        DecodeDateTime(v.start_moment, y, mo, day, h, mi, s, ms);
        d.RecordStartTime = std::uint32_t(YDateTime::DateTimeToGsmTime(EncodeDate(y, mo, day) + EncodeTime(h, mi, s, 0)));
    } else if (d.syncClock) {
        d.RecordStartTime = std::uint32_t(YDateTime::DateTimeToGsmTime(v.now));
    } else {
        d.startReadTime = true;
        d.RecordStartTime = 0;
    }
    // Has to come after the user values were cleared, or the mark would be lost.
    if (isClassGroup(d.Class, d.Group, class5, group6) && d.manual_start_active())
        d.UserValArr[uvManualStart] = single_of(manualStartMark);
    return std::nullopt;
}

// Copies the device into a configuration that can be saved. Water-level settings are read from the
// user values where their marks are present, and from the device's own fields otherwise.
T_Device_Configuration configuration_of(const T_Device& d)
{
    T_Device_Configuration c;
    c.GSMTyp = d.GSMTyp;
    c.SN = d.SN();
    c.Device_Adress = d.Device_Adress;
    c.Class = d.Class;
    c.Group = d.Group;
    c.Year = d.Year;
    c.Week = d.Week;
    c.babVersion0310 = d.babVersion0310;
    c.Identity = d.Identity();
    c.BatteryCapacity = d.BatteryCapacity;
    c.first_physical_Page = d.first_physical_Page;
    c.last_physical_Page = d.last_physical_Page;
    c.text_physical_Page = d.text_physical_Page;
    const qsizetype end = d.Comment.indexOf(char(endOfComment));
    // Stored without the end mark; apply_loaded_configuration appends it again.
    c.Comment = end < 0 ? d.Comment : d.Comment.left(end);
    c.Ringbuffer = d.Ringbuffer;
    c.AvailableChannels = d.AvailableChannels;
    c.ActiveChannels = d.ActiveChannels;
    c.P1Min = d.P1Min, c.P1Max = d.P1Max, c.P2Min = d.P2Min, c.P2Max = d.P2Max, c.TMin = d.TMin, c.TMax = d.TMax;
    c.TOB1Min = d.TOB1Min, c.TOB1Max = d.TOB1Max, c.TOB2Min = d.TOB2Min, c.TOB2Max = d.TOB2Max;
    c.ConductivityMin = d.ConductivityMin;
    c.ConductivityMax = d.ConductivityMax;
    c.conductivity_meas_range = d.conductivity_meas_range;
    c.UserValArr = d.UserValArr;
    c.RecordStartTime = d.RecordStartTime;
    c.RecFixCounter = d.RecFixCounter;
    c.RecordModus = d.RecordModus;
    c.RecModCounter = d.RecModCounter;
    c.RecFastModCounter = d.RecFastModCounter;
    c.RecSaveCounter = d.RecSaveCounter;
    c.RecModChannel = d.RecModChannel;
    c.RecVal1 = d.RecVal1;
    c.RecVal2 = d.RecVal2;
    c.ConfigWaterLevel = has_water_level_mark(d.UserValArr[uvMarker]);
    const Descriptor desc = decode_descriptor(d.UserValArr[uvDescriptor]);
    c.conversion_index = desc.conversion.value_or(d.conversion_index);
    // Without a form factor in the descriptor, the device's own is kept for a water-level setup;
    // outside one it is -1, meaning none.
    c.Overstort_Form = desc.formfactor_index.value_or(c.ConfigWaterLevel ? d.Overstort_Form : -1);
    c.length_A = d.UserValArr[uvHeightA];
    c.length_B = d.UserValArr[uvLengthB];
    c.offset = d.UserValArr[uvOffset];
    c.density = c.ConfigWaterLevel ? d.UserValArr[uvDensity] : d.density;
    c.table_logging_supported = d.table_logging_supported;
    c.write_logging_table = d.write_logging_table();
    for (const T_LoggingTable_Item& item : d.LoggingTable)
        c.LoggingTable.push_back({item.count(), item.intervall()});
    return c;
}

// Brings a saved configuration into the connected device. The refusals all come before the first
// write, so a refused file changes nothing.
std::optional<QString> apply_loaded_configuration(const T_Device_Configuration& f, T_Device& d)
{
    if (f.Class != d.Class || f.Group != d.Group)
        return QStringLiteral("The file holds a configuration for a logger of class %1 group %2; the connected logger "
                              "is of class %3 group %4.")
            .arg(f.Class)
            .arg(f.Group)
            .arg(d.Class)
            .arg(d.Group);
    // Only infinities are refused here; a NaN gets past this test.
    for (float u : f.UserValArr)
        if (std::isinf(u))
            return QStringLiteral("The file holds a user value that is not finite.");
    // A file saved from another logger configures this one: its name and comment stay its own, as
    // its serial number, memory, channels, ranges and sensor do.
    const bool own_file = f.SN == d.SN();
    if (own_file) {
        // The name is checked before it or anything else is written, which keeps the refusal free
        // of side effects.
        if (auto refusal = identity_refusal(f.Identity))
            return refusal;
        d.set_Identity(f.Identity);
        d.Comment = f.Comment;
        d.Comment.append(char(endOfComment));
    }
    d.Ringbuffer = f.Ringbuffer;
    // Channels the connected logger lacks are dropped: 0111 in the file against 0011 available
    // leaves 0011.
    d.ActiveChannels = f.ActiveChannels & d.AvailableChannels;
    d.UserValArr = f.UserValArr;
    d.RecordStartTime = f.RecordStartTime;
    d.RecFixCounter = f.RecFixCounter;
    d.RecordModus = f.RecordModus;
    d.RecModCounter = f.RecModCounter;
    d.RecFastModCounter = f.RecFastModCounter;
    d.RecSaveCounter = f.RecSaveCounter;
    d.RecModChannel = f.RecModChannel;
    // A trigger value that is infinite or NaN is replaced by 0 instead of refusing the file.
    d.RecVal1 = std::isfinite(f.RecVal1) ? f.RecVal1 : 0.0f;
    d.RecVal2 = std::isfinite(f.RecVal2) ? f.RecVal2 : 0.0f;
    d.ConfigWaterLevel = has_water_level_mark(f.UserValArr[uvMarker]);
    if (d.ConfigWaterLevel) {
        const Descriptor desc = decode_descriptor(f.UserValArr[uvDescriptor]);
        d.conversion_index = desc.conversion.value_or(f.conversion_index);
        d.Overstort_Form = desc.formfactor_index.value_or(f.Overstort_Form);
        d.length_A = f.UserValArr[uvHeightA];
        d.length_B = f.UserValArr[uvLengthB];
        d.offset = f.UserValArr[uvOffset];
        // The comparison also fails for a NaN, so a missing, negative or unreadable density
        // becomes the default.
        d.density = f.UserValArr[uvDensity] > 0 ? f.UserValArr[uvDensity] : defaultDensity;
    } else {
        // Without the mark the settings of an earlier water-level setup are reset, so they cannot
        // be mistaken for part of this file.
        d.length_A = d.length_B = d.offset = 0;
        d.density = defaultDensity;
        d.Overstort_Form = -1;
    }
    // The table is rebuilt to its fixed length: surplus items of the file are dropped, and missing
    // ones are filled with default items. A device without table support keeps its table and its
    // switch untouched.
    if (d.table_logging_supported) {
        d.clear_logging_table();
        for (const T_Device_Configuration::LoggingItem& i : f.LoggingTable) {
            if (int(d.LoggingTable.size()) == loggingTableItems)
                break;
            T_LoggingTable_Item item;
            item.set_intervall(i.intervall);
            item.set_count(i.count);
            d.add_logging_item(item);
        }
        while (int(d.LoggingTable.size()) < loggingTableItems)
            d.add_logging_item(T_LoggingTable_Item{});
        d.set_write_logging_table(f.write_logging_table);
    }
    return std::nullopt;
}

} // namespace config_record
