/*
 * Keeps the catalogue, one SQLite file shared through a single instance, and answers questions
 * about serial numbers and the recordings registered under them. A recording is registered by
 * finding or making its serial number, which also makes the default site rows, and then adding a
 * row to devices; later calls list, look up, repoint or drop those rows as files move or vanish.
 * Access to the connection goes through the re-entrant m_lock, held for as long as a query is
 * stepped. Some calls log a failure and give an empty result, others log or pass it on by raising,
 * so each caller must know which kind it uses.
 */
#include "sqlite_catalogue.h"

#include "overview.h"
#include "stored_folders.h"

#include "core/codepage1252.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/atomic_file.h"
#include "platform/presence.h"
#include "platform/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <future>
#include <set>
#include <cmath>

namespace {
std::unique_ptr<T_SQLite>& sqliteHolder()
{
    static std::unique_ptr<T_SQLite> instance;
    return instance;
}

std::mutex& holder_lock()
{
    // Guards only the making and freeing of the instance; statements on the connection are ordered
    // by m_lock.
    static std::mutex m;
    return m;
}

// The full path split into the folder (no trailing "/") and the name.
std::pair<QString, QString> split_path(const QString& path)
{
    const QFileInfo fi(path);
    QString folder = QDir::cleanPath(fi.path());
    // The length test keeps the root folder "/" from being cut to nothing. "/data/back/x.dat"
    // gives "/data/back" and "x.dat".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return {folder, fi.fileName()};
}

QString join_path(const QString& folder, const QString& name)
{
    // Folders are stored with and without a closing separator, and this joins both to the same
    // path.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Select-list positions of get_file_list, in the order the grid sorts by.
constexpr std::array<const char*, 13> kFileColumns = {
    "d.id",        "d.typ",       "d.device_identity", "d.start_time", "d.rec_size",   "d.available_ch", "d.active_ch",
    "d.file_path", "d.file_name", "d.file_stamp",      "d.file_size",  "d.conversion", "d.gsm_typ"};

// Text of a schema script: a byte-order mark selects UTF-8 or UTF-16,
// otherwise the 8-bit code page.
QString decode_script_text(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const bool le = bytes.startsWith("\xFF\xFE");
    if (le || bytes.startsWith("\xFE\xFF")) {
        QString out;
        // Two bytes make one UTF-16 unit, starting after the two-byte mark: 41 00 behind FF FE, or
        // 00 41 behind FE FF, gives "A". A single byte left over at the end is ignored.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            out += QChar(le ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        return out;
    }
    return Cp1252::decode(bytes);
}

// The tables besides devices that refer to a serial number by sn_id. add_serial looks through them
// for ids still in use and delete_all_entries_by_SN empties them, so a new table of this kind must
// be listed here or its rows could pass to another logger.
constexpr const char* kDependentTables[] = {"location_info", "images", "location_notes", "delft_fews",
                                            "tno",           "wiski",  "read_connect"};

std::vector<std::pair<const void*, std::function<void()>>>& switch_listeners()
{
    // The owner pointer is only compared, never followed. It is what lets an owner replace or
    // remove its listener.
    static std::vector<std::pair<const void*, std::function<void()>>> listeners;
    return listeners;
}

// Start times match to the second, as the logger's table of contents shows them.
constexpr double kSecond = 1.0 / 86400.0;
} // namespace

void T_SQLite::set_switch_listener(const void* owner, std::function<void()> before_switch)
{
    auto& all = switch_listeners();
    // The owner's earlier listener goes first, so there is at most one for each owner. Passing an
    // empty function only removes it; an owner must do so before what its listener refers to is
    // gone.
    std::erase_if(all, [owner](const auto& l) { return l.first == owner; });
    if (before_switch)
        all.emplace_back(owner, std::move(before_switch));
}

namespace {
void notify_switch()
{
    // A copy: a listener may remove itself while it runs.
    const auto listeners = switch_listeners();
    for (const auto& l : listeners) {
        // A listener that throws is logged and the others are still told; the switch itself goes
        // on.
        try {
            l.second();
        } catch (const std::exception& e) {
            TLogFile::getInstance().addEvent(catDB, lError, QString::fromUtf8(e.what()));
        }
    }
}
} // namespace

T_SQLite& T_SQLite::get_instance()
{
    // If opening throws, the holder stays empty and the exception reaches the caller, so the next
    // call tries again. That is how a catalogue whose drive was away is found once the drive is
    // back.
    std::lock_guard guard(holder_lock());
    auto& inst = sqliteHolder();
    if (!inst)
        inst.reset(new T_SQLite());
    return *inst;
}

void T_SQLite::resetInstance()
{
    std::lock_guard guard(holder_lock());
    // References handed out by get_instance are dead after this, so nothing may still be using the
    // catalogue.
    sqliteHolder().reset();
}

QString T_SQLite::database_path()
{
    TIniHandler& ini = TIniHandler::getInstance();
    return database_file(ini.dbSQLitePath(), ini.dbName());
}

QString T_SQLite::database_file(const QString& folder, const QString& name)
{
    // The extension is added only when missing, so a name configured with or without it leads to
    // the same file.
    return join_path(folder, name.endsWith(QLatin1String(kDbExtension)) ? name : name + QLatin1String(kDbExtension));
}

QString T_SQLite::script_path()
{
    return join_path(TIniHandler::getInstance().userdirectory(), QLatin1String(kScriptName));
}

T_SQLite::T_SQLite()
{
    // A script that cannot be copied is logged and the catalogue is opened all the same, since
    // only making a new one needs the script.
    put_script_in_place();
    open();
}

// The schema script is copied from the program folder into the data root
// when that root lacks it: at the start, and again whenever a catalogue is
// made, since the data root may have changed or been emptied since.
bool T_SQLite::put_script_in_place()
{
    // A script already in the data root is never overwritten, whatever its content.
    const QString script = script_path();
    if (QFileInfo::exists(script))
        return true;
    // Cleared before each attempt, so the text Create_new_database reads afterwards belongs to
    // this copy and not to an earlier one.
    m_scriptCopyError.clear();
    if (platform::copyFileAtomic(platform::programFolder() + QStringLiteral("/cfg/") + QLatin1String(kScriptName),
                                 script, &m_scriptCopyError))
        return true;
    TLogFile::getInstance().addEvent(catCore, lError,
                                     QStringLiteral("Cannot write %1: %2").arg(script, m_scriptCopyError));
    return false;
}

namespace {
// A catalogue made before these indexes existed gets them: registration
// finds a file, a lookup a recording through them. A catalogue that cannot
// take them (read only, locked) works on without.
void ensure_indexes(TSQLiteDatabasePlus& db)
{
    try {
        // A file just created has no tables until the schema script has run, and an index on a
        // missing table would be an error. The "if not exists" makes repeating this at every open
        // harmless.
        if (!db.query(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'devices'")).eof()) {
            db.exec(QStringLiteral("create index if not exists devices_file on devices (file_name, file_path)"));
            db.exec(QStringLiteral("create index if not exists devices_sn_start on devices (sn_id, start_time)"));
        }
    } catch (const ESQLiteException& e) {
        TLogFile::getInstance().addEvent(catDB, lError, e.text());
    }
}
} // namespace

namespace {
// A catalogue whose disk is away is not made anew under the bare mount point:
// the user's notes and reads would go where the disk hides them once it is back.
std::unique_ptr<TSQLiteDatabasePlus> open_file(const QString& path)
{
    // This must come before the connection is made, because opening a path that does not exist
    // creates an empty database there.
    if (const std::optional<QString> disk = stored_folders::kept_away(path))
        throw ESQLiteException(
            TTranslator::getInstance()
                .translate(QStringLiteral("catalogue_drive_away"),
                           QStringLiteral("The catalogue %1 lies on a drive that is not mounted (%2); no new "
                                          "catalogue is made in its place. Recordings are still read and stored "
                                          "as files; the catalogue takes them once the drive is mounted again."))
                .arg(QDir::toNativeSeparators(path), *disk),
            0);
    auto db = std::make_unique<TSQLiteDatabasePlus>(path);
    // Reached only when the open succeeded, since a throwing constructor leaves before it.
    stored_folders::kept_there(path);
    return db;
}
} // namespace

void T_SQLite::open()
{
    m_db = open_file(database_path());
    ensure_indexes(*m_db);
}

void T_SQLite::restart_database()
{
    // The listeners run while the old catalogue is still open and before the lock is taken, so one
    // that waits for another thread to finish its catalogue work does not block that thread.
    notify_switch();
    // The new file is opened before the old one closes, so a file that cannot
    // be opened leaves the catalogue usable on the old one.
    std::lock_guard guard(m_lock);
    auto fresh = open_file(database_path());
    ensure_indexes(*fresh);
    m_db = std::move(fresh);
}

QString T_SQLite::replace_with_new_database()
{
    // As in restart_database, the listeners come before the lock. After that the order is: rename
    // the old file, open a new one under its name, then run the script. The result is the path of
    // the kept file, empty when there was none.
    notify_switch();
    const QString path = database_path();
    QString kept;
    std::lock_guard guard(m_lock);
    if (QFileInfo::exists(path)) {
        const QFileInfo fi(path);
        const QString stem = fi.completeBaseName() + QLatin1Char('_') +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        kept = fi.absolutePath() + QLatin1Char('/') + stem + QLatin1String(kDbExtension);
        // The stamp goes down to the second, so a second replacement within it finds the name
        // taken and gets "_1", then "_2" and so on.
        for (int n = 1; QFileInfo::exists(kept); ++n)
            kept = fi.absolutePath() + QLatin1Char('/') + stem + QLatin1Char('_') + QString::number(n) +
                   QLatin1String(kDbExtension);
        // The open connection follows the renamed file until the new one replaces it.
        if (!QFile::rename(path, kept))
            throw ESQLiteException(QStringLiteral("Cannot rename %1 to %2").arg(path, kept), 0);
    }
    try {
        // The member is assigned only when open_file returns, so after a failure the old
        // connection is still in place, and renaming its file back restores the state before the
        // call.
        m_db = open_file(path);
    } catch (...) {
        if (!kept.isEmpty())
            QFile::rename(kept, path);
        throw;
    }
    Create_new_database();
    return kept;
}

void T_SQLite::Create_new_database()
{
    QFile file(script_path());
    // When the copy failed without giving a reason, the attempt to open the script below supplies
    // one.
    if (!put_script_in_place() && !m_scriptCopyError.isEmpty())
        throw ESQLiteException(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), m_scriptCopyError), 0);
    if (!file.open(QIODevice::ReadOnly))
        throw ESQLiteException(
            QStringLiteral("Cannot read the schema script %1: %2").arg(file.fileName(), file.errorString()), 0);
    const QString text = decode_script_text(file.readAll());
    // Line ends of all three kinds become one. The pair stands first in the pattern, so a carriage
    // return with its line feed counts as one break and not as two.
    const QString joined = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).join(QStringLiteral("\r\n"));
    std::lock_guard guard(m_lock);
    try {
        m_db->ExecScript(joined);
    } catch (const ESQLiteException& e) {
        TLogFile::getInstance().addEvent(catCore, lError, e.text());
    }
    // A script an earlier version copied into the data root lacks today's indexes.
    ensure_indexes(*m_db);
}

void T_SQLite::log_query_error(const QString& sql, const QString& error)
{
    TLogFile::getInstance().addEvent(
        catDB, lError, QStringLiteral("Error in Query:") + sql + QStringLiteral("  (") + error + QLatin1Char(')'));
}

std::optional<TSQLiteQuery> T_SQLite::run_query(const QString& sql, const SqlParams& params)
{
    std::lock_guard guard(m_lock);
    try {
        // A query that matches nothing is returned with eof set, while an empty optional means it
        // could not be started. Stepping the result may still raise, which is the caller's to
        // catch, and the lock taken here ends with this call, so a caller that steps through rows
        // must hold it itself.
        return m_db->query(sql, params);
    } catch (const ESQLiteException& e) {
        log_query_error(sql, e.text());
        return std::nullopt;
    }
}

bool T_SQLite::exec_logged(const QString& sql, const SqlParams& params)
{
    std::lock_guard guard(m_lock);
    try {
        // Each statement stands alone unless a savepoint is open. The result matters to callers
        // that would otherwise go on with something that depends on it, such as store_single_row
        // and Batch.
        m_db->exec(sql, params);
        return true;
    } catch (const ESQLiteException& e) {
        log_query_error(sql, e.text());
        return false;
    }
}

T_SQLite::Batch::Batch(T_SQLite& db) : m_db(db), m_lock(db.m_lock)
{
    // The lock is held for the life of the batch, so other threads wait and none of their
    // statements fall into this savepoint. If the savepoint cannot be opened, the statements in
    // the batch simply take effect one by one.
    m_open = db.exec_logged(QStringLiteral("SAVEPOINT batch"));
}

T_SQLite::Batch::~Batch()
{
    // Released, not rolled back, also when the batch ends through an exception: what was
    // registered up to then is kept. The members are destroyed after this body, so the lock is
    // still held here.
    if (m_open)
        m_db.exec_logged(QStringLiteral("RELEASE batch"));
}

void T_SQLite::whole(const std::function<void()>& fn)
{
    std::lock_guard guard(m_lock);
    // A savepoint nests inside a scan's batch as well as standing alone.
    m_db->exec(QStringLiteral("SAVEPOINT whole"));
    // ROLLBACK TO undoes the work but leaves the savepoint open, so a RELEASE must follow it;
    // otherwise the connection would stay inside a transaction and later changes would not be
    // committed.
    try {
        fn();
    } catch (...) {
        // After a full disk SQLite has rolled back already and the savepoint
        // is gone: the caller is told the first failure, not this one.
        try {
            m_db->exec(QStringLiteral("ROLLBACK TO whole"));
            m_db->exec(QStringLiteral("RELEASE whole"));
        } catch (const ESQLiteException& e) {
            log_query_error(QStringLiteral("ROLLBACK TO whole"), e.text());
        }
        throw;
    }
    // For an outermost savepoint this is the commit. Inside a batch it only hands the changes to
    // the outer savepoint, which still decides about them.
    m_db->exec(QStringLiteral("RELEASE whole"));
}

QStringList T_SQLite::get_serials()
{
    QStringList out;
    std::lock_guard guard(m_lock);
    // run_query locks m_lock again on the same thread, which the lock allows. Holding it here as
    // well covers the steps of the loop. A failure midway gives the serial numbers read so far.
    auto q = run_query(QStringLiteral("select sn from serials order by sn asc"));
    try {
        for (; q && !q->eof(); q->next())
            out << q->text_field(0);
    } catch (const ESQLiteException& e) {
        log_query_error(QStringLiteral("select sn from serials"), e.text());
    }
    return out;
}

int T_SQLite::get_SN_ID(const QString& sn)
{
    std::lock_guard guard(m_lock);
    // Raises on an error instead of giving 0, because 0 means unregistered and would lead the
    // caller to register the number again.
    TSQLiteQuery q = m_db->query(QStringLiteral("select sn_id, sn from serials where sn = ?"), {sn});
    return q.eof() ? 0 : static_cast<int>(q.int_field(0));
}

namespace {
QString registration_remark(const QString& sn)
{
    const TFormatSettings& fs = FormatSettings();
    return QStringLiteral("Device SN :") + sn + QStringLiteral("\r\nregistered in Database on : ") +
           FormatDateTime(fs.LongDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, Now());
}
} // namespace

namespace {
// The remark is made only for a serial number that is new: a scan asks for
// every file's serial number, and most are registered already.
int add_serial(T_SQLite& cat, const QString& sn, const std::function<QString()>& remark)
{
    std::lock_guard guard(cat.lock());
    TSQLiteDatabasePlus& db = cat.db();
    // This variable follows the statement being run, also inside the function below, which
    // captures it by reference, so the log names the one that failed.
    QString sql = QStringLiteral("select sn from serials where sn = ?");
    try {
        // -1 means already registered, not failed; callers then ask get_SN_ID for the id. A
        // failure is logged and raised.
        if (!db.query(sql, {sn}).eof())
            return -1;
        // The serial number and its default site rows go in together or not at all.
        std::int64_t id = 0;
        cat.whole([&] {
            // An id once given is never given again, also in a catalogue whose
            // serials table reuses ids: above every id still referenced and
            // every id the table has handed out.
            QString highest = QStringLiteral("select max(m) from (select max(sn_id) as m from serials union all "
                                             "select max(sn_id) from devices");
            for (const char* table : kDependentTables)
                highest += QStringLiteral(" union all select max(sn_id) from %1").arg(QLatin1String(table));
            // SQLite makes this table only in a file that has an autoincrement column, and naming
            // it where it is missing would be an error.
            if (!db.query(QStringLiteral("select name from sqlite_master where name = 'sqlite_sequence'")).eof())
                highest += QStringLiteral(" union all select seq from sqlite_sequence where name = 'serials'");
            highest += QLatin1Char(')');
            sql = highest;
            // An aggregate gives exactly one row, so no eof test is needed. With 7 as the highest
            // id in serials, 9 in devices and 12 handed out before, the new id is 13, even though
            // 8 is free in serials.
            id = db.query(sql).int_field(0) + 1;
            sql = QStringLiteral("insert into serials (sn_id, sn) values (?, ?)");
            db.exec(sql, {id, sn});
            sql = QStringLiteral("insert into location_info (sn_id, namen, longitude, latitude, altitude, remark) "
                                 "values (?, '', 0, 0, 0, ?)");
            db.exec(sql, {id, remark()});
            // Only the sn_id is given, so the other columns take the defaults of the schema. These
            // rows also mean that the first store of such settings is an update and not an insert.
            for (const char* table : {"delft_fews", "tno", "wiski"}) {
                sql = QStringLiteral("insert into %1 (sn_id) values (?)").arg(QLatin1String(table));
                db.exec(sql, {id});
            }
        });
        return static_cast<int>(id);
    } catch (const ESQLiteException& e) {
        T_SQLite::log_query_error(sql, e.text());
        throw;
    }
}
} // namespace

int T_SQLite::add_SN(const QString& sn)
{
    return add_serial(*this, sn, [&] { return registration_remark(sn); });
}

int T_SQLite::add_SN_by_OverviewElement(const T_OverviewElement& element)
{
    const QString sn = QString::number(element.SN);
    return add_serial(*this, sn, [&] {
        return registration_remark(sn) + QStringLiteral("\r\n") +
               TTranslator::getInstance().translate(QStringLiteral("Identity"), QStringLiteral("Identity")) +
               QStringLiteral(" :") + element.deviceInfo.Identity;
    });
}

int T_SQLite::add_file(int sn_id, const QString& typ, const QString& device_identity, double start_time,
                       double rec_size, int available_ch, int active_ch, const QString& file_path,
                       std::int64_t file_size, double file_stamp, int gsm_typ)
{
    const auto [folder, name] = split_path(data_folder_form(file_path));
    std::lock_guard guard(m_lock);
    // One row per file and transmitter: a stored file that a scan finds again
    // differs in its time stamp and in the last digits of its start time.
    // Found through the file's index: a logger's rows may be many thousands.
    const QString find = QStringLiteral("select id from devices where +sn_id = ? and +typ = ? and "
                                        "file_path in (?, ?) and file_name = ?");
    const QString insert = QStringLiteral("insert into devices (sn_id, typ, device_identity, start_time, rec_size, "
                                          "available_ch, active_ch, file_path, file_name, conversion, file_size, "
                                          "file_stamp, gsm_typ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)");
    // Points at whichever statement is running, so the log entry below names the right one.
    const QString* running = &find;
    // A row that cannot be written is the caller's to report: a file left out
    // of the catalogue in silence would be missing from every list.
    try {
        // The unary plus on sn_id and typ keeps SQLite from picking an index for those columns,
        // which leaves the one on file name and folder. The folder is asked for in both stored
        // forms; a new row is stored without the closing separator. -1 tells the caller that the
        // row was there already.
        if (!m_db->query(find, {std::int64_t{sn_id}, typ, folder, folder + QLatin1Char('/'), name}).eof())
            return -1;
        running = &insert;
        m_db->exec(insert, {std::int64_t{sn_id}, typ, device_identity, start_time, rec_size,
                            std::int64_t{available_ch}, std::int64_t{active_ch}, folder, name, file_size, file_stamp,
                            std::int64_t{gsm_typ}});
    } catch (const ESQLiteException& e) {
        log_query_error(*running, e.text());
        throw;
    }
    // The lock has been held since the insert, so no other thread's insert can have changed this
    // number.
    return static_cast<int>(m_db->last_insert_rowid());
}

int T_SQLite::register_file_entries(const QString& file_path, const std::vector<T_OverviewElement>& held)
{
    // Makes the rows of one file agree with what it holds now: rows that match none of the entries
    // go first, then missing ones are added. An empty list therefore removes all rows of the file.
    // The result counts only rows added, 0 when all were known.
    const auto [folder, name] = split_path(data_folder_form(file_path));
    std::lock_guard guard(m_lock);
    // The left join also brings rows whose serial number is no longer registered. They match no
    // entry and are removed with the others.
    const QString rows = QStringLiteral("select d.id, s.sn, d.start_time from devices d left join serials s on "
                                        "s.sn_id = d.sn_id where d.file_path in (?, ?) and d.file_name = ?");
    std::vector<std::int64_t> stale;
    try {
        for (TSQLiteQuery q = m_db->query(rows, {folder, folder + QLatin1Char('/'), name}); !q.eof(); q.next()) {
            const QString sn = q.text_field(1);
            const double start = q.double_field(2);
            const bool holds = std::any_of(held.begin(), held.end(), [&](const T_OverviewElement& e) {
                // Half a second either way counts as the same start: 0.4 seconds apart matches,
                // 0.6 does not. Exact equality would drop good rows, as the start time of a stored
                // file may differ in its last digits.
                return QString::number(e.SN) == sn && std::abs(e.StartTime - start) < kSecond / 2;
            });
            if (!holds)
                stale.push_back(q.int_field(0));
        }
        // Deleted after the scan has ended, so the query does not run over a table that is
        // changing.
        for (const std::int64_t id : stale)
            m_db->exec(QStringLiteral("delete from devices where id = ?"), {id});
    } catch (const ESQLiteException& e) {
        log_query_error(rows, e.text());
        throw;
    }
    int added = 0;
    for (const T_OverviewElement& e : held) {
        int sn_id = add_SN_by_OverviewElement(e);
        // -1 says the number was registered before, so its id has to be fetched.
        if (sn_id == -1)
            sn_id = get_SN_ID(QString::number(e.SN));
        const T_Device_Info& d = e.deviceInfo;
        // The row is filed under the entry's own path, so each entry must name the same file as
        // file_path; otherwise the clearing above looked at another file.
        if (add_file(sn_id, e.typ, d.Identity, e.StartTime, e.rec_size, d.AvailableChannels, d.ActiveChannels,
                     e.file_path, e.size, e.time_stamp, d.GSMTyp) != -1)
            ++added;
    }
    return added;
}

namespace {
// file_row_of reads these by position 0 to 12, and get_file_entry and files_below find the serial
// number they append at 13. A column put in or moved here must be changed in all of them and in
// kFileColumns.
constexpr char kFileRowColumns[] = "d.id, d.typ, d.device_identity, d.start_time, d.rec_size, d.available_ch, "
                                   "d.active_ch, d.file_path, d.file_name, d.file_stamp, d.file_size, d.conversion, "
                                   "d.gsm_typ";

// The order by select-list position order_col (1 id .. 13 gsm_typ) of the
// file rows of one serial number.
QString file_order(int order_col, bool stat)
{
    // Positions count from 1, so 4 sorts by start time. Anything outside 1 to 13 sorts by id. The
    // name comes from the fixed table, since a column cannot be bound as a parameter.
    const std::size_t col = order_col >= 1 && order_col <= static_cast<int>(kFileColumns.size())
                                ? static_cast<std::size_t>(order_col - 1)
                                : 0;
    return QStringLiteral(" order by ") + QLatin1String(kFileColumns[col]) +
           (stat ? QStringLiteral(" asc") : QStringLiteral(" desc"));
}

// One row of kFileRowColumns.
T_OverviewElement file_row_of(const TSQLiteQuery& q, int sn)
{
    T_OverviewElement e;
    e.ID = static_cast<int>(q.int_field(0));
    // The serial number is not among the columns, so the caller supplies it; it is set in both
    // places where the element carries one.
    e.SN = sn;
    e.deviceInfo.SN = e.SN;
    e.typ = q.text_field(1);
    e.deviceInfo.Identity = q.text_field(2);
    e.StartTime = q.double_field(3);
    e.rec_size = q.double_field(4);
    e.deviceInfo.AvailableChannels = static_cast<std::uint16_t>(q.int_field(5));
    e.deviceInfo.ActiveChannels = static_cast<std::uint16_t>(q.int_field(6));
    e.file_path = join_path(q.text_field(7), q.text_field(8));
    e.time_stamp = q.double_field(9);
    e.size = q.int_field(10);
    e.conversion = q.text_field(11);
    e.deviceInfo.GSMTyp = static_cast<int>(q.int_field(12));
    return e;
}
} // namespace

std::vector<T_OverviewElement> T_SQLite::get_file_list(const QString& sn, int order_col, bool stat)
{
    const QString sql = QStringLiteral("select ") + QLatin1String(kFileRowColumns) +
                        QStringLiteral(" from serials s join devices d on s.sn_id = d.sn_id where s.sn = ?") +
                        file_order(order_col, stat);
    std::vector<T_OverviewElement> out;
    std::lock_guard guard(m_lock);
    // A failing query gives an empty list and a failure midway gives the rows before it, both with
    // a log entry only. Use get_file_listing for long lists: it sorts ids alone.
    auto q = run_query(sql, {sn});
    try {
        for (; q && !q->eof(); q->next())
            out.push_back(file_row_of(*q, sn.toInt()));
    } catch (const ESQLiteException& e) {
        log_query_error(sql, e.text());
    }
    return out;
}

bool T_SQLite::memo_holds()
{
    constexpr std::size_t kListsKept = 8;
    // The memo is emptied when the file's stamp has changed, when no stamp can be had, or when
    // either map has reached eight lists. This must run before the maps are searched, or a list
    // from before a change could be handed out.
    const std::optional<TSQLiteDatabase::Stamp> now = m_db->stamp();
    if (!now || now != m_memo.stamp || m_memo.ids.size() >= kListsKept || m_memo.extents.size() >= kListsKept)
        m_memo = FileListMemo{now, {}, {}};
    // Rows read inside a transaction may yet be rolled back, which no stamp shows.
    return now.has_value() && m_db->settled();
}

namespace {
// The widest values of sn's file rows, read through db: one pass over the rows
// in the order they lie, then the text of the first row holding each longest
// value. Throws ESQLiteException.
T_SQLite::FileListExtent read_extent(TSQLiteDatabase& db, const QString& sn)
{
    constexpr int kTexts = 5;
    T_SQLite::FileListExtent out;
    // For each text column, the greatest length seen and the id of the row having it. Keeping ids
    // instead of texts spares copying a text for each row.
    std::array<std::int64_t, kTexts> longest{}, holder{};
    std::set<std::tuple<int, int, int>> channels;
    bool any = false;
    for (TSQLiteQuery q = db.query(QStringLiteral("select d.id, d.file_size, d.gsm_typ, d.active_ch, "
                                                  "d.available_ch, d.typ, d.device_identity, d.file_path, "
                                                  "d.file_name, d.conversion from serials s join devices d on "
                                                  "s.sn_id = d.sn_id where s.sn = ?"),
                                   {sn});
         !q.eof(); q.next()) {
        const std::int64_t id = q.int_field(0);
        out.size = std::max(out.size, q.int_field(1));
        const auto ch = std::make_tuple(static_cast<int>(q.int_field(2)), static_cast<int>(q.int_field(3)),
                                        static_cast<int>(q.int_field(4)));
        // The set lets each combination of modem type, active and available channels into the list
        // once, in the order first met, so a logger with thousands of equal files gives a single
        // entry.
        if (channels.insert(ch).second)
            out.channels.push_back({std::get<0>(ch), std::get<1>(ch), std::get<2>(ch)});
        // The length in characters stands for the width: only the candidate is measured.
        for (int i = 0; i < kTexts; ++i)
            if (const int n = q.text_length(5 + i); n > longest[i] || !any)
                longest[i] = n, holder[i] = id;
        // On the first row this is still false, which makes that row the holder even when its
        // texts are empty; the ids are thus valid once a row was read. Later only a longer text
        // takes over: lengths 3, 5, 5 leave the second row as holder.
        any = true;
    }
    // The order must be that of the columns in the query below and of positions 5 to 9 in the scan
    // above, as one index serves all three.
    QString* const texts[kTexts] = {&out.typ, &out.identity, &out.folder, &out.name, &out.conversion};
    for (int i = 0; i < kTexts && any; ++i) {
        const TSQLiteQuery text = db.query(
            QStringLiteral("select typ, device_identity, file_path, file_name, conversion from devices where id = ?"),
            {holder[i]});
        // A row that vanished since the scan leaves its text empty.
        if (!text.eof())
            *texts[i] = text.text_field(i);
    }
    return out;
}
} // namespace

T_SQLite::FileListing T_SQLite::get_file_listing(const QString& sn, int order_col, bool stat)
{
    std::lock_guard guard(m_lock);
    const bool keep = memo_holds();
    FileListing out;
    // The ids depend on the sort order and are kept under all three values. The widths do not, so
    // they are kept by serial number alone and survive a change of sorting.
    const auto key = std::make_tuple(sn, order_col, stat);
    if (const auto it = m_memo.ids.find(key); keep && it != m_memo.ids.end())
        out.ids = it->second;
    if (const auto it = m_memo.extents.find(sn); keep && it != m_memo.extents.end())
        out.extent = it->second;
    // A list of tens of thousands of rows: the widths are read on a second
    // connection while this one sorts the ids. Only while no transaction is
    // open here, so that both read the same rows.
    std::future<std::optional<FileListExtent>> aside;
    // Worth a thread only when both parts are missing. The path, identity and serial number are
    // copied into the task, so it never touches this object or its connection, which stay in use
    // here meanwhile.
    if (!out.ids && !out.extent && m_db->settled())
        aside = std::async(std::launch::async,
                           [path = m_db->fileName(), file = m_db->file_identity(), sn]() -> std::optional<FileListExtent> {
            try {
                TSQLiteDatabase reader(path, TSQLiteDatabase::ReadOnly{});
                // Another program may have put a new catalogue under the name.
                if (!file || reader.file_identity() != file)
                    return std::nullopt;
                return read_extent(reader, sn);
            } catch (const ESQLiteException&) {
                return std::nullopt; // read again below, where a failure is logged
            }
        });
    // A failed read leaves ids unset and is not put into the memo, so the next call tries again
    // instead of finding an empty list there. The lists are shared and constant: a caller keeps
    // its own even after the memo is emptied.
    if (!out.ids)
        if (auto ids = read_file_ids(sn, order_col, stat)) {
            out.ids = std::make_shared<const std::vector<std::int64_t>>(std::move(*ids));
            if (keep)
                m_memo.ids[key] = out.ids;
        }
    if (!out.extent) {
        // get waits for the thread, so the second read is over before this returns. Should the
        // function leave earlier through an exception, the future's destructor waits as well.
        std::optional<FileListExtent> extent = aside.valid() ? aside.get() : std::nullopt;
        if (!extent)
            extent = read_file_list_extent(sn);
        if (extent) {
            out.extent = std::make_shared<const FileListExtent>(std::move(*extent));
            if (keep)
                m_memo.extents[sn] = out.extent;
        }
    }
    // Callers get both pointers set in every case. An empty list stands for a serial number
    // without files and for a failed read alike.
    if (!out.ids)
        out.ids = std::make_shared<const std::vector<std::int64_t>>();
    if (!out.extent)
        out.extent = std::make_shared<const FileListExtent>();
    return out;
}

std::optional<std::vector<std::int64_t>> T_SQLite::read_file_ids(const QString& sn, int order_col, bool stat)
{
    // Only the ids are sorted: sorting whole rows costs several times more.
    const QString sql = QStringLiteral("select d.id from serials s join devices d on s.sn_id = d.sn_id where s.sn = ?") +
                        file_order(order_col, stat);
    std::vector<std::int64_t> out;
    auto q = run_query(sql, {sn});
    // An empty optional tells a failure from a serial number without files. A list cut short
    // midway is dropped too, because it would otherwise be remembered as the complete one.
    if (!q)
        return std::nullopt;
    try {
        for (; !q->eof(); q->next())
            out.push_back(q->int_field(0));
    } catch (const ESQLiteException& e) {
        log_query_error(sql, e.text());
        return std::nullopt;
    }
    return out;
}

std::optional<T_SQLite::FileListExtent> T_SQLite::read_file_list_extent(const QString& sn)
{
    try {
        return read_extent(*m_db, sn);
    } catch (const ESQLiteException& e) {
        log_query_error(QStringLiteral("file_list_extent"), e.text());
        return std::nullopt;
    }
}

std::optional<T_OverviewElement> T_SQLite::get_file_entry(std::int64_t id)
{
    const QString sql = QStringLiteral("select ") + QLatin1String(kFileRowColumns) +
                        QStringLiteral(", s.sn from devices d join serials s on s.sn_id = d.sn_id where d.id = ?");
    std::lock_guard guard(m_lock);
    const auto q = run_query(sql, {id});
    // Fetches the full row behind one id of a listing. Nothing comes back when the row has gone
    // since then, when its serial number is no longer registered, or when the query failed.
    if (!q || q->eof())
        return std::nullopt;
    return file_row_of(*q, q->text_field(13).toInt());
}

int T_SQLite::verify_file(const T_OverviewElement& search)
{
    const auto [folder, name] = split_path(search.file_path);
    std::lock_guard guard(m_lock);
    // All five values must be equal to the stored ones, the start time to the last digit and the
    // folder in the form without a closing separator. -1 covers both no such row and a failed
    // query.
    const auto q = run_query(QStringLiteral("select d.id from serials s join devices d on s.sn_id = d.sn_id where "
                                            "s.sn = ? and d.device_identity = ? and d.start_time = ? and "
                                            "d.file_path = ? and d.file_name = ?"),
                             {QString::number(search.SN), search.deviceInfo.Identity, search.StartTime, folder, name});
    return q && !q->eof() ? static_cast<int>(q->int_field(0)) : -1;
}

void T_SQLite::set_conversion(int id, const QString& conv)
{
    std::lock_guard guard(m_lock);
    try {
        m_db->exec(QStringLiteral("update devices set conversion = ? where id = ?"), {conv, std::int64_t{id}});
    } catch (const ESQLiteException& e) {
        TLogFile::getInstance().addEvent(catCore, lError, e.text());
    }
}

namespace {
// The id and conversion of sn's newest file that has a conversion.
std::optional<std::pair<int, QString>> newest_conversion(T_SQLite& cat, const QString& sn)
{
    const QString sql = QStringLiteral("select d.id, d.conversion, d.file_stamp from serials s join devices d on "
                                       "s.sn_id = d.sn_id where s.sn = ? order by d.file_stamp desc");
    std::lock_guard guard(cat.lock());
    auto q = cat.run_query(sql, {sn});
    try {
        // Walks from the newest file stamp down and stops at the first conversion that is not
        // empty. With stamps 30, 20 and 10 holding nothing, "A" and "B", the answer is "A" and the
        // third row is never read.
        for (; q && !q->eof(); q->next()) {
            const QString conv = q->text_field(1);
            if (!conv.isEmpty())
                return std::pair{static_cast<int>(q->int_field(0)), conv};
        }
    } catch (const ESQLiteException& e) {
        T_SQLite::log_query_error(sql, e.text());
    }
    return std::nullopt;
}
} // namespace

QString T_SQLite::find_conversion(const QString& sn, const QString& /*identity*/)
{
    const auto found = newest_conversion(*this, sn);
    // Empty when no file of the serial number has a conversion. The identity takes no part in the
    // search.
    return found ? found->second : QString();
}

void T_SQLite::update_conversion(const QString& sn, const QString& /*identity*/, const QString& conv)
{
    // Changes just the one row find_conversion would answer from, so the next search gives the new
    // text. When no file has a conversion yet, nothing is written.
    if (const auto found = newest_conversion(*this, sn))
        set_conversion(found->first, conv);
}

void T_SQLite::delete_file_entry_by_ID(int id)
{
    exec_logged(QStringLiteral("delete from devices where id = ?"), {std::int64_t{id}});
}

void T_SQLite::delete_all_entries_by_SN(const QString& sn)
{
    std::lock_guard guard(m_lock);
    const auto q = run_query(QStringLiteral("select sn_id, sn from serials where sn = ?"), {sn});
    if (!q || q->eof())
        return;
    // Read before the row in serials is deleted, since the other tables know the logger only by
    // this id.
    const std::int64_t sn_id = q->int_field(0);
    exec_logged(QStringLiteral("delete from devices where sn_id = ?"), {sn_id});
    exec_logged(QStringLiteral("delete from serials where sn = ?"), {sn});
    // Each delete stands alone here: one that fails is logged and those after it still run. A
    // caller that needs all or nothing has to bring its own savepoint and look at the log.
    for (const char* table : kDependentTables)
        exec_logged(QStringLiteral("delete from %1 where sn_id = ?").arg(QLatin1String(table)), {sn_id});
}

T_SQLite::SiteRowCounts T_SQLite::count_entries_by_SN(const QString& sn)
{
    SiteRowCounts counts;
    std::lock_guard guard(m_lock);
    const auto count = [&](const char* table) {
        // Counting through the join with serials gives 0 for an unregistered number. A failed
        // query counts as 0 too and is found only in the log.
        const auto q = run_query(QStringLiteral("select count(*) from serials s join %1 t on s.sn_id = t.sn_id "
                                                "where s.sn = ?")
                                     .arg(QLatin1String(table)),
                                 {sn});
        return q && !q->eof() ? static_cast<int>(q->int_field(0)) : 0;
    };
    counts.files = count("devices");
    counts.notes = count("location_notes");
    counts.images = count("images");
    counts.reads = count("read_connect");
    return counts;
}

QStringList T_SQLite::find_recording(const QString& sn, double start_time, std::optional<double> header_size)
{
    const QString sql = QStringLiteral("select d.file_path, d.file_name from serials s join devices d on "
                                       "s.sn_id = d.sn_id where s.sn = ? and d.start_time > ? and d.start_time < ? and "
                                       "(? = 0 or abs(d.rec_size - ?) < 0.001) order by d.id");
    QStringList out;
    std::lock_guard guard(m_lock);
    // Sizes are stored with two decimals; a thousandth tells two of them apart.
    // A range on the start finds the rows through the serial's start index.
    try {
        // The first of the two size parameters is a switch: 0 makes the condition true for each
        // row and the size is ignored, 1 compares it. With a size of 12.34 a stored 12.35 is left
        // out. The start must lie less than half a second from the one asked for.
        for (TSQLiteQuery q = m_db->query(sql, {sn, start_time - kSecond / 2, start_time + kSecond / 2,
                                                std::int64_t{header_size ? 1 : 0}, header_size.value_or(0.0)});
             !q.eof(); q.next())
            out << join_path(q.text_field(0), q.text_field(1));
    } catch (const ESQLiteException& e) {
        log_query_error(sql, e.text());
        throw;
    }
    return out;
}

std::vector<T_OverviewElement> T_SQLite::files_below(const QString& folder)
{
    const QString root = data_folder_form(folder);
    // The closing separator makes the test stop at a folder's name: without it "/data/a" would
    // also take in "/data/ab".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    std::lock_guard guard(m_lock);
    std::vector<T_OverviewElement> out;
    for (TSQLiteQuery q = m_db->query(QStringLiteral("select ") + QLatin1String(kFileRowColumns) +
                                      QStringLiteral(", s.sn from devices d join serials s on s.sn_id = d.sn_id"));
         !q.eof(); q.next()) {
        T_OverviewElement e = file_row_of(q, q.text_field(13).toInt());
        // Cleaned before comparing, as the stored folder may end in a separator or hold doubled
        // ones. The element returned carries the cleaned path. A failing query raises.
        e.file_path = QDir::cleanPath(e.file_path);
        if (e.file_path.startsWith(prefix))
            out.push_back(std::move(e));
    }
    return out;
}

bool T_SQLite::names_files_below(const QString& folder)
{
    const QString root = data_folder_form(folder);
    // Compared with substr and not with like, in which "%" and "_" in a folder name would act as
    // wildcards and letter case would not count for plain letters. One match is enough, so the
    // query stops at the first.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    std::lock_guard guard(m_lock);
    // Folders are stored with and without the closing separator.
    return !m_db->query(QStringLiteral("select 1 from devices where file_path = ? or substr(file_path, 1, ?) = ? limit 1"),
                        {root, std::int64_t{prefix.size()}, prefix})
                .eof();
}

std::vector<std::pair<std::int64_t, QString>> T_SQLite::rows_also_below(const QString& folder, const QString& except)
{
    const QString root = data_folder_form(folder), skip = data_folder_form(except);
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // Folders are stored with and without the closing separator.
    const QString inside = QStringLiteral("(%1.file_path = ?1 or substr(%1.file_path, 1, ?2) = ?3)");
    // Finds rows outside the folder whose recording is also registered inside it: same sn_id,
    // start less than half a second apart, same size. The numbered parameters let one folder test
    // serve both the outer row o and the inner row i. A copy lying directly in the excepted folder
    // does not count; one in a folder below that does.
    const QString sql = QStringLiteral("select o.id, o.file_path, o.file_name from devices o where not ") +
                        inside.arg(QLatin1Char('o')) +
                        QStringLiteral(" and exists (select 1 from devices i where i.sn_id = o.sn_id and "
                                       "i.start_time > o.start_time - ?4 and i.start_time < o.start_time + ?4 and "
                                       "abs(i.rec_size - o.rec_size) < 0.001 and ") +
                        inside.arg(QLatin1Char('i')) + QStringLiteral(" and i.file_path not in (?5, ?6))");
    std::vector<std::pair<std::int64_t, QString>> out;
    std::lock_guard guard(m_lock);
    try {
        // The binding order follows the numbers 1 to 6, the last two being the excepted folder in
        // both stored forms.
        for (TSQLiteQuery q = m_db->query(sql, {root, std::int64_t{prefix.size()}, prefix, kSecond / 2, skip,
                                                skip + QLatin1Char('/')});
             !q.eof(); q.next())
            out.emplace_back(q.int_field(0), join_path(q.text_field(1), q.text_field(2)));
    } catch (const ESQLiteException& e) {
        log_query_error(sql, e.text());
        throw;
    }
    return out;
}

int T_SQLite::drop_missing_below(const QString& folder, const QSet<QString>& seen, bool deleted_on_purpose,
                                 int* kept_away)
{
    // Each gone file asks whether its disk is away: the settings are read once.
    const DataFolderPinned pin;
    const QString root = data_folder_form(folder);
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    std::lock_guard guard(m_lock);
    std::vector<std::int64_t> gone;
    int away = 0;
    for (TSQLiteQuery q = m_db->query(QStringLiteral("select id, file_path, file_name from devices")); !q.eof();
         q.next()) {
        // Cleaned so that it compares with the prefix and with the paths in seen, which must be
        // clean as well. The tests run from cheap to dear: the disk is asked only about files
        // below the folder that the scan has not met.
        const QString file = QDir::cleanPath(join_path(q.text_field(1), q.text_field(2)));
        // A file in a folder that cannot be read may still be there.
        if (!file.startsWith(prefix) || seen.contains(file) || platform::presence(file) != platform::Presence::Gone)
            continue;
        // A file behind an absent drive keeps its row and is only counted. When the caller says
        // the files were deleted on purpose, the drive is not asked about and the row goes.
        if (deleted_on_purpose || !behind_away_drive(file))
            gone.push_back(q.int_field(0));
        else
            ++away;
    }
    // The caller may pass null when the count does not matter.
    if (kept_away)
        *kept_away = away;
    // Done after the scan, so no row is deleted under the open query. An error raises and leaves
    // the rows deleted before it gone.
    for (const std::int64_t id : gone)
        m_db->exec(QStringLiteral("delete from devices where id = ?"), {id});
    return static_cast<int>(gone.size());
}

int T_SQLite::repoint_below(const QString& from, const QString& to,
                            const std::function<bool(const QString& was, const QString& is)>& only)
{
    const QString root = QDir::cleanPath(from), target = QDir::cleanPath(to);
    // With equal folders there is nothing to rewrite, and each row would otherwise be updated to
    // its own value.
    if (root == target)
        return 0;
    const QString prefix = root + QLatin1Char('/');
    const QString rows = QStringLiteral("select id, sn_id, typ, file_path, file_name from devices where file_path = ? "
                                        "or substr(file_path, 1, ?) = ?");
    const QString twin = QStringLiteral("select 1 from devices where sn_id = ? and typ = ? and file_path in (?, ?) "
                                        "and file_name = ? and id <> ?");
    std::lock_guard guard(m_lock);
    int moved = 0;
    try {
        struct Row {
            std::int64_t id, sn_id;
            QString typ, folder, name;
        };
        // Collected before anything is changed, because the updates alter the very column the
        // query selects by.
        std::vector<Row> found;
        for (TSQLiteQuery q = m_db->query(rows, {root, std::int64_t{prefix.size()}, prefix}); !q.eof(); q.next())
            found.push_back({q.int_field(0), q.int_field(1), q.text_field(2), q.text_field(3), q.text_field(4)});
        for (const Row& r : found) {
            // The part below the old folder is kept: from "/a" to "/b", a stored "/a/x/" becomes
            // "/b/x". Cleaning removes the closing separator, so moved rows are stored without it.
            QString folder = target + QDir::cleanPath(r.folder).mid(root.size());
            // The caller may decide for each file, seeing its old and new full path; a refused row
            // stays as it is. An empty function lets all rows through.
            if (only && !only(join_path(r.folder, r.name), join_path(folder, r.name)))
                continue;
            // Registered under both names: the row of the other name goes.
            if (!m_db->query(twin, {r.sn_id, r.typ, folder, folder + QLatin1Char('/'), r.name, r.id}).eof())
                m_db->exec(QStringLiteral("delete from devices where id = ?"), {r.id});
            else
                m_db->exec(QStringLiteral("update devices set file_path = ? where id = ?"), {folder, r.id});
            // Also counted when the row was deleted because the new name had one already, so the
            // number is that of rows handled, not of rows updated.
            ++moved;
        }
    } catch (const ESQLiteException& e) {
        log_query_error(rows, e.text());
        throw;
    }
    return moved;
}

void T_SQLite::relocate_file(const QString& old_folder, const QString& name, const QString& new_folder)
{
    std::lock_guard guard(m_lock);
    // Folders are stored with and without the closing separator; each keeps its form.
    const QString oldPlain = QDir::cleanPath(old_folder), newPlain = QDir::cleanPath(new_folder);
    const QString sep = QStringLiteral("/");
    // A file no row names (an export) needs no write, so a catalogue that cannot be written does not hold it.
    if (m_db->query(QStringLiteral("select count(*) from devices where file_path in (?, ?) and file_name = ?"),
                    {oldPlain, oldPlain + sep, name})
            .int_field(0) == 0)
        return;
    // The case expression keeps each row's form: from "/a" to "/b", a stored "/a" becomes "/b" and
    // "/a/" becomes "/b/". The parameters are bound in the order the placeholders appear, so the
    // plain old folder is given twice.
    m_db->exec(QStringLiteral("update devices set file_path = case when file_path = ? then ? else ? end "
                              "where file_path in (?, ?) and file_name = ?"),
               {oldPlain, newPlain, newPlain + sep, oldPlain, oldPlain + sep, name});
}

void T_SQLite::check_if_files_exist(const QString& root)
{
    struct Row {
        std::int64_t id;
        QString folder, name;
    };
    std::lock_guard guard(m_lock);
    std::vector<Row> rows;
    // The rows are read into memory first, since the loop below updates and deletes in the same
    // table.
    for (TSQLiteQuery q = m_db->query(QStringLiteral("select id, file_path, file_name from devices")); !q.eof();
         q.next())
        rows.push_back({q.int_field(0), q.text_field(1), q.text_field(2)});
    const QString data = join_path(root, QStringLiteral("data"));
    const QString back = join_path(data, QStringLiteral("back"));
    using platform::Presence;
    for (const Row& r : rows) {
        // Only a file known to be gone is looked for elsewhere. One whose state cannot be told
        // keeps its row.
        if (platform::presence(join_path(r.folder, r.name)) != Presence::Gone)
            continue;
        const Presence inData = platform::presence(join_path(data, r.name));
        const Presence inBack = platform::presence(join_path(back, r.name));
        // The data folder wins when the name lies in both. The row is deleted only when both
        // places are known to lack the file; if either cannot be told, the row stays for a later
        // check. The match is by file name alone.
        if (inData == Presence::There)
            m_db->exec(QStringLiteral("update devices set file_path = ? where id = ?"), {data, r.id});
        else if (inBack == Presence::There)
            m_db->exec(QStringLiteral("update devices set file_path = ? where id = ?"), {back, r.id});
        else if (inData == Presence::Gone && inBack == Presence::Gone)
            m_db->exec(QStringLiteral("delete from devices where id = ?"), {r.id});
    }
}
