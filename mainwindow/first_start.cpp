#include "first_start.h"

#include "QUARLO_MAIN.h"
#include "drop_target.h"
#include "first_start_dialogs.h"
#include "use_documents_folder.h"

#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/logFile.h"
#include "data/db_handler.h"
#include "platform/file_association.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace first_start {

void check_association()
{
    const QString folder = platform::programFolder();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (folder.isEmpty() || name.isEmpty() || platform::check_file_association(QDir(folder).filePath(name)))
        return;
    QString error;
    // A failure costs only the association; the program starts all the same.
    if (!platform::write_file_association(folder, name, &error))
        TLogFile::getInstance().addEvent(catCore, lError, error);
}

void on_create(Tmain_Form& w)
{
    check_association();
    new TOleDragDrop(&w, &w, [&w](const QStringList& files) {
        w.drag_drop_list = files;
        w.OLE_drag_drop();
    });
}

int show_modal(QDialog& d, QWidget* parent)
{
    platform::PromptRequest r;
    r.title = d.objectName();
    r.custom = [&d](QWidget*) { return d.exec(); };
    return platform::prompts().ask(parent, r).result;
}

bool admin_dialog_wanted()
{
    return YOS::GetWinVersion() > wvWinXP && (YUser::IsAdminByDACL() || YUser::IsAdminByToken());
}

bool run_dialogs(QWidget* parent, bool with_admin)
{
    if (!TIniHandler::getInstance().first_start())
        return true;
    // Its answers are kept in the settings alone: a file that takes no write (read-only, a
    // link to a place that is gone) is said, and this start runs on the defaults.
    try {
        TIniHandler::getInstance().file().rewrite();
    } catch (const platform::IniWriteError& e) {
        TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
        platform::messageBox(parent, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Warning);
        return true;
    }
    {
        Tfirststart_lang_Form d(parent);
        show_modal(d, parent);
    }
    {
        Tfirst_start_FTDI_Chip_Form d(parent);
        if (show_modal(d, parent) != platform::mrOk) {
            TIniHandler::getInstance().first_start(true);
            return false;
        }
    }
    if (with_admin) {
        Tfirststart_admin d(parent);
        TWorkingDirHandler& wd = TWorkingDirHandler::getInstance();
        const QString before = wd.working_dir_convention();
        if (show_modal(d, parent) == platform::mrOk && d.convention() != before) {
            try {
                wd.working_dir_convention(d.convention());
            } catch (const std::exception& e) {
                platform::messageBox(parent, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
            }
            // The settings live below the data root: the rest of this start, and the next one,
            // use the chosen root's store, which keeps the language just chosen.
            if (wd.working_dir_convention() != before) {
                const QString language = TIniHandler::getInstance().Language();
                TIniHandler::resetInstance();
                TIniHandler::getInstance().Language(language);
            }
        }
    }
    {
        Tfirst_start_device_Form d(parent);
        show_modal(d, parent);
    }
    {
        Tfirst_start_db_Form d(parent);
        if (show_modal(d, parent) == platform::mrOk)
            T_DB_Handler::getInstance();
    }
    TIniHandler::getInstance().first_start(false);
    return true;
}

void offer_documents_folder(QWidget* parent)
{
    if (TIniHandler::getInstance().use_documents_folder_decision_made())
        return;
    Tuse_documents_folder_Form d(parent);
    d.show_modal();
}

} // namespace first_start
