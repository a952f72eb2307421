#include "viewer_chart.h"
#include "time_axis.h"

#include "core/FormatSettings.h"

#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace viewer {

namespace {

constexpr double kMs = kSecond / 1000;
// Round steps of the time axis, in days: parts of a second, seconds and
// minutes by 1, 2, 5, 10, 15, 30, hours by 1, 2, 3, 6, 12, then days, weeks,
// months and years. No step is more than 2.5 times the one before it.
constexpr std::array<double, 46> kTimeSteps{
    kMs,             2 * kMs,         5 * kMs,         10 * kMs,        20 * kMs,        50 * kMs,
    100 * kMs,       200 * kMs,       500 * kMs,       kSecond,         2 * kSecond,     5 * kSecond,
    10 * kSecond,    15 * kSecond,    30 * kSecond,    60 * kSecond,    120 * kSecond,   300 * kSecond,
    600 * kSecond,   900 * kSecond,   1800 * kSecond,  3600 * kSecond,  7200 * kSecond,  10800 * kSecond,
    21600 * kSecond, 43200 * kSecond, 1.0,             2.0,             3.0,             7.0,
    14.0,            30.0,            61.0,            91.0,            182.0,           365.0,
    730.0,           1826.0,          3652.0,          7305.0,          18262.0,         36525.0,
    73050.0,         182625.0,        365250.0,        730500.0};
constexpr double kMaxTicks = 500;

QPainterPath sideways_triangle(bool to_left)
{
    QPainterPath p;
    const double s = to_left ? -1 : 1;
    p.moveTo(s * 1.0, 0);
    p.lineTo(-s * 1.0, -1.0);
    p.lineTo(-s * 1.0, 1.0);
    p.closeSubpath();
    return p;
}

} // namespace

QString format_axis_value(double v, int decimals)
{
    const TFormatSettings& fs = FormatSettings();
    QString text = QString::number(v, 'f', std::clamp(decimals, 0, 15));
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    QString frac;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        frac = text.mid(dot + 1);
        text.truncate(dot);
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    // "-0" is no value of its own.
    const bool zero = frac.isEmpty() && text == QStringLiteral("0");
    for (int i = text.size() - 3; i > 0; i -= 3)
        text.insert(i, fs.ThousandSeparator);
    if (!frac.isEmpty())
        text += fs.DecimalSeparator + frac;
    return negative && !zero ? QLatin1Char('-') + text : text;
}

double min_label_step(const QCPAxis* axis, double extent)
{
    if (!axis || !axis->axisRect())
        return 0;
    const bool vertical = axis->orientation() == Qt::Vertical;
    const int length = vertical ? axis->axisRect()->height() : axis->axisRect()->width();
    if (length <= 0)
        return 0;
    return extent * axis->range().size() / length;
}

bool no_room_for_labels(const QCPAxis* axis, double extent)
{
    if (!axis || !axis->axisRect())
        return false;
    const bool vertical = axis->orientation() == Qt::Vertical;
    const int length = vertical ? axis->axisRect()->height() : axis->axisRect()->width();
    // 0 is a plot not laid out yet; its ticks follow once it is.
    return length < 0 || (length > 0 && length < extent);
}

double round_step_at_most(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return 0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * magnitude <= x * (1 + 1e-12))
            return m * magnitude;
    return magnitude / 2;
}

int decimals_of_step(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    // 1, 2 or 5 times 10^-k needs k decimals.
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 15);
}

double round_step_at_least(double x)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= x * (1 - 1e-12))
            return m * magnitude;
    return 10 * magnitude;
}

QCPRange bounded_time_zoom(const QCPRange& r)
{
    const double least = 2 * kTimeSteps.front();
    if (r.size() >= least)
        return r;
    return {r.center() - least / 2, r.center() + least / 2};
}

void TDateTimeTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                               QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    // A plot too small for one label gets none rather than labels on top of each other.
    if (no_room_for_labels(axis, label_extent(range))) {
        ticks.clear();
        if (subTicks)
            subTicks->clear();
        if (tickLabels)
            tickLabels->clear();
    }
    // Labels that show the time alone name their day once, in the axis title.
    if (axis) {
        const QString wanted = m_date.isEmpty() ? title : title + QStringLiteral("  ") + m_date;
        if (axis->label() != wanted)
            const_cast<QCPAxis*>(axis)->setLabel(wanted);
    }
}

double TDateTimeTicker::label_extent(const QCPRange& range)
{
    // The room one label takes along the axis: its width, or its height when turned.
    double extent = 0;
    if (axis) {
        // A range of days may be labelled with the date added.
        const double last_step = std::exchange(m_step, range.size() >= 2.0 ? 1.0 : 0.0);
        const QFontMetricsF fm(axis->tickLabelFont());
        const bool turned = std::fabs(axis->tickLabelRotation()) > 45;
        for (double t : {range.lower, range.upper}) {
            const QStringList lines = getTickLabel(t, QLocale(), QChar(), 0).split(QLatin1Char('\n'));
            double width = 0;
            for (const QString& line : lines)
                width = std::max(width, fm.horizontalAdvance(line));
            extent = std::max(extent, turned ? fm.height() * double(lines.size()) : width);
        }
        extent += 2 * fm.horizontalAdvance(QLatin1Char('0'));
        m_step = last_step;
    }
    return extent;
}

namespace {

// The format's tokens in lower case: quoted text is shown as it stands and
// tells nothing about the time.
QString format_tokens(const QString& format)
{
    QString f;
    bool quoted = false;
    for (QChar c : format.toLower()) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted)
            f += c;
    }
    f.remove(QStringLiteral("am/pm")).remove(QStringLiteral("a/p"));
    return f;
}

} // namespace

QString finer_time_format(const QString& format)
{
    const QString f = format_tokens(format);
    if (f.contains(QLatin1Char('z')))
        return format;
    if (f.contains(QLatin1Char('s')))
        return format + QStringLiteral(".zzz");
    return format + QStringLiteral(" hh:nn:ss.zzz");
}

bool shows_day(const QString& format)
{
    return format_tokens(format).contains(QLatin1Char('d'));
}

double finest_time_step(const QString& format)
{
    const QString f = format_tokens(format);
    if (f.contains(QLatin1Char('z')))
        return 0;
    // "m" straight after the hours stands for minutes ("hh:mm").
    static const QRegularExpression minutes(QStringLiteral("h+[^a-z]*m"));
    if (!f.contains(QLatin1Char('s')) && f.contains(minutes))
        return 60 * kSecond;
    const std::array<std::pair<char, double>, 6> finest{
        {{'s', kSecond}, {'n', 60 * kSecond}, {'h', 3600 * kSecond}, {'d', 1.0}, {'m', 28.0}, {'y', 365.0}}};
    for (const auto& [token, step] : finest)
        if (f.contains(QLatin1Char(token)))
            return step;
    return 0;
}

namespace {

// The time part of a format: from its first word with hours, minutes or
// seconds to its end; empty when the format has no date before it.
QString time_part(const QString& format)
{
    const QStringList words = format.split(QLatin1Char(' '));
    for (int i = 1; i < words.size(); ++i) {
        const QString t = format_tokens(words[i]);
        if (t.contains(QLatin1Char('h')) || t.contains(QLatin1Char('n')) || t.contains(QLatin1Char('s')))
            return words.mid(i).join(QLatin1Char(' '));
    }
    return {};
}

// The format's date part, before its time part.
QString date_part(const QString& format, const QString& time)
{
    return format.left(format.size() - time.size()).trimmed();
}

} // namespace

bool TDateTimeTicker::label_form(const QCPRange& range, bool shortened)
{
    m_form = format;
    m_date.clear();
    // Minutes without the hour read alike every hour: over an hour the hour is told too.
    const QString tokens = format_tokens(format);
    if (!tokens.contains(QLatin1Char('h')) && tokens.contains(QLatin1Char('n')) && range.size() >= 3600 * kSecond)
        m_form = QStringLiteral("hh:") + format;
    if (!shortened)
        return true;
    const QString plain = m_form;
    const TFormatSettings& fs = FormatSettings();
    if (std::floor(range.lower) == std::floor(range.upper)) {
        // A range inside one day: the time alone, the date once.
        if (const QString time = time_part(m_form); !time.isEmpty()) {
            m_form = time;
            m_date = FormatDateTime(date_part(plain, time), range.lower);
        } else if (shows_day(m_form)) {
            m_date = FormatDateTime(m_form, range.lower);
            m_form = QStringLiteral("hh:nn:ss");
        }
    } else if (range.size() >= 2.0) {
        m_form = fs.ShortDateFormat;
    } else {
        // Across midnight: the short date and the time to the minute.
        m_form = fs.ShortDateFormat + QStringLiteral(" hh:nn");
    }
    return m_form != plain;
}

double TDateTimeTicker::round_step(const QCPRange& range)
{
    // A range narrower than two of the format's finest steps is labelled to the millisecond.
    const double finest = finest_time_step(m_form);
    m_detail = finest > range.size() / 2;
    const double extent = label_extent(range);
    const double apart = std::max(min_label_step(axis, extent), range.size() / kMaxTicks);
    // Neighbouring labels never read the same: the step is at least what the labels show.
    const double least = std::max(apart, m_detail ? kMs : finest);
    const double most = range.size() / 2;
    // The increment is a wish: kept where its labels fit twice, else the
    // nearest round step that shows two labels apart.
    if (fixed_step > 0 && fixed_step >= least && fixed_step <= most)
        return fixed_step;
    const double wanted = std::max(least, fixed_step > 0 ? fixed_step : range.size() / std::max(1, mTickCount));
    const auto above = std::find_if(kTimeSteps.begin(), kTimeSteps.end(), [&](double s) { return s >= wanted; });
    if (above != kTimeSteps.end() && *above <= most)
        return *above;
    const auto below =
        std::find_if(kTimeSteps.rbegin(), kTimeSteps.rend(), [&](double s) { return s <= most && s >= least; });
    if (below != kTimeSteps.rend())
        return *below;
    // No two labels fit: the one that does.
    return above != kTimeSteps.end() ? *above : std::ceil(wanted / 365.25) * 365.25;
}

double TDateTimeTicker::getTickStep(const QCPRange& range)
{
    // Turned labels take their length from the plot's height: they are shortened always.
    const bool turned = axis && std::fabs(axis->tickLabelRotation()) > 45;
    m_stacked = false;
    label_form(range, turned);
    double step = m_step = round_step(range);
    if (!turned && step > range.size() / 2 && label_form(range, true))
        step = m_step = round_step(range);
    // One label of the date and time side by side on the least plot: two fit with the date above the time.
    const auto labels = [&](double s) {
        return std::floor((range.upper - tickOrigin()) / s) - std::ceil((range.lower - tickOrigin()) / s) + 1;
    };
    if (!turned && !multiline && labels(step) < 2 && !time_part(m_form).isEmpty()) {
        m_stacked = true;
        if (const double stacked = round_step(range); labels(stacked) >= 2)
            step = m_step = stacked;
        else
            m_stacked = false;
    }
    return step;
}

QString TDateTimeTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    const QString form = m_detail ? finer_time_format(m_form) : m_form;
    if (m_stacked) {
        const QString time = time_part(form);
        return FormatDateTime(date_part(form, time), tick) + QLatin1Char('\n') + FormatDateTime(time, tick);
    }
    QString label = FormatDateTime(form, tick);
    // A format without the day labels every midnight alike: steps of days carry the date.
    if (m_step >= 1.0 - 1e-9 && !shows_day(m_form))
        label = FormatDateTime(FormatSettings().ShortDateFormat, tick) + QLatin1Char(' ') + label;
    return multiline ? label.replace(QLatin1Char(' '), QLatin1Char('\n')) : label;
}

void TValueTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                            QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    if (axis && no_room_for_labels(axis, 1.5 * QFontMetricsF(axis->tickLabelFont()).height())) {
        ticks.clear();
        if (subTicks)
            subTicks->clear();
        if (tickLabels)
            tickLabels->clear();
        return;
    }
    if (!banded) {
        QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
        return;
    }
    // Ticks outside the band would label values the axis does not stand for.
    const double eps = (band_hi - band_lo) * 1e-9;
    QCPAxisTicker::generate(QCPRange(band_lo, band_hi), locale, formatChar, precision, ticks, subTicks, nullptr);
    ticks.erase(std::remove_if(ticks.begin(), ticks.end(),
                               [&](double t) { return t < band_lo - eps || t > band_hi + eps; }),
                ticks.end());
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        *tickLabels = createLabelVector(ticks, locale, formatChar, precision);
}

double TValueTicker::getTickStep(const QCPRange& range)
{
    // A label and a gap of half its height.
    const double extent = axis ? 1.5 * QFontMetricsF(axis->tickLabelFont()).height() : 0;
    const double apart = std::max(min_label_step(axis, extent), range.size() / kMaxTicks);
    // A step below the last decimal shown would repeat labels.
    const double least = std::max(apart, std::pow(10.0, -std::clamp(decimals, 0, 15)));
    double step = 0;
    if (fixed_step > 0)
        step = fixed_step >= least ? fixed_step : fixed_step * round_step_at_least(least / fixed_step);
    else {
        step = QCPAxisTicker::getTickStep(range);
        if (step < least && least > 0)
            step = round_step_at_least(least);
    }
    // The increment and the decimals are wishes: a range narrower than two
    // steps takes a finer step (and the decimals it needs), so two labels show.
    const double most = round_step_at_most(range.size() / 2);
    if (step > most && most >= apart && most > 0)
        step = most;
    m_labelDecimals = std::max(decimals, decimals_of_step(step));
    return step;
}

QString TValueTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return format_axis_value(tick, m_labelDecimals);
}

namespace {

// Cuts the segment a-b to `r`; false when nothing of it is inside.
bool clip_segment(QPointF& a, QPointF& b, const QRectF& r)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double t0 = 0, t1 = 1;
    for (std::size_t i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    b = start + t1 * QPointF(dx, dy);
    return true;
}

} // namespace

QVector<QPointF> clipped_polyline(const QVector<QPointF>& lines, const QRectF& clip)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QVector<QPointF> out;
    out.reserve(lines.size());
    const auto valid = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QPointF a = lines[i], b = lines[i + 1];
        if (!valid(a) || !valid(b) || !clip_segment(a, b, clip))
            continue;
        // A segment that does not go on from where the last one ended starts a piece of its own.
        if (out.isEmpty() || out.back() != a) {
            if (!out.isEmpty())
                out.append(QPointF(nan, nan));
            out.append(a);
        }
        out.append(b);
    }
    if (lines.size() == 1 && valid(lines[0]) && clip.contains(lines[0]))
        out.append(lines[0]);
    return out;
}

void TClippedGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    const QCPAxisRect* rect = keyAxis() ? keyAxis()->axisRect() : nullptr;
    if (!rect) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    // A margin of the plot's own size keeps the cut ends far outside what is seen.
    const QRectF plot = rect->rect();
    QCPGraph::drawLinePlot(painter,
                           clipped_polyline(lines, plot.adjusted(-plot.width(), -plot.height(), plot.width(), plot.height())));
}

void TPointColoredGraph::draw(QCPPainter* painter)
{
    TClippedGraph::draw(painter);
    if (!keyAxis() || !valueAxis() || colors.empty())
        return;
    const QCPRange kr = keyAxis()->range();
    const QCPRange vr = valueAxis()->range();
    int i = 0;
    for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
        if (!kr.contains(it->key) || !vr.contains(it->value) || std::size_t(i) >= colors.size())
            continue;
        QCPScatterStyle s = pointer;
        s.setPen(QPen(colors[std::size_t(i)]));
        s.setBrush(colors[std::size_t(i)]);
        s.applyTo(painter, QPen(colors[std::size_t(i)]));
        s.drawShape(painter, coordsToPixels(it->key, it->value));
    }
}

TLegendEntry::TLegendEntry(QCPLegend* legend, TClippedGraph* graph)
    : QCPPlottableLegendItem(legend, graph), m_graph(graph)
{
}

bool TLegendEntry::set_text_width(int width)
{
    QString shown;
    if (width >= 0 && full_text_width() > width) {
        const QFontMetrics fm(getFont());
        // The blanks that align whole titles go first; the channel and the start of the
        // record number (its serial number) stay, the end gives way.
        shown = fm.elidedText(full_text().simplified(), Qt::ElideRight,
                              std::max(width, fm.horizontalAdvance(QChar(0x2026))));
        if (shown.isEmpty())
            shown = QString(QChar(0x2026));
    }
    if (shown == m_shown && shown.isNull() == m_shown.isNull())
        return false;
    m_shown = shown;
    return true;
}

const TLegendEntry::Measure& TLegendEntry::measure(Measure& cache, const QString& text) const
{
    const QFont font = getFont();
    const int height = mParentLegend->iconSize().height();
    if (cache.height != height || cache.text != text || cache.font != font) {
        const QFontMetrics fm(font);
        cache = {font, text, height, fm.horizontalAdvance(text),
                 fm.boundingRect(0, 0, 0, height, Qt::TextDontClip, text).size()};
    }
    return cache;
}

int TLegendEntry::full_text_width() const
{
    return measure(m_full_measure, full_text()).advance;
}

int TLegendEntry::width_beside_text() const
{
    return mParentLegend->iconSize().width() + mParentLegend->iconTextPadding() + mMargins.left() + mMargins.right();
}

QSize TLegendEntry::minimumOuterSizeHint() const
{
    const QSize icon = mParentLegend->iconSize();
    const QSize text = measure(m_shown_measure, shown_text()).box;
    return {width_beside_text() + text.width(),
            std::max(text.height(), icon.height()) + mMargins.top() + mMargins.bottom()};
}

QSize TLegendEntry::maximumOuterSizeHint() const
{
    return grows ? QCPAbstractLegendItem::maximumOuterSizeHint() : QSize(QWIDGETSIZE_MAX, minimumOuterSizeHint().height());
}

void TLegendEntry::draw(QCPPainter* painter)
{
    const QString text = shown_text();
    painter->setFont(getFont());
    painter->setPen(QPen(getTextColor()));
    const QSize icon = mParentLegend->iconSize();
    const QRect textRect = painter->fontMetrics().boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, text);
    const QRect iconRect(mRect.topLeft(), icon);
    painter->drawText(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(), textRect.width(),
                      std::max(textRect.height(), icon.height()), Qt::TextDontClip, text);
    painter->save();
    painter->setClipRect(iconRect, Qt::IntersectClip);
    m_graph->legend_icon(painter, iconRect);
    painter->restore();
    if (getIconBorderPen().style() != Qt::NoPen) {
        painter->setPen(getIconBorderPen());
        painter->setBrush(Qt::NoBrush);
        const int halfPen = int(std::ceil(painter->pen().widthF() * 0.5)) + 1;
        painter->setClipRect(mOuterRect.adjusted(-halfPen, -halfPen, halfPen, halfPen));
        painter->drawRect(iconRect);
    }
}

TViewerChart::TViewerChart(QWidget* parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("Chart"));
    m_timeTicker.reset(new TDateTimeTicker);
    xAxis->setTicker(m_timeTicker);
    m_leftTicker.reset(new TValueTicker);
    m_rightTicker.reset(new TValueTicker);
    m_custom0Ticker.reset(new TValueTicker);
    m_custom1Ticker.reset(new TValueTicker);
    yAxis->setTicker(m_leftTicker);
    yAxis2->setTicker(m_rightTicker);
    m_timeTicker->axis = xAxis;
    m_leftTicker->axis = yAxis;
    m_rightTicker->axis = yAxis2;
    yAxis2->setVisible(true);
    m_custom0 = axisRect()->addAxis(QCPAxis::atRight);
    m_custom1 = axisRect()->addAxis(QCPAxis::atRight);
    m_custom0->setTicker(m_custom0Ticker);
    m_custom1->setTicker(m_custom1Ticker);
    m_custom0Ticker->axis = m_custom0;
    m_custom1Ticker->axis = m_custom1;
    m_custom0->setVisible(false);
    m_custom1->setVisible(false);
    m_custom0->grid()->setVisible(false);
    // Markers and hover drawings repaint alone, over the buffered chart.
    m_overlay = layer(QStringLiteral("overlay"));
    m_overlay->setMode(QCPLayer::lmBuffered);
    // The series get legend entries of their own, which give way to the plot.
    setAutoAddPlottableToLegend(false);
    legend->setVisible(true);
    set_legend_side(3);
}

QCPAxis* TViewerChart::axis(AxisId id) const
{
    switch (id) {
    case AxisId::Left:
        return yAxis;
    case AxisId::Right:
        return yAxis2;
    case AxisId::Custom0:
        return m_custom0;
    case AxisId::Custom1:
        return m_custom1;
    case AxisId::None:
        break;
    }
    return yAxis;
}

TValueTicker& TViewerChart::value_ticker(AxisId id) const
{
    switch (id) {
    case AxisId::Right:
        return *m_rightTicker;
    case AxisId::Custom0:
        return *m_custom0Ticker;
    case AxisId::Custom1:
        return *m_custom1Ticker;
    default:
        return *m_leftTicker;
    }
}

QPen TViewerChart::line_pen(const SeriesLook& look)
{
    static constexpr std::array<Qt::PenStyle, kLineStyleCount> kStyles{
        Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    QPen pen(look.color);
    pen.setWidth(std::max(1, look.line_width));
    pen.setStyle(kStyles[std::size_t(checked_line_style(look.line_style))]);
    return pen;
}

QCPScatterStyle TViewerChart::pointer_style(const SeriesLook& look)
{
    if (!look.pointer_visible)
        return QCPScatterStyle(QCPScatterStyle::ssNone);
    const double size = 2.0 * std::max(1, look.pointer_size) + 1;
    const QPen pen = look.pointer_pen_visible ? QPen(look.pointer_pen) : QPen(Qt::NoPen);
    const QBrush brush(look.pointer_brush);
    switch (checked_pointer_style(look.pointer_style)) {
    case psRectangle:
        return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, brush, size);
    case psCircle:
        return QCPScatterStyle(QCPScatterStyle::ssDisc, pen, brush, size);
    case psTriangle:
        return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, brush, size);
    case psDownTriangle:
        return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, brush, size);
    case psCross:
        return QCPScatterStyle(QCPScatterStyle::ssPlus, pen, brush, size);
    case psDiagCross:
        return QCPScatterStyle(QCPScatterStyle::ssCross, pen, brush, size);
    case psStar:
        return QCPScatterStyle(QCPScatterStyle::ssStar, pen, brush, size);
    case psDiamond:
        return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, brush, size);
    case psSmallDot:
        return QCPScatterStyle(QCPScatterStyle::ssDot, pen, brush, size);
    case psNothing:
        return QCPScatterStyle(QCPScatterStyle::ssNone);
    case psLeftTriangle:
        return QCPScatterStyle(sideways_triangle(true), pen, brush, size);
    default:
        return QCPScatterStyle(sideways_triangle(false), pen, brush, size);
    }
}

void TViewerChart::show_model(const ChartModel& model)
{
    // Entries on pages not shown are no items of the legend: they go here.
    for (TLegendEntry* e : m_entries)
        if (!legend->hasItem(e))
            delete e;
    m_entries.clear();
    if (m_pager && !legend->hasItem(m_pager))
        delete m_pager;
    m_pager = nullptr;
    legend->clearItems();
    clearPlottables();
    for (const ChartSeries& s : model.series) {
        QCPAxis* valueAxis = axis(s.axis);
        QCPGraph* g = nullptr;
        if (s.color_each_point) {
            auto* colored = new TPointColoredGraph(xAxis, valueAxis);
            colored->colors = s.point_colors;
            colored->pointer = pointer_style(s.look);
            g = colored;
        } else {
            g = new TClippedGraph(xAxis, valueAxis);
            g->setScatterStyle(pointer_style(s.look));
        }
        g->setName(s.title);
        m_entries.push_back(new TLegendEntry(legend, static_cast<TClippedGraph*>(g)));
        legend->addItem(m_entries.back());
        g->setProperty("series_name", s.name);
        g->setProperty("series_tag", s.tag);
        g->setProperty("series_channel", s.channel);
        g->setPen(line_pen(s.look));
        if (s.axis != AxisId::None) {
            QVector<QCPGraphData> points(qsizetype(s.x.size()));
            for (std::size_t k = 0; k < s.x.size(); ++k)
                points[qsizetype(k)] = QCPGraphData(s.x[k], s.y[k]);
            g->data()->set(points, true);
        }
        // Where points lie closer than pixels the line shows them all; their
        // pointers would only cost drawing time.
        if (!s.color_each_point && s.x.size() > std::size_t(4 * std::max(1, axisRect()->width())))
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    }
    apply_axis_layout(AxisId::Left, model.left);
    m_timeTicker->title = model.bottom_title;
    xAxis->setLabel(model.bottom_title);
    apply_axis_layout(AxisId::Right, model.right);
    apply_axis_layout(AxisId::Custom0, model.custom0);
    apply_axis_layout(AxisId::Custom1, model.custom1);
    set_legend_side(m_legendSide);
}

void TViewerChart::apply_axis_layout(AxisId id, const AxisLayout& l)
{
    QCPAxis* a = axis(id);
    a->setVisible(l.visible);
    a->setLabel(l.title_visible ? l.title : QString());
    a->setTickLabels(l.labels);
    if (l.line_color.isValid())
        a->setBasePen(QPen(l.line_color));
    m_bands[std::size_t(id)] = {l.start, l.end};
}

std::optional<QCPRange> TViewerChart::data_range(AxisId id) const
{
    QCPAxis* a = axis(id);
    std::optional<QCPRange> r;
    for (QCPAbstractPlottable* p : a->plottables()) {
        bool found = false;
        const QCPRange pr = p->getValueRange(found);
        if (!found)
            continue;
        if (r)
            r->expand(pr);
        else
            r = pr;
    }
    return r;
}

void TViewerChart::apply_band(AxisId id, QCPRange data)
{
    const auto [start, end] = m_bands[std::size_t(id)];
    TValueTicker& t = value_ticker(id);
    if (data.size() <= 0)
        data = QCPRange(data.lower - 0.5, data.upper + 0.5);
    if (start <= 0 && end >= 100) {
        t.banded = false;
        axis(id)->setRange(data);
        return;
    }
    // The data fills only the band from `start` to `end` percent of the height (from the top).
    const double share = std::max(1.0, end - start) / 100.0;
    const double span = data.size() / share;
    const double upper = data.upper + span * start / 100.0;
    t.banded = true;
    t.band_lo = data.lower, t.band_hi = data.upper;
    axis(id)->setRange(upper - span, upper);
}

void TViewerChart::rescale(bool left_auto, bool right_auto, bool custom1_auto, bool bottom_auto)
{
    if (bottom_auto) {
        bool found = false;
        QCPRange keys;
        bool any = false;
        for (int i = 0; i < plottableCount(); ++i) {
            const QCPRange r = plottable(i)->getKeyRange(found);
            if (!found)
                continue;
            any ? keys.expand(r) : void(keys = r);
            any = true;
        }
        if (any)
            xAxis->setRange(keys.size() > 0 ? keys : QCPRange(keys.lower - 1.0 / 24, keys.upper + 1.0 / 24));
    }
    const std::array<std::pair<AxisId, bool>, 4> axes{
        {{AxisId::Left, left_auto}, {AxisId::Right, right_auto}, {AxisId::Custom0, true}, {AxisId::Custom1, custom1_auto}}};
    for (const auto& [id, automatic] : axes) {
        if (!automatic)
            continue;
        if (const auto r = data_range(id))
            apply_band(id, *r);
    }
}

void TViewerChart::set_legend_side(int side)
{
    if (side < 0 || side > 3)
        return;
    if (legend->layout())
        legend->layout()->take(legend);
    plotLayout()->simplify();
    m_legendSide = side;
    // An empty legend would hold the plot's column to its own tiny width.
    legend->setVisible(m_legendWanted && legend->itemCount() > 0);
    if (legend->itemCount() == 0)
        return;
    QCPLayoutGrid* grid = plotLayout();
    switch (side) {
    case 0:
        grid->insertColumn(grid->columnCount());
        grid->addElement(0, grid->columnCount() - 1, legend);
        grid->setColumnStretchFactor(grid->columnCount() - 1, 0.001);
        // The wrap first: setting the fill order lays the entries out again with it.
        legend->setWrap(0);
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
        break;
    case 2:
        grid->insertColumn(0);
        grid->addElement(0, 0, legend);
        grid->setColumnStretchFactor(0, 0.001);
        legend->setWrap(0);
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
        break;
    case 1:
        grid->insertRow(grid->rowCount());
        grid->addElement(grid->rowCount() - 1, 0, legend);
        grid->setRowStretchFactor(grid->rowCount() - 1, 0.001);
        legend->setWrap(4);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        break;
    default:
        grid->insertRow(0);
        grid->addElement(0, 0, legend);
        grid->setRowStretchFactor(0, 0.001);
        legend->setWrap(4);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        break;
    }
    m_legendSide = side;
}

void TViewerChart::set_legend_visible(bool on)
{
    m_legendWanted = on;
    legend->setVisible(on && legend->itemCount() > 0);
}

void TViewerChart::updateLayout()
{
    // Ticks are made for the axes' lengths before the layout; a second pass
    // labels the plot as it is laid out now.
    QCustomPlot::updateLayout();
    if (fit_legend())
        QCustomPlot::updateLayout();
    QCustomPlot::updateLayout();
    if (mViewport != rect())
        return; // a picture of another size
    // The legend's share counts with one row (or column) only: beyond that it pages.
    QSize overhead = mViewport.size() - axisRect()->rect().size();
    if (legend->visible() && legend->layout()) {
        const QSize taken = legend->outerRect().size();
        const QSize least = legend_least();
        if (m_legendSide == 0 || m_legendSide == 2)
            overhead.rwidth() += least.width() - taken.width();
        else
            overhead.rheight() += least.height() - taken.height();
    }
    if (overhead != m_overhead) {
        m_overhead = overhead;
        emit plot_room_changed();
    }
}

namespace {
// Titles shorter than this many characters no longer tell channel and recording apart.
constexpr int kReadableChars = 12;
} // namespace

int TViewerChart::readable_text_width() const
{
    if (m_entries.empty())
        return 0;
    // Each title's first characters, as wide as its own letters make them ("WL " and wide capitals).
    const QFontMetrics fm(m_entries.front()->font());
    int widest = 0, readable = 0;
    for (const TLegendEntry* e : m_entries) {
        widest = std::max(widest, e->full_text_width());
        readable = std::max(readable, fm.horizontalAdvance(e->full_text().simplified().left(kReadableChars) + QChar(0x2026)));
    }
    // A pixel or two more: eliding measures the letters one by one.
    return std::min(widest, readable + 2);
}

QSize TViewerChart::legend_least() const
{
    if (m_entries.empty())
        return {};
    const QMargins own = legend->margins();
    const TLegendEntry* e = m_entries.front();
    const int w = e->width_beside_text() + readable_text_width() + own.left() + own.right();
    const int h = e->minimumOuterSizeHint().height() + own.top() + own.bottom();
    return {w, h};
}

bool TViewerChart::fit_legend()
{
    if (m_entries.empty() || !legend->visible() || !legend->layout())
        return false;
    // The legend's share: beside the plot what its least width leaves, above or
    // below what its least height leaves; never less than one row or column.
    const bool side = m_legendSide == 0 || m_legendSide == 2;
    const QMargins outer = plotLayout()->margins(), own = legend->margins();
    const QSize around = axisRect()->outerRect().size() - axisRect()->rect().size();
    const QSize least_plot = plot_least();
    int width = mViewport.width() - outer.left() - outer.right() - own.left() - own.right();
    int height = mViewport.height() - outer.top() - outer.bottom() - own.top() - own.bottom();
    if (side)
        width -= least_plot.width() + around.width() + plotLayout()->columnSpacing();
    else
        height -= least_plot.height() + around.height() + plotLayout()->rowSpacing();
    int entry_height = 0;
    for (const TLegendEntry* e : m_entries)
        entry_height = std::max(entry_height, e->minimumOuterSizeHint().height());
    const int beside = m_entries.front()->width_beside_text();
    const int readable = readable_text_width();
    const int least_entry = beside + readable;
    width = std::max(width, least_entry);
    const int rows_fit = std::max(1, (height + legend->rowSpacing()) / std::max(1, entry_height + legend->rowSpacing()));
    const int columns_fit = std::max(1, (width + legend->columnSpacing()) / (least_entry + legend->columnSpacing()));
    // More entries than readable cells: pages, the last cell turning them.
    const int n_all = int(m_entries.size());
    const int capacity = rows_fit * columns_fit;
    const bool paged = n_all > capacity;
    const int per_page = paged ? std::max(1, capacity - 1) : n_all;
    const int pages = (n_all + per_page - 1) / per_page;
    m_legendPage = std::clamp(m_legendPage, 0, pages - 1);
    std::vector<TLegendEntry*> entries(m_entries.begin() + m_legendPage * per_page,
                                       m_entries.begin() + std::min(n_all, (m_legendPage + 1) * per_page));
    bool changed = false;
    if (paged && !m_pager) {
        m_pager = new TLegendPager(legend);
        changed = true;
    }
    if (m_pager) {
        changed |= m_pager->page != m_legendPage || m_pager->pages != pages;
        m_pager->page = m_legendPage, m_pager->pages = pages;
    }
    std::vector<QCPAbstractLegendItem*> cells(entries.begin(), entries.end());
    if (paged)
        cells.push_back(m_pager);
    const int n = int(cells.size());
    const int least_columns = (n + rows_fit - 1) / rows_fit;
    // The width of `columns` columns of whole titles, cells filled as the legend fills them.
    const auto whole_width = [&](int columns) {
        const int rows = (n + columns - 1) / columns;
        std::vector<int> col(std::size_t(columns), 0);
        for (int i = 0; i < n; ++i) {
            const std::size_t c = std::size_t(side ? i / rows : i % columns);
            const auto* e = dynamic_cast<const TLegendEntry*>(cells[std::size_t(i)]);
            col[c] = std::max(col[c], e ? e->width_beside_text() + e->full_text_width()
                                        : cells[std::size_t(i)]->minimumOuterSizeHint().width());
        }
        int sum = (columns - 1) * legend->columnSpacing();
        for (int w : col)
            sum += w;
        return sum;
    };
    // Up to four columns above or below, one beside; fewer rows than fit never need more columns.
    int columns = std::max(least_columns, side ? 1 : std::min(n, 4));
    while (columns > least_columns && whole_width(columns) > width)
        --columns;
    int text_width = -1;
    if (whole_width(columns) > width) {
        // Shortened, never below the readable least: the cells that fit are laid out so.
        columns = std::clamp(columns_fit, least_columns, std::max(least_columns, columns));
        text_width = std::max(readable, (width - (columns - 1) * legend->columnSpacing()) / columns - beside);
    }
    for (TLegendEntry* e : entries)
        changed |= e->set_text_width(text_width);
    const int wrap = side ? (n + columns - 1) / columns : columns;
    // Rows keep their entries' height; the last row takes what the legend has to spare.
    const int last_row = side ? wrap - 1 : (n - 1) / std::max(1, wrap);
    for (int i = 0; i < n; ++i) {
        const bool grows = (side ? i % std::max(1, wrap) : i / std::max(1, wrap)) == last_row;
        if (auto* e = dynamic_cast<TLegendEntry*>(cells[std::size_t(i)]))
            e->grows = grows;
        else if (auto* p = dynamic_cast<TLegendPager*>(cells[std::size_t(i)]))
            p->grows = grows;
    }
    // The legend holds the page's cells, in order.
    bool same = legend->itemCount() >= n;
    for (int i = 0; same && i < legend->itemCount(); ++i)
        same = legend->item(i) == (i < n ? cells[std::size_t(i)] : nullptr);
    if (!same || legend->wrap() != wrap) {
        for (int i = legend->elementCount() - 1; i >= 0; --i)
            if (QCPLayoutElement* el = legend->elementAt(i))
                legend->take(el);
        legend->simplify();
        for (TLegendEntry* e : m_entries)
            e->setVisible(false);
        if (m_pager)
            m_pager->setVisible(paged);
        legend->setWrap(wrap);
        legend->setFillOrder(side ? QCPLayoutGrid::foRowsFirst : QCPLayoutGrid::foColumnsFirst, false);
        for (QCPAbstractLegendItem* c : cells) {
            c->setVisible(true);
            legend->addElement(c);
        }
        changed = true;
    }
    if (!paged && m_pager && !legend->hasItem(m_pager)) {
        delete m_pager;
        m_pager = nullptr;
    }
    return changed;
}

void TViewerChart::next_legend_page()
{
    if (!m_pager)
        return;
    m_legendPage = (m_legendPage + 1) % std::max(1, m_pager->pages);
    replot();
}

QString TLegendPager::text() const
{
    return QStringLiteral("%1/%2 \u25B8").arg(page + 1).arg(pages);
}

QSize TLegendPager::minimumOuterSizeHint() const
{
    const QFontMetrics fm(mFont);
    const QSize icon = mParentLegend->iconSize();
    return {fm.horizontalAdvance(text()) + mMargins.left() + mMargins.right(),
            std::max(fm.height(), icon.height()) + mMargins.top() + mMargins.bottom()};
}

QSize TLegendPager::maximumOuterSizeHint() const
{
    return grows ? QCPAbstractLegendItem::maximumOuterSizeHint() : QSize(QWIDGETSIZE_MAX, minimumOuterSizeHint().height());
}

void TLegendPager::draw(QCPPainter* painter)
{
    painter->setFont(mFont);
    painter->setPen(QPen(mTextColor));
    // At the top of its row, as the entries are drawn: the last row may be taller than its text.
    const int line = std::max(QFontMetrics(mFont).height(), mParentLegend->iconSize().height());
    painter->drawText(QRect(mRect.topLeft(), QSize(mRect.width(), line)), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QSize TViewerChart::plot_least() const
{
    return kPlotLeast;
}

QString TViewerChart::shortened_entry_at(QPointF pos) const
{
    if (!legend->visible())
        return {};
    for (int i = 0; i < legend->itemCount(); ++i)
        if (const auto* e = dynamic_cast<const TLegendEntry*>(legend->item(i)))
            if (e->outerRect().contains(pos.toPoint()) && e->shown_text() != e->full_text())
                return e->full_text();
    return {};
}

namespace {

// How far `pos` lies from the part of `axis` under it: from its line, or 0 on its labels.
double distance_from_axis(const QCPAxis& axis, QPointF pos)
{
    if (axis.getPartAt(pos) != QCPAxis::spAxis)
        return 0;
    const QRect plot = axis.axisRect()->rect();
    switch (axis.axisType()) {
    case QCPAxis::atLeft:
        return std::fabs(pos.x() - (plot.left() - axis.offset()));
    case QCPAxis::atRight:
        return std::fabs(pos.x() - (plot.right() + axis.offset()));
    case QCPAxis::atTop:
        return std::fabs(pos.y() - (plot.top() - axis.offset()));
    case QCPAxis::atBottom:
        break;
    }
    return std::fabs(pos.y() - (plot.bottom() + axis.offset()));
}

// How far a reading's dot reaches from its centre as the series draws it; a
// pixel at least, the one it is centred on.
double dot_radius(const QCPGraph& g)
{
    const auto* coloured = dynamic_cast<const TPointColoredGraph*>(&g);
    const QCPScatterStyle& dot = coloured ? coloured->pointer : g.scatterStyle();
    if (dot.isNone())
        return 1;
    const double pen = dot.pen().style() == Qt::NoPen ? 0 : std::max(1.0, dot.pen().widthF());
    return std::max(1.0, (dot.size() + pen) / 2);
}

} // namespace

ChartHit TViewerChart::hit_at(QPointF pos) const
{
    const double tolerance = selectionTolerance();
    // The nearest drawn reading; of two alike, the one drawn over the other.
    ChartHit reading;
    double nearest = std::numeric_limits<double>::infinity();
    double nearest_edge = nearest; // from the nearest reading's dot as drawn, 0 on it
    for (int i = 0; i < graphCount(); ++i) {
        QCPGraph* g = graph(i);
        const QCPAxis* key = g->keyAxis();
        if (!g->realVisibility() || !key || !g->valueAxis())
            continue;
        // A reading counts while any pixel of its dot shows in the plot, also
        // one centred on or beyond the plot's edge (the time axis draws its last reading a pixel past it).
        const double radius = dot_radius(*g);
        const QRectF plot = QRectF(key->axisRect()->rect()).adjusted(-radius, -radius, radius, radius);
        const double along = key->orientation() == Qt::Horizontal ? pos.x() : pos.y();
        const double reach = std::max(tolerance, radius); // a dot larger than the tolerance is the reading's whole
        const double a = key->pixelToCoord(along - reach), b = key->pixelToCoord(along + reach);
        const auto begin = g->data()->constBegin();
        const auto end = g->data()->findEnd(std::max(a, b), false);
        for (auto it = g->data()->findBegin(std::min(a, b), false); it != end; ++it) {
            if (std::isnan(it->value))
                continue; // a missing reading draws no point
            const QPointF at = g->coordsToPixels(it->key, it->value);
            const double d = QLineF(at, pos).length();
            if (plot.contains(at) && d <= reach && d <= nearest) {
                nearest = d;
                // The dot is drawn clipped to the plot: beyond it, only its centre counts.
                nearest_edge = key->axisRect()->rect().contains(pos.toPoint()) ? std::max(0.0, d - radius) : d;
                reading = {nullptr, g, int(it - begin)};
            }
        }
    }
    // Topmost first: an axis, the legend, a legend cell or the page turner takes
    // the mouse where no reading is nearer; a line only where nothing else is.
    QCPGraph* line = nullptr;
    for (QCPLayerable* l : layerableListAt(pos, false)) {
        if (auto* g = qobject_cast<QCPGraph*>(l)) {
            line = line ? line : g;
            continue;
        }
        const auto* axis = qobject_cast<QCPAxis*>(l);
        if (!axis && !qobject_cast<QCPLegend*>(l) && !qobject_cast<QCPAbstractLegendItem*>(l))
            continue;
        // Every pixel of a drawn dot is the reading's, even where an axis line runs through it;
        // beside the dot, the nearer of the dot and the axis line takes the mouse.
        if (reading.reading() && nearest_edge < (axis ? distance_from_axis(*axis, pos) : 0) + 1)
            return reading;
        return {l, nullptr, -1};
    }
    if (reading.reading())
        return reading;
    return {nullptr, line, -1};
}

TViewerChart::~TViewerChart()
{
    for (TLegendEntry* e : m_entries)
        if (!legend->hasItem(e))
            delete e;
    if (m_pager && !legend->hasItem(m_pager))
        delete m_pager;
    // The plot frees the legend with its layout.
    if (!legend->layout())
        plotLayout()->addElement(plotLayout()->rowCount(), 0, legend);
}

QCPGraph* TViewerChart::series(const QString& name) const
{
    for (int i = 0; i < graphCount(); ++i)
        if (series_name(graph(i)) == name)
            return graph(i);
    return nullptr;
}

QString TViewerChart::series_name(const QCPAbstractPlottable* p)
{
    return p ? p->property("series_name").toString() : QString();
}

int TViewerChart::series_tag(const QCPAbstractPlottable* p)
{
    return p ? p->property("series_tag").toInt() : -1;
}

} // namespace viewer
