/*
 * Puts a device handler on a simulated logger and runs worker threads against it, so that a check
 * can look at what went over the line and what was reported. The constructor starts the simulator,
 * points the handler at its port and formats a small memory, into which recordings are then
 * written. A thread is attached before it is run, which takes away its pauses and collects its log
 * lines here.
 */
#include "exchange_line.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

ExchangeLine::ExchangeLine(std::unique_ptr<quarlo_sim::SimLogger> personality) : sim(std::move(personality))
{
    std::string error;
    if (!sim.start(&error))
        ADD_FAILURE() << "simulator: " << error;
    qputenv("QUARLO_PORTS", QByteArray::fromStdString(sim.path()));
    auto bus = std::make_unique<T_Bus>(
        std::make_unique<ShortReadPort>(&openError, std::chrono::milliseconds(BusLine::timeoutMs)));
    bus->setPauseHook([](int) {});
    handler = std::make_unique<T_Device_Handler>(&recorder, std::move(bus),
                                                 [] { return std::vector<platform::SerialPortEntry>{}; });
    handler->setPause([](std::chrono::milliseconds) {});
    handler->setLogSink([](TCategory, TMode, const QString&) {});
    handler->Com_Port_No = platform::extraPortBase;
    logger([](quarlo_sim::SimLogger& l) {
        l.state().group = 5; // a supported pressure logger
        l.memory().format(smallGeometry());
        l.memory().setIdentity("AB:C");
        return 0;
    });
}

ExchangeLine::~ExchangeLine() = default;

quarlo_sim::Placement ExchangeLine::write(const quarlo_sim::Recording& r)
{
    return logger([&](quarlo_sim::SimLogger& l) { return l.memory().write(r); });
}

void ExchangeLine::setRecording(bool active)
{
    logger([&](quarlo_sim::SimLogger& l) {
        l.state().parameters[1][1] = active ? 0x40 : 0x00;
        return 0;
    });
}

std::uint32_t ExchangeLine::pageTime(int page)
{
    return logger([&](quarlo_sim::SimLogger& l) { return quarlo_sim::getU32(&l.state().pages[page][2]); });
}

void ExchangeLine::attach(T_Exchange_Thread& thread)
{
    thread.setPause([](std::chrono::milliseconds) {});
    // The sink is called from the worker thread while the test may read the lines, so both sides
    // take the same mutex.
    thread.setLogSink([this](TCategory, TMode, const QString& s) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_ << s;
    });
}

void ExchangeLine::runToEnd(T_Exchange_Thread& thread)
{
    thread.start();
    // The main thread keeps serving events: the record read may ask it a question.
    while (!thread.finished()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    thread.join();
    // Messages the thread posted just before its end may still be queued after the join; without
    // this delivery the last one could be missing from the recorder.
    QCoreApplication::sendPostedEvents();
}

QStringList ExchangeLine::logLines()
{
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

int ExchangeLine::terminalCount()
{
    // messages() returns a copy, so it is held in a variable: begin and end must come from the
    // same one.
    const auto m = messages();
    return int(std::count_if(m.begin(), m.end(), isTerminal));
}

std::vector<quarlo_sim::Bytes> ExchangeLine::requestData(std::uint8_t function)
{
    std::vector<quarlo_sim::Bytes> out;
    for (const quarlo_sim::Request& r : sim.requests())
        if (r.function == function)
            out.push_back(r.data);
    return out;
}

bool isTerminal(const platform::Message& m)
{
    using namespace device_status;
    if (m.msg == platform::WM_RECORDS_READ)
        return true;
    // A recordState message ends an exchange only together with contentComplete; with another
    // lParam it is not counted.
    return m.msg == platform::WM_DEVICE_STATUS && (m.wParam == communicationError || m.wParam == portNotOpened ||
                                                   (m.wParam == recordState && m.lParam == contentComplete));
}
