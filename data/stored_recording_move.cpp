#include "stored_recording_move.h"

#include "overview.h"
#include "sqlite_catalogue.h"

#include "core/logFile.h"
#include "platform/presence.h"
#include "platform/atomic_file.h"
#include "platform/codepage1252.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <sqlite3.h>

namespace move_data {

namespace {
constexpr char kLogTimeFormat[] = "dd-MM-yyyy_hh_mm";
constexpr char kArrow[] = "\t-->\t";
constexpr char kNotMoved[] = "\tNOT MOVED: ";
// How often a file that moves beside the window lets it tell how far it is.
constexpr std::chrono::milliseconds kProgressEvery{40};
// The moved files whose rows follow them in one catalogue transaction: at
// most so many, or those moved within so long.
constexpr int kFilesPerTransaction = 500;
constexpr qint64 kTransactionMs = 1000;
// A catalogue another program holds is tried again so often while the move waits.
constexpr std::chrono::milliseconds kRowsRetryEvery{100};
constexpr int kRowsPatienceMs = 30000;
std::atomic<int> rows_patience{kRowsPatienceMs};

// The part of `path` below `root`, or nothing when it does not lie below it,
// judged on the resolved folders so a link cannot lead outside.
std::optional<QString> below(const QString& path, const QString& root)
{
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    const QString base = QFileInfo(root).canonicalFilePath();
    if (folder.isEmpty() || base.isEmpty())
        return std::nullopt;
    if (folder == base)
        return QString();
    if (!folder.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return folder.mid(base.size() + 1);
}

// Moves one file; on failure the reason, and the file still where it was.
std::optional<QString> move_one(const QString& file, const QStringList& sources, const QString& target,
                                QString& dest, const std::atomic<bool>* stop = nullptr)
{
    const Destination d = destination_of(file, sources, target);
    dest = d.path;
    if (d.refusal)
        return QString::fromLatin1(refusal_text(*d.refusal));
    const QString folder = QFileInfo(dest).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder cannot be made");
    // Across file systems the original goes only once its copy is whole on the disk.
    QString error;
    if (!platform::moveFileChecked(file, dest, &error, stop))
        return error;
    return std::nullopt;
}

QString folder_of(const Category& c, const QString& root)
{
    // The default is "/QUARLO_5/<subfolder>": the part after the data root's name.
    const QString subpath = QString::fromLatin1(c.setting.subpath);
    return QDir::cleanPath(root + subpath.mid(subpath.indexOf(QLatin1Char('/'), 1)));
}
} // namespace

namespace {
struct RefusalText {
    const char* text;
    const char* key;
};
// In the order of Refusal.
constexpr RefusalText kRefusals[] = {
    {"not a plain file", "move_not_plain"},
    {"not below a data folder", "move_outside"},
    {"a file of that name is already there", "move_name_taken"},
    {"the folder cannot be read", "move_folder_unread"},
    {"it is no longer there", "move_gone"},
};
} // namespace

const char* refusal_text(Refusal r)
{
    return kRefusals[static_cast<std::size_t>(r)].text;
}

const char* refusal_key(Refusal r)
{
    return kRefusals[static_cast<std::size_t>(r)].key;
}

Destination destination_of(const QString& file, const QStringList& sources, const QString& target)
{
    const QFileInfo fi(file);
    Destination d{QDir(target).filePath(fi.fileName()), std::nullopt};
    if (!fi.exists() && !fi.isSymLink()) {
        d.refusal = Refusal::Gone;
        return d;
    }
    if (fi.isSymLink() || !fi.isFile()) {
        d.refusal = Refusal::NotAPlainFile;
        return d;
    }
    std::optional<QString> sub;
    for (const QString& s : sources)
        if ((sub = below(file, s)))
            break;
    if (!sub) {
        d.refusal = Refusal::NotBelowADataFolder;
        return d;
    }
    if (!sub->isEmpty())
        d.path = QDir(QDir(target).filePath(*sub)).filePath(fi.fileName());
    if (QFileInfo::exists(d.path) || QFileInfo(d.path).isSymLink())
        d.refusal = Refusal::NameTaken;
    return d;
}

const std::array<Category, kCategoryCount>& categories()
{
    using namespace IniKeys;
    static const std::array<Category, kCategoryCount> table = {{
        {"WZ5 Measuring Files:", "*.WZ5", ExportDir},
        {"EJU Measuring Files:", "*.EJU", EJUDir},
        {"Excel Exports", "*.*", XL_Dir},
        {"CSV1", "*.*", CSV1_Dir},
        {"CSV2", "*.*", CSV2_Dir},
        {"XML Delft FEWS", "*.*", XML_Dir},
        {"Hydras", "*.*", HYD_Dir},
        {"TNO", "*.*", TNO_Dir},
        {"WISKI", "*.*", WSK_Dir},
        {"BNA", "*.*", BNA_Dir},
        {"GWBase", "*.*", GWBase_Dir},
        {"AquaInfo", "*.*", AquaInfo_Dir},
    }};
    return table;
}

QString log_file_name(const QString& folder, const std::function<QDateTime()>& now)
{
    for (int n = 0;; ++n) {
        const QString name = QDir(folder).filePath(QLatin1String(kLogPrefix) +
                                                   now().toString(QLatin1String(kLogTimeFormat)) +
                                                   QLatin1Char('_') + QString::number(n) + QStringLiteral(".txt"));
        if (!QFileInfo::exists(name))
            return name;
    }
}

MoveResult move_files(const QStringList& files, const QStringList& sources, const QString& target,
                      const std::function<void(const QString& line)>& log, const RowsFollow& rows,
                      const Progress& progress)
{
    MoveResult result;
    QDir().mkpath(target);
    // Moved files whose rows do not follow yet: they follow many at a time,
    // and the log names each file as it moves, so a cut loses none of them.
    std::vector<std::pair<QString, QString>> waiting;
    QElapsedTimer since;
    since.start();
    // Once the catalogue stayed held past the patience, the lock is not a
    // moment's: the later batches are not waited for again.
    bool waited_out = false;
    const auto follow = [&](int handled) {
        if (waiting.empty())
            return;
        std::optional<RowsFailure> cause = rows ? rows(waiting) : std::nullopt;
        QElapsedTimer waited;
        waited.start();
        while (cause && cause->busy && !waited_out) {
            if (waited.elapsed() >= rows_patience_ms() || (progress && !progress(handled))) {
                waited_out = true;
                break;
            }
            std::this_thread::sleep_for(kRowsRetryEvery);
            cause = rows(waiting);
        }
        for (const auto& [file, dest] : waiting) {
            if (!cause) {
                result.moved.emplace_back(file, dest);
                continue;
            }
            // A file whose rows cannot follow it goes back to where they name it.
            QString error, failure = QStringLiteral("its catalogue rows cannot follow it: ") + cause->why;
            if (!platform::moveFileChecked(dest, file, &error))
                failure += QStringLiteral("; it lies at %1, it could not be put back: %2").arg(dest, error);
            result.failed << file;
            result.why << failure;
            log(file + QLatin1String(kArrow) + dest + QLatin1String(kNotMoved) + failure);
        }
        waiting.clear();
        since.restart();
    };
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QString& file = files[k];
        const int handled = static_cast<int>(k);
        if (progress && !progress(handled)) {
            result.left = static_cast<int>(files.size() - k);
            break;
        }
        QString dest;
        std::optional<QString> failure;
        bool stopped = false;
        // A rename is over at once; only a copy to another disk moves beside the window.
        if (progress && !platform::oneFileSystem(file, target)) {
            // The move touches files only; the rows and the log stay on this thread.
            std::atomic<bool> stop{false};
            auto job = std::async(std::launch::async, [&] { return move_one(file, sources, target, dest, &stop); });
            while (job.wait_for(kProgressEvery) != std::future_status::ready)
                if (!progress(handled))
                    stop = true;
            failure = job.get();
            stopped = failure && stop;
        } else {
            failure = move_one(file, sources, target, dest);
        }
        // Stopped amid its copy, the file stays whole where it was, as the files not tried.
        if (stopped) {
            result.left = static_cast<int>(files.size() - k);
            break;
        }
        if (failure) {
            result.failed << file;
            result.why << *failure;
            log(file + QLatin1String(kArrow) + dest + QLatin1String(kNotMoved) + *failure);
            continue;
        }
        log(file + QLatin1String(kArrow) + dest);
        waiting.emplace_back(file, dest);
        if (static_cast<int>(waiting.size()) >= kFilesPerTransaction || since.elapsed() >= kTransactionMs)
            follow(handled + 1);
    }
    follow(static_cast<int>(files.size()) - result.left);
    return result;
}

std::optional<RowsFailure> rows_follow(const std::vector<std::pair<QString, QString>>& moves)
{
    try {
        T_SQLite& cat = T_SQLite::get_instance();
        cat.whole([&] {
            for (const auto& [from, to] : moves)
                cat.relocate_file(QFileInfo(from).absolutePath(), QFileInfo(from).fileName(),
                                  QFileInfo(to).absolutePath());
        });
        return std::nullopt;
    } catch (const ESQLiteException& e) {
        TLogFile::getInstance().addEvent(catDB, lError, e.text());
        const int primary = e.code() & 0xff;
        return RowsFailure{e.text(), primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromUtf8(e.what()));
        return RowsFailure{QString::fromUtf8(e.what())};
    }
}

int rows_patience_ms()
{
    return rows_patience.load();
}

void set_rows_patience_ms(int ms)
{
    rows_patience.store(ms);
}

int follow_moved_rows(const QStringList& roots, const QString& new_folder)
{
    // Each row is checked against the files: it follows only a file gone from
    // where it names it that lies at the same place on the other side.
    const auto moved = [](const QString& was, const QString& is) {
        return platform::presence(was) == platform::Presence::Gone && QFileInfo(is).isFile();
    };
    int followed = 0;
    try {
        T_SQLite& cat = T_SQLite::get_instance();
        cat.whole([&] {
            for (const Category& c : categories())
                for (const QString& root : roots) {
                    followed += cat.repoint_below(folder_of(c, root), folder_of(c, new_folder), moved);
                    followed += cat.repoint_below(folder_of(c, new_folder), folder_of(c, root), moved);
                }
        });
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromUtf8(e.what()));
    }
    return followed;
}

bool nothing_to_offer(const QString& export_dir, const QString& new_folder, const QString& data_root)
{
    const QString dir = QDir::cleanPath(export_dir);
    if (dir != QDir::cleanPath(new_folder) && dir != folder_of(categories()[0], data_root))
        return false;
    TIniHandler& ini = TIniHandler::getInstance();
    ini.set(IniKeys::use_documents_folder_vers5_2, true);
    ini.set(IniKeys::use_documents_folder_decision_made, true);
    return true;
}

void decide_no()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.set(IniKeys::use_documents_folder_vers5_2, false);
    ini.set(IniKeys::use_documents_folder_decision_made, true);
}

Found find_files(const Category& c, const QStringList& roots, const QString& new_folder)
{
    QStringList all;
    T_Overview searcher(nullptr);
    QStringList sources;
    std::vector<T_Unread_Folder> unread;
    for (const QString& root : roots) {
        const QString folder = folder_of(c, root);
        sources << folder;
        searcher.datei_suchen(folder, QLatin1String(c.mask), all, true, &unread);
    }
    Found out;
    for (const T_Unread_Folder& u : unread)
        out.refused.push_back({u.folder, Refusal::FolderUnread});
    QSet<QString> taken; // two roots may hold the same sub-path: the second finds the place taken
    const QString target = folder_of(c, new_folder);
    for (const QString& file : all) {
        Destination d = destination_of(file, sources, target);
        if (!d.refusal && taken.contains(d.path))
            d.refusal = Refusal::NameTaken;
        if (d.refusal) {
            out.refused.push_back({file, *d.refusal});
            continue;
        }
        taken.insert(d.path);
        out.files << file;
    }
    return out;
}

namespace {
// The part of folder `path` at or below folder `base`, or nothing.
std::optional<QString> folder_below(const QString& path, const QString& base)
{
    const auto real = [](const QString& p) {
        const QString c = QFileInfo(p).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(p) : c;
    };
    const QString folder = real(path), root = real(base);
    if (folder == root)
        return QString();
    if (!folder.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return folder.mid(root.size() + 1);
}

// Whether the move of category `k` takes every file below its folders, whatever its kind.
bool takes_all(const Category& c)
{
    return QLatin1String(c.mask) == QLatin1String("*.*");
}

// The new place of `before` when it lies in a folder the move empties: the
// deepest such folder of a ticked category, the category's own first.
std::optional<QString> follow(const Plan& plan, int category, const QString& before)
{
    std::optional<QString> best;
    int bestDepth = -1;
    for (int k = 0; k < kCategoryCount; ++k) {
        const Category& c = categories()[static_cast<std::size_t>(k)];
        if (!plan.ticked[static_cast<std::size_t>(k)] || (k != category && !takes_all(c)))
            continue;
        for (const QString& root : plan.roots) {
            const QString source = folder_of(c, root);
            const std::optional<QString> sub = folder_below(before, source);
            const int depth = int(source.count(QLatin1Char('/'))) + (k == category ? 1000 : 0);
            if (sub && depth > bestDepth) {
                const QString target = folder_of(c, plan.new_folder);
                best = sub->isEmpty() ? target : QDir::cleanPath(target + QLatin1Char('/') + *sub);
                bestDepth = depth;
            }
        }
    }
    return best;
}
} // namespace

QStringList moving_files(const Plan& plan, int category)
{
    const auto k = static_cast<std::size_t>(category);
    if (!plan.ticked[k])
        return {};
    const Category& own = categories()[k];
    // The folders of the unticked categories that lie inside this one's: their files stay.
    QStringList kept;
    for (int j = 0; j < kCategoryCount; ++j) {
        if (plan.ticked[static_cast<std::size_t>(j)])
            continue;
        const Category& other = categories()[static_cast<std::size_t>(j)];
        QStringList folders{TIniHandler::getInstance().get(other.setting)};
        for (const QString& root : plan.roots)
            folders << folder_of(other, root);
        for (const QString& folder : folders)
            for (const QString& root : plan.roots)
                if (const std::optional<QString> sub = folder_below(folder, folder_of(own, root)); sub && !sub->isEmpty())
                    kept << folder;
    }
    QStringList out;
    for (const QString& file : plan.files[k]) {
        const QString folder = QFileInfo(file).absolutePath();
        if (std::none_of(kept.begin(), kept.end(), [&folder](const QString& f) { return folder_below(folder, f).has_value(); }))
            out << file;
    }
    return out;
}

int ticked_total(const Plan& plan)
{
    int n = 0;
    for (int i = 0; i < kCategoryCount; ++i)
        n += static_cast<int>(moving_files(plan, i).size());
    return n;
}

Room room_needed(const Plan& plan)
{
    Room room;
    for (int i = 0; i < kCategoryCount; ++i)
        for (const QString& file : moving_files(plan, i))
            if (!platform::oneFileSystem(file, plan.new_folder))
                room.needed += QFileInfo(file).size();
    room.free = platform::freeRoom(plan.new_folder);
    return room;
}

QString moved_setting(const Plan& plan, int category)
{
    const Category& c = categories()[static_cast<std::size_t>(category)];
    const QString before = QDir::cleanPath(TIniHandler::getInstance().get(c.setting));
    return follow(plan, category, before).value_or(folder_of(c, plan.new_folder));
}

std::vector<Repointed> repointing(const Plan& plan)
{
    std::vector<Repointed> out;
    for (int i = 0; i < kCategoryCount; ++i) {
        if (!plan.ticked[static_cast<std::size_t>(i)])
            continue;
        const Category& c = categories()[static_cast<std::size_t>(i)];
        const QString before = QDir::cleanPath(TIniHandler::getInstance().get(c.setting));
        const QString after = moved_setting(plan, i);
        if (before != after && !follow(plan, i, before))
            out.push_back({QString::fromLatin1(c.label), before, after});
    }
    return out;
}

namespace {
// The files of category `category` still in its folders below the roots
// that the move should have taken: those it could not move and those the
// search refused (a name taken, a folder unread).
QStringList left_behind(const Plan& plan, int category)
{
    const auto k = static_cast<std::size_t>(category);
    const Found found = find_files(categories()[k], plan.roots, plan.new_folder);
    Plan rest = plan;
    rest.files[k] = found.files;
    for (const Refused& r : found.refused)
        rest.files[k] << r.path;
    return moving_files(rest, category);
}

QString left_reason(const QString& file, const QStringList& sources, const QString& target)
{
    if (QFileInfo(file).isDir())
        return QString::fromLatin1(refusal_text(Refusal::FolderUnread));
    const Destination d = destination_of(file, sources, target);
    return d.refusal ? QString::fromLatin1(refusal_text(*d.refusal)) : QStringLiteral("it was not moved");
}
} // namespace

Outcome run(const Plan& plan, const std::function<QDateTime()>& now, const Progress& progress)
{
    Outcome out;
    if (!QDir().mkpath(plan.new_folder)) {
        out.error = QStringLiteral("Cannot create the folder ") + plan.new_folder;
        return out;
    }
    out.log_file = log_file_name(plan.new_folder, now);
    QFile logFile(out.log_file);
    if (!logFile.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        out.error = QStringLiteral("Cannot create ") + out.log_file + QStringLiteral(": ") + logFile.errorString();
        return out;
    }
    const auto log = [&logFile, &out](const QString& line) {
        QString cause;
        if (!platform::appendChecked(logFile, Cp1252::encode(line) + "\n", &cause) && !out.log_error)
            out.log_error = QStringLiteral("Cannot write %1: %2").arg(out.log_file, cause);
    };
    TIniHandler& ini = TIniHandler::getInstance();
    // Settings that cannot be written (a full disk) would leave the moved
    // files where no setting names them: they are tried before any file moves.
    try {
        ini.file().rewrite();
    } catch (const std::exception& e) {
        logFile.close();
        QFile::remove(out.log_file);
        out.error = QString::fromUtf8(e.what());
        return out;
    }
    // Every setting is judged before any moves: a later category's folder may lie in an earlier one's.
    const std::vector<Repointed> repointed = repointing(plan);
    std::array<QString, kCategoryCount> settings;
    for (int i = 0; i < kCategoryCount; ++i)
        if (plan.ticked[static_cast<std::size_t>(i)])
            settings[static_cast<std::size_t>(i)] = moved_setting(plan, i);
    for (int i = 0; i < kCategoryCount; ++i) {
        if (!plan.ticked[static_cast<std::size_t>(i)])
            continue;
        const Category& c = categories()[static_cast<std::size_t>(i)];
        QStringList sources;
        for (const QString& root : plan.roots)
            sources << folder_of(c, root);
        const QString target = folder_of(c, plan.new_folder);
        Progress told;
        if (progress)
            told = [&](int handled) { return progress(out.moved + out.failed + handled); };
        const MoveResult r = move_files(moving_files(plan, i), sources, target, log, rows_follow, told);
        out.moved += static_cast<int>(r.moved.size());
        out.failed += static_cast<int>(r.failed.size());
        for (qsizetype k = 0; k < r.failed.size(); ++k)
            out.not_moved.push_back({r.failed[k], r.why[k]});
        if (!r.failed.isEmpty())
            TLogFile::getInstance().addEvent(catCore, lError,
                                             QStringLiteral("%1 files of \"%2\" could not be moved, see %3")
                                                 .arg(r.failed.size())
                                                 .arg(QLatin1String(c.label), out.log_file));
        // Stopped midway: the category's setting still names where its files left are.
        if (r.left > 0) {
            out.stopped = true;
            out.left = ticked_total(plan) - out.moved - out.failed;
            TLogFile::getInstance().addEvent(catCore, lNormal,
                                             QStringLiteral("The move was stopped; %1 files were not moved, see %2")
                                                 .arg(out.left)
                                                 .arg(out.log_file));
            return out;
        }
        // The setting names the new folder only once the category's files all
        // lie there; those left keep it where they are, and the move is offered again.
        const QStringList left = left_behind(plan, i);
        if (!left.isEmpty()) {
            out.kept_settings << QString::fromLatin1(c.label);
            for (const QString& file : left)
                if (!r.failed.contains(file))
                    out.not_moved.push_back({file, left_reason(file, sources, target)});
            continue;
        }
        // The disk filled after the trial: the files moved so far stay
        // known by their rows and the log; nothing more moves.
        try {
            ini.set(c.setting, settings[static_cast<std::size_t>(i)]);
            // Only a setting really written points elsewhere now.
            for (const Repointed& r : repointed)
                if (r.label == QLatin1String(c.label))
                    out.repointed.push_back(r);
        } catch (const std::exception& e) {
            out.settings_error = QString::fromUtf8(e.what());
            TLogFile::getInstance().addEvent(catCore, lError, *out.settings_error);
            return out;
        }
    }
    logFile.close();
    if (!out.kept_settings.isEmpty())
        return out;
    try {
        ini.set(IniKeys::use_documents_folder_vers5_2, true);
        ini.set(IniKeys::use_documents_folder_decision_made, true);
    } catch (const std::exception& e) {
        out.settings_error = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace move_data
