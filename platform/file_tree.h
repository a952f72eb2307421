#pragma once
// Listing and removing files and folders without ever following a symbolic
// link: a link is an entry of its own, listed and removed as such.

#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

struct FolderEntry {
    enum class Kind { File, Folder, Link };
    QString name;
    Kind kind = Kind::File;
    std::int64_t size = 0;  // bytes; a link's own size
    std::int64_t mtime = 0; // last write, seconds since 1970 (UTC)
};

// The entries of a folder other than "." and "..", sorted by name without
// regard to case; empty when the folder cannot be read.
std::vector<FolderEntry> listFolder(const QString& folder);

// Deletes one file or link. A folder is left, and so is a file that carries
// no write permission (the read-only attribute here). Returns whether the
// entry is gone afterwards.
bool deleteEntry(const QString& path);

// Removes a folder with everything below it, depth first: links are deleted
// and never followed, folders on another file system are not entered. What
// cannot be removed stays, and so does every folder above it. A link or file
// given as `folder` is deleted as deleteEntry does. Returns whether the path
// is gone afterwards.
bool removeTree(const QString& folder);

} // namespace platform
