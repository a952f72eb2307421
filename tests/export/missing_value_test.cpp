// A reading without value (the no-value mark, or a number that is not
// finite) is written in each format's missing-value form, in every value
// column and whatever the pressure unit; it never becomes a measurement.

#include "export_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using exporttest::ExportTest;

namespace {

// P1-P2, P1 and TOB1 at 14:30, 14:31 and 14:32 on 5 March 2013; every
// reading of 14:31 is `missing`.
T_MesuredData with_missing_mark(double missing)
{
    T_MesuredData r;
    r.device_info.SN = 4711;
    r.device_info.Identity = QStringLiteral("Pegel.7");
    r.device_info.AvailableChannels = 0x003E;
    r.device_info.ActiveChannels = 0x0013;
    r.file_name = QStringLiteral("/data/nv.WZ5");
    r.start_time = EncodeDate(2013, 3, 5) + EncodeTime(14, 30, 0, 0);
    const double values[3][3] = {{0.5, 1.25, 21.5}, {missing, missing, missing}, {0.75, 1.5, 22.0}};
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
        m->add_ch_and_val({0, values[i][0]});
        m->add_ch_and_val({1, values[i][1]});
        m->add_ch_and_val({4, values[i][2]});
        r.add_time_mark(std::move(m));
    }
    return r;
}

// The lines of every file in the folder, in name order; a workbook as its
// rows read by xlrd (cells joined by TAB).
QStringList written_lines(const QString& folder, bool workbook)
{
    QStringList lines;
    const QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) {
        if (workbook) {
            QString error;
            lines << exporttest::xlrd_rows(dir.filePath(f), &error).split('\n');
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            lines << QString::fromLatin1(testenv::readFile(dir.filePath(f))).split("\r\n");
        }
    }
    return lines;
}

TEST_F(ExportTest, AReadingWithoutValueIsWrittenInEachFormatsMissingValueForm)
{
    TIniHandler& ini = TIniHandler::getInstance();
    // The lines of the 14:31 mark; %P is the pressure's missing value in the
    // pressure unit's decimals (bar 3, mbar 1), the temperature has 2 and
    // HYDRAS takes its own digits (2 for levels, 1 for temperatures).
    const struct {
        const char* token;
        QString folder;
        QStringList lines;
    } formats[] = {
        {"XL", ini.XL_Dir(), {"2\t\t05.03.2013\t14:31:00\t%P\t%P\t-9999.00\t"}},
        {"XLS", ini.XL_Dir(), {"2\t\t05.03.2013\t14:31:00\t%P\t%P\t-9999.00"}},
        {"CSV1", ini.CSV1_Dir(), {"05.03.2013;14:31:00;%P", "05.03.2013;14:31:00;-9999.00"}},
        {"CSV2", ini.CSV2_Dir(), {"2;;05.03.2013;14:31:00;%P;%P;-9999.00;"}},
        {"GWBASE", ini.GWBase_Dir(), {";05.03.2013 14:31:00;%P;%P;-9999.00"}},
        {"AQUAINFO", ini.AquaInfo_Dir(), {"Pegel.7;05.03.2013;14:31:00;-9999.00"}},
        {"XML", ini.XML_Dir(), {"        \t<event date=\"2013-03-05\" time=\"14:31:00\" value=\"-999\" flag=\"0\" />"}},
        {"HYD", ini.HYD_Dir(), {"05.03.2013\t14:31:00\t-9999.00", "05.03.2013\t14:31:00\t-9999.0"}},
        {"TNO", ini.TNO_Dir(), {"Pegel.7;00;2013/03/05;14:31:00;-09999;;;;"}},
        {"WSK", ini.WSK_Dir(), {"20130305143100 -777"}},
        {"BNA", ini.BNA_Dir(), {"-9999.00  14:31:00  03/05/13"}},
    };
    const struct {
        const char* name;
        T_UNIT unit;
        QString missing;
    } units[] = {{"bar", T_UNIT("bar", 1, 3), "-9999.000"}, {"mbar", T_UNIT("mbar", 1000, 1), "-9999.0"}};
    const struct {
        const char* name;
        double value;
    } readings[] = {{"no value", T_Measurement::kMissingValue},
                    {"NaN", std::numeric_limits<double>::quiet_NaN()},
                    {"infinite", -std::numeric_limits<double>::infinity()}};

    const QRegularExpression kNonFinite(QStringLiteral("\\b(nan|inf)"), QRegularExpression::CaseInsensitiveOption);
    T_PHYSICAL_UNITS::getInstance()._viewer_selected_temp_unit() = T_UNIT("°C", 1, 2);
    for (const auto& reading : readings) {
        T_MesuredData rec = with_missing_mark(reading.value);
        for (const auto& unit : units) {
            T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit() = unit.unit;
            for (const auto& f : formats) {
                SCOPED_TRACE(testing::Message() << f.token << ", " << reading.name << ", " << unit.name);
                QDir(f.folder).removeRecursively();
                T_Export_Engine e;
                e._visual(true);
                e._codec("/c=ASCII");
                e.messung1(&rec);
                e._format(QStringLiteral("/f=") + f.token);
                ASSERT_TRUE(e.execute_and_save().written);
                const QStringList lines = written_lines(f.folder, QLatin1String(f.token) == "XLS");
                const QString all = lines.join('\n');
                for (QString want : f.lines)
                    EXPECT_TRUE(lines.contains(want.replace("%P", unit.missing))) << want.toStdString() << "\n"
                                                                                  << all.toStdString();
                EXPECT_FALSE(all.contains("9999000")) << "no value is no measurement";
                EXPECT_FALSE(all.contains(kNonFinite)) << all.toStdString();
            }
        }
    }
}

} // namespace
