#pragma once
// The fixed tables of the export: encodings, and per format its extension,
// export folder, status text and the token the catalogue remembers.

#include "core/IniHandler.h"
#include "data/export_format.h"

#include <QString>

enum T_Codierung { ASCII, UTF_8, UTF_16 };

struct T_Format_Spec {
    TFormat format;
    const char* extension;       // with the dot; GWBase takes its own from the window
    IniKeys::FolderKey folder;   // section "Text_Converter"
    const char* status_key;      // nullptr: the status line is left alone
    const char* status_default;
    const char* catalogue_token; // nullptr: the catalogue is not marked
};

// Indexed by the format's ordinal.
const T_Format_Spec& format_spec(TFormat f);

// "ASCII", "UTF-8" or "UTF-16", as the codec switch reads back.
QString codec_name(T_Codierung c);

// The value of a switch in a text: what follows its first occurrence, up to
// the first "<?separ>" after it; empty when the switch does not occur.
QString get_switch_value(const QString& text, const QString& switch_);
