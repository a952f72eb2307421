/*
 * Runs the converter's main window: the user gathers files from the browser lists, converts them
 * in one run and reads the report. f_file_list_to_convert is the true selection, and
 * selection_ListBox is redrawn from it by show_selection after each change. The settings are read
 * at the start, replaced when the settings dialog is accepted, and copied into a new
 * T_Batch_Conversion for each run. User actions pass through guarded, which turns exceptions into
 * messages. During a run f_running and the disabled controls keep the selection and the window in
 * place while paint events are handled.
 */
#include "quarlo_converter_main.h"

#include "folder_browser.h"
#include "settings_form.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/logFile.h"
#include "core/physical_units.h"
#include "data/measurement_list.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize kClientSize{958, 685};
constexpr QSize kMinimumSize{730, 570};
constexpr int kBottomPanelHeight = 41;
constexpr int kMinFolderHeight = 160;
const QString kMasks = QStringLiteral("*.EJU;*.WZ5");
const QString kCountText = QStringLiteral("Selected Files :");

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(pixmap));
    b->setIconSize(QSize(24, 24));
    b->setMinimumSize(40, 36);
    return b;
}

// Compares files and not just strings, so one file reached by two paths, for instance through a
// link, counts as listed.
bool listed(const QStringList& paths, const QString& path)
{
    return std::any_of(paths.begin(), paths.end(), [&path](const QString& p) { return same_file_name(p, path); });
}

} // namespace

Tquarlo_converter_main_frm::Tquarlo_converter_main_frm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("quarlo_converter_main_frm"));
    setWindowTitle(QStringLiteral("QUARLO Converter"));
    TIniHandler& ini = TIniHandler::getInstance();
    f_gravity = ini.G();
    // The result is not used; the call only makes sure that the instance exists before a run asks
    // it for the unit.
    T_PHYSICAL_UNITS::getInstance();
    build_controls();
    // If reading fails, the user gets a message, f_settings keeps its default values and the
    // window still opens. The next line then finds no input folder and starts at the default one.
    guarded([&] { f_settings = T_Converter_Settings::read(ini); });
    point_browser_at(f_settings.input_dir);
    show_selection();
    resize(kClientSize);
    // Comes after resize, so that what load_Form restores takes precedence over the built-in size.
    ini.load_Form(*this);
}

// The measurement list outlives the window and still holds the last recording read, since it is
// otherwise emptied only when the next file is read.
Tquarlo_converter_main_frm::~Tquarlo_converter_main_frm()
{
    T_Mesured_Data_List::getInstance().clean_measurement_list();
}

// Builds all widgets before any of them is used: the constructor fills the lists right afterwards.
// Each widget has a Qt parent that deletes it, so the member pointers own nothing.
void Tquarlo_converter_main_frm::build_controls()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("&Close"));
    exit->setObjectName(QStringLiteral("file_exit_Action"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Goes through close, so the menu entry also passes closeEvent and its check for a run in
    // progress.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    QAction* settings = options->addAction(QStringLiteral("&General Settings"));
    settings->setObjectName(QStringLiteral("settings_Action"));
    connect(settings, &QAction::triggered, this, [this] { guarded([this] { settings_ActionExecute(); }); });

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    work_panel = new QWidget(central);
    auto* work = new QHBoxLayout(work_panel);

    auto* browser = new QVBoxLayout;
    input_Drive = new T_Drive_Combo(work_panel);
    input_Drive->setObjectName(QStringLiteral("input_Drive"));
    auto* splitter = new QSplitter(Qt::Vertical, work_panel);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(4);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: black; }"));
    // Neither list can be dragged away entirely; the folder list also keeps at least
    // kMinFolderHeight.
    splitter->setChildrenCollapsible(false);
    input_dir = new T_Folder_List(splitter);
    input_dir->setObjectName(QStringLiteral("input_dir"));
    input_dir->setMinimumHeight(kMinFolderHeight);
    input_FileListBox = new T_File_List(kMasks, splitter);
    input_FileListBox->setObjectName(QStringLiteral("input_FileListBox"));
    splitter->addWidget(input_dir);
    splitter->addWidget(input_FileListBox);
    browser->addWidget(input_Drive);
    browser->addWidget(splitter, 1);
    link_drive_and_folder(input_Drive, input_dir);
    // Follows changes of the folder only. When the same folder is set again no signal comes, which
    // is why point_browser_at fills the file list directly.
    connect(input_dir, &T_Folder_List::directoryChanged, input_FileListBox, &T_File_List::setDirectory);
    work->addLayout(browser, 1);

    auto* middle = new QVBoxLayout;
    add_btn = pictureButton(work_panel, "add_btn", QStyle::SP_ArrowRight);
    remove_btn = pictureButton(work_panel, "remove_btn", QStyle::SP_ArrowLeft);
    select_add_all = pictureButton(work_panel, "select_add_all", QStyle::SP_MediaSeekForward);
    middle->addStretch(1);
    middle->addWidget(add_btn);
    middle->addWidget(remove_btn);
    middle->addWidget(select_add_all);
    middle->addStretch(1);
    work->addLayout(middle);

    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    clear_selection_btn = new QPushButton(QStringLiteral("Clear Selection"), work_panel);
    clear_selection_btn->setObjectName(QStringLiteral("clear_selection_btn"));
    start_convert_btn = new QPushButton(QStringLiteral("Convert"), work_panel);
    start_convert_btn->setObjectName(QStringLiteral("start_convert_btn"));
    start_convert_btn->setMinimumHeight(36);
    top->addWidget(clear_selection_btn);
    top->addWidget(start_convert_btn, 1);
    cnt_lbl = new QLabel(work_panel);
    cnt_lbl->setObjectName(QStringLiteral("cnt_lbl"));
    QFont bold = cnt_lbl->font();
    bold.setBold(true);
    bold.setPointSize(10);
    cnt_lbl->setFont(bold);
    selection_ListBox = new QListWidget(work_panel);
    selection_ListBox->setObjectName(QStringLiteral("selection_ListBox"));
    selection_ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addLayout(top);
    right->addWidget(cnt_lbl);
    right->addWidget(selection_ListBox, 1);
    work->addLayout(right, 1);
    outer->addWidget(work_panel, 1);

    auto* bottom = new QWidget(central);
    bottom->setObjectName(QStringLiteral("bottom_panel"));
    bottom->setFixedHeight(kBottomPanelHeight);
    auto* bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(4, 2, 4, 0);
    bl->setSpacing(0);
    Gauge = new QProgressBar(bottom);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setStyleSheet(QStringLiteral("QProgressBar { background: #c0c0c0; text-align: center; }"
                                        "QProgressBar::chunk { background: rgb(232, 216, 23); }"));
    // Shown only for the time of a run.
    Gauge->hide();
    StatusBar1 = new QStatusBar(bottom);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int w : {100, 50}) {
        auto* panel = new QLabel(StatusBar1);
        panel->setFixedWidth(w);
        StatusBar1->addWidget(panel);
    }
    bl->addWidget(Gauge);
    bl->addStretch(1);
    bl->addWidget(StatusBar1);
    outer->addWidget(bottom);
    setCentralWidget(central);
    setMinimumSize(kMinimumSize);

    // Both dialogs are made once and used again each time, so their fields must be filled anew
    // before every showing.
    settings_Form = new Tsettings_Form(this);
    report_Form = new Treport_Form(this);

    connect(add_btn, &QToolButton::clicked, this, [this] { guarded([this] { add_selected_files(); }); });
    connect(remove_btn, &QToolButton::clicked, this, [this] { guarded([this] { remove_selected_files(); }); });
    connect(select_add_all, &QToolButton::clicked, this, [this] { guarded([this] { select_add_allClick(); }); });
    connect(clear_selection_btn, &QPushButton::clicked, this,
            [this] { guarded([this] { clear_selection_btnClick(); }); });
    connect(start_convert_btn, &QPushButton::clicked, this, [this] { guarded([this] { start_convert_btnClick(); }); });
    // A double click adds every highlighted file, not just the one under the pointer, as the add
    // button does.
    connect(input_FileListBox, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { add_selected_files(); }); });
    // The key handling in eventFilter depends on these two calls; without them the lists would
    // keep their key events to themselves.
    input_FileListBox->installEventFilter(this);
    selection_ListBox->installEventFilter(this);
}

// Slots must not let an exception escape into Qt's event loop, so each action ends here.
// EFolderError is caught first for its own text. Because of noexcept, an exception that is neither
// of the two types would terminate the program.
void Tquarlo_converter_main_frm::guarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (const EFolderError& e) {
        platform::messageBox(this, windowTitle(), e.text(), platform::PromptIcon::Error);
    } catch (const std::exception& e) {
        platform::messageBox(this, windowTitle(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
}

// Acts when the key is released and then hands the event on, so the lists keep their own key
// handling. Return and the keypad's Enter are separate key codes and both add files; Delete works
// only in the selection list.
bool Tquarlo_converter_main_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == input_FileListBox && (key == Qt::Key_Return || key == Qt::Key_Enter))
            guarded([this] { add_selected_files(); });
        else if (watched == selection_ListBox && key == Qt::Key_Delete)
            guarded([this] { remove_selected_files(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tquarlo_converter_main_frm::closeEvent(QCloseEvent* event)
{
    // A run lets paints through; the window stays until it ends.
    if (f_running) {
        event->ignore();
        return;
    }
    // Guarded, so a failure to store the window's state shows a message but does not keep the
    // window from closing.
    guarded([this] { TIniHandler::getInstance().save_Form(*this); });
    QMainWindow::closeEvent(event);
}

void Tquarlo_converter_main_frm::point_browser_at(const QString& folder)
{
    // The file list and the drive are set here as well, because setDirectory sends no signal for
    // an unchanged folder. Accepting the settings with the same input folder thus still refreshes
    // the files.
    if (input_dir->setDirectory(folder)) {
        input_FileListBox->setDirectory(input_dir->directory());
        input_Drive->show_drive_of(input_dir->directory());
        return;
    }
    // A vanished input folder: start at the default one below the data root.
    guarded([this] {
        const QString def = YFile::Get_known_Folder(TWorkingDirHandler::getInstance().working_dir_convention(),
                                                    QString::fromLatin1(IniKeys::_input_dir.subpath));
        // The result is not looked at. If the default folder is missing too, directory() still
        // names the folder shown before, and the two lines below keep the other lists in step with
        // it.
        input_dir->setDirectory(def);
        input_FileListBox->setDirectory(input_dir->directory());
        input_Drive->show_drive_of(input_dir->directory());
    });
}

// Rebuilds the list from f_file_list_to_convert, so highlights in selection_ListBox are lost. Code
// that needs the highlighted items must read them first.
void Tquarlo_converter_main_frm::show_selection()
{
    selection_ListBox->clear();
    selection_ListBox->addItems(f_file_list_to_convert);
    cnt_lbl->setText(kCountText + QString::number(f_file_list_to_convert.size()));
}

void Tquarlo_converter_main_frm::add_selected_files()
{
    // Taken from the file list itself, as the names to be joined to it are the ones shown there.
    const QString folder = input_FileListBox->directory();
    for (int i = 0; i < input_FileListBox->count(); ++i) {
        const QListWidgetItem* item = input_FileListBox->item(i);
        if (!item->isSelected())
            continue;
        const QString path = folder + QLatin1Char('/') + item->text();
        // Names that differ only in case are different files here.
        if (!listed(f_file_list_to_convert, path))
            f_file_list_to_convert << path;
    }
    show_selection();
}

void Tquarlo_converter_main_frm::remove_selected_files()
{
    // The texts are gathered before show_selection, whose clear deletes the items they come from.
    QStringList removed;
    for (const QListWidgetItem* item : selection_ListBox->selectedItems()) {
        f_file_list_to_convert.removeAll(item->text());
        removed << item->text();
    }
    unhighlight(removed);
    show_selection();
}

void Tquarlo_converter_main_frm::unhighlight(const QStringList& paths)
{
    // Convert adds the highlighted files first: a file the user took out of
    // the selection must not come back until it is highlighted again.
    const QString folder = input_FileListBox->directory();
    for (int i = 0; i < input_FileListBox->count(); ++i) {
        QListWidgetItem* item = input_FileListBox->item(i);
        // Matched as files through listed, so a file is unhighlighted even if it was added by
        // another path.
        if (listed(paths, folder + QLatin1Char('/') + item->text()))
            item->setSelected(false);
    }
}

void Tquarlo_converter_main_frm::select_add_allClick()
{
    // Entries whose names are not UTF-8 lack the selectable flag and stay out. Files already in
    // the selection are not added twice.
    input_FileListBox->selectAll();
    add_selected_files();
}

void Tquarlo_converter_main_frm::clear_selection_btnClick()
{
    // Must run before the list is cleared, since the list says which files to unhighlight. In the
    // other order the highlights would stay, and the next Convert would bring the files back.
    unhighlight(f_file_list_to_convert);
    f_file_list_to_convert.clear();
    show_selection();
}

// Takes in the highlighted files, locks the controls, runs the conversion and unlocks them on
// success and failure alike before anything is shown. With nothing selected the run returns at
// once and the report gives 0 files converted.
void Tquarlo_converter_main_frm::start_convert_btnClick()
{
    if (f_running)
        return;
    f_log_list.clear();
    add_selected_files();
    // No second run, no change of the selection, no closing while the run lets paints through.
    f_running = true;
    work_panel->setEnabled(false);
    menuBar()->setEnabled(false);
    // The progress value is an index from 0, so five files need the range 0 to 4 for the bar to
    // end full. The lower bound of 0 covers the empty selection, where size - 1 would be -1.
    Gauge->setMaximum(std::max<int>(0, static_cast<int>(f_file_list_to_convert.size()) - 1));
    Gauge->show();
    Gauge->setValue(0);
    // Asked for at each run, so a length unit chosen since the last run is used.
    const T_UNIT& unit = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    T_Batch_Conversion conversion(f_settings, f_gravity, {unit._factor(), unit._decimal()});
    // The message is only kept in the catch and shown later, after the controls are unlocked and
    // f_running is false again.
    QString failure;
    T_Run_Outcome outcome;
    try {
        outcome = conversion.run(f_file_list_to_convert, [this](int i) {
            Gauge->setValue(i);
            // Lets the bar repaint between files while mouse and key events wait. A close request
            // from the window system is no such input and can still arrive here, which is why
            // closeEvent tests f_running.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Stands after the catch and not inside the try, so a failed run cannot leave the window
    // locked.
    Gauge->hide();
    work_panel->setEnabled(true);
    menuBar()->setEnabled(true);
    f_running = false;
    // An exception that left run took the outcome with it, so there is no report, only this
    // message and an entry in the log file.
    if (!failure.isEmpty()) {
        TLogFile::getInstance().addEvent(catConverter, lError, failure);
        platform::messageBox(this, windowTitle(), failure, platform::PromptIcon::Error);
        return;
    }
    // Picks out the lines run writes for files it could not read or write. Files refused for other
    // reasons, such as a read-only target, appear in the report alone.
    for (const QString& line : outcome.log.filter(QStringLiteral(" skipped: ")))
        TLogFile::getInstance().addEvent(catConverter, lError, line);
    f_log_list = outcome.log;
    show_report(report_lines(outcome, Now()));
}

void Tquarlo_converter_main_frm::show_report(const QStringList& lines)
{
    // Filled before the request is put together: its text is read back from the memo, and the
    // dialog it runs shows the same memo.
    report_Form->report_Memo->setPlainText(lines.join(QLatin1Char('\n')));
    platform::PromptRequest request;
    request.title = report_Form->windowTitle();
    request.text = report_Form->report_Memo->toPlainText();
    request.custom = [this](QWidget*) { return report_Form->exec(); };
    platform::prompts().ask(this, request);
}

// Copies the settings into the dialog, asks, and on OK copies them back, stores them and moves the
// browser. Since the dialog is reused, the first copy also removes what was typed and then
// cancelled last time.
void Tquarlo_converter_main_frm::settings_ActionExecute()
{
    Tsettings_Form& d = *settings_Form;
    d._input_dir(f_settings.input_dir);
    d._output_dir(f_settings.output_dir);
    d._column_seperator(f_settings.column_separator);
    d._filter_number(f_settings.filter_number);
    d._date_format(f_settings.date_format);
    d._time_format(f_settings.time_format);
    d._file_extension(f_settings.file_extension);
    d._include_header(f_settings.include_header);
    // The 5 is the size of header_fields; a further field needs this loop, the one below and the
    // keys in T_Converter_Settings changed together.
    for (int i = 0; i < 5; ++i)
        d._header_field(i, f_settings.header_fields[static_cast<std::size_t>(i)]);

    platform::PromptRequest request;
    request.title = d.windowTitle();
    request.custom = [&d](QWidget*) { return d.exec(); };
    // Any answer but OK leaves f_settings and the configuration as they were.
    if (platform::prompts().ask(this, request).result != platform::mrOk)
        return;

    T_Converter_Settings s;
    s.input_dir = d._input_dir();
    s.output_dir = d._output_dir();
    s.column_separator = d._column_seperator();
    s.filter_number = d._filter_number();
    s.date_format = d._date_format();
    s.time_format = d._time_format();
    s.file_extension = d._file_extension();
    s.include_header = d._include_header();
    for (int i = 0; i < 5; ++i)
        s.header_fields[static_cast<std::size_t>(i)] = d._header_field(i);
    // Set before the write: if storing fails, guarded reports it and the window goes on with the
    // new settings, but the browser is not moved, as the exception passes over the last line.
    f_settings = s;
    s.write(TIniHandler::getInstance());
    // Only the browser follows the new input folder; files already gathered stay selected.
    point_browser_at(f_settings.input_dir);
}
