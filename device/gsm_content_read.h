#pragma once
// The table-of-contents read of the TALV2 logger (a logger with a mobile-radio
// modem): channels, battery and logger type come from its own items, then the
// ring walk of the ordinary read. It has no identity, comment, configuration
// or logging table to read, and writes nothing to the log.

#include "device/content_read.h"

class TGSM_Content_Read_Thread final : public T_TOC_Read_Thread {
public:
    TGSM_Content_Read_Thread(QObject* hWnd, T_Device_Handler& handler);
    ~TGSM_Content_Read_Thread() override;

protected:
    void Execute() override;
    bool headers_in_parts() override;

private:
    bool pass();
    bool fail();
    bool readItem(std::uint8_t index, Item5& d);
    // 0 stopped, 1 prepared, 2 recording, 3 memory full; -1 no answer.
    int read_state();
};
