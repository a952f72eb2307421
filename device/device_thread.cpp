/*
 * Runs one exchange per start and turns its outcome into one closing message. Execute leaves that
 * message through postEnd, where it waits in f_end until run has marked the thread finished and
 * posts it; progress messages go out at once through post.
 */
#include "device/device_thread.h"

#include "platform/messages.h"

#include <exception>

T_Exchange_Thread::T_Exchange_Thread(QObject* hWnd, T_Device_Handler& handler) : f_hWnd(hWnd), f_Device_Handler(handler)
{
}

T_Exchange_Thread::~T_Exchange_Thread()
{
    // The derived part is already destroyed here, so a derived class joins in its own destructor
    // too, before a running Execute loses its object.
    join();
}

void T_Exchange_Thread::start()
{
    if (f_thread.joinable() && !f_finished)
        return;
    // A finished thread stays joinable until it is joined, and assigning over a joinable
    // std::thread would terminate the program.
    join();
    f_finished = false;
    f_thread = std::thread([this] { run(); });
}

void T_Exchange_Thread::join()
{
    // A thread cannot join itself, so a call from the worker returns without waiting.
    if (f_thread.joinable() && f_thread.get_id() != std::this_thread::get_id())
        f_thread.join();
}

void T_Exchange_Thread::run()
{
    // Without this, postEnd would keep the message of the previous run.
    f_end.reset();
    try {
        Execute();
    } catch (const std::exception& e) {
        log(catCommunication, lError, QStringLiteral("Device exchange aborted: ") + QString::fromLocal8Bit(e.what()));
        closePortUnlessBluetooth();
    } catch (...) {
        log(catCommunication, lError, QStringLiteral("Device exchange aborted"));
        closePortUnlessBluetooth();
    }
    const platform::Message end =
        f_end.value_or(platform::Message{platform::WM_DEVICE_STATUS, device_status::communicationError, 0});
    // Every exchange has closed its port by now; the window hears the end last.
    f_finished = true;
    post(end.msg, end.wParam, end.lParam);
}

void T_Exchange_Thread::log(TCategory category, TMode mode, const QString& text) const
{
    if (f_log)
        f_log(category, mode, text);
    else
        TLogFile::getInstance().addEvent(category, mode, text);
}

void T_Exchange_Thread::post(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) const
{
    platform::postMessage(f_hWnd.data(), msg, wParam, lParam);
}

void T_Exchange_Thread::postEnd(unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    if (!f_end)
        f_end = platform::Message{msg, wParam, lParam};
}

bool T_Exchange_Thread::identifyLogger()
{
    switch (f_Device_Handler.identify(!bluetooth())) {
    case T_Identity::same: return true;
    case T_Identity::otherSerial:
    case T_Identity::otherClass:
        log(catCommunication, lError, QStringLiteral("Another logger at the port: the exchange stops before it reads or writes"));
        postEnd(platform::WM_DEVICE_STATUS, device_status::otherLogger, 1);
        return false;
    // No closing message is set here; if the caller sets none either, run posts the communication
    // error.
    case T_Identity::none:
    case T_Identity::portFailed: break;
    }
    return false;
}

void T_Exchange_Thread::closePortUnlessBluetooth()
{
    if (!bluetooth())
        f_Device_Handler.ClosePort();
}
