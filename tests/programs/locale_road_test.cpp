// The programs as a user of a decimal-comma desktop starts them: LANG and
// LC_ALL set before the program runs, against a simulated logger and real files.

#include "converter/converter_fixture.h"
#include "data/wz5_bytes.h"
#include "data/wz5_fixture.h"
#include "data/wz5_header.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <clocale>
#include <locale.h>
#include <sqlite3.h>

namespace {

// A desktop locale and the decimal separator its numbers are shown with.
struct DesktopLocale {
    const char* name;
    char separator;
};
const DesktopLocale desktopLocales[] = {{"de_DE.UTF-8", ','}, {"fr_FR.UTF-8", ','}, {"en_US.UTF-8", '.'}};

std::string localeName(const ::testing::TestParamInfo<DesktopLocale>& info)
{
    std::string name = info.param.name;
    name.erase(name.find('.'));
    return name;
}

// The program's environment: the desktop locale, a data root of its own below
// `base` whose first start is done, the logger on the extra port.
QProcessEnvironment desktopEnvironment(const char* locale, const QString& base)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QLatin1String(locale));
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
    env.insert(QStringLiteral("XDG_DATA_HOME"), base);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base);
    return env;
}

// The run is only worth something where the machine has the locale.
bool installed(const char* locale)
{
    const locale_t l = newlocale(LC_ALL_MASK, locale, nullptr);
    if (l)
        freelocale(l);
    return l != nullptr;
}

bool writeSettings(const QString& base, const QByteArray& sections)
{
    return testenv::writeFile(base + QStringLiteral("/QUARLO_5/quarlo5.ini"),
                              "[general]\nfirst_start=0\nuse_documents_folder_decision_made=1\n" + sections);
}

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(testenv::patienceMs)) {
        p.kill();
        p.waitForFinished(testenv::patienceMs);
    }
}

// The rows of the catalogue's table of stored files, or -1 while it cannot be read.
int storedRows(const QString& database)
{
    if (!QFile::exists(database))
        return -1;
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from devices", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

class LocaleRoadProgram : public ::testing::TestWithParam<DesktopLocale> {};

// "Quarlo5_XE2 autoread" under `loc` with its data root below `base`: finds
// the logger, reads its first recording and stores it: a file in the data
// folder and its row in the catalogue, with no box in the way.
void expectAutoreadStores(const DesktopLocale& loc, const QString& base)
{
    ASSERT_TRUE(writeSettings(base, "[COM_PORT]\nPORT_NUMBER=241\n"));

    QProcess sim;
    sim.start(testenv::binDir() + QStringLiteral("/quarlo_sim"),
              {QStringLiteral("--class"), QStringLiteral("5"), QStringLiteral("--group"), QStringLiteral("5"),
               QStringLiteral("--serial"), QStringLiteral("4711"), QStringLiteral("--recordings"),
               QStringLiteral("10x7@0x0E")});
    ASSERT_TRUE(sim.waitForStarted(testenv::patienceMs));
    while (!sim.canReadLine() && sim.waitForReadyRead(testenv::patienceMs)) {
    }
    const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(port.startsWith(QStringLiteral("/dev/"))) << port.toStdString();

    QProcess program;
    QProcessEnvironment env = desktopEnvironment(loc.name, base);
    env.insert(QStringLiteral("QUARLO_PORTS"), port);
    program.setProcessEnvironment(env);
    program.start(testenv::binDir() + QStringLiteral("/Quarlo5_XE2"), {QStringLiteral("autoread")});
    ASSERT_TRUE(program.waitForStarted(testenv::patienceMs));

    const QString data = base + QStringLiteral("/QUARLO_5/data");
    const QString database = base + QStringLiteral("/QUARLO_5/SQLite/quarlo5.db3");
    QStringList stored;
    int rows = -1;
    for (QDeadlineTimer patience(testenv::patienceMs); !patience.hasExpired() && program.state() == QProcess::Running;) {
        stored = QDir(data).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
        rows = storedRows(database);
        if (!stored.isEmpty() && rows >= 1)
            break;
        program.waitForFinished(200);
    }
    const bool ranOn = program.state() == QProcess::Running;
    stop(program);
    stop(sim);
    EXPECT_TRUE(ranOn) << program.readAllStandardError().toStdString();
    EXPECT_EQ(stored.size(), 1) << "no recording stored under " << loc.name;
    EXPECT_EQ(rows, 1) << "no catalogue row under " << loc.name;
}

TEST_P(LocaleRoadProgram, AutoreadStoresTheRecording)
{
    const DesktopLocale loc = GetParam();
    ASSERT_TRUE(installed(loc.name)) << loc.name << " is not installed";
    expectAutoreadStores(loc, testenv::freshDir(QStringLiteral("autoread_") + QLatin1String(loc.name)));
}

// A link in the data folder to a document on a stick not plugged in keeps
// no recording of the unattended read from the data folder.
TEST_P(LocaleRoadProgram, AutoreadStoresBesideALinkThatLeadsNowhere)
{
    const DesktopLocale loc = GetParam();
    ASSERT_TRUE(installed(loc.name)) << loc.name << " is not installed";
    const QString base = testenv::freshDir(QStringLiteral("autoread_link_") + QLatin1String(loc.name));
    const QString data = base + QStringLiteral("/QUARLO_5/data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QFile::link(QStringLiteral("/media/stick_not_plugged/Bericht.pdf"), data + QStringLiteral("/Bericht.pdf")));
    expectAutoreadStores(loc, base);
}

// The batch converter turns a recording into water levels written with the
// desktop's decimal separator: 0.2, 0.4 and 0.6 bar over 1000 kg/m3 at
// 9.80665 m/s2, plus the offset 0.5 m, are 2.539, 4.579 and 6.618 m.
TEST_P(LocaleRoadProgram, ConverterWritesLevelsWithTheDesktopSeparator)
{
    const DesktopLocale loc = GetParam();
    ASSERT_TRUE(installed(loc.name)) << loc.name << " is not installed";
    const QString base = testenv::freshDir(QStringLiteral("converter_") + QLatin1String(loc.name));
    const QString in = base + QStringLiteral("/QUARLO_5/Data_Input");
    const QString out = base + QStringLiteral("/QUARLO_5/Data_Output");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(writeSettings(base, "[quarlo_converter]\ninput_directory=" + in.toUtf8() + "\noutput_directory=" +
                                        out.toUtf8() + "\n"));
    convtest::writeWz5(in + QStringLiteral("/well.WZ5"), convtest::recording(3));

    QProcess program;
    QProcessEnvironment env = desktopEnvironment(loc.name, base);
    env.insert(QStringLiteral("QUARLO_SMOKE_CLICKS"), QStringLiteral("window.select_add_all,window.start_convert_btn"));
    program.setProcessEnvironment(env);
    program.start(testenv::binDir() + QStringLiteral("/QuarloConverter"), {});
    ASSERT_TRUE(program.waitForStarted(testenv::patienceMs));
    const QString written = out + QStringLiteral("/well.CSV");
    for (QDeadlineTimer patience(testenv::patienceMs);
         !QFile::exists(written) && !patience.hasExpired() && program.state() == QProcess::Running;)
        program.waitForFinished(200);
    stop(program);

    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing converted under " << loc.name;
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const char* levels[] = {"2.539", "4.579", "6.618"};
    for (int i = 0; i < 3; ++i) {
        QByteArray level(levels[i]);
        level.replace('.', loc.separator);
        EXPECT_TRUE(lines[i].trimmed().endsWith(";" + level)) << lines[i].toStdString();
    }
}

// The user's own long names outlive a start that shows a recording of a GSM
// logger (whose name set is put in force to name its channels) and the exit.
TEST_P(LocaleRoadProgram, ShowingAGsmRecordingKeepsTheUsersLongNames)
{
    const DesktopLocale loc = GetParam();
    ASSERT_TRUE(installed(loc.name)) << loc.name << " is not installed";
    const QString base = testenv::freshDir(QStringLiteral("long_names_") + QLatin1String(loc.name));
    ASSERT_TRUE(writeSettings(base, {}));
    const QStringList own{QString::fromUtf8("Pegel Brunnen"), QString::fromUtf8("Luftdruck"), QString::fromUtf8("Wasserdruck"),
                          QString::fromUtf8("Wassertemperatur"), QString::fromUtf8("Lufttemperatur"), QString::fromUtf8("Bodentemperatur"),
                          QString::fromUtf8("Regen"), QString::fromUtf8("Zähler 7"), QString::fromUtf8("Zähler 8"),
                          QString::fromUtf8("Kanal 9"), QString::fromUtf8("Leitfähigkeit"), QString::fromUtf8("Leitfähigkeit 2"),
                          QString::fromUtf8("Kanal 12"), QString::fromUtf8("Kanal 13"), QString::fromUtf8("Reserve")};
    const QString longNames = base + QStringLiteral("/QUARLO_5/long_names.txt");
    const QByteArray written = wz5test::lines(own);
    ASSERT_TRUE(testenv::writeFile(longNames, written));

    T_MesuredData gsm = wz5test::recording(0x000E);
    gsm.device_info.Class = 9, gsm.device_info.GSMTyp = 3;
    const QString path = base + QStringLiteral("/gsm.WZ5");
    wz5::write_native_file(path, gsm, wz5test::shortNames());

    QProcess program;
    QProcessEnvironment env = desktopEnvironment(loc.name, base);
    env.insert(QStringLiteral("QUARLO_SMOKE_TEST"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(testenv::binDir() + QStringLiteral("/Quarlo5_XE2"), {path});
    ASSERT_TRUE(program.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(testenv::readFile(longNames), written) << "long_names.txt changed under " << loc.name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, LocaleRoadProgram, ::testing::ValuesIn(desktopLocales), localeName);

} // namespace
