#pragma once
// One entry of a logger's table of contents.

#include "core/YUtils.h"

#include <cstdint>

struct T_Rec {
    bool f_Selected = false; // chosen by the user for reading
    bool f_BrokenRead = false;
    bool f_AlreadyRead = false;
    std::uint16_t f_StartPage = 0; // first page in the ring memory
    std::uint16_t f_StopPage = 0;  // the page after the last one
    std::int16_t f_SumPages = 0;
    std::int16_t f_SaveSumPages = 0;
    TDateTime f_StartTime = 0;
    TDateTime f_StopTime = 0;
    bool f_Overrun = false;
    std::uint16_t f_ActPage = 0; // the device's active page when the entry was made
};
