// The simulated logger as a command: opens a pseudo-terminal, prints its
// path on the first line, and serves until it is interrupted or terminated.

#include "sim_server.h"
#include "sim_talv2.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t sensorCompensatedChannel = 10, sensorRawChannel = 11;
// Channel n sits in bit n - 8 of the high byte, so channel 10 gives 0x04 and channel 11 gives
// 0x08, together 0x0C.
constexpr std::uint8_t sensorChannelBits = 0x0C; // channels 10 and 11 in the high byte of the masks

void usage()
{
    // Goes to stderr because stdout carries the pseudo-terminal paths and '#' lines that a calling
    // program reads.
    std::fprintf(stderr, "usage: quarlo_sim [--class N] [--group N] [--serial N] [--address N]\n"
                         "                  [--year N] [--week N] [--sensor] [--echo answer|echo-only|none|no-echo]\n"
                         "                  [--pace BAUD] [--baud BAUD] [--live SECONDS] [--talv2] [--loggers N]\n"
                         "                  [--recordings INTERVALxMOMENTS[@CHANNELS],...]\n"
                         "                  [--accu charging|fast|failure|none[@VOLTS]]\n"
                         "Prints one pseudo-terminal path per logger, then lines beginning with '#'\n"
                         "that describe the recordings each logger holds.\n");
}

// Two finished recordings in the memory and a third one running, so the
// program has a table of contents to show and pages to read.
void startLiveRecording(quarlo_sim::SimLogger& l, std::uint32_t interval)
{
    using namespace quarlo_sim;
    // Bit n stands for channel n here, so 0x000E sets bits 1, 2 and 3.
    constexpr std::uint16_t channels = 0x000E; // P1, P2, T
    constexpr int earlierMoments = 300;
    constexpr std::uint32_t earlierInterval = 60;
    const std::uint32_t now = l.loggerTime();
    SimMemory& m = l.memory();
    m.format(MemoryGeometry{});
    m.setIdentity("SIMULATED LOGGER");
    m.setComment({'l', 'i', 'v', 'e', 13, 10, 's', 'i', 'm', 'u', 'l', 'a', 't', 'o', 'r', 0xFF});
    // 300 moments at 60 s make 18000 s. The finished recordings start 54000 s and 36000 s before
    // now, so the second one ends 18000 s before the running one begins. The subtractions are
    // unsigned, so the logger's clock has to be set to more than 54000 before this runs.
    const std::uint32_t span = earlierMoments * earlierInterval;
    m.write({now - 3 * span, earlierInterval, channels, earlierMoments});
    m.write({now - 2 * span, earlierInterval, channels, earlierMoments});
    m.write({now, interval, channels, 1});
    // Function 93 passes its stop and start commands on to the memory only while the memory is
    // live.
    m.setLive(true);
    LoggerState& s = l.state();
    s.parameters[1][1] = 0x40; // recording
    Bytes t;
    putU32(t, now);
    // The start time goes where SimLogger::recordStart() reads it, as four bytes followed by an
    // unused zero.
    s.parameters[4] = {t[0], t[1], t[2], t[3], 0};
    // Only the low 16 bits of the interval fit here, high byte first: 300 s becomes 0x01, 0x2C.
    // Parameter 9 below takes all 32 bits.
    s.parameters[5] = {static_cast<std::uint8_t>(interval >> 8), static_cast<std::uint8_t>(interval & 0xFF), 0, 0, 0};
    Bytes i;
    putU32(i, interval);
    s.parameters[9] = {i[0], i[1], i[2], i[3], 0};
    s.parameters[7] = {0, 1, 0, 0, 0}; // fixed interval
}

// "60x300@0x0E,10x20": recordings of INTERVAL seconds x MOMENTS, channel mask
// optional (P1 only), oldest first; the newest one ends now.
bool parseRecordings(const std::string& text, std::vector<quarlo_sim::Recording>& out)
{
    // The test is <= so that a trailing comma still yields one last, empty item, which is then
    // rejected: "60x300," fails, and so does an empty text.
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        quarlo_sim::Recording r;
        unsigned long interval = 0, moments = 0, channels = 0x0002;
        char* end = nullptr;
        interval = std::strtoul(item.c_str(), &end, 10);
        // strtoul leaves end at the first character it could not use, which must be the 'x'. An
        // item without digits leaves end at its start and fails here too.
        if (!end || *end != 'x' || interval == 0)
            return false;
        moments = std::strtoul(end + 1, &end, 10);
        if (!end || moments == 0)
            return false;
        if (*end == '@') {
            // Base 0 accepts 0x0E as well as 14, but also reads a leading 0 as octal. The mask has
            // to fit the 16 bits of Recording::channels.
            channels = std::strtoul(end + 1, &end, 0);
            if (channels == 0 || channels > 0xFFFF)
                return false;
        }
        if (*end != '\0')
            return false;
        r.interval = static_cast<std::uint32_t>(interval);
        r.moments = static_cast<int>(moments);
        r.channels = static_cast<std::uint16_t>(channels);
        // The start time is left for writeRecordings to fill in. Items are appended, so a repeated
        // --recordings switch extends the list, and items before a bad one stay in out when the
        // function returns false.
        out.push_back(r);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return !out.empty();
}

// Writes the recordings back to back so that the newest ends at the logger's clock.
std::vector<quarlo_sim::Recording> writeRecordings(quarlo_sim::SimLogger& l, std::vector<quarlo_sim::Recording> recordings)
{
    // For "60x300,10x20" the span is 18000 + 200 = 18200 s: the first recording starts 18200 s
    // before the logger's clock and the second 200 s before it.
    std::uint32_t span = 0;
    for (const auto& r : recordings)
        span += r.interval * static_cast<std::uint32_t>(r.moments);
    std::uint32_t start = l.loggerTime() - span;
    l.memory().format(quarlo_sim::MemoryGeometry{});
    l.memory().setIdentity("SIMULATED LOGGER");
    // The list was passed by value, so the start times are set in this logger's own copy and the
    // caller can hand the same list to the next logger.
    for (auto& r : recordings) {
        r.start = start;
        start += r.interval * static_cast<std::uint32_t>(r.moments);
        l.memory().write(r);
    }
    return recordings;
}

// The index counts from 0 and is printed from 1. An empty list prints just the heading line for
// the logger.
void describe(int index, const std::string& path, const std::vector<quarlo_sim::Recording>& recordings)
{
    std::printf("# logger %d on %s\n", index + 1, path.c_str());
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const auto& r = recordings[i];
        std::printf("#   recording %zu: start %u (logger seconds), interval %u s, %d moments, channels 0x%04X\n",
                    i + 1, r.start, r.interval, r.moments, r.channels);
    }
}

// "charging", "fast", "failure" or "none", optionally "@VOLTS": the accumulator a class 5 logger of groups 7 to 9 reports.
bool parseAccumulator(const std::string& text, quarlo_sim::AccumulatorState& out)
{
    // Without an '@' this is npos, and substr then takes the whole text as the state.
    const std::size_t at = text.find('@');
    const std::string state = text.substr(0, at);
    // Starting from the defaults clears earlier flags and keeps the default 3.9 V when no voltage
    // is given.
    out = {};
    if (state == "charging")
        out.charging = true;
    else if (state == "fast")
        out.charging = out.fastCharging = true;
    else if (state == "failure")
        out.failure = true;
    else if (state != "none")
        return false;
    if (at != std::string::npos) {
        char* end = nullptr;
        const double volts = std::strtod(text.c_str() + at + 1, &end);
        if (!end || *end != '\0' || end == text.c_str() + at + 1 || volts < 0 || volts > 20)
            return false;
        out.volts = static_cast<float>(volts);
    }
    return true;
}

// Accepts a decimal number only if it fills the whole text. out is overwritten even when the
// result is false.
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
    // Must come before any simulator starts: a new thread inherits the signal mask of its creator,
    // and sigwait needs these signals blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Switches are collected first, then applied to every logger.
    bool sensor = false;
    bool talv2 = false;
    long loggers = 1;
    long liveInterval = 0;
    // A negative pace means that setPacing is not called at all.
    long pace = -1;
    long lineSpeed = 0; // answers at any speed
    EchoMode echo = EchoMode::EchoAndAnswer;
    std::vector<Recording> recordings;
    std::optional<AccumulatorState> accumulator;
    // Kept in command-line order, so when a switch is repeated the later value overwrites the
    // earlier one.
    std::vector<std::pair<std::string, long>> stateValues;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sensor" || arg == "--talv2") {
            (arg == "--sensor" ? sensor : talv2) = true;
            continue;
        }
        // Every switch from here on takes a value, so one standing last on the line is an error.
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* value = argv[++i];
        long n = 0;
        if (arg == "--echo") {
            const std::string v = value;
            // "answer" has no test of its own: it reaches the last branch, as does any other word.
            echo = v == "echo-only" ? EchoMode::EchoOnly
                   : v == "none"    ? EchoMode::Nothing
                   : v == "no-echo" ? EchoMode::AnswerOnly
                                    : EchoMode::EchoAndAnswer;
            continue;
        }
        if (arg == "--accu") {
            quarlo_sim::AccumulatorState a;
            if (!parseAccumulator(value, a)) {
                usage();
                return 2;
            }
            accumulator = a;
            continue;
        }
        if (arg == "--recordings") {
            if (!parseRecordings(value, recordings)) {
                usage();
                return 2;
            }
            continue;
        }
        // The remaining switches all take whole numbers, so the value is checked before the
        // switch's name is.
        if (!number(value, n)) {
            usage();
            return 2;
        }
        if (arg == "--pace")
            pace = n;
        else if (arg == "--baud")
            lineSpeed = n;
        else if (arg == "--live" || arg == "--loggers") {
            // Zero is refused because the logger count sizes the vectors below, and an interval of
            // 0 stands for no live recording.
            if (n <= 0) {
                usage();
                return 2;
            }
            (arg == "--live" ? liveInterval : loggers) = n;
        } else if (arg == "--class" || arg == "--group" || arg == "--address" || arg == "--year" || arg == "--week" ||
                   arg == "--serial")
            stateValues.emplace_back(arg, n);
        else {
            usage();
            return 2;
        }
    }

    std::vector<std::unique_ptr<Simulator>> sims;
    // One list per logger. It stays empty without --recordings.
    std::vector<std::vector<Recording>> held(static_cast<std::size_t>(loggers));
    for (long k = 0; k < loggers; ++k) {
        std::unique_ptr<SimLogger> personality;
        if (talv2)
            personality = std::make_unique<SimTalv2Logger>();
        else
            personality = std::make_unique<SimLogger>();
        auto sim = std::make_unique<Simulator>(std::move(personality));
        sim->setEchoMode(echo);
        if (pace >= 0)
            sim->setPacing(static_cast<int>(pace));
        sim->setLineSpeed(static_cast<int>(lineSpeed));
        // The whole state is set up before start(), so the first request already finds the
        // finished logger.
        sim->withLogger([&](SimLogger& l) {
            LoggerState& s = l.state();
            s.sensorPresent = sensor;
            if (sensor) {
                // The sensor's channels, so a calibration can be walked to its end: a 1.413 mS/cm
                // reference solution (at 25 °C), measured raw at the logger's 12.5 °C (× 0.71875).
                s.channels[sensorCompensatedChannel] = {1.413f, 0};
                s.channels[sensorRawChannel] = {1.016f, 0};
                // Bytes 0 and 2 are the high bytes of the active and the available mask, so both
                // change from 0x0007 to 0x0C07.
                for (const std::size_t mask : {0u, 2u})
                    s.parameters[8][mask] |= sensorChannelBits;
            }
            for (const auto& [arg, n] : stateValues) {
                // Only the low 8 bits survive, so 300 becomes 44. The serial number below uses the
                // full n instead.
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
            }
            // Several loggers tell themselves apart by their serial numbers.
            s.serial += static_cast<std::int32_t>(k);
            s.clockRunning = true;
            // Logger time counts local seconds since 2000-01-01.
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // 946684800 is the Unix time of 2000-01-01 00:00 UTC. The clock has to be set before
            // the recordings are written, because their start times are counted back from it.
            l.setLoggerTime(static_cast<std::uint32_t>(now + local.tm_gmtoff - 946684800));
            if (!recordings.empty())
                held[static_cast<std::size_t>(k)] = writeRecordings(l, recordings);
            if (liveInterval > 0)
                startLiveRecording(l, static_cast<std::uint32_t>(liveInterval));
            if (accumulator)
                playAccumulator(s, *accumulator);
        });
        std::string error;
        if (!sim->start(&error)) {
            std::fprintf(stderr, "quarlo_sim: %s\n", error.c_str());
            return 1;
        }
        sims.push_back(std::move(sim));
    }
    // Paths are printed only after every logger has started, so a failed start leaves stdout
    // empty.
    for (const auto& sim : sims)
        std::printf("%s\n", sim->path().c_str());
    for (std::size_t k = 0; k < sims.size(); ++k)
        describe(static_cast<int>(k), sims[k]->path(), held[k]);
    // stdout is fully buffered when it is a pipe, and the process now blocks, so without the flush
    // a reader would wait for the paths in vain.
    std::fflush(stdout);
    int sig = 0;
    // Blocks until SIGINT or SIGTERM arrives. Either one leads to the same orderly stop.
    sigwait(&signals, &sig);
    for (auto& sim : sims)
        sim->stop();
    return 0;
}
