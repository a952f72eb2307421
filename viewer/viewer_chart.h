#pragma once
// The viewer's chart over QCustomPlot: time keys are TDateTime days drawn as
// the wall-clock time they hold (no time zone enters), a left, a right and
// two further right value axes that may each take a band of the height, the
// legend on any side, tickers with a fixed or automatic increment, pens and
// pointers from their stored ordinals, picture output, and a buffered
// overlay layer for markers and hover drawings.

#include "chart_series.h"

#include <qcustomplot.h>

#include <QString>

namespace viewer {

// Value labels: grouped thousands, up to `decimals` decimals, the user's separators.
QString format_axis_value(double v, int decimals);

// The smallest step, in axis units, at which labels of `extent` pixels along
// the axis (gap included) stay apart; 0 while the axis has no size yet.
double min_label_step(const QCPAxis* axis, double extent);
// The smallest step, in days, at which labels of a date-time format differ
// (a format without hours steps by whole days); 0 for milliseconds.
double finest_time_step(const QString& format);
// Whether labels of a date-time format tell the days apart.
bool shows_day(const QString& format);
// The format with milliseconds added, for ranges narrower than what it shows.
QString finer_time_format(const QString& format);
// A zoomed time range widened about its middle to at least two of the time
// labels' smallest step, so the axis still shows two labels apart.
QCPRange bounded_time_zoom(const QCPRange& r);
// The smallest of 1, 2, 5 times a power of ten that is at least x (x > 0).
double round_step_at_least(double x);
// The largest of 1, 2, 5 times a power of ten that is at most x; 0 for x <= 0.
double round_step_at_most(double x);
// The decimals that tell labels a step apart (0 for steps of 1 and more).
int decimals_of_step(double step);

// Ticks of the time axis, labelled by a date-time pattern of the program.
// The step grows where labels would overlap.
class TDateTimeTicker : public QCPAxisTicker {
public:
    const QCPAxis* axis = nullptr; // the axis it labels, for the room its labels have
    QString format = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    double fixed_step = 0; // days; 0 picks a round step
    bool multiline = false; // date and time on lines of their own
    QString title; // the axis title; the date follows it while the labels show the time alone

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

protected:
    // The room one label takes along the axis, gap included.
    double label_extent(const QCPRange& range);
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    // Chooses the labels' form for the range: the format (with the hour where
    // minutes alone would repeat), or shortened: the time alone with the date
    // once, the date alone, or the short date and time. False when shortening
    // changes nothing.
    bool label_form(const QCPRange& range, bool shortened);
    // The round step for the labels' form now.
    double round_step(const QCPRange& range);

    double m_step = 0; // days, the step last taken
    bool m_detail = false; // the range needs labels finer than the format
    QString m_form = format; // the labels' form now
    QString m_date; // the date told once in the title, or empty
    bool m_stacked = false; // the date above the time, where side by side one label fits
};

// Ticks of a value axis: a fixed or automatic step, labels with a number of
// decimals, and only inside the band of values the axis shows. A fixed step
// is kept where its labels fit and otherwise raised to a multiple of it; on a
// range narrower than two steps the step and the decimals give way, so at
// least two labels show.
class TValueTicker : public QCPAxisTicker {
public:
    const QCPAxis* axis = nullptr; // the axis it labels, for the room its labels have
    double fixed_step = 0;
    int decimals = 3;
    bool banded = false;
    double band_lo = 0, band_hi = 0;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    int m_labelDecimals = 3; // the decimals of the step last taken
};

// A graph whose line is cut off at a margin around its plot: a reading far
// outside a narrow range would otherwise become coordinates beyond what a
// PDF or picture file can hold.
class TClippedGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;
    // The small picture of the line and pointer the legend shows.
    void legend_icon(QCPPainter* painter, const QRectF& rect) const { drawLegendIcon(painter, rect); }

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};

// The part of the polyline inside `clip`, pieces apart split by NaN points.
QVector<QPointF> clipped_polyline(const QVector<QPointF>& lines, const QRectF& clip);

// A graph that colours each pointer by its own colour (overflow levels).
class TPointColoredGraph : public TClippedGraph {
public:
    using TClippedGraph::TClippedGraph;
    std::vector<QColor> colors;
    QCPScatterStyle pointer;

protected:
    void draw(QCPPainter* painter) override;
};

// A legend entry that shows its series' title shortened at its end when
// the legend has no room for it whole; the whole title stays its `full_text`.
class TLegendEntry : public QCPPlottableLegendItem {
public:
    TLegendEntry(QCPLegend* legend, TClippedGraph* graph);
    QString full_text() const { return mPlottable->name(); }
    QString shown_text() const { return m_shown.isNull() ? full_text() : m_shown; }
    // The text at most `width` pixels wide; a negative width shows it whole. True when the text changed.
    bool set_text_width(int width);
    int full_text_width() const;
    // Icon, padding and margins: the entry's width beside its text.
    int width_beside_text() const;
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;
    // Whether its row may grow: only the legend's last row takes what the legend has to spare, since
    // rows stretched each were rounded up each and the last ran past the chart's edge.
    bool grows = true;

protected:
    void draw(QCPPainter* painter) override;

private:
    // A text's measures in a font: every layout of the chart (each replot, each
    // mouse move over it) asks for them, and they change only with the text and the font.
    struct Measure {
        QFont font;
        QString text;
        int height = -1; // the icon's height the box was laid out in; -1 nothing measured yet
        int advance = 0;
        QSize box;
    };
    const Measure& measure(Measure& cache, const QString& text) const;

    TClippedGraph* m_graph;
    QString m_shown; // null while the title shows whole
    mutable Measure m_full_measure, m_shown_measure;
};

// The last cell of a legend with more entries than its share of the chart
// holds: which page shows, and a click turns to the next.
class TLegendPager : public QCPAbstractLegendItem {
public:
    explicit TLegendPager(QCPLegend* legend) : QCPAbstractLegendItem(legend) {}
    int page = 0, pages = 1;
    QString text() const;
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;
    bool grows = true; // as a legend entry's

protected:
    void draw(QCPPainter* painter) override;
};

enum class PictureFormat { Svg, Bmp, Png };

// What the mouse is on: a reading (`series` and its `index`), else an axis,
// the legend, a legend cell or the page turner (`target`), else the line of
// a series between its readings (`series`, index -1), else nothing.
struct ChartHit {
    QCPLayerable* target = nullptr;
    QCPGraph* series = nullptr;
    int index = -1;
    bool reading() const { return series && index >= 0; }
};

class TViewerChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TViewerChart(QWidget* parent = nullptr);
    ~TViewerChart() override;

    QCPAxis* bottom() const { return xAxis; }
    QCPAxis* left() const { return yAxis; }
    QCPAxis* right() const { return yAxis2; }
    QCPAxis* custom0() const { return m_custom0; }
    QCPAxis* custom1() const { return m_custom1; }
    QCPAxis* axis(AxisId id) const;
    TDateTimeTicker& time_ticker() const { return *m_timeTicker; }
    TValueTicker& value_ticker(AxisId id) const;
    QCPLayer* overlay() const { return m_overlay; }
    QColor background_color() const { return mBackgroundBrush.color(); }
    const QBrush& background() const { return mBackgroundBrush; }

    // Lays the plot out (ticks, margins, legend) as a replot would, drawing nothing:
    // for the steps of one change whose last step replots.
    void lay_out() { updateLayout(); }
    // Replaces every series by the model's and lays the axes out as it says.
    void show_model(const ChartModel& model);
    // Autoscales the value axes that are automatic and the time axis; the bands apply.
    void rescale(bool left_auto, bool right_auto, bool custom1_auto, bool bottom_auto);
    // The value range of the data on that axis, none when it shows nothing.
    std::optional<QCPRange> data_range(AxisId id) const;

    // 0 right, 1 bottom, 2 left, 3 top; another value leaves it where it is.
    void set_legend_side(int side);
    int legend_side() const { return m_legendSide; }
    void set_legend_visible(bool on);

    static QPen line_pen(const SeriesLook& look);
    static QCPScatterStyle pointer_style(const SeriesLook& look);

    // The series (graph) of that name, or nullptr.
    QCPGraph* series(const QString& name) const;
    static QString series_name(const QCPAbstractPlottable* p);
    static int series_tag(const QCPAbstractPlottable* p);

    // What labels, titles and the legend take around the plot at the last layout.
    QSize plot_overhead() const { return m_overhead; }
    // The least plot, where every axis keeps readable labels; the legend gives way to it.
    static constexpr QSize kPlotLeast{340, 280};
    // The least plot: a fixed room, whatever the labels; they give way to it.
    QSize plot_least() const;
    // The whole title of a shortened legend entry under `pos`, else empty.
    QString shortened_entry_at(QPointF pos) const;
    // What the mouse at `pos` is on, for the hover and the click alike: the
    // drawn reading of any visible series nearest in pixels, within the
    // selection tolerance, unless an axis, the legend or its page turner lies
    // nearer. Drawings over the plot (the hover highlight, the cross cursor,
    // the markers) are passed over.
    ChartHit hit_at(QPointF pos) const;
    // Every series' legend entry, also those on pages of the legend not shown.
    const std::vector<TLegendEntry*>& legend_entries() const { return m_entries; }
    // The legend's page turner, while its entries take more than one page.
    TLegendPager* legend_pager() const { return m_pager; }
    // Shows the legend's next page (after the last, the first).
    void next_legend_page();

signals:
    // The room around the plot changed: the chart needs another least size.
    void plot_room_changed();

protected:
    void updateLayout() override;

private:
    void apply_axis_layout(AxisId id, const AxisLayout& l);
    void apply_band(AxisId id, QCPRange data);
    bool fit_legend();
    // The least the legend takes: one entry readable (its row above or below, its column beside).
    QSize legend_least() const;
    int readable_text_width() const;

    QCPAxis* m_custom0 = nullptr;
    QCPAxis* m_custom1 = nullptr;
    QSharedPointer<TDateTimeTicker> m_timeTicker;
    QSharedPointer<TValueTicker> m_leftTicker, m_rightTicker, m_custom0Ticker, m_custom1Ticker;
    QCPLayer* m_overlay = nullptr;
    QCPLayoutGrid* m_legendCell = nullptr;
    int m_legendSide = -1;
    QSize m_overhead;
    std::vector<TLegendEntry*> m_entries; // in series order, shown or on another page
    TLegendPager* m_pager = nullptr; // in the legend while it has pages
    int m_legendPage = 0;
    bool m_legendWanted = true; // the user's choice; an empty legend stays out of sight
    // Band of each value axis in percent of the height from the top.
    std::array<std::pair<double, double>, 5> m_bands{{{0, 100}, {0, 100}, {0, 100}, {0, 100}, {0, 100}}};
};

} // namespace viewer
