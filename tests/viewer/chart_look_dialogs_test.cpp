/*
 * Drives the viewer's colour and chart property dialogs without a user and checks what reaches the
 * viewer, the chart and the settings files. A scripted prompt service answers in place of modal
 * windows: a test queues a step, calls the function that opens a dialog, and the step then works
 * the shared dialog instance from inside that call and returns the modal result. Steps are taken
 * from the front, so they must be queued in the order the prompts come. The fixture installs the
 * script before each test and resets the shared instances afterwards.
 */
#include "viewer_fixture.h"

#include "viewer/chart_appearance.h"
#include "viewer/chart_properties.h"
#include "viewer/colour_properties.h"
#include "viewer/new_viewer.h"
#include "viewer/viewer_chart.h"

#include "core/ColorText.h"
#include "core/color_dialog.h"
#include "core/color_manager.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <deque>

using viewertest::ViewerTest;

namespace {

// Answers each modal prompt with the next scripted step; a step may drive
// the dialog it stands for (and so ask further prompts) before it answers.
class ScriptedDialogs : public platform::PromptService {
public:
    // A prompt asked from within a step draws on the same queue. Nested answers are appended at
    // the back, so they reach their prompt only while no later outer step is waiting.
    platform::PromptAnswer ask(QWidget*, const platform::PromptRequest& r) override
    {
        titles << r.title;
        if (steps.empty())
            return {platform::mrCancel, {}};
        // Taken off the queue before it runs; a step that opens another prompt would otherwise
        // find itself at the front and be started again.
        auto step = std::move(steps.front());
        steps.pop_front();
        return {step(), {}};
    }
    // The colour chooser confirmed with that colour, or cancelled.
    void colour(std::optional<QColor> c)
    {
        // The colour is captured by value because the step runs after this call has returned.
        steps.push_back([c] {
            if (!c)
                return int(platform::mrCancel);
            Tcolor_dialog_Form::instance()._selected_color(*c);
            return int(platform::mrOk);
        });
    }
    std::deque<std::function<int()>> steps;
    QStringList titles;
};

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_NE would need a function returning void, so a failed lookup is only recorded, under the
// object name, and null goes back to the caller.
template <class T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class ChartLookDialogs : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        script = std::make_shared<ScriptedDialogs>();
        platform::setPromptService(script);
    }
    void TearDown() override
    {
        // These instances are shared between tests; without the resets a colour or look chosen in
        // one test would be the starting state of the next.
        Tchart_color_properties_form::resetInstance();
        Tchart_properties::resetInstance();
        Tcolor_dialog_Form::resetInstance();
        T_Color_Manager::resetInstance();
        platform::setPromptService(nullptr);
        ViewerTest::TearDown();
    }
    static QString ini_file() { return TIniHandler::getInstance().fileName(); }
    static QString graphics_file() { return T_graf_setting_manager::getInstance().fileName(); }

    // A stored look for serial number 12345, channel P1.
    static void store_look(const QString& name, const QColor& line)
    {
        T_graf_setting g;
        g._name = name;
        g._SN = "12345";
        g._channel = "P1";
        g._line_color = line;
        g._line_width = 2;
        T_graf_setting_manager& store = T_graf_setting_manager::getInstance();
        store.add_setting(g);
        store.save_settings();
    }

    std::shared_ptr<ScriptedDialogs> script;
};

// ---------------------------------------------------------------- chart colour properties

TEST_F(ChartLookDialogs, AChangedColourRecoloursTheViewerAtOnceButOnlyOkStoresIt)
{
    Tnew_viewer_form v;
    const QColor picked(0x12, 0x34, 0x56);
    TIniHandler::getInstance().pressure_color(Qt::red);
    v.press_color(Qt::red);
    const QByteArray before = file_bytes(ini_file());
    QColor seen_during_dialog;
    script->steps.push_back([&] {
        auto& dlg = Tchart_color_properties_form::instance();
        EXPECT_EQ(dlg.colour(QuantityColour::PressureLine), QColor(Qt::red));
        // Queued before the click, because the click opens the chooser and its prompt is answered
        // before mouseClick returns.
        script->colour(picked);
        QTest::mouseClick(child<QPushButton>(dlg, "press_line_btn"), Qt::LeftButton);
        // Read while the dialog is still open, so the new colour cannot come from the closing
        // answer.
        seen_during_dialog = v.press_color();
        // A palette change that is cancelled with the window (the palette is open with TALV2 data).
        dlg._GSM_Data(true);
        script->colour(QColor(Qt::green));
        QTest::mouseClick(child<QPushButton>(dlg, "gsm_panel_3"), Qt::LeftButton);
        dlg.reject();
        return int(platform::mrCancel);
    });
    viewer::chart_color_settings(v);
    EXPECT_TRUE(script->steps.empty());
    EXPECT_EQ(seen_during_dialog, picked);
    // Cancel does not take the colour back: the viewer keeps the picked one and only the file
    // stays as it was.
    EXPECT_EQ(v.press_color(), picked);
    EXPECT_EQ(file_bytes(ini_file()), before);

    // OK stores the six colours, the palette (with the change made before) and the colour mode.
    script->steps.push_back([&] {
        auto& dlg = Tchart_color_properties_form::instance();
        EXPECT_EQ(dlg.colour(QuantityColour::PressureLine), picked);
        dlg.accept();
        return int(platform::mrOk);
    });
    viewer::chart_color_settings(v);
    const platform::IniFile ini(ini_file());
    EXPECT_EQ(ini.readString("viewer", "p_color", ""), ColorToString(picked));
    // The second step does not touch the palette, so this is the change from the cancelled window,
    // kept in memory until OK. Pure green (0, 255, 0) is written as clLime; in this naming clGreen
    // is the darker (0, 128, 0).
    EXPECT_EQ(ini.readString("CHANNEL_COLORS", "COLOR_3", ""), "clLime");
    EXPECT_EQ(T_Color_Manager::get_Instance().color(3), QColor(Qt::green));
    EXPECT_EQ(v.chart()->left()->basePen().color(), picked);
}

TEST_F(ChartLookDialogs, TheStaticColoursAreFixedWhileTalv2DataIsShown)
{
    Tnew_viewer_form v;
    // Both states use one viewer and one dialog instance, so the second pass fails if the dialog
    // keeps the state of the first.
    for (const bool gsm : {true, false}) {
        v._GSM_DATA(gsm);
        script->steps.push_back([&] {
            auto& dlg = Tchart_color_properties_form::instance();
            EXPECT_EQ(child<QGroupBox>(dlg, "static_GroupBox")->isEnabled(), !gsm);
            EXPECT_EQ(child<QPushButton>(dlg, "press_line_btn")->isEnabled(), !gsm);
            EXPECT_EQ(child<QGroupBox>(dlg, "gsm_GroupBox")->isEnabled(), gsm);
            return int(platform::mrCancel);
        });
        viewer::chart_color_settings(v);
    }
    EXPECT_TRUE(script->steps.empty());
}

TEST_F(ChartLookDialogs, StaticColoursTickedMeansNoIndividualColoursAfterOk)
{
    Tnew_viewer_form v;
    TIniHandler::getInstance().individual_colors(true);
    script->steps.push_back([&] {
        auto& dlg = Tchart_color_properties_form::instance();
        // The script does not show the window, and isVisible() is false for children of a hidden
        // window, so the checks below need this call.
        dlg.show();
        auto* box = child<QCheckBox>(dlg, "Static_Colors");
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(child<QGroupBox>(dlg, "individual_GroupBox")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(dlg, "static_GroupBox")->isVisible());
        // Aims 6 pixels from the left edge, at the tick box itself: the widget may be wider than
        // its indicator and text, and a click at its centre could miss both.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        EXPECT_FALSE(child<QGroupBox>(dlg, "individual_GroupBox")->isVisible());
        EXPECT_TRUE(child<QGroupBox>(dlg, "gsm_GroupBox")->isVisible());
        dlg.accept();
        return int(platform::mrOk);
    });
    viewer::chart_color_settings(v);
    // The box holds the inverse of the setting: true opened it unticked, and ticking it stores
    // false.
    EXPECT_FALSE(TIniHandler::getInstance().individual_colors());
    EXPECT_FALSE(v._individual_colors());
}

// ---------------------------------------------------------------- chart properties

TEST_F(ChartLookDialogs, OkForAKnownLoggerAndChannelKeepsTheLooksNameAndOverwritesItsValues)
{
    store_look("my look", Qt::red);
    auto& dlg = Tchart_properties::instance();
    viewer::SeriesLook look;
    look.color = Qt::blue;
    look.line_width = 4;
    look.pointer_style = viewer::psStar;
    look.pointer_visible = true;
    look.pointer_size = 3;
    look.pointer_brush = Qt::yellow;
    look.pointer_pen = Qt::darkGreen;
    // The title carries the key: P1 is the channel, and 12345, between the dash and the first
    // underscore, is the serial number. The remaining _3_2012 plays no part, so the look stored
    // above is found.
    dlg._series("P1       - 12345_3_2012", look);
    EXPECT_EQ(dlg.windowTitle(), "Chart properties :P1       - 12345_3_2012");
    // Replaces the 4 handed over in look; reading 5 back shows that OK stores what the controls
    // hold.
    child<QSpinBox>(dlg, "line_width_edit")->setValue(5);
    dlg.accept();

    T_graf_setting_manager& store = T_graf_setting_manager::getInstance();
    store.read_settings();
    ASSERT_EQ(store._liste().size(), 1u);
    const T_graf_setting& s = store._liste().front();
    EXPECT_EQ(s._name, "my look");
    EXPECT_EQ(s._line_color, QColor(Qt::blue));
    EXPECT_EQ(s._line_width, 5);
    EXPECT_EQ(s._symbol_type, int(viewer::psStar));
    EXPECT_EQ(s._size, 3);
    EXPECT_EQ(s._back_ground, QColor(Qt::yellow));
    EXPECT_EQ(s._fore_ground, QColor(Qt::darkGreen));

    // A pair without a look gets one named after the series title.
    dlg._series("T1       - 999_1", look);
    dlg.accept();
    store.read_settings();
    ASSERT_EQ(store._liste().size(), 2u);
    const T_graf_setting* added = store.get_setting_by_sn_and_channel("999", "T1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->_name, "T1       - 999_1");
}

TEST_F(ChartLookDialogs, PastingOntoTheSourceLookLeavesTheFileAsItWas)
{
    store_look("first", Qt::red);
    T_graf_setting other;
    other._name = "second", other._SN = "555", other._channel = "T1", other._line_color = Qt::cyan;
    T_graf_setting_manager::getInstance().add_setting(other);
    T_graf_setting_manager::getInstance().save_settings();
    auto& dlg = Tchart_properties::instance();
    dlg._series("P1       - 12345_3", viewer::SeriesLook{});
    auto* tree = child<QTreeWidget>(dlg, "channel_TreeView");
    auto* copy = child<QPushButton>(dlg, "copy_btn");
    auto* paste = child<QPushButton>(dlg, "paste_btn");
    // Below the root comes a node per serial number, and below that its channels:
    // child(0)->child(0) is 12345 with P1, child(1)->child(0) is 555 with T1.
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->text(0), "Devices : ");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "12345");
    tree->setCurrentItem(root->child(0)->child(0));
    EXPECT_FALSE(copy->isHidden());
    EXPECT_TRUE(paste->isHidden());
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_FALSE(paste->isHidden());
    const QByteArray before = file_bytes(graphics_file());
    QTest::mouseClick(paste, Qt::LeftButton);
    EXPECT_EQ(file_bytes(graphics_file()), before);

    // The copied look stays usable after the store was read again: onto the other logger, then Cancel.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1)->child(0));
    EXPECT_FALSE(paste->isHidden());
    QTest::mouseClick(paste, Qt::LeftButton);
    dlg.reject();
    // Reading the file again after Cancel shows that the click on paste stores the look itself and
    // closing the window does not undo it.
    T_graf_setting_manager::getInstance().read_settings();
    const T_graf_setting* pasted = T_graf_setting_manager::getInstance().get_setting_by_sn_and_channel("555", "T1");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->_name, "second");
    EXPECT_EQ(pasted->_line_color, QColor(Qt::red));
    EXPECT_EQ(pasted->_line_width, 2);
}

TEST_F(ChartLookDialogs, AxisWidthsAndTheGradientControlsFollowTheChart)
{
    auto& dlg = Tchart_properties::instance();
    TChartAppearance a;
    a.left.axisWidth = 2;
    a.right.axisWidth = 7;
    a.gradient = true;
    a.gradientDirection = 2;
    dlg._chart(a, false);
    dlg.show();
    EXPECT_EQ(child<QSpinBox>(dlg, "left_axis_width_edit")->value(), 2);
    EXPECT_EQ(child<QSpinBox>(dlg, "right_axis_width_edit")->value(), 7);
    auto* no_middle = child<QCheckBox>(dlg, "no_middle_check");
    auto* direction = child<QComboBox>(dlg, "direction_combo");
    // Widgets on a tab page that is not current count as invisible, so the gradient page must be
    // raised first.
    child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(2);
    EXPECT_TRUE(child<QGroupBox>(dlg, "gradient_GroupBox")->isVisible());
    EXPECT_TRUE(no_middle->isEnabled());
    EXPECT_TRUE(child<QWidget>(dlg, "middle_color_shape")->isVisible());
    // "From Center" has no middle colour.
    direction->setCurrentIndex(4);
    // Qt emits activated() for a user's choice only, not for setCurrentIndex(); sending it by hand
    // makes the dialog react as to a real selection.
    emit direction->activated(4);
    EXPECT_TRUE(no_middle->isChecked());
    EXPECT_FALSE(no_middle->isEnabled());
    EXPECT_FALSE(child<QWidget>(dlg, "middle_color_shape")->isVisible());
    EXPECT_FALSE(child<QLabel>(dlg, "middle_lbl")->isVisible());
    QTest::mouseClick(child<QCheckBox>(dlg, "solid_check"), Qt::LeftButton);
    EXPECT_FALSE(child<QGroupBox>(dlg, "gradient_GroupBox")->isVisible());
    // Read back from the controls: ticking solid turns the gradient off but leaves the direction
    // at the 4 chosen above.
    const TChartAppearance back = dlg._chart();
    EXPECT_FALSE(back.gradient);
    EXPECT_EQ(back.gradientDirection, 4);
    EXPECT_EQ(back.right.axisWidth, 7);
    dlg.reject();
}

TEST(ChartLookBands, GradientBandsRunFromStartTowardsEnd)
{
    // Each component of band i is start + i * (end - start) / 32, rounded. The end colour would be
    // i = 32, so band 31 stops just short of it: green 100 - 96.875 = 3.125 gives 3, blue 255 -
    // 247.03 = 7.97 gives 8.
    const auto bands = viewer::gradient_bands(QColor(0, 100, 255), QColor(32, 0, 0));
    EXPECT_EQ(bands[0], QColor(0, 100, 255));
    EXPECT_EQ(bands[1], QColor(1, 97, 247));  // 100 - 3.125 and 255 - 7.97, rounded
    EXPECT_EQ(bands[16], QColor(16, 50, 128)); // 127.5 rounds to even
    EXPECT_EQ(bands[31], QColor(31, 3, 8));
}

TEST_F(ChartLookDialogs, TheViewersSeriesDialogStoresTheChartLookAndTheSeriesLook)
{
    Tnew_viewer_form v;
    v.load_file_from_main(wz5("a.wz5", 12345, 0x0002));
    v.generate_graf(-1);
    ASSERT_FALSE(v.chart_model().series.empty());
    const viewer::ChartSeries& s = v.chart_model().series.front();
    // Copied, because s refers into the chart model, which may be rebuilt when the dialog's result
    // is applied.
    const QString name = s.name, title = s.title;
    script->steps.push_back([&] {
        auto& dlg = Tchart_properties::instance();
        EXPECT_EQ(dlg.windowTitle(), "Chart properties :" + title);
        child<QSpinBox>(dlg, "line_width_edit")->setValue(3);
        child<QCheckBox>(dlg, "solid_check")->setChecked(false);
        child<QComboBox>(dlg, "direction_combo")->setCurrentIndex(7);
        script->colour(QColor(0x10, 0x20, 0x30));
        QTest::mouseClick(child<QPushButton>(dlg, "back_color_btn"), Qt::LeftButton);
        dlg.accept();
        return int(platform::mrOk);
    });
    viewer::edit_series_properties(v, name);
    // OK stores in two places: the chart's look through the ini handler, the series' look in the
    // graphics store under serial number and channel.
    const auto stored = TIniHandler::getInstance().read_chart_props("Chart");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->gradient);
    EXPECT_EQ(stored->gradientDirection, 7);
    EXPECT_EQ(stored->backPanelColor, QColor(0x10, 0x20, 0x30));
    const T_SN_CH key = T_graf_setting_manager::get_sn_and_ch_from_title(title);
    const T_graf_setting* look = T_graf_setting_manager::getInstance().get_setting_by_sn_and_channel(key.SN, key.CH);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->_line_width, 3);
    // Closing the viewer keeps the gradient it was given.
    v.close();
    // Read once more, since closing may write the chart properties again and must not replace the
    // gradient.
    EXPECT_TRUE(TIniHandler::getInstance().read_chart_props("Chart")->gradient);
}

} // namespace

TEST_F(ChartLookDialogs, ABackgroundSetOnTheChartDirectlyIsWhatIsStored)
{
    viewer::TViewerChart chart;
    TChartAppearance a;
    a.gradient = true;
    a.gradientDirection = 3;
    viewer::apply_chart_look(chart, a);
    EXPECT_EQ(viewer::read_chart_look(chart), a);
    chart.setBackground(QBrush(Qt::cyan));
    // The brush was set without apply_chart_look, so the result has to come from the chart's
    // actual background. A plain brush carries no direction, so the 3 must be remembered apart
    // from it.
    const TChartAppearance now = viewer::read_chart_look(chart);
    EXPECT_FALSE(now.gradient);
    EXPECT_EQ(now.backPanelColor, QColor(Qt::cyan));
    EXPECT_EQ(now.gradientDirection, 3);
}
