#pragma once
// What the units dialog passes on when the programming units change: the
// main window's programming pages and its live water-level graph. The
// windows implement these; the dialog only knows them through here.

#include "unit_factors.h"

#include <QString>

// One programming unit as it was before the dialog and as it is now.
struct T_UnitChange {
    TUnitKind kind;
    T_UNIT before;
    T_UNIT after;
};

class TUnitsMainWindow {
public:
    virtual ~TUnitsMainWindow() = default;
    // Every value the unit governs is shown again from its stored value, with
    // the unit's name and decimals; the stored values stay as they are.
    virtual void programming_unit_changed(const T_UnitChange& change) = 0;
};

class TLiveLevelGraph {
public:
    virtual ~TLiveLevelGraph() = default;
    // The pressure unit and the typical air pressure shown in it.
    virtual void set_pressure_unit(double factor, const QString& unitName, const QString& ambientPressure) = 0;
    virtual void set_length_unit(double factor, const QString& unitName) = 0;
};
