#pragma once
// The main window with simulated loggers of a chosen set-up, each on a port of
// its own, and what the files read from them must say.

#include "main_fixture.h"

#include "core/IniHandler.h"
#include "data/file_handler.h"
#include "device/Data_Handler.h"
#include "device/bus_catalogue.h"
#include "device/bus_new.h"
#include "sim_server.h"
#include "sim_talv2.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace loggerwin {

using namespace mwtest;

constexpr std::uint32_t base = 500000000; // logger time in 2015

inline float single_of(std::array<std::uint8_t, 4> bytes)
{
    return T_Bus::GetSingle(bytes.data());
}

// A simulated logger's set-up and what its files must say.
struct Logger {
    int serial;
    bool talv2;
    int group;               // ordinary loggers: class 5, this group
    std::uint8_t available;  // ordinary loggers: active and available channel mask
    float p1[2], p2[2];      // ranges set in the logger (ordinary loggers read them)
    bool water;              // an "H2O " configuration with B 10 m, A 2 m, offset 0.5, density 1000
    int conversion;          // -1 none, else the conversion index the logger keeps
    std::uint32_t start = base; // its recording's start (logger time) and interval (0: 60 s TALV2, 10 s others)
    std::uint32_t interval = 0;
    // expected in the file
    QString identity() const { return talv2 ? QString() : QStringLiteral("CHOICE %1").arg(serial); }
    int gsm_type() const { return talv2 ? 2 : -1; }
};

const Logger ordinaryA{1001, false, 5, 0x07, {0.0f, 10.0f}, {-1.0f, 4.0f}, true, 1};
const Logger ordinaryB{2002, false, 7, 0x03, {-2.0f, 5.0f}, {0, 0}, false, -1};
const Logger talv2Logger{4711, true, 5, 0x07, {0, 0}, {0, 0}, false, -1};

enum class Way { ActivateButton, RowClick, Talv2Menu };

class LoggerWindowTest : public MainWindowTest {
protected:
    // Gives a simulated logger the set-up and the one recording of `l`.
    static void set_up(quarlo_sim::SimLogger& s, const Logger& l)
    {
        auto& st = s.state();
        st.serial = l.serial;
        if (!l.talv2) {
            st.group = std::uint8_t(l.group);
            st.parameters[8] = {0x00, l.available, 0x00, l.available, 80};
            // Recording at a fixed interval, so the set-up read back can be written as it stands.
            const std::uint32_t every = l.interval ? l.interval : 10;
            st.parameters[7] = {0x00, 0x01, 0x00, 0x00, 0x00};
            st.parameters[9] = {std::uint8_t(every >> 24), std::uint8_t(every >> 16), std::uint8_t(every >> 8),
                                std::uint8_t(every), 0x00};
            st.parameters[5] = {std::uint8_t(every >> 8), std::uint8_t(every), 0x00, 0x00, 0x00};
            st.coefficients[bus::coeffRangeLow(1)] = l.p1[0];
            st.coefficients[bus::coeffRangeHigh(1)] = l.p1[1];
            st.coefficients[bus::coeffRangeLow(2)] = l.p2[0];
            st.coefficients[bus::coeffRangeHigh(2)] = l.p2[1];
            if (l.water) {
                st.coefficients[bus::coeffUserValue(0)] = single_of({72, 50, 79, 32}); // "H2O "
                st.coefficients[bus::coeffUserValue(2)] = 10.0f;
                st.coefficients[bus::coeffUserValue(3)] = 2.0f;
                st.coefficients[bus::coeffUserValue(4)] = 0.5f;
                st.coefficients[bus::coeffUserValue(5)] = 1000.0f;
            }
            if (l.conversion >= 0)
                st.coefficients[bus::coeffUserValue(1)] = single_of({0, std::uint8_t(l.conversion), 0, 32});
            if (l.available & 0x40)
                st.coefficients[bus::coeffUserValue(11)] = 0.1f; // a rain counter's standard cup
        }
        s.memory().format({2, 41, 2});
        s.memory().setIdentity(QStringLiteral("CHOICE %1").arg(l.serial).toStdString());
        s.memory().write(l.talv2 ? quarlo_sim::Recording{l.start, l.interval ? l.interval : 60, 0x0003, 4}
                                 : quarlo_sim::Recording{l.start, l.interval ? l.interval : 10, 0x0002, 3});
    }
    void add_logger(const Logger& l)
    {
        auto sim = std::make_unique<quarlo_sim::Simulator>(l.talv2 ? std::make_unique<quarlo_sim::SimTalv2Logger>()
                                                                   : std::make_unique<quarlo_sim::SimLogger>());
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            set_up(s, l);
            return 0;
        });
        list_sim_port(sim->path());
        sims.push_back(std::move(sim));
    }
    void TearDown() override
    {
        close();
        sims.clear();
        qunsetenv("QUARLO_PORTS");
        MainWindowTest::TearDown();
    }
    // The window with `l` the only logger (changed by `also` before the start), scanned and its
    // table of contents read.
    void start_with_only(const Logger& l, const std::function<void(quarlo_sim::SimLogger&)>& also = {})
    {
        ASSERT_NO_FATAL_FAILURE(add_logger(l));
        if (also)
            sims.back()->withLogger([&](quarlo_sim::SimLogger& s) {
                also(s);
                return 0;
            });
        TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
        // A user acts once the window has done what it queued for itself (the keyboard given back).
        QApplication::processEvents();
    }
    // The window with every logger added, all of them scanned and none chosen yet.
    void start_and_scan_all()
    {
        TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->device_listview->topLevelItemCount() == int(sims.size()); }))
            << status().toStdString();
    }
    bool quiet() const { return w->gui_enabled() && !w->A_Data_Handler->exchange_running(); }
    QTreeWidgetItem* row_of(int index) const
    {
        const QString port = QString::number(platform::extraPortBase + index);
        for (int i = 0; i < w->device_listview->topLevelItemCount(); ++i)
            if (w->device_listview->topLevelItem(i)->text(main_const::dcPort) == port)
                return w->device_listview->topLevelItem(i);
        return nullptr;
    }
    // Chooses logger `index` (0 or 1) the way the case names and waits for its table of contents.
    void choose(Way way, int index, const Logger& l)
    {
        switch (way) {
        case Way::ActivateButton: {
            QTreeWidgetItem* row = row_of(index);
            ASSERT_NE(row, nullptr);
            auto* activate = qobject_cast<QPushButton*>(w->device_listview->itemWidget(row, main_const::dcActivate));
            ASSERT_NE(activate, nullptr);
            activate->click();
            break;
        }
        case Way::RowClick: {
            QTreeWidgetItem* row = row_of(index);
            ASSERT_NE(row, nullptr);
            QTest::mousePress(w->device_listview->viewport(), Qt::LeftButton, {},
                              w->device_listview->visualItemRect(row).center());
            break;
        }
        case Way::Talv2Menu:
            // The menu scans again and reads the configured port (the only TALV2 logger when switched on).
            TIniHandler::getInstance().COM_PORT(platform::extraPortBase + index);
            if (w->is_TALV2 == l.talv2) {
                w->treatdeviceasTALV2Logger1->trigger();
                ASSERT_TRUE(waitUntil([&] { return quiet(); }));
            }
            w->treatdeviceasTALV2Logger1->trigger();
            break;
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                return quiet() && w->A_Device_Handler->device().SN() == l.serial &&
                       w->Record_overview1->topLevelItemCount() == 1;
            }))
            << status().toStdString();
        ASSERT_EQ(w->is_TALV2, l.talv2);
        // The wizard serves ordinary loggers: whichever way a TALV2 logger is chosen, its tab goes.
        EXPECT_EQ(w->mainPageControl->isTabVisible(w->mainPageControl->indexOf(w->wizard_tab)), !l.talv2);
    }
    // Reads the first record and returns the name of the one file that is new in the export folder.
    QString read_new_file()
    {
        const QString dir = TIniHandler::getInstance().ExportDir();
        const QStringList before = QDir(dir).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
        w->read_btn->click();
        QStringList now;
        const bool stored = waitUntil(
            [&] {
                now = QDir(dir).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
                return quiet() && now.size() == before.size() + 1;
            });
        EXPECT_TRUE(stored) << status().toStdString() << " files: " << now.join(" | ").toStdString() << " / "
                            << QDir(dir + "/back").entryList(QDir::Files).join(" | ").toStdString();
        for (const QString& name : now)
            if (!before.contains(name))
                return name;
        return {};
    }
    void expect_file_of(const QString& name, const Logger& l)
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty());
        if (l.talv2)
            EXPECT_TRUE(name.startsWith(QStringLiteral("GSM-Typ2-SN%1-").arg(l.serial)));
        else
            EXPECT_TRUE(name.startsWith(l.identity() + QLatin1Char('_')));
        const auto rec =
            T_File_Handler::get_instance().read_file(TIniHandler::getInstance().ExportDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(rec);
        const T_Device_Info& d = rec->device_info;
        EXPECT_EQ(d.SN, l.serial);
        EXPECT_EQ(d.Class, l.talv2 ? 9 : 5);
        EXPECT_EQ(d.Group, l.group);
        EXPECT_EQ(d.GSMTyp, l.gsm_type());
        EXPECT_EQ(d.Identity, l.identity());
        EXPECT_FLOAT_EQ(d.P1Min, l.p1[0]);
        EXPECT_FLOAT_EQ(d.P1Max, l.p1[1]);
        EXPECT_FLOAT_EQ(d.P2Min, l.p2[0]);
        EXPECT_FLOAT_EQ(d.P2Max, l.p2[1]);
        EXPECT_EQ(d.ConfigWaterLevel, l.water);
        EXPECT_FLOAT_EQ(d.length_B, l.water ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(d.length_A, l.water ? 2.0f : 0.0f);
        EXPECT_FLOAT_EQ(d.offset, l.water ? 0.5f : 0.0f);
        EXPECT_EQ(d.conversion_index, std::max(l.conversion, 0));
    }

    std::vector<std::unique_ptr<quarlo_sim::Simulator>> sims;
};

} // namespace loggerwin
