#include "db_handler.h"

#include "channel_names.h"
#include "file_view.h"
#include "overview.h"
#include "sqlite_catalogue.h"
#include "stored_folders.h"
#include "stored_recording.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/opener.h"
#include "platform/program_folder.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace db_handler {
namespace {
constexpr int kSerialMarkerWidth = 33;
constexpr int kSerialWidth = 100;
constexpr int kRecSizeDigits = 8;
constexpr int kRecSizeDecimals = 1;
constexpr int kKilo = 1024;
constexpr int kChannels = 15;
// File-list columns that fit_columns sizes by their own rule.
constexpr int colStartTime = 3, colActive = 5, colAvailable = 6, colFileName = 7, colFileAge = 9;
// The file list makes its rows in blocks and keeps this many.
constexpr int kBlockRows = 64;
constexpr std::size_t kBlocksKept = 8;
// How often a scan lets the window handle its events.
constexpr int kScanEventsEveryMs = 40;

const QColor kBarBack = Qt::darkBlue;
const QColor kBarFill = QColor(0, 255, 0);

// Paints a record-size cell over its bar: navy along the bottom quarter, lime for the filled part.
class SizeBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant size = index.data(kRecSizeRole);
        if (size.isValid()) {
            const QRect r = option.rect;
            const int h = r.height() / 4;
            p->fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), kBarBack);
            p->fillRect(QRect(r.left(), r.bottom() - h + 1, size_bar_width(size.toDouble(), r.width()), h), kBarFill);
        }
        QStyledItemDelegate::paint(p, option, index);
    }
};

QIcon bitmap(const char* name)
{
    const QString path = platform::programFolder() + QStringLiteral("/img/") + QLatin1String(name);
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

QString date_time(double t)
{
    const TFormatSettings& fs = FormatSettings();
    return FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, t);
}

void set_text(QTableWidget* grid, int row, int col, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

} // namespace

const std::array<FileColumn, kFileColumnCount>& file_columns()
{
    static const std::array<FileColumn, kFileColumnCount> table = {{
        {"number", "#No", "", 30, 0},
        {"typ", "Type", "", 64, 2},
        {"Identity", "Identity", "", 150, 3},
        {"Start Time", "Start Time", "", 140, 4},
        {"RecSize", "Record Size", "%", 90, 5},
        {"activeCH", "Active Channels", "", 150, 7},
        {"availableCH", "Available Channels", "", 200, 6},
        {"filename", "File-Name", "", 150, 9},
        {"path", "Path", "", 200, 8},
        {"filedate", "File Age", "", 140, 10},
        {"filesize", "File Size", " (kB)", 100, 11},
        {"conv", "File Conversion", "", 120, 0},
    }};
    return table;
}

int size_bar_width(double rec_size, int column_width)
{
    return static_cast<int>(std::lround(rec_size * column_width / 100.0));
}
} // namespace db_handler

using namespace db_handler;

void TFileGridModel::list(std::vector<std::int64_t> ids)
{
    beginResetModel();
    m_ids = std::move(ids);
    m_blocks.clear();
    endResetModel();
}

void TFileGridModel::relist_later()
{
    if (!m_relist || m_relist_pending)
        return;
    m_relist_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_relist_pending = false;
        // Making the list again sets a new relist: this one lives until it is done.
        const std::function<void()> relist = m_relist;
        relist();
    });
}

void TFileGridModel::set_titles(const QStringList& titles, const std::vector<QIcon>& icons)
{
    m_titles = titles;
    m_icons = icons;
    emit headerDataChanged(Qt::Horizontal, 0, kFileColumnCount - 1);
}

int TFileGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(m_ids.size()));
}

int TFileGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFileColumnCount;
}

const TFileGridModel::Row& TFileGridModel::row(int r) const
{
    const int block = r / kBlockRows;
    auto it = m_blocks.find(block);
    if (it != m_blocks.end())
        return it->second[static_cast<std::size_t>(r % kBlockRows)];
    if (m_blocks.size() >= kBlocksKept) {
        // The block farthest from the one asked for goes.
        auto far = std::max_element(m_blocks.begin(), m_blocks.end(), [block](const auto& a, const auto& b) {
            return std::abs(a.first - block) < std::abs(b.first - block);
        });
        m_blocks.erase(far);
    }
    std::vector<Row> rows;
    const int end = std::min(static_cast<int>(m_ids.size()), (block + 1) * kBlockRows);
    T_DB_Handler& handler = T_DB_Handler::getInstance();
    // The rows are made while the view paints: a catalogue that cannot be
    // opened leaves them empty and is logged, never thrown out of the paint.
    T_SQLite* db = nullptr;
    try {
        db = &T_SQLite::get_instance();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromUtf8(e.what()));
    }
    bool settled = false;
    stored_recording::Listing listing;
    // Whether a gone file's drive is away is asked once per folder, not per row.
    QHash<QString, bool> away_folders;
    const auto away = [&away_folders](const QString& file) {
        if (QFileInfo::exists(file))
            return QString();
        const QString folder = QFileInfo(file).path();
        auto it = away_folders.find(folder);
        if (it == away_folders.end())
            it = away_folders.insert(folder, behind_away_drive(file));
        return *it ? stored_recording::on_drive_away(file) : QString();
    };
    for (int i = block * kBlockRows; i < end; ++i) {
        // A row removed since the list was made stays as an empty row.
        const std::int64_t id = m_ids[static_cast<std::size_t>(i)];
        std::optional<T_OverviewElement> e = db ? db->get_file_entry(id) : std::nullopt;
        // A file that holds another recording now is not shown as this row.
        if (e && stored_recording::settle_row(*e, &listing)) {
            e = db->get_file_entry(id);
            settled = settled || !e;
        }
        rows.push_back(e ? Row{handler.file_row(*e, i), e->rec_size, away(e->file_path)}
                         : Row{QStringList(kFileColumnCount), 0, {}});
    }
    if (settled)
        const_cast<TFileGridModel*>(this)->relist_later();
    return m_blocks.emplace(block, std::move(rows)).first->second[static_cast<std::size_t>(r % kBlockRows)];
}

QVariant TFileGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_ids.size()))
        return {};
    if (role == kIdRole)
        return index.column() == 0 ? QVariant(static_cast<qlonglong>(m_ids[static_cast<std::size_t>(index.row())]))
                                   : QVariant();
    if (role == kRecSizeRole)
        return index.column() == kSizeColumn ? QVariant(row(index.row()).rec_size) : QVariant();
    // A row whose file lies on a drive away now is greyed and says so.
    if (role == Qt::ToolTipRole)
        return row(index.row()).away.isEmpty() ? QVariant() : QVariant(row(index.row()).away);
    if (role == Qt::ForegroundRole)
        return row(index.row()).away.isEmpty() ? QVariant() : QVariant(QColor(Qt::gray));
    if (role != Qt::DisplayRole)
        return {};
    return row(index.row()).texts.value(index.column());
}

QVariant TFileGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kFileColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titles.value(section);
    if (role == Qt::DecorationRole && static_cast<std::size_t>(section) < m_icons.size() &&
        !m_icons[static_cast<std::size_t>(section)].isNull())
        return m_icons[static_cast<std::size_t>(section)];
    return {};
}

namespace {
std::unique_ptr<T_DB_Handler>& dbHandlerHolder()
{
    static std::unique_ptr<T_DB_Handler> h;
    return h;
}
} // namespace

T_DB_Handler& T_DB_Handler::getInstance()
{
    auto& h = dbHandlerHolder();
    if (!h)
        h.reset(new T_DB_Handler);
    return *h;
}

void T_DB_Handler::resetInstance()
{
    dbHandlerHolder().reset();
}

T_DB_Handler::T_DB_Handler() : a_pic(bitmap("cursor.bmp")), asc(bitmap("asc.bmp")), desc(bitmap("desc.bmp"))
{
    m_order.fill(true);
}

T_SQLite& T_DB_Handler::db()
{
    return T_SQLite::get_instance();
}

void T_DB_Handler::create_new_databse()
{
    db().restart_database();
    db().Create_new_database();
}

QString T_DB_Handler::replace_with_new_database()
{
    return db().replace_with_new_database();
}

void T_DB_Handler::restart_database()
{
    db().restart_database();
}

void T_DB_Handler::check_if_files_exist(const QString& root)
{
    db().check_if_files_exist(root);
}

void T_DB_Handler::update_serial_grid(QTableWidget* serial_grid)
{
    m_sn_list = db().get_serials();
    if (!serial_grid)
        return;
    serial_grid->clearContents();
    serial_grid->setColumnCount(2);
    serial_grid->setRowCount(static_cast<int>(m_sn_list.size()));
    for (int i = 0; i < m_sn_list.size(); ++i)
        set_text(serial_grid, i, 1, m_sn_list[i]);
    mark_selected(serial_grid);
}

void T_DB_Handler::rename_grids(QTableWidget* serial_grid, QTableView* file_grid)
{
    TTranslator& tr = TTranslator::getInstance();
    serial_grid->setColumnCount(2);
    serial_grid->setColumnWidth(0, kSerialMarkerWidth);
    serial_grid->setColumnWidth(1, kSerialWidth);
    serial_grid->setHorizontalHeaderLabels(
        {QString(), tr.translate(QStringLiteral("sn"), QStringLiteral("Serialnumbers"))});
    file_model(file_grid);
    for (int c = 0; c < kFileColumnCount; ++c)
        file_grid->setColumnWidth(c, file_columns()[static_cast<std::size_t>(c)].width);
    show_arrows(file_grid);
}

TFileGridModel& T_DB_Handler::file_model(QTableView* file_grid)
{
    if (auto* model = dynamic_cast<TFileGridModel*>(file_grid->model()))
        return *model;
    auto* model = new TFileGridModel(file_grid);
    file_grid->setModel(model);
    return *model;
}

bool T_DB_Handler::direction_of_order_col() const
{
    for (int c = 1; c <= kSortable; ++c)
        if (file_columns()[static_cast<std::size_t>(c)].order_pos == m_order_col)
            return order(c);
    return true;
}

QString T_DB_Handler::make_ch_string(int bin) const
{
    QStringList names;
    for (int ch = 0; ch < kChannels; ++ch)
        if (bin & (1 << ch))
            names << kanal[static_cast<std::size_t>(ch)];
    return names.join(QLatin1Char('|'));
}

QStringList T_DB_Handler::file_row(const T_OverviewElement& e, int index)
{
    // The names come from the settings files: read once per logger type and fill, not per row.
    auto it = m_short_names.find(e.deviceInfo.GSMTyp);
    if (it == m_short_names.end()) {
        T_Channel_names& names = T_Channel_names::getInstance();
        names.set_gsmTyp(e.deviceInfo.GSMTyp);
        it = m_short_names.emplace(e.deviceInfo.GSMTyp, names.get_short_names()).first;
    }
    const auto& shortNames = it->second;
    for (int ch = 0; ch < kChannels; ++ch)
        kanal[static_cast<std::size_t>(ch)] = shortNames[static_cast<std::size_t>(ch)];
    const QFileInfo file(e.file_path);
    return {QString::number(index), e.typ, e.deviceInfo.Identity, date_time(e.StartTime),
            FloatToStrFixed(e.rec_size, kRecSizeDigits, kRecSizeDecimals) + QStringLiteral(" %"),
            make_ch_string(e.deviceInfo.ActiveChannels), make_ch_string(e.deviceInfo.AvailableChannels),
            file.fileName(), file.path(), date_time(e.time_stamp),
            // Halves go to the even neighbour.
            QString::number(static_cast<qint64>(std::nearbyint(static_cast<double>(e.size) / kKilo))), e.conversion};
}

void T_DB_Handler::clean_filegrid(QTableView* file_grid)
{
    file_model(file_grid).list({});
}

void T_DB_Handler::set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableView* file_grid)
{
    f_selected_sn = 0;
    for (int r = 0; serial_grid && r < serial_grid->rowCount(); ++r) {
        const QTableWidgetItem* item = serial_grid->item(r, 1);
        if (item && item->text().compare(sn, Qt::CaseInsensitive) == 0) {
            f_selected_sn = r;
            break;
        }
    }
    m_short_names.clear();
    if (serial_grid)
        mark_selected(serial_grid);
    if (!file_grid)
        return;
    TFileGridModel& model = file_model(file_grid);
    model.set_relist([sn, serial = QPointer<QTableWidget>(serial_grid), file = QPointer<QTableView>(file_grid)] {
        if (file)
            getInstance().set_selected_sn(sn, serial, file);
    });
    const T_SQLite::FileListing listing = db().get_file_listing(sn, m_order_col, direction_of_order_col());
    model.list(*listing.ids);
    if (file_model(file_grid).files() > 0)
        fit_columns(*listing.extent, file_grid);
    show_arrows(file_grid);
    file_grid->viewport()->update();
}

void T_DB_Handler::fit_columns(const T_SQLite::FileListExtent& extent, QTableView* file_grid)
{
    // The longest text of each column, from the catalogue's widest values:
    // measuring every cell of thousands of rows would keep the window frozen.
    const TFileGridModel& model = file_model(file_grid);
    const QModelIndex first = model.index(0, 0);
    T_OverviewElement widest;
    widest.typ = extent.typ;
    widest.deviceInfo.Identity = extent.identity;
    widest.file_path = extent.folder.endsWith(QLatin1Char('/')) ? extent.folder + extent.name
                                                                 : extent.folder + QLatin1Char('/') + extent.name;
    widest.size = extent.size;
    widest.conversion = extent.conversion;
    QStringList longest = file_row(widest, static_cast<int>(model.files()) - 1);
    // Dates and the record size are written to one length: the first row's.
    for (int c : {colStartTime, kSizeColumn, colFileAge})
        longest[c] = model.index(first.row(), c).data().toString();
    longest[colActive].clear();
    longest[colAvailable].clear();
    for (const T_SQLite::FileListExtent::Channels& ch : extent.channels) {
        T_OverviewElement e;
        e.deviceInfo.GSMTyp = ch.gsm_typ;
        e.deviceInfo.ActiveChannels = static_cast<std::uint16_t>(ch.active);
        e.deviceInfo.AvailableChannels = static_cast<std::uint16_t>(ch.available);
        const QStringList texts = file_row(e, 0);
        for (int c : {colActive, colAvailable})
            if (texts[c].size() > longest[c].size())
                longest[c] = texts[c];
    }
    const int pt = std::max(1, file_grid->font().pointSize());
    for (int c : {colFileName, kPathColumn})
        file_grid->setColumnWidth(c, std::max(file_grid->columnWidth(c), int(longest[c].size()) * pt));
    // Titles with their sort arrow and texts such as a long type stay whole;
    // a column never narrows below the width it was given.
    const QFontMetrics fm(file_grid->font());
    const int margin = 2 * (file_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, file_grid) + 1) + 1;
    for (int c = 0; c < kFileColumnCount; ++c) {
        const int needed = std::max(file_grid->horizontalHeader()->sectionSizeHint(c),
                                    fm.horizontalAdvance(longest[c]) + margin);
        file_grid->setColumnWidth(c, std::max(file_grid->columnWidth(c), needed));
    }
}

void T_DB_Handler::show_arrows(QTableView* file_grid) const
{
    QStringList titles;
    std::vector<QIcon> icons;
    TTranslator& tr = TTranslator::getInstance();
    for (int c = 0; c < kFileColumnCount; ++c) {
        const FileColumn& fc = file_columns()[static_cast<std::size_t>(c)];
        titles << tr.translate(QLatin1String(fc.key), QLatin1String(fc.title)) + QLatin1String(fc.suffix);
        icons.push_back(c >= 1 && c <= kSortable ? (order(c) ? asc : desc) : QIcon());
    }
    if (auto* model = dynamic_cast<TFileGridModel*>(file_grid->model()))
        model->set_titles(titles, icons);
}

void T_DB_Handler::mark_selected(QTableWidget* serial_grid) const
{
    for (int r = 0; r < serial_grid->rowCount(); ++r) {
        QTableWidgetItem* item = serial_grid->item(r, 1);
        if (!item)
            continue;
        QFont f = item->font();
        f.setBold(r == f_selected_sn);
        item->setFont(f);
        set_text(serial_grid, r, 0, QString());
        serial_grid->item(r, 0)->setIcon(r == f_selected_sn ? a_pic : QIcon());
    }
}

void T_DB_Handler::connect_grids(QTableWidget* serial_grid, QTableView* file_grid)
{
    QPointer<QTableWidget> s(serial_grid);
    QPointer<QTableView> f(file_grid);
    file_grid->setItemDelegateForColumn(kSizeColumn, new SizeBarDelegate(file_grid));
    QObject::connect(serial_grid, &QTableWidget::cellClicked, serial_grid,
                     [this, s, f](int row, int) { serial_grid_clicked(row, s, f); });
    QObject::connect(file_grid->horizontalHeader(), &QHeaderView::sectionClicked, file_grid,
                     [this, s, f](int col) { file_grid_title_clicked(col, f, s); });
    QObject::connect(file_grid, &QTableView::pressed, file_grid, [this, f](const QModelIndex& index) {
        file_grid_mouse_down(index.row(), index.column(), QApplication::mouseButtons() & Qt::RightButton, f);
    });
}

void T_DB_Handler::serial_grid_clicked(int row, QTableWidget* serial_grid, QTableView* file_grid)
{
    const QTableWidgetItem* item = serial_grid ? serial_grid->item(row, 1) : nullptr;
    if (!item)
        return;
    // File Age and File Size keep their direction.
    for (int c = 1; c <= kPathColumn; ++c)
        m_order[static_cast<std::size_t>(c - 1)] = true;
    set_selected_sn(item->text(), serial_grid, file_grid);
}

void T_DB_Handler::file_grid_title_clicked(int col, QTableView* file_grid, QTableWidget* serial_grid)
{
    if (col < 1 || col > kSortable)
        return;
    bool& flag = m_order[static_cast<std::size_t>(col - 1)];
    flag = !flag;
    m_order_col = file_columns()[static_cast<std::size_t>(col)].order_pos;
    const QTableWidgetItem* sn = serial_grid ? serial_grid->item(f_selected_sn, 1) : nullptr;
    set_selected_sn(sn ? sn->text() : QString(), serial_grid, file_grid);
}

void T_DB_Handler::file_grid_mouse_down(int row, int col, bool right_button, QTableView* file_grid)
{
    m_order_col = kTypeOrder;
    if (col != kPathColumn || !right_button || !file_grid || !file_grid->model())
        return;
    const QString folder = file_grid->model()->index(row, col).data().toString();
    if (!folder.isEmpty())
        platform::opener().openFile(folder);
}

int T_DB_Handler::entry_id(const QTableView* file_grid, int row)
{
    const QAbstractItemModel* model = file_grid ? file_grid->model() : nullptr;
    return model ? model->index(row, 0).data(kIdRole).toInt() : 0;
}

std::optional<QString> T_DB_Handler::file_to_open(QTableView* file_grid, int row)
{
    const std::optional<T_OverviewElement> e = db().get_file_entry(entry_id(file_grid, row));
    if (!e)
        return std::nullopt;
    const std::optional<QString> now = stored_recording::settle_row(*e, nullptr, true);
    if (now)
        file_model(file_grid).relist_later();
    return now;
}

void T_DB_Handler::delete_file_entry(int id)
{
    if (id > 0)
        db().delete_file_entry_by_ID(id);
}

void T_DB_Handler::delete_serialnumber_entry(const QString& sn)
{
    db().delete_all_entries_by_SN(sn);
}

T_Scan_Result T_DB_Handler::scan(const QString& asked, QProgressBar* a_progress, QLabel* a_label,
                                 QTableWidget* serial_grid)
{
    // The data folder searched by its one name, as its rows name it.
    const DataFolderPinned pin;
    const QString directory = data_folder_form(asked);
    T_Scan_Result result;
    if (m_scanning)
        return result;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_scanning = true};
    result.started = true;
    abbruch = false;
    QPointer<QProgressBar> bar(a_progress);
    QPointer<QLabel> label(a_label);
    QPointer<QTableWidget> grid(serial_grid);

    QString ext = TIniHandler::getInstance().ext();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    // Each folder is named as the search enters it, and the window keeps
    // handling its events, so a deep tree neither freezes it nor hides where
    // the search is (a cancel sets abbruch and ends the walk).
    const auto entering = [&label](const QString& folder) {
        if (label)
            label->setText(QStringLiteral("Data : Scanning ") + folder);
        QApplication::processEvents();
    };
    std::vector<T_File_Info> files;
    QSet<QString> seen; // every file the walk found, for the rows of files that are gone
    const QStringList backup = backup_folders();
    std::vector<T_Unread_Folder> unread;
    for (T_File_Info& f : find_files(directory, QStringLiteral("*.") + ext, true, &abbruch, entering, &unread)) {
        seen.insert(QDir::cleanPath(f.pfad + f.name));
        // The copy kept in the backup folder beside each stored recording is registered with its original.
        if (is_backup_folder(f.pfad, backup)) {
            ++result.backups;
            continue;
        }
        files.push_back(std::move(f));
    }
    for (const T_Unread_Folder& u : unread) {
        result.unread << u.folder + QStringLiteral(": ") + u.why;
        TLogFile::getInstance().addEvent(catDB, lError, QStringLiteral("Folder not read by the scan: ") + result.unread.back());
    }
    {
        // The data folder seen holding recordings is remembered with its disk, and so is
        // a site folder on a disk of its own: away later, they are not taken for emptied.
        QSet<QString> found_in;
        for (const T_File_Info& f : files)
            found_in.insert(f.pfad);
        const QStringList folders(found_in.begin(), found_in.end());
        stored_folders::saw_recordings(data_folder_path(), folders);
        stored_folders::saw_disks(folders);
    }
    result.files = static_cast<int>(files.size());
    if (bar && !files.empty()) {
        bar->setRange(0, result.files - 1);
        bar->setVisible(true);
    }

    // The scan walks its own list, which no other call can empty. The window's
    // thread, one of the readers, moves the gauge and handles the window's
    // events a few times a second (per file, a repaint and an event pass
    // would cost more than the read). A cancel stops every reader.
    std::vector<T_Header_Read> reads = read_headers(files, [&](int taken) {
        if (bar)
            bar->setValue(std::min(taken, result.files - 1));
        QApplication::processEvents();
        return !abbruch;
    }, kScanEventsEveryMs);

    std::vector<std::pair<QString, std::vector<T_OverviewElement>>> found;
    found.reserve(files.size());
    for (std::size_t k = 0; k < reads.size(); ++k) {
        T_Header_Read& r = reads[k];
        const QString path = files[k].pfad + files[k].name;
        if (!r.done)
            continue;
        if (r.error.isEmpty()) {
            found.emplace_back(path, std::move(r.entries));
            continue;
        }
        ++result.skipped;
        result.reasons << path + QStringLiteral(": ") + r.error;
        TLogFile::getInstance().addEvent(catDB, lError, QStringLiteral("File skipped by the scan: ") + result.reasons.back());
    }
    reads.clear();

    {
        T_SQLite& cat = db();
        T_SQLite::Batch batch(cat);
        try {
            // Rows written under the data folder's other name name it as the search did.
            cat.repoint_below(TIniHandler::getInstance().ExportDir(), data_folder_path());
        } catch (const std::exception& ex) {
            result.catalogue_error = QString::fromStdString(ex.what());
        }
        // A file written over since it was registered gets its rows corrected.
        for (const auto& [path, entries] : found) {
            try {
                result.registered += cat.register_file_entries(path, entries);
            } catch (const std::exception& ex) {
                if (result.catalogue_error.isEmpty())
                    result.catalogue_error = QString::fromStdString(ex.what());
                TLogFile::getInstance().addEvent(catDB, lError,
                                                 path + QStringLiteral(": ") + QString::fromStdString(ex.what()));
            }
        }
        // The folder was searched whole: rows of its files that are gone go.
        // A folder on a drive away settles nothing; rows below it on a drive
        // away (a stick mounted in a folder of it) are kept and the user asked.
        if (!abbruch) {
            try {
                if (!stored_recording::drive_away(directory)) {
                    int kept_away = 0;
                    cat.drop_missing_below(directory, seen, false, &kept_away);
                    stored_recording::forget_left_behind(directory);
                    result.unreachable = kept_away > 0;
                } else
                    result.unreachable =
                        cat.names_files_below(directory) || stored_folders::disk_away(directory).has_value();
                result.folder = directory;
            } catch (const std::exception& ex) {
                if (result.catalogue_error.isEmpty())
                    result.catalogue_error = QString::fromStdString(ex.what());
                TLogFile::getInstance().addEvent(catDB, lError,
                                                 directory + QStringLiteral(": ") + QString::fromStdString(ex.what()));
            }
        }
    }
    if (grid)
        update_serial_grid(grid);
    if (bar)
        bar->setVisible(false);
    QApplication::processEvents();
    return result;
}
