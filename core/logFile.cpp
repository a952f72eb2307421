#include "logFile.h"

TLogFile& TLogFile::getInstance()
{
    static TLogFile instance;
    return instance;
}

void TLogFile::addEvent(TCategory, TMode, const QString&) noexcept
{
}
