#pragma once
// Whether a recording is stored in the data folder, and where. Every door
// that stores a recording or tells the user it is stored asks here: the read,
// the table of contents, the catalogue scan and the save as a native file.

#include "overview.h"
#include "overview_element.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct T_MesuredData;

// What identifies one recording of a logger.
struct T_Recording_Key {
    int sn = 0;
    double start_time = 0;
    // Percent of the logger memory as read; none when any size will do.
    std::optional<double> size;
    // The last moment read with a reading: the size counts whole memory pages,
    // so a running record read again may have grown on the same page. None:
    // any end will do.
    std::optional<double> last_time;
};

T_Recording_Key recording_key(const T_MesuredData& rec);

namespace stored_recording {
// One look at the data folder (its backup copies excepted), shared by every
// lookup of one action (a table of contents, a read, a list of rows), so any
// number of recordings moved or renamed costs one look: taken when a lookup
// first needs it, the headers read by several readers at once.
class Listing {
public:
    // `known`: the data folder's files as last read, tried before any look.
    explicit Listing(const std::vector<T_OverviewElement>* known = nullptr) : m_known(known) {}
    const std::vector<T_OverviewElement>* known() const { return m_known; }
    const std::vector<T_OverviewElement>& now();
    // How often the folder was looked at (0 or 1).
    int looks() const { return m_now ? 1 : 0; }
    // The places the look could not list; the last lookup missed its
    // recording while there were some, so it may lie in one.
    const std::vector<T_Unread_Folder>& unread() const { return m_unread; }
    bool missed_in_unread() const { return m_missed; }
    // `stored_before`: the catalogue named a file of it that is gone now.
    void set_missed(bool missed, bool stored_before = false)
    {
        m_missed = missed && !m_unread.empty();
        m_stored_before = m_missed && stored_before;
    }
    bool missed_stored_before() const { return m_stored_before; }

private:
    const std::vector<T_OverviewElement>* m_known;
    std::optional<std::vector<T_OverviewElement>> m_now;
    std::vector<T_Unread_Folder> m_unread;
    bool m_missed = false;
    bool m_stored_before = false;
};

// Whether one transmitter entry of a file header is this recording: serial
// number, start time to the second and, when the key has one, the size as the
// header rounds it.
bool is(const T_OverviewElement& entry, const T_Recording_Key& key);

// The file below the data folder (the folder the settings name, with its
// site folders; its backup copies excepted) that holds this recording (its
// header names it and, for a key with a last moment, its samples reach that
// moment), empty when none: the first of the catalogue's rows there whose
// file holds it; else `named`, when it lies there and its header holds it;
// else a file there that holds it, found in `listing` (one of its own when
// none is given): the recording moved or renamed by hand. Rows of files
// anywhere else (a stick scanned, a folder the settings named before) never
// make a recording stored: other_copies names them.
// A file found is registered; every row met there is made to agree with the
// file it names (the row of a gone file goes). A row whose file cannot be
// looked at (a folder on the way that cannot be read, a site disk away)
// stands and still names where the recording is stored.
QString where(const T_Recording_Key& key, const QString& named = {}, Listing* listing = nullptr);

// The files outside the data folder that the catalogue's rows name for this
// recording and that hold it (or cannot be looked at now): the copies a read
// that stores it names, so nothing is stored a second time without a word.
QStringList other_copies(const T_Recording_Key& key);
// Where a read says a recording is stored already, as the user reads it: a
// file behind a drive that is away now is named so, not as if it lay there.
QString stored_at(const QString& stored);
// `stored` named as lying on a drive that is away now (the caller knows it is).
QString on_drive_away(const QString& stored);

// "also held by …" with those files, as the user reads it.
QString also_held_by(const QStringList& others);

// A folder the settings named before, settled against its files: a file
// found there without its rows (sorted by hand into a site folder) is
// registered, and the rows of its gone files go, so a read can name where
// each old copy lies. A folder whose drive is away settles nothing.
void settle_folder(const QString& folder);

// Whether the system says the drive `folder` lies on is away: the folder
// is, or lies below, a mount point with nothing mounted, or behind a link
// whose target is missing, or the folder (or one above it) took recordings
// on a disk of its own that is away now, leaving it empty. An ordinary
// folder, empty or not, never is.
bool drive_away(const QString& folder);
// The data folder's drive is away: nothing is stored into it nor settled.
bool data_folder_away();
// Why no recording may be stored into the data folder now, as the user reads
// it; empty when one may. Every door that stores one into it asks here.
QString why_not_stored();

// After `listing`'s last lookup missed this recording: the places below the
// data folder it could not look into that may hold it, as the user reads
// them ("folder (why)"): a link or a site folder whose disk is away, or a
// folder that refuses its listing, where this logger's recordings were
// stored or while the file the catalogue named for it is gone. Not a reason to refuse the store: it is stored, and the user
// hears where no one looked.
QStringList not_looked_at(const Listing& listing, const T_Recording_Key& key);
// The line a door shows for a recording stored while `places` could not be looked at.
QString stored_not_looked_at(const QStringList& places);

// After `searched` was searched whole by a scan, its rows of gone files
// dropped: when it holds the data folder, a row naming a gone file outside
// the data folder goes where the folder holds its recording, as `where` lets
// it go once it finds the recording (the archive moved with the working
// folder). The number of rows gone.
int forget_left_behind(const QString& searched);

// The data folder was set from `was` (as the settings named it) to the one
// they name now: each row of a file gone from below `was` that lies at the
// same place below the new folder names it there, all in one transaction;
// then `was` is settled against its files (settle_folder).
// The number of rows changed; none (logged, and the catalogue's reason in
// `why`) when the catalogue fails.
int follow_data_folder(const QString& was, QString* why = nullptr);

// A catalogue row whose file now holds other recordings (its header read,
// the row's recording not in it) is settled: the file's rows become what it
// holds, and the row's recording is looked for as `where` looks for a moved
// one. A row whose file is gone is looked for only when `look_for_gone`
// (the user opens it; a paint does not search): found, the row follows it.
// A file followed holds the row's very recording (its type, size and channels).
// Returns where that recording is now (empty when nowhere); none when the
// row stands: its file holds it, cannot be read, or is gone and not found.
std::optional<QString> settle_row(const T_OverviewElement& row, Listing* listing = nullptr,
                                  bool look_for_gone = false);
} // namespace stored_recording
