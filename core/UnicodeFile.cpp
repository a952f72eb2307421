/*
 * Turns whole files into lists of lines and back. The readers fetch all bytes through readBytes,
 * settle the codec and pass them to decode; nullopt carries a failure upward, and the public
 * readers differ in whether they show a message for it. Writing goes the other way: encode builds
 * the complete byte image in memory before the file is touched. The two codecs treat the end of
 * the last line differently.
 */
#include "UnicodeFile.h"

#include "YUtils.h"
#include "platform/atomic_file.h"
#include "platform/prompt.h"
#include "platform/user_file.h"

#include <QFile>

namespace {

const QString kReadError = QStringLiteral("ERROR reading file : ");
const QString kChooseReadError = QStringLiteral("ERROR : Reading File:");

constexpr char16_t kCR = 0x000D;
constexpr char16_t kLF = 0x000A;
constexpr char16_t kBOM = 0xFEFF;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Language and text files of a few hundred kilobytes; far more is no such file.
constexpr qint64 kMaxTextFileBytes = qint64(64) << 20;

std::optional<QByteArray> readBytes(const QString& fileName)
{
    return platform::readPlainFile(fileName, kMaxTextFileBytes, nullptr);
}

// A carriage return is dropped and remembered; a line feed ends the line only after one, and
// otherwise stays in the text. What follows the last line end is added even when empty, so "a"
// with a line end gives "a" and "", and no bytes at all give one empty line.
QStringList decodeUtf16(const QByteArray& bytes)
{
    QStringList lines;
    QString line;
    bool crSeen = false;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8));
        if (unit == kCR) {
            crSeen = true;
        } else if (unit == kLF && crSeen) {
            lines.append(line);
            line.clear();
            crSeen = false;
        } else if (unit == kBOM && line.isEmpty()) {
            // a byte-order mark at the start of a line is no text
        } else {
            line.append(QChar(unit));
        }
    }
    lines.append(line);
    return lines;
}

// Here a line feed alone ends a line, and a text that ends with one gets no extra empty line.
QStringList decodeUtf8(QByteArray bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        bytes.remove(0, kUtf8Bom.size());
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        qsizetype end = lf < 0 ? bytes.size() : lf;
        if (lf >= 0 && end > start && bytes[end - 1] == '\r')
            --end;
        lines.append(YString::ToUtf8(bytes.mid(start, end - start)));
        start = next;
    }
    return lines;
}

} // namespace

// UTF-16LE puts line ends between the lines: "a" and "b" become 2 + 2 + 4 + 2 = 10 bytes. UTF-8
// ends each line, and its mark goes out with the first one, so an empty list gives an empty file.
QByteArray TUnicodeFile::encode(const QStringList& lines, TCodec codec)
{
    QByteArray out;
    if (codec == UTF16LE) {
        out.append("\xFF\xFE", 2);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                out.append("\x0D\x00\x0A\x00", 4);
            for (const QChar c : lines[i]) {
                out.append(char(c.unicode() & 0xFF));
                out.append(char(c.unicode() >> 8));
            }
        }
        return out;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0)
            out.append(kUtf8Bom);
        out.append(YString::Utf8ToStr(lines[i]));
        out.append("\r\n");
    }
    return out;
}

std::optional<QStringList> TUnicodeFile::decode(const QByteArray& bytes, TCodec codec)
{
    if (codec == UTF16LE) {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        return decodeUtf16(bytes);
    }
    return decodeUtf8(bytes);
}

std::optional<QStringList> TUnicodeFile::readLines(const QString& fileName, TCodec codec)
{
    std::optional<QStringList> lines;
    if (const auto bytes = readBytes(fileName))
        lines = decode(*bytes, codec);
    if (!lines)
        platform::showMessage(nullptr, kReadError + fileName);
    return lines;
}

std::optional<QStringList> TUnicodeFile::tryReadOwnLines(const QString& fileName)
{
    // An empty file passes and decodes to one empty line.
    if (const auto bytes = readBytes(fileName); bytes && (bytes->isEmpty() || bytes->startsWith("\xFF\xFE")))
        return decode(*bytes, UTF16LE);
    return std::nullopt;
}

QString TUnicodeFile::readErrorText(const QString& fileName)
{
    return kReadError + fileName;
}

std::optional<QStringList> TUnicodeFile::readOwnLines(const QString& fileName)
{
    const auto lines = tryReadOwnLines(fileName);
    if (!lines)
        platform::showMessage(nullptr, readErrorText(fileName));
    return lines;
}

std::optional<QStringList> TUnicodeFile::readLines(const QString& fileName)
{
    const auto bytes = readBytes(fileName);
    // An empty file ends here without a message, unlike an unreadable one.
    if (bytes && bytes->isEmpty())
        return std::nullopt;
    std::optional<QStringList> lines;
    // Bytes without the UTF-16LE mark count as UTF-8, with or without a mark of their own.
    if (bytes)
        lines = decode(*bytes, bytes->startsWith("\xFF\xFE") ? UTF16LE : UTF8);
    if (!lines)
        platform::showMessage(nullptr, kChooseReadError + fileName);
    return lines;
}

void TUnicodeFile::writeLines(const QString& fileName, const QStringList& lines, TCodec codec)
{
    QString error;
    if (!platform::writeFileAtomic(fileName, encode(lines, codec), &error))
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, error).toStdString());
}
