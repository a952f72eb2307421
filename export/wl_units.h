#pragma once
// The units of the water-level windows, and how they refuse a typed number.

class QString;
class QWidget;
class T_UNIT;

// One bar in pascals: a pressure in bar times this over g · density is the
// height of that water column in metres.
inline constexpr double kPascalPerBar = 100000.0;

// The length unit the viewer shows levels in.
T_UNIT& wl_length_unit();

// Tells the user that a typed text is no number; the value it stood for stays.
void refuse_number(QWidget* parent, const QString& text);
