#pragma once
// The per-user association of WZ5 files with this program: a MIME type of our
// own for "*.wz5" and a desktop entry that opens such files, both below the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share). Checked at every
// start and written again when it is not in order.

#include <QString>

namespace platform {

inline constexpr char kProgramIdentifier[] = "Quarlo_5_file";
inline constexpr char kWz5MimeType[] = "application/x-quarlo-5-file";
inline constexpr char kWz5DesktopFile[] = "Quarlo_5_file.desktop";
inline constexpr char kNoInstallerEntry[] = "NIL";

// The folder that holds the user's "applications" and "mime" folders.
QString userDataHome();

// True when the MIME type is ours and the desktop entry opens `programPath`.
bool check_file_association(const QString& programPath);
// Writes the MIME type and the desktop entry for the program in `folder`;
// false with `error` set when a file could not be written.
bool write_file_association(const QString& folder, const QString& fileName, QString* error = nullptr);
// There is no installer entry here: always "NIL", so the update commands do nothing.
QString read_installer_modify_path(const QString& productKey);

// The desktop entry's text (exposed for tests).
QByteArray desktop_entry(const QString& programPath, const QString& iconPath);
// The MIME package's text (exposed for tests).
QByteArray mime_package();

} // namespace platform
