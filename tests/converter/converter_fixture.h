#pragma once
// A converter test's own data root and configuration, and WZ5 files made
// from recordings with a water-level configuration.

#include "config_env.h"
#include "converter/batch_conversion.h"
#include "core/IniHandler.h"
#include "core/logFile.h"
#include "core/physical_units.h"
#include "data/file_handler.h"
#include "data/measurement_list.h"
#include "platform/prompt.h"
#include "test_env.h"
#include "user_numbers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <bit>
#include <functional>
#include <memory>

namespace convtest {

class QuietLog : public TLogSettingsSource {
public:
    TLogSettings load() override { return {}; }
    void storeMode(TCategory, TMode) override {}
};

// Answers every prompt through `act` (default: OK) and keeps the requests.
class ActingPrompts : public platform::PromptService {
public:
    platform::PromptAnswer ask(QWidget*, const platform::PromptRequest& request) override
    {
        requests.push_back(request);
        return act ? act(request) : platform::PromptAnswer{};
    }
    std::function<platform::PromptAnswer(const platform::PromptRequest&)> act;
    QList<platform::PromptRequest> requests;
};

inline constexpr double kT0 = 45000.5; // 2023-03-15 12:00:00

// A recording over `active` with a water-level configuration (height of
// water, density 1000, offset 0.5) and one mark a minute whose readings are
// P1-P2 = 0.1 * (i + 1), P1 = 0.2 * (i + 1), P2 = 0.05 * (i + 1).
inline T_MesuredData recording(int marks, std::uint16_t active = 0x0002, const QString& identity = "Well 7")
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = 5, d.Group = 7, d.SN = 4711, d.Year = 9, d.Week = 20;
    d.Identity = identity;
    d.AvailableChannels = 0x000F;
    d.ActiveChannels = active;
    d.ConfigWaterLevel = true;
    d.conversion_index = 0;
    d.UserValArr[0] = std::bit_cast<float>(0x48324F20u);
    d.UserValArr[1] = std::bit_cast<float>(0x00000020u);
    d.length_B = d.UserValArr[2] = 2.0f;
    d.length_A = d.UserValArr[3] = 10.0f;
    d.offset = d.UserValArr[4] = 0.5f;
    d.density = d.UserValArr[5] = 1000.0f;
    d.RecFixCounter = 60;
    r.record_number = "4711_1";
    r.start_time = kT0;
    for (int i = 0; i < marks; ++i) {
        auto m = std::make_unique<T_TimeMark>(kT0 + i / 1440.0);
        const double k = i + 1;
        const double values[] = {0.1 * k, 0.2 * k, 0.05 * k};
        for (int ch = 0; ch < 3; ++ch)
            if (active & (1u << ch))
                m->add_ch_and_val({ch, values[ch]});
        if (active & 0x0008)
            m->add_ch_and_val({3, 12.5});
        r.add_time_mark(std::move(m));
    }
    return r;
}

// Settings that write into `out`: ";" between fields, filter number 01,
// fixed date and time patterns, the given extension.
inline T_Converter_Settings settingsInto(const QString& out, const QString& extension = ".CSV")
{
    T_Converter_Settings s;
    s.output_dir = out;
    s.column_separator = ";";
    s.filter_number = "01";
    s.date_format = "dd.mm.yyyy";
    s.time_format = "hh:nn:ss";
    s.file_extension = extension;
    s.header_fields = {"Identity", "FilterNumber", "Date", "Time", "WaterLevel"};
    return s;
}

// A level as an output file holds it: with the user's decimal separator.
inline QByteArray level(const char* pointNumber)
{
    return testenv::userNumbers(QLatin1String(pointNumber)).toLatin1();
}

inline void writeWz5(const QString& path, const T_MesuredData& rec)
{
    QDir().mkpath(QFileInfo(path).path());
    T_File_Handler::get_instance().write_single_file(false, rec.record_number, path, rec);
}

class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = std::make_unique<testenv::ScopedConfig>();
        TIniHandler::setProfile(TIniProfile::Converter);
        TLogFile::destroyInstance();
        TLogFile::setSettingsSource(std::make_shared<QuietLog>());
        T_File_Handler::resetInstance();
        T_Mesured_Data_List::resetInstance();
        T_PHYSICAL_UNITS::resetInstance();
        prompts = std::make_shared<ActingPrompts>();
        platform::setPromptService(prompts);
        root = TIniHandler::getInstance().userdirectory();
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        T_PHYSICAL_UNITS::resetInstance();
        T_Mesured_Data_List::resetInstance();
        TLogFile::destroyInstance();
        TLogFile::setSettingsSource(nullptr);
        config.reset();
    }

    std::unique_ptr<testenv::ScopedConfig> config;
    std::shared_ptr<ActingPrompts> prompts;
    QString root;
};

} // namespace convtest
