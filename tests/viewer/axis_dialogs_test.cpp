#include "viewer_fixture.h"

#include "common/enter_table.h"
#include "common/user_numbers.h"

#include "viewer/axis_dialogs.h"
#include "viewer/new_viewer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using viewertest::ViewerTest;

TEST_F(ViewerTest, AxisEditorAppliesAtOnceAndCancelRestores)
{
    Tnew_viewer_form v;
    v.show();
    v.set_axis_range(viewer::ValueAxis::Left, 1, 2);
    Taxis_edit_form f(v);
    f._kind(0);
    f._digits(2);
    f._minimum(1);
    f._maximum(2);
    f.show();
    auto* max = f.findChild<QLineEdit*>("max_ed");
    EXPECT_EQ(max->text(), testenv::userNumbers("2.00"));
    max->setText("5");
    QTest::keyClick(max, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_max, 5);
    auto* min = f.findChild<QLineEdit*>("min_ed");
    min->setText("4");
    QTest::keyClick(min, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_min, 4);
    QTest::mouseClick(f.findChild<QPushButton*>("cancel_btn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_min, 1);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_max, 2);
    // OK: both ends together, even a range wholly below the old minimum.
    f._minimum(1);
    f._maximum(2);
    min->setText("-10");
    max->setText("-5");
    v.set_axis_range(viewer::ValueAxis::Left, f._minimum(), f._maximum());
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_min, -10);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_max, -5);
}

TEST_F(ViewerTest, LegendEditorTicksOneSide)
{
    Tnew_viewer_form v;
    v._legend_position(3);
    Tlegend_editor_frm f(v);
    f.show();
    auto box = [&](const char* name) { return f.findChild<QCheckBox*>(name); };
    EXPECT_TRUE(box("above")->isChecked());
    EXPECT_FALSE(box("below")->isChecked() || box("left_chk")->isChecked() || box("right_chk")->isChecked());
    QTest::mouseClick(box("below"), Qt::LeftButton);
    EXPECT_EQ(v._legend_position(), 1);
    EXPECT_FALSE(box("above")->isChecked());
    EXPECT_EQ(v.chart()->legend_side(), 1);
    QTest::mouseClick(box("below"), Qt::LeftButton);
    EXPECT_TRUE(box("above")->isChecked() && box("left_chk")->isChecked() && box("right_chk")->isChecked());
    EXPECT_EQ(v._legend_position(), 2);
    EXPECT_EQ(TIniHandler::getInstance().legenden_position(), 2);
}

TEST(ChartAxisDialog, MaximumNotAboveMinimumWarnsAndBlocksOk)
{
    Tchart_axis_form f;
    f._l_min(0);
    f._l_max(10);
    f._r_min(0);
    f._r_max(1);
    f._has_right_axis(false);
    EXPECT_FALSE(f.findChild<QLineEdit*>("right_max_ed")->isEnabled());
    f.show();
    auto* min = f.findChild<QLineEdit*>("left_min_ed");
    auto* ok = f.findChild<QPushButton*>("OK_BTN");
    min->clear();
    QTest::keyClicks(min, "-");
    EXPECT_EQ(min->text(), "0");
    min->clear();
    QTest::keyClicks(min, "10");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(f.findChild<QLabel*>("warn_l")->isVisible());
    QTest::keyClick(min, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(min, Qt::Key_Backspace);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(f.findChild<QLabel*>("warn_l")->isVisible());
    f._r_max(7);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f._l_min(), 1);
    EXPECT_EQ(f._r_max(), 7);
}

// Enter in the axis editor's edits applies that end to the chart and keeps the
// editor open (OK and Cancel end it); Enter in the Chart Axis dialog is its OK
// while the range is valid. Tab takes no button in either.
TEST_F(ViewerTest, EnterInTheAxisDialogsDoesWhatEachEditSays)
{
    Tnew_viewer_form v;
    v.show();
    v.set_axis_range(viewer::ValueAxis::Left, 1, 2);
    Taxis_edit_form f(v);
    f._kind(0);
    f._digits(2);
    f._minimum(1);
    f._maximum(2);
    f.show();
    f.findChild<QLineEdit*>("max_ed")->setText("6");
    const QStringList editor = testenv::enterAndTabFindings(f);
    EXPECT_TRUE(editor.isEmpty()) << editor.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_max, 6) << "Enter applied the maximum";

    Tchart_axis_form axis;
    axis._l_min(0);
    axis._l_max(10);
    axis._r_min(0);
    axis._r_max(1);
    axis._has_right_axis(true);
    axis.show();
    const QStringList found = testenv::enterAndTabFindings(axis);
    const QStringList expected{"left_max_ed Enter: pressed OK_BTN; closed the window",
                               "left_min_ed Enter: pressed OK_BTN; closed the window",
                               "right_max_ed Enter: pressed OK_BTN; closed the window",
                               "right_min_ed Enter: pressed OK_BTN; closed the window"};
    QStringList sorted = found;
    sorted.sort();
    EXPECT_EQ(sorted, expected);
}
