/*
 * Builds the data uninstaller's window and turns its clicks into lists and removals. The first
 * show scans all ten categories into f_lists; the grid, the tooltips and the deletion then work
 * from those lists, so a file created later is not in them. The check boxes are the one record of
 * what is to go: the standard mode ticks its four itself, the customized mode leaves them to the
 * user, and delete_ticked reads them back. The button and check box handlers run through guarded,
 * which logs an exception instead of letting it reach Qt's event loop.
 */
#include "uninstall_form.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/enter_keys.h"
#include "core/tr.h"
#include "core/logFile.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kStatusHeight = 24;
constexpr QSize kStandardSize{544, 258};
constexpr QSize kCustomSize{962, 538};
constexpr QPoint kShowPosition{50, 50};
constexpr std::array<int, 5> kColumnWidths{40, 250, 120, 100, 500};


QLabel* titleLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    l->setFont(f);
    return l;
}

} // namespace

Tunistall_form::Tunistall_form(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unistall_form"));
    setWindowTitle(QStringLiteral("Uninstall Quarlo5 Data"));
    TIniHandler& ini = TIniHandler::getInstance();
    TTranslator::getInstance().setLanguage(ini.Language());
    // Read once and kept: the scan, the preview of the root's removal and the deletion each build
    // their guard from this path, so they all judge by the same data root.
    f_user_directory = ini.userdirectory();
    build_controls();
    // Leaves without deleting anything, as the close box does.
    enter_keys::close_on_escape(*this);
    resize(kStandardSize);
}

Tunistall_form::~Tunistall_form() = default;

// Both layers share the outer layout, and the modes swap them by visibility. Most captions stay
// empty here, because translate_captions sets them at the first show.
void Tunistall_form::build_controls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The standard layer.
    standard_layer = new QWidget(this);
    standard_layer->setObjectName(QStringLiteral("standard_layer"));
    {
        auto* l = new QVBoxLayout(standard_layer);
        l->setContentsMargins(24, 16, 24, 16);
        unistall_options_title2 = titleLabel(standard_layer, "unistall_options_title2");
        std_radio = new QRadioButton(standard_layer);
        std_radio->setObjectName(QStringLiteral("std_radio"));
        cust_radio = new QRadioButton(standard_layer);
        cust_radio->setObjectName(QStringLiteral("cust_radio"));
        proceed_btn = new QPushButton(standard_layer);
        proceed_btn->setObjectName(QStringLiteral("proceed_btn"));
        proceed_btn->setMinimumWidth(120);
        l->addWidget(unistall_options_title2);
        l->addSpacing(12);
        l->addWidget(std_radio);
        l->addWidget(cust_radio);
        l->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(proceed_btn);
        l->addLayout(row);
    }
    outer->addWidget(standard_layer, 1);

    // The category layer.
    advanced_panel = new QWidget(this);
    advanced_panel->setObjectName(QStringLiteral("advanced_panel"));
    {
        auto* l = new QVBoxLayout(advanced_panel);
        l->setContentsMargins(12, 10, 12, 10);
        unistall_options_title = titleLabel(advanced_panel, "unistall_options_title");
        l->addWidget(unistall_options_title);
        auto* body = new QHBoxLayout;
        auto* boxes = new QGridLayout;
        for (const T_Uninstall_Category& c : kCategories) {
            // Tags run from 1 to 10 but the arrays from 0, so category 8 sits in f_checks[7],
            // f_buttons[7] and f_lists[7]; the same index is its row in the layout.
            const int i = c.tag - 1;
            f_checks[i] = new QCheckBox(advanced_panel);
            f_checks[i]->setObjectName(QString::fromLatin1(c.checkName));
            f_checks[i]->setProperty("tag", c.tag);
            f_buttons[i] = new QToolButton(advanced_panel);
            f_buttons[i]->setObjectName(QString::fromLatin1(c.buttonName));
            f_buttons[i]->setProperty("tag", c.tag);
            f_buttons[i]->setText(QStringLiteral("..."));
            boxes->addWidget(f_checks[i], i, 0);
            boxes->addWidget(f_buttons[i], i, 1);
            // Toggled rather than clicked, so ticks set by code list their files too: after
            // sel_allClick the grid shows the last category whose box changed.
            connect(f_checks[i], &QCheckBox::toggled, this,
                    [this, tag = c.tag] { guarded([&] { application_settings_btnClick(tag); }); });
            connect(f_buttons[i], &QToolButton::clicked, this,
                    [this, tag = c.tag] { guarded([&] { application_settings_btnClick(tag); }); });
        }
        boxes->setRowStretch(kCategoryCount, 1);
        body->addLayout(boxes);
        auto* right = new QVBoxLayout;
        info_lbl = new QLabel(QStringLiteral("------"), advanced_panel);
        info_lbl->setObjectName(QStringLiteral("info_lbl"));
        // what stays is named here, however long the paths
        info_lbl->setWordWrap(true);
        info_lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        Grid = new QTableWidget(advanced_panel);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setColumnCount(static_cast<int>(kColumnWidths.size()));
        Grid->verticalHeader()->hide();
        Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
        Grid->setShowGrid(true);
        Grid->setWordWrap(false);
        Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
        Grid->setRowCount(1);
        right->addWidget(info_lbl);
        right->addWidget(Grid, 1);
        body->addLayout(right, 1);
        l->addLayout(body, 1);
        auto* buttons = new QHBoxLayout;
        sel_all = new QPushButton(advanced_panel);
        sel_all->setObjectName(QStringLiteral("sel_all"));
        unistallButton = new QPushButton(advanced_panel);
        unistallButton->setObjectName(QStringLiteral("unistallButton"));
        back_btn = new QPushButton(advanced_panel);
        back_btn->setObjectName(QStringLiteral("back_btn"));
        buttons->addWidget(sel_all);
        buttons->addWidget(unistallButton);
        buttons->addStretch(1);
        buttons->addWidget(back_btn);
        l->addLayout(buttons);
    }
    advanced_panel->hide();
    outer->addWidget(advanced_panel, 1);

    // The status panel, in both modes.
    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("status_panel"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setFixedHeight(kStatusHeight);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(6, 0, 6, 0);
    scan_label = new QLabel(QStringLiteral("******"), status);
    scan_label->setObjectName(QStringLiteral("scan_label"));
    // A long folder path must not widen the window.
    scan_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sl->addWidget(scan_label);
    outer->addWidget(status);

    // The radio buttons use clicked, which setChecked does not emit; code that selects a mode
    // therefore calls the handler itself, as showEvent and back_btnClick do.
    connect(std_radio, &QRadioButton::clicked, this, [this] { guarded([this] { std_radioClick(); }); });
    connect(cust_radio, &QRadioButton::clicked, this, [this] { guarded([this] { cust_radioClick(); }); });
    connect(proceed_btn, &QPushButton::clicked, this, [this] { guarded([this] { proceed_btnClick(); }); });
    connect(sel_all, &QPushButton::clicked, this, [this] { guarded([this] { sel_allClick(); }); });
    connect(unistallButton, &QPushButton::clicked, this, [this] { guarded([this] { unistallButtonClick(); }); });
    connect(back_btn, &QPushButton::clicked, this, [this] { guarded([this] { back_btnClick(); }); });
}

// Runs a handler and logs what it throws; the rest of the action is skipped and the caller goes
// on. EFolderError comes first because its message is read through text(). An exception of a type
// not caught here ends the program, since the function is noexcept.
void Tunistall_form::guarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (const EFolderError& e) {
        TLogFile::getInstance().addEvent(catCore, lError, e.text());
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
    }
}

void Tunistall_form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (f_scanned)
        return;
    // Set before the scan because the scan runs the event loop, and a show event handled in there
    // must not start a second one. Later shows keep the first lists and the present ticks.
    f_scanned = true;
    move(kShowPosition);
    // Captions come before the scan, whose mark_removable replaces the caption of a category that
    // cannot go; the other order would wipe out that note.
    translate_captions();
    guarded([this] { scan_categories(); });
    std_radio->setChecked(true);
    std_radioClick();
}

void Tunistall_form::translate_captions()
{
    unistall_options_title2->setText(tr_("unistall_options_title", "Uninstall Options"));
    unistall_options_title->setText(tr_("unistall_options_title", "Uninstall Options"));
    std_radio->setText(tr_("Standard", "Standard"));
    cust_radio->setText(tr_("cust_uninstall", "Customized Uninstall"));
    proceed_btn->setText(tr_("proceed", "Proceed"));
    for (const T_Uninstall_Category& c : kCategories)
        f_checks[c.tag - 1]->setText(tr_(c.checkName, c.caption));
    sel_all->setText(tr_("sel_all", "Select all"));
    unistallButton->setText(tr_("unistallButton", "Uninstall Selected Categories"));
    back_btn->setText(QStringLiteral("<< ") + tr_("back", "Back"));
}

// Fills f_lists in three steps: the folders of each category, the folders of the outputs, then the
// walk itself. The first two must be complete before the walk, since each category has to know the
// folders of the others to stay out of them.
void Tunistall_form::scan_categories()
{
    // The window takes no input while the scan lets paints through.
    f_busy = true;
    setEnabled(false);
    const TIniHandler& ini = TIniHandler::getInstance();
    const QString scanning = QStringLiteral("Data : Scanning ");
    // Shows each folder met on the walk and lets the window repaint. User input is left waiting,
    // so no click can start a deletion while the lists are still being built.
    const auto progress = [this, &scanning](const QString& folder) {
        scan_label->setText(scanning + folder);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const T_Removal_Guard guard(f_user_directory);
    // Each category's folders are read in a guarded call of their own, so a setting that throws is
    // logged and leaves just that category without folders, while the others are still scanned.
    std::array<QStringList, kCategoryCount> folders;
    for (const T_Uninstall_Category& c : kCategories)
        guarded([&] { folders[c.tag - 1] = category_folders(c.tag, ini); });
    std::vector<T_Output_Folder> outputs;
    guarded([&] { outputs = output_folders(ini); });
    f_lists = ::scan_categories(folders, outputs, guard, progress);
    for (const T_Uninstall_Category& c : kCategories)
        mark_removable(c);
    setEnabled(true);
    f_busy = false;
}

// Needs f_lists filled. The box can still be ticked; only its text and tooltip change, and the
// tooltip names just the first thing kept. A category with nothing kept has no reason to show and
// gets no note.
void Tunistall_form::mark_removable(const T_Uninstall_Category& c)
{
    // A category none of whose folders may go says so on its box.
    const T_Category_Data& d = f_lists[c.tag - 1];
    QCheckBox* box = f_checks[c.tag - 1];
    if (d.removable || d.kept.empty()) {
        box->setToolTip(QString());
        return;
    }
    box->setText(tr_(c.checkName, c.caption) + QStringLiteral(" - ") + tr_("not_removable", "not removable"));
    box->setToolTip(d.kept.front().path + QLatin1Char(' ') + keep_reason_text(d.kept.front().reason));
}

void Tunistall_form::clear_all_categories()
{
    for (QCheckBox* b : f_checks)
        b->setChecked(false);
}

// Clears ticks left from the customized mode, then ticks categories 1, 2, 8 and 10, that is
// indexes 0, 1, 7 and 9. proceed_btnClick deletes whatever is ticked, so these ticks must be in
// place before its button is used.
void Tunistall_form::std_radioClick()
{
    clear_all_categories();
    advanced_panel->setVisible(!std_radio->isChecked());
    standard_layer->setVisible(std_radio->isChecked());
    for (int tag : kStandardCategories)
        f_checks[tag - 1]->setChecked(true);
    resize(kStandardSize);
}

void Tunistall_form::cust_radioClick()
{
    clear_all_categories();
    const bool custom = cust_radio->isChecked();
    if (custom)
        resize(kCustomSize);
    standard_layer->setVisible(!custom);
    advanced_panel->setVisible(custom);
}

void Tunistall_form::back_btnClick()
{
    std_radio->setChecked(true);
    std_radioClick();
}

void Tunistall_form::sel_allClick()
{
    for (QCheckBox* b : f_checks)
        b->setChecked(true);
}

void Tunistall_form::application_settings_btnClick(int tag)
{
    if (tag >= 1 && tag <= kCategoryCount)
        show_file_list(tag);
}

void Tunistall_form::show_file_list(int tag)
{
    show_grid(file_grid(f_lists[tag - 1]));
}

// Replaces whatever the grid showed, for a category or for the preview of the root's removal.
// Clearing deletes the old items, and setItem hands each new one to the table, so none is freed
// here.
void Tunistall_form::show_grid(const T_File_Grid& g)
{
    Grid->clearContents();
    Grid->setRowCount(static_cast<int>(g.rows.size()));
    Grid->setHorizontalHeaderLabels(g.headings);
    for (std::size_t c = 0; c < kColumnWidths.size(); ++c)
        Grid->setColumnWidth(static_cast<int>(c), kColumnWidths[c]);
    info_lbl->setText(g.info);
    const QBrush fixed = Grid->palette().button();
    for (int r = 0; r < static_cast<int>(g.rows.size()); ++r)
        for (int c = 0; c < g.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(g.rows[r][c]);
            if (c == 0) { // the fixed column of row numbers
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixed);
            }
            Grid->setItem(r, c, item);
        }
}

std::array<bool, kCategoryCount> Tunistall_form::ticked() const
{
    std::array<bool, kCategoryCount> t{};
    for (int i = 0; i < kCategoryCount; ++i)
        t[i] = f_checks[i]->isChecked();
    return t;
}

// Joins preface, translated question and closing mark, the mark being no part of the translated
// text. Only Yes returns true; any other answer counts as No.
bool Tunistall_form::ask(const QString& key, const QString& def, const QString& closing, const QString& preface)
{
    const QString text = preface + TTranslator::getInstance().translate(key, def) + closing;
    return platform::messageBox(this, windowTitle(), text, platform::PromptIcon::Warning,
                                {platform::mrYes, platform::mrNo}) == platform::mrYes;
}

// Works from the lists of the first scan and the ticks of this moment, with a new guard for the
// same root. The root goes last, since its removal takes the whole tree in which the categories'
// files lie.
void Tunistall_form::delete_ticked(bool withRoot)
{
    const T_Removal_Guard guard(f_user_directory);
    delete_selected_categories(ticked(), f_lists, guard);
    if (withRoot)
        remove_data_root(guard);
}

void Tunistall_form::proceed_btnClick()
{
    // The standard mode deletes its four categories without a question.
    if (f_busy)
        return;
    // False keeps the data root. If the removal throws, guarded logs it and end_program is not
    // reached, so the window stays open.
    delete_ticked(false);
    end_program();
}

void Tunistall_form::unistallButtonClick()
{
    if (f_busy)
        return;
    const std::array<bool, kCategoryCount> t = ticked();
    // The count chooses between three ways: 0 offers to quit and deletes nothing, 1 to 9 removes
    // the ticked categories, and 10 also removes the data root, after a preview of the extra files
    // this takes.
    const auto count = std::count(t.begin(), t.end(), true);
    if (count == 0) {
        if (ask(QStringLiteral("no_cat_sel"), QStringLiteral("No category is selected. Do you wish to quit program"),
                QStringLiteral(" ?")))
            end_program();
        return;
    }
    if (!ask(QStringLiteral("pls_conf_del"), QStringLiteral("Please confirm to delete selected files and directories"),
             QStringLiteral(" !"), count == kCategoryCount ? root_removal_preface() : QString()))
        return;
    delete_ticked(count == kCategoryCount);
    end_program();
}

QString Tunistall_form::root_removal_preface()
{
    // All ten remove the data root as well, with files no category lists
    // (recordings a move left behind, say): the user sees them before confirming.
    const T_Category_Data rest = root_remainder(f_lists, T_Removal_Guard(f_user_directory));
    if (rest.files.empty())
        return {};
    T_File_Grid g = file_grid(rest);
    g.info = f_user_directory + QStringLiteral(" : ") + tr_("root_removal", "removed with the data folder") +
             QStringLiteral(", ") + g.info;
    // The grid keeps showing these files while the question is open, and also after the user
    // answers No.
    show_grid(g);
    // Keeps the message box short: 13 files give the count line, ten paths and a last line with
    // (+3), while the grid has a row for each.
    constexpr std::size_t kNamed = 10;
    QStringList lines{g.info};
    for (std::size_t i = 0; i < std::min(kNamed, rest.files.size()); ++i)
        lines << rest.files[i].path;
    if (rest.files.size() > kNamed)
        lines << QStringLiteral("... (+%1)").arg(rest.files.size() - kNamed);
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

void Tunistall_form::end_program()
{
    close();
}
