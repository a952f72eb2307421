#pragma once
// The units of the water-level windows, and how they refuse a typed number.

class QLineEdit;
class QString;
class QWidget;
class T_UNIT;

// One bar in pascals: a pressure in bar times this over g · density is the
// height of that water column in metres.
inline constexpr double kPascalPerBar = 100000.0;

// The length unit the viewer shows levels in.
T_UNIT& wl_length_unit();

// Tells the user that the text typed into `edit` (named by its accessible name) is no
// number, and the shape one is typed in; the value it stood for stays.
void refuse_number(QWidget* parent, const QLineEdit* edit);
