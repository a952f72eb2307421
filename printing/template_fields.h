#pragma once
// Template fields: placeholders in the hidden text of a text box that show
// values of the loaded recordings or of the viewer's chart markers.

#include "chart_marker_source.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class T_MesuredData;

namespace field_token {
inline const QString FileName = QStringLiteral("%template_filename=");
inline const QString StartTime = QStringLiteral("%template_starttime=");
inline const QString Serial = QStringLiteral("%template_serial=");
inline const QString Identity = QStringLiteral("%template_identity=");
inline const QString DeviceComment = QStringLiteral("%template_device_comment=");
inline const QString UserComment = QStringLiteral("%template_user_comment=");
inline const QString UserMeas = QStringLiteral("%template_user_meas=");
inline const QString Marker1Time = QStringLiteral("%template_marker1_time;");
inline const QString Marker1Value = QStringLiteral("%template_marker1_value;");
inline const QString Marker2Time = QStringLiteral("%template_marker2_time;");
inline const QString Marker2Value = QStringLiteral("%template_marker2_value;");
inline const QString DifferenceValue = QStringLiteral("%template_marker_difference_value;");
inline const QString DifferenceTime = QStringLiteral("%template_marker_difference_time;");
} // namespace field_token

struct HighlightToken {
    QString token;
    QString tag; // shown in the list of the template structure
    bool marker;
};
// The twelve tokens in highlight order.
const std::vector<HighlightToken>& HighLightList();

// A device comment's bytes as text up to its end mark (the byte 255), its
// line breaks as CR LF.
QString device_comment_text(const QByteArray& comment);

// Where the values come from: the loaded recordings in list order and,
// when the viewer handed one, its markers.
struct FieldSources {
    std::vector<const T_MesuredData*> recordings;
    std::optional<T_Marker_Captions> markers;
};

// A filled field in the shown text: the value's place and the field it came
// from. A field that could not be filled has length 0.
struct FieldSpan {
    int start = 0;
    int length = 0;
    QString field;
    bool operator==(const FieldSpan&) const = default;
};
using FieldSpans = std::vector<FieldSpan>;

// The text with its fields filled in; `spans` receives the filled places.
QString parse_text(const QString& text, const FieldSources& sources, FieldSpans* spans = nullptr);

// The hidden text rebuilt from a shown text. `lastShown` and `spans` are
// what the last parse_text gave: an unchanged text keeps its hidden text,
// fields outside the edited stretch are kept (also those that could not be
// filled), a value the user edited becomes plain text.
QString merge_text(const QString& shown, const QString& hidden, const QString& lastShown, const FieldSpans& spans);

// A found field: its place in the text and its index text (data-set fields).
struct FieldMatch {
    int start = 0;
    int length = 0;
    const QString* token = nullptr;
};
// Every field of the text in text order (the user-measurement token excluded).
std::vector<FieldMatch> find_fields(const QString& text);

// The grid of a table that shows a recording's manual readings: grid rows
// (the 2-pixel row included), columns and the texts by row and column.
struct UserMeasTable {
    int rows = 0;
    int cols = 0;
    std::vector<QStringList> cells; // rows x cols
};
// Nothing when the text names no loaded recording with manual readings.
std::optional<UserMeasTable> user_meas_table(const QString& hidden, const FieldSources& sources,
                                             const QString& dataRoot);
