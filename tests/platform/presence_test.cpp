// Only "no such file" says a file is gone; a folder on the way that cannot
// be read leaves it unknown, whatever is asked of it.

#include "as_another_user.h"
#include "common/test_env.h"
#include "platform/presence.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Presence;

TEST(Presence, GoneOnlyWhenTheSystemSaysNoSuchFile)
{
    const QString dir = testenv::freshDir("presence");
    ASSERT_TRUE(testenv::writeFile(dir + "/file", "x"));
    ASSERT_TRUE(testenv::writeFile(dir + "/locked/file", "x"));
    ASSERT_TRUE(QDir(dir).mkpath("readable/sub"));
    testenv::AsAnotherUser nobody;
    ASSERT_TRUE(QFile::setPermissions(dir + "/locked", {}));
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        QFile::setPermissions(dir + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    EXPECT_EQ(why, "Permission denied");
}

} // namespace
