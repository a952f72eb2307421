#pragma once
// The batch conversion without a window: each selected WZ5 or EJU file
// becomes a delimited text file of water levels, one line per time mark,
// and the run collects the lines of its report.

#include "core/YUtils.h"
#include "data/measured_Data.h"
#include "data/output_target.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

class TIniHandler;

// The thirteen settings of the configuration section "quarlo_converter".
struct T_Converter_Settings {
    QString input_dir;
    QString output_dir;
    QString column_separator;
    QString filter_number;
    QString date_format;
    QString time_format;
    QString file_extension;
    bool include_header = false;
    std::array<QString, 5> header_fields;

    static T_Converter_Settings read(const TIniHandler& ini);
    // Writes all thirteen keys, in the order of the section.
    void write(TIniHandler& ini) const;
    bool operator==(const T_Converter_Settings&) const = default;
};

// The display length unit the levels are written in.
struct T_Level_Unit {
    double factor = 1.0;
    int decimals = 3;
};

// What building the lines of a recording gave.
enum T_Level_Result : int {
    lrComputed = 0,     // levels from pressure; written
    lrNoWaterLevel = 1, // no water-level configuration; not written
    lrGsmLogger = 2,    // a GSM logger's recording; not written
    lrPrecomputed = 3,  // file status 1 or 2; written and logged
    lrNoLevelChannel = 4, // no channel a level comes from (only P2, or no pressure); not written
};

// A tab for "TAB" in any case, else the text as it is.
QString column_separator(const QString& setting);
// The extension without the characters a file name cannot hold ("/" and
// "\" among them).
QString clean_extension(const QString& extension);
// The input's file name, cleaned as every name from a logger's text is (no
// leading dot), with its extension replaced: an extension holding a "." is
// taken as it is, else "." is put before it. Empty when no usable name remains.
QString output_file_name(const QString& inputPath, const QString& extension);
// The pressure (bar) a time mark gives for the active-channel mask, from the
// channel the recording's level comes from (level_pressure). Nothing when
// no channel gives it or a reading it needs is missing.
std::optional<double> mark_pressure(const T_TimeMark& mark, std::uint16_t activeChannels);

// Two names of one file as the file system sees it: the same path, or paths
// that resolve to the same file. Letter case counts.
bool same_file_name(const QString& a, const QString& b);


// A file that cannot be read or written; the run skips it. The text is for the user.
class EConversionError : public std::runtime_error {
public:
    explicit EConversionError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

struct T_Run_Outcome {
    QStringList log;     // report lines, in the order of the selection
    int converted = 0;   // output files written
    QStringList written; // "output (from input)", in the order written
    QStringList skipped; // inputs that could not be read, or whose output could not be written
};

class T_Batch_Conversion {
public:
    T_Batch_Conversion(T_Converter_Settings settings, double gravity, T_Level_Unit unit);

    // Converts every path in order; `progress` is told the index before each
    // file. A file that cannot be read or written (empty, damaged, vanished,
    // its output refused) is skipped with a log line naming it and why, and
    // the run goes on with the next.
    T_Run_Outcome run(const QStringList& selection, const std::function<void(int index)>& progress = {});

    // Reads one file into the emptied measurement list; false (and nothing
    // read) for an extension other than WZ5 or EJU.
    bool read_input_file(const QString& path);
    // The lines of the recordings in the measurement list; the result code of
    // the last one.
    int build_level_lines();
    const QStringList& output_file() const { return f_output_file; }
    // Time marks the last build skipped for a missing reading.
    int skipped_marks() const { return f_skipped_marks; }
    // Why the last build took the configured density; empty when it did not.
    const QString& density_note() const { return f_density_note; }

private:
    void write_output_file(const QString& path, const QString& folder, const QStringList& selection,
                           T_Run_Outcome& outcome);
    QString output_folder(T_Run_Outcome& outcome) const;
    void convert_one(const QString& path, const QString& folder, const QStringList& selection, T_Run_Outcome& outcome);

    T_Converter_Settings f_settings;
    double f_gravity;
    T_Level_Unit f_unit;
    QStringList f_output_file;
    int f_skipped_marks = 0;
    double f_configured_density;
    QString f_density_note;
    QString f_no_level_reason; // why the last recording gives no level (lrNoLevelChannel)
    // The outputs of this run and the input each came from.
    T_Output_Run f_run;
};

// The report: the number of files converted, the number skipped when any
// were, an empty line and the run's log lines; without log lines, the time of
// the run, an empty line and that number.
QStringList report_lines(const T_Run_Outcome& outcome, TDateTime now);
