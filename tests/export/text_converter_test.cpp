/*
 * Drives the converter window through its own widgets and checks what a user would meet: status
 * labels, the report in Memo, exported files, stored settings and the log. The usual path is to
 * store a recording, hand it over with set_input_file, choose a format by token or by a click in
 * the tree, and convert with the button or with execute_and_save. Settings, site data, the file
 * handler, the help mode and the log are singletons shared between tests, so values must be set
 * before the step that reads them. Dialogs are answered from the queue in prompts, which must be
 * filled before the click that opens one.
 */
#include "export_fixture.h"
#include "common/paste_keys.h"

#include "common/enter_table.h"
#include "common/modal.h"
#include "common/test_env.h"
#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "data/file_handler.h"
#include "data/site_info.h"
#include "data/site_manager.h"
#include "data/wz5_fixture.h"
#include "export/conversion_question.h"
#include "export/open_dialog_place.h"
#include "export/text_converter_embeded.h"
#include "core/logFile.h"
#include "core/program_version.h"
#include "core/WorkingDirHandler.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <limits>

using exporttest::ExportTest;

namespace {
// Gives the window fixture a real recording on disk, so that tests can load it through
// set_input_file as the program would, not only from memory.
class ConverterWindowTest : public exporttest::WindowTest {
protected:
    // A stored recording of the file handler's own writing.
    QString storedFile(const QString& name)
    {
        // The name matters to callers, because exports take their base name from it: a recording
        // stored as b.WZ5 is exported as b.gwb when the extension is gwb.
        const QString path = testenv::freshDir("stored") + "/" + name;
        T_MesuredData rec = wz5test::recording(0x000A);
        // With false as the first argument the file is stored without a question; the conversion
        // test passes true to get one. Tests that count prompts->requests rely on this call adding
        // none.
        T_File_Handler::get_instance().write_single_file(false, "", path, rec);
        return path;
    }
};
} // namespace

TEST_F(ConverterWindowTest, TheTreeRootDisablesConvertAndAFormatNodeSelectsItsPage)
{
    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("a.WZ5"));
    auto* tree = child<QTreeWidget>(w, "format_tree");
    auto* conv = child<QPushButton>(w, "conv_btn");
    EXPECT_TRUE(conv->isEnabled());
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Stops the test here if nodes are lacking, because child(f_CSV1) would then return null or
    // the wrong node below.
    ASSERT_EQ(root->childCount(), kFormatCount);
    // Emitting the signal runs the window's handler directly, so the window need not be shown and
    // no mouse position is needed.
    emit tree->itemClicked(root, 0);
    EXPECT_FALSE(conv->isEnabled());
    EXPECT_EQ(child<QLabel>(w, "status_panel_0")->text(), "Warning !");
    EXPECT_EQ(child<QLabel>(w, "status_panel_1")->text(), "No Output Format selected");
    // One constant serves three places: the node's index under the root, the engine's format and
    // the page index in Format_Control. Reordering the formats in one of them alone breaks this
    // test.
    emit tree->itemClicked(root->child(f_CSV1), 0);
    EXPECT_TRUE(conv->isEnabled());
    EXPECT_EQ(w.engine().format(), f_CSV1);
    EXPECT_EQ(child<QTabWidget>(w, "Format_Control")->currentIndex(), int(f_CSV1));
}

// A recording whose end is zeros or erased 0xFF bytes loads with its readings alone; the
// status and the report say that the file's end is damaged.
TEST_F(ConverterWindowTest, ARecordingWithADamagedTailLoadsItsReadingsAndSaysSo)
{
    for (const char fill : {'\0', '\xFF'}) {
        SCOPED_TRACE(int(fill));
        // The fill byte doubles as the condition: '\0' is false and gives tail.WZ5, while '\xFF'
        // is non-zero and gives erased.WZ5.
        const QString path = storedFile(fill ? "erased.WZ5" : "tail.WZ5");
        // The recording is read completely before writeFile gets the same path, because arguments
        // are evaluated before the call. The result is the intact file followed by 4096 fill
        // bytes.
        ASSERT_TRUE(testenv::writeFile(path, testenv::readFile(path) + QByteArray(4096, fill)));
        Tembeded_text_converter w;
        w.set_input_file("/i=" + path);
        ASSERT_NE(w.engine().recording(), nullptr);
        // The sample holds three readings. A higher count would mean that fill bytes had been
        // taken for readings, a lower one that good readings were dropped with the tail.
        EXPECT_EQ(w.engine().recording()->time_list().count(), 3);
        // The number in the message is exactly the length of the tail added above, so the boundary
        // between readings and damage has to be found to the byte.
        const QString word = path + ":\nThe end of the file is damaged: 4096 bytes";
        EXPECT_EQ(child<QLabel>(w, "status_panel_0")->text(), "Warning");
        EXPECT_TRUE(child<QLabel>(w, "status_panel_1")->text().startsWith(word));
        EXPECT_TRUE(child<QPlainTextEdit>(w, "Memo")->toPlainText().contains(word));
    }
}

TEST_F(ConverterWindowTest, TheFormatTreeAndALongStatusMessageShowWhole)
{
    Tembeded_text_converter w;
    w.show();
    // Sizes are only final once the layout has run, so pending events are handled before any width
    // is compared.
    QApplication::processEvents();
    auto* tree = child<QTreeWidget>(w, "format_tree");
    // The cast is needed because QTreeView declares sizeHintForColumn protected while
    // QAbstractItemView has it public. The call is virtual, so the tree's own measurement is still
    // the one used.
    EXPECT_GE(tree->viewport()->width(), static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0))
        << "Supported File-Formats";
    // A conversion into a folder with a long path: the success line names it and stays inside the window.
    const QString folder = testenv::freshDir("converted") + "/" + QString(90, QLatin1Char('d'));
    TIniHandler::getInstance().GWBase_Dir(folder);
    w.set_format("/f=GWBASE");
    w.set_input_file("/i=" + storedFile("long.WZ5"));
    // The folder is put into the page's edit as well as into the settings, so both name the same
    // target whichever of them the conversion reads.
    child<QLineEdit>(w, "GWBase_export_ed")->setText(folder);
    w.set_visual(true);
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    QApplication::processEvents();
    auto* line = child<QLabel>(w, "status_panel_1");
    // Without this check the geometry tests below could pass on a short message, such as a failure
    // that does not name the folder.
    ASSERT_TRUE(line->text().contains(QString(90, QLatin1Char('d')))) << qPrintable(line->text());
    EXPECT_LE(line->x() + line->width(), line->parentWidget()->width());
    // heightForWidth is the height the wrapped text needs at the label's present width; a smaller
    // label would cut off its last lines.
    EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "wrapped onto lines of its own";
    EXPECT_EQ(line->toolTip(), line->text());
    w.reject();
}

TEST_F(ConverterWindowTest, ConvertWritesTheFileAndEnablesTheControlsAgain)
{
    Tembeded_text_converter w;
    w.set_format("/f=GWBASE");
    w.set_input_file("/i=" + storedFile("b.WZ5"));
    w.show();
    // The extension is given without a dot. The file expected below is b.gwb, so the dot is added
    // during the export.
    child<QLineEdit>(w, "extens_Edit")->setText("gwb");
    child<QCheckBox>(w, "tag_CheckBox")->setChecked(true);
    w.set_visual(true);
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    const QString file = TIniHandler::getInstance().GWBase_Dir() + "/b.gwb";
    ASSERT_TRUE(QFileInfo::exists(file)) << child<QLabel>(w, "status_panel_1")->text().toStdString();
    EXPECT_TRUE(TUnicodeFile::readLines(file)->join("\n").contains(";MP;"));
    EXPECT_TRUE(child<QPushButton>(w, "open_btn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "close_btn")->isEnabled());
    // Success is told in the status bar alone. The empty list also makes the count of one after
    // the failing conversion below meaningful.
    EXPECT_TRUE(prompts->requests.isEmpty());

    // A file that cannot be written is shown, and the controls come back.
    TIniHandler::getInstance().GWBase_Dir(file + "/below");
    // The path goes through the file just written, so creating the directory must fail on any
    // system, whatever rights the test runs with.
    child<QLineEdit>(w, "GWBase_export_ed")->setText(file + "/below");
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains("Cannot create directory->"));
    // The button is disabled or left disabled by an error path that returns early, so this guards
    // the restoring of the controls after a failure too.
    EXPECT_TRUE(child<QPushButton>(w, "conv_btn")->isEnabled());
    w.reject();
}

// Convert clicked while a decimals box holds no number is refused as Enter is: nothing is
// written and the box says why; a second click exports with the decimals the box shows.
TEST_F(ConverterWindowTest, ConvertOnRefusedDecimalsIsRefusedOnce)
{
    Tembeded_text_converter w;
    w.set_format("/f=HYD");
    w.set_input_file("/i=" + storedFile("dec.WZ5"));
    w.show();
    w.activateWindow();
    // The spin box can only get real keyboard focus in an active window, and the refusal is about
    // the box the user is still typing in.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.set_visual(true);
    child<QTabWidget>(w, "Format_Control")->setCurrentIndex(int(f_Hydras));
    auto* decimals = child<QSpinBox>(w, "dp_ed");
    decimals->setFocus();
    QTest::keyClick(decimals, Qt::Key_A, Qt::ControlModifier);
    // Select all and Backspace leave the box without text, while a QSpinBox still keeps a number
    // behind it. The converter must notice the empty text and not quietly use that number.
    QTest::keyClick(decimals, Qt::Key_Backspace);
    auto* output = child<QPlainTextEdit>(w, "output");
    // Emptied first, so that any text found after the click can only come from the export.
    output->clear();
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    EXPECT_TRUE(output->toPlainText().isEmpty()) << "nothing exported";
    auto* said = decimals->findChild<QWidget*>("spin_said");
    EXPECT_TRUE(said && said->isVisible());
    // The focus is back in the box although the button was clicked, so the user can correct the
    // number at once.
    EXPECT_EQ(w.focusWidget(), decimals);
    // Nothing is typed between the two clicks. The refusal has put a number back into the box, and
    // this click exports with it; the last check expects 2.
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    EXPECT_FALSE(output->toPlainText().isEmpty());
    EXPECT_EQ(decimals->value(), 2);
    w.reject();
}

TEST_F(ConverterWindowTest, AnExportNeverWritesOverALoggersRecording)
{
    // GWBase takes its extension from the user: with "WZ5" and the GWBase
    // folder on the recordings' folder, the output would be the recording itself.
    const QString input = storedFile("b.WZ5");
    QFile in(input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    // Closed before converting, so that the test's own handle cannot be what keeps the file from
    // being overwritten. Opening it again later also starts reading from the first byte.
    in.close();
    const QString folder = QFileInfo(input).path();
    TIniHandler::getInstance().GWBase_Dir(folder);
    Tembeded_text_converter w;
    w.set_format("/f=GWBASE");
    w.set_input_file("/i=" + input);
    w.show();
    child<QLineEdit>(w, "GWBase_export_ed")->setText(folder);
    QLineEdit* ext = child<QLineEdit>(w, "extens_Edit");
    ext->clear();
    // Typed key by key, unlike the setText used for gwb above, so the extension passes through
    // whatever the edit does with keyboard input.
    QTest::keyClicks(ext, "WZ5");
    w.set_visual(true);
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), 1);
    // The refusal begins with the path of the recording, so the user can tell which file was about
    // to be replaced.
    EXPECT_TRUE(prompts->requests[0].text.startsWith(input + ": ")) << prompts->requests[0].text.toStdString();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The whole content is compared, since a rewritten recording could have the same size.
    EXPECT_EQ(in.readAll(), before) << "the recording is left as it was";
    EXPECT_TRUE(child<QPushButton>(w, "conv_btn")->isEnabled());
    w.reject();
}

TEST_F(ConverterWindowTest, WithoutTheWindowTheAquaInfoNamesComeFromTheStore)
{
    TIniHandler::getInstance().AquaInfo_MstID("StoreID");
    TIniHandler::getInstance().AquaInfo_Separator("|");
    Tembeded_text_converter w;
    // The separator is changed after the window was made. The header below must carry # and not |,
    // which shows that the value is taken from the store at export time and not kept from
    // construction.
    TIniHandler::getInstance().AquaInfo_Separator("#");
    w.set_input_file("/i=" + storedFile("c.WZ5"));
    w.set_format("/f=AQUAINFO");
    w.set_visual(true);
    // The window is not shown here, so the export cannot depend on edits that are filled or read
    // only while it is visible.
    ASSERT_TRUE(w.execute_and_save().written);
    // The first output line is the header: the stored name StoreID, the separator, then Datum.
    EXPECT_TRUE(w.engine().output().front().startsWith("StoreID#Datum#")) << w.engine().output().front().toStdString();
}

TEST_F(ConverterWindowTest, StoringANewRecordingAsksAndWritesTheConvertedFile)
{
    // An earlier file of the logger was exported as CSV2.
    const int sn_id = db().add_SN("12345");
    // The serial number is the one the sample recording carries, so the recording stored below
    // counts as coming from a logger already known.
    db().add_file(sn_id, "WEZ40", "Well 7", 40000, 1, 10, 10, "/old/x.WZ5", 1, 40000, -1);
    db().set_conversion(db().get_file_list("12345", 1, true).front().ID, "CSV2");

    // Wired as the main program wires them.
    Task_conversion_frm form;
    T_Conversion_Question_Adapter question(form);
    Tembeded_text_converter converter;
    // The handler gets plain pointers to local objects, so form, question and converter must live
    // until the last write_single_file call in this test.
    T_File_Handler::get_instance().set_conversion_question(&question);
    T_File_Handler::get_instance().set_export_converter(&converter);
    const QString name = testenv::freshDir("store") + "/new.WZ5";
    T_MesuredData rec = wz5test::recording(0x000A);
    // The answer has to be queued first, because the question is asked inside write_single_file,
    // before that call returns.
    prompts->pushResult(platform::mrOk);
    EXPECT_TRUE(T_File_Handler::get_instance().write_single_file(true, "", name, rec).isEmpty());
    ASSERT_EQ(prompts->requests.size(), 1) << "the conversion question";
    const QString csv = TIniHandler::getInstance().CSV2_Dir() + "/new.CSV";
    ASSERT_TRUE(QFileInfo::exists(csv));
    EXPECT_TRUE(TUnicodeFile::readLines(csv)->contains("No;;Date;Time;P1;T"));
    // The format is stored with the new recording as well, under its file name without the folder.
    // The earlier file had CSV2 set by hand, this one gets it from the conversion.
    EXPECT_EQ(cli("select conversion from devices where file_name = 'new.WZ5'"), "CSV2");
    EXPECT_FALSE(TIniHandler::getInstance().start_from_viewer());

    // Cancelled: no file.
    prompts->pushResult(platform::mrCancel);
    // Another base name is used, so the new.CSV left by the first part cannot be mistaken for an
    // export made after Cancel.
    T_File_Handler::get_instance().write_single_file(true, "", testenv::freshDir("store2") + "/other.WZ5", rec);
    EXPECT_FALSE(QFileInfo::exists(TIniHandler::getInstance().CSV2_Dir() + "/other.CSV"));
}

TEST_F(ConverterWindowTest, ExportingAllRecordingsResetsTheViewerFlagAndTheControls)
{
    T_MesuredData a = exporttest::three_marks("/data/a.WZ5");
    // A recording without readings. As CSV1 it still yields a file with header lines and counts as
    // a success, while as XML it is reported as a failure.
    T_MesuredData empty;
    empty.file_name = "/data/empty.WZ5";
    TIniHandler::getInstance().favourite_format("CSV1");
    Tembeded_text_converter w;
    EXPECT_TRUE(w.export_recordings({exporttest::held(a), exporttest::held(empty)}).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(TIniHandler::getInstance().CSV1_Dir() + "/a.CSV"));
    EXPECT_TRUE(QFileInfo::exists(TIniHandler::getInstance().CSV1_Dir() + "/empty.CSV")) << "its header lines";
    TIniHandler::getInstance().favourite_format("XML");
    // The same window is used again after the favourite was changed, so export_recordings must
    // look up the format on each call. Only the empty recording fails; the one before it in the
    // list does not.
    const QStringList failures = w.export_recordings({exporttest::held(a), exporttest::held(empty)});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("empty.WZ5"));
    // Checked after a run with a failure, where a flag set for the duration of the export is most
    // easily left behind.
    EXPECT_FALSE(TIniHandler::getInstance().start_from_viewer());
    EXPECT_TRUE(child<QPushButton>(w, "conv_btn")->isEnabled());
}

// Exporting all recordings: the report names each recording and, under it, its own
// outcome (the file written or why none was), whatever came of the others.
TEST_F(ConverterWindowTest, ExportingAllReportsEachRecordingsOwnOutcome)
{
    T_MesuredData plain = exporttest::three_marks("/data/plain.WZ5");
    T_MesuredData levels = exporttest::three_marks("/data/levels.WZ5");
    // Only this recording is marked as holding levels, which TNO requires. It stands between two
    // that are refused, so an outcome carried over from one recording to the next would show.
    levels.device_info.file_status = 1;
    T_MesuredData other = exporttest::three_marks("/data/other.WZ5");
    TIniHandler::getInstance().favourite_format("TNO");
    Tembeded_text_converter w;
    EXPECT_EQ(w.export_recordings({exporttest::held(plain), exporttest::held(levels), exporttest::held(other)}).size(), 2);
    const QStringList report = child<QPlainTextEdit>(w, "Memo")->toPlainText().split('\n');
    // Finds the line that equals the path and returns the one after it. QStringList::indexOf
    // compares whole entries, so an outcome that merely begins with the same path is not taken for
    // the heading. A path that is absent, or that is the last line, gives an empty string, and the
    // checks then fail with the report printed.
    const auto under = [&](const QString& file) {
        const qsizetype at = report.indexOf(file);
        return at >= 0 && at + 1 < report.size() ? report[at + 1] : QString();
    };
    EXPECT_TRUE(under("/data/plain.WZ5").startsWith("/data/plain.WZ5 holds no water levels"))
        << report.join('\n').toStdString();
    EXPECT_EQ(under("/data/levels.WZ5"),
              "Data successfully exported to : " + TIniHandler::getInstance().TNO_Dir() + "/levels.TUF");
    EXPECT_TRUE(under("/data/other.WZ5").startsWith("/data/other.WZ5 holds no water levels"))
        << report.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(TIniHandler::getInstance().TNO_Dir() + "/levels.TUF"));
}

TEST_F(ConverterWindowTest, PageOptionsAndSiteRecordsGoIntoTheExport)
{
    T_Site_Manager::resetInstance();
    T_Site_Manager& site = T_Site_Manager::get_instance();
    // The serial number must be set before the settings are stored, since they are kept per
    // logger. It matches the recording loaded below.
    site._SN(12345);
    site.WISKI_Settings.f_sname = "Station 9";
    site.WISKI_Settings.f_swater = "Rhein";
    site.store_WISKI_settings();
    // Dropping the instance after storing forces the window to get the names from the catalogue;
    // otherwise they could still be the values left in memory.
    T_Site_Manager::resetInstance();

    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("site.WZ5"));
    w.set_format("/f=WSK");
    w.set_visual(true);
    ASSERT_TRUE(w.execute_and_save().written);
    // contains on a string list looks for a whole line, so this also checks that nothing else
    // stands on it.
    EXPECT_TRUE(w.engine().output().contains("#SNAMEStation 9|*|#SWATERRhein|*|"));

    w.show();
    w.set_format("/f=TNO");
    // setText can put in text that the keyboard filter would refuse, so this reaches the check
    // made by the export itself.
    child<QLineEdit>(w, "treshold_ed")->setText("x");
    const T_Export_Result r = w.execute_and_save();
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.message.contains("'x'")) << r.message.toStdString();
    // The threshold takes the keys of a number, and either habit's mark where one reading is possible.
    const QChar sep = FormatSettings().DecimalSeparator;
    // The decimal mark the current format does not use: with a comma set this is the dot,
    // otherwise it is the comma.
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    auto* threshold = child<QLineEdit>(w, "treshold_ed");
    threshold->clear();
    // The letter and the space are refused as they are typed. With a comma as the system's mark,
    // the keys 0a .5 leave 0.5 in the edit.
    QTest::keyClicks(threshold, QStringLiteral("0a ") + other + QStringLiteral("5"));
    EXPECT_EQ(threshold->text(), QStringLiteral("0") + other + QStringLiteral("5"));
    w.execute_and_save(); // refused later: the recording holds no levels
    // The export failed, yet the engine already holds the threshold from the page: the edit is
    // read before the recording is checked for levels.
    EXPECT_EQ(TryStrToFloat(w.engine()._treshold()), 0.5);
    // With a comma as the decimal mark this is 1.000, which can mean one thousand with a grouping
    // mark or one with three decimals. Such text is refused instead of guessed; 0.5 above has only
    // one reading.
    threshold->setText(QStringLiteral("1") + other + QStringLiteral("000"));
    const T_Export_Result twoReadings = w.execute_and_save();
    EXPECT_FALSE(twoReadings.written);
    EXPECT_TRUE(twoReadings.message.contains("Treshold Value")) << twoReadings.message.toStdString();
    // The digits belong to another page than the chosen TNO format, so closing has to store
    // settings of pages that are not in front.
    child<QSpinBox>(w, "dp_ed")->setValue(4);
    w.reject();
    EXPECT_EQ(TIniHandler::getInstance().Hydras_Level_Stellen(), 4) << "closing writes the digits";
    T_Site_Manager::resetInstance();
}

// Choosing Delft-FEWS, TNO or WISKI again takes the site's settings as the
// catalogue holds them now; another format leaves them.
TEST_F(ConverterWindowTest, ChoosingASiteFormatReloadsItsSiteSettings)
{
    T_Site_Manager::resetInstance();
    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("sites.WZ5"));
    T_Site_Manager& site = T_Site_Manager::get_instance();
    // Loading the file has switched the shared site manager to the recording's logger, so the
    // settings stored below belong to it.
    ASSERT_EQ(site._SN(), 12345);
    // These values are changed and stored behind the window's back, after it has loaded the
    // recording. Its edits stay out of date until a site format is chosen.
    site.WISKI_Settings.f_sname = "Weir 2";
    site.TNO_Settings.f_Treshold_Value = 0.25;
    site.TNO_Settings.f_header_Include = false;
    site.DelftFEWS_Settings.f_station_name = "Gauge <3>";
    site.store_WISKI_settings();
    site.store_TNO_settings();
    site.store_delftFEWS_settings();
    auto text = [&](const char* name) { return child<QLineEdit>(w, name)->text(); };

    w.set_format("/f=CSV1");
    EXPECT_EQ(text("sname_ed"), "");
    // The token is in lower case here and in upper case elsewhere, so letter case must not matter.
    w.set_format("/f=wsk");
    EXPECT_EQ(text("sname_ed"), "Weir 2");
    EXPECT_EQ(text("treshold_ed"), "0") << "only the chosen format's settings";
    w.set_format("/f=TNO");
    EXPECT_EQ(text("treshold_ed"), "0.25");
    EXPECT_FALSE(child<QCheckBox>(w, "header_check")->isChecked());
    EXPECT_EQ(text("station_name_ed"), "");
    // XML is the token of the Delft-FEWS format. The angle brackets in the name must reach the
    // edit unchanged, not escaped.
    w.set_format("/f=XML");
    EXPECT_EQ(text("station_name_ed"), "Gauge <3>");

    // A recording handed over brings its logger's settings, of every format: a
    // format picked next shows none of another logger's.
    site.WISKI_Settings.f_sname = "changed in memory";
    auto other = std::make_shared<T_MesuredData>(wz5test::recording(0x000A));
    other->device_info.SN = 777;
    T_Site_Manager::get_instance()._SN(777);
    site.DelftFEWS_Settings.f_station_name = "Spring";
    site.store_delftFEWS_settings();
    // The manager is put back to the first logger on purpose, so that handing over the recording
    // has to make the change to 777 itself.
    site._SN(12345);
    // The recording goes to the engine and not to the window, yet the window's edits must follow.
    // Logger 777 has a stored station name but no WISKI name, hence the empty edit.
    w.engine().messung1(other);
    EXPECT_EQ(site._SN(), 777);
    EXPECT_EQ(text("station_name_ed"), "Spring");
    EXPECT_EQ(text("sname_ed"), "");
    T_Site_Manager::resetInstance();
}

// Site Info and the converter open on one site: what Site Info saves is what
// the converter shows at its next choice of format, and what it exports.
TEST_F(ConverterWindowTest, WhatTheSiteWindowSavesIsWhatTheConverterShowsAndExportsNext)
{
    T_Site_Manager::resetInstance();
    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("pair.WZ5"));
    w.set_visual(true);
    w.set_format("/f=WSK");
    Tsite_info_form site;
    site.show();
    site.set_sn(12345);
    QTest::keyClicks(child<QLineEdit>(site, "sname_ed"), "Weir 5");
    QTest::mouseClick(child<QPushButton>(site, "save_wiski_btn"), Qt::LeftButton);
    // The detour over another format makes the next line a new choice of WISKI, which is when the
    // edits are filled again.
    w.set_format("/f=CSV1");
    w.set_format("/f=WSK");
    EXPECT_EQ(child<QLineEdit>(w, "sname_ed")->text(), "Weir 5");
    ASSERT_TRUE(w.execute_and_save().written);
    // The lines are joined so that the field is found inside a longer line; contains on the list
    // itself would need the whole line to match.
    EXPECT_TRUE(w.engine().output().join('\n').contains("#SNAMEWeir 5|*|"));
    site.close();
    T_Site_Manager::resetInstance();
}

namespace {
// A folder button writes its key at once; both Excel pages share the "XL" folder.
TEST_F(ConverterWindowTest, FolderButtonsFillTheirEditsAndWriteTheKeyAtOnce)
{
    Tembeded_text_converter w;
    // One button, the edits that must show its folder, and the key it writes. The first two cases
    // press the two Excel buttons in turn, so the shared folder is checked in both directions. The
    // key is held by reference and not copied.
    struct Case {
        const char* button;
        std::vector<const char*> edits;
        const IniKeys::FolderKey& key;
    } cases[] = {
        {"xl_exp_btn0", {"xl_export_ed0", "xl_export_ed"}, IniKeys::XL_Dir},
        {"xl_exp_btn", {"xl_export_ed", "xl_export_ed0"}, IniKeys::XL_Dir},
        {"csv1_exp_btn", {"csv1_export_ed"}, IniKeys::CSV1_Dir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each button gets a folder of its own. With one folder for both Excel buttons, the second
        // case would pass even if its button did nothing.
        const QString dir = testenv::freshDir(c.button);
        prompts->pushPath(dir);
        child<QPushButton>(w, c.button)->click();
        for (const char* e : c.edits)
            EXPECT_EQ(child<QLineEdit>(w, e)->text(), dir);
        EXPECT_EQ(TIniHandler::getInstance().get(c.key), dir);
    }
    // Cancelled: nothing changes.
    const QString before = child<QLineEdit>(w, "csv1_export_ed")->text();
    // An empty path stands for a cancelled folder dialog.
    prompts->pushPath(QString());
    child<QPushButton>(w, "csv1_exp_btn")->click();
    EXPECT_EQ(child<QLineEdit>(w, "csv1_export_ed")->text(), before);
}
} // namespace

namespace {
TEST_F(ConverterWindowTest, FavouriteButtonStoresTheActivePagesFormat)
{
    Tembeded_text_converter w;
    child<QTabWidget>(w, "Format_Control")->setCurrentIndex(int(f_Hydras));
    child<QPushButton>(w, "favourite_btn_hydras")->click();
    EXPECT_EQ(TIniHandler::getInstance().favourite_format(), "HYD");
    EXPECT_EQ(child<QLabel>(w, "status_panel_0")->text(), "Format");
    EXPECT_EQ(child<QLabel>(w, "status_panel_1")->text(), "Preferred Format set to : HYD");
    // The report line has no space after the colon while the label has one, so the two texts are
    // compared separately.
    EXPECT_TRUE(child<QPlainTextEdit>(w, "Memo")->toPlainText().endsWith("Preferred Format set to :HYD"));

    // The GW-BASE and AquaInfo pages store the tokens in the water-level window's spelling.
    const struct {
        TFormat format;
        const char* button;
        const char* token;
    } cases[] = {{f_GWBase, "favourite_btn_GWBase", "GWBase"}, {f_AquaInfo, "favourite_btn_AquaInfo", "AquaInfo"}};
    // The comparison respects letter case: GWBase must be stored as spelled here, although
    // set_format is given GWBASE in other tests.
    for (const auto& c : cases) {
        child<QTabWidget>(w, "Format_Control")->setCurrentIndex(int(c.format));
        child<QPushButton>(w, c.button)->click();
        EXPECT_EQ(TIniHandler::getInstance().favourite_format(), c.token);
    }
}

TEST_F(ConverterWindowTest, BecomingActiveSelectsTheFavouriteAgain)
{
    TIniHandler::getInstance().favourite_format("AquaInfo");
    Tembeded_text_converter w;
    w.show();
    auto* tree = child<QTreeWidget>(w, "format_tree");
    emit tree->itemClicked(tree->topLevelItem(0)->child(f_CSV1), 0);
    ASSERT_EQ(w.engine().format(), f_CSV1);
    // The window is made inactive first, so that the next call is a real change of activation;
    // activating an already active window would send no event.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.engine().format(), f_AquaInfo);
    EXPECT_EQ(child<QTabWidget>(w, "Format_Control")->currentIndex(), int(f_AquaInfo));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(f_AquaInfo));
    w.hide();
}
} // namespace

namespace {
TEST_F(ConverterWindowTest, ExplorerButtonOpensTheFolderOfThePageInFront)
{
    // The test keeps its own shared pointer, so the recorded addresses can still be read after the
    // opener has been replaced.
    auto opened = std::make_shared<platform::RecordingOpener>();
    platform::setOpener(opened);
    Tembeded_text_converter w;
    child<QTabWidget>(w, "Format_Control")->setCurrentIndex(int(f_CSV2));
    const QString dir = testenv::freshDir("explore");
    // Only the edit is changed, not the stored folder, so the button must use what the page shows.
    child<QLineEdit>(w, "csv2_export_ed")->setText(dir);
    child<QPushButton>(w, "TntBitBtn2")->click();
    // Done before the ASSERT, which leaves the test when it fails and would otherwise keep the
    // recorder installed for later tests.
    platform::setOpener(nullptr);
    ASSERT_EQ(opened->opened.size(), 1);
    EXPECT_EQ(opened->opened.front(), QUrl::fromLocalFile(dir));
}
} // namespace

namespace {
// Sends one left-button event at x, measured from the widget's own left edge, and handles it
// before returning. The global position is worked out at the time of the call, so a widget that
// has moved since the last event gives a different one. On release the list of held buttons is
// empty, as in a real Qt event.
void sendMouse(QWidget* w, QEvent::Type type, int x)
{
    const QPointF local(x, 4);
    QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

// Loading a file fills the File Info page; a file that is not there empties the labels
// and leaves the report; a dragged marker moves its tab stop, never left of the strip.
TEST_F(ConverterWindowTest, FileInfoPageShowsTheReportWithDraggableTabStops)
{
    TIniHandler::getInstance().report_tab_stops(Tmy_ARR{30, 130, 230, 330});
    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("info.WZ5"));
    EXPECT_EQ(child<QLabel>(w, "SN_lbl")->text(), "12345");
    EXPECT_NE(child<QLabel>(w, "count_data_lbl")->text(), "......");
    auto* info = child<QTextEdit>(w, "info");
    EXPECT_TRUE(info->toPlainText().startsWith("File and Device Information\n")) << info->toPlainText().toStdString();
    EXPECT_TRUE(info->toPlainText().contains("\tDevice Serial Number\t12345"));
    // Reads the stops from the last paragraph of the report, so it sees what the document really
    // uses and not what the window remembers.
    auto tabs = [&] {
        QList<int> at;
        for (const QTextOption::Tab& t : info->document()->lastBlock().blockFormat().tabPositions())
            at << int(t.position);
        return at;
    };
    EXPECT_EQ(tabs(), (QList<int>{30, 130, 230, 330}));

    QWidget* marker = child<QWidget>(w, "tab_marker_1");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->x(), 130);
    sendMouse(marker, QEvent::MouseButtonPress, 5);
    // The marker is gripped at 5 and pulled to 45, a shift of 40, which takes its stop from 130 to
    // 170.
    sendMouse(marker, QEvent::MouseMove, 45);
    sendMouse(marker, QEvent::MouseButtonRelease, 5);
    EXPECT_EQ(w.info_tab_stops()[1], 170);
    EXPECT_EQ(tabs(), (QList<int>{30, 170, 230, 330}));
    EXPECT_EQ(child<QWidget>(w, "tab_marker_1")->x(), 170) << "the markers are made anew";
    EXPECT_EQ(TIniHandler::getInstance().report_tab_stops()[1], 130) << "a moved stop is not stored";

    // The pointer must be fetched again, because the previous drag replaced the marker widgets and
    // the old pointer no longer names a current one.
    marker = child<QWidget>(w, "tab_marker_0");
    sendMouse(marker, QEvent::MouseButtonPress, 5);
    // The shift is -405, which from 30 would give -375; the stop is held at 0 instead.
    sendMouse(marker, QEvent::MouseMove, -400);
    sendMouse(marker, QEvent::MouseButtonRelease, -400);
    EXPECT_EQ(w.info_tab_stops()[0], 0);
    EXPECT_EQ(child<QWidget>(w, "tab_marker_0")->x(), 0);

    const QString report = info->toPlainText();
    w.set_input_file("/i=" + testenv::freshDir("gone") + "/missing.WZ5");
    EXPECT_EQ(child<QLabel>(w, "SN_lbl")->text(), "......");
    EXPECT_EQ(child<QLabel>(w, "start_time_lbl")->text(), "......");
    EXPECT_EQ(info->toPlainText(), report);
}

// The open dialog comes where the user left it last; its frame is stored with a file chosen.
TEST_F(ConverterWindowTest, OpenDialogKeepsItsPlaceAndContextHelpSwitchesTheHelpMode)
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.ExportDir(testenv::freshDir("exports"));
    ini.opendialog_left(40), ini.opendialog_top(50), ini.opendialog_width(600), ini.opendialog_height(400);
    Tembeded_text_converter w;
    const QString file = storedFile("chosen.WZ5");
    // An answer consists of the button, the chosen path and the frame the dialog had when it
    // closed. The two are used in this order by the two clicks.
    prompts->push({platform::mrCancel, QString(), QRect(70, 80, 640, 420)});
    prompts->push({platform::mrOk, file, QRect(10, 20, 700, 500)});
    auto* open = child<QPushButton>(w, "open_btn");
    open->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->places.value(0), QRect(40, 50, 600, 400));
    EXPECT_EQ(prompts->requests[0].directory, ini.ExportDir());
    EXPECT_EQ(ini.opendialog_left(), 40) << "cancelled: nothing stored";
    open->click();
    ASSERT_EQ(prompts->requests.size(), 2);
    // The second dialog opens at the frame of the cancelled one while the store still says 40, so
    // the window remembers the place itself between openings.
    EXPECT_EQ(prompts->places.value(1), QRect(70, 80, 640, 420)) << "kept from the cancelled one";
    EXPECT_EQ(QRect(ini.opendialog_left(), ini.opendialog_top(), ini.opendialog_width(), ini.opendialog_height()),
              QRect(10, 20, 700, 500));
    EXPECT_EQ(child<QLabel>(w, "loaded_file_lbl")->text(), file);

    // A fresh handler starts the check from a known state, and the reset at the end keeps the help
    // mode from staying on for later tests.
    T_HelpHandler::resetInstance();
    w.findChild<QAction*>("ContextHelp1")->trigger();
    EXPECT_TRUE(T_HelpHandler::get_instance().helpmode());
    EXPECT_EQ(T_HelpHandler::helpContext(&w), 40);
    EXPECT_EQ(T_HelpHandler::helpContext(open), 175);
    T_HelpHandler::resetInstance();
}

TEST(OpenDialogPlace, AStoredPlaceNoScreenShowsOpensOnThePrimaryScreen)
{
    testenv::ScopedConfig cfg(false);
    platform::IniFile& file = TIniHandler::getInstance().file();
    // Written straight to the file, as a damaged or foreign configuration might hold it. With the
    // smallest int as left and the largest as width, reading must bring the values into range
    // without overflowing on the way.
    file.writeInteger("Opendialog", "left", std::numeric_limits<int>::min());
    file.writeInteger("Opendialog", "top", -30000);
    file.writeInteger("Opendialog", "width", std::numeric_limits<int>::max());
    file.writeInteger("Opendialog", "height", 400);
    T_Open_Dialog_Place place;
    place.read();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(place.rect())) << place.rect().x() << "," << place.rect().y();
    // A usable value is kept: 400 stays 400 on a screen 1040 high, and is cut to the screen's
    // height only on a lower one.
    EXPECT_EQ(place.rect().height(), std::min(400, screen.height()));
}

namespace {
// Enter and Tab in every edit of every format page press no button, open no
// dialog and turn no page; the TNO threshold typed in the user's format and
// confirmed with Enter is the one Convert reads.
TEST_F(ConverterWindowTest, EnterInAnEditOfAnyFormatPagePressesNothing)
{
    // German settings make the comma the decimal mark, whatever the machine uses. They must be in
    // force before the window is made and end with the test.
    ScopedFormatSettings fs(TFormatSettings::fromLocale(QLocale(QStringLiteral("de_DE"))));
    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("keys.WZ5"));
    w.set_visual(true);
    w.show();
    auto* tree = child<QTreeWidget>(w, "format_tree");
    for (int f = 0; f < kFormatCount; ++f) {
        SCOPED_TRACE(f);
        emit tree->itemClicked(tree->topLevelItem(0)->child(f), 0);
        const QStringList findings =
            testenv::enterAndTabFindings(w, [this] { return int(prompts->requests.size()); });
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    }
    // The loop has moved on through the formats, so TNO is chosen again before its edit is used.
    emit tree->itemClicked(tree->topLevelItem(0)->child(f_TNO), 0);
    auto* treshold = child<QLineEdit>(w, "treshold_ed");
    treshold->setFocus();
    treshold->selectAll();
    QTest::keyClicks(treshold, QStringLiteral("-0,5"));
    QTest::keyClick(treshold, Qt::Key_Return);
    EXPECT_TRUE(prompts->requests.isEmpty());
    EXPECT_EQ(w.engine().format(), f_TNO);
    QTest::mouseClick(child<QPushButton>(w, "conv_btn"), Qt::LeftButton);
    // The text typed was -0,5, and the value that reaches the export is 0.5, without the sign.
    EXPECT_EQ(w.engine().tno_dry(), 0.5) << "the threshold the export reads";
    w.reject();
}
} // namespace

namespace {
// Opened on a recording from the viewer with the favourite XL: the user picks
// CSV-1 and converts, then picks another format. The status report names each
// format picked, once; the export is the format picked; and the status bar's
// answers, short or of two lines, move neither Convert nor Close.
TEST_F(ConverterWindowTest, APickedFormatIsNamedOnceAndMovesNoButton)
{
    TIniHandler::getInstance().favourite_format("XL");
    Tembeded_text_converter w;
    T_MesuredData rec = wz5test::recording(0x000A);
    rec.file_name = testenv::freshDir("picked") + "/picked.WZ5";
    bool acted = false;
    // Must be registered before show_for_recording, which does not return until the window is
    // closed; the steps in between can only run from inside it.
    testenv::onNextModal([&](QWidget*) {
        acted = true;
        auto* tree = child<QTreeWidget>(w, "format_tree");
        auto* conv = child<QPushButton>(w, "conv_btn");
        auto* close = child<QPushButton>(w, "close_btn");
        const auto pick = [&](TFormat f) {
            QTreeWidgetItem* node = tree->topLevelItem(0)->child(f);
            // A real click on the node, unlike the emitted signals elsewhere, so a format named
            // twice through several signals of one click would show in the report. visualItemRect
            // is in viewport coordinates, so the viewport must receive it.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
            QApplication::processEvents();
        };
        // Both positions are measured from the window's corner, so a shift of any panel around the
        // buttons counts as well.
        const auto places = [&] { return std::pair{conv->mapTo(&w, QPoint()), close->mapTo(&w, QPoint())}; };
        QApplication::processEvents();
        const auto opened = places();
        pick(f_CSV1);
        EXPECT_EQ(places(), opened);
        QTest::mouseClick(conv, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(QFileInfo::exists(TIniHandler::getInstance().CSV1_Dir() + "/picked.CSV"));
        EXPECT_EQ(places(), opened) << child<QLabel>(w, "status_panel_1")->text().toStdString();
        const QStringList told = child<QPlainTextEdit>(w, "Memo")->toPlainText().split('\n').filter("Format successfully set to");
        // The first entry comes from opening with the favourite, the second from the one click.
        // The conversion in between must add no entry.
        EXPECT_EQ(told, (QStringList{"Format successfully set to : XL", "Format successfully set to : CSV1"}));
        pick(f_XL);
        EXPECT_EQ(places(), opened);
        // Ends the modal window; without it show_for_recording would wait for good.
        w.reject();
    });
    w.show_for_recording(exporttest::held(rec));
    // Without this check the test would pass with nothing tested if the window never opened as a
    // modal one.
    EXPECT_TRUE(acted);
}
} // namespace

// Making the converter opens its part of the log: two blank lines, its start
// line with the version and the program file's date, the log folder, a blank.
TEST_F(ConverterWindowTest, MakingTheConverterWritesItsStartLinesToTheLog)
{
    TLogFile::destroyInstance(); // a log of this test's data root
    // The name is taken while the log exists, because the instance is destroyed before the file is
    // read.
    const QString logFile = TLogFile::getInstance().fileName();
    {
        Tembeded_text_converter w;
    }
    TLogFile::destroyInstance(); // writes what is queued
    const QStringList lines = QString::fromLatin1(testenv::readFile(logFile)).split(QStringLiteral("\r\n"));
    // Only the ends of lines are compared, as what precedes the source name is not fixed here. The
    // version number is written out, so it has to be changed here together with the program's.
    const QString start = QStringLiteral("\tConverter\t") + TLogFile::modeText(lNormal) +
                          QStringLiteral("\t----------------------       Start Quarlo 5 Converter    Version: 5.3(") +
                          quarlo_version::build_text() + QStringLiteral(") ---------------------------");
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(start); });
    ASSERT_NE(at, lines.end()) << lines.join('\n').toStdString();
    // Two lines before the start line and two after it are read through the iterator below. These
    // two checks keep at[-2] and at[2] inside the list.
    ASSERT_GE(at - lines.begin(), 2);
    ASSERT_GE(lines.end() - at, 3);
    const QString blank = QStringLiteral("\tConverter\t") + TLogFile::modeText(lNormal) + QLatin1Char('\t');
    EXPECT_TRUE(at[-2].endsWith(blank)) << at[-2].toStdString();
    EXPECT_TRUE(at[-1].endsWith(blank)) << at[-1].toStdString();
    // The folder line has a dash in the column where the lines around it have Converter, so it
    // needs an expected text of its own.
    EXPECT_TRUE(at[1].endsWith(QStringLiteral("\t-\t") + TLogFile::modeText(lNormal) + QStringLiteral("\tLogfile : ") +
                               TWorkingDirHandler::getInstance().data_root() + QStringLiteral("/logs")))
        << at[1].toStdString();
    EXPECT_TRUE(at[2].endsWith(blank)) << at[2].toStdString();
}

TEST_F(ConverterWindowTest, APasteWithoutTextChangesNoBoxOfTheWindow)
{
    Tembeded_text_converter w;
    w.set_input_file("/i=" + storedFile("pasted.WZ5"));
    w.show();
    int editable = 0;
    // The helper returns the names of changed boxes, so a failure prints which ones they were.
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(w, editable), QStringList()); // its boxes only show
}
