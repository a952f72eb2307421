#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "mainwindow/large_display.h"
#include "mainwindow/main_wiring.h"
#include "mainwindow/small_dialogs.h"
#include "platform/print_engine.h"
#include "platform/prompt.h"
#include "printing/overstort.h"
#include "printing/overstort_expl.h"
#include "printing/print_form.h"
#include "printing/quick_print.h"
#include "programs/program_start.h"
#include "programs/viewer_wiring.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

// The program's windows from creation to the end of the message loop.
int run(const QStringList& arguments)
{
    int result = 0;
    {
        Tmain_Form window(arguments);
        if (!window.start_goes_on())
            return 0;
        // The long-lived windows and the interfaces the lower folders leave to the program.
        main_wiring::TProgramWindows windows(window);
        programs::TViewerWiring viewer(window);
        Tprinting_form printing_form(&window);
        T_Quick_Print quick_print(&window);
        print_links::page_layout_slot() = &printing_form;
        print_links::quick_print_slot() = &quick_print;
        Toverstort_expl_Form overstort_expl_Form(&window);
        Toverstort_Form overstort_Form(&overstort_expl_Form, &window);
        print_links::flow_slot() = &overstort_Form;
        print_links::trigger_explanation_slot() = [&overstort_expl_Form] { overstort_expl_Form.exec(); };
        window.show();
        // QUARLO_OPEN_PRINT_LAYOUT: opens the page layout at start, for looking at it.
        if (qEnvironmentVariableIsSet("QUARLO_OPEN_PRINT_LAYOUT"))
            QTimer::singleShot(0, &printing_form, [&printing_form] {
                printing_form.copy_demo_template();
                printing_form.load_template_file(TIniHandler::getInstance().TemplateDir() +
                                                 QStringLiteral("/ORVELT_DEMO_Template.XML"));
                printing_form.show_modal({});
            });
        // QUARLO_OPEN_LARGE_DISPLAY: shows the large display at start, for looking at it.
        if (qEnvironmentVariableIsSet("QUARLO_OPEN_LARGE_DISPLAY"))
            QTimer::singleShot(0, &window, [&window] { window.display_form->show(); });
        programs::armSmokeTest(window);
        result = QApplication::exec();
        print_links::page_layout_slot() = nullptr;
        print_links::quick_print_slot() = nullptr;
        print_links::flow_slot() = nullptr;
        print_links::trigger_explanation_slot() = nullptr;
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    programs::takeLocalTime();
    programs::TGuardedApplication app(argc, argv, QStringLiteral("QUARLO 5 XE2"));
    QApplication::setApplicationName(QStringLiteral("Quarlo5_XE2"));
    programs::takeLocaleFormats();
    programs::endWaitingCallsAtQuit(app);
    TIniHandler::setProfile(TIniProfile::MainProgram);
    TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
    // The print engine is loaded before any window exists; without it the
    // program runs on, and every PDF says the same.
    if (!platform::loadPrintEngine())
        platform::showMessage(nullptr, QString::fromLatin1(platform::kPrintEngineMissing));
    // The splash frees itself once the message loop or a first-start dialog has served its timer.
    QPointer<Tsplash_Form> splash = new Tsplash_Form;
    splash->show();
    programs::armSmokeClicks();
    QApplication::processEvents();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // Said once, before any window: without its data root (where the settings, the
    // catalogue and the recordings live) the program has nowhere to keep anything.
    const int result = programs::runGuarded(app, [&] {
        try {
            TWorkingDirHandler::getInstance().data_root();
            programs::tellUnreadableSettings();
            return run(arguments);
        } catch (...) {
            delete splash.data();
            throw;
        }
    });
    delete splash.data();
    return result;
}
