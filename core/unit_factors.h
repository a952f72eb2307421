#pragma once
// One display unit: its name, the value of one base unit in it, and the
// decimals used when a value in it is shown or written as text.

#include <QString>
#include <memory>
#include <vector>

class T_UNIT {
public:
    T_UNIT() = default;
    T_UNIT(QString name, double factor, int decimals) : f_namen(std::move(name)), f_factor(factor), f_decimal(decimals)
    {
    }

    const QString& _namen() const { return f_namen; }
    void _namen(const QString& v) { f_namen = v; }
    double _factor() const { return f_factor; }
    void _factor(double v) { f_factor = v; }
    int _decimal() const { return f_decimal; }
    void _decimal(int v) { f_decimal = v; }

    bool operator==(const T_UNIT&) const = default;

private:
    QString f_namen;
    double f_factor = 1.0;
    int f_decimal = 0;
};

// One entry of a unit list: the name as read (the entry's text) and the unit.
// The user-defined unit that ends a list is shared with its own field.
struct T_UnitEntry {
    QString text;
    std::shared_ptr<T_UNIT> unit;
};
using T_UnitList = std::vector<T_UnitEntry>;

// The four quantities with a unit list, in the order of their lists.
enum class TUnitKind { Pressure, Length, Temperature, Conductivity };

// The single units kept in the configuration, each in a section of its own.
enum class TUnitSlot {
    SelPressure,
    SelLength,
    SelTemp,
    SelConductivity,
    ViewerPressure,
    ViewerLength,
    ViewerTemp,
    ViewerConductivity,
    UserPressure,
    UserLength,
    UserConductivity
};
