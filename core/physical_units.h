#pragma once
// The display units of the whole program: the unit lists of the four
// quantities (the user-defined unit last in the pressure, length and
// conductivity lists), the programming units (main window, calibration,
// online values) and the viewer units (viewer, export, water level, flow).
// Windows read a unit at each use, so a choice takes effect everywhere.

#include "unit_factors.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;

// What a value is: a reading of a quantity (a pressure, a temperature), a difference
// of two readings (a rise of 0.5 °C), or a plain number (a count, a form factor).
enum class TValueKind { Absolute, Difference, Plain };
struct TValueSort {
    TValueKind kind = TValueKind::Plain;
    TUnitKind quantity = TUnitKind::Pressure; // not used by a plain number
    bool operator==(const TValueSort&) const = default;
};

// A value in base units (bar, m, °C, mS/cm) as shown in `unit`, and a value shown in
// `unit` back in base units. An absolute temperature takes the unit's offset, a
// difference only its scale, a plain number neither.
double value_in_unit(double base, TValueSort sort, const T_UNIT& unit);
double value_from_unit(double shown, TValueSort sort, const T_UNIT& unit);

class T_PHYSICAL_UNITS {
public:
    static T_PHYSICAL_UNITS& getInstance();
    // Drops the singleton; the next getInstance reads the configuration anew.
    static void resetInstance();

    // Reloads every list and unit from the configuration.
    void init_units();
    // Writes the single units and the decimals of the lists.
    void save_selected_units();

    // phys: 0 pressure, 1 length, 2 conductivity; names when `elem`, else factors.
    void fill_combo_with_items(QComboBox& a_combo, int phys, bool elem) const;

    // Temperatures from °C into the programming or viewer unit and back.
    double calc_temperature(double wert) const;
    double calc_temperature_viewer(double wert) const;
    static double calc_temp_celsius_from_unit(double wert, const T_UNIT& phys_unit);
    double get_temperature_celsius(double wert) const;
    double get_temperature_viewer_celsius(double wert) const;

    // The programming and user-defined units are read-only to every window: they change
    // only here, by set_unit (the units dialog's OK) and set_mws_factor (a density), so
    // the main window always knows the units its values are shown in.
    const T_UNIT& _selected_press_Unit() const { return *f_selected_press_Unit; }
    const T_UNIT& _selected_length_Unit() const { return *f_selected_length_Unit; }
    const T_UNIT& _selected_temp_unit() const { return *f_selected_temp_unit; }
    const T_UNIT& _selected_conductivity_Unit() const { return *f_selected_conductivity_Unit; }
    T_UNIT& _viewer_selected_press_Unit() { return *f_viwer_selected_press_Unit; }
    T_UNIT& _viewer_selected_length_Unit() { return *f_viwer_selected_length_Unit; }
    T_UNIT& _viewer_selected_temp_unit() { return *f_viwer_selected_temp_unit; }
    T_UNIT& _viewer_selected_conductivity_Unit() { return *f_viwer_selected_conductivity_unit; }
    const T_UNIT& _user_press_unit() const { return *f_user_press_unit; }
    const T_UNIT& _user_length_unit() const { return *f_user_length_unit; }
    const T_UNIT& _user_conductivity_unit() const { return *f_user_conductivity_unit; }

    const T_UNIT& unit(TUnitSlot slot) const;
    // The programming unit of a quantity.
    const T_UNIT& programming_unit(TUnitKind kind) const;
    // A single unit takes name, factor and decimals of `value` (a user-defined unit also
    // ends its list, so the list's last entry follows).
    void set_unit(TUnitSlot slot, const T_UNIT& value);
    // Decimals of entry `index` of a list.
    void set_list_decimals(TUnitKind kind, std::size_t index, int decimals);

    // "mWs" is metres of water of one density: its factor is 100000 / (g · density).
    enum TMwsTarget : unsigned {
        mwsProgramming = 1, // the programming pressure unit, when it is "mWs"
        mwsViewer = 2,      // the viewer pressure unit, when it is "mWs"
        mwsList = 4,        // the list's entry "mWs" in memory, also after the lists are read anew
        mwsStored = 8       // the configuration's "mWs" entries
    };
    // Gives the targets the factor; returns whether the programming pressure unit changed.
    bool set_mws_factor(double factor, unsigned targets);
    // The factor the list's "mWs" was last given; none before the first.
    std::optional<double> mws_factor() const { return f_mws_factor; }
    // A list as the units hold it: its "mWs" entry takes the factor last given.
    void follow_mws_factor(std::vector<T_UNIT>& units) const;
    // Called when g changed where the programming set is not told (the viewer's units dialog):
    // "mWs" is 100000 / (g · density) of the pages' water, so whoever holds that water gives it anew.
    std::function<void()> gravity_changed;

    const T_UnitList& _pressure_units() const { return f_pressure_units; }
    const T_UnitList& _length_units() const { return f_length_units; }
    const T_UnitList& _temperature_units() const { return f_temperture_units; }
    const T_UnitList& _conductivity_units() const { return f_conductivity_units; }

    T_PHYSICAL_UNITS(const T_PHYSICAL_UNITS&) = delete;
    T_PHYSICAL_UNITS& operator=(const T_PHYSICAL_UNITS&) = delete;
    ~T_PHYSICAL_UNITS();

private:
    T_PHYSICAL_UNITS();
    void load();
    T_UNIT& slot(TUnitSlot s) const;
    T_UnitList& list(TUnitKind kind);

    T_UnitList f_pressure_units;
    T_UnitList f_length_units;
    T_UnitList f_temperture_units;
    T_UnitList f_conductivity_units;
    std::shared_ptr<T_UNIT> f_selected_press_Unit;
    std::shared_ptr<T_UNIT> f_selected_length_Unit;
    std::shared_ptr<T_UNIT> f_selected_temp_unit;
    std::shared_ptr<T_UNIT> f_user_press_unit;
    std::shared_ptr<T_UNIT> f_user_length_unit;
    std::shared_ptr<T_UNIT> f_user_conductivity_unit;
    std::shared_ptr<T_UNIT> f_viwer_selected_press_Unit;
    std::shared_ptr<T_UNIT> f_viwer_selected_length_Unit;
    std::shared_ptr<T_UNIT> f_viwer_selected_temp_unit;
    std::shared_ptr<T_UNIT> f_viwer_selected_conductivity_unit;
    std::shared_ptr<T_UNIT> f_selected_conductivity_Unit;
    std::optional<double> f_mws_factor;
};
