/*
 * Shows the selected recordings as rows that open into details, and passes a field token to the
 * m_insert callback when an arrow button is clicked. Two numberings meet here: the position among
 * the selected recordings, used by the widgets, dummy_list and m_act_sel, and the index in the
 * whole list, which goes into the tokens; list_index translates the first into the second. init
 * has to fill dummy_list before generate_file_list can build rows from it. Clicks on the rows
 * return through eventFilter, which either changes dummy_list and rebuilds, or calls
 * select_data_set to fill the right-hand side.
 */
#include "file_list.h"

#include "template_fields.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "print_common.h"
#include "core/Translator.h"
#include "core/WorkingDirHandler.h"
#include "data/measurement_list.h"
#include "device/user_meas_captions.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using printing::tr_;
// Sets both roles because labels and plain widgets are filled with Window and line edits with
// Base. Without autoFillBackground a plain child widget would let its parent's colour show
// through.
void paint(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
const QColor kNumberColor(0x64, 0xCD, 0xFF);  // $FFCD64
const QColor kNameColor(0xFF, 0xFF, 0xBB);    // $BBFFFF
const QColor kChosenColor(0xFF, 0xFF, 0xA6);  // $A6FFFF
// A row header is 30 pixels high, so a step of 34 leaves a gap of 4 between rows.
constexpr int kEntryStep = 34;
constexpr int kDetailHeight = 120;
} // namespace

Tfilelist_Form::Tfilelist_Form(std::function<void(const QString&)> insert, QWidget* parent)
    : QDialog(parent), m_insert(std::move(insert))
{
    setObjectName(QStringLiteral("filelist_Form"));
    resize(760, 480);
    auto* g = new QGridLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("files_box"));
    // generate_file_list sizes the content itself. With true, the scroll area would fit it to the
    // viewport, and as the rows sit in no layout that reports a minimum size, a long list would be
    // cut off instead of scrolled.
    m_scroll->setWidgetResizable(false);
    g->addWidget(m_scroll, 0, 0, 6, 1);
    m_commentTitle = new QLabel(this);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("comment_memo"));
    m_comment->setReadOnly(true);
    m_measTitle = new QLabel(this);
    m_measTitle->setObjectName(QStringLiteral("meas_title"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("user_meas_grid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("remarks_memo"));
    m_remarks->setReadOnly(true);
    // The token is captured by value because the click comes long after the constructor has ended.
    // m_act_sel is read at the click, so the button follows the current data set; while it is -1,
    // insert_field finds no recording and does nothing.
    auto arrow = [this](const char* name, const QString& token) {
        auto* b = new QPushButton(QStringLiteral("->"), this);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(30);
        connect(b, &QPushButton::clicked, this, [this, token] { insert_field(token, m_act_sel); });
        return b;
    };
    g->addWidget(m_commentTitle, 0, 1);
    g->addWidget(m_comment, 1, 1);
    g->addWidget(arrow("comment_btn", field_token::DeviceComment), 1, 2);
    g->addWidget(m_measTitle, 2, 1);
    g->addWidget(m_grid, 3, 1);
    g->addWidget(arrow("user_meas_btn", field_token::UserMeas), 3, 2);
    g->addWidget(m_remarks, 4, 1);
    g->addWidget(arrow("user_comment_btn", field_token::UserComment), 4, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
}

// Counts selected recordings until the wanted one is reached; seen only advances on selected
// entries. With the flags no, yes, yes, position 1 gives index 2. A negative position never
// matches, because seen is already 0 at the first comparison. The list is scanned on each call, so
// the result follows the present selection.
int Tfilelist_Form::list_index(int selectedIndex) const
{
    const auto& list = T_Mesured_Data_List::getInstance();
    int seen = -1;
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i)->selected && ++seen == selectedIndex)
            return i;
    return -1;
}

const T_MesuredData* Tfilelist_Form::selected(int selectedIndex) const
{
    const int i = list_index(selectedIndex);
    return i < 0 ? nullptr : T_Mesured_Data_List::getInstance().at(i);
}

void Tfilelist_Form::insert_field(const QString& token, int selectedIndex)
{
    const int i = list_index(selectedIndex);
    if (i < 0 || !m_insert)
        return;
    // The field text is the token, the index in the whole list and a semicolon, for example the
    // token followed by "2;" for the third loaded recording.
    m_insert(token + QString::number(i) + QLatin1Char(';'));
}

// Collapses everything and fixes how many rows generate_file_list will try to draw. Call it again
// when the selection changes, as dummy_list is matched to the recordings by position only.
void Tfilelist_Form::init()
{
    dummy_list.clear();
    const auto& list = T_Mesured_Data_List::getInstance();
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i)->selected)
            dummy_list << QStringLiteral("0");
}

// Discards the old rows and places new ones at computed coordinates, using dummy_list for open or
// closed and m_act_sel for the highlighted detail.
void Tfilelist_Form::generate_file_list()
{
    // Opening or closing an entry keeps the list where the user scrolled it.
    const int keepX = m_scroll->horizontalScrollBar()->value(), keepY = m_scroll->verticalScrollBar()->value();
    // A click on an entry rebuilds the list from inside that entry's own event.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->setParent(nullptr);
        // takeWidget hands ownership over, so the old rows must be freed here, but only once
        // control is back in the event loop; an immediate delete would destroy the widget whose
        // event is still being handled.
        old->deleteLater();
    }
    // Created without a parent; setWidget at the end passes it to the scroll area.
    m_entries = new QWidget;
    // The lower limit keeps the widths derived from it positive when the viewport is still very
    // small.
    const int width = std::max(200, m_scroll->viewport()->width());
    int y = 4;
    int longest = 0;
    for (int i = 0; i < dummy_list.size(); ++i) {
        const T_MesuredData* d = selected(i);
        // Fewer recordings may be selected now than when init ran; the rest of dummy_list then has
        // no counterpart.
        if (!d)
            break;
        // Backslashes are turned first because QFileInfo splits at them only on Windows. The
        // replacement works on a copy, as it changes the string in place.
        const QString name = QFileInfo(QString(d->file_name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        longest = std::max(longest, int(name.size()));
        if (i > 0)
            y += kEntryStep;
        auto* header = new QWidget(m_entries);
        header->setObjectName(QStringLiteral("file_%1").arg(i));
        header->setGeometry(1, y, width - 4, 30);
        // Header, number and name all carry the "entry" property, so a press on any of them
        // toggles the row. The arrow button has neither property nor filter and keeps its own
        // clicks.
        header->setProperty("entry", i);
        header->installEventFilter(this);
        auto* number = new QLabel(QString::number(i + 1), header);
        number->setGeometry(2, 2, 26, 26);
        number->setAlignment(Qt::AlignCenter);
        number->setFrameShape(QFrame::Panel);
        number->setFrameShadow(QFrame::Sunken);
        paint(number, kNumberColor);
        number->setProperty("entry", i);
        number->installEventFilter(this);
        auto* nameEd = new QLineEdit(name, header);
        nameEd->setObjectName(QStringLiteral("name_%1").arg(i));
        nameEd->setReadOnly(true);
        nameEd->setFrame(false);
        // The 68 pixels cover the number on the left and the arrow on the right: in a header 300
        // wide the name spans 32 to 263 and the button 266 to 295.
        nameEd->setGeometry(32, 5, header->width() - 68, 20);
        paint(nameEd, kNameColor);
        nameEd->setProperty("entry", i);
        nameEd->installEventFilter(this);
        auto* go = new QPushButton(QStringLiteral("->"), header);
        go->setObjectName(QStringLiteral("name_btn_%1").arg(i));
        go->setGeometry(nameEd->geometry().right() + 3, 5, 30, 20);
        connect(go, &QPushButton::clicked, this, [this, i] { insert_field(field_token::FileName, i); });
        if (dummy_list[i] == QStringLiteral("1")) {
            auto* detail = new QWidget(m_entries);
            detail->setObjectName(QStringLiteral("expand_%1").arg(i));
            detail->setGeometry(29, y + 30, header->width() - 10, kDetailHeight);
            paint(detail, i == m_act_sel ? kChosenColor : palette().color(QPalette::Button));
            detail->setProperty("detail", i);
            detail->installEventFilter(this);
            // Makes a caption 18 pixels above the edit, the read-only edit and its arrow button,
            // and returns all three because the button's place differs per field. Capturing by
            // reference is fine for use within this pass of the loop, but the click handler copies
            // token and i, since it outlives them.
            auto field = [&](const QString& label, const QString& text, QRect edit, const QString& token, const char* btn) {
                auto* l = new QLabel(label + QStringLiteral(":"), detail);
                l->setObjectName(QStringLiteral("%1_lbl_%2").arg(QLatin1String(btn)).arg(i));
                l->move(edit.left(), edit.top() - 18);
                l->adjustSize();
                auto* ed = new QLineEdit(text, detail);
                ed->setReadOnly(true);
                ed->setGeometry(edit);
                auto* b = new QPushButton(QStringLiteral("->"), detail);
                b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(btn)).arg(i));
                connect(b, &QPushButton::clicked, this, [this, token, i] { insert_field(token, i); });
                return std::make_tuple(l, ed, b);
            };
            const int startW = detail->width() - 70;
            auto [stLbl, st, stBtn] = field(tr_("Start Time", "Start Time"), DateToStr(d->start_time) + QLatin1Char(' ') + TimeToStr(d->start_time),
                                     QRect(4, 25, startW, 20), field_token::StartTime, "start_btn");
            stBtn->setGeometry(st->geometry().right() + 3, 25, 30, 20);
            auto [snLbl, sn, snBtn] = field(tr_("Serial Number", "Serial Number"), QString::number(d->device_info.SN),
                                            QRect(4, 69, 60, 20), field_token::Serial, "serial_btn");
            QFont bold = sn->font();
            bold.setBold(true);
            sn->setFont(bold);
            snBtn->setGeometry(4, 93, 30, 20);
            // The identity column starts right of the serial caption where that is wider than its place.
            const int idX = std::max(80, snLbl->geometry().right() + 9);
            auto [idLbl, id, idBtn] = field(tr_("Identity", "Identity"), d->device_info.Identity,
                                            QRect(idX, 69, std::max(40, startW - idX), 20), field_token::Identity,
                                            "identity_btn");
            idBtn->setGeometry(idX, 93, 30, 20);
            // Pushes the next rows below the open detail: with row 0 at 4 and open, its detail
            // covers 34 to 153 and row 1 starts at 4 + 120 + 34 = 158.
            y += kDetailHeight;
        }
    }
    // The width is estimated at 8 pixels per character of the longest name; the extra 40 leave
    // room for the last header, which starts at y or, when open, is already counted with its
    // detail.
    m_entries->resize(std::max(width, 8 * longest), y + 40);
    m_scroll->setWidget(m_entries);
    // Scroll bars clamp to their current range, so the old position can only be restored after the
    // new content is set.
    m_scroll->horizontalScrollBar()->setValue(keepX);
    m_scroll->verticalScrollBar()->setValue(keepY);
}

// Returning true keeps the event from the widget. Qt reports the second press of a double click as
// MouseButtonDblClick, so a double click on a detail first selects it and then closes it, and one
// on a row toggles it just once.
bool Tfilelist_Form::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick && watched->property("detail").isValid()) {
        dummy_list[watched->property("detail").toInt()] = QStringLiteral("0");
        generate_file_list();
        return true;
    }
    if (e->type() != QEvent::MouseButtonPress)
        return false;
    if (watched->property("detail").isValid()) {
        select_data_set(watched->property("detail").toInt());
        return true;
    }
    if (watched->property("entry").isValid()) {
        const int i = watched->property("entry").toInt();
        if (i < dummy_list.size()) {
            dummy_list[i] = dummy_list[i] == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
            generate_file_list();
        }
        return true;
    }
    return false;
}

// Makes a recording the current one for the arrow buttons and fills comment, table and remarks
// from it. A position without a recording leaves everything as it was.
void Tfilelist_Form::select_data_set(int selectedIndex)
{
    const T_MesuredData* d = selected(selectedIndex);
    if (!d)
        return;
    m_act_sel = selectedIndex;
    // Only colours change, so the details are repainted in place rather than rebuilt. The name
    // pattern picks the detail panels and leaves out headers and fields; before the first
    // generate_file_list there is nothing to paint.
    if (m_entries)
        for (QWidget* w : m_entries->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^expand_\\d+$"))))
            paint(w, w->property("detail").toInt() == m_act_sel ? kChosenColor : palette().color(QPalette::Button));
    m_comment->setPlainText(device_comment_text(d->device_info.Comment).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!d->has_user_meas) {
        m_grid->hide();
        m_remarks->hide();
        m_measTitle->setText(tr_("no_usr_meas", "No User Mesuerements found in file"));
        return;
    }
    m_grid->show();
    m_remarks->show();
    m_measTitle->setText(tr_("measurements", "Measurements") + QLatin1Char(' ') + QString::number(selectedIndex + 1) +
                         QStringLiteral(":    ") + QFileInfo(d->file_name).fileName());
    m_grid->clear();
    // One row and one column more than the data, for the captions along the top and left edges.
    m_grid->setRowCount(d->user_meas_row + 1);
    m_grid->setColumnCount(d->user_meas_col + 1);
    const user_meas::Captions captions = user_meas::read_captions(TWorkingDirHandler::getInstance().data_root());
    const QStringList& header = captions.header.lines;
    const QStringList& rows = captions.rows.lines;
    for (int c = 0; c < header.size() && c < m_grid->columnCount(); ++c)
        m_grid->setItem(0, c, new QTableWidgetItem(header[c]));
    int firstWidth = 60;
    // Runs after the header loop, so where both caption lists have a first line, the corner cell
    // ends up with rows[0]. That cell does not count towards the column width; a row caption of 12
    // characters asks for 8 * 12 + 10 = 106 pixels.
    for (int r = 0; r < rows.size() && r < m_grid->rowCount(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(rows[r]));
        if (r > 0)
            firstWidth = std::max(firstWidth, 8 * int(rows[r].size()) + 10);
    }
    m_grid->setColumnWidth(0, firstWidth);
    for (int c = 1; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, 8 * int(c < header.size() ? header[c].size() : 0) + 10);
    for (int i = 0; i < d->user_meas_row; ++i)
        for (int j = 0; j < d->user_meas_col; ++j) {
            // The values are stored row by row: with 3 columns, row 1 and column 2 is entry 5 and
            // goes to cell (2, 3). A list shorter than the table leaves the remaining cells empty.
            const int idx = i * d->user_meas_col + j;
            if (idx < d->user_meas_list.size())
                m_grid->setItem(i + 1, j + 1, new QTableWidgetItem(d->user_meas_list[idx]));
        }
    m_remarks->setPlainText(d->user_meas_comment.join(QLatin1Char('\n')));
}

void Tfilelist_Form::showEvent(QShowEvent* e)
{
    TIniHandler::getInstance().load_Form(*this);
    setWindowTitle(tr_("file_list", "List of Files"));
    m_commentTitle->setText(tr_("Comment", "Comment"));
    // Once a data set is chosen, this label names it or says that it has no measurements, so the
    // general caption is set only before that.
    if (m_act_sel < 0)
        m_measTitle->setText(tr_("measurements", "Measurements"));
    QDialog::showEvent(e);
}

void Tfilelist_Form::closeEvent(QCloseEvent* e)
{
    // Counterpart of load_Form in showEvent.
    TIniHandler::getInstance().save_Form(*this);
    QDialog::closeEvent(e);
}
