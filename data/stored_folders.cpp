#include "stored_folders.h"

#include "overview.h"

#include "core/IniHandler.h"
#include "core/logFile.h"
#include "platform/presence.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace stored_folders {
namespace {
// The settings keep them, not the catalogue: a new or another catalogue
// must not make a disk that is away look like an empty folder to store into.
constexpr char kSection[] = "stored_folders";
// The folders of the other files the user keeps (the catalogue, configurations,
// templates), apart: no recording was stored there, so none is a backup folder.
constexpr char kKeptSection[] = "kept_folders";
constexpr QChar kSeparator = QLatin1Char('\t');

struct StoredFolder {
    QString folder, mount_root, disk;
    bool operator==(const StoredFolder&) const = default;
};
using Remembered = std::vector<StoredFolder>;

bool at_or_below(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/')) || folder == QLatin1String("/");
}

Remembered read_settings(const char* section = kSection)
{
    Remembered out;
    for (const auto& [key, value] : TIniHandler::getInstance().file().readSectionValues(QLatin1String(section))) {
        const QStringList f = value.split(kSeparator);
        // The program remembers folders that took recordings with where their disk
        // begins; the system's root is never one (it would make every look walk the disk).
        // A folder lies on its disk: a disk beginning elsewhere was never its own.
        if (f.size() >= 2 && f[0].startsWith(QLatin1Char('/')) && QDir::cleanPath(f[0]) != QLatin1String("/") &&
            f[1].startsWith(QLatin1Char('/')) && at_or_below(QDir::cleanPath(f[0]), QDir::cleanPath(f[1])))
            out.push_back({QDir::cleanPath(f[0]), QDir::cleanPath(f[1]), f.value(2)});
        else
            IniKeys::ignored_line(QLatin1String(section), key, value);
    }
    return out;
}

void write_settings(const Remembered& rows, const char* section = kSection)
{
    platform::IniFile& ini = TIniHandler::getInstance().file();
    ini.eraseSection(QLatin1String(section));
    int n = 0;
    for (const StoredFolder& r : rows)
        ini.writeString(QLatin1String(section), QStringLiteral("folder%1").arg(++n),
                        r.folder + kSeparator + r.mount_root + kSeparator + r.disk);
}

// One look at the catalogue per pinned action (a scan asks for every file);
// outside one, each question reads the few rows again.
struct Cache {
    int generation = 0;
    Remembered rows;
};
thread_local Cache cache;

Remembered remembered()
{
    const int generation = data_folder_pin_generation();
    if (generation != 0 && generation == cache.generation)
        return cache.rows;
    Remembered rows = read_settings();
    cache = {generation, rows};
    return rows;
}

QString clean(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(folder) : real;
}

// Whether `point`, where a disk began, still is where one begins.
bool still_mounted(const QString& point)
{
    const std::optional<std::uint64_t> here = platform::device_of(point);
    const QString parent = QFileInfo(point).path();
    return here && (parent == point || here != platform::device_of(parent) || platform::mounted_on(point));
}

// Only a recording put there makes the folder one in use: a file manager's
// view file, a note or backup copies left on the disk below are none.
bool holds_a_recording(const QString& folder)
{
    QString ext = TIniHandler::getInstance().ext();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    QDirIterator it(folder, {QStringLiteral("*.") + ext}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (!is_backup_folder(it.nextFileInfo().path()))
            return true;
    return false;
}
// A folder above `folder` whose disk left holds nothing but the way down to
// `folder`; anything else there shows an ordinary folder in use, as it is.
bool in_use_around(const QString& point, const QString& folder)
{
    const QString way = folder.mid(point.size() + 1).section(QLatin1Char('/'), 0, 0);
    const QStringList there = QDir(point).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return std::any_of(there.begin(), there.end(), [&](const QString& name) { return name != way; });
}
} // namespace

QString mount_root(const QString& folder)
{
    QString at = clean(folder);
    for (std::optional<std::uint64_t> dev = platform::device_of(at); dev;) {
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        const std::optional<std::uint64_t> up = platform::device_of(parent);
        if (up != dev || platform::mounted_on(at))
            return at;
        at = parent;
    }
    return QStringLiteral("/");
}

namespace {
void write_or_log(const Remembered& rows, const char* section, const QString& folder)
{
    try {
        write_settings(rows, section);
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, folder + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
}

void remember_in(const char* section, const QString& folder)
{
    const QString f = clean(folder);
    const QString root = mount_root(f);
    const StoredFolder now{f, root, root == QLatin1String("/") ? QString() : platform::mounted_disk(root)};
    const bool stored = section == kSection;
    Remembered rows = stored ? remembered() : read_settings(section);
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const StoredFolder& r) { return r.folder == f; });
    if (same != rows.end() && *same == now)
        return;
    if (same != rows.end())
        *same = now;
    else
        rows.push_back(now);
    if (stored)
        cache = {};
    write_or_log(rows, section, f);
}

QString disk_text(const StoredFolder& r)
{
    return r.disk.isEmpty()
               ? QDir::toNativeSeparators(r.mount_root)
               : QDir::toNativeSeparators(r.mount_root) + QStringLiteral(" (") + r.disk + QLatin1Char(')');
}
} // namespace

void remember(const QString& folder)
{
    remember_in(kSection, folder);
}

void saw_recordings(const QString& data_folder, const QStringList& found_in)
{
    const QString data = clean(data_folder);
    // One action (a table of contents, a scan) sees the same folders again and again.
    thread_local int seen_generation = 0;
    thread_local QSet<QString> seen;
    const int generation = data_folder_pin_generation();
    if (generation == 0 || generation != seen_generation) {
        seen.clear();
        seen_generation = generation;
    }
    QSet<QString> folders;
    for (const QString& folder : found_in) {
        const QString f = clean(folder);
        if (f == data || f.startsWith(data + QLatin1Char('/')))
            folders.insert(f);
    }
    if (folders.isEmpty())
        return;
    QSet<QString> roots{data};
    for (const QString& f : std::as_const(folders))
        if (const QString root = mount_root(f); root.startsWith(data + QLatin1Char('/')))
            roots.insert(root);
    for (const QString& root : std::as_const(roots))
        if (!seen.contains(root)) {
            remember(root);
            if (generation != 0)
                seen.insert(root);
        }
}

void named(const QString& folder)
{
    if (QFileInfo(folder).isDir() && holds_a_recording(folder))
        remember(folder);
}

void saw_disks(const QStringList& found_in)
{
    QSet<QString> roots;
    for (const QString& folder : found_in)
        roots.insert(mount_root(folder));
    roots.remove(QStringLiteral("/"));
    for (const QString& root : std::as_const(roots))
        remember(root);
}

std::optional<QString> disk_away(const QString& folder)
{
    const QString f = clean(folder);
    for (const StoredFolder& r : remembered()) {
        if (r.mount_root == QLatin1String("/") || !at_or_below(f, r.folder) || still_mounted(r.mount_root) ||
            (f != r.folder && in_use_around(r.mount_root, f)))
            continue;
        // Files there now were put there by someone on purpose: the folder is in use as it is.
        if (holds_a_recording(r.folder))
            continue;
        return disk_text(r);
    }
    return std::nullopt;
}

void kept_there(const QString& path)
{
    const QFileInfo fi(path);
    const QString folder = clean(fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath());
    // The system's own disk is never away: a folder on it is written down only to replace what was.
    const Remembered rows = read_settings(kKeptSection);
    if (mount_root(folder) == QLatin1String("/") &&
        std::none_of(rows.begin(), rows.end(), [&](const StoredFolder& r) { return r.folder == folder; }))
        return;
    remember_in(kKeptSection, folder);
}

std::optional<QString> kept_away(const QString& path)
{
    if (platform::presence(path) == platform::Presence::There)
        return std::nullopt;
    // The nearest folder on the way that is there, as the system names it.
    QString there = QDir::cleanPath(QFileInfo(path).absoluteFilePath()), rest;
    while (!QFileInfo(there).isDir() && QFileInfo(there).path() != there) {
        rest = QLatin1Char('/') + QFileInfo(there).fileName() + rest;
        there = QFileInfo(there).path();
    }
    const QString f = clean(there) + rest;
    for (const StoredFolder& r : read_settings(kKeptSection))
        if (r.mount_root != QLatin1String("/") && at_or_below(f, r.folder) && !still_mounted(r.mount_root))
            return disk_text(r);
    // Never seen there, but the system's tables name a mount point on the way with nothing on it.
    for (QString up = clean(there); !up.isEmpty(); up = QFileInfo(up).path()) {
        if (platform::unmounted_mount_point(up))
            return QDir::toNativeSeparators(up);
        if (up == QLatin1String("/"))
            break;
    }
    return std::nullopt;
}

bool same_disk_elsewhere(const QString& was, const QString& now)
{
    const QString n = clean(now);
    const QString root = mount_root(n);
    const QString disk = root == QLatin1String("/") ? QString() : platform::mounted_disk(root);
    if (disk.isEmpty())
        return false;
    const QString w = clean(was);
    for (const StoredFolder& r : remembered())
        if (r.disk == disk && r.mount_root != root && at_or_below(w, r.folder) &&
            QDir(r.mount_root).relativeFilePath(w) == QDir(root).relativeFilePath(n) && !still_mounted(r.mount_root))
            return true;
    return false;
}

QStringList folders()
{
    QStringList out;
    for (const StoredFolder& r : remembered())
        out << r.folder;
    return out;
}

void forget(const QString& folder)
{
    const QString f = clean(folder);
    Remembered rows = remembered();
    cache = {};
    if (std::erase_if(rows, [&](const StoredFolder& r) { return r.folder == f || r.folder.startsWith(f + QLatin1Char('/')); }) == 0)
        return;
    write_or_log(rows, kSection, f);
}

} // namespace stored_folders
