/*
 * Builds the port list from the directory names under the tty class of sysRoot; the device nodes
 * themselves are not opened. Each name is split into family and index, filtered, given its fixed
 * number and described with its driver. The extra paths are then added unchecked, and the whole is
 * sorted by number.
 */
#include "platform/port_list.h"

#include "platform/serial_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace platform {
namespace {

struct Family {
    const char* prefix;
    int base;
    int count; // numbers of a family never reach the next family's
    PortKind kind;
    bool needsUart; // only ports whose "type" is not 0 exist as hardware
};

// Each count is the distance to the next base, so the bases must ascend and the ranges cannot
// overlap. ttyUSB starts at 101 and ttyACM at 151, which leaves 50 numbers: ttyUSB49 becomes 150
// and ttyUSB50 is left out.
constexpr Family families[] = {
    {"ttyS", serialPortBase, usbPortBase - serialPortBase, PortKind::Serial, true},
    {"ttyUSB", usbPortBase, acmPortBase - usbPortBase, PortKind::Usb, false},
    {"ttyACM", acmPortBase, bluetoothPortBase - acmPortBase, PortKind::Usb, false},
    {"rfcomm", bluetoothPortBase, extraPortBase - bluetoothPortBase, PortKind::Bluetooth, false},
};

bool hasUart(const QString& ttyDir)
{
    QFile type(ttyDir + QStringLiteral("/type"));
    if (!type.open(QIODevice::ReadOnly))
        return false;
    // The file's text ends in a line break, hence the trim; a type that cannot be read counts as
    // no UART.
    return type.readAll().trimmed() != "0";
}

QString driverName(const QString& ttyDir)
{
    const QFileInfo driver(ttyDir + QStringLiteral("/device/driver"));
    // The entry is a link into the driver tree, and the last part of its target is the driver's
    // name.
    return driver.exists() ? QFileInfo(driver.canonicalFilePath()).fileName() : QString();
}

} // namespace

PortListSource systemPortListSource()
{
    PortListSource source;
    source.extraPaths = extraPortPaths();
    return source;
}

std::vector<SerialPortEntry> listSerialPorts(const PortListSource& source)
{
    std::vector<SerialPortEntry> ports;
    const QString ttyRoot = source.sysRoot + QStringLiteral("/class/tty");
    const QStringList names = QDir(ttyRoot).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z]+)(\\d+)$"));
    for (const QString& name : names) {
        const auto m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        const auto family = std::find_if(std::begin(families), std::end(families),
                                         [&](const Family& f) { return m.captured(1) == QLatin1String(f.prefix); });
        // A name such as "tty1" fits the pattern but belongs to no family, so it is dropped here.
        if (family == std::end(families))
            continue;
        const int index = m.captured(2).toInt();
        const QString ttyDir = ttyRoot + QLatin1Char('/') + name;
        if (index >= family->count || (family->needsUart && !hasUart(ttyDir)))
            continue;
        const QString driver = driverName(ttyDir);
        ports.push_back({source.devRoot + QLatin1Char('/') + name,
                         driver.isEmpty() ? name : name + QLatin1Char(' ') + driver, family->base + index,
                         family->kind});
    }
    // The position in the list sets the number, so the first path is 241 and the third 243; paths
    // past the highest number are ignored.
    for (int i = 0; i < source.extraPaths.size() && extraPortBase + i <= highestPortNumber; ++i)
        ports.push_back({source.extraPaths[i], source.extraPaths[i], extraPortBase + i, PortKind::Serial});
    // Directory entries come in name order, where ttyS10 stands before ttyS2; sorting by number
    // puts ttyS2 (3) before ttyS10 (11).
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return ports;
}

} // namespace platform
