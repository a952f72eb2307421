/*
 * Keeps the recordings in a vector in insertion order and finds one by scanning their keys from
 * the front, so the earliest of several equal keys wins.
 */
#include "device/wezMemory.h"

#include <algorithm>

void T_WEZ_Memory::add_Record(std::unique_ptr<T_WEZ_Record> record)
{
    // A null pointer is dropped here, so the lookups below can dereference each entry unchecked.
    if (record)
        f_record_list.push_back(std::move(record));
}

T_WEZ_Record* T_WEZ_Memory::get_Record(const QString& rec_no) const
{
    auto it =
        std::find_if(f_record_list.begin(), f_record_list.end(), [&](const auto& r) { return r->Record_No == rec_no; });
    return it == f_record_list.end() ? nullptr : it->get();
}

QStringList T_WEZ_Memory::index() const
{
    QStringList keys;
    for (const auto& r : f_record_list)
        keys << r->Record_No;
    return keys;
}
