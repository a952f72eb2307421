// The chart markers: placement, texts, re-expression in new units, and the
// markers in the viewer window.

#include "viewer_fixture.h"

#include "common/user_numbers.h"

#include "viewer/marker_box.h"
#include "viewer/new_viewer.h"

#include "core/physical_units.h"
#include "platform/prompt.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

using viewertest::ViewerPromptTest;
using viewertest::ViewerTest;

namespace {

// The half day is noon, so with "hh:nn" this time reads 12:00, and half a day later reads 00:00.
constexpr double kDay0 = 41060.5;

// The tests place markers straight into a box with made-up clicks, without a viewer window. A test
// plays a change of unit by altering `units` after placing a marker and then handing it to
// `reexpress`.
class MarkerBoxTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // The names are shared through a singleton, so they are set after the base set-up. They
        // tie the channel text of a click to a channel number: a click on "P1" must leave the
        // marker with channel 1.
        T_Channel_names& names = T_Channel_names::getInstance();
        names.set_short_name("P1", 1);
        names.set_short_name("T", 3);
        names.set_short_name("R", 6);
        // The arguments are the unit's name, its factor and its decimals: 1.2 shows as "1.200 bar"
        // here, and as "1200.0 mbar" with factor 1000 and one decimal.
        units.press = T_UNIT("bar", 1, 3);
        units.length = T_UNIT("m", 1, 3);
        units.temp = T_UNIT("°C", 1, 2);
        units.cond = T_UNIT("mS/cm", 1, 3);
    }
    // The position is in chart pixels; time and value are those of the reading clicked. The series
    // name is the same for every channel, so clicks on two channels differ in the padded channel
    // text and not in the series.
    static T_Marker_Click click(int x, int y, double t, double v, const QString& channel = "P1")
    {
        return {x, y, t, v, channel.leftJustified(8) + " - 123_1", "S_0_123_1_1", true};
    }
    T_Marker_Box box;
    T_Marker_Units units;
};

using Placed = T_Marker_Box::Placed;

} // namespace

// Each click depends on the markers left by the clicks before it, so the order of the steps
// matters.
TEST_F(MarkerBoxTest, FirstClickPlacesMarkerOneLaterClicksTheNearerMarkerOfTheSameChannel)
{
    EXPECT_EQ(box.labels().time1, "------");
    EXPECT_EQ(box.place(click(100, 50, kDay0, 1.2), "hh:nn", units), Placed::Marker1);
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("1.200 bar"));
    EXPECT_EQ(box.labels().time1, "12:00");
    EXPECT_EQ(box._Unit()._namen(), "bar");
    EXPECT_EQ(box._Marker1()._channel(), 1);
    // Nearer to marker 1 while marker 2 is unplaced: nothing moves.
    EXPECT_EQ(box.place(click(99, 40, kDay0 + 0.1, 1.3), "hh:nn", units), Placed::Nothing);
    // Another channel: nothing.
    EXPECT_EQ(box.place(click(140, 60, kDay0 + 0.1, 20, "T"), "hh:nn", units), Placed::Nothing);
    // Marker 1 stands at (100, 50), and an unplaced marker 2 counts as one pixel right of and
    // below it, at (101, 51). This click is about 41.2 pixels from the first and 40.0 from the
    // second, so marker 2 is placed. The click at (99, 40) was 10.0 from marker 1 and 11.2 from
    // that spot.
    EXPECT_EQ(box.place(click(140, 60, kDay0 + 0.5, 1.5), "hh:nn", units), Placed::Marker2);
    EXPECT_EQ(box.labels().value2, testenv::userNumbers("1.500 bar"));
    EXPECT_EQ(box.labels().diff_value, testenv::userNumbers("0.300 bar"));
    // Half a day between the markers, in the form used when marker 2 moved last; a move of marker
    // 1 gives the form with colons.
    EXPECT_EQ(box.labels().diff_time, "0d 12h 00m 00s");
    // Exactly between both markers: marker 1 moves.
    EXPECT_EQ(box.place(click(120, 55, kDay0 + 0.25, 1.4), "hh:nn", units), Placed::Marker1);
    // Marker 1 moved to a quarter day after the start while marker 2 stayed at a half, which
    // leaves six hours.
    EXPECT_EQ(box.labels().diff_time, "0 d 06:00:00");
    // The same spot again changes nothing.
    EXPECT_EQ(box.place(click(120, 55, kDay0 + 0.25, 1.4), "hh:nn", units), Placed::Nothing);
    // Zoomed, the spot shows another reading: the click marks it, and the same spot again changes nothing.
    EXPECT_EQ(box.place(click(120, 55, kDay0 + 0.2, 1.35), "hh:nn", units), Placed::Marker1);
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("1.350 bar"));
    EXPECT_EQ(box.place(click(120, 55, kDay0 + 0.25, 1.4), "hh:nn", units), Placed::Marker1);
    EXPECT_EQ(box.place(click(120, 55, kDay0 + 0.25, 1.4), "hh:nn", units), Placed::Nothing);
    // Marker 1 holds 1.4 and marker 2 still 1.5, hence a difference of 0.100.
    const T_Marker_Captions c = box.captions();
    EXPECT_EQ(c.marker1_value, testenv::userNumbers("1.400 bar"));
    EXPECT_EQ(c.marker2_time, "00:00");
    EXPECT_EQ(c.delta_value, testenv::userNumbers("0.100 bar"));
    EXPECT_EQ(c.delta_time, "0 d 06:00:00");
    // After a reset the labels go back to dashes, while the captions become empty texts.
    box.reset();
    EXPECT_TRUE(box._first_click());
    EXPECT_TRUE(box._Marker1()._first());
    EXPECT_EQ(box.labels().diff_time, "------");
    EXPECT_TRUE(box.captions().delta_time.isEmpty());
}

TEST_F(MarkerBoxTest, TimeDifferenceIsInWholeSecondsInTheFormOfTheMarkerMoved)
{
    // `d` is marker 2's time minus marker 1's in days, and `first` says that marker 1 was the one
    // moved. The sign is dropped: minus 2 days and 3723 seconds reads as 2 days, 1 hour, 2 minutes
    // and 3 seconds. Rounding comes before the split into days and hours, so 0.4 seconds short of
    // 36 hours still gives the full 12 hours.
    const struct {
        double d;
        bool first;
        const char* text;
    } cases[] = {
        {1.5, true, "1 d 12:00:00"},
        {1.5, false, "1d 12h 00m 00s"},
        {1.5 - 0.4 / 86400, false, "1d 12h 00m 00s"}, // not 11:59:59
        {1.5 + 0.6 / 86400, true, "1 d 12:00:01"},
        {-(2 + 3723.0 / 86400), false, "2d 01h 02m 03s"},
        {0, true, "0 d 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T_Marker_Box::delta_time_text(kDay0, kDay0 + c.d, c.first), c.text) << c.d;

    box.place(click(100, 50, kDay0, 1.2), "hh:nn", units);
    box.place(click(200, 50, kDay0 + 1.5, 1.5), "hh:nn", units);
    EXPECT_EQ(box.labels().diff_time, "1d 12h 00m 00s");
    // This click is 10 pixels from marker 1 and 110 from marker 2, so marker 1 jumps a day and a
    // half past marker 2. The difference turns negative but is shown without a sign.
    box.place(click(90, 50, kDay0 + 3, 1.2), "hh:nn", units);
    EXPECT_EQ(box.labels().diff_time, "1 d 12:00:00");
}

TEST_F(MarkerBoxTest, DistancesCountFromWhereTheMarkersAreDrawnNow)
{
    box.place(click(100, 50, kDay0, 1.2), "hh:nn", units);
    // The chart was zoomed: marker 1 now stands at x 300.
    const auto now = [](const T_Marker& m) -> std::optional<QPointF> {
        if (m._first())
            return std::nullopt;
        return QPointF(300, 50);
    };
    // Gets the same two clicks as `box` but no drawn positions, to show that these alone change
    // the outcome.
    T_Marker_Box stale;
    stale.place(click(100, 50, kDay0, 1.2), "hh:nn", units);
    // By the click positions marker 2's spot (101, 51) is nearer; by the drawn ones marker 1 is.
    EXPECT_EQ(stale.place(click(120, 50, kDay0 + 1, 1.3), "hh:nn", units), Placed::Marker2);
    // Marker 1 is drawn 180 pixels away. The spot of the unplaced marker 2 has to move along with
    // it, to (301, 51), about 181 pixels away. Left at (101, 51), it would be 19 pixels away and
    // the click would place marker 2.
    EXPECT_EQ(box.place(click(120, 50, kDay0 + 1, 1.3), "hh:nn", units, now), Placed::Nothing);
}

TEST_F(MarkerBoxTest, BarToMillibarReExpressesValuesLabelsAndCaptions)
{
    units.press = T_UNIT("bar", 1, 3);
    box.place(click(100, 50, kDay0, 1.2), "hh:nn", units);
    box.place(click(200, 50, kDay0 + 1, 1.5), "hh:nn", units);
    units.press = T_UNIT("mbar", 1000, 1);
    box.reexpress(units);
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("1200.0 mbar"));
    EXPECT_EQ(box.labels().value2, testenv::userNumbers("1500.0 mbar"));
    EXPECT_EQ(box.labels().diff_value, testenv::userNumbers("300.0 mbar"));
    EXPECT_EQ(box.captions().marker1_value, testenv::userNumbers("1200.0 mbar"));
    EXPECT_EQ(box.captions().marker2_value, testenv::userNumbers("1500.0 mbar"));
    EXPECT_EQ(box.captions().delta_value, testenv::userNumbers("300.0 mbar"));
    EXPECT_EQ(box._Unit()._namen(), "mbar");
    // The stored value is converted as well as the text, so later differences are reckoned in the
    // new unit.
    EXPECT_DOUBLE_EQ(box._Marker2()._value(), 1500.0);
    // Temperatures convert by their scale, not by a factor.
    T_Marker_Box t;
    t.place(click(100, 50, kDay0, 20, "T"), "hh:nn", units);
    // Both temperature units carry the factor 1, so scaling by factors would leave 20 instead of
    // 293.15.
    units.temp = T_UNIT("K", 1, 2);
    t.reexpress(units);
    EXPECT_EQ(t.labels().value1, testenv::userNumbers("293.15 K"));
}

TEST_F(MarkerBoxTest, AMarkerOnAReadingKeepsItsUnitWhileLevelsAreShown)
{
    // Placed on a pressure reading, then the viewer switches to water levels and another length unit.
    box.place(click(100, 50, kDay0, 2.066), "hh:nn", units);
    // The marker's own channel decides its unit, not the viewer's mode. If the mode decided, the
    // pressure of 2.066 would be taken for a length and scaled by the factor for inches below.
    units.wl_mode = true;
    box.reexpress(units);
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("2.066 bar"));
    units.length = T_UNIT("inch", 39.37, 2);
    box.reexpress(units);
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("2.066 bar"));
    EXPECT_EQ(box._Unit()._namen(), "bar");
}

// Rain readings follow the length unit, but on placing they show no unit name.
TEST_F(MarkerBoxTest, RainChannelShowsThreeDecimalsWithoutUnitUntilAUnitChange)
{
    box.place(click(100, 50, kDay0, 0.25, "R"), "hh:nn", units);
    box.place(click(200, 50, kDay0 + 1, 1.0, "R"), "hh:nn", units);
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("0.250"));
    EXPECT_EQ(box.labels().diff_value, testenv::userNumbers("0.750"));
    units.length = T_UNIT("cm", 100, 1);
    box.reexpress(units);
    // Both values are scaled by 100, from 0.25 and 1.0. Marker 1's label takes the unit and its
    // one decimal, while marker 2's label and the difference stay at three decimals without a
    // unit.
    EXPECT_EQ(box.labels().value1, testenv::userNumbers("25.0 cm"));
    EXPECT_EQ(box.labels().value2, testenv::userNumbers("100.000"));
    EXPECT_EQ(box.labels().diff_value, testenv::userNumbers("75.000"));
}

TEST_F(ViewerPromptTest, MarkersInTheViewerFollowAUnitChange)
{
    T_Channel_names::getInstance().set_short_name("P1", 1);
    const QString a = wz5("a.WZ5", 111, 0x0002);
    {
        Tnew_viewer_form v;
        v.resize(900, 600);
        v.show();
        v.load_file_from_main(a);
        auto* panel = v.findChild<QWidget*>("delta_channel_panel");
        EXPECT_FALSE(panel->isVisible());
        v.findChild<QToolButton*>("chart_box_btn")->click();
        EXPECT_TRUE(panel->isVisible());
        QCPGraph* g = v.chart()->graph(0);
        // Points 0 and 2 are used below, so the test stops here if the file did not give three
        // readings.
        ASSERT_EQ(g->dataCount(), 3);
        // Turns a reading into the pixel where the chart draws it now. It captures `g` by
        // reference, so it follows the graph fetched again after the first click.
        const auto pixel = [&](int i) {
            const auto p = g->data()->at(i);
            return QPoint(int(g->keyAxis()->coordToPixel(p->key)), int(g->valueAxis()->coordToPixel(p->value)));
        };
        v.ChartClickSeries(g, 0, Qt::LeftButton, pixel(0).x(), pixel(0).y());
        // Fetched again so that the second click does not rely on the graph object outliving the
        // first.
        g = v.chart()->graph(0);
        v.ChartClickSeries(g, 2, Qt::LeftButton, pixel(2).x(), pixel(2).y());
        const auto text = [&](const char* name) { return v.findChild<QLabel*>(name)->text(); };
        EXPECT_EQ(text("value_marker1"), testenv::userNumbers("10.125 bar"));
        EXPECT_EQ(text("value_marker2"), testenv::userNumbers("12.125 bar"));
        EXPECT_EQ(text("diff_time_lbl"), "0d 00h 02m 00s");
        EXPECT_EQ(text("diff_val_lbl"), testenv::userNumbers("2.000 bar"));

        // The new unit is put straight into the shared settings. The answer to the unit dialog
        // must be queued before the action is triggered, since the dialog asks for it while the
        // trigger runs.
        T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit() = T_UNIT("mbar", 1000, 1);
        prompts->pushResult(platform::mrOk);
        v.findChild<QAction*>("unit_action")->trigger();
        // With the decimals of mbar (1), not those of the axis spin.
        EXPECT_EQ(text("value_marker1"), testenv::userNumbers("10125.0 mbar"));
        EXPECT_EQ(text("value_marker2"), testenv::userNumbers("12125.0 mbar"));
        EXPECT_EQ(text("diff_val_lbl"), testenv::userNumbers("2000.0 mbar"));
        EXPECT_EQ(v.marker_box().captions().delta_value, testenv::userNumbers("2000.0 mbar"));
        // The chart shows the new unit too, and the markers sit on their points.
        EXPECT_NEAR(v.chart()->graph(0)->data()->at(2)->value, 12125.0, 1e-6);
        v.findChild<QToolButton*>("reset_chart_box_btn")->click();
        EXPECT_EQ(text("value_marker1"), "------");
        v.findChild<QToolButton*>("chart_box_btn")->click();
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(ViewerPromptTest, MarkersGoWithTheirRecording)
{
    T_Channel_names::getInstance().set_short_name("P1", 1);
    const QString a = wz5("a.WZ5", 111, 0x0002);
    const QString b = wz5("b.WZ5", 222, 0x0002);
    Tnew_viewer_form v;
    v.resize(900, 600);
    v.show();
    v.load_file_from_main(a);
    v.load_file_from_main(b);
    v.findChild<QToolButton*>("chart_box_btn")->click();
    // Finds B by the serial number within its series name, because its place among the graphs
    // changes once A is removed. It searches on every call, so no graph pointer is kept across a
    // redraw.
    const auto series_of_b = [&]() -> QCPGraph* {
        for (int i = 0; i < v.chart()->graphCount(); ++i)
            if (viewer::TViewerChart::series_name(v.chart()->graph(i)).contains("_222_"))
                return v.chart()->graph(i);
        return nullptr;
    };
    // A failed assertion in here leaves the lambda and not the test; the check on the difference
    // after the two clicks stops the test if a marker is missing.
    const auto click = [&](int i) {
        QCPGraph* g = series_of_b();
        ASSERT_TRUE(g);
        const auto p = g->data()->at(i);
        v.ChartClickSeries(g, i, Qt::LeftButton, int(g->keyAxis()->coordToPixel(p->key)),
                           int(g->valueAxis()->coordToPixel(p->value)));
    };
    click(0);
    click(2);
    const auto text = [&](const char* name) { return v.findChild<QLabel*>(name)->text(); };
    ASSERT_EQ(text("diff_val_lbl"), testenv::userNumbers("2.000 bar"));
    // `index` is the recording's place at the time of the call: once A is gone B moves up to 0, so
    // both calls below pass 0. The answer to the confirmation is queued before the click that asks
    // for it.
    const auto remove = [&](int index) {
        prompts->pushResult(platform::mrYes);
        v.findChild<QToolButton*>(QString("remove_record_btn_%1").arg(index))->click();
    };
    // A goes: B's markers stay on B's points, through a unit change that needs B's own readings.
    remove(0);
    ASSERT_EQ(text("diff_val_lbl"), testenv::userNumbers("2.000 bar"));
    T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit() = T_UNIT("mWs", 10.1972, 3);
    prompts->pushResult(platform::mrOk);
    v.findChild<QAction*>("unit_action")->trigger();
    QCPGraph* g = series_of_b();
    ASSERT_TRUE(g);
    // Pairs each marker with the reading it was set on. Series names carry the recording's index,
    // so B's name changes when A goes and the markers must take the new one. Their values must
    // match the converted chart data.
    for (const auto& [m, i] : {std::pair{&v.marker_box()._Marker1(), 0}, std::pair{&v.marker_box()._Marker2(), 2}}) {
        EXPECT_FALSE(m->_first());
        EXPECT_EQ(m->_series_name(), viewer::TViewerChart::series_name(g));
        EXPECT_NEAR(m->_value(), g->data()->at(i)->value, 1e-9);
    }
    // B goes: its markers go with it, and the panel says so.
    remove(0);
    EXPECT_TRUE(v.marker_box()._Marker1()._first());
    EXPECT_TRUE(v.marker_box()._Marker2()._first());
    EXPECT_EQ(text("value_marker1"), "------");
    EXPECT_EQ(text("diff_val_lbl"), "------");
}

// Three files of one recording (a backup, a copy) share its record number:
// markers set on the last file stay with that file, never with another file
// of the recording.
TEST_F(ViewerPromptTest, MarkersGoWithTheirOwnFileNotAnotherFileOfTheSameRecording)
{
    T_Channel_names::getInstance().set_short_name("P1", 1);
    // `removed` is the index of the file taken out, and `markers_now_on` the index the marked file
    // has afterwards: it starts at 2 and moves to 1 when file 0 goes.
    const struct {
        const char* name;
        int removed;
        int markers_now_on; // -1: taken away
    } cases[] = {
        {"the markers' file goes", 2, -1},
        {"the first file goes", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh singletons, with the channel name set again and a new
        // viewer, so no recordings carry over from the case before.
        viewertest::reset_singletons();
        T_Channel_names::getInstance().set_short_name("P1", 1);
        Tnew_viewer_form v;
        v.resize(900, 600);
        v.show();
        for (const char* file : {"a.WZ5", "a_backup.WZ5", "a_copy.WZ5"})
            v.load_file_from_main(wz5(file, 111, 0x0002));
        // Files with the same record number must be loaded side by side, not merged or refused.
        ASSERT_EQ(loaded().count(), 3);
        v.findChild<QToolButton*>("chart_box_btn")->click();
        // The serial number is the same in all three files, so the index at the start of the
        // series name is what tells them apart. The closing underscore keeps index 1 from matching
        // 10.
        const auto series_of = [&](int k) -> QCPGraph* {
            for (int i = 0; i < v.chart()->graphCount(); ++i)
                if (viewer::TViewerChart::series_name(v.chart()->graph(i)).startsWith(QString("S_%1_").arg(k)))
                    return v.chart()->graph(i);
            return nullptr;
        };
        for (int i : {0, 2}) {
            QCPGraph* g = series_of(2);
            ASSERT_TRUE(g);
            const auto p = g->data()->at(i);
            v.ChartClickSeries(g, i, Qt::LeftButton, int(g->keyAxis()->coordToPixel(p->key)),
                               int(g->valueAxis()->coordToPixel(p->value)));
        }
        ASSERT_EQ(v.findChild<QLabel*>("diff_val_lbl")->text(), testenv::userNumbers("2.000 bar"));
        // Kept to show by identity that the marked recording itself moved to the new index. In the
        // first case that recording is removed, so the pointer must not be used once the branch
        // for removed markers is reached.
        const T_MesuredData* marked = loaded().at(2);
        prompts->pushResult(platform::mrYes);
        v.findChild<QToolButton*>(QString("remove_record_btn_%1").arg(c.removed))->click();
        if (c.markers_now_on < 0) {
            EXPECT_TRUE(v.marker_box()._Marker1()._first());
            EXPECT_TRUE(v.marker_box()._Marker2()._first());
            EXPECT_EQ(v.findChild<QLabel*>("value_marker1")->text(), "------");
            continue;
        }
        ASSERT_EQ(loaded().at(c.markers_now_on), marked);
        QCPGraph* g = series_of(c.markers_now_on);
        ASSERT_TRUE(g);
        // Being still placed is not enough: each marker must also name the series under its new
        // index, or it would point to another file or to none.
        for (const T_Marker* m : {&v.marker_box()._Marker1(), &v.marker_box()._Marker2()}) {
            EXPECT_FALSE(m->_first());
            EXPECT_EQ(m->_series_name(), viewer::TViewerChart::series_name(g));
        }
    }
}

