// Only "no such file" says a file is gone; a folder on the way that cannot
// be read leaves it unknown, whatever is asked of it.

#include "as_another_user.h"
#include "common/test_env.h"
#include "platform/presence.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using platform::Presence;

TEST(Presence, GoneOnlyWhenTheSystemSaysNoSuchFile)
{
    const QString dir = testenv::freshDir("presence");
    ASSERT_TRUE(testenv::writeFile(dir + "/file", "x"));
    ASSERT_TRUE(testenv::writeFile(dir + "/locked/file", "x"));
    ASSERT_TRUE(QDir(dir).mkpath("readable/sub"));
    ASSERT_TRUE(testenv::writeFile(dir + "/names/file", "x"));
    ASSERT_TRUE(testenv::writeFile(dir + "/search/file", "x"));
    testenv::AsAnotherUser nobody;
    ASSERT_TRUE(QFile::setPermissions(dir + "/locked", {}));
    // Names readable but not looked up, and looked up but not readable.
    ASSERT_TRUE(QFile::setPermissions(dir + "/names", QFile::ReadOwner | QFile::ReadUser));
    ASSERT_TRUE(QFile::setPermissions(dir + "/search", QFile::ExeOwner | QFile::ExeUser));
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        for (const char* d : {"/locked", "/names", "/search"})
            QFile::setPermissions(dir + d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (platform::listable(dir + "/locked") != Presence::Unknown)
        GTEST_SKIP() << "permissions do not bite here";

    struct Row {
        QString path;
        Presence there, read, listed;
    };
    const Row rows[] = {
        {dir + "/file", Presence::There, Presence::There, Presence::Gone},
        {dir + "/missing", Presence::Gone, Presence::Gone, Presence::Gone},
        {dir + "/file/below", Presence::Gone, Presence::Gone, Presence::Gone},
        {dir + "/readable/sub", Presence::There, Presence::There, Presence::There},
        {dir + "/locked", Presence::There, Presence::Unknown, Presence::Unknown},
        {dir + "/locked/file", Presence::Unknown, Presence::Unknown, Presence::Unknown},
        {dir + "/locked/missing", Presence::Unknown, Presence::Unknown, Presence::Unknown},
        {dir + "/names", Presence::There, Presence::There, Presence::Unknown},
        {dir + "/names/file", Presence::Unknown, Presence::Unknown, Presence::Unknown},
        {dir + "/search", Presence::There, Presence::Unknown, Presence::Unknown},
        {dir + "/search/file", Presence::There, Presence::There, Presence::Gone},
        {dir + "/search/missing", Presence::Gone, Presence::Gone, Presence::Gone},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        QString why;
        EXPECT_EQ(platform::presence(r.path, &why), r.there);
        EXPECT_EQ(platform::readable(r.path), r.read);
        EXPECT_EQ(platform::listable(r.path), r.listed);
    }
    QString why;
    platform::presence(dir + "/locked/file", &why);
    // the system's own words, in the desktop's language
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EACCES)));
}

// A folder is a mount point with nothing mounted only when the tables say so:
// named by the table of file systems or by the mount table, with nothing on
// it but an automount trap. Blanks in a path come as "\040".
TEST(Presence, AMountPointWithNothingMountedIsWhatTheTablesSay)
{
    const QString dir = testenv::freshDir("mounts");
    for (const char* d : {"/usb disk", "/nas", "/auto", "/mounted", "/plain"})
        ASSERT_TRUE(QDir().mkpath(dir + d));
    const QByteArray root = dir.toUtf8();
    ASSERT_TRUE(testenv::writeFile(dir + "/fstab",
                                   "# own disks\n/dev/sdb1 " + root + "/usb\\040disk ext4 noauto 0 0\n"
                                   "//server/share\t" + root + "/nas\tcifs\tnoauto\t0\t0\n"
                                   "UUID=1 " + root + "/mounted ext4 defaults 0 2\nnone swap swap sw 0 0\n"));
    ASSERT_TRUE(testenv::writeFile(dir + "/mountinfo",
                                   "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                   "40 27 0:40 / " + root + "/auto rw - autofs systemd-1 rw\n"
                                   "41 27 8:17 / " + root + "/mounted rw - ext4 /dev/sdb1 rw\n"));
    platform::set_mount_tables(dir + "/mountinfo", dir + "/fstab");
    const std::shared_ptr<void> restore(nullptr, [](void*) { platform::set_mount_tables({}, {}); });
    const struct {
        const char* folder;
        bool away;
    } rows[] = {
        {"/usb disk", true}, {"/nas", true}, {"/auto", true}, {"/mounted", false}, {"/plain", false}, {"", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder);
        EXPECT_EQ(platform::unmounted_mount_point(dir + r.folder), r.away);
    }
    // The automounter's file system mounted over its trap.
    ASSERT_TRUE(testenv::writeFile(dir + "/mountinfo", "40 27 0:40 / " + root + "/auto rw - autofs systemd-1 rw\n"
                                                       "42 40 8:18 / " + root + "/auto rw - ext4 /dev/sdc1 rw\n"));
    platform::set_mount_tables(dir + "/mountinfo", dir + "/fstab");
    EXPECT_FALSE(platform::unmounted_mount_point(dir + "/auto"));
}

// A disk mounted by hand and taken away, then mounted again: each is seen at
// once, however short the time between (needs root).
TEST(Presence, AMountAndAnUnmountAreSeenAtOnce)
{
    const QString point = testenv::freshDir("mount_at_once") + "/disk";
    ASSERT_TRUE(QDir().mkpath(point));
    const auto mount = [&] {
        return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "quarlo_presence_disk", point}) == 0;
    };
    platform::set_mount_tables({}, {});
    if (!testenv::mountsArePrivate() || !mount())
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    const std::shared_ptr<void> unmount(nullptr, [&](void*) { QProcess::execute("umount", {point}); });
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(platform::unmounted_mount_point(point));
        ASSERT_EQ(QProcess::execute("umount", {point}), 0);
        EXPECT_TRUE(platform::unmounted_mount_point(point));
        ASSERT_TRUE(mount());
    }
}

} // namespace

