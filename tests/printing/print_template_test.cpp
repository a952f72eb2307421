// Print elements and templates: defaults, style and colour texts, and the
// UTF-16 template file written and read back.

#include "printing/print_template.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

#include <climits>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// Sets the type and the name and leaves the rest at the defaults of T_print_element, so a test
// states just the values it is about. The caller owns the result and moves it into a layout.
std::unique_ptr<T_print_element> element(const QString& type, const QString& name)
{
    auto e = std::make_unique<T_print_element>();
    e->_type = type;
    e->_name = name;
    return e;
}

// The file an XML editor's re-indent makes of `xml`: each element's text on a
// line of its own, CR LF and blanks around it.
QByteArray reindented(QString xml)
{
    // Matches an element that stands alone on its line and holds text but no child: group 1 is the
    // indentation, 2 the name, 3 the text. So "  <a>7</a>" becomes three lines, with 7 indented
    // two blanks further than its tags. Parents are left as they are, because their text would
    // hold a "<" or a line break.
    static const QRegularExpression element(QStringLiteral("(?m)^( *)<(\\w+)>([^<\\r\\n]*)</\\2>\\r?$"));
    xml.replace(element, QStringLiteral("\\1<\\2>\r\n\\1  \\3\r\n\\1</\\2>"));
    // Brings the remaining line ends to CR LF. The optional \r in the pattern keeps the breaks
    // inserted just above from becoming CR CR LF.
    xml.replace(QRegularExpression(QStringLiteral("\\r?\\n")), QStringLiteral("\r\n"));
    // The little-endian byte order mark. utf16() gives code units in the host's order, so mark and
    // text agree on a little-endian machine; the size is doubled because append counts bytes, not
    // characters.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    return bytes;
}

} // namespace

TEST(PrintElement, NewElementHasTheDefaults)
{
    const T_print_element e;
    EXPECT_EQ(e._font_name, "Arial");
    EXPECT_EQ(e._fontsize, 8);
    EXPECT_EQ(e._font_color, kBlack);
    EXPECT_EQ(e._back_color, kWhite);
    EXPECT_EQ(e._fontstyle, "0000");
    EXPECT_TRUE(e._border);
    EXPECT_EQ(e._row_cnt, 1);
    EXPECT_EQ(e._col_cnt, 1);
    // The default width list has one entry, in step with the default column count of 1.
    EXPECT_EQ(e._col_widths, QStringList{"60"});
}

TEST(PrintElement, FontStyleText)
{
    EXPECT_EQ(FontStyleToText({true, false, true, false}), "1010");
    EXPECT_EQ(FontStyleToText({true, false, false, true}), "1001");
    // Four flags by position: '1' sets one, and the stray 'x' reads as not set, just as '0' does.
    EXPECT_EQ(FontStyleFromText("1x10"), (TFontStyle{true, false, true, false}));
    EXPECT_EQ(FontStyleFromText(""), TFontStyle{});
}

TEST(PrintElement, ColourTextNamesAndHex)
{
    // Values carry blue in the high byte and red in the low one: 0x0000FF is red, 0xFF0000 blue. A
    // colour without a name is written as '$' and eight hex digits, so 0x123456 gives "$00123456".
    // The loop checks both directions with the same pairs.
    struct Case {
        TColor value;
        const char* text;
    } cases[] = {{0x000000, "clBlack"}, {0x0000FF, "clRed"}, {0xFF0000, "clBlue"},
                 {0xF0CAA6, "clSkyBlue"}, {0xBFFFFF, "$00BFFFFF"}, {0x123456, "$00123456"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToText(c.value), c.text);
        // Starts as false so that the check below passes only if ColorFromText sets it.
        bool ok = false;
        EXPECT_EQ(ColorFromText(c.text, &ok), c.value);
        EXPECT_TRUE(ok);
    }
    bool ok = false;
    // Plain decimal is accepted too: 255 is 0x0000FF, the same value as clRed.
    EXPECT_EQ(ColorFromText("255", &ok), 255u);
    EXPECT_TRUE(ok);
    // Just the flag tells failure here; the returned colour is not checked, so callers have no
    // promise about it.
    ColorFromText("nonsense", &ok);
    EXPECT_FALSE(ok);
}

TEST(PrintElement, CellTextRowsAndBack)
{
    // A tab stands between cells and CR LF ends each row, the last one included. The empty last
    // cell still shows as the tab after "c", which keeps the column count readable from the text.
    EXPECT_EQ(CellText({{"a", "b"}, {"c", ""}}), "a\tb\r\nc\t\r\n");
    // A row counts once its CR LF is there, so the unfinished "lost" is dropped. Rows are not
    // padded to equal length: the second one comes back with a single cell.
    EXPECT_EQ(CellRows("a\tb\r\nc\r\nlost"), (QList<QStringList>{{"a", "b"}, {"c"}}));
}

class PrintTemplate : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so this initialiser runs again for
    // each of them.
    QString dir = testenv::freshDir(QStringLiteral("templates"));
    // The export folder comes first, then the graphics folder. The round trip test depends on this
    // order when it checks where charts and pictures end up.
    TemplateFolders folders{QStringLiteral("/exp/one"), QStringLiteral("/gfx")};

    // Saves the layout through template_bytes and returns the path for read_template. The file
    // name is fixed, so a loop that calls this reuses one file and must read it back before the
    // next call. EXPECT_TRUE is used because an ASSERT macro needs a function returning void;
    // after a failed write the path is still returned.
    QString write(const T_print_layout& layout)
    {
        const QString path = dir + QStringLiteral("/t.xml");
        EXPECT_TRUE(testenv::writeFile(path, template_bytes(layout, folders)));
        return path;
    }
};

// Writes one element of each of four kinds with values unlike the defaults, then reads the file
// with a different export folder. A field lost on the way would come back as its default and fail
// the comparison.
TEST_F(PrintTemplate, RoundTripKeepsEveryElementAndPassesXmllint)
{
    T_print_layout layout;
    layout.page_width = 794;
    layout.page_height = 1123;
    layout.orientation = QStringLiteral("Landscape");
    auto text = element(print_kind::Text, "Text_0");
    text->_x = 1, text->_y = 2, text->_w = 3, text->_h = 4;
    // Holds the characters XML must escape, a line break inside the text and a '%' marker, which
    // all have to come back unchanged.
    text->_hidden_text = QStringLiteral("A & B < C > D\r\nsecond line %template_serial=0;\r\n");
    text->_border = false;
    text->_font_name = QStringLiteral("Liberation Serif");
    text->_fontsize = 12;
    text->_font_color = 0x0000FF;
    text->_back_color = 0xBFFFFF;
    text->_fontstyle = QStringLiteral("1010");
    auto image = element(print_kind::Image, "Image_0");
    // Lies outside the graphics folder on purpose: the directory is expected to be dropped and the
    // file name looked up under /gfx.
    image->_path = QStringLiteral("/elsewhere/photo.png");
    auto graph = element(print_kind::Graph, "Graph_3");
    // Lies in the export folder used for writing. The 3 in the name Graph_3 is what highest_graph
    // reports below, although there is just one graph.
    graph->_path = QStringLiteral("/exp/one/temp_3.svg");
    auto table = element(print_kind::Table, "Table_0");
    table->_row_cnt = 2, table->_col_cnt = 2;
    table->_col_widths = QStringList{"60", "80"};
    table->_header_color = kNewTableHeaderColor;
    table->_text = QStringLiteral("a\tb\r\nc\td\r\n");
    // After these moves the local pointers are null, so later checks go through layout.elements.
    // The order of the pushes fixes the indices used on `back`.
    layout.elements.push_back(std::move(text));
    layout.elements.push_back(std::move(image));
    layout.elements.push_back(std::move(graph));
    layout.elements.push_back(std::move(table));
    const QString path = write(layout);

    const QByteArray bytes = testenv::readFile(path);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // Runs the external xmllint, which has to be installed: execute returns a negative value if
    // the program cannot be started, and that fails the check as well.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0);
    EXPECT_TRUE(template_xml(layout, folders).contains("second line"));
    // Line breaks inside a text are written as character references. An XML parser turns a raw CR
    // LF into a single LF, and an editor may re-indent around raw breaks, so the reference is what
    // keeps them apart from layout.
    EXPECT_TRUE(template_xml(layout, folders).contains("&#10;"));

    PrintElements back;
    // Reads with /exp/two where the file was written with /exp/one, which makes the move of the
    // chart path visible.
    const auto r = read_template(path, QStringLiteral("/exp/two"), back);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.page_width, 794);
    EXPECT_EQ(r.page_height, 1123);
    EXPECT_EQ(r.orientation, QStringLiteral("Landscape"));
    EXPECT_EQ(r.txt_cnt, 1);
    EXPECT_EQ(r.graph_cnt, 1);
    EXPECT_EQ(r.highest_graph, 3);
    // Has to stop the test on a mismatch, since the lines below index into the vector.
    ASSERT_EQ(back.size(), 4u);
    const auto& t = *back[0];
    EXPECT_EQ(t._hidden_text, layout.elements[0]->_hidden_text);
    EXPECT_EQ(t._x, 1);
    EXPECT_EQ(t._h, 4);
    EXPECT_FALSE(t._border);
    EXPECT_EQ(t._font_name, "Liberation Serif");
    EXPECT_EQ(t._fontsize, 12);
    EXPECT_EQ(t._font_color, 0x0000FFu);
    EXPECT_EQ(t._back_color, 0xBFFFFFu);
    EXPECT_EQ(t._fontstyle, "1010");
    // pictures are found in the graphics folder, charts follow the export folder
    EXPECT_EQ(back[1]->_path, "/gfx/photo.png");
    EXPECT_EQ(back[2]->_path, "/exp/two/temp_3.svg");
    EXPECT_EQ(back[3]->_text, layout.elements[3]->_text);
    // A table's cells belong in _text; _hidden_text stays empty unless the table's text is a '%'
    // marker, as in the test with missing children.
    EXPECT_TRUE(back[3]->_hidden_text.isEmpty());
    EXPECT_EQ(back[3]->_col_widths, (QStringList{"60", "80"}));
    EXPECT_EQ(back[3]->_header_color, kNewTableHeaderColor);
}

// A template re-indented by an XML editor (each element's text on a line of its own,
// CR LF and blanks around it) reads as the template it was.
TEST_F(PrintTemplate, AReindentedTemplateReadsAsWritten)
{
    T_print_layout layout;
    layout.page_width = 794;
    layout.page_height = 1123;
    layout.orientation = QStringLiteral("Portrait");
    auto text = element(print_kind::Text, "Text_0");
    text->_x = 10, text->_y = 20, text->_w = 300, text->_h = 40;
    // The blanks before "indented line" belong to the text. The reader has to drop the editor's
    // indentation around the text without touching these.
    text->_hidden_text = QStringLiteral("Well 7\r\n  indented line\r\n");
    text->_fontsize = 14;
    auto table = element(print_kind::Table, "Table_0");
    table->_row_cnt = 2, table->_col_cnt = 2;
    table->_col_widths = QStringList{"60", "80"};
    table->_text = QStringLiteral("a\tb\r\nc\t\r\n"); // the last cell empty
    layout.elements.push_back(std::move(text));
    layout.elements.push_back(std::move(table));
    const QByteArray bytes = reindented(template_xml(layout, folders));
    // Makes sure the re-indenting took place, as otherwise the test would pass on an unchanged
    // file. The sought text is the 20 characters of the opening tag plus CR LF, 22 UTF-16 units or
    // 44 bytes; the length must be given because the literal contains zero bytes.
    ASSERT_TRUE(bytes.contains(QByteArray("<\0p\0r\0i\0n\0t\0_\0e\0l\0e\0m\0e\0n\0t\0_\0t\0y\0p\0e\0>\0\r\0\n\0", 44)));
    const QString path = dir + QStringLiteral("/reindented.xml");
    ASSERT_TRUE(testenv::writeFile(path, bytes));

    PrintElements back;
    const auto r = read_template(path, QStringLiteral("/exp/one"), back);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.page_width, 794);
    EXPECT_EQ(r.orientation, QStringLiteral("Portrait"));
    EXPECT_EQ(r.txt_cnt, 1);
    EXPECT_EQ(r.table_cnt, 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->_type, print_kind::Text);
    EXPECT_EQ(back[0]->_x, 10);
    EXPECT_EQ(back[0]->_fontsize, 14);
    EXPECT_EQ(back[0]->_hidden_text, QStringLiteral("Well 7\r\n  indented line\r\n"));
    EXPECT_EQ(back[1]->_text, QStringLiteral("a\tb\r\nc\t\r\n"));
    EXPECT_EQ(back[1]->_col_widths, (QStringList{"60", "80"}));
}

// Empty lines at either end are lines of the text, not an editor's indentation:
// they come back from a saved template, re-indented or not.
TEST_F(PrintTemplate, EmptyFirstAndLastLinesComeBack)
{
    const struct {
        const QString& kind;
        QString text;
    } cases[] = {
        {print_kind::Text, QStringLiteral("\r\nsecond line\r\n")},
        {print_kind::Text, QStringLiteral("first line\r\n\r\n")},
        {print_kind::Table, QStringLiteral("\r\n12.5\r\n13.0\r\n")}, // one column, the header row empty
    };
    int n = 0;
    for (const auto& c : cases) {
        T_print_layout layout;
        // A Text element carries its content in _hidden_text and a Table in _text, so the same
        // condition picks the field here and in the final check. The table keeps its default row
        // count of 1 although its text has three rows, and the text must still come back whole.
        auto e = element(c.kind, c.kind + QStringLiteral("_0"));
        (c.kind == print_kind::Text ? e->_hidden_text : e->_text) = c.text;
        layout.elements.push_back(std::move(e));
        const QString xml = template_xml(layout, folders);
        // The same XML with just a byte order mark in front, as the counterpart to the re-indented
        // bytes.
        QByteArray plain("\xFF\xFE", 2);
        plain.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
        for (const QByteArray& bytes : {plain, reindented(xml)}) {
            // Shows the number the file is about to get, because n is raised in the next
            // statement. Three cases in two forms give ends0.xml to ends5.xml.
            SCOPED_TRACE(n);
            const QString path = dir + QStringLiteral("/ends%1.xml").arg(n++);
            ASSERT_TRUE(testenv::writeFile(path, bytes));
            PrintElements back;
            const auto r = read_template(path, QStringLiteral("/exp"), back);
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(c.kind == print_kind::Text ? back[0]->_hidden_text : back[0]->_text, c.text);
        }
    }
}

// A template with the bare minimum of children must read without error, and a path with no file
// must be told apart from a broken file.
TEST_F(PrintTemplate, MissingChildrenFallBackAndMissingFileChangesNothing)
{
    // Has no page size, border or font, and no line break at the end of its texts. The table has a
    // width list that is present but empty, unlike the text box, which has none.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\"?><print_template><print_elements><print_element>"
        "<print_element_type>Text</print_element_type><print_element_name>Text_1</print_element_name>"
        "<print_element_x>5</print_element_x><print_element_y>6</print_element_y>"
        "<print_element_w>7</print_element_w><print_element_h>8</print_element_h>"
        "<print_element_text>one</print_element_text></print_element>"
        "<print_element><print_element_type>Table</print_element_type><print_element_name>Table_0</print_element_name>"
        "<print_element_x>5</print_element_x><print_element_y>6</print_element_y>"
        "<print_element_w>7</print_element_w><print_element_h>8</print_element_h>"
        "<print_element_colwidths></print_element_colwidths>"
        "<print_element_text>%template_user_meas=0;</print_element_text></print_element>"
        "</print_elements></print_template>");
    const QString path = dir + QStringLiteral("/min.xml");
    ASSERT_TRUE(testenv::writeFile(path, xml.toUtf8()));
    PrintElements back;
    const auto r = read_template(path, "/e", back);
    EXPECT_TRUE(r.error.isEmpty());
    // An absent page size stays unset rather than becoming 0, so a caller can tell the two apart.
    EXPECT_FALSE(r.page_width.has_value());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0]->_border);
    // Without a width child the list is empty; it does not keep the "60" a new element starts
    // with.
    EXPECT_TRUE(back[0]->_col_widths.isEmpty());
    // The reader ends the text with CR LF when the file does not, so "one" becomes "one\r\n".
    EXPECT_EQ(back[0]->_hidden_text, "one\r\n");
    // A '%' marker in a table goes to _hidden_text, not to _text as ordinary cells do.
    EXPECT_EQ(back[1]->_hidden_text, "%template_user_meas=0;\r\n");
    // An empty width child gives one empty entry, as splitting an empty string does, and not an
    // empty list.
    EXPECT_EQ(back[1]->_col_widths, QStringList{""});

    PrintElements none;
    EXPECT_FALSE(read_template(dir + "/absent.xml", "/e", none).found);
    EXPECT_TRUE(none.empty());
}

// A template saved by another tool in UTF-8 or UTF-16BE, without a final line break, reads
// as the program's own; a named pipe or a folder under a template's name is refused at once,
// naming the file.
TEST_F(PrintTemplate, ATemplateInAnyEncodingReadsAndWhatIsNoPlainFileIsRefused)
{
    T_print_layout layout;
    layout.page_width = 794;
    auto text = element(print_kind::Text, "Text_0");
    text->_x = 10, text->_y = 20, text->_w = 300, text->_h = 40;
    text->_hidden_text = QStringLiteral("Brücke\r\n");
    layout.elements.push_back(std::move(text));
    // Trimming takes away the final line break, so the reader also has to cope with a file that
    // ends right after the root element.
    const QString xml = template_xml(layout, folders).trimmed();
    // The mark FE FF announces the high byte first, and the loop below appends the bytes in that
    // order: ü, U+00FC, becomes 00 FC.
    QByteArray bigEndian("\xFE\xFF", 2);
    for (const QChar c : xml)
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    // UTF-8 without a mark, UTF-8 with its mark EF BB BF, and big-endian UTF-16. The ü in the text
    // would come back garbled if the encoding were mistaken.
    for (const QByteArray& bytes : {xml.toUtf8(), QByteArray("\xEF\xBB\xBF") + xml.toUtf8(), bigEndian}) {
        const QString path = dir + QStringLiteral("/other.xml");
        ASSERT_TRUE(testenv::writeFile(path, bytes));
        PrintElements back;
        const auto r = read_template(path, "/e", back);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.page_width, 794);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->_x, 10);
        EXPECT_EQ(back[0]->_hidden_text, QStringLiteral("Brücke\r\n"));
    }
    const QString pipe = dir + QStringLiteral("/pipe.xml");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // kind of file therefore has to be checked before a blocking open, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir + QStringLiteral("/folder.xml");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {pipe, folder}) {
        PrintElements back;
        const auto r = read_template(path, "/e", back);
        // Something exists under the name, so found is true and the problem is told through error;
        // for an absent file found is false.
        EXPECT_TRUE(r.found);
        EXPECT_TRUE(r.error.contains(path) && r.error.contains(QStringLiteral("not a plain file"))) << r.error.toStdString();
        EXPECT_TRUE(back.empty());
    }
}

// Elements completed before the fault stay in the list, and the faulty one is not added half read.
// In "bad number" Text_0 is complete and Text_1 has "x" for its x position, so one element is
// kept.
TEST_F(PrintTemplate, BrokenFilesAreReportedKeepingWhatWasRead)
{
    struct Case {
        const char* name;
        const char* xml;
        size_t kept;
    } cases[] = {
        {"not xml", "<print_template><print_elements>", 0},
        {"no list", "<print_template/>", 0},
        {"no name",
         "<print_template><print_elements><print_element><print_element_type>Text</print_element_type>"
         "<print_element_x>1</print_element_x></print_element></print_elements></print_template>",
         0},
        {"bad number",
         "<print_template><print_elements>"
         "<print_element><print_element_type>Text</print_element_type><print_element_name>Text_0</print_element_name>"
         "<print_element_x>1</print_element_x><print_element_y>1</print_element_y><print_element_w>1</print_element_w>"
         "<print_element_h>1</print_element_h><print_element_text/></print_element>"
         "<print_element><print_element_type>Text</print_element_type><print_element_name>Text_1</print_element_name>"
         "<print_element_x>x</print_element_x><print_element_y>1</print_element_y><print_element_w>1</print_element_w>"
         "<print_element_h>1</print_element_h><print_element_text/></print_element>"
         "</print_elements></print_template>",
         1},
    };
    for (const auto& c : cases) {
        const QString path = dir + QStringLiteral("/bad.xml");
        ASSERT_TRUE(testenv::writeFile(path, QByteArray(c.xml)));
        PrintElements back;
        const auto r = read_template(path, "/e", back);
        EXPECT_FALSE(r.error.isEmpty()) << c.name;
        EXPECT_EQ(back.size(), c.kept) << c.name;
    }
}

TEST_F(PrintTemplate, AbsurdNumbersAndMarkupAreRefusedNamingTheElement)
{
    using namespace template_limits;
    // `spoil` changes one thing in an otherwise valid layout of Text_0 and Table_1. Its second
    // argument is the table, which is why the element messages name Table_1.
    struct Case {
        const char* what;
        std::function<void(T_print_layout&, T_print_element&)> spoil;
        const char* message; // after the path; empty: read in full
    };
    // The ranges are checked before the product of rows and columns: 100000000 by 1000 is reported
    // as a bad row count, and the product would not fit a 32-bit int. With 10000 by 11 both counts
    // are in range and the product, 110000, is what exceeds 100000.
    const Case cases[] = {
        {"all at their limits",
         [](T_print_layout& l, T_print_element& t) {
             l.page_width = l.page_height = kMaxPagePixels;
             // Positions may be negative down to the page limit, while widths and heights start at
             // 0.
             t._x = -kMaxPagePixels, t._y = kMaxPagePixels, t._w = t._h = kMaxPagePixels;
             t._fontsize = kMaxFontSize;
             // Dividing the limits gives the widest table at the full row count: 100000 / 10000 is
             // 10 columns, exactly at the cell limit. The bounds are inclusive, so this must still
             // be read.
             t._row_cnt = kMaxTableRows, t._col_cnt = kMaxTableCells / kMaxTableRows;
             t._col_widths = QStringList(t._col_cnt, QString::number(kMaxPagePixels));
         },
         ""},
        {"a table of 100,000,000 by 1,000 cells",
         [](T_print_layout&, T_print_element& t) { t._row_cnt = 100000000, t._col_cnt = 1000; },
         ": Table_1 has print_element_row 100000000, outside 0 to 10000"},
        {"rows at the largest int", [](T_print_layout&, T_print_element& t) { t._row_cnt = INT_MAX; },
         ": Table_1 has print_element_row 2147483647, outside 0 to 10000"},
        {"too many columns", [](T_print_layout&, T_print_element& t) { t._col_cnt = 257; },
         ": Table_1 has print_element_col 257, outside 0 to 256"},
        {"too many cells", [](T_print_layout&, T_print_element& t) { t._row_cnt = 10000, t._col_cnt = 11; },
         ": Table_1 has a table of 10000 by 11 cells, more than 100000"},
        {"font size", [](T_print_layout&, T_print_element& t) { t._fontsize = INT_MAX; },
         ": Table_1 has print_element_fontsize 2147483647, outside 1 to 1000"},
        {"no font size", [](T_print_layout&, T_print_element& t) { t._fontsize = 0; },
         ": Table_1 has print_element_fontsize 0, outside 1 to 1000"},
        {"position", [](T_print_layout&, T_print_element& t) { t._x = INT_MIN; },
         ": Table_1 has print_element_x -2147483648, outside -20000 to 20000"},
        {"size", [](T_print_layout&, T_print_element& t) { t._h = -1; },
         ": Table_1 has print_element_h -1, outside 0 to 20000"},
        {"column width", [](T_print_layout&, T_print_element& t) { t._col_widths = {"60", "2147483647"}; },
         ": Table_1 has print_element_colwidths 2147483647, outside 0 to 20000"},
        {"page width", [](T_print_layout& l, T_print_element&) { l.page_width = INT_MAX; },
         ": the page has page_width 2147483647, outside 0 to 20000"},
        {"page height", [](T_print_layout& l, T_print_element&) { l.page_height = -5; },
         ": the page has page_height -5, outside 0 to 20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T_print_layout layout;
        layout.page_width = 794, layout.page_height = 1123;
        layout.elements.push_back(element(print_kind::Text, "Text_0"));
        layout.elements.push_back(element(print_kind::Table, "Table_1"));
        layout.elements.back()->_w = layout.elements.back()->_h = 10;
        // Runs after both elements are in the layout, so it edits what will be saved. The writer
        // puts the excessive values into the file as they are, and refusing them is the reader's
        // part.
        c.spoil(layout, *layout.elements.back());
        const QString path = write(layout);
        PrintElements back;
        const auto r = read_template(path, "/e", back);
        if (*c.message == 0) {
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            EXPECT_EQ(back.size(), 2u);
            continue;
        }
        EXPECT_EQ(r.error, path + QString::fromUtf8(c.message));
        // What was read before the refused element stays; the page refuses all.
        const bool page = QByteArray(c.message).contains("the page");
        // Text_0 precedes the spoiled table and is kept, giving 1. A bad page size stops the
        // reading before the elements, giving 0.
        EXPECT_EQ(back.size(), page ? 0u : 1u);
        // A bad height also leaves the width unset, though that width was valid: the page size is
        // taken as a whole or not at all.
        EXPECT_EQ(r.page_width.has_value(), !page);
    }

    // The markup limits of the logger files' headers hold here too.
    const QString deep = dir + QStringLiteral("/deep.xml");
    // The tags are balanced, so the depth is the sole fault: 300 nested elements inside the root,
    // against a limit of 256.
    ASSERT_TRUE(testenv::writeFile(deep, ("<print_template>" + QString("<a>").repeated(300) +
                                          QString("</a>").repeated(300) + "<print_elements/></print_template>")
                                             .toUtf8()));
    PrintElements none;
    EXPECT_EQ(read_template(deep, "/e", none).error,
              deep + QStringLiteral(" is refused: elements are nested more than 256 levels deep"));
}

// Limits that hold for the template as a whole, on top of those for a single table. An element
// over the limit is left out and named, and reading goes on with the next one.
TEST_F(PrintTemplate, WholeTemplateIsBoundedInElementsAndCells)
{
    using namespace template_limits;
    // Two tables of 5 by 10000 make 50000 cells each and fill the bound of 100000 exactly; a
    // further 1 by 1 table makes 100001. The element bound works alike: 999 texts and a table are
    // 1000, and one more text makes the table number 1001.
    struct Case {
        const char* what;
        std::vector<QSize> tables; // columns × rows of each table, after the text boxes
        int texts;
        const char* message; // after the path; empty: read in full
        size_t kept;
    } cases[] = {
        {"cells of all tables at the bound", {{5, 10000}, {5, 10000}}, 0, "", 2},
        {"one cell beyond", {{5, 10000}, {5, 10000}, {1, 1}}, 0,
         ": Table_2 brings the tables to 100001 cells, more than 100000 in one template", 2},
        {"twenty tables each at the per-table bound", std::vector<QSize>(20, QSize(10, 10000)), 0,
         ": Table_1 brings the tables to 200000 cells, more than 100000 in one template", 1},
        {"elements at the bound", {{1, 1}}, 999, "", 1000},
        {"one element beyond", {{1, 1}}, 1000, ": Table_0 is print element 1001, more than 1000 in one template", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        T_print_layout layout;
        // The texts go in first, so the table is the last element and the one refused when the
        // count is exceeded.
        for (int i = 0; i < c.texts; ++i)
            layout.elements.push_back(element(print_kind::Text, QStringLiteral("Text_%1").arg(i)));
        for (std::size_t i = 0; i < c.tables.size(); ++i) {
            layout.elements.push_back(element(print_kind::Table, QStringLiteral("Table_%1").arg(i)));
            layout.elements.back()->_col_cnt = c.tables[i].width();
            layout.elements.back()->_row_cnt = c.tables[i].height();
            // One width per column, to keep the width list in step with the column count.
            layout.elements.back()->_col_widths = QStringList(c.tables[i].width(), QStringLiteral("60"));
        }
        const QString path = write(layout);
        PrintElements back;
        const auto r = read_template(path, "/e", back);
        // Each element left out is named on a line of its own, the first ten by name.
        const QStringList lines = r.error.split('\n');
        EXPECT_EQ(lines.front(), *c.message ? path + QString::fromUtf8(c.message) : QString());
        if (c.tables.size() == 20) {
            // Table_0 alone fills the bound, so 19 of the 20 tables are left out: ten lines with
            // names and one line for the other 9.
            ASSERT_EQ(lines.size(), 11);
            // Still 200000, as for Table_1: the cells of a refused table are not added to the
            // running total, so each later table is measured against the 100000 of Table_0.
            EXPECT_EQ(lines[9], path + ": Table_10 brings the tables to 200000 cells, more than 100000 in one template");
            EXPECT_EQ(lines[10], "... 9 more print elements left out");
        } else {
            EXPECT_EQ(lines.size(), 1);
        }
        EXPECT_EQ(back.size(), c.kept);
    }
}

TEST_F(PrintTemplate, ChartNumberOfAGraphNameIsBounded)
{
    // The first number is the largest allowed. The second still fits a 32-bit int and the third
    // does not, yet its message must show all the digits, neither wrapped nor cut off.
    const struct {
        const char* name;
        const char* message;
        int highest;
    } cases[] = {
        {"Graph_1000000", "", 1000000},
        {"Graph_2147483647", ": Graph_2147483647 has chart number 2147483647, outside 0 to 1000000", 0},
        {"Graph_99999999999", ": Graph_99999999999 has chart number 99999999999, outside 0 to 1000000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T_print_layout layout;
        layout.elements.push_back(element(print_kind::Graph, c.name));
        layout.elements.back()->_path = QStringLiteral("/exp/one/temp_1.svg");
        const QString path = write(layout);
        PrintElements back;
        const auto r = read_template(path, "/e", back);
        EXPECT_EQ(r.error, *c.message ? path + QString::fromUtf8(c.message) : QString());
        // A refused chart number must not raise the highest one, which stays at 0.
        EXPECT_EQ(r.highest_graph, c.highest);
    }
}
