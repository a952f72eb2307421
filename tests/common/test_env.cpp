#include "test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstring>
#include <sched.h>
#include <sys/mount.h>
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

void takePrivateMounts()
{
    // Unshared but not made private, a mount would still reach the machine's
    // namespace: then no test mounts at all.
    privateMounts = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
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
