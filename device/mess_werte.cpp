/*
 * Keeps a history of fixed length with the newest value at index 0; slots not yet filled enter the
 * average with their initial value.
 */
#include "mess_werte.h"

#include <algorithm>

T_Messwerte::T_Messwerte(int ch, int anzahl) : f_ch_no(ch), f_anzahl(std::max(anzahl, 0)), f_werte(f_anzahl)
{
}

void T_Messwerte::add_val(double w)
{
    if (f_werte.empty())
        return;
    // Rotating by one brings the oldest value to the front, where the new one overwrites it.
    std::rotate(f_werte.rbegin(), f_werte.rbegin() + 1, f_werte.rend());
    f_werte.front().wert = w;
}

int T_Messwerte::effectiveFilter() const
{
    const int most = std::max(1, f_anzahl - 1);
    return std::clamp(f_filter, 1, most);
}

void T_Messwerte::_filter(int v)
{
    f_filter = std::clamp(v, 1, std::max(1, f_anzahl - 1));
}

double T_Messwerte::filtered_value() const
{
    if (f_werte.empty())
        return 0.0;
    const int f = std::min(effectiveFilter(), static_cast<int>(f_werte.size()));
    double sum = 0.0;
    // With filter 3 and the values 6, 3, 0 the sum is 18 + 6 + 0 = 24, and 24 · 2 / 12 gives 4.
    for (int i = 0; i < f; ++i)
        sum += (f - i) * f_werte[i].wert;
    return sum * 2.0 / (static_cast<double>(f) * (f + 1));
}
