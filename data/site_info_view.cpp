#include "site_info_view.h"

#include "core/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace site_info_view {

namespace {
QString longDate(TDateTime d)
{
    return FormatDateTime(FormatSettings().LongDateFormat, d);
}
QString longTime(TDateTime t)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, t);
}
double dayFraction(TDateTime t)
{
    return t - std::floor(t);
}

constexpr double kMinReadPitch = 20; // pixels between neighbouring reads, room for a label each
constexpr double kWidestBar = 12;    // pixels, for reads far apart
constexpr double kNarrowestBar = 5;  // pixels, the yellow still seen within the outline
constexpr double kBarShare = 0.6;    // of the room between neighbours
constexpr double kEdgeShare = 0.03;  // of the range, room beside the outermost reads

// The closest two reads (their keys sorted), or 0 when fewer than two differ.
double closest(QVector<double> x)
{
    std::sort(x.begin(), x.end());
    double gap = 0;
    for (int i = 1; i < x.size(); ++i)
        if (const double d = x[i] - x[i - 1]; d > 0 && (gap == 0 || d < gap))
            gap = d;
    return gap;
}
} // namespace

THistoryView history(const T_Read_Connect_History& history)
{
    THistoryView v;
    for (const auto& entry : history.f_connect_history) {
        const T_ReadConnect& r = entry.item;
        v.memo << longDate(r.f_Date) + QLatin1Char('\t') + longTime(r.f_Time) + QStringLiteral("\t: ") +
                      FloatToStr(r.f_Battery) + QStringLiteral(" %");
        const double x = std::trunc(r.f_Date) + dayFraction(r.f_Time);
        v.x << x;
        v.battery << r.f_Battery;
        v.labels << FormatDateTime(FormatSettings().ShortDateFormat, x) + QLatin1Char(' ') + longTime(x);
    }
    return v;
}

THistorySpan history_span(const QVector<double>& keys, double pixels)
{
    if (keys.isEmpty())
        return {0, 1};
    QVector<double> x = keys;
    std::sort(x.begin(), x.end());
    const double first = x.front(), last = x.back();
    const double gap = closest(x);
    // A day either side, or more where the outermost bars would be cut at the edges.
    const double edge = std::max(1.0, (last - first) * kEdgeShare);
    if (gap == 0 || pixels <= 0 || gap * pixels / (last - first + 2 * edge) >= kMinReadPitch)
        return {first - edge, last + edge};
    // The newest reads, back to the oldest that still leaves each of them room.
    double nearest = std::numeric_limits<double>::infinity();
    int oldest = x.size() - 1;
    for (; oldest > 0; --oldest) {
        const double d = x[oldest] - x[oldest - 1];
        const double g = d > 0 ? std::min(nearest, d) : nearest;
        if ((last - x[oldest - 1]) * (1 + 2 * kEdgeShare) > g * pixels / kMinReadPitch)
            break;
        nearest = g;
    }
    // The oldest read shown needs the same room from the first one left out,
    // or the two would meet at the left edge.
    while (oldest > 0 && oldest < x.size() - 1 && x[oldest] - x[oldest - 1] < nearest)
        ++oldest;
    const double shown = std::isinf(nearest) ? 2.0 : nearest * pixels / kMinReadPitch;
    const double upper = last + shown * kEdgeShare;
    double lower = upper - shown;
    // Half the room beyond the first read left out, so no part of its bar
    // reaches in; never past the oldest read shown.
    if (oldest > 0)
        lower = std::max(lower, std::min(x[oldest - 1] + shown * kMinReadPitch / 2 / pixels,
                                         (x[oldest - 1] + x[oldest]) / 2));
    return {lower, upper};
}

double history_bar_pixels(const QVector<double>& x, double lower, double upper, double pixels)
{
    QVector<double> inSight;
    for (double k : x)
        if (k >= lower && k <= upper)
            inSight << k;
    const double gap = closest(inSight);
    if (gap == 0 || upper <= lower)
        return kWidestBar;
    return std::clamp(gap * pixels / (upper - lower) * kBarShare, kNarrowestBar, kWidestBar);
}

QStringList note_row(int i, const T_Site_Notes& note)
{
    return {QString::number(i), longDate(note.f_Datum), longTime(note.f_Zeit)};
}

QString delete_question(const T_Site_Notes& note)
{
    return QStringLiteral("Do you want to delete the entry of\n\r") + longDate(note.f_Datum) + QStringLiteral("\n\r") +
           longTime(note.f_Zeit) + QStringLiteral(" ?");
}

QString degree_mask()
{
    // Every position is required, as the fixed-width text the coordinate parser reads; the
    // hemisphere takes a letter only, shown upper case however it is typed.
    return QStringLiteral("999\u00B0 99' 99") + FormatSettings().DecimalSeparator + QStringLiteral("999999\" >A");
}

QString degree_initial(const QString& hemisphere)
{
    return QStringLiteral("000\u00B0 00' 00") + FormatSettings().DecimalSeparator + QStringLiteral("000000\" ") +
           hemisphere;
}

namespace {
// The degree edit's text with a "0" at every place of a digit.
QString degreeShape()
{
    return degree_initial(QStringLiteral("N"));
}

bool isFraction(const QString& shape, int start)
{
    return start > 0 && shape[start - 1] == FormatSettings().DecimalSeparator;
}
} // namespace

std::optional<TDegreeField> degree_field_at(int cursor)
{
    const QString shape = degreeShape();
    const auto digit = [&shape](int i) { return shape[i] == QLatin1Char('0'); };
    int at = std::max(cursor, 0);
    while (at < shape.size() && !digit(at) && shape[at] != QLatin1Char('N'))
        ++at;
    if (at >= shape.size() || !digit(at))
        return std::nullopt;
    int start = at;
    while (start > 0 && digit(start - 1))
        --start;
    int end = at;
    while (end < shape.size() && digit(end))
        ++end;
    return TDegreeField{start, end - start, QString()};
}

QString degree_field_digits(const TDegreeField& field, const QString& typed)
{
    const QString digits = typed.left(field.length);
    return isFraction(degreeShape(), field.start) ? digits.leftJustified(field.length, QLatin1Char('0'))
                                                  : digits.rightJustified(field.length, QLatin1Char('0'));
}

bool closes_degree_field(const TDegreeField& field, QChar typed)
{
    const QString shape = degreeShape();
    const int end = field.start + field.length;
    if (end >= shape.size())
        return false;
    const QChar closer = shape[end];
    const bool decimalMark = typed == QLatin1Char('.') || typed == QLatin1Char(',');
    return typed == closer || (closer == FormatSettings().DecimalSeparator && decimalMark);
}

std::optional<TDegreeField> closed_degree_field(const QString& text, int cursor, QChar typed)
{
    const QString shape = degreeShape();
    const auto digit = [&shape](int i) { return shape[i] == QLatin1Char('0'); };
    // With the cursor at a field's first place the mark belongs to the field before, which is full.
    if (text.size() != shape.size() || cursor <= 0 || cursor >= shape.size() || !digit(cursor) || !digit(cursor - 1))
        return std::nullopt;
    int start = cursor;
    while (start > 0 && digit(start - 1))
        --start;
    int end = cursor;
    while (end < shape.size() && digit(end))
        ++end;
    const TDegreeField field{start, end - start, QString()};
    if (!closes_degree_field(field, typed))
        return std::nullopt;
    QString digits;
    for (const QChar c : QStringView(text).mid(start, cursor - start))
        if (c.isDigit())
            digits += c;
    return TDegreeField{start, field.length, degree_field_digits(field, digits)};
}

namespace {
// Fields of the degree text: the degrees, the minutes and the seconds' fraction.
const TDegreeField kDegrees{0, 3, {}}, kMinutes{5, 2, {}}, kSecondsFraction{12, 6, {}};
constexpr int kSecondsStart = 9;
} // namespace

std::optional<TDegreeField> fraction_field_at(const QString& text, int cursor)
{
    // As a closing mark: at a field's first place the mark belongs to the field before, which
    // the cursor left when it was full.
    const auto digitsBefore = [&text](TDegreeField f, int end) {
        for (const QChar c : QStringView(text).mid(f.start, end - f.start))
            if (c.isDigit())
                f.digits += c;
        return f;
    };
    for (const TDegreeField& f : {kDegrees, kMinutes}) {
        const int end = f.start + f.length;
        if ((cursor >= f.start && cursor <= end) && !(cursor == f.start && f.start > 0))
            return digitsBefore(f, cursor);
        if (cursor == (f.start == kDegrees.start ? kMinutes.start : kSecondsStart))
            return digitsBefore(f, end);
    }
    return std::nullopt;
}

bool is_decimal_mark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

int fraction_places(const TDegreeField& field)
{
    // 10^-8 of a degree is 36 millionths of a second, 10^-7 of a minute 6 of them.
    return field.start == kDegrees.start ? 8 : field.start == kMinutes.start ? 7 : 0;
}

QString degree_fraction_text(const TDegreeField& field, const QString& whole, const QString& fraction)
{
    const bool degrees = field.start == kDegrees.start;
    const QString digits = fraction.left(fraction_places(field));
    // the fraction in millionths of a second, exact in integers
    std::int64_t micro = 0;
    if (!digits.isEmpty()) {
        std::int64_t scale = 1;
        for (int i = 0; i < digits.size(); ++i)
            scale *= 10;
        micro = digits.toLongLong() * (degrees ? 3600 : 60) * 1000000 / scale;
    }
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString seconds = two(micro / 1000000 % 60) + FormatSettings().DecimalSeparator +
                            QStringLiteral("%1").arg(micro % 1000000, kSecondsFraction.length, 10, QLatin1Char('0'));
    const QString number = degree_field_digits(field, whole);
    if (!degrees)
        return number + QStringLiteral("' ") + seconds;
    return number + QStringLiteral("\u00B0 ") + two(micro / 60000000) + QStringLiteral("' ") + seconds;
}

QString coordinate_range_refusal(const QString& field, const QString& text, double limit)
{
    return QStringLiteral("%1: '%2' is not from -%3 to %3 degrees").arg(field, text.trimmed()).arg(limit);
}

QString hemisphere_refusal(const QString& field, const QString& text, const QString& one, const QString& other)
{
    return QStringLiteral("%1: '%2' names no hemisphere of it: type %3 or %4").arg(field, text.trimmed(), one, other);
}

QString sexagesimal_refusal(const QString& field, const QString& text)
{
    return QStringLiteral("%1: '%2' has minutes or seconds beyond 59").arg(field, text.trimmed());
}

QString xml_hint(const QString& notAllowed, const QString& entityReference)
{
    return QStringLiteral("& < > '  \"  ") + notAllowed + QLatin1Char(' ') + entityReference +
           QStringLiteral(" &amp; &lt; &gt; &apos; &quot;");
}

bool xml_reserved(QChar c)
{
    const char16_t u = c.unicode();
    return u == 34 || u == 38 || u == 39 || u == 60 || u == 62;
}

} // namespace site_info_view
