#pragma once
// The rows of the confirmation shown before a configuration is written, built
// from the texts the programming pages show, and the checks that keep a
// configuration that would not record from being confirmed.

#include "programming/config_record.h"

#include <QString>
#include <QStringList>

#include <vector>

// One row of the confirmation list.
struct T_Zeile {
    enum Typ { Spacer = 0, Title = 1, Item = 2 };
    int _typ = Spacer;
    bool _enable = false;
    QString _title, _value, _unit;
    QString _icon; // bitmap in the program's img folder; empty for none
    bool operator==(const T_Zeile&) const = default;
};

// The captions and texts of the pages that the rows repeat.
struct T_Confirm_Input {
    // start
    bool manual_start_rows = false; // class 5 group 6 with manual start ticked
    bool delay_enabled = false;
    QString delay_text; // hh:mm:ss
    int start_mode = 0;
    QString start_mode_text, start_date_text, start_time_text;
    bool start_in_past = false; // the logger would start recording at once
    bool clock_set = false;     // the write sets the logger's clock to the PC clock
    bool clock_off = false;     // the logger's clock is shown off the PC clock
    // intervals
    TLoggingMode logging_mode = lmStandard;
    QString fixed_box_caption;
    bool fixed = false;
    int fixed_days = 0;
    QString fixed_time_text;
    bool fixed_zero = false; // days and time both 0
    // events
    bool event = false;
    QString detect_caption, detect_text;
    QString rec_caption, rec_text;
    bool rec_enabled = false;
    QString event_caption, event_type_text;
    int event_type = 0;
    QString trigger_caption, trigger_text;
    QString valu1_caption, valu1_text, unit1;
    QString valu2_caption, valu2_text, unit2;
    QString mean_caption, mean_text, mean_label;
    // water level
    bool wl = false;
    int conversion = 0;
    QString conversion_caption, conversion_text;
    QString B_caption, B_text, B_unit;
    QString A_caption, A_text, A_unit;
    QString offset_caption, offset_text, offset_unit;
    QString density_caption, density_text, density_unit;
    QString overflow_caption;
    QString ff_caption, ff_text;
    QString fw_caption, fw_text, fw_unit;
    QString v1_caption, v1_text, v1_unit;
    QString v2_caption, v2_text, v2_unit;
    QString v3_caption, v3_text, v3_unit;
    // the memory mode written, as the page names it
    QString memory_caption, memory_text;
    // identity
    QString id_caption, id_text, comment_caption, comment_text;
    // 16-bit fields that would not fit
    QStringList overflows;
    // Why the logging table cannot be written (table mode only); empty when it can.
    QString table_problem;
    // Why the write would refuse the configuration; empty when it would take it.
    QString refusal;
};

struct T_Confirm_Rows {
    std::vector<T_Zeile> rows;
    bool ok_enabled = true;
};

T_Confirm_Rows confirmation_rows(const T_Confirm_Input& in);

// The battery warning: a conductivity logger logging a conductivity channel faster than once a minute.
bool conductivity_battery_warning(bool allows_conductivity, bool conductivity_channel_active,
                                  std::uint32_t fixed_seconds);
