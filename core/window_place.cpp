#include "window_place.h"

#include <QEvent>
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
    const QRect grip(bounds.left(), bounds.top(), std::max(1, bounds.width()),
                     std::clamp(bounds.height(), 1, kGripHeight));
    const bool reachable = std::any_of(screens.begin(), screens.end(), [&](const QRect& s) {
        const QRect shown = s.intersected(grip);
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

QRect pulled_onto(const QRect& bounds, const QRect& screen)
{
    if (screen.isEmpty())
        return bounds;
    QRect placed(bounds.topLeft(), bounds.size().boundedTo(screen.size()));
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

namespace {
QScreen* screen_it_opens_on(const QRect& frame)
{
    if (QScreen* s = QGuiApplication::screenAt(frame.center()))
        return s;
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect shared = s->geometry().intersected(frame);
        if (qint64(shared.width()) * shared.height() > most) {
            most = qint64(shared.width()) * shared.height();
            best = s;
        }
    }
    return best;
}

class WindowPuller : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                pull_onto_its_screen(*w);
        }
        return false;
    }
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
    const QRect avail = s->availableGeometry();
    const QSize fits = frame.size().boundedTo(avail.size());
    if (fits != frame.size())
        window.resize(window.size() - (frame.size() - fits));
    // A minimum size larger than the screen keeps the window larger; its top left is then the screen's.
    const QPoint top_left = pulled_onto(QRect(frame.topLeft(), window.frameGeometry().size()), avail).topLeft();
    if (top_left != frame.topLeft())
        window.move(top_left);
}

void pull_windows_onto_their_screens(QCoreApplication& app)
{
    const QString name = QStringLiteral("window_puller");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* puller = new WindowPuller(&app);
    puller->setObjectName(name);
    app.installEventFilter(puller);
}

} // namespace window_place
