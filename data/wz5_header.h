#pragma once
// The native measurement file as a recording: the header document that
// describes device, configuration, recording, manual readings and channel
// list, and the samples keyed by that list.

#include "YWEZ_file.h"
#include "channel_spec.h"
#include "measured_Data.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wz5 {

// The record size as a file header holds it: the writer's two-decimal text, read back.
double header_record_size(double size);

// Every line of the header of one recording (one Transmitter).
QStringList native_header(const T_MesuredData& rec, const std::vector<T_channel_spec>& channels,
                          const T_Short_Names& names);
// The recording's readings, mark by mark, keyed by the channel list. A reading
// of a channel the list lacks throws EWZ5Error before anything is written.
std::vector<T_Meas> native_samples(const T_MesuredData& rec, const std::vector<T_channel_spec>& channels);
// Writes the recording as a native file through the shared raw model; the
// names are the short names for the recording's GSM type.
void write_native_file(const QString& fileName, const T_MesuredData& rec, const T_Short_Names& names);

// The lines of one Transmitter of a file that holds several recordings: the
// shorter form without "StartTDateTime" (the reader takes "StartTime"), with
// the user values in the general form and the water-level set-up before the
// channel list.
QStringList combined_transmitter(const T_MesuredData& rec, const std::vector<T_channel_spec>& channels,
                                 const T_Short_Names& names);
// Writes several recordings into one native file, one Transmitter each; the
// channel keys count on across the recordings so every channel has its own.
// The programs only read such files (they come from elsewhere); the layout
// has no place for the interval, battery, trigger values or manual readings.
// Tests write them with this.
void write_combined_file(const QString& fileName, const std::vector<const T_MesuredData*>& recs,
                         const T_Short_Names& names);

// One Transmitter of a native header into a recording (samples excluded).
// `configured_density` stands in when the header holds no water-level set-up.
void read_native_transmitter(const QDomElement& transmitter, T_MesuredData& rec, double configured_density);
// The Transmitter's channel list; a count above the channels present throws.
std::vector<T_channel_spec> read_channel_list(const QDomElement& transmitter);
// Files every sample as a reading of each listed channel of its key, in one
// pass over the samples. Throws EWZ5Error for a key listed more than 15 times.
// Returns the channel-list entries the samples were matched against: the work
// of the mapping, one per reading filed when each sample finds its key at once.
std::size_t map_samples(T_MesuredData& rec, const std::vector<T_channel_spec>& channels,
                        const std::vector<T_Meas>& samples);
// What the user reads about samples of a file that were no reading; empty when none were.
QString damage_text(const T_Sample_Damage& damage);
// The same for one file, as a window shows it: the file's path, then the damage.
QString damaged_file_text(const QString& fileName, const QString& damage);
// Reads a native file: one recording per Transmitter, in file order; each names
// in `read_damage` what of its file's samples was left out.
// Throws EWZ5Error for a file that cannot be read or parsed.
std::vector<std::unique_ptr<T_MesuredData>> read_native_recordings(const QString& fileName, double configured_density,
                                                                   std::vector<T_channel_spec>* channels = nullptr);
// Reads a native file; the recording of its last Transmitter, nullptr when
// there is none. Throws EWZ5Error for a file that cannot be read or parsed.
std::unique_ptr<T_MesuredData> read_native_file(const QString& fileName, double configured_density,
                                                std::vector<T_channel_spec>* channels = nullptr);

} // namespace wz5
