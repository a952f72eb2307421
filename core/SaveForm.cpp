/*
 * Passes a window's placement to and from the ini handler, with both directions run inside one
 * guard that logs a std::exception and goes on.
 */
#include "SaveForm.h"

#include "IniHandler.h"
#include "logFile.h"

namespace save_form {
namespace {
template <class Step> void guarded(const char* what, const QString& className, Step step) noexcept
{
    try {
        // Getting the instance inside the try means that a failure there is logged too.
        step(TIniHandler::getInstance());
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError,
                                         QStringLiteral("Cannot %1 the placement of %2: %3")
                                             .arg(QLatin1String(what), className, QString::fromLocal8Bit(e.what())));
    }
}
} // namespace

void restore(QWidget& form, const QString& className) noexcept
{
    guarded("read", className, [&](TIniHandler& ini) { ini.load_Form(form, className); });
}

void store(const QWidget& form, const QString& className) noexcept
{
    guarded("store", className, [&](TIniHandler& ini) { ini.save_Form(form, className); });
}

} // namespace save_form
