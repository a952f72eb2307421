/*
 * Opens and reads files a user has named, with the kind of file checked on the open descriptor and
 * not on the path. readPlainFile gets its descriptor from openPlainFile, then reads until end of
 * file or until one byte past the limit shows that the content is too large. A null `why` is
 * accepted, and the descriptor is closed on each way out of readPlainFile.
 */
#include "user_file.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The caller owns the returned descriptor and has to close it.
int openPlainFile(const QString& path, QString* why)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would block here, before fstat could
    // turn it down.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why)
            *why = QStringLiteral("not a plain file");
        return -1;
    }
    return fd;
}

std::optional<QByteArray> readPlainFile(const QString& path, qint64 maxBytes, QString* why)
{
    const auto refuse = [why](const QString& cause) -> std::optional<QByteArray> {
        if (why)
            *why = cause;
        return std::nullopt;
    };
    const int fd = openPlainFile(path, why);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    ::fstat(fd, &st);
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (st.st_size > maxBytes) {
        ::close(fd);
        return refuse(tooLarge);
    }
    // The file may grow while it is read: one byte beyond the bound is enough to tell.
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1), Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        // A full buffer means either the limit is passed or the file grew. With maxBytes 100 and a
        // 40 byte file the sizes run 41, 82, 101; 101 bytes read means too large.
        if (done == bytes.size()) {
            if (done > maxBytes)
                break;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close may overwrite errno, so the cause is saved first.
            const int e = errno;
            ::close(fd);
            return refuse(QString::fromLocal8Bit(std::strerror(e)));
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done > maxBytes)
        return refuse(tooLarge);
    bytes.truncate(done);
    return bytes;
}

QString whatIsThere(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    // stat follows links, so a socket is the kind left over.
    return QStringLiteral("a socket");
}

} // namespace platform
