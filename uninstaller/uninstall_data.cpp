#include "uninstall_data.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "data/output_target.h"
#include "data/xml_kind.h"
#include "platform/file_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstring>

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

namespace {

// The eight export folders of the "Data Exports" category, in its order.
const std::array<IniKeys::FolderKey, 8> kExportKeys{IniKeys::CSV1_Dir, IniKeys::CSV2_Dir, IniKeys::XL_Dir,
                                                    IniKeys::XML_Dir,  IniKeys::WSK_Dir,  IniKeys::TNO_Dir,
                                                    IniKeys::BNA_Dir,  IniKeys::HYD_Dir};

bool sameKey(const IniKeys::FolderKey& a, const IniKeys::FolderKey& b)
{
    return std::strcmp(a.section, b.section) == 0 && std::strcmp(a.key, b.key) == 0;
}

// The category whose kind of files an output writes; 0 for one no category owns.
int output_kind(const IniKeys::FolderKey& key)
{
    if (sameKey(key, IniKeys::ExportDir))
        return 3;
    if (sameKey(key, IniKeys::EJU_ExportDir))
        return 7;
    for (const IniKeys::FolderKey& k : kExportKeys)
        if (sameKey(key, k))
            return 4;
    return 0;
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
        for (const IniKeys::FolderKey& k : kExportKeys)
            folders << ini.get(k);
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

std::vector<T_Output_Folder> output_folders(const TIniHandler& ini)
{
    // A default lies below the data root's parent, as the data root itself does.
    const QString base = QFileInfo(ini.userdirectory()).path();
    std::vector<T_Output_Folder> folders;
    for (const IniKeys::FolderKey& key : output_folder_keys()) {
        const QString stored =
            ini.file().readString(QString::fromLatin1(key.section), QString::fromLatin1(key.key), {});
        // Made absolute as the programs read it: "~" and a relative path lie below the home folder.
        folders.push_back({noSlash(stored.trimmed().isEmpty() ? base + QString::fromLatin1(key.subpath)
                                                              : IniKeys::absolute_folder(stored)),
                           output_kind(key)});
    }
    return folders;
}

namespace {

QString suffixOf(const QString& name)
{
    return QFileInfo(name).suffix().toUpper();
}

bool isRecording(const QString& name)
{
    const QString ext = suffixOf(name);
    return ext == QLatin1String("WZ5") || ext == QLatin1String("EJU");
}

// The extensions the exports and the saved pictures are written with.
const QStringList kExportSuffixes{QStringLiteral("XLS"), QStringLiteral("XL"),  QStringLiteral("CSV"),
                                  QStringLiteral("XML"), QStringLiteral("TXT"), QStringLiteral("TUF"),
                                  QStringLiteral("ZRX"), QStringLiteral("ASC")};
const QStringList kPictureSuffixes{QStringLiteral("BMP"), QStringLiteral("SVG"),  QStringLiteral("PNG"),
                                   QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("GIF"),
                                   QStringLiteral("WMF"), QStringLiteral("EMF")};
const QStringList kHelpSuffixes{QStringLiteral("HTM"), QStringLiteral("HTML"), QStringLiteral("CHM"),
                                QStringLiteral("PDF")};

// The category whose kind the file is, told by its content, its name or its
// extension, in that order; 0 when no category can tell it as its own.
int kind_of(const QString& path)
{
    if (is_catalogue_file(path))
        return 9;
    if (TLogFile::isLogFileName(QFileInfo(path).fileName()))
        return kLogCategory;
    if (is_program_named_file(path))
        return kRootCategory;
    const QString ext = suffixOf(path);
    if (ext == QLatin1String("EJU"))
        return 7;
    if (isRecording(path))
        return 3;
    switch (xml_kind(path)) {
    case T_Xml_Kind::Configuration: return 2;
    case T_Xml_Kind::PrintTemplate: return 10;
    case T_Xml_Kind::Other: break;
    }
    if (kPictureSuffixes.contains(ext))
        return 5;
    if (kExportSuffixes.contains(ext))
        return 4;
    if (kHelpSuffixes.contains(ext))
        return 6;
    return 0;
}

// The measuring data, the pictures, the EJU files and the catalogue are
// listed with their subfolders; the other categories only by their folder's own files.
bool lists_subfolders(int tag)
{
    return tag == 3 || tag == 5 || tag == 7 || tag == 9;
}

T_Found_File found(const QString& dir, const platform::FolderEntry& e)
{
    T_File_Info info;
    info.pfad = dir;
    info.name = e.name;
    info.size = e.size;
    info.time_stamp = ToTDateTime(QDateTime::fromSecsSinceEpoch(e.mtime));
    return {dir + e.name, std::move(info)};
}

struct T_Walk {
    int tag;
    const QStringList& others; // canonical
    const T_Removal_Guard& guard;
    const std::function<void(const QString& folder)>& progress;
    T_Category_Data& data;

    // Whether `dir` is, or lies in, a folder another setting names (the data
    // root aside, which holds every folder): its files are that setting's and the user's.
    bool shared(const QString& dir) const
    {
        const QString c = canonical(dir);
        for (const QString& o : others)
            if (c == o || (o != guard.real_root() && isInside(c, o)))
                return true;
        return false;
    }

    // Whether the category takes `path`. The data root's never takes the
    // catalogue; in a shared folder each category takes only its own kind.
    bool takes(bool sharedDir, const QString& path) const
    {
        if (!category_takes(tag, path) || (tag == kRootCategory && is_catalogue_file(path)))
            return false;
        return !sharedDir || kind_of(path) == tag;
    }

    void files_of(const QString& dir, const std::vector<platform::FolderEntry>& entries, bool own) const
    {
        // In a folder without write permission no entry can be deleted.
        const bool writable = QFileInfo(dir).isWritable();
        // Below a shared folder every folder is shared; the data root's own files are category 1's rule.
        const bool sharedDir = (!own && tag != kRootCategory) || shared(dir);
        // The settings and the user's own files beside them go with category 1 alone.
        const bool rootFiles = tag != kRootCategory && !guard.real_root().isEmpty() && canonical(dir) == guard.real_root();
        for (const platform::FolderEntry& e : entries) {
            if (e.kind == platform::FolderEntry::Kind::Folder)
                continue;
            if (rootFiles) {
                data.kept.push_back({dir + e.name, T_Keep_Reason::DataRootFile});
                continue;
            }
            // A link to a folder is no file of any kind; it goes with the folder holding it when that is the category's own.
            const bool folderLink = e.kind == platform::FolderEntry::Kind::Link && QFileInfo(dir + e.name).isDir();
            if (!(folderLink ? own : takes(sharedDir, dir + e.name)))
                data.kept.push_back({dir + e.name, T_Keep_Reason::OtherKind});
            else if (e.readOnly || !writable)
                data.kept.push_back({dir + e.name, T_Keep_Reason::ReadOnly});
            else
                data.files.push_back(found(dir, e));
        }
    }

    // `own`: the folder is the category's alone; it goes as a tree, each
    // folder emptied with it. Otherwise only the category's kind is taken and every folder stays.
    void folder(const QString& folder, bool walk, bool own) const
    {
        const QString dir = withSlash(folder);
        const std::vector<platform::FolderEntry> entries = platform::listFolder(dir);
        files_of(dir, entries, own);
        if (!walk)
            return;
        for (const platform::FolderEntry& e : entries) {
            if (e.name.startsWith(QLatin1Char('.')))
                continue;
            if (progress)
                progress(dir);
            if (e.kind != platform::FolderEntry::Kind::Folder)
                continue;
            const QString sub = dir + e.name;
            if (others.contains(canonical(sub)))
                continue; // another category's folder, its own to take
            if (const auto reason = guard.folder_kept(sub)) {
                data.kept.push_back({sub, *reason});
                continue;
            }
            this->folder(sub, true, own);
            if (own)
                data.emptied << sub;
        }
    }
};

} // namespace

bool category_takes(int tag, const QString& path)
{
    switch (tag) {
    case 2: return !isRecording(path) && xml_kind(path) == T_Xml_Kind::Configuration;
    case 10: return !isRecording(path) && xml_kind(path) == T_Xml_Kind::PrintTemplate;
    case 3: return true;
    case 7: return suffixOf(path) == QLatin1String("EJU");
    default: return !isRecording(path);
    }
}

T_Category_Data scan_category(int tag, const QStringList& folders, const T_Removal_Guard& guard,
                              const QStringList& others,
                              const std::function<void(const QString& folder)>& progress)
{
    T_Category_Data data;
    data.folders = folders;
    const T_Walk walk{tag, others, guard, progress, data};
    for (const QString& folder : folders) {
        // A category folder that is a link goes as the link; what it leads to stays.
        if (QFileInfo(folder).isSymLink() && guard.may_delete_file(folder)) {
            const QFileInfo fi(folder);
            platform::FolderEntry link{fi.fileName(), platform::FolderEntry::Kind::Link, 0, 0, false};
            data.files.push_back(found(withSlash(fi.path()), link));
        }
        if (!QFileInfo(folder).isDir())
            continue; // a missing folder gives an empty list
        if (const auto reason = guard.folder_kept(folder)) {
            data.kept.push_back({folder, *reason});
            continue;
        }
        data.removable = true;
        // The data root (category 1's) and a folder another category's
        // setting names as well give their own kind only and stay; a category
        // listed with subfolders takes its kind from theirs too (the recordings of the site folders).
        const bool own = tag != kRootCategory && !others.contains(canonical(folder));
        walk.folder(folder, own || lists_subfolders(tag), own);
        if (own && !data.emptied.contains(folder))
            data.emptied << folder;
    }
    return data;
}

std::array<T_Category_Data, kCategoryCount>
scan_categories(const std::array<QStringList, kCategoryCount>& folders, const std::vector<T_Output_Folder>& outputs,
                const T_Removal_Guard& guard, const std::function<void(const QString& folder)>& progress)
{
    std::array<T_Category_Data, kCategoryCount> data;
    for (const T_Uninstall_Category& c : kCategories) {
        QStringList others;
        for (const T_Uninstall_Category& o : kCategories)
            if (o.tag != c.tag)
                for (const QString& f : folders[o.tag - 1])
                    if (const QString canon = canonical(f); !canon.isEmpty())
                        others << canon;
        // What an output writes into a folder (the GWBase, AquaInfo or converter
        // files too, which no category owns) is no category's there but the output's own.
        for (const T_Output_Folder& o : outputs)
            if (const QString canon = canonical(o.folder); !canon.isEmpty() && o.kind != c.tag)
                others << canon;
        data[c.tag - 1] = scan_category(c.tag, folders[c.tag - 1], guard, others, progress);
    }
    return data;
}

QString keep_reason_text(T_Keep_Reason reason)
{
    switch (reason) {
    case T_Keep_Reason::OutsideRoot: return tr("outside_data_root", "lies outside the data folder");
    case T_Keep_Reason::OtherMount: return tr("other_mount", "lies on another mount");
    case T_Keep_Reason::Unreachable: return tr("not_reachable", "cannot be opened");
    case T_Keep_Reason::ReadOnly: return tr("read_only", "is read-only");
    case T_Keep_Reason::OtherKind: return tr("other_kind", "is of another kind");
    case T_Keep_Reason::DataRootFile: return tr("data_root_file", "lies in the data folder itself");
    }
    return {};
}

T_File_Grid file_grid(const T_Category_Data& data)
{
    T_File_Grid g;
    g.headings << QString() << tr("filename", "Filename") << tr("timestamp", "Timestamp") << tr("filesize", "File Size")
               << tr("path", "Path");
    const TFormatSettings& fs = FormatSettings();
    const QString pattern = fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat;
    int n = 0;
    for (const T_Found_File& f : data.files)
        g.rows.push_back({QString::number(++n), f.info.name, FormatDateTime(pattern, f.info.time_stamp, fs),
                          QString::number(f.info.size), f.info.pfad});
    if (g.rows.empty())
        g.rows.push_back(QStringList(g.headings.size(), QString()));
    g.info = tr("total_files", "Total Files") + QStringLiteral(" : ") + QString::number(data.files.size());
    // What stays is named: folders one by one, read-only files by their count.
    QStringList stays;
    int readOnly = 0;
    int otherKind = 0;
    int rootFiles = 0;
    for (const T_Kept& k : data.kept) {
        if (k.reason == T_Keep_Reason::ReadOnly)
            ++readOnly;
        else if (k.reason == T_Keep_Reason::OtherKind)
            ++otherKind;
        else if (k.reason == T_Keep_Reason::DataRootFile)
            ++rootFiles;
        else
            stays << k.path + QStringLiteral(" (") + keep_reason_text(k.reason) + QLatin1Char(')');
    }
    if (readOnly > 0)
        stays << QString::number(readOnly) + QLatin1Char(' ') + tr("read_only_files", "read-only files");
    if (otherKind > 0)
        stays << QString::number(otherKind) + QLatin1Char(' ') + tr("other_kind_files", "files of another kind");
    if (rootFiles > 0)
        stays << QString::number(rootFiles) + QLatin1Char(' ') +
                     tr("data_root_files", "files of the data folder itself (Application Settings)");
    if (!stays.isEmpty())
        g.info += QStringLiteral("   ") + tr("not_removed", "Not removed") + QStringLiteral(" : ") +
                  stays.join(QStringLiteral("; "));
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
    if (!m_root.isEmpty())
        m_folder = platform::RootedFolder::open(m_root);
    if (!m_folder)
        m_root.clear();
}

T_Removal_Guard::~T_Removal_Guard() = default;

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

std::optional<QString> T_Removal_Guard::below_root(const QString& loc) const
{
    if (m_root.isEmpty() || loc.isEmpty())
        return std::nullopt;
    if (loc == m_root)
        return QString();
    if (!isInside(loc, m_root))
        return std::nullopt;
    return loc.mid(withSlash(m_root).size());
}

std::optional<T_Keep_Reason> T_Removal_Guard::folder_kept(const QString& folder) const
{
    const std::optional<QString> rel = below_root(canonical(folder));
    if (!rel)
        return T_Keep_Reason::OutsideRoot;
    switch (m_folder->reaches(*rel)) {
    case platform::RootedFolder::Reach::Reached: return std::nullopt;
    case platform::RootedFolder::Reach::OtherMount: return T_Keep_Reason::OtherMount;
    case platform::RootedFolder::Reach::Refused: break;
    }
    return T_Keep_Reason::Unreachable;
}

std::optional<QString> T_Removal_Guard::file_below_root(const QString& path) const
{
    const QString loc = location(path);
    if (loc.isEmpty())
        return std::nullopt;
    const std::optional<QString> folder = below_root(QFileInfo(loc).path());
    if (!folder)
        return std::nullopt;
    const QString name = QFileInfo(loc).fileName();
    return folder->isEmpty() ? name : *folder + QLatin1Char('/') + name;
}

std::optional<QString> T_Removal_Guard::tree_below_root(const QString& folder) const
{
    const QString loc = location(folder);
    const std::optional<QString> rel = below_root(loc);
    if (!rel || rel->isEmpty() || forbidden(loc))
        return std::nullopt;
    return rel;
}

bool T_Removal_Guard::may_delete_file(const QString& path) const
{
    return file_below_root(path).has_value();
}

bool T_Removal_Guard::may_remove_tree(const QString& folder) const
{
    return tree_below_root(folder).has_value();
}

bool T_Removal_Guard::may_remove_root() const
{
    return !m_root.isEmpty() && !forbidden(location(m_dataRoot));
}

// Each judged once: what is removed is the place judged, reached from the
// root's handle, whatever the path leads to afterwards.
bool T_Removal_Guard::delete_file(const QString& path) const
{
    const std::optional<QString> rel = file_below_root(path);
    return rel && m_folder->deleteFile(*rel);
}

bool T_Removal_Guard::remove_tree(const QString& folder) const
{
    const std::optional<QString> rel = tree_below_root(folder);
    return rel && m_folder->removeTree(*rel);
}

bool T_Removal_Guard::remove_empty_folder(const QString& folder) const
{
    const std::optional<QString> rel = tree_below_root(folder);
    return rel && m_folder->removeEmptyFolder(*rel);
}

bool T_Removal_Guard::remove_root() const
{
    const QString loc = location(m_dataRoot);
    if (m_root.isEmpty() || forbidden(loc))
        return false;
    // A data root that is itself a link goes as the link; its target stays.
    if (loc != m_root)
        return platform::deleteEntry(m_dataRoot);
    return m_folder->removeSelf();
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
            guard.delete_file(f.path);
        for (const QString& folder : data[i].emptied)
            guard.remove_empty_folder(folder);
    }
}

void remove_data_root(const T_Removal_Guard& guard)
{
    guard.remove_root();
}

namespace {

// Every entry the tree removal of `dir` meets that no category lists.
void collect_tree(const QString& dir, const QSet<QString>& listed, const T_Removal_Guard& guard, T_Category_Data& into)
{
    const QString slashed = withSlash(dir);
    const bool writable = QFileInfo(slashed).isWritable();
    for (const platform::FolderEntry& e : platform::listFolder(slashed)) {
        const QString path = slashed + e.name;
        if (e.kind == platform::FolderEntry::Kind::Folder) {
            if (const auto reason = guard.folder_kept(path))
                into.kept.push_back({path, *reason});
            else
                collect_tree(path, listed, guard, into);
            continue;
        }
        if (listed.contains(T_Removal_Guard::location(path)))
            continue;
        if (e.readOnly || !writable)
            into.kept.push_back({path, T_Keep_Reason::ReadOnly});
        else
            into.files.push_back(found(slashed, e));
    }
}

} // namespace

T_Category_Data root_remainder(const std::array<T_Category_Data, kCategoryCount>& data, const T_Removal_Guard& guard)
{
    T_Category_Data rest;
    if (!guard.may_remove_root())
        return rest;
    // What the categories list goes with them; everything else in the tree goes with the root.
    QSet<QString> listed;
    for (const T_Category_Data& d : data)
        for (const T_Found_File& f : d.files)
            listed.insert(T_Removal_Guard::location(f.path));
    rest.folders << guard.root();
    rest.removable = true;
    collect_tree(guard.root(), listed, guard, rest);
    std::stable_sort(rest.files.begin(), rest.files.end(), [](const T_Found_File& a, const T_Found_File& b) {
        return isRecording(a.info.name) && !isRecording(b.info.name);
    });
    return rest;
}
