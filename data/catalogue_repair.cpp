#include "catalogue_repair.h"

#include "sqlite_wrap.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace catalogue_repair {

std::optional<QString> damage(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        TSQLiteDatabase db(path);
        db.query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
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
