#pragma once
// What the units dialog passes on at once when the programming units change:
// the main window's programming pages and its live water-level graph. The
// windows implement these; the dialog only knows them through here.

#include <QString>

class TUnitsMainWindow {
public:
    virtual ~TUnitsMainWindow() = default;
    // After a pressure, temperature or conductivity choice: the units of the
    // trigger channel, the trigger values and the online graph follow.
    virtual void follow_unit_change() = 0;
    // The stored water-level parameters, in m.
    virtual double length_b() const = 0;
    virtual double length_A() const = 0;
    virtual double offset() const = 0;
    // After a length choice: the unit labels and the water-level edits, whose
    // texts are already in the new unit.
    virtual void show_length_unit(const QString& unitName, const QString& lengthB, const QString& heightA,
                                  const QString& offsetText) = 0;
};

class TLiveLevelGraph {
public:
    virtual ~TLiveLevelGraph() = default;
    // The pressure unit and the typical air pressure shown in it.
    virtual void set_pressure_unit(double factor, const QString& unitName, const QString& ambientPressure) = 0;
    virtual void set_length_unit(double factor, const QString& unitName) = 0;
};
