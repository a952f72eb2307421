#pragma once
// "Choose Directory": a volume box bound to a folder tree. Callers set
// `_dir`, show the dialog modally and read `_dir` after OK.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeView;

class Tchoose_dir_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tchoose_dir_frm(QWidget* parent = nullptr);

    // The folder selected in the tree.
    QString _dir() const;
    // Goes to `dir`; an empty or missing folder gives the program's folder.
    void set_dir(const QString& dir);

private:
    void selectVolumeOf(const QString& path);
    void goTo(const QString& path);

    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QFileSystemModel* f_model = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QString f_dir;
};
