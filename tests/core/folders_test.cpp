// Data folders: the convention decides the user's folder, the common folder
// stands in when that cannot be written, and a folder that cannot be had is
// an error naming the attempted path.

#include "config_env.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/file_names.h"
#include "platform/known_folders.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Checks where data folders are placed and what happens when they cannot be created, then the
// handler of wd.ini, and last the cleaning of file names. The folder tests start with a
// ScopedConfig, whose members give the expected roots, and then point a root somewhere unusable by
// an environment variable or an override. Unusable means below a plain file, since no directory
// can be created there whatever rights the user has. The wd.ini tests use the shared handler
// instance, which must be reset before it looks for its file again.
struct FolderCase {
    const char* convention;
    const char* expectedBase; // "local", "roaming" or "common"
};

class KnownFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(KnownFolder, ConventionChoosesTheBaseAndTheFolderIsCreated)
{
    testenv::ScopedConfig cfg;
    const FolderCase c = GetParam();
    // Any text other than "local" and "roaming" falls through to the common folder.
    const QString base = QString::fromLatin1(c.expectedBase) == QLatin1String("local")     ? cfg.localData
                         : QString::fromLatin1(c.expectedBase) == QLatin1String("roaming") ? cfg.roamingData
                                                                                           : cfg.commonData;
    // The subfolder is given with backslashes and comes back with slashes; both of its levels have
    // to be created by the call.
    const QString folder =
        YFile::Get_known_Folder(QString::fromLatin1(c.convention), QStringLiteral("\\QUARLO_5\\logs"));
    EXPECT_EQ(folder, base + QStringLiteral("/QUARLO_5/logs"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The comparison is exact: "Local" with a capital and an empty text are not known conventions, and
// both lead to the common folder.
INSTANTIATE_TEST_SUITE_P(Conventions, KnownFolder,
                         ::testing::Values(FolderCase{"local", "local"}, FolderCase{"roaming", "roaming"},
                                           FolderCase{"Local", "common"}, FolderCase{"", "common"}),
                         [](const auto& info) {
                             // Test names must not be empty, so the case with the empty convention
                             // gets a name of its own.
                             const std::string c = info.param.convention;
                             return c.empty() ? std::string("empty") : c;
                         });

TEST(KnownFolderErrors, UnusableUserFolderFallsBackToTheCommonFolder)
{
    testenv::ScopedConfig cfg;
    testenv::writeFile(cfg.base + QStringLiteral("/blocker"), "file");
    // The user's data folder now lies below a plain file, so creating it must fail and the common
    // folder takes its place.
    qputenv("XDG_DATA_HOME", (cfg.base + QStringLiteral("/blocker/data")).toUtf8());
    EXPECT_EQ(YFile::Get_known_Folder(QStringLiteral("local"), QStringLiteral("/QUARLO_5")),
              cfg.commonData + QStringLiteral("/QUARLO_5"));
}

// With both the user's and the common folder blocked, the caller gets the failure either as a
// result that tests false or as an exception, depending on which of the two functions is called.
TEST(KnownFolderErrors, NoUsableFolderIsAnErrorWithTheAttemptedPathNotTheCommonFolder)
{
    testenv::ScopedConfig cfg;
    testenv::writeFile(cfg.base + QStringLiteral("/blocker"), "file");
    const QString user = cfg.base + QStringLiteral("/blocker/data");
    qputenv("XDG_DATA_HOME", user.toUtf8());
    platform::setKnownFolderOverride(platform::KnownFolder::ProgramData, cfg.base + QStringLiteral("/blocker/common"));

    const FolderResult r = YFile::Try_known_Folder(QStringLiteral("local"), QStringLiteral("/QUARLO_5"));
    EXPECT_FALSE(r);
    // The path reported is the user's folder, tried first, not the common folder tried after it.
    EXPECT_EQ(r.path, user + QStringLiteral("/QUARLO_5"));
    try {
        YFile::Get_known_Folder(QStringLiteral("local"), QStringLiteral("/QUARLO_5"));
        // Reached only when nothing was thrown; FAIL records the failure and returns, so the
        // handler below does not see it.
        FAIL() << "no error";
    } catch (const EFolderError& e) {
        EXPECT_EQ(e.path(), user + QStringLiteral("/QUARLO_5"));
        EXPECT_TRUE(e.text().contains(e.path()));
        EXPECT_FALSE(e.text().contains(QStringLiteral("Access Denied")));
    }
}

TEST(KnownFolderErrors, DocumentsFolderThatCannotBeCreatedIsAnError)
{
    testenv::ScopedConfig cfg;
    // The first call shows that the folder can be had under normal conditions, so the exception
    // below is due to the blocked root alone.
    EXPECT_EQ(YFile::Get_MyDocuments_Folder(QStringLiteral("\\ORVELT\\QUARLO_5")),
              cfg.documents + QStringLiteral("/ORVELT/QUARLO_5"));
    testenv::writeFile(cfg.base + QStringLiteral("/blocker"), "file");
    qputenv("XDG_DOCUMENTS_DIR", (cfg.base + QStringLiteral("/blocker")).toUtf8());
    // For documents there is no common folder to fall back on, so the failure is thrown at once.
    EXPECT_THROW(YFile::Get_MyDocuments_Folder(QStringLiteral("/ORVELT/QUARLO_5")), EFolderError);
}

// Folder numbers are looked up in a table, and a number it does not hold, such as 1, gives the
// kFolderNotFound text. The number -99 for the downloads folder is known to only one of the two
// functions.
TEST(SpecialFolders, TableAndUnknownNumbers)
{
    testenv::ScopedConfig cfg;
    EXPECT_EQ(YFile::bestimme_speziellen_ordner(-99), cfg.base + QStringLiteral("/Downloads"));
    EXPECT_EQ(YFile::bestimme_speziellen_ordner(5), cfg.documents);
    EXPECT_EQ(YFile::bestimme_speziellen_ordner(28), cfg.localData);
    EXPECT_EQ(YFile::bestimme_speziellen_ordner(35), cfg.commonData);
    EXPECT_EQ(YFile::bestimme_speziellen_ordner(1), YFile::kFolderNotFound);
    EXPECT_EQ(YFile::GetSpecialFolder(-99), YFile::kFolderNotFound);
}

TEST(FileHelpers, SizesAndAccess)
{
    const QString dir = testenv::freshDir(QStringLiteral("size"));
    testenv::writeFile(dir + QStringLiteral("/f"), QByteArray(1234, 'x'));
    EXPECT_EQ(YFile::getFileSize(dir + QStringLiteral("/f")), 1234);
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(YFile::getFileSize(dir + QStringLiteral("/missing")), -1);
    // The access check takes a directory as well as a file.
    EXPECT_TRUE(YFile::CheckAccessToFile(GENERIC_WRITE, dir));
    EXPECT_FALSE(YFile::CheckAccessToFile(GENERIC_READ, dir + QStringLiteral("/missing")));
}

// ---------------------------------------------------------------- wd.ini

TEST(WorkingDirHandler, WithoutAFileTheConventionIsLocalAndWritesAreLost)
{
    testenv::ScopedConfig cfg;
    auto& h = TWorkingDirHandler::getInstance();
    EXPECT_EQ(h.working_dir_convention(), QStringLiteral("local"));
    // With no wd.ini there is nowhere to store the value, so the setter has no effect and the next
    // read gives "local" again.
    h.working_dir_convention(QStringLiteral("roaming"));
    EXPECT_EQ(h.working_dir_convention(), QStringLiteral("local"));
    EXPECT_TRUE(h.fileName().isEmpty());
    EXPECT_EQ(h.folder(QStringLiteral("/QUARLO_5")), cfg.localRoot());
}

TEST(WorkingDirHandler, FileBesideTheProgramComesBeforeTheParentOfTheCurrentFolder)
{
    testenv::ScopedConfig cfg;
    testenv::writeFile(cfg.base + QStringLiteral("/cwd/wd.ini"), "[directory]\nworkingdir=roaming\n");
    EXPECT_EQ(TWorkingDirHandler::getInstance().working_dir_convention(), QStringLiteral("roaming"));

    // The instance holds on to the file it found, so it has to be reset before the new file beside
    // the program can be chosen.
    TWorkingDirHandler::resetInstance();
    // Both files exist now. Section and key are spelled with capitals and blanks, and the value is
    // no known convention, yet it is returned as it stands.
    testenv::writeFile(cfg.programFolder + QStringLiteral("/wd.ini"), "[Directory]\nWorkingDir = xyz\n");
    auto& h = TWorkingDirHandler::getInstance();
    EXPECT_EQ(h.fileName(), cfg.programFolder + QStringLiteral("/wd.ini"));
    EXPECT_EQ(h.working_dir_convention(), QStringLiteral("xyz"));
    h.working_dir_convention(QStringLiteral("local"));
    // Writing keeps the spelling of section and key found in the file and drops the blanks around
    // the equals sign.
    EXPECT_EQ(testenv::readFile(h.fileName()), QByteArray("[Directory]\nWorkingDir=local\n"));
}

TEST(WorkingDirHandler, EveryCallReadsTheFileAgain)
{
    testenv::ScopedConfig cfg;
    const QString wd = cfg.programFolder + QStringLiteral("/wd.ini");
    testenv::writeFile(wd, "[directory]\n");
    auto& h = TWorkingDirHandler::getInstance();
    EXPECT_EQ(h.working_dir_convention(), QStringLiteral("local"));
    // The file changes behind the handler's back, and the same instance has to report the new
    // value without a reset.
    testenv::writeFile(wd, "[directory]\nworkingdir=roaming\n");
    EXPECT_EQ(h.working_dir_convention(), QStringLiteral("roaming"));
    EXPECT_EQ(h.folder(QStringLiteral("/QUARLO_5")), cfg.roamingData + QStringLiteral("/QUARLO_5"));
}

// A name built from someone's text keeps only what can be seen and read
// back: characters outside the basic plane are judged whole.
TEST(FileNames, CleaningLeavesOnlyVisibleCharacters)
{
    // The cases in turn: a leading dot goes, dots alone leave nothing, a direction mark, a tab and
    // a colon are dropped, invisible tag characters above the basic plane are dropped, and halves
    // of surrogate pairs standing alone are dropped. The last case keeps a visible character that
    // needs a whole pair, which a check of single QChar units would have cut.
    const struct {
        QString text, clean;
    } cases[] = {
        {".Pegel", "Pegel"},
        {"..", ""},
        {"a\u202Eb\tc:d", "abcd"},
        {QString("e") + QString::fromUcs4(U"\U000E0041\U000E007F") + "f", "ef"},
        {QString("g") + QChar(0xD800) + "h" + QChar(0xDC00), "gh"},
        {QString::fromUcs4(U"\U0001F600 x"), QString::fromUcs4(U"\U0001F600 x")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_names::clean(c.text), c.clean) << c.text.toStdString();
}

} // namespace
