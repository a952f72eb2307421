#pragma once
// The device configuration record without widgets: what the programming pages
// hold as plain values, its packing into the device model, the encodings of
// the twelve user values, and the figures the pages show (memory size,
// maximum recording time, next quarter hour, cup choice).

#include "core/YUtils.h"
#include "core/physical_units.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class T_Device;
struct T_Device_Configuration;

enum TLoggingMode { lmStandard, lmTable };

namespace config_record {

using Bytes4 = std::array<std::uint8_t, 4>;

constexpr Bytes4 waterLevelMark{72, 50, 79, 32}; // "H2O "
constexpr std::uint8_t conversionMarker = 32;
constexpr std::uint8_t overflowMarker = 1;
constexpr int overflowConversion = 3;
constexpr Bytes4 manualStartMark{2, 0, 0, 0};
constexpr int uvMarker = 0, uvDescriptor = 1, uvLengthB = 2, uvHeightA = 3, uvOffset = 4, uvDensity = 5;
constexpr int uvValue3 = 6, uvManualStart = 7, uvCup = 11;
constexpr float defaultDensity = 998.2f;
constexpr double cupMin = 0.01, cupMax = 10.0;
constexpr double cupStandard = 0.1, cupSecond = 0.2;
constexpr int recordModusTable = 66;
constexpr std::uint32_t maxWord = 0xFFFF;
constexpr int presetCount = 17;
constexpr int lastPresetWithout0310 = 14; // 12 h: parameter 5 carries no more
constexpr int loggingTableItems = 15;
constexpr int eventTypeCount = 5;
// Start modes of the pages: at the write, or at a date and time.
constexpr int startImmediately = 0, startCertain = 1;

// IEEE single <-> its four bytes, most significant first.
float single_of(const Bytes4& b);
Bytes4 bytes_of(float v);

// User value 1 for a conversion (0..2) or the overflow with its form factor.
float descriptor(int conversion, int formfactor_index);
struct Descriptor {
    std::optional<int> conversion;       // unchanged when absent
    std::optional<int> formfactor_index; // only for the overflow
};
Descriptor decode_descriptor(float user_value_1);
bool has_water_level_mark(float user_value_0);

// Record mode word: fixed interval bit 0, event type i as bit i+1 (ORed; -1 adds nothing).
std::uint16_t record_modus(bool fixed, bool event_control, int event_type);
// Trigger-channel mask for the trigger channel n (-1 when none).
std::uint8_t rec_mod_channel(int device_class, int group, bool event_control, int event_type, int n);
// The trigger channel a mask names (0 when none).
int trigger_channel_of_mask(int device_class, int group, std::uint8_t mask);
// The event type a record mode word names: the first set bit of 1..5 (0 when none).
int event_type_of_modus(std::uint16_t modus);

// The quantity a channel measures; none for a channel without unit (the rain counter).
std::optional<TUnitKind> channel_quantity(int ch);
constexpr int eventTypeDelta = 2; // "Save if delta CH > Value 1"
// What a trigger value of channel `ch` is under an event type: a rise for the delta
// type, a reading for the others, a plain number on a channel without unit.
TValueSort trigger_sort(int ch, int event_type);

// Memory size in MBit for a page span (8000 counts as 2).
int memory_mbit(int first_page, int last_page);

// Track-bar position -> interval in seconds (0 outside 0..16).
std::uint32_t interval_of_index(int position);

// The next full quarter hour after `now` (local time).
TDateTime next_quarter_hour(TDateTime now);
// True for start mode 1 when the moment lies before `now`.
bool start_time_in_past(int start_mode, TDateTime moment, TDateTime now);

struct RecordingTime {
    double samples = 0;
    std::uint64_t seconds = 0;
};
// Samples of n channels at d seconds that fit M MBit, and the time they span.
RecordingTime max_recording_time(int mbit, int channels, std::uint32_t interval);
// "Maximum Recording Time 0 y  -  0 m  -  10 d  -  15 h  -  8'  -  0''" (title given).
QString recording_time_text(const QString& title, std::uint64_t seconds);

struct CupChoice {
    int index = 0;    // 0 standard, 1 second size, 2 custom
    double size = 0;  // mm per count
    bool warn = false; // the stored value was out of range and was replaced
};
// The cup choice a stored user value 11 names; NaN and values outside 0.01..10 give 0.1 with a warning.
CupChoice cup_of_user_value(float user_value_11);

// Everything the programming pages hold, as plain values in device units.
struct T_Page_Values {
    QStringList comment_lines;
    QString identity;

    bool raincatcher = false;
    int cup_index = 0;
    QString cup_custom_text; // read with the user's locale

    bool wl_config = false;
    int conversion = 0;
    int formfactor_index = 0;
    // In the device's units (m, kg/m³; the form factor has none), as the edits stored them.
    double form_factor = 0, form_width = 0, length_B = 0, height_A = 0, offset = 0, density = defaultDensity;
    // Edits whose text is no number: what they hold ("offset", "Value 1", ...) and the text.
    std::vector<std::pair<QString, QString>> unreadable;

    bool fixed_interval = false;
    bool event_control = false;
    int event_type = 0;
    int trigger_channel = -1;
    TLoggingMode logging_mode = lmStandard;
    std::uint32_t fixed_seconds = 0;
    bool manual_start = false;
    std::uint32_t manual_delay_seconds = 0;
    bool manual_delay_active = false;
    std::uint32_t detect_seconds = 0;
    std::uint32_t recording_seconds = 0;
    bool recording_interval_enabled = false; // "Enable Recording Intervall after Event"
    int mean_values = 1;
    double trigger_val_1 = 0, trigger_val_2 = 0, calc_val_3 = 0;
    int memory_index = 0; // 0 endless, 1 linear
    std::uint16_t active_channels = 0;
    bool sync_clock = false;
    int start_mode = 0;         // 0 immediately, 1 certain date and time
    TDateTime start_moment = 0; // date and time of the pickers
    TDateTime now = 0;
    double configured_density = defaultDensity;
};

// Parts of the pages a logger cannot take as they stand: a custom cup volume that is no
// number from 0.01 to 10 mm, a set start before 1 January 2000.
bool cup_refused(const T_Page_Values& v);
bool start_refused(const T_Page_Values& v);
// The moment a start set on the pages takes in place of one the logger cannot take.
TDateTime earliest_start();

// Why the pages cannot become a configuration (a number that cannot be read,
// a value out of range), or nothing when they can.
std::optional<QString> check_pages(const T_Page_Values& v);
// Fills the device's configuration fields and user values from the pages.
// Checks first: on a refusal the device is left as it was and the reason returned.
std::optional<QString> pack_configuration(const T_Page_Values& v, T_Device& device);

// The problems the confirmation lists: values that do not fit the device's 16-bit fields.
QStringList word_overflows(const T_Page_Values& v, bool interval_in_parameter_5);

// The comment stream: each line, CR LF, in the ANSI code page, then 0xFF.
QByteArray comment_stream(const QStringList& lines);
// The lines of a comment stream (up to its 0xFF).
QStringList comment_lines(const QByteArray& stream);

// The configuration file's holder from the device model, and back.
T_Device_Configuration configuration_of(const T_Device& device);
// Takes a loaded file into the connected device: refuses a file of another
// class or group, keeps the device's hardware identity and conductivity
// fields, and its identity text and comment unless the file was saved from
// it; pads the logging table to 15 items. Nothing changes on a refusal.
std::optional<QString> apply_loaded_configuration(const T_Device_Configuration& file, T_Device& device);

} // namespace config_record
