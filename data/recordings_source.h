#pragma once
// What the file view needs of the data handler, which lives in a folder
// above this one. The program installs a provider that returns the data
// handler in force; callers ask the provider at each use, since the main
// window may renew the handler (TALV2 mode), and never keep what it gave.

#include "measurement_list.h"

#include <QString>

#include <functional>

class T_Recordings_Source {
public:
    virtual ~T_Recordings_Source() = default;
    virtual T_Mesured_Data_List& measurement_list() = 0;
    // The file name (no folder) of the loaded recording with that record
    // number; empty when none is loaded.
    virtual QString get_filename(bool name_convention, const QString& rec_no) const = 0;
};

using T_Recordings_Source_Provider = std::function<T_Recordings_Source*()>;

// nullptr uninstalls; then current_recordings_source() gives nullptr.
void set_recordings_source_provider(T_Recordings_Source_Provider provider);
T_Recordings_Source* current_recordings_source();
