/*
 * Keeps windows where the user can reach them, in two stages. Bounds given as numbers go through
 * on_screen, which hands them back unchanged or recentres them on the primary screen. A live
 * window is corrected by an event filter on the application, first as it is shown and again at its
 * first exposure. Both corrections use pull_onto_its_screen, which picks a screen, measures the
 * frame and leaves the arithmetic to client_pulled_onto. The filter's hash carries a window from
 * its showing to its exposure.
 */
#include "window_place.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWindow>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace window_place {

int clamped_coordinate(int v)
{
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

int clamped_size(int v)
{
    return std::clamp(v, 0, kMaxCoordinate);
}

QRect on_screen(const QRect& bounds, const QList<QRect>& screens, const QRect& primary)
{
    if (screens.isEmpty() || primary.isEmpty())
        return bounds;
    QRect desktop;
    for (const QRect& s : screens)
        desktop |= s;
    // The width and height are raised to at least 1, so that empty bounds still have a band to
    // test.
    const QRect grip(bounds.left(), bounds.top(), std::max(1, bounds.width()),
                     std::clamp(bounds.height(), 1, kGripHeight));
    const bool reachable = std::any_of(screens.begin(), screens.end(), [&](const QRect& s) {
        const QRect shown = s.intersected(grip);
        // A window narrower than kGripWidth must show its full width. On a screen 1920 wide
        // starting at 0, a window 800 wide at left 1890 shows only 30 of the 40 pixels needed and
        // counts as unreachable.
        return shown.width() >= std::min(grip.width(), kGripWidth) && shown.height() >= grip.height();
    });
    if (reachable && bounds.width() <= desktop.width() && bounds.height() <= desktop.height())
        return bounds;
    QRect placed(QPoint(), bounds.size().boundedTo(primary.size()));
    placed.moveCenter(primary.center());
    return placed;
}

QRect on_screen(const QRect& bounds)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || !QGuiApplication::primaryScreen())
        return bounds;
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    return on_screen(bounds, screens, QGuiApplication::primaryScreen()->availableGeometry());
}

QRect client_pulled_onto(const QRect& client, const QMargins& frame, const QRect& screen, const QSize& minimum)
{
    if (screen.isEmpty())
        return client;
    const QSize room = (screen.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
                           .expandedTo(QSize(0, 0));
    // The minimum is applied after the room on the screen, so it wins when the two conflict. The
    // default QSize() is negative and changes nothing.
    QRect outer = QRect(client.topLeft(), client.size().boundedTo(room).expandedTo(minimum)).marginsAdded(frame);
    // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919, a frame 1000
    // wide may start at 920 at most. The inner max keeps the upper limit from falling below the
    // lower one, which std::clamp requires, when the frame is wider than the screen.
    outer.moveLeft(std::clamp(outer.left(), screen.left(), std::max(screen.left(), screen.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), screen.top(), std::max(screen.top(), screen.bottom() - outer.height() + 1)));
    return outer.marginsRemoved(frame);
}

namespace {
QScreen* screen_it_opens_on(const QRect& frame)
{
    if (QScreen* s = QGuiApplication::screenAt(frame.center()))
        return s;
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        // Without overlap the shared area is 0, so the primary screen stays the choice.
        const QRect shared = s->geometry().intersected(frame);
        if (qint64(shared.width()) * shared.height() > most) {
            most = qint64(shared.width()) * shared.height();
            best = s;
        }
    }
    return best;
}

// Every path of the filter returns false, so the windows still receive their events.
class WindowPuller : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) {
                pull_onto_its_screen(*w);
                if (QWindow* handle = w->windowHandle())
                    f_unexposed.insert(handle, {handle, w});
            }
        } else if (event->type() == QEvent::Expose) {
            // The first exposure after a showing: the window system has framed the window by now.
            const auto it = f_unexposed.find(static_cast<QObject*>(watched));
            if (it == f_unexposed.end())
                return false;
            // Copied, because erasing the entry invalidates the iterator while the pointers are
            // still needed.
            const Unexposed u = it.value();
            if (u.handle != watched) { // a window gone, its address taken by another
                f_unexposed.erase(it);
                return false;
            }
            // An expose event also arrives when a window stops being visible; the entry then waits
            // for a real exposure.
            if (!u.handle->isExposed())
                return false;
            f_unexposed.erase(it);
            if (u.widget && u.widget->isVisible())
                pull_onto_its_screen(*u.widget);
        }
        return false;
    }

private:
    struct Unexposed {
        QPointer<QWindow> handle;
        QPointer<QWidget> widget;
    };
    QHash<const QObject*, Unexposed> f_unexposed;
};
} // namespace

void pull_onto_its_screen(QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if ((type != Qt::Window && type != Qt::Dialog) ||
        window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect frame = window.frameGeometry();
    const QScreen* s = screen_it_opens_on(frame);
    if (!s)
        return;
    const QRect client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QRect placed = client_pulled_onto(client, margins, s->availableGeometry(), window.minimumSize());
    // The size is set before the position, and resize() takes the client size without the frame.
    if (placed.size() != client.size())
        window.resize(placed.size());
    // A window's position is its frame's.
    if (placed.topLeft() != client.topLeft())
        window.move(placed.topLeft() - QPoint(margins.left(), margins.top()));
}

void pull_windows_onto_their_screens(QCoreApplication& app)
{
    // The object name marks the installed filter, so a second call adds no other one.
    const QString name = QStringLiteral("window_puller");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* puller = new WindowPuller(&app);
    puller->setObjectName(name);
    app.installEventFilter(puller);
}

} // namespace window_place
