/*
 * Turns the raw bytes of a logger page into header fields, timed measurements and texts, and
 * builds the key of a recording. Numbers in a page are big-endian; the header time starts a
 * running clock that the data entries advance as they are decoded. The functions keep no state
 * between calls, so pages can be decoded in any order.
 */
#include "device/page.h"

#include "core/FormatSettings.h"
#include "core/codepage1252.h"

TDateTime T_WEZPage::page_time() const
{
    return my_Tools::gsm_time_to_datetime(my_Tools::get_longword_be(&content[2]));
}

void T_WEZPage::set_content(int index, std::uint8_t value)
{
    if (index >= 0 && index < wez::pageSize)
        content[index] = value;
}

std::uint8_t T_WEZPage::get_content(int index) const
{
    return index >= 0 && index < wez::pageSize ? content[index] : 0;
}

WEZPageHeader read_page_header(std::span<const std::uint8_t> bytes)
{
    WEZPageHeader h;
    if (bytes.size() < 6) {
        h.state = wez::unusableState;
        return h;
    }
    // Byte 0 packs the start flag in bit 7, the state in bits 5 and 6, and the top five bits of
    // the 13-bit link. Bytes A1 02 hex give a start page, state 1 and link 258.
    h.record_start = (bytes[0] & 0x80) != 0;
    h.state = (bytes[0] >> 5) & 0x03;
    h.link = ((bytes[0] & 0x1F) << 8) | bytes[1];
    h.time = my_Tools::get_longword_be(&bytes[2]);
    return h;
}

bool is_usable_header(const WEZPageHeader& header, int page_no)
{
    if (header.state == wez::unusableState)
        return false;
    return !header.record_start || header.link == page_no;
}

std::vector<PageMoment> decode_data_page(const T_WEZPage& page)
{
    std::vector<PageMoment> moments;
    TDateTime cursor = page.page_time();
    auto momentAtCursor = [&]() -> PageMoment& {
        // Exact comparison works because a step of 0 leaves the cursor unchanged, so those values
        // join the moment before.
        if (moments.empty() || moments.back().time != cursor)
            moments.push_back(PageMoment{cursor, {}});
        return moments.back();
    };
    for (int i = 0; i < wez::entryCount; ++i) {
        const std::uint8_t* e = &page.content[wez::headerSize + i * wez::entrySize];
        const int channel = my_Tools::get_high_nibble(e[0]);
        const int step = my_Tools::get_low_nibble(e[0]);
        if (channel != wez::controlChannel) {
            cursor += step / wez::secondsPerDay;
            momentAtCursor().values.push_back({channel, my_Tools::get_single_be(&e[1])});
        } else if (step == wez::subLongStep) {
            // A 24-bit step for gaps above the 15 seconds a nibble can hold: 00 0E 10 hex is 3600
            // s. The moment is opened without values; entries with step 0 that follow fill it.
            const std::uint32_t seconds = (std::uint32_t(e[1]) << 16) | (std::uint32_t(e[2]) << 8) | e[3];
            cursor += seconds / wez::secondsPerDay;
            momentAtCursor();
        } else if (step == wez::subEndOfPage) {
            // Entries after the end mark are ignored; other control codes are passed over without
            // effect.
            break;
        }
    }
    return moments;
}

QString read_identity_text(std::span<const std::uint8_t> bytes)
{
    QByteArray kept;
    for (std::uint8_t b : bytes) {
        if (b == wez::textEnd)
            break;
        if (b >= 32)
            kept += char(b);
    }
    // Read in the code page the identity is written in, so a write of what is shown sends these bytes again.
    return Cp1252::decode(kept);
}

QByteArray read_comment_bytes(std::span<const std::uint8_t> bytes)
{
    QByteArray text;
    for (std::uint8_t b : bytes) {
        if (b == wez::textEnd)
            break;
        if (b >= 32 || b == '\r' || b == '\n')
            text += char(b);
    }
    return text;
}

QString record_key(std::int32_t serialNumber, int place, TDateTime startTime)
{
    return QString::number(serialNumber) + QLatin1Char('_') + QString::number(place) + QLatin1Char('_') +
           FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), startTime);
}
