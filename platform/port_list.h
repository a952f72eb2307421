#pragma once
// The machine's serial ports, numbered as the device layer knows them:
// ttyS n (a real UART only) is n+1, ttyUSB n 101+n, ttyACM n 151+n, rfcomm n
// 201+n, and the extra device paths of QUARLO_PORTS 241 and up.

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

enum class PortKind { Usb, Serial, Bluetooth };

struct SerialPortEntry {
    QString path;        // device path, also the name shown
    QString description; // kernel name and driver, e.g. "ttyUSB0 ftdi_sio"
    int number = -1;
    PortKind kind = PortKind::Serial;
    bool operator==(const SerialPortEntry&) const = default;
};

// Where ports are looked for; tests point these at a fixture tree.
struct PortListSource {
    QString sysRoot = QStringLiteral("/sys");
    QString devRoot = QStringLiteral("/dev");
    QStringList extraPaths; // in order, numbered from 241
};

// The system's roots and the paths of QUARLO_PORTS (":"-separated).
PortListSource systemPortListSource();

// The ports found, ordered by number. An unreadable tree gives an empty list.
std::vector<SerialPortEntry> listSerialPorts(const PortListSource& source);

} // namespace platform
