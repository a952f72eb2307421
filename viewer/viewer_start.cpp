#include "viewer_start.h"

#include "new_viewer.h"

#include "data/db_form_links.h"
#include "device/Data_Handler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScreen>

namespace viewer {

void start_viewer()
{
    Tnew_viewer_form* v = Tnew_viewer_form::instance();
    if (!v)
        return;
    if (v->isVisible()) {
        v->raise();
        v->activateWindow();
        return;
    }
    // Without a window manager a maximised window keeps its own size.
    if (const QScreen* screen = v->screen())
        v->setGeometry(screen->availableGeometry());
    v->showMaximized();
}

Tnew_viewer_form& install_viewer(const QStringList& arguments)
{
    auto* v = new Tnew_viewer_form;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, v, [v] { delete v; });
    TDbFormLinks& links = db_form_links();
    links.start_viewer = [] { start_viewer(); };
    links.load_file_from_main = [](const QString& path) {
        if (Tnew_viewer_form* v = Tnew_viewer_form::instance())
            v->load_file_from_main(path);
    };
    links.viewer_holds_file = [](const QString& path) {
        return T_Data_Handler::getInstance().measurement_list().check_by_filename(path);
    };
    if (!arguments.isEmpty() && !arguments.first().contains(QStringLiteral("autoread"))) {
        bool any = false;
        for (const QString& a : arguments)
            if (QFileInfo(a).isFile()) {
                v->load_file_from_main(QFileInfo(a).absoluteFilePath());
                any = true;
            }
        if (any)
            start_viewer();
    }
    return *v;
}

} // namespace viewer
