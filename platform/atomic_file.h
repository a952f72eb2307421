#pragma once
// Replacing a file as a whole: the new content goes to a temporary file beside
// it, reaches the disk, and is then renamed over the old one, so a failure at
// any step (full disk, size limit, no permission) leaves the old file whole.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

namespace platform {

// True when `path` holds exactly `bytes`; otherwise false, the old file
// untouched and `error` (when given) the reason. A symbolic link is written
// through: its target gets the content and the link stays.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The file a write to `path` reaches: a symbolic link (also one whose target
// does not exist yet) followed to its target. Empty for a loop of links.
QString writtenFile(const QString& path);

// Copies `from` over `to` the same way; false, with `error` naming the cause,
// when `from` cannot be read or `to` not written.
bool copyFileAtomic(const QString& from, const QString& to, QString* error = nullptr);

// Appends `bytes` to a file open for writing that grows piece by piece (a
// log) and flushes them; false, with `error` naming the cause, when not all
// of them reached the file.
bool appendChecked(QFileDevice& file, const QByteArray& bytes, QString* error = nullptr);

// Moves the plain file `from` to the new name `to`, which must not exist yet. On one
// file system a rename; across file systems a copy that reaches the disk and reads
// back equal in size and bytes before the original is removed. False, with `error`
// naming the cause, when it did not move: the original is then untouched and no
// part of a copy is left. A copy stops between two chunks once `stop` is set.
bool moveFileChecked(const QString& from, const QString& to, QString* error = nullptr,
                     const std::atomic<bool>* stop = nullptr);

// Which file `path` names now (device and inode); none when it names nothing.
// Two equal identities are one file, whatever it was renamed to.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const QString& path);

// Whether `path` lies on the file system of `folder` (or of its nearest existing parent).
bool oneFileSystem(const QString& path, const QString& folder);

// The bytes a file written into `folder` (or its nearest existing parent) still
// finds room for; -1 when the disk does not tell.
qint64 freeRoom(const QString& folder);

// What the disk answers to a replacement's, a copy's or an append's content; tests install
// one that refuses, as a full disk does, without filling a real one.
class DiskGate {
public:
    virtual ~DiskGate() = default;
    // 0 lets `bytes` for `path` through; otherwise the errno the write fails with.
    virtual int refuse(const QString& path, qint64 bytes) = 0;
    // Whether `path` lies on the file system of `folder`; nothing leaves it to the real disk.
    virtual std::optional<bool> oneFileSystem(const QString& /*path*/, const QString& /*folder*/)
    {
        return std::nullopt;
    }
    // The room left in `folder`; nothing leaves it to the real disk.
    virtual std::optional<qint64> room(const QString& /*folder*/) { return std::nullopt; }
};

// Installs a gate for tests; nullptr restores the real disk.
void setDiskGate(std::shared_ptr<DiskGate> gate);

// A disk that refuses every write with one errno (ENOSPC: full, EROFS:
// mounted read-only); counts the writes it refused. For tests.
class RefusingDisk : public DiskGate {
public:
    explicit RefusingDisk(int err) : m_err(err) {}
    int refuse(const QString&, qint64) override
    {
        ++refused;
        return m_err;
    }
    std::atomic<int> refused = 0;

private:
    int m_err;
};
class FullDisk : public RefusingDisk {
public:
    FullDisk() : RefusingDisk(ENOSPC) {}
};

} // namespace platform
