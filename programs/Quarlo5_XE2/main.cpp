#include "core/IniHandler.h"
#include "export/conversion_question.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "programs/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarlo5_XE2"));
    programs::takeLocaleFormats();
    TIniHandler::setProfile(TIniProfile::MainProgram);
    TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
    T_Export_Connection exportConverter;
    Tmain_Form window;
    window.show();
    programs::armSmokeTest(window);
    return QApplication::exec();
}
