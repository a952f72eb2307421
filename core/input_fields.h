#pragma once
// Key filters for edit boxes: the windows' key handlers call them with the
// typed character, which a filter sets to 0 to drop it or to another
// character to put that one in its place. Each acts only when
// the sender is a single-line edit box (QLineEdit or derived), except the
// swallowing filter, which also keeps combo-box texts read-only.

#include <QChar>
#include <QObject>

class QWidget;

namespace input_fields {

constexpr QChar Backspace = QChar(8);

// "0" to "9" and Backspace.
void digits_KeyPress(QObject* Sender, QChar& Key);
// Digits, Backspace, one "-" anywhere, one decimal separator of the user's format and the
// other habit's mark ("." under a decimal comma, "," under a decimal point), which EditValue
// reads as a group mark or the separator where only one reading is possible.
void signed_decimal_KeyPress(QObject* Sender, QChar& Key);
// As the signed filter without "-".
void unsigned_decimal_KeyPress(QObject* Sender, QChar& Key);
// Drops every key.
void swallow_KeyPress(QObject* Sender, QChar& Key);
// With exactly Ctrl held, C, V and X copy, paste and cut; true when it did one.
bool clipboard_KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);

using KeyPressFilter = void (*)(QObject* Sender, QChar& Key);

// Runs `filter` on every character typed into `edit`, and with
// `clipboardKeys` the copy, paste and cut keys first (`filter` may then be
// null). Return, Escape and Tab
// always reach the window, as dialog keys do.
void attach(QWidget* edit, KeyPressFilter filter, bool clipboardKeys = false);

} // namespace input_fields
