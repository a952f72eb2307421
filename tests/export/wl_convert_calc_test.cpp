/*
 * Checks the arithmetic that turns pressure recordings into water levels, without any window or
 * file on disk. Small recordings are built in memory with times counted in days, run through the
 * one-recording or two-recording calculation, and the levels are read back from the recording
 * passed first. The calculations return a count and leave their levels in that recording, so both
 * are checked. Several tests reuse one recording for successive calls and rely on each call
 * replacing the levels of the one before.
 */
#include "export_fixture.h"

#include "export/wl_convert_calc.h"

#include <gtest/gtest.h>

namespace {
constexpr double kMinute = 1.0 / 1440.0;

using exporttest::from_bits;

// Marks every `step` minutes from `start`, each with the given channels' values.
T_MesuredData series(double start, int count, int step, std::initializer_list<std::pair<int, double>> values,
                     double rise = 0)
{
    T_MesuredData r;
    r.start_time = start;
    for (int i = 0; i < count; ++i) {
        // Each time is worked out from the start rather than added to the previous one, so
        // rounding errors do not build up along the series.
        auto m = std::make_unique<T_TimeMark>(start + i * step * kMinute);
        for (auto [ch, v] : values)
            m->add_ch_and_val({ch, v + i * rise});
        r.add_time_mark(std::move(m));
    }
    return r;
}

// Reads the first channel of level mark i, so callers assert the number of levels before they
// index into the list.
double level_at(const T_MesuredData& r, int i)
{
    return r.WL_time_list().at(i).ch_list().front().meas_value;
}
} // namespace

TEST(WaterLevelCalculation, FormulaTableForOneTenthOfABar)
{
    T_MesuredData rec = series(45000, 1, 1, {{1, 0.1}});
    const struct {
        int conversion;
        double expected;
    } cases[] = {{0, 1.0215550}, {1, 3.9784450}, {2, 96.0215550}, {3, 1.0215550}, {-1, 0.0}, {7, 0.0}};
    // The height is h = 0.1 * 100000 / (998.2 * 9.80665) = 1.021555 m. Conversion 0 gives h, 1
    // gives B - h = 5 - 1.021555, and 2 gives A - B + h = 95 + 1.021555. The numbers -1 and 7
    // still produce a level mark, with the value 0.
    for (const auto& c : cases) {
        T_WL_Parameters p;
        p.conversion = c.conversion;
        p.A = 100, p.B = 5, p.density = 998.2;
        EXPECT_EQ(single_file_calculation(rec, 1, p, 9.80665), 1);
        ASSERT_EQ(rec.WL_time_list().count(), 1);
        EXPECT_NEAR(level_at(rec, 0), c.expected, 5e-8) << c.conversion;
    }
}

TEST(WaterLevelCalculation, ConfigurationBytesDecode)
{
    T_Device_Info d;
    d.UserValArr[0] = from_bits(0x48324F20);
    d.UserValArr[1] = from_bits(0x00020020);
    // The other values are exact in a float, but 998.2004 must come back as 998.2, so the density
    // is rounded when it is read.
    d.UserValArr[2] = 5.5f, d.UserValArr[3] = 100.25f, d.UserValArr[4] = 0.5f, d.UserValArr[5] = 998.2004f;
    d.RecVal1 = 0.25f;
    T_WL_Parameters p = read_WL_configuration(d, {}, 1000);
    EXPECT_TRUE(p.config_present);
    EXPECT_EQ(p.conversion, 2);
    EXPECT_DOUBLE_EQ(p.B, 5.5);
    EXPECT_DOUBLE_EQ(p.A, 100.25);
    EXPECT_DOUBLE_EQ(p.offset, 0.5);
    EXPECT_DOUBLE_EQ(p.density, 998.2);
    EXPECT_DOUBLE_EQ(p.trigger_val_1, 0.25);

    d.UserValArr[1] = from_bits(0x00000301);
    p = read_WL_configuration(d, {}, 1000);
    EXPECT_EQ(p.conversion, 3);
    EXPECT_EQ(p.form_class, 3);

    d.UserValArr[1] = from_bits(0x00010099);
    // Set to something other than the 3 just read, so that the result shows the conversion comes
    // from the parameters passed in.
    p.conversion = 1;
    EXPECT_EQ(read_WL_configuration(d, p, 1000).conversion, 1) << "an unknown descriptor keeps the conversion";

    // Without the marker in the first value, A, B and offset are cleared although the device
    // fields still hold them, and the density becomes the third argument.
    d.UserValArr[0] = 0;
    p = read_WL_configuration(d, p, 1000);
    EXPECT_FALSE(p.config_present);
    EXPECT_EQ(p.A + p.B + p.offset, 0.0);
    EXPECT_EQ(p.density, 1000.0);
}

TEST(WaterLevelCalculation, OneRecordingByModeAndMethod)
{
    T_MesuredData rec = series(45000, 2, 1, {{1, 1.2}, {2, 1.0}});
    // The second mark loses channel 2, so no difference can be formed there: it counts in the
    // total of 2 but yields no level.
    rec.time_list().at(1).set_ch_list({{1, 1.3}});
    T_WL_Parameters p;
    p.conversion = 0;
    p.density = 1000;
    const int mode = selection_mode(false, true, true, kMethodDifference);
    EXPECT_EQ(mode, kModeDifference);
    EXPECT_EQ(single_file_calculation(rec, mode, p, 10), 2) << "the total counts every mark";
    ASSERT_EQ(rec.WL_time_list().count(), 1);
    EXPECT_NEAR(level_at(rec, 0), 2.0, 1e-12) << "p = 0.2 bar";

    // With the selected-channel method a checked pressure box wins over the difference box, and P2
    // wins over P1 when both are checked.
    const struct {
        bool d, p1, p2;
        int expected;
    } modes[] = {
        {true, false, false, 0}, {true, true, false, 1}, {false, true, true, 2}, {false, false, false, kModeUndefined}};
    for (const auto& m : modes)
        EXPECT_EQ(selection_mode(m.d, m.p1, m.p2, kMethodSelected), m.expected);
    EXPECT_EQ(single_file_calculation(rec, kModeUndefined, p, 10), 2);
    EXPECT_EQ(rec.WL_time_list().count(), 0) << "no channel chosen computes nothing";
}

TEST(WaterLevelCalculation, DensityAndGravityNotAboveZeroFallBack)
{
    EXPECT_EQ(usable(0, 998.2), 998.2);
    EXPECT_EQ(usable(-3, 9.81), 9.81);
    // NaN compares false with everything, so a plain test for "not above zero" written as x <= 0
    // would let it through.
    EXPECT_EQ(usable(std::nan(""), 9.81), 9.81);
    EXPECT_EQ(usable(1000, 998.2), 1000);
}

TEST(WaterLevelCalculation, TwoRecordingsInterpolateHalfwayAndStopAfterTheSecondEnds)
{
    T_WL_Parameters p;
    p.conversion = 0;
    p.density = 1000;
    // Recording 2 at twice the interval: every second mark exact, the others halfway.
    T_MesuredData r1 = series(45000, 7, 1, {{1, 2.0}});
    // P2 is 1.0, 1.2 and 1.4 bar at minutes 0, 2 and 4. At minute 1 it is taken as 1.1, giving
    // (2.0 - 1.1) * 100000 / (1000 * 10) = 9 m; minutes 5 and 6 lie past the end.
    T_MesuredData r2 = series(45000, 3, 2, {{2, 1.0}}, 0.2);
    EXPECT_EQ(two_files_calculation(r1, 1, r2, 2, p, 10), 5) << "marks after recording 2's last one get no value";
    ASSERT_EQ(r1.WL_time_list().count(), 5);
    EXPECT_NEAR(level_at(r1, 0), 10.0, 1e-7);
    EXPECT_NEAR(level_at(r1, 1), 9.0, 1e-7) << "halfway between 1.0 and 1.2";
    EXPECT_NEAR(level_at(r1, 4), 6.0, 1e-7);

    // Recording 2 starts later: the first level at the first mark at or after its start.
    T_MesuredData late = series(45000 + 2.5 * kMinute, 3, 1, {{2, 1.0}});
    EXPECT_EQ(first_common_index(r1, late), 3);
    // The late recording covers minutes 2.5 to 4.5, so only marks 3 and 4 get a level.
    EXPECT_EQ(two_files_calculation(r1, 1, late, 2, p, 10), 2);
    EXPECT_DOUBLE_EQ(r1.WL_time_list().at(0).time(), r1.time_list().at(3).time());

    // No start index, a foreign channel of -1, a neighbour without the channel: nothing for those marks.
    T_MesuredData after = series(45000 + 60 * kMinute, 2, 1, {{2, 1.0}});
    EXPECT_EQ(first_common_index(r1, after), -1);
    EXPECT_EQ(two_files_calculation(r1, 1, after, 2, p, 10), 0);
    EXPECT_EQ(two_files_calculation(r1, 1, r2, -1, p, 10), 0);
    // Minute 0 now has no P2 and minute 1 has none before it; values are not extrapolated
    // backwards, which leaves minutes 2, 3 and 4.
    r2.time_list().at(0).set_ch_list({{3, 20.0}});
    EXPECT_EQ(two_files_calculation(r1, 1, r2, 2, p, 10), 3) << "marks 0 and 1 lean on a mark without P2";
}

// Recording 2 holds P2 on the even minutes 0..8 (1.0 + 0.05 bar a minute) and
// only a temperature on the odd ones; recording 1 holds P1 = 2.0 bar at the
// half minutes 0.5..6.5. P2 at t is 1 + 0.05 t, so over 1000 kg/m3 at g = 10
// the level is 10 (1 - 0.05 t) = 10 - 0.5 t m: 9.75, 9.25, ..., 6.75.
T_MesuredData everySecondMarkHoldsP2()
{
    T_MesuredData r;
    r.start_time = 45000;
    for (int m = 0; m <= 8; ++m) {
        auto mark = std::make_unique<T_TimeMark>(45000 + m * kMinute);
        mark->add_ch_and_val(m % 2 == 0 ? T_Measurement{2, 1.0 + 0.05 * m} : T_Measurement{3, 12.5});
        r.add_time_mark(std::move(mark));
    }
    return r;
}

TEST(WaterLevelCalculation, TwoRecordingsInterpolateBetweenTheNearestMarksThatHoldTheChannel)
{
    T_WL_Parameters p;
    p.conversion = 0;
    p.density = 1000;
    T_MesuredData r1 = series(45000 + 0.5 * kMinute, 7, 1, {{1, 2.0}});
    const T_MesuredData r2 = everySecondMarkHoldsP2();
    // At minute 0.5 the next mark holds no P2, so the search goes on to minute 2: 1.0 + 0.1 * 0.25
    // = 1.025 bar, hence 9.75 m.
    EXPECT_EQ(two_files_calculation(r1, 1, r2, 2, p, 10), 7);
    ASSERT_EQ(r1.WL_time_list().count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(level_at(r1, i), 9.75 - 0.5 * i, 1e-7) << i;

    // On recording 2's own minutes: exact where it holds P2, interpolated where it does not.
    T_MesuredData whole = series(45000, 9, 1, {{1, 2.0}});
    EXPECT_EQ(two_files_calculation(whole, 1, r2, 2, p, 10), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(level_at(whole, i), 10.0 - 0.5 * i, 1e-7) << i;
}

TEST(WaterLevelCalculation, OverlapCases)
{
    const T_MesuredData a = series(45000, 10, 1, {{1, 1}});
    EXPECT_EQ(files_overlap(a, series(45000 + 5 * kMinute, 10, 1, {{1, 1}})), T_Overlap::Overlap);
    EXPECT_EQ(files_overlap(a, series(45000 + 2 * kMinute, 2, 1, {{1, 1}})), T_Overlap::Overlap);
    EXPECT_EQ(files_overlap(a, series(45001, 3, 1, {{1, 1}})), T_Overlap::File1First);
    EXPECT_EQ(files_overlap(a, series(44999, 3, 1, {{1, 1}})), T_Overlap::File2First);
    // The first recording ends at minute 9, exactly where this one starts. Both times come from
    // the same arithmetic, so they are equal to the last bit, and a single shared instant counts
    // as touching, not overlapping.
    EXPECT_EQ(files_overlap(a, series(45000 + 9 * kMinute, 3, 1, {{1, 1}})), T_Overlap::Touching);
}
