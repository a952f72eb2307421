#include "converter/quarlo_converter_main.h"
#include "core/IniHandler.h"
#include "platform/prompt.h"
#include "programs/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    programs::takeLocalTime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuarloConverter"));
    programs::takeLocaleFormats();
    TIniHandler::setProfile(TIniProfile::Converter);
    try {
        Tquarlo_converter_main_frm window;
        window.show();
        programs::armSmokeTest(window);
        return QApplication::exec();
    } catch (const EFolderError& e) {
        // The settings and the default folders live below the data root.
        platform::messageBox(nullptr, QStringLiteral("QUARLO Converter"), e.text(), platform::PromptIcon::Error);
        return 1;
    }
}
