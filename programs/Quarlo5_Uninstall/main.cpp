#include "core/IniHandler.h"
#include "programs/program_start.h"
#include "uninstaller/uninstall_form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    programs::takeLocalTime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo5_Uninstall"));
    programs::takeLocaleFormats();
    TIniHandler::setProfile(TIniProfile::Uninstaller);
    Tunistall_form window;
    window.show();
    programs::armSmokeTest(window);
    return QApplication::exec();
}
