// Pressures exported in "mWs" are metres of each recording's own water,
// whatever window was looked at before: another recording's schema window,
// the level window's density, the recording's own schema window opened and
// closed. Only an Apply in the recording's own schema window changes them.

#include "export_fixture.h"

#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/measurement_list.h"
#include "data/wl_calculation.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "export/text_converter_embeded.h"
#include "export/wl_calc_grid.h"
#include "export/wl_convert_form.h"
#include "export/wl_schema.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace mws_exports {

// Checks that an export in metres of water converts each recording's pressures with that
// recording's own density, however the level and schema windows were used beforehand. Recordings
// go into the shared measurement list, windows are driven by simulated clicks and keys, and after
// each step the text is exported afresh and searched for hand-computed metres. The list, the
// window generator, the viewer hooks and the selected unit are process-wide, so the fixture resets
// the tools and hooks on both sides of a test and selects the unit before it.
class MwsExports : public exporttest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        reset_all();
        wl_viewer_hooks() = {};
        // The unit's fixed factor fits water of 1000 kg/m3 only: 0.2 * 10.1972 gives 2.039. For
        // the 998.2 recording the expected 2.043 therefore shows that its own density was used.
        T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit() = T_UNIT("mWs", 10.1972, 3);
    }
    void TearDown() override
    {
        wl_viewer_hooks() = {};
        reset_all();
        WindowTest::TearDown();
    }
    static void reset_all() { exporttest::reset_level_tools(); }
    // A recording of P1-P2 at two instants, its logger's water density `density`.
    static T_MesuredData& add(int sn, float density, double p0, double p1)
    {
        auto r = std::make_unique<T_MesuredData>();
        r->record_number = QString::number(sn) + QStringLiteral("_1_2023_03_14_05_00_00");
        r->file_name = QStringLiteral("/data/") + QString::number(sn) + QStringLiteral(".WZ5");
        r->start_time = 45000.25;
        T_Device_Info& d = r->device_info;
        d.SN = sn;
        d.Identity = QStringLiteral("Well ") + QString::number(sn);
        // Bit 0 alone is set, matching the single channel 0 value that each time mark gets below.
        d.ActiveChannels = d.AvailableChannels = 0x0001;
        d.ConfigWaterLevel = true;
        d.density = density;
        d.length_B = 10.0f;
        d.user_values_from_device(); // as the file reader leaves it
        const double p[] = {p0, p1};
        for (int k = 0; k < 2; ++k) {
            auto m = std::make_unique<T_TimeMark>(r->start_time + k / 24.0);
            m->add_ch_and_val({0, p[k]});
            r->add_time_mark(std::move(m));
        }
        // The list takes ownership, so the returned reference holds only while the list keeps the
        // recording.
        return *T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
    }
    // The recording's pressures in every text format the viewer's Export writes.
    static QString exported(T_MesuredData& rec, const char* token)
    {
        // A new engine for each call keeps the options of one format from reaching the next; the
        // text is taken from memory and not from a saved file.
        T_Export_Engine e;
        e.messung1(exporttest::held(rec));
        e._format(QStringLiteral("/f=") + QLatin1String(token));
        e.convert_file();
        return e.output().join('\n');
    }
    static void close_schema(T_MesuredData& rec)
    {
        Tany_WL_form* f = T_WLGenerator::getInstance().form_of(rec);
        ASSERT_NE(f, nullptr);
        QTest::mouseClick(f->findChild<QPushButton*>("close_now_btn"), Qt::LeftButton);
        // Carries out pending deferred deletions at once, since the test does not return to an
        // event loop between steps; a form closed that way would otherwise still exist in the next
        // step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void apply_density(T_MesuredData& rec, const char* density)
    {
        Tany_WL_form* f = T_WLGenerator::getInstance().form_of(rec);
        // A failed ASSERT leaves only this helper, which is why it returns void; the calling step
        // carries on.
        ASSERT_NE(f, nullptr);
        auto* ed = f->findChild<QLineEdit*>("density_ed");
        ed->setFocus();
        // Selects the old text so that the typed density replaces it instead of being added to it.
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, density);
        QTest::mouseClick(f->findChild<QPushButton*>("apply_density_btn"), Qt::LeftButton);
    }
};

TEST_F(MwsExports, EveryFormatWritesMetresOfTheRecordingsOwnWaterWhateverWindowWasLookedAt)
{
    // By hand: h = p * 100000 / (density * 9.80665).
    T_MesuredData& plain = add(1, 1000.0f, 0.2, 0.3); // 2.039, 3.059
    T_MesuredData& r998 = add(2, 998.2f, 0.2, 0.3);   // 2.043, 3.065
    T_MesuredData& b1020 = add(3, 1020.0f, 0.5, 0.6); // 4.999, 5.998
    T_WLGenerator& gen = T_WLGenerator::getInstance();
    Tembeded_text_converter converter;
    // Declared after the converter it refers to, so it is destroyed first.
    Twl_converter level_window(converter);

    struct Want {
        T_MesuredData* rec;
        std::vector<double> metres;
    };
    const std::vector<Want> as_loaded = {
        {&plain, {2.039432, 3.059149}}, {&r998, {2.043110, 3.064665}}, {&b1020, {4.998609, 5.998331}}};
    // B1020 applied 1100 kg/m3 in its own window: from then on its water is that.
    std::vector<Want> after_apply = as_loaded;
    // Only the third entry changes: 0.5 * 100000 / (1100 * 9.80665) = 4.635. The other two
    // recordings must keep their metres after the Apply.
    after_apply[2].metres = {4.635074, 5.562088};
    const struct {
        const char* look;
        std::function<void()> step;
        const std::vector<Want>* want;
    } looks[] = {
        {"as loaded", [] {}, &as_loaded},
        {"B1020's schema window opened and closed",
         [&] {
             // The index follows the order of the add calls above: 0 is plain, 2 is b1020. Adding
             // a recording before them would open another one's window.
             gen.add_WL_Form(2, nullptr);
             close_schema(b1020);
         },
         &as_loaded},
        {"the first recording's schema window opened and closed",
         [&] {
             gen.add_WL_Form(0, nullptr);
             close_schema(plain);
         },
         &as_loaded},
        {"a density typed in the level window",
         [&] {
             level_window.show();
             auto* ed = level_window.findChild<QLineEdit*>("density_ed");
             ed->setFocus();
             QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
             // The same 1100 that is applied later: if it leaked from here into B1020, its first
             // pressure would read 4.635 instead of 4.999.
             QTest::keyClicks(ed, "1100");
             QTest::keyClick(ed, Qt::Key_Return);
             level_window.hide();
         },
         &as_loaded},
        {"1100 kg/m3 applied in B1020's own schema window",
         [&] {
             gen.add_WL_Form(2, nullptr);
             apply_density(b1020, "1100");
             close_schema(b1020);
         },
         &after_apply},
        {"B1020's schema window opened again", [&] { gen.add_WL_Form(2, nullptr); }, &after_apply},
    };
    // Steps build on each other and run in table order; the last one leaves the schema window open
    // during the export.
    for (const auto& l : looks) {
        SCOPED_TRACE(l.look);
        l.step();
        for (const Want& w : *l.want)
            for (const char* token : {"XL", "CSV1", "CSV2", "GWBASE", "XML", "HYD", "WSK", "BNA"}) {
                SCOPED_TRACE(w.rec->record_number.toStdString() + " " + token);
                const QString text = exported(*w.rec, token);
                // HYDRAS 3 and BNA write two decimals, the others the unit's three.
                const int decimals = QByteArray(token) == "HYD" || QByteArray(token) == "BNA" ? 2 : 3;
                for (double m : w.metres) {
                    const QString v = QString::number(m, 'f', decimals);
                    EXPECT_TRUE(text.contains(v)) << v.toStdString() << " in\n" << text.toStdString();
                }
            }
    }
}

} // namespace mws_exports
