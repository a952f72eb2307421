// The water density the configuration keeps: the program starts with it on
// its pages and, when it closes, keeps the density last on the pages for the
// next start, whether the user typed it or left the configured one alone.

#include "logger_window.h"
#include "user_numbers.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"

#include "mainwindow/main_programming.h"
#include "mainwindow/main_wizard.h"
#include "mainwindow/waterlevel_graf.h"
#include "programming/programming_pages.h"
#include "programming/write_config_confirm.h"
#include "sim_server.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <bit>

namespace {

using namespace loggerwin;

class DensitySetting : public LoggerWindowTest {
protected:
    QLineEdit* density_edit() const { return w->findChild<QLineEdit*>(QStringLiteral("density_ed")); }
    // The density the page shows, read back as a number.
    double shown_density() const
    {
        const std::optional<double> v = YString::TryToFloat(density_edit()->text());
        return v ? *v : -1.0;
    }
    // The water-level page of a logger with a water-level set-up (ordinaryA's), the only one at the ports.
    void show_water_level_page_of(int serial)
    {
        Logger own = ordinaryA;
        own.serial = serial;
        ASSERT_NO_FATAL_FAILURE(start_with_only(own));
        w->findChild<QAction*>(QStringLiteral("WaterLevelConfiguration1"))->trigger();
        ASSERT_NE(density_edit(), nullptr);
        ASSERT_TRUE(density_edit()->isVisible());
    }
    // The density edit `name` where the user finds it: on a wizard step, or on the Water Level Configuration page.
    QLineEdit* density_edit_at(const char* name, int wizard_step)
    {
        if (wizard_step) {
            w->mainPageControl->setCurrentWidget(w->wizard_tab);
            windows->wizard->set_step(wizard_step);
        } else {
            w->findChild<QAction*>(QStringLiteral("WaterLevelConfiguration1"))->trigger();
        }
        return w->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Types `text` over the density shown, with the mouse and the keys, and leaves the edit.
    void type_density(const QString& text)
    {
        QLineEdit* ed = density_edit();
        QTest::mouseClick(ed, Qt::LeftButton);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Tab);
    }
    // Closes, and checks the density kept and shown by the next start before any logger is connected.
    void close_and_start_again(double kept)
    {
        close();
        sims.clear();
        ports.clear();
        paths.clear();
        EXPECT_DOUBLE_EQ(TIniHandler::getInstance().density(), kept);
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        EXPECT_DOUBLE_EQ(shown_density(), kept) << density_edit()->text().toStdString();
        close();
    }
};

TEST_F(DensitySetting, TheDensityOnThePagesIsTheOneTheNextStartBeginsWith)
{
    const struct Case {
        const char* name;
        double configured;  // before the first start
        const char* typed;  // on the water-level page of a logger with a water-level set-up; none: no logger
        double kept;        // in the configuration after closing, and on the pages of the next start
    } cases[] = {
        {"no logger, nothing typed", 1020.0, nullptr, 1020.0},
        {"1020 typed over the logger's 1000", 998.2, "1020", 1020.0},
        {"1025.5 typed over the logger's 1000", 1020.0, "1025.5", 1025.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniHandler::getInstance().density(c.configured);
        if (c.typed) {
            ASSERT_NO_FATAL_FAILURE(show_water_level_page_of(3200));
            EXPECT_DOUBLE_EQ(shown_density(), 1000.0) << "the logger's density";
            type_density(QString::fromLatin1(c.typed).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator));
        } else {
            start();
            ASSERT_TRUE(waitUntil([&] { return idle(); }));
            ASSERT_NE(density_edit(), nullptr);
            EXPECT_DOUBLE_EQ(shown_density(), c.configured) << density_edit()->text().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(close_and_start_again(c.kept));
    }
}

// The step before varies: the density typed in the overflow copy or the wizard's,
// emptied or 0 (which mean the configured density), or followed by another logger
// whose own set-up replaces it (user value 5, or the configured density without one).
TEST_F(DensitySetting, WhateverCopyOrLoggerCameLastTheKeptDensityIsReadable)
{
    constexpr double configured = 1010.0;
    Logger overflow = ordinaryA; // "H2O " set-up with density 1000, here as an overflow
    overflow.serial = 3301;
    overflow.conversion = 3;
    Logger standard = ordinaryA;
    standard.serial = 3302;
    Logger bare = ordinaryB; // no water-level set-up
    bare.serial = 3303;
    const struct Case {
        const char* name;
        Logger first;
        const char* edit;
        int wizard_step;     // 0: the Water Level Configuration page
        const char* typed;   // "": the edit emptied
        const Logger* then;  // another logger chosen before closing
        double kept;
    } cases[] = {
        {"1030 in the overflow copy", overflow, "density_ed2", 0, "1030", nullptr, 1030.0},
        {"1040 in the wizard", standard, "WIZ_density_ed", 10, "1040", nullptr, 1040.0},
        {"emptied", standard, "density_ed", 0, "", nullptr, configured},
        {"0", standard, "density_ed", 0, "0", nullptr, configured},
        {"1050, then a logger with density 1000", standard, "density_ed", 0, "1050", &overflow, 1000.0},
        {"1050, then a logger without a set-up", standard, "density_ed", 0, "1050", &bare, configured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniHandler::getInstance().density(configured);
        ASSERT_NO_FATAL_FAILURE(add_logger(c.first));
        if (c.then)
            ASSERT_NO_FATAL_FAILURE(add_logger(*c.then));
        ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
        ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, c.first));
        QApplication::processEvents();
        QLineEdit* ed = density_edit_at(c.edit, c.wizard_step);
        ASSERT_NE(ed, nullptr);
        // The wizard's water-level step is filled whether or not its page is showing.
        ASSERT_TRUE(c.wizard_step || ed->isVisible());
        QTest::mouseClick(ed, Qt::LeftButton);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ed, Qt::Key_Backspace);
        QTest::keyClicks(ed, QString::fromLatin1(c.typed));
        QTest::keyClick(ed, Qt::Key_Tab);
        if (c.then)
            ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 1, *c.then));
        ASSERT_NO_FATAL_FAILURE(close_and_start_again(c.kept));
    }
}

// A 0 typed as the density means the configured density, as an emptied edit does on the
// pages: the live water-level graph computes its level with it and the write gives it to
// the logger. The logger holds depth to water with B 10 m, offset 0.5 m; its P1 - P2 is
// 1.25 - 0.5 bar.
TEST_F(DensitySetting, AZeroDensityIsTheConfiguredOneForTheLiveLevelAndTheWrite)
{
    constexpr double configured = 1010.0;
    TIniHandler::getInstance().density(configured);
    ASSERT_NO_FATAL_FAILURE(show_water_level_page_of(3500));
    type_density(QStringLiteral("0"));

    // The live graph: depth to water = B - p x 100000 / (density x g) + offset.
    auto* graph_btn = w->findChild<QPushButton*>(QStringLiteral("waterlevel_graf_btn"));
    ASSERT_TRUE(graph_btn && graph_btn->isVisible() && graph_btn->isEnabled());
    QTest::mouseClick(graph_btn, Qt::LeftButton);
    Twaterlevel_graf_Form* g = w->waterlevel_graf_Form;
    ASSERT_TRUE(g && g->isVisible());
    ASSERT_TRUE(waitUntil([&] { return g->count() >= 1; }));
    const double level = 10.0 - 0.75 * 100000 / (configured * TIniHandler::getInstance().G()) + 0.5;
    const std::optional<double> shown = YString::TryToFloat(g->value_lbl->text());
    ASSERT_TRUE(shown) << g->value_lbl->text().toStdString();
    EXPECT_NEAR(*shown, level, 0.0015) << g->value_lbl->text().toStdString();
    g->close();
    w->online_btn->click(); // online measurement off
    ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));

    // The write: user value 5 is the configured density.
    sims[0]->clearRequests();
    prompts->pushResult(platform::mrOk);
    auto* write_btn = w->findChild<QPushButton*>(QStringLiteral("write_3_btn"));
    ASSERT_TRUE(write_btn && write_btn->isVisible() && write_btn->isEnabled());
    QTest::mouseClick(write_btn, Qt::LeftButton);
    const auto refused = [&] {
        for (const T_Zeile& z : windows->programming->pages().confirm_form().zeilen())
            if (z._title == QLatin1String("Configuration NOT correct !"))
                return true;
        return false;
    };
    std::optional<float> written;
    ASSERT_TRUE(waitUntil([&] {
        if (refused())
            return true;
        for (const auto& r : sims[0]->requests())
            if (r.function == 31 && r.data.size() >= 5 && r.data[0] == bus::coeffUserValue(5))
                written = std::bit_cast<float>(std::uint32_t(r.data[1]) << 24 | std::uint32_t(r.data[2]) << 16 |
                                               std::uint32_t(r.data[3]) << 8 | r.data[4]);
        return written && quiet();
    })) << status().toStdString();
    ASSERT_FALSE(refused()) << "the write was refused";
    EXPECT_FLOAT_EQ(*written, float(configured));
}

// A density the configuration cannot keep (above 2000 kg/m³, or below 0) would come back at
// the next start as another number: it is refused where it is typed, with a message naming it,
// and the logger's 1000 stays on the pages and is what the next start begins with. 2000 itself
// is kept.
TEST_F(DensitySetting, ADensityTheConfigurationCannotKeepIsRefusedWhereItIsTyped)
{
    constexpr double configured = 1010.0;
    const struct Case {
        const char* name;
        const char* edit;
        int wizard_step;  // 0: the Water Level Configuration page
        const char* typed;
        bool refused;
        double kept;
    } cases[] = {
        {"2500 on the page", "density_ed", 0, "2500", true, 1000.0},
        {"2000.5 in the wizard", "WIZ_density_ed", 10, "2000.5", true, 1000.0},
        {"-1000 on the page", "density_ed", 0, "-1000", true, 1000.0},
        {"2000 on the page", "density_ed", 0, "2000", false, 2000.0},
    };
    int serial = 3600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniHandler::getInstance().density(configured);
        Logger standard = ordinaryA; // "H2O " set-up with density 1000
        standard.serial = ++serial;
        ASSERT_NO_FATAL_FAILURE(add_logger(standard));
        ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
        ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, standard));
        QApplication::processEvents();
        prompts->requests.clear();
        const QString typed = testenv::userNumbers(c.typed);
        QLineEdit* ed = density_edit_at(c.edit, c.wizard_step);
        ASSERT_NE(ed, nullptr);
        QTest::mouseClick(ed, Qt::LeftButton);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, typed);
        // Leaving the edit, as the other round trips do: the offscreen window gives no focus-out.
        emit ed->editingFinished();
        ed->clearFocus();
        QStringList told;
        for (const platform::PromptRequest& r : prompts->requests)
            if (r.kind == platform::PromptRequest::Kind::Message)
                told << r.text;
        const QString joined = told.join(QLatin1Char('\n'));
        EXPECT_EQ(joined.contains(QLatin1Char('"') + typed + QLatin1Char('"')), c.refused) << joined.toStdString();
        if (c.refused)
            EXPECT_TRUE(joined.contains(testenv::userNumbers("1000.000"))) << joined.toStdString();
        EXPECT_DOUBLE_EQ(shown_density(), c.kept) << density_edit()->text().toStdString();
        ASSERT_NO_FATAL_FAILURE(close_and_start_again(c.kept));
    }
}

} // namespace
