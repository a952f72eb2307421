// The simulated logger as a command: opens a pseudo-terminal, prints its
// path on the first line, and serves until it is interrupted or terminated.

#include "sim_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: quarlo_sim [--class N] [--group N] [--serial N] [--address N]\n"
                         "                  [--year N] [--week N] [--sensor] [--echo answer|echo-only|none|no-echo]\n"
                         "                  [--pace BAUD] [--live SECONDS]\n");
}

// Two finished recordings in the memory and a third one running, so the
// program has a table of contents to show and pages to read.
void startLiveRecording(quarlo_sim::SimLogger& l, std::uint32_t interval)
{
    using namespace quarlo_sim;
    constexpr std::uint16_t channels = 0x000E; // P1, P2, T
    constexpr int earlierMoments = 300;
    constexpr std::uint32_t earlierInterval = 60;
    const std::uint32_t now = l.loggerTime();
    SimMemory& m = l.memory();
    m.format(MemoryGeometry{});
    m.setIdentity("SIMULATED LOGGER");
    m.setComment({'l', 'i', 'v', 'e', 13, 10, 's', 'i', 'm', 'u', 'l', 'a', 't', 'o', 'r', 0xFF});
    const std::uint32_t span = earlierMoments * earlierInterval;
    m.write({now - 3 * span, earlierInterval, channels, earlierMoments});
    m.write({now - 2 * span, earlierInterval, channels, earlierMoments});
    m.write({now, interval, channels, 1});
    m.setLive(true);
    LoggerState& s = l.state();
    s.parameters[1][1] = 0x40; // recording
    Bytes t;
    putU32(t, now);
    s.parameters[4] = {t[0], t[1], t[2], t[3], 0};
    s.parameters[5] = {static_cast<std::uint8_t>(interval >> 8), static_cast<std::uint8_t>(interval & 0xFF), 0, 0, 0};
    Bytes i;
    putU32(i, interval);
    s.parameters[9] = {i[0], i[1], i[2], i[3], 0};
    s.parameters[7] = {0, 1, 0, 0, 0}; // fixed interval
}

bool number(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quarlo_sim;
    // Signals are taken by sigwait below, not by the serving thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Simulator sim;
    long liveInterval = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sensor") {
            sim.withLogger([](SimLogger& l) { l.state().sensorPresent = true; });
            continue;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* value = argv[++i];
        long n = 0;
        if (arg == "--echo") {
            const std::string v = value;
            const EchoMode mode = v == "echo-only" ? EchoMode::EchoOnly
                                  : v == "none"    ? EchoMode::Nothing
                                  : v == "no-echo" ? EchoMode::AnswerOnly
                                                   : EchoMode::EchoAndAnswer;
            sim.setEchoMode(mode);
            continue;
        }
        if (!number(value, n)) {
            usage();
            return 2;
        }
        if (arg == "--pace") {
            sim.setPacing(static_cast<int>(n));
            continue;
        }
        if (arg == "--live") {
            if (n <= 0) {
                usage();
                return 2;
            }
            liveInterval = n;
            continue;
        }
        const bool known = sim.withLogger([&](SimLogger& l) {
            LoggerState& s = l.state();
            const auto byte = static_cast<std::uint8_t>(n);
            if (arg == "--class")
                s.deviceClass = byte;
            else if (arg == "--group")
                s.group = byte;
            else if (arg == "--address")
                s.address = byte;
            else if (arg == "--year")
                s.year = byte;
            else if (arg == "--week")
                s.week = byte;
            else if (arg == "--serial")
                s.serial = static_cast<std::int32_t>(n);
            else
                return false;
            return true;
        });
        if (!known) {
            usage();
            return 2;
        }
    }
    sim.withLogger([](SimLogger& l) {
        l.state().clockRunning = true;
        // Logger time counts local seconds since 2000-01-01.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        l.setLoggerTime(static_cast<std::uint32_t>(now + local.tm_gmtoff - 946684800));
    });
    if (liveInterval > 0)
        sim.withLogger([&](SimLogger& l) { startLiveRecording(l, static_cast<std::uint32_t>(liveInterval)); });
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "quarlo_sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", sim.path().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&signals, &sig);
    sim.stop();
    return 0;
}
