/*
 * Lets the user pick a folder from a tree, with a box of mounted volumes as shortcuts to their
 * roots. A caller's folder enters through set_dir, which makes it absolute, selects its volume in
 * the box and sends the tree there; a pick in the box goes straight to goTo. The result is read
 * back from the tree's current row, with f_dir standing in while the tree has none.
 */
#include "choose_dir.h"

#include "Translator.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTreeView>
#include <algorithm>

// The hints name no close button, so the title bar offers none. There is no layout: the widgets
// sit at coordinates made for 523 by 331, the status bar ending at 311 + 20 = 331.
Tchoose_dir_frm::Tchoose_dir_frm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("choose_dir_frm"));
    TTranslator& tr = TTranslator::getInstance();
    setWindowTitle(tr.translate(QStringLiteral("Choose Directory"), QStringLiteral("Choose Directory")));
    resize(523, 331);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 8, 507, 24);
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            roots << v.rootPath();
    // Added even when the volume list already holds it, so the box has at least one entry;
    // removeDuplicates then drops the second copy.
    roots << QDir::rootPath();
    roots.removeDuplicates();
    roots.sort();
    DriveComboBox1->addItems(roots);

    f_model = new QFileSystemModel(this);
    f_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    f_model->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(f_model);
    DirectoryListBox1->setHeaderHidden(true);
    for (int col = 1; col < f_model->columnCount(); ++col)
        DirectoryListBox1->hideColumn(col);
    DirectoryListBox1->setGeometry(8, 40, 507, 240);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("DIR"), StatusBar1));
    StatusBar1->setGeometry(0, 311, 523, 20);

    ok_btn = new QPushButton(tr.translate(QStringLiteral("OK"), QStringLiteral("OK")), this);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    ok_btn->setGeometry(352, 284, 75, 25);
    ok_btn->setDefault(true);
    // Its own key: the language file's "cancel" (any letter case) names the other dialogs' Cancel buttons.
    cancel_btn = new QPushButton(tr.translate(QStringLiteral("choose_dir_cancel"), QStringLiteral("CANCEL")), this);
    cancel_btn->setObjectName(QStringLiteral("cancel_btn"));
    cancel_btn->setGeometry(440, 284, 75, 25);
    connect(ok_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    // activated comes from the user's picks alone. The setCurrentIndex in selectVolumeOf does not
    // raise it, so showing a folder's volume cannot move the tree to that volume's root.
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) { goTo(DriveComboBox1->itemText(i)); });
}

QString Tchoose_dir_frm::_dir() const
{
    const QModelIndex current = DirectoryListBox1->currentIndex();
    return current.isValid() ? f_model->filePath(current) : f_dir;
}

void Tchoose_dir_frm::set_dir(const QString& dir)
{
    const QString target = !dir.isEmpty() && QFileInfo(dir).isDir() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath())
                                                                    : platform::programFolder();
    selectVolumeOf(target);
    goTo(target);
}

void Tchoose_dir_frm::goTo(const QString& path)
{
    f_dir = path;
    const QModelIndex index = f_model->index(path);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->expand(index);
    DirectoryListBox1->scrollTo(index);
}

// The volume box shows the mount holding the folder (the longest root before it).
void Tchoose_dir_frm::selectVolumeOf(const QString& path)
{
    int best = -1, bestLength = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        QString root = DriveComboBox1->itemText(i);
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        // The closing slash on both sides compares whole folder names, so "/media/usb2" does not
        // count as lying below "/media/usb". For "/media/usb/logs" both "/" (length 1) and
        // "/media/usb/" (length 11) match, and the longer one wins.
        if ((path + QLatin1Char('/')).startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    if (best >= 0)
        DriveComboBox1->setCurrentIndex(best);
}
