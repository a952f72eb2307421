#pragma once
// Gives one test its own data folders and a fresh configuration store: the
// per-user data, config, documents and download folders, the common data
// folder and the program folder all lie in a new temporary folder, and the
// store and working-folder singletons start afresh (and again afterwards).

#include <QByteArray>
#include <QString>
#include <map>

namespace testenv {

class ScopedConfig {
public:
    // With `withTemplate` the program folder holds a copy of cfg/quarlo5.ini.
    explicit ScopedConfig(bool withTemplate = true);
    ~ScopedConfig();
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    QString base;          // the temporary folder holding all of it
    QString localData;     // XDG_DATA_HOME
    QString roamingData;   // XDG_CONFIG_HOME
    QString commonData;    // stands in for /var/lib
    QString documents;     // XDG_DOCUMENTS_DIR
    QString programFolder; // where "wd.ini" and cfg/ are looked for
    QString workDir;       // the current folder during the test; "../wd.ini" is base + "/cwd/wd.ini"

    // The data root for the "local" convention (not created by this call).
    QString localRoot() const { return localData + QStringLiteral("/QUARLO_5"); }

private:
    std::map<QByteArray, QByteArray> m_savedEnv;
    QString m_savedCwd;
};

} // namespace testenv
