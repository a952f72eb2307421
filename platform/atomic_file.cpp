#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {
namespace {

std::mutex gateMutex;
std::shared_ptr<DiskGate> gate;

std::shared_ptr<DiskGate> currentGate()
{
    const std::lock_guard<std::mutex> lock(gateMutex);
    return gate;
}

int refusedBy(const QString& path, qint64 bytes)
{
    const std::shared_ptr<DiskGate> g = currentGate();
    return g ? g->refuse(path, bytes) : 0;
}

bool fail(QString* error, int err, const QString& tempToRemove = QString())
{
    if (!tempToRemove.isEmpty())
        ::unlink(QFile::encodeName(tempToRemove).constData());
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(err));
    return false;
}

bool writeAll(int fd, const QByteArray& bytes, int& err)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

QString writtenFile(const QString& path)
{
    constexpr int kMaxLinks = 40;
    QString p = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(p);
        if (!info.isSymLink())
            return p;
        p = info.symLinkTarget();
    }
    return {};
}

bool writeFileAtomic(const QString& linkOrPath, const QByteArray& bytes, QString* error)
{
    const QString path = writtenFile(linkOrPath);
    if (path.isEmpty())
        return fail(error, ELOOP);
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(error, errno);

    // A short name of its own beside the file: a name of the file's length plus a suffix could be too long.
    const QString temp = QFileInfo(path).path() +
                         QStringLiteral("/.q5-%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, errno);
    int err = refusedBy(path, bytes.size());
    bool ok = err == 0 && writeAll(fd, bytes, err);
    if (ok && exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok)
        return fail(error, err, temp);
    if (::rename(tempName.constData(), target.constData()) != 0)
        return fail(error, errno, temp);
    return true;
}

bool copyFileAtomic(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        if (error)
            *error = source.errorString();
        return false;
    }
    return writeFileAtomic(to, bytes, error);
}

bool appendChecked(QFileDevice& file, const QByteArray& bytes, QString* error)
{
    if (const int err = refusedBy(file.fileName(), bytes.size()))
        return fail(error, err);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

constexpr qsizetype kCopyChunk = 64 * 1024;

// The nearest existing folder at or above `folder`.
QString existingFolder(const QString& folder)
{
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(f).isDir()) {
        const QString up = QFileInfo(f).path();
        if (up == f)
            break;
        f = up;
    }
    return f;
}

// Reads up to `size` bytes, as many as there are; -1 with errno set on failure.
ssize_t readFull(int fd, char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// 0 when the file `copy` holds exactly the `size` bytes of the open file `in`; otherwise the errno.
int sameBytes(int in, const QString& copy, qint64 size)
{
    const int fd = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : st.st_size != size ? EIO : 0;
    if (!err && ::lseek(in, 0, SEEK_SET) != 0)
        err = errno;
    QByteArray a(kCopyChunk, Qt::Uninitialized), b(kCopyChunk, Qt::Uninitialized);
    while (!err) {
        const ssize_t na = readFull(in, a.data(), a.size());
        const ssize_t nb = na < 0 ? 0 : readFull(fd, b.data(), b.size());
        if (na < 0 || nb < 0)
            err = errno;
        else if (na != nb || std::memcmp(a.constData(), b.constData(), std::size_t(na)) != 0)
            err = EIO;
        else if (na == 0)
            break;
    }
    ::close(fd);
    return err;
}

// Copies the open plain file `in` to the new file `to`: every byte reaches the disk
// and reads back equal. 0, or the errno why not, the new file then removed.
int copyChecked(int in, const struct stat& st, const QString& to, const std::atomic<bool>* stop = nullptr)
{
    const QByteArray name = QFile::encodeName(to);
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    int err = 0;
    qint64 total = 0;
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        if (stop && stop->load()) {
            err = ECANCELED;
            break;
        }
        const ssize_t n = readFull(in, chunk.data(), chunk.size());
        if (n < 0)
            err = errno;
        if (n <= 0 || (err = refusedBy(to, n)) != 0 || !writeAll(out, QByteArray::fromRawData(chunk.constData(), n), err))
            break;
        total += n;
    }
    if (!err && total != st.st_size)
        err = EIO; // the original changed while it was copied
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!err && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0 || ::fsync(out) != 0))
        err = errno;
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err)
        err = sameBytes(in, to, st.st_size);
    if (!err) {
        // The new name reaches the disk before the original goes.
        const int dir = ::open(QFile::encodeName(QFileInfo(to).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    if (err)
        ::unlink(name.constData());
    return err;
}

// A free name beside `to` for its copy while it grows: hidden, and ending in
// no file kind the program looks for. A part of `to` a move cut off earlier
// left there was never finished: it goes, so a cut leaves no bytes for good.
QString partName(const QString& to)
{
    const QFileInfo fi(to);
    for (int n = 0;; ++n) {
        const QString name = fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part") +
                             (n ? QString::number(n) : QString());
        const QByteArray encoded = QFile::encodeName(name);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0 || (S_ISREG(st.st_mode) && ::unlink(encoded.constData()) == 0))
            return name;
    }
}

// Whether `name` still names the file open as `fd`, which is as it was when
// `st` was taken: no writer replaced or changed it meanwhile.
bool unchangedSince(const QByteArray& name, int fd, const struct stat& st)
{
    struct stat now {}, named {};
    return ::fstat(fd, &now) == 0 && ::lstat(name.constData(), &named) == 0 && named.st_dev == st.st_dev &&
           named.st_ino == st.st_ino && now.st_size == st.st_size && now.st_mtim.tv_sec == st.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == st.st_mtim.tv_nsec;
}

// rename(2) that never replaces an existing `target`; -1 with errno set on failure.
int renameNoReplace(const QByteArray& source, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    // A file system without the flag: the name is judged just before.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(source.constData(), target.constData());
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

bool oneFileSystem(const QString& path, const QString& folder)
{
    if (const std::shared_ptr<DiskGate> g = currentGate())
        if (const std::optional<bool> one = g->oneFileSystem(path, folder))
            return *one;
    struct stat a {}, b {};
    return ::lstat(QFile::encodeName(path).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(existingFolder(folder)).constData(), &b) == 0 && a.st_dev == b.st_dev;
}

qint64 freeRoom(const QString& folder)
{
    if (const std::shared_ptr<DiskGate> g = currentGate())
        if (const std::optional<qint64> room = g->room(folder))
            return *room;
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(existingFolder(folder)).constData(), &vfs) != 0)
        return -1;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

bool moveFileChecked(const QString& from, const QString& to, QString* error, const std::atomic<bool>* stop)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0)
        return fail(error, errno);
    struct stat st {};
    int err = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    bool copy = !err && !oneFileSystem(from, QFileInfo(to).path());
    if (!err && !copy && renameNoReplace(source, target) != 0) {
        err = errno;
        copy = err == EXDEV; // the disk knows better than the question
        if (copy)
            err = 0;
    }
    if (copy) {
        // The copy grows under a name of its own and takes the file's name
        // only when whole: a move cut off midway leaves no part under it.
        const QString part = partName(to);
        const QByteArray partBytes = QFile::encodeName(part);
        err = copyChecked(in, st, part, stop);
        if (!err && renameNoReplace(partBytes, target) != 0) {
            err = errno;
            ::unlink(partBytes.constData());
        }
        // A file written anew while it was copied keeps its new version where it is.
        const bool changed = !err && !unchangedSince(source, in, st);
        if (changed)
            ::unlink(target.constData());
        if (!err && !changed && ::unlink(source.constData()) != 0) {
            err = errno;
            ::unlink(target.constData()); // never in two places
        }
        if (changed) {
            ::close(in);
            if (error)
                *error = QStringLiteral("the file was written anew while it was moved");
            return false;
        }
    }
    ::close(in);
    return err ? fail(error, err) : true;
}

void setDiskGate(std::shared_ptr<DiskGate> g)
{
    const std::lock_guard<std::mutex> lock(gateMutex);
    gate = std::move(g);
}

} // namespace platform
