// Whole-file replacement on a disk that refuses the content: the old file
// stays whole, no half-written file is left beside it, the reason is named.

#include "platform/atomic_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(AtomicFile, AFullDiskLeavesTheOldFileWholeAndNamesTheReason)
{
    const QString dir = testenv::freshDir(QStringLiteral("atomic"));
    const QString old = dir + QStringLiteral("/old.txt");
    const QString fresh = dir + QStringLiteral("/new.txt");
    testenv::writeFile(old, "kept");
    auto full = std::make_shared<platform::FullDisk>();
    platform::setDiskGate(full);
    QString error;
    EXPECT_FALSE(platform::writeFileAtomic(old, "replaced", &error));
    EXPECT_EQ(error, testenv::systemText(ENOSPC));
    EXPECT_FALSE(platform::writeFileAtomic(fresh, "new"));
    EXPECT_EQ(full->refused, 2);
    EXPECT_EQ(testenv::readFile(old), QByteArray("kept"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});

    // Space again: the same write goes through.
    platform::setDiskGate(nullptr);
    EXPECT_TRUE(platform::writeFileAtomic(old, "replaced", &error));
    EXPECT_EQ(testenv::readFile(old), QByteArray("replaced"));
}

// A link is written through: its target gets the content and the link stays
// a link, also for a relative link, a chain of links and a link whose target
// is not there yet; a loop of links is refused and nothing is written.
TEST(AtomicFile, ALinkIsWrittenThroughToItsTarget)
{
    const QString dir = testenv::freshDir(QStringLiteral("atomic_links"));
    QDir().mkpath(dir + QStringLiteral("/shared"));
    const QString target = dir + QStringLiteral("/shared/settings.ini");
    testenv::writeFile(target, "old");
    const struct {
        const char* link;
        const char* points_to; // relative to the link's folder
        const char* written;   // the file that gets the content
    } cases[] = {
        {"absolute.ini", nullptr, "shared/settings.ini"},
        {"relative.ini", "shared/settings.ini", "shared/settings.ini"},
        {"chain.ini", "relative.ini", "shared/settings.ini"},
        {"dangling.ini", "shared/new.ini", "shared/new.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = dir + QLatin1Char('/') + QLatin1String(c.link);
        ASSERT_TRUE(QFile::link(c.points_to ? QString::fromLatin1(c.points_to) : target, link));
        const QByteArray bytes = QByteArray("through ") + c.link;
        QString error;
        ASSERT_TRUE(platform::writeFileAtomic(link, bytes, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(testenv::readFile(dir + QLatin1Char('/') + QLatin1String(c.written)), bytes);
    }
    const QString a = dir + QStringLiteral("/loop_a"), b = dir + QStringLiteral("/loop_b");
    ASSERT_TRUE(QFile::link(QStringLiteral("loop_b"), a));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop_a"), b));
    QString error;
    EXPECT_FALSE(platform::writeFileAtomic(a, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(b).isSymLink());
}

} // namespace

// Every legal name can be written and replaced: the temporary file's name never grows from the final one's.
TEST(AtomicFile, ANameOfTheLongestLegalLengthIsWrittenAndReplaced)
{
    const QString dir = testenv::freshDir(QStringLiteral("atomic_long"));
    for (const int bytes : {234, 255}) {
        // "ü" is two bytes: the limit counts bytes, not characters.
        const QString name = QString(bytes / 2 - 2, QChar(0xFC)) + QString(bytes % 2, QLatin1Char('x')) +
                             QStringLiteral(".WZ5");
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString path = dir + QLatin1Char('/') + name;
        QString error;
        EXPECT_TRUE(platform::writeFileAtomic(path, "one", &error)) << error.toStdString();
        EXPECT_TRUE(platform::writeFileAtomic(path, "two", &error)) << error.toStdString();
        EXPECT_EQ(testenv::readFile(path), QByteArray("two"));
    }
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
