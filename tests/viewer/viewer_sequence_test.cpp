// Sequences of user actions on the real viewer with recordings of different
// ranges, checking after every step that automatic axes show all their data,
// fixed ranges stay as the user left them, tick labels never overlap, markers
// sit on their points and the window fits the screen.

#include "data/channel_names.h"
#include "data/wz5_header.h"
#include "user_numbers.h"
#include "viewer_fixture.h"

#include "viewer/new_viewer.h"
#include "viewer/time_axis.h"

#include "core/FormatSettings.h"
#include "printing/print_links.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

using viewer::ChartAxis;
using viewer::ValueAxis;

namespace {

// `n` readings a minute apart from `start`: P1 from p0 rising by dp, T from t0
// rising by dt, and channel 10 (conductivity) when `cond` is set. With `wl`
// the logger is set up for water levels, P2 reading the air at 1 bar.
T_MesuredData ranged_recording(int sn, double start, int n, double p0, double dp, double t0, double dt, bool cond,
                               bool wl = false, int missing_every = 0)
{
    T_MesuredData r = wz5test::recording(0x000A);
    T_MesuredData out;
    out.device_info = r.device_info;
    out.device_info.SN = sn;
    out.device_info.AvailableChannels = cond ? 0x043E : 0x003E;
    out.device_info.ActiveChannels = cond ? 0x040A : 0x000A;
    // Long record numbers, as a user's files carry them, fill the legend.
    out.record_number = QString::number(sn) + "_1_2012_05_31_14_05_00_(pumping test well north)";
    out.start_time = start;
    out.size = r.size;
    for (int i = 0; i < n; ++i) {
        auto m = std::make_unique<T_TimeMark>(start + i / 1440.0);
        // Every `missing_every`th instant reads "no value" on each channel.
        const bool missing = missing_every > 0 && i % missing_every == 2;
        const auto value = [missing](double v) { return missing ? T_Measurement::kMissingValue : v; };
        m->add_ch_and_val({1, value(p0 + dp * i)});
        m->add_ch_and_val({3, value(t0 + dt * i)});
        if (cond)
            m->add_ch_and_val({10, value(0.5 + 0.01 * i)});
        if (wl)
            m->add_ch_and_val({2, 1.0});
        out.add_time_mark(std::move(m));
    }
    if (wl) {
        out.device_info.ActiveChannels |= 0x0004;
        out.device_info.ConfigWaterLevel = true;
        out.device_info.file_status = 0;
        out.device_info.density = out.device_info.user_density = 1000;
    }
    return out;
}

// The least plot, where every axis keeps readable labels, whatever labels,
// legend, table and tools take, in a window of at least 1024 x 700 (or the
// window's own least size) on a screen that holds such a window.
constexpr QSize kPlotLeast(340, 280);
constexpr QSize kWindowLeast(1024, 700);
// On a smaller screen (the plain offscreen platform has 800 x 600) the window
// cannot grow to its least size; the plot then keeps at least this.
constexpr QSize kPlotOnSmallScreen(120, 100);
// The room a table cell leaves on each side of its text (the grid line takes one pixel more).
constexpr int kCellTextMargin = 3;
// A legend title shortened to fewer characters no longer tells channel and recording apart.
constexpr int kReadableChars = 12;
// Readings of this value or below are what a -9999 reading becomes in any unit.
constexpr double kMissingShown = -5000;

// Scripted answers, except that the viewer's newest dialog is shown and acted on
// as a user would when an action is given for it.
class WalkPrompts : public platform::ScriptedPrompts {
public:
    std::function<void(QWidget*)> on_dialog;
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        const auto dialogs = parent ? parent->findChildren<QDialog*>(Qt::FindDirectChildrenOnly) : QList<QDialog*>();
        if (!r.custom || !on_dialog || dialogs.isEmpty())
            return ScriptedPrompts::ask(parent, r);
        requests.push_back(r);
        QDialog* d = dialogs.last();
        d->show();
        std::exchange(on_dialog, nullptr)(d);
        d->hide();
        return {d->result() == QDialog::Accepted ? platform::mrOk : platform::mrCancel, {}};
    }
};

class ViewerSequenceTest : public viewertest::ViewerPromptTest {
public:
    void SetUp() override
    {
        ViewerPromptTest::SetUp();
        walk_prompts = std::make_shared<WalkPrompts>();
        prompts = walk_prompts;
        platform::setPromptService(prompts);
        prompts->fallback = platform::mrOk;
        print_links::quick_print_slot() = &annotation;
        files << write("a.WZ5", ranged_recording(111, 41060.5, 30, 1.0, 0.02, 10, 0.05, false))
              << write("b.WZ5", ranged_recording(222, 41060.55, 40, 3.0, 0.05, 20, 0.2, false))
              << write("c.WZ5", ranged_recording(333, 41060.6, 25, -0.5, 0.01, 5, 0.1, true))
              << write("w.WZ5", ranged_recording(444, 41060.52, 20, 1.2, 0.01, 8, 0.1, false, true))
              // Readings of 1.3 .. 1.4 bar, 12 .. 16 °C and 0.5 .. 0.9 mS/cm, every 7th missing.
              << write("m.WZ5", ranged_recording(555, 41060.56, 35, 1.3, 0.003, 12, 0.12, true, false, 7));
    }

    void TearDown() override
    {
        v.reset();
        print_links::quick_print_slot() = nullptr;
        ViewerPromptTest::TearDown();
    }

    struct Annotation : Quick_Print_Link {
        bool ask_annotation(const QString& identity, Quick_Print_Link::Annotation& out) override
        {
            out = {"Walk", "Head one", "Head two", "Head three", identity, "Foot one", "Foot two", "Foot three"};
            return true;
        }
        int ask_add_chart() override { return platform::mrNo; }
    } annotation;

    QString write(const QString& name, T_MesuredData r)
    {
        const QString path = folder + "/" + name;
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        return path;
    }

    void open_viewer(int recordings, bool load_before_show = false)
    {
        v = std::make_unique<Tnew_viewer_form>();
        v->resize(kWindowLeast);
        if (load_before_show)
            for (int i = 0; i < recordings; ++i)
                v->load_file_from_main(files[i]);
        v->show();
        QApplication::processEvents();
        if (!load_before_show)
            for (int i = 0; i < recordings; ++i)
                v->load_file_from_main(files[i]);
        settle();
    }

    // What the screen shows once the events of a step are handled: the chart's
    // new least size reaches the window after its layout.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            v->chart()->replot();
        }
    }

    viewer::TViewerChart& chart() const { return *v->chart(); }

    // ------------------------------------------------------------ actions

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), chart().mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&chart(), &e);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        settle();
    }
    // A rubber band over the middle of the plot, `share` of its size.
    void band_zoom(double share = 0.4)
    {
        const QRect plot = chart().axisRect()->rect();
        const QPoint c = plot.center();
        const QPoint half(int(plot.width() * share / 2), int(plot.height() * share / 2));
        drag(c - half, c + half);
    }
    // Panning with the right button held.
    void pan()
    {
        const QPoint c = chart().axisRect()->rect().center();
        mouse(QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseMove, c + QPoint(40, 25), Qt::NoButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, c + QPoint(40, 25), Qt::RightButton, Qt::NoButton);
        settle();
    }
    void undo_zoom()
    {
        const QPoint c = chart().axisRect()->rect().center();
        drag(c + QPoint(60, 60), c - QPoint(60, 60));
    }
    // A click on a drawn point whose hand slips by a few pixels.
    void click_curve()
    {
        for (int i = 0; i < chart().graphCount(); ++i) {
            QCPGraph* g = chart().graph(i);
            if (g->dataCount() == 0)
                continue;
            const auto p = g->data()->at(g->dataCount() / 2);
            const QPoint at(int(g->keyAxis()->coordToPixel(p->key)), int(g->valueAxis()->coordToPixel(p->value)));
            if (!chart().axisRect()->rect().contains(at))
                continue;
            mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            drag(at, at + QPoint(5, -4));
            return;
        }
    }
    void hover_curve()
    {
        for (int i = 0; i < chart().graphCount(); ++i) {
            QCPGraph* g = chart().graph(i);
            if (g->dataCount() == 0)
                continue;
            const auto p = g->data()->at(0);
            const QPoint at(int(g->keyAxis()->coordToPixel(p->key)), int(g->valueAxis()->coordToPixel(p->value)));
            mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            settle();
            return;
        }
    }
    void wheel(int delta)
    {
        const QPointF at = chart().axisRect()->rect().center();
        QWheelEvent e(at, chart().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart(), &e);
        settle();
    }
    void click(const char* name)
    {
        auto* b = v->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(b) << name;
        b->click();
        settle();
    }
    void type_left_max(const QString& text)
    {
        auto* e = v->findChild<QLineEdit*>("left_max");
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
    }
    void axis_dialog()
    {
        if (v->_axis_mode() == 2)
            return; // no editor while the axes are locked; an answer left queued would answer another prompt
        prompts->pushResult(platform::mrOk);
        v->ChartClickAxis(chart().left(), 5, 5);
        settle();
    }
    void toggle_channel(int record, int child)
    {
        auto* tree = v->findChild<QTreeWidget*>(QString("channel_tree_%1").arg(record));
        if (!tree)
            return;
        QTreeWidgetItem* node = tree->topLevelItem(0)->child(child);
        tree->setCurrentItem(node);
        v->channel_tree_mouse_down(record, node, false);
        settle();
    }
    void switch_units(const QString& name, double factor, int decimals)
    {
        T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit() = T_UNIT(name, factor, decimals);
        prompts->pushResult(platform::mrOk);
        v->chart_units_actionExecute();
        settle();
    }
    void place_marker(int graph, int point)
    {
        if (graph >= chart().graphCount() || chart().graph(graph)->dataCount() <= point)
            return;
        v->set_marker_box_active(true);
        QCPGraph* g = chart().graph(graph);
        const auto p = g->data()->at(point);
        v->place_marker(g, point, int(g->keyAxis()->coordToPixel(p->key)), int(g->valueAxis()->coordToPixel(p->value)));
        settle();
    }

    int points_drawn() const
    {
        int n = 0;
        for (int i = 0; i < chart().graphCount(); ++i)
            n += chart().graph(i)->dataCount();
        return n;
    }
    int index_of(const QString& file) const
    {
        for (int i = 0; i < loaded().count(); ++i)
            if (loaded().at(i)->file_name == file)
                return i;
        return -1;
    }
    // The trash button of a loaded recording, answered with Yes.
    void remove_recording(const QString& file)
    {
        const int i = index_of(file);
        if (i < 0)
            return;
        prompts->pushResult(platform::mrYes);
        click(qPrintable(QString("remove_record_btn_%1").arg(i)));
    }
    void empty_list()
    {
        prompts->pushResult(platform::mrYes);
        click("empty_record_overview_btn");
    }
    void load(const QString& file)
    {
        v->load_file_from_main(file);
        settle();
    }
    // A rubber band, while the left and time axes show more than a thousandth of the readings' spans.
    void deep_zoom()
    {
        if (chart().left()->range().size() > f_full_span / 1000 && chart().bottom()->range().size() > f_full_time / 1000)
            band_zoom(0.3);
    }
    void next_label_angle()
    {
        auto* angle = v->findChild<QComboBox*>("bottom_axis_label_angle");
        angle->setCurrentIndex((angle->currentIndex() + 1) % angle->count());
        settle();
    }
    // The quick print on a 300 dpi PDF printer: a file poppler reads without
    // complaint, and the legend's words as wide for their height as on screen.
    void print_300dpi()
    {
        const QString pdf = folder + "/walk.pdf";
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        v->print_simple_chart(&printer);
        settle();
        QProcess p;
        p.start("pdftotext", {"-bbox", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        if (!chart().legend->visible() || chart().graphCount() == 0)
            return;
        // Width to height of every printed word.
        static const QRegularExpression box(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QHash<QString, double> printed;
        for (auto it = box.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const QString word = QString(m.captured(5)).replace("&apos;", "'").replace("&amp;", "&");
            printed.insert(word, (m.captured(3).toDouble() - m.captured(1).toDouble()) /
                                     (m.captured(4).toDouble() - m.captured(2).toDouble()));
        }
        // The longest word of a legend title printed, whole or shortened at its end.
        QStringList words;
        for (int i = 0; i < chart().graphCount(); ++i)
            words << chart().graph(i)->name().split(' ', Qt::SkipEmptyParts);
        const auto of_legend = [&words](QString printed_word) {
            const bool shortened = printed_word.endsWith(QChar(0x2026));
            if (shortened)
                printed_word.chop(1);
            for (const QString& w : words)
                if (shortened ? w.startsWith(printed_word) : w == printed_word)
                    return printed_word.size() >= 4;
            return false;
        };
        QString word;
        for (auto it = printed.cbegin(); it != printed.cend(); ++it)
            if (it.key().size() > word.size() && of_legend(it.key()))
                word = it.key();
        ASSERT_FALSE(word.isEmpty()) << "no word of the legend printed, only "
                                     << QStringList(printed.keys()).join(' ').toStdString();
        const QFontMetricsF fm(chart().legend->font());
        const double screen = fm.horizontalAdvance(word) / fm.height();
        EXPECT_NEAR(printed.value(word) / screen, 1.0, 0.25) << word.toStdString() << " printed stretched";
    }

    void switch_water_levels()
    {
        if (v->findChild<QToolButton*>("switch_raw_wl_btn")->isVisibleTo(v.get()))
            click("switch_raw_wl_btn");
    }

    // ------------------------------------------------------------ invariants

    QCPAxis* axis_of(ChartAxis a) const
    {
        switch (a) {
        case ChartAxis::Left:
            return chart().left();
        case ChartAxis::Right:
            return chart().right();
        case ChartAxis::Right2nd:
            return chart().custom1();
        case ChartAxis::Bottom:
            break;
        }
        return chart().bottom();
    }

    static bool contains(const QCPRange& r, double x)
    {
        const double eps = std::max(1e-9, r.size() * 1e-9);
        return x >= r.lower - eps && x <= r.upper + eps;
    }

    void check_invariants(const std::string& step)
    {
        SCOPED_TRACE("after " + step);
        const viewer::AxisState& s = v->axis_state();
        const viewer::ViewerUnits u = viewer::ViewerUnits::current();
        for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd, ChartAxis::Bottom}) {
            QCPAxis* axis = axis_of(a);
            const QCPRange r = axis->range();
            if (s.is_automatic(a)) {
                // An automatic axis shows every point of its series.
                for (int i = 0; i < chart().graphCount(); ++i) {
                    QCPGraph* g = chart().graph(i);
                    if (a != ChartAxis::Bottom && g->valueAxis() != axis)
                        continue;
                    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                        ASSERT_TRUE(contains(r, a == ChartAxis::Bottom ? it->key : it->value))
                            << "axis " << int(a) << " [" << r.lower << ", " << r.upper << "] misses "
                            << (a == ChartAxis::Bottom ? it->key : it->value) << " of " << g->name().toStdString();
                }
            } else if (a == ChartAxis::Bottom) {
                EXPECT_DOUBLE_EQ(r.lower, s.ranges.bottom_min);
                EXPECT_DOUBLE_EQ(r.upper, s.ranges.bottom_max);
            } else {
                // A fixed axis shows exactly its stored range.
                const ValueAxis va = ValueAxis(int(a));
                double lo = viewer::to_shown(va, viewer::min_of(s.ranges, va), u, v->_WL_calculated());
                double hi = viewer::to_shown(va, viewer::max_of(s.ranges, va), u, v->_WL_calculated());
                // A range of no width (a maximum entered below the minimum) is drawn around its value.
                if (lo == hi)
                    lo -= 0.5, hi += 0.5;
                EXPECT_NEAR(r.lower, lo, 1e-9 * std::max(1.0, std::fabs(lo))) << "axis " << int(a);
                EXPECT_NEAR(r.upper, hi, 1e-9 * std::max(1.0, std::fabs(hi))) << "axis " << int(a);
            }
            // The "Automatic" boxes show the state.
            static const char* kBoxes[] = {"left_axis_auto", "right_axis_auto", "right2nd_axis_auto", "bottom_automatic"};
            EXPECT_EQ(v->findChild<QCheckBox*>(kBoxes[int(a)])->isChecked(), s.is_automatic(a)) << "box " << int(a);
            check_labels_apart(axis);
        }
        // The axis page lets the user set the axes the chart shows.
        EXPECT_EQ(v->findChild<QLineEdit*>("right_max")->isEnabled(), chart().right()->visible());
        EXPECT_EQ(v->findChild<QLineEdit*>("right2nd_max")->isEnabled(), chart().custom1()->visible());
        check_markers();
        // The plot keeps its room whatever the window's size and panels, inside the window.
        const QRect on_window(chart().mapTo(v.get(), QPoint(0, 0)), chart().size());
        EXPECT_TRUE(v->rect().contains(on_window)) << "chart out of the window " << v->width() << "x" << v->height();
        const QRect plot = chart().axisRect()->rect();
        const QRect screen = v->screen()->availableGeometry();
        const QSize least = screen.width() >= 1366 && screen.height() >= 768 ? kPlotLeast : kPlotOnSmallScreen;
        EXPECT_GE(plot.width(), least.width()) << "window " << v->width() << "x" << v->height();
        EXPECT_GE(plot.height(), least.height()) << "window " << v->width() << "x" << v->height();
        check_no_missing_values();
        check_legend();
        check_unit_cells();
        EXPECT_LE(v->frameGeometry().width(), screen.width());
        EXPECT_LE(v->frameGeometry().height(), screen.height());
    }

    void check_labels_apart(QCPAxis* axis)
    {
        if (!axis->visible() || !axis->tickLabels())
            return;
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        const QFontMetricsF fm(axis->tickLabelFont());
        const bool vertical = axis->orientation() == Qt::Vertical;
        // Turned labels take their height along a horizontal axis.
        const bool turned = !vertical && std::fabs(axis->tickLabelRotation()) > 45;
        double last_pos = 0, last_half = 0;
        QString last_label;
        QSet<QString> shown;
        bool any = false;
        for (int i = 0; i < ticks.size(); ++i) {
            if (!axis->range().contains(ticks[i]))
                continue;
            const double pos = axis->coordToPixel(ticks[i]);
            const QStringList lines = labels.value(i).split('\n');
            double half = turned ? fm.height() * lines.size() / 2 : 0;
            for (const QString& line : lines)
                half = std::max(half, vertical ? fm.height() / 2 : turned ? half : fm.horizontalAdvance(line) / 2);
            if (any) {
                ASSERT_GE(std::fabs(pos - last_pos), half + last_half)
                    << "labels " << labels.value(i - 1).toStdString() << " and " << labels.value(i).toStdString()
                    << " overlap";
                ASSERT_NE(labels.value(i), last_label) << "two neighbouring labels read the same";
            }
            last_pos = pos, last_half = half, last_label = labels.value(i), any = true;
            shown.insert(labels.value(i));
        }
        // A plot held below its least size by a small screen may have room for one label only.
        const QRect screen = v->screen()->availableGeometry();
        if (screen.width() >= 1366 && screen.height() >= 768) {
            EXPECT_GE(shown.size(), 2) << "axis [" << axis->range().lower << ", " << axis->range().upper << "] shows "
                                       << QStringList(shown.values()).join(" | ").toStdString();
        }
    }

    // The plot at least its least size, two labels apart on every axis, the legend readable inside the chart.
    void check_layout()
    {
        const QRect plot = chart().axisRect()->rect();
        EXPECT_GE(plot.width(), kPlotLeast.width()) << "plot " << plot.width() << "x" << plot.height();
        EXPECT_GE(plot.height(), kPlotLeast.height()) << "plot " << plot.width() << "x" << plot.height();
        for (QCPAxis* axis : {chart().bottom(), chart().left(), chart().right(), chart().custom1()})
            check_labels_apart(axis);
        check_legend();
    }

    // Every legend entry lies whole inside the chart with its text drawn whole,
    // or shortened with its whole title shown while the mouse rests on it.
    void check_legend()
    {
        const QCPLegend* legend = chart().legend;
        if (!legend->visible())
            return;
        for (int i = 0; i < legend->itemCount(); ++i) {
            if (!legend->item(i))
                continue; // a free cell of the last row
            const auto* e = dynamic_cast<const viewer::TLegendEntry*>(legend->item(i));
            if (!e) {
                // The page turner of a long legend lies inside the chart too.
                ASSERT_TRUE(chart().rect().contains(legend->item(i)->outerRect())) << "legend pager cut";
                continue;
            }
            const QString title = e->full_text();
            ASSERT_TRUE(chart().rect().contains(e->outerRect()))
                << title.toStdString() << " cut at the chart's edge, chart " << chart().width() << "x"
                << chart().height();
            const int text = QFontMetrics(e->font()).horizontalAdvance(e->shown_text());
            ASSERT_GE(e->rect().width(), legend->iconSize().width() + legend->iconTextPadding() + text)
                << e->shown_text().toStdString() << " drawn cut";
            // Whole, perhaps with the blanks that align titles taken out.
            if (e->shown_text() == title || e->shown_text() == title.simplified())
                continue;
            ASSERT_TRUE(e->shown_text().contains(QChar(0x2026))) << e->shown_text().toStdString();
            // Shortened, it still tells channel and recording apart.
            ASSERT_GE(e->shown_text().size() - 1, kReadableChars) << e->shown_text().toStdString() << " unreadable";
            mouse(QEvent::MouseMove, e->outerRect().center(), Qt::NoButton, Qt::NoButton);
            ASSERT_EQ(QToolTip::text(), title) << "the whole title of " << e->shown_text().toStdString();
        }
    }

    // The unit row of every table in the viewer shows its units whole.
    void check_unit_cells()
    {
        for (const QTableWidget* grid : v->findChildren<QTableWidget*>("header_grid")) {
            if (grid->rowCount() <= 3)
                continue;
            const QFontMetrics fm(grid->font());
            for (int c = 1; c < grid->columnCount(); ++c) {
                if (const QTableWidgetItem* unit = grid->item(3, c)) {
                    ASSERT_GE(grid->columnWidth(c), fm.horizontalAdvance(unit->text()) + 2 * kCellTextMargin + 1)
                        << "unit " << unit->text().toStdString() << " cut in column " << c;
                }
            }
        }
    }

    // No drawn point and no automatic value axis reaches down to a missing reading.
    void check_no_missing_values()
    {
        for (int i = 0; i < chart().graphCount(); ++i) {
            QCPGraph* g = chart().graph(i);
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                ASSERT_GT(it->value, kMissingShown) << g->name().toStdString() << " draws a missing reading";
        }
        for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd}) {
            if (v->axis_state().is_automatic(a) && axis_of(a)->visible()) {
                EXPECT_GT(axis_of(a)->range().lower, kMissingShown) << "axis " << int(a);
            }
        }
    }

    void check_markers()
    {
        if (!v->marker_box_active())
            return;
        for (const T_Marker* m : {&v->marker_box()._Marker1(), &v->marker_box()._Marker2()}) {
            if (m->_first())
                continue;
            QCPGraph* g = chart().series(m->_series_name());
            if (!g)
                continue;
            const auto it = g->data()->findBegin(m->_t(), false);
            ASSERT_NE(it, g->data()->constEnd());
            EXPECT_NEAR(m->_value(), it->value, 1e-9) << m->_series_name().toStdString();
        }
    }

    // The axis editor of `axis` opened by a click; `act` types into it and closes it.
    void axis_editor(QCPAxis* axis, std::function<void(QDialog*)> act)
    {
        walk_prompts->on_dialog = [act](QWidget* w) { act(qobject_cast<QDialog*>(w)); };
        v->ChartClickAxis(axis, 5, 5);
        walk_prompts->on_dialog = nullptr;
        settle();
    }
    static void enter(QDialog* d, const char* edit, const QString& text)
    {
        auto* e = d->findChild<QLineEdit*>(edit);
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    static void press(QDialog* d, const char* button) { d->findChild<QPushButton*>(button)->click(); }
    // Edits on an axis, then Cancel: every axis as it was before.
    void axis_editor_cancelled()
    {
        if (v->_axis_mode() == 2)
            return; // no editor while the axes are locked
        const auto before = ranges();
        const auto automatic = v->axis_state().automatic;
        axis_editor(chart().right(), [](QDialog* d) {
            enter(d, "max_ed", "55");
            enter(d, "min_ed", "-3");
            press(d, "cancel_btn");
        });
        EXPECT_EQ(v->axis_state().automatic, automatic);
        for (int a = 0; a < 4; ++a) {
            EXPECT_DOUBLE_EQ(ranges()[a].lower, before[a].lower) << a;
            EXPECT_DOUBLE_EQ(ranges()[a].upper, before[a].upper) << a;
        }
    }
    // The legend editor's boxes, one side after the other.
    void next_legend_side()
    {
        static const char* kBoxes[] = {"right_chk", "below", "left_chk", "above"};
        const char* box = kBoxes[(v->_legend_position() + 1) % 4];
        walk_prompts->on_dialog = [box](QWidget* w) {
            QTest::mouseClick(w->findChild<QCheckBox*>(box), Qt::LeftButton);
            w->findChild<QPushButton*>("close_btn")->click();
        };
        v->ChartClickLegend(5, 5);
        walk_prompts->on_dialog = nullptr;
        settle();
    }
    void next_window_size()
    {
        static const QSize kSizes[] = {{1366, 768}, {1024, 700}, {800, 600}, {640, 480}, {1000, 700}};
        v->resize(kSizes[f_size++ % std::size(kSizes)]);
        settle();
    }

    std::array<QCPRange, 4> ranges() const
    {
        return {chart().left()->range(), chart().right()->range(), chart().custom1()->range(),
                chart().bottom()->range()};
    }

    QStringList files;
    double f_full_span = 1, f_full_time = 1;
    std::unique_ptr<Tnew_viewer_form> v;
    std::shared_ptr<WalkPrompts> walk_prompts;
    std::size_t f_size = 0;
};

struct Step {
    const char* name;
    std::function<void(ViewerSequenceTest&)> act;
};

} // namespace

// A step that rebuilds the chart leaves every axis as it was.
#define EXPECT_SAME_RANGES(before)                                                                                      \
    for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd, ChartAxis::Bottom})                      \
        if (!v->axis_state().is_automatic(a)) {                                                                        \
            EXPECT_DOUBLE_EQ(axis_of(a)->range().lower, before[int(a)].lower) << "axis " << int(a);                   \
            EXPECT_DOUBLE_EQ(axis_of(a)->range().upper, before[int(a)].upper) << "axis " << int(a);                   \
        }

TEST_F(ViewerSequenceTest, AZoomedRangeStaysThroughEveryRebuild)
{
    open_viewer(2);
    band_zoom();
    check_invariants("zoom");
    ASSERT_FALSE(v->axis_state().is_automatic(ChartAxis::Left));
    const std::array<QCPRange, 4> zoomed{chart().left()->range(), chart().right()->range(), chart().custom1()->range(),
                                         chart().bottom()->range()};
    const std::vector<Step> rebuilds{
        {"Repaint", [](ViewerSequenceTest& t) { t.click("repaint_img"); }},
        {"click on a record panel", [](ViewerSequenceTest& t) { t.v->record_panel_click(1), t.settle(); }},
        {"click on it again", [](ViewerSequenceTest& t) { t.v->record_panel_click(1), t.settle(); }},
        {"channel toggle", [](ViewerSequenceTest& t) { t.toggle_channel(0, 2); }},
        {"highlight", [](ViewerSequenceTest& t) { t.v->highlight_btn_click(1), t.settle(); }},
        {"hover", [](ViewerSequenceTest& t) { t.hover_curve(); }},
        {"click on a curve", [](ViewerSequenceTest& t) { t.click_curve(); }},
    };
    for (const Step& s : rebuilds) {
        s.act(*this);
        check_invariants(s.name);
        EXPECT_SAME_RANGES(zoomed);
    }
    // Undoing the zoom brings back the automatic axes.
    undo_zoom();
    check_invariants("undo zoom");
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Left));
}

TEST_F(ViewerSequenceTest, TheLockBackAtAutoMakesAllValueAxesAutomatic)
{
    open_viewer(1);
    for (int i = 0; i < 3; ++i) {
        click("lock_icon");
        check_invariants("lock");
    }
    ASSERT_EQ(v->_axis_mode(), 0);
    for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd})
        EXPECT_TRUE(v->axis_state().is_automatic(a));
    // Recordings of other ranges widen every automatic axis.
    v->load_file_from_main(files[1]);
    v->load_file_from_main(files[2]);
    settle();
    check_invariants("two more recordings");
    EXPECT_LE(chart().left()->range().lower, -0.5);
    EXPECT_GE(chart().left()->range().upper, 4.95);
}

TEST_F(ViewerSequenceTest, NavigationFixesTheAxesUntilReset)
{
    open_viewer(2);
    const std::vector<Step> steps{
        {"zoom +", [](ViewerSequenceTest& t) { t.click("zoom_plus"); }},
        {"move right", [](ViewerSequenceTest& t) { t.click("move_right"); }},
        {"move up", [](ViewerSequenceTest& t) { t.click("move_up"); }},
        {"zoom -", [](ViewerSequenceTest& t) { t.click("zoom_minus"); }},
        {"wheel", [](ViewerSequenceTest& t) { t.wheel(120); }},
        {"pan", [](ViewerSequenceTest& t) { t.pan(); }},
    };
    for (const Step& s : steps) {
        s.act(*this);
        check_invariants(s.name);
        for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Bottom})
            EXPECT_FALSE(v->axis_state().is_automatic(a)) << s.name;
        const std::array<QCPRange, 4> left{chart().left()->range(), chart().right()->range(),
                                           chart().custom1()->range(), chart().bottom()->range()};
        click("repaint_img");
        check_invariants(std::string(s.name) + ", Repaint");
        EXPECT_SAME_RANGES(left);
    }
    click("reset_chart");
    check_invariants("Reset");
    for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd, ChartAxis::Bottom})
        EXPECT_TRUE(v->axis_state().is_automatic(a));
}

TEST_F(ViewerSequenceTest, AMarkerTakesItsPointsValueAfterAUnitSwitch)
{
    open_viewer(1);
    // The recording's density is 998.2 kg/m³, so metres of water are not bar × 10.1972.
    const QString name = "S_0_" + loaded().at(0)->record_number + "_1";
    QCPGraph* p = chart().series(name);
    ASSERT_TRUE(p);
    place_marker(0, 10);
    check_invariants("marker");
    switch_units("mWs", 10.1972, 3);
    check_invariants("mWs");
    const double bar = 1.0 + 0.02 * 10;
    // Stored readings and density are single precision.
    EXPECT_NEAR(v->marker_box()._Marker1()._value(), bar * 100000.0 / (998.2 * TIniHandler::getInstance().G()), 1e-5);
    switch_units("mbar", 1000, 1);
    check_invariants("mbar");
    EXPECT_NEAR(v->marker_box()._Marker1()._value(), bar * 1000, 1e-3);
}

TEST_F(ViewerSequenceTest, RecordingsLoadedBeforeTheViewerShowsStayInViewThroughClicksAndUnits)
{
    open_viewer(2, true);
    check_invariants("open");
    click_curve();
    check_invariants("click on a curve");
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Left));
    switch_units("mbar", 1000, 1);
    check_invariants("mbar");
    EXPECT_GE(chart().left()->range().upper, 4950);
    switch_units("bar", 1, 3);
    check_invariants("bar");
    // In the fixed modes the stored ranges are those the first chart on screen showed.
    click("lock_icon");
    check_invariants("lock 1");
    EXPECT_LE(chart().left()->range().lower, 1.0);
    EXPECT_GE(chart().left()->range().upper, 4.95);
    // Confirming units keeps the lock; the frozen range is shown in the new unit.
    const QCPRange frozen = chart().left()->range();
    switch_units("mbar", 1000, 1);
    check_invariants("mbar under the lock");
    EXPECT_EQ(v->_axis_mode(), 1);
    EXPECT_FALSE(v->axis_state().is_automatic(ChartAxis::Left));
    EXPECT_NEAR(chart().left()->range().lower, frozen.lower * 1000, 1e-6);
    EXPECT_NEAR(chart().left()->range().upper, frozen.upper * 1000, 1e-6);
}

// The walk runs over fixed seeds (QUARLO_WALK_SEED runs one seed of your own).
class ViewerWalkTest : public ViewerSequenceTest, public ::testing::WithParamInterface<quint32> {};

TEST_P(ViewerWalkTest, ARandomWalkKeepsTheInvariants)
{
    const quint32 seed = qEnvironmentVariableIsSet("QUARLO_WALK_SEED") ? qgetenv("QUARLO_WALK_SEED").toUInt() : GetParam();
    std::cout << "random walk seed " << seed << " (QUARLO_WALK_SEED repeats it)" << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator rng(seed);
    // One to four recordings, one of them with missing readings.
    open_viewer(1 + int(rng.bounded(3u)));
    load(files[4]);
    f_full_span = chart().left()->range().size();
    f_full_time = chart().bottom()->range().size();
    const std::vector<Step> steps{
        {"rubber band", [](ViewerSequenceTest& t) { t.deep_zoom(); }},
        {"rubber band", [](ViewerSequenceTest& t) { t.deep_zoom(); }},
        {"undo zoom", [](ViewerSequenceTest& t) { t.undo_zoom(); }},
        {"wheel in", [](ViewerSequenceTest& t) { t.wheel(120); }},
        {"wheel out", [](ViewerSequenceTest& t) { t.wheel(-120); }},
        {"zoom +", [](ViewerSequenceTest& t) { t.click("zoom_plus"); }},
        {"zoom -", [](ViewerSequenceTest& t) { t.click("zoom_minus"); }},
        {"move left", [](ViewerSequenceTest& t) { t.click("move_left"); }},
        {"move down", [](ViewerSequenceTest& t) { t.click("move_down"); }},
        {"pan", [](ViewerSequenceTest& t) { t.pan(); }},
        {"lock", [](ViewerSequenceTest& t) { t.click("lock_icon"); }},
        {"axis dialog", [](ViewerSequenceTest& t) { t.axis_dialog(); }},
        {"left max typed", [](ViewerSequenceTest& t) { t.type_left_max("4"); }},
        {"left automatic", [](ViewerSequenceTest& t) { t.click("left_axis_auto"); }},
        {"hide/show record 1", [](ViewerSequenceTest& t) { t.v->record_panel_click(1), t.settle(); }},
        {"toggle a channel", [](ViewerSequenceTest& t) { t.toggle_channel(2, 2); }},
        {"highlight", [](ViewerSequenceTest& t) { t.v->highlight_btn_click(0), t.settle(); }},
        {"hover", [](ViewerSequenceTest& t) { t.hover_curve(); }},
        {"click on a curve", [](ViewerSequenceTest& t) { t.click_curve(); }},
        {"mbar", [](ViewerSequenceTest& t) { t.switch_units("mbar", 1000, 1); }},
        {"mWs", [](ViewerSequenceTest& t) { t.switch_units("mWs", 10.1972, 3); }},
        {"bar", [](ViewerSequenceTest& t) { t.switch_units("bar", 1, 3); }},
        {"marker", [](ViewerSequenceTest& t) { t.place_marker(0, 5); }},
        {"Repaint", [](ViewerSequenceTest& t) { t.click("repaint_img"); }},
        {"Reset", [](ViewerSequenceTest& t) { t.click("reset_chart"); }},
        {"Chart Tools", [](ViewerSequenceTest& t) { t.click("chart_tool_SpeedButton"); }},
        {"Data Table View", [](ViewerSequenceTest& t) { t.click("table_view_SpeedButton"); }},
        {"Measuring Data", [](ViewerSequenceTest& t) { t.click("record_overview_SpeedButton"); }},
        {"label angle", [](ViewerSequenceTest& t) { t.next_label_angle(); }},
        {"multi-line labels", [](ViewerSequenceTest& t) { t.click("bottom_axis_multiline"); }},
        {"water levels", [](ViewerSequenceTest& t) { t.switch_water_levels(); }},
        {"remove W", [](ViewerSequenceTest& t) { t.remove_recording(t.files[3]); }},
        {"load W", [](ViewerSequenceTest& t) { t.load(t.files[3]); }},
        {"remove C", [](ViewerSequenceTest& t) { t.remove_recording(t.files[2]); }},
        {"load C", [](ViewerSequenceTest& t) { t.load(t.files[2]); }},
        {"remove M", [](ViewerSequenceTest& t) { t.remove_recording(t.files[4]); }},
        {"load M", [](ViewerSequenceTest& t) { t.load(t.files[4]); }},
        {"axis editor, Cancel", [](ViewerSequenceTest& t) { t.axis_editor_cancelled(); }},
        {"legend side", [](ViewerSequenceTest& t) { t.next_legend_side(); }},
        {"window size", [](ViewerSequenceTest& t) { t.next_window_size(); }},
        {"print at 300 dpi", [](ViewerSequenceTest& t) { t.print_300dpi(); }},
    };
    for (int i = 0; i < 80 && !HasFatalFailure(); ++i) {
        const Step& s = steps[rng.bounded(quint32(steps.size()))];
        s.act(*this);
        check_invariants(std::to_string(i) + " " + s.name);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ViewerWalkTest, ::testing::Range(quint32(1), quint32(21)));

TEST_F(ViewerSequenceTest, WaterLevelsHaveAWayBackWhateverIsRemovedOrLoaded)
{
    open_viewer(2);
    auto* wl = v->findChild<QToolButton*>("switch_raw_wl_btn");
    auto* exp = v->findChild<QToolButton*>("export_btn");
    EXPECT_FALSE(wl->isVisibleTo(v.get()));
    // Each removal of the last recording with water levels, by its own button and by "Empty List".
    // Readings drawn once C is loaded: A 30 × (P1, T), B 40 × (P1, T), C 25 × (P1, T, conductivity).
    const std::vector<std::pair<Step, int>> removals{
        {{"W removed", [](ViewerSequenceTest& t) { t.remove_recording(t.files[3]); }}, 60 + 80 + 75},
        {{"Empty List", [](ViewerSequenceTest& t) { t.empty_list(); }}, 75},
    };
    for (const auto& [s, points] : removals) {
        load(files[3]);
        ASSERT_TRUE(wl->isVisibleTo(v.get())) << s.name;
        click("switch_raw_wl_btn");
        check_invariants(std::string("water levels before ") + s.name);
        ASSERT_TRUE(v->_WL_calculated());
        EXPECT_FALSE(exp->isEnabled());
        EXPECT_GT(points_drawn(), 0);
        s.act(*this);
        check_invariants(s.name);
        EXPECT_FALSE(v->_WL_calculated()) << s.name;
        EXPECT_FALSE(wl->isVisibleTo(v.get())) << s.name;
        EXPECT_TRUE(exp->isEnabled()) << s.name;
        EXPECT_TRUE(wl->toolTip().endsWith("View Calculated Waterlevel(s)")) << wl->toolTip().toStdString();
        // Recordings loaded afterwards are drawn as readings.
        load(files[2]);
        check_invariants(std::string("C loaded after ") + s.name);
        EXPECT_EQ(points_drawn(), points) << s.name;
    }
}

TEST_F(ViewerSequenceTest, TheLockFreezesWhatIsShownInEachState)
{
    open_viewer(1);
    load(files[2]); // C reads -0.5 .. -0.26 bar beside A's 1 .. 1.58
    check_invariants("A and C");
    const auto shown = ranges();
    ASSERT_LE(shown[0].lower, -0.5);
    ASSERT_GE(shown[0].upper, 1.58);
    for (int mode : {1, 2}) {
        click("lock_icon");
        ASSERT_EQ(v->_axis_mode(), mode);
        check_invariants("lock " + std::to_string(mode));
        for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd}) {
            EXPECT_FALSE(v->axis_state().is_automatic(a));
            EXPECT_NEAR(axis_of(a)->range().lower, shown[int(a)].lower, 1e-9) << int(a);
            EXPECT_NEAR(axis_of(a)->range().upper, shown[int(a)].upper, 1e-9) << int(a);
        }
        // A recording loaded now leaves the locked ranges as they are.
        load(mode == 1 ? files[1] : files[3]);
        check_invariants("lock " + std::to_string(mode) + ", recording loaded");
        EXPECT_SAME_RANGES(shown);
        remove_recording(mode == 1 ? files[1] : files[3]);
        check_invariants("lock " + std::to_string(mode) + ", recording removed");
    }
    click("lock_icon");
    check_invariants("lock back at Auto");
    load(files[1]);
    check_invariants("B loaded at Auto");
    EXPECT_GE(chart().left()->range().upper, 4.95);
}

TEST_F(ViewerSequenceTest, TheLockKeepsARangePerQuantity)
{
    open_viewer(1);
    load(files[3]); // W: pressures 1.2 .. 1.39 bar over air of 1 bar, levels about 2 .. 4 m
    click("lock_icon");
    check_invariants("lock");
    const QCPRange bar = chart().left()->range();
    // Levels under the lock: all in view, not under the bar numbers.
    click("switch_raw_wl_btn");
    check_invariants("water levels, locked");
    ASSERT_TRUE(v->_WL_calculated());
    EXPECT_FALSE(v->axis_state().is_automatic(ChartAxis::Left));
    int levels = 0, in_view = 0;
    for (int i = 0; i < chart().graphCount(); ++i)
        for (auto it = chart().graph(i)->data()->constBegin(); it != chart().graph(i)->data()->constEnd(); ++it)
            ++levels, in_view += contains(chart().left()->range(), it->value);
    EXPECT_GT(levels, 0);
    EXPECT_EQ(in_view, levels);
    const QCPRange metres = chart().left()->range();
    // Each quantity gets its own range back.
    click("switch_raw_wl_btn");
    check_invariants("readings, locked");
    EXPECT_DOUBLE_EQ(chart().left()->range().lower, bar.lower);
    EXPECT_DOUBLE_EQ(chart().left()->range().upper, bar.upper);
    click("switch_raw_wl_btn");
    check_invariants("water levels again");
    EXPECT_DOUBLE_EQ(chart().left()->range().lower, metres.lower);
    EXPECT_DOUBLE_EQ(chart().left()->range().upper, metres.upper);
    // Removing W goes back to the readings, in their own range.
    remove_recording(files[3]);
    check_invariants("W removed");
    EXPECT_FALSE(v->_WL_calculated());
    EXPECT_DOUBLE_EQ(chart().left()->range().lower, bar.lower);
    EXPECT_DOUBLE_EQ(chart().left()->range().upper, bar.upper);
}

TEST_F(ViewerSequenceTest, AnAxisEditChangesThatAxisOnlyAndCancelRestoresAll)
{
    open_viewer(3);
    const auto before = ranges();
    // Enter on the right axis's maximum fixes the right axis at its shown minimum .. 60.
    axis_editor(chart().right(), [](QDialog* d) {
        enter(d, "max_ed", "60");
        press(d, "ok_btn");
    });
    check_invariants("right max 60");
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Left));
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Right2nd));
    EXPECT_DOUBLE_EQ(chart().right()->range().upper, 60);
    EXPECT_NEAR(chart().right()->range().lower, before[1].lower, 0.0005); // as the editor showed it
    EXPECT_NEAR(chart().left()->range().lower, before[0].lower, 1e-9);
    EXPECT_NEAR(chart().left()->range().upper, before[0].upper, 1e-9);

    // Edits on the left axis, then Cancel: every axis as it was when the editor opened.
    const auto opened = ranges();
    axis_editor(chart().left(), [](QDialog* d) {
        enter(d, "max_ed", "3");
        enter(d, "min_ed", "2");
        press(d, "cancel_btn");
    });
    check_invariants("left edited, Cancel");
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Left));
    EXPECT_FALSE(v->axis_state().is_automatic(ChartAxis::Right));
    for (int a = 0; a < 3; ++a) {
        EXPECT_DOUBLE_EQ(ranges()[a].lower, opened[a].lower) << a;
        EXPECT_DOUBLE_EQ(ranges()[a].upper, opened[a].upper) << a;
    }

    // A typed maximum below the typed minimum: the same range the right way round.
    axis_editor(chart().left(), [](QDialog* d) {
        d->findChild<QLineEdit*>("min_ed")->setText("5");
        d->findChild<QLineEdit*>("max_ed")->setText("1");
        press(d, "ok_btn");
    });
    check_invariants("left 5 .. 1");
    EXPECT_DOUBLE_EQ(chart().left()->range().lower, 1);
    EXPECT_DOUBLE_EQ(chart().left()->range().upper, 5);

    // A value no axis can show is refused with a message; the range stays.
    const int asked = prompts->requests.size();
    axis_editor(chart().left(), [](QDialog* d) {
        enter(d, "max_ed", "1E300");
        press(d, "ok_btn");
    });
    check_invariants("left max 1e300");
    EXPECT_GT(prompts->requests.size(), asked + 1);
    EXPECT_DOUBLE_EQ(chart().left()->range().lower, 1);
    EXPECT_DOUBLE_EQ(chart().left()->range().upper, 5);
    EXPECT_EQ(v->findChild<QLineEdit*>("left_max")->text(), testenv::userNumbers("5.000"));

    // The tool panel's left maximum leaves the automatic second right axis alone.
    click("reset_chart");
    type_left_max("4");
    check_invariants("left max typed");
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Right));
    EXPECT_TRUE(v->axis_state().is_automatic(ChartAxis::Right2nd));
    EXPECT_DOUBLE_EQ(chart().left()->range().upper, 4);
}

TEST_F(ViewerSequenceTest, TheEmptyViewerShowsTheHourAroundNowInAFullPlot)
{
    open_viewer(0);
    check_invariants("empty viewer");
    const double now = Now();
    EXPECT_NEAR(chart().bottom()->range().lower, now - 1.0 / 24, 1.0 / 1440);
    EXPECT_NEAR(chart().bottom()->range().upper, now + 1.0 / 24, 1.0 / 1440);
    for (const QSize& size : {QSize(1366, 768), QSize(1024, 700)}) {
        v->resize(size);
        settle();
        check_invariants("empty viewer " + std::to_string(size.width()));
    }
}

namespace {

// A screen as the window has it maximised: the screen less a task bar.
struct SweepScreen {
    const char* name;
    QSize window;
};

} // namespace

// The layout with 1 to 40 recordings on every screen the program allows, under
// every time format and spans from seconds to a year, with the legend on each
// side, turned and multi-line labels, and the tools, overview and table open or
// closed: the plot keeps its least size, every axis shows two distinct labels
// apart, and every legend entry shown lies inside the chart and stays readable.
// The options are sampled: each layout takes the next of every option's values,
// with periods that are prime to each other, so the pairs of options meet.
// One viewer of 1, 4, 12, 20 or 40 recordings per test, its fifteen layouts
// numbered on from the layouts of the fewer recordings before it.
class ViewerLayoutSweep : public ViewerSequenceTest, public ::testing::WithParamInterface<int> {};

constexpr int kSweepRecordings[] = {1, 4, 12, 20, 40};
constexpr int kLayoutsPerViewer = 15;

TEST_P(ViewerLayoutSweep, EveryLayoutKeepsThePlotItsLabelsAndAReadableLegend)
{
    const int recordings = kSweepRecordings[GetParam()];
    for (int i = files.size(); i < recordings; ++i)
        files << write(QString("r%1.WZ5").arg(i),
                       ranged_recording(1000 + i, 41060.5 + i * 0.001, 20, 1.0 + i * 0.01, 0.01, 10, 0.05, i % 3 == 0));
    const SweepScreen screens[] = {{"1024x768", {1024, 728}}, {"1366x768", {1366, 728}}, {"1920x1080", {1920, 1040}}};
    constexpr double kSecondDay = 1.0 / 86400;
    const double spans[] = {5 * kSecondDay, 600 * kSecondDay, 3 / 24.0, 1.5, 31.0, 400.0};
    const int formats = viewer::time_format_names().size();
    int layouts = GetParam() * kLayoutsPerViewer;
    {
        open_viewer(0);
        for (int i = 0; i < recordings; ++i)
            v->load_file_from_main(files[i]);
        settle();
        for (const SweepScreen& screen : screens) {
            for (int k = 0; k < 5 && !HasFatalFailure(); ++k, ++layouts) {
                const int n = layouts;
                const int side = n % 4, angle = n % 3, format = (n * 5 + recordings) % formats;
                const bool multiline = n % 5 < 2, tools = n % 7 < 4, overview = n % 2 == 0, table = n % 11 < 5;
                const double span = spans[n % std::size(spans)];
                std::ostringstream what;
                what << recordings << " recordings on " << screen.name << ", legend side " << side << ", angle "
                     << angle << ", format " << format << (multiline ? ", multi-line" : "") << (tools ? ", tools" : "")
                     << (overview ? ", overview" : "") << (table ? ", table" : "") << ", span " << span << " d";
                SCOPED_TRACE(what.str());
                v->resize(screen.window);
                for (int turn = 0; turn < 4 && v->_legend_position() != side; ++turn)
                    next_legend_side();
                const auto open = [&](const char* panel, const char* button, bool on) {
                    if (v->findChild<QWidget*>(panel)->isVisibleTo(v.get()) != on)
                        click(button);
                };
                open("chart_tool_panel", "chart_tool_SpeedButton", tools);
                open("record_overview_carrier_panel", "record_overview_SpeedButton", overview);
                open("table_ScrollBox", "table_view_SpeedButton", table);
                v->findChild<QComboBox*>("bottom_axis_label_angle")->setCurrentIndex(angle);
                if (v->findChild<QCheckBox*>("bottom_axis_multiline")->isChecked() != multiline)
                    click("bottom_axis_multiline");
                v->findChild<QComboBox*>("format_combo")->setCurrentIndex(format);
                const double start = 41060.5 + 0.37 * (n % 3);
                chart().bottom()->setRange(start, start + span);
                settle();
                check_layout();
                if (HasFailure())
                    return;
            }
        }
        v.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, ViewerLayoutSweep, ::testing::Range(0, int(std::size(kSweepRecordings))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(kSweepRecordings[info.param]);
                         });

// Twenty recordings with Chart Tools open and labels turned upwards, on the
// two smaller screens; the figures are told (and pictured when
// QUARLO_SWEEP_SHOTS names a folder).
TEST_F(ViewerSequenceTest, TwentyRecordingsWithToolsAndTurnedLabelsKeepThePlot)
{
    for (int i = files.size(); i < 20; ++i)
        files << write(QString("r%1.WZ5").arg(i),
                       ranged_recording(1000 + i, 41060.5 + i * 0.001, 20, 1.0 + i * 0.01, 0.01, 10, 0.05, i % 3 == 0));
    open_viewer(20);
    click("chart_tool_SpeedButton");
    ASSERT_TRUE(v->findChild<QWidget*>("chart_tool_panel")->isVisibleTo(v.get()));
    v->findChild<QComboBox*>("bottom_axis_label_angle")->setCurrentIndex(1);
    settle();
    ASSERT_GT(std::fabs(chart().bottom()->tickLabelRotation()), 45);
    for (const SweepScreen& screen : {SweepScreen{"1024x768", {1024, 728}}, SweepScreen{"1366x768", {1366, 728}}}) {
        SCOPED_TRACE(screen.name);
        v->resize(screen.window);
        settle();
        check_layout();
        const QRect plot = chart().axisRect()->rect();
        std::cout << screen.name << ": plot " << plot.width() << "x" << plot.height();
        for (QCPAxis* axis : {chart().bottom(), chart().left(), chart().right(), chart().custom1()}) {
            if (!axis->visible())
                continue;
            QStringList shown;
            for (int i = 0; i < axis->tickVector().size(); ++i)
                if (axis->range().contains(axis->tickVector()[i]))
                    shown << axis->tickVectorLabels().value(i).replace('\n', ' ');
            std::cout << "; [" << axis->label().toStdString() << "] " << shown.join(" | ").toStdString();
        }
        std::cout << std::endl;
        if (const QString shots = qEnvironmentVariable("QUARLO_SWEEP_SHOTS"); !shots.isEmpty())
            v->grab().save(shots + QString("/twenty_%1.png").arg(screen.name));
    }
}
