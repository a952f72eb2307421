/*
 * Builds a modal dialog that lists a configuration row by row and lets the user confirm or cancel
 * the write. Rows are collected in f_zeilen and reach the table only when show_zeilen() rebuilds
 * it. Call that before showing the window, because showEvent() refreshes the texts, the size and
 * the button places but not the rows. f_warning decides both whether the battery notice takes up
 * room at the top and on which side each button stands. No layout manages the two buttons, so a
 * change of their size, of the panel's size or of the warning has to be followed by
 * placeButtons().
 */
#include "programming/write_config_confirm.h"

#include "programming/texts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Title, value and unit take columns 0 to 2 and the icon column 3, so columns - 1 is both the
// number of text columns and the icon's index.
constexpr int columns = 4;
constexpr int titleFontSize = 10;
constexpr int itemFontSize = 8;
// scripts/make_print_images.cpp paints air.bmp and water.bmp on this same green (titleRow there);
// changed here alone, those icons would stand in a square of another shade.
const QColor titleColour(225, 255, 196);
const QColor warningColour(255, 255, 160);


QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

Twrite_config_confirm_Form::Twrite_config_confirm_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("write_config_confirm_Form"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    top_panel = new QWidget(this);
    top_panel->setObjectName(QStringLiteral("top_panel"));
    auto* top = new QVBoxLayout(top_panel);
    top->setContentsMargins(8, 4, 8, 4);
    auto* heading = new QHBoxLayout;
    titel_config = label(top_panel, "titel_config");
    QFont bold = titel_config->font();
    bold.setBold(true);
    bold.setPointSize(11);
    titel_config->setFont(bold);
    wl_label = label(top_panel, "wl_label");
    wl_label->setFont(bold);
    wl_label->setStyleSheet(QStringLiteral("color: blue"));
    wl_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heading->addWidget(titel_config);
    heading->addWidget(wl_label);
    top->addLayout(heading);
    warn_conductivity = new QWidget(top_panel);
    warn_conductivity->setObjectName(QStringLiteral("warn_conductivity"));
    // A child widget fills itself with its palette's Window colour only when this is on; without
    // it the yellow set below would not show.
    warn_conductivity->setAutoFillBackground(true);
    QPalette pal = warn_conductivity->palette();
    pal.setColor(QPalette::Window, warningColour);
    warn_conductivity->setPalette(pal);
    auto* warn = new QVBoxLayout(warn_conductivity);
    warn_label = label(warn_conductivity, "warn_label");
    warn_label1 = label(warn_conductivity, "warn_label1");
    warn_label2 = label(warn_conductivity, "warn_label2");
    for (QLabel* l : {warn_label, warn_label1, warn_label2}) {
        l->setWordWrap(true);
        warn->addWidget(l);
    }
    top->addWidget(warn_conductivity);
    layout->addWidget(top_panel);

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(columns);
    grid->setHorizontalHeaderLabels(QStringList(columns, QString())); // the header row stays empty
    grid->horizontalHeader()->setFixedHeight(spacerHeight);
    // Interactive keeps the widths set by fit_column_widths(); a stretching or content-sized mode
    // would override them.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false); // Tab goes on to the buttons; the arrows walk the rows
    layout->addWidget(grid, 1);

    bottom_panel = new QWidget(this);
    bottom_panel->setObjectName(QStringLiteral("bottom_panel"));
    // The panel has no layout to give it a size hint, so this minimum keeps it from collapsing;
    // fit_to_screen() also counts it as the panel's share of the height.
    bottom_panel->setMinimumHeight(44);
    f_ok = new QPushButton(bottom_panel);
    // armSmokeClicks() looks buttons up by object name, so an entry "ok_btn" depends on this
    // spelling.
    f_ok->setObjectName(QStringLiteral("ok_btn"));
    f_cancel = new QPushButton(bottom_panel);
    f_cancel->setObjectName(QStringLiteral("cancel_btn"));
    connect(f_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(f_cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(bottom_panel);
    // This gives the buttons their size, which _warning(0) then needs to place them.
    rename_gui();
    _warning(0);
}

// Runs again at each showing, so a window that is kept picks up the texts translated() returns by
// then. Buttons are at least 120 pixels wide and grow with their text, but are not moved here.
void Twrite_config_confirm_Form::rename_gui()
{
    setWindowTitle(translated("confirm_config", "Confirm Device Configuration"));
    titel_config->setText(translated("cfg_written", "The following Configuartion will be written to Device"));
    wl_label->setText(translated("wl_configured", "Water Level Configured"));
    f_ok->setText(translated("ok_write", "OK Write Configuration"));
    f_cancel->setText(translated("cancel", "Cancel"));
    warn_label->setText(
        translated("cond_battery_warning",
           "When conductivity sensor channels are enabled increased power consuption has to be taken into consideration") +
        QStringLiteral(" !"));
    warn_label1->setText(translated("cond_battery_warning2", "You selected a logging interval below 60s") +
                         QStringLiteral(" !"));
    warn_label2->setText(translated("cond_battery_warning3", "Lifetime of battery will be reduced to 18 days or lower") +
                         QStringLiteral(" !"));
    for (QPushButton* b : {f_ok, f_cancel})
        b->resize(std::max(b->sizeHint().width(), 120), b->sizeHint().height());
}

void Twrite_config_confirm_Form::cofig_type(bool water_level)
{
    wl_label->setVisible(water_level);
}

void Twrite_config_confirm_Form::_warning(int w)
{
    if (w != 0 && w != 1)
        return;
    // Has to be set before placeButtons(), which reads it to choose the sides. fit_to_screen() is
    // not called here, so a change while the window is open does not refit it.
    f_warning = w;
    warn_conductivity->setVisible(w == 1);
    top_panel->setFixedHeight(w == 1 ? topPanelWarning : topPanelPlain);
    placeButtons();
}

// With a panel of 700 x 44 and buttons of 120 x 24, y is 10, the left button starts at x = 9 and
// the right one at 700 - 120 - 9 = 571.
void Twrite_config_confirm_Form::placeButtons()
{
    const int y = (bottom_panel->height() - f_ok->height()) / 2;
    QPushButton* left = f_warning == 1 ? f_ok : f_cancel;
    QPushButton* right = f_warning == 1 ? f_cancel : f_ok;
    left->move(buttonMargin, std::max(0, y));
    right->move(bottom_panel->width() - right->width() - buttonMargin, std::max(0, y));
}

// Only appends to f_zeilen; the braces fill T_Zeile by position, so their order must match its
// fields.
void Twrite_config_confirm_Form::add_zeile(int typ, bool enable, const QString& title, const QString& value,
                                           const QString& unit, const QString& icon)
{
    f_zeilen.push_back({typ, enable, title, value, unit, icon});
}

void Twrite_config_confirm_Form::show_zeilen()
{
    grid->clearContents();
    // Spans belong to the table, not to its items, and would otherwise survive into rows that now
    // need separate cells.
    grid->clearSpans();
    grid->setRowCount(int(f_zeilen.size()));
    const int defaultHeight = grid->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < int(f_zeilen.size()); ++r) {
        const T_Zeile& z = f_zeilen[std::size_t(r)];
        const QString texts[columns - 1] = {z._title, z._typ == T_Zeile::Item ? z._value : QString(),
                                            z._typ == T_Zeile::Item ? z._unit : QString()};
        for (int c = 0; c < columns; ++c) {
            // texts has no entry for the icon column, so the column test must come before texts[c]
            // is read.
            auto* cell = new QTableWidgetItem(c < columns - 1 && z._typ != T_Zeile::Spacer ? texts[c] : QString());
            QFont f = grid->font();
            if (z._typ == T_Zeile::Title) {
                f.setPointSize(titleFontSize);
                cell->setBackground(titleColour);
                cell->setForeground(z._enable ? Qt::black : Qt::gray);
            } else if (z._typ == T_Zeile::Item) {
                f.setPointSize(itemFontSize);
                cell->setForeground(z._enable ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0));
            }
            cell->setFont(f);
            // Icons are read from the img folder below f_pfad, so pfad() has to be called before
            // the rows are shown.
            if (c == columns - 1 && !z._icon.isEmpty()) {
                // A missing bitmap leaves the cell empty; the row itself is still shown.
                const QPixmap icon(f_pfad + QStringLiteral("/img/") + z._icon);
                if (!icon.isNull())
                    cell->setData(Qt::DecorationRole, icon);
            }
            grid->setItem(r, c, cell);
        }
        // Title and spacer rows join the three text columns into one cell; the icon column stays
        // separate.
        if (z._typ != T_Zeile::Item)
            grid->setSpan(r, 0, 1, columns - 1);
        // Set for every row, since a row that was a spacer in the previous list would otherwise
        // stay 8 pixels high.
        grid->setRowHeight(r, z._typ == T_Zeile::Spacer ? spacerHeight : defaultHeight);
    }
    fit_column_widths();
}

// Estimates widths as characters times point size instead of measuring: 8 characters at 9 points
// give 72 pixels. It reads the cells, so the table must be filled first. Titles count towards
// column 0 although they span three columns.
void Twrite_config_confirm_Form::fit_column_widths()
{
    // pointSize() is -1 for a font set in pixels; itemFontSize then serves as the factor.
    const int fontSize = std::max(grid->font().pointSize(), itemFontSize);
    for (int c = 0; c < columns - 1; ++c) {
        int widest = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* cell = grid->item(r, c))
                widest = std::max(widest, int(cell->text().size()) * fontSize);
        grid->setColumnWidth(c, widest);
    }
    grid->setColumnWidth(columns - 1, int(std::lround(1.25 * grid->verticalHeader()->defaultSectionSize())));
}

void Twrite_config_confirm_Form::showEvent(QShowEvent* e)
{
    // Comes before fit_to_screen(), which uses the button widths and the top panel's size hint
    // that these texts determine.
    rename_gui();
    fit_to_screen();
    // Every showing starts on the list of settings, never where the keyboard was left the last time.
    grid->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(e);
    placeButtons();
}

void Twrite_config_confirm_Form::fit_to_screen()
{
    // As large as the rows need, never larger than the screen (title bar included), centred on it.
    const QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    const QMargins m = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int frame = 2 * grid->frameWidth();
    const int scroll = grid->verticalScrollBar()->sizeHint().width();
    const int wanted_width =
        std::max({grid->horizontalHeader()->length() + frame + scroll, top_panel->sizeHint().width(),
                  f_ok->width() + f_cancel->width() + 4 * buttonMargin}) +
        m.left() + m.right();
    // The two spacings are the gaps between the three stacked parts: top panel, grid and bottom
    // panel.
    const int wanted_height = top_panel->height() + grid->horizontalHeader()->height() +
                              grid->verticalHeader()->length() + frame + bottom_panel->minimumHeight() + 2 * spacing +
                              m.top() + m.bottom();
    const QSize room = avail.size() - QSize(titleAllowance, titleAllowance);
    // On a free area of 1366 x 768 the room is 1318 x 720: a wanted 500 x 900 becomes 640 x 720,
    // and the grid scrolls. On an area 600 wide the room is 552, and the inner min() lowers the
    // bound of 640 to that, because std::clamp needs its low bound not above its high one.
    const QSize fitted(std::clamp(wanted_width, std::min(leastWidth, room.width()), room.width()),
                       std::min(wanted_height, room.height()));
    resize(fitted);
    QRect place(QPoint(), fitted);
    place.moveCenter(avail.center());
    move(place.topLeft());
}

void Twrite_config_confirm_Form::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    placeButtons();
}
