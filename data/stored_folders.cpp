#include "stored_folders.h"

#include "overview.h"
#include "sqlite_catalogue.h"

#include "core/logFile.h"
#include "platform/presence.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <vector>

namespace stored_folders {
namespace {
using Remembered = std::vector<T_SQLite::StoredFolder>;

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
    Remembered rows;
    try {
        rows = T_SQLite::get_instance().stored_folders();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromStdString(e.what()));
    }
    cache = {generation, rows};
    return rows;
}

QString clean(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(folder) : real;
}

bool at_or_below(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/')) || folder == QLatin1String("/");
}

// Whether `point`, where a disk began, still is where one begins.
bool still_mounted(const QString& point)
{
    const std::optional<std::uint64_t> here = platform::device_of(point);
    const QString parent = QFileInfo(point).path();
    return here && (parent == point || here != platform::device_of(parent));
}

bool holds_a_file(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    return it.hasNext();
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
        if (up != dev)
            return at;
        at = parent;
    }
    return QStringLiteral("/");
}

void remember(const QString& folder)
{
    const QString f = clean(folder);
    const QString root = mount_root(f);
    const T_SQLite::StoredFolder now{f, root, root == QLatin1String("/") ? QString() : platform::mounted_disk(root)};
    for (const T_SQLite::StoredFolder& r : remembered())
        if (r.folder == now.folder && r.mount_root == now.mount_root && r.disk == now.disk)
            return;
    try {
        T_SQLite::get_instance().remember_stored_folder(now);
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, f + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
    cache = {};
}

std::optional<QString> disk_away(const QString& folder)
{
    const QString f = clean(folder);
    for (const T_SQLite::StoredFolder& r : remembered()) {
        if (r.mount_root == QLatin1String("/") || !at_or_below(f, r.folder) || still_mounted(r.mount_root))
            continue;
        // Files there now were put there by someone on purpose: the folder is in use as it is.
        if (holds_a_file(r.folder))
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
    for (const T_SQLite::StoredFolder& r : remembered())
        out << r.folder;
    return out;
}

void forget(const QString& folder)
{
    try {
        T_SQLite::get_instance().forget_stored_folders(clean(folder));
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, folder + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
    cache = {};
}

} // namespace stored_folders
