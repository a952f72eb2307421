// The three programs start, show their caption and leave cleanly.

#include "converter/quarlo_converter_main.h"
#include "core/IniHandler.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/wz5_fixture.h"
#include "data/wz5_header.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "test_env.h"
#include "uninstaller/uninstall_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>

namespace {

// The main program's first start asks its questions in dialogs of its own;
// these tests start it as a user who has answered them.
void firstStartDone()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.first_start(false);
    ini.use_documents_folder_decision_made(true);
}

// A start for the smoke harness on the data folders below `base`, pressing `clicks` in the dialogs it shows.
QProcessEnvironment smokeEnvironment(const QString& base, const QString& clicks)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARLO_SMOKE_TEST"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUARLO_SMOKE_CLICKS"), clicks);
    env.insert(QStringLiteral("XDG_DATA_HOME"), base);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base);
    return env;
}

struct ProgramCase {
    const char* binary;
    const char* caption;
};

class ProgramStart : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramStart, ShowsItsCaptionAndExitsCleanly)
{
    const ProgramCase c = GetParam();
    firstStartDone();
    const QString exe = testenv::binDir() + QLatin1Char('/') + QLatin1String(c.binary);
    ASSERT_TRUE(QFileInfo::exists(exe)) << exe.toStdString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARLO_SMOKE_TEST"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QLatin1String(c.caption));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart,
                         ::testing::Values(ProgramCase{"Quarlo5_XE2", "Quarlo 5.3"},
                                           ProgramCase{"QuarloConverter", "QUARLO Converter"},
                                           ProgramCase{"Quarlo5_Uninstall", "Uninstall Quarlo5 Data"}),
                         [](const auto& info) { return std::string(info.param.binary); });

// A recording named on the command line opens in the viewer with its docked
// table and information page: the whole program, linked as users get it.
TEST(MainProgram, OpensARecordingFromItsCommandLineAndLeavesCleanly)
{
    firstStartDone();
    T_MesuredData r = wz5test::recording(0x000E);
    r.record_number = QStringLiteral("321_1_2012_05_31_14_05_00");
    const QString path = testenv::freshDir(QStringLiteral("cmdline")) + QStringLiteral("/rec.WZ5");
    wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARLO_SMOKE_TEST"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(testenv::binDir() + QStringLiteral("/Quarlo5_XE2"), {path});
    ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(ProgramWindows, CarryTheirCaptions)
{
    firstStartDone();
    Tmain_Form main;
    Tquarlo_converter_main_frm conv;
    Tunistall_form uninst;
    EXPECT_EQ(main.windowTitle(), QLatin1String("QUARLO 5 XE2"));
    EXPECT_EQ(conv.windowTitle(), QLatin1String("QUARLO Converter"));
    EXPECT_EQ(uninst.windowTitle(), QLatin1String("Uninstall Quarlo5 Data"));
}

} // namespace

namespace {

// A second start with a file name hands it to the running program and ends without a window of its own.
TEST(MainProgramInstance, SecondStartHandsOverAndEndsWithoutAWindow)
{
    const QString exe = testenv::binDir() + QStringLiteral("/Quarlo5_XE2");
    firstStartDone();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The running program answers when its start is done: the hand-over waits as long as the test.
    env.insert(QStringLiteral("QUARLO_HAND_OVER_MS"), QString::number(testenv::patienceMs));
    const QString socket = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/loggerpipe");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted(testenv::patienceMs));
    for (QDeadlineTimer patience(testenv::patienceMs); !QFileInfo::exists(socket) && !patience.hasExpired();)
        first.waitForFinished(50);
    ASSERT_TRUE(QFileInfo::exists(socket));

    const QString file = testenv::binDir() + QStringLiteral("/cfg/quarlo5.ini");
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {file});
    // A start that could not hand over would run on as a program of its own.
    ASSERT_TRUE(second.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(testenv::patienceMs);
}

} // namespace

namespace {

// A new user leaves the first start at each of its dialogs: the program ends
// normally, whether it stops there or goes on to its window.
TEST(MainProgramFirstStart, EndsNormallyWhereverTheUserLeavesIt)
{
    struct Case {
        const char* name;
        // On the dialogs in turn: language, USB driver, administrator (only for root), device, catalogue.
        // All but the administrator's are left only by their buttons.
        const char* clicks;
        bool firstStartLeftOpen;
    };
    const Case cases[] = {
        {"quit in the USB driver dialog", "next_btn,abbort_config_btn", true},
        {"every dialog passed, the administrator's closed", "next_btn,next_btn,escape,next_btn,next_btn", false},
    };
    const QString exe = testenv::binDir() + QStringLiteral("/Quarlo5_XE2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniHandler& ini = TIniHandler::getInstance();
        ini.first_start(true);
        ini.use_documents_folder_decision_made(true);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUARLO_SMOKE_TEST"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUARLO_SMOKE_CLICKS"), QLatin1String(c.clicks));
        p.setProcessEnvironment(env);
        p.start(exe, {});
        ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(ini.first_start(), c.firstStartLeftOpen);
    }
    firstStartDone();
}

} // namespace

namespace {

// The data root, or a folder below it, cannot be made: the program says which
// folder in a box and ends normally instead of being torn down.
TEST(MainProgramStart, AFolderItCannotUseIsNamedAndTheStartEnds)
{
    struct Case {
        const char* name;
        const char* blocked; // made a file where the folder belongs
        bool settingsReady;  // the first start is done in that data root
    };
    const Case cases[] = {
        {"data root", "QUARLO_5", false},
        {"data folder", "QUARLO_5/data", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = testenv::freshDir(QStringLiteral("blocked_") + QString::number(&c - cases));
        QDir(base).mkpath(QStringLiteral("QUARLO_5"));
        if (c.settingsReady) {
            QFile ini(base + QStringLiteral("/QUARLO_5/quarlo5.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write("[general]\nfirst_start=0\nuse_documents_folder_decision_made=1\n");
        }
        const QString blocked = base + QLatin1Char('/') + QLatin1String(c.blocked);
        QDir(blocked).removeRecursively();
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        QProcess p;
        p.setProcessEnvironment(smokeEnvironment(base, QStringLiteral("escape")));
        p.start(testenv::binDir() + QStringLiteral("/Quarlo5_XE2"), {});
        ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 1);
        const QString shown = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(shown.contains(QStringLiteral("Cannot use the folder ") + blocked)) << shown.toStdString();
    }
}

} // namespace

namespace {

// Each program starts on a settings file it cannot write (read-only, lacking
// the keys a start fills in) and on a full data root: a refused write is told
// in a box naming the cause, or its default serves the run; no program aborts.
// The file systems are made in a private mount namespace; where the test may
// not make one, it is skipped.
TEST(ProgramsStart, ASettingsFileThatTakesNoWriteIsToldAndNoProgramAborts)
{
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const struct {
        const char* name;
        const char* mount; // run in the namespace before the program; %1 is the data root
        int cause; // shown in the words the system gives it in the user's language
    } disks[] = {
        {"read-only settings file", "mount --bind %1/quarlo5.ini %1/quarlo5.ini && mount -o remount,ro,bind %1/quarlo5.ini",
         EROFS},
        {"full data root",
         "cp %1/quarlo5.ini %1.ini && mount -t tmpfs -o size=16k tmpfs %1 && cp %1.ini %1/quarlo5.ini && "
         "(dd if=/dev/zero of=%1/fill bs=1k count=64 2>/dev/null; true)",
         ENOSPC},
    };
    for (const char* program : {"Quarlo5_XE2", "QuarloConverter", "Quarlo5_Uninstall"})
        for (const auto& d : disks) {
            SCOPED_TRACE(std::string(program) + " / " + d.name);
            const QString base = testenv::freshDir(QStringLiteral("refusing"));
            const QString root = base + QStringLiteral("/QUARLO_5");
            ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/quarlo5.ini"),
                                           "[general]\nfirst_start=0\nuse_documents_folder_decision_made=1\n"));
            QProcess p;
            p.setProcessEnvironment(smokeEnvironment(base, QStringLiteral("escape,escape,escape,escape")));
            const QString script = QLatin1String(d.mount).arg(root) + QStringLiteral(" && exec \"$0\"");
            p.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                                testenv::binDir() + QLatin1Char('/') + QLatin1String(program)});
            ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            const QString shown = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
            EXPECT_FALSE(err.contains(QStringLiteral("terminate called"))) << err.toStdString();
            // What a box said names the file and the cause.
            for (const QString& line : shown.split(QLatin1Char('\n')))
                if (line.contains(QStringLiteral("Cannot")))
                    EXPECT_TRUE(line.contains(root) && line.contains(testenv::systemText(d.cause))) << line.toStdString();
        }
}

} // namespace

namespace {

// A settings file that is a link to a place that is gone (a share not mounted):
// each program opens its window and ends normally, one that writes its settings
// says that it cannot, and the link stays as the user made it.
TEST(ProgramsStart, ASettingsLinkToAMissingPlaceIsToldAndEveryProgramOpens)
{
    const struct {
        const char* binary;
        const char* caption;
        bool writesSettings;
    } programs[] = {{"Quarlo5_XE2", "Quarlo 5.3", true},
                    {"QuarloConverter", "QUARLO Converter", true},
                    {"Quarlo5_Uninstall", "Uninstall Quarlo5 Data", false}};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.binary);
        const QString base = testenv::freshDir(QStringLiteral("settings_link"));
        const QString root = base + QStringLiteral("/QUARLO_5");
        const QString target = base + QStringLiteral("/share/quarlo5.ini");
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QFile::link(target, root + QStringLiteral("/quarlo5.ini")));
        QProcess p;
        p.setProcessEnvironment(smokeEnvironment(base, QStringLiteral("escape,escape,escape,escape,escape")));
        p.start(testenv::binDir() + QLatin1Char('/') + QLatin1String(program.binary), {});
        ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QStringList shown = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(program.caption))) << shown.join('\n').toStdString();
        const QString word = QStringLiteral("Cannot write ") + root + QStringLiteral("/quarlo5.ini: ") +
                             testenv::systemText(ENOENT);
        EXPECT_EQ(std::any_of(shown.begin(), shown.end(), [&](const QString& l) { return l.endsWith(word); }),
                  program.writesSettings)
            << shown.join('\n').toStdString();
        EXPECT_EQ(QFileInfo(root + QStringLiteral("/quarlo5.ini")).symLinkTarget(), target);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

} // namespace
