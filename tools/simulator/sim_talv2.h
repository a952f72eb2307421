#pragma once
// The TALV2 personality (class 9, group 5): a logger with a mobile-radio
// modem that reports its channel mask, battery and modem type through
// function 100 items, on top of the ordinary logger's memory and state.

#include "sim_logger.h"

namespace quarlo_sim {

class SimTalv2Logger : public SimLogger {
public:
    static constexpr std::uint8_t itemChannels = 11;
    static constexpr std::uint8_t itemType = 18;
    static constexpr std::uint8_t itemBattery = 19;
    static constexpr std::uint8_t coeffBatteryVoltage = 30;

    // The program talks to the TALV2 logger at this bus address, beside the ordinary one the scan uses.
    static constexpr std::uint8_t talv2Address = 254;

    SimTalv2Logger();
    bool listensAt(std::uint8_t address) const override;
    // Item 11 keeps the mask's low byte in byte 0 and its high byte in byte 3.
    void setActiveChannels(std::uint16_t mask);
    void setModemType(std::uint8_t type);
    void setBattery(std::uint8_t percent, float volts);
};

} // namespace quarlo_sim
