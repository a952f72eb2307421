// The programming pages driven through their controls: enable rules, units,
// start-time helpers, the identity filter, the cup, the maximum recording
// time, and packing what the controls show.

#include "programming_fixture.h"
#include "user_numbers.h"
#include "common/paste_keys.h"

#include "core/FormatSettings.h"
#include "core/OrveltTimeFrame.h"
#include "programming/device_calibration.h"
#include "programming/write_config_confirm.h"

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimeEdit>

using namespace config_record;

namespace {

// The type combo is walked through three event types, and the enabled state of the trigger
// controls is read after each. The names ending in 2 or _2 are the overflow group's copies; they
// are expected to follow although the test sets the first combo alone.
TEST_F(ProgrammingPages, EventTypesEnableTheirControls)
{
    connectDevice(5, 8);
    find<QCheckBox>("wl_config_check")->click(); // the overflow group repeats the controls
    find<QCheckBox>("enable_eventcontrol")->click();
    auto* type = find<QComboBox>("event_type_combo");
    // channel stands for the trigger channel combo together with the first value edit, value2 for
    // the second value edit, in both groups.
    struct Case {
        int type;
        bool channel, value2;
    };
    // Type 0 needs neither input, type 1 needs the channel and both values, type 3 needs the
    // channel and one value. A type that wrongly frees valu2_ed shows up in the third case.
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{3, true, false}}) {
        type->setCurrentIndex(c.type);
        for (const char* name : {"trigger_CH_Combo", "valu1_ed", "trigger_CH_Combo2", "valu1_ed_2"})
            EXPECT_EQ(find<QWidget>(name)->isEnabled(), c.channel) << name << " type " << c.type;
        for (const char* name : {"valu2_ed", "valu2_ed_2"})
            EXPECT_EQ(find<QWidget>(name)->isEnabled(), c.value2) << name << " type " << c.type;
        EXPECT_EQ(find<QComboBox>("event_type_combo2")->currentIndex(), c.type);
        EXPECT_EQ(find<QPushButton>("explain_event_btn")->isEnabled(), c.type == 1);
        // isHidden() reads the widget's own flag. isVisible() would also be false whenever the tab
        // page around the label is not the current one.
        EXPECT_EQ(!find<QLabel>("pic_B")->isHidden(), c.type > 0);
    }
    // event control off greys the whole group
    find<QCheckBox>("enable_eventcontrol")->click();
    EXPECT_FALSE(find<QComboBox>("event_type_combo")->isEnabled());
}

// Trigger values are kept in device units (bar, °C) and converted for display when the channel
// changes. The expected texts are computed from the selected unit's factor and decimals, so the
// test holds whichever unit is selected.
TEST_F(ProgrammingPages, TriggerChannelSetsUnitsAndShowsStoredValues)
{
    // The third argument is the mask of available channels: 0x003F sets bits 0 to 5. With no gap
    // in the mask, combo row 3 is channel 3.
    connectDevice(5, 8, 0x003F);
    pages->trigger_val_1 = 1.5;  // bar
    pages->trigger_val_2 = 20.0; // °C once channel 3 is chosen
    auto* combo = find<QComboBox>("trigger_CH_Combo");
    combo->setCurrentIndex(1);
    // The handler is called directly with the combo it has to read, so the checks do not depend on
    // setCurrentIndex() reaching it.
    pages->trigger_CH_ComboChange(combo);
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    EXPECT_EQ(find<QLabel>("unit_val_1")->text(), u._selected_press_Unit()._namen());
    EXPECT_EQ(find<QLineEdit>("valu1_ed")->text(),
              FloatToStrFixed(1.5 * u._selected_press_Unit()._factor(), 7, u._selected_press_Unit()._decimal()));
    combo->setCurrentIndex(3);
    pages->trigger_CH_ComboChange(combo);
    // One change of channel has to relabel the units of both groups and of the third value
    // together; a label left behind would put a pressure unit beside a temperature.
    for (const char* name : {"unit_val_1", "unit_val_2", "unit_val_1_2", "unit_val_2_2", "unit_val_3"})
        EXPECT_EQ(find<QLabel>(name)->text(), u._selected_temp_unit()._namen()) << name;
    EXPECT_EQ(find<QLineEdit>("valu2_ed")->text(),
              FloatToStrFixed(u.calc_temperature(20.0), 7, u._selected_temp_unit()._decimal()));
    EXPECT_EQ(find<QComboBox>("trigger_CH_Combo2")->currentIndex(), 3);
    // typing a value stores it in device units at once, and the overflow page's edit shows it
    typeInto("valu1_ed", "25");
    // The edit holds 25 in the selected temperature unit, and the stored value must be its Celsius
    // equivalent. The copy on the overflow page takes the text as typed, without reformatting it
    // to the unit's decimals.
    EXPECT_NEAR(pages->trigger_val_1, u.get_temperature_celsius(25), 1e-9);
    EXPECT_EQ(find<QLineEdit>("valu1_ed_2")->text(), "25");
}

// Choosing channel 10 replaces the mean value text with a red notice, and going back to another
// channel must restore the normal text.
TEST_F(ProgrammingPages, ConductivityTriggerHasNoMeanValue)
{
    connectDevice(5, 10, 0x0C0F);
    auto* combo = find<QComboBox>("trigger_CH_Combo");
    // Mask 0x0C0F has bits 0 to 3, 10 and 11, so there is a gap below channel 10. The row is
    // therefore looked up by the channel's short name rather than taken from its number.
    combo->setCurrentIndex(combo->findText(T_Channel_names::getInstance().get_shortname_by_index(10)));
    pages->trigger_CH_ComboChange(combo);
    EXPECT_EQ(find<QLabel>("mean_value_lbl")->text(), "Meanvalue not available for selected trigger channel");
    EXPECT_TRUE(find<QLabel>("mean_value_lbl")->styleSheet().contains("red"));
    combo->setCurrentIndex(1);
    pages->trigger_CH_ComboChange(combo);
    EXPECT_EQ(find<QLabel>("mean_value_lbl")->text(), "use X values monitored in 1 sec  interval");
}

// The time comes from the fixture's clock variable now, not from the system, which is what lets
// the test expect fixed dates and times.
TEST_F(ProgrammingPages, NowGivesTheNextQuarterHourAndPastStartsWarn)
{
    auto* mode = find<QComboBox>("start_meas_ComboBox");
    mode->setCurrentIndex(1);
    EXPECT_TRUE(find<QDateEdit>("start_date")->isEnabled());
    find<QPushButton>("set_strt_time_btn")->click();
    EXPECT_EQ(find<QTimeEdit>("start_time")->time(), QTime(10, 15));
    EXPECT_EQ(find<QDateEdit>("start_date")->date(), QDate(2026, 3, 31));
    EXPECT_FALSE(!find<QLabel>("warn_time")->isHidden());

    // 10:06 lies before the quarter hour just offered and already counts as past, so the warning
    // appears as soon as the edit changes.
    find<QTimeEdit>("start_time")->setTime(QTime(10, 6));
    EXPECT_TRUE(!find<QLabel>("warn_time")->isHidden());
    // Start mode 0 uses no date, so the warning goes although the edit still holds the past time.
    mode->setCurrentIndex(0);
    EXPECT_FALSE(!find<QLabel>("warn_time")->isHidden());
    EXPECT_FALSE(find<QDateEdit>("start_date")->isEnabled());

    // At 23:50 the next quarter hour is 00:00 of the following day. The date has to move with the
    // time, here across the end of a month from 31 March to 1 April.
    now = EncodeDate(2026, 3, 31) + EncodeTime(23, 50, 0, 0);
    mode->setCurrentIndex(1);
    find<QPushButton>("set_strt_time_btn")->click();
    EXPECT_EQ(find<QDateEdit>("start_date")->date(), QDate(2026, 4, 1));
    EXPECT_EQ(find<QTimeEdit>("start_time")->time(), QTime(0, 0));
}

// "Edit Device Identity" pressed again locks the edit; the identity typed stays and is written: it is said.
TEST_F(ProgrammingPages, LockingTheTypedIdentitySaysItIsWritten)
{
    // This first click asks the identity warning, which becomes request 0; the notice examined at
    // the end is request 1, raised by the second click.
    find<QPushButton>("edit_dev_ID")->click();
    auto* id = find<QLineEdit>("dev_id_ed");
    QTest::keyClicks(id, "Pegel 3");
    find<QPushButton>("edit_dev_ID")->click();
    EXPECT_FALSE(id->isEnabled());
    EXPECT_EQ(id->text(), "Pegel 3");
    // An assertion rather than an expectation, because the next line indexes the second request
    // and must not run if it is absent.
    ASSERT_EQ(prompts->requests.size(), 2);
    EXPECT_TRUE(prompts->requests[1].text.contains("\"Pegel 3\"")) << prompts->requests[1].text.toStdString();
}

// Keys are sent one at a time, since the filter and its hint react to each key. Refused keys leave
// the text alone and accepted ones take the hint away.
TEST_F(ProgrammingPages, IdentityRefusesFileNameCharactersWithAHint)
{
    // The answer is queued before the click, because the click itself asks the question.
    prompts->pushResult(platform::mrOk); // the identity warning
    find<QPushButton>("edit_dev_ID")->click();
    auto* id = find<QLineEdit>("dev_id_ed");
    ASSERT_TRUE(id->isEnabled());
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains("only be changed"));
    auto* hint = find<QLabel>("identity_hint");
    // W is accepted and the slash refused, so the text stays "W" and the hint appears.
    QTest::keyClicks(id, "W/");
    EXPECT_EQ(id->text(), "W");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().startsWith("< > / \\ ? : * | are not allowed"));
    // A second slash takes the hint away again, the refused * after it brings it back, and the
    // accepted letter a clears it. The text ends as "Wa", with none of the refused characters.
    QTest::keyClicks(id, "/");
    EXPECT_FALSE(hint->isVisible());
    QTest::keyClicks(id, "*");
    EXPECT_TRUE(hint->isVisible());
    QTest::keyClicks(id, "a");
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(id->text(), "Wa");
    // A key of the logger's code page goes in ("’" is 0x92 there); one without a byte there is
    // refused, the hint naming it. A key from an input method may bring two UTF-16 units at once.
    for (const QString& key : {QStringLiteral("\u2019"), QStringLiteral("\u2013"), QStringLiteral("\u03C9"),
                               QString::fromUtf8("😀")})
        QTest::sendKeyEvent(QTest::Click, id, Qt::Key_unknown, key, Qt::NoModifier);
    // Of the four keys the two punctuation marks have a byte in the code page and are appended;
    // the omega and the emoji are dropped.
    EXPECT_EQ(id->text(), QStringLiteral("Wa\u2019\u2013"));
    EXPECT_TRUE(hint->isVisible());
    // The omega was refused first, so the hint must have been rewritten for the later key. It has
    // to name the surrogate pair as one character, not half of it.
    EXPECT_EQ(hint->text(), QString::fromUtf8("The logger cannot hold \"😀\" in its identity."));
}

// The cup size is stored in UserValArr[11]. The cup list has 0.1 at row 0, 0.2 at row 1 and a
// custom size at row 2, which alone enables the edit.
TEST_F(ProgrammingPages, RainCatcherCupFromTheDevice)
{
    // available is the channel mask and stored the size found in the device; the other fields are
    // what the pages should make of them.
    struct Case {
        std::uint16_t available;
        float stored;
        bool shown;
        int row;
        QString edit;
        bool warned;
    };
    // 0x0047 differs from 0x0007 by bit 6, which decides whether the group is shown. 0.2 matches a
    // listed cup, 0.25 becomes a custom one, and 0.004 and 12.0 are out of range: both raise a
    // warning and fall back to 0.1 at row 0.
    const Case cases[] = {{0x0007, 0.2f, false, 0, "", false},
                          {0x0047, 0.2f, true, 1, "0.2", false},
                          {0x0047, 0.25f, true, 2, "0.25", false},
                          {0x0047, 0.004f, true, 0, "0.1", true},
                          {0x0047, 12.0f, true, 0, "0.1", true}};
    for (const Case& c : cases) {
        // Requests of the previous case are dropped so that the count below belongs to this one.
        prompts->requests.clear();
        connectDevice(5, 8, c.available);
        // The size has to be in the device record before take_logger_setup() and the display step
        // run, or they would work with the earlier value.
        device().UserValArr[11] = c.stored;
        pages->take_logger_setup();
        pages->show_rain_catcher_cup();
        EXPECT_EQ(!find<QGroupBox>("rain_catcher_group")->isHidden(), c.shown) << c.stored;
        EXPECT_EQ(pages->device_is_raincatcher, c.shown);
        EXPECT_EQ(prompts->requests.size(), c.warned ? 1 : 0) << c.stored;
        // With the group hidden, the list row and the edit text carry no meaning for this case.
        if (!c.shown)
            continue;
        EXPECT_EQ(find<QListWidget>("cup_list")->currentRow(), c.row) << c.stored;
        EXPECT_EQ(find<QLineEdit>("cust_cup_size_ed")->text(), testenv::userNumbers(c.edit)) << c.stored;
        EXPECT_EQ(find<QLineEdit>("cust_cup_size_ed")->isEnabled(), c.row == 2);
        // The warning is not just a message: the setup itself is corrected to 0.1, so the unusable
        // size is not packed later.
        if (c.warned) {
            EXPECT_FLOAT_EQ(setup().UserValArr[11], 0.1f);
        }
    }
    // a custom size is rounded when packed; an emptied edit returns to the standard cup
    find<QListWidget>("cup_list")->setCurrentRow(2);
    auto* edit = find<QLineEdit>("cust_cup_size_ed");
    edit->setText("");
    // The x is filtered out while typing, leaving 0.123. Packing then rounds to two decimals,
    // giving 0.12.
    QTest::keyClicks(edit, "0x.123");
    EXPECT_EQ(edit->text(), "0.123");
    ASSERT_TRUE(pages->build_device_configuration(false));
    EXPECT_FLOAT_EQ(setup().UserValArr[11], 0.12f);
    edit->clear();
    // clear() moves no focus, so the handler for leaving the edit is called by hand. It is the
    // step that turns the empty text into the 0.1 cup.
    pages->cust_cup_size_edExit();
    EXPECT_EQ(find<QListWidget>("cup_list")->currentRow(), 0);
    EXPECT_DOUBLE_EQ(pages->rain_catch_cup_size, 0.1);
}

// The status line is recalculated when the interval or event control changes. The expected 10 d 15
// h 8' is 14400 + 900 + 8 = 15308 minutes, thus 15308 intervals of one minute.
TEST_F(ProgrammingPages, MaximumRecordingTimeInTheStatusLine)
{
    connectDevice(5, 8, 0x0002);
    find<QCheckBox>("Fix_saveInterval_check")->click();
    find<QSlider>("fixedintervall_tracker")->setValue(5); // 1 min
    EXPECT_EQ(find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 60u);
    EXPECT_EQ(host->category, "Memory 1MBit");
    EXPECT_EQ(host->message, "Maximum Recording Time 0 y  -  0 m  -  10 d  -  15 h  -  8'  -  0''");
    // With event control on, the events decide how fast memory fills, so no duration can be given
    // and the text says so.
    find<QCheckBox>("enable_eventcontrol")->click();
    EXPECT_EQ(host->message, "Maximum Recording Time cannot be determined -> Event Controlled Logging");
}

// The bar's upper end depends on device group and firmware year: index 16 for group 8 with year
// 10, index 14 for group 6 or for year 1.
TEST_F(ProgrammingPages, FixedIntervalBarStopsAtTwelveHoursWhereParameterFiveCarriesIt)
{
    // last is the highest index the bar may reach for that group and year.
    struct Case {
        int group, year;
        int last;
    };
    // group 6 keeps its 16-bit parameter whatever the firmware
    for (const Case c : {Case{8, 10, 16}, Case{6, 10, 14}, Case{8, 1, 14}}) {
        connectDevice(5, c.group);
        // The order matters: the year is set first, check_firmware_version() evaluates it, and
        // only then are the setup taken over and the bar's range shown.
        device().Year = c.year;
        device().check_firmware_version();
        pages->take_logger_setup();
        pages->show_fixed_interval();
        // setChecked() rather than click(), because the box may still be checked from the previous
        // pass and a click would then switch it off.
        find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
        auto* bar = find<QSlider>("fixedintervall_tracker");
        // Going to 0 first makes the next call a real change, since a slider emits valueChanged
        // only when its value differs. Asking for 16 is then clamped by QSlider to its maximum, so
        // 14 comes back on the shorter bar.
        bar->setValue(0);
        bar->setValue(16);
        EXPECT_EQ(bar->value(), c.last) << c.group << "/" << c.year;
        EXPECT_EQ(find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), interval_of_index(c.last));
    }
}

// Controls are set, build_device_configuration() packs them, and the resulting setup is compared
// field by field. Later parts repack with other densities.
TEST_F(ProgrammingPages, PackingReadsTheControls)
{
    connectDevice(5, 8);
    // Calls recorded while connecting are dropped, so that the list can be expected empty after
    // packing.
    host->calls.clear();
    find<QPlainTextEdit>("dev_comment")->setPlainText("north\nsecond");
    find<QLineEdit>("dev_id_ed")->setText("Well 9");
    find<QCheckBox>("Fix_saveInterval_check")->click();
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(600);
    find<QCheckBox>("wl_config_check")->click();
    auto* conversion = find<QComboBox>("conversion_combo");
    conversion->setCurrentIndex(1);
    typeInto("length_B_ed", "12.5");
    typeInto("height_A_ed", "0");
    typeInto("offset_ed", "0");
    // An emptied density is packed as the configured default, seen below as 998.2.
    typeInto("density_ed", "");
    ASSERT_TRUE(pages->build_device_configuration(false));
    // A reference, so the checks after the later packings read the new contents through the same
    // d.
    const T_Device& d = setup();
    EXPECT_EQ(comment_lines(d.Comment), (QStringList{"north", "second"}));
    EXPECT_EQ(d.Identity(), "Well 9");
    EXPECT_EQ(d.RecFixCounter, 600u);
    // Bit 0 is fixed interval recording. The event type would start at bit 2, and event control is
    // off here, so the whole value is 1.
    EXPECT_EQ(d.RecordModus, 1);
    EXPECT_EQ(bytes_of(d.UserValArr[0]), waterLevelMark);
    EXPECT_EQ(bytes_of(d.UserValArr[1]), (Bytes4{0, 1, 0, 32}));
    EXPECT_FLOAT_EQ(d.UserValArr[2], 12.5f);
    EXPECT_FLOAT_EQ(d.UserValArr[5], 998.2f);
    EXPECT_TRUE(d.startReadTime);
    EXPECT_TRUE(host->calls.isEmpty()); // packing for a file touches no busy state

    // a 0 is the configured density, as an empty edit is
    TIniHandler::getInstance().density(1010);
    typeInto("density_ed", "0");
    ASSERT_TRUE(pages->build_device_configuration(false));
    EXPECT_FLOAT_EQ(d.UserValArr[5], 1010.0f);

    // a density the pages cannot use stops packing with a message and no change
    typeInto("density_ed", "-1");
    // The identity is changed along with the bad density to expose a partial packing: if fields
    // were written before the density is checked, d would already hold "changed".
    find<QLineEdit>("dev_id_ed")->setText("changed");
    // Called with true this time. The refusal must come before the interface is locked or a
    // request reaches the simulated device; host->gui and the empty request list show both.
    EXPECT_FALSE(pages->build_device_configuration(true));
    EXPECT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(d.Identity(), "Well 9");
    EXPECT_TRUE(host->gui);
    EXPECT_TRUE(dev.sim.requests().empty());
}

// A device record is filled with values that differ from one another, shown on the pages, and
// packed again. A field shown in the wrong control, or lost on the way back, breaks one of the two
// halves.
TEST_F(ProgrammingPages, FillingShowsTheDeviceConfiguration)
{
    connectDevice(5, 8, 0x003F);
    T_Device& d = device();
    // Bit 0 switches on fixed interval recording and the event type sits from bit 2 up: 1 | (1 <<
    // 2) = 5 means fixed interval plus event type 1.
    d.RecordModus = 1 | (1 << 2);
    // The trigger channel is kept as a mask, so channel 3 is stored as 8.
    d.RecModChannel = 1 << 3;
    // Three different intervals, 90, 30 and 120 s, so that fixed, detection and event recording
    // interval cannot be swapped unnoticed.
    d.RecFixCounter = 90;
    d.RecModCounter = 30;
    d.RecFastModCounter = 120;
    d.RecSaveCounter = 7;
    d.RecVal1 = 12.5f;
    d.Ringbuffer = false;
    d.syncClock = true;
    d.RecordStartTime = std::uint32_t(YDateTime::DateTimeToGsmTime(EncodeDate(2027, 1, 2) + EncodeTime(3, 4, 5, 0)));
    d.set_Identity("Site A");
    // Lines are separated by CR LF in the record, and the 0xFF bytes after the last one must not
    // appear in the edit.
    d.Comment = "one\r\ntwo\r\n\xFF\xFF";
    pages->refresh_from_device();
    EXPECT_TRUE(find<QCheckBox>("Fix_saveInterval_check")->isChecked());
    EXPECT_EQ(find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 90u);
    EXPECT_TRUE(find<QCheckBox>("enable_eventcontrol")->isChecked());
    EXPECT_EQ(find<QComboBox>("event_type_combo")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("trigger_CH_Combo")->currentText(),
              T_Channel_names::getInstance().get_shortname_by_index(3));
    EXPECT_TRUE(find<QCheckBox>("enable_rec_intervall_check")->isChecked());
    EXPECT_EQ(find<TOrveltTimeFrame>("recording_intervall")->zeit_longword(), 120u);
    EXPECT_EQ(find<TOrveltTimeFrame>("event_detect_intervall")->zeit_longword(), 30u);
    EXPECT_TRUE(find<QCheckBox>("synch_clock_check")->isChecked());
    EXPECT_EQ(find<QComboBox>("start_meas_ComboBox")->currentIndex(), 1);
    EXPECT_EQ(find<QDateEdit>("start_date")->date(), QDate(2027, 1, 2));
    EXPECT_EQ(find<QTimeEdit>("start_time")->time(), QTime(3, 4, 5));
    EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "Site A");
    EXPECT_EQ(find<QPlainTextEdit>("dev_comment")->toPlainText(), "one\ntwo");
    EXPECT_EQ(find<QLabel>("mem_size_lbl")->text(), "1 MBit");
    EXPECT_EQ(host->recordMode, "Event Controlled Logging");
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    EXPECT_EQ(find<QLineEdit>("valu1_ed")->text(),
              FloatToStrFixed(u.calc_temperature(12.5), 7, u._selected_temp_unit()._decimal()));

    // packing the shown pages gives the record back
    const T_Device before = d;
    // before is a copy made ahead of the packing, while d is a reference and shows what packing
    // writes to that record. RecVal1 passes through the displayed unit and back, hence the
    // floating point comparison.
    ASSERT_TRUE(pages->build_device_configuration(false));
    EXPECT_EQ(d.RecordModus, before.RecordModus);
    EXPECT_EQ(d.RecModChannel, before.RecModChannel);
    EXPECT_EQ(d.RecFixCounter, before.RecFixCounter);
    EXPECT_EQ(d.RecModCounter, before.RecModCounter);
    EXPECT_EQ(d.RecFastModCounter, before.RecFastModCounter);
    EXPECT_EQ(d.RecSaveCounter, before.RecSaveCounter);
    EXPECT_FLOAT_EQ(d.RecVal1, before.RecVal1);
    EXPECT_EQ(d.RecordStartTime, before.RecordStartTime);
    EXPECT_EQ(d.Ringbuffer, before.Ringbuffer);
}

} // namespace

// Not a check: with QUARLO_SHOW_PAGES set (a page index, or "confirm") the
// pages stay on screen for a while, so they can be looked at.
// Tab leaves the device comment for "show device ranges" after it; the comment keeps its text.
TEST_F(ProgrammingPages, TabLeavesTheDeviceCommentForTheButtonAfterIt)
{
    // A Tab key would by default be inserted into a QPlainTextEdit as a character, so both the
    // unchanged text and the new focus are checked.
    connectDevice(5, 8, 0x0006);
    pages->refresh_from_device();
    pages->show();
    pages->activateWindow();
    // QApplication::focusWidget() stays null unless the window is active, and a widget on a tab
    // page that is not current cannot take focus. Showing, activating and selecting the tab must
    // therefore come before setFocus().
    QApplication::setActiveWindow(pages.get());
    find<QTabWidget>("dev_page_control")->setCurrentWidget(find<QWidget>("dev_info_tab"));
    auto* comment = find<QPlainTextEdit>("dev_comment");
    ASSERT_TRUE(comment->isVisible());
    const QString before = comment->toPlainText();
    comment->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(comment, Qt::Key_Tab);
    EXPECT_EQ(comment->toPlainText(), before);
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("more_dev_info_btn"))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

TEST_F(ProgrammingPages, ShowForALook)
{
    // The variable selects what is shown: table, log, calib, confirm, overflow, or a page index.
    // With it unset or empty the test is skipped, so normal runs do not wait.
    const QByteArray which = qgetenv("QUARLO_SHOW_PAGES");
    if (which.isEmpty())
        GTEST_SKIP() << "QUARLO_SHOW_PAGES not set";
    connectDevice(5, 8, 0x0047);
    T_ChannelListObserver::getInstance()._Device(&device());
    // the pictures the program finds beside it
    const QString img = config.programFolder + QStringLiteral("/img/");
    QDir().mkpath(img);
    // QFile::copy does not overwrite, so pictures already in the program folder stay as they are.
    for (const QString& f : QDir(QStringLiteral(QUARLO_SOURCE_DIR "/img")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + f, img + f);
    T_Device& d = device();
    d.RecordModus = 1 | (1 << 2);
    d.RecModChannel = 1 << 1;
    d.RecFixCounter = 900;
    d.RecModCounter = 10;
    d.RecFastModCounter = 60;
    d.RecVal1 = 0.5f;
    d.RecVal2 = 0.25f;
    d.UserValArr[0] = single_of(waterLevelMark);
    d.UserValArr[1] = descriptor(1, 0);
    d.UserValArr[2] = 12.5f;
    d.UserValArr[5] = 998.2f;
    d.UserValArr[11] = 0.25f;
    d.set_Identity("Well 7 north");
    d.Comment = "Installed 2026-03-31\r\nby the field team\r\n\xFF";
    pages->refresh_from_device();
    pages->resize(1100, 700);
    pages->show();
    if (which == "table" || which == "log") {
        d.table_logging_supported = true;
        // Four table rows with growing values: intervals 10, 20, 30, 40 and counts 100, 200, 300,
        // 400.
        for (int k = 0; k < 4; ++k) {
            T_LoggingTable_Item item;
            item.set_intervall(10 * (k + 1));
            item.set_count(100 * (k + 1));
            d.add_logging_item(item);
        }
        d.set_write_logging_table(true);
        pages->apply_device_logging_options();
        if (which == "log") {
            find<QTabWidget>("table_page_control")->setCurrentIndex(1);
            find<QPushButton>("calc_btn")->click();
        }
    } else if (which == "calib") {
        // The explicit reference return type is needed: without it the lambda would return a copy
        // of the handler.
        auto* calib = new Tcalib_form([this]() -> T_Device_Handler& { return *dev.handler; }, [] { return QString(); },
                                      pages.get());
        calib->_available_channels(0x0006);
        calib->show();
    } else if (which == "confirm") {
        // The cancel is queued first so that the click's question is answered at once; the form it
        // has filled is then shown by hand.
        prompts->push({platform::mrCancel, {}});
        pages->writeconfiguration1Click();
        pages->confirm_form().resize(1100, 760);
        pages->confirm_form()._warning(1);
        pages->confirm_form().show();
    } else if (which == "overflow") {
        d.UserValArr[1] = descriptor(3, 4);
        d.UserValArr[2] = 1.11f;
        pages->show_wl_configuration();
        find<QTabWidget>("dev_page_control")->setCurrentIndex(3);
    } else {
        // toInt() gives 0 for text that is no number, so an unknown word shows the first page.
        find<QTabWidget>("dev_page_control")->setCurrentIndex(which.toInt());
    }
    // QUARLO_SHOW_PNG=<file> saves the pages without a screen.
    if (const QString png = qEnvironmentVariable("QUARLO_SHOW_PNG"); !png.isEmpty()) {
        // Pending layout and paint events are handled first, or the picture could show the pages
        // half arranged.
        QCoreApplication::processEvents();
        pages->grab().save(png);
        return;
    }
    // An unset variable counts as 0, giving 3 seconds; a value of 5 gives 5000 + 3000 ms, thus 8
    // seconds.
    QTest::qWait(qEnvironmentVariableIntValue("QUARLO_SHOW_SECONDS") * 1000 + 3000);
}

TEST_F(ProgrammingPages, APasteWithoutTextChangesNoBoxOfThePages)
{
    connectDevice(5, 8);
    // The comment gets text beforehand, so a paste that empties the box would be noticed.
    find<QPlainTextEdit>("dev_comment")->setPlainText("north");
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(*pages, editable), QStringList());
    // The helper counts the boxes it tried into editable. Without this check the test would also
    // pass if it had found no box, since the list of changed ones would be empty too.
    EXPECT_GE(editable, 1);
}
