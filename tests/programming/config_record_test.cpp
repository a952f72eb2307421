// The configuration record without widgets: packing, user-value encodings,
// the figures the pages show, and taking a loaded file into the device.

#include "programming/config_record.h"

#include "core/FormatSettings.h"
#include "data/device_configuration.h"
#include "device/A_DEVICE.h"

#include "habits.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace config_record;

namespace {

// Gives each test a fresh device that differs only in class and group. The mask 0x0C7F sets bits 0
// to 6, 10 and 11; whatever else a test relies on it must set itself, since the other fields keep
// the defaults of T_Device.
T_Device deviceOf(int cls, int group)
{
    T_Device d;
    d.Class = cls;
    d.Group = group;
    d.AvailableChannels = 0x0C7F;
    return d;
}

// Baseline that pack_configuration accepts: a fixed interval of 600 s and no event control
// switched on. The tests change single fields from here, so an altered value here moves
// expectations such as RecFixCounter 600. The moment in now is fixed so that results do not depend
// on the clock of the machine.
T_Page_Values fixedOnly()
{
    T_Page_Values v;
    v.fixed_interval = true;
    v.fixed_seconds = 600;
    v.detect_seconds = 10;
    v.recording_seconds = 10;
    v.now = EncodeDate(2026, 5, 4) + EncodeTime(10, 0, 0, 0);
    return v;
}

TEST(ConfigRecord, RecordModeAndTriggerChannelTruthTable)
{
    // modus adds 1 for the fixed interval and 2 << type for event control: type 1 with both on
    // gives 1 + 4 = 5, type 4 alone gives 32. Type -1 adds nothing.
    struct Case {
        int cls, group;
        bool fixed, event;
        int type, ch;
        int modus, mask;
    };
    // On class 5 group 8 the mask is 1 << channel, so channel 7 gives 128. The same high bits
    // serve other channels elsewhere: class 5 group 10 puts channels 10 and 11 on 128 and 64,
    // class 30 group 1 puts channels 8 and 9 on 64 and 128.
    const Case cases[] = {
        {5, 8, true, false, 0, 1, 1, 0},     // fixed only
        {5, 8, false, true, 1, 1, 4, 2},     // on/off alone
        {5, 8, true, true, 1, 2, 5, 4},      // both
        {5, 8, true, true, 0, 2, 3, 0},      // "Intervall" sets no channel
        {5, 8, true, true, -1, 2, 1, 4},     // no event type chosen adds no mode bit
        {5, 8, false, true, 4, 7, 32, 128},  // last event type, highest bit
        {5, 8, false, true, 2, 8, 8, 0},     // channel 8 is lost on ordinary loggers
        {5, 8, false, true, 2, -1, 8, 0},    // no channel
        {5, 10, false, false, 0, 10, 0, 128}, // class 5 group 10: channel bit in every case
        {5, 10, true, true, 0, 11, 3, 64},
        {5, 10, false, false, 0, 3, 0, 8},
        {5, 10, false, false, 0, 12, 0, 0},
        {30, 1, false, true, 1, 8, 4, 64},
        {30, 1, false, true, 3, 9, 16, 128},
        {30, 1, false, true, 0, 9, 2, 0},
        {30, 1, false, true, 1, 3, 4, 8},
    };
    for (const Case& c : cases) {
        T_Device d = deviceOf(c.cls, c.group);
        T_Page_Values v = fixedOnly();
        v.fixed_interval = c.fixed;
        v.event_control = c.event;
        v.event_type = c.type;
        v.trigger_channel = c.ch;
        // pack_configuration returns the text of a refusal, or nothing when it has written the
        // device, so a false result means success throughout these tests.
        ASSERT_FALSE(pack_configuration(v, d));
        EXPECT_EQ(d.RecordModus, c.modus) << c.cls << "/" << c.group << " type " << c.type << " ch " << c.ch;
        EXPECT_EQ(d.RecModChannel, c.mask) << c.cls << "/" << c.group << " type " << c.type << " ch " << c.ch;
        // and the pages read the same channel and type back
        if (c.mask != 0) {
            // Class and group have to go in with the mask: 128 reads back as channel 7 on 5/8, 10
            // on 5/10 and 9 on 30/1. A zero mask names no channel and is skipped.
            EXPECT_EQ(trigger_channel_of_mask(c.cls, c.group, d.RecModChannel), c.ch);
        }
        if (c.type > 0 && c.event) {
            // The fixed bit must not disturb the reading: modus 5 still has to give type 1.
            EXPECT_EQ(event_type_of_modus(d.RecordModus), c.type);
        }
    }
}

// Table logging replaces the whole mode instead of adding to it. Fixed interval plus event type 1
// would give 5 with a channel bit, but the table gives 66 and clears the channel.
TEST(ConfigRecord, TableLoggingOverridesModeOnlyWhereTheTableIsWritten)
{
    T_Device d = deviceOf(5, 6);
    d.set_write_logging_table(true);
    T_Page_Values v = fixedOnly();
    v.event_control = true;
    v.event_type = 1;
    v.trigger_channel = 1;
    v.logging_mode = lmTable;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_EQ(d.RecordModus, 66);
    EXPECT_EQ(d.RecModChannel, 0);
    // The same device is packed again, so this also shows that leaving table mode takes back the
    // write flag set above and restores the ordinary sum, 1 + 4 = 5.
    v.logging_mode = lmStandard;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FALSE(d.write_logging_table());
    EXPECT_EQ(d.RecordModus, 5);
}

TEST(ConfigRecord, UserValueEncodings)
{
    // User values are stored as floats, but some carry four packed bytes, so the tests compare
    // bytes; a comparison of floats would say little about a wrong descriptor.
    EXPECT_EQ(bytes_of(descriptor(1, 0)), (Bytes4{0, 1, 0, 32}));
    EXPECT_EQ(bytes_of(descriptor(3, 3)), (Bytes4{0, 0, 3, 1}));
    const Descriptor over = decode_descriptor(descriptor(3, 3));
    EXPECT_EQ(over.conversion, 3);
    EXPECT_EQ(over.formfactor_index, 3);
    EXPECT_EQ(decode_descriptor(descriptor(2, 0)).conversion, 2);
    // A user value of zero must read as no conversion chosen, not as one of the valid indexes.
    EXPECT_FALSE(decode_descriptor(0.0f).conversion);
    EXPECT_TRUE(has_water_level_mark(single_of({72, 50, 79, 32})));
    EXPECT_FALSE(has_water_level_mark(0.0f));
    // the descriptor of "Depth to water" is a subnormal single and stays one
    const float sub = single_of({0, 1, 0, 32});
    // With the first byte as the most significant one the pattern is 0x00010020: the exponent is
    // zero and the mantissa is not. Anything that flushes subnormals to zero would wipe out the
    // descriptor, hence the second look at the bytes.
    EXPECT_EQ(std::fpclassify(sub), FP_SUBNORMAL);
    EXPECT_EQ(bytes_of(sub), (Bytes4{0, 1, 0, 32}));
}

TEST(ConfigRecord, WaterLevelPackingOfTheStoredValues)
{
    T_Device d = deviceOf(5, 8);
    T_Page_Values v = fixedOnly();
    v.wl_config = true;
    v.conversion = 1;
    v.length_B = 12.5;
    v.form_factor = 0.87; // kept for the overflow, not written for another conversion
    ASSERT_FALSE(pack_configuration(v, d));
    // Slot 0 marks the water level, slot 1 holds the descriptor, slot 2 the length B and slot 5
    // the density. No density is set in this test, so 998.2 is the default. Slots 3 and 4 must be
    // zero, although a form factor is present in the page values.
    EXPECT_EQ(bytes_of(d.UserValArr[0]), waterLevelMark);
    EXPECT_EQ(bytes_of(d.UserValArr[1]), (Bytes4{0, 1, 0, 32}));
    EXPECT_FLOAT_EQ(d.UserValArr[2], 12.5f);
    EXPECT_FLOAT_EQ(d.UserValArr[3], 0);
    EXPECT_FLOAT_EQ(d.UserValArr[4], 0);
    EXPECT_FLOAT_EQ(d.UserValArr[5], 998.2f);

    // overflow: form factor and width where B and A go, value 3 from the trigger value
    v.conversion = 3;
    // length_B is still 12.5 from the first half, so finding 1.2 in slot 2 proves that the
    // conversion decides which page value goes there.
    v.formfactor_index = 3;
    v.form_factor = 1.2;
    v.form_width = 0.5;
    v.calc_val_3 = 0.2;
    // Slot 6 takes calc_val_3 only with a fitting trigger channel; without this line the check on
    // 0.2 would depend on the default channel.
    v.trigger_channel = 1;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_EQ(bytes_of(d.UserValArr[1]), (Bytes4{0, 0, 3, 1}));
    EXPECT_FLOAT_EQ(d.UserValArr[2], 1.2f);
    EXPECT_FLOAT_EQ(d.UserValArr[3], 0.5f);
    EXPECT_FLOAT_EQ(d.UserValArr[6], 0.2f);
}

TEST(ConfigRecord, ValueThreeFollowsTheTriggerChannel)
{
    T_Device d = deviceOf(5, 8);
    T_Page_Values v = fixedOnly();
    // Slot 6 depends on the conversion and the trigger channel, not on the water level being
    // switched on. With channel 1 it holds 0.75; with channel 3 the same page values must clear it
    // to 0.
    v.conversion = 3; // overflow chosen, water level off
    v.calc_val_3 = 0.75;
    v.trigger_val_1 = 1.5;
    v.trigger_val_2 = 2.5;
    v.trigger_channel = 1;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FLOAT_EQ(d.UserValArr[6], 0.75f);
    EXPECT_FLOAT_EQ(d.RecVal1, 1.5f);
    v.trigger_channel = 3;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FLOAT_EQ(d.UserValArr[6], 0);
    // a channel without a unit (the rain counter) takes its counts as the pages hold them
    d.RecVal1 = 9;
    v.trigger_channel = 6;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FLOAT_EQ(d.RecVal1, 1.5f);
    EXPECT_FLOAT_EQ(d.RecVal2, 2.5f);
    EXPECT_FLOAT_EQ(d.UserValArr[6], 0);
}

TEST(ConfigRecord, RefusedPagesLeaveTheDeviceAsItWas)
{
    struct Case {
        const char* what;
        void (*change)(T_Page_Values&);
    };
    // Each entry spoils one thing in page values that would otherwise be accepted, so a refusal
    // can only come from that change. The lambdas capture nothing, which lets them convert to the
    // plain function pointer in Case.
    const Case cases[] = {
        {"density 0", [](T_Page_Values& v) { v.density = 0; }},
        // A character the logger's code page has no byte for: refused, not sent as another one.
        {"identity with \u03C9", [](T_Page_Values& v) { v.identity = QString::fromUtf8("Pegel \u03C9"); }},
        {"negative density", [](T_Page_Values& v) { v.density = -998; }},
        {"unreadable length", [](T_Page_Values& v) { v.unreadable = {{"installation length B", ".,-"}}; }},
        {"unreadable trigger value", [](T_Page_Values& v) { v.unreadable = {{"Value 2", "-"}}; }},
        {"infinite trigger", [](T_Page_Values& v) { v.trigger_val_1 = std::numeric_limits<double>::infinity(); }},
        // Beyond what the logger's 32-bit float holds.
        {"trigger 1E300", [](T_Page_Values& v) { v.trigger_val_2 = 1e300; }},
        {"trigger -1E39", [](T_Page_Values& v) { v.trigger_val_1 = -1e39; }},
        {"offset 1E39", [](T_Page_Values& v) { v.offset = 1e39; }},
        {"density 1E39", [](T_Page_Values& v) { v.density = 1e39; }},
        {"start before 2000",
         [](T_Page_Values& v) {
             // One second before 2000-01-01 00:00:00, the moment stored as 0. An unsigned counter
             // has no value for it and would wrap round to a far future time.
             v.start_mode = 1;
             v.start_moment = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0);
         }},
        // 2^32 s after 2000-01-01 is 2136-02-07 06:28:16: no longer a logger time.
        {"start after the logger's last second",
         [](T_Page_Values& v) {
             // The second before this one, 06:28:15, is still accepted as 4294967295;
             // StartTimeClockAndManualStart holds that side of the limit.
             v.start_mode = 1;
             v.start_moment = EncodeDate(2136, 2, 7) + EncodeTime(6, 28, 16, 0);
         }},
        {"start in 2200",
         [](T_Page_Values& v) {
             v.start_mode = 1;
             v.start_moment = EncodeDate(2200, 1, 1);
         }},
        {"cup too large",
         [](T_Page_Values& v) {
             // cup_index 2 selects the typed text; with index 1 the text is ignored and 0.2 is
             // stored. A volume of 10 is still valid when read from a device, 12 is not.
             v.raincatcher = true;
             v.cup_index = 2;
             v.cup_custom_text = "12";
         }},
        {"cup not a number",
         [](T_Page_Values& v) {
             v.raincatcher = true;
             v.cup_index = 2;
             v.cup_custom_text = "0..1";
         }},
        {"cup rounds to 0", [](T_Page_Values& v) {
             // Cup volumes are kept to two decimals, so 0.004 becomes 0.00 and must be refused
             // although the typed number is above zero.
             v.raincatcher = true;
             v.cup_index = 2;
             v.cup_custom_text = "0.004";
         }}};
    for (const Case& c : cases) {
        T_Device d = deviceOf(5, 8);
        // Both markers differ from what a successful packing would write: 600 for the counter and
        // 0 for slot 11 without a rain catcher. A refusal that comes after part of the record has
        // been written would therefore show up.
        d.RecFixCounter = 77;
        d.UserValArr[11] = 0.3f;
        T_Page_Values v = fixedOnly();
        v.wl_config = true;
        v.conversion = 1;
        // Applied last, so that the change wins over the settings above. Water level with
        // conversion 1 is on because density and length B are then part of the packed record.
        c.change(v);
        EXPECT_TRUE(pack_configuration(v, d)) << c.what;
        EXPECT_EQ(d.RecFixCounter, 77u) << c.what;
        EXPECT_FLOAT_EQ(d.UserValArr[11], 0.3f) << c.what;
    }
}

// The refusal of a typed value gives its true reason: "1.000" under a decimal comma (or "1,000"
// under a point) has two readings and is asked again in the user's shape, not called no number.
TEST(ConfigRecord, ATypedValueWithTwoReadingsIsRefusedAsSuch)
{
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        // Under a decimal comma this gives "1.000", which can mean 1 or 1000; under a point it
        // gives "1,000" with the same doubt. The shape is the sample number that the message
        // offers to the user.
        const QString two = "1" + habit.other + "000", shape = habit.shape();
        // The expected texts are complete sentences. "Value 1" stands without an article while the
        // other names get "The", and a lone "-" is told the allowed range because it has no
        // reading at all.
        const struct {
            const char* name;
            QString text;
            QString said;
        } rows[] = {
            {"density", two, "The density \"" + two + "\" has two readings: type " + shape + "."},
            {"installation length B", two, "The installation length B \"" + two + "\" has two readings: type " + shape + "."},
            {"Value 1", two, "Value 1 \"" + two + "\" has two readings: type " + shape + "."},
            {"density", "-", "The density \"-\" is no number above 0 and at most 2000. Type it as " + shape + "."},
            {"cup", two, "The cup volume \"" + two + "\" has two readings: type " + shape + "."},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE((habit.sep + QLatin1Char(' ') + QLatin1String(r.name)).toStdString());
            T_Device d = deviceOf(5, 8);
            T_Page_Values v = fixedOnly();
            v.wl_config = true;
            v.conversion = 1;
            // The cup text is read while packing, whereas the other fields arrive as pairs of name
            // and typed text that the page could not read. The two routes must lead to the same
            // wording.
            if (QLatin1String(r.name) == QLatin1String("cup")) {
                v.raincatcher = true;
                v.cup_index = 2;
                v.cup_custom_text = r.text;
            } else {
                v.unreadable = {{QString::fromLatin1(r.name), r.text}};
            }
            // Comparing the whole optional catches both a value wrongly accepted and a refusal
            // with the wrong reason.
            EXPECT_EQ(pack_configuration(v, d), std::optional<QString>(r.said));
        }
    }
}

TEST(ConfigRecord, StartTimeClockAndManualStart)
{
    T_Device d = deviceOf(5, 8);
    T_Page_Values v = fixedOnly();
    v.start_mode = 1;
    // The 600 ms must be cut off, not rounded up, or the result would be 1 instead of 0.
    v.start_moment = EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 0, 600);
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_EQ(d.RecordStartTime, 0u); // milliseconds dropped, reads back as "immediately"
    EXPECT_FALSE(d.startReadTime);
    v.start_moment = EncodeDate(2000, 1, 2) + EncodeTime(0, 0, 1, 999);
    ASSERT_FALSE(pack_configuration(v, d));
    // One day and one second after the start of 2000: 86400 + 1, with the 999 ms dropped.
    EXPECT_EQ(d.RecordStartTime, 86401u);
    v.start_moment = EncodeDate(2136, 2, 7) + EncodeTime(6, 28, 15, 999);
    ASSERT_FALSE(pack_configuration(v, d));
    // 2^32 - 1, the largest value the 32-bit field holds. Rounding the 999 ms up would overflow
    // it.
    EXPECT_EQ(d.RecordStartTime, 4294967295u);

    v.start_mode = 0;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_TRUE(d.startReadTime);
    EXPECT_EQ(d.RecordStartTime, 0u);
    // Setting the clock turns an immediate start into an explicit one: startReadTime goes off and
    // the start time becomes the moment in now, in seconds.
    v.sync_clock = true;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FALSE(d.startReadTime);
    EXPECT_EQ(d.RecordStartTime, std::uint32_t(YDateTime::DateTimeToGsmTime(v.now)));

    // manual start: kept on class 5 group 6 only, and it starts at once
    for (int group : {6, 8}) {
        T_Device m = deviceOf(5, group);
        m.set_manual_start_allowed(true);
        T_Page_Values w = fixedOnly();
        w.manual_start = true;
        w.manual_delay_seconds = 90;
        w.manual_delay_active = true;
        w.start_mode = 1;
        w.start_moment = EncodeDate(2030, 1, 1);
        ASSERT_FALSE(pack_configuration(w, m));
        EXPECT_EQ(m.manual_start_active(), group == 6);
        EXPECT_EQ(bytes_of(m.UserValArr[7]), (group == 6 ? Bytes4{2, 0, 0, 0} : Bytes4{0, 0, 0, 0}));
        EXPECT_EQ(m.startReadTime, group == 6);
        EXPECT_EQ(m.manual_start_delay, 90);
    }
}

TEST(ConfigRecord, CommentIdentityCountersAndChannels)
{
    T_Device d = deviceOf(5, 8);
    T_Page_Values v = fixedOnly();
    v.comment_lines = {"north", QStringLiteral(u"\u00e9t\u00e9")};
    v.identity = "Well 7";
    v.memory_index = 1;
    v.active_channels = 0x0006;
    v.mean_values = 300; // cut to 8 bits as the device keeps it
    // Too large for 16 bits, yet packing goes through: such counters are reported by
    // word_overflows and are not a reason for refusal here.
    v.detect_seconds = 65536 + 5;
    ASSERT_FALSE(pack_configuration(v, d));
    // Each line ends with CR LF and a single 0xFF closes the comment; comment_lines drops these
    // again. The accented letter takes one byte, 0xE9. A hex escape runs on through following hex
    // digits, so take care when changing the letters after it.
    EXPECT_EQ(d.Comment, QByteArray("north\r\n\xE9t\xE9\r\n\xFF"));
    EXPECT_EQ(comment_lines(d.Comment), (QStringList{"north", QStringLiteral(u"\u00e9t\u00e9")}));
    EXPECT_EQ(d.Identity(), "Well 7");
    EXPECT_FALSE(d.Ringbuffer);
    EXPECT_EQ(d.ActiveChannels, 0x0006);
    EXPECT_EQ(d.RecSaveCounter, 300 - 256);
    EXPECT_EQ(d.RecFixCounter, 600u);

    // A comment typed or pasted with a character the code page cannot hold is refused by name,
    // never written with "?" in its place.
    T_Device untouched = d;
    // The first line shows that an umlaut, a curly apostrophe and a dash can be held. Only the two
    // characters of the second line are named in the refusal, and removing that line makes the
    // comment acceptable.
    v.comment_lines = {QString::fromUtf8("M\u00fcller\u2019s Brunnen \u2013 Nord"), QString::fromUtf8("\u03c9 \u2264 5")};
    EXPECT_EQ(pack_configuration(v, d), QString::fromUtf8("The logger cannot hold \"\u03c9\", \"\u2264\" in its comment."));
    EXPECT_EQ(d.Comment, untouched.Comment);
    v.comment_lines.removeLast();
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_EQ(comment_lines(d.Comment), QStringList{QString::fromUtf8("M\u00fcller\u2019s Brunnen \u2013 Nord")});
}

// A configuration file whose comment holds a character outside the code page is refused by name
// at the load, as its identity is, never taken with "?" in its place.
TEST(ConfigRecord, AConfigurationFileWhoseCommentTheLoggerCannotHoldIsRefusedAtTheLoad)
{
    T_Device d = deviceOf(5, 6);
    d.Comment = "kept\r\n\xFF";
    const T_Device kept = d;
    const QString path = testenv::freshDir("comment_load") + "/cfg.xml";
    T_Device_Configuration file = configuration_of(d);
    file.Comment = "Brunnen PLACEHOLDER\r\n";
    T_Short_Names names;
    wz5::write_config_file(path, file, names);
    QString xml = testenv::readUtf16File(path);
    ASSERT_TRUE(xml.contains("PLACEHOLDER"));
    // The character is put into the finished file text, so the test does not depend on what the
    // writer would do with it.
    xml.replace("PLACEHOLDER", QString::fromUtf8("\u03c9"));
    // FF FE is the byte order mark for little-endian UTF-16. The code units are copied in the byte
    // order of the host, two bytes each, so the file is only well formed on a little-endian
    // machine.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    ASSERT_TRUE(testenv::writeFile(path, bytes));
    // As the page loads it: the file read over the logger's configuration, then taken into it.
    T_Device_Configuration loaded = configuration_of(d);
    // The refusal may come as an exception from the reader or as the returned text of
    // apply_loaded_configuration. Both end up here; if neither refuses, the string stays empty and
    // the check below fails.
    QString why;
    try {
        wz5::read_config_file(path, loaded, 998.2);
        why = apply_loaded_configuration(loaded, d).value_or(QString());
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(why.contains(QString::fromUtf8("\u03c9")))
        << "refusal \"" << why.toStdString() << "\", comment taken " << comment_lines(d.Comment).join('|').toStdString();
    EXPECT_EQ(d.Comment, kept.Comment);
}

TEST(ConfigRecord, SixteenBitOverflowsAreNamed)
{
    T_Page_Values v = fixedOnly();
    v.fixed_seconds = 65536;
    // The flag says that the interval has to fit in 16 bits: 65535 is the last value that does,
    // 65536 is reported.
    EXPECT_EQ(word_overflows(v, true), QStringList{"fixed interval"});
    EXPECT_TRUE(word_overflows(v, false).isEmpty()); // parameter 9 takes 32 bits
    v.fixed_seconds = 65535;
    v.event_control = true;
    v.detect_seconds = 70000;
    v.recording_seconds = 65535;
    EXPECT_EQ(word_overflows(v, true), QStringList{"event detection interval"});
    v.event_control = false; // unused counters are no problem
    EXPECT_TRUE(word_overflows(v, true).isEmpty());
}

TEST(ConfigRecord, MemorySizeAndPresets)
{
    // The limits lie on the difference of the two page numbers: up to 4000 gives 1, up to 8000
    // gives 2, above that 4. The first pair is spelled out because the type of the list is deduced
    // from it.
    for (auto [span, mbit] : {std::pair{2047, 1}, {4000, 1}, {4001, 2}, {7999, 2}, {8000, 2}, {8001, 4}})
        EXPECT_EQ(memory_mbit(1, 1 + span), mbit) << span;
    EXPECT_EQ(interval_of_index(0), 1u);
    // 43200 s are 12 hours and 604800 s are 7 days. An index outside the presets, such as 17 or
    // -1, yields 0 rather than reading past the list.
    EXPECT_EQ(interval_of_index(14), 43200u);
    EXPECT_EQ(interval_of_index(16), 604800u);
    EXPECT_EQ(interval_of_index(17), 0u);
    EXPECT_EQ(interval_of_index(-1), 0u);
}

TEST(ConfigRecord, MaximumRecordingTimeReferences)
{
    RecordingTime t = max_recording_time(1, 1, 60);
    EXPECT_DOUBLE_EQ(t.samples, 15308);
    // 15308 samples of 60 s. Split up, 918480 s are 10 days (864000), 15 hours (54000) and 8
    // minutes (480).
    EXPECT_EQ(t.seconds, 918480u);
    EXPECT_EQ(recording_time_text("Maximum Recording Time", t.seconds),
              "Maximum Recording Time 0 y  -  0 m  -  10 d  -  15 h  -  8'  -  0''");
    t = max_recording_time(1, 1, 1);
    EXPECT_DOUBLE_EQ(t.samples, 28575);
    EXPECT_EQ(recording_time_text("T", t.seconds), "T 0 y  -  0 m  -  0 d  -  7 h  -  56'  -  15''");
    t = max_recording_time(1, 3, 10);
    // Just under 9525, a third of the 28575 above. The seconds are cut off, not rounded, so ten
    // times this gives 95249 and the text ends in 29'' instead of 30''.
    EXPECT_LT(t.samples, 9525);
    EXPECT_GT(t.samples, 9524.99);
    EXPECT_EQ(t.seconds, 95249u);
    EXPECT_EQ(recording_time_text("T", t.seconds), "T 0 y  -  0 m  -  1 d  -  2 h  -  27'  -  29''");
    // A zero here must give no time at all instead of a division by zero.
    EXPECT_EQ(max_recording_time(1, 0, 60).seconds, 0u);
}

TEST(ConfigRecord, NextQuarterHourAndPastStart)
{
    const TDateTime day = EncodeDate(2026, 3, 31);
    struct Case {
        int h, m, s;
        TDateTime expected;
    };
    // The result lies strictly after the given time: exactly 10:15 moves on to 10:30. The last row
    // crosses midnight and the end of the month.
    const Case cases[] = {{10, 7, 0, day + EncodeTime(10, 15, 0, 0)},
                          {10, 45, 30, day + EncodeTime(11, 0, 0, 0)},
                          {10, 14, 59, day + EncodeTime(10, 15, 0, 0)},
                          {10, 15, 0, day + EncodeTime(10, 30, 0, 0)},
                          {23, 50, 0, EncodeDate(2026, 4, 1)}};
    for (const Case& c : cases) {
        const TDateTime now = day + EncodeTime(c.h, c.m, c.s, 0);
        const TDateTime q = next_quarter_hour(now);
        // A TDateTime is a fraction of a day held in a double, so sums built in different ways may
        // differ in the last bits; whole seconds are compared instead.
        EXPECT_EQ(YDateTime::DateTimeToGsmTime(q), YDateTime::DateTimeToGsmTime(c.expected)) << c.h << ":" << c.m;
        EXPECT_FALSE(start_time_in_past(1, q, now));
    }
    const TDateTime now = day + EncodeTime(12, 0, 0, 0);
    // 1.0 / 1440 of a day is one minute. With start mode 0 the entered moment is not used, so it
    // cannot lie in the past.
    EXPECT_TRUE(start_time_in_past(1, now - 1.0 / 1440, now));
    EXPECT_FALSE(start_time_in_past(0, now - 1.0 / 1440, now));
}

TEST(ConfigRecord, CupChoiceFromTheDevice)
{
    struct Case {
        float stored;
        int index;
        double size;
        bool warn;
    };
    // 0.1 and 0.2 select the fixed choices, other usable volumes go to index 2, and unusable ones
    // fall back to 0.1 with a warning. The sizes are compared as doubles, so 0.1f may not simply
    // be widened. NaN fails every ordering comparison, so a check for only too small or too large
    // would let it through.
    const Case cases[] = {{0.1f, 0, 0.1, false},   {0.2f, 1, 0.2, false},  {0.25f, 2, 0.25, false},
                          {0.004f, 0, 0.1, true},  {12.0f, 0, 0.1, true},  {10.0f, 2, 10.0, false},
                          {std::nanf(""), 0, 0.1, true}, {-0.2f, 0, 0.1, true}};
    for (const Case& c : cases) {
        const CupChoice got = cup_of_user_value(c.stored);
        EXPECT_EQ(got.index, c.index) << c.stored;
        EXPECT_DOUBLE_EQ(got.size, c.size) << c.stored;
        EXPECT_EQ(got.warn, c.warn) << c.stored;
    }
    T_Device d = deviceOf(5, 8);
    T_Page_Values v = fixedOnly();
    v.raincatcher = true;
    v.cup_index = 2;
    v.cup_custom_text = "0.123";
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FLOAT_EQ(d.UserValArr[11], 0.12f);
    // The custom text is still there, so 0.2 shows that it counts for index 2 alone.
    v.cup_index = 1;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FLOAT_EQ(d.UserValArr[11], 0.2f);
    v.raincatcher = false;
    ASSERT_FALSE(pack_configuration(v, d));
    EXPECT_FLOAT_EQ(d.UserValArr[11], 0);
}

TEST(ConfigRecord, LoadingKeepsTheLoggerAndRefusesAnotherKind)
{
    T_Device d = deviceOf(5, 6);
    d.set_SN(4711);
    d.Year = 9, d.Week = 30;
    d.first_physical_Page = 1, d.last_physical_Page = 8191;
    // Narrower than the channels of the other logger: of its active channels 0x0C03 only 0x0003
    // remain after loading, since 0x0C03 & 0x0007 = 0x0003.
    d.AvailableChannels = 0x0007;
    d.P1Max = 2.0f;
    d.ConductivityMax = 5.0f;
    d.table_logging_supported = true;

    T_Device other = deviceOf(5, 6);
    other.set_SN(12);
    other.Year = 1;
    other.AvailableChannels = 0x0C7F;
    other.ActiveChannels = 0x0C03;
    other.P1Max = 10.0f;
    other.ConductivityMax = 200.0f;
    other.set_Identity("Copy <me>");
    other.Comment = "line\r\n\xFF";
    other.UserValArr[0] = single_of(waterLevelMark);
    other.UserValArr[1] = descriptor(1, 0);
    other.UserValArr[2] = 7.5f;
    other.UserValArr[5] = 1010.0f;
    other.RecFixCounter = 300;
    other.table_logging_supported = true;
    // Only three entries are given, with intervals 10, 20 and 30; loading fills the table up to
    // 15, the rest with count 0.
    for (int k = 0; k < 3; ++k) {
        T_LoggingTable_Item item;
        item.set_intervall(10 * (k + 1));
        item.set_count(5);
        other.add_logging_item(item);
    }
    other.set_write_logging_table(true);
    const T_Device_Configuration file = configuration_of(other);

    d.set_Identity("Pegel B");
    d.Comment = "own\r\n\xFF";
    // A file saved from this logger whose identity it cannot hold is refused, naming the character,
    // and changes nothing.
    T_Device_Configuration unheld = file;
    // The file's identity is only taken over when the serial number matches, so the number must be
    // the logger's own for this refusal to be reached as intended.
    unheld.SN = 4711;
    unheld.Identity = QString::fromUtf8("Pegel \u03C9");
    const T_Device kept = d;
    EXPECT_EQ(apply_loaded_configuration(unheld, d),
              QString::fromUtf8("The logger cannot hold \"\u03C9\" in its identity."));
    EXPECT_EQ(d.IdentityBytes(), kept.IdentityBytes());
    EXPECT_EQ(d.Comment, kept.Comment);

    ASSERT_FALSE(apply_loaded_configuration(file, d));
    EXPECT_EQ(d.SN(), 4711);
    EXPECT_EQ(d.Year, 9);
    EXPECT_EQ(d.last_physical_Page, 8191);
    EXPECT_EQ(d.AvailableChannels, 0x0007);
    EXPECT_FLOAT_EQ(d.P1Max, 2.0f);
    EXPECT_FLOAT_EQ(d.ConductivityMax, 5.0f);
    EXPECT_EQ(d.ActiveChannels, 0x0003);
    // Saved from logger 12, the file leaves logger 4711 its own name and comment.
    EXPECT_EQ(d.Identity(), "Pegel B");
    EXPECT_EQ(comment_lines(d.Comment), QStringList{"own"});
    EXPECT_EQ(d.RecFixCounter, 300u);
    EXPECT_TRUE(d.ConfigWaterLevel);
    EXPECT_EQ(d.conversion_index, 1);
    EXPECT_FLOAT_EQ(d.length_B, 7.5f);
    EXPECT_FLOAT_EQ(d.density, 1010.0f);
    // Stops the test here if the size is wrong, because the next lines index into the table.
    ASSERT_EQ(d.LoggingTable.size(), 15u);
    EXPECT_EQ(d.LoggingTable[2].intervall(), 30);
    EXPECT_EQ(d.LoggingTable[14].count(), 0);
    EXPECT_TRUE(d.write_logging_table());

    // Saved from this logger, the file brings back the name and comment it was saved with.
    T_Device_Configuration own = file;
    own.SN = 4711;
    ASSERT_FALSE(apply_loaded_configuration(own, d));
    EXPECT_EQ(d.Identity(), "Copy <me>");
    EXPECT_EQ(comment_lines(d.Comment), QStringList{"line"});

    T_Device_Configuration foreign = file;
    foreign.Group = 8;
    // The earlier loads left 300 here, the same as in the file. Without this reset a foreign file
    // that was wrongly applied would go unnoticed.
    d.RecFixCounter = 1;
    EXPECT_TRUE(apply_loaded_configuration(foreign, d));
    EXPECT_EQ(d.RecFixCounter, 1u);
}

} // namespace
