/*
 * Turns recordings into the XML header and keyed samples of a native measurement file, and back
 * again. Both directions go through the one shared T_LOGGER_FILE, which each write or read clears
 * and fills anew. When writing, the keys of the channel list go into the header and also label the
 * samples, so both have to be made from the same list. When reading, each element under
 * Transmitters becomes a recording, and its own channel list picks its readings out of the file's
 * single pool of samples.
 */
#include "wz5_header.h"

#include "logger_file.h"
#include "recording_kind.h"
#include "wz5_xml.h"
#include "xml_entities.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"
#include "core/tr.h"

#include <QDir>
#include <QDomDocument>

#include <cmath>
#include <unordered_map>

namespace wz5 {

using namespace xml;

namespace {
const QString kStartTimePattern = QStringLiteral("dd.mm.yyyy hh:nn:ss");
constexpr int kRecordSizeDigits = 7;
constexpr int kRecordSizeDecimals = 2;
constexpr int kConductivityRangeDecimals = 2;
constexpr int kConductivitySensorDecimals = 4;
// Channel numbers 0 to 14 can have a key in native_samples; a higher one is handled like an
// inactive channel. map_samples uses the same number as the most list entries one key may have.
constexpr int kMaxChannels = 15;

// A GSM type of 0 or more takes the place of the device's own comment, which is then left out of
// the file. With a negative type the comment's lines are joined by kCommentLineBreak, which
// comment_of turns back into line breaks.
QString native_comment(const T_Device_Info& d)
{
    const QString text = d.GSMTyp >= 0 ? QLatin1String(kGsmComment) + QString::number(d.GSMTyp)
                                       : comment_lines(d.Comment).join(QLatin1String(kCommentLineBreak));
    return escaped(text);
}

QStringList conductivity_lines(T_Device_Info d)
{
    if (!d.get_allows_conductivity_meas())
        return {el("ConductivitySensor", 0)};
    const int r = kConductivityRangeDecimals;
    const int s = kConductivitySensorDecimals;
    // combined_transmitter drops the first three entries by position and writes its own, so the
    // sensor flag, minimum and maximum have to stay in front.
    return {el("ConductivitySensor", 1),
            el("Conductivity_min", fixed(d.ConductivityMin, r)),
            el("Conductivity_max", fixed(d.ConductivityMax, r)),
            el("Conductivity_Range", d.conductivity_meas_range),
            el("Conductivity_Temperature_Coefficient", fixed(d.Conductivity_TemperatureCoeff_Media, s)),
            el("Conductivity_Sensor_Correction_1", fixed(d.conductivity_corr_range1, s)),
            el("Conductivity_Sensor_Correction_2", fixed(d.conductivity_corr_range2, s)),
            el("Conductivity_Sensor_Correction_3", fixed(d.conductivity_corr_range3, s)),
            el("Conductivity_Sensor_Correction_4", fixed(d.conductivity_corr_range4, s)),
            el("Conductivity_Sensor_Cell_Constant", fixed(d.Conductivity_CellConstant, s))};
}

QStringList user_measurement_lines(const T_MesuredData& rec)
{
    const QString in(kUserMeasIndent, QLatin1Char(' '));
    QStringList out;
    out << element(kUserMeasIndent, QStringLiteral("User_Measurements_Included"), QStringLiteral("1"));
    out << element(kUserMeasIndent, QStringLiteral("User_Measurements_Row"), QString::number(rec.user_meas_row));
    out << element(kUserMeasIndent, QStringLiteral("User_Measurements_Col"), QString::number(rec.user_meas_col));
    out << in + QStringLiteral("<User_Table>");
    for (int row = 0; row < rec.user_meas_row; ++row) {
        QString line = QString(kRowIndent, QLatin1Char(' ')) + QStringLiteral("<tr>");
        // The cells lie row after row in one list: with 3 columns, row 1 and column 2 give 1 * 3 +
        // 2 = 5. The product is formed in qsizetype, so a large table does not overflow an int.
        for (int col = 0; col < rec.user_meas_col; ++col) {
            // A table shorter than its size gets empty cells, so the file stays readable.
            const qsizetype i = qsizetype(row) * rec.user_meas_col + col;
            line += QStringLiteral("<td>") + escaped(rec.user_meas_list.value(i)) + QStringLiteral("</td>");
        }
        out << line + QStringLiteral("</tr>");
    }
    out << in + QStringLiteral("</User_Table>");
    // Written even when there are no remarks, because read_user_measurements throws when the
    // element is missing.
    out << in + QStringLiteral("<User_Remark>");
    for (const QString& remark : rec.user_meas_comment)
        out << element(kRemarkIndent, QStringLiteral("aline"), escaped(remark));
    out << in + QStringLiteral("</User_Remark>");
    return out;
}

QString record_size_text(double size)
{
    return FloatToStrFixed(size, kRecordSizeDigits, kRecordSizeDecimals);
}
} // namespace

// A size of 12.347 becomes the text 12.35 and then the number 12.35, the value a reader of the
// file gets. If the text does not read back as a number, the size is returned unrounded.
double header_record_size(double size)
{
    return FileNumber(record_size_text(size)).value_or(size);
}

// The document stays open until closing_lines ends it, so new elements belong before that call.
// `channels` has to be the list the samples are keyed by, since its keys are written here and
// looked up again by map_samples.
QStringList native_header(const T_MesuredData& rec, const std::vector<T_channel_spec>& channels,
                          const T_Short_Names& names)
{
    const T_Device_Info& d = rec.device_info;
    QStringList out = opening_lines(transmitter_type(d.Class, static_cast<int>(channels.size())));
    out << identity_lines(d);
    out << el("DeviceIdentity", escaped(d.Identity)) << el("BatteryCapacity", d.BatteryCapacity)
        << el("Comment", native_comment(d)) << el("CircularMemory", flag(d.Ringbuffer))
        << el("AvailableChannels", d.AvailableChannels)
        << el("AvailableCh_Text", escaped(channel_text(d.AvailableChannels, names)))
        << el("ActiveChannels", d.ActiveChannels)
        << el("ActiveCh_Text", escaped(channel_text(d.ActiveChannels, names)));
    // The ranges follow the available channels and not the active ones, so a channel that is
    // switched off in this recording keeps its limits in the file.
    out << range_lines(d.AvailableChannels, ranges_of(d));
    out << conductivity_lines(d);
    out << user_value_lines(d);
    // The start is written twice, as readable text and as a plain number. start_time_of takes the
    // number first and needs the text only when the number is absent.
    out << el("RecordNumber", escaped(rec.record_number))
        << el("RecordSize", record_size_text(rec.size))
        << el("StartTime", FormatDateTime(kStartTimePattern, rec.start_time))
        << el("StartTDateTime", general(rec.start_time));
    out << record_lines(d);
    if (rec.has_user_meas)
        out << user_measurement_lines(rec);
    else
        out << element(kUserMeasIndent, QStringLiteral("User_Measurements_Included"), QStringLiteral("0"));
    out << channel_list_lines(channels);
    out << closing_lines();
    return out;
}

std::vector<T_Meas> native_samples(const T_MesuredData& rec, const std::vector<T_channel_spec>& channels)
{
    std::array<int, kMaxChannels> keyOf;
    // -1 marks a channel without a key. The test for it in the loop also lets the first entry win
    // when the list names a channel number twice.
    keyOf.fill(-1);
    for (const T_channel_spec& c : channels)
        if (c.ch_no >= 0 && c.ch_no < kMaxChannels && keyOf[static_cast<std::size_t>(c.ch_no)] < 0)
            keyOf[static_cast<std::size_t>(c.ch_no)] = c.key;
    const T_TimeList& times = rec.time_list();
    std::vector<T_Meas> out;
    out.reserve(static_cast<std::size_t>(times.count()) * std::max<std::size_t>(channels.size(), 1));
    for (int i = 0; i < times.count(); ++i) {
        const T_TimeMark& mark = times.at(i);
        for (const T_Measurement& m : mark.ch_list()) {
            // The range is tested before the table is indexed, so a channel number such as -1 or
            // 15 ends in the same error as an inactive channel.
            const int key = m.channel_number >= 0 && m.channel_number < kMaxChannels
                                ? keyOf[static_cast<std::size_t>(m.channel_number)]
                                : -1;
            if (key < 0)
                throw EWZ5Error(QStringLiteral("Recording \"%1\" holds a value of channel %2, which is not active")
                                    .arg(rec.record_number)
                                    .arg(m.channel_number)
                                    .toStdString());
            // A sample holds its key in 16 bits, so the keys of the list have to lie between 0 and
            // 65535 to survive the cast.
            out.push_back(T_Meas{static_cast<std::uint16_t>(key), mark.time(), m.meas_value});
        }
    }
    return out;
}

void write_native_file(const QString& fileName, const T_MesuredData& rec, const T_Short_Names& names)
{
    if (const QString why = native_file_refusal(rec.device_info); !why.isEmpty())
        throw EWZ5Error(why.toStdString()); // the caller names the file
    const std::vector<T_channel_spec> channels =
        build_channel_list(rec.device_info.ActiveChannels, rec.device_info.SN, names);
    // Made before clear_all: a reading of an inactive channel throws here, while the shared model
    // still holds its earlier contents.
    std::vector<T_Meas> samples = native_samples(rec, channels);
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    file.clear_all();
    file.f_header = native_header(rec, channels, names);
    file.f_meas = std::move(samples);
    file.save_file(fileName);
}

namespace {
constexpr int kCombinedConductivityDecimals = 1;
} // namespace

// Builds one Transmitter from its opening to its closing line; write_combined_file adds the
// document's own first and last lines. The channel keys are used as given, so the caller has to
// number them across the recordings beforehand.
QStringList combined_transmitter(const T_MesuredData& rec, const std::vector<T_channel_spec>& channels,
                                 const T_Short_Names& names)
{
    const T_Device_Info& d = rec.device_info;
    // Every recording gets its Transmitter element, whatever its class, so the file stays well-formed.
    QStringList out{opening_lines(transmitter_type(d.Class, static_cast<int>(channels.size()))).last()};
    out << el("SN", d.SN) << el("Adress", d.Device_Adress) << el("DeviceClass", d.Class) << el("DeviceGroup", d.Group)
        << el("DeviceYear", d.Year) << el("DeviceWeek", d.Week);
    out << el("DeviceIdentity", escaped(d.Identity))
        << el("Comment", escaped(comment_lines(d.Comment).join(QLatin1String(kCommentLineBreak))))
        << el("CircularMemory", flag(d.Ringbuffer)) << el("AvailableChannels", d.AvailableChannels)
        << el("AvailableCh_Text", escaped(channel_text(d.AvailableChannels, names)))
        << el("ActiveChannels", d.ActiveChannels)
        << el("ActiveCh_Text", escaped(channel_text(d.ActiveChannels, names)));
    out << range_lines(d.AvailableChannels, ranges_of(d));
    if (T_Device_Info(d).get_allows_conductivity_meas()) {
        out << el("ConductivitySensor", 1)
            << el("Conductivity_min", fixed(d.ConductivityMin, kCombinedConductivityDecimals))
            << el("Conductivity_max", fixed(d.ConductivityMax, kCombinedConductivityDecimals));
        // Of the ten lines, mid(3) skips the sensor flag and the two limits written just above and
        // keeps the other seven, from Conductivity_Range on.
        QStringList rest = conductivity_lines(d);
        out << rest.mid(3);
    } else {
        out << conductivity_lines(d);
    }
    // In the general form, as in a file of one recording: eight decimals would
    // turn the conversion descriptor, a tiny number, into 0.
    out << user_value_lines(d);
    out << el("RecordNumber", escaped(rec.record_number))
        << el("RecordSize", record_size_text(rec.size))
        << el("StartTime", FormatDateTime(kStartTimePattern, rec.start_time));
    // Without these the recording reads back with no water-level set-up.
    out << el("WaterLevel", flag(d.ConfigWaterLevel)) << el("Conversion", d.conversion_index)
        << el("FormFactor", d.Overstort_Form);
    out << channel_list_lines(channels);
    // Only the first closing line, which ends the Transmitter; the others would end the document
    // before the next recording.
    out << closing_lines().first();
    return out;
}

// Builds header and samples for all recordings first and touches the shared model last, so an
// error while building leaves that model as it was. With no recordings the file gets an empty
// Transmitters element.
void write_combined_file(const QString& fileName, const std::vector<const T_MesuredData*>& recs,
                         const T_Short_Names& names)
{
    // opening_lines ends with the start of a Transmitter. That line is removed, because each
    // recording brings its own with its own type.
    QStringList header = opening_lines(QString());
    header.removeLast();
    std::vector<T_Meas> samples;
    int nextKey = 0;
    for (const T_MesuredData* rec : recs)
        if (const QString why = native_file_refusal(rec->device_info); !why.isEmpty())
            throw EWZ5Error(why.toStdString()); // the caller names the file
    for (const T_MesuredData* rec : recs) {
        std::vector<T_channel_spec> channels =
            build_channel_list(rec->device_info.ActiveChannels, rec->device_info.SN, names);
        // build_channel_list numbers from 0 each time. Counting on gives two recordings of 2 and 3
        // channels the keys 0, 1 and 2, 3, 4; with repeated keys map_samples would file one
        // recording's samples under the other. native_samples needs these new keys, so it has to
        // come after this loop.
        for (T_channel_spec& c : channels)
            c.key = nextKey++;
        header << combined_transmitter(*rec, channels, names);
        std::vector<T_Meas> own = native_samples(*rec, channels);
        samples.insert(samples.end(), own.begin(), own.end());
    }
    const QStringList closing = closing_lines();
    header << closing.mid(1);
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    file.clear_all();
    file.f_header = std::move(header);
    file.f_meas = std::move(samples);
    file.save_file(fileName);
}

namespace {
// The row and column counts decide how much is read: missing rows or cells throw, extra ones are
// passed over. Cells and remarks are appended, so the recording has to come in with both lists
// empty.
void read_user_measurements(const QDomElement& t, T_MesuredData& rec)
{
    read_int(t, "User_Measurements_Row", rec.user_meas_row);
    read_int(t, "User_Measurements_Col", rec.user_meas_col);
    const QDomElement table = child(t, "User_Table");
    if (table.isNull())
        throw EWZ5Error("The manual readings have no element \"User_Table\"");
    QDomElement row = child(table, "tr");
    for (int r = 0; r < rec.user_meas_row; ++r, row = row.nextSiblingElement(QStringLiteral("tr"))) {
        if (row.isNull())
            throw EWZ5Error(
                QStringLiteral("The manual readings hold fewer than %1 rows").arg(rec.user_meas_row).toStdString());
        QDomElement cell = child(row, "td");
        for (int c = 0; c < rec.user_meas_col; ++c, cell = cell.nextSiblingElement(QStringLiteral("td"))) {
            if (cell.isNull())
                throw EWZ5Error(QStringLiteral("Row %1 of the manual readings holds fewer than %2 cells")
                                    .arg(r + 1)
                                    .arg(rec.user_meas_col)
                                    .toStdString());
            rec.user_meas_list << cell.text();
        }
    }
    const QDomElement remarks = child(t, "User_Remark");
    if (remarks.isNull())
        throw EWZ5Error("The manual readings have no element \"User_Remark\"");
    for (QDomElement line = child(remarks, "aline"); !line.isNull(); line = line.nextSiblingElement(QStringLiteral("aline")))
        rec.user_meas_comment << line.text();
}

// The limits and corrections are read whatever the sensor flag says. An absent one leaves its
// field as it was; one that holds no number throws from float_of.
void read_conductivity(const QDomElement& t, T_Device_Info& d)
{
    // Stays false when the element is absent or holds a number other than 0 and 1; text that is no
    // integer throws from int_of.
    d.allows_conductivity_meas = false;
    if (const auto sensor = int_of(t, "ConductivitySensor")) {
        if (*sensor == 0 || *sensor == 1)
            d.allows_conductivity_meas = *sensor == 1;
    }
    auto readFloat = [&](const char* name, float& target) {
        if (const auto v = float_of(t, name))
            target = static_cast<float>(*v);
    };
    readFloat("Conductivity_min", d.ConductivityMin);
    readFloat("Conductivity_max", d.ConductivityMax);
    read_int(t, "Conductivity_Range", d.conductivity_meas_range);
    readFloat("Conductivity_Temperature_Coefficient", d.Conductivity_TemperatureCoeff_Media);
    readFloat("Conductivity_Sensor_Correction_1", d.conductivity_corr_range1);
    readFloat("Conductivity_Sensor_Correction_2", d.conductivity_corr_range2);
    readFloat("Conductivity_Sensor_Correction_3", d.conductivity_corr_range3);
    readFloat("Conductivity_Sensor_Correction_4", d.conductivity_corr_range4);
    readFloat("Conductivity_Sensor_Cell_Constant", d.Conductivity_CellConstant);
}
} // namespace

// Expects a freshly made recording: many fields are set only when their element is present and
// otherwise keep the value the recording came with.
void read_native_transmitter(const QDomElement& t, T_MesuredData& rec, double configured_density)
{
    T_Device_Info& d = rec.device_info;
    read_identity(t, d);
    if (const auto id = text_of(t, "DeviceIdentity"))
        d.Identity = T_XML_Entity_handler::getInstance().replace_XML_eintities(*id);
    read_int(t, "BatteryCapacity", d.BatteryCapacity);
    read_channels_and_ranges(t, d);
    rec.viewer_options.selection_case = -1;
    rec.viewer_options.selected_channels = d.ActiveChannels;
    read_conductivity(t, d);
    read_record_and_water_level(t, d, configured_density);
    if (const auto v = text_of(t, "RecordNumber"))
        rec.record_number = *v;
    if (const auto v = float_of(t, "RecordSize"))
        rec.size = *v;
    if (const auto v = start_time_of(t))
        rec.start_time = *v;
    if (const auto v = flag_of(t, "User_Measurements_Included"))
        rec.has_user_meas = *v;

    d.user_values_from_device();

    if (rec.has_user_meas)
        read_user_measurements(t, rec);
}

// Reads as many channels as ChannelCount names, but at least one if there is one. With 3 Channel
// elements, a count of 2 gives the first 2, a missing count gives 1, and a count of 4 throws.
std::vector<T_channel_spec> read_channel_list(const QDomElement& t)
{
    const QDomElement list = child(t, "ChannelList");
    if (list.isNull())
        throw EWZ5Error("A Transmitter has no element \"ChannelList\"");
    const std::int64_t count = int_of(list, "ChannelCount").value_or(0);
    std::vector<T_channel_spec> out;
    QDomElement ch = child(list, "Channel");
    // With no Channel element the list is empty, whatever the count says.
    if (ch.isNull())
        return out;
    for (std::int64_t i = 0; i < std::max<std::int64_t>(count, 1);
         ++i, ch = ch.nextSiblingElement(QStringLiteral("Channel"))) {
        if (ch.isNull())
            throw EWZ5Error(QStringLiteral("ChannelCount %1 is above the %2 channels present")
                                .arg(count)
                                .arg(out.size())
                                .toStdString());
        T_channel_spec spec(0, text_of(ch, "Name").value_or(QString()));
        read_int(ch, "ChNo", spec.ch_no);
        read_int(ch, "Key", spec.key);
        out.push_back(std::move(spec));
    }
    return out;
}

// A two-step table finds the channels of a sample's key without searching the list. With the keys
// 5, 9, 5 in the list, slotOf[5] is 0 and slotOf[9] is 1; positionsOf[0] holds positions 0 and 2,
// positionsOf[1] holds 1. A sample of key 5 is then filed twice, once for each of its channels.
std::size_t map_samples(T_MesuredData& rec, const std::vector<T_channel_spec>& channels,
                        const std::vector<T_Meas>& samples)
{
    // The list positions of the channels of each key, in list order; a key
    // finds its positions through a table as long as the largest key.
    std::vector<std::vector<std::size_t>> positionsOf;
    std::vector<int> slotOf;
    for (std::size_t pos = 0; pos < channels.size(); ++pos) {
        const int key = channels[pos].key;
        // A sample's key has 16 bits, so a key outside that range could never match. Skipping it
        // also keeps slotOf at 65536 entries or fewer.
        if (key < 0 || key > 0xFFFF)
            continue;
        if (slotOf.size() <= std::size_t(key))
            slotOf.resize(std::size_t(key) + 1, -1);
        // The reference is taken after the resize, which may move the entries.
        int& slot = slotOf[std::size_t(key)];
        if (slot < 0) {
            slot = int(positionsOf.size());
            positionsOf.emplace_back();
        }
        std::vector<std::size_t>& positions = positionsOf[std::size_t(slot)];
        // No file names a key twice; many names would multiply every sample of it.
        if (positions.size() == std::size_t{kMaxChannels})
            throw EWZ5Error(
                QStringLiteral("The channel list names key %1 more than %2 times").arg(key).arg(kMaxChannels).toStdString());
        positions.push_back(pos);
    }
    T_TimeMarkBatch batch;
    batch.reserve(samples.size());
    std::size_t matched = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const T_Meas& s = samples[i];
        // The samples are those of the whole file, so with several recordings many of them carry
        // another recording's keys and are passed over.
        if (s.ch >= slotOf.size() || slotOf[s.ch] < 0)
            continue;
        // Channel by channel, then sample by sample: the order of the readings in a mark.
        for (const std::size_t pos : positionsOf[std::size_t(slotOf[s.ch])]) {
            // The last argument is a rank no other reading of the batch shares. With 100 samples,
            // position 0 has the ranks 0 to 99 and position 1 has 100 to 199, so sample 7 at
            // position 2 gets 207.
            batch.add(s.tim, T_Measurement{channels[pos].ch_no, s.val}, pos * samples.size() + i);
            ++matched;
        }
    }
    rec.add_time_marks(std::move(batch));
    return matched;
}

// The number is filled in after the translation is looked up, so each translated text needs its
// own %1.
QString damage_text(const T_Sample_Damage& damage)
{
    if (!damage.any())
        return {};
    const QString text = damage.before_readings
                             ? tr_("file_part_damaged", "The file is damaged: %1 bytes in it hold no readings and "
                                                        "were left out; the readings around them were read.")
                             : tr_("file_end_damaged", "The end of the file is damaged: %1 bytes hold no readings "
                                                       "and were left out; the readings before them were read.");
    return text.arg(damage.bytes);
}

QString damaged_file_text(const QString& fileName, const QString& damage)
{
    return QDir::toNativeSeparators(fileName) + QStringLiteral(":\n") + damage;
}

namespace {
// `channels` is optional and is emptied only once the file has been read, so a file that fails to
// load leaves the caller's list alone. A later error can leave it with the channels of the
// recordings read so far.
std::vector<std::unique_ptr<T_MesuredData>> read_recordings(const QString& fileName, double configured_density,
                                                           std::vector<T_channel_spec>* channels)
{
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    file.clear_all();
    file.read_file(fileName);
    if (channels)
        channels->clear();
    // The elements are handles into this document's tree, so it has to live as long as they are
    // walked.
    QDomDocument doc;
    const QDomElement transmitters = parse_transmitters(file.XML_header(), doc, fileName);
    std::vector<std::unique_ptr<T_MesuredData>> out;
    // Every child element counts as a Transmitter, whatever its tag says.
    for (QDomElement t = transmitters.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        auto rec = std::make_unique<T_MesuredData>();
        rec->file_name = fileName;
        rec->stored2file = true;
        rec->source = false;
        // The damage belongs to the file and not to one Transmitter, so all its recordings get the
        // same text.
        rec->read_damage = damage_text(file.f_damage);
        read_native_transmitter(t, *rec, configured_density);
        const std::vector<T_channel_spec> list = read_channel_list(t);
        map_samples(*rec, list, file.f_meas);
        if (channels)
            channels->insert(channels->end(), list.begin(), list.end());
        out.push_back(std::move(rec));
    }
    return out;
}
} // namespace

std::vector<std::unique_ptr<T_MesuredData>> read_native_recordings(const QString& fileName, double configured_density,
                                                                   std::vector<T_channel_spec>* channels)
{
    return xml::in_file(fileName, [&] { return read_recordings(fileName, configured_density, channels); });
}

// Reads every recording of the file and drops all but the last. `channels` still receives the
// channels of every Transmitter, so in a file of several recordings it can hold more than those of
// the recording returned.
std::unique_ptr<T_MesuredData> read_native_file(const QString& fileName, double configured_density,
                                                std::vector<T_channel_spec>* channels)
{
    std::vector<std::unique_ptr<T_MesuredData>> all = read_native_recordings(fileName, configured_density, channels);
    if (all.empty())
        return nullptr;
    return std::move(all.back());
}

} // namespace wz5
