#pragma once
// Format settings that differ from the defaults only in the decimal separator.

#include "core/FormatSettings.h"

inline TFormatSettings withSeparator(QChar sep)
{
    TFormatSettings fs;
    fs.DecimalSeparator = sep;
    return fs;
}
