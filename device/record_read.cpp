/*
 * Copies the ticked recordings out of a logger in a worker thread and reports to a window through
 * posted messages. Execute calls pass, which identifies the device, announces the page total and
 * then reads recording by recording. If the first entry is ticked and still running, the user is
 * asked for a mark; if one is wanted, the running record is stopped and a new one started before
 * the pages are read. Bus steps are retried, and when the tries are used up the pass ends with a
 * communication error.
 */
#include "device/record_read.h"

#include "device/device_info_copy.h"
#include "device/page.h"

#include "core/FormatSettings.h"
#include "platform/main_thread_call.h"
#include "platform/messages.h"

#include <limits>

using platform::WM_DEVICE_STATUS;
using platform::WM_PROGRESS;
using platform::WM_RECORDS_READ;

namespace {

// Retries multiply: six runs of four tries each mean that the stop command can go out up to 24
// times before the mark is given up.
constexpr int markRuns = 6;
constexpr int stepTries = 4;
constexpr int pageTries = 10;
constexpr std::chrono::milliseconds markPause{50};
constexpr std::chrono::milliseconds pagePause{100};
constexpr std::uint32_t longestEventInterval = 31536000;
constexpr std::uint16_t fixedIntervalBit = 0x0001;
constexpr std::int64_t loggerTimeMax = std::numeric_limits<std::uint32_t>::max();
const QString stars = QStringLiteral("**********************************************");
const QString marks = QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");

QString bytesText(const std::uint8_t* b, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::number(b[i]);
    return parts.join(QLatin1Char(','));
}

std::array<std::uint8_t, 4> be32Bytes(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

QString timeText(std::int64_t loggerTime)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), YDateTime::GsmTimeToDateTime(loggerTime));
}

// Pages a selected recording adds to the progress maximum.
std::int32_t pagesToRead(const T_Device& d, const T_Rec& r)
{
    // A stop page below the start page means that the recording ran past the end of memory and
    // went on at its first page.
    if (r.StopPage < r.StartPage)
        return d.last_physical_Page + r.StopPage - d.first_physical_Page - r.StartPage + 1;
    return r.StopPage - r.StartPage;
}

} // namespace

TRecord_Read_Thread::TRecord_Read_Thread(QObject* hWnd, T_Device_Handler& handler, T_Set_Mark_Question* question)
    : T_Exchange_Thread(hWnd, handler), f_question(question), f_now([] { return Now(); })
{
}

TRecord_Read_Thread::~TRecord_Read_Thread()
{
    // Must happen here: the thread runs this class's Execute and uses its members, which are gone
    // by the time a base destructor runs.
    join();
}

void TRecord_Read_Thread::Execute()
{
    pass();
    closePortUnlessBluetooth();
}

bool TRecord_Read_Thread::pass()
{
    if (!bluetooth() && !(handler().ClosePort() && handler().OpenPort())) {
        postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
        return false;
    }
    // The base reports a failed identification as a communication error.
    if (!identifyLogger())
        return false;

    T_Device& dev = device();
    // Only now is it known that the logger of the record is connected: the window books the read.
    post(WM_DEVICE_STATUS, device_status::readingRecords, dev.BatteryCapacity);
    handler().memory().clean_memory();
    // The total goes out once as the maximum, with 0 as first parameter; read_record then posts 1,
    // 1 for each page as it begins it.
    f_Total_pages = 0;
    for (const T_Rec& r : dev.a_index)
        if (r.Selected)
            f_Total_pages += pagesToRead(dev, r);
    post(WM_PROGRESS, 0, f_Total_pages);
    f_counter = 0;
    log(catNone, lNormal, QStringLiteral("total pages to read :%1").arg(f_Total_pages));

    for (int i = 0; i < int(dev.a_index.size()); ++i) {
        const T_Rec entry = dev.a_index[std::size_t(i)];
        if (!entry.Selected)
            continue;
        log(catNone, lNormal,
            QStringLiteral("read record [%1] start time : %2").arg(i + 1).arg(DateTimeToStr(entry.StartTime)));
        // Only the first entry, the newest recording, can still be running, so the status is
        // queried for it alone and only if it is ticked.
        if (i == 0) {
            Item5 d{};
            if (bus().F92_WQ(address(), bus::parStatus, d[0], d[1], d[2], d[3], d[4]) != bus::rsOk) {
                postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
                return false;
            }
            using namespace bus::status;
            // Shift binds tighter than &, so this takes two bits of the status byte; 2 counts as
            // running here, and 0 as stopped in set_mark_with_tries.
            dev.ReActive = (d[recordByte] >> bitRecordPrepared & 3) == 2;
            if (dev.ReActive) {
                const int answer = ask_set_a_mark();
                // set_mark_with_tries has already posted the end message when it fails, so none is
                // posted here.
                if (answer != set_mark::noMark && !set_mark_with_tries(answer))
                    return false;
            }
        }
        if (!read_record(i, entry)) {
            postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
            return false;
        }
        log(catNone, lNormal, QStringLiteral("read record [%1] succesfully completed").arg(i + 1));
    }
    postEnd(WM_RECORDS_READ, records_read::read, 0);
    return true;
}

int TRecord_Read_Thread::ask_set_a_mark()
{
    QObject* window = receiver();
    int answer = set_mark::noMark;
    if (f_question && window) {
        std::atomic<int> given{set_mark::noMark};
        // A window gone or a program closing leaves the answer at "no mark".
        platform::callAndWait(window, [&given, this] { given = f_question->ask_set_a_mark(); });
        answer = given;
    }
    // Any value other than 1 or 2 counts as no mark, so pass and setMark_zustand see only 0, 1 or
    // 2.
    if (answer != set_mark::setMark && answer != set_mark::setMarkAndSyncClock)
        answer = set_mark::noMark;
    f_setMark_zustand = answer;
    return answer;
}

// Runs set_a_mark until it is done, is refused or has failed six times. A refusal ends the loop at
// once, since it rests on device settings or clock readings rather than on a lost answer. Before
// returning false the method posts the end message itself, after a last look at the logger's
// state.
bool TRecord_Read_Thread::set_mark_with_tries(int answer)
{
    for (int run = 1; run <= markRuns; ++run) {
        log(catCommunication, lNormal, stars);
        log(catCommunication, lNormal,
            QStringLiteral("Call Procedure \"Set a Mark\" to start new Record -> TryNr %1").arg(run));
        const Mark result = set_a_mark(answer);
        pause(markPause);
        if (result == Mark::Done) {
            log(catCommunication, lNormal,
                QStringLiteral("Start new Record successfully executed -> TryNr %1").arg(run));
            log(catCommunication, lNormal, stars);
            return true;
        }
        if (result == Mark::Refused)
            break;
        if (run == markRuns) {
            log(catCommunication, lNormal, QStringLiteral("ERROR Start new Record -> TryNr %1").arg(run));
            log(catCommunication, lNormal, QStringLiteral("Excution aborted"));
            log(catCommunication, lNormal, marks);
        }
    }
    // Unclear answers may have left the logger stopped, or started it after all: the window
    // shows what it does now (a logger that answers no more keeps what was shown).
    Item5 d{};
    using namespace bus::status;
    if (bus().F92_WQ(address(), bus::parStatus, d[0], d[1], d[2], d[3], d[4]) == bus::rsOk) {
        // A start is reported only if the window was told of a stop before; otherwise what it
        // shows still holds.
        if ((d[recordByte] >> bitRecordPrepared & 3) == 0)
            post(WM_DEVICE_STATUS, device_status::markStopped, 0);
        else if (f_mark_stopped)
            post(WM_DEVICE_STATUS, device_status::markStarted, 0);
    }
    postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
    return false;
}

// Each try logs its number, runs op once and then pauses 50 ms, after a success too, so that
// consecutive commands keep this distance. The error text is logged once, after the fourth
// failure. The callbacks may capture locals by reference because they are called before step
// returns.
bool TRecord_Read_Thread::step(const std::function<QString(int)>& tryText, const QString& error,
                               const std::function<std::int16_t()>& op)
{
    for (int n = 1; n <= stepTries; ++n) {
        log(catCommunication, lNormal, tryText(n));
        const bool ok = op() == bus::rsOk;
        pause(markPause);
        if (ok)
            return true;
    }
    log(catCommunication, lNormal, error);
    return false;
}

// Stops the running record and starts a new one, on request with a synchronised clock. Refused
// comes from the checks ahead of the stop command, Failed from a bus step that used up its tries.
// A failure after the stop can leave the logger stopped; the next run begins again with the checks
// and another stop.
TRecord_Read_Thread::Mark TRecord_Read_Thread::set_a_mark(int answer)
{
    if (answer == set_mark::noMark)
        return Mark::Done;
    T_Device& dev = device();
    const std::uint8_t a = address();
    auto refuse = [this](const QString& why) {
        log(catCommunication, lError, QStringLiteral("Error : ") + why + QStringLiteral(" The record keeps running."));
        return Mark::Refused;
    };

    // A synchronised mark needs the interval and the clocks: all are checked
    // before the running record is stopped, so a refusal leaves it running.
    std::uint32_t P = 0, N = 0;
    if (answer == set_mark::setMarkAndSyncClock) {
        // Any mode bit besides the lowest selects the event counter, capped at
        // longestEventInterval; with no other bit set the fixed interval counts.
        const bool eventOrTable = dev.RecordModus & ~fixedIntervalBit;
        const std::uint32_t m =
            eventOrTable ? std::min<std::uint32_t>(dev.RecModCounter, longestEventInterval) : dev.RecFixCounter;
        log(catCommunication, lNormal, QStringLiteral("Detecting device time"));
        // Also keeps the divisions by m below from dividing by zero.
        if (m == 0)
            return refuse(QStringLiteral("The measuring interval is 0, no new start time!"));
        Item5 d{};
        if (!step([](int) { return QStringLiteral("Read time -> F92,250,3,bArr[0..4]"); },
                  QStringLiteral("Error : Detecting device time! Exit Procedure!"),
                  [&] { return bus().F92_WQ(a, bus::parClock, d[0], d[1], d[2], d[3], d[4]); }))
            return Mark::Failed;
        log(catCommunication, lNormal, QStringLiteral("Device time successfully detected"));
        const std::uint32_t D = std::uint32_t(d[0]) << 24 | std::uint32_t(d[1]) << 16 | std::uint32_t(d[2]) << 8 | d[3];
        const std::int64_t now = YDateTime::DateTimeToGsmTime(f_now());
        if (now < 0 || now > loggerTimeMax)
            return refuse(QStringLiteral("The computer's clock lies outside the logger's time range!"));
        const std::uint32_t R = dev.RecordStartTime;
        // D - R is unsigned and would wrap to a huge value if the clock lay before the start.
        if (D < R)
            return refuse(QStringLiteral("The device clock lies before the record start!"));
        // The new start stays on the old record's grid of R plus whole intervals and lies after
        // the device time. With R = 1000, D = 1130 and m = 60 it is 1000 + 60 * (2 + 1) = 1180.
        // Intervals up to 5 go five steps on instead of one, since one step would leave at most 5
        // seconds: m = 2 gives 1000 + 2 * (65 + 5) = 1140.
        const std::int64_t k = m > 5 ? 1 : 5;
        std::int64_t next = std::int64_t(R) + std::int64_t(m) * ((D - R) / m + k);
        // The device clock is about to be set to now, so an earlier start would already be past.
        // With now = 1300 the start 1180 moves by 60 * (120 / 60 + 1) = 180 to 1360.
        if (next < now)
            next += std::int64_t(m) * ((now - next) / m + 1);
        // The sum is formed in 64 bits, so this check sees a value too large for four bytes before
        // it is narrowed.
        if (next > loggerTimeMax)
            return refuse(QStringLiteral("The new start time lies outside the logger's time range!"));
        P = std::uint32_t(now);
        N = std::uint32_t(next);
    }

    if (!step([](int n) { return QStringLiteral("Record stop [F93,250,0, 2, 0, 0, 0, 0] Try Nr%1").arg(n); },
              QStringLiteral("Error : Cannot stop running record! Exit Procedure!"),
              [&] { return bus().F93_WQ(a, bus::parCommand, bus::cmdStop, 0, 0, 0, 0); }))
        return Mark::Failed;
    log(catCommunication, lNormal, QStringLiteral("Record stopped! Send message MSG_SET_MARK_STOP to main form"));
    // The window learns of the stop at once, and the flag lets set_mark_with_tries report a start
    // later even if this run fails.
    post(WM_DEVICE_STATUS, device_status::markStopped, 0);
    f_mark_stopped = true;

    if (answer == set_mark::setMarkAndSyncClock) {
        dev.Device_Time = YDateTime::GsmTimeToDateTime(P);
        const auto p = be32Bytes(P);
        if (!step(
                [&](int n) {
                    return QStringLiteral("Write time :") + timeText(P) + QStringLiteral("Try Nr%1").arg(n) +
                           QStringLiteral(" F93,250,3,") + bytesText(p.data(), 4) + QStringLiteral(",0");
                },
                QStringLiteral("Error : Writing time to device! Exit Procedure!"),
                [&] { return bus().F93_WQ(a, bus::parClock, p[0], p[1], p[2], p[3], 0); }))
            return Mark::Failed;
        log(catCommunication, lNormal, QStringLiteral("Time succesfully written to device"));

        Item5 e{};
        if (!step([](int n) { return QStringLiteral("Read measuring interval F92,250,6,bArr[0..4] Try Nr.%1").arg(n); },
                  QStringLiteral("Error : Reading measuring interval to device! Exit Procedure!"),
                  [&] { return bus().F92_WQ(a, bus::parEventLogging, e[0], e[1], e[2], e[3], e[4]); }))
            return Mark::Failed;
        log(catCommunication, lNormal,
            QStringLiteral("Measuring interval succesfully read : F92,250,6,") + bytesText(e.data(), 5));
        // The five bytes go back just as they were read; m only served to place the start time.
        if (!step(
                [&](int n) {
                    return QStringLiteral("Write Measuring interval : F93,250,6,") + bytesText(e.data(), 5) +
                           QStringLiteral(" TryNr %1").arg(n);
                },
                QStringLiteral("Error : Writing measuring interval to device! Exit Procedure!"),
                [&] { return bus().F93_WQ(a, bus::parEventLogging, e[0], e[1], e[2], e[3], e[4]); }))
            return Mark::Failed;
        log(catCommunication, lNormal, QStringLiteral("Measuring interval succesfully written"));

        const auto s = be32Bytes(N);
        if (!step(
                [&](int n) {
                    return QStringLiteral("Write Start Time : F93,250,4,") + bytesText(s.data(), 4) +
                           QStringLiteral(",0 TryNr %1").arg(n);
                },
                QStringLiteral("Error : Writing Start Time to device! Exit Procedure!"),
                [&] { return bus().F93_WQ(a, bus::parRecordStart, s[0], s[1], s[2], s[3], 0); }))
            return Mark::Failed;
        log(catCommunication, lNormal, QStringLiteral("Start Time successfully written: ") + timeText(N));
    }

    // The start command comes last, so that a synchronised mark has its clock, interval and start
    // time in the device before recording begins.
    if (!step(
            [](int n) {
                return QStringLiteral("Release Memory. Record start [F93,250,0, 5, 0, 0, 0, 0]  Try Nr%1").arg(n);
            },
            QStringLiteral("Error : Cannot Release Memory. Record start [F93,250,0, 5, 0, 0, 0, 0]! Exit Procedure!"),
            [&] { return bus().F93_WQ(a, bus::parCommand, bus::cmdStart, 0, 0, 0, 0); }))
        return Mark::Failed;
    log(catCommunication, lNormal,
        QStringLiteral("Release Memory. Record start [F93,250,0, 5, 0, 0, 0, 0] Send message "
                       "MSG_SET_MARK_SUCCSESS to main form"));
    post(WM_DEVICE_STATUS, device_status::markStarted, 0);
    return Mark::Done;
}

// Tries a page up to ten times; the 100 ms pause follows a failed try only when the caller asks
// for it.
bool TRecord_Read_Thread::readPage(int page, bool pauseAfterFailure, std::array<std::uint8_t, 64>& bytes)
{
    for (int t = 0; t < pageTries; ++t) {
        if (bus().F68_WQ(address(), std::uint16_t(page), bus::pageIndexWhole, bytes.data()) == bus::rsOk)
            return true;
        if (pauseAfterFailure)
            pause(pagePause);
    }
    return false;
}

bool TRecord_Read_Thread::read_record(int place, const T_Rec& entry)
{
    T_Device& dev = device();
    const QString key = record_key(dev.SN(), place + 1, entry.StartTime);
    if (handler().memory().get_Record(key))
        return true;
    auto record = std::make_unique<T_WEZ_Record>();
    record->Start_Time = entry.StartTime;

    const int S = entry.StartPage, E = entry.StopPage;
    const int F = dev.first_physical_Page, L = dev.last_physical_Page, T = dev.text_physical_Page;
    const bool wrapped = E < S;
    // Reads an inclusive range and stops at the first page that cannot be read. Progress is posted
    // before the read, so it counts pages begun.
    auto readRange = [&](int from, int to) {
        for (int p = from; p <= to; ++p) {
            ++f_counter;
            post(WM_PROGRESS, 1, 1);
            T_WEZPage page;
            page.page_no = p;
            if (!readPage(p, !wrapped, page.content))
                return false;
            record->add_page(page);
        }
        return true;
    };
    // A wrapped recording is read in time order, its upper part first. With S = 500, E = 12, F =
    // 10, L = 520 and T = 8 that is 500 to 512, then 10 to 12. A failed range drops the record on
    // return, so no partial recording enters the memory.
    if (wrapped ? !(readRange(S, L - T) && readRange(F, E)) : !readRange(S, E))
        return false;

    const int n = wrapped ? L + E - T - S + 1 : E - S;
    record->rec_size = L - T > 0 ? double(n) * 100.0 / double(L - T) : 0.0;
    record->Record_No = record_key(dev.SN(), place + 1, record->Start_Time);
    copy_device_to_info(dev, record->Device_info);
    // Ownership passes to the memory; record is empty from here on.
    handler().memory().add_Record(std::move(record));
    return true;
}
