/*
 * Wraps a callback as a Qt event filter, which takes effect once it is installed on a widget.
 */
#pragma once
// Enter (or Return) released in an edit runs an action.

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>

namespace viewer {

class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), f_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                f_action();
        }
        // The base returns false, so the edit still gets the key event after the action.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_action;
};

} // namespace viewer
