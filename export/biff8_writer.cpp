/*
 * Builds an .xls file in memory: workbook turns rows of text into a stream of BIFF8 records, and
 * compound_file wraps that stream in the sector container such files use. workbook first checks
 * the limits and collects each distinct text once. It then writes the workbook globals with the
 * shared-string table, and after them the sheet, whose cells hold indexes into that table. Bytes
 * is the common buffer, and small helpers return the record bodies. The texts must be collected
 * before the table is written, and the sheet's offset is filled in once the globals are complete.
 */
#include "biff8_writer.h"

#include "core/Translator.h"

#include <QHash>

#include <algorithm>
#include <cstdint>

namespace biff8 {

namespace {

// ---------------------------------------------------------------- records

constexpr std::uint16_t kBOF = 0x0809, kEOF = 0x000A, kCODEPAGE = 0x0042, kWINDOW1 = 0x003D, kFONT = 0x0031,
                        kXF = 0x00E0, kSTYLE = 0x0293, kBOUNDSHEET = 0x0085, kSST = 0x00FC, kCONTINUE = 0x003C,
                        kDIMENSIONS = 0x0200, kWINDOW2 = 0x023E, kLABELSST = 0x00FD;
// The largest record body BIFF8 allows.
constexpr int kMaxRecordData = 8224;
// Cells take the first cell format after the fifteen style formats.
constexpr std::uint16_t kCellXF = 15;

// Append-only buffer that writes integers low byte first whatever the host's byte order, as both
// BIFF and the compound file need: u16(0x0809) appends 09 08.
class Bytes {
public:
    QByteArray data;
    void u8(int v) { data.append(char(v & 0xFF)); }
    void u16(std::uint32_t v)
    {
        const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        data.append(b, 2);
    }
    void u32(std::uint32_t v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        data.append(b, 4);
    }
    void zeros(int n) { data.append(QByteArray(n, '\0')); }
    qsizetype size() const { return data.size(); }
    // The length field has 16 bits and the body is not split here, so a body that may exceed
    // kMaxRecordData has to be cut beforehand, as sst does.
    void record(std::uint16_t type, const QByteArray& body)
    {
        u16(type);
        u16(std::uint32_t(body.size()));
        data.append(body);
    }
};

// True when each UTF-16 unit is below 0x100, so the one-byte form loses nothing. An empty string
// counts as true.
bool latin1(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Characters of a string in the compressed (one byte) or UTF-16 form.
void chars(Bytes& b, const QString& s, qsizetype from, qsizetype count, bool wide)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (wide)
            b.u16(s[i].unicode());
        else
            b.u8(s[i].unicode());
    }
}

// A short string with a one-byte length, as sheet names are stored.
QByteArray short_string(const QString& s)
{
    Bytes b;
    const bool wide = !latin1(s);
    // The length counts UTF-16 units, not bytes, and has to fit in one byte, so the name may have
    // at most 255.
    b.u8(int(s.size()));
    b.u8(wide ? 1 : 0);
    chars(b, s, 0, s.size(), wide);
    return b.data;
}

// The kind tells which substream begins: workbook passes 0x0005 for the globals and 0x0010 for the
// sheet.
QByteArray bof(std::uint16_t kind)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);      // file history
    b.u32(0x06);   // lowest version that can read it
    return b.data;
}

QByteArray font()
{
    Bytes b;
    b.u16(200); // height in twips
    b.u16(0);   // attributes
    b.u16(0x7FFF);
    b.u16(400); // weight
    b.u16(0);   // escapement
    b.u8(0);    // underline
    b.u8(0);    // family
    b.u8(0);    // charset
    b.u8(0);
    const QString name = QStringLiteral("Arial");
    b.u8(int(name.size()));
    b.u8(0);
    chars(b, name, 0, name.size(), false);
    return b.data;
}

QByteArray xf(bool style)
{
    Bytes b;
    b.u16(0);                                 // font
    b.u16(0);                                 // number format "General"
    b.u16(style ? 0xFFF5 : 0x0001);           // style XF / cell XF of style 0, locked
    b.u16(0x0020);                            // bottom alignment
    b.u16(0);                                 // rotation, indent
    b.u16(style ? 0 : 0xF800);                // cell XF: its own attributes
    b.u32(0);                                 // borders
    b.u32(0);
    b.u16(0x20C0);                            // pattern colours
    return b.data;
}

QByteArray window1()
{
    Bytes b;
    b.u16(0);
    b.u16(0);
    b.u16(0x3000);
    b.u16(0x1E00);
    b.u16(0x0038); // show scroll bars and sheet tabs
    b.u16(0);      // active sheet
    b.u16(0);      // first visible tab
    b.u16(1);      // selected sheets
    b.u16(600);    // tab bar width
    return b.data;
}

QByteArray window2()
{
    Bytes b;
    b.u16(0x06B6); // grid lines, headers, zeros, default colour, outline, selected, active
    b.u16(0);
    b.u16(0);
    b.u32(64);
    b.u16(0);
    b.u16(0);
    b.u32(0);
    return b.data;
}

// The shared-string table, split into CONTINUE records where a record fills.
// A string's length and flags never part; its characters part on a character
// boundary, the continuation starting with the flags byte again.
void sst(Bytes& out, const QStringList& strings, std::uint32_t total)
{
    // The first body becomes the SST record and the others CONTINUE records; the last in the list
    // is the one being filled.
    std::vector<QByteArray> bodies(1);
    Bytes head;
    head.u32(total);
    head.u32(std::uint32_t(strings.size()));
    bodies.back() = head.data;
    auto room = [&] { return kMaxRecordData - bodies.back().size(); };
    for (const QString& s : strings) {
        const bool wide = !latin1(s);
        const int unit = wide ? 2 : 1;
        // A string starts in the current body only if its 3 bytes of length and flags fit together
        // with one character. With 4 bytes left a one-byte string still starts here, while a
        // UTF-16 string needs 5. An empty string has no characters, so 3 bytes are enough for it.
        if (room() < 3 + unit && !(s.isEmpty() && room() >= 3))
            bodies.emplace_back();
        Bytes h;
        h.u16(std::uint32_t(s.size()));
        h.u8(wide ? 1 : 0);
        bodies.back().append(h.data);
        qsizetype done = 0;
        while (done < s.size()) {
            // The integer division keeps a UTF-16 unit whole: with 5 bytes left, 2 units go in and
            // 1 byte stays unused.
            qsizetype fit = std::min<qsizetype>(s.size() - done, room() / unit);
            if (fit == 0) {
                // The body is full with characters still to come. A new body has 8223 bytes left
                // after its flags byte, so the next pass fits at least one unit and the loop ends.
                bodies.emplace_back();
                bodies.back().append(char(wide ? 1 : 0));
                continue;
            }
            Bytes c;
            chars(c, s, done, fit, wide);
            bodies.back().append(c.data);
            done += fit;
        }
    }
    out.record(kSST, bodies.front());
    for (std::size_t i = 1; i < bodies.size(); ++i)
        out.record(kCONTINUE, bodies[i]);
}

// Overwrites four bytes that are already in the buffer, low byte first, so at + 4 must not exceed
// its size.
std::uint32_t put_u32(QByteArray& data, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((v >> (8 * i)) & 0xFF);
    return v;
}

// ---------------------------------------------------------------- compound file

constexpr int kSector = 512;
// Marker values in the allocation table: they stand where a next sector number would, so no real
// sector may reach them.
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC,
                        kNoStream = 0xFFFFFFFF;
constexpr int kHeaderDifat = 109;
constexpr int kIdsPerSector = kSector / 4;
constexpr int kMinStream = 4096;

// Builds one directory entry of 128 bytes. The name field has 64 bytes including a closing zero
// unit, so a name may have at most 31 units. "Workbook" is stored with the length (8 + 1) * 2 =
// 18, an empty name with 0.
QByteArray dir_entry(const QString& name, int type, std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    Bytes b;
    for (QChar c : name)
        b.u16(c.unicode());
    b.u16(0);
    b.zeros(64 - int(b.size()));
    b.u16(name.isEmpty() ? 0 : std::uint32_t((name.size() + 1) * 2));
    b.u8(type);
    b.u8(1); // black
    // No left and no right sibling: the root has one child, so the directory tree needs no further
    // links.
    b.u32(kNoStream);
    b.u32(kNoStream);
    b.u32(child);
    b.zeros(16 + 4 + 8 + 8); // class id, state bits, times
    b.u32(start);
    b.u32(size);
    b.u32(0);
    return b.data;
}

} // namespace

// Lays the file out as header, stream, directory, FAT and DIFAT. Sector numbers count from the
// first sector after the header, so the stream begins at sector 0 and the other start sectors
// follow by addition.
QByteArray compound_file(const QString& streamName, const QByteArray& stream)
{
    QByteArray body = stream;
    // A stream shorter than 4096 bytes would belong in the mini stream, which is not written here.
    // Padding it with zeros keeps it in ordinary sectors.
    if (body.size() < kMinStream)
        body.append(QByteArray(kMinStream - body.size(), '\0'));
    // Rounds up to whole sectors, and the next line fills the last one: 5000 bytes take 10
    // sectors, or 5120 bytes.
    const std::uint32_t streamSectors = std::uint32_t((body.size() + kSector - 1) / kSector);
    body.append(QByteArray(qsizetype(streamSectors) * kSector - body.size(), '\0'));

    // The FAT must also cover its own sectors and those of the DIFAT.
    std::uint32_t fat = 1, difat = 0;
    // Adding FAT sectors raises the total they must map, so the counts are repeated until they
    // agree. With 127 stream sectors the total is 127 + 1 + 1 = 129, which needs 2 FAT sectors;
    // the next pass has a total of 130, still needs 2, and stops.
    for (;;) {
        const std::uint32_t total = streamSectors + 1 + fat + difat;
        const std::uint32_t needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // The header lists the first 109 FAT sectors. A DIFAT sector holds 127 more and a link to
        // the next one, so 110 FAT sectors need 1 DIFAT sector and 237 need 2.
        const std::uint32_t needDifat =
            needFat > kHeaderDifat ? (needFat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    const std::uint32_t dirSector = streamSectors;
    const std::uint32_t firstFat = dirSector + 1;
    const std::uint32_t firstDifat = firstFat + fat;

    // The table fills whole FAT sectors; entries past the last sector in use stay marked as free.
    std::vector<std::uint32_t> table(std::size_t(fat) * kIdsPerSector, kFree);
    // The stream lies in consecutive sectors, so each entry points to the next number and the last
    // ends the chain.
    for (std::uint32_t i = 0; i < streamSectors; ++i)
        table[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
    table[dirSector] = kEndOfChain;
    for (std::uint32_t i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSect;
    for (std::uint32_t i = 0; i < difat; ++i)
        table[firstDifat + i] = kDifSect;

    // The header fills exactly one sector: 76 bytes of fields and 109 sector numbers of 4 bytes
    // make 512.
    Bytes header;
    header.data.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.zeros(16);     // class id
    header.u16(0x003E);   // minor version
    header.u16(0x0003);   // major version 3
    header.u16(0xFFFE);   // little-endian
    header.u16(9);        // 512-byte sectors
    header.u16(6);        // 64-byte mini sectors
    header.zeros(6);
    header.u32(0);        // directory sectors (always 0 in version 3)
    header.u32(fat);
    header.u32(dirSector);
    header.u32(0);        // transaction
    header.u32(kMinStream);
    header.u32(kEndOfChain); // no mini FAT
    header.u32(0);
    header.u32(difat ? firstDifat : kEndOfChain);
    header.u32(difat);
    for (int i = 0; i < kHeaderDifat; ++i)
        header.u32(std::uint32_t(i) < fat ? firstFat + std::uint32_t(i) : kFree);

    // Four entries of 128 bytes fill the one directory sector: the root, the stream and two unused
    // ones. The root's child is 1, the stream's place in this list.
    Bytes dir;
    dir.data.append(dir_entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    // The size given is the padded one for a short stream. A smaller number would send readers to
    // the mini stream.
    dir.data.append(dir_entry(streamName, 2, kNoStream, 0, std::uint32_t(stream.size() < kMinStream ? kMinStream : stream.size())));
    dir.data.append(dir_entry(QString(), 0, kNoStream, 0, 0));
    dir.data.append(dir_entry(QString(), 0, kNoStream, 0, 0));

    Bytes fatBytes;
    for (std::uint32_t v : table)
        fatBytes.u32(v);

    Bytes difatBytes;
    // Goes on where the header's list ends, at index 109; places beyond the last FAT sector are
    // filled as free.
    std::uint32_t next = kHeaderDifat;
    for (std::uint32_t d = 0; d < difat; ++d) {
        for (int i = 0; i < kIdsPerSector - 1; ++i, ++next)
            difatBytes.u32(next < fat ? firstFat + next : kFree);
        difatBytes.u32(d + 1 < difat ? firstDifat + d + 1 : kEndOfChain);
    }

    QByteArray out;
    out.reserve(kSector + body.size() + dir.size() + fatBytes.size() + difatBytes.size());
    out.append(header.data);
    out.append(body);
    out.append(dir.data);
    out.append(fatBytes.data);
    out.append(difatBytes.data);
    return out;
}

// Returns nothing when a limit is exceeded and then puts a translated text into error, if one was
// given. For too many columns or too long a cell the text ends with the row, counted from 1.
std::optional<QByteArray> workbook(const Rows& rows, const QString& sheetName, QString* error)
{
    TTranslator& tr = TTranslator::getInstance();
    auto fail = [&](const QString& text) -> std::optional<QByteArray> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (rows.size() > std::size_t(kMaxRows))
        return fail(tr.translate(QStringLiteral("xls_too_many_rows"), QStringLiteral("A worksheet holds at most 65536 rows; lines:")) +
                    QLatin1Char(' ') + QString::number(rows.size()));
    // Unique texts in order of first use, and each cell's index among them.
    QHash<QString, std::uint32_t> index;
    // Holds an index for each cell in row order, which the cell loop below reads back in the same
    // order. The cells a, b, a give the strings a, b, the indexes 0, 1, 0 and a total of 3.
    std::vector<std::uint32_t> cellIndex;
    QStringList strings;
    std::uint32_t total = 0;
    int lastColumn = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() > kMaxColumns)
            return fail(tr.translate(QStringLiteral("xls_too_many_columns"),
                                     QStringLiteral("A worksheet holds at most 256 columns; row:")) +
                        QLatin1Char(' ') + QString::number(r + 1));
        lastColumn = std::max(lastColumn, int(rows[r].size()));
        for (const QString& cell : rows[r]) {
            if (cell.size() > kMaxCellChars)
                return fail(tr.translate(QStringLiteral("xls_cell_too_long"),
                                         QStringLiteral("A cell holds at most 32767 characters; row:")) +
                            QLatin1Char(' ') + QString::number(r + 1));
            auto it = index.find(cell);
            if (it == index.end()) {
                it = index.insert(cell, std::uint32_t(strings.size()));
                strings << cell;
            }
            cellIndex.push_back(*it);
            ++total;
        }
    }

    Bytes b;
    b.record(kBOF, bof(0x0005));
    Bytes cp;
    cp.u16(1200); // UTF-16
    b.record(kCODEPAGE, cp.data);
    b.record(kWINDOW1, window1());
    for (int i = 0; i < 4; ++i)
        b.record(kFONT, font());
    // Fifteen style formats come first, so the cell format after them gets index 15, the value of
    // kCellXF. Adding or removing one here would shift it.
    for (int i = 0; i < 15; ++i)
        b.record(kXF, xf(true));
    b.record(kXF, xf(false));
    Bytes style;
    style.u16(0x8000); // built-in style of XF 0
    style.u8(0);       // "Normal"
    style.u8(0xFF);
    b.record(kSTYLE, style.data);
    // The record header takes 4 bytes, so this is where the sheet's offset, the first field of the
    // body, will stand.
    const qsizetype sheetOffsetAt = b.size() + 4;
    Bytes sheet;
    sheet.u32(0); // stream position of the sheet's BOF, set below
    sheet.u8(0);  // visible
    sheet.u8(0);  // worksheet
    sheet.data.append(short_string(sheetName));
    b.record(kBOUNDSHEET, sheet.data);
    sst(b, strings, total);
    b.record(kEOF, {});

    // The globals end here, so the current size is the position of the sheet's BOF. It has to be
    // taken before that record is appended.
    put_u32(b.data, sheetOffsetAt, std::uint32_t(b.size()));
    b.record(kBOF, bof(0x0010));
    // The upper bounds are exclusive: 3 rows of at most 2 cells are stored as rows 0 to 3 and
    // columns 0 to 2.
    Bytes dim;
    dim.u32(0);
    dim.u32(std::uint32_t(rows.size()));
    dim.u16(0);
    dim.u16(std::uint32_t(lastColumn));
    dim.u16(0);
    b.record(kDIMENSIONS, dim.data);
    b.record(kWINDOW2, window2());
    // A cell record takes 14 bytes, 4 of header and 10 of body. Reserving them all avoids repeated
    // growth for large sheets.
    b.data.reserve(b.size() + qsizetype(total) * 14 + 64);
    std::uint32_t cell = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const std::uint32_t isst = cellIndex[std::size_t(cell++)];
            // The record is put together by hand as one block. The limits checked above keep the
            // row at most 65535 and the column at most 255, so two bytes hold either.
            const char rec[14] = {char(kLABELSST & 0xFF), char(kLABELSST >> 8), 10, 0, char(r & 0xFF), char(r >> 8),
                                  char(c & 0xFF), char(c >> 8), char(kCellXF & 0xFF), char(kCellXF >> 8),
                                  char(isst & 0xFF), char((isst >> 8) & 0xFF), char((isst >> 16) & 0xFF),
                                  char(isst >> 24)};
            b.data.append(rec, 14);
        }
    b.record(kEOF, {});
    return compound_file(QStringLiteral("Workbook"), b.data);
}

} // namespace biff8
