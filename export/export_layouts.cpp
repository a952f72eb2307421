// The table layouts (XL, XLS, CSV1, CSV2) and the GWBase and AquaInfo
// layouts, each in its plain and its water-level form.

#include "export_build.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/YUtils.h"
#include "core/codepage1252.h"
#include "core/delimited_text.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/wl_calculation.h"

#include <cmath>

namespace {
// Turns recordings into the lines of the table, CSV1, GWBase and AquaInfo layouts, and supplies
// the names, units and value texts that the exchange layouts use as well. Build::load_units fills
// the units that the value helpers read, so it has to run before a layout. A reading passes
// through value_text, which sorts out channels without a unit and missing values before
// value_in_unit converts the rest. The water-level forms are steered by wl_case, which decides
// whether rows follow the list of levels or the marks of the first recording. Date and time texts
// come from T_Time_Texts, whose cached texts last until a layout assigns a new one.
constexpr char kRule[] = "-------------";
// GWBase and AquaInfo write fixed patterns whatever the user's formats.
constexpr char kFixedDate[] = "dd.mm.yyyy";
constexpr char kFixedTime[] = "hh:nn:ss";
// AquaInfo has a single temperature column, and this is the channel that fills it; the other
// temperature channels are not written there.
constexpr int kAquaTemperatureChannel = 4;
constexpr int kAquaIdChars = 8;
// Unconverted readings of a GSM logger.
constexpr int kGsmDecimals = 5;

QString ch_title(int ch)
{
    return QStringLiteral("CH") + QString::number(ch);
}

} // namespace

T_Channel_names& channel_names()
{
    return T_Channel_names::getInstance();
}

// Gives the logger's comment with uniform line breaks. The bytes a, CR LF, b, CR, c, LF split into
// a, b, c and an empty rest; the rest is dropped and the result is three lines joined by CR LF. An
// empty comment gives an empty text.
QString comment_text(const T_Device_Info& d)
{
    QByteArray bytes = d.Comment;
    // The first 0xFF byte ends the comment. It has to be found before decoding, since in code page
    // 1252 that byte is an ordinary letter.
    const qsizetype end = bytes.indexOf(char(0xFF));
    if (end >= 0)
        bytes.truncate(end);
    QString text = Cp1252::decode(bytes);
    // CR LF must be replaced before the lone CR; the other way round, one break would turn into
    // two and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Removes one trailing break and no more: a comment ending in two keeps an empty last line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

namespace {
// GWBase: the comment on one line, line breaks as blanks, no trailing blanks.
QString location_text(const T_Device_Info& d)
{
    QString text = comment_text(d);
    // This is what a comment of two bare line breaks comes to after comment_text, and it counts as
    // no location at all.
    if (text == QLatin1String("\r\n"))
        return {};
    text = delimited::one_line(text);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
} // namespace

// Decides unit, decimals and conversion for a channel. A number that is not listed here falls to
// Other, for which value_text gives an empty cell unless the recording comes from a GSM logger.
T_Channel_Class channel_class(int ch)
{
    switch (ch) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
        return T_Channel_Class::Pressure;
    case 3:
    case 4:
    case 5:
        return T_Channel_Class::Temperature;
    case 10:
    case 11:
        return T_Channel_Class::Conductivity;
    default:
        return T_Channel_Class::Other;
    }
}

QString translated(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QLatin1String(key), QLatin1String(def));
}

// The indices are those of device_info.conversion_index, the same that tno_is_dry tells apart. An
// index outside 0 to 2 gives an empty name, which long_name takes as the sign to use its general
// one.
QString conversion_name(int conversion)
{
    static const char* const kConvKeys[][2] = {{"conv1", "Height of water (E)"},
                                               {"conv2", "Depth to water (F)"},
                                               {"conv3", "Height of water above Sea Level (G)"}};
    return conversion >= 0 && conversion < 3 ? translated(kConvKeys[conversion][0], kConvKeys[conversion][1])
                                             : QString();
}

// Formats a date only when the day differs from that of the last call, which spares the work for
// successive marks of one day. The reference points to the cached text and changes with the next
// day, so use or copy it at once.
const QString& T_Time_Texts::date(double t)
{
    const std::int64_t day = DayAndMs(t).first;
    if (day != m_lastDay) {
        m_lastDay = day;
        // An empty pattern means the user's own date format.
        m_lastDate = m_datePattern.isEmpty() ? DateToStr(t) : FormatDateTime(m_datePattern, t);
    }
    return m_lastDate;
}

// Keeps one text per time of day, in milliseconds, whatever the date: a recording with a mark on
// every full hour needs 24 entries, however many years it spans. Copy the text if it must outlive
// the next call.
const QString& T_Time_Texts::time(double t)
{
    const std::int64_t ms = DayAndMs(t).second;
    auto it = m_times.find(ms);
    if (it == m_times.end())
        it = m_times.insert(ms, m_timePattern.isEmpty() ? TimeToStr(t) : FormatDateTime(m_timePattern, t));
    return *it;
}

// Returns five lines, the last one empty. layout_table_wl counts on this number when it joins two
// blocks, so a line added here shifts its limits.
QStringList information_lines(const T_MesuredData& rec, const QString& sep)
{
    return {translated("Serial Number", "Serial Number") + sep + QString::number(rec.device_info.SN),
            translated("Device Identity", "Device Identity") + sep + delimited::field(rec.device_info.Identity, sep),
            translated("Exported from File", "Exported from File") + sep + delimited::field(rec.file_name, sep),
            translated("Record Start Time", "Record Start Time") + sep + DateTimeToStr(rec.start_time),
            QString()};
}

// Copies the selected units into the build. Gravity and the configured density are needed as well,
// because the factor of a pressure unit is worked out from them.
void T_Export_Engine::Build::load_units()
{
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    auto copy = [](const T_UNIT& src) { return Unit{src._namen(), src._factor(), src._decimal()}; };
    press = copy(u._viewer_selected_press_Unit());
    temp = copy(u._viewer_selected_temp_unit());
    cond = copy(u._viewer_selected_conductivity_Unit());
    length = copy(u._viewer_selected_length_Unit());
    gravity = TIniHandler::getInstance().G();
    configured_density = TIniHandler::getInstance().density();
}

// When the recording stores levels instead of pressures, its pressure channels become Level and so
// get the length unit, its decimals and a level name. Use this rather than channel_class wherever
// that difference matters.
T_Channel_Class T_Export_Engine::Build::class_of(int ch) const
{
    const T_Channel_Class c = channel_class(ch);
    return levels && c == T_Channel_Class::Pressure ? T_Channel_Class::Level : c;
}

// A level channel is named after the conversion of the first recording, or plainly "Water Level"
// when that index has no name.
QString T_Export_Engine::Build::long_name(int ch) const
{
    if (class_of(ch) != T_Channel_Class::Level)
        return channel_names().get_longname_by_index(ch);
    const QString name = conversion_name(rec->device_info.conversion_index);
    return name.isEmpty() ? translated("Water Level", "Water Level") : name;
}

QString T_Export_Engine::Build::short_name(int ch) const
{
    if (class_of(ch) != T_Channel_Class::Level)
        return channel_names().get_shortname_by_index(ch);
    const QString alt = channel_names().get_alternative_WL_Name_by_Index(rec->device_info.conversion_index);
    return alt.isEmpty() ? QStringLiteral("WL") : alt;
}

// Converts a stored reading to the selected unit, for instance a level of 1.5 to 150 with a length
// factor of 100. It does not check for a missing value, which would be scaled like any other; the
// callers test the stored value for that.
double T_Export_Engine::Build::value_in_unit(const T_MesuredData& r, int ch, double v) const
{
    if (gsm)
        return v;
    switch (class_of(ch)) {
    case T_Channel_Class::Level: return v * length.factor;
    case T_Channel_Class::Pressure:
        return v * pressure_unit_factor(press.name, press.factor,
                                        recording_density(r.device_info, configured_density), gravity);
    case T_Channel_Class::Temperature:
        // Temperature goes through a function instead of a factor, since scales such as Celsius
        // and Fahrenheit also differ in their zero point.
        return T_PHYSICAL_UNITS::getInstance().calc_temperature_viewer(v);
    case T_Channel_Class::Conductivity:
        return v * cond.factor;
    case T_Channel_Class::Other:
        break;
    }
    return v;
}

int T_Export_Engine::Build::decimals_of(int ch) const
{
    if (gsm)
        return kGsmDecimals;
    switch (class_of(ch)) {
    case T_Channel_Class::Level: return length.decimals;
    case T_Channel_Class::Pressure:
        return press.decimals;
    case T_Channel_Class::Temperature:
        return temp.decimals;
    case T_Channel_Class::Conductivity:
        return cond.decimals;
    case T_Channel_Class::Other:
        break;
    }
    return 0;
}

QString T_Export_Engine::Build::value_text(const T_MesuredData& r, int ch, double v) const
{
    return value_text(r, ch, v, decimals_of(ch));
}

// Gives three kinds of result: an empty text for a channel of the other class, the format's
// missing-value text for a reading without value, and otherwise the converted number with fixed
// decimals. The missing test comes before the conversion, which would hide the mark.
QString T_Export_Engine::Build::value_text(const T_MesuredData& r, int ch, double v, int decimals) const
{
    if (!gsm && channel_class(ch) == T_Channel_Class::Other)
        return {};
    if (!has_value(v))
        return missing_text(decimals);
    return FloatToStrFixed(value_in_unit(r, ch, v), kExportPrecision, decimals);
}

// For readings that are written as they were stored, with neither conversion nor a fixed number of
// decimals.
QString T_Export_Engine::Build::stored_text(double v) const
{
    return has_value(v) ? FloatToStr(v) : missing_text(0);
}

QString T_Export_Engine::Build::unit_name(int ch) const
{
    switch (class_of(ch)) {
    case T_Channel_Class::Level: return length.name;
    case T_Channel_Class::Pressure:
        return press.name;
    case T_Channel_Class::Temperature:
        return temp.name;
    case T_Channel_Class::Conductivity:
        return cond.name;
    case T_Channel_Class::Other:
        break;
    }
    return {};
}

// A mark without readings gives an empty text, not the missing-value text, which stands for a
// reading that exists but has no value.
QString T_Export_Engine::Build::level_text(const T_TimeMark& wl_mark) const
{
    if (wl_mark.ch_list().empty())
        return {};
    return level_value(wl_mark.ch_list().front().meas_value, length.decimals);
}

QString T_Export_Engine::Build::level_value(double metres, int decimals) const
{
    if (has_value(metres))
        return wl_level_text(metres, length.factor, decimals);
    return missing_text(decimals);
}

// The text differs by format because each reader expects its own: the declared missVal in XML, the
// RINVAL value in ZRXP, and a number in the rest.
QString T_Export_Engine::Build::missing_text(int decimals) const
{
    switch (format) {
    case f_XML:
        return missVal;
    case f_Wiski:
        return QLatin1String(kZrxpInvalid);
    case f_TNO:
        // tno_value multiplies by 100, so the division beforehand makes the mark come out
        // unscaled: -99.99 becomes -9999 and is written as -09999.
        return tno_value(kNoValue / 100.0); // -9999 in the file's centimetres
    case f_BNA:
        return FloatToStrFixed(kNoValue, kExportPrecision, decimals, TFormatSettings()); // always with "."
    default:
        // The factor 1 keeps the selected length unit from changing the mark.
        return wl_level_text(kNoValue, 1, decimals);
    }
}

// Looks for a level at exactly the time of the mark, without interpolation. If there is none the
// cell stays empty, so a reader can tell it from a level that was calculated but has no value.
QString T_Export_Engine::Build::level_at(const T_TimeMark& mark) const
{
    const int i = rec->find_exact_WL_INDEX_by_time(mark.time());
    return i < 0 ? QString() : level_text(rec->WL_time_list().at(i));
}

// Returns one cell per entry of list, in its order, so that columns stay aligned whatever a mark
// holds: for the list 1, 4 and a mark with channel 4 only, the first cell is empty and the second
// filled. If a channel occurs twice in a mark, the later reading wins.
std::vector<QString> T_Export_Engine::Build::cells(const T_MesuredData& r, const T_TimeMark& mark,
                                                   const std::vector<int>& list, bool masked) const
{
    std::vector<QString> row(list.size());
    for (const T_Measurement& m : mark.ch_list()) {
        // With masked set, readings of channels that are not marked active in the device info are
        // dropped, and their cells stay empty.
        if (masked && !YWord::readBit(r.device_info.ActiveChannels, m.channel_number))
            continue;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == m.channel_number)
                row[i] = value_text(r, m.channel_number, m.meas_value);
    }
    return row;
}

// ---------------------------------------------------------------- XL, XLS, CSV2

void T_Export_Engine::layout_table(Build& b, const QString& S)
{
    QStringList& out = *b.out;
    out << information_lines(*b.rec, S);
    // Three separators stand for the number, the empty column, date and time, so the first channel
    // falls in column 5. The title row and the data rows must keep the same four columns in front.
    const QString lead = S + S + S;
    QString chan = lead, longs = lead, units = lead;
    QString shorts = QStringLiteral("No") + S + S + QStringLiteral("Date") + S + QStringLiteral("Time");
    for (int ch : b.ch1) {
        chan += S + ch_title(ch);
        longs += S + delimited::field(b.long_name(ch), S);
        units += S + delimited::field(b.unit_name(ch), S);
        shorts += S + delimited::field(b.short_name(ch), S);
    }
    out << chan << longs;
    // GSM readings are not converted, so the table has no row of units and its head is one line
    // shorter.
    if (!b.gsm)
        out << units;
    out << shorts;
    const T_TimeList& marks = b.rec->time_list();
    out.reserve(out.size() + marks.count());
    for (int i = 0; i < marks.count(); ++i) {
        m_listener->gauge(i, marks.count());
        const T_TimeMark& m = marks.at(i);
        QString line = QString::number(i + 1) + S + S + b.times.date(m.time()) + S + b.times.time(m.time()) + S;
        // Each cell is followed by a separator, so data rows end in one while the title rows do
        // not.
        for (const QString& c : b.cells(*b.rec, m, b.ch1, true))
            line += c + S;
        out << line;
    }
}

// Writes nothing for wl_case 0. Case 1 takes its rows from the list of levels; the other cases
// follow the marks of the first recording and look up the level for each. Case 3 also puts the
// second recording to the right of the first, which is why the lines are gathered in blocks before
// they go out.
void T_Export_Engine::layout_table_wl(Build& b, const QString& S)
{
    if (b.wl_case == 0)
        return;
    const QString lead = S + S + S;
    const QString rowLead = QStringLiteral("No") + S + S + QStringLiteral("Date") + S + QStringLiteral("Time");
    QStringList block1 = information_lines(*b.rec, S);
    // The level has a column of its own, headed WL, in front of the channels; hence the extra
    // separator after lead.
    QString chan = lead + S + QStringLiteral("WL"), longs = lead + S + delimited::field(b.conv_name, S),
            units = lead + S + delimited::field(b.length.name, S);
    QString shorts = rowLead + S + delimited::field(channel_names().get_alternative_WL_Name_by_Index(b.conversion), S);
    for (int ch : b.ch1) {
        chan += S + ch_title(ch);
        longs += S + delimited::field(b.long_name(ch), S);
        units += S + delimited::field(b.unit_name(ch), S);
        shorts += S + delimited::field(b.short_name(ch), S);
    }
    block1 << chan << longs << units << shorts;
    if (b.wl_case == 1) {
        const T_TimeList& wl = b.rec->WL_time_list();
        for (int i = 0; i < wl.count(); ++i) {
            m_listener->gauge(i, wl.count());
            const T_TimeMark& m = wl.at(i);
            block1 << QString::number(i + 1) + S + S + b.times.date(m.time()) + S + b.times.time(m.time()) + S +
                          b.level_text(m) + S;
        }
    } else {
        const T_TimeList& marks = b.rec->time_list();
        for (int i = 0; i < marks.count(); ++i) {
            m_listener->gauge(i, marks.count());
            const T_TimeMark& m = marks.at(i);
            QString line = QString::number(i + 1) + S + S + b.times.date(m.time()) + S + b.times.time(m.time()) + S +
                           b.level_at(m) + S;
            for (const QString& c : b.cells(*b.rec, m, b.ch1, false))
                line += c + S;
            block1 << line;
        }
    }
    // From here on rec2 is dereferenced, so wl_case 3 requires a second recording.
    if (b.wl_case != 3) {
        *b.out << block1;
        return;
    }

    QStringList block2 = information_lines(*b.rec2, S);
    chan = lead, longs = lead, units = lead, shorts = rowLead;
    for (int ch : b.ch2) {
        chan += S + ch_title(ch);
        longs += S + delimited::field(b.long_name(ch), S);
        units += S + delimited::field(b.unit_name(ch), S);
        shorts += S + delimited::field(b.short_name(ch), S);
    }
    block2 << chan << longs << units << shorts;
    const T_TimeList& marks2 = b.rec2->time_list();
    for (int i = 0; i < marks2.count(); ++i) {
        const T_TimeMark& m = marks2.at(i);
        QString line = QString::number(i + 1) + S + S + b.times.date(m.time()) + S + b.times.time(m.time()) + S;
        for (const QString& c : b.cells(*b.rec2, m, b.ch2, false))
            line += c + S;
        block2 << line;
    }

    // The second block starts in column k + 7 on every line that has text.
    const qsizetype k = qsizetype(b.ch1.size());
    // Counted for the four information lines, which fill two columns: k + 5 separators after
    // column 2 lead to column k + 7. With two channels in the first block the second starts in
    // column 9.
    const QString filler = S.repeated(k + 5);
    const qsizetype n = std::max(block1.size(), block2.size());
    QStringList& out = *b.out;
    for (qsizetype i = 0; i < n; ++i) {
        const bool has1 = i < block1.size(), has2 = i < block2.size();
        if (!has2)
            out << block1[i];
        else if (!has1)
            out << filler + S + block2[i];
        else if (i <= 3)
            out << block1[i] + filler + block2[i];
        else if (i <= 8)
            out << block1[i] + S + S + block2[i];
        else
            out << block1[i] + S + block2[i];
    }
}

// ---------------------------------------------------------------- CSV1

void T_Export_Engine::layout_csv1(Build& b)
{
    const QString S = QStringLiteral(";");
    QStringList& out = *b.out;
    out << information_lines(*b.rec, S);
    const T_TimeList& marks = b.rec->time_list();
    // The channels stand one below the other, each with its title, names, unit, a rule and its
    // rows, so the marks are walked once per channel.
    for (std::size_t k = 0; k < b.ch1.size(); ++k) {
        m_listener->gauge(int(k), int(b.ch1.size()));
        const int ch = b.ch1[k];
        out << ch_title(ch) << b.long_name(ch) << b.short_name(ch);
        // The unit line is left out, not left empty, when there is no unit, so the rule comes one
        // line earlier.
        if (!b.gsm && channel_class(ch) != T_Channel_Class::Other)
            out << b.unit_name(ch);
        out << QLatin1String(kRule);
        for (int i = 0; i < marks.count(); ++i) {
            const T_TimeMark& m = marks.at(i);
            // get_value_by_ch gives null for a mark without this channel, and no row is written.
            // The water-level form behaves differently and keeps the row with an empty value.
            if (const T_Measurement* r = m.get_value_by_ch(ch))
                out << b.times.date(m.time()) + S + b.times.time(m.time()) + S + b.value_text(*b.rec, ch, r->meas_value);
        }
    }
}

void T_Export_Engine::layout_csv1_wl(Build& b)
{
    const QString S = QStringLiteral(";");
    QStringList& out = *b.out;
    const QString device = translated("device", "Device");
    out << device + QStringLiteral(" 1") << information_lines(*b.rec, S);
    // The second device is announced only if channels of it were chosen; ch2 may be filled only
    // together with rec2.
    if (!b.ch2.empty())
        out << device + QStringLiteral(" 2") << information_lines(*b.rec2, S);
    out << QStringLiteral("CH0") << QStringLiteral("WL") << b.conv_name << b.length.name << QLatin1String(kRule);
    const T_TimeList& wl = b.rec->WL_time_list();
    for (int i = 0; i < wl.count(); ++i) {
        const T_TimeMark& m = wl.at(i);
        out << b.times.date(m.time()) + S + b.times.time(m.time()) + S + b.level_text(m);
    }
    auto blocks = [&](const T_MesuredData& rec, const std::vector<int>& list) {
        const T_TimeList& marks = rec.time_list();
        for (std::size_t k = 0; k < list.size(); ++k) {
            m_listener->gauge(int(k), int(list.size()));
            const int ch = list[k];
            out << ch_title(ch) << b.long_name(ch) << b.short_name(ch);
            if (channel_class(ch) != T_Channel_Class::Other)
                out << b.unit_name(ch);
            out << QLatin1String(kRule);
            // For a channel not marked active, rows are still written for all marks, but with
            // empty values, even if readings are present.
            const bool active = YWord::readBit(rec.device_info.ActiveChannels, ch);
            for (int i = 0; i < marks.count(); ++i) {
                const T_TimeMark& m = marks.at(i);
                const T_Measurement* r = active ? m.get_value_by_ch(ch) : nullptr;
                out << b.times.date(m.time()) + S + b.times.time(m.time()) + S +
                           (r ? b.value_text(rec, ch, r->meas_value) : QString());
            }
        }
    };
    blocks(*b.rec, b.ch1);
    if (b.rec2)
        blocks(*b.rec2, b.ch2);
}

// ---------------------------------------------------------------- GWBase

namespace {
// The value cells of a GWBase row, with the marker after the first one when asked.
QString gwbase_cells(const std::vector<QString>& cells, const T_Export_Options& o)
{
    // Cells 15 and 72 with the separator ; and the tag T give 15;T;72. An empty cell keeps its
    // place between the separators, and an empty list gives an empty text without the tag.
    QString line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += o.gw_separator;
        line += delimited::number(cells[i], o.gw_separator);
        if (i == 0 && o.gw_insert_tag)
            line += o.gw_separator + o.gw_tag;
    }
    return line;
}
} // namespace

void T_Export_Engine::layout_gwbase(Build& b)
{
    // Replaces the formats chosen by the user, and must come before the first row.
    b.times = T_Time_Texts(QLatin1String(kFixedDate), QLatin1String(kFixedTime));
    const T_Export_Options& o = m_options;
    QStringList& out = *b.out;
    const QString loc = delimited::field(location_text(b.rec->device_info), o.gw_separator);
    out << loc;
    const T_TimeList& marks = b.rec->time_list();
    for (int i = 0; i < marks.count(); ++i) {
        m_listener->gauge(i, marks.count());
        const T_TimeMark& m = marks.at(i);
        // Date and time share one column, parted by a blank, so the first cell is in the third
        // column, after the location.
        out << loc + o.gw_separator + b.times.date(m.time()) + QLatin1Char(' ') + b.times.time(m.time()) + o.gw_separator +
                   gwbase_cells(b.cells(*b.rec, m, b.ch1, true), o);
    }
}

void T_Export_Engine::layout_gwbase_wl(Build& b)
{
    b.times = T_Time_Texts(QLatin1String(kFixedDate), QLatin1String(kFixedTime));
    const T_Export_Options& o = m_options;
    const QString& S = o.gw_separator;
    QStringList& out = *b.out;
    const QString loc = delimited::field(location_text(b.rec->device_info), S);
    out << loc;
    // In the water-level form the marker follows the level. The channel cells are therefore joined
    // by hand below, because gwbase_cells would put a marker after the first channel too.
    const QString tag = o.gw_insert_tag ? S + o.gw_tag : QString();
    if (b.wl_case == 1) {
        const T_TimeList& wl = b.rec->WL_time_list();
        for (int i = 0; i < wl.count(); ++i) {
            const T_TimeMark& m = wl.at(i);
            out << loc + S + b.times.date(m.time()) + QLatin1Char(' ') + b.times.time(m.time()) + S +
                       delimited::number(b.level_text(m), S) + tag;
        }
    } else if (b.wl_case != 0) {
        // The rows follow the channel marks, and a mark without a calculated level keeps an empty
        // cell. With wl_case 0 neither branch runs and the location line stands alone.
        const T_TimeList& marks = b.rec->time_list();
        for (int i = 0; i < marks.count(); ++i) {
            m_listener->gauge(i, marks.count());
            const T_TimeMark& m = marks.at(i);
            QString line = loc + S + b.times.date(m.time()) + QLatin1Char(' ') + b.times.time(m.time()) + S +
                           delimited::number(b.level_at(m), S) + tag + S;
            const std::vector<QString> cells = b.cells(*b.rec, m, b.ch1, false);
            for (std::size_t c = 0; c < cells.size(); ++c)
                line += (c ? S : QString()) + delimited::number(cells[c], S);
            out << line;
        }
    }
}

// ---------------------------------------------------------------- AquaInfo

namespace {
QString aqua_identifier(const T_Device_Info& d, const T_Export_Options& o)
{
    // The identifier is either the first eight characters of the comment or the whole identity:
    // WELL-0001-N as a comment gives WELL-000, while a shorter comment is used as it is.
    return delimited::field(o.aqua_id_from_comment ? comment_text(d).left(kAquaIdChars) : d.Identity,
                            o.aqua_separator);
}
} // namespace

void T_Export_Engine::layout_aquainfo(Build& b)
{
    b.times = T_Time_Texts(QLatin1String(kFixedDate), QLatin1String(kFixedTime));
    const T_Export_Options& o = m_options;
    const QString& S = o.aqua_separator;
    QStringList& out = *b.out;
    out << delimited::row({o.aqua_id, o.aqua_date, o.aqua_time, o.aqua_temp}, S);
    // Returns after the title row, so a GSM recording or one without an active temperature channel
    // still gives a file with its column names.
    if (b.gsm || !YWord::readBit(b.rec->device_info.ActiveChannels, kAquaTemperatureChannel))
        return;
    const QString id = aqua_identifier(b.rec->device_info, o);
    const T_TimeList& marks = b.rec->time_list();
    for (int i = 0; i < marks.count(); ++i) {
        m_listener->gauge(i, marks.count());
        const T_TimeMark& m = marks.at(i);
        for (const T_Measurement& r : m.ch_list())
            if (r.channel_number == kAquaTemperatureChannel)
                out << id + S + b.times.date(m.time()) + S +
                           b.times.time(m.time()) + S +
                           delimited::number(b.value_text(*b.rec, kAquaTemperatureChannel, r.meas_value), S);
    }
}

void T_Export_Engine::layout_aquainfo_wl(Build& b)
{
    b.times = T_Time_Texts(QLatin1String(kFixedDate), QLatin1String(kFixedTime));
    const T_Export_Options& o = m_options;
    const QString& S = o.aqua_separator;
    QStringList& out = *b.out;
    const QString id = aqua_identifier(b.rec->device_info, o);
    // The columns hold the first recording's level and temperature only: with
    // a second recording the rows are those of the first recording's channels
    // (or of the level alone when none of them is chosen).
    if (b.ch1.empty()) {
        out << delimited::row({o.aqua_id, o.aqua_date, o.aqua_time, o.aqua_wl}, S);
        const T_TimeList& wl = b.rec->WL_time_list();
        for (int i = 0; i < wl.count(); ++i) {
            const T_TimeMark& m = wl.at(i);
            out << id + S + b.times.date(m.time()) + S +
                       b.times.time(m.time()) + S + delimited::number(b.level_text(m), S);
        }
    } else {
        out << delimited::row({o.aqua_id, o.aqua_date, o.aqua_time, o.aqua_wl, o.aqua_temp}, S);
        // The level is looked up by the time of each channel mark, so a level at a time without
        // such a mark does not appear in this form.
        const T_TimeList& marks = b.rec->time_list();
        for (int i = 0; i < marks.count(); ++i) {
            m_listener->gauge(i, marks.count());
            const T_TimeMark& m = marks.at(i);
            // Null when the mark has no temperature; the row is still written, with its last cell
            // empty, because the level may be there.
            const T_Measurement* t = m.get_value_by_ch(kAquaTemperatureChannel);
            out << id + S + b.times.date(m.time()) + S +
                       b.times.time(m.time()) + S + delimited::number(b.level_at(m), S) + S +
                       (t ? delimited::number(b.value_text(*b.rec, kAquaTemperatureChannel, t->meas_value), S) : QString());
        }
    }
}
