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

// Types `text` key by key as a keyboard sends it: ":" "/" and capitals with a Shift press and
// release around them, every other character as its own key.
inline void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const bool shifted = c.isUpper() || c == QLatin1Char(':') || c == QLatin1Char('/');
        if (shifted)
            QTest::keyPress(widget, Qt::Key_Shift);
        QTest::keyClick(widget, c.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
        if (shifted)
            QTest::keyRelease(widget, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

// Clicks into `edit`, selects all it holds and types `text` over it, as a keyboard does.
inline void typeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeKeys(edit, text);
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
