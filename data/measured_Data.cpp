#include "measured_Data.h"

#include "core/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
constexpr double kTicksPerDay = 1e7;
// Beyond this a time has no 1e-7 day resolution left in a double.
constexpr double kMaxTickedTime = 9e11;
} // namespace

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
    if (std::isnan(time))
        return std::numeric_limits<std::int64_t>::min();
    const double t = std::clamp(time, -kMaxTickedTime, kMaxTickedTime);
    return static_cast<std::int64_t>(std::nearbyint(t * kTicksPerDay));
}

double T_TimeList::rounded(double time)
{
    if (!std::isfinite(time) || std::fabs(time) > kMaxTickedTime)
        return time;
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
        if (p < n && m_entries[p].ticks >= ticks && (p == 0 || m_entries[p - 1].ticks < ticks))
            return m_hint = p;
    }
    if (n == 0 || m_entries.back().ticks < ticks)
        return n;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), ticks,
                               [](const Entry& e, std::int64_t t) { return e.ticks < t; });
    return m_hint = static_cast<std::size_t>(it - m_entries.begin());
}

bool T_TimeList::add(std::unique_ptr<T_TimeMark> mark)
{
    if (!mark)
        return false;
    const std::int64_t ticks = ticks_of(mark->time());
    const std::size_t pos = lower_bound(ticks);
    if (pos < m_entries.size() && m_entries[pos].ticks == ticks)
        return false;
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
    const std::size_t pos = lower_bound(ticks_of(time));
    return pos < m_entries.size() ? static_cast<int>(pos) : -1;
}

void T_TimeList::add(T_TimeMarkBatch&& batch)
{
    std::vector<T_TimeMarkBatch::Item> items = std::move(batch.m_items);
    const std::size_t perMark = batch.m_readings_per_mark;
    struct Key {
        std::int64_t ticks;
        std::uint64_t order;
        std::size_t item;
        bool operator<(const Key& o) const { return ticks != o.ticks ? ticks < o.ticks : order < o.order; }
    };
    std::vector<Key> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys[i] = Key{ticks_of(items[i].time), items[i].order, i};
    // Files and devices mostly deliver their readings in time order already;
    // equal keys keep the order they were added in.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::stable_sort(keys.begin(), keys.end());

    std::size_t newMarks = 0;
    for (std::size_t g = 0; g < keys.size();) {
        const std::int64_t key = keys[g].ticks;
        const std::size_t pos = lower_bound(key);
        if (!(pos < m_entries.size() && m_entries[pos].ticks == key))
            ++newMarks;
        while (g < keys.size() && keys[g].ticks == key)
            ++g;
    }
    std::unique_ptr<T_TimeMark[]> block;
    if (newMarks > 0)
        block = std::make_unique<T_TimeMark[]>(newMarks);
    std::vector<Entry> fresh;
    fresh.reserve(newMarks);
    for (std::size_t g = 0; g < keys.size();) {
        const std::int64_t key = keys[g].ticks;
        std::size_t end = g;
        while (end < keys.size() && keys[end].ticks == key)
            ++end;
        const std::size_t pos = lower_bound(key);
        T_TimeMark* mark = nullptr;
        if (pos < m_entries.size() && m_entries[pos].ticks == key) {
            mark = m_entries[pos].mark;
        } else {
            mark = &block[fresh.size()];
            mark->set_time(items[keys[g].item].time);
            mark->reserve(perMark);
            fresh.push_back(Entry{key, mark});
        }
        for (; g < end; ++g)
            if (items[keys[g].item].has_reading)
                mark->add_ch_and_val(items[keys[g].item].reading);
    }
    if (fresh.empty())
        return;
    m_blocks.push_back(std::move(block));
    if (m_entries.empty() || m_entries.back().ticks < fresh.front().ticks) {
        m_entries.insert(m_entries.end(), fresh.begin(), fresh.end());
    } else {
        std::vector<Entry> merged;
        merged.reserve(m_entries.size() + fresh.size());
        std::merge(m_entries.begin(), m_entries.end(), fresh.begin(), fresh.end(), std::back_inserter(merged),
                   [](const Entry& a, const Entry& b) { return a.ticks < b.ticks; });
        m_entries = std::move(merged);
    }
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
    conductivity_channel_present = d.Class == 5 && d.Group == 10 && (d.ActiveChannels & ((1u << 10) | (1u << 11))) != 0;
    return conductivity_channel_present;
}
