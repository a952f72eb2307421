#pragma once
// Moving the user's measuring and export files from the data roots into the
// documents folder: the twelve categories, the move log, and the move itself,
// which never leaves the data folders, never overwrites and loses nothing
// when it stops midway. The catalogue's rows follow each file as it moves, so
// where a recording is stored stays what its rows say (stored_recording.h);
// the log only lists the moves for the user. No widgets here; the wizard
// window drives it.

#include "core/IniHandler.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace move_data {

struct Category {
    const char* label;
    const char* mask;
    // Its folder below a data root is where this setting points by default,
    // so the move takes the files from where the program writes them.
    IniKeys::FolderKey setting;
};
inline constexpr int kCategoryCount = 12;
const std::array<Category, kCategoryCount>& categories();

// The move log's name begins so.
inline constexpr char kLogPrefix[] = "Files_Moved_";
// "Files_Moved_dd-mm-yyyy_hh_nn_n.txt" in `folder`, n the smallest number
// whose file does not exist yet; the time is asked anew for each try.
QString log_file_name(const QString& folder, const std::function<QDateTime()>& now);

// Why a found file is not moved.
enum class Refusal {
    NotAPlainFile,       // a link, or no plain file
    NotBelowADataFolder, // it lies below none of the data folders (reached through a link)
    NameTaken,           // a file of that name is already at its new place
    FolderUnread,        // a folder whose files could not be listed: they stay where they are
    Gone,                // deleted since it was found
};
// The English text of the move log, and the translation key of the window.
const char* refusal_text(Refusal r);
const char* refusal_key(Refusal r);

// Where `file` goes in `target`: below the same sub-path it had below
// whichever of `sources` holds it; or why it does not go.
struct Destination {
    QString path;
    std::optional<Refusal> refusal;
};
Destination destination_of(const QString& file, const QStringList& sources, const QString& target);

struct MoveResult {
    std::vector<std::pair<QString, QString>> moved; // old path, new path
    QStringList failed;                             // old paths
    QStringList why;                                // why each of them stayed
    int left = 0;                                   // files not tried: the move was stopped
};

// Told how far a move is, with the files handled so far: before each file,
// where false stops the move, and while a file moves, where false stops a
// copy amid the file, which then stays where it was (a rename is not stopped).
using Progress = std::function<bool(int handled)>;

// Why the rows of moved files could not follow them; `busy` while another
// program holds the catalogue, which is over in a moment.
struct RowsFailure {
    QString why;
    bool busy = false;
};
// Makes the catalogue rows of each moved file (old path, new path) name its
// new place, all in one transaction; why they cannot, or nothing.
using RowsFollow =
    std::function<std::optional<RowsFailure>(const std::vector<std::pair<QString, QString>>& moves)>;
// The catalogue's own: the rows of each file follow it, or none of them does.
std::optional<RowsFailure> rows_follow(const std::vector<std::pair<QString, QString>>& moves);
// How long the move waits for a catalogue another program holds before the
// files whose rows cannot follow go back; tests shorten it.
int rows_patience_ms();
void set_rows_patience_ms(int ms);

// Moves `files` into `target`, each below the same sub-path it had below
// whichever of `sources` holds it. A file below none of them, a link, or a
// file whose place is taken is not moved. Every file gets a log line as it
// moves. With `rows` set, the rows of the files moved follow them many at a
// time; a catalogue held by another program is waited for up to
// rows_patience_ms() (told to `progress`, which may stop the wait), and the
// files of a transaction that still fails are put back and counted as not
// moved. A move cut off before its rows followed leaves them to
// follow_moved_rows. With `progress` each file moves beside the calling
// thread, which keeps telling how far it is.
MoveResult move_files(const QStringList& files, const QStringList& sources, const QString& target,
                      const std::function<void(const QString& line)>& log, const RowsFollow& rows = {},
                      const Progress& progress = {});

// After a move into `new_folder` was cut off: the rows that name a place in
// the roots' category folders whose file is gone, while the file lies at the
// same place in the new folder, name it there, and the other way round (a
// file put back). The number of rows changed.
int follow_moved_rows(const QStringList& roots, const QString& new_folder);

// Everything "YES" does: the log, the ticked categories moved from the
// roots into the new folder, the catalogue rows of the moved files, each
// category's setting pointed at the new folder once all its files lie there,
// and the decision once every ticked category's did. Returns the error
// (nothing moved, decision open) when the log cannot be made or the
// settings cannot be written.
struct Plan {
    QStringList roots;                             // the data roots, current convention first
    QString new_folder;
    std::array<bool, kCategoryCount> ticked{};
    std::array<QStringList, kCategoryCount> files; // full paths per category that the move takes
};
// A ticked category whose setting pointed to a folder of the user's own
// (none of the data roots' folders the move takes files from) and now
// points to the new folder; the files in `from` stay there.
struct Repointed {
    QString label;
    QString from;
    QString to;
};
// Where the setting of category `category` points once the ticked categories
// are moved: a folder that lies in (or below) a folder whose files the move
// takes goes to the same sub-path under that folder's new place; any other
// folder goes to the category's folder under the new folder.
QString moved_setting(const Plan& plan, int category);
// The ticked categories whose setting points to a folder of the user's own,
// whose files the move leaves where they are, and will point elsewhere: the
// pages name them before the user decides, and the outcome names them after.
std::vector<Repointed> repointing(const Plan& plan);
struct Outcome {
    std::optional<QString> error;
    QString log_file;
    int moved = 0;
    int failed = 0;
    // The first line the move log did not take, as "Cannot write <log>: <cause>"; the moves go on.
    std::optional<QString> log_error;
    std::vector<Repointed> repointed; // those whose setting was written
    // The ticked categories whose setting still names the old folder, because
    // some of their files could not move or were not tried: their moved files
    // lie in the new folder, where their rows name them, and the move is
    // offered again at the next start.
    QStringList kept_settings;
    std::vector<std::pair<QString, QString>> not_moved; // old path, why it stayed
    // The settings could not be written once files had moved: the cause; the
    // moved files' rows name their new place and the log lists them.
    std::optional<QString> settings_error;
    // Stopped by the user: the files not tried, which stay with their
    // category's setting; the decision stays open.
    bool stopped = false;
    int left = 0;
};
// The files of `category` that "YES" moves: none when it is unticked, and
// none lying in the folder of an unticked category inside its own, which
// keeps its files.
QStringList moving_files(const Plan& plan, int category);
// "Total n files will be moved ..." of the last page.
int ticked_total(const Plan& plan);

// The bytes the ticked files need in the new folder (a file already on its file
// system is renamed and needs none) and the room there (-1 when unknown).
struct Room {
    qint64 needed = 0;
    qint64 free = -1;
};
Room room_needed(const Plan& plan);

// `progress`, when set, hears of the files handled of ticked_total(plan).
Outcome run(
    const Plan& plan, const std::function<QDateTime()>& now = [] { return QDateTime::currentDateTime(); },
    const Progress& progress = {});

// True when there is nothing to offer: the export folder already is the new
// folder or the current data root's "/data"; the decision is then recorded
// as taken, using the documents folder.
bool nothing_to_offer(const QString& export_dir, const QString& new_folder, const QString& data_root);
// "NO": nothing moves, the documents folder is not used, the decision is taken.
void decide_no();

// The files of one category below the roots (subfolders included), split
// into those a move into the new folder takes and those it would refuse; a
// folder that could not be listed is refused whole.
struct Refused {
    QString path;
    Refusal why;
};
struct Found {
    QStringList files;
    std::vector<Refused> refused;
};
Found find_files(const Category& c, const QStringList& roots, const QString& new_folder);

} // namespace move_data
