// Reading a file the user named: only a plain file, never waiting, up to a bound.

#include "platform/user_file.h"

#include "test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(UserFile, OnlyAPlainFileWithinTheBoundIsRead)
{
    const QString dir = testenv::freshDir("user_file");
    const QString pipe = dir + "/pipe.xml";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(testenv::writeFile(dir + "/ten.txt", "0123456789"));
    ASSERT_TRUE(QDir().mkpath(dir + "/folder.xml"));
    const struct {
        QString path;
        qint64 bound;
        std::optional<QByteArray> read;
        QString why;
    } cases[] = {
        {dir + "/ten.txt", 10, QByteArray("0123456789"), ""},
        {dir + "/ten.txt", 9, std::nullopt, "larger than 9 bytes"},
        {pipe, 1000, std::nullopt, "not a plain file"}, // a writer that never comes does not hold the reader
        {"/dev/zero", 1000, std::nullopt, "not a plain file"},
        {dir + "/folder.xml", 1000, std::nullopt, "not a plain file"},
        {dir + "/missing.xml", 1000, std::nullopt, QString::fromLocal8Bit(std::strerror(ENOENT))}, // the system's words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        const auto bytes = platform::readPlainFile(c.path, c.bound, &why);
        EXPECT_EQ(bytes, c.read);
        EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
    }
}

} // namespace
