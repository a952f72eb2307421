#include "db_handler.h"

#include "channel_names.h"
#include "file_view.h"
#include "overview.h"
#include "sqlite_catalogue.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/opener.h"
#include "platform/program_folder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>
#include <memory>

namespace db_handler {
namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kRecSizeRole = Qt::UserRole + 1;
constexpr int kSerialMarkerWidth = 33;
constexpr int kSerialWidth = 100;
constexpr int kRecSizeDigits = 8;
constexpr int kRecSizeDecimals = 1;
constexpr int kKilo = 1024;
constexpr int kChannels = 15;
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

void T_DB_Handler::rename_grids(QTableWidget* serial_grid, QTableWidget* file_grid)
{
    TTranslator& tr = TTranslator::getInstance();
    serial_grid->setColumnCount(2);
    serial_grid->setColumnWidth(0, kSerialMarkerWidth);
    serial_grid->setColumnWidth(1, kSerialWidth);
    serial_grid->setHorizontalHeaderLabels(
        {QString(), tr.translate(QStringLiteral("sn"), QStringLiteral("Serialnumbers"))});
    file_grid->setColumnCount(kFileColumnCount);
    for (int c = 0; c < kFileColumnCount; ++c) {
        const FileColumn& fc = file_columns()[static_cast<std::size_t>(c)];
        file_grid->setColumnWidth(c, fc.width);
        file_grid->setHorizontalHeaderItem(
            c, new QTableWidgetItem(tr.translate(QLatin1String(fc.key), QLatin1String(fc.title)) +
                                    QLatin1String(fc.suffix)));
    }
    show_arrows(file_grid);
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

void T_DB_Handler::clean_filegrid(QTableWidget* file_grid)
{
    file_grid->clearContents();
    file_grid->setRowCount(0);
}

void T_DB_Handler::set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableWidget* file_grid)
{
    f_selected_sn = 0;
    for (int r = 0; serial_grid && r < serial_grid->rowCount(); ++r) {
        const QTableWidgetItem* item = serial_grid->item(r, 1);
        if (item && item->text().compare(sn, Qt::CaseInsensitive) == 0) {
            f_selected_sn = r;
            break;
        }
    }
    m_overview_list = db().get_file_list(sn, m_order_col, direction_of_order_col());
    m_short_names.clear();
    if (serial_grid)
        mark_selected(serial_grid);
    if (!file_grid)
        return;
    clean_filegrid(file_grid);
    if (m_overview_list.empty()) {
        file_grid->setRowCount(1);
        return;
    }
    file_grid->setRowCount(static_cast<int>(m_overview_list.size()));
    const int pt = std::max(1, file_grid->font().pointSize());
    // The longest text of each column: measuring every cell of thousands of
    // rows would keep the window frozen.
    QStringList longest(kFileColumnCount);
    for (int i = 0; i < static_cast<int>(m_overview_list.size()); ++i) {
        const T_OverviewElement& e = m_overview_list[static_cast<std::size_t>(i)];
        const QStringList texts = file_row(e, i);
        for (int c = 0; c < kFileColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == 0)
                item->setData(kIdRole, e.ID);
            else if (c == kSizeColumn)
                item->setData(kRecSizeRole, e.rec_size);
            file_grid->setItem(i, c, item);
            if (texts[c].size() > longest[c].size())
                longest[c] = texts[c];
        }
    }
    for (int c : {7, kPathColumn})
        file_grid->setColumnWidth(c, std::max(file_grid->columnWidth(c), int(longest[c].size()) * pt));
    show_arrows(file_grid);
    // Titles with their sort arrow and texts such as a long type stay whole;
    // a column never narrows below the width it was given.
    const QFontMetrics fm(file_grid->font());
    const int margin = 2 * (file_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, file_grid) + 1) + 1;
    for (int c = 0; c < file_grid->columnCount() && c < kFileColumnCount; ++c) {
        const int needed = std::max(file_grid->horizontalHeader()->sectionSizeHint(c),
                                    fm.horizontalAdvance(longest[c]) + margin);
        file_grid->setColumnWidth(c, std::max(file_grid->columnWidth(c), needed));
    }
    file_grid->viewport()->update();
}

void T_DB_Handler::show_arrows(QTableWidget* file_grid) const
{
    for (int c = 1; c <= kSortable && c < file_grid->columnCount(); ++c)
        if (QTableWidgetItem* title = file_grid->horizontalHeaderItem(c))
            title->setIcon(order(c) ? asc : desc);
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

void T_DB_Handler::connect_grids(QTableWidget* serial_grid, QTableWidget* file_grid)
{
    QPointer<QTableWidget> s(serial_grid), f(file_grid);
    file_grid->setItemDelegateForColumn(kSizeColumn, new SizeBarDelegate(file_grid));
    QObject::connect(serial_grid, &QTableWidget::cellClicked, serial_grid,
                     [this, s, f](int row, int) { serial_grid_clicked(row, s, f); });
    QObject::connect(file_grid->horizontalHeader(), &QHeaderView::sectionClicked, file_grid,
                     [this, s, f](int col) { file_grid_title_clicked(col, f, s); });
    QObject::connect(file_grid, &QTableWidget::cellPressed, file_grid, [this, f](int row, int col) {
        file_grid_mouse_down(row, col, QApplication::mouseButtons() & Qt::RightButton, f);
    });
}

void T_DB_Handler::serial_grid_clicked(int row, QTableWidget* serial_grid, QTableWidget* file_grid)
{
    const QTableWidgetItem* item = serial_grid ? serial_grid->item(row, 1) : nullptr;
    if (!item)
        return;
    // File Age and File Size keep their direction.
    for (int c = 1; c <= kPathColumn; ++c)
        m_order[static_cast<std::size_t>(c - 1)] = true;
    set_selected_sn(item->text(), serial_grid, file_grid);
}

void T_DB_Handler::file_grid_title_clicked(int col, QTableWidget* file_grid, QTableWidget* serial_grid)
{
    if (col < 1 || col > kSortable)
        return;
    bool& flag = m_order[static_cast<std::size_t>(col - 1)];
    flag = !flag;
    m_order_col = file_columns()[static_cast<std::size_t>(col)].order_pos;
    const QTableWidgetItem* sn = serial_grid ? serial_grid->item(f_selected_sn, 1) : nullptr;
    set_selected_sn(sn ? sn->text() : QString(), serial_grid, file_grid);
}

void T_DB_Handler::file_grid_mouse_down(int row, int col, bool right_button, QTableWidget* file_grid)
{
    m_order_col = kTypeOrder;
    if (col != kPathColumn || !right_button || !file_grid)
        return;
    const QTableWidgetItem* item = file_grid->item(row, col);
    if (item && !item->text().isEmpty())
        platform::opener().openFile(item->text());
}

int T_DB_Handler::entry_id(const QTableWidget* file_grid, int row)
{
    const QTableWidgetItem* item = file_grid ? file_grid->item(row, 0) : nullptr;
    return item ? item->data(kIdRole).toInt() : 0;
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

T_Scan_Result T_DB_Handler::scan(const QString& directory, QProgressBar* a_progress, QLabel* a_label,
                                 QTableWidget* serial_grid)
{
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
    for (T_File_Info& f : find_files(directory, QStringLiteral("*.") + ext, true, &abbruch, entering)) {
        // The copy kept in the backup folder beside each stored recording is registered with its original.
        if (is_backup_folder(f.pfad)) {
            ++result.backups;
            continue;
        }
        files.push_back(std::move(f));
    }
    result.files = static_cast<int>(files.size());
    if (bar && !files.empty()) {
        bar->setRange(0, result.files - 1);
        bar->setVisible(true);
    }

    // The scan walks its own list, which no other call can empty.
    std::vector<std::pair<QString, std::vector<T_OverviewElement>>> found;
    for (int k = 0; k < result.files && !abbruch; ++k) {
        if (bar)
            bar->setValue(k);
        QApplication::processEvents();
        const T_File_Info& f = files[static_cast<std::size_t>(k)];
        try {
            found.emplace_back(f.pfad + f.name, read_overview_entries(f));
        } catch (const std::exception& e) {
            ++result.skipped;
            result.reasons << f.pfad + f.name + QStringLiteral(": ") + QString::fromStdString(e.what());
            TLogFile::getInstance().addEvent(catDB, lError,
                                             QStringLiteral("File skipped by the scan: ") + result.reasons.back());
        }
    }

    {
        T_SQLite& cat = db();
        T_SQLite::Batch batch(cat);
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
        // A folder that is not there (a drive not mounted) settles nothing.
        if (!abbruch && QFileInfo(directory).isDir()) {
            try {
                cat.drop_missing_below(directory);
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
