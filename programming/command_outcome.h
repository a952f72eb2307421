#pragma once
// A command that went out to the logger or its conductivity sensor without a
// clear answer may have been carried out all the same: its outcome is unknown,
// never "not written". What the device holds is then read back and shown, and
// the user is told in these words whether that read back succeeded.

#include <QString>

#include <functional>

class QWidget;

namespace command_outcome {

enum class Device { logger, sensor };

// The text after a command whose outcome is unknown; `read_back`: what is shown was read after it.
QString unknown_text(Device device, bool read_back);

// Reads back what the device holds (`read_back` returns true when every value could be read; a
// command whose own reading after the write failed gives one that returns false) and tells the user
// that the command's outcome is unknown.
void tell_unknown(QWidget* parent, const QString& title, Device device, const std::function<bool()>& read_back);

} // namespace command_outcome
