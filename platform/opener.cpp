#include "opener.h"

#include <QCoreApplication>
#include <QProcess>

namespace platform {
namespace {

// The desktop's opener program. It ends with a non-zero code when nothing can
// show the file (3: no program for it, 4: the program failed); some desktops
// run the chosen program in its place until that program ends.
class DesktopOpener : public Opener {
public:
    bool openUrl(const QUrl& url) override { return run_opener(QStringLiteral("xdg-open"), url); }
};

std::shared_ptr<Opener>& currentOpener()
{
    static std::shared_ptr<Opener> o;
    return o;
}

} // namespace

bool run_opener(const QString& program, const QUrl& url, int wait_ms)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(wait_ms)) {
        // Still running: a program shows the file now; the process is left to end by itself.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool shown = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return shown;
}

Opener& opener()
{
    static DesktopOpener desktop;
    auto& o = currentOpener();
    return o ? *o : static_cast<Opener&>(desktop);
}

void setOpener(std::shared_ptr<Opener> o)
{
    currentOpener() = std::move(o);
}

} // namespace platform
