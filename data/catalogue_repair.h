#pragma once
// A catalogue file that SQLite cannot read as a database: how to tell, and
// how to set it aside so that a new one can be started. The file set aside
// is never deleted: the site information lives only there.

#include <QString>

#include <optional>

namespace catalogue_repair {

// Why the file is damaged, or nothing when it reads as a catalogue: a
// database that passes SQLite's quick check and holds the catalogue's own
// tables. A catalogue that is only locked by another program is not damaged.
std::optional<QString> damage(const QString& path);

// The free name the damaged file is renamed to, beside it.
QString set_aside_name(const QString& path, const QString& stamp);

// Renames the file to its set-aside name; the new name, or nothing when the
// rename failed (the file then stays where it was).
std::optional<QString> set_aside(const QString& path);

} // namespace catalogue_repair
