#include "first_start.h"

#include "QUARLO_MAIN.h"
#include "drop_target.h"

#include "core/logFile.h"
#include "platform/file_association.h"
#include "platform/program_folder.h"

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

} // namespace first_start
