#pragma once
// Small helpers the viewer's test files share: reading back the stored
// configuration and the output of a command-line tool.

#include "core/IniHandler.h"
#include "platform/ini_file.h"
#include "test_env.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace viewertest {

// A value of the configuration file as stored; "<missing>" when the key is not
// there, empty when no configuration file is in use.
inline QString ini_value(const QString& section, const QString& key)
{
    return TIniHandler::getInstance().fileName().isEmpty()
               ? QString()
               : platform::IniFile(TIniHandler::getInstance().fileName()).readString(section, key, "<missing>");
}

// What a program writes to its standard output for these arguments.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(testenv::patienceMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace viewertest
