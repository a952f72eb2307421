#include "presence.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
Presence from_errno(int err, QString* why)
{
    if (err == ENOENT || err == ENOTDIR)
        return Presence::Gone;
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(err));
    return Presence::Unknown;
}
} // namespace

Presence presence(const QString& path, QString* why)
{
    struct stat st {};
    if (path.isEmpty())
        return Presence::Gone;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? Presence::There : from_errno(errno, why);
}

Presence readable(const QString& file, QString* why)
{
    if (file.isEmpty())
        return Presence::Gone;
    // Without waiting on a pipe or device that bears the name.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return from_errno(errno, why);
    ::close(fd);
    return Presence::There;
}

Presence listable(const QString& folder, QString* why)
{
    if (folder.isEmpty())
        return Presence::Gone;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return from_errno(errno, why);
    ::closedir(dir);
    // Names that can be read but not looked up tell neither size nor kind.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) != 0)
        return from_errno(errno, why);
    return Presence::There;
}

} // namespace platform
