#pragma once
// The small file browser of the batch converter: a list of drives (the
// mounted file systems), a folder list (the current folder's path, then its
// subfolders) and a file list filtered by masks.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

class T_Drive_Combo : public QComboBox {
    Q_OBJECT
public:
    explicit T_Drive_Combo(QWidget* parent = nullptr);
    // Selects the drive that holds the folder (the longest root before it).
    void show_drive_of(const QString& folder);
    QString drive() const { return currentText(); }

signals:
    void driveChosen(const QString& root);
};

class T_Folder_List : public QTreeWidget {
    Q_OBJECT
public:
    explicit T_Folder_List(QWidget* parent = nullptr);
    const QString& directory() const { return m_dir; }
    // Opens the folder; false (and nothing changed) when it is no folder.
    bool setDirectory(const QString& dir);

signals:
    void directoryChanged(const QString& dir);

private:
    void fill();
    QString m_dir;
};

class T_File_List : public QListWidget {
    Q_OBJECT
public:
    // `masks` such as "*.EJU;*.WZ5", compared without regard to case.
    explicit T_File_List(const QString& masks, QWidget* parent = nullptr);
    void setDirectory(const QString& dir);
    const QString& directory() const { return m_dir; }

private:
    QStringList m_masks;
    QString m_dir;
};

// Said beside a file the list shows but cannot hand on.
inline constexpr char kNotUtf8Word[] = "(its name is not UTF-8: rename the file to convert it)";
// The names in `dir` that are not valid UTF-8, as shown (a replacement mark for each bad byte).
QStringList names_not_utf8(const QString& dir);

// Connects a drive list to a folder list both ways.
void link_drive_and_folder(T_Drive_Combo* drive, T_Folder_List* folder);
