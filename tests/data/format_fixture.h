#pragma once
// Format settings for the tests that read and write decimal numbers.

#include "core/FormatSettings.h"

// The default settings with only the decimal separator changed.
inline TFormatSettings withSeparator(char sep)
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(sep);
    return fs;
}
