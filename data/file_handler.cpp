/*
 * Carries recordings between memory, native files, the catalogue and the export converter. Writing
 * a file first builds the channel list from the short names of the GSM type, then hands the work
 * to the wz5 writer; when conversion is asked for, the written file is entered in the catalogue
 * and only then can the export question follow. A file that cannot be written leaves as an
 * exception, while later failures end as log entries or as texts for the user. The single instance
 * keeps the channel list between calls, and two window pointers that it does not own and that may
 * be null.
 */
#include "file_handler.h"

#include "WezFileWriter.h"
#include "channel_names.h"
#include "export_format.h"
#include "import_EJU.h"
#include "overview.h"
#include "recording_kind.h"
#include "sqlite_catalogue.h"
#include "wz5_header.h"
#include "wz5_xml.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/prompt.h"

#include <QFileInfo>

#include <bit>
#include <map>

namespace {
constexpr char kInputSwitch[] = "/i=";
constexpr char kOutputSwitch[] = "/o=";
constexpr char kFormatSwitch[] = "/f=";

// The configured export folder of each format that has one.
const std::map<TFormat, IniKeys::FolderKey>& format_folders()
{
    // Built once, on the first call. f_XLS has no entry, so output_path leaves the path of such an
    // export as the question gave it.
    static const std::map<TFormat, IniKeys::FolderKey> table = {
        {f_XL, IniKeys::XL_Dir},         {f_CSV1, IniKeys::CSV1_Dir},
        {f_CSV2, IniKeys::CSV2_Dir},     {f_XML, IniKeys::XML_Dir},
        {f_Hydras, IniKeys::HYD_Dir},    {f_TNO, IniKeys::TNO_Dir},
        {f_Wiski, IniKeys::WSK_Dir},     {f_BNA, IniKeys::BNA_Dir},
        {f_GWBase, IniKeys::GWBase_Dir}, {f_AquaInfo, IniKeys::AquaInfo_Dir}};
    return table;
}

// The export goes into the chosen format's folder under the file name the
// question shows; a format without a folder keeps the question's path.
QString output_path(const QString& token, const QString& shown)
{
    // An unknown token gives nullopt, which is turned into end() here so that it shares the way
    // out of a format without a folder.
    const auto f = format_from_token(token);
    const auto it = f ? format_folders().find(*f) : format_folders().end();
    if (it == format_folders().end())
        return shown;
    // With D:/csv configured for CSV1, a shown path E:/tmp/a.csv becomes D:/csv/a.csv.
    return TIniHandler::getInstance().get(it->second) + QLatin1Char('/') + QFileInfo(shown).fileName();
}

// Joins the translated text, the path and the reason, logs the result as an error and returns the
// same string, so that the log and the user's message agree.
QString problem(const QString& key, const QString& def, const QString& path, const QString& reason)
{
    const QString text =
        TTranslator::getInstance().translate(key, def) + QLatin1Char(' ') + path + QStringLiteral(": ") + reason;
    TLogFile::getInstance().addEvent(catCore, lError, text);
    return text;
}

// The converter runs as if started from the viewer only while it runs.
class StartFromViewer {
public:
    StartFromViewer() { TIniHandler::getInstance().start_from_viewer(true); }
    // Runs on every way out of the scope, also when the converter throws. The flag goes to false
    // whatever it was before.
    ~StartFromViewer()
    {
        // An exception leaving a destructor would end the program, so a failed reset is only
        // logged.
        try {
            TIniHandler::getInstance().start_from_viewer(false);
        } catch (const std::exception& e) {
            TLogFile::getInstance().addEvent(catCore, lError, QString::fromStdString(e.what()));
        }
    }
};
} // namespace

T_File_Handler& T_File_Handler::get_instance()
{
    static T_File_Handler instance;
    return instance;
}

void T_File_Handler::resetInstance()
{
    // The object itself stays, so references obtained earlier remain valid; only its state is
    // emptied.
    T_File_Handler& h = get_instance();
    h.m_channels.clear();
    h.m_converter = nullptr;
    h.m_question = nullptr;
}

// The GSM type is set on the shared T_Channel_names and stays set after the call.
T_Short_Names T_File_Handler::short_names_for(int gsmTyp)
{
    T_Channel_names& names = T_Channel_names::getInstance();
    names.set_gsmTyp(gsmTyp);
    return names.get_short_names();
}

// Unlike read_file, this leaves the channel list as it was.
std::unique_ptr<T_MesuredData> T_File_Handler::read_EJUFile(const QString& name)
{
    return read_EJU_recording(name);
}

void T_File_Handler::write_EJUFile(const T_MesuredData& dta, const QString& strVersion, const QString& name)
{
    write_EJU_recording(dta, name, strVersion);
}

std::unique_ptr<T_MesuredData> T_File_Handler::read_file(const QString& name)
{
    // Cleared before the read, so that a read that throws does not leave the previous file's
    // channels in kanal_liste.
    m_channels.clear();
    return wz5::read_native_file(name, TIniHandler::getInstance().density(), &m_channels);
}

QStringList T_File_Handler::write_single_file(bool convert, const QString& /*rec_no*/, const QString& name,
                                              const T_MesuredData& rec)
{
    const T_Device_Info& d = rec.device_info;
    const T_Short_Names names = short_names_for(d.GSMTyp);
    // Set before the write, so the list describes this recording even when the write below throws.
    m_channels = build_channel_list(d.ActiveChannels, d.SN, names);
    wz5::write_native_file(name, rec, names);
    QStringList problems;
    // The native header has no mark for air-compensated pressure: the file holds the readings, and says nothing more.
    if (recording_kind(d) == T_Recording_Kind::AirCompensated)
        problems << name + QStringLiteral(": holds air-compensated pressure; a WZ5 file cannot mark it so, it is "
                                          "stored as pressure");
    if (!convert)
        return problems;
    // A failed registration only adds its text; the export is offered all the same, since the file
    // exists by now.
    problems << register_file(name);
    offer_export(rec, name, problems);
    return problems;
}

QStringList T_File_Handler::register_file(const QString& name)
{
    // Made absolute so that the catalogue's entry does not depend on the current working folder.
    const QString path = QFileInfo(name).absoluteFilePath();
    try {
        // The entries are read back from the file on disk, not taken from the recording in memory.
        const std::vector<T_OverviewElement> held = read_overview_entries(file_info_of(path));
        T_SQLite& db = T_SQLite::get_instance();
        for (const T_OverviewElement& e : held)
            if (const QString sn = QString::number(e.SN); db.get_SN_ID(sn) <= 0)
                db.add_SN(sn);
        // Comes last: if reading the file or adding a serial number throws, this path's rows have
        // not been touched.
        db.register_file_entries(path, held);
    } catch (const std::exception& e) {
        // The file is kept whatever the catalogue says: the user must know where the readings are.
        return {problem(QStringLiteral("catalogue_failed"), QStringLiteral("Could not enter in the catalogue:"), path,
                        QString::fromStdString(e.what())) +
                QLatin1Char('\n') +
                TTranslator::getInstance().translate(
                    QStringLiteral("catalogue_failed_kept"),
                    QStringLiteral("The recording is stored in this file all the same and opens from it; it "
                                   "is not listed in the catalogue."))};
    }
    return {};
}

// Asks only when a format is remembered for this serial number and identity and a question window
// is connected. Failures after that go into problems and never out to the caller, because the
// recording is already written.
void T_File_Handler::offer_export(const T_MesuredData& rec, const QString& name, QStringList& problems)
{
    const T_Device_Info& d = rec.device_info;
    const QString sn = QString::number(d.SN);
    QString remembered;
    try {
        remembered = T_SQLite::get_instance().find_conversion(sn, d.Identity);
    } catch (const std::exception& e) {
        // No remembered format, no question; the registration reported the catalogue's state.
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromStdString(e.what()));
        return;
    }
    if (remembered.isEmpty() || !m_question)
        return;
    try {
        T_SQLite& db = T_SQLite::get_instance();
        T_Conversion_Question& q = *m_question;
        q.set_conversion(remembered);
        q.set_sn(sn);
        q.set_Identity(d.Identity);
        q.set_fname(name);
        if (q.show_modal() != platform::mrOk)
            return;
        // The export runs in the format the question showed as chosen.
        const QString chosen = q.conversion();
        // Saved before the converter is looked at, so a new default format is kept even when no
        // converter is connected or the export fails.
        if (q.formatchanged())
            db.update_conversion(sn, d.Identity, chosen);
        if (!m_converter)
            return;
        const QString output = output_path(chosen, q.fname());
        m_converter->set_input_file(QLatin1String(kInputSwitch) + name);
        m_converter->set_output_file(QLatin1String(kOutputSwitch) + output);
        m_converter->set_format(QLatin1String(kFormatSwitch) + chosen);
        m_converter->set_visual(true);
        // Lives to the end of the try block, so it covers the whole run; on an exception the flag
        // is back to false before the handler below begins.
        StartFromViewer fromViewer;
        const T_Export_Result result = m_converter->execute_and_save();
        if (!result.written)
            problems << problem(QStringLiteral("conversion_failed"), QStringLiteral("Could not convert"), name,
                                result.message);
    } catch (const std::exception& e) {
        problems << problem(QStringLiteral("conversion_failed"), QStringLiteral("Could not convert"), name,
                            QString::fromStdString(e.what()));
    }
}

QStringList T_File_Handler::store_new_recording(T_MesuredData& rec, const QString& backName, const QString& mainName)
{
    QStringList problems;
    try {
        // The returned list can be dropped: without conversion it holds at most the note on
        // air-compensated pressure, which the main copy's call yields again.
        write_single_file(false, rec.record_number, backName, rec);
    } catch (const std::exception& e) {
        problems << problem(QStringLiteral("backup_failed"), QStringLiteral("Could not write the backup copy"),
                            backName, QString::fromStdString(e.what()));
    }
    problems += write_single_file(true, rec.record_number, mainName, rec);
    // Reached only when the main copy was written. After an exception the recording still counts
    // as not stored and can be tried again.
    rec.file_name = mainName;
    rec.stored2file = true;
    return problems;
}

void T_File_Handler::write_config_file(const QString& name, const T_Device_Configuration& cfg)
{
    const T_Short_Names names = short_names_for(cfg.GSMTyp);
    m_channels = build_channel_list(cfg.ActiveChannels, cfg.SN, names);
    wz5::write_config_file(name, cfg, names);
}

void T_File_Handler::read_config_file(const QString& name, T_Device_Configuration& cfg)
{
    // The configuration reader is given no channel list to fill, so kanal_liste stays empty after
    // this call.
    m_channels.clear();
    wz5::read_config_file(name, cfg, TIniHandler::getInstance().density());
}
