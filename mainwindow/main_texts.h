#pragma once
// The texts of the main window: the translated text of a key with its
// English default, and the renaming of every control after a language change.

#include "core/Translator.h"

#include <QString>

class Tmain_Form;

namespace main_texts {

inline QString tr_(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QString::fromLatin1(key), QString::fromUtf8(def));
}

// Sets every text of the main window from the loaded language.
void rename_gui(Tmain_Form& form);

} // namespace main_texts
