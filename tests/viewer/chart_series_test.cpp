/*
 * Checks how recordings turn into chart series and table cells, without opening a window. Small
 * recordings are built in memory, put into a list and passed through build_chart by way of
 * ChartInputs; the tests then inspect the names, axes, points and colours of the returned model.
 * The unit conversion and the label width are also called directly, and table cells are read from
 * the same recordings to show where chart and table treat a missing value differently. Inputs only
 * point to the list, so it has to outlive each build made from them.
 */
#include "viewer/chart_series.h"
#include "viewer/graf_settings.h"
#include "viewer/table_cells.h"

#include "common/config_env.h"
#include "common/user_numbers.h"
#include "data/wl_calculation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace viewer;

namespace {

// A recording with the given readings per instant (channel, value), one instant a minute.
std::unique_ptr<T_MesuredData> recording(const QString& rec_no, std::uint16_t channels, int instants = 3,
                                         int gsm = -1)
{
    // channels is a bit mask, bit n for channel n, and sets both the active and the selected
    // channels. At instant i each of them reads 1.0 + i; with instants at 0 the recording stays
    // empty and the test adds its own marks. A gsm of -1 means a normal logger.
    auto r = std::make_unique<T_MesuredData>();
    r->record_number = rec_no;
    r->selected = true;
    r->device_info.GSMTyp = gsm;
    r->device_info.ActiveChannels = channels;
    r->device_info.user_density = 998.2f;
    r->viewer_options.selected_channels = channels;
    for (int i = 0; i < instants; ++i) {
        auto m = std::make_unique<T_TimeMark>(45000.0 + i / 1440.0);
        for (int ch = 0; ch < 15; ++ch)
            if (channels & (1u << ch))
                m->add_ch_and_val({ch, 1.0 + i});
        r->add_time_mark(std::move(m));
    }
    return r;
}

ChartInputs inputs(const T_Mesured_Data_List& list)
{
    ChartInputs in;
    in.list = &list;
    in.short_name = [](int ch) { return QStringLiteral("C%1").arg(ch); };
    in.long_name = [](int ch) { return QStringLiteral("Channel %1").arg(ch); };
    // Each component equals the channel number, so a colour tells which channel supplied it: (3,
    // 3, 3) is channel 3.
    for (int i = 0; i < 15; ++i)
        in.gsm_colors[std::size_t(i)] = QColor(i, i, i);
    return in;
}

} // namespace

TEST(ViewerValue, ConvertsEachQuantityIntoTheViewerUnits)
{
    T_Device_Info d;
    d.user_density = 998.2f;
    // The cup size is rounded to 0.2 before use: a reading of 12 gives 12 * 0.2 = 2.4 mm, or
    // 0.0024 m, where the unrounded size would give 2.448 mm.
    d.UserValArr[11] = 0.204f;
    ViewerUnits bar;
    ViewerUnits mbar;
    mbar.press_name = "mbar", mbar.press_factor = 1000;
    ViewerUnits mws;
    mws.press_name = "mWs", mws.press_factor = 99; // the factor is not used for mWs
    ViewerUnits kelvin;
    kelvin.temp_name = "K";
    ViewerUnits fahrenheit;
    fahrenheit.temp_name = "°F";
    ViewerUnits mm;
    mm.length_name = "mm", mm.length_factor = 1000;
    ViewerUnits us;
    us.cond_factor = 1000;
    struct Case {
        const char* what;
        int ch;
        double value;
        const ViewerUnits& units;
        double expected;
    };
    // 1 bar is 100000 Pa; divided by density times g it gives metres of water. The density passes
    // through float as in the device record: the double 998.2 would shift the result by about 1e-7
    // and miss the 1e-9 tolerance.
    const double mws_of_1bar = 100000.0 / (double(998.2f) * 9.80665);
    const Case cases[] = {
        {"bar unchanged", 0, 1.5, bar, 1.5},
        {"mbar by factor", 1, 1.5, mbar, 1500},
        {"channel 9 is pressure", 9, 2, mbar, 2000},
        {"mWs from density and g", 2, 1.0, mws, mws_of_1bar},
        {"°C unchanged", 3, 20, bar, 20},
        {"K", 4, 20, kelvin, 293.15},
        {"°F", 5, 100, fahrenheit, 212},
        {"rain cup rounded to 0.2", 6, 12, bar, 0.0024},
        {"rain cup in mm", 6, 12, mm, 2.4},
        {"conductivity by factor", 10, 1.25, us, 1250},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(viewer_value(c.ch, c.value, d, c.units), c.expected, 1e-9) << c.what;
    EXPECT_NEAR(mws_of_1bar, 10.2156, 1e-4);
    // Channels 7 and 12 to 14 have no conversion, and -1 and 15 lie outside the channel range; NaN
    // marks them as having no value.
    for (int ch : {7, 12, 13, 14, -1, 15})
        EXPECT_TRUE(std::isnan(viewer_value(ch, 1.0, d, bar))) << ch;
    EXPECT_TRUE(std::isnan(viewer_value(0, std::numeric_limits<double>::infinity(), d, bar)));
}

TEST(ViewerValue, ADensityThatIsNoPositiveNumberFallsBackToTheConfiguredOne)
{
    ViewerUnits mws;
    mws.press_name = "mWs";
    mws.configured_density = 1000;
    // An infinite density would give a level of 0, which isfinite() lets through, so the value is
    // compared as well: 100000 / (1000 * 9.80665), about 10.197 m.
    for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        T_Device_Info d;
        d.user_density = bad;
        const double v = viewer_value(0, 1.0, d, mws);
        EXPECT_TRUE(std::isfinite(v)) << bad;
        EXPECT_NEAR(v, 100000.0 / (1000 * 9.80665), 1e-9) << bad;
    }
}

TEST(ChartSeries, NamesTitlesAxesAndLegendOrderFollowTheChannels)
{
    T_Mesured_Data_List list;
    // Channels 1 (pressure), 4 (temperature), 6 (rain), 7 (legend only), 10 (conductivity).
    list.add_measured_data(recording("100_1", 0x04D2));
    const ChartModel m = build_chart(inputs(list));
    ASSERT_EQ(m.series.size(), 5u);
    EXPECT_EQ(m.series[0].name, "S_0_100_1_1");
    EXPECT_EQ(m.series[0].title, "C1       - 100_1");
    const std::pair<int, AxisId> axes[] = {{1, AxisId::Left}, {4, AxisId::Right}, {6, AxisId::Custom0},
                                           {7, AxisId::None}, {10, AxisId::Custom1}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m.series[i].channel, axes[i].first);
        EXPECT_EQ(m.series[i].axis, axes[i].second) << i;
        EXPECT_EQ(m.series[i].tag, 0);
    }
    EXPECT_TRUE(m.series[3].x.empty()); // channel 7: a legend entry without points
    EXPECT_EQ(m.series[0].x.size(), 3u);
    EXPECT_TRUE(m.custom0.visible);
    EXPECT_EQ(m.custom0.title, "Channel 6   m");
    EXPECT_EQ(m.bottom_end, 80);
    EXPECT_EQ(m.series[0].look.pointer_style, psCircle);
    EXPECT_EQ(m.series[1].look.pointer_style, psTriangle);
    EXPECT_EQ(m.series[2].look.pointer_style, psDownTriangle);
}

TEST(ChartSeries, TheRightSideSplitsOnlyWhenBothQuantitiesAreShown)
{
    T_Mesured_Data_List temperature_only;
    temperature_only.add_measured_data(recording("1_1", 0x0008));
    ChartModel m = build_chart(inputs(temperature_only));
    EXPECT_TRUE(m.right.visible);
    EXPECT_EQ(m.right.start, 0);
    EXPECT_EQ(m.right.end, 100);
    EXPECT_FALSE(m.custom1.visible);

    // Channel 10 adds conductivity, so the list now holds both quantities: temperature keeps 0 to
    // 45 of the right side, conductivity gets 55 to 100, and a gap of 10 separates them.
    temperature_only.add_measured_data(recording("2_1", 0x0400));
    m = build_chart(inputs(temperature_only));
    EXPECT_EQ(m.right.end, 45);
    EXPECT_TRUE(m.custom1.visible);
    EXPECT_EQ(m.custom1.start, 55);
    EXPECT_EQ(m.custom1.end, 100);

    T_Mesured_Data_List conductivity_only;
    conductivity_only.add_measured_data(recording("3_1", 0x0800));
    m = build_chart(inputs(conductivity_only));
    EXPECT_FALSE(m.right.visible);
    EXPECT_TRUE(m.custom1.visible);
    EXPECT_EQ(m.custom1.position, 10);
    EXPECT_EQ(m.custom1.label_size, 75);
}

TEST(ChartSeries, AnotherHighlightedRecordingTurnsGrey)
{
    testenv::ScopedConfig cfg;
    T_Mesured_Data_List list;
    list.add_measured_data(recording("100_1", 0x0002));
    list.add_measured_data(recording("200_1", 0x0002));
    ChartInputs in = inputs(list);
    // An index into the list: 1 is recording 200_1, so 100_1 is the one to turn grey.
    in.highlight = 1;
    ChartModel m = build_chart(in);
    EXPECT_EQ(m.series[0].look.color, kGrey);
    EXPECT_EQ(m.series[0].point_color, kGrey);
    EXPECT_EQ(m.series[1].look.color, in.p_color);

    // A stored look greys to a silver line with grey pointers.
    T_graf_setting_manager looks(cfg.base + "/looks.ini");
    T_graf_setting g;
    // Found through channel C1 and serial number 100, both contained in the series title.
    g._name = "C1       - 100_1", g._channel = "C1", g._SN = "100";
    g._line_color = Qt::red, g._line_width = 3, g._line_type = 77, g._symbol_type = -4;
    looks.add_setting(g);
    in.looks = &looks;
    m = build_chart(in);
    EXPECT_EQ(m.series[0].look.color, kSilver);
    EXPECT_EQ(m.series[0].look.pointer_brush, kGrey);
    EXPECT_EQ(m.series[0].point_color, kGrey);
    EXPECT_EQ(m.series[0].look.line_width, 3);
    // Ordinals out of their lists fall back to the defaults.
    EXPECT_EQ(m.series[0].look.line_style, 0);
    EXPECT_EQ(m.series[0].look.pointer_style, psRectangle);
    // Greying affects the drawing alone: with nothing highlighted the stored red is back.
    in.highlight = -1;
    m = build_chart(in);
    EXPECT_EQ(m.series[0].look.color, QColor(Qt::red));
    // Without individual colours the stored look's colour is passed over and the common pressure
    // colour applies.
    in.individual_colors = false;
    m = build_chart(in);
    EXPECT_EQ(m.series[0].look.color, in.p_color);
}

TEST(ChartSeries, Talv2DataIsDrawnAsStoredInItsChannelColours)
{
    T_Mesured_Data_List list;
    list.add_measured_data(recording("1_1", 0x0001));
    // Type 0 is a TALV2 logger too: any type other than -1.
    list.add_measured_data(recording("2_1", 0x0088, 2, 0));
    ChartInputs in = inputs(list);
    in.units.press_name = "mbar", in.units.press_factor = 1000;
    const ChartModel m = build_chart(in);
    ASSERT_EQ(m.series.size(), 3u);
    EXPECT_EQ(m.series[0].y.front(), 1000);
    const ChartSeries& t = m.series[1];
    // In a normal recording channel 3 belongs to the right axis and channel 7 draws no points.
    // TALV2 data puts channel 3 on the left axis, whose title then names no unit.
    EXPECT_EQ(t.axis, AxisId::Left);
    EXPECT_EQ(t.y, (std::vector<double>{1, 2}));
    EXPECT_EQ(t.look.color, QColor(3, 3, 3));
    EXPECT_EQ(m.series[2].x.size(), 2u); // channel 7 has points in TALV2 data
    ASSERT_TRUE(m.gsm_data);
    EXPECT_TRUE(*m.gsm_data);
    EXPECT_EQ(m.left.title, "axis without unit");
    EXPECT_FALSE(m.right.visible);
}

TEST(ChartSeries, OverflowLevelsAreColouredByTheirThresholds)
{
    T_Mesured_Data_List list;
    // No ordinary instants: overflow levels come from the separate WL time marks added below.
    auto r = recording("5_1", 0x0002, 0);
    T_Device_Info& d = r->device_info;
    d.user_conversion_index = 3;
    d.user_length_A = 1, d.user_length_B = 1;
    // Thresholds of 0.5 m and 1.0 m of water over the form.
    const double g = 9.80665;
    // The thresholds are held as pressures in bar: 0.5 m of water is 0.5 * 998.2 * 9.80665 /
    // 100000, about 0.0489 bar, and 1.0 m about 0.0979 bar.
    d.RecVal2 = float(0.5 * 998.2 * g / 100000.0);
    d.user_calc_value = float(1.0 * 998.2 * g / 100000.0);
    // Computed from the stored floats, so that t2 and t3 can match the limits used by build_chart
    // exactly; rounded numbers written by hand could fall on the wrong side.
    const double t2 = calc_WL_value(3, g, 1, 1, double(d.user_density), 0, d.RecVal2);
    const double t3 = calc_WL_value(3, g, 1, 1, double(d.user_density), 0, d.user_calc_value);
    // A level equal to a threshold belongs to the band above it: under t2 is low, t2 up to just
    // under t3 is mid, t3 is high.
    const double levels[] = {t2 - 0.1, t2, t3 - 0.01, t3};
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_unique<T_TimeMark>(45000.0 + i);
        m->add_ch_and_val({0, levels[i]});
        r->add_WL_time_mark(std::move(m));
    }
    list.add_measured_data(std::move(r));
    ChartInputs in = inputs(list);
    in.wl_mode = true;
    in.highlight = 4; // overflow colours do not grey
    const ChartModel m = build_chart(in);
    ASSERT_EQ(m.series.size(), 1u);
    const ChartSeries& s = m.series[0];
    EXPECT_EQ(s.name, "WL_0_5_1_0");
    EXPECT_EQ(s.title, "WL 5_1 Overstort Calculation");
    EXPECT_TRUE(s.color_each_point);
    EXPECT_EQ(s.point_colors,
              (std::vector<QColor>{kOverflowLow, kOverflowMid, kOverflowMid, kOverflowHigh}));
}

TEST(ChartSeries, LevelsWithoutValueAreLeftOutOfTheChartAndTheTable)
{
    T_Mesured_Data_List list;
    auto r = recording("5_2", 0x0002, 0);
    r->device_info.user_conversion_index = 0;
    const double levels[] = {1.5, T_Measurement::kMissingValue, 2.5};
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_unique<T_TimeMark>(45000.0 + i);
        m->add_ch_and_val({0, levels[i]});
        r->add_WL_time_mark(std::move(m));
    }
    T_MesuredData* rec = list.add_measured_data(std::move(r));
    ChartInputs in = inputs(list);
    in.wl_mode = true;
    const ChartModel m = build_chart(in);
    ASSERT_EQ(m.series.size(), 1u);
    // The missing level leaves no placeholder: x goes from 45000 straight to 45002, so the later
    // point keeps its own time.
    EXPECT_EQ(m.series[0].x, (std::vector<double>{45000.0, 45002.0}));

    TableLayout l;
    l.units = in.units;
    l.length_decimals = 2;
    // The last two arguments are row and column: row 1 is the missing level, column 3 the time,
    // column 4 the level.
    EXPECT_EQ(wl_cell(l, *rec, 0, 4), testenv::userNumbers("1.50"));
    EXPECT_EQ(wl_cell(l, *rec, 1, 4), "");
    EXPECT_FALSE(wl_cell(l, *rec, 1, 3).isEmpty()) << "the row keeps its time";
}

TEST(ChartSeries, AMissingReadingDrawsNoPointButTheTableKeepsItsNumber)
{
    // Normal and TALV2 recordings: pressure, temperature and conductivity, one
    // instant of each reading -9999 ("no value"); the table shows it as -9999,
    // whatever the unit, as the exports write it.
    for (int gsm : {-1, 3}) {
        SCOPED_TRACE(gsm);
        T_Mesured_Data_List list;
        // 0x040A sets channels 1, 3 and 10, the same ones the loop below fills.
        auto r = recording("7_1", 0x040A, 0, gsm);
        for (int i = 0; i < 3; ++i) {
            auto mark = std::make_unique<T_TimeMark>(45000.0 + i / 1440.0);
            for (int ch : {1, 3, 10})
                mark->add_ch_and_val({ch, i == 1 ? T_Measurement::kMissingValue : 1.0 + i});
            r->add_time_mark(std::move(mark));
        }
        T_MesuredData* rec = list.add_measured_data(std::move(r));
        ChartInputs in = inputs(list);
        // These units would alter the number if it were converted: -9999 would read -9999000 mbar
        // or -9725.85 K.
        in.units.press_name = "mbar", in.units.press_factor = 1000;
        in.units.temp_name = "K";
        const ChartModel m = build_chart(in);
        ASSERT_EQ(m.series.size(), 3u);
        for (const ChartSeries& s : m.series) {
            EXPECT_EQ(s.x, (std::vector<double>{45000.0, 45000.0 + 2 / 1440.0})) << s.name.toStdString();
            EXPECT_EQ(s.y.size(), 2u) << s.name.toStdString();
        }
        TableLayout l;
        l.channels = {1, 3, 10};
        l.units = in.units;
        // Normal data is shown with the decimals of its quantity, here 3, 2 and 3; TALV2 data has
        // five in each of these columns.
        const QStringList missing =
            testenv::userNumbers(gsm == -1 ? QStringList{"-9999.000", "-9999.00", "-9999.000"}
                                           : QStringList{"-9999.00000", "-9999.00000", "-9999.00000"});
        EXPECT_EQ((QStringList{data_cell(l, *rec, 1, 4), data_cell(l, *rec, 1, 5), data_cell(l, *rec, 1, 6)}), missing);
        EXPECT_NE(data_cell(l, *rec, 0, 4), missing[0]);
    }
}

// Each axis passes a minimum, a maximum and a number n, and needs 8 * (e + n + 2), where e is the
// power of ten of its largest magnitude: 30 gives 1, 12345 gives 4. The wider axis counts; in the
// first case that is 48 against 40, and 48 is raised to 60.
TEST(ChartSeries, LabelWidthFollowsTheWiderRightAxis)
{
    EXPECT_EQ(determine_label_length(0, 30, 3, 0, 10, 2), 60);      // 8 * (1 + 3 + 2) = 48 -> 60
    EXPECT_EQ(determine_label_length(0, 12345, 3, 0, 10, 2), 72);   // D 4: 8 * 9
    EXPECT_EQ(determine_label_length(-5, 3, 0, 0, 99999, 6), 96);   // E 4 + S 6 wins: 8 * 12
}
