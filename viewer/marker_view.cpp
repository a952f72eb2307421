// The chart markers in the viewer: the difference panel, the marker switch
// of the navigation page, placing a marker from a click and drawing both
// markers on the chart's overlay layer.

#include "new_viewer.h"

#include "marker_box.h"

#include "chart_series.h"

#include "core/Translator.h"
#include "core/tr.h"
#include "device/Data_Handler.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace {

// What a series name tells of its recording: "<kind>_<index>_<record number>_<channel>".
struct SeriesOrigin {
    int index = -1;
    QString record_number;
    int channel = -1;
};

// Splits at the first, second and last underscore, so the record number may hold underscores
// itself. "P_2_A_17_1" gives index 2, record number "A_17" and channel 1. The kind must hold none,
// or the parts after it would shift.
std::optional<SeriesOrigin> origin_of(const QString& name)
{
    const int first = name.indexOf(QLatin1Char('_'));
    const int second = name.indexOf(QLatin1Char('_'), first + 1);
    const int last = name.lastIndexOf(QLatin1Char('_'));
    // A name with just two underscores has its last one equal to the second and so no channel
    // part; it is refused here, before mid() would cut overlapping pieces.
    if (first < 0 || second < 0 || last <= second)
        return std::nullopt;
    bool ok_index = false, ok_ch = false;
    SeriesOrigin o;
    o.index = name.mid(first + 1, second - first - 1).toInt(&ok_index);
    o.channel = name.mid(last + 1).toInt(&ok_ch);
    o.record_number = name.mid(second + 1, last - second - 1);
    // Index and channel must both read as whole numbers. The record number is taken as it stands
    // and is compared later by stored_marker_value.
    if (!ok_index || !ok_ch)
        return std::nullopt;
    return o;
}

// A marker's value from the reading its recording stores, converted as the
// chart converts it (with the recording's density); none when the series'
// recording or reading is gone. Hidden recordings keep their readings.
std::optional<double> stored_marker_value(const T_Marker& m)
{
    // Finds the reading by the list index in the series name and the marker's time. Each step that
    // fails gives no value, and reexpress_markers then turns to the drawn series.
    const QString name = m._series_name();
    const auto o = origin_of(name);
    const T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    if (!o || o->index < 0 || o->index >= list.count() || !list.at(o->index))
        return std::nullopt;
    const int ch = o->channel;
    const T_MesuredData& r = *list.at(o->index);
    // The list may have moved since the series was named, so the index can point at another
    // recording by now. Comparing the record numbers keeps the marker from taking a value out of
    // the wrong one.
    if (r.record_number != o->record_number)
        return std::nullopt;
    // Water levels have their own time list and are looked up there as channel 0, whatever channel
    // the series name ends with.
    const bool water_level = name.startsWith(QLatin1String("WL_"));
    const T_TimeList& marks = water_level ? r.WL_time_list() : r.time_list();
    const T_TimeMark* mark = marks.find(m._t());
    const T_Measurement* reading = mark ? mark->get_value_by_ch(water_level ? 0 : ch) : nullptr;
    if (!reading)
        return std::nullopt;
    const viewer::ViewerUnits u = viewer::ViewerUnits::current();
    const double v = water_level ? viewer::viewer_level(reading->meas_value, u)
                                 : viewer::viewer_value(ch, reading->meas_value, r.device_info, u);
    // A conversion that gives infinity or NaN counts as no value, so it reaches neither the marker
    // nor its difference text.
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Odd, so the picture has a middle pixel: 33 / 2 is 16 in whole numbers, with 16 pixels on either
// side of it. The coordinates in marker_picture are written for this size and have to change with
// it.
constexpr int kMarkerSize = 33;
const std::array<QColor, 2> kMarkerColors{QColor(0xD0, 0x10, 0x10), QColor(0x10, 0x40, 0xD0)};

// A ring with a cross and the marker's number; its centre is the marked point.
QPixmap marker_picture(int k)
{
    // k is 0 or 1 and also picks the colour; the number drawn is k + 1. Ring and cross share the
    // centre 16.5, and the cross lines stop short of the ring so the marked point stays readable.
    QPixmap pm(kMarkerSize, kMarkerSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = kMarkerColors[std::size_t(k)];
    p.setPen(QPen(c, 2));
    p.drawEllipse(QRectF(8.5, 8.5, 16, 16));
    p.drawLine(QPointF(16.5, 0), QPointF(16.5, 6));
    p.drawLine(QPointF(16.5, 27), QPointF(16.5, 33));
    p.drawLine(QPointF(0, 16.5), QPointF(6, 16.5));
    p.drawLine(QPointF(27, 16.5), QPointF(33, 16.5));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(8.5, 8.5, 16, 16), Qt::AlignCenter, QString::number(k + 1));
    return pm;
}

// A marker picture drawn centred on a point of the chart.
class TMarkerItem : public QCPAbstractItem {
public:
    // createPosition hands the position to the item, which owns it. With plot coordinates it holds
    // a time and a value instead of pixels, so the picture stays on its point when the axes are
    // zoomed or moved.
    TMarkerItem(QCustomPlot* plot, QPixmap picture)
        : QCPAbstractItem(plot), position(createPosition(QStringLiteral("position"))), f_picture(std::move(picture))
    {
        position->setType(QCPItemPosition::ptPlotCoords);
    }
    QCPItemPosition* const position;
    // A negative distance tells the plot that the item is not hit, so a click on a marker picture
    // still reaches the series beneath it.
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

protected:
    // Moves the top left corner back by half the picture: a point at pixel (100, 50) puts the
    // corner at (84, 34), and the middle pixel, number 16, falls on 100 and 50.
    void draw(QCPPainter* painter) override
    {
        const QPointF c = position->pixelPosition();
        painter->drawPixmap(QPointF(c.x() - kMarkerSize / 2, c.y() - kMarkerSize / 2), f_picture);
    }

private:
    QPixmap f_picture;
};


} // namespace

// Needs delta_channel_panel, graph_control and Chart from build_layout. The object names given to
// the labels are the ones show_marker_labels searches for, so both places have to change together.
void Tnew_viewer_form::build_marker_panel()
{
    auto* l = new QHBoxLayout(delta_channel_panel);
    l->setContentsMargins(6, 2, 6, 2);
    const auto label = [this](const char* name, const QString& text = QStringLiteral("------")) {
        auto* w = new QLabel(text, delta_channel_panel);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    const auto picture = [this](int k) {
        auto* w = new QLabel(delta_channel_panel);
        w->setPixmap(marker_picture(k));
        return w;
    };
    l->addWidget(picture(0));
    l->addWidget(label("time_marker1"));
    l->addWidget(label("value_marker1"));
    l->addSpacing(16);
    l->addWidget(picture(1));
    l->addWidget(label("time_marker2"));
    l->addWidget(label("value_marker2"));
    l->addSpacing(16);
    QLabel* title = label("delta_title", QStringLiteral("Difference"));
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    l->addWidget(title);
    l->addWidget(label("diff_time_lbl"));
    l->addWidget(label("diff_val_lbl"));
    l->addStretch(1);
    auto* reset = new QToolButton(delta_channel_panel);
    reset->setObjectName(QStringLiteral("reset_chart_box_btn"));
    reset->setText(QStringLiteral("Reset Marker"));
    l->addWidget(reset);
    connect(reset, &QToolButton::clicked, this, [this] { guarded([this] { reset_markers(); }); });

    // Page 1 is the navigation sheet only through the order in which build_layout adds the tabs.
    // The button gets a new row below the existing ones, three columns wide.
    QWidget* nav = graph_control->widget(1);
    auto* grid = qobject_cast<QGridLayout*>(nav->layout());
    auto* box_btn = new QToolButton(nav);
    box_btn->setObjectName(QStringLiteral("chart_box_btn"));
    box_btn->setText(tr_("chart_marker", "Chart Marker"));
    box_btn->setCheckable(true);
    box_btn->setIcon(QIcon(marker_picture(0)));
    box_btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (grid)
        grid->addWidget(box_btn, grid->rowCount(), 0, 1, 3);
    // Connected to clicked, not toggled: set_marker_box_active sets the check mark itself, and
    // that must not call it again.
    connect(box_btn, &QToolButton::clicked, this, [this](bool on) { guarded([&] { set_marker_box_active(on); }); });

    // The plot owns the items. They start hidden, since no marker is placed yet; paint_markers
    // shows and moves them just before each redraw.
    for (int k = 0; k < 2; ++k) {
        auto* item = new TMarkerItem(Chart, marker_picture(k));
        item->setLayer(Chart->overlay());
        item->setVisible(false);
        f_marker_items[k] = item;
    }
    // Markers follow their points through every redraw (zoom, pan, rebuild).
    connect(Chart, &QCustomPlot::beforeReplot, this, [this] { paint_markers(); });
}

// Also serves callers other than the button, which is why the button's check mark is set here to
// match.
void Tnew_viewer_form::set_marker_box_active(bool on)
{
    f_Marker_Box_Is_Active = on;
    if (auto* b = findChild<QToolButton*>(QStringLiteral("chart_box_btn")))
        b->setChecked(on);
    show_marker_panel();
}

// Hiding the panel also drops both markers, so the next opening starts with empty texts and no
// pictures on the chart.
void Tnew_viewer_form::show_marker_panel()
{
    delta_channel_panel->setVisible(f_Marker_Box_Is_Active);
    if (!f_Marker_Box_Is_Active)
        reset_markers();
}

// Rebuilds the chart with no recording highlighted, then empties the box. The labels come last:
// they are copied from the emptied box, and the redraw they ask for is the one in which
// paint_markers hides the pictures.
void Tnew_viewer_form::reset_markers()
{
    generate_graf(-1);
    A_Marker_Box->reset();
    A_Marker_Box->init_delta_caption();
    show_marker_labels();
}

// Takes the time and value from the series' data rather than from the pixels, so the marker sits
// on the reading exactly. Anything but a graph, or an index outside its data, is ignored.
void Tnew_viewer_form::place_marker(QCPAbstractPlottable* series, int index, int x, int y)
{
    auto* g = qobject_cast<QCPGraph*>(series);
    if (!g || index < 0 || index >= g->dataCount())
        return;
    const auto point = g->data()->at(index);
    T_Marker_Click click;
    click.x = x, click.y = y;
    click.t = point->key;
    click.value = point->value;
    click.series_title = g->name();
    click.series_name = viewer::TViewerChart::series_name(g);
    click.left_axis = g->valueAxis() == Chart->left();
    // Distances count from where the markers are drawn now, not where they were clicked.
    const auto pixel_of = [this](const T_Marker& m) -> std::optional<QPointF> {
        // A marker whose series is not on the chart has no pixel position now. For the others the
        // time goes through the key axis and the value through that series' own value axis, as the
        // series may use different scales.
        QCPGraph* s = Chart->series(m._series_name());
        if (!s)
            return std::nullopt;
        return QPointF(s->keyAxis()->coordToPixel(m._t()), s->valueAxis()->coordToPixel(m._value()));
    };
    A_Marker_Box->place(click, f_bottom_axis_time_format, T_Marker_Units::current(f_WL_calculated), pixel_of);
    show_marker_labels();
}

// Has to run before generate_graf refills f_charted_files, because the index in a series name
// counts in the list as it was last charted. Returns true when the markers were taken away, which
// has already redrawn the chart.
bool Tnew_viewer_form::follow_markers_to_their_recordings()
{
    // A marker goes with its loaded file: where the file left the list the
    // difference has lost a point and both markers are taken away; where it
    // moved up in the list the marker follows it to its new place. Another
    // file of the same recording is not the file the marker was set on.
    const T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    // Turns an index of the charted list into one of the present list, or -1. With A, B, C charted
    // and A removed, index 2 becomes 1. Only addresses are compared; the old pointer is not
    // followed, as its recording may be gone.
    const auto place_of = [&](int charted_index) {
        if (charted_index < 0 || charted_index >= int(f_charted_files.size()))
            return -1;
        for (int i = 0; i < list.count(); ++i)
            if (list.at(i) == f_charted_files[std::size_t(charted_index)])
                return i;
        return -1;
    };
    std::array<T_Marker*, 2> markers{&A_Marker_Box->_Marker1(), &A_Marker_Box->_Marker2()};
    std::array<QString, 2> renamed;
    // The new names are collected first and written in a second loop, so no marker is renamed when
    // the other turns out to have lost its file.
    for (std::size_t k = 0; k < 2; ++k) {
        const T_Marker& m = *markers[k];
        if (m._first())
            continue;
        const QString name = m._series_name();
        const auto o = origin_of(name);
        const int now = o ? place_of(o->index) : -1;
        if (now < 0) {
            // Returns at once, since the reset rebuilds the chart and f_charted_files with it; the
            // old indices would mean nothing against the new list.
            reset_markers();
            return true;
        }
        const int first = name.indexOf(QLatin1Char('_'));
        // Only the index is exchanged: "P_2_A17_1" with its file now at place 1 becomes
        // "P_1_A17_1".
        renamed[k] = name.left(first + 1) + QString::number(now) + name.mid(name.indexOf(QLatin1Char('_'), first + 1));
    }
    for (std::size_t k = 0; k < 2; ++k)
        if (!markers[k]->_first())
            markers[k]->_series_name(renamed[k]);
    return false;
}

void Tnew_viewer_form::reexpress_markers()
{
    // Each marker takes its point's value from its stored reading, else from the rebuilt series.
    const auto value_of = [this](const T_Marker& m) -> std::optional<double> {
        if (const auto stored = stored_marker_value(m))
            return stored;
        QCPGraph* s = Chart->series(m._series_name());
        if (!s || s->data()->isEmpty())
            return std::nullopt;
        // findBegin gives the first point at or after the time, which may be a neighbour. The
        // exact comparison is right here because the marker's time was copied from such a key and
        // not calculated.
        const auto it = s->data()->findBegin(m._t(), false);
        if (it == s->data()->constEnd() || it->key != m._t())
            return std::nullopt;
        return it->value;
    };
    A_Marker_Box->reexpress(T_Marker_Units::current(f_WL_calculated), value_of);
    show_marker_labels();
}

void Tnew_viewer_form::show_marker_labels()
{
    const T_Marker_Box::Labels& t = A_Marker_Box->labels();
    const std::array<std::pair<const char*, QString>, 6> texts{{{"time_marker1", t.time1},
                                                                {"value_marker1", t.value1},
                                                                {"time_marker2", t.time2},
                                                                {"value_marker2", t.value2},
                                                                {"diff_time_lbl", t.diff_time},
                                                                {"diff_val_lbl", t.diff_value}}};
    for (const auto& [name, text] : texts)
        if (auto* l = delta_channel_panel->findChild<QLabel*>(QLatin1String(name)))
            l->setText(text);
    // Queued, so several label changes in a row end in one redraw; that redraw also brings the
    // marker pictures up to date.
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

// Runs from the plot's beforeReplot signal, so it only sets the items and asks for no redraw of
// its own.
void Tnew_viewer_form::paint_markers()
{
    const std::array<const T_Marker*, 2> markers{&A_Marker_Box->_Marker1(), &A_Marker_Box->_Marker2()};
    for (int k = 0; k < 2; ++k) {
        auto* item = static_cast<TMarkerItem*>(f_marker_items[k].data());
        if (!item)
            continue;
        const T_Marker& m = *markers[std::size_t(k)];
        // A placed marker whose series is not drawn keeps its data in the box and only loses its
        // picture, which returns as soon as a series of that name is on the chart again.
        QCPGraph* s = f_Marker_Box_Is_Active && !m._first() ? Chart->series(m._series_name()) : nullptr;
        item->setVisible(s != nullptr);
        if (!s)
            continue;
        // The axes are taken afresh each time, as a rebuilt series may hang on another value axis
        // than before.
        item->position->setAxes(s->keyAxis(), s->valueAxis());
        item->position->setCoords(m._t(), m._value());
    }
}
