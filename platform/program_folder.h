#pragma once
// The folder of the running program, where cfg/, languages/, img/ and help/
// stand beside the executable.

#include <QString>

namespace platform {

// Absolute path without a trailing "/". Tests may override it.
QString programFolder();
void setProgramFolderOverride(const QString& folder); // empty clears

// The program's own version text (stands in for the file version resource).
QString programVersion();

} // namespace platform
