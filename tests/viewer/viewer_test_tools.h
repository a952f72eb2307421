#pragma once
// Small helpers the viewer's test files share: reading back the stored
// configuration, the output of a command-line tool, and the mouse resting on a reading.

#include "core/IniHandler.h"
#include "platform/ini_file.h"
#include "test_env.h"

#include "viewer/viewer_chart.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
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

// The mouse comes from beside the reading `index` of series `g` and rests on it.
inline void hover_reading(viewer::TViewerChart& chart, QCPGraph* g, int index)
{
    const auto p = g->data()->at(index);
    const QPoint at(int(std::lround(g->keyAxis()->coordToPixel(p->key))),
                    int(std::lround(g->valueAxis()->coordToPixel(p->value))));
    QTest::mouseMove(&chart, at + QPoint(30, 30));
    QTest::mouseMove(&chart, at);
    QApplication::processEvents();
}

} // namespace viewertest
