// The logger's record holds only what the logger said; the set-up on the
// programming pages (loaded, typed and saved, or left by a write cut short)
// reaches a logger only through a confirmed write. A stored recording and
// the mark set by a read carry the logger's own identity, level set-up and
// interval grid. A record that knows no logger (its table of contents failed)
// is never taken for any logger: every command reads the contents first, and
// every table of contents the user asks for names another logger.

#include "driving_prompts.h"
#include "logger_window.h"
#include "modal.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"
#include "data/channel_spec.h"
#include "data/device_configuration.h"
#include "data/channel_names.h"
#include "device/set_mark_question.h"
#include "mainwindow/main_programming.h"
#include "mainwindow/main_wiring.h"
#include "mainwindow/main_wizard.h"
#include "mainwindow/main_wizard_pages.h"
#include "mainwindow/waterlevel_graf.h"
#include "core/OrveltTimeFrame.h"
#include "core/physical_units.h"
#include "programming/conductivity_page.h"
#include "programming/confirm_rows.h"
#include "programming/programming_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include <bit>
#include <functional>
#include <optional>

namespace setup_owner {

using loggerwin::base;
using loggerwin::Logger;
using loggerwin::ordinaryA;
using loggerwin::single_of;

// Logger A: "CHOICE 1001", level set-up B 10 m, A 2 m, offset 0.5 m, a record every hour from `base`.
Logger loggerA()
{
    Logger a = ordinaryA;
    a.interval = 3600;
    return a;
}

// Logger B: another serial number of the same kind, no level set-up, a record every 30 s.
Logger loggerB()
{
    Logger b = ordinaryA;
    b.serial = 2002;
    b.water = false;
    b.conversion = -1;
    b.start = base + 86400;
    b.interval = 30;
    return b;
}

std::array<std::uint8_t, 4> bytes_of(float v)
{
    const auto u = std::bit_cast<std::uint32_t>(v);
    return {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)};
}

class SetupOwner : public loggerwin::LoggerWindowTest {
protected:
    // `l` at the port: its set-up, its recording from `l.start`, and its record start there too.
    void plug_in(const Logger& l, bool recording)
    {
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state() = quarlo_sim::LoggerState{};
            set_up(s, l);
            s.state().parameters[bus::parRecordStart] = {std::uint8_t(l.start >> 24), std::uint8_t(l.start >> 16),
                                                         std::uint8_t(l.start >> 8), std::uint8_t(l.start), 0};
            if (recording)
                s.state().parameters[1][1] = 0x40;
            // It measures as a logger does: each table of contents reads its channels' values once.
            s.state().channels[1] = {1.25f, 0};
            s.state().channels[2] = {1.0f, 0};
            // Its clock runs ten days after the start.
            s.setLoggerTime(l.start + 864000);
            return 0;
        });
    }
    void start_with_A(bool recording = false, const Logger& a = loggerA())
    {
        ASSERT_NO_FATAL_FAILURE(start_with_only(a));
        plug_in(a, recording);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 1001; }));
        prompts->requests.clear();
    }
    // The window with `l` the only logger, its conductivity sensor answering from the scan on.
    void start_with_sensor(const Logger& l, const std::function<void(quarlo_sim::SimLogger&)>& sensor)
    {
        ASSERT_NO_FATAL_FAILURE(add_logger(l));
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            sensor(s);
            return 0;
        });
        TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
        QApplication::processEvents();
    }
    TProgramming_Pages& pages() { return windows->programming->pages(); }
    void press(QAction* a)
    {
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    QString told() const
    {
        QStringList all;
        for (const auto& r : prompts->requests)
            all << r.text;
        return all.join(QStringLiteral(" || "));
    }
    // Requests that change a logger or its sensor: parameters, coefficients, pages, calibration, sensor items.
    std::vector<quarlo_sim::Request> writes() const
    {
        std::vector<quarlo_sim::Request> out;
        for (const auto& r : sims.front()->requests())
            if (r.function == 93 || r.function == 31 || r.function == 36 || r.function == 95 || r.function == 170)
                out.push_back(r);
        return out;
    }
    QString device_row_text() const
    {
        return w->device_listview->topLevelItemCount() > 0 ? w->device_listview->topLevelItem(0)->text(1) : QString();
    }
    QString number(double v) const { return QString::number(v).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator); }
    // Types on the pages as a user does: the comment, and B on the level page.
    void type_setup()
    {
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        w->dev_page_control->setCurrentWidget(pages().dev_info_tab);
        pages().dev_comment->setFocus();
        QTest::keyClicks(pages().dev_comment, QStringLiteral("STANDARD 7"));
        w->dev_page_control->setCurrentWidget(pages().WL_config_tab);
        pages().length_B_ed->setFocus();
        pages().length_B_ed->selectAll();
        QTest::keyClicks(pages().length_B_ed, number(12.5));
        QTest::keyClick(pages().length_B_ed, Qt::Key_Tab);
    }
    // A standard set-up file "STANDARD 7": B 12.5 m, A 3 m, offset 1.25 m, every 10 s from another start;
    // `adjust` changes it before it is saved.
    QString standard_file(const std::function<void(T_Device_Configuration&)>& adjust = nullptr) const
    {
        T_Device_Configuration c;
        c.SN = 9999;
        c.Class = 5;
        c.Group = 5;
        c.Identity = QStringLiteral("STANDARD 7");
        c.AvailableChannels = c.ActiveChannels = 0x07;
        c.first_physical_Page = 2;
        c.last_physical_Page = 41;
        c.text_physical_Page = 2;
        c.RecordModus = 1;
        c.RecFixCounter = 10;
        c.RecordStartTime = base + 7;
        c.RecSaveCounter = 1;
        c.UserValArr[0] = single_of({72, 50, 79, 32});
        c.UserValArr[1] = single_of({0, 1, 0, 32});
        c.UserValArr[2] = 12.5f;
        c.UserValArr[3] = 3.0f;
        c.UserValArr[4] = 1.25f;
        c.UserValArr[5] = 1000.0f;
        c.ConfigWaterLevel = true;
        c.conversion_index = 1;
        c.length_B = 12.5f, c.length_A = 3.0f, c.offset = 1.25f, c.density = 1000.0f;
        if (adjust)
            adjust(c);
        T_Short_Names names;
        for (int ch = 0; ch < 15; ++ch)
            names[std::size_t(ch)] = T_Channel_names::getInstance().get_shortname_by_index(ch);
        const QString path = cfg->base + QStringLiteral("/STANDARD 7.XML");
        wz5::write_config_file(path, c, names);
        return path;
    }
    QStringList files() const
    {
        return QDir(TIniHandler::getInstance().ExportDir()).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
    }
};

// ------------------------------------------------ the set-up never reaches a recording

enum class Setup { Loaded, TypedAndSaved, WriteCutShort };
enum class Door { Read, SetAMark };

struct SetupCase {
    const char* name;
    Setup setup;
    Door door;
};

class SetupReachesNoRecording : public SetupOwner, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(SetupReachesNoRecording, TheStoredFileAndTheMarkAreTheLoggers)
{
    const SetupCase c = GetParam();
    const Logger a = loggerA();
    ASSERT_NO_FATAL_FAILURE(start_with_A(c.door == Door::SetAMark));
    switch (c.setup) {
    case Setup::Loaded:
        prompts->pushPath(standard_file());
        press(windows->programming->LoadConfiguration1);
        // The file's set-up is on the pages; the logger keeps its own name.
        ASSERT_TRUE(pages().length_B_ed->text().startsWith(number(12.5))) << pages().length_B_ed->text().toStdString();
        ASSERT_EQ(pages().dev_id_ed->text(), a.identity());
        break;
    case Setup::TypedAndSaved:
        ASSERT_NO_FATAL_FAILURE(type_setup());
        prompts->pushPath(cfg->base + QStringLiteral("/typed.XML"));
        press(windows->programming->SaveConfiguration1);
        break;
    case Setup::WriteCutShort: {
        ASSERT_NO_FATAL_FAILURE(type_setup());
        // The logger is identified and read, then its stop command goes unanswered: not programmed.
        quarlo_sim::Fault stop_unanswered;
        stop_unanswered.only = [](const quarlo_sim::Request& r) {
            return r.data.size() >= 2 && r.data[0] == bus::parCommand && r.data[1] == bus::cmdStop;
        };
        sims.front()->setFault(93, stop_unanswered);
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("could not be programmed")); }))
            << status().toStdString();
        sims.front()->clearFaults();
        // It did not take the stop either: it records on.
        sims.front()->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().parameters[1][1] = 0x40;
            return 0;
        });
        break;
    }
    }
    prompts->requests.clear();
    sims.front()->clearRequests();
    const QStringList before = files();
    const int answer = prompts->fallback;
    if (c.door == Door::SetAMark)
        prompts->fallback = set_mark::setMarkAndSyncClock;
    w->read_btn->click();
    QStringList now;
    ASSERT_TRUE(waitUntil([&] {
        now = files();
        return quiet() && now.size() == before.size() + 1;
    })) << status().toStdString();
    prompts->fallback = answer;
    QString added;
    for (const QString& f : now)
        if (!before.contains(f))
            added = f;
    // The file holds A's identity and level set-up, whatever the pages hold.
    expect_file_of(added, a);
    if (c.door == Door::Read)
        EXPECT_EQ(w->Record_overview1->topLevelItem(0)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("1"))
            << "the list draws the recording just stored as stored";
    if (c.door == Door::SetAMark) {
        // The new record starts on A's own hourly grid, not on the set-up's 10-s one.
        bool written = false;
        for (const auto& r : writes())
            if (r.function == 93 && r.data.size() >= 5 && r.data[0] == bus::parRecordStart) {
                const std::uint32_t start = std::uint32_t(r.data[1]) << 24 | std::uint32_t(r.data[2]) << 16 |
                                            std::uint32_t(r.data[3]) << 8 | r.data[4];
                EXPECT_EQ((start - a.start) % a.interval, 0u) << start;
                written = true;
            }
        QStringList sent;
        for (const auto& r : sims.front()->requests())
            sent << QString::number(r.function) + (r.data.empty() ? QString() : QStringLiteral(":%1").arg(r.data[0]));
        EXPECT_TRUE(written) << "no record start was written: " << sent.join(' ').toStdString() << " | "
                             << told().toStdString() << " | " << status().toStdString();
    }
}

const SetupCase setupCases[] = {
    {"LoadedThenRead", Setup::Loaded, Door::Read},
    {"LoadedThenMark", Setup::Loaded, Door::SetAMark},
    {"SavedThenRead", Setup::TypedAndSaved, Door::Read},
    {"SavedThenMark", Setup::TypedAndSaved, Door::SetAMark},
    {"WriteCutThenRead", Setup::WriteCutShort, Door::Read},
    {"WriteCutThenMark", Setup::WriteCutShort, Door::SetAMark},
};

INSTANTIATE_TEST_SUITE_P(Setups, SetupReachesNoRecording, ::testing::ValuesIn(setupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------- after a failed table of contents, another logger

enum class Command { F3, RefreshButton, UpdateList, RowClick, Activate, StopRecord, Write, OnlineStart };

struct DoorCase {
    const char* name;
    Command command;
    bool contents_failed; // false: B is plugged after a table of contents that went well
};

class NoLoggerIsAnyLogger : public SetupOwner, public ::testing::WithParamInterface<DoorCase> {
protected:
    void go(Command command)
    {
        switch (command) {
        case Command::F3: press(w->Refreshtableofcontent1); break;
        case Command::RefreshButton: w->refresh_btn->click(); break;
        case Command::UpdateList: press(w->Updatelistofdataalreadyread1); break;
        case Command::RowClick:
            QTest::mousePress(w->device_listview->viewport(), Qt::LeftButton, {},
                              w->device_listview->visualItemRect(w->device_listview->topLevelItem(0)).center());
            break;
        case Command::Activate:
            qobject_cast<QPushButton*>(
                w->device_listview->itemWidget(w->device_listview->topLevelItem(0), main_const::dcActivate))
                ->click();
            break;
        case Command::StopRecord: press(w->StopRecord1); break;
        case Command::Write: press(w->Writeconfiguration1); break;
        case Command::OnlineStart: w->online_btn->click(); break;
        }
    }
};

TEST_P(NoLoggerIsAnyLogger, TheUserIsToldAndNothingReachesTheOtherLogger)
{
    const DoorCase c = GetParam();
    const Logger b = loggerB();
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    if (c.contents_failed) {
        sims.front()->setSilentFrom(1);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }))
            << status().toStdString();
        sims.front()->setSilentFrom(0);
    }
    if (c.command == Command::Write)
        ASSERT_NO_FATAL_FAILURE(type_setup());
    plug_in(b, true);
    sims.front()->clearRequests();
    prompts->requests.clear();
    ASSERT_NO_FATAL_FAILURE(go(c.command));
    ASSERT_TRUE(waitUntil([&] {
        return quiet() && w->A_Device_Handler->device().SN() == b.serial && w->Record_overview1->topLevelItemCount() == 1;
    })) << status().toStdString();
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return quiet() && !told().isEmpty(); })) << status().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
    const auto written = writes();
    EXPECT_TRUE(written.empty()) << written.size() << " writes to B, the first of function "
                                 << int(written.front().function);
    EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
    EXPECT_FALSE(w->online_mode);
    if (c.command == Command::Write) {
        // What was typed for A stays on the pages, for a logger of the same kind, and the user hears so.
        EXPECT_TRUE(told().contains(QStringLiteral("was not written; the pages keep it"))) << told().toStdString();
        EXPECT_EQ(pages().dev_comment->toPlainText(), QStringLiteral("STANDARD 7"));
        // The name was not typed: A's goes with nothing, B keeps its own.
        EXPECT_EQ(pages().dev_id_ed->text(), b.identity());
    }
}

const DoorCase doorCases[] = {
    {"F3", Command::F3, true},
    {"RefreshButton", Command::RefreshButton, true},
    {"UpdateList", Command::UpdateList, true},
    {"RowClick", Command::RowClick, true},
    {"Activate", Command::Activate, true},
    {"StopRecord", Command::StopRecord, true},
    {"Write", Command::Write, true},
    {"OnlineStart", Command::OnlineStart, true},
    {"RefreshButtonPlugged", Command::RefreshButton, false},
    {"UpdateListPlugged", Command::UpdateList, false},
    {"RowClickPlugged", Command::RowClick, false},
    {"ActivatePlugged", Command::Activate, false},
};

INSTANTIATE_TEST_SUITE_P(Doors, NoLoggerIsAnyLogger, ::testing::ValuesIn(doorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A conductivity logger's range after a failed table of contents: another conductivity logger answers.
TEST_F(SetupOwner, ARangeAfterAFailedTableOfContentsReachesNoOtherSensor)
{
    Logger a = loggerA();
    a.group = 10;
    Logger b = loggerB();
    b.group = 10;
    const auto sensor = [](std::uint8_t range) {
        return [range](quarlo_sim::SimLogger& s) {
            s.state().sensorPresent = true;
            s.state().sensorItems[25] = {range, 0, 0, 0};
        };
    };
    const auto conductivity = [&](const Logger& l, std::uint8_t range) {
        plug_in(l, false);
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            sensor(range)(s);
            return 0;
        });
    };
    ASSERT_NO_FATAL_FAILURE(start_with_sensor(a, sensor(3)));
    conductivity(a, 3);
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().conductivity_meas_range == 3; }));
    sims.front()->setSilentFrom(1);
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }));
    sims.front()->setSilentFrom(0);
    conductivity(b, 1);
    sims.front()->clearRequests();
    prompts->requests.clear();
    T_Conductivity_Page& page = windows->programming->conductivity_page();
    page.run_range_dialog = [](Tconductivity_Form& f) {
        f._range(3);
        return platform::mrOk;
    };
    w->findChild<QAction*>(QStringLiteral("ConductivityMeasuringRange1"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == b.serial; }))
        << status().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
    EXPECT_TRUE(writes().empty());
    const std::uint8_t held = sims.front()->withLogger([](quarlo_sim::SimLogger& s) { return int(s.state().sensorItems[25][0]); });
    EXPECT_EQ(held, 1) << "B's sensor keeps its range";
}

// ------------------------------------------------------ a write after a failed table of contents

TEST_F(SetupOwner, AWriteAfterAFailedTableOfContentsWritesWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    sims.front()->setSilentFrom(1);
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }));
    sims.front()->setSilentFrom(0);
    ASSERT_NO_FATAL_FAILURE(type_setup());
    sims.front()->clearRequests();
    prompts->requests.clear();
    press(w->Writeconfiguration1);
    // The contents are read first, then the write the user asked for is confirmed and carried out.
    ASSERT_TRUE(waitUntil([&] {
        return quiet() && !writes().empty() && w->Record_overview1->topLevelItemCount() > 0 &&
               w->A_Device_Handler->device().Comment.startsWith("STANDARD 7");
    })) << status().toStdString() << " | " << told().toStdString();
    const float held_B = sims.front()->withLogger(
        [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
    EXPECT_FLOAT_EQ(held_B, 12.5f);
    EXPECT_EQ(pages().dev_comment->toPlainText(), QStringLiteral("STANDARD 7"));
}

// ------------------------------------------------------ a table of contents keeps what was typed

// Logger A holds B 10 m (41 20 00 00); B 12.5 m (41 48 00 00) is typed or loaded before each door.
// Only a refresh may put the logger's set-up back on the pages, and only when the user answers so;
// the write that follows sends what the pages show.
TEST_F(SetupOwner, ATableOfContentsKeepsTheSetUpTypedOrLoadedUnlessTheUserTakesTheLoggers)
{
    struct Row {
        const char* door;
        bool loaded;
        bool contents_failed;       // the last table of contents failed: the door reads it first
        std::function<void()> go;   // the door, carried to its end
        int answer;                 // to the question whether to keep the set-up; mrNone: no question
        std::array<std::uint8_t, 4> B; // on the pages afterwards and written
    };
    const std::array<std::uint8_t, 4> typed{0x41, 0x48, 0x00, 0x00}, held{0x41, 0x20, 0x00, 0x00};
    const auto pressed = [this](QAction* Tmain_Form::*a) { return [this, a] { press((*w).*a); }; };
    const auto online = [this] {
        w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return w->online_mode; }));
        w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));
    };
    const Row rows[] = {
        {"typed, Stop Record", false, false, pressed(&Tmain_Form::StopRecord1), platform::mrNone, typed},
        {"typed, Update list", false, false, pressed(&Tmain_Form::Updatelistofdataalreadyread1), platform::mrNone, typed},
        {"typed, F3 kept", false, false, pressed(&Tmain_Form::Refreshtableofcontent1), platform::mrYes, typed},
        {"typed, F3 the logger's", false, false, pressed(&Tmain_Form::Refreshtableofcontent1), platform::mrNo, held},
        {"loaded, Stop Record", true, false, pressed(&Tmain_Form::StopRecord1), platform::mrNone, typed},
        {"loaded, Update list", true, false, pressed(&Tmain_Form::Updatelistofdataalreadyread1), platform::mrNone, typed},
        {"loaded, F3 the logger's", true, false, pressed(&Tmain_Form::Refreshtableofcontent1), platform::mrNo, held},
        {"loaded, read", true, true, [this] { w->read_btn->click(); }, platform::mrNone, typed},
        {"loaded, online start", true, true, online, platform::mrNone, typed},
    };
    ASSERT_NO_FATAL_FAILURE(start_with_A(true));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.door);
        if (&r != &rows[0]) {
            // A as it was: its own set-up on the pages again.
            plug_in(loggerA(), true);
            press(w->Refreshtableofcontent1);
            ASSERT_TRUE(waitUntil([&] { return quiet() && pages().length_B_ed->text().startsWith(number(10)); }))
                << pages().length_B_ed->text().toStdString();
        }
        if (r.contents_failed) {
            sims.front()->setSilentFrom(1);
            press(w->Refreshtableofcontent1);
            ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }));
            sims.front()->setSilentFrom(0);
        }
        if (r.loaded) {
            prompts->pushPath(standard_file());
            press(windows->programming->LoadConfiguration1);
        } else {
            ASSERT_NO_FATAL_FAILURE(type_setup());
        }
        ASSERT_EQ(bytes_of(TryStrToFloat(pages().length_B_ed->text()).value_or(-1)), typed);
        prompts->requests.clear();
        sims.front()->clearRequests();
        if (r.answer != platform::mrNone)
            prompts->pushResult(r.answer);
        ASSERT_NO_FATAL_FAILURE(r.go());
        ASSERT_TRUE(waitUntil([&] { return quiet() && !sims.front()->requests().empty(); }));
        EXPECT_EQ(told().contains(QStringLiteral("not written to the device")), r.answer != platform::mrNone)
            << told().toStdString();
        EXPECT_EQ(bytes_of(TryStrToFloat(pages().length_B_ed->text()).value_or(-1)), r.B)
            << pages().length_B_ed->text().toStdString();
        sims.front()->clearRequests();
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !writes().empty(); })) << told().toStdString();
        const float held_B = sims.front()->withLogger(
            [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
        EXPECT_EQ(bytes_of(held_B), r.B);
    }
}

// ------------------------------------------------------ an empty logger's pages are its own

TEST_F(SetupOwner, AnEmptyLoggersPagesAndSensorSettingsAreItsOwn)
{
    Logger a = loggerA();
    a.group = 10;
    const auto sensor = [](quarlo_sim::SimLogger& s, std::uint8_t range, float coeff, float cell, float gain) {
        s.state().sensorPresent = true;
        s.state().sensorItems[25] = {range, 0, 0, 0};
        s.state().sensorItems[38] = bytes_of(coeff);
        s.state().sensorItems[39] = bytes_of(cell);
        for (std::uint8_t item = 33; item <= 36; ++item)
            s.state().sensorItems[item] = bytes_of(gain);
    };
    ASSERT_NO_FATAL_FAILURE(start_with_sensor(a, [&](quarlo_sim::SimLogger& s) { sensor(s, 3, 0.0191f, 0.475f, 1.013f); }));
    plug_in(a, false);
    sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
        sensor(s, 3, 0.0191f, 0.475f, 1.013f);
        return 0;
    });
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().conductivity_meas_range == 3; }));
    // B: an empty logger whose sensor holds the factory values.
    sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
        s.state() = quarlo_sim::LoggerState{};
        s.state().serial = 2002;
        s.state().group = 10;
        s.memory().format({2, 41, 2});
        s.memory().setIdentity("EMPTY 2002");
        sensor(s, 2, 0.0225f, 1.0f, 1.0f);
        return 0;
    });
    prompts->requests.clear();
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 2002; }))
        << status().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(status(), QStringLiteral("device / No Data stored in device"));
    EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
    const T_Conductivity_Page& page = windows->programming->conductivity_page();
    EXPECT_EQ(page.conductivity_meas_range_lbl->text(), conductivity_range_text(2));
    EXPECT_EQ(page.Temperature_Coefficent_Media_Lbl->text(), number(2.25).append(QStringLiteral("00 %/K")));
    EXPECT_EQ(page.cell_constant_lbl->text(), number(1).append(FormatSettings().DecimalSeparator).append(QStringLiteral("000 1/cm")));
    EXPECT_EQ(pages().dev_id_ed->text(), QStringLiteral("EMPTY 2002"));
    EXPECT_TRUE(w->DeviceCalibration1->isEnabled());
    EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
}

} // namespace setup_owner

namespace setup_owner {

// One cable, two TALV2 loggers: the device row follows the one whose table of contents was read.
TEST_F(SetupOwner, TheDeviceRowFollowsAnotherTalv2Logger)
{
    ASSERT_NO_FATAL_FAILURE(add_logger(loggerwin::talv2Logger));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(loggerwin::Way::RowClick, 0, loggerwin::talv2Logger));
    ASSERT_TRUE(device_row_text().contains(QStringLiteral("SN :4711"))) << device_row_text().toStdString();
    sims.front()->withLogger([](quarlo_sim::SimLogger& s) {
        s.state().serial = 4712;
        return 0;
    });
    prompts->requests.clear();
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] {
        return quiet() && w->A_Device_Handler->device().SN() == 4712 && w->Record_overview1->topLevelItemCount() == 1;
    })) << status().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 4712"))) << told().toStdString();
    EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :4712"))) << device_row_text().toStdString();
    EXPECT_TRUE(w->is_TALV2);
}

} // namespace setup_owner

namespace setup_owner {

// A configuration file saved from logger A ("SIMULATED LOGGER") and written to logger B ("Pegel B")
// configures B and leaves it its own name: the confirmation shows that name in its first rows, B holds
// it after the write, and its next recording is stored under it.
TEST_F(SetupOwner, AFileSavedFromAnotherLoggerLeavesTheLoggerItsName)
{
    const auto name_logger = [&](const char* identity) {
        sims.front()->withLogger([identity](quarlo_sim::SimLogger& s) {
            s.memory().setIdentity(identity);
            return 0;
        });
    };
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    name_logger("SIMULATED LOGGER");
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && pages().dev_id_ed->text() == QStringLiteral("SIMULATED LOGGER"); }));
    const QString file = cfg->base + QStringLiteral("/from A.XML");
    prompts->pushPath(file);
    press(windows->programming->SaveConfiguration1);

    const Logger b = loggerB();
    plug_in(b, false);
    name_logger("Pegel B");
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] {
        return quiet() && w->A_Device_Handler->device().SN() == b.serial && pages().dev_id_ed->text() == "Pegel B";
    })) << status().toStdString();
    QApplication::processEvents();
    prompts->pushPath(file);
    press(windows->programming->LoadConfiguration1);
    EXPECT_EQ(pages().dev_id_ed->text(), QStringLiteral("Pegel B"));

    sims.front()->clearRequests();
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !writes().empty(); })) << told().toStdString();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().ConfigurationRead; }));
    const auto& rows = pages().confirm_form().zeilen();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1]._value, QStringLiteral("Pegel B"));
    // A's level set-up came with the file (B had none).
    const float held_B = sims.front()->withLogger(
        [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
    EXPECT_FLOAT_EQ(held_B, 10.0f);
    EXPECT_EQ(w->A_Device_Handler->device().Identity(), QStringLiteral("Pegel B"));
    EXPECT_EQ(w->device_listview->topLevelItem(0)->text(main_const::dcIdentity), QStringLiteral("Pegel B"));

    const QString stored = read_new_file();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Pegel B_"))) << stored.toStdString();
}

} // namespace setup_owner

namespace setup_owner {

// Answers like the fixture's prompts; while the window titled (or saying) `title` is open, `during` runs first.
class PromptHook : public platform::PromptService {
public:
    explicit PromptHook(std::shared_ptr<platform::ScriptedPrompts> inner) : f_inner(std::move(inner)) {}
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        if ((r.title == title || (!title.isEmpty() && r.text.contains(title))) && during)
            std::exchange(during, nullptr)();
        return f_inner->ask(parent, r);
    }
    QString title;
    std::function<void()> during;

private:
    std::shared_ptr<platform::ScriptedPrompts> f_inner;
};

// A window the user works in while online measurement runs: B takes A's place on the cable meanwhile,
// the online tick meets it and its table of contents refills the pages.
class WhileOpen : public SetupOwner {
protected:
    void SetUp() override
    {
        SetupOwner::SetUp();
        hook = std::make_shared<PromptHook>(prompts);
    }
    void TearDown() override
    {
        platform::setPromptService(prompts);
        SetupOwner::TearDown();
    }
    // A with a set-up typed on the pages and online measurement running; B comes while `title` is open.
    void another_logger_while(const QString& title, std::function<void()> answer = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(start_with_A());
        ASSERT_NO_FATAL_FAILURE(type_setup());
        ASSERT_NO_FATAL_FAILURE(b_comes_while(title, [this] { plug_in(b, true); }, std::move(answer)));
    }
    // Online measurement on; `plug` puts B at the port while `title` is open.
    void b_comes_while(const QString& title, std::function<void()> plug, std::function<void()> answer = nullptr)
    {
        w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return w->online_mode; }));
        platform::setPromptService(hook);
        hook->title = title;
        hook->during = [this, plug, answer] {
            plug();
            sims.front()->clearRequests();
            ASSERT_TRUE(waitUntil([&] {
                return quiet() && w->A_Device_Handler->device().SN() == b.serial &&
                       w->A_Device_Handler->device().ConfigurationRead && told().contains(QStringLiteral("SN 2002"));
            })) << status().toStdString();
            if (answer)
                answer();
        };
    }
    int lines_with(const QString& text)
    {
        const std::lock_guard lock(log.mutex);
        return int(std::count_if(log.lines.begin(), log.lines.end(), [&](const QString& l) { return l.contains(text); }));
    }
    Logger b = loggerB();
    std::shared_ptr<PromptHook> hook;
};

// The confirmation names the logger it was opened for; one that answers while it is open is not programmed.
TEST_F(WhileOpen, ALoggerFoundWhileTheWriteIsConfirmedIsNotWritten)
{
    ASSERT_NO_FATAL_FAILURE(another_logger_while(QStringLiteral("Confirm Device Configuration")));
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during; }));
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return quiet(); }));
    const auto written = writes();
    EXPECT_TRUE(written.empty()) << written.size() << " writes to B, the first of function "
                                 << int(written.front().function) << " | " << told().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("Device could not be programmed with new settings"))) << told().toStdString();
}

// OK pressed while another logger's table of contents is read (the online tick met it under the open
// confirmation): nothing is written, and a box that stays says so.
TEST_F(WhileOpen, AWriteConfirmedWhileAnExchangeRunsIsToldInABox)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    ASSERT_NO_FATAL_FAILURE(type_setup());
    w->online_btn->click();
    ASSERT_TRUE(waitUntil([&] { return w->online_mode; }));
    platform::setPromptService(hook);
    hook->title = QStringLiteral("Confirm Device Configuration");
    hook->during = [this] {
        // B answers its pages slowly: its table of contents still runs when OK is pressed.
        sims.front()->setFault(bus::fnReadPage, {quarlo_sim::FaultKind::Delay, 0, 150});
        sims.front()->setFault(bus::fnReadPagePart, {quarlo_sim::FaultKind::Delay, 0, 150});
        plug_in(b, true);
        sims.front()->clearRequests();
        ASSERT_TRUE(happensWithin([&] { return w->A_Data_Handler->exchange_running(); }, 60000));
    };
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during && w->A_Device_Handler->device().SN() == b.serial; }))
        << status().toStdString();
    EXPECT_TRUE(writes().empty()) << told().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("Device could not be programmed with new settings"))) << told().toStdString();
}

// The file saved holds what the pages held when Save was chosen, not the set-up of a logger read meanwhile.
TEST_F(WhileOpen, TheSavedFileHoldsTheSetUpOnThePagesWhenSaveWasChosen)
{
    const QString path = cfg->base + QStringLiteral("/typed.XML");
    ASSERT_NO_FATAL_FAILURE(another_logger_while(QStringLiteral("Save Configuration"), [&] { prompts->pushPath(path); }));
    press(windows->programming->SaveConfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during; }));
    T_Device_Configuration saved;
    wz5::read_config_file(path, saved, 998.2);
    EXPECT_TRUE(QString::fromLatin1(saved.Comment).startsWith(QStringLiteral("STANDARD 7"))) << saved.Comment.toStdString();
    EXPECT_FLOAT_EQ(saved.UserValArr[2], 12.5f);
    EXPECT_EQ(saved.SN, 1001);
}

struct AskingCase {
    const char* name;
    const char* asks; // the prompt's title or a part of its text
    bool write;       // else "Device Calibration"
};
class PluggedWhileAsked : public WhileOpen, public ::testing::WithParamInterface<AskingCase> {};

// A port plugged while a command asks the user is looked at after the command: OK does the command on the
// logger it was asked for (the write sends what was confirmed, the calibration opens for it), and the
// scan then lists both loggers.
TEST_P(PluggedWhileAsked, ThePortIsScannedAfterTheCommand)
{
    const AskingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    ASSERT_NO_FATAL_FAILURE(type_setup());
    int calibrations = 0;
    w->links.show_calibration = [&](int, int sn) { calibrations += sn == 1001 ? 1 : 100; };
    platform::setPromptService(hook);
    hook->title = QString::fromLatin1(c.asks);
    hook->during = [this] {
        log.clear();
        ASSERT_NO_FATAL_FAILURE(add_logger(b));
        // The window has met the new port; OK comes while anything it started for it still runs.
        ASSERT_TRUE(waitUntil([&] {
            return log.contains(QStringLiteral("serial/parallel port device connected")) &&
                   (quiet() || w->A_Data_Handler->exchange_running());
        }));
    };
    sims.front()->clearRequests();
    press(c.write ? w->Writeconfiguration1 : w->DeviceCalibration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during && w->device_listview->topLevelItemCount() == 2; }))
        << status().toStdString() << " | " << told().toStdString();
    const float held_B = sims.front()->withLogger(
        [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
    EXPECT_FLOAT_EQ(held_B, c.write ? 12.5f : 10.0f) << told().toStdString();
    EXPECT_EQ(calibrations, c.write ? 0 : 1);
    EXPECT_EQ(w->A_Device_Handler->device().SN(), 1001);
}

INSTANTIATE_TEST_SUITE_P(Commands, PluggedWhileAsked,
                         ::testing::Values(AskingCase{"Write", "Confirm Device Configuration", true},
                                           AskingCase{"Calibration", "Incorrect Device Calibration", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cable of the logger a write was confirmed for is pulled under the open confirmation and B takes its
// place (the port that comes next gets its number): OK writes nothing to B and says so; B is listed after.
TEST_F(WhileOpen, AWriteConfirmedForALoggerPulledMeanwhileReachesNoOther)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    ASSERT_NO_FATAL_FAILURE(type_setup());
    platform::setPromptService(hook);
    hook->title = QStringLiteral("Confirm Device Configuration");
    hook->during = [this] {
        log.clear();
        ASSERT_NO_FATAL_FAILURE(add_logger(b));
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("serial/parallel port device connected")); }));
        sims.erase(sims.begin());
        paths.removeFirst();
        ports.erase(ports.begin());
        ports.front().number = platform::extraPortBase;
        qputenv("QUARLO_PORTS", paths.join(QLatin1Char(':')).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return w->f_Port_List.size() == 1; }));
        sims.front()->clearRequests();
    };
    press(w->Writeconfiguration1);
    // The scan after the write lists B alone.
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during && log.contains(QStringLiteral("ORVELT DEVICE")); }))
        << status().toStdString() << " | " << told().toStdString();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->device_listview->topLevelItemCount() == 1; }));
    QTest::qWait(200);
    EXPECT_TRUE(writes().empty()) << told().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("was not written"))) << told().toStdString();
    EXPECT_EQ(w->A_Device_Handler->device().SN(), b.serial);
}

// Two ports plugged under one question are looked at by one scan once it is answered.
TEST_F(WhileOpen, TwoPortsPluggedUnderOneQuestionAreScannedOnce)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    platform::setPromptService(hook);
    hook->title = QStringLiteral("Confirm Device Configuration");
    hook->during = [this] {
        log.clear();
        for (int i = 0; i < 2; ++i) {
            Logger other = b;
            other.serial += i;
            ASSERT_NO_FATAL_FAILURE(add_logger(other));
            ASSERT_TRUE(waitUntil([&] { return lines_with(QStringLiteral("serial/parallel port device connected")) == i + 1; }));
        }
    };
    prompts->pushResult(platform::mrCancel);
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during && w->device_listview->topLevelItemCount() == 3; }))
        << status().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(lines_with(QStringLiteral("ORVELT DEVICE : COM [%1]").arg(platform::extraPortBase)), 1);
}

// A port plugged while Settings is open keeps the port the user chose there: OK stores that one.
TEST_F(WhileOpen, APortPluggedWhileSettingsIsOpenKeepsThePortChosenThere)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    ASSERT_NO_FATAL_FAILURE(add_logger(b));
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->f_Port_List.size() == 2; }));
    TIniHandler::getInstance().PREFERRED_COM(platform::extraPortBase);
    bool acted = false;
    testenv::onNextModal([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("com_list"));
        auto* only = modal->findChild<QCheckBox*>(QStringLiteral("enable_default_com"));
        ASSERT_TRUE(list && only);
        only->click();
        QListWidgetItem* second = list->item(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
        ASSERT_TRUE(second->isSelected());
        Logger c = b;
        c.serial = 3003;
        ASSERT_NO_FATAL_FAILURE(add_logger(c));
        ASSERT_TRUE(waitUntil([&] { return list->count() == 3; }));
        acted = true;
        modal->findChild<QPushButton*>(QStringLiteral("ok_btn"))->click();
    });
    w->findChild<QAction*>(QStringLiteral("General1"))->trigger();
    ASSERT_TRUE(acted);
    EXPECT_EQ(TIniHandler::getInstance().PREFERRED_COM(), platform::extraPortBase + 1);
}

} // namespace setup_owner

namespace setup_owner {

// A record stop asked for before a conductivity logger's range is set: the question names A's running
// record; B, met by the online tick while it is open, keeps recording and its sensor keeps its range.
TEST_F(WhileOpen, TheRecordStopAskedForOneConductivityLoggerReachesNoOther)
{
    Logger a = loggerA();
    a.group = 10;
    b.group = 10;
    const auto conductivity = [this](const Logger& l, std::uint8_t range) {
        plug_in(l, true);
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state().sensorPresent = true;
            s.state().sensorItems[25] = {range, 0, 0, 0};
            return 0;
        });
    };
    ASSERT_NO_FATAL_FAILURE(start_with_sensor(a, [](quarlo_sim::SimLogger& s) { s.state().sensorPresent = true; }));
    conductivity(a, 3);
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] {
        return quiet() && w->A_Device_Handler->device().conductivity_meas_range == 3 && w->A_Device_Handler->device().ReActive;
    }));
    prompts->requests.clear();
    ASSERT_NO_FATAL_FAILURE(b_comes_while(QStringLiteral("Active Record will be stopped"), [&] { conductivity(b, 1); }));
    T_Conductivity_Page& page = windows->programming->conductivity_page();
    page.run_range_dialog = [](Tconductivity_Form& f) {
        f._range(3);
        return platform::mrOk;
    };
    w->findChild<QAction*>(QStringLiteral("ConductivityMeasuringRange1"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return quiet() && !hook->during; }));
    QApplication::processEvents();
    const auto written = writes();
    EXPECT_TRUE(written.empty()) << written.size() << " writes to B, the first of function " << int(written.front().function)
                                 << " | " << told().toStdString();
    const int held = sims.front()->withLogger([](quarlo_sim::SimLogger& s) { return int(s.state().sensorItems[25][0]); });
    EXPECT_EQ(held, 1) << "B's sensor keeps its range";
    EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
}

} // namespace setup_owner

namespace setup_owner {

// ------------------------------------------------------ the wizard's intervals are the pages'

class WizardIntervals : public SetupOwner {
protected:
    template <class W = QAbstractButton> W* find(const char* name)
    {
        W* c = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name)
    {
        QAbstractButton* b = find(name);
        ASSERT_TRUE(b && b->isEnabled()) << name;
        b->click();
    }
    // The user moves a track bar to its start, then step by step (as its arrow keys do) until its
    // frame shows `seconds`.
    void slide(const char* bar_name, const char* frame_name, quint32 seconds)
    {
        auto* bar = find<QSlider>(bar_name);
        auto* frame = find<TOrveltTimeFrame>(frame_name);
        ASSERT_TRUE(bar && frame && bar->isEnabled()) << bar_name;
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        for (int i = 0; i < 40 && frame->zeit_longword() != seconds; ++i)
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ASSERT_EQ(frame->zeit_longword(), seconds) << bar_name;
    }
    // The last parameter `p` the logger received, its bytes after the number.
    std::vector<std::uint8_t> sent(std::uint8_t p) const
    {
        std::vector<std::uint8_t> out;
        for (const auto& r : sims.front()->requests())
            if (r.function == 93 && !r.data.empty() && r.data[0] == p)
                out.assign(r.data.begin() + 1, r.data.end());
        return out;
    }
    // The fixed interval sent, in the parameter the logger takes it in.
    std::vector<std::uint8_t> fixed_sent() const
    {
        const auto wide = sent(bus::parInterval32);
        if (!wide.empty())
            return {wide.begin(), wide.begin() + 4};
        const auto narrow = sent(bus::parInterval16);
        return narrow.empty() ? narrow : std::vector<std::uint8_t>{0, 0, narrow[0], narrow[1]};
    }
    bool listed(const QString& title, const QString& value)
    {
        for (const T_Zeile& z : pages().confirm_form().zeilen())
            if (z._title == title && z._value == value)
                return true;
        return false;
    }
    void write()
    {
        sims.front()->clearRequests();
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !sent(bus::parEventLogging).empty(); })) << told().toStdString();
    }
    // The wizard from step 4 (where `at_step4` acts) through the advanced steps to step 6, event logging on.
    void to_step6(const std::function<void()>& at_step4 = nullptr)
    {
        windows->wizard->set_step(4);
        if (at_step4)
            at_step4();
        click("wiz_advanced_btn");
        if (!find("wiz_enable_and_cfg_event_check")->isChecked())
            click("wiz_enable_and_cfg_event_check");
        click("wiz_next_btn5");
    }
    // `text` typed into the seconds of step 6's detection interval.
    void type_detection_seconds(const QString& text)
    {
        auto* seconds = find<TOrveltTimeFrame>("WIZ_event_detect_intervall")->findChild<QLineEdit*>(QStringLiteral("sec_ed"));
        ASSERT_TRUE(seconds && seconds->isEnabled());
        seconds->setFocus();
        seconds->selectAll();
        QTest::keyClicks(seconds, text);
    }
};

// Logger A: step 4's track bar to 00:01:00, step 6's to 00:01:00, written. Logger B (fixed 30 s, no
// detection interval): step 4 only looked at, "30" typed into step 6's seconds: B gets fixed
// 00 00 00 1E and detection 00 1E (30 s), whatever positions the bars were left at for A.
TEST_F(WizardIntervals, TheIntervalShownOrTypedInTheWizardIsTheOneWritten)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    ASSERT_NO_FATAL_FAILURE(to_step6([&] { slide("wiz_fixedintervall_tracker", "wiz_fixed_intervall", 60); }));
    ASSERT_NO_FATAL_FAILURE(slide("WIZ_eventdetect_intervall_tracker", "WIZ_event_detect_intervall", 60));
    click("wiz_next_btn6");
    ASSERT_NO_FATAL_FAILURE(write());
    EXPECT_EQ(sent(bus::parEventLogging).at(0), 0x00);
    EXPECT_EQ(sent(bus::parEventLogging).at(1), 0x3C);
    EXPECT_EQ(fixed_sent(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x3C}));

    plug_in(loggerB(), false);
    prompts->requests.clear();
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 2002; })) << told().toStdString();
    ASSERT_NO_FATAL_FAILURE(to_step6());
    auto* frame = find<TOrveltTimeFrame>("WIZ_event_detect_intervall");
    EXPECT_EQ(frame->zeit_longword(), 0u) << "step 6 shows B's detection interval";
    ASSERT_NO_FATAL_FAILURE(type_detection_seconds(QStringLiteral("30")));
    ASSERT_EQ(frame->zeit_longword(), 30u);
    click("wiz_next_btn6");
    EXPECT_EQ(pages().event_detect_intervall->zeit_longword(), 30u);
    ASSERT_NO_FATAL_FAILURE(write());
    EXPECT_TRUE(listed(QStringLiteral("Event Detection Intervall"), QStringLiteral("00:00:30")));
    EXPECT_EQ(sent(bus::parEventLogging).at(0), 0x00);
    EXPECT_EQ(sent(bus::parEventLogging).at(1), 0x1E);
    EXPECT_EQ(fixed_sent(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x1E}));
}

// ------------------------------------------------------ another logger on the cable, then A again

// Answers the question whether the pages keep a set-up not written from its own list (No when empty).
class KeepAnswers : public platform::PromptService {
public:
    explicit KeepAnswers(std::shared_ptr<platform::ScriptedPrompts> inner) : f_inner(std::move(inner)) {}
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        if (!r.text.contains(QStringLiteral("Keep it on the pages")))
            return f_inner->ask(parent, r);
        f_inner->requests.push_back(r);
        ++asked;
        return {answers.empty() ? int(platform::mrNo) : answers.takeFirst(), {}};
    }
    QList<int> answers;
    int asked = 0;

private:
    std::shared_ptr<platform::ScriptedPrompts> f_inner;
};

// A (B 10 m) with B 12.5 m typed or loaded; logger B (B 20 m, 41 A0 00 00) meets the window through
// online measurement or F3, then A again. A gets 12.5 m (41 48 00 00) only when the user kept it for B
// and for A; otherwise its own 10 m (41 20 00 00); never B's.
TEST_F(SetupOwner, ASetUpMeantForOneLoggerReachesItAfterAnotherOnlyWhenTheUserKeepsIt)
{
    enum class Meet { Online, F3 };
    struct Row {
        const char* name;
        bool loaded;
        Meet meet;
        QList<int> answers; // to "keep it on the pages": for B, then for A
        int asked;
        std::array<std::uint8_t, 4> B; // written to A
    };
    const std::array<std::uint8_t, 4> kept{0x41, 0x48, 0x00, 0x00}, own{0x41, 0x20, 0x00, 0x00};
    const Row rows[] = {
        {"typed, online, B's shown", false, Meet::Online, {platform::mrNo}, 1, own},
        {"loaded, online, kept for B and A", true, Meet::Online, {platform::mrYes, platform::mrYes}, 2, kept},
        {"typed, F3, kept for B, not for A", false, Meet::F3, {platform::mrYes, platform::mrNo}, 2, own},
        {"loaded, F3, B's shown", true, Meet::F3, {platform::mrNo}, 1, own},
    };
    Logger b = loggerB();
    b.water = true;
    b.conversion = 1;
    // Each logger is swapped in only while the window is quiet, never under a running exchange. Online
    // measurement ends when it meets another logger, so the user starts it again before the next swap.
    const auto meet = [&](const Logger& l, Meet how) {
        if (how == Meet::Online && !w->online_mode) {
            w->online_btn->click();
            ASSERT_TRUE(waitUntil([&] { return w->online_mode; })) << status().toStdString();
        }
        plug_in(l, false);
        if (l.serial == b.serial)
            sims.front()->withLogger([](quarlo_sim::SimLogger& s) {
                s.state().coefficients[bus::coeffUserValue(2)] = 20.0f;
                return 0;
            });
        const QString named = QStringLiteral("Another logger is connected now: SN %1").arg(l.serial);
        if (how == Meet::F3)
            press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] {
            return quiet() && w->A_Device_Handler->device().SN() == l.serial &&
                   w->A_Device_Handler->device().ConfigurationRead && told().contains(named);
        })) << told().toStdString() << " | " << status().toStdString();
    };
    auto keep = std::make_shared<KeepAnswers>(prompts);
    platform::setPromptService(keep);
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.loaded) {
            prompts->pushPath(standard_file());
            press(windows->programming->LoadConfiguration1);
        } else {
            ASSERT_NO_FATAL_FAILURE(type_setup());
        }
        keep->answers = r.answers;
        keep->asked = 0;
        prompts->requests.clear();
        ASSERT_NO_FATAL_FAILURE(meet(b, r.meet));
        ASSERT_NO_FATAL_FAILURE(meet(loggerA(), r.meet));
        if (w->online_mode)
            w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));
        EXPECT_EQ(keep->asked, r.asked) << told().toStdString();
        sims.front()->clearRequests();
        prompts->requests.clear();
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !writes().empty(); })) << told().toStdString();
        EXPECT_FALSE(told().contains(QStringLiteral("the pages keep it"))) << told().toStdString();
        const float held_B = sims.front()->withLogger(
            [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
        EXPECT_EQ(bytes_of(held_B), r.B);
        // A as it was for the next row.
        plug_in(loggerA(), false);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && pages().length_B_ed->text().startsWith(number(10)); }));
    }
    platform::setPromptService(prompts);
}

// Loggers of one kind with other channel fittings, or of another group, one after the other on the cable.
// The lists the program rebuilds for the next logger are its own: only a set-up typed or loaded brings the
// question (or, for another kind, the word that it was dropped), and a Write then sends what the pages show.
TEST_F(SetupOwner, AnotherLoggersChannelsAreNoSetUpOfTheUsers)
{
    enum class What { Nothing, Typed, Loaded };
    enum class Meet { F3, UpdateList, StopRecord, Online, WizardRead };
    struct Written {
        std::array<std::uint8_t, 4> B, every;
        const char* identity;
    };
    struct Row {
        const char* name;
        std::uint8_t a_channels;
        Logger second;
        What what;
        Meet meet;
        int answer; // to "keep it on the pages", when asked
        int asked;
        bool dropped; // "made for another Device Class/Group"
        Written written;
    };
    Logger fewer = loggerB();
    fewer.available = 0x03;
    Logger more = loggerB();
    more.available = 0x07;
    Logger group = loggerB();
    group.group = 7;
    group.available = 0x03;
    // B's own: no level set-up, a record every 30 s; what was loaded: 12.5 m every 10 s, under B's own name
    // (the file was saved from another logger).
    const Written own{{0, 0, 0, 0}, {0, 0, 0, 30}, "CHOICE 2002"};
    const Written loaded{{0x41, 0x48, 0x00, 0x00}, {0, 0, 0, 10}, "CHOICE 2002"};
    const int yes = platform::mrYes, no = platform::mrNo;
    const Row rows[] = {
        {"fewer, nothing, F3", 0x07, fewer, What::Nothing, Meet::F3, yes, 0, false, own},
        {"more, nothing, Update list", 0x03, more, What::Nothing, Meet::UpdateList, yes, 0, false, own},
        {"fewer, nothing, Stop Record", 0x07, fewer, What::Nothing, Meet::StopRecord, yes, 0, false, own},
        {"more, nothing, online start", 0x03, more, What::Nothing, Meet::Online, yes, 0, false, own},
        {"fewer, nothing, wizard's read", 0x07, fewer, What::Nothing, Meet::WizardRead, yes, 0, false, own},
        {"another group, nothing, F3", 0x07, group, What::Nothing, Meet::F3, yes, 0, false, own},
        {"fewer, typed, F3, B's own", 0x07, fewer, What::Typed, Meet::F3, no, 1, false, own},
        {"more, loaded, online start, kept", 0x03, more, What::Loaded, Meet::Online, yes, 1, false, loaded},
        {"another group, typed, Stop Record", 0x07, group, What::Typed, Meet::StopRecord, yes, 0, true, own},
    };
    auto keep = std::make_shared<KeepAnswers>(prompts);
    platform::setPromptService(keep);
    ASSERT_NO_FATAL_FAILURE(start_with_A(true));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A with its own set-up on the pages again.
        Logger a = loggerA();
        a.available = r.a_channels;
        plug_in(a, true);
        keep->answers = {no};
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] {
            return quiet() && w->A_Device_Handler->device().SN() == 1001 &&
                   pages().length_B_ed->text().startsWith(number(10));
        })) << told().toStdString();
        if (r.what == What::Loaded) {
            prompts->pushPath(standard_file([&](T_Device_Configuration& c) {
                c.AvailableChannels = c.ActiveChannels = r.a_channels;
            }));
            press(windows->programming->LoadConfiguration1);
        } else if (r.what == What::Typed) {
            ASSERT_NO_FATAL_FAILURE(type_setup());
        }
        plug_in(r.second, true);
        keep->answers = {r.answer};
        keep->asked = 0;
        prompts->requests.clear();
        switch (r.meet) {
        case Meet::F3: press(w->Refreshtableofcontent1); break;
        case Meet::UpdateList: press(w->Updatelistofdataalreadyread1); break;
        case Meet::StopRecord: press(w->StopRecord1); break;
        case Meet::Online: w->online_btn->click(); break;
        case Meet::WizardRead: windows->wizard->tool_pages->wiz_read_records_btn->click(); break;
        }
        ASSERT_TRUE(waitUntil([&] {
            const T_Device& d = w->A_Device_Handler->device();
            return quiet() && d.SN() == r.second.serial && d.Group == r.second.group && d.ConfigurationRead;
        })) << told().toStdString() << " | " << status().toStdString();
        if (w->online_mode)
            w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));
        EXPECT_EQ(keep->asked, r.asked) << told().toStdString();
        EXPECT_EQ(told().contains(QStringLiteral("made for another Device Class/Group")), r.dropped)
            << told().toStdString();
        sims.front()->clearRequests();
        prompts->requests.clear();
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !writes().empty(); })) << told().toStdString();
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            EXPECT_EQ(bytes_of(s.state().coefficients[bus::coeffUserValue(2)]), r.written.B);
            const auto& every = s.state().parameters[9];
            EXPECT_EQ((std::array<std::uint8_t, 4>{every[0], every[1], every[2], every[3]}), r.written.every);
            std::string identity;
            for (std::uint8_t b : s.state().pages[s.memory().geometry().identityPage()]) {
                if (b == 0xFF || b == 0)
                    break;
                identity += char(b);
            }
            EXPECT_EQ(identity, r.written.identity);
            return 0;
        });
    }
    platform::setPromptService(prompts);
}

// The same through Activate on other ports, a TALV2 logger between: nothing typed or loaded, no question
// and no box; a Write sends the set-up of the logger at the port.
TEST_F(SetupOwner, LoggersChosenOnOtherPortsBringNoQuestion)
{
    using loggerwin::Way;
    const Logger a = loggerA();
    Logger b = loggerB();
    b.available = 0x03;
    const Logger t = loggerwin::talv2Logger;
    auto keep = std::make_shared<KeepAnswers>(prompts);
    platform::setPromptService(keep);
    for (const Logger& l : {a, t, b})
        ASSERT_NO_FATAL_FAILURE(add_logger(l));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, a));
    prompts->requests.clear();
    const std::pair<int, const Logger*> road[] = {{2, &b}, {0, &a}, {1, &t}, {2, &b}};
    for (const auto& [port, l] : road) {
        SCOPED_TRACE(l->serial);
        ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, port, *l));
        EXPECT_EQ(keep->asked, 0) << told().toStdString();
        EXPECT_FALSE(told().contains(QStringLiteral("made for another Device Class/Group"))) << told().toStdString();
    }
    sims[2]->clearRequests();
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& r : sims[2]->requests())
            if (r.function == 93)
                return quiet();
        return false;
    })) << told().toStdString();
    sims[2]->withLogger([&](quarlo_sim::SimLogger& s) {
        EXPECT_EQ(bytes_of(s.state().coefficients[bus::coeffUserValue(2)]), (std::array<std::uint8_t, 4>{}));
        const auto& every = s.state().parameters[9];
        EXPECT_EQ((std::array<std::uint8_t, 4>{every[0], every[1], every[2], every[3]}),
                  (std::array<std::uint8_t, 4>{0, 0, 0, 30}));
        return 0;
    });
    platform::setPromptService(prompts);
}

} // namespace setup_owner

namespace setup_owner {

// ------------------------------------------------------ text that is no number stays as typed

// The comment "STANDARD 7" typed, B typed as "-" (no number yet): a table of contents of the same logger
// keeps both as typed, the refresh asks first; nothing the user typed vanishes without a word.
TEST_F(SetupOwner, TextThatIsNoNumberStaysThroughATableOfContents)
{
    struct Row {
        const char* door;
        QAction* Tmain_Form::*action;
        int answer; // to the question whether to keep the set-up; mrNone: no question
    };
    const Row rows[] = {
        {"Stop Record", &Tmain_Form::StopRecord1, platform::mrNone},
        {"Update list", &Tmain_Form::Updatelistofdataalreadyread1, platform::mrNone},
        {"F3 kept", &Tmain_Form::Refreshtableofcontent1, platform::mrYes},
    };
    ASSERT_NO_FATAL_FAILURE(start_with_A(true));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.door);
        plug_in(loggerA(), true);
        if (&r != &rows[0])
            prompts->pushResult(platform::mrNo); // the previous row's set-up gives way to A's
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && pages().length_B_ed->text().startsWith(number(10)); }))
            << pages().length_B_ed->text().toStdString();
        prompts->requests.clear();
        ASSERT_NO_FATAL_FAILURE(type_setup());
        pages().length_B_ed->setFocus();
        pages().length_B_ed->selectAll();
        QTest::keyClicks(pages().length_B_ed, QStringLiteral("-"));
        QTest::keyClick(pages().length_B_ed, Qt::Key_Tab);
        sims.front()->clearRequests();
        if (r.answer != platform::mrNone)
            prompts->pushResult(r.answer);
        press((*w).*r.action);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !sims.front()->requests().empty(); }));
        EXPECT_EQ(told().contains(QStringLiteral("not written to the device")), r.answer != platform::mrNone)
            << told().toStdString();
        EXPECT_EQ(pages().length_B_ed->text(), QStringLiteral("-"));
        EXPECT_EQ(pages().dev_comment->toPlainText(), QStringLiteral("STANDARD 7"));
    }
}

} // namespace setup_owner

namespace setup_owner {

// ------------------------------------------------------ a write whose table of contents failed

// Logger A (B 10 m): B 12.5 m typed and written; the line falls silent right after the write, so the
// contents that follows fails. Then B 12.75 m (41 4C 00 00) is typed and the record stopped: the pages
// keep 12.75 and the next write sends it.
TEST_F(SetupOwner, ASetUpTypedAfterAWriteWhoseContentsFailedStays)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A(true));
    ASSERT_NO_FATAL_FAILURE(type_setup());
    const auto written = w->setup_written;
    w->setup_written = [&] {
        written();
        sims.front()->setSilentFrom(1);
    };
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }))
        << status().toStdString();
    w->setup_written = written;
    sims.front()->setSilentFrom(0);
    const float held = sims.front()->withLogger(
        [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
    ASSERT_EQ(bytes_of(held), (std::array<std::uint8_t, 4>{0x41, 0x48, 0x00, 0x00}));

    pages().length_B_ed->setFocus();
    pages().length_B_ed->selectAll();
    QTest::keyClicks(pages().length_B_ed, number(12.75));
    QTest::keyClick(pages().length_B_ed, Qt::Key_Tab);
    prompts->requests.clear();
    sims.front()->clearRequests();
    press(w->StopRecord1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !sims.front()->requests().empty(); }));
    EXPECT_EQ(bytes_of(TryStrToFloat(pages().length_B_ed->text()).value_or(-1)),
              (std::array<std::uint8_t, 4>{0x41, 0x4C, 0x00, 0x00}))
        << pages().length_B_ed->text().toStdString() << " | " << told().toStdString();
    sims.front()->clearRequests();
    press(w->Writeconfiguration1);
    ASSERT_TRUE(waitUntil([&] { return quiet() && !writes().empty(); })) << told().toStdString();
    const float now = sims.front()->withLogger(
        [](quarlo_sim::SimLogger& s) { return s.state().coefficients[bus::coeffUserValue(2)]; });
    EXPECT_EQ(bytes_of(now), (std::array<std::uint8_t, 4>{0x41, 0x4C, 0x00, 0x00}));
}

} // namespace setup_owner

namespace setup_owner {

// Logger A starts its record at a set date (`base`): the pages show "certain date and time". The wizard's
// step 2 only looked at shows that start and leaves the pages' as it was; the write sends A's start.
TEST_F(WizardIntervals, Step2OnlyLookedAtShowsThePagesStartAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    ASSERT_EQ(pages().start_meas_ComboBox->currentIndex(), 1);
    const QDate date = pages().start_date->date();
    const QTime time = pages().start_time->time();
    windows->wizard->set_step(2);
    EXPECT_EQ(pages().start_meas_ComboBox->currentIndex(), 1);
    EXPECT_TRUE(find("start_mode_date")->isChecked());
    EXPECT_EQ(find<QDateEdit>("wiz_start_date")->date(), date);
    windows->wizard->set_step(3);
    EXPECT_EQ(pages().start_meas_ComboBox->currentIndex(), 1);
    EXPECT_EQ(pages().start_date->date(), date);
    EXPECT_EQ(pages().start_time->time(), time);
}

} // namespace setup_owner

namespace setup_owner {

// ------------------------------------------------------ a unit change between the set-up and the write

// The set-up, a unit chosen in Settings › Units, then the doors: the values are kept in the logger's
// own units whatever unit shows them.
class UnitsBetween : public SetupOwner {
protected:
    void SetUp() override
    {
        SetupOwner::SetUp();
        T_PHYSICAL_UNITS::resetInstance();
        TIniHandler::getInstance().init_physical_units();
        driving->scriptedWhenNoActor = true;
        prompts = driving;
        platform::setPromptService(driving);
    }
    void TearDown() override
    {
        SetupOwner::TearDown();
        T_PHYSICAL_UNITS::resetInstance();
    }
    // Settings › Units: `item` chosen in `selector`, then OK.
    void choose_unit(const char* selector, const char* item)
    {
        driving->actors.push_back([selector, item](QDialog& d) {
            auto* box = mwtest::ctl<QComboBox>(d, selector);
            const int i = box->findText(QString::fromUtf8(item));
            ASSERT_GE(i, 0) << selector << " " << item;
            box->setCurrentIndex(i);
            emit box->activated(i);
            mwtest::click(d, "ok_btn");
        });
        press(w->findChild<QAction*>(QStringLiteral("Units2")));
        ASSERT_TRUE(driving->actors.empty()) << "the units dialog was not shown";
    }
    void type_into(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    float held(std::uint8_t coefficient) const
    {
        return sims.front()->withLogger([&](quarlo_sim::SimLogger& s) { return s.state().coefficients[coefficient]; });
    }
    void write()
    {
        sims.front()->clearRequests();
        driving->pushResult(platform::mrOk); // the confirmation
        press(w->Writeconfiguration1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !writes().empty(); })) << told().toStdString();
    }
    // A as it was, recording, its own set-up on the pages (the previous row ended with a write).
    void back_to_A(bool first)
    {
        if (first)
            return;
        plug_in(loggerA(), true);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && pages().dev_id_ed->text() == QStringLiteral("CHOICE 1001"); }))
            << told().toStdString();
    }
    std::shared_ptr<mwtest::DrivingPrompts> driving = std::make_shared<mwtest::DrivingPrompts>();
};

using Bytes = std::array<std::uint8_t, 4>;

// Logger A (B 10 m, A 2 m, offset 0.5 m, density 1000, a record every hour). The file loaded holds
// B 12.5 m, A 3 m, offset 1.25 m, density 1012.5 and event logging on P1 at 0.75 / 0.25 bar every 10 s. After a
// unit change and a door that reads the contents, the write sends the file's values:
// 41 48 00 00, 40 40 00 00, 3F A0 00 00, 44 7D 20 00, 3F 40 00 00, 3E 80 00 00.
TEST_F(UnitsBetween, ALoadedSetUpIsWrittenInTheLoggersUnitsAfterAUnitChangeAndARecordStop)
{
    struct Row {
        const char* name;
        const char* selector;
        const char* unit;
        QAction* Tmain_Form::*door;
    };
    const Row rows[] = {
        {"cm, Stop Record", "Length_combo", "cm", &Tmain_Form::StopRecord1},
        {"mWs, Stop Record", "pressure_combo", "mWs", &Tmain_Form::StopRecord1},
        {"mWs, Update list", "pressure_combo", "mWs", &Tmain_Form::Updatelistofdataalreadyread1},
    };
    const QString file = standard_file([](T_Device_Configuration& c) {
        c.UserValArr[5] = c.density = 1012.5f;
        c.RecordModus = 4;
        c.RecModChannel = 2;
        c.RecVal1 = 0.75f;
        c.RecVal2 = 0.25f;
        c.RecModCounter = c.RecFastModCounter = 10;
    });
    ASSERT_NO_FATAL_FAILURE(start_with_A(true));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(back_to_A(r.name == rows[0].name));
        prompts->pushPath(file);
        press(windows->programming->LoadConfiguration1);
        ASSERT_EQ(pages().dev_id_ed->text(), loggerA().identity());
        ASSERT_NO_FATAL_FAILURE(choose_unit(r.selector, r.unit));
        prompts->requests.clear();
        sims.front()->clearRequests();
        press((*w).*r.door);
        ASSERT_TRUE(waitUntil([&] { return quiet() && !sims.front()->requests().empty(); }));
        EXPECT_FALSE(told().contains(QStringLiteral("not written to the device"))) << told().toStdString();
        ASSERT_NO_FATAL_FAILURE(write());
        EXPECT_EQ(bytes_of(held(bus::coeffUserValue(2))), (Bytes{0x41, 0x48, 0x00, 0x00}));
        EXPECT_EQ(bytes_of(held(bus::coeffUserValue(3))), (Bytes{0x40, 0x40, 0x00, 0x00}));
        EXPECT_EQ(bytes_of(held(bus::coeffUserValue(4))), (Bytes{0x3F, 0xA0, 0x00, 0x00}));
        EXPECT_EQ(bytes_of(held(bus::coeffUserValue(5))), (Bytes{0x44, 0x7D, 0x20, 0x00}));
        EXPECT_EQ(bytes_of(held(bus::coeffTrigger1)), (Bytes{0x3F, 0x40, 0x00, 0x00}));
        EXPECT_EQ(bytes_of(held(bus::coeffTrigger2)), (Bytes{0x3E, 0x80, 0x00, 0x00}));
    }
}

// A set-up typed and typed back to the logger's own (B 10 m, the comment as it was), in m or after a
// change to cm, or only a unit changed: F3 asks nothing and shows the logger's; Stop Record keeps what is shown.
TEST_F(UnitsBetween, ASetUpTypedBackToTheLoggersIsNothingUnwritten)
{
    struct Row {
        const char* name;
        const char* selector; // a unit chosen first, or none
        const char* unit;
        const char* there;    // B typed, then typed back to A's 10 m; none: nothing typed
        const char* back;
    };
    const Row rows[] = {
        {"m", nullptr, nullptr, "12.5", "10"},
        {"cm", "Length_combo", "cm", "1250", "1000.0"},
        {"mWs, nothing typed", "pressure_combo", "mWs", nullptr, nullptr},
    };
    ASSERT_NO_FATAL_FAILURE(start_with_A(true));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(back_to_A(r.name == rows[0].name));
        if (r.selector)
            ASSERT_NO_FATAL_FAILURE(choose_unit(r.selector, r.unit));
        const QString shown = pages().length_B_ed->text();
        if (r.there) {
            w->mainPageControl->setCurrentWidget(w->write_Tab);
            w->dev_page_control->setCurrentWidget(pages().dev_info_tab);
            pages().dev_comment->setFocus();
            QTest::keyClick(pages().dev_comment, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(pages().dev_comment, QStringLiteral("X"));
            QTest::keyClick(pages().dev_comment, Qt::Key_Backspace);
            w->dev_page_control->setCurrentWidget(pages().WL_config_tab);
            type_into(pages().length_B_ed, QString::fromLatin1(r.there).replace('.', FormatSettings().DecimalSeparator));
            type_into(pages().length_B_ed, QString::fromLatin1(r.back).replace('.', FormatSettings().DecimalSeparator));
        }
        for (QAction* Tmain_Form::*door : {&Tmain_Form::Refreshtableofcontent1, &Tmain_Form::StopRecord1}) {
            prompts->requests.clear();
            sims.front()->clearRequests();
            press((*w).*door);
            ASSERT_TRUE(waitUntil([&] { return quiet() && !sims.front()->requests().empty(); }));
            EXPECT_FALSE(told().contains(QStringLiteral("not written to the device"))) << told().toStdString();
            EXPECT_EQ(pages().length_B_ed->text(), shown);
        }
        ASSERT_NO_FATAL_FAILURE(write());
        EXPECT_EQ(bytes_of(held(bus::coeffUserValue(2))), (Bytes{0x41, 0x20, 0x00, 0x00}));
    }
}

} // namespace setup_owner

namespace setup_owner {

// Logger A: the wizard's step 6 with 45 s typed into the detection interval, not written. Logger B
// (event logging, detection every 20 s) at the port, F3: the set-up typed for A is kept for B or not,
// as answered. The wizard again, step 6 only looked at: the write sends what step 6 showed,
// 00 2D (45 s) when kept, B's own 00 14 (20 s) otherwise.
TEST_F(WizardIntervals, TheWizardUsedAgainForAnotherLoggerWritesWhatItsStepsShowed)
{
    struct Row {
        const char* name;
        int answer; // to whether the pages keep A's set-up for B
        quint32 shown; // step 6's detection interval for B
    };
    const Row rows[] = {
        {"kept for B", platform::mrYes, 45},
        {"B's own", platform::mrNo, 20},
    };
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        plug_in(loggerA(), false);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 1001; }));
        ASSERT_NO_FATAL_FAILURE(to_step6());
        auto* frame = find<TOrveltTimeFrame>("WIZ_event_detect_intervall");
        ASSERT_NO_FATAL_FAILURE(type_detection_seconds(QStringLiteral("45")));
        ASSERT_EQ(frame->zeit_longword(), 45u);
        click("wiz_next_btn6");

        plug_in(loggerB(), false);
        sims.front()->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().parameters[7] = {0x00, 0x05, 0x02, 0x00, 0x00}; // fixed, and on P1 at value 1 / off at value 2
            s.state().parameters[6] = {0x00, 0x14, 0x00, 0x14, 0x00}; // detection every 20 s
            return 0;
        });
        prompts->requests.clear();
        prompts->pushResult(r.answer);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 2002; })) << told().toStdString();
        QApplication::processEvents();
        ASSERT_TRUE(told().contains(QStringLiteral("Keep it on the pages"))) << told().toStdString();
        ASSERT_NO_FATAL_FAILURE(to_step6());
        const quint32 shown = frame->zeit_longword();
        EXPECT_EQ(shown, r.shown);
        click("wiz_next_btn6");
        ASSERT_NO_FATAL_FAILURE(write());
        ASSERT_GE(sent(bus::parEventLogging).size(), 2u);
        EXPECT_EQ(sent(bus::parEventLogging).at(0), std::uint8_t(shown >> 8));
        EXPECT_EQ(sent(bus::parEventLogging).at(1), std::uint8_t(shown));
    }
}

} // namespace setup_owner

namespace setup_owner {

// The live graph open (A: B 10 m, offset 0.5 m, density 1000, depth to water; P1 1.25 bar, P2 1.0 bar,
// so h = 25000 / (1000 · 9.80665) = 2.5493 m), 8.000 m typed as the reference; the pressure unit to mWs,
// then the length unit to cm: the reference reads 800.0 cm, and Accept puts 8 − 10 + 2.5493 = 0.549 m
// (54.9 cm shown) on the page: the write sends 3F 0C 8B 44.
TEST_F(UnitsBetween, TheLiveGraphsReferenceIsConvertedOnceWhenUnitsChange)
{
    ASSERT_NO_FATAL_FAILURE(start_with_A());
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    w->dev_page_control->setCurrentWidget(pages().WL_config_tab);
    auto* open = w->findChild<QPushButton*>(QStringLiteral("waterlevel_graf_btn"));
    ASSERT_TRUE(open && open->isEnabled());
    open->click();
    ASSERT_TRUE(waitUntil([&] { return w->online_mode && w->waterlevel_graf_Form->count() > 0; }));
    Twaterlevel_graf_Form& graph = *w->waterlevel_graf_Form;
    type_into(graph.ref_meas_ed, QStringLiteral("8") + FormatSettings().DecimalSeparator + QStringLiteral("000"));
    ASSERT_NO_FATAL_FAILURE(choose_unit("pressure_combo", "mWs"));
    EXPECT_EQ(graph.ref_meas_ed->text(), QStringLiteral("8") + FormatSettings().DecimalSeparator + QStringLiteral("000"));
    ASSERT_NO_FATAL_FAILURE(choose_unit("Length_combo", "cm"));
    EXPECT_EQ(graph.ref_meas_ed->text(), QStringLiteral("800") + FormatSettings().DecimalSeparator + QStringLiteral("0"));
    const int seen = graph.count();
    ASSERT_TRUE(waitUntil([&] { return graph.count() > seen; }));
    graph.accept_btn->click();
    EXPECT_EQ(pages().offset_ed->text(), QStringLiteral("54") + FormatSettings().DecimalSeparator + QStringLiteral("9"));
    w->online_btn->click();
    ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));
    ASSERT_NO_FATAL_FAILURE(write());
    EXPECT_EQ(bytes_of(held(bus::coeffUserValue(4))), (Bytes{0x3F, 0x0C, 0x8B, 0x44}));
}

} // namespace setup_owner

namespace setup_owner {

// ------------------------------------------------------ a set-up the logger cannot take stays as typed

// Logger A with a rain counter (cup 0.1 mm, B 10 m, recording from 5 Nov 2015 00:53:20). What is typed
// cannot be written as it stands: a custom cup of 20 mm (0.01 to 10 mm), a start on 5 Nov 1999 (before
// 2000), B 1E40 m (beyond a 32-bit float). A table of contents of the same logger keeps it as typed; the
// refresh asks first, and No shows the logger's. Nothing reaches the logger, nor does a write after.
TEST_F(SetupOwner, ASetUpThatCannotBeWrittenStaysAsTypedThroughATableOfContents)
{
    Logger rain = loggerA();
    rain.available = 0x47;
    const QString huge = QStringLiteral("1") + QString(40, QLatin1Char('0'));
    struct SetUp {
        const char* name;
        std::function<void()> type;
        std::function<bool()> typed, loggers;
    };
    const auto page = [this](QWidget* tab) {
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        w->dev_page_control->setCurrentWidget(tab);
    };
    const SetUp setups[] = {
        {"custom cup 20 mm",
         [&] {
             page(pages().simple_tab);
             QListWidget* cups = pages().cup_list;
             QTest::mouseClick(cups->viewport(), Qt::LeftButton, {}, cups->visualItemRect(cups->item(2)).center());
             pages().cust_cup_size_ed->setFocus();
             pages().cust_cup_size_ed->selectAll();
             QTest::keyClicks(pages().cust_cup_size_ed, QStringLiteral("20"));
             QTest::keyClick(pages().cust_cup_size_ed, Qt::Key_Tab);
         },
         [&] { return pages().cup_list->currentRow() == 2 && pages().cust_cup_size_ed->text() == QStringLiteral("20"); },
         [&] { return pages().cup_list->currentRow() == 0 && pages().cust_cup_size_ed->text() == number(0.1); }},
        {"start in 1999",
         [&] {
             page(pages().simple_tab);
             pages().start_date->setFocus();
             // The year stepped down with the arrow key: the date's format is the locale's.
             pages().start_date->setSelectedSection(QDateTimeEdit::YearSection);
             for (int year = 2015; year > 1999; --year)
                 QTest::keyClick(pages().start_date, Qt::Key_Down);
             QTest::keyClick(pages().start_date, Qt::Key_Tab);
         },
         [&] { return pages().start_meas_ComboBox->currentIndex() == 1 && pages().start_date->date() == QDate(1999, 11, 5); },
         [&] { return pages().start_meas_ComboBox->currentIndex() == 1 && pages().start_date->date() == QDate(2015, 11, 5); }},
        {"B 1E40 m",
         [&] {
             page(pages().WL_config_tab);
             pages().length_B_ed->setFocus();
             pages().length_B_ed->selectAll();
             QTest::keyClicks(pages().length_B_ed, huge);
             QTest::keyClick(pages().length_B_ed, Qt::Key_Tab);
         },
         [&] { return pages().length_B_ed->text() == huge; },
         [&] { return pages().length_B_ed->text().startsWith(number(10)); }},
    };
    struct Door {
        const char* name;
        bool contents_failed; // the last table of contents failed: the read reads it first
        std::function<void()> go;
        int answer; // to the question whether to keep the set-up; mrNone: no question
    };
    const auto pressed = [this](QAction* Tmain_Form::*a) { return [this, a] { press((*w).*a); }; };
    const Door doors[] = {
        {"Stop Record", false, pressed(&Tmain_Form::StopRecord1), platform::mrNone},
        {"Update list", false, pressed(&Tmain_Form::Updatelistofdataalreadyread1), platform::mrNone},
        {"read", true, [this] { w->read_btn->click(); }, platform::mrNone},
        {"F3 kept", false, pressed(&Tmain_Form::Refreshtableofcontent1), platform::mrYes},
        {"F3 the logger's", false, pressed(&Tmain_Form::Refreshtableofcontent1), platform::mrNo},
    };
    // What changes a logger's set-up: every write but the stop command.
    const auto setup_writes = [this] {
        int n = 0;
        for (const auto& r : writes())
            n += !(r.function == 93 && !r.data.empty() && r.data[0] == bus::parCommand);
        return n;
    };
    ASSERT_NO_FATAL_FAILURE(start_with_A(true, rain));
    for (const SetUp& s : setups)
        for (const Door& d : doors) {
            SCOPED_TRACE(std::string(s.name) + ", " + d.name);
            // A as it was: its own set-up on the pages again.
            plug_in(rain, true);
            prompts->fallback = platform::mrNo;
            press(w->Refreshtableofcontent1);
            ASSERT_TRUE(waitUntil([&] { return quiet() && s.loggers(); }));
            prompts->fallback = platform::mrOk;
            if (d.contents_failed) {
                // No answer comes while the logger is silent: the window waits only as long as for a real one.
                sims.front()->setSilentFrom(1);
                T_Device_Handler::setLeastAnswerWait(0);
                press(w->Refreshtableofcontent1);
                ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }));
                sims.front()->setSilentFrom(0);
                T_Device_Handler::setLeastAnswerWait(testenv::answerWaitMs);
            }
            s.type();
            ASSERT_TRUE(s.typed());
            prompts->requests.clear();
            sims.front()->clearRequests();
            if (d.answer != platform::mrNone)
                prompts->pushResult(d.answer);
            ASSERT_NO_FATAL_FAILURE(d.go());
            ASSERT_TRUE(waitUntil([&] { return quiet() && !sims.front()->requests().empty(); }));
            EXPECT_EQ(told().contains(QStringLiteral("not written to the device")), d.answer != platform::mrNone)
                << told().toStdString();
            EXPECT_TRUE(d.answer == platform::mrNo ? s.loggers() : s.typed());
            EXPECT_EQ(setup_writes(), 0);
            if (d.answer == platform::mrNo)
                continue;
            sims.front()->clearRequests();
            press(w->Writeconfiguration1);
            ASSERT_TRUE(waitUntil([&] { return quiet(); }));
            EXPECT_EQ(setup_writes(), 0) << told().toStdString();
            EXPECT_TRUE(s.typed());
        }
}

} // namespace setup_owner

namespace setup_owner {

// ------------------------------------------------------ the cup size online measurement counts with

// Logger A with a rain counter (cup 0.1 mm). The cup row picked on the page is the size online
// measurement turns counts into rain with: 0.2 mm picked gives 0.2 at once, with no edit to leave;
// the standard row gives 0.1 back, a custom 0.5 typed gives 0.5.
TEST_F(SetupOwner, TheCupRowPickedIsTheSizeOnlineMeasurementUses)
{
    Logger rain = loggerA();
    rain.available = 0x47;
    ASSERT_NO_FATAL_FAILURE(start_with_A(false, rain));
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    w->dev_page_control->setCurrentWidget(pages().simple_tab);
    QListWidget* cups = pages().cup_list;
    const auto pick = [&](int row) {
        QTest::mouseClick(cups->viewport(), Qt::LeftButton, {}, cups->visualItemRect(cups->item(row)).center());
    };
    ASSERT_DOUBLE_EQ(w->rain_catch_cup_size(), 0.1);
    pick(1);
    EXPECT_DOUBLE_EQ(w->rain_catch_cup_size(), 0.2);
    pick(0);
    EXPECT_DOUBLE_EQ(w->rain_catch_cup_size(), 0.1);
    pick(2);
    QLineEdit* custom = pages().cust_cup_size_ed;
    custom->setFocus();
    custom->selectAll();
    QTest::keyClicks(custom, QStringLiteral("0") + FormatSettings().DecimalSeparator + QStringLiteral("5"));
    QTest::keyClick(custom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(w->rain_catch_cup_size(), 0.5);
    // A size with two readings is no size: refused aloud, naming the field, and the count goes on
    // with the last size, not with the prefix read on the way.
    prompts->requests.clear();
    custom->selectAll();
    const QString other = FormatSettings().DecimalSeparator == QLatin1String(",") ? QStringLiteral("1.000")
                                                                                   : QStringLiteral("1,000");
    QTest::keyClicks(custom, other);
    QTest::keyClick(custom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(w->rain_catch_cup_size(), 0.5);
    ASSERT_EQ(prompts->requests.size(), 1u);
    EXPECT_TRUE(prompts->requests.front().text.contains(pages().cust_cup_lbl->text()))
        << prompts->requests.front().text.toStdString();
    EXPECT_TRUE(prompts->requests.front().text.contains(other)) << prompts->requests.front().text.toStdString();
    pick(1);
    EXPECT_DOUBLE_EQ(w->rain_catch_cup_size(), 0.2);
}

} // namespace setup_owner
