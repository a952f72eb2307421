/*
 * Turns recorded pressures into water levels for the conversion window. A recording's
 * configuration words are first decoded into T_WL_Parameters; the series functions then take their
 * pressures from level_pressures, run each one through calc_WL_value and append the result to the
 * first recording's water-level list. That list is emptied before each run, so a repeated
 * calculation replaces the levels instead of doubling them. files_overlap and first_common_index
 * only compare times and change nothing.
 */
#include "wl_convert_calc.h"

#include "data/wl_calculation.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
constexpr std::uint32_t kWaterLevelMark = 0x48324F20; // "H2O "
constexpr int kStandardDescriptor = 0x20;
constexpr int kOverflowDescriptor = 0x01;
constexpr int kOverflowConversion = 3;

std::uint32_t bits_of(float v)
{
    std::uint32_t b;
    // Copies the bytes, since the configuration keeps integer words in float slots and a numeric
    // cast would change them.
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double round3(double v)
{
    // Takes off the float's tail: 998.2 held as a float is about 998.20001 and comes back as
    // 998.2.
    return std::nearbyint(v * 1000.0) / 1000.0;
}

// The level of one pressure value with the window's parameters.
double level(const T_WL_Parameters& p, double g, double pressure)
{
    return calc_WL_value(p.conversion, g, p.A, p.B, p.density, p.offset, pressure);
}

void add_level(T_MesuredData& rec, double t, double value)
{
    auto m = std::make_unique<T_TimeMark>(t);
    m->add_ch_and_val({0, value});
    rec.add_WL_time_mark(std::move(m));
}

double last_time(const T_MesuredData& r)
{
    return r.time_list().empty() ? r.start_time : r.time_list().at(r.time_list().count() - 1).time();
}
} // namespace

T_WL_Parameters read_WL_configuration(const T_Device_Info& d, T_WL_Parameters p, double configured_density)
{
    if (bits_of(d.UserValArr[0]) == kWaterLevelMark) {
        p.config_present = true;
        const std::uint32_t desc = bits_of(d.UserValArr[1]);
        // A word 0x00010020 gives b3 = 0x20 and conversion 1; 0x00000401 gives b3 = 1, so overflow
        // with form class 4.
        const int b1 = int((desc >> 16) & 0xFF), b2 = int((desc >> 8) & 0xFF), b3 = int(desc & 0xFF);
        if (b3 == kStandardDescriptor) {
            p.conversion = b1;
        } else if (b3 == kOverflowDescriptor) {
            p.conversion = kOverflowConversion;
            p.form_class = b2;
        }
        // The slots are not in letter order: B is slot 2, A is slot 3.
        p.A = d.UserValArr[3];
        p.B = d.UserValArr[2];
        p.offset = d.UserValArr[4];
        p.density = round3(d.UserValArr[5]);
    } else {
        p.config_present = false;
        p.A = p.B = p.offset = 0;
        p.density = configured_density;
    }
    p.trigger_val_1 = d.RecVal1;
    p.trigger_val_2 = d.RecVal2;
    p.calc_val_3 = d.UserValArr[6];
    return p;
}

int selection_mode(bool delta, bool p1, bool p2, int method)
{
    if (method == kMethodDifference)
        return kModeDifference;
    int mode = kModeUndefined;
    if (delta)
        mode = 0;
    if (p1)
        mode = 1;
    if (p2)
        mode = 2;
    return mode;
}

double usable(double value, double configured)
{
    return value > 0 ? value : configured;
}

int single_file_calculation(T_MesuredData& rec, int mode, const T_WL_Parameters& p, double g)
{
    rec.clean_WL_time_list();
    const int ch = mode == kModeDifference ? 1 : mode;
    const int taken_off = mode == kModeDifference ? 2 : mode;
    for (const T_Pressure_At& at : level_pressures(rec, ch, rec, taken_off))
        add_level(rec, at.time, level(p, g, at.pressure));
    return rec.time_list().count();
}

int first_common_index(const T_MesuredData& rec1, const T_MesuredData& rec2)
{
    if (rec1.time_list().empty() || rec2.time_list().empty())
        return -1;
    const double f1 = rec1.time_list().at(0).time(), f2 = rec2.time_list().at(0).time();
    return f2 > f1 ? rec1.find_nearest_INDEX_by_time(f2) : 0;
}

int two_files_calculation(T_MesuredData& rec1, int c1, const T_MesuredData& rec2, int c2, const T_WL_Parameters& p,
                          double g)
{
    // Emptied before the check, so a run that ends early leaves no old levels behind.
    rec1.clean_WL_time_list();
    if (first_common_index(rec1, rec2) < 0 || c1 < 0 || c2 < 0)
        return 0;
    const std::vector<T_Pressure_At> pressures = level_pressures(rec1, c1, rec2, c2);
    for (const T_Pressure_At& at : pressures)
        add_level(rec1, at.time, level(p, g, at.pressure));
    return int(pressures.size());
}

T_Overlap files_overlap(const T_MesuredData& rec1, const T_MesuredData& rec2)
{
    const double s1 = rec1.start_time, s2 = rec2.start_time, e1 = last_time(rec1), e2 = last_time(rec2);
    // The last two tests catch a recording of a single instant at the other's end, such as 10..10
    // against 0..10; 0..10 and 10..20 share only an edge and fall through to Touching.
    if ((s2 <= s1 && s1 < e2) || (s1 <= s2 && s2 < e1) || (s1 <= s2 && e2 <= e1) || (s2 <= s1 && e1 <= e2))
        return T_Overlap::Overlap;
    if (e1 < s2)
        return T_Overlap::File1First;
    if (s1 > e2)
        return T_Overlap::File2First;
    return T_Overlap::Touching;
}
