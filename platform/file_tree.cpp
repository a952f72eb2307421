/*
 * Lists folders and removes files and trees by asking for each entry's own status before acting on
 * it. The free functions start from a path, while RootedFolder keeps handles to a folder and its
 * parent and resolves relative names from there. Both removal routes meet in emptyFolder, which
 * reads all names first, deletes entry by entry through a handle and calls itself for subfolders.
 * The mount key taken at the starting folder is passed down and compared at each subfolder opened.
 * Most helpers report failure through errno, so its value has to survive the cleanup calls.
 */
#include "file_tree.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

QString fromNative(const char* name)
{
    return QFile::decodeName(QByteArray(name));
}

// The mode must come from a call that does not follow links, or Link could not appear. Pipes,
// sockets and devices count as File.
FolderEntry::Kind kindOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return FolderEntry::Kind::Link;
    return S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder : FolderEntry::Kind::File;
}

bool isReadOnlyFile(const struct stat& st)
{
    // Unlinking needs write permission on the folder, not on the file, so the system would delete
    // such a file; this test is what keeps it. Mode 0444 has none of the three write bits and is
    // read-only, 0644 keeps the owner's bit and is not.
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Names of an open folder; takes over `fd`.
std::vector<std::string> namesOf(int fd)
{
    std::vector<std::string> names;
    // On success the stream owns `fd` and closedir closes it; only on failure is it still ours to
    // close.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    // a handle duplicated from another shares its reading position
    rewinddir(dir);
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // The list is complete before a caller deletes anything, so removals cannot disturb the
    // reading. A folder that could not be read also gives an empty list; removing it afterwards
    // still fails if it holds entries.
    return names;
}

using MountKey = RootedFolder::MountKey;

std::optional<MountKey> mountOf(int fd)
{
    struct statx sx {};
    // The empty path with AT_EMPTY_PATH asks about the open handle itself, so no name is looked up
    // again.
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    MountKey key;
    key.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    // Without a reported mount id, 0 stands on both sides of a comparison and the device alone
    // decides.
    key.id = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    return key;
}

// Opens the folder `name` below `parent` when it is a real folder (no link)
// on the mount `mount`; -1 otherwise.
int openFolderAt(int parent, const char* name, const MountKey& mount)
{
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const std::optional<MountKey> key = mountOf(fd);
    if (!key || !(*key == mount)) {
        ::close(fd);
        // Set after the close, which may change errno; reaches() tells another mount from other
        // failures by this value.
        errno = EXDEV;
        return -1;
    }
    return fd;
}

bool isName(const QString& n)
{
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/'));
}

// Empties the folder open as `fd` (taken over); true when nothing is left.
// Every subfolder is opened from its parent's handle, never through a link
// and never on another mount than `mount`.
bool emptyFolder(int fd, const MountKey& mount)
{
    // namesOf closes `fd`, yet the entries must still be addressed relative to this folder, hence
    // a second handle. One stays open per level during the recursion, so very deep trees can run
    // out of descriptors and then fail.
    const int keep = ::dup(fd);
    if (keep < 0) {
        ::close(fd);
        return false;
    }
    bool empty = true;
    for (const std::string& name : namesOf(fd)) {
        struct stat st {};
        if (fstatat(keep, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that vanished since the listing counts as gone. Other failures clear the
            // result, but the loop goes on and removes what it can.
            empty = empty && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = openFolderAt(keep, name.c_str(), mount);
            // The order matters: emptyFolder needs a valid handle and closes it itself, and the
            // system removes a folder only once it is empty.
            if (sub < 0 || !emptyFolder(sub, mount) || unlinkat(keep, name.c_str(), AT_REMOVEDIR) != 0)
                empty = false;
        } else if (isReadOnlyFile(st) || unlinkat(keep, name.c_str(), 0) != 0) {
            empty = false;
        }
    }
    ::close(keep);
    return empty;
}

// Deletes the entry `name` of the folder `parent` unless it is a folder or
// a read-only file; true when it is gone.
bool deleteAt(int parent, const char* name)
{
    struct stat st {};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode) || isReadOnlyFile(st))
        return false;
    return unlinkat(parent, name, 0) == 0;
}

// Removes the entry `name` of the folder `parent`: a folder with all below
// it (on the mount `mount` only), anything else as deleteAt does.
bool removeAt(int parent, const char* name, const MountKey& mount)
{
    struct stat st {};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return deleteAt(parent, name);
    const int sub = openFolderAt(parent, name, mount);
    return sub >= 0 && emptyFolder(sub, mount) && unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace

std::vector<FolderEntry> listFolder(const QString& folder)
{
    std::vector<FolderEntry> out;
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return out;
    const int keep = ::dup(fd);
    const std::vector<std::string> names = namesOf(fd);
    if (keep < 0)
        return out;
    for (const std::string& name : names) {
        struct stat st {};
        // An entry that disappeared after the names were read is left out of the list.
        if (fstatat(keep, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        out.push_back({fromNative(name.c_str()), kindOf(st), static_cast<std::int64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec), isReadOnlyFile(st)});
    }
    ::close(keep);
    // Names that differ only in case compare equal and keep the order in which the folder gave
    // them.
    std::stable_sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

bool deleteEntry(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode) || isReadOnlyFile(st))
        return false;
    return ::unlink(native.constData()) == 0;
}

bool removeTree(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return deleteEntry(folder);
    // O_NOFOLLOW covers the time since lstat: if a link has taken the folder's place, the open
    // fails.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The folder's own mount is the reference, so a mount point may be given as the start; only
    // mounts below it are refused.
    const std::optional<MountKey> mount = mountOf(fd);
    if (!mount) {
        ::close(fd);
        return false;
    }
    return emptyFolder(fd, *mount) && ::rmdir(native.constData()) == 0;
}

// ---------------------------------------------------------------- RootedFolder

RootedFolder::RootedFolder(int parent, int fd, QByteArray name, MountKey mount)
    : m_parent(parent), m_fd(fd), m_name(std::move(name)), m_mount(mount)
{
}

RootedFolder::~RootedFolder()
{
    ::close(m_fd);
    ::close(m_parent);
}

std::unique_ptr<RootedFolder> RootedFolder::open(const QString& folder)
{
    if (!folder.startsWith(QLatin1Char('/')))
        return nullptr;
    // Empty parts are dropped here, so "/a//b/" gives "a" and "b".
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return nullptr; // never "/" itself
    int parent = -1;
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString& n : names) {
        if (fd < 0)
            break;
        if (!isName(n)) {
            ::close(fd);
            fd = -1;
            break;
        }
        ::close(parent);
        // The handles move down as a pair: for "/a/b", `parent` ends on "a" and `fd` on "b".
        // Mounts may be crossed on this way down, as the key is taken only from the last folder.
        parent = fd;
        fd = openat(parent, QFile::encodeName(n).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const std::optional<MountKey> mount = fd >= 0 ? mountOf(fd) : std::nullopt;
    if (fd < 0 || !mount || parent < 0) {
        ::close(fd);
        ::close(parent);
        return nullptr;
    }
    return std::unique_ptr<RootedFolder>(new RootedFolder(parent, fd, QFile::encodeName(names.last()), *mount));
}

int RootedFolder::openBelow(const QStringList& names) const
{
    // The loop closes each handle it leaves, so it starts from a copy and m_fd stays open. With no
    // names the copy itself is returned.
    int fd = ::dup(m_fd);
    for (const QString& n : names) {
        if (fd < 0)
            return -1;
        if (!isName(n)) {
            ::close(fd);
            return -1;
        }
        const int next = openFolderAt(fd, QFile::encodeName(n).constData(), m_mount);
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

namespace {
// The names of a relative path; nothing when one of them is not a plain name.
std::optional<QStringList> namesOfPath(const QString& relative)
{
    // Splitting an empty text would give one empty name, which isName refuses; "" must mean the
    // folder itself. Empty parts are kept below, so "a//b" and "a/" are refused.
    if (relative.isEmpty())
        return QStringList();
    QStringList names = relative.split(QLatin1Char('/'));
    for (const QString& n : names)
        if (!isName(n))
            return std::nullopt;
    return names;
}
} // namespace

RootedFolder::Reach RootedFolder::reaches(const QString& relative) const
{
    const std::optional<QStringList> names = namesOfPath(relative);
    if (!names)
        return Reach::Refused;
    const int fd = openBelow(*names);
    if (fd < 0)
        return errno == EXDEV ? Reach::OtherMount : Reach::Refused;
    ::close(fd);
    return Reach::Reached;
}

bool RootedFolder::atEntry(const QString& relative, const std::function<bool(int parent, const char* name)>& act) const
{
    std::optional<QStringList> names = namesOfPath(relative);
    // The folder itself is no entry below it, so "" is refused here; removeSelf handles that case.
    if (!names || names->isEmpty())
        return false;
    // For "a/b/c", "c" is taken off, "a/b" is opened and `act` gets that handle with "c".
    const QByteArray last = QFile::encodeName(names->takeLast());
    const int parent = openBelow(*names);
    if (parent < 0)
        return false;
    const bool done = act(parent, last.constData());
    ::close(parent);
    return done;
}

bool RootedFolder::deleteFile(const QString& relative) const
{
    return atEntry(relative, deleteAt);
}

bool RootedFolder::removeTree(const QString& relative) const
{
    return atEntry(relative, [this](int parent, const char* name) { return removeAt(parent, name, m_mount); });
}

bool RootedFolder::removeEmptyFolder(const QString& relative) const
{
    // AT_REMOVEDIR makes the system refuse files, links and folders that still hold something, so
    // no check is needed first.
    return atEntry(relative, [](int parent, const char* name) { return unlinkat(parent, name, AT_REMOVEDIR) == 0; });
}

bool RootedFolder::removeSelf() const
{
    const int fd = ::dup(m_fd);
    // A folder can only be removed by name from its parent, which is why m_parent and m_name are
    // kept. If emptying fails part way, what was deleted stays deleted.
    return fd >= 0 && emptyFolder(fd, m_mount) && unlinkat(m_parent, m_name.constData(), AT_REMOVEDIR) == 0;
}

} // namespace platform
