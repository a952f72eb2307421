// The conductivity sensor page against the simulated logger and sensor: what
// the page shows of the sensor, the questions before a sensor command, the
// record stop, and the range dialog and its write.

#include "sensor_fixture.h"
#include "user_numbers.h"

#include "device/Channel_List_Observer.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>

namespace {

// Adds the two ends of a range write to the sensor fixture: a scripted answer to the range dialog,
// and the range the simulated sensor really holds. Tests compare the latter with what the page and
// the device object say.
class ConductivityPage : public SensorFixture {
protected:
    // Chooses range `r` in the dialog and presses the button given.
    void answerDialog(int r, bool write)
    {
        // Captured by value, because the page calls this only after answerDialog has returned.
        page->run_range_dialog = [r, write](Tconductivity_Form& f) {
            // Ranges count from 1 and the buttons from 0, so `r` must be at least 1.
            f.range_radio[r - 1]->click();
            (write ? f.write_btn : f.close_btn)->click();
            return f.result();
        };
    }
    std::uint8_t sensorRange()
    {
        // The range is the first byte of item 25. It is read from the simulator's state and not by
        // a request, so it works while answers are suppressed and adds nothing to the request
        // list.
        return dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorItems[25][0]; });
    }
};

TEST_F(ConductivityPage, ShowsTheSensorSettings)
{
    EXPECT_TRUE(tab);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(page->conductivity_measrange_group->isHidden());
    // Range 3 is the sensor's starting value, and the tests for Close and for refusals rely on
    // finding it unchanged.
    EXPECT_EQ(page->conductivity_meas_range_lbl->text(), "Range 3 -> 0...20000 uS/cm (20 mS/cm)");
    EXPECT_EQ(page->conductivity_meas_range_lbl2->text(), page->conductivity_meas_range_lbl->text());
    EXPECT_EQ(page->Temperature_Coefficent_Media_Lbl->text(), testenv::userNumbers("1.9100 %/K"));
    EXPECT_EQ(page->cell_constant_lbl->text(), testenv::userNumbers("0.475 1/cm"));
    EXPECT_EQ(page->corr_range_lbl[2]->text(), testenv::userNumbers("1.013"));
    EXPECT_EQ(page->cond_sens_sw_version_lbl->text(), "V1.07");
    EXPECT_TRUE(page->wait_panel->isHidden());

    EXPECT_EQ(conductivity_range_text(0), "Autorange");
    // The device object holds -1 when a write's outcome is unknown, so this text is also what the
    // page shows then.
    EXPECT_EQ(conductivity_range_text(-1), "No communication with Conductivity Sensor.");
    EXPECT_EQ(conductivity_range_text(5), "No communication with Conductivity Sensor.");
}

TEST_F(ConductivityPage, OtherLoggersHideTheSensorControls)
{
    // Availability is worked out from the group and the page is drawn from availability, so the
    // three steps keep this order.
    dev.handler->device().Group = 4;
    dev.handler->device().check_conductivity_available();
    page->show_conductivity_settings();
    EXPECT_FALSE(tab);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(page->conductivity_measrange_group->isHidden());
}

TEST_F(ConductivityPage, RangeDialogShowsWriteOnlyForAnotherRange)
{
    Tconductivity_Form& f = *page->range_form;
    // Sets the range the dialog opens with, against which later choices are compared. From 2,
    // choosing 4 offers "Write" and going back to 2 withdraws it, although buttons were clicked in
    // between.
    f._range(2);
    EXPECT_TRUE(f.range_radio[1]->isChecked());
    // The dialog is not shown here, so isVisible() would be false for its buttons whatever their
    // state; isHidden() tells whether the button itself was hidden.
    EXPECT_TRUE(f.write_btn->isHidden());
    f.range_radio[3]->click();
    EXPECT_FALSE(f.write_btn->isHidden());
    EXPECT_EQ(f._range(), 4);
    f.range_radio[1]->click();
    EXPECT_TRUE(f.write_btn->isHidden());
}

// Return and the keypad's Enter press "Write" once another range is chosen, as a click does;
// with the range the dialog was opened with they write nothing.
TEST_F(ConductivityPage, ReturnAndKeypadEnterPressWriteForAnotherRange)
{
    Tconductivity_Form& f = *page->range_form;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : enters) {
        for (const int chosen : {2, 4}) {
            SCOPED_TRACE(std::to_string(int(key)) + " range " + std::to_string(chosen));
            f._range(2);
            // A value that neither accepting nor rejecting a dialog gives, so finding -1
            // afterwards proves that the key closed nothing.
            f.setResult(-1);
            f.show();
            f.range_radio[chosen - 1]->setFocus();
            QTest::mouseClick(f.range_radio[chosen - 1], Qt::LeftButton);
            // The key goes to the radio button and not to "Write", so it takes effect only if the
            // dialog acts on it.
            QTest::keyClick(f.range_radio[chosen - 1], key, modifiers);
            EXPECT_EQ(f.result(), chosen == 2 ? -1 : int(platform::mrOk));
            EXPECT_EQ(f.isVisible(), chosen == 2);
            // With range 2 the dialog is still open at this point, and the next round must start
            // from a closed one.
            f.hide();
        }
    }
}

TEST_F(ConductivityPage, WritesTheChosenRange)
{
    answerDialog(1, true);
    // The click returns after the dialog, the write and the message are done, so the checks can
    // follow directly.
    page->call_conductivity_form_btn->click();
    EXPECT_EQ(sensorRange(), 1);
    EXPECT_EQ(dev.handler->device().conductivity_meas_range, 1);
    EXPECT_EQ(page->conductivity_meas_range_lbl2->text(), "Range 1 -> 0...200 uS/cm (0.2 mS/cm)");
    ASSERT_EQ(prompts->requests.size(), 1); // no question: neither online nor recording
    EXPECT_EQ(prompts->requests[0].text, "New Conductivity Measuring-Range successfully set");
    EXPECT_TRUE(page->wait_panel->isHidden());
}

// A range write the sensor refused keeps the old range; one it carried out
// without a clear answer counts by the range read back from it, and when the
// sensor answers nothing after it, which range it holds is unknown and said so.
TEST_F(ConductivityPage, ARangeWriteWithoutClearAnswerIsSettledByTheSensorOrSaidUnknown)
{
    enum class Line { refused, answersLostForGood, lostAfterTheWrite };
    const struct {
        const char* what;
        Line line;
        int held;   // the sensor's range afterwards
        int shown;  // the device object's range
        const char* told;
    } cases[] = {
        {"refused", Line::refused, 3, 3, "Error changing Conductivity Measuring-Range"},
        {"every answer lost, the write carried out", Line::answersLostForGood, 4, 4,
         "New Conductivity Measuring-Range successfully set"},
        {"the sensor silent after the write", Line::lostAfterTheWrite, 4, -1, "whether it took the value is unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `, 0` makes the lambda return a plain number instead of the assigned item.
        dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorItems[25] = {3, 0, 0, 0}, 0; });
        // The case before may have left 4 or -1 here, which would hide whether this case kept the
        // old range.
        dev.handler->device().conductivity_meas_range = 3;
        prompts->requests.clear();
        // Shared by the copies of the fault set for all 256 functions. With a flag of its own,
        // each fault would notice only requests of its own function.
        auto gone = std::make_shared<bool>(false);
        switch (c.line) {
        case Line::refused:
            dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorLockedItems.insert(25), 0; });
            break;
        // The silence swallows the answer to 170, not the write, so the sensor ends at 4. Other
        // functions are still answered, so the range can be read back and success reported.
        case Line::answersLostForGood: dev.sim.setFault(170, quarlo_sim::Fault{quarlo_sim::FaultKind::Silence}); break;
        case Line::lostAfterTheWrite:
            // The write is carried out; from then on nothing is answered.
            for (int f = 0; f < 256; ++f) {
                quarlo_sim::Fault fault{quarlo_sim::FaultKind::Silence};
                // False until the first request 170, then true for that request and whatever
                // follows. Reads before the write are answered; the write's answer and the
                // read-back are lost.
                fault.only = [gone](const quarlo_sim::Request& r) { return *gone = *gone || r.function == 170; };
                dev.sim.setFault(std::uint8_t(f), fault);
            }
            break;
        }
        answerDialog(4, true);
        // The menu entry is another way to the same dialog; other tests use the button and the
        // image.
        menu.trigger();
        // Faults and the lock outlast a case, so both are cleared before the next one starts.
        dev.sim.clearFaults();
        dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorLockedItems.clear(), 0; });
        EXPECT_EQ(sensorRange(), c.held);
        // In the last case the sensor holds 4 but the device object -1: keeping 3 would be wrong,
        // and 4 was not confirmed.
        EXPECT_EQ(dev.handler->device().conductivity_meas_range, c.shown);
        EXPECT_EQ(page->conductivity_meas_range_lbl->text(), conductivity_range_text(c.shown));
        ASSERT_EQ(prompts->requests.size(), 1);
        EXPECT_TRUE(prompts->requests[0].text.contains(QLatin1String(c.told))) << prompts->requests[0].text.toStdString();
    }
}

TEST_F(ConductivityPage, CloseWritesNothing)
{
    // Range 4 differs from the sensor's 3, so a write made by mistake would show.
    answerDialog(4, false);
    page->conductivity_set_range_img->click();
    EXPECT_EQ(sensorRange(), 3);
    EXPECT_TRUE(dev.requests().isEmpty());
}

TEST_F(ConductivityPage, OnlineAndRecordingAskOnceThenStopBoth)
{
    host.online = true;
    dev.handler->device().ReActive = true;
    // No answer is queued, and the question then counts as agreed to; a refusal has to be pushed,
    // as the next test does.
    EXPECT_TRUE(page->stop_online_and_record());
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, "Please Note !\n\rRunning Online Measurement will be disabled \n\r"
                                         "Logging will be disabled. Active Record will be stopped");
    EXPECT_FALSE(host.online);
    EXPECT_TRUE(dev.requests().contains("93 00 02 00 00 00 00"));
    // Cleared once the logger has taken the stop; with a silent logger it stays set.
    EXPECT_FALSE(dev.handler->device().ReActive);
    EXPECT_EQ(host.recordLabel, "Record stopped");
    // The order counts: online mode ends first, then the record.
    ASSERT_EQ(host.status.size(), 2);
    EXPECT_TRUE(host.status[0].endsWith("Online Mode deactivated"));
    EXPECT_EQ(host.status[1], "DeviceAddr:250|Record stopped");
}

TEST_F(ConductivityPage, RefusalsSendNothing)
{
    // Cancel of the question.
    host.online = true;
    prompts->pushResult(platform::mrCancel);
    EXPECT_FALSE(page->stop_online_and_record());
    EXPECT_TRUE(host.online);
    // The window runs an exchange of its own.
    host.busy = QStringLiteral("busy");
    // The dialog is set to write range 1, and the online mode is still on from the first half. Had
    // the page gone past the busy check, the mode or the sensor's range would have changed.
    answerDialog(1, true);
    page->call_conductivity_form_btn->click();
    EXPECT_EQ(prompts->requests.last().text, "busy");
    EXPECT_TRUE(host.online);
    EXPECT_TRUE(dev.requests().isEmpty());
    EXPECT_EQ(sensorRange(), 3);
}

TEST_F(ConductivityPage, SilentLoggerReportsTheRecordNotStopped)
{
    dev.handler->device().ReActive = true;
    // The logger now listens at another address, so the stop command gets no answer without any
    // fault being set.
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().address = 7, 0; });
    EXPECT_FALSE(page->stop_online_and_record());
    // An unconfirmed stop must leave the record marked as running.
    EXPECT_TRUE(dev.handler->device().ReActive);
    ASSERT_FALSE(host.status.isEmpty());
    EXPECT_EQ(host.status.last(), "ERROR|Communication Error. Stop Record Command not recognized");
}

} // namespace

namespace {

// QUARLO_SHOW_CONDUCTIVITY=<file.png> saves the page and its wait panel side by side for a look.
TEST_F(ConductivityPage, ShowForALook)
{
    const QString file = qEnvironmentVariable("QUARLO_SHOW_CONDUCTIVITY");
    if (file.isEmpty())
        GTEST_SKIP() << "QUARLO_SHOW_CONDUCTIVITY not set";
    sheet.resize(520, 420);
    sheet.show();
    // Taken before the wait panel appears; the grab is a copy, so showing the panel does not alter
    // it.
    const QPixmap plain = sheet.grab();
    page->show_conductivity_wait(true);
    const QPixmap waiting = sheet.grab();
    QPixmap both(plain.width() * 2, plain.height());
    QPainter p(&both);
    p.drawPixmap(0, 0, plain);
    p.drawPixmap(plain.width(), 0, waiting);
    // Painting has to end before the pixmap is saved.
    p.end();
    EXPECT_TRUE(both.save(file));
}

} // namespace

#include "programming/conductivity_chart.h"

#include <qcustomplot.h>

namespace {

TEST(ConductivityChart, PointsGoToTheirChannelsLineOnly)
{
    testenv::ScopedConfig config;
    // The observer is shared across tests, and a channel left activated by another one would make
    // the line visible and fail the check below.
    T_ChannelListObserver::resetInstance();
    Tconductivity_chart_Form chart;
    chart.create_wiz_series(10, true);
    ASSERT_NE(chart.series(10), nullptr);
    EXPECT_EQ(chart.series(11), nullptr);
    chart.wiz_add_meas(10, 1.25);
    chart.wiz_add_meas(11, 2.5); // no line: dropped
    // One point and one graph together show that the value for channel 11 neither landed in
    // channel 10's line nor created a line.
    EXPECT_EQ(chart.series(10)->dataCount(), 1);
    EXPECT_EQ(chart.wiz_Conductivity_Chart->graphCount(), 1);
    EXPECT_FALSE(chart.series(10)->visible()); // the channel is not marked activated
    // Empties the line but keeps it, so series(10) can still be used; clean_wiz_graf_series then
    // removes the line itself.
    chart.clear_wiz_charts();
    EXPECT_EQ(chart.series(10)->dataCount(), 0);
    chart.clean_wiz_graf_series();
    EXPECT_EQ(chart.wiz_Conductivity_Chart->graphCount(), 0);
}

} // namespace
