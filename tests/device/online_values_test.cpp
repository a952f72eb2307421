// Online values: the weighted history of a channel and the online table window.

#include "config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "device/mess_werte.h"
#include "device/online_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace {

// Tests the value history of a channel and the window that tabulates online readings. The history
// tests feed T_Messwerte oldest value first and compare its contents, copied out by values(), or
// its weighted average. The window tests follow the form's own order: set_ch_liste lays out the
// columns, act_index chooses the row, add_meas fills one channel's cell in it, and the texts are
// read back from header_grid and data_grid. Units and channel names live in singletons, so the
// fixture resets them around each test.
std::vector<double> values(const T_Messwerte& m)
{
    std::vector<double> out;
    for (const auto& v : m._werte())
        out.push_back(v.wert);
    return out;
}

TEST(OnlineHistory, KeepsTheNewestValuesFirst)
{
    T_Messwerte m(3, 5);
    EXPECT_EQ(values(m), (std::vector<double>{0, 0, 0, 0, 0}));
    for (double v : {1, 2, 3, 4, 5})
        m.add_val(v);
    EXPECT_EQ(values(m), (std::vector<double>{5, 4, 3, 2, 1}));
    // The length is fixed at 5, so the sixth value pushes out the oldest, 1.
    m.add_val(6);
    EXPECT_EQ(values(m), (std::vector<double>{6, 5, 4, 3, 2}));
}

TEST(OnlineHistory, WeightedAverageAndFilterLimits)
{
    struct Case {
        int filter;
        int kept;       // filter in force
        double average; // over newest 10, then 4, 1, 1, 1
    };
    // The newest value weighs as much as the filter and each older one weighs one less, divided by
    // the sum of weights. Filter 2 gives (2 * 10 + 1 * 4) / 3 = 8. Filter 7 is cut to 4, one below
    // the history length, and gives 55 / 10 = 5.5; zero and negative filters are raised to 1.
    const Case cases[] = {
        {1, 1, 10}, {2, 2, 8},   {3, 3, (3 * 10 + 2 * 4 + 1) * 2.0 / 12}, {7, 4, (40 + 12 + 2 + 1) * 2.0 / 20},
        {0, 1, 10}, {-5, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        T_Messwerte m(0, 5);
        for (double v : {1, 1, 1, 4, 10})
            m.add_val(v);
        m._filter(c.filter);
        EXPECT_EQ(m._filter(), c.kept);
        EXPECT_DOUBLE_EQ(m.filtered_value(), c.average);
    }
    // With filter 0 the weights would sum to zero, so the average must fall back to the newest
    // value.
    T_Messwerte fresh(0, 5); // filter 0 until the observer sets one
    fresh.add_val(7);
    EXPECT_DOUBLE_EQ(fresh.filtered_value(), 7);
    // One below a length of 1 would be filter 0, yet the single value must still come out.
    T_Messwerte single(0, 1);
    single._filter(3);
    single.add_val(2);
    EXPECT_DOUBLE_EQ(single.filtered_value(), 2);
}

struct OnlineTable : ::testing::Test {
    testenv::ScopedConfig cfg;
    ScopedFormatSettings fs{TFormatSettings{}};
    std::unique_ptr<Tonline_table_Form> form;
    void SetUp() override
    {
        T_PHYSICAL_UNITS::resetInstance();
        T_Channel_names::resetInstance();
        form = std::make_unique<Tonline_table_Form>();
    }
    void TearDown() override
    {
        // The window goes before the singletons are reset, so it never outlives the units and
        // names it was built with.
        form.reset();
        T_PHYSICAL_UNITS::resetInstance();
        T_Channel_names::resetInstance();
    }
    // The name must be the object name of a table in the form, because the found pointer is
    // dereferenced at once.
    QTableWidget& grid(const char* name) { return *form->findChild<QTableWidget*>(QLatin1String(name)); }
    // A cell without an item reads as empty text, so an expected "" covers both a missing item and
    // a blank one.
    QString cell(const char* name, int row, int col)
    {
        const auto* item = grid(name).item(row, col);
        return item ? item->text() : QString();
    }
};

TEST_F(OnlineTable, HeaderRowsAndOneReadingCycle)
{
    // Four fixed columns come first, so these channels stand in columns 4, 5 and 6.
    form->set_ch_liste({"1", "3", "7"});
    form->show();
    EXPECT_EQ(form->windowTitle(), "Online Measurement : Table");
    EXPECT_EQ(cell("header_grid", 0, 4), "D");
    EXPECT_EQ(cell("header_grid", 3, 0), "3");
    EXPECT_EQ(cell("header_grid", 1, 5), "CH3");
    EXPECT_EQ(cell("header_grid", 3, 4), "bar");
    EXPECT_EQ(cell("header_grid", 3, 5), "°C");
    EXPECT_EQ(cell("header_grid", 3, 6), "");
    EXPECT_EQ(cell("header_grid", 4, 4), T_Channel_names::getInstance().get_shortname_by_index(1));
    EXPECT_EQ(cell("header_grid", 4, 1), "#No.");

    form->act_index(-1);
    EXPECT_EQ(form->table_text().split("\r\n").size(), 4); // an empty table copies the header only

    form->act_index(0);
    form->add_meas(1, 1.25);
    form->add_meas(7, 99); // no value column is written for channel 7
    form->add_meas(3, 20.5);
    // Column 0 goes on counting from the header, whose rows are 0 to 4, while column 1 numbers the
    // readings from 1.
    EXPECT_EQ(cell("data_grid", 0, 0), "5");
    EXPECT_EQ(cell("data_grid", 0, 1), "1");
    EXPECT_FALSE(cell("data_grid", 0, 2).isEmpty());
    EXPECT_EQ(cell("data_grid", 0, 4), "1.25");
    EXPECT_EQ(cell("data_grid", 0, 5), "20.5");
    EXPECT_EQ(cell("data_grid", 0, 6), "");

    QTest::mouseClick(form->findChild<QPushButton*>("copy_btn"), Qt::LeftButton);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    // The copy leaves out the grid's column 0 and the header's row 0: three fixed columns remain
    // before CH1, and four header lines before the first reading.
    EXPECT_EQ(lines[0], "\t\t\tCH1\tCH3\tCH7");
    EXPECT_TRUE(lines[4].startsWith("1\t"));
    // The blank cell of channel 7 keeps its tab, so the pasted columns stay aligned.
    EXPECT_TRUE(lines[4].endsWith("\t1.25\t20.5\t"));

    form->act_index(-1);
    EXPECT_EQ(cell("data_grid", 0, 4), "");
}

// A row shows the moment its values were read, however late each is written into it.
TEST_F(OnlineTable, ARowCarriesTheTimeItsValuesWereRead)
{
    form->set_ch_liste({"1", "3"});
    form->show();
    const TDateTime read_at = YDateTime::EncodeDateTime(2026, 3, 29, 1, 59, 58, 0);
    // Passing the moment in makes the date and time cells exactly comparable, whatever the clock
    // says when add_meas runs.
    form->act_index(0, read_at);
    form->add_meas(1, 1.25);
    form->add_meas(3, 20.5);
    EXPECT_EQ(cell("data_grid", 0, 2), DateToStr(read_at));
    EXPECT_EQ(cell("data_grid", 0, 3), TimeToStr(read_at));
}

// Scrolled sideways, by the bar or the keyboard, every value stands under its column's
// header, to the last pixel at either end.
TEST_F(OnlineTable, TheHeaderFollowsTheDataColumnForColumnWhereverScrolled)
{
    form->set_ch_liste({"0", "1", "2", "3", "4", "5", "6", "8", "9", "10", "11"});
    form->resize(603, 490);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Thirty rows bring up the vertical bar, which takes width from the data viewport. The header
    // must give up the same width, or the two would scroll over different ranges and part at the
    // right end.
    for (int row = 0; row < 30; ++row) {
        form->act_index(row);
        form->add_meas(1, 0.75);
    }
    QTableWidget& header = grid("header_grid");
    QTableWidget& data = grid("data_grid");
    ASSERT_TRUE(data.verticalScrollBar()->isVisible());
    QScrollBar* bar = data.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Each viewport has its own origin, so the edges are compared in the form's coordinates.
    const auto leftEdge = [&](QTableWidget& g, int col) {
        return g.viewport()->mapTo(form.get(), QPoint(g.columnViewportPosition(col), 0)).x();
    };
    // Visits the right end, a page back from it, the left end and a single step off it.
    const auto steps = {QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderPageStepSub,
                        QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderSingleStepAdd};
    for (const QAbstractSlider::SliderAction step : steps) {
        bar->triggerAction(step);
        QApplication::processEvents();
        SCOPED_TRACE(bar->value());
        EXPECT_EQ(header.viewport()->width(), data.viewport()->width());
        for (int col = 0; col < data.columnCount(); ++col)
            EXPECT_EQ(leftEdge(header, col), leftEdge(data, col)) << col;
        // A picture of each end for a person to look at.
        if (const QString shot = qEnvironmentVariable("QUARLO_SHOT"); !shot.isEmpty())
            form->grab().save(QString(shot).replace(".png", QString("-%1.png").arg(bar->value())));
    }
}

// A unit change while rows stand: the header names the new units and every row
// shows again in them from what was read, so no column mixes two units.
TEST_F(OnlineTable, AUnitChangeShowsEveryRowAgainInTheUnitItsHeaderNames)
{
    // Turns a raw reading into the shown one. It asks the singleton for the unit on each call, so
    // the same function gives new numbers once the units have changed.
    form->set_display([](int ch, double raw) {
        const T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
        if (ch <= 2)
            return raw * u._selected_press_Unit()._factor();
        if (ch >= 10)
            return raw * u._selected_conductivity_Unit()._factor();
        return u.calc_temperature(raw);
    });
    form->set_ch_liste({"1", "3", "10"});
    form->show();
    for (int row = 0; row < 2; ++row) {
        form->act_index(row);
        form->add_meas(1, 0.5 + row);
        form->add_meas(3, 20);
        form->add_meas(10, 1.25);
    }
    EXPECT_FALSE(cell("header_grid", 3, 6).isEmpty()) << "conductivity names its unit too";
    EXPECT_EQ(cell("data_grid", 1, 4), "1.5");

    TIniHandler& ini = TIniHandler::getInstance();
    // For pressure and conductivity the second argument is a factor, for temperature an offset:
    // 0.5 * 1000 = 500 mbar, 1.25 * 1000 = 1250 uS/cm, but 20 + 273.15 = 293.15 K.
    ini.selected_press_unit(T_UNIT("mbar", 1000, 1));
    ini.selected_temp_unit(T_UNIT("K", 273.15, 1));
    ini.selected_conductivity(T_UNIT("uS/cm", 1000, 2));
    // The order matters: the selections are stored first, init_units takes them over, and
    // show_units then redraws the header and the standing rows.
    T_PHYSICAL_UNITS::getInstance().init_units();
    form->show_units();
    EXPECT_EQ(cell("header_grid", 3, 4), "mbar");
    EXPECT_EQ(cell("header_grid", 3, 5), "K");
    EXPECT_EQ(cell("header_grid", 3, 6), "uS/cm");
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(cell("data_grid", row, 4), row == 0 ? "500" : "1500") << row;
        EXPECT_EQ(cell("data_grid", row, 5), "293.15") << row;
        EXPECT_EQ(cell("data_grid", row, 6), "1250") << row;
    }
    // A reading added after the change must use the new unit as well: 0.25 * 1000 = 250.
    form->act_index(2);
    form->add_meas(1, 0.25);
    EXPECT_EQ(cell("data_grid", 2, 4), "250");
}

} // namespace
