#pragma once
// The keys a user presses to change one digit of a number shown in an edit.

#include <QLineEdit>
#include <QTest>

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

} // namespace testenv
