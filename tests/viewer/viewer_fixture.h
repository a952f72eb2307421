#pragma once
// A fresh configuration and catalogue, empty recording singletons and native
// and EJU files of small recordings for the viewer's window tests.

#include "data/catalogue_fixture.h"
#include "data/wz5_fixture.h"
#include "data/wz5_header.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/import_EJU.h"
#include "data/WezFileWriter.h"
#include "device/Data_Handler.h"
#include "viewer/graf_settings.h"
#include "viewer/marker_box.h"
#include "platform/prompt.h"

#include <bit>
#include <memory>

namespace viewertest {

inline void reset_singletons()
{
    T_Data_Handler::resetInstance();
    T_Device_Handler::resetInstance();
    T_Mesured_Data_List::resetInstance();
    T_WL_Calculation_list::resetInstance();
    T_graf_setting_manager::resetInstance();
    T_Channel_names::resetInstance();
    T_PHYSICAL_UNITS::resetInstance();
    T_File_Handler::resetInstance();
}

// A level set-up: height of water (E), offset 0.5 m, density 1000 kg/m3.
inline void give_level_setup(T_Device_Info& d)
{
    d.ConfigWaterLevel = true;
    d.UserValArr[0] = std::bit_cast<float>(0x48324F20u);
    d.UserValArr[1] = std::bit_cast<float>(0x00000020u);
    d.conversion_index = d.user_conversion_index = 0;
    d.offset = d.user_offset = d.UserValArr[4] = 0.5f;
    d.density = d.user_density = d.UserValArr[5] = 1000.0f;
}

class ViewerTest : public cattest::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        reset_singletons();
        folder = testenv::freshDir("records");
    }
    void TearDown() override
    {
        reset_singletons();
        CatalogueTest::TearDown();
    }

    // A native file of one recording with the given serial number and channels.
    QString wz5(const QString& name, int sn, std::uint16_t channels)
    {
        T_MesuredData r = wz5test::recording(channels);
        r.device_info.SN = sn;
        r.record_number = QString::number(sn) + "_1_2012_05_31_14_05_00";
        const QString path = folder + "/" + name;
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        return path;
    }
    QString eju(const QString& name, int sn, std::uint16_t channels)
    {
        T_MesuredData r = wz5test::recording(channels);
        r.device_info.SN = sn;
        r.record_number = QString::number(sn) + "_2_2012_05_31_14_05_00";
        const QString path = folder + "/" + name;
        write_EJU_recording(r, path);
        return path;
    }
    static T_Mesured_Data_List& loaded() { return T_Data_Handler::getInstance().measurement_list(); }

    QString folder;
};

// Window tests whose prompts are answered by script; the markers start unplaced.
class ViewerPromptTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
        T_Marker_Box::reset_instance();
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        T_Marker_Box::reset_instance();
        ViewerTest::TearDown();
    }
    std::shared_ptr<platform::ScriptedPrompts> prompts;
};

} // namespace viewertest
