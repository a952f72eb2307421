#include "presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <chrono>
#include <mutex>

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

namespace {
struct MountTables {
    QString mountinfo = QStringLiteral("/proc/self/mountinfo");
    QString fstab = QStringLiteral("/etc/fstab");
    // Mount point -> whether something is mounted on it; read at most once a second.
    QHash<QString, bool> points;
    // Points the mount table named with a file system on them during this
    // run: one that leaves the table is a drive taken away (mounted by hand
    // or by the desktop, without a line in the table of file systems).
    QSet<QString> seen_mounted;
    std::chrono::steady_clock::time_point read;
    bool fresh = false;
};

MountTables& tables()
{
    static MountTables t;
    return t;
}

std::mutex& tables_lock()
{
    static std::mutex m;
    return m;
}

// The tables write a blank, tab or backslash in a path as three octal digits.
QString unescaped(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QDir::cleanPath(QFile::decodeName(out));
}

QList<QByteArray> lines_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().split('\n');
}

void read_tables(MountTables& t)
{
    t.points.clear();
    for (const QByteArray& line : lines_of(t.fstab)) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 2 && !f[0].startsWith('#') && f[1].startsWith('/'))
            t.points.insert(unescaped(f[1]), false);
    }
    // Later lines mount over earlier ones on the same point.
    for (const QByteArray& line : lines_of(t.mountinfo)) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 5 || dash < 0 || dash + 1 >= f.size())
            continue;
        t.points.insert(unescaped(f[4]), f[dash + 1] != "autofs");
    }
    for (auto p = t.points.cbegin(); p != t.points.cend(); ++p)
        if (*p)
            t.seen_mounted.insert(p.key());
    for (const QString& point : std::as_const(t.seen_mounted))
        if (!t.points.contains(point))
            t.points.insert(point, false);
}
} // namespace

bool unmounted_mount_point(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString name = real.isEmpty() ? QDir::cleanPath(folder) : real;
    const std::lock_guard guard(tables_lock());
    MountTables& t = tables();
    const auto now = std::chrono::steady_clock::now();
    if (!t.fresh || now - t.read > std::chrono::seconds(1)) {
        read_tables(t);
        t.read = now;
        t.fresh = true;
    }
    const auto p = t.points.constFind(name);
    return p != t.points.cend() && !*p;
}

void set_mount_tables(const QString& mountinfo, const QString& fstab)
{
    const std::lock_guard guard(tables_lock());
    MountTables& t = tables();
    t.mountinfo = mountinfo.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountinfo;
    t.fstab = fstab.isEmpty() ? QStringLiteral("/etc/fstab") : fstab;
    t.fresh = false;
    if (mountinfo.isEmpty() && fstab.isEmpty())
        t.seen_mounted.clear();
}

namespace {
DeviceProbe& device_probe()
{
    static DeviceProbe probe;
    return probe;
}
} // namespace

std::optional<std::uint64_t> device_of(const QString& folder)
{
    if (const DeviceProbe& probe = device_probe())
        return probe(folder);
    struct stat st {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_dev);
}

void set_device_probe(DeviceProbe probe)
{
    device_probe() = std::move(probe);
}

QString mounted_disk(const QString& point)
{
    QString mountinfo;
    {
        const std::lock_guard guard(tables_lock());
        mountinfo = tables().mountinfo;
    }
    const QString wanted = QDir::cleanPath(point);
    QString disk;
    // Later lines mount over earlier ones on the same point.
    for (const QByteArray& line : lines_of(mountinfo)) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 5 || dash < 0 || dash + 2 >= f.size() || unescaped(f[4]) != wanted)
            continue;
        disk = unescaped(f[dash + 2]) + QStringLiteral(", ") + QString::fromUtf8(f[dash + 1]);
    }
    return disk;
}

} // namespace platform
