#pragma once
// Start-up steps every program shares.

#include "core/FormatSettings.h"
#include "platform/main_thread_call.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace programs {

// The time-zone state, set up once before the application object or any
// thread exists; nothing changes TZ afterwards.
inline void takeLocalTime()
{
    InitLocalTime();
}

// The user's number and date formats, with "'" as thousands separator,
// taken once before any window exists.
inline void takeLocaleFormats()
{
    SetFormatSettings(TFormatSettings::fromLocale(QLocale::system()));
}

// A worker waiting for an answer of the main thread gets none once the
// program is about to quit, so joining it at the end cannot hang.
inline void endWaitingCallsAtQuit(QApplication& app)
{
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { platform::endWaitingCalls(); });
}

// QUARLO_SMOKE_TEST: show the window, print its caption and leave at once
// (used by the start-up tests of the three programs).
inline void armSmokeTest(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("QUARLO_SMOKE_TEST"))
        return;
    QTimer::singleShot(0, &window, [&window] {
        std::printf("%s\n", window.windowTitle().toUtf8().constData());
        std::fflush(stdout);
        window.close();
        QApplication::quit();
    });
}

} // namespace programs
