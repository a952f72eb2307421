// Flow and overflow events: formulas, crossings, segments, volumes, events.

#include "standard_gravity.h"

#include "printing/overstort_calc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how a series of level samples becomes overflow events. calc_flow_segments cuts the series
// where the level crosses the threshold and gives each piece its start and end flow, its volume
// and a group; summarize then gathers the groups into numbered events and a total. Times are in
// days, so an hour is 1/24, levels are in metres and volumes in m³. Group 0 is an overflow already
// running at the first sample: its segments are listed, but it enters neither the events nor the
// total. The expected values can be followed by hand from linear interpolation and the mean of the
// two end flows.
constexpr double kHour = 1.0 / 24.0;

// The values are set by position: method, factor 0.6, width 1 m, angle theta 0 and the root of 2g
// worked out beforehand. Poleni does not depend on theta; a test that wants a Thomson flow has to
// set it.
FlowParams poleni()
{
    return FlowParams{FlowMethod::Poleni, 0.6, 1.0, 0, std::sqrt(2 * kG)};
}

// Spaces the levels one hour apart from time 0. The time is summed up step by step, so it can
// differ from i * kHour in the last bits; compare times with a tolerance.
std::vector<LevelSample> series(std::initializer_list<double> levels)
{
    std::vector<LevelSample> out;
    double t = 0;
    for (double l : levels) {
        out.push_back({t, l});
        t += kHour;
    }
    return out;
}

} // namespace

TEST(FlowCalc, WorkedExample)
{
    const auto segs = calc_flow_segments(series({0.9, 1.2, 1.5, 0.8}), 1.0, poleni());
    ASSERT_EQ(segs.size(), 3u);
    // Crossings are interpolated on a straight line: 0.9 to 1.2 reaches 1.0 after 0.1 / 0.3 = 1/3
    // hour, and 1.5 to 0.8 falls to it after 0.5 / 0.7 = 5/7 hour.
    const double starts[] = {1.0 / 3.0, 1, 2}, ends[] = {1, 2, 2 + 5.0 / 7.0};
    // Volume is the mean of both end flows times the seconds. The first segment rises from 0 to
    // 0.1584 m³/s in 2400 s: 0.0792 * 2400 = 190.13.
    const double volumes[] = {190.1348, 1412.5627, 805.2575};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(segs[i]._start_time / kHour, starts[i], 1e-4) << i;
        EXPECT_NEAR(segs[i]._end_time / kHour, ends[i], 1e-4) << i;
        EXPECT_NEAR(segs[i]._volume, volumes[i], 1e-4) << i;
        EXPECT_EQ(segs[i]._grp, 1);
    }
    // At a crossing the flow is set to exactly 0, hence the exact comparison.
    EXPECT_EQ(segs[0]._start_flow, 0);
    // The flow is taken from the height above the threshold, 1.2 - 1.0 = 0.2 m, not from the level
    // itself.
    EXPECT_NEAR(segs[0]._end_flow, calc_flow(poleni(), 0.2), 1e-12);
    EXPECT_EQ(segs[2]._end_flow, 0);
}

TEST(FlowCalc, WorkedExampleEventPerMethod)
{
    // mean flow: the segments' (start + end) / 2 averaged, each segment once
    struct Case {
        FlowMethod method;
        double volume, mean;
    } cases[] = {
        {FlowMethod::Poleni, 2407.9551, 0.2616},
        {FlowMethod::Thomson, 849.1012, 0.0920},
        {FlowMethod::Venturi, 815.5757, 0.0886},
    };
    for (const auto& c : cases) {
        FlowParams p = poleni();
        p.method = c.method;
        // Set for every method, though only Thomson needs it; the Poleni volume is still the sum
        // of the three segments in the worked example.
        p.theta = 90;
        const FlowSummary sum = summarize(calc_flow_segments(series({0.9, 1.2, 1.5, 0.8}), 1.0, p));
        ASSERT_EQ(sum.events.size(), 1u) << int(c.method);
        const FlowEvent& e = sum.events[0];
        EXPECT_EQ(e.number, 1);
        EXPECT_NEAR(e.start / kHour, 1.0 / 3.0, 1e-9);
        EXPECT_NEAR(e.end / kHour, 2 + 5.0 / 7.0, 1e-9);
        EXPECT_NEAR(e.volume, c.volume, 1e-4) << int(c.method);
        // For Poleni the segment means 0.0792, 0.3924 and 0.3132 average to 0.2616. Volume divided
        // by duration would weight them by time and give 0.2809.
        EXPECT_NEAR(e.mean_flow, c.mean, 5e-5) << int(c.method);
        EXPECT_NEAR(sum.total, c.volume, 1e-4) << int(c.method);
    }
}

TEST(FlowCalc, Formulas)
{
    FlowParams p = poleni();
    // The width is 1, so it does not show in the expected product.
    EXPECT_NEAR(calc_flow(p, 0.5), 2.0 / 3.0 * 0.6 * std::sqrt(2 * kG) * std::pow(0.5, 1.5), 1e-12);
    p.method = FlowMethod::Thomson;
    EXPECT_EQ(calc_flow(p, 0.5), 0); // angle 0
    p.theta = 90;
    // At 90 degrees the tangent of half the angle is 1 and drops out; at 0 degrees it is 0, which
    // is why the flow above vanishes.
    EXPECT_NEAR(calc_flow(p, 0.5), 8.0 / 15.0 * 0.6 * std::sqrt(2 * kG) * std::pow(0.5, 2.5), 1e-12);
    p.method = FlowMethod::Venturi;
    // Venturi takes no root of 2g, unlike the other two.
    EXPECT_NEAR(calc_flow(p, 0.5), 0.6 * std::pow(0.5, 1.5), 1e-12);
    // The factor 100000 turns bar into pascal: 0.1 bar at a density of 998.2 is a column of about
    // 1.0216 m.
    EXPECT_NEAR(water_column(0.1, kG, 998.2), 0.1 * 100000 / (kG * 998.2), 1e-12);
}

TEST(FlowCalc, EventsAndGroupsTable)
{
    struct Case {
        const char* name;
        std::vector<double> levels;
        std::vector<int> groups; // group per segment
        // Counts the numbered groups only, so it can be 0 although segments exist. An event still
        // running at the last sample counts up to that sample.
        int events;
        double total; // m³, Poleni μ 0.6, b 1, hourly samples, T 1 m
    } cases[] = {
        {"always below", {0.1, 0.5, 0.9}, {}, 0, 0},
        // an overflow running at the start is group 0: listed, not counted
        {"starts above", {1.5, 1.2, 0.5, 1.3, 0.4}, {0, 0, 1, 1}, 1, 371.1311},
        {"starts above, never falls", {1.5, 1.2, 1.4}, {0, 0}, 0, 0},
        {"ends above", {0.5, 1.5, 1.6}, {1, 1}, 1, 3172.9948},
        {"two events", {0.5, 1.5, 0.5, 1.5, 0.5}, {1, 1, 2, 2}, 2, 2254.7211},
        // down to exactly the threshold and up again is one event; the interval down to it counts
        {"touches threshold", {0.5, 1.5, 1.0, 1.4, 0.5}, {1, 1, 1, 1}, 1, 2856.2360},
        {"starts above, touches threshold", {1.5, 1.0, 1.4, 0.5}, {0, 0, 0}, 0, 0},
        {"rise from threshold", {1.0, 1.4, 0.5}, {1, 1}, 1, 1165.1951},
        {"rise from threshold reached from below", {0.5, 1.5, 0.5, 1.0, 1.4, 0.5}, {1, 1, 2, 2}, 2, 2292.5557},
    };
    for (const auto& c : cases) {
        std::vector<LevelSample> s;
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            s.push_back({double(i) * kHour, c.levels[i]});
        const auto all = calc_flow_segments(s, 1.0, poleni());
        std::vector<int> groups;
        for (const auto& seg : all)
            groups.push_back(seg._grp);
        EXPECT_EQ(groups, c.groups) << c.name;
        // Gets all segments, group 0 included; leaving that group out is the work of summarize.
        const FlowSummary sum = summarize(all);
        EXPECT_EQ(int(sum.events.size()), c.events) << c.name;
        EXPECT_NEAR(sum.total, c.total, 2e-4) << c.name;
    }
}

TEST(FlowCalc, GroupZeroSeriesGivesOneEventFromTheFirstRise)
{
    const auto segs = calc_flow_segments(series({1.5, 1.2, 0.5, 1.3, 0.4}), 1.0, poleni());
    ASSERT_EQ(segs.size(), 4u);
    // the first sample makes no segment; group 0 runs until the level first falls below
    EXPECT_NEAR(segs[0]._start_time / kHour, 0, 1e-9);
    EXPECT_NEAR(segs[1]._end_time / kHour, 1 + 0.2 / 0.7, 1e-9);
    const FlowSummary sum = summarize(segs);
    ASSERT_EQ(sum.events.size(), 1u);
    EXPECT_EQ(sum.events[0].number, 1);
    // The rise from 0.5 to 1.3 crosses after 0.5 / 0.8 = 0.625 hour, the fall from 1.3 to 0.4
    // after 0.3 / 0.9 = 1/3 hour. The event lasts 2550 s at a mean of 0.1455 m³/s, which gives the
    // volume below.
    EXPECT_NEAR(sum.events[0].start / kHour, 2.625, 1e-9);
    EXPECT_NEAR(sum.events[0].end / kHour, 3 + 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(sum.events[0].volume, 371.1311, 1e-4);
    EXPECT_NEAR(sum.events[0].mean_flow, 0.1455, 5e-5);
    EXPECT_NEAR(sum.total, 371.1311, 1e-4);
}

TEST(FlowCalc, TouchingTheThresholdEndsWithAFlowOfZeroAtThatSample)
{
    const auto segs = calc_flow_segments(series({0.5, 1.5, 1.0, 1.4}), 1.0, poleni());
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_NEAR(segs[1]._start_time, 1 * kHour, 1e-12);
    EXPECT_NEAR(segs[1]._end_time, 2 * kHour, 1e-12);
    EXPECT_EQ(segs[1]._end_flow, 0);
    // The flow falls from 0.6263 m³/s to 0 over a full hour: 0.3132 * 3600 s.
    EXPECT_NEAR(segs[1]._volume, 1127.3606, 1e-4);
    EXPECT_NEAR(segs[2]._start_time, 2 * kHour, 1e-12);
    EXPECT_EQ(segs[2]._start_flow, 0);
    // The level turned back at the threshold without going below, so no second group opens.
    EXPECT_EQ(segs[2]._grp, 1);
}

TEST(FlowCalc, ZeroThresholdCountsEveryPositiveLevel)
{
    const auto segs = calc_flow_segments(series({0.0, 0.2, 0.3}), 0.0, poleni());
    ASSERT_EQ(segs.size(), 2u);
    // The first sample lies exactly on the threshold, which is not above it, so the rise opens
    // group 1 and not group 0.
    EXPECT_EQ(segs[0]._grp, 1);
}

TEST(FlowCalc, ThresholdTouchedFromAboveAndBelow)
{
    // Hourly levels around T = 1 m, Poleni μ 0.6, b 1 m. A fall to exactly T
    // and on below ends the event; a touch of T that turns back changes nothing.
    struct Event {
        double start, end; // hours
        // The mean is the plain average over the event's segments, as in summarize, not volume
        // divided by duration.
        double mean, volume;
    };
    struct Case {
        const char* name;
        std::vector<double> levels;
        // An interval that stays on T, or only climbs to it from below, makes no segment. In "at T
        // twice, then above" five intervals give four segments, all in group 1, because the event
        // runs on across the flat hour.
        std::vector<int> groups;
        // In the first case the level rises through T at 1/3 hour and is back at T at hour 2,
        // where the event ends. The next rise, 0.9 to 1.3, crosses at 3 + 0.1 / 0.4 = 3.25 and the
        // fall to 0.8 at 4 + 0.3 / 0.5 = 4.6.
        std::vector<Event> events;
    } cases[] = {
        {"down to T and on below, then a new rise", {0.9, 1.2, 1.0, 0.9, 1.3, 0.8, 0.7}, {1, 1, 2, 2},
         {{1.0 / 3.0, 2, 0.0792, 475.3369}, {3.25, 4.6, 0.1455, 707.3323}}},
        {"down to T, below, up (middle)", {0.5, 1.5, 1.0, 0.5, 1.4, 0.5}, {1, 1, 2, 2},
         {{0.5, 2, 0.3132, 1691.0408}, {3 + 5.0 / 9.0, 4 + 4.0 / 9.0, 0.2241, 717.0432}}},
        {"at T twice, then below", {0.5, 1.5, 1.0, 1.0, 0.5, 1.5, 0.5}, {1, 1, 2, 2},
         {{0.5, 2, 0.3132, 1691.0408}, {4.5, 5.5, 0.3132, 1127.3606}}},
        {"at T twice, then above", {0.5, 1.5, 1.0, 1.0, 1.5, 0.5}, {1, 1, 1, 1}, {{0.5, 4.5, 0.3132, 3382.0817}}},
        {"up to T and back below", {0.5, 1.0, 0.5, 1.5, 0.5}, {1, 1}, {{2.5, 3.5, 0.3132, 1127.3606}}},
        {"starts at T, falls", {1.0, 0.5, 1.5, 0.5}, {1, 1}, {{1.5, 2.5, 0.3132, 1127.3606}}},
        {"starts above, down to T, below", {1.5, 1.0, 0.5, 1.5, 0.5}, {0, 1, 1}, {{2.5, 3.5, 0.3132, 1127.3606}}},
        {"ends at T from above", {0.5, 1.5, 1.0}, {1, 1}, {{0.5, 2, 0.3132, 1691.0408}}},
        {"ends at T from below", {0.5, 1.5, 0.5, 1.0}, {1, 1}, {{0.5, 1.5, 0.3132, 1127.3606}}},
    };
    for (const auto& c : cases) {
        std::vector<LevelSample> s;
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            s.push_back({double(i) * kHour, c.levels[i]});
        const auto segs = calc_flow_segments(s, 1.0, poleni());
        std::vector<int> groups;
        for (const auto& seg : segs)
            groups.push_back(seg._grp);
        EXPECT_EQ(groups, c.groups) << c.name;
        const FlowSummary sum = summarize(segs);
        // Must stop the test on a mismatch, since the loop below indexes sum.events by the
        // expected count.
        ASSERT_EQ(sum.events.size(), c.events.size()) << c.name;
        double total = 0;
        for (std::size_t k = 0; k < c.events.size(); ++k) {
            const FlowEvent& e = sum.events[k];
            const Event& x = c.events[k];
            EXPECT_EQ(e.number, int(k) + 1) << c.name;
            EXPECT_NEAR(e.start / kHour, x.start, 1e-9) << c.name << " event " << k + 1;
            EXPECT_NEAR(e.end / kHour, x.end, 1e-9) << c.name << " event " << k + 1;
            EXPECT_NEAR(e.mean_flow, x.mean, 5e-5) << c.name << " event " << k + 1;
            EXPECT_NEAR(e.volume, x.volume, 1e-4) << c.name << " event " << k + 1;
            total += x.volume;
        }
        // The expected volumes are rounded to four decimals, so the sum of two can be off by 1e-4;
        // the tolerance is wider for that.
        EXPECT_NEAR(sum.total, total, 2e-4) << c.name;
    }
}

TEST(FlowCalc, PressureEqualToTheTriggerEndsTheEvent)
{
    // P1 every 10 min in bar, trigger 0.1 bar, ρ 1000, offset 0: the third
    // level is bit for bit the threshold. Venturi μ 0.45, b 1 m.
    const double pressures[] = {0.05, 0.15, 0.1, 0.05, 0.03, 0.14, 0.05};
    // Made by the same call with the same arguments as the third sample, so both have the same
    // bits. A difference in the last bit would test an ordinary crossing instead of equality.
    const double T = water_column(0.1, kG, 1000);
    std::vector<LevelSample> s;
    constexpr double kTenMinutes = kHour / 6;
    for (int i = 0; i < 7; ++i)
        s.push_back({i * kTenMinutes, water_column(pressures[i], kG, 1000)});
    ASSERT_EQ(s[2].level, T);
    const FlowParams venturi{FlowMethod::Venturi, 0.45, 1.0, 0, std::sqrt(2 * kG)};
    const FlowSummary sum = summarize(calc_flow_segments(s, T, venturi));
    ASSERT_EQ(sum.events.size(), 2u);
    const double minute = kHour / 60;
    EXPECT_NEAR(sum.events[0].start / minute, 5, 1e-6);
    EXPECT_NEAR(sum.events[0].end / minute, 20, 1e-6);
    EXPECT_NEAR(sum.events[0].volume, 73.7223, 1e-4);
    // Level is proportional to pressure, so crossings can be worked out in bar: 0.03 to 0.14
    // reaches 0.1 after 0.07 / 0.11 of ten minutes, which is 70/11.
    EXPECT_NEAR(sum.events[1].start / minute, 40 + 70.0 / 11.0, 1e-6);
    EXPECT_NEAR(sum.events[1].end / minute, 50 + 40.0 / 9.0, 1e-6);
    EXPECT_NEAR(sum.events[1].volume, 28.4183, 1e-4);
    EXPECT_NEAR(sum.total, 102.1406, 1e-4);
}
