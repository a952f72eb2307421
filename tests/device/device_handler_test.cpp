// The device handler against the simulated logger: port list and its
// arrival/removal messages, the opening policy, identification, and the
// conductivity sensor's operations.

#include "bus_line.h"
#include "device/Device_Handler.h"
#include "sim_device.h"
#include "sim_server.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::Message;

// Wires the handler to a simulated logger. Waits and open errors are injected, so a test sees
// which pauses were asked for without spending the time. The handler is declared last and so
// destroyed first: its hooks, the bus port and the recorder pointer all refer to members above it.
class DeviceHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        qputenv("QUARLO_PORTS", QByteArray::fromStdString(sim.path()));
        auto bus = std::make_unique<T_Bus>(std::make_unique<ShortReadPort>(&openError));
        bus->setPauseHook([this](int ms) { busPauses.push_back(ms); });
        // The port list is handed over as a callback that copies the member at each call, so a
        // test changes what the handler finds by assigning to ports.
        handler = std::make_unique<T_Device_Handler>(&recorder, std::move(bus), [this] { return ports; });
        handler->setPause([this](std::chrono::milliseconds ms) { pauses.push_back(int(ms.count())); });
        handler->setLogSink([this](TCategory, TMode m, const QString& s) { log << QString::number(m) + " " + s; });
        handler->Com_Port_No = platform::extraPortBase;
    }

    void setIdentity(int cls, int group, int year, int week, std::int32_t serial)
    {
        sim.withLogger([&](quarlo_sim::SimLogger& l) {
            l.state().deviceClass = cls;
            l.state().group = group;
            l.state().year = year;
            l.state().week = week;
            l.state().serial = serial;
            return 0;
        });
    }

    // Messages reach the recorder through the event loop, so it must run before they can be
    // counted. Nothing is cleared here: a test that counts again must call recorder.clear()
    // itself.
    QVector<Message> messagesAfterFlush()
    {
        QCoreApplication::processEvents();
        return recorder.messages();
    }

    quarlo_sim::Simulator sim;
    platform::MessageRecorder recorder;
    std::vector<platform::SerialPortEntry> ports;
    int openError = 0;
    std::vector<int> pauses, busPauses;
    QStringList log;
    std::unique_ptr<T_Device_Handler> handler;
};

TEST_F(DeviceHandler, PortListFromSysfsAndArrivalRemovalMessages)
{
    const QString root = testenv::freshDir("handler-sysfs");
    QDir().mkpath(root + "/class/tty/ttyUSB0");
    QDir().mkpath(root + "/class/tty/rfcomm0");
    platform::PortListSource source;
    source.sysRoot = root;
    source.extraPaths = QStringList{"/tmp/sim0"};
    ports = platform::listSerialPorts(source);
    // Each kind of port counts from its own base: the first USB port is 101, the first Bluetooth
    // port 201 and the first extra path 241. Reading the list does not use up the arrival, since
    // the first poll below still reports it.
    const T_Port_List& list = handler->_Port_List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].port_number, 101);
    EXPECT_EQ(list[0].port_type, ptUSB);
    EXPECT_EQ(list[1].port_number, 201);
    EXPECT_EQ(list[1].port_type, ptBth);
    EXPECT_EQ(list[2].port_number, 241);
    EXPECT_EQ(list[2].port_type, ptSerial);
    EXPECT_EQ(list[2].port_name, "/tmp/sim0");

    handler->poll_ports(); // the handler started with no ports: all three arrived
    ports.pop_back();
    handler->poll_ports();
    EXPECT_TRUE(handler->_Device_Connection_Msg().endsWith("\tserial/parallel port device disconnected"));
    handler->poll_ports(); // nothing changed
    // One message per changed poll, not per port: three arrivals give a single {0x404, 1, 1}, the
    // removal gives {0x404, 0, 0} and the unchanged third poll gives none.
    EXPECT_EQ(messagesAfterFlush(), (QVector<Message>{{0x404, 1, 1}, {0x404, 0, 0}}));
}

TEST_F(DeviceHandler, InitDeviceStoresIdentityAndSerialNumber)
{
    setIdentity(5, 9, 4, 2, -5);
    handler->selected_port_type = ptUSB;
    ASSERT_EQ(handler->initDevice(true), 0);
    const T_Device& d = handler->device();
    EXPECT_EQ(d.Class, 5);
    EXPECT_EQ(d.Group, 9);
    EXPECT_EQ(d.Year, 4);
    EXPECT_EQ(d.Week, 2);
    EXPECT_EQ(d.SN(), 5);
    EXPECT_TRUE(d.babVersion0310);
    EXPECT_TRUE(d.is_supported_device());
    EXPECT_TRUE(messagesAfterFlush().isEmpty());
    EXPECT_TRUE(log.contains("0 Open USB-Port"));
    // Pauses: 20 ms before opening, 25 ms after the identify and the serial-number try.
    EXPECT_EQ(pauses, (std::vector<int>{20, 25, 25}));
}

// The identity check every exchange starts with, on one port where logger A
// was read and then another one (or A again) answers: the record of A is never
// written with another logger's numbers; a different logger gets a new record
// that holds nothing of A, and the window is told.
TEST_F(DeviceHandler, AnotherLoggerAtThePortGetsANewRecordAndTheWindowIsTold)
{
    // A difference in class or group gives otherClass even when the serial is equal; otherSerial
    // needs equal class and group. The sign of the serial does not count, so -777 is still logger
    // 777.
    struct Case {
        const char* name;
        int cls, group;
        std::int32_t serial;
        T_Identity found;
        std::int32_t code; // initDevice
    };
    const Case cases[] = {
        {"A again", 5, 9, 777, T_Identity::same, 0},
        {"A again, serial sent negative", 5, 9, -777, T_Identity::same, 0},
        {"other serial", 5, 9, 888, T_Identity::otherSerial, 1},
        {"other group", 5, 7, 777, T_Identity::otherClass, 1},
        {"other class", 9, 5, 777, T_Identity::otherClass, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A's record as its table of contents left it.
        T_Device& d = handler->device();
        // The previous pass may have left another logger's numbers here, so each pass starts from
        // a new record. Identity, counter, water level flag and index entry are then given values
        // a new record does not have, which makes a leftover of A visible.
        d = T_Device();
        d.Class = 5;
        d.Group = 9;
        d.set_SN(777);
        d.set_Identity(QStringLiteral("Logger A"));
        d.RecFixCounter = 3600;
        d.ConfigWaterLevel = true;
        d.offset = 0.5f;
        d.a_index.push_back(T_Rec{});
        // Messages of the previous pass may still be queued; they are delivered first and then
        // dropped, because clear alone would let them arrive in this pass.
        messagesAfterFlush();
        recorder.clear();
        setIdentity(c.cls, c.group, 4, 2, c.serial);
        EXPECT_EQ(handler->identify(true), c.found);
        EXPECT_EQ(handler->device().SN(), std::abs(c.serial));
        EXPECT_EQ(handler->device().Class, c.cls);
        EXPECT_EQ(handler->device().Group, c.group);
        const bool kept = c.found == T_Identity::same;
        EXPECT_EQ(handler->device().Identity(), kept ? QStringLiteral("Logger A") : QString());
        EXPECT_EQ(handler->device().RecFixCounter, kept ? 3600u : 0u);
        EXPECT_EQ(handler->device().ConfigWaterLevel, kept);
        EXPECT_EQ(handler->device().a_index.size(), kept ? 1u : 0u);
        const QVector<Message> told{{0x407, handler_const::statusOtherLogger, 0}};
        EXPECT_EQ(messagesAfterFlush(), kept ? QVector<Message>() : told);
        // initDevice says the same as a number; the record now knows the logger at the port.
        d.set_SN(777);
        d.Class = 5;
        d.Group = 9;
        // The record is set back to 777, so 888 at the port gives 1 once. That call takes 888 into
        // the record, and the second call finds a match and gives 0.
        EXPECT_EQ(handler->initDevice(true), c.code);
        EXPECT_EQ(handler->initDevice(true), 0);
    }

    // A record that knows no logger yet takes the one that answers; a silent port changes nothing.
    handler->device() = T_Device();
    // The simulator still has the last case's numbers, class 9, group 5 and serial 777, so 777 is
    // what the empty record takes over.
    EXPECT_EQ(handler->identify(true), T_Identity::same);
    EXPECT_EQ(handler->device().SN(), 777);
    sim.setEchoMode(quarlo_sim::EchoMode::EchoOnly);
    handler->device().set_Identity(QStringLiteral("kept"));
    EXPECT_EQ(handler->identify(true), T_Identity::none);
    EXPECT_EQ(handler->device().Identity(), QStringLiteral("kept"));
}

TEST_F(DeviceHandler, OnlyAnUnsupportedAnswerPostsStatus15)
{
    // Class 5 group 4 is outside the supported devices. The result -1 alone does not tell that
    // from silence, which also gives -1; only the status message 15 separates them.
    setIdentity(5, 4, 3, 12, 1);
    EXPECT_EQ(handler->initDevice(true), -1);
    EXPECT_EQ(messagesAfterFlush(), (QVector<Message>{{0x407, 15, 1}}));

    recorder.clear();
    sim.setEchoMode(quarlo_sim::EchoMode::EchoOnly);
    handler->device() = T_Device(); // never identified
    EXPECT_EQ(handler->initDevice(true), -1);
    EXPECT_TRUE(messagesAfterFlush().isEmpty());

    handler->cancel = true;
    EXPECT_EQ(handler->initDevice(true), -2);
    EXPECT_TRUE(messagesAfterFlush().isEmpty());
}

TEST_F(DeviceHandler, PortThatCannotBeOpenedIsAPortFailureWithTheReason)
{
    // The port keeps a pointer to this member, so setting it now makes the opening fail although
    // the port object was built in SetUp.
    openError = EACCES;
    EXPECT_EQ(handler->initDevice(true), -2);
    EXPECT_FALSE(handler->_port_open());
    EXPECT_TRUE(messagesAfterFlush().isEmpty());
    const QStringList errors = log.filter(QRegularExpression("^1 Port 241 could not be opened"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("no permission on the device")) << errors[0].toStdString();
    EXPECT_EQ(log.filter("Open RS232-Port").size(), 5); // every attempt was made
}

TEST_F(DeviceHandler, OpeningPolicyPerPortType)
{
    handler->selected_port_type = ptBth;
    ASSERT_TRUE(handler->OpenPort());
    EXPECT_EQ(handler->ComTimeout, 1500);
    EXPECT_EQ(handler->bus()._timeout(), 1500);
    EXPECT_EQ(busPauses.back(), 1000);
    EXPECT_TRUE(log.contains("0 Open Bluetooth-Port"));
    EXPECT_TRUE(pauses.empty()); // a Bluetooth link is not closed first
    ASSERT_TRUE(handler->ClosePort());

    handler->selected_port_type = ptUSB;
    handler->device().read_recordROM_bus_like = true;
    handler->device().Device_Adress = 252;
    ASSERT_TRUE(handler->OpenPort());
    EXPECT_EQ(handler->bus()._timeout(), 2000);
    EXPECT_EQ(busPauses.back(), 500);
    // The vector was not cleared after the Bluetooth part, so a single 20 also shows that opening
    // and closing the Bluetooth port added no handler pause.
    EXPECT_EQ(pauses, std::vector<int>{20});
}

TEST_F(DeviceHandler, WakeUpAnswersOrReportsSilence)
{
    EXPECT_EQ(handler->wake_up_Device(), 0);
    sim.setEchoMode(quarlo_sim::EchoMode::EchoOnly);
    // The requests are cleared so that the 9 below are those of the silent wake-up alone; it sends
    // them all before giving up with -1.
    sim.clearRequests();
    EXPECT_EQ(handler->wake_up_Device(), -1);
    EXPECT_EQ(sim.requests().size(), 9u);
}

TEST_F(DeviceHandler, ConductivitySensorOperations)
{
    setIdentity(5, 10, 4, 2, 77);
    sim.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorPresent = true; });
    T_Device& d = handler->device();
    // The selected range decides where later calls write: item 25 receives the range itself as {3,
    // 0, 0, 0}, and the gain calls use the item of that range, 35 for range 3.
    d.conductivity_meas_range = 3;
    ASSERT_TRUE(handler->set_conductivity_range());
    EXPECT_TRUE(handler->write_temperature_coefficent_medium(1.9f));
    EXPECT_FLOAT_EQ(d.Conductivity_TemperatureCoeff_Media, 1.9f);
    EXPECT_TRUE(handler->write_cell_constant(0.45f));
    EXPECT_FLOAT_EQ(handler->read_cell_constant(), 0.45f);
    EXPECT_FLOAT_EQ(handler->read_temperature_coefficent_medium(), 1.9f);
    EXPECT_TRUE(handler->write_gain_for_selected_conductivity_range(1.25f));
    EXPECT_FLOAT_EQ(handler->read_gain_for_selected_conductivity_range(), 1.25f);
    const auto items = sim.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorItems; });
    EXPECT_EQ(items.at(25), (quarlo_sim::Item4{3, 0, 0, 0}));
    EXPECT_TRUE(items.count(35)); // range 3's gain item

    d.conductivity_corr_range3 = 7;
    d.conductivity_corr_range4 = 8;
    sim.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorLockedItems.insert(35).second; });
    // The ranges are reset to 1.0 in order and the first refusal ends the run. With item 35
    // locked, ranges 1 and 2 hold 1.0, while 3 keeps 7 and 4, which is not reached, keeps 8.
    EXPECT_FALSE(handler->init_gain_for_all_conductivity_ranges());
    EXPECT_EQ(d.conductivity_corr_range1, 1.0f);
    EXPECT_EQ(d.conductivity_corr_range2, 1.0f);
    EXPECT_EQ(d.conductivity_corr_range3, 7.0f);
    EXPECT_EQ(d.conductivity_corr_range4, 8.0f);

    // With -1 no range is selected, so there is no gain item to address: the call must fail before
    // anything is sent.
    d.conductivity_meas_range = -1;
    sim.clearRequests();
    EXPECT_FALSE(handler->write_gain_for_selected_conductivity_range(1.0f));
    EXPECT_TRUE(sim.requests().empty());

    sim.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorPresent = false; });
    EXPECT_EQ(handler->read_cell_constant(), -999.0f);
}

// A range write the sensor carried out but never answered counts by what the
// sensor holds afterwards, read back; one it refused stays refused.
TEST_F(DeviceHandler, AnUnansweredRangeWriteIsReadBack)
{
    setIdentity(5, 10, 4, 2, 77);
    sim.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorPresent = true; });
    T_Device& d = handler->device();
    struct Case {
        const char* name;
        quarlo_sim::FaultKind kind;
        bool locked; // the sensor refuses the item
        bool taken;
    };
    // The refused case stays last because its lock on item 25 is not taken off again and would
    // make later passes fail.
    const Case cases[] = {
        {"answer lost", quarlo_sim::FaultKind::Silence, false, true},
        {"answer garbled", quarlo_sim::FaultKind::BadCrcHigh, false, true},
        {"refused, answer lost", quarlo_sim::FaultKind::Silence, true, false},
    };
    int range = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.withLogger([&](quarlo_sim::SimLogger& l) {
            // The sensor starts each pass at range 1 and the requests are 2, 3 and 4, so what it
            // holds afterwards shows whether the write was carried out.
            l.state().sensorItems[25] = {1, 0, 0, 0};
            if (c.locked)
                l.state().sensorLockedItems.insert(25);
            return 0;
        });
        quarlo_sim::Fault fault;
        fault.kind = c.kind;
        sim.setFault(170, fault);
        d.conductivity_meas_range = ++range;
        EXPECT_EQ(bool(handler->change_conductivity_range(1)), c.taken);
        sim.clearFaults();
        const auto held = sim.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorItems[25][0]; });
        EXPECT_EQ(held, c.taken ? range : 1);
    }
}

} // namespace
