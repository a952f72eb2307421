#pragma once
// Print templates: a page layout saved as a UTF-16 XML file and read back.

#include "print_element.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

using PrintElements = std::vector<std::unique_ptr<T_print_element>>;

struct T_print_layout {
    int page_width = 0;
    int page_height = 0;
    QString orientation; // "Landscape" or "Portrait"
    PrintElements elements;
};

// Folders written into and read from the element paths.
struct TemplateFolders {
    QString exportDir;
    QString graphicsDir;
};

// The document as written: XML declaration with encoding utf-16, no attributes.
QString template_xml(const T_print_layout& layout, const TemplateFolders& folders);
// The file bytes: FF FE and the document in UTF-16LE.
QByteArray template_bytes(const T_print_layout& layout, const TemplateFolders& folders);

// What a read found besides the elements, appended to `into.elements`.
struct TemplateReadResult {
    bool found = false;               // the file existed
    std::optional<int> page_width;    // present in the file
    std::optional<int> page_height;
    std::optional<QString> orientation;
    int txt_cnt = 0, img_cnt = 0, graph_cnt = 0, table_cnt = 0; // elements read per kind
    int highest_graph = 0;            // highest number of a "Graph_" name
    QString error;                    // empty when the whole file was read
};

// What a template may hold: far beyond any page or layout of the program, yet
// small enough that building and drawing the layout stays quick and no size
// sum overflows.
namespace template_limits {
inline constexpr int kMaxPagePixels = 20000;      // page width and height, element size and place
inline constexpr int kMaxFontSize = 1000;         // points
inline constexpr int kMaxTableRows = 10000;
inline constexpr int kMaxTableColumns = 256;
inline constexpr int kMaxTableCells = 100000;
// The whole template: each element and table cell is built as a control.
inline constexpr int kMaxElements = 1000;
inline constexpr int kMaxTemplateCells = kMaxTableCells; // all tables together
// The number in a "Graph_" name: the chart counter goes on from it.
inline constexpr int kMaxGraphNumber = 1000000;
// The file: far more than the elements and cells above take.
inline constexpr qint64 kMaxTemplateBytes = qint64(64) << 20;
} // namespace template_limits

// Whether a table keeps this text as its field (a data set's manual readings)
// rather than as its cells.
bool is_table_field(const QString& text);

// What a template holds so far, for the bounds over all its elements.
struct TemplateTally {
    int elements = 0;
    qint64 cells = 0; // all tables together
};
// Why `e` may not join a template holding `tally` (the reader's refusal of
// it, without the file's name); empty, and `e` counted in, when it may.
// The reader and the layout window both ask here, so what one builds the other reads.
QString admit_element(TemplateTally& tally, const T_print_element& e);
// Why `e` may not stand among `held` in place of `replaced` (an element of
// `held`, or nothing for a new one): every way an element is made or changed asks here.
QString admit_among(const PrintElements& held, const T_print_element& e, const T_print_element* replaced = nullptr);

// Appends the file's elements. An element with a number outside the limits
// above, beyond the template's bounds, or unreadable is left out and named
// in `error` (one line each, the first ten by name), and the elements after
// it are read on; a broken document or page size refuses the whole file.
TemplateReadResult read_template(const QString& path, const QString& exportDir, PrintElements& into);
