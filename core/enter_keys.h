#pragma once
// Enter in a dialog: a key the user gives to an edit takes that edit's value and
// presses no button. Qt makes every push button of a dialog an automatic
// default button, so Enter in any edit pressed the first button of the
// window (its "Open File" or "Calculate"); here no button is chosen by Qt.
// Enter on a button the user moved the focus to (a push or a picture button)
// presses that button, as Space does, in every window.

#include <functional>

class QCoreApplication;
class QDialog;
class QWidget;

namespace enter_keys {
// A dialog whose own code made no button its default gets no default button:
// Enter in its edits presses nothing, and its push buttons take Enter only
// while they have the focus. A dialog that made one button default (a message
// box's answer, a wizard's "next", an OK of a dialog button box) keeps it as
// the one Enter presses.
void no_chosen_default(QDialog& dialog);
// From now on every dialog of the program is set so as it is shown, and a
// focused push button takes Enter. The one place where a window's Enter key
// is settled. An Enter key's release reaches only the control its press went to:
// a box closed by Enter's press never sees the release land in the edit behind it.
void settle_enter_in_every_dialog(QCoreApplication& app);
// A question shown again starts as at its first showing: the focus on `first`,
// drawn as focused, never on the button that answered it last. Call as it is shown.
void start_on(QWidget& first);
// Escape that no control of the window took for itself (a half-typed date, an
// open list) closes a window that is not a dialog, as a dialog's Escape does:
// by `close`, the window's own Close command, else by closing it. Not while the
// window sits docked in another.
void close_on_escape(QWidget& window, std::function<void()> close = {});
} // namespace enter_keys
