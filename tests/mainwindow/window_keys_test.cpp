// Every dialog of the main program worked by keyboard alone: Tab reaches
// each push button, Return and keypad Enter on it press that button and no
// other, Enter in an edit presses nothing (or, in a dialog that asks one
// thing, its OK) and Escape closes the dialog.

#include "common/config_env.h"
#include "common/enter_table.h"
#include "common/modal.h"

#include "core/Unit_anzeige.h"
#include "core/choose_dir.h"
#include "core/logForm.h"
#include "core/color_dialog.h"
#include "core/msgDialog.h"
#include "data/ask_conversion.h"
#include "data/db_form.h"
#include "data/measurement_list.h"
#include "data/site_info.h"
#include "device/talv2_data_table.h"
#include "device/online_table.h"
#include "device/user_meas_form.h"
#include "export/ask_wl_calculation_form.h"
#include "export/text_converter_embeded.h"
#include "export/wl_convert_form.h"
#include "export/wl_schema.h"
#include "mainwindow/config_form.h"
#include "mainwindow/first_start_dialogs.h"
#include "mainwindow/large_display.h"
#include "mainwindow/small_dialogs.h"
#include "mainwindow/use_documents_folder.h"
#include "mainwindow/waterlevel_graf.h"
#include "mainwindow/wiz_dev_id_form.h"
#include "platform/opener.h"
#include "platform/prompt.h"
#include "printing/add_chart_question.h"
#include "printing/easy_print_annotation.h"
#include "printing/file_list.h"
#include "printing/marker_template.h"
#include "printing/overstort.h"
#include "printing/overstort_expl.h"
#include "printing/print_form.h"
#include "printing/tabledefine.h"
#include "programming/conductivity_chart.h"
#include "programming/conductivity_steps.h"
#include "programming/device_calibration.h"
#include "programming/event_explanation.h"
#include "programming/write_config_confirm.h"
#include "viewer/axis_dialogs.h"
#include "viewer/chart_properties.h"
#include "viewer/colour_properties.h"
#include "viewer/new_viewer.h"
#include "viewer/table_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <iostream>

namespace window_keys {

// Builds windows from tables of makers, walks each one by key presses and compares the report with
// what its row allows. The table tests share walked(), which runs testenv::keyboardWalk and prints
// its lines, and testenv::unexpectedKeys, which picks out those that break the rules. The first
// table holds dialogs, whose rows may name a button for Enter or exempt Escape; the second holds
// other windows, which get no exceptions. Two more tests press single keys where a walk does not
// show enough. The fixture answers prompts with Cancel during a test and removes its service
// afterwards.
struct DialogRow {
    const char* window;
    testenv::WindowMaker make;
    // The button Enter in an edit presses: the OK of a dialog that asks one thing; none elsewhere.
    const char* enter_in_edit = nullptr;
    // Escape leaves the dialog; the first start's questions end only through their own buttons.
    bool escape_closes = true;
};

// Packs a constructor call into a function, so a table can list a window without creating it. The
// arguments are captured by value because the function outlives this call; the rows below pass
// none. The stated return type turns the pointer to W into the QWidget pointer that a WindowMaker
// yields.
template <class W, class... Args> testenv::WindowMaker maker(Args... args)
{
    return [args...]() -> std::unique_ptr<QWidget> { return std::make_unique<W>(args...); };
}

// The walk of one window, shown in the test's output.
QStringList walked(const char* window, const testenv::WindowMaker& make)
{
    const QStringList lines = testenv::keyboardWalk(make);
    // Printed for windows that pass too, so the output shows the key behaviour of the whole table
    // and not just the failures.
    std::cout << "## " << window << '\n';
    for (const QString& line : lines)
        std::cout << "   " << line.toStdString() << '\n';
    return lines;
}

struct WindowKeys : ::testing::Test {
    testenv::ScopedConfig cfg;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    void SetUp() override
    {
        // A key press may reach a button that asks a question. A prompt without a scripted answer
        // gets Cancel, so the walk goes on without a user.
        prompts->fallback = platform::mrCancel;
        platform::setPromptService(prompts);
    }
    // Takes the scripted service out again, so a later test does not get its answers from this
    // one.
    void TearDown() override { platform::setPromptService(nullptr); }
};

TEST_F(WindowKeys, EveryDialogIsWorkedAndLeftByKeyboard)
{
    // The axis and legend editors take the viewer by reference. Their makers hold a copy of this
    // pointer, which keeps the viewer alive while such a dialog is open; the converter below
    // serves the water-level converter in the same way.
    auto viewer = std::make_shared<Tnew_viewer_form>();
    auto converter = std::make_shared<Tembeded_text_converter>();
    // A row that ends after its maker expects Enter in an edit to press nothing and Escape to
    // close. The language row, for example, names next_btn and adds false: Enter presses that
    // button and Escape must leave the dialog open. Rows that need constructor arguments use a
    // lambda instead of maker.
    const DialogRow rows[] = {
        // Shared dialogs
        {"Units", [] { return std::make_unique<Tunit_Form>(nullptr, TUnitSet::Viewer); }},
        {"choose folder", maker<Tchoose_dir_frm>(), "ok_btn"},
        {"colour", maker<Tcolor_dialog_Form>(), "ok_btn"},
        {"message box", [] { return std::make_unique<TmsgDialog>(QStringLiteral("Delete?"), mtConfirmation,
                                                                  QList<TButtonTypes>{mbYes, mbNo}, 300, 120); }},
        // The main program
        {"conversion question", maker<Task_conversion_frm>()},
        {"database", maker<Tdb_Form>()},
        {"online table", maker<Tonline_table_Form>()},
        {"manual readings caption", maker<Theader_edit_Form>(), "ok_btn"},
        {"manual readings", [this] { return std::make_unique<Tmeas_Form>(cfg.localRoot()); }},
        {"water-level question", maker<Task_wl_calc_form>()},
        {"export", [] { return std::make_unique<Tembeded_text_converter>(); }},
        {"Water Level Converter", [converter] { return std::make_unique<Twl_converter>(*converter); }},
        {"General settings", maker<Tconfig_Form>()},
        {"first start: language", maker<Tfirststart_lang_Form>(), "next_btn", false},
        {"first start: driver", maker<Tfirst_start_FTDI_Chip_Form>(), "next_btn", false},
        {"first start: administrator", maker<Tfirststart_admin>(), "next_btn"},
        {"first start: device", maker<Tfirst_start_device_Form>(), "next_btn", false},
        {"first start: catalogue", maker<Tfirst_start_db_Form>(), "next_btn", false},
        {"Set a Mark", maker<Tset_mark_Form>()},
        {"select folder", maker<Tsel_dir_form>()},
        {"scan", maker<Tscan_form>()},
        {"About", maker<Tabout_form>()},
        {"selection check", maker<Tselection_check_form>()},
        {"device stopped", maker<Tdevice_stopped_warn_form>()},
        {"documents folder", maker<Tuse_documents_folder_Form>(), "next1_btn", false},
        {"live water level", maker<Twaterlevel_graf_Form>()},
        {"device id", maker<Twiz_dev_id_form>(), "ok_btn"},
        {"Add Chart", maker<Tquestion_add_chart_form>()},
        {"annotation", maker<Teasy_print_form>(), "ok_btn"},
        {"file list", [] { return std::make_unique<Tfilelist_Form>([](const QString&) {}); }},
        {"marker template", [] { return std::make_unique<Tmarker_template_Form>([](const QString&) {}); }},
        {"flow", [] { return std::make_unique<Toverstort_Form>(); }},
        {"flow explanation", maker<Toverstort_expl_Form>()},
        {"printing", maker<Tprinting_form>()},
        {"table columns", maker<Ttable_define_form>(), "\"OK\""},
        {"calibration method", maker<Tselect_calibration_process_Form>(), "ok_btn"},
        {"calibration range", maker<Tselect_meas_range_conductivity_Form>(), "next_btn"},
        {"calibration hint", maker<Thint_Form_calibration_conductivity>()},
        {"calibration reference", maker<Tspecify_calib_reference_Form>()},
        {"temperature coefficient reminder", maker<Tremember_Form>()},
        {"Set Temperature Coefficient", maker<Tset_temp_coeff_form>(), "ok_btn"},
        {"event explanation", maker<Tevent_explanation_Form>()},
        {"Confirm Device Configuration", maker<Twrite_config_confirm_Form>()},
        // The viewer's dialogs
        {"axis editor", [viewer] { return std::make_unique<Taxis_edit_form>(*viewer); }},
        {"legend editor", [viewer] { return std::make_unique<Tlegend_editor_frm>(*viewer); }},
        // As its callers open it: with the axes' ranges in its fields.
        {"chart axis",
         [] {
             // Fills both ranges, 0 to 10 on the left and 0 to 20 on the right, before the walk
             // starts, so that OK meets usable numbers.
             auto d = std::make_unique<Tchart_axis_form>();
             d->_l_min(0);
             d->_l_max(10);
             d->_r_min(0);
             d->_r_max(20);
             d->_has_right_axis(true);
             return d;
         },
         "OK_BTN"},
        {"chart properties", maker<Tchart_properties>(), "ok_btn"},
        {"chart colours", maker<Tchart_color_properties_form>(), "ok"},
    };
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.window);
        const QStringList lines = walked(row.window, row.make);
        // An empty result means that the walk kept to the row's rules. The check is an EXPECT, so
        // one failing dialog does not keep the rest of the table from being walked.
        const QStringList wrong = testenv::unexpectedKeys(lines, row.enter_in_edit, row.escape_closes);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    }
}

// The windows that are not dialogs: the same walk, and Escape closes each one as
// its close box or Close command does, pressing nothing on the way.
TEST_F(WindowKeys, EveryOtherWindowIsWorkedAndLeftByKeyboard)
{
    auto opener = std::make_shared<platform::RecordingOpener>();
    // Whatever a window asks the platform to open during the walk goes to this recorder, so no
    // outside program starts.
    platform::setOpener(opener);
    T_Mesured_Data_List records;
    auto rec = std::make_unique<T_MesuredData>();
    rec->record_number = QStringLiteral("7");
    rec->file_name = QStringLiteral("a.wz5");
    // One mask goes into both fields, so the active channel is also an available one.
    rec->device_info.ActiveChannels = rec->device_info.AvailableChannels = 0x0002;
    // Three time marks, at 40000, 40000.5 and 40001 with the values 1, 2 and 3, give the tables
    // and the schema something to show.
    for (int k = 0; k < 3; ++k) {
        auto m = std::make_unique<T_TimeMark>(40000 + k * 0.5);
        m->add_ch_and_val({1, 1.0 + k});
        rec->add_time_mark(std::move(m));
    }
    // rec is empty after the move, so the recording is reached through the list from here on. The
    // windows below refer to it, and the list has to outlive them.
    T_MesuredData& recording = *records.add_measured_data(std::move(rec));
    // No logger is there: every command of the calibration window is refused before it sends.
    T_Device_Handler* no_handler = nullptr;
    // The lambdas capture this test's locals by reference, which holds because the walks run
    // before the function returns.
    const struct {
        const char* window;
        testenv::WindowMaker make;
    } rows[] = {
        {"floating table", [&] { return std::make_unique<Tany_table_from>(recording, 0); }},
        {"TALV 2 data table", [&] { return std::make_unique<Ttalv2_data_table>(records); }},
        {"Log", maker<TlogForm>()},
        {"Site Info", maker<Tsite_info_form>()},
        {"Large Display",
         [] { return std::make_unique<Tdisplay_form>([] { return false; }, [] { return false; }); }},
        {"conductivity chart", maker<Tconductivity_chart_Form>()},
        {"Device Calibration",
         [&] {
             // The first function would dereference a null pointer, so it must not be called in
             // the walk. The second one supplies the reason, here busy, for which commands are
             // refused beforehand.
             return std::make_unique<Tcalib_form>([&]() -> T_Device_Handler& { return *no_handler; },
                                                  [] { return QStringLiteral("busy"); });
         }},
        {"water-level schema",
         [&]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<Tany_WL_form>(nullptr, recording, 0, records);
             // With the attribute left on, Qt would delete the window when Escape closes it, and
             // the unique_ptr would then delete it a second time.
             w->setAttribute(Qt::WA_DeleteOnClose, false); // the walk owns it
             return w;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window);
        const QStringList lines = walked(row.window, row.make);
        // Called without a button or an Escape exemption, so the function's default rules apply to
        // these windows.
        const QStringList wrong = testenv::unexpectedKeys(lines);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
        // Asked for separately, so that the report has to state the closing itself and a walk that
        // says nothing about Escape fails.
        EXPECT_TRUE(lines.contains(QStringLiteral("Escape: closed"))) << lines.join(QLatin1Char('\n')).toStdString();
    }
    // Only EXPECT checks stand above, so a failed row does not skip this and leave the recorder
    // installed.
    platform::setOpener(nullptr);
}

// Tab leaves a text box the user types in for the buttons after it, on every page.
TEST_F(WindowKeys, TabLeavesTheSiteTextsForTheButtonsAfterThem)
{
    std::unique_ptr<QWidget> w = testenv::shownWindow(maker<Tsite_info_form>());
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    for (const char* name : {"remark_memo", "note_memo"}) {
        SCOPED_TRACE(name);
        auto* memo = w->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(memo);
        // A widget on a hidden page cannot take the keyboard focus, so the page that holds the
        // memo is brought to the front first.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(memo))
                pages->setCurrentIndex(i);
        memo->setFocus(Qt::MouseFocusReason);
        // A plain text edit inserts a tab character by default. Unchanged text together with a
        // moved focus shows that Tab was used to leave the box.
        const QString before = memo->toPlainText();
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_EQ(memo->toPlainText(), before);
        QWidget* f = QApplication::focusWidget();
        // If the focus were still in the memo, the loop below would go on sending Tab to it, so
        // the test ends here.
        ASSERT_NE(f, memo);
        // On to a button, through no more than the controls laid out between.
        for (int k = 0; k < 10 && f && !qobject_cast<QAbstractButton*>(f); ++k) {
            QTest::keyClick(f, Qt::Key_Tab);
            f = QApplication::focusWidget();
        }
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(f)) << (f ? f->objectName().toStdString() : "no focus");
    }
}

// Escape is "no mark" each time, also after a showing that set one.
TEST_F(WindowKeys, EscapeOnSetAMarkNeverRepeatsAnEarlierAnswer)
{
    Tset_mark_Form form;
    // Registered before exec(), which does not return until the dialog is closed.
    testenv::onNextModal([](QWidget* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("do_btn"))->click(); });
    form.exec();
    // Status 2 has to be there first. Without it the 0 at the end would not show that an earlier
    // answer was cleared.
    ASSERT_EQ(form.status(), 2);
    testenv::onNextModal([](QWidget* dlg) {
        QWidget* f = QApplication::focusWidget();
        // The key goes to the focused widget if that belongs to this dialog, as a real key press
        // would, and otherwise to the dialog itself.
        QTest::keyClick(f && f->window() == dlg ? f : dlg, Qt::Key_Escape);
    });
    // The same form object is shown again, so an answer kept from the first showing would still be
    // in it.
    form.exec();
    EXPECT_EQ(form.status(), 0);
}

} // namespace window_keys
