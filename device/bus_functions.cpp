// The function-code operations of T_Bus: request layout in, answer data out.

#include "bus_new.h"

#include <algorithm>

using namespace bus;

namespace {

// Copies consecutive answer bytes into the out-arguments, in order.
template <class... Out> void unpack(const std::uint8_t* answer, Out&... out)
{
    // The comma fold runs left to right, so the first argument gets answer[0]. The answer must
    // hold one byte per argument, which is why callers unpack only after rsOk.
    std::size_t i = 0;
    ((out = answer[i++]), ...);
}

} // namespace

// Common path of the operations here: builds address, function code and data in the buffer, runs
// the exchange and points `answer` at the first data byte. The same buffer receives the reply, so
// `answer` is valid only as long as that buffer and until its next request, and its bytes mean
// something only when the result is rsOk.
std::int16_t T_Bus::request(std::span<std::uint8_t> buffer, std::uint8_t address, std::uint8_t function,
                            std::span<const std::uint8_t> data, int answerLength, const std::uint8_t*& answer)
{
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    buffer[0] = address;
    buffer[1] = function;
    std::copy(data.begin(), data.end(), buffer.begin() + 2);
    // The CRC is not counted; transceive appends it.
    const int requestLength = 2 + static_cast<int>(data.size());
    const std::int16_t result = transceive_with_retry(buffer, answerLength, requestLength);
    // With or without echo the answer's data begins after the request, its
    // CRC, and the answer's address and function code.
    answer = buffer.data() + requestLength + 4;
    return result;
}

// Shared by F92_WQ and F100, whose answers have the same shape: 7 bytes, less address and function
// code, leave the five data bytes. On failure the out-arguments keep their old values.
std::int16_t T_Bus::readItem5(std::uint8_t address, std::uint8_t function, std::uint8_t index, std::uint8_t& p0,
                              std::uint8_t& p1, std::uint8_t& p2, std::uint8_t& p3, std::uint8_t& p4)
{
    const std::uint8_t data[] = {index};
    const std::uint8_t* answer = nullptr;
    // The length comes from the fixed layout table. A function missing there gets 0, and
    // checkAnswer then never accepts a reply, so new functions need an entry first.
    const std::int16_t r =
        request(f_Buffer, address, function, data, answerLength(static_cast<Function>(function)), answer);
    if (r == rsOk)
        unpack(answer, p0, p1, p2, p3, p4);
    return r;
}

std::int16_t T_Bus::F0_conductivity_read_Single(std::uint8_t addr, std::uint8_t index, float& read_value)
{
    // Cleared up front, so a failed read leaves 0 and not the caller's old value; F30 and F73_WQ
    // leave theirs untouched.
    read_value = 0;
    // Four zero bytes fill the request up to the seven bytes its layout asks for.
    const std::uint8_t data[] = {index, 0, 0, 0, 0};
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnSensorRead, data, answerLength(fnSensorRead), answer);
    // The status byte comes first in the answer, so the value starts one byte later.
    if (r == rsOk)
        read_value = GetSingle(answer + 1);
    return r;
}

// Same exchange as F0_conductivity_read_Single, but hands out the raw bytes and the status.
std::int16_t T_Bus::F0_conductivity_read_ByteBuffer(std::uint8_t addr, std::uint8_t index, std::uint8_t& para0,
                                                    std::uint8_t& para1, std::uint8_t& para2, std::uint8_t& para3,
                                                    std::uint8_t& status)
{
    para0 = para1 = para2 = para3 = status = 0;
    const std::uint8_t data[] = {index, 0, 0, 0, 0};
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnSensorRead, data, answerLength(fnSensorRead), answer);
    // The status leads in the answer although it is the last parameter.
    if (r == rsOk)
        unpack(answer, status, para0, para1, para2, para3);
    return r;
}

// sinCoeff is written only on rsOk, so check the result before using it.
std::int16_t T_Bus::F30(std::uint8_t addr, std::uint8_t bteCoeffNo, float& sinCoeff)
{
    const std::uint8_t data[] = {bteCoeffNo};
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnReadCoefficient, data, answerLength(fnReadCoefficient), answer);
    if (r == rsOk)
        sinCoeff = GetSingle(answer);
    return r;
}

std::int16_t T_Bus::F31(std::uint8_t addr, std::uint8_t bteCoeffNo, float sinCoeff)
{
    // Byte 0 holds the coefficient number, bytes 1 to 4 the value, high byte first.
    std::uint8_t data[5] = {bteCoeffNo};
    SetSingle(data + 1, sinCoeff);
    const std::uint8_t* answer = nullptr;
    return request(f_Buffer, addr, fnWriteCoefficient, data, answerLength(fnWriteCoefficient), answer);
}

// pbteData must supply bteAmount bytes. The answer carries no data for the caller; the result code
// alone tells whether the write was accepted.
std::int16_t T_Bus::F36_WQ(std::uint8_t addr, std::uint16_t wrdPage, std::uint8_t btePos, std::uint8_t bteAmount,
                           const std::uint8_t* pbteData)
{
    // Page number, position and amount take four bytes; 255 is the most a one-byte amount can ask
    // for.
    std::array<std::uint8_t, 4 + 255> data{};
    SetWord(data.data(), wrdPage);
    data[2] = btePos;
    data[3] = bteAmount;
    std::copy_n(pbteData, bteAmount, data.begin() + 4);
    PageBuffer buffer{};
    const std::uint8_t* answer = nullptr;
    // Only the filled part is sent: with an amount of 16 the span has 20 bytes and the request 22,
    // as textPageRequestLength gives.
    return request(buffer, addr, fnWriteTextPage, std::span(data.data(), 4u + bteAmount), textPageAnswerLength, answer);
}

// The six outputs match the answer length of 8 less address and function code, and are set only on
// rsOk.
std::int16_t T_Bus::F48(std::uint8_t addr, std::uint8_t& bteClass, std::uint8_t& bteGroup, std::uint8_t& bteYear,
                        std::uint8_t& bteWeek, std::uint8_t& bteBuffer, std::uint8_t& bteState)
{
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnIdentify, {}, answerLength(fnIdentify), answer);
    if (r == rsOk)
        unpack(answer, bteClass, bteGroup, bteYear, bteWeek, bteBuffer, bteState);
    return r;
}

// pbteData needs room for bteAmount bytes and is left alone on failure.
std::int16_t T_Bus::F67_WQ(std::uint8_t addr, std::uint16_t wrdPage, std::uint8_t btePos, std::uint8_t bteAmount,
                           std::uint8_t* pbteData)
{
    std::uint8_t data[4] = {0, 0, btePos, bteAmount};
    SetWord(data, wrdPage);
    PageBuffer buffer{};
    const std::uint8_t* answer = nullptr;
    // The expected length follows the amount: 6 bytes of data make an answer of 8, and a reply of
    // another length is refused.
    const std::int16_t r = request(buffer, addr, fnReadPagePart, data, pagePartAnswerLength(bteAmount), answer);
    if (r == rsOk)
        std::copy_n(answer, bteAmount, pbteData);
    return r;
}

std::int16_t T_Bus::F68_WQ(std::uint8_t addr, std::uint16_t wrdPage, std::uint8_t bteIndex, std::uint8_t* pbteData)
{
    std::uint8_t data[3] = {0, 0, bteIndex};
    SetWord(data, wrdPage);
    // One buffer holds request, answer and both CRCs: for a whole page 5 + 2 + 66 + 2 = 75 bytes.
    PageBuffer buffer{};
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(buffer, addr, fnReadPage, data, pageAnswerLength(bteIndex), answer);
    // Index 0 copies 8 header bytes, any other index 64, so the caller's buffer must fit the index
    // it passes.
    if (r == rsOk)
        std::copy_n(answer, bteIndex == pageIndexHeader ? pageHeaderSize : pageSize, pbteData);
    return r;
}

std::int16_t T_Bus::F69(std::uint8_t addr, std::int32_t& linSN)
{
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnSerialNumber, {}, answerLength(fnSerialNumber), answer);
    if (r == rsOk)
        linSN = GetLongint(answer);
    return r;
}

std::int16_t T_Bus::F73_WQ(std::uint8_t addr, std::uint8_t bteChannel, float& sinValue, std::uint8_t& bteStat)
{
    const std::uint8_t data[] = {bteChannel};
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnChannelValue, data, answerLength(fnChannelValue), answer);
    if (r == rsOk) {
        sinValue = GetSingle(answer);
        // The status follows the four bytes of the value.
        bteStat = answer[4];
    }
    return r;
}

std::int16_t T_Bus::F92_WQ(std::uint8_t addr, std::uint8_t bteIndex, std::uint8_t& p0, std::uint8_t& p1,
                           std::uint8_t& p2, std::uint8_t& p3, std::uint8_t& p4)
{
    return readItem5(addr, fnReadParameter, bteIndex, p0, p1, p2, p3, p4);
}

// All five bytes go out together, so a caller that means to change one must supply the other four
// as well.
std::int16_t T_Bus::F93_WQ(std::uint8_t addr, std::uint8_t bteIndex, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2,
                           std::uint8_t p3, std::uint8_t p4)
{
    const std::uint8_t data[] = {bteIndex, p0, p1, p2, p3, p4};
    const std::uint8_t* answer = nullptr;
    return request(f_Buffer, addr, fnWriteParameter, data, answerLength(fnWriteParameter), answer);
}

// Sends command and value in the same layout as F31. rsOk means that a complete answer to this
// function came back.
std::int16_t T_Bus::F95_WQ(std::uint8_t addr, std::uint8_t bteCmd, float sinVal)
{
    std::uint8_t data[5] = {bteCmd};
    SetSingle(data + 1, sinVal);
    const std::uint8_t* answer = nullptr;
    return request(f_Buffer, addr, fnCalibrate, data, answerLength(fnCalibrate), answer);
}

std::int16_t T_Bus::F100(std::uint8_t addr, std::uint8_t bteIndex, std::uint8_t& p0, std::uint8_t& p1, std::uint8_t& p2,
                         std::uint8_t& p3, std::uint8_t& p4)
{
    return readItem5(addr, fnReadGsmItem, bteIndex, p0, p1, p2, p3, p4);
}

std::int16_t T_Bus::F170_conductivity_write_Single(std::uint8_t addr, std::uint8_t index, float write_value,
                                                   std::uint8_t& status)
{
    // Splits the value into its four bytes, high byte first, so both write forms share one
    // exchange.
    std::uint8_t value[4];
    SetSingle(value, write_value);
    return F170_conductivity_write_ByteBuffer(addr, index, value[0], value[1], value[2], value[3], status);
}

std::int16_t T_Bus::F170_conductivity_write_ByteBuffer(std::uint8_t addr, std::uint8_t index, std::uint8_t para0,
                                                       std::uint8_t para1, std::uint8_t para2, std::uint8_t para3,
                                                       std::uint8_t& status)
{
    const std::uint8_t data[] = {index, para0, para1, para2, para3};
    const std::uint8_t* answer = nullptr;
    const std::int16_t r = request(f_Buffer, addr, fnSensorWrite, data, answerLength(fnSensorWrite), answer);
    // On failure the status keeps the caller's value, unlike the F0 reads, which clear it.
    if (r == rsOk)
        status = answer[0];
    return r;
}
