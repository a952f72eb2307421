/*
 * Turns each selected recording file into a delimited text file of water levels and collects the
 * report. For each path, run calls convert_one, which has read_input_file fill the program-wide
 * measurement list, build_level_lines turn that list into f_output_file, and write_output_file
 * choose a name and store the bytes. The three steps share state, the list and the f_ members, so
 * they must follow each other for one file before the next begins. An EConversionError from
 * reading or writing ends only the file at hand; any other exception leaves run.
 */
#include "batch_conversion.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/codepage1252.h"
#include "core/delimited_text.h"
#include "core/file_names.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/measurement_list.h"
#include "data/output_target.h"
#include "data/recording_kind.h"
#include "data/sqlite_catalogue.h"
#include "data/wl_calculation.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kForbiddenNameChars = QStringLiteral("/\\:*?\"<>|");
const QString kCrLf = QStringLiteral("\r\n");

QString fileLine(const QString& path, const QString& rest)
{
    return QStringLiteral("File : ") + path + rest;
}

// canonicalFilePath is empty for a path that does not exist, so without the isEmpty test two
// missing files would count as the same one.
bool sameFile(const QFileInfo& a, const QString& b)
{
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The output is a read-only file: the user keeps it as it is. Its mode bits
// decide, not whether this process could write it anyway.
bool isReadOnly(const QFileInfo& file)
{
    constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // One write bit is enough to make the file replaceable: mode 0444 is read-only here, 0464 is
    // not. A path with no regular file behind it gives false.
    return file.isFile() && !(file.permissions() & kWrite);
}

} // namespace

bool same_file_name(const QString& a, const QString& b)
{
    // The plain comparison comes first so that equal paths match even when the file is gone, a
    // case sameFile answers with false.
    return a == b || sameFile(QFileInfo(a), b);
}

// ---------------------------------------------------------------- settings

T_Converter_Settings T_Converter_Settings::read(const TIniHandler& ini)
{
    T_Converter_Settings s;
    s.input_dir = ini._input_dir();
    s.output_dir = ini._output_dir();
    s.column_separator = ini._column_seperator();
    s.filter_number = ini._filter_number();
    s.date_format = ini._date_format();
    s.time_format = ini._time_format();
    s.file_extension = ini._file_extension();
    s.include_header = ini._include_header();
    // The array index is one below the key's number: header_fields[0] holds _field1. write relies
    // on the same pairing, so both must change together.
    s.header_fields = {ini._field1(), ini._field2(), ini._field3(), ini._field4(), ini._field5()};
    return s;
}

void T_Converter_Settings::write(TIniHandler& ini) const
{
    ini._input_dir(input_dir);
    ini._output_dir(output_dir);
    ini._column_seperator(column_separator);
    ini._filter_number(filter_number);
    ini._date_format(date_format);
    ini._time_format(time_format);
    ini._file_extension(file_extension);
    ini._include_header(include_header);
    ini._field1(header_fields[0]);
    ini._field2(header_fields[1]);
    ini._field3(header_fields[2]);
    ini._field4(header_fields[3]);
    ini._field5(header_fields[4]);
}

// ---------------------------------------------------------------- helpers

QString column_separator(const QString& setting)
{
    return setting.toUpper() == QLatin1String("TAB") ? QStringLiteral("\t") : setting;
}

// Besides the characters in kForbiddenNameChars, control characters below 0x20 and 0x7F are
// dropped, as a typed setting could carry a tab or a line break. For example "t/x?t" becomes
// "txt". The result can be empty.
QString clean_extension(const QString& extension)
{
    QString out;
    for (const QChar c : extension)
        if (!kForbiddenNameChars.contains(c) && c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
    return out;
}

QString output_file_name(const QString& inputPath, const QString& extension)
{
    // The extension is cleaned before the dot is looked for, so a separator typed into it cannot
    // lead the output into another folder.
    const QString ext = clean_extension(extension);
    const QString name = QFileInfo(inputPath).fileName();
    // Only the last dot splits the name: "a.b.WZ5" with the extension "txt" has its dot at 3,
    // keeps the base "a.b" and gives "a.b.txt". A name without a dot is taken whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Cleaned as a recording's name is: an input hidden by a leading dot gives an output the user sees.
    const QString base = file_names::clean(dot < 0 ? name : name.left(dot));
    if (base.isEmpty())
        return {};
    return base + (ext.contains(QLatin1Char('.')) ? ext : QStringLiteral(".") + ext);
}

// level_pressure names the case for the mask, and the case names the channels: 0 for a recorded
// difference, 1 for P1 alone, 1 and 2 for P1 minus P2. A channel the mark does not hold gives a
// null measurement, which reading turns into an empty value.
std::optional<double> mark_pressure(const T_TimeMark& mark, std::uint16_t activeChannels)
{
    const auto reading = [&mark](int ch) -> std::optional<double> {
        if (const T_Measurement* m = mark.get_value_by_ch(ch))
            return m->meas_value;
        return std::nullopt;
    };
    switch (level_pressure(activeChannels)) {
    case T_Level_Pressure::Difference: return reading(0);
    case T_Level_Pressure::P1Alone: return reading(1);
    case T_Level_Pressure::P1MinusP2: {
        const auto p1 = reading(1);
        const auto p2 = reading(2);
        // Both readings must be there; a lone P1 gives nothing rather than an uncompensated
        // pressure passing for a difference.
        return p1 && p2 ? std::optional<double>(pressure_difference(*p1, *p2)) : std::nullopt;
    }
    case T_Level_Pressure::None: break;
    }
    return std::nullopt;
}

// Three forms, tested in this order: files were skipped, there are only notes, there is nothing to
// note. Since run logs a line for each skipped file, the first form has log lines too. A note on a
// file that was converted, such as one about its density, is enough to leave out the time of the
// run.
QStringList report_lines(const T_Run_Outcome& outcome, TDateTime now)
{
    const QString written = QString::number(outcome.converted) + QStringLiteral("  Files successfully converted");
    if (!outcome.skipped.isEmpty())
        return QStringList{written, QString::number(outcome.skipped.size()) + QStringLiteral("  Files skipped"),
                           QString()} +
               outcome.log;
    // The count of files written leads the notes, so a run that wrote nothing says so on its first line.
    if (!outcome.log.isEmpty())
        return QStringList{written, QString()} + outcome.log;
    return {QStringLiteral("Converting Files:  ") + FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), now),
            QString(), written};
}

// ---------------------------------------------------------------- the run

T_Batch_Conversion::T_Batch_Conversion(T_Converter_Settings settings, double gravity, T_Level_Unit unit)
    : f_settings(std::move(settings)), f_gravity(gravity), f_unit(unit),
      f_configured_density(TIniHandler::getInstance().density())
{
}

bool T_Batch_Conversion::read_input_file(const QString& path)
{
    T_Mesured_Data_List& list = T_Mesured_Data_List::getInstance();
    // Emptied before the extension is looked at, so a refused file cannot leave the previous
    // recording behind to be converted under its name.
    list.clean_measurement_list();
    const QString ext = QFileInfo(path).suffix().toUpper();
    std::unique_ptr<T_MesuredData> rec;
    // Whatever std::exception a reader throws becomes an EConversionError, the one type run
    // catches for each file. Left as it was, it would end the whole run.
    try {
        if (ext == QLatin1String("EJU"))
            rec = T_File_Handler::get_instance().read_EJUFile(path);
        else if (ext == QLatin1String("WZ5"))
            rec = T_File_Handler::get_instance().read_file(path);
        else
            return false;
    } catch (const std::exception& e) {
        throw EConversionError(QString::fromUtf8(e.what())); // the report line names the path
    }
    // A reader may return null without throwing. The list then stays empty and the result is still
    // true; convert_one tells this case apart by the count.
    if (rec)
        list.add_measured_data(std::move(rec));
    return true;
}

// Lines of all recordings go into one f_output_file, while the result and the reason are those of
// the last recording. After read_input_file the list holds one recording at most, so the two agree
// in a run.
int T_Batch_Conversion::build_level_lines()
{
    // The notes belong to one build. Left uncleared, the density note or the skipped marks of one
    // file would be reported for the next.
    f_output_file.clear();
    f_skipped_marks = 0;
    f_density_note.clear();
    f_no_level_reason.clear();
    // An empty list also returns this value, without any lines, so convert_one tests the count
    // before it calls here.
    int result = lrComputed;
    const QString sep = column_separator(f_settings.column_separator);
    const T_Mesured_Data_List& list = T_Mesured_Data_List::getInstance();
    for (int r = 0; r < list.count(); ++r) {
        const T_MesuredData& rec = *list.at(r);
        const T_Device_Info& d = rec.device_info;
        // The first test that fails decides the message: a GSM recording without a water-level
        // configuration is reported as having no configuration.
        if (!d.ConfigWaterLevel) {
            result = lrNoWaterLevel;
            continue;
        }
        const T_Level_Source source = level_source(d);
        const T_Recording_Kind kind = source.kind;
        if (kind == T_Recording_Kind::Gsm) {
            result = lrGsmLogger;
            continue;
        }
        // No channel a level comes from (only P2, or no pressure): no output.
        if (source.pressure == T_Level_Pressure::None) {
            result = lrNoLevelChannel;
            f_no_level_reason = source.no_level_channel;
            continue;
        }
        const T_Level_Channels own = own_level_channels(source.pressure);
        // Both channels come from this one recording, so it is passed as the source of the master
        // channel and of the foreign one alike.
        const std::vector<T_Pressure_At> pressures = level_pressures(rec, own.master, rec, own.foreign);
        // No readings, or none at an instant that gives a level (P1 and P2 never near each
        // other): no output, and the file is not counted as converted.
        if (pressures.empty()) {
            result = lrNoLevelChannel;
            f_no_level_reason = rec.time_list().empty()
                                    ? QStringLiteral("holds no readings")
                                    : QStringLiteral("holds no instant at which its level can be computed");
            continue;
        }
        result =
            kind == T_Recording_Kind::Levels || kind == T_Recording_Kind::AirCompensated ? lrPrecomputed : lrComputed;
        // The header row is added only after the checks above, so a recording that gives no levels
        // adds no header either.
        if (f_settings.include_header)
            f_output_file << delimited::row(
                QStringList(f_settings.header_fields.begin(), f_settings.header_fields.end()), sep);
        const double density = level_density(d.density, f_configured_density);
        // Recordings of kind Levels are left out because their values are written as they are and
        // no density enters them.
        if (kind != T_Recording_Kind::Levels && !usable_density(d.density))
            f_density_note = ::density_note(d.density, f_configured_density);
        // Counts the marks that gave no pressure: 100 marks and 97 pressures add 3.
        f_skipped_marks += rec.time_list().count() - int(pressures.size());
        // The free texts of a row (an identity from any file, the typed filter number) never split it.
        const QString identity = delimited::field(d.Identity, sep);
        // Identity and filter number are the same for every row of a recording, so they are
        // prepared once, before the loop.
        const QString filter = delimited::field(f_settings.filter_number, sep);
        for (const T_Pressure_At& p : pressures) {
            // For the kind Levels the field named pressure already holds a level and must not be
            // converted again. The other kinds go through calc_WL_value, which is given no display
            // unit; factor and decimals come in only when the text is made.
            const double level =
                kind == T_Recording_Kind::Levels
                    ? p.pressure
                    : calc_WL_value(d.conversion_index, f_gravity, d.length_A, d.length_B, density, d.offset, p.pressure);
            // A date or time written with the separator among its marks ("." or ":") keeps its row whole.
            f_output_file << QStringList{identity, filter, delimited::field(FormatDateTime(f_settings.date_format, p.time), sep),
                                         delimited::field(FormatDateTime(f_settings.time_format, p.time), sep),
                                         delimited::number(wl_level_text(level, f_unit.factor, f_unit.decimals), sep)}
                                 .join(sep);
        }
    }
    return result;
}

// Called once, before the first file, so all outputs of a run share one folder. It runs outside
// the try around each file: a failure to find the default folder ends the run instead of repeating
// for every path.
QString T_Batch_Conversion::output_folder(T_Run_Outcome& outcome) const
{
    if (!f_settings.output_dir.isEmpty() && QFileInfo(f_settings.output_dir).isDir())
        return f_settings.output_dir;
    // A vanished output folder gives way to the default one below the data root.
    const QString fallback = YFile::Get_known_Folder(TWorkingDirHandler::getInstance().working_dir_convention(),
                                                     QString::fromLatin1(IniKeys::_output_dir.subpath));
    outcome.log << QStringLiteral("Output folder ") + f_settings.output_dir +
                       QStringLiteral(" does not exist: files written to ") + fallback;
    return fallback;
}

// All refusals come before any byte is written. Each logs its reason and returns, so the input is
// counted neither as converted nor as skipped; only a failed write throws and reaches the skipped
// list through run.
void T_Batch_Conversion::write_output_file(const QString& path, const QString& folder, const QStringList& selection,
                                           T_Run_Outcome& outcome)
{
    const QString name = output_file_name(path, f_settings.file_extension);
    if (name.isEmpty()) {
        outcome.log << fileLine(path, QStringLiteral(" gives no usable output name; not converted"));
        return;
    }
    QString target = folder + QLatin1Char('/') + name;
    // Two files of one run with the same output name both keep their output, as in every export of a run.
    if (const QString note = f_run.make_distinct(target, path); !note.isEmpty())
        outcome.log << note;
    // Built from the target as it stands after make_distinct, so the checks below look at the path
    // that will really be written.
    const QFileInfo out(target);
    // Level lines under a new recording's name would read as a damaged recording; a file
    // that is there already is refused below, saying what it is.
    if (is_recording_file(out) && !out.exists() && !out.isSymLink()) {
        outcome.log << fileLine(path, QStringLiteral(" not converted: its output would be named ") + name +
                                          QStringLiteral(", as a logger's recording"));
        return;
    }
    // With the extension "WZ5" and the input's own folder as output folder, "/d/a.WZ5" would be
    // written over itself. It exists, so the test above lets it by and this one stops it.
    if (out.exists() && sameFile(out, path)) {
        outcome.log << fileLine(path, QStringLiteral(" would be replaced by its own output; not converted"));
        return;
    }
    if (is_program_file(target)) {
        outcome.log << fileLine(path, QStringLiteral(" not converted: its output would replace ") + target +
                                          QStringLiteral(", a file of the program"));
        return;
    }
    if (isReadOnly(out)) {
        outcome.log << fileLine(path, QStringLiteral(" not converted: its output would replace ") + target +
                                          QStringLiteral(", which is read-only"));
        return;
    }
    // An output replaces only an earlier output: never another file of the
    // selection, nor a recording already in the folder.
    if (out.exists() || out.isSymLink()) {
        // The whole selection is compared, not only the files already done: an output must not
        // destroy an input whose turn is still to come.
        const bool selected =
            std::any_of(selection.begin(), selection.end(), [&out](const QString& s) { return sameFile(out, s); });
        // A link to nothing does not exist but is a link, and a folder may bear the name as well;
        // both fail isFile and are refused.
        if (selected || is_recording_file(out) || !out.isFile()) {
            outcome.log << fileLine(path, QStringLiteral(" not converted: its output would replace ") + target +
                                              (selected ? QStringLiteral(", a file of the selection")
                                                        : QStringLiteral(", which is no output of the converter")));
            return;
        }
    }
    // Every line ends in CR LF, the last one included. The text is encoded in one piece, so
    // write_user_output gets the complete content in a single call.
    QString bytes;
    for (const QString& line : f_output_file)
        bytes += line + kCrLf;
    QString error;
    if (!write_user_output(target, Cp1252::encode(bytes), &error))
        throw EConversionError(error + QStringLiteral(" (output of ") + path + QLatin1Char(')'));
    // Reached only after a successful write. note_written comes here and not earlier, so that a
    // refused or failed file does not reserve an output name for the rest of the run.
    ++outcome.converted;
    outcome.written << target + QStringLiteral(" (from ") + path + QLatin1Char(')');
    f_run.note_written(target, path);
}

void T_Batch_Conversion::convert_one(const QString& path, const QString& folder, const QStringList& selection,
                                     T_Run_Outcome& outcome)
{
    if (!read_input_file(path)) {
        outcome.log << fileLine(path, QStringLiteral(" is no WZ5 or EJU file; not converted"));
        return;
    }
    // Must come before the accesses at count() - 1 below, which would use index -1 on an empty
    // list.
    if (T_Mesured_Data_List::getInstance().count() == 0) {
        outcome.log << fileLine(path, QStringLiteral(" holds no recording; not converted"));
        return;
    }
    const T_Mesured_Data_List& list = T_Mesured_Data_List::getInstance();
    // Damage is only noted. The readings that were recovered are still converted, and the note
    // stands ahead of the file's other lines.
    if (const QString& damage = list.at(list.count() - 1)->read_damage; !damage.isEmpty())
        outcome.log << fileLine(path, QStringLiteral(" : ") + damage);
    const int result = build_level_lines();
    const T_Recording_Kind kind = recording_kind(list.at(list.count() - 1)->device_info);
    // The cases that return have logged why no output is made. lrPrecomputed adds a note and goes
    // on, and lrComputed goes on silently through the default.
    switch (result) {
    case lrNoWaterLevel:
        outcome.log << fileLine(path, QStringLiteral(" does not contain a waterlevel conversion"));
        return;
    case lrGsmLogger: outcome.log << fileLine(path, QStringLiteral(" is a GSM Logger file")); return;
    case lrNoLevelChannel:
        outcome.log << fileLine(path, QLatin1Char(' ') + f_no_level_reason + QStringLiteral("; not converted"));
        return;
    case lrPrecomputed:
        // lrPrecomputed stands for two kinds of recording, so the kind is needed to choose the
        // wording.
        if (kind == T_Recording_Kind::Levels)
            outcome.log << QStringLiteral("EJU-File : ") + path +
                               QStringLiteral(" contains water level converted data already. No water level "
                                              "calculation required");
        else
            outcome.log << QStringLiteral("EJU-File : ") + path +
                               QStringLiteral(" contains air pressure compensated data.");
        break;
    default: break;
    }
    // These notes are logged before the write, so they appear even when the output is then
    // refused.
    if (!f_density_note.isEmpty())
        outcome.log << fileLine(path, QStringLiteral(" : ") + f_density_note);
    if (f_skipped_marks > 0)
        outcome.log << fileLine(
            path, QStringLiteral(" : %1 time marks without the pressure reading skipped").arg(f_skipped_marks));
    write_output_file(path, folder, selection, outcome);
}

T_Run_Outcome T_Batch_Conversion::run(const QStringList& selection, const std::function<void(int index)>& progress)
{
    T_Run_Outcome outcome;
    // Output names taken in an earlier run must not count as taken in this one.
    f_run.clear();
    // Leaves before output_folder, so an empty selection brings no note about a missing folder.
    if (selection.isEmpty())
        return outcome;
    const QString folder = output_folder(outcome);
    for (int i = 0; i < selection.size(); ++i) {
        if (progress)
            progress(i);
        try {
            convert_one(selection[i], folder, selection, outcome);
        } catch (const EConversionError& e) {
            outcome.skipped << selection[i];
            // The main window finds the lines for its error log by the text " skipped: ". A change
            // of this wording must be made there too.
            outcome.log << fileLine(selection[i], QStringLiteral(" skipped: ") + e.text());
        }
    }
    return outcome;
}
