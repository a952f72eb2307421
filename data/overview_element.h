#pragma once
// Entries of the stored-file overview and of the catalogue: one transmitter
// of a stored file, and one file found by a folder scan.

#include "data/device_information.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// One stored file's transmitter entry. The description is a copy, so an
// element made as a search key never owns the caller's description.
struct T_OverviewElement {
    int ID = 0; // row id in the catalogue
    int SN = 0;
    QString typ;
    double StartTime = 0;
    double rec_size = 0; // percent of the logger memory
    QString file_path;   // full path
    QString conversion;  // remembered export format token
    std::int64_t size = 0;
    double time_stamp = 0;
    T_Device_Info deviceInfo;
};

// One file found by a folder scan.
struct T_File_Info {
    QString pfad; // folder, with a trailing "/"
    QString name;
    std::int64_t size = 0;
    double time_stamp = 0;
};

// What a folder scan into the catalogue found and did.
struct T_Scan_Result {
    bool started = false; // false while another scan runs
    int files = 0;
    int registered = 0; // new file rows
    int skipped = 0;    // files whose header could not be read
    int backups = 0;    // copies in a backup folder, which are no recordings of their own
    QStringList reasons; // per skipped file: its path and why
    QStringList unread;  // per folder that could not be listed: its path and why; the rows of its files kept
    QString catalogue_error; // why rows could not be written; empty when every row could
    bool unreachable = false; // the folder, or a folder of it with rows, lies on a drive away: those rows kept
    QString folder;           // the folder searched
};
