#pragma once
// The keys a user presses to change one digit of a number shown in an edit, or to
// write a date or a time into a picker, as a real keyboard sends them.

#include "core/FormatSettings.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <QTest>

#include <utility>

namespace testenv {

// End, `lefts` times Left, Backspace, then `digit`: the digit before the cursor replaced.
inline void changeDigit(QLineEdit* edit, int lefts, char digit)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    for (int k = 0; k < lefts; ++k)
        QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, digit);
}


// 18 December 2036 as a user writes it in the date order of a short date format;
// empty for an order not listed here.
inline QString december18th2036(const QString& shortDateFormat)
{
    static const std::pair<const char*, const char*> written[] = {
        {"dd.mm.yyyy", "18.12.2036"}, {"mm/dd/yyyy", "12/18/2036"}, {"dd/mm/yyyy", "18/12/2036"}, {"yyyy-mm-dd", "2036-12-18"}};
    for (const auto& [format, text] : written)
        if (shortDateFormat == QLatin1String(format))
            return QLatin1String(text);
    return {};
}

// A date as a user of the desktop writes it: day, month and year in the order of the short date
// format with its separator, day and month without their leading zero where `shortFields` is set.
inline QString writtenDate(int d, int m, int y, bool shortFields = false)
{
    const TFormatSettings& fs = FormatSettings();
    const auto field = [shortFields](int v) {
        return shortFields ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    };
    QString out = fs.ShortDateFormat;
    out.replace(QLatin1String("yyyy"), QString::number(y)).replace(QLatin1String("dd"), field(d)).replace(QLatin1String("mm"), field(m));
    return out.replace(QLatin1Char('/'), fs.DateSeparator);
}

// The keyboards dates and times are typed on. Each sends its own keys for a character:
// ":" with Shift on a US and a German layout, "/" with Shift on a German one, every digit,
// "." and "/" with Shift on a French AZERTY one; the German keypad (NumLock on) sends its
// digits with the keypad modifier and its decimal key, for "." and "," alike, as ",".
enum class Keyboard { Us, German, FrenchAzerty, GermanKeypad };

// The keyboard of a desktop with these formats: its date separator is on it.
inline Keyboard desktopKeyboard(const TFormatSettings& fs = FormatSettings())
{
    if (fs.DateSeparator == QLatin1Char('/'))
        return fs.ShortDateFormat.startsWith(QLatin1Char('m')) ? Keyboard::Us : Keyboard::FrenchAzerty;
    return Keyboard::German;
}

// What a real keyboard sends for typed text, and where a user clicks: one key press and
// release per character with the Shift press and release around it where the layout
// needs Shift; a click into a picker's field on the pixel it is drawn at.
struct RealKeys {
    Keyboard keyboard = desktopKeyboard();

    void type(QWidget* w, const QString& text) const
    {
        for (QChar c : text)
            stroke(w, c);
    }

    // A left click into field `index` (0 the first) of a picker, as a user points at it: its page
    // brought to the front first, as the user does by its tab.
    void clickField(QDateTimeEdit* picker, int index) const
    {
        for (QWidget* w = picker; w && !w->isWindow(); w = w->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget()))
                pages->setCurrentWidget(w);
        auto* edit = picker->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        const QString text = edit->text();
        int start = -1, run = -1;
        for (int i = 0; i < text.size(); ++i)
            if (text[i].isDigit() && (i == 0 || !text[i - 1].isDigit()) && ++run == index) {
                start = i;
                break;
            }
        const int y = edit->height() / 2;
        int x = 0;
        while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) <= start)
            ++x;
        if (!picker->hasFocus())
            picker->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }

private:
    static void send(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text = {})
    {
        QKeyEvent e(type, key, mods, text);
        QApplication::sendEvent(w, &e);
    }

    void stroke(QWidget* w, QChar c) const
    {
        bool shift = false, keypad = false;
        QString sent(c);
        int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.unicode();
        const bool digit = c.isDigit();
        switch (keyboard) {
        case Keyboard::Us:
            shift = c == QLatin1Char(':');
            break;
        case Keyboard::German:
            shift = c == QLatin1Char(':') || c == QLatin1Char('/');
            break;
        case Keyboard::FrenchAzerty:
            shift = digit || c == QLatin1Char('/') || c == QLatin1Char('.');
            break;
        case Keyboard::GermanKeypad:
            if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                sent = QStringLiteral(",");
                key = Qt::Key_Comma;
                keypad = true;
            } else {
                keypad = digit;
                shift = c == QLatin1Char(':');
            }
            break;
        }
        const Qt::KeyboardModifiers mods =
            (shift ? Qt::ShiftModifier : Qt::NoModifier) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (shift)
            send(w, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        send(w, QEvent::KeyPress, key, mods, sent);
        send(w, QEvent::KeyRelease, key, mods, sent);
        if (shift)
            send(w, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    }
};

// A date or a time typed whole into a picker after a click on its first field, by the keyboard
// of the desktop's formats.
inline void typeWhole(QDateTimeEdit* picker, const QString& text, Keyboard keyboard = desktopKeyboard())
{
    const RealKeys keys{keyboard};
    keys.clickField(picker, 0);
    keys.type(picker, text);
}

} // namespace testenv

namespace testenv {

// Types `text` as a keyboard does: each character as its key's press and release, with a Shift
// press and release around the characters a German layout types with Shift (letters in upper
// case, the degree sign, quotes, ":" and "/"), so a window sees the modifiers a user's keys bring.
inline void typeKeys(QWidget* widget, const QString& text)
{
    static const QString shifted = QStringLiteral("!\"\u00A7$%&/()=?`\u00B0*'>;:_");
    for (const QChar c : text) {
        const bool shift = c.isUpper() || shifted.contains(c);
        const Qt::Key key = Qt::Key(c.isLetter() ? c.toUpper().unicode() : c.unicode());
        if (shift)
            QTest::keyPress(widget, Qt::Key_Shift);
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), shift ? Qt::ShiftModifier : Qt::NoModifier);
        if (shift)
            QTest::keyRelease(widget, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

// All of an edit's text selected and typed over by keys; an empty `text` deletes it.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeKeys(edit, text);
}

// A click on the place before character `at` of an edit's text, as a user puts the cursor there.
inline void clickBefore(QLineEdit* edit, int at)
{
    // The first pixel of the row that puts the cursor there.
    QPoint place(0, edit->height() / 2);
    while (place.x() < edit->width() && edit->cursorPositionAt(place) != at)
        place.rx() += 1;
    QTest::mouseClick(edit, Qt::LeftButton, {}, place);
}

// A click into the middle of a short field's text, nothing selected; the focus comes with it.
inline void clickIntoMiddle(QLineEdit* edit)
{
    if (!edit->hasFocus())
        edit->setFocus(Qt::MouseFocusReason);
    clickBefore(edit, int(edit->text().size() / 2));
}

// Clicks into `edit`, selects all it holds and types `text` over it, as a keyboard does.
inline void typeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeKeys(edit, text);
}

} // namespace testenv
