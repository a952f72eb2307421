#pragma once
// Listing and removing files and folders without ever following a symbolic
// link: a link is an entry of its own, listed and removed as such.

#include <QString>

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct FolderEntry {
    enum class Kind { File, Folder, Link };
    QString name;
    Kind kind = Kind::File;
    std::int64_t size = 0;  // bytes; a link's own size
    std::int64_t mtime = 0; // last write, seconds since 1970 (UTC)
    bool readOnly = false;  // a file without write permission: it is never deleted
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

// A folder opened once, level by level from "/" without following a link,
// and then worked on only through handles opened from it downwards: no
// name below it is looked up from a path again, no link is followed at any
// level, and no other mount is entered (a bind mount of the same file
// system included). Paths given to it are relative to it and hold no link,
// ".", ".." or empty name; "" is the folder itself.
class RootedFolder {
public:
    // Nothing when `folder` (absolute, without links) cannot be opened so.
    static std::unique_ptr<RootedFolder> open(const QString& folder);
    ~RootedFolder();
    RootedFolder(const RootedFolder&) = delete;
    RootedFolder& operator=(const RootedFolder&) = delete;

    // Whether the folder at `relative` can be reached: real folders all the
    // way, on the root's own mount.
    enum class Reach { Reached, OtherMount, Refused };
    Reach reaches(const QString& relative) const;
    // Deletes one file or link below the folder, as deleteEntry does.
    bool deleteFile(const QString& relative) const;
    // Removes a folder below with everything below it, as removeTree does;
    // a link or file there is deleted as deleteFile does.
    bool removeTree(const QString& relative) const;
    // Removes a folder below only when it holds nothing.
    bool removeEmptyFolder(const QString& relative) const;
    // Empties the folder itself, then removes it.
    bool removeSelf() const;

    // Which mount a folder lies on: its device and, where the kernel tells
    // it, its mount id (which tells bind mounts of one file system apart).
    struct MountKey {
        std::uint64_t device = 0;
        std::uint64_t id = 0;
        bool operator==(const MountKey&) const = default;
    };

private:
    RootedFolder(int parent, int fd, QByteArray name, MountKey mount);
    // The folder at `names` opened through real folders of the root's mount, or -1.
    int openBelow(const QStringList& names) const;
    // Runs `act` on the last name of `relative` in its opened folder.
    bool atEntry(const QString& relative, const std::function<bool(int parent, const char* name)>& act) const;
    int m_parent = -1;
    int m_fd = -1;
    QByteArray m_name; // the folder's own name in its parent
    MountKey m_mount;
};

} // namespace platform
