// The quick-print annotation, the add-chart question and the viewer's
// hand-over of a chart to the page layout.

#include "common/key_edits.h"
#include "config_env.h"
#include "modal.h"
#include "test_env.h"

#include "core/IniHandler.h"
#include "data/measurement_list.h"
#include "platform/prompt.h"
#include "printing/print_form.h"
#include "printing/quick_print.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSvgGenerator>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the quick-print dialogs and the chart hand-over through their real widgets. A modal call
// returns only once its window is gone, so the callback that checks and answers the window is
// registered with onNextModal before the call that opens it. What a dialog stored is then read
// back from TIniHandler, and the names it shows come from the shared list of recordings. That list
// and the prompt service outlive a single test, so the fixture resets them around it.
struct QuickPrint : ::testing::Test {
    testenv::ScopedConfig config;
    T_Quick_Print quick;

    void SetUp() override { T_Mesured_Data_List::resetInstance(); }
    void TearDown() override
    {
        T_Mesured_Data_List::resetInstance();
        // The scripted prompts are installed globally. Dropping them here keeps them out of the
        // next test even when an ASSERT ends the body early.
        platform::setPromptService(nullptr);
    }
    void addRecording(const QString& identity)
    {
        auto r = std::make_unique<T_MesuredData>();
        r->device_info.Identity = identity;
        r->record_number = identity;
        // The list takes over ownership of the recording, so it stays alive until resetInstance.
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
    }
};

void chart(const QString& path)
{
    QSvgGenerator gen;
    gen.setFileName(path);
    gen.setSize(QSize(100, 50));
    gen.setViewBox(QRect(0, 0, 100, 50));
    // Declared after the generator, the painter is destroyed first and so ends its drawing while
    // the generator still exists.
    QPainter p(&gen);
    p.fillRect(QRect(0, 0, 100, 50), Qt::blue);
}

} // namespace

TEST_F(QuickPrint, AnnotationShowsStoredTextsAndStoresThemOnOk)
{
    addRecording("North");
    addRecording("South");
    addRecording("North"); // a second recording of a logger shown: its name once
    // Called with an argument _title stores the text, called without one it returns it.
    TIniHandler::getInstance()._title("Stored title");
    testenv::onNextModal([](QWidget* w) {
        auto* dlg = qobject_cast<Teasy_print_form*>(w);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->identity_ed->text(), "North South");
        EXPECT_EQ(dlg->_title(), "Stored title");
        EXPECT_EQ(dlg->findChild<QPushButton*>("ok_btn")->text(), "OK");
        dlg->findChild<QLineEdit*>("header2_ed")->setText("second header");
        QTest::mouseClick(dlg->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    });
    Quick_Print_Link::Annotation a;
    // Blocks until the callback has clicked OK. The annotation is only worth checking after a true
    // result, hence ASSERT.
    ASSERT_TRUE(quick.ask_annotation(print_links::identity_line(), a));
    EXPECT_EQ(a.header2, "second header");
    EXPECT_EQ(a.identity, "North South");
    // OK delivers the typed header twice: in the annotation handed back and in the stored
    // settings.
    EXPECT_EQ(TIniHandler::getInstance()._header2(), "second header");
}

TEST_F(QuickPrint, CancellingLeavesTheStoredTexts)
{
    testenv::onNextModal([](QWidget* w) {
        auto* dlg = qobject_cast<Teasy_print_form*>(w);
        dlg->_title("changed");
        QTest::mouseClick(dlg->findChild<QPushButton*>("cancel_btn"), Qt::LeftButton);
    });
    Quick_Print_Link::Annotation a;
    EXPECT_FALSE(quick.ask_annotation("", a));
    // The test stores no title itself, so finding "Title" and not "changed" shows that Cancel
    // wrote nothing back.
    EXPECT_EQ(TIniHandler::getInstance()._title(), "Title");
}

TEST_F(QuickPrint, AddChartQuestionAnswers)
{
    // Each button maps to its own result. The clear-and-add button answers mrOk, which the
    // hand-over test below uses for replacing the charts.
    struct Case {
        const char* button;
        int result;
    } cases[] = {{"yes_btn", platform::mrYes}, {"no_btn", platform::mrNo}, {"clear_and_add_btn", platform::mrOk}};
    for (const auto& c : cases) {
        testenv::onNextModal([&](QWidget* w) {
            EXPECT_TRUE(w->findChild<QLabel*>("question_lbl")->text().endsWith("Print Layout?"));
            QTest::mouseClick(w->findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        EXPECT_EQ(quick.ask_add_chart(), c.result) << c.button;
    }
    // Closing the window without using a button is a fourth answer, mrCancel, distinct from the No
    // button's mrNo.
    testenv::onNextModal([](QWidget* w) { w->close(); });
    EXPECT_EQ(quick.ask_add_chart(), platform::mrCancel);
}

// Each showing starts on the same button, drawn as focused, whichever button answered the last:
// Tab and Return give the same answer every time.
TEST_F(QuickPrint, AddChartStartsEachShowingOnTheSameButton)
{
    QStringList starts;
    QList<int> answers;
    // The mouse round stands between the two key rounds: it clicks clear_and_add_btn, so the third
    // round would start there if the window kept its last focus.
    for (const bool by_keys : {true, false, true}) {
        testenv::onNextModal([&](QWidget* w) {
            // Must be read before any key is sent, since Tab moves the focus.
            starts << testenv::startingFocus(w);
            if (!by_keys)
                return QTest::mouseClick(w->findChild<QPushButton*>("clear_and_add_btn"), Qt::LeftButton);
            // From yes_btn one Tab leads to no_btn and Return presses it, which gives mrNo in the
            // first and third round.
            testenv::pressKeyIn(w, Qt::Key_Tab);
            testenv::pressKeyIn(w, Qt::Key_Return);
        });
        answers << quick.ask_add_chart();
    }
    EXPECT_EQ(starts, QStringList({"yes_btn", "yes_btn", "yes_btn"}));
    EXPECT_EQ(answers, QList<int>({platform::mrNo, platform::mrOk, platform::mrNo}));
}

// The "Print" dialog is kept between uses: each showing starts on its title, wherever the last
// left the focus, so a title typed at once is the title.
TEST_F(QuickPrint, AnnotationStartsEachShowingOnTheTitle)
{
    QStringList starts;
    for (int showing = 0; showing < 2; ++showing) {
        testenv::onNextModal([&](QWidget* w) {
            starts << testenv::startingFocus(w);
            // Selects the whole text first, so "Well 1" replaces "Well 0" and is not added to it.
            QTest::keyClick(w->focusWidget(), Qt::Key_A, Qt::ControlModifier);
            testenv::typeKeys(w->focusWidget(), QStringLiteral("Well %1").arg(showing));
            // Moves the focus away from the title before OK, so the second showing has a foreign
            // focus to recover from.
            for (int tab = 0; tab < 4; ++tab)
                testenv::pressKeyIn(w, Qt::Key_Tab);
            QTest::mouseClick(w->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
        });
        Quick_Print_Link::Annotation a;
        ASSERT_TRUE(quick.ask_annotation(QString(), a));
    }
    EXPECT_EQ(starts, QStringList({"title_ed (not drawn)", "title_ed (not drawn)"}));
    EXPECT_EQ(TIniHandler::getInstance()._title(), "Well 1");
}

// The title shown is a proposal: a title typed at once replaces it, the first time and the next.
TEST_F(QuickPrint, ATitleTypedAtOnceReplacesTheOneShown)
{
    for (const QString& title : {QStringLiteral("My title"), QStringLiteral("Second")}) {
        testenv::onNextModal([&](QWidget* w) {
            // No Ctrl+A follows here, unlike in the test above: the dialog itself must have the
            // shown title selected. Otherwise the second round would not store exactly "Second".
            testenv::awaitActive(w);
            testenv::typeKeys(w->focusWidget(), title);
            QTest::mouseClick(w->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
        });
        Quick_Print_Link::Annotation a;
        ASSERT_TRUE(quick.ask_annotation(QString(), a));
        EXPECT_EQ(TIniHandler::getInstance()._title(), title);
    }
}

// Four hand-overs to one layout, with the chart count going 1, 2, 2, 1: the first is added
// unasked, Yes adds, No leaves the charts alone, and mrOk clears them before adding.
TEST_F(QuickPrint, HandOverAddsReplacesOrLeavesTheCharts)
{
    const QString exportDir = testenv::freshDir("qexport");
    TIniHandler::getInstance().ExportDir(exportDir);
    Tprinting_form form;
    // hand_over_chart is given neither the layout nor the quick-print object, so both are set in
    // these slots before the first call.
    print_links::page_layout_slot() = &form;
    print_links::quick_print_slot() = &quick;
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    int closed = 0;
    // Plays the viewer's part: it is given a number n and draws a real file temp_n.svg in the
    // export folder.
    auto write = [&](int n) {
        chart(exportDir + QStringLiteral("/temp_%1.svg").arg(n));
        return true;
    };
    auto removeAll = [&] {
        for (int n = 0; n <= 64; ++n)
            QFile::remove(exportDir + QStringLiteral("/temp_%1.svg").arg(n));
    };
    auto handOver = [&] {
        // Closes the modal window a hand-over opens, which would otherwise wait for a user. The
        // add question does not come this way: the scripted prompts answer it.
        testenv::onNextModal([](QWidget* w) { w->close(); });
        print_links::hand_over_chart(write, removeAll, [&] { ++closed; });
    };

    handOver(); // empty layout: no question
    EXPECT_EQ(prompts->requests.size(), 0);
    // The answer has to be queued before the hand-over that asks for it.
    prompts->pushResult(platform::mrYes);
    handOver();
    EXPECT_EQ(form.graph_cnt(), 2);
    EXPECT_EQ(prompts->requests.size(), 1);
    prompts->pushResult(platform::mrNo);
    handOver();
    EXPECT_EQ(form.graph_cnt(), 2);
    // After No the second chart's file must survive, because the layout still holds that chart.
    EXPECT_TRUE(QFile::exists(exportDir + "/temp_2.svg"));
    prompts->pushResult(platform::mrOk);
    handOver();
    // Clearing restarts the numbering: the one chart left is Graph_1, and temp_2.svg is gone from
    // the folder.
    ASSERT_EQ(form.elements().size(), 1u);
    EXPECT_EQ(form.elements()[0]->_name, "Graph_1");
    EXPECT_FALSE(QFile::exists(exportDir + "/temp_2.svg"));
    // The close callback ran once for each hand-over, the refused one included.
    EXPECT_EQ(closed, 4);
    // The slots hold plain pointers to a local form and a fixture member, which would dangle once
    // the test ends.
    print_links::page_layout_slot() = nullptr;
    print_links::quick_print_slot() = nullptr;
}

// Print from the viewer while the main window (the dialogs' owner) stays open
// behind it: every question stands over the viewer, so the viewer stays in
// front, and afterwards the dialogs belong to their owner again.
TEST(QuickPrintOver, TheQuestionsStandOverTheWindowTheUserActsIn)
{
    testenv::ScopedConfig config;
    QWidget mainWindow, viewerWindow;
    mainWindow.setWindowTitle("main");
    viewerWindow.setWindowTitle("viewer");
    mainWindow.show();
    viewerWindow.show();
    T_Quick_Print quick(&mainWindow);
    // Declared after its parent window, the form is destroyed before it. In the other order the
    // parent would delete a child that lives on the stack.
    Tprinting_form layout(&mainWindow);
    const std::pair<const char*, std::function<void()>> asks[] = {
        {"annotation", [&] { Quick_Print_Link::Annotation a; quick.ask_annotation("", a); }},
        {"add chart", [&] { quick.ask_add_chart(); }},
        {"page layout", [&] { layout.show_modal({}); }},
    };
    for (const auto& [name, ask] : asks) {
        SCOPED_TRACE(name);
        // Repeated for each question, because the dialog before it took the activation away from
        // the viewer.
        viewerWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewerWindow));
        QString over;
        testenv::onNextModal([&](QWidget* w) {
            // The parent has to be read while the dialog is open, as it changes back afterwards.
            // The window titles tell the two candidates apart, and "none" marks a dialog without a
            // parent.
            over = w->parentWidget() ? w->parentWidget()->windowTitle() : QString("none");
            w->close();
        });
        ask();
        EXPECT_EQ(over, "viewer");
    }
    EXPECT_EQ(quick.easy_print_form().parentWidget(), &mainWindow);
    EXPECT_EQ(quick.add_chart_form().parentWidget(), &mainWindow);
    EXPECT_EQ(layout.parentWidget(), &mainWindow);
}
