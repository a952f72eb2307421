#pragma once
// Window messages between the device layer, the catalogue and the windows.
// A receiver is any QObject (the main window, or a recorder in tests); the
// message travels as a posted event, so the order per receiver is kept and
// a worker thread never touches a window directly.

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <cstdint>

namespace platform {

constexpr unsigned WM_USER = 0x400;
constexpr unsigned WM_DEVICE_CONNECTION = 0x404;
constexpr unsigned WM_RECORDS_READ = 0x405;
constexpr unsigned WM_PROGRESS = 0x406;
constexpr unsigned WM_DEVICE_STATUS = 0x407;
constexpr unsigned WM_UPDATE_MSG = 0x408;
constexpr unsigned WM_SELECTDATA_MSG = 0x409;
constexpr unsigned WM_DEVICE_MSG = 0x40A;
constexpr unsigned WM_FILLWL_DATA = 0x40C;
constexpr unsigned WM_LOGGING_TABLE = 0x40D;
constexpr unsigned WM_CHANNEL_LIST_CHANGED = 0x40E;
constexpr unsigned WM_FILE_LIST_SELECT = 0x40F;
constexpr unsigned WM_POSITION_MSG = 0x410;
constexpr unsigned WM_SWITCH_DATA = 0x412;

struct Message {
    unsigned msg = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
    bool operator==(const Message&) const = default;
};

class MessageEvent : public QEvent {
public:
    explicit MessageEvent(const Message& m);
    static QEvent::Type type();
    // The message, read by the receiving thread: all the sender did before posting is seen.
    const Message& message() const;

private:
    Message m_message;
};

// The handle a Part calls a window handle: a guarded pointer, so a message
// to a window that is gone is dropped instead of crashing.
using WindowHandle = QPointer<QObject>;

// Posts a message; safe from any thread. A null receiver drops it.
void postMessage(QObject* receiver, unsigned msg, std::intptr_t wParam, std::intptr_t lParam);

// Records every message it receives, in order; for tests and for windows
// that only need the list. Thread-safe reads.
class MessageRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QVector<Message> messages() const;
    void clear();
    // Processes posted events until `pred` holds on the list or `timeoutMs` passes.
    bool waitFor(const std::function<bool(const QVector<Message>&)>& pred, int timeoutMs);

protected:
    bool event(QEvent* e) override;

private:
    mutable QMutex m_mutex;
    QVector<Message> m_messages;
};

} // namespace platform
