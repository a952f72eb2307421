#include "uninstall_data.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "platform/file_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString noSlash(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean == QLatin1String("/") ? clean : clean.endsWith(QLatin1Char('/')) ? clean.chopped(1) : clean;
}

QString canonical(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool isInside(const QString& loc, const QString& folder)
{
    return loc.startsWith(withSlash(folder));
}

QString tr(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QString::fromLatin1(key), QString::fromLatin1(def));
}

} // namespace

QStringList category_folders(int tag, const TIniHandler& ini)
{
    const QString root = ini.userdirectory();
    QStringList folders;
    switch (tag) {
    case 1: folders << root; break;
    case 2: folders << ini.config_Dir(); break;
    case 3: folders << ini.ExportDir(); break;
    case 4:
        folders << ini.CSV1_Dir() << ini.CSV2_Dir() << ini.XL_Dir() << ini.XML_Dir() << ini.WSK_Dir() << ini.TNO_Dir()
                << ini.BNA_Dir() << ini.HYD_Dir();
        break;
    case 5: folders << ini.GrafikDir(); break;
    case 6: folders << root + QStringLiteral("/help"); break;
    case 7: folders << ini.EJUDir(); break;
    case 8: folders << root + QStringLiteral("/logs"); break;
    case 9: folders << ini.dbSQLitePath(); break;
    case 10: folders << ini.TemplateDir(); break;
    default: break;
    }
    for (QString& f : folders)
        f = noSlash(f);
    return folders;
}

void scan_folder(const QString& folder, bool subfolders, T_Found_List& list,
                 const std::function<void(const QString& folder)>& progress)
{
    const QString dir = withSlash(folder);
    const std::vector<platform::FolderEntry> entries = platform::listFolder(dir);
    for (const platform::FolderEntry& e : entries) {
        if (e.kind == platform::FolderEntry::Kind::Folder)
            continue;
        T_File_Info info;
        info.pfad = dir;
        info.name = e.name;
        info.size = e.size;
        info.time_stamp = ToTDateTime(QDateTime::fromSecsSinceEpoch(e.mtime));
        list.push_back({dir + e.name, std::move(info)});
    }
    if (!subfolders)
        return;
    for (const platform::FolderEntry& e : entries) {
        if (e.name.startsWith(QLatin1Char('.')))
            continue;
        if (progress)
            progress(dir);
        if (e.kind == platform::FolderEntry::Kind::Folder)
            scan_folder(dir + e.name, true, list, progress);
    }
}

T_File_Grid file_grid(const T_Found_List& list)
{
    T_File_Grid g;
    g.headings << QString() << tr("filename", "Filename") << tr("timestamp", "Timestamp") << tr("filesize", "File Size")
               << tr("path", "Path");
    const TFormatSettings& fs = FormatSettings();
    const QString pattern = fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat;
    int n = 0;
    for (const T_Found_File& f : list)
        g.rows.push_back({QString::number(++n), f.info.name, FormatDateTime(pattern, f.info.time_stamp, fs),
                          QString::number(f.info.size), f.info.pfad});
    if (g.rows.empty())
        g.rows.push_back(QStringList(g.headings.size(), QString()));
    g.info = tr("total_files", "Total Files") + QStringLiteral(" : ") + QString::number(list.size());
    return g;
}

// ---------------------------------------------------------------- guard

T_Removal_Guard::T_Removal_Guard(const QString& dataRoot, const QString& home)
    : m_dataRoot(noSlash(dataRoot)), m_root(canonical(m_dataRoot))
{
    const QString h = noSlash(home.isEmpty() ? QDir::homePath() : home);
    m_home = canonical(h);
    if (m_home.isEmpty())
        m_home = h;
    // A data root that is "/", the home folder or above it allows nothing.
    if (forbidden(m_root))
        m_root.clear();
}

QString T_Removal_Guard::location(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    const QString clean = QDir::cleanPath(path);
    const QFileInfo fi(clean);
    const QString name = fi.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString parent = canonical(fi.path());
    if (parent.isEmpty())
        return {};
    return withSlash(parent) + name;
}

bool T_Removal_Guard::forbidden(const QString& loc) const
{
    return loc.isEmpty() || loc == QLatin1String("/") || loc == m_home || isInside(m_home, loc);
}

bool T_Removal_Guard::may_delete_file(const QString& path) const
{
    const QString loc = location(path);
    if (m_root.isEmpty() || loc.isEmpty())
        return false;
    const QString folder = QFileInfo(loc).path();
    return folder == m_root || isInside(folder, m_root);
}

bool T_Removal_Guard::may_remove_tree(const QString& folder) const
{
    const QString loc = location(folder);
    return !m_root.isEmpty() && isInside(loc, m_root) && !forbidden(loc);
}

bool T_Removal_Guard::may_remove_root() const
{
    return !m_root.isEmpty() && !forbidden(location(m_dataRoot));
}

// ---------------------------------------------------------------- removal

void delete_selected_categories(const std::array<bool, kCategoryCount>& ticked,
                                const std::array<T_Category_Data, kCategoryCount>& data, const T_Removal_Guard& guard)
{
    for (const T_Uninstall_Category& c : kCategories) {
        const int i = c.tag - 1;
        if (!ticked[i])
            continue;
        for (const T_Found_File& f : data[i].files)
            if (guard.may_delete_file(f.path))
                platform::deleteEntry(f.path);
        if (c.tag == kRootCategory)
            continue;
        for (const QString& folder : data[i].folders)
            if (guard.may_remove_tree(folder))
                platform::removeTree(folder);
    }
}

void remove_data_root(const T_Removal_Guard& guard)
{
    if (guard.may_remove_root())
        platform::removeTree(guard.root());
}
