// The first start as a new user meets it: the five dialogs in order, each
// writing its choice; quitting at the driver dialog ends the start and keeps
// the question for the next one; an existing catalogue is never emptied
// without asking.

#include "driving_prompts.h"
#include "main_fixture.h"

#include "core/Translator.h"
#include "core/WorkingDirHandler.h"
#include "device/FTDI_DETECT.h"
#include "mainwindow/first_start.h"
#include "mainwindow/first_start_dialogs.h"
#include "platform/atomic_file.h"
#include "platform/codepage1252.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cerrno>
#include <cstring>


namespace {

using namespace mwtest;

// Writes one translation file for the dialogs to find: UTF-16 text behind the byte order mark FF
// FE, one key=value pair per CRLF line. QString::utf16() gives the units in host byte order, so
// the mark fits only on a little-endian machine. An ASSERT that fails in here returns from this
// helper alone; the test is marked as failed but its caller runs on.
void writeLanguage(const QString& folder, const QString& file, const QString& name, const QString& next)
{
    const QString text = QStringLiteral("languageName=%1\r\nnext=%2\r\n").arg(name, next);
    QByteArray bytes("\xff\xfe", 2);
    // QString::size() counts 16-bit units, not bytes, hence the factor of two; "next" takes 8
    // bytes.
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(testenv::writeFile(folder + QLatin1Char('/') + file, bytes));
}

// Fixture for dialogs that run modally. A test queues one actor for each dialog it expects, in the
// order they appear, and only then starts them; the actor works the controls and closes the dialog
// from inside the modal call. The expectations about the dialog's state therefore sit in the
// lambdas, and those about stored results follow the call.
class FirstStartTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the language files below go into the program folder
        // it provides through cfg.
        MainWindowTest::SetUp();
        platform::setPromptService(driving);
        const QString languages = cfg->programFolder + QStringLiteral("/languages");
        // The two files differ in their "next" caption, so the text of the button alone tells
        // which language is active.
        writeLanguage(languages, QStringLiteral("english.lang"), QStringLiteral("English"), QStringLiteral("next"));
        writeLanguage(languages, QStringLiteral("deutsch.lang"), QStringLiteral("Deutsch"), QStringLiteral("weiter"));
        // The reset comes after the files are written, so that the translator made on the next
        // access finds them.
        TTranslator::resetInstance();
        // No driver on this machine unless a test says otherwise.
        T_FTDI_DETECT::resetInstance();
        // Both search folders point at the same empty directory, so a driver installed on the test
        // machine cannot change the result. A test that wants a driver creates the entry below
        // this folder.
        noDriver = testenv::freshDir("nodriver");
        T_FTDI_DETECT::getInstance()._sysdir = noDriver;
        T_FTDI_DETECT::getInstance()._moduledir = noDriver;
        ini().first_start(true);
    }
    // The singletons go before the base class cleans up, so none set up for this test's folders is
    // carried into the next test.
    void TearDown() override
    {
        T_FTDI_DETECT::resetInstance();
        TTranslator::resetInstance();
        MainWindowTest::TearDown();
    }
    // Fetched anew on each call and not kept as a reference, because a test may reset the instance
    // or move the settings to another folder midway.
    static TIniHandler& ini() { return TIniHandler::getInstance(); }
    void then(std::function<void(QDialog&)> act) { driving->actors.push_back(std::move(act)); }
    // An actor that accepts a dialog just as it opened, for the steps whose choices the test
    // doesn't care about.
    static std::function<void(QDialog&)> next() { return [](QDialog& d) { click(d, "next_btn"); }; }
    QString dbFolder() { return ini().dbSQLitePath(); }

    std::shared_ptr<DrivingPrompts> driving = std::make_shared<DrivingPrompts>();
    QString noDriver;
};

TEST(FirstStartLanguage, ProposedByTheUserLanguageIdentifier)
{
    // In a Windows language identifier the low ten bits hold the primary language and the bits
    // above them the region. 2055 is 2 * 1024 + 7 and 1031 is 1024 + 7, so Swiss and standard
    // German both give "Deutsch"; 13321 is 13 * 1024 + 9, an English variant. Spanish (1034) and 0
    // show the fallback to English.
    const struct {
        std::uint16_t id;
        const char* name;
    } cases[] = {{1031, "Deutsch"}, {2055, "Deutsch"}, {13321, "English"}, {1049, "Русский"},
                 {2077, "Svenska"}, {1034, "English"}, {0, "English"}};
    for (const auto& c : cases)
        EXPECT_EQ(first_start::proposed_language(c.id), QString::fromUtf8(c.name)) << c.id;
}

TEST_F(FirstStartTest, LanguageOfTheUserIsProposedSwitchedToAndStored)
{
    // The dialog gets the user's language as a value, which keeps the test independent of the
    // desktop it runs on. Identifier 2055 has no file of its own and must still lead to the German
    // one.
    Tfirststart_lang_Form d(nullptr, {QStringLiteral("Deutsch (Schweiz)"), QStringLiteral("Deutsch (Schweiz)"), 2055});
    then([](QDialog& f) {
        EXPECT_EQ(ctl<QComboBox>(f, "languages_combo")->currentText(), QStringLiteral("Deutsch"));
        EXPECT_EQ(ctl<QLabel>(f, "lang_code_lbl")->text(), QStringLiteral("2055"));
        EXPECT_EQ(ctl<QLabel>(f, "user_lang")->text(), QStringLiteral("Deutsch (Schweiz)"));
        // The captions follow the proposed language at once.
        EXPECT_EQ(ctl<QPushButton>(f, "next_btn")->text(), QStringLiteral("weiter"));
        click(f, "next_btn");
    });
    EXPECT_EQ(first_start::show_modal(d, nullptr), platform::mrOk);
    // The settings keep the file name while the translator reports the name written inside the
    // file, so both are checked.
    EXPECT_EQ(ini().Language(), QStringLiteral("deutsch.lang"));
    EXPECT_EQ(TTranslator::getInstance().Language(), QStringLiteral("Deutsch"));
}

TEST_F(FirstStartTest, LanguageWithoutAFileKeepsTheFirstEntryUntilTheUserPicksOne)
{
    ini().Language(QStringLiteral("old.lang"));
    Tfirststart_lang_Form d(nullptr, {QStringLiteral("русский"), QStringLiteral("русский"), 1049});
    then([](QDialog& f) {
        auto* combo = ctl<QComboBox>(f, "languages_combo");
        // No file is called "Русский", so the list stays on its first entry, and showing that
        // entry must not count as a choice: the stored "old.lang" survives.
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(ini().Language(), QStringLiteral("old.lang")); // nothing chosen yet
        combo->setCurrentIndex(combo->findText(QStringLiteral("English")));
        // The choice is stored as soon as the entry changes, before "next" is clicked. The second
        // change, to German, shows that a later pick replaces an earlier one.
        EXPECT_EQ(ini().Language(), QStringLiteral("english.lang"));
        EXPECT_EQ(ctl<QPushButton>(f, "next_btn")->text(), QStringLiteral("next"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Deutsch")));
        EXPECT_EQ(ctl<QPushButton>(f, "next_btn")->text(), QStringLiteral("weiter"));
        click(f, "next_btn");
    });
    first_start::show_modal(d, nullptr);
    EXPECT_EQ(ini().Language(), QStringLiteral("deutsch.lang"));
}

TEST_F(FirstStartTest, QuittingAtTheDriverDialogEndsTheStartAndAsksAgainNextTime)
{
    then(next());
    then([](QDialog& f) {
        EXPECT_TRUE(ctl<QPushButton>(f, "abbort_config_btn")->isVisible());
        EXPECT_TRUE(ctl<QPlainTextEdit>(f, "drv_detail_Memo")
                        ->toPlainText()
                        .startsWith(QStringLiteral("There are no FTDI-Chip USB Drivers installed on this Computer !\n")));
        click(f, "abbort_config_btn");
    });
    // False means that the start must not go on. The flag stays set, which is what brings the
    // questions back next time.
    EXPECT_FALSE(first_start::run_dialogs(nullptr, true));
    EXPECT_TRUE(ini().first_start());
    EXPECT_EQ(driving->shown, QStringList({"firststart_lang_Form", "first_start_FTDI_Chip_Form"}));

    // The program: no window, and nothing of the window saved.
    const QByteArray before = testenv::readFile(ini().fileName());
    // The first round used up its actors, so the same two steps are queued again, and before the
    // main form is built, since its constructor runs the dialogs. The bytes were read after the
    // first round, so whatever that round stored is already part of the comparison.
    then(next());
    then([](QDialog& f) { click(f, "abbort_config_btn"); });
    Tmain_Form m;
    EXPECT_FALSE(m.start_goes_on());
    // Closing the form is where window settings could be written; the byte comparison that follows
    // proves that an ended start leaves the file alone.
    m.close();
    EXPECT_EQ(testenv::readFile(ini().fileName()), before);
}

TEST_F(FirstStartTest, DriverFoundShowsItsDetailsAndTheAddressOpensInTheBrowser)
{
    // The entry has to exist before the form is constructed. It makes the detection report one
    // driver, and the quit button is then hidden.
    ASSERT_TRUE(QDir().mkpath(noDriver + QStringLiteral("/module/ftdi_sio")));
    Tfirst_start_FTDI_Chip_Form d;
    then([this](QDialog& f) {
        EXPECT_FALSE(ctl<QPushButton>(f, "abbort_config_btn")->isVisible());
        EXPECT_EQ(ctl<QListWidget>(f, "drv_list")->count(), 1);
        EXPECT_FALSE(ctl<QPlainTextEdit>(f, "drv_detail_Memo")->toPlainText().isEmpty());
        QLabel* url = ctl<QLabel>(f, "orvelt_w672_Url");
        // The release is sent straight to the label, without a real mouse. The changed button is
        // the left one, while the set of buttons still held is empty, as it is after a genuine
        // release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(url, &release);
        // The count is asserted before the element is read, so an address that did not open fails
        // the test and does not index an empty list.
        ASSERT_EQ(opener->opened.size(), 1);
        EXPECT_EQ(opener->opened[0], QUrl(first_start::kDriverDownloadUrl));
        click(f, "next_btn");
    });
    EXPECT_EQ(first_start::show_modal(d, nullptr), platform::mrOk);
}

TEST_F(FirstStartTest, AllFiveInOrderWriteTheirChoicesAndClearTheFlag)
{
    ASSERT_TRUE(testenv::writeFile(cfg->programFolder + QStringLiteral("/wd.ini"), "[directory]\r\nworkingdir=local\r\n"));
    // The handler is dropped so that the next access reads the wd.ini just written, giving the
    // test a known start from "local" before the third dialog switches to "roaming".
    TWorkingDirHandler::resetInstance();
    const QString localStore = ini().fileName();
    // Declared outside the actor because the dialog and its list are gone by the time the expected
    // language is worked out.
    QString firstEntry;
    then([&firstEntry](QDialog& f) {
        firstEntry = ctl<QComboBox>(f, "languages_combo")->itemText(0);
        click(f, "next_btn");
    });
    then(next());
    then([](QDialog& f) {
        ctl<QRadioButton>(f, "roaming_radio")->setChecked(true);
        click(f, "next_btn");
    });
    then([](QDialog& f) {
        EXPECT_TRUE(ctl<QRadioButton>(f, "autoprobe_no")->isChecked()); // the stored values
        EXPECT_TRUE(ctl<QRadioButton>(f, "device_change_yes")->isChecked());
        ctl<QRadioButton>(f, "autoprobe_yes")->setChecked(true);
        ctl<QRadioButton>(f, "device_change_no")->setChecked(true);
        click(f, "next_btn");
    });
    then([](QDialog& f) {
        EXPECT_EQ(ctl<QComboBox>(f, "dbDatabase_combo")->currentText(), QStringLiteral("Create new Database:"));
        ctl<QLineEdit>(f, "dbName_edit")->setText(QStringLiteral("mine.db3"));
        click(f, "next_btn");
    });
    // The second argument, true, is what includes the user data dialog; with false the sequence
    // has four dialogs.
    ASSERT_TRUE(first_start::run_dialogs(nullptr, true));
    EXPECT_EQ(driving->shown, QStringList({"firststart_lang_Form", "first_start_FTDI_Chip_Form", "firststart_admin",
                                           "first_start_device_Form", "first_start_db_Form"}));
    EXPECT_EQ(TWorkingDirHandler::getInstance().working_dir_convention(), QStringLiteral("roaming"));
    // The rest of the choices live in the roaming root's store, which the next start reads.
    EXPECT_TRUE(ini().fileName().startsWith(cfg->roamingData)) << ini().fileName().toStdString();
    // Dropping the instance forces a fresh read, so the checks below see what reached the store
    // and not values still held in memory.
    TIniHandler::resetInstance();
    EXPECT_FALSE(ini().first_start());
    EXPECT_TRUE(ini().autoprobe());
    EXPECT_FALSE(ini().device_change_detect());
    // The desktop's language where a file has it: German here, English for an English or a
    // C desktop; any other leaves the first entry.
    const QLocale::Language desktop = QLocale::system().language();
    // The expected name depends on the machine running the test. On a French desktop, for example,
    // it is whatever stood first in the list, and the check below turns "Deutsch" into
    // deutsch.lang and anything else into english.lang.
    const QString proposed = desktop == QLocale::German                              ? QStringLiteral("Deutsch")
                             : desktop == QLocale::English || desktop == QLocale::C ? QStringLiteral("English")
                                                                                    : firstEntry;
    EXPECT_EQ(ini().Language(), proposed == QLatin1String("Deutsch") ? QStringLiteral("deutsch.lang")
                                                                     : QStringLiteral("english.lang"))
        << proposed.toStdString();
    EXPECT_EQ(ini().dbName(), QStringLiteral("mine.db3"));
    EXPECT_TRUE(QFileInfo(dbFolder() + QStringLiteral("/mine.db3")).size() > 0);
    // The settings file must have moved along with the chosen convention, away from the local one
    // noted at the beginning.
    EXPECT_NE(localStore, ini().fileName());
}

TEST_F(FirstStartTest, WithoutAdministratorNoUserDataDialogAndWdIniUntouched)
{
    const QByteArray wd = "[directory]\r\nworkingdir=local\r\n";
    ASSERT_TRUE(testenv::writeFile(cfg->programFolder + QStringLiteral("/wd.ini"), wd));
    // Four actors for four dialogs: language, driver, device and database.
    for (int i = 0; i < 4; ++i)
        then(next());
    ASSERT_TRUE(first_start::run_dialogs(nullptr, false));
    EXPECT_FALSE(driving->shown.contains(QStringLiteral("firststart_admin")));
    EXPECT_EQ(testenv::readFile(cfg->programFolder + QStringLiteral("/wd.ini")), wd);
    EXPECT_FALSE(ini().first_start());
    // A second start asks nothing.
    EXPECT_TRUE(first_start::run_dialogs(nullptr, true));
    // The count still stands at four although the second call passes true: the cleared flag alone
    // decides, and the call returns true at once.
    EXPECT_EQ(driving->shown.size(), 4);
}

// A settings file that takes no write, holding the flag as the shipped file
// does: the start says so once and runs on the defaults, no dialog asks for
// choices that could not be kept.
TEST_F(FirstStartTest, ASettingsFileThatTakesNoWriteIsToldAndNoDialogIsShown)
{
    const QByteArray before = testenv::readFile(ini().fileName());
    // Without the flag in the file no dialog would be due anyway, and the test would pass for the
    // wrong reason.
    ASSERT_TRUE(before.contains("first_start=1")) << before.toStdString();
    driving->scriptedWhenNoActor = true;
    platform::setDiskGate(std::make_shared<platform::RefusingDisk>(EROFS));
    // Acts as a scope guard. A shared_ptr built with a deleter calls it even when the pointer is
    // null, so the disk gate is lifted on every way out, including an ASSERT that returns early.
    const std::shared_ptr<void> diskBack(nullptr, [](void*) { platform::setDiskGate(nullptr); });
    // True here means that the program goes on despite the failed write, unlike quitting at the
    // driver dialog.
    EXPECT_TRUE(first_start::run_dialogs(nullptr, false));
    EXPECT_TRUE(driving->shown.isEmpty()) << driving->shown.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(driving->requests.size(), 1);
    EXPECT_EQ(driving->requests[0].icon, platform::PromptIcon::Warning);
    EXPECT_TRUE(driving->requests[0].text.contains(ini().fileName())) << driving->requests[0].text.toStdString();
    EXPECT_TRUE(driving->requests[0].text.contains(QString::fromLocal8Bit(std::strerror(EROFS))))
        << driving->requests[0].text.toStdString();
    EXPECT_EQ(testenv::readFile(ini().fileName()), before);
}

TEST_F(FirstStartTest, DatabaseDialogKeepsAnExistingCatalogueAndAsksBeforeEmptyingOne)
{
    ASSERT_TRUE(QDir().mkpath(dbFolder()));
    const QString kept = dbFolder() + QStringLiteral("/kept.db3");
    // The content is no SQLite database on purpose: a plain text makes any write to the file
    // visible in a byte comparison.
    ASSERT_TRUE(testenv::writeFile(kept, "not touched"));
    // Stored without its ending; the dialog has to match it to kept.db3 and writes back the full
    // name.
    ini().dbName(QStringLiteral("kept"));

    // The stored name of an existing file: "next" keeps it as it is.
    {
        Tfirst_start_db_Form d;
        then([](QDialog& f) {
            EXPECT_EQ(ctl<QComboBox>(f, "dbDatabase_combo")->currentText(), QStringLiteral("kept.db3"));
            EXPECT_FALSE(ctl<QLineEdit>(f, "dbName_edit")->isVisible());
            click(f, "next_btn");
        });
        EXPECT_EQ(first_start::show_modal(d, nullptr), platform::mrOk);
        EXPECT_EQ(testenv::readFile(kept), QByteArray("not touched"));
        EXPECT_EQ(ini().dbName(), QStringLiteral("kept.db3"));
    }
    // The new-database entry with that same name asks; "No" leaves the file and the dialog open.
    {
        Tfirst_start_db_Form d;
        then([this, &kept](QDialog& f) {
            auto* combo = ctl<QComboBox>(f, "dbDatabase_combo");
            // Entry 0 is "Create new Database:"; choosing it reveals the name field, which still
            // holds the existing name, so "next" runs into the question.
            combo->setCurrentIndex(0);
            EXPECT_TRUE(ctl<QLineEdit>(f, "dbName_edit")->isVisible());
            // The answer is queued before the click because the question is asked and answered
            // within it.
            driving->pushResult(platform::mrNo);
            click(f, "next_btn");
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(testenv::readFile(kept), QByteArray("not touched"));
            ASSERT_EQ(driving->requests.size(), 1);
            EXPECT_EQ(driving->requests[0].buttons, QList<platform::ModalResult>({platform::mrYes, platform::mrNo}));
            // A name that would leave the folder is refused.
            ctl<QLineEdit>(f, "dbName_edit")->setText(QStringLiteral("../x.db3"));
            click(f, "next_btn");
            EXPECT_TRUE(f.isVisible());
            ctl<QLineEdit>(f, "dbName_edit")->setText(QStringLiteral("fresh.db3"));
            click(f, "next_btn");
        });
        EXPECT_EQ(first_start::show_modal(d, nullptr), platform::mrOk);
        // One request is the question about kept.db3, the other the refusal of "../x.db3"; the
        // unused name fresh.db3 raises none.
        EXPECT_EQ(driving->requests.size(), 2);
        EXPECT_EQ(testenv::readFile(kept), QByteArray("not touched"));
        EXPECT_GT(QFileInfo(dbFolder() + QStringLiteral("/fresh.db3")).size(), 0);
        EXPECT_EQ(ini().dbName(), QStringLiteral("fresh.db3"));
    }
}

// "Create new Database:" over an existing catalogue, its name typed with or
// without ".db3": asked first; Yes starts an empty catalogue, keeps the old
// one under a dated name and says where.
TEST_F(FirstStartTest, DatabaseDialogOverAnExistingCatalogueKeepsTheOldOneAside)
{
    // Creating a catalogue runs this script, so it must be in place before the first
    // Create_new_database below.
    ASSERT_TRUE(testenv::writeFile(T_SQLite::script_path(),
                                   testenv::readFile(testenv::binDir() + QStringLiteral("/cfg/quarlo5.sql"))));
    for (const char* typed : {"second", "second.db3"}) {
        SCOPED_TRACE(typed);
        const QString folder = testenv::freshDir(QStringLiteral("firstdb"));
        ini().dbSQLitePath(folder);
        ini().dbName(QStringLiteral("second"));
        T_SQLite::resetInstance();
        T_SQLite::get_instance().Create_new_database();
        // A single serial number marks the old catalogue, so that it can be told from the new one
        // afterwards.
        T_SQLite::get_instance().add_SN(QStringLiteral("4711"));
        // The settings are pointed at another name and the instance is dropped, so the dialog does
        // not find "second" as the current catalogue; the user reaches it only by typing its name.
        ini().dbName(QStringLiteral("quarlo5"));
        T_SQLite::resetInstance();
        // The fixture's list grows over both rounds of the loop; clearing it lets each round count
        // its own requests from zero.
        driving->requests.clear();
        Tfirst_start_db_Form d;
        then([&](QDialog& f) {
            ctl<QComboBox>(f, "dbDatabase_combo")->setCurrentIndex(0);
            ctl<QLineEdit>(f, "dbName_edit")->setText(QLatin1String(typed));
            driving->pushResult(platform::mrYes);
            click(f, "next_btn");
        });
        EXPECT_EQ(first_start::show_modal(d, nullptr), platform::mrOk);
        // First the question whether to replace the catalogue, then the message naming the place
        // of the old one.
        ASSERT_EQ(driving->requests.size(), 2);
        EXPECT_TRUE(driving->requests[0].text.contains(QStringLiteral("already exists")));
        // The pattern requires an underscore after the name, so it finds the file set aside but
        // not the new second.db3.
        const QStringList kept = QDir(folder).entryList({QStringLiteral("second_*.db3")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(driving->requests[1].text.contains(folder + QLatin1Char('/') + kept[0]));
        EXPECT_EQ(T_SQLite::database_path(), folder + QStringLiteral("/second.db3"));
        EXPECT_TRUE(T_SQLite::get_instance().get_serials().isEmpty());
        // The old file is opened directly by its path, beside the current catalogue, to prove that
        // its rows survived and not just its name.
        TSQLiteDatabase old(folder + QLatin1Char('/') + kept[0]);
        EXPECT_EQ(old.query(QStringLiteral("select sn from serials")).text_field(0), QStringLiteral("4711"));
        T_SQLite::resetInstance();
    }
}

TEST_F(FirstStartTest, DatabaseFolderChosenIsStoredAtOnceAndListed)
{
    const QString other = testenv::freshDir("otherdb");
    ASSERT_TRUE(testenv::writeFile(other + QStringLiteral("/a.db3"), "x"));
    Tfirst_start_db_Form d;
    then([&](QDialog& f) {
        // The folder is queued first, since the click opens the folder prompt and takes the answer
        // at once.
        driving->pushPath(other);
        click(f, "selectPath_btn");
        EXPECT_EQ(driving->requests.back().title, QStringLiteral("Select the SQLite-Directory"));
        EXPECT_EQ(ctl<QLineEdit>(f, "sqLitePath_edit")->text(), other);
        EXPECT_EQ(ini().dbSQLitePath(), other);
        auto* combo = ctl<QComboBox>(f, "dbDatabase_combo");
        // Two entries: the one for a new database and a.db3, the only file in the chosen folder.
        ASSERT_EQ(combo->count(), 2);
        combo->setCurrentIndex(1);
        EXPECT_EQ(ctl<QLineEdit>(f, "dbName_edit")->text(), QStringLiteral("a.db3"));
        // Typing picks no entry; Return still means "next".
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QCoreApplication::sendEvent(combo, &typed);
        // A plain combo box would jump to the entry starting with the typed letter, here "Create
        // new Database:" at index 0. The selection must stay on a.db3.
        EXPECT_EQ(combo->currentIndex(), 1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Return is this actor's only way of closing the dialog, so the mrOk below proves that the
        // key was taken as "next".
        QCoreApplication::sendEvent(combo, &enter);
    });
    EXPECT_EQ(first_start::show_modal(d, nullptr), platform::mrOk);
    EXPECT_EQ(ini().dbName(), QStringLiteral("a.db3"));
    EXPECT_EQ(testenv::readFile(other + QStringLiteral("/a.db3")), QByteArray("x"));
}

} // namespace
