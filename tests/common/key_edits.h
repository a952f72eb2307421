#pragma once
// The keys a user presses to change one digit of a number shown in an edit, or to
// write a date into a date picker.

#include <QDateTimeEdit>
#include <QLineEdit>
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

// A date or a time typed whole into a picker, from its first field on, as after a click on it.
inline void typeWhole(QDateTimeEdit* picker, const QString& text)
{
    picker->setFocus();
    picker->setSelectedSection(picker->sectionAt(0));
    QTest::keyClicks(picker, text);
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

} // namespace testenv
