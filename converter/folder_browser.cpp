/*
 * Fills the lists from which the user picks input files: mounted roots, the path to the current
 * folder with its subfolders, and the files that match the masks. link_drive_and_folder ties the
 * first two together: a chosen root opens in the folder list, and a changed folder moves the root
 * shown. T_File_List is not linked here; its owner must pass each new folder to setDirectory. File
 * names that are not valid UTF-8 are read separately from the directory and shown as entries that
 * cannot be selected.
 */
#include "folder_browser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QStyle>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kIndent = 10; // pixels per folder level

bool isRemovableRoot(const QString& root)
{
    // The closing slash limits the match to mounts below these folders: "/media/usb" counts, a
    // volume mounted at "/mnt" itself does not.
    for (const char* base : {"/media/", "/mnt/", "/run/media/"})
        if (root.startsWith(QLatin1String(base)))
            return true;
    return false;
}

} // namespace

T_Drive_Combo::T_Drive_Combo(QWidget* parent) : QComboBox(parent)
{
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && isRemovableRoot(v.rootPath()) && !roots.contains(v.rootPath()))
            roots << v.rootPath();
    // "/" is the start of every other root and so sorts first, which makes index 0 the entry
    // show_drive_of falls back on.
    roots.sort();
    addItems(roots);
    // activated comes only from a choice by the user. The setCurrentIndex in show_drive_of does
    // not raise it, so following a folder does not send the folder list back to the root.
    connect(this, &QComboBox::activated, this, [this] { emit driveChosen(currentText()); });
}

void T_Drive_Combo::show_drive_of(const QString& folder)
{
    int best = 0;
    qsizetype bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        // The added slash keeps names with a common start apart: for the root "/media/usb", the
        // folder "/media/usb2" does not match "/media/usb/". Of the matches the longest wins, so
        // "/media/usb/a" picks "/media/usb" with 10 characters over "/" with 1.
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((folder == root || folder.startsWith(prefix)) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    setCurrentIndex(best);
}

T_Folder_List::T_Folder_List(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    setIndentation(kIndent);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // The path is taken out as a string of its own before the call, because setDirectory refills
    // the tree and deletes the item that was activated.
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { setDirectory(item->data(0, Qt::UserRole).toString()); });
}

bool T_Folder_List::setDirectory(const QString& dir)
{
    const QFileInfo fi(dir);
    if (dir.isEmpty() || !fi.isDir())
        return false;
    // One spelling for each folder: "/a/../b/" becomes "/b", so the comparison below does not
    // report a change where there is none.
    const QString clean = QDir::cleanPath(fi.absoluteFilePath());
    const bool changed = clean != m_dir;
    m_dir = clean;
    // Refilled even when the folder is the same, which picks up new subfolders. The signal is sent
    // only on a change, so a caller that wants the file list refreshed as well must do that
    // itself.
    fill();
    if (changed)
        emit directoryChanged(m_dir);
    return true;
}

void T_Folder_List::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    // The path from the root down to the current folder, each level one step
    // further in, then the current folder's subfolders.
    auto* current = new QTreeWidgetItem(this, {QStringLiteral("/")});
    current->setIcon(0, open);
    current->setData(0, Qt::UserRole, QStringLiteral("/"));
    // For "/a/b" the loop adds "a" with the path "/a" and below it "b" with "/a/b". For "/" there
    // are no parts, and the subfolders hang directly on the root item.
    QString path;
    for (const QString& part : m_dir.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        current = new QTreeWidgetItem(current, {part});
        current->setIcon(0, open);
        current->setData(0, Qt::UserRole, path);
    }
    const QDir d(m_dir);
    for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QTreeWidgetItem(current, {sub});
        item->setIcon(0, closed);
        item->setData(0, Qt::UserRole, d.filePath(sub));
    }
    // Must follow the adding of items: the user cannot expand anything in this list, so a level
    // left closed would stay hidden.
    expandAll();
    setCurrentItem(current);
    scrollToItem(current);
}

T_File_List::T_File_List(const QString& masks, QWidget* parent)
    : QListWidget(parent), m_masks(masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void T_File_List::setDirectory(const QString& dir)
{
    m_dir = dir;
    clear();
    // Masks match without regard to case, as file names do on the loggers' side.
    QStringList names;
    // A recording saved under a name that begins with a dot is listed like any other.
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        for (const QString& mask : m_masks)
            if (QDir::match(mask, fi.fileName())) {
                names << fi.fileName();
                // A name that matches two masks is listed once.
                break;
            }
    addItems(names);
    // A name that is not UTF-8 (an archive from a system with another code page) has no path the
    // program can open it by: it is listed all the same, with why it cannot be chosen.
    for (const QString& shown : names_not_utf8(dir)) {
        if (std::none_of(m_masks.begin(), m_masks.end(), [&](const QString& m) { return QDir::match(m, shown); }))
            continue;
        auto* item = new QListWidgetItem(shown + QStringLiteral("  ") + QLatin1String(kNotUtf8Word), this);
        // Without the selectable flag, neither a click nor selectAll can put the entry among the
        // files to convert.
        item->setFlags(Qt::ItemIsEnabled);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        item->setToolTip(QLatin1String(kNotUtf8Word));
    }
}

QStringList names_not_utf8(const QString& dir)
{
    QStringList out;
    // A folder that cannot be opened gives an empty list, not an error.
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        struct stat st{};
        // Some file systems report DT_UNKNOWN instead of a type; only then is fstatat asked.
        // Everything known to be no regular file is passed over.
        if (e->d_type != DT_REG &&
            (e->d_type != DT_UNKNOWN || ::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)))
            continue;
        // A decoder keeps its error state, so each name gets a new one; otherwise one bad name
        // would mark all that follow.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString shown = utf8(name);
        if (utf8.hasError())
            out << shown;
    }
    ::closedir(d);
    out.sort(Qt::CaseInsensitive);
    return out;
}

void link_drive_and_folder(T_Drive_Combo* drive, T_Folder_List* folder)
{
    QObject::connect(drive, &T_Drive_Combo::driveChosen, folder,
                     [folder](const QString& root) { folder->setDirectory(root); });
    QObject::connect(folder, &T_Folder_List::directoryChanged, drive,
                     [drive](const QString& dir) { drive->show_drive_of(dir); });
}
