#pragma once
// A test-side EJU framer and parser, written apart from the program's own
// container code so that the two cannot share one mistake.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ejutest {

inline std::uint16_t crc(const QByteArray& bytes)
{
    std::uint16_t c = 0xFFFF;
    for (char ch : bytes) {
        c ^= static_cast<std::uint8_t>(ch);
        for (int i = 0; i < 8; ++i)
            c = static_cast<std::uint16_t>((c & 1) ? ((c >> 1) ^ 0xA001) : (c >> 1));
    }
    return c;
}

// Little-endian appenders.
struct Bytes {
    QByteArray b;
    Bytes& u8(unsigned v)
    {
        b.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f32(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Bytes& f64(double d)
    {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32));
    }
    Bytes& text(const QByteArray& t)
    {
        u16(static_cast<unsigned>(t.size()));
        b += t;
        return *this;
    }
    Bytes& raw(const QByteArray& t)
    {
        b += t;
        return *this;
    }
    Bytes& sample(double time, unsigned ch, float value)
    {
        return f64(time).u8(ch).raw(QByteArray(3, '\0')).f32(value).u32(0).raw(QByteArray(4, '\0'));
    }
};

inline QByteArray block(unsigned type, const QByteArray& payload)
{
    const auto n = static_cast<std::uint32_t>(payload.size());
    return Bytes{}.u16(type).u16(n >> 16).u16(n & 0xFFFF).raw(payload).b;
}

inline QByteArray withCrc(const QByteArray& body)
{
    return body + Bytes{}.u16(crc(body)).b;
}

struct Block {
    unsigned type = 0;
    QByteArray payload;
};

struct Parsed {
    std::vector<Block> blocks;
    bool crcOk = false;
    bool framingOk = false;
};

inline Parsed parse(const QByteArray& file)
{
    Parsed p;
    auto u16 = [&](qsizetype at) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1])
                                                                               << 8);
    };
    if (file.size() < 2)
        return p;
    const qsizetype end = file.size() - 2;
    p.crcOk = u16(end) == crc(file.left(end));
    qsizetype pos = 0;
    while (pos + 6 <= end) {
        const unsigned type = u16(pos);
        const qsizetype n = qsizetype(u16(pos + 2)) * 65536 + u16(pos + 4);
        if (pos + 6 + n > end)
            return p;
        p.blocks.push_back(Block{type, file.mid(pos + 6, n)});
        pos += 6 + n;
    }
    p.framingOk = pos == end;
    return p;
}

inline std::uint32_t le32(const QByteArray& b, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

inline float f32At(const QByteArray& b, qsizetype at)
{
    const std::uint32_t v = le32(b, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

} // namespace ejutest
