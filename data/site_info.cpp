/*
 * Shows and edits what the catalogue keeps for one serial number: position and remark, pictures,
 * dated notes, export settings and the history of connections. load_sn copies the site manager's
 * records into the widgets, and each save function copies its own group of widgets back and has it
 * stored. Edits in between are kept as bits in f_unsaved, while typed note text is tracked apart,
 * through the note buttons and f_chronology_index. Choosing another serial number, closing the
 * window or switching the catalogue goes through leave_site first, which asks, saves or drops.
 * f_sn_id ties the stored rows to the serial number.
 */
#include "site_info.h"

#include "Placemark.h"
#include "image_flow.h"
#include "site_info_view.h"
#include "site_manager.h"
#include "sqlite_catalogue.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/enter_keys.h"
#include "core/input_fields.h"
#include "core/logFile.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTableWidget>
#include <QtMath>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

// Acts on the release of the left button, not on the press. A label whose onClick was not set
// ignores the click.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

namespace {

// Every handler runs guarded, as the data window's do: a catalogue error is
// logged and shown, and the window stays as it was.
void guard(QWidget* window, const std::function<void()>& action) noexcept
{
    // The function is noexcept, so an exception that got out of it would end the program through
    // std::terminate; Qt does not support exceptions passing through its event loop either. The
    // text is logged before it is shown, and the box has a try block of its own, so a box that
    // fails costs nothing but the box.
    try {
        action();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        TLogFile::getInstance().addEvent(catDB, lError, text);
        try {
            platform::showMessage(window, text);
        } catch (...) {
            // the message is in the log
        }
    } catch (...) {
        TLogFile::getInstance().addEvent(catDB, lError, QStringLiteral("Site window: unexpected error"));
    }
}

// The action is copied into the returned lambda, because the signal connection keeps that lambda
// long after this call has returned. What the action itself captured, here the form's this
// pointer, has to live as long as the connection does.
template <class F> auto guarded(QWidget* window, F action)
{
    return [window, action] { guard(window, action); };
}
const QColor kCurrentBackground(0xB0, 0xE6, 0xFF);
const QColor kHintBackground(0xFF, 0xFF, 0x80);
const QColor kHistoryBar(0xFF, 0xFF, 0x00);
// Pixels from the left edge of the confirm bar to notes_cancel, which no layout places.
constexpr int kCancelOffset = 39;
// Room for every tab and a picture beside the fields, within a 1366 x 768 screen.
constexpr QSize kStartSize(1000, 640);
constexpr int kPictureMinWidth = 320;
constexpr double kHistoryLabelTurn = 60; // degrees the time labels are turned
// The parts of the window that each have their own Save button.
constexpr unsigned kSiteEdits = 1, kDelftEdits = 2, kWiskiEdits = 4, kTnoEdits = 8;
// Pixel widths of the three columns of chronology_Grid, in column order; the constructor's loop
// over them runs to 3 as well.
constexpr int kNoteColumnWidths[] = {48, 160, 100};

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The text as typed: the plain-text form would turn a no-break space into a
// space and a line separator into a line feed.
QString memo_text(const QPlainTextEdit* memo)
{
    // In its raw text a QTextDocument parts paragraphs with U+2029. Turning just that character
    // into a line feed gives two typed lines as "a\nb", the form in which remarks are stored and
    // in which note_typed compares them.
    return memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    return b;
}
} // namespace

// Members are initialised in the order the class declares them, so f_site has to be declared ahead
// of A_Site_Manager, which is bound to the object f_site owns.
Tsite_info_form::Tsite_info_form(QWidget* parent) : TSaveForm(parent), f_site(std::make_unique<T_Site_Manager>()), A_Site_Manager(*f_site)
{
    setObjectName(QStringLiteral("site_info_form"));
    setWindowTitle(QStringLiteral("Site Info"));
    enter_keys::close_on_escape(*this);
    resize(kStartSize);
    auto* layout = new QVBoxLayout(this);
    PageControl = named(new QTabWidget(this), "PageControl");
    layout->addWidget(PageControl);
    site_sheet = named(new QWidget, "site_sheet");
    notes_Sheet = named(new QWidget, "notes_Sheet");
    settings_sheet = named(new QWidget, "settings_sheet");
    connect_history_Sheet = named(new QWidget, "connect_history_Sheet");
    map_Sheet = named(new QWidget, "map_Sheet");
    PageControl->addTab(site_sheet, QStringLiteral("Site Info"));
    PageControl->addTab(notes_Sheet, QStringLiteral("Notes"));
    PageControl->addTab(settings_sheet, QStringLiteral("Settings for Export"));
    PageControl->addTab(connect_history_Sheet, QStringLiteral("Connection History"));
    PageControl->addTab(map_Sheet, QStringLiteral("Google Maps"));
    // The build functions create the widgets that the rest of the constructor fills and connects,
    // such as the degree fields, flow_panel and chronology_Grid, so nothing that touches those can
    // move above them.
    buildSiteSheet(site_sheet);
    buildNotesSheet(notes_Sheet);
    buildSettingsSheet(settings_sheet);
    buildHistorySheet(connect_history_Sheet);
    buildMapSheet(map_Sheet);

    const Letters l = letters();
    // The mask is set before the initial text, which is then laid into it. The event filter sends
    // the keys, the paste and the context menu of both fields through degree_key and degree_menu.
    for (QLineEdit* e : {latitudeDegree_edit, longitudeDegree_edit}) {
        e->setInputMask(site_info_view::degree_mask());
        e->installEventFilter(this);
    }
    latitudeDegree_edit->setText(site_info_view::degree_initial(l.n));
    longitudeDegree_edit->setText(site_info_view::degree_initial(l.e));
    latitudeFloat_edit->setText(QStringLiteral("0"));
    longitudeFloat_edit->setText(QStringLiteral("0"));
    altitude_edit->setText(QStringLiteral("0"));
    coordFormat_combo->addItem(tr_(QStringLiteral("floatingPont"), QStringLiteral("Floating Point")));
    coordFormat_combo->addItem(tr_(QStringLiteral("degree"), QStringLiteral("Degree")));
    // setCurrentIndex does not emit activated, the signal format_changed is connected to, so the
    // degree fields are hidden by hand below to match the decimal format chosen here.
    coordFormat_combo->setCurrentIndex(kFloatFormat);
    latitudeDegree_edit->hide();
    longitudeDegree_edit->hide();
    for (int c = 0; c < 3; ++c)
        chronology_Grid->setColumnWidth(c, kNoteColumnWidths[c]);
    clear_grid();
    set_viewing();
    a_image_flow = new T_ImageFlow(flow_panel);
    a_image_flow->set_monitor(Image1);

    // textEdited follows the user's typing and not setText, so load_sn can set the fields without
    // each of them being marked as an edit. The group is the bit of the Save button that stores
    // the field.
    const auto watch = [this](QLineEdit* e, unsigned group) {
        connect(e, &QLineEdit::textEdited, this, [this, group] { mark_unsaved(group); });
    };
    for (QLineEdit* e : {namen_ed, latitudeFloat_edit, longitudeFloat_edit, latitudeDegree_edit, longitudeDegree_edit,
                         altitude_edit})
        watch(e, kSiteEdits);
    for (QLineEdit* e : {long_name_ed, station_name_ed, source_organisation_ed, source_system_ed, region_ed})
        watch(e, kDelftEdits);
    watch(sname_ed, kWiskiEdits);
    watch(swater_ed, kWiskiEdits);
    watch(treshold_ed, kTnoEdits);
    // clicked comes from the user; toggled would also be emitted by setChecked, with which load_sn
    // and clear_fields set the box.
    connect(header_check, &QCheckBox::clicked, this, [this] { mark_unsaved(kTnoEdits); });
    // modificationChanged is emitted when the flag flips, not at each key. clear_fields, load_sn
    // and save_site therefore set the flag back to false; without that, typing after a save would
    // not mark the site again.
    connect(remark_memo->document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
        if (changed)
            mark_unsaved(kSiteEdits);
    });
    // Edits still pending belong to the catalogue they were typed in.
    T_SQLite::set_switch_listener(this, [this] {
        // The question is asked without Cancel, as the window has no say in the switch.
        // forget_site comes second because it drops f_sn_id and the notes, both of which
        // leave_site still needs for saving.
        guard(this, [this] {
            leave_site(false);
            forget_site();
        });
    });
}

Tsite_info_form::~Tsite_info_form()
{
    // The listener set in the constructor captures this form, so it is replaced by an empty one
    // before the form is gone.
    T_SQLite::set_switch_listener(this, {});
}

QString Tsite_info_form::tr_(const QString& key, const QString& def) const
{
    return TTranslator::getInstance().translate(key, def);
}

Tsite_info_form::Letters Tsite_info_form::letters() const
{
    // The letters are asked of the translator at each use and not kept. coordinate() accepts a
    // degree text only when it ends in one of the two letters that fit the field, so load_sn and
    // format_changed have to write with the same set.
    return {tr_(QStringLiteral("northAbreviation"), QStringLiteral("N")),
            tr_(QStringLiteral("southAbreviation"), QStringLiteral("S")),
            tr_(QStringLiteral("eastAbreviation"), QStringLiteral("E")),
            tr_(QStringLiteral("westAbreviation"), QStringLiteral("W"))};
}

// ------------------------------------------------------------------ layout

void Tsite_info_form::buildSiteSheet(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    all_serials = named(new QListWidget(page), "all_serials");
    all_serials->setStyleSheet(QStringLiteral("QListWidget::item { padding-left: 20px; color: black; }"
                                              "QListWidget::item:selected { padding-left: 4px; color: navy;"
                                              " background: #B0E6FF; }"));
    all_serials->setMaximumWidth(140);
    grid->addWidget(all_serials, 0, 0, 6, 1);
    dev_ser_no = named(new QLabel(QStringLiteral("Device SerNo"), page), "dev_ser_no");
    grid->addWidget(dev_ser_no, 0, 1);
    name_lbl = named(new QLabel(QStringLiteral("Site Name"), page), "name_lbl");
    namen_ed = named(new QLineEdit(page), "namen_ed");
    grid->addWidget(name_lbl, 1, 1);
    grid->addWidget(namen_ed, 1, 2, 1, 2);

    coordinates_grpbx = named(new QGroupBox(QStringLiteral("Coordinates"), page), "coordinates_grpbx");
    auto* cg = new QGridLayout(coordinates_grpbx);
    format_lbl = named(new QLabel(QStringLiteral("Format"), coordinates_grpbx), "format_lbl");
    coordFormat_combo = named(new QComboBox(coordinates_grpbx), "coordFormat_combo");
    latitude_lbl = named(new QLabel(QStringLiteral("Latitude"), coordinates_grpbx), "latitude_lbl");
    longitude_lbl = named(new QLabel(QStringLiteral("Longitude"), coordinates_grpbx), "longitude_lbl");
    altitude_lbl = named(new QLabel(QStringLiteral("Altitude"), coordinates_grpbx), "altitude_lbl");
    latitudeFloat_edit = named(new QLineEdit(coordinates_grpbx), "latitudeFloat_edit");
    longitudeFloat_edit = named(new QLineEdit(coordinates_grpbx), "longitudeFloat_edit");
    latitudeDegree_edit = named(new QLineEdit(coordinates_grpbx), "latitudeDegree_edit");
    longitudeDegree_edit = named(new QLineEdit(coordinates_grpbx), "longitudeDegree_edit");
    altitude_edit = named(new QLineEdit(coordinates_grpbx), "altitude_edit");
    google = named(new TClickLabel(QStringLiteral("Google Maps"), coordinates_grpbx), "google");
    google->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    google->setCursor(Qt::PointingHandCursor);
    google->onClick = [this] { open_map_link(); };
    google_btn = named(new QPushButton(QStringLiteral("Google Maps"), coordinates_grpbx), "google_btn");
    cg->addWidget(format_lbl, 0, 0);
    cg->addWidget(coordFormat_combo, 0, 1);
    cg->addWidget(latitude_lbl, 1, 0);
    cg->addWidget(latitudeFloat_edit, 1, 1);
    // The decimal and the degree form of a coordinate share one grid cell; format_changed shows
    // the one and hides the other.
    cg->addWidget(latitudeDegree_edit, 1, 1);
    cg->addWidget(longitude_lbl, 2, 0);
    cg->addWidget(longitudeFloat_edit, 2, 1);
    cg->addWidget(longitudeDegree_edit, 2, 1);
    cg->addWidget(altitude_lbl, 3, 0);
    cg->addWidget(altitude_edit, 3, 1);
    cg->addWidget(google, 4, 0);
    cg->addWidget(google_btn, 4, 1);
    grid->addWidget(coordinates_grpbx, 2, 1, 1, 3);

    remark_memo = named(new QPlainTextEdit(page), "remark_memo");
    remark_memo->setTabChangesFocus(true); // Tab goes on to the image buttons and Save
    grid->addWidget(remark_memo, 3, 1, 1, 3);
    flow_panel = named(new QWidget(page), "flow_panel");
    flow_panel->setMinimumHeight(136);
    grid->addWidget(flow_panel, 4, 1, 1, 3);
    img_ScrollBox = named(new QScrollArea(page), "img_ScrollBox");
    Image1 = named(new QLabel, "Image1");
    // Image1 is created without a parent because setWidget makes the scroll area its owner.
    img_ScrollBox->setWidget(Image1);
    img_ScrollBox->setMinimumWidth(kPictureMinWidth);
    // Lets the picture be dragged: eventFilter turns mouse moves over the label into scroll bar
    // movements of img_ScrollBox.
    Image1->installEventFilter(this);
    grid->addWidget(img_ScrollBox, 0, 4, 6, 1);
    grid->setColumnStretch(4, 1);
    open_image = named(new QPushButton(QStringLiteral("Add Image"), page), "open_image");
    del_img_btn = named(new QPushButton(QStringLiteral("Remove Image"), page), "del_img_btn");
    save_btn = named(new QPushButton(QStringLiteral("Save"), page), "save_btn");
    grid->addWidget(open_image, 5, 1);
    grid->addWidget(del_img_btn, 5, 2);
    grid->addWidget(save_btn, 5, 3);

    input_fields::attach(altitude_edit, input_fields::signed_decimal_KeyPress, true);
    input_fields::attach(latitudeFloat_edit, input_fields::signed_decimal_KeyPress, true);
    input_fields::attach(longitudeFloat_edit, input_fields::signed_decimal_KeyPress, true);

    connect(all_serials, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!item)
            return;
        guard(this, [&] {
            // Copied out of the item before anything else runs: load_sn clears and refills the
            // list, which deletes its items.
            const int v = item->text().toInt();
            if (leave_site(true)) {
                load_sn(v);
                return;
            }
            // Cancelled: the list goes back to the serial number still shown.
            const auto shown = all_serials->findItems(QString::number(f_sn), Qt::MatchExactly);
            if (!shown.isEmpty())
                all_serials->setCurrentItem(shown.first());
        });
    });
    connect(coordFormat_combo, &QComboBox::activated, this, [this](int i) { guard(this, [&] { format_changed(i); }); });
    connect(google_btn, &QPushButton::clicked, this, guarded(this, [this] { open_map_page(); }));
    connect(save_btn, &QPushButton::clicked, this, guarded(this, [this] { save_site(); }));
    connect(open_image, &QPushButton::clicked, this, guarded(this, [this] { add_image(); }));
    connect(del_img_btn, &QPushButton::clicked, this, guarded(this, [this] { remove_image(); }));
}

void Tsite_info_form::buildNotesSheet(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    notes_first = toolButton(page, "notes_first", QStringLiteral("|<"));
    notes_previous = toolButton(page, "notes_previous", QStringLiteral("<"));
    notes_next = toolButton(page, "notes_next", QStringLiteral(">"));
    notes_last = toolButton(page, "notes_last", QStringLiteral(">|"));
    notes_del = toolButton(page, "notes_del", QStringLiteral("-"));
    notes_add = toolButton(page, "notes_add", QStringLiteral("+"));
    for (QToolButton* b : {notes_first, notes_previous, notes_next, notes_last, notes_del, notes_add})
        bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);
    TntSplitter1 = named(new QSplitter(Qt::Horizontal, page), "TntSplitter1");
    chronology_Grid = named(new QTableWidget(TntSplitter1), "chronology_Grid");
    chronology_Grid->setColumnCount(3);
    chronology_Grid->setHorizontalHeaderLabels(site_info_view::kNoteHeaders);
    chronology_Grid->verticalHeader()->hide();
    // The grid serves for choosing a note. The text is edited in note_memo and goes back into the
    // list of notes through confirm_note.
    chronology_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chronology_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    chronology_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* memoSide = new QWidget(TntSplitter1);
    auto* mv = new QVBoxLayout(memoSide);
    mv->setContentsMargins(0, 0, 0, 0);
    // The two buttons in this bar are placed by hand, without a layout. A bar without a layout
    // asks for no height of its own, hence the minimum height; the splitterMoved handler below
    // puts the buttons back at the same places.
    auto* confirmBar = new QWidget(memoSide);
    confirmBar->setMinimumHeight(28);
    notes_confirm = toolButton(confirmBar, "notes_confirm", QStringLiteral("OK"));
    notes_confirm->setCheckable(true);
    notes_cancel = toolButton(confirmBar, "notes_cancel", QStringLiteral("X"));
    notes_cancel->move(kCancelOffset, 0);
    mv->addWidget(confirmBar);
    note_memo = named(new QPlainTextEdit(memoSide), "note_memo");
    note_memo->setTabChangesFocus(true);
    // Any change of the text, typed, pasted, cut, dropped or undone, makes
    // the shown note an edit to confirm; showing a stored note changes nothing.
    connect(note_memo->document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
        const auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
        // f_putting_note shuts out text the program itself puts into the memo. The index is
        // checked because it can be -1 once the last note is gone, and a text equal to the stored
        // remark is no edit. set_pending(true) makes notes_cancel bring the stored text back
        // instead of removing a note.
        if (changed && !f_putting_note && f_chronology_index >= 0 &&
            f_chronology_index < static_cast<int>(notes.size()) &&
            memo_text(note_memo) != notes[f_chronology_index].item.f_Remark)
            set_pending(true);
    });
    mv->addWidget(note_memo);
    v->addWidget(TntSplitter1, 1);

    // Another note is shown only after the text typed into this one is kept or dropped.
    connect(notes_first, &QToolButton::clicked, this, guarded(this, [this] {
                if (settle_note())
                    show_note(0);
            }));
    connect(notes_previous, &QToolButton::clicked, this, guarded(this, [this] {
                // At the first note the button shows the same note again: max(0, 0 - 1) is 0.
                if (settle_note())
                    show_note(std::max(0, f_chronology_index - 1));
            }));
    connect(notes_next, &QToolButton::clicked, this, guarded(this, [this] {
                if (!settle_note())
                    return;
                // Taken after settle_note, which can remove a note that was added and not
                // confirmed. With three notes and the last one shown, min(2, 3) stays at 2; with
                // none, last is -1, an index show_note ignores.
                const int last = static_cast<int>(A_Site_Manager.Site_Chronology.f_note_list.size()) - 1;
                show_note(std::min(last, f_chronology_index + 1));
            }));
    connect(notes_last, &QToolButton::clicked, this, guarded(this, [this] {
                if (settle_note())
                    show_note(static_cast<int>(A_Site_Manager.Site_Chronology.f_note_list.size()) - 1);
            }));
    connect(notes_add, &QToolButton::clicked, this, guarded(this, [this] { add_note(); }));
    connect(notes_confirm, &QToolButton::clicked, this, guarded(this, [this] { confirm_note(); }));
    connect(notes_cancel, &QToolButton::clicked, this, guarded(this, [this] { cancel_note(); }));
    connect(notes_del, &QToolButton::clicked, this, guarded(this, [this] { delete_note(); }));
    connect(chronology_Grid, &QTableWidget::cellClicked, this, [this](int row, int) {
        guard(this, [&] {
            // The click has already moved the grid's current cell, so after Cancel it is set back
            // to the note whose text is still in the memo. A row that settle_note has just removed
            // is out of range for show_note and changes nothing.
            if (settle_note())
                show_note(row);
            else
                chronology_Grid->setCurrentCell(f_chronology_index, 1);
        });
    });
    connect(TntSplitter1, &QSplitter::splitterMoved, this, [this] {
        notes_confirm->move(0, 0);
        notes_cancel->move(kCancelOffset, 0);
    });
}

void Tsite_info_form::buildSettingsSheet(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    delft_box = named(new QGroupBox(QStringLiteral("XML Delft FEWS"), page), "delft_box");
    auto* dg = new QGridLayout(delft_box);
    // Each entry holds the address of the member to fill, so one loop creates, names and labels
    // all five fields and gives them the event filter that leads to delft_key. After the loop r is
    // 5, the row below the last field, where the Save button goes.
    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* label;
    } rows[] = {
        {&long_name_ed, "long_name_ed", "<longName>"},
        {&station_name_ed, "station_name_ed", "<stationName>"},
        {&source_organisation_ed, "source_organisation_ed", "<sourceOrganisation>"},
        {&source_system_ed, "source_system_ed", "<sourceSystem>"},
        {&region_ed, "region_ed", "<region>"},
    };
    int r = 0;
    for (const Row& row : rows) {
        dg->addWidget(new QLabel(QString::fromLatin1(row.label), delft_box), r, 0);
        *row.edit = named(new QLineEdit(delft_box), row.name);
        (*row.edit)->installEventFilter(this);
        dg->addWidget(*row.edit, r++, 1);
    }
    save_delft_btn = named(new QPushButton(QStringLiteral("Save"), delft_box), "save_delft_btn");
    dg->addWidget(save_delft_btn, r, 1);
    v->addWidget(delft_box);

    wiski_box = named(new QGroupBox(QStringLiteral("WISKI"), page), "wiski_box");
    auto* wg = new QGridLayout(wiski_box);
    sname_ed = named(new QLineEdit(wiski_box), "sname_ed");
    swater_ed = named(new QLineEdit(wiski_box), "swater_ed");
    wg->addWidget(new QLabel(QStringLiteral("#sname"), wiski_box), 0, 0);
    wg->addWidget(sname_ed, 0, 1);
    wg->addWidget(new QLabel(QStringLiteral("#swater"), wiski_box), 1, 0);
    wg->addWidget(swater_ed, 1, 1);
    save_wiski_btn = named(new QPushButton(QStringLiteral("Save"), wiski_box), "save_wiski_btn");
    wg->addWidget(save_wiski_btn, 2, 1);
    v->addWidget(wiski_box);

    tno_box = named(new QGroupBox(QStringLiteral("TNO"), page), "tno_box");
    auto* tg = new QGridLayout(tno_box);
    header_check = named(new QCheckBox(QStringLiteral("Include Header"), tno_box), "header_check");
    treshold_title = named(new QLabel(QStringLiteral("Treshold Value :"), tno_box), "treshold_title");
    treshold_ed = named(new QLineEdit(tno_box), "treshold_ed");
    // Created without a text, like history_title; rename_gui, which runs at each show, supplies
    // it.
    dry_remark_lbl = named(new QLabel(tno_box), "dry_remark_lbl");
    tg->addWidget(header_check, 0, 0, 1, 3);
    tg->addWidget(treshold_title, 1, 0);
    tg->addWidget(treshold_ed, 1, 1);
    tg->addWidget(new QLabel(QStringLiteral("m"), tno_box), 1, 2);
    tg->addWidget(dry_remark_lbl, 2, 0, 1, 3);
    save_tno_btn = named(new QPushButton(QStringLiteral("Save"), tno_box), "save_tno_btn");
    tg->addWidget(save_tno_btn, 3, 1);
    v->addWidget(tno_box);
    v->addStretch();
    input_fields::attach(treshold_ed, input_fields::signed_decimal_KeyPress);

    connect(save_delft_btn, &QPushButton::clicked, this, guarded(this, [this] { save_delft(); }));
    connect(save_wiski_btn, &QPushButton::clicked, this, guarded(this, [this] { save_wiski(); }));
    connect(save_tno_btn, &QPushButton::clicked, this, guarded(this, [this] { save_tno(); }));
}

void Tsite_info_form::buildHistorySheet(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    history_title = named(new QLabel(page), "history_title");
    connect_memo = named(new QPlainTextEdit(page), "connect_memo");
    connect_memo->setReadOnly(true);
    connect_memo->setMaximumHeight(120);
    connect_Chart = named(new QCustomPlot(page), "connect_Chart");
    connect_Chart->setMinimumHeight(200);
    // The bars register with the plot through the axes they are given, and the plot owns them from
    // then on. As the first plottable they are reached elsewhere as plottable(0), so another
    // plottable must not be created ahead of them.
    auto* bars = new QCPBars(connect_Chart->xAxis, connect_Chart->yAxis);
    bars->setBrush(kHistoryBar);
    // The bar width counts in pixels, not in units of the time axis, so fit_history has to work it
    // out again when the range shown changes.
    bars->setWidthType(QCPBars::wtAbsolute);
    // A history longer than the chart can keep apart is reached by dragging or zooming the time axis.
    connect_Chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    connect_Chart->axisRect()->setRangeDrag(Qt::Horizontal);
    connect_Chart->axisRect()->setRangeZoom(Qt::Horizontal);
    connect_Chart->xAxis->setTickLabelRotation(kHistoryLabelTurn);
    // afterLayout is emitted during a replot, once the axis rect has its size in pixels, which
    // fit_history needs. A change of the range, whether by dragging, zooming or fit_history
    // itself, leads to new labels through the connection below.
    connect(connect_Chart, &QCustomPlot::afterLayout, this, [this] { fit_history(); });
    connect(connect_Chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { label_history(); });
    // The new row 0 lies above the axis rect and holds the title; rename_gui finds the title again
    // at element(0, 0).
    connect_Chart->plotLayout()->insertRow(0);
    connect_Chart->plotLayout()->addElement(0, 0, new QCPTextElement(connect_Chart, QStringLiteral("Battery")));
    v->addWidget(history_title);
    v->addWidget(connect_memo);
    v->addWidget(connect_Chart, 1);
}

void Tsite_info_form::buildMapSheet(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    // The page opens in the default browser; this shows where it was written.
    WebBrowser = named(new QLabel(page), "WebBrowser");
    // With this off, the label emits linkActivated instead of opening the link itself, so the link
    // goes through platform::opener() as the other pages do.
    WebBrowser->setOpenExternalLinks(false);
    WebBrowser->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(WebBrowser, &QLabel::linkActivated, this,
            [](const QString& link) { platform::opener().openUrl(QUrl(link)); });
    back_btn = named(new QPushButton(QStringLiteral("Back"), page), "back_btn");
    v->addWidget(WebBrowser, 1);
    v->addWidget(back_btn);
    connect(back_btn, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(0); });
}

// ------------------------------------------------------------------ site

void Tsite_info_form::clear_fields()
{
    // Blanks widgets and the kept history points. The site manager's records, f_sn_id and
    // f_unsaved stay as they are; load_sn and forget_site set those themselves.
    namen_ed->clear();
    latitudeFloat_edit->setText(QStringLiteral("0"));
    longitudeFloat_edit->setText(QStringLiteral("0"));
    altitude_edit->clear();
    remark_memo->clear();
    remark_memo->document()->setModified(false);
    Image1->clear();
    Image1->adjustSize();
    for (QLineEdit* e :
         {long_name_ed, station_name_ed, source_organisation_ed, source_system_ed, region_ed, sname_ed, swater_ed})
        e->clear();
    header_check->setChecked(false);
    treshold_ed->setText(QStringLiteral("0"));
    connect_memo->clear();
    if (auto* bars = qobject_cast<QCPBars*>(connect_Chart->plottable(0)))
        bars->data()->clear();
    f_history_x.clear();
    f_history_labels.clear();
    // Without history points this installs a ticker that has no ticks, so no label of the former
    // site is left on the axis.
    label_history();
    connect_Chart->replot();
}

void Tsite_info_form::load_serials()
{
    const QStringList& serials = A_Site_Manager._all_serials();
    // clear() deletes the items and the selection with them, which is why load_sn looks its serial
    // number up in the list again after this call.
    all_serials->clear();
    all_serials->addItems(serials);
}

void Tsite_info_form::set_sn(int v)
{
    // Asked without Cancel: a caller of set_sn gets its serial number loaded after Yes and No
    // alike. A click in the list asks with Cancel instead.
    leave_site(false);
    load_sn(v);
}

int Tsite_info_form::ask_unsaved(bool can_cancel)
{
    // Cancel is offered only where the caller can stay on the present site or note. The result is
    // the button's code, which callers compare with mrCancel, mrYes and mrNo.
    QList<platform::ModalResult> buttons{platform::mrYes, platform::mrNo};
    if (can_cancel)
        buttons << platform::mrCancel;
    return platform::messageBox(
        this, windowTitle(),
        tr_(QStringLiteral("site_unsaved"),
            QStringLiteral("The site information of serial number %1 has changes that are not saved. "
                           "Do you want to save them?"))
            .arg(f_sn),
        platform::PromptIcon::Question, buttons);
}

bool Tsite_info_form::note_typed() const
{
    // The enabled state of notes_confirm doubles as the mark that a note is waiting to be
    // confirmed. A note just added, with nothing typed, has the button enabled but memo and remark
    // both empty, so it does not count as typed and raises no question.
    const auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
    return notes_confirm->isEnabled() && f_chronology_index >= 0 &&
           f_chronology_index < static_cast<int>(notes.size()) &&
           memo_text(note_memo) != notes[f_chronology_index].item.f_Remark;
}

bool Tsite_info_form::settle_note()
{
    // True tells the caller that it may show another note, false that the user wants to stay on
    // this one.
    if (!note_typed())
        return true;
    const int answer = ask_unsaved(true);
    if (answer == platform::mrCancel)
        return false;
    // Yes puts the text into the list of notes in memory; it reaches the catalogue later, through
    // store_notes_if_changed.
    if (answer == platform::mrYes)
        confirm_note();
    else
        drop_typed_note();
    return true;
}

void Tsite_info_form::drop_typed_note()
{
    // A note added and never confirmed goes with its text: no empty dated note is left behind.
    const int last = static_cast<int>(A_Site_Manager.Site_Chronology.f_note_list.size()) - 1;
    // cancel_note goes by f_ed_mode: true brings the stored text back, false removes the last note
    // of the list. Typing has set it to true, so it is switched off here for a note never
    // confirmed. add_note appends, so such a note is the last one; the index check makes sure that
    // it is also the one shown.
    if (f_note_new && f_chronology_index == last)
        f_ed_mode = false;
    cancel_note();
}

// True lets the caller go on; false means Cancel, or, where staying is allowed, a value that could
// not be read or stored. The notes have no Save button for the catalogue: they are stored here, on
// each way out except Cancel.
bool Tsite_info_form::leave_site(bool can_cancel)
{
    // Note text typed without "OK" counts as an edit not yet saved.
    const bool typed = note_typed();
    if (f_unsaved == 0 && !typed) {
        store_notes_if_changed();
        return true;
    }
    // A serial number removed meanwhile has no site left to save into.
    if (f_sn_id <= 0 || T_SQLite::get_instance().get_SN_ID(QString::number(f_sn)) != f_sn_id) {
        // The edits are dropped without a question. set_viewing disables notes_confirm, so that
        // note_typed no longer counts the text in the memo.
        f_unsaved = 0;
        set_viewing();
        store_notes_if_changed();
        return true;
    }
    const int answer = ask_unsaved(can_cancel);
    if (answer == platform::mrCancel)
        return false;
    if (answer == platform::mrNo && typed)
        drop_typed_note();
    if (answer == platform::mrYes) {
        // The groups to save are noted before the saving starts, because each save function clears
        // its own bit in f_unsaved.
        const unsigned pending = f_unsaved;
        if (typed)
            confirm_note();
        // Without site edits the left side is true and save_site is not called. With pending at 9,
        // site and TNO, 9 & 1 is 1 and save_site runs, 9 & 2 and 9 & 4 are 0, and 9 & 8 is 8, so
        // save_tno runs. A refused site value does not keep the other groups from being saved.
        bool saved = (pending & kSiteEdits) == 0 || save_site();
        if (pending & kDelftEdits)
            save_delft();
        if (pending & kWiskiEdits)
            save_wiski();
        if ((pending & kTnoEdits) && !save_tno())
            saved = false;
        // A value that could not be read keeps the window where it is, when it may.
        if (!saved && can_cancel) {
            store_notes_if_changed();
            return false;
        }
    }
    // Reached after No, after a full save, or with a refused value where the caller cannot stay;
    // what is still marked then is given up.
    f_unsaved = 0;
    store_notes_if_changed();
    return true;
}

void Tsite_info_form::forget_site()
{
    clear_fields();
    all_serials->clear();
    // With -1, enable_saving switches the Save buttons off, and leave_site takes its branch for a
    // site that is gone, so it asks nothing and saves no fields.
    f_sn_id = -1;
    f_unsaved = 0;
    // The notes read belong to the catalogue left: none of them is stored again.
    f_chronology_loaded = false;
    enable_saving();
}

// Overwrites what is typed and ends with f_unsaved at 0, so leave_site has to run first wherever
// edits may be pending; set_sn and the list's click handler do so.
void Tsite_info_form::load_sn(int v)
{
    f_sn = v;
    // add_connect_history_item books a read and then comes here through set_sn. The booked reads
    // are written before the site is selected and its history drawn further down.
    A_Site_Manager.write_booked();
    A_Site_Manager._SN(v);
    clear_fields();
    load_serials();
    const T_Site_Info& info = A_Site_Manager.Site_Info;
    f_sn_id = info.f_sn_id;
    enable_saving();
    namen_ed->setText(info.f_namen);
    latitudeFloat_edit->setText(FloatToStr(info.f_latitude));
    longitudeFloat_edit->setText(FloatToStr(info.f_longitude));
    altitude_edit->setText(FloatToStr(info.f_altitude));
    const Letters l = letters();
    // One object serves both coordinates. After the longitude text is taken it gets the latitude's
    // value and also its type, without which the second text would carry the letter for east or
    // west.
    YCoordinate coord(info.f_longitude, YCoordType::coordLongitude, l.n, l.s, l.e, l.w);
    longitudeDegree_edit->setText(coord.toDegreeString());
    coord.setFloatingValue(info.f_latitude);
    coord.setCoordType(YCoordType::coordLatitude);
    latitudeDegree_edit->setText(coord.toDegreeString());
    coordFormat_combo->setCurrentIndex(kFloatFormat);
    // setCurrentIndex does not emit activated, so the fields shown are switched by this call. With
    // kFloatFormat it reads the degree fields, which therefore have to be filled above.
    format_changed(kFloatFormat);
    remark_memo->setPlainText(info.f_Remark);

    Image1->clear();
    a_image_flow->clean_list();
    for (const QString& name : info._Images())
        a_image_flow->add_img(std::make_unique<T_IMG>(name));
    a_image_flow->paint_list();
    img_ScrollBox->horizontalScrollBar()->setValue(0);
    img_ScrollBox->verticalScrollBar()->setValue(0);

    // MatchExactly keeps 12 from finding 123. A serial number missing from the list blanks the
    // fields filled so far.
    const auto found = all_serials->findItems(QString::number(v), Qt::MatchExactly);
    if (found.isEmpty())
        clear_fields();
    else
        all_serials->setCurrentItem(found.first());

    set_viewing();
    f_note_new = false;
    A_Site_Manager.read_Site_Chronology();
    // Set once the read has come back without an exception. add_note and store_notes_if_changed go
    // by it to tell notes that were read from notes that were not.
    f_chronology_loaded = true;
    clear_grid();
    fill_grid();
    // Index 0 is set even when the site has no notes; show_note then does nothing, and the other
    // users of the index compare it with the size of the list first.
    f_chronology_index = 0;
    show_note(0);

    const T_DelftFEWS_Settings& d = A_Site_Manager.DelftFEWS_Settings;
    long_name_ed->setText(d.f_longname);
    station_name_ed->setText(d.f_station_name);
    source_organisation_ed->setText(d.f_source_organisation);
    source_system_ed->setText(d.f_source_system);
    region_ed->setText(d.f_Region);
    sname_ed->setText(A_Site_Manager.WISKI_Settings.f_sname);
    swater_ed->setText(A_Site_Manager.WISKI_Settings.f_swater);
    header_check->setChecked(A_Site_Manager.TNO_Settings.f_header_Include);
    treshold_ed->setText(FloatToStr(A_Site_Manager.TNO_Settings.f_Treshold_Value));
    draw_history();
    remark_memo->document()->setModified(false);
    // Cleared last, so that nothing marked while the fields were being filled counts as an edit of
    // the user's.
    f_unsaved = 0;
}

void Tsite_info_form::format_changed(int index)
{
    // The form switched to is written from the one shown, which must read whole.
    const bool fromDegree = index == kFloatFormat;
    // v[0] is the latitude and v[1] the longitude. Both are read before any field is written, so
    // when the second is refused the first has not been converted yet and all four fields keep
    // their text.
    double v[2] = {};
    for (int i = 0; i < 2; ++i) {
        QString refusal;
        if (const std::optional<double> read = coordinate(i, fromDegree, refusal)) {
            v[i] = *read;
            continue;
        }
        // The form shown stays, so nothing typed is lost, and so does the format that names it.
        coordFormat_combo->setCurrentIndex(fromDegree ? kDegreeFormat : kFloatFormat);
        coordinate_edit(i, fromDegree)->setFocus();
        platform::messageBox(this, windowTitle(),
                             tr_(QStringLiteral("invalidValue"), QStringLiteral("Invalid value")) + QLatin1Char('\n') +
                                 refusal,
                             platform::PromptIcon::Warning, {platform::mrOk});
        return;
    }
    const Letters l = letters();
    if (fromDegree) {
        latitudeFloat_edit->setText(FloatToStr(v[0]));
        longitudeFloat_edit->setText(FloatToStr(v[1]));
    } else {
        YCoordinate coord(v[1], YCoordType::coordLongitude, l.n, l.s, l.e, l.w);
        longitudeDegree_edit->setText(coord.toDegreeString());
        coord.setFloatingValue(v[0]);
        coord.setCoordType(YCoordType::coordLatitude);
        latitudeDegree_edit->setText(coord.toDegreeString());
    }
    latitudeFloat_edit->setVisible(fromDegree);
    longitudeFloat_edit->setVisible(fromDegree);
    latitudeDegree_edit->setVisible(!fromDegree);
    longitudeDegree_edit->setVisible(!fromDegree);
}

QLineEdit* Tsite_info_form::coordinate_edit(int which, bool degree) const
{
    // 0 stands for the latitude; coordinate(), position() and format_changed() count the same way.
    if (which == 0)
        return degree ? latitudeDegree_edit : latitudeFloat_edit;
    return degree ? longitudeDegree_edit : longitudeFloat_edit;
}

// Shows nothing itself: a refused text gives nullopt and the reason in refusal. On success refusal
// is left untouched, which position() relies on when it tests whether the string is empty. The
// decimal form is held to its limit here; the degree form is not, so position() tests the range as
// well.
std::optional<double> Tsite_info_form::coordinate(int which, bool degree, QString& refusal)
{
    const Letters l = letters();
    QLineEdit* edit = coordinate_edit(which, degree);
    const QString field = caption_field(which == 0 ? latitude_lbl : longitude_lbl);
    if (degree) {
        try {
            // A text the constructor cannot read ends in the handler for EConvertError below. What
            // it can read still has to pass the checks on the letter, the minutes and the seconds.
            const YCoordinate read(edit->text(), l.n, l.s, l.e, l.w);
            // The letter is the sign: one the reader does not know would be taken as north or east.
            const QString one = which == 0 ? l.n : l.e, other = which == 0 ? l.s : l.w;
            const QString letter = edit->text().right(1);
            if (letter != one && letter != other) {
                refusal = site_info_view::hemisphere_refusal(field, edit->text(), one, other);
                return std::nullopt;
            }
            // 75 minutes would carry into the degrees: a degree other than the one typed.
            if (read.Minute() > 59 || read.Second() >= 60) {
                refusal = site_info_view::sexagesimal_refusal(field, edit->text());
                return std::nullopt;
            }
            return read.FloatingValue();
        } catch (const EConvertError&) {
            refusal = EditRefusal(field, edit->text(), site_info_view::degree_initial(which == 0 ? l.n : l.e));
            return std::nullopt;
        }
    }
    const double limit = which == 0 ? site_info_view::kLatitudeLimit : site_info_view::kLongitudeLimit;
    if (const std::optional<double> typed = EditValueWithin(edit->text(), -limit, limit))
        return typed;
    refusal = EditRefusal(field, edit->text());
    return std::nullopt;
}

std::optional<std::pair<double, double>> Tsite_info_form::position()
{
    // Reads the form that is on the screen, as the other one may hold an older text. The first
    // field refused gets the message and the focus, and the second is then not looked at.
    const bool degree = coordFormat_combo->currentIndex() == kDegreeFormat;
    double v[2] = {};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* edit = coordinate_edit(i, degree);
        const double limit = i == 0 ? site_info_view::kLatitudeLimit : site_info_view::kLongitudeLimit;
        QString refusal;
        if (const std::optional<double> read = coordinate(i, degree, refusal)) {
            v[i] = *read;
            // Written as a negated comparison so that a NaN is refused too: fabs(v) > limit would
            // be false for it and let it through.
            if (!(std::fabs(v[i]) <= limit))
                refusal = site_info_view::coordinate_range_refusal(caption_field(i == 0 ? latitude_lbl : longitude_lbl),
                                                                   edit->text(), limit);
        }
        if (!refusal.isEmpty()) {
            platform::messageBox(this, windowTitle(), refusal, platform::PromptIcon::Error);
            edit->setFocus();
            return std::nullopt;
        }
    }
    // Latitude first, longitude second; callers take them apart by that order.
    return std::pair{v[0], v[1]};
}

QString Tsite_info_form::caption_field(const QLabel* caption)
{
    // Makes a caption usable inside a message: "Treshold Value :" loses its colon and then, by the
    // second trimming, the space that stood before it.
    QString field = caption->text().trimmed();
    if (field.endsWith(QLatin1Char(':')))
        field = field.chopped(1).trimmed();
    return field;
}

std::optional<double> Tsite_info_form::number(QLineEdit* edit, const QLabel* caption)
{
    // Without a readable number the message has been shown and the focus set before nullopt is
    // returned, so callers just give up.
    if (const std::optional<double> v = EditValue(edit->text()))
        return v;
    platform::messageBox(this, windowTitle(), EditRefusal(caption_field(caption), edit->text()),
                         platform::PromptIcon::Error);
    edit->setFocus();
    return std::nullopt;
}

bool Tsite_info_form::save_site()
{
    // The position and the altitude are read before the record is touched, so a refused value
    // leaves Site_Info as it was loaded.
    const auto pos = position();
    if (!pos)
        return false;
    const auto altitude = number(altitude_edit, altitude_lbl);
    if (!altitude)
        return false;
    T_Site_Info& info = A_Site_Manager.Site_Info;
    info.f_namen = namen_ed->text();
    info.f_latitude = pos->first;
    info.f_longitude = pos->second;
    info.f_altitude = *altitude;
    info.f_Remark = memo_text(remark_memo);
    info.f_sn_id = f_sn_id;
    // The strip is the picture list: what it shows is what is stored.
    info.clean_image_list();
    for (int i = 0; i < a_image_flow->count(); ++i)
        info.add_image(a_image_flow->get_name(i));
    // Caught here and not left to guard(), because leave_site has to learn from the false that the
    // edits are still unsaved. The bit and the modified flag are cleared only after the store call
    // has returned.
    try {
        A_Site_Manager.store_Site_Info();
    } catch (const std::exception& e) {
        // Nothing of this save was stored; the edits stay to be saved again.
        platform::messageBox(this, windowTitle(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
        return false;
    }
    // Takes out the site bit alone: 9 & ~1 is 8, so pending TNO edits stay marked.
    f_unsaved &= ~kSiteEdits;
    remark_memo->document()->setModified(false);
    return true;
}

void Tsite_info_form::open_map_link()
{
    const auto pos = position();
    if (!pos)
        return;
    const QString location = tr_(QStringLiteral("Serial Number"), QStringLiteral("Serial Number")) +
                             QStringLiteral(": ") + QString::number(f_sn);
    // position() gives latitude and longitude in that order; this call passes the longitude first,
    // while TMapPage in open_map_page gets the latitude first.
    platform::opener().openUrl(TPlacemark::createLink(location, namen_ed->text(), pos->second, pos->first));
}

void Tsite_info_form::open_map_page()
{
    const auto pos = position();
    if (!pos)
        return;
    const TMapPage page{namen_ed->text(), latitude_lbl->text(), longitude_lbl->text(), pos->first, pos->second};
    QString path;
    try {
        path = page.write(TWorkingDirHandler::getInstance().folder(TMapPage::kFolder));
    } catch (const EFolderError& e) {
        platform::messageBox(this, windowTitle(), e.text(), platform::PromptIcon::Error);
        return;
    } catch (const EInOutError& e) {
        platform::messageBox(this, windowTitle(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    // Both texts go into a single arg() call: the encoded URL can hold sequences such as %20,
    // which a second arg() call would take for a place marker. The escaping keeps an ampersand or
    // a quote in the path from breaking the markup.
    WebBrowser->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                            .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), path.toHtmlEscaped()));
    PageControl->setCurrentWidget(map_Sheet);
    platform::opener().openUrl(url);
}

// ------------------------------------------------------------------ notes

void Tsite_info_form::clear_grid()
{
    chronology_Grid->clearContents();
    // An empty list of notes is shown as one blank row, not as a grid without rows.
    chronology_Grid->setRowCount(1);
    for (int c = 0; c < 3; ++c)
        chronology_Grid->setItem(0, c, new QTableWidgetItem);
    put_note_text({});
}

void Tsite_info_form::fill_grid()
{
    // Rebuilds the rows from the list of notes. With notes present the memo is not touched, so
    // callers follow up with show_note to bring the text and the index into line.
    const auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
    if (notes.empty()) {
        clear_grid();
        return;
    }
    chronology_Grid->clearContents();
    chronology_Grid->setRowCount(static_cast<int>(notes.size()));
    for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
        const QStringList cells = site_info_view::note_row(i, notes[i].item);
        for (int c = 0; c < 3; ++c)
            chronology_Grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    paint_current_row();
}

void Tsite_info_form::paint_current_row()
{
    // Goes over the whole grid and not just the new row, so that the row that was current before
    // loses its colour and bold type. Cells without an item are passed over.
    for (int r = 0; r < chronology_Grid->rowCount(); ++r)
        for (int c = 0; c < chronology_Grid->columnCount(); ++c)
            if (QTableWidgetItem* item = chronology_Grid->item(r, c)) {
                const bool current = r == f_chronology_index;
                item->setBackground(current ? kCurrentBackground : QColor(Qt::white));
                item->setForeground(current ? QColor(Qt::darkBlue) : QColor(Qt::gray));
                QFont f = item->font();
                f.setBold(current);
                item->setFont(f);
            }
}

void Tsite_info_form::put_note_text(const QString& text)
{
    // Tells the modificationChanged handler that the text does not come from the user. The
    // rollback restores the former value at the end of the scope, also when an exception leaves
    // it.
    const QScopedValueRollback putting(f_putting_note, true);
    note_memo->setPlainText(text);
}

void Tsite_info_form::show_note(int i)
{
    const auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
    // Callers count on this check: an empty list gives them -1 or 0 as the index, and the call
    // then leaves grid, memo and f_chronology_index alone.
    if (i < 0 || i >= static_cast<int>(notes.size()))
        return;
    f_chronology_index = i;
    put_note_text(notes[i].item.f_Remark);
    chronology_Grid->setCurrentCell(i, 1);
    paint_current_row();
}

void Tsite_info_form::set_viewing()
{
    // note_typed reads this enabled state, so after this call the text in the memo no longer
    // counts as waiting.
    notes_confirm->setEnabled(false);
    notes_confirm->setChecked(true);
    notes_cancel->hide();
}

void Tsite_info_form::set_pending(bool editing)
{
    // editing decides what notes_cancel does later: true puts the stored text back, false takes
    // the note just added out of the list.
    notes_confirm->setEnabled(true);
    notes_confirm->setChecked(false);
    notes_cancel->show();
    f_ed_mode = editing;
}

void Tsite_info_form::add_note()
{
    // A note belongs to the notes read from the catalogue: while they could not be
    // read (the catalogue away) the site is read now, or the reason is said and no note begun.
    if (!f_chronology_loaded && f_sn > 0)
        load_sn(f_sn);
    T_Site_Notes note;
    note.f_sn_id = A_Site_Manager.Site_Info.f_sn_id;
    // The clock is read once, so date and time belong to the same instant even around midnight. A
    // value of 45000.75 is split into the day 45000 and 0.75 of a day.
    const TDateTime now = Now();
    note.f_Datum = std::floor(now);
    note.f_Zeit = now - std::floor(now);
    A_Site_Manager.Site_Chronology.add_note(note);
    f_note_new = true;
    fill_grid();
    show_note(static_cast<int>(A_Site_Manager.Site_Chronology.f_note_list.size()) - 1);
    // With false, notes_cancel pressed before anything is typed removes the new note again. Typing
    // changes this to true through the memo's handler.
    set_pending(false);
}

void Tsite_info_form::confirm_note()
{
    set_viewing();
    f_note_new = false;
    auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
    if (f_chronology_index < 0 || f_chronology_index >= static_cast<int>(notes.size()))
        return;
    // Has to come before show_note, which fills the memo from the list and would otherwise bring
    // the former text back.
    notes[f_chronology_index].item.f_Remark = memo_text(note_memo);
    fill_grid();
    show_note(f_chronology_index);
}

void Tsite_info_form::cancel_note()
{
    f_note_new = false;
    auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
    // Edit mode leaves the list as it is and restores the memo from it. Otherwise the note waiting
    // is one that add_note appended, so the last entry is the one to take back.
    if (f_ed_mode) {
        if (f_chronology_index >= 0 && f_chronology_index < static_cast<int>(notes.size()))
            put_note_text(notes[f_chronology_index].item.f_Remark);
        f_ed_mode = false;
    } else if (!notes.empty()) {
        notes.pop_back();
        fill_grid();
        // When the only note was taken back, the index becomes -1; fill_grid has then already
        // emptied the grid and the memo.
        f_chronology_index = static_cast<int>(notes.size()) - 1;
        show_note(f_chronology_index);
        paint_current_row();
    }
    set_viewing();
}

void Tsite_info_form::delete_note()
{
    auto& notes = A_Site_Manager.Site_Chronology.f_note_list;
    if (f_chronology_index < 0 || f_chronology_index >= static_cast<int>(notes.size()))
        return;
    const int answer =
        platform::messageBox(this, windowTitle(), site_info_view::delete_question(notes[f_chronology_index].item),
                             platform::PromptIcon::Warning, {platform::mrYes, platform::mrNo});
    if (answer != platform::mrYes)
        return;
    notes.erase(notes.begin() + f_chronology_index);
    fill_grid();
    // The note that moves up into the gap is shown next, or the new last one. Of three notes,
    // deleting index 0 keeps 0; deleting index 2 leaves two, and min(2, 1) gives 1. Deleting the
    // only note gives -1, which show_note ignores.
    f_chronology_index = std::min(f_chronology_index, static_cast<int>(notes.size()) - 1);
    show_note(f_chronology_index);
    paint_current_row();
}

void Tsite_info_form::store_notes_if_changed()
{
    // Notes that were not read must not be stored: the list in memory would then stand for notes
    // the catalogue may well have. compare_chronologies() returning true is taken to mean that
    // something changed.
    if (!f_chronology_loaded || !A_Site_Manager.compare_chronologies())
        return;
    // A failure is shown and not passed on, so leave_site still finishes and returns its own
    // result.
    try {
        A_Site_Manager.store_Site_Chronology();
    } catch (const std::exception& e) {
        platform::messageBox(this, windowTitle(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
}

// ------------------------------------------------------------------ pictures

void Tsite_info_form::add_image()
{
    const QString path = platform::getOpenFileName(this, open_image->text(), TIniHandler::getInstance().GrafikDir(),
                                                   QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
    // An empty path means that the dialog was cancelled, and a name typed into it need not exist.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!T_IMG::is_picture(path)) {
        platform::messageBox(this, windowTitle(),
                             tr_(QStringLiteral("no_picture"), QStringLiteral("This file is no picture:")) +
                                 QLatin1Char('\n') + path,
                             platform::PromptIcon::Warning, {platform::mrOk});
        return;
    }
    f_image_path = path;
    // A picture listed already is shown, not listed twice; it reaches the catalogue with Save.
    for (int i = 0; i < a_image_flow->count(); ++i)
        if (a_image_flow->get_name(i) == path) {
            a_image_flow->set_act_index(i);
            return;
        }
    // Marked only at this point, since showing a picture that is listed already leaves nothing to
    // save.
    mark_unsaved(kSiteEdits);
    a_image_flow->add_img(std::make_unique<T_IMG>(path));
    a_image_flow->paint_list();
    a_image_flow->set_act_index(a_image_flow->count() - 1);
}

void Tsite_info_form::remove_image()
{
    const int old = a_image_flow->_act_index();
    const QString name = a_image_flow->get_name(old);
    // Without a name there is no picture to remove, and the site is not marked as edited.
    if (name.isEmpty())
        return;
    mark_unsaved(kSiteEdits);
    a_image_flow->remove_img_by_name(name);
    a_image_flow->paint_list();
    // The picture before the removed one becomes the active one; after removing the first, max(0 -
    // 1, 0) keeps the index at 0.
    a_image_flow->set_act_index(std::max(old - 1, 0));
}

// ------------------------------------------------------------------ export settings

void Tsite_info_form::save_delft()
{
    T_DelftFEWS_Settings& d = A_Site_Manager.DelftFEWS_Settings;
    d.f_longname = long_name_ed->text();
    d.f_station_name = station_name_ed->text();
    d.f_source_organisation = source_organisation_ed->text();
    d.f_source_system = source_system_ed->text();
    d.f_Region = region_ed->text();
    d.f_sn_id = f_sn_id;
    A_Site_Manager.store_delftFEWS_settings();
    // Cleared after the store call: when that throws, the exception passes on to the caller's
    // guard and the group stays marked. save_wiski and save_tno keep the same order.
    f_unsaved &= ~kDelftEdits;
}

void Tsite_info_form::save_wiski()
{
    T_WISKI_Settings& w = A_Site_Manager.WISKI_Settings;
    w.f_sname = sname_ed->text();
    w.f_swater = swater_ed->text();
    w.f_sn_id = f_sn_id;
    A_Site_Manager.store_WISKI_settings();
    f_unsaved &= ~kWiskiEdits;
}

bool Tsite_info_form::save_tno()
{
    // An emptied field counts as a threshold of 0 and is not refused; any other text has to read
    // as a number.
    if (treshold_ed->text().isEmpty())
        treshold_ed->setText(QStringLiteral("0"));
    const auto threshold = number(treshold_ed, treshold_title);
    if (!threshold)
        return false;
    T_TNO_Settings& t = A_Site_Manager.TNO_Settings;
    t.f_header_Include = header_check->isChecked();
    t.f_Treshold_Value = *threshold;
    t.f_sn_id = f_sn_id;
    A_Site_Manager.store_TNO_settings();
    f_unsaved &= ~kTnoEdits;
    return true;
}

bool Tsite_info_form::delft_key(QLineEdit* edit, QChar c)
{
    // True swallows the key, false lets it into the field. A reserved character never gets in: the
    // first one opens the hint, the next one closes it, and the one after that opens it again. Any
    // other key closes an open hint and is let through.
    if (!site_info_view::xml_reserved(c)) {
        close_hint();
        return false;
    }
    if (fHintWindow) {
        close_hint();
        return true;
    }
    auto* hint =
        new QLabel(site_info_view::xml_hint(tr_(QStringLiteral("not_allowed"), QStringLiteral("are not allowed")),
                                            tr_(QStringLiteral("entity_reference"),
                                                QStringLiteral("in XML use predefined entity references"))),
                   this, Qt::ToolTip);
    hint->setObjectName(QStringLiteral("fHintWindow"));
    hint->setWordWrap(true);
    hint->setAutoFillBackground(true);
    QPalette p = hint->palette();
    p.setColor(QPalette::Window, kHintBackground);
    hint->setPalette(p);
    // The hint is a window of its own, so its place is given in screen coordinates: 20 pixels to
    // the right of the field's left edge and 25 below its top.
    hint->setGeometry(QRect(edit->mapToGlobal(QPoint(20, 25)), QSize(250, 40)));
    hint->show();
    fHintWindow = hint;
    return true;
}

void Tsite_info_form::close_hint()
{
    // Deleted later and not at once, as this runs while a key event is being handled. The pointer
    // is emptied right away, so the next reserved character opens a new hint.
    if (fHintWindow)
        fHintWindow->deleteLater();
    fHintWindow = nullptr;
}

// ------------------------------------------------------------------ history

void Tsite_info_form::add_connect_history_item(int sn, double batt)
{
    // Booked before the catalogue is asked: one held by another program takes it at the next look.
    A_Site_Manager.book_connect(sn, batt);
    set_sn(sn);
    draw_history();
}

void Tsite_info_form::draw_history()
{
    const site_info_view::THistoryView view = site_info_view::history(A_Site_Manager.Read_Connect_History);
    connect_memo->setPlainText(view.memo.join(QLatin1Char('\n')));
    f_history_x = view.x;
    f_history_labels = view.labels;
    qobject_cast<QCPBars*>(connect_Chart->plottable(0))->setData(view.x, view.battery, true);
    connect_Chart->yAxis->setRange(0, 100);
    // The newest read's label runs to the right of its bar: the chart leaves it the room.
    const QFontMetrics metrics(connect_Chart->xAxis->tickLabelFont());
    int widest = 0;
    for (const QString& label : f_history_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // Room for a text box turned by 60 degrees. With a widest label of 100 pixels and a height of
    // 16, it is 100 * 0.5 + 16 * 0.866 = 63.9, rounded up to a right margin of at least 64 pixels.
    const double turn = qDegreesToRadians(kHistoryLabelTurn);
    connect_Chart->axisRect()->setMinimumMargins(
        QMargins(0, 0, static_cast<int>(std::ceil(widest * std::cos(turn) + metrics.height() * std::sin(turn))), 0));
    label_history();
    // No width is negative, so the next layout sets the range again for the new data, even when
    // the chart is as wide as before.
    f_history_fitted = -1;
    connect_Chart->replot();
}

// The range waits for the chart's layout: how far apart reads can be told
// depends on the axis's width in pixels.
void Tsite_info_form::fit_history()
{
    const int pixels = connect_Chart->axisRect()->width();
    if (pixels > 0 && pixels != f_history_fitted && !f_history_x.isEmpty()) {
        // The width is remembered so that a later layout of the same width leaves the range alone.
        // Otherwise each replot would undo the user's dragging and zooming; new data or a resized
        // chart does set the range again.
        f_history_fitted = pixels;
        const site_info_view::THistorySpan span = site_info_view::history_span(f_history_x, pixels);
        // Emits rangeChanged when the range differs, which runs label_history. The replot is
        // queued because this function is itself called from within one.
        connect_Chart->xAxis->setRange(span.lower, span.upper);
        // This drawing's ticks were laid out for the former range.
        connect_Chart->replot(QCustomPlot::rpQueuedReplot);
    }
    // Done at each layout and not just after a new fit, as zooming changes how many pixels lie
    // between two reads.
    const QCPRange shown = connect_Chart->xAxis->range();
    qobject_cast<QCPBars*>(connect_Chart->plottable(0))
        ->setWidth(site_info_view::history_bar_pixels(f_history_x, shown.lower, shown.upper, pixels));
}

// A label for each read in sight, leaving out those that would overlap the
// one before.
void Tsite_info_form::label_history()
{
    const QCPRange shown = connect_Chart->xAxis->range();
    const QFontMetrics metrics(connect_Chart->xAxis->tickLabelFont());
    // Turned labels stay clear of each other when the distance along the axis is the text height
    // divided by the sine of the angle: 16 pixels of height at 60 degrees need 16 / 0.866, about
    // 18.5 pixels.
    const double pitch = metrics.height() / std::sin(qDegreesToRadians(kHistoryLabelTurn));
    // A fresh ticker begins without ticks, so labels of the former range or site are gone. The
    // axis shares ownership of it.
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    // In order of time: a read added now may follow one stamped by a clock that ran ahead.
    QVector<int> order(f_history_x.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not the points, so each time stays paired with its label. Reads with the same
    // time keep the order in which they came.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return f_history_x[a] < f_history_x[b]; });
    // Minus infinity lets the first read in sight get its label wherever it lies. With a pitch of
    // 18.5 and reads at pixels 10, 20 and 30, the first is labelled, the second is only 10 away
    // and left out, and the third is 20 from the last label and gets one.
    double labelled = -std::numeric_limits<double>::infinity();
    for (const int i : order) {
        const double at = connect_Chart->xAxis->coordToPixel(f_history_x[i]);
        if (shown.contains(f_history_x[i]) && at - labelled >= pitch) {
            ticker->addTick(f_history_x[i], f_history_labels[i]);
            labelled = at;
        }
    }
    connect_Chart->xAxis->setTicker(ticker);
}

// ------------------------------------------------------------------ window

void Tsite_info_form::restart_gui()
{
    // The order counts: leave_site needs f_sn_id and the notes for saving, forget_site then drops
    // them, and the list is filled after forget_site has emptied it. No serial number is loaded
    // here.
    leave_site(false);
    forget_site();
    load_serials();
}

// Nothing can be stored before a serial number is shown: a row without one
// would belong to no site.
void Tsite_info_form::enable_saving()
{
    const bool shown = f_sn_id > 0;
    for (QPushButton* b : {save_btn, save_delft_btn, save_wiski_btn, save_tno_btn})
        b->setEnabled(shown);
}

void Tsite_info_form::rename_gui()
{
    const QString site = tr_(QStringLiteral("site_info"), QStringLiteral("Site Info"));
    setWindowTitle(site);
    // Tabs are found through their page and not by a fixed number, so their order can change
    // without touching this function.
    PageControl->setTabText(PageControl->indexOf(site_sheet), site);
    name_lbl->setText(tr_(QStringLiteral("site_name"), QStringLiteral("Site Name")));
    const QString save = tr_(QStringLiteral("save"), QStringLiteral("Save"));
    for (QPushButton* b : {save_btn, save_delft_btn, save_wiski_btn, save_tno_btn})
        b->setText(save);
    coordinates_grpbx->setTitle(tr_(QStringLiteral("coordinates"), QStringLiteral("Coordinates")));
    format_lbl->setText(tr_(QStringLiteral("format"), QStringLiteral("Format")));
    latitude_lbl->setText(tr_(QStringLiteral("latitude"), QStringLiteral("Latitude")));
    longitude_lbl->setText(tr_(QStringLiteral("longitude"), QStringLiteral("Longitude")));
    altitude_lbl->setText(tr_(QStringLiteral("altitude"), QStringLiteral("Altitude")));
    open_image->setText(tr_(QStringLiteral("open_image"), QStringLiteral("Add Picture")));
    del_img_btn->setText(tr_(QStringLiteral("remove_picture"), QStringLiteral("Remove Picture")));
    dev_ser_no->setText(tr_(QStringLiteral("dev_sn"), QStringLiteral("Device SerNo")));
    PageControl->setTabText(PageControl->indexOf(notes_Sheet), tr_(QStringLiteral("notes"), QStringLiteral("Notes")));
    PageControl->setTabText(PageControl->indexOf(settings_sheet),
                            tr_(QStringLiteral("settings_exp"), QStringLiteral("Settings for Data Export")));
    header_check->setText(tr_(QStringLiteral("include_header"), QStringLiteral("Include Header")));
    treshold_title->setText(tr_(QStringLiteral("treshold"), QStringLiteral("Treshold Value")) + QStringLiteral(" :"));
    dry_remark_lbl->setText(
        tr_(QStringLiteral("dry"), QStringLiteral("Write \"dry\" when Water Level  +/- Treshold Value ")));
    PageControl->setTabText(PageControl->indexOf(connect_history_Sheet),
                            tr_(QStringLiteral("Connection History"), QStringLiteral("Connection History")));
    history_title->setText(
        tr_(QStringLiteral("bat_stat"), QStringLiteral("Battery Status : Reading Record from Device")));
    const QString battery = tr_(QStringLiteral("battery"), QStringLiteral("Battery"));
    if (auto* title = qobject_cast<QCPTextElement*>(connect_Chart->plotLayout()->element(0, 0)))
        title->setText(battery);
    connect_Chart->yAxis->setLabel(battery + QStringLiteral(" %"));
    back_btn->setText(tr_(QStringLiteral("back"), QStringLiteral("Back")));
}

void Tsite_info_form::showEvent(QShowEvent* event)
{
    TSaveForm::showEvent(event);
    // A placement kept from a larger screen is pulled back onto this one.
    if (const QScreen* shown_on = screen()) {
        const QRect avail = shown_on->availableGeometry();
        const QRect frame = frameGeometry();
        // resize() sets the size without the window frame, so the frame's share is taken off the
        // room available. On 1366 x 728 free pixels with a frame of 16 x 39, the inside gets at
        // most 1350 x 689.
        const QSize border = frame.size() - size();
        resize(size().boundedTo(avail.size() - border));
        // std::clamp needs a lower bound that is not above the upper one. For a window as wide as
        // the screen, the right bound less the width falls left of the screen; the inner max then
        // makes both bounds equal, and the window starts at the left edge. The height is treated
        // the same way.
        move(std::clamp(pos().x(), avail.left(), std::max(avail.left(), avail.right() - frameGeometry().width())),
             std::clamp(pos().y(), avail.top(), std::max(avail.top(), avail.bottom() - frameGeometry().height())));
    }
    enable_saving();
    // Said, not thrown: a show broken off leaves a window the system never puts on the screen.
    guard(this, [this] { load_serials(); });
    rename_gui();
    if (all_serials->count() == 0)
        clear_fields();
}

void Tsite_info_form::closeEvent(QCloseEvent* event)
{
    // Noted before leave_site, which sets f_unsaved to 0 on its way out.
    const bool had_edits = f_unsaved != 0;
    if (!leave_site(true)) {
        event->ignore();
        return;
    }
    // Reopened, the window shows what is stored, not edits that were dropped.
    if (had_edits && f_sn_id > 0)
        load_sn(f_sn);
    TSaveForm::closeEvent(event);
}

// Handles one key for a masked degree field; true means the key is used up, false leaves it to the
// line edit. The state between keys is in f_degree_entry, one entry for both fields: the edit and
// the field within it, the digits typed so far, the cursor where the last key left it, and after a
// decimal mark the digits before it in whole.
bool Tsite_info_form::degree_key(QLineEdit* edit, const QKeyEvent& key)
{
    DegreeEntry& entry = f_degree_entry;
    // The next digit continues the entry only when it comes to the same edit, with the cursor
    // where the last one left it and nothing selected. Arrow keys or a selection thus start a new
    // entry without being tracked themselves.
    if (entry.edit != edit || edit->cursorPosition() != entry.cursor || edit->hasSelectedText())
        entry = {};
    // The digits a field shows are the ones typed since the cursor came there, never mixed with
    // those it held: "12" at the start of 008° is 012°, not 128°.
    const auto show = [&] {
        const site_info_view::TDegreeField field{entry.start, entry.length, QString()};
        if (entry.fraction) {
            // A decimal degree or minute is shown as the minutes and seconds it makes; the
            // cursor stays after the field's digits, where the fraction is typed.
            const QString text = site_info_view::degree_fraction_text(field, entry.whole, entry.digits);
            // The text of a fraction reaches beyond the field itself, so as many characters are
            // selected as it has, and the insert replaces them in place. The cursor is then
            // brought back and noted, or the next digit would not be taken as part of this entry.
            edit->setSelection(entry.start, int(text.size()));
            edit->insert(text);
            edit->setCursorPosition(entry.start + entry.length);
            entry.cursor = edit->cursorPosition();
            return;
        }
        edit->setSelection(entry.start, entry.length);
        edit->insert(site_info_view::degree_field_digits(field, entry.digits));
        entry.cursor = edit->cursorPosition();
        // A full field ends the entry, and the next digit is looked up afresh from the cursor with
        // degree_field_at.
        if (entry.digits.size() >= entry.length)
            entry = {};
    };
    if (key.matches(QKeySequence::Paste)) {
        // A paste is read as the same characters typed, so it fills the fields as keys do.
        const QString pasted = QGuiApplication::clipboard()->text();
        for (const QChar c : pasted) {
            // sendEvent works at once and passes through eventFilter, so each character comes back
            // into this function as a key with its text and no key code, and the entry is up to
            // date before the next one follows.
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &typed);
        }
        return true;
    }
    const QString text = key.text();
    if (entry.edit && key.key() == Qt::Key_Backspace && !entry.digits.isEmpty()) {
        // Takes back the last digit typed, not the character before the cursor: "12", shown as 012
        // in a field of three places, becomes "1" and is shown as 001.
        entry.digits.chop(1);
        show();
        return true;
    }
    if (entry.edit && entry.fraction && key.key() == Qt::Key_Backspace) {
        // Backspace over the mark: the whole number is typed on, as before the mark.
        entry.fraction = false;
        // The digits before the mark become the running digits again, and whole is left empty.
        entry.digits = std::exchange(entry.whole, QString());
        show();
        return true;
    }
    // Arrow and function keys carry no text and are left to the line edit.
    if (text.size() != 1)
        return false;
    const QChar c = text.front();
    // A number has one decimal mark: a second one would end the entry, and the next digit begin the degrees again.
    if (entry.fraction && site_info_view::is_decimal_mark(c))
        return true;
    if (entry.fraction && c.isDigit()) {
        // A digit beyond the places the fraction may have is dropped but still used up, so it
        // cannot run on into the field that follows.
        if (entry.digits.size() < site_info_view::fraction_places({entry.start, entry.length, QString()}))
            entry.digits += c;
        show();
        return true;
    }
    if (site_info_view::is_decimal_mark(c) && !entry.fraction) {
        // A decimal mark after the degrees or minutes makes them a decimal number, never a jump
        // of the digits that follow into the seconds.
        const auto field = site_info_view::fraction_field_at(edit->displayText(), entry.edit ? entry.start + entry.length
                                                                                            : edit->cursorPosition());
        if (field && !edit->hasSelectedText()) {
            // While an entry runs, the digits typed are the whole part. Otherwise the mark was
            // typed behind a field already filled, and the digits standing there are taken.
            const QString whole = entry.edit ? entry.digits : field->digits;
            entry = {edit, field->start, field->length, -1, QString(), true, whole};
            show();
            return true;
        }
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        if (!entry.edit) {
            // Typing over a selection begins at its start; the selected text is removed before the
            // new entry is set up. Where no field lies at that place, the key goes to the line
            // edit.
            const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const std::optional<site_info_view::TDegreeField> field = site_info_view::degree_field_at(at);
            if (!field)
                return false;
            if (edit->hasSelectedText())
                edit->del();
            // The -1 only fills the cursor's place: show() sets the real position before the next
            // key compares it.
            entry = {edit, field->start, field->length, -1, QString()};
        }
        entry.digits += c;
        show();
        return true;
    }
    if (entry.edit) {
        // Worked out before the entry is emptied, as it needs the entry's start and length.
        const bool closing = site_info_view::closes_degree_field({entry.start, entry.length, QString()}, c);
        entry = {};
        // The mark that ends the field typed: the cursor already stands after it.
        if (closing)
            return true;
    }
    const auto field = site_info_view::closed_degree_field(edit->displayText(), edit->cursorPosition(), c);
    if (!field)
        // A decimal mark that no field takes moves no digit: the mask would jump to the seconds.
        return site_info_view::is_decimal_mark(c);
    // No entry is running here: the character closes the field at the cursor, whose content is
    // replaced by the digits closed_degree_field gave for it.
    edit->setSelection(field->start, field->length);
    edit->insert(field->digits);
    return true;
}

// The field's own menu, whose Paste is read as the paste key is: the same characters typed, so
// digits pasted at the start of 008° never mix with those it held.
void Tsite_info_form::degree_menu(QLineEdit* edit, const QPoint& at)
{
    // createStandardContextMenu leaves the menu to its caller. exec() blocks until the menu is
    // closed, so it can be deleted at the end of this function.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    // Qt puts the shortcut behind a tab at the end of the action's text, so Paste is recognised by
    // that ending and not by a word that changes with the language.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (!action->text().endsWith(pasteKey))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        // Cuts the action's own connection to the line edit, which would paste past degree_key.
        // The key event sent instead goes through eventFilter and is matched there as the paste
        // key.
        action->disconnect(edit);
        connect(action, &QAction::triggered, edit, [edit] {
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(edit, &paste);
        });
    }
    menu->exec(at);
}

bool Tsite_info_form::eventFilter(QObject* watched, QEvent* event)
{
    // Serves three kinds of watched widgets: the picture, the two degree fields and the five Delft
    // fields. True stops an event there; the mouse events of the picture are only observed, so
    // they all return false.
    if (watched == Image1) {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (t == QEvent::MouseButtonPress) {
            // Positions count from the label's own corner, and the label moves under the mouse.
            // Pressed at x 100 and moved to 90, dx is 10; scrolling by 10 shifts the label left,
            // and the mouse is over 100 again. That is why the point pressed is kept during the
            // whole drag.
            xs = at.x();
            ys = at.y();
            return false;
        }
        // A move reports all buttons held down, so the picture follows only while the left one
        // alone is pressed.
        if (t == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::LeftButton)
            return false;
        // The picture moves with the scrolling, so it follows the mouse.
        dx = xs - at.x();
        dy = ys - at.y();
        img_ScrollBox->verticalScrollBar()->setValue(img_ScrollBox->verticalScrollBar()->value() + dy);
        img_ScrollBox->horizontalScrollBar()->setValue(img_ScrollBox->horizontalScrollBar()->value() + dx);
        return false;
    }
    if (watched == latitudeDegree_edit || watched == longitudeDegree_edit) {
        const QEvent::Type t = event->type();
        // A click or a change of focus ends the entry, even when the cursor happens to land where
        // the last digit left it.
        if (t == QEvent::MouseButtonPress || t == QEvent::FocusIn || t == QEvent::FocusOut)
            f_degree_entry = {};
        if (t == QEvent::KeyPress)
            return degree_key(static_cast<QLineEdit*>(watched), *static_cast<QKeyEvent*>(event));
        if (t == QEvent::ContextMenu) {
            degree_menu(static_cast<QLineEdit*>(watched), static_cast<QContextMenuEvent*>(event)->globalPos());
            // True keeps the line edit from opening its standard menu after this one.
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const bool delft = edit && (edit == long_name_ed || edit == station_name_ed || edit == source_organisation_ed ||
                                    edit == source_system_ed || edit == region_ed);
        if (delft) {
            // A key without text, such as an arrow key, is passed on as a null character.
            const QString text = static_cast<QKeyEvent*>(event)->text();
            return delft_key(edit, text.isEmpty() ? QChar() : text.front());
        }
    }
    return TSaveForm::eventFilter(watched, event);
}
