/*
 * Turns the values and captions in a T_Confirm_Input into the ordered rows of a confirmation list,
 * plus a flag saying whether the configuration may be confirmed. confirmation_rows runs the
 * section helpers in display order, and they all append to one shared Rows collector, so the order
 * of the calls is the order on screen. Of the helpers only intervalRows judges the input; the
 * others just choose which rows to show and which to mark as disabled. A separate predicate
 * decides on the battery warning for conductivity measurement.
 */
#include "programming/confirm_rows.h"

#include "programming/texts.h"

namespace {

// In seconds, as it is compared with the fixed interval.
constexpr std::uint32_t batteryWarningInterval = 60;


// Collects rows in the order they are added. The braced initialisers follow the member order of
// T_Zeile (kind, enable flag, text, value, unit, icon), so reordering those members would put
// texts in the wrong columns.
class Rows {
public:
    // An empty row relies on the member defaults of T_Zeile to stand for a gap.
    void spacer() { rows.push_back({}); }
    void title(const QString& t, bool enable = true, const QString& icon = {})
    {
        rows.push_back({T_Zeile::Title, enable, t, {}, {}, icon});
    }
    void item(const QString& t, const QString& v, const QString& u = {}, bool enable = true, const QString& icon = {})
    {
        rows.push_back({T_Zeile::Item, enable, t, v, u, icon});
    }
    // Keeps a setting that does not apply in the list, with its enable flag cleared, instead of
    // dropping it.
    void off(const QString& t, const QString& v, const QString& u = {}) { item(t, v, u, false); }
    std::vector<T_Zeile> rows;
};

// Manual start and timed start exclude each other, while the clock row can follow either. If both
// clock flags were set, clock_set would win; with neither set there is no clock row.
void startRows(Rows& r, const T_Confirm_Input& in)
{
    if (in.manual_start_rows) {
        r.title(translated("hand_start", "Manual Start"));
        if (in.delay_enabled) {
            r.item(translated("delay", "Delay"), translated("enabled", "enabled"));
            r.item(translated("delay", "Delay"), in.delay_text, QStringLiteral("hh:mm:ss"));
        } else {
            r.off(translated("delay", "Delay"), translated("not_enabled", "NOT enabled"));
        }
        r.spacer();
    } else {
        r.title(translated("start_time_date", "Start Time and Date"));
        // Mode 0 has no moment to show, so its text fills the caption column; every other mode is
        // shown as date and time.
        if (in.start_mode == 0)
            r.item(in.start_mode_text, {});
        else
            r.item(translated("start_d_t", "Start Date/Time"), in.start_date_text, in.start_time_text);
        // OK writes a start already past: the confirmation says so beside it.
        if (in.start_mode != 0 && in.start_in_past)
            r.item(translated("warn_time", "StartTime is in the past !"), {});
    }
    // The user sees whether the logger's clock is set, and that it is not while it is off.
    if (in.clock_set)
        r.item(translated("clock_set", "Device clock is set to the PC clock"), {});
    else if (in.clock_off)
        r.off(translated("clock_not_set", "Device clock is off and is NOT set"), {});
    r.spacer();
}

// Adds the rows of the interval checks; false when the configuration would not record.
bool intervalRows(Rows& r, const T_Confirm_Input& in)
{
    bool ok = true;
    const QString hhmmss = translated("hhmmss", "hh:mm:ss");
    if (in.logging_mode == lmStandard) {
        r.title(in.fixed_box_caption);
        const QString notCorrect = translated("cfg_not_correct", "Configuration NOT correct !");
        const QString what = translated("f_logg_ev", " Fixed logging intervall and/or event logging");
        // Standard mode needs at least one source of records, the fixed interval or events.
        if (!in.fixed && !in.event) {
            r.item(notCorrect, what, translated("must_enab", "must be enabled !"));
            ok = false;
        }
        // A zero interval is refused only when no events are logged. With the interval enabled at
        // zero and events on, ok stays true; with both off and fixed_zero set, this row appears in
        // addition to the one above.
        if (in.fixed_zero && !in.event) {
            r.item(notCorrect, what, translated("cannot_zero", "Cannot be equal Zero !"));
            ok = false;
        }
    } else {
        r.title(translated("table_logging", "Logging Table Mode"));
        r.item(translated("logging_table", "Logging Table"), translated("enabled", "enabled"));
        // Table mode skips the fixed and event checks; an empty table_problem means the table is
        // accepted.
        if (!in.table_problem.isEmpty()) {
            r.item(translated("cfg_not_correct", "Configuration NOT correct !"), in.table_problem);
            ok = false;
        }
        r.spacer();
    }
    // Tested outside the mode branches, so an enabled fixed interval is listed in table mode too.
    if (in.fixed)
        r.item(QString::number(in.fixed_days) + QLatin1Char(' ') + translated("days", "days"), in.fixed_time_text, hhmmss);
    r.spacer();
    return ok;
}

// The section ends on the mean value row without a spacer, whether events are on or off.
void eventRows(Rows& r, const T_Confirm_Input& in)
{
    const QString hhmmss = translated("hhmmss", "hh:mm:ss");
    const QString notEnabled = translated("not_enabled", "NOT enabled");
    r.title(translated("Event Logging", "Event controlled logging"), in.event);
    r.spacer();
    if (!in.event) {
        const std::pair<QString, QString> offRows[] = {{in.detect_caption, hhmmss}, {in.rec_caption, hhmmss},
                                                       {in.event_caption, {}},      {in.trigger_caption, {}},
                                                       {in.valu1_caption, {}},      {in.valu2_caption, {}},
                                                       {in.mean_caption, {}}};
        for (const auto& [caption, unit] : offRows) {
            // Comparing addresses recognises the first element, because the binding refers to the
            // array entry itself. The gaps therefore fall between the rows, with none after the
            // last. Binding by value would break this test.
            if (&caption != &offRows[0].first)
                r.spacer();
            r.off(caption, notEnabled, unit);
        }
        return;
    }
    r.item(in.detect_caption, in.detect_text, hhmmss);
    r.spacer();
    if (in.rec_enabled)
        r.item(in.rec_caption, in.rec_text, hhmmss);
    else
        r.off(in.rec_caption, notEnabled, hhmmss);
    r.spacer();
    r.item(in.event_caption, in.event_type_text);
    r.spacer();
    // Event type 0 uses neither a trigger channel nor values, type 1 uses both values, and the
    // other types use value 1 only.
    if (in.event_type == 0) {
        r.off(in.trigger_caption, notEnabled);
        r.spacer();
        r.off(in.valu1_caption, notEnabled);
        r.spacer();
        r.off(in.valu2_caption, notEnabled);
        r.spacer();
    } else {
        r.item(in.trigger_caption, in.trigger_text, in.unit1);
        r.spacer();
        r.item(in.valu1_caption, in.valu1_text, in.unit1);
        r.spacer();
        if (in.event_type == 1)
            r.item(in.valu2_caption, in.valu2_text, in.unit2);
        else
            r.off(in.valu2_caption, notEnabled);
        r.spacer();
    }
    r.item(in.mean_caption, in.mean_text, in.mean_label);
}

void waterLevelRows(Rows& r, const T_Confirm_Input& in)
{
    if (!in.wl) {
        r.title(QStringLiteral("Water Level Configuration"), false, QStringLiteral("air.bmp"));
        r.off(translated("not_enabled", "NOT enabled"), {});
        r.spacer();
        return;
    }
    // Unused lengths stay listed as disabled rows.
    const QString notUsed = translated("not_used", "NOT used");
    const auto withSpacer = [&r](const QString& t, const QString& v, const QString& u, bool enable = true,
                                 const QString& icon = {}) {
        r.item(t, v, u, enable, icon);
        r.spacer();
    };
    r.title(translated("Water Level Configuration", "Water Level Configuration"), true, QStringLiteral("water.bmp"));
    r.spacer();
    withSpacer(in.conversion_caption, in.conversion_text, {});
    // Conversion 0 uses neither length, 1 uses B only, and 2 uses B and A. Conversion 3, the
    // overflow, leaves both out and gets its own block after offset and density.
    if (in.conversion != config_record::overflowConversion) {
        if (in.conversion == 0)
            withSpacer(in.B_caption, notUsed, {}, false);
        else
            withSpacer(in.B_caption, in.B_text, in.B_unit);
        if (in.conversion == 2)
            withSpacer(in.A_caption, in.A_text, in.A_unit);
        else
            withSpacer(in.A_caption, notUsed, {}, false);
    }
    withSpacer(in.offset_caption, in.offset_text, in.offset_unit);
    withSpacer(in.density_caption, in.density_text, in.density_unit);
    if (in.conversion == config_record::overflowConversion) {
        r.title(in.overflow_caption);
        r.spacer();
        withSpacer(in.ff_caption, in.ff_text, translated("no_unit", "Without Unit"));
        withSpacer(in.fw_caption, in.fw_text, in.fw_unit);
        withSpacer(in.v1_caption, in.v1_text, in.v1_unit, true, QStringLiteral("red.bmp"));
        withSpacer(in.v2_caption, in.v2_text, in.v2_unit, true, QStringLiteral("green.bmp"));
        withSpacer(in.v3_caption, in.v3_text, in.v3_unit, true, QStringLiteral("blue.bmp"));
    }
}

} // namespace

// ok_enabled ends up true only if intervalRows accepts the input and both overflows and refusal
// are empty. A start in the past adds a warning row but does not clear it.
T_Confirm_Rows confirmation_rows(const T_Confirm_Input& in)
{
    Rows r;
    T_Confirm_Rows out;
    // The logger's name first: the user sees which name the logger will carry without scrolling.
    r.title(in.id_caption);
    r.item(in.id_caption, in.id_text);
    r.spacer();
    startRows(r, in);
    // This assigns the flag, while the later checks can only clear it. Moving it below them would
    // overwrite their refusal.
    out.ok_enabled = intervalRows(r, in);
    r.title(in.memory_caption);
    r.item(in.memory_caption, in.memory_text);
    r.spacer();
    // A value the device keeps in 16 bits would be cut: such a configuration cannot be confirmed.
    for (const QString& field : in.overflows) {
        r.item(translated("cfg_not_correct", "Configuration NOT correct !"), field,
               translated("too_large_16bit", "must not exceed 65535 s !"));
        out.ok_enabled = false;
    }
    if (!in.refusal.isEmpty()) {
        r.item(translated("cfg_not_correct", "Configuration NOT correct !"), in.refusal);
        out.ok_enabled = false;
    }
    // One gap closes the block of problems, and only if there is one; otherwise two spacers would
    // follow the memory row.
    if (!in.overflows.isEmpty() || !in.refusal.isEmpty())
        r.spacer();
    eventRows(r, in);
    waterLevelRows(r, in);
    r.title(in.comment_caption);
    r.item(in.comment_caption, in.comment_text);
    r.spacer();
    // The collector is emptied here, so rows must be added before this point.
    out.rows = std::move(r.rows);
    return out;
}

// The limit is exclusive: 59 s warns, 60 s does not. An interval of 0 also counts as below it.
bool conductivity_battery_warning(bool allows_conductivity, bool conductivity_channel_active,
                                  std::uint32_t fixed_seconds)
{
    return allows_conductivity && conductivity_channel_active && fixed_seconds < batteryWarningInterval;
}
