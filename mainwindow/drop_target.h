#pragma once
// Files dragged from the desktop onto a window: only local file URLs are
// taken, in the order the desktop gives them, and only while the pointer is
// over the main window's client area. The main window and the viewer each
// install one; both hand the files to the main window.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

class TOleDragDrop : public QObject {
public:
    using Handler = std::function<void(const QStringList& files)>;

    // Watches `target` (and is owned by it); `client` is the main window whose
    // client area accepts the drop.
    TOleDragDrop(QWidget* target, QWidget* client, Handler onDrop);

    // The local files of a drag, full paths in order; empty when there are none.
    static QStringList dropped_files(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool over_client(const QPoint& targetPos) const;

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_client;
    Handler m_onDrop;
};
