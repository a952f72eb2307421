// The application log: admission, line format, roll-over, the window hook.

#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "log_test_support.h"

#include <QFile>

namespace {

using namespace logtest;

class LogFile : public LogFixture {};

// An event passes when its mode does not exceed the level configured for its category, in the
// order lNormal, lError, lDebug: under lNormal an lError event is dropped, under lError it is
// written. catNone bypasses the level, so its lDebug event is written under lNormal, while the
// out-of-range TCategory(9) is refused even under lDebug.
TEST_F(LogFile, AdmitsEventsByTheLevelOfTheirCategory)
{
    struct Case {
        TCategory category;
        TMode configured;
        TMode mode;
        bool written;
    };
    const Case cases[] = {
        {catCore, lError, lDebug, false},       {catCore, lError, lError, true}, {catCore, lNormal, lError, false},
        {catCore, lNormal, lNormal, true},      {catDB, lDebug, lDebug, true},   {catNone, lNormal, lDebug, true},
        {TCategory(9), lDebug, lNormal, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        // The log is a singleton, so the previous case's instance has to end before its file is
        // removed and the levels change; the next getInstance then starts afresh.
        TLogFile::destroyInstance();
        QFile::remove(logPath());
        source->settings.modes.fill(c.configured);
        TLogFile::getInstance().addEvent(c.category, c.mode, QStringLiteral("event"));
        // Ending the log writes out what is still queued, so the line count below is final.
        TLogFile::destroyInstance();
        EXPECT_EQ(fileLines(logPath()).size(), c.written ? 1 : 0);
    }
}

TEST_F(LogFile, WritesOneTabSeparatedLineInTheWindowsCodePage)
{
    auto& log = TLogFile::getInstance();
    log.addEvent(catCommunication, lNormal, QStringLiteral("x"));
    log.addEvent(catNone, lError, QStringLiteral("\u20ac \u00e4 \u2713"));
    TLogFile::setClock([] { return EncodeDate(2024, 5, 17); }); // no effect on a running log
    TLogFile::destroyInstance();

    // The columns are time, category, mode and text, with "-" standing for catNone and for
    // lNormal. The euro sign becomes byte 80 and the a-umlaut E4, while the check mark has no
    // place in the code page and turns into "?".
    EXPECT_EQ(testenv::readFile(logPath()), QByteArray("17.05.2024 13:45:12\tCommunication\t-\tx\r\n"
                                                       "17.05.2024 13:45:12\t-\tError\t\x80 \xE4 ?\r\n"));
}

TEST_F(LogFile, KeepsLevelsFromTheSettingsAndStoresChanges)
{
    source->settings.modes[catDB] = lDebug;
    auto& log = TLogFile::getInstance();
    EXPECT_EQ(log.mode(catDB), lDebug);
    EXPECT_EQ(TLogFile::modeStr(log.mode(catCore)), QStringLiteral("Error"));
    log.setMode(catCore, lNormal);
    EXPECT_EQ(log.mode(catCore), lNormal);
    // One setMode call passes exactly one pair to the settings source, not the whole table of
    // levels.
    ASSERT_EQ(source->stored.size(), 1);
    EXPECT_EQ(source->stored[0], std::make_pair(catCore, lNormal));
    EXPECT_EQ(log.LogDir(), dir);
}

TEST_F(LogFile, RollsOverOncePerDayWithoutReplacingTheMovedFile)
{
    source->settings.fileSize = 1000;
    // One byte over the limit of 1000, so the first event must trigger the move.
    const QByteArray old(1001, 'o');
    testenv::writeFile(logPath(), old);
    RecordingView view;
    auto& log = TLogFile::getInstance();
    log.setView(&view);
    log.set_data_geladen(true);

    log.addEvent(catNone, lNormal, QStringLiteral("first"));
    // The file is written on another thread; updateGui is the last call for an event, so the files
    // can be read once it arrives.
    ASSERT_TRUE(waitFor([&] { return view.calls.contains(QStringLiteral("updateGui")); }));
    const QString rolled = dir + QStringLiteral("/log_2024_05_17.txt");
    EXPECT_EQ(testenv::readFile(rolled), old);
    EXPECT_EQ(fileLines(logPath()).size(), 1);
    EXPECT_EQ(view.calls, (QStringList{"newFile", "updateGui"}));

    // Grown past the size again on the same day: the move fails, the log goes on.
    QFile f(logPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(1001, 'n'));
    f.close();
    // Without this the wait below would end at once on the updateGui left from the first event.
    view.calls.clear();
    log.addEvent(catNone, lNormal, QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return view.calls.contains(QStringLiteral("updateGui")); }));
    // The view is a local object and the log outlives it unless detached or destroyed first.
    log.clearView();
    TLogFile::destroyInstance();
    EXPECT_EQ(testenv::readFile(rolled), old);
    // No newFile call here means that no second roll-over took place.
    EXPECT_EQ(view.calls, QStringList{"updateGui"});
    EXPECT_TRUE(fileLines(logPath()).last().endsWith(QStringLiteral("\tsecond")));
}

TEST_F(LogFile, WritesEveryQueuedLineBeforeItEnds)
{
    auto& log = TLogFile::getInstance();
    for (int i = 0; i < 2000; ++i)
        log.addEvent(catNone, lNormal, QString::number(i));
    TLogFile::destroyInstance();
    const QStringList lines = fileLines(logPath());
    ASSERT_EQ(lines.size(), 2000);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\t1999")));
}

TEST_F(LogFile, UnwritableFolderNeverFailsTheCaller)
{
    const QString blocker = dir + QStringLiteral("/file");
    testenv::writeFile(blocker, "x");
    source->settings.dir = blocker + QStringLiteral("/logs"); // below a plain file: cannot exist
    auto& log = TLogFile::getInstance();
    for (int i = 0; i < 100; ++i)
        log.addEvent(catNone, lNormal, QStringLiteral("lost"));
    EXPECT_NO_THROW(log.deleteLogfile());
    TLogFile::destroyInstance();
    EXPECT_FALSE(QFile::exists(source->settings.dir));
}

TEST_F(LogFile, FeedsTheWindowAndLoadsTheFileIntoIt)
{
    testenv::writeFile(logPath(), "one\r\ntwo\r\n");
    RecordingView view;
    auto& log = TLogFile::getInstance();
    log.setView(&view);
    log.addEvent(catNone, lNormal, QStringLiteral("new"));
    {
        std::lock_guard l(view.mutex);
        // Nothing waits before this check, so addEvent must hand the line to the view before it
        // returns.
        EXPECT_EQ(view.added, QStringList{"17.05.2024 13:45:12\t-\t-\tnew"});
        EXPECT_TRUE(view.filtered);
    }
    log.startLoading();
    ASSERT_TRUE(waitFor([&] { return view.calls.contains(QStringLiteral("scrollToEnd")); }));
    // Whether the writer had stored "new" yet or not, the window gets it once, after the file's lines.
    EXPECT_EQ(view.calls.first(), QStringLiteral("initLog:one|two|17.05.2024 13:45:12\t-\t-\tnew"));
    {
        std::lock_guard l(view.mutex);
        EXPECT_TRUE(view.added.isEmpty()) << "the loaded text holds every line handed over before it";
    }
    EXPECT_TRUE(log.data_geladen());

    // Loaded once: opening the window again only scrolls.
    view.calls.clear();
    // The calls were cleared first because the earlier scrollToEnd would otherwise satisfy the
    // wait.
    log.startLoading();
    ASSERT_TRUE(waitFor([&] { return view.calls.contains(QStringLiteral("scrollToEnd")); }));
    EXPECT_FALSE(view.calls.join('|').contains(QStringLiteral("initLog")));
    log.clearView();
}

TEST_F(LogFile, DeletesTheLogFile)
{
    testenv::writeFile(logPath(), "old\r\n");
    TLogFile::getInstance().deleteLogfile();
    // Checked with no wait and the log still running: the file must be gone when deleteLogfile
    // returns.
    EXPECT_FALSE(QFile::exists(logPath()));
}

} // namespace
