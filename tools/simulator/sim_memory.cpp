/*
 * Lays simulated recordings into 64-byte pages of the shared logger state, as a ring that ends
 * just below the identity page. write() and startRecording() open a page marked as a recording's
 * start; append(), advancePage() and catchUp() carry that recording on through writeMoment(),
 * which calls openPage() when a moment no longer fits. current_, nextMoment_, slotsUsed_ and
 * lastTime_ keep the writing position between calls, so each call goes on where the last one
 * stopped.
 */
#include "sim_memory.h"

#include "sim_logger.h"

#include <algorithm>
#include <bit>

namespace quarlo_sim {

namespace {

constexpr std::uint8_t erasedByte = 0xFF;
constexpr int entriesPerPage = 14;
constexpr int firstEntry = 8;
constexpr int entrySize = 4;
constexpr std::uint32_t longestShortStep = 15;
constexpr std::uint8_t controlLongStep = 0xF0;
constexpr std::uint8_t bitRecordStart = 0x80;
constexpr std::uint8_t paramLayout = 2;
constexpr std::uint8_t paramRecordStart = 4;
constexpr int channelCount = 15;

} // namespace

float sampleValue(int channel, int moment)
{
    return static_cast<float>(channel * 100) + static_cast<float>(moment % 1000) * 0.5f;
}

void SimMemory::format(const MemoryGeometry& geometry)
{
    geometry_ = geometry;
    // p is an int so that the loop also ends when last is 65535, where a 16-bit counter would wrap
    // to 0.
    for (int p = geometry.first; p <= geometry.last; ++p)
        erased(static_cast<std::uint16_t>(p));
    Item5& layout = state_.parameters[paramLayout];
    layout = {static_cast<std::uint8_t>(geometry.first >> 8), static_cast<std::uint8_t>(geometry.first & 0xFF),
              static_cast<std::uint8_t>(geometry.last >> 8), static_cast<std::uint8_t>(geometry.last & 0xFF),
              geometry.textPages};
    active_ = geometry.first;
    // Makes the next openPage() use the first page itself instead of the one after active_.
    anyWritten_ = false;
    recording_ = false;
    publishActivePage();
}

std::uint16_t SimMemory::nextPage(std::uint16_t page) const
{
    // With the default geometry page 16 follows page 4093, which keeps the text pages 4094 and
    // 4095 out of the ring.
    return page >= geometry_.highestDataPage() ? geometry_.first : static_cast<std::uint16_t>(page + 1);
}

SimMemory::Page& SimMemory::erased(std::uint16_t page)
{
    Page& p = state_.pages[page];
    p.fill(erasedByte);
    return p;
}

void SimMemory::publishActivePage()
{
    Item5& status = state_.parameters[paramStatus];
    status[3] = static_cast<std::uint8_t>(active_ >> 8);
    status[4] = static_cast<std::uint8_t>(active_ & 0xFF);
}

void SimMemory::openPage(bool recordStart, std::uint32_t time)
{
    const std::uint16_t page = anyWritten_ ? nextPage(active_) : geometry_.first;
    anyWritten_ = true;
    active_ = page;
    if (recordStart) {
        placement_ = {page, page, time, 0};
    }
    placement_.stopPage = page;
    ++placement_.pagesWritten;
    const std::uint16_t link = placement_.startPage;
    Page& p = erased(page);
    // Every page links to the start page of its recording, not to the page before it. Start page
    // 300 (0x012C) gives 0x81 0x2C on the start page itself and 0x01 0x2C on the later ones.
    p[0] = static_cast<std::uint8_t>((recordStart ? bitRecordStart : 0) | ((link >> 8) & 0x1F));
    p[1] = static_cast<std::uint8_t>(link & 0xFF);
    Bytes t;
    putU32(t, time);
    std::copy(t.begin(), t.end(), p.begin() + 2);
    p[6] = p[7] = 0;
    slotsUsed_ = 0;
    lastTime_ = time;
    publishActivePage();
}

void SimMemory::writeMoment(std::uint32_t time)
{
    const int channels = std::popcount(current_.channels);
    const bool longStep = slotsUsed_ > 0 && time - lastTime_ > longestShortStep;
    // A moment is not split over two pages: with 12 slots used, 3 channels would need 15 of the
    // 14, so a new page opens. That resets slotsUsed_, and the step below becomes 0 because the
    // page header already carries the time.
    if (slotsUsed_ + channels + (longStep ? 1 : 0) > entriesPerPage)
        openPage(false, time);
    std::uint32_t step = slotsUsed_ == 0 ? 0 : time - lastTime_;
    // Taken only now, since openPage() may have moved active_.
    Page& p = state_.pages[active_];
    auto put = [&](std::uint8_t b0, const Bytes& rest) {
        if (slotsUsed_ >= entriesPerPage)
            return; // more channels than a page holds: the rest are lost
        std::uint8_t* e = p.data() + firstEntry + slotsUsed_ * entrySize;
        e[0] = b0;
        std::copy(rest.begin(), rest.begin() + 3, e + 1);
        ++slotsUsed_;
    };
    if (step > longestShortStep) {
        Bytes s;
        putU32(s, step);
        // A step of 20 is stored as F0 00 00 14, without the top byte of the 32-bit value; the
        // channel entry after it then carries step 0.
        put(controlLongStep, Bytes(s.begin() + 1, s.end()));
        step = 0;
    }
    for (int c = 0; c < channelCount; ++c) {
        if (!(current_.channels & (1u << c)))
            continue;
        Bytes v;
        putF32(v, sampleValue(c, nextMoment_));
        // Only the moment's first entry carries the step, in its low four bits: 3 s before channel
        // 2 gives 0x23. put() leaves out the lowest byte of the float.
        put(static_cast<std::uint8_t>(c << 4 | step), v);
        step = 0;
    }
    lastTime_ = time;
    ++nextMoment_;
}

Placement SimMemory::write(const Recording& recording)
{
    current_ = recording;
    recording_ = true;
    nextMoment_ = 0;
    openPage(true, recording.start);
    append(recording.moments);
    return placement_;
}

void SimMemory::append(int moments)
{
    for (int i = 0; i < moments; ++i)
        writeMoment(current_.start + static_cast<std::uint32_t>(nextMoment_) * current_.interval);
}

void SimMemory::advancePage()
{
    const std::uint16_t before = active_;
    // Without channels no slot is ever filled, and the loop would not reach a new page.
    while (current_.channels != 0 && active_ == before)
        append(1);
}

Placement SimMemory::newest() const
{
    return placement_;
}

void SimMemory::setIdentity(const std::string& text)
{
    Page& p = erased(geometry_.identityPage());
    const std::size_t n = std::min<std::size_t>(text.size(), p.size() - 1);
    std::copy_n(text.begin(), n, p.begin());
}

void SimMemory::setComment(const Bytes& bytes)
{
    std::size_t at = 0;
    for (int page = geometry_.identityPage() + 1; page <= geometry_.last; ++page) {
        Page& p = erased(static_cast<std::uint16_t>(page));
        // 100 bytes fill one page and 36 bytes of the next. Pages beyond the text are still
        // erased, and bytes beyond the last page are dropped.
        const std::size_t n = std::min(p.size(), bytes.size() > at ? bytes.size() - at : 0);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, p.begin());
        at += n;
    }
}

void SimMemory::catchUp(std::uint32_t now)
{
    if (!live_ || !recording_)
        return;
    // The 64-bit sum cannot wrap near the end of the 32-bit clock. With start 100, interval 5 and
    // now 112, the moments at 100, 105 and 110 are written.
    while (current_.start + static_cast<std::uint64_t>(nextMoment_) * current_.interval <= now)
        append(1);
}

void SimMemory::startRecording(std::uint32_t start)
{
    const Item5 r = state_.parameters[paramRecordStart];
    const std::uint32_t planned = getU32(r.data());
    Recording next = current_;
    // Channels and interval carry over from the previous recording. Only the page header is
    // written here; the moments follow through catchUp().
    next.start = std::max(start, planned);
    next.moments = 0;
    current_ = next;
    recording_ = true;
    nextMoment_ = 0;
    openPage(true, next.start);
}

} // namespace quarlo_sim
