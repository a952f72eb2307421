#include "export_fixture.h"

#include "export/ask_wl_calculation_form.h"

#include "common/modal.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
class AskWlCalcTest : public exporttest::WindowTest {};

// Shows the custom dialog of a request, as the real service does.
class CustomPrompts : public platform::PromptService {
public:
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        return {r.custom ? r.custom(parent) : platform::mrCancel, QString()};
    }
};
} // namespace

TEST_F(AskWlCalcTest, TheQuestionNamesTheRecordingAndAnswersByItsButtons)
{
    Task_wl_calc_form form;
    form.set_fname("/data/one.WZ5");
    form.set_devID("Well 7 SN :12345");
    form.show();
    EXPECT_EQ(child<QLabel>(form, "titel")->text(), "Device with WaterLevel Configuration");
    EXPECT_EQ(child<QLabel>(form, "only_one")->text(), "There is only one pressure channel available !");
    EXPECT_EQ(child<QLabel>(form, "use_ch")->text(), "Use available pressure channel for water level calculation ?");
    EXPECT_EQ(child<QLabel>(form, "id_title")->text(), "Device Identity :");
    EXPECT_EQ(child<QLabel>(form, "file_name")->text(), "/data/one.WZ5");
    EXPECT_EQ(child<QLabel>(form, "dev_id")->text(), "Well 7 SN :12345");
    EXPECT_EQ(form.size(), QSize(627, 293));
    child<QPushButton>(form, "no_btn")->click();
    EXPECT_EQ(form.result(), platform::mrNo);

    // Asked modally through the prompt service: a test script answers without the window ...
    prompts->pushResult(platform::mrYes);
    EXPECT_EQ(form.show_modal(), platform::mrYes);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].custom);

    // ... and the real service shows it, answered by its Yes button.
    platform::setPromptService(std::make_shared<CustomPrompts>());
    QTimer::singleShot(0, &form, [&] { child<QPushButton>(form, "yes_btn")->click(); });
    EXPECT_EQ(form.show_modal(), platform::mrYes);
}

// A water-level recording opened through the viewer's F2 while the main window
// (the question's owner) stays open: the question stands over the viewer.
TEST_F(AskWlCalcTest, TheQuestionStandsOverTheWindowTheFileWasOpenedFrom)
{
    QWidget mainWindow, viewerWindow;
    mainWindow.show();
    viewerWindow.show();
    viewerWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewerWindow));
    Task_wl_calc_form form(&mainWindow);
    platform::setPromptService(std::make_shared<CustomPrompts>());
    QWidget* over = nullptr;
    QTimer::singleShot(0, &form, [&] {
        over = form.parentWidget();
        form.findChild<QPushButton*>("no_btn")->click();
    });
    EXPECT_EQ(form.show_modal(), platform::mrNo);
    EXPECT_EQ(over, &viewerWindow);
    EXPECT_EQ(form.parentWidget(), &mainWindow);
}

// The window the question stands over goes away while the question stands:
// the question ends unanswered and stays its owner's, not freed with that window.
TEST_F(AskWlCalcTest, TheWindowTheQuestionStandsOverGoingAwayLeavesTheQuestionToItsOwner)
{
    QWidget mainWindow;
    auto* viewerWindow = new QWidget;
    mainWindow.show();
    viewerWindow->show();
    viewerWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewerWindow));
    auto form = std::make_unique<Task_wl_calc_form>(&mainWindow);
    platform::setPromptService(std::make_shared<CustomPrompts>());
    QPointer<Task_wl_calc_form> alive(form.get());
    QTimer::singleShot(0, viewerWindow, [&] {
        ASSERT_EQ(form->parentWidget(), viewerWindow);
        delete viewerWindow;
    });
    // A question left standing by the mend is answered, so the test ends either way.
    QTimer::singleShot(2000, &mainWindow, [&] {
        if (alive && alive->isVisible())
            alive->findChild<QPushButton*>("no_btn")->click();
    });
    const int answer = form->show_modal();
    ASSERT_TRUE(alive) << "the question was freed with the window it stood over";
    EXPECT_NE(answer, platform::mrYes);
    EXPECT_EQ(form->parentWidget(), &mainWindow);
    EXPECT_FALSE(form->isVisible());
}

// Two level files loaded together ask twice: each showing starts on the same button, drawn as
// focused, so Tab and Return give the same answer both times.
TEST_F(AskWlCalcTest, EachShowingStartsOnTheSameButton)
{
    QWidget mainWindow;
    mainWindow.show();
    Task_wl_calc_form form(&mainWindow);
    platform::setPromptService(std::make_shared<CustomPrompts>());
    QStringList starts;
    QList<int> answers;
    for (int k = 0; k < 2; ++k) {
        testenv::onNextModal([&](QWidget* w) {
            starts << testenv::startingFocus(w);
            testenv::pressKeyIn(w, Qt::Key_Tab);
            testenv::pressKeyIn(w, Qt::Key_Return);
        });
        answers << form.show_modal();
    }
    EXPECT_EQ(starts, QStringList({"no_btn", "no_btn"}));
    EXPECT_EQ(answers, QList<int>({platform::mrYes, platform::mrYes}));
}
