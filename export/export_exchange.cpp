// The exchange layouts of one quantity per block or per file: ZRXP for
// WISKI and the fixed-width BNA files.

#include "export_build.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"
#include "core/delimited_text.h"
#include "core/file_names.h"
#include "data/YWEZ_file.h"
#include "data/channel_names.h"
#include "data/recording_kind.h"
#include "data/wl_calculation.h"

#include <cmath>
#include <optional>

#include <QFileInfo>

namespace {
// Writes recordings in the layouts of other programs: ZRXP, HYDRAS 3, BNA, TNO/NITG and Delft-FEWS
// PI XML. The ZRXP, TNO and XML layouts append their lines to the list of the build, while HYDRAS
// and BNA clear and refill m_output for one quantity at a time and pass it on through save_part,
// which makes the name unique and notes a failed save. Apart from TNO, which writes a single level
// series, a layout puts the water level first, then the chosen channels of the first recording,
// then those of the second if there is one. Names, unit factors and missing-value texts come from
// the build, so it must be filled before a layout runs.
constexpr char kZrxpDate[] = "yyyymmdd";
constexpr char kZrxpTime[] = "hhnnss";
// Ends every keyword's value on a ZRXP line.
constexpr char kZrxpField[] = "|*|";
constexpr char kBnaTime[] = "hh:nn:ss";
constexpr char kHydrasDate[] = "dd.mm.yyyy";
constexpr char kHydrasTime[] = "hh:nn:ss";
// The inner quotes make the slash literal text; unquoted, it would stand for the date separator in
// a pattern of this kind.
constexpr char kBnaDate[] = "mm\"/\"dd\"/\"yy";
// HYDRAS and BNA both use these two patterns in file names. Commas part the fields because a slash
// would be taken for a folder and a colon is not allowed in a Windows file name.
constexpr char kBnaNameDate[] = "yyyy,mm,dd";
constexpr char kBnaNameTime[] = "hh,nn,ss";
constexpr int kBnaLength = 5;
// Used for readings and for the missing-value text alike, so both carry the same number of
// decimals.
constexpr int kBnaDecimals = 2;
constexpr int kRangeDecimals = 3;

// Closes the head of a ZRXP block. RINVAL declares the same kZrxpInvalid that missing_text writes
// for this format; if the two differed, a reader would take a gap for a measured value.
QString zrxp_rules()
{
    return QStringLiteral("#RINVAL") + QLatin1String(kZrxpInvalid) +
           QStringLiteral("|*|#RTIMELVLhigh-resolution|*|#RNR-1|*|");
}

QString range(float v)
{
    return FloatToStrFixed(v, kExportPrecision, kRangeDecimals);
}

bool listed(const std::vector<int>& list, int ch)
{
    return std::find(list.begin(), list.end(), ch) != list.end();
}

// A part of a file name, cleaned as every name from a logger's text is, and
// without a dot, which the extension rule would take for the start of an
// extension. Short enough that the identity, the sensor and the times all fit.
QString clean_name_part(const QString& s)
{
    // The second argument of fit is the room to keep free, so the maximum minus 100 leaves the
    // part about 100 bytes. Two such parts, three underscores, a date of 10 characters and a time
    // of 8 come to 221.
    constexpr int kPartBytes = 100;
    return file_names::fit(file_names::clean(s).replace(QLatin1Char('.'), QLatin1Char('_')),
                           file_names::kMaxNameBytes - kPartBytes);
}

// Room left after a part's name for its extension and a number that keeps it apart.
constexpr int kPartTailBytes = 8 + file_names::kNumberBytes;
} // namespace

// ---------------------------------------------------------------- ZRXP

void T_Export_Engine::layout_zrxp(Build& b)
{
    // ZRXP is read as UTF-8 or 8-bit: a UTF-16 choice becomes UTF-8 for this export.
    if (f_codec == UTF_16)
        m_codec_override = UTF_8;
    QStringList& out = *b.out;
    const T_Device_Info& d = b.rec->device_info;
    const QString tab = QStringLiteral("\t");
    out << QStringLiteral("## Record-Data of ORVELT Device SN:") + tab + QString::number(d.SN)
        << QStringLiteral("## Device-ID:") + tab + QString::number(d.Class) + QLatin1Char('.') + QString::number(d.Group)
        << QStringLiteral("## Device-Version:") + tab + QString::number(d.Year) + QLatin1Char('.') +
               QString::number(d.Week)
        << QString() << QStringLiteral("## Compensated Pressure- and Temperature-Range(s):")
        << QStringLiteral("## P1 min / max(bar):") + tab + range(d.P1Min) + tab + range(d.P1Max);
    // The ranges of P2 and TOB2 depend on channels 2 and 5 being chosen from the first recording;
    // those of P1 and TOB1 are written regardless.
    if (listed(b.ch1, 2))
        out << QStringLiteral("## P2 min / max(bar):") + tab + range(d.P2Min) + tab + range(d.P2Max);
    out << QStringLiteral("## TOB1 min / max(bar):") + tab + range(d.TOB1Min) + tab + range(d.TOB1Max);
    if (listed(b.ch1, 5))
        out << QStringLiteral("## TOB2 min / max(bar):") + tab + range(d.TOB2Min) + tab + range(d.TOB2Max);
    out << QString();
    // A recording without marks has no start; the line names the recording's start time then.
    const double first = b.rec->time_list().empty() ? b.rec->start_time : b.rec->time_list().at(0).time();
    out << QStringLiteral("## Record-Startdate- and time:") + tab + FormatDateTime(QLatin1String(kZrxpDate), first) +
               tab + FormatDateTime(QLatin1String(kZrxpTime), first);
    out << QString();
    // An empty station name stands for this recording's identity, for this export only.
    const QString station = delimited::field(f_SName.isEmpty() ? d.Identity : f_SName, QLatin1String(kZrxpField));
    out << QStringLiteral("#SNAME") + station + QStringLiteral("|*|#SWATER") +
               delimited::field(f_SWater, QLatin1String(kZrxpField)) + QStringLiteral("|*|");

    // Must be set before the first block, because the data lines take their stamps from b.times.
    // Neither pattern has separators, so date and time run together: 5 March 2024, 14:07:09
    // becomes 20240305140709, followed by a blank and the value.
    b.times = T_Time_Texts(QLatin1String(kZrxpDate), QLatin1String(kZrxpTime));
    // Appends the data lines of one block. With level set, it writes one line per mark and does
    // not look at ch; otherwise a mark without a reading of ch gives no line at all, so a gap in
    // the channel shows as a missing time, not as an invalid value.
    auto data = [&](const T_MesuredData& rec, const T_TimeList& marks, int ch, bool level) {
        for (int i = 0; i < marks.count(); ++i) {
            const T_TimeMark& m = marks.at(i);
            const QString stamp = b.times.date(m.time()) + b.times.time(m.time()) + QLatin1Char(' ');
            if (level) {
                out << stamp + b.level_text(m);
                continue;
            }
            // There is no break after a match: if a mark holds several readings of the channel,
            // they are all written under the same stamp.
            for (const T_Measurement& r : m.ch_list())
                if (r.channel_number == ch)
                    out << stamp + (b.gsm ? b.stored_text(r.meas_value) : b.value_text(rec, ch, r.meas_value));
        }
    };
    // Writes the head of one channel and then its data. The order matters to the reader of the
    // file, since the data lines carry no channel number and belong to the head above them.
    auto block = [&](const T_MesuredData& rec, int ch) {
        const QString longName = delimited::field(b.long_name(ch), QLatin1String(kZrxpField));
        out << QStringLiteral("#SANRChannel ") + QString::number(ch) + QStringLiteral("|*|#CNAME") + longName +
                   QStringLiteral("|*|");
        // A channel of the other class has neither a unit nor a value text, so its block ends
        // after the head. A GSM recording is exempt: its readings are written as stored, under the
        // unit "not defined", whatever the class.
        const bool other = b.class_of(ch) == T_Channel_Class::Other;
        if (b.gsm)
            out << QStringLiteral("#CTYPEn-min-ip|*|#CUNITnot defined|*|");
        else if (!other)
            out << QStringLiteral("#CTYPEn-min-ip|*|#CUNIT") + b.unit_name(ch) + QStringLiteral("|*|");
        // The exchange number is left out in the water-level form. The conditional part and the
        // rules are joined into one string, so the head has the same number of lines either way.
        out << (b.wl ? QString() : QStringLiteral("#REXCHANGE") + QString::number(d.SN) + QLatin1Char('_') + longName +
                                       QStringLiteral("|*|")) +
                   zrxp_rules();
        if (!other || b.gsm)
            data(rec, rec.time_list(), ch, false);
    };
    // The level block takes its marks from the water-level list, not from the time list of the
    // channels, and is numbered as channel 0.
    if (b.wl) {
        out << QStringLiteral("#SANRChannel 0|*|#CNAME") + b.conv_name + QStringLiteral("|*|")
            << QStringLiteral("#CTYPEn-min-ip|*|#CUNIT") + b.length.name + QStringLiteral("|*|")
            << zrxp_rules();
        data(*b.rec, b.rec->WL_time_list(), 0, true);
    }
    for (std::size_t k = 0; k < b.ch1.size(); ++k) {
        m_listener->gauge(int(k), int(b.ch1.size()));
        block(*b.rec, b.ch1[k]);
    }
    // Without a second recording rec2 is null and must not be dereferenced; the channels in ch2
    // belong to that recording alone.
    if (b.rec2)
        for (int ch : b.ch2)
            block(*b.rec2, ch);
}

// ---------------------------------------------------------------- files per quantity

void T_Export_Engine::save_part(Build& b, const QString& folder, const QString& name)
{
    // Every file of the export keeps a name of its own, one the file system takes.
    const QString fitted = file_names::fit(name, kPartTailBytes);
    // Tries the plain name first, then _2, _3 and so on: with W7_CH3 already taken, the next part
    // becomes W7_CH3_2. Case is ignored because W7 and w7 are the same file on Windows. The suffix
    // does not push the name over the limit, since fit has kept kNumberBytes free for it.
    QString unique = fitted;
    for (int n = 2; b.part_names.contains(unique, Qt::CaseInsensitive); ++n)
        unique = fitted + QLatin1Char('_') + QString::number(n);
    // Entered before saving, so a name stays taken even if its file could not be written.
    b.part_names << unique;
    // f_output_file is replaced for each part and keeps the path of the last one when the layout
    // is done.
    f_output_file = folder.isEmpty() ? unique : folder + QLatin1Char('/') + unique;
    // A failed part only clears the flag; the remaining parts are still attempted, and the caller
    // learns of the failure from parts_ok.
    if (!save_file())
        b.parts_ok = false;
}

// ---------------------------------------------------------------- HYDRAS 3

void T_Export_Engine::layout_hydras(Build& b)
{
    // The water-level form saves to the configured folder, the plain form beside the chosen output
    // file. The slash is tested first because QFileInfo::path() returns "." for a bare name,
    // whereas save_part expects an empty folder in that case.
    const QString folder =
        b.wl ? TIniHandler::getInstance().HYD_Dir()
             : (f_output_file.contains(QLatin1Char('/')) ? QFileInfo(f_output_file).path() : QString());
    // Lines and file names need different patterns, and a T_Time_Texts holds just one pair, hence
    // two objects. They are declared outside the file lambda so that their cached texts serve all
    // parts of the export.
    T_Time_Texts line_times{QString::fromLatin1(kHydrasDate), QString::fromLatin1(kHydrasTime)};
    T_Time_Texts name_times{QString::fromLatin1(kBnaNameDate), QString::fromLatin1(kBnaNameTime)};
    // Formats one reading for HYDRAS. Pressures and levels take f_dp decimals and temperatures
    // f_dt; the rest keep the decimals of their unit. GSM readings bypass all of this and are
    // written as stored.
    auto value = [&](const T_MesuredData& rec, int ch, double v) -> QString {
        if (b.gsm)
            return b.stored_text(v);
        const T_Channel_Class c = b.class_of(ch);
        return b.value_text(rec, ch, v,
                            c == T_Channel_Class::Pressure || c == T_Channel_Class::Level ? f_dp
                            : c == T_Channel_Class::Temperature                           ? f_dt
                                                                                          : b.decimals_of(ch));
    };
    // One file: `label` names the quantity in the file name when the sensor has no name.
    auto file = [&](const T_MesuredData& rec, const T_TimeList& marks, int ch, bool level, const QString& sensor,
                    const QString& label) {
        if (marks.empty())
            return; // no first time to name the file after
        // The buffer is shared by all parts; without clearing it, a file would begin with the
        // lines of the one before.
        m_output.clear();
        m_output << QStringLiteral("<STATION>") + delimited::one_line(rec.device_info.Identity) +
                        QStringLiteral("</STATION><SENSOR>") + delimited::one_line(sensor) + QStringLiteral("</SENSOR>");
        // For a channel of the other class the loop below is skipped but the part is still saved,
        // so its file holds the station line and nothing else.
        const bool other = !level && !b.gsm && channel_class(ch) == T_Channel_Class::Other;
        for (int i = 0; i < marks.count() && !other; ++i) {
            const T_TimeMark& m = marks.at(i);
            const QString stamp = line_times.date(m.time()) + QLatin1Char('\t') + line_times.time(m.time()) +
                                  QLatin1Char('\t');
            if (level) {
                // The level is the first reading of its mark, so a mark in the water-level list
                // must hold at least one.
                m_output << stamp + b.level_value(m.ch_list().front().meas_value, f_dp);
                continue;
            }
            for (const T_Measurement& r : m.ch_list())
                if (r.channel_number == ch)
                    m_output << stamp + value(rec, ch, r.meas_value);
        }
        // The first mark of the whole list names the file, even if the channel has its first
        // reading later. BNA differs here and uses the first time it has written.
        const double first = marks.at(0).time();
        const QString name = sensor.isEmpty() ? label : clean_name_part(sensor);
        // Identity W7, no sensor name, channel 3 and a first mark on 5 March 2024 at 14:07:09 give
        // W7_CH3_2024,03,05_14,07,09. Two channels with the same sensor name would collide here;
        // save_part numbers the second.
        save_part(b, folder,
                  clean_name_part(rec.device_info.Identity) + QLatin1Char('_') + name + QLatin1Char('_') +
                      name_times.date(first) + QLatin1Char('_') + name_times.time(first));
    };
    // With level set, the lambda never reads the channel argument, so the 0 has no effect on the
    // output.
    if (b.wl)
        file(*b.rec, b.rec->WL_time_list(), 0, true, channel_names().get_alternative_WL_Name_by_Index(b.conversion),
             QStringLiteral("WL"));
    auto files = [&](const T_MesuredData& rec, const std::vector<int>& list) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            m_listener->gauge(int(k), int(list.size()));
            const int ch = list[k];
            file(rec, rec.time_list(), ch, false, channel_names().get_alternative_CH_Name_by_Index(ch),
                 QStringLiteral("CH") + QString::number(ch));
        }
    };
    files(*b.rec, b.ch1);
    if (b.rec2)
        files(*b.rec2, b.ch2);
}

// ---------------------------------------------------------------- BNA

void T_Export_Engine::layout_bna(Build& b)
{
    const QString folder =
        b.wl ? TIniHandler::getInstance().BNA_Dir()
             : (f_output_file.contains(QLatin1Char('/')) ? QFileInfo(f_output_file).path() : QString());
    // The identity closes the first line, in quotes in the water-level form.
    const QString identity = delimited::field(b.rec->device_info.Identity, QString());
    const QString systemId = b.wl ? QStringLiteral("  \"SYS ID ") + identity + QLatin1Char('"')
                                  : QStringLiteral("  SYS ID  ") + identity;
    T_Time_Texts line_times{QString::fromLatin1(kBnaDate), QString::fromLatin1(kBnaTime)};
    T_Time_Texts name_times{QString::fromLatin1(kBnaNameDate), QString::fromLatin1(kBnaNameTime)};
    // The zero-filled field of a value already in its unit; a value without value in BNA's missing-value form.
    auto field = [&](double stored, double inUnit) {
        // The test looks at the stored value, not the converted one: once multiplied by a unit
        // factor, the missing-value mark could no longer be recognised. Callers may therefore
        // convert without checking first.
        return has_value(stored) ? YFloat::Str_leading_zeros(inUnit, kBnaLength, kBnaDecimals)
                                 : b.missing_text(kBnaDecimals);
    };
    // One file: the readings of `ch` (or the levels) of a list of marks.
    auto file = [&](const T_MesuredData& rec, const T_TimeList& marks, int ch, bool level, const QString& name) {
        if (marks.empty())
            return; // no first time to name the file after
        m_output.clear();
        // The file's first line carries the system's name, and its first time names the file.
        std::optional<double> first;
        // Builds the end of a line and has a side effect: the first call per file adds the
        // system's name and fixes the time that names the file. Call it just once for a line, and
        // only for a line that is really written.
        auto tail = [&](double t) {
            const QString text = QStringLiteral("  ") + line_times.time(t) + QStringLiteral("  ") + line_times.date(t) +
                                 (first ? QString() : systemId);
            // Set after the text is built, because the choice of systemId above depends on first
            // still being empty.
            if (!first)
                first = t;
            return text;
        };
        for (int i = 0; i < marks.count(); ++i) {
            const T_TimeMark& m = marks.at(i);
            if (level) {
                const double v = m.ch_list().front().meas_value;
                m_output << field(v, v * b.length.factor) + tail(m.time());
                continue;
            }
            // A channel of the other class has no value to write: its file stays empty.
            if (!b.gsm && channel_class(ch) == T_Channel_Class::Other)
                continue;
            for (const T_Measurement& r : m.ch_list())
                if (r.channel_number == ch) {
                    // For a GSM recording value_in_unit hands the reading back unchanged, so no
                    // separate branch is needed.
                    const QString value = field(r.meas_value, b.value_in_unit(rec, ch, r.meas_value));
                    m_output << value + tail(m.time());
                }
        }
        // If no line was written, for instance because the channel has no readings, the first mark
        // names the file. That mark exists, since an empty list has already returned.
        const double first_time = first.value_or(marks.at(0).time());
        // Emptiness is tested after cleaning, so a name that cleaning leaves with no characters
        // also falls back to CH and the number.
        QString label = clean_name_part(name);
        if (label.isEmpty())
            label = QStringLiteral("CH") + QString::number(ch);
        save_part(b, folder,
                  clean_name_part(rec.device_info.Identity) + QLatin1Char('_') + label + QLatin1Char('_') +
                      name_times.date(first_time) + QLatin1Char('_') + name_times.time(first_time));
    };
    if (b.wl && !b.rec->WL_time_list().empty())
        file(*b.rec, b.rec->WL_time_list(), 0, true, b.conv_name);
    auto files = [&](const T_MesuredData& rec, const std::vector<int>& list) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            m_listener->gauge(int(k), int(list.size()));
            const int ch = list[k];
            file(rec, rec.time_list(), ch, false, b.long_name(ch));
        }
    };
    files(*b.rec, b.ch1);
    if (b.rec2)
        files(*b.rec2, b.ch2);
}

// ---------------------------------------------------------------- TNO/NITG

namespace {
constexpr char kTnoDate[] = "yyyy\"/\"mm\"/\"dd";
constexpr char kTnoTime[] = "hh:nn:ss";

// The column lines describe the nine fields that the row lambda in layout_tno writes, in the same
// order and with the value in centimetres. A change to one has to be made in the other too.
const char* const kTnoHeader[] = {"#DATA_SET_NAME_IN= DINO",
                                  "#DATA_SET_NAME_OUT=",
                                  "#REMARK=",
                                  "#OBJECT_MEASUREMENT_TYPE= GWL",
                                  "#COLUMN= 9",
                                  "#COLUMN_INFO= 1, OBJECT_ID",
                                  "#COLUMN_INFO= 2, OBJECT_SUB_ID",
                                  "#COLUMN_INFO= 3, DATE, YYYY/MM/DD",
                                  "#COLUMN_INFO= 4, TIME, HH24:MI:SS",
                                  "#COLUMN_INFO= 5, VALUE, CM, MP",
                                  "#COLUMN_INFO= 6, REM",
                                  "#COLUMN_INFO= 7, QLT",
                                  "#COLUMN_INFO= 8, REL",
                                  "#COLUMN_INFO= 9, NOTE",
                                  "#COLUMN_SEPERATOR= ;",
                                  "#DATA_INSERT_METHOD=",
                                  "#DATA_UPDATE_METHOD=",
                                  "#EOH="};
} // namespace

// Turns metres into whole centimetres in a field at least six characters wide, the minus sign
// included: 1.234 gives 000123 and -0.5 gives -00050. Longer numbers are not cut, as
// rightJustified only pads.
QString tno_value(double metres)
{
    const auto n = static_cast<std::int64_t>(std::nearbyint(metres * 100.0));
    if (metres >= 0)
        return QString::number(n).rightJustified(6, QLatin1Char('0'));
    return QLatin1Char('-') + QString::number(n < 0 ? -n : n).rightJustified(5, QLatin1Char('0'));
}

// Tells whether a level means that no water stands over the sensor, within the threshold. The
// offset is taken off first, and the conversion index decides which way the comparison runs; an
// index outside 0 to 2 is never dry.
bool tno_is_dry(double metres, const T_Device_Info& d, double threshold)
{
    const double v = metres - d.offset;
    switch (d.conversion_index) {
    case 0:
        return v <= threshold;
    // A depth to water grows as the water falls, so the test is reversed: with length_B 10 and a
    // threshold of 0.1, values from 9.9 up are dry.
    case 1:
        return v >= double(d.length_B) - threshold;
    case 2:
        // Here the dry point is length_A minus length_B: 12 and 10 with a threshold of 0.1 make
        // 2.1 and below dry.
        return v <= double(d.length_A) - double(d.length_B) + threshold;
    default:
        return false;
    }
}

// Splits an identity into object and sub-object at the first dash: B12-3 gives B12 and 3, and
// A-1-2 gives A and 1-2. Without a dash the sub-object is 00, so W7 gives W7 and 00.
std::pair<QString, QString> tno_identifiers(const QString& identity)
{
    const qsizetype dash = identity.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        return {identity.left(dash), identity.mid(dash + 1)};
    // An empty identity or a single blank becomes object 0, which keeps the first column filled.
    const bool none = identity.isEmpty() || identity == QLatin1String(" ");
    return {none ? QStringLiteral("0") : identity, QStringLiteral("00")};
}

void T_Export_Engine::layout_tno(Build& b)
{
    QStringList& out = *b.out;
    T_Device_Info& d = b.rec->device_info;
    // Plain names, not a structured binding: clang before 16 lets no lambda capture one.
    const std::pair<QString, QString> ids = tno_identifiers(d.Identity);
    const QString id = delimited::field(ids.first, QStringLiteral(";"));
    const QString index = delimited::field(ids.second, QStringLiteral(";"));
    // tno_is_dry reads the conversion from the device info, so the chosen one has to be there
    // before the first row. The reference is to the recording itself, so the change outlasts this
    // layout.
    if (b.wl)
        d.conversion_index = b.conversion;
    if (f_write_header) {
        // Read once for both texts, so date and time cannot fall on different sides of midnight.
        const double now = Now();
        out << QStringLiteral("#TNO_NITG_EXCHANGE_FILE=") << QStringLiteral("#FILE_SOURCE= ") + f_input_file
            << QStringLiteral("#FILE_DATE= ") + FormatDateTime(QLatin1String(kTnoDate), now) + QLatin1Char(' ') +
                   FormatDateTime(QLatin1String(kTnoTime), now);
        for (const char* line : kTnoHeader)
            out << QLatin1String(line);
    }
    b.times = T_Time_Texts(QLatin1String(kTnoDate), QLatin1String(kTnoTime));
    // A value without value is no water column at all: it is never "dry".
    auto line = [&](const T_TimeMark& m, double x) {
        const bool valued = has_value(x);
        // The four semicolons after the value close column 5 and leave 6, 7 and 8 empty, which
        // puts "dry" in column 9, the note. The row has nine columns whether or not the note is
        // filled.
        out << id + QLatin1Char(';') + index + QLatin1Char(';') + b.times.date(m.time()) + QLatin1Char(';') +
                   b.times.time(m.time()) + QLatin1Char(';') + (valued ? tno_value(x) : b.level_value(x, 0)) +
                   QStringLiteral(";;;;") + (valued && tno_is_dry(x, d, f_TNO_dry) ? QStringLiteral("dry") : QString());
    };
    if (b.wl) {
        const T_TimeList& wl = b.rec->WL_time_list();
        for (int i = 0; i < wl.count(); ++i) {
            const T_TimeMark& m = wl.at(i);
            // Takes a mark only if its first reading has channel number 0, the number under which
            // levels are kept; an empty mark is passed over.
            if (!m.ch_list().empty() && m.ch_list().front().channel_number == 0)
                line(m, m.ch_list().front().meas_value);
        }
        return;
    }
    // The stored levels as they are, from the channel that holds them (the
    // export refuses a recording of other readings); only the water-level form computes levels.
    const int held = own_level_channels(level_source(d).pressure).master;
    // With no channel that holds levels, or one that was not chosen, the export ends with the
    // header, if that was asked for, and no rows.
    if (held < 0 || !listed(b.ch1, held))
        return;
    const T_TimeList& marks = b.rec->time_list();
    for (int i = 0; i < marks.count(); ++i) {
        m_listener->gauge(i, marks.count());
        const T_TimeMark& m = marks.at(i);
        for (const T_Measurement& r : m.ch_list())
            if (r.channel_number == held)
                line(m, r.meas_value);
    }
}

// ---------------------------------------------------------------- Delft-FEWS PI XML

namespace {
constexpr char kPiNamespace[] = "http://www.wldelft.nl/fews/PI";
constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kPiSchema[] = "http://fews.wldelft.nl/schemas/version1.0/pi-schemas/pi_timeseries.xsd";
constexpr char kPiDate[] = "yyyy-mm-dd";
constexpr char kPiTime[] = "hh:nn:ss";

// Text and attribute values escaped; in an 8-bit file every character beyond
// ASCII becomes a character reference, so the file reads the same everywhere.
QString xml_text(const QString& s, bool ascii)
{
    QString out;
    out.reserve(s.size());
    // Walking code points instead of UTF-16 units keeps a surrogate pair together: U+1F600 becomes
    // the one reference &#128512;, where its two halves would give two invalid ones.
    for (char32_t c : s.toUcs4()) {
        switch (c) {
        case U'&': out += QStringLiteral("&amp;"); break;
        case U'<': out += QStringLiteral("&lt;"); break;
        case U'>': out += QStringLiteral("&gt;"); break;
        case U'"': out += QStringLiteral("&quot;"); break;
        case U'\'': out += QStringLiteral("&apos;"); break;
        default:
            // A character XML does not allow (a control from someone else's file) would leave no readable file.
            if (c < 0x20 && !wz5::is_xml_char(QChar(char16_t(c))))
                out += QChar(QChar::ReplacementCharacter);
            else if (ascii && c > 0x7F)
                out += QStringLiteral("&#") + QString::number(quint32(c)) + QLatin1Char(';');
            else
                out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

// Numbers in XML carry a point whatever the user's separator.
QString with_point(QString number)
{
    return number.replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
}
} // namespace

void T_Export_Engine::layout_pi_xml(Build& b)
{
    QStringList& out = *b.out;
    const T_Codierung codec = f_codec;
    const bool ascii = codec == ASCII;
    auto x = [ascii](const QString& s) { return xml_text(s, ascii); };
    // Dates and times with "-" and ":" whatever the user's separators.
    const TFormatSettings xmlFormat;
    auto date = [&](double t) { return FormatDateTime(QLatin1String(kPiDate), t, xmlFormat); };
    auto time = [&](double t) { return FormatDateTime(QLatin1String(kPiTime), t, xmlFormat); };

    // The ASCII form needs no encoding declaration: a parser then assumes UTF-8, of which ASCII is
    // a subset, and xml_text has turned the characters above 0x7F into references. Any other codec
    // than ASCII and UTF_8 is declared as UTF-16.
    out << (codec == ASCII   ? QStringLiteral("<?xml version=\"1.0\"?>")
            : codec == UTF_8 ? QStringLiteral("<?xml version=\"1.0\"  encoding=\"UTF-8\"?>")
                             : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
    // %1 appears twice because schemaLocation holds a pair, the namespace and then the place of
    // its schema; the first half must equal the default namespace for a parser to match them.
    out << QStringLiteral("<TimeSeries xmlns=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1 %3\" version=\"1.2\">")
               .arg(QLatin1String(kPiNamespace), QLatin1String(kXsiNamespace), QLatin1String(kPiSchema));
    // The remarks come from the first recording and are repeated in the header of every series,
    // those of the second recording included.
    QString remarks;
    for (const QString& l : b.rec->user_meas_comment)
        remarks += l + QLatin1Char(' ');

    // Writes one complete series element: header, events and closing tag. A list without marks
    // returns before anything is written, so no element is left open.
    auto series = [&](const T_MesuredData& rec, const T_TimeList& marks, int ch, bool level,
                      const QString& parameter) {
        if (marks.empty())
            return; // no start and end to declare
        const double now = Now();
        out << QStringLiteral("<series>") << QStringLiteral("   <header>") << QStringLiteral("   <type>instantaneous</type>")
            << QStringLiteral("   <locationId>") + x(rec.device_info.Identity) + QStringLiteral("</locationId>")
            << QStringLiteral("   <parameterId>") + x(parameter) + QStringLiteral("</parameterId>")
            << QStringLiteral("   <timeStep unit=\"second\" />")
            << QStringLiteral("   <startDate date=\"%1\" time=\"%2\" />").arg(date(marks.at(0).time()), time(marks.at(0).time()))
            << QStringLiteral("   <endDate date=\"%1\" time=\"%2\" /> ")
                   .arg(date(marks.at(marks.count() - 1).time()), time(marks.at(marks.count() - 1).time()))
            << QStringLiteral("   <missVal>") + x(f_missVal) + QStringLiteral("</missVal>")
            << QStringLiteral("   <longName>") + x(f_longName) + QStringLiteral("</longName>")
            << QStringLiteral("   <stationName>") + x(f_stationName) + QStringLiteral("</stationName>");
        // A channel of the other class gets a header without units and, through the loop condition
        // below, no events. A GSM recording gets its events for any class, with units "not
        // defined".
        const bool other = !level && channel_class(ch) == T_Channel_Class::Other;
        if (b.gsm)
            out << QStringLiteral("   <units>not defined</units>");
        else if (level)
            out << QStringLiteral("   <units>") + x(b.length.name) + QStringLiteral("</units>");
        else if (!other)
            out << QStringLiteral("   <units>") + x(b.unit_name(ch)) + QStringLiteral("</units>");
        out << QStringLiteral("   <sourceOrganisation>") + x(f_sourceOrganisation) + QStringLiteral("</sourceOrganisation>")
            << QStringLiteral("   <sourceSystem>") + x(f_sourceSystem) + QStringLiteral("</sourceSystem>")
            << QStringLiteral("   <fileDescription>") + x(remarks) + QStringLiteral("</fileDescription>")
            << QStringLiteral("   <creationDate>") + date(now) + QStringLiteral("</creationDate>")
            << QStringLiteral("   <creationTime>") + time(now) + QStringLiteral("</creationTime>")
            << QStringLiteral("   <region>") + x(f_region) + QStringLiteral("</region>") << QStringLiteral("   </header>");
        // The test is on the number, not on its text. The missing value is written just as it was
        // declared in missVal, without changing its decimal separator, so that a reader comparing
        // the two finds them equal.
        auto event = [&](double t, double v, const QString& text) {
            // A missing reading is written as the declared missing value.
            const QString value = has_value(v) ? with_point(text) : x(f_missVal);
            out << QStringLiteral("        \t<event date=\"%1\" time=\"%2\" value=\"%3\" flag=\"0\" />")
                       .arg(date(t), time(t), value);
        };
        for (int i = 0; i < marks.count() && (!other || b.gsm); ++i) {
            const T_TimeMark& m = marks.at(i);
            if (level) {
                const double v = m.ch_list().front().meas_value;
                event(m.time(), v, b.level_text(m));
                continue;
            }
            for (const T_Measurement& r : m.ch_list())
                if (r.channel_number == ch)
                    event(m.time(), r.meas_value, b.gsm ? FloatToStr(r.meas_value) : b.value_text(rec, ch, r.meas_value));
        }
        out << QStringLiteral("</series>");
    };
    if (b.wl)
        series(*b.rec, b.rec->WL_time_list(), 0, true, b.conv_name);
    for (std::size_t k = 0; k < b.ch1.size(); ++k) {
        m_listener->gauge(int(k), int(b.ch1.size()));
        series(*b.rec, b.rec->time_list(), b.ch1[k], false, b.long_name(b.ch1[k]));
    }
    if (b.rec2)
        for (int ch : b.ch2)
            series(*b.rec2, b.rec2->time_list(), ch, false, b.long_name(ch));
    out << QStringLiteral("</TimeSeries>");
}
