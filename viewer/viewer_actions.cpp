// What the viewer's menu commands and header buttons do: opening and
// importing files, EJU export, saving imports as native files, units,
// quantity colours, chart pictures, the quick print and PDF, the hand-over
// to the page layout, the batch export and the readings/water-level switch.

#include "new_viewer.h"

#include "loaded_records.h"
#include "marker_box.h"
#include "paper_chart.h"
#include "quick_chart.h"
#include "viewer_links.h"
#include "write_failure.h"

#include "core/file_names.h"
#include "core/ColorText.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/Unit_anzeige.h"
#include "core/color_manager.h"
#include "core/logFile.h"
#include "core/open_saved_file.h"
#include "core/physical_units.h"
#include "data/file_handler.h"
#include "data/stored_folders.h"
#include "data/stored_recording.h"
#include "data/wz5_header.h"
#include "data/output_target.h"
#include "device/Data_Handler.h"
#include "platform/messages.h"
#include "platform/opener.h"
#include "platform/print_engine.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"
#include "printing/print_links.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHelpContext = 40;
// The highest picture number, not a count: delete_chart_pictures runs up to and including it.
constexpr int kChartPictureCount = 64;
const QString kAlreadyLoaded = QStringLiteral(" File(s) already loaded ");
const QString kExcelMissing = QStringLiteral("Unable to start Excel !");


// Two spellings of one file have to compare equal, so that an export does not overwrite its own
// source. Links can be resolved only for files that exist; if either one is missing, the cleaned
// absolute paths are compared as text, which makes "a/../b.EJU" and "b.EJU" equal.
bool same_file(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// The recording still in the list (a long loop lets other windows run).
bool still_loaded(const T_MesuredData* rec)
{
    // Compares addresses only and never follows rec, so the question may be asked about a
    // recording that has been deleted in the meantime.
    const T_Mesured_Data_List& list = records();
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i) == rec)
            return true;
    return false;
}

// A file may be replaced only when the user says so.
bool may_write(QWidget* parent, const QString& path)
{
    // A new file needs no question. For an existing one, any answer other than Yes counts as a
    // refusal.
    if (!QFileInfo::exists(path))
        return true;
    return platform::messageBox(parent, tr_("confirm", "Confirm"),
                                path + QStringLiteral("\n") +
                                    tr_("file_exists_overwrite", "The file exists already. Overwrite it?"),
                                platform::PromptIcon::Question, {platform::mrYes, platform::mrNo}) == platform::mrYes;
}

// A saved copy of a recording: never over a file the programs keep, and two
// recordings of one name in this save keep a file each. Empty when `path`
// (made distinct) may be written; else why not.
QString claim_copy(T_Output_Run& run, QString& path, const QString& from, QStringList& problems)
{
    // path may come back changed, so callers must use it for the write and not a name they built
    // earlier. The note on a changed name goes to problems even when the copy then goes ahead;
    // only the returned text stops it.
    if (const QString note = run.make_distinct(path, from); !note.isEmpty())
        problems << note;
    return output_target_refusal(path, true);
}

// "Saving Data in EJU File Format": shown window-modal over the viewer while the export runs.
class Teju_progress_form : public QDialog {
public:
    // The labels, the panel and the bar are children of the dialog and are deleted with it, so the
    // two plain pointers below are good only as long as the dialog lives.
    explicit Teju_progress_form(QWidget* owner) : QDialog(owner)
    {
        setObjectName(QStringLiteral("eju_progress_form"));
        setWindowTitle(QStringLiteral("Saving Data in EJU File Format"));
        setWindowModality(Qt::WindowModal);
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Processing :"), this));
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        auto* pl = new QVBoxLayout(panel);
        file_name_lbl = new QLabel(QStringLiteral("*****"), panel);
        file_name_lbl->setObjectName(QStringLiteral("file_name_lbl"));
        pl->addWidget(file_name_lbl);
        l->addWidget(panel);
        Gauge = new QProgressBar(this);
        Gauge->setObjectName(QStringLiteral("Gauge"));
        Gauge->setStyleSheet(QStringLiteral("QProgressBar { background: silver } QProgressBar::chunk { background: #FF8000 }"));
        l->addWidget(Gauge);
        setMinimumWidth(420);
    }
    QLabel* file_name_lbl = nullptr;
    QProgressBar* Gauge = nullptr;
};

// Keeps the viewer from taking input while a long loop lets events run.
class BusyScope {
public:
    // Raises the busy flag that the action and button handlers test, and disables the given
    // widgets. The destructor enables the whole list again without recalling earlier states, so
    // pass only widgets that are meant to be enabled afterwards.
    explicit BusyScope(Tnew_viewer_form& v, bool& busy, QList<QWidget*> parts) : f_busy(busy), f_parts(std::move(parts))
    {
        f_busy = true;
        for (QWidget* w : f_parts)
            w->setEnabled(false);
        (void)v;
    }
    // Runs on an exception as well, so the viewer does not stay locked when a loop is left early.
    ~BusyScope()
    {
        for (QWidget* w : f_parts)
            w->setEnabled(true);
        f_busy = false;
    }
    // A copy would enable the widgets and clear the flag at its own end, while the loop is still
    // running.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    // Refers to the viewer's own flag; the scope must therefore end before the viewer does.
    bool& f_busy;
    QList<QWidget*> f_parts;
};

// Calls can be nested into an order of preference, as the EJU import does: the last EJU folder,
// else the export folder, else the program folder.
QString existing_or(const QString& folder, const QString& fallback)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

} // namespace

// Ties the menu actions and header buttons to their methods. The busy flag is tested when the
// command is given, not when it is connected, so a command arriving during a long export is
// dropped, not queued. Exceptions are left to guarded.
void Tnew_viewer_form::connect_actions()
{
    const auto on = [this](const char* name, void (Tnew_viewer_form::*handler)()) {
        // Actions are found by object name; a name that is not there is passed over without a
        // message.
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            connect(a, &QAction::triggered, this, [this, handler] {
                if (!f_busy)
                    guarded([&] { (this->*handler)(); });
            });
    };
    on("open_wz5_action", &Tnew_viewer_form::FileOpenActionExecute);
    on("open_eju_action", &Tnew_viewer_form::import_eju_ActionExecute);
    on("unit_action", &Tnew_viewer_form::chart_units_actionExecute);
    on("excel_action", &Tnew_viewer_form::export_chart_excel_ActionExecute);
    on("clipboard_action", &Tnew_viewer_form::copy_chart_clipbrd_ActionExecute);
    on("wmf_action", &Tnew_viewer_form::save_chart_WMF_ActionExecute);
    on("export_eju_action", &Tnew_viewer_form::ExportasEJUActionExecute);
    on("save_as_WZ5_Action", &Tnew_viewer_form::save_as_WZ5_ActionExecute);
    on("help_action", &Tnew_viewer_form::help_actionExecute);
    on("print_simple_action", &Tnew_viewer_form::pdf_simple_chart);
    on("print_advanced_action", &Tnew_viewer_form::print_advanced_chart);
    const auto button = [this](QToolButton* b, void (Tnew_viewer_form::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] {
            if (!f_busy)
                guarded([&] { (this->*handler)(); });
        });
    };
    button(open_wz5_btn, &Tnew_viewer_form::FileOpenActionExecute);
    button(open_eju_btn, &Tnew_viewer_form::import_eju_ActionExecute);
    button(switch_raw_wl_btn, &Tnew_viewer_form::switch_raw_wl_btnClick);
    // Connected by hand because print_simple_chart takes a printer argument, and its type does not
    // fit the handler pointer that button expects.
    connect(easy_print_btn, &QToolButton::clicked, this, [this] {
        if (!f_busy)
            guarded([this] { print_simple_chart(); });
    });
}

// ---------------------------------------------------------------- opening files

QString unread_text(const QString& name, const std::exception& e)
{
    // For "/data/a.wz5" and the cause "bad header" the result is "a.wz5: bad header"; a cause that
    // begins with "/data/a.wz5" is returned as it is, so the name does not appear twice.
    const QString cause = QString::fromUtf8(e.what());
    // A reader's refusal may begin with the whole path already.
    return cause.startsWith(name) ? cause : QFileInfo(name).fileName() + QStringLiteral(": ") + cause;
}

// Loads a batch in which one bad file does not stop the rest. Outcomes are gathered in lists and
// told after the loop, one message for each kind, and the view is refreshed once at the end, also
// when nothing could be loaded.
void Tnew_viewer_form::open_files(const QStringList& files, FileKind kind, bool tell_loaded)
{
    QString already;
    int count = 0;
    QStringList failed, damaged;
    for (const QString& name : files) {
        const QString ext = QFileInfo(name).suffix().toUpper();
        // With Eju or Wz5 the caller has settled the format and the suffix is not looked at. With
        // ByName the suffix decides in either case, and files with any other suffix are skipped
        // silently.
        const bool eju = kind == FileKind::Eju || (kind == FileKind::ByName && ext == QStringLiteral("EJU"));
        if (kind == FileKind::ByName && !eju && ext != QStringLiteral("WZ5"))
            continue;
        if (records().check_by_filename(name)) {
            already += QStringLiteral("\n\r") + QFileInfo(name).fileName();
            ++count;
            continue;
        }
        // There are two ways to go wrong: an exception means the file was not read and goes to the
        // error list, while a damage text returned by load_file goes to the warning list.
        try {
            if (eju)
                T_Data_Handler::getInstance().read_EJUFile(name);
            else if (const QString damage = load_file(name); !damage.isEmpty())
                damaged << wz5::damaged_file_text(name, damage);
        } catch (const std::exception& e) {
            TLogFile::getInstance().addEvent(catCore, lError, unread_text(name, e));
            failed << unread_text(name, e);
        }
    }
    // With tell_loaded off, files already in the list are still skipped, only without the message.
    if (count > 0 && tell_loaded)
        platform::showMessage(this, QString::number(count) + kAlreadyLoaded + already);
    tell_unread(failed);
    tell_damaged(damaged);
    refresh_after_load();
}

void Tnew_viewer_form::tell_unread(const QStringList& failed)
{
    // Nothing is logged here, because open_files has logged each failure as it happened.
    if (!failed.isEmpty())
        platform::messageBox(this, tr_("ERROR", "ERROR"), failed.join(QLatin1Char('\n')), platform::PromptIcon::Error);
}

void Tnew_viewer_form::tell_damaged(const QStringList& damaged)
{
    if (damaged.isEmpty())
        return;
    // Damage was not logged in the loop, so it is done here, before the message waits for the
    // user.
    TLogFile::getInstance().addEvent(catCore, lError, damaged.join(QLatin1Char(' ')));
    platform::messageBox(this, tr_("warning", "Warning"), damaged.join(QStringLiteral("\n\n")),
                         platform::PromptIcon::Warning);
}

void Tnew_viewer_form::FileOpenActionExecute()
{
    const QString dir = existing_or(TIniHandler::getInstance().ExportDir(), platform::programFolder());
    const QStringList files = f_open_dialog.ask_files(this, tr_("open_wz5", "Open WZ5-File"), dir,
                                                      QStringLiteral("Quarlo 5 file (*.wz5 *.WZ5)"));
    if (files.isEmpty())
        return;
    // Reached only after files were chosen; a cancelled dialog leaves the remembered state as it
    // was.
    f_open_dialog.store();
    open_files(files, FileKind::Wz5);
}

void Tnew_viewer_form::import_eju_ActionExecute()
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString dir = existing_or(ini.EJUDir(), existing_or(ini.ExportDir(), platform::programFolder()));
    const QStringList files = f_open_dialog.ask_files(this, tr_("open_EJU", "Open EJU-File"), dir,
                                                      QStringLiteral("Quarlo 4.11 file (*.eju *.EJU)"));
    if (files.isEmpty())
        return;
    f_open_dialog.store();
    // The folder of the first file becomes the starting folder of the next import.
    ini.EJUDir(QFileInfo(files.first()).absolutePath());
    open_files(files, FileKind::Eju);
}

// ---------------------------------------------------------------- EJU export and native copies

void Tnew_viewer_form::ExportasEJUActionExecute()
{
    // A snapshot: what is loaded when the export starts is what it writes.
    std::vector<T_MesuredData*> snapshot;
    for (int i = 0; i < records().count(); ++i)
        if (T_MesuredData* r = records().at(i))
            snapshot.push_back(r);
    if (snapshot.empty())
        return;
    const QString folder = TIniHandler::getInstance().EJU_ExportDir();
    // The folder is made before anything else starts, so a failure ends the export before the
    // viewer is locked or a file is touched.
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create working directory "), &why)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), why, platform::PromptIcon::Error);
        return;
    }
    QStringList problems;
    T_Output_Run run;
    int written = 0;
    {
        // Declared before the progress dialog and so destroyed after it: the dialog is gone when
        // the viewer takes input again. Both end with this block, ahead of the summary messages
        // below.
        BusyScope busy(*this, f_busy, {centralWidget(), menuBar()});
        Teju_progress_form progress(this);
        // The loop index goes straight into the bar: three recordings give the range 0 to 2. A
        // single one gives 0 to 0, which Qt draws as a busy indicator.
        progress.Gauge->setRange(0, int(snapshot.size()) - 1);
        progress.Gauge->setValue(0);
        progress.file_name_lbl->setText(QStringLiteral("******"));
        progress.show();
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            T_MesuredData* rec = snapshot[i];
            if (!still_loaded(rec))
                continue;
            const QFileInfo source(rec->file_name);
            QString path = folder + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".EJU");
            if (const QString why = claim_copy(run, path, rec->file_name, problems); !why.isEmpty()) {
                problems << why;
                continue;
            }
            progress.Gauge->setValue(int(i));
            progress.file_name_lbl->setText(path);
            // Lets the dialog paint the new name and value between two files; mouse and key input
            // is held back until later.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // A recording read from the export folder is never written over its own file.
            if (same_file(path, rec->file_name)) {
                problems << path + QStringLiteral(": ") + tr_("is_source_file", "is the recording's own file, not written");
                continue;
            }
            if (!may_write(this, path))
                continue;
            try {
                T_File_Handler::get_instance().write_EJUFile(*rec, QStringLiteral("4.11"), path);
                // Noted only after the write came back without an exception, so a failed file is
                // not recorded as written.
                run.note_written(path, rec->file_name);
                ++written;
            } catch (const std::exception& e) {
                // The failure becomes a line in the summary and the loop goes on with the next
                // recording.
                problems << viewer::refusal_line(path, QString::fromUtf8(e.what()));
            }
        }
        progress.hide();
    }
    if (!problems.isEmpty())
        platform::messageBox(this, tr_("Warning", "Warning"), problems.join(QLatin1Char('\n')),
                             platform::PromptIcon::Warning);
    // With no file written there is no result to show, so the question about opening the folder is
    // left out.
    if (written == 0)
        return;
    const QString text = tr_("eju_processed", "Files successfully converted to EJU-Format") + QStringLiteral("\n\r") +
                         tr_("open_output_dir", "Do you wish to open the output directory in Windows Explorer") +
                         QLatin1Char('?');
    if (platform::messageBox(this, tr_("confirm", "Confirm"), text, platform::PromptIcon::Question,
                             {platform::mrYes, platform::mrNo}) == platform::mrYes)
        platform::opener().openFile(folder);
}

// Stores imported EJU recordings as native files. Each one passes a chain of checks (usable name,
// not stored already, target allowed, overwriting agreed), and the first that fails moves on to
// the next recording. Findings are collected and told at the end in up to four messages.
void Tnew_viewer_form::save_as_WZ5_ActionExecute()
{
    std::vector<T_MesuredData*> snapshot;
    for (int i = 0; i < records().count(); ++i)
        if (T_MesuredData* r = records().at(i); r && r->is_EJU)
            snapshot.push_back(r);
    const QString folder = TIniHandler::getInstance().ExportDir();
    QStringList problems, already, also, unlooked;
    T_Output_Run run;
    stored_recording::Listing listing;
    for (T_MesuredData* rec : snapshot) {
        // The stem is cleaned and shortened before the path is built, since the recording's name
        // may hold characters that a file name cannot keep.
        const QString stem = file_names::fit(file_names::clean(QFileInfo(rec->file_name).completeBaseName()), 4);
        if (stem.isEmpty()) {
            problems << viewer::refusal_line(rec->file_name,
                                             tr_("no_visible_name", "not stored: its name keeps no visible "
                                                                    "character for a file name. Rename it first."));
            continue;
        }
        QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".WZ5");
        // A recording stored already gets no second file; the user is told where it is.
        if (const QString stored = stored_recording::where(recording_key(*rec), path, &listing); !stored.isEmpty()) {
            already << stored_recording::stored_at(stored);
            continue;
        }
        // An empty answer from the search above does not by itself mean that the recording may be
        // stored, so the reason is asked for before anything is written.
        if (const QString why = stored_recording::why_not_stored(); !why.isEmpty()) {
            problems << viewer::refusal_line(path, why);
            continue;
        }
        // Taken from the listing before the write but told only after it succeeded: a recording
        // that was not stored needs no note on places that were not searched.
        const QStringList not_looked = stored_recording::not_looked_at(listing, recording_key(*rec));
        if (const QString why = claim_copy(run, path, rec->file_name, problems); !why.isEmpty()) {
            problems << why;
            continue;
        }
        // An existing native file is replaced only when the user says so.
        if (same_file(path, rec->file_name) || !may_write(this, path))
            continue;
        try {
            // Text returned by the writer or by the registration joins the warnings, although the
            // file is there. Only an exception counts as a failed write, and it skips the
            // registration, the remembered folder and the notes on other copies.
            problems << T_File_Handler::get_instance().write_single_file(false, rec->record_number, path, *rec);
            run.note_written(path, rec->file_name);
            problems << T_File_Handler::get_instance().register_file(path);
            stored_folders::remember(folder);
            if (!not_looked.isEmpty())
                unlooked << QDir::toNativeSeparators(path) + QLatin1Char('\n') +
                                stored_recording::stored_not_looked_at(not_looked);
            // Held elsewhere too (an old working folder, a stick): the user hears where.
            if (const QStringList others = stored_recording::other_copies(recording_key(*rec)); !others.isEmpty())
                also << QDir::toNativeSeparators(path) + QLatin1Char('\n') + stored_recording::also_held_by(others);
        } catch (const std::exception& e) {
            problems << viewer::refusal_line(path, QString::fromUtf8(e.what()));
        }
    }
    // Problems come first; the other three messages are information, and each appears only when it
    // has something to say.
    if (!problems.isEmpty())
        platform::messageBox(this, tr_("Warning", "Warning"), problems.join(QLatin1Char('\n')),
                             platform::PromptIcon::Warning);
    if (!already.isEmpty())
        platform::messageBox(this, QString(),
                             tr_("already_stored", "Already stored, no new file written:") + QLatin1Char('\n') +
                                 already.join(QLatin1Char('\n')));
    if (!also.isEmpty())
        platform::messageBox(this, QString(),
                             tr_("stored_also_held", "Stored; the same recording is also held elsewhere:") +
                                 QLatin1Char('\n') + also.join(QLatin1Char('\n')));
    if (!unlooked.isEmpty())
        platform::messageBox(this, QString(), unlooked.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- units and colours

void Tnew_viewer_form::chart_units_actionExecute()
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    auto* left = findChild<QSpinBox*>(QStringLiteral("decimals_leftaxis"));
    auto* right = findChild<QSpinBox*>(QStringLiteral("decimals_rightaxis"));
    auto* right2 = findChild<QSpinBox*>(QStringLiteral("decimals_right2ndaxis"));
    // The dialog shows the decimals the tables and markers use now; the axis
    // spins take the units' decimals after OK.
    Tunit_Form dialog(this, TUnitSet::Viewer);
    dialog.renameGUI();
    dialog.set_device_allows_conductivity(true);
    platform::PromptRequest request;
    request.title = dialog.windowTitle();
    // The dialog runs inside a prompt request, so it goes through the same prompt service as the
    // other questions. Anything but Accepted becomes a cancel, and the method then leaves the
    // chart and its labels as they are.
    request.custom = [&dialog](QWidget*) { return dialog.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel; };
    if (platform::prompts().ask(this, request).result != platform::mrOk)
        return;

    // The mode the user chose stays; fixed ranges are stored in base units and are shown in the new units.
    _axis_mode(f_axis_mode);
    // The left axis carries water levels in a length unit or readings in a pressure unit,
    // depending on the switch; its labels and its decimals both follow this choice.
    const T_UNIT& shown_left = f_WL_calculated ? units._viewer_selected_length_Unit() : units._viewer_selected_press_Unit();
    const std::array<std::pair<const char*, QString>, 6> unit_labels{{
        {"left_max_unit", shown_left._namen()},
        {"left_min_unit", shown_left._namen()},
        {"right_max_unit", units._viewer_selected_temp_unit()._namen()},
        {"right_min_unit", units._viewer_selected_temp_unit()._namen()},
        {"right2nd_max_unit", units._viewer_selected_conductivity_Unit()._namen()},
        {"right2nd_min_unit", units._viewer_selected_conductivity_Unit()._namen()},
    }};
    for (const auto& [name, text] : unit_labels)
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            l->setText(text);
    // The spins are set with their handlers held off, and set_digits is then called by hand for
    // the three axes, so the digits are applied even where a spin's value did not change.
    NO_COLOR_CHANGES_allowed = true;
    left->setValue(shown_left._decimal());
    right->setValue(units._viewer_selected_temp_unit()._decimal());
    right2->setValue(units._viewer_selected_conductivity_Unit()._decimal());
    NO_COLOR_CHANGES_allowed = false;
    // Read back from the spin and not taken from the unit, so the digits used are those the spin
    // accepted within its limits.
    set_digits(viewer::ValueAxis::Left, left->value());
    set_digits(viewer::ValueAxis::Right, right->value());
    set_digits(viewer::ValueAxis::Right2nd, right2->value());

    generate_graf(-1);
    recalc_tables();
    // The last point's text in the status bar was in the old units.
    show_status(QString(), QString());
    // Either the flow link or its receiver may be absent. The message is posted, not sent, so the
    // receiver handles it later from the event loop.
    if (Flow_Link* flow = print_links::flow())
        if (QObject* receiver = flow->message_receiver())
            platform::postMessage(receiver, platform::WM_UPDATE_MSG, 0, 0);
    if (f_Marker_Box_Is_Active)
        reexpress_markers();
}

// ---------------------------------------------------------------- chart pictures

QString Tnew_viewer_form::new_guid_name()
{
    // A null id gives an empty string instead of a name made of zeros.
    const QUuid id = QUuid::createUuid();
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
}

void Tnew_viewer_form::export_chart_excel_ActionExecute()
{
    // No spreadsheet program takes automation calls here; nothing is written.
    platform::showMessage(this, kExcelMissing);
}

// Puts the chart on the clipboard in two forms, a vector picture read back from a temporary SVG
// file and a bitmap. If the SVG cannot be written, the clipboard keeps what it had.
void Tnew_viewer_form::copy_chart_clipbrd_ActionExecute()
{
    end_hover(); // a copied picture shows the chart, not where the mouse was
    const QString folder = TIniHandler::getInstance().ExportDir();
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create working directory "), &why)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), why, platform::PromptIcon::Error);
        return;
    }
    const QString path = folder + QStringLiteral("/temp_excel_export.svg");
    if (QString error; !viewer::save_paper_picture(*Chart, path, viewer::PictureFormat::Svg, &error)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), viewer::write_failure_text(path, error),
                             platform::PromptIcon::Error);
        return;
    }
    QFile file(path);
    // Has no parent on purpose: setMimeData hands the object over to the clipboard, which deletes
    // it.
    auto* data = new QMimeData;
    // If the file cannot be opened for reading, the bitmap alone goes to the clipboard.
    if (file.open(QIODevice::ReadOnly))
        data->setData(QStringLiteral("image/svg+xml"), file.readAll());
    // Programs that take no vector picture get the bitmap.
    data->setImageData(viewer::paper_image(*Chart));
    QApplication::clipboard()->setMimeData(data);
}

void Tnew_viewer_form::save_chart_WMF_ActionExecute()
{
    QString path = platform::getSaveFileName(this, tr_("save_chart_WMF", "Save Chart as WMF-File"),
                                             TIniHandler::getInstance().GrafikDir(),
                                             QStringLiteral("SVG picture (*.svg);;Bitmap (*.bmp)"));
    if (path.isEmpty())
        return;
    // The suffix decides the format, so a name without a known one gets .svg added: "plan" becomes
    // "plan.svg" and "plan.v2" becomes "plan.v2.svg".
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QStringLiteral("svg") && ext != QStringLiteral("bmp"))
        path += QStringLiteral(".svg");
    end_hover(); // a saved picture shows the chart, not where the mouse was
    // Asked again from the final path, because the name may just have been extended.
    const bool bmp = QFileInfo(path).suffix().toLower() == QStringLiteral("bmp");
    if (QString error; !viewer::save_paper_picture(
            *Chart, path, bmp ? viewer::PictureFormat::Bmp : viewer::PictureFormat::Svg, &error))
        platform::messageBox(this, tr_("ERROR", "ERROR"), viewer::write_failure_text(path, error),
                             platform::PromptIcon::Error);
}

void Tnew_viewer_form::help_actionExecute()
{
    T_HelpHandler& help = T_HelpHandler::get_instance();
    help.set_Form(this);
    bool call_help = false;
    help.CommonFormHelp(HELP_CONTEXT, kHelpContext, call_help);
}

// ---------------------------------------------------------------- printing

namespace {

// An empty result means that no dialog is available or that the user cancelled it; both callers
// simply stop, without a message.
std::optional<viewer::QuickPrintTexts> ask_print_texts()
{
    Quick_Print_Link* ask = print_links::quick_print();
    if (!ask)
        return std::nullopt;
    Quick_Print_Link::Annotation a;
    if (!ask->ask_annotation(print_links::identity_line(), a))
        return std::nullopt;
    // Filled by position: the identity line stands between the three headers and the three
    // footers, so the order must follow the members of QuickPrintTexts.
    return viewer::QuickPrintTexts{a.title,    a.header1, a.header2, a.header3,
                                   a.identity, a.footer1, a.footer2, a.footer3};
}

} // namespace

// Prints the chart with its header and footer texts on one landscape page. A printer passed in is
// used as it is, without the print dialog; without one, a printer of its own is set up through the
// dialog.
void Tnew_viewer_form::print_simple_chart(QPrinter* given)
{
    const auto texts = ask_print_texts();
    if (!texts)
        return;
    QPrinter own(QPrinter::HighResolution);
    QPrinter& printer = given ? *given : own;
    if (!given) {
        QPrintDialog dialog(&printer, this);
        platform::PromptRequest request;
        request.title = dialog.windowTitle();
        request.custom = [&dialog](QWidget*) { return dialog.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel; };
        if (platform::prompts().ask(this, request).result != platform::mrOk)
            return;
    }
    end_hover(); // paper shows the chart, not where the mouse was
    // Override cursors stack up, so this call needs exactly one restore on either way out; the
    // catch block does it before its message, so the user does not face a wait cursor there.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setDocName(texts->title);
        QCPPainter p;
        if (!p.begin(&printer))
            throw std::runtime_error("The printer could not start the document.");
        // Tenths of millimetres over the whole paper, as the page is laid out.
        const QRectF paper = printer.paperRect(QPrinter::Millimeter);
        // Fractions of a millimetre are cut off before the factor: A4 landscape, 297 by 210 mm,
        // gives a window of 2970 by 2100 units.
        const int W = int(paper.width()) * 10, H = int(paper.height()) * 10;
        p.setWindow(0, 0, W, H);
        // The printer's painter starts at the corner of the printable area, not of the paper.
        // Moving the viewport back by that margin puts the window's origin on the paper's corner,
        // so page positions count from the edge of the sheet.
        p.setViewport(printer.paperRect(QPrinter::DevicePixel).toRect().translated(
            -printer.pageRect(QPrinter::DevicePixel).toRect().topLeft()));
        viewer::paint_quick_page(p, W, H, *texts, [this, &p, &printer](const QRectF& r) {
            // The chart is laid out with the screen's font sizes at the page
            // rectangle's size in screen pixels (never narrower than on the screen);
            // recorded as a picture it keeps them, so one scale for both
            // directions scales fonts once, unstretched.
            constexpr double kScreenPixelsPerTenthMm = 96.0 / 254.0;
            // A rectangle 2540 units wide is 254 mm, or about 960 screen pixels; a chart 1200
            // pixels wide on screen wins and w is 1200.
            const int w = std::max({Chart->width(), int(r.width() * kScreenPixelsPerTenthMm), 1});
            // Keeps the rectangle's proportions: at 2540 by 1270 units and w = 1200, h is 600. The
            // lower limits of 1 prevent a division by zero and an empty picture.
            const int h = std::max(1, int(std::lround(w * r.height() / std::max(r.width(), 1.0))));
            QPicture picture;
            {
                // The inner block ends the recorder before the picture is played; a picture still
                // being painted on is not complete.
                QCPPainter recorder(&picture);
                viewer::paint_paper_chart(*Chart, recorder, QSize(w, h));
            }
            p.save();
            p.translate(r.topLeft());
            // A picture is played in the printer's resolution; its own is the screen's.
            const double dpi = double(picture.logicalDpiX()) / printer.logicalDpiX();
            // The first factor cancels the enlargement that playing adds: from 96 to 600 dots per
            // inch that is 6.25, and dpi is 0.16. What remains is r.width() / w, page units per
            // chart pixel, used for both directions.
            p.scale(dpi * r.width() / w, dpi * r.width() / w);
            p.drawPicture(0, 0, picture);
            p.restore();
        });
        // Ending the painter finishes the document, so the printer state is asked for only after
        // this.
        p.end();
        // The picture was laid out at the page's size; the screen gets its own layout back.
        Chart->replot();
        if (printer.printerState() == QPrinter::Error)
            throw std::runtime_error("The printer could not finish the document.");
    } catch (const std::exception& e) {
        // The painter was destroyed while the exception left the try block, so it no longer paints
        // on the printer when the job is aborted.
        printer.abort();
        // The exact cause goes to the log; the user sees only the general message.
        TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(e.what()));
        QApplication::restoreOverrideCursor();
        platform::messageBox(this, windowTitle(), QStringLiteral("Printing failed."), platform::PromptIcon::Error);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Writes the same page as a PDF. Texts, folder, file name and engine are settled first, so that
// cancelling or a missing engine ends the method before a picture is written.
void Tnew_viewer_form::pdf_simple_chart()
{
    const auto texts = ask_print_texts();
    if (!texts)
        return;
    const QString folder = TIniHandler::getInstance().ExportDir() + QStringLiteral("/pdf");
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create working directory "), &why)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), why, platform::PromptIcon::Error);
        return;
    }
    QString pdf = platform::getSaveFileName(this, tr_("printing", "Print"), folder,
                                            QStringLiteral("PDFDocument (*.pdf *.PDF)"));
    if (pdf.isEmpty())
        return;
    if (QFileInfo(pdf).suffix().toLower() != QStringLiteral("pdf"))
        pdf += QStringLiteral(".PDF");
    std::unique_ptr<TVPEngine> engine = platform::createPrintEngine(this);
    if (!engine) {
        platform::showMessage(this, QString::fromLatin1(platform::kPrintEngineMissing));
        return;
    }
    end_hover(); // paper shows the chart, not where the mouse was
    const QString picture = TIniHandler::getInstance().ExportDir() + QStringLiteral("/temp_simple_chart.bmp");
    // The page takes the picture from its file: without this chart's picture there is no page.
    QString error;
    if (!viewer::save_paper_picture(*Chart, picture, viewer::PictureFormat::Bmp, &error)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), viewer::write_failure_text(picture, error),
                             platform::PromptIcon::Error);
        return;
    }
    const QSizeF size = viewer::quick_picture_size(Chart->width(), Chart->height());
    if (!viewer::write_quick_pdf(*engine, *texts, picture, size, pdf, &error)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), viewer::write_failure_text(pdf, error),
                             platform::PromptIcon::Error);
        return;
    }
    // The engine is released before the finished file is opened, so it no longer works with the
    // file when a viewing program takes it.
    engine.reset();
    open_saved_file(this, pdf);
}

void Tnew_viewer_form::delete_chart_pictures()
{
    const QString folder = TIniHandler::getInstance().ExportDir();
    // Both ends count: 65 names from temp_0 to temp_64 are tried. Removing a file that does not
    // exist merely returns false, which is ignored.
    for (int i = 0; i <= kChartPictureCount; ++i)
        QFile::remove(folder + QStringLiteral("/temp_%1.svg").arg(i));
}

// Hands the chart over to the page layout as callbacks, not as a finished picture: the layout side
// gives the number n under which a picture is to be written.
void Tnew_viewer_form::print_advanced_chart()
{
    Page_Layout_Link* layout = print_links::page_layout();
    if (!layout)
        return;
    // Old pictures go only while the layout holds no graph; otherwise its pages may still need
    // them.
    if (layout->graph_cnt() == 0)
        delete_chart_pictures();
    // A null pointer tells the layout that there are no markers to show at the moment.
    layout->set_chart_marker_box(f_Marker_Box_Is_Active ? A_Marker_Box : nullptr);
    layout->copy_demo_template();
    const QString folder = TIniHandler::getInstance().ExportDir();
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create working directory "), &why)) {
        platform::messageBox(this, tr_("ERROR", "ERROR"), why, platform::PromptIcon::Error);
        return;
    }
    // A picture that cannot be written is told, and the layout takes no chart from an older file.
    const auto write_chart = [this, folder](int n) {
        end_hover(); // paper shows the chart, not where the mouse was
        const QString base = folder + QStringLiteral("/temp_%1").arg(n);
        for (const auto& [ext, format] : {std::pair{QStringLiteral(".svg"), viewer::PictureFormat::Svg},
                                          std::pair{QStringLiteral(".bmp"), viewer::PictureFormat::Bmp}}) {
            if (QString error; !viewer::save_paper_picture(*Chart, base + ext, format, &error)) {
                platform::messageBox(this, tr_("ERROR", "ERROR"), viewer::write_failure_text(base + ext, error),
                                     platform::PromptIcon::Error);
                return false;
            }
        }
        return true;
    };
    f_print_active = true;
    // The flag is cleared however the layout window ends.
    struct Clear {
        // The destructor clears the flag on a normal return as well as on an exception from the
        // hand-over.
        Tnew_viewer_form* v;
        ~Clear() { v->_print_active(false); }
    } clear{this};
    // The last callback clears the flag itself before it brings the viewer forward, so the window
    // is already out of print mode when it redraws.
    print_links::hand_over_chart(write_chart, [this] { delete_chart_pictures(); }, [this] {
        f_print_active = false;
        activate_viewer_window();
    });
}

void Tnew_viewer_form::activate_viewer_window()
{
    show();
    activateWindow();
    Chart->replot();
}

// ---------------------------------------------------------------- export and data switch

void Tnew_viewer_form::export_list()
{
    // The converter marks itself started from the viewer and clears that on every way out.
    if (viewer_links().export_all)
        viewer_links().export_all();
}

void Tnew_viewer_form::show_wl_switch_state()
{
    // Export is offered only while raw readings are shown. The tool tip names what the next press
    // will bring, not what is on view now.
    export_btn->setEnabled(!f_WL_calculated);
    switch_raw_wl_btn->setToolTip(tr_("press_btn", "Press Button to") + QStringLiteral(" :") +
                                  (f_WL_calculated ? tr_("view_raw_data", "View Raw Data")
                                                   : tr_("view_wl", "View Calculated Waterlevel(s)")));
}

void Tnew_viewer_form::show_water_levels(bool on)
{
    // Without this return, a repeated call with the same value would swap the left ranges although
    // the quantity had not changed.
    if (on == f_WL_calculated)
        return;
    f_WL_calculated = on;
    // Metres are no bar: a fixed left axis takes the range it had for this quantity,
    // or, the first time, what the quantity's data fills at the next build.
    if (!f_axes.is_automatic(viewer::ValueAxis::Left)) {
        // The range is saved before set_range overwrites it, then becomes the other quantity's
        // range. With a fixed 0 to 10 for readings, the first switch keeps 0 to 10 aside and asks
        // for a fit; switching back restores 0 to 10 and keeps the water-level range instead.
        const std::pair<double, double> left{f_axes.ranges.left_min, f_axes.ranges.left_max};
        if (f_other_left_range)
            viewer::set_range(f_axes.ranges, viewer::ValueAxis::Left, f_other_left_range->first,
                              f_other_left_range->second);
        // Must be read before the next line fills f_other_left_range; after that it would be false
        // every time and the first switch would get no fit.
        f_fit_left_on_build = !f_other_left_range;
        f_other_left_range = left;
    }
    show_wl_switch_state();
    show_axis_units();
}

// The flag is turned over first, since the graph and the tables are then rebuilt for the quantity
// it names. With no recordings loaded, only the button, the units and any active markers are
// brought up to date.
void Tnew_viewer_form::switch_raw_wl_btnClick()
{
    end_hover(); // its reading is no longer shown
    show_water_levels(!f_WL_calculated);
    if (records().count() > 0) {
        generate_graf(-1);
        switch_data();
        recalc_tables();
    }
    // Placed markers take their points' values in what is shown now.
    if (f_Marker_Box_Is_Active)
        reexpress_markers();
}
