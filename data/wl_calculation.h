#pragma once
// The water-level calculations of the loaded recordings: one per master
// recording, naming the pressure channel and, where a difference is taken,
// the other recording's channel. The grid that shows them belongs to the
// viewer, which connects its display here.

#include "data/measured_Data.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// "No value": a reading stored as -9999 (or one that is no number) has no
// value. A pressure made from it (a difference, an interpolation) has none,
// and neither has the water level of such a pressure: the level series keeps
// it as -9999. Exports write their own missing-value form for it, the flows
// and the viewer's level table and chart leave it out.
inline constexpr double kNoValue = T_Measurement::kMissingValue;
bool has_value(double v);
// a - b; no value when either has none.
double pressure_difference(double a, double b);
// The value at t on the line from (ta, va) to (tb, vb); no value when either end has none.
double interpolated(double ta, double va, double tb, double vb, double t);
// A level in a length unit as fixed-point text of 12 significant digits with
// `decimals`; a level without value is the number -9999 with those decimals,
// in every unit.
QString wl_level_text(double metres, double factor, int decimals);

// The one water-level formula: the level of pressure d_p (bar) over water of
// density dens under gravity g, for a conversion (0 height of water, 1 depth
// to water, 2 height above sea level, 3 overflow), plus the offset.
// Without a positive density and gravity the water column counts as 0.
// A pressure without value gives a level without value.
double calc_WL_value(int conversion, double g, double A, double B, double dens, double off, double d_p);

// One channel of a recording read at any instant, for the level of one
// recording minus another: the reading of the mark at that instant, else the
// value interpolated between the nearest marks before and after it that hold
// the channel (marks without it are passed over, however near). Before the
// recording's first mark the first reading is taken unchanged; nothing is
// read between marks without a holding mark on either side.
class T_Channel_Reader {
public:
    T_Channel_Reader(const T_MesuredData& rec, int ch);
    // True after the recording's last mark: a walk in time order stops there.
    bool past_end(double t) const;
    // Nothing when no value can be given at t.
    std::optional<double> value_at(double t) const;

private:
    const T_MesuredData& m_rec;
    int m_ch;
    std::vector<int> m_holding; // indices of the marks holding the channel, ascending
};

// One pressure a level is taken from: its instant and value in bar.
struct T_Pressure_At {
    double time;
    double pressure;
};

// The pressures of one level calculation, at the marks of `rec` holding `ch`:
// the reading itself when `other` is `rec` with the same channel; when `other`
// is `rec` with another channel, minus that channel's reading of the same mark,
// a mark without it giving no level (no gap is filled); else minus channel
// `other_ch` of `other` read at that instant by T_Channel_Reader, the walk
// starting at rec's first mark at or after other's first one and stopping
// after other's last mark. The viewer, the level window and the batch
// converter all take their pressures here, so one recording gives one series.
std::vector<T_Pressure_At> level_pressures(const T_MesuredData& rec, int ch, const T_MesuredData& other,
                                           int other_ch);

// The one rule for a recording's stored density: a level is computed with it
// when it is a positive number; any other (0, negative, no number) gives way
// to the configured density, and every door that computes levels says so
// with density_note.
bool usable_density(double density);
double level_density(double stored, double configured);
QString density_note(double stored, double configured);
// The density a loaded recording's pressures become water columns with: the
// one its user applied (the logger's until then), by the rule above.
double recording_density(const T_Device_Info& d, double configured);
// The factor that turns bar into a pressure unit for pressures over water of
// `density`: "mWs" is metres of that water, any other unit keeps its factor.
// Every door that shows or writes a pressure converts through here.
double pressure_unit_factor(const QString& unit_name, double unit_factor, double density, double g);

class T_WL_Calculation {
public:
    explicit T_WL_Calculation(T_MesuredData* master) : _master_data(master) {}

    T_MesuredData* _master_data; // never null; owned by the measurement list
    int _master_channel = 0;     // 0 P1-P2, 1 P1, 2 P2
    T_MesuredData* _foreign_data = nullptr;
    int _foreign_channel = 0; // -1 none
    bool _execute = true;
};

// The question asked when a recording has P1 but not P2: use P1 alone?
// A window above this folder implements it; the programs connect it at start.
class Task_wl_calc {
public:
    virtual ~Task_wl_calc() = default;
    virtual void set_fname(const QString& name) = 0;
    virtual void set_devID(const QString& id) = 0;
    // Modal; mrYes to use the one channel.
    virtual int show_modal() = 0;
};

class T_WL_Calculation_list {
public:
    static T_WL_Calculation_list& getInstance();
    static void resetInstance();

    // Nothing when the master (the loaded file, not its record number) is
    // listed already; a calculation without a foreign recording starts switched off.
    void add_calculation(T_MesuredData* master, int master_ch, T_MesuredData* foreign, int foreign_ch);
    void update_calculation(T_MesuredData* master, int master_ch, T_MesuredData* foreign, int foreign_ch, bool exec);
    void remove_calculation_by_master_rec_no(const QString& rec_no);
    // Index of the master's calculation, -1 when none.
    int check_if_master_inList(const T_MesuredData& dat) const;
    void clear_calculation_list();

    int count() const { return int(f_Calculation_list.size()); }
    T_WL_Calculation& at(int i) { return *f_Calculation_list[std::size_t(i)]; }
    // Removes the calculation and its master's level series with it.
    void remove_at(int i);

    // The viewer's grid display, run after an update.
    void set_display(std::function<void()> display) { f_display = std::move(display); }
    void set_question(Task_wl_calc* question) { f_question = question; }
    Task_wl_calc* question() const { return f_question; }

private:
    std::vector<std::unique_ptr<T_WL_Calculation>> f_Calculation_list;
    std::function<void()> f_display;
    Task_wl_calc* f_question = nullptr;
};
