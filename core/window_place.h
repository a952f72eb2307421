#pragma once
// Where a window or dialog opens from bounds kept in the settings: every
// number held to what a desktop window system takes, and a window that no
// screen would show put back on the primary screen.

#include <QList>
#include <QMargins>
#include <QRect>

class QCoreApplication;
class QWidget;

namespace window_place {
// The largest place and size a desktop window system takes (16 bits signed).
inline constexpr int kMaxCoordinate = 32767;
// Of the window's top band, where its title bar lies, this much must show on
// some screen for the user to reach it.
inline constexpr int kGripWidth = 40;
inline constexpr int kGripHeight = 20;

int clamped_coordinate(int v);
int clamped_size(int v);

// The bounds as they are when some screen shows the title bar and the window
// is no larger than all screens together; otherwise centred on the primary
// screen, no larger than it.
QRect on_screen(const QRect& bounds, const QList<QRect>& screens, const QRect& primary);
// The same with the screens of this program (their available areas); the
// bounds as they are when there is no screen.
QRect on_screen(const QRect& bounds);

// Where a window's client area goes so that its frame (`frame`: the frame's width on each side) lies
// whole on `screen` (an available area): made no larger than the screen allows, yet no smaller than
// `minimum`, and moved no further than needed. A frame larger than the screen starts at its top left.
QRect client_pulled_onto(const QRect& client, const QMargins& frame, const QRect& screen,
                         const QSize& minimum = QSize());
// A shown window pulled whole onto the screen it opens on (the one under its
// centre, else the one it overlaps most, else the primary). Maximized,
// full-screen and minimized windows, and popups, are left to the system.
void pull_onto_its_screen(QWidget& window);
// From now on every window of the program is pulled onto its screen as it is
// shown, and once more when it is first exposed: a window system that frames a window only after
// it is shown tells its frame by then. The one place where a window's opening place is settled.
void pull_windows_onto_their_screens(QCoreApplication& app);
} // namespace window_place
