// What the viewer makes of each kind of recording: levels are computed only
// from pressure with a level set-up, never from a file of levels, a GSM
// logger's quantities or a recording without the channel a level comes
// from; a file of levels shows its levels as lengths.

#include "viewer_fixture.h"
#include "user_numbers.h"

#include "data/wl_calculation.h"
#include "viewer/new_viewer.h"
#include "viewer/table_cells.h"

#include <QToolButton>

#include <bit>

namespace {

using viewertest::ViewerTest;

// A recording with a level set-up: height of water (E), offset 0.5 m,
// density 1000 kg/m3; one mark a minute holding `values` in channels `chs`.
T_MesuredData with_setup(int sn, std::uint16_t active, const std::vector<std::vector<std::pair<int, double>>>& marks)
{
    // The fixture's recording arrives with time marks of its own. They are cleared next so that
    // the result holds exactly the marks passed in, and empty `marks` give a recording without
    // readings.
    T_MesuredData r = wz5test::recording(active);
    r.time_list().clear();
    T_Device_Info& d = r.device_info;
    d.SN = sn;
    d.Identity = "Well " + QString::number(sn);
    viewertest::give_level_setup(d);
    r.record_number = QString::number(sn) + "_1_2012_05_31_14_05_00";
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // start_time counts in days, so one minute is 1/1440: the fourth mark (i = 3) lies three
        // minutes after the start.
        auto m = std::make_unique<T_TimeMark>(r.start_time + double(i) / 1440.0);
        for (const auto& [ch, v] : marks[i])
            m->add_ch_and_val({ch, v});
        r.add_time_mark(std::move(m));
    }
    return r;
}

// Collects the computed levels, which are kept apart from the measured readings as channel 0 of
// WL_time_list. An empty result means that nothing was computed; each mark in that list must hold
// a value for channel 0, because the pointer is used unchecked.
std::vector<double> levels_of(const T_MesuredData& r)
{
    std::vector<double> out;
    const T_TimeList& wl = r.WL_time_list();
    for (int i = 0; i < wl.count(); ++i)
        out.push_back(wl.at(i).get_value_by_ch(0)->meas_value);
    return out;
}

class RecordingKindsTest : public ViewerTest {};

TEST_F(RecordingKindsTest, TheWaterLevelSwitchComputesLevelsOnlyFromPressure)
{
    // Levels worked by hand: 0.5 + p * 100000 / (1000 * 9.80665).
    T_MesuredData plain = with_setup(1, 0x0001, {{{0, 0.2}}, {{0, 0.3}}});
    T_MesuredData levels = with_setup(2, 0x0001, {{{0, 12.5}}, {{0, 12.75}}, {{0, 13.0}}, {{0, 13.25}}});
    // file_status 1 declares channel 0 to hold finished levels. Mask and set-up are the same as
    // for `plain`, so this field alone must keep 12.5 from being converted as a pressure.
    levels.device_info.file_status = 1;
    T_MesuredData gsm = with_setup(3, 0x0003, {{{0, 12.34567}, {1, 12.5}}});
    gsm.device_info.GSMTyp = 2;
    // The active mask has one bit per channel: 0x0004 is channel 2 and 0x0008 channel 3. Both
    // recordings have the level set-up but lack channel 0, which `plain` is computed from.
    T_MesuredData p2_only = with_setup(4, 0x0004, {{{2, 0.3}}});
    T_MesuredData t_only = with_setup(5, 0x0008, {{{3, 12.0}}});
    const QString eju_levels = folder + "/levels.EJU";
    write_EJU_recording(levels, eju_levels);
    const QString gsm_file = folder + "/gsm.WZ5";
    T_File_Handler::get_instance().write_single_file(false, gsm.record_number, gsm_file, gsm);

    // Only the file of levels, then only the GSM file: no switch to levels.
    for (const QString& file : {eju_levels, gsm_file}) {
        // The loaded recordings and the calculation list are shared singletons. Without this reset
        // the second pass would count the first file too.
        viewertest::reset_singletons();
        Tnew_viewer_form v;
        v.Load_OLE_Drag_Drop({file});
        ASSERT_EQ(loaded().count(), 1) << qPrintable(file);
        // The form is never shown in this loop, so isVisible would be false in any case;
        // isVisibleTo asks whether the button would appear if the form did.
        EXPECT_FALSE(v.findChild<QToolButton*>("switch_raw_wl_btn")->isVisibleTo(&v)) << qPrintable(file);
        EXPECT_EQ(T_WL_Calculation_list::getInstance().count(), 0) << qPrintable(file);
    }

    viewertest::reset_singletons();
    Tnew_viewer_form v;
    v.resize(1000, 700);
    v.show();
    v.Load_OLE_Drag_Drop({eju_levels, gsm_file});
    // These three are moved into the list, so the local recordings must not be read afterwards;
    // the checks below go through loaded().
    for (T_MesuredData* r : {&plain, &p2_only, &t_only})
        loaded().add_measured_data(std::make_unique<T_MesuredData>(std::move(*r)));
    // The three recordings were put straight into the list, not loaded by the viewer, so the
    // calculation list and the overview are brought up to date by hand before the switch is used.
    T_Data_Handler::getInstance().build_wlc_list();
    v.show_record_overview();
    ASSERT_EQ(loaded().count(), 5);
    auto* wl = v.findChild<QToolButton*>("switch_raw_wl_btn");
    ASSERT_TRUE(wl->isVisibleTo(&v));
    wl->click();
    const std::vector<double> by_hand{0.5 + 0.2 * 100000 / (1000 * 9.80665), 0.5 + 0.3 * 100000 / (1000 * 9.80665)};
    for (int i = 0; i < loaded().count(); ++i) {
        const T_MesuredData& r = *loaded().at(i);
        const std::vector<double> got = levels_of(r);
        // Recordings are told apart by serial number, so the check does not depend on their order
        // in the list. Serial 1 gives about 2.5394 m for 0.2 bar and 3.5591 m for 0.3 bar.
        if (r.device_info.SN == 1) {
            ASSERT_EQ(got.size(), 2u);
            EXPECT_NEAR(got[0], by_hand[0], 1e-9);
            EXPECT_NEAR(got[1], by_hand[1], 1e-9);
        } else {
            EXPECT_TRUE(got.empty()) << "levels computed for serial " << r.device_info.SN;
        }
    }
}

TEST_F(RecordingKindsTest, AFileOfLevelsShowsItsLevelsInTheLengthUnit)
{
    T_MesuredData levels = with_setup(2, 0x0001, {{{0, 12.5}}, {{0, 12.75}}});
    levels.device_info.file_status = 1;
    levels.viewer_options.selected_channels = 0x0001;
    T_MesuredData plain = with_setup(1, 0x0001, {{{0, 0.2}}});
    plain.viewer_options.selected_channels = 0x0001;
    const struct {
        const T_MesuredData* rec;
        // A null name stands for the configured long name of channel 0, looked up when the case is
        // checked.
        const char* long_name;
        const char* unit;
        const char* first;
    } cases[] = {
        {&levels, "Water Level", "m", "12.500"},
        {&plain, nullptr, "bar", "0.200"},
    };
    for (const auto& c : cases) {
        const viewer::TableLayout l = viewer::table_layout(*c.rec);
        ASSERT_EQ(l.channels, std::vector<int>{0});
        // Column 4 is the first channel's, after four leading columns; header row 2 carries the
        // long name and row 3 the unit.
        const QString name = viewer::header_row(l, *c.rec, 2).at(4);
        if (c.long_name)
            EXPECT_EQ(name, c.long_name);
        else
            EXPECT_EQ(name, T_Channel_names::getInstance().get_longname_by_index(0));
        EXPECT_EQ(viewer::header_row(l, *c.rec, 3).at(4), c.unit);
        EXPECT_EQ(viewer::data_cell(l, *c.rec, 0, 4), testenv::userNumbers(c.first));
    }
}

} // namespace
