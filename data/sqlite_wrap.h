#pragma once
// A thin layer over the SQLite C library: a database, a statement with bound
// parameters and a read cursor over its rows. Values only ever travel as
// bound parameters; the one text run as a script is the schema script.

#include <QString>

#include "platform/atomic_file.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failed SQLite call; the text names the action, SQLite's result code with
// its description, the statement and SQLite's own message.
class ESQLiteException : public std::runtime_error {
public:
    ESQLiteException(const QString& text, int code);
    QString text() const { return QString::fromStdString(what()); }
    int code() const { return m_code; }

private:
    int m_code;
};

// One bound value. A double is bound rounded to the 15 significant digits of
// YFloat::ToSql, so a value stored and a value looked up compare equal.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, QString>;
using SqlParams = std::vector<SqlValue>;

struct TStatementCache;

// The rows of one statement; positioned on the first row after a query.
class TSQLiteQuery {
public:
    TSQLiteQuery(TSQLiteQuery&&) noexcept;
    TSQLiteQuery& operator=(TSQLiteQuery&&) noexcept;
    ~TSQLiteQuery();

    bool eof() const { return m_eof; }
    // Steps to the next row; throws ESQLiteException.
    void next();
    // Index of a column by its name (ignoring case), -1 when absent.
    int field_index(const char* name) const;
    std::int64_t int_field(int col) const;
    double double_field(int col) const;
    QString text_field(int col) const;
    // The characters of a text column's value, as SQL length() counts them,
    // without making it a string.
    int text_length(int col) const;
    bool is_null(int col) const;
    std::int64_t int_field(const char* name) const { return int_field(checked(name)); }
    double double_field(const char* name) const { return double_field(checked(name)); }
    QString text_field(const char* name) const { return text_field(checked(name)); }

private:
    friend class TSQLiteDatabase;
    TSQLiteQuery(sqlite3* db, sqlite3_stmt* stmt, QString sql, std::shared_ptr<TStatementCache> cache);
    int checked(const char* name) const;

    std::shared_ptr<TStatementCache> m_cache;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    bool m_eof = true;
};

class TSQLiteDatabase {
public:
    // Opens (creating when missing) the file; its folder must exist. Throws.
    explicit TSQLiteDatabase(const QString& fileName);
    // Opens an existing file for reading only. Throws.
    struct ReadOnly {};
    TSQLiteDatabase(const QString& fileName, ReadOnly);
    virtual ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase&) = delete;
    TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

    const QString& fileName() const { return m_file; }

    // Runs one statement to completion; throws ESQLiteException.
    void exec(const QString& sql, const SqlParams& params = {});
    // Runs a select and positions on its first row; throws ESQLiteException.
    TSQLiteQuery query(const QString& sql, const SqlParams& params = {});
    std::int64_t last_insert_rowid() const;

    // Changes whenever what the file holds may have changed: a row written
    // through this connection or a commit by any other. Equal stamps of one
    // connection mean an answer read between them still holds; none when the
    // version cannot be read.
    struct Stamp {
        std::uint64_t connection = 0;
        std::int64_t own_changes = 0, others = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stamp();
    // Whether no transaction is open: what another connection reads then is
    // what this one would read.
    bool settled() const;
    // How long a statement waits for another connection's lock before it
    // fails as busy: another program's write is over in a moment.
    static constexpr int kBusyWaitMs = 1500;
    // The wait of connections opened from now on (kBusyWaitMs unless set):
    // a test of a catalogue held locked for long sets a short one.
    static int busy_wait_ms();
    static void set_busy_wait_ms(int ms);
    // While *reading is true, a statement that meets another connection's
    // lock waits for it instead of failing as busy; null (the default) waits
    // busy_wait_ms(). For a look of this program's own on a second connection.
    void wait_while(const std::atomic<bool>* reading);
    // The file this connection opened, which it keeps reading when another
    // program renames it away; none when it could not be told.
    const std::optional<platform::FileIdentity>& file_identity() const { return m_identity; }

protected:
    // A statement of that text kept from an earlier run, else a new one, with the values bound.
    sqlite3_stmt* prepare(const QString& sql, const SqlParams& params);
    [[noreturn]] void fail(const char* action, int code, const QString& sql) const;
    TSQLiteDatabase(const QString& fileName, int flags);

    sqlite3* m_db = nullptr;
    std::uint64_t m_connection = 0;
    std::optional<platform::FileIdentity> m_identity;
    QString m_file;
    // Statements kept prepared for their next run: a scan runs the same few
    // thousands of times, and preparing costs more than running them.
    std::shared_ptr<TStatementCache> m_cache;

private:
    // Waits out another connection's lock up to busy_wait_ms(); a lock met
    // again soon after a wait ran out is held for long, and fails at once.
    static int wait_a_moment(void* self, int count);
    std::chrono::steady_clock::time_point m_busy_since, m_gave_up_at;
    bool m_gave_up = false;
};

class TSQLiteDatabasePlus : public TSQLiteDatabase {
public:
    using TSQLiteDatabase::TSQLiteDatabase;
    // Runs a text of statements separated by ";" in order; statements that set
    // another database system's foreign-key checks are skipped. The first
    // failing statement throws, and those after it are not run.
    void ExecScript(const QString& script);
};
