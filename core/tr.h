#pragma once
// The text of `key` in the chosen language; `english` (UTF-8) where the
// language file has none.

#include <QString>

QString tr_(const char* key, const char* english);
