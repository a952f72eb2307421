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
// parent lies on another device, or that something is mounted on (a bind
// mount); "/" for the system's own disk.
QString mount_root(const QString& folder);

// Recordings are stored into `folder` now (it exists): it is remembered with its disk.
void remember(const QString& folder);

// Recordings were seen in `found_in` (a read found them stored, a look or a
// scan listed them): when one lies at or below `data_folder`, the data folder
// is remembered with its disk, and so is each site folder on a disk of its own.
// Not only a write: an archive another installation wrote is as much at stake.
void saw_recordings(const QString& data_folder, const QStringList& found_in);

// A scan found recordings in `found_in`: each disk of its own they lie on
// (a stick, a disk mounted by hand, wherever it is mounted) is remembered,
// so that with it away their rows are not taken for files deleted.
void saw_disks(const QStringList& found_in);

// The settings name `folder` as the data folder: when it holds a recording,
// it is remembered with its disk.
void named(const QString& folder);

// The disk a remembered `folder` (or a remembered folder above it) lay on,
// when that disk is away now: where it began is no mount point any more (or
// is gone) and `folder` holds no file. None when it may take recordings.
std::optional<QString> disk_away(const QString& folder);

// A file the user keeps outside the data folder (the catalogue, a
// configuration, a template) or its folder is there now: the folder is
// remembered with its disk, apart from the folders recordings went into.
void kept_there(const QString& path);
// The disk a kept file or folder lay on when it was last there, when that
// disk is away now (or the system names a mount point on the way with
// nothing mounted) and `path` is not there: nothing may be made in its place.
// None when it may be made.
std::optional<QString> kept_away(const QString& path);

// Whether `now` is the remembered folder `was` on the same disk mounted at
// another place (a desktop that names it anew while its old mount point is
// still there): the disk `was` lay on is away from there and mounted, by its
// name, where `now` lies, at the same place on it.
bool same_disk_elsewhere(const QString& was, const QString& now);

// Every remembered folder, cleaned.
QStringList folders();

// The user deleted the files below `folder` on purpose: its folders (and
// those below it) are forgotten, and may take recordings again.
void forget(const QString& folder);

} // namespace stored_folders
