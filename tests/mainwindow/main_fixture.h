#pragma once
// The main window as the program makes it, in a temporary home with
// scripted prompts, a recording opener and no real pauses; the ports it
// sees are only those a test names.

#include "config_env.h"
#include "sim_line_port.h"
#include "test_env.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "data/measurement_list.h"
#include "data/sqlite_catalogue.h"
#include "data/wl_calculation.h"
#include "device/Device_Handler.h"
#include "device/bus_new.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "mainwindow/main_wiring.h"
#include "platform/opener.h"
#include "platform/port_list.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace mwtest {

// Lines the log hands to its window, as they are written.
class LogLines : public TLogView {
public:
    void addLog(const QString& str, bool) override
    {
        std::lock_guard l(mutex);
        lines << str;
    }
    void forgetNewLines() override {}
    void initLog(const QStringList&) override {}
    void newFile() override {}
    void updateGui() override {}
    void scrollToEnd() override {}
    bool contains(const QString& text)
    {
        std::lock_guard l(mutex);
        for (const QString& s : lines)
            if (s.contains(text))
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard l(mutex);
        lines.clear();
    }
    std::mutex mutex;
    QStringList lines;
};

// Serves the main thread until `done` holds; false when `ms` passed first.
template <typename F> bool happensWithin(F done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Serves the main thread until `done` holds; false only past the tests' patience.
template <typename F> bool waitUntil(F done)
{
    return happensWithin(done, testenv::patienceMs);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test is a run of its own: the texts come from no language an earlier test loaded.
        TTranslator::resetInstance();
        cfg = std::make_unique<testenv::ScopedConfig>();
        QFile::copy(testenv::binDir() + QStringLiteral("/cfg/quarlo5.sql"),
                    cfg->programFolder + QStringLiteral("/cfg/quarlo5.sql"));
        platform::setPromptService(prompts);
        platform::setOpener(opener);
        // A simulated logger's silence is heard at once, not after the whole answer wait.
        platform::setSerialPortMaker([] { return std::make_unique<SimLinePort>(); });
        T_Device_Handler::setInstancePortLister([this] { return ports; });
        T_Device_Handler::setLeastAnswerWait(testenv::answerWaitMs);
        TIniHandler::getInstance().autoprobe(false);
        // The first-start dialogs and the documents-folder offer have their own tests.
        TIniHandler::getInstance().first_start(false);
        TIniHandler::getInstance().use_documents_folder_decision_made(true);
        TIniHandler::getInstance().ExportDir(cfg->base + QStringLiteral("/export"));
    }
    void TearDown() override
    {
        close();
        // The recordings read are kept for the program's whole run; each test is a run of its own. Kept
        // on, a recording with the next test's key and pages is taken as held, with its logger's details.
        T_WL_Calculation_list::resetInstance();
        T_Mesured_Data_List::resetInstance();
        TLogFile::getInstance().clearView();
        TLogFile::destroyInstance();
        T_Device_Handler::setInstancePortLister({});
        T_Device_Handler::setLeastAnswerWait(0);
        T_SQLite::resetInstance();
        platform::setOpener(nullptr);
        platform::setPromptService(nullptr);
        platform::setSerialPortMaker(nullptr);
        SimLinePort::sitOutSilences(false);
        cfg.reset();
    }

    // Makes and shows the window (and the program's other windows).
    Tmain_Form& start(const QStringList& args = {})
    {
        w = std::make_unique<Tmain_Form>(args);
        windows = std::make_unique<main_wiring::TProgramWindows>(*w);
        w->wait_ms = [](int) {};
        // The simulated logger needs no rests: the bus opens its port and asks at once.
        w->A_Device_Handler->bus().setPauseHook([](int) {});
        w->A_Device_Handler->setPause([](std::chrono::milliseconds) {});
        TLogFile::getInstance().setView(&log);
        w->show();
        return *w;
    }
    // Makes and shows the window with the only port at `path`, a simulated logger's.
    Tmain_Form& startWithPort(const QString& path)
    {
        qputenv("QUARLO_PORTS", path.toUtf8());
        ports.push_back({path, QStringLiteral("pty"), platform::extraPortBase, platform::PortKind::Serial});
        TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
        return start();
    }
    // Lists a simulated logger's pseudo-terminal as the next extra port.
    void list_sim_port(const std::string& path)
    {
        paths << QString::fromStdString(path);
        qputenv("QUARLO_PORTS", paths.join(QLatin1Char(':')).toUtf8());
        ports.push_back({paths.back(), QStringLiteral("pty"), platform::extraPortBase + int(ports.size()),
                         platform::PortKind::Serial});
    }
    void close()
    {
        if (w)
            w->close();
        windows.reset();
        w.reset();
    }
    QString status() const { return w->status_left_lbl->text() + QStringLiteral(" / ") + w->status_middle_lbl->text(); }
    bool idle() const { return w->gui_enabled() && w->read_btn->isEnabled(); }

    std::unique_ptr<testenv::ScopedConfig> cfg;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    std::vector<platform::SerialPortEntry> ports;
    QStringList paths; // of the listed simulated loggers
    LogLines log;
    std::unique_ptr<Tmain_Form> w;
    std::unique_ptr<main_wiring::TProgramWindows> windows;
};

} // namespace mwtest
