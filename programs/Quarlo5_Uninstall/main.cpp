#include "core/IniHandler.h"
#include "platform/prompt.h"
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
    try {
        Tunistall_form window;
        window.show();
        programs::armSmokeTest(window);
        return QApplication::exec();
    } catch (const EFolderError& e) {
        // Without its data root there is nothing to list or remove.
        platform::messageBox(nullptr, QStringLiteral("Uninstall Quarlo5 Data"), e.text(), platform::PromptIcon::Error);
        return 1;
    }
}
