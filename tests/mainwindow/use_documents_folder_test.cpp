// The offer to move the user data into the documents folder, worked through
// its three pages as a user would: what it finds, what a cleared box keeps,
// and the decision it records.

#include "driving_prompts.h"
#include "main_fixture.h"

#include "data/sqlite_catalogue.h"
#include "mainwindow/use_documents_folder.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSet>
#include <QTabWidget>

#include "platform/atomic_file.h"

namespace {

using namespace mwtest;

// Works the real dialog against files on disk and then checks the files, the settings and the
// message the user reads. SetUp lays out four files under two source roots and reopens the
// decision; a test adds what its case needs and queues a function in driving->actors, which
// show_modal() runs against the open dialog. That function has to be queued before show_modal(),
// since the call does not return until the dialog has been answered. Messages collect in
// driving->requests and shown dialogs in driving->shown. Two tests also install a disk gate that
// plays a full disk, and take it out before they assert.
class UseDocumentsFolderTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // From here on prompts and dialogs go to this object instead of a screen, so a test can
        // answer them and read afterwards what was asked.
        platform::setPromptService(driving);
        // The main window makes its offer while this is false; the last test depends on that, and
        // the loops below clear it again for each round.
        ini().use_documents_folder_decision_made(false);
        local = cfg->localRoot();
        roaming = cfg->roamingData + QStringLiteral("/QUARLO_5");
        docs = ini().DocumentsDir();
        T_SQLite::get_instance().Create_new_database(); // the rows of the moved files follow them
        // One file sits in a sub-folder of the local root and one directly in the roaming data
        // folder. Together they show that both roots are searched and that the sub-path is kept:
        // local/data/site1/a.WZ5 goes to docs/data/site1/a.WZ5, roaming/data/b.WZ5 to
        // docs/data/b.WZ5.
        ASSERT_TRUE(testenv::writeFile(local + "/data/site1/a.WZ5", "a"));
        ASSERT_TRUE(testenv::writeFile(roaming + "/data/b.WZ5", "b"));
        // CSV1 and CSV2 get one file apiece, which makes four with the two recordings; the totals
        // in the tests start from that number.
        ASSERT_TRUE(testenv::writeFile(local + "/data_export/CSV1/x.csv", "1"));
        ASSERT_TRUE(testenv::writeFile(local + "/data_export/CSV2/y.csv", "2"));
    }
    static TIniHandler& ini() { return TIniHandler::getInstance(); }
    // Returns the captions of the visible tabs, so comparing with a list of one caption also
    // proves that the other pages are hidden.
    static QStringList visibleTabs(QDialog& f)
    {
        auto* tabs = ctl<QTabWidget>(f, "PageControl1");
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                out << tabs->tabText(i);
        return out;
    }
    // Sends the enter event straight to the widget, so no real mouse pointer is needed. sendEvent
    // delivers before it returns, which lets the caller check the changed labels on its next line,
    // and it leaves ownership of the event here on the stack.
    static void hover(QDialog& f, const char* name)
    {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(ctl<QWidget>(f, name), &enter);
    }

    // Shared with the prompt service; the fixture keeps its own pointer to queue actors and to
    // read the records after the dialog has closed.
    std::shared_ptr<DrivingPrompts> driving = std::make_shared<DrivingPrompts>();
    // The two source roots and the destination, read once in SetUp so that the expected paths do
    // not depend on settings the move rewrites.
    QString local, roaming, docs;
};

TEST_F(UseDocumentsFolderTest, NothingToOfferWhenTheExportFolderIsTheDataFolder)
{
    // With the export folder equal to the local data folder the call ends without a dialog. No
    // actor is queued for that reason, and the empty shown list proves it.
    ini().ExportDir(local + QStringLiteral("/data"));
    Tuse_documents_folder_Form f;
    EXPECT_EQ(f.show_modal(), platform::mrCancel);
    EXPECT_TRUE(driving->shown.isEmpty());
    // The result is mrCancel, yet the decision counts as made, so the question does not stay open.
    EXPECT_TRUE(ini().use_documents_folder_decision_made());
    // This second flag is true here and after Yes, but false after No, so it tells apart two
    // outcomes that both set the decision flag.
    EXPECT_TRUE(ini().use_documents_folder_vers5_2());
}

TEST_F(UseDocumentsFolderTest, ThreePagesShowWhatIsFoundAndYesMovesOnlyTheTickedCategories)
{
    // Folders of the user's own: the export folder (the fixture's) is repointed
    // and the user is told; the unticked CSV2 keeps its own.
    const QString exportBefore = ini().ExportDir();
    // The texts expected below name the export folder as one of the user's own. That holds while
    // it lies outside the local root; a setting inside a moved folder follows its files and is not
    // named.
    ASSERT_FALSE(exportBefore.startsWith(local));
    ini().set(IniKeys::CSV2_Dir, cfg->base + QStringLiteral("/my csv2"));
    // Read back instead of reusing the string just written, so the later comparison is between two
    // values that came through the settings in the same way.
    const QString csv2Before = ini().get(IniKeys::CSV2_Dir);
    Tuse_documents_folder_Form f;
    // Runs while show_modal() is still on the stack, so capturing this test's locals by reference
    // holds.
    driving->actors.push_back([&](QDialog& d) {
        EXPECT_EQ(visibleTabs(d), QStringList{"1"});
        // the folders the files come from
        EXPECT_EQ(ctl<QLabel>(d, "existing_dir_lbl")->text(), local + "\n" + roaming);
        EXPECT_EQ(ctl<QLabel>(d, "new_dir_lbl")->text(), docs);
        click(d, "next1_btn");
        EXPECT_EQ(visibleTabs(d), QStringList{"2"});
        // Both roots are searched; the first category is shown at once.
        EXPECT_EQ(ctl<QLabel>(d, "count_lbl_0")->text(), QStringLiteral("2 Files"));
        EXPECT_EQ(ctl<QListWidget>(d, "files_list")->count(), 2);
        EXPECT_EQ(ctl<QLabel>(d, "list_title_lbl")->text(), QStringLiteral("WZ5 Measuring Files:"));
        EXPECT_EQ(ctl<QLabel>(d, "comment_lbl")->text(),
                  QStringLiteral("files will be moved to the \"My Documents\"-Folder"));
        // Resting on a count label switches the list and its title to that category. Index 4 is
        // CSV2 here, and move_check_4 is the box of the same category.
        hover(d, "count_lbl_4");
        EXPECT_EQ(ctl<QLabel>(d, "list_title_lbl")->text(), QStringLiteral("CSV2"));
        // item(0) is null for an empty list, so the count has to hold before the text is read.
        ASSERT_EQ(ctl<QListWidget>(d, "files_list")->count(), 1);
        EXPECT_EQ(ctl<QListWidget>(d, "files_list")->item(0)->text(), local + "/data_export/CSV2/y.csv");
        auto* csv2 = ctl<QCheckBox>(d, "move_check_4");
        EXPECT_EQ(csv2->text(), QStringLiteral("Yes"));
        // setChecked emits toggled like a user's click would, so the caption and the comment label
        // are expected to have changed by the next line.
        csv2->setChecked(false);
        EXPECT_EQ(csv2->text(), QStringLiteral("No"));
        EXPECT_EQ(ctl<QLabel>(d, "comment_lbl")->text(), QStringLiteral("NO files will be moved"));
        click(d, "next2_btn");
        EXPECT_EQ(visibleTabs(d), QStringList{"3"});
        // Four files were found and CSV2's box is cleared: a.WZ5, b.WZ5 and x.csv leave 3.
        EXPECT_EQ(ctl<QLabel>(d, "question2_lbl")->text(),
                  QStringLiteral("Total 3 files will be moved to the \"My Documents\"-Folder."));
        // The user's own folder is named before the decision, not only after it.
        EXPECT_EQ(ctl<QLabel>(d, "repoint_lbl")->text(),
                  "These settings point to folders of your own and will point to the new folder; the files in those "
                  "folders will not be moved:\nWZ5 Measuring Files: " +
                      exportBefore + " -> " + docs + "/data");
        click(d, "back3_btn");
        EXPECT_EQ(visibleTabs(d), QStringList{"2"});
        EXPECT_FALSE(csv2->isChecked()); // going back keeps the choice
        click(d, "next2_btn");
        click(d, "yes_btn");
    });
    EXPECT_EQ(f.show_modal(), platform::mrYes);
    // The middle part of the log's name varies, so the file is found by pattern. entryList returns
    // bare names, hence the folder put in front of logs[0] below.
    const QStringList logs = QDir(docs).entryList({"Files_Moved_*_0.txt"});
    ASSERT_EQ(logs.size(), 1);
    // One message carries both the count and the repointed settings; a second one would be a fault
    // of its own.
    ASSERT_EQ(driving->requests.size(), 1);
    EXPECT_EQ(driving->requests[0].text,
              "3 files were moved to " + docs + "; they are listed in " + docs + "/" + logs[0] +
                  "\nThese settings pointed to folders of your own and now point to the new folder; the files in "
                  "those folders were not moved:\nWZ5 Measuring Files: " +
                  exportBefore + " -> " + docs + "/data");
    EXPECT_TRUE(QFileInfo::exists(docs + "/data/site1/a.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/data/b.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/data_export/CSV1/x.csv"));
    EXPECT_TRUE(QFileInfo::exists(local + "/data_export/CSV2/y.csv"));
    // The old path must be empty too, otherwise a plain copy would pass.
    EXPECT_FALSE(QFileInfo::exists(local + "/data/site1/a.WZ5"));
    EXPECT_EQ(ini().get(IniKeys::CSV2_Dir), csv2Before);
    // The export setting changes although the files in its old folder stay there, which is what
    // the message above tells the user.
    EXPECT_EQ(ini().ExportDir(), docs + "/data");
    EXPECT_TRUE(ini().use_documents_folder_decision_made());
    EXPECT_TRUE(ini().use_documents_folder_vers5_2());
    EXPECT_EQ(QDir(docs).entryList({"Files_Moved_*_0.txt"}).size(), 1);
}

TEST_F(UseDocumentsFolderTest, FilesThatWillNotMoveAreNamedButNotCounted)
{
    const QString outside = testenv::freshDir("outside");
    ASSERT_TRUE(testenv::writeFile(outside + "/c.WZ5", "c"));
    // The second argument is the name of the link, so the entry in the data folder is a link to a
    // file outside both roots.
    ASSERT_TRUE(QFile::link(outside + "/c.WZ5", local + "/data/c.WZ5"));
    Tuse_documents_folder_Form f;
    driving->actors.push_back([&](QDialog& d) {
        click(d, "next1_btn");
        // The count takes in the plain files a.WZ5 and b.WZ5, while the list below has a third row
        // for the link, with the reason it stays.
        EXPECT_EQ(ctl<QLabel>(d, "count_lbl_0")->text(), QStringLiteral("2 Files"));
        EXPECT_EQ(ctl<QLabel>(d, "list_count_lbl")->text(), QStringLiteral("2"));
        auto* list = ctl<QListWidget>(d, "files_list");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(2)->text(), local + "/data/c.WZ5  (not moved: not a plain file)");
        click(d, "next2_btn");
        // 2 recordings, 1 CSV1 file and 1 CSV2 file make 4; the link is left out of this sum as
        // well.
        EXPECT_EQ(ctl<QLabel>(d, "question2_lbl")->text(),
                  QStringLiteral("Total 4 files will be moved to the \"My Documents\"-Folder."));
        click(d, "no_btn");
    });
    EXPECT_EQ(f.show_modal(), platform::mrNo);
    EXPECT_TRUE(QFileInfo(local + "/data/c.WZ5").isSymLink());
}

// The window shows how far the move is; Cancel stops it before the next
// file: what moved is at its new place, the rest stays with its setting, and
// the offer comes again at the next start.
TEST_F(UseDocumentsFolderTest, CancelStopsTheMoveBeforeTheNextFileAndKeepsTheOfferOpen)
{
    const QString exportBefore = ini().get(IniKeys::ExportDir);
    Tuse_documents_folder_Form f;
    // Overwritten at each change of the bar's value, so the check after the dialog sees the state
    // at the last change. The maximum of 4 is the number of files to move.
    bool barShown = false;
    driving->actors.push_back([&](QDialog& d) {
        click(d, "next1_btn");
        click(d, "next2_btn");
        auto* bar = ctl<QProgressBar>(d, "move_bar");
        // Connected before Yes is clicked, since the move starts with that click. Sender and
        // receiver live in one thread, so the function runs inside the signal and the stop click
        // arrives before the next file is taken. The dialog as context object ends the connection
        // with it.
        QObject::connect(bar, &QProgressBar::valueChanged, &d, [&](int handled) {
            barShown = bar->isVisible() && bar->maximum() == 4;
            if (handled == 1)
                click(d, "stop_btn");
        });
        click(d, "yes_btn");
    });
    driving->requests.clear();
    // A stopped move still returns mrYes; the caller learns that the offer stays open from the
    // decision flag, which remains false.
    EXPECT_EQ(f.show_modal(), platform::mrYes);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(QFileInfo::exists(docs + "/data/site1/a.WZ5"));
    EXPECT_FALSE(QFileInfo::exists(local + "/data/site1/a.WZ5"));
    for (const QString& stays : {roaming + "/data/b.WZ5", local + "/data_export/CSV1/x.csv", local + "/data_export/CSV2/y.csv"})
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    // b.WZ5 is still in its old folder, so repointing the export setting now would lead away from
    // a recording.
    EXPECT_EQ(ini().get(IniKeys::ExportDir), exportBefore);
    EXPECT_FALSE(ini().use_documents_folder_decision_made());
    ASSERT_EQ(driving->requests.size(), 1);
    const QString said = driving->requests[0].text;
    // 1 moved and 3 staying add up to the 4 files of the fixture.
    EXPECT_TRUE(said.startsWith("1 files were moved") &&
                said.contains("The move was stopped: 3 files stay where they were"))
        << said.toStdString();
}

// The move log stops taking lines (a full disk): the files still move, and the
// user is told that the log is not complete and why.
TEST_F(UseDocumentsFolderTest, AMoveLogThatTakesNoMoreLinesIsTold)
{
    const QString exportBefore = ini().ExportDir();
    ASSERT_TRUE(testenv::writeFile(local + "/data/site2/c.WZ5", "c"));
    // Where the HYDRAS export writes by default.
    ASSERT_TRUE(testenv::writeFile(local + "/data_export/HYDRAS/h.txt", "h"));
    // Takes the first line of the log, then answers as a full disk.
    struct FullAfterOneLine : platform::DiskGate {
        int refuse(const QString& path, qint64) override
        {
            // The counter goes up just for paths of the move log, because && skips lines++ when
            // the name does not match. The first log write sees 0 > 0 and passes with 0; the
            // second sees 1 > 0 and gets ENOSPC. Writes of the moved files are let through.
            return QFileInfo(path).fileName().startsWith("Files_Moved_") && lines++ > 0 ? ENOSPC : 0;
        }
        int lines = 0;
    };
    platform::setDiskGate(std::make_shared<FullAfterOneLine>());
    Tuse_documents_folder_Form f;
    driving->actors.push_back([](QDialog& d) {
        click(d, "next1_btn");
        click(d, "next2_btn");
        click(d, "yes_btn");
    });
    // The result is kept in a variable so that the gate is gone before an ASSERT can leave the
    // test; a gate left in place would refuse writes in later tests.
    const int result = f.show_modal();
    platform::setDiskGate(nullptr);
    EXPECT_EQ(result, platform::mrYes);
    const QStringList logs = QDir(docs).entryList({"Files_Moved_*_0.txt"});
    ASSERT_EQ(logs.size(), 1);
    const QString log = docs + "/" + logs[0];
    ASSERT_EQ(driving->requests.size(), 1);
    // The fixture's 4 files plus c.WZ5 and h.txt make 6. The count is that of the files moved, not
    // of the lines that reached the log.
    EXPECT_EQ(driving->requests[0].text, "6 files were moved to " + docs + "; they are listed in " + log +
                                             "\nCannot write " + log +
                                             ": " + testenv::systemText(ENOSPC) + ": the list is not complete"
                                             "\nThese settings pointed to folders of your own and now point to the "
                                             "new folder; the files in those folders were not moved:"
                                             "\nWZ5 Measuring Files: " +
                                             exportBefore + " -> " + docs + "/data");
    // One line break means that the accepted line is in the log and nothing of the refused ones.
    EXPECT_EQ(testenv::readFile(log).count('\n'), 1);
    EXPECT_TRUE(QFileInfo::exists(docs + "/data/site2/c.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/data_export/HYDRAS/h.txt"));
    // The test never sets this folder, so the check covers a setting that stood at its default
    // before the move.
    EXPECT_EQ(ini().HYD_Dir(), docs + "/data_export/HYDRAS");
}

// A setting that points into a folder the move empties follows its files to
// the same sub-path under the new folder, and nothing is said to stay.
TEST_F(UseDocumentsFolderTest, ASettingInsideAMovedFolderFollowsItsFiles)
{
    const struct {
        const char* what;
        IniKeys::FolderKey setting;
        // Used on both sides: the file and the setting start at local + sub and are expected at
        // docs + sub, for example /data/site1 under either root.
        const char* sub; // below the data root
        const char* file;
    } cases[] = {
        {"the export folder in the data folder", IniKeys::ExportDir, "/data/site1", "a.WZ5"},
        {"the Excel folder in the CSV1 folder", IniKeys::XL_Dir, "/data_export/CSV1/xl", "e.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before has recorded a decision and filled the new folder; both are undone so
        // that the second case starts with an open offer and no files in its way.
        ini().use_documents_folder_decision_made(false);
        QDir(docs).removeRecursively();
        ASSERT_TRUE(testenv::writeFile(local + c.sub + "/" + c.file, "f"));
        // An export folder outside the moved ones would be named on page 3, as in the first Yes
        // test, and page3 could not be empty. The second case sets a different key, so this line
        // is needed there.
        ini().ExportDir(local + "/data/site1"); // the folder of the recordings follows them too
        ini().set(c.setting, local + c.sub);
        Tuse_documents_folder_Form f;
        QString page3;
        driving->actors.push_back([&](QDialog& d) {
            click(d, "next1_btn");
            click(d, "next2_btn");
            // Read before Yes, while the page still shows what the user would decide on.
            page3 = ctl<QLabel>(d, "repoint_lbl")->text();
            click(d, "yes_btn");
        });
        driving->requests.clear();
        ASSERT_EQ(f.show_modal(), platform::mrYes);
        EXPECT_TRUE(page3.isEmpty()) << page3.toStdString();
        EXPECT_TRUE(QFileInfo::exists(docs + c.sub + "/" + c.file));
        EXPECT_EQ(ini().get(c.setting), docs + c.sub);
        ASSERT_EQ(driving->requests.size(), 1);
        EXPECT_FALSE(driving->requests[0].text.contains("not moved")) << driving->requests[0].text.toStdString();
    }
}

// A new folder on a disk that fills up: every file is whole at its new place or
// untouched at its old one, no part of a copy is left, and the count and the
// reasons the user reads are true. On one file system the files are renamed and
// need no room.
TEST_F(UseDocumentsFolderTest, AFullNewFolderLosesNoFile)
{
    // Takes `budget` bytes of the files written below the new folder, then answers as a full disk.
    struct FillingDisk : platform::DiskGate {
        QString target;
        qint64 budget = 0;
        bool one = false;
        qint64 used = 0;
        // Set once a write is refused for a file that already had bytes accepted, which is the
        // case where a partial copy exists and has to be cleaned up.
        bool refusedMidway = false;
        QSet<QString> started;
        int refuse(const QString& path, qint64 bytes) override
        {
            // The slash keeps a neighbour folder whose name merely begins like the target out of
            // the budget. The log is exempt, so it can record the reasons even when the budget is
            // 0.
            if (!path.startsWith(target + "/") || QFileInfo(path).fileName().startsWith("Files_Moved_"))
                return 0;
            // A write that fits exactly is accepted; with a budget of 0 the first byte is refused.
            if (used + bytes > budget) {
                refusedMidway = refusedMidway || started.contains(path);
                return ENOSPC;
            }
            used += bytes;
            started.insert(path);
            return 0;
        }
        // Answers in place of the real disks, so both ways of moving can be tested on one machine.
        std::optional<bool> oneFileSystem(const QString&, const QString&) override { return one; }
        // No byte has been used when page 3 is shown, so the dialog reads the whole budget here.
        std::optional<qint64> room(const QString&) override { return budget - used; }
    };
    // Fills each byte from a pattern that repeats every 251 positions, so a copy with a lost or
    // shifted block is unlikely to compare equal. The seed makes the files differ from each other.
    const auto bytes = [](int size, char seed) {
        QByteArray b(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            b[i] = char(seed + i * 7 % 251);
        return b;
    };
    struct File {
        QString from, to;
        QByteArray content;
    };
    const QList<File> files = {
        {local + "/data/site1/a.WZ5", docs + "/data/site1/a.WZ5", bytes(3000, 'a')},
        {roaming + "/data/b.WZ5", docs + "/data/b.WZ5", bytes(5000, 'b')},
        {local + "/data/big.WZ5", docs + "/data/big.WZ5", bytes(200000, 'c')},
        {local + "/data_export/CSV1/x.csv", docs + "/data_export/CSV1/x.csv", "1"},
        {local + "/data_export/CSV2/y.csv", docs + "/data_export/CSV2/y.csv", "2"},
    };
    const QString big = local + "/data/big.WZ5";
    // Without big.WZ5 the files need 3000 + 5000 + 1 + 1 = 8002 bytes, so 9000 holds them while
    // big.WZ5 gets nothing. Under 100000 its first pieces are accepted before the refusal, hence
    // midway. On one file system a rename writes no file bytes, so nothing stays even with a
    // budget of 0.
    const struct {
        const char* what;
        qint64 budget;
        bool oneFileSystem;
        QStringList stay;
        bool midway;
    } cases[] = {
        {"full at the first file, another disk", 0, false, {files[0].from, files[1].from, big, files[3].from, files[4].from}, false},
        {"full after some files, another disk", 9000, false, {big}, false},
        {"full midway through a file, another disk", 100000, false, {big}, true},
        {"full at the first file, one disk", 0, true, {}, false},
        {"full after some files, one disk", 9000, true, {}, false},
        {"full midway through a file, one disk", 100000, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ini().use_documents_folder_decision_made(false);
        QDir(docs).removeRecursively();
        // Moved files are gone from their old places after a round, so the sources are written
        // anew, also over the short ones from SetUp.
        for (const File& f : files) {
            QFile::remove(f.to);
            ASSERT_TRUE(testenv::writeFile(f.from, f.content));
        }
        // A new gate per round starts with nothing used and no file begun. The test holds on to it
        // to read refusedMidway after the gate has been taken out.
        auto disk = std::make_shared<FillingDisk>();
        disk->target = docs;
        disk->budget = c.budget;
        disk->one = c.oneFileSystem;
        platform::setDiskGate(disk);
        Tuse_documents_folder_Form f;
        QString total, room;
        driving->actors.push_back([&](QDialog& d) {
            click(d, "next1_btn");
            click(d, "next2_btn");
            total = ctl<QLabel>(d, "question2_lbl")->text();
            room = ctl<QLabel>(d, "room_lbl")->text();
            click(d, "yes_btn");
        });
        driving->requests.clear();
        const int result = f.show_modal();
        platform::setDiskGate(nullptr);
        // Yes is the result even when the disk is full from the start and no file moves.
        ASSERT_EQ(result, platform::mrYes);
        EXPECT_EQ(total, QStringLiteral("Total 5 files will be moved to the \"My Documents\"-Folder."));
        // 3000 + 5000 + 200000 + 1 + 1 bytes cross to the other disk.
        EXPECT_EQ(room, c.oneFileSystem ? QString()
                                        : QStringLiteral("Not enough room in the new folder: the files need 208002 bytes, "
                                                         "%1 bytes are free; the files that do not fit stay in their old "
                                                         "folder.")
                                              .arg(c.budget));
        EXPECT_EQ(disk->refusedMidway, c.midway);
        const QStringList logs = QDir(docs).entryList({"Files_Moved_*_0.txt"});
        ASSERT_EQ(logs.size(), 1);
        const QString log = docs + "/" + logs[0];
        const QString logText = QString::fromLatin1(testenv::readFile(log));
        // With a budget of 0 and two disks this reads 0 files moved and 5 that could not be. The
        // message is compared by its beginning, because the reasons for single files follow.
        QString said = QStringLiteral("%1 files were moved to %2").arg(files.size() - c.stay.size()).arg(docs);
        if (!c.stay.isEmpty())
            said += QStringLiteral("; %1 files could not be moved").arg(c.stay.size());
        said += "; they are listed in " + log;
        ASSERT_EQ(driving->requests.size(), 1);
        const QString message = driving->requests[0].text;
        EXPECT_TRUE(message.startsWith(said)) << message.toStdString();
        QSet<QString> expected{log};
        for (const File& file : files) {
            SCOPED_TRACE(file.from.toStdString());
            if (c.stay.contains(file.from)) {
                EXPECT_EQ(testenv::readFile(file.from), file.content);
                EXPECT_FALSE(QFileInfo::exists(file.to));
                EXPECT_TRUE(message.contains("\n" + file.from + ": " + testenv::systemText(ENOSPC)));
                EXPECT_TRUE(logText.contains(file.from + "\t-->\t" + file.to + "\tNOT MOVED: " + testenv::systemText(ENOSPC) + "\n"));
            } else {
                EXPECT_FALSE(QFileInfo::exists(file.from));
                EXPECT_EQ(testenv::readFile(file.to), file.content);
                // The line break directly after the new path rules out a line that goes on with
                // NOT MOVED.
                EXPECT_TRUE(logText.contains(file.from + "\t-->\t" + file.to + "\n"));
                expected << file.to;
            }
        }
        // Nothing else in the new folder: no part of a copy.
        QSet<QString> found;
        // Hidden and system entries are included so that a leftover under a dotted temporary name
        // would be found as well.
        for (QDirIterator it(docs, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
            found << it.next();
        EXPECT_EQ(found, expected);
    }
}

// The CSV2 exports written into a folder inside the CSV1 folder: clearing
// CSV2's box keeps them there with its setting, though CSV1 moves.
TEST_F(UseDocumentsFolderTest, AClearedCategoryInsideATickedOneKeepsItsFiles)
{
    const QString inside = local + "/data_export/CSV1/csv2";
    ASSERT_TRUE(testenv::writeFile(inside + "/z.csv", "z"));
    ini().set(IniKeys::CSV2_Dir, inside);
    Tuse_documents_folder_Form f;
    QString total;
    driving->actors.push_back([&](QDialog& d) {
        click(d, "next1_btn");
        ctl<QCheckBox>(d, "move_check_4")->setChecked(false);
        click(d, "next2_btn");
        total = ctl<QLabel>(d, "question2_lbl")->text();
        click(d, "yes_btn");
    });
    ASSERT_EQ(f.show_modal(), platform::mrYes);
    // a.WZ5, b.WZ5 and x.csv move; y.csv and z.csv are CSV2's.
    EXPECT_EQ(total, QStringLiteral("Total 3 files will be moved to the \"My Documents\"-Folder."));
    EXPECT_TRUE(QFileInfo::exists(inside + "/z.csv"));
    // z.csv lies below the folders of both categories, and the inner one decides. Were it counted
    // with CSV1, it would turn up here and the total would be 4.
    EXPECT_FALSE(QFileInfo::exists(docs + "/data_export/CSV1/csv2/z.csv"));
    EXPECT_TRUE(QFileInfo::exists(docs + "/data_export/CSV1/x.csv"));
    EXPECT_EQ(ini().get(IniKeys::CSV2_Dir), inside);
    ASSERT_EQ(driving->requests.size(), 1);
    EXPECT_TRUE(driving->requests[0].text.startsWith("3 files were moved to " + docs + ";"))
        << driving->requests[0].text.toStdString();
}

TEST_F(UseDocumentsFolderTest, NoMovesNothingAndRecordsTheDecision)
{
    const QString exportDir = ini().ExportDir();
    Tuse_documents_folder_Form f;
    driving->actors.push_back([](QDialog& d) {
        // The No button is on the third page, so the pages are walked before it is pressed.
        click(d, "next1_btn");
        click(d, "next2_btn");
        click(d, "no_btn");
    });
    EXPECT_EQ(f.show_modal(), platform::mrNo);
    EXPECT_TRUE(QFileInfo::exists(local + "/data/site1/a.WZ5"));
    // Declining must not even create the data folder at the destination.
    EXPECT_FALSE(QFileInfo::exists(docs + "/data"));
    EXPECT_EQ(ini().ExportDir(), exportDir);
    EXPECT_TRUE(ini().use_documents_folder_decision_made());
    EXPECT_FALSE(ini().use_documents_folder_vers5_2());
}

TEST_F(UseDocumentsFolderTest, MainWindowOffersItOnceBeforeShowingTheWorkingFolder)
{
    // One actor for two starts: the second start is expected to ask nothing.
    driving->actors.push_back([](QDialog& d) {
        click(d, "next1_btn");
        click(d, "next2_btn");
        click(d, "yes_btn");
    });
    Tmain_Form& m = start();
    EXPECT_EQ(driving->shown, QStringList{"use_documents_folder_Form"});
    // The label already shows the new folder, so the move was finished before the main window
    // filled it in.
    EXPECT_EQ(m.arbeitsverz_lbl->text(), docs + "/data");
    close();
    start();
    EXPECT_EQ(driving->shown.size(), 1);
}

} // namespace
