// The data handler without a window: file names of new recordings, pages
// turned into recordings, the water-level calculations, and starting the
// configuration write.

#include "config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "device/Data_Handler.h"
#include "device/programming_services.h"
#include "platform/prompt.h"
#include "sim_device.h"
#include "test_env.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A data page: header with the logger time, then entries of (channel, step, value).
T_WEZPage dataPage(int page_no, std::uint32_t loggerTime, std::initializer_list<std::tuple<int, int, float>> entries)
{
    // Builds the page byte by byte, so the tests control exactly what reorganize() has to decode.
    T_WEZPage p;
    p.page_no = page_no;
    // The logger time goes into bytes 2..5, high byte first: 1000 is stored as 0, 0, 3, 232.
    for (int i = 0; i < 4; ++i)
        p.content[std::size_t(2 + i)] = std::uint8_t(loggerTime >> (24 - 8 * i));
    int at = wez::headerSize;
    for (auto [ch, step, value] : entries) {
        std::uint8_t b[4];
        T_Bus::SetSingle(b, value);
        // The channel takes the high four bits and the time step the low four, so channel 1 with
        // step 10 becomes 0x1A. Neither may exceed 15.
        p.content[std::size_t(at)] = std::uint8_t(ch << 4 | step);
        // Only three of the four bytes of the float fit into an entry. The lost byte is why 0.1
        // reads back as 0.0999985.
        std::copy_n(b, 3, p.content.begin() + at + 1);
        at += wez::entrySize;
    }
    // Marks every unused entry, so an empty entry list gives a page that ends at once.
    for (; at < wez::pageSize; at += wez::entrySize)
        p.content[std::size_t(at)] = 0xFF; // end of page
    return p;
}

// Members are built in this order and destroyed in reverse. The handler holds on to the recorder,
// device and lists passed to it, so it has to stay last.
class DataHandler : public ::testing::Test {
protected:
    DataHandler() : handler(&recorder, *dev.handler, list, wlc) {}

    // The list takes ownership, and the returned reference lets a test go on filling the
    // recording. It is valid only while the list keeps that recording.
    T_MesuredData& addRecording(const QString& key, TDateTime start, std::int32_t sn, const QString& identity,
                                int gsm = -1)
    {
        auto rec = std::make_unique<T_MesuredData>();
        rec->record_number = key;
        rec->start_time = start;
        rec->device_info.SN = sn;
        rec->device_info.Identity = identity;
        rec->device_info.GSMTyp = gsm;
        return *list.add_measured_data(std::move(rec));
    }

    testenv::ScopedConfig config;
    SimDevice dev;
    platform::MessageRecorder recorder;
    T_Mesured_Data_List list;
    T_WL_Calculation_list wlc;
    T_Data_Handler handler;
};

// Placeholders are joined by an underscore even though the prototype has none: serial number and
// start date give 123_06_05_2014. A space in the identity becomes a hyphen through the prototype
// but stays in names by identity. When nothing usable remains, as with "?" or "..", the record
// number serves as the name, and an unknown record number gives an empty string.
TEST_F(DataHandler, FileNamesByPrototypeAndByIdentity)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const TDateTime start = YDateTime::EncodeDateTime(2014, 5, 6, 7, 8, 9, 0);
    addRecording("123_1_2014_05_06_07_08_09", start, 123, "AB C");
    addRecording("9_1_x", start, 9, "x", 3);
    addRecording("5_1_2014", start, 5, "a?b|c\\d:e\x01");
    addRecording("6_1_2014", start, 6, "..");
    addRecording("7_1_2014", start, 7, ".\u202Eab\u200B c\u0085");
    struct Case {
        QString prototype;
        bool byIdentity;
        QString rec_no, expected;
    };
    const Case cases[] = {
        {"&SN;&Start_Date;", false, "123_1_2014_05_06_07_08_09", "123_06_05_2014.WZ5"},
        {"&DeviceID;", false, "123_1_2014_05_06_07_08_09", "AB-C.WZ5"},
        {"&DeviceID;&Start_Time;&user_text_1;", false, "123_1_2014_05_06_07_08_09", "AB-C_07_08_09_user1.WZ5"},
        {"", true, "123_1_2014_05_06_07_08_09", "AB C_06_05_2014-07_08_09.WZ5"},
        {"&DeviceID;", false, "9_1_x", "GSM-Typ3-S9-.WZ5"},
        {"", true, "9_1_x", "GSM-Typ3-SN9-06_05_2014-07_08_09.WZ5"},
        {"", true, "5_1_2014", "abcde_06_05_2014-07_08_09.WZ5"}, // no separator, colon or control character
        {"..", false, "5_1_2014", "5_1_2014.WZ5"},               // never the folder itself
        {"&user_text_2;", false, "5_1_2014", "user2.WZ5"},
        {"?", false, "5_1_2014", "5_1_2014.WZ5"},
        // Never a hidden file, and no invisible or reordering character.
        {"", true, "6_1_2014", "_06_05_2014-07_08_09.WZ5"},
        {"&DeviceID;", false, "6_1_2014", "6_1_2014.WZ5"},
        {"", true, "7_1_2014", "ab c_06_05_2014-07_08_09.WZ5"},
        {"&SN;", false, "not loaded", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prototype.toStdString() + " " + c.rec_no.toStdString());
        // Set for every case, also when naming by identity, so no prototype is left over from the
        // case before.
        ini.name_prototype(c.prototype);
        EXPECT_EQ(handler.get_filename(c.byIdentity, c.rec_no), c.expected);
    }
    // A name the file system takes, with room for a number that keeps two apart.
    ini.user_text_1(QString(300, QChar(0x00E4)));
    // The text is 300 characters of two UTF-8 bytes each, 600 bytes in all, so the name has to be
    // cut.
    ini.name_prototype("&user_text_1;");
    const QString longName = handler.get_filename(false, "5_1_2014");
    // The last character before the extension must be whole, because cutting by bytes could split
    // it in two.
    EXPECT_TRUE(longName.endsWith(QString(QChar(0x00E4)) + ".WZ5")) << longName.toStdString();
    // The limit counts bytes, not characters. With 8 bytes kept free, 247 remain, which is room
    // for at most 121 of these characters plus the extension.
    EXPECT_LE(longName.toUtf8().size() + 8, 255);
}

// On page 20 the steps add up from the header time: 1000 + 5 holds channels 1 and 2, because the
// second entry has step 0, and another 10 gives 1015. Page 21 begins at 1015 with step 0, so its
// value joins the existing mark and two marks remain.
TEST_F(DataHandler, ReorganizeTurnsPagesIntoRecordingsOnce)
{
    T_WEZ_Memory& memory = dev.handler->memory();
    auto record = std::make_unique<T_WEZ_Record>();
    record->Record_No = "1_1_a";
    record->Device_info.ActiveChannels = 0x000E;
    record->add_page(dataPage(20, 1000, {{1, 5, 1.25f}, {2, 0, 0.1f}, {1, 10, 2.5f}}));
    record->add_page(dataPage(21, 1015, {{1, 0, 3.0f}})); // the same instant as the last of page 20
    memory.add_Record(std::move(record));
    auto steps = std::make_unique<T_WEZ_Record>();
    steps->Record_No = "1_2_b";
    steps->Device_info.ActiveChannels = 0x0002;
    // The page starts out with end marks only. The first entry, bytes 8 to 11, is then overwritten
    // with a step that carries no measurement.
    T_WEZPage onlySteps = dataPage(30, 2000, {});
    onlySteps.content[8] = 0xF0; // a long step of 60 s
    onlySteps.content[11] = 60;
    steps->add_page(onlySteps);
    memory.add_Record(std::move(steps));

    handler.reorganize();
    handler.reorganize(); // recordings already loaded stay as they are
    ASSERT_EQ(list.count(), 2);
    const T_MesuredData& rec = *list.at(0);
    const T_TimeList& marks = rec.time_list();
    ASSERT_EQ(marks.count(), 2);
    EXPECT_DOUBLE_EQ(marks.at(0).time(), YDateTime::GsmTimeToDateTime(1005));
    ASSERT_EQ(marks.at(0).ch_list().size(), 2u);
    EXPECT_DOUBLE_EQ(marks.at(0).get_value_by_ch(2)->meas_value, 0.0999985); // three bytes, rounded to 7 decimals
    // Both values of channel 1 at 1015 are kept, 2.5 from page 20 and 3.0 from page 21.
    EXPECT_EQ(marks.at(1).ch_list().size(), 2u);
    // Bit n stands for channel n. The device announced channels 1 to 3 (0x000E), but channel 3
    // never delivered a value, so its bit is cleared.
    EXPECT_EQ(rec.device_info.ActiveChannels, 0x0006);
    EXPECT_EQ(rec.viewer_options.selected_channels, 0x0006);
    const T_MesuredData& empty = *list.at(1);
    // A long step alone still leaves a time mark, but without channels, so the announced channel 1
    // is cleared too.
    ASSERT_EQ(empty.time_list().count(), 1);
    EXPECT_TRUE(empty.time_list().at(0).ch_list().empty());
    EXPECT_EQ(empty.device_info.ActiveChannels, 0);
}

// Stands in for the dialog: it agrees without opening a window and keeps the identity texts it was
// given, so a test can see which recordings were asked about.
class YesQuestion : public Task_wl_calc {
public:
    void set_fname(const QString&) override {}
    void set_devID(const QString& id) override { asked << id; }
    int show_modal() override { return platform::mrYes; }
    QStringList asked;
};

// The well has a second channel to calculate with, while the single recording has only channel 1,
// so the user is asked about that one alone. The barometer gets no calculation of its own, since
// its water-level flag is not set.
TEST_F(DataHandler, WaterLevelCalculationsOfOneAndOfTwoRecordings)
{
    // Height is pressure over density times g: 10000 Pa over 1000 kg/m3 is about 1.02 m at g =
    // 9.80665.
    const double metre = 0.1 * 1e5 / (1000 * TIniHandler::getInstance().G()); // 0.1 bar of water
    const TDateTime day = 40000;
    auto& master = addRecording("m", day, 1, "Well");
    auto& baro = addRecording("b", day - 1, 2, "Baro");
    auto& single = addRecording("s", day, 3, "One");
    for (T_MesuredData* r : {&master, &single}) {
        r->device_info.ConfigWaterLevel = true;
        r->device_info.density = 1000;
    }
    master.device_info.ActiveChannels = 0x0006;
    single.device_info.ActiveChannels = 0x0002;
    baro.device_info.ActiveChannels = 0x0002;
    // Against the barometer's 1.0, 1.1 and 1.2 bar these leave 0, 0.1 and 0 bar.
    const double p1[] = {1.0, 1.2, 1.2};
    for (int k = 0; k < 3; ++k) {
        auto m = std::make_unique<T_TimeMark>(day + k / 24.0);
        m->add_ch_and_val({1, p1[k]});
        m->add_ch_and_val({2, 0.5});
        master.add_time_mark(std::move(m));
        auto s = std::make_unique<T_TimeMark>(day + k / 24.0);
        s->add_ch_and_val({1, 0.2});
        single.add_time_mark(std::move(s));
    }
    for (int k = 0; k < 2; ++k) { // barometer every two hours from the master's start on
        auto b = std::make_unique<T_TimeMark>(day + 2 * k / 24.0);
        b->add_ch_and_val({1, 1.0 + 0.2 * k});
        baro.add_time_mark(std::move(b));
    }
    YesQuestion question;
    // Has to come before build_wlc_list(), which asks the question while it builds the list.
    wlc.set_question(&question);
    handler.build_wlc_list();
    ASSERT_EQ(wlc.count(), 2);
    // The identity isolated, so a direction mark in it cannot turn " SN :3" round.
    EXPECT_EQ(question.asked, QStringList{QStringLiteral("\u2068One\u2069 SN :3")});
    EXPECT_EQ(wlc.at(0)._foreign_channel, 2);
    // The single recording refers to its own channel 1, which stands for a calculation without a
    // second pressure.
    EXPECT_EQ(wlc.at(1)._foreign_channel, 1);

    wlc.update_calculation(&master, 1, &baro, 1, true); // the barometer's P1 subtracted
    handler.calculate_wlc_list(false);
    const T_TimeList& wl = master.WL_time_list();
    ASSERT_EQ(wl.count(), 3);
    // the middle mark takes the barometer interpolated between its two readings
    const double expected[] = {0.0, metre, 0.0};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(wl.at(k).get_value_by_ch(0)->meas_value, expected[k], 1e-9) << k;
    // The full 0.2 bar counts. Subtracting the channel from itself would have given 0.
    EXPECT_NEAR(single.WL_time_list().at(0).get_value_by_ch(0)->meas_value, 2 * metre, 1e-9);

    // The result matches the well's channels 0x0006, not those of the barometer, which has only
    // channel 1.
    handler.find_possible_calc_channels(0);
    EXPECT_EQ(handler._possible_meas_list(), (QStringList{"1", "2"}));
    // Only the well's calculation uses the barometer, so one of the two remains.
    handler.maintain_wlc_list(&baro);
    EXPECT_EQ(wlc.count(), 1);
}

TEST_F(DataHandler, ALevelFromAReadingWithoutValueHasNoValue)
{
    const TDateTime day = 40000;
    auto& master = addRecording("m", day, 1, "Well");
    auto& baro = addRecording("b", day, 2, "Baro");
    master.device_info.density = 1000;
    const double p1[] = {1.2, T_Measurement::kMissingValue, 1.2, 1.2};
    const double air[] = {1.0, 1.0, T_Measurement::kMissingValue};
    for (int k = 0; k < 4; ++k) {
        auto m = std::make_unique<T_TimeMark>(day + k / 24.0);
        m->add_ch_and_val({1, p1[k]});
        master.add_time_mark(std::move(m));
    }
    for (int k = 0; k < 3; ++k) { // hours 0, 1 and 3
        // Leaves out hour 2, so the well's reading there needs the barometer's hours 1 and 3, and
        // hour 3 has no value.
        auto b = std::make_unique<T_TimeMark>(day + (k == 2 ? 3 : k) / 24.0);
        b->add_ch_and_val({1, air[k]});
        baro.add_time_mark(std::move(b));
    }
    wlc.add_calculation(&master, 1, &baro, 1);
    handler.calculate_wlc_list(false);
    const T_TimeList& wl = master.WL_time_list();
    ASSERT_EQ(wl.count(), 4);
    const double metre = 0.2 * 1e5 / (1000 * TIniHandler::getInstance().G());
    EXPECT_NEAR(wl.at(0).get_value_by_ch(0)->meas_value, metre, 1e-9);
    EXPECT_EQ(wl.at(1).get_value_by_ch(0)->meas_value, T_Measurement::kMissingValue) << "the well's reading";
    EXPECT_EQ(wl.at(2).get_value_by_ch(0)->meas_value, T_Measurement::kMissingValue) << "interpolated from none";
    EXPECT_EQ(wl.at(3).get_value_by_ch(0)->meas_value, T_Measurement::kMissingValue) << "the barometer's reading";
}

TEST_F(DataHandler, AStoredDensityNotAbove0GivesWayToTheConfiguredOne)
{
    // 1.2 bar over the configured 998.2 kg/m3 at g 9.80665: 120000 / 9788.998 = 12.258660 m.
    TIniHandler::getInstance().density(998.2);
    TIniHandler::getInstance().G(9.80665);
    auto& master = addRecording("m", 40000, 1, "Well");
    auto m = std::make_unique<T_TimeMark>(40000);
    m->add_ch_and_val({1, 1.2});
    master.add_time_mark(std::move(m));
    // Both sides name the same recording and channel, so nothing is subtracted and the whole 1.2
    // bar counts.
    wlc.add_calculation(&master, 1, &master, 1);
    wlc.update_calculation(&master, 1, &master, 1, true);
    for (const float stored : {-1000.0f, 0.0f}) {
        master.device_info.density = stored;
        // Both densities get the unusable value, so the fallback is tested whichever one the flag
        // selects.
        master.device_info.user_density = stored;
        for (const bool user : {false, true}) {
            handler.calculate_wlc_list(user);
            // Still one mark after repeated calculations: each run replaces the earlier levels
            // instead of adding to them.
            ASSERT_EQ(master.WL_time_list().count(), 1);
            EXPECT_NEAR(master.WL_time_list().at(0).get_value_by_ch(0)->meas_value, 12.258660, 1e-6)
                << stored << " " << user;
        }
    }
}

TEST_F(DataHandler, TwoRecordingsInterpolateBetweenTheNearestMarksThatHoldTheChannel)
{
    // The barometer holds P1 on the even minutes 0..8 (1.0 + 0.05 bar a minute)
    // and only a temperature on the odd ones; the well holds P1 = 2.0 bar at
    // the half minutes 0.5..6.5. Its air pressure at t is 1 + 0.05 t, so over
    // 1000 kg/m3 at g = 9.80665 the level is (1 - 0.05 t) 100000 / 9806.65 m:
    // 9.942233 m at 0.5, 0.509858 m less each minute.
    TIniHandler::getInstance().G(9.80665);
    // Times are counted in days, so a minute is 1/1440.
    const double minute = 1.0 / 1440;
    auto& master = addRecording("m", 40000 + 0.5 * minute, 1, "Well");
    auto& baro = addRecording("b", 40000, 2, "Baro");
    master.device_info.density = 1000;
    for (int k = 0; k < 7; ++k) {
        auto m = std::make_unique<T_TimeMark>(40000 + (k + 0.5) * minute);
        m->add_ch_and_val({1, 2.0});
        master.add_time_mark(std::move(m));
    }
    // Runs to minute 8 so that the well's last reading at 6.5 still lies between two pressures,
    // 1.3 bar at 6 and 1.4 bar at 8.
    for (int k = 0; k <= 8; ++k) {
        auto b = std::make_unique<T_TimeMark>(40000 + k * minute);
        // Every well reading has a temperature mark as one direct neighbour, which has to be
        // passed over. At 0.5 the pressures at 0 and 2 apply, 1.0 and 1.1 bar, giving 1.025 and a
        // difference of 0.975 bar.
        b->add_ch_and_val(k % 2 == 0 ? T_Measurement{1, 1.0 + 0.05 * k} : T_Measurement{3, 12.5});
        baro.add_time_mark(std::move(b));
    }
    wlc.add_calculation(&master, 1, &baro, 1);
    wlc.update_calculation(&master, 1, &baro, 1, true);
    handler.calculate_wlc_list(false);
    const T_TimeList& wl = master.WL_time_list();
    ASSERT_EQ(wl.count(), 7);
    // The tolerance allows for the six-decimal rounding of the two constants, which grows with k.
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(wl.at(k).get_value_by_ch(0)->meas_value, 9.942233 - 0.509858 * k, 2e-6) << k;
}

// Counts how often a configuration is packed, which shows whether a command got as far as
// preparing the write.
class CountingPacker : public T_Programming_Services {
public:
    void pack_configuration(T_Device& d) override
    {
        ++packed;
        d.RecFixCounter = 60;
    }
    int packed = 0;
};

// The configuration write runs on its own thread.
class DataHandlerThreads : public DataHandler {};

// Command 2 must not reach the device at all, while command 3 packs the configuration and reports
// a status.
TEST_F(DataHandlerThreads, ExchangeStartsOnlyForKnownCommands)
{
    dev.identifyAsSimulator();
    CountingPacker packer;
    setProgrammingServices(&packer);
    handler.Start_Data_Exchange(2);
    // Waits for a thread that might have been started, as otherwise the check for no requests
    // could pass too early.
    handler.WaitForExchange();
    EXPECT_TRUE(dev.sim.requests().empty());
    handler.Start_Data_Exchange(3);
    handler.WaitForExchange();
    // The packer is a local object, so it is unregistered before it goes out of scope, and only
    // after the exchange has ended.
    setProgrammingServices(nullptr);
    // Counted over both commands, so it also shows that command 2 packed nothing.
    EXPECT_EQ(packer.packed, 1);
    // The exchange ran on another thread, so its status message can still be waiting in the event
    // queue.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages().contains(platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
}

} // namespace
