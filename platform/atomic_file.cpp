#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::mutex gateMutex;
std::shared_ptr<DiskGate> gate;

int refusedBy(const QString& path, qint64 bytes)
{
    std::shared_ptr<DiskGate> g;
    {
        const std::lock_guard<std::mutex> lock(gateMutex);
        g = gate;
    }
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

// The file a write to `path` reaches: a symbolic link (also one whose target
// does not exist yet) is followed to its target, so the replacement goes
// there and the link stays a link. Empty, with `err`, for a loop of links.
QString followedLinks(const QString& path, int& err)
{
    constexpr int kMaxLinks = 40;
    QString p = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(p);
        if (!info.isSymLink())
            return p;
        p = info.symLinkTarget();
    }
    err = ELOOP;
    return {};
}

} // namespace

bool writeFileAtomic(const QString& linkOrPath, const QByteArray& bytes, QString* error)
{
    int loop = 0;
    const QString path = followedLinks(linkOrPath, loop);
    if (path.isEmpty())
        return fail(error, loop);
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(error, errno);

    const QString temp =
        path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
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

void setDiskGate(std::shared_ptr<DiskGate> g)
{
    const std::lock_guard<std::mutex> lock(gateMutex);
    gate = std::move(g);
}

} // namespace platform
