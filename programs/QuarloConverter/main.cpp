#include "converter/quarlo_converter_main.h"
#include "core/IniHandler.h"
#include "platform/prompt.h"
#include "programs/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    programs::takeLocalTime();
    programs::TGuardedApplication app(argc, argv, QStringLiteral("QUARLO Converter"));
    QApplication::setApplicationName(QStringLiteral("QuarloConverter"));
    programs::takeLocaleFormats();
    TIniHandler::setProfile(TIniProfile::Converter);
    programs::armSmokeClicks();
    // The settings and the default folders live below the data root: a start without it is told.
    return programs::runGuarded(app, [] {
        programs::tellUnreadableSettings();
        Tquarlo_converter_main_frm window;
        window.show();
        programs::armSmokeTest(window);
        return QApplication::exec();
    });
}
