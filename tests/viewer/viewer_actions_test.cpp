// The viewer's commands: opening files, EJU export and native copies, the
// quick PDF, the hand-over to the page layout and the chart pictures.

#include "as_another_user.h"
#include "data/WezFileWriter.h"
#include "viewer_fixture.h"
#include "viewer_test_tools.h"

#include "viewer/new_viewer.h"
#include "viewer/marker_box.h"
#include "viewer/paper_chart.h"
#include "viewer/quick_chart.h"
#include "viewer/table_window.h"

#include "core/FormatSettings.h"
#include "platform/atomic_file.h"
#include "platform/opener.h"
#include "platform/print_engine.h"
#include "platform/presence.h"
#include "platform/prompt.h"
#include "printing/print_links.h"

#include <QUrl>
#include <QDropEvent>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QLabel>
#include <QTest>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QWheelEvent>
#include <QToolButton>

#include <cerrno>
#include <functional>
#include <vector>
#include <map>
#include <cstring>

using viewertest::ViewerTest;
using viewertest::run;

namespace {

QByteArray hash_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

class ActionsTest : public viewertest::ViewerPromptTest {
protected:
    void SetUp() override
    {
        ViewerPromptTest::SetUp();
        opener = std::make_shared<platform::RecordingOpener>();
        platform::setOpener(opener);
        export_dir = testenv::freshDir("export");
        TIniHandler::getInstance().ExportDir(export_dir);
    }
    void TearDown() override
    {
        platform::setOpener(nullptr);
        print_links::page_layout_slot() = nullptr;
        print_links::quick_print_slot() = nullptr;
        ViewerPromptTest::TearDown();
    }
    void answer_files(const QStringList& files)
    {
        platform::PromptAnswer a;
        a.paths = files;
        a.path = files.value(0);
        prompts->push(a);
    }
    // The viewer as the quick print finds it: on screen with one recording.
    void show_with_a_recording(Tnew_viewer_form& v)
    {
        v.resize(1000, 700);
        v.show();
        v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    }
    QList<platform::PromptRequest> messages() const
    {
        QList<platform::PromptRequest> m;
        for (const auto& r : prompts->requests)
            if (r.kind == platform::PromptRequest::Kind::Message)
                m << r;
        return m;
    }

    std::shared_ptr<platform::RecordingOpener> opener;
    QString export_dir;
};

struct FakeAnnotation : Quick_Print_Link {
    bool ask_annotation(const QString& identity, Annotation& out) override
    {
        out = {"Quick Title", "Head one", "Head two", "Head three", identity, "Foot one", "Foot two", "Foot three"};
        return ok;
    }
    int ask_add_chart() override { return answer; }
    bool ok = true;
    int answer = platform::mrYes;
};

struct FakeLayout : Page_Layout_Link {
    int graph_cnt() const override { return graphs; }
    void set_graph_cnt(int n) override { graphs = n; }
    void load_graf() override { ++graphs, ++loaded; }
    void set_chart_marker_box(const Chart_Marker_Source* box) override { markers = box; }
    void copy_demo_template() override { ++demo_copies; }
    void show_modal(const std::function<void()>& closed) override
    {
        print_active_while_shown = viewer->_print_active();
        if (closed)
            closed();
    }
    bool dialog_active() const override { return false; }
    int graphs = 0, loaded = 0, demo_copies = 0;
    const Chart_Marker_Source* markers = nullptr;
    Tnew_viewer_form* viewer = nullptr;
    bool print_active_while_shown = false;
};

} // namespace

TEST_F(ActionsTest, OpeningALoadedFileNamesItAndLoadsTheOthers)
{
    const QString a = wz5("a.wz5", 111, 0x0002);
    const QString b = wz5("b.wz5", 222, 0x0002);
    Tnew_viewer_form v;
    v.load_file_from_main(a);
    answer_files({a, b});
    v.findChild<QToolButton*>("open_wz5_btn")->click();
    ASSERT_EQ(loaded().count(), 2);
    EXPECT_EQ(loaded().at(1)->file_name, b);
    const auto m = messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].text, "1 File(s) already loaded \n\ra.wz5");
    // The dialog starts in the export folder and lists native files.
    EXPECT_EQ(prompts->requests[0].directory, export_dir);
    EXPECT_TRUE(prompts->requests[0].filter.contains("*.WZ5"));
}

// A drop reaches the viewer as Open does: what cannot be read is told, each
// file by its name; what can is loaded; a file of another kind is passed over.
TEST_F(ActionsTest, ADroppedFileThatCannotBeReadIsToldByName)
{
    const QString good = wz5("good.WZ5", 111, 0x0002);
    const QString badWz5 = folder + "/cut.WZ5", badEju = folder + "/cut.EJU", text = folder + "/notes.txt";
    for (const QString& f : {badWz5, badEju, text})
        ASSERT_TRUE(testenv::writeFile(f, "no recording"));
    Tnew_viewer_form v;
    v.resize(800, 600);
    v.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(badWz5), QUrl::fromLocalFile(good), QUrl::fromLocalFile(badEju),
                  QUrl::fromLocalFile(text)});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &drop);
    ASSERT_EQ(loaded().count(), 1);
    EXPECT_EQ(loaded().at(0)->file_name, good);
    const auto m = messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].icon, platform::PromptIcon::Error);
    EXPECT_TRUE(m[0].text.contains("cut.WZ5") && m[0].text.contains("cut.EJU")) << m[0].text.toStdString();
    EXPECT_FALSE(m[0].text.contains("notes.txt")) << m[0].text.toStdString();
}

// Zeros or erased 0xFF bytes in place of samples (a power cut, an interrupted copy): each
// way in opens the recording with its readings alone and tells once which file was damaged and how.
TEST_F(ActionsTest, ARecordingWithZerosInPlaceOfSamplesOpensWithItsReadingsAndIsToldOnce)
{
    const QString tail = wz5("tail.WZ5", 111, 0x000A), middle = wz5("middle.WZ5", 222, 0x000A),
                  good = wz5("good.WZ5", 333, 0x000A), main = wz5("main.WZ5", 444, 0x000A);
    const QByteArray mark("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8);
    ASSERT_TRUE(testenv::writeFile(tail, testenv::readFile(tail) + QByteArray(4096, '\0')));
    ASSERT_TRUE(testenv::writeFile(main, testenv::readFile(main) + QByteArray(4096, '\xFF')));
    QByteArray bytes = testenv::readFile(middle);
    bytes.insert(bytes.indexOf(mark) + mark.size() + 18, QByteArray(36, '\0'));
    ASSERT_TRUE(testenv::writeFile(middle, bytes));

    Tnew_viewer_form v;
    answer_files({tail, middle, good});
    v.findChild<QToolButton*>("open_wz5_btn")->click();
    v.load_file_from_main(main);
    answer_files({tail});
    v.findChild<QToolButton*>("open_wz5_btn")->click(); // loaded already: not read again
    ASSERT_EQ(loaded().count(), 4);
    const double start = wz5test::recording(0x000A).start_time;
    for (int i = 0; i < 4; ++i) {
        const T_TimeList& marks = loaded().at(i)->time_list();
        ASSERT_EQ(marks.count(), 3) << loaded().at(i)->file_name.toStdString();
        EXPECT_NEAR(marks.at(0).time(), start, 1e-9) << loaded().at(i)->file_name.toStdString();
    }
    QList<platform::PromptRequest> warnings;
    for (const auto& m : messages())
        if (m.icon == platform::PromptIcon::Warning)
            warnings << m;
    ASSERT_EQ(warnings.size(), 2);
    const QString& first = warnings[0].text;
    EXPECT_TRUE(first.contains(tail + ":\nThe end of the file is damaged: 4096 bytes")) << first.toStdString();
    EXPECT_TRUE(first.contains(middle + ":\nThe file is damaged: 36 bytes")) << first.toStdString();
    EXPECT_FALSE(first.contains("good.WZ5")) << first.toStdString();
    EXPECT_TRUE(warnings[1].text.startsWith(main + ":\nThe end of the file is damaged: 4096 bytes"))
        << warnings[1].text.toStdString();
}

TEST_F(ActionsTest, OpenDialogsOpenWhereTheLastWasLeftAndStoreThePlaceOnlyOnOk)
{
    const QString b = eju("b.EJU", 222, 0x0008);
    TIniHandler& ini = TIniHandler::getInstance();
    ini.opendialog_left(300), ini.opendialog_top(200), ini.opendialog_width(640), ini.opendialog_height(480);
    Tnew_viewer_form v;
    v.move(0, 0);
    v.show();
    const QRect cancelledAt(40, 50, 600, 400), acceptedAt(10, 20, 700, 500);
    prompts->push(platform::PromptAnswer(platform::mrCancel, {}, cancelledAt));
    v.findChild<QToolButton*>("open_wz5_btn")->click();
    EXPECT_EQ(ini.opendialog_width(), 640); // a cancel stores nothing
    platform::PromptAnswer ok(platform::mrOk, b, acceptedAt);
    ok.paths = {b};
    prompts->push(ok);
    v.findChild<QToolButton*>("open_eju_btn")->click();
    prompts->push(platform::PromptAnswer(platform::mrCancel, {}));
    v.findChild<QToolButton*>("open_wz5_btn")->click();

    // The two dialogs share one place: each opens where the one before was left.
    ASSERT_EQ(prompts->places.size(), 3);
    EXPECT_EQ(prompts->places[0], QRect(300, 200, 640, 480));
    EXPECT_EQ(prompts->places[1], cancelledAt);
    EXPECT_EQ(prompts->places[2], acceptedAt);
    EXPECT_EQ(prompts->requests[0].kind, platform::PromptRequest::Kind::OpenFiles);
    EXPECT_EQ(loaded().count(), 1);
    EXPECT_EQ(QRect(ini.opendialog_left(), ini.opendialog_top(), ini.opendialog_width(), ini.opendialog_height()),
              acceptedAt);
}

TEST_F(ActionsTest, ImportingEjuFilesRemembersTheirFolder)
{
    const QString b = eju("b.EJU", 222, 0x0008);
    Tnew_viewer_form v;
    answer_files({b});
    v.findChild<QToolButton*>("open_eju_btn")->click();
    ASSERT_EQ(loaded().count(), 1);
    EXPECT_TRUE(loaded().at(0)->is_EJU);
    EXPECT_EQ(TIniHandler::getInstance().EJUDir(), folder);
}

// Two recordings of one name from two folders: each keeps an EJU file of its
// own, and the message says where the second went.
TEST_F(ActionsTest, EjuExportOfTwoRecordingsOfOneNameKeepsBoth)
{
    const QString out = testenv::freshDir("eju_same");
    TIniHandler::getInstance().set(IniKeys::EJU_ExportDir, out);
    const QString first = wz5("WELL.WZ5", 111, 0x000A);
    const QString other_folder = testenv::freshDir("records_b");
    T_MesuredData r = wz5test::recording(0x000A);
    r.device_info.SN = 222;
    r.record_number = "222_1_2012_05_31_14_05_00";
    const QString second = other_folder + "/WELL.WZ5";
    wz5::write_combined_file(second, {&r}, T_Channel_names::getInstance().get_short_names());
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({first, second});
    ASSERT_EQ(loaded().count(), 2);
    prompts->pushResult(platform::mrOk); // the note on the second name
    prompts->pushResult(platform::mrNo); // do not open the folder
    v.findChild<QAction*>("export_eju_action")->trigger();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"WELL.EJU", "WELL_2.EJU"}));
    EXPECT_EQ(T_File_Handler::get_instance().read_EJUFile(out + "/WELL.EJU")->device_info.SN, 111);
    EXPECT_EQ(T_File_Handler::get_instance().read_EJUFile(out + "/WELL_2.EJU")->device_info.SN, 222);
    const auto m = messages();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m[0].text.contains(out + "/WELL_2.EJU")) << m[0].text.toStdString();
}

TEST_F(ActionsTest, EjuExportWritesEachRecordingOnceAndNeverOverItsSource)
{
    const QString out = testenv::freshDir("eju_out");
    TIniHandler::getInstance().set(IniKeys::EJU_ExportDir, out);
    const QString a = wz5("a.WZ5", 111, 0x000A);
    // A recording read from the export folder itself.
    T_MesuredData r = wz5test::recording(0x0002);
    r.record_number = "333_2_2012_05_31_14_05_00";
    const QString own = out + "/own.EJU";
    write_EJU_recording(r, own);
    const QString c = wz5("c.WZ5", 444, 0x0002);
    testenv::writeFile(out + "/c.EJU", "keep me");
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({a, own, c});
    ASSERT_EQ(loaded().count(), 3);
    const QByteArray own_before = hash_of(own);
    prompts->pushResult(platform::mrNo);  // c.EJU exists: keep it
    prompts->pushResult(platform::mrOk);  // own.EJU was left as it is
    prompts->pushResult(platform::mrYes); // open the folder
    v.findChild<QAction*>("export_eju_action")->trigger();

    EXPECT_EQ(hash_of(own), own_before);
    QFile kept(out + "/c.EJU");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    // a.EJU reads back with the values it was written from.
    auto back = T_File_Handler::get_instance().read_EJUFile(out + "/a.EJU");
    ASSERT_TRUE(back);
    const T_MesuredData& src = *loaded().at(0);
    ASSERT_EQ(back->time_list().count(), src.time_list().count());
    for (int i = 0; i < src.time_list().count(); ++i)
        for (int ch : {1, 3}) {
            ASSERT_TRUE(back->time_list().at(i).get_value_by_ch(ch));
            EXPECT_NEAR(back->time_list().at(i).get_value_by_ch(ch)->meas_value,
                        src.time_list().at(i).get_value_by_ch(ch)->meas_value, 1e-4);
        }
    // Asked about c.EJU, told that own.EJU stayed, then offered the folder.
    const auto m = messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_TRUE(m[0].text.contains("c.EJU"));
    EXPECT_TRUE(m[1].text.contains("own.EJU"));
    EXPECT_TRUE(m[2].text.startsWith("Files successfully converted to EJU-Format\n\r"));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), out);
    EXPECT_TRUE(v.centralWidget()->isEnabled());
}

TEST_F(ActionsTest, SavingImportsAsNativeFilesAsksBeforeReplacing)
{
    const QString b = eju("b.EJU", 222, 0x0002);
    const QString d = eju("d.EJU", 555, 0x0002);
    const QString a = wz5("a.WZ5", 111, 0x0002);
    testenv::writeFile(export_dir + "/d.WZ5", "older file");
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({b, d, a});
    prompts->pushResult(platform::mrNo);
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/b.WZ5"));
    EXPECT_FALSE(QFile::exists(export_dir + "/a.WZ5")); // native already
    QFile older(export_dir + "/d.WZ5");
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older file");
    auto copy = T_File_Handler::get_instance().read_file(export_dir + "/b.WZ5");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->time_list().count(), loaded().at(0)->time_list().count());
    // Yes replaces it (b.WZ5 is asked about first now).
    older.close();
    prompts->pushResult(platform::mrYes);
    prompts->pushResult(platform::mrYes);
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_TRUE(T_File_Handler::get_instance().read_file(export_dir + "/d.WZ5"));
}

// Links below the working folder that lead nowhere keep no import from its
// native file; a site folder whose stick is away is named, the file still written.
TEST_F(ActionsTest, SavingImportsAsNativeFilesIsNotStoppedByLinksThatLeadNowhere)
{
    ASSERT_TRUE(QFile::link("/media/stick_not_plugged/Bericht.pdf", export_dir + "/Bericht.pdf"));
    const QString b = eju("b.EJU", 222, 0x0002);
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({b});
    prompts->requests.clear();
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/b.WZ5"));
    EXPECT_TRUE(prompts->requests.isEmpty()) << prompts->requests.value(0).text.toStdString();

    ASSERT_TRUE(QFile::remove(export_dir + "/b.WZ5"));
    ASSERT_TRUE(QFile::link("/media/stick_not_plugged/Pegel Nord", export_dir + "/Pegel Nord"));
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/b.WZ5"));
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests.last().text.contains("where no one could look") &&
                prompts->requests.last().text.contains(export_dir + "/Pegel Nord"))
        << prompts->requests.last().text.toStdString();
}

// An imported file handed over by a file manager's "open with" is opened as
// the drop opens it, not read as a native file.
TEST_F(ActionsTest, AnImportedFileOpenedWithTheProgramIsShown)
{
    const QString b = eju("b.eju", 222, 0x0002);
    Tnew_viewer_form v;
    prompts->requests.clear();
    v.load_file_from_main(b);
    ASSERT_EQ(loaded().count(), 1);
    EXPECT_TRUE(loaded().at(0)->is_EJU);
    EXPECT_EQ(loaded().at(0)->device_info.SN, 222);
    EXPECT_TRUE(prompts->requests.isEmpty()) << prompts->requests[0].text.toStdString();
}

// Imported files whose names would make a hidden or unreadable native file
// are stored under their visible name, or refused with a word naming them.
TEST_F(ActionsTest, SavingImportsAsNativeFilesGivesEveryFileAVisibleName)
{
    const struct {
        QString eju, stored; // empty: refused
    } cases[] = {
        {".Pegel.EJU", "Pegel.WZ5"},
        {"..EJU", ""},
        {"a\u202Eb\tc:d.EJU", "abcd.WZ5"},
        {QString("e") + QString::fromUcs4(U"\U000E0041") + "f.EJU", "ef.WZ5"},
    };
    QStringList files;
    int sn = 300;
    for (const auto& c : cases)
        files << eju(c.eju, ++sn, 0x0002);
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop(files);
    prompts->requests.clear();
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    QStringList expected;
    for (const auto& c : cases)
        if (!c.stored.isEmpty())
            expected << c.stored;
    QStringList stored = QDir(export_dir).entryList({"*.WZ5"}, QDir::Files | QDir::Hidden);
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests[0].text.contains(folder + "/..EJU") &&
                prompts->requests[0].text.contains("no visible character"))
        << prompts->requests[0].text.toStdString();
}

// A native copy saved into the data folder is in the catalogue once, also
// when saved again, and a copy saved over a file of another recording takes
// over that file's row.
TEST_F(ActionsTest, NativeCopiesInTheDataFolderAreCataloguedOnceAsTheyAre)
{
    T_MesuredData other = wz5test::recording(0x0002);
    other.device_info.SN = 4711;
    T_File_Handler::get_instance().write_single_file(true, "", export_dir + "/b.WZ5", other);
    ASSERT_EQ(cli("select count(*) from devices"), "1");
    const QString b = eju("b.EJU", 222, 0x0002);
    const QString d = eju("d.EJU", 555, 0x0002);
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({b, d});
    const QString rows = "select s.sn || ':' || d.file_path || '/' || d.file_name from devices d "
                         "join serials s using (sn_id) order by 1";
    const QString expected = "222:" + export_dir + "/b.WZ5\n555:" + export_dir + "/d.WZ5";
    for (int save = 0; save < 2; ++save) {
        // Replace b.WZ5, and d.WZ5 too the second time.
        for (int asked = 0; asked <= save; ++asked)
            prompts->pushResult(platform::mrYes);
        v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
        EXPECT_EQ(cli(rows), expected) << "save " << save;
    }
}

// A recording whose native copy was moved and renamed in the data folder is
// not saved a second time: the user is told where it is, and its row follows it.
TEST_F(ActionsTest, SavingARecordingStoredUnderAnotherNameTellsWhereItIs)
{
    const QString b = eju("b.EJU", 222, 0x0002);
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({b});
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    ASSERT_TRUE(QFile::exists(export_dir + "/b.WZ5"));
    ASSERT_TRUE(QDir(export_dir).mkpath("Pegel B"));
    const QString moved = export_dir + "/Pegel B/renamed.WZ5";
    ASSERT_TRUE(QFile::rename(export_dir + "/b.WZ5", moved));
    const int before = messages().size();
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_FALSE(QFile::exists(export_dir + "/b.WZ5"));
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_TRUE(messages().back().text.startsWith("Already stored")) << messages().back().text.toStdString();
    EXPECT_TRUE(messages().back().text.contains(moved)) << messages().back().text.toStdString();
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices"), moved);
    // Deleted there by hand, its folder kept: no file holds it, so it is saved again.
    ASSERT_TRUE(QFile::remove(moved));
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/b.WZ5")) << messages().back().text.toStdString();
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices"), export_dir + "/b.WZ5");
    // Its one copy taken onto a stick that was scanned: the stick stores nothing, the
    // copy saved into the data folder names it.
    const QString stick = testenv::freshDir("viewer_stick");
    ASSERT_TRUE(QFile::rename(export_dir + "/b.WZ5", stick + "/b.WZ5"));
    T_File_Handler::get_instance().register_file(stick + "/b.WZ5");
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/b.WZ5"));
    EXPECT_TRUE(messages().back().text.contains("also held by " + stick + "/b.WZ5")) << messages().back().text.toStdString();
    QStringList rows = cli("select file_path || '/' || file_name from devices").split('\n');
    rows.sort();
    QStringList files{export_dir + "/b.WZ5", stick + "/b.WZ5"};
    files.sort();
    EXPECT_EQ(rows, files);
}

// The data folder's drive not mounted (an empty mount point the table of
// file systems names): a native copy is not saved onto the mount point,
// where the mounted drive would hide it and whose one file would let a scan
// take every stored recording for gone; the user is told.
TEST_F(ActionsTest, NoNativeCopyGoesIntoADataFolderWhoseDriveIsNotMounted)
{
    const QString b = eju("b.EJU", 222, 0x0002);
    const QString d = eju("d.EJU", 555, 0x0002);
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({b});
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    ASSERT_TRUE(QFile::exists(export_dir + "/b.WZ5"));
    const QString disk = export_dir + "_disk";
    QDir(disk).removeRecursively();
    ASSERT_TRUE(QDir().rename(export_dir, disk));
    ASSERT_TRUE(QDir().mkpath(export_dir));
    const QString tables = testenv::freshDir("viewer_mount_tables");
    ASSERT_TRUE(testenv::writeFile(tables + "/fstab", "/dev/sdz1\t" + export_dir.toUtf8() + "\text4\tnoauto\t0\t2\n"));
    platform::set_mount_tables(tables + "/mountinfo", tables + "/fstab");
    const std::shared_ptr<void> mounted_again(nullptr, [](void*) { platform::set_mount_tables({}, {}); });
    v.Load_OLE_Drag_Drop({d});
    const int before = messages().size();
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    EXPECT_EQ(QDir(export_dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    ASSERT_GT(messages().size(), before);
    const QString told = messages()[before].text;
    EXPECT_TRUE(told.contains(export_dir + "/d.WZ5: not stored: the data folder")) << told.toStdString();
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices"), export_dir + "/b.WZ5");
}

TEST_F(ActionsTest, ARefusedWriteIsToldWithItsPathOnce)
{
    // A GSM logger's recording cannot go into an EJU file, a file of levels
    // not into a WZ5 file: each warning line names the path once, then why.
    const QString out = testenv::freshDir("eju_refused");
    TIniHandler::getInstance().set(IniKeys::EJU_ExportDir, out);
    T_MesuredData gsm = wz5test::recording(0x0002);
    gsm.device_info.GSMTyp = 2;
    gsm.record_number = "666_1_2012_05_31_14_05_00";
    T_File_Handler::get_instance().write_single_file(false, "", folder + "/gsm.WZ5", gsm);
    T_MesuredData levels = wz5test::recording(0x0002);
    levels.device_info.file_status = 1;
    levels.record_number = "777_2_2012_05_31_14_05_00";
    write_EJU_recording(levels, folder + "/lev.EJU");
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({folder + "/gsm.WZ5", folder + "/lev.EJU"});
    ASSERT_EQ(loaded().count(), 2);
    ASSERT_EQ(loaded().at(0)->device_info.GSMTyp, 2);
    ASSERT_EQ(loaded().at(1)->device_info.file_status, 1);

    prompts->pushResult(platform::mrOk);
    prompts->pushResult(platform::mrNo);
    v.findChild<QAction*>("export_eju_action")->trigger();
    ASSERT_GE(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, out + "/gsm.EJU: is a GSM Logger file; an EJU file cannot hold its GSM type, so "
                                        "it is not written");

    const int before = messages().size();
    prompts->pushResult(platform::mrOk);
    v.findChild<QAction*>("save_as_WZ5_Action")->trigger();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, export_dir + "/lev.WZ5: holds water levels already; a WZ5 file cannot mark "
                                                   "them as levels, so it is not written");
    EXPECT_FALSE(QFile::exists(export_dir + "/lev.WZ5"));
}

// A data folder and an EJU folder that cannot be written: saving the imports as native files and
// exporting the list as EJU files write nothing and say so where the user acts, naming the file.
TEST_F(ActionsTest, ASaveOrExportIntoAFolderThatCannotBeWrittenIsTold)
{
    const QString eju_dir = testenv::freshDir("eju_locked");
    TIniHandler::getInstance().set(IniKeys::EJU_ExportDir, eju_dir);
    const QString b = eju("b.EJU", 222, 0x0002);
    Tnew_viewer_form v;
    v.Load_OLE_Drag_Drop({b});
    ASSERT_EQ(loaded().count(), 1);
    testenv::AsAnotherUser nobody;
    for (const QString& locked : {export_dir, eju_dir})
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        for (const QString& locked : {export_dir, eju_dir})
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (QFileInfo(export_dir).isWritable())
        GTEST_SKIP() << "permissions do not bite here";
    const struct {
        const char* action;
        QString file;
    } doors[] = {{"save_as_WZ5_Action", export_dir + "/b.WZ5"}, {"export_eju_action", eju_dir + "/b.EJU"}};
    for (const auto& door : doors) {
        SCOPED_TRACE(door.action);
        const int before = messages().size();
        v.findChild<QAction*>(door.action)->trigger();
        ASSERT_GT(messages().size(), before);
        EXPECT_TRUE(messages()[before].text.contains(door.file)) << messages()[before].text.toStdString();
        EXPECT_FALSE(QFile::exists(door.file));
    }
}

TEST_F(ActionsTest, QuickPdfIsOneA4LandscapePageWithItsTexts)
{
    ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
    FakeAnnotation texts;
    print_links::quick_print_slot() = &texts;
    const QString a = wz5("a.WZ5", 111, 0x000A);
    Tnew_viewer_form v;
    v.resize(1000, 700);
    v.show();
    v.load_file_from_main(a);
    const QString pdf = export_dir + "/pdf/quick.pdf";
    prompts->pushPath(pdf);
    v.findChild<QAction*>("print_simple_action")->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(prompts->requests[0].directory, export_dir + "/pdf");
    EXPECT_TRUE(QFile::exists(export_dir + "/temp_simple_chart.bmp"));
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("841.89 x 595.276") || info.contains("842 x 595")) << info.toStdString();
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    for (const char* s : {"Quick Title", "Head one", "Head two", "Head three", "Foot one", "Foot two", "Foot three"})
        EXPECT_TRUE(text.contains(s)) << s << "\n" << text.toStdString();
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), pdf);
    // Cancelled texts write nothing.
    texts.ok = false;
    QFile::remove(pdf);
    v.findChild<QAction*>("print_simple_action")->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}

// Words of a PDF page with their boxes in points (pdftotext -bbox).
QList<std::pair<QString, QRectF>> pdf_boxes(const QString& pdf)
{
    QList<std::pair<QString, QRectF>> boxes;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(run("pdftotext", {"-bbox", pdf, "-"})); it.hasNext();) {
        const auto m = it.next();
        const QString w = m.captured(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
        boxes.push_back({w, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return boxes;
}

// Words of a PDF page with their heights in points.
QMap<QString, double> pdf_words(const QString& pdf)
{
    QMap<QString, double> words;
    for (const auto& [w, box] : pdf_boxes(pdf))
        words[w] = std::max(words.value(w), box.height());
    return words;
}

TEST_F(ActionsTest, QuickPrintAtPrinterResolutionKeepsTheScreensTexts)
{
    FakeAnnotation texts;
    print_links::quick_print_slot() = &texts;
    Tnew_viewer_form v;
    show_with_a_recording(v);
    v._show_legend(true);
    QApplication::processEvents();
    viewer::TViewerChart& chart = *v.chart();
    chart.replot();
    // What the screen shows: the value axes' titles (turned) and tick labels, the legend's texts.
    QStringList titles, shown;
    for (QCPAxis* a : {chart.left(), chart.right()}) {
        titles << a->label().split(' ', Qt::SkipEmptyParts);
        for (const QString& l : a->tickVectorLabels())
            shown << l;
    }
    for (int i = 0; i < chart.graphCount(); ++i)
        shown << chart.graph(i)->name().split(' ', Qt::SkipEmptyParts);
    ASSERT_GE(shown.size(), 4);
    ASSERT_GE(titles.size(), 2);
    for (int dpi : {600, 1200}) {
        SCOPED_TRACE(dpi);
        const QString pdf = export_dir + QString("/printed_%1.pdf").arg(dpi);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        v.print_simple_chart(&printer);
        const QMap<QString, double> words = pdf_words(pdf);
        for (const char* s : {"Quick", "Title", "Head", "one", "Foot", "three"})
            EXPECT_TRUE(words.contains(s)) << s;
        for (const QString& s : titles)
            EXPECT_TRUE(words.contains(s)) << s.toStdString() << " not printed";
        for (const QString& s : shown) {
            ASSERT_TRUE(words.contains(s)) << s.toStdString() << " not printed among "
                                           << QStringList(words.keys()).join(' ').toStdString();
            // Scaled with the chart to the page once a label is about 20 pt high; scaled twice,
            // six times that.
            EXPECT_LT(words[s], 40.0) << s.toStdString();
        }
    }
}

TEST_F(ActionsTest, TheQuickPrintsFootersLieBelowTheChart)
{
    FakeAnnotation texts;
    print_links::quick_print_slot() = &texts;
    Tnew_viewer_form v;
    show_with_a_recording(v);
    QApplication::processEvents();
    const QString pdf = export_dir + "/footers.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    v.print_simple_chart(&printer);
    const auto boxes = pdf_boxes(pdf);
    double footer_top = -1;
    for (const auto& [w, box] : boxes)
        if (w == "Foot")
            footer_top = box.top();
    ASSERT_GT(footer_top, 0) << "no footer printed";
    // Every word above the footers' line, the time axis' labels and title too.
    int above = 0;
    for (const auto& [w, box] : boxes) {
        if (std::fabs(box.top() - footer_top) < 1)
            continue; // a word of the footers' line
        EXPECT_LE(box.bottom(), footer_top) << w.toStdString() << " reaches into the footers";
        ++above;
    }
    EXPECT_GT(above, 10);
}

// A chart of many recordings printed from a small screen (1024x768, the
// record list and the chart tools open): every value axis keeps labels over a plot that can be
// read, every series is named, and the identities keep off the title.
TEST_F(ActionsTest, APrintedChartOfManyRecordingsKeepsAReadablePlotAndTheTitleClear)
{
    FakeAnnotation texts;
    print_links::quick_print_slot() = &texts;
    for (const int recordings : {1, 4, 20, 26}) {
        SCOPED_TRACE(std::to_string(recordings) + " recording(s)");
        viewertest::reset_singletons();
        Tnew_viewer_form v;
        v.resize(1024, 728);
        v.show();
        v.findChild<QToolButton*>("chart_tool_SpeedButton")->click(); // the chart tools beside the list
        for (int k = 0; k < recordings; ++k)
            v.load_file_from_main(three_channel_file(k, 30, QString("Well%1").arg(k)));
        QApplication::processEvents();
        ASSERT_EQ(v.chart()->graphCount(), 3 * recordings);
        const QString pdf = export_dir + QString("/many_%1.pdf").arg(recordings);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        v.print_simple_chart(&printer);
        const auto boxes = pdf_boxes(pdf);
        ASSERT_FALSE(boxes.isEmpty());
        // Every series named: each recording's serial in its three titles.
        const QString all = [&] {
            QStringList w;
            for (const auto& [word, box] : boxes)
                w << word;
            return w.join(' ');
        }();
        for (int k = 0; k < recordings; ++k)
            EXPECT_EQ(all.count(QString("%1_1_2026_12_01").arg(7000 + k)), 3) << k;
        // The title clear of every other word.
        for (const auto& [word, box] : boxes) {
            if (word != "Quick" && word != "Title")
                continue;
            for (const auto& [other, at] : boxes)
                if (other != "Quick" && other != "Title")
                    EXPECT_FALSE(box.intersects(at)) << other.toStdString() << " over the title";
        }
        // Value labels: numbers standing in columns beside the plot, right-aligned
        // on the left axis, left-aligned on the right ones: three value axes, each
        // with labels a readable plot's height apart.
        std::map<std::pair<int, int>, std::vector<QRectF>> columns; // (side, edge in points)
        for (const auto& [word, box] : boxes) {
            // Numbers as the chart writes them, in the user's format.
            if (!TryStrToFloat(word))
                continue;
            const bool left = box.center().x() < printer.paperRect(QPrinter::Point).width() / 2;
            columns[{left ? 0 : 1, int(std::lround(left ? box.right() : box.left()))}].push_back(box);
        }
        int axes = 0;
        QStringList seen;
        for (const auto& [edge, labels] : columns) {
            if (labels.size() < 2)
                continue;
            double top = 1e9, bottom = -1e9;
            for (const QRectF& b : labels)
                top = std::min(top, b.top()), bottom = std::max(bottom, b.bottom());
            seen << QString("%1 labels over %2 pt").arg(labels.size()).arg(bottom - top);
            // 280 screen pixels, the least plot, are 210 pt at the screen's size on paper; a third of that at least.
            if (labels.size() >= 3 && bottom - top >= 70)
                ++axes;
        }
        EXPECT_GE(axes, 3) << seen.join(", ").toStdString();
    }
}

// Paper shows the chart, not the mouse: the picture the quick PDF prints after
// a hover over a reading (its dot, the other recording greyed) is the one printed before.
TEST_F(ActionsTest, NoPictureOfTheChartCarriesTheHover)
{
    ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
    FakeAnnotation texts;
    print_links::quick_print_slot() = &texts;
    Tnew_viewer_form v;
    v.resize(1024, 728);
    v.show();
    for (int k = 0; k < 2; ++k)
        v.load_file_from_main(three_channel_file(k, 30));
    QApplication::processEvents();
    // Each door that makes a picture of the chart: paper, the clipboard, a saved bitmap.
    struct Door {
        const char* name;
        std::function<QImage(const QString& tag)> take;
    };
    const std::vector<Door> doors = {
        {"quick print",
         [&](const QString& tag) {
             prompts->pushPath(export_dir + "/pdf/" + tag + ".pdf");
             v.findChild<QAction*>("print_simple_action")->trigger();
             return QImage(export_dir + "/temp_simple_chart.bmp");
         }},
        {"clipboard",
         [&](const QString&) {
             v.findChild<QAction*>("clipboard_action")->trigger();
             return QApplication::clipboard()->image();
         }},
        {"saved bitmap",
         [&](const QString& tag) {
             const QString path = export_dir + "/" + tag + ".bmp";
             prompts->pushPath(path);
             v.findChild<QAction*>("wmf_action")->trigger();
             return QImage(path);
         }},
    };
    viewer::TViewerChart& chart = *v.chart();
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        const QImage before = door.take(QStringLiteral("before"));
        ASSERT_FALSE(before.isNull());
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            chart.replot();
        }
        viewertest::hover_reading(chart, chart.graph(0), 15);
        ASSERT_TRUE(v.findChild<QLabel*>("StatusBar_panel1")->text().contains("7000_1_2026_12_01"))
            << "the hover shows a reading of the first recording";
        const QImage after = door.take(QStringLiteral("after"));
        EXPECT_TRUE(after == before) << "the hover's dot or highlight went into the picture";
    }
}

TEST_F(ActionsTest, AQuickPrintThatCannotBeWrittenSaysSo)
{
    FakeAnnotation texts;
    print_links::quick_print_slot() = &texts;
    Tnew_viewer_form v;
    show_with_a_recording(v);
    QApplication::processEvents();
    // A file in a folder that is not there, and one in a folder that takes no file.
    const QString locked = export_dir + "/locked";
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const QString& pdf : {export_dir + "/missing/folder/chart.pdf", locked + "/chart.pdf"}) {
        SCOPED_TRACE(pdf.toStdString());
        if (QFileInfo(pdf).dir().exists() && QFileInfo(QFileInfo(pdf).path()).isWritable())
            continue; // run as a user whom no folder refuses
        prompts->requests.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        v.print_simple_chart(&printer);
        ASSERT_EQ(prompts->requests.size(), 1);
        EXPECT_EQ(prompts->requests[0].text, "Printing failed.");
        EXPECT_FALSE(QFile::exists(pdf));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(QuickChart, PictureIsHeldTo16Point5HighOr26Wide)
{
    const struct {
        int w, h;
        double cm_w, cm_h;
    } cases[] = {{1650, 1000, 27.225, 16.5}, {2600, 1650, 26.0, 16.5}, {1000, 1000, 16.5, 16.5}, {5200, 1000, 26.0, 8.25}};
    for (const auto& c : cases) {
        const QSizeF s = viewer::quick_picture_size(c.w, c.h);
        const double d = c.w / (c.h / 16.5);
        EXPECT_NEAR(s.width(), std::min(d, 26.0), 1e-9) << c.w;
        EXPECT_NEAR(s.height(), d > 26 ? 16.5 * 26 / d : 16.5, 1e-9) << c.w;
        EXPECT_LE(s.width(), 26.0);
    }
}

TEST_F(ActionsTest, HandOverWritesChartPicturesForTheLayout)
{
    FakeLayout layout;
    FakeAnnotation question;
    print_links::page_layout_slot() = &layout;
    print_links::quick_print_slot() = &question;
    const QString a = wz5("a.WZ5", 111, 0x0002);
    testenv::writeFile(export_dir + "/temp_7.svg", "stale");
    Tnew_viewer_form v;
    layout.viewer = &v;
    v.resize(800, 500);
    v.show();
    v.load_file_from_main(a);
    v.findChild<QAction*>("print_advanced_action")->trigger();
    EXPECT_FALSE(QFile::exists(export_dir + "/temp_7.svg"));
    EXPECT_TRUE(QFile::exists(export_dir + "/temp_1.svg"));
    EXPECT_TRUE(QFile::exists(export_dir + "/temp_1.bmp"));
    EXPECT_EQ(layout.loaded, 1);
    EXPECT_EQ(layout.markers, nullptr);
    EXPECT_EQ(layout.demo_copies, 1);
    EXPECT_TRUE(layout.print_active_while_shown);
    EXPECT_FALSE(v._print_active());
    // With a chart placed and "Yes", number 2 joins it; the markers go along when active.
    v.set_marker_box_active(true);
    v.findChild<QAction*>("print_advanced_action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/temp_2.svg"));
    EXPECT_TRUE(QFile::exists(export_dir + "/temp_1.svg"));
    EXPECT_EQ(layout.markers, &v.marker_box());
    // "Clear and add new Chart" starts again at number 1.
    question.answer = platform::mrOk;
    v.findChild<QAction*>("print_advanced_action")->trigger();
    EXPECT_EQ(layout.graphs, 1);
    EXPECT_FALSE(QFile::exists(export_dir + "/temp_2.svg"));
}

// The layout's chart, the quick PDF's picture, Save Chart and the clipboard name
// every series the screen legend holds, on every page of it, and carry no page turner.
TEST_F(ActionsTest, PaperAndPicturesNameEverySeriesAndTurnNoPages)
{
    ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
    for (int recordings : {1, 4, 20}) {
        SCOPED_TRACE(recordings);
        viewertest::reset_singletons();
        FakeLayout layout;
        FakeAnnotation annotation;
        print_links::page_layout_slot() = &layout;
        print_links::quick_print_slot() = &annotation;
        Tnew_viewer_form v;
        layout.viewer = &v;
        v.resize(1000, 700);
        v.show();
        QApplication::processEvents();
        for (int k = 0; k < recordings; ++k) {
            T_MesuredData r = viewertest::three_channel_recording(k, 46357.0, 30);
            const QString path = folder + QString("/r%1_%2.WZ5").arg(recordings).arg(k);
            wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
            v.load_file_from_main(path);
        }
        v._legend_position(0);
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            v.chart()->replot();
        }
        QStringList series;
        for (const viewer::TLegendEntry* e : v.chart()->legend_entries())
            series << e->full_text();
        ASSERT_EQ(series.size(), 3 * recordings);
        if (recordings == 20)
            ASSERT_TRUE(v.chart()->legend_pager()); // the screen turns pages

        v.findChild<QAction*>("print_advanced_action")->trigger();
        const QString saved = testenv::freshDir("pictures") + "/chart.svg";
        prompts->pushPath(saved);
        v.findChild<QAction*>("wmf_action")->trigger();
        v.findChild<QAction*>("clipboard_action")->trigger();
        const std::pair<const char*, QByteArray> pictures[] = {
            {"the page layout's chart", testenv::readFile(export_dir + "/temp_1.svg")},
            {"Save Chart", testenv::readFile(saved)},
            {"the clipboard", QApplication::clipboard()->mimeData()->data("image/svg+xml")},
        };
        for (const auto& [door, bytes] : pictures) {
            SCOPED_TRACE(door);
            const QString drawn = QString::fromUtf8(bytes);
            ASSERT_TRUE(drawn.contains("<svg"));
            for (const QString& s : series)
                EXPECT_TRUE(drawn.contains(s.toHtmlEscaped())) << s.toStdString();
            EXPECT_FALSE(drawn.contains(QChar(0x25B8)));
            EXPECT_FALSE(drawn.contains(QChar(0x2026))); // no title shortened
        }

        // The quick PDF places the very picture the layout's PDF places.
        prompts->pushPath(export_dir + QStringLiteral("/pdf/quick%1.pdf").arg(recordings));
        v.findChild<QAction*>("print_simple_action")->trigger();
        const QImage quick(export_dir + "/temp_simple_chart.bmp");
        const QImage laid(export_dir + "/temp_1.bmp");
        ASSERT_FALSE(quick.isNull());
        EXPECT_EQ(quick.convertToFormat(QImage::Format_RGB32), laid.convertToFormat(QImage::Format_RGB32));
        if (recordings == 20)
            EXPECT_TRUE(v.chart()->legend_pager()); // the screen keeps its legend
    }
}

TEST_F(ActionsTest, ChartPicturesAndTheExcelCommand)
{
    const QString a = wz5("a.WZ5", 111, 0x0002);
    Tnew_viewer_form v;
    v.resize(800, 500);
    v.show();
    v.load_file_from_main(a);
    v.findChild<QAction*>("clipboard_action")->trigger();
    EXPECT_TRUE(QFile::exists(export_dir + "/temp_excel_export.svg"));
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->data("image/svg+xml").contains("<svg"));
    const QString graphics = testenv::freshDir("graphics");
    prompts->pushPath(graphics + "/chart.bmp");
    prompts->pushPath(graphics + "/chart");
    v.findChild<QAction*>("wmf_action")->trigger();
    v.findChild<QAction*>("wmf_action")->trigger();
    QFile bmp(graphics + "/chart.bmp");
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(bmp.read(2), "BM");
    EXPECT_TRUE(QFile::exists(graphics + "/chart.svg"));
    const int before = QDir(export_dir).entryList(QDir::Files).size();
    v.findChild<QAction*>("excel_action")->trigger();
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last().text, "Unable to start Excel !");
    EXPECT_EQ(QDir(export_dir).entryList(QDir::Files).size(), before);
    EXPECT_EQ(Tnew_viewer_form::new_guid_name().size(), 36);
}

namespace {
// A disk that refuses (as a full one does) the writes to one folder only.
struct FolderFull : platform::DiskGate {
    explicit FolderFull(QString f) : folder(std::move(f)) {}
    int refuse(const QString& path, qint64) override
    {
        if (!path.startsWith(folder + '/'))
            return 0;
        ++refused;
        return ENOSPC;
    }
    QString folder;
    int refused = 0;
};
} // namespace

TEST_F(ActionsTest, AWriteThatFailsStopsWhatNeedsItAndNamesThePathOnceWithItsCause)
{
    ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
    FakeAnnotation texts;
    FakeLayout layout;
    print_links::quick_print_slot() = &texts;
    print_links::page_layout_slot() = &layout;
    const QString cause = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString full = testenv::freshDir("full");
    const QString elsewhere = testenv::freshDir("elsewhere");
    TIniHandler::getInstance().ExportDir(full);
    TIniHandler::getInstance().set(IniKeys::EJU_ExportDir, full + "/eju");
    QDir().mkpath(full + "/eju");
    QDir().mkpath(full + "/Excel");
    // Another recording's picture lies where the quick print's goes.
    QImage stale(300, 200, QImage::Format_RGB32);
    stale.fill(Qt::red);
    ASSERT_TRUE(stale.save(full + "/temp_simple_chart.bmp", "BMP"));
    Tnew_viewer_form v;
    layout.viewer = &v;
    v.resize(1000, 700);
    v.show();
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    Tany_table_from* table = v.table_generator().find(0);
    ASSERT_TRUE(table);
    const struct {
        const char* door;
        QString path; // the file refused
        std::function<void()> act;
    } doors[] = {
        {"quick PDF saved elsewhere", full + "/temp_simple_chart.bmp",
         [&] {
             prompts->pushPath(elsewhere + "/quick.pdf");
             v.findChild<QAction*>("print_simple_action")->trigger();
         }},
        {"chart handed to the page layout", full + "/temp_1.svg",
         [&] { v.findChild<QAction*>("print_advanced_action")->trigger(); }},
        {"Save chart as picture", full + "/chart.svg",
         [&] {
             prompts->pushPath(full + "/chart.svg");
             v.findChild<QAction*>("wmf_action")->trigger();
         }},
        {"chart into the clipboard", full + "/temp_excel_export.svg",
         [&] { v.findChild<QAction*>("clipboard_action")->trigger(); }},
        {"table page Export", full + "/Excel/a.XL",
         [&] {
             prompts->pushPath(full + "/Excel/a.XL");
             table->export_table();
         }},
        {"Export as EJU", full + "/eju/a.EJU",
         [&] {
             prompts->pushResult(platform::mrOk);
             v.findChild<QAction*>("export_eju_action")->trigger();
         }},
    };
    auto disk = std::make_shared<FolderFull>(full);
    platform::setDiskGate(disk);
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        prompts->requests.clear();
        opener->opened.clear();
        const int refused = disk->refused;
        d.act();
        EXPECT_GT(disk->refused, refused);
        ASSERT_FALSE(messages().isEmpty());
        const QString told = messages().last().text;
        EXPECT_EQ(told.count(d.path), 1) << told.toStdString();
        EXPECT_TRUE(told.endsWith(d.path + ": " + cause)) << told.toStdString();
    }
    platform::setDiskGate(nullptr);
    // Nothing that needed a refused picture went on with an older one.
    EXPECT_FALSE(QFile::exists(elsewhere + "/quick.pdf"));
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_EQ(layout.loaded, 0);
    QImage kept(full + "/temp_simple_chart.bmp");
    EXPECT_EQ(kept.size(), QSize(300, 200));
}

// A recording written by a user of "." holds its ranges as "2.500" and "-1.000", one written
// by a user of "," as "2,500" and "-1,000": the viewer's Open shows it to a user of either.
TEST_F(ActionsTest, ARecordingWrittenUnderOneLocaleOpensWithItsValuesUnderEach)
{
    const char* const locales[] = {"en_US", "de_DE", "fr_FR"};
    Tnew_viewer_form v;
    for (const char* writer : locales)
        for (const char* reader : locales) {
            SCOPED_TRACE(std::string("written under ") + writer + ", opened under " + reader);
            QString path;
            {
                ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(writer))));
                path = wz5(QStringLiteral("%1_%2.WZ5").arg(writer, reader), 111, 0x0002);
            }
            ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(reader))));
            prompts->requests.clear();
            answer_files({path});
            v.findChild<QToolButton*>("open_wz5_btn")->click();
            ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
            ASSERT_GT(loaded().count(), 0);
            const T_MesuredData* r = loaded().at(loaded().count() - 1);
            EXPECT_EQ(r->file_name, path);
            EXPECT_EQ(r->device_info.P1Min, -1.0f);
            EXPECT_EQ(r->device_info.P1Max, 2.5f);
            EXPECT_EQ(r->device_info.TMax, 40.0f);
        }
}

// A recording opened from outside the viewer (a double-click, a second start, the data
// window) that cannot be read is told, naming the file and the cause, as the Open tells it.
TEST_F(ActionsTest, ARecordingOpenedFromOutsideThatCannotBeReadIsTold)
{
    const QString good = wz5("good.WZ5", 111, 0x0002);
    QByteArray bytes = testenv::readFile(good);
    const QString path = folder + "/damaged.WZ5";
    // "x" put before the range's number, in the header's UTF-16LE
    const QString element = QStringLiteral("CompPressRange_P1_max>");
    const QByteArray at(reinterpret_cast<const char*>(element.utf16()), element.size() * 2);
    ASSERT_TRUE(testenv::writeFile(path, bytes.replace(at, at + QByteArray("x\0", 2))));
    Tnew_viewer_form v;
    v.load_file_from_main(path);
    const auto m = messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].text.contains(path)) << m[0].text.toStdString();
    EXPECT_TRUE(m[0].text.contains("\"CompPressRange_P1_max\"")) << m[0].text.toStdString();
    EXPECT_EQ(loaded().count(), 0);
}

namespace {

// Ink of a colour (a series, a marker, a coloured axis) as against the
// black, grey and white of labels, frames and the background.
bool coloured(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    return std::max({r, g, b}) - std::min({r, g, b}) > 80;
}

// The coloured pixels of `picture` with no coloured pixel of `reference` two pixels about them.
int stray_ink(const QImage& picture, const QImage& reference)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const QImage r = reference.convertToFormat(QImage::Format_RGB32);
    if (p.size() != r.size())
        return -1;
    int stray = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            if (!coloured(p.pixel(x, y)))
                continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = r.valid(x + dx, y + dy) && coloured(r.pixel(x + dx, y + dy));
            stray += near ? 0 : 1;
        }
    return stray;
}

// An SVG picture as the page layout draws it, at its own size.
QImage drawn_svg(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    QImage image(renderer.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p);
    return image;
}

QByteArray bytes_of(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every picture of the chart that leaves the viewer, zoomed, panned, with
// markers in and out of the range shown, holds no series and no marker
// outside the plot: the layout's chart (which its preview, its printing and
// its PDF take), Save Chart and the clipboard, each drawn as SVG against the
// viewer's own picture.
TEST_F(ActionsTest, EveryPictureOfTheChartShowsWhatTheViewerShowsZoomedOrNot)
{
    FakeLayout layout;
    FakeAnnotation question;
    question.answer = platform::mrOk; // "Clear and add new Chart": always temp_1
    print_links::page_layout_slot() = &layout;
    print_links::quick_print_slot() = &question;
    Tnew_viewer_form v;
    layout.viewer = &v;
    v.resize(1024, 728);
    v.show();
    for (int k = 0; k < 4; ++k)
        v.load_file_from_main(three_channel_file(k, 30));
    viewer::TViewerChart& chart = *v.chart();
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            chart.replot();
        }
    };
    settle();
    v.findChild<QToolButton*>("chart_box_btn")->click();
    settle();
    // Marker 1 on reading 27 of the second recording's P1, marker 2 on the last of the first's.
    std::vector<QCPGraph*> pressures;
    for (int i = 0; i < chart.graphCount(); ++i)
        if (chart.graph(i)->valueAxis() == chart.left())
            pressures.push_back(chart.graph(i));
    ASSERT_GE(pressures.size(), 2u);
    const auto pixel_of = [](QCPGraph* g, int i) {
        const auto p = g->data()->at(i);
        return QPoint(int(std::lround(g->keyAxis()->coordToPixel(p->key))),
                      int(std::lround(g->valueAxis()->coordToPixel(p->value))));
    };
    for (const QPoint at : {pixel_of(pressures[1], 27), pixel_of(pressures[0], 29)}) {
        QTest::mouseMove(&chart, at);
        QTest::mousePress(&chart, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, at);
        settle();
    }
    ASSERT_NE(v.findChild<QLabel*>("value_marker2")->text(), "------");
    const QString pictures = testenv::freshDir("pictures");

    const struct {
        const char* name;
        std::function<void()> step;
    } states[] = {
        {"no zoom, the markers at the plot's edge", [] {}},
        {"two wheel steps over the plot, the markers beyond it",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 const QPointF at = chart.axisRect()->rect().center();
                 QWheelEvent wheel(at, chart.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(&chart, &wheel);
                 settle();
             }
         }},
        {"panned with the right button",
         [&] {
             const QPoint from = chart.axisRect()->rect().center();
             QTest::mousePress(&chart, Qt::RightButton, {}, from);
             for (int i = 1; i <= 4; ++i)
                 QTest::mouseMove(&chart, from + QPoint(-40 * i, 15 * i));
             QTest::mouseRelease(&chart, Qt::RightButton, {}, from + QPoint(-160, 60));
             settle();
         }},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        state.step();
        // The layout's chart, its bitmap twin drawn as the screen is.
        v.findChild<QAction*>("print_advanced_action")->trigger();
        EXPECT_EQ(stray_ink(drawn_svg(bytes_of(export_dir + "/temp_1.svg")), QImage(export_dir + "/temp_1.bmp")), 0)
            << "the page layout's chart";
        // Save Chart, against the same chart saved as a bitmap.
        prompts->pushPath(pictures + "/chart.svg");
        v.findChild<QAction*>("wmf_action")->trigger();
        prompts->pushPath(pictures + "/chart.bmp");
        v.findChild<QAction*>("wmf_action")->trigger();
        const QImage screen(pictures + "/chart.bmp");
        EXPECT_EQ(stray_ink(drawn_svg(bytes_of(pictures + "/chart.svg")), screen), 0) << "Save Chart";
        // The clipboard: its vector picture against its bitmap.
        v.findChild<QAction*>("clipboard_action")->trigger();
        const QMimeData* clip = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(clip);
        EXPECT_EQ(stray_ink(drawn_svg(clip->data("image/svg+xml")), QApplication::clipboard()->image()), 0)
            << "the clipboard";
    }
}
