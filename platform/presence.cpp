#include "presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <mutex>
#include <optional>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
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
constexpr char kSystemMountTable[] = "/proc/self/mountinfo";

struct MountTables {
    QString mountinfo = QLatin1String(kSystemMountTable);
    QString fstab = QStringLiteral("/etc/fstab");
    // Mount point -> whether something is mounted on it; read again only when
    // the system says the mount table changed (or the table of file systems did).
    QHash<QString, bool> points;
    // Points the mount table named with a file system on them during this
    // run: one that leaves the table is a drive taken away (mounted by hand
    // or by the desktop, without a line in the table of file systems).
    QSet<QString> seen_mounted;
    bool fresh = false;
    // Open on the system's mount table: polled, it signals every mount and
    // unmount since the last poll, so a disk mounted again is seen at once.
    int watch = -1;
    std::optional<struct timespec> fstab_changed;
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

std::optional<struct timespec> changed_at(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_mtim;
}

bool same_time(const std::optional<struct timespec>& a, const std::optional<struct timespec>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->tv_sec == b->tv_sec && a->tv_nsec == b->tv_nsec));
}

// Whether the tables may say something else than when they were last read.
bool tables_changed(MountTables& t)
{
    const std::optional<struct timespec> fstab = changed_at(t.fstab);
    bool changed = !t.fresh || !same_time(fstab, t.fstab_changed);
    t.fstab_changed = fstab;
    if (t.mountinfo != QLatin1String(kSystemMountTable))
        return true; // a table named by a test: small, read each time
    if (t.watch < 0) {
        t.watch = ::open(kSystemMountTable, O_RDONLY | O_CLOEXEC);
        return true;
    }
    struct pollfd p {t.watch, POLLPRI, 0};
    if (::poll(&p, 1, 0) != 0)
        changed = true; // a change, or a failure to ask: read again
    return changed;
}

// What the tables say of `folder`: none when they name no mount point there,
// else whether something is mounted on it now.
std::optional<bool> mount_state(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString name = real.isEmpty() ? QDir::cleanPath(folder) : real;
    const std::lock_guard guard(tables_lock());
    MountTables& t = tables();
    if (tables_changed(t)) {
        read_tables(t);
        t.fresh = true;
    }
    const auto p = t.points.constFind(name);
    return p == t.points.cend() ? std::nullopt : std::optional<bool>(*p);
}
} // namespace

bool unmounted_mount_point(const QString& folder)
{
    return mount_state(folder) == false;
}

bool mounted_on(const QString& folder)
{
    return mount_state(folder) == true;
}

void set_mount_tables(const QString& mountinfo, const QString& fstab)
{
    const std::lock_guard guard(tables_lock());
    MountTables& t = tables();
    t.mountinfo = mountinfo.isEmpty() ? QLatin1String(kSystemMountTable) : mountinfo;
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
