// The catalogue through the real windows: recordings stored from a read, the
// data window's scan and removal, the site window's edits and a change of
// catalogue. After each case the catalogue, read with the sqlite3 command,
// must agree with the files on disk (one row per file) and hold what the
// user typed in the catalogue it was typed in.

#include "catalogue_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/db_handler.h"
#include "data/file_handler.h"
#include "data/file_view.h"
#include "data/image_flow.h"
#include "data/recordings_source.h"
#include "data/site_info.h"
#include "data/site_manager.h"
#include "platform/prompt.h"
#include "wz5_fixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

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

class Agreement : public cattest::CatalogueTest, public ::testing::WithParamInterface<Case> {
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
    void read(const QString& name, int hours = 0, int sn = 12345)
    {
        auto rec = std::make_unique<T_MesuredData>(wz5test::recording(0x0006));
        rec->device_info.SN = sn;
        rec->start_time += hours / 24.0;
        rec->record_number = name;
        source.names[name] = name;
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
        view->show_file_content();
    }
    // The program started again: nothing read is held.
    void restart() { T_Mesured_Data_List::resetInstance(); }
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

    Source source;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    QString exportDir;
    QWidget parent;
    std::unique_ptr<T_FileView> view;
    std::unique_ptr<Tsite_info_form> site;
    std::unique_ptr<Tdb_Form> data;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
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
    };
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

// Pictures: a camera picture too large for the reader's limit is shown
// scaled; a file that is no picture is refused with a message.
TEST_F(Agreement, PicturesAreReadScaledAndNonPicturesRefused)
{
    const QString dir = testenv::freshDir("agreement_pictures");
    QImage big(10000, 7000, QImage::Format_Grayscale8);
    big.fill(128);
    ASSERT_TRUE(big.save(dir + "/camera.jpg", "JPG", 50));
    testenv::writeFile(dir + "/notes.jpg", "this is text");
    site->show();
    site->set_sn(555555);
    prompts->pushPath(dir + "/notes.jpg");
    click("open_image");
    EXPECT_TRUE(lastQuestion().contains(dir + "/notes.jpg")) << lastQuestion().toStdString();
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
    auto* grid = w<QTableWidget>(data.get(), "file_grid");
    for (int c = 0; c < grid->columnCount(); ++c) {
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        if (grid->item(0, c) && !grid->item(0, c)->text().isEmpty()) {
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->item(0, c)->text())) << c;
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
