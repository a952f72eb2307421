// The small input pieces: interval entry, edit key filters, the folder
// chooser and the information lines.

#include "core/FormatSettings.h"
#include "core/OrveltTimeFrame.h"
#include "core/choose_dir.h"
#include "core/info_liste.h"
#include "core/spin_edit.h"
#include "core/input_fields.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"
#include "key_edits.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TimeFrame : ::testing::Test {
    TOrveltTimeFrame frame;
    void SetUp() override { frame.show(); }
    QString text(const char* name) const { return frame.findChild<QLineEdit*>(QLatin1String(name))->text(); }
    QString shown() const { return text("hour_ed") + ":" + text("min_ed") + ":" + text("sec_ed"); }
    template <class T> T* child(const char* name) const { return frame.findChild<T*>(QLatin1String(name)); }
};

TEST_F(TimeFrame, SecondsSplitIntoDaysAndTimeOfDay)
{
    EXPECT_EQ(frame.zeit_longword(), 43200u); // a new frame holds 12 hours and shows them
    EXPECT_EQ(shown(), "12:00:00");

    frame.set_zeit_longword(90061);
    EXPECT_EQ(text("day_ed"), "01");
    EXPECT_EQ(shown(), "01:01:01");
    EXPECT_DOUBLE_EQ(frame.zeit(), 3661.0 / 86400.0);
    EXPECT_EQ(frame.zeit_longword(), 90061u);

    frame.set_zeit(EncodeDate(2020, 1, 1) + EncodeTime(13, 5, 7, 0));
    EXPECT_EQ(shown(), "13:05:07");
    EXPECT_EQ(frame.tage(), 1);

    frame.set_tage_stellen(3);
    frame.set_tage(5);
    EXPECT_EQ(text("day_ed"), "005");
    frame.set_tage_stellen(4);
    frame.set_tage(5);
    EXPECT_EQ(text("day_ed"), "");
    EXPECT_EQ(frame.zeit_longword(), 5u * 86400 + 13 * 3600 + 5 * 60 + 7);
}

TEST_F(TimeFrame, TypedValuesAreLimitedAndADayChangeClearsTheTime)
{
    QSignalSpy changes(&frame, &TOrveltTimeFrame::OnChange);
    frame.set_zeit_longword(3600);
    auto* min = child<QLineEdit>("min_ed");
    min->clear();
    QTest::keyClicks(min, "7x5");
    EXPECT_EQ(min->text(), "59");
    EXPECT_EQ(frame.zeit_longword(), 3600u + 59 * 60);
    EXPECT_EQ(changes.count(), 2);  // one per key that changed the field

    frame.set_day_enabled(true);
    auto* day = child<QLineEdit>("day_ed");
    EXPECT_TRUE(day->isVisible());
    EXPECT_EQ(child<QLineEdit>("hour_ed")->x(), 59);
    day->clear();
    QTest::keyClicks(day, "120");
    EXPECT_EQ(day->text(), "99");
    EXPECT_EQ(shown(), "00:00:00");
    EXPECT_EQ(frame.zeit_longword(), 99u * 86400);

    frame.set_day_enabled(false);
    EXPECT_FALSE(day->isVisible());
    EXPECT_EQ(child<QLineEdit>("hour_ed")->x(), 9);
}

// One click into the middle of a field, nothing selected, then digits as a keyboard sends them:
// the number typed is the field's, never mixed with the zeros the click left there.
TEST_F(TimeFrame, DigitsTypedAfterAClickAreTheNumberTyped)
{
    struct Case {
        quint32 before;
        const char* field;
        const char* keys; // digits; "\b" is Backspace
        quint32 after;
        const char* shows;
    };
    const Case cases[] = {
        {60, "min_ed", "15", 900, "15"},         // "01" shown
        {0, "min_ed", "15", 900, "15"},          // "00" shown
        {60, "hour_ed", "12", 43260, "12"},      // "00" shown, one minute kept
        {0, "sec_ed", "30", 30, "30"},
        {0, "sec_ed", "\b45", 45, "45"},        // a Backspace first clears the field
        {3600, "min_ed", "75", 3600 + 59 * 60, "59"}, // above the largest: the clamp is shown
    };
    const testenv::RealKeys keys;
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " typed " + c.keys);
        frame.setFocus(); // out of the field typed before: it keeps what is typed while the user is in it
        frame.set_zeit_longword(c.before);
        auto* ed = child<QLineEdit>(c.field);
        testenv::clickIntoMiddle(ed);
        ASSERT_TRUE(ed->hasFocus());
        ASSERT_FALSE(ed->hasSelectedText());
        for (QChar k : QString::fromLatin1(c.keys))
            if (k == QLatin1Char('\b'))
                QTest::keyClick(ed, Qt::Key_Backspace);
            else
                keys.type(ed, QString(k));
        EXPECT_EQ(ed->text(), c.shows);
        EXPECT_EQ(frame.zeit_longword(), c.after);
    }

    // A second click into a field typed before: what follows replaces it too.
    frame.setFocus();
    frame.set_zeit_longword(0);
    auto* min = child<QLineEdit>("min_ed");
    testenv::clickIntoMiddle(min);
    keys.type(min, "4");
    testenv::clickBefore(min, 0);
    keys.type(min, "20");
    EXPECT_EQ(frame.zeit_longword(), 20u * 60);

    // A field emptied and left shows the value a read returns.
    testenv::clickIntoMiddle(min);
    QTest::keyClick(min, Qt::Key_Backspace);
    child<QLineEdit>("sec_ed")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(min->text(), "20");
    EXPECT_EQ(frame.zeit_longword(), 20u * 60);
}

// Tab and Shift+Tab go from field to field, never onto a field's step buttons: "0", Tab, "15"
// is 15 minutes, and Shift+Tab back with "2" two hours.
TEST_F(TimeFrame, TabGoesFromFieldToFieldPastTheStepButtons)
{
    const testenv::RealKeys keys;
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.set_zeit_longword(60);
    auto* hour = child<QLineEdit>("hour_ed");
    auto* min = child<QLineEdit>("min_ed");
    testenv::clickIntoMiddle(hour);
    keys.type(hour, "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), min);
    keys.type(min, "15");
    EXPECT_EQ(frame.zeit_longword(), 15u * 60);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), hour);
    keys.type(hour, "2");
    EXPECT_EQ(frame.zeit_longword(), 2u * 3600 + 15 * 60);
}

// A refresh by the program between two digits typed into a field (the same interval, or another)
// leaves the field the user is typing in as typed: "1", refresh, "5" is 15 minutes; the fields he
// is not in show the refresh.
TEST_F(TimeFrame, ARefreshBetweenTwoTypedDigitsKeepsTheFieldBeingTyped)
{
    const testenv::RealKeys keys;
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    for (const quint32 refreshed : {60u, 2u * 3600 + 10 * 60}) {
        SCOPED_TRACE(refreshed);
        frame.setFocus();
        frame.set_zeit_longword(0);
        auto* min = child<QLineEdit>("min_ed");
        testenv::clickIntoMiddle(min);
        keys.type(min, "1");
        frame.set_zeit_longword(refreshed);
        keys.type(min, "5");
        EXPECT_EQ(min->text(), "15");
        EXPECT_EQ(frame.zeit_longword(), refreshed / 3600 * 3600 + 15 * 60);
    }
}

// The other roads a mouse user takes into a field after a click: a paste by Ctrl+V or by the
// field's menu gives the number pasted, the value a read returns included; a part the user
// selected himself is what the digits replace; the keypad's digits and a Home first type as the
// main block's do.
TEST_F(TimeFrame, PastedOrSelectedDigitsAfterAClickAreTheNumberMeant)
{
    const auto menuPaste = [](QLineEdit* ed) {
        const QPoint at(ed->width() / 2, ed->height() / 2);
        QTest::mouseClick(ed, Qt::RightButton, {}, at);
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, ed->mapToGlobal(at));
        QApplication::sendEvent(ed, &menuAsked);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        // The menu's paste is the entry that names the paste keys.
        const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().endsWith(QLatin1Char('\t') + keys))
                paste = a;
        ASSERT_TRUE(paste && paste->isEnabled());
        menu->close();
        paste->trigger();
    };
    const struct {
        const char* road;
        quint32 before; // minutes shown
        std::function<void(QLineEdit*)> after_click;
        quint32 after;
        const char* shows;
    } cases[] = {
        {"Ctrl+V", 60, [](QLineEdit* ed) { QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier); }, 900, "15"},
        {"menu paste", 60, menuPaste, 900, "15"},
        {"the 5 selected, 0 typed", 900,
         [](QLineEdit* ed) {
             testenv::clickBefore(ed, 1);
             QTest::keyClick(ed, Qt::Key_End, Qt::ShiftModifier);
             testenv::RealKeys{}.type(ed, "0");
         },
         600, "10"},
        {"keypad 15", 60, [](QLineEdit* ed) { testenv::RealKeys{testenv::Keyboard::GermanKeypad}.type(ed, "15"); },
         900, "15"},
        {"Home, 12", 60,
         [](QLineEdit* ed) {
             QTest::keyClick(ed, Qt::Key_Home);
             testenv::RealKeys{}.type(ed, "12");
         },
         720, "12"},
    };
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* min = child<QLineEdit>("min_ed");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        QGuiApplication::clipboard()->setText(QStringLiteral("15"));
        frame.setFocus();
        frame.set_zeit_longword(c.before);
        testenv::clickIntoMiddle(min);
        c.after_click(min);
        EXPECT_EQ(min->text(), c.shows);
        EXPECT_EQ(frame.zeit_longword(), c.after);
    }
}

TEST_F(TimeFrame, HoldingAStepButtonRepeatsAndWraps)
{
    frame.set_zeit_longword(0);
    auto* down = child<QToolButton>("hour_down_btn");
    QTest::mousePress(down, Qt::LeftButton);
    EXPECT_EQ(text("hour_ed"), "23");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text("hour_ed") == "22"; }, testenv::patienceMs));
    QTest::mouseRelease(down, Qt::LeftButton);
    const QString after = text("hour_ed");
    QTest::qWait(3 * TOrveltTimeFrame::kRepeatMs);
    EXPECT_EQ(text("hour_ed"), after);

    frame.set_zeit_longword(59);
    QTest::mouseClick(child<QToolButton>("sec_up_btn"), Qt::LeftButton);
    EXPECT_EQ(text("sec_ed"), "00");

    frame.set_zeit_longword(99u * 86400 + 61);
    QTest::mouseClick(child<QToolButton>("day_up_btn"), Qt::LeftButton);
    EXPECT_EQ(frame.zeit_longword(), 0u);
}

struct FilterCase {
    input_fields::KeyPressFilter filter;
    char separator;
    const char* typed;
    const char* expected;
};

class KeyFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KeyFilters, DropWhatTheFieldCannotHold)
{
    const FilterCase c = GetParam();
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = QLatin1Char(c.separator);
    ScopedFormatSettings scoped(fs);
    QLineEdit edit;
    input_fields::attach(&edit, c.filter);
    QTest::keyClicks(&edit, QLatin1String(c.typed));
    EXPECT_EQ(edit.text(), QLatin1String(c.expected));
}

// The other habit's mark ("." under a decimal comma) stays in sight for the reader to judge.
using namespace input_fields;
INSTANTIATE_TEST_SUITE_P(Cases, KeyFilters,
                         ::testing::Values(FilterCase{digits_KeyPress, ',', "1a-2,3.", "123"},
                                           FilterCase{signed_decimal_KeyPress, ',', "-1,5,-.2x", "-1,5.2"},
                                           FilterCase{signed_decimal_KeyPress, '.', "1.5,-.-", "1.5,-"},
                                           FilterCase{unsigned_decimal_KeyPress, ',', "-1,5,.2", "1,5.2"},
                                           FilterCase{swallow_KeyPress, ',', "a1,", ""}));

TEST(KeyFilterRules, BackspaceHighCharactersAndOtherSenders)
{
    QLineEdit edit;
    QObject notAnEdit;
    QChar k = Backspace;
    digits_KeyPress(&edit, k);
    EXPECT_EQ(k, Backspace);
    k = QChar(0x20AC);
    signed_decimal_KeyPress(&edit, k);
    EXPECT_TRUE(k.isNull());
    k = QLatin1Char('x');
    digits_KeyPress(&notAnEdit, k);
    EXPECT_EQ(k, QLatin1Char('x'));

    attach(&edit, digits_KeyPress);
    edit.setText(QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1");
}

TEST(KeyFilterRules, ASignOrSeparatorIsJudgedOnTheTextAfterTheSelectionIsReplaced)
{
    const struct {
        const char* text;
        int from, length; // the selection
        const char* typed;
        const char* result;
    } cases[] = {
        {"-3.000", 0, 6, "-250", "-250"},   // all of a negative value typed over
        {"-3.000", 0, 2, "-7", "-7.000"},   // its sign and first digit
        {"-3.000", 1, 1, "-", "-3.000"},    // a second sign is refused
        {"-3.000", 2, 4, ".5", "-3.5"},     // the separator typed over its own place
        {"-3.000", 3, 3, ".", "-3.000"},    // a second separator is refused
        {"12", 0, 0, "-", "-12"},           // nothing selected: as before
    };
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = QLatin1Char('.');
    ScopedFormatSettings scoped(fs);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.typed);
        QLineEdit edit;
        input_fields::attach(&edit, input_fields::signed_decimal_KeyPress);
        edit.setText(QString::fromLatin1(c.text));
        edit.setSelection(c.from, c.length);
        if (c.length == 0)
            edit.setCursorPosition(c.from);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.result));
    }
}

TEST(KeyFilterRules, DeleteArrowsAndCtrlAEditAsInAnyEdit)
{
    for (KeyPressFilter filter : {digits_KeyPress, signed_decimal_KeyPress, unsigned_decimal_KeyPress}) {
        QLineEdit edit;
        attach(&edit, filter, true);
        edit.setText(QStringLiteral("123"));
        edit.setCursorPosition(0);
        QTest::keyClick(&edit, Qt::Key_Delete);
        EXPECT_EQ(edit.text(), "23");
        QTest::keyClick(&edit, Qt::Key_Right);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), "3");
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit.selectedText(), "3");
        QTest::keyClick(&edit, Qt::Key_4);
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), "3");
    }
}

TEST(KeyFilterRules, CtrlCVXCopyPasteAndCutOnce)
{
    QLineEdit edit;
    attach(&edit, digits_KeyPress, true);
    QClipboard* clip = QApplication::clipboard();
    clip->setText(QStringLiteral("before"));
    edit.setText(QStringLiteral("123"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clip->text(), "before");
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "123");
    edit.setSelection(0, 1);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "23");
    EXPECT_EQ(clip->text(), "1");
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "231");
}

// The words the user can read beside the controls: every tip window on the screen.
QString wordsInSight()
{
    QStringList words;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tip = qobject_cast<QLabel*>(w); tip && tip->windowType() == Qt::ToolTip && tip->isVisible())
            words << tip->text();
    return words.join(QLatin1Char('\n'));
}

// A number typed into a spin box after a click at the end of its text, then the box left: a number
// above the largest is shown as the largest, never a key dropped ("300" staying "30"); one below the
// smallest is raised at once where the box's rule says so, else refused aloud on leaving with the
// value kept shown.
TEST(SpinEdit, ATypedNumberOutsideTheRangeIsShownClampedOrRefusedAloud)
{
    struct Case {
        int min, max;
        TSpinEdit::Below below;
        int before;
        const char* keys; // "\b" is Backspace
        const char* shows;
        int value;
        const char* said; // part of the word shown, empty for none
    };
    const Case cases[] = {
        {1, 100, TSpinEdit::Below::Refuse, 30, "0", "100", 100, "300 is more than 100"},
        {0, 5, TSpinEdit::Below::Refuse, 2, "\b7", "5", 5, "7 is more than 5"},
        {1, 100, TSpinEdit::Below::Raise, 5, "\b0", "1", 1, "0 is less than 1"},
        {1, 255, TSpinEdit::Below::Refuse, 5, "\b0", "5", 5, "\"0\" is not from 1 to 255: 5 is kept"},
        {1, 255, TSpinEdit::Below::Refuse, 5, "\b", "5", 5, "No number is typed: 5 is kept"},
        {1, 255, TSpinEdit::Below::Refuse, 5, "\b12", "12", 12, ""},
    };
    QWidget window;
    auto* box = new TSpinEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* edit = box->findChild<QLineEdit*>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto* rebuilt = new TSpinEdit(&window, c.below);
        layout->replaceWidget(box, rebuilt);
        delete box;
        box = rebuilt;
        box->show();
        edit = box->findChild<QLineEdit*>();
        box->setRange(c.min, c.max);
        box->setValue(c.before);
        box->setFocus(Qt::MouseFocusReason);
        testenv::clickBefore(edit, int(edit->text().size()));
        ASSERT_TRUE(box->hasFocus());
        ASSERT_FALSE(edit->hasSelectedText());
        for (const QChar k : QString::fromLatin1(c.keys))
            if (k == QLatin1Char('\b'))
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                testenv::RealKeys{}.type(box, QString(k));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->text(), c.shows);
        EXPECT_EQ(box->value(), c.value);
        if (*c.said)
            EXPECT_TRUE(wordsInSight().contains(QLatin1String(c.said))) << wordsInSight().toStdString();
        else
            EXPECT_TRUE(wordsInSight().isEmpty()) << wordsInSight().toStdString();
    }
}

// In a dialog with an OK that Enter presses: a refused number is said where the user is still
// looking when he leaves the box by a click or presses Enter, and Enter on a refused number
// presses no OK; a number above the largest, shown as the largest while typed, is what Enter takes.
TEST(SpinEdit, ARefusalStaysInSightAndEnterOnItPressesNothing)
{
    const struct {
        const char* road;
        int max;
        const char* keys; // typed after a click at the end of "5"; "\b" is Backspace
        bool enter;       // else the box is left by a click into the next field
        int value;
        bool accepted;
        const char* said;
    } cases[] = {
        {"0, a click away", 255, "\b0", false, 5, false, "\"0\" is not from 1 to 255: 5 is kept"},
        {"emptied, a click away", 255, "\b", false, 5, false, "No number is typed: 5 is kept"},
        {"0, Enter", 255, "\b0", true, 5, false, "\"0\" is not from 1 to 255: 5 is kept"},
        {"500, Enter", 100, "00", true, 100, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        QDialog dialog;
        auto* box = new TSpinEdit(&dialog);
        box->setRange(1, c.max);
        box->setValue(5);
        auto* next = new QLineEdit(&dialog);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addWidget(buttons);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* edit = box->findChild<QLineEdit*>();
        box->setFocus(Qt::MouseFocusReason);
        testenv::clickBefore(edit, int(edit->text().size()));
        for (const QChar k : QString::fromLatin1(c.keys))
            if (k == QLatin1Char('\b'))
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                testenv::RealKeys{}.type(box, QString(k));
        if (c.enter) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QTest::mouseClick(next, Qt::LeftButton);
            ASSERT_TRUE(next->hasFocus());
        }
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (*c.said)
            EXPECT_TRUE(wordsInSight().contains(QLatin1String(c.said))) << wordsInSight().toStdString();
    }
}

TEST(ChooseDir, StartsInTheGivenFolderOrTheProgramFolder)
{
    Tchoose_dir_frm dlg;
    EXPECT_EQ(dlg.windowTitle(), "Choose Directory");
    const QString dir = testenv::freshDir(QStringLiteral("start"));
    dlg.set_dir(dir);
    EXPECT_EQ(dlg._dir(), dir);
    dlg.set_dir(dir + QStringLiteral("/missing"));
    EXPECT_EQ(dlg._dir(), platform::programFolder());
    dlg.set_dir(QString());
    EXPECT_EQ(dlg._dir(), platform::programFolder());

    dlg.open();
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("cancel_btn")), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), platform::mrCancel);
    dlg.open();
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("ok_btn")), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), platform::mrOk);
}

TEST(InfoListe, EachLineIsAParagraphInItsOwnFormat)
{
    T_InfoListe list;
    list.add_line(QStringLiteral("Arial"), QStringLiteral("BI"), 12, 0x0000FF, QStringLiteral("Warning"));
    list.add_line(QStringLiteral("Arial"), QString(), 10, 0, QStringLiteral("plain"));
    list.add_line(QStringLiteral("Arial"), QStringLiteral("x"), 10, 0, QStringLiteral("kept"));
    QTextEdit box;
    box.setPlainText(QStringLiteral("old"));
    list.fill_RichEdit(&box);
    EXPECT_EQ(box.toPlainText(), "Warning\nplain\nkept");
    auto formatOf = [&](int block) { return box.document()->findBlockByNumber(block).begin().fragment().charFormat(); };
    const QTextCharFormat first = formatOf(0);
    EXPECT_EQ(first.fontWeight(), QFont::Bold);
    EXPECT_TRUE(first.fontItalic());
    EXPECT_EQ(first.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(first.fontPointSize(), 12);
    EXPECT_EQ(formatOf(1).fontWeight(), QFont::Normal);
    EXPECT_FALSE(formatOf(1).fontItalic());
    EXPECT_EQ(formatOf(1).foreground().color(), QColor(0, 0, 0));

    list.clear_info();
    list.fill_RichEdit(&box);
    EXPECT_EQ(box.toPlainText(), "");
}

} // namespace
