// Window base placement and the translated message box.

#include "common/config_env.h"
#include "common/modal.h"
#include "core/IniHandler.h"
#include "core/SaveForm.h"
#include "core/msgDialog.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

// Checks where windows reopen, what modal message boxes return, and which button the keyboard
// presses in dialogs. The placement tests destroy one form, read the stored keys from the settings
// store, and then open a second form of the same class to see them applied. Tests of modal boxes
// register a callback with testenv::onNextModal before the blocking call, since nothing after that
// call runs until the box has ended. The prompt service is shared by the whole process, so the
// test that replaces it puts null back. The class carries Q_OBJECT in a source file, so its moc
// output has to be included further down.
class TPlacedForm : public TSaveForm {
    Q_OBJECT
public:
    // The designed bounds differ from all bounds the tests move a form to, so a restored form
    // cannot be mistaken for a freshly built one.
    TPlacedForm() { setGeometry(100, 120, 320, 240); }
};

namespace {

// Reads straight from the [gui] section, past the form code under test. The fallback -9 is a value
// no test stores, so a missing key can be told from a stored 0, which is a real window state.
int guiKey(const QString& key)
{
    return TIniHandler::getInstance().file().readInteger(QStringLiteral("gui"), key, -9);
}

TEST(SaveForm, NeverStoredOpensAsDesignedAndComesBackWhereLeft)
{
    // The argument false starts without the template, so no placement is stored when the first
    // form opens.
    testenv::ScopedConfig cfg(false);
    {
        TPlacedForm form;
        form.show();
        EXPECT_EQ(form.size(), QSize(320, 240));
        EXPECT_EQ(form.placementKey(), QStringLiteral("TPlacedForm"));
        EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_width")), -9) << "nothing is written while open";
        form.move(200, 210);
        form.resize(400, 300);
    }
    // The keys can be read only here, after the block above has destroyed the form: the destructor
    // is what stores the placement.
    EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_left")), 200);
    EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_top")), 210);
    // State 0 stands for a normal window; the maximised form in the next test stores 2.
    EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_state")), 0);

    // The second form shares nothing with the first but its class name, from which the keys are
    // built, so the bounds can only have come from the store.
    TPlacedForm again;
    again.show();
    EXPECT_EQ(again.pos(), QPoint(200, 210));
    EXPECT_EQ(again.size(), QSize(400, 300));
}

// Two forms live one after the other. The first leaves normal bounds of 330 by 250 at 150, 160;
// the second is destroyed while maximised and may change only the state. If it stored its size
// too, the window would have no normal bounds to return to.
TEST(SaveForm, DestroyedMaximisedStoresOnlyTheState)
{
    testenv::ScopedConfig cfg(false);
    {
        TPlacedForm form;
        form.show();
        form.move(150, 160);
        form.resize(330, 250);
    }
    {
        TPlacedForm form;
        form.show();
        // From here the form's own geometry is that of the maximised window, which must not reach
        // the width and left keys.
        form.showMaximized();
    }
    EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_width")), 330);
    EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_left")), 150);
    EXPECT_EQ(guiKey(QStringLiteral("TPlacedForm_state")), 2);
}

// Positions follow from the dialog width of 380: yes stands at 380 - 75 - 25 = 280, and each
// further button 81 to the left of the one before, so no is at 199 and cancel at 118.
TEST(MsgDialog, ButtonsRunFromTheRightWithTranslatedCaptions)
{
    TmsgDialog dlg(QStringLiteral("Sure?"), mtConfirmation, {mbYes, mbNo, mbCancel}, 380, 150);
    // The buttons are found by object name, which stays the same whatever language the captions
    // are in.
    auto* yes = dlg.findChild<QPushButton*>(QStringLiteral("yes"));
    auto* no = dlg.findChild<QPushButton*>(QStringLiteral("no"));
    auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("cancel"));
    // The lines below dereference all three pointers, so a missing button has to end the test
    // here.
    ASSERT_TRUE(yes && no && cancel);
    EXPECT_EQ(yes->text(), QStringLiteral("Yes"));
    EXPECT_EQ(yes->x(), 380 - 75 - 25);
    EXPECT_EQ(no->x(), yes->x() - 81);
    EXPECT_EQ(cancel->x(), no->x() - 81);
    EXPECT_EQ(yes->y(), 80);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Confirmation"));
    EXPECT_EQ(dlg.size(), QSize(380, 150));
}

// One way to end the box and the modal result that createDialog must then return.
struct PressCase {
    const char* button; // object name, or null to close by the title bar
    // The plain number is kept instead of a constant, so a changed constant would be noticed: 6
    // for yes, 7 for no, 2 for a closed window.
    int result;
};

class MsgDialogResult : public ::testing::TestWithParam<PressCase> {};

TEST_P(MsgDialogResult, ReturnsTheModalResultOfWhatEndedIt)
{
    const PressCase c = GetParam();
    // Registered before createDialog, which blocks until the callback ends the box. The case is
    // captured by value, so the callback does not depend on a local variable's lifetime.
    testenv::onNextModal([c](QWidget* dlg) {
        if (c.button)
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        else
            dlg->close();
    });
    // Closing by the title bar gives 2 although the box offers only yes and no, so callers must
    // expect a result that belongs to none of their buttons.
    EXPECT_EQ(TmsgDialog::createDialog(QStringLiteral("Delete?"), mtConfirmation, {mbYes, mbNo}), c.result);
}

INSTANTIATE_TEST_SUITE_P(YesNo, MsgDialogResult,
                         ::testing::Values(PressCase{"yes", 6}, PressCase{"no", 7}, PressCase{nullptr, 2}));

// With a scripted service set, createDialog shows no window: the question goes to the service as a
// request and the prepared result comes back.
TEST(MsgDialog, AScriptedServiceSeesTheQuestion)
{
    // The test keeps its own share of the service, so the recorded requests can still be read
    // after the service has been taken out of use.
    auto scripted = std::make_shared<platform::ScriptedPrompts>();
    // The answer has to be queued before the question is asked, because createDialog returns it at
    // once.
    scripted->pushResult(platform::mrNo);
    platform::setPromptService(scripted);
    const int result = TmsgDialog::createDialog(QStringLiteral("Go?"), mtWarning, {mbYes, mbNo});
    // Put back before the checks: a failing ASSERT leaves the test early, and later tests would
    // otherwise get the scripted service.
    platform::setPromptService(nullptr);
    EXPECT_EQ(result, platform::mrNo);
    // Guards the index 0 used below and shows that the question was asked once.
    ASSERT_EQ(scripted->requests.size(), 1);
    EXPECT_EQ(scripted->requests[0].text, QStringLiteral("Go?"));
    EXPECT_EQ(scripted->requests[0].title, QStringLiteral("Warning"));
    // The dialog's button kinds arrive as modal results, in the order they were given.
    EXPECT_EQ(scripted->requests[0].buttons, (QList<platform::ModalResult>{platform::mrYes, platform::mrNo}));
}

} // namespace

#include "dialogs_test.moc"

namespace {
// Enter in an edit of a dialog: which button it presses, by how the dialog's
// own code set its buttons. Qt alone would press the first button of all.
TEST(EnterInADialog, PressesOnlyAButtonTheDialogChose)
{
    // The four ways a dialog gets its buttons: none marked, one marked by setDefault, a standard
    // button box, and one inserted after the dialog is already on screen.
    enum class Made { PlainButtons, ChosenDefault, ButtonBox, ButtonAddedWhenOpen };
    const struct {
        Made made;
        const char* pressed; // by Enter in the edit; empty: none
    } cases[] = {{Made::PlainButtons, ""},
                 {Made::ChosenDefault, "next"},
                 {Made::ButtonBox, "ok"},
                 {Made::ButtonAddedWhenOpen, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.made));
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        QStringList pressed;
        // Names a button and records its clicks. The name is captured by value because the
        // parameter is gone when the click comes; the list is captured by reference so that all
        // buttons write to the same one.
        const auto button = [&](QPushButton* b, const char* name) {
            b->setObjectName(QLatin1String(name));
            QObject::connect(b, &QPushButton::clicked, [&pressed, name] { pressed << QLatin1String(name); });
            return b;
        };
        // Stands first in every case, so a press that falls to the first button shows up as "open"
        // in the list.
        layout->addWidget(button(new QPushButton(QStringLiteral("Open File")), "open"));
        auto* edit = new QLineEdit;
        layout->addWidget(edit);
        if (c.made == Made::ChosenDefault) {
            QPushButton* next = button(new QPushButton(QStringLiteral("next")), "next");
            next->setDefault(true); // before it sits in the dialog, as the windows do
            layout->addWidget(next);
        }
        if (c.made == Made::ButtonBox) {
            auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            // Nothing in this window marks Ok as default by hand; the button box does that itself
            // when it is shown.
            button(box->button(QDialogButtonBox::Ok), "ok");
            layout->addWidget(box);
        }
        dlg.show();
        if (c.made == Made::ButtonAddedWhenOpen) {
            // Inserted at position 0, ahead of the edit and of "open", and after show, so whatever
            // was arranged for the buttons at opening has not seen this one.
            layout->insertWidget(0, button(new QPushButton(QStringLiteral("Later")), "later"));
            // Delivers the events posted for the new child before Enter is sent; without it the
            // key would meet a dialog that has not yet taken note of the button.
            QApplication::processEvents();
        }
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // The joined list catches a wrong button and a double press alike: "next,next" fails as
        // surely as "open".
        EXPECT_EQ(pressed.join(','), QLatin1String(c.pressed));
    }
}

// Return and keypad Enter on a button the user moved to with Tab press that
// button, as Space does, however the window set its buttons; Enter in the
// edit still presses only what the window chose.
TEST(EnterInADialog, AFocusedButtonTakesEnterAsSpace)
{
    // MainWindow is a plain QWidget, so there the key has to work without the Enter handling that
    // QDialog brings.
    enum class Made { PlainButtons, ChosenDefault, ButtonBox, MainWindow };
    for (Made made : {Made::PlainButtons, Made::ChosenDefault, Made::ButtonBox, Made::MainWindow}) {
        SCOPED_TRACE(int(made));
        // The keypad key is sent with its modifier, as a real keyboard does, so code that compares
        // modifiers is tested too.
        for (const auto& [key, mods] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                        std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
            // A new window for each key, so focus and default marks left by the first key do not
            // carry over to the second.
            std::unique_ptr<QWidget> window =
                made == Made::MainWindow ? std::make_unique<QWidget>() : std::make_unique<QDialog>();
            auto* layout = new QVBoxLayout(window.get());
            QStringList pressed;
            // Every button made through the helper below is tried in turn by the loop, including
            // both buttons of the button box.
            QList<QPushButton*> buttons;
            const auto button = [&](QPushButton* b, const char* name) {
                b->setObjectName(QLatin1String(name));
                QObject::connect(b, &QPushButton::clicked, [&pressed, name] { pressed << QLatin1String(name); });
                buttons << b;
                return b;
            };
            auto* edit = new QLineEdit;
            layout->addWidget(edit);
            layout->addWidget(button(new QPushButton(QStringLiteral("Open File")), "open"));
            layout->addWidget(button(new QPushButton(QStringLiteral("Calculate")), "calculate"));
            if (made == Made::ChosenDefault) {
                QPushButton* next = button(new QPushButton(QStringLiteral("next")), "next");
                next->setDefault(true);
                layout->addWidget(next);
            }
            if (made == Made::ButtonBox) {
                auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
                button(box->button(QDialogButtonBox::Ok), "ok");
                button(box->button(QDialogButtonBox::Cancel), "cancel");
                layout->addWidget(box);
            }
            window->show();
            // QApplication::focusWidget only answers for the active window, and the Tab loop
            // relies on it.
            QApplication::setActiveWindow(window.get());
            // What Enter in the edit should press: the marked button, the box's Ok, or nothing for
            // plain buttons and the main window.
            const QString chosen = made == Made::ChosenDefault ? QStringLiteral("next")
                                   : made == Made::ButtonBox   ? QStringLiteral("ok")
                                                               : QString();
            edit->setFocus(Qt::TabFocusReason);
            for (QPushButton* b : buttons) {
                // Tab from the edit onto the button, as a user moves to it.
                edit->setFocus(Qt::MouseFocusReason);
                // Sends Tab to whatever holds the focus until the button has it. The limit of 10
                // makes an unreachable button fail at the ASSERT below instead of looping for
                // ever.
                for (int k = 0; k < 10 && QApplication::focusWidget() != b; ++k)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), b) << b->objectName().toStdString();
                pressed.clear();
                QTest::keyClick(b, key, mods);
                EXPECT_EQ(pressed.join(','), b->objectName());
                // Should the press have closed the window, it is shown again, since the next key
                // needs a visible edit to take the focus.
                if (!window->isVisible())
                    window->show();
                // Back in the edit, Enter takes its value and presses only what the window chose.
                edit->setFocus(Qt::MouseFocusReason);
                pressed.clear();
                QTest::keyClick(edit, key, mods);
                EXPECT_EQ(pressed.join(','), chosen) << "after " << b->objectName().toStdString();
                if (!window->isVisible())
                    window->show();
            }
        }
    }
}

// A picture button (the converter's arrows, a recording panel's buttons) takes the
// focus by Tab as a push button does, and takes Return and keypad Enter as Space.
TEST(EnterInADialog, AFocusedPictureButtonTakesEnterAsSpace)
{
    for (const bool dialog : {true, false}) {
        SCOPED_TRACE(dialog ? "dialog" : "main window");
        std::unique_ptr<QWidget> window = dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* edit = new QLineEdit;
        // By default a tool button takes the focus by Tab but not by a click, so the keyboard is
        // the way to reach it here.
        auto* arrow = new QToolButton;
        layout->addWidget(edit);
        layout->addWidget(arrow);
        int pressed = 0;
        QObject::connect(arrow, &QToolButton::clicked, [&pressed] { ++pressed; });
        window->show();
        QApplication::setActiveWindow(window.get());
        // Space comes first as the behaviour to match; Return and keypad Enter must then give the
        // same single click.
        for (const auto& [key, mods] : {std::pair{Qt::Key_Space, Qt::KeyboardModifiers{}},
                                        std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                        std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
            edit->setFocus(Qt::MouseFocusReason);
            // One Tab is enough, as the edit and the arrow are the only widgets that take the
            // focus.
            QTest::keyClick(edit, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), arrow);
            pressed = 0;
            QTest::keyClick(arrow, key, mods);
            EXPECT_EQ(pressed, 1) << int(key);
            // Enter in the edit still presses nothing.
            edit->setFocus(Qt::MouseFocusReason);
            pressed = 0;
            // In the Space round Return is sent instead, because a space in an edit is only typed
            // text and would prove nothing.
            QTest::keyClick(edit, key == Qt::Key_Space ? Qt::Key_Return : key, mods);
            EXPECT_EQ(pressed, 0) << int(key);
        }
    }
}

// A message box keeps its answer for Enter: the first button given, or the
// one the user moved to.
TEST(EnterInADialog, AMessageBoxAnswersWithTheFirstButtonOrTheOneInFocus)
{
    // The key goes to the box itself, not to a button, so the answer 6 comes from the box's own
    // choice of the first button.
    testenv::onNextModal([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
    EXPECT_EQ(TmsgDialog::createDialog(QStringLiteral("Delete?"), mtConfirmation, {mbYes, mbNo}), 6);
    testenv::onNextModal([](QWidget* dlg) {
        auto* no = dlg->findChild<QPushButton*>(QStringLiteral("no"));
        // Moving the focus to "no" has to outweigh the first button, which changes the answer from
        // 6 to 7.
        no->setFocus(Qt::TabFocusReason);
        QTest::keyClick(no, Qt::Key_Return);
    });
    EXPECT_EQ(TmsgDialog::createDialog(QStringLiteral("Delete?"), mtConfirmation, {mbYes, mbNo}), 7);
}
} // namespace

namespace {
// A message box of the real prompt service: Enter on either key answers its
// default, Escape cancels; a dialog opened over a dialog, or one shown again
// after a button came while it was hidden, still presses nothing on Enter.
TEST(EnterInADialog, MessageBoxesAndDialogsShownAgainOrOverAnother)
{
    // Null brings back the real service, so the calls below open a real box that the callback can
    // send keys to.
    platform::setPromptService(nullptr);
    for (const auto& [key, answer] : {std::pair{Qt::Key_Return, int(platform::mrNo)},
                                      std::pair{Qt::Key_Enter, int(platform::mrNo)},
                                      std::pair{Qt::Key_Escape, int(platform::mrCancel)}}) {
        SCOPED_TRACE(int(key));
        testenv::onNextModal([key](QWidget* dlg) { QTest::keyClick(dlg, key); });
        // The default is the second of three buttons, so an answer taken from the first button, as
        // in the test above, would be noticed.
        EXPECT_EQ(platform::messageBoxDefault(nullptr, QStringLiteral("Q"), QStringLiteral("Save?"),
                                              platform::PromptIcon::Question,
                                              {platform::mrYes, platform::mrNo, platform::mrCancel}, platform::mrNo),
                  answer);
    }
    QStringList pressed;
    // Fills a dialog with a button ahead of an edit, marks no default, and returns the edit that
    // will receive Enter. The button records its name if it is pressed.
    const auto plainDialog = [&pressed](QDialog& dlg, const char* name) {
        auto* layout = new QVBoxLayout(&dlg);
        auto* b = new QPushButton(QLatin1String(name));
        QObject::connect(b, &QPushButton::clicked, [&pressed, name] { pressed << QLatin1String(name); });
        layout->addWidget(b);
        auto* edit = new QLineEdit;
        layout->addWidget(edit);
        return edit;
    };
    QDialog outer;
    QLineEdit* outerEdit = plainDialog(outer, "outer");
    outer.show();
    // Hidden so that "later" joins while the dialog is off screen; the second show then has to
    // deal with a button the first show never saw.
    outer.hide();
    auto* later = new QPushButton(QStringLiteral("later"));
    QObject::connect(later, &QPushButton::clicked, [&pressed] { pressed << QStringLiteral("later"); });
    outer.layout()->addWidget(later);
    outer.show();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        outerEdit->setFocus();
        QTest::keyClick(outerEdit, key);
    }
    // The outer dialog is the parent, so the inner one opens over it while it is still visible.
    QDialog inner(&outer);
    QLineEdit* innerEdit = plainDialog(inner, "inner");
    // Runs once the inner dialog is up. The reject at its end is needed, because exec does not
    // return until the dialog is closed.
    testenv::onNextModal([&](QWidget*) {
        innerEdit->setFocus();
        QTest::keyClick(innerEdit, Qt::Key_Return);
        QTest::keyClick(innerEdit, Qt::Key_Enter);
        inner.reject();
    });
    inner.exec();
    // One check covers all four key presses, two in each dialog: any of the three buttons would
    // have left its name.
    EXPECT_EQ(pressed.join(','), QString());
    EXPECT_TRUE(outer.isVisible());
}
} // namespace

// A proposal shown as a dialog opens is replaced by what is typed: in a number box with a unit
// after it the unit stays, and a dialog shown again after Cancel has its proposal selected again;
// a click into another field puts the cursor where it was clicked.
TEST(ProposalInADialog, TypedAtOnceReplacesItInANumberBoxWithAUnitAndAfterCancel)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* depth = new QDoubleSpinBox(&dialog);
    depth->setSuffix(QStringLiteral(" m"));
    depth->setDecimals(1);
    auto* name = new QLineEdit(&dialog);
    layout->addWidget(depth);
    layout->addWidget(name);
    // The second round uses the same dialog after it was rejected, with another number, so a value
    // left from the first round cannot pass.
    for (const auto& [typed, value] : {std::pair{"5", 5.0}, {"7", 7.0}}) {
        SCOPED_TRACE(typed);
        depth->setValue(3.5);
        name->setText(QStringLiteral("Well"));
        dialog.show();
        // Waits until the window is active, since before that no widget of it counts as having the
        // focus.
        testenv::awaitActive(&dialog);
        ASSERT_EQ(QApplication::focusWidget(), depth);
        // If the proposal were not selected, the typed 5 would join the digits of 3.5 and give
        // some other number than 5.0.
        testenv::typeKeys(QApplication::focusWidget(), QString::fromLatin1(typed));
        // Makes the box turn its text into a value now, instead of when the focus leaves it, and
        // puts the text into its standard form.
        depth->interpretText();
        EXPECT_DOUBLE_EQ(depth->value(), value);
        // With an English locale the text is "5.0 m": one decimal, the user's decimal sign, and
        // the unit still there.
        EXPECT_EQ(depth->text(), QLocale().toString(value, 'f', 1) + QStringLiteral(" m"));
        // Clicks 4 pixels inside the right edge, beyond the short text, where a click should place
        // the cursor and select nothing.
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 4, name->height() / 2));
        EXPECT_FALSE(name->hasSelectedText());
        // Hides the dialog as Cancel would but keeps the object, so the next round shows the same
        // one again.
        dialog.reject();
    }
}
