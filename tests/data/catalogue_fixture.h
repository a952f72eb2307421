#pragma once
// A fresh configuration with an empty catalogue made by the shipped schema
// script, and the sqlite3 command to check what is stored.

#include "common/config_env.h"
#include "common/test_env.h"
#include "data/sqlite_catalogue.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace cattest {

// The sqlite3 command's output (list mode, "|" between columns).
inline QString sqlite3(const QString& db, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {db, sql});
    p.waitForFinished(testenv::patienceMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_SQLite::resetInstance();
        cfg = std::make_unique<testenv::ScopedConfig>();
        // The shipped schema script beside the program.
        testenv::writeFile(cfg->programFolder + "/cfg/quarlo5.sql",
                           testenv::readFile(testenv::binDir() + "/cfg/quarlo5.sql"));
        db().Create_new_database();
    }
    void TearDown() override
    {
        T_SQLite::resetInstance();
        TSQLiteDatabase::set_busy_wait_ms(TSQLiteDatabase::kBusyWaitMs);
        cfg.reset();
    }
    static T_SQLite& db() { return T_SQLite::get_instance(); }
    static QString path() { return T_SQLite::database_path(); }
    static QString cli(const QString& sql) { return sqlite3(path(), sql); }

    std::unique_ptr<testenv::ScopedConfig> cfg;
};

} // namespace cattest
