/*
 * Pins how T_XML_Entity_handler turns characters into entities and back, including the lenient
 * mode and the order of its table, on which the result of unescaping depends.
 */
#include "data/xml_entities.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlEntities, EscapesEachCharacterOnce)
{
    const T_XML_Entity_handler& h = T_XML_Entity_handler::getInstance();
    struct Case {
        QString in;
        bool lenient;
        QString out;
    };
    // An ampersand in the input is escaped, but one that belongs to a freshly inserted entity is
    // not, so "<" gives "&lt;" and not "&amp;lt;". Lenient mode leaves "<" and ß alone yet still
    // converts é.
    const Case cases[] = {
        {"<", false, "&lt;"},
        {"&lt;", false, "&amp;lt;"},
        {QString::fromUtf8("ß"), false, "&#223;"},
        {QString::fromUtf8("ß"), true, QString::fromUtf8("ß")},
        {QString::fromUtf8("é<"), true, "&#233;<"},
        {QString::fromUtf8("a\"b'c>äöüÄÖÜèçéê"), false,
         "a&quot;b&apos;c&gt;&#228;&#246;&#252;&#196;&#214;&#220;&#232;&#231;&#233;&#234;"},
        {QString::fromUtf8("‹ÿ"), false, QString::fromUtf8("‹ÿ")},
        {"", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.insert_XML_entities(c.in, c.lenient), c.out) << c.in.toStdString();
}

TEST(XmlEntities, UnescapesInTableOrder)
{
    const T_XML_Entity_handler& h = T_XML_Entity_handler::getInstance();
    // Replacement makes one pass through the table, so what "&amp;" releases is decoded only by
    // later entries: "&amp;lt;" stops at "&lt;", while "&amp;#228;" goes on to ä.
    EXPECT_EQ(h.replace_XML_eintities("&amp;lt;"), "&lt;");
    EXPECT_EQ(h.replace_XML_eintities("&lt;&#252;"), QString::fromUtf8("<ü"));
    EXPECT_EQ(h.replace_XML_eintities("&amp;#228;"), QString::fromUtf8("ä"));
    EXPECT_EQ(h.replace_XML_eintities(""), "");
    ASSERT_EQ(T_XML_Entity_handler::table().size(), 16u);
    EXPECT_EQ(T_XML_Entity_handler::table()[4].ch, u'&');
    EXPECT_EQ(T_XML_Entity_handler::table()[11].oder, 0);
}

} // namespace
