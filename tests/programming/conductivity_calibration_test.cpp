// The conductivity calibration arithmetic: compensation to 25 °C, the
// factor, the stops and the bounds of an acceptable factor.

#include "programming/conductivity_calibration.h"
#include "programming/meas_conductivity_calibration.h"

#include <QScreen>

#include <QTableWidget>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace cond_calib;

TEST(ConductivityCalibration, CompensationAndFactor)
{
    struct Case {
        double ref, alpha, T, raw;
        double k25, g, refT;
    };
    const Case cases[] = {{1.0, 2.0, 25, 0.9, 0.9, 1.11111111, 1.0},
                          {1.0, 2.0, 20, 1.0, 1.1, 1.0 / 1.1, 0.9},
                          {12.88, 1.9, 30, 13.0, 13.0 * (1 - 0.095), 12.88 / (13.0 * 0.905), 12.88 * 1.095}};
    for (const Case& c : cases) {
        T_Calibration_Run run(c.ref, c.alpha);
        EXPECT_EQ(run.add(c.T, c.raw), Sample::Taken);
        ASSERT_EQ(run.entries().size(), 1u);
        const Entry& e = run.entries()[0];
        EXPECT_NEAR(e.k25, c.k25, 1e-9) << c.T;
        EXPECT_NEAR(e.g, c.g, 1e-8) << c.T;
        EXPECT_NEAR(e.refT, c.refT, 1e-9) << c.T;
    }
}

TEST(ConductivityCalibration, TenSamplesAverageAndTheirBounds)
{
    T_Calibration_Run run(1.0, 2.0);
    for (int i = 0; i < samples; ++i)
        EXPECT_EQ(run.add(25, 0.9 + 0.001 * (i % 2)), Sample::Taken) << i;
    EXPECT_TRUE(run.complete());
    EXPECT_NEAR(run.average_k25(), 0.9005, 1e-12);
    EXPECT_NEAR(run.average_factor(), (5 / 0.9 + 5 / 0.901) / 10, 1e-12);
    for (auto [g, ok] : {std::pair{0.49, false}, {0.5, true}, {1.0, true}, {1.5, true}, {1.51, false}})
        EXPECT_EQ(T_Calibration_Run::acceptable(g), ok) << g;
}

TEST(ConductivityCalibration, StopsOnLowUnstableOrUnusableReadings)
{
    T_Calibration_Run low(1.0, 2.0);
    EXPECT_EQ(low.add(25, 0.05), Sample::TooLow);
    T_Calibration_Run unstable(1.0, 2.0);
    EXPECT_EQ(unstable.add(25, 1.0), Sample::Taken);
    EXPECT_EQ(unstable.add(25, 1.0101), Sample::NotStable);
    EXPECT_EQ(unstable.add(25, 1.0100), Sample::Taken); // compared with the last sample, even a warned one
    // far from 25 °C with a large coefficient the compensated value turns negative: no entry
    T_Calibration_Run odd(1.0, 10.0);
    EXPECT_EQ(odd.add(40, 1.0), Sample::NotUsable);
    EXPECT_TRUE(odd.entries().empty());
    EXPECT_EQ(odd.add(25, std::numeric_limits<double>::infinity()), Sample::NotUsable);
}

} // namespace

// The measuring window opens within the screen it opens on (the smallest the program meets is
// 1024 x 768, the test screen smaller still); its grids scroll instead.
TEST(ConductivityCalibration, TheMeasuringWindowOpensWithinTheScreen)
{
    Tmeas_conductivity_calibration_Form m;
    m.show();
    ASSERT_NE(m.screen(), nullptr);
    const QRect room = m.screen()->availableGeometry();
    EXPECT_LE(m.frameGeometry().width(), room.width());
    EXPECT_LE(m.frameGeometry().height(), room.height());
    // There every column shows its whole header, its long ones in lines, beside the others.
    for (const char* name : {"meas_grid", "calculated_grid"}) {
        SCOPED_TRACE(name);
        auto* g = m.findChild<QTableWidget*>(QLatin1String(name));
        ASSERT_NE(g, nullptr);
        const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
        int total = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            for (const QString& line : g->horizontalHeaderItem(c)->text().split(QLatin1Char('\n')))
                EXPECT_LT(fm.horizontalAdvance(line), g->columnWidth(c)) << line.toStdString();
            total += g->columnWidth(c);
        }
        EXPECT_LE(total, g->viewport()->width());
    }
}
