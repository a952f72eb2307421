// A recording logging P1 and P2 gives one series of levels, P1 minus P2 of the
// same mark, in the level window's calculation and in the batch converter
// alike: a mark without P2 gives no level (no gap is filled), and one whose
// P2 is in none of its P1 marks gives none, and the converter says so.

#include "export_fixture.h"

#include "converter/batch_conversion.h"
#include "converter/converter_fixture.h"
#include "export/wl_convert_calc.h"

#include "common/test_env.h"

#include <QFile>

namespace {

using exporttest::ExportTest;

constexpr double kHour = 1.0 / 24;

TEST_F(ExportTest, P1AndP2GiveTheDifferenceOfEachMarkHoldingBothInTheLevelWindowAndTheConverter)
{
    // Height of water, offset 0.5 m, 1000 kg/m3: p * 100000 / (1000 * 9.80665) + 0.5.
    // 12:00 P1 1.25, 13:00 P1 1.30; P2 1.00 at both, or 0.98 / 1.02 / 1.00 at
    // 11:30 / 12:30 / 13:30 (1.00 at 12:00, 1.01 at 13:00), or only at 14:00.
    using Readings = std::vector<std::pair<double, std::vector<std::pair<int, double>>>>;
    const struct {
        const char* name;
        Readings readings;
        QStringList lines; // the converter's level at 12:00 and 13:00
        std::vector<double> levels;
        const char* note; // the converter's report line
    } cases[] = {
        {"same instants",
         {{0, {{1, 1.25}, {2, 1.00}}}, {1, {{1, 1.30}, {2, 1.00}}}},
         {"12:00:00;3.049", "13:00:00;3.559"},
         {3.04929053244, 3.55914863893},
         nullptr},
        {"a mark without P2 between",
         {{0, {{1, 1.25}, {2, 1.00}}}, {0.5, {{1, 1.29}}}, {1, {{1, 1.30}, {2, 1.00}}}},
         {"12:00:00;3.049", "13:00:00;3.559"},
         {3.04929053244, 3.55914863893},
         " : 1 time marks without the pressure reading skipped"},
        {"other instants",
         {{-0.5, {{2, 0.98}}}, {0, {{1, 1.25}}}, {0.5, {{2, 1.02}}}, {1, {{1, 1.30}}}, {1.5, {{2, 1.00}}}},
         {},
         {},
         " holds no instant at which its level can be computed; not converted"},
        {"P2 after every P1",
         {{0, {{1, 1.25}}}, {1, {{1, 1.30}}}, {2, {{2, 1.00}}}},
         {},
         {},
         " holds no instant at which its level can be computed; not converted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T_MesuredData rec = convtest::recording(0, 0x0006);
        rec.start_time = convtest::kT0 + c.readings.front().first * kHour;
        for (const auto& [hour, values] : c.readings) {
            auto m = std::make_unique<T_TimeMark>(convtest::kT0 + hour * kHour);
            for (const auto& [ch, v] : values)
                m->add_ch_and_val({ch, v});
            rec.add_time_mark(std::move(m));
        }
        const QString in = testenv::freshDir("pairing_in") + "/p.WZ5";
        const QString out = testenv::freshDir("pairing_out");
        convtest::writeWz5(in, rec);

        // The level window: "Calculate Pressure Difference".
        T_WL_Parameters p = read_WL_configuration(rec.device_info, T_WL_Parameters{}, 1000);
        single_file_calculation(rec, selection_mode(false, true, true, kMethodDifference), p, 9.80665);
        std::vector<double> levels;
        for (int i = 0; i < rec.WL_time_list().count(); ++i)
            levels.push_back(rec.WL_time_list().at(i).ch_list().front().meas_value);
        ASSERT_EQ(levels.size(), c.levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(levels[i], c.levels[i], 1e-9) << i;

        // The batch converter.
        const T_Run_Outcome o = T_Batch_Conversion(convtest::settingsInto(out), 9.80665, {1.0, 3}).run({in});
        EXPECT_EQ(o.converted, c.lines.isEmpty() ? 0 : 1);
        EXPECT_EQ(o.log, c.note ? QStringList{"File : " + in + c.note} : QStringList{});
        QStringList lines;
        for (const QString& l : QString::fromLatin1(testenv::readFile(out + "/p.CSV")).split("\r\n"))
            if (!l.isEmpty())
                lines << l.section(';', 3);
        EXPECT_EQ(lines, c.lines);
    }
}

} // namespace
