/*
 * Sets up a logger state of class 9 and group 5, whose setters change single bytes of items and
 * leave the others alone.
 */
#include "sim_talv2.h"

namespace quarlo_sim {

SimTalv2Logger::SimTalv2Logger()
{
    state().deviceClass = 9;
    state().group = 5;
    setActiveChannels(0x0007);
    setModemType(2);
    setBattery(75, 3.55f);
}

bool SimTalv2Logger::listensAt(std::uint8_t address) const
{
    return address == talv2Address || SimLogger::listensAt(address);
}

void SimTalv2Logger::setActiveChannels(std::uint16_t mask)
{
    Item5& item = state().gsmItems[itemChannels];
    // Mask 0x0102 puts 0x02 into byte 0 and 0x01 into byte 3.
    item[0] = static_cast<std::uint8_t>(mask & 0xFF);
    item[3] = static_cast<std::uint8_t>(mask >> 8);
}

void SimTalv2Logger::setModemType(std::uint8_t type)
{
    state().gsmItems[itemType][4] = type;
}

void SimTalv2Logger::setBattery(std::uint8_t percent, float volts)
{
    state().gsmItems[itemBattery][2] = percent;
    // The voltage is kept among the coefficients, apart from the percentage.
    state().coefficients[coeffBatteryVoltage] = volts;
}

} // namespace quarlo_sim
