#include "enter_keys.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QPointer>
#include <QWidget>

#include <map>

namespace enter_keys {
namespace {

// The buttons the dialog itself owns (not those of a dialog inside it).
QList<QPushButton*> own_buttons(QDialog& dialog)
{
    QList<QPushButton*> own;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->window() == &dialog)
            own << b;
    return own;
}

// Return or keypad Enter on a focused push button that Qt would not press
// (neither default nor automatic default, as set above or in a main window),
// or on a focused picture button: pressed here, as Space presses it.
bool pressed_focused_button(QObject* watched, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QAbstractButton* button = nullptr;
    if (auto* push = qobject_cast<QPushButton*>(watched); push && !push->isDefault() && !push->autoDefault())
        button = push;
    else if (auto* picture = qobject_cast<QToolButton*>(watched))
        button = picture; // a picture button never answers Enter of its own
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    if (!key.isAutoRepeat())
        button->click();
    return true;
}

// Which control each Enter key's press went to. A release that lands elsewhere (a box closed on
// the press, and the focus went back to an edit) is none of that control's business: Enter acts
// once, on its press or on the release of its own press. Other keys' releases pass: a letter still
// down as Tab moves on was typed, and a field that keeps its text at each release must see it.
class KeyPresses {
public:
    // False for an Enter key's release whose press went to another control.
    bool take(QWidget& receiver, QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return true;
        // Qt hands an event nobody took on to the parent: the same event, one step up.
        const bool handed_up = &key == f_last && key.type() == f_last_type && f_last_receiver
                               && f_last_receiver->parentWidget() == &receiver;
        f_last = &key;
        f_last_type = key.type();
        f_last_receiver = &receiver;
        if (handed_up)
            return true;
        if (key.type() == QEvent::KeyPress) {
            f_pressed[key.key()] = &receiver;
            return true;
        }
        const auto pressed = f_pressed.find(key.key());
        const bool own = pressed != f_pressed.end() && pressed->second == &receiver;
        if (pressed != f_pressed.end())
            f_pressed.erase(pressed);
        return own;
    }

private:
    std::map<int, QPointer<QWidget>> f_pressed;
    const QEvent* f_last = nullptr;
    QEvent::Type f_last_type = QEvent::None;
    QPointer<QWidget> f_last_receiver;
};

// A dialog kept for the next use starts its next showing as its first: on its first
// control (or the one its own code chooses then), never where the last showing left the focus.
void forget_focus(QDialog& dialog)
{
    if (QWidget* last = dialog.focusWidget())
        last->clearFocus();
    dialog.setAttribute(Qt::WA_KeyboardFocusChange, false);
}

// A dialog's first field shows a proposal (the last size of a table, the stored title, the
// axis' maximum): the field the focus lands on as the dialog shows has it selected, so what
// the user types replaces it. A click places the cursor as ever.
void select_proposal(QWidget& field, Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(&field); edit && !edit->isReadOnly())
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field);
             spin && !spin->isReadOnly() && !qobject_cast<QDateTimeEdit*>(spin)) // a date is typed field by field
        spin->selectAll();
}

class EnterKeySettler : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched->isWidgetType()
            && !f_presses.take(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress)
            return pressed_focused_button(watched, *static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::Hide && !e->spontaneous())
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                forget_focus(*dialog);
        if (e->type() == QEvent::FocusIn && watched->isWidgetType() && !f_shown.isEmpty()) {
            auto* field = static_cast<QWidget*>(watched);
            if (field != field->window() && f_shown.removeAll(field->window()) > 0)
                select_proposal(*field, static_cast<QFocusEvent*>(e)->reason());
        }
        if ((e->type() != QEvent::Show && e->type() != QEvent::Polish) || !watched->isWidgetType())
            return false;
        if (e->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                no_chosen_default(*dialog);
                f_shown.removeIf([](const QPointer<QWidget>& d) { return d.isNull(); });
                if (dialog->isWindow() && !e->spontaneous() && !f_shown.contains(dialog))
                    f_shown << dialog;
            }
        } else if (e->type() == QEvent::Polish) {
            // A button added to a dialog that is already open.
            if (auto* button = qobject_cast<QPushButton*>(watched))
                if (auto* dialog = qobject_cast<QDialog*>(button->window()); dialog && dialog->isVisible())
                    no_chosen_default(*dialog);
        }
        return false;
    }

private:
    KeyPresses f_presses;
    QList<QPointer<QWidget>> f_shown; // dialogs shown whose first field has not had the focus yet
};
// Key presses reach the window's filter only after every control inside left them untaken.
class EscapeCloser : public QObject {
public:
    EscapeCloser(QWidget& window, std::function<void()> close)
        : QObject(&window), f_window(window), f_close(std::move(close))
    {
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != &f_window || e->type() != QEvent::KeyPress || !f_window.isWindow())
            return false;
        if (!static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel))
            return false;
        if (f_close)
            f_close();
        else
            f_window.close();
        return true;
    }

private:
    QWidget& f_window;
    std::function<void()> f_close;
};
} // namespace

void close_on_escape(QWidget& window, std::function<void()> close)
{
    window.installEventFilter(new EscapeCloser(window, std::move(close)));
}

void no_chosen_default(QDialog& dialog)
{
    const QList<QPushButton*> buttons = own_buttons(dialog);
    for (QPushButton* b : buttons)
        if (b->isDefault()) {
            // Set again now that the button sits in its dialog, so that the
            // dialog knows it as its default when focus leaves another button.
            b->setDefault(true);
            return;
        }
    for (QPushButton* b : buttons) {
        // A dialog button box chooses its accept button itself as it is shown.
        if (qobject_cast<QDialogButtonBox*>(b->parentWidget()))
            continue;
        b->setAutoDefault(false);
    }
}

void start_on(QWidget& first)
{
    first.setFocus(Qt::OtherFocusReason);
    // Qt draws the focus frame only once a key moved the focus in the window.
    first.window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

void settle_enter_in_every_dialog(QCoreApplication& app)
{
    const QString name = QStringLiteral("enter_key_settler");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* settler = new EnterKeySettler(&app);
    settler->setObjectName(name);
    app.installEventFilter(settler);
}

} // namespace enter_keys
