// The export converter and the windows that hand it recordings: whatever
// gave a recording lets it go, the converter converts what it shows; a level
// export takes its own logger's site settings.

#include "export_fixture.h"

#include "common/modal.h"
#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "data/file_handler.h"
#include "data/measurement_list.h"
#include "data/site_manager.h"
#include "data/wz5_fixture.h"
#include "export/text_converter_embeded.h"
#include "export/wl_convert_form.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {
using exporttest::from_bits;

class RecordingHoldersTest : public exporttest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        T_Site_Manager::resetInstance();
        T_Mesured_Data_List::resetInstance();
        platform::setOpener(std::make_shared<platform::RecordingOpener>());
        TIniHandler::getInstance().favourite_format("CSV2");
        converter = std::make_unique<Tembeded_text_converter>();
    }
    void TearDown() override
    {
        level.reset();
        converter.reset();
        T_Mesured_Data_List::resetInstance();
        T_Site_Manager::resetInstance();
        platform::setOpener(nullptr);
        WindowTest::TearDown();
    }
    // A stored pressure recording of logger `sn` with a water-level configuration (E, B = 10.5 m).
    T_MesuredData pressure(int sn, const QString& path)
    {
        T_MesuredData rec = wz5test::recording(0x0007); // P1-P2, P1, P2
        rec.device_info.SN = sn;
        rec.device_info.AvailableChannels = 0x003F;
        rec.device_info.UserValArr[0] = from_bits(0x48324F20);
        rec.device_info.UserValArr[1] = from_bits(0x00000020);
        rec.device_info.UserValArr[2] = 10.5f;
        rec.device_info.UserValArr[5] = 1000.0f;
        rec.file_name = path;
        return rec;
    }
    QString stored(int sn, const QString& name)
    {
        const QString path = testenv::freshDir("held") + "/" + name;
        T_MesuredData rec = pressure(sn, path);
        T_File_Handler::get_instance().write_single_file(false, "", path, rec);
        return path;
    }
    // The Water Level Converter, shown, with `path` opened as recording 1.
    void openLevel(const QString& path)
    {
        if (!level) {
            level = std::make_unique<Twl_converter>(*converter);
            level->show();
        }
        prompts->pushPath(path);
        QTest::mouseClick(child<QPushButton>(*level, "open_btn"), Qt::LeftButton);
    }
    // Its Convert, the explorer question answered No.
    void convertLevel()
    {
        prompts->pushResult(platform::mrNo);
        QTest::mouseClick(child<QPushButton>(*level, "convert_btn"), Qt::LeftButton);
    }
    // The main menu's "File Converter": `act` runs in the window, which is then closed.
    void fromMenu(const std::function<void(QWidget&)>& act)
    {
        testenv::onNextModal([&act](QWidget* modal) {
            act(*modal);
            modal->close();
        });
        converter->show_from_menu();
    }
    void site(int sn, const QString& station, const QString& sname, const QString& swater, bool tnoHeader)
    {
        T_Site_Manager& s = T_Site_Manager::get_instance();
        s._SN(sn);
        s.DelftFEWS_Settings.f_longname = "Long " + station;
        s.DelftFEWS_Settings.f_station_name = station;
        s.DelftFEWS_Settings.f_source_organisation = "Org " + station;
        s.WISKI_Settings.f_sname = sname;
        s.WISKI_Settings.f_swater = swater;
        s.TNO_Settings.f_header_Include = tnoHeader;
        s.store_delftFEWS_settings();
        s.store_WISKI_settings();
        s.store_TNO_settings();
    }
    // The lines of the one file named `base` with any extension in `folder`, removed after reading.
    static QString take(const QString& folder, const QString& base)
    {
        const QStringList files = QDir(folder).entryList({base + ".*"}, QDir::Files);
        if (files.size() != 1)
            return QStringLiteral("<%1 files %2 in %3>").arg(files.size()).arg(base, folder);
        const QString path = folder + "/" + files[0];
        const QString text = TUnicodeFile::readLines(path).value_or(QStringList{"<unreadable>"}).join('\n');
        QFile::remove(path);
        return text;
    }

    std::unique_ptr<Tembeded_text_converter> converter;
    std::unique_ptr<Twl_converter> level;
};

// Every way a recording reaches the converter, every way its giver then lets it
// go, then the menu's converter with each favourite and its Convert: the
// recording shown is the one converted, never one that was freed.
TEST_F(RecordingHoldersTest, TheConverterConvertsWhatItShowsAfterItsGiverLetItGo)
{
    TIniHandler& ini = TIniHandler::getInstance();
    T_Mesured_Data_List& list = T_Mesured_Data_List::getInstance();
    auto toList = [&](const QString& name) {
        const QString path = stored(12345, name);
        list.add_measured_data(T_File_Handler::get_instance().read_file(path));
    };
    auto viewerButton = [&](const QString& name) {
        toList(name);
        testenv::onNextModal([](QWidget* modal) { modal->close(); });
        converter->show_for_recording(list.shared_at(0));
    };
    auto viewerAll = [&](const QString& name) {
        toList(name);
        ASSERT_TRUE(converter->export_recordings({list.shared_at(0)}).isEmpty());
    };
    auto levelConvert = [&](const QString& name) {
        openLevel(stored(12345, name));
        convertLevel();
    };
    const struct {
        const char* road;
        std::function<void(const QString&)> give;
        const char* going;
        std::function<void()> go;
    } cases[] = {
        {"level window's Convert", levelConvert, "window closed", [&] { level.reset(); }},
        {"level window's Convert", levelConvert, "another file opened there", [&] { openLevel(stored(12345, "next.WZ5")); }},
        {"level window's Convert", levelConvert, "a file that is none opened there", [&] { openLevel("/nowhere/none.WZ5"); }},
        {"viewer's export button", viewerButton, "recording removed", [&] { list.remove_measured_data_by_Index(0); }},
        {"viewer's export button", viewerButton, "list emptied", [&] { list.clean_measurement_list(); }},
        {"viewer's export of all", viewerAll, "recording removed", [&] { list.remove_measured_data_by_Index(0); }},
        {"viewer's export of all", viewerAll, "list emptied", [&] { list.clean_measurement_list(); }},
    };
    const struct {
        const char* favourite;
        QString folder;
    } favourites[] = {{"XML", ini.XML_Dir()}, {"TNO", ini.TNO_Dir()}, {"WSK", ini.WSK_Dir()}, {"CSV2", ini.CSV2_Dir()}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.road) + ", " + c.going);
        ini.favourite_format("CSV2");
        const QString name = QStringLiteral("given%1").arg(++n);
        c.give(name + ".WZ5");
        QDir(ini.CSV2_Dir()).removeRecursively();
        c.go();
        for (const auto& f : favourites) {
            SCOPED_TRACE(f.favourite);
            ini.favourite_format(f.favourite);
            const int boxes = prompts->requests.size();
            bool enabled = false;
            fromMenu([&](QWidget& w) {
                auto* conv = w.findChild<QPushButton*>("conv_btn");
                enabled = conv->isEnabled();
                if (enabled)
                    QTest::mouseClick(conv, Qt::LeftButton);
            });
            ASSERT_TRUE(enabled) << "the converter holds the recording it shows";
            if (QLatin1String(f.favourite) == QLatin1String("TNO")) {
                // A TNO file takes levels only: refused aloud.
                ASSERT_EQ(prompts->requests.size(), boxes + 1);
                EXPECT_TRUE(prompts->requests.back().text.contains("holds no water levels"));
            } else {
                EXPECT_EQ(prompts->requests.size(), boxes);
                EXPECT_TRUE(take(f.folder, name).contains("Well 7"));
            }
        }
    }
}

// A level export names its own logger's site, also after another logger's
// export through the converter, and never what the converter's edits showed.
TEST_F(RecordingHoldersTest, ALevelExportCarriesItsOwnLoggersSite)
{
    site(12345, "North", "Weir 2", "River X", false);
    site(777, "Spring", "Other Weir", "Other River", true);
    T_Site_Manager::resetInstance();
    TIniHandler& ini = TIniHandler::getInstance();
    ini.DelftFEWS_miss_val("-9999"); // the user's missing value, whichever window exports
    const QString levels = stored(12345, "north.WZ5");
    auto other = std::make_shared<T_MesuredData>(pressure(777, stored(777, "spring.WZ5")));
    const struct {
        const char* format;
        QString folder;
        std::function<void(const QString&)> check;
    } formats[] = {
        {"XML", ini.XML_Dir(),
         [](const QString& text) {
             EXPECT_TRUE(text.contains("<longName>Long North</longName>")) << text.toStdString();
             EXPECT_TRUE(text.contains("<stationName>North</stationName>"));
             EXPECT_TRUE(text.contains("<sourceOrganisation>Org North</sourceOrganisation>"));
             EXPECT_TRUE(text.contains("<missVal>-9999</missVal>"));
         }},
        {"WSK", ini.WSK_Dir(),
         [](const QString& text) { EXPECT_TRUE(text.contains("#SNAMEWeir 2|*|#SWATERRiver X|*|")) << text.toStdString(); }},
        {"TNO", ini.TNO_Dir(),
         [](const QString& text) {
             EXPECT_FALSE(text.contains("#TNO_NITG_EXCHANGE_FILE")) << text.toStdString();
             EXPECT_FALSE(text.isEmpty());
         }},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        ini.favourite_format(f.format);
        openLevel(levels);
        convertLevel();
        f.check(take(f.folder, "north"));
        // Another logger's export through the converter, its Convert pressed.
        testenv::onNextModal([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("conv_btn"), Qt::LeftButton);
            modal->close();
        });
        converter->show_for_recording(other);
        if (QLatin1String(f.format) != QLatin1String("TNO")) {
            EXPECT_TRUE(take(f.folder, "spring").contains(QLatin1String(f.format) == QLatin1String("XML")
                                                               ? "<stationName>Spring</stationName>"
                                                               : "#SNAMEOther Weir|*|"));
        }
        openLevel(levels);
        convertLevel();
        f.check(take(f.folder, "north"));
    }
}

TEST_F(RecordingHoldersTest, TheLevelWindowsDataExportConverterConvertsAFileOpenedInIt)
{
    const QString path = stored(12345, "inside.WZ5");
    level = std::make_unique<Twl_converter>(*converter);
    level->show();
    bool enabled = false;
    testenv::onNextModal([&](QWidget* modal) {
        prompts->pushPath(path);
        QTest::mouseClick(modal->findChild<QPushButton*>("open_btn"), Qt::LeftButton);
        auto* conv = modal->findChild<QPushButton*>("conv_btn");
        enabled = conv->isEnabled();
        QTest::mouseClick(conv, Qt::LeftButton);
        modal->close();
    });
    QTest::mouseClick(child<QPushButton>(*level, "converter_btn"), Qt::LeftButton);
    EXPECT_TRUE(enabled);
    // Into the format's export folder, as from the main menu.
    EXPECT_TRUE(take(TIniHandler::getInstance().CSV2_Dir(), "inside").contains("Well 7"));
}

// A format clicked in the tree but not made the favourite is shown no longer
// once the window is activated again or another page is chosen.
TEST_F(RecordingHoldersTest, TheLevelWindowShowsThePreferredFormatAgainOnActivationAndPageChange)
{
    TIniHandler::getInstance().favourite_format("WSK");
    level = std::make_unique<Twl_converter>(*converter);
    level->show();
    auto* tree = child<QTreeWidget>(*level, "format_tree");
    auto* pages = child<QTabWidget>(*level, "pages");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"activation",
         [&] {
             QApplication::setActiveWindow(nullptr);
             QApplication::setActiveWindow(level.get());
         }},
        {"page change", [&] { pages->setCurrentIndex(0); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        pages->setCurrentIndex(pages->count() - 1);
        tree->setCurrentItem(root->child(f_CSV1));
        emit tree->itemClicked(root->child(f_CSV1), 0);
        act();
        EXPECT_EQ(tree->currentItem(), root->child(f_Wiski));
    }
}

// A recording handed over by the viewer or the level window and then exported
// from the converter in a format picked in its tree: the file names that
// logger's own site (here none), not the site of a file opened there before.
TEST_F(RecordingHoldersTest, AFormatPickedInTheConverterNamesTheHandedLoggersOwnSite)
{
    site(777, "Spring", "Other Weir", "Other River", true);
    T_Site_Manager::resetInstance();
    TIniHandler& ini = TIniHandler::getInstance();
    const QString spring = stored(777, "spring.WZ5");
    const QString north = stored(12345, "north.WZ5");
    auto pickAndConvert = [](QWidget& w, TFormat f) {
        auto* tree = w.findChild<QTreeWidget*>("format_tree");
        QTreeWidgetItem* node = tree->topLevelItem(0)->child(f);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QTest::mouseClick(w.findChild<QPushButton*>("conv_btn"), Qt::LeftButton);
    };
    const std::pair<const char*, std::function<void(TFormat)>> roads[] = {
        {"viewer's export button",
         [&](TFormat f) {
             testenv::onNextModal([&](QWidget* modal) {
                 pickAndConvert(*modal, f);
                 modal->close();
             });
             converter->show_for_recording(std::make_shared<T_MesuredData>(pressure(12345, north)));
         }},
        {"level window's Convert, then File Converter",
         [&](TFormat f) {
             openLevel(north);
             convertLevel();
             QFile::remove(ini.CSV2_Dir() + "/north.CSV");
             fromMenu([&](QWidget& w) { pickAndConvert(w, f); });
         }},
    };
    const struct {
        TFormat format;
        QString folder;
    } formats[] = {{f_XML, ini.XML_Dir()}, {f_Wiski, ini.WSK_Dir()}};
    for (const auto& [road, give] : roads)
        for (const auto& f : formats) {
            SCOPED_TRACE(std::string(road) + ", format " + std::to_string(f.format));
            ini.favourite_format("CSV2");
            // Logger 777's file opened in the converter: its site shows on every format page.
            fromMenu([&](QWidget& w) {
                prompts->pushPath(spring);
                QTest::mouseClick(w.findChild<QPushButton*>("open_btn"), Qt::LeftButton);
            });
            give(f.format);
            const QString text = take(f.folder, "north");
            EXPECT_TRUE(text.contains("Well 7")) << text.toStdString();
            for (const char* other : {"Spring", "Other Weir", "Other River"})
                EXPECT_FALSE(text.contains(other)) << other;
        }
}

// Reopened, the level window lets its file go: "Convert" is disabled and the status asks for a file.
// Unchecked by the user, no pressure channel is chosen: Convert then computes no level, writes no
// file, and says why.
TEST_F(RecordingHoldersTest, TheLevelWindowsConvertWithoutAPressureChannelWritesNothing)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString path = stored(12345, "north.WZ5");
    const std::tuple<const char*, std::function<void()>, bool> ways[] = {
        {"window reopened",
         [&] {
             level->close();
             level->show();
         },
         false},
        {"difference box unchecked",
         [&] { QTest::mouseClick(child<QCheckBox>(*level, "delta_p_check"), Qt::LeftButton); }, true},
    };
    for (const auto& [way, act, offered] : ways) {
        SCOPED_TRACE(way);
        openLevel(path);
        convertLevel();
        ASSERT_TRUE(take(ini.CSV2_Dir(), "north").contains("1.275"));
        act();
        EXPECT_EQ(child<QPushButton>(*level, "convert_btn")->isEnabled(), offered);
        const int boxes = prompts->requests.size();
        QTest::mouseClick(child<QPushButton>(*level, "convert_btn"), Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(ini.CSV2_Dir() + "/north.CSV"));
        if (!offered) {
            EXPECT_EQ(child<QLabel>(*level, "status_panel_0")->text(), "Open File");
            continue;
        }
        ASSERT_GT(prompts->requests.size(), boxes);
        EXPECT_TRUE(prompts->requests.back().text.contains("Pressure Channel"))
            << prompts->requests.back().text.toStdString();
    }
}

} // namespace
