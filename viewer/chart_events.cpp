// The viewer chart's events: clicks on axes, legend and series, the wheel,
// rubber-band zoom with its undo, panning with the right button, and the
// mouse-over highlight with its status text, hint and cross cursor.

#include "new_viewer.h"

#include "axis_dialogs.h"
#include "chart_properties.h"
#include "marker_box.h"
#include "tool_panel.h"

#include "core/Translator.h"
#include "core/tr.h"
#include "data/channel_names.h"
#include "device/Data_Handler.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRubberBand>
#include <QSpinBox>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// A press that moves less than this either way is a click; beyond it the left
// button draws the zoom rectangle and the right button pans.
constexpr int kClickSlop = 16;
// Between the cursor and a hint shown above it.
constexpr int kHintGap = 8;

// Takes the chart's mouse buttons from the plot: a press and its release
// within a few pixels is a click on whatever lies under the press, a longer
// left drag a zoom rectangle, a longer right drag a pan. The plot's own
// selection rectangle would start on every press and swallow every click.
class ChartEvents : public QObject {
public:
    ChartEvents(Tnew_viewer_form& v, viewer::TViewerChart& chart)
        : QObject(&chart), f_v(v), f_chart(chart), f_band(new QRubberBand(QRubberBand::Rectangle, &chart))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Wheel: {
            const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
            f_v.ChartMouseWheel(delta);
            return true; // the chart's own wheel zoom is replaced
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton)
                return true;
            f_button = m->button();
            f_press = f_last = m->pos();
            f_dragging = false;
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (f_button == Qt::NoButton) {
                if (m->buttons() == Qt::NoButton)
                    f_v.ChartMouseMove(m->pos().x(), m->pos().y());
                return false;
            }
            const QPoint drag = m->pos() - f_press;
            if (!f_dragging && (std::abs(drag.x()) >= kClickSlop || std::abs(drag.y()) >= kClickSlop))
                f_dragging = true;
            if (!f_dragging)
                return true;
            if (f_button == Qt::RightButton) {
                pan(m->pos() - f_last);
                f_last = m->pos();
            } else if (viewer::axis_mode_rules(f_v._axis_mode()).zoom) {
                f_band->setGeometry(QRect(f_press, m->pos()).normalized());
                f_band->show();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != f_button)
                return f_button != Qt::NoButton; // the release of a double click goes to the plot
            const Qt::MouseButton button = std::exchange(f_button, Qt::NoButton);
            f_band->hide();
            if (!std::exchange(f_dragging, false))
                f_v.ChartClick(button, f_press.x(), f_press.y());
            else if (button == Qt::RightButton)
                // Where the user panned to stays across rebuilds.
                f_v.fix_axes_as_shown(viewer::axis_mode_rules(f_v._axis_mode()).vertical_pan, true);
            else
                f_v.ChartDragged(f_press, m->pos());
            return true;
        }
        case QEvent::Leave:
            QToolTip::hideText();
            return false;
        case QEvent::Enter:
            if (f_v._axis_mode() == 0)
                f_chart.setFocus();
            return false;
        default:
            return false;
        }
    }

private:
    void pan(QPoint delta)
    {
        if (delta.isNull())
            return;
        const viewer::AxisMode rules = viewer::axis_mode_rules(f_v._axis_mode());
        const auto shift = [](QCPAxis* a, int pixels) {
            const double d = a->pixelToCoord(0) - a->pixelToCoord(pixels);
            a->moveRange(d);
        };
        shift(f_chart.bottom(), delta.x());
        if (rules.vertical_pan)
            for (QCPAxis* a : {f_chart.left(), f_chart.right(), f_chart.custom1()})
                shift(a, delta.y());
        f_chart.replot(QCustomPlot::rpQueuedReplot);
    }

    Tnew_viewer_form& f_v;
    viewer::TViewerChart& f_chart;
    QRubberBand* f_band;
    Qt::MouseButton f_button = Qt::NoButton; // held since a press on the chart
    bool f_dragging = false;
    QPoint f_press, f_last;
};

} // namespace

void Tnew_viewer_form::install_chart_events()
{
    Chart->setMouseTracking(true);
    Chart->installEventFilter(new ChartEvents(*this, *Chart));
    connect(Chart, &QCustomPlot::mouseDoubleClick, this, [this] { f_calc_list_active = false; });
}

void Tnew_viewer_form::ChartClick(Qt::MouseButton button, int x, int y)
{
    guarded([&] {
        const viewer::ChartHit hit = Chart->hit_at(QPointF(x, y));
        if (auto* axis = qobject_cast<QCPAxis*>(hit.target))
            return ChartClickAxis(axis, x, y);
        // The page turner of a long legend shows its next page; elsewhere the legend opens its editor.
        if (hit.target && hit.target == Chart->legend_pager())
            return Chart->next_legend_page();
        if (qobject_cast<QCPLegend*>(hit.target) || qobject_cast<QCPAbstractLegendItem*>(hit.target))
            return ChartClickLegend(x, y);
        if (hit.series)
            ChartClickSeries(hit.series, hit.index, button, x, y);
    });
}

void Tnew_viewer_form::ChartDragged(QPoint from, QPoint to)
{
    guarded([&] {
        if (!viewer::axis_mode_rules(f_axis_mode).zoom)
            return;
        // A rectangle dragged down to the right zooms into it; dragged up or to the left it undoes the zoom.
        const QPoint drag = to - from;
        if (drag.x() < 0 || drag.y() < 0)
            return ChartUndoZoom();
        const QRect r = QRect(from, to).normalized();
        if (r.width() < kClickSlop || r.height() < kClickSlop)
            return;
        ChartZoom();
        Chart->bottom()->setRange(viewer::bounded_time_zoom(
            QCPRange(Chart->bottom()->pixelToCoord(r.left()), Chart->bottom()->pixelToCoord(r.right()))));
        for (QCPAxis* a : {Chart->left(), Chart->right(), Chart->custom1()})
            a->setRange(a->pixelToCoord(r.bottom()), a->pixelToCoord(r.top()));
        fix_axes_as_shown(true, true);
    });
}

void Tnew_viewer_form::ChartClickAxis(QCPAxis* axis, int x, int y)
{
    if (!axis || axis == Chart->bottom() || f_axis_mode == 2)
        return;
    int kind = -1;
    QString title;
    int digits = 3;
    if (axis == Chart->left())
        kind = 0, title = tr_("Left Axis", "Left Axis"), digits = f_left_digits;
    else if (axis == Chart->right())
        kind = 1, title = tr_("Right Axis", "Right Axis"), digits = f_right_digits;
    else if (axis == Chart->custom1())
        kind = 2, title = tr_("Right Axis", "Right Axis") + QStringLiteral("[2]"), digits = f_right2nd_digits;
    if (kind < 0)
        return; // the length axis has no editor
    Taxis_edit_form editor(*this, this);
    editor._title(title);
    editor._kind(kind);
    editor._digits(digits);
    editor._minimum(axis->range().lower);
    editor._maximum(axis->range().upper);
    const QPoint at = Chart->mapToGlobal(QPoint(x, y));
    editor.move(kind == 0 ? at : at - QPoint(editor.width(), 0));
    // Cancel puts every axis back as it was when the editor opened.
    const viewer::AxisState before = f_axes;
    platform::PromptRequest request;
    request.title = title;
    request.custom = [&editor](QWidget*) { return editor.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel; };
    if (platform::prompts().ask(this, request).result != platform::mrOk) {
        restore_axis_state(before);
        return;
    }
    set_axis_range(viewer::ValueAxis(kind), editor._minimum(), editor._maximum());
}

void Tnew_viewer_form::ChartClickLegend(int x, int y)
{
    Tlegend_editor_frm editor(*this, this);
    editor.move(mapToGlobal(QPoint(x, y)));
    platform::PromptRequest request;
    request.title = editor.windowTitle();
    request.custom = [&editor](QWidget*) { return editor.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel; };
    platform::prompts().ask(this, request);
}

void Tnew_viewer_form::ChartClickSeries(QCPAbstractPlottable* series, int index, Qt::MouseButton button, int x, int y)
{
    if (button == Qt::RightButton)
        viewer::edit_series_properties(*this, viewer::TViewerChart::series_name(series));
    else if (button == Qt::LeftButton && f_Marker_Box_Is_Active)
        place_marker(series, index, x, y);
}

void Tnew_viewer_form::ChartMouseWheel(int delta)
{
    if (f_axis_mode != 0)
        return;
    zoom_chart(delta > 0 ? 110 : 90);
}

void Tnew_viewer_form::ChartZoom()
{
    f_axes.begin_zoom();
}

void Tnew_viewer_form::ChartUndoZoom()
{
    f_axes.undo_zoom();
    apply_axis_state();
}

void Tnew_viewer_form::ChartMouseMove(int x, int y)
{
    QString hint;
    if (auto_highlight) {
        const viewer::ChartHit hit = Chart->hit_at(QPointF(x, y));
        if (QCPGraph* g = hit.reading() ? hit.series : nullptr) {
            const int index = hit.index;
            const auto point = g->data()->at(index);
            const int tag = viewer::TViewerChart::series_tag(g);
            viewer::HoverInput in;
            in.channel = channel_of_title(g->name());
            in.t = point->key;
            in.v = point->value;
            in.title = g->name();
            in.long_name = T_Channel_names::getInstance().get_longname_by_index(in.channel);
            in.time_format = f_bottom_axis_time_format;
            in.ser = tr_("series", "Series");
            in.val = tr_("value", "Value");
            in.wl = tr_("Water Level", "Water Level");
            // The table row is the one of the point's time: the chart leaves out readings it cannot show.
            if (!f_calc_list_active && tag >= 0 && tag < T_Data_Handler::getInstance().measurement_list().count()) {
                const T_MesuredData& r = *T_Data_Handler::getInstance().measurement_list().at(tag);
                const int row = f_WL_calculated ? r.find_exact_WL_INDEX_by_time(point->key)
                                                : r.find_exact_INDEX_by_time(point->key);
                if (row >= 0)
                    select_data(tag, row, in.channel);
            }
            if (const auto texts = viewer::hover_texts(in, T_Marker_Units::current(f_WL_calculated))) {
                show_status(QString(), texts->status);
                // The reading named goes with its recording; a rebuild without it clears the line.
                const T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
                f_status_recording = tag >= 0 && tag < list.count() ? list.at(tag) : nullptr;
                f_status_series = viewer::TViewerChart::series_name(g);
                sel_color = texts->colour == viewer::HoverColour::Pressure      ? p_h_color
                            : texts->colour == viewer::HoverColour::Temperature ? t_h_color
                                                                                : c_h_color;
                if (f_hint_option)
                    hint = texts->hint;
                // A hint that is not static takes a light shade of the series' colour.
                if (!f_static_hint) {
                    QPalette hint_palette = QToolTip::palette();
                    hint_palette.setColor(QPalette::ToolTipBase, viewer::lighten_color(g->pen().color(), 100));
                    QToolTip::setPalette(hint_palette);
                }
                auto* tracer = static_cast<QCPItemTracer*>(f_hover_item.data());
                if (!tracer) {
                    tracer = new QCPItemTracer(Chart);
                    tracer->setLayer(Chart->overlay());
                    tracer->setStyle(QCPItemTracer::tsCircle);
                    tracer->setSize(9);
                    f_hover_item = tracer;
                }
                tracer->position->setAxes(g->keyAxis(), g->valueAxis());
                tracer->position->setCoords(point->key, point->value);
                tracer->setPen(QPen(Qt::black));
                tracer->setBrush(sel_color);
                tracer->setVisible(true);
            }
            point_number = index;
            const int list_index = [&] {
                for (int i = 0; i < Chart->graphCount(); ++i)
                    if (Chart->graph(i) == g)
                        return i;
                return -1;
            }();
            if (list_index != old_index) {
                old_index = list_index;
                // Another series of the recording already highlighted: the chart would be built the same.
                if (tag != f_high_index)
                    generate_graf(tag);
            }
            act_highlight = tag;
            highlight_panel(tag);
        }
    }
    // A legend entry shortened for room shows its whole title.
    const QString title = Chart->shortened_entry_at(QPointF(x, y));
    if (!hint.isEmpty() && f_hint_option && auto_highlight)
        show_hint_above_time_labels(Chart->mapToGlobal(QPoint(x, y)), hint);
    else if (!title.isEmpty())
        QToolTip::showText(Chart->mapToGlobal(QPoint(x, y)), title, Chart);
    else
        QToolTip::hideText();

    // The cross cursor follows the mouse inside the plot.
    for (auto& item : f_cross_items)
        if (item)
            static_cast<QCPAbstractItem*>(item.data())->setVisible(false);
    OldX = -1;
    if (f_draw_cursor && Chart->axisRect()->rect().contains(x, y)) {
        for (int k = 0; k < 2; ++k) {
            auto* line = static_cast<QCPItemStraightLine*>(f_cross_items[k].data());
            if (!line) {
                line = new QCPItemStraightLine(Chart);
                line->setLayer(Chart->overlay());
                line->setPen(QPen(Qt::darkYellow));
                f_cross_items[k] = line;
            }
            line->point1->setType(QCPItemPosition::ptAbsolute);
            line->point2->setType(QCPItemPosition::ptAbsolute);
            line->point1->setCoords(k == 0 ? x : 0, k == 0 ? 0 : y);
            line->point2->setCoords(k == 0 ? x : 1, k == 0 ? 1 : y);
            line->setVisible(true);
        }
        OldX = x, OldY = y;
    }
    Chart->overlay()->replot();
}

void Tnew_viewer_form::end_hover()
{
    if (auto* tracer = static_cast<QCPItemTracer*>(f_hover_item.data()))
        tracer->setVisible(false);
    for (auto& item : f_cross_items)
        if (item)
            static_cast<QCPAbstractItem*>(item.data())->setVisible(false);
    OldX = -1;
    if (std::exchange(old_index, -1) != -1 && f_high_index >= 0)
        generate_graf(-1);
    Chart->replot();
}

void Tnew_viewer_form::show_hint_above_time_labels(QPoint cursor, const QString& hint)
{
    QToolTip::showText(cursor, hint, Chart);
    // Under the cursor the hint of a low reading would cover the time labels: it goes above the cursor instead.
    const int plot_bottom = Chart->mapToGlobal(Chart->axisRect()->rect().bottomLeft()).y();
    for (QWidget* tip : QApplication::topLevelWidgets())
        if (tip->inherits("QTipLabel") && tip->isVisible() && tip->frameGeometry().bottom() > plot_bottom)
            tip->move(tip->x(), cursor.y() - kHintGap - tip->frameGeometry().height());
}
