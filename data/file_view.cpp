/*
 * Stores the recordings of the current source that have no file yet and shows each recording as a
 * panel in a scroll box. show_file_content walks the list: store looks for an existing copy, and
 * otherwise has T_File_Handler write a backup and a main copy under names not yet taken; add_panel
 * then draws the panel at a place computed from the index. What happened to the recordings is
 * gathered in four lists and told in message boxes after the loop. The calls to store share one
 * Listing, and the scroll box and a source must exist before any of this starts.
 */
#include "file_view.h"

#include "file_handler.h"
#include "measured_Data.h"
#include "overview.h"
#include "recordings_source.h"
#include "stored_folders.h"
#include "stored_recording.h"

#include "core/FormatSettings.h"
#include "core/foreign_text.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <optional>

namespace file_view {
namespace {
constexpr int kTitleLeft = 10;
constexpr int kTitleTop = 5;
constexpr int kTitleHeight = 20;
constexpr int kLabelLeft = 10;
// The title takes the pixels from 5 to 25, so the first text line starts just below it; moving or
// enlarging the title means moving the three line tops too.
constexpr int kIdTop = 26;
constexpr int kStartTop = 40;
constexpr int kSizeTop = 55;
constexpr int kSizeDigits = 8;
constexpr int kSizeDecimals = 1;
const char* const kTitleStyle = "background-color: rgb(234, 236, 242);";
const QString kUnsafeChars = QStringLiteral("\"*/<>?|");
} // namespace

QString safe_name(const QString& path)
{
    // Only the file name is cleaned; the folder is the program's own.
    const QFileInfo info(path);
    // Characters are dropped, not replaced: a?b and ab both become ab. Such clashes are settled by
    // safe_unique_name.
    QString name = info.fileName();
    for (const QChar c : kUnsafeChars)
        name.remove(c);
    return info.path() + QLatin1Char('/') + name;
}

// Only finds a name and creates nothing, so two calls with no write between them give the same
// answer.
QString safe_unique_name(const QString& path, const QString& ext)
{
    // A link whose target is away takes its name too: a file written there
    // would go through it to a stick not plugged, or replace the user's link.
    const auto taken = [](const QString& p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); };
    const QString clean = safe_name(path);
    // A free name is returned as it stands; ext matters only for the numbered names below.
    if (!taken(clean))
        return clean;
    const QFileInfo info(clean);
    const QString folder = info.path();
    // The extension may be given with or without its dot.
    const QString dotted = ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
    QString stem = info.fileName();
    // With ext wz5 and R1.wz5 taken, the stem is R1 and the candidates are R1-0.wz5, R1-1.wz5 and
    // so on. A name with another ending keeps it in the stem: R1.old gives R1.old-0.wz5.
    if (stem.endsWith(dotted, Qt::CaseInsensitive))
        stem.chop(dotted.size());
    for (int n = 0;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(n) + dotted;
        if (!taken(candidate))
            return candidate;
    }
}

QString panel_name(const QString& record_number)
{
    // 12-3 becomes P12_3. The replacement works on a copy because replace changes the string it is
    // called on.
    return QStringLiteral("P") + QString(record_number).replace(QLatin1Char('-'), QLatin1Char('_'));
}
} // namespace file_view

using namespace file_view;

T_FileView::T_FileView(QObject* handle, QWidget* a_parent) : f_handle(handle)
{
    f_scroll_box = new QScrollArea(a_parent);
    f_scroll_box->setObjectName(QStringLiteral("f_scroll_box"));
    // The height is the parent's at this moment, or kWidth when there is no parent.
    f_scroll_box->setGeometry(kLeft, 0, kWidth, a_parent ? a_parent->height() : kWidth);
    f_scroll_box->setFixedWidth(kWidth);
    f_scroll_box->setFrameShape(QFrame::NoFrame);
    // The content keeps the size that show_file_content gives it. The panels are placed by hand
    // without a layout, so the scroll range depends on that size.
    f_scroll_box->setWidgetResizable(false);
}

T_FileView::~T_FileView()
{
    // The content widget goes with the scroll box that owns it. Deleting a null pointer does
    // nothing.
    delete f_scroll_box.data();
}

QStringList T_FileView::store(T_MesuredData& rec, const QString& exportDir, QStringList& already,
                              QStringList& also, QStringList& unlooked, stored_recording::Listing& listing)
{
    // Not checked here: show_file_content has already returned when there is no source.
    T_Recordings_Source* source = current_recordings_source();
    TIniHandler& ini = TIniHandler::getInstance();
    // The same recording read again (the list of stored files not built at
    // start) is already stored: it gets no second file and no second entry.
    const QString named =
        exportDir + QLatin1Char('/') + source->get_filename(ini.naming_convention(), rec.record_number);
    // Searched under the cleaned name without a number, the one the recording would get if nothing
    // stood in its way.
    if (const QString stored = stored_recording::where(recording_key(rec), safe_name(named), &listing);
        !stored.isEmpty()) {
        already << rec.record_number + QStringLiteral(": ") + stored_recording::stored_at(stored);
        rec.file_name = stored;
        // Marks the recording as done, so the next show_file_content only draws its panel.
        rec.stored2file = true;
        rec.has_table = false;
        // Not a problem for the caller: the message travels in already.
        return {};
    }
    // A data folder whose drive the system names as away takes nothing: the
    // recording would land on the empty mount point.
    if (const QString why = stored_recording::why_not_stored(); !why.isEmpty())
        return {rec.record_number + QStringLiteral(": ") + why};
    const QStringList not_looked = stored_recording::not_looked_at(listing, recording_key(rec));
    const QString ext = ini.ext();
    // The backup's name is always asked for with true, while the main copy follows the naming
    // setting. The two lie in different folders, so neither can take the other's name.
    const QString backName = safe_unique_name(exportDir + QLatin1Char('/') + kBackFolder + QLatin1Char('/') +
                                                  source->get_filename(true, rec.record_number),
                                              ext);
    const QString mainName = safe_unique_name(named, ext);
    // Stored before with fewer moments (a running recording read again): the
    // user hears which file keeps the shorter one.
    T_Recording_Key earlier = recording_key(rec);
    // A longer read of the same recording differs in just these two, so they are left out of the
    // search. It must run before the new file is written, which could otherwise be found as its
    // own earlier copy.
    earlier.size.reset();
    earlier.last_time.reset();
    const QString shorter = stored_recording::where(earlier, {}, &listing);
    // Throws when the main copy cannot be written; the notes below are then skipped and
    // show_file_content reports the recording.
    QStringList problems = T_File_Handler::get_instance().store_new_recording(rec, backName, mainName);
    rec.has_table = false;
    // The notes below name mainName as the place of the recording, so they are given only when a
    // file really is there. The folder is remembered on the same condition.
    if (QFileInfo(mainName).isFile()) {
        stored_folders::remember(exportDir);
        if (!not_looked.isEmpty())
            unlooked << rec.record_number + QStringLiteral(": ") + QDir::toNativeSeparators(mainName) +
                            QLatin1Char('\n') + stored_recording::stored_not_looked_at(not_looked);
        if (!shorter.isEmpty())
            also << rec.record_number + QStringLiteral(": ") + QDir::toNativeSeparators(mainName) + QLatin1Char('\n') +
                        TTranslator::getInstance()
                            .translate(QStringLiteral("stored_grew"),
                                       QStringLiteral("it grew since an earlier read; %1 keeps it shorter"))
                            .arg(QDir::toNativeSeparators(shorter));
        // Held elsewhere too (an old working folder, a stick): the user hears where.
        if (const QStringList others = stored_recording::other_copies(recording_key(rec)); !others.isEmpty())
            also << rec.record_number + QStringLiteral(": ") + QDir::toNativeSeparators(mainName) + QLatin1Char('\n') +
                        stored_recording::also_held_by(others);
    }
    return problems;
}

QStringList T_FileView::show_file_content()
{
    QStringList problems, already, also, unlooked;
    T_Recordings_Source* source = current_recordings_source();
    // Leaves before anything is created, stored or shown.
    if (!f_scroll_box || !source)
        return problems;
    const QString exportDir = TIniHandler::getInstance().ExportDir();
    const QString back = exportDir + QLatin1Char('/') + kBackFolder;
    // The away test comes first because mkpath also creates missing parent folders and would build
    // the path on an empty mount point. A failure is only logged here; a backup that cannot be
    // written is reported with its recording.
    if (!stored_recording::data_folder_away() && !QDir(back).exists() && !QDir().mkpath(back))
        TLogFile::getInstance().addEvent(catNone, lNormal, QStringLiteral("Cannot create Directory :") + back);

    // Takes the panels of the previous round along, since they are its children. On the first call
    // there is nothing to delete.
    delete f_content.data();
    f_content = new QWidget;
    const int panelWidth = kWidth - kPanelMargin;
    T_Mesured_Data_List& list = source->measurement_list();
    // Kept for the whole loop and handed to each store, not made anew for each recording.
    stored_recording::Listing listing;
    for (int i = 0; i < list.count(); ++i) {
        T_MesuredData& rec = *list.at(i);
        // Recordings that already have a file only get their panel, so calling this again redraws
        // without writing them twice.
        if (!rec.stored2file) {
            // One recording that cannot be stored never keeps the others from it.
            try {
                problems += store(rec, exportDir, already, also, unlooked, listing);
            } catch (const std::exception& e) {
                const QString text =
                    TTranslator::getInstance().translate(QStringLiteral("store_failed"),
                                                         QStringLiteral("Could not store the record")) +
                    QLatin1Char(' ') + rec.record_number + QStringLiteral(": ") + QString::fromStdString(e.what());
                TLogFile::getInstance().addEvent(catCore, lError, text);
                problems << text;
            }
        }
        // Comes after store, because the panel's tooltip shows the file name set there. A
        // recording that could not be stored gets its panel too.
        add_panel(rec, i);
    }
    // Room for one step per recording below the top margin; an empty list leaves just that margin.
    // The width adds kPanelLeft on both sides of a panel.
    f_content->resize(panelWidth + 2 * kPanelLeft, kPanelStep * list.count() + kPanelTop);
    // Done after the panels are made: children of a widget not yet shown appear together with it,
    // while later ones would each need their own show. The scroll box owns the content from here
    // on.
    f_scroll_box->setWidget(f_content);
    if (!problems.isEmpty())
        platform::messageBox(f_scroll_box, QString(), problems.join(QLatin1Char('\n')), platform::PromptIcon::Warning);
    // A recording read again gets no second file; the user is told where it is.
    if (!already.isEmpty())
        platform::messageBox(
            f_scroll_box, QString(),
            TTranslator::getInstance().translate(QStringLiteral("already_stored"),
                                                 QStringLiteral("Already stored, no new file written:")) +
                QLatin1Char('\n') + already.join(QLatin1Char('\n')));
    if (!also.isEmpty())
        platform::messageBox(f_scroll_box, QString(),
                             TTranslator::getInstance().translate(QStringLiteral("stored_also_held"),
                                                                  QStringLiteral("Stored; the same recording is also "
                                                                                 "held elsewhere:")) +
                                 QLatin1Char('\n') + also.join(QLatin1Char('\n')));
    // These texts carry their own explanation for each recording, so no heading is put before
    // them.
    if (!unlooked.isEmpty())
        platform::messageBox(f_scroll_box, QString(), unlooked.join(QLatin1Char('\n')));
    // Only real failures go back to the caller; the other three lists have been told to the user.
    return problems;
}

void T_FileView::add_panel(const T_MesuredData& rec, int index)
{
    TTranslator& tr = TTranslator::getInstance();
    const int width = kWidth - kPanelMargin;
    // Owned by f_content, which must exist by now; the labels in turn belong to the panel, so none
    // of them is deleted by hand.
    auto* panel = new QFrame(f_content);
    panel->setObjectName(panel_name(rec.record_number));
    // Index 0 sits at kPanelTop and each further one kPanelStep lower. The content height in
    // show_file_content uses the same sum and must change with it.
    panel->setGeometry(kPanelLeft, kPanelStep * index + kPanelTop, width, kPanelHeight);

    auto* title = new QLabel(rec.record_number, panel);
    title->setObjectName(QStringLiteral("title"));
    title->setGeometry(kTitleLeft, kTitleTop, width - 2 * kTitleLeft, kTitleHeight);
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    title->setStyleSheet(QLatin1String(kTitleStyle));
    title->setToolTip(rec.file_name);

    const TFormatSettings& fs = FormatSettings();
    const QString lines[] = {
        QStringLiteral("DevID : ") + isolated(rec.device_info.Identity),
        tr.translate(QStringLiteral("Start Time"), QStringLiteral("Start Time")) + QStringLiteral(" : ") +
            FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, rec.start_time),
        tr.translate(QStringLiteral("Size"), QStringLiteral("Size")) + QStringLiteral(" : ") +
            FloatToStrFixed(rec.size, kSizeDigits, kSizeDecimals) + QStringLiteral(" %")};
    // Goes with the texts above by position: identity at 26, start time at 40, size at 55. A
    // further line needs an entry in both arrays, a higher loop bound and room within
    // kPanelHeight.
    const int tops[] = {kIdTop, kStartTop, kSizeTop};
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(lines[k], panel);
        label->setObjectName(QStringLiteral("line") + QString::number(k));
        label->move(kLabelLeft, tops[k]);
        // No layout sizes these labels, so each is fitted to its text here.
        label->adjustSize();
    }
}
