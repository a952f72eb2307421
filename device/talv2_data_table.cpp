/*
 * Shows the recordings of a measurement list as a table and as text, and exports the table as
 * tab-separated text. The free functions build plain rows and lines from the list; the window
 * copies them into its two widgets each time it is shown. The text covers every recording, the
 * table only the first. The export takes its cells back from the table widget, so fill must have
 * run before. Channel names come from one shared object, whose device type has to be set before
 * names are looked up.
 */
#include "talv2_data_table.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/codepage1252.h"
#include "core/delimited_text.h"
#include "core/enter_keys.h"
#include "core/grid_cell.h"
#include "core/logFile.h"
#include "data/channel_names.h"
#include "data/measurement_list.h"
#include "data/output_target.h"
#include "platform/atomic_file.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace talv2 {
namespace {
const QString kRecordOpen(13, QLatin1Char('*'));
const QString kRecordClose(15, QLatin1Char('*'));
const QString kRule(70, QLatin1Char('-'));
const QString kEnd(28, QLatin1Char('*'));
constexpr int kFixedColumns = 3;
constexpr int kTitleRows = 2;
constexpr int kWidth = 746;
constexpr int kHeight = 560;

QString value_text(double v)
{
    return FloatToStrFixed(v, kValueDigits, kValueDecimals);
}

QString short_name(int ch)
{
    return T_Channel_names::getInstance().get_shortname_by_index(ch);
}
} // namespace

QStringList text_lines(const T_Mesured_Data_List& list)
{
    QStringList out;
    T_Channel_names& names = T_Channel_names::getInstance();
    for (int i = 0; i < list.count(); ++i) {
        const T_MesuredData& rec = *list.at(i);
        out << kRecordOpen + rec.record_number + kRecordClose;
        out << QStringLiteral("GSM TYP :") + QString::number(rec.device_info.GSMTyp);
        out << kRule;
        // The shared name table is switched to the type of each recording before short_name is
        // used below; otherwise the names would follow the type set last.
        names.set_gsmTyp(rec.device_info.GSMTyp);
        const T_TimeList& marks = rec.time_list();
        for (int j = 0; j < marks.count(); ++j) {
            QString line = DateTimeToStr(marks.at(j).time());
            for (const T_Measurement& m : marks.at(j).ch_list())
                line += QStringLiteral(" ch") + QString::number(m.channel_number) + QLatin1Char(' ') +
                        short_name(m.channel_number) + QStringLiteral("  ") + value_text(m.meas_value);
            out << line;
        }
        out << kEnd;
    }
    return out;
}

// Builds two title rows and one row for each time mark, all of the same width. If the first mark
// carries channels 1 and 2 and a later one adds 5, the columns after number, date and time are 1,
// 2, 5. A mark that lacks a channel leaves its cell empty. Without marks only the title rows
// remain, three columns wide.
std::vector<QStringList> table_rows(const T_MesuredData& rec)
{
    T_Channel_names::getInstance().set_gsmTyp(rec.device_info.GSMTyp);
    const T_TimeList& marks = rec.time_list();
    // The first mark's channels set the columns; a channel only later marks carry gets one after them.
    std::vector<int> channels;
    for (int j = 0; j < marks.count(); ++j)
        for (const T_Measurement& m : marks.at(j).ch_list())
            if (std::find(channels.begin(), channels.end(), m.channel_number) == channels.end())
                channels.push_back(m.channel_number);
    const int cols = kFixedColumns + static_cast<int>(channels.size());
    std::vector<QStringList> rows(static_cast<std::size_t>(kTitleRows + marks.count()), QStringList());
    // Pads every row to full width first, since the cells are then assigned by index, which needs
    // existing entries.
    for (QStringList& r : rows)
        for (int c = 0; c < cols; ++c)
            r << QString();
    rows[0][0] = QStringLiteral("No#");
    rows[0][1] = QStringLiteral("Date");
    rows[0][2] = QStringLiteral("Time");
    for (std::size_t k = 0; k < channels.size(); ++k) {
        rows[0][kFixedColumns + int(k)] = QStringLiteral("CH_") + QString::number(channels[k]);
        // Prepared for tab-separated output already here, because export_bytes joins the cells
        // without treating them further.
        rows[1][kFixedColumns + int(k)] = delimited::field(short_name(channels[k]), QStringLiteral("\t"));
    }
    const TFormatSettings& fs = FormatSettings();
    for (int j = 0; j < marks.count(); ++j) {
        QStringList& r = rows[static_cast<std::size_t>(kTitleRows + j)];
        const T_TimeMark& mark = marks.at(j);
        r[0] = QString::number(j + 1);
        r[1] = FormatDateTime(fs.ShortDateFormat, mark.time());
        r[2] = FormatDateTime(fs.LongTimeFormat, mark.time());
        for (const T_Measurement& m : mark.ch_list()) {
            // The search always hits, as the columns were collected from these same marks. A
            // channel that occurs twice in one mark keeps its last value.
            const auto at = std::find(channels.begin(), channels.end(), m.channel_number) - channels.begin();
            r[kFixedColumns + int(at)] = value_text(m.meas_value);
        }
    }
    return rows;
}

// Every row, the last included, ends in CR LF, and the text is encoded in code page 1252.
QByteArray export_bytes(const std::vector<QStringList>& rows)
{
    QByteArray out;
    for (const QStringList& r : rows)
        out += Cp1252::encode(r.join(QLatin1Char('\t'))) + "\r\n";
    return out;
}
} // namespace talv2

using namespace talv2;

// The table and text widgets take m_pages as parent in the initialiser list, and members are built
// in declaration order, so m_pages has to stay declared before them.
Ttalv2_data_table::Ttalv2_data_table(T_Mesured_Data_List& list, QWidget* parent)
    : QMainWindow(parent), m_list(list), m_pages(new QTabWidget(this)), tabelle(new QTableWidget(m_pages)),
      ausgabe(new QPlainTextEdit(m_pages))
{
    setObjectName(QStringLiteral("talv2_data_table"));
    setWindowTitle(QLatin1String(kCaption));
    resize(kWidth, kHeight);
    tabelle->setObjectName(QStringLiteral("tabelle"));
    tabelle->horizontalHeader()->hide();
    tabelle->verticalHeader()->hide();
    tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabelle->setSelectionMode(QAbstractItemView::ContiguousSelection);
    draw_grid_cell(tabelle);
    ausgabe->setObjectName(QStringLiteral("ausgabe"));
    ausgabe->setReadOnly(true);
    ausgabe->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addTab(tabelle, QStringLiteral("table"));
    m_pages->addTab(ausgabe, QStringLiteral("text"));
    setCentralWidget(m_pages);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    QAction* close = file->addAction(QStringLiteral("Close"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("Close1"));
    enter_keys::close_on_escape(*this);
    QMenu* data = menuBar()->addMenu(QStringLiteral("Data"));
    QAction* exportAction =
        data->addAction(QStringLiteral("Export for Excel"), this, [this] { ExportforExcel1Click(); });
    exportAction->setObjectName(QStringLiteral("ExportforExcel1"));
}

void Ttalv2_data_table::showEvent(QShowEvent* e)
{
    // Centred on the screen unless the settings keep a place of the user's.
    if (const QScreen* s = screen()) {
        QRect centred(QPoint(), size());
        centred.moveCenter(s->availableGeometry().center());
        move(centred.topLeft());
    }
    TIniHandler::getInstance().load_Form(*this);
    // Filled at each show, so a list that changed while the window was hidden appears up to date.
    fill();
    QMainWindow::showEvent(e);
}

void Ttalv2_data_table::closeEvent(QCloseEvent* e)
{
    TIniHandler::getInstance().save_Form(*this);
    e->accept();
}

void Ttalv2_data_table::fill()
{
    // fill_table reads entry 0, so the empty list has to be dealt with first.
    if (m_list.count() == 0) {
        // An empty window would look like a failure: it says why there is nothing to show.
        tabelle->clear();
        tabelle->setRowCount(0);
        tabelle->setColumnCount(0);
        ausgabe->setPlainText(QStringLiteral("No TALV2 recording has been read or opened yet: read the logger's "
                                             "records first."));
        m_pages->setCurrentWidget(ausgabe);
        return;
    }
    fill_text();
    fill_table();
    m_pages->setCurrentWidget(tabelle);
}

void Ttalv2_data_table::fill_text()
{
    ausgabe->setPlainText(text_lines(m_list).join(QLatin1Char('\n')));
}

void Ttalv2_data_table::fill_table()
{
    const std::vector<QStringList> rows = table_rows(*m_list.at(0));
    tabelle->clear();
    tabelle->setRowCount(static_cast<int>(rows.size()));
    tabelle->setColumnCount(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    // pointSize is -1 for a font set in pixels, so the factor is kept at 1 or more.
    const int pt = std::max(1, tabelle->font().pointSize());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[std::size_t(r)].size(); ++c) {
            const QString& text = rows[std::size_t(r)][c];
            // The table takes ownership of the item.
            tabelle->setItem(r, c, new QTableWidgetItem(text));
            // The 2 and 3 match kTitleRows and kFixedColumns and must change with them. The width
            // is the point size times the text length plus one: 9 points and 7 characters give 72
            // pixels.
            if (r >= 2 && c >= 3 && !text.isEmpty())
                tabelle->setColumnWidth(c, pt * (int(text.size()) + 1));
        }
}

// Returns true only once the file is written. An empty list, a folder that cannot be made, a
// cancelled dialog and a failed write all give false; of these the folder and write failures are
// logged and shown.
bool Ttalv2_data_table::ExportforExcel1Click()
{
    // Without a loaded recording there is no table and no name to propose.
    if (m_list.count() == 0)
        return false;
    // completeBaseName drops only the last suffix, so a.b.dat is proposed as a.b plus kExportExt.
    const QString proposal = QFileInfo(m_list.at(0)->file_name).completeBaseName() + QLatin1String(kExportExt);
    const QString folder = TIniHandler::getInstance().ExportDir() + QLatin1Char('/') + QLatin1String(kExportFolder);
    // The folder proposed is one the user can save into as proposed.
    if (QString text; !make_output_folder(folder, QStringLiteral("Cannot create Directory :\n\r"), &text)) {
        TLogFile::getInstance().addEvent(catCore, lError, text);
        platform::messageBox(this, QString(), text, platform::PromptIcon::Warning);
        return false;
    }
    const QString path = platform::getSaveFileName(this, QString(), folder + QLatin1Char('/') + proposal,
                                                   QStringLiteral("Text files (*.xl *.XL)"));
    if (path.isEmpty())
        return false;
    std::vector<QStringList> rows;
    // The rows come from the cells on display rather than from the list, so the file matches the
    // table. A cell without an item becomes an empty text, which keeps the later columns in place.
    for (int r = 0; r < tabelle->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < tabelle->columnCount(); ++c)
            cells << (tabelle->item(r, c) ? tabelle->item(r, c)->text() : QString());
        rows.push_back(cells);
    }
    QString error;
    if (!write_user_output(path, export_bytes(rows), &error)) {
        const QString text = QStringLiteral("Cannot write ") + error;
        TLogFile::getInstance().addEvent(catCore, lError, text);
        platform::messageBox(this, QString(), text, platform::PromptIcon::Error);
        return false;
    }
    return true;
}
