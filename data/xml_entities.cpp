/*
 * Swaps characters of user texts for XML entities and back, with one constant table serving both
 * directions. Escaping looks up each input character on its own, while unescaping runs one
 * whole-text replacement per table entry, so only there does the table's order affect the result.
 */
#include "xml_entities.h"

#include <algorithm>

namespace {
// The order matters: both directions walk the table in it.
constexpr std::array<T_XML_ENTITY, 16> kTable{{
    {u'<', "&lt;", 0},
    {u'>', "&gt;", 1},
    {u'\'', "&apos;", 2},
    {u'"', "&quot;", 3},
    {u'&', "&amp;", 4},
    {u'\u00E4', "&#228;", 5},
    {u'\u00F6', "&#246;", 6},
    {u'\u00FC', "&#252;", 7},
    {u'\u00C4', "&#196;", 8},
    {u'\u00D6', "&#214;", 9},
    {u'\u00DC', "&#220;", 10},
    {u'\u00DF', "&#223;", 0},
    {u'\u00E8', "&#232;", 11},
    {u'\u00E7', "&#231;", 12},
    {u'\u00E9', "&#233;", 13},
    {u'\u00EA', "&#234;", 14},
}};
// Lenient escaping takes the entries with oder 5 to 14; U+00DF carries 0, so it stays unescaped
// like the markup characters.
constexpr int kLenientAbove = 4;
} // namespace

const T_XML_Entity_handler& T_XML_Entity_handler::getInstance()
{
    static const T_XML_Entity_handler instance;
    return instance;
}

const std::array<T_XML_ENTITY, 16>& T_XML_Entity_handler::table()
{
    return kTable;
}

namespace {
// The entity a character is written as; none for most.
const T_XML_ENTITY* entity_of(QChar c, bool ignore_lt_gt)
{
    // Plain ASCII letters, digits and blanks are the bulk of every header.
    if (c.isLetterOrNumber() && c.unicode() < 0x80)
        return nullptr;
    for (const T_XML_ENTITY& e : kTable)
        if (e.ch == c.unicode() && (!ignore_lt_gt || e.oder > kLenientAbove))
            return &e;
    return nullptr;
}
} // namespace

QString T_XML_Entity_handler::insert_XML_entities(const QString& inp, bool ignore_lt_gt) const
{
    // Text with nothing to escape, including empty text, returns here without building a second
    // string.
    if (std::none_of(inp.begin(), inp.end(), [&](QChar c) { return entity_of(c, ignore_lt_gt) != nullptr; }))
        return inp;
    QString out;
    out.reserve(inp.size() + inp.size() / 4);
    // The output is not rescanned, so a new entity's own ampersand stays single.
    for (QChar c : inp) {
        const T_XML_ENTITY* hit = entity_of(c, ignore_lt_gt);
        if (hit)
            out += QLatin1String(hit->ent);
        else
            out += c;
    }
    return out;
}

QString T_XML_Entity_handler::replace_XML_eintities(const QString& inp) const
{
    QString out = inp;
    // Each pass works on the previous one's output: an ampersand restored by the fifth pass can
    // still complete a numeric entity, but not one of the first four.
    for (const T_XML_ENTITY& e : kTable)
        out.replace(QLatin1String(e.ent), QString(QChar(e.ch)));
    return out;
}
