// Flow and overflow events: formulas, crossings, segments, volumes, events.

#include "printing/overstort_calc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kG = 9.80665;
constexpr double kHour = 1.0 / 24.0;

FlowParams poleni()
{
    return FlowParams{FlowMethod::Poleni, 0.6, 1.0, 0, std::sqrt(2 * kG)};
}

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
    const double starts[] = {1.0 / 3.0, 1, 2}, ends[] = {1, 2, 2 + 5.0 / 7.0};
    const double volumes[] = {190.135, 1412.563, 805.258};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(segs[i]._start_time / kHour, starts[i], 1e-4) << i;
        EXPECT_NEAR(segs[i]._end_time / kHour, ends[i], 1e-4) << i;
        EXPECT_NEAR(segs[i]._volume, volumes[i], 5e-4) << i;
        EXPECT_EQ(segs[i]._grp, 1);
    }
    EXPECT_EQ(segs[0]._start_flow, 0);
    EXPECT_NEAR(segs[0]._end_flow, calc_flow(poleni(), 0.2), 1e-12);
    EXPECT_EQ(segs[2]._end_flow, 0);
    const FlowSummary sum = summarize(segs);
    ASSERT_EQ(sum.events.size(), 1u);
    EXPECT_NEAR(sum.total, 2407.955, 5e-4);
    // the mean flow is volume over duration
    EXPECT_NEAR(sum.events[0].mean_flow, sum.total / ((sum.events[0].end - sum.events[0].start) * 86400), 1e-12);
}

TEST(FlowCalc, Formulas)
{
    FlowParams p = poleni();
    EXPECT_NEAR(calc_flow(p, 0.5), 2.0 / 3.0 * 0.6 * std::sqrt(2 * kG) * std::pow(0.5, 1.5), 1e-12);
    p.method = FlowMethod::Thomson;
    EXPECT_EQ(calc_flow(p, 0.5), 0); // angle 0
    p.theta = 90;
    EXPECT_NEAR(calc_flow(p, 0.5), 8.0 / 15.0 * 0.6 * std::sqrt(2 * kG) * std::pow(0.5, 2.5), 1e-12);
    p.method = FlowMethod::Venturi;
    EXPECT_NEAR(calc_flow(p, 0.5), 0.6 * std::pow(0.5, 1.5), 1e-12);
    EXPECT_NEAR(water_column(0.1, kG, 998.2), 0.1 * 100000 / (kG * 998.2), 1e-12);
}

TEST(FlowCalc, EventsAndGroupsTable)
{
    struct Case {
        const char* name;
        std::vector<double> levels;
        std::vector<int> groups; // group per segment
        int events;
    } cases[] = {
        {"always below", {0.1, 0.5, 0.9}, {}, 0},
        // an overflow running at the start is the first event
        {"starts above", {1.5, 1.2, 0.5, 1.3, 0.4}, {1, 1, 2, 2}, 2},
        {"ends above", {0.5, 1.5, 1.6}, {1, 1}, 1},
        {"two events", {0.5, 1.5, 0.5, 1.5, 0.5}, {1, 1, 2, 2}, 2},
        // exactly at the threshold after a level above ends the event; a later rise opens the next
        {"touches threshold", {0.5, 1.5, 1.0, 1.4, 0.5}, {1, 1, 2, 2}, 2},
        {"rise from threshold", {1.0, 1.4, 0.5}, {1, 1}, 1},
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
        EXPECT_EQ(int(summarize(segs).events.size()), c.events) << c.name;
    }
}

TEST(FlowCalc, TouchingTheThresholdEndsWithAFlowOfZeroAtThatSample)
{
    const auto segs = calc_flow_segments(series({0.5, 1.5, 1.0, 1.4}), 1.0, poleni());
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_NEAR(segs[1]._end_time, 2 * kHour, 1e-12);
    EXPECT_EQ(segs[1]._end_flow, 0);
    EXPECT_NEAR(segs[2]._start_time, 2 * kHour, 1e-12);
    EXPECT_EQ(segs[2]._start_flow, 0);
}

TEST(FlowCalc, ZeroThresholdCountsEveryPositiveLevel)
{
    const auto segs = calc_flow_segments(series({0.0, 0.2, 0.3}), 0.0, poleni());
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0]._grp, 1);
}
