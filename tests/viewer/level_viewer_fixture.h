#pragma once
// The viewer joined to its water-level grid and schema windows as the main
// program joins them, and the roads a user takes to the levels: the record
// panel's buttons, the "WL" switch, the chart's level series and the table
// page's water-level grid.

#include "viewer_fixture.h"

#include "data/wl_calculation.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "viewer/new_viewer.h"
#include "viewer/table_window.h"
#include "viewer/viewer_chart.h"
#include "viewer/viewer_links.h"
#include "viewer/wl_wiring.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace viewertest {

// Readings of one recording: at each hour of the day kLevelDay, (channel, value) pairs.
inline constexpr double kLevelDay = 45000;
using LevelReadings = std::vector<std::pair<double, std::vector<std::pair<int, double>>>>;

// A recording of serial number `sn` with the readings; `setup`, when given, sets
// its logger's level set-up over give_level_setup's, the user's values starting
// as the logger's, as read from a file. `ext` ends its file name.
inline std::unique_ptr<T_MesuredData> level_recording(int sn, std::uint16_t active, const LevelReadings& readings,
                                                      const std::function<void(T_Device_Info&)>& setup,
                                                      const QString& ext = "WZ5")
{
    auto r = std::make_unique<T_MesuredData>(wz5test::recording(active));
    r->time_list().clear();
    T_Device_Info& d = r->device_info;
    d.SN = sn;
    d.Identity = "Well " + QString::number(sn);
    if (setup) {
        give_level_setup(d);
        setup(d);
        d.user_values_from_device();
    }
    r->record_number = QString::number(sn) + "_1_2023_03_14_05_00_00";
    r->file_name = r->record_number + "." + ext;
    r->start_time = kLevelDay + readings.front().first / 24;
    for (const auto& [hour, values] : readings) {
        auto m = std::make_unique<T_TimeMark>(kLevelDay + hour / 24);
        for (const auto& [ch, v] : values)
            m->add_ch_and_val({ch, v});
        r->add_time_mark(std::move(m));
    }
    r->viewer_options.selected_channels = active;
    return r;
}

class LevelViewerTest : public ViewerPromptTest {
protected:
    void SetUp() override
    {
        ViewerPromptTest::SetUp();
        T_WLGenerator::resetInstance();
        T_WL_Calc_Grid::resetInstance();
    }
    void TearDown() override
    {
        T_WLGenerator::resetInstance();
        T_WL_Calc_Grid::resetInstance();
        wl_viewer_hooks() = {};
        viewer_links() = {};
        ViewerPromptTest::TearDown();
    }

    // The viewer with the recordings loaded and each one's table page shown.
    std::unique_ptr<Tnew_viewer_form> open_viewer(std::vector<std::unique_ptr<T_MesuredData>> recs)
    {
        reset_singletons();
        T_WLGenerator::resetInstance();
        T_WL_Calc_Grid::resetInstance();
        auto v = std::make_unique<Tnew_viewer_form>();
        viewer::connect_water_levels(v.get());
        v->resize(1200, 800);
        v->show();
        for (auto& r : recs)
            loaded().add_measured_data(std::move(r));
        T_Data_Handler::getInstance().build_wlc_list();
        v->show_record_overview();
        v->update_calc_list();
        for (int k = 0; k < loaded().count(); ++k)
            if (!table_page(*v, k))
                QTest::mouseClick(panel_button(*v, k, "t_"), Qt::LeftButton);
        return v;
    }

    // A button of recording k's panel in the record overview ("wl_", "t_", "remove_record_btn_").
    static QToolButton* panel_button(Tnew_viewer_form& v, int k, const char* name)
    {
        const QString wanted = QLatin1String(name) + QString::number(k);
        QToolButton* b = nullptr;
        for (QWidget* panel : v.findChildren<QWidget*>(QStringLiteral("record_panel_") + QString::number(k)))
            if (!b)
                b = panel->findChild<QToolButton*>(wanted);
        if (!b)
            ADD_FAILURE() << "no button " << wanted.toStdString();
        return b;
    }

    // Recording k's docked table page, or nullptr.
    static QWidget* table_page(Tnew_viewer_form& v, int k)
    {
        QTabWidget* pages = v.table_page_control();
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i).remove('&') == Tany_table_from::caption_for(*loaded().at(k)))
                return pages->widget(i);
        return nullptr;
    }

    // Shows water levels: the "WL" switch, clicked once or, from levels, off and on again.
    static void show_levels(Tnew_viewer_form& v)
    {
        auto* wl = v.findChild<QToolButton*>("switch_raw_wl_btn");
        if (v._WL_calculated())
            QTest::mouseClick(wl, Qt::LeftButton);
        QTest::mouseClick(wl, Qt::LeftButton);
        ASSERT_TRUE(v._WL_calculated());
    }

    // Recording k's levels in the chart.
    static std::vector<double> chart_levels(Tnew_viewer_form& v, int k)
    {
        std::vector<double> out;
        const QString name = viewer::series_name(true, k, loaded().at(k)->record_number, 0);
        for (int i = 0; i < v.chart()->graphCount(); ++i) {
            QCPGraph* g = v.chart()->graph(i);
            if (viewer::TViewerChart::series_name(g) == name)
                for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                    out.push_back(it->value);
        }
        return out;
    }

    // Recording k's levels in its table page's water-level grid, as shown.
    static QStringList grid_levels(Tnew_viewer_form& v, int k)
    {
        QWidget* page = table_page(v, k);
        auto* grid = page ? page->findChild<QTableView*>("wl_grid") : nullptr;
        if (!grid)
            return {"no water-level grid"};
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (const QString t = grid->model()->index(r, 4).data().toString(); !t.isEmpty())
                out << t;
        return out;
    }

    // Opens recording k's schema window with a click on a button of the
    // calculation grid or of the record overview.
    static Tany_WL_form* open_schema(Tnew_viewer_form& v, int k, bool from_grid)
    {
        if (from_grid) {
            v.table_page_control()->setCurrentIndex(0);
            const int row = T_WL_Calculation_list::getInstance().check_if_master_inList(*loaded().at(k));
            QTest::mouseClick(v.calc_grid_widget()->findChild<QToolButton*>("wl_" + QString::number(row)),
                              Qt::LeftButton);
        } else {
            QTest::mouseClick(panel_button(v, k, "wl_"), Qt::LeftButton);
        }
        return T_WLGenerator::getInstance().form_of(*loaded().at(k));
    }
    static void close_schema(Tany_WL_form* f)
    {
        ASSERT_NE(f, nullptr);
        const T_MesuredData& rec = f->recording();
        QTest::mouseClick(f->findChild<QPushButton*>("close_now_btn"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(T_WLGenerator::getInstance().form_of(rec), nullptr);
    }
};

} // namespace viewertest
