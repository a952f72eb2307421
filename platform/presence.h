#pragma once
// Whether a file or folder is there, gone, or cannot be told. Only the
// system's "no such file or folder" (ENOENT, ENOTDIR) says gone; any other
// failure to look (no permission on a folder on the way, an I/O error, a loop
// of links) cannot tell, so nothing may be forgotten or stored again on it.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

enum class Presence { There, Gone, Unknown };

// The path itself, links followed. `why`, when set, gets the system's words
// for a failure to look.
Presence presence(const QString& path, QString* why = nullptr);
// A file to read: There only when it can be opened for reading.
Presence readable(const QString& file, QString* why = nullptr);
// A folder to list: There only when its entries can be read and looked up.
Presence listable(const QString& folder, QString* why = nullptr);

// Whether the system names `folder` (links resolved) as a mount point with
// nothing mounted there: the table of file systems (fstab) or the mount
// table names it, or the mount table named it with a file system on it
// earlier in this run, and the mount table holds nothing on it now but an
// automount trap. An ordinary folder, empty or not, is never one.
bool unmounted_mount_point(const QString& folder);
// Whether the mount table names a file system mounted on `folder` now: also
// a bind mount of the disk the folder's parent lies on, which no device tells apart.
bool mounted_on(const QString& folder);
// Tests name tables of their own in place of /proc/self/mountinfo and
// /etc/fstab; empty names restore the system's and forget the points seen.
void set_mount_tables(const QString& mountinfo, const QString& fstab);

// Which device holds `folder` (links followed); none when it cannot be looked at.
std::optional<std::uint64_t> device_of(const QString& folder);
// Tests name which device a folder lies on; an empty probe restores the system's.
using DeviceProbe = std::function<std::optional<std::uint64_t>(const QString& folder)>;
void set_device_probe(DeviceProbe probe);
// What the mount table says is mounted on `point` ("source, type"); empty when nothing.
QString mounted_disk(const QString& point);

} // namespace platform
