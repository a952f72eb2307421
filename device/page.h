#pragma once
// One 64-byte page of logger memory, the meaning of its header and data
// entries, the text pages, and the key of a recording read from a device.

#include "core/YUtils.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wez {
constexpr int pageSize = 64;
constexpr int headerSize = 8;
constexpr int entrySize = 4;
constexpr int entryCount = 14;
constexpr int unusableState = 3;
constexpr int controlChannel = 15;
constexpr int subLongStep = 0;
constexpr int subEndOfPage = 15;
constexpr std::uint8_t textEnd = 0xFF;
constexpr double secondsPerDay = 86400.0;
} // namespace wez

class T_WEZPage {
public:
    std::int32_t page_no = -1;
    std::array<std::uint8_t, wez::pageSize> content{};

    // Logger time of bytes 2..5 as a date-time.
    TDateTime page_time() const;
    // Indexes outside 0..63 are ignored (read as 0): a wrong index never touches other memory.
    void set_content(int index, std::uint8_t value);
    std::uint8_t get_content(int index) const;
};

struct WEZPageHeader {
    bool record_start = false;
    int state = 0;          // 0..2; 3 marks the header unusable
    int link = 0;           // first page of the recording (own number on a start page)
    std::uint32_t time = 0; // logger time
};

// Reads the first six bytes of a page (or of a header read).
WEZPageHeader read_page_header(std::span<const std::uint8_t> bytes);
// State 0..2 and, on a start page, a link equal to the page's own number.
bool is_usable_header(const WEZPageHeader& header, int page_no);

// One moment of a data page: its time and the values measured then.
struct PageMoment {
    TDateTime time = 0;
    struct Value {
        int channel;
        float value;
        bool operator==(const Value&) const = default;
    };
    std::vector<Value> values;
};

// The moments of a data page, in order.
std::vector<PageMoment> decode_data_page(const T_WEZPage& page);

// Identity text of an identity page: up to the first 0xFF, control bytes dropped,
// every other byte read in the 8-bit code page the identity is written in.
QString read_identity_text(std::span<const std::uint8_t> bytes);
// Comment bytes of the comment pages read as one stream: up to the first 0xFF,
// control bytes other than CR and LF dropped.
QByteArray read_comment_bytes(std::span<const std::uint8_t> bytes);

// Serial number, "_", place in the table of contents from 1 (newest), "_",
// start time as yyyy_mm_dd_hh_nn_ss.
QString record_key(std::int32_t serialNumber, int place, TDateTime startTime);
