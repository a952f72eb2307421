#pragma once
// The stored-file overview: which native files lie below a folder, with one
// entry per transmitter of each file's header. The main window asks it
// whether a logger's record is stored already.

#include "overview_element.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class QTableWidget;

// The transmitter entries of one native file's header, with the file's size
// and time stamp. Throws EWZ5Error when the header cannot be read or a
// transmitter lacks "SN" or "RecordSize" or holds no integer serial number.
// Touches no shared state: several threads may read headers at once.
std::vector<T_OverviewElement> read_overview_entries(const T_File_Info& file);

// What reading one file's header gave: its entries, or why it could not be read.
struct T_Header_Read {
    std::vector<T_OverviewElement> entries;
    QString error;
    bool done = false;
};
// The headers of `files`, read by several readers at once, the calling thread
// among them. `between`, when set, is called on the calling thread at most
// every `every_ms` between its reads with the number of files taken so far;
// false stops every reader after the file it reads (those not read stay not done).
std::vector<T_Header_Read> read_headers(const std::vector<T_File_Info>& files,
                                        const std::function<bool(int taken)>& between = {}, int every_ms = 40);

// The data folder by its one name, links resolved: two names of one folder
// (a link, a share reached by another path) give one row per file. As the
// settings name it while it does not exist.
QString data_folder_path();
// `path` with a second name of the data folder at its start replaced by
// data_folder_path(); other paths cleaned only.
QString data_folder_form(const QString& path);
// While one lives, the data folder's name is resolved once on this thread:
// a scan or a look names thousands of files by it.
class DataFolderPinned {
public:
    DataFolderPinned();
    ~DataFolderPinned();
    DataFolderPinned(const DataFolderPinned&) = delete;
    DataFolderPinned& operator=(const DataFolderPinned&) = delete;
};
// Which pin holds now on this thread (each outermost pin has its own number); 0 when none.
int data_folder_pin_generation();

// Whether the file is a link whose target is missing, lies behind a linked
// folder whose target is missing, or
// below a mount point the system names with nothing mounted, or in a folder
// recordings were stored into on a disk of its own that is away now (a site
// folder on another disk): its files are not gone. An ordinary empty folder
// is one whose files are gone.
bool behind_away_drive(const QString& path);

// The folder beside the stored recordings that holds their backup copies.
inline constexpr char kBackFolder[] = "back";
// A backup folder is "back" in the data folder or in any folder recordings
// were stored into before (the settings may name its parent now); a user's
// own folder of that name elsewhere is not one.
bool is_backup_folder(const QString& folder);
// The data folder's backup folder, cleaned.
QString backup_folder();
// Every backup folder, cleaned: a search through many folders compares with
// them, so the settings and the catalogue are read once.
QStringList backup_folders();
bool is_backup_folder(const QString& folder, const QStringList& backups);

// One file's size and time stamp, as a folder search gives them.
T_File_Info file_info_of(const QString& path);

// A folder whose entries could not be read (no permission, an I/O error):
// the files in it may be there, so none of them counts as gone.
struct T_Unread_Folder {
    QString folder;
    QString why; // the system's words
    // A link or a mount point whose disk is not there (a site folder on a
    // stick); else a folder there that refused its listing.
    bool away = false;
};

// Every file below `folder` whose name matches `pattern` (wildcards, letter
// case ignored), with its size and time stamp; subfolders first when
// `inDir`, a linked folder looked into once when `into_links` (one whose
// target is away is named in `unread`, unless it is a loop or is named as a
// file of another kind, which can hold no recording). Only plain files are
// found: a FIFO or a device never is. Ends early when `stop` turns true.
// `entering`, when set, is called with each folder before it is listed, so a
// window can show where the search is and keep handling its events.
// `unread`, when set, gets each folder (`folder` itself included) that could
// not be listed.
std::vector<T_File_Info> find_files(const QString& folder, const QString& pattern, bool inDir,
                                    const bool* stop = nullptr,
                                    const std::function<void(const QString&)>& entering = {},
                                    std::vector<T_Unread_Folder>* unread = nullptr, bool into_links = true);

class T_Overview {
public:
    // Progress messages go to `a_handle` (may be null).
    explicit T_Overview(QObject* a_handle);

    // Appends the full path of every matching file below PathName, linked
    // folders not followed (their files lie elsewhere); `unread` as find_files gives it.
    void datei_suchen(const QString& PathName, const QString& FileName, QStringList& a_list, bool InDir,
                      std::vector<T_Unread_Folder>* unread = nullptr);
    // Rebuilds the entries from the files below `pfad` matching `ext`
    // ("*.WZ5"). A file whose header cannot be read is logged and skipped;
    // the result is the number of files skipped.
    int generate_overview(const QString& pfad, const QString& ext);
    // The first entry of serial number sn whose start time reads the same,
    // to the second, as zeit; nullptr when none.
    const T_OverviewElement* find_item_bySN_Time(int sn, double zeit) const;

    const std::vector<T_OverviewElement>& overview_list() const { return m_list; }
    // "path: reason" of each file the last scan skipped.
    const QStringList& skipped_files() const { return m_skipped; }

    // The grid's title row and one row of texts per entry.
    static QStringList grid_titles();
    std::vector<QStringList> grid_rows() const;
    void set_grid(QTableWidget* grid) { m_grid = grid; }
    void init_grid();
    void make_grid();

    bool abbruch = false;

private:
    QPointer<QObject> m_hWnd;
    QTableWidget* m_grid = nullptr;
    QStringList m_file_list;
    std::vector<T_OverviewElement> m_list;
    QStringList m_skipped;
};
