#pragma once
// The translated text of a key, with the English default given where it is used.

#include "core/Translator.h"

#include <QString>

inline QString translated(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QLatin1String(key), QString::fromUtf8(def));
}
