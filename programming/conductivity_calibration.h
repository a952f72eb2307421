#pragma once
// The arithmetic of a conductivity calibration measurement, without widgets:
// ten samples of temperature and raw conductivity, each compensated to 25 °C
// and compared with the reference solution, and the factor (gain or cell
// constant) as the average ratio.

#include <vector>

namespace cond_calib {

constexpr int samples = 10;
constexpr double referenceTemperature = 25.0;
constexpr double lowestRaw = 0.05;     // mS/cm: the sensor is not in the solution below this
constexpr double stablePercent = 1.0;  // largest change between two samples
constexpr double lowestFactor = 0.5, highestFactor = 1.5;

struct Entry {
    double T = 0, raw = 0, k25 = 0, refT = 0, g = 0;
};

enum class Sample {
    Taken,     // stored
    TooLow,    // stored, but the run stops: the sensor reads almost nothing
    NotStable, // stored, but the run stops: it changed more than 1 % since the last sample
    NotUsable  // not stored, the run stops: the compensated value is not above 0 or not finite
};

class T_Calibration_Run {
public:
    // reference: κref at 25 °C in mS/cm; alpha: the solution's coefficient in %/K.
    T_Calibration_Run(double reference, double alpha) : f_reference(reference), f_alpha(alpha) {}

    // Takes the next sample.
    Sample add(double T, double raw);
    int count() const { return f_n; }
    bool complete() const { return f_n >= samples; }
    const std::vector<Entry>& entries() const { return f_entries; }
    // Sums over the ten samples divided by ten.
    double average_k25() const;
    double average_factor() const;
    static bool acceptable(double factor) { return factor >= lowestFactor && factor <= highestFactor; }

private:
    double f_reference, f_alpha;
    int f_n = 0;
    double f_previous = 0;
    std::vector<Entry> f_entries;
};

} // namespace cond_calib
