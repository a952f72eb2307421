#pragma once
// All loaded recordings, in the order they were added, keyed by record number
// (compared without regard to case; duplicates are accepted).

#include "measured_Data.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class T_Mesured_Data_List {
public:
    static T_Mesured_Data_List& getInstance();
    // Empties the one list (tests).
    static void resetInstance();

    int count() const { return static_cast<int>(m_list.size()); }
    const QString& key(int i) const { return m_list[static_cast<std::size_t>(i)].first; }
    T_MesuredData* at(int i) const { return m_list[static_cast<std::size_t>(i)].second.get(); }
    // For a window that keeps the recording: it lives on when the list lets it go.
    std::shared_ptr<T_MesuredData> shared_at(int i) const { return m_list[static_cast<std::size_t>(i)].second; }

    // Files the recording under its record number as it is now; later changes
    // of the number do not re-key it.
    T_MesuredData* add_measured_data(std::unique_ptr<T_MesuredData> dat);
    T_MesuredData* get_measured_data_by_recNo(const QString& rcNo) const;
    int get_index_by_MeasuredData(const T_MesuredData& dat) const;
    void remove_measured_data_by_recNo(const QString& rcNo);
    void remove_measured_data_by_Index(int ind);
    void clean_measurement_list() { m_list.clear(); }
    // Whether a recording read from this file is held: one file under any of
    // its names (relative, with "." or "//", through a link). Letter case counts.
    bool check_by_filename(const QString& name) const;

private:
    int index_of(const QString& rcNo) const;

    std::vector<std::pair<QString, std::shared_ptr<T_MesuredData>>> m_list;
};
