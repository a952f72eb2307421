/*
 * Exercises the SQLite catalogue of recordings through the T_SQLite singleton and checks many
 * results from outside, with SQL run by the sqlite3 command. A serial number is registered first
 * and files are then attached to its sn_id; lists, conversions, deletions and path corrections
 * work on those rows. Several expectations name row ids outright, so the order of the inserts
 * within a test matters. Other tests cover making and reopening a catalogue, undoing a write that
 * fails halfway, waiting on another connection's lock and running a prepared statement again.
 */
#include "core/FormatSettings.h"
#include "catalogue_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <thread>

using cattest::CatalogueTest;

namespace {
// Passes on the result of add_file: a positive row id for a new file, -1 for one already
// registered. The default sn_id of 1 fits the first serial number added to a new catalogue, so a
// test relying on it must call add_SN before this.
int addFile(const QString& identity, const QString& path, double start = 41060.5868055556, double stamp = 45000.25,
            std::int64_t size = 1000, int sn_id = 1)
{
    // The fixed 0x06 and the closing -1 come back as ActiveChannels and GSMTyp in the file list
    // test, so changing them here breaks that test.
    return T_SQLite::get_instance().add_file(sn_id, "WEZ40", identity, start, 12.5, 0x3E, 0x06, path, size, stamp, -1);
}
} // namespace

TEST(CatalogueFile, ConfiguredNameGetsTheExtensionUnlessItEndsInLowerCaseDb3)
{
    // The comparison of the ending is case-sensitive: "big.DB3" does not count as having the
    // extension and becomes "big.DB3.db3".
    const struct {
        const char* configured;
        const char* opened;
    } cases[] = {{"quarlo5.db3", "quarlo5.db3"}, {"mycat", "mycat.db3"}, {"big.DB3", "big.DB3.db3"}};
    for (const auto& c : cases) {
        testenv::ScopedConfig cfg;
        TIniHandler::getInstance().dbName(c.configured);
        EXPECT_EQ(QFileInfo(T_SQLite::database_path()).fileName(), c.opened) << c.configured;
    }
}

TEST_F(CatalogueTest, NewCatalogueHoldsTheNineTablesAndPassesTheIntegrityCheck)
{
    EXPECT_TRUE(QFileInfo::exists(T_SQLite::script_path())) << "the script is copied into the data root";
    EXPECT_EQ(cli("PRAGMA integrity_check"), "ok");
    // The inner select sorts before group_concat joins, which makes the text comparable. The name
    // filter leaves out the tables SQLite keeps for itself.
    EXPECT_EQ(cli("select group_concat(name, ' ') from (select name from sqlite_master where type = 'table' "
                  "and name not like 'sqlite_%' order by name)"),
              "delft_fews devices images location_info location_notes read_connect serials tno wiski");
    // Running the script again leaves what is stored.
    db().add_SN("7");
    db().Create_new_database();
    EXPECT_EQ(db().get_serials(), QStringList{"7"});

    // The shipped script also works with the sqlite3 command.
    const QString fresh = testenv::freshDir("cli") + "/new.db";
    QProcess p;
    // The script goes in through standard input, and it is the shipped one rather than the copy in
    // the data root, so this also shows that it needs nothing from ExecScript.
    p.setStandardInputFile(testenv::binDir() + "/cfg/quarlo5.sql");
    p.start("sqlite3", {fresh});
    p.waitForFinished(testenv::patienceMs);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(cattest::sqlite3(fresh, "select count(*) from sqlite_master where type = 'table' and name not like "
                                      "'sqlite_%'"),
              "9");
}

// A catalogue made before the lookup indexes existed gets them when opened,
// its rows kept: registration and the lookup of a recording search through
// them instead of walking every row of a logger.
TEST_F(CatalogueTest, AnOldCatalogueGetsTheLookupIndexesWhenOpened)
{
    const int sn = db().add_SN("4711");
    ASSERT_GE(db().add_file(sn, "WEZ40", "well", 46000.0, 1.0, 1, 1, "/data/a.WZ5", 10, 46000.0, -1), 0);
    // Lets go of the open catalogue so that the indexes can be dropped from outside. The next call
    // of db() opens the file again, and that opening is what has to put them back.
    T_SQLite::resetInstance();
    cli("drop index devices_file");
    cli("drop index if exists devices_sn_start");
    // Only devices_sn_id is left, which proves that the old state was really set up before the
    // catalogue is opened again.
    ASSERT_EQ(cli("select count(*) from sqlite_master where type = 'index' and name like 'devices_%'"), "1");
    // This is the first use of db() since the reset, so it opens the catalogue and at the same
    // time shows that the row is still found.
    EXPECT_EQ(db().find_recording("4711", 46000.0, std::nullopt), QStringList{"/data/a.WZ5"});
    EXPECT_EQ(cli("select group_concat(name, ' ') from (select name from sqlite_master where type = 'index' and "
                  "name like 'devices_%' order by name)"),
              "devices_file devices_sn_id devices_sn_start");
    EXPECT_EQ(db().add_file(sn, "WEZ40", "well", 46000.0, 1.0, 1, 1, "/data/a.WZ5", 10, 46000.0, -1), -1)
        << "the file is registered once";

    // The schema script an earlier version copied into the data root lacks them;
    // a catalogue it makes anew gets them at once, not at the next start.
    QFile script(T_SQLite::script_path());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QString old = QString::fromUtf8(script.readAll());
    script.close();
    // Cuts each of the two index statements out as a whole line, up to and including its line
    // break; the statement for devices_sn_id does not match and stays in the script.
    old.remove(QRegularExpression("CREATE INDEX IF NOT EXISTS devices_(file|sn_start)[^\\n]*\\n"));
    ASSERT_FALSE(old.contains("devices_sn_start"));
    ASSERT_TRUE(testenv::writeFile(T_SQLite::script_path(), old.toUtf8()));
    // A non-empty result means that the old catalogue was replaced. The count of devices below is
    // then 0, because the new file starts without rows.
    const QString kept = db().replace_with_new_database();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(cli("select count(*) from devices"), "0");
    EXPECT_EQ(cli("select group_concat(name, ' ') from (select name from sqlite_master where type = 'index' and "
                  "name like 'devices_%' order by name)"),
              "devices_file devices_sn_id devices_sn_start");
}

// The schema script gone from the data root after the start (emptied by hand,
// or another data root chosen) is put there again when a catalogue is made;
// one that cannot be put there is named with the reason.
TEST_F(CatalogueTest, ANewCatalogueFindsItsScriptAgainAfterTheDataRootLostIt)
{
    ASSERT_TRUE(QFile::remove(T_SQLite::script_path()));
    ASSERT_FALSE(db().replace_with_new_database().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(T_SQLite::script_path()));
    EXPECT_EQ(cli("select count(*) from sqlite_master where type = 'table' and name not like 'sqlite_%'"), "9");

    ASSERT_TRUE(QFile::remove(T_SQLite::script_path()));
    // With the program folder's script gone as well there is no source to restore from, so making
    // a catalogue has to fail instead of going on without tables.
    ASSERT_TRUE(QFile::remove(cfg->programFolder + "/cfg/quarlo5.sql"));
    try {
        db().Create_new_database();
        // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the text of the exception is checked too.
        ADD_FAILURE() << "a catalogue was made without its script";
    } catch (const ESQLiteException& e) {
        EXPECT_TRUE(e.text().startsWith("Cannot write " + T_SQLite::script_path() + ": ")) << e.text().toStdString();
    }
}

TEST_F(CatalogueTest, ScriptSkipsForeignKeyChecksAndStopsAtTheFirstFailingStatement)
{
    // SET FOREIGN_KEY_CHECKS is not SQLite syntax and would stop the script if it were passed on.
    // The line breaks and the leading blank must not hide the statements after it.
    db().db().ExecScript("SET FOREIGN_KEY_CHECKS=0;\r\n create table a (x integer);\r\ncreate table b (y text);\r\n");
    EXPECT_EQ(cli("select count(*) from sqlite_master where name in ('a', 'b')"), "2");

    // The third statement is misspelt on purpose. Tables c and d, made before it, stay, and f
    // after it is never made: a script is not undone as a whole.
    EXPECT_THROW(db().db().ExecScript("create table c (x);create table d (x);create tabel e (x);create table f (x)"),
                 ESQLiteException);
    EXPECT_EQ(cli("select group_concat(name, ' ') from sqlite_master where name in ('c', 'd', 'e', 'f')"), "c d");
}

TEST_F(CatalogueTest, HostileTextsAreStoredAndReadBackUnchanged)
{
    // The texts cover both kinds of quote, semicolons with a statement between them, words that
    // are also column names, letters outside ASCII, a character that takes two UTF-16 units, and
    // the empty text.
    const QStringList texts = {"say \"hi\"",
                               "a;b; drop table serials;",
                               "it's",
                               "remark",
                               "sn",
                               QString::fromUtf8("ä€"),
                               QString::fromUtf8("clef 𝄞 end"),
                               ""};
    const int sn_id = db().add_SN("4711");
    ASSERT_GT(sn_id, 0);
    // Start times rise with the index, so sorting by start gives the order of the list again. The
    // index in the path keeps the names apart: the third text becomes "/data/it's2.WZ5".
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_GT(addFile(texts[i], "/data/" + texts[i] + QString::number(i) + ".WZ5", 41000.0 + i, 45000, 1, sn_id), 0)
            << texts[i].toStdString();

    const std::vector<T_OverviewElement> rows = db().get_file_list("4711", 4, true);
    ASSERT_EQ(rows.size(), std::size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(rows[std::size_t(i)].deviceInfo.Identity, texts[i]);
        EXPECT_EQ(rows[std::size_t(i)].file_path, "/data/" + texts[i] + QString::number(i) + ".WZ5");
        // What the sqlite3 command sees is the text itself, as UTF-8.
        EXPECT_EQ(cli(QStringLiteral("select device_identity from devices where start_time = %1").arg(41000 + i)),
                  texts[i].trimmed());
    }
    // The drop statement inside the second text was stored and not run: the table still exists and
    // holds its one row.
    EXPECT_EQ(cli("select count(*) from serials"), "1");

    // The identity of a scanned file lands in the remark unchanged.
    T_OverviewElement e;
    e.SN = 99;
    e.deviceInfo.Identity = texts[1];
    ASSERT_GT(db().add_SN_by_OverviewElement(e), 0);
    EXPECT_TRUE(cli("select remark from location_info l join serials s on s.sn_id = l.sn_id where s.sn = 99")
                    .endsWith("Identity :" + texts[1]));
}

TEST_F(CatalogueTest, AddSNRegistersOnceWithItsDefaultSiteRows)
{
    const int id = db().add_SN("1234");
    EXPECT_GT(id, 0);
    // A serial number already present gives -1 here, while looking up an unknown one below gives
    // 0; callers must not mix up the two values.
    EXPECT_EQ(db().add_SN("1234"), -1);
    EXPECT_EQ(db().get_SN_ID("1234"), id);
    EXPECT_EQ(db().get_SN_ID("999"), 0);
    // Joins five counts into one text, a digit for each table, so "11111" means exactly one row in
    // each of them.
    EXPECT_EQ(cli("select (select count(*) from serials) || (select count(*) from location_info) || "
                  "(select count(*) from delft_fews) || (select count(*) from tno) || (select count(*) from wiski)"),
              "11111");
    const QString remark = cli("select remark from location_info");
    EXPECT_TRUE(remark.startsWith("Device SN :1234\r\nregistered in Database on : ")) << remark.toStdString();
    // The long date form (the month by name), a blank and the long time.
    const QString today = FormatDateTime(FormatSettings().LongDateFormat, Now());
    EXPECT_TRUE(remark.contains(": " + today + " ")) << remark.toStdString();

    db().add_SN("999");
    db().add_SN("10000");
    // Sorted as text the order would be 10000, 1234, 999.
    EXPECT_EQ(db().get_serials(), (QStringList{"999", "1234", "10000"})) << "serial numbers sort as numbers";
}

TEST_F(CatalogueTest, AddSNIsAllOrNothing)
{
    // Without this table one of the inserts of add_SN fails. The serial number and its site row
    // must then be undone too, which "00" shows.
    cli("drop table wiski");
    EXPECT_THROW(db().add_SN("55"), ESQLiteException);
    EXPECT_EQ(cli("select (select count(*) from serials) || (select count(*) from location_info)"), "00");
}

// A full disk at a new serial number's first entry is reported as a full
// disk, and nothing of the serial number stays.
TEST_F(CatalogueTest, AFullDiskAtANewSerialIsToldAsSuch)
{
    // Forbids the file to grow beyond its present pages, so that SQLite reports a full disk
    // without the real disk being full.
    db().db().exec("pragma max_page_count = " + cli("pragma page_count"));
    // The site table fills the last page the disk has room for, to the last byte.
    for (const int length : {200, 1}) {
        for (int k = 0; k < 1000; ++k) {
            try {
                db().db().exec(QString("insert into location_info (sn_id, remark) values (%1, '%2')")
                                   .arg(100000 + k)
                                   .arg(QString(length, 'x')));
            } catch (const ESQLiteException&) {
                // Leaves only the inner loop, so the round with the short texts still runs after
                // the first refusal.
                break;
            }
        }
    }
    try {
        db().add_SN("55");
        ADD_FAILURE() << "the serial number went in";
    } catch (const ESQLiteException& e) {
        EXPECT_TRUE(e.text().contains("full")) << e.text().toStdString();
        // SQLite may roll back the whole transaction by itself when the disk is full. Undoing to a
        // savepoint then fails as well, and that second error must not replace the first one.
        EXPECT_FALSE(e.text().contains("savepoint")) << e.text().toStdString();
    }
    // Raises the limit again so that this connection can write once more.
    db().db().exec("pragma max_page_count = 1000000");
    EXPECT_EQ(cli("select count(*) from serials"), "0");
}

TEST_F(CatalogueTest, AddFileRegistersAFileOnceWhateverItsSizeAndTimeStamp)
{
    db().add_SN("1");
    // Start times with more digits than are stored still find their row.
    const double start = 41060.58680555555555;
    EXPECT_GT(addFile("Well", "/d/a.WZ5", start, 45000.1, 100), 0);
    EXPECT_EQ(addFile("Well", "/d/a.WZ5", start, 45000.1, 100), -1);
    EXPECT_EQ(addFile("Well", "/d/a.WZ5", start, 45111.7, 2048), -1) << "a rescan of a file stored here";
    EXPECT_GT(addFile("Well", "/d/copy/a.WZ5", start), 0) << "another path is another file";
    EXPECT_EQ(addFile("Well", "/d/a.WZ5", start + 1), -1) << "one row per file, matched by folder and name";
    EXPECT_EQ(addFile("Well", "/d//a.WZ5", start), -1) << "the same folder written another way";
    // Of the six calls above only the first and the one with the copy's path stored a row.
    EXPECT_EQ(cli("select count(*) from devices"), "2");
    // The path is split into folder and name. The closing bar also shows that the conversion is an
    // empty text and not null, since null would make the whole joined value null.
    EXPECT_EQ(cli("select file_path || '|' || file_name || '|' || conversion from devices where id = 1"), "/d|a.WZ5|");

    T_OverviewElement key;
    key.SN = 1;
    key.deviceInfo.Identity = "Well";
    key.StartTime = start;
    key.file_path = "/d/copy/a.WZ5";
    // Returns the id of the matching row: the copy is the second row stored, the refused calls in
    // between having used up no id. A path that is not registered gives -1.
    EXPECT_EQ(db().verify_file(key), 2);
    key.file_path = "/d/b.WZ5";
    EXPECT_EQ(db().verify_file(key), -1);
}

TEST_F(CatalogueTest, FileListSortsByTheSelectListPosition)
{
    db().add_SN("5");
    addFile("A", "/d/1.WZ5", 41000);
    addFile("B", "/d/2.WZ5", 43000);
    addFile("C", "/d/3.WZ5", 42000);
    // Joins the identities in list order, so that a whole ordering can be compared as one short
    // text.
    const auto ids = [](const std::vector<T_OverviewElement>& list) {
        QString out;
        for (const auto& e : list)
            out += e.deviceInfo.Identity;
        return out;
    };
    // Position 4 is the start time: descending it runs 43000, 42000, 41000, which is B, C, A.
    // Position 9 below gives A, B, C, an order the start times would not give.
    EXPECT_EQ(ids(db().get_file_list("5", 4, false)), "BCA");
    EXPECT_EQ(ids(db().get_file_list("5", 9, true)), "ABC");
    EXPECT_TRUE(db().get_file_list("6", 4, true).empty());
    const T_OverviewElement e = db().get_file_list("5", 1, true).front();
    EXPECT_EQ(e.SN, 5);
    EXPECT_EQ(e.typ, "WEZ40");
    EXPECT_EQ(e.size, 1000);
    EXPECT_EQ(e.deviceInfo.ActiveChannels, 0x06);
    EXPECT_EQ(e.deviceInfo.GSMTyp, -1);
}

TEST_F(CatalogueTest, ConversionIsTheNewestRememberedOne)
{
    db().add_SN("8");
    EXPECT_EQ(db().find_conversion("8", "x"), "");
    db().update_conversion("8", "x", "XL");
    addFile("x", "/d/old.WZ5", 41000, 45000.0);
    addFile("x", "/d/mid.WZ5", 41001, 45001.0);
    addFile("x", "/d/new.WZ5", 41002, 45002.0);
    // Files exist now but none has a conversion yet, so there is no row to update; an update never
    // makes the first entry.
    db().update_conversion("8", "x", "XL");
    EXPECT_EQ(cli("select count(*) from devices where conversion <> ''"), "0") << "nothing remembered, nothing changed";

    db().set_conversion(1, "CSV1");
    // An identity without a conversion of its own falls back on one remembered for another
    // identity of the same serial number.
    EXPECT_EQ(db().find_conversion("8", "another identity"), "CSV1");
    db().set_conversion(2, "TNO");
    // Row 2 is newer than row 1 and wins. Row 3 is the newest but has no conversion, so it is
    // passed over.
    EXPECT_EQ(db().find_conversion("8", "x"), "TNO");
    // Only the row the lookup would have chosen is rewritten: TNO in row 2 becomes XML, row 1
    // keeps CSV1 and row 3 stays empty, hence the comma at the end.
    db().update_conversion("8", "x", "XML");
    EXPECT_EQ(cli("select group_concat(conversion, ',') from (select conversion from devices order by id)"),
              "CSV1,XML,");
}

TEST_F(CatalogueTest, DeletingASerialNumberRemovesItsRowsOnly)
{
    db().add_SN("1");
    db().add_SN("2");
    addFile("a", "/d/a.WZ5", 41000, 45000, 1, db().get_SN_ID("1"));
    addFile("b", "/d/b.WZ5", 41000, 45000, 1, db().get_SN_ID("2"));
    db().delete_all_entries_by_SN("1");
    // Deleting a serial number that is not registered does nothing and throws nothing.
    db().delete_all_entries_by_SN("3");
    EXPECT_EQ(db().get_serials(), QStringList{"2"});
    EXPECT_EQ(cli("select (select count(*) from devices) || (select count(*) from location_info) || "
                  "(select count(*) from tno)"),
              "111");
    // Takes the row id, not the serial number: the file of serial number 2 was the second one
    // added.
    db().delete_file_entry_by_ID(2);
    EXPECT_EQ(cli("select count(*) from devices"), "0");
}

TEST_F(CatalogueTest, MovedFilesArePointedToTheirNewFolderOrDropped)
{
    const QString root = testenv::freshDir("newroot");
    const QString old = testenv::freshDir("oldroot");
    ASSERT_TRUE(testenv::writeFile(old + "/here.WZ5", "x"));
    ASSERT_TRUE(testenv::writeFile(root + "/data/moved.WZ5", "x"));
    ASSERT_TRUE(testenv::writeFile(root + "/data/back/backed.WZ5", "x"));
    db().add_SN("1");
    addFile("a", old + "/here.WZ5");
    addFile("b", old + "/moved.WZ5");
    addFile("c", old + "/backed.WZ5");
    addFile("d", old + "/gone.WZ5");
    // A file still in place keeps its row, and one missing there is searched by name below the new
    // root, subfolders included. The fourth was never written anywhere, so its row goes.
    db().check_if_files_exist(root);
    EXPECT_EQ(cli("select group_concat(file_path || '/' || file_name, ',') from (select * from devices order by id)"),
              old + "/here.WZ5," + root + "/data/moved.WZ5," + root + "/data/back/backed.WZ5");
}

TEST_F(CatalogueTest, RestartOpensTheConfiguredFileAndKeepsTheOldOneWhenItCannot)
{
    db().add_SN("1");
    TIniHandler::getInstance().dbName("other");
    db().restart_database();
    EXPECT_TRUE(db().get_serials().isEmpty());
    EXPECT_EQ(QFileInfo(db().db().fileName()).fileName(), "other.db3");

    // A folder under the catalogue's name makes the opening fail. The connection to other.db3 must
    // survive that, or the program would be left without a catalogue.
    QDir().mkpath(TIniHandler::getInstance().dbSQLitePath() + "/dir.db3");
    TIniHandler::getInstance().dbName("dir");
    EXPECT_THROW(db().restart_database(), ESQLiteException);
    EXPECT_EQ(QFileInfo(db().db().fileName()).fileName(), "other.db3");
}

// Another program's lock: one held for a moment is waited out; one held
// longer than the wait fails the statement, and the statements that meet it
// right after fail at once instead of each waiting again.
TEST_F(CatalogueTest, ALockHeldAMomentIsWaitedOutAndOneHeldLongIsWaitedOnce)
{
    db().add_SN("1");
    TSQLiteDatabase other(path());
    // The wait is set for the class and not for one connection. It is generous here, so that a
    // slow machine does not turn the short lock into a failure.
    TSQLiteDatabase::set_busy_wait_ms(testenv::patienceMs);
    other.exec("begin exclusive");
    // The lock is released from a second thread because this one is blocked inside add_SN
    // meanwhile. The join must come before the connection is used here again.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.exec("rollback");
    });
    EXPECT_NO_THROW(db().add_SN("2"));
    release.join();
    EXPECT_EQ(cli("select group_concat(sn, '|') from (select sn from serials order by sn)"), "1|2");

    constexpr int wait = 2000;
    TSQLiteDatabase::set_busy_wait_ms(wait);
    other.exec("begin exclusive");
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(db().add_SN("3"), ESQLiteException);
    // The first statement to meet the lock has to wait the full time before it gives up.
    EXPECT_GE(timer.elapsed(), wait);
    timer.restart();
    EXPECT_THROW(db().add_SN("4"), ESQLiteException);
    EXPECT_THROW(db().db().query("select count(*) from serials"), ESQLiteException);
    // Two statements failed in less than one wait together, so neither of them can have waited in
    // full.
    EXPECT_LT(timer.elapsed(), wait) << "the lock met again is not waited on again";
    other.exec("rollback");
    // Failing at once ends with the lock: the next write works, and serial numbers 3 and 4 have
    // left nothing behind.
    EXPECT_NO_THROW(db().add_SN("5"));
    EXPECT_EQ(cli("select group_concat(sn, '|') from (select sn from serials order by sn)"), "1|2|5");
}

// A statement is kept prepared for its next run: a run of the same text while
// the first is still open, and a run after one that failed, each get their
// own rows and values.
TEST_F(CatalogueTest, AStatementRunAgainWhileOpenOrAfterAFailureGivesItsOwnRows)
{
    TSQLiteDatabasePlus& d = db().db();
    const QString insert = "insert into serials (sn_id, sn) values (?, ?)";
    d.exec(insert, {std::int64_t{1}, std::int64_t{10}});
    d.exec(insert, {std::int64_t{2}, std::int64_t{20}});
    EXPECT_THROW(d.exec(insert, {std::int64_t{3}, std::int64_t{10}}), ESQLiteException) << "sn is unique";
    d.exec(insert, {std::int64_t{3}, std::int64_t{30}});
    // A missing value must be an error. The statement is reused, so a value left from the run
    // before could otherwise be stored unnoticed.
    EXPECT_THROW(d.exec(insert, {std::int64_t{4}}), ESQLiteException) << "one value short";
    d.exec(insert, {std::int64_t{4}, std::int64_t{40}});

    const QString above = "select sn from serials where sn > ? order by sn";
    QStringList pairs;
    // Both loops run the same text while the outer one is open. If they shared one statement, the
    // inner run would rebind it and the outer loop would lose its place; the outer 40 finds
    // nothing above it and adds no pair.
    for (TSQLiteQuery outer = d.query(above, {std::int64_t{10}}); !outer.eof(); outer.next())
        for (TSQLiteQuery inner = d.query(above, {outer.int_field(0)}); !inner.eof(); inner.next())
            pairs << QString("%1<%2").arg(outer.int_field(0)).arg(inner.int_field(0));
    EXPECT_EQ(pairs, (QStringList{"20<30", "20<40", "30<40"}));
    // A query left before its last row does not keep the next run from the start.
    {
        // Reads only the first of four rows and is then destroyed at the end of the block, which
        // leaves the kept statement in the middle of its rows.
        const TSQLiteQuery first = d.query(above, {std::int64_t{0}});
        EXPECT_EQ(first.int_field(0), 10);
    }
    EXPECT_EQ(d.query(above, {std::int64_t{0}}).int_field(0), 10);
    EXPECT_EQ(cli("select group_concat(sn) from serials"), "10,20,30,40");
}
