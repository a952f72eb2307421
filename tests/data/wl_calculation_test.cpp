// The water-level formula and the list of water-level calculations.

#include "data/wl_calculation.h"

#include "common/user_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WaterLevelFormula, EveryConversionAndTheDensityCases)
{
    const double g = 9.80665, A = 100.0, B = 12.0, off = 0.5;
    struct Case {
        int conversion;
        double dens, gravity, d_p, expected;
    };
    const Case cases[] = {
        {0, 1000, g, 0.0980665, 1.0 + off},           // one metre of water
        {3, 1000, g, 0.0980665, 1.0 + off},           // overflow reads as a height
        {1, 1000, g, 0.0980665, B - 1.0 + off},       // depth to water
        {2, 1000, g, 0.0980665, A - (B - 1.0) + off}, // above sea level
        {7, 1000, g, 0.0980665, off},                 // unknown conversion: the offset
        {0, 0, g, 0.3, off},                          // density 0: no water column
        {3, 0, g, 0.3, off},
        {1, 0, g, 0.3, B + off},
        {2, 0, g, 0.3, A - B + off},
        {0, -998.2, g, 0.3, off}, // a negative density or gravity divides by nothing either
        {1, 1000, 0, 0.3, B + off},
        {2, 1000, -g, 0.3, A - B + off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "conversion " << c.conversion << " density " << c.dens << " g "
                                        << c.gravity);
        const double v = calc_WL_value(c.conversion, c.gravity, A, B, c.dens, off, c.d_p);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(v, c.expected, 1e-12);
    }
}

TEST(WaterLevelFormula, AReadingWithoutValueGivesALevelWithoutValue)
{
    const double nan = std::nan("");
    for (int conversion : {-1, 0, 1, 2, 3}) {
        EXPECT_EQ(calc_WL_value(conversion, 9.80665, 100, 12, 998.2, 0.5, -9999.0), -9999.0) << conversion;
        EXPECT_EQ(calc_WL_value(conversion, 9.80665, 100, 12, 998.2, 0.5, nan), -9999.0) << conversion;
    }
    EXPECT_FALSE(has_value(-9999.0));
    EXPECT_FALSE(has_value(nan));
    EXPECT_TRUE(has_value(-9998.9));
    // A pressure made from a reading without value has none.
    EXPECT_EQ(pressure_difference(1.5, -9999.0), -9999.0);
    EXPECT_EQ(pressure_difference(-9999.0, 0.5), -9999.0);
    EXPECT_DOUBLE_EQ(pressure_difference(1.5, 0.25), 1.25);
    EXPECT_EQ(interpolated(0, -9999.0, 2, 4.0, 1), -9999.0);
    EXPECT_EQ(interpolated(0, 2.0, 2, -9999.0, 1), -9999.0);
    EXPECT_DOUBLE_EQ(interpolated(0, 2.0, 2, 4.0, 1), 3.0);
    // The mark is written as the number -9999 in every unit.
    EXPECT_EQ(wl_level_text(-9999.0, 100.0, 1), testenv::userNumbers("-9999.0"));
    EXPECT_EQ(wl_level_text(nan, 3.28084, 2), testenv::userNumbers("-9999.00"));
    EXPECT_EQ(wl_level_text(1.25, 100.0, 1), testenv::userNumbers("125.0"));
}

TEST(WaterLevelCalculationList, FirstCalculationPerMasterWinsAndForeignDecidesExecution)
{
    T_WL_Calculation_list list;
    T_MesuredData a, b;
    a.record_number = "123_1_2014_05_06_10_00_00";
    b.record_number = "123_2_2014_05_01_10_00_00";
    list.add_calculation(&a, 1, nullptr, -1);
    list.add_calculation(&a, 0, &a, 0); // same master: ignored
    list.add_calculation(&b, 1, &a, 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_FALSE(list.at(0)._execute);
    EXPECT_EQ(list.at(0)._master_channel, 1);
    EXPECT_EQ(list.at(0)._foreign_channel, -1);
    EXPECT_TRUE(list.at(1)._execute);

    int displays = 0;
    list.set_display([&] { ++displays; });
    // Another loaded file of a's recording (its backup, its exported copy) is not a.
    T_MesuredData other;
    other.record_number = a.record_number;
    EXPECT_EQ(list.check_if_master_inList(other), -1);
    list.update_calculation(&other, 2, &b, 1, true);
    EXPECT_EQ(list.at(0)._foreign_data, nullptr);
    list.add_calculation(&other, 1, &other, 1);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.check_if_master_inList(other), 2);
    list.update_calculation(&a, 2, &b, 1, true);
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(list.at(0)._foreign_data, &b);
    EXPECT_EQ(list.at(2)._foreign_data, &other);
    list.remove_at(2);
    list.remove_calculation_by_master_rec_no(b.record_number.toUpper()); // record numbers ignore letter case
    EXPECT_EQ(list.count(), 1);
    list.remove_calculation_by_master_rec_no("unknown");
    EXPECT_EQ(list.count(), 1);
}

} // namespace
