#pragma once
// Pasting into a text box: the toolkit's text boxes end the program when a paste finds
// clipboard data without a single format (a desktop where nothing was copied yet, or the
// copying program closed). Installed once at start, so every text box of every window,
// a new one too, takes a paste only when the clipboard holds text.

class QCoreApplication;

namespace paste_guard {
// From now on a paste key (Ctrl+V, Shift+Insert) or a middle click into a multi-line
// text box changes nothing while the clipboard holds no text.
void refuse_textless_paste_everywhere(QCoreApplication& app);
} // namespace paste_guard
