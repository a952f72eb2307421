/*
 * Keeps the readings of a recording by instant, ordered by a whole-number key that counts steps of
 * 1e-7 day. T_TimeList turns a time into its key, and lookups and filing both find their place
 * through lower_bound(), which remembers where it last ended. A single mark is inserted at its
 * place; a batch is put in key order, its new marks are built in blocks, and those are then merged
 * with the entries. Entries only point at marks, which separate lists own, so entries may move
 * while marks stay put. T_ReadingList stores the readings of a mark, in an array it owns or in a
 * borrowed part of a batch's block.
 */
#include "measured_Data.h"

#include "core/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {
constexpr double kTicksPerDay = 1e7;
// Beyond this a time has no 1e-7 day resolution left in a double.
constexpr double kMaxTickedTime = 9e11;
} // namespace

T_ReadingList::T_ReadingList(std::initializer_list<T_Measurement> readings)
{
    assign(readings.begin(), readings.size());
}

T_ReadingList::T_ReadingList(const std::vector<T_Measurement>& readings)
{
    assign(readings.data(), readings.size());
}

T_ReadingList::T_ReadingList(const T_ReadingList& other)
{
    assign(other.m_data, other.m_size);
}

// The members start at their empty defaults, so the assignment finds nothing to free.
T_ReadingList::T_ReadingList(T_ReadingList&& other)
{
    *this = std::move(other);
}

T_ReadingList& T_ReadingList::operator=(const T_ReadingList& other)
{
    if (this == &other)
        return *this;
    // With enough room the readings are copied in place, so a list on a shared block goes on using
    // its part of it.
    if (other.m_size <= m_capacity) {
        std::copy(other.begin(), other.end(), m_data);
        m_size = other.m_size;
    } else {
        release();
        assign(other.m_data, other.m_size);
    }
    return *this;
}

T_ReadingList& T_ReadingList::operator=(T_ReadingList&& other)
{
    if (this == &other)
        return *this;
    // A source that does not own its array keeps its readings; only an owning source is left
    // empty. An empty list that never allocated also takes this way.
    if (!other.m_owned)
        return *this = static_cast<const T_ReadingList&>(other);
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_owned = std::exchange(other.m_owned, false);
    return *this;
}

const T_Measurement& T_ReadingList::at(std::size_t i) const
{
    if (i >= m_size)
        throw std::out_of_range("reading index out of range");
    return m_data[i];
}

void T_ReadingList::push_back(const T_Measurement& m)
{
    // `m` may be one of our own readings, which growing frees.
    const T_Measurement reading = m;
    // Room grows 4, 8, 16 and so on. The capacity is widened before it is doubled, so the product
    // cannot wrap at 32 bits and reserve() sees the true number.
    if (m_size == m_capacity)
        reserve(std::max<std::size_t>(4, std::size_t{m_capacity} * 2));
    m_data[m_size++] = reading;
}

void T_ReadingList::reserve(std::size_t n)
{
    if (n <= m_capacity)
        return;
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many readings at one instant");
    // The new array is filled before the old one is let go, so a failed allocation leaves the list
    // as it was. This is also how a list leaves a shared block for storage of its own.
    auto fresh = std::make_unique<T_Measurement[]>(n);
    std::copy(begin(), end(), fresh.get());
    // Saved because release() sets the size to zero.
    const std::uint32_t size = m_size;
    release();
    m_data = fresh.release();
    m_size = size;
    m_capacity = static_cast<std::uint32_t>(n);
    m_owned = true;
}

// The list is empty afterwards: `room` is capacity, not content, and push_back() fills it. The
// number must fit in 32 bits, as it is not checked here.
void T_ReadingList::use_shared(T_Measurement* first, std::size_t room)
{
    release();
    m_data = first;
    m_capacity = static_cast<std::uint32_t>(room);
}

// Meant for an empty list, as in the constructors and after release(): with n of 0 it returns
// without clearing anything.
void T_ReadingList::assign(const T_Measurement* first, std::size_t n)
{
    if (n == 0)
        return;
    reserve(n);
    std::copy(first, first + n, m_data);
    m_size = static_cast<std::uint32_t>(n);
}

void T_ReadingList::release()
{
    // A borrowed array is only forgotten; its block belongs to the time list.
    if (m_owned)
        delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_owned = false;
}

// The pointer leads into the mark's own storage, so it must not be used after readings are added
// to the mark or its list is replaced.
const T_Measurement* T_TimeMark::get_value_by_ch(int ch) const
{
    for (const T_Measurement& m : m_ch_list)
        if (m.channel_number == ch)
            return &m;
    return nullptr;
}

void T_TimeMark::sort_channel_order()
{
    std::stable_sort(m_ch_list.begin(), m_ch_list.end(), [](const T_Measurement& a, const T_Measurement& b) {
        return a.channel_number < b.channel_number;
    });
}

std::int64_t T_TimeList::ticks_of(double time)
{
    // NaN has no place in an order and cannot be cast to an integer, so it gets the lowest key,
    // before all other times.
    if (std::isnan(time))
        return std::numeric_limits<std::int64_t>::min();
    // The largest product is 9e11 * 1e7 = 9e18, below the 64-bit limit of about 9.22e18, so the
    // cast cannot overflow. Times beyond the bound, infinities included, share the key at their
    // end.
    const double t = std::clamp(time, -kMaxTickedTime, kMaxTickedTime);
    return static_cast<std::int64_t>(std::nearbyint(t * kTicksPerDay));
}

double T_TimeList::rounded(double time)
{
    if (!std::isfinite(time) || std::fabs(time) > kMaxTickedTime)
        return time;
    // For example 41000.123456789 becomes 410001234568 ticks and comes back as 41000.1234568.
    return static_cast<double>(ticks_of(time)) / kTicksPerDay;
}

QString T_TimeList::key_of(double time)
{
    return FloatToStr(rounded(time));
}

QString T_TimeList::key(int i) const
{
    return key_of(at(i).time());
}

std::size_t T_TimeList::lower_bound(std::int64_t ticks) const
{
    const std::size_t n = m_entries.size();
    // Times come in order from every builder: try the last position and the next.
    for (std::size_t p : {m_hint, m_hint + 1}) {
        m_steps += p < n ? 1 : 0;
        // Position p is the answer only if its entry is not below the key and the one before it
        // is. A stale hint therefore costs time but never gives a wrong place.
        if (p < n && m_entries[p].ticks >= ticks && (p == 0 || m_entries[p - 1].ticks < ticks))
            return m_hint = p;
    }
    ++m_steps;
    // A key past the end is settled without the binary search, which keeps appending in time order
    // cheap.
    if (n == 0 || m_entries.back().ticks < ticks)
        return n;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), ticks, [this](const Entry& e, std::int64_t t) {
        ++m_steps;
        return e.ticks < t;
    });
    return m_hint = static_cast<std::size_t>(it - m_entries.begin());
}

bool T_TimeList::add(std::unique_ptr<T_TimeMark> mark)
{
    if (!mark)
        return false;
    const std::int64_t ticks = ticks_of(mark->time());
    const std::size_t pos = lower_bound(ticks);
    // The mark is destroyed on return here, so a caller must not keep a pointer to it without
    // looking at the result.
    if (pos < m_entries.size() && m_entries[pos].ticks == ticks)
        return false;
    m_steps += m_entries.size() - pos;
    // The entry keeps the plain pointer; handing the owner to m_owned below does not move the mark
    // itself.
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(pos), Entry{ticks, mark.get()});
    m_owned.push_back(std::move(mark));
    m_hint = pos;
    return true;
}

int T_TimeList::find_exact_index(double time) const
{
    const std::int64_t ticks = ticks_of(time);
    const std::size_t pos = lower_bound(ticks);
    if (pos < m_entries.size() && m_entries[pos].ticks == ticks)
        return static_cast<int>(pos);
    return -1;
}

T_TimeMark* T_TimeList::find(double time)
{
    const int i = find_exact_index(time);
    return i < 0 ? nullptr : m_entries[static_cast<std::size_t>(i)].mark;
}

const T_TimeMark* T_TimeList::find(double time) const
{
    const int i = find_exact_index(time);
    return i < 0 ? nullptr : m_entries[static_cast<std::size_t>(i)].mark;
}

int T_TimeList::find_nearest_index(double time) const
{
    // Compared by key, not by exact time: 1.00000004 rounds to the key of 1.0, so an instant at
    // 1.0 is found although it lies slightly earlier.
    const std::size_t pos = lower_bound(ticks_of(time));
    return pos < m_entries.size() ? static_cast<int>(pos) : -1;
}

void T_TimeList::add(T_TimeMarkBatch&& batch)
{
    const std::vector<T_TimeMarkBatch::Item> items = std::move(batch.m_items);
    const std::size_t n = items.size();
    // Files and devices mostly deliver their readings in time order already;
    // only a batch out of that order is sorted, through a list of keys, and
    // equal keys keep the order they were added in.
    struct Key {
        std::int64_t ticks;
        std::uint64_t order;
        std::size_t item;
        bool operator<(const Key& o) const { return ticks != o.ticks ? ticks < o.ticks : order < o.order; }
    };
    m_steps += n;
    bool sorted = true;
    // Stops at the first pair out of order. Equal keys must also have rising orders: orders 5 then
    // 3 under one key call for the sort.
    for (std::size_t i = 1; i < n && sorted; ++i) {
        const std::int64_t a = ticks_of(items[i - 1].time), b = ticks_of(items[i].time);
        sorted = a < b || (a == b && items[i - 1].order <= items[i].order);
    }
    std::vector<Key> keys;
    if (!sorted) {
        keys.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = Key{ticks_of(items[i].time), items[i].order, i};
        std::stable_sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
            ++m_steps;
            return a < b;
        });
    }
    const auto itemAt = [&](std::size_t g) -> const T_TimeMarkBatch::Item& {
        return sorted ? items[g] : items[keys[g].item];
    };
    const auto ticksAt = [&](std::size_t g) { return sorted ? ticks_of(items[g].time) : keys[g].ticks; };
    // Walks the batch a key at a time: the first position of the key, one past
    // its last, and the list entry that holds the key already (or none).
    const auto forEachKey = [&](auto&& visit) {
        for (std::size_t g = 0; g < n;) {
            const std::int64_t key = ticksAt(g);
            std::size_t end = g + 1;
            while (end < n && ticksAt(end) == key)
                ++end;
            // The entries do not change until both walks are over, so the counting walk and the
            // filling walk agree on which keys are held.
            const std::size_t pos = lower_bound(key);
            const bool held = pos < m_entries.size() && m_entries[pos].ticks == key;
            visit(g, end, key, held ? m_entries[pos].mark : nullptr);
            g = end;
        }
    };

    std::size_t newMarks = 0, newReadings = 0;
    forEachKey([&](std::size_t g, std::size_t end, std::int64_t, T_TimeMark* held) {
        if (held)
            return;
        // Only keys new to the list are counted, since readings for a held key go into the mark
        // that is there.
        ++newMarks;
        for (; g < end; ++g)
            newReadings += itemAt(g).has_reading ? 1 : 0;
    });
    // The new marks and their readings each come in one block.
    std::unique_ptr<T_TimeMark[]> block;
    std::unique_ptr<T_Measurement[]> readings;
    if (newMarks > 0)
        block = std::make_unique<T_TimeMark[]>(newMarks);
    if (newReadings > 0)
        readings = std::make_unique<T_Measurement[]>(newReadings);
    std::vector<Entry> fresh;
    fresh.reserve(newMarks);
    std::size_t used = 0;
    forEachKey([&](std::size_t g, std::size_t end, std::int64_t key, T_TimeMark* mark) {
        if (!mark) {
            // One entry is added to `fresh` for each new mark, so its size is the index of the
            // next unused mark in the block.
            mark = &block[fresh.size()];
            mark->set_time(itemAt(g).time);
            std::size_t count = 0;
            // Counted ahead so that the mark's share fits exactly. New marks with 2, 0 and 3
            // readings start at offsets 0, 2 and 2, and `used` ends at 5; the one without readings
            // borrows nothing.
            for (std::size_t k = g; k < end; ++k)
                count += itemAt(k).has_reading ? 1 : 0;
            if (count > 0)
                mark->m_ch_list.use_shared(readings.get() + used, count);
            used += count;
            fresh.push_back(Entry{key, mark});
        }
        for (; g < end; ++g)
            if (itemAt(g).has_reading)
                mark->add_ch_and_val(itemAt(g).reading);
    });
    // With no new instant there are no blocks to keep, and the readings are already in their
    // marks.
    if (fresh.empty())
        return;
    // From here the list owns the block; moving the owner leaves the marks where the entries
    // point.
    m_blocks.push_back(std::move(block));
    if (readings)
        m_reading_blocks.push_back(std::move(readings));
    m_steps += fresh.size();
    if (m_entries.empty()) {
        m_entries = std::move(fresh);
    } else if (m_entries.back().ticks < fresh.front().ticks) {
        m_entries.insert(m_entries.end(), fresh.begin(), fresh.end());
    } else {
        // The two lists have no key in common, as `fresh` holds only keys not found before.
        // Entries at 10 and 30 merged with one at 20 give 10, 20, 30.
        m_steps += m_entries.size();
        std::vector<Entry> merged;
        merged.reserve(m_entries.size() + fresh.size());
        std::merge(m_entries.begin(), m_entries.end(), fresh.begin(), fresh.end(), std::back_inserter(merged),
                   [](const Entry& a, const Entry& b) { return a.ticks < b.ticks; });
        m_entries = std::move(merged);
    }
    // Positions may have shifted, so the next search starts from the front.
    m_hint = 0;
}

void T_TimeList::sort_channel_order()
{
    for (Entry& e : m_entries)
        e.mark->sort_channel_order();
}

bool T_MesuredData::has_active_pressure_channels() const
{
    return (device_info.ActiveChannels & 0x0007) != 0;
}

bool T_MesuredData::has_conductivity_channels()
{
    const T_Device_Info& d = device_info;
    // Worked out anew at each call, so the stored flag follows a change of device_info only when
    // this is called again.
    conductivity_channel_present = d.Class == 5 && d.Group == 10 && (d.ActiveChannels & ((1u << 10) | (1u << 11))) != 0;
    return conductivity_channel_present;
}
