// What a recording holds and whether and from which channel its level is
// computed, for every kind the programs meet.

#include "data/recording_kind.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelSource, EachKindSaysWhetherAndFromWhichChannelALevelComes)
{
    const struct {
        const char* name;
        int file_status;
        int gsm;
        std::uint16_t active;
        T_Recording_Kind kind;
        T_Level_Pressure pressure;
        bool computable;        // a level may be computed from its readings (a chosen channel)
        bool levels_from_setup; // ... and without a choice, from its set-up
    } cases[] = {
        {"plain P1-P2", 0, -1, 0x0001, T_Recording_Kind::Pressure, T_Level_Pressure::Difference, true, true},
        {"plain P1 and P2", 0, -1, 0x000E, T_Recording_Kind::Pressure, T_Level_Pressure::P1MinusP2, true, true},
        {"plain P1", 0, -1, 0x000A, T_Recording_Kind::Pressure, T_Level_Pressure::P1Alone, true, true},
        {"P1-P2 and P1", 0, -1, 0x0003, T_Recording_Kind::Pressure, T_Level_Pressure::Difference, true, true},
        {"air-compensated", 2, -1, 0x0002, T_Recording_Kind::AirCompensated, T_Level_Pressure::P1Alone, true, true},
        {"levels", 1, -1, 0x0001, T_Recording_Kind::Levels, T_Level_Pressure::Difference, false, false},
        {"GSM", 0, 2, 0x0003, T_Recording_Kind::Gsm, T_Level_Pressure::Difference, false, false},
        {"temperature only", 0, -1, 0x0008, T_Recording_Kind::Pressure, T_Level_Pressure::None, false, false},
        {"P2 only", 0, -1, 0x0004, T_Recording_Kind::Pressure, T_Level_Pressure::None, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T_Device_Info d;
        d.file_status = c.file_status;
        d.GSMTyp = c.gsm;
        d.ActiveChannels = c.active;
        d.ConfigWaterLevel = true;
        const T_Level_Source s = level_source(d);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.pressure, c.pressure);
        EXPECT_EQ(s.level_computable(), c.computable);
        EXPECT_EQ(s.refusal.isEmpty(), c.computable);
        EXPECT_EQ(s.levels_from_setup, c.levels_from_setup);
        EXPECT_EQ(s.no_level_channel.isEmpty(), c.levels_from_setup);
        // Without a level set-up nothing is computed on its own.
        d.ConfigWaterLevel = false;
        EXPECT_FALSE(level_source(d).levels_from_setup);
    }
}

} // namespace
