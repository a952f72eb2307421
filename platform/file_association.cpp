/*
 * Registers the program for its measuring files by writing a MIME package and a desktop entry
 * below the user's data folder, and checks whether both are in order. The texts come from
 * mime_package and desktop_entry, which the writer stores through writeFileAtomic and the check
 * uses or mirrors to compare with what is on disk. A change to the texts or their escaping
 * therefore also decides whether files written earlier still pass.
 */
#include "file_association.h"

#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {
constexpr char kIconName[] = "logger.ico";
constexpr int kMimeUpdateTimeoutMs = 30000;

QString mimePackagePath()
{
    return userDataHome() + QStringLiteral("/mime/packages/") + QLatin1String(kProgramIdentifier) +
           QStringLiteral(".xml");
}

QString desktopPath()
{
    return userDataHome() + QStringLiteral("/applications/") + QLatin1String(kWz5DesktopFile);
}

// One argument of an Exec line: quoted, with the characters the desktop entry
// format reserves inside quotes escaped, and '%' doubled so it is no field code.
QString execArgument(const QString& arg)
{
    // The result still has to go through entryValue, which escapes the backslashes once more. For
    // /opt/a$b this gives "/opt/a\$b" in quotes, and the file then holds "/opt/a\\$b"; a folder
    // named 100% becomes 100%%.
    QString out;
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// A string value of a desktop entry: backslashes and line breaks escaped.
QString entryValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// A file that cannot be opened reads as empty, which check_file_association takes as not in order.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ensureFolder(const QString& filePath, QString* error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create the folder %1").arg(folder);
    return false;
}
} // namespace

QString userDataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored like an unset one. cleanPath drops a trailing slash, so the
    // parts appended by the callers do not double it.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QByteArray mime_package()
{
    // The check compares the stored file with this text byte for byte, so any edit here, even to
    // white space, makes packages written before count as out of order.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"") +
           kWz5MimeType +
           QByteArrayLiteral("\">\n"
                             "    <comment>Quarlo 5 measuring file</comment>\n"
                             "    <glob pattern=\"*.wz5\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n");
}

QByteArray desktop_entry(const QString& programPath, const QString& iconPath)
{
    // The three values go into one arg call, which replaces all places in a single pass: a "%2"
    // inside the program path is not taken for a placeholder. The "%f" has no digit and stays as
    // the field code for the opened file.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Quarlo 5\n"
                                        "Comment=Open Quarlo 5 measuring files\n"
                                        "Exec=%1 %f\n"
                                        "Icon=%2\n"
                                        "MimeType=%3;\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n")
                             .arg(entryValue(execArgument(programPath)), entryValue(iconPath),
                                  QLatin1String(kWz5MimeType));
    return text.toUtf8();
}

bool check_file_association(const QString& programPath)
{
    if (readAll(mimePackagePath()) != mime_package())
        return false;
    const QByteArray entry = readAll(desktopPath());
    if (entry.isEmpty() || programPath.isEmpty())
        return false;
    // Built with the same escaping as in desktop_entry, and with line breaks at both ends so that
    // only a whole line matches. The path is compared as text, so another spelling of the same
    // file fails. Other lines, such as Icon or Name, may differ without failing the check.
    const QByteArray exec = "\nExec=" + entryValue(execArgument(programPath)).toUtf8() + " %f\n";
    return entry.contains(exec) && entry.contains(QByteArray("\nMimeType=") + kWz5MimeType + ";\n");
}

bool write_file_association(const QString& folder, const QString& fileName, QString* error)
{
    const QString program = QDir(folder).filePath(fileName);
    const QString icon = QDir(folder).filePath(QLatin1String(kIconName));
    const QString mime = mimePackagePath();
    const QString desktop = desktopPath();
    // Each folder must exist before its file, as the temporary file is created beside the target.
    // If the desktop entry fails after this step, the new MIME package stays, and the check still
    // reports false unless an earlier entry matches.
    if (!ensureFolder(mime, error) || !writeFileAtomic(mime, mime_package(), error))
        return false;
    if (!ensureFolder(desktop, error) || !writeFileAtomic(desktop, desktop_entry(program, icon), error))
        return false;
    // The MIME cache is rebuilt when the tool is there; without it the
    // package is read at the next login of a desktop that has it.
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!update.isEmpty()) {
        QProcess p;
        p.start(update, {userDataHome() + QStringLiteral("/mime")});
        // Blocks the caller for up to 30 seconds. The tool's outcome is not looked at, since both
        // files are already written; if it is still running then, the QProcess destructor kills
        // it.
        p.waitForFinished(kMimeUpdateTimeoutMs);
    }
    return true;
}

QString read_installer_modify_path(const QString& /*productKey*/)
{
    return QLatin1String(kNoInstallerEntry);
}

} // namespace platform
