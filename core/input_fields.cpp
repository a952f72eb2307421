#include "input_fields.h"

#include "FormatSettings.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace input_fields {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void decimal(QObject* Sender, QChar& Key, bool withMinus)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit)
        return;
    if (Key.unicode() > 255) {
        Key = QChar(0);
        return;
    }
    if (isDigit(Key) || Key == Backspace)
        return;
    const QChar sep = FormatSettings().DecimalSeparator;
    const QChar minus = QLatin1Char('-');
    // The other habit's mark ("." under a decimal comma) stays as typed: dropping it would turn
    // 0.75 into 75, making it the separator would turn a German 1.000 into 1. The reader
    // (EditValue) takes it where only one reading is possible and refuses it elsewhere.
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (Key == other)
        return;
    if (Key == sep || (withMinus && Key == minus)) {
        // Judged on the text as it will be: a typed key replaces the selection.
        QString after = edit->text();
        if (edit->hasSelectedText())
            after.remove(edit->selectionStart(), edit->selectedText().size());
        if (after.contains(Key))
            Key = QChar(0);
        return;
    }
    Key = QChar(0);
}

class KeyFilter : public QObject {
public:
    KeyFilter(QWidget* edit, KeyPressFilter filter, bool clipboardKeys)
        : QObject(edit), m_filter(filter), m_clipboard(clipboardKeys)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (m_clipboard && clipboard_KeyDown(watched, ke->key(), ke->modifiers()))
            return true;
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false;
        default: break;
        }
        if (!m_filter)
            return false;
        // Ctrl with a letter is an editing command (select all, undo), not typing;
        // Ctrl+Alt is left alone, as some keyboards type characters with it.
        const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::ControlModifier)
            return false;
        // Only typed characters are filtered: keys without one (arrows, Home) and
        // the control characters of Delete (0x7F) and Ctrl+A/Z keep their editing
        // meaning. Backspace still passes the filter, which lets it through.
        QString typed;
        bool changed = false;
        for (QChar c : ke->text()) {
            if (c != Backspace && (c.unicode() < 0x20 || c.unicode() == 0x7F)) {
                typed += c;
                continue;
            }
            const QChar key = c;
            m_filter(watched, c);
            if (c.isNull())
                return true;
            changed = changed || c != key;
            typed += c;
        }
        // A filter that put another character for the typed one: that one goes in instead.
        if (changed)
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                edit->insert(typed);
                return true;
            }
        return false;
    }

private:
    KeyPressFilter m_filter;
    bool m_clipboard;
};

} // namespace

void digits_KeyPress(QObject* Sender, QChar& Key)
{
    if (!qobject_cast<QLineEdit*>(Sender))
        return;
    if (!isDigit(Key) && Key != Backspace)
        Key = QChar(0);
}

void signed_decimal_KeyPress(QObject* Sender, QChar& Key)
{
    decimal(Sender, Key, true);
}

void unsigned_decimal_KeyPress(QObject* Sender, QChar& Key)
{
    decimal(Sender, Key, false);
}

void swallow_KeyPress(QObject*, QChar& Key)
{
    Key = QChar(0);
}

bool clipboard_KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit || Shift != Qt::ControlModifier)
        return false;
    switch (Key) {
    case Qt::Key_C: edit->copy(); return true;
    case Qt::Key_V: edit->paste(); return true;
    case Qt::Key_X: edit->cut(); return true;
    default: return false;
    }
}

void attach(QWidget* edit, KeyPressFilter filter, bool clipboardKeys)
{
    edit->installEventFilter(new KeyFilter(edit, filter, clipboardKeys));
}

} // namespace input_fields
