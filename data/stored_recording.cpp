#include "stored_recording.h"

#include "measured_Data.h"
#include "overview.h"
#include "sqlite_catalogue.h"
#include "stored_folders.h"
#include "wz5_header.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/presence.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <cmath>
#include <stdexcept>

namespace {
constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr double kHalfMillisecond = kHalfSecond / 1000.0;
// Header sizes have two decimals; a thousandth tells two of them apart.
constexpr double kSizeTolerance = 0.001;

void log_failure(const QString& path, const std::exception& e)
{
    TLogFile::getInstance().addEvent(catDB, lError, path + QStringLiteral(": ") + QString::fromStdString(e.what()));
}

// Gone only when the system says there is no such file, or something other
// than a file took its name; a folder on the way that cannot be read cannot tell.
bool file_gone(const QString& path)
{
    const platform::Presence p = platform::presence(path);
    if (p == platform::Presence::Gone)
        return !behind_away_drive(path);
    return p == platform::Presence::There && !QFileInfo(path).isFile();
}

// What a file's header holds: none when the file is gone, none (logged) when
// the header cannot be read; `unknown` when the file cannot be looked at.
struct Header {
    bool gone = false;
    std::optional<std::vector<T_OverviewElement>> held;
    bool unknown = false;
};

Header header_of(const QString& path)
{
    if (file_gone(path))
        return {true, std::nullopt};
    QString why;
    switch (platform::readable(path, &why)) {
    case platform::Presence::Gone:
        if (behind_away_drive(path))
            return {false, std::nullopt, true};
        return {true, std::nullopt};
    case platform::Presence::Unknown:
        log_failure(path, std::runtime_error(why.toStdString()));
        return {false, std::nullopt, true};
    case platform::Presence::There:
        break;
    }
    try {
        return {false, read_overview_entries(file_info_of(path))};
    } catch (const std::exception& e) {
        log_failure(path, e);
        return {};
    }
}

bool holds(const std::vector<T_OverviewElement>& held, const T_Recording_Key& key)
{
    return std::any_of(held.begin(), held.end(),
                       [&](const T_OverviewElement& e) { return stored_recording::is(e, key); });
}

// The last moment with a reading: a file keeps readings only, so a moment
// without any (a time step whose values the next page holds) is not counted.
std::optional<double> last_reading_time(const T_TimeList& marks)
{
    for (int i = marks.count() - 1; i >= 0; --i)
        if (!marks.at(i).ch_list().empty())
            return marks.at(i).time();
    return std::nullopt;
}

// Whether the file's recording of `key` reaches the key's last moment; a file
// that cannot be read does not.
bool reaches_last_moment(const QString& path, const T_Recording_Key& key)
{
    if (!key.last_time)
        return true;
    try {
        for (const auto& rec : wz5::read_native_recordings(path, TIniHandler::getInstance().density())) {
            const std::optional<double> last = last_reading_time(rec->time_list());
            if (rec->device_info.SN == key.sn && std::abs(rec->start_time - key.start_time) < kHalfSecond && last &&
                *last > *key.last_time - kHalfSecond)
                return true;
        }
    } catch (const std::exception& e) {
        log_failure(path, e);
    }
    return false;
}

// The file's rows become what its header holds; a gone file holds nothing.
void settle(const QString& path, const std::vector<T_OverviewElement>& held)
{
    try {
        T_SQLite::get_instance().register_file_entries(path, held);
    } catch (const std::exception& e) {
        log_failure(path, e);
    }
}

QString data_folder()
{
    return data_folder_path();
}

bool at_or_below(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Inside the data folder, its backup copies excepted: where the user looks
// for a recording moved or renamed by hand.
bool in_data_folder(const QString& path)
{
    return data_folder_form(path).startsWith(data_folder() + QLatin1Char('/')) &&
           !is_backup_folder(QFileInfo(path).path());
}

// The file that holds the recording and is named by `path`, registered; empty when it does not.
QString confirmed(const QString& path, const T_Recording_Key& key)
{
    const Header h = header_of(path);
    if (!h.held || !holds(*h.held, key) || !reaches_last_moment(path, key))
        return {};
    settle(path, *h.held);
    return path;
}

// Known as stored, but moved or renamed since: the files last read are tried
// first, then the data folder as it is now; the file found is registered.
// `also`, when set, each entry must pass too.
QString search_moved(const T_Recording_Key& key, stored_recording::Listing& listing,
                     const std::function<bool(const T_OverviewElement&)>& also = {})
{
    auto first_holding = [&](const std::vector<T_OverviewElement>& entries) {
        for (const T_OverviewElement& e : entries)
            if (stored_recording::is(e, key) && (!also || also(e)) && in_data_folder(e.file_path))
                if (QString found = confirmed(e.file_path, key); !found.isEmpty())
                    return found;
        return QString();
    };
    if (listing.known())
        if (QString found = first_holding(*listing.known()); !found.isEmpty())
            return found;
    return first_holding(listing.now());
}
} // namespace

T_Recording_Key recording_key(const T_MesuredData& rec)
{
    // An EJU file carries no record size (its import leaves 0): any size will do.
    const std::optional<double> size = rec.is_EJU ? std::nullopt : std::optional<double>(rec.size);
    return {rec.device_info.SN, rec.start_time, size, last_reading_time(rec.time_list())};
}

namespace {
// The native files below `folder` (its backup copies excepted), each file
// without its rows (or with rows it no longer agrees with) registered, so the
// next look reads its header no more. `unread` gets each folder that could
// not be listed; `seen`, when set, every file found.
std::vector<T_OverviewElement> look(const QString& folder, std::vector<T_Unread_Folder>& unread_out, QSet<QString>* seen)
{
    QString ext = TIniHandler::getInstance().ext();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const bool is_data_folder = folder == data_folder();
    // A file unchanged since it was registered holds what its rows say: only
    // the others' headers are read (a file moved by hand is one of them).
    QHash<QString, std::vector<T_OverviewElement>> registered;
    try {
        // Rows written under another name of the data folder name it as the look does.
        if (is_data_folder)
            T_SQLite::get_instance().repoint_below(TIniHandler::getInstance().ExportDir(), data_folder());
        for (T_OverviewElement& e : T_SQLite::get_instance().files_below(folder))
            registered[e.file_path].push_back(std::move(e));
    } catch (const std::exception& e) {
        log_failure(folder, e);
    }
    std::vector<T_File_Info> files;
    std::vector<T_OverviewElement> out;
    std::vector<T_Unread_Folder> unread;
    const QStringList backup = backup_folders();
    QSet<QString> found_in;
    for (T_File_Info& f : find_files(folder, QStringLiteral("*.") + ext, true, nullptr, {}, &unread)) {
        if (is_backup_folder(f.pfad, backup))
            continue;
        const QString path = QDir::cleanPath(f.pfad + f.name);
        found_in.insert(f.pfad);
        if (seen)
            seen->insert(path);
        const auto rows = registered.constFind(path);
        if (rows != registered.cend() && !rows->empty() && rows->front().size == f.size &&
            std::abs(rows->front().time_stamp - f.time_stamp) < kHalfMillisecond) {
            out.insert(out.end(), rows->begin(), rows->end());
            continue;
        }
        files.push_back(std::move(f));
    }
    // The data folder and a site folder on a disk of its own are remembered
    // with their disks, so their files are not taken for gone when a disk
    // leaves while the program is closed.
    if (is_data_folder)
        stored_folders::saw_recordings(folder, QStringList(found_in.begin(), found_in.end()));
    for (T_Unread_Folder& u : unread)
        if (!is_backup_folder(u.folder, backup))
            unread_out.push_back(std::move(u));
    std::vector<T_Header_Read> reads = read_headers(files);
    try {
        T_SQLite& cat = T_SQLite::get_instance();
        T_SQLite::Batch batch(cat);
        // The first failure (a catalogue locked by another program) ends it:
        // the files tell what they hold without their rows.
        int added = 0;
        for (std::size_t k = 0; k < reads.size(); ++k)
            if (reads[k].error.isEmpty())
                added += cat.register_file_entries(files[k].pfad + files[k].name, reads[k].entries);
        // The archive moved with the working folder: the rows of the place it left go.
        if (added > 0 && is_data_folder)
            stored_recording::forget_left_behind(data_folder());
    } catch (const std::exception& e) {
        log_failure(folder, e);
    }
    for (std::size_t k = 0; k < reads.size(); ++k) {
        if (!reads[k].error.isEmpty())
            log_failure(files[k].pfad + files[k].name, std::runtime_error(reads[k].error.toStdString()));
        std::move(reads[k].entries.begin(), reads[k].entries.end(), std::back_inserter(out));
    }
    return out;
}
} // namespace

namespace stored_recording {
const std::vector<T_OverviewElement>& Listing::now()
{
    if (m_now)
        return *m_now;
    const DataFolderPinned pin;
    return *(m_now = look(data_folder(), m_unread, nullptr));
}

QString stored_at(const QString& stored)
{
    if (platform::presence(stored) == platform::Presence::There || !behind_away_drive(stored))
        return QDir::toNativeSeparators(stored);
    return on_drive_away(stored);
}

QString on_drive_away(const QString& stored)
{
    return TTranslator::getInstance()
        .translate(QStringLiteral("stored_drive_away"), QStringLiteral("%1 (not there now: its drive is not mounted)"))
        .arg(QDir::toNativeSeparators(stored));
}

QString also_held_by(const QStringList& others)
{
    return TTranslator::getInstance()
        .translate(QStringLiteral("also_held_by"), QStringLiteral("also held by %1"))
        .arg(others.join(QStringLiteral(", ")));
}

void settle_folder(const QString& folder)
{
    const DataFolderPinned pin;
    const QString clean = QFileInfo(folder).canonicalFilePath();
    if (clean.isEmpty() || drive_away(clean))
        return;
    std::vector<T_Unread_Folder> unread;
    QSet<QString> seen;
    look(clean, unread, &seen);
    try {
        // A file that cannot be looked at keeps its row.
        T_SQLite::get_instance().drop_missing_below(clean, seen);
    } catch (const std::exception& e) {
        log_failure(clean, e);
    }
}

QStringList other_copies(const T_Recording_Key& key)
{
    const DataFolderPinned pin;
    const auto rows = [&] {
        const std::optional<double> size =
            key.size ? std::optional<double>(wz5::header_record_size(*key.size)) : std::nullopt;
        return T_SQLite::get_instance().find_recording(QString::number(key.sn), key.start_time, size);
    };
    QStringList paths;
    try {
        paths = rows();
        // A copy moved by hand in a folder recordings went into before (an old
        // working folder) since its last look: that folder is settled once, so
        // the row names where the copy lies now.
        QStringList settled;
        for (const QString& p : std::as_const(paths))
            if (!in_data_folder(p) && file_gone(p))
                for (const QString& f : stored_folders::folders())
                    if (at_or_below(p, f) && f != data_folder() && !settled.contains(f)) {
                        settle_folder(f);
                        settled << f;
                    }
        if (!settled.isEmpty())
            paths = rows();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromStdString(e.what()));
        return {};
    }
    QStringList out;
    for (const QString& p : paths) {
        if (in_data_folder(p) || is_backup_folder(QFileInfo(p).path()))
            continue;
        // A copy on a stick that is away now is still where the user keeps it.
        const Header h = header_of(p);
        if (h.unknown || (h.held && holds(*h.held, key)))
            out << QDir::toNativeSeparators(p);
    }
    return out;
}

bool drive_away(const QString& folder)
{
    // Asked of a name in the folder: the folder itself is the first one looked at.
    return behind_away_drive(QDir::cleanPath(folder) + QStringLiteral("/-"));
}

bool data_folder_away()
{
    return drive_away(data_folder());
}

QString why_not_stored()
{
    // The data folder itself first: it may hold the recording, and it would take the new file.
    if (QString why; platform::listable(data_folder(), &why) == platform::Presence::Unknown)
        return TTranslator::getInstance()
            .translate(QStringLiteral("data_folder_unread"),
                       QStringLiteral("not stored: the data folder %1 cannot be read (%2)."))
            .arg(QDir::toNativeSeparators(data_folder()), why);
    if (!data_folder_away())
        return {};
    // The folder took recordings on a disk of its own; empty on the disk below,
    // it would take this one where the disk hides it once it is back.
    if (const std::optional<QString> disk = stored_folders::disk_away(data_folder()))
        return TTranslator::getInstance()
            .translate(QStringLiteral("data_folder_unreachable"),
                       QStringLiteral("not stored: the data folder %1 is empty, though recordings are stored in it (a "
                                      "drive not mounted? They lay on %2). If their files were deleted on purpose, "
                                      "Scan Harddisc in the Data window forgets them."))
            .arg(QDir::toNativeSeparators(data_folder()), *disk);
    // Stored on the mount point, it would hide under the drive once mounted,
    // and the drive's own recordings would be stored a second time.
    return TTranslator::getInstance()
        .translate(QStringLiteral("data_folder_drive_away"),
                   QStringLiteral("not stored: the data folder %1 lies on a drive that is not mounted. Mount it "
                                  "and read again."))
        .arg(QDir::toNativeSeparators(data_folder()));
}

QStringList not_looked_at(const Listing& listing, const T_Recording_Key& key)
{
    QStringList out;
    if (!listing.missed_in_unread())
        return out;
    // A folder there that refuses its listing (a disk's lost+found) may hold
    // this recording only when it was stored before, or this logger's were there.
    const auto stored_there = [&](const QString& folder) {
        if (listing.missed_stored_before())
            return true;
        try {
            const std::vector<T_OverviewElement> rows = T_SQLite::get_instance().files_below(folder);
            return std::any_of(rows.begin(), rows.end(), [&](const T_OverviewElement& e) { return e.SN == key.sn; });
        } catch (const std::exception& e) {
            log_failure(folder, e);
            return true;
        }
    };
    for (const T_Unread_Folder& u : listing.unread())
        if (u.away || stored_there(u.folder))
            out << QDir::toNativeSeparators(u.folder) + QStringLiteral(" (") + u.why + QLatin1Char(')');
    return out;
}

QString stored_not_looked_at(const QStringList& places)
{
    return TTranslator::getInstance()
        .translate(QStringLiteral("stored_not_looked_at"),
                   QStringLiteral("stored; it may also lie where no one could look: %1"))
        .arg(places.join(QStringLiteral(", ")));
}

bool is(const T_OverviewElement& entry, const T_Recording_Key& key)
{
    return entry.SN == key.sn && std::abs(entry.StartTime - key.start_time) < kHalfSecond &&
           (!key.size || std::abs(entry.rec_size - wz5::header_record_size(*key.size)) < kSizeTolerance);
}

QString where(const T_Recording_Key& key, const QString& named_as, Listing* listing)
{
    const DataFolderPinned pin;
    const QString named = named_as.isEmpty() ? named_as : data_folder_form(named_as);
    QStringList paths;
    try {
        const std::optional<double> size =
            key.size ? std::optional<double>(wz5::header_record_size(*key.size)) : std::nullopt;
        paths = T_SQLite::get_instance().find_recording(QString::number(key.sn), key.start_time, size);
    } catch (const std::exception& e) {
        // Without the catalogue only the files themselves can tell.
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromStdString(e.what()));
    }
    // A row counts while its file holds this recording; a row whose file is
    // gone or holds another recording now is corrected here.
    const bool folder_away = data_folder_away();
    if (listing)
        listing->set_missed(false);
    // Only a file below the data folder stores it; the others are other copies.
    paths.removeIf([](const QString& p) { return !in_data_folder(p); });
    QString unsettled, found;
    QStringList gone;
    for (const QString& p : paths) {
        if (!found.isEmpty())
            break;
        const Header h = header_of(p);
        if (h.held && holds(*h.held, key) && reaches_last_moment(p, key)) {
            found = p;
            continue;
        }
        // A file that cannot be looked at (its drive away) may still be there: the row stands.
        if (h.unknown) {
            if (unsettled.isEmpty())
                unsettled = p;
            continue;
        }
        if (h.gone)
            gone << p;
        else if (h.held)
            settle(p, *h.held);
    }
    // Stored under its own name, e.g. by another catalogue on this data folder.
    if (found.isEmpty() && !named.isEmpty() && !paths.contains(named) && in_data_folder(named))
        found = confirmed(named, key);
    // The catalogue's word stands while the file cannot be looked at.
    if (found.isEmpty() && !unsettled.isEmpty())
        return unsettled;
    Listing own;
    Listing& looked = listing ? *listing : own;
    // Stored means a file of the data folder holds it, whatever rows this
    // catalogue has (another PC's catalogue, a new one, a locked one).
    if (found.isEmpty() && !folder_away) {
        found = search_moved(key, looked);
        looked.set_missed(found.isEmpty(), !gone.isEmpty());
    }
    // Seen stored, the folder's disk is remembered: away at the next start, its
    // empty mount point must not take this recording again.
    if (!found.isEmpty())
        stored_folders::saw_recordings(data_folder(), {QFileInfo(found).path()});
    // Missed while a folder could not be listed, the recording may lie there:
    // the row of its gone file stands and still says it is stored.
    if (!found.isEmpty() || !looked.missed_in_unread())
        for (const QString& p : gone)
            settle(p, {});
    return found;
}

int forget_left_behind(const QString& searched)
{
    // Only a search of the whole data folder has settled every row in it.
    const QString folder = QDir::cleanPath(data_folder()), root = QDir::cleanPath(searched);
    if ((folder != root && !folder.startsWith(root + QLatin1Char('/'))) || drive_away(folder))
        return 0;
    T_SQLite& cat = T_SQLite::get_instance();
    int gone = 0;
    for (const auto& [id, file] : cat.rows_also_below(data_folder(), backup_folder()))
        if (file_gone(file)) {
            cat.delete_file_entry_by_ID(static_cast<int>(id));
            ++gone;
        }
    return gone;
}

int follow_data_folder(const QString& was, QString* why)
{
    const QString now = data_folder();
    // Its backup copies stay backup copies whatever folder is named next.
    if (QFileInfo(was + QLatin1Char('/') + QLatin1String(kBackFolder)).isDir())
        stored_folders::remember(was);
    // Rows name the old folder as it was resolved, or as it was typed (written before it was resolved).
    QStringList names{QDir::cleanPath(was)};
    if (const QString real = QFileInfo(was).canonicalFilePath(); !real.isEmpty() && real != names.front())
        names << real;
    // The same disk mounted at a new place holds the very files its old, empty mount point names.
    const bool same_disk = stored_folders::same_disk_elsewhere(was, now);
    int moved = 0;
    try {
        T_SQLite& cat = T_SQLite::get_instance();
        cat.whole([&] {
            for (const QString& old : names)
                if (!old.isEmpty() && old != now)
                    moved += cat.repoint_below(old, now, [same_disk](const QString& old_file, const QString& new_file) {
                        return (same_disk || file_gone(old_file)) && QFileInfo(new_file).isFile();
                    });
        });
    } catch (const std::exception& e) {
        log_failure(now, e);
        if (why)
            *why = QString::fromStdString(e.what());
        return 0;
    }
    // Named holding recordings, the new folder's disk is remembered at once.
    stored_folders::named(now);
    // What stayed in the old folder (sorted by hand into a site folder since
    // the last look) gets its rows, so a read names where each old copy lies.
    if (QDir::cleanPath(was) != QDir::cleanPath(TIniHandler::getInstance().ExportDir()))
        settle_folder(was);
    return moved;
}

std::optional<QString> settle_row(const T_OverviewElement& row, Listing* listing, bool look_for_gone)
{
    const T_Recording_Key key{row.SN, row.StartTime, std::nullopt};
    // A file followed for the row holds that very recording: another one of
    // the same serial and start (other channels, another size) is not it.
    const auto as_row = [&](const T_OverviewElement& e) {
        return e.typ == row.typ && std::abs(e.rec_size - row.rec_size) < kSizeTolerance &&
               e.deviceInfo.AvailableChannels == row.deviceInfo.AvailableChannels &&
               e.deviceInfo.ActiveChannels == row.deviceInfo.ActiveChannels;
    };
    const auto holds_row = [&](const QString& path) {
        const Header h = header_of(path);
        return h.held && std::any_of(h.held->begin(), h.held->end(), [&](const T_OverviewElement& e) {
                   return stored_recording::is(e, key) && as_row(e);
               });
    };
    // A file unchanged since it was registered holds what its row says: a
    // list of rows reads no header.
    const T_File_Info now = file_info_of(row.file_path);
    if (QFileInfo(row.file_path).isFile() && now.size == row.size &&
        std::abs(now.time_stamp - row.time_stamp) < kHalfMillisecond)
        return std::nullopt;
    const Header h = header_of(row.file_path);
    Listing own;
    Listing& shared = listing ? *listing : own;
    if (h.gone) {
        // Found at its new place, the row follows it; else it stands and names where it was.
        if (!look_for_gone || data_folder_away())
            return std::nullopt;
        const QString found = search_moved(key, shared, as_row);
        if (found.isEmpty())
            return std::nullopt;
        settle(row.file_path, {});
        return found;
    }
    if (!h.held || holds(*h.held, key))
        return std::nullopt;
    settle(row.file_path, *h.held);
    if (QString found = where(key, {}, &shared); !found.isEmpty() && holds_row(found))
        return found;
    return search_moved(key, shared, as_row);
}
} // namespace stored_recording
