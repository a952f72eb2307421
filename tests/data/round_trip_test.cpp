// Every writer and reader pair of a single recording (native WZ5 file, EJU
// file): a recording written and read back, twice over, gives every field
// its reader exposes as the source had it, and a reading never taken stays
// missing.

#include "common/config_env.h"
#include "common/test_env.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/import_EJU.h"
#include "data/logger_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>

namespace {

// Days with the time as a fraction: .25 is 6 of 24 hours, and it is exact in a double.
constexpr double kRoundTripStart = 41060.25; // 2012-05-31 06:00:00
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// P1, P2 and T of a logger with a depth-to-water set-up; the second mark has
// no T reading, the others hold a no-value mark and non-finite readings.
T_MesuredData source()
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Device_Adress = 250;
    d.Class = 5, d.Group = 7, d.Year = 9, d.Week = 20, d.babVersion0310 = true;
    d.SN = 31337;
    d.Identity = QStringLiteral("Well 7");
    d.Comment = "line one\r\nline two\r\n";
    d.BatteryCapacity = 77;
    d.Ringbuffer = true;
    d.AvailableChannels = 0x003E;
    // Bits 1, 2 and 3, the same numbers the marks below use for their channels.
    d.ActiveChannels = 0x000E;
    d.P1Min = -1.0f, d.P1Max = 2.5f, d.P2Min = 0.0f, d.P2Max = 1.5f, d.TMin = -10.0f, d.TMax = 40.0f;
    d.TOB1Min = -5.0f, d.TOB1Max = 5.0f, d.TOB2Min = 1.0f, d.TOB2Max = 2.0f;
    d.RecFixCounter = 600, d.RecordModus = 1, d.RecModCounter = 5, d.RecFastModCounter = 30;
    d.RecSaveCounter = 3, d.RecModChannel = 2, d.RecVal1 = 0.5f, d.RecVal2 = 1.5f;
    // "H2O ", depth to water (bytes 0, 1, 0, 32), B, A, offset, density, calculation value.
    d.UserValArr[0] = std::bit_cast<float>(0x48324F20u);
    // bit_cast keeps the 32 bits as they are; a conversion from the integer would store a
    // different pattern. These elements are therefore compared as bits, not as numbers.
    d.UserValArr[1] = std::bit_cast<float>(0x00010020u);
    d.UserValArr[2] = 10.5f, d.UserValArr[3] = 2.0f, d.UserValArr[4] = 0.125f, d.UserValArr[5] = 998.0f;
    d.UserValArr[6] = 0.5f;
    d.ConfigWaterLevel = true;
    d.conversion_index = d.user_conversion_index = 1;
    // From here to user_calc_value the set-up is repeated in named fields: 10.5, 2, 0.125, 998 and
    // 0.5 are also UserValArr[2] to [6]. Both forms are compared after reading, so change them
    // together.
    d.length_B = d.user_length_B = 10.5f;
    d.length_A = d.user_length_A = 2.0f;
    d.offset = d.user_offset = 0.125f;
    d.density = d.user_density = 998.0f;
    d.user_calc_value = 0.5f;
    // This field is compared too, so a recording read back must have exactly its active channels
    // selected.
    r.viewer_options.selected_channels = d.ActiveChannels;
    r.start_time = kRoundTripStart;
    // The text contains the serial number and the start time set above, so it has to change with
    // them.
    r.record_number = "31337_1_2012_05_31_06_00_00";
    // The finite readings are sums of powers of two, so they pass through float or double without
    // rounding and can be compared exactly.
    const std::vector<std::vector<T_Measurement>> marks = {
        {{1, 1.25}, {2, 0.5}, {3, 12.25}},
        {{1, 1.5}, {2, T_Measurement::kMissingValue}}, // no T reading taken
        {{1, kNaN}, {2, kInf}, {3, -kInf}},
        {{1, 0.75}, {2, 0.25}, {3, 12.5}},
    };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // One mark a minute: a day has 1440 minutes, so mark 2 lies 2/1440 of a day after the
        // start.
        auto m = std::make_unique<T_TimeMark>(kRoundTripStart + double(i) / 1440.0);
        m->set_ch_list(marks[i]);
        r.add_time_mark(std::move(m));
    }
    return r;
}

// Values are compared as text because NaN never equals itself as a number, while "nan" equals
// "nan". Seventeen significant digits are enough to tell any two different finite doubles apart.
QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// One field a reader exposes; `ejuGives` is what the EJU reader gives for a
// field that format does not hold (empty: it holds it).
struct Field {
    const char* name;
    std::function<QString(const T_MesuredData&)> get;
    // The default empty text means the field must come back from an EJU file as the source had it.
    // Device_Adress is the one entry that sets it.
    const char* ejuGives = "";
};

// Builds the table that the test walks for both formats. A new field needs only a name and a
// getter here, plus a value in source() that differs from its default, or a lost field would go
// unnoticed.
std::vector<Field> fields()
{
    using R = const T_MesuredData&;
    std::vector<Field> f = {
        {"Device_Adress", [](R r) { return num(r.device_info.Device_Adress); }, "0"},
        {"GSMTyp", [](R r) { return num(r.device_info.GSMTyp); }},
        {"SN", [](R r) { return num(r.device_info.SN); }},
        {"Class", [](R r) { return num(r.device_info.Class); }},
        {"Group", [](R r) { return num(r.device_info.Group); }},
        {"Year", [](R r) { return num(r.device_info.Year); }},
        {"Week", [](R r) { return num(r.device_info.Week); }},
        {"babVersion0310", [](R r) { return num(r.device_info.babVersion0310); }},
        {"Identity", [](R r) { return r.device_info.Identity; }},
        {"Comment", [](R r) { return QString::fromLatin1(r.device_info.Comment); }},
        {"BatteryCapacity", [](R r) { return num(r.device_info.BatteryCapacity); }},
        {"Ringbuffer", [](R r) { return num(r.device_info.Ringbuffer); }},
        {"AvailableChannels", [](R r) { return num(r.device_info.AvailableChannels); }},
        {"ActiveChannels", [](R r) { return num(r.device_info.ActiveChannels); }},
        {"P1Min", [](R r) { return num(r.device_info.P1Min); }},
        {"P1Max", [](R r) { return num(r.device_info.P1Max); }},
        {"P2Min", [](R r) { return num(r.device_info.P2Min); }},
        {"P2Max", [](R r) { return num(r.device_info.P2Max); }},
        {"TMin", [](R r) { return num(r.device_info.TMin); }},
        {"TMax", [](R r) { return num(r.device_info.TMax); }},
        {"TOB1Min", [](R r) { return num(r.device_info.TOB1Min); }},
        {"TOB1Max", [](R r) { return num(r.device_info.TOB1Max); }},
        {"TOB2Min", [](R r) { return num(r.device_info.TOB2Min); }},
        {"TOB2Max", [](R r) { return num(r.device_info.TOB2Max); }},
        {"RecFixCounter", [](R r) { return num(r.device_info.RecFixCounter); }},
        {"RecordModus", [](R r) { return num(r.device_info.RecordModus); }},
        {"RecModCounter", [](R r) { return num(r.device_info.RecModCounter); }},
        {"RecFastModCounter", [](R r) { return num(r.device_info.RecFastModCounter); }},
        {"RecSaveCounter", [](R r) { return num(r.device_info.RecSaveCounter); }},
        {"RecModChannel", [](R r) { return num(r.device_info.RecModChannel); }},
        {"RecVal1", [](R r) { return num(r.device_info.RecVal1); }},
        {"RecVal2", [](R r) { return num(r.device_info.RecVal2); }},
        {"ConfigWaterLevel", [](R r) { return num(r.device_info.ConfigWaterLevel); }},
        {"conversion_index", [](R r) { return num(r.device_info.conversion_index); }},
        {"length_A", [](R r) { return num(r.device_info.length_A); }},
        {"length_B", [](R r) { return num(r.device_info.length_B); }},
        {"offset", [](R r) { return num(r.device_info.offset); }},
        {"density", [](R r) { return num(r.device_info.density); }},
        {"user_conversion_index", [](R r) { return num(r.device_info.user_conversion_index); }},
        {"user_length_A", [](R r) { return num(r.device_info.user_length_A); }},
        {"user_length_B", [](R r) { return num(r.device_info.user_length_B); }},
        {"user_offset", [](R r) { return num(r.device_info.user_offset); }},
        {"user_density", [](R r) { return num(r.device_info.user_density); }},
        {"user_calc_value", [](R r) { return num(r.device_info.user_calc_value); }},
        {"file_status", [](R r) { return num(r.device_info.file_status); }},
        {"start_time", [](R r) { return num(r.start_time); }},
        {"record_number", [](R r) { return r.record_number; }},
        {"selected_channels", [](R r) { return num(r.viewer_options.selected_channels); }},
    };
    // The index is captured by value because the getters are called long after this loop has
    // ended. Elements 7 to 11 are not set in source(), so they are compared at their initial
    // value.
    for (int i = 0; i < 12; ++i)
        f.push_back({"UserValArr", [i](R r) {
                         // Comparing the bits catches changes a float comparison would miss, such
                         // as 0 against -0. Every 32-bit value fits a double exactly, so element 0
                         // prints as 1211256608.
                         return num(std::bit_cast<std::uint32_t>(r.device_info.UserValArr[std::size_t(i)]));
                     }});
    return f;
}

// The marks as "time: channel=value ..." lines; a missing reading is simply absent.
QStringList marks(const T_MesuredData& r)
{
    QStringList out;
    for (int i = 0; i < r.time_list().count(); ++i) {
        const T_TimeMark& m = r.time_list().at(i);
        QString line = num(m.time()) + ":";
        // Absent means that the list has no entry for the channel. An entry that holds
        // kMissingValue is printed like any other, as 2=-9999, so the two cases stay distinct.
        for (const T_Measurement& v : m.ch_list())
            line += " " + num(v.channel_number) + "=" + num(v.meas_value);
        out << line;
    }
    return out;
}

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The singletons outlive a test, so they are dropped before and after each one, in
        // opposite orders; nothing held by an earlier test reaches this one.
        T_LOGGER_FILE::resetInstance();
        T_Channel_names::resetInstance();
        T_File_Handler::resetInstance();
    }
    void TearDown() override
    {
        T_File_Handler::resetInstance();
        T_Channel_names::resetInstance();
        T_LOGGER_FILE::resetInstance();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the configuration is
    // in place during both resets.
    testenv::ScopedConfig cfg;
};

TEST_F(RoundTrip, EveryWriterAndReaderKeepsEachFieldAndNoReadingIsInvented)
{
    // Taken after SetUp has reset the instance. The lambdas below keep this reference, so the
    // handler must not be reset until the test is over.
    T_File_Handler& h = T_File_Handler::get_instance();
    // Both formats are brought to the same two signatures, so one loop can drive them; what
    // differs, such as the version text for EJU, stays inside the lambdas.
    const struct Pair {
        const char* name;
        std::function<void(const T_MesuredData&, const QString&)> write;
        std::function<std::unique_ptr<T_MesuredData>(const QString&)> read;
        bool eju;
    } pairs[] = {
        {"WZ5", [&h](const T_MesuredData& r, const QString& p) { h.write_single_file(false, r.record_number, p, r); },
         [&h](const QString& p) { return h.read_file(p); }, false},
        {"EJU", [&h](const T_MesuredData& r, const QString& p) { h.write_EJUFile(r, "4.11", p); },
         [&h](const QString& p) { return h.read_EJUFile(p); }, true},
    };
    const T_MesuredData src = source();
    // The second line has no "3=" at all: a reader that filled the gap with any value, even -9999,
    // would fail here.
    const QStringList wanted = {
        num(kRoundTripStart) + ": 1=1.25 2=0.5 3=12.25",
        num(kRoundTripStart + 1 / 1440.0) + ": 1=1.5 2=-9999",
        num(kRoundTripStart + 2 / 1440.0) + ": 1=nan 2=inf 3=-inf",
        num(kRoundTripStart + 3 / 1440.0) + ": 1=0.75 2=0.25 3=12.5",
    };
    // Checks the source itself first, so a later mismatch points to a writer or reader and not to
    // the test data.
    ASSERT_EQ(marks(src), wanted);
    const std::vector<Field> table = fields();
    for (const Pair& pair : pairs) {
        const QString dir = testenv::freshDir(pair.name);
        const T_MesuredData* from = &src;
        // Declared outside the copy loop because the second pass writes from the recording the
        // first pass read.
        std::unique_ptr<T_MesuredData> back;
        // The copy of a copy: what one round trip gives, the next one keeps.
        for (int copy = 1; copy <= 2; ++copy) {
            SCOPED_TRACE(testing::Message() << pair.name << " copy " << copy);
            const QString path = dir + QStringLiteral("/copy%1.").arg(copy) + pair.name;
            pair.write(*from, path);
            // On the second pass this frees the recording that from points to, so the write must
            // come first, and from is not used again until it is set anew below.
            back = pair.read(path);
            // Stops the test on a failed read, since everything below dereferences the result.
            ASSERT_TRUE(back);
            EXPECT_EQ(back->file_name, path);
            EXPECT_EQ(back->is_EJU, pair.eju);
            for (const Field& f : table) {
                // Device_Adress is wanted as 250 from WZ5 but as 0 from EJU. The other fields are
                // measured against src, not against the previous copy, so a small change in each
                // pass cannot slip through.
                const QString want = pair.eju && *f.ejuGives ? QString::fromLatin1(f.ejuGives) : f.get(src);
                EXPECT_EQ(f.get(*back), want) << f.name;
            }
            EXPECT_EQ(marks(*back), wanted);
            // The copy just checked becomes the source of the next pass.
            from = back.get();
        }
    }
}

} // namespace
