/*
 * Shows online readings in two stacked grids: a header of five rows and a scrolling data grid.
 * Column widths pass from the header to the data, the horizontal position from the data to the
 * header. The caller sets the channel list, then a row index for each cycle, then adds the values
 * one channel at a time; they go into the row set last. Raw values are kept by cell beside the
 * shown text, so a change of unit can rewrite the table. Index -1 empties it, and values are then
 * dropped until a new index arrives.
 */
#include "online_table.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/physical_units.h"
#include "data/channel_names.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFixedColumns = 4; // row number, "#No.", date, time
// From the top: column letters, channel numbers, long names, units, and short names together with
// the captions of the fixed columns.
constexpr int kHeaderRows = 5;
constexpr int kRowHeight = 24;
constexpr int kDataRows = 1000;
constexpr int kFirstColumnWidth = 80;
constexpr int kFirstDataNumber = kHeaderRows; // the data grid continues the numbering

// Channels whose values the table shows.
constexpr int kShownChannels[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};


// The ranges must cover the shown channels; a channel outside them gets an empty unit.
QString unitOf(int ch)
{
    auto& units = T_PHYSICAL_UNITS::getInstance();
    if ((ch >= 0 && ch <= 2) || ch == 8 || ch == 9)
        return units._selected_press_Unit()._namen();
    if (ch >= 3 && ch <= 5)
        return units._selected_temp_unit()._namen();
    if (ch == 6)
        return units._selected_length_Unit()._namen();
    if (ch == 10 || ch == 11)
        return units._selected_conductivity_Unit()._namen();
    return {};
}

// Reuses the cell's item when there is one; a new item passes into the ownership of the grid.
void setCell(QTableWidget& grid, int row, int col, const QString& text)
{
    if (auto* item = grid.item(row, col))
        item->setText(text);
    else
        grid.setItem(row, col, new QTableWidgetItem(text));
}

// A cell that was never written has no item and counts as empty text, which keeps the columns of a
// copied row aligned.
QString cell(const QTableWidget& grid, int row, int col)
{
    const auto* item = grid.item(row, col);
    return item ? item->text() : QString();
}

QString rowText(const QTableWidget& grid, int row)
{
    QStringList cells;
    // Starts at column 1, so the row numbers stay out of the copied text.
    for (int c = 1; c < grid.columnCount(); ++c)
        cells << cell(grid, row, c);
    return cells.join(QLatin1Char('\t'));
}

QTableWidget* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false); // Tab goes on to the buttons; the arrows walk the cells
    return grid;
}

} // namespace

Tonline_table_Form::Tonline_table_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("online_table_Form"));
    header_grid = makeGrid(this, "header_grid");
    header_grid->setRowCount(kHeaderRows);
    header_grid->setColumnCount(kFixedColumns);
    // Five rows of 24 pixels make 120, plus the frame above and below, so the header fits without
    // scrolling.
    header_grid->setFixedHeight(kHeaderRows * kRowHeight + 2 * header_grid->frameWidth());
    header_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: rgb(226, 226, 226); }"));
    data_grid = makeGrid(this, "data_grid");
    data_grid->setColumnCount(kFixedColumns);
    // The data columns follow the header's widths and its horizontal position, pixel for pixel.
    for (QTableWidget* grid : {header_grid, data_grid})
        grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(header_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) { data_grid->setColumnWidth(col, width); });
    connect(data_grid->horizontalScrollBar(), &QScrollBar::valueChanged, header_grid->horizontalScrollBar(),
            &QScrollBar::setValue);
    // While the header's range is too small, its bar cuts off a position taken from the data grid;
    // the position is therefore fetched again once the range changes.
    connect(header_grid->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { header_grid->horizontalScrollBar()->setValue(data_grid->horizontalScrollBar()->value()); });
    // The header's view is kept as wide as the data's, which its vertical scroll bar narrows.
    data_grid->viewport()->installEventFilter(this);

    ok_btn = new QPushButton(QStringLiteral("Close"), this);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    copy_btn = new QPushButton(QStringLiteral("Copy Data To ClipBoard"), this);
    copy_btn->setObjectName(QStringLiteral("copy_btn"));
    zwischen = new QPlainTextEdit(this);
    zwischen->setObjectName(QStringLiteral("zwischen"));
    zwischen->setLineWrapMode(QPlainTextEdit::NoWrap);
    zwischen->hide();
    connect(ok_btn, &QPushButton::clicked, this, &QDialog::reject);
    connect(copy_btn, &QPushButton::clicked, this, &Tonline_table_Form::copy_btnClick);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(copy_btn);
    bottom->addStretch();
    bottom->addWidget(ok_btn);
    header_row = new QHBoxLayout;
    header_row->addWidget(header_grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header_row);
    layout->addWidget(data_grid, 1);
    layout->addLayout(bottom);
    resize(603, 490);
}

void Tonline_table_Form::set_ch_liste(const QStringList& a_list)
{
    f_temp_ch_index = a_list;
    header_grid->setColumnCount(static_cast<int>(a_list.size()) + kFixedColumns);
    data_grid->setColumnCount(static_cast<int>(a_list.size()) + kFixedColumns);
    // A table left open across a change of logger names the new channels over their values.
    layoutHeader();
}

void Tonline_table_Form::act_index(int index, TDateTime read_at)
{
    // Set before the values of the cycle arrive, as add_meas stamps its row with it. The overload
    // without a time leaves the stamp as it is.
    f_read_at = read_at;
    act_index(index);
}

void Tonline_table_Form::act_index(int index)
{
    f_index = index;
    if (index == -1) {
        f_raw.clear();
        // Removes the texts but keeps the rows; the row numbers go too and return with the next
        // layout or value.
        data_grid->clearContents();
        data_grid->scrollToTop();
        return;
    }
    // A view 240 pixels high holds 10 rows, so index 10 is the first to move the bar. It moves one
    // step from where it stands, so a user who has scrolled back is not thrown to the end.
    const int visibleRows = data_grid->viewport()->height() / kRowHeight;
    if (f_index >= visibleRows) {
        auto* bar = data_grid->verticalScrollBar();
        bar->setValue(bar->value() + 1);
    }
}

QString Tonline_table_Form::shown(int ch, double raw) const
{
    // Without a display function the raw value is shown unconverted.
    return FloatToStr(f_display ? f_display(ch, raw) : raw);
}

void Tonline_table_Form::add_meas(int ch, double raw)
{
    if (f_index < 0)
        return;
    const int r = f_index;
    // Matters only beyond the rows laid out in advance; the grid then grows with the readings.
    if (data_grid->rowCount() < r + 1)
        data_grid->setRowCount(r + 1);
    // The reading's moment, when the cycle gave one: a busy desktop writes rows late, never reads them so.
    const TDateTime at = f_read_at != 0 ? f_read_at : Now();
    // Row 0 shows 5 here, following header rows 0 to 4, and 1 in the next column. These cells are
    // written before the channel is checked, so a channel without a column still numbers and dates
    // the row.
    setCell(*data_grid, r, 0, QString::number(r + kFirstDataNumber));
    setCell(*data_grid, r, 1, QString::number(r + 1));
    setCell(*data_grid, r, 2, DateToStr(at));
    setCell(*data_grid, r, 3, TimeToStr(at));
    if (std::find(std::begin(kShownChannels), std::end(kShownChannels), ch) == std::end(kShownChannels))
        return;
    // The place in the list decides the column, not the channel number: with the list 0, 3,
    // channel 3 has position 1 and goes to column 5.
    const int position = static_cast<int>(f_temp_ch_index.indexOf(QString::number(ch)));
    if (position < 0)
        return;
    // Kept unrounded and unconverted, so that repeated changes of unit always start from the
    // reading itself.
    f_raw[{r, kFixedColumns + position}] = {ch, raw};
    setCell(*data_grid, r, kFixedColumns + position, shown(ch, raw));
}

void Tonline_table_Form::show_units()
{
    showHeaderUnits();
    for (const auto& [cellAt, value] : f_raw)
        setCell(*data_grid, cellAt.first, cellAt.second, shown(value.first, value.second));
}

void Tonline_table_Form::showHeaderUnits()
{
    for (int i = 0; i < f_temp_ch_index.size(); ++i)
        setCell(*header_grid, 3, kFixedColumns + i, unitOf(f_temp_ch_index[i].toInt()));
}

QString Tonline_table_Form::table_text() const
{
    QStringList lines;
    // Skips header row 0, which holds only the column letters.
    for (int row = 1; row < kHeaderRows; ++row)
        lines << rowText(*header_grid, row);
    // Stops at the current index, so the empty rows prepared below do not reach the clipboard;
    // with index -1 only the header is copied.
    for (int row = 0; row <= f_index && row < data_grid->rowCount(); ++row)
        lines << rowText(*data_grid, row);
    return lines.join(QStringLiteral("\r\n"));
}

void Tonline_table_Form::copy_btnClick()
{
    zwischen->setPlainText(table_text());
    // Takes the text directly rather than from the hidden edit, whose plain text would come back
    // with LF in place of CR LF.
    QApplication::clipboard()->setText(table_text());
}

void Tonline_table_Form::showEvent(QShowEvent* e)
{
    // Placement, texts and header are set anew at each showing, so a language changed in the
    // meantime takes effect.
    TIniHandler::getInstance().load_Form(*this);
    setWindowTitle(tr_("online_meas_table", "Online Measurement : Table"));
    copy_btn->setText(tr_("copy_data", "Copy Data into ClipBoard"));
    ok_btn->setText(tr_("Close Window", "Close Window"));
    layoutHeader();
    QDialog::showEvent(e);
}

bool Tonline_table_Form::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == data_grid->viewport() && e->type() == QEvent::Resize) {
        // The space beside the view becomes the header's right margin: with the contents ending at
        // 600 and the view at 583, it is 17 pixels. The event is passed on, so the view still
        // handles its own resizing.
        const int besideView = data_grid->contentsRect().right() - data_grid->viewport()->geometry().right();
        header_row->setContentsMargins(0, 0, std::max(0, besideView), 0);
    }
    return QDialog::eventFilter(watched, e);
}

void Tonline_table_Form::layoutHeader()
{
    // Never shrinks the grid: 1200 rows already filled stay 1200, since a layout may run while
    // readings are shown.
    data_grid->setRowCount(std::max(kDataRows, data_grid->rowCount()));
    header_grid->setColumnWidth(0, kFirstColumnWidth);
    data_grid->setColumnWidth(0, kFirstColumnWidth);
    for (int row = 1; row < kHeaderRows; ++row)
        setCell(*header_grid, row, 0, QString::number(row));
    for (int row = 0; row < data_grid->rowCount(); ++row)
        setCell(*data_grid, row, 0, QString::number(row + kFirstDataNumber));
    // Column 1 gives character 65, the letter A, so the first channel column, 4, is D.
    for (int col = 1; col < header_grid->columnCount(); ++col)
        setCell(*header_grid, 0, col, QString(QChar(64 + col)));
    setCell(*header_grid, 4, 1, tr_("nummer", "#No."));
    setCell(*header_grid, 4, 2, tr_("Date", "Date"));
    setCell(*header_grid, 4, 3, tr_("Time", "Time"));

    showHeaderUnits();
    // The point size is -1 for a font set in pixels; the lower bound keeps the widths below from
    // turning negative.
    const int fontSize = std::max(1, font().pointSize());
    auto& names = T_Channel_names::getInstance();
    for (int i = 0; i < f_temp_ch_index.size(); ++i) {
        const int ch = f_temp_ch_index[i].toInt();
        const int col = kFixedColumns + i;
        const QString longName = names.get_longname_by_index(ch);
        setCell(*header_grid, 1, col, QStringLiteral("CH") + QString::number(ch));
        setCell(*header_grid, 2, col, longName);
        setCell(*header_grid, 4, col, names.get_shortname_by_index(ch));
        // Estimates the width from the text length: 12 characters at 9 points give 148 pixels. The
        // data column follows through the resize signal.
        header_grid->setColumnWidth(col, static_cast<int>(longName.size()) * fontSize + 40);
    }
    for (int col = 1; col < header_grid->columnCount(); ++col) {
        for (int row = 0; row < kHeaderRows; ++row) {
            // Widens a column only when one of its header texts does not fit: 10 characters at 9
            // points need 90, so a column of 80 becomes 135, while one of 90 stays.
            const int needed = static_cast<int>(cell(*header_grid, row, col).size()) * fontSize;
            if (header_grid->columnWidth(col) < needed)
                header_grid->setColumnWidth(col, needed + 45);
        }
    }
}

void Tonline_table_Form::saveGeometry()
{
    try {
        TIniHandler::getInstance().save_Form(*this);
    } catch (const std::exception&) {
        // The placement is a convenience; a refused write must not keep the window open.
    }
}

void Tonline_table_Form::done(int r)
{
    // The Close button and Escape both arrive here through reject, so the placement is saved on
    // either way out, before the dialog hides.
    saveGeometry();
    QDialog::done(r);
}
