#include "output_target.h"

#include "core/IniHandler.h"
#include "core/logFile.h"
#include "data/channel_names.h"
#include "data/sqlite_catalogue.h"
#include "platform/atomic_file.h"
#include "platform/print_engine.h"
#include "platform/program_folder.h"

#include <QDir>

namespace {

// The names the programs use are compared without regard to case.
QString comparable(const QString& path)
{
    return resolved_path(path).toLower();
}

bool isIn(const QString& path, const QString& folder)
{
    const QString f = comparable(folder);
    return path.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

} // namespace

QString resolved_path(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

bool is_recording_file(const QFileInfo& file)
{
    const QString ext = file.suffix().toUpper();
    return ext == QLatin1String("WZ5") || ext == QLatin1String("EJU");
}

bool is_program_file(const QString& path)
{
    const QString p = comparable(path);
    TIniHandler& ini = TIniHandler::getInstance();
    const QString root = ini.userdirectory();
    for (const QString& folder : {platform::programFolder(), ini.TemplateDir(), ini.log_file_dir(),
                                  root + QStringLiteral("/help")})
        if (isIn(p, folder))
            return true;
    // The settings, the lock they are written under, the schema script, and
    // the log the program writes now, wherever its folder was when it began.
    const QFileInfo settings(ini.fileName());
    QStringList files{ini.fileName(),
                      settings.absolutePath() + QStringLiteral("/.") + settings.fileName() + QStringLiteral(".lock"),
                      T_SQLite::script_path(), TLogFile::getInstance().fileName()};
    for (const QString& name : T_Channel_names::file_names())
        files << root + QLatin1Char('/') + name;
    for (const QString& f : files)
        if (p == comparable(f))
            return true;
    // The catalogue and the journals the database keeps beside it.
    const QString db = comparable(T_SQLite::database_path());
    return p == db || p.startsWith(db + QLatin1Char('-'));
}

QString output_target_refusal(const QString& path, bool may_replace_recording)
{
    const QFileInfo target(path);
    if (is_program_file(path))
        return path + QStringLiteral(": a file the programs keep; an output never replaces it");
    // A recording is refused by its name (an output named so would read as
    // one) and by its content's name when a link points at one.
    const bool there = target.exists() || target.isSymLink();
    if (!may_replace_recording && there &&
        (is_recording_file(target) || is_recording_file(QFileInfo(resolved_path(path)))))
        return path + QStringLiteral(": a logger's recording; an output never replaces it");
    return {};
}

bool write_user_output(const QString& path, const QByteArray& bytes, QString* error)
{
    if (const QString why = output_target_refusal(path); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QString cause;
    if (platform::writeFileAtomic(path, bytes, &cause))
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + cause;
    return false;
}

bool write_user_document(TVPEngine& engine, const QString& path, QString* error)
{
    if (const QString why = output_target_refusal(path); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    const std::optional<QByteArray> bytes = engine.DocBytes();
    if (!bytes) {
        if (error)
            *error = path + QStringLiteral(": the document could not be made");
        return false;
    }
    return write_user_output(path, *bytes, error);
}

QString T_Output_Run::written_from(const QString& path) const
{
    return m_from.value(resolved_path(path));
}

void T_Output_Run::note_written(const QString& path, const QString& from)
{
    m_from.insert(resolved_path(path), from);
}

QString T_Output_Run::make_distinct(QString& path, const QString& from) const
{
    const QString earlier = written_from(path);
    if (earlier.isEmpty())
        return {};
    const QString distinct = distinct_path(path);
    const QString note = QStringLiteral("Output ") + path + QStringLiteral(" of ") + earlier +
                         QStringLiteral(" kept; the output of ") + from + QStringLiteral(" is written to ") + distinct;
    path = distinct;
    return note;
}

QString T_Output_Run::distinct_path(const QString& path) const
{
    if (!m_from.contains(resolved_path(path)))
        return path;
    const QFileInfo info(path);
    const QString folder = path.contains(QLatin1Char('/')) ? info.path() + QLatin1Char('/') : QString();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.fileName().left(info.fileName().size() - suffix.size());
    for (int n = 2;; ++n) {
        const QString candidate = folder + stem + QLatin1Char('_') + QString::number(n) + suffix;
        if (!m_from.contains(resolved_path(candidate)))
            return candidate;
    }
}
