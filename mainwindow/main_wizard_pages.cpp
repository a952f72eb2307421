/*
 * Fills the wizard's reading, chart, online graph and data search pages with controls and runs
 * their work. The constructor builds the pages once and hooks callbacks into the main window,
 * which then delivers file list messages, scan results, new channel sets and single readings. The
 * tile methods prepare a page each time it is entered, mainly by reloading the serial list and
 * setting flags on the main window that later scan callbacks read. Button and grid handlers run
 * through guarded(), so a standard exception ends in the log. Online readings go to a lower chart
 * with one graph per channel and, for channel 0, also to an upper chart.
 */
#include "main_wizard_pages.h"

#include "programming/conductivity_chart.h"

#include "QUARLO_MAIN.h"
#include "main_texts.h"
#include "observers.h"

#include "programming/named_widgets.h"

#include "core/IniHandler.h"
#include "core/foreign_text.h"
#include "core/color_manager.h"
#include "core/logFile.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/db_handler.h"
#include "device/A_DEVICE.h"
#include "device/Channel_List_Observer.h"
#include "device/Device_Handler.h"
#include "device/online_table.h"
#include "platform/messages.h"
#include "platform/prompt.h"
#include "viewer/axis_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <exception>

using named_widgets::make;
using named_widgets::makeText;
using main_texts::tr_;

namespace wizard_pages {

// The key by which series() finds a graph again: wiz_add_chart_series stores it as the object
// name. The name shown to the user is set separately, so renaming a channel does not break the
// lookup.
QString series_name(int ch)
{
    return QStringLiteral("CH_") + QString::number(ch);
}

// Also decides the marker shape in wiz_add_chart_series. Channel 2 gives the left axis, channel 3
// the right one; 7 or a negative number gives saDefault, which is drawn against the left axis but
// with squares.
T_Series_Axis series_axis(int ch)
{
    if (ch >= 0 && ch <= 2)
        return saLeft;
    if (ch >= 3 && ch <= 6)
        return saRight;
    return saDefault;
}

// Rows count from 1 here because row 0 stands for the title row, so row 1 reads model row 0. A
// title row, a row past the end or a grid without a model gives an empty string, which callers
// must test for. The folder comes from the path column and the file name from the column just left
// of it.
QString file_grid_path(const QTableView& grid, int row)
{
    if (row < 1 || !grid.model() || row > grid.model()->rowCount())
        return {};
    auto text = [&](int col) { return grid.model()->index(row - 1, col).data().toString(); };
    return text(db_handler::kPathColumn) + QLatin1Char('/') + text(db_handler::kPathColumn - 1);
}

} // namespace wizard_pages

namespace {

constexpr int rainChannel = 6;

TDbGridLogic& grid_logic()
{
    // Built once at the first call and shared from then on. A logic object set in the links takes
    // precedence, and it is looked up on each call, so it can be set or exchanged later.
    static const std::shared_ptr<TDbGridLogic> catalogue = catalogue_grid_logic();
    return db_form_links().logic ? *db_form_links().logic : *catalogue;
}

QCPTextElement* chart_title_element(QCustomPlot* chart)
{
    // A plain plot has one layout row, the axis rectangle. The first call pushes that down and
    // puts a text into the new row 0; later calls find two rows and return the same element, so
    // titles never pile up.
    if (chart->plotLayout()->rowCount() > 1)
        if (auto* t = qobject_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0)))
            return t;
    chart->plotLayout()->insertRow(0);
    auto* t = new QCPTextElement(chart, QString());
    chart->plotLayout()->addElement(0, 0, t);
    return t;
}

// Takes the window's first arrangement off a page; its controls stay on the page.
void drop_layout(QWidget* page)
{
    QLayout* l = page->layout();
    if (!l)
        return;
    // takeAt hands over ownership, so each item is deleted here; deleting an item does not delete
    // the widget it placed. The layout itself has to go as well, because Qt refuses a second
    // layout on a widget that still has one.
    while (QLayoutItem* item = l->takeAt(0))
        delete item;
    delete l;
}

} // namespace

// The main window is the parent, and the callbacks registered with it hold a plain this pointer.
// The object must therefore not be deleted while the window can still call them.
T_Wizard_Tool_Pages::T_Wizard_Tool_Pages(Tmain_Form& main) : QObject(&main), f_main(main)
{
    build_reading();
    build_chart();
    build_online();
    build_search();
    f_main.message_hooks.push_back([this](const platform::Message& m) { guarded([&] { on_file_list_select(m); }); });
    // A scan started from the online tile: the titles name the device found (the frame scales the chart).
    f_main.on_table_of_contents.push_back([this] {
        // The table of contents also arrives for scans that did not start from the online tile;
        // the flag keeps those from clearing the upper chart and rewriting the titles.
        if (!f_main.wiz_online_clicked)
            return;
        online_titles();
    });
}

T_Wizard_Tool_Pages::~T_Wizard_Tool_Pages() = default;

void T_Wizard_Tool_Pages::guarded(const std::function<void()>& fn)
{
    // Handlers are called from Qt's event loop, which exceptions must not cross. Only types
    // derived from std::exception are caught and logged; the work done before the throw stays as
    // it is, so a handler has to leave a usable state by itself.
    try {
        fn();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(e.what()));
    }
}

// ---- building ---------------------------------------------------------------------

void T_Wizard_Tool_Pages::build_reading()
{
    QWidget* page = f_main.wiz_read;
    drop_layout(page);
    auto* v = new QVBoxLayout(page);
    wiz_read_last_btn = makeText<QPushButton>(page, "wiz_read_last_rec_btn", tr_("read_last_record", "Read Last Record"));
    wiz_read_records_btn = makeText<QPushButton>(page, "wiz_read_several_records", tr_("read_records", "Read Records"));
    auto* top = new QHBoxLayout;
    top->addWidget(wiz_read_last_btn);
    top->addWidget(wiz_read_records_btn);
    top->addStretch(1);
    f_main.wiz_read_batt_Gauge->setFixedWidth(200);
    top->addWidget(f_main.wiz_read_batt_Gauge);
    v->addLayout(top);
    v->addWidget(f_main.Record_overview2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(f_main.wiz_scan_btn);
    bottom->addWidget(f_main.wiz_read_btn);
    bottom->addStretch(1);
    v->addLayout(bottom);
    v->addStretch(0);
    // These controls belong to reading several records. They start hidden, read_records shows them
    // and read_last_record hides them again.
    for (QWidget* w : std::initializer_list<QWidget*>{f_main.Record_overview2, f_main.wiz_scan_btn, f_main.wiz_read_btn})
        w->hide();
    connect(wiz_read_last_btn, &QPushButton::clicked, this, [this] { guarded([this] { read_last_record(); }); });
    connect(wiz_read_records_btn, &QPushButton::clicked, this, [this] { guarded([this] { read_records(); }); });
}

void T_Wizard_Tool_Pages::build_chart()
{
    QWidget* page = f_main.graf_tab;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    wiz_drive = make<QComboBox>(page, "wiz_drive");
    wiz_dir_settings_btn = makeText<QPushButton>(page, "wiz_dir_settings_btn", QStringLiteral("..."));
    wiz_graph_btn = makeText<QPushButton>(page, "wiz_graph_btn", tr_("Graph", "Graph"));
    top->addWidget(wiz_drive, 1);
    top->addWidget(wiz_dir_settings_btn);
    top->addWidget(wiz_graph_btn);
    v->addLayout(top);
    auto* lists = new QHBoxLayout;
    wiz_Directory = make<QListWidget>(page, "wiz_Directory");
    wiz_Directory->setMaximumWidth(260);
    File_ListView = make<QTreeWidget>(page, "File_ListView");
    lists->addWidget(wiz_Directory);
    lists->addWidget(File_ListView, 1);
    v->addLayout(lists, 1);
    file_ed = make<QLineEdit>(page, "file_ed");
    file_ed->setReadOnly(true);
    v->addWidget(file_ed);

    // The manager fills the tree and is given the main window as its handle. The selection message
    // handled in on_file_list_select comes back through that window's message hooks.
    f_files = std::make_unique<T_FilListView_Manager>();
    f_files->set_file_list(File_ListView);
    f_files->set_Handle(&f_main);

    // The activated signal comes from user choices only, so fill_drives setting the current entry
    // does not lead back into set_directory.
    connect(wiz_drive, &QComboBox::activated, this, [this] {
        guarded([this] { set_directory(wiz_drive->currentData().toString()); });
    });
    connect(wiz_Directory, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        guarded([this, item] { set_directory(item->data(Qt::UserRole).toString()); });
    });
    connect(wiz_graph_btn, &QPushButton::clicked, this, [this] { guarded([this] { wiz_open_selected_file(); }); });
    connect(wiz_dir_settings_btn, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // A missing callback or a false result leaves the page untouched. Otherwise the
            // settings may have changed language and folder, so the texts are renewed, this tab is
            // brought back to the front and the listing starts again in the export folder.
            if (!f_main.settings_on_folder_page || !f_main.settings_on_folder_page())
                return;
            main_texts::rename_gui(f_main);
            f_main.arbeitsverz_lbl->setText(TIniHandler::getInstance().ExportDir());
            f_main.wizard_control->setCurrentWidget(f_main.graf_tab);
            set_directory(TIniHandler::getInstance().ExportDir());
        });
    });
}

void T_Wizard_Tool_Pages::build_online()
{
    constexpr int gaugeWidth = 120;
    QWidget* page = f_main.online_tab;
    drop_layout(page);
    auto* v = new QVBoxLayout(page);
    // The upper chart follows channel 0 alone; the splitter shares the height.
    auto* charts = make<QSplitter>(page, "wiz_chart_splitter");
    charts->setOrientation(Qt::Vertical);
    // Lifts any height limit set on the chart before, since the splitter could not enlarge it
    // beyond that; the minimum keeps it readable when the splitter is dragged.
    f_main.wiz_dp_Chart->setMaximumHeight(QWIDGETSIZE_MAX);
    f_main.wiz_dp_Chart->setMinimumHeight(120);
    charts->addWidget(f_main.wiz_dp_Chart);
    charts->addWidget(f_main.wiz_Chart);
    charts->setStretchFactor(0, 1);
    charts->setStretchFactor(1, 3);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(charts, 1);
    row->addLayout(left, 1);
    if (f_main.wiz_channel_online)
        row->addWidget(f_main.wiz_channel_online);
    v->addLayout(row, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(f_main.wiz_start_meas_btn);
    const std::pair<const char*, const char*> names[] = {{"clear_wiz_online_chart_btn", "Clear Graph"},
                                                         {"auto_wiz_online", "Auto"},
                                                         {"Scale_wiz_online", "Scale"},
                                                         {"wiz_online_table_btn", "Table"}};
    // Matched with the names above by position: entry 0 of one list belongs to entry 0 of the
    // other. A new button needs an entry in both lists and a higher loop bound.
    QPushButton** targets[] = {&clear_wiz_online_chart_btn, &auto_wiz_online, &Scale_wiz_online, &wiz_online_table_btn};
    for (int i = 0; i < 4; ++i) {
        *targets[i] = makeText<QPushButton>(page, names[i].first, tr_(names[i].second, names[i].second));
        buttons->addWidget(*targets[i]);
    }
    // The conductivity chart window, offered for the conductivity logger only.
    auto* conductivity = makeText<QPushButton>(page, "conductivity_chart_btn", tr_("conductivity", "Conductivity"));
    conductivity->setHidden(true);
    buttons->addWidget(conductivity);
    connect(conductivity, &QPushButton::clicked, this, [this] {
        if (QWidget* chart = f_main.conductivity_chart_Form) {
            chart->show();
            chart->raise();
        }
    });
    buttons->addStretch(1);
    for (QProgressBar* gauge : {f_main.battery2, f_main.wiz_online_bat_cap_gauge}) {
        gauge->setFixedWidth(gaugeWidth);
        buttons->addWidget(gauge);
    }
    // The buttons span the page, under the channel list too, so none is squeezed.
    v->addLayout(buttons);

    QCustomPlot* dp = f_main.wiz_dp_Chart;
    // This becomes graph 0 of the upper chart, the index that online_titles and
    // wiz_add_chart_value use. Another graph added before it would receive the readings instead.
    QCPGraph* g = dp->addGraph();
    g->setObjectName(QStringLiteral("pressure_difference"));
    g->setName(QStringLiteral("pressure_difference"));
    chart_title_element(dp);
    chart_title_element(f_main.wiz_Chart);

    connect(clear_wiz_online_chart_btn, &QPushButton::clicked, this, [this] { guarded([this] { clear_wiz_chart_series(); }); });
    connect(auto_wiz_online, &QPushButton::clicked, this, [this] {
        guarded([this] {
            for (QCustomPlot* c : {f_main.wiz_Chart, f_main.wiz_dp_Chart}) {
                // The property is the switch that wiz_add_chart_value reads on each reading.
                // Setting it resumes automatic scaling, and the rescale here applies it at once
                // without waiting for the next value; only visible graphs count.
                c->setProperty("automatic", true);
                c->rescaleAxes(true);
                c->replot();
            }
        });
    });
    connect(Scale_wiz_online, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Automatic scaling is switched off first, otherwise the next reading would rescale
            // the axes and undo the ranges.
            f_main.wiz_Chart->setProperty("automatic", false);
            f_main.wiz_dp_Chart->setProperty("automatic", false);
            f_main.init_online_graf();
        });
    });
    connect(wiz_online_table_btn, &QPushButton::clicked, this, [this] {
        if (f_main.online_table_Form)
            f_main.online_table_Form->show();
    });
    // The upper plot area follows the lower one's, so both time axes line up.
    connect(f_main.wiz_Chart, &QCustomPlot::afterReplot, this, [this] { guarded([this] { align_upper_chart(); }); });
    for (QCustomPlot* c : {f_main.wiz_Chart, f_main.wiz_dp_Chart}) {
        c->setProperty("automatic", true);
        connect(c, &QCustomPlot::mouseDoubleClick, this, [this, c] { guarded([this, c] { axis_dialog(c); }); });
    }

    // The main window hands every new device's channels and every reading to this page.
    f_main.wiz_build_chart_series = [this](std::uint16_t active) {
        // Old graphs are removed before new ones are added, so no channel gets two graphs with the
        // same name. Bit n of the mask tells whether channel n starts visible: with active = 5
        // (binary 101) channels 0 and 2 are shown and channel 1 is created hidden. Conductivity
        // channels get no graph here.
        axis_label_formats();
        wiz_free_chart_series();
        for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste())
            if (!isConductivityChannel(e.ch))
                wiz_add_chart_series(e.ch, (active >> e.ch & 1) != 0);
    };
    f_main.wiz_add_chart_value = [this](int ch, double value) {
        // With a raincatcher, channel 6 is passed on as channel 0, because only channel 0 feeds
        // the upper chart. A reading of 2.5 on channel 6 thus lands there and in CH_0, if that
        // series exists, but not in CH_6.
        wiz_add_chart_value(ch == rainChannel && f_main.device_is_raincatcher ? 0 : ch, value);
    };
}

void T_Wizard_Tool_Pages::build_search()
{
    QWidget* page = f_main.db_tab;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    wiz_scan_hd_btn = makeText<QPushButton>(page, "scan_hd_btn", tr_("scan_harddisc", "Scan Harddisc"));
    wiz_db_gauge = make<QProgressBar>(page, "wiz_db_gauge");
    wiz_db_gauge->hide();
    wiz_db_status_lbl = make<QLabel>(page, "wiz_db_status_lbl");
    top->addWidget(wiz_scan_hd_btn);
    top->addWidget(wiz_db_gauge, 1);
    top->addWidget(wiz_db_status_lbl, 1);
    v->addLayout(top);
    auto* grids = new QHBoxLayout;
    serial_grid = make<QTableWidget>(page, "serial_grid");
    file_grid = make<QTableView>(page, "file_grid");
    for (QTableView* grid : {static_cast<QTableView*>(serial_grid), file_grid}) {
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setTabKeyNavigation(false); // Tab goes on to the page's back picture; the arrows walk the rows
    }
    serial_grid->setMaximumWidth(220);
    grids->addWidget(serial_grid);
    grids->addWidget(file_grid, 1);
    v->addLayout(grids, 1);
    grid_logic().rename_grids(serial_grid, file_grid);

    connect(wiz_scan_hd_btn, &QPushButton::clicked, this, [this] { guarded([this] { scan_harddisc(); }); });
    // Qt counts data rows from 0 while the grid logic counts the title as row 0, hence the added
    // 1. A press on the first serial number is reported as row 1.
    connect(serial_grid, &QTableWidget::cellPressed, this, [this](int row) {
        guarded([this, row] { grid_logic().serial_gridMouseDown(row + 1, file_grid, serial_grid); });
    });
    connect(file_grid, &QTableView::pressed, this, [this](const QModelIndex& index) {
        guarded([this, index] {
            grid_logic().file_gridMouseDown(false, index.column(), index.row() + 1, file_grid, serial_grid);
        });
    });
    connect(file_grid->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int col) {
        // The header stands for row 0 of the grid logic, so a press on a column title is reported
        // with that row and the column number.
        guarded([this, col] { grid_logic().file_gridMouseDown(false, col, 0, file_grid, serial_grid); });
    });
    // The title row is the header: a double click there never reaches this.
    connect(file_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { guarded([this, index] { file_grid_double_click(index.row() + 1); }); });
}

// ---- tiles --------------------------------------------------------------------------

void T_Wizard_Tool_Pages::prepare_catalogue_pages()
{
    // Shared start of the reading, chart and search tiles. Clearing the online flag at the end
    // keeps a later scan from being taken for one started by the online tile.
    load_first_serial();
    set_directory(TIniHandler::getInstance().ExportDir());
    f_main.wiz_online_clicked = false;
}

void T_Wizard_Tool_Pages::load_first_serial()
{
    guarded([this] {
        grid_logic().update_serial_grid(serial_grid);
        // The serial number is read from column 1 of the first row. With an empty list or a
        // missing cell an empty serial number is selected, so the file grid does not depend on a
        // device being in the catalogue. The method guards itself, so callers carry on after a
        // logged failure.
        const QTableWidgetItem* first = serial_grid->rowCount() > 0 ? serial_grid->item(0, 1) : nullptr;
        grid_logic().set_selected_sn(first ? first->text() : QString(), serial_grid, file_grid);
    });
}

void T_Wizard_Tool_Pages::reading_tile()
{
    prepare_catalogue_pages();
    f_main.scan_from_wizard = true;
}

void T_Wizard_Tool_Pages::chart_tile()
{
    prepare_catalogue_pages();
}

void T_Wizard_Tool_Pages::search_tile()
{
    prepare_catalogue_pages();
}

void T_Wizard_Tool_Pages::online_tile()
{
    // Both flags must be set before the scan is triggered, since the table of contents callback
    // checks the online flag. prepare_catalogue_pages is not used here because it would clear that
    // flag. The titles first show the device known so far and are set again when the scan reports.
    f_main.scan_from_wizard = true;
    load_first_serial();
    f_main.wiz_online_clicked = true;
    online_titles();
    f_main.Scannow1->trigger();
    f_main.hide_progress();
}

void T_Wizard_Tool_Pages::convert_tile()
{
    // The action is looked up by its object name; if the window has none of that name, the tile
    // does nothing.
    if (auto* a = f_main.findChild<QAction*>(QStringLiteral("FileConverter1")))
        a->trigger();
}

// ---- reading ------------------------------------------------------------------------

void T_Wizard_Tool_Pages::read_last_record()
{
    // Set before the scan is triggered, so that the flag is already in place for whatever the scan
    // calls.
    f_main.wiz_read_direct = true;
    for (QWidget* w : std::initializer_list<QWidget*>{f_main.Record_overview2, f_main.wiz_scan_btn, f_main.wiz_read_btn})
        w->hide();
    f_main.Scannow1->trigger();
}

void T_Wizard_Tool_Pages::read_records()
{
    for (QWidget* w : std::initializer_list<QWidget*>{f_main.Record_overview2, f_main.wiz_scan_btn, f_main.wiz_read_btn})
        w->show();
    f_main.Scannow1->trigger();
}

// ---- inspect data chart -------------------------------------------------------------

void T_Wizard_Tool_Pages::fill_drives()
{
    // Clearing and refilling would otherwise emit index changes for entries the user never chose.
    const QSignalBlocker block(wiz_drive);
    wiz_drive->clear();
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady())
            wiz_drive->addItem(s.rootPath(), s.rootPath());
    const QString root = QStorageInfo(f_dir).rootPath();
    int index = wiz_drive->findData(root);
    // The folder may lie on a volume that the loop left out, for example one that is not ready.
    // Its root is then added, so the box always shows the drive of the current folder.
    if (index < 0) {
        wiz_drive->addItem(root, root);
        index = wiz_drive->count() - 1;
    }
    wiz_drive->setCurrentIndex(index);
}

void T_Wizard_Tool_Pages::set_directory(const QString& dir)
{
    // The folder must be stored before fill_drives, which derives the selected drive from it.
    f_dir = QDir::cleanPath(dir);
    fill_drives();
    wiz_Directory->clear();
    QDir d(f_dir);
    // Each entry keeps its full path in UserRole, and activating it calls this method again with
    // that path. For /data/logger the list starts with ".." leading to /data, then "logger" in
    // bold, then the indented subfolders. A root has no parent entry.
    if (!d.isRoot()) {
        auto* up = new QListWidgetItem(QStringLiteral(".."), wiz_Directory);
        up->setData(Qt::UserRole, QFileInfo(f_dir).absolutePath());
    }
    // At a root the file name part is empty, so the whole path, such as "/", is shown instead.
    auto* here = new QListWidgetItem(QFileInfo(f_dir).fileName().isEmpty() ? f_dir : QFileInfo(f_dir).fileName(),
                                     wiz_Directory);
    here->setData(Qt::UserRole, f_dir);
    QFont bold = here->font();
    bold.setBold(true);
    here->setFont(bold);
    for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(QStringLiteral("  ") + sub, wiz_Directory);
        item->setData(Qt::UserRole, d.filePath(sub));
    }
    f_files->start_dir_scan(f_dir);
    File_ListView->header()->resizeSections(QHeaderView::ResizeToContents);
}

void T_Wizard_Tool_Pages::on_file_list_select(const platform::Message& m)
{
    if (m.msg != platform::WM_FILE_LIST_SELECT)
        return;
    // Value 1 only shows the full path in the line below the list; value 0 opens the file in the
    // viewer. Other values are ignored.
    if (m.wParam == 1)
        file_ed->setText(f_dir + QLatin1Char('/') + f_files->_file_name());
    else if (m.wParam == 0)
        wiz_open_selected_file();
}

void T_Wizard_Tool_Pages::wiz_open_selected_file()
{
    // The measurement is stopped before the selection is checked, so it ends even when no existing
    // file is selected and the method returns early.
    f_main.stop_online_measurement();
    const QString name = f_files->_file_name();
    const QString path = f_dir + QLatin1Char('/') + name;
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (f_main.links.viewer_load_file)
        f_main.links.viewer_load_file(path);
    f_main.start_viewer();
}

// ---- online graph -------------------------------------------------------------------

void T_Wizard_Tool_Pages::online_titles()
{
    const T_Device& dev = f_main.A_Device_Handler->device();
    const bool rain = f_main.device_is_raincatcher;
    const QString who = tr_("Serial Number", "Serial Number") + QStringLiteral(" : ") + QString::number(dev.SN()) +
                        QStringLiteral("   ") + isolated(dev.Identity());
    T_Channel_names& names = T_Channel_names::getInstance();
    chart_title_element(f_main.wiz_dp_Chart)
        ->setText(names.get_longname_by_index(rain ? rainChannel : 0) + (rain ? QStringLiteral("  -> ") : QStringLiteral(" -> ")) +
                  who);
    chart_title_element(f_main.wiz_Chart)->setText(who);
    // The upper chart starts afresh for the device named in the title, so values of a previous
    // device do not mix with new ones. The graphs of the lower chart are kept here;
    // wiz_build_chart_series replaces them.
    if (f_main.wiz_dp_Chart->graphCount() > 0)
        f_main.wiz_dp_Chart->graph(0)->data()->clear();
    f_main.act_ind = -1;
    f_main.wiz_dp_Chart->replot();
    f_main.wiz_Chart->replot();
}

void T_Wizard_Tool_Pages::align_upper_chart()
{
    const QRect lower = f_main.wiz_Chart->axisRect()->rect();
    QCPAxisRect* upper = f_main.wiz_dp_Chart->axisRect();
    const int left = lower.left();
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. With a chart 800
    // wide and a rectangle from 50 to 749, the right margin is 800 - 749 - 1 = 50.
    const int right = f_main.wiz_Chart->width() - lower.right() - 1;
    const QMargins m = upper->margins();
    // Runs after every repaint of the lower chart, so it stops here when the margins already fit
    // and spares the upper chart a repaint.
    if (upper->autoMargins() == (QCP::msTop | QCP::msBottom) && m.left() == left && m.right() == right)
        return;
    // Left and right must leave the automatic margins, or the plot would compute them anew from
    // its own labels and overwrite the values set below.
    upper->setAutoMargins(QCP::msTop | QCP::msBottom);
    upper->setMargins(QMargins(left, m.top(), right, m.bottom()));
    f_main.wiz_dp_Chart->replot(QCustomPlot::rpQueuedReplot);
}

// Pressures on the left and temperatures on the right in the decimals of the programming units.
void T_Wizard_Tool_Pages::axis_label_formats()
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    QCustomPlot* c = f_main.wiz_Chart;
    const std::pair<QCPAxis*, int> axes[] = {{c->yAxis, units._selected_press_Unit()._decimal()},
                                             {c->yAxis2, units._selected_temp_unit()._decimal()}};
    for (auto [axis, decimals] : axes) {
        // Format "f" is fixed notation, so the precision means digits after the point: with 2
        // decimals, 1.5 is labelled 1.50.
        axis->setNumberFormat(QStringLiteral("f"));
        axis->setNumberPrecision(decimals);
    }
}

QCPGraph* T_Wizard_Tool_Pages::series(int ch) const
{
    QCustomPlot* c = f_main.wiz_Chart;
    const QString name = wizard_pages::series_name(ch);
    for (int i = 0; i < c->graphCount(); ++i)
        if (c->graph(i)->objectName() == name)
            return c->graph(i);
    return nullptr;
}

void T_Wizard_Tool_Pages::wiz_free_chart_series()
{
    QCustomPlot* c = f_main.wiz_Chart;
    // Goes from the last graph to the first, because removing one moves the following graphs down
    // by an index.
    for (int i = c->graphCount() - 1; i >= 0; --i)
        c->removeGraph(i);
}

void T_Wizard_Tool_Pages::wiz_add_chart_series(int ch, bool active)
{
    QCustomPlot* c = f_main.wiz_Chart;
    const wizard_pages::T_Series_Axis side = wizard_pages::series_axis(ch);
    QCPGraph* g = c->addGraph(c->xAxis, side == wizard_pages::saRight ? c->yAxis2 : c->yAxis);
    g->setObjectName(wizard_pages::series_name(ch));
    g->setProperty("channel", ch);
    g->setName(T_Channel_names::getInstance().get_shortname_by_index(ch));
    const QColor colour = T_Color_Manager::get_Instance().color(ch);
    g->setPen(QPen(colour, 2, Qt::SolidLine));
    const QCPScatterStyle::ScatterShape shape = side == wizard_pages::saLeft    ? QCPScatterStyle::ssCircle
                                                : side == wizard_pages::saRight ? QCPScatterStyle::ssTriangle
                                                                                : QCPScatterStyle::ssSquare;
    g->setScatterStyle(QCPScatterStyle(shape, colour, colour, 1));
    // An inactive channel still gets its graph, only hidden. wiz_add_chart_value checks the
    // activation with each reading and can show it later without rebuilding the series.
    g->setVisible(active);
    c->replot(QCustomPlot::rpQueuedReplot);
}

void T_Wizard_Tool_Pages::wiz_add_chart_value(int ch, double value)
{
    // The time axis is in seconds since 1970; dividing by 1000.0 keeps the milliseconds as a
    // fraction, so 1500 ms becomes 1.5. Both charts get the same value, which keeps a reading at
    // the same place on both.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // A channel without a graph is skipped here, but channel 0 still reaches the upper chart
    // below. A missing history hides the graph, though the value is stored all the same.
    if (QCPGraph* g = series(ch)) {
        const T_Messwerte* history = T_ChannelListObserver::getInstance().werte(ch);
        g->setVisible(history && history->_activated_ch());
        g->addData(now, value);
        QCustomPlot* c = f_main.wiz_Chart;
        if (c->property("automatic").toBool())
            c->rescaleAxes(true);
        c->replot(QCustomPlot::rpQueuedReplot);
    }
    if (ch != 0)
        return;
    QCustomPlot* dp = f_main.wiz_dp_Chart;
    if (dp->graphCount() == 0)
        return;
    QCPGraph* g = dp->graph(0);
    // The pen is set with each reading because the graph outlives a change of device, and a
    // raincatcher uses the colour of channel 6.
    g->setPen(QPen(T_Color_Manager::get_Instance().color(f_main.device_is_raincatcher ? rainChannel : 0), 2));
    g->addData(now, value);
    if (dp->property("automatic").toBool())
        dp->rescaleAxes(true);
    dp->replot(QCustomPlot::rpQueuedReplot);
}

void T_Wizard_Tool_Pages::clear_wiz_chart_series()
{
    for (QCustomPlot* c : {f_main.wiz_Chart, f_main.wiz_dp_Chart}) {
        // Only the points are removed. The graphs stay with their names, axes and colours, so the
        // next reading continues in the same series.
        for (int i = 0; i < c->graphCount(); ++i)
            c->graph(i)->data()->clear();
        c->replot();
    }
    if (f_main.conductivity_chart_Form)
        f_main.conductivity_chart_Form->clear_wiz_charts();
    f_main.act_ind = -1;
    if (f_main.online_table_Form)
        f_main.online_table_Form->act_index(-1);
}

void T_Wizard_Tool_Pages::axis_dialog(QCustomPlot* chart)
{
    const bool lower = chart == f_main.wiz_Chart;
    Tchart_axis_form form(&f_main);
    form._l_min(chart->yAxis->range().lower);
    form._l_max(chart->yAxis->range().upper);
    // The upper chart is edited by its left axis alone. The range 0 to 1 merely fills the form and
    // is not written back, since the right range is applied for the lower chart only.
    form._r_min(lower ? chart->yAxis2->range().lower : 0);
    form._r_max(lower ? chart->yAxis2->range().upper : 1);
    form._has_right_axis(lower);
    platform::PromptRequest request;
    request.custom = [&form](QWidget*) { return form.exec(); };
    // On cancel both the ranges and automatic scaling stay as they were. After acceptance
    // automatic scaling goes off, or the next reading would replace the entered limits.
    if (platform::prompts().ask(&f_main, request).result != QDialog::Accepted)
        return;
    chart->setProperty("automatic", false);
    chart->yAxis->setRange(form._l_min(), form._l_max());
    if (lower)
        chart->yAxis2->setRange(form._r_min(), form._r_max());
    chart->replot();
}

// ---- search data --------------------------------------------------------------------

void T_Wizard_Tool_Pages::file_grid_double_click(int row)
{
    const QString shown = wizard_pages::file_grid_path(*file_grid, row);
    if (shown.isEmpty())
        return;
    // A file that holds another recording now is not opened as this row.
    const QString path = grid_logic().file_to_open(file_grid, row).value_or(shown);
    // When the grid logic returns no value, the path shown in the row is tried. When it returns an
    // empty path, or the file does not exist, the user gets the warning, which names the path
    // shown in the grid.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const TDbFormLinks& links = db_form_links();
        // A file the viewer already holds is not loaded a second time; the viewer is merely
        // brought up. Without the viewer_holds_file link the file is loaded each time.
        if (!(links.viewer_holds_file && links.viewer_holds_file(path)) && f_main.links.viewer_load_file)
            f_main.links.viewer_load_file(path);
        f_main.start_viewer();
        return;
    }
    platform::messageBox(&f_main, QString(), not_opened_text(shown), platform::PromptIcon::Warning);
}

void T_Wizard_Tool_Pages::scan_harddisc()
{
    const QString start = TIniHandler::getInstance().ExportDir();
    QString dir;
    if (db_form_links().choose_dir)
        dir = db_form_links().choose_dir(&f_main, start).value_or(QString());
    else
        dir = platform::getExistingDirectory(&f_main, QString(), start);
    // An empty folder means the choice was cancelled: nothing is scanned and only the serial list
    // is reloaded.
    if (!dir.isEmpty()) {
        wiz_db_gauge->show();
        T_Scan_Result result;
        // Any exception, not just a standard one, must take the gauge off the page and reload the
        // list, as part of the folder may already be in the catalogue. It is then thrown on, and
        // guarded() in the button handler logs the standard ones.
        try {
            result = scan_folder(grid_logic(), dir, wiz_db_gauge, wiz_db_status_lbl, serial_grid);
        } catch (...) {
            wiz_db_gauge->hide();
            load_first_serial();
            throw;
        }
        wiz_db_gauge->hide();
        // Reloaded before the result is shown, so the list is up to date behind any message; it is
        // loaded once more if show_scan_result returns true.
        load_first_serial();
        // Told as the data window tells it: the label ends on what was done, skipped files are named.
        if (result.started && show_scan_result(&f_main, wiz_db_status_lbl, result))
            load_first_serial();
        return;
    }
    load_first_serial();
}
