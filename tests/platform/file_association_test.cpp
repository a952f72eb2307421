// The WZ5 association: written into the user's data folder, accepted by the
// desktop tools, checked at start and rewritten when the program has moved.

#include "platform/file_association.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Result of one tool run; the code stays -1 when the tool did not start or did not end in time,
// which no check for 0 can mistake for success.
struct ToolRun {
    int code = -1;
    QString out;
};

ToolRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    // Error output joins normal output, so an empty text means the tool was silent on both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(testenv::patienceMs))
        return {};
    // Trimmed because the tools end their output with a line break, which would spoil the exact
    // comparison with the MIME type.
    return {p.exitCode(), QString::fromUtf8(p.readAll()).trimmed()};
}

// Points both XDG folders into a fresh directory, so the association of the user running the tests
// is not touched. The tools started by run() inherit these variables and look in the same place.
class FileAssociation : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldData = qgetenv("XDG_DATA_HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        home = testenv::freshDir(QStringLiteral("association"));
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    }
    void TearDown() override
    {
        // A variable that was unset before comes back empty, which the XDG base directory rules
        // treat as unset.
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QByteArray oldData, oldConfig;
    QString home;
};

TEST_F(FileAssociation, IsWrittenOnceCheckedAndRewrittenWhenTheProgramMoves)
{
    const QString program = "/opt/quarlo 5/bin/Quarlo5_XE2";
    EXPECT_FALSE(platform::check_file_association(program));
    // Takes folder and program name apart, while the check takes the joined path.
    ASSERT_TRUE(platform::write_file_association("/opt/quarlo 5/bin", "Quarlo5_XE2"));
    EXPECT_TRUE(platform::check_file_association(program));

    const QString desktop = home + "/data/applications/Quarlo_5_file.desktop";
    const QByteArray entry = testenv::readFile(desktop);
    // The folder name contains a space, so the program path must be quoted or it would split into
    // two arguments; %f stays outside the quotes.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/quarlo 5/bin/Quarlo5_XE2\" %f\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("Icon=/opt/quarlo 5/bin/logger.ico\n"));

    // Moved elsewhere: the check fails and the rewrite points at the new place.
    EXPECT_FALSE(platform::check_file_association("/usr/local/bin/Quarlo5_XE2"));
    ASSERT_TRUE(platform::write_file_association("/usr/local/bin", "Quarlo5_XE2"));
    EXPECT_TRUE(platform::check_file_association("/usr/local/bin/Quarlo5_XE2"));
    // The second write replaced the first: only one place of the program is in order at a time.
    EXPECT_FALSE(platform::check_file_association(program));

    // A damaged MIME package is not in order either.
    ASSERT_TRUE(testenv::writeFile(home + "/data/mime/packages/Quarlo_5_file.xml", "<broken"));
    // The desktop entry is still the right one, so this failure comes from the package file alone.
    EXPECT_FALSE(platform::check_file_association("/usr/local/bin/Quarlo5_XE2"));
}

TEST_F(FileAssociation, PathsWithReservedCharactersStayOneArgument)
{
    // The single backslash in c\d ends as four in the file: quoting makes it two, the string
    // escape doubles those. 100% becomes 100%%, so the sign is not read as a field code.
    const QByteArray entry = platform::desktop_entry("/a \"b\"/$x`y`/100%/c\\d", "/i/logger.ico");
    // Inside quotes: \" \$ \` \\ , each backslash doubled again by the string escape; % doubled.
    EXPECT_TRUE(entry.contains("Exec=\"/a \\\\\"b\\\\\"/\\\\$x\\\\`y\\\\`/100%%/c\\\\\\\\d\" %f\n"))
        << entry.toStdString();
}

TEST_F(FileAssociation, DesktopToolsAcceptTheEntryAndNameOurType)
{
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (validate.isEmpty() || xdgMime.isEmpty())
        GTEST_SKIP() << "desktop-file-utils or xdg-utils missing (scripts/install-deps.sh installs them)";
    ASSERT_TRUE(platform::write_file_association("/opt/q5", "Quarlo5_XE2"));
    const ToolRun v = run(validate, {home + "/data/applications/Quarlo_5_file.desktop"});
    EXPECT_EQ(v.code, 0) << v.out.toStdString();
    // The validator can print warnings and still exit with 0, so silence is checked as well.
    EXPECT_TRUE(v.out.isEmpty()) << v.out.toStdString();

    // The content is plain XML, so a generic answer would be possible; the test wants the
    // program's own type.
    ASSERT_TRUE(testenv::writeFile(home + "/x.WZ5", "<?xml version=\"1.0\"?>"));
    const ToolRun q = run(xdgMime, {"query", "filetype", home + "/x.WZ5"});
    EXPECT_EQ(q.out, platform::kWz5MimeType);
}

TEST(InstallerEntry, IsAbsentSoUpdateCommandsDoNothing)
{
    // Absence is reported as the text NIL, not as an empty string.
    EXPECT_EQ(platform::read_installer_modify_path("Quarlo5"), "NIL");
}

} // namespace
