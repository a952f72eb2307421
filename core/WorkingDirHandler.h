#pragma once
// Which per-user data folder holds the data root: "local" or "roaming", as
// the installation's "wd.ini" says. Read from the file at every call.

#include "platform/ini_file.h"

#include <QString>
#include <memory>
#include <optional>

class TWorkingDirHandler {
public:
    static TWorkingDirHandler& getInstance();
    // Drops the singleton; the next getInstance looks for "wd.ini" again.
    static void resetInstance();

    // "local" when there is no file or no key.
    QString working_dir_convention() const;
    // Stored at once when a "wd.ini" was found; without one nothing happens.
    // Throws platform::IniWriteError when the file cannot be written.
    void working_dir_convention(const QString& convention);

    // A folder below the known folder of the current convention, created
    // ("/QUARLO_5" is the data root); throws EFolderError.
    QString folder(const QString& subpath) const;
    // The data root: recordings, catalogue, the manual-readings captions.
    QString data_root() const { return folder(QStringLiteral("/QUARLO_5")); }

    // The "wd.ini" in use, empty when none was found.
    QString fileName() const;

    static inline const QString kFileName = QStringLiteral("wd.ini");
    static inline const QString kSection = QStringLiteral("directory");
    static inline const QString kKey = QStringLiteral("workingdir");
    static inline const QString kLocal = QStringLiteral("local");
    static inline const QString kRoaming = QStringLiteral("roaming");

private:
    TWorkingDirHandler();
    std::optional<platform::IniFile> fFile;
};
