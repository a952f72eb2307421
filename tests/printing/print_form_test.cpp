// The page-layout window driven through its controls: adding, naming,
// selecting and storing elements, charts from the viewer, templates, the
// page size, the preview and the PDF read back by poppler.

#include "common/enter_table.h"
#include "common/paste_keys.h"
#include "common/habits.h"
#include "common/key_edits.h"
#include "config_env.h"
#include "modal.h"
#include "pdf_reader.h"
#include "test_env.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "core/markierungen.h"
#include "data/measurement_list.h"
#include "data/output_target.h"
#include "platform/opener.h"
#include "platform/print_engine.h"
#include "platform/prompt.h"
#include "printing/nice_preview.h"
#include "printing/font_color_dialog.h"
#include "printing/print_form.h"
#include "printing/tabledefine.h"

#include <QApplication>
#include <QAction>
#include <QPrinterInfo>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QPainter>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTextLayout>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <map>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeSvg(const QString& path, QSize size)
{
    QSvgGenerator gen;
    gen.setFileName(path);
    gen.setSize(size);
    gen.setViewBox(QRect(QPoint(0, 0), size));
    QPainter p(&gen);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::yellow);
}

struct PrintForm : ::testing::Test {
    testenv::ScopedConfig config;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    std::unique_ptr<Tprinting_form> form;
    QString exportDir;

    void SetUp() override
    {
        platform::setPromptService(prompts);
        platform::setOpener(opener);
        ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
        exportDir = testenv::freshDir(QStringLiteral("export"));
        TIniHandler::getInstance().ExportDir(exportDir);
        T_Mesured_Data_List::resetInstance();
        form = std::make_unique<Tprinting_form>();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        T_Mesured_Data_List::resetInstance();
        platform::setPromptService(nullptr);
        platform::setOpener(nullptr);
    }
    void click(const char* name)
    {
        auto* b = form->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); }
    void setEdit(const char* name, int v)
    {
        edit(name)->setText(QString::number(v));
        QTest::keyClick(edit(name), Qt::Key_Return);
    }
    void doubleClick(const QString& element)
    {
        QWidget* c = form->control(element);
        ASSERT_TRUE(c);
        QEvent::Type t = QEvent::MouseButtonDblClick;
        QMouseEvent e(t, QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &e);
    }
    // A loaded recording, selected, the fields' source.
    static void addRecording(int serial, const QString& file)
    {
        auto rec = std::make_unique<T_MesuredData>();
        rec->device_info.SN = serial;
        rec->file_name = file;
        rec->record_number = QStringLiteral("1");
        rec->selected = true;
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
    }
    // The viewer's first chart, 600x300, on the layout and moved by the user.
    void chartMovedTo(int x, int y)
    {
        writeSvg(exportDir + "/temp_1.svg", QSize(600, 300));
        form->load_graf();
        doubleClick("Graph_1");
        setEdit("x_ed", x);
        setEdit("y_ed", y);
        form->end_selection();
    }
    QString pdf(const QString& name)
    {
        const QString path = exportDir + QStringLiteral("/pdf/") + name;
        prompts->pushPath(path);
        form->findChild<QAction*>(QStringLiteral("create_pdf"))->trigger();
        return path;
    }
};

} // namespace

TEST(NicePreview, PageSizeFromPrinterResolution)
{
    EXPECT_EQ(TNicePreview::pageSizeFor(600, 600, 4960, 7016), QSize(794, 1123));
    EXPECT_EQ(TNicePreview::pageSizeFor(360, 360, 3060, 3960), QSize(816, 1056));
}

TEST(NicePreview, TabStopsOfAPreviewLine)
{
    EXPECT_EQ(TNicePreview::tab_positions({"a", "b"}, 53, 10), (std::vector<int>{53, 100}));
    EXPECT_EQ(TNicePreview::tab_positions({"a", "", "b"}, 53, 10), (std::vector<int>{53, 100, 150}));
    EXPECT_EQ(TNicePreview::tab_positions({"plain"}, 53, 10), (std::vector<int>{53}));
}

TEST_F(PrintForm, NewTextBoxesAreNamedByTheFirstFreeNumber)
{
    click("new_text_btn");
    click("new_text_btn");
    ASSERT_EQ(form->elements().size(), 2u);
    EXPECT_EQ(form->elements()[0]->_name, "Text_0");
    EXPECT_EQ(form->elements()[1]->_name, "Text_1");
    for (const auto& e : form->elements())
        EXPECT_EQ(QRect(e->_x, e->_y, e->_w, e->_h), QRect(50, 50, 200, 100));

    Tprinting_form other;
    auto* list = other.findChild<QListWidget*>(QStringLiteral("element_list"));
    other.add_text_element();
    list->setCurrentRow(0);
    QTest::mouseClick(other.findChild<QToolButton*>("trash_btn"), Qt::LeftButton);
    other.add_text_element();
    ASSERT_EQ(other.elements().size(), 1u);
    EXPECT_EQ(other.elements()[0]->_name, "Text_0");
    EXPECT_EQ(list->count(), 1);
}

TEST_F(PrintForm, SelectingShowsOnlyThePanelOfItsKindAndPositionEditsMoveIt)
{
    click("new_text_btn");
    form->table_define().set_values(4, 3);
    prompts->pushResult(platform::mrOk);
    click("new_table_btn");
    doubleClick("Table_0");
    EXPECT_TRUE(form->findChild<QWidget*>("table_panel")->isVisible());
    doubleClick("Table_0"); // a second double-click ends the selection
    EXPECT_FALSE(form->findChild<QWidget*>("table_panel")->isVisible());
    doubleClick("Text_0");
    EXPECT_TRUE(form->findChild<QWidget*>("text_panel")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("table_panel")->isVisible());
    EXPECT_EQ(form->act_name(), "Text_0");
    EXPECT_EQ(form->_text_index(), 0);

    setEdit("x_ed", 120);
    setEdit("w_ed", 1);
    EXPECT_EQ(form->control("Text_0")->geometry(), QRect(120, 50, 1, 100));
    EXPECT_EQ(form->elements()[0]->_x, 120);
    EXPECT_EQ(form->elements()[0]->_w, 1);

    // the handles' notifications only change the edits
    platform::postMessage(form.get(), platform::WM_POSITION_MSG, 2, 77);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit("y_ed")->text(), "77");
    EXPECT_EQ(form->elements()[0]->_y, 50);

    click("left_btn");
    EXPECT_EQ(form->elements()[0]->_x, 48);
    EXPECT_EQ(form->elements()[0]->_y, 50);
}

TEST_F(PrintForm, TableIsAGridWithAThinFirstRowAndAHeaderRow)
{
    form->table_define().set_values(4, 3);
    prompts->pushResult(platform::mrOk);
    click("new_table_btn");
    auto* grid = qobject_cast<QTableWidget*>(form->control("Table_0"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->rowHeight(0), 2);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->columnWidth(c), 60);
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(0xFF, 0xFF, 0xBF));
    EXPECT_EQ(form->elements()[0]->_header_color, kNewTableHeaderColor);

    prompts->pushResult(platform::mrCancel);
    click("new_table_btn");
    EXPECT_EQ(form->elements().size(), 1u);
}

// The readings table takes its captions from the files the readings dialog
// keeps; a user who never named them has none, and that is no error.
TEST_F(PrintForm, ReadingsTableWithoutCaptionFilesIsBuiltWithoutAWord)
{
    const QString root = TWorkingDirHandler::getInstance().data_root();
    ASSERT_TRUE(QDir().mkpath(root));
    QFile::remove(root + "/header.txt");
    QFile::remove(root + "/rows.txt");
    auto rec = std::make_unique<T_MesuredData>();
    rec->record_number = QStringLiteral("1");
    rec->has_user_meas = true;
    rec->user_meas_row = 2;
    rec->user_meas_col = 2;
    rec->user_meas_list = QStringList{"1.5", "12", "1.7", "11"};
    T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
    form->table_define().set_values(2, 2);
    prompts->pushResult(platform::mrOk);
    click("new_table_btn"); // build 1
    prompts->requests.clear(); // the table's own dialog
    doubleClick("Table_0");
    form->insert_template(QStringLiteral("%template_user_meas=0;")); // build 2
    click("left_btn");   // build 3
    click("center_btn"); // build 4
    click("right_btn");  // build 5
    EXPECT_TRUE(prompts->requests.isEmpty());
    auto* grid = qobject_cast<QTableWidget*>(form->control("Table_0"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->item(1, 1)->text(), "");
    EXPECT_EQ(grid->item(2, 1)->text(), "1.5");
    EXPECT_EQ(grid->item(3, 2)->text(), "11");
    const QString printed = pdfcheck::text(pdf("readings.pdf")); // what the table shows it prints
    for (const char* reading : {"1.5", "12", "1.7", "11"})
        EXPECT_TRUE(printed.contains(reading)) << reading << printed.toStdString();
    prompts->requests.clear();

    // A caption file that is there but not the program's own is named once per build.
    testenv::writeFile(root + "/header.txt", QByteArray("Level\r\nTemp\r\n"));
    TUnicodeFile::writeLines(root + "/rows.txt", {"*", "Morning", "Evening"}, UTF16LE);
    click("left_btn");
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, "ERROR reading file : " + root + "/header.txt");
    grid = qobject_cast<QTableWidget*>(form->control("Table_0"));
    EXPECT_EQ(grid->item(1, 0)->text(), "*");
    EXPECT_EQ(grid->item(3, 0)->text(), "Evening");
    EXPECT_EQ(grid->item(1, 1)->text(), "");
}

TEST_F(PrintForm, DeleteKeyActsOnlyFromTheListOrThePage)
{
    click("new_text_btn");
    auto* list = form->findChild<QListWidget*>(QStringLiteral("element_list"));
    list->setCurrentRow(0);
    auto* box = qobject_cast<QPlainTextEdit*>(form->control("Text_0"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(form->elements().size(), 1u);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(form->elements().size(), 0u);
}

// After Del no element is chosen: the list marks none, and the place edits show no place and take
// none until an element is chosen again.
TEST_F(PrintForm, AfterDelThePlaceEditsShowNoPlace)
{
    click("new_text_btn");
    click("new_text_btn");
    doubleClick("Text_0");
    auto* list = form->findChild<QListWidget*>(QStringLiteral("element_list"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(form->elements().size(), 1u);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->currentRow(), -1);
    for (const char* name : {"x_ed", "y_ed", "w_ed", "h_ed"}) {
        EXPECT_EQ(edit(name)->text(), "") << name;
        EXPECT_FALSE(edit(name)->isEnabled()) << name;
    }
    doubleClick("Text_1");
    EXPECT_EQ(edit("w_ed")->text(), "200");
    EXPECT_TRUE(edit("w_ed")->isEnabled());
}

// A landscape page is shorter: an element low on the portrait page moves up onto it, whole, and the
// user is told which; the PDF holds it.
TEST_F(PrintForm, AnElementOffAShorterPageMovesOntoItAndIsNamed)
{
    click("new_text_btn");
    doubleClick("Text_0");
    const QWidget* layout = form->findChild<QWidget*>("layout");
    const QSize portrait = layout->size();
    setEdit("y_ed", portrait.height() - 100);
    form->end_selection();
    prompts->requests.clear();
    form->preview()._orientation(QStringLiteral("Landscape"));
    form->fit_layout_to_printer();
    const QSize landscape = layout->size();
    ASSERT_LT(landscape.height(), portrait.height());
    EXPECT_EQ(form->elements()[0]->_y, landscape.height() - 100);
    EXPECT_EQ(form->control("Text_0")->geometry(), QRect(50, landscape.height() - 100, 200, 100));
    ASSERT_EQ(prompts->requests.size(), 1u);
    EXPECT_TRUE(prompts->requests[0].text.contains("Text_0")) << prompts->requests[0].text.toStdString();
    // As the page was before, nothing moves and nothing is said.
    prompts->requests.clear();
    form->fit_layout_to_printer();
    EXPECT_TRUE(prompts->requests.isEmpty());
}

// The place edits show where the chosen element is after Page Setup moved it onto a shorter page
// (chosen with its handles, or left chosen by an alignment), and show no place after a template
// load: a Return there takes nothing the user did not type.
TEST_F(PrintForm, AfterPageSetupAndATemplateLoadThePlaceEditsShowWhereTheElementIs)
{
    const QString path = exportDir + "/place.XML";
    for (const char* road : {"handles on", "aligned", "template loaded"}) {
        SCOPED_TRACE(road);
        while (!form->elements().empty()) {
            auto* list = form->findChild<QListWidget*>(QStringLiteral("element_list"));
            list->setCurrentRow(0);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
        }
        form->preview()._orientation(QStringLiteral("Portrait"));
        form->fit_layout_to_printer();
        click("new_text_btn");
        doubleClick("Text_0");
        const QWidget* layout = form->findChild<QWidget*>("layout");
        setEdit("y_ed", layout->height() - 100);
        if (QLatin1String(road) != QLatin1String("handles on"))
            click("left_btn");
        prompts->requests.clear();
        if (QLatin1String(road) == QLatin1String("template loaded")) {
            form->save_template_file(path);
            setEdit("y_ed", 10);
            form->load_template_file(path);
            for (const char* name : {"x_ed", "y_ed", "w_ed", "h_ed"}) {
                EXPECT_EQ(edit(name)->text(), "") << name;
                EXPECT_FALSE(edit(name)->isEnabled()) << name;
            }
            continue;
        }
        form->preview()._orientation(QStringLiteral("Landscape"));
        form->fit_layout_to_printer();
        const T_print_element& e = *form->elements()[0];
        ASSERT_EQ(e._y, layout->height() - 100);
        // Page Setup ends a choice made with handles; an aligned element stays chosen.
        if (QLatin1String(road) == QLatin1String("aligned")) {
            EXPECT_EQ(edit("x_ed")->text(), QString::number(e._x));
            EXPECT_EQ(edit("y_ed")->text(), QString::number(e._y));
            EXPECT_EQ(edit("w_ed")->text(), "200");
            EXPECT_EQ(edit("h_ed")->text(), "100");
            QTest::keyClick(edit("y_ed"), Qt::Key_Return);
            EXPECT_EQ(form->elements()[0]->_y, layout->height() - 100);
        } else {
            EXPECT_EQ(edit("y_ed")->text(), "");
            EXPECT_FALSE(edit("y_ed")->isEnabled());
        }
        EXPECT_EQ(prompts->requests.size(), 1) << "only the move onto the page is told";
    }
    form->preview()._orientation(QStringLiteral("Portrait"));
}

TEST_F(PrintForm, TypedTextStaysAndFieldsAreKeptWhenStored)
{
    addRecording(12345, {});
    click("new_text_btn");
    doubleClick("Text_0");
    form->insert_template(QStringLiteral("%template_serial=0;"));
    auto* box = qobject_cast<QPlainTextEdit*>(form->control("Text_0"));
    EXPECT_EQ(box->toPlainText(), "12345");
    box->moveCursor(QTextCursor::Start);
    box->insertPlainText(QStringLiteral("SN "));
    prompts->pushResult(platform::mrCancel); // the font dialog
    click("textfont_btn");
    box = qobject_cast<QPlainTextEdit*>(form->control("Text_0"));
    EXPECT_EQ(box->toPlainText(), "SN 12345");
    EXPECT_EQ(form->elements()[0]->_hidden_text, "SN %template_serial=0;");
    EXPECT_TRUE(form->findChild<QWidget*>("template_btn")->isVisibleTo(form.get()));
}

// "Template Structure" writes back into the box it shows, also when that box
// moved in the element list while it was open.
TEST_F(PrintForm, TemplateStructureClosesIntoTheBoxItShows)
{
    addRecording(12345, {});
    click("new_text_btn");
    click("new_text_btn");
    qobject_cast<QPlainTextEdit*>(form->control("Text_0"))->insertPlainText(QStringLiteral("Zero"));
    doubleClick("Text_1");
    form->insert_template(QStringLiteral("%template_serial=0;"));
    click("template_btn");
    ASSERT_TRUE(form->findChild<QWidget*>("template_structure")->isVisible());
    click("up_btn"); // Text_1 is now the first element
    ASSERT_EQ(form->elements()[0]->_name, "Text_1");
    auto* fields = form->findChild<QListWidget*>("template_list");
    ASSERT_EQ(fields->count(), 1);
    fields->setCurrentRow(0);
    click("delete_field_btn");
    QTest::mouseClick(form->findChild<QPushButton*>("structure_close_btn"), Qt::LeftButton);
    EXPECT_EQ(form->element("Text_0")->_hidden_text, "Zero");
    EXPECT_EQ(form->element("Text_1")->_hidden_text, "");
}

TEST_F(PrintForm, ChartsFromTheViewerAreSizedToThePage)
{
    writeSvg(exportDir + "/temp_1.svg", QSize(1600, 800));
    writeSvg(exportDir + "/temp_2.svg", QSize(600, 300));
    form->load_graf();
    form->load_graf();
    ASSERT_EQ(form->elements().size(), 2u);
    const int page = form->page()->width();
    const auto& big = *form->elements()[0];
    EXPECT_EQ(big._name, "Graph_1");
    EXPECT_EQ(big._x, page / 10);
    EXPECT_EQ(big._w, page - page / 5);
    EXPECT_EQ(big._h, int(std::nearbyint(big._w / 2.0)));
    const auto& small = *form->elements()[1];
    EXPECT_EQ(QRect(small._x, small._y, small._w, small._h), QRect(48, 50, 600, 300));
    EXPECT_EQ(form->graph_cnt(), 2);

    form->set_graph_cnt(0);
    EXPECT_TRUE(form->elements().empty());
    EXPECT_TRUE(QFile::exists(exportDir + "/temp_1.svg"));
}

// "Clear and add new Chart" after the user placed a text box and a table on
// the chart and moved it: the new chart takes the old one's place and size
// and its place in the drawing order, so the box and the table stay drawn over
// it on the layout, the preview and the PDF.
TEST_F(PrintForm, AChartClearedForANewOneStaysUnderWhatWasPlacedOnIt)
{
    chartMovedTo(60, 120); // 600x300, opaque yellow
    click("new_text_btn");
    doubleClick("Text_0");
    qobject_cast<QPlainTextEdit*>(form->control("Text_0"))->setPlainText(QStringLiteral("Anchor"));
    setEdit("x_ed", 96);
    setEdit("y_ed", 192);
    setEdit("w_ed", 288);
    setEdit("h_ed", 96);
    form->end_selection();
    form->table_define().set_values(2, 2);
    prompts->pushResult(platform::mrOk);
    click("new_table_btn");
    doubleClick("Table_0");
    setEdit("x_ed", 420);
    setEdit("y_ed", 200);
    form->end_selection();

    // What the viewer's hand-over does for "Clear and add new Chart": the
    // new chart's pictures for the layout and for paper.
    form->set_graph_cnt(0);
    writeSvg(exportDir + "/temp_1.svg", QSize(1600, 800));
    QImage bitmap(1600, 800, QImage::Format_RGB32);
    bitmap.fill(Qt::yellow);
    ASSERT_TRUE(bitmap.save(exportDir + "/temp_1.bmp"));
    form->load_graf();

    QStringList order;
    for (const auto& e : form->elements())
        order << e->_name;
    EXPECT_EQ(order.join(", "), "Graph_1, Text_0, Table_0");
    const auto& chart = *form->element("Graph_1");
    const QRect place(chart._x, chart._y, chart._w, chart._h);
    EXPECT_EQ(place, QRect(60, 120, 600, 300));
    EXPECT_EQ(form->control("Graph_1")->geometry(), place);
    // On the layout the box and the table are on top.
    for (const char* name : {"Text_0", "Table_0"}) {
        QWidget* c = form->control(name);
        QWidget* top = form->page()->childAt(c->geometry().center());
        EXPECT_TRUE(top == c || c->isAncestorOf(top)) << name;
    }
    // Inside the box, beside its word, the box's white shows, not the chart's yellow.
    const QPoint inBox(96 + 250, 192 + 80);
    const auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 100; };
    form->build_preview();
    QImage preview(form->page()->size(), QImage::Format_RGB32);
    preview.fill(Qt::white);
    {
        QPainter p(&preview);
        QPicture page = form->preview().page(0);
        page.play(&p);
    }
    ASSERT_TRUE(yellow(preview.pixel(200, 150))) << "the chart shows in the preview";
    EXPECT_FALSE(yellow(preview.pixel(inBox))) << "the preview";
    const QString file = pdf("replaced.pdf");
    const QString png = exportDir + "/replaced";
    pdfcheck::run(QStringLiteral("pdftoppm"), {"-r", "96", "-png", "-singlefile", file, png});
    const QImage paper(png + ".png");
    ASSERT_FALSE(paper.isNull());
    ASSERT_TRUE(yellow(paper.pixel(200, 150))) << "the chart shows on paper";
    EXPECT_FALSE(yellow(paper.pixel(inBox))) << "the PDF";
}

// A new chart of other proportions than the cleared one (the viewer was
// resized between) takes the cleared chart's place and width without being
// stretched, each time over, and a template saved after it loads back in the
// same drawing order.
TEST_F(PrintForm, AChartClearedForANewOneOfOtherProportionsIsNotStretched)
{
    chartMovedTo(60, 120); // 600x300, opaque yellow
    click("new_text_btn");
    struct Case {
        QSize picture;
        QRect place; // at 60,120, 600 wide, the picture's proportions
    };
    for (const Case& c : {Case{{1600, 1200}, {60, 120, 600, 450}}, Case{{1800, 300}, {60, 120, 600, 100}},
                          Case{{1200, 600}, {60, 120, 600, 300}}}) {
        SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
        form->set_graph_cnt(0);
        writeSvg(exportDir + "/temp_1.svg", c.picture);
        form->load_graf();
        const auto& chart = *form->element("Graph_1");
        EXPECT_EQ(QRect(chart._x, chart._y, chart._w, chart._h), c.place);
    }
    const QString path = exportDir + "/replaced.XML";
    form->save_template_file(path);
    form->load_template_file(path);
    QStringList order;
    for (const auto& e : form->elements())
        order << e->_name;
    EXPECT_EQ(order.join(", "), "Graph_1, Text_0");
}

TEST_F(PrintForm, TemplateLoadContinuesGraphNumbersAndTextCounter)
{
    writeSvg(exportDir + "/temp_3.svg", QSize(100, 50));
    click("new_text_btn");
    click("new_text_btn");
    form->set_graph_cnt(2);
    form->load_graf(); // Graph_3
    const QString path = testenv::freshDir("tmpl") + "/t.XML";
    prompts->pushPath(path);
    form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
    ASSERT_TRUE(QFile::exists(path));

    Tprinting_form other;
    prompts->pushPath(path);
    other.findChild<QAction*>(QStringLiteral("load_item"))->trigger();
    ASSERT_EQ(other.elements().size(), 3u);
    EXPECT_EQ(other.graph_cnt(), 3);
    EXPECT_FALSE(other._opendialog_active);
    other.add_text_element();
    EXPECT_EQ(other.elements().back()->_name, "Text_2");
}

TEST_F(PrintForm, ChartNumberBeyondTheBoundIsRefusedAndTheNextChartIsNumberedSanely)
{
    T_print_layout layout;
    layout.elements.push_back(std::make_unique<T_print_element>());
    layout.elements.back()->_type = print_kind::Graph;
    layout.elements.back()->_name = QStringLiteral("Graph_2147483647");
    const QString path = testenv::freshDir("tmpl") + "/t.XML";
    ASSERT_TRUE(testenv::writeFile(path, template_bytes(layout, {exportDir, exportDir})));
    prompts->pushPath(path);
    form->findChild<QAction*>(QStringLiteral("load_item"))->trigger();
    ASSERT_EQ(prompts->requests.size(), 2); // the open dialog and the refusal
    EXPECT_EQ(prompts->requests[1].text, path + ": Graph_2147483647 has chart number 2147483647, outside 0 to 1000000");
    EXPECT_TRUE(form->elements().empty());

    const int next = form->graph_cnt() + 1; // the viewer writes the chart under this number
    writeSvg(exportDir + QStringLiteral("/temp_%1.svg").arg(next), QSize(100, 50));
    form->load_graf();
    ASSERT_EQ(form->elements().size(), 1u);
    EXPECT_GE(next, 1);
    EXPECT_EQ(form->elements()[0]->_name, QStringLiteral("Graph_%1").arg(next));
}

TEST_F(PrintForm, PictureFromElsewhereIsCopiedIntoTheGraphicsFolder)
{
    const QString outside = testenv::freshDir("outside") + "/pic.png";
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(outside));
    prompts->pushPath(outside);
    click("new_image_btn");
    ASSERT_EQ(form->elements().size(), 1u);
    const QString copy = TIniHandler::getInstance().GrafikDir() + "/pic.png";
    EXPECT_EQ(form->elements()[0]->_path, copy);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(QRect(form->elements()[0]->_x, 50, form->elements()[0]->_w, form->elements()[0]->_h), QRect(48, 50, 40, 20));

    prompts->pushPath(QString()); // cancelled
    click("new_image_btn");
    EXPECT_FALSE(form->_openpicture_active);
    EXPECT_EQ(form->elements().size(), 1u);
}

// A named pipe chosen with "Img+", from elsewhere or in the graphics folder:
// refused at once, naming it, and no element is added.
TEST_F(PrintForm, APipeChosenAsAPictureIsRefusedWithoutWaiting)
{
    const QString gfx = TIniHandler::getInstance().GrafikDir();
    ASSERT_TRUE(QDir().mkpath(gfx));
    for (const QString& pipe : {testenv::freshDir("pipes") + "/pipe.png", gfx + "/pipe.png"}) {
        SCOPED_TRACE(pipe.toStdString());
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Should the window wait on the pipe, a writer comes and leaves after the ceiling.
        std::atomic<bool> done{false};
        auto watchdog = std::async(std::launch::async, [&] {
            for (QDeadlineTimer ceiling(testenv::patienceMs); !done && !ceiling.hasExpired();)
                QThread::msleep(10);
            if (!done)
                ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC));
            return !done;
        });
        prompts->requests.clear();
        prompts->pushPath(pipe);
        click("new_image_btn");
        done = true;
        EXPECT_FALSE(watchdog.get()) << "the window waited on the pipe";
        EXPECT_TRUE(form->elements().empty());
        ASSERT_EQ(prompts->requests.size(), 2u); // the open dialog and the refusal
        EXPECT_TRUE(prompts->requests[1].text.contains(pipe) &&
                    prompts->requests[1].text.contains("not a plain file"))
            << prompts->requests[1].text.toStdString();
    }
}

// Two site photos of one name from two cards: the second gets a name of its
// own, the first element still shows the first photo; the same photo again
// reuses its copy.
TEST_F(PrintForm, PicturesOfOneNameFromTwoFoldersKeepApart)
{
    const QString cardA = testenv::freshDir("cardA") + "/IMG_0001.PNG";
    const QString cardB = testenv::freshDir("cardB") + "/IMG_0001.PNG";
    const QString cardC = testenv::freshDir("cardC") + "/IMG_0001.PNG";
    QImage red(40, 20, QImage::Format_RGB32), blue(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    ASSERT_TRUE(red.save(cardA, "PNG"));
    ASSERT_TRUE(blue.save(cardB, "PNG"));
    ASSERT_TRUE(QFile::copy(cardA, cardC));
    const QString gfx = TIniHandler::getInstance().GrafikDir();
    for (const QString& card : {cardA, cardB, cardC}) {
        prompts->pushPath(card);
        click("new_image_btn");
    }
    ASSERT_EQ(form->elements().size(), 3u);
    EXPECT_EQ(form->elements()[0]->_path, gfx + "/IMG_0001.PNG");
    EXPECT_EQ(form->elements()[1]->_path, gfx + "/IMG_0001_2.PNG");
    EXPECT_EQ(form->elements()[2]->_path, gfx + "/IMG_0001.PNG");
    EXPECT_EQ(testenv::readFile(gfx + "/IMG_0001.PNG"), testenv::readFile(cardA));
    EXPECT_EQ(testenv::readFile(gfx + "/IMG_0001_2.PNG"), testenv::readFile(cardB));
    EXPECT_EQ(QDir(gfx).entryList(QDir::Files).size(), 2);
}

// "Save" writes over a template or makes a new one (also in the templates
// folder), and over no file the programs keep or recording the dialog may
// return.
TEST_F(PrintForm, ASaveReplacesOnlyATemplate)
{
    click("new_text_btn");
    const QString dir = testenv::freshDir("tmpl");
    const QString recording = exportDir + "/r.WZ5";
    ASSERT_TRUE(testenv::writeFile(recording, "recording"));
    ASSERT_TRUE(QFile::link(recording, dir + "/link.XML"));
    for (const QString& path : {recording, dir + "/link.XML", TIniHandler::getInstance().fileName()}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = testenv::readFile(path);
        prompts->requests.clear();
        prompts->pushPath(path);
        form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
        EXPECT_EQ(testenv::readFile(path), before);
        ASSERT_EQ(prompts->requests.size(), 2); // the dialog and the refusal
    }
    const QString inFolder = TIniHandler::getInstance().TemplateDir() + "/mine.XML";
    for (int round = 0; round < 2; ++round) { // made, then replaced
        prompts->requests.clear();
        prompts->pushPath(inFolder);
        form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
        EXPECT_EQ(prompts->requests.size(), 1);
        EXPECT_TRUE(QFile::exists(inFolder));
    }
}

// A template in the templates folder that an editor saved again in UTF-8 keeps the
// "utf-16" of its declaration; it loads, and Save writes over it as over any template.
TEST_F(PrintForm, ATemplateAnEditorSavedInUtf8LoadsAndIsSavedOver)
{
    click("new_text_btn");
    const QString path = TIniHandler::getInstance().TemplateDir() + "/edited.XML";
    prompts->pushPath(path);
    form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
    const QByteArray saved = testenv::readFile(path);
    ASSERT_TRUE(saved.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    ASSERT_TRUE(text.contains(QStringLiteral("encoding=\"utf-16\"")));
    for (const QByteArray& edited : {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text.toUtf8()}) {
        ASSERT_TRUE(testenv::writeFile(path, edited));
        Tprinting_form other;
        prompts->requests.clear();
        prompts->pushPath(path);
        other.findChild<QAction*>(QStringLiteral("load_item"))->trigger();
        ASSERT_EQ(other.elements().size(), 1u);
        other.add_text_element();
        prompts->pushPath(path);
        other.findChild<QAction*>(QStringLiteral("save_item"))->trigger();
        EXPECT_EQ(prompts->requests.size(), 2u); // the open and the save dialog, no refusal
        EXPECT_TRUE(testenv::readFile(path).startsWith("\xFF\xFE")); // saved anew
        PrintElements back;
        EXPECT_TRUE(read_template(path, exportDir, back).error.isEmpty());
        EXPECT_EQ(back.size(), 2u);
    }
}

TEST_F(PrintForm, PdfPlacesElementsByInchesOnOnePage)
{
    click("new_text_btn");
    doubleClick("Text_0");
    auto* box = qobject_cast<QPlainTextEdit*>(form->control("Text_0"));
    box->setPlainText(QStringLiteral("Anchor"));
    setEdit("x_ed", 96);
    setEdit("y_ed", 192);
    setEdit("w_ed", 288);
    setEdit("h_ed", 96);
    form->end_selection();
    const QString file = pdf("layout.pdf");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(opener->opened.size(), 1);
    const auto info = pdfcheck::info(file);
    EXPECT_EQ(info.pages, 1);
    EXPECT_GT(info.height, info.width);
    const auto w = pdfcheck::word(file, "Anchor");
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->xMin, 72, 2.5);
    EXPECT_NEAR(w->yMin, 144, 3);
    // The frame shows on all four sides: the text's background does not cover it.
    const QString png = exportDir + "/layout";
    pdfcheck::run(QStringLiteral("pdftoppm"), {"-r", "96", "-png", "-singlefile", file, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    const auto darkest = [&page](QRect r) {
        int least = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                least = std::min(least, qGray(page.pixel(x, y)));
        return least;
    };
    // 1 in, 2 in, 3 by 1 in at 96 dots per inch; each side probed away from the corners and the word
    EXPECT_LT(darkest(QRect(94, 240, 5, 1)), 160) << "left";
    EXPECT_LT(darkest(QRect(320, 190, 1, 5)), 160) << "top";
    EXPECT_LT(darkest(QRect(382, 240, 5, 1)), 160) << "right";
    EXPECT_LT(darkest(QRect(320, 286, 1, 5)), 160) << "bottom";

    // No program shows PDFs: the file is there and the user is told where.
    opener->result = false;
    prompts->requests.clear();
    const QString again = pdf("again.pdf");
    ASSERT_TRUE(QFile::exists(again));
    ASSERT_EQ(prompts->requests.size(), 2); // the save dialog, then the message
    EXPECT_EQ(prompts->requests[1].text,
              "The file is saved, but no program to show it was found:\n" + QDir::toNativeSeparators(again));
}

// A text box's long text breaks on paper where the layout breaks it.
// A text box's long text breaks on paper where the layout breaks it, at
// widths where a line only just fits or not.
TEST_F(PrintForm, APdfBreaksATextBoxsLinesWhereTheLayoutDoes)
{
    click("new_text_btn");
    doubleClick("Text_0");
    auto* box = qobject_cast<QPlainTextEdit*>(form->control("Text_0"));
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("w%1%2").arg(i).arg(QString(i % 5, QLatin1Char('m')));
    box->setPlainText(words.join(' '));
    for (int width = 200; width <= 260; width += 3) {
        SCOPED_TRACE("width " + std::to_string(width));
        doubleClick("Text_0");
        setEdit("x_ed", 96);
        setEdit("y_ed", 96);
        setEdit("w_ed", width);
        setEdit("h_ed", 400);
        form->end_selection();
        QApplication::processEvents();
        // The first word of each line as the layout shows it.
        QStringList shown;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                shown << b.text().mid(b.layout()->lineAt(i).textStart()).section(' ', 0, 0);
        ASSERT_GT(shown.size(), 3);
        // On paper: the first words by line, top to bottom.
        std::map<int, std::vector<pdfcheck::Word>> lines;
        for (const auto& w : pdfcheck::words(pdf(QStringLiteral("lines_%1.pdf").arg(width))))
            if (w.text.startsWith('w'))
                lines[int(std::lround(w.yMin))].push_back(w);
        QStringList printed;
        for (auto& [y, line] : lines) {
            std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
            printed << line.front().text;
        }
        EXPECT_EQ(printed, shown);
    }
}

TEST_F(PrintForm, LandscapeSettingGivesALandscapePdf)
{
    form->preview()._orientation(QStringLiteral("Landscape"));
    form->fit_layout_to_printer();
    click("new_text_btn");
    const QString file = pdf("wide.pdf");
    const auto info = pdfcheck::info(file);
    EXPECT_EQ(info.pages, 1);
    EXPECT_GT(info.width, info.height);
}

namespace {
// Records the engine calls of a layout PDF.
struct CallLog : TVPEngine {
    QStringList calls;
    void log(const QString& s) { calls << s; }
    void OpenDoc() override { log("OpenDoc"); }
    void PageFormat(int) override {}
    void PageOrientation(int o) override { log(QStringLiteral("PageOrientation %1").arg(o)); }
    void UnitTransformation(int) override {}
    void RulersMeasure(int) override {}
    void DevPrintQuality(int) override {}
    void CurrentPage(int) override {}
    void PageBreak() override { log("PageBreak"); }
    int PageCount() const override { return 1; }
    void Preview() override {}
    void RefreshDoc() override {}
    std::optional<QByteArray> DocBytes() override { log("WriteDoc"); return QByteArray("%PDF"); }
    double PageWidth() const override { return 8.27; }
    double PageHeight() const override { return 11.69; }
    void PageWidth(double) override {}
    void PageHeight(double) override {}
    double nLeftMargin() const override { return 1; }
    void nLeftMargin(double) override {}
    double nRightMargin() const override { return 7; }
    void nRightMargin(double) override {}
    double nTopMargin() const override { return 1; }
    void nTopMargin(double) override {}
    void PenSize(double) override {}
    void SetPen(double, int, vpe::Color) override {}
    void BkgMode(int) override {}
    void BkgColor(vpe::Color) override {}
    void SetFont(const QString& n, double s) override { log(QStringLiteral("SetFont %1 %2").arg(n).arg(s)); }
    void FontSize(double) override {}
    void TextAlignment(int) override {}
    void TextBold(bool on) override { log(QStringLiteral("TextBold %1").arg(on)); }
    void TextItalic(bool) override {}
    void TextUnderline(bool) override {}
    void TextStrikeOut(bool) override {}
    void TextColor(vpe::Color) override {}
    void RenderPrintBox(double, double, const QString&) override {}
    double nRenderHeight() const override { return 0.2; }
    double nRenderWidth() const override { return 1; }
    void Write(double x, double y, double x2, double y2, const QString& t) override
    {
        log(QStringLiteral("Write %1 %2 %3 %4 %5").arg(x).arg(y).arg(x2).arg(y2).arg(t));
    }
    void WriteBox(double, double, double, double, const QString&) override {}
    void Line(double, double, double, double) override {}
    void Box(double x, double y, double x2, double y2) override
    {
        log(QStringLiteral("Box %1 %2 %3 %4").arg(x).arg(y).arg(x2).arg(y2));
    }
    void Picture(double x, double y, double x2, double y2, const QString& f) override
    {
        log(QStringLiteral("Picture %1 %2 %3 %4 %5").arg(x).arg(y).arg(x2).arg(y2).arg(QFileInfo(f).fileName()));
    }
    double nLeft() const override { return 0; }
    double nRight() const override { return 0; }
    double nTop() const override { return 0; }
    double nBottom() const override { return 0; }
};
} // namespace

TEST_F(PrintForm, PdfCallsCarryInchesStylesAndPictures)
{
    click("new_text_btn");
    doubleClick("Text_0");
    setEdit("x_ed", 96);
    setEdit("y_ed", 192);
    setEdit("w_ed", 288);
    setEdit("h_ed", 96);
    form->end_selection();
    const_cast<T_print_element&>(*form->elements()[0])._fontstyle = QStringLiteral("1000");
    writeSvg(exportDir + "/temp_1.svg", QSize(192, 96));
    form->load_graf();
    CallLog log;
    form->write_pdf(log, "x.pdf");
    EXPECT_TRUE(log.calls.contains("Box 1 2 -3 -1"));
    EXPECT_TRUE(log.calls.contains("TextBold 1"));
    // Inside the box's inner margin of 3 px, 1/32 in on each side.
    EXPECT_TRUE(log.calls.contains("Write 1.03125 2.03125 -2.9375 -0.9375 ")) << log.calls.filter("Write").join(" | ").toStdString();
    const auto picture = log.calls.filter("Picture ");
    ASSERT_EQ(picture.size(), 1);
    EXPECT_TRUE(picture[0].startsWith("Picture 0.5 0.5208")) << picture[0].toStdString();
    EXPECT_TRUE(picture[0].endsWith(" -2 -1 temp_1.bmp")) << picture[0].toStdString();
    EXPECT_EQ(log.calls.back(), "WriteDoc");
}

// "Clear and add new Chart" deletes the charts but not their bitmaps: a chart
// the page shows empty must not print an older chart's bitmap.
TEST_F(PrintForm, ChartWithoutItsPictureFilePrintsEmptyNotAnOldBitmap)
{
    QImage old(40, 20, QImage::Format_RGB32);
    old.fill(Qt::red);
    for (int n : {1, 2})
        ASSERT_TRUE(old.save(exportDir + QStringLiteral("/temp_%1.bmp").arg(n), "BMP"));
    for (int n : {1, 2}) {
        writeSvg(exportDir + QStringLiteral("/temp_%1.svg").arg(n), QSize(192, 96));
        form->load_graf();
    }
    QFile::remove(exportDir + "/temp_2.svg");
    form->build_layout();
    CallLog log;
    form->write_pdf(log, "x.pdf");
    const auto pictures = log.calls.filter("Picture ");
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures[0].endsWith("temp_1.bmp"));
}

TEST_F(PrintForm, PreviewHoldsOnePageOfThePageSize)
{
    click("new_text_btn");
    form->findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    EXPECT_EQ(form->preview().pageCount(), 1);
    EXPECT_EQ(form->preview().page(0).boundingRect().size(), form->page()->size());
}

TEST_F(PrintForm, PrintingSendsTheOnePageOfThePreview)
{
    click("new_text_btn");
    form->build_preview();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = testenv::freshDir("printed") + "/out.pdf";
    printer.setOutputFileName(file);
    ASSERT_TRUE(form->preview().PrintAll(printer));
    EXPECT_EQ(pdfcheck::info(file).pages, 1);

    prompts->pushResult(platform::mrCancel); // the print dialog
    click("print_btn");
    EXPECT_EQ(prompts->requests.size(), 1);
}

// Each missing picture is reported once when the template loads, not again at
// every later build of the page; loading the template again reports it again.
TEST_F(PrintForm, MissingPictureIsReportedOncePerLoadAndReplacedButKeepsItsPath)
{
    T_print_layout layout;
    layout.page_width = 794;
    layout.page_height = 1123;
    for (const char* gone : {"/elsewhere/gone.png", "/elsewhere/also gone.png"}) {
        auto e = std::make_unique<T_print_element>();
        e->_type = print_kind::Image;
        e->_name = QStringLiteral("Image_%1").arg(layout.elements.size());
        e->_path = QString::fromUtf8(gone);
        e->_w = 50;
        e->_h = 50;
        layout.elements.push_back(std::move(e));
    }
    const QString path = testenv::freshDir("missingpic") + "/t.XML";
    ASSERT_TRUE(testenv::writeFile(path, template_bytes(layout, {exportDir, "/nowhere"})));
    const auto told = [this] {
        QStringList texts;
        for (const platform::PromptRequest& r : prompts->requests)
            if (r.text.startsWith("The Image File:"))
                texts << r.text;
        return texts;
    };
    form->load_template_file(path);
    const QStringList once{"The Image File:\n\r/nowhere/gone.png\n\rCannot be found!",
                           "The Image File:\n\r/nowhere/also gone.png\n\rCannot be found!"};
    EXPECT_EQ(told(), once);
    ASSERT_EQ(form->elements().size(), 2u);
    EXPECT_EQ(form->elements()[0]->_path, "/nowhere/gone.png");
    EXPECT_EQ(form->page()->size(), QSize(794, 1123));

    // Later builds of the page: a text box added, the first picture moved down the list.
    click("new_text_btn");
    form->findChild<QListWidget*>(QStringLiteral("element_list"))->setCurrentRow(0);
    click("down_btn");
    EXPECT_EQ(told(), once);

    form->load_template_file(path);
    EXPECT_EQ(told(), once + once);
}

TEST_F(PrintForm, PreviewToolsSetModeAndView)
{
    struct Case {
        const char* button;
        TNicePreview::Mode mode;
    } modes[] = {{"zoomin_btn", TNicePreview::Mode::ZoomIn}, {"zoomout_btn", TNicePreview::Mode::ZoomOut},
                 {"drag_btn", TNicePreview::Mode::Drag}, {"default_btn", TNicePreview::Mode::Normal}};
    for (const auto& c : modes) {
        click(c.button);
        EXPECT_EQ(form->preview().previewMode(), c.mode) << c.button;
    }
    struct ViewCase {
        const char* button;
        TNicePreview::View view;
    } views[] = {{"fit2_btn", TNicePreview::View::WholePage}, {"two_pages_btn", TNicePreview::View::TwoPage},
                 {"four_pages_btn", TNicePreview::View::FourPage}, {"fit1_btn", TNicePreview::View::FitToWidth}};
    for (const auto& c : views) {
        click(c.button);
        EXPECT_EQ(form->preview().view(), c.view) << c.button;
    }
}

TEST_F(PrintForm, PdfFolderThatCannotBeMadeStopsBeforeTheDialog)
{
    const QString blocker = testenv::freshDir("blocked") + "/file";
    ASSERT_TRUE(testenv::writeFile(blocker, "x"));
    TIniHandler::getInstance().ExportDir(blocker);
    form->findChild<QAction*>(QStringLiteral("create_pdf"))->trigger();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].kind, platform::PromptRequest::Kind::Message);
    EXPECT_EQ(prompts->requests[0].text, "Cannot create working directory " + blocker + "/pdf");
    EXPECT_FALSE(form->_save_dialog_active);
}

// The working folder lies on a disk mounted by hand that took an export and
// is away now: the PDF's folder is not made under the bare mount point, and
// the user is told the drive is not mounted. Needs a mount namespace of the test's own.
TEST_F(PrintForm, NoPdfFolderIsMadeUnderTheMountPointOfADiskThatIsAway)
{
    const QString point = testenv::freshDir("pdf_disk") + "/disk";
    ASSERT_TRUE(QDir().mkpath(point));
    if (!testenv::mountsArePrivate() ||
        QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "quarlo_pdf_disk", point}) != 0)
        GTEST_SKIP() << "no mount namespace of its own here (not root?)";
    const std::shared_ptr<void> unmount(nullptr, [&](void*) { QProcess::execute("umount", {point}); });
    TIniHandler::getInstance().ExportDir(point + "/out");
    ASSERT_TRUE(QDir().mkpath(point + "/out"));
    ASSERT_TRUE(write_user_output(point + "/out/first.csv", "1;2\n"));
    ASSERT_EQ(QProcess::execute("umount", {point}), 0);
    form->findChild<QAction*>(QStringLiteral("create_pdf"))->trigger();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains("not mounted")) << prompts->requests[0].text.toStdString();
    EXPECT_FALSE(form->_save_dialog_active);
    EXPECT_TRUE(QDir(point).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The layout window refuses, when an element is added, what its template
// reader would refuse, with the reader's words; what it holds at each bound
// saves and loads whole.
TEST_F(PrintForm, OnePastEachTemplateBoundIsRefusedWhenAddedAndTheBoundLoadsWhole)
{
    const struct {
        const char* bound;
        std::function<void()> fill;    // up to the bound
        std::function<void()> onePast; // the add the reader would refuse
        const char* refusal;
        std::size_t elements;
    } cases[] = {
        {"cells of all tables",
         [&] {
             form->table_define().set_values(64, 1000); // the dialog's largest table
             prompts->pushResult(platform::mrOk);
             click("new_table_btn");
             form->table_define().set_values(36, 1000); // 64,000 + 36,000 = 100,000
             prompts->pushResult(platform::mrOk);
             click("new_table_btn");
         },
         [&] {
             form->table_define().set_values(1, 1);
             prompts->pushResult(platform::mrOk);
             click("new_table_btn");
         },
         "Table_2 brings the tables to 100001 cells, more than 100000 in one template", 2},
        {"chart number",
         [&] {
             form->set_graph_cnt(999999);
             writeSvg(exportDir + "/temp_1000000.svg", QSize(100, 50));
             form->load_graf();
         },
         [&] {
             writeSvg(exportDir + "/temp_1000001.svg", QSize(100, 50));
             form->load_graf();
         },
         "Graph_1000001 has chart number 1000001, outside 0 to 1000000", 1},
        {"elements",
         [&] {
             T_print_layout layout;
             for (int i = 0; i < 999; ++i) {
                 layout.elements.push_back(std::make_unique<T_print_element>());
                 layout.elements.back()->_type = print_kind::Text;
                 layout.elements.back()->_name = QStringLiteral("Text_%1").arg(i);
             }
             const QString path = testenv::freshDir("tmpl") + "/many.XML";
             ASSERT_TRUE(testenv::writeFile(path, template_bytes(layout, {exportDir, exportDir})));
             form->load_template_file(path);
             click("new_text_btn"); // the 1000th
         },
         [&] { click("new_text_btn"); }, "Text_1000 is print element 1001, more than 1000 in one template", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        form = std::make_unique<Tprinting_form>();
        form->show();
        prompts->requests.clear();
        c.fill();
        ASSERT_EQ(form->elements().size(), c.elements);
        for (const auto& r : prompts->requests)
            EXPECT_FALSE(r.text.contains("more than") || r.text.contains("outside")) << r.text.toStdString();
        c.onePast();
        ASSERT_FALSE(prompts->requests.isEmpty());
        EXPECT_EQ(prompts->requests.back().text, QLatin1String(c.refusal));
        EXPECT_EQ(form->elements().size(), c.elements);

        const QString path = testenv::freshDir("tmpl") + "/bound.XML";
        prompts->pushPath(path);
        form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
        Tprinting_form other;
        prompts->requests.clear();
        other.load_template_file(path);
        EXPECT_TRUE(prompts->requests.isEmpty()) << prompts->requests.back().text.toStdString();
        EXPECT_EQ(other.elements().size(), c.elements);
    }
}

// Every way an element's place, size or table is changed asks the reader's
// bound: at the bound the change is taken, one past it is refused with the
// reader's words and the element keeps what it had; what is saved then
// loads whole.
TEST_F(PrintForm, EveryChangeOfAnElementAsksTheReadersBound)
{
    using namespace template_limits;
    // A recording with manual readings: a readings field sizes its table to rows + 2 by columns + 1.
    const auto readings = [](int rows, int cols) {
        T_Mesured_Data_List::resetInstance();
        auto rec = std::make_unique<T_MesuredData>();
        rec->record_number = QStringLiteral("1");
        rec->has_user_meas = true;
        rec->user_meas_row = rows;
        rec->user_meas_col = cols;
        rec->user_meas_list = QStringList(rows * cols, QStringLiteral("1"));
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
    };
    const auto addTable = [&](int cols, int rows) {
        form->table_define().set_values(cols, rows);
        prompts->pushResult(platform::mrOk);
        click("new_table_btn");
    };
    const auto typed = [&](const char* name) {
        return [this, name](int v) {
            doubleClick("Text_0");
            setEdit(name, v);
        };
    };
    struct Case {
        const char* way;
        std::function<void()> setup;       // the element to change, Text_0 or Table_2
        std::function<void(int)> change;   // with the value to try
        int at;                            // the bound
        int past;                          // one past it
        std::function<int(const T_print_element&)> value; // what the element holds
        const char* refusal;
    };
    const auto text = [&] { click("new_text_btn"); };
    const Case cases[] = {
        // The position edits hold the page's own range: X 0 to 1000, Y 0 to 1500, W and H 1 to 1500.
        {"x edit", text, typed("x_ed"), 1000, 1001, [](auto& e) { return e._x; },
         "X: '1001' is no whole number from 0 to 1000"},
        {"y edit", text, typed("y_ed"), 1500, 1501, [](auto& e) { return e._y; },
         "Y: '1501' is no whole number from 0 to 1500"},
        {"w edit", text, typed("w_ed"), 1500, 1501, [](auto& e) { return e._w; },
         "W: '1501' is no whole number from 1 to 1500"},
        {"h edit", text, typed("h_ed"), 1500, 99999, [](auto& e) { return e._h; },
         "H: '99999' is no whole number from 1 to 1500"},
        {"handles moving the box",
         text,
         [this](int v) {
             doubleClick("Text_0");
             form->control("Text_0")->move(v, 50); // as the grab handles move it
             QTest::mouseClick(form->control("Text_0")->parentWidget(), Qt::LeftButton, {}, QPoint(1, 1));
         },
         kMaxPagePixels, kMaxPagePixels + 1, [](auto& e) { return e._x; },
         "Text_0 has print_element_x 20001, outside -20000 to 20000"},
        {"readings field into a table",
         [&] {
             addTable(64, 1000);
             addTable(35, 1000); // 99,000 cells
             addTable(1, 1);
         },
         [&](int cells) {
             // 100 x 10 reaches the bound, 77 x 13 passes it by one
             if (cells == 1000)
                 readings(98, 9);
             else
                 readings(75, 12);
             doubleClick("Table_2");
             form->insert_template(QStringLiteral("%template_user_meas=0;"));
         },
         1000, 1001, [](auto& e) { return e._row_cnt * e._col_cnt; },
         "Table_2 brings the tables to 100001 cells, more than 100000 in one template"},
    };
    for (const Case& c : cases) {
        for (const bool past : {false, true}) {
            SCOPED_TRACE(std::string(c.way) + (past ? " one past" : " at the bound"));
            form = std::make_unique<Tprinting_form>();
            form->show();
            // A page that holds every place and size the edits take: their own range bounds them here.
            form->findChild<QWidget*>("layout")->resize(3200, 3200);
            c.setup();
            const std::size_t count = form->elements().size();
            const QString name = form->elements().back()->_name;
            const T_print_element before = *form->elements().back();
            prompts->requests.clear();
            const int tried = past ? c.past : c.at;
            c.change(tried);
            form->end_selection();
            const T_print_element& after = *form->elements().back();
            if (past) {
                ASSERT_FALSE(prompts->requests.isEmpty());
                EXPECT_EQ(prompts->requests.back().text, QLatin1String(c.refusal));
                EXPECT_EQ(c.value(after), c.value(before));
            } else {
                for (const auto& r : prompts->requests)
                    ADD_FAILURE() << r.text.toStdString();
                EXPECT_EQ(c.value(after), tried);
            }
            // Another element may still be added, and what is saved loads whole.
            prompts->requests.clear();
            click("new_text_btn");
            EXPECT_EQ(form->elements().size(), count + 1);
            const QString path = testenv::freshDir("tmpl") + "/changed.XML";
            prompts->pushPath(path);
            form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
            Tprinting_form other;
            prompts->requests.clear();
            other.load_template_file(path);
            for (const auto& r : prompts->requests)
                ADD_FAILURE() << r.text.toStdString();
            ASSERT_EQ(other.elements().size(), count + 1);
            EXPECT_EQ(c.value(*other.elements()[count - 1]), c.value(after));
            EXPECT_EQ(other.elements()[count - 1]->_name, name);
        }
    }
}

// A template holding an element the reader refuses keeps every other
// element and names the one left out.
TEST_F(PrintForm, ALoadKeepsTheElementsAfterARefusedOneAndNamesIt)
{
    T_print_layout layout;
    for (int i = 0; i < 3; ++i) {
        layout.elements.push_back(std::make_unique<T_print_element>());
        layout.elements.back()->_type = print_kind::Text;
        layout.elements.back()->_name = QStringLiteral("Text_%1").arg(i);
        layout.elements.back()->_w = layout.elements.back()->_h = 10;
    }
    layout.elements[0]->_x = 20001;
    const QString path = testenv::freshDir("tmpl") + "/spoilt.XML";
    ASSERT_TRUE(testenv::writeFile(path, template_bytes(layout, {exportDir, exportDir})));
    prompts->requests.clear();
    form->load_template_file(path);
    ASSERT_EQ(form->elements().size(), 2u);
    EXPECT_EQ(form->elements()[0]->_name, "Text_1");
    EXPECT_EQ(form->elements()[1]->_name, "Text_2");
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, path + ": Text_0 has print_element_x 20001, outside -20000 to 20000");
}

namespace {
// The user's road to a box or a cell before typing into it.
enum class Reached { Clicked, DoubleClicked, AfterField, AfterColour };

struct TypingRoad : PrintForm {
    void fresh()
    {
        form = std::make_unique<Tprinting_form>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QWidget* surface(const QString& name)
    {
        QWidget* c = form->control(name);
        if (auto* box = qobject_cast<QPlainTextEdit*>(c))
            return box->viewport();
        if (auto* grid = qobject_cast<QTableWidget*>(c))
            return grid->viewport();
        return c;
    }
    // Inside a text box, or the centre of the first body cell of a table.
    QPoint spot(const QString& name)
    {
        if (auto* grid = qobject_cast<QTableWidget*>(form->control(name)))
            return grid->visualItemRect(grid->item(1, 0)).center();
        return surface(name)->rect().center();
    }
    // A fresh window with a new table of 2 by 2 cells, its first body cell clicked.
    void fresh_table_clicked()
    {
        fresh();
        form->table_define().set_values(2, 2);
        prompts->pushResult(platform::mrOk);
        click("new_table_btn");
        QTest::mouseClick(surface("Table_0"), Qt::LeftButton, {}, spot("Table_0"));
    }
    void type(const QString& text)
    {
        for (QChar ch : text) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_TRUE(f) << "no focus for " << QString(ch).toStdString();
            if (ch == QLatin1Char('\t'))
                QTest::keyClick(f, Qt::Key_Tab);
            else if (ch.unicode() < 0x80)
                QTest::keyClicks(f, QString(ch));
            else
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
};
} // namespace

// What the user types is the element's at once, however the box or the cell
// was reached, so the next "T+", the template and the PDF all hold it.
TEST_F(TypingRoad, TypedTextReachesTheElementTemplateAndPdfWhateverTheRoad)
{
    addRecording(12345, QStringLiteral("Pegel.WZ5"));
    const QString words = QStringLiteral("Brunnen 12 \u00FCber NN & <b>");
    const QStringList cells{QStringLiteral("Brunnen 12"), QStringLiteral("\u00FCber NN")};
    const struct {
        bool table;
        Reached road;
        QString shown; // what the box shows and the PDF prints
        QString hidden; // what the template keeps
    } cases[] = {
        {false, Reached::Clicked, words, words},
        {false, Reached::DoubleClicked, words, words},
        {false, Reached::AfterField, "Pegel.WZ5" + words, "%template_filename=0;" + words},
        {false, Reached::AfterColour, words, words},
        {true, Reached::Clicked, {}, {}},
        {true, Reached::DoubleClicked, {}, {}},
        {true, Reached::AfterField, {}, {}}, // the file name is no table field: refused, cells kept
        {true, Reached::AfterColour, {}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.table ? "table" : "text") << " road " << int(c.road));
        fresh();
        const QString name = c.table ? QStringLiteral("Table_0") : QStringLiteral("Text_0");
        if (c.table) {
            form->table_define().set_values(3, 1);
            prompts->pushResult(platform::mrOk);
            click("new_table_btn");
        } else {
            click("new_text_btn");
        }
        ASSERT_TRUE(form->control(name));
        if (c.road != Reached::Clicked) { // press, release, then the double-click
            QTest::mouseClick(surface(name), Qt::LeftButton, {}, spot(name));
            QTest::mouseDClick(surface(name), Qt::LeftButton, {}, spot(name));
        }
        if (c.road == Reached::AfterField) {
            testenv::onNextModal([](QWidget* list) {
                QTest::mouseClick(list->findChild<QPushButton*>("name_btn_0"), Qt::LeftButton);
                list->close();
            });
            prompts->requests.clear();
            click(c.table ? "table_filelist_btn" : "text_filelist_btn");
            QApplication::setActiveWindow(form.get()); // back from the list, as a window manager does
            EXPECT_EQ(prompts->requests.size(), c.table ? 1 : 0); // the word refusing the field
        }
        if (c.road == Reached::AfterColour) {
            prompts->pushResult(platform::mrOk);
            click(c.table ? "tableback_btn" : "textcolor_btn");
        }
        if (c.road != Reached::DoubleClicked)
            QTest::mouseClick(surface(name), Qt::LeftButton, {}, spot(name));
        type(c.table ? cells.join(QLatin1Char('\t')) : words);
        click("new_text_btn"); // T+ ends nothing the user typed

        QString suffix; // a loaded text ends every line, the last one too
        const auto holds = [&](const T_print_element& e) {
            if (c.table) {
                const auto rows = CellRows(e._text);
                EXPECT_TRUE(e._hidden_text.isEmpty());
                ASSERT_FALSE(rows.isEmpty());
                EXPECT_EQ(rows[0].mid(0, 2), cells);
            } else {
                EXPECT_EQ(e._hidden_text, c.hidden + suffix);
            }
        };
        ASSERT_TRUE(form->element(name));
        holds(*form->element(name));
        const auto prints = [&](const QString& file) {
            const QString printed = pdfcheck::text(pdf(file));
            for (const QString& part : c.table ? cells : QStringList{c.shown})
                EXPECT_TRUE(printed.contains(part)) << printed.toStdString();
        };
        prints(QStringLiteral("typed%1.pdf").arg(n));

        const QString file = TIniHandler::getInstance().TemplateDir() + QStringLiteral("/typed%1.XML").arg(n++);
        prompts->pushPath(file);
        form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
        fresh();
        prompts->pushPath(file);
        form->findChild<QAction*>(QStringLiteral("load_item"))->trigger();
        suffix = QStringLiteral("\r\n");
        ASSERT_TRUE(form->element(name));
        holds(*form->element(name));
        prints(QStringLiteral("loaded%1.pdf").arg(n));
    }
}

// A row copied elsewhere and pasted into one cell stays in that cell: on the
// page, in the PDF and through Save and Load the table keeps its cells.
TEST_F(TypingRoad, APastedRowStaysInTheCellItWasPastedInto)
{
    fresh_table_clicked();
    QApplication::clipboard()->setText(QStringLiteral("p1\tp2\r\np3"));
    type(QStringLiteral("a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    type(QStringLiteral("\tx"));
    click("new_text_btn"); // ends the cell being edited

    const QList<QStringList> kept{{QStringLiteral("ap1 p2 p3"), QStringLiteral("x")}};
    const auto holds = [&] {
        ASSERT_TRUE(form->element("Table_0"));
        EXPECT_EQ(CellRows(form->element("Table_0")->_text), kept);
        auto* grid = qobject_cast<QTableWidget*>(form->control("Table_0"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->item(1, 0)->text(), kept[0][0]);
        EXPECT_EQ(grid->item(1, 1)->text(), kept[0][1]);
        EXPECT_EQ(grid->item(2, 0)->text(), "");
    };
    holds();
    const QString printed = pdfcheck::text(pdf(QStringLiteral("pasted.pdf")));
    EXPECT_TRUE(printed.contains(kept[0][0])) << printed.toStdString();

    const QString file = TIniHandler::getInstance().TemplateDir() + QStringLiteral("/pasted.XML");
    prompts->pushPath(file);
    form->findChild<QAction*>(QStringLiteral("save_item"))->trigger();
    fresh();
    prompts->pushPath(file);
    form->findChild<QAction*>(QStringLiteral("load_item"))->trigger();
    holds();
}

// Keys typed into a box while "Template Structure" shows its fields stay in
// the box, before or after a field is deleted there, and through "Close".
TEST_F(TypingRoad, KeysTypedWhileTheTemplateStructureShowsStayInTheBox)
{
    addRecording(12345, QStringLiteral("Pegel.WZ5"));
    for (const bool deleteFirst : {false, true}) {
        SCOPED_TRACE(deleteFirst ? "field deleted, then typed" : "typed, then the field deleted");
        fresh();
        click("new_text_btn");
        QTest::mouseClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
        QTest::mouseDClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
        setEdit("y_ed", 600); // below the structure group, where the user can click it
        testenv::onNextModal([](QWidget* list) {
            QTest::mouseClick(list->findChild<QPushButton*>("name_btn_0"), Qt::LeftButton);
            list->close();
        });
        click("text_filelist_btn");
        QApplication::setActiveWindow(form.get());
        ASSERT_EQ(form->element("Text_0")->_hidden_text, "%template_filename=0;");
        QTest::mouseClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
        QTest::mouseDClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
        click("template_btn");
        ASSERT_TRUE(form->findChild<QWidget*>("template_structure")->isVisible());
        auto* fields = form->findChild<QListWidget*>("template_list");
        const auto deleteField = [&] {
            ASSERT_EQ(fields->count(), 1);
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(0)).center());
            click("delete_field_btn");
            EXPECT_EQ(fields->count(), 0);
        };
        if (deleteFirst)
            deleteField();
        QTest::mouseClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
        type(QStringLiteral(" typed"));
        if (!deleteFirst)
            deleteField();
        QTest::mouseClick(form->findChild<QPushButton*>("structure_close_btn"), Qt::LeftButton);

        EXPECT_EQ(form->element("Text_0")->_hidden_text, " typed");
        auto* box = qobject_cast<QPlainTextEdit*>(form->control("Text_0"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->toPlainText(), " typed");
    }
}

// Ctrl+Z, or a cut pasted back, gives a box its text and, with it, the
// fields that text held: the template keeps the field, not today's value.
TEST_F(TypingRoad, UndoAndACutPastedBackBringTheFieldsBack)
{
    addRecording(12345, QStringLiteral("Pegel.WZ5"));
    fresh();
    click("new_text_btn");
    QTest::mouseClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
    QTest::mouseDClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
    testenv::onNextModal([](QWidget* list) {
        QTest::mouseClick(list->findChild<QPushButton*>("name_btn_0"), Qt::LeftButton);
        list->close();
    });
    click("text_filelist_btn");
    QApplication::setActiveWindow(form.get());
    QTest::mouseClick(surface("Text_0"), Qt::LeftButton, {}, spot("Text_0"));
    type(QStringLiteral(" mm"));
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const Keys back5(5, {Qt::Key_Backspace, Qt::NoModifier});
    const struct {
        Keys keys;
        QString shown;
        QString hidden;
    } steps[] = {
        {back5, "Pegel.W", "Pegel.W"}, // the value edited: plain text
        {{{Qt::Key_Z, Qt::ControlModifier}}, "Pegel.WZ5 mm", "%template_filename=0; mm"},
        {{{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}}, "", ""},
        {{{Qt::Key_V, Qt::ControlModifier}}, "Pegel.WZ5 mm", "%template_filename=0; mm"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown.toStdString());
        for (const auto& [key, modifiers] : step.keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        ASSERT_TRUE(form->element("Text_0"));
        EXPECT_EQ(form->element("Text_0")->_text, step.shown);
        EXPECT_EQ(form->element("Text_0")->_hidden_text, step.hidden);
    }
}

// The keys never go into the 2-pixel row above the header, where they would
// be lost unseen: a key that moves up from the first cell stays in it.
TEST_F(TypingRoad, KeysMovingUpFromTheFirstCellStayInIt)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> moves[] = {
        {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_PageUp, Qt::NoModifier}, {Qt::Key_Home, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : moves) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        fresh_table_clicked();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        type(QStringLiteral("zz"));
        click("new_text_btn");
        ASSERT_TRUE(form->element("Table_0"));
        EXPECT_EQ(CellRows(form->element("Table_0")->_text).value(0).value(0), "zz");
        auto* grid = qobject_cast<QTableWidget*>(form->control("Table_0"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->item(1, 0)->text(), "zz");
    }
}

// The program may end while the window shows a cell being edited: the window
// goes without the cell reaching for elements already gone.
TEST_F(TypingRoad, TheWindowGoesWhileACellIsBeingEdited)
{
    fresh_table_clicked();
    type(QStringLiteral("Brunnen"));
    ASSERT_TRUE(form->control("Table_0")->isAncestorOf(QApplication::focusWidget())); // the cell's editor
    form.reset();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// A table wider and taller than its cells, placed on a chart: beyond its cells
// the chart shows, on the layout as in the preview that goes to paper.
TEST_F(PrintForm, ATablesEmptyAreaShowsTheChartUnderItOnTheLayoutAsOnPaper)
{
    writeSvg(exportDir + "/temp_1.svg", QSize(600, 300)); // opaque yellow
    form->load_graf();
    doubleClick("Graph_1");
    setEdit("x_ed", 60);
    setEdit("y_ed", 120);
    form->end_selection();
    form->table_define().set_values(2, 2);
    prompts->pushResult(platform::mrOk);
    click("new_table_btn");
    doubleClick("Table_0");
    setEdit("x_ed", 100);
    setEdit("y_ed", 150);
    setEdit("w_ed", 300);
    setEdit("h_ed", 200);
    form->end_selection();
    const QPoint inCell(100 + 20, 150 + 12), beyondCells(100 + 280, 150 + 180);
    ASSERT_TRUE(form->control("Table_0")->geometry().contains(beyondCells));
    const auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 100; };
    form->build_preview();
    QImage preview(form->page()->size(), QImage::Format_RGB32);
    preview.fill(Qt::white);
    {
        QPainter p(&preview);
        QPicture page = form->preview().page(0);
        page.play(&p);
    }
    const QImage layout = form->page()->grab().toImage();
    for (const auto& [name, picture] : {std::pair<const char*, const QImage*>{"preview", &preview}, {"layout", &layout}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(yellow(picture->pixel(inCell))) << "a cell keeps its background";
        EXPECT_TRUE(yellow(picture->pixel(beyondCells))) << "beyond the cells the chart shows";
    }
}

// Right after "T+" or a new table, the list marks the new element and the
// position edits show and move it, not the element chosen before.
TEST_F(PrintForm, TheElementJustMadeIsTheOneTheListAndThePositionEditsActOn)
{
    click("new_text_btn");
    doubleClick("Text_0");
    setEdit("x_ed", 70);
    for (const char* made : {"Text_1", "Table_0"}) {
        SCOPED_TRACE(made);
        if (QLatin1String(made) == QLatin1String("Table_0")) {
            form->table_define().set_values(2, 2);
            prompts->pushResult(platform::mrOk);
            click("new_table_btn");
        } else {
            click("new_text_btn");
        }
        auto* list = form->findChild<QListWidget*>(QStringLiteral("element_list"));
        ASSERT_TRUE(list->currentItem());
        EXPECT_EQ(list->currentItem()->text(), QString::fromLatin1(made));
        EXPECT_EQ(edit("x_ed")->text(), "50");
        EXPECT_EQ(edit("y_ed")->text(), "50");
        setEdit("x_ed", 120);
        setEdit("y_ed", 300);
        EXPECT_EQ(form->control(made)->pos(), QPoint(120, 300));
        EXPECT_EQ(form->element(made)->_x, 120);
        EXPECT_EQ(form->element(made)->_y, 300);
    }
    EXPECT_EQ(form->element("Text_0")->_x, 70) << "the element chosen before stays where it was put";
    EXPECT_EQ(form->element("Text_0")->_y, 50);
}

// A click on a cell chooses it, whether nothing, the table (with its
// handles) or the table just made was chosen before: what is typed next stays
// in the cell clicked.
TEST_F(TypingRoad, TextTypedAfterAClickOnACellStaysInThatCell)
{
    enum class Before { Nothing, TableSelected, TableJustMade };
    for (Before before : {Before::Nothing, Before::TableSelected, Before::TableJustMade}) {
        SCOPED_TRACE(int(before));
        fresh();
        form->table_define().set_values(2, 2);
        prompts->pushResult(platform::mrOk);
        click("new_table_btn");
        if (before == Before::Nothing)
            QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("layout")), Qt::LeftButton, {}, QPoint(600, 600));
        if (before == Before::TableSelected)
            doubleClick("Table_0");
        auto* grid = qobject_cast<QTableWidget*>(form->control("Table_0"));
        ASSERT_TRUE(grid);
        const auto clickCell = [&](int row, int column) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
        };
        clickCell(1, 1);
        type(QStringLiteral("A1"));
        clickCell(2, 1);
        type(QStringLiteral("B2"));
        clickCell(2, 0);
        type(QStringLiteral("C3"));
        clickCell(1, 0);
        type(QStringLiteral("D4"));
        QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("layout")), Qt::LeftButton, {}, QPoint(600, 600));
        const QList<QStringList> cells{{QStringLiteral("D4"), QStringLiteral("A1")},
                                       {QStringLiteral("C3"), QStringLiteral("B2")}};
        ASSERT_TRUE(form->element("Table_0"));
        EXPECT_EQ(CellRows(form->element("Table_0")->_text), cells);
    }
}

// Enter or Tab in X, Y, W and H presses no button, opens nothing and turns no
// page; the element stays where the edits put it.
TEST_F(PrintForm, EnterInAPositionEditOnlyMovesTheElement)
{
    click("new_text_btn");
    doubleClick("Text_0");
    edit("x_ed")->setText("90");
    const QStringList findings =
        testenv::enterAndTabFindings(*form, [this] { return int(prompts->requests.size()); });
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    EXPECT_EQ(form->element("Text_0")->_x, 90);
}

// Enter on the keypad is Enter too: X, Y, W and H take their value with either key.
TEST_F(PrintForm, TheKeypadEnterMovesTheChosenElementAsEnterDoes)
{
    click("new_text_btn");
    for (const auto& [name, v] : {std::pair{"x_ed", 120}, std::pair{"y_ed", 300}}) {
        edit(name)->setText(QString::number(v));
        QTest::keyClick(edit(name), Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_EQ(form->element("Text_0")->_x, 120);
    EXPECT_EQ(form->element("Text_0")->_y, 300);
}

// A refusal answered by Return as a keyboard sends it (the box closes on the press, the release
// lands in the edit again) comes once.
TEST_F(PrintForm, APlaceRefusalAnsweredByReturnComesOnce)
{
    platform::setPromptService(nullptr);
    click("new_text_btn");
    doubleClick("Text_0");
    QLineEdit* y = edit("y_ed");
    testenv::retype(y, QStringLiteral("130") + FormatSettings().DecimalSeparator + QStringLiteral("5"));
    EXPECT_EQ(testenv::boxesAnsweredByKey(y), 1);
    EXPECT_EQ(form->elements()[0]->_y, 50);
}

// Under either separator the position edits keep the decimal mark typed, so "130,5" is refused as
// typed, never read as 1305, and "1.000" under a decimal comma is told it has two readings; a place or size that puts the element beyond the page, typed or
// stepped by an arrow, is refused by name, as a width or height of 0 is; the element stays where it
// was, the edits show where that is, and the box carries the program's title.
TEST_F(PrintForm, PositionEditsRefuseADecimalAndAPlaceBeyondThePage)
{
    platform::setProgramTitle(QStringLiteral("QUARLO 5 XE2"));
    const std::shared_ptr<void> untitled(nullptr, [](void*) { platform::setProgramTitle(QString()); });
    click("new_text_btn");
    doubleClick("Text_0");
    const QRect kept(50, 50, 200, 100);
    ASSERT_EQ(form->control("Text_0")->geometry(), kept);
    const QSize page = form->findChild<QWidget*>("layout")->size();
    const QString wide = QString::number(page.width()) + " pixels wide";
    const QString high = QString::number(page.height()) + " pixels high";
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString sep = habit.sep;
        const struct {
            const char* edit;
            QString typed;
            QString told;
        } rows[] = {
            {"y_ed", "130" + sep + "5", "Y: '130" + sep + "5' is no whole number"},
            // 1 in the other habit, 1000 in the user's: neither is taken.
            {"x_ed", "1" + habit.other + "000", "X: '1" + habit.other + "000' has two readings: type a whole number"},
            {"x_ed", QString::number(page.width() - 199),
             "X: " + QString::number(page.width() - 199) + " puts Text_0 beyond the page, which is " + wide},
            {"w_ed", QString::number(page.width() - 49),
             "W: " + QString::number(page.width() - 49) + " puts Text_0 beyond the page, which is " + wide},
            {"y_ed", QString::number(page.height() - 99),
             "Y: " + QString::number(page.height() - 99) + " puts Text_0 beyond the page, which is " + high},
            {"h_ed", QString::number(page.height() - 49),
             "H: " + QString::number(page.height() - 49) + " puts Text_0 beyond the page, which is " + high},
            {"w_ed", "0", "W: '0' is no whole number from 1 to "},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.typed.toStdString());
            prompts->requests.clear();
            QLineEdit* e = edit(r.edit);
            testenv::retype(e, r.typed);
            EXPECT_EQ(e->text(), r.typed);
            QTest::keyClick(e, Qt::Key_Return);
            ASSERT_EQ(prompts->requests.size(), 1u);
            EXPECT_TRUE(prompts->requests[0].text.startsWith(r.told)) << prompts->requests[0].text.toStdString();
            EXPECT_EQ(prompts->requests[0].title, "QUARLO 5 XE2");
            EXPECT_EQ(form->control("Text_0")->geometry(), kept);
            const int shown[] = {kept.x(), kept.y(), kept.width(), kept.height()};
            EXPECT_EQ(e->text(), QString::number(shown[QByteArray("xywh").indexOf(r.edit[0])]));
            EXPECT_EQ(form->elements()[0]->_y, 50);
        }
    }
    // At the page's edge the arrow that would step beyond it is refused; the one back is taken.
    prompts->requests.clear();
    setEdit("x_ed", page.width() - 200);
    ASSERT_TRUE(prompts->requests.isEmpty());
    click("x_ed_more");
    EXPECT_EQ(prompts->requests.size(), 1u);
    click("x_ed_less");
    EXPECT_EQ(form->control("Text_0")->geometry(), QRect(page.width() - 201, 50, 200, 100));
}

// "Insert New Table" is kept between uses: each showing starts on its first box, whatever the
// last left focused, so "4 Tab 2 Return" gives a table of 4 columns and 2 rows every time; OK
// pressed while a box holds a number it refuses is refused as Enter is, and the dialog stays.
// The sizes shown as "Insert New Table" opens are a proposal: digits typed at once replace them,
// the first time and the next ("3 Tab 2 Return" is 3 x 2, then "4 Tab 5 Return" 4 x 5).
TEST_F(PrintForm, InsertNewTableTypedAtOnceReplacesTheSizesShown)
{
    platform::setPromptService(nullptr);
    const struct {
        const char* cols;
        const char* rows;
    } typed[] = {{"3", "2"}, {"4", "5"}};
    for (const auto& t : typed) {
        testenv::onNextModal([&](QWidget* w) {
            testenv::awaitActive(w);
            testenv::typeKeys(w->focusWidget(), t.cols);
            testenv::pressKeyIn(w, Qt::Key_Tab);
            testenv::typeKeys(w->focusWidget(), t.rows);
            testenv::pressKeyIn(w, Qt::Key_Return);
        });
        click("new_table_btn");
    }
    ASSERT_EQ(form->elements().size(), 2u);
    EXPECT_EQ(std::make_pair(form->elements()[0]->_col_cnt, form->elements()[0]->_row_cnt), std::make_pair(3, 2));
    EXPECT_EQ(std::make_pair(form->elements()[1]->_col_cnt, form->elements()[1]->_row_cnt), std::make_pair(4, 5));
}

TEST_F(PrintForm, InsertNewTableStartsOnItsFirstBoxAndRefusesOkOnARefusedNumber)
{
    platform::setPromptService(nullptr);
    QStringList starts;
    const auto type_table = [&](QWidget* w) {
        starts << testenv::startingFocus(w);
        QWidget* box = w->focusWidget();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        testenv::typeKeys(box, "4");
        testenv::pressKeyIn(w, Qt::Key_Tab);
        testenv::typeKeys(w->focusWidget(), "2");
        testenv::pressKeyIn(w, Qt::Key_Return);
    };
    for (int showing = 0; showing < 2; ++showing) {
        testenv::onNextModal(type_table);
        click("new_table_btn");
    }
    EXPECT_EQ(starts, QStringList({"col_spin (not drawn)", "col_spin (not drawn)"}));
    ASSERT_EQ(form->elements().size(), 2u);
    for (const auto& e : form->elements()) {
        EXPECT_EQ(e->_col_cnt, 4);
        EXPECT_EQ(e->_row_cnt, 2);
    }

    // "0" columns, then OK clicked: refused with a word, the dialog stays until Cancel.
    bool stayed = false;
    testenv::onNextModal([&](QWidget* w) {
        auto* cols = w->findChild<QSpinBox*>("col_spin");
        QTest::keyClick(cols, Qt::Key_A, Qt::ControlModifier);
        testenv::typeKeys(cols, "0");
        QPushButton* ok = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == "OK")
                ok = b;
        QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
        stayed = w->isVisible() && w->focusWidget() == cols;
        auto* said = cols->findChild<QLabel*>("spin_said");
        EXPECT_TRUE(said && said->isVisible() && said->text().contains("\"0\"")) << (said ? said->text().toStdString() : "");
        qobject_cast<QDialog*>(w)->reject();
    });
    click("new_table_btn");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(form->elements().size(), 2u);
}

namespace {
// Scripted answers, except that the page set-up is shown for the test to work.
struct SetupPrompts : platform::ScriptedPrompts {
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        if (!r.custom || r.title != QStringLiteral("Printer Setup"))
            return ScriptedPrompts::ask(parent, r);
        requests.push_back(r);
        return {r.custom(parent), {}};
    }
};
} // namespace

// Without a printer to ask, the paper chosen in the page set-up is the layout's page and the
// PDF's: A5 gives a page of 559 x 794 pixels and a PDF of 420 x 595 points, A4 one of A4.
TEST_F(PrintForm, WithoutAPrinterThePaperChosenIsThePageAndThePdf)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    auto setup = std::make_shared<SetupPrompts>();
    platform::setPromptService(setup);
    const struct {
        const char* paper;
        QSize page;
        double width_pt, height_pt;
    } papers[] = {{"A5", {559, 794}, 419.5, 595.3}, {"A4", {794, 1123}, 595.3, 841.9}};
    for (const auto& c : papers) {
        SCOPED_TRACE(c.paper);
        testenv::onNextModal([&](QWidget* w) {
            auto* sizes = w->findChild<QComboBox*>("pageSizeCombo");
            ASSERT_TRUE(sizes);
            const int at = sizes->findText(QString::fromLatin1(c.paper), Qt::MatchStartsWith);
            ASSERT_GE(at, 0);
            sizes->setCurrentIndex(at);
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        click("printer_setup_btn");
        EXPECT_EQ(QSize(form->preview().PageWidth(), form->preview().PageHeight()), c.page);
        const QString path = exportDir + QStringLiteral("/pdf/") + c.paper + QStringLiteral(".pdf");
        setup->pushPath(path);
        form->findChild<QAction*>(QStringLiteral("create_pdf"))->trigger();
        const pdfcheck::Info info = pdfcheck::info(path);
        EXPECT_NEAR(info.width, c.width_pt, 1.0);
        EXPECT_NEAR(info.height, c.height_pt, 1.0);
    }
}

// Without a printer the layout's page is the page set-up's paper from the start: A4, as the
// set-up shows, and so the PDF. A template of another paper brings its sheet into the set-up: the
// preview shows the template's page, and a chart added in place of a cleared one stays on it.
TEST_F(PrintForm, WithoutAPrinterThePageIsA4AndATemplatesPaperIsThePreviewsSheet)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    auto setup = std::make_shared<SetupPrompts>();
    platform::setPromptService(setup);
    const auto layoutPage = [this] { return form->findChild<QWidget*>(QStringLiteral("layout"))->size(); };
    EXPECT_EQ(layoutPage(), QSize(794, 1123));
    const QString a4 = exportDir + QStringLiteral("/pdf/first.pdf");
    setup->pushPath(a4);
    form->findChild<QAction*>(QStringLiteral("create_pdf"))->trigger();
    EXPECT_NEAR(pdfcheck::info(a4).width, 595.3, 1.0);
    EXPECT_NEAR(pdfcheck::info(a4).height, 841.9, 1.0);

    // A template saved on A5 paper, loaded into a window whose set-up holds A4.
    writeSvg(exportDir + "/temp_1.svg", QSize(600, 300));
    const QString a5Template = exportDir + QStringLiteral("/a5.XML");
    {
        Tprinting_form a5;
        a5.preview().take_paper(QSize(559, 794));
        a5.fit_layout_to_printer();
        a5.load_graf();
        a5.save_template_file(a5Template);
    }
    form->load_template_file(a5Template);
    EXPECT_EQ(layoutPage(), QSize(559, 794));
    EXPECT_EQ(QSize(form->preview().PageWidth(), form->preview().PageHeight()), QSize(559, 794));
    form->set_graph_cnt(0); // "Clear and add new Chart"
    form->load_graf();
    EXPECT_EQ(layoutPage(), QSize(559, 794));
    for (const auto& e : form->elements())
        EXPECT_LE(e->_x + e->_w, 559) << e->_name.toStdString();
}

// Templates saved before the page followed the page set-up: a Letter page (816 x 1056, upright or
// turned) is still the layout's, the preview's and the PDF's sheet, and a template that names only
// its orientation turns the paper of the set-up, the layout with it.
TEST_F(PrintForm, WithoutAPrinterAnEarlierTemplatesPageIsTheLayoutThePreviewAndThePdf)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    auto setup = std::make_shared<SetupPrompts>();
    platform::setPromptService(setup);
    writeSvg(exportDir + "/temp_1.svg", QSize(600, 300));
    const QString saved = exportDir + QStringLiteral("/saved.XML");
    {
        Tprinting_form first;
        first.load_graf();
        first.save_template_file(saved);
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QStringDecoder(QStringDecoder::Utf16)(file.readAll()); // the templates' own encoding
    file.close();
    const QRegularExpression page(QStringLiteral("<page_width>\\d+</page_width>\\s*<page_height>\\d+</page_height>\\s*"
                                                 "<paperorientation>\\w+</paperorientation>"));
    ASSERT_TRUE(text.contains(page)) << text.toStdString();
    const struct {
        const char* name;
        const char* tags; // the page as the earlier template holds it
        QSize sheet;      // layout pixels
        double width_pt, height_pt;
    } cases[] = {
        {"letter", "<page_width>816</page_width><page_height>1056</page_height><paperorientation>Portrait</paperorientation>",
         {816, 1056}, 612, 792},
        {"letter turned", "<page_width>1056</page_width><page_height>816</page_height><paperorientation>Landscape</paperorientation>",
         {1056, 816}, 792, 612},
        {"orientation only", "<paperorientation>Landscape</paperorientation>", {1123, 794}, 841.9, 595.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = exportDir + QStringLiteral("/") + QString::fromLatin1(c.name) + QStringLiteral(".XML");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringEncoder(QStringEncoder::Utf16, QStringEncoder::Flag::WriteBom)(
            QString(text).replace(page, QString::fromLatin1(c.tags))));
        out.close();
        Tprinting_form loaded;
        loaded.load_template_file(path);
        EXPECT_EQ(loaded.findChild<QWidget*>(QStringLiteral("layout"))->size(), c.sheet);
        EXPECT_EQ(QSize(loaded.preview().PageWidth(), loaded.preview().PageHeight()), c.sheet);
        const QString pdf = exportDir + QStringLiteral("/pdf/") + QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        setup->pushPath(pdf);
        loaded.findChild<QAction*>(QStringLiteral("create_pdf"))->trigger();
        EXPECT_NEAR(pdfcheck::info(pdf).width, c.width_pt, 1.0);
        EXPECT_NEAR(pdfcheck::info(pdf).height, c.height_pt, 1.0);
    }
}

namespace {
// The font chooser's size field: its one edit that takes only numbers.
QWidget* sizeField(QFontDialog& fonts)
{
    for (QLineEdit* edit : fonts.findChildren<QLineEdit*>())
        if (edit->validator())
            return edit;
    return nullptr;
}
} // namespace

// Return is the font dialog's OK wherever the focus is: the family, style and size lists, the
// size field and the colour list alike.
TEST(FontDialog, ReturnInEveryControlIsOk)
{
    const QString fields[] = {QStringLiteral("family list"), QStringLiteral("style list"), QStringLiteral("size field"),
                              QStringLiteral("size list"), QStringLiteral("colour list")};
    for (const QString& field : fields) {
        SCOPED_TRACE(field.toStdString());
        TFontColorDialog dialog(QFont(QStringLiteral("Liberation Sans"), 10), Qt::black, nullptr);
        dialog.show();
        auto* fonts = dialog.findChild<QFontDialog*>();
        const QList<QListView*> lists = fonts->findChildren<QListView*>();
        ASSERT_EQ(lists.size(), 3); // family, style, size
        QWidget* const targets[] = {lists[0], lists[1], sizeField(*fonts), lists[2],
                                    dialog.findChild<QComboBox*>(QStringLiteral("font_color_combo"))};
        QWidget* target = targets[&field - fields];
        ASSERT_TRUE(target);
        QApplication::setActiveWindow(&dialog);
        target->setFocus(Qt::TabFocusReason);
        testenv::pressKeyIn(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The font command of a text box and of a table opens on the element's font
// name, size, style and colour; OK takes all four, Cancel none.
TEST_F(PrintForm, FontCommandOpensOnTheElementsFontAndColourAndTakesAllFour)
{
    struct FontAnswer : platform::PromptService {
        Tprinting_form* form = nullptr;
        QFont choice;
        QString colour;
        bool confirm = true;
        QFont opened;
        QString openedColour;
        bool flagWhileShown = false;
        platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest&) override
        {
            auto* dialog = parent->findChild<QDialog*>("font_dialog");
            if (!dialog)
                return {platform::mrCancel, {}};
            flagWhileShown = form->_openfont_active;
            auto* fonts = dialog->findChild<QFontDialog*>();
            auto* colours = dialog->findChild<QComboBox*>("font_color_combo");
            opened = fonts->currentFont();
            openedColour = colours->currentText();
            if (confirm) {
                fonts->setCurrentFont(choice);
                colours->setCurrentIndex(colours->findText(colour));
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            return {dialog->result() == QDialog::Accepted ? platform::mrOk : platform::mrCancel, {}};
        }
    };
    auto answer = std::make_shared<FontAnswer>();
    answer->form = form.get();
    platform::setPromptService(answer);
    const struct {
        const char *add, *button;
    } kinds[] = {{"new_text_btn", "textfont_btn"}, {"new_table_btn", "tablefont_btn"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.add);
        click(k.add);
        const QString name = form->act_name();
        QFont chosen(QStringLiteral("Liberation Serif"), 14);
        chosen.setBold(true);
        chosen.setItalic(true);
        answer->choice = chosen;
        answer->colour = QStringLiteral("Red");
        answer->confirm = true;
        click(k.button);
        EXPECT_TRUE(answer->flagWhileShown);
        EXPECT_FALSE(form->_openfont_active);
        const T_print_element* e = nullptr;
        for (const auto& el : form->elements())
            if (el->_name == name)
                e = el.get();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->_font_name, "Liberation Serif");
        EXPECT_EQ(e->_fontsize, 14);
        EXPECT_EQ(e->_fontstyle, "1100");
        EXPECT_EQ(e->_font_color, TColor(0x0000FF));
        QWidget* shown = form->control(name);
        EXPECT_EQ(shown->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(shown->font().family(), "Liberation Serif");

        // Opened again, it shows what was taken; Cancel keeps it.
        answer->confirm = false;
        click(k.button);
        EXPECT_EQ(answer->opened.family(), "Liberation Serif");
        EXPECT_EQ(answer->opened.pointSize(), 14);
        EXPECT_TRUE(answer->opened.bold() && answer->opened.italic());
        EXPECT_EQ(answer->openedColour, "Red");
        EXPECT_EQ(e->_font_color, TColor(0x0000FF));
    }
    platform::setPromptService(prompts);
}

// Escape and Return in the font dialog's lists answer the dialog, as Cancel and as OK.
TEST_F(PrintForm, EscapeAndReturnInTheFontDialogsListsAnswerIt)
{
    platform::setPromptService(nullptr);
    click("new_text_btn");
    for (const auto& [key, answer] : {std::pair{Qt::Key_Escape, QDialog::Rejected}, {Qt::Key_Return, QDialog::Accepted}}) {
        SCOPED_TRACE(key);
        bool closed = false;
        int result = -1;
        testenv::onNextModal([&](QWidget* shown) {
            auto* dialog = qobject_cast<QDialog*>(shown);
            ASSERT_TRUE(dialog);
            auto* families = dialog->findChild<QListView*>();
            ASSERT_TRUE(families);
            testenv::awaitActive(dialog);
            families->setFocus();
            testenv::pressKeyIn(dialog, key);
            QApplication::processEvents();
            closed = !dialog->isVisible();
            result = dialog->result();
            if (!closed)
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        click("textfont_btn");
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, answer);
        EXPECT_FALSE(form->_openfont_active);
    }
    platform::setPromptService(prompts);
}

TEST_F(PrintForm, APasteWithoutTextChangesNoTextBoxOfThePage)
{
    click("new_text_btn");
    doubleClick("Text_0");
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(*form, editable), QStringList());
    EXPECT_GE(editable, 1);
}

// Return in an open list of the font dialog's choices takes the choice the user moved to: the
// colour (and the writing system) a popup list picks is the dialog's, and a size typed into the
// size field is the font's when Return answers the dialog there.
TEST(FontDialog, ReturnTakesTheColourPickedInItsListAndTheSizeTyped)
{
    TFontColorDialog dialog(QFont(QStringLiteral("Liberation Sans"), 10), Qt::black, nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* colours = dialog.findChild<QComboBox*>(QStringLiteral("font_color_combo"));
    ASSERT_TRUE(colours);
    const int start = colours->currentIndex();
    colours->setFocus(Qt::TabFocusReason);
    colours->showPopup();
    QWidget* list = colours->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(colours->currentIndex(), start + 1);
    const QColor picked = colours->itemData(start + 1).value<QColor>();
    if (dialog.isVisible())
        testenv::pressKeyIn(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selected_color(), picked);

    TFontColorDialog sized(QFont(QStringLiteral("Liberation Sans"), 10), Qt::black, nullptr);
    sized.show();
    QApplication::setActiveWindow(&sized);
    auto* fonts = sized.findChild<QFontDialog*>();
    QLineEdit* size = nullptr;
    for (QLineEdit* edit : fonts->findChildren<QLineEdit*>())
        if (edit->validator())
            size = edit;
    ASSERT_TRUE(size);
    testenv::retype(size, QStringLiteral("14"));
    testenv::pressKeyIn(&sized, Qt::Key_Return);
    EXPECT_EQ(sized.result(), QDialog::Accepted);
    EXPECT_EQ(sized.selected_font().pointSize(), 14);
}

// The chart, placed at 60,120 as 600x300 and left chosen by an alignment, is cleared for a new one of
// other proportions (1600x1200): the place edits show no place once it is gone, and a Return in H
// takes nothing; the new chart keeps its own 600x450.
TEST_F(PrintForm, AChartClearedWhileChosenLeavesNoPlaceInTheEdits)
{
    chartMovedTo(60, 120);
    doubleClick("Graph_1");
    click("left_btn");
    const int x = form->element("Graph_1")->_x;
    ASSERT_EQ(edit("h_ed")->text(), "300");
    form->set_graph_cnt(0);
    for (const char* name : {"x_ed", "y_ed", "w_ed", "h_ed"}) {
        EXPECT_EQ(edit(name)->text(), "") << name;
        EXPECT_FALSE(edit(name)->isEnabled()) << name;
    }
    writeSvg(exportDir + "/temp_1.svg", QSize(1600, 1200));
    form->load_graf();
    QTest::keyClick(edit("h_ed"), Qt::Key_Return);
    const auto& chart = *form->element("Graph_1");
    EXPECT_EQ(QRect(chart._x, chart._y, chart._w, chart._h), QRect(x, 120, 600, 450));
}
