#pragma once
// Creates the program's one viewer and links the windows below it that open
// recordings in it (the data window) where nothing else linked them.

class Tnew_viewer_form;

namespace viewer {

// The caller owns the viewer.
Tnew_viewer_form* install_viewer();
// Shows the viewer in front (a maximised window).
void start_viewer();

} // namespace viewer
