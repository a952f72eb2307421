/*
 * Checks how site records travel between the structs, the database tables and the site manager
 * that holds the selected serial's records. The first group of tests works on db() directly: it
 * reads a record for a registered serial, changes it, stores it, looks at the raw rows through
 * cli(), and often reads them back into a new struct. The second group goes through the
 * T_Site_Manager singleton, where selecting a serial with _SN() loads its records and the store
 * methods write them. The last test also feeds settings lines to the booking and folder code and
 * watches the log.
 */
#include "catalogue_fixture.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/logFile.h"
#include "data/site_manager.h"
#include "data/stored_folders.h"
#include "data/siteinfo_struct.h"

#include <QTest>
#include <mutex>

using cattest::CatalogueTest;

namespace {
T_Site_Notes note(TDateTime datum, TDateTime zeit, const QString& remark)
{
    T_Site_Notes n;
    n.f_Datum = datum;
    n.f_Zeit = zeit;
    n.f_Remark = remark;
    return n;
}

T_ReadConnect reading(TDateTime date, TDateTime time, double battery)
{
    T_ReadConnect r;
    r.f_Date = date;
    r.f_Time = time;
    r.f_Battery = battery;
    return r;
}

const TDateTime kDay = 45000; // 2023-03-15
// A time is a fraction of a day: 14.5 / 24 = 0.60416666..., which has no finite decimal form, so
// the rounding to seven places (0.6041667) shows up in the stored rows.
const TDateTime kHalfPastTwo = 14.5 / 24;
} // namespace

// Gives each test one registered serial. The base SetUp must run first because db() is used right
// after it, and a failed ASSERT here keeps the test body from running.
class SiteTablesTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        sn_id = db().add_SN("4711");
        ASSERT_GT(sn_id, 0);
    }
    // Row id of the serial, not the serial number itself. The *_by_ID calls take this id, while
    // the chronology and history calls take 4711.
    int sn_id = -1;
};

TEST_F(SiteTablesTest, SemicolonsAreStoredAsEntityAndReadBack)
{
    T_Site_Info info;
    // Registration already made the site row, so reading first ties the record to it and the store
    // below updates instead of inserting. An update returns -1, as does a refused record; a
    // positive result means a new row.
    db().get_site_info_by_ID(sn_id, info);
    info.f_namen = "a;b";
    info.f_Remark = "x;y;;z";
    info.f_latitude = 52.25;
    EXPECT_EQ(db().add_site_info(info), -1) << "the registration made the row; it is updated";
    // The entity has no closing character, and each semicolon is replaced on its own: "y;;z"
    // becomes "y&semicolon&semicolonz". The expected text is two adjacent literals that the
    // compiler joins.
    EXPECT_EQ(cli("select namen || '|' || remark from location_info"), "a&semicolon"
                                                                       "b|x&semicolony&semicolon&semicolonz");

    T_DelftFEWS_Settings fews;
    db().get_Delft_FEWS_settings_by_ID(sn_id, fews);
    fews.f_longname = "long;name";
    fews.f_Region = ";";
    db().add_Delft_FEWS_settings(fews);
    T_WISKI_Settings wiski;
    db().get_WISKI_settings_by_ID(sn_id, wiski);
    wiski.f_swater = "Rhein;Main";
    db().add_WISKI_settings(wiski);
    EXPECT_EQ(cli("select longname || region from delft_fews"), "long&semicolonname&semicolon");
    EXPECT_EQ(cli("select swater from wiski"), "Rhein&semicolonMain");

    // New structs are used for reading back, so a matching value can only have come from the
    // database and not from the record that was stored.
    T_Site_Info back;
    db().get_site_info_by_ID(sn_id, back);
    EXPECT_EQ(back.f_namen, "a;b");
    EXPECT_EQ(back.f_Remark, "x;y;;z");
    EXPECT_EQ(back.f_latitude, 52.25);
    T_DelftFEWS_Settings fews2;
    db().get_Delft_FEWS_settings_by_ID(sn_id, fews2);
    EXPECT_EQ(fews2.f_longname, "long;name");
    EXPECT_EQ(fews2.f_Region, ";");
    T_WISKI_Settings wiski2;
    db().get_WISKI_settings_by_ID(sn_id, wiski2);
    EXPECT_EQ(wiski2.f_swater, "Rhein;Main");
}

TEST_F(SiteTablesTest, StoredPicturesBecomeTheRecordsList)
{
    T_Site_Info info;
    db().get_site_info_by_ID(sn_id, info);
    info.add_image("/pics/A.jpg");
    info.add_image("/pics/a.JPG"); // another file: names differ in letter case
    // An exact repeat is dropped, so four calls leave three entries in the order they were first
    // added.
    info.add_image("/pics/A.jpg");
    info.add_image("/pics/b;c.png");
    EXPECT_EQ(info._Images(), (QStringList{"/pics/A.jpg", "/pics/a.JPG", "/pics/b;c.png"}));
    db().add_site_info(info);
    // Picture paths keep their plain semicolon in the table, unlike the text fields of the other
    // records.
    EXPECT_EQ(cli("select group_concat(image, ',') from images where sn_id = 1"),
              "/pics/A.jpg,/pics/a.JPG,/pics/b;c.png");

    info.remove_image("/pics/A.jpg");
    // Storing makes the rows match the list, so a path missing from the list loses its row; an
    // empty list removes them all.
    db().add_site_info(info);
    EXPECT_EQ(cli("select group_concat(image, ',') from images"), "/pics/a.JPG,/pics/b;c.png");

    info.clean_image_list();
    db().add_site_info(info);
    EXPECT_EQ(cli("select count(*) from images"), "0");
}

TEST_F(SiteTablesTest, ReadingASerialWithoutRowsShowsNothingOfTheSerialReadBefore)
{
    T_Site_Info info;
    db().get_site_info_by_ID(sn_id, info);
    info.f_namen = "first site";
    info.add_image("/pics/first.jpg");
    db().add_site_info(info);
    T_TNO_Settings tno;
    db().get_TNO_settings_by_ID(sn_id, tno);
    tno.f_Treshold_Value = 1.5;
    db().add_TNO_settings(tno);

    // A serial number whose site rows are missing.
    cli("insert into serials (sn) values (99)");
    const int other = db().get_SN_ID("99");
    // The structs still hold the first serial's values on purpose. A read that finds no row must
    // reset them to defaults, or the next store would write one site's data under another serial.
    db().get_site_info_by_ID(other, info);
    EXPECT_EQ(info.f_sn_id, other);
    EXPECT_EQ(info.f_id, -1);
    EXPECT_TRUE(info.f_namen.isEmpty());
    EXPECT_TRUE(info._Images().isEmpty());
    db().get_TNO_settings_by_ID(other, tno);
    EXPECT_EQ(tno.f_Treshold_Value, 0);
    // The header flag defaults to true, unlike the threshold, which falls back to 0.
    EXPECT_TRUE(tno.f_header_Include);

    // Storing it makes the other serial's own rows and leaves the first alone.
    info.f_namen = "second";
    EXPECT_GT(db().add_site_info(info), 0);
    EXPECT_EQ(cli("select sn_id || namen from location_info order by sn_id"), "1first site\n2second");
    EXPECT_EQ(cli("select sn_id || image from images"), "1/pics/first.jpg");
}

TEST_F(SiteTablesTest, RecordsWithoutSerialAreNotStored)
{
    T_Site_Info info;
    info.f_namen = "lost";
    info.add_image("/pics/x.jpg");
    EXPECT_EQ(db().add_site_info(info), -1);
    db().add_Delft_FEWS_settings(T_DelftFEWS_Settings{});
    db().add_TNO_settings(T_TNO_Settings{});
    db().add_WISKI_settings(T_WISKI_Settings{});
    // Rows of properly registered serials have positive ids, so the filter counts only what a
    // record without a serial would have left behind.
    for (const char* table : {"location_info", "images", "delft_fews", "tno", "wiski"})
        EXPECT_EQ(cli(QString("select count(*) from %1 where sn_id <= 0").arg(table)), "0") << table;
}

TEST_F(SiteTablesTest, TnoHeaderIsOnOnlyForOne)
{
    T_TNO_Settings tno;
    db().get_TNO_settings_by_ID(sn_id, tno);
    tno.f_header_Include = false;
    tno.f_Treshold_Value = 0.25;
    db().add_TNO_settings(tno);
    EXPECT_EQ(cli("select includeheader || '|' || treshold_value from tno"), "0|0.25");
    for (const auto& [stored, expected] : {std::pair{"1", true}, {"0", false}, {"2", false}}) {
        // Written by SQL so that the column can also hold a 2, which must read as false just like
        // 0.
        cli(QString("update tno set includeheader = %1").arg(stored));
        db().get_TNO_settings_by_ID(sn_id, tno);
        EXPECT_EQ(tno.f_header_Include, expected) << stored;
    }
}

TEST_F(SiteTablesTest, ChronologyStoreKeepsExactlyTheListsNotes)
{
    T_Site_Chronology c;
    // The date carries a stray fraction: 45000.3 is stored as 45000.0, and the time of day comes
    // from the second value alone.
    c.add_note(note(kDay + 0.3, kHalfPastTwo, "battery;changed"));
    c.add_note(note(kDay + 1, 0.25, "cleaned"));
    c.add_note(note(kDay + 2, 0.5, "moved"));
    db().set_site_chronology(4711, c);
    EXPECT_EQ(cli("select datum || '|' || zeit || '|' || remark from location_notes order by datum"),
              "45000.0|0.6041667|battery&semicolonchanged\n45001.0|0.25|cleaned\n45002.0|0.5|moved");
    // Kept to show that a changed remark updates the existing row: the same id must still be there
    // after the second store.
    const QString firstId = cli("select id from location_notes where datum = 45000");

    // One note dropped, one remark changed.
    c.f_note_list.erase(c.f_note_list.begin() + 1);
    c.f_note_list[0].item.f_Remark = "new;text";
    db().set_site_chronology(4711, c);
    EXPECT_EQ(cli("select id || '|' || remark from location_notes order by datum"),
              firstId + "|new&semicolontext\n" + cli("select id from location_notes where datum = 45002") + "|moved");

    T_Site_Chronology back;
    db().get_site_chronology(4711, back);
    ASSERT_EQ(back.f_note_list.size(), 2u);
    EXPECT_EQ(back.f_note_list[0].item.f_Remark, "new;text");
    // Reading back gives the rounded value from the table, not the 14.5 / 24 that was put in.
    EXPECT_EQ(back.f_note_list[0].item.f_Zeit, 0.6041667);
    EXPECT_EQ(back.f_note_list[0].item.f_Datum, kDay);

    // Two notes at the same moment end as one row with the later remark.
    T_Site_Chronology twins;
    twins.add_note(note(kDay, 0.5, "one"));
    twins.add_note(note(kDay, 0.5, "two"));
    db().set_site_chronology(4711, twins);
    // The single row also shows that both notes of the earlier list are gone, since the new list
    // replaces what was stored for the serial.
    EXPECT_EQ(cli("select remark from location_notes"), "two");

    // Not registered: nothing happens.
    db().set_site_chronology(1234, c);
    EXPECT_EQ(cli("select count(*) from location_notes"), "1");
}

TEST_F(SiteTablesTest, NoteKeyIsDatePlusTimeInTheUsersFormat)
{
    TFormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    ScopedFormatSettings scoped(comma);
    T_Site_Chronology c;
    // Only the whole part of the date and the fraction of the time count: 45000.9 and 3.25 give
    // 45000 + 0.25, written with the decimal comma as "45000,25".
    c.add_note(note(kDay + 0.9, 3.25, ""));
    EXPECT_EQ(c.f_note_list[0].key, "45000,25");
}

TEST_F(SiteTablesTest, HistoryStoreAddsAndReplacesButNeverDeletes)
{
    T_Read_Connect_History h;
    h.add_hsitory_entry(reading(kDay, 0.5, 80));
    h.add_hsitory_entry(reading(kDay + 1, kHalfPastTwo, 75.5));
    db().set_connect_history_by_SN(4711, h);

    T_Read_Connect_History later;
    // Same date and time as the second entry, so its battery value goes from 75.5 to 70. The entry
    // for 45000 is not in this list and still keeps its row, unlike a note missing from a stored
    // chronology.
    later.add_hsitory_entry(reading(kDay + 1, kHalfPastTwo, 70));
    db().set_connect_history_by_SN(4711, later);
    EXPECT_EQ(cli("select datum || '|' || zeit || '|' || battery from read_connect order by datum"),
              "45000.0|0.5|80.0\n45001.0|0.6041667|70.0");

    T_Read_Connect_History back;
    db().get_connect_history_by_SN(4711, back);
    ASSERT_EQ(back.f_connect_history.size(), 2u);
    EXPECT_EQ(back.f_connect_history[1].item.f_Battery, 70);
    // reading() never sets the serial's id; it is filled in on the way through the database.
    EXPECT_EQ(back.f_connect_history[1].item.f_sn_id, sn_id);
}

class SiteManagerTest : public CatalogueTest {
protected:
    void TearDown() override
    {
        // The singleton would otherwise carry its selected serial and records into the next test.
        // It is reset first, while what the base fixture set up still stands.
        T_Site_Manager::resetInstance();
        CatalogueTest::TearDown();
    }
    static T_Site_Manager& sm() { return T_Site_Manager::get_instance(); }
};

TEST_F(SiteManagerTest, SelectingAnUnknownSerialRegistersItOnce)
{
    sm()._SN(815);
    EXPECT_EQ(sm()._all_serials(), QStringList{"815"});
    EXPECT_TRUE(sm().Site_Info.f_Remark.startsWith("Device SN :815")) << sm().Site_Info.f_Remark.toStdString();
    EXPECT_EQ(sm().Site_Info.f_sn, 815);
    EXPECT_GT(sm().TNO_Settings.f_id, 0);
    const QString dump = cli("select (select count(*) from serials) || (select count(*) from location_info) || "
                             "(select count(*) from tno) || (select count(*) from delft_fews)");
    // Four counts joined as text, one row in each table; selecting the serial again must leave
    // them unchanged.
    EXPECT_EQ(dump, "1111");
    sm()._SN(815);
    EXPECT_EQ(cli("select (select count(*) from serials) || (select count(*) from location_info) || "
                  "(select count(*) from tno) || (select count(*) from delft_fews)"),
              dump);
}

TEST_F(SiteManagerTest, SelectionLoadsTheSerialsRecordsAndDropsUnsavedReads)
{
    sm()._SN(1);
    sm().Site_Info.f_namen = "one;site";
    sm().store_Site_Info();
    sm().WISKI_Settings.f_sname = "station";
    sm().store_WISKI_settings();
    // Goes into the list in memory only. Without a store_connect_history() call, the next
    // selection replaces the list and the value is lost.
    sm().add_connect_history_item(90);
    EXPECT_EQ(sm().Read_Connect_History.f_connect_history.size(), 1u);

    sm()._SN(2);
    EXPECT_TRUE(sm().Site_Info.f_namen.isEmpty());
    EXPECT_TRUE(sm().WISKI_Settings.f_sname.isEmpty());
    EXPECT_TRUE(sm().Read_Connect_History.f_connect_history.empty());

    sm()._SN(1);
    EXPECT_EQ(sm().Site_Info.f_namen, "one;site");
    EXPECT_EQ(sm().WISKI_Settings.f_sname, "station");
    EXPECT_TRUE(sm().Read_Connect_History.f_connect_history.empty()) << "the read was never stored";
    sm().add_connect_history_item(55);
    sm().store_connect_history();
    // Only 55 is there: the 90 dropped by the change of serial does not come back with a later
    // store.
    EXPECT_EQ(cli("select battery from read_connect"), "55.0");
}

TEST_F(SiteManagerTest, ChronologyChangesAreDetected)
{
    sm()._SN(3);
    sm().Site_Chronology.add_note(note(kDay, 0.5, "first"));
    sm().Site_Chronology.add_note(note(kDay + 1, 0.5, "second"));
    sm().store_Site_Chronology();
    // Storing and reading back gives the state against which compare_chronologies() finds no
    // change.
    sm().read_Site_Chronology();
    EXPECT_FALSE(sm().compare_chronologies());

    // Used only until the next add_note(), which may move the list's elements and leave the
    // reference dangling.
    QString& remark = sm().Site_Chronology.f_note_list[1].item.f_Remark;
    remark = "Second";
    EXPECT_TRUE(sm().compare_chronologies()) << "remarks compare with letter case";
    remark = "second";
    // Putting the old text back counts as unchanged, so the comparison goes by content and not by
    // whether something was touched.
    EXPECT_FALSE(sm().compare_chronologies());

    sm().Site_Chronology.add_note(note(kDay + 2, 0.5, "third"));
    EXPECT_TRUE(sm().compare_chronologies());
}

// Lines of the settings file the program would not write (by hand, by
// another program) are ignored, each named once in the log: no read walks
// the whole disk, no booking fails for ever or counts past the last number.
TEST_F(SiteManagerTest, SettingsLinesTheProgramWouldNotWriteAreIgnoredAloud)
{
    // Log view that collects lines for counting. The mutex lets another thread add lines while the
    // test thread counts them.
    struct Lines : TLogView {
        void addLog(const QString& str, bool) override
        {
            const std::lock_guard guard(lock);
            added << str;
        }
        void initLog(const QStringList&) override {}
        void newFile() override {}
        void updateGui() override {}
        void scrollToEnd() override {}
        int count(const QString& part)
        {
            const std::lock_guard guard(lock);
            return int(added.filter(part).size());
        }
        std::mutex lock;
        QStringList added;
    } log;
    TLogFile::getInstance().setView(&log);
    // A shared_ptr runs its deleter even for a null pointer, so this detaches the view on every
    // way out of the test. It is declared after log and thus destroyed before it, so the logger
    // never keeps a pointer to a dead view.
    const std::shared_ptr<void> unset(nullptr, [](void*) { TLogFile::getInstance().setView(nullptr); });
    platform::IniFile& ini = TIniHandler::getInstance().file();
    ini.writeString("stored_folders", "folder1", "/\t/\t");
    ini.writeString("booked_reads", "1", "4711;nan;0;50");
    // The value has the shape of a normal booking; the key is the problem, being the largest
    // 32-bit signed int, with no number after it for the next booking.
    ini.writeString("booked_reads", "2147483647", "4711;46000;0.5;50");
    // Two rounds, so that a line reported on every read would be counted twice and miss the
    // expected single entry.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(stored_folders::folders().isEmpty());
        EXPECT_NO_THROW(sm().write_booked());
    }
    // A proper booking must still get through beside the ignored lines, and its 80 is the only
    // value that reaches the table.
    sm().book_connect(4711, 80);
    sm().write_booked();
    EXPECT_EQ(cli("select battery from read_connect"), "80.0");
    for (const char* line : {"[stored_folders] folder1=/", "[booked_reads] 1=4711;nan", "[booked_reads] 2147483647="})
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(line) == 1; }, 60000)) << line;
}
