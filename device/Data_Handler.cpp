/*
 * Starts the exchanges with the logger, turns the pages in the device handler's memory into
 * recordings, names and reads files, and computes levels. Start_Data_Exchange runs one worker
 * thread at a time, and reorganize adds or replaces recordings in the measurement list. New
 * recordings then pass through build_wlc_list, which enters a calculation for those that can have
 * a level, and calculate_wlc_list writes the results into the master recording. The calculations
 * point at recordings, so maintain_wlc_list has to drop them when a recording goes.
 */
#include "device/Data_Handler.h"

#include "core/FormatSettings.h"
#include "core/file_names.h"
#include "core/foreign_text.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"
#include "core/logFile.h"
#include "data/file_handler.h"
#include "data/import_EJU.h"
#include "data/recording_kind.h"
#include "device/config_write.h"
#include "device/content_read.h"
#include "device/gsm_content_read.h"
#include "device/page.h"
#include "device/programming_services.h"
#include "device/record_read.h"
#include "device/user_meas_form.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <limits>

using namespace data_handler;

namespace {

// Stands for no foreign channel; calculate_wlc_list passes over any calculation whose foreign
// channel is below zero.
constexpr int noChannel = -1;
constexpr int wlChannel = 0;
constexpr char gsmPrefix[] = "GSM-Typ";
// Characters a file name never keeps: path separators, wildcards, quotes and the fill byte.

std::unique_ptr<T_Data_Handler>& dataHandlerHolder()
{
    static std::unique_ptr<T_Data_Handler> instance;
    return instance;
}

void logNow(const QString& what)
{
    int y, mo, d, h, mi, s, ms;
    // The parts are written without leading zeros: 09:05:03.007 is logged as 9:5:3.7.
    DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
    TLogFile::getInstance().addEvent(catNone, lNormal, what + QStringLiteral("%1:%2:%3.%4").arg(h).arg(mi).arg(s).arg(ms));
}

// Whether two recordings hold the same moments: as many, ending at the same time.
bool same_moments(const T_MesuredData& a, const T_MesuredData& b)
{
    // Compares only the count and the last time, not the times between or the values. Two empty
    // recordings count as equal, and the empty test keeps at() from being asked for index -1.
    const T_TimeList& x = a.time_list();
    const T_TimeList& y = b.time_list();
    return x.count() == y.count() && (x.empty() || x.at(x.count() - 1).time() == y.at(y.count() - 1).time());
}

} // namespace

// hWnd matters only in the call that creates the object; later calls return the existing one and
// ignore it. The new handler is bound by reference to the device handler and both lists for its
// whole life, so these must outlive it.
T_Data_Handler& T_Data_Handler::getInstance(QObject* hWnd)
{
    auto& h = dataHandlerHolder();
    if (!h)
        h = std::make_unique<T_Data_Handler>(hWnd, T_Device_Handler::getInstance(hWnd),
                                             T_Mesured_Data_List::getInstance(), T_WL_Calculation_list::getInstance());
    return *h;
}

void T_Data_Handler::resetInstance()
{
    dataHandlerHolder().reset();
}

T_Data_Handler::T_Data_Handler(QObject* hWnd, T_Device_Handler& device_handler, T_Mesured_Data_List& measurement_list,
                               T_WL_Calculation_list& wlc_list)
    : f_hWnd(hWnd), F_Device_Handler(device_handler), f_measurement_list(measurement_list),
      WL_Calculation_List(wlc_list)
{
}

T_Data_Handler::~T_Data_Handler()
{
    // The worker thread holds a reference to the device handler and may still be using it, so it
    // must end before the members are torn down.
    WaitForExchange();
}

// Returns true once the thread is started, not when the exchange has succeeded. False means that
// another exchange is running or that the command is unknown; in neither case is a thread started.
bool T_Data_Handler::Start_Data_Exchange(int Command)
{
    if (exchange_running()) {
        // Two exchanges would share the bus and the device model unguarded.
        TLogFile::getInstance().addEvent(
            catCommunication, lError, QStringLiteral("Exchange %1 not started: another one still runs").arg(Command));
        return false;
    }
    QObject* hWnd = f_hWnd.data();
    // A table of contents describes its logger from scratch: nothing of the one read before may reach its files.
    if (Command == cmdTableOfContents || Command == cmdTalv2Content)
        F_Device_Handler.renew_device();
    std::unique_ptr<T_Exchange_Thread> thread;
    switch (Command) {
    case cmdTableOfContents: thread = std::make_unique<TContent_Read_Thread>(hWnd, F_Device_Handler); break;
    case cmdReadRecords: thread = std::make_unique<TRecord_Read_Thread>(hWnd, F_Device_Handler, f_mark_question); break;
    case cmdWriteConfiguration: {
        // The packer reads the programming pages, so it runs here in the main thread. The set-up
        // goes to the logger only: the device record keeps what the logger said until it is read back.
        T_Device setup = F_Device_Handler.device();
        // Without registered services the copy goes out just as it was taken from the device
        // model.
        if (T_Programming_Services* services = programmingServices())
            services->pack_configuration(setup);
        thread = std::make_unique<TWrite_Config_Thread>(hWnd, F_Device_Handler, std::move(setup));
        break;
    }
    case cmdTalv2Content: thread = std::make_unique<TGSM_Content_Read_Thread>(hWnd, F_Device_Handler); break;
    default: return false;
    }
    A_Exchange_Thread.reset();
    // The hook gets the thread before start, so whatever it sets is in place when the work begins.
    if (f_thread_setup)
        f_thread_setup(*thread);
    A_Exchange_Thread = std::move(thread);
    A_Exchange_Thread->start();
    return true;
}

// Blocks until the worker has ended. On the main thread it keeps delivering events in steps of
// about a millisecond, so queued calls and repaints still run, and code reached through them can
// execute before this returns. On another thread, or without an application object, it goes
// straight to the join.
void T_Data_Handler::WaitForExchange()
{
    if (!A_Exchange_Thread)
        return;
    const bool serveEvents = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    while (serveEvents && !A_Exchange_Thread->finished()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    A_Exchange_Thread->join();
}

// Decodes each record in the device handler's memory into a fresh recording, then compares it with
// the one held under the same key. An unchanged recording is kept, a changed one is overwritten in
// place and an unknown one is added.
void T_Data_Handler::reorganize()
{
    logNow(QStringLiteral("start reorganize : "));
    T_WEZ_Memory& memory = F_Device_Handler.memory();
    for (const QString& key : memory.index()) {
        const T_WEZ_Record* record = memory.get_Record(key);
        // A recording read again: the file view checks whether its stored copy
        // is still where the user looks, and stores it again or says so.
        T_MesuredData* held = f_measurement_list.get_measured_data_by_recNo(key);
        auto dat = std::make_unique<T_MesuredData>();
        dat->record_number = key;
        dat->size = record->rec_size;
        dat->stored2file = false;
        dat->source = true;
        dat->start_time = record->Start_Time;
        dat->device_info = record->Device_info;
        std::uint16_t seen = 0;
        // A logger whose clock was set back stores falling times; one sort files them all.
        T_TimeMarkBatch batch;
        // Numbers the moments in the order the pages hold them; all values of one moment share a
        // number.
        std::uint64_t order = 0;
        for (const T_WEZPage& page : record->pages()) {
            for (const PageMoment& moment : decode_data_page(page)) {
                // A moment without values is still kept as a bare time, so it counts in
                // same_moments.
                if (moment.values.empty())
                    batch.add_instant(moment.time, order);
                for (const PageMoment::Value& v : moment.values) {
                    batch.add(moment.time, {v.channel, T_TimeList::rounded(double(v.value))}, order);
                    // Collects the channels that really delivered values: readings on channels 0
                    // and 2 give 1 | 4 = 5.
                    seen = std::uint16_t(seen | 1u << v.channel);
                }
                ++order;
            }
        }
        // Must come before the comparison below, which reads the time list of the fresh recording.
        dat->add_time_marks(std::move(batch));
        // The same pages as before: the recording held stays as it is. A running
        // record may have grown on its last page, which leaves its size alone.
        if (held && std::abs(held->size - record->rec_size) < 1e-9 && same_moments(*held, *dat)) {
            // Only this flag changes. The continue also skips the channel set-up, the user
            // measurements and build_wlc_list, so what the held recording carries stays untouched.
            held->stored2file = false;
            continue;
        }
        // The channels found in the data override those the device information claims: with 7
        // claimed and values on channels 0 and 1 only, 3 is kept and also becomes the viewer's
        // selection.
        if (seen != dat->device_info.ActiveChannels)
            dat->device_info.ActiveChannels = seen;
        dat->viewer_options.selected_channels = dat->device_info.ActiveChannels;
        if (f_meas_form)
            attach_user_meas(*f_meas_form, *dat);
        // The logger recorded on since the last read: the fresh pages replace
        // the old ones in the same object, which the windows may point at.
        if (held)
            *held = std::move(*dat);
        else
            f_measurement_list.add_measured_data(std::move(dat));
        // Running this after each stored recording adds nothing twice, since it passes over
        // masters already in the list.
        build_wlc_list();
    }
    logNow(QStringLiteral("end reorganize : "));
}

// Builds the name either from the user's prototype, by replacing its tokens, or in a fixed form
// when name_convention is true. A GSM logger is named by type and serial number instead of its
// identity: type 2 with number 1234 starts the fixed form with GSM-Typ2-SN1234. An unknown
// recording number gives an empty string.
QString T_Data_Handler::get_filename(bool name_convention, const QString& rec_no) const
{
    const T_MesuredData* rec = f_measurement_list.get_measured_data_by_recNo(rec_no);
    if (!rec)
        return {};
    const TIniHandler& ini = TIniHandler::getInstance();
    const T_Device_Info& info = rec->device_info;
    const QString sn = QString::number(info.SN);
    const QString date = FormatDateTime(dateFormat, rec->start_time);
    const QString time = FormatDateTime(timeFormat, rec->start_time);
    const bool gsm = info.GSMTyp != -1;
    QString stem;
    if (!name_convention) {
        stem = my_Tools::insert_after_first(ini.name_prototype(), QStringLiteral(";&"), QStringLiteral("_"));
        const QString deviceId =
            gsm ? gsmPrefix + QString::number(info.GSMTyp) + QStringLiteral("-S") + sn + QLatin1Char('-')
                : QString(info.Identity).replace(QLatin1Char(' '), QLatin1Char('-'));
        const std::pair<QString, QString> tokens[] = {
            {serialToken, sn},      {deviceIdToken, deviceId},           {startDateToken, date},
            {startTimeToken, time}, {userText1Token, ini.user_text_1()}, {userText2Token, ini.user_text_2()}};
        // The pairs are applied in the order listed, each to the result of the one before.
        for (const auto& [token, value] : tokens)
            stem = my_Tools::replace_all(stem, token, value);
    } else if (!gsm) {
        stem = info.Identity + QLatin1Char('_') + date + QLatin1Char('-') + time;
    } else {
        stem = gsmPrefix + QString::number(info.GSMTyp) + QStringLiteral("-SN") + sn + QLatin1Char('-') + date +
               QLatin1Char('-') + time;
    }
    const QString extension = QLatin1Char('.') + file_names::clean(ini.ext());
    stem = file_names::clean(stem);
    // A name of nothing would name the folder itself.
    if (stem.isEmpty())
        stem = file_names::clean(rec_no);
    // The room kept free is counted in UTF-8 bytes, not characters, because an extension letter
    // outside ASCII takes more than one byte. A further kNumberBytes are reserved beside it.
    return file_names::fit(stem, int(extension.toUtf8().size()) + file_names::kNumberBytes) + extension;
}

QStringList T_Data_Handler::write_single_file(bool convert, const QString& rec_no, const QString& name)
{
    const T_MesuredData* rec = f_measurement_list.get_measured_data_by_recNo(rec_no);
    if (!rec)
        return {};
    return T_File_Handler::get_instance().write_single_file(convert, rec_no, name, *rec);
}

// Returns the damage text of the recording read. An empty result does not prove that a recording
// was added, since a file that yields none gives the same.
QString T_Data_Handler::read_file(const QString& name)
{
    auto rec = T_File_Handler::get_instance().read_file(name);
    if (!rec)
        return {};
    // Copied out first, because rec is null once it has been moved into the list.
    const QString damage = rec->read_damage;
    f_measurement_list.add_measured_data(std::move(rec));
    build_wlc_list();
    return damage;
}

void T_Data_Handler::read_EJUFile(const QString& name)
{
    if (auto rec = read_EJU_recording(name)) {
        f_measurement_list.add_measured_data(std::move(rec));
        build_wlc_list();
    }
}

void T_Data_Handler::build_wlc_list()
{
    for (int i = 0; i < f_measurement_list.count(); ++i) {
        T_MesuredData* rec = f_measurement_list.at(i);
        // Only a recording with a level set-up and a channel its level comes
        // from: never one of levels, of a GSM logger's quantities or without it.
        const T_Level_Source source = level_source(rec->device_info);
        // The result -1 means that no calculation has this recording as master yet. This test
        // makes the method repeatable and keeps the user from being asked again about a recording
        // already entered.
        if (!source.levels_from_setup || WL_Calculation_List.check_if_master_inList(*rec) != -1)
            continue;
        const T_Level_Channels own = own_level_channels(source.pressure);
        switch (source.pressure) {
        case T_Level_Pressure::Difference:
        case T_Level_Pressure::P1MinusP2:
            WL_Calculation_List.add_calculation(rec, own.master, rec, own.foreign);
            break;
        case T_Level_Pressure::P1Alone: {
            // With P1 alone the user decides whether the recording serves as its own foreign one.
            // Without a question form the answer counts as no. A no still enters a calculation,
            // but with no foreign recording, so calculate_wlc_list skips it as it stands.
            Task_wl_calc* ask = WL_Calculation_List.question();
            bool yes = false;
            if (ask) {
                ask->set_fname(rec->file_name);
                ask->set_devID(isolated(rec->device_info.Identity) + QStringLiteral(" SN :") +
                               QString::number(rec->device_info.SN));
                yes = ask->show_modal() == platform::mrYes;
            }
            if (yes)
                WL_Calculation_List.add_calculation(rec, own.master, rec, own.foreign);
            else
                WL_Calculation_List.add_calculation(rec, own.master, nullptr, noChannel);
            break;
        }
        case T_Level_Pressure::None: break;
        }
    }
}

void T_Data_Handler::maintain_wlc_list(const T_MesuredData* A_MeasuredData)
{
    // Runs from the end because a removal shifts the later entries down; counting upwards would
    // skip the one after each removed entry.
    for (int i = WL_Calculation_List.count() - 1; i >= 0; --i) {
        const T_WL_Calculation& c = WL_Calculation_List.at(i);
        if (c._master_data == A_MeasuredData || c._foreign_data == A_MeasuredData)
            WL_Calculation_List.remove_at(i);
    }
}

// Refills f_possible_meas_list with the list positions, as text, of recordings that overlap the
// master in time. The positions hold only while the measurement list keeps its order, and an
// invalid index or an empty master leaves the result empty.
void T_Data_Handler::find_possible_calc_channels(int master_index)
{
    f_possible_meas_list.clear();
    if (master_index < 0 || master_index >= f_measurement_list.count())
        return;
    const T_MesuredData& master = *f_measurement_list.at(master_index);
    if (master.time_list().empty())
        return;
    const double Ms = master.start_time;
    const double Me = master.time_list().at(master.time_list().count() - 1).time();
    for (int j = 0; j < f_measurement_list.count(); ++j) {
        const T_MesuredData& f = *f_measurement_list.at(j);
        // Only a recording whose readings are pressure can give the pressure taken off a level,
        // and another file of the master's own recording (a copy, a backup) is no air pressure.
        if (j == master_index || f.record_number.compare(master.record_number, Qt::CaseInsensitive) == 0 ||
            !f.has_active_pressure_channels() || f.time_list().empty() ||
            !level_source(f.device_info).level_computable())
            continue;
        const double Fs = f.start_time;
        const double Fe = f.time_list().at(f.time_list().count() - 1).time();
        // A master from 10:00 to 12:00 accepts a recording from 11:00 to 13:00 by the second test.
        // One from 12:00 to 13:00 fails all four, as merely touching at an end is not enough.
        const bool overlaps =
            (Ms >= Fs && Ms < Fe) || (Me > Fs && Fs >= Ms) || (Ms <= Fs && Me >= Fe) || (Ms >= Fs && Me <= Fe);
        if (overlaps)
            f_possible_meas_list << QString::number(j);
    }
}

// Gives the master index at which the foreign recording begins to cover it. Zero means that the
// foreign one starts no later than the master, or that one of the two is empty.
int T_Data_Handler::get_start(const T_MesuredData& master, const T_MesuredData& foreign) const
{
    if (master.time_list().empty() || foreign.time_list().empty())
        return 0;
    const double foreignFirst = foreign.time_list().at(0).time();
    if (foreignFirst > master.time_list().at(0).time())
        return master.find_nearest_INDEX_by_time(foreignFirst);
    return 0;
}

double T_Data_Handler::calc_WL_value(int conversion, double g, double A, double B, double dens, double off, double d_p)
{
    // The leading colons reach the free function of the same name; without them the method would
    // call itself.
    return ::calc_WL_value(conversion, g, A, B, dens, off, d_p);
}

// Recomputes the levels of each calculation that is switched on and has a foreign side. With
// use_user_vals the conversion, lengths, offset and density come from the user's fields of the
// master's device information, otherwise from the plain ones.
void T_Data_Handler::calculate_wlc_list(bool use_user_vals)
{
    const double g = TIniHandler::getInstance().G();
    const double configured_density = TIniHandler::getInstance().density();
    for (int i = 0; i < WL_Calculation_List.count(); ++i) {
        const T_WL_Calculation& c = WL_Calculation_List.at(i);
        // Without a foreign recording or channel there is nothing to compute.
        if (!c._execute || !c._foreign_data || c._foreign_channel < 0)
            continue;
        T_MesuredData& master = *c._master_data;
        const T_MesuredData& foreign = *c._foreign_data;
        const T_Device_Info& d = master.device_info;
        const int conversion = use_user_vals ? d.user_conversion_index : d.conversion_index;
        const double A = use_user_vals ? d.user_length_A : d.length_A;
        const double B = use_user_vals ? d.user_length_B : d.length_B;
        const double off = use_user_vals ? d.user_offset : d.offset;
        const double dens = level_density(use_user_vals ? d.user_density : d.density, configured_density);
        const auto level = [&](double p) { return calc_WL_value(conversion, g, A, B, dens, off, p); };
        const auto addLevel = [&](double t, double p) {
            auto mark = std::make_unique<T_TimeMark>(t);
            mark->add_ch_and_val({wlChannel, level(p)});
            master.add_WL_time_mark(std::move(mark));
        };
        // Clears the earlier levels, so a repeated run replaces them rather than adding a second
        // set. Skipped calculations never get here and keep the levels they had.
        master.clean_WL_time_list();
        // The pressures are worked out once, before the first level is added. Each level is stored
        // in the master at the time of its pressure.
        for (const T_Pressure_At& p : level_pressures(master, c._master_channel, foreign, c._foreign_channel))
            addLevel(p.time, p.pressure);
    }
}
