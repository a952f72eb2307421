/*
 * Runs the settings dialog: a category list on the left switches a stack of pages, and OK or
 * Cancel ends it. build() makes the widgets without captions, translate_and_load() fills in the
 * texts of the current language, and showEvent() reloads the stored settings at every showing. The
 * list, the stack and the titles share one index, act_sel, and f_loading keeps programmatic
 * filling from being taken for a change of language. Most edits wait in the widgets until
 * ok_clicked() compares them with TIniHandler and writes what differs; the data path and the
 * database choice have their own steps, because they also touch folders and the open catalogue.
 * reject() only has to bring back the language.
 */
#include "mainwindow/config_form.h"
#include "mainwindow/first_start_dialogs.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/logFile.h"
#include "core/spin_edit.h"
#include "data/db_handler.h"
#include "data/stored_recording.h"
#include "data/sqlite_catalogue.h"
#include "device/FTDI_DETECT.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <algorithm>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QUrl>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


// No exception may leave a Qt slot: log it and carry on.
template <typename F> void guarded_logged(const char* what, F&& f)
{
    // An exception drops the rest of f, and the caller then goes on as after a normal return. What
    // must happen in any case therefore stands outside the guarded part, like accept() after
    // ok_clicked().
    try {
        f();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catNone, lError, QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

// One export format: the name in the tree, the short token shown beside it, and the pair of
// TIniHandler members that read and write its folder. Getter and setter share one name; the
// pointer types here select the right overload.
struct FormatEntry {
    const char* text;
    const char* token;
    QString (TIniHandler::*get)() const;
    void (TIniHandler::*set)(const QString&);
};
// The order is part of the contract: fill_format_tree() adds the children in this order, and
// f_sel_format is the index plus one. "Hydras" is entry 4, so it is child 4 of the tree and
// f_sel_format becomes 5.
const FormatEntry kFormats[] = {
    {"XL Excel", "XL", &TIniHandler::XL_Dir, &TIniHandler::XL_Dir},
    {"CSV-1", "CSV1", &TIniHandler::CSV1_Dir, &TIniHandler::CSV1_Dir},
    {"CSV-2", "CSV2", &TIniHandler::CSV2_Dir, &TIniHandler::CSV2_Dir},
    {"XML Delft FEWS", "XML", &TIniHandler::XML_Dir, &TIniHandler::XML_Dir},
    {"Hydras", "HYD", &TIniHandler::HYD_Dir, &TIniHandler::HYD_Dir},
    {"TNO", "TNO", &TIniHandler::TNO_Dir, &TIniHandler::TNO_Dir},
    {"Wiski", "WSK", &TIniHandler::WSK_Dir, &TIniHandler::WSK_Dir},
    {"BNA", "BNA", &TIniHandler::BNA_Dir, &TIniHandler::BNA_Dir},
    {"GWBase", "GWBase", &TIniHandler::GWBase_Dir, &TIniHandler::GWBase_Dir},
};

// The port number behind a row of the port list (a row without one is named by its number).
int port_number_of(const QListWidgetItem* row)
{
    // fill_com_list() keeps the number in the user role, because the visible text may be a device
    // path from which no number could be read.
    const QVariant number = row->data(Qt::UserRole);
    return number.isValid() ? number.toInt() : row->text().toInt();
}

// Characters a file or folder name cannot hold; a folder path keeps its "/".
const QString kNameRefused = QStringLiteral("\"*/\\:<>?|");
const QString kPathRefused = QStringLiteral("\"*:<>?|\\");

// Works on its own copy, so the caller can compare the result with the original to see whether
// anything was removed. With kNameRefused, "a:b/c" becomes "abc"; with kPathRefused it becomes
// "ab/c".
QString without(QString text, const QString& refused)
{
    text.removeIf([&](QChar c) { return refused.contains(c); });
    return text;
}

// The refused characters as the bubble lists them, followed by the reason.
QString refused_hint(const QString& refused)
{
    // Built from the same set that does the filtering, so the bubble cannot list other characters
    // than the ones refused.
    QStringList chars;
    for (QChar c : refused)
        chars.append(QString(c));
    return chars.join(QLatin1Char(' ')) + QLatin1Char(' ') + tr_("not_allowed", "are not allowed") + QStringLiteral(" !");
}

// The folder passed in is only a placeholder, since fileName() cuts it off again. What remains can
// be compared with the bare file names in the database combo.
QString catalogue_file_name(const QString& name)
{
    return QFileInfo(T_SQLite::database_file(QStringLiteral("."), name)).fileName();
}

// The maker's download page of the USB adapter's driver.
// The same driver page as the first start's USB-driver dialog.
const QString& kDriverUrl = first_start::kDriverDownloadUrl;

// The first widget gets stretch 1 and the others 0, so in a row of edit and buttons the edit takes
// the spare width. The caller has to add the returned layout to a parent layout, which then owns
// it.
QHBoxLayout* row_of(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w, w == *widgets.begin() ? 1 : 0);
    return row;
}

// Returns the new page and points lay at its layout. In build() this redirects the shared variable
// l, so everything added afterwards lands on the new page. The widget has no parent until the page
// stack takes it.
QWidget* page_with(QVBoxLayout*& lay)
{
    auto* w = new QWidget;
    lay = new QVBoxLayout(w);
    return w;
}

} // namespace

// Reading one button is enough, because radio buttons with the same parent exclude each other.
bool Tconfig_Form::YesNo::value() const { return yes->isChecked(); }
// Checks the button of the wanted answer instead of unchecking the other one: in an exclusive
// group, unchecking a button does not select its neighbour.
void Tconfig_Form::YesNo::set(bool v) { (v ? yes : no)->setChecked(true); }

// build() has to come first, since both the form loading and translate_and_load() work on widgets
// it creates. The language, database and delay fields are filled later, in showEvent().
Tconfig_Form::Tconfig_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("config_Form"));
    setMinimumSize(800, 400);
    build();
    TIniHandler::getInstance().load_Form(*this, QStringLiteral("Tconfig_Form"));
    translate_and_load();
}

// Creates only the icon button. What it opens is set in build(), where each of these buttons is
// paired with the edit that holds its folder.
QPushButton* Tconfig_Form::explore_button(const char* name)
{
    auto* b = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Creates the pages in index order, then the buttons, then the connections, which need the widgets
// to exist. The order of the addWidget() calls on the stack must match f_page_titles, and
// show_selected_page() knows the USB driver page by its index 10. A page inserted in between
// shifts all of these.
void Tconfig_Form::build()
{
    // The radio buttons are children of their own box, not of the dialog. Several groups can stand
    // on one page, and a shared parent would make all their buttons exclude each other.
    auto make_yes_no = [this](YesNo& g, const char* name, QVBoxLayout* into) {
        g.box = new QGroupBox(this);
        g.box->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(g.box);
        g.label = new QLabel(g.box);
        g.label->setWordWrap(true);
        g.yes = new QRadioButton(g.box);
        g.yes->setObjectName(QLatin1String(name) + QLatin1String("_yes"));
        g.no = new QRadioButton(g.box);
        g.no->setObjectName(QLatin1String(name) + QLatin1String("_no"));
        l->addWidget(g.label);
        l->addWidget(g.yes);
        l->addWidget(g.no);
        into->addWidget(g.box);
    };
    // Returns a plain QWidget pointer, so each caller casts back to the type it has just created.
    // The static_cast is not checked: the type in the cast and the type after new must be changed
    // together.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body);
    grid = new QListWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setFixedWidth(200);
    body->addWidget(grid);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    body->addWidget(pages, 1);

    QVBoxLayout* l = nullptr;
    // 0 Language
    pages->addWidget(page_with(l));
    // The dialog is only the first parent of such widgets; adding them to a page's layout moves
    // them to that page, which from then on shows, hides and deletes them.
    language_lbl = new QLabel(this);
    l->addWidget(language_lbl);
    languages_combo = static_cast<QComboBox*>(named(new QComboBox(this), "languages_combo"));
    l->addWidget(languages_combo);
    l->addStretch();
    // 1 ComPort Monitoring
    pages->addWidget(page_with(l));
    make_yes_no(autoprobe_Group, "autoprobe_Group", l);
    make_yes_no(device_change_Group, "device_change_Group", l);
    default_com_group = new QGroupBox(this);
    auto* cl = new QVBoxLayout(default_com_group);
    enable_default_com = static_cast<QCheckBox*>(named(new QCheckBox(this), "enable_default_com"));
    com_found_lbl = new QLabel(this);
    com_list = static_cast<QListWidget*>(named(new QListWidget(this), "com_list"));
    cl->addWidget(enable_default_com);
    cl->addWidget(com_found_lbl);
    cl->addWidget(com_list);
    l->addWidget(default_com_group);
    // Never shown: the main window's bus address passes through it.
    bus_addr_box = static_cast<QGroupBox*>(named(new QGroupBox(this), "bus_addr_box"));
    bus_address = static_cast<QSpinBox*>(named(new QSpinBox(bus_addr_box), "bus_address"));
    // The same limits as in the setter bus_adress(int), which ignores values outside them before
    // the spin box could clamp them.
    bus_address->setRange(1, 255);
    bus_addr_box->setVisible(false);
    // 2 Online Mode
    pages->addWidget(page_with(l));
    make_yes_no(automatic_online_group, "automatic_online_group", l);
    l->addStretch();
    // 3 Working Directory
    pages->addWidget(page_with(l));
    pfad_lbl = new QLabel(this);
    path_Edit = static_cast<QLineEdit*>(named(new QLineEdit(this), "path_Edit"));
    log_path_lbl = new QLabel(this);
    working_dir_ed = static_cast<QLineEdit*>(named(new QLineEdit(this), "working_dir_ed"));
    working_dir_ed->setReadOnly(true);
    choose_dir_btn = static_cast<QPushButton*>(named(new QPushButton(this), "choose_dir_btn"));
    explore_path_btn = explore_button("explore_path_btn");
    explore_working_dir_btn = explore_button("explore_working_dir_btn");
    l->addWidget(pfad_lbl);
    l->addLayout(row_of({path_Edit, choose_dir_btn, explore_path_btn}));
    l->addWidget(log_path_lbl);
    l->addLayout(row_of({working_dir_ed, explore_working_dir_btn}));
    l->addStretch();
    // 4 Filenames
    auto* names_page = new QWidget;
    // This page is handed over as a bare widget, so l still points at the layout of page 3 here.
    // Nothing may be added through l until the next page_with().
    pages->addWidget(names_page);
    build_names_page(names_page);
    // 5 Scan existing data
    pages->addWidget(page_with(l));
    make_yes_no(build_overview_startup_group, "build_overview_startup_group", l);
    l->addStretch();
    // 6 Annotation
    pages->addWidget(page_with(l));
    prompt_window_lbl = new QLabel(this);
    prompt_window_lbl->setWordWrap(true);
    prompt_check = static_cast<QCheckBox*>(named(new QCheckBox(this), "prompt_check"));
    l->addWidget(prompt_window_lbl);
    l->addWidget(prompt_check);
    l->addStretch();
    // 7 Database
    pages->addWidget(page_with(l));
    database_lbl = new QLabel(this);
    dbDatabase_combo = static_cast<QComboBox*>(named(new QComboBox(this), "dbDatabase_combo"));
    dbName_edit = static_cast<QLineEdit*>(named(new QLineEdit(this), "dbName_edit"));
    db_path_lbl = new QLabel(this);
    sqLitePath_edit = static_cast<QLineEdit*>(named(new QLineEdit(this), "sqLitePath_edit"));
    sqLitePath_edit->setReadOnly(true);
    select_sqlite_btn = static_cast<QPushButton*>(named(new QPushButton(this), "select_sqlite_btn"));
    // The casts give the braced list one element type, without which the loop does not compile.
    // row_of() needs none, as its parameter already names the type.
    for (QWidget* w : {static_cast<QWidget*>(database_lbl), static_cast<QWidget*>(dbDatabase_combo),
                       static_cast<QWidget*>(dbName_edit), static_cast<QWidget*>(db_path_lbl)})
        l->addWidget(w);
    l->addLayout(row_of({sqLitePath_edit, select_sqlite_btn}));
    l->addStretch();
    // 8 Export Directory
    pages->addWidget(page_with(l));
    format_tree = static_cast<QTreeWidget*>(named(new QTreeWidget(this), "format_tree"));
    format_tree->setHeaderHidden(true);
    format_show_lbl = static_cast<QLabel*>(named(new QLabel(this), "format_show_lbl"));
    expdir_lbl = new QLabel(this);
    exp_ed = static_cast<QLineEdit*>(named(new QLineEdit(this), "exp_ed"));
    exp_ed->setReadOnly(true);
    choose_exp_dir_btn = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("..."), this), "choose_exp_dir_btn"));
    explore_exp_btn = explore_button("explore_exp_btn");
    for (QWidget* w : {static_cast<QWidget*>(format_tree), static_cast<QWidget*>(format_show_lbl),
                       static_cast<QWidget*>(expdir_lbl)})
        l->addWidget(w);
    l->addLayout(row_of({exp_ed, choose_exp_dir_btn, explore_exp_btn}));
    // 9 Online Measurement
    pages->addWidget(page_with(l));
    filter_lbl = new QLabel(this);
    // A typed 0 or 150 is shown corrected to the limit at once.
    filter_val_count = static_cast<QSpinBox*>(named(new TSpinEdit(this, TSpinEdit::Below::Raise), "filter_val_count"));
    filter_val_count->setRange(1, 100);
    filtercomment_lbl = new QLabel(this);
    l->addWidget(filter_lbl);
    l->addWidget(filter_val_count);
    l->addWidget(filtercomment_lbl);
    l->addStretch();
    // 10 USB driver: serial adapters are served by the kernel here, nothing to install.
    pages->addWidget(page_with(l));
    auto* ftdi_group = new QGroupBox(this);
    ftdi_group->setObjectName(QStringLiteral("ftdi_group"));
    auto* fl = new QVBoxLayout(ftdi_group);
    drv_list = static_cast<QListWidget*>(named(new QListWidget(this), "drv_list"));
    drv_detail_Memo = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(this), "drv_detail_Memo"));
    drv_detail_Memo->setReadOnly(true);
    fl->addWidget(drv_list);
    fl->addWidget(drv_detail_Memo, 1);
    l->addWidget(ftdi_group, 1);
    // The label's text is also the address that open_link_label() opens, so it has to stay a plain
    // URL and is left out of the translation.
    orvelt_w672_Url = static_cast<QLabel*>(named(new QLabel(kDriverUrl, this), "orvelt_w672_Url"));
    orvelt_w672_Url->setCursor(Qt::PointingHandCursor);
    QPalette link = orvelt_w672_Url->palette();
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    orvelt_w672_Url->setPalette(link);
    // A QLabel has no clicked signal; the dialog's eventFilter() sees the mouse release instead.
    orvelt_w672_Url->installEventFilter(this);
    l->addWidget(orvelt_w672_Url);
    // 11 Device Status
    pages->addWidget(page_with(l));
    delay_lbl = new QLabel(this);
    delay_TrackBar = static_cast<QSlider*>(named(new QSlider(Qt::Horizontal, this), "delay_TrackBar"));
    delay_TrackBar->setRange(1, 11);
    // The panel slides away after five seconds per step.
    delay_value_lbl = static_cast<QLabel*>(named(new QLabel(this), "delay_value_lbl"));
    // Keeps the seconds beside the slider in step while it is dragged.
    connect(delay_TrackBar, &QSlider::valueChanged, this, &Tconfig_Form::show_delay_value);
    auto* ends = new QHBoxLayout;
    short_lbl = new QLabel(this);
    long_lbl = new QLabel(this);
    ends->addWidget(short_lbl);
    ends->addStretch();
    ends->addWidget(long_lbl);
    auto* delay_row = new QHBoxLayout;
    delay_row->addWidget(delay_lbl);
    delay_row->addWidget(delay_value_lbl);
    delay_row->addStretch();
    l->addLayout(delay_row);
    l->addWidget(delay_TrackBar);
    l->addLayout(ends);
    l->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_btn = static_cast<QPushButton*>(named(new QPushButton(this), "ok_btn"));
    cancel_btn = static_cast<QPushButton*>(named(new QPushButton(this), "cancel_btn"));
    buttons->addWidget(ok_btn);
    buttons->addWidget(cancel_btn);
    root->addLayout(buttons);
    // Enter in an edit takes that edit's value; it presses no button of the dialog.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in path_Edit
        // would then press one of them as well as apply the path. The loop finds only buttons that
        // exist already, so it must stay behind the creation of the last one.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Row 0 is the title, so row n stands for page n - 1. The test drops the title, the -1 sent
    // when the list is cleared, and the echo from show_selected_page(), which sets the row itself
    // after act_sel is already right.
    connect(grid, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 1 && row - 1 != act_sel)
            guarded_logged("gridSelectCell", [&] {
                act_sel = row - 1;
                show_selected_page();
            });
    });
    // toggled also fires when the program sets the tick, so the port list follows stored values as
    // well as clicks.
    connect(enable_default_com, &QCheckBox::toggled, this, [this](bool on) { enable_port_list(on); });
    // Only the user's own tick turns the start-up probe off; showing a stored tick changes nothing.
    connect(enable_default_com, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            autoprobe_Group.set(false);
    });
    connect(languages_combo, &QComboBox::currentIndexChanged, this, [this](int i) { language_changed(i); });
    // Row 0 means a new database and shows the name edit; any other row is an existing file, whose
    // name goes into the hidden edit. apply_database_choice() can thus read the name from the edit
    // in both cases.
    connect(dbDatabase_combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        dbName_edit->setVisible(i == 0);
        if (i > 0)
            dbName_edit->setText(dbDatabase_combo->itemText(i));
    });
    connect(format_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { format_clicked(it); });
    path_Edit->installEventFilter(this);
    // Typing is filtered key by key; whatever arrives otherwise (paste, drop) is cleaned here.
    struct Cleaned {
        // Each connection keeps its own copy of this record. The pointer to the refused set stays
        // valid in the copy, because it refers to a constant at namespace level.
        QLineEdit* edit;
        const QString* refused;
        int width;
        int height;
    };
    for (const Cleaned& c : {Cleaned{path_Edit, &kPathRefused, 150, 20}, Cleaned{user_1_ed, &kNameRefused, 200, 40},
                             Cleaned{user_2_ed, &kNameRefused, 200, 40}})
        connect(c.edit, &QLineEdit::textEdited, this, [this, c](const QString& text) {
            const QString clean = without(text, *c.refused);
            if (clean == text)
                return;
            // textEdited is sent for user edits only, not for setText(), so writing the cleaned
            // text does not call this handler again. Pasting "/data/a:b" into the path leaves
            // "/data/ab".
            c.edit->setText(clean);
            if (!fHintWindow)
                show_hint(c.edit, QRect(20, 25, c.width, c.height), refused_hint(*c.refused));
        });
    connect(drv_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row serves directly as index into _detected, which holds because show_usb_drivers()
        // adds the rows in the same order. Row -1, sent when nothing is current, fails the test.
        const auto& found = T_FTDI_DETECT::getInstance()._detected;
        if (row >= 0 && std::size_t(row) < found.size())
            drv_detail_Memo->setPlainText(found[std::size_t(row)].second.ToString());
    });
    filter_val_count->findChild<QLineEdit*>()->installEventFilter(this);
    connect(choose_dir_btn, &QPushButton::clicked, this, [this] {
        guarded_logged("choose_dir_btnClick", [this] {
            // The chooser starts in the typed folder only if that exists; a half-typed path is not
            // passed on.
            const QString at = QFileInfo(path_Edit->text()).isDir() ? path_Edit->text() : QString();
            const QString dir = choose_folder(QString(), at);
            // Only the edit changes here. The folder takes effect through apply_data_path(), on OK
            // or on Enter in the edit.
            if (!dir.isEmpty())
                path_Edit->setText(dir);
        });
    });
    connect(select_sqlite_btn, &QPushButton::clicked, this, [this] {
        guarded_logged("select_sqlite_btnClick", [this] { select_sqlite_folder(); });
    });
    connect(choose_exp_dir_btn, &QPushButton::clicked, this, [this] {
        guarded_logged("choose_exp_dir_btnClick", [this] {
            // 0 means that the tree's title, not a format, is selected, so there is no entry to
            // read or write.
            if (f_sel_format < 1)
                return;
            // f_sel_format counts from 1, the table from 0.
            const FormatEntry& fmt = kFormats[f_sel_format - 1];
            const QString dir = choose_folder(QString(), (TIniHandler::getInstance().*fmt.get)());
            if (dir.isEmpty())
                return;
            (TIniHandler::getInstance().*fmt.set)(dir);
            // The setter above has already stored the folder, so the edit shows the new setting at
            // once, and ok_clicked() has nothing to write for the export folders.
            exp_ed->setText(dir);
        });
    });
    // Pairs a button with the edit whose folder it opens. The lambda copies the pair and reads the
    // text at the click, so it opens what the edit shows then, not what it held at connection
    // time.
    struct Explore {
        QPushButton* button;
        QLineEdit* folder;
    };
    for (const Explore& e : {Explore{explore_path_btn, path_Edit}, Explore{explore_working_dir_btn, working_dir_ed},
                             Explore{explore_exp_btn, exp_ed}})
        connect(e.button, &QPushButton::clicked, this, [e] {
            guarded_logged("explore", [e] {
                if (!e.folder->text().isEmpty())
                    platform::opener().openFile(e.folder->text());
            });
        });
    // Enter applies the path at once and leaves the dialog open. If OK follows, ok_clicked()
    // compares the edit with the stored folder and has no reason to apply it twice.
    connect(path_Edit, &QLineEdit::returnPressed, this, [this] { guarded_logged("path_EditKeyUp", [this] { apply_data_path(); }); });
    connect(ok_btn, &QPushButton::clicked, this, [this] {
        guarded_logged("ok_btnClick", [this] { ok_clicked(); });
        // Stands outside the guard, so the dialog also closes when ok_clicked() ended with a
        // logged exception.
        accept();
    });
    // Goes through the overridden reject(), the same way Escape takes, so both undo a language
    // that was tried out.
    connect(cancel_btn, &QPushButton::clicked, this, [this] { reject(); });
}

// Runs in the constructor and after each change of language. Besides the captions it reloads the
// stored values and rebuilds the category list, so the dialog returns to the first page and the
// fields covered by load_stored_values() show what is stored again.
void Tconfig_Form::translate_and_load()
{
    // Cleared only at the end; in between, language_changed() ignores what the combo box reports.
    f_loading = true;
    setWindowTitle(tr_("Settings", "Settings"));
    language_lbl->setText(tr_("language", "Language"));
    autoprobe_Group.box->setTitle(tr_("autoprobe_Group", "Behaviour at startup"));
    build_overview_startup_group.box->setTitle(tr_("autoprobe_Group", "Behaviour at startup"));
    autoprobe_Group.label->setText(tr_("enableautoprobe", "do wish to enable the ComPort Autoprobe function at startup ?"));
    default_com_group->setTitle(tr_("Default Com Port", "Default Com Port"));
    enable_default_com->setText(tr_("manual_com", "Use only manually set Com Port"));
    com_found_lbl->setText(tr_("com_found", "Com Ports found on this computer"));
    automatic_online_group.box->setTitle(tr_("after device detection", "Behaviour after device detection"));
    automatic_online_group.label->setText(tr_("auto_online", "should online measuring automatically beeing activated after device has been recognized ?"));
    bus_addr_box->setTitle(tr_("bus_adr", "BUS Address"));
    device_change_Group.box->setTitle(tr_("device_change_Group", "Behaviour during program execution"));
    device_change_Group.label->setText(tr_("enabledevicechange", "do wish to enable device change detection ?"));
    pfad_lbl->setText(tr_("pfad", "Path :"));
    log_path_lbl->setText(tr_("log_path", "Path : LogFile and  Initialization"));
    ok_btn->setText(tr_("ok", "Ok"));
    choose_dir_btn->setText(tr_("choosedir", "Choose Directory"));
    select_sqlite_btn->setText(tr_("choosedir", "Choose Directory"));
    cancel_btn->setText(tr_("cancel", "Cancel"));
    default_name_check->setText(tr_("use_default_name", "use default filenames"));
    available_lbl->setText(tr_("available_elements", "available elements to build filename"));
    prototype_title_lbl->setText(tr_("prototype", "Prototype of filename"));
    user_txt1_lbl->setText(tr_("user_txt1", "user text 1"));
    user_txt2_lbl->setText(tr_("user_txt2", "user text 2"));
    build_overview_startup_group.label->setText(tr_("should_scan", "should existing data file content be scanned at startup  ?"));
    prompt_window_lbl->setText(tr_("prompt_window", "Prompt Dialog to enter User Data and  Measurements when reading New Data from Device"));
    prompt_check->setText(tr_("prompt_check", "Prompt Measurement Dialog "));
    database_lbl->setText(tr_("database", "Database") + QStringLiteral(" :"));
    db_path_lbl->setText(tr_("path", "Path"));
    expdir_lbl->setText(tr_("expDir", "Export Directory") + QStringLiteral(" :"));
    filter_lbl->setText(tr_("filter", "Filter") + QStringLiteral(" :"));
    // This group has no member pointer and is looked up by the object name given in build(). The
    // result is used unchecked, so both names must be changed together.
    findChild<QGroupBox*>(QStringLiteral("ftdi_group"))->setTitle(tr_("ftdi", "Detected USB Drivers and Libraries"));
    filtercomment_lbl->setText(tr_("filtercomment", "Number of Values to build  Floating Average"));
    delay_lbl->setText(tr_("delay", "Delay"));
    short_lbl->setText(tr_("short", "Short"));
    long_lbl->setText(tr_("long", "Long"));
    for (YesNo* g : {&autoprobe_Group, &device_change_Group, &automatic_online_group, &build_overview_startup_group}) {
        g->yes->setText(tr_("yes", "YES"));
        g->no->setText(tr_("no", "NO"));
    }
    // The position in this list is the page index in the stack: "USB Driver" is entry 10, the
    // index show_selected_page() tests for. Titles and pages must be added or moved in pairs.
    f_page_titles = {tr_("language", "Language"),
                     tr_("comport_monitoring", "ComPort Monitoring"),
                     QStringLiteral("Online Mode"),
                     tr_("working_dir", "Working Directory"),
                     tr_("filename", "Filenames"),
                     tr_("scan_ex_data", "Scan existing data"),
                     tr_("annotation", "Annotation"),
                     tr_("database", "Database"),
                     tr_("expDir", "Export Directory"),
                     tr_("onlinemeas", "Online Measurement"),
                     tr_("ftdilib", "USB Driver"),
                     tr_("device_status_title", "Device Status")};

    load_stored_values();

    grid->clear();
    grid->addItem(tr_("make_sel", "Select Category"));
    grid->item(0)->setFlags(Qt::ItemIsEnabled); // a title, not a page
    grid->addItems(f_page_titles);
    // Set before show_selected_page(), which selects row 1 for it; the row handler then finds the
    // page already current and does nothing.
    act_sel = 0;
    show_selected_page();
    f_loading = false;
}

// Copies settings into the widgets and f_prototyp, without writing anything back. It is called by
// translate_and_load() and again at every showing, so it must remain repeatable.
void Tconfig_Form::load_stored_values()
{
    TIniHandler& ini = TIniHandler::getInstance();
    autoprobe_Group.set(ini.autoprobe());
    device_change_Group.set(ini.device_change_detect());
    build_overview_startup_group.set(ini.build_overview_at_startup());
    automatic_online_group.set(ini.automatic_onlinemode());
    path_Edit->setText(ini.ExportDir());
    default_name_check->setChecked(ini.naming_convention());
    // Reads the check box set just above, so the order matters: the panel for building names is
    // visible only while default names are off.
    name_Panel->setVisible(!default_name_check->isChecked());
    user_1_ed->setText(ini.user_text_1());
    user_2_ed->setText(ini.user_text_2());
    f_prototyp = ini.name_prototype();
    enable_default_com->setChecked(ini.USE_PREF_PORT_ONLY());
    select_preferred_port();
    // Called directly as well, because setChecked() sends no toggled signal when the tick already
    // had that state, and the list would keep its old look.
    enable_port_list(enable_default_com->isChecked());
    prompt_check->setChecked(ini.prompt_user_meas());
    filter_val_count->setValue(ini.filter());
}

// Everything that may have changed since the last showing is read again here, before the base
// class handles the event. f_loading stays set meanwhile, so filling the language combo does not
// switch languages.
void Tconfig_Form::showEvent(QShowEvent* e)
{
    guarded_logged("FormShow", [this] {
        f_loading = true;
        TIniHandler& ini = TIniHandler::getInstance();
        ini.load_Form(*this, QStringLiteral("Tconfig_Form"));
        // reject() goes back to this language. Trying another one in the combo changes only the
        // translator; the stored setting changes on OK.
        f_language_at_show = ini.Language();
        // Every showing starts from what is stored: a cancelled edit does not come back.
        load_stored_values();
        // Clearing the combo and adding its first item both change the current index. Without
        // f_loading, the first language in the list would be activated here.
        languages_combo->clear();
        TTranslator& tr = TTranslator::getInstance();
        for (const TLanguageFile& f : tr.getLanguages())
            languages_combo->addItem(f.languageName.isEmpty() ? f.fileName : f.languageName, f.fileName);
        // If the text is not found, the index is -1 and nothing is selected; ok_clicked() then
        // leaves the language alone.
        languages_combo->setCurrentIndex(languages_combo->findText(tr.Language()));
        path_Edit->setText(ini.ExportDir());
        working_dir_ed->setText(
            YFile::Get_known_Folder(TWorkingDirHandler::getInstance().working_dir_convention(), QStringLiteral("/QUARLO_5")));
        prototype_to_selection();
        build_name_panels();
        fill_format_tree();
        fchanged = false;
        // The f_open_ pair keeps name and folder as they were at this showing.
        // apply_database_choice() returns to them when the chosen catalogue cannot be opened.
        fdbName = f_open_db_name = ini.dbName();
        fSQLitePath = f_open_sqlite_path = ini.dbSQLitePath();
        dbName_edit->setText(fdbName);
        sqLitePath_edit->setText(fSQLitePath);
        delay_TrackBar->setValue(ini.devstatus_delay());
        // Needed besides the signal: a slider that already has the stored value sends no
        // valueChanged.
        show_delay_value();
        // Comes after fSQLitePath and dbName_edit are set: it lists the files of that folder, and
        // if the stored database is among them, it replaces the name in the edit by the file name.
        fill_database_list();
        f_loading = false;
        grid->setFocus();
    });
    QDialog::showEvent(e);
}

void Tconfig_Form::reject()
{
    // A language tried in the dialog is undone: the stored one holds again.
    guarded_logged("Cancel", [this] {
        // Empty until the dialog has been shown once, and then there is nothing to go back to.
        if (!f_language_at_show.isEmpty())
            TTranslator::getInstance().setLanguage(f_language_at_show);
    });
    QDialog::reject();
}

// Handles the key filters of the edits, the hint over paint and the click on the link label.
// Returning true keeps the event from its target. swallow starts as false, so an exception in
// between lets the event through.
bool Tconfig_Form::eventFilter(QObject* watched, QEvent* event)
{
    bool swallow = false;
    guarded_logged("eventFilter", [&] {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only printable characters count as typing. Backspace (0x08), Delete (0x7F), arrow
            // keys without text and Ctrl shortcuts are passed to filter_key() as an empty string,
            // so they are not refused and still close an open bubble.
            const bool typing = !typed.isEmpty() && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7F &&
                                !(key->modifiers() & Qt::ControlModifier);
            if (watched == path_Edit)
                swallow = filter_key(path_Edit, kPathRefused, 150, 20, typing ? typed : QString());
            else if (watched == filter_val_count->findChild<QLineEdit*>())
                swallow = typing && !typed[0].isDigit();
            else if (watched == user_1_ed || watched == user_2_ed)
                swallow = filter_key(static_cast<QWidget*>(watched), kNameRefused, 200, 40, typing ? typed : QString());
        } else if (watched == paint && event->type() == QEvent::Enter) {
            // Entering while any bubble is open closes it instead of opening the next one, since
            // all of them share fHintWindow.
            if (fHintWindow)
                close_hint();
            else
                show_hint(this, QRect(20, height() - 50, 300, 20),
                          QStringLiteral("You can move the elements to change their order <->"));
        } else if (watched == paint && event->type() == QEvent::Leave) {
            close_hint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            open_link_label(watched);
        }
    });
    return swallow || QDialog::eventFilter(watched, event);
}

// Mouse releases from every watched widget arrive here, including those from line edits; the cast
// lets only labels through.
void Tconfig_Form::open_link_label(QObject* sender)
{
    if (auto* label = qobject_cast<QLabel*>(sender))
        platform::opener().openUrl(QUrl(label->text()));
}

// Callers take an empty path to mean that nothing was chosen, and leave their setting unchanged.
QString Tconfig_Form::choose_folder(const QString& title, const QString& start)
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::Directory;
    request.title = title;
    request.directory = start;
    return platform::prompts().ask(this, request).path;
}

void Tconfig_Form::select_sqlite_folder()
{
    const QString dir = choose_folder(QStringLiteral("Select the SQLite-Directory"), fSQLitePath);
    if (dir.isEmpty())
        return;
    // The flag has to be raised here. The new folder goes into the settings a few lines below, so
    // the comparison in apply_database_choice() may no longer see a difference.
    if (dir != fSQLitePath)
        fchanged = true;
    fSQLitePath = dir;
    sqLitePath_edit->setText(dir);
    TIniHandler::getInstance().dbSQLitePath(dir);
    // Must follow the assignment of fSQLitePath, the folder whose files it lists.
    fill_database_list();
}

// Returns true if the key must be swallowed. The bubble alternates: typing ":" in the path shows
// it, a second ":" closes it again, and both are refused. A permitted key, or an empty text, just
// closes it.
bool Tconfig_Form::filter_key(QWidget* edit, const QString& refused, int bubble_width, int bubble_height,
                              const QString& typed)
{
    const bool refuse = std::any_of(typed.begin(), typed.end(), [&](QChar c) { return refused.contains(c); });
    if (!refuse || fHintWindow)
        close_hint();
    else
        show_hint(edit, QRect(20, 25, bubble_width, bubble_height), refused_hint(refused));
    return refuse;
}

void Tconfig_Form::show_hint(QWidget* below, const QRect& where, const QString& text)
{
    // Removes the previous bubble first, so that one at most is open and fHintWindow always refers
    // to the one on screen.
    close_hint();
    auto* hint = new QLabel(text, this, Qt::ToolTip);
    hint->setObjectName(QStringLiteral("fHintWindow"));
    hint->setWordWrap(true);
    hint->setAutoFillBackground(true);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 128));
    pal.setColor(QPalette::WindowText, Qt::black);
    hint->setPalette(pal);
    // where is relative to below, but a tooltip is a window of its own and needs screen
    // coordinates. With path_Edit at (100, 200) on the screen, the offset (20, 25) puts the bubble
    // at (120, 225).
    hint->setGeometry(QRect(below->mapToGlobal(where.topLeft()), where.size()));
    hint->show();
    fHintWindow = hint;
}

void Tconfig_Form::close_hint()
{
    // Deletion waits for the event loop, because this also runs while events are being delivered.
    // The pointer is cleared at once, so the next test already sees no bubble.
    if (fHintWindow)
        fHintWindow->deleteLater();
    fHintWindow = nullptr;
}

void Tconfig_Form::selection(int n)
{
    // Out-of-range numbers are pulled to the nearest page, so selection(-3) opens page 0 and the
    // index stays valid for the stack and the list.
    act_sel = std::clamp(n, 0, page_count - 1);
    show_selected_page();
}

int Tconfig_Form::bus_adress() const { return bus_address->value(); }

void Tconfig_Form::bus_adress(int v)
{
    // A value outside 1 to 255 leaves the old address in place. Passed on to the spin box, 0 would
    // turn into 1 and 300 into 255.
    if (v >= 1 && v <= 255)
        bus_address->setValue(v);
}

// Brings stack, list and bold print in line with act_sel, which the caller has to set first.
// Setting the row triggers the row handler, but that finds act_sel already equal and does not call
// back.
void Tconfig_Form::show_selected_page()
{
    pages->setCurrentIndex(act_sel);
    grid->setCurrentRow(act_sel + 1);
    for (int r = 1; r < grid->count(); ++r) {
        QFont f = grid->item(r)->font();
        f.setBold(r == act_sel + 1);
        grid->item(r)->setFont(f);
    }
    // The search runs when this page is selected, not when the dialog is built, so each visit
    // shows a new result.
    if (act_sel == 10)
        show_usb_drivers();
}

// Fills the list and the detail text from a new search, or shows a larger red message if nothing
// is found. Font and colour are set in both cases, so a message from an earlier visit leaves no
// trace.
void Tconfig_Form::show_usb_drivers()
{
    T_FTDI_DETECT& detect = T_FTDI_DETECT::getInstance();
    const bool found = detect.search_drivers();
    QFont font = drv_detail_Memo->font();
    font.setPointSize(found ? 8 : 10);
    drv_detail_Memo->setFont(font);
    QPalette pal = drv_detail_Memo->palette();
    pal.setColor(QPalette::Text, found ? Qt::black : Qt::red);
    drv_detail_Memo->setPalette(pal);
    // Clearing the list and selecting a row would otherwise run the row handler halfway through
    // filling. It blocks until the function returns, which is why the details of the first driver
    // are written by hand at the end.
    const QSignalBlocker quiet(drv_list);
    drv_list->clear();
    if (!found) {
        drv_detail_Memo->setPlainText(QStringLiteral("There are no FTDI Chip drivers installed on this Computer!\n"
                                                     "In order to use USB Converter W672 FTDI Chip drivers should be installed."));
        return;
    }
    for (const auto& [name, info] : detect._detected)
        drv_list->addItem(QFileInfo(info.path).fileName());
    drv_list->setCurrentRow(0);
    // Relies on search_drivers() returning true only with at least one entry in _detected; front()
    // on an empty list is undefined.
    drv_detail_Memo->setPlainText(detect._detected.front().second.ToString());
}

void Tconfig_Form::enable_port_list(bool on)
{
    // Changes only whether the list can be used. The selected port stays, and ok_clicked() stores
    // it whether or not the list is enabled.
    com_list->setEnabled(on);
    com_found_lbl->setEnabled(on);
}

void Tconfig_Form::language_changed(int index)
{
    // Ignores the signals from filling the combo and the -1 of an empty one, for which there is no
    // file to load.
    if (f_loading || index < 0)
        return;
    guarded_logged("languages_comboChange", [&] {
        // The item data holds the file name, while the visible text may be the language's own
        // name. The change is a preview: only ok_clicked() stores it.
        TTranslator::getInstance().setLanguage(languages_combo->itemData(index).toString());
        translate_and_load();
    });
}

// Row 0 is always the entry for a new database, and the *.db3 files of fSQLitePath follow. Other
// code tells the two cases apart by index 0 alone, so nothing may be placed before it.
void Tconfig_Form::fill_database_list()
{
    // While the rows are replaced, the index handler would copy passing choices into dbName_edit.
    // With the signals blocked, its two steps are repeated below for the final row.
    dbDatabase_combo->blockSignals(true);
    dbDatabase_combo->clear();
    dbDatabase_combo->addItem(tr_("createNewDatabase", "Create new Database") + QStringLiteral(":"));
    const QStringList files = QDir(fSQLitePath).entryList({QStringLiteral("*.db3")}, QDir::Files);
    dbDatabase_combo->addItems(files);
    const int stored = dbDatabase_combo->findText(catalogue_file_name(TIniHandler::getInstance().dbName()));
    // Covers two cases: -1, when the stored database is not in this folder, and 0, should its name
    // equal the first entry. Both select the entry for a new database.
    dbDatabase_combo->setCurrentIndex(stored > 0 ? stored : 0);
    dbDatabase_combo->blockSignals(false);
    const int i = dbDatabase_combo->currentIndex();
    dbName_edit->setVisible(i == 0);
    if (i > 0)
        dbName_edit->setText(dbDatabase_combo->itemText(i));
}

// The formats hang below a single title item, and format_clicked() relies on this depth: an item
// with a parent is a format, one without is the title.
void Tconfig_Form::fill_format_tree()
{
    format_tree->clear();
    auto* root = new QTreeWidgetItem(format_tree, {tr_("supported_format", "Supported File-Formats")});
    for (const FormatEntry& f : kFormats)
        new QTreeWidgetItem(root, {QString::fromLatin1(f.text)});
    root->setExpanded(true);
    format_tree->setCurrentItem(root->child(0));
    // Called directly, as setCurrentItem() does not send itemClicked. The first format's folder is
    // thus shown without a click.
    format_clicked(root->child(0));
}

// Accepts null and the title item alike: both have no parent, which disables the two buttons and
// resets the selection to 0.
void Tconfig_Form::format_clicked(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    choose_exp_dir_btn->setEnabled(parent != nullptr);
    explore_exp_btn->setEnabled(parent != nullptr);
    if (!parent) {
        f_sel_format = 0;
        format_show_lbl->clear();
        exp_ed->clear();
        return;
    }
    // The child's position is its index in kFormats. A click on "CSV-2" gives k = 2, f_sel_format
    // = 3 and the folder read through CSV2_Dir.
    const int k = parent->indexOfChild(item);
    f_sel_format = k + 1;
    format_show_lbl->setText(QString::fromLatin1(kFormats[k].token));
    exp_ed->setText((TIniHandler::getInstance().*kFormats[k].get)());
}

bool Tconfig_Form::create_folder_path(const QString& path)
{
    // Create from the first missing level down; a failed level is logged and
    // the deeper ones are still tried, so the log names every level that failed.
    const QString clean = QDir::cleanPath(path);
    // The empty first part of an absolute path has to be kept, as it yields the leading slash.
    // "/data/a" splits into "", "data" and "a", and at runs through "", "/data" and "/data/a"; the
    // empty one is skipped below.
    const QStringList levels = clean.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    QString at;
    bool ok = true;
    for (int i = 0; i < levels.size(); ++i) {
        at = i == 0 ? levels[0] : at + QLatin1Char('/') + levels[i];
        if (at.isEmpty() || QFileInfo(at).isDir())
            continue;
        if (!QDir().mkdir(at)) {
            TLogFile::getInstance().addEvent(catNone, lNormal, QStringLiteral("Cannot create Directory :") + at);
            ok = false;
        }
    }
    return ok;
}

// Runs on Enter in the path edit and on OK when the path differs. The folder is checked, created
// if needed, stored, and then the catalogue's rows follow it. If the folder cannot be made, the
// old setting remains.
void Tconfig_Form::apply_data_path()
{
    // Shown as it is kept, so the user sees where the recordings go.
    const QString p = IniKeys::absolute_folder(path_Edit->text());
    path_Edit->setText(p);
    // Where a disk that took recordings is away, the folder is an empty one of
    // the disk below: nothing is made there, and the setting stays as it was.
    if (stored_recording::drive_away(p)) {
        platform::messageBox(this, QStringLiteral("WARNING"),
                             tr_("data_folder_away_not_set",
                                 "The working folder %1 lies on a drive that is not mounted: it was not set. Mount "
                                 "the drive and press OK again.")
                                 .arg(QDir::toNativeSeparators(p)),
                             platform::PromptIcon::Warning);
        return;
    }
    // The folder is created only if it does not exist yet; the setting is changed only once it is
    // there.
    if (QFileInfo(p).isDir() || create_folder_path(p)) {
        // show_status may be unset and is tested before each call.
        if (show_status)
            show_status(QStringLiteral("Working Dir"), p);
        // Has to be read before the next line overwrites it: follow_data_folder() needs the old
        // folder to know where the rows come from.
        const QString was = TIniHandler::getInstance().ExportDir();
        TIniHandler::getInstance().ExportDir(p);
        // The archive moved with its working folder: its rows follow it now, not one logger at a time.
        // Rows that cannot follow stay as they were; the look or a scan finds their files later.
        QString why;
        stored_recording::follow_data_folder(was, &why);
        // An empty text means that the rows followed. Otherwise the new folder stays set and the
        // user is told why the entries did not move.
        if (!why.isEmpty())
            platform::messageBox(this, QStringLiteral("WARNING"),
                                 tr_("data_folder_rows_kept",
                                     "The catalogue's entries could not follow the data folder to %1 (%2). They "
                                     "still name where the recordings were; Scan Harddisc in the Data window "
                                     "settles them.")
                                     .arg(QDir::toNativeSeparators(p), why),
                                 platform::PromptIcon::Warning);
    } else if (show_status) {
        show_status(QStringLiteral("ERROR"), QStringLiteral("Could not create Working Dir : ") + p);
    }
}

// Stores folder and name if they differ, and goes on to the catalogue only if something changed,
// here or earlier in select_sqlite_folder(). An OK without a database change therefore never
// reopens the catalogue.
void Tconfig_Form::apply_database_choice()
{
    TIniHandler& ini = TIniHandler::getInstance();
    if (sqLitePath_edit->text() != ini.dbSQLitePath()) {
        ini.dbSQLitePath(sqLitePath_edit->text());
        fchanged = true;
    }
    if (dbName_edit->text() != ini.dbName()) {
        ini.dbName(dbName_edit->text());
        fchanged = true;
    }
    if (!fchanged)
        return;
    const QString file = T_SQLite::database_path();
    const bool is_new = dbDatabase_combo->currentIndex() == 0;
    // A catalogue that cannot be opened there (its drive away) is said, and the one open stays named.
    const auto open_or_keep = [&](void (T_DB_Handler::*open)()) {
        // Opening and creating are passed in as member pointers, so both share one way back: on an
        // exception, the settings and the two members return to the catalogue named at showing,
        // and the user sees the error text.
        try {
            (T_DB_Handler::getInstance().*open)();
        } catch (const std::exception& e) {
            fSQLitePath = f_open_sqlite_path;
            fdbName = f_open_db_name;
            ini.dbSQLitePath(fSQLitePath);
            ini.dbName(fdbName);
            fchanged = false;
            platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
        }
    };
    // File and combo decide together: an existing file picked from the list is opened, an existing
    // one named under "Create new Database" needs a confirmation, and a file that does not exist
    // is created.
    if (QFileInfo::exists(file) && !is_new) {
        open_or_keep(&T_DB_Handler::restart_database);
    } else if (QFileInfo::exists(file)) {
        // No, the answer that keeps the data, is what Enter gives.
        const int answer = platform::messageBoxDefault(
            this, QStringLiteral("WARNING"),
            QStringLiteral("A Database :\n%1\nalready exists. Overwriting an existing Database will delete all Data !\n"
                           "Do you wish to overwrite the Database ?")
                .arg(ini.dbName()),
            platform::PromptIcon::Warning, {platform::mrYes, platform::mrNo}, platform::mrNo);
        if (answer == platform::mrYes) {
            if (!first_start::replace_catalogue(this)) {
                ini.dbSQLitePath(fSQLitePath);
                ini.dbName(fdbName);
                fchanged = false;
            }
        } else {
            // NO keeps the catalogue that was open: its folder and name stay stored.
            ini.dbSQLitePath(fSQLitePath);
            ini.dbName(fdbName);
            fchanged = false;
        }
    } else {
        open_or_keep(&T_DB_Handler::create_new_databse);
    }
}

// Transfers the dialog to the settings. Window geometry and language come first, then the plain
// values, with the data path and the database handled by their own methods in between because they
// can ask or warn.
void Tconfig_Form::ok_clicked()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.save_Form(*this, QStringLiteral("Tconfig_Form"));
    // -1 means that the current language was not found in the list; the stored one is then left as
    // it is.
    if (languages_combo->currentIndex() >= 0) {
        const QString file = languages_combo->currentData().toString();
        TTranslator::getInstance().setLanguage(file);
        if (file != ini.Language())
            ini.Language(file);
    }
    // Each key is written only when its value changed, so OK leaves the
    // rest of the file as it was.
    auto put = [](auto get, auto set, auto v) {
        if (get() != v)
            set(v);
    };
// Getter and setter of a property are overloads of one name and cannot be passed as arguments by
// that name. The macro wraps each in a lambda, so put() can read, compare and write.
#define QUARLO_PUT(prop, v) put([&] { return ini.prop(); }, [&](auto x) { ini.prop(x); }, v)
    QUARLO_PUT(autoprobe, autoprobe_Group.value());
    QUARLO_PUT(device_change_detect, device_change_Group.value());
    QUARLO_PUT(build_overview_at_startup, build_overview_startup_group.value());
    QUARLO_PUT(automatic_onlinemode, automatic_online_group.value());
    QUARLO_PUT(USE_PREF_PORT_ONLY, enable_default_com->isChecked());
    QListWidgetItem* port = com_list->currentItem();
    // An item can be current without being selected, so both are tested. With no port selected, 1
    // is stored.
    QUARLO_PUT(PREFERRED_COM, port && port->isSelected() ? port_number_of(port) : 1);
    QUARLO_PUT(naming_convention, default_name_check->isChecked());
    // Cleaned once more before storing, since the check on textEdited sees only what the user
    // enters, not text set by the program.
    QUARLO_PUT(user_text_1, without(user_1_ed->text(), kNameRefused));
    QUARLO_PUT(user_text_2, without(user_2_ed->text(), kNameRefused));
    QUARLO_PUT(name_prototype, f_prototyp);
    if (path_Edit->text() != ini.ExportDir())
        apply_data_path();
    QUARLO_PUT(prompt_user_meas, prompt_check->isChecked());
    apply_database_choice();
    QUARLO_PUT(filter, filter_val_count->value());
    QUARLO_PUT(devstatus_delay, delay_TrackBar->value());
#undef QUARLO_PUT
}

// Slider steps 1 to 11 give 5 to 55 seconds: step 3 shows "15 s". The setting stores the step, not
// the seconds.
void Tconfig_Form::show_delay_value()
{
    // The device-status panel slides away after five seconds per step.
    delay_value_lbl->setText(QString::number(delay_TrackBar->value() * 5) + QStringLiteral(" s"));
}

// Replaces the rows with the given pairs of name and number and restores a selection. A port
// without a name is listed by its number.
void Tconfig_Form::fill_com_list(const std::vector<std::pair<QString, int>>& ports)
{
    // A port that comes or goes while the dialog is open leaves the user's choice there, not yet stored.
    const QListWidgetItem* chosen = isVisible() ? com_list->currentItem() : nullptr;
    // Has to be taken before clear() deletes the item that chosen points to. While the dialog is
    // hidden it stays empty, and the stored port is selected instead.
    const std::optional<int> kept = chosen && chosen->isSelected() ? std::optional(port_number_of(chosen)) : std::nullopt;
    com_list->clear();
    // The ports show by their device paths, as in the wizard; the number stays behind each row.
    for (const auto& [name, number] : ports) {
        auto* row = new QListWidgetItem(name.isEmpty() ? QString::number(number) : name, com_list);
        row->setData(Qt::UserRole, number);
    }
    select_preferred_port(kept);
}

void Tconfig_Form::select_preferred_port(std::optional<int> port)
{
    // Without an argument the stored port counts; fill_com_list() passes one to keep a choice that
    // has not been stored yet.
    const int preferred = port.value_or(TIniHandler::getInstance().PREFERRED_COM());
    // The old selection is removed first, so if the wanted port is not in the list, no other port
    // stays selected in its place.
    com_list->setCurrentRow(-1);
    com_list->clearSelection();
    for (int row = 0; row < com_list->count(); ++row)
        if (port_number_of(com_list->item(row)) == preferred) {
            // The first row with the number wins, should two rows carry the same one.
            com_list->setCurrentRow(row);
            break;
        }
}
