#pragma once
// One entry of a logger's table of contents.

#include "core/YUtils.h"

#include <cstdint>

struct T_Rec {
    bool Selected = false; // chosen by the user for reading
    bool BrokenRead = false;
    bool AlreadyRead = false;
    std::uint16_t StartPage = 0; // first page in the ring memory
    std::uint16_t StopPage = 0;  // the page after the last one
    std::int16_t SumPages = 0;
    std::int16_t SaveSumPages = 0;
    TDateTime StartTime = 0;
    TDateTime StopTime = 0;
    bool Overrun = false;
    std::uint16_t ActPage = 0; // the device's active page when the entry was made
};
