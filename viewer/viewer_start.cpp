/*
 * Creates the viewer and shows it on request. start_viewer works on the existing instance and
 * returns quietly when there is none, so install_viewer has to run first.
 */
#include "viewer_start.h"

#include "new_viewer.h"

#include "data/db_form_links.h"
#include "device/Data_Handler.h"

#include <QFileInfo>
#include <QScreen>

namespace viewer {

void start_viewer()
{
    Tnew_viewer_form* v = Tnew_viewer_form::instance();
    if (!v)
        return;
    // A viewer already on screen keeps its geometry and is only brought forward.
    if (v->isVisible()) {
        // A minimised viewer comes back as it was before.
        if (v->isMinimized())
            v->setWindowState((v->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        v->raise();
        v->activateWindow();
        return;
    }
    // Without a window manager a maximised window keeps its own size.
    if (const QScreen* screen = v->screen())
        v->setGeometry(screen->availableGeometry());
    v->showMaximized();
}

Tnew_viewer_form* install_viewer()
{
    auto* v = new Tnew_viewer_form;
    TDbFormLinks& links = db_form_links();
    // Only an empty link is filled, so a handler set earlier stays.
    if (!links.start_viewer)
        links.start_viewer = [] { start_viewer(); };
    if (!links.load_file_from_main)
        links.load_file_from_main = [](const QString& path) {
            // Looked up at each call, so a null instance just drops the request.
            if (Tnew_viewer_form* v = Tnew_viewer_form::instance())
                v->load_file_from_main(path);
        };
    // Unlike the two links above, this one replaces an earlier handler.
    links.viewer_holds_file = [](const QString& path) {
        return T_Data_Handler::getInstance().measurement_list().check_by_filename(path);
    };
    return v;
}

} // namespace viewer
