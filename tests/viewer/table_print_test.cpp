#include "viewer_fixture.h"
#include "test_env.h"

#include "viewer/tab_ruler.h"
#include "viewer/table_window.h"

#include "platform/ini_file.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>

using viewertest::ViewerTest;

namespace {

// The three-instant test recording, continued to `rows` instants a minute apart.
std::unique_ptr<T_MesuredData> recording_of(int rows)
{
    // The loop starts at the marks already present, so their readings stay as they are and `rows`
    // below three does not shorten the recording. An added mark i reads 10 + i on channel 1, for
    // example 13 for the fourth.
    auto r = std::make_unique<T_MesuredData>(wz5test::recording(0x0002));
    r->file_name = "/data/a.WZ5";
    for (int i = r->time_list().count(); i < rows; ++i) {
        auto m = std::make_unique<T_TimeMark>(r->start_time + i / 1440.0);
        m->add_ch_and_val({1, 10.0 + i});
        r->add_time_mark(std::move(m));
    }
    return r;
}

// Returns -1 when pdfinfo gives no page count, be it for a missing file or a missing program, so a
// failed run cannot pass for a document of some length.
int pdf_pages(const QString& path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(testenv::patienceMs);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class TablePrinting : public ViewerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last; the scripted services are installed
        // and removed in between.
        ViewerTest::SetUp();
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
        opener = std::make_shared<platform::RecordingOpener>();
        platform::setOpener(opener);
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        platform::setOpener(nullptr);
        ViewerTest::TearDown();
    }
    // Sets up the window's own printer, which its print commands then use. A4 matters here: the
    // tests count on 73 rows a page.
    static void to_pdf(Tany_table_from& w, const QString& path)
    {
        w.printer().setOutputFormat(QPrinter::PdfFormat);
        w.printer().setOutputFileName(path);
        w.printer().setPageSize(QPageSize(QPageSize::A4));
    }
    // Holds the queued answers and a log of the requests made. The log grows over several
    // commands, so a test that indexes into it again clears it first.
    std::shared_ptr<platform::ScriptedPrompts> prompts;
    std::shared_ptr<platform::RecordingOpener> opener;
};

} // namespace

TEST_F(TablePrinting, ATableOfSeveralPagesAsksFirstAndOpensThePdfItWrote)
{
    // 146 rows are exactly two pages of 73, enough to bring up the question about the page count.
    auto rec = recording_of(146);
    Tany_table_from w(*rec, 0);
    const QString pdf = folder + "/table.pdf";
    to_pdf(w, pdf);
    prompts->pushResult(platform::mrOk); // print dialog
    prompts->pushResult(platform::mrOk); // the page count
    w.print_table();
    ASSERT_EQ(prompts->requests.size(), 2);
    EXPECT_EQ(prompts->requests[1].text, "Please Note !\n\rPrinting the selected table will generate 2 pages");
    EXPECT_EQ(pdf_pages(pdf), 2);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), pdf);

    // Cancelled at the page count: no file, nothing opened.
    QFile::remove(pdf);
    prompts->pushResult(platform::mrOk);
    prompts->pushResult(platform::mrCancel);
    w.print_table();
    // The PDF of the first print was removed above, so a file found here could only come from the
    // cancelled one. The opener's log still holds that first print, hence the size of 1.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(opener->opened.size(), 1);

    // No program shows PDFs: the file is there and the user is told where.
    opener->result = false;
    // Cleared so that the indices below count this print alone: print dialog, page count, then the
    // message.
    prompts->requests.clear();
    prompts->pushResult(platform::mrOk);
    prompts->pushResult(platform::mrOk);
    w.print_table();
    EXPECT_EQ(pdf_pages(pdf), 2);
    ASSERT_EQ(prompts->requests.size(), 3);
    EXPECT_EQ(prompts->requests[2].text,
              "The file is saved, but no program to show it was found:\n" + QDir::toNativeSeparators(pdf));
}

TEST_F(TablePrinting, OnePageNeedsNoQuestion)
{
    // The largest table that still fits one A4 page. Only the print dialog is answered; a question
    // about pages would raise the request count to 2.
    auto rec = recording_of(73);
    Tany_table_from w(*rec, 0);
    const QString pdf = folder + "/one.pdf";
    to_pdf(w, pdf);
    prompts->pushResult(platform::mrOk);
    w.print_table();
    EXPECT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(pdf_pages(pdf), 1);
}

TEST_F(TablePrinting, APrintThatCannotBeWrittenIsReportedAndNotOpened)
{
    auto rec = recording_of(3);
    Tany_table_from w(*rec, 0);
    to_pdf(w, folder + "/missing/folder/x.pdf");
    using Print = void (Tany_table_from::*)();
    // Both commands must report failure alike. Three rows fit on one page, so request 0 is the
    // print dialog and request 1 already the message.
    for (const Print print : {&Tany_table_from::print_table, &Tany_table_from::print_info}) {
        prompts->requests.clear();
        prompts->pushResult(platform::mrOk);
        (w.*print)();
        ASSERT_EQ(prompts->requests.size(), 2);
        EXPECT_EQ(prompts->requests[1].text, "Printing failed.");
    }
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(TablePrinting, PrintInfoWritesTheInformationPage)
{
    auto rec = recording_of(3);
    Tany_table_from w(*rec, 0);
    const QString pdf = folder + "/info.pdf";
    to_pdf(w, pdf);
    prompts->pushResult(platform::mrOk);
    w.print_info();
    EXPECT_EQ(prompts->requests.size(), 1);
    EXPECT_GE(pdf_pages(pdf), 1);
    EXPECT_EQ(opener->opened.size(), 1);
    // Cancelled at the print dialog: nothing printed.
    prompts->pushResult(platform::mrCancel);
    w.print_info();
    EXPECT_EQ(opener->opened.size(), 1);
}

TEST_F(TablePrinting, APaperThatHoldsNoRowIsRefused)
{
    auto rec = recording_of(3);
    Tany_table_from w(*rec, 0);
    const QString pdf = folder + "/small.pdf";
    to_pdf(w, pdf);
    // Must follow to_pdf, which sets A4. 30 mm is 300 tenths of a millimetre, less than the 372
    // that a single row needs.
    w.printer().setPageSize(QPageSize(QSizeF(100, 30), QPageSize::Millimeter));
    prompts->pushResult(platform::mrOk);
    w.print_table();
    ASSERT_EQ(prompts->requests.size(), 2);
    EXPECT_EQ(prompts->requests[1].text, "The paper is too small to print the table.");
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(TablePrinting, TabStopsComeFromTheReportSectionAndMoveWithTheirMarkers)
{
    Tmy_ARR stops{};
    stops[0] = 30, stops[1] = 130, stops[2] = 230, stops[3] = 330;
    // Stored before the window is built, since the ruler takes its stops from these settings.
    TIniHandler::getInstance().report_tab_stops(stops);
    auto rec = recording_of(3);
    Tany_table_from w(*rec, 0);
    TTabRuler* ruler = w.tab_ruler();
    ASSERT_TRUE(ruler);
    // Marker 0 stands for stop 30, so its position less 30 is the ruler's zero point. Measuring
    // from there keeps the checks independent of the margin and marker width.
    const int origin = ruler->marker(0)->x() - 30;
    EXPECT_EQ(ruler->marker(1)->x(), origin + 130);
    // Drag marker 1 by 40 pixels to the right, then marker 0 beyond the left edge.
    const auto drag = [&](int i, int dx) {
        // Sends press, move and release straight to the marker. Positions are relative to the
        // marker as it stood at the press; the move names no button of its own but reports the
        // left one as held, as a real drag does.
        QLabel* m = ruler->marker(i);
        const QPointF at(5, 8), to(5 + dx, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, m->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(m, &press);
        QMouseEvent move(QEvent::MouseMove, to, m->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(m, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, m->mapToGlobal(to), Qt::LeftButton, {}, {});
        QApplication::sendEvent(m, &release);
    };
    drag(1, 40);
    drag(0, -100);
    // Marker 1 goes from 130 to 170. Marker 0 would land at 30 - 100 = -70 and is held at 0; the
    // other two stay.
    const TTabRuler::Stops expected{0, 170, 230, 330};
    EXPECT_EQ(ruler->stops(), expected);
    EXPECT_EQ(ruler->marker(1)->x(), origin + 170);
    // A drag has to reach three places: the ruler, the stored settings and the tab positions of
    // the information text.
    const platform::IniFile ini(TIniHandler::getInstance().fileName());
    EXPECT_EQ(ini.readString("Report", "position_0", ""), "0");
    EXPECT_EQ(ini.readString("Report", "position_1", ""), "170");
    const QList<QTextOption::Tab> tabs = w.information()->document()->lastBlock().blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 4);
    EXPECT_EQ(tabs[1].position, 170);
}

TEST_F(TablePrinting, TheExportShowsItsProgressAndTakesNoOtherCommandMeanwhile)
{
    auto rec = recording_of(2000);
    Tany_table_from w(*rec, 0);
    auto* panel = w.findChild<QWidget*>("progress_panel");
    auto* gauge = w.findChild<QProgressBar*>("gauge");
    ASSERT_TRUE(panel && gauge);
    w.show();
    EXPECT_FALSE(panel->isVisible());
    bool seen_busy = false;
    // Runs while the rows are collected, from the export's own event processing.
    QTimer::singleShot(0, &w, [&] {
        seen_busy = panel->isVisible() && !w.isEnabled();
        EXPECT_TRUE(w.export_table().isEmpty()); // a second export is refused
    });
    // One path for one export: the nested call has to be refused without using up an answer.
    prompts->pushPath(folder + "/a.XL");
    EXPECT_FALSE(w.export_table().isEmpty());
    EXPECT_TRUE(seen_busy);
    EXPECT_EQ(gauge->maximum(), 2000);
    // The gauge shows the index of the row last collected, counted from 0, so it ends one short of
    // its maximum.
    EXPECT_EQ(gauge->value(), 1999);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(TablePrinting, A115000RowTableOpensAndScrollsToItsEndAtTheCostOfATenthOfIt)
{
    // The table makes only the rows in view: ten times the rows open and scroll
    // to their end at about the same cost, where a table that touched every row
    // would cost ten times as much. The least of three opens each, taken in
    // turns, leaves out the moments the machine gave to other work.
    const auto openAndScroll = [](T_MesuredData& rec, int rows) {
        // Processor time, not elapsed time, so that waiting for other programs does not count.
        const double start = testenv::processorSeconds();
        Tany_table_from w(rec, 0);
        w.resize(628, 538);
        w.show();
        QTableView* grid = w.data_view();
        grid->scrollToBottom();
        // Pending layout and scroll events are handled first, then the repaint forces the rows at
        // the end to be drawn within the measured span.
        QApplication::processEvents();
        grid->viewport()->repaint();
        const double cost = testenv::processorSeconds() - start;
        EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
        // Without anything to scroll, the check above would hold trivially with 0 equal to 0.
        EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(grid->model()->rowCount(), rows);
        return cost;
    };
    auto tenth = recording_of(11500);
    auto rec = recording_of(115000);
    double tenthCost = std::numeric_limits<double>::infinity();
    double cost = std::numeric_limits<double>::infinity();
    for (int attempt = 0; attempt < 3; ++attempt) {
        tenthCost = std::min(tenthCost, openAndScroll(*tenth, 11500));
        cost = std::min(cost, openAndScroll(*rec, 115000));
    }
    RecordProperty("open_and_scroll_ms", int(cost * 1000));
    RecordProperty("tenth_open_and_scroll_ms", int(tenthCost * 1000));
    // Work on every row would make the ratio about 10 and work on the visible rows about 1; a
    // limit of 3 tells them apart and leaves room for noise.
    EXPECT_LT(cost, 3 * tenthCost) << cost << " s of processor time, a tenth of the rows " << tenthCost << " s";
}

TEST_F(ViewerTest, ColumnsWidenToTheirLongestTextInBothGridsAndFollowTheHeader)
{
    T_CH_ARR names = TIniHandler::getInstance().channel_long_names();
    // A short channel name, so that the longest reading and not the heading decides the width of
    // column 4.
    names[1] = "P1";
    TIniHandler::getInstance().channel_long_names(names);
    // The longest reading is the last of a table longer than one walk of the columns.
    auto rec = recording_of(2999);
    // Three days are 4320 minutes, past the last of the 2999 minute marks, so this reading becomes
    // row 3000 and the list stays in order of time.
    auto last = std::make_unique<T_TimeMark>(rec->start_time + 3.0);
    last->add_ch_and_val({1, 123456789.125});
    rec->add_time_mark(std::move(last));
    rec->viewer_options.selected_channels = 0x0002;
    rec->device_info.ConfigWaterLevel = true;
    Tany_table_from w(*rec, 0);
    auto* header = w.findChild<QTableWidget*>("header_grid");
    QTableView* grid = w.data_view();
    ASSERT_TRUE(header);
    // Columns are fitted piece by piece from the event loop; the widths are final only once
    // fitting_columns turns false.
    while (w.fitting_columns())
        QCoreApplication::processEvents();
    const int pt = QFontInfo(grid->font()).pointSize();
    EXPECT_EQ(header->columnWidth(0), 80);
    EXPECT_EQ(grid->columnWidth(0), 80);
    // The fitted width is one point size per character: nine digits, the point and three decimals
    // make 13.
    EXPECT_EQ(header->columnWidth(4), 13 * pt); // "123456789.125"
    EXPECT_EQ(grid->columnWidth(4), 13 * pt);

    // The user drags the line right of the header's column 4; the data column follows,
    // also after a unit change rebuilds the grids.
    const int edge = header->columnViewportPosition(4) + header->columnWidth(4);
    const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, 5), header->viewport()->mapToGlobal(QPointF(x, 5)), button, buttons, {});
        QApplication::sendEvent(header->viewport(), &e);
    };
    mouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, edge + 60, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, edge + 60, Qt::LeftButton, {});
    EXPECT_EQ(header->columnWidth(4), 13 * pt + 60);
    EXPECT_EQ(grid->columnWidth(4), 13 * pt + 60);
    // Rebuilding the grids must not fit the column again and lose the 60 pixels the user added.
    w.refresh_units();
    EXPECT_EQ(grid->columnWidth(4), 13 * pt + 60);
    auto* wl_header = w.findChild<QTableWidget*>("wl_header_grid");
    auto* wl_grid = w.findChild<QTableView*>("wl_grid");
    ASSERT_TRUE(wl_header && wl_grid);
    EXPECT_EQ(wl_grid->columnWidth(0), 80);
    // The water level pair is linked in the same way, and a width set by code has to carry over
    // just like a dragged one.
    wl_header->setColumnWidth(4, 150);
    EXPECT_EQ(wl_grid->columnWidth(4), 150);
}
