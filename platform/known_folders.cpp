/*
 * Answers each folder question from a table of overrides first, then from the environment, Qt's
 * standard paths or a fixed system directory, and each user or system question from a POSIX call.
 * Apart from the overrides nothing is kept between calls, so a changed variable shows at the next
 * one. The table has no lock: overrides must be set while no other thread asks for a folder.
 */
#include "known_folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

// Counted from the last enumerator: Downloads is 10, which gives 11 slots. A folder added after it
// would index past the end of the array.
constexpr std::size_t kFolderCount = static_cast<std::size_t>(KnownFolder::Downloads) + 1;

std::array<QString, kFolderCount>& overrides()
{
    static std::array<QString, kFolderCount> o;
    return o;
}

QString home()
{
    const QString h = qEnvironmentVariable("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

// An XDG variable counts only when it holds an absolute path.
QString xdg(const char* variable, const QString& fallback)
{
    const QString v = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(v) ? QDir::cleanPath(v) : fallback;
}

// The variable wins, then Qt's own answer; the fallback serves only when Qt has none. A relative
// value in the variable is passed over like an unset one.
QString userDir(const char* variable, QStandardPaths::StandardLocation location, const QString& fallback)
{
    const QString v = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    const QString p = QStandardPaths::writableLocation(location);
    return p.isEmpty() ? fallback : QDir::cleanPath(p);
}

// A later password lookup may overwrite the record returned here, so callers copy its fields into
// a QString at once.
const passwd* userEntry()
{
    return ::getpwuid(::geteuid());
}

} // namespace

QString knownFolderPath(KnownFolder folder)
{
    const QString& o = overrides()[static_cast<std::size_t>(folder)];
    if (!o.isEmpty())
        return o;
    const QString h = home();
    const QString dataHome = xdg("XDG_DATA_HOME", h + QStringLiteral("/.local/share"));
    switch (folder) {
    case KnownFolder::Desktop:
        return userDir("XDG_DESKTOP_DIR", QStandardPaths::DesktopLocation, h + QStringLiteral("/Desktop"));
    case KnownFolder::Programs: return dataHome + QStringLiteral("/applications");
    case KnownFolder::Documents:
        return userDir("XDG_DOCUMENTS_DIR", QStandardPaths::DocumentsLocation, h + QStringLiteral("/Documents"));
    case KnownFolder::CommonPrograms: return QStringLiteral("/usr/share/applications");
    case KnownFolder::RoamingAppData: return xdg("XDG_CONFIG_HOME", h + QStringLiteral("/.config"));
    case KnownFolder::LocalAppData: return dataHome;
    case KnownFolder::ProgramData: return QStringLiteral("/var/lib");
    case KnownFolder::Windows: return QStringLiteral("/usr");
    case KnownFolder::System: return QStringLiteral("/usr/bin");
    case KnownFolder::ProgramFiles: return QStringLiteral("/opt");
    case KnownFolder::Downloads:
        return userDir("XDG_DOWNLOAD_DIR", QStandardPaths::DownloadLocation, h + QStringLiteral("/Downloads"));
    }
    return {};
}

void setKnownFolderOverride(KnownFolder folder, const QString& path)
{
    // Cleaned here because knownFolderPath returns an override as it is: "/tmp/x/" is stored as
    // "/tmp/x".
    overrides()[static_cast<std::size_t>(folder)] = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

bool hasAccess(const QString& path, int rights)
{
    int mode = 0;
    if (rights & accessRead)
        mode |= R_OK;
    if (rights & accessWrite)
        mode |= W_OK;
    if (rights & accessExecute)
        mode |= X_OK;
    const QByteArray p = QFile::encodeName(path);
    // With no rights asked this tests existence alone; with several, all must be granted, so 3
    // needs both read and write.
    return !p.isEmpty() && ::access(p.constData(), mode == 0 ? F_OK : mode) == 0;
}

bool isAdministrator()
{
    return ::geteuid() == 0;
}

QString loginName()
{
    const passwd* pw = userEntry();
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString fullUserName()
{
    const passwd* pw = userEntry();
    if (!pw || !pw->pw_gecos)
        return {};
    // The field is a comma-separated list with the full name first: "Full Name,Room 5" gives "Full
    // Name".
    return QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0);
}

QString hostName()
{
    // The last byte stays zero because the call gets one byte less, so even a name cut at 255
    // bytes is terminated.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buf);
}

} // namespace platform
