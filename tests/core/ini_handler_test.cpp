// The configuration store: creation over the data root, defaults, folder
// defaults that exist after a read, the repaired numbers, colour texts,
// window placement, chart appearance and the full set of keys it writes.

#include "config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/window_place.h"
#include "platform/known_folders.h"
#include "separator_settings.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>


namespace {

// Checks the settings store from the first start through folders, numbers, colours and windows to
// the full set of keys it writes. The tests that use the store make a ScopedConfig first, and many
// put a prepared quarlo5.ini in place before getInstance, which is when the store is created.
// Results are read back through the getters, and often also as raw bytes, which shows whether a
// read has changed the file. The profile and the decimal separator alter how values are read and
// written, so tests that depend on them set them explicitly. The path built here holds for the
// local convention only; under roaming the data root lies elsewhere.
QString iniPath(const testenv::ScopedConfig& cfg)
{
    return cfg.localRoot() + QStringLiteral("/quarlo5.ini");
}

// ---------------------------------------------------------------- unreadable file

// A settings file that cannot be read is set aside under a name that says so and the
// program starts with new settings, saying both names once; it is never appended to.
TEST(IniUnreadable, AnUnreadableSettingsFileIsSetAsideAndSaid)
{
    // The length 14 is given because the bytes contain a NUL, at which a plain C string would end:
    // six bytes, the seven letters of "garbage", and one more byte.
    const std::pair<const char*, QByteArray> cases[] = {
        {"random bytes", QByteArray("\x8F\x02\xC3\x00\xFF\x10garbage\x01", 14)},
        {"empty", QByteArray()},
        {"folder", QByteArray()},
    };
    for (const auto& [kind, bytes] : cases) {
        SCOPED_TRACE(kind);
        testenv::ScopedConfig cfg;
        TIniHandler::setProfile(TIniProfile::Converter);
        ASSERT_TRUE(QDir().mkpath(cfg.localRoot()));
        const QString path = iniPath(cfg);
        // A folder in the place of the file is the third kind; it has no content, so the
        // comparison of bytes further down leaves it out.
        if (QByteArray(kind) == "folder")
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(testenv::writeFile(path, bytes));
        // Creating the store is what finds the file unreadable, moves it aside and keeps the note
        // for the next line.
        auto& ini = TIniHandler::getInstance();
        // Taking the note also clears it, so it has to be stored in a variable before it is
        // examined.
        const std::optional<QString> note = TIniHandler::takeSetAsideNote();
        ASSERT_TRUE(note.has_value());
        const QString aside = path + QStringLiteral(".unreadable");
        EXPECT_TRUE(note->contains(path) && note->contains(aside)) << note->toStdString();
        EXPECT_FALSE(TIniHandler::takeSetAsideNote().has_value()) << "said once";
        EXPECT_TRUE(QFileInfo::exists(aside));
        // The set-aside file must still hold what the user had, byte for byte.
        if (QByteArray(kind) != "folder")
            EXPECT_EQ(testenv::readFile(aside), bytes);
        EXPECT_TRUE(ini.createdNewFile());
        EXPECT_TRUE(ini.first_start());
        EXPECT_EQ(ini.manufact(), QStringLiteral("Orvelt AG")); // the template's
        // The next round has a new configuration, so the store made for this one has to go first.
        TIniHandler::resetInstance();
    }
}

// A settings file its reader reads is kept, whatever else a line holds: a comment after a
// section's name, a NUL byte left by an editor.
TEST(IniUnreadable, AFileTheReaderReadsIsKept)
{
    // The second text needs its length for the NUL in it: 9 bytes of section line, 7 of value, the
    // NUL and a line end make 18.
    for (const QByteArray& bytes : {QByteArray("[physic] ; gravity here\ng=9.81\n"),
                                    QByteArray("[physic]\ng=9.81\n\0\n", 18)}) {
        SCOPED_TRACE(bytes.toStdString());
        testenv::ScopedConfig cfg;
        TIniHandler::setProfile(TIniProfile::Converter);
        ASSERT_TRUE(QDir().mkpath(cfg.localRoot()));
        ASSERT_TRUE(testenv::writeFile(iniPath(cfg), bytes));
        auto& ini = TIniHandler::getInstance();
        EXPECT_FALSE(TIniHandler::takeSetAsideNote().has_value());
        EXPECT_FALSE(ini.createdNewFile());
        // Shows that the file was not merely kept but read, in spite of the comment behind the
        // section name.
        EXPECT_DOUBLE_EQ(ini.G(), 9.81);
        TIniHandler::resetInstance();
    }
}

// ---------------------------------------------------------------- creation

struct CreationCase {
    // A program profile, and whether the initializer for new files is expected to run under it.
    TIniProfile profile;
    bool initializerRuns;
};

class IniCreation : public ::testing::TestWithParam<CreationCase> {};

TEST_P(IniCreation, FirstStartCopiesTheTemplateAndOnlyTheMainProgramFillsTheUnitTables)
{
    testenv::ScopedConfig cfg;
    TIniHandler::setProfile(GetParam().profile);
    int runs = 0;
    // Counts its runs and writes a key, as the real initializer would when it fills the unit
    // tables of a new file.
    TIniHandler::setNewFileInitializer([&](TIniHandler& ini) {
        ++runs;
        ini.file().writeString(QStringLiteral("pressure_units"), QStringLiteral("count"), QStringLiteral("1"));
    });
    auto& ini = TIniHandler::getInstance();
    EXPECT_EQ(ini.userdirectory(), cfg.localRoot());
    EXPECT_TRUE(ini.createdNewFile());
    EXPECT_EQ(ini.fileName(), iniPath(cfg));
    EXPECT_EQ(ini.manufact(), QStringLiteral("Orvelt AG")); // from the template
    // The template is copied under each profile, but only the main program goes on to run the
    // initializer.
    EXPECT_EQ(runs, GetParam().initializerRuns ? 1 : 0);

    // Resetting the instance while keeping the configuration imitates a second program start over
    // the file just created.
    TIniHandler::resetInstance(); // second start: file exists, nothing is written
    // Taken before the store exists again, so the comparison at the end covers its creation as
    // well.
    const QByteArray before = testenv::readFile(iniPath(cfg));
    EXPECT_FALSE(TIniHandler::getInstance().createdNewFile());
    EXPECT_EQ(runs, GetParam().initializerRuns ? 1 : 0);
    EXPECT_EQ(testenv::readFile(iniPath(cfg)), before);
}

INSTANTIATE_TEST_SUITE_P(Profiles, IniCreation,
                         ::testing::Values(CreationCase{TIniProfile::MainProgram, true},
                                           CreationCase{TIniProfile::Converter, false},
                                           CreationCase{TIniProfile::Uninstaller, false}));

// Without a template no file is created at the start: the getters answer from their defaults, and
// the file first appears when a setter writes. It then holds just the one key that was set.
TEST(IniStore, WithoutTemplateTheSettingsStartFromTheirDefaults)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    EXPECT_FALSE(QFileInfo::exists(iniPath(cfg)));
    EXPECT_TRUE(ini.first_start());
    EXPECT_EQ(ini.Bus_Addr(), 250);
    ini.first_start(false);
    EXPECT_EQ(testenv::readFile(iniPath(cfg)), QByteArray("[general]\nfirst_start=0\n"));
}

TEST(IniStore, DataRootThatCannotBeHadIsAnErrorNamingThePath)
{
    testenv::ScopedConfig cfg;
    testenv::writeFile(cfg.base + QStringLiteral("/blocker"), "file");
    // Both possible roots are put below a plain file, so neither the user's folder nor the common
    // one can be created.
    qputenv("XDG_DATA_HOME", (cfg.base + QStringLiteral("/blocker/data")).toUtf8());
    platform::setKnownFolderOverride(platform::KnownFolder::ProgramData, cfg.base + QStringLiteral("/blocker/common"));
    try {
        TIniHandler::getInstance();
        FAIL() << "store created without a data root";
    } catch (const EFolderError& e) {
        // The error names the user's folder, which was tried first, not the common one.
        EXPECT_EQ(e.path(), cfg.base + QStringLiteral("/blocker/data/QUARLO_5"));
    }
}

TEST(IniStore, RoamingConventionMovesTheDataRoot)
{
    testenv::ScopedConfig cfg;
    // The convention decides the data root when the store is created, so wd.ini has to be there
    // before getInstance.
    testenv::writeFile(cfg.programFolder + QStringLiteral("/wd.ini"), "[directory]\nworkingdir=roaming\n");
    EXPECT_EQ(TIniHandler::getInstance().userdirectory(), cfg.roamingData + QStringLiteral("/QUARLO_5"));
}

// ---------------------------------------------------------------- defaults

TEST(IniStore, EmptyFileGivesEveryDefault)
{
    // With no template and an empty file, each value checked below can only be a default built
    // into the program.
    testenv::ScopedConfig cfg(false);
    testenv::writeFile(iniPath(cfg), "");
    auto& ini = TIniHandler::getInstance();
    EXPECT_EQ(ini.Language(), QStringLiteral("english.lang"));
    EXPECT_TRUE(ini.device_change_detect());
    EXPECT_FALSE(ini.autoprobe());
    EXPECT_EQ(ini.COM_PORT(), 1);
    EXPECT_EQ(ini.wl_schema_width(), 300);
    EXPECT_EQ(ini.viewer_dock_size(), 250);
    EXPECT_EQ(ini.LogFilesize(), 5000000);
    EXPECT_EQ(ini.ext(), QStringLiteral("WZ5"));
    EXPECT_EQ(ini.name_prototype(), QString());
    EXPECT_EQ(ini.bottom_time_format(), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    EXPECT_EQ(ini.legenden_position(), 3);
    EXPECT_EQ(ini.r2nd_decimals(), 2);
    EXPECT_DOUBLE_EQ(ini.l_max(), 1.0);
    EXPECT_DOUBLE_EQ(ini.r_max(), 30.0);
    EXPECT_DOUBLE_EQ(ini.left_increment(), 1.0);
    EXPECT_DOUBLE_EQ(ini.G(), 9.80665);
    EXPECT_DOUBLE_EQ(ini.density(), 998.2);
    EXPECT_EQ(ini.opendialog_width(), 500);
    EXPECT_EQ(ini.dbName(), QStringLiteral("quarlo5.db3"));
    EXPECT_EQ(ini.AquaInfo_Separator(), QStringLiteral(";"));
    EXPECT_EQ(ini._footer2(), QStringLiteral("footer2"));
    EXPECT_EQ(ini._field5(), QStringLiteral("WaterLevel"));
    // There are seven tab stops; four have defaults and the remaining three are 0.
    EXPECT_EQ(ini.report_tab_stops(), (Tmy_ARR{20, 120, 220, 320, 0, 0, 0}));
    EXPECT_EQ(ini.overstort_report_tab_stops(), (Tmy_ARR{20, 120, 220, 320, 0, 0, 0}));
    const T_CH_ARR names = ini.channel_names();
    EXPECT_EQ(names[0], QStringLiteral("P1-P2"));
    EXPECT_EQ(names[5], QStringLiteral("TOB2"));
    // A channel without a name of its own is called CH and its index, so index 6 gives CH6 and,
    // among the long names, index 14 gives CH14.
    EXPECT_EQ(names[6], QStringLiteral("CH6"));
    EXPECT_EQ(ini.channel_long_names()[3], QStringLiteral("Temperature"));
    EXPECT_EQ(ini.channel_long_names()[14], QStringLiteral("CH14"));
    EXPECT_EQ(testenv::readFile(iniPath(cfg)), QByteArray()); // reading wrote nothing
}

// A key that is present with nothing behind it counts as stored for texts, so the language is
// empty and not english.lang. A number cannot be read from an empty text, so the port falls back
// to 1.
TEST(IniStore, EmptyValuesGiveEmptyTextsButDefaultNumbers)
{
    testenv::ScopedConfig cfg(false);
    testenv::writeFile(iniPath(cfg), "[general]\nlanguage=\nautoprobe=\n[COM_PORT]\nPORT_NUMBER=\n");
    auto& ini = TIniHandler::getInstance();
    EXPECT_EQ(ini.Language(), QString());
    EXPECT_FALSE(ini.autoprobe());
    EXPECT_EQ(ini.COM_PORT(), 1);
}

TEST(IniStore, OlderProgramsUseTheLargerLogSize)
{
    testenv::ScopedConfig cfg(false);
    // Set before the store is created. The default log size is 30000000 under this profile,
    // against 5000000 in the test of the empty file.
    TIniHandler::setProfile(TIniProfile::Uninstaller);
    EXPECT_EQ(TIniHandler::getInstance().LogFilesize(), 30000000);
}

TEST(IniStore, ConverterFormatsDefaultToTheUsersFormats)
{
    testenv::ScopedConfig cfg(false);
    TFormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.LongTimeFormat = QStringLiteral("hh.nn.ss");
    // Replaces the user's formats for the length of the test; the converter settings take their
    // defaults from them because nothing is stored.
    ScopedFormatSettings scoped(fs);
    auto& ini = TIniHandler::getInstance();
    EXPECT_EQ(ini._date_format(), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(ini._time_format(), QStringLiteral("hh.nn.ss"));
}

// ---------------------------------------------------------------- folders

using FolderGetter = QString (TIniHandler::*)() const;

// One folder setting: the name for failure messages, the getter to call, and the expected path
// below the local data root.
struct IniFolderCase {
    const char* name;
    // Getter and setter share one name, so the type of this pointer is what selects the overload
    // without an argument.
    FolderGetter getter;
    const char* subpath;
};

// New folder settings belong in this table. EJUDir and EJU_ExportDir share one default folder, so
// their paths are equal on purpose.
const IniFolderCase kFolders[] = {
    {"ExportDir", &TIniHandler::ExportDir, "/QUARLO_5/data"},
    {"EJUDir", &TIniHandler::EJUDir, "/QUARLO_5/EJU"},
    {"EJU_ExportDir", &TIniHandler::EJU_ExportDir, "/QUARLO_5/EJU"},
    {"TemplateDir", &TIniHandler::TemplateDir, "/QUARLO_5/templates"},
    {"GrafikDir", &TIniHandler::GrafikDir, "/QUARLO_5/graphics"},
    {"config_Dir", &TIniHandler::config_Dir, "/QUARLO_5/configurations"},
    {"XL_Dir", &TIniHandler::XL_Dir, "/QUARLO_5/data_export/Excel"},
    {"CSV1_Dir", &TIniHandler::CSV1_Dir, "/QUARLO_5/data_export/CSV1"},
    {"CSV2_Dir", &TIniHandler::CSV2_Dir, "/QUARLO_5/data_export/CSV2"},
    {"XML_Dir", &TIniHandler::XML_Dir, "/QUARLO_5/data_export/XML"},
    {"HYD_Dir", &TIniHandler::HYD_Dir, "/QUARLO_5/data_export/HYDRAS"},
    {"TNO_Dir", &TIniHandler::TNO_Dir, "/QUARLO_5/data_export/TNO"},
    {"WSK_Dir", &TIniHandler::WSK_Dir, "/QUARLO_5/data_export/WISKI"},
    {"BNA_Dir", &TIniHandler::BNA_Dir, "/QUARLO_5/data_export/BNA"},
    {"GWBase_Dir", &TIniHandler::GWBase_Dir, "/QUARLO_5/data_export/GWBase"},
    {"AquaInfo_Dir", &TIniHandler::AquaInfo_Dir, "/QUARLO_5/data_export/AquaInfo"},
    {"dbSQLitePath", &TIniHandler::dbSQLitePath, "/QUARLO_5/SQLite"},
    {"input_dir", &TIniHandler::_input_dir, "/QUARLO_5/Data_Input"},
    {"output_dir", &TIniHandler::_output_dir, "/QUARLO_5/Data_Output"},
    {"log_file_dir", &TIniHandler::log_file_dir, "/QUARLO_5/logs"},
};

TEST(IniFolders, EveryDefaultLandsUnderTheDataRootAndExistsAfterARead)
{
    testenv::ScopedConfig cfg;
    auto& ini = TIniHandler::getInstance();
    for (const IniFolderCase& f : kFolders) {
        // Calling the getter through the pointer is also what creates the folder, which the check
        // after it relies on.
        const QString folder = (ini.*f.getter)();
        EXPECT_EQ(folder, cfg.localData + QString::fromLatin1(f.subpath)) << f.name;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << f.name;
    }
    // This folder is tested apart from the table because it lies below the documents folder, not
    // the data root.
    EXPECT_EQ(ini.DocumentsDir(), cfg.documents + QStringLiteral("/ORVELT/QUARLO_5"));
    EXPECT_TRUE(QFileInfo(ini.DocumentsDir()).isDir());
}

TEST(IniFolders, StoredFolderIsReturnedButTheDefaultIsStillCreated)
{
    testenv::ScopedConfig cfg;
    auto& ini = TIniHandler::getInstance();
    const QString other = cfg.base + QStringLiteral("/elsewhere");
    ini.ExportDir(other);
    // The default folder may exist already from an earlier step, so it is removed to prove that
    // the read below makes it again.
    QDir(cfg.localRoot() + QStringLiteral("/data")).removeRecursively();
    EXPECT_EQ(ini.ExportDir(), other);
    EXPECT_TRUE(QFileInfo(cfg.localRoot() + QStringLiteral("/data")).isDir());
}

// An empty stored path counts as nothing stored, unlike the empty language text, which is returned
// as it is.
TEST(IniFolders, EmptyStoredFolderReadsAsTheDefault)
{
    testenv::ScopedConfig cfg;
    auto& ini = TIniHandler::getInstance();
    ini.ExportDir(QString());
    EXPECT_EQ(ini.ExportDir(), cfg.localRoot() + QStringLiteral("/data"));
}

// A folder kept as typed before folders were made absolute ("Messdaten", "~/Messdaten") is the
// same folder below home whatever folder the program is started from, never one named "~".
TEST(IniFolders, AStoredRelativeFolderIsBelowHomeWhateverTheStartFolder)
{
    testenv::ScopedConfig cfg;
    auto& ini = TIniHandler::getInstance();
    const QString home = QDir::homePath();
    // The current folder belongs to the whole process, so it is remembered here and put back after
    // the loop.
    const QString started = QDir::currentPath();
    const QString elsewhere = cfg.base + QStringLiteral("/started_here");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // A bare name, one below "~", "~" alone and a path with dots in it all resolve against home;
    // only the absolute path is returned unchanged.
    const std::pair<const char*, QString> cases[] = {
        {"Messdaten", home + QStringLiteral("/Messdaten")},
        {"~/Messdaten", home + QStringLiteral("/Messdaten")},
        {"~", home},
        {"./a/../Messdaten", home + QStringLiteral("/Messdaten")},
        {"/abs/Messdaten", QStringLiteral("/abs/Messdaten")},
    };
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        ini.ExportDir(QString::fromUtf8(stored));
        // A second setting with its own key shows that the rule is not special to the first one.
        ini.CSV1_Dir(QString::fromUtf8(stored));
        // Each value is read from two different current folders; a path resolved against the
        // current folder would differ between them.
        for (const QString& from : {started, elsewhere}) {
            ASSERT_TRUE(QDir::setCurrent(from));
            EXPECT_EQ(ini.ExportDir(), read);
            EXPECT_EQ(ini.CSV1_Dir(), read);
        }
    }
    QDir::setCurrent(started);
}

TEST(IniFolders, UnavailableDefaultIsAnErrorOnlyWhenNothingIsStored)
{
    testenv::ScopedConfig cfg;
    auto& ini = TIniHandler::getInstance();
    // Stored while the data root still works, because the lines below make it impossible to create
    // any default folder.
    ini.config_Dir(QStringLiteral("/somewhere"));
    testenv::writeFile(cfg.base + QStringLiteral("/blocker"), "file");
    qputenv("XDG_DATA_HOME", (cfg.base + QStringLiteral("/blocker/data")).toUtf8());
    platform::setKnownFolderOverride(platform::KnownFolder::ProgramData, cfg.base + QStringLiteral("/blocker/common"));
    // Reading still tries to create the default folder, but a failure there is passed over when a
    // stored folder can be returned.
    EXPECT_EQ(ini.config_Dir(), QStringLiteral("/somewhere"));
    // Nothing is stored for this one, so the missing default has no substitute and the error
    // reaches the caller.
    EXPECT_THROW(ini.ExportDir(), EFolderError);
}

// ---------------------------------------------------------------- numbers

struct DensityCase {
    // Written with a point; the test swaps it for the separator under test before it goes into the
    // file.
    const char* stored;
    double expected;
    // Only null or not null matters here; the text itself is not compared, because a repaired file
    // holds 998.2 in each case.
    const char* fileAfter; // nullptr: left as it was
};

class DensityRepair : public ::testing::TestWithParam<std::tuple<DensityCase, char>> {};

TEST_P(DensityRepair, BadValuesAreRepairedAndWrittenBack)
{
    const auto [c, sep] = GetParam();
    testenv::ScopedConfig cfg(false);
    ScopedFormatSettings fs(withSeparator(QLatin1Char(sep)));
    QString stored = QString::fromLatin1(c.stored);
    // With the comma, "1000.5" is stored as "1000,5", so the same table serves both separators.
    stored.replace(QLatin1Char('.'), QLatin1Char(sep));
    const QByteArray before = "[physic]\ndensity=" + stored.toUtf8() + "\n";
    testenv::writeFile(iniPath(cfg), before);
    EXPECT_DOUBLE_EQ(TIniHandler::getInstance().density(), c.expected);
    // Starts as the unchanged file and is replaced only for cases that expect a repair, so an
    // unwanted write fails as well.
    QByteArray after = before;
    if (c.fileAfter)
        after = QByteArray("[physic]\ndensity=998") + sep + "2\n";
    EXPECT_EQ(testenv::readFile(iniPath(cfg)), after);
}

// Eight values under two separators give 16 runs. They mark the accepted range: 2000 passes, while
// 2500, 0 and -3 are replaced by 998.2, as are unreadable and infinite values. 999.87654 is read
// as 999.8765, yet the file keeps all its digits.
INSTANTIATE_TEST_SUITE_P(
    Table, DensityRepair,
    ::testing::Combine(::testing::Values(DensityCase{"abc", 998.2, "repaired"}, DensityCase{"2500", 998.2, "repaired"},
                                         DensityCase{"2000", 2000.0, nullptr}, DensityCase{"0", 998.2, "repaired"},
                                         DensityCase{"-3", 998.2, "repaired"}, DensityCase{"INF", 998.2, "repaired"},
                                         DensityCase{"999.87654", 999.8765, nullptr},
                                         DensityCase{"1000.5", 1000.5, nullptr}),
                       ::testing::Values('.', ',')));

TEST(DensityWriter, RoundsToFourDecimalsSoTheBoundaryBehaves)
{
    testenv::ScopedConfig cfg(false);
    ScopedFormatSettings fs(withSeparator(QLatin1Char(',')));
    auto& ini = TIniHandler::getInstance();
    // Rounds to 2000.0000 and is stored as 2000, which is just inside the range.
    ini.density(2000.00004);
    EXPECT_EQ(ini.file().readString(QStringLiteral("physic"), QStringLiteral("density"), {}), QStringLiteral("2000"));
    EXPECT_DOUBLE_EQ(ini.density(), 2000.0);
    // Rounds to 2000.0001, is stored so, and then lies above the limit, so the read below gives
    // the default 998.2.
    ini.density(2000.00006);
    EXPECT_EQ(ini.file().readString(QStringLiteral("physic"), QStringLiteral("density"), {}),
              QStringLiteral("2000,0001"));
    EXPECT_DOUBLE_EQ(ini.density(), 998.2);
}

TEST(DensityWriter, ConverterReadsTheOldWayAndNeverWritesBack)
{
    testenv::ScopedConfig cfg(false);
    TIniHandler::setProfile(TIniProfile::Converter);
    // The comma is read whatever the current separator is, and rounding to 3 decimals turns
    // 999,87654 into 999.877.
    testenv::writeFile(iniPath(cfg), "[physic]\ndensity=999,87654\n");
    auto& ini = TIniHandler::getInstance();
    EXPECT_DOUBLE_EQ(ini.density(), 999.877); // any separator, 3 decimals
    // The file is replaced under the living instance, and the next read already sees the new text.
    testenv::writeFile(iniPath(cfg), "[physic]\ndensity=abc\n");
    EXPECT_DOUBLE_EQ(ini.density(), 998.2);
    // In the main program the bad text would have been replaced by 998.2 in the file; the
    // converter leaves it alone.
    EXPECT_EQ(testenv::readFile(iniPath(cfg)), QByteArray("[physic]\ndensity=abc\n"));
    // Written with all its decimals, since the rounding to four places does not apply to the
    // converter.
    ini.density(999.12345);
    EXPECT_EQ(ini.file().readString(QStringLiteral("physic"), QStringLiteral("density"), {}),
              "999" + QString(FormatSettings().DecimalSeparator) + "12345");
}

// Settings written under one user's locale read the same under another's and stay as
// they were written: nothing reads as unreadable and is repaired over.
TEST(IniStore, NumbersWrittenUnderOneLocaleReadTheSameUnderEach)
{
    // All nine pairs are run, including those where writer and reader are the same, over locales
    // with a point and with a comma.
    const char* const locales[] = {"en_US", "de_DE", "fr_FR"};
    for (const char* writer : locales)
        for (const char* reader : locales) {
            SCOPED_TRACE(std::string(writer) + " -> " + reader);
            testenv::ScopedConfig cfg(false);
            auto& ini = TIniHandler::getInstance();
            {
                // Lives only in the inner block, so the writer's formats are gone before the
                // reader's take their place.
                ScopedFormatSettings fs(TFormatSettings::fromLocale(QLocale(QLatin1String(writer))));
                ini.density(1000.5);
                ini.G(9.81);
                ini.left_increment(2.5);
                ini.l_max(10.0);
            }
            // Taken before any read, so the comparison at the end of the round shows a repair that
            // should not have happened.
            const QByteArray written = testenv::readFile(iniPath(cfg));
            ScopedFormatSettings fs(TFormatSettings::fromLocale(QLocale(QLatin1String(reader))));
            EXPECT_DOUBLE_EQ(ini.density(), 1000.5);
            EXPECT_DOUBLE_EQ(ini.G(), 9.81);
            EXPECT_DOUBLE_EQ(ini.left_increment(), 2.5);
            EXPECT_DOUBLE_EQ(ini.l_max(), 10.0);
            EXPECT_EQ(testenv::readFile(iniPath(cfg)), written);
        }
}

// A stored text for gravity and the value it must be read as.
struct IniGravityCase {
    const char* stored;
    double expected;
};

class GravityRepair : public ::testing::TestWithParam<IniGravityCase> {};

TEST_P(GravityRepair, UnreadableOrImplausibleReadsAsStandardGravity)
{
    testenv::ScopedConfig cfg(false);
    // The separator is the point, so the stored "9,81" shows that a comma is understood all the
    // same.
    ScopedFormatSettings fs(withSeparator(QLatin1Char('.')));
    testenv::writeFile(iniPath(cfg), QByteArray("[physic]\ng=") + GetParam().stored + "\n");
    EXPECT_DOUBLE_EQ(TIniHandler::getInstance().G(), GetParam().expected);
}

// 9.7639 and 9.832 are still accepted, while 9.7 and 98.1 are too far off and read as 9.80665. So
// do letters, an empty text, NAN and INF.
INSTANTIATE_TEST_SUITE_P(Table, GravityRepair,
                         ::testing::Values(IniGravityCase{"9,81", 9.81}, IniGravityCase{"9.81", 9.81},
                                           IniGravityCase{"9.832", 9.832}, IniGravityCase{"9.7639", 9.7639},
                                           IniGravityCase{"9.7", 9.80665}, IniGravityCase{"98.1", 9.80665},
                                           IniGravityCase{"abc", 9.80665}, IniGravityCase{"", 9.80665},
                                           IniGravityCase{"NAN", 9.80665}, IniGravityCase{"INF", 9.80665}));

TEST(AxisLimits, UnreadableLimitsReadAsTheirDefaultsUnderEitherSeparator)
{
    for (const char sep : {'.', ','}) {
        testenv::ScopedConfig cfg(false);
        ScopedFormatSettings fs(withSeparator(QLatin1Char(sep)));
        // Mixes a comma and a point in one file, so under either separator one of the two numbers
        // is written the other way and must still be read.
        testenv::writeFile(iniPath(cfg), "[viewer]\nl_min=x\nl_max=2,5\nr_max=-INF\nr2nd_max=1.5E2\n");
        auto& ini = TIniHandler::getInstance();
        EXPECT_DOUBLE_EQ(ini.l_min(), 0.0);
        EXPECT_DOUBLE_EQ(ini.l_max(), 2.5);
        // The stored -INF is a number to some parsers, but it is no usable limit, so the default
        // 30 is returned.
        EXPECT_DOUBLE_EQ(ini.r_max(), 30.0);
        EXPECT_DOUBLE_EQ(ini.r2nd_max(), 150.0);
        ini.r_min(-0.5);
        // Writing follows the current separator, so the text is "-0.5" in one round and "-0,5" in
        // the other.
        EXPECT_EQ(ini.file().readString(QStringLiteral("viewer"), QStringLiteral("r_min"), {}),
                  QStringLiteral("-0") + QLatin1Char(sep) + QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(ini.r_min(), -0.5);
    }
}

// ---------------------------------------------------------------- colours

TEST(IniColours, ColourTextsRoundTripAndBadTextGivesTheDefault)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    EXPECT_EQ(ini.pressure_color(), QColor(0x00, 0x65, 0xCA));
    EXPECT_EQ(ini.conductivity_color(), QColor(0x00, 0x80, 0x80));
    const QString viewer = QStringLiteral("viewer");
    ini.pressure_color(QColor(0x00, 0x65, 0xCA));
    // The text holds the parts in the order blue, green, red: red 00, green 65 and blue CA become
    // $00CA6500. Reading it as red first would swap the outer two.
    EXPECT_EQ(ini.file().readString(viewer, QStringLiteral("p_color"), {}), QStringLiteral("$00CA6500"));
    ini.temperature_color(QColor(255, 255, 0));
    // A colour that has a name is stored by that name and not as a number.
    EXPECT_EQ(ini.file().readString(viewer, QStringLiteral("t_color"), {}), QStringLiteral("clYellow"));
    EXPECT_EQ(ini.temperature_color(), QColor(255, 255, 0));
    // Names are read without regard to capitals.
    ini.file().writeString(viewer, QStringLiteral("c_color"), QStringLiteral("clnavy"));
    EXPECT_EQ(ini.conductivity_color(), QColor(0, 0, 0x80));
    ini.file().writeString(viewer, QStringLiteral("c_color"), QStringLiteral("purplish"));
    EXPECT_EQ(ini.conductivity_color(), QColor(0x00, 0x80, 0x80)); // clTeal
    ini.trigger_on_color(QColor(0, 0x80, 0));
    // The trigger colours are kept in the section event, not with the viewer's colours.
    EXPECT_EQ(ini.file().readString(QStringLiteral("event"), QStringLiteral("trigger_on_color"), {}),
              QStringLiteral("clGreen"));
}

// The default colours run from yellow to blue in 15 steps. From one to the next blue rises by 17,
// green falls by 17 and red falls by 8.47, so index 1 has blue 17, green 238 and red 247, which is
// written $0011EEF7.
TEST(IniColours, ChannelColoursDefaultToTheYellowToBlueRamp)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    const QStringList colors = ini.gsm_channel_colors();
    ASSERT_EQ(colors.size(), 15);
    EXPECT_EQ(colors[0], QStringLiteral("clYellow"));
    EXPECT_EQ(colors[1], QStringLiteral("$0011EEF7"));  // 246.53 rounds to 247
    EXPECT_EQ(colors[14], QStringLiteral("$00EE1188")); // 136.42 rounds to 136
    // Only the first two entries are given, so the third must keep the default it had before.
    ini.gsm_channel_colors({QStringLiteral("clRed"), QStringLiteral("clBlue")});
    EXPECT_EQ(ini.gsm_channel_colors()[1], QStringLiteral("clBlue"));
    EXPECT_EQ(ini.gsm_channel_colors()[2], colors[2]);
}

// ---------------------------------------------------------------- windows

TEST(IniWindows, MaximisedWindowKeepsItsNormalBounds)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    QWidget w;
    w.setGeometry(40, 50, 300, 200);
    w.show();
    // The position includes the window frame while the size does not, which is how the store keeps
    // the two.
    const QRect normal(w.x(), w.y(), w.width(), w.height());
    ini.save_Form(w);
    w.showMaximized();
    // The second save meets a maximised window and may replace only the state, so the bounds saved
    // before stay in the file.
    ini.save_Form(w);
    const QString gui = QStringLiteral("gui");
    EXPECT_EQ(ini.file().readInteger(gui, QStringLiteral("QWidget_left"), -9), normal.x());
    EXPECT_EQ(ini.file().readInteger(gui, QStringLiteral("QWidget_width"), -9), 300);
    EXPECT_EQ(ini.file().readInteger(gui, QStringLiteral("QWidget_state"), -9), 2);

    QWidget again;
    ini.load_Form(again);
    // The window has not been shown, so it still has its normal size and carries the maximised
    // state only as a flag.
    EXPECT_EQ(again.width(), 300);
    EXPECT_EQ(again.height(), 200);
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST(IniWindows, MissingKeysKeepWhatTheWindowHas)
{
    testenv::ScopedConfig cfg(false);
    // Width is the only stored key, so the height must stay at the 80 the window already has.
    testenv::writeFile(iniPath(cfg), "[gui]\ntable_width=444\n");
    auto& ini = TIniHandler::getInstance();
    QWidget w;
    w.setGeometry(10, 20, 100, 80);
    ini.load_Table_size(w);
    EXPECT_EQ(w.width(), 444);
    EXPECT_EQ(w.height(), 80);
    ini.load_file_converter_size_pos(w);
    // Nothing is stored for the converter window, but it has a default size of its own, so here
    // the window's size is not kept.
    EXPECT_EQ(w.size(), QSize(720, 570));
}

// A window counts as reachable while enough of its title bar is on some screen. At x 1240 on a
// screen 1280 wide 40 pixels are left and it stays; at 1241 only 39 are left and it moves. It is
// then centred on the primary screen: (1280 - 400) / 2 = 440 and (984 - 300) / 2 = 342.
TEST(WindowPlace, AWindowNoScreenShowsGoesBackToThePrimaryScreen)
{
    using window_place::on_screen;
    // A screen to the left of the primary one has negative coordinates, so a negative x alone does
    // not mean that a window is lost.
    const QRect left(-1920, 0, 1920, 1040);
    const QRect primary(0, 0, 1280, 984);
    const QList<QRect> screens{left, primary};
    // A stored rectangle and where it must open. One larger than the primary screen is also cut to
    // that screen's size, so a width of 32767 becomes 1280.
    const struct {
        const char* what;
        QRect stored;
        QRect opens;
    } cases[] = {
        {"on the primary screen", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"on the second screen", {-1800, 50, 400, 300}, {-1800, 50, 400, 300}},
        {"its title bar just reachable", {1240, 964, 400, 300}, {1240, 964, 400, 300}},
        {"its title bar just out of reach", {1241, 964, 400, 300}, {440, 342, 400, 300}},
        {"above every screen", {100, -25, 400, 300}, {440, 342, 400, 300}},
        {"far away", {-30000, -30000, 400, 300}, {440, 342, 400, 300}},
        {"wider than all screens", {0, 0, 32767, 300}, {0, 342, 1280, 300}},
        {"larger than the primary screen", {-32767, -32767, 32767, 32767}, {0, 0, 1280, 984}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(on_screen(c.stored, screens, primary), c.opens) << c.what;
}

TEST(IniWindows, AbsurdStoredNumbersAreHeldToTheirRangeAndWindowsStayOnScreen)
{
    testenv::ScopedConfig cfg(false);
    // Each number is far outside its useful range, several of them at the limits of a 32 bit
    // integer, where adding or subtracting without a check would overflow.
    testenv::writeFile(iniPath(cfg), "[device_status]\ndelay=-2147483648\n"
                                     "[Device]\nBus_Addr=4096\n"
                                     "[logFile]\nFileSize=-5\n"
                                     "[length_units]\ncnt=2147483647\n"
                                     "[gui]\nQWidget_left=-30000\nQWidget_top=-30000\nQWidget_width=2147483647\n"
                                     "QWidget_height=2147483647\n"
                                     "table_left=2147483647\ntable_top=5\n"
                                     "[Opendialog]\nleft=-2147483648\ntop=-2147483648\nwidth=2147483647\n"
                                     "height=2147483647\n");
    auto& ini = TIniHandler::getInstance();
    // Numbers outside the range are moved to its nearest end instead of falling back to the
    // default: the delay rises to 1, the address 4096 drops to 255, and the log size rises to
    // 1024.
    EXPECT_EQ(ini.devstatus_delay(), 1);
    EXPECT_EQ(ini.Bus_Addr(), 255);
    EXPECT_EQ(ini.LogFilesize(), 1024);
    // Window coordinates and sizes are held between -32767 and 32767, so later sums of position
    // and size stay well inside an int.
    EXPECT_EQ(ini.opendialog_left(), -32767);
    EXPECT_EQ(ini.opendialog_width(), 32767);
    // The stored count would ask for two thousand million factors; the list is limited to 64 at
    // most.
    EXPECT_LE(ini.length_factors().size(), 64u);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    ini.load_Form(w);
    // The stored position and size are both impossible, so the window must be moved and shrunk
    // until it fits the free area of the screen.
    EXPECT_TRUE(screen.contains(w.geometry())) << w.x() << "," << w.y() << " " << w.width() << "x" << w.height();
    // Stored again where it opened, it is no longer lost.
    ini.save_Form(w);
    EXPECT_EQ(ini.file().readInteger("gui", "QWidget_left", 0), w.x());
    EXPECT_EQ(ini.file().readInteger("gui", "QWidget_width", 0), w.width());

    QWidget table;
    table.resize(300, 200);
    // Only a position is stored for the table, so it is moved onto the screen while its size stays
    // 300 by 200.
    ini.load_Table_size(table);
    EXPECT_TRUE(screen.contains(table.geometry()));
    EXPECT_EQ(table.size(), QSize(300, 200));
}

// The state is stored under the object name, so two boxes with the same name share it. A box
// without a name of its own could not be told from others.
TEST(IniWindows, CheckBoxStateUnderItsName)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    QCheckBox box;
    box.setObjectName(QStringLiteral("wl_channel_3"));
    box.setChecked(true);
    ini.save_checkbox_state(box);
    QCheckBox other;
    other.setObjectName(QStringLiteral("wl_channel_3"));
    ini.read_checkbox_state(other);
    EXPECT_TRUE(other.isChecked());
}

// ---------------------------------------------------------------- chart

TEST(IniChart, SectionWithOnlyTheHintKeysGivesAllDefaults)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    // With no section at all the result is empty, which lets the caller tell "never saved" from
    // "saved with defaults".
    EXPECT_FALSE(ini.read_chart_props(QStringLiteral("Chart")).has_value());
    // Writes a key into the chart's section, so the section now exists without holding anything
    // about the appearance.
    ini.hint_option(true);
    const auto a = ini.read_chart_props(QStringLiteral("Chart"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a, TChartAppearance{});
    EXPECT_EQ(a->left.gridColor, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(a->gradientStartColor, QColor(0x80, 0x80, 0x80));
}

TEST(IniChart, AppearanceRoundTrips)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    // Only some fields are changed; the others must come back with their defaults, as the whole
    // structure is compared.
    TChartAppearance a;
    a.left.axisColor = QColor(1, 2, 3);
    a.right.axisWidth = 4;
    a.bottom.gridColor = Qt::red;
    a.gradient = true;
    a.gradientMidColor = QColor(9, 8, 7);
    a.gradientDirection = 7;
    ini.save_chart_props(QStringLiteral("Chart"), a);
    // Saved as "Chart" and read as "chart", so the section name is found without regard to
    // capitals.
    EXPECT_EQ(ini.read_chart_props(QStringLiteral("chart")), a);
}

// ---------------------------------------------------------------- every key

// Writes every writable setting once; the file's keys must be the golden list.
void writeEverything(TIniHandler& ini)
{
    // The values hardly matter from here on, since only the names of the written keys are
    // compared. A new setting needs a call here and a line in the golden list, or the test will
    // not notice it.
    ini.first_start(false);
    ini.use_documents_folder_decision_made(true);
    ini.use_documents_folder_vers5_2(true);
    ini.autoprobe(true);
    ini.device_change_detect(false);
    ini.build_overview_at_startup(true);
    ini.automatic_onlinemode(true);
    ini.Language(QStringLiteral("deutsch.lang"));
    ini.autostart_viewer(false);
    ini.ExportDir(QStringLiteral("/x"));
    ini.EJUDir(QStringLiteral("/x"));
    ini.config_Dir(QStringLiteral("/x"));
    ini.G(9.81);
    ini.density(1000);
    ini.COM_PORT(3);
    ini.PREFERRED_COM(4);
    ini.USE_PREF_PORT_ONLY(true);
    // Writes back the defaults just read, which turns them into stored keys, one for each channel.
    ini.gsm_channel_colors(ini.gsm_channel_colors());
    ini.wl_schema_width(1);
    ini.viewer_dock_size(1);
    ini.floating_tables(true);
    QWidget w;
    // The widget is never shown; saving needs only its size and position, and the keys are written
    // all the same.
    ini.save_Table_size(w);
    ini.save_WL_Schema_size(w);
    ini.check_box_selection(true);
    ini.show_checkbox_dialog(false);
    ini.LogCommunicationMode(2);
    ini.LogViewerMode(2);
    ini.LogConverterMode(2);
    ini.LogTranslatorMode(2);
    ini.LogCoreMode(2);
    ini.LogDBMode(2);
    ini.naming_convention(false);
    ini.user_text_1(QStringLiteral("a"));
    ini.user_text_2(QStringLiteral("b"));
    ini.name_prototype(QStringLiteral("c"));
    ini.channel_long_names(ini.channel_long_names());
    ini.l_min(1);
    ini.l_max(1);
    ini.r_min(1);
    ini.r_max(1);
    ini.r2nd_min(1);
    ini.r2nd_max(1);
    ini.axismode(1);
    ini.l_decimals(1);
    ini.r_decimals(1);
    ini.r2nd_decimals(1);
    ini.left_increment(2);
    ini.right_increment(2);
    ini.right2nd_increment(2);
    ini.bottom_increment(1);
    ini.bottom_multi_line(true);
    ini.bottom_lable_angle(1);
    ini.bottom_time_format_index(1);
    ini.bottom_time_format(QStringLiteral("hh:nn"));
    ini.draw_cursor(true);
    ini.show_legend(false);
    ini.legenden_position(1);
    ini.show_left_grid(false);
    ini.show_right_grid(false);
    ini.show_right2_grid(false);
    ini.pressure_color(Qt::red);
    ini.temperature_color(Qt::red);
    ini.conductivity_color(Qt::red);
    ini.pressure_h_color(Qt::red);
    ini.temperature_h_color(Qt::red);
    ini.conductivity_h_color(Qt::red);
    ini.auto_highlight(false);
    ini.individual_colors(false);
    ini.trigger_on_color(Qt::red);
    ini.trigger_off_color(Qt::red);
    ini.report_tab_stops(Tmy_ARR{1, 2, 3, 4, 5, 6, 7});
    ini.overstort_report_tab_stops(Tmy_ARR{1, 2, 3, 4, 5, 6, 7});
    ini.Bus_Addr(1);
    ini.opendialog_left(1);
    ini.opendialog_top(1);
    ini.opendialog_width(1);
    ini.opendialog_height(1);
    // Even a default appearance is written out in full, so all of its keys appear in the file.
    ini.save_chart_props(QStringLiteral("Chart"), TChartAppearance{});
    ini.hint_option(false);
    ini.static_hint(true);
    ini.prompt_user_meas(true);
    ini.user_rows(3);
    ini.user_cols(3);
    ini.XL_Dir(QStringLiteral("/x"));
    ini.CSV1_Dir(QStringLiteral("/x"));
    ini.CSV2_Dir(QStringLiteral("/x"));
    ini.XML_Dir(QStringLiteral("/x"));
    ini.HYD_Dir(QStringLiteral("/x"));
    ini.TNO_Dir(QStringLiteral("/x"));
    ini.WSK_Dir(QStringLiteral("/x"));
    ini.BNA_Dir(QStringLiteral("/x"));
    ini.GWBase_Dir(QStringLiteral("/x"));
    ini.AquaInfo_Dir(QStringLiteral("/x"));
    ini.start_from_viewer(true);
    ini.favourite_format(QStringLiteral("CSV1"));
    ini.Hydras_Level_Stellen(3);
    ini.Hydras_Temperatur_Stellen(3);
    ini.DelftFEWS_miss_val(QStringLiteral("-1"));
    ini.AquaInfo_MstID(QStringLiteral("a"));
    ini.AquaInfo_DateMarker(QStringLiteral("a"));
    ini.AquaInfo_TimeMarker(QStringLiteral("a"));
    ini.AquaInfo_TempMarker(QStringLiteral("a"));
    ini.AquaInfo_WLMarker(QStringLiteral("a"));
    ini.AquaInfo_Separator(QStringLiteral(","));
    ini.AquaInfo_whichID(true);
    ini.dbSQLitePath(QStringLiteral("/x"));
    ini.dbName(QStringLiteral("x.db3"));
    ini.filter(2);
    ini.devstatus_delay(2);
    ini.help_update(false);
    ini._title(QStringLiteral("t"));
    ini._header1(QStringLiteral("t"));
    ini._header2(QStringLiteral("t"));
    ini._header3(QStringLiteral("t"));
    ini._footer1(QStringLiteral("t"));
    ini._footer2(QStringLiteral("t"));
    ini._footer3(QStringLiteral("t"));
    ini._input_dir(QStringLiteral("/x"));
    ini._output_dir(QStringLiteral("/x"));
    ini._column_seperator(QStringLiteral(","));
    ini._filter_number(QStringLiteral("02"));
    ini._date_format(QStringLiteral("dd.mm.yyyy"));
    ini._time_format(QStringLiteral("hh:nn:ss"));
    ini._file_extension(QStringLiteral(".TXT"));
    ini._include_header(true);
    ini._field1(QStringLiteral("f"));
    ini._field2(QStringLiteral("f"));
    ini._field3(QStringLiteral("f"));
    ini._field4(QStringLiteral("f"));
    ini._field5(QStringLiteral("f"));
}

TEST(IniGolden, EveryWritableSettingWritesExactlyTheGoldenKeys)
{
    testenv::ScopedConfig cfg(false);
    auto& ini = TIniHandler::getInstance();
    writeEverything(ini);

    QStringList written;
    // Collects the keys as section/key in the order the store returns them. The golden list is
    // compared in the same order, so moving a line there fails the test too.
    for (const QString& section : ini.file().readSections())
        for (const QString& key : ini.file().readSection(section))
            written << section + QLatin1Char('/') + key;
    // The source folder comes from the build as a macro, so the list is found whatever folder the
    // test runs in.
    const QString golden = QStringLiteral(QUARLO_SOURCE_DIR "/tests/core/quarlo5_ini_keys.txt");
    QStringList expected;
    // Blank lines and lines starting with # are skipped, so the list may carry notes.
    for (const QString& line : QString::fromUtf8(testenv::readFile(golden)).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            expected << line.trimmed();
    // Both lists are joined into one text, so a failure prints the differing lines and not just a
    // difference in length.
    EXPECT_EQ(written.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

} // namespace
