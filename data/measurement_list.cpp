/*
 * Holds the loaded recordings and finds them by record number, by object or by source file.
 * Searches by number run from the front, so among recordings of one number the first added is
 * found. An unknown number gives index -1, which the lookup turns into nullptr and the removal
 * ignores.
 */
#include "measurement_list.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The name the file system knows the file by; a file not there keeps its cleaned absolute name.
QString held_file_key(const QString& name)
{
    const QFileInfo fi(name);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

} // namespace

T_Mesured_Data_List& T_Mesured_Data_List::getInstance()
{
    static T_Mesured_Data_List instance;
    return instance;
}

void T_Mesured_Data_List::resetInstance()
{
    getInstance().clean_measurement_list();
}

T_MesuredData* T_Mesured_Data_List::add_measured_data(std::unique_ptr<T_MesuredData> dat)
{
    if (!dat)
        return nullptr;
    // Taken before the move, which leaves `dat` empty.
    T_MesuredData* p = dat.get();
    m_list.emplace_back(dat->record_number, std::move(dat));
    return p;
}

int T_Mesured_Data_List::index_of(const QString& rcNo) const
{
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].first.compare(rcNo, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

T_MesuredData* T_Mesured_Data_List::get_measured_data_by_recNo(const QString& rcNo) const
{
    const int i = index_of(rcNo);
    return i < 0 ? nullptr : at(i);
}

int T_Mesured_Data_List::get_index_by_MeasuredData(const T_MesuredData& dat) const
{
    // A loaded file is found as itself: another file of its recording shares its record number.
    for (int i = 0; i < count(); ++i)
        if (at(i) == &dat)
            return i;
    // Reached for an object that is not in the list itself, such as a copy; the first recording of
    // its number then stands for it.
    return index_of(dat.record_number);
}

void T_Mesured_Data_List::remove_measured_data_by_recNo(const QString& rcNo)
{
    remove_measured_data_by_Index(index_of(rcNo));
}

void T_Mesured_Data_List::remove_measured_data_by_Index(int ind)
{
    if (ind < 0 || ind >= count())
        return;
    // Recordings behind it move down by one, so an index taken earlier may now name another
    // recording.
    m_list.erase(m_list.begin() + ind);
}

bool T_Mesured_Data_List::check_by_filename(const QString& name) const
{
    const QString key = held_file_key(name);
    // Names are compared as they stand first; only when they differ is the held name looked up on
    // disk, and an empty one is not.
    for (const auto& entry : m_list)
        if (entry.second->file_name == name ||
            (!entry.second->file_name.isEmpty() && held_file_key(entry.second->file_name) == key))
            return true;
    return false;
}
