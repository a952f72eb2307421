#pragma once
// Whether a recording is stored in the data folder, and where. Every door
// that stores a recording or tells the user it is stored asks here: the read,
// the table of contents, the catalogue scan and the save as a native file.

#include "overview_element.h"

#include <QString>

#include <optional>
#include <vector>

struct T_MesuredData;

// What identifies one recording of a logger.
struct T_Recording_Key {
    int sn = 0;
    double start_time = 0;
    // Percent of the logger memory as read; none when any size will do.
    std::optional<double> size;
    // The last moment read with a reading: the size counts whole memory pages,
    // so a running record read again may have grown on the same page. None:
    // any end will do.
    std::optional<double> last_time;
};

T_Recording_Key recording_key(const T_MesuredData& rec);

namespace stored_recording {
// Whether one transmitter entry of a file header is this recording: serial
// number, start time to the second and, when the key has one, the size as the
// header rounds it.
bool is(const T_OverviewElement& entry, const T_Recording_Key& key);

// The file in the data folder (its backup copies excepted) that holds this
// recording (its header names it and, for a key with a last moment, its
// samples reach that moment), empty when none:
// - a file the catalogue lists for it, when its header holds it;
// - else `named`, when its header holds it;
// - else, when the catalogue listed the recording in a file that is gone or
//   holds another recording now, a file of the data folder that holds it.
//   `listed`, when given, are the data folder's files as last read: they are
//   tried first, then the folder is searched.
// A file found is registered; every catalogue row met is made to agree with
// the file it names (the row of a gone file goes). While the data folder is
// missing or empty (not mounted; an empty backup folder counts as empty) no
// row is settled: a row whose file is not there still names where the
// recording is stored.
QString where(const T_Recording_Key& key, const QString& named = {},
              const std::vector<T_OverviewElement>* listed = nullptr);

// A catalogue row whose file now holds other recordings (its header read,
// the row's recording not in it) is settled: the file's rows become what it
// holds, and the row's recording is looked for as `where` looks for a moved
// one. Returns where that recording is now (empty when nowhere); none when
// the row stands: its file holds it, is gone or cannot be read.
std::optional<QString> settle_row(const T_OverviewElement& row);
} // namespace stored_recording
