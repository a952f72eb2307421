/*
 * Runs a modal dialog in which the user types readings into a grid and remarks into a text box,
 * and copies both into a recording on OK. Row 0 and column 0 of the grid hold captions, loaded
 * from two files at construction and written back on OK; the readings start at cell (1,1). Two
 * number boxes set the grid size, and growing it brings stored captions into view.
 * attach_user_meas drives the whole path: size from the configuration, then the dialog, then the
 * getters, which read the widgets afresh and so still work after the dialog has closed.
 */
#include "device/user_meas_form.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/logFile.h"
#include "core/spin_edit.h"
#include "data/measured_Data.h"
#include "device/user_meas_captions.h"
#include "platform/prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace user_meas;

namespace {

constexpr int clientWidth = 487, clientHeight = 505;
constexpr int editorWidth = 273, editorHeight = 86;
// Characters the remarks do not take.
const QString droppedInMemo = QStringLiteral("\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC");

// Empty when written, else why not.
QString writeCaptionFile(const QString& path, const QStringList& lines)
{
    try {
        TUnicodeFile::writeLines(path, lines, UTF16LE);
        return {};
    } catch (const EInOutError& e) {
        const QString why = QString::fromStdString(e.what());
        TLogFile::getInstance().addEvent(catCore, lError, why);
        // An empty return means success, so an error without a message is reported by its path;
        // otherwise the caller would count the file as written.
        return why.isEmpty() ? path : why;
    }
}

// Reading cells take digits and either decimal separator: a separator of the
// other habit must not vanish (1,5 read as 15); the cell reads the whole text or refuses it.
QRegularExpression readingPattern()
{
    return QRegularExpression(QStringLiteral("[0-9.,]*"));
}

// Tells eventFilter which keys the grid must not get. Keys without printable text, such as arrows,
// Enter and Backspace, pass, since the grid needs them to move and edit. Of the rest only digits,
// point and comma pass: 7 is let through, a letter or a minus sign is dropped.
bool isDroppedReadingKey(const QKeyEvent& k)
{
    const QString t = k.text();
    if (t.isEmpty() || k.key() == Qt::Key_Backspace || !t.at(0).isPrint())
        return false;
    // Without the anchors the pattern would match the empty string inside any text, and no key
    // would be dropped.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(readingPattern().pattern()));
    return !whole.match(t).hasMatch();
}


class ReadingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // The validator is a child of the editor and goes with it. It also covers pasted text,
        // which the key filter on the grid does not see.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setValidator(new QRegularExpressionValidator(readingPattern(), edit));
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (const auto* edit = qobject_cast<QLineEdit*>(editor); edit && index.row() > 0 && index.column() > 0) {
            const QString text = edit->text().trimmed();
            const std::optional<double> v = EditValue(text);
            // An empty text is let through, so a reading can be removed again.
            if (!text.isEmpty() && !v) {
                // The cell keeps what it held; the user is told why and in which shape to type it.
                QString field = model->index(0, index.column()).data().toString().trimmed();
                if (field.isEmpty())
                    field = model->index(index.row(), 0).data().toString().trimmed();
                platform::messageBox(editor->window(), QString(), EditRefusal(field, text),
                                     platform::PromptIcon::Warning);
                return;
            }
            // The other habit's mark, read where it has one reading, is shown in the user's form.
            const QChar sep = FormatSettings().DecimalSeparator;
            // If DecimalSeparator is a comma, the other mark is the point: a typed 1.5 that
            // EditValue accepts is stored through FloatToStr instead of as typed. Text without the
            // other mark goes on to the base class unchanged.
            const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
            if (v && text.contains(other)) {
                model->setData(index, FloatToStr(*v));
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};


} // namespace

// Estimates the width from the character count, not from font metrics. With the minimum of 120, a
// caption of 13 characters gives 8 * 13 + 10 = 114 and gets 120, while 14 characters give 122 and
// widen the column.
int user_meas::column_width(int captionChars, int minimum)
{
    return std::max(minimum, pixelsPerChar * captionChars + widthMargin);
}

Theader_edit_Form::Theader_edit_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("header_edit_Form"));
    header_ed = new QLineEdit(this);
    header_ed->setObjectName(QStringLiteral("header_ed"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok_btn"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel_btn"));
    // One caption asked: Enter in it is OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_ed);
    layout->addLayout(buttons);
    setFixedSize(editorWidth, editorHeight);
}

void Theader_edit_Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    header_ed->setFocus();
}

Tmeas_Form::Tmeas_Form(const QString& dataRoot, QWidget* parent) : QDialog(parent), f_root(dataRoot)
{
    setObjectName(QStringLiteral("meas_Form"));
    // Must come first: show_stored_captions below works on the grid that build creates.
    build();
    f_header_file.path = f_root + QLatin1Char('/') + headerFile;
    f_rows_file.path = f_root + QLatin1Char('/') + rowsFile;
    // A caption file that cannot be read is not written over unless its captions change.
    const Captions stored = read_captions(f_root);
    f_header_file.captions = stored.header.lines;
    f_header_file.writable = stored.header.readable;
    f_rows_file.captions = stored.rows.lines;
    f_rows_file.writable = stored.rows.readable;
    show_stored_captions();
    // Cancel returns no value, which is not the same as an emptied field: an empty string is a new
    // caption and is taken over by grid_pressed.
    edit_caption = [this](const QString& text, const QString& caption) -> std::optional<QString> {
        Theader_edit_Form editor(this);
        editor.setWindowTitle(caption);
        editor.header_ed->setText(text);
        if (editor.exec() != QDialog::Accepted)
            return std::nullopt;
        return editor.header_ed->text();
    };
}

// Creates the widgets, lays them out and connects the signals last. The order matters: the number
// boxes get their initial values before the grid exists, and their handlers use the grid.
void Tmeas_Form::build()
{
    setWindowTitle(QStringLiteral("User Measurement"));
    resize(clientWidth, clientHeight);
    // Widgets are made without a parent here; the layouts they are added to give them one.
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    meas_title = named(new QLabel(QStringLiteral("Measurements")), "meas_title");
    rows_lbl = named(new QLabel(QStringLiteral("Rows")), "rows_lbl");
    colums_lbl = named(new QLabel(QStringLiteral("Colums")), "colums_lbl");
    row_cnt = named(new TSpinEdit, "row_cnt");
    row_cnt->setRange(minRows, maxRows);
    row_cnt->setValue(initialRows);
    col_cnt = named(new TSpinEdit, "col_cnt");
    col_cnt->setRange(minCols, maxCols);
    col_cnt->setValue(initialCols);
    clear_btn = named(new QPushButton(QStringLiteral("Clear")), "clear_btn");
    help_btn = named(new QPushButton(QStringLiteral("?")), "TntBitBtn1");
    // One row and one column more than the boxes show, for the captions.
    grid = named(new QTableWidget(initialRows + 1, initialCols + 1), "grid");
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(defaultColWidth);
    // The view does not take ownership of a delegate, so the grid is made its parent as well.
    grid->setItemDelegate(new ReadingDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->installEventFilter(this);
    // Tab goes on from the grid (while a cell is edited it goes to the next cell); the arrows walk the cells.
    grid->setTabKeyNavigation(false);
    remark_title = named(new QLabel(QStringLiteral("Remarks")), "remark_title");
    memo = named(new QPlainTextEdit, "memo");
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true); // Tab goes on to the remark buttons and OK
    memo->installEventFilter(this);
    clear_btn2 = named(new QPushButton(QStringLiteral("Clear")), "clear_btn2");
    time_btn = named(new QPushButton(QStringLiteral("Time")), "time_btn");
    date_btn = named(new QPushButton(QStringLiteral("Date")), "date_btn");
    ok_btn = named(new QPushButton(QStringLiteral("OK")), "ok_btn");

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{meas_title, rows_lbl, row_cnt, colums_lbl, col_cnt, clear_btn})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(help_btn);
    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->addLayout(top);
    upperLayout->addWidget(grid);
    auto* remarkBar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{remark_title, clear_btn2, time_btn, date_btn})
        remarkBar->addWidget(w);
    remarkBar->addStretch();
    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->addLayout(remarkBar);
    lowerLayout->addWidget(memo);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok_btn);
    lowerLayout->addLayout(bottom);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(upper);
    splitter->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Shrinking the grid deletes the items in the rows cut off. When such rows return, their cells
    // have no item, and show_stored_captions fills their captions again from the stored lists.
    connect(row_cnt, &QSpinBox::valueChanged, this, [this](int v) {
        grid->setRowCount(v + 1);
        show_stored_captions();
    });
    connect(col_cnt, &QSpinBox::valueChanged, this, [this](int v) {
        grid->setColumnCount(v + 1);
        show_stored_captions();
    });
    connect(clear_btn, &QPushButton::clicked, this, &Tmeas_Form::clear_readings);
    connect(clear_btn2, &QPushButton::clicked, memo, &QPlainTextEdit::clear);
    connect(date_btn, &QPushButton::clicked, this, [this] { memo->appendPlainText(DateToStr(Now())); });
    connect(time_btn, &QPushButton::clicked, this, [this] { memo->appendPlainText(TimeToStr(Now())); });
    connect(ok_btn, &QPushButton::clicked, this, &Tmeas_Form::ok_btnClick);
    connect(grid, &QTableWidget::cellPressed, this, &Tmeas_Form::grid_pressed);
}

QString Tmeas_Form::cell(int row, int col) const
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// Creates the item on first use. Other code relies on this: cell reads a missing item as empty
// text, and show_stored_captions takes it as a cell it may fill.
void Tmeas_Form::set_cell(int row, int col, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        // Captions are edited through the caption editor only.
        if (row == 0 || col == 0) {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(palette().button());
        }
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

int Tmeas_Form::_user_meas_row() const
{
    return row_cnt->value();
}

// The box signals only a change of value, so the grid and its captions are also brought up to date
// directly here.
void Tmeas_Form::set_user_meas_row(int rows)
{
    f_user_meas_row = rows;
    row_cnt->setValue(rows);
    grid->setRowCount(rows + 1);
    show_stored_captions();
}

int Tmeas_Form::_user_meas_col() const
{
    return col_cnt->value();
}

void Tmeas_Form::set_user_meas_col(int cols)
{
    f_user_meas_col = cols;
    col_cnt->setValue(cols);
    grid->setColumnCount(cols + 1);
    show_stored_captions();
}

// Lists the readings without captions, row by row. Empty cells add empty strings, so positions
// hold: with 2 columns, cell (3,2) is entry (3 - 1) * 2 + (2 - 1) = 5.
QStringList Tmeas_Form::_user_meas_list()
{
    f_user_meas_list.clear();
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            f_user_meas_list << cell(r, c);
    return f_user_meas_list;
}

// The reverse of _user_meas_list, using the column count in force, so the table size must be set
// before the list. With 2 columns, entry 5 goes to row 1 + 5 / 2 = 3, column 1 + 5 % 2 = 2.
// Entries beyond the last row are ignored.
void Tmeas_Form::set_user_meas_list(const QStringList& list)
{
    f_user_meas_list = list;
    // A list shorter than the table would otherwise leave old readings in the remaining cells.
    clear_readings();
    const int cols = _user_meas_col();
    for (int i = 0; i < list.size() && i / cols < _user_meas_row(); ++i)
        set_cell(1 + i / cols, 1 + i % cols, list[i]);
}

QStringList Tmeas_Form::_user_meas_comment()
{
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line, so no remarks are returned as an empty
    // list.
    f_user_meas_comment = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    return f_user_meas_comment;
}

void Tmeas_Form::set_user_meas_comment(const QStringList& lines)
{
    f_user_meas_comment = lines;
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

// Fills only caption cells that have no item yet. A caption the user has changed, even to an empty
// text, therefore survives a change of the table size.
void Tmeas_Form::show_stored_captions()
{
    // Caption cells that come into view take the caption the files hold for them.
    const QStringList& header = f_header_file.captions;
    const QStringList& rows = f_rows_file.captions;
    for (int c = 0; c < grid->columnCount() && c < header.size(); ++c)
        if (!grid->item(0, c))
            set_cell(0, c, header[c]);
    for (int r = 1; r < grid->rowCount() && r < rows.size(); ++r)
        if (!grid->item(r, 0))
            set_cell(r, 0, rows[r]);
    // The widths follow the captions as they are shown, so a click never moves a cell under the pointer.
    recompute_widths();
}

// Empties the texts but keeps the items, and leaves row 0 and column 0 alone, so captions outlast
// a Clear.
void Tmeas_Form::clear_readings()
{
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            if (grid->item(r, c))
                grid->item(r, c)->setText(QString());
}

// Opens the caption editor for a press on row 0 or column 0, except the corner, whose text
// ok_btnClick sets. The title names the column first: row 0, column 2 shows as [2|0].
void Tmeas_Form::grid_pressed(int row, int col)
{
    const bool caption = (row == 0 && col >= 1) || (col == 0 && row >= 1);
    if (caption && edit_caption) {
        const QString title = QStringLiteral("Caption for Cell [%1|%2]").arg(col).arg(row);
        // Cancel or an unchanged text must not set the edited flag, since that flag allows
        // ok_btnClick to write over a file that could not be read.
        if (const auto text = edit_caption(cell(row, col), title); text && *text != cell(row, col)) {
            set_cell(row, col, *text);
            (row == 0 ? f_header_file : f_rows_file).edited = true;
            recompute_widths();
        }
    }
}

// Reading columns follow their own caption in row 0; column 0 follows the longest row caption,
// without the corner. If that has 5 characters, 8 * 5 + 10 = 50 is below the minimum and the
// column gets 64.
void Tmeas_Form::recompute_widths()
{
    for (int c = 1; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, column_width(int(cell(0, c).size()), minColWidth));
    int longest = 0;
    for (int r = 1; r < grid->rowCount(); ++r)
        longest = std::max(longest, int(cell(r, 0).size()));
    grid->setColumnWidth(0, column_width(longest, minRowCaptionWidth));
}

// Sets the translated texts at each showing, replacing the fixed ones from build.
void Tmeas_Form::showEvent(QShowEvent* e)
{
    TIniHandler::getInstance().load_Form(*this);
    setWindowTitle(tr_("user_meas", "User Measurements"));
    meas_title->setText(tr_("measurements", "Measurements"));
    rows_lbl->setText(tr_("rows", "Rows"));
    colums_lbl->setText(tr_("colums", "Colums"));
    remark_title->setText(tr_("remark", "Remark"));
    clear_btn->setText(tr_("clear", "Clear"));
    clear_btn2->setText(tr_("clear", "Clear"));
    ok_btn->setText(tr_("OK", "OK"));
    QDialog::showEvent(e);
}

// Returning true stops a key before the widget gets it. For the grid this matters because any key
// may start an edit there; a dropped letter does not even open the editor.
bool Tmeas_Form::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (watched == memo && !k->text().isEmpty() && droppedInMemo.contains(k->text().at(0)))
            return true;
        if (watched == grid && isDroppedReadingKey(*k))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void Tmeas_Form::ok_btnClick()
{
    // A number of rows or columns the boxes refuse is not taken in silence: OK waits, as Enter does.
    if (TSpinEdit::refused_in(*this))
        return;
    // Set before the captions are collected, so both files begin with the corner mark.
    set_cell(0, 0, corner);
    QStringList header, rows;
    for (int c = 0; c < grid->columnCount(); ++c)
        header << cell(0, c);
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << cell(r, 0);
    QStringList failures;
    for (auto [file, captions] : {std::pair{&f_header_file, header}, std::pair{&f_rows_file, rows}}) {
        // Keeps an unreadable file as it is, unless the user gave it a new caption.
        if (!file->writable && !file->edited)
            continue;
        // A failed write leaves the file's flags and stored captions as they were, and the other
        // file is still tried.
        if (const QString why = writeCaptionFile(file->path, captions); !why.isEmpty()) {
            failures << why;
            continue;
        }
        // From now on the stored captions match the file, so cells that come back into view show
        // what was written, and the next OK may write again without an edit.
        file->captions = captions;
        file->writable = true;
        file->edited = false;
    }
    // The readings are kept with the recording; the captions that could not be stored are named.
    if (!failures.isEmpty())
        platform::messageBox(this, QString(),
                             tr_("captions_not_stored", "The captions could not be stored:") + QLatin1Char('\n') +
                                 failures.join(QLatin1Char('\n')),
                             platform::PromptIcon::Warning);
    TIniHandler::getInstance().save_Form(*this);
    accept();
}

// Accept and reject both end here. Only the kept copies are cleared; the grid and the remarks box
// hold their contents, which is why the getters can be called after exec has returned.
void Tmeas_Form::done(int r)
{
    f_user_meas_list.clear();
    f_user_meas_comment.clear();
    QDialog::done(r);
}

// Returns false without touching the recording when the configuration does not ask for readings or
// the user cancels. The form belongs to the caller and can serve several recordings.
bool attach_user_meas(Tmeas_Form& form, T_MesuredData& recording)
{
    TIniHandler& ini = TIniHandler::getInstance();
    if (!ini.prompt_user_meas())
        return false;
    // Sizes the table before it is shown, which also brings in the stored captions for added rows
    // and columns.
    form.set_user_meas_row(ini.user_rows());
    form.set_user_meas_col(ini.user_cols());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The size may have been changed in the dialog, so it is read back from the boxes. The
    // recording needs it too: its list is flat and can be split into rows only with the column
    // count.
    ini.user_rows(form._user_meas_row());
    ini.user_cols(form._user_meas_col());
    recording.has_user_meas = true;
    recording.user_meas_row = form._user_meas_row();
    recording.user_meas_col = form._user_meas_col();
    recording.user_meas_list = form._user_meas_list();
    recording.user_meas_comment = form._user_meas_comment();
    return true;
}
