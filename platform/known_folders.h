#pragma once
// The desktop's well-known folders, by the XDG base-directory and user-dirs
// rules, and the questions the program asks about the user and the system.

#include <QString>

namespace platform {

enum class KnownFolder {
    Desktop,
    Programs,
    Documents,
    CommonPrograms,
    RoamingAppData, // $XDG_CONFIG_HOME, else ~/.config
    LocalAppData,   // $XDG_DATA_HOME, else ~/.local/share
    ProgramData,    // /var/lib
    Windows,
    System,
    ProgramFiles,
    Downloads,
};

// Absolute path without a trailing "/"; the folder need not exist.
QString knownFolderPath(KnownFolder folder);
// Tests point a known folder elsewhere; an empty path clears the override.
void setKnownFolderOverride(KnownFolder folder, const QString& path);

// Whether this process may do the given accesses on the file or folder.
enum AccessRight { accessRead = 1, accessWrite = 2, accessExecute = 4 };
bool hasAccess(const QString& path, int rights);

// root (effective uid 0) stands for the administrator.
bool isAdministrator();
// From the password database; empty when the user has no entry.
QString loginName();
QString fullUserName();
QString hostName();

} // namespace platform
