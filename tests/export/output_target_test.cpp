// What an export may be written over: never a logger's recording nor a file
// the programs keep, and an export of several recordings keeps every
// recording's output.

#include "export_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "core/logFile.h"
#include "data/output_target.h"
#include "data/sqlite_catalogue.h"
#include "export/text_converter_embeded.h"

#include <QDir>
#include <QFileInfo>

namespace {

using exporttest::ExportTest;

// The files a user's output name can reach that are no output: each made to
// exist with its own content, so a test can see it left byte for byte.
std::vector<std::pair<const char*, QString>> kept_targets(const QString& recordings)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QFileInfo settings(ini.fileName());
    std::vector<std::pair<const char*, QString>> targets{
        {"a recording", recordings + "/well.WZ5"},
        {"an EJU recording", recordings + "/well.EJU"},
        {"the catalogue", T_SQLite::database_path()},
        {"the settings file", ini.fileName()},
        {"the settings lock", settings.absolutePath() + "/." + settings.fileName() + ".lock"},
        {"the log", TLogFile::getInstance().fileName()},
        {"the schema script", T_SQLite::script_path()},
    };
    for (const auto& [what, path] : targets) {
        QDir().mkpath(QFileInfo(path).path());
        if (!QFileInfo::exists(path))
            testenv::writeFile(path, QByteArray("kept: ") + what);
    }
    return targets;
}

TEST_F(ExportTest, AGWBaseExportWithTheUsersExtensionNeverReplacesAKeptFile)
{
    const QString recordings = testenv::freshDir("recordings");
    for (const auto& [what, target] : kept_targets(recordings)) {
        SCOPED_TRACE(what);
        const QFileInfo t(target);
        // The recording's stem and the user's extension name the target; the
        // GWBase folder is the target's.
        T_MesuredData rec = exporttest::three_marks("/elsewhere/" + t.completeBaseName() + ".WZ5");
        TIniHandler::getInstance().GWBase_Dir(t.path());
        const QByteArray before = testenv::readFile(target);
        T_Export_Engine e;
        e._visual(true);
        e.messung1(exporttest::held(rec));
        e._format("/f=GWBASE");
        e.options().gw_extension = t.suffix();
        const T_Export_Result r = e.execute_and_save();
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.message.startsWith(target + ": ")) << r.message.toStdString();
        // Left as it was; the log only grows by its own lines.
        EXPECT_TRUE(testenv::readFile(target).startsWith(before));
        if (target != TLogFile::getInstance().fileName()) {
            EXPECT_EQ(testenv::readFile(target), before);
        }
    }
}

TEST_F(ExportTest, AnExportOfAllRecordingsKeepsEveryRecordingsOutput)
{
    // Two recordings of one name in two folders; two loggers of one identity
    // and one first instant. Each output is a file of its own.
    T_MesuredData a = exporttest::three_marks("/data/A/WELL.WZ5");
    a.device_info.Identity = "Well A";
    T_MesuredData b = exporttest::three_marks("/data/B/WELL.WZ5");
    b.device_info.Identity = "Well B";
    T_MesuredData c = exporttest::three_marks("/data/C/one.WZ5");
    c.device_info.SN = 1111;
    T_MesuredData d = exporttest::three_marks("/data/D/two.WZ5");
    d.device_info.SN = 2222;
    const struct {
        const char* token;
        std::vector<T_MesuredData*> recs;
        QString folder;
        int files;
    } cases[] = {
        {"CSV2", {&a, &b}, TIniHandler::getInstance().CSV2_Dir(), 2},
        {"HYD", {&c, &d}, TIniHandler::getInstance().HYD_Dir(), 4},
        {"BNA", {&c, &d}, TIniHandler::getInstance().BNA_Dir(), 4},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.token);
        T_Export_Engine e;
        e._visual(true);
        e._format(QStringLiteral("/f=") + cs.token);
        e.begin_run();
        for (T_MesuredData* r : cs.recs) {
            e.messung1(exporttest::held(*r));
            ASSERT_TRUE(e.execute_and_save().written);
        }
        e.end_run();
        const QStringList files = QDir(cs.folder).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), cs.files) << files.join(' ').toStdString();
        // The report names the output that kept its name and where the next went.
        int named = 0;
        for (const QString& line : e.status_report())
            named += line.contains(" kept; the output of ") ? 1 : 0;
        EXPECT_EQ(named, cs.files / 2);
    }
    // Each holds its own recording.
    const QString csv = TIniHandler::getInstance().CSV2_Dir();
    const QStringList kept = TUnicodeFile::readLines(csv + "/WELL.CSV").value_or(QStringList{});
    const QStringList second = TUnicodeFile::readLines(csv + "/WELL_2.CSV").value_or(QStringList{});
    EXPECT_TRUE(kept.join('\n').contains("Well A"));
    EXPECT_TRUE(second.join('\n').contains("Well B"));
}

TEST_F(ExportTest, TheViewersExportOfAllRecordingsIsOneRun)
{
    T_MesuredData a = exporttest::three_marks("/data/A/WELL.WZ5");
    T_MesuredData b = exporttest::three_marks("/data/B/WELL.WZ5");
    TIniHandler::getInstance().favourite_format("CSV2");
    Tembeded_text_converter w;
    EXPECT_TRUE(w.export_recordings({exporttest::held(a), exporttest::held(b)}).isEmpty());
    EXPECT_EQ(QDir(TIniHandler::getInstance().CSV2_Dir()).entryList(QDir::Files).size(), 2);
    // Alone, each export is a run of its own: the same name is written again.
    w.engine().messung1(exporttest::held(a));
    ASSERT_TRUE(w.engine().execute_and_save().written);
    EXPECT_EQ(QDir(TIniHandler::getInstance().CSV2_Dir()).entryList(QDir::Files).size(), 2);
}

} // namespace
