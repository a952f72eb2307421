#pragma once
// Pieces shared by the native header and the device configuration file:
// line forms, number forms, the comment and channel texts, and the readers
// of elements by name.

#include "YWEZ_file.h"
#include "channel_spec.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace wz5::xml {

// Element indents of the documents.
inline constexpr int kElementIndent = 3;
inline constexpr int kChannelListIndent = 5;
inline constexpr int kUserMeasIndent = 6;
inline constexpr int kChannelCountIndent = 6;
inline constexpr int kChannelIndent = 8;
inline constexpr int kChannelFieldIndent = 10;
inline constexpr int kRowIndent = 10;
inline constexpr int kRemarkIndent = 12;
inline constexpr int kLoggingTableIndent = 3;
inline constexpr int kUseTableIndent = 4;
inline constexpr int kLoggingItemIndent = 5;
inline constexpr int kLoggingFieldIndent = 6;

// Separates the comment's lines inside its element.
inline constexpr char kCommentLineBreak[] = "&#10;";
inline constexpr char kGsmComment[] = "GSM TYP : ";
inline constexpr int kUserValueCount = 12;
inline constexpr int kRangeDigits = 8;

// A whole line "<indent><name>value</name>".
QString element(int indent, const QString& name, const QString& value);
// The opening lines up to and including the Transmitter line.
QStringList opening_lines(const QString& transmitter_type);
QStringList closing_lines();
// "WEZ40" for class 5 with exactly two channels, "WEZ40AB" for other class-5
// lists, "TALV2 Logger" for class 9, "AVU" for class 10, else empty.
QString transmitter_type(int device_class, int channel_count);

// General form (15 digits, user's separator, NAN/INF); fixed with d decimals
// of 8 significant digits.
QString general(double v);
QString fixed(double v, int decimals);

// The comment's lines: the 8-bit text cut at CR LF, CR or LF.
QStringList comment_lines(const QByteArray& comment);
// Lines each ended by CR LF, as the comment is kept.
QByteArray comment_bytes(const QStringList& lines);
// The short names of the channels set in the mask, separated by one blank.
QString channel_text(std::uint16_t mask, const T_Short_Names& names);
// The measuring-range lines of the available channels.
QStringList range_lines(std::uint16_t available, const std::array<float, 10>& ranges);
// The whole ChannelList element.
QStringList channel_list_lines(const std::vector<T_channel_spec>& channels);
// Escapes a user text for an element's content.
QString escaped(const QString& text);

// Reading. Every failure throws EWZ5Error naming the element.
// Far beyond anything a header of this program or a logger holds (6 levels,
// 2 attributes), yet cheap to parse.
inline constexpr qsizetype kMaxElementDepth = 256;
inline constexpr qsizetype kMaxAttributesPerElement = 64;
// What in the markup passes those limits, found without parsing the document.
std::optional<QString> exceeds_markup_limits(QStringView text);
// Parses the header into doc; its element "Transmitters". A header beyond
// the limits above is refused, naming the file, before it is parsed.
QDomElement parse_transmitters(const QString& header, QDomDocument& doc, const QString& fileName);
QDomElement child(const QDomElement& parent, const char* name);
// A refusal of a file's content, naming the file (once).
[[noreturn]] void fail_in_file(const QString& fileName, const EWZ5Error& e);
// Runs a read of the file's elements; whatever it refuses names the file.
template <typename F> decltype(auto) in_file(const QString& fileName, F&& read)
{
    try {
        return read();
    } catch (const EWZ5Error& e) {
        fail_in_file(fileName, e);
    }
}
// An element's text without the white space around it (an editor's re-indent puts
// line breaks and blanks there); nothing when the element is missing.
std::optional<QString> text_of(const QDomElement& parent, const char* name);
// A flag: "TRUE"/"FALSE" as written, "1"/"0" and "true"/"false" of older files, in any
// letter case; any other text fails the read naming the element. Nothing when missing.
std::optional<bool> flag_of(const QDomElement& parent, const char* name);
// Strict integer; a text that is no integer fails the read.
std::optional<std::int64_t> int_of(const QDomElement& parent, const char* name);
// FileNumber; a text that is no number fails the read.
std::optional<double> float_of(const QDomElement& parent, const char* name);
// FileNumber; a text that is no number leaves the value.
void lenient_float(const QDomElement& parent, const char* name, float& target);
// The recording's start: "StartTDateTime"; a header without it (as the file
// of several recordings is written) gives the whole seconds of "StartTime",
// "dd.mm.yyyy hh:nn:ss" with any time separator. Nothing when neither is there.
std::optional<double> start_time_of(const QDomElement& transmitter);
// The comment's element text cut at "&#10;" and at line feeds.
QByteArray comment_of(const QDomElement& transmitter);
// Range elements into the ten limits (P1, P2, T, TOB1, TOB2; min, max).
void read_ranges(const QDomElement& transmitter, std::array<float, 10>& ranges);
bool firmware_0310(int year, int week);

// The ten measuring-range limits of a description, in file order.
template <typename D> std::array<float, 10> ranges_of(const D& d)
{
    return {d.P1Min, d.P1Max, d.P2Min, d.P2Max, d.TMin, d.TMax, d.TOB1Min, d.TOB1Max, d.TOB2Min, d.TOB2Max};
}
template <typename D> void set_ranges(D& d, const std::array<float, 10>& r)
{
    d.P1Min = r[0], d.P1Max = r[1], d.P2Min = r[2], d.P2Max = r[3], d.TMin = r[4];
    d.TMax = r[5], d.TOB1Min = r[6], d.TOB1Max = r[7], d.TOB2Min = r[8], d.TOB2Max = r[9];
}

[[noreturn]] void fail_range(const char* name, std::int64_t value, std::int64_t min, std::uint64_t max);
// Strict integer that must fit its field; a value outside fails the read.
template <typename T> std::optional<T> int_as(const QDomElement& parent, const char* name)
{
    const auto v = int_of(parent, name);
    if (!v)
        return std::nullopt;
    if (!std::in_range<T>(*v))
        fail_range(name, *v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return static_cast<T>(*v);
}
template <typename T> void read_int(const QDomElement& parent, const char* name, T& target)
{
    if (auto v = int_as<T>(parent, name))
        target = *v;
}
// A position in a list of choices: a value outside min..max fails the read naming the element.
template <typename T> void require_choice(const char* name, T value, T min, T max)
{
    if (value < min || value > max)
        fail_range(name, value, min, static_cast<std::uint64_t>(max));
}

// Lines and readers of the elements both documents share, over any holder
// with the description's field names.
inline QString flag(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
inline QString el(const char* name, const QString& value)
{
    return element(kElementIndent, QLatin1String(name), value);
}
inline QString el(const char* name, qint64 value)
{
    return el(name, QString::number(value));
}

template <typename D> QStringList identity_lines(const D& d)
{
    return {
        el("GSM", d.GSMTyp),        el("SN", d.SN),           el("Adress", d.Device_Adress), el("DeviceClass", d.Class),
        el("DeviceGroup", d.Group), el("DeviceYear", d.Year), el("DeviceWeek", d.Week)};
}

template <typename D> QStringList user_value_lines(const D& d)
{
    QStringList out;
    for (int n = 0; n < kUserValueCount; ++n)
        out << element(kElementIndent, QStringLiteral("User_Value_") + QString::number(n),
                       general(d.UserValArr[static_cast<std::size_t>(n)]));
    return out;
}

// FixedRecordIntervall to FormFactor.
template <typename D> QStringList record_lines(const D& d)
{
    return {el("FixedRecordIntervall", d.RecFixCounter), el("RecordModus", d.RecordModus),
            el("RecordModCounter", d.RecModCounter),     el("RecordFastModCounter", d.RecFastModCounter),
            el("RecordSaveCounter", d.RecSaveCounter),   el("RecordModChannel", d.RecModChannel),
            el("RecordVal1", general(d.RecVal1)),        el("RecordVal2", general(d.RecVal2)),
            el("WaterLevel", flag(d.ConfigWaterLevel)),  el("Conversion", d.conversion_index),
            el("FormFactor", d.Overstort_Form)};
}

// GSM (missing: -1) to DeviceWeek, and the firmware flag they imply.
template <typename D> void read_identity(const QDomElement& t, D& d)
{
    d.GSMTyp = -1;
    read_int(t, "GSM", d.GSMTyp);
    read_int(t, "SN", d.SN);
    read_int(t, "Adress", d.Device_Adress);
    read_int(t, "DeviceClass", d.Class);
    read_int(t, "DeviceGroup", d.Group);
    read_int(t, "DeviceYear", d.Year);
    read_int(t, "DeviceWeek", d.Week);
    d.babVersion0310 = firmware_0310(d.Year, d.Week);
}

// Comment, ring memory, channel masks and measuring ranges.
template <typename D> void read_channels_and_ranges(const QDomElement& t, D& d)
{
    d.Comment = comment_of(t);
    d.Ringbuffer = flag_of(t, "CircularMemory").value_or(true);
    read_int(t, "AvailableChannels", d.AvailableChannels);
    read_int(t, "ActiveChannels", d.ActiveChannels);
    std::array<float, 10> ranges = ranges_of(d);
    read_ranges(t, ranges);
    set_ranges(d, ranges);
}

// The water-level set-up that the user values carry: user value 0 spells
// "H2O " when there is one; user value 1 names the conversion (its lowest
// byte 1: overflow, with the form-factor class in the byte above it).
void water_level_from_user_values(const std::array<float, kUserValueCount>& uv, bool& configured, std::int32_t& conversion,
                                  std::int32_t& form);

// The user values, FixedRecordIntervall to FormFactor, and the water-level
// parameters they carry (else none, with the configured density).
template <typename D> void read_record_and_water_level(const QDomElement& t, D& d, double configured_density)
{
    for (int n = 0; n < kUserValueCount; ++n) {
        const QByteArray name = "User_Value_" + QByteArray::number(n);
        lenient_float(t, name.constData(), d.UserValArr[static_cast<std::size_t>(n)]);
    }
    read_int(t, "FixedRecordIntervall", d.RecFixCounter);
    read_int(t, "RecordModus", d.RecordModus);
    read_int(t, "RecordModCounter", d.RecModCounter);
    read_int(t, "RecordFastModCounter", d.RecFastModCounter);
    read_int(t, "RecordSaveCounter", d.RecSaveCounter);
    read_int(t, "RecordModChannel", d.RecModChannel);
    lenient_float(t, "RecordVal1", d.RecVal1);
    lenient_float(t, "RecordVal2", d.RecVal2);
    d.ConfigWaterLevel = flag_of(t, "WaterLevel").value_or(false);
    d.conversion_index = 0;
    read_int(t, "Conversion", d.conversion_index);
    d.Overstort_Form = -1;
    read_int(t, "FormFactor", d.Overstort_Form);
    // A header without these elements (a file of several recordings written
    // elsewhere) still carries the set-up in its user values.
    if (!text_of(t, "WaterLevel"))
        water_level_from_user_values(d.UserValArr, d.ConfigWaterLevel, d.conversion_index, d.Overstort_Form);
    const auto& uv = d.UserValArr;
    if (d.ConfigWaterLevel) {
        d.length_A = uv[3], d.length_B = uv[2], d.offset = uv[4], d.density = uv[5];
    } else {
        d.length_A = 0, d.length_B = 0, d.offset = 0, d.density = static_cast<float>(configured_density);
    }
}

} // namespace wz5::xml
