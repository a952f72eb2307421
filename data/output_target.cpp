/*
 * Decides whether an output may be written to a path, and writes it. A path is first followed
 * through its links to the place it leads to, and that place is judged against the programs' own
 * files, recordings, things that are not plain files and drives that are not mounted. A refusal
 * comes back as text for the user, empty when writing is allowed. write_user_output() judges and
 * writes one resolved path, and write_user_document() makes the bytes for it. T_Output_Run notes
 * which source wrote to which place and finds a numbered name for an output that would land on an
 * earlier one.
 */
#include "output_target.h"

#include "core/IniHandler.h"
#include "core/logFile.h"
#include "data/channel_names.h"
#include "data/root_files.h"
#include "data/sqlite_catalogue.h"
#include "data/stored_folders.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/print_engine.h"
#include "platform/program_folder.h"

#include <QDir>

namespace {

// The names the programs use are compared without regard to case.
QString comparable(const QString& path)
{
    // Resolved before it is lowered: on a file system that tells case apart, the lowered name
    // might not exist.
    return resolved_path(path).toLower();
}

// `path` must already be comparable; only the folder is converted here. The closing slash keeps
// "/data/output/a.csv" from counting as inside "/data/out".
bool isIn(const QString& path, const QString& folder)
{
    const QString f = comparable(folder);
    return path.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

// Whether `p` (comparable) lies in a folder the outputs for the user go to.
bool inOutputFolder(const QString& p)
{
    const TIniHandler& ini = TIniHandler::getInstance();
    for (const IniKeys::FolderKey& key : output_folder_keys())
        if (isIn(p, ini.get(key)))
            return true;
    return false;
}

} // namespace

const std::vector<IniKeys::FolderKey>& output_folder_keys()
{
    using namespace IniKeys;
    // Files in these folders are exempt from the templates-folder rule in is_program_file(), so a
    // new output folder that may lie among the templates belongs in this list.
    static const std::vector<FolderKey> keys{ExportDir,  EJU_ExportDir, XL_Dir,     CSV1_Dir, CSV2_Dir,
                                             XML_Dir,    HYD_Dir,       TNO_Dir,    WSK_Dir,  BNA_Dir,
                                             GWBase_Dir, AquaInfo_Dir,  _output_dir};
    return keys;
}

QString resolved_path(const QString& path)
{
    // Links followed all the way, also to a target that does not exist yet:
    // a write through the path creates that target.
    constexpr int kMaxLinks = 40;
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    // The bound ends the walk when links form a ring; what is left is then still a link, which
    // refusal_of() turns down.
    for (int i = 0; i < kMaxLinks && info.isSymLink(); ++i)
        info = QFileInfo(info.symLinkTarget());
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // The file does not exist yet, so its folder is resolved alone and the name put back: if
    // "/home/out" links to "/mnt/x", "/home/out/new.csv" gives "/mnt/x/new.csv". If the folder is
    // missing too, the cleaned absolute path has to do.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

bool is_recording_file(const QFileInfo& file)
{
    // Judged by the last suffix alone, in any letter case: "a.wz5" counts, "a.wz5.csv" does not.
    const QString ext = file.suffix().toUpper();
    return ext == QLatin1String("WZ5") || ext == QLatin1String("EJU");
}

bool is_program_file(const QString& path)
{
    const QString p = comparable(path);
    TIniHandler& ini = TIniHandler::getInstance();
    const QString root = ini.userdirectory();
    for (const QString& folder : {platform::programFolder(), ini.log_file_dir(), root + QStringLiteral("/help")})
        if (isIn(p, folder))
            return true;
    // The templates folder may hold the output folders, whose files are the user's.
    if (isIn(p, ini.TemplateDir()) && !inOutputFolder(p))
        return true;
    // Asked even for a path in an output folder, so a settings or catalogue file kept there is
    // still protected.
    return is_program_named_file(path) || is_catalogue_file(path);
}

bool is_program_named_file(const QString& path)
{
    const QString p = comparable(path);
    const TIniHandler& ini = TIniHandler::getInstance();
    // The log the program writes now, wherever its folder was when it began.
    QStringList files{ini.fileName(), platform::iniLockPath(ini.fileName()), T_SQLite::script_path(),
                      TLogFile::getInstance().fileName()};
    const QString root = ini.userdirectory() + QLatin1Char('/');
    for (const QString& name : T_Channel_names::file_names())
        files << root + name;
    files << root + root_files::graphicsSettings << platform::iniLockPath(root + root_files::graphicsSettings)
          << root + root_files::measHeader << root + root_files::measRows;
    // Both sides are resolved, so a link that leads to one of these files is recognised as well.
    for (const QString& f : files)
        if (p == comparable(f))
            return true;
    return false;
}

bool is_catalogue_file(const QString& path)
{
    const QString p = comparable(path);
    const QString db = comparable(T_SQLite::database_path());
    // The dash takes in the files SQLite keeps beside a database under its name, such as those
    // ending in -journal and -wal.
    return p == db || p.startsWith(db + QLatin1Char('-'));
}

namespace {

QString shown_as(const QString& path, const QString& target)
{
    // The target is added only where it differs from the path made absolute, so the user sees
    // where a link leads.
    return target == QFileInfo(path).absoluteFilePath() ? path : path + QStringLiteral(" (") + target + QLatin1Char(')');
}

// Made under the bare mount point, the file would hide under the drive once it is back.
QString drive_away_refusal(const QString& path, const QString& target)
{
    if (const std::optional<QString> disk = stored_folders::kept_away(target))
        return shown_as(path, target) + QStringLiteral(": its folder lies on a drive that is not mounted (") + *disk +
               QStringLiteral("); nothing is written in its place");
    return {};
}

// Why `path`, which leads to `target` (resolved), may not be written.
QString refusal_of(const QString& path, const QString& target, bool may_replace_recording)
{
    const QString shown = shown_as(path, target);
    // Comes first and does not depend on may_replace_recording: leave to replace a recording never
    // opens a file of the programs.
    if (is_program_file(target))
        return shown + QStringLiteral(": a file the programs keep; an output never replaces it");
    // A recording is refused by its name (an output named so would read as
    // one), also where a link leads to a name not yet taken.
    // A confirmed save of a recording replaces only the file the user named, not one a link leads to.
    const QFileInfo own(path);
    // Either name is enough: a link "a.wz5" to "b.csv" is refused, and so is "b.csv" linked to
    // "a.wz5".
    const bool recording = is_recording_file(QFileInfo(target)) ||
                           ((own.exists() || own.isSymLink()) && is_recording_file(own));
    if (recording && (!may_replace_recording || (own.isSymLink() && QFileInfo::exists(target))))
        return shown + QStringLiteral(": a logger's recording; an output never replaces it");
    const QFileInfo there(target);
    // A name not yet taken passes. isSymLink() is asked too because exists() is false for a link
    // whose target is missing.
    if ((there.exists() || there.isSymLink()) && (there.isSymLink() || !there.isFile()))
        return shown + QStringLiteral(": not a plain file; an output never replaces it");
    return drive_away_refusal(path, target);
}

} // namespace

QString output_target_refusal(const QString& path, bool may_replace_recording)
{
    return refusal_of(path, resolved_path(path), may_replace_recording);
}

QString saved_document_refusal(const QString& path, T_Xml_Kind kind, QString* target)
{
    const QString to = resolved_path(path);
    // Set before any judgement, so the caller learns the resolved path even when the save is
    // refused.
    if (target)
        *target = to;
    const QFileInfo there(to);
    // A document may replace an existing one of its own kind even in a folder of the programs,
    // where refusal_of() would refuse it.
    const bool ownKind = there.isFile() && !is_recording_file(there) && xml_kind(to) == kind;
    // A new print template may be made in the templates folder, which is otherwise closed to new
    // files outside the output folders.
    const bool newTemplate = kind == T_Xml_Kind::PrintTemplate && !there.exists() && !there.isSymLink() &&
                             !is_recording_file(there) &&
                             isIn(comparable(to), TIniHandler::getInstance().TemplateDir());
    // Both exceptions skip refusal_of(), so the catalogue and the missing drive have to be checked
    // here.
    if ((ownKind || newTemplate) && !is_catalogue_file(to))
        return drive_away_refusal(path, to);
    return refusal_of(path, to, false);
}

bool make_output_folder(const QString& folder, const QString& cannot, QString* error)
{
    // Asked before mkpath(), which would otherwise create the missing folders under the bare mount
    // point.
    QString why = drive_away_refusal(folder, QFileInfo(folder).absoluteFilePath());
    if (why.isEmpty() && !QDir().mkpath(folder))
        why = cannot + folder;
    // Written on success too, as an empty text, so an earlier message does not linger.
    if (error)
        *error = why;
    return why.isEmpty();
}

bool write_user_output(const QString& path, const QByteArray& bytes, QString* error)
{
    // Judged and written at the one place the path leads to now: a link
    // changed after the judgement is not followed again.
    const QString target = resolved_path(path);
    if (const QString why = refusal_of(path, target, false); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QString cause;
    if (platform::writeFileAtomic(target, bytes, &cause)) {
        // Reported only once the bytes are in place; a failed write leaves no such note.
        stored_folders::kept_there(target);
        return true;
    }
    if (error)
        *error = path + QStringLiteral(": ") + cause;
    return false;
}

bool write_user_document(TVPEngine& engine, const QString& path, QString* error)
{
    // Refused before the document is made, to spare that work. write_user_output() judges the path
    // again, as it may lead elsewhere once the bytes are ready.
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
    // Looked up by resolved path, so two spellings of one file, or a link to it, count as the same
    // output. Letter case still counts here.
    return m_from.value(resolved_path(path));
}

void T_Output_Run::note_written(const QString& path, const QString& from)
{
    // `from` must not be empty, as make_distinct() takes an empty source for a path nobody has
    // written to.
    m_from.insert(resolved_path(path), from);
}

QString T_Output_Run::make_distinct(QString& path, const QString& from) const
{
    const QString earlier = written_from(path);
    // An empty result means `path` is unchanged. The source is not compared, so a second output of
    // the same source also gets a new name.
    if (earlier.isEmpty())
        return {};
    const QString distinct = distinct_path(path);
    const QString note = QStringLiteral("Output ") + path + QStringLiteral(" of ") + earlier +
                         QStringLiteral(" kept; the output of ") + from + QStringLiteral(" is written to ") + distinct;
    // Changed only after the note is built, since the note names both the old path and the new
    // one.
    path = distinct;
    return note;
}

QString T_Output_Run::distinct_path(const QString& path) const
{
    return numbered_path(path, [this](const QString& p) { return m_from.contains(resolved_path(p)); });
}

QString numbered_path(const QString& path, const std::function<bool(const QString&)>& taken)
{
    if (!taken(path))
        return path;
    const QFileInfo info(path);
    // A bare file name stays bare; info.path() would put "." before it.
    const QString folder = path.contains(QLatin1Char('/')) ? info.path() + QLatin1Char('/') : QString();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.fileName().left(info.fileName().size() - suffix.size());
    // If "out/report.csv" is taken, "out/report_2.csv" is tried, then "out/report_3.csv". The loop
    // ends only when `taken` says no, so it must do so for some number.
    for (int n = 2;; ++n) {
        const QString candidate = folder + stem + QLatin1Char('_') + QString::number(n) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}
