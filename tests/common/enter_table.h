#pragma once
// Enter and Tab in every edit of a window, as a user confirms field after
// field: what each key did beyond taking the value. A key that pressed a
// button, opened a dialog, turned a page or closed the window is a finding;
// a dialog that opens is closed again so that the walk goes on.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testenv {

// The edits a user can type into: enabled, shown, writable line edits and
// spin boxes (the line edit inside a spin box or combo box counts as its owner).
inline QList<QWidget*> typingEdits(QWidget& window)
{
    QList<QWidget*> edits;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled() || w->window() != &window)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                !qobject_cast<QComboBox*>(w->parentWidget()))
                edits << w;
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w); s && !s->isReadOnly())
            edits << w;
    }
    return edits;
}

// Each edit of `edits` (all of the window's when empty) × {Enter, Tab}: a line
// per key that did more than take the value ("density_ed Enter: pressed
// open_btn"). `dialogs` counts the dialogs the window asked for so far (a
// scripted prompt service); modal windows that open are counted too.
inline QStringList enterAndTabFindings(QWidget& window, const std::function<int()>& dialogs = {},
                                       QList<QWidget*> edits = {})
{
    if (edits.isEmpty())
        edits = typingEdits(window);
    QStringList findings;
    QStringList pressed;
    QList<QMetaObject::Connection> links;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        links << QObject::connect(b, &QAbstractButton::clicked, [&pressed, b] { pressed << b->objectName(); });
    const auto pages = [&window] {
        QStringList shown;
        for (QTabWidget* t : window.findChildren<QTabWidget*>())
            shown << t->objectName() + QLatin1Char('=') + QString::number(t->currentIndex());
        for (QStackedWidget* s : window.findChildren<QStackedWidget*>())
            if (!qobject_cast<QTabWidget*>(s->parentWidget()))
                shown << s->objectName() + QLatin1Char('=') + QString::number(s->currentIndex());
        return shown;
    };
    for (QWidget* edit : edits) {
        for (const auto& [key, name] : {std::pair{Qt::Key_Return, "Enter"}, std::pair{Qt::Key_Tab, "Tab"}}) {
            if (!edit->isVisible() || !edit->isEnabled())
                continue;
            window.activateWindow();
            edit->setFocus();
            pressed.clear();
            QStringList modals;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&modals, &window] {
                QWidget* m = QApplication::activeModalWidget();
                if (m && m != &window) {
                    modals << (m->windowTitle().isEmpty() ? m->objectName() : m->windowTitle());
                    if (auto* d = qobject_cast<QDialog*>(m))
                        d->reject();
                    else
                        m->close();
                }
            });
            closer.start(10);
            const int asked = dialogs ? dialogs() : 0;
            const QStringList before = pages();
            QTest::keyClick(edit, key);
            closer.stop();
            QStringList what;
            if (!pressed.isEmpty())
                what << QStringLiteral("pressed ") + pressed.join(QLatin1Char(','));
            if (dialogs && dialogs() != asked)
                what << QStringLiteral("asked %1 dialog(s)").arg(dialogs() - asked);
            if (!modals.isEmpty())
                what << QStringLiteral("opened ") + modals.join(QLatin1Char(','));
            if (pages() != before)
                what << QStringLiteral("pages ") + before.join(QLatin1Char(' ')) + QStringLiteral(" -> ") +
                            pages().join(QLatin1Char(' '));
            if (!window.isVisible()) {
                what << QStringLiteral("closed the window");
                window.show();
            }
            if (!what.isEmpty())
                findings << edit->objectName() + QLatin1Char(' ') + QLatin1String(name) + QStringLiteral(": ") +
                                what.join(QStringLiteral("; "));
        }
    }
    for (const auto& l : links)
        QObject::disconnect(l);
    return findings;
}

} // namespace testenv
