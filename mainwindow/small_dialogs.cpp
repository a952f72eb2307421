/*
 * Builds small windows: the question whether to set a mark, a folder chooser, the scan progress,
 * the about box, the question about a stored channel selection, the warning of a stopped device
 * and the splash. Constructors create, arrange and connect the widgets; a showEvent that calls tr_
 * fetches its words again at each showing, so a dialog kept alive can follow a change of texts.
 * The mark question keeps its answer in f_status, apart from the dialog's result code, while the
 * selection question gives its answer as the result code itself. The folder chooser and the
 * selection question also read and write state held by the shared TIniHandler.
 */
#include "small_dialogs.h"

#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "core/program_version.h"
#include "main_texts.h"
#include "widget_names.h"
#include "platform/opener.h"
#include "platform/program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using main_texts::tr_;

namespace {

// The present moment in the user's short date, with its four-digit year, and long time.
QString now_text()
{
    // The formats are looked up on every call, so a change to them shows at the next tick of the
    // mark dialog.
    const TFormatSettings& fs = FormatSettings();
    return FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, Now());
}

// A clock face drawn by the program: no font on the desktop need have a clock character.
QPixmap clock_picture()
{
    constexpr int side = 24;
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle, (12, 12), so the face, ticks and hands are given as offsets
    // from the centre, with negative y pointing up.
    p.translate(side / 2.0, side / 2.0);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(Qt::white);
    // The radius is 12 - 1.5 = 10.5; half of the 1.5 wide pen adds 0.75, so the rim ends at 11.25
    // and is not cut off at the picture's edge of 12.
    p.drawEllipse(QPointF(0, 0), side / 2.0 - 1.5, side / 2.0 - 1.5);
    // Each tick is the same short line at the top, drawn after turning the painter. Twelve turns
    // of 30 degrees make 360, so the hands below are drawn on an unturned face again; another
    // number of ticks needs a matching angle.
    for (int hour = 0; hour < 12; ++hour) {
        p.drawLine(QPointF(0, -8.5), QPointF(0, -7));
        p.rotate(30);
    }
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(-4, -3)); // 10 past 10
    p.drawLine(QPointF(0, 0), QPointF(5.5, -5));
    return pm;
}

// A plain picture for the windows that show one: the program draws its own.
QPixmap drawn_picture(QSize size, const QColor& colour, const QString& text)
{
    QPixmap pm(size);
    // A new pixmap has undefined contents until it is filled, so this comes before the painting.
    pm.fill(colour);
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    // The text keeps 20 pixels from the left, top and right and 80 from the bottom. On the splash,
    // 303 high, its area ends at 223, above the version labels that start at 240.
    p.drawText(pm.rect().adjusted(20, 20, -20, -80), Qt::AlignLeft | Qt::AlignTop, text);
    return pm;
}

} // namespace

// ---------------------------------------------------------------- Set a Mark

Tset_mark_Form::Tset_mark_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("set_mark_Form"));
    // Only the title bar is asked for, without a close button, so the question is meant to be
    // answered by its buttons; Escape still ends it through reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    T_HelpHandler::setHelpContext(this, kSetMarkHelpContext);
    memo = named(new QPlainTextEdit, "memo");
    memo->setTabChangesFocus(true); // Tab goes on to the buttons
    memo->setReadOnly(true);
    synch_time_check = named(new QCheckBox, "synch_time_check");
    // Ticked before toggled is connected below, so sync_clicked does not run here; showEvent
    // brings do_not_btn in line with the box.
    synch_time_check->setChecked(true);
    clock_img = named(new QLabel, "clock_img");
    clock_img->setPixmap(clock_picture());
    time_lbl = named(new QLabel, "time_lbl");
    do_btn = named(new QPushButton, "do_btn");
    do_not_btn = named(new QPushButton, "do_not_btn");
    help_btn = named(new QPushButton(QStringLiteral("?")), "help_btn");
    timer = new QTimer(this);
    timer->setInterval(1000);

    auto* clock = new QHBoxLayout;
    clock->addWidget(synch_time_check);
    clock->addStretch();
    clock->addWidget(clock_img);
    clock->addWidget(time_lbl);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_btn);
    buttons->addStretch();
    buttons->addWidget(do_not_btn);
    buttons->addWidget(do_btn);
    // The widgets were made without a parent; installing the layout on the dialog makes them its
    // children, and they are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo);
    layout->addLayout(clock);
    layout->addLayout(buttons);
    resize(460, 300);

    // showEvent starts the timer whatever the box says, so the tick checks the box itself and
    // leaves the shown time alone when it is not ticked.
    connect(timer, &QTimer::timeout, this, [this] {
        if (synch_time_check->isChecked())
            show_time();
    });
    connect(synch_time_check, &QCheckBox::toggled, this, &Tset_mark_Form::sync_clicked);
    connect(do_btn, &QPushButton::clicked, this, [this] {
        // 2 is a mark with the time synchronized, 1 a mark without, 0 no mark. The box is read at
        // the click, because status() ticks it again later.
        f_status = synch_time_check->isChecked() ? 2 : 1;
        done(QDialog::Accepted);
    });
    // This also ends with Accepted, so the result code does not tell whether a mark is wanted: the
    // caller has to ask status().
    connect(do_not_btn, &QPushButton::clicked, this, [this] {
        f_status = 0;
        done(QDialog::Accepted);
    });
    connect(help_btn, &QPushButton::clicked, this, [] { T_HelpHandler::get_instance().setHelpmode(true); });
}

// Prepares each showing: texts, the present time, the running timer and the buttons, then the
// place over the parent.
void Tset_mark_Form::showEvent(QShowEvent* e)
{
    setWindowTitle(tr_("Set a Mark", "Set a Mark"));
    synch_time_check->setText(tr_("sync", "Synchronize Time with PC-Clock"));
    do_btn->setText(tr_("set_mark", "Set a Mark"));
    do_not_btn->setText(tr_("dont_set_mark", "Do NOT set a Mark"));
    // The empty strings become blank lines between the paragraphs when the list is joined by line
    // breaks.
    memo->setPlainText(QStringList{tr_("read_active", "You are about to read an active Record from device."), QString(),
                                   tr_("wish_mark", "Do you wish to set a mark ?"), QString(),
                                   tr_("when_set_mark", "Setting a mark starts a new Record and next time new "
                                                        "measurements will be read from device."),
                                   QString(),
                                   tr_("sync_time_mark", "Device time will only be synchronized with PC Clock when "
                                                         "you set a mark.")}
                           .join(QLatin1Char('\n')));
    // The timer's first tick comes only after a second; without this call the label would be empty
    // or show the time of the last showing until then.
    show_time();
    timer->start();
    // Synchronizing needs a mark, so refusing the mark is possible only once the box is unticked.
    do_not_btn->setEnabled(!synch_time_check->isChecked());
    do_btn->setFocus();
    // The parent's centre less half of this dialog's size gives the top left corner: with the
    // centre at (800, 500) and a size of 460 by 300, rect().center() is (229, 149) and the dialog
    // goes to (571, 351). Without a parent the place is left to the system.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// Stops the clock started by showEvent however the dialog was hidden, by a button, by reject() or
// from code.
void Tset_mark_Form::hideEvent(QHideEvent* e)
{
    timer->stop();
    QDialog::hideEvent(e);
}

// Follows every change of the box, also one made by setChecked in status(). Unticking freezes the
// shown time and greys it; after ticking again the label catches up at the next tick, up to a
// second later.
void Tset_mark_Form::sync_clicked(bool ticked)
{
    do_not_btn->setEnabled(!ticked);
    clock_img->setEnabled(ticked);
    time_lbl->setEnabled(ticked);
    if (ticked)
        timer->start();
    else
        timer->stop();
}

void Tset_mark_Form::show_time()
{
    time_lbl->setText(now_text());
}

// Reading the answer also ticks the box again, so the next question starts with synchronizing on.
// The answer itself was fixed at the click: with the box unticked and a mark chosen, f_status is 1
// and stays 1 here.
int Tset_mark_Form::status()
{
    synch_time_check->setChecked(true);
    return f_status;
}

// Gives the answer "no mark" from code. A dialog that is not showing only has its status set;
// done() is kept for a visible one, so no end is signalled for a question that was not open.
void Tset_mark_Form::answer_no_mark()
{
    f_status = 0;
    if (isVisible())
        done(QDialog::Rejected);
}

// Escape arrives here. f_status still holds the answer of an earlier showing, say 2, so it must be
// cleared or the caller would read that as a wish for a mark.
void Tset_mark_Form::reject()
{
    f_status = 0;
    QDialog::reject();
}

// ---------------------------------------------------------- Select Directory

Tsel_dir_form::Tsel_dir_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sel_dir_form"));
    setWindowTitle(QStringLiteral("Select Directory"));
    DriveComboBox1 = named(new QComboBox, "DriveComboBox1");
    // The volumes are read once, when the dialog is made; one mounted later is not in the box.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        DriveComboBox1->addItem(volume.rootPath());
    f_model = new QFileSystemModel(this);
    f_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    f_model->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = named(new QTreeView, "DirectoryListBox1");
    DirectoryListBox1->setModel(f_model);
    // Column 0 holds the folder's name; the others, such as size and date, are hidden.
    for (int c = 1; c < f_model->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    ok_btn = named(new QPushButton, "ok_btn");
    cancel_btn = named(new QPushButton, "cancel_btn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_btn);
    buttons->addWidget(cancel_btn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(DirectoryListBox1);
    layout->addLayout(buttons);
    connect(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_btn, &QPushButton::clicked, this, &QDialog::reject);
    // textActivated comes only from a choice by the user, so the setCurrentIndex in set_dir does
    // not call set_dir again.
    connect(DriveComboBox1, &QComboBox::textActivated, this, [this](const QString& root) { set_dir(root); });
    resize(360, 420);
}

// The full path of the tree's current folder, empty when none is current.
QString Tsel_dir_form::dir() const
{
    return f_model->filePath(DirectoryListBox1->currentIndex());
}

// Shows a folder in both the drive box and the tree; choosing a drive comes here too, with the
// volume's root as the path.
void Tsel_dir_form::set_dir(const QString& path)
{
    // The volume the folder lies on; a folder on none leaves the box as it is.
    const QString root = QStorageInfo(path).rootPath();
    const int i = DriveComboBox1->findText(root);
    if (i >= 0)
        DriveComboBox1->setCurrentIndex(i);
    // A path that does not exist gives an invalid index, and the tree then keeps its current
    // folder.
    const QModelIndex index = f_model->index(path);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    DirectoryListBox1->viewport()->update();
}

void Tsel_dir_form::showEvent(QShowEvent* e)
{
    TIniHandler::getInstance().load_Form(*this);
    setWindowTitle(tr_("sel_dir", "Select Directory"));
    ok_btn->setText(tr_("ok", "Ok"));
    cancel_btn->setText(tr_("cancel", "Cancel"));
    QDialog::showEvent(e);
}

// accept() and reject() both end in done(), so the form is saved after Cancel as well as after Ok.
// Saving comes first, while the window is still showing; showEvent loads it again.
void Tsel_dir_form::done(int r)
{
    TIniHandler::getInstance().save_Form(*this);
    QDialog::done(r);
}

// -------------------------------------------------------------- Scan progress

Tscan_form::Tscan_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("scan_form"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Not modal, so the dialog itself does not block the other windows while it shows.
    setModal(false);
    Gauge1 = named(new QProgressBar, "Gauge1");
    Gauge1->setTextVisible(false);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar{background:silver;border:1px solid gray}"
                                         "QProgressBar::chunk{background:rgb(128,255,0)}"));
    msg_lbl = named(new QLabel, "msg_lbl");
    auto* white = named(new QWidget, "warn_panel");
    white->setAutoFillBackground(true);
    // A style without a selector also reaches the child widgets, so the warning sign and its text
    // get the white ground too.
    white->setStyleSheet(QStringLiteral("background:white"));
    auto* picture = new QLabel(QStringLiteral("\u26A0"));
    picture->setStyleSheet(QStringLiteral("font-size:28px;color:#c08000"));
    warn_lbl = named(new QLabel, "warn_lbl");
    warn_lbl->setWordWrap(true);
    auto* wl = new QHBoxLayout(white);
    wl->addWidget(picture);
    wl->addWidget(warn_lbl, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Gauge1);
    layout->addWidget(msg_lbl);
    layout->addWidget(white);
    resize(440, 170);
}

void Tscan_form::showEvent(QShowEvent* e)
{
    setWindowTitle(tr_("scan_devices", "Scanning for Devices in progress"));
    warn_lbl->setText(tr_("unplug", "In the case when  a port is blocked,  it's maybe required to unplug the "
                                    "USB-Converter to interrupt the scanning procedure."));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// repaint() draws at once, where the update caused by setText waits for the event loop; the
// message is thus seen even when the caller goes on working without returning to the loop.
void Tscan_form::set_message(const QString& text)
{
    msg_lbl->setText(text);
    msg_lbl->repaint();
}

QString Tscan_form::message() const
{
    return msg_lbl->text();
}

// ---------------------------------------------------------------------- About

Tabout_form::Tabout_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about_form"));
    setWindowTitle(QStringLiteral("About Quarlo 5"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector limits the white ground to the dialog itself, so the button keeps its own look.
    setStyleSheet(QStringLiteral("Tabout_form{background:white}"));
    picture = named(new QLabel, "Image1");
    picture->setPixmap(drawn_picture(QSize(420, 220), QColor(0, 70, 140), QStringLiteral("QUARLO 5")));
    // A QLabel has no clicked signal, so clicks on the picture, and on the address below, are
    // caught in eventFilter.
    picture->installEventFilter(this);
    vers_lbl = named(new QLabel, "vers_lbl");
    build_lbl = named(new QLabel, "build_lbl");
    url_lbl = named(new QLabel(TIniHandler::getInstance().url()), "url_lbl");
    url_lbl->setCursor(Qt::PointingHandCursor);
    url_lbl->setStyleSheet(QStringLiteral("color:blue;text-decoration:underline"));
    url_lbl->installEventFilter(this);
    auto* grid = new QHBoxLayout;
    grid->addWidget(new QLabel(QStringLiteral("Version :")));
    grid->addWidget(vers_lbl);
    grid->addSpacing(20);
    grid->addWidget(new QLabel(QStringLiteral("Build")));
    grid->addWidget(build_lbl);
    grid->addStretch();
    // The window has no frame to close it by: a button says how, beside the click on the picture.
    auto* close = named(new QPushButton(tr_("ok", "Ok")), "close_btn");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(grid);
    layout->addWidget(url_lbl);
}

void Tabout_form::showEvent(QShowEvent* e)
{
    vers_lbl->setText(quarlo_version::version);
    build_lbl->setText(quarlo_version::build_text());
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// Acts on the release of any mouse button over the two watched labels: the picture closes the
// window, the address is opened. Returning true ends the event there; everything else goes on to
// QDialog.
bool Tabout_form::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == picture) {
            done(QDialog::Accepted);
            return true;
        }
        if (watched == url_lbl) {
            // fromUserInput adds a scheme when the address was stored without one.
            platform::opener().openUrl(QUrl::fromUserInput(url_lbl->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ------------------------------------------------- Stored selection question

Tselection_check_form::Tselection_check_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("selection_check_form"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    text1 = named(new QLabel, "text1");
    text2 = named(new QLabel, "text2");
    dont_show_dialog_check = named(new QCheckBox, "dont_show_dialog_check");
    yes_btn = named(new QPushButton, "yes_btn");
    no_btn = named(new QPushButton, "no_btn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dont_show_dialog_check);
    buttons->addStretch();
    buttons->addWidget(no_btn);
    buttons->addWidget(yes_btn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text1);
    layout->addWidget(text2);
    layout->addLayout(buttons);
    // Yes ends with 6 and No with 7, while Escape gives QDialog::Rejected, 0. A caller must
    // compare with these numbers, since neither button gives Accepted, which is 1.
    connect(yes_btn, &QPushButton::clicked, this, [this] { done(6); });
    connect(no_btn, &QPushButton::clicked, this, [this] { done(7); });
    // clicked is sent for the user's clicks but not for setChecked, so filling the box in
    // showEvent does not write the setting back. A click is stored at once, whichever button ends
    // the dialog afterwards.
    connect(dont_show_dialog_check, &QCheckBox::clicked, this,
            [](bool ticked) { TIniHandler::getInstance().show_checkbox_dialog(!ticked); });
}

void Tselection_check_form::showEvent(QShowEvent* e)
{
    text1->setText(tr_("stored_ch_sel", "A stored selection of channels from an earlier conversion was found."));
    text2->setText(tr_("apply_stored_ch_sel", "Do you wish to load and apply the stored selection ?"));
    dont_show_dialog_check->setText(tr_("dont_show_dialog", "Do not show this dialog again."));
    no_btn->setText(tr_("no", "No"));
    yes_btn->setText(tr_("yes", "Yes"));
    // The box says "do not show" while the setting says "show", so the value is turned round here
    // and again when it is stored.
    dont_show_dialog_check->setChecked(!TIniHandler::getInstance().show_checkbox_dialog());
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// ------------------------------------------------------------- Device stopped

Tdevice_stopped_warn_form::Tdevice_stopped_warn_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("device_stopped_warn_form"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* picture = new QLabel(QStringLiteral("\u26A0"));
    picture->setStyleSheet(QStringLiteral("font-size:48px;color:#d02020"));
    warn_lbl = named(new QLabel, "warn_lbl");
    ok_btn = named(new QPushButton, "ok_btn");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(warn_lbl, 1);
    layout->addLayout(row);
    layout->addWidget(ok_btn);
    connect(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
}

void Tdevice_stopped_warn_form::showEvent(QShowEvent* e)
{
    setWindowTitle(tr_("Record stopped", "Record stopped"));
    // With the built-in words this reads "Record stopped   Device does not record data!"; the
    // first part shares its text key with the title.
    warn_lbl->setText(tr_("Record stopped", "Record stopped") + QStringLiteral("   ") +
                      tr_("dev_not_rec", "Device does not record data") + QLatin1Char('!'));
    ok_btn->setText(tr_("ok_i_know", "OK : I know device is not recording data"));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// --------------------------------------------------------------------- Splash

Tsplash_Form::Tsplash_Form() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splash_Form"));
    setWindowTitle(QStringLiteral("splash_Form"));
    // The size must be fixed first: the picture, its place and the centring below are all worked
    // out from it.
    setFixedSize(514, 303);
    auto* picture = new QLabel(this);
    picture->setPixmap(drawn_picture(size(), QColor(0, 70, 140), QStringLiteral("QUARLO 5 XE2")));
    picture->setGeometry(rect());
    // There is no layout here, so each label gets a fixed place inside the window. The labels
    // become children after the picture and therefore lie above it.
    auto place = [this](QLabel* l, int x, int y) {
        l->setParent(this);
        l->setStyleSheet(QStringLiteral("color:white"));
        l->move(x, y);
    };
    place(new QLabel(QStringLiteral("Version :")), 20, 240);
    place(new QLabel(QStringLiteral("Build")), 20, 262);
    vers_lbl = named(new QLabel(quarlo_version::version), "vers_lbl");
    build_lbl = named(new QLabel(quarlo_version::build_text()), "build_lbl");
    place(vers_lbl, 90, 240);
    place(build_lbl, 90, 262);
    // On a screen of 1920 by 1080 the centre is (959, 539); less (256, 151), half of the splash,
    // the corner goes to (703, 388).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Gone half a second after the message loop serves.
    QTimer::singleShot(500, this, [this] {
        // The splash deletes itself, so it must be created with new and no pointer to it may be
        // used afterwards. Should it be destroyed earlier, the timer, bound to this object, does
        // not fire.
        hide();
        deleteLater();
    });
}
