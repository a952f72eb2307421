#include "physical_units.h"

#include "FormatSettings.h"
#include "IniHandler.h"

#include <QComboBox>

namespace {

constexpr double kKelvinOffset = 273.15;
constexpr double kFahrenheitOffset = 32.0;
constexpr double kFiveNinths = 5.0 / 9.0;

std::unique_ptr<T_PHYSICAL_UNITS>& physicalUnitsHolder()
{
    static std::unique_ptr<T_PHYSICAL_UNITS> instance;
    return instance;
}

std::shared_ptr<T_UNIT> shared(T_UNIT u)
{
    return std::make_shared<T_UNIT>(std::move(u));
}

// A name that matches no conversion leaves the value as it is.
double celsiusToExactUnit(double wert, const QString& name)
{
    if (name == QStringLiteral("°C"))
        return wert;
    if (name == QStringLiteral("K"))
        return wert + kKelvinOffset;
    if (name == QStringLiteral("°F"))
        return wert / kFiveNinths + kFahrenheitOffset;
    return wert;
}

// A temperature in °C in a programming unit: its name is tested by letter, a later match winning.
double celsiusToUnitByLetter(double wert, const QString& name)
{
    double result = wert;
    if (name.contains(QLatin1Char('C')))
        result = wert;
    if (name.contains(QLatin1Char('K')))
        result = wert + kKelvinOffset;
    if (name.contains(QLatin1Char('F')))
        result = wert / kFiveNinths + kFahrenheitOffset;
    return result;
}

double absoluteInUnit(double base, TUnitKind quantity, const T_UNIT& unit)
{
    return quantity == TUnitKind::Temperature ? celsiusToUnitByLetter(base, unit._namen()) : base * unit._factor();
}

double absoluteFromUnit(double shown, TUnitKind quantity, const T_UNIT& unit)
{
    return quantity == TUnitKind::Temperature ? T_PHYSICAL_UNITS::calc_temp_celsius_from_unit(shown, unit)
                                              : shown / unit._factor();
}

const QString mWsName = QStringLiteral("mWs");

// The list's entry for metres of water, whatever case its name was stored in.
bool isListMws(const T_UNIT& u)
{
    return u._namen().compare(mWsName, Qt::CaseInsensitive) == 0;
}

} // namespace

double value_in_unit(double base, TValueSort sort, const T_UNIT& unit)
{
    switch (sort.kind) {
    case TValueKind::Absolute: return absoluteInUnit(base, sort.quantity, unit);
    // A difference is the step between two readings: the offset of the unit drops out.
    case TValueKind::Difference:
        return sort.quantity == TUnitKind::Temperature
                   ? absoluteInUnit(base, sort.quantity, unit) - absoluteInUnit(0, sort.quantity, unit)
                   : base * unit._factor();
    case TValueKind::Plain: break;
    }
    return base;
}

double value_from_unit(double shown, TValueSort sort, const T_UNIT& unit)
{
    switch (sort.kind) {
    case TValueKind::Absolute: return absoluteFromUnit(shown, sort.quantity, unit);
    case TValueKind::Difference:
        return sort.quantity == TUnitKind::Temperature
                   ? absoluteFromUnit(shown, sort.quantity, unit) - absoluteFromUnit(0, sort.quantity, unit)
                   : shown / unit._factor();
    case TValueKind::Plain: break;
    }
    return shown;
}

T_PHYSICAL_UNITS& T_PHYSICAL_UNITS::getInstance()
{
    auto& h = physicalUnitsHolder();
    if (!h)
        h.reset(new T_PHYSICAL_UNITS());
    return *h;
}

void T_PHYSICAL_UNITS::resetInstance()
{
    physicalUnitsHolder().reset();
}

T_PHYSICAL_UNITS::T_PHYSICAL_UNITS()
{
    load();
}

T_PHYSICAL_UNITS::~T_PHYSICAL_UNITS() = default;

void T_PHYSICAL_UNITS::load()
{
    TIniHandler& ini = TIniHandler::getInstance();
    f_pressure_units = ini.pressure_factors();
    f_length_units = ini.length_factors();
    f_temperture_units = ini.temperature_factors();
    f_user_press_unit = shared(ini.user_press_unit());
    f_user_length_unit = shared(ini.user_length_unit());
    f_user_conductivity_unit = shared(ini.user_conductivity_unit());
    f_conductivity_units = ini.conductivity_factors();
    f_selected_press_Unit = shared(ini.selected_press_unit());
    f_selected_length_Unit = shared(ini.selected_length_unit());
    f_selected_temp_unit = shared(ini.selected_temp_unit());
    f_viwer_selected_press_Unit = shared(ini.selected_viewer_press_unit());
    f_viwer_selected_length_Unit = shared(ini.selected_viewer_length_unit());
    f_viwer_selected_temp_unit = shared(ini.selected_viewer_temp_unit());
    f_selected_conductivity_Unit = shared(ini.selected_conductivity());
    f_viwer_selected_conductivity_unit = shared(ini.selected_viewer_conductivity());
    // The units dialog relies on the user-defined unit ending its list.
    f_pressure_units.push_back({f_user_press_unit->_namen(), f_user_press_unit});
    f_length_units.push_back({f_user_length_unit->_namen(), f_user_length_unit});
    f_conductivity_units.push_back({f_user_conductivity_unit->_namen(), f_user_conductivity_unit});
}

void T_PHYSICAL_UNITS::init_units()
{
    load();
    // A list read anew from the configuration still means the water the factor was given for.
    if (f_mws_factor)
        set_mws_factor(*f_mws_factor, mwsList);
}

void T_PHYSICAL_UNITS::save_selected_units()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.selected_press_unit(*f_selected_press_Unit);
    ini.selected_length_unit(*f_selected_length_Unit);
    ini.selected_temp_unit(*f_selected_temp_unit);
    ini.user_press_unit(*f_user_press_unit);
    ini.user_length_unit(*f_user_length_unit);
    ini.user_conductivity_unit(*f_user_conductivity_unit);
    ini.selected_viewer_press_unit(*f_viwer_selected_press_Unit);
    ini.selected_viewer_length_unit(*f_viwer_selected_length_Unit);
    ini.selected_viewer_temp_unit(*f_viwer_selected_temp_unit);
    ini.selected_conductivity(*f_selected_conductivity_Unit);
    ini.selected_viewer_conductivity(*f_viwer_selected_conductivity_unit);
    ini.pressure_decimals(f_pressure_units);
    ini.length_decimals(f_length_units);
    ini.temperature_decimals(f_temperture_units);
    ini.conductivity_decimals(f_conductivity_units);
}

void T_PHYSICAL_UNITS::fill_combo_with_items(QComboBox& a_combo, int phys, bool elem) const
{
    a_combo.clear();
    const T_UnitList* lists[] = {&f_pressure_units, &f_length_units, &f_conductivity_units};
    if (phys < 0 || phys >= static_cast<int>(std::size(lists)))
        return;
    for (const T_UnitEntry& e : *lists[phys])
        a_combo.addItem(elem ? e.unit->_namen() : FloatToStr(e.unit->_factor()));
}

double T_PHYSICAL_UNITS::calc_temperature(double wert) const
{
    return value_in_unit(wert, {TValueKind::Absolute, TUnitKind::Temperature}, *f_selected_temp_unit);
}

double T_PHYSICAL_UNITS::calc_temperature_viewer(double wert) const
{
    return celsiusToExactUnit(wert, f_viwer_selected_temp_unit->_namen());
}

double T_PHYSICAL_UNITS::calc_temp_celsius_from_unit(double wert, const T_UNIT& phys_unit)
{
    const QString& name = phys_unit._namen();
    if (name == QStringLiteral("°C"))
        return wert;
    if (name == QStringLiteral("K"))
        return wert - kKelvinOffset;
    if (name == QStringLiteral("°F"))
        return (wert - kFahrenheitOffset) * kFiveNinths;
    return wert;
}

double T_PHYSICAL_UNITS::get_temperature_celsius(double wert) const
{
    return value_from_unit(wert, {TValueKind::Absolute, TUnitKind::Temperature}, *f_selected_temp_unit);
}

const T_UNIT& T_PHYSICAL_UNITS::programming_unit(TUnitKind kind) const
{
    switch (kind) {
    case TUnitKind::Pressure: return *f_selected_press_Unit;
    case TUnitKind::Length: return *f_selected_length_Unit;
    case TUnitKind::Temperature: return *f_selected_temp_unit;
    case TUnitKind::Conductivity: break;
    }
    return *f_selected_conductivity_Unit;
}

double T_PHYSICAL_UNITS::get_temperature_viewer_celsius(double wert) const
{
    return calc_temp_celsius_from_unit(wert, *f_viwer_selected_temp_unit);
}

// The units are held by pointer, so this serves readers and the writers below alike.
T_UNIT& T_PHYSICAL_UNITS::slot(TUnitSlot s) const
{
    const std::shared_ptr<T_UNIT>& p = [&]() -> const std::shared_ptr<T_UNIT>& {
        switch (s) {
        case TUnitSlot::SelPressure: return f_selected_press_Unit;
        case TUnitSlot::SelLength: return f_selected_length_Unit;
        case TUnitSlot::SelTemp: return f_selected_temp_unit;
        case TUnitSlot::SelConductivity: return f_selected_conductivity_Unit;
        case TUnitSlot::ViewerPressure: return f_viwer_selected_press_Unit;
        case TUnitSlot::ViewerLength: return f_viwer_selected_length_Unit;
        case TUnitSlot::ViewerTemp: return f_viwer_selected_temp_unit;
        case TUnitSlot::ViewerConductivity: return f_viwer_selected_conductivity_unit;
        case TUnitSlot::UserPressure: return f_user_press_unit;
        case TUnitSlot::UserLength: return f_user_length_unit;
        case TUnitSlot::UserConductivity: break;
        }
        return f_user_conductivity_unit;
    }();
    return *p;
}

T_UnitList& T_PHYSICAL_UNITS::list(TUnitKind kind)
{
    switch (kind) {
    case TUnitKind::Pressure: return f_pressure_units;
    case TUnitKind::Length: return f_length_units;
    case TUnitKind::Temperature: return f_temperture_units;
    case TUnitKind::Conductivity: break;
    }
    return f_conductivity_units;
}

const T_UNIT& T_PHYSICAL_UNITS::unit(TUnitSlot s) const
{
    return slot(s);
}

void T_PHYSICAL_UNITS::set_unit(TUnitSlot s, const T_UNIT& value)
{
    slot(s) = value;
}

void T_PHYSICAL_UNITS::set_list_decimals(TUnitKind kind, std::size_t index, int decimals)
{
    T_UnitList& l = list(kind);
    if (index < l.size())
        l[index].unit->_decimal(decimals);
}

bool T_PHYSICAL_UNITS::set_mws_factor(double factor, unsigned targets)
{
    bool changed = false;
    if ((targets & mwsProgramming) && f_selected_press_Unit->_namen() == mWsName) {
        changed = f_selected_press_Unit->_factor() != factor;
        f_selected_press_Unit->_factor(factor);
    }
    if ((targets & mwsViewer) && f_viwer_selected_press_Unit->_namen() == mWsName)
        f_viwer_selected_press_Unit->_factor(factor);
    if (targets & mwsList) {
        f_mws_factor = factor;
        for (const T_UnitEntry& e : f_pressure_units)
            if (isListMws(*e.unit)) {
                e.unit->_factor(factor);
                break;
            }
    }
    if (targets & mwsStored)
        TIniHandler::getInstance().einheit_mWS(factor);
    return changed;
}

void T_PHYSICAL_UNITS::follow_mws_factor(std::vector<T_UNIT>& units) const
{
    if (!f_mws_factor)
        return;
    for (T_UNIT& u : units)
        if (isListMws(u)) {
            u._factor(*f_mws_factor);
            break;
        }
}
