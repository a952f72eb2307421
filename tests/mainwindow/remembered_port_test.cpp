// The settings remember the port of a logger worked on another day. A cable
// plugged there beside the logger in use starts a scan the user did not ask
// for: the logger in use stays the one read and written, and when it is gone
// the user is told which logger is used now before anything is done with it.

#include "logger_window.h"

#include "core/FormatSettings.h"
#include "device/online_table.h"

#include <QAction>
#include <QClipboard>
#include <QTableWidget>

namespace remembered_port {

using namespace loggerwin;

loggerwin::Logger loggerA()
{
    loggerwin::Logger a = ordinaryA;
    a.serial = 1001;
    return a;
}

loggerwin::Logger loggerB()
{
    loggerwin::Logger b = ordinaryB;
    b.serial = 2002;
    b.start = base + 86400;
    return b;
}

enum class Door { Read, Write };

struct PlugCase {
    const char* name;
    bool a_pulled; // A's cable is pulled as B's is plugged
    Door door;
};

class RememberedPort : public LoggerWindowTest, public ::testing::WithParamInterface<PlugCase> {
protected:
    std::vector<quarlo_sim::Request> changes(std::size_t sim) const
    {
        std::vector<quarlo_sim::Request> out;
        for (const auto& r : sims[sim]->requests())
            if (r.function == 93 || r.function == 31 || r.function == 36 || r.function == 95 || r.function == 170)
                out.push_back(r);
        return out;
    }
    bool told_about(int serial) const
    {
        for (const auto& r : prompts->requests)
            if (r.text.contains(QStringLiteral("Another logger is connected now: SN %1").arg(serial)))
                return true;
        return false;
    }
    // A's port leaves the system's list; B keeps its number.
    void pull_A() { ports.erase(ports.begin()); }
};

TEST_P(RememberedPort, NothingReachesTheOtherLoggerUntold)
{
    const PlugCase& c = GetParam();
    const loggerwin::Logger a = loggerA(), b = loggerB();
    ASSERT_NO_FATAL_FAILURE(start_with_only(a));
    ASSERT_EQ(w->A_Device_Handler->device().SN(), a.serial);
    // B's port, from an earlier day's work.
    TIniHandler::getInstance().COM_PORT(platform::extraPortBase + 1);
    prompts->requests.clear();
    log.clear();
    ASSERT_NO_FATAL_FAILURE(add_logger(b));
    if (c.a_pulled)
        pull_A();
    const std::size_t simB = 1;
    ASSERT_TRUE(waitUntil([&] {
        return log.contains(QStringLiteral("ORVELT DEVICE : COM [%1]").arg(platform::extraPortBase + 1)) && quiet() &&
               w->device_listview->topLevelItemCount() == (c.a_pulled ? 1 : 2);
    })) << status().toStdString();
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return quiet(); }));
    EXPECT_TRUE(changes(simB).empty());
    const loggerwin::Logger& used = c.a_pulled ? b : a;
    // Before any command, the window names the logger it switched to; the one kept needs no word.
    EXPECT_EQ(told_about(b.serial), c.a_pulled) << status().toStdString();
    EXPECT_EQ(w->A_Device_Handler->device().SN(), used.serial);
    if (!c.a_pulled)
        EXPECT_EQ(w->A_Device_Handler->selected_port, platform::extraPortBase);

    for (auto& s : sims)
        s->clearRequests();
    switch (c.door) {
    case Door::Read: expect_file_of(read_new_file(), used); break;
    case Door::Write:
        ASSERT_TRUE(w->Writeconfiguration1->isEnabled());
        w->Writeconfiguration1->trigger();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !changes(c.a_pulled ? simB : 0).empty(); }))
            << status().toStdString();
        break;
    }
    if (!c.a_pulled)
        EXPECT_TRUE(sims[simB]->requests().empty()) << "B was talked to: " << sims[simB]->requests().size();
}

INSTANTIATE_TEST_SUITE_P(Cables, RememberedPort,
                         ::testing::Values(PlugCase{"BesideA_Read", false, Door::Read},
                                           PlugCase{"BesideA_Write", false, Door::Write},
                                           PlugCase{"InPlaceOfA_Read", true, Door::Read}),
                         [](const auto& info) { return std::string(info.param.name); });

// The online table left open while another logger is read: its header names the new logger's channels,
// each value stands under its own channel, and the clipboard carries those labels.
class OnlineTableAcrossLoggers : public LoggerWindowTest {};

TEST_F(OnlineTableAcrossLoggers, TheOnlineTableLeftOpenNamesTheChannelsOfTheLoggerReadSince)
{
    loggerwin::Logger a = ordinaryA, b = ordinaryB;
    b.available = 0x0A; // P1 and T
    ASSERT_NO_FATAL_FAILURE(add_logger(a));
    ASSERT_NO_FATAL_FAILURE(add_logger(b));
    const std::pair<int, float> values_a[] = {{0, 0.75f}, {1, 1.25f}, {2, 0.5f}};
    const std::pair<int, float> values_b[] = {{1, 2.75f}, {3, 12.5f}};
    sims[0]->withLogger([&](quarlo_sim::SimLogger& s) {
        for (const auto& [ch, v] : values_a)
            s.state().channels[ch] = {v, 0};
        return 0;
    });
    sims[1]->withLogger([&](quarlo_sim::SimLogger& s) {
        for (const auto& [ch, v] : values_b)
            s.state().channels[ch] = {v, 0};
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    const auto online_once = [&] {
        w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet(); }));
        ASSERT_TRUE(w->online_mode) << status().toStdString();
        w->wizard_control->setCurrentWidget(w->online_tab);
        w->online_tick();
        w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));
    };
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, a));
    w->wizard_control->setCurrentWidget(w->online_tab);
    w->findChild<QPushButton*>(QStringLiteral("wiz_online_table_btn"))->click();
    ASSERT_TRUE(w->online_table_Form->isVisible());
    ASSERT_NO_FATAL_FAILURE(online_once());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 1, b));
    ASSERT_NO_FATAL_FAILURE(online_once());

    w->online_table_Form->findChild<QPushButton*>(QStringLiteral("copy_btn"))->click();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList channels = lines[0].split(QLatin1Char('\t'));
    const QStringList shorts = lines[3].split(QLatin1Char('\t'));
    EXPECT_EQ(channels.mid(3), (QStringList{QStringLiteral("CH1"), QStringLiteral("CH3")}));
    EXPECT_EQ(shorts.value(3), QStringLiteral("P1"));
    EXPECT_EQ(shorts.size(), 5);
    const QString sep = FormatSettings().DecimalSeparator;
    for (const QString& row : lines.mid(4)) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        for (const auto& [ch, v] : values_b)
            EXPECT_EQ(cells.value(int(channels.indexOf(QStringLiteral("CH%1").arg(ch)))),
                      QString::number(v).replace(QLatin1Char('.'), sep))
                << row.toStdString();
    }
    // The window shows what it copies.
    auto* header = w->online_table_Form->findChild<QTableWidget*>(QStringLiteral("header_grid"));
    ASSERT_EQ(header->columnCount(), 6);
    EXPECT_EQ(header->item(1, 5)->text(), QStringLiteral("CH3"));
}

} // namespace remembered_port
