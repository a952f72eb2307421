#pragma once
// The recordings read in one exchange, in the order they were read.

#include "device/wezRecord.h"

#include <QStringList>

#include <memory>
#include <vector>

class T_WEZ_Memory {
public:
    // Appended under its record key; a repeated key keeps both recordings.
    void add_Record(std::unique_ptr<T_WEZ_Record> record);
    // The first recording stored under the key, or null.
    T_WEZ_Record* get_Record(const QString& rec_no) const;
    // The keys in the order the recordings were added.
    QStringList index() const;
    void clean_memory() { f_record_list.clear(); }
    int size() const { return int(f_record_list.size()); }

private:
    std::vector<std::unique_ptr<T_WEZ_Record>> f_record_list;
};
