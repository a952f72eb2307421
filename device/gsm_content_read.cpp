/*
 * Reads the contents in a fixed sequence: open and identify, memory layout, channels, battery,
 * modem type, state, then the walk over the page headers. Each step must succeed before the next
 * is tried, and the device model is filled along the way, so a failed pass leaves the values read
 * up to then. The layout has to come before the walk, which is sized by its page numbers, and so
 * does the state, which supplies the active page the walk counts from.
 */
#include "device/gsm_content_read.h"

#include "platform/messages.h"

using platform::WM_DEVICE_STATUS;
using platform::WM_PROGRESS;
using platform::WM_RECORDS_READ;

namespace {
// Channels 0 to 14: a TALV2 logger may record on any of them.
constexpr std::uint16_t talv2AvailableChannels = 0x7FFF;
} // namespace

TGSM_Content_Read_Thread::TGSM_Content_Read_Thread(QObject* hWnd, T_Device_Handler& handler)
    : T_TOC_Read_Thread(hWnd, handler)
{
}

TGSM_Content_Read_Thread::~TGSM_Content_Read_Thread()
{
    // Waits while this class's overrides and members still exist; the base destructor would join
    // too late for them.
    join();
}

void TGSM_Content_Read_Thread::Execute()
{
    // The result is not needed here: pass has left its closing message with postEnd, which holds
    // it back until the port is closed.
    pass();
    // Its own exchange opened the port, whatever the port type, so it closes it too.
    handler().ClosePort();
}

bool TGSM_Content_Read_Thread::headers_in_parts()
{
    return address() < bus::loggerAddress;
}

bool TGSM_Content_Read_Thread::fail()
{
    // postEnd keeps the first message it gets, so this one counts only when no other has been set.
    postEnd(WM_DEVICE_STATUS, device_status::communicationError, 0);
    return false;
}

bool TGSM_Content_Read_Thread::readItem(std::uint8_t index, Item5& d)
{
    return bus().F100(address(), index, d[0], d[1], d[2], d[3], d[4]) == bus::rsOk;
}

bool TGSM_Content_Read_Thread::pass()
{
    T_Device& dev = device();
    post(WM_PROGRESS, progressMax, passProgress);
    if (!handler().OpenPort())
        return fail();
    if (handler().initDevice(!bluetooth()) != 0)
        return fail();
    post(WM_DEVICE_STATUS, device_status::identified, 0);
    post(WM_PROGRESS, progressStep, 1);

    if (!read_layout())
        return fail();
    post(WM_PROGRESS, progressStep, 1);

    Item5 d{};
    if (!readItem(bus::gsmActiveChannels, d))
        return fail();
    dev.ActiveChannels = bus::gsmChannelMask(d);
    dev.AvailableChannels = talv2AvailableChannels;
    post(WM_PROGRESS, progressStep, 1);

    dev.BatteryVoltage = 0;
    if (bus().F30(address(), bus::coeffBattery, dev.BatteryVoltage) != bus::rsOk)
        return fail();
    post(WM_PROGRESS, progressStep, 1);

    dev.BatteryCapacity = 0;
    if (!readItem(bus::gsmBatteryCapacity, d))
        return fail();
    dev.BatteryCapacity = d[bus::gsmBatteryByte];
    // Here lParam is 4, a progress mark beyond the record states 0 to 3 that share this status
    // code.
    post(WM_DEVICE_STATUS, device_status::recordState, device_status::channelsRead);
    post(WM_PROGRESS, progressStep, 1);

    if (!readItem(bus::gsmType, d))
        return fail();
    dev.GSMTyp = d[bus::gsmTypeByte];
    post(WM_PROGRESS, progressStep, 1);

    const int state = read_state();
    if (state < 0)
        return fail();
    post(WM_DEVICE_STATUS, device_status::recordState, state);
    post(WM_PROGRESS, progressStep, 1);

    // Starts the bar anew with the number of pages as its maximum: last page 2047, first page 3
    // and text page 1 give 2043.
    post(WM_PROGRESS, progressMax, dev.last_physical_Page - dev.first_physical_Page - dev.text_physical_Page);
    const int toc = create_TOC();
    if (toc < 0)
        return fail();
    // An empty memory still ends the exchange, so the window never waits on.
    if (toc == 0) {
        // Returns false like a failure, but with its own closing message already set.
        postEnd(WM_RECORDS_READ, records_read::noData, 0);
        return false;
    }
    postEnd(WM_DEVICE_STATUS, device_status::recordState, device_status::contentComplete);
    return true;
}

int TGSM_Content_Read_Thread::read_state()
{
    using namespace bus::status;
    std::uint8_t rec = 0;
    if (!read_status(rec))
        return -1;
    T_Device& dev = device();
    const bool prepared = rec & (1u << bitRecordPrepared);
    const bool bit6 = rec & (1u << bitRecordActive);
    // With bit 6 clear the recording flag keeps what an earlier read found.
    if (bit6)
        dev.ReActive = !prepared;
    // The order of the tests ranks the states: memory full wins over prepared, and prepared over
    // bit 6. With prepared and bit 6 both set, the flag becomes false and the result is 1.
    if (rec & (1u << bitMemoryFull))
        return 3;
    return prepared ? 1 : bit6 ? 2 : 0;
}
