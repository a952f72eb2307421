/*
 * Formats four version bytes as text: 1, 2, 3, 4 gives "1.2/3.4".
 */
#include "bus_catalogue.h"

namespace bus {

QString sensorVersionText(const std::array<std::uint8_t, 4>& b)
{
    return QStringLiteral("%1.%2/%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

} // namespace bus
