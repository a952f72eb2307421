#include "viewer_fixture.h"

#include "common/enter_table.h"
#include "common/habits.h"
#include "common/key_edits.h"
#include "common/modal.h"
#include "common/user_numbers.h"

#include "core/FormatSettings.h"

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

// The Chart Axis dialog leaves each text as typed ("-" on its way to "-5", a cleared Max, "1.000"
// under a decimal comma): while a field cannot be read its warning names it and OK waits; a
// maximum not above the minimum shows "MAX <= MIN !"; OK takes the four values.
TEST(ChartAxisDialog, TextsStayAsTypedAndOkWaitsForReadableAscendingEnds)
{
    const QChar sep = FormatSettings().DecimalSeparator;
    const QString twoReadings = QStringLiteral("1") + (sep == QLatin1Char(',') ? '.' : ',') + QStringLiteral("000");
    Tchart_axis_form f;
    f._l_min(0);
    f._l_max(10);
    f._r_min(0);
    f._r_max(1);
    f._has_right_axis(false);
    EXPECT_FALSE(f.findChild<QLineEdit*>("right_max_ed")->isEnabled());
    f.show();
    auto* min = f.findChild<QLineEdit*>("left_min_ed");
    auto* max = f.findChild<QLineEdit*>("left_max_ed");
    auto* ok = f.findChild<QPushButton*>("OK_BTN");
    auto* warn = f.findChild<QLabel*>("warn_l");
    const struct {
        QLineEdit* edit;
        QString typed;
        const char* warning; // empty: none, OK enabled
    } steps[] = {
        {min, "-", "Left Axis Min: '-'"},       {min, "-5", ""}, {max, "", "Left Axis Max: ''"}, {max, "20", ""},
        {max, twoReadings, "Left Axis Max: '"}, {max, "10", ""}, {min, "10", "MAX <= MIN !"},    {min, "1", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        testenv::retype(step.edit, step.typed);
        EXPECT_EQ(step.edit->text(), step.typed);
        EXPECT_EQ(ok->isEnabled(), !*step.warning);
        EXPECT_EQ(warn->isVisible(), bool(*step.warning));
        if (*step.warning) {
            EXPECT_TRUE(warn->text().startsWith(QLatin1String(step.warning))) << warn->text().toStdString();
            QTest::keyClick(step.edit, Qt::Key_Return);
            EXPECT_TRUE(f.isVisible());
        }
    }
    f._r_max(7);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f._l_min(), 1);
    EXPECT_EQ(f._l_max(), 10);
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

namespace {

using viewertest::ViewerPromptTest;

QString two_readings()
{
    // 1 in one habit, 1000 in the other.
    return QStringLiteral("1") + (FormatSettings().DecimalSeparator == QLatin1Char(',') ? '.' : ',') +
           QStringLiteral("000");
}

using testenv::retype;

} // namespace

// A range end or increment left empty or typed with two readings is refused on the axis page, in
// either habit, by the field's name and the shape wanted, at Enter and at "Apply": the "Automatic"
// tick, the range drawn and stored, the increment and a good minimum typed beside it all stay.
TEST_F(ViewerPromptTest, TheAxisPageRefusesAnEndWithoutValueByNameAndChangesNothing)
{
    for (const QChar sep : testenv::bothSeparators) {
        const testenv::Habit habit(sep);
        const struct {
            QString typed;
            const char* why;
        } cases[] = {{QString(), "is not in the form"}, {QStringLiteral("1") + habit.other + "000", "has two readings"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("'%1' under '%2'").arg(c.typed, habit.sep).toStdString());
            prompts->requests.clear();
            Tnew_viewer_form v;
            v.show();
            const QString good = QStringLiteral("5") + habit.sep + QStringLiteral("5");
            const QCPRange drawn = v.chart()->left()->range();
            const viewer::AxisRanges stored = v.stored_ranges();
            const double increment = TIniHandler::getInstance().left_increment();
            auto* min = v.findChild<QLineEdit*>("left_min");
            auto* max = v.findChild<QLineEdit*>("left_max");
            auto* inc = v.findChild<QLineEdit*>("increment_left");
            retype(min, good);
            retype(max, c.typed);
            retype(inc, c.typed);
            QTest::keyClick(max, Qt::Key_Return);
            QTest::mouseClick(v.findChild<QPushButton*>("set_left_max_btn"), Qt::LeftButton);
            QTest::keyClick(inc, Qt::Key_Return);
            const char* fields[] = {"Left Axis Max: '", "Left Axis Max: '", "Left Axis Increment: '"};
            ASSERT_EQ(prompts->requests.size(), std::size(fields));
            for (std::size_t i = 0; i < std::size(fields); ++i) {
                const QString told = prompts->requests[i].text;
                EXPECT_TRUE(told.startsWith(QLatin1String(fields[i]) + c.typed + "' " + c.why) &&
                            told.endsWith(habit.shape()))
                    << told.toStdString();
            }
            EXPECT_TRUE(v.findChild<QCheckBox*>("left_axis_auto")->isChecked());
            EXPECT_EQ(v.chart()->left()->range(), drawn);
            EXPECT_EQ(v.stored_ranges().left_min, stored.left_min);
            EXPECT_EQ(v.stored_ranges().left_max, stored.left_max);
            EXPECT_EQ(TIniHandler::getInstance().left_increment(), increment);
            EXPECT_EQ(min->text(), good);
            EXPECT_EQ(max->text(), c.typed);
        }
    }
}

// The axis editor refuses a text with two readings aloud at Enter and at OK, and stays open with
// the range as it was; the good minimum typed with it is applied with the maximum once that reads.
TEST_F(ViewerPromptTest, TheAxisEditorRefusesATextWithTwoReadingsAtEnterAndAtOk)
{
    Tnew_viewer_form v;
    v.show();
    v.set_axis_range(viewer::ValueAxis::Left, 1, 2);
    Taxis_edit_form f(v);
    f._title(QStringLiteral("Left Axis"));
    f._kind(0);
    f._digits(2);
    f._minimum(1);
    f._maximum(2);
    f.show();
    auto* min = f.findChild<QLineEdit*>("min_ed");
    auto* max = f.findChild<QLineEdit*>("max_ed");
    retype(min, QStringLiteral("-3"));
    retype(max, two_readings());
    QTest::keyClick(max, Qt::Key_Return);
    QTest::mouseClick(f.findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), 2u);
    for (const auto& r : prompts->requests)
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("Left Axis Max: '") + two_readings())) << r.text.toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(v.stored_ranges().left_min, 1);
    EXPECT_EQ(v.stored_ranges().left_max, 2);
    // Enter in the minimum refuses the maximum again and applies nothing.
    QTest::keyClick(min, Qt::Key_Return);
    ASSERT_EQ(prompts->requests.size(), 3u);
    EXPECT_TRUE(prompts->requests[2].text.startsWith(QStringLiteral("Left Axis Max: '") + two_readings()))
        << prompts->requests[2].text.toStdString();
    EXPECT_EQ(v.stored_ranges().left_min, 1);
    retype(max, QStringLiteral("7"));
    QTest::mouseClick(f.findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    v.set_axis_range(viewer::ValueAxis::Left, f._minimum(), f._maximum());
    EXPECT_EQ(v.stored_ranges().left_min, -3);
    EXPECT_EQ(v.stored_ranges().left_max, 7);
}

// A refusal answered by Return as a keyboard sends it (the box closes on the press, the release
// lands in the edit again) comes once, in the axis page's range and increment edits and in the
// axis editor.
TEST_F(ViewerTest, ARefusalAnsweredByReturnComesOnce)
{
    Tnew_viewer_form v;
    v.show();
    Taxis_edit_form editor(v);
    editor._kind(0);
    editor.show();
    for (const char* name : {"left_max", "increment_left"}) {
        auto* e = v.findChild<QLineEdit*>(name);
        retype(e, two_readings());
        EXPECT_EQ(testenv::boxesAnsweredByKey(e), 1) << name;
    }
    auto* max = editor.findChild<QLineEdit*>("max_ed");
    retype(max, two_readings());
    EXPECT_EQ(testenv::boxesAnsweredByKey(max), 1);
}

// The maximum shown as the editor opens is a proposal: a number typed at once replaces it, the
// first showing and the next.
TEST_F(ViewerTest, AxisEditorTypedAtOnceReplacesTheMaximumShown)
{
    Tnew_viewer_form v;
    v.show();
    v.set_axis_range(viewer::ValueAxis::Left, 1, 2);
    Taxis_edit_form f(v);
    f._kind(0);
    f._digits(2);
    for (const int typed : {3, 4}) {
        f._minimum(1);
        f._maximum(2);
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_EQ(QApplication::focusWidget(), f.findChild<QLineEdit*>("max_ed"));
        testenv::typeKeys(QApplication::focusWidget(), QString::number(typed));
        testenv::pressKeyIn(&f, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(v.stored_ranges().left_max, typed);
        f.hide();
    }
}
