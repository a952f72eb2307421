#pragma once
// Creates the program's one viewer and connects it to the windows below it
// that open recordings in it (the data window). Files named on the command
// line are shown in it at once.

#include <QStringList>

class Tnew_viewer_form;

namespace viewer {

// The viewer lives until the application quits. `arguments` are the
// program's arguments without the program itself; an unattended read
// ("autoread") opens nothing.
Tnew_viewer_form& install_viewer(const QStringList& arguments);
// Shows the viewer in front (a maximised window).
void start_viewer();

} // namespace viewer
