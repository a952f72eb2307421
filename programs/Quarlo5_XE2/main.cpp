#include "core/IniHandler.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "programs/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    programs::takeLocalTime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo5_XE2"));
    programs::takeLocaleFormats();
    programs::endWaitingCallsAtQuit(app);
    TIniHandler::setProfile(TIniProfile::MainProgram);
    TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
    Tmain_Form window;
    window.show();
    programs::armSmokeTest(window);
    return QApplication::exec();
}
