// The viewer's "Physical Units" through the real units dialog: OK re-expresses
// chart and markers in the chosen unit with its decimals, leaving the dialog
// without OK changes nothing, and nothing the user did not type is refused.

#include "viewer_fixture.h"

#include "mainwindow/driving_prompts.h"

#include "core/FormatSettings.h"
#include "core/physical_units.h"
#include "viewer/new_viewer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using viewertest::ViewerTest;

struct Choice {
    const char* selector;
    const char* item;
};

struct Case {
    const char* name;
    std::vector<Choice> choices;
    bool escape;
    int right_spin = -1;        // the axis page's right decimals before the dialog; -1 leaves it
    bool hide_recording = false; // the markers' recording is hidden during the change
    // Expected after the dialog ended: the markers' texts and the chart's last P1 point.
    const char* marker1;
    const char* marker2;
    const char* difference;
    double last_point;
    const char* table_last; // the table's last P1 cell
    int temp_decimals;
};

// Readings of P1 at 10.125, 11.125, 12.125 bar; markers on the first and the last.
// mbar: × 1000, 1 decimal. mWs of a recording of density 1025 kg/m³ at g = 9.80665:
// × 100000 / (1025 · 9.80665), 3 decimals (10.125 bar = 100.728, 12.125 bar = 120.625, 2 bar = 19.897).
const Case kCases[] = {
    {"mbar, OK", {{"pressure_combo", "mbar"}}, false, -1, false, "10125.0 mbar", "12125.0 mbar", "2000.0 mbar",
     12125.0, "12125.0", 2},
    {"mbar, Escape", {{"pressure_combo", "mbar"}, {"Temperature_combo", "K"}}, true, -1, false, "10.125 bar",
     "12.125 bar", "2.000 bar", 12.125, "12.125", 2},
    {"right axis decimals 7, OK", {}, false, 7, false, "10.125 bar", "12.125 bar", "2.000 bar", 12.125, "12.125", 2},
    {"mWs while the recording is hidden", {{"pressure_combo", "mWs"}}, false, -1, true, "100.728 mWs",
     "120.625 mWs", "19.897 mWs", 120.625, "120.625", 2},
};

class ViewerUnitsDialog : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        platform::setPromptService(driving);
        T_Marker_Box::reset_instance();
        T_Channel_names::getInstance().set_short_name("P1", 1);
        // The built-in unit tables, as a new configuration has them.
        TIniHandler::getInstance().init_physical_units();
        T_PHYSICAL_UNITS::resetInstance();
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        T_Marker_Box::reset_instance();
        ViewerTest::TearDown();
    }
    std::shared_ptr<mwtest::DrivingPrompts> driving = std::make_shared<mwtest::DrivingPrompts>();
    ScopedFormatSettings fs{TFormatSettings{}};
};

TEST_F(ViewerUnitsDialog, OkReExpressesEverythingAndLeavingWithoutOkNothing)
{
    const QString a = wz5("a.WZ5", 111, 0x0002);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
        units._viewer_selected_press_Unit() = T_UNIT("bar", 1, 3);
        units._viewer_selected_temp_unit() = T_UNIT("°C", 1, 2);
        units.save_selected_units();
        T_Marker_Box::reset_instance();
        Tnew_viewer_form v;
        v.resize(900, 600);
        v.show();
        v.load_file_from_main(a);
        ASSERT_GT(loaded().count(), 0);
        loaded().at(0)->device_info.user_density = 1025.0f;
        v.findChild<QToolButton*>("chart_box_btn")->click();
        QCPGraph* g = v.chart()->graph(0);
        ASSERT_EQ(g->dataCount(), 3);
        const auto click = [&](int i) {
            g = v.chart()->graph(0);
            const auto p = g->data()->at(i);
            v.ChartClickSeries(g, i, Qt::LeftButton, int(g->keyAxis()->coordToPixel(p->key)),
                               int(g->valueAxis()->coordToPixel(p->value)));
        };
        click(0);
        click(2);
        if (c.right_spin >= 0)
            v.findChild<QSpinBox*>("decimals_rightaxis")->setValue(c.right_spin);
        // The text of the point last hovered.
        v.show_status(QString(), QStringLiteral("10.125 bar"));
        if (c.hide_recording) {
            loaded().at(0)->selected = false;
            v.generate_graf(-1);
        }

        driving->actors.push_back([&c](QDialog& d) {
            for (const Choice& ch : c.choices) {
                auto* box = mwtest::ctl<QComboBox>(d, ch.selector);
                const int i = box->findText(QString::fromUtf8(ch.item));
                ASSERT_GE(i, 0) << ch.item;
                box->setCurrentIndex(i);
                emit box->activated(i);
            }
            if (c.escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                mwtest::click(d, "ok_btn");
        });
        v.findChild<QAction*>("unit_action")->trigger();
        EXPECT_TRUE(driving->actors.empty());
        EXPECT_TRUE(driving->requests.isEmpty()) << "a message: " << driving->requests.value(0).text.toStdString();
        driving->requests.clear();

        const auto text = [&](const char* name) { return v.findChild<QLabel*>(name)->text(); };
        EXPECT_EQ(text("value_marker1"), c.marker1);
        EXPECT_EQ(text("value_marker2"), c.marker2);
        EXPECT_EQ(text("diff_val_lbl"), c.difference);
        EXPECT_EQ(v.marker_box().captions().delta_value, c.difference);
        loaded().at(0)->selected = true;
        v.generate_graf(-1);
        EXPECT_NEAR(v.chart()->graph(0)->data()->at(2)->value, c.last_point, 5e-4);
        auto* table = v.table_page_control()->widget(1)->findChild<QTableView*>("data_grid");
        ASSERT_TRUE(table);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(table->model()->index(2, 4).data().toString(), c.table_last);
        EXPECT_EQ(T_PHYSICAL_UNITS::getInstance()._viewer_selected_temp_unit()._decimal(), c.temp_decimals);
        EXPECT_EQ(T_PHYSICAL_UNITS::getInstance()._viewer_selected_temp_unit()._namen(), QStringLiteral("°C"));
        if (!c.escape) {
            EXPECT_EQ(v.findChild<QSpinBox*>("decimals_rightaxis")->value(), c.temp_decimals);
            EXPECT_TRUE(v.statusBar()->findChild<QLabel*>("StatusBar_panel1")->text().isEmpty())
                << "a text in the old units";
        }
    }
}

} // namespace
