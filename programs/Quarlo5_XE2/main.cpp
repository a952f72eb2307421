#include "core/IniHandler.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "mainwindow/main_wiring.h"
#include "mainwindow/small_dialogs.h"
#include "programs/program_start.h"
#include "programs/viewer_wiring.h"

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
    auto* splash = new Tsplash_Form;
    splash->show();
    QApplication::processEvents();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    int result = 0;
    {
        Tmain_Form window(arguments);
        if (!window.start_goes_on()) {
            delete splash;
            return 0;
        }
        // The long-lived windows and the interfaces the lower folders leave to the program.
        main_wiring::TProgramWindows windows(window);
        programs::TViewerWiring viewer(window);
        window.show();
        programs::armSmokeTest(window);
        result = QApplication::exec();
    }
    return result;
}
