/*
 * Shows the tab stops as child labels and lets the mouse drag them by filtering the labels'
 * events. A label stands at f_origin plus its stop. A drag moves just the label; the release
 * writes the new stop to f_arr, rebuilds the labels and then emits stops_changed. A pointer got
 * from marker() is therefore good only until the next rebuild, which set_origin also causes.
 */
#include "tab_ruler.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

namespace {
constexpr int kRulerHeight = 19;
constexpr int kMarkerWidth = 10;
const QColor kDragColour(21, 180, 255);
} // namespace

TTabRuler::TTabRuler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ruler_panel"));
    setFixedHeight(kRulerHeight);
    build_tab_markers(f_arr);
}

QLabel* TTabRuler::marker(int i) const
{
    return findChild<QLabel*>(QStringLiteral("tab_marker_%1").arg(i));
}

void TTabRuler::set_origin(int x)
{
    f_origin = x;
    build_tab_markers(f_arr);
}

void TTabRuler::build_tab_markers(const Stops& stops)
{
    // The argument may be f_arr itself, which makes this a harmless self-assignment. Nothing is
    // emitted here, so stops set by code raise no signal.
    f_arr = stops;
    qDeleteAll(findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
    for (int i = 0; i < kMarkers; ++i) {
        auto* m = new QLabel(QStringLiteral("¬"), this);
        m->setObjectName(QStringLiteral("tab_marker_%1").arg(i));
        m->setProperty("tag", i);
        m->setAlignment(Qt::AlignCenter);
        m->setFrameShape(QFrame::Panel);
        m->setFrameShadow(QFrame::Raised);
        m->setAutoFillBackground(true);
        m->setGeometry(f_origin + f_arr[std::size_t(i)], 1, kMarkerWidth, kRulerHeight - 2);
        m->installEventFilter(this);
        m->show();
    }
}

bool TTabRuler::eventFilter(QObject* watched, QEvent* e)
{
    auto* m = qobject_cast<QLabel*>(watched);
    if (!m || m->parent() != this)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton)
            tab_marker_mouse_down(m, int(me->position().x()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        tab_marker_mouse_move(m, int(me->position().x()), me->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (FDragging) {
            // The markers are made anew when a drag ends; this one goes later.
            tab_marker_mouse_up(m);
            return true;
        }
        return false;
    default:
        return QWidget::eventFilter(watched, e);
    }
}

void TTabRuler::tab_marker_mouse_down(QLabel* m, int x)
{
    FDragging = true;
    FDownX = x;
    QPalette p = m->palette();
    p.setColor(QPalette::Window, kDragColour);
    m->setPalette(p);
    m->raise();
    m->setCursor(Qt::SizeHorCursor);
}

void TTabRuler::tab_marker_mouse_move(QLabel* m, int x, const QPoint& global)
{
    if (!FDragging)
        return;
    // x is relative to the marker, so adding its distance from FDownX keeps the grabbed point
    // under the mouse: a marker at 120 grabbed at 3 goes to 127 when x is 10. The lower limit
    // keeps the stop from falling below 0.
    m->move(std::max(f_origin, m->x() + x - FDownX), m->y());
    m->setCursor(Qt::SizeHorCursor);
    QToolTip::showText(global, QString::number(m->x() - f_origin), m);
}

void TTabRuler::tab_marker_mouse_up(QLabel* m)
{
    FDragging = false;
    const int tag = m->property("tag").toInt();
    if (tag >= 0 && tag < kMarkers)
        f_arr[std::size_t(tag)] = m->x() - f_origin;
    QToolTip::hideText();
    // This label is still handling its release event, and the rebuild deletes the ruler's direct
    // labels at once. Taking it out of the ruler first leaves its deletion to the event loop.
    m->removeEventFilter(this);
    m->hide();
    m->setParent(nullptr);
    m->deleteLater();
    build_tab_markers(f_arr);
    emit stops_changed(f_arr);
}
