// The log window: its filter, the file it loads, Clear, Close, the folder and the switch.

#include "common/config_env.h"
#include "core/IniHandler.h"
#include "core/logForm.h"
#include "log_test_support.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <thread>

namespace {

// Judges log lines with the filter function alone, then opens the log window over a file written
// for the test and triggers its actions. A line is tab-separated: time, category, level, message,
// with a dash for a category or level that has no name. Loaded lines and new events reach the
// window through the event loop, so tests wait on a condition before comparing. Log, window,
// prompts and switch outlive a single test, so the fixture sets them up and takes them down each
// time.
const QString kCore = QStringLiteral("17.05.2024 13:45:12\tCore\t-\tstarted");
const QString kCoreError = QStringLiteral("17.05.2024 13:45:13\tCore\tError\tno port");
const QString kNone = QStringLiteral("17.05.2024 13:45:14\t-\t-\tprogress");
const QString kTranslator = QStringLiteral("17.05.2024 13:45:15\tTranslator\tDebug\tCould not find Key: x");
const QString kDbDebug = QStringLiteral("17.05.2024 13:45:16\tDB\tDebug\tselect");

struct LogFilterCase {
    QString line;
    bool TLogFilter::*untick; // null: everything ticked
    bool passes;
};

TEST(LogWindowFilter, JudgesTheFieldsOfALine)
{
    // A line needs both its category and its level admitted: kDbDebug fails with debug cleared,
    // fails with database cleared and passes with neither. A dash is judged too, as the normal
    // level or the standart category. kTranslator fails on an untouched filter, so that line is
    // held back from the start.
    const LogFilterCase cases[] = {
        {kCoreError, &TLogFilter::error, false},
        {kCore, &TLogFilter::error, true},
        {kCore, &TLogFilter::core, false},
        {kCore, &TLogFilter::normal, false},
        {kNone, nullptr, true},
        {kNone, &TLogFilter::standart, false},
        // Written at midnight: no time part, yet the same kind of line.
        {QStringLiteral("17.05.2024\t-\t-\tmidnight"), nullptr, true},
        {QStringLiteral("2024-05-17 1:02:03 PM\tViewer\t-\tother date format"), nullptr, true},
        {QStringLiteral("2024-05-17 1:02:03 PM\tViewer\t-\tx"), &TLogFilter::viewer, false},
        {kTranslator, nullptr, false},
        {kDbDebug, &TLogFilter::debug, false},
        {kDbDebug, &TLogFilter::database, false},
        {kDbDebug, nullptr, true},
        // A message that merely contains a level text does not change the line's level.
        {QStringLiteral("17.05.2024 13:45:12\tCommunication\t-\tgot\tError\treply"), &TLogFilter::error, true},
        {QStringLiteral("17.05.2024 13:45:12\tConverter\tError\tx"), &TLogFilter::converter, false},
        {QStringLiteral("-- new File ---"), nullptr, false},
    };
    for (const LogFilterCase& c : cases) {
        TLogFilter f;
        if (c.untick)
            f.*(c.untick) = false;
        EXPECT_EQ(log_line_passes(c.line, f), c.passes) << c.line.toStdString();
    }
}

class LogWindow : public logtest::LogFixture {
protected:
    void SetUp() override
    {
        // A log made by an earlier test would keep its own folder.
        TLogFile::destroyInstance();
        LogFixture::SetUp();
        platform::setPromptService(prompts);
    }
    void TearDown() override
    {
        // The window goes before the log it shows. The test's locals are already gone here, so the
        // switch, whose functions may refer to one, is emptied for the next test.
        TlogForm::disableForm();
        platform::setPromptService(nullptr);
        TlogForm::setCommunicationLogSwitch({});
        LogFixture::TearDown();
    }
    // The file must exist before the window opens. The wait compares with all lines, even those
    // the default filter rejects, because loading shows the file unfiltered. A timeout is
    // reported, but the form is still returned.
    TlogForm* openWithFile(const QStringList& lines)
    {
        testenv::writeFile(logPath(), lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        TlogForm* form = TlogForm::enableForm();
        EXPECT_TRUE(logtest::waitFor([&] { return form->shownLines() == lines; }));
        return form;
    }
    // The name must match an action's object name exactly; the handler has run when this returns.
    static void click(TlogForm* form, const char* action) { form->findChild<QAction*>(action)->trigger(); }

    testenv::ScopedConfig cfg{false};
    // Held by the test and the prompt service alike: the test queues an answer before a click and
    // reads the recorded requests after it.
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
};

TEST_F(LogWindow, LoadsTheWholeFileThenAFilterHidesACategoryAndShowsItAgain)
{
    const QStringList all{kCore, kCoreError, kNone, kTranslator, kDbDebug};
    TlogForm* form = openWithFile(all);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Log"));
    click(form, "Core1");
    // Five lines were loaded but two remain: unticking Core hides kCore and kCoreError, and the
    // same pass drops kTranslator. It stays away when Core returns, so four lines come back, not
    // five.
    EXPECT_EQ(form->shownLines(), QStringList({kNone, kDbDebug}));
    click(form, "Core1");
    EXPECT_EQ(form->shownLines(), QStringList({kCore, kCoreError, kNone, kDbDebug}));
    click(form, "Error1");
    EXPECT_EQ(form->shownLines(), QStringList({kCore, kNone, kDbDebug}));
}

TEST_F(LogWindow, NewLinesPassTheFilterAsTheyCome)
{
    TlogForm* form = openWithFile({kCore});
    click(form, "Viewer1");
    auto& log = TLogFile::getInstance();
    log.addEvent(catViewer, lError, QStringLiteral("hidden"));
    log.addEvent(catCore, lError, QStringLiteral("shown"));
    // The two lines are the loaded one and "shown". The Viewer line was logged first, so it has
    // been judged by then.
    ASSERT_TRUE(logtest::waitFor([&] { return form->shownLines().size() == 2; }));
    EXPECT_TRUE(form->shownLines().last().endsWith(QStringLiteral("\tCore\tError\tshown")));
    click(form, "Viewer1");
    EXPECT_EQ(form->shownLines().size(), 3) << "the window keeps every line it received";
}

TEST_F(LogWindow, ConfirmedClearDeletesTheFileAndAFilterBringsTheLinesBack)
{
    TlogForm* form = openWithFile({kCore, kNone});
    prompts->pushResult(platform::mrNo);
    click(form, "Clear1");
    EXPECT_TRUE(QFile::exists(logPath()));
    EXPECT_EQ(form->shownLines().size(), 2);

    prompts->pushResult(platform::mrYes);
    click(form, "Clear1");
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_TRUE(form->shownLines().isEmpty());
    ASSERT_EQ(prompts->requests.size(), 2);
    EXPECT_EQ(prompts->requests[1].text, QStringLiteral("Are you sure to delete the logfile?"));
    EXPECT_EQ(prompts->requests[1].buttons, (QList<platform::ModalResult>{platform::mrYes, platform::mrNo}));

    // Two clicks leave the filter as it was but make the window judge its kept lines again. Clear
    // emptied only the display, so both lines return although the file is gone.
    click(form, "Normal1");
    click(form, "Normal1");
    EXPECT_EQ(form->shownLines(), QStringList({kCore, kNone}));

    // A line the levels do not admit still wakes the writer; its pass (here
    // the last one, as the log ends) must not bring the deleted file back.
    TLogFile::getInstance().setMode(catCore, lError);
    TLogFile::getInstance().addEvent(catCore, lDebug, QStringLiteral("not admitted"));
    TLogFile::destroyInstance();
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(LogWindow, NewFileStartsAfresh)
{
    TlogForm* form = openWithFile({kCore});
    form->newFile();
    EXPECT_EQ(form->shownLines(), QStringList({QStringLiteral("-- new File ---")}));
    // The marker has no category or level, so the new pass that a toggle causes removes it.
    click(form, "Core1");
    EXPECT_TRUE(form->shownLines().isEmpty());
}

TEST_F(LogWindow, CloseHidesAndAsksForAReload)
{
    TlogForm* form = openWithFile({kCore});
    // The lines can be visible before the log counts the window as loaded. Without this wait the
    // check for false below would depend on timing.
    EXPECT_TRUE(logtest::waitFor([] { return TLogFile::getInstance().data_geladen(); }));
    click(form, "Close1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(TLogFile::getInstance().data_geladen());
    EXPECT_EQ(TlogForm::enableForm(), form) << "one window for the log";
}

TEST_F(LogWindow, OpensTheLogFolderAndWorksTheCommunicationSwitch)
{
    bool detailed = true;
    TlogForm::setCommunicationLogSwitch({[&] { return detailed; }, [&](bool on) { detailed = on; }});
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::setOpener(opener);
    TlogForm* form = openWithFile({kCore});
    auto* box = form->findChild<QCheckBox*>(QStringLiteral("do_log_CheckBox"));
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(detailed);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("eplore_btn")), Qt::LeftButton);
    // Taken out before the assertion, which could end the test early and leave the opener in place
    // for later tests.
    platform::setOpener(nullptr);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), TIniHandler::getInstance().log_file_dir());
}

TEST_F(LogWindow, LogWindowThreadsFeedItFromManyThreads)
{
    // The window opens while two threads log: every line shows exactly once,
    // whether it reached the file before the window read it or after.
    testenv::writeFile(logPath(), kCore.toLatin1() + "\r\n");
    constexpr int kPerThread = 50;
    std::thread a([] {
        for (int i = 0; i < kPerThread; ++i)
            TLogFile::getInstance().addEvent(catCore, lError, QStringLiteral("a%1").arg(i));
    });
    TlogForm* form = TlogForm::enableForm();
    std::thread b([] {
        for (int i = 0; i < kPerThread; ++i)
            TLogFile::getInstance().addEvent(catDB, lError, QStringLiteral("b%1").arg(i));
    });
    // Joining blocks the main thread without serving its events, so addEvent must return without
    // waiting for that thread.
    a.join();
    b.join();
    // The target is 1 + 2 * 50 = 101 lines. Using >= lets a doubled line end the wait and fail in
    // the comparison below, which also checks the order.
    EXPECT_TRUE(logtest::waitFor([&] { return form->shownLines().size() >= 1 + 2 * kPerThread; }));
    EXPECT_TRUE(logtest::waitFor([&] { return logtest::fileLines(logPath()).size() == 1 + 2 * kPerThread; }));
    EXPECT_EQ(form->shownLines(), logtest::fileLines(logPath()));
}

TEST_F(LogWindow, ALineLoggedWhileTheFileIsHandedOverIsShownWithoutAnotherEvent)
{
    // The line is logged from inside the hand-over itself, the latest moment
    // before the log counts the window as loaded.
    struct View : logtest::RecordingView {
        void initLog(const QStringList& lines) override
        {
            RecordingView::initLog(lines);
            TLogFile::getInstance().addEvent(catCore, lError, QStringLiteral("between"));
        }
    } view;
    testenv::writeFile(logPath(), kCore.toLatin1() + "\r\n");
    auto& log = TLogFile::getInstance();
    log.setView(&view);
    log.startLoading();
    // No second event follows. If the log updated the window only on the next event, updateGui
    // would not come and the wait would run out.
    ASSERT_TRUE(logtest::waitFor([&] { return view.calls.contains(QStringLiteral("updateGui")); }));
    EXPECT_TRUE(view.calls.first().startsWith(QStringLiteral("initLog:"))) << view.calls.join('|').toStdString();
    // The view is a local object, so the log must let go of it before the test returns.
    log.clearView();
}

} // namespace
