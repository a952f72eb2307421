#pragma once
// The recent online values of one channel, newest first, and their linearly
// weighted moving average.

#include "data/measured_Data.h"

#include <vector>

class T_Messwerte {
public:
    T_Messwerte(int ch, int anzahl);

    // The oldest value drops out; `w` becomes the newest.
    void add_val(double w);
    // (F·x1 + (F-1)·x2 + ... + 1·xF) · 2 / (F·(F+1)) over the F newest values.
    double filtered_value() const;

    int _ch_no() const { return f_ch_no; }
    void _ch_no(int v) { f_ch_no = v; }
    int _anzahl() const { return f_anzahl; }
    const std::vector<T_Messwert>& _werte() const { return f_werte; }
    bool _activated_ch() const { return f_activated_ch; }
    void _activated_ch(bool v) { f_activated_ch = v; }
    int _filter() const { return f_filter; }
    // Kept within 1 .. kept values - 1, so the average never divides by zero.
    void _filter(int v);

private:
    // The filter in force: a new history (filter 0) averages the newest value only.
    int effectiveFilter() const;

    int f_ch_no;
    int f_anzahl;
    std::vector<T_Messwert> f_werte;
    bool f_activated_ch = false;
    int f_filter = 0;
};
