#pragma once
// The water-level conversion window's calculations, without the window:
// parameters from a recording's water-level configuration, the series of one
// recording (a pressure channel or P1 - P2) and of two recordings (a channel
// of the first minus one of the second, taken at the first's times, exact or
// interpolated by T_Channel_Reader). Every level comes from calc_WL_value (data/wl_calculation.h).

#include "data/measured_Data.h"

#include <optional>

struct T_WL_Parameters {
    // 0 E, 1 F, 2 G, 3 overflow; -1 none.
    int conversion = -1;
    double A = 0;      // m
    double B = 0;      // m; the form factor in overflow mode
    double offset = 0; // m
    double density = 998.2;
    // Overflow form-factor class 1..6, 0 none.
    int form_class = 0;
    bool config_present = false;
    double trigger_val_1 = 0;
    double trigger_val_2 = 0;
    double calc_val_3 = 0;
};

// Takes the recording's configuration; without one A, B and offset become 0,
// the density the configured one and the conversion stays `p.conversion`.
T_WL_Parameters read_WL_configuration(const T_Device_Info& d, T_WL_Parameters p, double configured_density);

// The channel choice of the one-recording page.
inline constexpr int kModeUndefined = -2;
inline constexpr int kModeDifference = -1; // P1 - P2 computed here
inline constexpr int kMethodDifference = 0;
inline constexpr int kMethodSelected = 1;
// Difference box 0, P1 1, P2 2, the last checked winning; the method
// "Calculate Pressure Difference" overrides them all.
int selection_mode(bool delta, bool p1, bool p2, int method);

// The value the formula gets for g: the configured one when the given one is
// not above 0 (or not a number). The density follows level_density.
double usable(double value, double configured);

// Empties the recording's water-level series and fills it from its own marks.
// Returns the number of marks (skipped ones included).
int single_file_calculation(T_MesuredData& rec, int mode, const T_WL_Parameters& p, double g);
// Empties rec1's series and fills it from c1 of rec1 minus c2 of rec2.
// Returns the number of levels computed.
int two_files_calculation(T_MesuredData& rec1, int c1, const T_MesuredData& rec2, int c2, const T_WL_Parameters& p,
                          double g);
// rec1's mark where the two-recording calculation starts; -1 when rec2 starts
// after rec1's last mark (nothing to compute).
int first_common_index(const T_MesuredData& rec1, const T_MesuredData& rec2);

enum class T_Overlap { Overlap, File1First, File2First, Touching };
T_Overlap files_overlap(const T_MesuredData& rec1, const T_MesuredData& rec2);
