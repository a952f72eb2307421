/*
 * Leads the user from a plan of folders to a finished move or a refusal, and reports what came of
 * it. show_modal must run first: it fills f_plan with the folders to search and the new folder,
 * and returns Cancel without showing anything when there is nothing to offer. The first page's
 * button searches the folders into f_plan.files, the tick boxes write f_plan.ticked, and the
 * second page's button sums the plan up for the final question. That same f_plan is then handed to
 * move_data::run, so what the pages show and what is moved come from one state. The window closes
 * with mrYes, mrNo or, after an error, mrCancel.
 */
#include "use_documents_folder.h"

#include "first_start.h"
#include "main_texts.h"
#include "widget_names.h"

#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/logFile.h"
#include "platform/known_folders.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using main_texts::tr_;

namespace {

// The two colours are used as a pair, on the tick box and on the file list alike: lime for a
// category that moves, silver for one that stays.
const QString kLime = QStringLiteral("#00ff00");
const QString kSilver = QStringLiteral("#c0c0c0");

// Gives a bare declaration without a selector. The tick box takes it as it is; the file list wraps
// it in a QListWidget rule so that the colour does not spread to its child widgets.
QString background(const QString& colour)
{
    return QStringLiteral("background-color: %1;").arg(colour);
}

// A category's label as a sentence names it.
QString label_text(QString label)
{
    // Takes off one colon at most: "Files:" becomes "Files", and a label without a colon passes
    // unchanged.
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

// The phrase carries no full stop, because it also stands alone beside the file list; callers that
// make a sentence of it add the stop themselves.
QString files_moved_text()
{
    return tr_("files_moved", "files will be moved to the \"My Documents\"-Folder");
}

// The settings of folders of the user's own that the move points to the new
// folder, one line each; empty when none.
QString repointed_text(const std::vector<move_data::Repointed>& repointed, bool done)
{
    // An empty result lets the label on the last page go blank, and also clears what an earlier
    // pass left in it.
    if (repointed.empty())
        return {};
    // The same list is shown twice: with done false before the decision, with done true in the
    // report after the move.
    QString text = done ? QStringLiteral("These settings pointed to folders of your own and now point to the new "
                                         "folder; the files in those folders were not moved:")
                        : QStringLiteral("These settings point to folders of your own and will point to the new "
                                         "folder; the files in those folders will not be moved:");
    for (const move_data::Repointed& r : repointed) {
        // All three values go in with one arg call, so a "%1" inside a path is not taken for a
        // place to fill. Each line begins with its line break, which keeps the heading first.
        text += QStringLiteral("\n%1: %2 -> %3").arg(label_text(r.label), QDir::toNativeSeparators(r.from), QDir::toNativeSeparators(r.to));
    }
    return text;
}

// Said before the decision when the files that cross to the new folder's disk do not fit there.
QString room_text(const move_data::Room& room)
{
    // A negative free count gives no warning, and an exact fit is enough: 100 bytes needed with
    // 100 free says nothing, 101 needed with 100 free gives the text.
    if (room.free < 0 || room.needed <= room.free)
        return {};
    return QStringLiteral("Not enough room in the new folder: the files need %1 bytes, %2 bytes are free; "
                          "the files that do not fit stay in their old folder.")
        .arg(room.needed)
        .arg(room.free);
}

// The files that stayed, each with its reason; the log holds them all.
QString not_moved_text(const std::vector<std::pair<QString, QString>>& not_moved)
{
    // Keeps the message box to a readable height. With 12 entries the first ten are written out
    // and the last line reads "... and 2 more"; with exactly ten there is no such line.
    constexpr std::size_t kShown = 10;
    QString text;
    // Every entry starts with a line break, so the caller can append the result straight to its
    // sentence, and an empty list adds nothing.
    for (std::size_t i = 0; i < not_moved.size() && i < kShown; ++i)
        text += QStringLiteral("\n%1: %2").arg(QDir::toNativeSeparators(not_moved[i].first), not_moved[i].second);
    if (not_moved.size() > kShown)
        text += QStringLiteral("\n... and %1 more").arg(not_moved.size() - kShown);
    return text;
}

// The number comes before the translated word, so 3 gives "3 Files" with the default text; the
// word does not change for 1.
QString count_text(int n)
{
    return QString::number(n) + QLatin1Char(' ') + tr_("files", "Files");
}

} // namespace


// Only builds the widgets. The captions wait for showEvent and the file lists for the search, so
// nothing here depends on the plan. The layouts and the tab widget become the parents of the
// widgets added to them and delete them with the window.
Tuse_documents_folder_Form::Tuse_documents_folder_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("use_documents_folder_Form"));
    setWindowTitle(QStringLiteral("Quarlo 5_2 Version : New File Location"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so there is no close button. This goes with the empty reject(): the user leaves
    // through the buttons of the last page.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    title_lbl = named(new QLabel, QStringLiteral("title_lbl"));
    title_lbl->setWordWrap(true);
    QFont tf = title_lbl->font();
    tf.setBold(true);
    title_lbl->setFont(tf);
    PageControl1 = named(new QTabWidget, QStringLiteral("PageControl1"));
    // The order of the pages matters: show_page and the button handlers address them by index, 0
    // to 2.
    PageControl1->addTab(build_page1(), QStringLiteral("1"));
    PageControl1->addTab(build_page2(), QStringLiteral("2"));
    PageControl1->addTab(build_page3(), QStringLiteral("3"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title_lbl);
    lay->addWidget(PageControl1, 1);
    resize(820, 560);
}

QWidget* Tuse_documents_folder_Form::build_page1()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheet1"));
    existing_dir_title = named(new QLabel, QStringLiteral("existing_dir_title"));
    existing_dir_lbl = named(new QLabel, QStringLiteral("existing_dir_lbl"));
    new_dir_title = named(new QLabel, QStringLiteral("new_dir_title"));
    new_dir_lbl = named(new QLabel, QStringLiteral("new_dir_lbl"));
    for (QLabel* l : {existing_dir_title, new_dir_title}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // Lets the user mark and copy the paths.
    for (QLabel* l : {existing_dir_lbl, new_dir_lbl})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    next1_btn = named(new QPushButton, QStringLiteral("next1_btn"));
    // The search runs at each press, so going back and forward again reads the folders anew and
    // sets every box back to ticked.
    connect(next1_btn, &QPushButton::clicked, this, [this] {
        show_page(1);
        search();
    });
    auto* l = new QVBoxLayout(page);
    l->addWidget(existing_dir_title);
    l->addWidget(existing_dir_lbl);
    l->addSpacing(16);
    l->addWidget(new_dir_title);
    l->addWidget(new_dir_lbl);
    l->addStretch();
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(next1_btn);
    l->addLayout(b);
    return page;
}

QWidget* Tuse_documents_folder_Form::build_page2()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheet2"));
    files_found_lbl = named(new QLabel, QStringLiteral("files_found_lbl"));
    move_lbl = named(new QLabel, QStringLiteral("move_label"));
    auto* grid = new QGridLayout;
    grid->addWidget(files_found_lbl, 0, 0, 1, 2);
    grid->addWidget(move_lbl, 0, 2);
    // Each category has one grid row, at i + 1 because row 0 holds the headings. The index i also
    // selects the category's entry in the plan and in the widget arrays, so all of them must keep
    // the order of move_data::categories().
    for (int i = 0; i < move_data::kCategoryCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        cat_lbl[n] = named(new QLabel(QString::fromLatin1(move_data::categories()[n].label)),
                           QStringLiteral("cat_lbl_%1").arg(i));
        count_lbl[n] = named(new QLabel, QStringLiteral("count_lbl_%1").arg(i));
        move_check[n] = named(new QCheckBox, QStringLiteral("move_check_%1").arg(i));
        for (QWidget* w : {static_cast<QWidget*>(cat_lbl[n]), static_cast<QWidget*>(count_lbl[n]),
                           static_cast<QWidget*>(move_check[n])}) {
            // The property tells eventFilter which category the mouse is over. All three widgets
            // of a row carry it, so pointing at any of them shows that row's files.
            w->setProperty("category", i);
            w->installEventFilter(this);
        }
        // The index is captured by value, since the loop variable is gone by the time a box is
        // clicked.
        connect(move_check[n], &QCheckBox::toggled, this, [this, i] { tick_changed(i); });
        grid->addWidget(cat_lbl[n], i + 1, 0);
        grid->addWidget(count_lbl[n], i + 1, 1);
        grid->addWidget(move_check[n], i + 1, 2);
    }
    list_title_lbl = named(new QLabel, QStringLiteral("list_title_lbl"));
    list_count_lbl = named(new QLabel, QStringLiteral("list_count_lbl"));
    files_list = named(new QListWidget, QStringLiteral("files_list"));
    comment_img = named(new QLabel, QStringLiteral("comment_img"));
    comment_lbl = named(new QLabel, QStringLiteral("comment_lbl"));
    back2_btn = named(new QPushButton, QStringLiteral("back2_btn"));
    next2_btn = named(new QPushButton, QStringLiteral("next2_btn"));
    connect(back2_btn, &QPushButton::clicked, this, [this] { show_page(0); });
    // The texts of the last page are worked out here, at the moment of leaving the ticks. The last
    // page cannot change a tick, and the way back to it leads through this button again, so the
    // question matches the plan that yes() runs. The labels used here are made in build_page3,
    // which has run before any click.
    connect(next2_btn, &QPushButton::clicked, this, [this] {
        question2_lbl->setText(tr_("total", "Total") + QLatin1Char(' ') +
                               QString::number(move_data::ticked_total(f_plan)) +
                               QLatin1Char(' ') + files_moved_text() + QLatin1Char('.'));
        repoint_lbl->setText(repointed_text(move_data::repointing(f_plan), false));
        room_lbl->setText(room_text(move_data::room_needed(f_plan)));
        show_page(2);
    });
    auto* right = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(list_title_lbl);
    head->addStretch();
    head->addWidget(list_count_lbl);
    right->addLayout(head);
    right->addWidget(files_list, 1);
    auto* comment = new QHBoxLayout;
    comment->addWidget(comment_img);
    comment->addWidget(comment_lbl, 1);
    right->addLayout(comment);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(back2_btn);
    b->addWidget(next2_btn);
    auto* l = new QVBoxLayout(page);
    l->addLayout(body, 1);
    l->addLayout(b);
    return page;
}

QWidget* Tuse_documents_folder_Form::build_page3()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheet3"));
    question1_lbl = named(new QLabel, QStringLiteral("question1_lbl"));
    question2_lbl = named(new QLabel, QStringLiteral("question2_lbl"));
    question1_lbl->setWordWrap(true);
    repoint_lbl = named(new QLabel, QStringLiteral("repoint_lbl"));
    repoint_lbl->setWordWrap(true);
    room_lbl = named(new QLabel, QStringLiteral("room_lbl"));
    room_lbl->setWordWrap(true);
    back3_btn = named(new QPushButton, QStringLiteral("back3_btn"));
    yes_btn = named(new QPushButton, QStringLiteral("yes_btn"));
    no_btn = named(new QPushButton, QStringLiteral("no_btn"));
    move_bar = named(new QProgressBar, QStringLiteral("move_bar"));
    // The bar and the stop button stay hidden until yes() starts the move.
    move_bar->hide();
    stop_btn = named(new QPushButton, QStringLiteral("stop_btn"));
    stop_btn->hide();
    // Only sets the flag. The move sees it when its progress callback next returns, so the stop
    // takes effect there and not within the click.
    connect(stop_btn, &QPushButton::clicked, this, [this] { f_stop = true; });
    connect(back3_btn, &QPushButton::clicked, this, [this] { show_page(1); });
    connect(yes_btn, &QPushButton::clicked, this, [this] { yes(); });
    connect(no_btn, &QPushButton::clicked, this, [this] { no(); });
    auto* l = new QVBoxLayout(page);
    l->addWidget(question1_lbl);
    l->addWidget(question2_lbl);
    l->addWidget(repoint_lbl);
    l->addWidget(room_lbl);
    l->addStretch();
    l->addWidget(move_bar);
    auto* b = new QHBoxLayout;
    b->addWidget(back3_btn);
    b->addStretch();
    b->addWidget(yes_btn);
    b->addWidget(no_btn);
    b->addWidget(stop_btn);
    l->addLayout(b);
    return page;
}

// Runs at each showing, so the texts are those tr_ gives at that time. It needs the widgets of all
// three pages to exist.
void Tuse_documents_folder_Form::set_captions()
{
    title_lbl->setText(tr_("my_documents_folder",
                           "New Software Release Version 5.2 offers you to store measuring files and export files in "
                           "the\"My Documents\" directory which allows fast access via Windows Explorer"));
    existing_dir_title->setText(tr_("existing_dir_title", "Existing Directory"));
    new_dir_title->setText(tr_("new_dir_title", "New Directory"));
    files_found_lbl->setText(tr_("files_found", "Files found in existing directory"));
    move_lbl->setText(tr_("move_label", "Move Files to new directory"));
    question1_lbl->setText(
        tr_("accept_my_documents", "Do you want to accept the \"My Documents\"-Folder as new working directory") +
        QLatin1Char('?'));
    // Holds the sentence without a number until the second page's button replaces it with the
    // total.
    question2_lbl->setText(files_moved_text() + QLatin1Char('.'));
    yes_btn->setText(tr_("yes", "Yes"));
    no_btn->setText(tr_("no", "No"));
    stop_btn->setText(tr_("cancel", "Cancel"));
    next1_btn->setText(tr_("next", "next"));
    next2_btn->setText(tr_("next", "next"));
    back2_btn->setText(tr_("back", "back"));
    back3_btn->setText(tr_("back", "back"));
}

// Prepares the plan before the window appears, because showEvent already reads the roots and the
// new folder from it. A failure in the preparation is logged and shown over the parent, as this
// window is not up yet, and gives mrCancel just as "nothing to offer" does.
int Tuse_documents_folder_Form::show_modal()
{
    try {
        TIniHandler& ini = TIniHandler::getInstance();
        // Used only to ask whether there is anything to offer; the first page shows the searched
        // roots instead.
        f_existing = ini.ExportDir();
        f_new = ini.DocumentsDir();
        const QString convention = TWorkingDirHandler::getInstance().working_dir_convention();
        f_data_root = YFile::Get_known_Folder(convention, QStringLiteral("/QUARLO_5"));
        // Starts from an empty plan, so files found for an earlier showing cannot be moved by this
        // one.
        f_plan = {};
        f_plan.roots = {f_data_root};
        // The other convention's root is searched only where it exists; it is never made for the search.
        const QString other = platform::knownFolderPath(convention == TWorkingDirHandler::kRoaming
                                                            ? platform::KnownFolder::LocalAppData
                                                            : platform::KnownFolder::RoamingAppData) +
                              QStringLiteral("/QUARLO_5");
        // The cleaned paths are compared so that one folder written in two ways is not listed as
        // two roots and searched twice.
        if (QFileInfo(other).isDir() && QDir::cleanPath(other) != QDir::cleanPath(f_data_root))
            f_plan.roots << other;
        f_plan.new_folder = f_new;
        // A move cut off at the last start: the rows of the files it moved follow them before anything reads.
        move_data::follow_moved_rows(f_plan.roots, f_new);
        if (move_data::nothing_to_offer(f_existing, f_new, f_data_root))
            return platform::mrCancel;
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
        platform::messageBox(parentWidget(), QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
        return platform::mrCancel;
    }
    return first_start::show_modal(*this, parentWidget());
}

void Tuse_documents_folder_Form::showEvent(QShowEvent* e)
{
    set_captions();
    // the folders the files are moved from, not the export setting, which may lie elsewhere
    QStringList roots;
    for (const QString& r : f_plan.roots)
        roots << QDir::toNativeSeparators(r);
    existing_dir_lbl->setText(roots.join(QLatin1Char('\n')));
    new_dir_lbl->setText(QDir::toNativeSeparators(f_new));
    // A box that was clear emits toggled here and so passes through tick_changed, which writes its
    // tick into the plan; a box already ticked emits nothing.
    for (QCheckBox* c : move_check)
        c->setChecked(true);
    // Called directly so that the first row's caption, colour and plan entry and the list beside
    // it are set even when its box sent no signal.
    tick_changed(0);
    show_page(0);
    // Centres the window on the free area of its screen. For an area of 1920 by 1080 at the origin
    // and a window of 820 by 560, the centres (959, 539) and (409, 279) give the position (550,
    // 260).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void Tuse_documents_folder_Form::show_page(int page)
{
    // One page at a time: the user moves only through the buttons.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, i == page);
    // Comes after the loop, since hiding the current tab can make the tab widget choose another
    // one by itself.
    PageControl1->setCurrentIndex(page);
    // Both buttons are set at each change of page, so the one on a hidden page gives up its
    // default mark.
    next1_btn->setDefault(page == 0);
    next2_btn->setDefault(page == 1);
}

void Tuse_documents_folder_Form::search()
{
    for (int i = 0; i < move_data::kCategoryCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // The new folder is passed along with the roots. The result replaces the earlier one for
        // the category, so repeated searches do not add up.
        move_data::Found found = move_data::find_files(move_data::categories()[n], f_plan.roots, f_plan.new_folder);
        f_plan.files[n] = std::move(found.files);
        f_refused[n] = std::move(found.refused);
        // Counts only the files that can move; the refused ones are left out, here and in the
        // count above the list.
        count_lbl[n]->setText(count_text(static_cast<int>(f_plan.files[n].size())));
    }
    for (QCheckBox* c : move_check)
        c->setChecked(true);
    // Needed even after the loop: boxes that were ticked already send no signal, and the list
    // would still show the result from before the search.
    point_at(0);
}

bool Tuse_documents_folder_Form::eventFilter(QObject* o, QEvent* e)
{
    // Widgets without the property give an invalid value and are passed over. The event goes on to
    // the base class in every case, so the widgets still react to the mouse themselves.
    if (e->type() == QEvent::Enter) {
        const QVariant c = o->property("category");
        if (c.isValid())
            point_at(c.toInt());
    }
    return QDialog::eventFilter(o, e);
}

// Redraws the right side of page two for one category from the plan, the refused list and the box.
// It changes no state of the plan, so it can be called as often as the mouse moves.
void Tuse_documents_folder_Form::point_at(int category)
{
    const auto n = static_cast<std::size_t>(category);
    const QStringList& files = f_plan.files[n];
    files_list->clear();
    files_list->addItems(files);
    // What stays is named below what moves, greyed, with its reason.
    for (const move_data::Refused& r : f_refused[n]) {
        const QString why = tr_("not_moved", "not moved") + QStringLiteral(": ") +
                            tr_(move_data::refusal_key(r.why), move_data::refusal_text(r.why));
        auto* item = new QListWidgetItem(r.path + QStringLiteral("  (") + why + QLatin1Char(')'));
        item->setToolTip(why);
        item->setForeground(QColor(Qt::darkGray));
        files_list->addItem(item);
    }
    list_title_lbl->setText(cat_lbl[n]->text());
    // With five files to move and two refused the list has seven rows, but the count says 5.
    list_count_lbl->setText(QString::number(files.size()));
    const bool moves = move_check[n]->isChecked();
    comment_lbl->setText(moves ? files_moved_text() : tr_("no_file_move", "NO files will be moved"));
    comment_img->setPixmap(
        style()->standardIcon(moves ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton).pixmap(24, 24));
    files_list->setStyleSheet(QStringLiteral("QListWidget { %1 }").arg(background(moves ? kLime : kSilver)));
}

void Tuse_documents_folder_Form::tick_changed(int category)
{
    const auto n = static_cast<std::size_t>(category);
    const bool on = move_check[n]->isChecked();
    // This entry is what the total, the room check and the move itself go by; the box is only its
    // display. It is written before point_at redraws the row's list.
    f_plan.ticked[n] = on;
    move_check[n]->setText(on ? tr_("yes", "Yes") : tr_("no", "No"));
    move_check[n]->setStyleSheet(background(on ? kLime : kSilver));
    point_at(category);
}

// Runs the move within this call and closes the window afterwards. The result is mrYes even when
// the move was stopped or some files failed, with the details in the message; only an error of the
// whole run or an exception gives mrCancel.
void Tuse_documents_folder_Form::yes()
{
    // The window stays alive while the files move: it shows how far the move
    // is and stops it when asked, a copy to another disk amid its file.
    for (QWidget* w : {static_cast<QWidget*>(back3_btn), static_cast<QWidget*>(yes_btn), static_cast<QWidget*>(no_btn)})
        w->setEnabled(false);
    // The upper end is at least 1, because a QProgressBar with the range 0 to 0 shows a busy
    // animation. With no file ticked the range is 0 to 1.
    move_bar->setRange(0, std::max(1, move_data::ticked_total(f_plan)));
    move_bar->setValue(0);
    move_bar->show();
    stop_btn->show();
    f_stop = false;
    // Called by the move with the number of files handled so far; returning false asks it to stop.
    // processEvents lets the bar repaint and the click on the stop button arrive while this thread
    // is busy. It would deliver clicks on the other buttons too, which is why they are disabled
    // first.
    const move_data::Progress progress = [this](int handled) {
        move_bar->setValue(handled);
        QApplication::processEvents();
        return !f_stop;
    };
    try {
        const move_data::Outcome out = move_data::run(f_plan, now, progress);
        if (out.error) {
            // The decision stays open: the offer comes again at the next start.
            platform::messageBox(this, QString(), *out.error, platform::PromptIcon::Error);
            done(platform::mrCancel);
            return;
        }
        // The path is filled in last, so a percent sign with a digit in it is not taken for a
        // place.
        QString moved = QStringLiteral("%1 files were moved to %2").arg(out.moved).arg(QDir::toNativeSeparators(f_new));
        if (out.failed > 0)
            moved += QStringLiteral("; %1 files could not be moved").arg(out.failed);
        moved += QStringLiteral("; they are listed in %1").arg(QDir::toNativeSeparators(out.log_file));
        moved += not_moved_text(out.not_moved);
        if (out.log_error)
            moved += QLatin1Char('\n') + *out.log_error + QStringLiteral(": the list is not complete");
        if (out.stopped)
            moved += QStringLiteral("\nThe move was stopped: %1 files stay where they were; the move is offered "
                                    "again at the next start")
                         .arg(out.left);
        // The moved files are found by their rows; the settings name the old folders still.
        if (out.settings_error)
            moved += QLatin1Char('\n') + *out.settings_error +
                     QStringLiteral(": the settings still name the old folders; the move stopped there");
        // Files left behind keep their category's setting; the moved ones are where their rows say.
        QStringList kept;
        for (const QString& label : out.kept_settings)
            kept << label_text(label);
        if (!kept.isEmpty())
            moved += QStringLiteral("\nNot all files of %1 could be moved: their settings still name the old "
                                    "folders. The files moved lie in %2 and are found there; the move is offered "
                                    "again at the next start")
                         .arg(kept.join(QStringLiteral(", ")), QDir::toNativeSeparators(f_new));
        // A folder the user chose is no longer used; what it holds was not moved.
        if (!out.repointed.empty())
            moved += QLatin1Char('\n') + repointed_text(out.repointed, true);
        // A setting that was repointed counts as a warning although nothing failed, because a
        // folder the user chose is then no longer in use.
        const bool warn =
            out.failed > 0 || out.log_error || out.settings_error || out.stopped || !out.repointed.empty() ||
            !out.kept_settings.isEmpty();
        platform::messageBox(this, QString(), moved,
                             warn ? platform::PromptIcon::Warning : platform::PromptIcon::Information);
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
        platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
        done(platform::mrCancel);
        return;
    }
    done(platform::mrYes);
}

// Leaves the files where they are. If decide_no throws, the error is shown and the window still
// closes with mrNo.
void Tuse_documents_folder_Form::no()
{
    try {
        move_data::decide_no();
    } catch (const std::exception& e) {
        platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
    done(platform::mrNo);
}
