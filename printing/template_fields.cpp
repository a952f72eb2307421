/*
 * Turns template text holding fields into the text shown to the user, and turns an edited shown
 * text back into template text. Going forward, the fields are located, replaced by values from a
 * numbered recording or the marker captions, and the place of each value is recorded as a span.
 * Going back, those spans tell which values survived the edit and become fields again, so
 * merge_text needs the text and spans of the same parse_text run. Tables of manual readings take a
 * separate path that yields cells instead of text.
 */
#include "template_fields.h"

#include "core/FormatSettings.h"
#include "core/codepage1252.h"
#include "data/measured_Data.h"
#include "device/user_meas_captions.h"

#include <QFileInfo>

#include <algorithm>

// The flag tells how a field ends: a marker field is the token alone, the others run on through a
// recording number to a semicolon. valueOf finds an entry by the token address that find_fields
// stored, so both must use this one list.
const std::vector<HighlightToken>& HighLightList()
{
    using namespace field_token;
    static const std::vector<HighlightToken> list{
        {FileName, QStringLiteral("<Filename>"), false},
        {StartTime, QStringLiteral("<StartTime>"), false},
        {Serial, QStringLiteral("<SerialNumber>"), false},
        {Identity, QStringLiteral("<DeviceID>"), false},
        {DeviceComment, QStringLiteral("<DeviceComment>"), false},
        {UserComment, QStringLiteral("<UserComment>"), false},
        {Marker1Time, QStringLiteral("<Marker1Time>"), true},
        {Marker2Time, QStringLiteral("<Marker2Time>"), true},
        {Marker1Value, QStringLiteral("<Marker1Value>"), true},
        {Marker2Value, QStringLiteral("<Marker2Value>"), true},
        {DifferenceValue, QStringLiteral("<DifferenceValue>"), true},
        {DifferenceTime, QStringLiteral("<DifferenceTime>"), true},
    };
    return list;
}

namespace {

QString withCrLf(QString text)
{
    // Pairs are collapsed first; otherwise the CR and the LF of one line break would each become a
    // break of their own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

QString device_comment_text(const QByteArray& comment)
{
    // The text ends before the first FF byte, or at the end of the array if there is none. The cut
    // is made on the raw bytes, before decoding turns FF into an ordinary letter.
    const qsizetype end = comment.indexOf('\xFF');
    return withCrLf(Cp1252::decode(end < 0 ? comment : comment.left(end)));
}

namespace {

QString recordingValue(const QString& token, const T_MesuredData& d)
{
    using namespace field_token;
    // Backslashes are turned first because QFileInfo takes them as separators only on Windows.
    if (token == FileName)
        return QFileInfo(QString(d.file_name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (token == StartTime)
        return DateToStr(d.start_time) + QLatin1Char(' ') + TimeToStr(d.start_time);
    if (token == Serial)
        return QString::number(d.device_info.SN);
    if (token == Identity)
        return d.device_info.Identity;
    if (token == DeviceComment)
        return device_comment_text(d.device_info.Comment);
    if (token == UserComment) {
        QString out;
        if (d.has_user_meas)
            for (const auto& line : d.user_meas_comment)
                out += line + QStringLiteral("\r\n");
        return out;
    }
    return {};
}

QString markerValue(const QString& token, const T_Marker_Captions& m)
{
    using namespace field_token;
    if (token == Marker1Time)
        return m.marker1_time;
    if (token == Marker1Value)
        return m.marker1_value;
    if (token == Marker2Time)
        return m.marker2_time;
    if (token == Marker2Value)
        return m.marker2_value;
    if (token == DifferenceValue)
        return m.delta_value;
    // Whatever was not matched above ends here, so a new marker token needs its own branch or it
    // would show the time difference.
    return m.delta_time;
}

// The recording a data-set field names, or nullptr (missing or not a whole number).
const T_MesuredData* recordingOf(const QString& field, const QString& token, const FieldSources& s)
{
    bool ok = false;
    // Takes what lies between the token and the closing semicolon. With a token of 10 characters
    // and a field of 12, that is the one character at index 10. Recordings count from 0.
    const int n = field.mid(token.size(), field.size() - token.size() - 1).toInt(&ok);
    if (!ok || n < 0 || n >= int(s.recordings.size()))
        return nullptr;
    return s.recordings[std::size_t(n)];
}

// The value of a field; nullopt when the field stays as written (a marker
// field without markers).
std::optional<QString> valueOf(const FieldMatch& m, const QString& field, const FieldSources& s)
{
    const auto& list = HighLightList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const HighlightToken& t) { return &t.token == m.token; });
    if (it->marker) {
        if (!s.markers)
            return std::nullopt;
        return markerValue(*m.token, *s.markers);
    }
    const T_MesuredData* d = recordingOf(field, *m.token, s);
    // A missing recording gives an empty value, so the field disappears from the shown text,
    // unlike a marker field without markers.
    return d ? recordingValue(*m.token, *d) : QString();
}

} // namespace

// Returns the fields from left to right without overlap. The first list entry that matches at a
// percent sign wins, and a sign that starts no field is stepped over by one character, so a field
// right behind it is still found.
std::vector<FieldMatch> find_fields(const QString& text)
{
    std::vector<FieldMatch> out;
    const auto& list = HighLightList();
    int p = 0;
    while ((p = text.indexOf(QLatin1Char('%'), p)) >= 0) {
        int next = p + 1;
        for (const auto& t : list) {
            if (!QStringView(text).mid(p).startsWith(t.token))
                continue;
            int end = p + int(t.token.size());
            if (!t.marker) {
                const int semi = text.indexOf(QLatin1Char(';'), end);
                if (semi < 0)
                    break; // no field: stays as written
                end = semi + 1;
            }
            out.push_back(FieldMatch{p, end - p, &t.token});
            next = end;
            break;
        }
        p = next;
    }
    return out;
}

// Values are inserted as they are and not searched for fields again. Span positions count in the
// returned text: if a field after one letter becomes "12", its span starts at 1 with length 2.
QString parse_text(const QString& text, const FieldSources& sources, FieldSpans* spans)
{
    QString out;
    FieldSpans found;
    int from = 0;
    for (const FieldMatch& m : find_fields(text)) {
        const QString field = text.mid(m.start, m.length);
        const auto value = valueOf(m, field, sources);
        // Since from stays put, the unreplaced field is copied along with the next stretch of
        // plain text.
        if (!value)
            continue;
        out += text.mid(from, m.start - from);
        found.push_back(FieldSpan{int(out.size()), int(value->size()), field});
        out += *value;
        from = m.start + m.length;
    }
    out += text.mid(from);
    if (spans)
        *spans = std::move(found);
    return out;
}

// Rebuilds the template text from the edited one: spans outside the edit get their field back,
// while a value the edit touched stays as plain text. The spans count in lastShown and must be in
// ascending order.
QString merge_text(const QString& shown, const QString& hidden, const QString& lastShown, const FieldSpans& spans)
{
    if (hidden.isEmpty())
        return shown;
    if (shown == lastShown)
        return hidden;
    // The stretch the user changed lies between the common start and end.
    const int oldLen = int(lastShown.size());
    const int newLen = int(shown.size());
    int prefix = 0;
    while (prefix < oldLen && prefix < newLen && lastShown[prefix] == shown[prefix])
        ++prefix;
    // Stopping at from keeps the common end from overlapping the common start when characters
    // repeat.
    const auto common_end = [&](int from) {
        int suffix = 0;
        while (suffix < oldLen - from && suffix < newLen - from &&
               lastShown[oldLen - 1 - suffix] == shown[newLen - 1 - suffix])
            ++suffix;
        return suffix;
    };
    int suffix = common_end(prefix);
    // A character typed or deleted beside a value that begins or ends with the
    // same character may lie on either side of it: the edit is placed outside the value.
    const auto cuts_a_value = [&spans, oldLen](int from, int back) {
        return std::any_of(spans.begin(), spans.end(), [&](const FieldSpan& s) {
            return s.start + s.length > from && s.start < oldLen - back;
        });
    };
    const int removed = oldLen - prefix - suffix;
    // The prefix is the longest possible, so other placements of the same edit lie only to the
    // left. Example: "x12" with the value "12" at 1 becomes "x112". The first guess is prefix 2,
    // suffix 1, inside the value; one step left gives prefix 1, suffix 2, and the field survives
    // behind "x1".
    for (int from = prefix; from > 0 && cuts_a_value(prefix, suffix); --from) {
        const int back = common_end(from - 1);
        if (oldLen - (from - 1) - back != removed)
            break; // no longer the same edit
        if (!cuts_a_value(from - 1, back))
            prefix = from - 1, suffix = back;
    }
    const int delta = newLen - oldLen;
    std::vector<FieldSpan> kept;
    for (const FieldSpan& s : spans) {
        if (s.start + s.length <= prefix)
            kept.push_back(s);
        else if (s.start >= oldLen - suffix)
            kept.push_back(FieldSpan{s.start + delta, s.length, s.field});
    }
    QString out = shown;
    // Goes from the back so that a field longer or shorter than its value does not shift the
    // starts still to be replaced.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        out.replace(it->start, it->length, it->field);
    return out;
}

// Builds the cells for the recording whose number follows the token, up to a semicolon or the end
// of the text. Nothing is returned for a bad number or a recording without manual readings.
std::optional<UserMeasTable> user_meas_table(const QString& hidden, const FieldSources& sources,
                                             const QString& dataRoot)
{
    const int eq = hidden.indexOf(field_token::UserMeas);
    if (eq < 0)
        return std::nullopt;
    const int from = eq + int(field_token::UserMeas.size());
    const int semi = hidden.indexOf(QLatin1Char(';'), from);
    bool ok = false;
    const int n = hidden.mid(from, semi < 0 ? -1 : semi - from).toInt(&ok);
    if (!ok || n < 0 || n >= int(sources.recordings.size()))
        return std::nullopt;
    const T_MesuredData& d = *sources.recordings[std::size_t(n)];
    if (!d.has_user_meas || d.user_meas_row < 0 || d.user_meas_col < 0)
        return std::nullopt;
    UserMeasTable t;
    // Readings start at row 2, column 1, leaving room for captions: 3 rows by 2 columns of
    // readings give a table of 5 by 3.
    t.rows = d.user_meas_row + 2;
    t.cols = d.user_meas_col + 1;
    t.cells.assign(std::size_t(t.rows), QStringList(t.cols));
    // Drops anything outside the table, so caption lists longer than the readings do no harm.
    auto put = [&t](int r, int c, const QString& s) {
        if (r >= 0 && r < t.rows && c >= 0 && c < t.cols)
            t.cells[std::size_t(r)][c] = s;
    };
    const user_meas::Captions captions = user_meas::read_captions(dataRoot);
    for (int c = 0; c < captions.header.lines.size(); ++c)
        put(1, c, captions.header.lines.at(c));
    // The first row caption lands in row 1, column 0, and replaces the first header caption there.
    for (int k = 0; k < captions.rows.lines.size(); ++k)
        put(k + 1, 0, captions.rows.lines.at(k));
    for (int i = 0; i < d.user_meas_row; ++i)
        for (int j = 0; j < d.user_meas_col; ++j) {
            // The readings are stored row by row: with 2 columns, reading 4 is i = 2, j = 0 and
            // goes to row 4, column 1. A list that is too short leaves the remaining cells empty.
            const int idx = i * d.user_meas_col + j;
            if (idx < d.user_meas_list.size())
                put(i + 2, j + 1, d.user_meas_list[idx]);
        }
    return t;
}
