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

namespace platform {

// True when `path` holds exactly `bytes`; otherwise false, the old file
// untouched and `error` (when given) the reason. A symbolic link is written
// through: its target gets the content and the link stays.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies `from` over `to` the same way; false, with `error` naming the cause,
// when `from` cannot be read or `to` not written.
bool copyFileAtomic(const QString& from, const QString& to, QString* error = nullptr);

// Appends `bytes` to a file open for writing that grows piece by piece (a
// log) and flushes them; false, with `error` naming the cause, when not all
// of them reached the file.
bool appendChecked(QFileDevice& file, const QByteArray& bytes, QString* error = nullptr);

// What the disk answers to a replacement's or an append's content; tests install one that
// refuses, as a full disk does, without filling a real one.
class DiskGate {
public:
    virtual ~DiskGate() = default;
    // 0 lets `bytes` for `path` through; otherwise the errno the write fails with.
    virtual int refuse(const QString& path, qint64 bytes) = 0;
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
