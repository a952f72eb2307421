#pragma once
// Enter and Tab in every edit of a window, as a user confirms field after
// field: what each key did beyond taking the value. A key that pressed a
// button, opened a dialog, turned a page or closed the window is a finding;
// a dialog that opens is closed again so that the walk goes on.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>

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

// The push buttons a user can press: shown, enabled, of this window.
inline QList<QPushButton*> pressableButtons(QWidget& window)
{
    QList<QPushButton*> buttons;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isVisibleTo(&window) && b->isEnabled() && b->window() == &window)
            buttons << b;
    return buttons;
}

// Tab from where the window put the focus, once round the window: the widgets
// that took the focus. A widget that keeps Tab ends the round.
inline QList<QWidget*> tabRound(QWidget& window)
{
    QList<QWidget*> reached;
    QWidget* start = QApplication::focusWidget();
    QWidget* previous = nullptr;
    int stuck = 0;
    for (int k = 0; k < 400 && stuck < 40; ++k) {
        QWidget* f = QApplication::focusWidget();
        if (!f || f->window() != &window || (k > 0 && f == start && previous != start))
            break;
        // A table walks its cells with Tab and leaves after the last one.
        stuck = f == previous && !qobject_cast<QAbstractItemView*>(f) ? stuck + 1 : 0;
        if (!reached.contains(f))
            reached << f;
        previous = f;
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return reached;
}

inline QString buttonName(const QAbstractButton* b)
{
    return b->objectName().isEmpty() ? QLatin1Char('"') + b->text() + QLatin1Char('"') : b->objectName();
}

// What a key did in a window: the push buttons it pressed, the dialogs that opened
// (closed again at once) and whether the window closed.
struct KeyOutcome {
    QStringList pressed;
    QStringList opened;
    bool closed = false;
    QString text() const
    {
        QStringList what;
        if (!pressed.isEmpty())
            what << QStringLiteral("pressed ") + pressed.join(QLatin1Char(','));
        if (!opened.isEmpty())
            what << QStringLiteral("opened ") + opened.join(QLatin1Char(','));
        if (closed)
            what << QStringLiteral("closed");
        return what.isEmpty() ? QStringLiteral("nothing") : what.join(QStringLiteral("; "));
    }
};

inline KeyOutcome keyOutcome(QWidget& window, QWidget& target, Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    KeyOutcome out;
    QList<QMetaObject::Connection> links;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        links << QObject::connect(b, &QAbstractButton::clicked, [&out, b] { out.pressed << buttonName(b); });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&out, &window] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != &window) {
            out.opened << (m->windowTitle().isEmpty() ? m->objectName() : m->windowTitle());
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        }
    });
    closer.start(10);
    QTest::keyClick(&target, key, mods);
    QApplication::processEvents();
    closer.stop();
    for (const auto& l : links)
        QObject::disconnect(l);
    out.closed = !window.isVisible();
    return out;
}

// A window as the user meets it: made afresh, shown and active.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

inline std::unique_ptr<QWidget> shownWindow(const WindowMaker& make)
{
    std::unique_ptr<QWidget> w = make();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    return w;
}

// The keyboard walk of one window, a line per key: Tab to each push button
// (those Tab never reaches are named) and Return and keypad Enter on it;
// Return in each edit; Escape. Each key meets a window made afresh.
inline QStringList keyboardWalk(const WindowMaker& make)
{
    QStringList lines;
    QStringList buttons;
    QStringList unreached;
    {
        std::unique_ptr<QWidget> w = shownWindow(make);
        const QList<QWidget*> reached = tabRound(*w);
        for (QPushButton* b : pressableButtons(*w)) {
            const QString name = buttonName(b);
            buttons << name;
            if (!reached.contains(b))
                unreached << name;
        }
    }
    if (!unreached.isEmpty())
        lines << QStringLiteral("Tab never reaches ") + unreached.join(QLatin1Char(','));
    for (int i = 0; i < buttons.size(); ++i)
        for (const auto& [key, mods, label] : {std::tuple{Qt::Key_Return, Qt::KeyboardModifiers{}, "Return"},
                                               std::tuple{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier},
                                                          "keypad Enter"}}) {
            std::unique_ptr<QWidget> w = shownWindow(make);
            QPushButton* b = pressableButtons(*w).value(i);
            if (!b)
                continue;
            b->setFocus(Qt::TabFocusReason);
            lines << buttons[i] + QLatin1Char(' ') + QLatin1String(label) + QStringLiteral(": ") +
                         keyOutcome(*w, *b, key, mods).text();
        }
    {
        std::unique_ptr<QWidget> w = shownWindow(make);
        const QList<QWidget*> first = typingEdits(*w);
        for (int i = 0; i < first.size(); ++i) {
            QWidget* edit = typingEdits(*w).value(i);
            if (!edit || !edit->isVisible() || !edit->isEnabled())
                continue;
            edit->setFocus(Qt::MouseFocusReason);
            const KeyOutcome out = keyOutcome(*w, *edit, Qt::Key_Return);
            lines << edit->objectName() + QStringLiteral(" Enter in the edit: ") + out.text();
            if (out.closed)
                w = shownWindow(make);
        }
    }
    {
        std::unique_ptr<QWidget> w = shownWindow(make);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        lines << QStringLiteral("Escape: ") + keyOutcome(*w, *focus, Qt::Key_Escape).text();
    }
    return lines;
}

// The lines of a keyboard walk that differ from what a user expects: Tab
// reaches every button; Return and keypad Enter on a button press it and no
// other; Enter in an edit presses nothing, or `enterInEdit` in a window that
// asks one thing; Escape closes a dialog (not one that ends only by its button).
inline QStringList unexpectedKeys(const QStringList& lines, const char* enterInEdit = nullptr,
                                  bool escapeCloses = true)
{
    QStringList wrong;
    for (const QString& line : lines) {
        const QString what = line.section(QStringLiteral(": "), 1);
        QString target = line.section(QStringLiteral(": "), 0, 0);
        target.chop(target.endsWith(QLatin1String(" keypad Enter")) ? 13 : 7); // " Return"
        bool fine = true;
        if (line.startsWith(QLatin1String("Tab never reaches")))
            fine = false;
        else if (line.startsWith(QLatin1String("Escape:")))
            fine = escapeCloses ? what.endsWith(QLatin1String("closed")) : !what.contains(QLatin1String("closed"));
        else if (line.contains(QLatin1String(" Enter in the edit: ")))
            // A window whose Enter is OK may also accept itself without a button (a colour picker).
            fine = enterInEdit ? what.startsWith(QStringLiteral("pressed %1").arg(QLatin1String(enterInEdit))) ||
                                     what == QLatin1String("closed")
                               : what == QLatin1String("nothing");
        else
            fine = what == QStringLiteral("pressed ") + target ||
                   what.startsWith(QStringLiteral("pressed ") + target + QLatin1Char(';'));
        if (!fine)
            wrong << line;
    }
    return wrong;
}

} // namespace testenv
