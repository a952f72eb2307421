#pragma once
// One segment of a logger's logging table, with the geometry of its bar in
// the visual editor.

#include <cstdint>

// A colour as the configuration stores it: 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clSilver = 0xC0C0C0;

class T_LoggingTable_Item {
public:
    std::int32_t intervall() const { return f_intervall; }
    std::int32_t count() const { return f_count; }
    // interval x count, kept by both setters
    std::int32_t total_time() const { return f_total_time; }
    void set_intervall(std::int32_t seconds)
    {
        f_intervall = seconds;
        f_total_time = f_intervall * f_count;
    }
    void set_count(std::int32_t samples)
    {
        f_count = samples;
        f_total_time = f_intervall * f_count;
    }

    double memory_share = 0; // percent of the device memory
    double start_time = 0;   // seconds from the record start
    double end_time = 0;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    TColor color = clSilver;
    TColor color1 = clSilver;

private:
    std::int32_t f_intervall = 0;
    std::int32_t f_count = 0;
    std::int32_t f_total_time = 0;
};
