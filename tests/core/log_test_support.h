#pragma once
// A log made from test settings and a fixed clock; a log window that records.

#include "core/FormatSettings.h"
#include "core/logFile.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

namespace logtest {

class Source : public TLogSettingsSource {
public:
    TLogSettings load() override { return settings; }
    void storeMode(TCategory c, TMode m) override { stored.append({c, m}); }
    TLogSettings settings;
    QList<std::pair<TCategory, TMode>> stored;
};

class RecordingView : public TLogView {
public:
    void addLog(const QString& str, bool useFilter) override
    {
        std::lock_guard l(mutex);
        added.append(str);
        filtered = filtered && useFilter;
    }
    void forgetNewLines() override
    {
        std::lock_guard l(mutex);
        added.clear();
    }
    void initLog(const QStringList& lines) override { calls << QStringLiteral("initLog:") + lines.join('|'); }
    void newFile() override { calls << QStringLiteral("newFile"); }
    void updateGui() override { calls << QStringLiteral("updateGui"); }
    void scrollToEnd() override { calls << QStringLiteral("scrollToEnd"); }
    std::mutex mutex;
    QStringList added;
    bool filtered = true;
    QStringList calls; // main thread only
};

inline TDateTime may17(int hour = 13, int minute = 45, int second = 12)
{
    return EncodeDate(2024, 5, 17) + EncodeTime(hour, minute, second, 0);
}

// Lines of the log file (CR LF ends every line).
inline QStringList fileLines(const QString& path)
{
    QString text = QString::fromLatin1(testenv::readFile(path));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

// Serves the main thread until `done` holds (or the tests' patience runs out).
template <typename F> bool waitFor(F done)
{
    QDeadlineTimer deadline(testenv::patienceMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class LogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A log an earlier test of this process opened keeps its own settings and folder.
        TLogFile::destroyInstance();
        source->settings.dir = dir;
        TLogFile::setSettingsSource(source);
        TLogFile::setClock([] { return may17(); });
    }
    void TearDown() override
    {
        TLogFile::destroyInstance();
        TLogFile::setSettingsSource(nullptr);
        TLogFile::setClock(nullptr);
    }
    QString logPath() const { return dir + QStringLiteral("/log.txt"); }

    std::shared_ptr<Source> source = std::make_shared<Source>();
    QString dir = testenv::freshDir(QStringLiteral("logs"));
    ScopedFormatSettings formats{TFormatSettings{}};
};

} // namespace logtest
