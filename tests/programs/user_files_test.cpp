// The files the user keeps come out of a start and a normal exit of each
// program exactly as the user left them, after the program has loaded a set
// of someone else's: a recording of another logger, a conversion.

#include "converter/converter_fixture.h"
#include "data/wz5_fixture.h"
#include "data/wz5_header.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <locale.h>
#include <sqlite3.h>

namespace {

// The user's long names as the program writes them: UTF-16LE after FF FE, each line ended by CR LF.
QByteArray utf16File(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& l : lines)
        for (QChar c : l + QStringLiteral("\r\n"))
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

const QStringList usersLongNames = {
    QStringLiteral("Well level"),  QStringLiteral("Air pressure"), QStringLiteral("Pegel Süd"),
    QStringLiteral("Wassertemperatur"), QStringLiteral("Lufttemperatur"), QStringLiteral("Sonde 2 °C"),
    QStringLiteral("Regen"),      QStringLiteral("Kanal sieben"), QStringLiteral("Kanal acht"),
    QStringLiteral("Kanal neun"), QStringLiteral("Leitwert"),     QStringLiteral("Leitwert 25 °C"),
    QStringLiteral("Kanal zwölf"), QStringLiteral("Kanal dreizehn"), QStringLiteral("Kanal vierzehn")};

// The settings as the user wrote them: a note, a spacing of their own, a section the program does not know.
const QByteArray usersSettings = "[general]\r\n"
                                 "first_start=0\r\n"
                                 "use_documents_folder_decision_made=1\r\n"
                                 "; the well at the north gate, read every Monday\r\n"
                                 "[viewer]\r\n"
                                 "my_own_key = kept as typed\r\n"
                                 "[field_trip]\r\n"
                                 "car=Kombi 2\r\n";

// One file the user keeps, below the data root, with the bytes the user wrote.
struct UserFile {
    QString path;
    QByteArray bytes;
};

QList<UserFile> usersFiles()
{
    const QByteArray demoTemplate = "<?xml version=\"1.0\"?>\n<template name=\"Meine Vorlage\"/>\n";
    return {
        {QStringLiteral("long_names.txt"), utf16File(usersLongNames)},
        {QStringLiteral("short_names.txt"), utf16File({QStringLiteral("dP"), QStringLiteral("Pa"), QStringLiteral("Pb"),
                                                       QStringLiteral("Tw"), QStringLiteral("Ta"), QStringLiteral("Tb")})},
        {QStringLiteral("alternative_WL_names.txt"),
         utf16File({QStringLiteral("alternative_channel_description"), QStringLiteral("Pegel NN"),
                    QStringLiteral("Pegel Nord")})},
        {QStringLiteral("alternative_CH_names.txt"),
         utf16File({QStringLiteral("alternative_channel_description"), QStringLiteral("Druckdifferenz"),
                    QStringLiteral("Luftdruck")})},
        {QStringLiteral("header.txt"), utf16File({QStringLiteral("Datum"), QStringLiteral("Lichtlot")})},
        {QStringLiteral("rows.txt"), utf16File({QStringLiteral("Brunnen 1"), QStringLiteral("Brunnen 2")})},
        {QStringLiteral("templates/ORVELT_DEMO_Template.XML"), demoTemplate},
        {QStringLiteral("templates/Monatsbericht.XML"), demoTemplate},
    };
}

bool runSql(const QString& database, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The catalogue with the user's site and a note typed at it.
bool writeCatalogue(const QString& database)
{
    QFile schema(testenv::binDir() + QStringLiteral("/cfg/quarlo5.sql"));
    if (!QDir().mkpath(QFileInfo(database).path()) || !schema.open(QIODevice::ReadOnly))
        return false;
    return runSql(database, schema.readAll() +
                                "insert into serials (sn) values (4711);"
                                "insert into location_info (sn_id, namen, remark) values (1, 'Pegel Nord', 'am Tor');"
                                "insert into location_notes (sn_id, datum, zeit, remark) "
                                "values (1, 46000, 0.5, 'Pegel trocken');");
}

struct DesktopRun {
    const char* binary;
    const char* locale;
};

std::string runName(const DesktopRun& run)
{
    std::string name = std::string(run.binary) + "_" + run.locale;
    name.erase(name.find('.'));
    return name;
}

class UserFilesAtStartAndExit : public ::testing::TestWithParam<DesktopRun> {};

// Start, load someone else's set, leave normally: every file the user keeps
// (names, settings, templates, manual-reading captions, catalogue) holds the
// bytes the user wrote.
TEST_P(UserFilesAtStartAndExit, KeepEveryByteTheUserWrote)
{
    const DesktopRun run = GetParam();
    const locale_t installed = newlocale(LC_ALL_MASK, run.locale, nullptr);
    ASSERT_TRUE(installed) << run.locale << " is not installed";
    freelocale(installed);
    const QString base = testenv::freshDir(QStringLiteral("user_files"));
    const QString root = base + QStringLiteral("/QUARLO_5");
    const QList<UserFile> files = usersFiles();
    for (const UserFile& f : files)
        ASSERT_TRUE(testenv::writeFile(root + QLatin1Char('/') + f.path, f.bytes));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/quarlo5.ini"), usersSettings));
    const QString database = root + QStringLiteral("/SQLite/quarlo5.db3");
    ASSERT_TRUE(writeCatalogue(database));
    const QByteArray catalogue = testenv::readFile(database);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QLatin1String(run.locale));
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(run.locale));
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), base);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base);
    env.insert(QStringLiteral("QUARLO_SMOKE_TEST"), QStringLiteral("1"));
    QStringList arguments;
    const QString program = QLatin1String(run.binary);
    if (program == QLatin1String("Quarlo5_XE2")) {
        // A recording of another logger with a GSM set of names, opened from the file manager.
        T_MesuredData r = wz5test::recording(0x000E);
        r.record_number = QStringLiteral("321_1_2012_05_31_14_05_00");
        r.device_info.Class = 9, r.device_info.GSMTyp = 3;
        const QString path = testenv::freshDir(QStringLiteral("from_a_colleague")) + QStringLiteral("/rec.WZ5");
        wz5::write_native_file(path, r, wz5test::shortNames());
        arguments << path;
    } else if (program == QLatin1String("QuarloConverter")) {
        // A colleague's recording converted in a batch, its report closed.
        const QString in = root + QStringLiteral("/Data_Input");
        convtest::writeWz5(in + QStringLiteral("/colleague.WZ5"), convtest::recording(3));
        env.insert(QStringLiteral("QUARLO_SMOKE_CLICKS"),
                   QStringLiteral("window.select_add_all,window.start_convert_btn,escape"));
        env.insert(QStringLiteral("QUARLO_SMOKE_AFTER_CLICKS"), QStringLiteral("1"));
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testenv::binDir() + QLatin1Char('/') + program, arguments);
    ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << err.toStdString() << p.readAllStandardOutput().toStdString();

    for (const UserFile& f : files)
        EXPECT_EQ(testenv::readFile(root + QLatin1Char('/') + f.path), f.bytes) << f.path.toStdString();
    EXPECT_EQ(testenv::readFile(database), catalogue) << "the catalogue";
    // The lines the user wrote stay as typed; the program may add its own.
    const QByteArray settings = testenv::readFile(root + QStringLiteral("/quarlo5.ini"));
    qsizetype from = 0;
    for (const QByteArray& line : usersSettings.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype at = settings.indexOf(line + '\n', from);
        EXPECT_GE(at, 0) << "settings line lost or moved: " << line.trimmed().toStdString() << "\n"
                         << settings.toStdString();
        if (at >= 0)
            from = at + line.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, UserFilesAtStartAndExit,
                         ::testing::Values(DesktopRun{"Quarlo5_XE2", "de_DE.UTF-8"},
                                           DesktopRun{"Quarlo5_XE2", "en_US.UTF-8"},
                                           DesktopRun{"QuarloConverter", "de_DE.UTF-8"},
                                           DesktopRun{"QuarloConverter", "en_US.UTF-8"},
                                           DesktopRun{"Quarlo5_Uninstall", "de_DE.UTF-8"}),
                         [](const auto& info) { return runName(info.param); });

} // namespace
