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

Remembered read_settings()
{
    Remembered out;
    for (const auto& [key, value] : TIniHandler::getInstance().file().readSectionValues(QLatin1String(kSection))) {
        const QStringList f = value.split(kSeparator);
        // The program remembers folders that took recordings with where their disk
        // begins; the system's root is never one (it would make every look walk the disk).
        // A folder lies on its disk: a disk beginning elsewhere was never its own.
        if (f.size() >= 2 && f[0].startsWith(QLatin1Char('/')) && QDir::cleanPath(f[0]) != QLatin1String("/") &&
            f[1].startsWith(QLatin1Char('/')) && at_or_below(QDir::cleanPath(f[0]), QDir::cleanPath(f[1])))
            out.push_back({QDir::cleanPath(f[0]), QDir::cleanPath(f[1]), f.value(2)});
        else
            IniKeys::ignored_line(QLatin1String(kSection), key, value);
    }
    return out;
}

void write_settings(const Remembered& rows)
{
    platform::IniFile& ini = TIniHandler::getInstance().file();
    ini.eraseSection(QLatin1String(kSection));
    int n = 0;
    for (const StoredFolder& r : rows)
        ini.writeString(QLatin1String(kSection), QStringLiteral("folder%1").arg(++n),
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

void remember(const QString& folder)
{
    const QString f = clean(folder);
    const QString root = mount_root(f);
    const StoredFolder now{f, root, root == QLatin1String("/") ? QString() : platform::mounted_disk(root)};
    Remembered rows = remembered();
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const StoredFolder& r) { return r.folder == f; });
    if (same != rows.end() && *same == now)
        return;
    if (same != rows.end())
        *same = now;
    else
        rows.push_back(now);
    cache = {};
    try {
        write_settings(rows);
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, f + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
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
        return r.disk.isEmpty() ? QDir::toNativeSeparators(r.mount_root)
                                : QDir::toNativeSeparators(r.mount_root) + QStringLiteral(" (") + r.disk +
                                      QLatin1Char(')');
    }
    return std::nullopt;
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
    try {
        write_settings(rows);
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, f + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
}

} // namespace stored_folders
