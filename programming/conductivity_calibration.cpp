#include "programming/conductivity_calibration.h"

#include <cmath>

namespace cond_calib {

Sample T_Calibration_Run::add(double T, double raw)
{
    ++f_n;
    Sample result = Sample::Taken;
    if (raw <= lowestRaw)
        result = Sample::TooLow;
    else if (f_n != 1 && std::abs(f_previous - raw) > f_previous / 100.0 * stablePercent)
        result = Sample::NotStable;
    f_previous = raw;
    const double k = (referenceTemperature - T) * f_alpha / 100.0;
    Entry e{T, raw, raw * (1 + k), f_reference * (1 - k), 0};
    // A compensated value at or below zero has no ratio: it stops the run instead of counting as 0.
    if (!(e.k25 > 0) || !std::isfinite(e.k25))
        return Sample::NotUsable;
    e.g = f_reference / e.k25;
    f_entries.push_back(e);
    return result;
}

double T_Calibration_Run::average_k25() const
{
    double sum = 0;
    for (const Entry& e : f_entries)
        sum += e.k25;
    return sum / samples;
}

double T_Calibration_Run::average_factor() const
{
    double sum = 0;
    for (const Entry& e : f_entries)
        sum += e.g;
    return sum / samples;
}

} // namespace cond_calib
