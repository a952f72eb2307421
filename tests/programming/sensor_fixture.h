/*
 * Runs a T_Conductivity_Page against the simulated logger, with FakeSensorHost recording what the
 * page tells the main window. SetUp gives the simulator its group and sensor before take_logger
 * identifies it, then writes the sensor's values into the device record, and only after that
 * builds the page and shows the settings. The requests made on the way are cleared at the end, so
 * a test finds only those of its own commands.
 */
#pragma once
// A class-5 group-10 logger with its conductivity sensor on the simulator,
// and a main window stand-in for the sensor commands.

#include "programming/conductivity_page.h"

#include "device/A_DEVICE.h"
#include "platform/prompt.h"

#include "config_env.h"
#include "sim_device.h"

#include <QAction>
#include <QGridLayout>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

struct FakeSensorHost : T_Sensor_Host {
    QString sensor_busy_reason() const override { return busy; }
    bool online_measuring() const override { return online; }
    void switch_online_off() override { online = false; }
    void show_status(const QString& category, const QString& message) override
    {
        // One entry for each call, as "category|message".
        status << category + QLatin1Char('|') + message;
    }
    void show_record_stopped(const QString& text) override { recordLabel = text; }
    int bus_adresse() const override { return 250; }
    T_Device_Handler& device_handler() override { return *handler; }
    void tell_with_other_logger(const QString& note) override { notes << note; }

    // Null until SetUp sets it; device_handler() dereferences it, so that has to happen before the
    // page is built.
    T_Device_Handler* handler = nullptr;
    QString busy;
    bool online = false;
    QStringList status;
    QString recordLabel;
    QStringList notes;
};

class SensorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setPromptService(prompts);
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().group = 10;
            l.state().sensorPresent = true;
            return 0;
        });
        take_logger();
        T_Device& d = dev.handler->device();
        d.Conductivity_TemperatureCoeff_Media = 0.0191f;
        d.Conductivity_CellConstant = 0.475f;
        d.conductivity_corr_range1 = 1.0f;
        d.conductivity_corr_range3 = 1.0125f;
        d.conductivity_sensor_sw_version = QStringLiteral("V1.07");
        host.handler = dev.handler.get();
        // A layout constructed with a widget becomes that widget's layout and is owned by it, so
        // nothing here deletes it.
        new QGridLayout(&simple);
        page = std::make_unique<T_Conductivity_Page>(host, &sheet, &simple, &menu, [this](bool v) { tab = v; });
        // The page's waits return at once, so tests do not spend real time on them.
        page->wait_ms = [](int) {};
        page->show_conductivity_settings();
        dev.sim.clearRequests();
    }
    // The logger at the port identified, its sensor on range 3.
    void take_logger()
    {
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            // The first byte is the 3 that conductivity_meas_range gets below, so simulator and
            // record agree on the range.
            l.state().sensorItems[25] = {3, 0, 0, 0};
            return 0;
        });
        dev.identifyAsSimulator();
        T_Device& d = dev.handler->device();
        d.check_conductivity_available();
        d.conductivity_meas_range = 3;
    }
    void TearDown() override
    {
        // The page goes first, while the host, widgets and prompts it was working with still
        // exist.
        page.reset();
        platform::setPromptService(nullptr);
    }

    testenv::ScopedConfig config;
    SimDevice dev;
    FakeSensorHost host;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    QWidget sheet, simple;
    QAction menu;
    bool tab = false;
    std::unique_ptr<T_Conductivity_Page> page;
};
