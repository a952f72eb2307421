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

// The ring walk over the page headers that both table-of-contents reads share:
// the recordings found go into the device's index, newest first.
class T_TOC_Read_Thread : public T_Exchange_Thread {
public:
    // The active page of the state reading the ring walk counts from.
    std::uint16_t ActPage() const { return f_ActPage; }

protected:
    using T_Exchange_Thread::T_Exchange_Thread;
    using Item5 = std::array<std::uint8_t, 5>;
    // WM_PROGRESS: wParam progressMax sets the bar's maximum to lParam and
    // empties it, progressStep moves it on by lParam; a pass starts with the
    // maximum passProgress.
    static constexpr std::intptr_t progressMax = 0;
    static constexpr std::intptr_t progressStep = 1;
    static constexpr std::intptr_t passProgress = 10000;
    struct Header {
        int page = 0;
        bool usable = false;
        bool recordStart = false;
        int link = 0;
        std::uint32_t time = 0;
    };

    bool readParameter(std::uint8_t index, Item5& d);
    // The page numbers of the memory layout (parameter 2); false also when it has no data page.
    bool read_layout();
    // Reads the state (parameter 1) and takes its error flags, memory full and
    // active page into the model; `rec` is the record-state byte.
    bool read_status(std::uint8_t& rec);
    // Whether a page header is read as one six-byte part rather than whole.
    virtual bool headers_in_parts() = 0;
    std::optional<Header> readHeader(int page);
    // 0 no data, 1 read, -1 communication failure.
    int create_TOC();

    std::uint16_t f_ActPage = 0;
    std::int32_t f_SumPage = 0;

private:
    void addEntry(const T_Page_Ring& ring, const Header& start, int stopPage);
};

class TContent_Read_Thread final : public T_TOC_Read_Thread {
public:
    TContent_Read_Thread(QObject* hWnd, T_Device_Handler& handler);
    ~TContent_Read_Thread() override;

protected:
    void Execute() override;
    bool headers_in_parts() override;

private:
    // The pass up to its terminal message; false once it has failed.
    bool pass();
    bool fail(const QString& text);
    // 4 stopped, 5 prepared, 6 recording, 7 memory full; -1 no answer.
    int test_device();
    bool read_identity();
    void read_comment();
    bool read_dev_config();
    void read_conductivity();
    bool read_logging_table();

    bool readPage(int page, std::array<std::uint8_t, 64>& bytes);
};
