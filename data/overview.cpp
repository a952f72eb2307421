#include "overview.h"

#include "YWEZ_file.h"
#include "logger_file.h"
#include "wz5_xml.h"
#include "stored_folders.h"
#include "xml_entities.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/logFile.h"
#include "platform/messages.h"
#include "platform/presence.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include <sys/stat.h>


namespace {

// A file's modification time as a local date-time value: the instant the
// folder listing read (milliseconds since 1970, UTC), turned into local time
// by the program's one conversion, not by Qt's.
double file_time(const QFileInfo& fi)
{
    const QDateTime modified = fi.fileTime(QFileDevice::FileModificationTime);
    return modified.isValid() ? LocalDateTime(modified.toMSecsSinceEpoch()) : 0;
}

// A link whose target is not there may be a site folder or a recording on a
// disk away. A loop never leads anywhere, and a link named as a file of
// another kind ("Bericht.pdf") holds no recording: the search can miss nothing there.
bool link_may_hold_recordings(const QString& link, bool named_as_recording)
{
    if (named_as_recording)
        return true;
    struct stat st {};
    if (::stat(QFile::encodeName(link).constData(), &st) != 0 && errno == ELOOP)
        return false;
    static const QRegularExpression file_suffix(QStringLiteral("^.+\\.(?=[A-Za-z0-9]{1,4}$)[0-9]*[A-Za-z][A-Za-z0-9]*$"));
    return !file_suffix.match(QFileInfo(link).fileName()).hasMatch();
}

void search(const QString& folder, const QRegularExpression& pattern, bool inDir, const bool* stop,
            const std::function<void(const QString&)>& entering, std::vector<T_File_Info>& out,
            std::vector<T_Unread_Folder>* unread, bool into_links, QSet<QString>& entered)
{
    // A linked folder is looked into once, however many names lead to it.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty()) {
        if (entered.contains(real))
            return;
        entered.insert(real);
    }
    if (entering) {
        entering(folder);
        if (stop && *stop)
            return;
    }
    // A folder listed as empty would make its files look gone.
    QString why;
    if (const platform::Presence p = platform::listable(folder, &why); p != platform::Presence::There) {
        if (p == platform::Presence::Unknown && unread)
            unread->push_back({folder, why});
        return;
    }
    QString prefix = folder;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // One listing of the folder gives its files, its subfolders and its links.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QFileInfoList dirs;
    for (const QFileInfo& fi : entries) {
        if (stop && *stop)
            return;
        if (fi.isDir()) {
            // A site folder may be a link to another disk: looked into while its disk
            // is there, named as unread while it is away (its files are not gone).
            if (inDir && (into_links || !fi.isSymLink()))
                dirs << fi;
            continue;
        }
        const bool named_as_recording = pattern.match(fi.fileName()).hasMatch();
        if (fi.isSymLink() && !fi.exists() && inDir && unread && into_links &&
            link_may_hold_recordings(prefix + fi.fileName(), named_as_recording))
            unread->push_back(
                {prefix + fi.fileName(), QStringLiteral("linked folder away: ") + fi.symLinkTarget(), true});
        if (named_as_recording && fi.isFile())
            out.push_back(T_File_Info{prefix, fi.fileName(), fi.size(), file_time(fi)});
    }
    for (const QFileInfo& fi : dirs) {
        if (stop && *stop)
            return;
        // A site folder on a disk of its own that is not mounted: as a link whose disk is away.
        // Listed first, so an automounted disk is mounted before the tables are asked.
        const QString sub = prefix + fi.fileName();
        if (unread && QDir(sub).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) &&
            platform::unmounted_mount_point(sub)) {
            unread->push_back({sub, QStringLiteral("no disk mounted"), true});
            continue;
        }
        search(sub, pattern, true, stop, entering, out, unread, into_links, entered);
    }
}

QString date_time_text(double t)
{
    const TFormatSettings& fs = FormatSettings();
    return FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, t);
}
} // namespace

namespace {
struct PinnedName {
    QString named, real;
    int depth = 0;
    int generation = 0;
};
thread_local PinnedName pinned;
thread_local int pins_made = 0;

QString resolved(const QString& named)
{
    const QString real = QFileInfo(named).canonicalFilePath();
    return real.isEmpty() ? named : real;
}
} // namespace

DataFolderPinned::DataFolderPinned()
{
    if (pinned.depth++ == 0) {
        pinned.generation = ++pins_made;
        pinned.named = QDir::cleanPath(TIniHandler::getInstance().ExportDir());
        pinned.real = resolved(pinned.named);
    }
}

DataFolderPinned::~DataFolderPinned()
{
    --pinned.depth;
}

int data_folder_pin_generation()
{
    return pinned.depth > 0 ? pinned.generation : 0;
}

namespace {
// The data folder as the settings name it. Reading the setting makes sure the
// folder can be written to (a file written and removed): while pinned, the
// name taken at the pin's start serves every file of a scan or look.
QString named_data_folder()
{
    return pinned.depth > 0 ? pinned.named : QDir::cleanPath(TIniHandler::getInstance().ExportDir());
}
} // namespace

QString data_folder_path()
{
    return pinned.depth > 0 ? pinned.real : resolved(named_data_folder());
}

QString data_folder_form(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QString named = named_data_folder();
    if (named.isEmpty() || (clean != named && !clean.startsWith(named + QLatin1Char('/'))))
        return clean;
    const QString real = pinned.depth > 0 ? pinned.real : resolved(named);
    return real + clean.mid(named.size());
}

bool behind_away_drive(const QString& path)
{
    // Up from the file itself to the first one there: a link on the way (the
    // file's own, too) whose target is missing is a disk away, not files
    // deleted; so is a folder the system names as a mount point with nothing
    // mounted. An ordinary folder, empty or not, says its files are gone.
    const QString folder = QFileInfo(QDir::cleanPath(path)).path();
    for (QString p = QDir::cleanPath(path); !p.isEmpty(); p = QFileInfo(p).path()) {
        const QFileInfo fi(p);
        if (fi.exists()) {
            for (QString up = fi.canonicalFilePath(); !up.isEmpty(); up = QFileInfo(up).path()) {
                if (platform::unmounted_mount_point(up))
                    return true;
                if (up == QLatin1String("/"))
                    break;
            }
            return stored_folders::disk_away(folder).has_value();
        }
        // A link whose target is missing, or a mount point the desktop took
        // away with its drive.
        if (fi.isSymLink() || platform::unmounted_mount_point(p))
            return true;
        if (p == QLatin1String("/"))
            break;
    }
    return false;
}

QString backup_folder()
{
    return data_folder_path() + QLatin1Char('/') + QLatin1String(kBackFolder);
}

QStringList backup_folders()
{
    QStringList out{backup_folder()};
    for (const QString& f : stored_folders::folders())
        out << f + QLatin1Char('/') + QLatin1String(kBackFolder);
    return out;
}

namespace {
bool named_as_backup(const QString& clean)
{
    return clean.endsWith(QLatin1Char('/') + QLatin1String(kBackFolder));
}
} // namespace

bool is_backup_folder(const QString& folder, const QStringList& backups)
{
    const QString clean = QDir::cleanPath(folder);
    return named_as_backup(clean) && (backups.contains(clean) || backups.contains(data_folder_form(clean)));
}

bool is_backup_folder(const QString& folder)
{
    return named_as_backup(QDir::cleanPath(folder)) && is_backup_folder(folder, backup_folders());
}

T_File_Info file_info_of(const QString& path)
{
    const QFileInfo fi(path);
    return T_File_Info{fi.path() + QLatin1Char('/'), fi.fileName(), fi.size(), file_time(fi)};
}

std::vector<T_File_Info> find_files(const QString& folder, const QString& pattern, bool inDir, const bool* stop,
                                    const std::function<void(const QString&)>& entering,
                                    std::vector<T_Unread_Folder>* unread, bool into_links)
{
    std::vector<T_File_Info> out;
    QSet<QString> entered;
    // As a folder's name filter matches: wildcards, letter case ignored.
    const QRegularExpression matches = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    if (!folder.isEmpty())
        search(folder, matches, inDir, stop, entering, out, unread, into_links, entered);
    return out;
}

std::vector<T_Header_Read> read_headers(const std::vector<T_File_Info>& files,
                                        const std::function<bool(int)>& between, int every_ms)
{
    // Readers beyond the cores only wait on the disk and on each other.
    constexpr int kMostReaders = 8;
    const int count = static_cast<int>(files.size());
    std::vector<T_Header_Read> reads(files.size());
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    const auto read_next = [&]() -> bool {
        const int k = stop.load() ? count : next.fetch_add(1);
        if (k >= count)
            return false;
        T_Header_Read& r = reads[static_cast<std::size_t>(k)];
        try {
            r.entries = read_overview_entries(files[static_cast<std::size_t>(k)]);
        } catch (const std::exception& e) {
            r.error = QString::fromStdString(e.what());
        }
        r.done = true;
        return true;
    };
    std::vector<std::thread> readers;
    const int helpers = std::clamp(QThread::idealThreadCount(), 1, kMostReaders) - 1;
    for (int i = 0; i < helpers && count > 1; ++i)
        readers.emplace_back([&] {
            while (read_next()) {
            }
        });
    QElapsedTimer since;
    do {
        if (between && (!since.isValid() || since.elapsed() >= every_ms)) {
            if (!between(std::min(next.load(), count)))
                stop = true;
            since.start();
        }
    } while (read_next());
    for (std::thread& t : readers)
        t.join();
    return reads;
}

std::vector<T_OverviewElement> read_overview_entries(const T_File_Info& file)
{
    using namespace wz5::xml;
    const QString path = file.pfad + file.name;
    T_YWEZFile wz = T_YWEZFile::CreateLoad(path);
    // The entries come from the header alone; the samples behind it are not read.
    wz.ready_header();
    // A model of its own: a scan reads several headers at once, and the
    // shared one stays with the file operation that uses it.
    T_LOGGER_FILE logger;
    wz.Read_XML_header(logger.f_header);
    QDomDocument doc;
    const QDomElement transmitters = parse_transmitters(logger.XML_header(), doc, path);
    std::vector<T_OverviewElement> out;
    for (QDomElement t = transmitters.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        T_OverviewElement e;
        e.file_path = path;
        e.size = file.size;
        e.time_stamp = file.time_stamp;
        e.typ = t.attribute(QStringLiteral("xsi:type"));
        const auto sn = int_as<std::int32_t>(t, "SN");
        const auto size = float_of(t, "RecordSize");
        if (!sn || !size)
            throw EWZ5Error(QStringLiteral("A Transmitter lacks \"%1\"")
                                .arg(sn ? QStringLiteral("RecordSize") : QStringLiteral("SN"))
                                .toStdString());
        e.SN = *sn;
        e.deviceInfo.SN = e.SN;
        e.rec_size = *size;
        e.StartTime = start_time_of(t).value_or(0.0);
        if (const auto id = text_of(t, "DeviceIdentity"))
            e.deviceInfo.Identity = T_XML_Entity_handler::getInstance().replace_XML_eintities(*id);
        e.deviceInfo.GSMTyp = -1;
        read_int(t, "GSM", e.deviceInfo.GSMTyp);
        read_int(t, "AvailableChannels", e.deviceInfo.AvailableChannels);
        read_int(t, "ActiveChannels", e.deviceInfo.ActiveChannels);
        out.push_back(std::move(e));
    }
    return out;
}

T_Overview::T_Overview(QObject* a_handle) : m_hWnd(a_handle)
{
}

void T_Overview::datei_suchen(const QString& PathName, const QString& FileName, QStringList& a_list, bool InDir,
                              std::vector<T_Unread_Folder>* unread)
{
    for (const T_File_Info& f : find_files(PathName, FileName, InDir, &abbruch, {}, unread, false))
        a_list << f.pfad + f.name;
}

int T_Overview::generate_overview(const QString& pfad, const QString& ext)
{
    std::vector<T_File_Info> files = find_files(pfad, ext, true, &abbruch);
    // A backup copy is no stored recording: the original may have been deleted.
    const QStringList backup = backup_folders();
    std::erase_if(files, [&](const T_File_Info& f) { return is_backup_folder(f.pfad, backup); });
    m_file_list.clear();
    for (const T_File_Info& f : files)
        m_file_list << f.pfad + f.name;
    platform::postMessage(m_hWnd, platform::WM_PROGRESS, 0, static_cast<std::intptr_t>(files.size()) - 1);
    m_list.clear();
    m_skipped.clear();
    for (const T_File_Info& f : files) {
        platform::postMessage(m_hWnd, platform::WM_PROGRESS, 1, 1);
        try {
            std::vector<T_OverviewElement> entries = read_overview_entries(f);
            std::move(entries.begin(), entries.end(), std::back_inserter(m_list));
        } catch (const std::exception& e) {
            const QString text = f.pfad + f.name + QStringLiteral(": ") + QString::fromStdString(e.what());
            m_skipped << text;
            TLogFile::getInstance().addEvent(catCore, lError, QStringLiteral("File skipped in the overview: ") + text);
        }
    }
    return static_cast<int>(m_skipped.size());
}

const T_OverviewElement* T_Overview::find_item_bySN_Time(int sn, double zeit) const
{
    const QString wanted = date_time_text(zeit);
    for (const T_OverviewElement& e : m_list)
        if (e.SN == sn && date_time_text(e.StartTime) == wanted)
            return &e;
    return nullptr;
}

QStringList T_Overview::grid_titles()
{
    return {QStringLiteral("No"),     QStringLiteral("SN"),   QStringLiteral("Type"),    QStringLiteral("StartTime"),
            QStringLiteral("Size %"), QStringLiteral("Path"), QStringLiteral("FileName")};
}

std::vector<QStringList> T_Overview::grid_rows() const
{
    std::vector<QStringList> rows;
    int r = 1;
    for (const T_OverviewElement& e : m_list) {
        const QFileInfo fi(e.file_path);
        rows.push_back({QString::number(r++), QString::number(e.SN), e.typ, DateTimeToStr(e.StartTime),
                        FloatToStr(e.rec_size), fi.path(), fi.fileName()});
    }
    return rows;
}

void T_Overview::init_grid()
{
    if (!m_grid)
        return;
    const QStringList titles = grid_titles();
    m_grid->clear();
    m_grid->setColumnCount(static_cast<int>(titles.size()));
    m_grid->setRowCount(1);
    m_grid->setHorizontalHeaderLabels(titles);
}

void T_Overview::make_grid()
{
    if (!m_grid)
        return;
    const std::vector<QStringList> rows = grid_rows();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    const int points = std::max(1, m_grid->font().pointSize());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c) {
            const QString& text = rows[static_cast<std::size_t>(r)][c];
            m_grid->setItem(r, c, new QTableWidgetItem(text));
            const int wanted = static_cast<int>(text.size()) * points;
            if (wanted > m_grid->columnWidth(c))
                m_grid->setColumnWidth(c, wanted);
        }
}
