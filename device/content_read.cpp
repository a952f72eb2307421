/*
 * Reads a logger's settings and the list of its recordings into the shared device record, without
 * the measured data. Execute runs pass() on the thread; pass() works through fixed steps, and each
 * exit from it posts one ending message. Later steps depend on earlier ones: the layout gives the
 * page numbers, the status gives the active page and the channel mask picks the ranges to read.
 * create_TOC then walks the data pages as a ring from newest to oldest, with T_Page_Ring turning
 * page numbers into ages, and finally drops what the logger overwrote meanwhile.
 */
#include "device/content_read.h"

#include "device/page.h"

#include "core/FormatSettings.h"
#include "platform/messages.h"

#include <algorithm>

using platform::WM_DEVICE_STATUS;
using platform::WM_PROGRESS;
using platform::WM_RECORDS_READ;

namespace {

// Attempts for each sensor value. The pause follows each attempt, so a value that fails every time
// costs at least 5 x 10 ms.
constexpr int tocConductivityTries = 5;
constexpr std::chrono::milliseconds tocConductivityPause{10};
// A device writes at most a page a second: the settle loop ends long before this.
constexpr int settleRounds = 100;
constexpr float densityWithoutConfiguration = 998.2f;
// The marks below are compared with the raw bytes of user values, which are otherwise floats. The
// byte order is the one T_Bus::SetSingle produces.
constexpr std::array<std::uint8_t, 4> waterLevelMark{72, 50, 79, 32}; // "H2O "
constexpr std::uint8_t conversionMarker = 32;
constexpr std::uint8_t overflowMarker = 1;
constexpr int overflowConversion = 3;
constexpr std::uint8_t manualStartMarker = 2;
// Characters that Windows file names cannot hold; read_identity strips them.
constexpr QLatin1StringView identityForbidden{"\\/:*\"<>|"};

// High byte first: bytes 1 and 44 give 1 * 256 + 44 = 300. Two bytes must be readable at p.
std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// High byte first, from four readable bytes. The casts come before the shifts because a byte of
// 128 or more shifted by 24 would not fit a signed int.
std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::array<std::uint8_t, 4> singleBytes(float v)
{
    std::array<std::uint8_t, 4> b{};
    T_Bus::SetSingle(b.data(), v);
    return b;
}

QString text(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

// Age order of a page: 0 is the page right after the active one, the oldest, and the active page
// has the highest index. With first 1, highest 10 and active 4, page 5 gives 0, page 10 gives 5,
// page 1 gives 6 and page 4 gives 9. The page must lie within the ring.
int T_Page_Ring::index(int p) const
{
    if (p > active)
        return p - active - 1;
    return (highest - active) + (p - first);
}

// The inverse of index(). In the same ring of pages 1 to 10 with active 4, indexes 0 to 5 are
// pages 5 to 10, and index 6 wraps to 1 + 6 - 6 = page 1. With the active page at the highest page
// the first branch is never taken and index 0 is the first page.
int T_Page_Ring::page(int i) const
{
    if (i < highest - active)
        return i + active + 1;
    return first + i - (highest - active);
}

TContent_Read_Thread::TContent_Read_Thread(QObject* hWnd, T_Device_Handler& handler) : T_TOC_Read_Thread(hWnd, handler)
{
}

TContent_Read_Thread::~TContent_Read_Thread()
{
    // Joined here, while this class's part of the object still exists, because the running thread
    // uses its methods and overrides.
    join();
}

// The result of pass() can be dropped, since pass() has already posted the ending message. The
// port is released after success and failure alike, and the log line marks the end of the run, not
// its success.
void TContent_Read_Thread::Execute()
{
    pass();
    closePortUnlessBluetooth();
    log(catCommunication, lNormal, text("Content read completed"));
}

// Posts the ending message, so the caller must return at once and post no other. The constant
// false lets pass() do both in one statement.
bool TContent_Read_Thread::fail(const QString& message)
{
    log(catCommunication, lError, message);
    postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
    return false;
}

// Sets the error and memory flags of the device record but never clears them, so a flag stays set
// once a status has shown it. On a failed read, rec, the flags and f_ActPage keep their values.
bool T_TOC_Read_Thread::read_status(std::uint8_t& rec)
{
    using namespace bus::status;
    Item5 d{};
    if (!readParameter(bus::parStatus, d))
        return false;
    T_Device& dev = device();
    rec = d[recordByte];
    const std::uint8_t alarm = d[alarmByte];
    if (rec & (1u << bitRecordError))
        dev.ReError = true;
    if (alarm & (1u << bitLowBattery))
        dev.EeLowBattery = true;
    if (alarm & (1u << bitAcknowledgeError))
        dev.EeAckError = true;
    if (rec & (1u << bitMemoryFull))
        dev.ReMemoryfull = true;
    // The starting point of the walk in create_TOC, which therefore needs a status read before it.
    f_ActPage = be16(&d[activePageByte]);
    return true;
}

// Clears the layout and both channel masks first, so a failed read leaves no values of an earlier
// logger. This is why pass() reads the channels only afterwards.
bool T_TOC_Read_Thread::read_layout()
{
    T_Device& dev = device();
    dev.first_physical_Page = dev.last_physical_Page = dev.text_physical_Page = dev.ID_page = 0;
    dev.ActiveChannels = dev.AvailableChannels = 0;
    Item5 d{};
    if (!readParameter(bus::parMemoryLayout, d))
        return false;
    dev.first_physical_Page = be16(&d[0]);
    dev.last_physical_Page = be16(&d[2]);
    dev.text_physical_Page = d[4];
    // The text pages are the last ones of the memory, with the identity page in front. With last
    // page 1023 and 4 text pages, the identity is on 1020, comments may use 1021 to 1023, and data
    // ends at 1019.
    dev.ID_page = dev.last_physical_Page - dev.text_physical_Page + 1;
    // A layout without a data page would send the ring walk outside the memory.
    return dev.last_physical_Page - dev.text_physical_Page >= dev.first_physical_Page;
}

// The bytes in d may be used only after a true result.
bool T_TOC_Read_Thread::readParameter(std::uint8_t index, Item5& d)
{
    return bus().F92_WQ(address(), index, d[0], d[1], d[2], d[3], d[4]) == bus::rsOk;
}

// Returns true only when the whole content was read. Each false return comes after an ending
// message, so the caller has nothing left to report.
bool TContent_Read_Thread::pass()
{
    T_Device& dev = device();
    post(WM_PROGRESS, progressMax, passProgress);
    if (!bluetooth()) {
        if (!handler().OpenPort()) {
            log(catCommunication, lError, text("TContent_Read_Thread.open com port error"));
            postEnd(WM_DEVICE_STATUS, device_status::portNotOpened, 0);
            return false;
        }
        // Over Bluetooth the scan has identified the device already.
        if (handler().initDevice(true) != 0)
            return fail(text("TContent_Read_Thread.Init Device Error"));
    }
    post(WM_DEVICE_STATUS, device_status::identified, 0);
    post(WM_PROGRESS, progressStep, 1);

    Item5 d{};
    if (!readParameter(bus::parClock, d))
        return fail(text("TContent_Read_Thread.device time error"));
    dev.Device_Time = YDateTime::GsmTimeToDateTime(be32(d.data()));

    if (!readParameter(bus::parRecordStart, d)) {
        log(catCommunication, lError, text("TContent_Read_Thread.get_rec_start_time failure"));
        return fail(text("TContent_Read_Thread.get rec start time error"));
    }
    // Kept as the raw 32-bit value; only the log line converts it, unlike Device_Time above.
    dev.RecordStartTime = be32(d.data());
    log(catCommunication, lNormal,
        FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn.ss"), YDateTime::GsmTimeToDateTime(dev.RecordStartTime)));
    post(WM_DEVICE_STATUS, device_status::clockRead, 0);
    post(WM_PROGRESS, progressStep, 1);

    if (!read_layout())
        return fail(text("TContent_Read_Thread.get pages error"));
    log(catCommunication, lNormal, QStringLiteral("device first physical page :%1").arg(dev.first_physical_Page));
    log(catCommunication, lNormal, QStringLiteral("device last physical page :%1").arg(dev.last_physical_Page));
    log(catCommunication, lNormal, QStringLiteral("device text physical page :%1").arg(dev.text_physical_Page));
    log(catCommunication, lNormal, QStringLiteral("device ID page :%1").arg(dev.ID_page));
    post(WM_PROGRESS, progressStep, 1);

    if (!readParameter(bus::parChannels, d))
        return fail(text("TContent_Read_Thread.get channel info error"));
    // Must follow read_layout(), which sets both masks to 0. read_dev_config() needs
    // AvailableChannels to choose the ranges.
    dev.ActiveChannels = be16(&d[0]);
    dev.AvailableChannels = be16(&d[2]);
    dev.BatteryCapacity = d[4];
    log(catCommunication, lNormal, QStringLiteral("Active Channels =%1").arg(dev.ActiveChannels));
    log(catCommunication, lNormal, QStringLiteral("Available Channels =%1").arg(dev.AvailableChannels));
    log(catCommunication, lNormal, QStringLiteral("Battery =%1").arg(dev.BatteryCapacity));
    post(WM_DEVICE_STATUS, device_status::recordState, device_status::channelsRead);
    post(WM_PROGRESS, progressStep, 1);

    const int state = test_device();
    // The failure value has to be caught before state - 4 is used below: -1 would index the texts
    // at -5.
    if (state < 0) {
        postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
        log(catCommunication, lError, text("Communication Error - TContent_Read_Thread.test_device = -1"));
        return false;
    }
    static const char* const stateTexts[] = {"// Record stopped", "// Record prepared", "// Record active",
                                             "// Memory full"};
    // test_device() returns 4 to 7, so state - 4 gives both the message detail and the index into
    // the four texts, for example 6 - 4 = 2 for an active record.
    post(WM_DEVICE_STATUS, device_status::recordState, state - 4);
    log(catCommunication, lNormal, text(stateTexts[state - 4]));
    post(WM_PROGRESS, progressStep, 1);

    if (!read_identity())
        return fail(text("TContent_Read_Thread.read_identity failure"));
    post(WM_DEVICE_STATUS, device_status::identityRead, 0);

    if (!read_dev_config())
        return fail(text("TContent_Read_Thread.read_dev_config failure"));
    if (dev.allows_conductivity_meas())
        read_conductivity();

    // Counts distances between pages, as addEntry does, not pages. Data pages 1 to 1019 out of
    // 1023 with 4 text pages give 1023 - 1 - 4 = 1018.
    post(WM_PROGRESS, progressMax, dev.last_physical_Page - dev.first_physical_Page - dev.text_physical_Page);
    const int toc = create_TOC();
    if (toc < 0)
        return fail(text("TContent_Read_Thread.create_TOC failure"));
    // A logger without recordings ends the run with its own message instead of a communication
    // error, and the logging table is not read.
    if (toc == 0) {
        log(catCommunication, lError, text("TContent_Read_Thread.create_TOC failure"));
        postEnd(WM_RECORDS_READ, records_read::noData, 0);
        return false;
    }

    dev.set_manual_start_allowed(dev.Class == 5 && dev.Group == 6);
    // Other devices skip the read through the short circuit and still finish normally.
    if (dev.Class == 5 && (dev.Group == 6 || dev.Group == 8) && !read_logging_table())
        return fail(text("TContent_Read_Thread.read_Logging Table failure"));

    postEnd(WM_DEVICE_STATUS, device_status::recordState, device_status::contentComplete);
    return true;
}

// Gives 4 stopped, 5 prepared, 6 active, 7 memory full, or -1 when the status cannot be read.
// Several bits may be set at once: memory full wins over prepared, and prepared over active.
// ReActive ignores the memory full bit, so a full and active record returns 7 with ReActive true.
// create_TOC relies on ReActive and on the active page read here.
int TContent_Read_Thread::test_device()
{
    using namespace bus::status;
    std::uint8_t rec = 0;
    if (!read_status(rec))
        return -1;
    T_Device& dev = device();
    const bool prepared = rec & (1u << bitRecordPrepared);
    const bool active = !prepared && (rec & (1u << bitRecordActive));
    dev.ReActive = active;
    return (rec & (1u << bitMemoryFull)) ? 7 : prepared ? 5 : active ? 6 : 4;
}

// Fills the 64 bytes with one request, or with several equal parts and a shorter or different last
// one when the device needs it. After false the buffer may be partly filled.
bool TContent_Read_Thread::readPage(int page, std::array<std::uint8_t, 64>& bytes)
{
    const auto p = static_cast<std::uint16_t>(page);
    if (!headers_in_parts())
        return bus().F68_WQ(address(), p, bus::pageIndexWhole, bytes.data()) == bus::rsOk;
    for (int part = 0; part < bus::busLikeParts; ++part) {
        const int at = part * bus::busLikePartSize;
        if (bus().F67_WQ(address(), p, std::uint8_t(at), bus::busLikePartSize, bytes.data() + at) != bus::rsOk)
            return false;
    }
    // The last part starts where the equal parts end; its size is a separate constant, so the
    // sizes must add up to no more than 64.
    const int at = bus::busLikeParts * bus::busLikePartSize;
    return bus().F67_WQ(address(), p, std::uint8_t(at), bus::busLikeLastPartSize, bytes.data() + at) == bus::rsOk;
}

bool TContent_Read_Thread::headers_in_parts()
{
    return device().read_recordROM_bus_like && address() < bus::loggerAddress;
}

// An empty result means the bus read failed. A page that was read but holds no valid header comes
// back with usable false. create_TOC depends on the difference: the first aborts it, the second
// only ends the walk.
std::optional<T_TOC_Read_Thread::Header> T_TOC_Read_Thread::readHeader(int page)
{
    std::array<std::uint8_t, bus::pageHeaderSize> raw{};
    const auto p = static_cast<std::uint16_t>(page);
    const bool read = headers_in_parts() ? bus().F67_WQ(address(), p, 0, bus::busLikePartSize, raw.data()) == bus::rsOk
                                         : bus().F68_WQ(address(), p, bus::pageIndexHeader, raw.data()) == bus::rsOk;
    if (!read)
        return std::nullopt;
    const WEZPageHeader h = read_page_header(raw);
    return Header{page, is_usable_header(h, page), h.record_start, h.link, h.time};
}

// The identity is emptied first, so after a failed read the record does not show an old one.
bool TContent_Read_Thread::read_identity()
{
    T_Device& dev = device();
    dev.set_Identity(QString());
    std::array<std::uint8_t, 64> page{};
    if (!readPage(dev.ID_page, page))
        return false;
    QString identity = read_identity_text(page);
    identity.removeIf([](QChar c) { return identityForbidden.contains(c); });
    dev.set_Identity(identity);
    return true;
}

// Collects the pages behind the identity page until one holds the end mark. That page is appended
// before the search, so the mark is part of the stream. With no text page, or only the identity
// page, the loop does not run. A failed page read leaves the comment empty without failing the
// configuration.
void TContent_Read_Thread::read_comment()
{
    T_Device& dev = device();
    dev.Comment.clear();
    QByteArray stream;
    const int last = std::min(dev.last_physical_Page, dev.ID_page + dev.text_physical_Page - 1);
    for (int p = dev.ID_page + 1; p <= last; ++p) {
        std::array<std::uint8_t, 64> page{};
        if (!readPage(p, page))
            return; // the comment stays empty
        stream.append(reinterpret_cast<const char*>(page.data()), qsizetype(page.size()));
        if (std::find(page.begin(), page.end(), wez::textEnd) != page.end())
            break;
    }
    dev.Comment = read_comment_bytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.constData()), stream.size()));
}

// ConfigurationRead turns true only after the last step. On false, some fields may already hold
// new values, so the flag decides whether the settings may be used.
bool TContent_Read_Thread::read_dev_config()
{
    T_Device& dev = device();
    dev.ConfigurationRead = false;
    read_comment();

    Item5 d{};
    // The interval comes either as 16 bits together with the manual start delay, or as 32 bits
    // without a delay. The manual start check further down applies only to class 5, group 6, which
    // takes the first branch, so the delay it tests is fresh.
    if ((dev.Class == 5 && dev.Group == 6) || !dev.babVersion0310) {
        if (!readParameter(bus::parInterval16, d))
            return false;
        dev.RecFixCounter = be16(&d[0]);
        dev.manual_start_delay = be16(&d[2]);
    } else {
        if (!readParameter(bus::parInterval32, d))
            return false;
        dev.RecFixCounter = be32(d.data());
    }
    if (!readParameter(bus::parEventLogging, d))
        return false;
    dev.RecModCounter = be16(&d[0]);
    dev.RecFastModCounter = be16(&d[2]);
    dev.RecSaveCounter = d[4];
    if (!readParameter(bus::parRecordMode, d))
        return false;
    dev.RecordModus = be16(&d[0]);
    dev.RecModChannel = d[2];
    dev.table_logging_supported = dev.Class == 5 && (dev.Group == 6 || dev.Group == 8);
    // Table logging needs both a supporting device and bit 0x40 of the record mode: 0x0041 turns
    // it on, 0x0001 does not.
    dev.set_write_logging_table(dev.table_logging_supported && (dev.RecordModus & 0x40));

    if (bus().F30(address(), bus::coeffTrigger1, dev.RecVal1) != bus::rsOk ||
        bus().F30(address(), bus::coeffTrigger2, dev.RecVal2) != bus::rsOk)
        return false;
    if (!readParameter(bus::parStatus, d))
        return false;
    dev.Ringbuffer = d[bus::status::recordByte] & (1u << bus::status::bitEndlessMemory);
    // All values are read before any is decoded, because the decoding below picks entries 0 to 5
    // and 7 out of order.
    for (int i = 0; i < bus::userValueCount; ++i)
        if (bus().F30(address(), bus::coeffUserValue(i), dev.UserValArr[std::size_t(i)]) != bus::rsOk)
            return false;

    // Row ch - 1 holds the low and high target of channel ch, so the row order must match the
    // channel numbers.
    float* ranges[bus::rangeChannelCount][2] = {{&dev.P1Min, &dev.P1Max},
                                                {&dev.P2Min, &dev.P2Max},
                                                {&dev.TMin, &dev.TMax},
                                                {&dev.TOB1Min, &dev.TOB1Max},
                                                {&dev.TOB2Min, &dev.TOB2Max}};
    for (int ch = 1; ch <= bus::rangeChannelCount; ++ch) {
        // Bit number equals channel number, and bit 0 has no range here. A mask of 0x0006 reads
        // channels 1 and 2, that is P1 and P2; ranges of absent channels stay as they were.
        if (!(dev.AvailableChannels & (1u << ch)))
            continue;
        if (bus().F30(address(), bus::coeffRangeLow(ch), *ranges[ch - 1][0]) != bus::rsOk ||
            bus().F30(address(), bus::coeffRangeHigh(ch), *ranges[ch - 1][1]) != bus::rsOk)
            return false;
    }

    // User value 1 is a packed field: byte 3 tells how to read the others. With 32, byte 1 is the
    // conversion index; with 1, the index is fixed at 3 and byte 2 holds Overstort_Form. With any
    // other tag conversion_index is left unchanged.
    const auto conversion = singleBytes(dev.UserValArr[1]);
    if (conversion[3] == conversionMarker) {
        dev.conversion_index = conversion[1];
    } else if (conversion[3] == overflowMarker) {
        dev.conversion_index = overflowConversion;
        dev.Overstort_Form = conversion[2];
    }
    if (singleBytes(dev.UserValArr[0]) == waterLevelMark) {
        log(catCommunication, lNormal, text("Device has Waterlevel Configuration"));
        dev.ConfigWaterLevel = true;
        // The order is crossed: A comes from entry 3 and B from entry 2.
        dev.length_A = dev.UserValArr[3];
        dev.length_B = dev.UserValArr[2];
        dev.offset = dev.UserValArr[4];
        dev.density = dev.UserValArr[5];
    } else {
        log(catCommunication, lNormal, text("Device without Waterlevel Configuration"));
        dev.ConfigWaterLevel = false;
        dev.length_A = dev.length_B = dev.offset = 0;
        dev.density = densityWithoutConfiguration;
        // Runs after the conversion was decoded, so without the water level mark this replaces a
        // form taken from byte 2 above.
        dev.Overstort_Form = -1;
    }
    if (dev.Class == 5 && dev.Group == 6 && singleBytes(dev.UserValArr[7])[0] == manualStartMarker) {
        dev.set_manual_start_active(true);
        dev.manual_start_delay_active = dev.manual_start_delay != 0;
    } else {
        dev.set_manual_start_active(false);
        dev.manual_start_delay_active = false;
    }
    dev.ConfigurationRead = true;
    return true;
}

void TContent_Read_Thread::read_conductivity()
{
    T_Device& dev = device();
    // Repeats a request until it succeeds or the tries run out. The pause also follows a success,
    // so consecutive requests are always spaced.
    auto tryRead = [this](const std::function<std::int16_t()>& op) {
        for (int i = 0; i < tocConductivityTries; ++i) {
            const bool ok = op() == bus::rsOk;
            pause(tocConductivityPause);
            if (ok)
                return true;
        }
        return false;
    };
    // A failed reading is logged and the pass goes on: the rest of the device model is still good.
    auto failed = [this](const char* what) { log(catCommunication, lError, text(what)); };
    const std::uint8_t sensor = bus::sensorAddress;
    std::array<std::uint8_t, 4> v{};
    std::uint8_t status = 0;
    if (tryRead([&] {
            return bus().F0_conductivity_read_ByteBuffer(sensor, bus::sensVersion, v[0], v[1], v[2], v[3], status);
        }))
        dev.conductivity_sensor_sw_version = bus::sensorVersionText(v);
    else
        failed("TContent_Read_Thread.read_conductivity_senso_sw_version failure");
    if (tryRead([&] {
            return bus().F0_conductivity_read_ByteBuffer(sensor, bus::sensRange, v[0], v[1], v[2], v[3], status);
        }))
        dev.conductivity_meas_range = v[0];
    else
        failed("TContent_Read_Thread.read_conductivity_measuring_range failure");
    // Shared by the reads below and copied to the record only after a success, so a failed read
    // leaves the field untouched.
    float value = 0;
    if (tryRead([&] { return bus().F0_conductivity_read_Single(sensor, bus::sensTemperatureCoefficient, value); }))
        dev.Conductivity_TemperatureCoeff_Media = value;
    else
        failed("TContent_Read_Thread.read_conductivity_temperature_coeff_media failure");
    if (tryRead([&] { return bus().F0_conductivity_read_Single(sensor, bus::sensCellConstant, value); }))
        dev.Conductivity_CellConstant = value;
    else
        failed("TContent_Read_Thread.read_conductivity_cellconstant failure");
    float* corrections[bus::sensorRangeCount] = {&dev.conductivity_corr_range1, &dev.conductivity_corr_range2,
                                                 &dev.conductivity_corr_range3, &dev.conductivity_corr_range4};
    bool corrected = false;
    for (int range = 1; range <= bus::sensorRangeCount; ++range) {
        corrected =
            tryRead([&] { return bus().F0_conductivity_read_Single(sensor, bus::sensGainRange(range), value); });
        if (corrected)
            *corrections[range - 1] = value;
    }
    if (!corrected)
        failed("TContent_Read_Thread.read_conductivity_corrections failure");
}

// Appends one recording; create_TOC calls it from newest to oldest, so the oldest stays at the
// back. SumPages is the distance along the ring, one less than the pages used. In a ring of 1 to
// 10 with active 4, pages 8 to 2 have indexes 3 and 7, giving 4 for the five pages 8, 9, 10, 1, 2.
void T_TOC_Read_Thread::addEntry(const T_Page_Ring& ring, const Header& start, int stopPage)
{
    T_Rec rec;
    rec.StartPage = static_cast<std::uint16_t>(start.page);
    rec.StopPage = static_cast<std::uint16_t>(stopPage);
    rec.StartTime = YDateTime::GsmTimeToDateTime(start.time);
    rec.SumPages = static_cast<std::int16_t>(ring.index(stopPage) - ring.index(start.page));
    rec.ActPage = f_ActPage;
    device().a_index.push_back(rec);
    f_SumPage = rec.SumPages;
    post(WM_PROGRESS, progressStep, f_SumPage);
}

// Returns 1 when recordings were found, 0 when there are none and -1 when communication failed or
// the logger did not settle. It needs the layout and a status read beforehand. The ring keeps the
// active page of that status throughout, so indexes stay comparable even while the logger writes
// on.
int T_TOC_Read_Thread::create_TOC()
{
    T_Device& dev = device();
    dev.clear_index();
    f_SumPage = 0;
    const T_Page_Ring ring{std::uint16_t(dev.first_physical_Page),
                           std::uint16_t(dev.last_physical_Page - dev.text_physical_Page), f_ActPage};

    // Walk from the newest page back to the oldest recording.
    if (ring.contains(f_ActPage)) {
        for (int i = ring.index(f_ActPage);;) {
            const int p = ring.page(i);
            const std::optional<Header> P = readHeader(p);
            if (!P)
                return -1;
            // Nothing older can be followed from here; the recordings found so far are kept.
            if (!P->usable)
                break;
            // The newest page of this recording is also its start, so it has a single page.
            if (P->recordStart) {
                addEntry(ring, *P, p);
                if (i == 0)
                    break;
                --i;
                continue;
            }
            std::optional<Header> S;
            if (ring.contains(P->link)) {
                S = readHeader(P->link);
                if (!S)
                    return -1;
            }
            // The link leads straight to the start page, sparing the pages between. A start with a
            // higher index than p belongs to newer data and is refused, which also makes i shrink
            // each round and the loop end. With active 4 in a ring of 1 to 10, page 4 linking to
            // page 8 gives recording 8 to 4, and the walk goes on at index 2, page 7.
            if (S && S->usable && S->recordStart && ring.index(S->page) <= i) {
                addEntry(ring, *S, p);
                i = ring.index(S->page);
                if (i == 0)
                    break;
                --i;
                continue;
            }
            // p is the oldest page itself, so no earlier page can serve as the start.
            if (i == 0) {
                addEntry(ring, *P, p);
                break;
            }
            // The start of the oldest recording was overwritten: it begins after the active page.
            std::optional<Header> Z = readHeader(ring.page(0));
            if (!Z)
                return -1;
            // The next page is tried once. It exists and does not lie beyond p, because i is at
            // least 1 here.
            if (!Z->usable) {
                Z = readHeader(ring.page(1));
                if (!Z)
                    return -1;
            }
            addEntry(ring, *Z, p);
            break;
        }
    }
    if (dev.a_index.empty())
        return 0;

    // Let the device settle: it may have written pages during the walk.
    Item5 d{};
    if (!readParameter(bus::parStatus, d))
        return -1;
    post(WM_PROGRESS, progressStep, 1);
    int oldest = 0;
    std::optional<Header> oldestHeader;
    for (int round = 0;; ++round) {
        if (round == settleRounds)
            return -1;
        const int active = be16(&d[bus::status::activePageByte]);
        // The page after the active one is overwritten next, so it is the oldest: with highest
        // page 10, active 4 gives 5 and active 10 wraps to the first page.
        oldest = active >= ring.highest ? ring.first : active + 1;
        oldestHeader = readHeader(oldest);
        if (!oldestHeader || !readParameter(bus::parStatus, d))
            return -1;
        post(WM_PROGRESS, progressStep, 1);
        // An unchanged active page before and after the header read shows that the header belongs
        // to the page now counted as oldest. Otherwise the round repeats with the new status.
        if (be16(&d[bus::status::activePageByte]) == active)
            break;
    }

    // Recordings whose last page was overwritten are gone.
    auto& entries = dev.a_index;
    while (!entries.empty()) {
        post(WM_PROGRESS, progressStep, 1);
        // Compares in the ring of the walk. If the active page moved from 4 to 6, the oldest is 7
        // with index 2, so recordings ending on page 5 or 6, indexes 0 and 1, are removed.
        if (ring.index(entries.back().StopPage) >= ring.index(oldest))
            break;
        entries.pop_back();
    }
    // A running device has overwritten the start of the oldest one that is left.
    if (dev.ReActive && entries.size() >= 2) {
        T_Rec& last = entries.back();
        // With oldest page 7, index 2, a recording from 5 to 9 now starts at 7 and its SumPages
        // becomes 4 - 2 = 2. The start time must come from the new first page as well.
        if (ring.index(oldest) > ring.index(last.StartPage)) {
            last.StartPage = static_cast<std::uint16_t>(oldest);
            last.SumPages = static_cast<std::int16_t>(ring.index(last.StopPage) - ring.index(oldest));
            last.StartTime = YDateTime::GsmTimeToDateTime(oldestHeader->time);
        }
    }
    // The removal above can empty the list, which counts as no recordings.
    return entries.empty() ? 0 : 1;
}

// A failed segment is left out and the rest are still read, but the result is then false. In that
// case positions in the table no longer match segment numbers.
bool TContent_Read_Thread::read_logging_table()
{
    T_Device& dev = device();
    post(WM_PROGRESS, progressMax, bus::loggingTableSegments);
    dev.clear_logging_table();
    const std::uint8_t first = dev.Group == 6 ? bus::loggingTableFirstGroup6 : bus::loggingTableFirstGroup8;
    bool ok = true;
    for (int k = 0; k < bus::loggingTableSegments; ++k) {
        Item5 d{};
        if (!readParameter(std::uint8_t(first + k), d)) {
            ok = false;
            continue;
        }
        T_LoggingTable_Item item;
        item.set_intervall(be16(&d[0]));
        item.set_count(be16(&d[2]));
        dev.add_logging_item(item);
        post(WM_PROGRESS, progressStep, 1);
    }
    return ok;
}
