/*
 * Decides whether a catalogue file is damaged and renames a damaged one out of the way. damage()
 * goes from the coarse test to the fine one: the file exists, SQLite can read it, its quick check
 * passes, the expected tables are there, and so are their columns. The first failing stage
 * supplies the text returned. set_aside() does not call damage() itself; the caller decides on its
 * answer.
 */
#include "catalogue_repair.h"

#include "sqlite_wrap.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace catalogue_repair {

namespace {
// The tables every catalogue holds and the columns the program reads and
// writes in each.
struct OwnTable {
    const char* name;
    std::initializer_list<const char*> columns;
};
// Adding a table or column here makes damage() report every catalogue that lacks it, unless it has
// been added to the file before the check runs.
const OwnTable kOwnTables[] = {
    {"serials", {"sn_id", "sn"}},
    {"devices",
     {"id", "sn_id", "typ", "device_identity", "start_time", "rec_size", "available_ch", "active_ch", "file_path",
      "file_name", "conversion", "file_size", "file_stamp", "gsm_typ"}},
    {"location_info", {"id", "sn_id", "namen", "longitude", "latitude", "altitude", "remark"}},
    {"images", {"id", "sn_id", "image"}},
    {"location_notes", {"id", "sn_id", "datum", "zeit", "remark"}},
    {"read_connect", {"id", "sn_id", "datum", "zeit", "battery"}},
    {"delft_fews", {"id", "sn_id", "longname", "stationname", "sourceorg", "sourcesystem", "region"}},
    {"wiski", {"id", "sn_id", "sname", "swater"}},
    {"tno", {"id", "sn_id", "includeheader", "treshold_value"}},
};
} // namespace

std::optional<QString> damage(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        TSQLiteDatabase db(path);
        QStringList problems;
        // SQLite answers a sound database with the single row "ok" and otherwise with one row for
        // each problem found.
        for (TSQLiteQuery q = db.query(QStringLiteral("PRAGMA quick_check")); !q.eof(); q.next())
            if (const QString line = q.text_field(0); line != QLatin1String("ok"))
                problems << line;
        if (!problems.isEmpty())
            return problems.join(QLatin1Char('\n'));
        QStringList missing, lacking;
        for (const OwnTable& table : kOwnTables) {
            const QString name = QLatin1String(table.name);
            QStringList held;
            for (TSQLiteQuery q = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name}); !q.eof();
                 q.next())
                held << q.text_field(0);
            if (held.isEmpty()) {
                missing << name;
                continue;
            }
            QStringList absent;
            for (const char* column : table.columns)
                if (!held.contains(QLatin1String(column), Qt::CaseInsensitive))
                    absent << QLatin1String(column);
            // Builds entries such as "devices (file_stamp, gsm_typ)". They are reported only when
            // no table is missing altogether.
            if (!absent.isEmpty())
                lacking << name + QStringLiteral(" (") + absent.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (!missing.isEmpty())
            return QStringLiteral("The catalogue's tables are missing: ") + missing.join(QStringLiteral(", "));
        if (!lacking.isEmpty())
            return QStringLiteral("The catalogue's tables lack columns: ") + lacking.join(QStringLiteral("; "));
    } catch (const ESQLiteException& e) {
        // Just these two codes speak of the file's content. Other errors, such as a lock held by
        // another program, fall through to "not damaged", so a sound file is not set aside for
        // them.
        if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT)
            return e.text();
    }
    return std::nullopt;
}

// For "x.db" and the stamp "S" this gives "x.db.damaged-S", or "x.db.damaged-S-2" when that is
// taken, then "-3" and so on.
QString set_aside_name(const QString& path, const QString& stamp)
{
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

std::optional<QString> set_aside(const QString& path)
{
    const QString name =
        set_aside_name(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    // QFile::rename does not replace an existing file, so a name taken since the search makes it
    // fail rather than overwrite.
    if (!QFile::rename(path, name))
        return std::nullopt;
    return name;
}

} // namespace catalogue_repair
