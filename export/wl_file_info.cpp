/*
 * Shows the key facts of one recording in a group box: start and stop time, number of
 * measurements, device, comment and manual readings. The constructor builds a two-column grid of
 * captions and fields once and ends with rename_gui, which sets the caption texts and can run
 * again for another language. show_file_info can be called for one recording after another, so it
 * first removes the readings the previous one left. The readings' captions come from two text
 * files in the data root, while the readings themselves come from the recording.
 */
#include "wl_file_info.h"

#include "core/FormatSettings.h"
#include "core/Translator.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "data/measured_Data.h"
#include "data/wz5_xml.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <algorithm>

namespace {

QString tr_(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QLatin1String(key), QLatin1String(def));
}

// The formats are read on each call, so a changed date format reaches the fields the next time
// they are filled.
QString long_date_time(double t)
{
    const TFormatSettings& fs = FormatSettings();
    return FormatDateTime(fs.LongDateFormat, t) + QLatin1Char(' ') + FormatDateTime(fs.LongTimeFormat, t);
}

// An estimate in pixels that ignores the font: a caption of 12 characters gets 8 * 12 + 10 = 106.
int caption_width(const QString& caption)
{
    return 8 * int(caption.size()) + 10;
}

} // namespace

T_WL_File_Info::T_WL_File_Info(int n, QWidget* parent) : QGroupBox(parent)
{
    const QString suffix = QString::number(n);
    setObjectName(QStringLiteral("file_info") + suffix);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 7; ++i) {
        captions[i] = new QLabel(this);
        grid->addWidget(captions[i], i, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The suffix is captured by reference, which holds because the lambda is used only inside this
    // constructor.
    auto value = [this, &suffix](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name) + suffix);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    record_start = value("record_start");
    record_stop = value("record_stop");
    measurements = value("measurements");
    identity = value("identity");
    serial = value("serial");
    // This order must match the first five texts of rename_gui, since both use the index as the
    // grid row.
    QLabel* values[5] = {record_start, record_stop, measurements, identity, serial};
    for (int i = 0; i < 5; ++i)
        grid->addWidget(values[i], i, 1);
    comment = new QPlainTextEdit(this);
    comment->setObjectName(QStringLiteral("comment") + suffix);
    comment->setReadOnly(true);
    comment->setMaximumHeight(70);
    grid->addWidget(comment, 5, 1);
    user_meas_grid = new QTableWidget(this);
    user_meas_grid->setObjectName(QStringLiteral("user_meas_grid") + suffix);
    user_meas_grid->horizontalHeader()->setVisible(false);
    user_meas_grid->verticalHeader()->setVisible(false);
    user_meas_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    user_meas_comment = new QPlainTextEdit(this);
    user_meas_comment->setObjectName(QStringLiteral("user_meas_comment") + suffix);
    user_meas_comment->setMaximumHeight(60);
    // The grid takes row 6, beside the last caption, and its remarks take row 7, which has no
    // caption. That is why a single caption names both.
    grid->addWidget(user_meas_grid, 6, 1);
    grid->addWidget(user_meas_comment, 7, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    rename_gui();
}

void T_WL_File_Info::rename_gui()
{
    setTitle(tr_("file_info", "File Info"));
    const QString texts[7] = {tr_("Record Start Time", "Record Start Time"),
                              tr_("Record Stop Time", "Record Stop Time"),
                              tr_("Number of Measurements", "Number of Measurements"),
                              tr_("Device Identity", "Device Identity"),
                              tr_("Serial Number", "Serial Number"),
                              tr_("Comment", "Comment"),
                              tr_("usr_meas_comment", "User Measurements And Comment")};
    for (int i = 0; i < 7; ++i)
        captions[i]->setText(texts[i] + QStringLiteral(" :"));
}

void T_WL_File_Info::show_file_info(const T_MesuredData& rec)
{
    const T_TimeList& marks = rec.time_list();
    record_start->setText(long_date_time(rec.start_time));
    // The stop time is that of the last mark; a recording without marks leaves the field empty.
    record_stop->setText(marks.count() > 0 ? long_date_time(marks.at(marks.count() - 1).time()) : QString());
    measurements->setText(QString::number(marks.count()));
    identity->setText(rec.device_info.Identity);
    serial->setText(QString::number(rec.device_info.SN));
    comment->setPlainText(wz5::xml::comment_lines(rec.device_info.Comment).join(QLatin1Char('\n')));

    const bool manual = rec.has_user_meas;
    captions[6]->setEnabled(manual);
    user_meas_grid->setEnabled(manual);
    user_meas_comment->setEnabled(manual);
    // Runs before the grid is resized, so it covers the size the previous recording left. It
    // starts at 1 to spare the caption row and column. takeItem hands the item over to the caller,
    // hence the delete, which does nothing for an empty cell.
    for (int r = 1; r < user_meas_grid->rowCount(); ++r)
        for (int c = 1; c < user_meas_grid->columnCount(); ++c)
            delete user_meas_grid->takeItem(r, c);
    user_meas_comment->clear();
    if (!manual)
        return;

    // Negative counts become 0. The grid gets one more row and column than the readings need, for
    // the captions, so reading k goes to row k / cols + 1 and column k % cols + 1. With 3 columns,
    // reading 4 lands in row 2, column 2.
    const int rows = std::max(0, rec.user_meas_row), cols = std::max(0, rec.user_meas_col);
    user_meas_grid->setRowCount(rows + 1);
    user_meas_grid->setColumnCount(cols + 1);
    const QString root = TWorkingDirHandler::getInstance().folder(QStringLiteral("/QUARLO_5"));
    const QString head_file = root + QStringLiteral("/header.txt");
    const QString rows_file = root + QStringLiteral("/rows.txt");
    // The captions are set only when both files exist. A file that yields no lines counts as an
    // empty list and sets none.
    if (QFileInfo::exists(head_file) && QFileInfo::exists(rows_file)) {
        const QStringList head = TUnicodeFile::readLines(head_file, UTF16LE).value_or(QStringList());
        const QStringList side = TUnicodeFile::readLines(rows_file, UTF16LE).value_or(QStringList());
        for (int c = 0; c < head.size() && c <= cols; ++c) {
            user_meas_grid->setItem(0, c, new QTableWidgetItem(head[c]));
            if (c >= 1)
                user_meas_grid->setColumnWidth(c, caption_width(head[c]));
        }
        int first_width = 10;
        for (int r = 0; r < side.size() && r <= rows; ++r) {
            // For r = 0 this replaces the corner cell just set from the header file, so the text
            // of the rows file is the one that stays.
            user_meas_grid->setItem(r, 0, new QTableWidgetItem(side[r]));
            if (r >= 1)
                first_width = std::max(first_width, caption_width(side[r]));
        }
        user_meas_grid->setColumnWidth(0, first_width);
    }
    // A list longer than its row and column counts claim is cut at the grid's end.
    for (int k = 0; cols > 0 && k < rec.user_meas_list.size() && k < rows * cols; ++k)
        user_meas_grid->setItem(k / cols + 1, k % cols + 1, new QTableWidgetItem(rec.user_meas_list[k]));
    for (const QString& line : rec.user_meas_comment)
        user_meas_comment->appendPlainText(line);
}
