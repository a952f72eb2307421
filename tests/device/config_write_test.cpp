// The configuration write against the simulated logger: the exact order of
// writes for each kind of logger, the checks that leave the logger alone,
// and what the logger keeps afterwards.

#include "core/FormatSettings.h"
#include "device/config_write.h"
#include "sim_device.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

using platform::Message;
using platform::WM_DEVICE_STATUS;

QString req(int function, std::initializer_list<int> data)
{
    QStringList hex{QString::number(function)};
    for (int b : data)
        hex << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return hex.join(QLatin1Char(' '));
}

QString coeff(int number, float value)
{
    std::uint8_t b[4];
    T_Bus::SetSingle(b, value);
    return req(31, {number, b[0], b[1], b[2], b[3]});
}

QString param(int index, std::initializer_list<int> bytes)
{
    QStringList all{req(93, {index})};
    for (int b : bytes)
        all << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return all.join(QLatin1Char(' '));
}

// The terminal status of a run: the last status message.
Message terminal(const QVector<Message>& all)
{
    Message last;
    for (const Message& m : all)
        if (m.msg == WM_DEVICE_STATUS)
            last = m;
    return last;
}

class ConfigWriteThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        dev.identifyAsSimulator();
        T_Device& d = dev.handler->device();
        d.Comment = QByteArray("Hi\xFF");
        d.set_Identity("Well 1");
        for (int i = 0; i < 12; ++i)
            d.UserValArr[std::size_t(i)] = float(i) + 0.5f;
        d.RecordModus = 0x0041;
        d.RecModChannel = 0x02;
        d.RecFixCounter = 600;
        d.RecModCounter = 10;
        d.RecFastModCounter = 0x0102;
        d.RecSaveCounter = 4;
        d.RecVal1 = 1.5f;
        d.RecVal2 = -2.0f;
        d.Ringbuffer = true;
        d.ActiveChannels = 0x0006;
        d.RecordStartTime = 0x1A2B3C4D;
    }

    void setLogger(int group, int year, int week)
    {
        dev.withLogger([&](quarlo_sim::SimLogger& l) {
            l.state().group = std::uint8_t(group);
            l.state().year = std::uint8_t(year);
            l.state().week = std::uint8_t(week);
            return 0;
        });
        dev.identifyAsSimulator();
    }

    void giveTable(int items)
    {
        T_Device& d = dev.handler->device();
        d.clear_logging_table();
        for (int k = 0; k < items; ++k) {
            T_LoggingTable_Item item;
            item.set_intervall(k + 1);
            item.set_count(300 + k);
            d.add_logging_item(item);
        }
        d.set_write_logging_table(true);
    }

    Message write()
    {
        dev.sim.clearRequests();
        TWrite_Config_Thread thread(&dev.recorder, *dev.handler);
        thread.start();
        thread.join();
        QCoreApplication::processEvents();
        return terminal(dev.recorder.messages());
    }

    // The fixed part up to the stop command, then the texts and user values.
    QStringList head() const
    {
        QStringList out{req(48, {}), req(69, {}), req(92, {1}), req(92, {2}), param(0, {2, 0, 0, 0, 0}),
                        // comment "Hi" + 0xFF on the first text page (4095)
                        req(36, {0x0F, 0xFF, 0, 2, 'H', 'i'}), req(36, {0x0F, 0xFF, 2, 2, 0xFF, 0xFF})};
        // identity "Well 1" on the identity page (4094)
        for (auto [o, a, b] : {std::tuple{0, int('W'), int('e')}, {2, 'l', 'l'}, {4, ' ', '1'}, {6, 0xFF, 0xFF}})
            out << req(36, {0x0F, 0xFE, o, 2, a, b});
        for (int i = 0; i < 12; ++i)
            out << coeff(100 + i, float(i) + 0.5f);
        out << param(7, {0x00, 0x41, 0x02, 0, 0});
        return out;
    }
    QStringList middle() const
    {
        return {param(6, {0, 10, 1, 2, 4}), coeff(96, 1.5f), coeff(97, -2.0f), param(1, {1, 0, 0, 0, 0}),
                param(8, {0, 6, 0, 0, 0})};
    }

    SimDevice dev;
};

TEST_F(ConfigWriteThreads, Group8NewFirmwareWithTableWritesInOrder)
{
    setLogger(8, 3, 12);
    giveTable(15);
    EXPECT_EQ(write(), (Message{WM_DEVICE_STATUS, 13, 1}));
    QStringList expected = head();
    expected << param(9, {0, 0, 0x02, 0x58, 0}) << middle() << param(4, {0x1A, 0x2B, 0x3C, 0x4D, 0})
             << param(0, {5, 0, 0, 0, 0});
    for (int k = 0; k < 15; ++k)
        expected << param(10 + k, {0, k + 1, 0x01, 0x2C + k, 0});
    EXPECT_EQ(dev.requests(), expected);

    // The logger keeps what was written; the masks it reports besides stay its own.
    dev.withLogger([](quarlo_sim::SimLogger& l) {
        const auto& s = l.state();
        EXPECT_EQ(s.parameters.at(8), (quarlo_sim::Item5{0, 6, 0x00, 0x07, 80}));
        EXPECT_EQ(s.parameters.at(24), (quarlo_sim::Item5{0, 15, 0x01, 0x3A, 0}));
        EXPECT_FLOAT_EQ(s.coefficients.at(111), 11.5f);
        EXPECT_EQ(s.pages.at(4094)[4], ' ');
        // prepared: the record start lies ahead of the logger's clock; endless memory
        EXPECT_EQ(s.parameters.at(1)[1] & 0x61, 0x21);
        return 0;
    });
}

TEST_F(ConfigWriteThreads, Group6StartDelayAndStartByTheLoggersClock)
{
    setLogger(6, 3, 12); // parameter 5 whatever the firmware
    T_Device& d = dev.handler->device();
    d.manual_start_delay = 0x0130;
    d.manual_start_delay_active = true;
    d.set_manual_start_allowed(true);
    d.set_manual_start_active(true);
    d.startReadTime = true;
    dev.withLogger([](quarlo_sim::SimLogger& l) {
        l.setLoggerTime(0x01020304);
        return 0;
    });
    EXPECT_EQ(write(), (Message{WM_DEVICE_STATUS, 13, 1}));
    QStringList expected = head();
    expected << param(5, {0x02, 0x58, 0x01, 0x30, 0}) << middle() << req(92, {3})
             << param(4, {0x01, 0x02, 0x03, 0x04, 0}) << param(0, {3, 0, 0, 0, 0});
    EXPECT_EQ(dev.requests(), expected);
}

TEST_F(ConfigWriteThreads, OldFirmwareSixteenBitIntervalWithoutDelayAndClockSet)
{
    setLogger(4, 3, 9);
    T_Device& d = dev.handler->device();
    d.manual_start_delay = 77; // not a group-6 logger: never written
    d.manual_start_delay_active = true;
    d.syncClock = true;
    EXPECT_EQ(write(), (Message{WM_DEVICE_STATUS, 13, 1}));
    const QStringList got = dev.requests();
    QStringList expected = head();
    expected << param(5, {0x02, 0x58, 0, 0, 0}) << middle();
    ASSERT_EQ(got.size(), expected.size() + 3);
    EXPECT_EQ(got.mid(0, expected.size()), expected);
    EXPECT_TRUE(got[expected.size()].startsWith(param(3, {})));
    EXPECT_EQ(got.mid(expected.size() + 1),
              (QStringList{param(4, {0x1A, 0x2B, 0x3C, 0x4D, 0}), param(0, {5, 0, 0, 0, 0})}));
    const std::int64_t now = YDateTime::DateTimeToGsmTime(Now());
    dev.withLogger([&](quarlo_sim::SimLogger& l) {
        EXPECT_NEAR(double(l.loggerTime()), double(now), 5.0);
        return 0;
    });
}

TEST_F(ConfigWriteThreads, WrongLoggerOrLoggerInErrorIsNotTouched)
{
    struct Case {
        const char* name;
        int group;
        std::function<void(quarlo_sim::LoggerState&, T_Device&)> setup;
        Message end;
        int requests; // every one of them a read
        int flag = -1; // the device error flag posted before the end
        bool other = false; // the identification says another logger answered
    };
    const Case cases[] = {
        {"low battery",
         4,
         [](auto& s, T_Device&) {
             s.parameters[1] = {0, 0, 0x04, 0, 0};
         },
         {WM_DEVICE_STATUS, 6, 0},
         3,
         1},
        {"acknowledge error",
         4,
         [](auto& s, T_Device&) {
             s.parameters[1] = {0, 0, 0x08, 0, 0};
         },
         {WM_DEVICE_STATUS, 6, 0},
         3,
         2},
        {"record error",
         4,
         [](auto& s, T_Device&) {
             s.parameters[1] = {0, 0x80, 0, 0, 0};
         },
         {WM_DEVICE_STATUS, 6, 0},
         3,
         0},
        {"table of 14 items", 8, [this](auto&, T_Device&) { giveTable(14); }, {WM_DEVICE_STATUS, 13, 2}, 0},
        {"table on group 4",
         8,
         [this](auto&, T_Device& d) {
             giveTable(15);
             d.Group = 4; // as if the model were changed after the flag was set
         },
         {WM_DEVICE_STATUS, 13, 2},
         0},
        {"table interval above 16 bits",
         6,
         [this](auto&, T_Device& d) {
             giveTable(15);
             d.LoggingTable[3].set_intervall(70000);
         },
         {WM_DEVICE_STATUS, 13, 2},
         0},
        {"16-bit interval above 65535",
         4,
         [](auto&, T_Device& d) { d.RecFixCounter = 65536; },
         {WM_DEVICE_STATUS, 13, 2},
         0},
        // Event logging that would never record, and a comment the text pages cannot hold.
        {"event detection of 0 s", 4, [](auto&, T_Device& d) { d.RecModCounter = 0; }, {WM_DEVICE_STATUS, 13, 2}, 0},
        {"interval after the event of 0 s",
         4,
         [](auto&, T_Device& d) { d.RecFastModCounter = 0; },
         {WM_DEVICE_STATUS, 13, 2},
         0},
        {"comment of 66 bytes on one text page",
         4,
         [](auto&, T_Device& d) {
             d.text_physical_Page = 2; // the identity page and one text page of 64 bytes
             d.Comment = QByteArray(63, 'x') + "\r\n\xFF";
         },
         {WM_DEVICE_STATUS, 13, 2},
         0},
        // Last: another logger leaves a record that holds nothing of the model set up above.
        {"other class", 4, [](auto&, T_Device& d) { d.Class = 9; }, {WM_DEVICE_STATUS, 14, 0}, 2, -1, true},
        {"other serial", 4, [](auto&, T_Device& d) { d.set_SN(4711); }, {WM_DEVICE_STATUS, 5, 0}, 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().parameters.erase(1);
            return 0;
        });
        setLogger(c.group, 3, 9);
        T_Device& d = dev.handler->device();
        d.set_write_logging_table(false);
        d.RecFixCounter = 600;
        d.RecModCounter = 10;
        d.RecFastModCounter = 0x0102;
        d.Comment = QByteArray("Hi\xFF");
        dev.withLogger([&](quarlo_sim::SimLogger& l) {
            c.setup(l.state(), dev.handler->device());
            return 0;
        });
        dev.recorder.clear();
        EXPECT_EQ(write(), c.end);
        const QStringList got = dev.requests();
        EXPECT_EQ(got.size(), c.requests) << got.join(" | ").toStdString();
        for (const QString& r : got)
            EXPECT_TRUE(r.startsWith("48") || r.startsWith("69") || r.startsWith("92")) << r.toStdString();
        QVector<Message> statuses;
        for (const Message& m : dev.recorder.messages())
            if (m.msg == WM_DEVICE_STATUS && m.wParam != 3)
                statuses << m;
        QVector<Message> expected;
        if (c.flag >= 0)
            expected << Message{WM_DEVICE_STATUS, 2, c.flag};
        if (c.other)
            expected << Message{WM_DEVICE_STATUS, 18, 0};
        expected << c.end;
        EXPECT_EQ(statuses, expected);
        if (c.other) {
            // The record now describes the logger at the port, nothing of the one it was made for.
            EXPECT_EQ(dev.handler->device().SN(), 123456);
            EXPECT_EQ(dev.handler->device().Class, 5);
            EXPECT_TRUE(dev.handler->device().Comment.isEmpty());
        }
    }
}

// An unclear answer (CRC, short, another function) to a command that changes
// the record state: the logger may have carried it out, so its state is read
// back and the window hears what the logger does now before the run ends.
TEST_F(ConfigWriteThreads, AnUnclearAnswerToAStateCommandIsFollowedByTheStateReadBack)
{
    using quarlo_sim::FaultKind;
    struct Case {
        const char* name;
        FaultKind kind;
        int command; // 2 stop, 5 start
        Message end;
        std::vector<int> states; // the last state posted: what the logger does now
    };
    const Case cases[] = {
        {"stop, bad CRC", FaultKind::BadCrcHigh, 2, {WM_DEVICE_STATUS, 6, 0}, {0}},
        {"stop, short answer", FaultKind::ShortAnswer, 2, {WM_DEVICE_STATUS, 6, 0}, {0}},
        {"stop, another function", FaultKind::WrongFunction, 2, {WM_DEVICE_STATUS, 6, 0}, {0}},
        {"start, bad CRC", FaultKind::BadCrcLow, 5, {WM_DEVICE_STATUS, 13, 1}, {1, 2}},
        {"start, short answer", FaultKind::ShortAnswer, 5, {WM_DEVICE_STATUS, 13, 1}, {1, 2}},
        {"start, another function", FaultKind::WrongFunction, 5, {WM_DEVICE_STATUS, 13, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.sim.clearFaults();
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().parameters[1] = {0, 0x40, 0, 0, 0}; // recording
            return 0;
        });
        dev.identifyAsSimulator();
        T_Device& d = dev.handler->device();
        d.RecordStartTime = dev.withLogger([](quarlo_sim::SimLogger& l) { return l.loggerTime(); }) + 3600;
        const int command = c.command;
        quarlo_sim::Fault fault;
        fault.kind = c.kind;
        fault.only = [command](const quarlo_sim::Request& r) {
            return r.data.size() >= 2 && r.data[0] == 0 && r.data[1] == command;
        };
        dev.sim.setFault(93, fault);
        dev.recorder.clear();
        EXPECT_EQ(write(), c.end);
        int last = -1;
        for (const Message& m : dev.recorder.messages())
            if (m.msg == WM_DEVICE_STATUS && m.wParam == 3)
                last = int(m.lParam);
        EXPECT_NE(std::find(c.states.begin(), c.states.end(), last), c.states.end()) << "last state posted " << last;
        const int held = dev.withLogger([](quarlo_sim::SimLogger& l) { return int(l.state().parameters[1][1]); });
        EXPECT_EQ(held != 0, c.command == 5) << "the logger carried the command out: state byte " << held;
    }
    dev.sim.clearFaults();
}

TEST_F(ConfigWriteThreads, NegativeSerialNumberOfTheLoggerStillMatches)
{
    dev.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().serial = -123456;
        return 0;
    });
    dev.identifyAsSimulator();
    EXPECT_EQ(dev.handler->device().SN(), 123456);
    EXPECT_EQ(write(), (Message{WM_DEVICE_STATUS, 13, 1}));
}

TEST_F(ConfigWriteThreads, SilentLoggerEndsWithNoAnswerStatus)
{
    dev.sim.setEchoMode(quarlo_sim::EchoMode::Nothing);
    EXPECT_EQ(write(), (Message{WM_DEVICE_STATUS, 13, 0}));
}

TEST(ConfigWriteTexts, CommentAndIdentityPairs)
{
    using config_write::TextWrite;
    // three bytes with the appended 0xFF: two writes on the first text page
    EXPECT_EQ(config_write::comment_writes(QByteArray("AB\xFF"), 100, 102),
              (std::vector<TextWrite>{{100, 0, 'A', 'B'}, {100, 2, 0xFF, 0xFF}}));
    // 65 bytes: 32 pairs, then one byte and 0xFF at the start of the next page
    const auto long65 = config_write::comment_writes(QByteArray(65, 'x'), 100, 102);
    ASSERT_EQ(long65.size(), 33u);
    EXPECT_EQ(long65[31], (TextWrite{100, 62, 'x', 'x'}));
    EXPECT_EQ(long65[32], (TextWrite{101, 0, 'x', 0xFF}));
    // cut at the last physical page
    EXPECT_EQ(config_write::comment_writes(QByteArray(200, 'x'), 100, 101).size(), 64u);

    EXPECT_EQ(config_write::identity_writes("ABCDE", 7),
              (std::vector<TextWrite>{{7, 0, 'A', 'B'}, {7, 2, 'C', 'D'}, {7, 4, 'E', 0xFF}}));
    // 70 characters are cut to 63 before the forbidden ones go
    const QByteArray seventy = QByteArray("a:b|c") + QByteArray(65, 'z');
    EXPECT_EQ(config_write::identity_bytes(seventy), QByteArray("abc") + QByteArray(58, 'z'));
    const auto longest = config_write::identity_writes(QByteArray(70, 'z'), 7);
    ASSERT_EQ(longest.size(), 32u);
    EXPECT_EQ(longest.back(), (TextWrite{7, 62, 'z', 0xFF}));
}

} // namespace
