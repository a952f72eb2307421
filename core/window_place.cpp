#include "window_place.h"

#include <QGuiApplication>
#include <QScreen>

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

} // namespace window_place
