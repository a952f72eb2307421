#pragma once
// The in-memory model of one recording: its instants (time marks) with the
// readings of each channel, the computed water levels, the device description
// and the viewer's choices for it.

#include "data/device_information.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// One reading; -9999 stands for a missing value wherever values are shown.
struct T_Measurement {
    static constexpr double kMissingValue = -9999.0;

    int channel_number = -1;
    double meas_value = kMissingValue;
};

// The readings of one instant, in the order they were added. Marks filed
// together share one block of readings that their list keeps; a mark that
// outgrows its share, or is copied, takes storage of its own.
class T_ReadingList {
public:
    using value_type = T_Measurement;
    using size_type = std::size_t;
    using iterator = T_Measurement*;
    using const_iterator = const T_Measurement*;

    T_ReadingList() = default;
    T_ReadingList(std::initializer_list<T_Measurement> readings);
    explicit T_ReadingList(const std::vector<T_Measurement>& readings);
    T_ReadingList(const T_ReadingList& other);
    // Shared readings are copied: the copy must not depend on the block.
    T_ReadingList(T_ReadingList&& other);
    T_ReadingList& operator=(const T_ReadingList& other);
    T_ReadingList& operator=(T_ReadingList&& other);
    ~T_ReadingList() { release(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T_Measurement* data() const { return m_data; }
    const T_Measurement* begin() const { return m_data; }
    const T_Measurement* end() const { return m_data + m_size; }
    T_Measurement* begin() { return m_data; }
    T_Measurement* end() { return m_data + m_size; }
    const T_Measurement& operator[](std::size_t i) const { return m_data[i]; }
    const T_Measurement& at(std::size_t i) const;
    const T_Measurement& front() const { return m_data[0]; }
    const T_Measurement& back() const { return m_data[m_size - 1]; }

    void push_back(const T_Measurement& m);
    void reserve(std::size_t n);
    void clear() { m_size = 0; }
    // Uses `room` readings at `first`, kept alive by the caller, until it needs more.
    void use_shared(T_Measurement* first, std::size_t room);

private:
    void assign(const T_Measurement* first, std::size_t n);
    void release();

    T_Measurement* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    bool m_owned = false;
};

// One instant with the readings taken at it, in the order they were added.
class T_TimeMark {
public:
    T_TimeMark() = default;
    explicit T_TimeMark(double time) : m_time(time) {}

    double time() const { return m_time; }
    void set_time(double t) { m_time = t; }

    const T_ReadingList& ch_list() const { return m_ch_list; }
    void set_ch_list(const std::vector<T_Measurement>& list) { m_ch_list = T_ReadingList(list); }

    // Appends without looking for a reading of the same channel.
    void add_ch_and_val(const T_Measurement& m) { m_ch_list.push_back(m); }
    void reserve(std::size_t readings) { m_ch_list.reserve(readings); }
    // The first reading of that channel, or nullptr.
    const T_Measurement* get_value_by_ch(int ch) const;
    // Ascending channel order, keeping the order of equal channels.
    void sort_channel_order();

private:
    friend class T_TimeList;
    double m_time = 0;
    T_ReadingList m_ch_list;
};

struct T_ViewerOptions {
    std::uint16_t selected_channels = 0;
    int selection_case = -1;
    int selected_ch = 0;
};

// Time marks kept in time order and filed under a key: the time rounded to
// 1e-7 day. Marks whose times round alike share one entry.
class T_TimeMarkBatch;

class T_TimeList {
public:
    // The key of a time: the rounded time in the general number form with
    // the user's decimal separator ("41000,5" or "41000.5").
    static QString key_of(double time);
    // The time rounded to 7 decimals of a day (ties to even).
    static double rounded(double time);

    int count() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    T_TimeMark& at(int i) { return *m_entries[static_cast<std::size_t>(i)].mark; }
    const T_TimeMark& at(int i) const { return *m_entries[static_cast<std::size_t>(i)].mark; }
    QString key(int i) const;

    // Files the mark under its key; a list that holds the key already takes
    // nothing and returns false (the mark is dropped).
    bool add(std::unique_ptr<T_TimeMark> mark);
    T_TimeMark* find(double time);
    const T_TimeMark* find(double time) const;
    int find_exact_index(double time) const;
    // Index of the first instant at or after the time, -1 when none.
    int find_nearest_index(double time) const;
    void clear() { m_entries.clear(), m_owned.clear(), m_blocks.clear(), m_reading_blocks.clear(), m_hint = 0; }
    void sort_channel_order();
    // Files a whole batch; see T_TimeMarkBatch.
    void add(T_TimeMarkBatch&& batch);
    // The keys compared and entries moved since the list was made: the work
    // of filing and finding its marks, counted the same on any machine.
    std::uint64_t steps() const { return m_steps; }

private:
    struct Entry {
        std::int64_t ticks;
        T_TimeMark* mark;
    };
    static std::int64_t ticks_of(double time);
    // Position of the first entry whose ticks are not below `ticks`.
    std::size_t lower_bound(std::int64_t ticks) const;

    std::vector<Entry> m_entries;
    // Owners of the marks: those added one by one, and those a batch made
    // together in one block (a recording holds hundreds of thousands).
    std::vector<std::unique_ptr<T_TimeMark>> m_owned;
    std::vector<std::unique_ptr<T_TimeMark[]>> m_blocks;
    // The readings of a batch's marks, one block per batch.
    std::vector<std::unique_ptr<T_Measurement[]>> m_reading_blocks;
    // Builders look times up in order; the last hit makes the next one cheap.
    mutable std::size_t m_hint = 0;
    mutable std::uint64_t m_steps = 0;
};

// The readings of many instants, collected in any order and filed in one go
// (a sort, then a merge), so a file of falling or shuffled times costs no more
// than a sorted one. Filing gives what adding them one by one in `order` gives:
// readings of one key join one mark in ascending `order` (equal orders in the
// order added), a new mark takes the time of its first reading, and a key the
// list holds already takes the readings into its mark.
class T_TimeMarkBatch {
public:
    void reserve(std::size_t readings) { m_items.reserve(readings); }
    void add(double time, const T_Measurement& reading, std::uint64_t order)
    {
        m_items.push_back(Item{time, order, reading, true});
    }
    // An instant known without a reading.
    void add_instant(double time, std::uint64_t order) { m_items.push_back(Item{time, order, {}, false}); }
    bool empty() const { return m_items.empty(); }

private:
    friend class T_TimeList;
    struct Item {
        double time;
        std::uint64_t order;
        T_Measurement reading;
        bool has_reading;
    };
    std::vector<Item> m_items;
};

class T_MesuredData {
public:
    double start_time = 0;
    // The key under which the measured-data list files the recording.
    QString record_number;
    bool stored2file = false;
    // True: read from a device in this session; false: read from a file.
    bool source = false;
    bool selected = false;
    T_Device_Info device_info;
    T_ViewerOptions viewer_options;
    // Share of the logger's data memory in percent.
    double size = 0;
    bool is_EJU = false;
    QString file_name;
    // For the user, once, when the recording is opened: what of its file was
    // damaged and left out (empty for a sound file).
    QString read_damage;
    bool has_table = false;
    bool has_WL_schema = false;
    bool has_user_meas = false;
    int user_meas_row = 0;
    int user_meas_col = 0;
    // Manual-readings table, row by row (rows x columns cells).
    QStringList user_meas_list;
    QStringList user_meas_comment;
    bool conductivity_channel_present = false;

    T_TimeList& time_list() { return m_time_list; }
    const T_TimeList& time_list() const { return m_time_list; }
    T_TimeList& WL_time_list() { return m_WL_time_list; }
    const T_TimeList& WL_time_list() const { return m_WL_time_list; }

    bool add_time_mark(std::unique_ptr<T_TimeMark> mark) { return m_time_list.add(std::move(mark)); }
    bool add_WL_time_mark(std::unique_ptr<T_TimeMark> mark) { return m_WL_time_list.add(std::move(mark)); }
    void add_time_marks(T_TimeMarkBatch&& batch) { m_time_list.add(std::move(batch)); }
    T_TimeMark* find_time_mark_by_time(double t) { return m_time_list.find(t); }
    int find_exact_INDEX_by_time(double t) const { return m_time_list.find_exact_index(t); }
    int find_exact_WL_INDEX_by_time(double t) const { return m_WL_time_list.find_exact_index(t); }
    int find_nearest_INDEX_by_time(double t) const { return m_time_list.find_nearest_index(t); }
    void sort_channelOrder_in_timelist() { m_time_list.sort_channel_order(); }
    void clean_WL_time_list() { m_WL_time_list.clear(); }

    // Any of the pressure channels 0..2 active.
    bool has_active_pressure_channels() const;
    // Class 5 group 10 with channel 10 or 11 active; remembered in
    // conductivity_channel_present.
    bool has_conductivity_channels();

private:
    T_TimeList m_time_list;
    T_TimeList m_WL_time_list;
};

// One value of the online history.
struct T_Messwert {
    double wert = 0;
};
