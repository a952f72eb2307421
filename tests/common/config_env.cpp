/*
 * Points process-wide state (four environment variables, two folder overrides, the current folder)
 * into one folder, then resets the singletons. The destructor resets them again and restores the
 * saved variables and current folder. Guards that overlap must therefore end in reverse order, or
 * an outdated value is put back.
 */
#include "config_env.h"

#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "platform/known_folders.h"
#include "platform/program_folder.h"
#include "test_env.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace testenv {
namespace {
const char* const kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR"};

void resetStore()
{
    TIniHandler::resetInstance();
    TWorkingDirHandler::resetInstance();
    TIniHandler::setProfile(TIniProfile::MainProgram);
    TIniHandler::setNewFileInitializer({});
}
} // namespace

ScopedConfig::ScopedConfig(bool withTemplate)
{
    base = freshDir(QStringLiteral("config"));
    localData = base + QStringLiteral("/local");
    roamingData = base + QStringLiteral("/roaming");
    commonData = base + QStringLiteral("/common");
    documents = base + QStringLiteral("/Documents");
    programFolder = base + QStringLiteral("/program");
    workDir = base + QStringLiteral("/cwd/work");
    const QString downloads = base + QStringLiteral("/Downloads");
    // The working folder must exist before setCurrent can enter it; the four folders named by
    // variables are not created here.
    for (const QString& d : {commonData, programFolder, workDir})
        QDir().mkpath(d);

    // Matched to kVariables by index, so both lists must keep the same order: entry 2, documents,
    // goes to XDG_DOCUMENTS_DIR.
    const QString values[] = {localData, roamingData, documents, downloads};
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
        m_savedEnv[kVariables[i]] = qgetenv(kVariables[i]);
        qputenv(kVariables[i], values[i].toUtf8());
    }
    platform::setKnownFolderOverride(platform::KnownFolder::ProgramData, commonData);
    platform::setProgramFolderOverride(programFolder);
    if (withTemplate) {
        QDir().mkpath(programFolder + QStringLiteral("/cfg"));
        QFile::copy(binDir() + QStringLiteral("/cfg/quarlo5.ini"), programFolder + QStringLiteral("/cfg/quarlo5.ini"));
    }
    m_savedCwd = QDir::currentPath();
    QDir::setCurrent(workDir);
    resetStore();
}

ScopedConfig::~ScopedConfig()
{
    // Runs first, while the test's folders are still in force.
    resetStore();
    QDir::setCurrent(m_savedCwd);
    platform::setProgramFolderOverride({});
    platform::setKnownFolderOverride(platform::KnownFolder::ProgramData, {});
    // A null value marks a variable that was unset before; it is removed again, whereas one set to
    // empty stays set.
    for (const auto& [name, value] : m_savedEnv)
        value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
}

} // namespace testenv
