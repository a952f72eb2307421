#pragma once
// What the site-information window shows, computed without widgets: the
// rows of the note grid, the read-history memo and bars, the masks of the
// degree edits and the fixed texts.

#include "siteinfo_struct.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace site_info_view {

// One line and one bar per read, in the order of the history.
struct THistoryView {
    QStringList memo;
    QVector<double> x;       // date plus time of day (TDateTime)
    QVector<double> battery; // bar heights in percent
    QStringList labels;      // bottom-axis text of each bar
};
THistoryView history(const T_Read_Connect_History& history);

// How the read history fits on a time axis `pixels` wide. Neighbouring reads
// are kept far enough apart to be told apart; when the whole history cannot
// be, the newest reads are shown and the older ones lie off to the left.
struct THistorySpan {
    double lower, upper;
};
THistorySpan history_span(const QVector<double>& x, double pixels);
// Bar width in pixels for the reads within the range: narrower than the
// closest two of them, never wider than a bar for sparse reads.
double history_bar_pixels(const QVector<double>& x, double lower, double upper, double pixels);

inline const QStringList kNoteHeaders{QStringLiteral("#No"), QStringLiteral("Date"), QStringLiteral("Time")};
// Grid cells of note i: its number, long date and long time.
QStringList note_row(int i, const T_Site_Notes& note);
// The delete question for a note.
QString delete_question(const T_Site_Notes& note);

// Edit mask of the degree edits (three digits, degree sign, two digits,
// two digits, the decimal separator, six digits, a letter or digit).
QString degree_mask();
// The text of a degree edit before any site is shown.
QString degree_initial(const QString& hemisphere);

// The warning shown when a character that XML reserves is typed.
QString xml_hint(const QString& notAllowed, const QString& entityReference);
// Characters the Delft-FEWS edits refuse.
bool xml_reserved(QChar c);

} // namespace site_info_view
