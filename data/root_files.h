#pragma once
// Files the programs keep in the data root under names of their own, beside
// the settings, the schema script and the channel names: the viewer's series
// looks and the captions of the manual-readings table.

#include <QString>

namespace root_files {

inline const QString graphicsSettings = QStringLiteral("quarlo5_graphics.ini");
inline const QString measHeader = QStringLiteral("header.txt");
inline const QString measRows = QStringLiteral("rows.txt");

} // namespace root_files
