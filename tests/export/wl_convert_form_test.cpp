#include "export_fixture.h"
#include "common/paste_keys.h"

#include "common/enter_table.h"
#include "common/key_edits.h"
#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "data/file_handler.h"
#include "data/wz5_fixture.h"
#include "export/text_converter_embeded.h"
#include "export/wl_convert_form.h"
#include "platform/opener.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
using exporttest::from_bits;

class WlConverterTest : public exporttest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        opener = std::make_shared<platform::RecordingOpener>();
        platform::setOpener(opener);
        TIniHandler::getInstance().favourite_format("CSV2");
        converter = std::make_unique<Tembeded_text_converter>();
        window = std::make_unique<Twl_converter>(*converter);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        converter.reset();
        platform::setOpener(nullptr);
        WindowTest::TearDown();
    }
    // A stored recording of the given channels, with a water-level configuration (E, B = 10.5 m).
    QString stored(const QString& name, std::uint16_t active, bool configured = true)
    {
        T_MesuredData rec = wz5test::recording(active);
        rec.device_info.AvailableChannels = 0x003F;
        if (configured) {
            rec.device_info.UserValArr[0] = from_bits(0x48324F20);
            rec.device_info.UserValArr[1] = from_bits(0x00000020);
            rec.device_info.UserValArr[2] = 10.5f;
            rec.device_info.UserValArr[5] = 1000.0f;
        }
        const QString path = testenv::freshDir("wl") + "/" + name;
        T_File_Handler::get_instance().write_single_file(false, "", path, rec);
        return path;
    }
    // A stored P1-P2, P1, P2 recording with a level set-up: its descriptor, B (or form factor), A
    // (or form width), offset, and 1000 kg/m3.
    QString stored_setup(const QString& name, std::uint32_t descriptor, float b, float a, float offset)
    {
        T_MesuredData rec = wz5test::recording(0x0007);
        rec.device_info.AvailableChannels = 0x003F;
        rec.device_info.UserValArr[0] = from_bits(0x48324F20);
        rec.device_info.UserValArr[1] = from_bits(descriptor);
        rec.device_info.UserValArr[2] = b;
        rec.device_info.UserValArr[3] = a;
        rec.device_info.UserValArr[4] = offset;
        rec.device_info.UserValArr[5] = 1000.0f;
        const QString path = testenv::freshDir("wl") + "/" + name;
        T_File_Handler::get_instance().write_single_file(false, "", path, rec);
        return path;
    }
    // Opens recording 1; `answers` answer what the load asks next.
    void open(const QString& path, std::initializer_list<platform::PromptAnswer> answers = {})
    {
        prompts->pushPath(path);
        for (const auto& a : answers)
            prompts->push(a);
        QTest::mouseClick(child<QPushButton>("open_btn"), Qt::LeftButton);
    }
    template <typename W> W* child(const char* name) { return WindowTest::child<W>(*window, name); }
    // A click on a box's indicator, where a user clicks it.
    static void tick(QAbstractButton* b)
    {
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    QString exported(const QString& name) { return TIniHandler::getInstance().CSV2_Dir() + "/" + name; }
    // The texts of the message boxes shown since request `first`.
    QStringList boxesSince(int first) const
    {
        QStringList texts;
        for (int i = first; i < prompts->requests.size(); ++i)
            if (prompts->requests[i].kind == platform::PromptRequest::Kind::Message)
                texts << prompts->requests[i].text;
        return texts;
    }

    std::shared_ptr<platform::RecordingOpener> opener;
    std::unique_ptr<Tembeded_text_converter> converter;
    std::unique_ptr<Twl_converter> window;
};
} // namespace

TEST_F(WlConverterTest, ConvertWithNothingChangedAsksNothingAndAChangedBAsks)
{
    const QString path = stored("diff.WZ5", 0x0007); // P1-P2, P1, P2
    open(path);
    EXPECT_EQ(window->parameters().B, 10.5);
    EXPECT_TRUE(child<QCheckBox>("delta_p_check")->isChecked());
    ASSERT_TRUE(child<QPushButton>("convert_btn")->isEnabled());
    const int before = prompts->requests.size();
    prompts->pushResult(platform::mrNo); // no explorer
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), before + 1) << "only the explorer question";
    EXPECT_TRUE(prompts->requests.back().text.contains("Explorer"));
    const QStringList lines = *TUnicodeFile::readLines(exported("diff.CSV"));
    EXPECT_TRUE(lines.contains(";;;;WL;CH0;CH1;CH2")) << lines.join('\n').toStdString();
    EXPECT_EQ(window->recording(1)->WL_time_list().count(), 3);

    QFile::remove(exported("diff.CSV"));
    QTest::mouseClick(child<QPushButton>("unlock_btn"), Qt::LeftButton);
    auto* b = child<QLineEdit>("length_B_ed");
    b->selectAll();
    QTest::keyClicks(b, "11");
    emit b->editingFinished();
    prompts->pushResult(platform::mrNo);
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_TRUE(prompts->requests.back().text.startsWith("The Water Level Parameters were changed !"));
    EXPECT_FALSE(QFileInfo::exists(exported("diff.CSV"))) << "No exports nothing";
}

TEST_F(WlConverterTest, SchemaPictureFollowsTheRecordingAndTheConversion)
{
    const QString img = platform::programFolder() + "/img/";
    ASSERT_TRUE(QDir().mkpath(img));
    for (const char* f : {"WL1_E.bmp", "WL1_G.bmp"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + f, img + f));
    const auto shows = [this](const char* file) {
        const QImage expected = QImage(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + file).convertToFormat(QImage::Format_RGB32);
        return child<QLabel>("wl_img")->pixmap().toImage().convertToFormat(QImage::Format_RGB32) == expected;
    };
    open(stored("schema.WZ5", 0x0007)); // height of water, with P2
    EXPECT_TRUE(shows("WL1_E.bmp"));
    auto* list = child<QComboBox>("conversion_list");
    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_TRUE(shows("WL1_G.bmp"));
    list->setCurrentIndex(1); // WL1_F.bmp is missing
    emit list->activated(1);
    EXPECT_TRUE(child<QLabel>("wl_img")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>("Water_Surface_lbl")->pos(), QPoint(170, 178));
}

TEST_F(WlConverterTest, TheExportRunsInThePreferredFormat)
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.favourite_format("XL");
    open(stored("tree.WZ5", 0x0007));
    auto* tree = child<QTreeWidget>("format_tree");
    // A format chosen in the tree alone does not change the export.
    emit tree->itemClicked(tree->topLevelItem(0)->child(f_CSV1), 0);
    prompts->pushResult(platform::mrNo);
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(ini.XL_Dir() + "/tree.XL"));
    EXPECT_FALSE(QFileInfo::exists(ini.CSV1_Dir() + "/tree.CSV"));

    // Made the favourite, it is the format of the next export.
    QTest::mouseClick(child<QPushButton>("favourite_btn"), Qt::LeftButton);
    EXPECT_EQ(ini.favourite_format(), "CSV1");
    prompts->pushResult(platform::mrYes);
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(ini.CSV1_Dir() + "/tree.CSV"));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), ini.CSV1_Dir());
}

TEST_F(WlConverterTest, OneRecordingRulesAndTheSecondFileQuestion)
{
    open(stored("p1.WZ5", 0x0002), {{platform::mrNo, {}}}); // P1 only: no second file
    ASSERT_GE(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests.back().text.contains("P1 or P2 channel only"));
    EXPECT_TRUE(child<QCheckBox>("p1_check")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("method_item_1")->isChecked());
    EXPECT_TRUE(child<QWidget>("method_group")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("convert_btn")->isEnabled());

    open(stored("both.WZ5", 0x0007));
    child<QTabWidget>("pages")->setCurrentIndex(1);
    auto* delta = child<QCheckBox>("delta_p_check");
    auto* p1 = child<QCheckBox>("p1_check");
    tick(p1);
    EXPECT_FALSE(p1->isChecked()) << "P1 cannot be checked beside the difference box";
    tick(delta);
    tick(p1);
    EXPECT_TRUE(p1->isChecked());
    EXPECT_TRUE(child<QRadioButton>("method_item_1")->isChecked());
    tick(child<QRadioButton>("method_item_0"));
    EXPECT_TRUE(child<QCheckBox>("p2_check")->isChecked());
    EXPECT_FALSE(delta->isChecked());
}

TEST_F(WlConverterTest, StoredSelectionsAreWrittenAndAppliedAgain)
{
    open(stored("sel.WZ5", 0x000F));
    child<QTabWidget>("pages")->setCurrentIndex(1);
    auto* ch3 = child<QCheckBox>("single_CH3_check");
    tick(ch3); // off
    QTest::mouseClick(child<QPushButton>("save_single_btn"), Qt::LeftButton);
    const QString ini = TIniHandler::getInstance().userdirectory() + "/quarlo5.ini";
    const QString text = QString::fromUtf8(testenv::readFile(ini));
    for (const char* key : {"delta_p_check=", "p1_check=", "p2_check=", "single_CH0_check=", "single_ch4_check=",
                            "single_CH14_check=", "store_selection=1", "show_dialog=1"})
        EXPECT_TRUE(text.contains(key, Qt::CaseInsensitive)) << key;
    EXPECT_TRUE(text.contains("single_CH3_check=0", Qt::CaseInsensitive)) << text.toStdString();

    // A new load checks CH3 again; Convert applies the stored selection after the question.
    open(stored("sel2.WZ5", 0x000F));
    EXPECT_TRUE(ch3->isChecked());
    prompts->pushResult(platform::mrYes); // apply the stored selection
    prompts->pushResult(platform::mrNo);  // no explorer
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_FALSE(ch3->isChecked());
    EXPECT_TRUE(TUnicodeFile::readLines(exported("sel2.CSV"))->contains(";;;;WL;CH0;CH1;CH2"));

    // Two recordings: 36 keys.
    const QString second = stored("second.WZ5", 0x0004, false);
    auto* channelPages = child<QTabWidget>("channel_pages");
    EXPECT_TRUE(channelPages->isTabVisible(0)) << "one recording";
    EXPECT_FALSE(channelPages->isTabVisible(1)) << "no second recording yet";
    open(stored("first.WZ5", 0x0002), {{platform::mrYes, {}}, {platform::mrOk, second}, {platform::mrOk, {}}});
    EXPECT_TRUE(channelPages->isTabVisible(3)) << "Information File 2";
    EXPECT_TRUE(channelPages->isTabVisible(1)) << "two recordings";
    EXPECT_FALSE(channelPages->isTabVisible(0)) << "the one-recording page is left";
    EXPECT_TRUE(child<QCheckBox>("p1_check1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("p2_check2")->isChecked());
    tick(child<QCheckBox>("double_CH2_check_dev2"));
    QTest::mouseClick(child<QPushButton>("save_double_btn"), Qt::LeftButton);
    const QString two = QString::fromUtf8(testenv::readFile(ini));
    for (const char* key : {"delta_p_check1=", "p2_check2=", "double_CH0_check_dev1=", "double_CH14_check_dev2="})
        EXPECT_TRUE(two.contains(key, Qt::CaseInsensitive)) << key;
    TIniHandler::getInstance().show_checkbox_dialog(false);
    tick(child<QCheckBox>("double_CH2_check_dev2"));
    prompts->pushResult(platform::mrNo);
    QTest::mouseClick(child<QPushButton>("convert2_btn"), Qt::LeftButton);
    EXPECT_FALSE(child<QCheckBox>("double_CH2_check_dev2")->isChecked()) << "applied without a question";
    EXPECT_EQ(window->recording(1)->WL_time_list().count(), 3);
}

// The information page of a file shows its times, count, logger and comment, and
// its manual readings under the captions the readings dialog keeps.
TEST_F(WlConverterTest, InformationPagesShowTheFileAndItsManualReadings)
{
    const QString root = TWorkingDirHandler::getInstance().data_root();
    TUnicodeFile::writeLines(root + "/header.txt", {"*", "Depth", "Temp"}, UTF16LE);
    TUnicodeFile::writeLines(root + "/rows.txt", {"*", "Morning", "Evening"}, UTF16LE);
    T_MesuredData rec = wz5test::recording(0x0006);
    rec.device_info.Comment = "north well\r\n";
    rec.device_info.SN = 4711;
    rec.has_user_meas = true;
    rec.user_meas_row = 2, rec.user_meas_col = 2;
    rec.user_meas_list = {"1.5", "12", "1.7", "11"};
    rec.user_meas_comment = {"cloudy", "pump off"};
    const QString path = testenv::freshDir("info") + "/readings.WZ5";
    T_File_Handler::get_instance().write_single_file(false, "", path, rec);
    TIniHandler::getInstance().opendialog_width(640);
    TIniHandler::getInstance().opendialog_height(480);
    window->hide();
    window->show(); // the place is read at showing
    open(path);
    ASSERT_EQ(prompts->places.size(), 1);
    EXPECT_EQ(prompts->places[0], QRect(0, 0, 640, 480)) << "the open dialog comes where it was left";

    auto* tabs = child<QTabWidget>("channel_pages");
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(child<QWidget>("info_file1_tab"))));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(child<QWidget>("info_file2_tab"))));
    EXPECT_EQ(child<QLabel>("sn_lbl1")->text(), "4711");
    EXPECT_EQ(child<QLabel>("count_lbl1")->text(), QString::number(rec.time_list().count()));
    EXPECT_EQ(child<QLabel>("start_time_lbl1")->text(),
              FormatDateTime(FormatSettings().LongDateFormat + " " + FormatSettings().LongTimeFormat, rec.start_time));
    EXPECT_TRUE(child<QPlainTextEdit>("comment_memo1")->toPlainText().startsWith("north well"));
    auto* grid = child<QTableWidget>("user_meas_grid1");
    EXPECT_TRUE(grid->isEnabled());
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 3);
    auto cell = [grid](int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); };
    EXPECT_EQ(QStringList({cell(0, 1), cell(0, 2), cell(1, 0), cell(2, 0)}),
              QStringList({"Depth", "Temp", "Morning", "Evening"}));
    EXPECT_EQ(QStringList({cell(1, 1), cell(1, 2), cell(2, 1), cell(2, 2)}), QStringList({"1.5", "12", "1.7", "11"}));
    EXPECT_EQ(grid->columnWidth(1), 8 * 5 + 10);
    EXPECT_EQ(grid->columnWidth(0), 8 * 7 + 10);
    EXPECT_EQ(child<QPlainTextEdit>("user_meas_memo1")->toPlainText(), "cloudy\npump off");

    // A file without readings empties and disables them.
    open(stored("plain.WZ5", 0x0006));
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(child<QPlainTextEdit>("user_meas_memo1")->toPlainText(), "");
}

TEST_F(WlConverterTest, ARecordingThatIsNoPressureIsRefusedWithItsReason)
{
    // Levels come from pressure: a file of levels (EJU state 1) or a GSM
    // logger's recording is refused, air-compensated pressure is taken.
    const struct {
        const char* name;
        int status;
        int gsm;
        int cls;
        const char* refusal;
        std::uint16_t active = 0x0007; // P1-P2, P1, P2
    } kinds[] = {
        {"plain.EJU", 0, -1, 5, nullptr},
        {"status1.EJU", 1, -1, 5, "contains water level converted data already"},
        {"status2.EJU", 2, -1, 5, nullptr},
        {"gsm2.WZ5", 0, 2, 5, "is a GSM Logger file"},
        {"talv2.WZ5", 0, 0, 9, "is a GSM Logger file"},
        {"temperature.WZ5", 0, -1, 5, "logs no pressure channel", 0x0008},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        T_MesuredData rec = wz5test::recording(k.active);
        rec.device_info.UserValArr[0] = from_bits(0x48324F20);
        rec.device_info.UserValArr[1] = from_bits(0x00000020);
        rec.device_info.file_status = k.status;
        rec.device_info.GSMTyp = k.gsm;
        rec.device_info.Class = k.cls;
        const QString path = testenv::freshDir("kinds") + "/" + k.name;
        if (path.endsWith(".EJU"))
            T_File_Handler::get_instance().write_EJUFile(rec, "4.11", path);
        else
            T_File_Handler::get_instance().write_single_file(false, "", path, rec);
        const int before = prompts->requests.size();
        open(path);
        const bool refused = k.refusal != nullptr;
        EXPECT_EQ(window->recording(1) == nullptr, refused);
        EXPECT_EQ(child<QPushButton>("convert_btn")->isEnabled(), !refused);
        if (refused) {
            ASSERT_GT(prompts->requests.size(), before);
            EXPECT_TRUE(prompts->requests.back().text.startsWith(path + " " + k.refusal))
                << prompts->requests.back().text.toStdString();
        }
    }

    // The export's own door: a level export of a file of levels is refused too.
    T_MesuredData levels = wz5test::recording(0x0002);
    levels.device_info.file_status = 1;
    T_Export_Engine engine;
    engine.messung1(exporttest::held(levels));
    EXPECT_THROW(engine.convert_WL_file(0, {"1"}, {}), std::runtime_error);
    EXPECT_TRUE(levels.WL_time_list().empty());
}

// A recording whose end is zeros or erased 0xFF bytes opens with its readings alone, and one box says so.
TEST_F(WlConverterTest, ARecordingWithADamagedTailOpensItsReadingsAndSaysSo)
{
    for (const char fill : {'\0', '\xFF'}) {
        SCOPED_TRACE(int(fill));
        const QString path = stored(fill ? "erased.WZ5" : "tail.WZ5", 0x0007);
        ASSERT_TRUE(testenv::writeFile(path, testenv::readFile(path) + QByteArray(4096, fill)));
        const int before = prompts->requests.size();
        open(path);
        ASSERT_NE(window->recording(1), nullptr);
        EXPECT_EQ(window->recording(1)->time_list().count(), 3);
        const QStringList boxes = boxesSince(before);
        ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes[0].startsWith(path + ":\nThe end of the file is damaged: 4096 bytes"))
            << boxes[0].toStdString();
    }
}

TEST_F(WlConverterTest, AStoredDensityNotAbove0IsFlaggedAndTheConfiguredOneIsUsed)
{
    // P1-P2 of 0.125, 1.125 and 2.125 bar over the configured 998.2 kg/m3 at
    // g 9.80665, offset 0: 12500 / 9788.998 = 1.276944 m, 11.492494 m, 21.708044 m.
    TIniHandler::getInstance().density(998.2);
    T_MesuredData rec = wz5test::recording(0x0007);
    rec.device_info.UserValArr[0] = from_bits(0x48324F20);
    rec.device_info.UserValArr[1] = from_bits(0x00000020);
    rec.device_info.UserValArr[5] = -1000.0f;
    const QString path = testenv::freshDir("dens") + "/neg.WZ5";
    T_File_Handler::get_instance().write_single_file(false, "", path, rec);
    const int before = prompts->requests.size();
    open(path);
    ASSERT_GT(prompts->requests.size(), before);
    EXPECT_EQ(prompts->requests.back().text, path + ": the stored density -1000 kg/m3 is not above 0: levels are "
                                                    "computed with the configured density 998.2 kg/m3");
    EXPECT_EQ(child<QLineEdit>("density_ed")->text(), FloatToStrFixed(998.2, 8, 3)) << "the density in use is shown";
    prompts->pushResult(platform::mrNo);
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_FALSE(prompts->requests.back().text.startsWith("The Water Level Parameters were changed !"));
    const T_TimeList& levels = window->recording(1)->WL_time_list();
    ASSERT_EQ(levels.count(), 3);
    const double expected[] = {1.276944, 11.492494, 21.708044};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(levels.at(i).get_value_by_ch(0)->meas_value, expected[i], 5e-6) << i;
}

// The window's water is the water of its export: with a barometer's file as
// file 2, both files' pressures in "mWs" are metres of the density typed in
// the window (1020 kg/m3), as the level from their difference is. By hand:
// p * 100000 / (1020 * 9.80665).
TEST_F(WlConverterTest, BothFilesExportTheirPressuresInMetresOfTheWindowsWater)
{
    T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit() = T_UNIT("mWs", 10.1972, 3);
    const QString second = stored("baro.WZ5", 0x0004, false); // P2, its logger's 998.2 kg/m3
    open(stored("well.WZ5", 0x0002), {{platform::mrYes, {}}, {platform::mrOk, second}});
    auto* density = child<QLineEdit>("density_ed");
    density->setText("1020");
    QTest::keyClick(density, Qt::Key_Return);
    TIniHandler::getInstance().show_checkbox_dialog(false);
    prompts->pushResult(platform::mrYes); // calculate with the changed density
    prompts->pushResult(platform::mrNo);  // no explorer
    QTest::mouseClick(child<QPushButton>("convert2_btn"), Qt::LeftButton);
    const QStringList lines = *TUnicodeFile::readLines(exported("well.CSV"));
    // Level, P1 (10.125, 11.125, 12.125 bar) of file 1; P2 (20.125, 21.125, 22.125 bar) of file 2.
    const char* rows[][3] = {{"-99.972", "101.222", "201.194"},
                             {"-99.972", "111.219", "211.191"},
                             {"-99.972", "121.216", "221.188"}};
    for (int i = 0; i < 3; ++i) {
        const QString row = QStringLiteral("%1;;31.05.2012;14:0%2:00;").arg(i + 1).arg(5 + i);
        const QString want = row + rows[i][0] + ";" + rows[i][1] + ";;" + row + rows[i][2] + ";";
        EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << lines.join('\n').toStdString();
    }
}

// A parameter typed as a text that is no number is named in a box and changes
// nothing: neither the value in use nor a Convert, which stops there.
TEST_F(WlConverterTest, AParameterThatIsNoNumberIsRefusedAndNothingChanges)
{
    const QString path = stored("refused.WZ5", 0x0007);
    open(path);
    ASSERT_EQ(window->parameters().B, 10.5);
    ASSERT_EQ(window->parameters().density, 1000.0);
    QTest::mouseClick(child<QPushButton>("unlock_btn"), Qt::LeftButton);
    for (const char* name : {"length_B_ed", "density_ed"}) {
        SCOPED_TRACE(name);
        auto* edit = child<QLineEdit>(name);
        const QString shown = edit->text();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("-"));
        const int before = prompts->requests.size();
        QTest::keyClick(edit, Qt::Key_Return);
        const QString refusal = child<QLineEdit>(name)->accessibleName() + QStringLiteral(": '-' is not in the form 1234") +
                                FormatSettings().DecimalSeparator + QLatin1Char('5');
        ASSERT_EQ(boxesSince(before), QStringList{refusal});
        EXPECT_TRUE(refusal.startsWith(QLatin1String(name == QLatin1String("density_ed") ? "Density" : "Installation")));
        EXPECT_EQ(prompts->requests[before].icon, platform::PromptIcon::Error);
        EXPECT_EQ(window->parameters().B, 10.5);
        EXPECT_EQ(window->parameters().density, 1000.0);

        const int beforeConvert = prompts->requests.size();
        QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
        EXPECT_EQ(boxesSince(beforeConvert), QStringList{refusal})
            << "Convert names the text and stops";
        EXPECT_FALSE(QFileInfo::exists(exported("refused.CSV")));
        edit->setText(shown);
        QTest::keyClick(edit, Qt::Key_Return);
    }
}

// The parameter edits take the keys of a signed decimal and show what is read; in feet the
// fields show the recording's offset rounded (0.5 m = 1.640 ft), while the offset used stays
// the recording's 0.5 m until one is typed over it.
TEST_F(WlConverterTest, TheFieldsShowWhatIsReadAndARoundedFieldKeepsTheRecordingsValue)
{
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::ViewerLength, T_UNIT("ft", 1 / 0.3048, 3));
    const QString path = stored_setup("feet.WZ5", 0x00000020, 10.5f, 0, 0.5f);
    open(path);
    auto* offset = child<QLineEdit>("offset_ed");
    EXPECT_EQ(offset->text(), QStringLiteral("1") + FormatSettings().DecimalSeparator + QStringLiteral("640"));
    EXPECT_EQ(window->parameters().offset, 0.5);
    emit offset->editingFinished(); // left without a change
    EXPECT_EQ(window->parameters().offset, 0.5);

    QTest::mouseClick(child<QPushButton>("unlock_btn"), Qt::LeftButton);
    const QString sep = FormatSettings().DecimalSeparator;
    offset->selectAll();
    QTest::keyClicks(offset, QStringLiteral("1x") + sep + QStringLiteral("5 ft"));
    EXPECT_EQ(offset->text(), QStringLiteral("1") + sep + QStringLiteral("5"));
    const int before = prompts->requests.size();
    QTest::keyClick(offset, Qt::Key_Return);
    EXPECT_EQ(boxesSince(before), QStringList{});
    EXPECT_DOUBLE_EQ(window->parameters().offset, 1.5 * 0.3048);
}

// Enter and Tab in each parameter field take the field's value and do nothing
// else: no "Open File" over the window, no other button, no other page. Then a
// density and an offset typed in the user's format and confirmed with Enter
// give the levels worked by hand: (p * 100000) / (9.80665 * 1012.5) + 0.25.
TEST_F(WlConverterTest, EnterInAParameterFieldTakesItsValueAndPressesNothing)
{
    for (const char* localeName : {"en_US", "de_DE"}) {
        SCOPED_TRACE(localeName);
        ScopedFormatSettings fs(TFormatSettings::fromLocale(QLocale(QLatin1String(localeName))));
        const QChar sep = FormatSettings().DecimalSeparator;
        open(stored(QStringLiteral("enter_%1.WZ5").arg(localeName), 0x0007));
        QTest::mouseClick(child<QPushButton>("unlock_btn"), Qt::LeftButton);
        const int asked = prompts->requests.size();
        const QStringList findings =
            testenv::enterAndTabFindings(*window, [this] { return int(prompts->requests.size()); });
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
        EXPECT_EQ(prompts->requests.size(), asked);

        const auto type = [this](const char* name, const QString& text) {
            auto* edit = child<QLineEdit>(name);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        type("density_ed", QStringLiteral("1012") + sep + QStringLiteral("5"));
        type("offset_ed", QStringLiteral("0") + sep + QStringLiteral("25"));
        EXPECT_EQ(prompts->requests.size(), asked) << "no dialog, no box";
        EXPECT_EQ(window->parameters().density, 1012.5);
        EXPECT_EQ(window->parameters().offset, 0.25);
        EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 0);

        prompts->pushResult(platform::mrYes); // calculate with the changed parameters
        prompts->pushResult(platform::mrNo);  // no explorer
        QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
        const T_TimeList& levels = window->recording(1)->WL_time_list();
        ASSERT_EQ(levels.count(), 3);
        const double expected[] = {1.508909, 11.580180, 21.651451};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(levels.at(i).get_value_by_ch(0)->meas_value, expected[i], 5e-7) << i;
        const QStringList lines = *TUnicodeFile::readLines(exported(QStringLiteral("enter_%1.CSV").arg(localeName)));
        QStringList written;
        for (const QString& line : lines)
            if (QRegularExpression(QStringLiteral("^[0-9]+;;")).match(line).hasMatch())
                written << line.section(QLatin1Char(';'), 4, 4);
        EXPECT_EQ(written, (QStringList{"1" + QString(sep) + "509", "11" + QString(sep) + "580",
                                        "21" + QString(sep) + "651"}))
            << lines.join('\n').toStdString();
    }
}

TEST_F(WlConverterTest, APasteWithoutTextChangesNoBoxOfTheWindow)
{
    open(stored("pasted.WZ5", 0x0006));
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(*window, editable), QStringList()); // its boxes only show
}

// An overflow set-up (form factor 0.87 of class II, width 1.5 m) converted as loaded asks nothing:
// the standard group's B and A, hidden, are not what the user changed. The window closed and opened
// again shows no recording: "Convert" waits for a file opened again and writes nothing meanwhile.
TEST_F(WlConverterTest, AnUnchangedOverflowConvertsWithoutAskingAndAReopenedWindowOffersNoConvert)
{
    const QString path = stored_setup("weir.WZ5", 0x00000201, 0.87f, 1.5f, 0);
    open(path);
    ASSERT_EQ(child<QComboBox>("conversion_list")->currentIndex(), 3);
    ASSERT_TRUE(child<QPushButton>("convert_btn")->isEnabled());
    const int before = prompts->requests.size();
    prompts->pushResult(platform::mrNo); // no explorer
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), before + 1) << "only the explorer question";
    EXPECT_TRUE(prompts->requests.back().text.contains("Explorer")) << prompts->requests.back().text.toStdString();
    ASSERT_TRUE(QFile::remove(exported("weir.CSV")));

    window->close();
    window->show();
    EXPECT_FALSE(child<QPushButton>("convert_btn")->isEnabled());
    EXPECT_EQ(child<QLabel>("status_panel_0")->text(), "Open File");
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(exported("weir.CSV")));
    open(path);
    EXPECT_TRUE(child<QPushButton>("convert_btn")->isEnabled()) << "opened again, it converts";
}

// An overflow set-up (form factor 0.87, width 1.5 m, offset 0) converted as "Depth to water (F)":
// the standard group shows B and A as 0, and the levels are those of the B shown, offset + (0 - h),
// h = p * 100000 / (1000 * 9.80665) for 0.125, 1.125 and 2.125 bar; converted as loaded, it asks
// nothing, and with an offset of 0.3 m typed under "Height of water (E)" it still asks.
TEST_F(WlConverterTest, AnOverflowSetUpConvertedAsAnotherConversionUsesTheBAndAItShows)
{
    const QString path = stored_setup("weir_f.WZ5", 0x00000201, 0.87f, 1.5f, 0);
    open(path);
    QTest::mouseClick(child<QPushButton>("unlock_btn"), Qt::LeftButton);
    auto* conversion = child<QComboBox>("conversion_list");
    ASSERT_EQ(conversion->currentIndex(), 3);
    conversion->setFocus();
    QTest::keyClick(conversion, Qt::Key_Up);
    QTest::keyClick(conversion, Qt::Key_Up);
    ASSERT_EQ(conversion->currentIndex(), 1);
    ASSERT_TRUE(child<QLineEdit>("length_B_ed")->isVisible());
    EXPECT_EQ(child<QLineEdit>("length_B_ed")->text(), "0");
    const int before = prompts->requests.size();
    prompts->pushResult(platform::mrYes); // the conversion was changed: calculate anyway
    prompts->pushResult(platform::mrNo);  // no explorer
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), before + 2);
    EXPECT_TRUE(prompts->requests[before].text.contains("were changed")) << prompts->requests[before].text.toStdString();
    const T_TimeList& levels = window->recording(1)->WL_time_list();
    ASSERT_EQ(levels.count(), 3);
    const double bars[] = {0.125, 1.125, 2.125};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(levels.at(i).get_value_by_ch(0)->meas_value, 0 - bars[i] * 100000 / (1000 * 9.80665), 5e-6) << i;
    ASSERT_TRUE(QFile::remove(exported("weir_f.CSV")));

    // "Height of water (E)", an offset typed, and back to the overflow: the set-up was changed.
    QTest::keyClick(conversion, Qt::Key_Up);
    auto* offset = child<QLineEdit>("offset_ed");
    testenv::retype(offset, QStringLiteral("0") + FormatSettings().DecimalSeparator + QStringLiteral("3"));
    QTest::keyClick(offset, Qt::Key_Return);
    conversion->setFocus();
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(conversion, Qt::Key_Down);
    ASSERT_EQ(conversion->currentIndex(), 3);
    const int again = prompts->requests.size();
    prompts->pushResult(platform::mrNo); // do not calculate
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), again + 1);
    EXPECT_TRUE(prompts->requests[again].text.contains("were changed")) << prompts->requests[again].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(exported("weir_f.CSV")));
}
