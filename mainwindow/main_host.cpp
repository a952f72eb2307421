/*
 * Carries out the requests of the programming pages on the main window itself, moving between its
 * tabs and ending online measurement.
 */
#include "main_host.h"

#include <QLabel>
#include <QTabWidget>

void TMainProgrammingHost::show_device_record_mode(const QString& text)
{
    f_main.device_status_record_mode->setText(text);
    f_main.device_status_record_mode->show();
}

void TMainProgrammingHost::end_online_mode()
{
    f_main.set_online_mode(false);
    f_main.online_mode = false;
}

void TMainProgrammingHost::stop_online_and_record()
{
    // The window's own stop routine may be unset; then online measurement alone is ended here.
    if (f_main.stop_online_and_record)
        f_main.stop_online_and_record();
    else
        end_online_mode();
}

void TMainProgrammingHost::show_programming_tab()
{
    f_main.mainPageControl->setTabVisible(f_main.mainPageControl->indexOf(f_main.write_Tab), true);
    f_main.mainPageControl->setCurrentWidget(f_main.write_Tab);
}

void TMainProgrammingHost::show_after_write_started(bool from_wizard)
{
    if (from_wizard)
        f_main.wizard_control->setCurrentWidget(f_main.prog_tab);
    else
        f_main.mainPageControl->setCurrentWidget(f_main.read_Tab);
}

void TMainProgrammingHost::return_to_wizard()
{
    // The wizard's inner page is set before the outer tab turns to it, so the user arrives at the
    // menu.
    f_main.wizard_control->setCurrentWidget(f_main.wiz_menu);
    f_main.mainPageControl->setCurrentWidget(f_main.wizard_tab);
    f_main.enable_gui(true);
}
