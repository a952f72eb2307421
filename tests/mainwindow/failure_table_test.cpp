// Failures injected into the simulated logger behind the real main window:
// whatever fails, the window is usable again within seconds, the status line
// names the failure and tells the truth about the logger.

#include "logger_values.h"
#include "main_fixture.h"

#include "platform/atomic_file.h"

#include "data/file_handler.h"
#include "data/sqlite_catalogue.h"
#include "device/user_meas_form.h"
#include "sim_server.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace mwtest;

constexpr std::uint8_t recordActive = 0x40;
constexpr std::uint8_t recordBits = 0x60;

class FailureTable : public MainWindowTest {
protected:
    void TearDown() override
    {
        close();
        sim.reset();
        qunsetenv("QUARLO_PORTS");
        MainWindowTest::TearDown();
    }
    // A recording logger of class 5 group 5 on a pseudo-terminal, found by a scan.
    void connectLogger()
    {
        sim = std::make_unique<quarlo_sim::Simulator>();
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        // The loaded recordings outlive a window: each test reads a recording of its own.
        static std::uint32_t before = 0;
        before += 1000;
        earlier = before;
        sim->withLogger([this](quarlo_sim::SimLogger& s) {
            s.state().group = 5;
            s.state().serial = 4242;
            s.state().parameters[8] = {0, 0x07, 0, 0x07, 80};
            s.memory().format({2, 41, 2});
            s.memory().write({loggerClock - earlier, 10, 0x0007, 3});
            s.setLoggerTime(loggerClock);
            s.state().parameters[1][1] = recordActive;
            // Recording every 10 minutes, so the pages hold a configuration that may be written back.
            s.state().parameters[7] = {0, 1, 0, 0, 0};
            s.state().parameters[5] = {0x02, 0x58, 0, 0, 0};
            s.state().parameters[9] = {0, 0, 0x02, 0x58, 0};
            return 0;
        });
        startWithPort(QString::fromStdString(sim->path()));
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 4242; }))
            << status().toStdString();
    }
    void setStatusBits(std::uint8_t recordByte, std::uint8_t alarmByte)
    {
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state().parameters[1][1] = recordByte;
            s.state().parameters[1][2] = alarmByte;
            return 0;
        });
    }
    bool loggerRecords()
    {
        return sim->withLogger([](quarlo_sim::SimLogger& s) { return (s.state().parameters[1][1] & recordBits) != 0; });
    }
    // Presses "Write configuration" and confirms it, as a user does.
    void write()
    {
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        sim->clearRequests();
        prompts->pushResult(platform::mrOk);
        auto* action = w->findChild<QAction*>(QStringLiteral("writeconfiguration1"));
        ASSERT_TRUE(action && action->isEnabled());
        action->trigger();
    }
    std::string asked() const
    {
        std::string out;
        for (const auto& r : prompts->requests)
            out += " | " + r.title.toStdString() + ": " + r.text.toStdString();
        return out;
    }
    // The write has begun (its identify request went out) and the window is free again.
    bool writeOver() { return !writeRequests().empty() && idle(); }
    // Requests of the write that reached the logger (the converter's echo aside).
    std::vector<quarlo_sim::Request> writeRequests() const
    {
        std::vector<quarlo_sim::Request> out;
        for (const auto& r : sim->requests())
            if (r.address == 250 && r.crcOk)
                out.push_back(r);
        return out;
    }
    std::string requestList() const
    {
        std::string out;
        for (const auto& r : writeRequests())
            out += " " + std::to_string(r.function) + (r.data.empty() ? "" : "/" + std::to_string(r.data[0]));
        return out;
    }
    int parameterWrites() const
    {
        int n = 0;
        for (const auto& r : writeRequests())
            n += r.function == 93 ? 1 : 0;
        return n;
    }
    // A picture of the window for a person to look at (QUARLO_SHOT names the prefix).
    void shot(const char* name)
    {
        const QString prefix = qEnvironmentVariable("QUARLO_SHOT");
        if (prefix.isEmpty())
            return;
        w->resize(1200, 760);
        QApplication::processEvents();
        w->grab().save(prefix + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
    }
    bool warningShown() const
    {
        return w->warn_record_stopped_panel->isVisible() &&
               w->dev_not_rec_lbl->text().contains(QStringLiteral("Device does not record data"));
    }

    // Reads the logger's one record (it is stopped, so no mark is asked for).
    void readRecord()
    {
        setStatusBits(0, 0);
        w->mainPageControl->setCurrentWidget(w->read_Tab);
        w->read_btn->click();
    }
    QStringList storedFiles() const
    {
        return QDir(TIniHandler::getInstance().ExportDir()).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
    }
    bool told(const QString& text) const
    {
        for (const auto& r : prompts->requests)
            if (r.text.contains(text))
                return true;
        return false;
    }
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A second, later recording on the logger, so that a read has something new to store.
    void addRecording()
    {
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            s.memory().write({loggerClock - earlier + 100, 10, 0x0007, 3});
            return 0;
        });
        w->refresh_btn->click();
        ASSERT_TRUE(waitUntil([&] { return idle(); })) << status().toStdString();
    }
    static int catalogueRows()
    {
        auto rows = T_SQLite::get_instance().run_query(QStringLiteral("select count(*) from devices"));
        return rows ? rows->int_field(0) : -1;
    }
    // Every file below the data folder with its content, half-written ones included.
    static std::map<QString, QByteArray> dataFiles()
    {
        std::map<QString, QByteArray> out;
        const QString root = TIniHandler::getInstance().ExportDir();
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out[QDir(root).relativeFilePath(path)] = contents(path);
        }
        return out;
    }

    std::unique_ptr<quarlo_sim::Simulator> sim;
    std::uint32_t earlier = 0; // how long before the logger's clock its first recording began
};

// The logger reports an error flag when the write reads its state: nothing is
// written, the flag's text stays in view and the window is free again.
TEST_F(FailureTable, ALoggerInErrorRefusesTheWriteAndFreesTheWindow)
{
    struct Case {
        const char* name;
        std::uint8_t recordByte, alarmByte;
        const char* text;
    };
    const Case cases[] = {
        {"low battery", recordActive, 0x04, "BAT-ERROR: Please replace battery !"},
        {"record error", recordActive | 0x80, 0, "REC-ERROR: Please make power-on reset !"},
        {"acknowledge error", recordActive, 0x08, "ACK-ERROR: Please make power-on reset !"},
    };
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStatusBits(c.recordByte, c.alarmByte);
        write();
        ASSERT_TRUE(waitUntil([&] { return writeOver(); })) << status().toStdString() << asked();
        EXPECT_EQ(parameterWrites(), 0);
        EXPECT_TRUE(w->status_middle_lbl->text().startsWith(QLatin1String(c.text))) << status().toStdString();
        EXPECT_TRUE(w->status_middle_lbl->text().contains(QLatin1String("Device could not be programmed")));
        EXPECT_TRUE(loggerRecords());
        EXPECT_FALSE(warningShown());
        if (c.alarmByte == 0x04)
            shot("battery");
        setStatusBits(recordActive, 0);
    }
}

// The logger falls silent at each request of a write in turn. Once it has
// stopped, the window must say that it no longer records.
TEST_F(FailureTable, ALoggerFallingSilentDuringAWriteLeavesTheTruthInView)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    // A whole write first, to count its requests up to the start command.
    write();
    ASSERT_TRUE(waitUntil([&] { return writeOver() && parameterWrites() > 0; })) << status().toStdString();
    std::size_t count = 0;
    {
        const auto rq = writeRequests();
        for (std::size_t i = 0; i < rq.size(); ++i)
            if (rq[i].function == 93 && rq[i].data.size() >= 2 && rq[i].data[0] == 0 && rq[i].data[1] == 5)
                count = i + 1;
    }
    ASSERT_GT(count, 20u);
    int stoppedCases = 0;
    for (std::size_t k = 1; k <= count; ++k) {
        SCOPED_TRACE("silent from request " + std::to_string(k));
        setStatusBits(recordActive, 0);
        w->warn_record_stopped_panel->hide();
        w->refresh_btn->click();
        ASSERT_TRUE(waitUntil([&] { return idle(); })) << status().toStdString();
        sim->setSilentFrom(k);
        write();
        ASSERT_TRUE(waitUntil([&] { return writeOver(); })) << status().toStdString();
        sim->setSilentFrom(0);
        // Only a write whose start command was answered has programmed the logger.
        const auto rq = writeRequests();
        const bool started = std::any_of(rq.begin(), rq.begin() + std::min(rq.size(), k - 1), [](const auto& r) {
            return r.function == 93 && r.data.size() >= 2 && r.data[0] == 0 && r.data[1] == 5;
        });
        EXPECT_EQ(w->status_middle_lbl->text().contains(QLatin1String("Device could not be programmed")), !started)
            << status().toStdString() << requestList();
        const bool records = loggerRecords();
        if (!records && stoppedCases == 0)
            shot("stopped");
        stoppedCases += records ? 0 : 1;
        EXPECT_EQ(warningShown(), !records);
        if (!records)
            EXPECT_NE(w->A_Device_Handler->device().rec_state, QStringLiteral("Record active"));
    }
    // Cut after the stop command the logger is left stopped.
    EXPECT_GT(stoppedCases, 0);
}

// The logger falls silent at each request of a record read in turn: the
// window comes back with the communication error in view, and no file is lost.
TEST_F(FailureTable, ALoggerFallingSilentDuringAReadFreesTheWindow)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    setStatusBits(0, 0);
    sim->clearRequests();
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    const std::size_t count = writeRequests().size();
    ASSERT_GT(count, 3u);
    for (std::size_t k = 1; k <= count; ++k) {
        SCOPED_TRACE("silent from request " + std::to_string(k));
        sim->clearRequests();
        sim->setSilentFrom(k);
        readRecord();
        ASSERT_TRUE(waitUntil([&] { return !writeRequests().empty() && idle(); })) << status().toStdString();
        sim->setSilentFrom(0);
        EXPECT_TRUE(status().contains(QStringLiteral("Com ERROR"))) << status().toStdString();
        // The file stored before stays, and a cut read adds none.
        EXPECT_EQ(storedFiles().size(), 1);
    }
}

// F4 with the cable pulled after a read: the logger is asked first, and all
// the user hears is that it does not answer, not that the recording read
// before is stored already, nor that this read was cut.
TEST_F(FailureTable, F4WithTheCablePulledSaysOnlyThatTheLoggerDoesNotAnswer)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    prompts->requests.clear();
    sim->clearRequests();
    sim->setSilentFrom(1);
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F4);
    ASSERT_FALSE(idle()) << "F4 starts the read";
    ASSERT_TRUE(waitUntil([&] { return !writeRequests().empty() && idle(); })) << status().toStdString();
    sim->setSilentFrom(0);
    EXPECT_TRUE(status().contains(QStringLiteral("Com ERROR"))) << status().toStdString();
    EXPECT_FALSE(told(QStringLiteral("Already stored")));
    EXPECT_FALSE(told(QStringLiteral("incomplete")));
    EXPECT_EQ(storedFiles().size(), 1);
}

// A catalogue that is not a database: the read still stores the recording as
// a file and the window comes back; at the next start the user may set the
// damaged file aside and begin a new catalogue from the stored recordings.
TEST_F(FailureTable, ADamagedCatalogueIsSetAsideOnlyWithConsentAndNeverStopsARead)
{
    const QString db = T_SQLite::database_path();
    QDir().mkpath(QFileInfo(db).path());
    const QByteArray garbage = QByteArray("not a catalogue ").repeated(256);
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    prompts->pushResult(platform::mrNo); // not now
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(told(QStringLiteral("The catalogue cannot be read:")));
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    EXPECT_EQ(status(), QStringLiteral("Data / Records read"));
    EXPECT_TRUE(told(QStringLiteral("catalogue")));
    EXPECT_EQ(contents(db), garbage);

    // The next start, with consent.
    close();
    T_SQLite::resetInstance();
    prompts->requests.clear();
    prompts->pushResult(platform::mrYes);
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    const QStringList aside = QFileInfo(db).dir().entryList({QFileInfo(db).fileName() + QStringLiteral(".damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contents(QFileInfo(db).dir().filePath(aside[0])), garbage);
    auto rows = T_SQLite::get_instance().run_query(QStringLiteral("select count(*) from devices"));
    ASSERT_TRUE(rows);
    // The recording read is entered once; its back-up copy is no recording of its own.
    EXPECT_EQ(rows->int_field(0), 1);
    EXPECT_TRUE(told(QStringLiteral("A new catalogue was started; recordings entered: 1")));
}

// A catalogue that turns damaged while the program runs gets the offer made
// at start once a read's catalogue step fails; with consent the damaged file
// is set aside and the read's recording enters the new catalogue.
TEST_F(FailureTable, ACatalogueDamagedDuringWorkIsOfferedForRebuildAtTheNextRead)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(told(QStringLiteral("The catalogue cannot be read:")));
    const QString db = T_SQLite::database_path();
    const QByteArray garbage = QByteArray("not a catalogue ").repeated(256);
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(garbage);
    }
    // The store's own report and the offer come in either order: every box is answered Yes.
    prompts->fallback = platform::mrYes;
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString() << asked();
    // The offer follows the failed step once the window's events run again.
    const auto setAside = [&] {
        return QFileInfo(db).dir().entryList({QFileInfo(db).fileName() + QStringLiteral(".damaged-*")});
    };
    ASSERT_TRUE(waitUntil([&] { return !setAside().isEmpty() && idle(); })) << asked();
    EXPECT_TRUE(told(QStringLiteral("The catalogue cannot be read:"))) << asked();
    const QStringList aside = setAside();
    ASSERT_EQ(aside.size(), 1) << asked();
    EXPECT_EQ(contents(QFileInfo(db).dir().filePath(aside[0])), garbage);
    ASSERT_TRUE(waitUntil([&] {
        auto rows = T_SQLite::get_instance().run_query(QStringLiteral("select count(*) from devices"));
        return rows && rows->int_field(0) == 1;
    })) << asked();
}

// Another program holds the catalogue locked while the read stores: the
// recording is still stored as a file, the user is told, the window comes back.
TEST_F(FailureTable, ALockedCatalogueDoesNotStopARead)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    {
        TSQLiteDatabase locker(T_SQLite::database_path());
        locker.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        readRecord();
        ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); }))
            << status().toStdString() << storedFiles().join(",").toStdString() << asked() << idle();
        EXPECT_TRUE(told(QStringLiteral("catalogue")));
        locker.exec(QStringLiteral("COMMIT"));
    }
    // Once the lock has gone, the window works on, and the read's entry in
    // the read history is written as its file is.
    w->refresh_btn->click();
    EXPECT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    auto history = T_SQLite::get_instance().run_query(QStringLiteral("select count(*) from read_connect"));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->int_field(0), 1);
}

// The catalogue lies on a disk mounted by hand (no line in the table of file
// systems). Never seen there, it is made at the first start; away at a later
// start, nothing is made under the bare mount point, the user is told, and a
// read is stored as a file; with the disk back the catalogue holds that read,
// its row and its read history. Deleted on a disk that is there, it is made
// anew. Needs a mount namespace of the test's own.
TEST_F(FailureTable, ACatalogueOnADiskThatIsAwayIsNotMadeAnewUnderItsMountPoint)
{
    const QString point = testenv::freshDir(QStringLiteral("catalogue_disk")) + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(point));
    const auto mount = [&] {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                           QStringLiteral("-o"), QStringLiteral("size=8m"),
                                                           QStringLiteral("quarlo_catalogue_disk"), point}) == 0;
    };
    if (!testenv::mountsArePrivate() || !mount())
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    const std::shared_ptr<void> unmount(nullptr, [&](void*) { QProcess::execute(QStringLiteral("umount"), {point}); });
    TIniHandler::getInstance().dbSQLitePath(point);
    const QString db = T_SQLite::database_path();
    const QString away = QStringLiteral("lies on a drive that is not mounted");
    const auto restart = [&] {
        close();
        T_SQLite::resetInstance();
        prompts->requests.clear();
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 4242; }))
            << status().toStdString() << asked();
    };
    const auto count = [&](const char* table) {
        const auto rows =
            T_SQLite::get_instance().run_query(QStringLiteral("select count(*) from ") + QLatin1String(table));
        return rows ? rows->int_field(0) : -1;
    };

    // First start: the folder was never seen.
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QFileInfo::exists(db));
    EXPECT_FALSE(told(away)) << asked();
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    EXPECT_EQ(count("devices"), 1);
    EXPECT_EQ(count("read_connect"), 1);

    // Away at the next start.
    close();
    T_SQLite::resetInstance();
    const QString keep = testenv::freshDir(QStringLiteral("catalogue_disk_kept"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), point + QStringLiteral("/."), keep}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("umount"), {point}), 0);
    restart();
    addRecording();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(told(away) && told(QDir::toNativeSeparators(db)) && told(QStringLiteral("quarlo_catalogue_disk")))
        << asked();
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 2 && idle(); })) << status().toStdString() << asked();
    close();
    T_SQLite::resetInstance();
    EXPECT_EQ(QDir(point).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // The disk back: its catalogue takes the read made meanwhile.
    ASSERT_TRUE(mount());
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), keep + QStringLiteral("/."), point}), 0);
    restart();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(told(away)) << asked();
    EXPECT_TRUE(waitUntil([&] { return count("devices") == 2; })) << count("devices");
    EXPECT_EQ(count("read_connect"), 2);
    EXPECT_TRUE(TIniHandler::getInstance().file().readSectionValues(QStringLiteral("booked_reads")).empty());

    // Deleted on a disk that is there: made anew.
    close();
    T_SQLite::resetInstance();
    ASSERT_TRUE(QFile::remove(db));
    restart();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QFileInfo::exists(db));
    EXPECT_FALSE(told(away)) << asked();
    close();
    T_SQLite::resetInstance();
}

// The disk is full when the read stores: the recording is not stored, the user
// is told so and why, the window comes back, and every earlier file and
// catalogue row stays as it was. With space again the same read stores it.
TEST_F(FailureTable, AFullDiskDuringAStoreLosesNothingAndSaysWhy)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    const auto before = dataFiles();
    ASSERT_EQ(catalogueRows(), 1);
    addRecording();
    ASSERT_FALSE(HasFatalFailure());

    auto full = std::make_shared<platform::FullDisk>();
    platform::setDiskGate(full);
    prompts->requests.clear();
    sim->clearRequests();
    readRecord();
    const bool over = waitUntil([&] { return !writeRequests().empty() && idle() && !prompts->requests.empty(); });
    platform::setDiskGate(nullptr);
    ASSERT_TRUE(over) << status().toStdString() << asked();
    EXPECT_GT(full->refused, 0);
    EXPECT_TRUE(told(QStringLiteral("Could not store the record"))) << asked();
    EXPECT_TRUE(told(testenv::systemText(ENOSPC))) << asked();
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(catalogueRows(), 1);
    shot("disk-full");

    prompts->requests.clear();
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 2 && idle(); })) << status().toStdString() << asked();
    EXPECT_EQ(catalogueRows(), 2);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(contents(TIniHandler::getInstance().ExportDir() + QLatin1Char('/') + name), bytes) << name.toStdString();
}

// The catalogue refuses every change while the read stores: the recording is
// still stored as a file, the user is told it is not in the catalogue, and the
// window comes back.
TEST_F(FailureTable, AReadOnlyCatalogueDoesNotStopARead)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    ASSERT_EQ(catalogueRows(), 1);
    addRecording();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(T_SQLite::get_instance().run_query(QStringLiteral("PRAGMA query_only = 1")));
    prompts->requests.clear();
    readRecord();
    const bool over = waitUntil([&] { return storedFiles().size() == 2 && idle(); });
    T_SQLite::get_instance().run_query(QStringLiteral("PRAGMA query_only = 0"));
    ASSERT_TRUE(over) << status().toStdString() << asked() << " files " << storedFiles().join(",").toStdString()
                      << " idle " << idle();
    EXPECT_TRUE(told(QStringLiteral("Could not enter in the catalogue:"))) << asked();
    // Said plainly: the readings are in the file, which opens.
    EXPECT_TRUE(told(QStringLiteral("The recording is stored in this file all the same and opens from it"))) << asked();
    EXPECT_EQ(catalogueRows(), 1);
    for (const QString& name : storedFiles())
        EXPECT_TRUE(T_File_Handler::get_instance().read_file(TIniHandler::getInstance().ExportDir() + '/' + name))
            << name.toStdString();
    shot("catalogue-read-only");
}

// The annotation prompt is still open when the read has ended: the read's end
// is handled once the user closes it, the viewer starts as set, nothing is
// reported as a lost message.
TEST_F(FailureTable, TheReadEndsWhenTheAnnotationPromptIsClosed)
{
    TIniHandler::getInstance().prompt_user_meas(true);
    TIniHandler::getInstance().autostart_viewer(true);
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    log.clear();
    bool prompted = false;
    QTimer closer;
    closer.setInterval(50);
    QDeadlineTimer openFor;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!w->meas_Form || !w->meas_Form->isVisible()) {
            openFor = QDeadlineTimer(1000); // the user reads it for a second
            return;
        }
        prompted = true;
        if (openFor.hasExpired())
            w->meas_Form->reject();
    });
    closer.start();
    readRecord();
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1 && idle(); })) << status().toStdString();
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(w->viewer_visible);
    EXPECT_FALSE(log.contains(QStringLiteral("Exchange ended without a final message")));
}

// The main thread is held until a write has ended, as on a busy machine, and the exchange guard
// looks before the window has handled the write's end: the guard hands that end on, and the
// table of contents it begins goes on as the window's exchange, with no message reported lost.
TEST_F(FailureTable, AnEndTheGuardHandsOnMayBeginTheNextExchange)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    auto* guard = w->findChild<QTimer*>(QStringLiteral("exchange_guard"));
    ASSERT_NE(guard, nullptr);
    log.clear();
    write();
    ASSERT_TRUE(w->A_Data_Handler->exchange_running());
    QDeadlineTimer patience(testenv::patienceMs);
    while (w->A_Data_Handler->exchange_running() && !patience.hasExpired())
        QThread::msleep(5);
    ASSERT_FALSE(w->A_Data_Handler->exchange_running());
    ASSERT_TRUE(guard->isActive());
    ASSERT_TRUE(QMetaObject::invokeMethod(guard, "timeout"));
    ASSERT_TRUE(waitUntil([&] { return idle() && log.contains(QStringLiteral("Content read completed")); }))
        << status().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Exchange ended without a final message")));
    EXPECT_EQ(w->A_Device_Handler->device().SN(), 4242);
    EXPECT_EQ(w->Record_overview1->topLevelItemCount(), 1);
}

} // namespace
