#pragma once
// Pieces of a logger description that the information reports show alike:
// the comment as the logger keeps it, cut into lines, and the measuring
// ranges of the available channels.

#include "data/device_information.h"

#include <QString>
#include <QStringList>

#include <vector>

// The logger stores its comment as 8-bit text: CR ends a line, other control
// bytes (LF among them) are dropped, 255 ends the comment. The text after the
// last CR is the last line, also when empty.
QStringList comment_report_lines(const QByteArray& comment);

struct T_Report_Range_Row {
    QString label; // "P1 min / P1 max"
    float lo, hi;
    QString unit; // " bar" or " °C"
};
// P1, P2, T, TOB1 and TOB2, each only when its bit of the available channels is set.
std::vector<T_Report_Range_Row> available_range_rows(const T_Device_Info& d);
