/*
 * Runs SQL text on one SQLite connection and keeps compiled statements for reuse. Both exec and
 * query get their statement from prepare, which takes an idle one out of the connection's cache or
 * compiles one, then binds the values. exec hands it back after the run; query passes it to a
 * TSQLiteQuery, which hands it back when destroyed or assigned over. Connection and cursors share
 * the cache, so a cursor that outlives its connection can still give up its statement.
 */
#include "sqlite_wrap.h"

#include "core/YUtils.h"

#include <sqlite3.h>

#include <QHash>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <mutex>

// One idle statement per text; a text run while its statement is in use gets a new one.
struct TStatementCache {
    static constexpr int kLimit = 200;
    std::mutex lock;
    bool open = true;
    QHash<QString, sqlite3_stmt*> idle;

    // Taking removes the entry, so two runs of one text never share a statement. An unknown text
    // gives null, which tells prepare to compile.
    sqlite3_stmt* take(const QString& sql)
    {
        const std::lock_guard guard(lock);
        return idle.take(sql);
    }
    // Keeps the statement, reset, for the next run of its text; finalizes it
    // when the database is closed, the text has one kept already or the cache is full.
    void give_back(const QString& sql, sqlite3_stmt* stmt)
    {
        if (!stmt)
            return;
        // The reset ends the statement's read, which could otherwise keep a lock on the file. It
        // repeats the error of the last step, already reported by then, so its result is ignored.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        {
            const std::lock_guard guard(lock);
            // With two cursors open on one text, the first to end is kept here and the second
            // finalized below.
            if (open && !idle.contains(sql) && idle.size() < kLimit) {
                idle.insert(sql, stmt);
                return;
            }
        }
        sqlite3_finalize(stmt);
    }
    // Only idle statements are finalized; one still in use goes when its cursor calls give_back
    // and finds open false.
    void close()
    {
        const std::lock_guard guard(lock);
        open = false;
        for (sqlite3_stmt* stmt : std::as_const(idle))
            sqlite3_finalize(stmt);
        idle.clear();
    }
};

ESQLiteException::ESQLiteException(const QString& text, int code) : std::runtime_error(text.toStdString()), m_code(code)
{
}

namespace {
QString error_text(sqlite3* db, const char* action, int code, const QString& sql)
{
    // SQLite's message belongs to the connection's latest call, so callers build this text before
    // they reset the statement.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    // The last three values go in with one arg call, so a "%1" inside the SQL text is not taken
    // for a place marker.
    return QStringLiteral("%1 failed: SQLite error %2 (%3) in \"%4\": %5")
        .arg(QLatin1String(action))
        .arg(code)
        .arg(QString::fromUtf8(sqlite3_errstr(code)), sql, message);
}

// Rounds by way of the decimal text: 0.1 + 0.2, held as 0.30000000000000004, is bound as 0.3 and
// matches a stored 0.3.
double sql_rounded(double d)
{
    if (!std::isfinite(d))
        return d;
    bool ok = false;
    const double r = YFloat::ToSql(d).toDouble(&ok);
    return ok ? r : d;
}

int bind_one(sqlite3_stmt* stmt, int index, const SqlValue& v)
{
    if (std::holds_alternative<std::nullptr_t>(v))
        return sqlite3_bind_null(stmt, index);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sqlite3_bind_int64(stmt, index, *i);
    if (const auto* d = std::get_if<double>(&v))
        return sqlite3_bind_double(stmt, index, sql_rounded(*d));
    const QByteArray utf8 = std::get<QString>(v).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone on return. A null QString is
    // bound as empty text; SQL NULL takes a nullptr value.
    return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}
} // namespace

TSQLiteQuery::TSQLiteQuery(sqlite3* db, sqlite3_stmt* stmt, QString sql, std::shared_ptr<TStatementCache> cache)
    : m_cache(std::move(cache)), m_db(db), m_stmt(stmt), m_sql(std::move(sql))
{
    // The member starts as true, and next would then return without reading the first row.
    m_eof = false;
    try {
        next();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the statement has to go back here.
        m_cache->give_back(m_sql, std::exchange(m_stmt, nullptr));
        throw;
    }
}

TSQLiteQuery::TSQLiteQuery(TSQLiteQuery&& o) noexcept
    : m_cache(o.m_cache), m_db(o.m_db), m_stmt(std::exchange(o.m_stmt, nullptr)), m_sql(std::move(o.m_sql)),
      m_eof(o.m_eof)
{
}

TSQLiteQuery& TSQLiteQuery::operator=(TSQLiteQuery&& o) noexcept
{
    if (this != &o) {
        if (m_cache)
            m_cache->give_back(m_sql, m_stmt);
        m_cache = o.m_cache;
        m_db = o.m_db;
        m_stmt = std::exchange(o.m_stmt, nullptr);
        m_sql = std::move(o.m_sql);
        m_eof = o.m_eof;
    }
    return *this;
}

TSQLiteQuery::~TSQLiteQuery()
{
    if (m_cache)
        m_cache->give_back(m_sql, m_stmt);
}

void TSQLiteQuery::next()
{
    // SQLite would restart a finished statement on another step and deliver its rows again.
    if (m_eof)
        return;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return;
    // Set before the throw, so a cursor that failed also counts as ended.
    m_eof = true;
    if (rc != SQLITE_DONE)
        throw ESQLiteException(error_text(m_db, "Reading rows", rc, m_sql), rc);
}

int TSQLiteQuery::field_index(const char* name) const
{
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return i;
    return -1;
}

int TSQLiteQuery::checked(const char* name) const
{
    const int i = field_index(name);
    if (i < 0)
        throw ESQLiteException(
            QStringLiteral("Column \"%1\" is not in the result of \"%2\"").arg(QLatin1String(name), m_sql),
            SQLITE_ERROR);
    return i;
}

// SQL NULL reads as 0 here and in double_field; is_null tells the two apart.
std::int64_t TSQLiteQuery::int_field(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

double TSQLiteQuery::double_field(int col) const
{
    return sqlite3_column_double(m_stmt, col);
}

int TSQLiteQuery::text_length(int col) const
{
    // The text is fetched first because that call may convert the value, and the byte count must
    // be that of the UTF-8 form. For "é", bytes C3 A9, only C3 counts, giving 1; for NULL there
    // are no bytes and the loop never touches the pointer.
    const auto* text = sqlite3_column_text(m_stmt, col);
    const int bytes = sqlite3_column_bytes(m_stmt, col);
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (text[i] & 0xC0) != 0x80; // a continuation byte adds no character
    return n;
}

QString TSQLiteQuery::text_field(int col) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, col)) : QString();
}

bool TSQLiteQuery::is_null(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

TSQLiteDatabase::TSQLiteDatabase(const QString& fileName)
    : TSQLiteDatabase(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
{
}

TSQLiteDatabase::TSQLiteDatabase(const QString& fileName, ReadOnly) : TSQLiteDatabase(fileName, SQLITE_OPEN_READONLY)
{
}

TSQLiteDatabase::TSQLiteDatabase(const QString& fileName, int flags)
    : m_file(fileName), m_cache(std::make_shared<TStatementCache>())
{
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = error_text(m_db, "Opening the database", rc, fileName);
        // A failed open usually still leaves a handle, which holds the message and must be closed;
        // the destructor does not run after this throw.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ESQLiteException(text, rc);
    }
    // From here code() can carry detail above its low byte: 517 is SQLITE_BUSY_SNAPSHOT, 5 + 2 *
    // 256. Compare code() & 0xFF to test for plain SQLITE_BUSY.
    sqlite3_extended_result_codes(m_db, 1);
    // Another program writing to the catalogue holds it for a moment: wait
    // that moment out before a statement fails as locked.
    sqlite3_busy_handler(m_db, &TSQLiteDatabase::wait_a_moment, this);
    // Counted across the whole process, so stamps taken before and after a reopening never compare
    // equal.
    static std::atomic<std::uint64_t> connections{0};
    m_connection = ++connections;
    m_identity = platform::fileIdentity(fileName);
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    // A query still open finalizes its own statement; close_v2 waits for it.
    m_cache->close();
    sqlite3_close_v2(m_db);
}

void TSQLiteDatabase::fail(const char* action, int code, const QString& sql) const
{
    throw ESQLiteException(error_text(m_db, action, code, sql), code);
}

sqlite3_stmt* TSQLiteDatabase::prepare(const QString& sql, const SqlParams& params)
{
    sqlite3_stmt* stmt = m_cache->take(sql);
    int rc = SQLITE_OK;
    if (!stmt) {
        const QByteArray utf8 = sql.toUtf8();
        // Only the first statement of the text is compiled, since the tail is not asked for.
        rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                nullptr);
        if (rc != SQLITE_OK)
            fail("Preparing the statement", rc, sql);
        if (!stmt) // only blanks or comments
            return nullptr;
    }
    // SQLite runs an unbound parameter as NULL without complaint, so a wrong number of values is
    // refused here.
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(params.size())) {
        m_cache->give_back(sql, stmt);
        fail("Binding the values", SQLITE_RANGE, sql);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        rc = bind_one(stmt, static_cast<int>(i) + 1, params[i]);
        if (rc != SQLITE_OK) {
            const QString text = error_text(m_db, "Binding the values", rc, sql);
            m_cache->give_back(sql, stmt);
            throw ESQLiteException(text, rc);
        }
    }
    return stmt;
}

void TSQLiteDatabase::exec(const QString& sql, const SqlParams& params)
{
    sqlite3_stmt* stmt = prepare(sql, params);
    if (!stmt)
        return;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString text = error_text(m_db, "Running the statement", rc, sql);
        m_cache->give_back(sql, stmt);
        throw ESQLiteException(text, rc);
    }
    m_cache->give_back(sql, stmt);
}

TSQLiteQuery TSQLiteDatabase::query(const QString& sql, const SqlParams& params)
{
    sqlite3_stmt* stmt = prepare(sql, params);
    if (!stmt)
        fail("Preparing the query", SQLITE_MISUSE, sql);
    return TSQLiteQuery(m_db, stmt, sql, m_cache);
}

std::int64_t TSQLiteDatabase::last_insert_rowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

namespace {
// Shared by all connections and read at each busy call, so a new value also reaches those already
// open.
std::atomic<int> busy_wait{TSQLiteDatabase::kBusyWaitMs};
}

int TSQLiteDatabase::busy_wait_ms()
{
    return busy_wait.load();
}

void TSQLiteDatabase::set_busy_wait_ms(int ms)
{
    busy_wait.store(ms);
}

// SQLite calls this while a lock is in its way: 1 means try again, 0 fails the statement as busy.
// count is 0 at the first call for a lock, which starts the clock.
int TSQLiteDatabase::wait_a_moment(void* self, int count)
{
    auto& db = *static_cast<TSQLiteDatabase*>(self);
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds wait(busy_wait_ms());
    if (count == 0) {
        // The other program still holds what it held a moment ago: its lock is
        // not a moment's, and each statement waiting it out would stall the window.
        if (db.m_gave_up && now - db.m_gave_up_at < wait) {
            // Each refusal moves the time on. With a wait of 1500 ms given up at 0, a statement at
            // 1000 fails at once, and so does one at 2400, only 1400 after the last; one at 4000
            // waits afresh.
            db.m_gave_up_at = now;
            return 0;
        }
        db.m_gave_up = false;
        db.m_busy_since = now;
    }
    if (now - db.m_busy_since >= wait) {
        db.m_gave_up = true;
        db.m_gave_up_at = now;
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// A connection has one busy handler, so each call replaces the one before. The flag is kept by
// address and must live until wait_while(nullptr) or the end of the connection. There is no time
// limit: only clearing the flag ends the wait.
void TSQLiteDatabase::wait_while(const std::atomic<bool>* reading)
{
    if (!reading) {
        sqlite3_busy_handler(m_db, &TSQLiteDatabase::wait_a_moment, this);
        return;
    }
    sqlite3_busy_handler(
        m_db,
        [](void* flag, int) -> int {
            if (!static_cast<const std::atomic<bool>*>(flag)->load())
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 1;
        },
        const_cast<std::atomic<bool>*>(reading));
}

bool TSQLiteDatabase::settled() const
{
    return sqlite3_get_autocommit(m_db) != 0;
}

std::optional<TSQLiteDatabase::Stamp> TSQLiteDatabase::stamp()
{
    std::optional<Stamp> s;
    sqlite3_stmt* stmt = nullptr;
    // data_version moves only with commits of other connections, hence the count of own changes
    // beside it. Prepared outside the cache, so a failure gives none instead of throwing.
    if (sqlite3_prepare_v2(m_db, "pragma data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        s = Stamp{m_connection, sqlite3_total_changes64(m_db), sqlite3_column_int64(stmt, 0)};
    sqlite3_finalize(stmt);
    return s;
}

void TSQLiteDatabasePlus::ExecScript(const QString& script)
{
    static const QString kForeignKeyChecks = QStringLiteral("set foreign_key_checks");
    for (const QString& piece : YString::Split(script, QStringLiteral(";"), true)) {
        if (piece.toLower().contains(kForeignKeyChecks))
            continue;
        // Each piece runs on its own, as exec compiles one statement; a blank piece does nothing.
        // No transaction is opened here, so after a failure the earlier statements stay in effect
        // unless the caller opened one.
        exec(piece + QLatin1Char(';'));
    }
}
