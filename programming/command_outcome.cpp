/*
 * Words and shows the warning for a command whose outcome is unknown. tell_unknown runs the
 * caller's read-back, passes its result with the device to unknown_text, and puts the text in a
 * warning box. After a successful read-back the text calls the values on screen the device's own;
 * otherwise it tells the user how to read them again.
 */
#include "programming/command_outcome.h"

#include "programming/texts.h"

#include "platform/prompt.h"

namespace command_outcome {

QString unknown_text(Device device, bool read_back)
{
    if (device == Device::logger)
        return read_back ? translated("calib_unclear", "The logger did not answer the command clearly: whether the "
                                                       "adjustment took is unknown. The values shown are read back "
                                                       "from the logger.")
                         : translated("calib_unknown", "The logger did not answer the reading after the command: "
                                                       "whether the adjustment took is unknown. Press Measure "
                                                       "once it answers again.");
    return read_back ? translated("sensor_unclear", "The conductivity sensor did not answer the write clearly: "
                                                    "whether it took the value is unknown. The values shown are "
                                                    "read back from the sensor.")
                     : translated("sensor_unknown", "The conductivity sensor did not answer the write clearly, nor "
                                                    "the reading after it: whether it took the value is unknown. "
                                                    "Refresh the table of contents once it answers.");
}

void tell_unknown(QWidget* parent, const QString& title, Device device, const std::function<bool()>& read_back)
{
    // Read back before the box opens: the result picks the text, and the one for true speaks of
    // values that are already shown.
    const bool read = read_back();
    platform::messageBox(parent, title, unknown_text(device, read), platform::PromptIcon::Warning);
}

} // namespace command_outcome
