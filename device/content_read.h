#pragma once
// The table-of-contents read: one pass that brings the device model of the
// connected logger up to date (clock, record start, memory layout, channels
// and battery, state, identity, configuration record, conductivity-sensor
// data, the recordings in the memory ring, the logging table), reporting
// progress and status by posted messages.

#include "device/device_thread.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// The data ring F..H (H = L - T, the highest data page) seen from the active
// page A: the page after A has index 0, A itself the highest index.
struct T_Page_Ring {
    std::uint16_t first = 0;
    std::uint16_t highest = 0;
    std::uint16_t active = 0;

    bool contains(int page) const { return page >= first && page <= highest; }
    int index(int page) const;
    int page(int index) const;
};

class TContent_Read_Thread final : public T_Exchange_Thread {
public:
    TContent_Read_Thread(QObject* hWnd, T_Device_Handler& handler);
    ~TContent_Read_Thread() override;

    // The active page of the state reading the ring walk counts from.
    std::uint16_t ActPage() const { return f_ActPage; }

protected:
    void Execute() override;

private:
    using Item5 = std::array<std::uint8_t, 5>;
    struct Header {
        int page = 0;
        bool usable = false;
        bool recordStart = false;
        int link = 0;
        std::uint32_t time = 0;
    };

    // The pass up to its terminal message; false once it has failed.
    bool pass();
    bool fail(const QString& text);
    bool readParameter(std::uint8_t index, Item5& d);
    // 4 stopped, 5 prepared, 6 recording, 7 memory full; -1 no answer.
    int test_device();
    bool read_identity();
    void read_comment();
    bool read_dev_config();
    void read_conductivity();
    // 0 no data, 1 read, -1 communication failure.
    int create_TOC();
    bool read_logging_table();

    bool readPage(int page, std::array<std::uint8_t, 64>& bytes);
    std::optional<Header> readHeader(int page);
    void addEntry(const T_Page_Ring& ring, const Header& start, int stopPage);

    std::uint16_t f_ActPage = 0;
    std::int32_t f_SumPage = 0;
};
