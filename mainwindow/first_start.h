#pragma once
// What the main window does once at its creation beyond its own frame: the
// file association is checked and repaired, and the window takes dropped files.

class Tmain_Form;

namespace first_start {

// Writes the WZ5 association again when it does not open this program.
void check_association();
// Called by the main window while it is being created.
void on_create(Tmain_Form& w);

} // namespace first_start
