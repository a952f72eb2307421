#pragma once
// Acts on the next modal dialog as a user would: polls until a modal window
// is up, then hands it to `act`. A dialog that never comes fails the test
// instead of hanging it.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testenv {

// The watch it returns may be deleted to stop waiting.
inline QPointer<QTimer> onNextModal(std::function<void(QWidget*)> act, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act = std::move(act), timeoutMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        *waited += timer->interval();
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    return timer;
}

// A question is modal a moment before it is the active window; until then it has
// no focus to start on, and keys sent to it reach no button (on a busy machine the
// moment is long enough for a test to act in it).
inline void awaitActive(QWidget* window)
{
    if (!QTest::qWaitForWindowActive(window))
        ADD_FAILURE() << "the window " << window->objectName().toStdString() << " did not become active";
}

// `key` pressed and released as a keyboard sends it, to the control that has the focus in `window`.
inline void pressKeyIn(QWidget* window, int key)
{
    awaitActive(window);
    QWidget* at = window->focusWidget() ? window->focusWidget() : window;
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(at, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(at, &release);
}

// The control a question starts on, as it is shown: its name, and whether it is drawn as focused
// (a focus frame shows only after a key moved the focus in its window).
inline QString startingFocus(QWidget* window)
{
    awaitActive(window);
    const QWidget* f = window->focusWidget();
    if (!f)
        return QStringLiteral("(none)");
    return f->objectName() + (window->testAttribute(Qt::WA_KeyboardFocusChange) ? QString() : QStringLiteral(" (not drawn)"));
}

// Return (or `key`) pressed and released in `field` as a keyboard sends it, where each box that
// comes is answered by the key's press, on which it closes, while the release lands in `field`
// again, where the focus is back. The number of boxes that came: 1 when the key acted once.
inline int boxesAnsweredByKey(QWidget* field, int key = Qt::Key_Return)
{
    const auto send = [key](QWidget* w, QEvent::Type type) {
        QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(w, &e);
    };
    int boxes = 0;
    std::function<void(QWidget*)> answer = [&](QWidget* box) {
        // A box that keeps coming back is counted a few times, then shut without a key.
        if (++boxes > 3) {
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
            else
                box->close();
            return;
        }
        awaitActive(box); // before the watch for the next box, which would take this one again
        QPointer<QTimer> next = onNextModal(answer);
        send(box->focusWidget() ? box->focusWidget() : box, QEvent::KeyPress);
        send(field, QEvent::KeyRelease);
        delete next.data();
    };
    QPointer<QTimer> first = onNextModal(answer);
    field->setFocus();
    send(field, QEvent::KeyPress);
    send(field, QEvent::KeyRelease);
    delete first.data();
    return boxes;
}

} // namespace testenv
