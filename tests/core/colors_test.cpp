// The channel colours and the colour chooser.

#include "config_env.h"
#include "core/IniHandler.h"
#include "core/color_dialog.h"
#include "core/color_manager.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Checks that channel colours pass between the manager singleton and the ini file, and that the
// chooser dialog hands back the colour set or picked in it. The manager outlives a single test, so
// the fixture resets it before and after each one; `stored` reads the ini entry itself, with
// "<missing>" marking a key never written. The chooser tests drive a real form, modally where its
// result matters.
struct ChannelColors : ::testing::Test {
    testenv::ScopedConfig cfg{false};
    void SetUp() override { T_Color_Manager::resetInstance(); }
    void TearDown() override { T_Color_Manager::resetInstance(); }
    QString stored(int ch)
    {
        return TIniHandler::getInstance()
            .file()
            .value(QStringLiteral("CHANNEL_COLORS"), QStringLiteral("COLOR_%1").arg(ch))
            .value_or(QStringLiteral("<missing>"));
    }
};

TEST_F(ChannelColors, DefaultsAndAllFifteenStoredAtProgramEnd)
{
    auto& m = T_Color_Manager::get_Instance();
    EXPECT_EQ(m.color(0), QColor(255, 255, 0));
    EXPECT_EQ(m.color(14), QColor(136, 17, 238));
    // Reading colours writes nothing; the defaults reach the file only with freeInstance().
    EXPECT_EQ(stored(3), "<missing>");
    T_Color_Manager::freeInstance();
    EXPECT_EQ(stored(0), "clYellow");
    // The text holds blue, green, red: 136, 17, 238 is 88, 11, EE in hex, hence $00EE1188.
    EXPECT_EQ(stored(14), "$00EE1188");
}

TEST_F(ChannelColors, AChangeIsStoredAtOnceAndABadTextGivesTheDefault)
{
    TIniHandler::getInstance().gsm_channel_color(2, QStringLiteral("no colour"));
    auto& m = T_Color_Manager::get_Instance();
    EXPECT_EQ(m.color(2), QColor(238, 221, 34));
    m.set_color(5, QColor(0, 0x65, 0xCA));
    m.set_color(15, Qt::red); // no such channel
    EXPECT_EQ(stored(5), "$00CA6500");
    // Reads the file back, so the next check covers the stored text and not just the value in
    // memory.
    m.load_ch_colors();
    EXPECT_EQ(m.color(5), QColor(0, 0x65, 0xCA));
    EXPECT_EQ(m.f_color_arr().size(), 15u);
}

struct ColorChooser : ::testing::Test {
    testenv::ScopedConfig cfg{false};
    Tcolor_dialog_Form form;
    template <class T> T* child(const char* name) { return form.findChild<T*>(QLatin1String(name)); }
    // Runs `act` once the chooser is shown modally; returns the modal result.
    int runModal(const std::function<void()>& act)
    {
        // Queued before exec(), which blocks until the form closes; `act` runs inside its event
        // loop and has to close the form.
        QTimer::singleShot(0, [&] { act(); });
        return form.exec();
    }
};

TEST_F(ColorChooser, PresetColourComesBackOnOk)
{
    form._selected_color(Qt::cyan);
    EXPECT_EQ(runModal([&] { QTest::mouseClick(child<QPushButton>("ok_btn"), Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(form._selected_color(), QColor(Qt::cyan));
    EXPECT_EQ(form.windowTitle(), "Select Color");
}

TEST_F(ColorChooser, APickerChangeIsTheSelectedColour)
{
    form._selected_color(Qt::cyan);
    child<QColorDialog>("HSLRingPicker1")->setCurrentColor(QColor(10, 20, 30));
    EXPECT_EQ(form._selected_color(), QColor(10, 20, 30));
}

TEST_F(ColorChooser, EscapeCancelsEvenFromInsideAPicker)
{
    auto* picker = child<QColorDialog>("HexaColorPicker1");
    const int result = runModal([&] {
        QLineEdit* edit = picker->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // isHidden() is true only for a widget hidden itself; isVisible() would be false here anyway,
    // with the form closed.
    EXPECT_FALSE(picker->isHidden()); // the embedded picker itself stays
}

} // namespace
