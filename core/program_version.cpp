#include "program_version.h"

#include "WorkingDirHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <exception>

QString quarlo_version::build_text()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.lastModified().toString(QLocale::system().dateTimeFormat(QLocale::ShortFormat));
}

QString quarlo_version::start_line(const QString& title)
{
    return QStringLiteral("----------------------       ") + title + QStringLiteral("Version: ") + version +
           QLatin1Char('(') + build_text() + QStringLiteral(") ---------------------------");
}

QString quarlo_version::logfile_line()
{
    QString logs;
    try {
        logs = TWorkingDirHandler::getInstance().data_root() + QStringLiteral("/logs");
    } catch (const std::exception& e) {
        logs = QString::fromUtf8(e.what());
    }
    return QStringLiteral("Logfile : ") + logs;
}
