/*
 * Checks the in-memory model of a recording: readings grouped into time marks, marks held in a
 * time-ordered list, and a shared list of recordings. A mark's time is turned into a text key of
 * at most seven decimals, and that key decides whether two times are the same instant. Marks reach
 * a recording singly or as a batch, and both routes must give the same list. The ordinary list and
 * the water-level list of one recording are filled and searched separately. Recordings belong to a
 * single instance, which its tests reset so that entries do not carry over.
 */
#include "data/measured_Data.h"
#include "data/measurement_list.h"

#include "core/FormatSettings.h"

#include "format_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds a mark with exactly one reading, for handing over to a recording, which takes ownership.
// The default channel and value serve tests in which only the time matters.
std::unique_ptr<T_TimeMark> mark(double t, int ch = 0, double v = 1.0)
{
    auto m = std::make_unique<T_TimeMark>(t);
    m->add_ch_and_val(T_Measurement{ch, v});
    return m;
}

std::unique_ptr<T_MesuredData> recordingNamed(const QString& recNo, const QString& file = QString())
{
    auto r = std::make_unique<T_MesuredData>();
    r->record_number = recNo;
    r->file_name = file;
    return r;
}

TEST(MeasurementModel, NewPiecesHoldTheirDefaults)
{
    const T_Measurement m;
    EXPECT_EQ(m.channel_number, -1);
    EXPECT_EQ(m.meas_value, -9999.0);
    const T_ViewerOptions o;
    EXPECT_EQ(o.selected_channels, 0);
    EXPECT_EQ(o.selection_case, -1);

    T_Device_Info d;
    EXPECT_EQ(d.Device_Adress, 250);
    EXPECT_EQ(d.Device_Time, EncodeDate(2008, 11, 11));
    EXPECT_EQ(d.Overstort_Form, -1);
    EXPECT_EQ(d.GSMTyp, -1);
    EXPECT_EQ(d.file_status, 0);
    EXPECT_EQ(d.density, 0.0f);
    // Class 5 with group 10 is a pair that allows conductivity. The two limits are read only after
    // that query has been made.
    d.Class = 5, d.Group = 10;
    EXPECT_TRUE(d.get_allows_conductivity_meas());
    EXPECT_FLOAT_EQ(d.ConductivityMin, 0.01f);
    EXPECT_FLOAT_EQ(d.ConductivityMax, 200.0f);
}

TEST(MeasurementModel, MarkFindsReadingsByChannel)
{
    T_TimeMark m(41000.0);
    m.add_ch_and_val({3, 2.5});
    m.add_ch_and_val({1, 1.5});
    // Channel 3 now occurs twice, since adding does not replace an earlier reading. Lookup must
    // return the first one, 2.5, and not the later 9.0.
    m.add_ch_and_val({3, 9.0});
    ASSERT_NE(m.get_value_by_ch(3), nullptr);
    EXPECT_EQ(m.get_value_by_ch(3)->meas_value, 2.5);
    EXPECT_EQ(m.get_value_by_ch(7), nullptr);
    // Sorting by channel has to be stable: 3, 1, 3 becomes 1, 3, 3 with 2.5 still ahead of 9.0.
    // Otherwise a lookup of channel 3 could change its answer after a sort.
    m.sort_channel_order();
    EXPECT_EQ(m.ch_list()[0].channel_number, 1);
    EXPECT_EQ(m.ch_list()[1].meas_value, 2.5);
    EXPECT_EQ(m.ch_list()[2].meas_value, 9.0);
}

TEST(MeasurementModel, AMarkGrowsFromOneOfItsOwnReadings)
{
    // Four readings fill the first storage; the fifth, copied from the first,
    // makes it grow while the reading still lies in the old storage.
    T_TimeMark m(41000.0);
    for (int ch = 0; ch < 4; ++ch)
        m.add_ch_and_val({ch, 0.5 + ch});
    m.add_ch_and_val(m.ch_list()[0]);
    ASSERT_EQ(m.ch_list().size(), 5u);
    EXPECT_EQ(m.ch_list()[4].channel_number, 0);
    EXPECT_EQ(m.ch_list()[4].meas_value, 0.5);
}

TEST(MeasurementModel, TimeKeyUsesTheUsersSeparator)
{
    for (char sep : {',', '.'}) {
        // The settings apply for one pass of the loop, so the keys must be made while this scope
        // lives.
        ScopedFormatSettings scope(withSeparator(sep));
        T_MesuredData r;
        r.add_time_mark(mark(41000.5));
        EXPECT_EQ(r.time_list().key(0), QStringLiteral("41000") + QLatin1Char(sep) + QStringLiteral("5"));
        // The key is rounded to seven decimals, so the final 4 falls away. The key above shows
        // that trailing zeros are not written: 41000.5 gives one decimal, not seven.
        EXPECT_EQ(T_TimeList::key_of(41000.12345674), QStringLiteral("41000") + QLatin1Char(sep) + "1234567");
    }
}

TEST(MeasurementModel, TimesRoundingAlikeShareOneMark)
{
    T_MesuredData r;
    ASSERT_TRUE(r.add_time_mark(mark(41000.1234567)));
    // A mark whose key is already present is refused, even though its reading is for another
    // channel. The readings are not merged, and the count stays at 1.
    EXPECT_FALSE(r.add_time_mark(mark(41000.1234567, 2)));
    EXPECT_EQ(r.time_list().count(), 1);
    // Both times round to 41000.1234567, one downwards from ...5674 and one upwards from ...5666,
    // so both find the stored mark. A step of one in the seventh decimal, tried after the loop,
    // finds nothing.
    for (double t : {41000.12345674, 41000.12345666}) {
        EXPECT_EQ(r.find_time_mark_by_time(t), &r.time_list().at(0)) << t;
        EXPECT_EQ(r.find_exact_INDEX_by_time(t), 0);
    }
    EXPECT_EQ(r.find_time_mark_by_time(41000.1234568), nullptr);
    EXPECT_EQ(r.find_exact_WL_INDEX_by_time(41000.1234567), -1);
}

TEST(MeasurementModel, MarksStayInTimeOrderWhateverTheInsertionOrder)
{
    T_MesuredData r;
    // The whole parts differ in length on purpose. Ordered as text, 100000.25 would come before
    // 41000.1 and 9999.5 would come last; the list must follow the numeric time.
    for (double t : {41000.3, 41000.1, 41000.2, 9999.5, 100000.25})
        r.add_time_mark(mark(t));
    ASSERT_EQ(r.time_list().count(), 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(r.time_list().at(i - 1).time(), r.time_list().at(i).time());
}

TEST(MeasurementModel, BatchFilesMarksAsAddingThemOneByOneDoes)
{
    // Times that collide within a key, in random order, some keys already present.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> instant(0, 300);
    // The jitter adds at most 3e-8, less than half of the last key decimal (5e-8), so it changes
    // the exact time but never the key. Instants lie 1e-6 apart and keep separate keys.
    std::uniform_int_distribution<int> jitter(0, 3);
    T_MesuredData oneByOne, batched;
    for (T_MesuredData* r : {&oneByOne, &batched})
        for (int k : {5, 100, 299})
            r->add_time_mark(std::make_unique<T_TimeMark>(41000.0 + k * 1e-6));
    struct Reading {
        double time;
        T_Measurement m;
    };
    std::vector<Reading> readings;
    for (int i = 0; i < 2000; ++i)
        readings.push_back({41000.0 + instant(random) * 1e-6 + jitter(random) * 1e-8, {i % 15, double(i)}});
    T_TimeMarkBatch batch;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        // This is the reference behaviour: a reading joins the mark with its key, or starts a new
        // mark that keeps this first reading's exact time.
        if (T_TimeMark* mark = oneByOne.find_time_mark_by_time(r.time)) {
            mark->add_ch_and_val(r.m);
        } else {
            auto fresh = std::make_unique<T_TimeMark>(r.time);
            fresh->add_ch_and_val(r.m);
            oneByOne.add_time_mark(std::move(fresh));
        }
        batch.add(r.time, r.m, i);
    }
    // An instant can be filed without a reading. It must give an empty mark, here at the very
    // front because 40999 precedes the other times.
    batch.add_instant(40999.0, 0);
    oneByOne.add_time_mark(std::make_unique<T_TimeMark>(40999.0));
    batched.add_time_marks(std::move(batch));

    const T_TimeList& a = oneByOne.time_list();
    const T_TimeList& b = batched.time_list();
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i) {
        // Times are compared exactly, not by key. If the first reading of an instant has jitter
        // 2e-8 and a later one has none, the mark must keep the 2e-8.
        ASSERT_EQ(a.at(i).time(), b.at(i).time()) << i;
        ASSERT_EQ(a.at(i).ch_list().size(), b.at(i).ch_list().size()) << i;
        for (std::size_t j = 0; j < a.at(i).ch_list().size(); ++j) {
            EXPECT_EQ(a.at(i).ch_list()[j].channel_number, b.at(i).ch_list()[j].channel_number);
            EXPECT_EQ(a.at(i).ch_list()[j].meas_value, b.at(i).ch_list()[j].meas_value);
        }
    }
    EXPECT_EQ(b.find_exact_index(41000.0 + 100e-6), a.find_exact_index(41000.0 + 100e-6));
}

TEST(MeasurementModel, MarksFiledTogetherKeepTheirReadingsWhenTheyGrowOrAreCopied)
{
    // Readings in time order take the path without a sort; the marks of one
    // batch share their storage, so growing one must not reach its neighbour.
    T_MesuredData r;
    T_TimeMarkBatch first;
    for (int k = 0; k < 3; ++k) {
        // Channel 2 goes in before channel 1 to show that filing keeps the order of arrival and
        // does not sort by channel.
        first.add(41000.0 + k, {2, 20.0 + k}, std::uint64_t(2 * k));
        first.add(41000.0 + k, {1, 10.0 + k}, std::uint64_t(2 * k + 1));
    }
    r.add_time_marks(std::move(first));
    T_TimeMarkBatch second;
    // 41001.0 exists already and grows to three readings, while 41003.0 is new, so the list ends
    // with four marks. The mark at 41002.0 is the neighbour that must stay as it was.
    second.add(41001.0, {3, 31.0}, 0);
    second.add(41003.0, {1, 13.0}, 1);
    r.add_time_marks(std::move(second));

    const auto channels = [](const T_TimeMark& m) {
        std::vector<std::pair<int, double>> out;
        for (const T_Measurement& v : m.ch_list())
            out.emplace_back(v.channel_number, v.meas_value);
        return out;
    };
    using Readings = std::vector<std::pair<int, double>>;
    T_TimeList& list = r.time_list();
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(channels(list.at(0)), (Readings{{2, 20.0}, {1, 10.0}}));
    EXPECT_EQ(channels(list.at(1)), (Readings{{2, 21.0}, {1, 11.0}, {3, 31.0}}));
    EXPECT_EQ(channels(list.at(2)), (Readings{{2, 22.0}, {1, 12.0}}));
    EXPECT_EQ(channels(list.at(3)), (Readings{{1, 13.0}}));

    r.sort_channelOrder_in_timelist();
    EXPECT_EQ(channels(list.at(2)), (Readings{{1, 12.0}, {2, 22.0}}));
    // One mark is copied and one moved out before the list is cleared. Both must keep their
    // readings once the list's marks are gone, and the copy must still be able to grow.
    T_TimeMark copy = list.at(2);
    T_TimeMark moved = std::move(list.at(0));
    list.clear();
    EXPECT_EQ(channels(copy), (Readings{{1, 12.0}, {2, 22.0}}));
    EXPECT_EQ(channels(moved), (Readings{{1, 10.0}, {2, 20.0}}));
    copy.add_ch_and_val({4, 4.0});
    EXPECT_EQ(copy.ch_list().size(), 3u);
}

TEST(MeasurementModel, NearestIndexIsTheFirstInstantAtOrAfter)
{
    T_MesuredData r;
    EXPECT_EQ(r.find_nearest_INDEX_by_time(41000.0), -1);
    for (double t : {41000.0, 41000.5, 41001.0})
        r.add_time_mark(mark(t));
    struct Case {
        double t;
        int expected;
    };
    // A time between two marks goes to the later one, so 41000.2 gives 1 although 41000.0 is
    // closer. Past the last mark the answer is -1, as for an empty list.
    for (const Case& c : {Case{40999.0, 0}, Case{41000.0, 0}, Case{41000.2, 1}, Case{41000.5, 1}, Case{41000.7, 2},
                          Case{41001.0, 2}, Case{41001.5, -1}})
        EXPECT_EQ(r.find_nearest_INDEX_by_time(c.t), c.expected) << c.t;
}

TEST(MeasurementModel, WaterLevelListIsSeparateAndCanBeEmptied)
{
    T_MesuredData r;
    r.add_time_mark(mark(41000.0));
    // The same instant may stand in both lists, as keys collide only within one list. Emptying the
    // water-level list later leaves the ordinary mark in place.
    r.add_WL_time_mark(mark(41000.0, 0, 1.25));
    r.add_WL_time_mark(mark(41000.5, 0, 1.5));
    EXPECT_EQ(r.find_exact_WL_INDEX_by_time(41000.5), 1);
    r.clean_WL_time_list();
    EXPECT_EQ(r.WL_time_list().count(), 0);
    EXPECT_EQ(r.time_list().count(), 1);
}

TEST(MeasurementModel, ChannelFamiliesFollowTheActiveMask)
{
    T_MesuredData r;
    r.device_info.Class = 5;
    r.device_info.Group = 10;
    r.device_info.ActiveChannels = 0x0008;
    EXPECT_FALSE(r.has_active_pressure_channels());
    EXPECT_FALSE(r.has_conductivity_channels());
    // This mask sets bits 2 and 10 and activates both families, whereas bit 3 alone activated
    // neither.
    r.device_info.ActiveChannels = 0x0404;
    EXPECT_TRUE(r.has_active_pressure_channels());
    EXPECT_TRUE(r.has_conductivity_channels());
    EXPECT_TRUE(r.conductivity_channel_present);
    // The mask is unchanged, so the device group also decides whether conductivity channels count.
    r.device_info.Group = 9;
    EXPECT_FALSE(r.has_conductivity_channels());
}

// Gives each test an empty shared list. The reference is bound before SetUp runs, so the tests
// rely on a reset leaving the instance itself in place.
class MeasuredDataList : public ::testing::Test {
protected:
    void SetUp() override { T_Mesured_Data_List::resetInstance(); }
    void TearDown() override { T_Mesured_Data_List::resetInstance(); }
    T_Mesured_Data_List& list = T_Mesured_Data_List::getInstance();
};

TEST_F(MeasuredDataList, LooksUpRecordNumbersWithoutRegardToCase)
{
    list.add_measured_data(recordingNamed("123_1_abc", "/a/x.WZ5"));
    // Numbers that differ only in case do not displace each other; both entries stay, in the order
    // added. The returned pointer refers to the entry the list now owns.
    T_MesuredData* second = list.add_measured_data(recordingNamed("123_1_ABC"));
    EXPECT_EQ(list.count(), 2);
    // A loaded file is found as itself, another one by its record number.
    EXPECT_EQ(list.get_index_by_MeasuredData(*second), 1);
    T_MesuredData outside;
    outside.record_number = "123_1_aBc";
    EXPECT_EQ(list.get_index_by_MeasuredData(outside), 0);
    EXPECT_EQ(list.get_measured_data_by_recNo("123_1_Abc"), list.at(0));
    EXPECT_EQ(list.get_measured_data_by_recNo("nothing"), nullptr);
    // A later change of the number does not re-key the entry.
    second->record_number = "renamed";
    EXPECT_EQ(list.get_measured_data_by_recNo("renamed"), nullptr);
    // The first match without regard to case is removed, which is entry 0, although this spelling
    // was the second entry's. The second moves up to index 0 and its pointer stays valid.
    list.remove_measured_data_by_recNo("123_1_ABC");
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0), second);
}

TEST_F(MeasuredDataList, RemovesOnlyValidIndexesAndCleansAll)
{
    for (const char* n : {"a", "b", "c"})
        list.add_measured_data(recordingNamed(n));
    list.remove_measured_data_by_Index(-1);
    // With three entries the valid indexes are 0 to 2; -1 and 3 are ignored. Removing index 1 then
    // closes the gap, so "c" moves from 2 to 1.
    list.remove_measured_data_by_Index(3);
    EXPECT_EQ(list.count(), 3);
    list.remove_measured_data_by_Index(1);
    EXPECT_EQ(list.key(1), "c");
    list.clean_measurement_list();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(MeasuredDataList, FileNamesCompareExactly)
{
    list.add_measured_data(recordingNamed("a", "/data/Rec.WZ5"));
    EXPECT_TRUE(list.check_by_filename("/data/Rec.WZ5"));
    // Unlike record numbers, file names that differ only in case count as different files.
    EXPECT_FALSE(list.check_by_filename("/data/rec.wz5"));
}

} // namespace
