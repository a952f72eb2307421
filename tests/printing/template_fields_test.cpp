// Template fields: filling them from recordings and markers, restoring them
// from an edited text, and the manual-readings table.

#include "data/measured_Data.h"
#include "printing/template_fields.h"
#include "test_env.h"

#include "core/UnicodeFile.h"

#include <gtest/gtest.h>

namespace {

// Checks both directions of the template fields: parse_text turns a hidden text with fields into
// the shown text, and merge_text carries the user's edit of the shown text back into the hidden
// one. The spans that parse_text records link the two, so hidden text, shown text and spans must
// come from the same call. The fixture supplies two recordings, addressed by the number after the
// equals sign, and marker captions only on request. The manual-readings table is built separately
// by user_meas_table, with its captions read from files.
struct Fixture {
    T_MesuredData a, b;
    FieldSources sources;
    Fixture()
    {
        a.device_info.SN = 12345;
        a.file_name = QStringLiteral("/data/north.wz5");
        a.device_info.Identity = QStringLiteral("North");
        a.device_info.Comment = QByteArray("line1\r\nline2");
        b.device_info.SN = 777;
        b.file_name = QStringLiteral("south.wz5");
        // Index 0 is the first recording and index 1 the second. These are pointers to the
        // fixture's own members, so a copied fixture would still point into the original.
        sources.recordings = {&a, &b};
    }
    void withMarkers()
    {
        // The captions go by position: time and value of marker 1, the same for marker 2, then the
        // differences, value before time (2.5 - 1.5 = 1.0 m, 11:00 - 10:00 = 01:00).
        sources.markers = T_Marker_Captions{"10:00", "1.5 m", "11:00", "2.5 m", "1.0 m", "01:00"};
    }
};

} // namespace

TEST(TemplateFields, FillingTable)
{
    // A recording number that does not exist or is no number yields an empty text. A field without
    // its closing semicolon, a marker field without captions and the manual-readings field stay as
    // written.
    struct Case {
        const char* hidden;
        bool markers;
        const char* shown;
    } cases[] = {
        {"Word %template_serial=0;", false, "Word 12345"},
        {"%template_serial=1;/%template_filename=0;", false, "777/north.wz5"},
        {"%template_identity=0;", false, "North"},
        {"%template_device_comment=0;", false, "line1\r\nline2"},
        {"gone %template_serial=5; here", false, "gone  here"},
        {"odd %template_serial=x;", false, "odd "},
        {"no end %template_serial=0", false, "no end %template_serial=0"},
        {"T %template_marker1_time;", true, "T 10:00"},
        {"%template_marker2_value; rest", true, "2.5 m rest"},
        {"%template_marker_difference_time;%template_marker_difference_value;", true, "01:001.0 m"},
        {"T %template_marker1_time;", false, "T %template_marker1_time;"},
        {"%template_user_meas=0;", false, "%template_user_meas=0;"},
        {"%template_user_comment=0;", false, ""},
    };
    for (const auto& c : cases) {
        // A new fixture for each row keeps the captions of one row from filling the marker fields
        // of the next.
        Fixture f;
        if (c.markers)
            f.withMarkers();
        EXPECT_EQ(parse_text(c.hidden, f.sources), c.shown) << c.hidden;
    }
}

TEST(TemplateFields, FilledValuesAreNotScannedAgain)
{
    Fixture f;
    // The value looks like a field itself. A second pass over the result would turn it into 12345.
    f.a.device_info.Identity = QStringLiteral("%template_serial=0;");
    EXPECT_EQ(parse_text("%template_identity=0;", f.sources), "%template_serial=0;");
}

TEST(TemplateFields, MergingTable)
{
    // hidden text, shown text as the user left it, hidden text after storing
    struct Case {
        const char* hidden;
        // The shown text after the user's edit, for example "A 112345 B" from "A 12345 B": the
        // typed 1 lands before the field, which itself survives.
        const char* edited; // nullptr: unchanged
        const char* merged;
    } cases[] = {
        {"Word %template_serial=0;", nullptr, "Word %template_serial=0;"},
        // the value also standing as plain text is not turned into a field
        {"12345 = %template_serial=0;", nullptr, "12345 = %template_serial=0;"},
        {"12345 = %template_serial=0;", "12345 = 12345!", "12345 = %template_serial=0;!"},
        // an edited value becomes plain text, fields elsewhere stay
        {"%template_serial=0; and %template_serial=1;", "12346 and 777", "12346 and %template_serial=1;"},
        {"A %template_serial=0; B", "X A 12345 B", "X A %template_serial=0; B"},
        // fields that could not be filled survive an edit elsewhere
        {"gone %template_serial=5; here", "gone  here!", "gone %template_serial=5; here!"},
        {"T %template_marker1_time;", "T 10:00 end", "T %template_marker1_time; end"},
        // a character typed or deleted beside a value, the same as the value's first or last, stays outside it
        {"A %template_serial=0; B", "A 112345 B", "A 1%template_serial=0; B"},
        {"A1%template_serial=0; B", "A12345 B", "A%template_serial=0; B"},
        {"A %template_serial=0; B", "A 123455 B", "A %template_serial=0;5 B"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.withMarkers();
        // Records where filled values stand in the shown text. The text alone cannot tell a typed
        // 12345 from the same number filled in by a field.
        FieldSpans spans;
        const QString shown = parse_text(c.hidden, f.sources, &spans);
        const QString edited = c.edited ? QString::fromUtf8(c.edited) : shown;
        EXPECT_EQ(merge_text(edited, c.hidden, shown, spans), c.merged) << c.hidden << " / " << c.edited;
    }
}

TEST(TemplateFields, EmptyHiddenTextTakesTheShownText)
{
    EXPECT_EQ(merge_text("typed", "", "", {}), "typed");
}

TEST(TemplateFields, FindsFieldsInHighlightOrderList)
{
    const auto fields = find_fields("%template_serial=0; x %template_marker1_time; %template_serial=12");
    // The third field has no closing semicolon and is not counted. ASSERT protects the indexing
    // below.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(*fields[0].token, field_token::Serial);
    // The length runs from the percent sign through the semicolon: 19 characters for
    // "%template_serial=0;".
    EXPECT_EQ(fields[0].length, 19);
    EXPECT_EQ(*fields[1].token, field_token::Marker1Time);
    EXPECT_EQ(HighLightList().size(), 12u);
}

TEST(TemplateFields, UserMeasurementTable)
{
    Fixture f;
    f.a.has_user_meas = true;
    f.a.user_meas_row = 3;
    f.a.user_meas_col = 2;
    // Three rows of two columns need six readings. The last cell has none and must come out empty.
    f.a.user_meas_list = QStringList{"1", "2", "3", "4", "5"}; // one reading short
    const QString root = testenv::freshDir("userroot");
    // Both files hold more entries than the table needs: "beyond", "r4" and "r5" must not widen or
    // lengthen it.
    TUnicodeFile::writeLines(root + "/header.txt", {"Date", "Level", "Temp", "beyond"}, UTF16LE);
    TUnicodeFile::writeLines(root + "/rows.txt", {"head", "r1", "r2", "r3", "r4", "r5"}, UTF16LE);

    const auto t = user_meas_table("%template_user_meas=0;", f.sources, root);
    ASSERT_TRUE(t);
    // Three rows of readings plus two above them, and two columns of readings plus one for the row
    // captions.
    EXPECT_EQ(t->rows, 5);
    EXPECT_EQ(t->cols, 3);
    EXPECT_EQ(t->cells[1], (QStringList{"head", "Level", "Temp"}));
    EXPECT_EQ(t->cells[2], (QStringList{"r1", "1", "2"}));
    // Readings fill the table row by row, so the third row starts with the fifth reading and its
    // second cell is blank.
    EXPECT_EQ(t->cells[4], (QStringList{"r3", "5", ""}));

    EXPECT_FALSE(user_meas_table("%template_user_meas=1;", f.sources, root)); // no manual readings
    EXPECT_FALSE(user_meas_table("%template_user_meas=9;", f.sources, root));
    EXPECT_FALSE(user_meas_table("plain", f.sources, root));
}

TEST(TemplateFields, DeviceCommentEndsAtItsEndMark)
{
    Fixture f;
    // The length 23 counts the 22 characters and the terminating zero. Everything from the 0xFF
    // byte on is dropped, and the lone carriage return before it becomes a full line break.
    f.b.device_info.Comment = QByteArray("first\rsecond\xFFold bytes", 23);
    EXPECT_EQ(parse_text("%template_device_comment=1;", f.sources), "first\r\nsecond");
}
