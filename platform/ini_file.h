#pragma once
// Our ini engine with the semantics of the Windows profile functions: section
// and key names compared without regard to case, the first occurrence wins,
// values trimmed. Nothing is cached: every read reads the file afresh (only
// bytes read before are not split and searched again), every write of a new
// value rewrites it at once into a temporary file that replaces the old one,
// under an exclusive lock on a side file, so several programs can share one
// file without losing each other's writes. A file is read as UTF-16LE after its byte-order mark,
// else line by line as UTF-8 or, where a line is no UTF-8, as Windows-1252; a
// write keeps every line it does not change byte for byte and writes the
// others in the file's own encoding.

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

// A write the file system refused; carries the file's path.
class IniWriteError : public std::runtime_error {
public:
    IniWriteError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The side file whose lock every write of `fileName` holds.
QString iniLockPath(const QString& fileName);

class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }

    // Reads: a missing or unreadable file reads as empty.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal (or "0x"/"$" hexadecimal) text; empty or unreadable gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer; anything but 0 is true.
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Key names of a section, first occurrences only, in file order.
    QStringList readSection(const QString& section) const;
    // Key/value pairs of a section, first occurrences only, in file order.
    std::vector<std::pair<QString, QString>> readSectionValues(const QString& section) const;
    QStringList readSections() const;

    // Writes: an existing key is updated in place, a new key goes to the end
    // of its section, a new section to the end of the file. A line break in a
    // name or value is written as a blank. Throw IniWriteError.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    // Writes the file as it stands (a missing one empty): a write of a value the
    // file holds writes nothing, this learns whether the file takes writes at all.
    void rewrite();

private:
    template <class Edit> void update(Edit edit);

    QString m_fileName;
};

} // namespace platform
