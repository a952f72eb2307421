// Reads 500 memory pages (function 68) from the simulated logger at 115200
// baud and prints the measured time against the time the bytes need on the
// line (echoed request + answer, 10 bits a byte).
//
// A pseudo-terminal does not throttle to the baud rate, so the run is made
// twice: with the simulator pacing its bytes as the line would (the ratio
// then says what the program adds to the line time), and unpaced (the ratio
// then is the program's and the simulator's own overhead as a share of the
// line time).

#include "device/bus_new.h"
#include "sim_server.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int pages = 500;
constexpr int baud = 115200;
constexpr int bitsPerByte = 10;

double run(bool paced)
{
    quarlo_sim::Simulator sim;
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        for (std::uint16_t p = 0; p < pages; ++p)
            for (int i = 0; i < 64; ++i)
                l.state().pages[p][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p + i);
    });
    sim.setPacing(paced ? baud : 0);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        std::exit(1);
    }
    setenv("QUARLO_PORTS", sim.path().c_str(), 1);
    T_Bus bus;
    bus.set_sleep_open_port(0);
    if (bus.OpenComPort(platform::extraPortBase, 500, baud, 0) != 0) {
        std::fprintf(stderr, "cannot open %s\n", sim.path().c_str());
        std::exit(1);
    }
    std::uint8_t page[64];
    const auto start = std::chrono::steady_clock::now();
    for (std::uint16_t p = 0; p < pages; ++p) {
        if (bus.F68_WQ(bus::loggerAddress, p, bus::pageIndexWhole, page) != 0) {
            std::fprintf(stderr, "page %u failed\n", p);
            std::exit(1);
        }
    }
    const std::chrono::duration<double> measured = std::chrono::steady_clock::now() - start;
    const int bytesPerPage = (bus::pageRequestLength + 2) + (bus::pageAnswerLength(bus::pageIndexWhole) + 2);
    const double wire = pages * bytesPerPage * bitsPerByte / double(baud);
    std::printf("%-8s %d pages: measured %.3f s, line %.3f s, ratio %.3f\n", paced ? "paced" : "unpaced", pages,
                measured.count(), wire, measured.count() / wire);
    return measured.count() / wire;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    run(true);
    run(false);
    return 0;
}
