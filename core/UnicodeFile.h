#pragma once
// Small text files as lists of lines: the program's own files in UTF-16LE
// with a byte-order mark, exports and web pages in UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

enum TCodec { UTF8, UTF16LE };

// A file could not be written (or deleted); the text names the file and the cause.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TUnicodeFile {
public:
    // The lines of a file, or nullopt after telling the user that it could
    // not be read (missing, unreadable, odd byte count in UTF-16LE).
    static std::optional<QStringList> readLines(const QString& fileName, TCodec codec);
    // Chooses the codec by the byte-order mark; an empty file gives nullopt.
    static std::optional<QStringList> readLines(const QString& fileName);
    // One of the program's own UTF-16LE files, which it always writes with the
    // byte-order mark: a file with bytes but without the mark (another
    // program's UTF-8, say) is refused with the same message as an unreadable one.
    static std::optional<QStringList> readOwnLines(const QString& fileName);
    // The same without telling the user: the caller reports.
    static std::optional<QStringList> tryReadOwnLines(const QString& fileName);
    // The message for a file that could not be read.
    static QString readErrorText(const QString& fileName);

    // Replaces the file as a whole: a failed write leaves the old file untouched.
    // Throws EInOutError.
    static void writeLines(const QString& fileName, const QStringList& lines, TCodec codec = UTF8);

    // The byte forms of the two codecs.
    static QByteArray encode(const QStringList& lines, TCodec codec);
    // nullopt for a UTF-16LE text of an odd number of bytes.
    static std::optional<QStringList> decode(const QByteArray& bytes, TCodec codec);
};
