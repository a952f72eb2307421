// The Settings dialog driven through its controls: Cancel leaves the
// configuration file untouched, OK writes only what changed.

#include "main_fixture.h"

#include "mainwindow/config_form.h"
#include "data/db_handler.h"
#include "data/sqlite_catalogue.h"
#include "data/sqlite_wrap.h"
#include "data/overview.h"
#include "data/stored_folders.h"
#include "data/stored_recording.h"
#include "data/wz5_fixture.h"
#include "data/wz5_header.h"
#include "device/FTDI_DETECT.h"
#include "platform/presence.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace {

// A file that cannot be opened reads as an empty array, with no failure raised here. Where two
// readings are compared, two empty ones would match, so the first test asserts that its snapshot
// holds something.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Turns a text into a set of trimmed lines, so that order, repeats and line ends do not count in a
// comparison. Subtracting the old set from the new one leaves the lines that were added or
// altered; a line that was merely removed does not show up.
QSet<QByteArray> lines_of(const QByteArray& text)
{
    QSet<QByteArray> out;
    for (const QByteArray& l : text.split('\n'))
        out.insert(l.trimmed());
    return out;
}

// Opens the real dialog and finds its controls by object name, so a test acts as a user would and
// then looks at the stored settings, the prompts raised or the catalogue rows. The dialog is shown
// without a modal loop, which lets the test body go on while it is open.
class ConfigFormTest : public mwtest::MainWindowTest {
protected:
    // show() returns at once, where exec() would block until the dialog closes. After a click on
    // OK or Cancel the outcome is therefore read from result(). The caller owns the dialog and may
    // show it again after it was closed.
    std::unique_ptr<Tconfig_Form> open_dialog()
    {
        auto f = std::make_unique<Tconfig_Form>();
        f->show();
        return f;
    }
    // The dialog on its folder page with `folder` typed as the data folder.
    std::unique_ptr<Tconfig_Form> data_folder_typed(const QString& folder)
    {
        // The page is chosen before the focus is set, since a widget on a hidden page cannot take
        // it. selectAll makes the first key replace the stored folder, and real key clicks pass
        // through the edit's own key handling, which setText would bypass. Nothing is confirmed
        // yet: the caller presses OK.
        auto f = open_dialog();
        f->selection(3);
        QLineEdit* path = ctl<QLineEdit>(*f, "path_Edit");
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, folder);
        return f;
    }
    // The folder `point` is a disk of its own while `mounted` holds; undone when the result goes.
    static std::shared_ptr<void> disk_at(const QString& point, const bool& mounted)
    {
        // Reports device 2 for the point and what lies below it while mounted, 1 for other
        // existing paths and nothing for a missing one. With point /t/disk, /t/disk/a gives 2 but
        // /t/disk2 gives 1, because of the added slash. The flag is held by reference, so a test
        // can take the disk away later; it must outlive the returned guard, hence it is declared
        // before it.
        platform::set_device_probe([point, &mounted](const QString& f) -> std::optional<std::uint64_t> {
            if (!QFileInfo::exists(f))
                return std::nullopt;
            return mounted && (f == point || f.startsWith(point + "/")) ? 2 : 1;
        });
        // A shared_ptr runs its deleter even when it holds a null pointer, so this empty one
        // serves as a scope guard: the probe is reset when the last copy goes, also when an ASSERT
        // leaves the test early.
        return std::shared_ptr<void>(nullptr, [](void*) { platform::set_device_probe({}); });
    }
    template <typename T> T* ctl(QWidget& f, const char* name)
    {
        // The check is an EXPECT because an ASSERT needs a function that returns void. A wrong
        // name or control type is thus reported by name before the caller gets the null pointer.
        T* c = f.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(ConfigFormTest, CancelLeavesTheFileByteForByteAndOkWritesOnlyTheChangedKeys)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString file = ini.fileName();
    const QByteArray before = read_all(file);
    // An empty snapshot would make the comparison after Cancel pass without proving anything.
    ASSERT_FALSE(before.isEmpty());

    auto f = open_dialog();
    ctl<QSpinBox>(*f, "filter_val_count")->setValue(7);
    ctl<QCheckBox>(*f, "prompt_check")->setChecked(true);
    ctl<QPushButton>(*f, "cancel_btn")->click();
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(read_all(file), before);

    // The same dialog object is shown again and given the same two edits, so the button pressed is
    // what differs between the two halves.
    f->show();
    ctl<QSpinBox>(*f, "filter_val_count")->setValue(7);
    ctl<QCheckBox>(*f, "prompt_check")->setChecked(true);
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(ini.filter(), 7);
    EXPECT_TRUE(ini.prompt_user_meas());
    // Apart from the window geometry, only the two changed keys differ.
    const QSet<QByteArray> added = lines_of(read_all(file)) - lines_of(before);
    // A boolean may be written as 1 or true, so both spellings pass. Section headings pass too,
    // since a first write into a section can add one, and so do the window geometry keys with the
    // dialog's prefix.
    for (const QByteArray& l : added)
        EXPECT_TRUE(l == "count=7" || l == "prompt=1" || l == "prompt=true" || l.startsWith("Tconfig_Form_") ||
                    l.startsWith("["))
            << l.constData();
}

// Settings > change everything > Cancel > Settings again: the dialog shows the
// stored values, so OK without a touch stores nothing of the cancelled edits.
TEST_F(ConfigFormTest, ACancelledChangeDoesNotComeBackOnTheNextShowing)
{
    // Each setting gets a known value first, so that every edit below really flips its control and
    // a leftover from the cancelled round would be noticed.
    TIniHandler& ini = TIniHandler::getInstance();
    ini.autoprobe(false);
    ini.device_change_detect(false);
    ini.build_overview_at_startup(false);
    ini.automatic_onlinemode(false);
    ini.naming_convention(true);
    ini.user_text_1(QStringLiteral("site"));
    ini.USE_PREF_PORT_ONLY(false);
    ini.prompt_user_meas(false);
    ini.filter(3);
    const QString file = ini.fileName();
    const QByteArray before = read_all(file);

    auto f = open_dialog();
    // This box goes before the radio buttons: a user's tick on it also selects autoprobe_Group_no,
    // as SelectionBusAddressAndPortChoice shows, and would undo the probe edit if it came later.
    // click() is used because it acts as a user does, while setChecked changes the state without a
    // clicked signal.
    ctl<QCheckBox>(*f, "enable_default_com")->click();
    for (const char* yes : {"autoprobe_Group_yes", "device_change_Group_yes", "build_overview_startup_group_yes",
                            "automatic_online_group_yes"})
        ctl<QRadioButton>(*f, yes)->click();
    ctl<QCheckBox>(*f, "default_name_check")->click();
    QTest::keyClicks(ctl<QLineEdit>(*f, "user_1_ed"), QStringLiteral("X"));
    ctl<QCheckBox>(*f, "prompt_check")->click();
    auto* filter = ctl<QSpinBox>(*f, "filter_val_count");
    // With the old 3 selected, the typed 9 replaces it; otherwise the digit would be added to the
    // 3.
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral("9"));
    ASSERT_EQ(filter->value(), 9);
    ctl<QPushButton>(*f, "cancel_btn")->click();
    ASSERT_EQ(read_all(file), before);

    // Showing the dialog again must load the stored values into its controls. The object is the
    // one that was cancelled, so its controls still held the edits up to this point.
    f->show();
    for (const char* no : {"autoprobe_Group_no", "device_change_Group_no", "build_overview_startup_group_no",
                           "automatic_online_group_no"})
        EXPECT_TRUE(ctl<QRadioButton>(*f, no)->isChecked()) << no;
    EXPECT_FALSE(ctl<QCheckBox>(*f, "enable_default_com")->isChecked());
    EXPECT_TRUE(ctl<QCheckBox>(*f, "default_name_check")->isChecked());
    EXPECT_EQ(ctl<QLineEdit>(*f, "user_1_ed")->text(), "site");
    EXPECT_FALSE(ctl<QCheckBox>(*f, "prompt_check")->isChecked());
    EXPECT_EQ(filter->value(), 3);
    // OK writes what the controls hold, so a control left with a cancelled edit would now reach
    // the settings even though the file was untouched after Cancel.
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_FALSE(ini.autoprobe());
    EXPECT_FALSE(ini.device_change_detect());
    EXPECT_FALSE(ini.build_overview_at_startup());
    EXPECT_FALSE(ini.automatic_onlinemode());
    EXPECT_FALSE(ini.USE_PREF_PORT_ONLY());
    EXPECT_TRUE(ini.naming_convention());
    EXPECT_EQ(ini.user_text_1(), "site");
    EXPECT_FALSE(ini.prompt_user_meas());
    EXPECT_EQ(ini.filter(), 3);
}

TEST_F(ConfigFormTest, EnterInTheDataPathEditPressesNoButton)
{
    auto f = open_dialog();
    int chosen = 0;
    // In a QDialog, Enter normally presses a default or auto-default button. The counter catches
    // the folder button, and the visibility check at the end catches a button that would close the
    // dialog.
    QObject::connect(ctl<QPushButton>(*f, "choose_dir_btn"), &QPushButton::clicked, [&] { ++chosen; });
    QLineEdit* path = ctl<QLineEdit>(*f, "path_Edit");
    path->setFocus();
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(f->isVisible());
}

// A working folder typed relative or with "~" is kept as the absolute folder
// it names below the home folder, whatever folder the program started in,
// and shown so; through Enter in the edit and through OK alike.
TEST_F(ConfigFormTest, ATypedWorkingFolderIsMadeAbsoluteOnceAndShownSo)
{
    const QString home = QDir::homePath();
    // The program is moved into an empty folder of its own, so a relative name resolved against
    // the current folder instead of the home folder would leave a trace there.
    const QString startedIn = testenv::freshDir("started_elsewhere");
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn));
    // Shift around the characters a keyboard types with it.
    const auto type = [](QLineEdit* edit, const QString& text) {
        for (const QChar c : text) {
            // Capitals and the tilde come with Shift held, and Shift is sent as a key event of its
            // own. The edit's key handling therefore also sees a key press that carries no
            // character.
            const bool shifted = c.isUpper() || c == QLatin1Char('~');
            if (shifted)
                QTest::keyPress(edit, Qt::Key_Shift);
            QTest::keyClick(edit, c.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
            if (shifted)
                QTest::keyRelease(edit, Qt::Key_Shift);
        }
    };
    // Each typed text is paired with the folder that must be stored. The trailing space is
    // dropped, the tilde stands for the home folder, and dots are resolved: ~/Daten/../Pegel
    // becomes Pegel directly below home.
    const struct {
        const char* typed;
        QString kept;
    } cases[] = {{"Messdaten", home + "/Messdaten"},
                 {"Messdaten ", home + "/Messdaten"},
                 {"~/Messdaten", home + "/Messdaten"},
                 {"~/Daten/../Pegel", home + "/Pegel"},
                 {"~", home}};
    // The five texts go through both ways of confirming, ten runs in all.
    for (const char* door : {"Enter", "OK"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(door) + ": " + c.typed);
            // The setting goes back to another folder before each run, so the value checked at the
            // end was stored by this run and not by the one before.
            TIniHandler::getInstance().ExportDir(cfg->base + "/export");
            auto f = open_dialog();
            f->selection(3);
            QLineEdit* path = ctl<QLineEdit>(*f, "path_Edit");
            path->setFocus();
            path->selectAll();
            // The old path is selected, so one Backspace empties the edit before the text is typed
            // key by key.
            QTest::keyClick(path, Qt::Key_Backspace);
            type(path, QString::fromLatin1(c.typed));
            if (QString(door) == "Enter") {
                QTest::keyClick(path, Qt::Key_Return);
                EXPECT_EQ(path->text(), c.kept);
            } else {
                ctl<QPushButton>(*f, "ok_btn")->click();
            }
            EXPECT_EQ(TIniHandler::getInstance().ExportDir(), c.kept);
            // Confirming a folder also creates it. The checks after this one look for folders made
            // in the wrong place: below the start folder, under a literal tilde, or with the
            // trailing space kept in the name.
            EXPECT_TRUE(QFileInfo(c.kept).isDir());
            EXPECT_FALSE(QFileInfo::exists(startedIn + "/Messdaten"));
            EXPECT_FALSE(QFileInfo::exists(startedIn + "/~"));
            EXPECT_FALSE(QFileInfo::exists(c.kept + " "));
        }
    // The current folder belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QDir::setCurrent(was);
}

// The data folder set to where its archive moved: each row whose file lies at
// the same place there names it there at once; one whose file still lies at
// the old place stays as it is; the old folder settled, a row whose file is
// nowhere goes.
TEST_F(ConfigFormTest, ADataFolderSetToWhereTheArchiveMovedTakesItsRowsAtOnce)
{
    const QString old = cfg->base + "/export", moved = cfg->base + "/archive";
    ASSERT_TRUE(QDir().mkpath(old + "/Pegel B"));
    // The catalogue is expected to name files by their real path, with links resolved, so the
    // expected rows are built from canonical paths. These exist only for a path that is there; a
    // missing one gives an empty string.
    const QString oldReal = QFileInfo(old).canonicalFilePath();
    T_SQLite& cat = T_SQLite::get_instance();
    cat.Create_new_database();
    cat.add_SN("5150");
    const int sn = cat.get_SN_ID("5150");
    // Four files for the possible outcomes: a.WZ5 and b.WZ5 end up in the new place alone, the
    // latter in a subfolder, gone.WZ5 in neither, and stays.WZ5 in both.
    const QStringList files = {"a.WZ5", "Pegel B/b.WZ5", "gone.WZ5", "stays.WZ5"};
    // The start time grows with the index, from 45000 to 45003, so the query ordered by start_time
    // returns the rows in the order of this list.
    for (int i = 0; i < files.size(); ++i) {
        QFile f(old + "/" + files[i]);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("recording");
        cat.add_file(sn, "WZ5", "", 45000 + i, 1, 1, 1, old + "/" + files[i], 9, 0, 0);
    }
    ASSERT_TRUE(QDir().rename(old, moved));
    ASSERT_TRUE(QFile::remove(moved + "/gone.WZ5"));
    ASSERT_TRUE(QDir().mkpath(old));
    // The rename took the whole tree along, so the old folder was made anew and this file copied
    // back into it. It now lies in both places, and its row must keep the old one.
    ASSERT_TRUE(QFile::copy(moved + "/stays.WZ5", old + "/stays.WZ5"));
    const QString movedReal = QFileInfo(moved).canonicalFilePath();

    auto f = data_folder_typed(moved);
    ctl<QPushButton>(*f, "ok_btn")->click();
    ASSERT_EQ(TIniHandler::getInstance().ExportDir(), moved);

    QStringList rows;
    // The catalogue keeps folder and file name in separate columns. They are joined and cleaned so
    // that a doubled or trailing slash does not matter in the comparison.
    for (auto q = cat.run_query("select file_path, file_name from devices order by start_time"); q && !q->eof();
         q->next())
        rows << QDir::cleanPath(q->text_field(0) + "/" + q->text_field(1));
    // Three of four rows remain: two follow the move with their subfolder kept, one stays at the
    // old place, and the row of gone.WZ5 has been removed.
    EXPECT_EQ(rows, QStringList({movedReal + "/a.WZ5", movedReal + "/Pegel B/b.WZ5", oldReal + "/stays.WZ5"}));
}

// Rows that cannot follow the new data folder (another program holds the
// catalogue) stay as they were, and the user is told why.
TEST_F(ConfigFormTest, ADataFolderWhoseRowsCannotFollowItIsToldAndKeepsEveryRow)
{
    const QString old = cfg->base + "/export", moved = cfg->base + "/archive";
    ASSERT_TRUE(testenv::writeFile(old + "/a.WZ5", "recording"));
    // Taken before the rename, because afterwards the old folder no longer exists and its
    // canonical path would be empty.
    const QString oldReal = QFileInfo(old).canonicalFilePath();
    T_SQLite& cat = T_SQLite::get_instance();
    cat.Create_new_database();
    cat.add_SN("5150");
    cat.add_file(cat.get_SN_ID("5150"), "WZ5", "", 45000, 1, 1, 1, old + "/a.WZ5", 9, 0, 0);
    ASSERT_TRUE(QDir().rename(old, moved));

    auto f = data_folder_typed(moved);
    // A second connection to the same file plays the other program. With begin immediate it takes
    // SQLite's write lock at once, so the dialog's connection can still read the catalogue but
    // cannot change rows until the rollback.
    TSQLiteDatabase other(T_SQLite::database_path());
    other.exec("begin immediate");
    // Earlier requests are dropped, so the count below covers what OK raises and nothing else.
    prompts->requests.clear();
    ctl<QPushButton>(*f, "ok_btn")->click();
    other.exec("rollback");
    // The folder setting itself is stored even though the rows could not follow; the two are
    // separate steps, and the message tells the user about the second.
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), moved);
    ASSERT_EQ(prompts->requests.size(), 1);
    const QString told = prompts->requests[0].text;
    EXPECT_TRUE(told.contains(moved) && told.contains("locked")) << told.toStdString();
    auto q = cat.run_query("select file_path || '/' || file_name from devices");
    ASSERT_TRUE(q && !q->eof());
    // The row still names the old folder although the file has moved, so no half-done change is
    // left behind.
    EXPECT_EQ(q->text_field(0), oldReal + "/a.WZ5");
}

// A working folder on a disk mounted by hand that took recordings, the disk
// away now: OK on that folder makes nothing on the empty mount point, keeps
// the folder named before, and says why, naming the folder.
TEST_F(ConfigFormTest, OkOnAWorkingFolderWhoseDiskIsAwayMakesNothing)
{
    const QString point = cfg->base + "/disk", folder = point + "/Messdaten";
    ASSERT_TRUE(testenv::writeFile(folder + "/a.WZ5", "recording"));
    bool mounted = true;
    const std::shared_ptr<void> restore = disk_at(point, mounted);
    // The folder is remembered while the probe reports it on device 2. Once the flag turns false,
    // the same place belongs to device 1, and that difference is what marks the disk as away.
    stored_folders::remember(folder);
    // The recordings disappear with the disk, while the mount point stays as an empty folder.
    // Creating the typed folder would succeed there, so nothing but the device tells the two
    // states apart.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    mounted = false;

    const QString before = TIniHandler::getInstance().ExportDir();
    auto f = data_folder_typed(folder);
    prompts->requests.clear();
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), before);
    // Exactly one message: the refusal is told once, and it must name the folder that was typed.
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains(folder)) << prompts->requests[0].text.toStdString();
}

// The catalogue's folder typed in Settings lies on a disk that is away (the
// catalogue was kept there before): OK makes nothing there, the open
// catalogue stays the one named, and the user is told which drive is away.
TEST_F(ConfigFormTest, OkOnACatalogueFolderWhoseDiskIsAwayMakesNothing)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString point = cfg->base + "/disk", kept = T_SQLite::database_file(point, ini.dbName());
    ASSERT_TRUE(testenv::writeFile(kept, "catalogue"));
    bool mounted = true;
    const std::shared_ptr<void> restore = disk_at(point, mounted);
    // The catalogue's place is recorded while its file exists on the mounted disk. Removing the
    // file and clearing the flag then leaves an empty mount point, as in the working folder test.
    stored_folders::kept_there(kept);
    ASSERT_TRUE(QFile::remove(kept));
    mounted = false;

    const QString before = ini.dbSQLitePath();
    auto f = open_dialog();
    f->selection(7);
    // The answer for the folder dialog is queued before the click that opens it, so no real dialog
    // waits for a user.
    prompts->pushPath(point);
    ctl<QPushButton>(*f, "select_sqlite_btn")->click();
    // The folder dialog has left a request of its own, which must not be counted with the message
    // that OK raises.
    prompts->requests.clear();
    ctl<QPushButton>(*f, "ok_btn")->click();
    // Hidden entries are listed as well, so neither a new catalogue nor a helper file beside it
    // may have been left on the mount point.
    EXPECT_EQ(QDir(point).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // A chosen database folder is otherwise stored at once, as
    // FolderButtonsChooseExploreAndStoreAsTheirPagesSay shows. For a disk that is away the setting
    // must read as before once OK is done.
    EXPECT_EQ(ini.dbSQLitePath(), before);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains(kept) && prompts->requests[0].text.contains("not mounted"))
        << prompts->requests[0].text.toStdString();
}

// A recording the user sorted by hand into a site folder of the old working
// folder, no look since: OK on a new folder settles the old one against its
// files, so its row names where the old copy lies, which a read then names;
// it does not count as stored in the new folder.
TEST_F(ConfigFormTest, ANewWorkingFolderSettlesTheOldOneFirst)
{
    const QString old = cfg->base + "/export", now = cfg->base + "/new";
    ASSERT_TRUE(QDir().mkpath(old + "/Pegel B"));
    TIniHandler::getInstance().ExportDir(old);
    T_MesuredData rec = wz5test::recording(0x0002);
    // The serial number is set before the file is written, because the recording is looked up by
    // the same number and its start time at the end of the test.
    rec.device_info.SN = 5150;
    wz5::write_native_file(old + "/a.WZ5", rec, wz5test::shortNames());
    T_SQLite& cat = T_SQLite::get_instance();
    cat.Create_new_database();
    cat.register_file_entries(old + "/a.WZ5", read_overview_entries(file_info_of(old + "/a.WZ5")));
    // The file moves after it was registered, so the catalogue still names the old place when the
    // dialog opens. Only settling the old folder on OK can bring the row up to date.
    ASSERT_TRUE(QFile::rename(old + "/a.WZ5", old + "/Pegel B/a.WZ5"));

    auto f = data_folder_typed(now);
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), now);
    // The canonical path of the sorted file is what the row must hold, and also what the lookup of
    // other copies returns.
    const QString sorted = QFileInfo(old + "/Pegel B/a.WZ5").canonicalFilePath();
    auto q = cat.run_query("select file_path || '/' || file_name from devices");
    ASSERT_TRUE(q && !q->eof());
    EXPECT_EQ(QDir::cleanPath(q->text_field(0)), sorted);
    const T_Recording_Key key{5150, rec.start_time, std::nullopt};
    // The two lookups answer different questions. where() is empty, since the new working folder
    // holds no copy, while other_copies() finds the one in the site folder of the old working
    // folder.
    EXPECT_EQ(stored_recording::where(key), QString());
    EXPECT_EQ(stored_recording::other_copies(key), QStringList{sorted});
}

TEST_F(ConfigFormTest, SelectionBusAddressAndPortChoice)
{
    auto f = open_dialog();
    // A page number beyond the end lands on page 11 instead of failing. In both checks here the
    // list row is one above the page index: page 11 goes with row 12, and row 4 with page 3.
    f->selection(20);
    EXPECT_EQ(ctl<QStackedWidget>(*f, "pages")->currentIndex(), 11);
    EXPECT_EQ(ctl<QListWidget>(*f, "grid")->currentRow(), 12);
    ctl<QListWidget>(*f, "grid")->setCurrentRow(4);
    EXPECT_EQ(ctl<QStackedWidget>(*f, "pages")->currentIndex(), 3);

    // 250 is taken, while 0 and 256, just outside the range 1 to 255, are ignored and leave the
    // value as it was.
    f->bus_adress(250);
    for (int bad : {0, 256})
        f->bus_adress(bad);
    EXPECT_EQ(f->bus_adress(), 250);

    TIniHandler::getInstance().autoprobe(true);
    TIniHandler::getInstance().PREFERRED_COM(4);
    // The new dialog is built and shown before the assignment destroys the old one, and it loads
    // the two settings stored just above.
    f = open_dialog();
    // The preferred port 4 is in neither entry, so nothing gets selected and OK has no port to
    // read from the list.
    f->com_list->addItems({QStringLiteral("3"), QStringLiteral("5")});
    ctl<QCheckBox>(*f, "enable_default_com")->click(); // the user's tick turns the start-up probe off
    EXPECT_TRUE(ctl<QRadioButton>(*f, "autoprobe_Group_no")->isChecked());
    EXPECT_TRUE(f->com_list->isEnabled());
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_FALSE(TIniHandler::getInstance().autoprobe());
    EXPECT_TRUE(TIniHandler::getInstance().USE_PREF_PORT_ONLY());
    EXPECT_EQ(TIniHandler::getInstance().PREFERRED_COM(), 1); // no entry selected

    // A stored probe with a manual port shows as stored, and an untouched OK keeps it.
    TIniHandler::getInstance().autoprobe(true);
    // Loading the stored tick must not act like a user's click, which would switch the probe off.
    // The second round opens on what the first OK saved, so a value altered by loading or saving
    // shows up there at the latest.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        f = open_dialog();
        EXPECT_TRUE(ctl<QCheckBox>(*f, "enable_default_com")->isChecked());
        EXPECT_TRUE(ctl<QRadioButton>(*f, "autoprobe_Group_yes")->isChecked());
        ctl<QPushButton>(*f, "ok_btn")->click();
        EXPECT_TRUE(TIniHandler::getInstance().autoprobe());
    }
}

TEST_F(ConfigFormTest, PortsShowByTheirPathsAndTheDelayByItsSeconds)
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.PREFERRED_COM(241);
    ini.devstatus_delay(4);
    auto f = std::make_unique<Tconfig_Form>();
    // The ports are filled in before the dialog is shown, because showing it is what selects the
    // preferred one; open_dialog would show it too early. Each entry pairs the visible path with
    // the number that is stored.
    f->fill_com_list({{QStringLiteral("/dev/ttyS0"), 1}, {QStringLiteral("/dev/pts/1"), 241}});
    f->show();
    ASSERT_NE(f->com_list->currentItem(), nullptr);
    EXPECT_EQ(f->com_list->currentItem()->text(), "/dev/pts/1") << "the preferred port is chosen by its number";
    auto* delay = ctl<QLabel>(*f, "delay_value_lbl");
    // One step of the slider stands for five seconds: the stored 4 shows as 20 s, and 11 as 55 s.
    // The setting keeps the step, not the seconds.
    EXPECT_EQ(delay->text(), "20 s");
    ctl<QSlider>(*f, "delay_TrackBar")->setValue(11);
    EXPECT_EQ(delay->text(), "55 s");
    ctl<QCheckBox>(*f, "enable_default_com")->setChecked(true);
    // Row 0 is /dev/ttyS0, filled in with the number 1, so 1 is the value OK has to store,
    // replacing 241.
    f->com_list->setCurrentRow(0);
    f->com_list->currentItem()->setSelected(true);
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_EQ(ini.PREFERRED_COM(), 1);
    EXPECT_EQ(ini.devstatus_delay(), 11);
}

TEST_F(ConfigFormTest, FormatTreeShowsTheChosenFormatsFolderAndTheRootClears)
{
    auto f = open_dialog();
    auto* tree = ctl<QTreeWidget>(*f, "format_tree");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 9);
    // The tree's signal is emitted directly, which spares the test from expanding the tree and
    // finding the item's place on screen. Child 1 is the CSV1 format, whose folder must appear in
    // the edit.
    emit tree->itemClicked(root->child(1), 0);
    EXPECT_EQ(ctl<QLabel>(*f, "format_show_lbl")->text(), QStringLiteral("CSV1"));
    EXPECT_EQ(ctl<QLineEdit>(*f, "exp_ed")->text(), TIniHandler::getInstance().CSV1_Dir());
    // QUARLO_SHOT=<png> keeps a picture of the page for a look by eye.
    if (qEnvironmentVariableIsSet("QUARLO_SHOT")) {
        f->selection(8);
        f->grab().save(qEnvironmentVariable("QUARLO_SHOT"));
    }
    // The root stands for no format, so the label and the folder edit are emptied instead of
    // keeping the last choice.
    emit tree->itemClicked(root, 0);
    EXPECT_TRUE(ctl<QLabel>(*f, "format_show_lbl")->text().isEmpty());
    EXPECT_TRUE(ctl<QLineEdit>(*f, "exp_ed")->text().isEmpty());
}

TEST_F(ConfigFormTest, DataPathCreatesMissingLevelsAndReportsAFailure)
{
    const QString deep = cfg->base + QStringLiteral("/a/b");
    EXPECT_TRUE(Tconfig_Form::create_folder_path(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());

    // A file in the way: the first level fails and is logged, the next is still tried.
    QFile blocker(cfg->base + QStringLiteral("/file"));
    // Opening for writing creates an empty file. A folder cannot be made below a plain file, so
    // creation fails on every system user alike, also where permissions would not stop it.
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    TLogFile::getInstance().setView(&log);
    const QString bad = cfg->base + QStringLiteral("/file/x/y");
    auto f = open_dialog();
    QStringList status;
    // Both parts of the status message are joined with a bar, so caption and text are checked in
    // one comparison.
    f->show_status = [&](const QString& c, const QString& t) { status << c + QStringLiteral("|") + t; };
    const QString before = TIniHandler::getInstance().ExportDir();
    // setText puts the path in without key clicks; OK must still attempt to create it and keep the
    // earlier folder when that fails.
    ctl<QLineEdit>(*f, "path_Edit")->setText(bad);
    ctl<QPushButton>(*f, "ok_btn")->click();
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), before);
    // The user gets a single status message with the whole path, while the log gets a line for
    // each level that failed: first /file/x, then /file/x/y.
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0], QStringLiteral("ERROR|Could not create Working Dir : ") + bad);
    // The log view is polled, as the line need not be there the moment the click returns.
    EXPECT_TRUE(mwtest::waitUntil([&] { return log.contains(QStringLiteral("Cannot create Directory :") + cfg->base + QStringLiteral("/file/x")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot create Directory :") + bad));
}

TEST_F(ConfigFormTest, NewDatabaseOverAnExistingFileAsksAndNoKeepsTheOldChoice)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString folder = cfg->base + QStringLiteral("/sql");
    QDir().mkpath(folder);
    ini.dbSQLitePath(folder);
    ini.dbName(QStringLiteral("main"));
    for (const char* n : {"main.db3", "other.db3"}) {
        QFile db(folder + QLatin1Char('/') + QLatin1String(n));
        // Opening for writing is enough to create the file; it closes when the loop body ends.
        db.open(QIODevice::WriteOnly);
    }
    auto f = open_dialog();
    auto* combo = ctl<QComboBox>(*f, "dbDatabase_combo");
    EXPECT_EQ(combo->currentText(), QStringLiteral("main.db3")); // stored without extension
    EXPECT_TRUE(ctl<QLineEdit>(*f, "dbName_edit")->isHidden());

    // Entry 0 stands for a new database and brings up the name edit, which stays hidden while an
    // existing file is chosen.
    combo->setCurrentIndex(0);
    EXPECT_FALSE(ctl<QLineEdit>(*f, "dbName_edit")->isHidden());
    ctl<QLineEdit>(*f, "dbName_edit")->setText(QStringLiteral("other.db3"));
    // The answer is queued before OK, since the question is asked while the click is being
    // handled.
    prompts->pushResult(platform::mrNo);
    ctl<QPushButton>(*f, "ok_btn")->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].title, QStringLiteral("WARNING"));
    EXPECT_EQ(ini.dbName(), QStringLiteral("main"));
    // After No the dialog must not report a change of database, and the stored name stays main
    // without its extension.
    EXPECT_FALSE(f->db_changed());
}

// Over an existing catalogue, Enter answers No; Yes makes a new empty
// catalogue and keeps the old file under a name the user is told.
TEST_F(ConfigFormTest, NewDatabaseOverAnExistingFileKeepsTheOldFileAside)
{
    // The sqlite3 command line tool looks at the files from outside, independent of the program's
    // own connection. If the tool cannot run, the result is empty and the comparisons with numbers
    // fail.
    const auto sql = [](const QString& db, const QString& statement) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {db, statement});
        p.waitForFinished(testenv::patienceMs);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    struct Answer {
        const char* typed; // the name typed for the new catalogue: "other.db3" is meant either way
        platform::ModalResult result;
        const char* name_after;
        const char* serials_in_file; // rows of the file named "other.db3" afterwards
        int files_kept;              // other_*.db3 beside it
    };
    // Each spelling of the name is tried with both answers. After No the stored name stays main
    // and the old file keeps its one row. After Yes the name is stored as typed, other.db3 has no
    // rows, and one file is kept aside.
    const Answer answers[] = {{"other.db3", platform::mrNo, "main", "1", 0},
                              {"other.db3", platform::mrYes, "other.db3", "0", 1},
                              {"other", platform::mrNo, "main", "1", 0},
                              {"other", platform::mrYes, "other", "0", 1}};
    // The schema script is put where the program looks for it, so that a new catalogue has a
    // serials table to count rows in.
    testenv::writeFile(T_SQLite::script_path(), testenv::readFile(testenv::binDir() + QStringLiteral("/cfg/quarlo5.sql")));
    int run = 0;
    for (const Answer& a : answers) {
        SCOPED_TRACE(std::string(a.typed) + " " + std::to_string(a.result));
        TIniHandler& ini = TIniHandler::getInstance();
        // Each run has a folder of its own, sql1 to sql4, so files set aside by an earlier run are
        // not counted.
        const QString folder = cfg->base + QStringLiteral("/sql%1").arg(++run);
        QDir().mkpath(folder);
        ini.dbSQLitePath(folder);
        ini.dbName(QStringLiteral("main"));
        // The handler is restarted to work with the folder and name just set, before the dialog
        // opens.
        T_DB_Handler::getInstance().restart_database();
        const QString other = folder + QStringLiteral("/other.db3");
        // The existing file is a real database with a single serial number, 4711, which tells the
        // old file from a new one later on.
        sql(other, QStringLiteral("create table serials (sn_id INTEGER PRIMARY KEY, sn INTEGER); "
                                  "insert into serials values (1, 4711)"));
        auto f = open_dialog();
        ctl<QComboBox>(*f, "dbDatabase_combo")->setCurrentIndex(0);
        ctl<QLineEdit>(*f, "dbName_edit")->setText(QLatin1String(a.typed));
        prompts->requests.clear();
        prompts->pushResult(a.result);
        ctl<QPushButton>(*f, "ok_btn")->click();
        // No leads to the question alone, while Yes is followed by a message about the file set
        // aside, so at least one request is asked for here and the exact count is checked below.
        ASSERT_GE(prompts->requests.size(), 1);
        EXPECT_EQ(prompts->requests[0].default_button, platform::mrNo);
        EXPECT_EQ(ini.dbName(), QLatin1String(a.name_after));
        EXPECT_EQ(sql(other, QStringLiteral("select count(*) from serials")), QLatin1String(a.serials_in_file));
        const QStringList kept = QDir(folder).entryList({QStringLiteral("other_*.db3")});
        ASSERT_EQ(kept.size(), a.files_kept);
        if (a.files_kept) {
            // The file set aside still holds 4711, which shows that it is the old catalogue and
            // not a copy of the empty one.
            EXPECT_EQ(sql(folder + QLatin1Char('/') + kept[0], QStringLiteral("select sn from serials")),
                      QStringLiteral("4711"));
            ASSERT_EQ(prompts->requests.size(), 2);
            EXPECT_TRUE(prompts->requests[1].text.contains(folder + QLatin1Char('/') + kept[0]));
        }
    }
}

TEST_F(ConfigFormTest, MainWindowOpensItOnTheFolderPageFromTheWorkingFolderLabel)
{
    Tmain_Form& m = start();
    bool seen = false;
    // The settings dialog opened by the main window is modal, so the call below does not return
    // until it closes. The timer fires inside the dialog's own event loop and looks at it and
    // closes it from there.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* cfgForm = dynamic_cast<Tconfig_Form*>(dlg)) {
            // The timer is stopped before the click, so that it cannot act on the dialog a second
            // time.
            poll.stop();
            seen = cfgForm->findChild<QStackedWidget*>(QStringLiteral("pages"))->currentIndex() == 3;
            cfgForm->findChild<QPushButton*>(QStringLiteral("cancel_btn"))->click();
        } else if (dlg) {
            // Another dialog in front would keep the settings dialog from opening, so its name is
            // printed to tell what the test is waiting on.
            std::fprintf(stderr, "other modal: %s\n", qPrintable(dlg->objectName()));
        }
    });
    poll.start(10);
    ASSERT_TRUE(m.settings_on_folder_page);
    // False stands for a dialog closed with Cancel. The flag is needed as well, as the return
    // value does not tell which page was shown.
    EXPECT_FALSE(m.settings_on_folder_page());
    EXPECT_TRUE(seen);
}

// A working folder confirmed with Enter is taken at once and stays after Cancel: the Read Data
// page shows the folder reads go to, not the one before.
TEST_F(ConfigFormTest, AFolderTakenByEnterIsShownAfterCancel)
{
    Tmain_Form& m = start();
    const QString chosen = cfg->base + "/taken_by_enter";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* cfgForm = dynamic_cast<Tconfig_Form*>(QApplication::activeModalWidget());
        if (!cfgForm)
            return;
        // The first time the settings dialog is found, the timer stops and one pass does the whole
        // job: type the folder, confirm it with Enter, then cancel.
        poll.stop();
        auto* path = cfgForm->findChild<QLineEdit*>(QStringLiteral("path_Edit"));
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, chosen);
        QTest::keyClick(path, Qt::Key_Return);
        cfgForm->findChild<QPushButton*>(QStringLiteral("cancel_btn"))->click();
    });
    poll.start(10);
    // The call reports Cancel although a setting has changed, so the main window cannot rely on
    // the result alone to decide whether its label needs a new text.
    EXPECT_FALSE(m.settings_on_folder_page());
    EXPECT_EQ(TIniHandler::getInstance().ExportDir(), chosen);
    EXPECT_EQ(m.arbeitsverz_lbl->text(), chosen);
}

TEST(NamePrototype, ParseSerialiseAndPanelWidths)
{
    // These functions need no dialog and no fixture. Each case reads a stored prototype into
    // elements and writes it back, and an element counts when it stands between an ampersand and a
    // semicolon. So the text after &SN; is dropped, as is a lone ampersand at the end, and a text
    // without the marks gives an empty list.
    struct Case {
        const char* stored;
        QStringList elements;
        const char* written;
    };
    const Case cases[] = {
        {"&SN;junk", {"SN"}, "&SN;"},
        {"", {}, ""},
        {"&Start_Date;&SN;", {"Start_Date", "SN"}, "&Start_Date;&SN;"},
        {"no semicolon", {}, ""},
        {"&user_text_1;&DeviceID;&", {"user_text_1", "DeviceID"}, "&user_text_1;&DeviceID;"},
    };
    for (const Case& c : cases) {
        const QStringList sel = name_prototype::to_selection(QString::fromLatin1(c.stored));
        EXPECT_EQ(sel, c.elements) << c.stored;
        EXPECT_EQ(name_prototype::from_selection(sel), QLatin1String(c.written)) << c.stored;
    }
    // The preview joins the elements with underscores and adds the extension, so an empty list
    // leaves the bare extension.
    EXPECT_EQ(name_prototype::preview({}), QStringLiteral(".WZ5"));
    EXPECT_EQ(name_prototype::preview({"SN", "Start_Date"}), QStringLiteral("SN_Start_Date.WZ5"));
    // A panel takes 8 pixels for each character but at least 30. Three characters would need 24
    // and get 30, four get 32, and the ten of Start_Date get 80.
    for (auto [text, width] : {std::pair{"", 30}, {"SN", 30}, {"abc", 30}, {"abcd", 32}, {"Start_Date", 80}})
        EXPECT_EQ(name_prototype::panel_width(QLatin1String(text)), width) << text;
}

TEST_F(ConfigFormTest, DataPathAndFilterEditsRefuseWhatTheyCannotHold)
{
    auto f = open_dialog();
    f->selection(3);
    auto* path = ctl<QLineEdit>(*f, "path_Edit");
    path->setFocus();
    path->clear();
    // The colon, the bar and the backslash are refused one by one while the keys around them are
    // taken, so typing goes on without a break.
    QTest::keyClicks(path, QStringLiteral("/a:b|c\\d"));
    EXPECT_EQ(path->text(), QStringLiteral("/abcd"));
    // Each refused key toggles the bubble; the accepted key after it closes it.
    QTest::keyClick(path, Qt::Key_Colon);
    auto* hint = f->findChild<QLabel*>(QStringLiteral("fHintWindow"));
    ASSERT_NE(hint, nullptr);
    // The slash is missing from this list, as a path needs it; the list for the user texts has it.
    EXPECT_EQ(hint->text(), QStringLiteral("\" * : < > ? | \\ are not allowed !"));
    EXPECT_EQ(hint->width(), 150);
    // Delete must pass the key filter too. With the cursor behind the slash it removes the a.
    path->setCursorPosition(1);
    QTest::keyClick(path, Qt::Key_Delete);
    EXPECT_EQ(path->text(), QStringLiteral("/bcd"));

    f->selection(9);
    auto* filter = ctl<QSpinBox>(*f, "filter_val_count");
    filter->setFocus();
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral("0"));
    // The lowest value is 1, so a typed 0 does not stay.
    EXPECT_EQ(filter->value(), 1);
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral("1x50"));
    // The letter is refused, which leaves the digits of 150; that is above the top of the range,
    // and the value ends at 100.
    EXPECT_EQ(filter->value(), 100);
}

TEST_F(ConfigFormTest, FolderButtonsChooseExploreAndStoreAsTheirPagesSay)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString chosen = cfg->base + QStringLiteral("/chosen");
    QDir().mkpath(chosen);
    // The unnamed QFile creates an empty file and closes it at the end of the statement. It gives
    // the database list something to show.
    QFile(chosen + QStringLiteral("/picked.db3")).open(QIODevice::WriteOnly);
    auto f = open_dialog();
    const QByteArray before = read_all(ini.fileName());

    // Working directory: the choice goes into the edit only.
    QDir().mkpath(ini.ExportDir());
    prompts->pushPath(chosen);
    ctl<QPushButton>(*f, "choose_dir_btn")->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    // The folder dialog starts in the working folder stored so far, which was created above so
    // that it exists.
    EXPECT_EQ(prompts->requests[0].directory, ini.ExportDir());
    EXPECT_EQ(ctl<QLineEdit>(*f, "path_Edit")->text(), chosen);
    EXPECT_EQ(read_all(ini.fileName()), before);
    // Explore opens the folder in the edit, which at this point differs from the stored one.
    ctl<QPushButton>(*f, "explore_path_btn")->click();
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0], QUrl::fromLocalFile(chosen));

    // Database folder: written at once, the list shows its files.
    prompts->pushPath(chosen);
    ctl<QPushButton>(*f, "select_sqlite_btn")->click();
    EXPECT_EQ(prompts->requests[1].title, QStringLiteral("Select the SQLite-Directory"));
    EXPECT_EQ(ini.dbSQLitePath(), chosen);
    EXPECT_EQ(ctl<QLineEdit>(*f, "sqLitePath_edit")->text(), chosen);
    // Index 0 is the entry for a new database, so a file found in the list has an index of at
    // least 1; a missing one would give -1.
    EXPECT_GE(ctl<QComboBox>(*f, "dbDatabase_combo")->findText(QStringLiteral("picked.db3")), 1);

    // Export folders: the chosen format's folder is written at once; the root disables the buttons.
    auto* tree = ctl<QTreeWidget>(*f, "format_tree");
    emit tree->itemClicked(tree->topLevelItem(0)->child(1), 0);
    prompts->pushPath(chosen);
    ctl<QPushButton>(*f, "choose_exp_dir_btn")->click();
    EXPECT_EQ(ini.CSV1_Dir(), chosen);
    EXPECT_EQ(ctl<QLineEdit>(*f, "exp_ed")->text(), chosen);
    ctl<QPushButton>(*f, "explore_exp_btn")->click();
    // value(1) gives an empty address if nothing was opened, so a failure is reported here instead
    // of reading past the end of the list.
    EXPECT_EQ(opener->opened.value(1), QUrl::fromLocalFile(chosen));
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    EXPECT_FALSE(ctl<QPushButton>(*f, "choose_exp_dir_btn")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(*f, "explore_exp_btn")->isEnabled());

    // A cancelled choice changes nothing.
    prompts->pushPath(QString());
    // The empty path queued above is what a dismissed folder dialog returns, and the edit must
    // keep its text.
    ctl<QPushButton>(*f, "choose_dir_btn")->click();
    EXPECT_EQ(ctl<QLineEdit>(*f, "path_Edit")->text(), chosen);

    // The driver page: without the kernel module the red two-line notice; its address opens in the browser.
    T_FTDI_DETECT::resetInstance();
    // The driver check is pointed at folders that do not exist, so the outcome does not depend on
    // the machine the test runs on. The instance was reset first to start without an earlier
    // result.
    T_FTDI_DETECT::getInstance()._sysdir = cfg->base + QStringLiteral("/nosys");
    T_FTDI_DETECT::getInstance()._moduledir = cfg->base + QStringLiteral("/nomodules");
    f->selection(10);
    EXPECT_TRUE(ctl<QPlainTextEdit>(*f, "drv_detail_Memo")->toPlainText().startsWith(
        QStringLiteral("There are no FTDI Chip drivers installed on this Computer!")));
    EXPECT_EQ(ctl<QListWidget>(*f, "drv_list")->count(), 0);
    // A folder with the module's name below the system folder is what makes the driver count as
    // present.
    QDir().mkpath(cfg->base + QStringLiteral("/nosys/module/ftdi_sio"));
    // The driver list is filled when its page is entered, so the page is left and chosen again to
    // see the new folder.
    f->selection(0);
    f->selection(10);
    EXPECT_EQ(ctl<QListWidget>(*f, "drv_list")->count(), 1);
    EXPECT_TRUE(ctl<QPlainTextEdit>(*f, "drv_detail_Memo")->toPlainText().contains(QStringLiteral("=>")));
    QTest::mouseClick(ctl<QLabel>(*f, "orvelt_w672_Url"), Qt::LeftButton);
    // The third address opened: the working folder and the export folder came before it.
    ASSERT_EQ(opener->opened.size(), 3);
    EXPECT_EQ(opener->opened[2].scheme(), QStringLiteral("https"));
    if (qEnvironmentVariableIsSet("QUARLO_SHOT")) {
        f->selection(3);
        f->grab().save(qEnvironmentVariable("QUARLO_SHOT") + QStringLiteral(".folder.png"));
        f->selection(10);
        f->grab().save(qEnvironmentVariable("QUARLO_SHOT") + QStringLiteral(".usb.png"));
    }
    // The singleton outlives the test, so the one with the test's folders is dropped.
    T_FTDI_DETECT::resetInstance();
}

class NameEditorTest : public ConfigFormTest {
protected:
    // The settings are written before the dialog opens, because it reads them when it is shown.
    // With naming_convention off, the panel for names built from a prototype is visible, and page
    // 4 holds it.
    std::unique_ptr<Tconfig_Form> open_names(const char* prototype)
    {
        TIniHandler& ini = TIniHandler::getInstance();
        ini.naming_convention(false);
        ini.name_prototype(QLatin1String(prototype));
        auto f = open_dialog();
        f->selection(4);
        return f;
    }
    // A panel is named p followed by its element, such as pSN. The result is null when no visible
    // panel has that name, and a pointer is good until the next change rebuilds the row, so tests
    // look panels up again.
    QLabel* panel(Tconfig_Form& f, const char* element)
    {
        // Panels of a rebuild replace the old ones; the old ones only wait to be deleted.
        for (QLabel* l : f.findChildren<QLabel*>(QStringLiteral("p") + QLatin1String(element)))
            if (l->isVisibleTo(&f))
                return l;
        return nullptr;
    }
    QString preview(Tconfig_Form& f) { return ctl<QLabel>(f, "proto_lbl")->text(); }
    // The points are in the panel's own coordinates: it is gripped 5 pixels inside its corner and
    // moved sideways by dx. The move event between press and release is what carries it along.
    void drag(QWidget* p, int dx)
    {
        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(p, QPoint(5 + dx, 5));
        QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(5 + dx, 5));
    }
    void double_click(QListWidget* list, const char* text)
    {
        // value(0) gives null when nothing matches, and the ASSERT then leaves this helper before
        // the item is used.
        QListWidgetItem* it = list->findItems(QLatin1String(text), Qt::MatchExactly).value(0);
        ASSERT_NE(it, nullptr) << text;
        // The rectangle of an item is in the coordinates of the list's viewport, so the mouse
        // events below go to the viewport and not to the list.
        const QPoint at = list->visualItemRect(it).center();
        // As a mouse does it: press, release, the double click, release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(NameEditorTest, PanelsPreviewAndDraggingReorderTheStoredPrototype)
{
    auto f = open_names("&SN;&Start_Date;");
    ASSERT_NE(panel(*f, "SN"), nullptr);
    ASSERT_NE(panel(*f, "Start_Date"), nullptr);
    EXPECT_EQ(panel(*f, "SN")->width(), 30);
    EXPECT_EQ(panel(*f, "Start_Date")->width(), 80);
    EXPECT_EQ(panel(*f, "SN")->x(), 10);
    // The first panel starts at 10 and is 30 wide, and with a gap of 5 the next one starts at 45.
    EXPECT_EQ(panel(*f, "Start_Date")->x(), 45);
    EXPECT_EQ(preview(*f), QStringLiteral("SN_Start_Date.WZ5"));
    // The edits for the user texts can be used when their element is part of the prototype, which
    // is not the case here.
    EXPECT_FALSE(ctl<QLineEdit>(*f, "user_1_ed")->isEnabled());
    EXPECT_FALSE(ctl<QLineEdit>(*f, "user_2_ed")->isEnabled());
    if (qEnvironmentVariableIsSet("QUARLO_NAMES_SHOT"))
        f->grab().save(qEnvironmentVariable("QUARLO_NAMES_SHOT"));

    // The first panel dragged past the second: the order swaps.
    drag(panel(*f, "SN"), 120);
    // The order follows the left edges when the mouse is released. SN was moved from 10 to about
    // 130, well past Start_Date at 45, so it now comes second.
    EXPECT_EQ(preview(*f), QStringLiteral("Start_Date_SN.WZ5"));
    EXPECT_EQ(f->f_prototyp, QStringLiteral("&Start_Date;&SN;"));

    // Dragged beyond the left edge, a panel stops at 10 pixels while it is held.
    QLabel* sn = panel(*f, "SN");
    QTest::mousePress(sn, Qt::LeftButton, {}, QPoint(5, 5));
    // A held panel has another height, 31, which marks it as the one being dragged.
    EXPECT_EQ(sn->height(), 31);
    QTest::mouseMove(sn, QPoint(5 - 500, 5));
    // Moved 500 pixels to the left, it would leave the area, but it stops at 10. That is also
    // where Start_Date, now the first panel, begins, so both have the same left edge at the drop.
    EXPECT_EQ(sn->x(), 10);
    QTest::mouseRelease(sn, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(preview(*f), QStringLiteral("SN_Start_Date.WZ5")); // the dropped panel wins a tie

    // Double click: a chosen element goes, an unchosen one is appended.
    auto* available = ctl<QListWidget>(*f, "available");
    double_click(available, "SN");
    EXPECT_EQ(preview(*f), QStringLiteral("Start_Date.WZ5"));
    double_click(available, "SN");
    EXPECT_EQ(preview(*f), QStringLiteral("Start_Date_SN.WZ5"));
    double_click(available, "user_text_1");
    auto* user1 = ctl<QLineEdit>(*f, "user_1_ed");
    EXPECT_TRUE(user1->isEnabled());
    user1->setText(QStringLiteral("0123456789"));
    EXPECT_EQ(panel(*f, "user_text_1")->width(), 80);
    // The preview shows the typed text in place of the element's name, and the panel grows with
    // it: ten characters give 80 pixels.
    EXPECT_EQ(preview(*f), QStringLiteral("Start_Date_SN_0123456789.WZ5"));
    user1->clear();
    // An emptied text leaves its element in the row with the smallest width.
    EXPECT_EQ(panel(*f, "user_text_1")->width(), 30);

    // Nothing is written before OK; OK writes the new order.
    EXPECT_EQ(TIniHandler::getInstance().name_prototype(), QStringLiteral("&SN;&Start_Date;"));
    ctl<QPushButton>(*f, "ok_btn")->click();
    // The prototype keeps the element names and their order; the typed text belongs to a setting
    // of its own, which is empty here because the edit was cleared.
    EXPECT_EQ(TIniHandler::getInstance().name_prototype(), QStringLiteral("&Start_Date;&SN;&user_text_1;"));
    EXPECT_EQ(TIniHandler::getInstance().user_text_1(), QString());
}

TEST_F(NameEditorTest, EmptyPrototypeAndTheDefaultNamesBox)
{
    auto f = open_names("");
    EXPECT_EQ(preview(*f), QStringLiteral(".WZ5"));
    EXPECT_EQ(f->f_prototyp, QString());
    auto* check = ctl<QCheckBox>(*f, "default_name_check");
    // The box shows the stored naming_convention, which open_names turned off; ticking it hides
    // the panel at once, without OK.
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(ctl<QWidget>(*f, "name_Panel")->isVisible());
    check->setChecked(true);
    EXPECT_FALSE(ctl<QWidget>(*f, "name_Panel")->isVisible());
}

TEST_F(NameEditorTest, UserTextsRefuseFileNameCharactersTypedOrPasted)
{
    auto f = open_names("&user_text_1;");
    auto* user1 = ctl<QLineEdit>(*f, "user_1_ed");
    user1->setFocus();
    user1->setText(QStringLiteral("ab"));
    QTest::keyClick(user1, Qt::Key_Backslash);
    EXPECT_EQ(user1->text(), QStringLiteral("ab"));
    auto* hint = f->findChild<QLabel*>(QStringLiteral("fHintWindow"));
    ASSERT_NE(hint, nullptr);
    // Here the slash is refused too, since the text becomes part of a file name and not of a path.
    EXPECT_EQ(hint->text(), QStringLiteral("\" * / \\ : < > ? | are not allowed !"));
    QTest::keyClick(user1, Qt::Key_C);
    EXPECT_EQ(user1->text(), QStringLiteral("abc"));
    // The bubble is removed by deferred deletion, which needs the event loop. No loop runs in the
    // test body, so the pending deletions are carried out by hand before looking for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("fHintWindow")), nullptr);

    // Delete, Backspace and Ctrl+A act as in any edit.
    user1->setCursorPosition(0);
    QTest::keyClick(user1, Qt::Key_Delete);
    EXPECT_EQ(user1->text(), QStringLiteral("bc"));
    QTest::keyClick(user1, Qt::Key_End);
    QTest::keyClick(user1, Qt::Key_Backspace);
    EXPECT_EQ(user1->text(), QStringLiteral("b"));
    QTest::keyClick(user1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(user1->selectedText(), QStringLiteral("b"));

    // A paste cannot bring the refused characters in.
    QApplication::clipboard()->setText(QStringLiteral("x/y:z"));
    // The b is still selected from Ctrl+A, so the paste replaces it. Of x/y:z the slash and the
    // colon are dropped, which leaves xyz.
    QTest::keyClick(user1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(user1->text(), QStringLiteral("xyz"));
    EXPECT_EQ(preview(*f), QStringLiteral("xyz.WZ5"));
    ctl<QPushButton>(*f, "ok_btn")->click();
    // The cleaned text is what reaches the settings, so the refused characters cannot get into a
    // file name by way of the clipboard.
    EXPECT_EQ(TIniHandler::getInstance().user_text_1(), QStringLiteral("xyz"));
}

} // namespace
