#pragma once
// The translated text of a key, with the English default given where it is used.

#include "core/Translator.h"

#include <QString>

inline QString translated(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QLatin1String(key), QString::fromUtf8(def));
}

// Why a density typed by the user is not taken: the configuration could not keep it.
inline QString density_refusal(const QString& typed, const QString& kept)
{
    return translated("density_refused", "The density \"%1\" cannot be taken: a density lies above 0 and at most "
                                         "2000 kg/m^3. The density stays %2 kg/m^3.")
        .arg(typed, kept);
}
