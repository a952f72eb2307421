// The display-unit sections of the configuration store.

#include "FormatSettings.h"
#include "IniHandler.h"
#include "YUtils.h"
#include "logFile.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// One row of a built-in list. In the pressure and length tables the factor is how many of the unit
// make up one of the first entry, whose own factor is 1: 1 bar is 1000 mbar or 0.1 MPa.
struct BuiltinUnit {
    const char* name;
    double factor;
    int decimals;
};

// A name whose factor is fixed; stored values in [lo, hi] are accepted.
struct RepairRule {
    const char* name;
    double factor;
    double lo;
    double hi;
};

// Ties one kind of unit to its list section, the fallbacks for missing keys, the built-in rows and
// the repair rules. The spans only point at the constexpr arrays below, which live as long as the
// program.
struct UnitListSpec {
    const char* section;
    // Used when the section exists but has no cnt key; writeEntries stores the real size of the
    // built-in table instead.
    int defaultCnt;
    int defaultDecimals;
    std::span<const BuiltinUnit> builtin;
    // The single-unit section that init_physical_units resets together with the list.
    TUnitSlot programmingSlot;
    std::span<const RepairRule> rules;
};

constexpr BuiltinUnit kPressureUnits[] = {{"bar", 1, 3},       {"mbar", 1000, 1},    {"mWs", 10.1972, 3},
                                          {"PSI", 14.5038, 3}, {"Pa", 100000, 1},    {"kPa", 100, 2},
                                          {"MPa", 0.1, 4},     {"mmHg", 750.062, 3}, {"atm", 0.986923, 4}};
constexpr BuiltinUnit kLengthUnits[] = {
    {"m", 1, 3}, {"cm", 100, 1}, {"inch", 39.3701, 2}, {"foot", 3.28084, 3}, {"yard", 1.09361, 3}};
constexpr BuiltinUnit kTemperatureUnits[] = {{"°C", 1, 1}, {"°F", 33.8, 1}, {"K", 273.15, 1}};
constexpr BuiltinUnit kConductivityUnits[] = {{"mS/cm", 1, 2}, {"uS/cm", 1000, 2}};

// With lo and hi both equal to the factor, only a stored number that parses to exactly this value
// passes: for PSI 14.5038 is kept, while 14.5 is replaced.
constexpr RepairRule exact(const char* name, double f)
{
    return {name, f, f, f};
}
// mWs alone has a range, because einheit_mWS may store another factor for it: 10.2 lies within 9
// to 12 and is kept, 8 is replaced by 10.1972.
constexpr RepairRule kPressureRules[] = {exact("bar", 1),        exact("mbar", 1000),    exact("PSI", 14.5038),
                                         exact("Pa", 100000),    exact("kPa", 100),      exact("MPa", 0.1),
                                         exact("mmHg", 750.062), exact("atm", 0.986923), {"mWs", 10.1972, 9.0, 12.0}};
constexpr RepairRule kLengthRules[] = {exact("m", 1), exact("inch", 39.3701), exact("foot", 3.28084),
                                       exact("yard", 1.09361)};
constexpr RepairRule kTemperatureRules[] = {exact("°C", 1), exact("°F", 33.8), exact("K", 273.15)};
constexpr RepairRule kConductivityRules[] = {exact("mS/cm", 1), exact("uS/cm", 1000)};

// The enumerator's value is the index, so the rows must stay in the order of TUnitKind, and a new
// kind needs its row at the matching place.
const UnitListSpec& listSpec(TUnitKind kind)
{
    static const UnitListSpec specs[] = {
        {"pressure_units", 10, 3, kPressureUnits, TUnitSlot::SelPressure, kPressureRules},
        {"length_units", 4, 3, kLengthUnits, TUnitSlot::SelLength, kLengthRules},
        {"temperature_units", 3, 1, kTemperatureUnits, TUnitSlot::SelTemp, kTemperatureRules},
        {"conductivity_units", 2, 1, kConductivityUnits, TUnitSlot::SelConductivity, kConductivityRules},
    };
    return specs[static_cast<int>(kind)];
}

struct UnitSlotSpec {
    const char* section;
    TUnitKind kind;
    const char* defaultName;
    int defaultDecimals;
    // The user's own units keep their stored name and take any usable factor; the other slots go
    // through canonicalName and the repair rules.
    bool userDefined;
};

// Indexed like listSpec: the rows must follow the order of TUnitSlot, or a slot would read and
// write another slot's section.
const UnitSlotSpec& slotSpec(TUnitSlot slot)
{
    using K = TUnitKind;
    static const UnitSlotSpec specs[] = {
        {"sel_pressure_unit", K::Pressure, "bar", 3, false},
        {"sel_length_unit", K::Length, "m", 3, false},
        {"sel_temp_unit", K::Temperature, "°C", 2, false},
        {"sel_conductivity_unit", K::Conductivity, "mS", 2, false},
        {"sel_viewer_pressure_unit", K::Pressure, "bar", 3, false},
        {"sel_viewer_length_unit", K::Length, "m", 3, false},
        {"sel_viewer_temp_unit", K::Temperature, "°C", 2, false},
        {"sel_viewer_conductivity_unit", K::Conductivity, "mS/cm", 3, false},
        {"user_pressure_unit", K::Pressure, "usr pressure", 3, true},
        {"user_length_unit", K::Length, "usr length", 3, true},
        {"user_conductivity_unit", K::Conductivity, "usr conductivity", 3, true},
    };
    return specs[static_cast<int>(slot)];
}

// Decimals beyond this give no more digits of a double.
constexpr int kMaxDecimals = 15;

// The literals are UTF-8, and the degree sign takes more than one byte there, so names such as
// "°C" must be decoded as UTF-8 to compare equal to names from the file.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Builds the numbered keys of a list: "name_" and 3 give "name_3". Numbering starts at 1.
QString indexed(const char* key, int i)
{
    return u(key) + QString::number(i);
}

// Forces a stored value into 0 to 15: -2 becomes 0, 20 becomes 15.
int clampDecimals(int d)
{
    return std::clamp(d, 0, kMaxDecimals);
}

// Far more units than any list holds; a count beyond it would read the file
// for minutes.
constexpr int kMaxUnits = 64;

// A negative cnt counts as 0, so the loops over the list do not run; 500 is cut to 64.
int unitCount(const platform::IniFile& file, const QString& section, int def)
{
    return std::clamp(file.readInteger(section, QStringLiteral("cnt"), def), 0, kMaxUnits);
}

// Temperature names are recognised by one letter; the file keeps what it holds.
QString canonicalName(TUnitKind kind, const QString& name)
{
    if (kind != TUnitKind::Temperature)
        return name;
    // The search is case-sensitive and the first hit wins. "C" or a name with a damaged degree
    // sign becomes "°C", which lets ruleFor find its rule by exact comparison.
    static const std::pair<const char*, const char*> letters[] = {{"C", "°C"}, {"F", "°F"}, {"K", "K"}};
    for (const auto& [letter, canonical] : letters)
        if (name.contains(u(letter)))
            return u(canonical);
    return name;
}

// Names must match exactly, including case. Null means that no rule fixes the factor, and
// readFactor then falls back to freeFactor.
const RepairRule* ruleFor(TUnitKind kind, const QString& name)
{
    for (const RepairRule& r : listSpec(kind).rules)
        if (name == u(r.name))
            return &r;
    return nullptr;
}

void logBadFactor(const QString& section, const QString& key, const QString& text)
{
    TLogFile::getInstance().addEvent(
        catCore, lError, QStringLiteral("[%1] %2: \"%3\" is no usable unit factor, using 1").arg(section, key, text));
}

// Factors are multiplied and divided by: only finite positive values will do.
double freeFactor(const platform::IniFile& file, const QString& section, const QString& key)
{
    // A missing key quietly gives 1; text that is present but unusable gives 1 as well and is
    // logged.
    const auto text = file.value(section, key);
    if (!text)
        return 1.0;
    const auto v = FileNumber(*text);
    if (v && std::isfinite(*v) && *v > 0.0)
        return *v;
    logBadFactor(section, key, *text);
    return 1.0;
}

// Reading can change the file: a factor that breaks its rule is overwritten with the rule's value,
// which is why the file is not const here.
double readFactor(platform::IniFile& file, TUnitKind kind, const QString& name, const QString& section,
                  const QString& key)
{
    const RepairRule* rule = ruleFor(kind, name);
    // The batch converter takes every factor as stored.
    if (!rule || TIniHandler::profile() == TIniProfile::Converter)
        return freeFactor(file, section, key);
    const auto text = file.value(section, key);
    // A missing factor takes the rule's value without writing it to the file.
    if (!text)
        return rule->factor;
    const auto v = FileNumber(*text);
    // Unreadable text fails this test, and so does NaN, since its comparisons are false; both are
    // repaired below.
    if (v && *v >= rule->lo && *v <= rule->hi)
        return *v;
    try {
        file.writeString(section, key, FloatToStr(rule->factor));
    } catch (const platform::IniWriteError& e) {
        // The repaired factor holds for this run; the file keeps what it holds.
        TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
    }
    return rule->factor;
}

void writeUnit(platform::IniFile& file, const QString& section, const QString& name, double factor, int decimals)
{
    file.writeString(section, u("name"), name);
    file.writeString(section, u("factor"), FloatToStr(factor));
    file.writeInteger(section, u("decimals"), decimals);
}

// Overwrites entries 1 to the table size and deletes nothing. Higher-numbered entries of a longer
// old list may remain, but the new cnt keeps readers from reaching them.
void writeEntries(platform::IniFile& file, const UnitListSpec& spec)
{
    const QString section = u(spec.section);
    file.writeInteger(section, u("cnt"), static_cast<int>(spec.builtin.size()));
    int i = 1;
    for (const BuiltinUnit& b : spec.builtin) {
        file.writeString(section, indexed("name_", i), u(b.name));
        file.writeString(section, indexed("factor_", i), FloatToStr(b.factor));
        file.writeInteger(section, indexed("decimal_", i), b.decimals);
        ++i;
    }
}

} // namespace

T_UnitList TIniHandler::unit_factors(TUnitKind kind)
{
    const UnitListSpec& spec = listSpec(kind);
    const QString section = u(spec.section);
    T_UnitList list;
    // A file without the list (an older one, or one whose list was removed) takes the
    // built-in one, so no list of the program is ever empty.
    if (!fFile.sectionExists(section)) {
        try {
            // After a successful write the function goes on and reads the fresh entries back
            // through the same path as a stored list.
            writeEntries(fFile, spec);
        } catch (const platform::IniWriteError& e) {
            // A file that cannot take the list: the built-in one serves this run.
            TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
            // Built straight from the table, without reading the file, as the section may be
            // absent or incomplete.
            for (const BuiltinUnit& b : spec.builtin)
                list.push_back({u(b.name), std::make_shared<T_UNIT>(u(b.name), b.factor, b.decimals)});
            return list;
        }
    }
    const int n = unitCount(fFile, section, spec.defaultCnt);
    for (int i = 1; i <= n; ++i) {
        const QString name = canonicalName(kind, fFile.readString(section, indexed("name_", i), QString()));
        // The canonical name is passed on, not the stored one, since the rules know only names
        // such as "°C".
        const double factor = readFactor(fFile, kind, name, section, indexed("factor_", i));
        const int decimals = clampDecimals(fFile.readInteger(section, indexed("decimal_", i), spec.defaultDecimals));
        list.push_back({name, std::make_shared<T_UNIT>(name, factor, decimals)});
    }
    return list;
}

// Stores only the decimals; names and factors in the file stay as they are. Entries are matched by
// position, so the list must keep the order in which unit_factors returned it.
void TIniHandler::unit_decimals(TUnitKind kind, const T_UnitList& list)
{
    const UnitListSpec& spec = listSpec(kind);
    const QString section = u(spec.section);
    // The smaller of both counts keeps list[k - 1] within the list and writes no decimals beyond
    // the file's cnt.
    const int n = std::min(unitCount(fFile, section, spec.defaultCnt), static_cast<int>(list.size()));
    for (int k = 1; k <= n; ++k)
        fFile.writeInteger(section, indexed("decimal_", k), list[k - 1].unit->_decimal());
}

// Each missing key has its own fallback. With no sel_pressure_unit section the result is "bar"
// with the rule's factor 1 and 3 decimals.
T_UNIT TIniHandler::unit(TUnitSlot slot)
{
    const UnitSlotSpec& spec = slotSpec(slot);
    const QString section = u(spec.section);
    const QString stored = fFile.readString(section, u("name"), u(spec.defaultName));
    const int decimals = clampDecimals(fFile.readInteger(section, u("decimals"), spec.defaultDecimals));
    if (spec.userDefined)
        return T_UNIT(stored, freeFactor(fFile, section, u("factor")), decimals);
    const QString name = canonicalName(spec.kind, stored);
    return T_UNIT(name, readFactor(fFile, spec.kind, name, section, u("factor")), decimals);
}

// Stores the three values unchecked; the checks happen when the slot is read. A
// platform::IniWriteError is not caught here and reaches the caller.
void TIniHandler::unit(TUnitSlot slot, const T_UNIT& v)
{
    writeUnit(fFile, u(slotSpec(slot).section), v._namen(), v._factor(), v._decimal());
}

// Sets the factor of mWs in the pressure list and, if the viewer shows that unit, in its slot too,
// so both agree. Outside the converter profile a value beyond 9 to 12 lasts only until the next
// read, which puts 10.1972 back.
void TIniHandler::einheit_mWS(double factor)
{
    const QString mWs = QStringLiteral("mWs");
    const UnitListSpec& pressure = listSpec(TUnitKind::Pressure);
    const QString section = u(pressure.section);
    const int n = unitCount(fFile, section, pressure.defaultCnt);
    for (int i = 1; i <= n; ++i) {
        if (fFile.readString(section, indexed("name_", i), QString()) == mWs) {
            fFile.writeString(section, indexed("factor_", i), FloatToStr(factor));
            // Only the first entry of that name is changed.
            break;
        }
    }
    const UnitSlotSpec& viewer = slotSpec(TUnitSlot::ViewerPressure);
    if (fFile.readString(u(viewer.section), u("name"), u(viewer.defaultName)) == mWs)
        fFile.writeString(u(viewer.section), u("factor"), FloatToStr(factor));
}

// Comes from the tables alone, so edits in the file have no effect on it.
std::vector<T_UNIT> TIniHandler::builtin_units(TUnitKind kind)
{
    std::vector<T_UNIT> out;
    for (const BuiltinUnit& b : listSpec(kind).builtin)
        out.emplace_back(u(b.name), b.factor, b.decimals);
    return out;
}

// Overwrites the four lists with the built-in ones and sets each programming slot to the first row
// of its table, for pressure bar with factor 1 and 3 decimals. The viewer and user slots are left
// alone.
void TIniHandler::init_physical_units()
{
    for (TUnitKind kind : {TUnitKind::Pressure, TUnitKind::Length, TUnitKind::Temperature, TUnitKind::Conductivity}) {
        const UnitListSpec& spec = listSpec(kind);
        writeEntries(fFile, spec);
        const BuiltinUnit& first = spec.builtin.front();
        writeUnit(fFile, u(slotSpec(spec.programmingSlot).section), u(first.name), first.factor, first.decimals);
    }
}
