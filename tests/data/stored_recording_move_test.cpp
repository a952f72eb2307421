// Moving the user data into the documents folder: sub-paths kept, unticked
// categories left alone, catalogue rows following only the files that moved,
// and nothing lost or overwritten when a file cannot move.

#include "data/catalogue_fixture.h"

#include "data/overview.h"
#include "data/sqlite_wrap.h"
#include "data/stored_recording.h"
#include "data/wz5_fixture.h"
#include "data/wz5_header.h"
#include "data/stored_recording_move.h"
#include "platform/atomic_file.h"
#include "platform/presence.h"
#include "as_another_user.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <memory>
#include <map>

namespace {

using namespace cattest;
using move_data::Plan;

// Sets up a move from two old roots into one new folder, with every category ticked and the file
// lists still empty. Tests write their files first and then fill the lists, by find() or by hand,
// because the run works on the lists and does not search again.
class MoveData : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        base = testenv::freshDir("move");
        local = base + "/local/QUARLO_5";
        roaming = base + "/roaming/QUARLO_5";
        docs = base + "/docs/ORVELT/QUARLO_5";
        // The order counts: when both roots hold the same sub-path, the file of the first root
        // gets the name in the new folder.
        plan.roots = {local, roaming};
        plan.new_folder = docs;
        plan.ticked.fill(true);
    }
    // Fills the lists of all categories, ticked or not, from what is on disk at this moment. It
    // has to be called again after files or the new folder change.
    void find()
    {
        for (int i = 0; i < move_data::kCategoryCount; ++i)
            plan.files[i] = move_data::find_files(move_data::categories()[i], plan.roots, plan.new_folder).files;
    }
    void addRow(const QString& folder, const QString& name)
    {
        const int sn = db().add_SN("12345");
        // The start time rises by one with each row, so that rows added by one test differ in more
        // than their path.
        ASSERT_GE(db().add_file(sn, "WEZ40", "well", 46000.0 + rows++, 1.0, 1, 1, folder + "/" + name, 10, 46000.0, -1), 0);
    }
    // Gives one full path for each row, in the order they were added. A folder stored with or
    // without a closing slash reads the same: "/d/|a.WZ5" and "/d|a.WZ5" both become "/d/a.WZ5".
    QString rowsText() { return cli("select file_path || '|' || file_name from devices order by id").replace("/|", "/").replace('|', '/'); }

    QString base, local, roaming, docs;
    Plan plan;
    int rows = 0;
    QDateTime fixedTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
    // Reads fixedTime at each call, so the name of the log file, which holds date and minute, is
    // known in advance.
    std::function<QDateTime()> clock = [this] { return fixedTime; };
};

TEST_F(MoveData, TickedCategoriesMoveWithTheirSubfoldersAndRowsFollow)
{
    ASSERT_TRUE(testenv::writeFile(local + "/data/site1/a.WZ5", "a"));
    ASSERT_TRUE(testenv::writeFile(roaming + "/data/b.WZ5", "b"));
    ASSERT_TRUE(testenv::writeFile(local + "/data_export/CSV1/x.csv", "1"));
    ASSERT_TRUE(testenv::writeFile(local + "/data_export/CSV2/y.csv", "2"));
    addRow(local + "/data/site1", "a.WZ5");
    addRow(local + "/data/elsewhere", "a.WZ5"); // same name, another file: stays
    TIniHandler& ini = TIniHandler::getInstance();
    const QString csv2Before = ini.get(IniKeys::CSV2_Dir);
    find();
    plan.ticked[4] = false; // CSV2

    const move_data::Outcome out = move_data::run(plan, clock);
    ASSERT_FALSE(out.error);
    // The two recordings and the CSV1 export; the CSV2 file was found too but its category is not
    // ticked.
    EXPECT_EQ(out.moved, 3);
    EXPECT_EQ(out.failed, 0);
    EXPECT_TRUE(QFileInfo::exists(docs + "/data/site1/a.WZ5"));
    EXPECT_FALSE(QFileInfo::exists(local + "/data/site1/a.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/data/b.WZ5")) << "the other root's files keep their sub-path too";
    EXPECT_TRUE(QFileInfo::exists(docs + "/data_export/CSV1/x.csv"));
    EXPECT_TRUE(QFileInfo::exists(local + "/data_export/CSV2/y.csv"));
    EXPECT_FALSE(QFileInfo::exists(docs + "/data_export/CSV2/y.csv"));

    // Only the settings of ticked categories point to the new folder afterwards; the one for CSV2
    // keeps the value read before the run.
    EXPECT_EQ(ini.get(IniKeys::ExportDir), docs + "/data");
    EXPECT_EQ(ini.get(IniKeys::CSV1_Dir), docs + "/data_export/CSV1");
    EXPECT_EQ(ini.get(IniKeys::CSV2_Dir), csv2Before);
    EXPECT_TRUE(ini.get(IniKeys::use_documents_folder_vers5_2));
    EXPECT_TRUE(ini.get(IniKeys::use_documents_folder_decision_made));

    // Rows are matched by folder and name together. By name alone the second row would have been
    // pointed to a file that is not its own.
    EXPECT_EQ(rowsText(), docs + "/data/site1/a.WZ5\n" + local + "/data/elsewhere/a.WZ5");
    // Day, month and year come first, then hour and minute, then a running number that starts at
    // 0.
    EXPECT_EQ(out.log_file, docs + "/Files_Moved_04-03-2026_05_06_0.txt");
    const QString logText = QString::fromLatin1(testenv::readFile(out.log_file));
    EXPECT_TRUE(logText.contains(local + "/data/site1/a.WZ5\t-->\t" + docs + "/data/site1/a.WZ5\n"))
        << logText.toStdString();
}

TEST_F(MoveData, AFileThatCannotMoveStaysWithItsRowAndIsCounted)
{
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "new"));
    ASSERT_TRUE(testenv::writeFile(docs + "/data/a.WZ5", "already there"));
    ASSERT_TRUE(testenv::writeFile(base + "/outside/secret.WZ5", "s"));
    QDir().mkpath(local + "/data");
    ASSERT_TRUE(QFile::link(base + "/outside", local + "/data/linked"));
    addRow(local + "/data", "a.WZ5");
    // A list that no longer matches the disk (the search leaves these out)
    plan.files[0] = QStringList{local + "/data/a.WZ5", local + "/data/linked/secret.WZ5", base + "/outside/secret.WZ5"};
    const move_data::Outcome out = move_data::run(plan, clock);
    ASSERT_FALSE(out.error);
    EXPECT_EQ(out.moved, 0);
    EXPECT_GE(out.failed, 2);
    EXPECT_EQ(testenv::readFile(docs + "/data/a.WZ5"), "already there");
    EXPECT_EQ(testenv::readFile(local + "/data/a.WZ5"), "new");
    EXPECT_TRUE(QFileInfo::exists(base + "/outside/secret.WZ5"));
    EXPECT_EQ(rowsText(), local + "/data/a.WZ5");
    const QString logText = QString::fromLatin1(testenv::readFile(out.log_file));
    // Every failure counted has its own line in the log, so the user can find each file that
    // stayed.
    EXPECT_EQ(logText.count("NOT MOVED"), out.failed) << logText.toStdString();
}

TEST_F(MoveData, TheSearchCountsOnlyWhatMovesAndNamesTheRest)
{
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
    ASSERT_TRUE(testenv::writeFile(local + "/data/taken.WZ5", "new"));
    ASSERT_TRUE(testenv::writeFile(docs + "/data/taken.WZ5", "already there"));
    ASSERT_TRUE(testenv::writeFile(local + "/data/twice.WZ5", "local"));
    ASSERT_TRUE(testenv::writeFile(roaming + "/data/twice.WZ5", "roaming"));
    ASSERT_TRUE(testenv::writeFile(base + "/outside/secret.WZ5", "s"));
    ASSERT_TRUE(QFile::link(base + "/outside", local + "/data/linked")); // not searched
    ASSERT_TRUE(QFile::link(base + "/outside/secret.WZ5", local + "/data/file-link.WZ5"));

    // The search already applies the rules of the move, so that the number shown to the user is
    // the number that will move.
    const move_data::Found found = move_data::find_files(move_data::categories()[0], plan.roots, plan.new_folder);
    QStringList files = found.files;
    files.sort();
    // twice.WZ5 exists below both roots with the same sub-path. The local one is found first and
    // claims the name; the roaming one is refused as taken although the target is still empty.
    EXPECT_EQ(files, (QStringList{local + "/data/a.WZ5", local + "/data/twice.WZ5"}));
    std::map<QString, move_data::Refusal> refused;
    for (const auto& r : found.refused)
        refused[r.path] = r.why;
    using move_data::Refusal;
    // The file behind the linked folder is missing here on purpose: that folder is not entered at
    // all, so its contents are neither found nor refused.
    const std::map<QString, Refusal> expected{
        {local + "/data/file-link.WZ5", Refusal::NotAPlainFile},
        {local + "/data/taken.WZ5", Refusal::NameTaken},
        {roaming + "/data/twice.WZ5", Refusal::NameTaken},
    };
    EXPECT_EQ(refused, expected);

    plan.files[0] = found.files;
    const move_data::Outcome out = move_data::run(plan, clock);
    EXPECT_EQ(out.moved, 2);
    // Files the search refused are not in the list, so the run does not count them as failed.
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(testenv::readFile(docs + "/data/twice.WZ5"), "local");
    EXPECT_EQ(testenv::readFile(roaming + "/data/twice.WZ5"), "roaming");
}

// A site folder the user cannot read: the search names it, and its files
// stay where they are with their rows, never taken for gone.
TEST_F(MoveData, AFolderThatCannotBeReadIsNamedAndItsFilesStay)
{
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
    ASSERT_TRUE(testenv::writeFile(local + "/data/locked/b.WZ5", "b"));
    addRow(local + "/data/locked", "b.WZ5");
    const QString locked = local + "/data/locked";
    // A superuser reads folders whatever their permissions are, so the test needs a user whom they
    // bind.
    testenv::AsAnotherUser nobody;
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    // A shared_ptr calls its deleter even for a null pointer, so the permissions come back on
    // every way out, the skip and a failed assertion included. A folder left locked could not be
    // cleared away.
    const std::shared_ptr<void> restore(
        nullptr, [&](void*) { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    // Where the permissions have no effect the folder stays readable and the refusal expected
    // below cannot happen.
    if (platform::listable(locked) != platform::Presence::Unknown)
        GTEST_SKIP() << "permissions do not bite here";

    const move_data::Found found = move_data::find_files(move_data::categories()[0], plan.roots, plan.new_folder);
    EXPECT_EQ(found.files, QStringList{local + "/data/a.WZ5"});
    // Only the folder is named. What lies in it cannot be known, so no file of it is listed or
    // reported as missing.
    ASSERT_EQ(found.refused.size(), 1u);
    EXPECT_EQ(found.refused[0].path, locked);
    EXPECT_EQ(found.refused[0].why, move_data::Refusal::FolderUnread);
    EXPECT_STREQ(move_data::refusal_text(found.refused[0].why), "the folder cannot be read");

    plan.files[0] = found.files;
    EXPECT_EQ(move_data::run(plan, clock).moved, 1);
    EXPECT_EQ(rowsText(), locked + "/b.WZ5");
    // Readable again already here, because the check of the contents needs it; the deleter repeats
    // this harmlessly.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(testenv::readFile(locked + "/b.WZ5"), "b");
}

TEST_F(MoveData, LogsOfOneMinuteAreNumberedAndAnUnwritableLogMovesNothing)
{
    find();
    // Both runs see the same fixed minute, so the second must take the next number instead of
    // writing over the first log.
    EXPECT_TRUE(move_data::run(plan, clock).log_file.endsWith("_0.txt"));
    EXPECT_TRUE(move_data::run(plan, clock).log_file.endsWith("_1.txt"));

    TIniHandler& ini = TIniHandler::getInstance();
    // The two runs above have taken the decision. It is set back so that the check at the end
    // shows what the failed run does.
    ini.set(IniKeys::use_documents_folder_decision_made, false);
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
    // A plain file stands where a parent folder is needed, so neither the new folder nor the log
    // in it can be made. Without a log the run stops before the first file.
    ASSERT_TRUE(testenv::writeFile(base + "/blocked", "a file where the folder should be"));
    plan.new_folder = base + "/blocked/QUARLO_5";
    find();
    const move_data::Outcome out = move_data::run(plan, clock);
    EXPECT_TRUE(out.error);
    EXPECT_TRUE(QFileInfo::exists(local + "/data/a.WZ5"));
    EXPECT_FALSE(ini.get(IniKeys::use_documents_folder_decision_made));
}

TEST_F(MoveData, TheDecisionIsTakenByItselfOrByNo)
{
    TIniHandler& ini = TIniHandler::getInstance();
    struct Case {
        QString exportDir;
        bool offered;
    };
    // Data in the old standard place or already in the documents folder leaves nothing to ask, and
    // the closing slash must not hide that. Only a folder the user chose himself leads to an
    // offer.
    for (const Case& c : {Case{local + "/data", false}, Case{docs + "/", false}, Case{base + "/mine", true}}) {
        SCOPED_TRACE(c.exportDir.toStdString());
        ini.set(IniKeys::use_documents_folder_decision_made, false);
        ini.set(IniKeys::use_documents_folder_vers5_2, false);
        // Answering true also writes both flags, which is why they are set back before each case.
        EXPECT_EQ(move_data::nothing_to_offer(c.exportDir, docs, local), !c.offered);
        EXPECT_EQ(ini.get(IniKeys::use_documents_folder_decision_made), !c.offered);
        EXPECT_EQ(ini.get(IniKeys::use_documents_folder_vers5_2), !c.offered);
    }
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
    // No counts as a decision, so the question does not return, but the flag for the documents
    // folder stays off and no file is touched.
    move_data::decide_no();
    EXPECT_TRUE(ini.get(IniKeys::use_documents_folder_decision_made));
    EXPECT_FALSE(ini.get(IniKeys::use_documents_folder_vers5_2));
    EXPECT_TRUE(QFileInfo::exists(local + "/data/a.WZ5"));
}

} // namespace

namespace {

// A move stopped at one point of the disk's work (a kill, a power loss): the
// exception ends it where the process would have ended.
struct CutOff {};

// Counts the bytes written below the target and throws once they would exceed the budget. The log
// file does not count, so its length does not shift the point of the cut.
class CuttingDisk : public platform::DiskGate {
public:
    CuttingDisk(QString target, qint64 budget) : m_target(std::move(target)), m_budget(budget) {}
    int refuse(const QString& path, qint64 bytes) override
    {
        // The slash keeps a neighbouring folder whose name merely starts the same from being
        // counted.
        if (path.startsWith(m_target + "/") && !QFileInfo(path).fileName().startsWith("Files_Moved_")) {
            // Checked before the bytes are added, so a budget equal to the size of a file lets
            // exactly that file through.
            if (m_used + bytes > m_budget)
                throw CutOff{};
            m_used += bytes;
        }
        return 0;
    }
    // Reports two file systems, so the mover has to copy the bytes. A rename within one disk would
    // give the gate nothing to cut.
    std::optional<bool> oneFileSystem(const QString&, const QString&) override { return false; }

private:
    QString m_target;
    qint64 m_budget;
    qint64 m_used = 0;
};

// Refuses every write of the settings file as a full disk does, after `allowed` of them.
class FullForSettings : public platform::DiskGate {
public:
    FullForSettings(QString ini, int allowed) : m_ini(std::move(ini)), m_allowed(allowed) {}
    int refuse(const QString& path, qint64) override
    {
        // Compares names without their folders; writes to files of other names pass without using
        // up the allowance.
        if (QFileInfo(path).fileName() != QFileInfo(m_ini).fileName())
            return 0;
        // With an allowance of 1 the first write passes and the second gets ENOSPC; with 0 the
        // first one fails already.
        return m_allowed-- > 0 ? 0 : ENOSPC;
    }

private:
    QString m_ini;
    int m_allowed;
};

// Cancel while the one file of the move is copied to another disk: the copy
// stops, the file stays whole where it was with its row and setting, and the
// user hears that the move was stopped, not that the file moved.
TEST_F(MoveData, CancelAmidACopyKeepsTheFileWhereItWas)
{
    const QByteArray big(200000, 'b');
    ASSERT_TRUE(testenv::writeFile(local + "/data/big.WZ5", big));
    addRow(local + "/data", "big.WZ5");
    TIniHandler& ini = TIniHandler::getInstance();
    const QString exportBefore = ini.get(IniKeys::ExportDir);
    plan.ticked.fill(false);
    plan.ticked[0] = true;
    plan.files[0] = QStringList{local + "/data/big.WZ5"};
    // Holds the copy at its first chunk until the window has asked to stop and heard back once more.
    struct HeldDisk : platform::DiskGate {
        QString target;
        // The copy sets one flag and waits for the other, while the progress callback does the
        // reverse. They are atomic because waiting in the one place must not keep the other from
        // running.
        std::atomic<bool> copying{false}, released{false};
        int refuse(const QString& path, qint64) override
        {
            // Writes outside the target and the log pass at once; holding them would stop the move
            // before any copy has begun.
            if (!path.startsWith(target + "/") || QFileInfo(path).fileName().startsWith("Files_Moved_"))
                return 0;
            copying = true;
            // The time limit keeps a mistake in the callback from hanging the test for ever.
            for (QDeadlineTimer ceiling(testenv::patienceMs); !released && !ceiling.hasExpired();)
                QThread::yieldCurrentThread();
            return 0;
        }
        std::optional<bool> oneFileSystem(const QString&, const QString&) override { return false; }
    };
    auto disk = std::make_shared<HeldDisk>();
    disk->target = docs;
    platform::setDiskGate(disk);
    bool asked = false;
    const move_data::Outcome out = move_data::run(plan, clock, [&](int) {
        // Lets the run go on until the copy has begun, so that the stop falls into the middle of
        // it and not before it.
        if (!disk->copying)
            return true;
        // The first call after the copy began answers false, and only the next one lets the copy
        // continue. By then the wish to stop has reached the mover.
        if (asked)
            disk->released = true;
        asked = true;
        return false;
    });
    platform::setDiskGate(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.moved, 0);
    // The file counts as left and not as failed, since nothing was wrong with it.
    EXPECT_EQ(out.left, 1);
    EXPECT_TRUE(testenv::readFile(local + "/data/big.WZ5") == big) << "the original is whole";
    // Hidden files are listed too, because an unfinished copy lies under a name that begins with a
    // dot.
    EXPECT_EQ(QDir(docs + "/data").entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(rowsText(), local + "/data/big.WZ5");
    EXPECT_EQ(ini.get(IniKeys::ExportDir), exportBefore);
    // The decision stays open, so the move can be offered again.
    EXPECT_FALSE(ini.get(IniKeys::use_documents_folder_decision_made));
    EXPECT_TRUE(out.repointed.empty()) << "the setting was never changed";
}

TEST_F(MoveData, AMoveCutOffLeavesNoPartUnderARecordingsNameAndEveryRowWhereItsFileIs)
{
    const QByteArray small(3000, 'a'), big(200000, 'b');
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", small));
    ASSERT_TRUE(testenv::writeFile(local + "/data/big.WZ5", big));
    addRow(local + "/data", "a.WZ5");
    addRow(local + "/data", "big.WZ5");
    TIniHandler& ini = TIniHandler::getInstance();
    const QString exportBefore = ini.get(IniKeys::ExportDir);
    plan.ticked.fill(false);
    plan.ticked[0] = true;
    plan.files[0] = QStringList{local + "/data/a.WZ5", local + "/data/big.WZ5"};

    // Cut off halfway through the second file's copy to another disk.
    platform::setDiskGate(std::make_shared<CuttingDisk>(docs, 100000));
    EXPECT_THROW(move_data::run(plan, clock), CutOff);
    platform::setDiskGate(nullptr);
    EXPECT_EQ(testenv::readFile(docs + "/data/a.WZ5"), small);
    EXPECT_FALSE(QFileInfo::exists(docs + "/data/big.WZ5")) << "a part of the copy under the recording's name";
    EXPECT_EQ(testenv::readFile(local + "/data/big.WZ5"), big);
    // The next start: the rows of what moved follow it before anything reads.
    EXPECT_EQ(move_data::follow_moved_rows(plan.roots, docs), 1);
    EXPECT_EQ(rowsText(), docs + "/data/a.WZ5\n" + local + "/data/big.WZ5");
    EXPECT_EQ(ini.get(IniKeys::ExportDir), exportBefore);

    // The next start offers the move again: what stayed goes whole, to the other disk again.
    plan.files[0] = QStringList{local + "/data/big.WZ5"};
    // The budget is exactly the size of the file, so it suffices for one full copy and a second
    // attempt would be cut off.
    platform::setDiskGate(std::make_shared<CuttingDisk>(docs, big.size()));
    const move_data::Outcome out = move_data::run(plan, clock);
    platform::setDiskGate(nullptr);
    EXPECT_EQ(out.moved, 1);
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(testenv::readFile(docs + "/data/big.WZ5"), big);
    // The part the cut-off copy left is gone with it.
    EXPECT_EQ(QDir(docs + "/data").entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"a.WZ5", "big.WZ5"}));
    EXPECT_EQ(rowsText(), docs + "/data/a.WZ5\n" + docs + "/data/big.WZ5");
    EXPECT_EQ(ini.get(IniKeys::ExportDir), docs + "/data");
}

// A recording written anew (replaced, as the program stores a file) while
// the mover copies it to another disk: its new version stays where it is,
// and no copy of the old one is left under its name.
TEST_F(MoveData, AFileWrittenAnewWhileItIsCopiedKeepsItsNewVersion)
{
    struct RewritingDisk : platform::DiskGate {
        QString source;
        bool rewritten = false;
        int refuse(const QString& path, qint64) override
        {
            // The copy is first written under a name that starts with a dot and the file's own
            // name. The first write to it shows that copying is under way, and the flag makes the
            // exchange happen once.
            if (!rewritten && QFileInfo(path).fileName().startsWith(".a.WZ5")) {
                rewritten = true;
                testenv::writeFile(source + ".new", "new version");
                // QFile::rename does not replace an existing file, so the old one has to go first.
                // The path then holds a different file, not the same one with other contents.
                QFile::remove(source);
                QFile::rename(source + ".new", source);
            }
            return 0;
        }
        std::optional<bool> oneFileSystem(const QString&, const QString&) override { return false; }
    };
    const QString source = local + "/data/a.WZ5";
    ASSERT_TRUE(testenv::writeFile(source, QByteArray(100000, 'o')));
    addRow(local + "/data", "a.WZ5");
    plan.ticked.fill(false);
    plan.ticked[0] = true;
    plan.files[0] = QStringList{source};
    auto disk = std::make_shared<RewritingDisk>();
    disk->source = source;
    platform::setDiskGate(disk);
    const move_data::Outcome out = move_data::run(plan, clock);
    platform::setDiskGate(nullptr);
    EXPECT_TRUE(disk->rewritten);
    EXPECT_EQ(testenv::readFile(source), "new version");
    EXPECT_FALSE(QFileInfo::exists(docs + "/data/a.WZ5"));
    // The move counts as failed because the copy holds the old version. Completing it would have
    // removed the new recording from its place.
    EXPECT_EQ(out.moved, 0);
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(rowsText(), source);
}

TEST_F(MoveData, SettingsThatCannotBeWrittenMoveNothingAndALaterFailureNamesWhatMoved)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString exportBefore = ini.get(IniKeys::ExportDir);
    const struct {
        const char* what;
        // With 0 the trial write fails and the run ends before any file moves. With 1 the trial
        // passes, the files move, and the write of the new folders meets the full disk.
        int allowed; // settings writes the disk takes before it is full
        bool moves;
    } cases[] = {
        {"full from the start", 0, false},
        {"full after the trial", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ini.set(IniKeys::ExportDir, exportBefore);
        ini.set(IniKeys::use_documents_folder_decision_made, false);
        // Clears what the case before moved; otherwise the name would be taken and a.WZ5 would not
        // be found for moving.
        QDir(docs).removeRecursively();
        cli("delete from devices");
        ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
        addRow(local + "/data", "a.WZ5");
        plan.ticked.fill(false);
        plan.ticked[0] = true;
        find();
        platform::setDiskGate(std::make_shared<FullForSettings>(ini.fileName(), c.allowed));
        move_data::Outcome out;
        EXPECT_NO_THROW(out = move_data::run(plan, clock));
        platform::setDiskGate(nullptr);
        EXPECT_EQ(ini.get(IniKeys::ExportDir), exportBefore);
        EXPECT_FALSE(ini.get(IniKeys::use_documents_folder_decision_made));
        // The cause is reported in a different place: error when nothing was done, settings_error
        // when files have moved and only the settings stayed behind.
        const QString cause = c.moves ? out.settings_error.value_or("") : out.error.value_or("");
        EXPECT_TRUE(cause.contains(testenv::systemText(ENOSPC))) << cause.toStdString();
        EXPECT_EQ(QFileInfo::exists(local + "/data/a.WZ5"), !c.moves);
        EXPECT_EQ(QFileInfo::exists(docs + "/data/a.WZ5"), c.moves);
        // The row follows its file even when the settings cannot be written, so the catalogue is
        // right in both cases.
        EXPECT_EQ(rowsText(), (c.moves ? docs : local) + "/data/a.WZ5");
        EXPECT_EQ(out.moved, c.moves ? 1 : 0);
        EXPECT_FALSE(move_data::repointing(plan).empty()) << "the fixture's export folder is the user's own";
        EXPECT_TRUE(out.repointed.empty()) << "no setting was written, so none points elsewhere";
    }
}

// A catalogue another program holds locked past the move's patience: a file
// whose rows cannot follow it stays with them, only what no row names moves,
// and the setting of a category whose files stay is not written.
TEST_F(MoveData, ACatalogueThatCannotBeWrittenKeepsEveryRecordingWhereItsRowIs)
{
    TSQLiteDatabase::set_busy_wait_ms(50);
    // The move has a patience of its own for the rows, above the wait of a single statement. Both
    // are short here to keep the test quick.
    move_data::set_rows_patience_ms(300);
    TIniHandler& ini = TIniHandler::getInstance();
    const QString exportBefore = ini.get(IniKeys::ExportDir);
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
    ASSERT_TRUE(testenv::writeFile(local + "/data/site/b.WZ5", "b"));
    ASSERT_TRUE(testenv::writeFile(local + "/data_export/CSV1/x.csv", "1"));
    addRow(local + "/data", "a.WZ5");
    addRow(local + "/data/site", "b.WZ5");
    plan.ticked.fill(false);
    plan.ticked[0] = plan.ticked[3] = true; // WZ5, CSV1
    find();
    TSQLiteDatabase other(path());
    // Takes the write lock without changing anything. Other connections can still read the rows
    // but cannot update them.
    other.exec("begin immediate");

    const move_data::Outcome out = move_data::run(plan, clock);
    other.exec("rollback");
    ASSERT_FALSE(out.error);
    // Only the CSV1 export moves, since no row names it. Both recordings are refused before they
    // leave their place.
    EXPECT_EQ(out.moved, 1);
    EXPECT_EQ(out.failed, 2);
    EXPECT_TRUE(QFileInfo::exists(local + "/data/a.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(local + "/data/site/b.WZ5"));
    EXPECT_FALSE(QFileInfo::exists(docs + "/data/a.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/data_export/CSV1/x.csv"));
    EXPECT_EQ(rowsText(), local + "/data/a.WZ5\n" + local + "/data/site/b.WZ5");
    ASSERT_EQ(out.not_moved.size(), 2u);
    for (const auto& [file, why] : out.not_moved)
        EXPECT_TRUE(why.contains("catalogue rows cannot follow") && why.contains("locked")) << why.toStdString();
    // A category with files left behind keeps its old folder setting, or the program would look
    // for them where they are not. CSV1 is complete, so its setting changes below.
    EXPECT_EQ(out.kept_settings, QStringList{"WZ5 Measuring Files:"});
    EXPECT_EQ(ini.get(IniKeys::ExportDir), exportBefore);
    EXPECT_EQ(ini.get(IniKeys::CSV1_Dir), docs + "/data_export/CSV1");
    EXPECT_FALSE(ini.get(IniKeys::use_documents_folder_decision_made));
    // This patience belongs to move_data and not to the fixture, so it is set back for the tests
    // that follow.
    move_data::set_rows_patience_ms(30000);
}

TEST_F(MoveData, AFileDeletedSinceTheSearchIsToldAsGone)
{
    ASSERT_TRUE(testenv::writeFile(local + "/data/a.WZ5", "a"));
    // The list is made while the file still exists, which leaves the run with an entry that is out
    // of date.
    find();
    ASSERT_TRUE(QFile::remove(local + "/data/a.WZ5"));
    const move_data::Outcome out = move_data::run(plan, clock);
    ASSERT_EQ(out.not_moved.size(), 1u);
    EXPECT_EQ(out.not_moved[0].second, "it is no longer there");
}

// A move stopped, cut off, or declined at the next start: the rows name the
// file that holds each recording; one still below the working folder is
// stored there, one the move took along is not, and is named as another copy.
TEST_F(MoveData, RecordingsOfAMoveNotFinishedAreFoundWhereTheyLie)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const double start = wz5test::recording(0x0006).start_time;
    const QStringList names{"a.WZ5", "c.WZ5", "site1/b.WZ5"}; // in the order the search finds them
    enum class End { Stopped, CutOff, StoppedThenNo };
    const struct {
        const char* what;
        End end;
    } cases[] = {{"stopped", End::Stopped}, {"cut off", End::CutOff}, {"stopped, then No", End::StoppedThenNo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(base).removeRecursively();
        cli("delete from devices");
        // The working folder stays below the old root in all three cases, which is what makes the
        // moved recordings count as lying elsewhere.
        ini.set(IniKeys::ExportDir, local + "/data");
        ini.set(IniKeys::DocumentsDir, docs);
        ini.set(IniKeys::use_documents_folder_decision_made, false);
        qint64 firstTwo = 0;
        for (int i = 0; i < names.size(); ++i) {
            auto rec = wz5test::recording(0x0006);
            rec.device_info.SN = 4711;
            // Each recording gets its own start time, since serial number and start are what the
            // lookups below search by.
            rec.start_time = start + i;
            const QString path = local + "/data/" + names[i];
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            wz5::write_native_file(path, rec, wz5test::shortNames());
            db().register_file_entries(path, read_overview_entries(file_info_of(path)));
            if (i < 2)
                firstTwo += QFileInfo(path).size();
        }
        plan.ticked.fill(false);
        plan.ticked[0] = true;
        find();
        ASSERT_EQ(plan.files[0].size(), 3);
        if (c.end == End::CutOff) {
            // The first two copies use up the sum and leave 100 bytes, so the third recording is
            // cut off.
            platform::setDiskGate(std::make_shared<CuttingDisk>(docs, firstTwo + 100));
            EXPECT_THROW(move_data::run(plan, clock), CutOff);
            platform::setDiskGate(nullptr);
            move_data::follow_moved_rows(plan.roots, docs); // the next start
        } else {
            // The callback gets the number of files handled and asks to stop at two, which leaves
            // the same two files moved as in the cut-off case.
            const move_data::Outcome out = move_data::run(plan, clock, [](int handled) { return handled < 2; });
            EXPECT_TRUE(out.stopped);
            if (c.end == End::StoppedThenNo)
                move_data::decide_no();
        }
        EXPECT_EQ(ini.get(IniKeys::ExportDir), local + "/data");
        QStringList lies, rows;
        for (int i = 0; i < names.size(); ++i) {
            // The first two recordings are expected in the new folder and site1/b.WZ5 in the old
            // one, however the move ended.
            const QString place = (i < 2 ? docs : local) + "/data/" + names[i];
            ASSERT_TRUE(QFileInfo(place).isFile()) << place.toStdString();
            const bool moved = i < 2;
            // A recording outside the working folder gives an empty text here, yet other_copies
            // still names its file, so the caller can tell it from one that is lost.
            EXPECT_EQ(stored_recording::where({4711, start + i, std::nullopt}), moved ? QString() : place);
            EXPECT_EQ(stored_recording::other_copies({4711, start + i, std::nullopt}),
                      moved ? QStringList{place} : QStringList());
            lies << place;
        }
        EXPECT_EQ(rowsText(), lies.join('\n'));
    }
}

} // namespace
