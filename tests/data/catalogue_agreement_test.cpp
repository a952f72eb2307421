// The catalogue through the real windows: recordings stored from a read, the
// data window's scan and removal, the site window's edits and a change of
// catalogue. After each case the catalogue, read with the sqlite3 command,
// must agree with the files on disk (one row per file) and hold what the
// user typed in the catalogue it was typed in.

#include "catalogue_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "data/catalogue_repair.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/db_handler.h"
#include "data/file_handler.h"
#include "data/file_view.h"
#include "data/image_flow.h"
#include "data/recordings_source.h"
#include "data/site_info.h"
#include "data/site_manager.h"
#include "data/stored_recording.h"
#include "data/stored_folders.h"
#include "data/stored_recording_move.h"
#include "data/wz5_header.h"
#include "data/overview.h"
#include "platform/presence.h"
#include "platform/prompt.h"
#include "as_another_user.h"
#include "wz5_fixture.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QDirIterator>
#include <QMap>
#include <QKeyEvent>
#include <qcustomplot.h>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <deque>
#include <thread>
#include <functional>
#include <map>

namespace {

class Source : public T_Recordings_Source {
public:
    T_Mesured_Data_List& measurement_list() override { return T_Mesured_Data_List::getInstance(); }
    QString get_filename(bool, const QString& rec_no) const override
    {
        const auto it = names.find(rec_no);
        return it == names.end() ? QString() : it->second;
    }
    std::map<QString, QString> names;
};

class Agreement;

constexpr double kReadSize = 0.073295870999267;

struct Check {
    QString db; // a catalogue file in the catalogue folder; empty: the one open
    QString sql;
    QString expected;
};

struct Case {
    const char* name;
    std::function<void(Agreement&)> steps;
    std::vector<Check> checks;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class AgreementBase : public cattest::CatalogueTest {
public:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        T_File_Handler::resetInstance();
        T_Mesured_Data_List::resetInstance();
        T_DB_Handler::resetInstance();
        T_Site_Manager::resetInstance();
        set_recordings_source_provider([this] { return &source; });
        platform::setPromptService(prompts);
        exportDir = testenv::freshDir("agreement_export");
        TIniHandler::getInstance().ExportDir(exportDir);
        view = std::make_unique<T_FileView>(nullptr, &parent);
        site = std::make_unique<Tsite_info_form>();
        TDbFormLinks links;
        links.logic = catalogue_grid_logic();
        links.restart_site_info_gui = [this] { site->restart_gui(); };
        set_db_form_links(links);
        data = std::make_unique<Tdb_Form>();
    }
    void TearDown() override
    {
        data.reset();
        site.reset();
        view.reset();
        set_db_form_links({});
        platform::setPromptService(nullptr);
        set_recordings_source_provider(nullptr);
        T_Mesured_Data_List::resetInstance();
        T_Site_Manager::resetInstance();
        T_DB_Handler::resetInstance();
        T_File_Handler::resetInstance();
        CatalogueTest::TearDown();
    }

    static T_SQLite& cat() { return db(); }
    static QString sql(const QString& q) { return cli(q); }
    // A recording read from the logger `hours` after the fixture's start, stored under `name`.
    // `more`: moments recorded after the fixture's three (a running recording read again).
    void read(const QString& name, int hours = 0, int sn = 12345, int more = 0)
    {
        auto rec = std::make_unique<T_MesuredData>(wz5test::recording(0x0006));
        rec->device_info.SN = sn;
        rec->start_time += hours / 24.0;
        for (int i = 3; i < 3 + more; ++i) {
            auto m = std::make_unique<T_TimeMark>(rec->start_time + i / 1440.0);
            m->add_ch_and_val({1, 10.0 + i});
            rec->add_time_mark(std::move(m));
        }
        // As a read gives it: more digits than the file header keeps.
        rec->size = kReadSize;
        rec->record_number = name;
        source.names[name] = name;
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
        view->show_file_content();
    }
    // After a read of a new recording (c.WZ5) and an old one (a.WZ5) while the
    // data folder's disk is away: the new one refused for `why`, naming the
    // folder; the old one stored as its row says, and said to be away.
    void expectNewRefusedOldStored(const QString& why)
    {
        ASSERT_GE(prompts->requests.size(), 2);
        const QString refused = prompts->requests[0].text;
        EXPECT_TRUE(refused.startsWith("c.WZ5: not stored") && refused.contains(exportDir) && refused.contains(why))
            << refused.toStdString();
        EXPECT_TRUE(lastQuestion().startsWith("Already stored") &&
                    lastQuestion().contains(exportDir + "/a.WZ5 (not there now: its drive is not mounted)"))
            << lastQuestion().toStdString();
    }
    // The program started again: nothing read is held.
    void restart() { T_Mesured_Data_List::resetInstance(); }
    // The working folder's disk is away at this start: a new recording read
    // lands nowhere under the bare mount point, the refusal names the folder,
    // and the scan (its question answered No) keeps the catalogue's `rows`.
    void expectAwayDiskTakesNothing(const QString& point, const QString& rows)
    {
        const auto empty = [&] { return QDir(point).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
        T_SQLite::resetInstance();
        restart();
        prompts->requests.clear();
        read("c.WZ5", 2, 4711);
        EXPECT_TRUE(empty());
        ASSERT_FALSE(prompts->requests.isEmpty());
        EXPECT_TRUE(prompts->requests[0].text.startsWith("c.WZ5: not stored") && prompts->requests[0].text.contains(point))
            << prompts->requests[0].text.toStdString();
        prompts->pushPath(point);
        prompts->pushResult(platform::mrNo);
        data->show();
        data->Scan1Click();
        EXPECT_EQ(rowsInCatalogue(), rows);
        EXPECT_TRUE(empty());
    }
    // The working folder set in Settings, as its edit does.
    void setWorkingFolder(const QString& folder)
    {
        const QString was = TIniHandler::getInstance().ExportDir();
        TIniHandler::getInstance().ExportDir(folder);
        exportDir = folder;
        stored_recording::follow_data_folder(was);
    }
    void scan()
    {
        data->show();
        prompts->pushPath(exportDir);
        data->Scan1Click();
    }
    QString scanLine() const { return data->findChild<QLabel*>("scan_lbl")->text(); }
    // The recordings on disk outside the backup folder, relative to the export folder.
    QString recordingsOnDisk() const
    {
        QStringList out;
        for (QDirIterator it(exportDir, {"*.WZ5"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString rel = QDir(exportDir).relativeFilePath(it.next());
            if (!rel.startsWith("back/"))
                out << rel;
        }
        out.sort();
        return out.join('\n');
    }
    QString rowsInCatalogue() const
    {
        return cli("select substr(file_path || '/' || file_name, " + QString::number(exportDir.size() + 2) +
                   ") from devices order by 1");
    }
    // A second catalogue beside the first, holding these serial numbers.
    void secondCatalogue(const QString& name, const QStringList& serials)
    {
        TIniHandler& ini = TIniHandler::getInstance();
        const QString first = ini.dbName();
        ini.dbName(name);
        db().restart_database();
        db().Create_new_database();
        for (const QString& sn : serials)
            db().add_SN(sn);
        ini.dbName(first);
        db().restart_database();
    }
    void switchTo(const QString& name)
    {
        TIniHandler::getInstance().dbName(name);
        T_DB_Handler::getInstance().restart_database();
        site->restart_gui();
    }
    template <class W> W* w(QWidget* window, const char* name)
    {
        auto* found = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void type(const char* name, const QString& text) { QTest::keyClicks(w<QWidget>(site.get(), name), text); }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(site.get(), name), Qt::LeftButton); }
    void addNote(const QString& text)
    {
        click("notes_add");
        type("note_memo", text);
        click("notes_confirm");
    }
    QString lastQuestion() const { return prompts->requests.isEmpty() ? QString() : prompts->requests.last().text; }
    // A small picture file in the pictures folder.
    QString picture(const QString& name)
    {
        if (pictureDir.isEmpty())
            pictureDir = testenv::freshDir("agreement_site_pictures");
        const QString dir = pictureDir;
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::blue);
        EXPECT_TRUE(img.save(dir + "/" + name, "PNG"));
        return dir + "/" + name;
    }
    void addPicture(const QString& path)
    {
        prompts->pushPath(path);
        click("open_image");
    }
    // Two notes typed in one instant would share their key.
    void addNoteLater(const QString& text)
    {
        QTest::qWait(20);
        addNote(text);
    }
    // The file-name part of a stored path, in SQL.
    static QString base(const QString& column)
    {
        return "replace(" + column + ", rtrim(" + column + ", replace(" + column + ", '/', '')), '')";
    }
    // What the site window shows of its serial number, in the catalogue's form.
    QString shownPictures() const
    {
        QStringList out;
        for (int i = 0; i < site->image_flow()->count(); ++i)
            out << QFileInfo(site->image_flow()->get_name(i)).fileName();
        return out.join('\n');
    }
    QString storedPictures(int sn) const
    {
        return cli("select " + base("i.image") + " from images i join serials s on s.sn_id = i.sn_id where s.sn = " +
                   QString::number(sn) + " order by i.id");
    }
    // Another program holding the catalogue locked until it is told "rollback",
    // longer than the moment a statement waits for it (short here).
    bool lockCatalogue(QProcess& other)
    {
        TSQLiteDatabase::set_busy_wait_ms(50);
        other.start("sqlite3", {path()});
        if (!other.waitForStarted(testenv::patienceMs))
            return false;
        other.write("begin exclusive;\nselect 'locked';\n");
        QByteArray said;
        return QTest::qWaitFor(
            [&] {
                other.waitForReadyRead(10);
                said += other.readAllStandardOutput();
                return said.contains("locked");
            },
            testenv::patienceMs);
    }
    // A recording of another logger written over a stored file, as a copy or a save into it would.
    void overwrite(const QString& name, int sn, int hours)
    {
        auto rec = wz5test::recording(0x0006);
        rec.device_info.SN = sn;
        rec.start_time += hours / 24.0;
        T_File_Handler::get_instance().write_single_file(false, name, exportDir + "/" + name, rec);
    }

    Source source;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    QString exportDir;
    QString pictureDir;
    QWidget parent;
    std::unique_ptr<T_FileView> view;
    std::unique_ptr<Tsite_info_form> site;
    std::unique_ptr<Tdb_Form> data;
};

class Agreement : public AgreementBase, public ::testing::WithParamInterface<Case> {};

// A stored recording's file changed on disk, then a door that asks whether
// it is stored: the user is told where it is when it is there, it is never
// stored twice, and the rows agree with the files.
enum class Change { Renamed, Moved, Overwritten, Deleted };
enum class Door { ReadAgain, UpdateList, Scan, ScanThenRead };

std::vector<Case> stored_cases()
{
    struct ChangeRow {
        Change change;
        const char* name;
        const char* now_at; // where the first recording is now; "" when nowhere
    };
    const ChangeRow changes[] = {{Change::Renamed, "Renamed", "renamed.WZ5"},
                                 {Change::Moved, "MovedIntoASubfolder", "Pegel B/a.WZ5"},
                                 {Change::Overwritten, "OverwrittenByAnotherRecording", ""},
                                 {Change::Deleted, "Deleted", ""}};
    const std::pair<Door, const char*> doors[] = {{Door::ReadAgain, "ReadAgain"},
                                                  {Door::UpdateList, "UpdateList"},
                                                  {Door::Scan, "Scan"},
                                                  {Door::ScanThenRead, "ScanThenRead"}};
    static std::deque<std::string> names;
    std::vector<Case> out;
    for (const ChangeRow& c : changes)
        for (const auto& [door, door_name] : doors) {
            names.push_back(std::string("StoredFile") + c.name + "Then" + door_name);
            const QString now_at = QString::fromLatin1(c.now_at);
            const bool there = !now_at.isEmpty();
            const bool reads = door == Door::ReadAgain || door == Door::ScanThenRead;
            // The first recording is listed once when it is on disk or stored anew.
            const QString listed = there || reads ? "3" : "2";
            out.push_back(Case{names.back().c_str(),
                               [=](Agreement& a) {
                                   a.read("a.WZ5", 0, 4711);
                                   a.read("b.WZ5", 1, 4711);
                                   a.read("c.WZ5", 2, 4711);
                                   const QString a_wz5 = a.exportDir + "/a.WZ5";
                                   switch (c.change) {
                                   case Change::Renamed:
                                       ASSERT_TRUE(QFile::rename(a_wz5, a.exportDir + "/renamed.WZ5"));
                                       break;
                                   case Change::Moved:
                                       ASSERT_TRUE(QDir(a.exportDir).mkpath("Pegel B"));
                                       ASSERT_TRUE(QFile::rename(a_wz5, a.exportDir + "/Pegel B/a.WZ5"));
                                       break;
                                   case Change::Overwritten:
                                       a.overwrite("a.WZ5", 222222, 5);
                                       break;
                                   case Change::Deleted:
                                       ASSERT_TRUE(QFile::remove(a_wz5));
                                       break;
                                   }
                                   const double start = wz5test::recording(0x0006).start_time;
                                   if (door == Door::Scan || door == Door::ScanThenRead)
                                       a.scan();
                                   if (door == Door::UpdateList) {
                                       T_Overview overview(nullptr);
                                       overview.generate_overview(a.exportDir, "*.WZ5");
                                       stored_recording::Listing listing(&overview.overview_list());
                                       const QString at = stored_recording::where({4711, start, std::nullopt}, {},
                                                                                  &listing);
                                       EXPECT_EQ(at, there ? a.exportDir + "/" + now_at : QString());
                                   }
                                   if (reads) {
                                       a.prompts->requests.clear();
                                       a.restart();
                                       a.read("a.WZ5", 0, 4711);
                                       const QString told = a.lastQuestion();
                                       EXPECT_EQ(told.startsWith("Already stored"), there) << told.toStdString();
                                       if (there) {
                                           EXPECT_TRUE(told.contains(a.exportDir + "/" + now_at)) << told.toStdString();
                                       }
                                   }
                               },
                               {{"", "select count(*) from devices d join serials s using (sn_id) where s.sn = 4711",
                                 listed}}});
        }
    return out;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = [] {
        std::vector<Case> table = stored_cases();
        const std::vector<Case> more = {
        {"ReadThenScanTwiceKeepsOneRowPerFileAndNoBackups",
         [](Agreement& a) {
             a.read("a.WZ5", 0);
             a.read("b.WZ5", 1);
             a.read("c.WZ5", 2);
             a.scan();
             a.scan();
             EXPECT_EQ(a.scanLine(), "Data : 6 files found, 0 registered, 0 skipped, 3 backup copies left out");
         },
         {{"", "select count(*) from devices", "3"},
          {"", "select count(*) from devices where file_path like '%/back%'", "0"}}},
        {"ScanCountsWhatItSkipsAndRegistersACopyElsewhere",
         [](Agreement& a) {
             a.read("a.WZ5");
             QDir(a.exportDir).mkpath("copy");
             QFile::copy(a.exportDir + "/a.WZ5", a.exportDir + "/copy/a.WZ5");
             testenv::writeFile(a.exportDir + "/bad.WZ5", "no recording");
             a.scan();
             EXPECT_EQ(a.scanLine(), "Data : 4 files found, 1 registered, 1 skipped, 1 backup copies left out");
             EXPECT_TRUE(a.lastQuestion().contains(a.exportDir + "/bad.WZ5")) << a.lastQuestion().toStdString();
             QFile::remove(a.exportDir + "/bad.WZ5");
         },
         {{"", "select count(*) from devices", "2"}}},
        {"TheSameRecordingReadAfterARestartIsNotStoredAgain",
         [](Agreement& a) {
             a.read("a.WZ5");
             a.restart();
             a.read("a.WZ5");
             EXPECT_EQ(a.recordingsOnDisk(), "a.WZ5");
         },
         {{"", "select count(*) from devices", "1"}}},
        {"ANoteTypedBeforeTheCatalogueChangesStaysInItsCatalogue",
         [](Agreement& a) {
             a.secondCatalogue("second.db3", {"222222"});
             a.cat().add_SN("222222");
             a.site->show();
             a.site->set_sn(222222);
             a.addNote("pump replaced");
             a.switchTo("second.db3");
             a.site->set_sn(222222);
             a.site->close();
         },
         {{"quarlo5.db3", "select remark from location_notes", "pump replaced"},
          {"second.db3", "select count(*) from location_notes", "0"}}},
        {"ANoteOfASerialTheOtherCatalogueLacksIsNotDropped",
         [](Agreement& a) {
             a.secondCatalogue("second.db3", {});
             a.site->show();
             a.site->set_sn(333333);
             a.addNote("fence broken");
             a.switchTo("second.db3");
             a.site->close();
         },
         {{"quarlo5.db3", "select remark from location_notes", "fence broken"},
          {"second.db3", "select count(*) from serials", "0"}}},
        {"UnsavedSiteEditsOfTheOldCatalogueAreAskedForAndSavedThere",
         [](Agreement& a) {
             a.secondCatalogue("second.db3", {"222222"});
             a.cat().add_SN("222222");
             a.site->show();
             a.site->set_sn(222222);
             a.type("namen_ed", "Well 3 / East");
             a.prompts->pushResult(platform::mrYes);
             a.switchTo("second.db3");
             EXPECT_TRUE(a.lastQuestion().contains("222222")) << a.lastQuestion().toStdString();
         },
         {{"quarlo5.db3", "select namen from location_info", "Well 3 / East"},
          {"second.db3", "select namen from location_info", ""}}},
        {"ClosingWithUnsavedEditsAsksAndYesSavesEveryGroup",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.type("namen_ed", "Weir \"A\"");
             QTest::keyClick(a.w<QWidget>(a.site.get(), "remark_memo"), Qt::Key_A, Qt::ControlModifier);
             a.type("remark_memo", "upper gauge");
             a.type("region_ed", "Rhine");
             a.type("sname_ed", "S1");
             a.w<QLineEdit>(a.site.get(), "treshold_ed")->clear();
             a.type("treshold_ed", "2");
             a.prompts->pushResult(platform::mrYes);
             a.site->close();
         },
         {{"", "select namen || '|' || remark from location_info", "Weir \"A\"|upper gauge"},
          {"", "select region from delft_fews", "Rhine"},
          {"", "select sname from wiski", "S1"},
          {"", "select treshold_value from tno", "2.0"}}},
        {"ClosingWithUnsavedEditsAndNoShowsWhatIsStoredWhenReopened",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.type("namen_ed", "Typo");
             a.type("swater_ed", "Aare");
             a.prompts->pushResult(platform::mrNo);
             a.site->close();
             a.site->show();
             EXPECT_EQ(a.w<QLineEdit>(a.site.get(), "namen_ed")->text(), "");
             EXPECT_EQ(a.w<QLineEdit>(a.site.get(), "swater_ed")->text(), "");
         },
         {{"", "select namen from location_info", ""}, {"", "select swater from wiski", ""}}},
        {"CancelKeepsTheWindowOpenWithTheEdits",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.type("namen_ed", "Pending");
             a.prompts->pushResult(platform::mrCancel);
             a.site->close();
             EXPECT_TRUE(a.site->isVisible());
             EXPECT_EQ(a.w<QLineEdit>(a.site.get(), "namen_ed")->text(), "Pending");
         },
         {{"", "select namen from location_info", ""}}},
        {"RemovingASerialNamesWhatGoesAndTheSiteWindowLetsItGo",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 111111);
             a.site->show();
             a.site->set_sn(111111);
             a.addNote("first visit");
             a.site->set_sn(111111);
             a.type("namen_ed", "Orphan");
             a.data->show();
             a.prompts->pushResult(platform::mrYes);
             a.data->serial_delClick();
             for (const char* part :
                  {"111111", "1 file entries", "1 notes", "0 pictures", "0 entries of the connection"})
                 EXPECT_TRUE(a.lastQuestion().contains(part)) << part << " in " << a.lastQuestion().toStdString();
             EXPECT_FALSE(a.w<QPushButton>(a.site.get(), "save_btn")->isEnabled());
             a.cat().add_SN("444444");
         },
         {{"", "select count(*) from location_info where namen = 'Orphan'", "0"},
          {"", "select count(*) from location_notes", "0"},
          {"", "select group_concat(sn_id) from serials", "2"}}},
        {"AnIdOfAnOldCatalogueIsNotGivenAgainToTheNextLogger",
         [](Agreement& a) {
             // A catalogue whose serials table reuses ids, with a site row left by a removed logger.
             a.sql("drop table serials");
             a.sql("create table serials (sn_id INTEGER PRIMARY KEY, sn INTEGER NOT NULL UNIQUE)");
             a.sql("insert into serials values (1, 100)");
             a.sql("insert into location_info (sn_id, namen) values (2, 'left behind')");
             a.cat().add_SN("200");
         },
         {{"", "select sn_id from serials where sn = 200", "3"},
          {"", "select count(*) from location_info where sn_id = 3 and namen = 'left behind'", "0"}}},
        {"CreatingOverAnExistingCatalogueKeepsTheOldFile",
         [](Agreement& a) {
             a.read("a.WZ5");
             a.site->show();
             a.site->set_sn(12345);
             a.addNote("kept");
             const QString kept = T_DB_Handler::getInstance().replace_with_new_database();
             EXPECT_TRUE(QRegularExpression("/quarlo5_\\d{8}_\\d{6}\\.db3$").match(kept).hasMatch())
                 << kept.toStdString();
             EXPECT_EQ(cattest::sqlite3(kept, "select count(*) from devices"), "1");
             EXPECT_EQ(cattest::sqlite3(kept, "select remark from location_notes"), "kept");
         },
         {{"", "select count(*) from serials", "0"}, {"", "select count(*) from devices", "0"}}},
        {"TheConverterSelectingAnotherSerialLeavesTheSiteWindowsRecordAlone",
         [](Agreement& a) {
             a.cat().add_SN("111111");
             a.cat().add_SN("222222");
             a.site->show();
             a.site->set_sn(222222);
             a.addNote("own note of 222222");
             a.site->set_sn(111111);
             a.addPicture(a.picture("one.png"));
             a.click("save_btn");
             a.addNoteLater("first");
             a.site->set_sn(111111);
             a.addPicture(a.picture("two.png"));
             a.addNoteLater("second");
             // The converter opens a recording of 222222: it selects that serial's site records.
             T_Site_Manager::get_instance()._SN(222222);
             a.click("save_btn");
             EXPECT_EQ(a.shownPictures(), a.storedPictures(111111));
             a.site->close();
             EXPECT_EQ(T_Site_Manager::get_instance().Site_Info.f_sn, 222222);
         },
         {{"", "select s.sn || ':' || " + Agreement::base("i.image") + " from images i join serials s using (sn_id) order by i.id",
           "111111:one.png\n111111:two.png"},
          {"", "select s.sn || ':' || n.remark from location_notes n join serials s using (sn_id) order by 1",
           "111111:first\n111111:second\n222222:own note of 222222"}}},
        {"APictureAddedBeforeSaveIsStoredOnlyBySaveAndAsTheStripShowsIt",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.addPicture(a.picture("One.png"));
             a.addPicture(a.picture("one.png"));
             a.addPicture(a.picture("one.png"));
             T_Site_Manager::get_instance()._SN(111111);
             EXPECT_EQ(a.storedPictures(111111), "") << "nothing before Save";
             a.click("save_btn");
             EXPECT_EQ(a.shownPictures(), "One.png\none.png");
             EXPECT_EQ(a.storedPictures(111111), a.shownPictures());
             a.click("del_img_btn");
             a.click("save_btn");
             EXPECT_EQ(a.storedPictures(111111), a.shownPictures());
             EXPECT_EQ(a.site->image_flow()->count(), 1);
         },
         {}},
        {"AFileOverwrittenByAnotherRecordingIsStoredAgainAndItsRowCorrected",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 4711);
             a.read("b.WZ5", 1, 4711);
             a.overwrite("b.WZ5", 222222, 5);
             a.restart();
             a.read("a.WZ5", 0, 4711);
             a.read("b.WZ5", 1, 4711);
             EXPECT_EQ(a.recordingsOnDisk(), "a.WZ5\nb-0.WZ5\nb.WZ5");
             a.scan();
             EXPECT_EQ(a.scanLine(), "Data : 6 files found, 0 registered, 0 skipped, 3 backup copies left out");
         },
         {{"", "select s.sn || ':' || d.file_name from devices d join serials s using (sn_id) order by d.file_name",
           "4711:a.WZ5\n4711:b-0.WZ5\n222222:b.WZ5"}}},
        {"AScanCorrectsTheRowOfAFileThatNowHoldsAnotherRecording",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 4711);
             a.read("b.WZ5", 1, 4711);
             a.read("c.WZ5", 2, 4711);
             a.overwrite("b.WZ5", 222222, 5);
             a.overwrite("c.WZ5", 4711, 7);
             a.scan();
             const double start = wz5test::recording(0x0006).start_time;
             EXPECT_EQ(a.cat().find_recording("4711", start + 7 / 24.0, wz5test::recording(0x0006).size),
                       QStringList{a.exportDir + "/c.WZ5"});
             EXPECT_TRUE(a.cat().find_recording("4711", start + 2 / 24.0, std::nullopt).isEmpty());
         },
         {{"", "select s.sn || ':' || d.file_name from devices d join serials s using (sn_id) order by d.file_name",
           "4711:a.WZ5\n222222:b.WZ5\n4711:c.WZ5"}}},
        {"AReadStoredUnderTheNameOfAVanishedFileReplacesItsRow",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 4711);
             ASSERT_TRUE(QFile::remove(a.exportDir + "/a.WZ5"));
             a.restart();
             a.read("a.WZ5", 30, 4711);
         },
         // The row names the recording the file now holds: 30 hours after the first.
         {{"", "select s.sn || ':' || d.file_name || ':' || round((d.start_time - " +
                   QString::number(wz5test::recording(0x0006).start_time, 'f', 8) + ") * 24) "
                   "from devices d join serials s using (sn_id)",
           "4711:a.WZ5:30.0"}}},
        {"ANoteTypedWithoutOkIsAskedForWhenAnotherSerialIsPicked",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.click("notes_add");
             a.type("note_memo", "typed, no OK");
             a.prompts->pushResult(platform::mrYes);
             a.site->set_sn(222222);
             EXPECT_TRUE(a.lastQuestion().contains("111111")) << a.lastQuestion().toStdString();
         },
         {{"", "select remark from location_notes", "typed, no OK"}}},
        {"ANoteTypedWithoutOkAndNoStoresNoEmptyNote",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.click("notes_add");
             a.type("note_memo", "dropped on purpose");
             a.prompts->pushResult(platform::mrNo);
             a.site->close();
             EXPECT_EQ(a.prompts->requests.size(), 1);
         },
         {{"", "select count(*) from location_notes", "0"}}},
        {"AChangeTypedIntoANoteIsAskedForOnCloseAndCancelKeepsIt",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.addNote("pump");
             a.site->set_sn(111111);
             QTest::keyClick(a.w<QWidget>(a.site.get(), "note_memo"), Qt::Key_End, Qt::ControlModifier);
             a.type("note_memo", "s replaced");
             a.prompts->pushResult(platform::mrCancel);
             a.site->close();
             EXPECT_TRUE(a.site->isVisible());
             EXPECT_EQ(a.w<QPlainTextEdit>(a.site.get(), "note_memo")->toPlainText(), "pumps replaced");
             a.prompts->pushResult(platform::mrYes);
             a.site->close();
         },
         {{"", "select remark from location_notes", "pumps replaced"}}},
        {"AChangeTypedIntoANoteIsAskedForWhenAnotherNoteIsPicked",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.addNote("one");
             a.addNoteLater("two");
             a.click("notes_first");
             QTest::keyClick(a.w<QWidget>(a.site.get(), "note_memo"), Qt::Key_End, Qt::ControlModifier);
             a.type("note_memo", " more");
             a.prompts->pushResult(platform::mrYes);
             a.click("notes_last");
             a.site->close();
         },
         {{"", "select group_concat(remark, ',') from (select remark from location_notes order by zeit)",
           "one more,two"}}},
        {"NoBreakSpaceAndLineSeparatorInANoteAreStoredAsTyped",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             // Typed key by key, as a keyboard layout with those characters sends them.
             a.click("notes_add");
             for (const QChar c : QString::fromUtf8("a\u00a0b\u2028c")) {
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                 QApplication::sendEvent(a.w<QWidget>(a.site.get(), "note_memo"), &press);
             }
             a.click("notes_confirm");
             a.site->set_sn(111111);
             EXPECT_EQ(a.w<QPlainTextEdit>(a.site.get(), "note_memo")->document()->toRawText(),
                       QString::fromUtf8("a\u00a0b\u2028c"));
         },
         {{"", "select hex(remark) from location_notes", "61C2A062E280A863"}}},
        {"AScanRegistersAUsersOwnFolderNamedBack",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 4711);
             QDir(a.exportDir).mkpath("well 3/back");
             a.overwrite("well 3/back/old.WZ5", 4712, 9);
             a.scan();
             EXPECT_EQ(a.scanLine(), "Data : 3 files found, 1 registered, 0 skipped, 1 backup copies left out");
         },
         {{"", "select group_concat(file_name) from (select file_name from devices order by 1)", "a.WZ5,old.WZ5"}}},
        {"ASecondCatalogueOnTheSameDataFolderRegistersTheStoredFile",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 4711);
             a.secondCatalogue("second.db3", {});
             a.switchTo("second.db3");
             a.restart();
             a.read("a.WZ5", 0, 4711);
             EXPECT_EQ(a.recordingsOnDisk(), "a.WZ5");
         },
         {{"second.db3", "select s.sn || ':' || d.file_name from devices d join serials s using (sn_id)",
           "4711:a.WZ5"}}},
        {"ASiteSaveCutShortKeepsThePicturesStoredBefore",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.addPicture(a.picture("one.png"));
             a.addPicture(a.picture("two.png"));
             a.click("save_btn");
             a.addPicture(a.picture("three.png"));
             // The third picture cannot go in, as on a full disk.
             a.sql("create trigger full before insert on images when new.image like '%three.png' "
                   "begin select raise(abort, 'disk full'); end");
             a.click("save_btn");
             EXPECT_TRUE(a.lastQuestion().contains("disk full")) << a.lastQuestion().toStdString();
         },
         {{"", "select group_concat(" + Agreement::base("image") + ") from (select image from images order by id)",
           "one.png,two.png"}}},
        {"ANotebookStoreCutShortKeepsTheNotesStoredBefore",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.addNote("one");
             a.addNoteLater("two");
             a.site->set_sn(111111);
             a.click("notes_first");
             QTest::keyClick(a.w<QWidget>(a.site.get(), "note_memo"), Qt::Key_End, Qt::ControlModifier);
             a.type("note_memo", " changed");
             a.click("notes_confirm");
             a.addNoteLater("three");
             a.sql("create trigger full before insert on location_notes when new.remark = 'three' "
                   "begin select raise(abort, 'disk full'); end");
             a.site->close();
         },
         {{"", "select group_concat(remark) from (select remark from location_notes order by zeit)", "one,two"}}},
        {"APictureWhoseFileIsGoneIsAFrameThatCanBePickedAndRemoved",
         [](Agreement& a) {
             a.site->show();
             a.site->set_sn(111111);
             a.addPicture(a.picture("one.png"));
             const QString gone = a.picture("gone.png");
             a.addPicture(gone);
             a.click("save_btn");
             ASSERT_TRUE(QFile::remove(gone));
             a.site->set_sn(222222);
             a.site->set_sn(111111);
             T_ImageFlow* strip = a.site->image_flow();
             ASSERT_EQ(strip->count(), 2);
             const QList<QWidget*> thumbs = strip->findChild<QScrollArea*>("f_scrollBox")->widget()->findChildren<QWidget*>(
                 QString(), Qt::FindDirectChildrenOnly);
             ASSERT_EQ(thumbs.size(), 2);
             QWidget* frame = thumbs[1]->property("tag").toInt() == 1 ? thumbs[1] : thumbs[0];
             ASSERT_GT(frame->width(), 8);
             // A picture for a person to look at, when asked for.
             if (const QString dir = qEnvironmentVariable("QUARLO_SHOT_DIR"); !dir.isEmpty())
                 a.site->grab().save(dir + "/site-empty-thumbnail.png");
             QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
             EXPECT_EQ(strip->_act_index(), 1);
             a.click("del_img_btn");
             a.click("save_btn");
             EXPECT_EQ(a.shownPictures(), "one.png");
         },
         {{"", "select group_concat(" + Agreement::base("image") + ") from images", "one.png"}}},
        {"ACatalogueLosingAColumnWhileTheProgramRunsIsToldByTheDataWindowAndTheScan",
         [](Agreement& a) {
             a.read("a.WZ5", 0, 4711);
             a.sql("alter table devices drop column gsm_typ");
             a.prompts->requests.clear();
             a.data->show();
             EXPECT_TRUE(a.lastQuestion().contains("gsm_typ")) << a.lastQuestion().toStdString();
             a.data->close();
             a.prompts->requests.clear();
             QFile::remove(a.exportDir + "/a.WZ5");
             a.overwrite("b.WZ5", 4712, 3);
             a.scan();
             EXPECT_TRUE(a.lastQuestion().contains("gsm_typ")) << a.lastQuestion().toStdString();
         },
         {}},
        {"FiveYearsOfDailyReadsGetAReadableTimeAxis",
         [](Agreement& a) {
             a.cat().add_SN("111111");
             a.sql("with recursive d(n) as (select 0 union all select n + 1 from d where n < 1825) "
                   "insert into read_connect (sn_id, datum, zeit, battery) select 1, 45000 + n, 0.5, 80 from d");
             a.site->show();
             a.site->set_sn(111111);
             // The axis is laid out for the width it has once its page is open.
             auto* pages = a.w<QTabWidget>(a.site.get(), "PageControl");
             QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                               pages->tabBar()->tabRect(pages->indexOf(a.w<QWidget>(a.site.get(), "connect_history_Sheet")))
                                   .center());
             QCoreApplication::processEvents();
             auto* chart = a.w<QCustomPlot>(a.site.get(), "connect_Chart");
             auto ticker = chart->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
             ASSERT_TRUE(ticker);
             EXPECT_GE(ticker->ticks().size(), 10);
             EXPECT_LE(ticker->ticks().size(), 40);
         },
         {}},
    };
        table.insert(table.end(), more.begin(), more.end());
        return table;
    }();
    return all;
}

TEST_P(Agreement, CatalogueAgreesWithTheFilesAndWithWhatWasTyped)
{
    GetParam().steps(*this);
    const QString folder = QFileInfo(path()).path();
    for (const Check& c : GetParam().checks)
        EXPECT_EQ(cattest::sqlite3(c.db.isEmpty() ? path() : folder + "/" + c.db, c.sql), c.expected)
            << c.db.toStdString() << ": " << c.sql.toStdString();
    // One row per recording on disk, whatever the case did.
    if (cli("select count(*) from devices") != "0") {
        EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, Agreement, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The archive moved whole to a new disk, with recordings the user had sorted
// into a site folder or renamed, and the working folder pointed at its new
// place: every door finds each recording there, nothing is stored twice and
// no row names the place the archive left.
TEST_F(Agreement, AMovedArchiveIsFoundAtItsNewPlaceByEveryDoor)
{
    enum class Door { Contents, Read, Scan, DataWindow };
    // The Data window first: it lists the catalogue as it is when it opens.
    const std::pair<Door, const char*> doors[] = {{Door::DataWindow, "each row opened in the Data window, then read"},
                                                  {Door::Contents, "table of contents, then read"},
                                                  {Door::Read, "read"},
                                                  {Door::Scan, "scan, then read"}};
    const double start = wz5test::recording(0x0006).start_time;
    int n = 0;
    for (const auto& [door, what] : doors) {
        SCOPED_TRACE(what);
        restart();
        cli("delete from devices");
        exportDir = testenv::freshDir(QStringLiteral("archive_%1").arg(n++));
        TIniHandler::getInstance().ExportDir(exportDir);
        read("a.WZ5", 0, 5150);
        read("b.WZ5", 1, 5150);
        read("c.WZ5", 2, 5150);
        ASSERT_TRUE(QDir(exportDir).mkpath("Pegel B"));
        ASSERT_TRUE(QFile::rename(exportDir + "/a.WZ5", exportDir + "/Pegel B/a.WZ5"));
        ASSERT_TRUE(QFile::rename(exportDir + "/b.WZ5", exportDir + "/renamed.WZ5"));
        const QString moved = exportDir + "_newdisk";
        QDir(moved).removeRecursively();
        ASSERT_TRUE(QDir().rename(exportDir, moved));
        exportDir = moved;
        TIniHandler::getInstance().ExportDir(moved);
        const QStringList now = {moved + "/Pegel B/a.WZ5", moved + "/renamed.WZ5", moved + "/c.WZ5"};

        if (door == Door::Contents) {
            stored_recording::Listing listing;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(stored_recording::where({5150, start + i / 24.0, std::nullopt}, {}, &listing), now[i]);
            EXPECT_EQ(listing.looks(), 1);
        }
        if (door == Door::Scan) {
            scan();
            // The scan alone finds every recording: the Data window lists each once, at its new place.
            EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
            EXPECT_EQ(cli("select count(*) from devices where file_path not like '" + moved + "%'"), "0");
        }
        if (door == Door::DataWindow) {
            data->show();
            auto* grid = w<QTableView>(data.get(), "file_grid");
            const auto path_of = [&](int row) { return grid->model()->index(row, db_handler::kPathColumn).data().toString(); };
            for (int opened = 0; opened < 3; ++opened) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 3; }, testenv::patienceMs));
                int r = 0;
                while (r < 3 && path_of(r).startsWith(moved))
                    ++r;
                // The look of the first opened re-points every row at once.
                if (r == 3)
                    break;
                const QPoint cell = grid->visualRect(grid->model()->index(r, 1)).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
                EXPECT_TRUE(prompts->requests.isEmpty()) << prompts->requests.value(0).text.toStdString();
                QTest::qWait(0);
            }
            data->close();
        }
        prompts->requests.clear();
        restart();
        read("a.WZ5", 0, 5150);
        read("b.WZ5", 1, 5150);
        read("c.WZ5", 2, 5150);
        for (int i = 0; i < 3; ++i) {
            const QString told = prompts->requests.value(i).text;
            EXPECT_TRUE(told.startsWith("Already stored") && told.contains(now[i])) << told.toStdString();
        }
        EXPECT_EQ(recordingsOnDisk(), "Pegel B/a.WZ5\nc.WZ5\nrenamed.WZ5");
        EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
        EXPECT_EQ(cli("select count(*) from devices where file_path not like '" + moved + "%'"), "0");
    }
}

// The catalogue locked by another program while a recording renamed by hand
// is read again: the files tell where it is, and it is not stored twice.
TEST_F(Agreement, ALockedCatalogueLeavesTheFilesToTellWhereARecordingIs)
{
    read("a.WZ5", 0, 4711);
    ASSERT_TRUE(QFile::rename(exportDir + "/a.WZ5", exportDir + "/renamed.WZ5"));
    QProcess other;
    ASSERT_TRUE(lockCatalogue(other));
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 4711);
    other.write("rollback;\n.quit\n");
    other.waitForFinished(testenv::patienceMs);
    EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(exportDir + "/renamed.WZ5"))
        << lastQuestion().toStdString();
    EXPECT_EQ(recordingsOnDisk(), "renamed.WZ5");
}

// Recordings that lie in the data folder at their standard name, sorted into
// a site folder and renamed, met by a catalogue that lacks their rows (a
// second PC's own catalogue, a catalogue deleted, one locked while they were
// read) or through a second name of the data folder: every door finds each
// where it lies, none is stored again, and each file has one row.
TEST_F(Agreement, EveryRecordingInTheDataFolderIsFoundWhateverRowsTheCatalogueHas)
{
    enum class Setup { SecondCatalogue, CatalogueDeleted, LockedDuringRead, FolderBehindALink };
    enum class Door { Contents, Read, Scan, DataWindow };
    const std::pair<Setup, const char*> setups[] = {{Setup::SecondCatalogue, "a second catalogue on the share"},
                                                    {Setup::CatalogueDeleted, "the catalogue deleted"},
                                                    {Setup::LockedDuringRead, "the catalogue locked during the read"},
                                                    {Setup::FolderBehindALink, "the working folder behind a link"}};
    const std::pair<Door, const char*> doors[] = {{Door::Contents, "table of contents"},
                                                  {Door::Read, "read"},
                                                  {Door::Scan, "scan"},
                                                  {Door::DataWindow, "Data window"}};
    const double start = wz5test::recording(0x0006).start_time;
    const QStringList lies = {"a.WZ5", "Pegel B/b.WZ5", "Brunnen sechs.WZ5"};
    const QString onDisk = "Brunnen sechs.WZ5\nPegel B/b.WZ5\na.WZ5";
    int n = 0;
    for (const auto& [setup, setup_name] : setups)
        for (const auto& [door, door_name] : doors) {
            SCOPED_TRACE(std::string(setup_name) + ", " + door_name);
            const QString real = testenv::freshDir(QStringLiteral("share_%1").arg(n++));
            exportDir = real;
            TIniHandler::getInstance().ExportDir(real);
            switchTo("quarlo5.db3");
            cli("delete from devices");
            restart();
            QProcess other;
            if (setup == Setup::LockedDuringRead) {
                ASSERT_TRUE(lockCatalogue(other));
            }
            read("a.WZ5", 0, 5150);
            read("b.WZ5", 1, 5150);
            read("c.WZ5", 2, 5150);
            if (setup == Setup::LockedDuringRead) {
                other.write("rollback;\n.quit\n");
                other.waitForFinished(testenv::patienceMs);
            }
            ASSERT_TRUE(QDir(real).mkpath("Pegel B"));
            ASSERT_TRUE(QFile::rename(real + "/b.WZ5", real + "/Pegel B/b.WZ5"));
            ASSERT_TRUE(QFile::rename(real + "/c.WZ5", real + "/Brunnen sechs.WZ5"));
            switch (setup) {
            case Setup::SecondCatalogue:
                QFile::remove(QFileInfo(path()).path() + "/second.db3");
                secondCatalogue("second.db3", {});
                switchTo("second.db3");
                break;
            case Setup::CatalogueDeleted:
                T_DB_Handler::getInstance().replace_with_new_database();
                break;
            case Setup::LockedDuringRead:
                break;
            case Setup::FolderBehindALink: {
                // The rows name the folder as it was read; the working folder is now its second name.
                const QString link = real + "_link";
                QFile::remove(link);
                ASSERT_TRUE(QFile::link(real, link));
                exportDir = link;
                TIniHandler::getInstance().ExportDir(link);
                break;
            }
            }
            restart();
            prompts->requests.clear();
            const auto at = [&](int i) { return QFileInfo(real + "/" + lies[i]).canonicalFilePath(); };
            const auto where_now = [&](int i) {
                const QString w = stored_recording::where({5150, start + i / 24.0, std::nullopt});
                return w.isEmpty() ? w : QFileInfo(w).canonicalFilePath();
            };
            switch (door) {
            case Door::Contents: {
                stored_recording::Listing listing;
                for (int i = 0; i < 3; ++i) {
                    const QString w = stored_recording::where({5150, start + i / 24.0, std::nullopt}, {}, &listing);
                    EXPECT_EQ(w.isEmpty() ? w : QFileInfo(w).canonicalFilePath(), at(i)) << i;
                }
                break;
            }
            case Door::Read:
                break;
            case Door::Scan:
                scan();
                break;
            case Door::DataWindow: {
                data->show();
                auto* grid = w<QTableView>(data.get(), "file_grid");
                EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 3; }, testenv::patienceMs))
                    << grid->model()->rowCount();
                data->close();
                break;
            }
            }
            // Whatever the door, the read after it stores nothing again and says where each lies.
            prompts->requests.clear();
            restart();
            read("a.WZ5", 0, 5150);
            read("b.WZ5", 1, 5150);
            read("c.WZ5", 2, 5150);
            for (int i = 0; i < 3; ++i) {
                const QString told = prompts->requests.value(i).text;
                EXPECT_TRUE(told.startsWith("Already stored") && told.contains(lies[i])) << told.toStdString();
                EXPECT_EQ(where_now(i), at(i)) << i;
            }
            EXPECT_EQ(recordingsOnDisk(), onDisk);
            // One row per file, whichever name of the folder the rows were written under.
            EXPECT_EQ(cli("select count(*) from devices"), "3");
            EXPECT_EQ(cli("select group_concat(file_name, '|') from (select file_name from devices order by 1)"),
                      "Brunnen sechs.WZ5|a.WZ5|b.WZ5");
            if (setup == Setup::FolderBehindALink) {
                scan();
                EXPECT_EQ(cli("select count(*) from devices"), "3");
            }
        }
}

// A Data-window row whose file is gone, while another file holds a recording
// of the same serial and start with other channels: that file is not this
// recording, so the double click says "File not found" and opens nothing.
TEST_F(Agreement, ARowWhoseFileIsGoneOpensNoOtherRecordingOfTheSameStart)
{
    read("a.WZ5", 0, 4711);
    auto other = wz5test::recording(0x0003);
    other.device_info.SN = 4711;
    T_File_Handler::get_instance().write_single_file(false, "other.WZ5", exportDir + "/other.WZ5", other);
    ASSERT_TRUE(QFile::remove(exportDir + "/a.WZ5"));
    prompts->requests.clear();
    data->show();
    auto* grid = w<QTableView>(data.get(), "file_grid");
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() >= 1; }, testenv::patienceMs));
    int r = 0;
    while (r < grid->model()->rowCount() && grid->model()->index(r, 7).data().toString() != "a.WZ5")
        ++r;
    ASSERT_LT(r, grid->model()->rowCount());
    const QPoint cell = grid->visualRect(grid->model()->index(r, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(lastQuestion().startsWith("File not found") && lastQuestion().contains(exportDir + "/a.WZ5"))
        << lastQuestion().toStdString();
    data->close();
}

// A site folder that is a link to another disk: looked into while the disk
// is there, and while it is away its recordings are neither forgotten nor
// stored again.
TEST_F(Agreement, ALinkedSiteFolderIsLookedIntoAndLeftAloneWhileAway)
{
    read("a.WZ5", 0, 5150);
    const QString disk = testenv::freshDir("other_disk"), site = exportDir + "/Pegel C";
    ASSERT_TRUE(QFile::link(disk, site));
    ASSERT_TRUE(QFile::rename(exportDir + "/a.WZ5", disk + "/a.WZ5"));
    cli("delete from devices");
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 5150);
    EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(site + "/a.WZ5"))
        << lastQuestion().toStdString();
    EXPECT_FALSE(QFileInfo::exists(exportDir + "/a.WZ5"));
    const QString away = disk + "_away";
    QDir(away).removeRecursively();
    ASSERT_TRUE(QDir().rename(disk, away));
    scan();
    EXPECT_EQ(cli("select file_name from devices"), "a.WZ5") << lastQuestion().toStdString() << scanLine().toStdString();
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 5150);
    EXPECT_FALSE(QFileInfo::exists(exportDir + "/a.WZ5"));
    EXPECT_EQ(cli("select file_name from devices"), "a.WZ5");
    ASSERT_TRUE(QDir().rename(away, disk));
}

// A site folder counts as a drive that is away only when the system names it
// as a mount point with nothing mounted: its recordings are neither forgotten
// (but on the user's Yes) nor stored again, and mounted again each is where it was. An ordinary folder
// emptied by hand holds no recordings: the next read stores them again, and
// the scan of the data folder, or of the site folder with the user's Yes,
// forgets their rows. A file sorted on into another site folder is found there.
TEST_F(Agreement, ASiteFolderIsADriveAwayOnlyWhenTheSystemSaysSo)
{
    const QString tables = testenv::freshDir("mount_tables");
    const auto rows_of = [](const QString& name) {
        return cli("select file_path || '|' || file_name from devices where file_name = '" + name + "'");
    };
    struct Case {
        const char* what;
        bool mount_point;
        bool scan_site;
        int sn;
    };
    const Case cases[] = {
        {"emptied by hand, the data folder scanned", false, false, 5150},
        {"emptied by hand, the site folder scanned and Yes", false, true, 5151},
        {"a mount point with nothing mounted", true, false, 5152},
        {"a mount point with nothing mounted, scanned and Yes", true, true, 5153},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("r%1.WZ5").arg(c.sn), site = exportDir + QStringLiteral("/Pegel %1").arg(c.sn);
        const QString drive = testenv::freshDir("site_drive");
        read(name, 0, c.sn);
        ASSERT_TRUE(QDir(site).mkpath("."));
        ASSERT_TRUE(QFile::rename(exportDir + "/" + name, site + "/" + name));
        restart();
        read(name, 0, c.sn);
        ASSERT_EQ(rows_of(name), site + "|" + name);
        QFile fstab(tables + "/fstab");
        ASSERT_TRUE(fstab.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fstab.write("# the site's own disk\n/dev/sdz1\t" + QString(site).replace(" ", "\\040").toUtf8() +
                    "\text4\tnoauto,user\t0\t2\n");
        fstab.close();
        platform::set_mount_tables({}, c.mount_point ? fstab.fileName() : tables + "/none");
        // The disk taken away, or the file deleted: it leaves the tree either way.
        ASSERT_TRUE(QFile::rename(site + "/" + name, drive + "/" + name));
        prompts->requests.clear();
        if (c.scan_site) {
            // Asked only of a drive away; an emptied folder's files are gone.
            prompts->pushPath(site);
            if (c.mount_point)
                prompts->pushResult(platform::mrYes);
            data->show();
            data->findChild<QAction*>("Scan1")->trigger();
            EXPECT_EQ(scanLine().contains("1 entries of deleted files forgotten"), c.mount_point)
                << scanLine().toStdString();
        } else {
            scan();
        }
        const bool kept = c.mount_point && !c.scan_site;
        EXPECT_EQ(rows_of(name), kept ? site + "|" + name : QString()) << scanLine().toStdString();
        // Kept without a word, the rows would look like a scan that found their files.
        const bool told = std::any_of(prompts->requests.begin(), prompts->requests.end(), [&](const auto& r) {
            return r.text.contains("could not be read") && r.text.contains(site);
        });
        EXPECT_EQ(told, kept) << lastQuestion().toStdString();
        prompts->requests.clear();
        restart();
        read(name, 0, c.sn);
        // Its rows forgotten, nothing tells whether the disk away holds it: it is
        // stored, and the user hears where no one could look.
        EXPECT_EQ(QFileInfo::exists(exportDir + "/" + name), !kept) << lastQuestion().toStdString();
        EXPECT_EQ(rows_of(name), kept ? site + "|" + name : exportDir + "|" + name);
        if (c.mount_point && !kept)
            EXPECT_TRUE(lastQuestion().contains("where no one could look") && lastQuestion().contains(site))
                << lastQuestion().toStdString();
        if (c.mount_point) {
            // Mounted again: the tables no longer name it as empty.
            platform::set_mount_tables({}, tables + "/none");
            ASSERT_TRUE(QFile::rename(drive + "/" + name, site + "/" + name));
            prompts->requests.clear();
            restart();
            read(name, 0, c.sn);
            EXPECT_TRUE(lastQuestion().startsWith("Already stored") &&
                        lastQuestion().contains((kept ? site : exportDir) + "/" + name))
                << lastQuestion().toStdString();
        }
        platform::set_mount_tables({}, {});
    }

    // Sorted on from one site folder into another, the first left empty.
    const QString b = exportDir + "/Pegel B", c = exportDir + "/Pegel C";
    ASSERT_TRUE(QDir(b).mkpath(".") && QDir(c).mkpath("."));
    ASSERT_TRUE(QFile::rename(exportDir + "/r5150.WZ5", b + "/r5150.WZ5"));
    restart();
    read("r5150.WZ5", 0, 5150);
    ASSERT_EQ(rows_of("r5150.WZ5"), b + "|r5150.WZ5");
    ASSERT_TRUE(QFile::rename(b + "/r5150.WZ5", c + "/r5150.WZ5"));
    prompts->requests.clear();
    restart();
    read("r5150.WZ5", 0, 5150);
    EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(c + "/r5150.WZ5"))
        << lastQuestion().toStdString();
    EXPECT_EQ(rows_of("r5150.WZ5"), c + "|r5150.WZ5");
    EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
}

// A site folder on a disk mounted without a line in the table of file
// systems (by hand, or by the desktop, which removes its folder again): once
// the mount table named it mounted, taken away it is a drive away, not
// files deleted. Its recording is neither stored again nor forgotten, and
// back again it lies in one file.
TEST_F(Agreement, ASiteDiskTheSystemSawMountedIsAwayWhenTakenAway)
{
    const QString tables = testenv::freshDir("seen_mounted_tables");
    const QString mountinfo = tables + "/mountinfo", none = tables + "/none";
    for (const bool folderRemoved : {false, true}) {
        SCOPED_TRACE(folderRemoved ? "its folder removed with it" : "its folder left empty");
        const int sn = folderRemoved ? 5171 : 5170;
        const QString name = QStringLiteral("r%1.WZ5").arg(sn), site = exportDir + QStringLiteral("/Disk %1").arg(sn);
        const QString drive = testenv::freshDir("seen_mounted_drive");
        const QByteArray mounted = "36 35 98:0 / " + QString(site).replace(" ", "\\040").toUtf8() +
                                   " rw,noatime shared:1 - ext4 /dev/sdz1 rw\n";
        read(name, 0, sn);
        ASSERT_TRUE(QDir(site).mkpath("."));
        ASSERT_TRUE(QFile::rename(exportDir + "/" + name, site + "/" + name));
        restart();
        read(name, 0, sn);
        // The mount table as it is now, then a read: the recording is where it lies on the disk.
        const auto readWithMountTable = [&](const QByteArray& table) {
            ASSERT_TRUE(testenv::writeFile(mountinfo, table));
            platform::set_mount_tables(mountinfo, none);
            prompts->requests.clear();
            restart();
            read(name, 0, sn);
            EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(site + "/" + name))
                << lastQuestion().toStdString();
        };
        ASSERT_TRUE(testenv::writeFile(mountinfo, mounted));
        platform::set_mount_tables(mountinfo, none);
        ASSERT_FALSE(platform::unmounted_mount_point(site));
        // Taken away: the mount table no longer names it.
        ASSERT_TRUE(QFile::rename(site + "/" + name, drive + "/" + name));
        if (folderRemoved)
            ASSERT_TRUE(QDir(site).removeRecursively());
        readWithMountTable("");
        EXPECT_FALSE(QFileInfo::exists(exportDir + "/" + name));
        scan();
        EXPECT_EQ(cli("select file_path || '|' || file_name from devices where file_name = '" + name + "'"),
                  site + "|" + name);
        // Back again.
        ASSERT_TRUE(QDir(site).mkpath("."));
        ASSERT_TRUE(QFile::rename(drive + "/" + name, site + "/" + name));
        readWithMountTable(mounted);
        EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
        platform::set_mount_tables({}, {});
    }
}

// A recording another program puts into the data folder after a whole look
// is found by the next read, whatever became of its folder's time: a file
// added to a site folder whose time was put back (a copy that keeps the
// times), or a copy over a stored file written in place (its folder's time stays).
TEST_F(Agreement, ARecordingAnotherProgramPutsInTheDataFolderIsFoundWhateverItsFoldersTimes)
{
    read("a.WZ5", 0, 5150);
    const QString site = exportDir + "/Pegel B";
    ASSERT_TRUE(QDir(site).mkpath("."));
    const auto set_time = [](const QString& folder, qint64 secs) {
        const timespec t[2] = {{secs, 0}, {secs, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), t, 0) == 0;
    };
    const qint64 past = QDateTime::currentSecsSinceEpoch() - 3600;
    const double start = wz5test::recording(0x0006).start_time;
    // Written by another program, as this logger's read gives it.
    const auto other_program_writes = [&](const QString& path, int hours) {
        auto rec = wz5test::recording(0x0006);
        rec.device_info.SN = 5150;
        rec.start_time += hours / 24.0;
        rec.size = kReadSize;
        T_File_Handler::get_instance().write_single_file(false, QFileInfo(path).fileName(), path, rec);
    };
    const QString elsewhere = testenv::freshDir("agreement_elsewhere") + "/x.WZ5";
    struct Case {
        const char* what;
        const char* lies;
        int hours;
        std::function<void()> put;
    };
    const Case cases[] = {
        {"added, its folder's time put back", "Pegel B/copied.WZ5", 1,
         [&] {
             other_program_writes(site + "/copied.WZ5", 1);
             ASSERT_TRUE(set_time(site, past));
         }},
        {"copied over a stored file in place", "a.WZ5", 3,
         [&] {
             other_program_writes(elsewhere, 3);
             QFile into(exportDir + "/a.WZ5"), from(elsewhere);
             ASSERT_TRUE(into.open(QIODevice::WriteOnly | QIODevice::Truncate) && from.open(QIODevice::ReadOnly));
             into.write(from.readAll());
         }},
        {"added by another PC", "Pegel B/other PC.WZ5", 2,
         [&] {
             other_program_writes(site + "/other PC.WZ5", 2);
             ASSERT_TRUE(set_time(site, past + 60)); // another time, however coarse the share's clock
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each right after a whole look of folders unchanged for an hour.
        ASSERT_TRUE(set_time(exportDir, past) && set_time(site, past));
        EXPECT_EQ(stored_recording::where({5150, start + 5 / 24.0, std::nullopt}), QString());
        c.put();
        prompts->requests.clear();
        restart();
        read(QStringLiteral("r%1.WZ5").arg(c.hours), c.hours, 5150);
        EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(QLatin1String(c.lies)))
            << lastQuestion().toStdString();
    }
    EXPECT_EQ(recordingsOnDisk(), "Pegel B/copied.WZ5\nPegel B/other PC.WZ5\na.WZ5");
}

// A data folder whose drive the system names as not mounted (its mount
// point in the table of file systems, nothing on it): the empty mount point
// takes no recording, its rows stay, and the user is told; mounted again,
// every recording is where it was.
TEST_F(Agreement, ADataFolderOnADriveAwayIsLeftAlone)
{
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    const QString disk = exportDir + "_disk";
    QDir(disk).removeRecursively();
    ASSERT_TRUE(QDir().rename(exportDir, disk));
    ASSERT_TRUE(QDir().mkpath(exportDir + "/back"));
    const QString tables = testenv::freshDir("data_drive_tables");
    ASSERT_TRUE(testenv::writeFile(tables + "/fstab", "/dev/sdz1\t" + exportDir.toUtf8() + "\text4\tnoauto,user\t0\t2\n"));
    platform::set_mount_tables(tables + "/mountinfo", tables + "/fstab");
    const QString rows = cli("select file_path || file_name from devices order by 1");

    // A read with a new recording and an old one.
    prompts->requests.clear();
    restart();
    read("c.WZ5", 2, 4711);
    read("a.WZ5", 0, 4711);
    EXPECT_EQ(recordingsOnDisk(), "");
    // The old one is stored as the catalogue says; the new one is not stored into the mount point.
    expectNewRefusedOldStored("not mounted");
    // The table of contents keeps the catalogue's word.
    EXPECT_EQ(stored_recording::where({4711, wz5test::recording(0x0006).start_time, std::nullopt}),
              exportDir + "/a.WZ5");
    // The scan of the empty folder.
    prompts->requests.clear();
    prompts->pushPath(exportDir);
    prompts->pushResult(platform::mrNo);
    data->show();
    data->Scan1Click();
    EXPECT_TRUE(lastQuestion().contains("not mounted") && lastQuestion().contains("entries were kept"))
        << lastQuestion().toStdString();
    EXPECT_EQ(cli("select file_path || file_name from devices order by 1"), rows);

    // Mounted again.
    platform::set_mount_tables({}, {});
    ASSERT_TRUE(QDir(exportDir).removeRecursively());
    ASSERT_TRUE(QDir().rename(disk, exportDir));
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 4711);
    EXPECT_TRUE(lastQuestion().startsWith("Already stored")) << lastQuestion().toStdString();
    read("c.WZ5", 2, 4711);
    EXPECT_EQ(recordingsOnDisk(), "a.WZ5\nb.WZ5\nc.WZ5");
    EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
}

// Recordings sorted by hand into a site folder, then the working folder
// changed in Settings (with or without a look between), or sorted in the old
// folder after the change: a read stores each once below the new folder and
// names the old copy; rows and files agree.
TEST_F(Agreement, AChangedWorkingFolderStoresAnewAndNamesTheOldCopies)
{
    enum class Sort { BeforeNoLook, BeforeLook, AfterChange };
    const std::pair<Sort, const char*> sorts[] = {{Sort::BeforeNoLook, "no look between the sort and the change"},
                                                  {Sort::BeforeLook, "a look between the sort and the change"},
                                                  {Sort::AfterChange, "sorted in the old folder after the change"}};
    for (const auto& [sort, what] : sorts) {
        SCOPED_TRACE(what);
        const QString old = testenv::freshDir("sorted_old"), now = testenv::freshDir("sorted_new");
        setWorkingFolder(old);
        cli("delete from devices");
        for (int h = 0; h < 3; ++h)
            read(QStringLiteral("r%1.WZ5").arg(h), h, 4711);
        const auto sort_by_hand = [&] {
            ASSERT_TRUE(QDir(old).mkpath("Pegel B"));
            for (int h = 0; h < 3; ++h)
                ASSERT_TRUE(QFile::rename(old + QStringLiteral("/r%1.WZ5").arg(h), old + QStringLiteral("/Pegel B/r%1.WZ5").arg(h)));
        };
        if (sort != Sort::AfterChange)
            sort_by_hand();
        restart();
        if (sort == Sort::BeforeLook)
            stored_recording::where({4711, wz5test::recording(0x0006).start_time, std::nullopt});
        setWorkingFolder(now);
        if (sort == Sort::AfterChange)
            sort_by_hand();
        for (int h = 0; h < 3; ++h)
            EXPECT_EQ(stored_recording::where({4711, wz5test::recording(0x0006).start_time + h / 24.0, std::nullopt}), QString());
        prompts->requests.clear();
        for (int h = 0; h < 3; ++h)
            read(QStringLiteral("r%1.WZ5").arg(h), h, 4711);
        EXPECT_EQ(recordingsOnDisk(), "r0.WZ5\nr1.WZ5\nr2.WZ5");
        QString said;
        for (const auto& r : prompts->requests)
            said += r.text + "\n";
        for (int h = 0; h < 3; ++h)
            EXPECT_TRUE(said.contains(QStringLiteral("also held by %1/Pegel B/r%2.WZ5").arg(old).arg(h))) << said.toStdString();
        EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"),
                  QStringLiteral("%1/r0.WZ5\n%1/r1.WZ5\n%1/r2.WZ5\n%2/Pegel B/r0.WZ5\n%2/Pegel B/r1.WZ5\n%2/Pegel B/r2.WZ5")
                      .arg(now, old));
        restart();
    }
}

// A colleague's stick scanned in the Data window lists its recordings, but
// never stores one: the read stores it into the working folder and says the
// stick holds it too.
TEST_F(Agreement, AScannedStickNeverKeepsARecordingOutOfTheWorkingFolder)
{
    read("a.WZ5", 0, 4711);
    const QString stick = testenv::freshDir("colleague_stick");
    ASSERT_TRUE(QFile::rename(exportDir + "/a.WZ5", stick + "/a.WZ5"));
    QDir(exportDir + "/back").removeRecursively();
    restart();
    data->show();
    prompts->pushPath(stick);
    data->Scan1Click();
    EXPECT_TRUE(cli("select file_path || '/' || file_name from devices").contains(stick + "/a.WZ5"));
    EXPECT_EQ(stored_recording::where({4711, wz5test::recording(0x0006).start_time, std::nullopt}), QString());
    prompts->requests.clear();
    read("a.WZ5", 0, 4711);
    EXPECT_EQ(recordingsOnDisk(), "a.WZ5");
    EXPECT_TRUE(lastQuestion().contains("also held by " + stick + "/a.WZ5")) << lastQuestion().toStdString();
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), exportDir + "/a.WZ5\n" + stick + "/a.WZ5");
}

// With the working folder set to the parent of the one the recordings were
// stored in, the scan registers no backup copy.
TEST_F(Agreement, BackupCopiesAreNoRecordingsWhicheverFolderIsTheWorkingFolder)
{
    const QString parent = testenv::freshDir("backup_parent");
    const QString was = exportDir;
    exportDir = parent + "/data";
    ASSERT_TRUE(QDir().mkpath(exportDir));
    TIniHandler::getInstance().ExportDir(exportDir);
    stored_recording::follow_data_folder(was);
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    ASSERT_TRUE(QFileInfo::exists(exportDir + "/back/a.WZ5"));
    TIniHandler::getInstance().ExportDir(parent);
    stored_recording::follow_data_folder(exportDir);
    exportDir = parent;
    scan();
    EXPECT_EQ(rowsInCatalogue(), "data/a.WZ5\ndata/b.WZ5");
    // A recording whose file the user deletes is not stored in its backup copy.
    ASSERT_TRUE(QFile::remove(parent + "/data/a.WZ5"));
    restart();
    EXPECT_EQ(stored_recording::where({4711, wz5test::recording(0x0006).start_time, std::nullopt}), QString());
}

namespace {
// A disk mounted by hand on a folder of the user's: the folder lies on a
// device of its own while `mounted`, on the parent's otherwise.
struct FakeDisk {
    QString point;
    bool mounted = true;
    FakeDisk(const QString& p) : point(p)
    {
        platform::set_device_probe([this](const QString& folder) -> std::optional<std::uint64_t> {
            const QString f = QDir::cleanPath(folder);
            if (!QFileInfo::exists(f))
                return std::nullopt;
            return mounted && (f == point || f.startsWith(point + "/")) ? 2 : 1;
        });
    }
    ~FakeDisk() { platform::set_device_probe({}); }
};
} // namespace

// The working folder's disk, mounted by hand, is away at the next start: its
// mount point is an empty folder of the disk below. The read stores nothing
// there and says why, naming the folder; the recordings stay stored as their
// rows say; the scan asks whether the files were deleted on purpose. Mounted
// again, everything is where it was; Yes lets the plain folder take recordings.
TEST_F(Agreement, AWorkingFolderWhoseHandMountedDiskIsAwayTakesNothing)
{
    const QString point = testenv::freshDir("hand_mount") + "/disk", away = point + "_elsewhere";
    ASSERT_TRUE(QDir().mkpath(point));
    setWorkingFolder(point);
    FakeDisk disk(point);
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    const QString rows = cli("select file_path || '/' || file_name from devices order by 1");

    // Taken away while the program was closed.
    ASSERT_TRUE(QDir().rename(point, away));
    ASSERT_TRUE(QDir().mkpath(point));
    disk.mounted = false;
    T_SQLite::resetInstance();
    restart();
    prompts->requests.clear();
    read("c.WZ5", 2, 4711);
    read("a.WZ5", 0, 4711);
    EXPECT_EQ(recordingsOnDisk(), "");
    EXPECT_FALSE(QFileInfo::exists(point + "/back"));
    expectNewRefusedOldStored("is empty, though recordings are stored in it");
    prompts->requests.clear();
    data->show();
    prompts->pushPath(exportDir);
    prompts->pushResult(platform::mrNo);
    data->Scan1Click();
    EXPECT_TRUE(lastQuestion().contains("deleted on purpose")) << lastQuestion().toStdString();
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), rows);

    // Mounted again.
    ASSERT_TRUE(QDir(point).removeRecursively());
    ASSERT_TRUE(QDir().rename(away, point));
    disk.mounted = true;
    restart();
    prompts->requests.clear();
    read("a.WZ5", 0, 4711);
    EXPECT_TRUE(lastQuestion().startsWith("Already stored")) << lastQuestion().toStdString();
    read("c.WZ5", 2, 4711);
    EXPECT_EQ(recordingsOnDisk(), "a.WZ5\nb.WZ5\nc.WZ5");
    EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());

    // Away again, and the user says the files were deleted on purpose: the plain folder takes recordings.
    ASSERT_TRUE(QDir().rename(point, away));
    ASSERT_TRUE(QDir().mkpath(point));
    disk.mounted = false;
    restart();
    prompts->requests.clear();
    prompts->pushPath(exportDir);
    prompts->pushResult(platform::mrYes);
    data->Scan1Click();
    read("d.WZ5", 3, 4711);
    EXPECT_EQ(recordingsOnDisk(), "d.WZ5");
    EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
}

// The disk away at start, its mount point on the disk below is not quite
// empty: a file manager's view file, a note, or backup copies left there
// before the disk was first mounted. None of them is a recording stored
// there, so the folder still takes nothing.
TEST_F(Agreement, AWorkingFolderWhoseDiskIsAwayTakesNothingBesideAStrayFile)
{
    const char* strays[] = {".directory", "notes.txt", "back/old.WZ5"};
    for (const char* stray : strays) {
        SCOPED_TRACE(stray);
        const QString point = testenv::freshDir("stray_mount") + "/disk", away = point + "_elsewhere";
        ASSERT_TRUE(QDir().mkpath(point));
        setWorkingFolder(point);
        FakeDisk disk(point);
        restart();
        read("a.WZ5", 0, 4711);

        ASSERT_TRUE(QDir().rename(point, away));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(point + "/" + stray).path()));
        QFile f(point + "/" + stray);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        disk.mounted = false;
        restart();
        prompts->requests.clear();
        read("c.WZ5", 2, 4711);
        read("a.WZ5", 0, 4711);
        EXPECT_EQ(recordingsOnDisk(), "");
        expectNewRefusedOldStored("is empty, though recordings are stored in it");
    }
}

// A site folder on a disk of its own, unplugged while the program was closed:
// its recording stays stored where it lies, and the read writes no second copy.
TEST_F(Agreement, ASiteFolderWhoseDiskLeftWhileClosedKeepsItsRecordings)
{
    const QString site = exportDir + "/Pegel B", away = exportDir + "_site_disk";
    read("a.WZ5", 0, 4711);
    ASSERT_TRUE(QDir(exportDir).mkpath("Pegel B"));
    FakeDisk disk(site);
    ASSERT_TRUE(QFile::rename(exportDir + "/a.WZ5", site + "/a.WZ5"));
    restart();
    EXPECT_EQ(stored_recording::where({4711, wz5test::recording(0x0006).start_time, std::nullopt}), site + "/a.WZ5");

    ASSERT_TRUE(QDir().rename(site, away));
    ASSERT_TRUE(QDir(exportDir).mkpath("Pegel B"));
    disk.mounted = false;
    T_SQLite::resetInstance();
    restart();
    prompts->requests.clear();
    read("a.WZ5", 0, 4711);
    EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(site + "/a.WZ5"))
        << lastQuestion().toStdString();
    EXPECT_EQ(recordingsOnDisk(), "");
    EXPECT_EQ(rowsInCatalogue(), "Pegel B/a.WZ5");
}

// The same with a real file system mounted on the folder (needs root).
TEST_F(Agreement, AWorkingFolderOnATmpfsUnmountedTakesNothing)
{
    const QString point = testenv::freshDir("tmpfs_mount") + "/disk";
    ASSERT_TRUE(QDir().mkpath(point));
    const auto mount = [&] {
        return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "quarlo_test_disk", point}) == 0;
    };
    if (!testenv::mountsArePrivate() || !mount())
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    setWorkingFolder(point);
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    const QString keep = testenv::freshDir("tmpfs_keep");
    ASSERT_EQ(QProcess::execute("cp", {"-a", point + "/.", keep}), 0);
    ASSERT_EQ(QProcess::execute("umount", {point}), 0);
    T_SQLite::resetInstance();
    restart();
    prompts->requests.clear();
    read("c.WZ5", 2, 4711);
    EXPECT_EQ(recordingsOnDisk(), "");
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests[0].text.contains("is empty, though recordings are stored in it") &&
                prompts->requests[0].text.contains(point) && prompts->requests[0].text.contains("quarlo_test_disk"))
        << prompts->requests[0].text.toStdString();
    ASSERT_TRUE(mount());
    ASSERT_EQ(QProcess::execute("cp", {"-a", keep + "/.", point}), 0);
    restart();
    read("c.WZ5", 2, 4711);
    EXPECT_EQ(recordingsOnDisk(), "a.WZ5\nb.WZ5\nc.WZ5");
    EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
    QProcess::execute("umount", {point});
}

// An archive another installation wrote, on a disk mounted by hand onto the
// working folder: however the program came to see its recordings (a read
// that found one stored, a table of contents, a scan, Settings naming the
// folder, each with a settings file that remembers no disk), with the disk
// away at the next start the read stores nothing under the bare mount point
// and names the folder, and the scan keeps the rows.
TEST_F(Agreement, AnArchiveOnlySeenOnADiskOfItsOwnIsNotWrittenUnderWhileAway)
{
    const QString made = testenv::freshDir("archive_made");
    setWorkingFolder(made);
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    const double start = wz5test::recording(0x0006).start_time;
    const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
        {"a read finds it stored", [&](const QString&) { read("a.WZ5", 0, 4711); }},
        {"a table of contents", [&](const QString&) { stored_recording::where({4711, start, std::nullopt}); }},
        {"a scan", [&](const QString&) { scan(); }},
        {"Settings' OK", [&](const QString& point) { setWorkingFolder(point); }},
    };
    int n = 0;
    for (const auto& [way, see] : ways) {
        SCOPED_TRACE(way);
        const QString point = testenv::freshDir(QString("archive_disk%1").arg(++n)) + "/disk";
        ASSERT_TRUE(QDir().mkpath(point));
        ASSERT_TRUE(QFile::copy(made + "/a.WZ5", point + "/a.WZ5") && QFile::copy(made + "/b.WZ5", point + "/b.WZ5"));
        TIniHandler::getInstance().file().eraseSection("stored_folders");
        cli("delete from devices");
        FakeDisk disk(point);
        TIniHandler::getInstance().ExportDir(point);
        exportDir = point;
        restart();
        see(point);
        const QString rows = rowsInCatalogue();

        ASSERT_TRUE(QDir().rename(point, point + "_away") && QDir().mkpath(point));
        disk.mounted = false;
        expectAwayDiskTakesNothing(point, rows);
    }
}

// The archive of another installation on a disk mounted by hand (a tmpfs,
// or a bind mount of a folder of the same file system), read once ("Already
// stored"), then away at the next start: nothing lands under the mount point,
// the user is told, and the scan keeps the rows; with the disk back, every
// recording lies in one visible file with one row (needs root).
TEST_F(Agreement, AnotherInstallationsArchiveOnAHandMountedDiskAwayTakesNothing)
{
    const QString made = testenv::freshDir("archive_made_mounted");
    setWorkingFolder(made);
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    const QString bound = testenv::freshDir("archive_bound");
    for (const bool bind : {false, true}) {
        SCOPED_TRACE(bind ? "bind mount" : "tmpfs");
        const QString point = testenv::freshDir(bind ? "bind_archive" : "tmpfs_archive") + "/disk";
        ASSERT_TRUE(QDir().mkpath(point));
        const auto mount = [&] {
            const QStringList how = bind ? QStringList{"--bind", bound, point}
                                         : QStringList{"-t", "tmpfs", "-o", "size=4m", "quarlo_archive_disk", point};
            return QProcess::execute("mount", how) == 0;
        };
        const auto archive = [&] {
            for (const char* name : {"a.WZ5", "b.WZ5"})
                if (!QFileInfo::exists(point + "/" + name) && !QFile::copy(made + "/" + name, point + "/" + name))
                    return false;
            return true;
        };
        if (!testenv::mountsArePrivate() || !mount())
            GTEST_SKIP() << "no mount namespace of its own here (not root?)";
        const std::shared_ptr<void> unmount(nullptr, [&](void*) { QProcess::execute("umount", {point}); });
        ASSERT_TRUE(archive());
        TIniHandler::getInstance().file().eraseSection("stored_folders");
        cli("delete from devices");
        TIniHandler::getInstance().ExportDir(point);
        exportDir = point;
        restart();
        prompts->requests.clear();
        read("a.WZ5", 0, 4711);
        ASSERT_TRUE(lastQuestion().startsWith("Already stored")) << lastQuestion().toStdString();
        const QString rows = rowsInCatalogue();

        ASSERT_EQ(QProcess::execute("umount", {point}), 0);
        expectAwayDiskTakesNothing(point, rows);

        ASSERT_TRUE(mount());
        ASSERT_TRUE(archive());
        restart();
        read("c.WZ5", 2, 4711);
        EXPECT_EQ(recordingsOnDisk(), "a.WZ5\nb.WZ5\nc.WZ5");
        EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
    }
}

// The working folder's disk comes back under another mount point (a desktop
// names it DISK1 while DISK is still there) and the user names the new place
// in Settings: the rows follow the files when the disk mounted there is the
// one remembered, and stay where they were when it is another disk holding
// the same names (needs root).
TEST_F(Agreement, TheSameDiskMountedElsewhereTakesItsRowsAlong)
{
    const QString base = testenv::freshDir("disk_renamed"), old = base + "/DISK", kept = base + "/kept";
    ASSERT_TRUE(QDir().mkpath(old) && QDir().mkpath(kept));
    const auto mount = [](const QString& name, const QString& at) {
        return QDir().mkpath(at) &&
               QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", name, at}) == 0;
    };
    if (!testenv::mountsArePrivate() || !mount("quarlo_disk_renamed", old))
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    QStringList points{old};
    const std::shared_ptr<void> unmount(nullptr, [&](void*) {
        for (const QString& p : points)
            QProcess::execute("umount", {p});
    });
    setWorkingFolder(old);
    read("a.WZ5", 0, 4711);
    read("b.WZ5", 1, 4711);
    ASSERT_EQ(QProcess::execute("cp", {"-a", old + "/.", kept}), 0);
    ASSERT_EQ(QProcess::execute("umount", {old}), 0);
    const auto folders = [&] { return cli("select group_concat(distinct file_path) from devices"); };
    const QString before = folders();
    ASSERT_TRUE(before.startsWith(old)) << before.toStdString();

    const struct {
        const char* what;
        const char* disk;
        bool follows;
    } cases[] = {
        {"another disk with the same files", "quarlo_other_disk", false},
        {"the same disk", "quarlo_disk_renamed", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString now = base + "/DISK" + QString::number(++n);
        ASSERT_TRUE(mount(c.disk, now));
        points << now;
        ASSERT_EQ(QProcess::execute("cp", {"-a", kept + "/.", now}), 0);
        setWorkingFolder(now);
        EXPECT_EQ(folders(), c.follows ? QString(before).replace(old, now) : before);
        if (c.follows) {
            EXPECT_EQ(rowsInCatalogue(), "a.WZ5\nb.WZ5");
        }
        TIniHandler::getInstance().ExportDir(old);
        exportDir = old;
    }
}

// The catalogue lies on a disk mounted by hand and is away at a start: a read
// books its battery, and a note typed in Site Info ("Pegel trocken", OK) is
// either kept or refused with a word. With the disk back (no new start) the
// next look at the site writes the booked read and the note. Needs a mount
// namespace of the test's own.
TEST_F(Agreement, ASiteNoteAndAReadMadeWhileTheCatalogueIsAwayReachItWhenItIsBack)
{
    const QString point = testenv::freshDir("note_disk") + "/disk", kept = testenv::freshDir("note_disk_kept");
    ASSERT_TRUE(QDir().mkpath(point));
    const auto mount = [&] {
        return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "quarlo_note_disk", point}) == 0;
    };
    if (!testenv::mountsArePrivate() || !mount())
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    const std::shared_ptr<void> unmount(nullptr, [&](void*) {
        T_SQLite::resetInstance();
        QProcess::execute("umount", {point});
    });
    TIniHandler::getInstance().dbSQLitePath(point);
    T_SQLite::resetInstance();
    db().Create_new_database();
    site->add_connect_history_item(4711, 3.6);
    const auto reads = [&] {
        return cli("select count(*) from read_connect r join serials s on s.sn_id = r.sn_id where s.sn = 4711");
    };
    ASSERT_EQ(reads(), "1");
    T_SQLite::resetInstance();
    ASSERT_EQ(QProcess::execute("cp", {"-a", point + "/.", kept}), 0);
    ASSERT_EQ(QProcess::execute("umount", {point}), 0);

    // Away at the next start: the read is booked and Site Info opened as the
    // main window does it, each step's error said.
    T_Site_Manager::resetInstance();
    site = std::make_unique<Tsite_info_form>();
    prompts->requests.clear();
    QStringList said;
    const auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            said << QString::fromUtf8(e.what());
        }
    };
    step([&] { site->add_connect_history_item(4711, 3.5); });
    step([&] { site->show(); });
    EXPECT_TRUE(said.join('\n').contains("not mounted")) << said.join('\n').toStdString();
    // The window is on the screen all the same, to type into.
    EXPECT_TRUE(site->windowHandle() && site->windowHandle()->isVisible());
    const qsizetype before = prompts->requests.size();
    addNote("Pegel trocken");
    site->close();
    QString noteSaid;
    for (qsizetype i = before; i < prompts->requests.size(); ++i)
        noteSaid += prompts->requests[i].text;
    EXPECT_TRUE(QDir(point).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // Back, the program still running.
    ASSERT_TRUE(mount());
    ASSERT_EQ(QProcess::execute("cp", {"-a", kept + "/.", point}), 0);
    site->set_sn(4711);
    EXPECT_EQ(reads(), "2");
    const QString notes = cli("select n.remark from location_notes n join serials s on s.sn_id = n.sn_id where s.sn = 4711");
    // Kept, or refused with a word when it was typed.
    EXPECT_TRUE(notes == "Pegel trocken" || noteSaid.contains("not mounted"))
        << "notes: " << notes.toStdString() << " said: " << noteSaid.toStdString();
}

// A stick mounted by hand outside the working folder and scanned in the Data
// window, then taken away, its mount point left empty: the Data window says
// which rows lie on it, and a scan of its place or of the folder above asks
// before it forgets them; No keeps them, Yes forgets them.
TEST_F(Agreement, RowsOfAStickThatIsAwayAreMarkedAndForgottenOnlyOnTheUsersYes)
{
    read("a.WZ5", 0, 4711);
    const QString above = testenv::freshDir("stick_above"), point = above + "/stick";
    ASSERT_TRUE(QDir().mkpath(point));
    ASSERT_TRUE(QFile::copy(exportDir + "/a.WZ5", point + "/a.WZ5"));
    FakeDisk disk(point);
    prompts->pushPath(point);
    data->show();
    data->Scan1Click();
    const QString all = cli("select file_path || '/' || file_name from devices order by 1");
    ASSERT_EQ(all, exportDir + "/a.WZ5\n" + point + "/a.WZ5");
    // What the file list says of each row beyond its texts, the window shown afresh.
    const auto marks = [&] {
        data->hide();
        data->show();
        const QAbstractItemModel* files = w<QTableView>(data.get(), "file_grid")->model();
        QStringList out;
        for (int r = 0; r < files->rowCount(); ++r)
            out << files->index(r, 7).data().toString() + ": " + files->index(r, 8).data(Qt::ToolTipRole).toString() +
                       (files->index(r, 1).data(Qt::ForegroundRole).isValid() ? " (coloured)" : "");
        out.sort();
        return out.join('\n');
    };
    EXPECT_EQ(marks(), "a.WZ5: \na.WZ5: ");

    ASSERT_TRUE(QDir().rename(point, testenv::freshDir("stick_in_a_pocket") + "/stick") && QDir().mkpath(point));
    disk.mounted = false;
    EXPECT_EQ(marks(), "a.WZ5: \na.WZ5: " + point + "/a.WZ5 (not there now: its drive is not mounted) (coloured)");
    for (const QString& scanned : {point, above}) {
        SCOPED_TRACE(scanned.toStdString());
        prompts->requests.clear();
        prompts->pushPath(scanned);
        prompts->pushResult(platform::mrNo);
        data->Scan1Click();
        EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), all);
        EXPECT_TRUE(lastQuestion().contains("not mounted")) << lastQuestion().toStdString();
    }
    prompts->pushPath(point);
    prompts->pushResult(platform::mrYes);
    data->Scan1Click();
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), exportDir + "/a.WZ5");
}

// A running recording read again after it grew on the logger is stored
// once more, and the user hears which file keeps the shorter one; read
// again unchanged, it is stored already.
TEST_F(Agreement, ARecordingThatGrewIsStoredAndTheShorterFileNamed)
{
    read("a.WZ5", 0, 4711);
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 4711, 2);
    EXPECT_EQ(recordingsOnDisk(), "a-0.WZ5\na.WZ5");
    EXPECT_TRUE(lastQuestion().contains(exportDir + "/a-0.WZ5") &&
                lastQuestion().contains("grew since an earlier read; " + exportDir + "/a.WZ5 keeps it shorter"))
        << lastQuestion().toStdString();
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 4711, 2);
    EXPECT_EQ(recordingsOnDisk(), "a-0.WZ5\na.WZ5");
    EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(exportDir + "/a-0.WZ5"))
        << lastQuestion().toStdString();
}

// A site folder, and a folder the archive left, that the user cannot read:
// their recordings may still be there, so no door forgets their rows nor
// stores them again, and the scan and the Data window name the folder.
TEST_F(Agreement, AFolderThatCannotBeReadIsNeitherForgottenNorStoredAgain)
{
    read("a.WZ5", 0, 5150);
    read("b.WZ5", 1, 5150);
    const QString site = exportDir + "/Pegel B", left = exportDir + "_left/locked";
    ASSERT_TRUE(QDir(exportDir).mkpath("Pegel B"));
    ASSERT_TRUE(QFile::rename(exportDir + "/a.WZ5", site + "/a.WZ5"));
    // b also lies, registered, in a folder the archive left behind.
    ASSERT_TRUE(QDir().mkpath(left));
    ASSERT_TRUE(QFile::copy(exportDir + "/b.WZ5", left + "/b.WZ5"));
    cat().register_file_entries(left + "/b.WZ5", read_overview_entries(file_info_of(left + "/b.WZ5")));
    scan();
    const QString rows = cli("select file_path || '/' || file_name from devices order by 1");
    ASSERT_EQ(rows.count('\n'), 2) << rows.toStdString();
    const double start = wz5test::recording(0x0006).start_time;
    const auto readable_again = [](const QString& d) {
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    {
        testenv::AsAnotherUser nobody;
        ASSERT_TRUE(QFile::setPermissions(site, {}) && QFile::setPermissions(left, {}));
        const std::shared_ptr<void> restore(nullptr, [&](void*) {
            readable_again(exportDir), readable_again(site), readable_again(left);
        });
        if (platform::listable(site) != platform::Presence::Unknown)
            GTEST_SKIP() << "permissions do not bite here";

        // The table of contents keeps the catalogue's word.
        stored_recording::Listing listing;
        EXPECT_EQ(stored_recording::where({5150, start, std::nullopt}, {}, &listing), site + "/a.WZ5");
        // The read says where it is stored and stores nothing.
        prompts->requests.clear();
        restart();
        read("a.WZ5", 0, 5150);
        EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(site + "/a.WZ5"))
            << lastQuestion().toStdString();
        EXPECT_FALSE(QFileInfo::exists(exportDir + "/a.WZ5"));
        // The scan names the folder and keeps its rows, and those of the folder left.
        prompts->requests.clear();
        scan();
        EXPECT_TRUE(lastQuestion().contains("These folders could not be read") && lastQuestion().contains(site))
            << lastQuestion().toStdString();
        EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), rows);
        db().check_if_files_exist(exportDir);
        EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), rows);
        // The Data window opens the row: the file is not called missing, and its row stays.
        prompts->requests.clear();
        data->show();
        auto* grid = w<QTableView>(data.get(), "file_grid");
        const auto path_of = [&](int row) { return grid->model()->index(row, db_handler::kPathColumn).data().toString(); };
        int r = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (r = 0; r < grid->model()->rowCount() && path_of(r) != site; ++r) {
                }
                return r < grid->model()->rowCount();
            },
            testenv::patienceMs));
        const QPoint cell = grid->visualRect(grid->model()->index(r, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        EXPECT_TRUE(lastQuestion().startsWith("The file cannot be read") && lastQuestion().contains(site + "/a.WZ5"))
            << lastQuestion().toStdString();
        data->close();
        EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), rows);
        // The data folder itself cannot be read: a new recording is not stored, and the user is told why.
        ASSERT_TRUE(QFile::setPermissions(exportDir, {}));
        prompts->requests.clear();
        restart();
        read("c.WZ5", 2, 5150);
        EXPECT_TRUE(lastQuestion().startsWith("c.WZ5: not stored: the data folder " + exportDir + " cannot be read"))
            << lastQuestion().toStdString();
        readable_again(exportDir);
    }
    EXPECT_EQ(recordingsOnDisk(), "Pegel B/a.WZ5\nb.WZ5");
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), rows);
}

// A recording the user moved by hand into a folder that cannot be read (no
// permission at all, or names readable but not searchable) may be stored
// there, or not: the read stores it, and names the folder no one could look into.
TEST_F(Agreement, ARecordingMovedIntoAFolderThatCannotBeReadIsStoredAndTheFolderNamed)
{
    const QFile::Permissions modes[] = {{}, QFile::ReadOwner | QFile::ReadUser};
    for (const QFile::Permissions mode : modes) {
        SCOPED_TRACE(int(mode));
        restart();
        const QString name = QStringLiteral("m%1.WZ5").arg(int(mode));
        const QString hidden = exportDir + QStringLiteral("/Hidden%1").arg(int(mode));
        read(name, 0, 7160 + int(mode));
        ASSERT_TRUE(QFileInfo::exists(exportDir + "/" + name));
        ASSERT_TRUE(QDir(exportDir).mkpath(QFileInfo(hidden).fileName()));
        ASSERT_TRUE(QFile::rename(exportDir + "/" + name, hidden + "/" + name));
        const QString rows = cli("select file_path || '/' || file_name from devices order by 1");
        {
            testenv::AsAnotherUser nobody;
            ASSERT_TRUE(QFile::setPermissions(hidden, mode));
            const std::shared_ptr<void> restore(nullptr, [&](void*) {
                QFile::setPermissions(hidden, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            });
            if (platform::presence(hidden + "/" + name) != platform::Presence::Unknown)
                GTEST_SKIP() << "permissions do not bite here";
            prompts->requests.clear();
            restart();
            read(name, 0, 7160 + int(mode));
            EXPECT_TRUE(QFileInfo::exists(exportDir + "/" + name));
            EXPECT_TRUE(lastQuestion().contains("where no one could look") && lastQuestion().contains(hidden))
                << lastQuestion().toStdString();
        }
        EXPECT_EQ(cli("select file_path || '/' || file_name from devices order by 1"), rows);
    }
}

// A settings line edited by hand that names a folder above the data folder
// with a disk absent: the folder is in use as it is (it holds other things,
// or the disk named never began above it), so every read is stored.
TEST_F(Agreement, AHandWrittenDiskAboveTheDataFolderKeepsNoReadFromBeingStored)
{
    const QString parent = testenv::freshDir("parent_of_data");
    ASSERT_TRUE(testenv::writeFile(parent + "/Notizen.txt", "Pegel"));
    const QStringList lines = {parent + "\t" + parent + "\tDISK", parent + "\t/media/DISK_gone\tDISK"};
    int n = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        exportDir = parent + QStringLiteral("/Dokumente%1/QUARLO_5/data").arg(n++);
        ASSERT_TRUE(QDir().mkpath(exportDir));
        TIniHandler::getInstance().ExportDir(exportDir);
        TIniHandler::getInstance().file().eraseSection("stored_folders");
        TIniHandler::getInstance().file().writeString("stored_folders", "folder1", line);
        prompts->requests.clear();
        restart();
        read("a.WZ5", 0, 4711);
        EXPECT_EQ(recordingsOnDisk(), "a.WZ5") << lastQuestion().toStdString();
    }
    TIniHandler::getInstance().file().eraseSection("stored_folders");
}

// What may lie below a working folder that the search cannot look into: a
// link to a document on a stick not plugged, a link loop, a site folder linked
// to a stick away, a disk's lost+found, a FIFO named like a recording. None
// keeps a recording read from being stored, or the scan from its rows; only a
// place that may hold the recording is named, and the store still happens.
TEST_F(Agreement, WhatLiesBelowTheDataFolderNeverKeepsAReadFromBeingStored)
{
    struct Below {
        const char* what;
        std::function<bool(const QString& dir)> make;
        const char* named; // the place the read names, or nothing
        bool unreadable = false;
    };
    const Below cases[] = {
        {"a dangling link to a document",
         [](const QString& d) { return QFile::link("/media/stick_not_plugged/Bericht.pdf", d + "/Bericht.pdf"); }},
        {"a link loop",
         [](const QString& d) { return QFile::link(d + "/loop b", d + "/loop a") && QFile::link(d + "/loop a", d + "/loop b"); }},
        {"a site folder linked to a stick away",
         [](const QString& d) { return QFile::link("/media/stick_not_plugged/Pegel Nord", d + "/Pegel Nord"); },
         "Pegel Nord"},
        {"a lost+found that cannot be read",
         [](const QString& d) { return QDir(d).mkpath("lost+found") && QFile::setPermissions(d + "/lost+found", {}); },
         nullptr, true},
        {"a FIFO named like a recording",
         [](const QString& d) { return ::mkfifo(QFile::encodeName(d + "/funk.WZ5").constData(), 0600) == 0; }},
    };
    int n = 0;
    for (const Below& c : cases) {
        SCOPED_TRACE(c.what);
        exportDir = testenv::freshDir(QStringLiteral("below_%1").arg(n++));
        TIniHandler::getInstance().ExportDir(exportDir);
        cli("delete from devices");
        ASSERT_TRUE(c.make(exportDir));
        const std::shared_ptr<void> restore(nullptr, [&](void*) {
            QFile::setPermissions(exportDir + "/lost+found", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        std::optional<testenv::AsAnotherUser> nobody;
        if (c.unreadable) {
            nobody.emplace();
            if (platform::presence(exportDir + "/lost+found/x") != platform::Presence::Unknown)
                GTEST_SKIP() << "permissions do not bite here";
        }
        prompts->requests.clear();
        restart();
        read("a.WZ5", 0, 4711);
        read("b.WZ5", 1, 4711);
        read("c.WZ5", 2, 4711);
        EXPECT_EQ(recordingsOnDisk(), "a.WZ5\nb.WZ5\nc.WZ5");
        EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
        QStringList told;
        for (const auto& r : prompts->requests)
            told << r.text;
        EXPECT_FALSE(told.join('\n').contains("not stored")) << told.join('\n').toStdString();
        if (c.named)
            EXPECT_TRUE(told.size() == 3 && told.back().contains("where no one could look") &&
                        told.back().contains(exportDir + "/" + c.named))
                << told.join('\n').toStdString();
        else
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        // Read again: stored already, said once each.
        prompts->requests.clear();
        restart();
        read("b.WZ5", 1, 4711);
        EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(exportDir + "/b.WZ5"))
            << lastQuestion().toStdString();
        // The scan keeps every row, and names a place only where a folder may be.
        prompts->requests.clear();
        scan();
        EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
        const bool unread_named = lastQuestion().contains("could not be read");
        EXPECT_EQ(unread_named, c.named != nullptr || c.unreadable) << lastQuestion().toStdString();
    }
}

// A link named as the recording is, whose file lies on a stick not plugged
// (the user's copy of it, maybe): the read keeps the link and stores beside it.
TEST_F(Agreement, ADanglingLinkNamedAsTheRecordingIsKeptAndTheReadStoredBesideIt)
{
    exportDir = testenv::freshDir("dangling_same_name");
    TIniHandler::getInstance().ExportDir(exportDir);
    cli("delete from devices");
    const QString target = "/media/stick_not_plugged/a.WZ5";
    ASSERT_TRUE(QFile::link(target, exportDir + "/a.WZ5"));
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 4711);
    EXPECT_EQ(QFileInfo(exportDir + "/a.WZ5").symLinkTarget(), target);
    EXPECT_EQ(recordingsOnDisk(), "a-0.WZ5");
    EXPECT_EQ(rowsInCatalogue(), "a-0.WZ5");
    EXPECT_TRUE(lastQuestion().contains("where no one could look") && lastQuestion().contains(exportDir + "/a.WZ5"))
        << lastQuestion().toStdString();

    // Its file moved by the user to a stick, a link left in its place, the stick taken away:
    // the row names the file still, which no one can look at now.
    const QString stick = testenv::freshDir("dangling_stick");
    ASSERT_TRUE(QFile::rename(exportDir + "/a-0.WZ5", stick + "/a-0.WZ5"));
    ASSERT_TRUE(QFile::link(stick + "/a-0.WZ5", exportDir + "/a-0.WZ5"));
    ASSERT_TRUE(QDir(stick).removeRecursively());
    prompts->requests.clear();
    restart();
    read("a.WZ5", 0, 4711);
    EXPECT_EQ(recordingsOnDisk(), "");
    EXPECT_EQ(rowsInCatalogue(), "a-0.WZ5");
    EXPECT_TRUE(lastQuestion().startsWith("Already stored") && lastQuestion().contains(exportDir + "/a-0.WZ5"))
        << lastQuestion().toStdString();
}

// The data folder emptied by hand (a season's recordings moved to an
// archive folder, the backup folder with them, or one site folder left): an
// ordinary folder whose files are gone. Each door agrees: the next read
// stores every recording once, the rows of the gone files go, and nothing
// names a place where no file is.
TEST_F(Agreement, AnEmptiedDataFolderIsAnOrdinaryFolderWhoseFilesAreGone)
{
    const double start = wz5test::recording(0x0006).start_time;
    enum class Door { Read, Contents, Scan };
    const std::pair<Door, const char*> doors[] = {
        {Door::Read, "read"}, {Door::Contents, "table of contents, then read"}, {Door::Scan, "scan, then read"}};
    int n = 0;
    for (const bool oneSiteLeft : {false, true})
        for (const auto& [door, what] : doors) {
            SCOPED_TRACE(std::string(what) + (oneSiteLeft ? ", one site folder left" : ", emptied whole"));
            exportDir = testenv::freshDir(QStringLiteral("emptied_%1").arg(n++));
            TIniHandler::getInstance().ExportDir(exportDir);
            cli("delete from devices");
            restart();
            read("a.WZ5", 0, 4711);
            read("b.WZ5", 1, 4711);
            read("c.WZ5", 2, 4711);
            const QString archive = exportDir + "_season";
            QDir(archive).removeRecursively();
            ASSERT_TRUE(QDir().rename(exportDir, archive));
            ASSERT_TRUE(QDir().mkpath(exportDir));
            if (oneSiteLeft)
                ASSERT_TRUE(QDir().mkpath(exportDir + "/Pegel B"));
            prompts->requests.clear();
            restart();
            if (door == Door::Contents) {
                stored_recording::Listing listing;
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(stored_recording::where({4711, start + i / 24.0, std::nullopt}, {}, &listing), QString());
            }
            if (door == Door::Scan) {
                scan();
                EXPECT_EQ(cli("select count(*) from devices"), "0");
            }
            prompts->requests.clear();
            read("a.WZ5", 0, 4711);
            read("b.WZ5", 1, 4711);
            read("c.WZ5", 2, 4711);
            for (const auto& r : prompts->requests)
                EXPECT_FALSE(r.text.startsWith("Already stored") || r.text.contains("not stored")) << r.text.toStdString();
            EXPECT_EQ(recordingsOnDisk(), "a.WZ5\nb.WZ5\nc.WZ5");
            EXPECT_EQ(rowsInCatalogue(), recordingsOnDisk());
        }
}

// An archive of a few hundred recordings in the data folder of a data root,
// moved into the documents folder and ended in each way a move ends (stopped,
// refused in part by a site folder without write permission, a catalogue
// held for a moment), then decided (No, Yes again, the working folder set by
// hand to either half, the move's log deleted). After each step the files by
// their headers, the rows and every door agree: each recording in one file
// and one row, none stored twice, each found where it lies.
class ArchiveMove : public AgreementBase {
protected:
    static constexpr int kRecordings = 300;
    // Coprime to the five site folders, so the reads meet each of them and both halves of a move.
    static constexpr int kReadStride = 7;
    void SetUp() override
    {
        AgreementBase::SetUp();
        base = testenv::freshDir("archive_move");
        root = base + "/local/QUARLO_5";
        docs = base + "/docs/ORVELT/QUARLO_5";
        exportDir = root + "/data";
        TIniHandler& ini = TIniHandler::getInstance();
        ini.ExportDir(exportDir);
        ini.set(IniKeys::DocumentsDir, docs);
        ini.set(IniKeys::use_documents_folder_decision_made, false);
        for (int i = 0; i < kRecordings; ++i) {
            const QString path = exportDir + "/" + name(i);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            wz5::write_native_file(path, recording(i), wz5test::shortNames());
        }
        registerAt(exportDir);
    }
    // The catalogue as a read of the archive at `folder` leaves it.
    void registerAt(const QString& folder)
    {
        T_SQLite::Batch batch(db());
        for (int i = 0; i < kRecordings; ++i)
            db().register_file_entries(folder + "/" + name(i), read_overview_entries(file_info_of(folder + "/" + name(i))));
    }
    void TearDown() override
    {
        move_data::set_rows_patience_ms(30000);
        AgreementBase::TearDown();
    }
    static T_MesuredData recording(int i)
    {
        T_MesuredData rec = wz5test::recording(0x0006);
        rec.device_info.SN = 6000 + i % 3;
        rec.start_time += i / 24.0;
        rec.size = kReadSize;
        return rec;
    }
    static QString name(int i) { return QStringLiteral("Pegel %1/r%2.WZ5").arg(i % 5).arg(i); }
    move_data::Plan plan()
    {
        move_data::Plan p;
        p.roots = {root};
        p.new_folder = docs;
        p.ticked[0] = true;
        p.files[0] = move_data::find_files(move_data::categories()[0], p.roots, p.new_folder).files;
        return p;
    }
    move_data::Outcome move(const move_data::Progress& progress = {})
    {
        return move_data::run(plan(), [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6)); }, progress);
    }
    // Stopped by the user once `after` files were handled.
    move_data::Outcome moveStopped(int after)
    {
        return move([after](int handled) { return handled < after; });
    }
    static QString key(int sn, double start) { return QStringLiteral("%1@%2").arg(sn).arg(std::llround(start * 86400)); }
    // The files whose header holds each recording, backup copies left out.
    QMap<QString, QStringList> filesByRecording() const
    {
        QMap<QString, QStringList> files;
        for (QDirIterator it(base, {"*.WZ5"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            if (QFileInfo(path).path().endsWith("/back"))
                continue;
            for (const T_OverviewElement& e : read_overview_entries(file_info_of(path)))
                files[key(e.SN, e.StartTime)] << path;
        }
        for (QStringList& f : files)
            f.sort();
        return files;
    }
    // The files the catalogue's rows name for each recording.
    static QMap<QString, QStringList> rowsByRecording()
    {
        QMap<QString, QStringList> rows;
        for (const QString& line :
             cli("select s.sn || '|' || d.start_time || '|' || d.file_path || '|' || d.file_name from devices d "
                 "join serials s on s.sn_id = d.sn_id")
                 .split('\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split('|');
            rows[key(f[0].toInt(), f[1].toDouble())] << QDir::cleanPath(f[2] + "/" + f[3]);
        }
        for (QStringList& r : rows)
            r.sort();
        return rows;
    }
    bool inWorkingFolder(const QString& path) const { return path.startsWith(exportDir + "/"); }
    // Each recording with the one file whose header holds it, and with the one row naming that file.
    void expectOneFileAndOneRowEach()
    {
        const QMap<QString, QStringList> files = filesByRecording(), rows = rowsByRecording();
        for (int i = 0; i < kRecordings; ++i) {
            const T_MesuredData rec = recording(i);
            const QString k = key(rec.device_info.SN, rec.start_time);
            ASSERT_EQ(files.value(k).size(), 1) << name(i).toStdString() << ": " << files.value(k).join(", ").toStdString();
            EXPECT_EQ(rows.value(k), files.value(k)) << name(i).toStdString();
        }
        EXPECT_EQ(files.size(), kRecordings);
    }
    // Every recording as the table of contents asks for it, then read again:
    // one in a file below the working folder is stored there and the read
    // stores none of them; one held only elsewhere (the half a stopped move
    // took along) is not stored, and the read stores it below the working
    // folder, naming the other copy. Rows and files agree after each door.
    void expectEveryDoorFindsEach()
    {
        restart();
        const QMap<QString, QStringList> before = filesByRecording();
        stored_recording::Listing listing;
        for (int i = 0; i < kRecordings; ++i) {
            const T_MesuredData rec = recording(i);
            const QString at = before.value(key(rec.device_info.SN, rec.start_time)).value(0);
            const QString w = stored_recording::where({rec.device_info.SN, rec.start_time, std::nullopt}, {}, &listing);
            EXPECT_EQ(w, inWorkingFolder(at) ? at : QString()) << name(i).toStdString();
        }
        expectOneFileAndOneRowEach();
        // A read of some of them from every site folder and either half.
        prompts->requests.clear();
        restart();
        QStringList already, also;
        for (int i = 0; i < kRecordings; i += kReadStride) {
            auto rec = std::make_unique<T_MesuredData>(recording(i));
            const QString at = before.value(key(rec->device_info.SN, rec->start_time)).value(0);
            (inWorkingFolder(at) ? already : also) << at;
            rec->record_number = name(i);
            // A copy stored anew lies in the working folder itself.
            source.names[name(i)] = QFileInfo(name(i)).fileName();
            T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
        }
        view->show_file_content();
        QString said;
        for (const auto& r : prompts->requests)
            said += r.text + "\n";
        ASSERT_EQ(prompts->requests.size(), (already.isEmpty() ? 0 : 1) + (also.isEmpty() ? 0 : 1))
            << said.toStdString();
        if (!already.isEmpty())
            EXPECT_TRUE(said.startsWith("Already stored"));
        for (const QString& other : also)
            EXPECT_TRUE(said.contains("also held by " + other)) << other.toStdString();
        const auto expectAgree = [&] {
            const QMap<QString, QStringList> files = filesByRecording(), rows = rowsByRecording();
            for (int i = 0; i < kRecordings; ++i) {
                const T_MesuredData rec = recording(i);
                const QString k = key(rec.device_info.SN, rec.start_time);
                const bool read = i % kReadStride == 0;
                const QStringList below = files.value(k).filter(QRegularExpression("^" + QRegularExpression::escape(exportDir + "/")));
                if (read)
                    EXPECT_EQ(below.size(), 1) << name(i).toStdString() << ": " << files.value(k).join(", ").toStdString();
                else
                    EXPECT_EQ(files.value(k), before.value(k)) << name(i).toStdString();
                EXPECT_EQ(rows.value(k), files.value(k)) << name(i).toStdString();
            }
        };
        expectAgree();
        // The scan of the data folder.
        prompts->requests.clear();
        scan();
        expectAgree();
        restart();
    }

    QString base, root, docs;
};

TEST_F(ArchiveMove, AStoppedMoveThenNoYesOrEitherHalfAsWorkingFolderStoresNothingTwice)
{
    enum class Then { No, YesAgain, WorkingFolderMovedHalf, WorkingFolderOldHalf, LogDeleted };
    const std::pair<Then, const char*> thens[] = {{Then::No, "No at the next start"},
                                                  {Then::YesAgain, "Yes again at the next start"},
                                                  {Then::WorkingFolderMovedHalf, "the working folder set to the moved half"},
                                                  {Then::WorkingFolderOldHalf, "the working folder set to the old half"},
                                                  {Then::LogDeleted, "the move's log deleted"}};
    for (const auto& [then, what] : thens) {
        SCOPED_TRACE(what);
        // The archive as it was before the move.
        for (QDirIterator it(docs + "/data", {"*.WZ5"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString from = it.next(), rel = QDir(docs + "/data").relativeFilePath(from);
            // The copies the last reads stored anew (and their backups) go.
            if (rel.startsWith("Pegel "))
                ASSERT_TRUE(QFile::rename(from, root + "/data/" + rel));
        }
        QDir(docs).removeRecursively();
        for (const QString& copy : QDir(root + "/data").entryList({"*.WZ5"}, QDir::Files))
            ASSERT_TRUE(QFile::remove(root + "/data/" + copy));
        QDir(root + "/data/back").removeRecursively();
        exportDir = root + "/data";
        TIniHandler::getInstance().ExportDir(exportDir);
        TIniHandler::getInstance().set(IniKeys::use_documents_folder_decision_made, false);
        cli("delete from devices");
        registerAt(exportDir);

        const move_data::Outcome stopped = moveStopped(kRecordings / 2);
        ASSERT_TRUE(stopped.stopped);
        EXPECT_EQ(TIniHandler::getInstance().ExportDir(), root + "/data");
        EXPECT_FALSE(TIniHandler::getInstance().get(IniKeys::use_documents_folder_decision_made));
        expectOneFileAndOneRowEach();
        switch (then) {
        case Then::No:
            move_data::decide_no();
            break;
        case Then::YesAgain: {
            const move_data::Outcome rest = move();
            EXPECT_EQ(rest.moved, kRecordings - kRecordings / 2);
            EXPECT_TRUE(rest.kept_settings.isEmpty());
            EXPECT_EQ(TIniHandler::getInstance().ExportDir(), docs + "/data");
            exportDir = docs + "/data";
            break;
        }
        case Then::WorkingFolderMovedHalf:
            setWorkingFolder(docs + "/data");
            break;
        case Then::WorkingFolderOldHalf:
            setWorkingFolder(root + "/data");
            break;
        case Then::LogDeleted:
            ASSERT_TRUE(QFile::remove(stopped.log_file));
            break;
        }
        expectEveryDoorFindsEach();
    }
}

// A site folder without write permission keeps its files: the move writes no
// setting for them and leaves the decision open; offered again once the folder
// can be written, it takes the rest and only then names the new folder.
TEST_F(ArchiveMove, FilesThatCannotMoveKeepTheSettingAndAreOfferedAgain)
{
    const QString locked = exportDir + "/Pegel 3";
    move_data::Outcome out;
    {
        testenv::AsAnotherUser nobody;
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(locked).isWritable())
            GTEST_SKIP() << "permissions do not bite here";
        out = move();
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    EXPECT_EQ(out.moved + out.failed, kRecordings);
    EXPECT_EQ(out.failed, kRecordings / 5);
    EXPECT_EQ(out.kept_settings, QStringList{"WZ5 Measuring Files:"});
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), root + "/data");
    EXPECT_FALSE(TIniHandler::getInstance().get(IniKeys::use_documents_folder_decision_made));
    expectEveryDoorFindsEach();
    // Told that the recordings read meanwhile are also held in the new folder, the user deletes those copies.
    for (const QString& copy : QDir(root + "/data").entryList({"*.WZ5"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(root + "/data/" + copy));
    QDir(root + "/data/back").removeRecursively();
    scan();

    const move_data::Outcome again = move();
    EXPECT_EQ(again.moved, kRecordings / 5);
    EXPECT_TRUE(again.kept_settings.isEmpty());
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), docs + "/data");
    EXPECT_TRUE(TIniHandler::getInstance().get(IniKeys::use_documents_folder_decision_made));
    exportDir = docs + "/data";
    expectEveryDoorFindsEach();
}

// Another program holds the catalogue for a moment longer than a statement
// waits: the move waits it out, and every row follows its file.
TEST_F(ArchiveMove, ACatalogueHeldForAMomentIsWaitedOut)
{
    TSQLiteDatabase::set_busy_wait_ms(50);
    move_data::set_rows_patience_ms(testenv::patienceMs);
    auto other = std::make_unique<TSQLiteDatabase>(path());
    other->exec("begin immediate");
    std::atomic<bool> released{false};
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other->exec("rollback");
        released = true;
    });
    const move_data::Outcome out = move();
    release.join();
    other.reset();
    EXPECT_TRUE(released);
    EXPECT_EQ(out.moved, kRecordings);
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), docs + "/data");
    exportDir = docs + "/data";
    expectEveryDoorFindsEach();
}

// Pictures: a camera picture too large for the reader's limit is shown
// scaled; a file that is no picture, or one whose data cannot be read, is
// refused with a message.
TEST_F(Agreement, PicturesAreReadScaledAndNonPicturesRefused)
{
    const QString dir = testenv::freshDir("agreement_pictures");
    QImage big(10000, 7000, QImage::Format_Grayscale8);
    big.fill(128);
    ASSERT_TRUE(big.save(dir + "/camera.jpg", "JPG", 50));
    testenv::writeFile(dir + "/notes.jpg", "this is text");
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(dir + "/whole.png", "PNG"));
    // Its header tells the size; its pixel data stops four bytes in.
    const QByteArray whole = testenv::readFile(dir + "/whole.png");
    testenv::writeFile(dir + "/cut.png", whole.left(whole.indexOf("IDAT") + 8));
    site->show();
    site->set_sn(555555);
    for (const char* refused : {"/notes.jpg", "/cut.png"}) {
        prompts->pushPath(dir + refused);
        click("open_image");
        EXPECT_TRUE(lastQuestion().contains(dir + refused)) << lastQuestion().toStdString();
    }
    prompts->pushPath(dir + "/camera.jpg");
    click("open_image");
    T_ImageFlow* strip = site->image_flow();
    ASSERT_EQ(strip->count(), 1);
    const T_IMG* picture = strip->img(0);
    EXPECT_EQ(picture->_width(), 10000);
    EXPECT_EQ(picture->_height(), 7000);
    EXPECT_EQ(picture->_image().width(), 2048);
    click("save_btn");
    EXPECT_EQ(cli("select image from images"), dir + "/camera.jpg");
}

} // namespace
namespace {
// At 1366 x 768: the site window fits with every tab and a picture column;
// the data window's titles and types are whole, and its detail panel waits
// to be asked for and shows no date for a serial number without files.
TEST_F(Agreement, WindowsFitASmallScreen)
{
    read("a.WZ5", 0, 111111);
    site->show();
    site->set_sn(111111);
    EXPECT_LE(site->width(), 1366);
    EXPECT_LE(site->height(), 768 - 40 - 30); // a task bar and the title bar
    auto* tabs = w<QTabWidget>(site.get(), "PageControl");
    QTabBar* bar = tabs->tabBar();
    EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width());
    EXPECT_GE(w<QWidget>(site.get(), "img_ScrollBox")->width(), 300);

    data->resize(1366, 740);
    data->show();
    auto* grid = w<QTableView>(data.get(), "file_grid");
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        const QString text = grid->model()->index(0, c).data().toString();
        if (!text.isEmpty()) {
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text)) << c;
        }
    }
    EXPECT_FALSE(w<QWidget>(data.get(), "view_panel")->isVisible());

    cat().add_SN("222222");
    data->close();
    data->show();
    data->serial_gridSelectCell(1, 2);
    EXPECT_EQ(w<QLineEdit>(data.get(), "sn_ed")->text(), "222222");
    EXPECT_EQ(w<QLineEdit>(data.get(), "start_date_ed")->text(), "");
}
} // namespace

namespace {
// Every kind of catalogue that cannot serve is named damaged, so that each
// leads to the offer to set it aside and start anew; a sound or merely
// locked catalogue is not.
class DamagedCatalogue : public cattest::CatalogueTest {
protected:
    QString copyOfTheCatalogue(const QString& name)
    {
        const QString copy = QFileInfo(path()).path() + "/" + name;
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path(), copy));
        return copy;
    }
};

TEST_F(DamagedCatalogue, EveryKindIsToldAndASoundOneIsNot)
{
    {
        T_SQLite::Batch batch(db());
        const int sn_id = db().add_SN("4711");
        for (int n = 0; n < 400; ++n)
            db().add_file(sn_id, "WEZ40", "Well", 45000 + n, 0.5, 6, 6, QString("/data/r%1.WZ5").arg(n), 1000, 45000, -1);
    }
    struct Kind {
        const char* name;
        std::function<QString()> make; // the catalogue file
        bool damaged;
    };
    const std::vector<Kind> kinds = {
        {"an empty file",
         [&] {
             const QString f = QFileInfo(path()).path() + "/empty.db3";
             testenv::writeFile(f, "");
             return f;
         },
         true},
        {"another program's database",
         [&] {
             const QString f = QFileInfo(path()).path() + "/other.db3";
             cattest::sqlite3(f, "create table contacts (name text); insert into contacts values ('x')");
             return f;
         },
         true},
        {"a catalogue holding only serials",
         [&] {
             const QString f = QFileInfo(path()).path() + "/serials.db3";
             cattest::sqlite3(f, "create table serials (sn_id INTEGER PRIMARY KEY, sn INTEGER)");
             return f;
         },
         true},
        {"a damaged table page",
         [&] {
             const QString f = copyOfTheCatalogue("page.db3");
             const int page = cattest::sqlite3(f, "pragma page_size").toInt();
             const int root = cattest::sqlite3(f, "select rootpage from sqlite_master where name = 'devices'").toInt();
             QFile file(f);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(qint64(root - 1) * page);
             file.write(QByteArray(page, '\xA5'));
             file.close();
             // What the user met: every insert fails.
             TSQLiteDatabase damaged(f);
             try {
                 damaged.exec("insert into devices (sn_id, file_name) values (1, 'x')");
                 ADD_FAILURE() << "the insert went in";
             } catch (const ESQLiteException& e) {
                 EXPECT_TRUE(e.text().contains("malformed")) << e.text().toStdString();
             }
             return f;
         },
         true},
        {"a catalogue whose table lacks today's columns",
         [&] {
             const QString f = copyOfTheCatalogue("columns.db3");
             cattest::sqlite3(f, "alter table devices drop column gsm_typ");
             return f;
         },
         true},
        {"a sound catalogue", [&] { return copyOfTheCatalogue("sound.db3"); }, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString file = k.make();
        const std::optional<QString> damage = catalogue_repair::damage(file);
        EXPECT_EQ(damage.has_value(), k.damaged) << damage.value_or("").toStdString();
    }
    // Locked by another program while it writes: busy, not damaged.
    const QString locked = copyOfTheCatalogue("locked.db3");
    TSQLiteDatabase holder(locked);
    holder.exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(catalogue_repair::damage(locked).has_value());
    holder.exec("COMMIT");
}
} // namespace

namespace {
// A stored note edited in each way a user can, then left in each way: the
// edit is asked for, and Yes stores the text as it was edited.
enum class NoteEdit { OneKey, TwoKeys, PasteByKey, PasteByMenu, Cut, Drop, UndoRedoByMenu };
enum class NoteEnd { SerialChange, WindowClose, ProgramEnd };

struct NoteCase {
    const char* name;
    NoteEdit edit;
    NoteEnd end;
};

void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteEditTable : public AgreementBase, public ::testing::WithParamInterface<NoteCase> {
public:
    // The editor's own context-menu action of that name.
    static void menu(QPlainTextEdit* memo, const char* action)
    {
        std::unique_ptr<QMenu> m(memo->createStandardContextMenu());
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String(action)) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no " << action << " in the context menu";
    }
};

TEST_P(NoteEditTable, IsAskedForAndYesStoresIt)
{
    const NoteCase& c = GetParam();
    cat().add_SN("222222");
    site->show();
    site->set_sn(111111);
    addNote("old note of 111111");
    site->set_sn(111111);
    auto* memo = w<QPlainTextEdit>(site.get(), "note_memo");
    ASSERT_EQ(memo->toPlainText(), "old note of 111111");
    ASSERT_FALSE(w<QAbstractButton>(site.get(), "notes_confirm")->isEnabled());
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QApplication::clipboard()->setText("pasted");
    switch (c.edit) {
    case NoteEdit::OneKey:
        QTest::keyClick(memo, '!');
        break;
    case NoteEdit::TwoKeys:
        QTest::keyClicks(memo, "!?");
        break;
    case NoteEdit::PasteByKey:
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        break;
    case NoteEdit::PasteByMenu:
        menu(memo, "edit-paste");
        break;
    case NoteEdit::Cut:
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
        break;
    case NoteEdit::Drop: {
        auto mime = std::make_unique<QMimeData>();
        mime->setText("dropped");
        QWidget* port = memo->viewport();
        const QPointF at = memo->cursorRect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &drop);
        break;
    }
    case NoteEdit::UndoRedoByMenu:
        QTest::keyClick(memo, '!');
        menu(memo, "edit-undo");
        menu(memo, "edit-redo");
        break;
    }
    const QString edited = memo->toPlainText();
    ASSERT_NE(edited, "old note of 111111");
    EXPECT_TRUE(w<QAbstractButton>(site.get(), "notes_confirm")->isEnabled());
    prompts->requests.clear();
    prompts->pushResult(platform::mrYes);
    switch (c.end) {
    case NoteEnd::SerialChange: {
        auto* list = w<QListWidget>(site.get(), "all_serials");
        const auto items = list->findItems("222222", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        break;
    }
    case NoteEnd::WindowClose:
        site->close();
        break;
    case NoteEnd::ProgramEnd:
        QApplication::closeAllWindows();
        break;
    }
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(lastQuestion().contains("111111")) << lastQuestion().toStdString();
    EXPECT_EQ(cli("select remark from location_notes"), edited);
}

std::vector<NoteCase> note_cases()
{
    static std::deque<std::string> names;
    const std::pair<NoteEdit, const char*> edits[] = {
        {NoteEdit::OneKey, "OneKey"},       {NoteEdit::TwoKeys, "TwoKeys"}, {NoteEdit::PasteByKey, "PasteByKey"},
        {NoteEdit::PasteByMenu, "PasteByMenu"}, {NoteEdit::Cut, "Cut"},     {NoteEdit::Drop, "Drop"},
        {NoteEdit::UndoRedoByMenu, "UndoRedoByMenu"}};
    const std::pair<NoteEnd, const char*> ends[] = {
        {NoteEnd::SerialChange, "SerialChange"}, {NoteEnd::WindowClose, "WindowClose"}, {NoteEnd::ProgramEnd, "ProgramEnd"}};
    std::vector<NoteCase> out;
    for (const auto& [edit, e] : edits)
        for (const auto& [end, n] : ends) {
            names.push_back(std::string(e) + "Then" + n);
            out.push_back({names.back().c_str(), edit, end});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteEditTable, ::testing::ValuesIn(note_cases()),
                         [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });
} // namespace
