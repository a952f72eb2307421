#pragma once
// The one table between characters of user texts and their XML entities, for
// the lines of the native header and of the device configuration file.

#include <QChar>
#include <QString>

#include <array>

struct T_XML_ENTITY {
    char16_t ch;
    const char* ent;
    // Entries above 4 are the accented letters that the lenient form still escapes.
    int oder;
};

class T_XML_Entity_handler {
public:
    static const T_XML_Entity_handler& getInstance();

    // Every character of the table becomes its entity, each exactly once.
    // With ignore_lt_gt only the ten accented letters are replaced, which
    // keeps finished XML lines intact.
    QString insert_XML_entities(const QString& inp, bool ignore_lt_gt) const;
    // Every entity of the table becomes its character, walking the table in
    // order (so "&amp;lt;" gives "&lt;", while "&amp;#228;" gives the letter).
    QString replace_XML_eintities(const QString& inp) const;

    static const std::array<T_XML_ENTITY, 16>& table();
};
