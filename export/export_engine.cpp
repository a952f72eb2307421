/*
 * Runs exports: it takes the options as switch texts, holds the recording, lets a layout fill the
 * output lines and writes them to disk. _input_file or messung1 sets the recording; convert_file
 * or convert_WL_file then prepares a Build for run_layout, and save_file encodes and writes the
 * lines. execute_and_save joins these steps for a plain export and turns exceptions into a result.
 * Progress and errors go to the listener, and the catalogue is marked after the files are written.
 * begin_run and end_run enclose several exports whose file names must be kept apart.
 */
#include "export_engine.h"

#include "biff8_writer.h"
#include "export_build.h"
#include "export_output.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/UnicodeFile.h"
#include "core/YUtils.h"
#include "core/logFile.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/overview_element.h"
#include "data/recording_kind.h"
#include "data/site_manager.h"
#include "data/sqlite_catalogue.h"
#include "data/wz5_header.h"
#include "platform/atomic_file.h"

#include <QFileInfo>

#include <cmath>

namespace {
// Prefixes of the option texts. The code below also builds such texts itself and hands them to the
// setters, so the prefix put in front and the one taken off must be the same constant.
constexpr char kFormatSwitch[] = "/f=";
constexpr char kInputSwitch[] = "/i=";
constexpr char kOutputSwitch[] = "/o=";
constexpr char kCodecSwitch[] = "/c=";
constexpr char kUseDirSwitch[] = "/u=";
constexpr char kSNameSwitch[] = "/sname=";
constexpr char kDpSwitch[] = "/dp=";
constexpr char kHeaderSwitch[] = "/hdr=";
constexpr char kTresholdSwitch[] = "/trs=";
constexpr char kDtSwitch[] = "/dt=";
constexpr char kSWaterSwitch[] = "/swater=";

TLogFile& log()
{
    return TLogFile::getInstance();
}

// A channel-list entry as a channel number; anything else ends the build.
std::vector<int> channel_numbers(const QStringList& list)
{
    std::vector<int> out;
    for (const QString& t : list) {
        bool ok = false;
        const int ch = t.toInt(&ok);
        if (!ok || ch < 0 || ch >= T_Channel_names::kChannels)
            throw std::runtime_error("not a channel number: " + t.toStdString());
        out.push_back(ch);
    }
    return out;
}
} // namespace

// Reads the same fields that save_aquainfo writes back, so a new field has to be added to both.
void T_Export_Options::load_aquainfo()
{
    const TIniHandler& ini = TIniHandler::getInstance();
    aqua_id = ini.AquaInfo_MstID();
    aqua_date = ini.AquaInfo_DateMarker();
    aqua_time = ini.AquaInfo_TimeMarker();
    aqua_temp = ini.AquaInfo_TempMarker();
    aqua_wl = ini.AquaInfo_WLMarker();
    aqua_separator = ini.AquaInfo_Separator();
    aqua_id_from_comment = ini.AquaInfo_whichID();
}

void T_Export_Options::load_hydras()
{
    const TIniHandler& ini = TIniHandler::getInstance();
    hyd_level_digits = ini.Hydras_Level_Stellen();
    hyd_temperature_digits = ini.Hydras_Temperatur_Stellen();
}

void T_Export_Options::save_aquainfo() const
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.AquaInfo_MstID(aqua_id);
    ini.AquaInfo_DateMarker(aqua_date);
    ini.AquaInfo_TimeMarker(aqua_time);
    ini.AquaInfo_TempMarker(aqua_temp);
    ini.AquaInfo_WLMarker(aqua_wl);
    ini.AquaInfo_Separator(aqua_separator);
    ini.AquaInfo_whichID(aqua_id_from_comment);
}

// Takes the favourite format by the same route as a switch text, so an unknown favourite ends in
// the fallback of _format.
T_Export_Engine::T_Export_Engine()
{
    _format(QLatin1String(kFormatSwitch) + TIniHandler::getInstance().favourite_format());
}

T_Export_Engine::~T_Export_Engine() = default;

// Sends a heading and a message to the listener, each translated from its key with a default text.
// A detail, if there is one, follows after " : ".
void T_Export_Engine::status(const QString& key, const QString& def, const QString& key2, const QString& def2,
                             const QString& detail)
{
    TTranslator& tr = TTranslator::getInstance();
    QString message = tr.translate(key2, def2);
    if (!detail.isEmpty())
        message += QStringLiteral(" : ") + detail;
    m_listener->status(tr.translate(key, def), message);
}

// The line is kept in m_report as well as passed on, so the report can still be read after the
// listener has shown it.
void T_Export_Engine::report(const QString& line)
{
    m_report << line;
    m_listener->report(line);
}

// An unknown token returns false and leaves the format in force as it was; the caller decides on a
// fallback.
bool T_Export_Engine::select_format(const QString& token)
{
    const auto f = format_from_token(token);
    if (!f)
        return false;
    // A change of format forgets the last announcement. Otherwise a format that was told, then
    // replaced by the fallback, which does not use tell_format, would go unannounced when it is
    // chosen again.
    if (*f != f_format)
        m_format_told.clear();
    f_format = *f;
    m_listener->format_selected(f_format);
    return true;
}

// Reports the chosen format, but stays silent when the same line was the last one told, so that
// choosing it twice gives one line.
void T_Export_Engine::tell_format(const QString& token)
{
    const QString line =
        TTranslator::getInstance().translate(QStringLiteral("format_succ_set"), QStringLiteral("Format successfully set to")) +
        QStringLiteral(" : ") + token;
    if (line == m_format_told)
        return;
    m_format_told = line;
    report(line);
}

// Sets the format from a /f= text. A known token is announced, enables conversion and loads the
// site settings this format uses. An unknown one selects the favourite format and says so in the
// report and the status.
void T_Export_Engine::_format(const QString& text)
{
    TTranslator& tr = TTranslator::getInstance();
    a_format = get_switch_value(text, QLatin1String(kFormatSwitch));
    if (select_format(a_format)) {
        tell_format(a_format);
        m_listener->convert_enabled(true);
        load_site_settings(false);
        return;
    }
    a_format = TIniHandler::getInstance().favourite_format();
    select_format(a_format);
    const QString line =
        tr.translate(QStringLiteral("not_recognized"), QStringLiteral("Format not recognized > Default format set to")) +
        QLatin1Char(' ') + a_format;
    report(line);
    m_listener->status(tr.translate(QStringLiteral("format"), QStringLiteral("Format")), line);
}

// Loads a recording from a /i= text. A wrong extension, a missing file and an exception while
// reading each give an error status and leave no recording, which disables conversion. A file that
// was read with damage is kept and announced with a warning.
void T_Export_Engine::_input_file(const QString& text)
{
    f_input_file = get_switch_value(text, QLatin1String(kInputSwitch));
    report(f_input_file);
    // Dropped before the checks, so that a failed load cannot leave the previous recording under
    // the new file name.
    A_MeasuredData.reset();
    // Compared in upper case, so .wz5 and .WZ5 are treated alike.
    const QString ext = QFileInfo(f_input_file).suffix().toUpper();
    if (ext != QLatin1String("EJU") && ext != QLatin1String("WZ5")) {
        status(QStringLiteral("ERROR"), QStringLiteral("ERROR"), QStringLiteral("not_correct_extension"),
               QStringLiteral("File has not correct extension"), f_input_file);
    } else if (!QFileInfo::exists(f_input_file)) {
        status(QStringLiteral("ERROR"), QStringLiteral("ERROR"), QStringLiteral("file_not_load"),
               QStringLiteral("File not found"), f_input_file);
    } else {
        try {
            T_File_Handler& files = T_File_Handler::get_instance();
            const bool wz5 = ext == QLatin1String("WZ5");
            log().addEvent(catConverter, lNormal,
                           (wz5 ? QStringLiteral("load WZ5-File:") : QStringLiteral("load EJU-File:")) + f_input_file);
            A_MeasuredData = wz5 ? files.read_file(f_input_file) : files.read_EJUFile(f_input_file);
            if (A_MeasuredData && !A_MeasuredData->read_damage.isEmpty()) {
                const QString text = wz5::damaged_file_text(f_input_file, A_MeasuredData->read_damage);
                log().addEvent(catConverter, lError, text);
                report(text);
                m_listener->status(TTranslator::getInstance().translate(QStringLiteral("warning"), QStringLiteral("Warning")),
                                   text);
            } else if (A_MeasuredData) {
                status(QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("succ_loaded"),
                       QStringLiteral("Successfully loaded"), f_input_file);
            }
        } catch (const std::exception& e) {
            // A damaged file leaves the converter without a recording.
            A_MeasuredData.reset();
            log().addEvent(catConverter, lError, QString::fromStdString(e.what()));
            m_listener->status(TTranslator::getInstance().translate(QStringLiteral("ERROR"), QStringLiteral("ERROR")),
                               QString::fromStdString(e.what()));
        }
    }
    // Set before the listener is told, so that channel names asked for while the recording is
    // being shown already go by its GSM type.
    if (A_MeasuredData)
        T_Channel_names::getInstance().set_gsmTyp(A_MeasuredData->device_info.GSMTyp);
    // A refused extension leaves the file information as it was.
    if (ext == QLatin1String("EJU") || ext == QLatin1String("WZ5"))
        m_listener->file_info(A_MeasuredData.get());
    m_listener->file_shown(f_input_file, A_MeasuredData.get());
    m_listener->convert_enabled(A_MeasuredData != nullptr);
    if (A_MeasuredData)
        load_site_settings(true);
}

// The name is only stored here; save_file settles the final path from it and then puts that path
// in its place.
void T_Export_Engine::_output_file(const QString& text)
{
    f_output_file = get_switch_value(text, QLatin1String(kOutputSwitch));
    report(f_output_file);
}

// Sets the output codec from a /c= text without regard to case. An empty or unknown name gives
// UTF-16.
void T_Export_Engine::_codec(const QString& text)
{
    TTranslator& tr = TTranslator::getInstance();
    const QString v = get_switch_value(text, QLatin1String(kCodecSwitch)).toUpper();
    const std::optional<T_Codierung> c = v == QLatin1String("ASCII")   ? std::optional(ASCII)
                                         : v == QLatin1String("UTF8")  ? std::optional(UTF_8)
                                         : v == QLatin1String("UTF16") ? std::optional(UTF_16)
                                                                       : std::nullopt;
    f_codec = c.value_or(UTF_16);
    // UTF-16 can be chosen or come from the fallback, so the report goes by whether the name was
    // recognized and not by the resulting codec.
    if (c)
        report(tr.translate(QStringLiteral("codec_set"), QStringLiteral("Output Codec set to")) +
               QStringLiteral(" : ") + codec_name(f_codec));
    else
        report(tr.translate(QStringLiteral("format_set_default"), QStringLiteral("Output Codec set to Default: UTF16")));
    if (f_visual)
        m_listener->codec_shown(f_codec);
}

// An empty value turns the option off and "1" turns it on; other texts leave it as it was.
void T_Export_Engine::_use_dir(const QString& text)
{
    const QString v = get_switch_value(text, QLatin1String(kUseDirSwitch));
    if (v.isEmpty())
        f_use_dir = false;
    else if (v == QLatin1String("1"))
        f_use_dir = true;
}

QString T_Export_Engine::_use_dir() const
{
    return f_use_dir ? QStringLiteral("True") : QStringLiteral("False");
}

namespace {
// A digits switch: empty gives the default, anything but an integer is refused.
int digits_of(const QString& text, const char* switch_, int def)
{
    const QString v = get_switch_value(text, QLatin1String(switch_));
    if (v.isEmpty())
        return def;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        throw EConvertError("'" + v.toStdString() + "' is not a valid integer value");
    return n;
}
} // namespace

void T_Export_Engine::_dp(const QString& text)
{
    f_dp = digits_of(text, kDpSwitch, 2);
}

void T_Export_Engine::_dt(const QString& text)
{
    f_dt = digits_of(text, kDtSwitch, 1);
}

// An empty value becomes -999. This also holds for an empty value from the settings, since
// load_site_settings passes it through here.
void T_Export_Engine::_missVal(const QString& text)
{
    f_missVal = get_switch_value(text, QStringLiteral("/m="));
    if (f_missVal.isEmpty())
        f_missVal = QStringLiteral("-999");
}

// Shared by the five XML name switches: the value goes into the field passed by reference, and the
// report shows it with its tag.
void T_Export_Engine::xml_switch(QString& field, const QString& text, const char* sw, const char* tag)
{
    field = get_switch_value(text, QLatin1String(sw));
    const QString t = QLatin1String(tag);
    report(QStringLiteral("XML  -->  <") + t + QLatin1Char('>') + field + QLatin1Char('<') + t + QLatin1Char('>'));
}

void T_Export_Engine::_longName(const QString& text)
{
    xml_switch(f_longName, text, "/l=", "longName");
}

void T_Export_Engine::_stationName(const QString& text)
{
    xml_switch(f_stationName, text, "/n=", "stationName");
}

void T_Export_Engine::_sourceOrganisation(const QString& text)
{
    xml_switch(f_sourceOrganisation, text, "/src=", "sourceOrganisation");
}

void T_Export_Engine::_sourceSystem(const QString& text)
{
    xml_switch(f_sourceSystem, text, "/sys=", "sourceSystem");
}

void T_Export_Engine::_region(const QString& text)
{
    xml_switch(f_region, text, "/rgn=", "region");
}

// Only "0" switches the header off; an empty value or another text keeps it on. f_header repeats
// the flag as text, so the two have to change together.
void T_Export_Engine::_header(const QString& text)
{
    f_write_header = get_switch_value(text, QLatin1String(kHeaderSwitch)) != QLatin1String("0");
    f_header = f_write_header ? QStringLiteral("True") : QStringLiteral("False");
}

// Sets the TNO threshold from a /trs= text. An empty value counts as 0 and is reported. The number
// is parsed before either field is set, so a text that throws leaves the earlier threshold in
// force.
void T_Export_Engine::_treshold(const QString& text)
{
    QString v = get_switch_value(text, QLatin1String(kTresholdSwitch));
    if (v.isEmpty()) {
        v = QStringLiteral("0");
        report(TTranslator::getInstance().translate(
            QStringLiteral("option_trs"), QStringLiteral("Option /trs= for TNO Export not found ! Treshold Value set to Zero !")));
    }
    const double t = StrToFloat(v); // throws, naming the text, when it is no number
    f_treshold = v;
    // The sign is dropped for the comparison: "-0.5" gives a limit of 0.5, while f_treshold keeps
    // the text as given.
    f_TNO_dry = std::fabs(t);
}

void T_Export_Engine::_SName(const QString& text)
{
    f_SName = get_switch_value(text, QLatin1String(kSNameSwitch));
}

void T_Export_Engine::_SWater(const QString& text)
{
    f_SWater = get_switch_value(text, QLatin1String(kSWaterSwitch));
}

// Takes a recording that is already in memory instead of reading a file. A null pointer clears the
// recording and the input name, and the site settings are then left alone.
void T_Export_Engine::messung1(std::shared_ptr<T_MesuredData> rec)
{
    A_MeasuredData = std::move(rec);
    f_input_file = A_MeasuredData ? A_MeasuredData->file_name : QString();
    if (A_MeasuredData)
        T_Channel_names::getInstance().set_gsmTyp(A_MeasuredData->device_info.GSMTyp);
    report(f_input_file);
    m_listener->file_shown(f_input_file, nullptr);
    // The window shows every format's: a format picked there next must not name a site read earlier.
    if (A_MeasuredData)
        load_site_settings(false, true);
}

// Feeds the logger's site records through the ordinary switch setters, so that defaults, checks
// and report lines are the same as for a given option. all_formats applies the settings of XML,
// TNO and Wiski, otherwise only those of the current format are applied. show_all_formats applies
// nothing more; it makes sure that the records are read and that the listener gets them all.
void T_Export_Engine::load_site_settings(bool all_formats, bool show_all_formats)
{
    auto wanted = [&](TFormat f) { return all_formats || f_format == f; };
    // Other formats use no site records, so nothing is read and the listener is not called.
    if (!show_all_formats && !wanted(f_XML) && !wanted(f_TNO) && !wanted(f_Wiski))
        return;
    // Without the site records a logger has none: an earlier logger's names must not go out under its own.
    T_Site_Export site_export;
    // These are references into site_export, so filling them fills what the listener receives at
    // the end.
    auto& [fews, tno, wiski] = site_export;
    try {
        // As the catalogue holds them now: the site window may have saved others since.
        T_Site_Manager& site = T_Site_Manager::get_instance();
        // The serial number has to be set before the three settings are read, since it selects the
        // logger they belong to.
        if (A_MeasuredData)
            site._SN(A_MeasuredData->device_info.SN);
        fews = site.DelftFEWS_Settings;
        tno = site.TNO_Settings;
        wiski = site.WISKI_Settings;
    } catch (const std::exception& e) {
        log().addEvent(catConverter, lError, QString::fromStdString(e.what()));
    }
    if (wanted(f_XML)) {
        // The missing value as the converter last stored it: a level export does not pass its edit.
        _missVal(QStringLiteral("/m=") + TIniHandler::getInstance().DelftFEWS_miss_val());
        _longName(QStringLiteral("/l=") + fews.f_longname);
        _stationName(QStringLiteral("/n=") + fews.f_station_name);
        _sourceOrganisation(QStringLiteral("/src=") + fews.f_source_organisation);
        _sourceSystem(QStringLiteral("/sys=") + fews.f_source_system);
        _region(QStringLiteral("/rgn=") + fews.f_Region);
    }
    if (wanted(f_TNO)) {
        _header(QLatin1String(kHeaderSwitch) + QLatin1String(tno.f_header_Include ? "1" : "0"));
        _treshold(QLatin1String(kTresholdSwitch) + FloatToStr(tno.f_Treshold_Value));
    }
    if (wanted(f_Wiski)) {
        _SName(QLatin1String(kSNameSwitch) + wiski.f_sname);
        _SWater(QLatin1String(kSWaterSwitch) + wiski.f_swater);
    }
    m_listener->site_settings(site_export, all_formats || show_all_formats);
}

// Looks the recording up in the catalogue by its serial number, start, size, file and device data.
// The result -1 tells end_layout that there is nothing to mark.
int T_Export_Engine::catalogue_id(const T_MesuredData& rec) const
{
    T_OverviewElement e;
    e.SN = rec.device_info.SN;
    e.StartTime = rec.start_time;
    e.rec_size = rec.size;
    e.file_path = rec.file_name;
    e.deviceInfo = rec.device_info;
    try {
        return T_SQLite::get_instance().verify_file(e);
    } catch (const std::exception& ex) {
        // Without the catalogue the export still runs; it is only not remembered.
        log().addEvent(catConverter, lError, QString::fromStdString(ex.what()));
        return -1;
    }
}

// Writes the mark that end_layout left and does nothing without one. A failure is only logged,
// because the exported file is already on disk.
void T_Export_Engine::mark_catalogue()
{
    if (!m_pending_mark)
        return;
    // Copied and cleared before the write, so that a mark whose write fails is not tried again by
    // a later export.
    const Mark mark = *m_pending_mark;
    m_pending_mark.reset();
    try {
        T_SQLite::get_instance().set_conversion(mark.id, mark.token);
    } catch (const std::exception& ex) {
        log().addEvent(catConverter, lError, QString::fromStdString(ex.what()));
    }
}

// Announces the layout in the status, for those formats whose specification has a text for it.
void T_Export_Engine::begin_layout(Build& b)
{
    const T_Format_Spec& spec = format_spec(b.format);
    if (spec.status_key)
        status(QStringLiteral("processing"), QStringLiteral("Processing"), QLatin1String(spec.status_key),
               QLatin1String(spec.status_default));
}

// Closes a layout that ran to its end. A format without a catalogue token gets neither the status
// nor a mark. For the others the mark stays pending until save_file has written the file, except
// for Hydras and BNA, where the outcome is known here.
void T_Export_Engine::end_layout(Build& b)
{
    const T_Format_Spec& spec = format_spec(b.format);
    if (!spec.catalogue_token)
        return;
    status(QStringLiteral("processing"), QStringLiteral("Processing"), QStringLiteral("completed"),
           QStringLiteral("Completed"));
    // Remembered only once the files are written.
    if (b.catalogue_id != -1)
        m_pending_mark = Mark{b.catalogue_id, QLatin1String(spec.catalogue_token)};
    // Layouts that write their files themselves have written them all by now.
    if (b.format == f_Hydras || b.format == f_BNA) {
        if (b.parts_ok)
            mark_catalogue();
        else
            m_pending_mark.reset();
    }
}

namespace {
// Shows the gauge for a build and hides it again however the build ends.
class GaugeScope {
public:
    explicit GaugeScope(T_Export_Listener& l) : m_l(l) { m_l.gauge(0, 1); }
    ~GaugeScope() { m_l.gauge(0, 0); }
    GaugeScope(const GaugeScope&) = delete;
    GaugeScope& operator=(const GaugeScope&) = delete;

private:
    T_Export_Listener& m_l;
};

// Disables the listener's controls for as long as it lives. The destructor also runs when a layout
// throws, so the controls come back after a failed export too.
class ControlsScope {
public:
    explicit ControlsScope(T_Export_Listener& l) : m_l(l) { m_l.controls_enabled(false); }
    ~ControlsScope() { m_l.controls_enabled(true); }
    ControlsScope(const ControlsScope&) = delete;
    ControlsScope& operator=(const ControlsScope&) = delete;

private:
    T_Export_Listener& m_l;
};
} // namespace

// Builds the lines of a plain export, with the active channels of the recording, into m_output;
// saving them is a separate step. Without a recording it returns with no output. It throws when
// TNO refuses the kind of recording, and exceptions from a layout pass through.
void T_Export_Engine::convert_file()
{
    if (!m_in_run)
        m_run.clear(); // each export outside a run is a run of its own
    // A mark or codec override left by an export that failed halfway must not reach this one.
    m_output.clear();
    m_pending_mark.reset();
    m_codec_override.reset();
    GaugeScope gauge(*m_listener);
    // save_file leaves its final path in f_output_file. With this option on, that path is cleared,
    // so that it does not name the next recording's file.
    if (f_use_dir)
        f_output_file.clear();
    if (!A_MeasuredData)
        return;
    Build b;
    b.format = f_format;
    b.rec = A_MeasuredData.get();
    b.out = &m_output;
    const T_Recording_Kind kind = recording_kind(b.rec->device_info);
    b.gsm = kind == T_Recording_Kind::Gsm;
    b.levels = kind == T_Recording_Kind::Levels;
    if (f_format == f_TNO)
        if (const QString why = tno_plain_refusal(b.rec->device_info); !why.isEmpty())
            throw std::runtime_error((b.rec->file_name + QLatin1Char(' ') + why).toStdString());
    b.load_units();
    b.catalogue_id = catalogue_id(*b.rec);
    // This changes the recording itself, so it has to happen before the layout walks its time
    // list.
    b.rec->sort_channelOrder_in_timelist();
    // Collects the active channels from the bit mask in ascending order: with bits 0 and 2 set,
    // ch1 becomes 0, 2.
    for (int ch = 0; ch < T_Channel_names::kChannels; ++ch)
        if (YWord::readBit(b.rec->device_info.ActiveChannels, ch))
            b.ch1.push_back(ch);
    // The channel names are one object for the whole program, so the type is set again for this
    // recording just before the layout uses them.
    T_Channel_names::getInstance().set_gsmTyp(b.rec->device_info.GSMTyp);
    run_layout(b);
}

// Builds the lines of a water-level export into m_output. The first list names channels of
// A_MeasuredData and the second those of aux_MeasuredData, both as numbers in text form. Without a
// main recording it returns with no output. It throws for a recording that cannot serve as a
// source of levels, for a bad channel number and for second-list channels without a second
// recording.
void T_Export_Engine::convert_WL_file(int conversion, const QStringList& raw_channel_list1,
                                      const QStringList& raw_channel_list2)
{
    if (!m_in_run)
        m_run.clear(); // each export outside a run is a run of its own
    ControlsScope controls(*m_listener);
    m_options.load_aquainfo();
    m_output.clear();
    m_pending_mark.reset();
    m_codec_override.reset();
    if (!A_MeasuredData)
        return;
    // Levels come from pressure: a recording that holds levels already, or a
    // GSM logger's quantities, never pass for it.
    for (const T_MesuredData* r : {A_MeasuredData.get(), raw_channel_list2.isEmpty() ? nullptr : aux_MeasuredData.get()})
        if (r)
            if (const QString why = level_source(r->device_info).refusal; !why.isEmpty())
                throw std::runtime_error((r->file_name + QLatin1Char(' ') + why).toStdString());
    Build b;
    b.format = f_format;
    b.wl = true;
    b.conversion = conversion;
    b.conv_name = conversion_name(conversion);
    // The names now follow the recording in memory: the input name comes from it, and an earlier
    // output name is dropped so that save_file works out a new one.
    f_input_file = A_MeasuredData->file_name;
    f_output_file.clear();
    GaugeScope gauge(*m_listener);
    b.rec = A_MeasuredData.get();
    b.out = &m_output;
    b.load_units();
    b.catalogue_id = catalogue_id(*b.rec);
    b.ch1 = channel_numbers(raw_channel_list1);
    b.ch2 = channel_numbers(raw_channel_list2);
    // The second recording is attached only when channels of it were chosen, so rec2 stays null
    // otherwise.
    if (!b.ch2.empty()) {
        if (!aux_MeasuredData)
            throw std::runtime_error("second recording missing for its channels");
        b.rec2 = aux_MeasuredData.get();
    }
    // The case tells which lists hold channels: 1 for none, 2 for the first alone, 0 for the
    // second alone and 3 for both. The lists "0" and empty give 2.
    b.wl_case = b.ch1.empty() ? (b.ch2.empty() ? 1 : 0) : (b.ch2.empty() ? 2 : 3);
    // The table and GWBase rows walk the first recording's chosen channels: without one they hold nothing.
    const bool rowsOfFirst = f_format == f_XL || f_format == f_XLS || f_format == f_CSV2 || f_format == f_GWBase;
    if (b.wl_case == 0 && rowsOfFirst)
        throw std::runtime_error(translated("no_first_channels",
                                            "Choose at least one channel of the first recording; nothing was exported")
                                     .toStdString());
    // Hydras takes its digits from the stored options, which replace values set earlier by /dp=
    // and /dt=. They are loaded afresh here, before the setters use them.
    if (f_format == f_Hydras) {
        m_options.load_hydras();
        _dp(QLatin1String(kDpSwitch) + QString::number(m_options.hyd_level_digits));
        _dt(QLatin1String(kDtSwitch) + QString::number(m_options.hyd_temperature_digits));
    }
    T_Channel_names::getInstance().set_gsmTyp(b.rec->device_info.GSMTyp);
    run_layout(b);
}

// Chooses the layout by format and, where there are two variants, by b.wl. Wiski, BNA, Hydras, TNO
// and XML have one function for both kinds of export, which has to look at b.wl itself if the
// kinds differ.
void T_Export_Engine::run_layout(Build& b)
{
    // Set before the switch because the default branch returns early and would otherwise leave the
    // result of the previous export.
    m_parts_ok = true;
    b.missVal = f_missVal;
    begin_layout(b);
    switch (b.format) {
    case f_XLS:
    case f_XL:
        b.wl ? layout_table_wl(b, QStringLiteral("\t")) : layout_table(b, QStringLiteral("\t"));
        break;
    case f_CSV2:
        b.wl ? layout_table_wl(b, QStringLiteral(";")) : layout_table(b, QStringLiteral(";"));
        break;
    case f_CSV1:
        b.wl ? layout_csv1_wl(b) : layout_csv1(b);
        break;
    case f_GWBase:
        b.wl ? layout_gwbase_wl(b) : layout_gwbase(b);
        break;
    case f_AquaInfo:
        b.wl ? layout_aquainfo_wl(b) : layout_aquainfo(b);
        break;
    case f_Wiski:
        layout_zrxp(b);
        break;
    case f_BNA:
        layout_bna(b);
        break;
    case f_Hydras:
        layout_hydras(b);
        break;
    case f_TNO:
        layout_tno(b);
        break;
    case f_XML:
        layout_pi_xml(b);
        break;
    default:
        // The exchange formats come with their own layouts.
        return;
    }
    // The Build ends with the calling function, so its result is copied to where execute_and_save
    // can still read it.
    m_parts_ok = b.parts_ok;
    end_layout(b);
}

// Settles the path, checks the target, creates a missing folder, encodes the lines and writes
// them. It returns false only when the folder cannot be created. A refused target, rows that do
// not fit a worksheet and a failed write throw instead, and in all these cases the catalogue stays
// unmarked.
bool T_Export_Engine::save_file()
{
    const T_Format_Spec& spec = format_spec(f_format);
    const QString ext = f_format == f_GWBase ? QLatin1Char('.') + m_options.gw_extension : QLatin1String(spec.extension);
    const QString folder = TIniHandler::getInstance().get(spec.folder);
    QString path = export_output::output_path(f_format, ext, folder, f_input_file, f_output_file, f_use_dir);
    // Another recording's output of this run keeps its file: this one takes a name of its own.
    if (const QString note = m_run.make_distinct(path, f_input_file); !note.isEmpty())
        report(note);
    // Stored before the checks, since execute_and_save takes the folder in its error text from
    // here.
    f_output_file = path;
    // An extension or output name of the user's can point at a recording,
    // even the one being exported, or at a file the programs keep: neither
    // is ever written over.
    if (const QString why = output_target_refusal(path); !why.isEmpty())
        throw EInOutError(why.toStdString());
    const QString dir = QFileInfo(path).path();
    // A bare file name has no slash and so names no folder that would have to be created.
    if (path.contains(QLatin1Char('/')) && !QFileInfo(dir).isDir()) {
        if (!export_output::create_directory_path(dir)) {
            m_listener->status(TTranslator::getInstance().translate(QStringLiteral("ERROR"), QStringLiteral("ERROR")),
                               TTranslator::getInstance().translate(QStringLiteral("cannot_create_dir"),
                                                                    QStringLiteral("Cannot create directory->")) +
                                   QLatin1Char(' ') + dir);
            log().addEvent(catConverter, lError, QStringLiteral("Cannot create directory-> ") + dir);
            return false;
        }
        log().addEvent(catConverter, lNormal, QStringLiteral("Successfully created directory-> ") + dir);
    }
    QByteArray bytes;
    if (f_format == f_XLS) {
        // The workbook holds text cells; the codec does not apply to it.
        biff8::Rows rows;
        const QStringList lines = export_output::without_mark(m_output);
        rows.reserve(std::size_t(lines.size()));
        for (const QString& l : lines)
            rows.push_back(export_output::workbook_cells(l));
        QString error;
        const auto book = biff8::workbook(rows, QStringLiteral("Sheet1"), &error);
        if (!book)
            throw EInOutError(error.toStdString());
        bytes = *book;
    } else {
        // An override set while the lines were built wins over the user's codec; both convert
        // functions clear it at their start.
        const T_Codierung codec = m_codec_override.value_or(f_codec);
        // ASCII output goes without the mark, like the workbook above, while the other codecs get
        // the lines as they are.
        bytes = export_output::encode_lines(codec == ASCII ? export_output::without_mark(m_output) : m_output, codec);
    }
    QString error;
    if (!write_user_output(path, bytes, &error))
        throw EInOutError(error.toStdString());
    // Noted after the write succeeded, together with its recording, so that make_distinct can keep
    // another recording of the same run away from this file.
    m_run.note_written(path, f_input_file);
    status(QStringLiteral("file"), QStringLiteral("File"), QStringLiteral("data_exported_to"),
           QStringLiteral("Data successfully exported to"), path);
    if (m_in_run)
        report(TTranslator::getInstance().translate(QStringLiteral("data_exported_to"),
                                                    QStringLiteral("Data successfully exported to")) +
               QStringLiteral(" : ") + path);
    log().addEvent(catConverter, lNormal, QStringLiteral("Data successfully exported to : ") + path);
    mark_catalogue();
    return true;
}

// Until end_run is called, the convert functions no longer clear m_run, so the files written stay
// known from one recording to the next. Each call needs its end_run, or later single exports would
// still count as part of this run.
void T_Export_Engine::begin_run()
{
    m_run.clear();
    m_in_run = true;
}

void T_Export_Engine::end_run()
{
    m_run.clear();
    m_in_run = false;
}

// Runs one plain export from conversion to saved file and returns success or a text for the user.
// Standard exceptions from either step are logged and become a failed result, so that a caller
// with several recordings can go on to the next.
T_Export_Result T_Export_Engine::execute_and_save()
{
    TTranslator& tr = TTranslator::getInstance();
    if (!f_visual || !A_MeasuredData)
        return {false, tr.translate(QStringLiteral("no_recording_to_export"), QStringLiteral("No recording to export"))};
    // The table, GWBase, AquaInfo and TNO layouts write their header lines
    // alone; the others name their series or files after the first time.
    const bool needsMarks = f_format == f_XML || f_format == f_Hydras || f_format == f_Wiski || f_format == f_BNA;
    if (needsMarks && A_MeasuredData->time_list().empty()) {
        const QString text =
            tr.translate(QStringLiteral("empty_recording"), QStringLiteral("The recording holds no measurements; nothing was exported")) +
            QStringLiteral(" : ") + f_input_file;
        // Reported directly and not through refused below, which adds its line only during a run;
        // this one appears in the report in both cases.
        report(text);
        m_listener->status(tr.translate(QStringLiteral("ERROR"), QStringLiteral("ERROR")), text);
        return {false, text};
    }
    // The status line shows the last recording's outcome only: in a run of several the
    // report keeps each one's under its name.
    const auto refused = [this](const QString& text) {
        if (m_in_run)
            report(text);
        return T_Export_Result{false, text};
    };
    // Builds its text when called and not here, because f_output_file may get its final path only
    // during the export.
    const auto no_folder = [&] {
        return refused(tr.translate(QStringLiteral("cannot_create_dir"), QStringLiteral("Cannot create directory->")) +
                       QLatin1Char(' ') + QFileInfo(f_output_file).path());
    };
    try {
        // Passes the stored digits through the setters before the layout runs, as convert_WL_file
        // does for levels. A text such as "/dp=2" is built and parsed again.
        if (f_format == f_Hydras) {
            _dp(QLatin1String(kDpSwitch) + QString::number(m_options.hyd_level_digits));
            _dt(QLatin1String(kDtSwitch) + QString::number(m_options.hyd_temperature_digits));
        }
        convert_file();
        // Hydras and BNA have written their files inside convert_file, so m_parts_ok is their
        // result and save_file is left out. The other formats have only their lines by now and
        // still need it.
        if ((f_format == f_Hydras || f_format == f_BNA) && !m_parts_ok)
            return no_folder();
        if (f_format != f_Hydras && f_format != f_BNA && !save_file())
            return no_folder();
    } catch (const std::exception& e) {
        const QString text = QString::fromStdString(e.what());
        log().addEvent(catConverter, lError, text);
        m_listener->status(tr.translate(QStringLiteral("ERROR"), QStringLiteral("ERROR")), text);
        return refused(text);
    }
    return {true, {}};
}
