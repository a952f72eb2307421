#include "export_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "data/file_handler.h"
#include "data/wz5_fixture.h"
#include "export/text_converter_embeded.h"
#include "export/wl_convert_form.h"
#include "platform/opener.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

namespace {
float from_bits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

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
    auto* b = child<QLineEdit>("length_B_ed");
    b->setText("11");
    emit b->editingFinished();
    prompts->pushResult(platform::mrNo);
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_TRUE(prompts->requests.back().text.startsWith("The Water Level Parameters were changed !"));
    EXPECT_FALSE(QFileInfo::exists(exported("diff.CSV"))) << "No exports nothing";
}

TEST_F(WlConverterTest, TheExportTakesTheFormatOfTheTree)
{
    open(stored("tree.WZ5", 0x0007));
    auto* tree = child<QTreeWidget>("format_tree");
    emit tree->itemClicked(tree->topLevelItem(0)->child(f_CSV1), 0);
    prompts->pushResult(platform::mrYes);
    QTest::mouseClick(child<QPushButton>("convert_btn"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(TIniHandler::getInstance().CSV1_Dir() + "/tree.CSV"));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), TIniHandler::getInstance().CSV1_Dir());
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
    open(stored("first.WZ5", 0x0002), {{platform::mrYes, {}}, {platform::mrOk, second}, {platform::mrOk, {}}});
    EXPECT_TRUE(child<QTabWidget>("channel_pages")->isTabVisible(3)) << "Information File 2";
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

TEST_F(WlConverterTest, OverflowConfigurationShowsTheClassPictureWithoutFillingAndAChosenClassFills)
{
    const QString pictures = platform::programFolder() + "/img";
    ASSERT_TRUE(QDir().mkpath(pictures));
    QImage img(97, 105, QImage::Format_RGB888);
    img.fill(Qt::gray);
    ASSERT_TRUE(img.save(pictures + "/formfactor_4.bmp", "BMP"));
    T_MesuredData rec = wz5test::recording(0x0002);
    rec.device_info.AvailableChannels = 0x003F;
    rec.device_info.UserValArr[0] = from_bits(0x48324F20);
    rec.device_info.UserValArr[1] = from_bits(0x00000401); // overflow, class IV
    rec.device_info.UserValArr[2] = 1.25f;                 // the form factor
    rec.device_info.UserValArr[3] = 0.5f;                  // the form width
    rec.device_info.UserValArr[5] = 1000.0f;
    const QString path = testenv::freshDir("wl") + "/weir.WZ5";
    T_File_Handler::get_instance().write_single_file(false, "", path, rec);
    open(path, {{platform::mrNo, {}}}); // P1 only: no second file

    EXPECT_TRUE(child<QWidget>("overstort_group")->isVisible());
    EXPECT_FALSE(child<QWidget>("standard_group")->isVisible());
    EXPECT_EQ(child<QComboBox>("form_factor_list")->currentText(), "IV  (1,11)");
    EXPECT_FALSE(child<QLabel>("form_factor_img")->pixmap().isNull());
    auto* factor = child<QLineEdit>("form_factor_ed");
    EXPECT_EQ(factor->text(), "1.250") << "the device's value, not the class's";
    EXPECT_EQ(child<QLineEdit>("form_width_ed")->text(), "0.500");
    EXPECT_EQ(child<QComboBox>("event_list")->currentText(), "On @ Value1 / Off @ Value2");
    EXPECT_EQ(child<QLineEdit>("offset_ed2")->text(), child<QLineEdit>("offset_ed")->text());
    EXPECT_EQ(child<QLineEdit>("density_ed2")->text(), "1000.000");
    EXPECT_EQ(child<QLabel>("value1_unit")->text(), "---");
    EXPECT_EQ(child<QLabel>("Water_Surface_lbl")->text(), "Water Surface");

    QTest::mouseClick(child<QPushButton>("unlock_btn"), Qt::LeftButton);
    auto* classes = child<QComboBox>("form_factor_list");
    classes->setCurrentIndex(3);
    emit classes->activated(3);
    EXPECT_EQ(factor->text(), "1.13");
    EXPECT_TRUE(child<QLabel>("form_factor_img")->pixmap().isNull()) << "no picture stored for class III";
    classes->setCurrentIndex(0);
    emit classes->activated(0);
    EXPECT_EQ(factor->text(), "");
}

TEST_F(WlConverterTest, InformationPagesShowTheRecordingAndItsManualReadings)
{
    const QString root = TWorkingDirHandler::getInstance().folder("/QUARLO_5");
    ASSERT_TRUE(QDir().mkpath(root));
    TUnicodeFile::writeLines(root + "/header.txt", {"*", "Level", "Temperature"}, UTF16LE);
    TUnicodeFile::writeLines(root + "/rows.txt", {"*", "first", "second reading"}, UTF16LE);
    T_MesuredData rec = wz5test::recording(0x0007);
    rec.device_info.AvailableChannels = 0x003F;
    rec.device_info.Identity = "WELL";
    rec.device_info.SN = 4711;
    rec.has_user_meas = true;
    rec.user_meas_row = 2;
    rec.user_meas_col = 2;
    rec.user_meas_list = {"1.5", "10", "1.7", "11"};
    rec.user_meas_comment = {"read by hand", "cloudy"};
    const QString path = testenv::freshDir("wl") + "/manual.WZ5";
    T_File_Handler::get_instance().write_single_file(false, "", path, rec);
    open(path, {{platform::mrOk, {}}}); // no water-level configuration: the warning
    ASSERT_NE(window->recording(1), nullptr);

    auto* pages = child<QTabWidget>("channel_pages");
    EXPECT_EQ(pages->tabText(2), "Information File 1");
    EXPECT_FALSE(pages->isTabVisible(3)) << "Information File 2 waits for a second recording";
    EXPECT_EQ(child<QLabel>("measurements1")->text(), QString::number(window->recording(1)->time_list().count()));
    EXPECT_EQ(child<QLabel>("identity1")->text(), "WELL");
    EXPECT_EQ(child<QLabel>("serial1")->text(), "4711");
    auto* grid = child<QTableWidget>("user_meas_grid1");
    ASSERT_TRUE(grid->isEnabled());
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 3);
    const QStringList expected[] = {
        {"*", "Level", "Temperature"}, {"first", "1.5", "10"}, {"second reading", "1.7", "11"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid->item(r, c) ? grid->item(r, c)->text() : QString(), expected[r][c]) << r << "," << c;
    EXPECT_EQ(grid->columnWidth(2), 8 * 11 + 10);
    EXPECT_EQ(grid->columnWidth(0), 8 * 14 + 10) << "the longest row caption";
    EXPECT_EQ(child<QPlainTextEdit>("user_meas_comment1")->toPlainText(), "read by hand\ncloudy");

    // A recording without manual readings leaves the grid disabled and its cells empty.
    T_MesuredData plain = wz5test::recording(0x0007);
    plain.device_info.AvailableChannels = 0x003F;
    const QString path2 = testenv::freshDir("wl2") + "/plain.WZ5";
    T_File_Handler::get_instance().write_single_file(false, "", path2, plain);
    open(path2, {{platform::mrOk, {}}});
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->item(1, 1), nullptr);
    EXPECT_TRUE(child<QPlainTextEdit>("user_meas_comment1")->toPlainText().isEmpty());
}
