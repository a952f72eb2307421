// The flow window and the trigger explanation driven through their controls.

#include "common/enter_table.h"
#include "common/habits.h"
#include "common/key_edits.h"
#include "config_env.h"
#include "pdf_reader.h"
#include "standard_gravity.h"
#include "test_env.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/measurement_list.h"
#include "data/wl_calculation.h"
#include "platform/messages.h"
#include "platform/opener.h"
#include "platform/print_engine.h"
#include "platform/prompt.h"
#include "printing/overstort.h"
#include "printing/overstort_expl.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// Gives a recording P1-P2 readings whose height of water over 998.2 kg/m3 (as
// the logger stores it) is each of `levels`, at `first` and every hour after,
// and the calculation of its level from them, as loading it does.
void give_levels(T_MesuredData& r, double first, const std::vector<double>& levels)
{
    r.device_info.ActiveChannels = 0x0001;
    const double density = double(998.2f);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        auto mark = std::make_unique<T_TimeMark>(first + double(i) / 24.0);
        mark->add_ch_and_val(T_Measurement{0, levels[i] * density * kG / 100000.0});
        r.add_time_mark(std::move(mark));
    }
    T_WL_Calculation_list::getInstance().add_calculation(&r, 0, &r, 0);
}

struct FlowWindow : ::testing::Test {
    testenv::ScopedConfig config;
    ScopedFormatSettings formats{TFormatSettings{}};
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    std::unique_ptr<Toverstort_Form> form;
    T_MesuredData* rec = nullptr;

    void SetUp() override
    {
        platform::setPromptService(prompts);
        platform::setOpener(opener);
        ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
        TIniHandler::getInstance().ExportDir(testenv::freshDir("flowexport"));
        T_PHYSICAL_UNITS::resetInstance();
        T_Mesured_Data_List::resetInstance();
        T_WL_Calculation_list::resetInstance();
        auto r = std::make_unique<T_MesuredData>();
        r->record_number = QStringLiteral("7");
        r->file_name = QStringLiteral("weir.wz5");
        T_Device_Info& d = r->device_info;
        d.SN = 12345;
        d.Identity = QStringLiteral("North weir");
        d.conversion_index = 3;
        d.length_B = 0.6f;
        d.length_A = 1.0f;
        d.density = 998.2f;
        d.UserValArr[6] = float(1.0 * kG * 998.2 / 100000.0); // a threshold of 1 m
        // The viewer's set-up of the recording: the logger's, with the offset its user applied.
        d.user_conversion_index = 3;
        d.user_length_B = d.length_B;
        d.user_length_A = d.length_A;
        d.user_density = d.density;
        d.user_calc_value = d.UserValArr[6];
        d.user_offset = 1.5f;
        rec = T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
        give_levels(*rec, 46000.0, {0.9, 1.2, 1.5, 0.8});
        form = std::make_unique<Toverstort_Form>();
        form->show();
        form->_MeasuredData(rec);
        form->findChild<QTabWidget*>("CalcPageControl")->setCurrentIndex(0);
    }
    void TearDown() override
    {
        form.reset();
        T_WL_Calculation_list::resetInstance();
        T_Mesured_Data_List::resetInstance();
        T_PHYSICAL_UNITS::resetInstance();
        platform::setPromptService(nullptr);
        platform::setOpener(nullptr);
    }
    QLineEdit* edit(const char* n) { return form->findChild<QLineEdit*>(QLatin1String(n)); }
    void enter(const char* n, const QString& text)
    {
        testenv::retype(edit(n), text);
        QTest::keyClick(edit(n), Qt::Key_Return);
    }
    void calculate() { QTest::mouseClick(form->findChild<QPushButton*>("calc_btn"), Qt::LeftButton); }
};

} // namespace

TEST_F(FlowWindow, WorkedExampleThroughTheWindow)
{
    EXPECT_EQ(form->windowTitle(), "Poleni / Thomson / Venturi 7 weir.wz5");
    EXPECT_NEAR(form->threshold(), 1.0, 1e-6);
    const T_Device_Info before = rec->device_info;
    calculate();
    ASSERT_EQ(form->segments().size(), 3u);
    double total = 0;
    for (const auto& s : form->segments())
        total += s._volume;
    EXPECT_NEAR(total, 2407.955, 0.01) << "the logger's offset 0, not the 1.5 m applied in the viewer";
    // The flow computes with its own parameters: the viewer's levels keep theirs.
    EXPECT_FLOAT_EQ(rec->device_info.user_offset, 1.5f);
    EXPECT_EQ(rec->device_info.user_conversion_index, before.user_conversion_index);
    EXPECT_TRUE(rec->WL_time_list().empty());
    auto* grid = form->findChild<QTableWidget*>("data_grid_wl");
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(1, 4)->text(), " - - - ");
    auto* flow = form->findChild<QTableWidget*>("flow_Grid");
    EXPECT_EQ(flow->item(1, 4)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(form->findChild<QTabWidget*>("main_PageControl")->currentIndex(), 1);
    EXPECT_TRUE(form->report().grid.back()[4].startsWith("2407.95")); // single-precision parameters

    form->copy_to_clipboard(grid);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Date\tTime\t"));
}

TEST_F(FlowWindow, ALevelWithoutValueIsLeftOutOfTheFlows)
{
    // Between the levels 1.2 and 1.5 of the worked example.
    auto mark = std::make_unique<T_TimeMark>(46000.0 + 1.5 / 24.0);
    mark->add_ch_and_val(T_Measurement{0, T_Measurement::kMissingValue});
    rec->add_time_mark(std::move(mark));
    calculate();
    ASSERT_EQ(form->segments().size(), 3u);
    double total = 0;
    for (const auto& s : form->segments())
        total += s._volume;
    EXPECT_NEAR(total, 2407.955, 0.01) << "the same flows as without the mark";
    auto* grid = form->findChild<QTableWidget*>("data_grid_wl");
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(3, 3)->text(), "");
    EXPECT_EQ(grid->item(3, 4)->text(), " - - - ");
}

TEST_F(FlowWindow, ReportCopyAndChartAxisDialog)
{
    calculate();
    QTest::mouseClick(form->findChild<QPushButton*>("copy_report"), Qt::LeftButton);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_TRUE(copied->text().contains("12345"));

    // The dialog comes up with the left axis' range; a cancel changes nothing,
    // OK with new limits fixes the axis to them.
    auto* chart = form->findChild<QCustomPlot*>("flow_Chart");
    const QCPRange before = chart->yAxis->range();
    prompts->pushResult(platform::mrCancel);
    QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->rect().center());
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(chart->yAxis->range(), before);

    struct AxisAnswer : platform::PromptService {
        QString shownMax;
        platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest&) override
        {
            auto* dialog = parent->findChild<QDialog*>("chart_axis_form");
            shownMax = dialog->findChild<QLineEdit*>("left_max_ed")->text();
            EXPECT_FALSE(dialog->findChild<QLineEdit*>("right_max_ed")->isEnabled());
            dialog->findChild<QLineEdit*>("left_min_ed")->setText("0.5");
            dialog->findChild<QLineEdit*>("left_max_ed")->setText("2");
            dialog->findChild<QPushButton*>("OK_BTN")->click();
            return {dialog->result(), {}};
        }
    };
    auto answer = std::make_shared<AxisAnswer>();
    platform::setPromptService(answer);
    QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->rect().center());
    EXPECT_EQ(answer->shownMax, FloatToStr(before.upper));
    EXPECT_EQ(chart->yAxis->range(), QCPRange(0.5, 2));
    platform::setPromptService(prompts);
}

TEST_F(FlowWindow, EachPageKeepsItsOwnFormFactorAndWidth)
{
    auto* pages = form->findChild<QTabWidget*>("CalcPageControl");
    pages->setCurrentIndex(2); // Venturi
    enter("mu_ed1", "2");
    enter("form_widt_ed1", "0.5");
    calculate();
    ASSERT_EQ(form->segments().size(), 3u);
    // Venturi: Q = μ · b · h^1.5 with its own values
    EXPECT_NEAR(form->segments()[0]._end_flow, 2 * 0.5 * std::pow(0.2, 1.5), 1e-6);
    EXPECT_FLOAT_EQ(rec->device_info.user_length_B, 0.6f) << "the recording keeps its own set-up";
    EXPECT_TRUE(form->report().lines.size() > 0);
    pages->setCurrentIndex(0);
    calculate();
    EXPECT_NEAR(form->segments()[0]._end_flow, 2.0 / 3.0 * 0.6 * std::sqrt(2 * kG) * std::pow(0.2, 1.5), 1e-6);
    pages->setCurrentIndex(1); // Thomson, angle still "0"
    calculate();
    EXPECT_EQ(form->segments()[0]._end_flow, 0);
}

TEST_F(FlowWindow, EditsApplyOnEnterAndFormWidthAtEveryKey)
{
    edit("mu_ed")->setText("5");
    QTest::keyClick(edit("mu_ed"), Qt::Key_0); // not Enter: nothing applied yet
    EXPECT_NEAR(form->user_params().mu, 0.6, 1e-6);
    QTest::keyClicks(edit("form_widt_ed"), "2");
    EXPECT_NE(form->user_params().b, 1.0);
    auto* combo = form->findChild<QComboBox*>("formfactor_combo");
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    EXPECT_EQ(edit("mu_ed")->text(), "1.13");
    EXPECT_NEAR(form->user_params().mu, 0.6, 1e-6);
    enter("density_ed", "0");
    EXPECT_EQ(form->user_params().density, 998.2);
    EXPECT_EQ(prompts->requests.size(), 1); // the configured density is used, and said so
    prompts->requests.clear();
    enter("mu_ed", "");
    EXPECT_NEAR(form->user_params().mu, 0.6, 1e-6); // the stored value
    prompts->pushResult(platform::mrOk);
    enter("offset_ed", "1,000");            // 1 in one habit, 1000 in the other
    EXPECT_EQ(prompts->requests.size(), 1); // the conversion error is shown
    EXPECT_NEAR(form->user_params().offset, 0, 1e-9);
}

TEST_F(FlowWindow, RecordingLeavingTheListIsDropped)
{
    T_Mesured_Data_List::getInstance().remove_measured_data_by_Index(0);
    EXPECT_EQ(form->_MeasuredData(), nullptr);
    platform::postMessage(form.get(), platform::WM_UPDATE_MSG, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->segments().empty());
}

TEST_F(FlowWindow, PdfIsSavedAndOpenedOrPreviewedWithoutDialog)
{
    calculate();
    form->generate_pdf(true);
    EXPECT_EQ(prompts->requests.size(), 0);
    EXPECT_TRUE(opener->opened.isEmpty());

    const QString file = TIniHandler::getInstance().ExportDir() + "/pdf/flow.pdf";
    prompts->pushPath(file);
    QTest::mouseClick(form->findChild<QPushButton*>("generate_pdf"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(opener->opened.size(), 1);
    const auto info = pdfcheck::info(file);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595.3, 1);
    const QString text = pdfcheck::text(file);
    EXPECT_TRUE(text.contains("12345"));
    EXPECT_TRUE(text.contains("2407.95"));

    prompts->pushPath(QString()); // cancelled: nothing written
    form->generate_pdf(false);
    EXPECT_EQ(opener->opened.size(), 1);

    // No program shows PDFs: the file is there and the user is told where.
    opener->result = false;
    prompts->requests.clear();
    const QString again = TIniHandler::getInstance().ExportDir() + "/pdf/again.pdf";
    prompts->pushPath(again);
    form->generate_pdf(false);
    ASSERT_TRUE(QFile::exists(again));
    ASSERT_EQ(prompts->requests.size(), 2); // the save dialog, then the message
    EXPECT_EQ(prompts->requests[1].text,
              "The file is saved, but no program to show it was found:\n" + QDir::toNativeSeparators(again));
}

TEST_F(FlowWindow, PdfSpeaksOfTheCalculationWhicheverPageIsSelectedNow)
{
    QDir().mkpath(config.programFolder + "/img");
    for (const char* name : {"/img/poleni_formula.bmp", "/img/thomson_formula.bmp"})
        ASSERT_TRUE(QFile::copy(testenv::binDir() + name, config.programFolder + name));
    calculate();
    form->findChild<QTabWidget*>("CalcPageControl")->setCurrentIndex(1); // "Thomson", not calculated
    const QString file = TIniHandler::getInstance().ExportDir() + "/pdf/flow.pdf";
    prompts->pushPath(file);
    QTest::mouseClick(form->findChild<QPushButton*>("generate_pdf"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(file));
    const QString text = pdfcheck::text(file);
    EXPECT_TRUE(text.contains("Overflow Calculation (Poleni) / Device Serial Number : 12345")) << text.toStdString();
    EXPECT_FALSE(text.contains("Thomson"));
    EXPECT_TRUE(text.contains("2407.95"));
    // the formula picture is Poleni's: the picture in the PDF is nearer to it than to Thomson's
    const QString dir = testenv::freshDir("flowimages");
    pdfcheck::run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file, dir + "/img"});
    const QImage inPdf = QImage(dir + "/img-000.png").convertToFormat(QImage::Format_RGB32);
    const QImage poleni = QImage(config.programFolder + "/img/poleni_formula.bmp").convertToFormat(QImage::Format_RGB32);
    const QImage thomson = QImage(config.programFolder + "/img/thomson_formula.bmp").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(inPdf.size(), poleni.size())
        << pdfcheck::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).toStdString();
    ASSERT_EQ(thomson.size(), poleni.size());
    auto distance = [&inPdf](const QImage& other) {
        qint64 d = 0;
        for (int y = 0; y < other.height(); ++y)
            for (int x = 0; x < other.width(); ++x)
                d += std::abs(qGray(inPdf.pixel(x, y)) - qGray(other.pixel(x, y)));
        return d;
    };
    EXPECT_LT(distance(poleni), distance(thomson));
}

TEST_F(FlowWindow, TabStopMarkerStopsAtZeroAndIsStoredOnClose)
{
    form->set_tab_stop(1, -30);
    EXPECT_EQ(form->tab_stops()[1], 0);
    form->close();
    EXPECT_EQ(TIniHandler::getInstance().overstort_report_tab_stops()[1], 0);
}

TEST(TriggerExplanation, PicturesCycleAndMarkTheirValue)
{
    Toverstort_expl_Form w;
    w.show();
    EXPECT_EQ(w.picture(), 1);
    EXPECT_TRUE(w.timer()->isActive());
    const int marked[8] = {0, 2, 2, 2, 1, 1, 3, 3};
    for (int n = 1; n <= 8; ++n) {
        w.Timer1Timer();
        const int expect = n <= 7 ? n : 1;
        EXPECT_EQ(w.picture(), expect);
        const char* labels[4] = {nullptr, "val_lbl_1", "val_lbl_2", "val_lbl_3"};
        for (int v = 1; v <= 3; ++v)
            EXPECT_EQ(w.findChild<QLabel*>(labels[v])->isEnabled(), v == marked[expect]) << n << " " << v;
    }
    QTest::mouseClick(w.findChild<QPushButton*>("close_btn"), Qt::LeftButton);
    EXPECT_EQ(w.result(), 1);
    EXPECT_FALSE(w.timer()->isActive());
}

TEST_F(FlowWindow, MetresOfWaterFollowTheDensityInUse)
{
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    press._namen(QStringLiteral("mWs"));
    press._decimal(4);
    const double shared = press._factor();
    enter("density_ed", "1000");
    EXPECT_NEAR(form->threshold(), rec->device_info.UserValArr[6] * 100000.0 / (kG * 1000.0), 1e-9);
    // Value 3 holds 1 m of water at 998.2 kg/m3: 0.9982 m of water at 1000.
    platform::postMessage(form.get(), platform::WM_UPDATE_MSG, 0, 0); // as after a unit change
    QCoreApplication::processEvents();
    EXPECT_EQ(edit("valu3_ed")->text(), "0.9982");
    EXPECT_EQ(press._factor(), shared) << "the unit every recording shares keeps its factor";
}

// The window shows the last calculation until the user calculates again,
// also after the viewer hands it another recording: the report text, its
// PDF and its preview name the recording calculated, header and body alike.
TEST_F(FlowWindow, ReportAndPdfNameTheRecordingCalculatedAfterAnotherIsHandedOver)
{
    auto b = std::make_unique<T_MesuredData>();
    b->record_number = QStringLiteral("8");
    b->file_name = QStringLiteral("other.wz5");
    b->device_info = rec->device_info;
    b->device_info.SN = 2222;
    b->device_info.Identity = QStringLiteral("WeirB");
    T_MesuredData* recB = T_Mesured_Data_List::getInstance().add_measured_data(std::move(b));
    give_levels(*recB, 46100.0, {1.1, 1.3, 0.9});

    calculate(); // A: 12345, "North weir", 2407.95 m3
    const QString totalA = form->report().grid.back()[4];
    ASSERT_TRUE(totalA.startsWith("2407.95"));
    form->_MeasuredData(recB);

    const auto pdfText = [&](const char* name) {
        const QString file = TIniHandler::getInstance().ExportDir() + "/pdf/" + name;
        prompts->pushPath(file);
        QTest::mouseClick(form->findChild<QPushButton*>("generate_pdf"), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(file)) << name;
        return pdfcheck::text(file);
    };
    const auto reportText = [&] { return form->findChild<QTextEdit*>("report")->toPlainText(); };
    const struct {
        const char* when;
        std::function<void()> step;
        const char *serial, *identity, *otherSerial, *otherIdentity;
        bool totalOfA;
    } cases[] = {
        {"before Calculate", [] {}, "12345", "North weir", "2222", "WeirB", true},
        {"after a tab stop moved", [&] { form->set_tab_stop(1, 130); }, "12345", "North weir", "2222", "WeirB", true},
        {"after Calculate", [&] { calculate(); }, "2222", "WeirB", "12345", "North weir", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        c.step();
        form->generate_pdf(true); // the preview the print goes through
        const QString pdf = pdfText(QStringLiteral("flow%1.pdf").arg(++n).toLatin1().constData());
        const QString report = reportText();
        for (const QString& text : {pdf, report}) {
            EXPECT_TRUE(text.contains(c.serial)) << text.toStdString();
            EXPECT_TRUE(text.contains(c.identity)) << text.toStdString();
            EXPECT_FALSE(text.contains(c.otherSerial)) << text.toStdString();
            EXPECT_FALSE(text.contains(c.otherIdentity)) << text.toStdString();
            EXPECT_EQ(text.contains(totalA), c.totalOfA) << text.toStdString();
        }
        EXPECT_TRUE(pdf.contains(QStringLiteral("Device Serial Number : ") + c.serial)) << pdf.toStdString();
    }
}

// A density not above 0 typed into any of the three density edits gives
// way to the configured density, and the user is told.
TEST_F(FlowWindow, ADensityNotAbove0GivesWayToTheConfiguredOneWithAWord)
{
    TIniHandler::getInstance().density(1000.0);
    for (const char* name : {"density_ed", "density_ed1", "density_ed2"}) {
        for (const char* typed : {"-1000", "0"}) {
            SCOPED_TRACE(std::string(name) + " " + typed);
            prompts->requests.clear();
            enter(name, typed);
            ASSERT_EQ(prompts->requests.size(), 1);
            EXPECT_TRUE(prompts->requests[0].text.contains(QStringLiteral("configured density 1000"))) << prompts->requests[0].text.toStdString();
            EXPECT_EQ(form->user_params().density, 1000.0);
            EXPECT_NEAR(form->threshold(), 1.0 * 998.2 / 1000.0, 1e-4);
        }
    }
    calculate();
    EXPECT_TRUE(form->findChild<QTextEdit*>("report")->toPlainText().contains("1000.0000 kg/m^3"));
}

// A recording without water levels is no series below the threshold: the
// window says why there are none and reports no total.
TEST_F(FlowWindow, ARecordingWithoutLevelsIsSaidSoAndReportsNoTotal)
{
    const struct {
        const char* name;
        std::function<void(T_WL_Calculation_list&)> calculation;
        const char* why;
    } cases[] = {
        {"no level set-up", [](T_WL_Calculation_list&) {}, "no water-level configuration"},
        {"P1 alone, no air pressure chosen",
         [&](T_WL_Calculation_list& l) { l.add_calculation(rec, 1, nullptr, -1); }, "no air pressure was chosen"},
        {"a set-up on P1 alone whose barometer was removed",
         [&](T_WL_Calculation_list&) {
             rec->device_info.ActiveChannels = 1u << 1;
             rec->device_info.ConfigWaterLevel = true;
         },
         "no air pressure was chosen"},
        {"calculation switched off",
         [&](T_WL_Calculation_list& l) {
             l.add_calculation(rec, 0, rec, 0);
             l.at(0)._execute = false;
         },
         "switched off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T_WL_Calculation_list::resetInstance();
        c.calculation(T_WL_Calculation_list::getInstance());
        prompts->requests.clear();
        calculate();
        ASSERT_EQ(prompts->requests.size(), 1u);
        EXPECT_TRUE(prompts->requests[0].text.contains("has no water levels")) << prompts->requests[0].text.toStdString();
        EXPECT_TRUE(prompts->requests[0].text.contains(c.why)) << prompts->requests[0].text.toStdString();
        EXPECT_TRUE(form->segments().empty());
        EXPECT_TRUE(form->report().grid.empty()) << "no total";
        const QString report = form->findChild<QTextEdit*>("report")->toPlainText();
        EXPECT_TRUE(report.contains("has no water levels")) << report.toStdString();
        EXPECT_FALSE(report.contains("0.0000")) << report.toStdString();
    }
}

// Value 3 in "mWs" is metres of the water the window computes with as soon
// as that density is in use, beside the threshold it gives: value 3 holds
// 1 m of water at 998.2 kg/m3, 0.9982 m at 1000. An Enter in value 3 then
// changes nothing.
TEST_F(FlowWindow, ValueThreeInMetresOfWaterFollowsTheDensityAtOnce)
{
    TIniHandler::getInstance().density(998.2);
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    press = T_UNIT(QStringLiteral("mWs"), 100000.0 / (kG * 1000.0), 4); // the unit's own factor: 1000 kg/m3
    const struct {
        const char* name;
        std::function<void()> step;
        const char* value3;
        double threshold;
    } cases[] = {
        {"a recording without a stored density, the configured 998.2 kg/m3",
         [&] {
             rec->device_info.density = 0.0f;
             prompts->pushResult(platform::mrOk); // the word on the density
             form->_MeasuredData(rec);
         },
         "1.0000", 1.0},
        {"1000 kg/m3 typed", [&] { enter("density_ed", "1000"); }, "0.9982", 0.9982},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        EXPECT_EQ(edit("valu3_ed")->text(), c.value3);
        EXPECT_EQ(form->findChild<QLabel*>("original_val3")->text(), c.value3);
        QTest::keyClick(edit("valu3_ed"), Qt::Key_Return);
        EXPECT_NEAR(form->threshold(), c.threshold, 5e-5);
    }
}

// Confirming field after field with Enter (or leaving with Tab) on each method
// page takes the values and stays on the page: no "Calculate", no report page,
// no dialog. A density typed in the user's format is the one in use.
TEST_F(FlowWindow, EnterInAParameterFieldTakesItsValueAndStaysOnThePage)
{
    ScopedFormatSettings german(TFormatSettings::fromLocale(QLocale(QStringLiteral("de_DE"))));
    // The window fills its fields in the format of the desktop it opens on.
    form = std::make_unique<Toverstort_Form>();
    form->show();
    form->_MeasuredData(rec);
    auto* methods = form->findChild<QTabWidget*>("CalcPageControl");
    for (int page = 0; page < methods->count(); ++page) {
        SCOPED_TRACE(page);
        methods->setCurrentIndex(page);
        const QStringList findings =
            testenv::enterAndTabFindings(*form, [this] { return int(prompts->requests.size()); });
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    }
    methods->setCurrentIndex(0);
    auto* density = edit("density_ed");
    density->setFocus();
    density->selectAll();
    QTest::keyClicks(density, QStringLiteral("1012,5"));
    QTest::keyClick(density, Qt::Key_Return);
    EXPECT_EQ(form->user_params().density, 1012.5);
    EXPECT_EQ(form->findChild<QTabWidget*>("main_PageControl")->currentIndex(), 0) << "still the Calculation page";
    EXPECT_TRUE(form->segments().empty()) << "nothing calculated";
    EXPECT_TRUE(prompts->requests.isEmpty());
}

namespace {
double total_volume(const Toverstort_Form& f)
{
    double total = 0;
    for (const auto& s : f.segments())
        total += s._volume;
    return total;
}
} // namespace

// In feet, Enter in a field nobody typed in keeps the exact value behind its rounded text, so the
// flows stay what they were. The width takes each text that reads as it is typed and waits without
// a word through half-typed ones ("-", "1,000" on its way to "1,0005"); a width still no number at
// "Calculate" is refused by its name, and nothing is calculated from it.
TEST_F(FlowWindow, UntouchedFieldsKeepTheirValuesAndTheWidthWaitsForANumber)
{
    T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    len._namen("ft");
    len._factor(3.28084);
    len._decimal(3);
    enter("offset_ed", "0.1234567");
    enter("form_widt_ed", "3.2812345");
    form->recalculate_WL_install_params(); // the window shows its values again, rounded
    ASSERT_EQ(edit("offset_ed")->text(), "0.123");
    calculate();
    const double total = total_volume(*form);
    ASSERT_GT(total, 0);
    const OverstortParams before = form->user_params();
    prompts->requests.clear();
    for (const char* name : {"mu_ed", "form_widt_ed", "offset_ed", "density_ed", "valu3_ed"})
        QTest::keyClick(edit(name), Qt::Key_Return);
    EXPECT_EQ(form->user_params().offset, before.offset);
    EXPECT_EQ(form->user_params().b, before.b);
    EXPECT_EQ(form->user_params().mu, before.mu);
    EXPECT_EQ(form->user_params().density, before.density);
    EXPECT_EQ(form->user_params().value3, before.value3);
    form->findChild<QTabWidget*>("main_PageControl")->setCurrentIndex(0);
    calculate();
    EXPECT_EQ(total_volume(*form), total);
    EXPECT_TRUE(prompts->requests.isEmpty());

    // The width typed key by key from an empty field: each text that reads is the width at once,
    // one that does not ("-", ",", "1,000" on its way to "1,0005") leaves it, without a word.
    auto* width = edit("form_widt_ed");
    const double stored = 1.0, ft = 3.28084;
    const struct {
        const char* keys;      // typed after clearing the field
        std::vector<double> b; // the width after each key, in metres
    } words[] = {
        {"-", {stored}},
        {",5", {stored, 0.5 / ft}},
        {"1,0005", {1 / ft, 1 / ft, 1 / ft, 1 / ft, 1 / ft, 1.0005 / ft}},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.keys);
        testenv::retype(width, QString());
        EXPECT_EQ(form->user_params().b, stored);
        for (std::size_t k = 0; k < w.b.size(); ++k) {
            testenv::typeKeys(width, QString(QLatin1Char(w.keys[k])));
            EXPECT_EQ(width->text(), QLatin1String(w.keys, int(k + 1)));
            EXPECT_NEAR(form->user_params().b, w.b[k], 1e-12) << width->text().toStdString();
        }
        EXPECT_TRUE(prompts->requests.isEmpty());
    }
    // One key back to "1,000": the calculation refuses it by name and calculates nothing.
    QTest::keyClick(width, Qt::Key_Backspace);
    form->findChild<QTabWidget*>("main_PageControl")->setCurrentIndex(0);
    calculate();
    ASSERT_EQ(prompts->requests.size(), 1u);
    EXPECT_TRUE(prompts->requests[0].text.startsWith("Form Width (b): '1,000'"))
        << prompts->requests[0].text.toStdString();
    EXPECT_EQ(total_volume(*form), total) << "nothing calculated";
    EXPECT_EQ(form->findChild<QTabWidget*>("main_PageControl")->currentIndex(), 0);
}

// "Calculate" computes with every parameter as the window shows it, taken by Enter or not, in either
// habit: the flows are the hand values, or those of the same text taken by Enter. A text that is no
// number, or has two readings, is refused by its caption, and nothing is calculated.
TEST_F(FlowWindow, CalculateTakesEachParameterAsShown)
{
    const double h15 = std::pow(0.2, 1.5), root2g = std::sqrt(2 * kG); // the first segment's height 0.2 m
    const struct {
        int page;
        const char* name;
        const char* caption;
        const char* typed;   // "." stands for the user's separator
        double handFlow;     // the first segment's end flow; 0 where the Enter road gives the value
    } cases[] = {
        {0, "mu_ed", "Form Factor", "0.8", 2.0 / 3.0 * 0.8 * 1.0 * root2g * h15},
        {2, "mu_ed1", "Form Factor", "2", 2 * 1.0 * h15},
        {2, "form_widt_ed1", "Form Width (b)", "0.5", 0.6 * 0.5 * h15},
        {1, "mu_ed2", "Form Factor", "0.7", 0},
        {0, "offset_ed", "Offset", "0.1", 0},
        {0, "valu3_ed", "Value 3", "0.05", 0},
        {0, "density_ed", "Density", "1100", 0},
        {2, "density_ed1", "Density", "1100", 0},
        {1, "density_ed2", "Density", "1100", 0},
    };
    auto* pages = form->findChild<QTabWidget*>("CalcPageControl");
    auto* main = form->findChild<QTabWidget*>("main_PageControl");
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.name, habit.sep).toStdString());
            const auto fresh = [&] {
                form->_MeasuredData(rec);
                main->setCurrentIndex(0);
                pages->setCurrentIndex(c.page);
                if (c.page == 1)
                    enter("angle_ed", "90");
                prompts->requests.clear();
            };
            fresh();
            calculate();
            const double baseline = total_volume(*form);
            const QString typed = QString::fromLatin1(c.typed).replace(QLatin1Char('.'), habit.sep);

            main->setCurrentIndex(0);
            testenv::typeOver(edit(c.name), typed); // no Enter
            calculate();
            ASSERT_FALSE(form->segments().empty());
            const double shown = form->segments()[0]._end_flow;
            EXPECT_TRUE(prompts->requests.isEmpty());
            if (c.handFlow != 0)
                EXPECT_NEAR(shown, c.handFlow, 1e-6);
            const double total = total_volume(*form);
            EXPECT_NE(total, baseline) << "the text shown counts";
            fresh();
            enter(c.name, typed);
            calculate();
            EXPECT_EQ(total_volume(*form), total) << "as Enter takes it";

            // No value: refused by the caption, and the flows stay those calculated before; refused
            // on Enter, it is refused again by "Calculate", never calculated with the value before.
            for (const bool withEnter : {false, true})
                for (const QString& bad : {"-" + habit.sep, "1" + habit.other + "000"}) {
                    SCOPED_TRACE(withEnter ? "Enter first" : "no Enter");
                    fresh();
                    calculate();
                    const double kept = total_volume(*form);
                    main->setCurrentIndex(0);
                    testenv::typeOver(edit(c.name), bad);
                    prompts->requests.clear();
                    if (withEnter)
                        QTest::keyClick(edit(c.name), Qt::Key_Return);
                    ASSERT_EQ(edit(c.name)->text(), bad);
                    calculate();
                    const qsizetype told = withEnter ? 2 : 1;
                    EXPECT_EQ(prompts->requests.size(), told) << bad.toStdString();
                    if (prompts->requests.size() != told)
                        continue;
                    for (const auto& r : prompts->requests) {
                        EXPECT_TRUE(r.text.startsWith(QString::fromLatin1(c.caption) + ": '" + bad + "'"))
                            << r.text.toStdString();
                        EXPECT_TRUE(r.text.contains(habit.shape()));
                    }
                    EXPECT_EQ(total_volume(*form), kept) << "nothing calculated";
                    EXPECT_EQ(main->currentIndex(), 0);
                }
        }
    }
}

// Value 3 typed as 0.1 bar without Enter is the one "Calculate" uses, whatever happens between:
// an Enter in a density edit, a density taken on another method's page (shown then on all three),
// a page switch, a unit change (shown then as 100.0 mbar, and after a second one as 10.00 kPa). With density 1012.5 the levels
// 0.9/1.2/1.5/0.8 m over 998.2 kg/m3 are 0.88729/1.18305/1.47881/0.78870 m, the threshold
// 10000 / (9.80665 · 1012.5) = 1.00713 m, and the Poleni flows (μ 0.6, b 1 m) give 2114.245 m³.
TEST_F(FlowWindow, ValueThreeTypedWithoutEnterIsTheOneCalculated)
{
    auto* pages = form->findChild<QTabWidget*>("CalcPageControl");
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    const T_UNIT bar = press;
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString d1012 = "1012" + habit.sep + "5";
        const struct {
            const char* name;
            QString density; // taken on the Poleni page before value 3 is typed
            std::function<void()> between;
            QString value3;  // shown at "Calculate"
        } cases[] = {
            {"Enter in the density edit", d1012, [&] { enter("density_ed", d1012); }, "0" + habit.sep + "1"},
            {"the density taken on the Venturi page", QStringLiteral("1000"),
             [&] {
                 pages->setCurrentIndex(2);
                 enter("density_ed1", d1012);
                 pages->setCurrentIndex(0);
                 for (const char* other : {"density_ed", "density_ed2"})
                     EXPECT_EQ(edit(other)->text(), "1012" + habit.sep + "500") << other;
             },
             "0" + habit.sep + "1"},
            {"a page switch", d1012, [&] { pages->setCurrentIndex(1), pages->setCurrentIndex(0); }, "0" + habit.sep + "1"},
            {"a unit change", d1012,
             [&] {
                 press = T_UNIT(QStringLiteral("mbar"), 1000.0, 1);
                 platform::postMessage(form.get(), platform::WM_UPDATE_MSG, 0, 0);
                 QCoreApplication::processEvents();
             },
             "100" + habit.sep + "0"},
            {"two unit changes", d1012,
             [&] {
                 for (const T_UNIT& to : {T_UNIT(QStringLiteral("mbar"), 1000.0, 1), T_UNIT(QStringLiteral("kPa"), 100.0, 2)}) {
                     press = to;
                     platform::postMessage(form.get(), platform::WM_UPDATE_MSG, 0, 0);
                     QCoreApplication::processEvents();
                 }
             },
             "10" + habit.sep + "00"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.name, habit.sep).toStdString());
            press = bar;
            form->_MeasuredData(rec);
            form->findChild<QTabWidget*>("main_PageControl")->setCurrentIndex(0);
            pages->setCurrentIndex(0);
            enter("density_ed", c.density);
            testenv::typeOver(edit("valu3_ed"), "0" + habit.sep + "1"); // no Enter
            c.between();
            EXPECT_EQ(edit("valu3_ed")->text(), c.value3);
            calculate();
            EXPECT_NEAR(total_volume(*form), 2114.245, 0.01);
        }
    }
    press = bar;
}

// Value 3 in mWs is metres of the water the density field shows: 0.6 mWs typed beside a density
// of 1012.5 typed too, neither confirmed, is a threshold of 0.6 m of that water at "Calculate"
// (the Poleni, Thomson and Venturi pages alike), and the field still shows 0.6 after it.
TEST_F(FlowWindow, ValueThreeInMwsIsReadInTheWaterItsDensityFieldShows)
{
    auto* pages = form->findChild<QTabWidget*>("CalcPageControl");
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    const T_UNIT bar = press;
    press = T_UNIT(QStringLiteral("mWs"), 10.1972, 3);
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        for (const auto& [page, density] : {std::pair{0, "density_ed"}, {1, "density_ed2"}, {2, "density_ed1"}}) {
            SCOPED_TRACE(QStringLiteral("page %1 %2").arg(page).arg(habit.sep).toStdString());
            form->_MeasuredData(rec);
            pages->setCurrentIndex(page);
            testenv::typeOver(edit(density), "1012" + habit.sep + "5");
            testenv::typeOver(edit("valu3_ed"), "0" + habit.sep + "6");
            calculate();
            EXPECT_NEAR(form->threshold(), 0.6, 1e-6);
            EXPECT_EQ(edit("valu3_ed")->text(), "0" + habit.sep + "6");
        }
    }
    press = bar;
}

// "Show Lables" writes each bar's mean flow over it, turned upright, exactly
// while the box is ticked, also after the next calculation.
TEST_F(FlowWindow, ShowLabelsMarksEveryBarWithItsMeanFlowWhileTicked)
{
    calculate();
    auto* chart = form->findChild<QCustomPlot*>("flow_Chart");
    auto* box = form->findChild<QCheckBox*>("flow_chart_label_checkBox");
    const auto shown = [chart] {
        std::vector<QCPItemText*> labels;
        for (int i = 0; i < chart->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(chart->item(i)); t && t->visible())
                labels.push_back(t);
        return labels;
    };
    EXPECT_TRUE(shown().empty());
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isChecked());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto labels = shown();
        ASSERT_EQ(labels.size(), form->segments().size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const T_Flow_Segement& s = form->segments()[i];
            const double mean = (s._start_flow + s._end_flow) / 2;
            EXPECT_EQ(labels[i]->text(), FloatToStrFixed(mean, 8, 4));
            EXPECT_EQ(labels[i]->rotation(), -90);
            EXPECT_NEAR(labels[i]->position->value(), mean, 1e-9);
            EXPECT_NEAR(labels[i]->position->key(), QCPAxisTickerDateTime::dateTimeToKey(FromTDateTime(s._start_time)), 1e-3);
        }
        calculate();
    }
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(shown().empty());
}

// The reset button brings back the whole chart as a calculation shows it: every
// bar whole and room above the tallest for its flow.
TEST_F(FlowWindow, ResetChartKeepsTheBarsWholeAndTheRoomForTheirFlows)
{
    calculate();
    auto* chart = form->findChild<QCustomPlot*>("flow_Chart");
    QTest::mouseClick(form->findChild<QCheckBox*>("flow_chart_label_checkBox"), Qt::LeftButton);
    const QCPRange x = chart->xAxis->range();
    const QCPRange y = chart->yAxis->range();
    QTest::mouseClick(form->findChild<QPushButton*>("zoom_plus"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>("reset_chart"), Qt::LeftButton);
    EXPECT_NEAR(chart->xAxis->range().lower, x.lower, 1e-6);
    EXPECT_NEAR(chart->xAxis->range().upper, x.upper, 1e-6);
    EXPECT_NEAR(chart->yAxis->range().upper, y.upper, 1e-9);
}

// A text refused in one parameter field stays refused when another field's Enter takes its value:
// the refusal is said again by the refused field's caption and the threshold keeps the values the
// fields show (1 m over 998.2 kg/m3); mended and confirmed, 0.1 bar over 1012.5 kg/m3 is 1.00713 m.
TEST_F(FlowWindow, AnotherFieldsEnterRefusesARefusedTextAgainAndComputesNothing)
{
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString bad = "1" + habit.other + "012";
        const struct {
            const char* refused;
            const char* caption;
            const char* taken;
            QString typed, mended;
        } cases[] = {
            {"density_ed", "Density", "valu3_ed", "0" + habit.sep + "1", "1012" + habit.sep + "5"},
            {"valu3_ed", "Value 3", "density_ed", "1012" + habit.sep + "5", "0" + habit.sep + "1"},
            {"density_ed", "Density", "offset_ed", "0" + habit.sep + "2", "1012" + habit.sep + "5"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 refused, Enter in %2 %3").arg(c.refused, c.taken, habit.sep).toStdString());
            form->_MeasuredData(rec);
            prompts->requests.clear();
            enter(c.refused, bad);
            ASSERT_EQ(prompts->requests.size(), 1);
            enter(c.taken, c.typed);
            ASSERT_EQ(prompts->requests.size(), 2) << "the refusal is said again";
            EXPECT_TRUE(prompts->requests[1].text.startsWith(QString::fromLatin1(c.caption) + ": '" + bad + "'"))
                << prompts->requests[1].text.toStdString();
            EXPECT_EQ(edit(c.refused)->text(), bad);
            EXPECT_NEAR(form->threshold(), 1.0, 1e-6) << "nothing computed past the refused text";
            EXPECT_NEAR(form->user_params().density, 998.2, 1e-3);
            enter(c.refused, c.mended);
            enter(c.taken, c.typed);
            EXPECT_EQ(prompts->requests.size(), 2);
            if (QLatin1String(c.taken) != QLatin1String("offset_ed"))
                EXPECT_NEAR(form->threshold(), 1.00713, 1e-5);
        }
    }
}
