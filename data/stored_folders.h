#pragma once
// The folders the program stored recordings into, remembered across runs in
// the settings with the disk they lay on. A disk taken away (mounted by hand,
// unplugged while the program was closed) leaves an empty folder of the disk
// below, where nothing may be stored; and a folder's backup copies stay
// backup copies whatever folder the settings name later.

#include <QString>
#include <QStringList>

#include <optional>

namespace stored_folders {

// Where the disk holding `folder` begins: the folder at or above it whose
// parent lies on another device; "/" for the system's own disk.
QString mount_root(const QString& folder);

// Recordings are stored into `folder` now (it exists): it is remembered with its disk.
void remember(const QString& folder);

// Of the folders below `data_folder` where recordings were found, those on a
// disk of their own (a site folder on another disk) are remembered with it.
void remember_disks_below(const QString& data_folder, const QStringList& found_in);

// The disk a remembered `folder` (or a remembered folder above it) lay on,
// when that disk is away now: where it began is no mount point any more (or
// is gone) and `folder` holds no file. None when it may take recordings.
std::optional<QString> disk_away(const QString& folder);

// Every remembered folder, cleaned.
QStringList folders();

// The user deleted the files below `folder` on purpose: its folders (and
// those below it) are forgotten, and may take recordings again.
void forget(const QString& folder);

} // namespace stored_folders
