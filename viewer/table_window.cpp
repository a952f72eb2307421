#include "table_window.h"

#include "new_viewer.h"
#include "record_information.h"
#include "table_export.h"
#include "tab_ruler.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "device/Data_Handler.h"
#include "platform/messages.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace viewer {

QVariant TCellModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return f_cell(index.row(), index.column());
}

void TCellModel::reset(int rows, int cols)
{
    beginResetModel();
    f_rows = rows, f_cols = cols;
    endResetModel();
}

} // namespace viewer

namespace {

QTableWidget* header_table(QWidget* parent, const char* name)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setDefaultSectionSize(16);
    t->setMaximumHeight(125);
    return t;
}

QTableView* data_table(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(16);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->setModel(model);
    return v;
}

void fill_header(QTableWidget* t, const std::vector<QStringList>& rows)
{
    t->setRowCount(int(rows.size()));
    t->setColumnCount(rows.empty() ? 0 : int(rows[0].size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[std::size_t(r)][c]));
}

viewer::GridRows rows_of(const QTableWidget* t, int from)
{
    viewer::GridRows rows;
    for (int r = from; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        rows.push_back(cells);
    }
    return rows;
}

viewer::GridRows rows_of(const QAbstractItemModel* m, const std::function<void(int, int)>& row_done)
{
    viewer::GridRows rows;
    const int count = m->rowCount();
    rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows.push_back(cells);
        if (row_done)
            row_done(r, count);
    }
    return rows;
}

QString tr_(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QString::fromLatin1(key), QString::fromLatin1(def));
}

// A PDF file's state before printing, so an unchanged file is known as not written.
QString file_stamp(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() ? QString::number(fi.size()) + QLatin1Char('@') + QString::number(fi.lastModified().toMSecsSinceEpoch())
                       : QString();
}

} // namespace

Tany_table_from::Tany_table_from(T_MesuredData& rec, int record_index, QWidget* parent)
    : QMainWindow(parent), table_MeasuredData(rec)
{
    setObjectName(QStringLiteral("any_table_from_") + QString::number(record_index));
    setWindowTitle(rec.record_number + QLatin1Char(' ') + QFileInfo(rec.file_name).fileName());
    resize(628, 538);
    f_layout = viewer::table_layout(rec);
    auto* central = new QWidget(this);
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    page_control = new QTabWidget(central);
    page_control->setObjectName(QStringLiteral("page_control"));
    cl->addWidget(page_control, 1);
    progress_panel = new QWidget(central);
    progress_panel->setObjectName(QStringLiteral("progress_panel"));
    progress_panel->setFixedHeight(19);
    auto* pl = new QHBoxLayout(progress_panel);
    pl->setContentsMargins(4, 0, 4, 0);
    pl->addWidget(new QLabel(QStringLiteral("processing"), progress_panel));
    gauge = new QProgressBar(progress_panel);
    gauge->setObjectName(QStringLiteral("gauge"));
    gauge->setTextVisible(false);
    pl->addWidget(gauge, 1);
    progress_panel->hide();
    cl->addWidget(progress_panel);
    setCentralWidget(central);

    data_tab = new QWidget;
    data_tab->setObjectName(QStringLiteral("data_tab"));
    auto* dl = new QVBoxLayout(data_tab);
    auto* split = new QSplitter(Qt::Vertical, data_tab);
    header_grid = header_table(split, "header_grid");
    f_data_model = new viewer::TCellModel(viewer::data_rows(rec), viewer::table_columns(f_layout),
                                          [this](int r, int c) {
                                              return viewer::data_cell(f_layout, table_MeasuredData, r, c);
                                          },
                                          this);
    data_grid = data_table(split, "data_grid", f_data_model);
    dl->addWidget(split);
    page_control->addTab(data_tab, QStringLiteral("Data"));

    WL_TAB = new QWidget;
    WL_TAB->setObjectName(QStringLiteral("WL_TAB"));
    auto* wl = new QVBoxLayout(WL_TAB);
    wl_header_grid = header_table(WL_TAB, "wl_header_grid");
    f_wl_model = new viewer::TCellModel(viewer::data_rows(rec), 5,
                                        [this](int r, int c) { return viewer::wl_cell(f_layout, table_MeasuredData, r, c); },
                                        this);
    wl_grid = data_table(WL_TAB, "wl_grid", f_wl_model);
    wl->addWidget(wl_header_grid);
    wl->addWidget(wl_grid, 1);
    if (rec.device_info.ConfigWaterLevel)
        page_control->addTab(WL_TAB, QStringLiteral("Water Level"));

    info_tab = new QWidget;
    info_tab->setObjectName(QStringLiteral("info_tab"));
    auto* il = new QVBoxLayout(info_tab);
    il->setSpacing(0);
    ruler = new TTabRuler(info_tab);
    il->addWidget(ruler);
    info_edit = new QTextEdit(info_tab);
    info_edit->setObjectName(QStringLiteral("info_edit"));
    info_edit->setReadOnly(true);
    info_edit->setLineWrapMode(QTextEdit::NoWrap);
    il->addWidget(info_edit);
    page_control->addTab(info_tab, QStringLiteral("Information"));

    user_data_sheet = new QWidget;
    user_data_sheet->setObjectName(QStringLiteral("user_data_sheet"));
    auto* ul = new QVBoxLayout(user_data_sheet);
    user_grid = header_table(user_data_sheet, "user_grid");
    user_grid->setMaximumHeight(QWIDGETSIZE_MAX);
    remarks = new QTextEdit(user_data_sheet);
    remarks->setObjectName(QStringLiteral("remarks"));
    remarks->setReadOnly(true);
    ul->addWidget(user_grid, 1);
    ul->addWidget(remarks);
    if (rec.has_user_meas)
        page_control->addTab(user_data_sheet, QStringLiteral("Measurements"));

    QMenu* data = menuBar()->addMenu(QStringLiteral("Data"));
    data->setObjectName(QStringLiteral("data_menu"));
    QAction* exp = data->addAction(QStringLiteral("Export for Excel"));
    exp->setObjectName(QStringLiteral("export_action"));
    connect(exp, &QAction::triggered, this, [this] { export_table(); });
    QAction* copy = data->addAction(QStringLiteral("Copy to Clipboard"));
    copy->setObjectName(QStringLiteral("copy_action"));
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(clipboard_text()); });
    QMenu* print = menuBar()->addMenu(tr_("print", "Print"));
    print->setObjectName(QStringLiteral("print_menu"));
    const auto print_action = [this, print](const char* name, const char* key, const char* def, void (Tany_table_from::*handler)()) {
        QAction* a = print->addAction(tr_(key, def));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    print_action("print_setup_action", "print_setup", "Printer Setup", &Tany_table_from::printer_setup);
    print_action("print_info_action", "PrintInfo", "Print Info", &Tany_table_from::print_info);
    print_action("print_table_action", "print_table", "Print Table", &Tany_table_from::print_table);
    connect(ruler, &TTabRuler::stops_changed, this, [this](const TTabRuler::Stops& stops) {
        guarded([&] {
            Tmy_ARR stored = TIniHandler::getInstance().report_tab_stops();
            std::copy(stops.begin(), stops.end(), stored.begin());
            TIniHandler::getInstance().report_tab_stops(stored);
            fill_information(stops);
        });
    });

    refresh_units();
    build_information();
    if (rec.has_user_meas)
        build_user_meas();
}

void Tany_table_from::refresh_units()
{
    const std::vector<int> channels = f_layout.channels;
    f_layout = viewer::table_layout(table_MeasuredData);
    f_layout.channels = channels; // the columns stay as they were made
    std::vector<QStringList> header;
    for (int r = 0; r < 5; ++r)
        header.push_back(viewer::header_row(f_layout, table_MeasuredData, r));
    fill_header(header_grid, header);
    std::vector<QStringList> wl_header;
    for (int r = 0; r < 5; ++r)
        wl_header.push_back(viewer::wl_header_row(f_layout, r));
    fill_header(wl_header_grid, wl_header);
    f_data_model->reset(viewer::data_rows(table_MeasuredData), viewer::table_columns(f_layout));
    f_wl_model->reset(viewer::data_rows(table_MeasuredData), 5);
}

Tany_table_from::~Tany_table_from() = default;

QPrinter& Tany_table_from::printer()
{
    if (!f_printer)
        f_printer = std::make_unique<QPrinter>();
    return *f_printer;
}

void Tany_table_from::guarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (const std::exception& e) {
        try {
            platform::showMessage(this, QString::fromStdString(e.what()));
        } catch (...) {
        }
    } catch (...) {
    }
}

void Tany_table_from::apply_tab_stops(const std::array<int, 4>& stops)
{
    // Each paragraph carries its own stops; the document's default ones are not used.
    QList<QTextOption::Tab> tabs;
    for (const int x : stops)
        tabs << QTextOption::Tab(x, QTextOption::LeftTab);
    QTextBlockFormat format;
    format.setTabPositions(tabs);
    format.setIndent(0);
    format.setTextIndent(0);
    format.setAlignment(Qt::AlignLeft);
    QTextCursor all(info_edit->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
    ruler->set_origin(info_edit->frameWidth() + int(info_edit->document()->documentMargin()));
}

void Tany_table_from::fill_information(const std::array<int, 4>& stops)
{
    f_info.fill_RichEdit(info_edit);
    apply_tab_stops(stops);
    info_edit->moveCursor(QTextCursor::Start);
}

void Tany_table_from::build_information()
{
    const Tmy_ARR stored = TIniHandler::getInstance().report_tab_stops();
    TTabRuler::Stops stops{};
    std::copy_n(stored.begin(), stops.size(), stops.begin());
    ruler->build_tab_markers(stops);
    viewer::build_information(f_info, table_MeasuredData, viewer::InfoContext::current());
    fill_information(stops);
}

void Tany_table_from::fill_wl_data()
{
    if (wl_already_shown)
        return;
    f_wl_model->reset(viewer::data_rows(table_MeasuredData), 5);
    wl_already_shown = !table_MeasuredData.WL_time_list().empty();
}

void Tany_table_from::build_user_meas()
{
    const T_MesuredData& r = table_MeasuredData;
    const int rows = std::max(0, r.user_meas_row), cols = std::max(0, r.user_meas_col);
    user_grid->setRowCount(rows + 1);
    user_grid->setColumnCount(cols + 1);
    const QString root = TWorkingDirHandler::getInstance().data_root();
    const QString head_file = root + QStringLiteral("/header.txt");
    const QString rows_file = root + QStringLiteral("/rows.txt");
    if (QFileInfo::exists(head_file))
        if (const auto head = TUnicodeFile::readLines(head_file, UTF16LE))
            for (int c = 0; c < head->size() && c <= cols; ++c)
                user_grid->setItem(0, c, new QTableWidgetItem(head->at(c)));
    if (QFileInfo::exists(rows_file))
        if (const auto first = TUnicodeFile::readLines(rows_file, UTF16LE))
            for (int k = 0; k < first->size() && k <= rows; ++k)
                user_grid->setItem(k, 0, new QTableWidgetItem(first->at(k)));
    // The stored list may hold fewer cells than its row and column counts claim.
    for (int row = 1; row <= rows; ++row)
        for (int c = 1; c <= cols; ++c) {
            const qsizetype i = qsizetype(row - 1) * cols + (c - 1);
            user_grid->setItem(row, c, new QTableWidgetItem(i < r.user_meas_list.size() ? r.user_meas_list[i] : QString()));
        }
    for (const QString& line : r.user_meas_comment)
        remarks->append(line);
}

void Tany_table_from::select_data(int row, int channel)
{
    int col = 1;
    for (std::size_t i = 0; i < f_layout.channels.size(); ++i)
        if (f_layout.channels[i] == channel)
            col = 4 + int(i);
    page_control->setCurrentWidget(data_tab);
    if (row >= 0 && row < f_data_model->rowCount())
        data_grid->setCurrentIndex(f_data_model->index(row, col));
}

bool Tany_table_from::event(QEvent* e)
{
    if (e->type() != platform::MessageEvent::type())
        return QMainWindow::event(e);
    try {
        const platform::Message& m = static_cast<platform::MessageEvent*>(e)->message;
        switch (m.msg) {
        case platform::WM_UPDATE_MSG:
            refresh_units();
            build_information();
            break;
        case platform::WM_SELECTDATA_MSG:
            select_data(int(m.wParam), int(m.lParam));
            break;
        case platform::WM_FILLWL_DATA:
            fill_wl_data();
            break;
        case platform::WM_SWITCH_DATA:
            if (m.wParam == 0)
                page_control->setCurrentWidget(data_tab);
            else if (m.wParam == 1 && page_control->indexOf(WL_TAB) >= 0)
                page_control->setCurrentWidget(WL_TAB);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // A refresh that fails leaves the table as it was.
    }
    return true;
}

void Tany_table_from::collect_rows(viewer::GridRows& header, viewer::GridRows& data, bool& grids,
                                   const std::function<void(int, int)>& row_done) const
{
    grids = true;
    if (page_control->currentWidget() == data_tab) {
        header = rows_of(header_grid, 1);
        data = rows_of(f_data_model, row_done);
    } else if (page_control->currentWidget() == WL_TAB) {
        header = rows_of(wl_header_grid, 1);
        data = rows_of(f_wl_model, row_done);
    } else {
        grids = false;
    }
}

QString Tany_table_from::clipboard_text() const
{
    if (page_control->currentWidget() == info_tab)
        return info_edit->toPlainText();
    viewer::GridRows header, data;
    bool grids = false;
    collect_rows(header, data, grids);
    return grids ? viewer::clipboard_text(header, data) : QString();
}

QString Tany_table_from::export_table()
{
    const QString folder = TIniHandler::getInstance().ExportDir() + QStringLiteral("/Excel");
    if (!QDir().mkpath(folder)) {
        platform::messageBox(this, windowTitle(),
                             QStringLiteral("Cannot create Directory :\n\r") + folder, platform::PromptIcon::Warning);
        return {};
    }
    const QString proposed = folder + QLatin1Char('/') + QFileInfo(table_MeasuredData.file_name).completeBaseName()
                             + QStringLiteral(".XL");
    const QString path = platform::getSaveFileName(this, windowTitle(), proposed, QStringLiteral("Text files (*.xl)"));
    if (path.isEmpty())
        return {};
    if (f_busy)
        return {};
    // The window stays responsive while the rows are collected, but takes no further command.
    f_busy = true;
    setEnabled(false);
    progress_panel->show();
    const auto done = qScopeGuard([this] {
        progress_panel->hide();
        setEnabled(true);
        f_busy = false;
    });
    viewer::GridRows header, data;
    bool grids = false;
    int shown = -1;
    collect_rows(header, data, grids, [this, &shown](int row, int rows) {
        gauge->setMaximum(rows);
        gauge->setValue(row);
        // Drawing the gauge after every row of a long recording would cost more than the export.
        const int step = std::max(1, rows / 200);
        if (row / step != shown) {
            shown = row / step;
            QApplication::processEvents();
        }
    });
    try {
        viewer::write_xl(path, viewer::xl_lines(table_MeasuredData, grids ? &header : nullptr, grids ? &data : nullptr));
    } catch (const EInOutError&) {
        platform::messageBox(this, windowTitle(), QStringLiteral("File I/O error."), platform::PromptIcon::Error);
        return {};
    }
    return path;
}

// ---------------------------------------------------------------- printing

namespace {
// The standard print dialog on the window's printer, through the prompt service.
bool ask_print(QWidget* parent, QPrinter& printer)
{
    platform::PromptRequest req;
    req.title = tr_("print", "Print");
    req.custom = [&printer](QWidget* p) {
        QPrintDialog dlg(&printer, p);
        return dlg.exec() == QDialog::Accepted ? int(platform::mrOk) : int(platform::mrCancel);
    };
    return platform::prompts().ask(parent, req).result == platform::mrOk;
}

QString pdf_target(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}
} // namespace

void Tany_table_from::printer_setup()
{
    platform::PromptRequest req;
    req.title = tr_("print_setup", "Printer Setup");
    req.custom = [this](QWidget* p) {
        QPageSetupDialog dlg(&printer(), p);
        return dlg.exec() == QDialog::Accepted ? int(platform::mrOk) : int(platform::mrCancel);
    };
    platform::prompts().ask(this, req);
}

void Tany_table_from::finish_print(bool ok, const QString& pdf_before)
{
    const QString pdf = pdf_target(printer());
    if (ok && !pdf.isEmpty()) {
        const QFileInfo fi(pdf);
        ok = fi.exists() && fi.size() > 0 && file_stamp(pdf) != pdf_before;
    }
    if (ok && printer().printerState() == QPrinter::Error)
        ok = false;
    if (!ok) {
        platform::messageBox(this, windowTitle(), QStringLiteral("Printing failed."), platform::PromptIcon::Error);
        return;
    }
    if (!pdf.isEmpty())
        platform::opener().openFile(pdf);
}

void Tany_table_from::print_info()
{
    if (!ask_print(this, printer()))
        return;
    const QString before = file_stamp(pdf_target(printer()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    printer().setDocName(QString());
    info_edit->print(&printer());
    finish_print(true, before);
}

void Tany_table_from::print_table()
{
    if (!ask_print(this, printer()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    printer().setDocName(windowTitle());
    const int R = viewer::table_rows_per_page(viewer::table_page_height(printer()));
    if (R < 1) {
        platform::messageBox(this, windowTitle(), QStringLiteral("The paper is too small to print the table."),
                             platform::PromptIcon::Warning);
        return;
    }
    viewer::TablePrint t;
    t.title = tr_("Identity", "Identity") + QLatin1Char(':') + table_MeasuredData.device_info.Identity
              + QLatin1Char(' ') + tr_("file", "File") + QLatin1Char(':')
              + QFileInfo(table_MeasuredData.file_name).fileName();
    t.header = rows_of(header_grid, 1);
    t.data = rows_of(f_data_model, {});
    for (int c = 0; c < f_data_model->columnCount(); ++c)
        t.column_widths.push_back(data_grid->columnWidth(c));
    const int pages = viewer::table_pages(std::max<int>(1, int(t.data.size())), R);
    if (pages > 1) {
        const QString text = tr_("Please_Note", "Please Note !") + QStringLiteral("\n\r")
                             + tr_("print_pages", "Printing the selected table will generate") + QLatin1Char(' ')
                             + QString::number(pages) + QLatin1Char(' ') + tr_("pages", "pages");
        if (platform::messageBox(this, windowTitle(), text, platform::PromptIcon::Warning,
                                 {platform::mrOk, platform::mrCancel}) != platform::mrOk)
            return;
    }
    const QString before = file_stamp(pdf_target(printer()));
    finish_print(viewer::print_table(printer(), t).has_value(), before);
}

// ---------------------------------------------------------------- generator

Tany_table_from* T_TableGenerator::find(const QString& caption) const
{
    const auto it = f_tables.find(caption);
    return it == f_tables.end() ? nullptr : it->second.data();
}

int T_TableGenerator::count() const
{
    return int(std::count_if(f_tables.begin(), f_tables.end(), [](const auto& e) { return !e.second.isNull(); }));
}

void T_TableGenerator::add_table(int record_index, bool floating)
{
    T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    if (record_index < 0 || record_index >= list.count())
        return;
    const QString caption = Tnew_viewer_form::table_caption(record_index);
    if (Tany_table_from* open = find(caption)) {
        if (open->isWindow()) {
            open->show();
            open->raise();
        } else {
            f_viewer.find_docked_table(caption);
        }
        return;
    }
    f_tables.erase(caption);
    T_MesuredData& rec = *list.at(record_index);
    auto* w = new Tany_table_from(rec, record_index);
    rec.has_table = true;
    if (floating) {
        // Closed from its title bar, the window is freed and forgotten.
        w->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(w, &QObject::destroyed, [&rec] { rec.has_table = false; });
        w->show();
    } else {
        QTabWidget* pages = f_viewer.table_page_control();
        w->setWindowFlags(Qt::Widget);
        pages->addTab(w, caption);
        pages->setCurrentWidget(w);
    }
    f_tables[caption] = w;
}

void T_TableGenerator::add_all_tables(bool floating)
{
    T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    for (int i = 0; i < list.count(); ++i)
        if (!find(Tnew_viewer_form::table_caption(i)))
            add_table(i, floating);
}

void T_TableGenerator::remove_table(int record_index)
{
    const QString caption = Tnew_viewer_form::table_caption(record_index);
    if (Tany_table_from* w = find(caption)) {
        if (!w->isWindow())
            f_viewer.remove_docked_table(caption);
        else
            delete w;
    }
    f_tables.erase(caption);
}

void T_TableGenerator::close_all_tables()
{
    for (auto& [caption, w] : f_tables)
        if (w) {
            if (!w->isWindow())
                f_viewer.remove_docked_table(caption);
            else
                delete w.data();
        }
    f_tables.clear();
}

void T_TableGenerator::recalc_tables_unit_change()
{
    for (auto& [caption, w] : f_tables)
        if (w && w->isWindow())
            platform::postMessage(w, platform::WM_UPDATE_MSG, 0, 0);
}

void T_TableGenerator::switch_data_tables(int kind)
{
    for (auto& [caption, w] : f_tables)
        if (w && w->isWindow())
            platform::postMessage(w, platform::WM_SWITCH_DATA, kind, 0);
}

void T_TableGenerator::select_data(int record_index, int point_index, int channel)
{
    if (Tany_table_from* w = find(Tnew_viewer_form::table_caption(record_index))) {
        platform::postMessage(w, platform::WM_FILLWL_DATA, 0, 0);
        platform::postMessage(w, platform::WM_SELECTDATA_MSG, point_index, channel);
    }
}
