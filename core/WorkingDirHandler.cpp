#include "WorkingDirHandler.h"

#include "YFile.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {
std::unique_ptr<TWorkingDirHandler>& workingDirInstance()
{
    static std::unique_ptr<TWorkingDirHandler> handler;
    return handler;
}
} // namespace

TWorkingDirHandler& TWorkingDirHandler::getInstance()
{
    auto& h = workingDirInstance();
    if (!h)
        h.reset(new TWorkingDirHandler());
    return *h;
}

void TWorkingDirHandler::resetInstance()
{
    workingDirInstance().reset();
}

// Beside the program first, then in the parent of the current folder; the
// latter is fixed to an absolute path so later folder changes do not move it.
TWorkingDirHandler::TWorkingDirHandler()
{
    const QString beside = platform::programFolder() + QLatin1Char('/') + kFileName;
    const QString parent = QDir::current().absoluteFilePath(QStringLiteral("../") + kFileName);
    if (QFileInfo(beside).isFile())
        fFile.emplace(beside);
    else if (QFileInfo(parent).isFile())
        fFile.emplace(QDir::cleanPath(parent));
}

QString TWorkingDirHandler::working_dir_convention() const
{
    return fFile ? fFile->readString(kSection, kKey, kLocal) : kLocal;
}

void TWorkingDirHandler::working_dir_convention(const QString& convention)
{
    if (fFile)
        fFile->writeString(kSection, kKey, convention);
}

QString TWorkingDirHandler::fileName() const
{
    return fFile ? fFile->fileName() : QString();
}

QString TWorkingDirHandler::folder(const QString& subpath) const
{
    return YFile::Get_known_Folder(working_dir_convention(), subpath);
}
