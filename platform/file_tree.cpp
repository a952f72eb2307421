#include "file_tree.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString fromNative(const char* name)
{
    return QFile::decodeName(QByteArray(name));
}

FolderEntry::Kind kindOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return FolderEntry::Kind::Link;
    return S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder : FolderEntry::Kind::File;
}

bool isReadOnlyFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Names of an open folder; takes over `fd`.
std::vector<std::string> namesOf(int fd)
{
    std::vector<std::string> names;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Empties the folder open as `fd` (taken over); true when nothing is left.
bool emptyFolder(int fd, dev_t device)
{
    const int keep = ::dup(fd);
    if (keep < 0) {
        ::close(fd);
        return false;
    }
    bool empty = true;
    for (const std::string& name : namesOf(fd)) {
        struct stat st {};
        if (fstatat(keep, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            empty = empty && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != device) {
                empty = false;
                continue;
            }
            const int sub = openat(keep, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !emptyFolder(sub, device) || unlinkat(keep, name.c_str(), AT_REMOVEDIR) != 0)
                empty = false;
        } else if (isReadOnlyFile(st) || unlinkat(keep, name.c_str(), 0) != 0) {
            empty = false;
        }
    }
    ::close(keep);
    return empty;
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
        if (fstatat(keep, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        out.push_back({fromNative(name.c_str()), kindOf(st), static_cast<std::int64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec)});
    }
    ::close(keep);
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
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    return emptyFolder(fd, st.st_dev) && ::rmdir(native.constData()) == 0;
}

} // namespace platform
