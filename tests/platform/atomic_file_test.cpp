// Whole-file replacement on a disk that refuses the content: the old file
// stays whole, no half-written file is left beside it, the reason is named.

#include "platform/atomic_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>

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
    EXPECT_EQ(error, QStringLiteral("No space left on device"));
    EXPECT_FALSE(platform::writeFileAtomic(fresh, "new"));
    EXPECT_EQ(full->refused, 2);
    EXPECT_EQ(testenv::readFile(old), QByteArray("kept"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});

    // Space again: the same write goes through.
    platform::setDiskGate(nullptr);
    EXPECT_TRUE(platform::writeFileAtomic(old, "replaced", &error));
    EXPECT_EQ(testenv::readFile(old), QByteArray("replaced"));
}

} // namespace
