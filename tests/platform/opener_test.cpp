// The desktop opener as the program uses it: it believes the desktop's opener
// program only when that program ends without error (or goes on showing the
// file), so a file nothing can show is told to the user.

#include "platform/opener.h"
#include "test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// An opener program that does what `body` says, in a folder of its own.
QString fake_opener(const QString& dir, const char* body)
{
    const QString path = dir + QStringLiteral("/xdg-open");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("#!/bin/sh\n") + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(DesktopOpener, BelievesTheOpenerOnlyWhenItEndsWellOrKeepsShowing)
{
    const QString dir = testenv::freshDir(QStringLiteral("opener"));
    const QUrl pdf = QUrl::fromLocalFile(dir + QStringLiteral("/report.pdf"));
    // The openers that end are waited for as long as the tests wait for anything,
    // so a slow start is never taken for a viewer that stays open.
    const struct {
        const char* name;
        const char* body;
        bool shown;
    } cases[] = {
        {"no program for the file", "exit 3", false},
        {"the program failed", "exit 4", false},
        {"opened and handed over", "exit 0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::run_opener(fake_opener(dir, c.body), pdf, testenv::patienceMs), c.shown);
    }
    EXPECT_FALSE(platform::run_opener(dir + QStringLiteral("/no-such-opener"), pdf, testenv::patienceMs));

    // A viewer that runs in the opener's place until the test lets it end: the
    // window is not held, since the call returns while the viewer still runs.
    const QString release = dir + QStringLiteral("/release");
    const QByteArray viewer = "until [ -e '" + release.toLocal8Bit() + "' ]; do sleep 0.05; done";
    EXPECT_TRUE(platform::run_opener(fake_opener(dir, viewer.constData()), pdf, 1000))
        << "a viewer that stays open does not hold the window";
    EXPECT_TRUE(testenv::writeFile(release, "x"));
}

// The opener the program uses asks the desktop's opener program found on the path.
TEST(DesktopOpener, TheProgramsOpenerTellsAFileNothingCanShow)
{
    const QString dir = testenv::freshDir(QStringLiteral("opener-path"));
    fake_opener(dir, "exit 3");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.toLocal8Bit() + ':' + path);
    platform::setOpener(nullptr);
    const bool shown = platform::opener().openFile(dir + QStringLiteral("/report.pdf"));
    qputenv("PATH", path);
    EXPECT_FALSE(shown);
}

} // namespace
