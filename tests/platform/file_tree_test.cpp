// Listing and removing trees never follows a link and leaves what cannot go.

#include "platform/file_tree.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using platform::FolderEntry;

TEST(FileTree, ListsLinksAsEntriesOfTheirOwnSortedByName)
{
    const QString d = testenv::freshDir(QStringLiteral("list"));
    testenv::writeFile(d + "/b.txt", "12345");
    testenv::writeFile(d + "/A.txt", "1");
    QDir().mkpath(d + "/c");
    QFile::link(d + "/c", d + "/a_link");
    const auto entries = platform::listFolder(d);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "A.txt");
    EXPECT_EQ(entries[1].name, "a_link");
    EXPECT_EQ(entries[1].kind, FolderEntry::Kind::Link);
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_EQ(entries[3].kind, FolderEntry::Kind::Folder);
    EXPECT_TRUE(platform::listFolder(d + "/missing").empty());
}

TEST(FileTree, RemovesALinkedFolderAsTheLinkOnly)
{
    const QString d = testenv::freshDir(QStringLiteral("tree"));
    const QString outside = testenv::freshDir(QStringLiteral("outside"));
    testenv::writeFile(outside + "/keep.txt", "x");
    testenv::writeFile(d + "/t/sub/deep/f.txt", "x");
    QFile::link(outside, d + "/t/sub/to-outside");
    QFile::link(outside + "/keep.txt", d + "/t/file-link");

    EXPECT_TRUE(platform::removeTree(d + "/t"));
    EXPECT_FALSE(QFileInfo::exists(d + "/t"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    // Given the link itself, only the link goes.
    QFile::link(outside, d + "/top-link");
    EXPECT_TRUE(platform::removeTree(d + "/top-link"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    EXPECT_TRUE(platform::removeTree(d + "/never-was"));
}

TEST(FileTree, AReadOnlyFileStaysWithEveryFolderAboveIt)
{
    const QString d = testenv::freshDir(QStringLiteral("ro"));
    testenv::writeFile(d + "/t/a/locked.txt", "x");
    testenv::writeFile(d + "/t/a/other.txt", "x");
    testenv::writeFile(d + "/t/b/free.txt", "x");
    QFile::setPermissions(d + "/t/a/locked.txt", QFile::ReadOwner);

    EXPECT_FALSE(platform::removeTree(d + "/t"));
    EXPECT_TRUE(QFileInfo::exists(d + "/t/a/locked.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "/t/a/other.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "/t/b"));
    EXPECT_FALSE(platform::deleteEntry(d + "/t/a/locked.txt"));
    EXPECT_FALSE(platform::deleteEntry(d + "/t/a"));
}

} // namespace
