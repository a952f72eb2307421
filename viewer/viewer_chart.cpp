#include "viewer_chart.h"

#include "core/FormatSettings.h"
#include "data/output_target.h"

#include <QBuffer>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace viewer {

namespace {

constexpr double kSecond = 1.0 / 86400.0;
// Round steps of the time axis, in days.
constexpr std::array<double, 22> kTimeSteps{
    kSecond,         2 * kSecond,     5 * kSecond,     10 * kSecond,    15 * kSecond,   30 * kSecond,
    60 * kSecond,    120 * kSecond,   300 * kSecond,   600 * kSecond,   900 * kSecond,  1800 * kSecond,
    3600 * kSecond,  7200 * kSecond,  10800 * kSecond, 21600 * kSecond, 43200 * kSecond, 1.0,
    2.0,             7.0,             14.0,            30.0};
// More ticks than this on one axis means the fixed step is unusable here.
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

double TDateTimeTicker::getTickStep(const QCPRange& range)
{
    // A range narrower than two of the format's finest steps is labelled to the millisecond.
    const double finest = finest_time_step(format);
    m_detail = finest > range.size() / 2;
    const double extent = label_extent(range);
    const double apart = std::max(min_label_step(axis, extent), range.size() / kMaxTicks);
    // Neighbouring labels never read the same: the step is at least what the labels show.
    const double least = std::max(apart, m_detail ? kSecond / 1000 : finest);
    double step = 0;
    if (fixed_step > 0 && fixed_step >= least) {
        step = fixed_step;
    } else {
        const double wanted = std::max(least, fixed_step > 0 ? fixed_step : range.size() / std::max(1, mTickCount));
        step = std::ceil(wanted / 30.0) * 30.0;
        for (double s : kTimeSteps)
            if (s >= wanted) {
                step = s;
                break;
            }
    }
    // The increment is a wish: a range narrower than two steps takes the
    // largest round step that still shows two labels, else a round number of
    // seconds (or of parts of one) in between, else whole minutes, seconds or
    // milliseconds just above the least step.
    if (step > range.size() / 2) {
        const double most = range.size() / 2;
        const auto round =
            std::find_if(kTimeSteps.rbegin(), kTimeSteps.rend(), [&](double s) { return s <= most && s >= least; });
        const double between = round_step_at_most(most / kSecond) * kSecond;
        if (round != kTimeSteps.rend())
            step = *round;
        else if (between >= least)
            step = between;
        else
            for (double unit : {60 * kSecond, kSecond, kSecond / 1000})
                if (const double above = std::ceil(least / unit - 1e-9) * unit; above <= most) {
                    step = above;
                    break;
                }
    }
    m_step = step;
    return step;
}

QString TDateTimeTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    QString label = FormatDateTime(m_detail ? finer_time_format(format) : format, tick);
    // A format without the day labels every midnight alike: steps of days carry the date.
    if (m_step >= 1.0 - 1e-9 && !shows_day(format))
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

int TLegendEntry::full_text_width() const
{
    return QFontMetrics(getFont()).horizontalAdvance(full_text());
}

int TLegendEntry::width_beside_text() const
{
    return mParentLegend->iconSize().width() + mParentLegend->iconTextPadding() + mMargins.left() + mMargins.right();
}

QSize TLegendEntry::minimumOuterSizeHint() const
{
    const QFontMetrics fm(getFont());
    const QSize icon = mParentLegend->iconSize();
    const QRect text = fm.boundingRect(0, 0, 0, icon.height(), Qt::TextDontClip, shown_text());
    return {width_beside_text() + text.width(),
            std::max(text.height(), icon.height()) + mMargins.top() + mMargins.bottom()};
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
        legend->addItem(new TLegendEntry(legend, static_cast<TClippedGraph*>(g)));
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
    const QSize overhead = mViewport.size() - axisRect()->rect().size();
    if (overhead != m_overhead) {
        m_overhead = overhead;
        emit plot_room_changed();
    }
}

bool TViewerChart::fit_legend()
{
    std::vector<TLegendEntry*> entries;
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* e = dynamic_cast<TLegendEntry*>(legend->item(i)))
            entries.push_back(e);
    if (entries.empty() || !legend->visible() || !legend->layout())
        return false;
    // The room the legend has beside or above the plot at its least size.
    const bool side = m_legendSide == 0 || m_legendSide == 2;
    const QMargins outer = plotLayout()->margins(), own = legend->margins();
    const QSize around = axisRect()->outerRect().size() - axisRect()->rect().size();
    int width = mViewport.width() - outer.left() - outer.right() - own.left() - own.right();
    int height = mViewport.height() - outer.top() - outer.bottom() - own.top() - own.bottom();
    if (side)
        width -= kPlotLeast.width() + around.width() + plotLayout()->columnSpacing();
    else
        height -= kPlotLeast.height() + around.height() + plotLayout()->rowSpacing();
    int entry_height = 0;
    for (const TLegendEntry* e : entries)
        entry_height = std::max(entry_height, e->minimumOuterSizeHint().height());
    const int n = int(entries.size());
    const int rows_fit = std::max(1, (height + legend->rowSpacing()) / std::max(1, entry_height + legend->rowSpacing()));
    const int least_columns = (n + rows_fit - 1) / rows_fit;
    // The width of `columns` columns of whole titles, entries filled as the legend fills them.
    const auto whole_width = [&](int columns) {
        const int rows = (n + columns - 1) / columns;
        std::vector<int> col(std::size_t(columns), 0);
        for (int i = 0; i < n; ++i) {
            const std::size_t c = std::size_t(side ? i / rows : i % columns);
            col[c] = std::max(col[c], entries[std::size_t(i)]->width_beside_text() + entries[std::size_t(i)]->full_text_width());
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
        // Never narrower than a few characters around the ellipsis (channel and record stay
        // told apart): then the legend takes more rows and the chart grows for them.
        const int beside = entries.front()->width_beside_text();
        const int least = beside + QFontMetrics(entries.front()->font()).horizontalAdvance(QString(12, QLatin1Char('x')));
        columns = std::clamp((width + legend->columnSpacing()) / (least + legend->columnSpacing()), 1, columns);
        text_width = std::max(0, (width - (columns - 1) * legend->columnSpacing()) / columns - beside);
    }
    bool changed = false;
    for (TLegendEntry* e : entries)
        changed |= e->set_text_width(text_width);
    const int wrap = side ? (n + columns - 1) / columns : columns;
    if (legend->wrap() != wrap) {
        legend->setWrap(wrap);
        legend->setFillOrder(side ? QCPLayoutGrid::foRowsFirst : QCPLayoutGrid::foColumnsFirst);
        changed = true;
    }
    return changed;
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

TViewerChart::~TViewerChart()
{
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

bool TViewerChart::save_picture(const QString& path, PictureFormat format, int width, int height)
{
    // Drawn into memory first, then written as a whole.
    QBuffer buffer;
    buffer.open(QBuffer::WriteOnly);
    switch (format) {
    case PictureFormat::Bmp:
    case PictureFormat::Png:
        if (!toPixmap(width, height).save(&buffer, format == PictureFormat::Bmp ? "BMP" : "PNG"))
            return false;
        break;
    case PictureFormat::Svg: {
        const int w = width > 0 ? width : this->width();
        const int h = height > 0 ? height : this->height();
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        QCPPainter painter;
        if (!painter.begin(&svg))
            return false;
        toPainter(&painter, w, h);
        if (!painter.end())
            return false;
        break;
    }
    }
    return write_user_output(path, buffer.data());
}

} // namespace viewer
