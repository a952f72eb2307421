/*
 * Checks the graphics settings store at three points: splitting a chart title into serial number
 * and channel, writing one look to an ini file, and saving an edited list over a file that already
 * has sections. The store works on an in-memory list: reading fills it, add, update and erase
 * change it, and only saving brings the file into line. The file tests therefore look at the saved
 * text or sections, or load them through a second manager.
 */
#include "viewer/graf_settings.h"

#include "common/config_env.h"
#include "common/test_env.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

TEST(GrafSettings, ParsesSerialNumberAndChannelFromATitle)
{
    struct Case {
        const char* title;
        const char* sn;
        const char* ch;
    };
    // The channel ends at the first space and the number at the first underscore, so "TOB1 x   -
    // 777_1_2012" gives TOB1 and 777. Without an underscore the number stays empty while the
    // channel is still found. A "WL" title needs no dash, and its number carries the prefix:
    // WL12345.
    const Case cases[] = {
        {"P1       - 12345_3", "12345", "P1"},
        {"TOB1 x   - 777_1_2012", "777", "TOB1"},
        {"WL 12345_3 Height", "WL12345", "WL"},
        {"nodash", "", ""},
        {"P1 - 12345", "", "P1"},
    };
    for (const Case& c : cases) {
        const T_SN_CH r = T_graf_setting_manager::get_sn_and_ch_from_title(c.title);
        EXPECT_EQ(r.SN, c.sn) << c.title;
        EXPECT_EQ(r.CH, c.ch) << c.title;
    }
}

TEST(GrafSettings, WritesTheLookSectionAndReadsItBack)
{
    testenv::ScopedConfig cfg;
    const QString file = cfg.base + "/graphics.ini";
    T_graf_setting_manager store(file);
    T_graf_setting g;
    g._name = "P1       - 12345_3";
    g._channel = "P1", g._SN = "12345";
    g._line_color = Qt::red, g._line_width = 2, g._symbol_type = 1, g._visible = true, g._size = 3;
    g._back_ground = Qt::yellow;
    store.add_setting(g);
    store.save_settings();
    const QString text = QString::fromUtf8(testenv::readFile(file));
    // Key order and colour names are part of the expected format; either line ending is accepted.
    EXPECT_TRUE(text.contains("[P1       - 12345_3]\r\nname=P1       - 12345_3\r\nChannel=P1\r\nSN=12345\r\ntyp=1\r\n"
                              "line_color=clRed\r\nline_width=2\r\nline_type=0\r\nsymbol_type=1\r\nvisible=1\r\n"
                              "size=3\r\nfore_gnd_color=clBlack\r\nback_gnd_color=clYellow")
                || text.contains("[P1       - 12345_3]\nname=P1       - 12345_3\nChannel=P1\nSN=12345\ntyp=1\n"
                                 "line_color=clRed\nline_width=2\nline_type=0\nsymbol_type=1\nvisible=1\n"
                                 "size=3\nfore_gnd_color=clBlack\nback_gnd_color=clYellow"))
        << text.toStdString();

    // A fresh manager proves the values come from the file, not from the first one's list.
    T_graf_setting_manager again(file);
    again.read_settings();
    ASSERT_EQ(again._liste().size(), 1u);
    EXPECT_EQ(again._liste()[0], g);
    // The lookup returns the list's own element, not a copy, and the channel match is
    // case-sensitive.
    EXPECT_EQ(again.get_setting_by_sn_and_channel("12345", "P1"), &again._liste()[0]);
    EXPECT_EQ(again.get_setting_by_sn_and_channel("12345", "p1"), nullptr);
}

TEST(GrafSettings, SavingMakesTheLooksEqualToTheListAndKeepsOtherSections)
{
    testenv::ScopedConfig cfg;
    const QString file = cfg.base + "/graphics.ini";
    testenv::writeFile(file, "[a]\nname=same\nChannel=P1\nSN=1\nline_color=$00112233\n"
                             "[b]\nname=same\nChannel=P2\nSN=1\n"
                             "[general]\nfoo=1\n");
    T_graf_setting_manager store(file);
    store.read_settings();
    ASSERT_EQ(store._liste().size(), 3u);
    EXPECT_EQ(store.get_setting_by_name("same")->_channel, "P1"); // the first of two equal names
    // The hex colour is stored blue, green, red: $00112233 gives red 0x33, green 0x22, blue 0x11.
    EXPECT_EQ(store._liste()[0]._line_color, QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(store._liste()[2]._name, "");
    T_graf_setting look;
    look._line_color = Qt::blue, look._SN = "other";
    // The channel comes first here, unlike in the getter. The entry keeps its own serial number,
    // not the look's "other".
    store.update_setting_by_sn_and_channel("P2", "1", look);
    EXPECT_EQ(store._liste()[1]._line_color, QColor(Qt::blue));
    EXPECT_EQ(store._liste()[1]._SN, "1");
    // Only the first match goes, so the P2 entry survives.
    store.erase_setting_by_name("same");
    store.save_settings();
    platform::IniFile ini(file);
    // "a" is gone and the remaining "same" has its own section; "general" is
    // no look (it has no name) and stays as the user wrote it; no nameless section appears.
    EXPECT_FALSE(ini.sectionExists("a"));
    EXPECT_EQ(ini.readString("general", "foo", {}), "1");
    EXPECT_FALSE(ini.sectionExists(""));
    EXPECT_FALSE(testenv::readFile(file).contains("[]"));
    EXPECT_EQ(ini.readString("same", "Channel", {}), "P2");
}
