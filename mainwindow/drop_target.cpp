/*
 * An event filter turns a window's drag-and-drop events into calls of one handler with a list of
 * file paths. Entering is judged by content, moving by position, and the drop reads the list
 * afresh before passing it on, so no file list is stored between events. The constructor both
 * enables drops on the target and installs the filter, as the handling needs the two together.
 * Handled drag events end here and do not reach the target's own handlers.
 */
#include "drop_target.h"

#include "core/logFile.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TOleDragDrop::TOleDragDrop(QWidget* target, QWidget* client, Handler onDrop)
    : QObject(target), m_target(target), m_client(client), m_onDrop(std::move(onDrop))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList TOleDragDrop::dropped_files(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    return files;
}

bool TOleDragDrop::over_client(const QPoint& targetPos) const
{
    if (!m_target || !m_client)
        return false;
    // Target and client may be different windows, so the point goes through screen coordinates
    // before the test against the client's rectangle.
    const QPoint global = m_target->mapToGlobal(targetPos);
    return m_client->rect().contains(m_client->mapFromGlobal(global));
}

bool TOleDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (dropped_files(e->mimeData()).isEmpty()) {
            e->ignore();
        } else {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (over_client(e->position().toPoint())) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QStringList files = dropped_files(e->mimeData());
        if (files.isEmpty()) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // The drop is already accepted here, so a std::exception from the handler is only logged
        // and does not unwind through Qt's event dispatch.
        try {
            if (m_onDrop)
                m_onDrop(files);
        } catch (const std::exception& ex) {
            TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(ex.what()));
        }
        return true;
    }
    default:
        return false;
    }
}
