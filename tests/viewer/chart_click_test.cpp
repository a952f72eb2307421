// The chart as the hand uses it: real mouse events at pixels computed from the
// axes reach the point, the axes, the legend and its page turner, whatever came
// before (a hover, a rubber-band zoom), with one or twenty recordings on the
// screens the program is made for; a drag still zooms; and a chart emptied of
// its recordings keeps no zoom for the next one.

#include "viewer_fixture.h"

#include "common/user_numbers.h"
#include "viewer/new_viewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>
#include <optional>

namespace {

// 1 December 2026 00:00 and 29 March 2026 00:00 as TDateTime days.
constexpr double kFirstDecember = 46357.0;
constexpr double kTwentyNinthMarch = 46110.0;
constexpr int kReadings = 30;

// Every dialog the chart opens is noted (its object name and title; the
// series dialog, which is no child of the viewer, by its title) and closed
// with Cancel; messages are answered by script.
class NotedDialogs : public platform::ScriptedPrompts {
public:
    QStringList opened;
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        if (!r.custom)
            return ScriptedPrompts::ask(parent, r);
        requests.push_back(r);
        QString name = r.title;
        const auto dialogs = parent ? parent->findChildren<QDialog*>(Qt::FindDirectChildrenOnly) : QList<QDialog*>();
        if (!dialogs.isEmpty() && dialogs.last()->windowTitle() == r.title)
            name = (dialogs.last()->objectName() + ' ' + r.title).trimmed();
        opened << name;
        return {platform::mrCancel, {}};
    }
};

// The screens the program is made for, as a maximised window has them.
struct ClickScreen {
    const char* name;
    QSize window;
};
constexpr ClickScreen kClickScreens[] = {{"1366x768", {1366, 728}}, {"1024x768", {1024, 728}}};

class ChartClickTest : public viewertest::ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        dialogs = std::make_shared<NotedDialogs>();
        platform::setPromptService(dialogs);
        T_Marker_Box::reset_instance();
    }
    void TearDown() override
    {
        v.reset();
        platform::setPromptService(nullptr);
        T_Marker_Box::reset_instance();
        ViewerTest::TearDown();
    }

    QString write(int k, double start)
    {
        T_MesuredData r = viewertest::three_channel_recording(k, start, kReadings);
        const QString path = folder + QString("/r%1_%2.WZ5").arg(k).arg(int(start));
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        return path;
    }

    void open_viewer(int recordings, QSize window)
    {
        v = std::make_unique<Tnew_viewer_form>();
        v->resize(window);
        v->show();
        QApplication::processEvents();
        for (int k = 0; k < recordings; ++k)
            v->load_file_from_main(write(k, kFirstDecember));
        v->_legend_position(0); // beside the plot, where a long legend turns pages
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            chart().replot();
        }
    }
    viewer::TViewerChart& chart() const { return *v->chart(); }
    QAbstractButton* button(const char* name) const { return v->findChild<QAbstractButton*>(name); }
    QString label(const char* name) const { return v->findChild<QLabel*>(name)->text(); }

    // ------------------------------------------------------------ the hand

    void hover(QPoint at)
    {
        // The hint of an earlier hover fades as the hand moves on; the cursor moves only when it goes somewhere else.
        QToolTip::hideText();
        QTest::mouseMove(&chart(), at + QPoint(40, 40));
        QTest::mouseMove(&chart(), at);
        settle();
    }
    void click(QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(&chart(), b, {}, at);
        QTest::mouseRelease(&chart(), b, {}, at);
        settle();
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&chart(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&chart(), (from + to) / 2);
        QTest::mouseMove(&chart(), to);
        QTest::mouseRelease(&chart(), Qt::LeftButton, {}, to);
        settle();
    }
    // A rubber band over the middle of the plot, 0.4 of its size.
    void band_zoom()
    {
        const QRect plot = chart().axisRect()->rect();
        const QPoint half(int(plot.width() * 0.2), int(plot.height() * 0.2));
        drag(plot.center() - half, plot.center() + half);
    }

    // ------------------------------------------------------------ where things are drawn

    // The P1 series of the recording in the middle of the list, whose line lies in the middle of the plot.
    int middle() const { return (loaded().count() - 1) / 2; }
    QCPGraph* middle_pressure() const
    {
        return chart().series(QString("S_%1_").arg(middle()) + loaded().at(middle())->record_number + "_1");
    }

    // Reading i of the middle recording's P1 where it is drawn.
    QPoint pixel_of(int i) const
    {
        QCPGraph* g = middle_pressure();
        const auto p = g->data()->at(i);
        return {int(std::lround(g->keyAxis()->coordToPixel(p->key))),
                int(std::lround(g->valueAxis()->coordToPixel(p->value)))};
    }
    // A reading of the middle recording's P1 in view, inside the plot, away from
    // the legend and from every other line, nearest to `share` of the plot's width.
    std::optional<int> clear_reading(double share) const
    {
        const QRect plot = chart().axisRect()->rect().adjusted(12, 12, -12, -12);
        const QRect legend = chart().legend->visible() ? chart().legend->outerRect() : QRect();
        std::optional<int> best;
        double best_d = 1e9;
        for (int i = 0; i < kReadings; ++i) {
            const QPoint at = pixel_of(i);
            if (!plot.contains(at) || legend.adjusted(-12, -12, 12, 12).contains(at))
                continue;
            bool alone = true;
            for (int g = 0; g < chart().graphCount() && alone; ++g) {
                if (chart().graph(g) == middle_pressure())
                    continue;
                const double d = chart().graph(g)->selectTest(at, false);
                alone = d < 0 || d > 1.5 * chart().selectionTolerance();
            }
            const double d = std::fabs(at.x() - (plot.left() + share * plot.width()));
            if (alone && d < best_d)
                best = i, best_d = d;
        }
        return best;
    }
    // A point on the tick labels of a value axis, at the tick nearest the plot's middle.
    static QPoint on_labels(QCPAxis* a)
    {
        const QRect plot = a->axisRect()->rect();
        double tick = a->range().center();
        double best = 1e300;
        for (double t : a->tickVector())
            if (a->range().contains(t) && std::fabs(a->coordToPixel(t) - plot.center().y()) < best)
                best = std::fabs(a->coordToPixel(t) - plot.center().y()), tick = t;
        const int y = int(a->coordToPixel(tick));
        const int out = a->offset() + a->tickLengthOut() + a->tickLabelPadding() + 4;
        return a->axisType() == QCPAxis::atLeft ? QPoint(plot.left() - out, y) : QPoint(plot.right() + out, y);
    }
    QPoint on_time_labels() const
    {
        QCPAxis* a = chart().bottom();
        const QRect plot = a->axisRect()->rect();
        return {plot.center().x(), plot.bottom() + a->offset() + a->tickLengthOut() + a->tickLabelPadding() + 6};
    }

    std::unique_ptr<Tnew_viewer_form> v;
    std::shared_ptr<NotedDialogs> dialogs;
};

// What came before the click.
enum class Before { Nothing, Hover, RubberBand };
const char* name_of(Before b)
{
    return b == Before::Nothing ? "nothing" : b == Before::Hover ? "a hover" : "a rubber-band zoom";
}

TEST_F(ChartClickTest, AClickReachesThePointTheAxesTheLegendAndItsPager)
{
    for (const int recordings : {1, 20}) {
        for (const ClickScreen& screen : kClickScreens) {
            open_viewer(recordings, screen.window);
            button("chart_box_btn")->click(); // "Chart Marker"
            settle();
            ASSERT_TRUE(v->marker_box_active());
            for (const Before before : {Before::Nothing, Before::Hover, Before::RubberBand}) {
                const std::string where =
                    std::to_string(recordings) + " recording(s) on " + screen.name + " after " + name_of(before);
                // The step before, then what the hand aims at: the same pixel for a hover and a click.
                const auto prepare = [&](QPoint at) {
                    dialogs->opened.clear();
                    if (before == Before::Hover)
                        hover(at);
                };
                const auto step_before = [&] {
                    button("reset_chart")->click();
                    button("reset_chart_box_btn")->click();
                    settle();
                    if (before == Before::RubberBand) {
                        band_zoom();
                        ASSERT_FALSE(v->axis_state().is_automatic(viewer::ChartAxis::Bottom)) << where;
                    }
                };

                {
                    SCOPED_TRACE(where + ": a left click on a point, then one on a point further on");
                    step_before();
                    const auto i = clear_reading(0.3), j = clear_reading(0.8);
                    ASSERT_TRUE(i && j && *j > *i);
                    prepare(pixel_of(*i));
                    click(pixel_of(*i));
                    // Reading i of recording k: 1 + k + 0.01 i bar.
                    const auto bar = [k = middle()](int i) {
                        return testenv::userNumbers(QString::number(1.0 + k + 0.01 * i, 'f', 3)) + " bar";
                    };
                    EXPECT_EQ(label("value_marker1"), bar(*i));
                    EXPECT_EQ(label("value_marker2"), "------");
                    prepare(pixel_of(*j));
                    click(pixel_of(*j));
                    EXPECT_EQ(label("value_marker1"), bar(*i));
                    EXPECT_EQ(label("value_marker2"), bar(*j));
                    EXPECT_TRUE(dialogs->opened.isEmpty()) << dialogs->opened.join(", ").toStdString();
                }
                {
                    SCOPED_TRACE(where + ": a right click on a point");
                    step_before();
                    const auto i = clear_reading(0.5);
                    ASSERT_TRUE(i);
                    const QString title = middle_pressure()->name();
                    prepare(pixel_of(*i));
                    click(pixel_of(*i), Qt::RightButton);
                    EXPECT_EQ(dialogs->opened.join(", "), "Chart properties :" + title);
                    EXPECT_EQ(label("value_marker1"), "------");
                }
                // The value axes' editors, and nothing for the time axis.
                const std::vector<std::pair<const char*, std::function<QPoint()>>> aims{
                    {"the left axis' labels", [&] { return on_labels(chart().left()); }},
                    {"the right axis' labels", [&] { return on_labels(chart().right()); }},
                    {"the second right axis' labels", [&] { return on_labels(chart().custom1()); }},
                    {"the time axis' labels", [&] { return on_time_labels(); }},
                };
                const QStringList editors{"axis_edit_form Left Axis", "axis_edit_form Right Axis",
                                          "axis_edit_form Right Axis[2]", ""};
                for (std::size_t a = 0; a < aims.size(); ++a) {
                    SCOPED_TRACE(where + ": a click on " + aims[a].first);
                    step_before();
                    const QCPRange time = chart().bottom()->range();
                    const QPoint at = aims[a].second();
                    prepare(at);
                    click(at);
                    EXPECT_EQ(dialogs->opened.join(", "), editors[int(a)]);
                    EXPECT_EQ(label("value_marker1"), "------");
                    EXPECT_EQ(chart().bottom()->range(), time);
                }
                {
                    SCOPED_TRACE(where + ": a click on a legend entry");
                    step_before();
                    ASSERT_TRUE(chart().legend->visible());
                    // An entry of the page shown.
                    const viewer::TLegendEntry* entry = nullptr;
                    for (const viewer::TLegendEntry* e : chart().legend_entries())
                        if (!entry && e->realVisibility())
                            entry = e;
                    ASSERT_TRUE(entry);
                    prepare(entry->outerRect().center());
                    click(entry->outerRect().center());
                    EXPECT_EQ(dialogs->opened.join(", "), "legend_editor_frm");
                }
                // Sixty entries beside the least plot take more than one page on the small screen;
                // beside a plot on the wider one they may fit one.
                if (recordings > 1 && (chart().legend_pager() || std::string(screen.name) == "1024x768")) {
                    SCOPED_TRACE(where + ": a click on the legend's page turner");
                    step_before();
                    const viewer::TLegendPager* pager = chart().legend_pager();
                    ASSERT_TRUE(pager) << "sixty entries beside the least plot take more than one page";
                    const int page = pager->page;
                    prepare(pager->outerRect().center());
                    click(chart().legend_pager()->outerRect().center());
                    ASSERT_TRUE(chart().legend_pager());
                    EXPECT_EQ(chart().legend_pager()->page, (page + 1) % pager->pages);
                    EXPECT_TRUE(dialogs->opened.isEmpty()) << dialogs->opened.join(", ").toStdString();
                }
                if (HasFatalFailure())
                    return;
            }
            v.reset();
        }
    }
}

// Every drawn reading of every series, hovered and then clicked on the pixel
// of its dot: the hover names a reading drawn nearest that pixel (a line
// between readings is none), and the click marks the very reading the hover
// named. The sweep takes in the first, last, lowest and highest readings on
// the plot's edges and readings under the lines of other series.
TEST_F(ChartClickTest, AClickMarksTheReadingTheHoverShows)
{
    // A reading as the chart draws it now: a hover that highlights another recording rebuilds the series.
    struct Reading {
        QString title;
        double t = 0;
        QPointF at; // where its dot is centred
    };
    const auto readings = [this] {
        std::vector<Reading> all;
        for (int g = 0; g < chart().graphCount(); ++g) {
            QCPGraph* s = chart().graph(g);
            for (auto p = s->data()->constBegin(); p != s->data()->constEnd(); ++p) {
                // Every reading is drawn: the automatic axes show them all.
                EXPECT_TRUE(s->keyAxis()->range().contains(p->key) && s->valueAxis()->range().contains(p->value));
                all.push_back({s->name(), p->key, {s->keyAxis()->coordToPixel(p->key), s->valueAxis()->coordToPixel(p->value)}});
            }
        }
        return all;
    };
    for (const int recordings : {1, 4}) {
        for (const ClickScreen& screen : kClickScreens) {
            for (const bool tools : {false, true}) {
                const std::string where = std::to_string(recordings) + " recording(s) on " + screen.name
                                          + (tools ? ", chart tools open" : ", chart tools closed");
                SCOPED_TRACE(where);
                open_viewer(recordings, screen.window);
                if (tools)
                    button("chart_tool_SpeedButton")->click();
                button("chart_box_btn")->click(); // "Chart Marker"
                settle();
                ASSERT_TRUE(v->marker_box_active());
                const auto* status = v->findChild<QLabel*>("StatusBar_panel1");
                const std::vector<Reading> all = readings();
                ASSERT_EQ(int(all.size()), recordings * 3 * kReadings);
                QStringList wrong;
                for (const Reading& aim : all) {
                    const QPoint at = aim.at.toPoint();
                    // The readings drawn nearest the pixel: the aimed one, or one whose dot lies as near.
                    const double reach = QLineF(aim.at, at).length() + 1e-6;
                    std::vector<Reading> nearest;
                    for (const Reading& r : all)
                        if (QLineF(r.at, at).length() <= reach)
                            nearest.push_back(r);
                    button("reset_chart_box_btn")->click();
                    // The hand comes from the chart's corner, where no reading is.
                    QTest::mouseMove(&chart(), QPoint(1, 1));
                    v->show_status(QString(), QString());
                    QTest::mouseMove(&chart(), at);
                    QApplication::processEvents();
                    const QString shown = status->text();
                    const Reading* named = nullptr;
                    for (const Reading& r : nearest)
                        if (shown.contains(" : " + r.title + " "))
                            named = &r;
                    dialogs->opened.clear();
                    QTest::mousePress(&chart(), Qt::LeftButton, {}, at);
                    QTest::mouseRelease(&chart(), Qt::LeftButton, {}, at);
                    const T_Marker& m = T_Marker_Box::get_Instance()._Marker1();
                    const QString aimed = QString("%1 at %2,%3").arg(aim.title).arg(at.x()).arg(at.y());
                    if (!named)
                        wrong << aimed + ": the hover shows \"" + shown + "\"";
                    else if (m._first() || m._series_title() != named->title || m._t() != named->t
                             || !shown.endsWith(" : " + label("value_marker1")))
                        wrong << aimed + ": the hover shows \"" + shown + "\", the click marks "
                                     + (m._first() ? QString("nothing") : m._series_title() + " " + label("value_marker1"))
                                     + (dialogs->opened.isEmpty() ? QString() : " and opens " + dialogs->opened.join(", "));
                }
                EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << all.size() << " wrong, the first:\n"
                                             << wrong.mid(0, 6).join("\n").toStdString();
                v.reset();
                viewertest::reset_singletons();
                T_Marker_Box::reset_instance();
            }
        }
    }
}

// Every visible pixel of the dot of each series' first, last, lowest and
// highest reading in view, clicked: the click marks that reading (or one whose
// dot is drawn on the same pixel) and opens no axis editor, also where the dot
// lies on the plot's edge, on both screens, zoomed or not, with the chart
// tools and the record list open or closed.
TEST_F(ChartClickTest, EveryVisiblePixelOfAnEdgeReadingsDotMarksIt)
{
    // By title and time: a click that highlights a recording rebuilds the series.
    struct Dot {
        QString title;
        double t = 0, value = 0;
        QPointF at;
        double radius; // every pixel this near the centre is painted
    };
    // The dots with a pixel in the plot, as the chart draws them now.
    const auto dots = [this] {
        std::vector<Dot> all;
        const QRect plot = chart().axisRect()->rect();
        for (int g = 0; g < chart().graphCount(); ++g) {
            QCPGraph* s = chart().graph(g);
            // The disc and its outline, less half a pixel: the pixels it surely paints.
            const QPen& outline = s->scatterStyle().pen();
            const double pen = outline.style() == Qt::NoPen ? 0 : std::max(1.0, outline.widthF());
            const double radius = (s->scatterStyle().size() + pen) / 2 - 0.5;
            for (int i = 0; i < s->dataCount(); ++i) {
                const auto p = s->data()->at(i);
                const Dot d{s->name(), p->key, p->value,
                            {s->keyAxis()->coordToPixel(p->key), s->valueAxis()->coordToPixel(p->value)}, radius};
                if (QRectF(plot).adjusted(-radius, -radius, radius, radius).contains(d.at))
                    all.push_back(d);
            }
        }
        return all;
    };
    for (const int recordings : {1, 4}) {
        for (const ClickScreen& screen : kClickScreens) {
            for (const bool tools : {false, true}) {
                for (const bool list : {true, false}) {
                    for (const bool zoomed : {false, true}) {
                        const std::string where = std::to_string(recordings) + " recording(s) on " + screen.name
                                                  + (tools ? ", tools open" : ", tools closed")
                                                  + (list ? ", list shown" : ", list hidden")
                                                  + (zoomed ? ", zoomed" : "");
                        SCOPED_TRACE(where);
                        open_viewer(recordings, screen.window);
                        if (tools)
                            button("chart_tool_SpeedButton")->click();
                        if (!list)
                            button("record_overview_SpeedButton")->click();
                        button("chart_box_btn")->click(); // "Chart Marker"
                        settle();
                        if (zoomed) { // into the middle half of the time, over the plot's whole height
                            const QRect plot = chart().axisRect()->rect();
                            drag({plot.left() + plot.width() / 4, plot.top() + 1},
                                 {plot.right() - plot.width() / 4, plot.bottom() - 1});
                            ASSERT_FALSE(v->axis_state().is_automatic(viewer::ChartAxis::Bottom));
                        }
                        ASSERT_TRUE(v->marker_box_active());
                        const std::vector<Dot> all = dots();
                        std::vector<Dot> aims;
                        for (int g = 0; g < chart().graphCount(); ++g) {
                            std::vector<Dot> own;
                            for (const Dot& d : all)
                                if (d.title == chart().graph(g)->name())
                                    own.push_back(d);
                            if (own.empty())
                                continue; // a zoom may leave a series out of view
                            const auto lower = [](const Dot& a, const Dot& b) { return a.value < b.value; };
                            for (const Dot& d : {own.front(), own.back(), *std::min_element(own.begin(), own.end(), lower),
                                                 *std::max_element(own.begin(), own.end(), lower)})
                                if (std::none_of(aims.begin(), aims.end(), [&](const Dot& a) {
                                        return a.title == d.title && a.t == d.t;
                                    }))
                                    aims.push_back(d);
                        }
                        const QRect plot = chart().axisRect()->rect();
                        QStringList wrong;
                        int clicks = 0;
                        for (const Dot& aim : aims) {
                            const int r = int(std::ceil(aim.radius));
                            for (int dx = -r; dx <= r; ++dx) {
                                for (int dy = -r; dy <= r; ++dy) {
                                    const QPoint at(int(std::lround(aim.at.x())) + dx, int(std::lround(aim.at.y())) + dy);
                                    if (!plot.contains(at) || QLineF(aim.at, at).length() > aim.radius)
                                        continue; // not painted: outside the plot or the dot
                                    ++clicks;
                                    button("reset_chart_box_btn")->click();
                                    dialogs->opened.clear();
                                    QTest::mousePress(&chart(), Qt::LeftButton, {}, at);
                                    QTest::mouseRelease(&chart(), Qt::LeftButton, {}, at);
                                    const T_Marker& m = T_Marker_Box::get_Instance()._Marker1();
                                    // The reading marked must have its dot on this pixel.
                                    bool right = false;
                                    for (const Dot& d : all)
                                        right = right
                                                || (!m._first() && d.title == m._series_title() && d.t == m._t()
                                                    && QLineF(d.at, at).length() <= d.radius + 0.5);
                                    if (!right || !dialogs->opened.isEmpty())
                                        wrong << aim.title + " (dot at "
                                                     + QString::number(aim.at.x()) + "," + QString::number(aim.at.y())
                                                     + ") at " + QString::number(at.x()) + "," + QString::number(at.y())
                                                     + ": marks " + (m._first() ? QString("nothing") : m._series_title())
                                                     + (dialogs->opened.isEmpty() ? QString() : ", opens " + dialogs->opened.join(", "));
                                }
                            }
                        }
                        EXPECT_GT(clicks, int(aims.size()));
                        EXPECT_GE(aims.size(), std::size_t(2 * chart().graphCount())); // the first and the last at least
                        EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << clicks << " wrong, the first:\n"
                                                     << wrong.mid(0, 6).join("\n").toStdString();
                        v.reset();
                        viewertest::reset_singletons();
                        T_Marker_Box::reset_instance();
                        if (HasFailure())
                            return;
                    }
                }
            }
        }
    }
}

// The hint of a hovered reading stays beside the cursor and off the time
// labels under the plot, also for the lowest readings.
TEST_F(ChartClickTest, TheHintOfALowReadingLeavesTheTimeLabelsInView)
{
    for (const ClickScreen& screen : kClickScreens) {
        SCOPED_TRACE(screen.name);
        open_viewer(4, screen.window);
        const QRect plot = chart().axisRect()->rect();
        const QRect labels(chart().mapToGlobal(QPoint(plot.left(), plot.bottom() + 1)),
                           QSize(plot.width(), chart().height() - plot.bottom() - 1));
        // The first, a middle and the last reading of the lowest P1 line, the lowest conductivity, and the highest P1.
        const QString p1 = QString("S_0_") + loaded().at(0)->record_number + "_1";
        const QString top = QString("S_3_") + loaded().at(3)->record_number + "_1";
        const QString c = QString("S_0_") + loaded().at(0)->record_number + "_10";
        for (const auto& [name, i] : std::vector<std::pair<QString, int>>{{p1, 0}, {p1, 15}, {p1, kReadings - 1}, {c, 3}, {top, 10}}) {
            QCPGraph* g = chart().series(name);
            ASSERT_TRUE(g) << name.toStdString();
            const auto p = g->data()->at(i);
            const QPoint at(int(std::lround(g->keyAxis()->coordToPixel(p->key))), int(std::lround(g->valueAxis()->coordToPixel(p->value))));
            hover(at);
            const QWidget* tip = nullptr;
            for (const QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    tip = w;
            ASSERT_TRUE(tip) << "no hint over " << name.toStdString() << " #" << i;
            const QRect shown = tip->frameGeometry();
            const QPoint cursor = chart().mapToGlobal(at);
            EXPECT_FALSE(shown.intersects(labels)) << name.toStdString() << " #" << i << ": hint from y " << shown.top()
                                                   << " to " << shown.bottom() << ", time labels from y " << labels.top();
            EXPECT_LE(std::abs(shown.center().y() - cursor.y()), shown.height() / 2 + 30) << "hint away from the cursor";
        }
        v.reset();
    }
}

// Both markers placed, then the chart zoomed in one step while the hand
// stays where it placed marker 2: another reading comes to lie under it, the
// hover shows that reading, and a click there moves marker 2 onto it.
TEST_F(ChartClickTest, AClickWhereAMarkerWasPlacedMarksTheReadingLyingThereAfterAZoom)
{
    const std::vector<std::pair<const char*, std::function<void(QPoint)>>> zooms{
        {"a wheel step", [this](QPoint at) {
             QWheelEvent wheel(at, chart().mapToGlobal(QPointF(at)), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&chart(), &wheel);
             settle();
         }},
        {"zoom +", [this](QPoint) { button("zoom_plus")->click(); settle(); }},
    };
    for (const ClickScreen& screen : kClickScreens) {
        for (const auto& [how, zoom] : zooms) {
            SCOPED_TRACE(std::string(screen.name) + ", " + how);
            open_viewer(4, screen.window);
            button("chart_box_btn")->click(); // "Chart Marker"
            settle();
            // A spot on reading 20 of the middle P1 that shows another of its readings once zoomed in.
            const auto middle_reading_at = [this](QPoint at) {
                const viewer::ChartHit hit = chart().hit_at(at);
                return hit.reading() && hit.series == middle_pressure() ? hit.index : -1;
            };
            std::vector<QPoint> on_20;
            for (int dx = -8; dx <= 8; ++dx)
                for (int dy = -8; dy <= 8; ++dy)
                    if (middle_reading_at(pixel_of(20) + QPoint(dx, dy)) == 20)
                        on_20.push_back(pixel_of(20) + QPoint(dx, dy));
            zoom(pixel_of(20));
            std::optional<QPoint> spot;
            for (const QPoint at : on_20)
                if (!spot && middle_reading_at(at) >= 0 && middle_reading_at(at) != 20)
                    spot = at;
            ASSERT_TRUE(spot) << "no spot on reading 20 that shows another reading once zoomed";
            button("reset_chart")->click();
            settle();
            ASSERT_EQ(middle_reading_at(*spot), 20);

            hover(pixel_of(5));
            click(pixel_of(5));
            hover(*spot);
            click(*spot);
            // Reading i of recording 1: 2 + 0.01 i bar.
            ASSERT_EQ(label("value_marker1"), testenv::userNumbers("2.050 bar"));
            ASSERT_EQ(label("value_marker2"), testenv::userNumbers("2.200 bar"));
            zoom(*spot);
            // The hand comes from the chart's corner, where no reading is.
            QTest::mouseMove(&chart(), QPoint(1, 1));
            v->show_status(QString(), QString());
            QTest::mouseMove(&chart(), *spot);
            settle();
            const QString shown = v->findChild<QLabel*>("StatusBar_panel1")->text();
            const QString value = shown.section(" : ", -1);
            ASSERT_TRUE(value.endsWith(" bar") && value != testenv::userNumbers("2.200 bar"))
                << "the hover shows \"" << shown.toStdString() << '"';
            click(*spot);
            EXPECT_EQ(label("value_marker2"), value);
            EXPECT_EQ(label("value_marker1"), testenv::userNumbers("2.050 bar"));
            v.reset();
            viewertest::reset_singletons();
            T_Marker_Box::reset_instance();
        }
    }
}

TEST_F(ChartClickTest, ADragZoomsIntoItsRectangleAndBackUpUndoesIt)
{
    for (const ClickScreen& screen : kClickScreens) {
        SCOPED_TRACE(screen.name);
        open_viewer(2, screen.window);
        button("chart_box_btn")->click();
        const QCPRange whole = chart().bottom()->range();
        const QRect plot = chart().axisRect()->rect();
        const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
        const QPoint to = plot.topLeft() + QPoint(plot.width() * 3 / 4, plot.height() * 3 / 4);
        const double t0 = chart().bottom()->pixelToCoord(from.x()), t1 = chart().bottom()->pixelToCoord(to.x());
        const double p0 = chart().left()->pixelToCoord(to.y()), p1 = chart().left()->pixelToCoord(from.y());
        hover(from);
        drag(from, to);
        // The time and value axes show the rectangle, to a pixel.
        EXPECT_NEAR(chart().bottom()->range().lower, t0, whole.size() / plot.width());
        EXPECT_NEAR(chart().bottom()->range().upper, t1, whole.size() / plot.width());
        EXPECT_NEAR(chart().left()->range().lower, p0, (p1 - p0) / plot.height() * 2);
        EXPECT_NEAR(chart().left()->range().upper, p1, (p1 - p0) / plot.height() * 2);
        EXPECT_FALSE(v->findChild<QCheckBox*>("left_axis_auto")->isChecked());
        // A drag is no click: no marker, no dialog.
        EXPECT_EQ(label("value_marker1"), "------");
        EXPECT_TRUE(dialogs->opened.isEmpty());
        // Dragged up to the left, the zoom is undone.
        drag(to, from);
        EXPECT_EQ(chart().bottom()->range(), whole);
        EXPECT_TRUE(v->findChild<QCheckBox*>("left_axis_auto")->isChecked());
        v.reset();
    }
}

TEST_F(ChartClickTest, ZoomingInStopsWhereTheTimeAxisStillShowsTwoLabels)
{
    constexpr double kMillisecond = 1.0 / 86400000;
    // Rubber bands of half the plot, and the zoom button, far past a millisecond.
    const std::vector<std::pair<const char*, std::function<void()>>> zooms{
        {"rubber band", [this] {
             const QRect plot = chart().axisRect()->rect();
             drag(plot.topLeft() + QPoint(plot.width() / 4, 20), plot.bottomRight() - QPoint(plot.width() / 4, 20));
         }},
        {"zoom +", [this] { button("zoom_plus")->click(); }},
    };
    for (const auto& [how, zoom] : zooms) {
        SCOPED_TRACE(how);
        open_viewer(1, kClickScreens[1].window);
        for (int i = 0; i < 300 && chart().bottom()->range().size() > kMillisecond / 4; ++i)
            zoom();
        settle();
        // Two of the labels' smallest step, one millisecond, stay in view, labelled apart.
        const QCPRange t = chart().bottom()->range();
        EXPECT_GE(t.size(), 2 * kMillisecond * (1 - 1e-6));
        QStringList shown;
        for (int i = 0; i < chart().bottom()->tickVector().size(); ++i)
            if (t.contains(chart().bottom()->tickVector()[i]))
                shown << chart().bottom()->tickVectorLabels().value(i);
        EXPECT_GE(shown.size(), 2) << shown.join(" | ").toStdString();
        EXPECT_EQ(shown.size(), QSet<QString>(shown.begin(), shown.end()).size()) << shown.join(" | ").toStdString();
        v.reset();
    }
}

TEST_F(ChartClickTest, TheFirstRecordingIntoAnEmptiedViewerIsShownWhole)
{
    // Each way of taking the last recording away, after two rubber-band zooms.
    const std::vector<std::pair<const char*, const char*>> doors{{"Empty List", "empty_record_overview_btn"},
                                                                 {"its trash button", "remove_record_btn_0"}};
    for (const auto& [door, name] : doors) {
        SCOPED_TRACE(door);
        open_viewer(1, kClickScreens[0].window);
        band_zoom();
        band_zoom();
        ASSERT_FALSE(v->axis_state().is_automatic(viewer::ChartAxis::Bottom));
        dialogs->pushResult(platform::mrYes);
        button(name)->click();
        settle();
        ASSERT_EQ(loaded().count(), 0);
        v->load_file_from_main(write(1, kTwentyNinthMarch));
        settle();
        // Readings of 29 March 2026 00:00 .. 00:29: P1 2 .. 2.29 bar, T 30.001 .. 28.551 °C.
        const QCPRange t = chart().bottom()->range(), p = chart().left()->range(), c = chart().right()->range();
        EXPECT_LE(t.lower, kTwentyNinthMarch);
        EXPECT_GE(t.upper, kTwentyNinthMarch + 29 / 1440.0);
        EXPECT_LT(t.size(), 1.0);
        EXPECT_LE(p.lower, 2.0);
        EXPECT_GE(p.upper, 2.29 - 1e-6);
        EXPECT_LE(c.lower, 28.551 + 1e-6);
        EXPECT_GE(c.upper, 30.001 - 1e-6);
        for (const char* box : {"left_axis_auto", "right_axis_auto", "bottom_automatic"})
            EXPECT_TRUE(v->findChild<QCheckBox*>(box)->isChecked()) << box;
        v.reset();
        viewertest::reset_singletons();
    }
}

} // namespace
