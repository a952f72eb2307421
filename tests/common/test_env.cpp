#include "test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testenv {

QString home()
{
    return qEnvironmentVariable("HOME");
}

namespace {
bool privateMounts = false;
}

namespace {
// The path the kernel gives for this binary: inside a chroot whose root is no
// mount point, a new mount namespace names it by the machine's path instead.
QByteArray ownPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
}

// The namespace, "/" made private and the binary still found by its own path.
bool privateNamespaceHolds(const QByteArray& before)
{
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ownPath() == before && access(before.constData(), X_OK) == 0;
}
} // namespace

void takePrivateMounts()
{
    // A namespace once taken cannot be left without leaving a chroot too, so a
    // child tries it first; where it does not hold, no test mounts at all and
    // this process keeps the namespace it has.
    if (geteuid() != 0)
        return;
    const QByteArray before = ownPath();
    if (before.isEmpty())
        return;
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0)
        _exit(privateNamespaceHolds(before) ? 0 : 1);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return;
    privateMounts = privateNamespaceHolds(before);
}

bool mountsArePrivate()
{
    return privateMounts;
}

QString freshDir(const QString& name)
{
    const QString path = home() + QStringLiteral("/tmp/") + name + QLatin1Char('_') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

QString binDir()
{
    return QCoreApplication::applicationDirPath();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString readUtf16File(const QString& path)
{
    const QByteArray bytes = readFile(path);
    if (bytes.size() < 2)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace testenv
