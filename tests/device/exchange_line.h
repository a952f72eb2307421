#pragma once
// A device handler on the simulated logger's pseudo-terminal, with a small
// memory image, no real pauses, and the messages and log lines of a worker
// thread collected for the checks.

#include "bus_line.h"
#include "device/Device_Handler.h"
#include "device/device_thread.h"
#include "sim_server.h"

#include "platform/messages.h"

#include <QStringList>

#include <mutex>
#include <ostream>

class ExchangeLine {
public:
    explicit ExchangeLine(std::unique_ptr<quarlo_sim::SimLogger> logger = std::make_unique<quarlo_sim::SimLogger>());
    ~ExchangeLine();

    // Runs `f` on the simulated logger while its thread keeps off it.
    template <class F> auto logger(F f)
    {
        return sim.withLogger([&](quarlo_sim::SimLogger& l) { return f(l); });
    }
    // A small ring: data pages 2..19, identity page 20, comment page 21.
    static quarlo_sim::MemoryGeometry smallGeometry() { return {2, 21, 2}; }
    quarlo_sim::Placement write(const quarlo_sim::Recording& r);
    void setRecording(bool active);
    // Logger time in a page header of the simulator's memory.
    std::uint32_t pageTime(int page);

    // Starts the thread, answers what it asks of the main thread, and waits for its end.
    void runToEnd(T_Exchange_Thread& thread);
    void attach(T_Exchange_Thread& thread);
    QVector<platform::Message> messages() { return recorder.messages(); }
    // The terminal messages among them (end of an exchange).
    int terminalCount();
    QStringList logLines();
    // Data bytes of the simulator's requests of one function, in order.
    std::vector<quarlo_sim::Bytes> requestData(std::uint8_t function);

    quarlo_sim::Simulator sim;
    platform::MessageRecorder recorder;
    int openError = 0;
    std::unique_ptr<T_Device_Handler> handler;

private:
    std::mutex logMutex_;
    QStringList log_;
};

bool isTerminal(const platform::Message& m);

// Recordings the reads find: they start at a logger time in 2015.
constexpr std::uint32_t base = 500000000;
constexpr std::uint16_t threeChannels = 0x000E;
// A recording of `pages` full pages (four moments of three channels each).
inline quarlo_sim::Recording pages(std::uint32_t start, int pages)
{
    return {start, 10, threeChannels, 4 * pages};
}

namespace platform {
inline void PrintTo(const Message& m, std::ostream* os)
{
    *os << "(0x" << std::hex << m.msg << std::dec << ", " << m.wParam << ", " << m.lParam << ")";
}
} // namespace platform
