#pragma once
// The simulated logger's page memory, written the way the device writes it:
// a ring of data pages F..L-T, then the identity page and the comment pages.
// Recordings are laid down entry by entry (a long time-step control entry
// before a moment more than 15 s after the previous one), so an image is
// deterministic; the same writer serves a live recording that follows the
// logger's clock.

#include "sim_protocol.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace quarlo_sim {

struct LoggerState;

struct MemoryGeometry {
    std::uint16_t first = 16;
    std::uint16_t last = 4095;
    std::uint8_t textPages = 2;

    std::uint16_t highestDataPage() const { return static_cast<std::uint16_t>(last - textPages); }
    std::uint16_t identityPage() const { return static_cast<std::uint16_t>(highestDataPage() + 1); }
    int dataPages() const { return highestDataPage() - first + 1; }
};

// One recording: a moment every `interval` seconds from `start`, each with a
// value of every channel in `channels` (bit n = channel n, 0..14).
struct Recording {
    std::uint32_t start = 0; // logger time
    std::uint32_t interval = 1;
    std::uint16_t channels = 0x0002;
    int moments = 1;
};

// Where a recording went: its first and last page and its start time.
struct Placement {
    std::uint16_t startPage = 0;
    std::uint16_t stopPage = 0;
    std::uint32_t startTime = 0;
    int pagesWritten = 0; // more than the ring holds when it overwrote its own start
};

// The value the simulator records for `channel` at moment `moment` of a
// recording; exact in the device's three-byte format.
float sampleValue(int channel, int moment);

class SimMemory {
public:
    explicit SimMemory(LoggerState& state) : state_(state) {}
    SimMemory(const SimMemory&) = delete;
    SimMemory& operator=(const SimMemory&) = delete;

    // Erases pages F..L (every byte 0xFF), stores the layout as parameter 2 and
    // points the active page at F; the first recording then starts at F.
    void format(const MemoryGeometry& geometry);
    const MemoryGeometry& geometry() const { return geometry_; }

    // A new recording on a fresh page after the active one, all its moments written.
    Placement write(const Recording& recording);
    // The newest recording goes on with `moments` more moments.
    void append(int moments);
    // The newest recording goes on until the device has moved to a new page.
    void advancePage();
    // Where the newest recording stands now.
    Placement newest() const;
    std::uint16_t activePage() const { return active_; }

    // Identity text (up to 63 bytes, then 0xFF) and comment bytes (one stream
    // over the comment pages, ended by 0xFF when it leaves room for it).
    void setIdentity(const std::string& text);
    void setComment(const Bytes& bytes);

    // Live mode: the newest recording follows the clock; each call writes the
    // moments due by `now`. A stop command ends it, a start command begins a
    // new one at `now` (or at the record start, when that is later).
    void setLive(bool on) { live_ = on; }
    bool live() const { return live_; }
    void catchUp(std::uint32_t now);
    void stopRecording() { recording_ = false; }
    void startRecording(std::uint32_t start);

private:
    using Page = std::array<std::uint8_t, 64>;
    std::uint16_t nextPage(std::uint16_t page) const;
    Page& erased(std::uint16_t page);
    void openPage(bool recordStart, std::uint32_t time);
    void writeMoment(std::uint32_t time);
    void publishActivePage();

    LoggerState& state_;
    MemoryGeometry geometry_;
    std::uint16_t active_ = 16;
    bool anyWritten_ = false;
    bool live_ = false;

    // The newest recording and where its writing stands.
    bool recording_ = false;
    Recording current_;
    Placement placement_;
    int nextMoment_ = 0;
    int slotsUsed_ = 0;
    std::uint32_t lastTime_ = 0; // time of the last moment written on the active page
};

} // namespace quarlo_sim
