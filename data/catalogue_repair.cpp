#include "catalogue_repair.h"

#include "sqlite_wrap.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace catalogue_repair {

namespace {
// The tables every catalogue holds, whatever the version of its schema script.
const QStringList& own_tables()
{
    static const QStringList tables = {QStringLiteral("serials"),        QStringLiteral("devices"),
                                       QStringLiteral("location_info"),  QStringLiteral("images"),
                                       QStringLiteral("location_notes"), QStringLiteral("read_connect"),
                                       QStringLiteral("delft_fews"),     QStringLiteral("wiski"),
                                       QStringLiteral("tno")};
    return tables;
}
} // namespace

std::optional<QString> damage(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        TSQLiteDatabase db(path);
        QStringList problems;
        for (TSQLiteQuery q = db.query(QStringLiteral("PRAGMA quick_check")); !q.eof(); q.next())
            if (const QString line = q.text_field(0); line != QLatin1String("ok"))
                problems << line;
        if (!problems.isEmpty())
            return problems.join(QLatin1Char('\n'));
        QStringList missing;
        for (const QString& table : own_tables())
            if (db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                    .eof())
                missing << table;
        if (!missing.isEmpty())
            return QStringLiteral("The catalogue's tables are missing: ") + missing.join(QStringLiteral(", "));
    } catch (const ESQLiteException& e) {
        if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT)
            return e.text();
    }
    return std::nullopt;
}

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
    if (!QFile::rename(path, name))
        return std::nullopt;
    return name;
}

} // namespace catalogue_repair
