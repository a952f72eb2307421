/*
 * Looks for one kernel module in three places and records what each of them tells about it.
 * search_drivers empties the result list, then checks the loaded modules, the built-in list and
 * the installed module file, in that order, adding one record per find. The helpers in the unnamed
 * namespace read the files and return empty text when one cannot be opened, so a missing source
 * gives no find or blank fields, not an error. One shared detector is created on first use; its
 * two root paths are public, and a change to them counts from the next search.
 */
#include "device/FTDI_DETECT.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <memory>

namespace {

std::unique_ptr<T_FTDI_DETECT>& ftdiDetectHolder()
{
    static std::unique_ptr<T_FTDI_DETECT> instance;
    return instance;
}

QString readTrimmed(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 4096 bytes; the trim drops the line feed that ends a sysfs value.
    return QString::fromUtf8(f.read(4096)).trimmed();
}

// The "key=value" strings a module file carries in its info section.
QString modinfoValue(const QByteArray& image, const QByteArray& key)
{
    const QByteArray tag = key + '=';
    qsizetype at = 0;
    while ((at = image.indexOf(tag, at)) >= 0) {
        // Only a string that starts right after a NUL byte is an entry.
        if (at == 0 || image.at(at - 1) == '\0') {
            const qsizetype start = at + tag.size();
            const qsizetype end = image.indexOf('\0', start);
            // Without a closing NUL the length -1 makes mid take the rest of the image.
            return QString::fromUtf8(image.mid(start, end < 0 ? -1 : end - start));
        }
        // Reached when the match is the tail of a longer key: a search for version= also hits
        // srcversion=, where the byte before is 'c', so the search goes on behind it.
        at += tag.size();
    }
    return {};
}

// The module's file as modules.dep lists it, relative to the module tree.
QString moduleFileFromDep(const QString& moduleDir, const QString& name)
{
    QFile dep(moduleDir + QStringLiteral("/modules.dep"));
    if (!dep.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = name + QStringLiteral(".ko");
    while (!dep.atEnd()) {
        const QString line = QString::fromUtf8(dep.readLine());
        // The part before the colon is the module itself; behind it stand the modules it depends
        // on, which must not count as a match.
        const QString file = line.section(QLatin1Char(':'), 0, 0).trimmed();
        // A prefix match, so ftdi_sio.ko also finds a compressed ftdi_sio.ko.xz. The first
        // matching line wins.
        if (QFileInfo(file).fileName().startsWith(prefix))
            return moduleDir + QLatin1Char('/') + file;
    }
    return {};
}

// The module's entry in modules.builtin: the driver is part of the kernel itself.
QString builtinEntry(const QString& moduleDir, const QString& name)
{
    QFile list(moduleDir + QStringLiteral("/modules.builtin"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString file = name + QStringLiteral(".ko");
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (QFileInfo(line).fileName() == file)
            return line;
    }
    return {};
}

T_Driver_Info fromModuleFile(const QString& path, const QString& name)
{
    T_Driver_Info info;
    info.path = path;
    info.InternalName = name;
    info.ProductName = name;
    QFile f(path);
    // Compressed module files keep their info packed: only the path is known then.
    if (path.endsWith(QStringLiteral(".ko")) && f.open(QIODevice::ReadOnly)) {
        const QByteArray image = f.readAll();
        info.CompanyName = modinfoValue(image, "author");
        info.FileDescription = modinfoValue(image, "description");
        // vermagic begins with the kernel release, so "6.1.0 SMP mod_unload" gives "6.1.0".
        info.FileVersion = modinfoValue(image, "vermagic").section(QLatin1Char(' '), 0, 0);
        info.ProductVersion = modinfoValue(image, "version");
        info.LegalCopyright = modinfoValue(image, "license");
    }
    if (info.FileDescription.isEmpty())
        info.FileDescription = QStringLiteral("loadable kernel module");
    return info;
}

T_Driver_Info fromLoadedModule(const QString& dir, const QString& name)
{
    T_Driver_Info info;
    info.path = dir;
    info.InternalName = name;
    info.ProductName = name;
    // A module need not have these two files; the field then stays empty.
    info.ProductVersion = readTrimmed(dir + QStringLiteral("/version"));
    info.FileVersion = readTrimmed(dir + QStringLiteral("/srcversion"));
    info.FileDescription = QStringLiteral("loaded kernel module");
    return info;
}

} // namespace

// Empty fields still get their line. The blanks behind two of the names are part of the output.
QString T_Driver_Info::ToString() const
{
    const std::pair<QString, const QString*> lines[] = {
        {QStringLiteral("CompanyName"), &CompanyName},       {QStringLiteral("ProductName"), &ProductName},
        {QStringLiteral("ProductVersion"), &ProductVersion}, {QStringLiteral("FileDescription"), &FileDescription},
        {QStringLiteral("FileVersion"), &FileVersion},       {QStringLiteral("InternalName"), &InternalName},
        {QStringLiteral("LegalCopyright"), &LegalCopyright}, {QStringLiteral("LegalTrademarks"), &LegalTrademarks},
        {QStringLiteral("Language    "), &Language},         {QStringLiteral("path           "), &path},
    };
    QStringList out;
    for (const auto& [name, value] : lines)
        out << name + QStringLiteral("\t=>\t") + *value;
    return out.join(QStringLiteral("\r\n"));
}

T_FTDI_DETECT::T_FTDI_DETECT() : _moduledir(QStringLiteral("/lib/modules/") + QSysInfo::kernelVersion())
{
}

T_FTDI_DETECT& T_FTDI_DETECT::getInstance()
{
    auto& h = ftdiDetectHolder();
    // The constructor is private, so std::make_unique could not call it.
    if (!h)
        h.reset(new T_FTDI_DETECT());
    return *h;
}

// Ends the life of the shared object: references from an earlier getInstance dangle, and the next
// call builds a new one with default paths.
void T_FTDI_DETECT::resetInstance()
{
    ftdiDetectHolder().reset();
}

bool T_FTDI_DETECT::search_drivers()
{
    _detected.clear();
    const QString name = QString::fromLatin1(moduleName);
    const QString loaded = _sysdir + QStringLiteral("/module/") + name;
    if (QFileInfo(loaded).isDir())
        _detected.emplace_back(name, fromLoadedModule(loaded, name));
    if (const QString builtin = builtinEntry(_moduledir, name); !builtin.isEmpty()) {
        T_Driver_Info info;
        info.path = _moduledir + QLatin1Char('/') + builtin;
        info.InternalName = name;
        info.ProductName = name;
        info.FileDescription = QStringLiteral("built into the kernel");
        _detected.emplace_back(name, info);
    }
    // A loaded module usually has a file too, so one driver can give two records. The file is
    // checked because modules.dep may still list one that is gone.
    const QString file = moduleFileFromDep(_moduledir, name);
    if (!file.isEmpty() && QFileInfo::exists(file))
        _detected.emplace_back(name, fromModuleFile(file, name));
    return !_detected.empty();
}
