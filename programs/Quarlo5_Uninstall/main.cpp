#include "core/IniHandler.h"
#include "platform/prompt.h"
#include "programs/program_start.h"
#include "uninstaller/uninstall_form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    programs::takeLocalTime();
    programs::TGuardedApplication app(argc, argv, QStringLiteral("Uninstall Quarlo5 Data"));
    QApplication::setApplicationName(QStringLiteral("Quarlo5_Uninstall"));
    programs::takeLocaleFormats();
    TIniHandler::setProfile(TIniProfile::Uninstaller);
    programs::armSmokeClicks();
    // Without its data root there is nothing to list or remove: a start without it is told.
    return programs::runGuarded(app, [] {
        programs::tellUnreadableSettings();
        Tunistall_form window;
        window.show();
        programs::armSmokeTest(window);
        return QApplication::exec();
    });
}
