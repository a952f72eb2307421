/*
 * Makes the header's text lines when writing and takes typed values out of the parsed header when
 * reading. On the writing side, element puts a value in as it stands, so free text has to go
 * through escaped first. On the reading side, parse_transmitters checks the markup before
 * QDomDocument sees it, and the typed getters then build on text_of: an absent element gives
 * nullopt, while a value that cannot be read throws EWZ5Error, except in lenient_float. The table
 * kRanges serves both directions, so its order has to match the ten-value array that range_lines
 * and read_ranges work on.
 */
#include "wz5_xml.h"

#include "YWEZ_file.h"
#include "core/codepage1252.h"
#include "xml_entities.h"
#include "xml_kind.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"

#include <QDomDocument>

#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <limits>

// A channel's key is its position in the finished list and not its channel number. Mask 0b1011
// with sn 1234 gives channels 0, 1 and 3 the keys 0, 1 and 2, with names that start with "1234:".
// Mask bits beyond the short names are ignored.
std::vector<T_channel_spec> build_channel_list(std::uint16_t active_mask, std::int32_t sn, const T_Short_Names& names)
{
    std::vector<T_channel_spec> list;
    for (int ch = 0; ch < static_cast<int>(names.size()); ++ch) {
        if (!(active_mask & (1u << ch)))
            continue;
        list.emplace_back(ch, QString::number(sn) + QLatin1Char(':') + names[static_cast<std::size_t>(ch)]);
        list.back().key = static_cast<int>(list.size()) - 1;
    }
    return list;
}

namespace wz5::xml {

namespace {
struct RangeElement {
    const char* name;
    int channel;
    int decimals;
};
// In file order: min and max of P1, P2, T, TOB1, TOB2.
constexpr std::array<RangeElement, 10> kRanges{{
    {"CompPressRange_P1_min", 1, 3},
    {"CompPressRange_P1_max", 1, 3},
    {"CompPressRange_P2_min", 2, 3},
    {"CompPressRange_P2_max", 2, 3},
    {"CompTempRange_T_min", 3, 1},
    {"CompTempRange_T_max", 3, 1},
    {"CompTempRange_TOB1_min", 4, 1},
    {"CompTempRange_TOB1_max", 4, 1},
    {"CompTempRange_TOB2_min", 5, 1},
    {"CompTempRange_TOB2_max", 5, 1},
}};

QString indent(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Marked noreturn, so the getters below can end on it without returning a value.
[[noreturn]] void fail(const QString& text)
{
    throw EWZ5Error(text.toStdString());
}
} // namespace

QString element(int n, const QString& name, const QString& value)
{
    return indent(n) + QLatin1Char('<') + name + QLatin1Char('>') + value + QLatin1String("</") + name +
           QLatin1Char('>');
}

// The last line opens a Transmitter and leaves it open. write_combined_file removes it and
// combined_transmitter takes just that line, so it has to stay last.
QStringList opening_lines(const QString& transmitter_type)
{
    return {QStringLiteral("<?xml version=\"1.0\"?>"),
            QStringLiteral("<") + QLatin1String(kConfigurationRoot) +
                QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""),
            QStringLiteral("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"), QStringLiteral("<Transmitters>"),
            QStringLiteral("  <Transmitter xsi:type=\"") + transmitter_type + QStringLiteral("\">")};
}

QStringList closing_lines()
{
    return {QStringLiteral("  </Transmitter>"), QStringLiteral("</Transmitters>"),
            QStringLiteral("</") + QLatin1String(kConfigurationRoot) + QLatin1Char('>')};
}

// For class 5 the channel count decides: two give WEZ40, any other count WEZ40AB. A class not
// named here gives an empty type, which still makes a well-formed Transmitter line.
QString transmitter_type(int device_class, int channel_count)
{
    switch (device_class) {
    case 5: return channel_count == 2 ? QStringLiteral("WEZ40") : QStringLiteral("WEZ40AB");
    case 9: return QStringLiteral("TALV2 Logger");
    case 10: return QStringLiteral("AVU");
    default: return QString();
    }
}

QString general(double v)
{
    return FloatToStr(v);
}

QString fixed(double v, int decimals)
{
    return FloatToStrFixed(v, kRangeDigits, decimals);
}

QString escaped(const QString& text)
{
    return T_XML_Entity_handler::getInstance().insert_XML_entities(text, false);
}

// CR LF pairs are replaced first; otherwise the step for single CRs would leave two line breaks
// for each pair. One final break is dropped, so two lines that both end in CR LF give two entries
// and not three.
QStringList comment_lines(const QByteArray& comment)
{
    QString text = Cp1252::decode(comment);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QByteArray comment_bytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += Cp1252::encode(l) + "\r\n";
    return out;
}

QString channel_text(std::uint16_t mask, const T_Short_Names& names)
{
    QStringList parts;
    for (int ch = 0; ch < static_cast<int>(names.size()); ++ch)
        if (mask & (1u << ch))
            parts << names[static_cast<std::size_t>(ch)];
    return parts.join(QLatin1Char(' '));
}

// The limits come in pairs: with only bits 1 and 3 set, the result is the P1 and T limits, four
// lines. Other channels write nothing, and read_ranges then leaves their values alone.
QStringList range_lines(std::uint16_t available, const std::array<float, 10>& ranges)
{
    QStringList out;
    for (std::size_t i = 0; i < kRanges.size(); ++i)
        if (available & (1u << kRanges[i].channel))
            out << element(kElementIndent, QLatin1String(kRanges[i].name), fixed(ranges[i], kRanges[i].decimals));
    return out;
}

QStringList channel_list_lines(const std::vector<T_channel_spec>& channels)
{
    QStringList out;
    out << indent(kChannelListIndent) + QStringLiteral("<ChannelList>");
    out << element(kChannelCountIndent, QStringLiteral("ChannelCount"), QString::number(channels.size()));
    for (const T_channel_spec& c : channels) {
        out << indent(kChannelIndent) + QStringLiteral("<Channel>");
        out << element(kChannelFieldIndent, QStringLiteral("Name"), escaped(c.name));
        out << element(kChannelFieldIndent, QStringLiteral("ChNo"), QString::number(c.ch_no));
        out << element(kChannelFieldIndent, QStringLiteral("Key"), QString::number(c.key));
        out << indent(kChannelIndent) + QStringLiteral("</Channel>");
    }
    out << indent(kChannelListIndent) + QStringLiteral("</ChannelList>");
    return out;
}

namespace {
bool startsAt(QStringView text, qsizetype i, QStringView what)
{
    return text.mid(i).startsWith(what);
}

// End of a markup construct that closes with `close`, or the text's end.
qsizetype skipPast(QStringView text, qsizetype from, QStringView close)
{
    // A construct that is never closed reaches to the end of the text, which ends the scan.
    const qsizetype at = text.indexOf(close, from);
    return at < 0 ? text.size() : at + close.size();
}

// End of a tag or declaration: its first ">" outside quotes; `equals` counts
// the "=" outside quotes (the attributes of a tag), `tags` the "<" that open
// an element inside it (markup an entity of a document type could add).
qsizetype tagEnd(QStringView text, qsizetype from, qsizetype* equals, qsizetype* tags)
{
    // The quote character that is open now, null outside quotes. Only the same character closes
    // it, so an apostrophe within double quotes or a ">" in a value does not end anything.
    QChar quote;
    // Counts the square brackets of a document type's inner part, where a ">" ends an inner
    // declaration and not the whole.
    int brackets = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == u'<' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'_'))
                ++*tags;
        } else if (startsAt(text, i, u"<!--")) {
            // One less than the end of the comment, since the loop's own step adds it back.
            i = skipPast(text, i + 4, u"-->") - 1;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']') {
            --brackets;
        } else if (c == u'=') {
            ++*equals;
        } else if (c == u'>' && brackets <= 0) {
            return i;
        }
    }
    return text.size();
}
} // namespace

// Walks the text once, from one "<" to the next, without building a tree. For "<a><b/></a>" the
// depth goes to 1, stays at 1 and returns to 0. The result is the reason for refusal, or nullopt
// when the limits are kept.
std::optional<QString> exceeds_markup_limits(QStringView text)
{
    qsizetype depth = 0;
    qsizetype declaredTags = 0; // elements a document type could nest through its entities
    for (qsizetype i = text.indexOf(u'<'); i >= 0 && i < text.size(); i = text.indexOf(u'<', i)) {
        if (startsAt(text, i, u"<!--")) {
            i = skipPast(text, i + 4, u"-->");
        } else if (startsAt(text, i, u"<![CDATA[")) {
            i = skipPast(text, i + 9, u"]]>");
        } else if (startsAt(text, i, u"<?")) {
            i = skipPast(text, i + 2, u"?>");
        } else if (startsAt(text, i, u"<!")) {
            qsizetype equals = 0;
            i = tagEnd(text, i + 2, &equals, &declaredTags) + 1;
        } else if (startsAt(text, i, u"</")) {
            --depth;
            i = skipPast(text, i + 2, u">");
        } else {
            qsizetype attributes = 0;
            qsizetype ignored = 0;
            const qsizetype end = tagEnd(text, i + 1, &attributes, &ignored);
            if (attributes > kMaxAttributesPerElement)
                return QStringLiteral("an element holds more than %1 attributes").arg(kMaxAttributesPerElement);
            // A tag that ends in "/>" opens no level. One that never ends counts as open.
            if (end >= text.size() || text[end - 1] != u'/')
                ++depth;
            // An entity could be used at the deepest place, so all tags found in declarations are
            // added to the current depth: 3 levels and 5 such tags count as 8.
            if (depth + declaredTags > kMaxElementDepth)
                return QStringLiteral("elements are nested more than %1 levels deep").arg(kMaxElementDepth);
            i = end + 1;
        }
    }
    return std::nullopt;
}

// The returned element is a handle into `doc`, so the caller has to keep the document alive while
// using it. The name of the root element is not checked, only that it has a Transmitters child.
QDomElement parse_transmitters(const QString& header, QDomDocument& doc, const QString& fileName)
{
    // The document parser slows down badly on deep nesting and long attribute lists.
    if (const auto why = exceeds_markup_limits(header))
        fail(QStringLiteral("The header of %1 is refused: %2").arg(fileName, *why));
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(header, &message, &line, &column))
        fail(QStringLiteral("The header does not parse: %1 (line %2, column %3)").arg(message).arg(line).arg(column));
    const QDomElement transmitters = doc.documentElement().firstChildElement(QStringLiteral("Transmitters"));
    if (transmitters.isNull())
        fail(QStringLiteral("The header holds no element \"Transmitters\""));
    return transmitters;
}

// Throws in either case. An error that already names the file, such as the refusal in
// parse_transmitters, goes on unchanged, so the name does not appear twice.
void fail_in_file(const QString& fileName, const EWZ5Error& e)
{
    const QString why = QString::fromStdString(e.what());
    if (why.contains(fileName))
        throw e;
    fail(QStringLiteral("%1: %2").arg(fileName, why));
}

QDomElement child(const QDomElement& parent, const char* name)
{
    return parent.firstChildElement(QLatin1String(name));
}

// An element that is present but empty gives an empty text and not nullopt, so int_of and flag_of
// throw for it instead of treating it as absent.
std::optional<QString> text_of(const QDomElement& parent, const char* name)
{
    const QDomElement e = child(parent, name);
    if (e.isNull())
        return std::nullopt;
    return e.text().trimmed();
}

std::optional<bool> flag_of(const QDomElement& parent, const char* name)
{
    const auto t = text_of(parent, name);
    if (!t)
        return std::nullopt;
    if (t->compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || *t == QLatin1String("1"))
        return true;
    if (t->compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || *t == QLatin1String("0"))
        return false;
    fail(QStringLiteral("Element \"%1\" holds \"%2\", which is neither TRUE nor FALSE").arg(QLatin1String(name), *t));
}

// Base 10 is fixed, so "0x10" is refused and "010" is 10.
std::optional<std::int64_t> int_of(const QDomElement& parent, const char* name)
{
    const auto t = text_of(parent, name);
    if (!t)
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t->toLongLong(&ok, 10);
    if (!ok)
        fail(QStringLiteral("Element \"%1\" holds \"%2\", which is not an integer").arg(QLatin1String(name), *t));
    return v;
}

void fail_range(const char* name, std::int64_t value, std::int64_t min, std::uint64_t max)
{
    fail(QStringLiteral("Element \"%1\" holds %2, which is outside %3 to %4")
             .arg(QLatin1String(name))
             .arg(value)
             .arg(min)
             .arg(max));
}

std::optional<double> float_of(const QDomElement& parent, const char* name)
{
    const auto t = text_of(parent, name);
    if (!t)
        return std::nullopt;
    const auto v = FileNumber(*t);
    if (!v)
        fail(QStringLiteral("Element \"%1\" holds \"%2\", which is not a number").arg(QLatin1String(name), *t));
    return v;
}

// Unlike in float_of, a value that is no number is passed over and the target keeps what it had.
void lenient_float(const QDomElement& parent, const char* name, float& target)
{
    if (const auto t = text_of(parent, name))
        if (const auto v = FileNumber(*t))
            target = static_cast<float>(*v);
}

// StartTDateTime wins when present; if it holds no number, float_of throws and the text is not
// tried.
std::optional<double> start_time_of(const QDomElement& transmitter)
{
    if (const auto v = float_of(transmitter, "StartTDateTime"))
        return v;
    const auto text = text_of(transmitter, "StartTime");
    if (!text)
        return std::nullopt;
    // The date needs dots, but each separator in the time may be any one character that is not a
    // digit. The pattern checks the shape only; a date such as 31.02.2024 fails in isValid below.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s+(\\d{1,2})\\D(\\d{1,2})\\D(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(*text);
    const QDate date = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    const QTime time = m.hasMatch() ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime();
    if (!date.isValid() || !time.isValid())
        fail(QStringLiteral("Element \"StartTime\" holds \"%1\", which is no date and time").arg(*text));
    return ToTDateTime(QDateTime(date, time));
}

// The first two user values are bit patterns carried in floats, not quantities. A descriptor of
// 0x00000401 has the low byte 1, so the conversion is 3 and the form is 4; 0x00020000 has the low
// byte 0, so the conversion is 2 and `form` keeps the caller's value.
void water_level_from_user_values(const std::array<float, kUserValueCount>& uv, bool& configured, std::int32_t& conversion,
                                  std::int32_t& form)
{
    constexpr std::uint32_t kWaterLevelMark = 0x48324F20;
    constexpr std::uint32_t kOverflowMode = 1;
    constexpr std::int32_t kOverflowConversion = 3;
    configured = std::bit_cast<std::uint32_t>(uv[0]) == kWaterLevelMark;
    const std::uint32_t descriptor = std::bit_cast<std::uint32_t>(uv[1]);
    if ((descriptor & 0xFF) == kOverflowMode) {
        conversion = kOverflowConversion;
        form = std::int32_t((descriptor >> 8) & 0xFF);
    } else {
        conversion = std::int32_t((descriptor >> 16) & 0xFF);
    }
}

// Undoes the join with kCommentLineBreak and ends each line with CR LF. A missing or blank comment
// gives no bytes at all.
QByteArray comment_of(const QDomElement& transmitter)
{
    QString text = text_of(transmitter, "Comment").value_or(QString());
    text.replace(QLatin1String(kCommentLineBreak), QLatin1String("\n"));
    if (text.isEmpty())
        return {};
    return comment_bytes(text.split(QLatin1Char('\n')));
}

void read_ranges(const QDomElement& transmitter, std::array<float, 10>& ranges)
{
    for (std::size_t i = 0; i < kRanges.size(); ++i)
        if (const auto v = float_of(transmitter, kRanges[i].name))
            ranges[i] = static_cast<float>(*v);
}

// Compares year and week as one ordered date: year 3 week 9 is false, year 3 week 10 and year 4
// week 1 are true.
bool firmware_0310(int year, int week)
{
    return (year == 3 && week > 9) || year > 3;
}

} // namespace wz5::xml
