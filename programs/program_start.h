#pragma once
// Start-up steps every program shares.

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/YFile.h"
#include "core/enter_keys.h"
#include "core/paste_guard.h"
#include "core/window_place.h"
#include "platform/main_thread_call.h"
#include "platform/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <optional>
#include <exception>
#include <functional>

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

// Opens the settings; one that could not be read was set aside, and that is said once.
inline void tellUnreadableSettings()
{
    TIniHandler::getInstance();
    if (const std::optional<QString> note = TIniHandler::takeSetAsideNote())
        platform::showMessage(nullptr, *note);
}

// A worker waiting for an answer of the main thread gets none once the
// program is about to quit, so joining it at the end cannot hang.
inline void endWaitingCallsAtQuit(QApplication& app)
{
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { platform::endWaitingCalls(); });
}

// The cause of a failure as the user reads it.
inline QString failureText(const std::exception& e)
{
    if (const auto* folder = dynamic_cast<const EFolderError*>(&e))
        return folder->text();
    return QString::fromUtf8(e.what());
}

// Qt hands the desktop's LC_NUMERIC to the C library when the application
// object is made; numbers are read and written by the format settings alone,
// so the C library goes back to "C" numbers (file names, collation and
// messages keep the desktop's locale).
inline void numbersInC()
{
    std::setlocale(LC_NUMERIC, "C");
}

// Each program's application object: an exception that leaves a window's
// handler ends in a box that names the cause, and the program goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv, QString caption)
        : QApplication(argc, argv), m_caption(std::move(caption))
    {
        numbersInC();
        platform::setProgramTitle(m_caption);
        window_place::pull_windows_onto_their_screens(*this);
        enter_keys::settle_enter_in_every_dialog(*this);
        paste_guard::refuse_textless_paste_everywhere(*this);
    }
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            platform::messageBox(nullptr, m_caption, failureText(e), platform::PromptIcon::Error);
        }
        return false;
    }
    const QString& caption() const { return m_caption; }

private:
    QString m_caption;
};

// Runs a program's start and message loop: an exception that ends the start
// is shown in a box naming the cause before the program ends.
inline int runGuarded(const TGuardedApplication& app, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const std::exception& e) {
        platform::messageBox(nullptr, app.caption(), failureText(e), platform::PromptIcon::Error);
        return 1;
    }
}

// The dialog the user answers now: the active modal one, else a shown modal
// window (an offscreen desktop activates none).
inline QWidget* smokeOpenDialog()
{
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal())
            return window;
    return nullptr;
}

// The entries of QUARLO_SMOKE_CLICKS whose press has not begun.
inline int& smokeClicksLeft()
{
    static int left = 0;
    return left;
}

// QUARLO_SMOKE_TEST: show the window, print its caption and leave at once
// (used by the start-up tests of the three programs). With
// QUARLO_SMOKE_AFTER_CLICKS it leaves once every button of
// QUARLO_SMOKE_CLICKS is pressed and no dialog is open, as a user closes the window.
inline void armSmokeTest(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("QUARLO_SMOKE_TEST"))
        return;
    const bool afterClicks = qEnvironmentVariableIsSet("QUARLO_SMOKE_AFTER_CLICKS");
    auto* timer = new QTimer(&window);
    timer->setInterval(afterClicks ? 200 : 0);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, afterClicks] {
        if (afterClicks && (smokeClicksLeft() > 0 || smokeOpenDialog()))
            return;
        timer->stop();
        std::printf("%s\n", window.windowTitle().toUtf8().constData());
        std::fflush(stdout);
        window.close();
        QApplication::quit();
    });
    timer->start();
}

// A shown window of the program, no dialog open, with a button named `name`.
inline QWidget* smokeWindowWith(const QString& name)
{
    if (smokeOpenDialog())
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QAbstractButton*>(name))
            return window;
    return nullptr;
}

// QUARLO_SMOKE_CLICKS: object names of buttons (or "escape", which closes the
// dialog) to press in turn on the modal dialog that is open, each once the
// splash has gone, printing the texts it shows (used by the start-up tests).
// "window.NAME" presses the button NAME of a shown window while no dialog is open.
inline void armSmokeClicks()
{
    const QStringList names = qEnvironmentVariable("QUARLO_SMOKE_CLICKS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return;
    smokeClicksLeft() = int(names.size());
    auto* timer = new QTimer(qApp);
    timer->setInterval(700);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left = names]() mutable {
        static const QString windowPrefix = QStringLiteral("window.");
        const bool onWindow = left.first().startsWith(windowPrefix);
        QWidget* dialog = onWindow ? smokeWindowWith(left.first().mid(windowPrefix.size()))
                                   : smokeOpenDialog();
        if (!dialog)
            return;
        const QString name = onWindow ? left.takeFirst().mid(windowPrefix.size()) : left.takeFirst();
        if (left.isEmpty())
            timer->stop();
        // What the user reads there, one line per dialog, for the test to check.
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        std::printf("%s: %s\n", qPrintable(dialog->objectName()), qPrintable(texts.join(QLatin1Char(' '))));
        std::fflush(stdout);
        // Pressed after this turn of the timer, which Qt does not run again
        // inside it: a dialog the press opens is answered by the next entry.
        QTimer::singleShot(0, dialog, [dialog, name] {
            --smokeClicksLeft();
            if (name == QLatin1String("escape"))
                dialog->close();
            else if (auto* button = dialog->findChild<QAbstractButton*>(name))
                button->click();
        });
    });
    timer->start();
}

} // namespace programs
