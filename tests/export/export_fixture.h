#pragma once
// A fresh configuration and catalogue for export tests, a small recording,
// and the readers that check written files from outside the program.

#include "data/catalogue_fixture.h"

#include "core/FormatSettings.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/measured_Data.h"
#include "data/measurement_list.h"
#include "data/wl_calculation.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "platform/prompt.h"
#include "export/export_engine.h"
#include "test_env.h"

#include <QProcess>

#include <cstdint>
#include <cstring>

namespace exporttest {

inline const QString kGolden = QStringLiteral(QUARLO_SOURCE_DIR "/tests/export/golden/");

// The loaded recordings, their water-level calculations, grid and schema windows, all gone.
inline void reset_level_tools()
{
    T_WLGenerator::resetInstance();
    T_WL_Calc_Grid::resetInstance();
    T_Data_Handler::resetInstance();
    T_Device_Handler::resetInstance();
    T_WL_Calculation_list::resetInstance();
    T_Mesured_Data_List::resetInstance();
}

// Compares a written file with its golden copy; QUARLO_UPDATE_GOLDEN=1 rewrites the copy.
inline void expectGolden(const QString& written, const QString& golden)
{
    const QByteArray bytes = testenv::readFile(written);
    if (qEnvironmentVariableIsSet("QUARLO_UPDATE_GOLDEN"))
        testenv::writeFile(kGolden + golden, bytes);
    EXPECT_EQ(bytes, testenv::readFile(kGolden + golden)) << golden.toStdString();
}

// A recording of the test's own handed to the engine, which holds it no longer
// than the test keeps it: the engine and window of a test go before it.
inline std::shared_ptr<T_MesuredData> held(T_MesuredData& rec)
{
    return std::shared_ptr<T_MesuredData>(std::shared_ptr<void>{}, &rec);
}

// The float a device stores as these 32 bits.
inline float from_bits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// P1 and T active (channel 6 present but inactive); the second mark has no T.
inline T_MesuredData three_marks(const QString& file)
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = 5, d.Group = 7, d.SN = 12345;
    d.Identity = QStringLiteral("Well 7");
    d.Comment = "line one\rline two\r\xff";
    d.AvailableChannels = 0x004A;
    d.ActiveChannels = 0x000A;
    r.file_name = file;
    r.start_time = 41060.5;
    r.size = 12.5;
    const double p1[] = {1.23456, -9999.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
        if (i != 1)
            m->add_ch_and_val({3, 20.0 + i});
        m->add_ch_and_val({1, p1[i]});
        m->add_ch_and_val({6, 7.0});
        r.add_time_mark(std::move(m));
    }
    return r;
}

// The cells of every row of a workbook's first sheet, read by python3-xlrd:
// text cells joined by TAB (the blank padding xlrd adds to a row dropped),
// rows by LF.
inline QString xlrd_rows(const QString& path, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, xlrd\n"
                                                  "b = xlrd.open_workbook(sys.argv[1])\n"
                                                  "s = b.sheet_by_index(0)\n"
                                                  "out = []\n"
                                                  "for r in range(s.nrows):\n"
                                                  "    row = s.row(r)\n"
                                                  "    while row and row[-1].ctype == 0:\n"
                                                  "        row.pop()\n"
                                                  "    assert all(c.ctype == 1 for c in row)\n"
                                                  "    out.append('\\t'.join(c.value for c in row))\n"
                                                  "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n"),
             path});
    p.waitForFinished(testenv::patienceMs);
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ExportTest : public cattest::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        T_PHYSICAL_UNITS::resetInstance();
        T_Channel_names::resetInstance();
        fs = std::make_unique<ScopedFormatSettings>(TFormatSettings{});
    }
    void TearDown() override
    {
        fs.reset();
        T_Channel_names::resetInstance();
        T_PHYSICAL_UNITS::resetInstance();
        CatalogueTest::TearDown();
    }
    // Registers the recording's file in the catalogue; returns the row id.
    int registerFile(const T_MesuredData& r)
    {
        const int sn_id = db().add_SN(QString::number(r.device_info.SN));
        return db().add_file(sn_id, "WEZ40", r.device_info.Identity, r.start_time, r.size,
                             r.device_info.AvailableChannels, r.device_info.ActiveChannels, r.file_name, 1, 40000,
                             r.device_info.GSMTyp);
    }
    std::unique_ptr<ScopedFormatSettings> fs;
};

// A window test: scripted prompts and a fresh file handler.
class WindowTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        T_File_Handler::resetInstance();
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        T_File_Handler::resetInstance();
        ExportTest::TearDown();
    }
    template <typename W> static W* child(QWidget& w, const char* name)
    {
        W* c = w.findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    std::shared_ptr<platform::ScriptedPrompts> prompts;
};

} // namespace exporttest
