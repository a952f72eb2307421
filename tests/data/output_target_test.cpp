// The rule every output for the user passes, on links made on purpose: the
// target is judged where the path leads (also a name not taken yet) and only
// a plain file there is ever replaced.

#include "data/output_target.h"
#include "data/sqlite_catalogue.h"
#include "data/stored_folders.h"
#include "platform/atomic_file.h"

#include "common/config_env.h"
#include "common/test_env.h"

#include "core/IniHandler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

TEST(OutputTarget, AWriteIsJudgedWhereThePathLeads)
{
    testenv::ScopedConfig config;
    TIniHandler& ini = TIniHandler::getInstance();
    const QString exports = testenv::freshDir("exports");
    const QString data = testenv::freshDir("data");
    ASSERT_TRUE(testenv::writeFile(data + "/r.WZ5", "recording"));
    ASSERT_TRUE(testenv::writeFile(exports + "/CSV1/real.csv", "old"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(exports + "/pipe").constData(), 0600), 0);
    // The templates folder above an export folder: the exports are the user's.
    ini.set(IniKeys::TemplateDir, exports);
    ini.set(IniKeys::CSV1_Dir, exports + "/CSV1");
    ASSERT_TRUE(testenv::writeFile(exports + "/layout.xml", "<?xml version=\"1.0\"?><print_template/>"));
    const QString journal = T_SQLite::database_path() + "-journal";
    QFile::remove(journal);

    const struct {
        const char* what;
        QString path;
        QString linkTo; // the path is made a link to this first, when given
        QString reaches;
        bool written;
    } cases[] = {
        {"a dangling link to a new recording", exports + "/a.csv", data + "/NEW.WZ5", data + "/NEW.WZ5", false},
        {"a dangling link to the catalogue's journal", exports + "/b.csv", journal, journal, false},
        {"a chain of links to a recording", exports + "/c.csv", exports + "/a.csv", data + "/NEW.WZ5", false},
        {"a link to a named pipe", exports + "/d.csv", exports + "/pipe", exports + "/pipe", false},
        {"a named pipe", exports + "/pipe", {}, exports + "/pipe", false},
        {"an extension that names a recording", exports + "/gw.WZ5", {}, exports + "/gw.WZ5", false},
        {"a template below the export folder", exports + "/layout.xml", {}, exports + "/layout.xml", false},
        {"a link to an export", exports + "/CSV1/e.csv", exports + "/CSV1/real.csv", exports + "/CSV1/real.csv", true},
        {"an export below the templates folder", exports + "/CSV1/x.csv", {}, exports + "/CSV1/x.csv", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTo, c.path));
        }
        const QFileInfo before(c.reaches);
        const bool existed = before.exists();
        const QByteArray old = existed && before.isFile() ? testenv::readFile(c.reaches) : QByteArray();
        QString error;
        EXPECT_EQ(write_user_output(c.path, "output", &error), c.written) << error.toStdString();
        if (c.written) {
            EXPECT_EQ(testenv::readFile(c.reaches), "output");
            if (!c.linkTo.isEmpty()) {
                EXPECT_TRUE(QFileInfo(c.path).isSymLink());
            }
        } else {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(QFileInfo(c.reaches).exists(), existed);
            if (existed && QFileInfo(c.reaches).isFile()) {
                EXPECT_EQ(testenv::readFile(c.reaches), old);
            }
        }
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(exports + "/pipe").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(testenv::readFile(data + "/r.WZ5"), "recording");
}

// Files the user keeps outside the data folder (an export, a configuration, a
// template) in folders on a disk mounted by hand (the disk itself, a folder of it): once written there, with the
// disk away nothing is made under the bare mount point and the refusal names
// the drive; in a folder never written to, and with the disk back, the file is
// written. Needs a mount namespace of the test's own.
TEST(OutputTarget, NothingIsWrittenUnderTheMountPointOfADiskThatIsAway)
{
    testenv::ScopedConfig config;
    const QString point = testenv::freshDir("kept_disk") + "/disk";
    ASSERT_TRUE(QDir().mkpath(point));
    const auto mount = [&] {
        return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "quarlo_kept_disk", point}) == 0;
    };
    if (!testenv::mountsArePrivate() || !mount())
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    const std::shared_ptr<void> unmount(nullptr, [&](void*) { QProcess::execute("umount", {point}); });
    TIniHandler::getInstance().set(IniKeys::TemplateDir, point + "/templates");
    // Saved as the windows save: judged, written, its folder remembered.
    const auto save = [](const QString& path, std::optional<T_Xml_Kind> kind) -> QString {
        QString error;
        if (!kind)
            return write_user_output(path, "output", &error) ? QString() : error;
        QString target;
        if (QString why = saved_document_refusal(path, *kind, &target); !why.isEmpty())
            return why;
        if (!platform::writeFileAtomic(target, "document", &error))
            return error;
        stored_folders::kept_there(target);
        return {};
    };
    const struct {
        const char* what;
        const char* folder;
        std::optional<T_Xml_Kind> kind;
    } files[] = {
        {"an export", "", std::nullopt},
        {"a configuration", "", T_Xml_Kind::Configuration},
        {"a template", "/templates", T_Xml_Kind::PrintTemplate},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(QDir().mkpath(point + f.folder));
        EXPECT_EQ(save(point + f.folder + "/" + f.what + ".xml", f.kind), "");
    }
    ASSERT_EQ(QProcess::execute("umount", {point}), 0);
    const QString never = testenv::freshDir("never_written");
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        const QString why = save(point + f.folder + "/" + f.what + " 2.xml", f.kind);
        EXPECT_TRUE(why.contains("not mounted") && why.contains("quarlo_kept_disk")) << why.toStdString();
        if (f.kind != T_Xml_Kind::PrintTemplate) {
            EXPECT_EQ(save(never + "/second.xml", f.kind), "");
            QFile::remove(never + "/second.xml");
        }
    }
    EXPECT_EQ(QDir(point).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(mount());
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(QDir().mkpath(point + f.folder));
        EXPECT_EQ(save(point + f.folder + "/" + f.what + " 2.xml", f.kind), "");
    }
}

} // namespace
