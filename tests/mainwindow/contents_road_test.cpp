// The road to a read, as the program walks it: connect (the scan), the table
// of contents, select, read, with the context changed before a step: files
// sorted by hand, the data folder not mounted, a table of contents that
// failed, another logger at the port. After each step the files on disk, the
// catalogue rows (read with sqlite3) and the connection history agree. The
// steps after the read go on to a write, a save as WZ5, a scan and the Data
// window.

#include "logger_window.h"

#include "data/catalogue_fixture.h"
#include "data/db_form_links.h"
#include "data/db_handler.h"
#include "data/site_info.h"
#include "data/wz5_fixture.h"
#include "mainwindow/main_programming.h"
#include "mainwindow/main_wizard.h"
#include "mainwindow/main_wizard_pages.h"
#include "modal.h"
#include "platform/presence.h"
#include "viewer/new_viewer.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

namespace {

using namespace loggerwin;

// Logger A with three recordings and a battery of 55 %.
Logger pegelB()
{
    Logger a = ordinaryA;
    a.serial = 5150;
    return a;
}
constexpr int batteryA = 55;
constexpr int batteryB = 90;
const std::uint32_t starts[] = {base, base + 10000, base + 20000};

enum class Step {
    SortByHand,      // two files moved into a site folder, one renamed, then connected and read
    SiteEmptied,     // two files sorted into a site folder, then deleted there (the folder kept), connected and read
    Unmounted,       // the data folder is an empty mount point, then connected and read
    DataEmptied,     // the data folder emptied by hand (its backup folder with it), then connected and read
    ContentsFailed,  // the table of contents fails, the logger answers again, then read
    ContentsFailedOther, // the table of contents fails, another logger is plugged, then read
    OtherRefused,    // another logger is plugged after the table of contents, then read
    RefreshMeetsOther, // another logger is plugged, then the table of contents is asked for
    WriteMeetsOther,   // a set-up typed, a logger of the same kind plugged, then written and saved
    WriteMeetsOtherGroup, // a set-up typed, a logger of another group plugged, then written
    EjuCopySaved,      // a stored recording exported as EJU, imported and saved as WZ5
    WizardScanSiteOpen, // another logger's file put in the data folder, the wizard scans with Site Info open
    DataWindowLists,   // a stored file overwritten by another logger's recording, then the Data window lists it
    DataWindowOpens,   // the Data window lists, the file is overwritten, then the row is opened
    StickScanned,      // the files taken onto a stick, the stick scanned in the Data window, then connected and read
    HandMountAway,     // the data folder's disk, mounted by hand, away at the next start, then connected and read
};

struct RoadCase {
    const char* name;
    Step step;
};

class ContentsRoad : public LoggerWindowTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    static void set_up_logger(quarlo_sim::SimLogger& s, const Logger& l, int battery, int recordings)
    {
        s.state() = quarlo_sim::LoggerState{};
        set_up(s, l);
        s.state().parameters[8][4] = std::uint8_t(battery);
        for (int i = 1; i < recordings; ++i)
            s.memory().write(quarlo_sim::Recording{starts[i], 10, 0x0002, 3});
    }
    void plug_in(const Logger& l, int battery, int recordings)
    {
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            set_up_logger(s, l, battery, recordings);
            return 0;
        });
    }
    // The program started with A at the port, its three recordings read and stored.
    void start_and_store_all()
    {
        ASSERT_NO_FATAL_FAILURE(start_with_only(pegelB()));
        plug_in(pegelB(), batteryA, 3);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 3; }))
            << status().toStdString();
        w->select_all_btn->click();
        w->read_btn->click();
        // A file is written before its row: both are waited for.
        ASSERT_TRUE(waitUntil([&] { return quiet() && stored_files().size() == 3 && rows(pegelB().serial).size() == 3; }))
            << status().toStdString();
        ASSERT_EQ(rows(pegelB().serial), stored_files());
    }
    // The program started again: it finds the logger and reads its table of contents, no scan of the files.
    void restart()
    {
        close();
        T_SQLite::resetInstance();
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 3; }))
            << status().toStdString();
    }
    void press(QAction* a)
    {
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    QString folder() const { return TIniHandler::getInstance().ExportDir(); }
    // The recordings' files in the data folder (the backup copies excepted), sorted.
    QStringList stored_files() const
    {
        QStringList out;
        QDirIterator it(folder(), {QStringLiteral("*.WZ5")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir::cleanPath(it.next());
            if (!f.startsWith(QDir::cleanPath(folder() + QStringLiteral("/back/"))))
                out << f;
        }
        out.sort();
        return out;
    }
    // The files the catalogue names for the serial number, sorted.
    static QStringList rows(int sn)
    {
        const QString out = cattest::sqlite3(
            T_SQLite::database_path(),
            QStringLiteral("select d.file_path || '|' || d.file_name from devices d join serials s using (sn_id) "
                           "where s.sn = %1")
                .arg(sn));
        QStringList files;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            files << QDir::cleanPath(line.section(QLatin1Char('|'), 0, 0) + QLatin1Char('/') +
                                     line.section(QLatin1Char('|'), 1));
        files.sort();
        return files;
    }
    // The connection history: "serial:battery" per row.
    static QStringList history()
    {
        return cattest::sqlite3(T_SQLite::database_path(),
                                QStringLiteral("select s.sn || ':' || cast(r.battery as integer) from read_connect r "
                                               "join serials s using (sn_id) order by r.id"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString told() const
    {
        QStringList all;
        for (const auto& r : prompts->requests)
            all << r.text;
        return all.join(QStringLiteral(" || "));
    }
    bool stored_shown(int row) const
    {
        return w->Record_overview1->topLevelItem(row)->data(0, Qt::UserRole + 1).toString() == QStringLiteral("1");
    }
    QString device_row_text() const
    {
        return w->device_listview->topLevelItemCount() > 0 ? w->device_listview->topLevelItem(0)->text(1) : QString();
    }
    // A read as the user does it: F4, then the window busy until it is done.
    void read_all()
    {
        prompts->requests.clear();
        if (w->Record_overview1->topLevelItemCount() > 0)
            w->select_all_btn->click();
        press(w->Read1);
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return quiet(); })) << status().toStdString();
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return quiet(); })) << status().toStdString();
    }
    // The box that names another logger comes once its table of contents has ended, after the read.
    void wait_told(const QString& text)
    {
        ASSERT_TRUE(waitUntil([&] { return quiet() && told().contains(text); })) << told().toStdString();
    }
    QByteArray hash_of_file(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray();
    }
    // Function codes of what was written to the logger at the port.
    std::vector<int> logger_writes() const
    {
        std::vector<int> out;
        for (const auto& r : sims.front()->requests())
            if (r.function == 93 || r.function == 31 || r.function == 36 || r.function == 95)
                out.push_back(r.function);
        return out;
    }
    // Another logger's recording, as a colleague's copy of it would come.
    static void write_other_recording(const QString& path, int sn)
    {
        T_MesuredData rec = wz5test::recording(0x0002);
        rec.device_info.SN = sn;
        rec.device_info.Identity = QStringLiteral("CHOICE %1").arg(sn);
        T_File_Handler::get_instance().write_single_file(false, QString(), path, rec);
    }
    // The Data window as the "Database" menu shows it (modal): `act` runs while it is up.
    void in_data_window(const std::function<void(QDialog&)>& act)
    {
        bool acted = false;
        testenv::onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            acted = true;
            dialog->close();
        }, testenv::patienceMs);
        w->links.show_db_form();
        EXPECT_TRUE(acted);
    }
    // The file names the Data window's View page lists for the serial number chosen by a click.
    static QStringList listed_names(QDialog& data, int sn)
    {
        auto* serials = data.findChild<QTableWidget*>(QStringLiteral("serial_grid"));
        auto* files = data.findChild<QTableView*>(QStringLiteral("file_grid"));
        if (!serials || !files)
            return {QStringLiteral("no grids")};
        for (int r = 0; r < serials->rowCount(); ++r)
            if (serials->item(r, 1) && serials->item(r, 1)->text() == QString::number(sn)) {
                QTest::mouseClick(serials->viewport(), Qt::LeftButton, {}, serials->visualItemRect(serials->item(r, 1)).center());
                break;
            }
        QStringList names;
        for (int r = 0; r < files->model()->rowCount(); ++r)
            names << files->model()->index(r, 7).data().toString();
        names.removeAll(QString());
        names.sort();
        return names;
    }
    // The table of contents asked for while the logger is silent.
    void contents_fail()
    {
        sims.front()->setSilentFrom(1);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }))
            << status().toStdString();
        // Nothing of the list before is left to read from.
        EXPECT_EQ(w->Record_overview1->topLevelItemCount(), 0);
        EXPECT_EQ(w->Record_overview2->topLevelItemCount(), 0);
        sims.front()->setSilentFrom(0);
    }
};

TEST_P(ContentsRoad, FilesCatalogueAndHistoryAgreeAfterEachStep)
{
    const RoadCase c = GetParam();
    const Logger a = pegelB();
    Logger b = ordinaryB;
    b.serial = 2002;
    b.start = base + 86400 * 4;
    ASSERT_NO_FATAL_FAILURE(start_and_store_all());
    const QStringList first = stored_files();

    switch (c.step) {
    case Step::SortByHand: {
        // As a hydrologist sorts the files: two into the site's folder, one renamed.
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("Pegel A")));
        const QStringList now = {folder() + QStringLiteral("/Pegel A/") + QFileInfo(first[0]).fileName(),
                                 folder() + QStringLiteral("/Pegel A/") + QFileInfo(first[1]).fileName(),
                                 folder() + QStringLiteral("/Brunnen sechs.WZ5")};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(QFile::rename(first[i], now[i]));
        ASSERT_NO_FATAL_FAILURE(restart());
        // Connected: every row names the file where it lies, every recording is drawn stored.
        EXPECT_EQ(rows(a.serial), stored_files());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(stored_shown(i)) << i;
        ASSERT_NO_FATAL_FAILURE(read_all());
        // Read: nothing stored again, the user told where each one lies.
        QStringList expected;
        for (const QString& f : now)
            expected << QDir::cleanPath(f);
        expected.sort();
        EXPECT_EQ(stored_files(), expected) << told().toStdString();
        EXPECT_EQ(rows(a.serial), stored_files());
        for (const QString& f : now)
            EXPECT_TRUE(told().contains(QDir::toNativeSeparators(f))) << told().toStdString();
        break;
    }
    case Step::SiteEmptied: {
        const QString site = folder() + QStringLiteral("/Pegel A");
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("Pegel A")));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(QFile::rename(first[i], site + QLatin1Char('/') + QFileInfo(first[i]).fileName()));
        ASSERT_NO_FATAL_FAILURE(restart());
        ASSERT_NO_FATAL_FAILURE(read_all());
        ASSERT_EQ(rows(a.serial), stored_files());
        // Deleted by hand; the empty folder is no disk away.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(QFile::remove(site + QLatin1Char('/') + QFileInfo(first[i]).fileName()));
        ASSERT_NO_FATAL_FAILURE(restart());
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            shown += stored_shown(i) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        ASSERT_NO_FATAL_FAILURE(read_all());
        // Stored again where a read stores: each recording in one file, one row each.
        EXPECT_EQ(stored_files(), first) << told().toStdString();
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    case Step::DataEmptied: {
        // A season's recordings moved to an archive folder: an ordinary folder whose files are gone.
        const QString archive = folder() + QStringLiteral(".season");
        ASSERT_TRUE(QDir().rename(folder(), archive));
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_NO_FATAL_FAILURE(restart());
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(stored_shown(i)) << i;
        ASSERT_NO_FATAL_FAILURE(read_all());
        EXPECT_FALSE(told().contains(QStringLiteral("Already stored"))) << told().toStdString();
        EXPECT_EQ(stored_files(), first) << told().toStdString();
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    case Step::Unmounted: {
        // The drive is not mounted: the mount point, named by the table of
        // file systems, is an empty folder.
        const QString away = folder() + QStringLiteral(".mounted");
        ASSERT_TRUE(QDir().rename(folder(), away));
        ASSERT_TRUE(QDir().mkpath(folder()));
        const QString tables = testenv::freshDir("road_mount_tables");
        ASSERT_TRUE(testenv::writeFile(tables + "/fstab", "/dev/sdz1\t" + folder().toUtf8() + "\text4\tnoauto\t0\t2\n"));
        platform::set_mount_tables(tables + "/mountinfo", tables + "/fstab");
        const std::shared_ptr<void> mounted_again(nullptr, [](void*) { platform::set_mount_tables({}, {}); });
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(rows(a.serial), first) << "connecting settles nothing against a folder that cannot be seen";
        ASSERT_NO_FATAL_FAILURE(read_all());
        EXPECT_TRUE(stored_files().isEmpty()) << stored_files().join(" | ").toStdString();
        EXPECT_EQ(rows(a.serial), first);
        EXPECT_TRUE(told().contains(QStringLiteral("Already stored"))) << told().toStdString();
        // Mounted again: the files and their rows are as they were.
        platform::set_mount_tables({}, {});
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(QDir().rename(away, folder()));
        EXPECT_EQ(stored_files(), first);
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    case Step::StickScanned: {
        // A colleague takes the files; the stick is scanned in the Data window before it goes back.
        const QString stick = testenv::freshDir("road_stick");
        QStringList on_stick;
        for (const QString& f : first) {
            on_stick << stick + QLatin1Char('/') + QFileInfo(f).fileName();
            ASSERT_TRUE(QFile::rename(f, on_stick.back()));
        }
        EXPECT_EQ(T_DB_Handler::getInstance().scan(stick, nullptr, nullptr, nullptr).registered, 3);
        ASSERT_NO_FATAL_FAILURE(restart());
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(stored_shown(i)) << i;
        ASSERT_NO_FATAL_FAILURE(read_all());
        // Stored again in the working folder, the stick's copies named.
        EXPECT_EQ(stored_files().size(), 3) << told().toStdString();
        for (const QString& f : on_stick)
            EXPECT_TRUE(told().contains(QDir::toNativeSeparators(f))) << told().toStdString();
        QStringList both = stored_files() + on_stick;
        both.sort();
        EXPECT_EQ(rows(a.serial), both);
        break;
    }
    case Step::HandMountAway: {
        // Mounted by hand, no line in the table of file systems: only the devices tell.
        const QString point = QDir::cleanPath(folder());
        bool mounted = true;
        platform::set_device_probe([&](const QString& f) -> std::optional<std::uint64_t> {
            const QString c = QDir::cleanPath(f);
            if (!QFileInfo::exists(c))
                return std::nullopt;
            return mounted && (c == point || c.startsWith(point + QLatin1Char('/'))) ? 2 : 1;
        });
        const std::shared_ptr<void> probe_back(nullptr, [](void*) { platform::set_device_probe({}); });
        // A recording stored while it is mounted (its file deleted, read again).
        ASSERT_TRUE(QFile::remove(first[2]));
        ASSERT_NO_FATAL_FAILURE(restart());
        ASSERT_NO_FATAL_FAILURE(read_all());
        ASSERT_EQ(stored_files(), first);
        const QString away = point + QStringLiteral(".mounted");
        ASSERT_TRUE(QDir().rename(point, away));
        ASSERT_TRUE(QDir().mkpath(point));
        mounted = false;
        ASSERT_NO_FATAL_FAILURE(restart());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(stored_shown(i)) << i;
        ASSERT_NO_FATAL_FAILURE(read_all());
        QStringList under;
        for (QDirIterator it(point, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            under << it.next();
        EXPECT_EQ(under, QStringList()) << told().toStdString();
        EXPECT_EQ(rows(a.serial), first);
        EXPECT_TRUE(told().contains(QStringLiteral("Already stored"))) << told().toStdString();
        ASSERT_TRUE(QDir(point).removeRecursively());
        ASSERT_TRUE(QDir().rename(away, point));
        mounted = true;
        EXPECT_EQ(stored_files(), first);
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    case Step::ContentsFailed: {
        // The logger's memory was cleared and it records anew; the table of contents then fails.
        Logger again = a;
        again.start = base + 40000;
        plug_in(again, batteryA, 1);
        ASSERT_NO_FATAL_FAILURE(contents_fail());
        const QStringList history_before = history();
        ASSERT_NO_FATAL_FAILURE(read_all());
        // The read read the identity and contents first and stored the logger's own recording.
        const QStringList now = stored_files();
        ASSERT_EQ(now.size(), 4) << status().toStdString() << " | " << told().toStdString();
        QStringList added = now;
        for (const QString& f : first)
            added.removeAll(f);
        ASSERT_EQ(added.size(), 1);
        expect_file_of(QFileInfo(added[0]).fileName(), a);
        EXPECT_EQ(status(), QStringLiteral("Data / Records read"));
        EXPECT_EQ(rows(a.serial), now);
        EXPECT_EQ(history(), history_before + QStringList{QStringLiteral("5150:%1").arg(batteryA)});
        break;
    }
    case Step::ContentsFailedOther: {
        ASSERT_NO_FATAL_FAILURE(contents_fail());
        plug_in(b, batteryB, 1);
        const QStringList history_before = history();
        ASSERT_NO_FATAL_FAILURE(read_all());
        // Nothing read from B: the user is told which logger is there now.
        ASSERT_NO_FATAL_FAILURE(wait_told(QStringLiteral("Another logger is connected now: SN 2002")));
        EXPECT_NE(status(), QStringLiteral("Data / Records read"));
        EXPECT_EQ(stored_files(), first);
        EXPECT_EQ(rows(a.serial), first);
        EXPECT_TRUE(rows(b.serial).isEmpty());
        EXPECT_EQ(history(), history_before);
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
        break;
    }
    case Step::OtherRefused: {
        plug_in(b, batteryB, 1);
        const QStringList history_before = history();
        ASSERT_NO_FATAL_FAILURE(read_all());
        ASSERT_NO_FATAL_FAILURE(wait_told(QStringLiteral("Another logger is connected now: SN 2002")));
        // The refused read booked nothing, for A nor for B.
        EXPECT_EQ(history(), history_before);
        EXPECT_EQ(stored_files(), first);
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
        // Read again: B's own connection, with B's battery.
        ASSERT_NO_FATAL_FAILURE(read_all());
        ASSERT_EQ(stored_files().size(), 4) << status().toStdString();
        EXPECT_EQ(history(), history_before + QStringList{QStringLiteral("2002:%1").arg(batteryB)});
        EXPECT_EQ(rows(b.serial).size(), 1);
        break;
    }
    case Step::RefreshMeetsOther: {
        plug_in(b, batteryB, 1);
        prompts->requests.clear();
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 2002; }))
            << status().toStdString();
        EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    case Step::WriteMeetsOther:
    case Step::WriteMeetsOtherGroup: {
        const bool same_kind = c.step == Step::WriteMeetsOther;
        Logger other = same_kind ? a : b;
        other.serial = same_kind ? 6160 : 2002;
        // The user types a comment for A on the programming page.
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        auto* comment = w->findChild<QPlainTextEdit*>(QStringLiteral("dev_comment"));
        ASSERT_NE(comment, nullptr);
        comment->setFocus();
        QTest::keyClicks(comment, QStringLiteral("Pegel B am Wehr"));
        plug_in(other, batteryB, 1);
        sims.front()->clearRequests();
        prompts->requests.clear();
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] {
            return quiet() && w->A_Device_Handler->device().SN() == other.serial &&
                   w->Record_overview1->topLevelItemCount() == 1;
        })) << status().toStdString();
        QApplication::processEvents();
        EXPECT_TRUE(logger_writes().empty()) << "nothing written into the other logger";
        EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN %1").arg(other.serial)))
            << told().toStdString();
        // The device model holds the logger's own set-up: its identity names it.
        EXPECT_EQ(w->A_Device_Handler->device().Identity(), other.identity());
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :%1").arg(other.serial)));
        if (!same_kind) {
            // Another kind of logger: its own set-up is shown, and the user is told so.
            EXPECT_TRUE(told().contains(QStringLiteral("was made for another Device Class/Group"))) << told().toStdString();
            EXPECT_EQ(comment->toPlainText(), QString());
            break;
        }
        EXPECT_TRUE(told().contains(QStringLiteral("was not written; the pages keep it"))) << told().toStdString();
        EXPECT_EQ(comment->toPlainText(), QStringLiteral("Pegel B am Wehr"));
        // "Save Configuration" saves what the user typed.
        const QString saved = cfg->base + QStringLiteral("/typed.XML");
        prompts->pushPath(saved);
        windows->programming->SaveConfiguration1->trigger();
        T_Device_Configuration file;
        T_File_Handler::get_instance().read_config_file(saved, file);
        EXPECT_TRUE(file.Comment.startsWith("Pegel B am Wehr")) << file.Comment.toStdString();
        // Written again, it goes to the logger at the port, which then holds it.
        sims.front()->clearRequests();
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !logger_writes().empty(); })) << status().toStdString();
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() > 0; }));
        EXPECT_EQ(w->A_Device_Handler->device().SN(), other.serial);
        EXPECT_EQ(comment->toPlainText(), QStringLiteral("Pegel B am Wehr"));
        break;
    }
    case Step::EjuCopySaved: {
        // A recording long enough for a record size above 0.00, read and stored.
        sims.front()->withLogger([](quarlo_sim::SimLogger& s) {
            s.memory().write(quarlo_sim::Recording{base + 30000, 10, 0x0002, 200});
            return 0;
        });
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 4; }));
        ASSERT_NO_FATAL_FAILURE(read_all());
        QStringList read = stored_files();
        for (const QString& f : first)
            read.removeAll(f);
        ASSERT_EQ(read.size(), 1) << status().toStdString();
        const QString stored = read[0];
        const QString size_sql =
            QStringLiteral("select rec_size > 0 from devices where file_name = '%1'").arg(QFileInfo(stored).fileName());
        ASSERT_EQ(cattest::sqlite3(T_SQLite::database_path(), size_sql), QStringLiteral("1"));
        const QStringList all = stored_files();
        const QString eju_dir = cfg->base + QStringLiteral("/eju");
        ASSERT_TRUE(QDir().mkpath(eju_dir));
        TIniHandler::getInstance().set(IniKeys::EJU_ExportDir, eju_dir);
        const QByteArray before = hash_of_file(stored);
        const QString rows_sql = QStringLiteral("select file_name || ':' || rec_size from devices order by 1");
        const QString rows_before = cattest::sqlite3(T_SQLite::database_path(), rows_sql);
        Tnew_viewer_form v;
        v.Load_OLE_Drag_Drop({stored});
        prompts->pushResult(platform::mrNo); // do not open the EJU folder
        v.findChild<QAction*>(QStringLiteral("export_eju_action"))->trigger();
        const QString copy = eju_dir + QLatin1Char('/') + QFileInfo(stored).completeBaseName() + QStringLiteral(".EJU");
        ASSERT_TRUE(QFileInfo::exists(copy));
        platform::PromptAnswer chosen;
        chosen.paths = {copy};
        chosen.path = copy;
        prompts->push(chosen);
        v.findChild<QToolButton*>(QStringLiteral("open_eju_btn"))->click();
        prompts->requests.clear();
        // Every question is answered Yes, a question to replace the stored file too.
        prompts->fallback = platform::mrYes;
        v.findChild<QAction*>(QStringLiteral("save_as_WZ5_Action"))->trigger();
        prompts->fallback = platform::mrOk;
        EXPECT_TRUE(told().contains(QStringLiteral("Already stored"))) << told().toStdString();
        EXPECT_TRUE(told().contains(QDir::toNativeSeparators(stored))) << told().toStdString();
        EXPECT_EQ(hash_of_file(stored), before) << "the stored file stays as the read wrote it";
        EXPECT_EQ(stored_files(), all);
        EXPECT_EQ(cattest::sqlite3(T_SQLite::database_path(), rows_sql), rows_before);
        break;
    }
    case Step::WizardScanSiteOpen: {
        write_other_recording(folder() + QStringLiteral("/Pegel C.WZ5"), 7007);
        w->links.show_site_info();
        auto* serials = windows->site_info_form->findChild<QListWidget*>(QStringLiteral("all_serials"));
        ASSERT_NE(serials, nullptr);
        ASSERT_TRUE(serials->findItems(QStringLiteral("7007"), Qt::MatchExactly).isEmpty());
        db_form_links().choose_dir = [this](QWidget*, const QString&) -> std::optional<QString> { return folder(); };
        QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_db_img")), Qt::LeftButton);
        QTest::mouseClick(windows->wizard->tool_pages->wiz_scan_hd_btn, Qt::LeftButton);
        EXPECT_EQ(rows(7007), QStringList{QDir::cleanPath(folder() + QStringLiteral("/Pegel C.WZ5"))});
        EXPECT_FALSE(serials->findItems(QStringLiteral("7007"), Qt::MatchExactly).isEmpty())
            << "the open Site Info lists the serial number the scan found";
        break;
    }
    case Step::DataWindowLists:
    case Step::DataWindowOpens: {
        QStringList opened;
        w->links.viewer_load_file = [&](const QString& path) { opened << path; };
        w->links.show_viewer = [] {};
        const QString replaced = first[0];
        const QString name = QFileInfo(replaced).fileName();
        QStringList rest = first;
        rest.removeAll(replaced);
        in_data_window([&](QDialog& data) {
            if (c.step == Step::DataWindowOpens) {
                // Listed while the file still held A's recording.
                ASSERT_TRUE(listed_names(data, a.serial).contains(name));
            }
            ASSERT_TRUE(QFile::remove(replaced));
            write_other_recording(replaced, 2002);
            if (c.step == Step::DataWindowLists) {
                // Listed anew (the serial number clicked): the file is not A's row.
                QStringList names;
                EXPECT_TRUE(waitUntil([&] {
                    names = listed_names(data, a.serial);
                    QApplication::processEvents();
                    return names.size() == rest.size();
                })) << names.join(" | ").toStdString();
                EXPECT_FALSE(names.contains(name)) << names.join(" | ").toStdString();
                return;
            }
            auto* files = data.findChild<QTableView*>(QStringLiteral("file_grid"));
            int row = -1;
            for (int r = 0; r < files->model()->rowCount(); ++r)
                if (files->model()->index(r, 7).data().toString() == name)
                    row = r;
            ASSERT_GE(row, 0);
            prompts->requests.clear();
            const QRect cell = files->visualRect(files->model()->index(row, 7));
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, cell.center());
            EXPECT_TRUE(opened.isEmpty()) << opened.join(" | ").toStdString();
            EXPECT_TRUE(told().contains(QStringLiteral("File not found"))) << told().toStdString();
            // The list no longer shows the row.
            QStringList names;
            EXPECT_TRUE(waitUntil([&] {
                names.clear();
                for (int r = 0; r < files->model()->rowCount(); ++r)
                    names << files->model()->index(r, 7).data().toString();
                names.removeAll(QString());
                return names.size() == rest.size();
            })) << names.join(" | ").toStdString();
        });
        // The catalogue names each file with the recording it holds.
        EXPECT_EQ(rows(a.serial), rest);
        EXPECT_EQ(rows(2002), QStringList{replaced});
        break;
    }
    }
}

const RoadCase roadCases[] = {
    {"SortedByHandThenConnectAndRead", Step::SortByHand},
    {"SiteFolderEmptiedThenConnectAndRead", Step::SiteEmptied},
    {"DataFolderUnmountedThenConnectAndRead", Step::Unmounted},
    {"DataFolderEmptiedThenConnectAndRead", Step::DataEmptied},
    {"ContentsFailedThenRead", Step::ContentsFailed},
    {"ContentsFailedOtherLoggerThenRead", Step::ContentsFailedOther},
    {"OtherLoggerThenRead", Step::OtherRefused},
    {"OtherLoggerThenRefresh", Step::RefreshMeetsOther},
    {"TypedSetUpThenWriteMeetsOther", Step::WriteMeetsOther},
    {"TypedSetUpThenWriteMeetsOtherGroup", Step::WriteMeetsOtherGroup},
    {"StoredThenEjuCopySavedAsWz5", Step::EjuCopySaved},
    {"OtherFileThenWizardScanWithSiteInfoOpen", Step::WizardScanSiteOpen},
    {"FileOverwrittenThenDataWindowLists", Step::DataWindowLists},
    {"DataWindowListsThenFileOverwrittenThenOpened", Step::DataWindowOpens},
    {"StickScannedThenConnectAndRead", Step::StickScanned},
    {"HandMountedDiskAwayAtStartThenConnectAndRead", Step::HandMountAway},
};

INSTANTIATE_TEST_SUITE_P(Road, ContentsRoad, ::testing::ValuesIn(roadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
