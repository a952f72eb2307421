/*
 * Turns a page layout into print template XML and back, and decides which elements a template can
 * hold. Writing goes from template_xml to template_bytes, which encodes the same document for a
 * file. Reading runs through fixed stages: size-limited file, decoded text, removal of editor
 * indentation, markup limits, parse, then one element after another. The reader passes its
 * elements to admit_element, and admit_among puts a single element to the same test against a list
 * already held. One TemplateTally carries the element and cell totals through a load and grows
 * only when an element is admitted.
 */
#include "print_template.h"

#include "template_fields.h"

#include "data/wz5_xml.h"
#include "data/xml_kind.h"
#include "platform/user_file.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kRoot = QLatin1String(kPrintTemplateRoot);

// Character data with the standard escapes; line feeds as character
// references so they survive any whitespace handling of a reader. Control
// characters XML cannot carry are dropped.
QString escaped(const QString& text)
{
    // The loop works on UTF-16 code units; both halves of a surrogate pair lie above 0x20 and pass
    // through unchanged. Quotes stay as they are, which XML allows in character data but not in a
    // quoted attribute value, so use this for element content only.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        // Carriage returns are dropped because the reader ends each line with "\r\n" again;
        // "A\r\nB" is written as "A&#10;B".
        case '\r': break;
        case '\t': out += c; break;
        default:
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

// Backslashes are turned first, since QFileInfo takes them as separators only on Windows:
// "C:\x\temp_1.bmp" gives "temp_1.bmp" on any platform. An empty path gives an empty name.
QString fileNamePart(const QString& path)
{
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

// Picks which of the two texts is saved. A text box saves its hidden text, so its fields stay
// fields instead of becoming the values shown; a table saves its field if it has one and otherwise
// its cells.
QString elementText(const T_print_element& e)
{
    if (e.is(print_kind::Text))
        return e._hidden_text;
    if (e.is(print_kind::Table))
        return e._hidden_text.isEmpty() ? e._text : e._hidden_text;
    return e._text;
}

} // namespace

QString template_xml(const T_print_layout& layout, const TemplateFolders& folders)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n");
    // Values are escaped here and nowhere else, so callers pass them raw; a value escaped
    // beforehand would come back with its escapes visible.
    auto tag = [&x](const char* name, const QString& value, int indent) {
        x += QString(indent, QLatin1Char(' ')) + QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') +
             escaped(value) + QStringLiteral("</") + QLatin1String(name) + QStringLiteral(">\n");
    };
    x += QStringLiteral("<print_template>\n");
    tag("page_width", QString::number(layout.page_width), 2);
    tag("page_height", QString::number(layout.page_height), 2);
    tag("paperorientation", layout.orientation, 2);
    x += QStringLiteral("  <print_elements>\n");
    // Elements are written in list order, which is the drawing order, and the reader appends them
    // in document order, so overlaps survive a save and load.
    for (const auto& ep : layout.elements) {
        const T_print_element& e = *ep;
        x += QStringLiteral("    <print_element>\n");
        tag("print_element_type", e._type, 6);
        tag("print_element_name", e._name, 6);
        tag("print_element_x", QString::number(e._x), 6);
        tag("print_element_y", QString::number(e._y), 6);
        tag("print_element_w", QString::number(e._w), 6);
        tag("print_element_h", QString::number(e._h), 6);
        // Only the file name of the element's own path is kept and the folder comes from
        // `folders`. Text boxes and tables get no path tag, which the reader accepts.
        if (e.is(print_kind::Graph))
            tag("print_element_path", folders.exportDir + QLatin1Char('/') + fileNamePart(e._path), 6);
        else if (e.is(print_kind::Image))
            tag("print_element_path", folders.graphicsDir + QLatin1Char('/') + fileNamePart(e._path), 6);
        tag("print_element_border", e._border ? QStringLiteral("1") : QStringLiteral("0"), 6);
        tag("print_element_font", e._font_name, 6);
        tag("print_element_fontsize", QString::number(e._fontsize), 6);
        tag("print_element_fontcolor", ColorToText(e._font_color), 6);
        tag("print_element_backcolor", ColorToText(e._back_color), 6);
        tag("print_element_fontstyle", e._fontstyle, 6);
        tag("print_element_row", QString::number(e._row_cnt), 6);
        tag("print_element_col", QString::number(e._col_cnt), 6);
        tag("print_element_header", ColorToText(e._header_color), 6);
        // The tab is the separator on which read_template splits the widths again.
        tag("print_element_colwidths", e._col_widths.join(QLatin1Char('\t')), 6);
        tag("print_element_text", elementText(e), 6);
        x += QStringLiteral("    </print_element>\n");
    }
    x += QStringLiteral("  </print_elements>\n</print_template>\n");
    return x;
}

QByteArray template_bytes(const T_print_layout& layout, const TemplateFolders& folders)
{
    const QString xml = template_xml(layout, folders);
    // The byte order mark and the low-byte-first order below belong together and match the utf-16
    // declaration. Shifting by hand makes the result independent of the machine's byte order: "A"
    // (0x0041) becomes 41 00.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : xml) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

namespace {

// Reads the direct children of one element by name; of duplicates the first counts. A missing
// required child does not stop the reading: it yields an empty string and is remembered, so the
// caller can read several values and test `missing` once.
struct ChildReader {
    QDomElement parent;
    QString missing; // first required child that was missing

    // An editor's re-indent puts a line break and blanks around each element's text: a
    // value is read without white space around it, a text as the document holds it
    // once its tags' indentation is gone (without_text_indentation).
    std::optional<QString> text(const char* name) const
    {
        const QDomElement c = parent.firstChildElement(QLatin1String(name));
        if (c.isNull())
            return std::nullopt;
        if (qstrcmp(name, "print_element_text") != 0)
            return c.text().trimmed();
        return c.text();
    }
    QString required(const char* name)
    {
        auto t = text(name);
        // Later gaps do not overwrite the first, so the refusal names the first missing child in
        // reading order.
        if (!t && missing.isEmpty())
            missing = QLatin1String(name);
        return t.value_or(QString());
    }
};

// Gives no value for empty text, a fraction such as "12.5", trailing letters or a number too large
// for int. Callers decide whether that means a refusal or a default.
std::optional<int> toInt(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Both ends belong to the range.
struct Range {
    int lo;
    int hi;
};
using namespace template_limits;
constexpr Range kPageRange{0, kMaxPagePixels};
// Places may be negative, so an element may begin left of or above the page; sizes may not.
constexpr Range kPlaceRange{-kMaxPagePixels, kMaxPagePixels};
constexpr Range kSizeRange{0, kMaxPagePixels};
constexpr Range kFontRange{1, kMaxFontSize};
constexpr Range kRowRange{0, kMaxTableRows};
constexpr Range kColumnRange{0, kMaxTableColumns};
constexpr Range kGraphNumberRange{0, kMaxGraphNumber};
// How many left-out elements a load names one by one.
constexpr int kNamedRefusals = 10;

// The refusal of a number outside its range; empty when it is inside.
QString outOfRange(const QString& owner, const char* name, qint64 value, Range range)
{
    // The value is 64 bits wide so that a chart number beyond int is compared as it stands, not
    // after being cut to int.
    if (value >= range.lo && value <= range.hi)
        return {};
    return QStringLiteral("%1 has %2 %3, outside %4 to %5")
        .arg(owner, QLatin1String(name))
        .arg(value)
        .arg(range.lo)
        .arg(range.hi);
}

// An empty reason stays empty. Callers can therefore wrap a check directly and still test the
// result for emptiness.
QString inFile(const QString& path, const QString& why)
{
    return why.isEmpty() ? why : path + QStringLiteral(": ") + why;
}

// The writer puts a text's line feeds as "&#10;", so a line break written out
// inside the text's tags, with the blanks after it, is an editor's indentation.
// It goes before the document is parsed, where a line feed of the text and
// one of the indentation still differ: empty first and last lines stay.
QString without_text_indentation(const QString& document)
{
    // At this stage a line feed of the text is still "&#10;" and matches neither pattern. With
    // blanks before the tag, "A&#10;", a real line break and the closing tag become "A&#10;" and
    // the closing tag. Each pattern takes one line break at its end of the text; breaks further
    // inside stay.
    static const QRegularExpression opening(QStringLiteral("(<print_element_text>)\\r?\\n[ \\t]*"));
    static const QRegularExpression closing(QStringLiteral("\\r?\\n[ \\t]*(</print_element_text>)"));
    return QString(document).replace(opening, QStringLiteral("\\1")).replace(closing, QStringLiteral("\\1"));
}

// The first number of the element's place, size, font and table outside its range.
QString limitsError(const T_print_element& e)
{
    const struct {
        const char* name;
        int value;
        Range range;
    } numbers[] = {
        {"print_element_x", e._x, kPlaceRange},
        {"print_element_y", e._y, kPlaceRange},
        {"print_element_w", e._w, kSizeRange},
        {"print_element_h", e._h, kSizeRange},
        {"print_element_fontsize", e._fontsize, kFontRange},
        {"print_element_row", e._row_cnt, kRowRange},
        {"print_element_col", e._col_cnt, kColumnRange},
    };
    // The first number out of range ends the check, so one refusal names one cause even if several
    // numbers are wrong.
    for (const auto& n : numbers)
        if (QString why = outOfRange(e._name, n.name, n.value, n.range); !why.isEmpty())
            return why;
    // Rows and columns can each be within range while their product is too large, hence a limit of
    // its own. It applies to elements of every kind, not just tables.
    if (qint64(e._row_cnt) * e._col_cnt > kMaxTableCells)
        return QStringLiteral("%1 has a table of %2 by %3 cells, more than %4")
            .arg(e._name)
            .arg(e._row_cnt)
            .arg(e._col_cnt)
            .arg(kMaxTableCells);
    // Entries that are no number are drawn with the standard width.
    for (const QString& w : e._col_widths)
        if (const auto v = toInt(w))
            if (QString why = outOfRange(e._name, "print_element_colwidths", *v, kSizeRange); !why.isEmpty())
                return why;
    return {};
}

} // namespace

// The field may stand anywhere in the text. admit_element and read_template share this test, so
// what one accepts as a table's field the other loads as a field and not as cells.
bool is_table_field(const QString& text)
{
    return text.contains(field_token::UserMeas);
}

// Returns the reason for a refusal, or an empty string after counting the element in. The tally is
// touched only at the end, so a refused element uses up nothing and the same tally serves for the
// next one.
QString admit_element(TemplateTally& tally, const T_print_element& e)
{
    // This check comes first and needs only the name, which read_template relies on when it
    // refuses elements beyond the limit without reading them fully.
    if (tally.elements + 1 > kMaxElements)
        return QStringLiteral("%1 is print element %2, more than %3 in one template")
            .arg(e._name)
            .arg(tally.elements + 1)
            .arg(kMaxElements);
    if (QString why = limitsError(e); !why.isEmpty())
        return why;
    // Any other field would be saved as the table's cells and load as another table.
    if (e.is(print_kind::Table) && !e._hidden_text.isEmpty() && !is_table_field(e._hidden_text))
        return QStringLiteral("%1 is a table: it takes only the field of a data set's manual readings; "
                              "put other fields into a text box")
            .arg(e._name);
    // Adds this table to those admitted before, so several tables that are each small enough can
    // still be refused together. Other kinds add no cells, whatever their row and column numbers
    // say.
    const qint64 cells = tally.cells + (e.is(print_kind::Table) ? qint64(e._row_cnt) * e._col_cnt : 0);
    if (cells > kMaxTemplateCells)
        return QStringLiteral("%1 brings the tables to %2 cells, more than %3 in one template")
            .arg(e._name)
            .arg(cells)
            .arg(kMaxTemplateCells);
    // The number starts after the six characters of "Graph_". Text that is no number converts to
    // 0, which is inside the range, so such a name is admitted.
    if (e.is(print_kind::Graph) && e._name.startsWith(QStringLiteral("Graph_")))
        if (QString why = outOfRange(e._name, "chart number", e._name.mid(6).toLongLong(), kGraphNumberRange);
            !why.isEmpty())
            return why;
    ++tally.elements;
    tally.cells = cells;
    return {};
}

// Tests one element against a list already in memory without changing either. The held elements
// are only counted, not checked again.
QString admit_among(const PrintElements& held, const T_print_element& e, const T_print_element* replaced)
{
    TemplateTally tally;
    for (const auto& other : held) {
        // Leaving out the element being replaced, recognised by its address, keeps it from
        // counting twice. With kMaxElements held, a changed version of one of them still fits,
        // while a further element is refused.
        if (other.get() == replaced)
            continue;
        ++tally.elements;
        if (other->is(print_kind::Table))
            tally.cells += qint64(other->_row_cnt) * other->_col_cnt;
    }
    return admit_element(tally, e);
}

// Appends the admitted elements to `into` and returns the page data, the counts and any errors.
// Failures of the file as a whole return before anything is appended. After that, a non-empty
// error can go with loaded elements, so it alone does not mean that nothing was read. Limits count
// this file's elements only, not those `into` already holds.
TemplateReadResult read_template(const QString& path, const QString& exportDir, PrintElements& into)
{
    TemplateReadResult r;
    // A file that does not exist is told by `found` staying unset, with no error text.
    if (!QFileInfo::exists(path))
        return r;
    r.found = true;
    QString why;
    const std::optional<QByteArray> bytes = platform::readPlainFile(path, kMaxTemplateBytes, &why);
    if (!bytes) {
        r.error = QStringLiteral("cannot open %1: %2").arg(path, why);
        return r;
    }
    const std::optional<QString> decoded = xml_document_text(*bytes, &why);
    if (!decoded) {
        r.error = QStringLiteral("%1 is no print template: %2").arg(path, why);
        return r;
    }
    // Must come before the parser, which resolves "&#10;" and so would make the text's own line
    // feeds look like indentation.
    const QString text = without_text_indentation(*decoded);
    // The document parser slows down badly on deep nesting and long attribute lists.
    if (const auto why = wz5::xml::exceeds_markup_limits(text)) {
        r.error = QStringLiteral("%1 is refused: %2").arg(path, *why);
        return r;
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(text, &message, &line)) {
        r.error = QStringLiteral("%1 is no print template: %2 (line %3)").arg(path, message).arg(line);
        return r;
    }
    const QDomElement root = doc.documentElement();
    ChildReader top{root, {}};
    std::optional<int> page[2];
    const char* pageNames[2] = {"page_width", "page_height"};
    // A page size that is absent or no number is left without a value and is no error; only a
    // number outside the range rejects the whole file.
    for (int i = 0; i < 2; ++i) {
        if (auto t = top.text(pageNames[i]))
            page[i] = toInt(*t);
        if (page[i])
            r.error = inFile(path, outOfRange(QStringLiteral("the page"), pageNames[i], *page[i], kPageRange));
        if (!r.error.isEmpty())
            return r;
    }
    r.page_width = page[0];
    r.page_height = page[1];
    r.orientation = top.text("paperorientation");
    const QDomElement list = root.firstChildElement(QStringLiteral("print_elements"));
    // The list itself must exist, but an empty one is a valid template without elements.
    if (list.isNull()) {
        r.error = QStringLiteral("%1 holds no print_elements").arg(path);
        return r;
    }
    TemplateTally tally;
    // An element refused is left out and named; the elements after it are read on.
    QStringList leftOut;
    int unnamed = 0;
    // Beyond kNamedRefusals the refusals are only counted, which keeps the message short for a
    // badly damaged file: 13 refusals give ten reasons and one line for 3 more.
    const auto refuse = [&](const QString& why) {
        if (leftOut.size() < kNamedRefusals)
            leftOut << why;
        else
            ++unnamed;
    };
    for (QDomElement pe = list.firstChildElement(QStringLiteral("print_element")); !pe.isNull();
         pe = pe.nextSiblingElement(QStringLiteral("print_element"))) {
        ChildReader c{pe, {}};
        if (tally.elements >= kMaxElements) { // refused before the element is read
            T_print_element named;
            named._name = c.text("print_element_name").value_or(QString());
            // admit_element takes its tally by reference, so it gets a copy here; the call only
            // serves to word the refusal.
            TemplateTally full = tally;
            refuse(inFile(path, admit_element(full, named)));
            continue;
        }
        auto e = std::make_unique<T_print_element>();
        e->_type = c.required("print_element_type");
        e->_name = c.required("print_element_name");
        // Braced initialisers are evaluated from left to right, so a gap is reported in the order
        // x, y, w, h.
        const QString coords[4] = {c.required("print_element_x"), c.required("print_element_y"),
                                   c.required("print_element_w"), c.required("print_element_h")};
        std::int32_t* targets[4] = {&e->_x, &e->_y, &e->_w, &e->_h};
        QString why;
        // Stops at once if a required child is missing, because its empty text would otherwise be
        // reported as a bad number. That case is refused further down, once the path and text have
        // been read too.
        for (int i = 0; i < 4 && c.missing.isEmpty() && why.isEmpty(); ++i) {
            if (auto v = toInt(coords[i]))
                *targets[i] = *v;
            else
                why = QStringLiteral("%1: %2 has no whole number as coordinate").arg(path, e->_name);
        }
        if (!why.isEmpty()) {
            refuse(why);
            continue;
        }
        // Only a chart must have a path; for the other kinds it is optional and taken as stored.
        const auto storedPath = e->is(print_kind::Graph) ? std::optional<QString>(c.required("print_element_path"))
                                                         : c.text("print_element_path");
        // The stored folder is ignored, so a template saved with another export folder looks for
        // its charts in the current one.
        if (e->is(print_kind::Graph))
            e->_path = exportDir + QLatin1Char('/') + fileNamePart(storedPath.value_or(QString()));
        else
            e->_path = storedPath.value_or(QString());
        // The tag must be there but may be empty.
        QString text = c.required("print_element_text");
        if (!text.isEmpty()) {
            text.remove(QLatin1Char('\r'));
            // Brings the text to lines that each end in "\r\n": "A\nB" and "A\nB\n" both become
            // "A\r\nB\r\n". Without dropping the last part, the second would gain an empty line;
            // "A\n\n" keeps the one it really has.
            QStringList lines = text.split(QLatin1Char('\n'));
            if (text.endsWith(QLatin1Char('\n')))
                lines.removeLast(); // a final line feed ends the last line, it starts none
            text.clear();
            for (const auto& l : lines)
                text += l + QStringLiteral("\r\n");
        }
        // The counterpart of elementText for tables: without the readings field the text is the
        // table's cells, with it the field to fill the table from.
        if (e->is(print_kind::Table) && !is_table_field(text))
            e->_text = text;
        else
            e->_hidden_text = text;
        if (!c.missing.isEmpty()) {
            refuse(QStringLiteral("%1: a print element lacks %2").arg(path, c.missing));
            continue;
        }
        const auto border = c.text("print_element_border");
        // A missing tag means a border; a tag with anything but "1" means none.
        e->_border = !border || *border == QStringLiteral("1");
        e->_font_name = c.text("print_element_font").value_or(QStringLiteral("Arial"));
        // The default stands in for a missing or unreadable number only. A readable one outside
        // its range is kept and then refused by admit_element.
        auto intOr = [&](const char* name, int def) {
            const auto t = c.text(name);
            return t ? toInt(*t).value_or(def) : def;
        };
        auto colorOr = [&](const char* name, TColor def) {
            const auto t = c.text(name);
            // `ok` stays false when the tag is missing, so missing and unreadable colours both end
            // at the default.
            bool ok = false;
            const TColor v = t ? ColorFromText(*t, &ok) : def;
            return ok ? v : def;
        };
        e->_fontsize = intOr("print_element_fontsize", 8);
        e->_font_color = colorOr("print_element_fontcolor", kBlack);
        e->_back_color = colorOr("print_element_backcolor", kWhite);
        e->_fontstyle = c.text("print_element_fontstyle").value_or(QStringLiteral("0000"));
        e->_row_cnt = intOr("print_element_row", 1);
        e->_col_cnt = intOr("print_element_col", 1);
        e->_header_color = colorOr("print_element_header", kWhite);
        const auto widths = c.text("print_element_colwidths");
        // An empty tag splits into one empty entry, not into an empty list; limitsError passes
        // over it as no number.
        e->_col_widths = widths ? widths->split(QLatin1Char('\t')) : QStringList();
        // Comes after all values are set, since the limits cover the table and font numbers too,
        // and before the counters, so that they count admitted elements only.
        if (const QString refused = inFile(path, admit_element(tally, *e)); !refused.isEmpty()) {
            refuse(refused);
            continue;
        }
        if (e->is(print_kind::Text))
            ++r.txt_cnt;
        else if (e->is(print_kind::Image))
            ++r.img_cnt;
        else if (e->is(print_kind::Graph))
            ++r.graph_cnt;
        else if (e->is(print_kind::Table))
            ++r.table_cnt;
        // The cast to int cannot cut the number, because admit_element has just held it to
        // kGraphNumberRange.
        if (e->is(print_kind::Graph) && e->_name.startsWith(QStringLiteral("Graph_")))
            r.highest_graph = std::max(r.highest_graph, int(e->_name.mid(6).toLongLong()));
        // The move leaves `e` empty, so everything that reads the element has to stand above it.
        into.push_back(std::move(e));
    }
    if (unnamed > 0)
        leftOut << QStringLiteral("... %1 more print elements left out").arg(unnamed);
    r.error = leftOut.join(QLatin1Char('\n'));
    return r;
}
