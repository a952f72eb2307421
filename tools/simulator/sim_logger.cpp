/*
 * Answers decoded requests the way a logger would, from a table that maps each function code to
 * its request length and a handler. A receiver first asks requestLength() how many bytes to wait
 * for, then passes the request to answer(), which brings the memory up to the logger time, runs
 * the handler and finally calls the request hook. The handlers read and change one shared
 * LoggerState, and a few also use the clock and the page memory. Time is not driven by a timer:
 * the clock is computed when asked for, and a delayed record start takes effect when the status is
 * read.
 */
#include "sim_logger.h"

#include <algorithm>

namespace quarlo_sim {

namespace {

// Exception codes are sent as the third byte of a refusal, after the address and the function code
// plus 128.
constexpr std::uint8_t exIllegalFunction = 1;
constexpr std::uint8_t exIllegalAddress = 2;
constexpr std::uint8_t paramCommand = 0;
constexpr std::uint8_t paramClock = 3;
constexpr std::uint8_t paramStart = 4;
constexpr std::uint8_t paramChannels = 8;
constexpr std::uint8_t statusBits = 1; // byte of the record-state bits
constexpr std::uint8_t bitPrepared = 0x20;
constexpr std::uint8_t bitActive = 0x40;

// A group 5 logger measures the difference of its two pressure cells as channel 0.
std::optional<ChannelValue> channelValue(const LoggerState& s, std::uint8_t channel)
{
    // A stored value wins, so an explicit entry for channel 0 replaces the computed difference.
    if (const auto it = s.channels.find(channel); it != s.channels.end())
        return it->second;
    const auto p1 = s.channels.find(1);
    const auto p2 = s.channels.find(2);
    // With the default values 1.25 and 0.5 this gives 0.75. Both cells must be present, otherwise
    // the channel counts as unknown.
    if (channel == 0 && s.group == 5 && p1 != s.channels.end() && p2 != s.channels.end())
        return ChannelValue{p1->second.value - p2->second.value, 0};
    return std::nullopt;
}

} // namespace

void playAccumulator(LoggerState& s, const AccumulatorState& a)
{
    // Indexing creates parameter 0 as five zero bytes if it does not exist yet.
    std::uint8_t& flags = s.parameters[0][4];
    // Only the low three bits are replaced and the upper five are kept. Charging and fast charging
    // together give 0x06.
    flags = static_cast<std::uint8_t>((flags & ~0x07u) | (a.charging ? 0x04u : 0u) | (a.fastCharging ? 0x02u : 0u) |
                                      (a.failure ? 0x01u : 0u));
    s.channels[6] = {a.volts, 0};
}

// Fills the default state and the function table. Each entry gives the request length without CRC,
// the index of a count byte or -1, whether the sensor answers it, and the handler. The lengths
// include address and function code, so a length of 7 leaves five data bytes, and a handler may
// index only as far as its length guarantees. The handlers hold references to this object, which
// is why it cannot be copied.
SimLogger::SimLogger()
{
    state_.parameters[8] = {0x00, 0x07, 0x00, 0x07, 80}; // channels 1..3, battery 80 %
    state_.parameters[2] = {0x00, 0x10, 0x0F, 0xFF, 2};  // data pages 16..4095, two text pages
    state_.coefficients = {{30, 3.6f}, {80, 0.0f}, {81, 10.0f}, {82, 0.0f}, {83, 10.0f}, {84, -20.0f}, {85, 80.0f}};
    state_.channels = {{1, {1.25f, 0}}, {2, {0.5f, 0}}, {3, {12.5f, 0}}};

    auto item5 = [](Bytes& out, const Item5& v) { out.insert(out.end(), v.begin(), v.end()); };
    auto& s = state_;

    // Answers seven data bytes: a status, the four bytes of the item and two zeros. An item that
    // was never written reads as zeros.
    functions_[0] = {7, -1, true, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                         const auto it = s.sensorItems.find(r.data[0]);
                         const Item4 v = it == s.sensorItems.end() ? Item4{} : it->second;
                         out.push_back(0); // status
                         out.insert(out.end(), v.begin(), v.end());
                         out.insert(out.end(), {0, 0});
                         return 0;
                     }};
    functions_[170] = {7, -1, true, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                           // The lock is tested before anything is stored, so a refused write
                           // leaves the item as it was.
                           if (s.sensorLockedItems.count(r.data[0]))
                               return 2;
                           s.sensorItems[r.data[0]] = {r.data[1], r.data[2], r.data[3], r.data[4]};
                           out.assign(7, 0);
                           return 0;
                       }};
    functions_[30] = {3, -1, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          const auto it = s.coefficients.find(r.data[0]);
                          // An unknown coefficient reads as 0 instead of raising an exception.
                          putF32(out, it == s.coefficients.end() ? 0.0f : it->second);
                          return 0;
                      }};
    functions_[31] = {7, -1, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          s.coefficients[r.data[0]] = getF32(&r.data[1]);
                          out.push_back(0);
                          return 0;
                      }};
    // The byte at frame index 5 is the number of bytes to write, the same byte as data[3], so a
    // write of 8 bytes is 6 + 8 = 14 bytes long.
    functions_[36] = {6, 5, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          const std::uint16_t page = getU16(&r.data[0]);
                          const std::size_t pos = r.data[2], count = r.data[3];
                          // The sum is formed in size_t and cannot wrap at 256. Position 60 with 4
                          // bytes just fits the 64-byte page, with 5 it is refused.
                          if (pos + count > Page{}.size())
                              return exIllegalAddress;
                          // Indexing creates the page zero-filled on its first write, so the bytes
                          // around the written part are defined.
                          Page& p = s.pages[page];
                          std::copy_n(r.data.begin() + 4, count, p.begin() + static_cast<std::ptrdiff_t>(pos));
                          out.push_back(0);
                          return 0;
                      }};
    functions_[48] = {2, -1, false, [&s](const Request&, Bytes& out) -> std::uint8_t {
                          out = {s.deviceClass, s.group, s.year, s.week, s.buffer, s.state};
                          return 0;
                      }};
    functions_[67] = {6, -1, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          const std::uint16_t page = getU16(&r.data[0]);
                          const std::size_t pos = r.data[2], count = r.data[3];
                          if (pos + count > Page{}.size())
                              return exIllegalAddress;
                          const auto it = s.pages.find(page);
                          // A page that was never written reads as zeros and is not created by
                          // reading it.
                          const Page p = it == s.pages.end() ? Page{} : it->second;
                          out.insert(out.end(), p.begin() + static_cast<std::ptrdiff_t>(pos),
                                     p.begin() + static_cast<std::ptrdiff_t>(pos + count));
                          return 0;
                      }};
    functions_[68] = {5, -1, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          const auto it = s.pages.find(getU16(&r.data[0]));
                          const Page p = it == s.pages.end() ? Page{} : it->second;
                          // A zero in data[2] asks for the first 8 bytes of the page, any other
                          // value for all 64.
                          out.insert(out.end(), p.begin(), p.begin() + (r.data[2] == 0 ? 8 : 64));
                          return 0;
                      }};
    functions_[69] = {2, -1, false, [&s](const Request&, Bytes& out) -> std::uint8_t {
                          putU32(out, static_cast<std::uint32_t>(s.serial));
                          return 0;
                      }};
    functions_[73] = {3, -1, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          const std::optional<ChannelValue> v = channelValue(s, r.data[0]);
                          // Unlike parameters and coefficients, an unknown channel is refused, not
                          // answered with zero.
                          if (!v)
                              return exIllegalAddress;
                          putF32(out, v->value);
                          out.push_back(v->status);
                          return 0;
                      }};
    functions_[92] = {3, -1, false, [this, item5](const Request& r, Bytes& out) -> std::uint8_t {
                          // The clock is computed at the moment of the request, since the
                          // parameter map holds no running copy of it.
                          if (r.data[0] == paramClock) {
                              putU32(out, loggerTime());
                              out.push_back(0);
                              return 0;
                          }
                          // A due start is applied here, before the status is looked up, so the
                          // answer already shows the logger as active.
                          if (r.data[0] == paramStatus)
                              startWhenDue();
                          const auto it = state_.parameters.find(r.data[0]);
                          item5(out, it == state_.parameters.end() ? Item5{} : it->second);
                          return 0;
                      }};
    functions_[93] = {8, -1, false, [this](const Request& r, Bytes& out) -> std::uint8_t {
                          const Item5 v{r.data[1], r.data[2], r.data[3], r.data[4], r.data[5]};
                          // The command is not stored under parameter 0, so the charge flags that
                          // playAccumulator keeps there survive it.
                          if (r.data[0] == paramCommand) {
                              // Commands move the record state bits of the status.
                              setRecordState(v[0]);
                              if (memory_.live() && v[0] == 2)
                                  memory_.stopRecording();
                              else if (memory_.live() && v[0] == 5)
                                  memory_.startRecording(loggerTime());
                          } else if (r.data[0] == paramClock) {
                              setLoggerTime(getU32(v.data()));
                          } else if (r.data[0] == paramStatus) {
                              // Written: the memory mode, kept in the status's endless bit.
                              std::uint8_t& bits = state_.parameters[paramStatus][statusBits];
                              // Only bit 0 is taken from the request: writing 1 to a recording
                              // logger turns 0x40 into 0x41 and keeps the record state.
                              bits = static_cast<std::uint8_t>((bits & ~1u) | (v[0] & 1u));
                          } else if (r.data[0] == paramChannels) {
                              // Written: the active mask only; available mask and battery stay the device's.
                              Item5& channels = state_.parameters[paramChannels];
                              channels[0] = v[0];
                              channels[1] = v[1];
                          } else {
                              // Everything else is stored as sent, including the record start that
                              // a later start command compares with the clock.
                              state_.parameters[r.data[0]] = v;
                          }
                          out.push_back(0);
                          return 0;
                      }};
    functions_[95] = {7, -1, false, [&s](const Request& r, Bytes& out) -> std::uint8_t {
                          // Calibrations are only logged in the order received. They do not change
                          // the channel values.
                          s.calibrations.emplace_back(r.data[0], getF32(&r.data[1]));
                          out.push_back(0);
                          return 0;
                      }};
    functions_[100] = {3, -1, false, [&s, item5](const Request& r, Bytes& out) -> std::uint8_t {
                           const auto it = s.gsmItems.find(r.data[0]);
                           item5(out, it == s.gsmItems.end() ? Item5{} : it->second);
                           return 0;
                       }};
}

// The broadcast address 0 is not covered here. answerRequest() tests for it separately.
bool SimLogger::listensAt(std::uint8_t address) const
{
    return address == state_.address || (state_.sensorPresent && address == state_.sensorAddress);
}

std::optional<std::size_t> SimLogger::requestLength(const Bytes& pending) const
{
    // The function code is the second byte, so nothing can be told before two bytes have arrived.
    if (pending.size() < 2)
        return 0;
    const auto it = functions_.find(pending[1]);
    if (it == functions_.end())
        return std::nullopt;
    const FunctionEntry& f = it->second;
    if (f.countAt < 0)
        return f.length;
    // The count byte itself has to be there before the length can be computed.
    if (pending.size() <= static_cast<std::size_t>(f.countAt))
        return 0;
    return f.length + pending[static_cast<std::size_t>(f.countAt)];
}

// The memory catches up first, so the handler sees the pages as of now. The hook runs after the
// answer is built, so its changes show from the next request on. Requests that get no answer are
// counted as well.
std::optional<Bytes> SimLogger::answer(const Request& r)
{
    memory_.catchUp(loggerTime());
    std::optional<Bytes> out = answerRequest(r);
    ++requestCount_;
    if (requestHook_)
        requestHook_(*this, requestCount_);
    return out;
}

std::optional<Bytes> SimLogger::answerRequest(const Request& r)
{
    const bool broadcast = r.address == 0;
    if (!broadcast && !listensAt(r.address))
        return std::nullopt;
    Bytes out{r.address, r.function};
    const auto it = functions_.find(r.function);
    const bool atSensor = state_.sensorPresent && r.address == state_.sensorAddress;
    std::uint8_t exception = exIllegalFunction;
    // A function is answered only at the address it belongs to: function 170 sent to the logger
    // itself gives exception 1, as an unknown code does. A broadcast skips this test.
    if (it != functions_.end() && (broadcast || it->second.sensor == atSensor)) {
        Bytes data;
        exception = it->second.handler(r, data);
        if (exception == 0)
            out.insert(out.end(), data.begin(), data.end());
    }
    // Replaces whatever was built so far, so data a handler added before failing is not sent. A
    // refused function 67 comes back as 195.
    if (exception != 0)
        out = {r.address, static_cast<std::uint8_t>(r.function + 128), exception};
    return out;
}

void SimLogger::setRecordState(std::uint8_t command)
{
    std::uint8_t& bits = state_.parameters[paramStatus][statusBits];
    // Both bits are cleared first, so stop (2) needs no branch of its own and at most one of the
    // two is set afterwards.
    bits &= static_cast<std::uint8_t>(~(bitActive | bitPrepared));
    // A start that equals the current time is not ahead, so recording begins at once. Any command
    // other than 5 also ends an earlier wait.
    waitingForStart_ = command == 5 && recordStart() > loggerTime();
    if (command == 3 || waitingForStart_)
        bits |= bitPrepared;
    else if (command == 5)
        bits |= bitActive;
}

// Does nothing unless a start is pending and its time has come, so it can be called on each status
// read.
void SimLogger::startWhenDue()
{
    if (!waitingForStart_ || recordStart() > loggerTime())
        return;
    waitingForStart_ = false;
    std::uint8_t& bits = state_.parameters[paramStatus][statusBits];
    bits = static_cast<std::uint8_t>((bits & ~bitPrepared) | bitActive);
}

std::uint32_t SimLogger::recordStart() const
{
    const auto it = state_.parameters.find(paramStart);
    // Without a stored start the result is 0, which is never later than the clock, so a start
    // command acts immediately.
    return it == state_.parameters.end() ? 0 : getU32(it->second.data());
}

void SimLogger::advanceActivePageAfter(std::size_t k, int pages)
{
    // Turns the distance k into an absolute request number: after 4 requests, k = 2 fires on the
    // 6th. This takes the place of any hook set before, and k = 0 never fires because that number
    // has already passed.
    const std::size_t at = requestCount_ + k;
    setRequestHook([at, pages](SimLogger& l, std::size_t n) {
        if (n == at)
            for (int i = 0; i < pages; ++i)
                l.memory().advancePage();
    });
}

std::uint32_t SimLogger::loggerTime() const
{
    if (!state_.clockRunning)
        return state_.clock;
    // The steady clock keeps logger time from jumping when the computer's clock is changed. The
    // elapsed time is cut to whole seconds.
    const auto elapsed = std::chrono::steady_clock::now() - state_.clockSetAt;
    return state_.clock + static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

void SimLogger::setLoggerTime(std::uint32_t t)
{
    // Both fields must change together, because loggerTime() adds the time elapsed since
    // clockSetAt to clock.
    state_.clock = t;
    state_.clockSetAt = std::chrono::steady_clock::now();
}

} // namespace quarlo_sim
