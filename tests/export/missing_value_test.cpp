// A reading without value (the no-value mark, or a number that is not
// finite) is written in each format's missing-value form, in every value
// column and whatever the pressure unit; it never becomes a measurement.

#include "export_fixture.h"

#include "converter/batch_conversion.h"
#include "converter/converter_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <bit>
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

// A format, its folder, and lines its files must hold.
struct FormatLines {
    const char* token;
    QString folder;
    QStringList lines;
};

// Exports the recording in the format (ASCII) into an emptied folder and reads
// back every file written; with a `refusal`, the export must refuse with it.
QStringList export_and_read(T_MesuredData& rec, const FormatLines& f, const char* refusal = nullptr)
{
    QDir(f.folder).removeRecursively();
    T_Export_Engine e;
    e._visual(true);
    e._codec("/c=ASCII");
    e.messung1(exporttest::held(rec));
    e._format(QStringLiteral("/f=") + f.token);
    const T_Export_Result r = e.execute_and_save();
    EXPECT_EQ(r.written, !refusal);
    if (refusal) {
        EXPECT_TRUE(r.message.contains(QLatin1String(refusal))) << r.message.toStdString();
    }
    return written_lines(f.folder, QLatin1String(f.token) == "XLS");
}

// The plain TNO export takes water levels only.
constexpr char kTnoRefusal[] = "holds no water levels; a TNO file takes water levels only";

// A kind without a plain TNO value is refused by the TNO format.
bool want_tno_refusal(const FormatLines& f, const QString& tno_value)
{
    return QLatin1String(f.token) == "TNO" && tno_value.isEmpty();
}

TEST_F(ExportTest, AReadingWithoutValueIsWrittenInEachFormatsMissingValueForm)
{
    TIniHandler& ini = TIniHandler::getInstance();
    // The lines of the 14:31 mark; %P is the pressure's missing value in the
    // pressure unit's decimals (bar 3, mbar 1), the temperature has 2 and
    // HYDRAS takes its own digits (2 for levels, 1 for temperatures).
    const FormatLines formats[] = {
        {"XL", ini.XL_Dir(), {"2\t\t05.03.2013\t14:31:00\t%P\t%P\t-9999.00\t"}},
        {"XLS", ini.XL_Dir(), {"2\t\t05.03.2013\t14:31:00\t%P\t%P\t-9999.00"}},
        {"CSV1", ini.CSV1_Dir(), {"05.03.2013;14:31:00;%P", "05.03.2013;14:31:00;-9999.00"}},
        {"CSV2", ini.CSV2_Dir(), {"2;;05.03.2013;14:31:00;%P;%P;-9999.00;"}},
        {"GWBASE", ini.GWBase_Dir(), {";05.03.2013 14:31:00;%P;%P;-9999.00"}},
        {"AQUAINFO", ini.AquaInfo_Dir(), {"Pegel.7;05.03.2013;14:31:00;-9999.00"}},
        {"XML", ini.XML_Dir(), {"        \t<event date=\"2013-03-05\" time=\"14:31:00\" value=\"-999\" flag=\"0\" />"}},
        {"HYD", ini.HYD_Dir(), {"05.03.2013\t14:31:00\t-9999.00", "05.03.2013\t14:31:00\t-9999.0"}},
        {"TNO", ini.TNO_Dir(), {}},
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
                // A pressure is no level: the plain TNO export refuses it.
                const bool tno = QLatin1String(f.token) == "TNO";
                const QStringList lines = export_and_read(rec, f, tno ? kTnoRefusal : nullptr);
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

// ---------------------------------------------------------------- kinds of recording

namespace {

// A recording keeps what it is on every way out: levels stay levels, a GSM
// logger's quantities stay unconverted, or the way out refuses it.
enum class Kind { Plain, Levels, AirCompensated, Gsm2, Talv2, ZeroChannel, LateChannel };

// P1 at 14:30 and 14:31 on 5 March 2013 with a water-level set-up (height of
// water, density 1000, offset 0): 1.25 bar, 12.25 m for a file of levels,
// 7.25 for a GSM logger. The last two kinds add TOB1: 0.0 at both instants,
// or 8.5 only at the second.
T_MesuredData kind_recording(Kind kind, const QString& file)
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = kind == Kind::Talv2 ? 9 : 5;
    d.Group = 7, d.Year = 9, d.Week = 20, d.SN = 4711;
    d.Identity = QStringLiteral("Pegel.7");
    d.AvailableChannels = 0x003E;
    d.ActiveChannels = kind == Kind::ZeroChannel || kind == Kind::LateChannel ? 0x0012 : 0x0002;
    d.file_status = kind == Kind::Levels ? 1 : kind == Kind::AirCompensated ? 2 : 0;
    d.GSMTyp = kind == Kind::Gsm2 ? 2 : kind == Kind::Talv2 ? 0 : -1;
    d.ConfigWaterLevel = true;
    d.UserValArr[0] = std::bit_cast<float>(0x48324F20u);
    d.UserValArr[1] = std::bit_cast<float>(0x00000020u);
    d.density = d.UserValArr[5] = 1000.0f;
    r.file_name = file;
    r.record_number = QStringLiteral("4711_1");
    r.start_time = EncodeDate(2013, 3, 5) + EncodeTime(14, 30, 0, 0);
    const double p = kind == Kind::Levels ? 12.25 : kind == Kind::Gsm2 || kind == Kind::Talv2 ? 7.25 : 1.25;
    for (int i = 0; i < 2; ++i) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
        m->add_ch_and_val({1, p});
        if (kind == Kind::ZeroChannel)
            m->add_ch_and_val({4, 0.0});
        if (kind == Kind::LateChannel && i == 1)
            m->add_ch_and_val({4, 8.5});
        r.add_time_mark(std::move(m));
    }
    return r;
}

} // namespace

TEST_F(ExportTest, EveryKindOfRecordingIsWrittenAsWhatItIsInEachFormat)
{
    TIniHandler& ini = TIniHandler::getInstance();
    // The 14:30 line, and the unit (%U) and name (%N) lines, of each format:
    // %V the value in its unit's decimals, %G in the general form of the
    // exchange formats, %H with HYDRAS's 2 digits, %B in BNA's field.
    const FormatLines formats[] = {
        {"XL", ini.XL_Dir(), {"1\t\t05.03.2013\t14:30:00\t%V\t", "\t\t\t\t%U", "\t\t\t\t%N"}},
        {"XLS", ini.XL_Dir(), {"1\t\t05.03.2013\t14:30:00\t%V"}},
        {"CSV1", ini.CSV1_Dir(), {"05.03.2013;14:30:00;%V", "%U", "%N"}},
        {"CSV2", ini.CSV2_Dir(), {"1;;05.03.2013;14:30:00;%V;", ";;;;%U", ";;;;%N"}},
        {"GWBASE", ini.GWBase_Dir(), {";05.03.2013 14:30:00;%V"}},
        {"AQUAINFO", ini.AquaInfo_Dir(), {}},
        {"XML",
         ini.XML_Dir(),
         {"        \t<event date=\"2013-03-05\" time=\"14:30:00\" value=\"%G\" flag=\"0\" />", "   <units>%U</units>",
          "   <parameterId>%N</parameterId>"}},
        {"HYD", ini.HYD_Dir(), {"05.03.2013\t14:30:00\t%H"}},
        {"TNO", ini.TNO_Dir(), {"Pegel.7;00;2013/03/05;14:30:00;%T;;;;"}},
        {"WSK", ini.WSK_Dir(), {"20130305143000 %G", "#CTYPEn-min-ip|*|#CUNIT%U|*|", "#SANRChannel 1|*|#CNAME%N|*|"}},
        {"BNA", ini.BNA_Dir(), {"%B  14:30:00  03/05/13  SYS ID  Pegel.7"}},
    };
    // Pressure in mbar (1000, 1 decimal), lengths in foot (3.28084, 3
    // decimals): 1.25 bar is 1250.0 mbar; 12.25 m is 40.19029 ft; a GSM
    // logger's 7.25 stays 7.25 (5 decimals in the tables). %T is the plain
    // TNO value, the stored level in centimetres; only levels have one.
    const struct {
        const char* name;
        Kind kind;
        QString V, G, H, B, U, N, T;
        QStringList wrong;
    } kinds[] = {
        {"plain", Kind::Plain, "1250.0", "1250.0", "1250.00", "01250.00", "mbar", "", "", {}},
        {"file status 1",
         Kind::Levels,
         "40.190",
         "40.190",
         "40.19",
         "00040.19",
         "foot",
         "Height of water (E)",
         "001225",
         {"12250", "mbar"}},
        {"file status 2", Kind::AirCompensated, "1250.0", "1250.0", "1250.00", "01250.00", "mbar", "", "", {}},
        {"GSM type 2", Kind::Gsm2, "7.25000", "7.25", "7.25", "00007.25", "", "", "", {"7250", "mbar"}},
        {"TALV2", Kind::Talv2, "7.25000", "7.25", "7.25", "00007.25", "", "", "", {"7250", "mbar"}},
    };
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    units._viewer_selected_press_Unit() = T_UNIT("mbar", 1000, 1);
    units._viewer_selected_length_Unit() = T_UNIT("foot", 3.28084, 3);
    for (const auto& k : kinds) {
        T_MesuredData rec = kind_recording(k.kind, QStringLiteral("/data/kind.EJU"));
        for (const auto& f : formats) {
            SCOPED_TRACE(testing::Message() << f.token << ", " << k.name);
            const bool refused = want_tno_refusal(f, k.T);
            const QStringList lines = export_and_read(rec, f, refused ? kTnoRefusal : nullptr);
            const QString all = lines.join('\n');
            for (QString want : f.lines) {
                if ((want.contains("%U") && k.U.isEmpty()) || (want.contains("%N") && k.N.isEmpty()) || refused)
                    continue;
                want.replace("%V", k.V).replace("%G", k.G).replace("%H", k.H).replace("%B", k.B).replace("%T", k.T);
                want.replace("%U", k.U).replace("%N", k.N);
                EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << all.toStdString();
            }
            for (const QString& w : k.wrong)
                EXPECT_FALSE(all.contains(w)) << w.toStdString() << "\n" << all.toStdString();
        }
    }
}

TEST_F(ExportTest, EveryKindOfRecordingKeepsWhatItIsInItsFilesAndInTheBatchConverter)
{
    // Save as WZ5 and Export as EJU go through the file handler; each file
    // is read back, then converted by the batch converter (metres, 3
    // decimals). Height of water from 1.25 bar with density 1000:
    // 125000 / (9.80665 * 1000) = 12.746 m; a file of levels gives its
    // 12.25 m as it is.
    const struct {
        const char* name;
        Kind kind;
        const char* wz5_refusal; // the write's message, or the note of a kept file
        const char* eju_refusal;
        int eju_status;       // the state the EJU reads back with
        int wz5_gsm;          // the GSM type the WZ5 reads back with
        std::uint16_t active; // the channels both read back with
        const char* level;    // the converter's level at 14:30, or nothing
        const char* note;     // the converter's report line for the EJU, or WZ5 when no EJU
    } kinds[] = {
        {"plain", Kind::Plain, nullptr, nullptr, 0, -1, 0x0002, "12.746", nullptr},
        {"file status 1", Kind::Levels, "holds water levels already", nullptr, 1, -1, 0x0002, "12.250",
         "contains water level converted data already"},
        {"file status 2", Kind::AirCompensated, "air-compensated", nullptr, 2, -1, 0x0002, "12.746",
         "contains air pressure compensated data"},
        {"GSM type 2", Kind::Gsm2, nullptr, "is a GSM Logger file", 0, 2, 0x0002, nullptr, "is a GSM Logger file"},
        {"TALV2", Kind::Talv2, nullptr, "is a GSM Logger file", 0, 0, 0x0002, nullptr, "is a GSM Logger file"},
        {"all-zero channel", Kind::ZeroChannel, nullptr, nullptr, 0, -1, 0x0012, "12.746", nullptr},
        {"channel first sampled late", Kind::LateChannel, nullptr, nullptr, 0, -1, 0x0012, "12.746", nullptr},
    };
    T_File_Handler& files = T_File_Handler::get_instance();
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString dir = testenv::freshDir("kinds");
        const QString wz5 = dir + "/kind.WZ5", eju = dir + "/kind.EJU";
        const T_MesuredData rec = kind_recording(k.kind, dir + "/source.EJU");
        const bool levels = k.kind == Kind::Levels;

        // Save as WZ5.
        QStringList notes;
        QString refusal;
        try {
            notes = files.write_single_file(false, rec.record_number, wz5, rec);
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(QFileInfo::exists(wz5), !levels);
        if (k.wz5_refusal)
            EXPECT_TRUE((levels ? refusal : notes.join('\n')).contains(k.wz5_refusal))
                << refusal.toStdString() << notes.join('\n').toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty() && notes.isEmpty()) << refusal.toStdString();
        if (!levels) {
            const auto back = files.read_file(wz5);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->device_info.GSMTyp, k.wz5_gsm);
            EXPECT_EQ(back->device_info.Class, rec.device_info.Class);
            EXPECT_EQ(back->device_info.ActiveChannels, k.active);
            EXPECT_EQ(back->time_list().at(0).get_value_by_ch(1)->meas_value,
                      rec.time_list().at(0).get_value_by_ch(1)->meas_value);
        }

        // Export as EJU.
        refusal.clear();
        try {
            files.write_EJUFile(rec, "4.11", eju);
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(QFileInfo::exists(eju), !k.eju_refusal);
        if (k.eju_refusal) {
            EXPECT_TRUE(refusal.contains(k.eju_refusal)) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            const auto back = files.read_EJUFile(eju);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->device_info.file_status, k.eju_status);
            EXPECT_EQ(back->device_info.ActiveChannels, k.active);
            const T_TimeMark& first = back->time_list().at(0);
            const T_TimeMark& second = back->time_list().at(1);
            EXPECT_EQ(first.get_value_by_ch(1)->meas_value, rec.time_list().at(0).get_value_by_ch(1)->meas_value);
            if (k.kind == Kind::ZeroChannel) {
                ASSERT_TRUE(first.get_value_by_ch(4));
                EXPECT_EQ(first.get_value_by_ch(4)->meas_value, 0.0);
            }
            if (k.kind == Kind::LateChannel) {
                EXPECT_FALSE(first.get_value_by_ch(4)) << "no reading before the channel's first sample";
                ASSERT_TRUE(second.get_value_by_ch(4));
                EXPECT_EQ(second.get_value_by_ch(4)->meas_value, 8.5);
            }
        }

        // The batch converter over whatever was written.
        QStringList written;
        for (const QString& f : {eju, wz5})
            if (QFileInfo::exists(f))
                written << f;
        const QString out = testenv::freshDir("kinds_out");
        const T_Converter_Settings s = convtest::settingsInto(out, ".txt");
        for (const QString& f : written) {
            const T_Run_Outcome o = T_Batch_Conversion(s, 9.80665, {1.0, 3}).run({f});
            const QString log = o.log.join('\n');
            SCOPED_TRACE(f.toStdString() + "\n" + log.toStdString());
            const QByteArray bytes = testenv::readFile(out + "/kind.txt");
            QFile::remove(out + "/kind.txt");
            if (!k.level) {
                EXPECT_EQ(o.converted, 0);
                EXPECT_TRUE(log.contains(k.note));
                continue;
            }
            EXPECT_EQ(o.converted, 1);
            EXPECT_TRUE(bytes.startsWith(QByteArray("Pegel.7;01;05.03.2013;14:30:00;") + k.level + "\r\n"))
                << bytes.constData();
            if (k.note && f == eju) {
                EXPECT_TRUE(log.contains(k.note));
            }
        }
    }
}
