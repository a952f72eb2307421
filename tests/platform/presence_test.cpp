// Only "no such file" says a file is gone; a folder on the way that cannot
// be read leaves it unknown, whatever is asked of it.

#include "as_another_user.h"
#include "common/test_env.h"
#include "platform/presence.h"

#include <QDir>
#include <QFile>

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

} // namespace
