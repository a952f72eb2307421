/*
 * Runs a window's command and turns a std::exception it throws into a message, reading its text as
 * UTF-8.
 */
#include "print_common.h"

#include "core/Translator.h"
#include "core/tr.h"
#include "platform/prompt.h"

#include <exception>

namespace printing {

void guarded(QWidget* parent, const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& ex) {
        platform::showMessage(parent, QString::fromUtf8(ex.what()));
    }
}

} // namespace printing
