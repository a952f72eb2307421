// Listing and removing trees never follows a link and leaves what cannot go.

#include "platform/file_tree.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // The link points at a folder but is listed as a link, so a caller walking the entries does
    // not descend through it.
    EXPECT_EQ(entries[1].kind, FolderEntry::Kind::Link);
    // Index 2 is b.txt with its five bytes; the order is A.txt, a_link, b.txt, c.
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_EQ(entries[3].kind, FolderEntry::Kind::Folder);
    // A missing folder gives an empty list, the same as a folder with nothing in it.
    EXPECT_TRUE(platform::listFolder(d + "/missing").empty());
}

TEST(FileTree, RemovesALinkedFolderAsTheLinkOnly)
{
    const QString d = testenv::freshDir(QStringLiteral("tree"));
    const QString outside = testenv::freshDir(QStringLiteral("outside"));
    testenv::writeFile(outside + "/keep.txt", "x");
    testenv::writeFile(d + "/t/sub/deep/f.txt", "x");
    // One link to a folder and one to a file, at different depths; following either would reach
    // keep.txt.
    QFile::link(outside, d + "/t/sub/to-outside");
    QFile::link(outside + "/keep.txt", d + "/t/file-link");

    EXPECT_TRUE(platform::removeTree(d + "/t"));
    EXPECT_FALSE(QFileInfo::exists(d + "/t"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    // Given the link itself, only the link goes.
    QFile::link(outside, d + "/top-link");
    EXPECT_TRUE(platform::removeTree(d + "/top-link"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    // Nothing to remove counts as success: the result tells whether the path is gone, not whether
    // something was deleted.
    EXPECT_TRUE(platform::removeTree(d + "/never-was"));
}

TEST(FileTree, AReadOnlyFileStaysWithEveryFolderAboveIt)
{
    const QString d = testenv::freshDir(QStringLiteral("ro"));
    testenv::writeFile(d + "/t/a/locked.txt", "x");
    testenv::writeFile(d + "/t/a/other.txt", "x");
    testenv::writeFile(d + "/t/b/free.txt", "x");
    // On POSIX systems the folder's permissions decide about deleting, so the system itself would
    // let this file go. The refusal tested below is a rule of the removal code.
    QFile::setPermissions(d + "/t/a/locked.txt", QFile::ReadOwner);

    // False does not mean that nothing happened: the removal goes on past the locked file, takes
    // other.txt and the whole of b, and leaves a and t because they are not empty.
    EXPECT_FALSE(platform::removeTree(d + "/t"));
    EXPECT_TRUE(QFileInfo::exists(d + "/t/a/locked.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "/t/a/other.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "/t/b"));
    EXPECT_FALSE(platform::deleteEntry(d + "/t/a/locked.txt"));
    // Refused because the folder still holds locked.txt.
    EXPECT_FALSE(platform::deleteEntry(d + "/t/a"));
}

TEST(FileTree, RootedFolderWorksOnlyThroughRealFoldersBelowIt)
{
    const QString d = testenv::freshDir(QStringLiteral("rooted"));
    const QString outside = testenv::freshDir(QStringLiteral("outside"));
    testenv::writeFile(outside + "/f.txt", "keep");
    testenv::writeFile(d + "/root/a/f.txt", "x");
    testenv::writeFile(d + "/root/a/g.txt", "x");
    QFile::link(outside, d + "/root/link");
    QFile::link(d + "/root", d + "/root-link");

    // The root must be an absolute path, not the file system's root and not a link; a failed open
    // gives a value that tests as false.
    EXPECT_FALSE(platform::RootedFolder::open(d + "/root-link")) << "a link as the root itself";
    EXPECT_FALSE(platform::RootedFolder::open("relative/root"));
    EXPECT_FALSE(platform::RootedFolder::open("/"));
    const auto root = platform::RootedFolder::open(d + "/root");
    ASSERT_TRUE(root);
    using Reach = platform::RootedFolder::Reach;
    EXPECT_EQ(root->reaches("a"), Reach::Reached);
    EXPECT_EQ(root->reaches("link"), Reach::Refused);
    // Each path breaks a different rule: through a link, a step up in the middle, a step up at the
    // start, an empty part, an absolute path. a//f.txt would name an existing file and is refused
    // for its form alone.
    for (const char* bad : {"link/f.txt", "a/../link/f.txt", "../outside/f.txt", "a//f.txt", "/a/f.txt"})
        EXPECT_FALSE(root->deleteFile(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(QFileInfo::exists(outside + "/f.txt"));
    EXPECT_TRUE(root->deleteFile("a/f.txt"));
    EXPECT_TRUE(root->removeTree("link")); // the link itself goes
    EXPECT_TRUE(QFileInfo::exists(outside + "/f.txt"));
    // a/g.txt is still there, so this removes the content along with the root folder.
    EXPECT_TRUE(root->removeSelf());
    EXPECT_FALSE(QFileInfo::exists(d + "/root"));
}

// A bind mount of a folder outside, below the root: the same file system,
// another mount. It needs a user and mount namespace of its own, made in a
// child process; where the system allows none the test is skipped.
TEST(FileTree, NoRemovalEntersABindMountBelowTheRoot)
{
    // Exit code by which the child says that it could not set up the mount; it only has to differ
    // from 0 (kept) and 1 (failed).
    constexpr int kSkip = 77;
    const QString d = testenv::freshDir(QStringLiteral("bind"));
    const QString outside = testenv::freshDir(QStringLiteral("outside"));
    testenv::writeFile(outside + "/keep.txt", "keep");
    testenv::writeFile(d + "/root/cat/file.txt", "x");
    testenv::writeFile(d + "/other/file.txt", "x");
    QDir().mkpath(d + "/root/cat/mnt");
    QDir().mkpath(d + "/other/mnt");
    const QByteArray source = QFile::encodeName(outside);
    const QByteArray points[] = {QFile::encodeName(d + "/root/cat/mnt"), QFile::encodeName(d + "/other/mnt")};
    // Read before the fork, because inside a new user namespace the ids show as the overflow id
    // until the maps are written.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    // The namespaces change only the child. It leaves by _exit on each path, so the test
    // framework's and Qt's exit handlers do not run a second time.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Writes the text in a single call, as the kernel demands for the id maps, and counts a
        // short write as failure.
        auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            ::close(fd);
            return ok;
        };
        // The order matters: the kernel accepts an unprivileged gid_map only after setgroups is
        // denied. A map such as "0 1000 1" makes user 1000 root inside, which allows mounting.
        // Making the mounts private keeps the bind mounts below from spreading to the parent.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kSkip);
        for (const QByteArray& p : points)
            if (mount(source.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0)
                _exit(kSkip);
        const auto root = platform::RootedFolder::open(d + "/root");
        // The removal must report failure, since the mount point cannot go, and the mounted folder
        // must be told apart from a refused link.
        const bool rootedKept = root && !root->removeTree("cat") && root->reaches("cat/mnt") ==
                                                                          platform::RootedFolder::Reach::OtherMount;
        const bool pathKept = !platform::removeTree(d + "/other");
        _exit(rootedKept && pathKept && QFileInfo::exists(outside + "/keep.txt") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child ended by a signal fails here and is not taken for a skip.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkip)
        GTEST_SKIP() << "no user namespace for a bind mount";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    // The mount point stops only its own branch: the ordinary files beside it are removed, as seen
    // from the parent once the child's mounts are gone.
    EXPECT_FALSE(QFileInfo::exists(d + "/root/cat/file.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "/other/file.txt"));
}

} // namespace
