// EJU files: the block container, the import into a recording and the export.

#include "data/WEZ_DataFile.h"
#include "data/WezFileWriter.h"
#include "data/import_EJU.h"
#include "eju_bytes.h"

#include "common/config_env.h"
#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFileInfo>

#include <bit>
#include <cmath>
#include <limits>

using ejutest::Bytes;

namespace {

QString fixturePath(const char* name)
{
    return QStringLiteral(QUARLO_SOURCE_DIR "/tests/data/fixtures/") + name;
}

constexpr double kT1 = 41060.25;  // 2012-05-31 06:00:00
constexpr double kT2 = 41060.375; // 2012-05-31 09:00:00

// A small readable file; each field can be changed to make the edge cases.
struct FileSpec {
    QByteArray mark = "Reader_ST4.10";
    unsigned year = 3, week = 12;
    std::uint32_t userValue1 = 0;
    unsigned mode = 1, modChannel = 0;
    bool withDevice = true, withSamples = true;
};

QByteArray build(const FileSpec& s)
{
    QByteArray body = ejutest::block(0, Bytes{}.text(s.mark).b);
    if (s.withDevice)
        body += ejutest::block(1, Bytes{}.u8(s.week).u8(s.year).u8(7).u8(5).u32(99).u8(0).text("id").u16(0).b);
    if (s.withSamples)
        body += ejutest::block(2, Bytes{}.u32(1).sample(kT1, 1, 3.0f).b);
    Bytes uv;
    uv.u32(0).u32(s.userValue1);
    for (int i = 2; i < 12; ++i)
        uv.f32(float(i));
    body += ejutest::block(4, uv.u16(0).b);
    Bytes b5;
    b5.u32(100).u32(0).u32((0x0002u << 16) | s.mode).f32(0.5f).f32(1.5f);
    if ((s.year == 3 && s.week > 9) || s.year > 3)
        b5.u32(600).u16(5);
    else
        b5.u32((600u << 16) + 5);
    body += ejutest::block(5, b5.u16((s.modChannel << 8) | 3).u16(30).u8(0).b);
    return ejutest::withCrc(body);
}

QString writeTemp(const QString& name, const QByteArray& bytes)
{
    const QString path = testenv::freshDir(QStringLiteral("eju")) + "/" + name;
    EXPECT_TRUE(testenv::writeFile(path, bytes));
    return path;
}

T_EJU readEju(const QString& path)
{
    T_EJU e;
    e.setFilename(path);
    EXPECT_EQ(e.start_read(), TWezFileReader::Outcome::Read);
    e.fill_data();
    return e;
}

} // namespace

TEST(EjuContainer, CrcFramingAndPrimitives)
{
    EXPECT_EQ(eju::crc16("123456789", 9), 0x4B37);

    const QString path = testenv::freshDir(QStringLiteral("frame")) + "/big.EJU";
    {
        TDataFile f = TDataFile::CreateSave(path);
        f.NewBlock(2);
        f.WriteMemStream(QByteArray(70000, 'x'), 70000);
        f.WriteBlock();
        f.NewBlock(0);
        f.WriteString(QString());
        f.WriteBlock();
        f.WriteCrc16();
        f.Commit();
    }
    const QByteArray bytes = testenv::readFile(path);
    EXPECT_EQ(bytes.mid(0, 6), QByteArray::fromHex("020001007011")); // type 2, high word 1, low word 4464
    const ejutest::Parsed p = ejutest::parse(bytes);
    EXPECT_TRUE(p.crcOk);
    EXPECT_TRUE(p.framingOk);

    TDataFile f = TDataFile::CreateLoad(path);
    while (!f.CalcCrc16()) {
    }
    ASSERT_TRUE(f.CheckCrc16());
    f.ReadBlock();
    EXPECT_EQ(f.wsType(), 2);
    EXPECT_EQ(f.iBufferSize(), 70000);
    f.ReadBlock();
    EXPECT_EQ(f.ReadString(), QStringLiteral(" ")); // an empty string reads as one blank
    EXPECT_THROW(f.ReadByte(), EDataFileError);
}

TEST(EjuContainer, LengthCheckAndThreeByteFile)
{
    const QString two = writeTemp("two.EJU", QByteArray(2, '\0'));
    try {
        TDataFile::CreateLoad(two);
        FAIL();
    } catch (const EDataFileError& e) {
        EXPECT_STREQ(e.what(), "File format error: bad length !");
    }
    // Three bytes: no blocks, the CRC covers the first byte.
    const QString three = writeTemp("three.EJU", ejutest::withCrc(QByteArray(1, '\x07')));
    TEjuDevice dev;
    TRecList recs;
    TUnitList units;
    TWezFileReader r(dev, recs, units, "4.10", three);
    EXPECT_EQ(r.Run(), TWezFileReader::Outcome::Read);
    EXPECT_EQ(r.blocksRead(), 0u);
}

TEST(EjuImport, FixtureMadeByIndependentScript)
{
    testenv::ScopedConfig cfg;
    const QString path = fixturePath("sample.eju");
    T_EJU e = readEju(path);
    const TEjuDevice& d = e.Device();
    EXPECT_EQ(e.Klasse(), 5);
    EXPECT_EQ(e.GROUP(), 7);
    EXPECT_EQ(e.YEAR(), 3);
    EXPECT_EQ(e.WEEK(), 12);
    EXPECT_TRUE(d.babVersion0310);
    EXPECT_EQ(e.SN(), 4711);
    EXPECT_EQ(e.IDENTITY(), QString::fromUtf8("Brunnen Ä €"));
    EXPECT_EQ(e.comment(), (QStringList{"ab", "cd"}));
    EXPECT_EQ(e.BAT(), 77);
    EXPECT_EQ(e.FileState(), l_WL_conv);
    EXPECT_EQ(e.Memory_Layout(), l_endless);
    ASSERT_EQ(e.UnitList().GetAnzUnits(), 2);
    EXPECT_EQ(e.UnitList().GetUnitOfChannel(3)->Text, QString::fromUtf8("°C"));
    EXPECT_EQ(e.UnitList().GetUnitOfChannel(3)->Description, "temp");
    EXPECT_EQ(e.UnitList().GetUnitOfChannel(2), nullptr);
    // Mask 0x0A: P1 and T ranges only.
    EXPECT_EQ(e.P1min(), -1.0f);
    EXPECT_EQ(e.P1max(), 2.5f);
    EXPECT_EQ(e.P2min(), -999.0f);
    EXPECT_EQ(e.Tmin(), -10.0f);
    EXPECT_EQ(e.Tmax(), 40.0f);
    EXPECT_EQ(d.RecFixCounter, 600u);
    EXPECT_EQ(d.RecModCounter, 5);
    EXPECT_EQ(d.RecModChannel, 2);
    EXPECT_EQ(d.RecSaveCounter, 3);
    EXPECT_EQ(d.RecFastModCounter, 30);
    EXPECT_EQ(e.WLConfiguration(), l_depth_f);
    EXPECT_EQ(e.InstallDepth_B(), 10.5f);
    EXPECT_EQ(e.DepthToWater_C(), -999.0f);
    EXPECT_EQ(e.Offset(), 0.125f);
    EXPECT_EQ(e.Density(), 998.0f);
    EXPECT_EQ(e.fixed_intervall().tag, 0);
    EXPECT_DOUBLE_EQ(e.fixed_intervall().zeit, 36526.0 + 600.0 / 86400.0);
    EXPECT_EQ(e.EventConfig().event_channel, -999);
    // Two instants; the sample of channel 20 belongs to no channel.
    ASSERT_EQ(e.Daten().zeit, (std::vector<double>{kT1, kT2}));
    EXPECT_EQ(e.Daten().werte[3], (std::vector<float>{12.25f, 0.0f}));

    const std::unique_ptr<T_MesuredData> rec = read_EJU_recording(path);
    const T_Device_Info& di = rec->device_info;
    EXPECT_EQ(rec->record_number, "4711_1_2012_05_31_06_00_00");
    EXPECT_EQ(rec->start_time, kT1);
    EXPECT_TRUE(rec->is_EJU);
    EXPECT_TRUE(rec->stored2file);
    EXPECT_EQ(rec->file_name, path);
    EXPECT_EQ(di.Device_Adress, 0);
    EXPECT_EQ(di.file_status, 1);
    EXPECT_EQ(di.Comment, QByteArray("ab\r\ncd\r\n"));
    EXPECT_TRUE(di.ConfigWaterLevel);
    EXPECT_EQ(di.length_B, 10.5f);
    EXPECT_EQ(di.length_A, 2.0f);
    EXPECT_EQ(di.density, 998.0f);
    EXPECT_EQ(di.conversion_index, 1);
    EXPECT_EQ(di.user_calc_value, 0.5f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(di.UserValArr[0]), 0x48324F20u);
    // Recorded mask 0x2A: channel 5 holds only zeros, and zeros are readings.
    EXPECT_EQ(di.ActiveChannels, 0x002A);
    EXPECT_EQ(rec->viewer_options.selected_channels, 0x002A);
    ASSERT_EQ(rec->time_list().count(), 2);
    const T_TimeMark& second = rec->time_list().at(1);
    ASSERT_EQ(second.ch_list().size(), 2u);
    EXPECT_EQ(second.get_value_by_ch(1)->meas_value, 2.5);
    ASSERT_TRUE(second.get_value_by_ch(5));
    EXPECT_EQ(second.get_value_by_ch(5)->meas_value, 0.0);
    EXPECT_EQ(second.get_value_by_ch(3), nullptr) << "no sample there: no reading";
    EXPECT_EQ(rec->time_list().at(0).get_value_by_ch(3)->meas_value, 12.25);
}

TEST(EjuImport, VersionMark)
{
    struct Case {
        const char* mark;
        bool accepted;
    } cases[] = {{"Reader_ST4.10", true},     {"Reader_ST4.11", true},  {"READER_st2.5", true},
                 {"Reader_ST4.11beta", true}, {"Reader_ST1.50", false}, {"Reader_ST2.0", false},
                 {"Writer_ST4.11", false},    {"Reader_ST", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TWezFileReader::versionAccepted(c.mark), c.accepted) << c.mark;
}

TEST(EjuImport, UnreadableFilesGiveOneClearError)
{
    testenv::ScopedConfig cfg;
    QByteArray flipped = build({});
    flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
    QByteArray overrun = ejutest::block(2, Bytes{}.u32(3).sample(kT1, 1, 1.0f).b); // three samples promised
    overrun = ejutest::withCrc(ejutest::block(0, Bytes{}.text("Reader_ST4.11").b) + overrun);
    FileSpec oldVersion, noDevice, noSamples;
    oldVersion.mark = "Reader_ST1.50";
    noDevice.withDevice = false;
    noSamples.withSamples = false;
    const std::pair<const char*, QByteArray> cases[] = {
        {"flipped.EJU", flipped},
        {"short.EJU", ejutest::withCrc(QByteArray(1, '\0'))},
        {"two.EJU", QByteArray(2, '\0')},
        {"overrun.EJU", overrun},
        {"old.EJU", build(oldVersion)},
        {"nodevice.EJU", build(noDevice)},
        {"nosamples.EJU", build(noSamples)},
    };
    std::vector<QString> paths{testenv::freshDir("gone") + "/missing.EJU", QStringLiteral("/dev/zero")};
    // a named pipe no writer ever opens: refused at once, not waited on
    const QString pipe = testenv::freshDir("pipe") + "/pipe.EJU";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    paths.push_back(pipe);
    for (const auto& [name, bytes] : cases)
        paths.push_back(writeTemp(name, bytes));
    for (const QString& path : paths) {
        try {
            read_EJU_recording(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const EEJUError& e) {
            EXPECT_EQ(e.path(), path);
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("unreadable EJU file: " + path)) << e.what();
        }
    }
}

TEST(EjuImport, SettingsLayoutAndUserValueRules)
{
    testenv::ScopedConfig cfg;
    struct Case {
        unsigned year, week;
        std::uint32_t userValue1;
        int conversionIndex, overstortForm;
    } cases[] = {
        {3, 9, 0x00010020, 1, -1},  // old firmware: packed counters
        {3, 12, 0x00010020, 1, -1}, // 32-bit fixed counter
        {4, 1, 0x00000201, 3, 2},   // overflow mode: weir form from byte 2
    };
    for (const Case& c : cases) {
        FileSpec s;
        s.year = c.year, s.week = c.week, s.userValue1 = c.userValue1;
        const auto rec = read_EJU_recording(writeTemp("v.EJU", build(s)));
        const T_Device_Info& d = rec->device_info;
        EXPECT_EQ(d.RecFixCounter, 600u) << c.week;
        EXPECT_EQ(d.RecModCounter, 5) << c.week;
        EXPECT_EQ(d.RecFastModCounter, 30) << c.week;
        EXPECT_EQ(d.conversion_index, c.conversionIndex);
        EXPECT_EQ(d.Overstort_Form, c.overstortForm);
        EXPECT_FALSE(d.ConfigWaterLevel);
        EXPECT_EQ(d.density, float(TIniHandler::getInstance().density())); // the configured one
    }

    // Mode bit 2: the first event mode takes both values and user value 6.
    FileSpec ev;
    ev.mode = 0x0004, ev.modChannel = 0x08;
    T_EJU e = readEju(writeTemp("ev.EJU", build(ev)));
    const T_Event_Config c = e.EventConfig();
    EXPECT_EQ(c.event_channel, 3);
    EXPECT_EQ(c.val1, 0.5f);
    EXPECT_EQ(c.val2, 1.5f);
    EXPECT_EQ(c.val3, 6.0f);
    EXPECT_EQ(c.number_meas_average, 3);
    EXPECT_DOUBLE_EQ(c.recording_intervall, 36526.0 + 30.0 / 86400.0);
}

namespace {

T_MesuredData exportable(int year, int week)
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = 5, d.Group = 7, d.Year = year, d.Week = week, d.SN = 31337;
    d.babVersion0310 = (year == 3 && week > 9) || year > 3;
    d.Identity = QString::fromUtf8("Pegel Süd");
    d.Comment = "first\r\nsecond\r\n";
    d.AvailableChannels = 0x0039;
    d.ActiveChannels = 0x0009;
    d.TMin = -20.0f, d.TMax = 60.0f, d.TOB1Min = -5.0f, d.TOB1Max = 5.0f, d.TOB2Min = 1.0f, d.TOB2Max = 2.0f;
    d.P1Min = 7.0f; // not available: not written
    d.UserValArr[0] = std::bit_cast<float>(0x48324F20u);
    d.UserValArr[1] = std::bit_cast<float>(0x00010020u);
    d.UserValArr[2] = 3.5f;
    d.UserValArr[5] = 999.5f;
    d.UserValArr[7] = std::numeric_limits<float>::quiet_NaN();
    d.RecordModus = 1, d.RecFixCounter = 600, d.RecModCounter = 5, d.RecSaveCounter = 2, d.RecModChannel = 1;
    d.RecFastModCounter = 10, d.RecVal1 = 0.75f, d.RecVal2 = 2.0f;
    d.Ringbuffer = true;
    d.BatteryCapacity = 88;
    r.start_time = kT1;
    const double values[][2] = {{1.1, 20.3}, {T_Measurement::kMissingValue, 21.7}, {1.3, 0.1}};
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_unique<T_TimeMark>(kT1 + i / 96.0);
        m->add_ch_and_val({0, values[i][0]});
        m->add_ch_and_val({3, values[i][1]});
        r.add_time_mark(std::move(m));
    }
    return r;
}

} // namespace

TEST(EjuExport, BlockOrderLayoutAndCrcByIndependentParser)
{
    const QString path = testenv::freshDir("export") + "/out.EJU";
    write_EJU_recording(exportable(3, 9), path);
    const ejutest::Parsed p = ejutest::parse(testenv::readFile(path));
    ASSERT_TRUE(p.crcOk);
    ASSERT_TRUE(p.framingOk);
    std::vector<unsigned> order;
    for (const ejutest::Block& b : p.blocks)
        order.push_back(b.type);
    ASSERT_EQ(order, (std::vector<unsigned>{0, 1, 3, 2, 4, 5, 8}));
    EXPECT_EQ(p.blocks[0].payload, Bytes{}.text("Reader_ST4.11").b);
    EXPECT_EQ(p.blocks[1].payload, Bytes{}
                                       .u8(9)
                                       .u8(3)
                                       .u8(7)
                                       .u8(5)
                                       .u32(31337)
                                       .u8(1)
                                       .text("Pegel S\xfc"
                                             "d")
                                       .text("first\r\nsecond\r\n")
                                       .b);
    // Block 3: four units, "bar" then three degree-Celsius texts.
    const QByteArray& units = p.blocks[2].payload;
    ASSERT_EQ(units.size(), 4 + 4 * 60);
    EXPECT_EQ(units.left(4), Bytes{}.u16(0x39).u16(4).b);
    EXPECT_EQ(units.mid(4, 5), QByteArray("\x00\x03"
                                          "bar",
                                          5));
    EXPECT_EQ(units.mid(64 + 1, 3), QByteArray("\x02\xb0"
                                               "C"));
    EXPECT_EQ(ejutest::f32At(units, 4 + 8), 1.0f);
    // Block 2: six readings, the missing value kept as -9999.
    const QByteArray& samples = p.blocks[3].payload;
    ASSERT_EQ(samples.size(), 4 + 6 * 24);
    EXPECT_EQ(ejutest::le32(samples, 0), 6u);
    EXPECT_EQ(samples.mid(4, 24), Bytes{}.sample(kT1, 0, 1.1f).b);
    EXPECT_EQ(ejutest::f32At(samples, 4 + 2 * 24 + 12), -9999.0f);
    // Block 4: ranges of T, TOB1 and TOB2 only.
    const QByteArray& ranges = p.blocks[4].payload;
    ASSERT_EQ(ranges.size(), 48 + 2 + 3 * 8);
    EXPECT_EQ(ejutest::le32(ranges, 0), 0x48324F20u);
    EXPECT_EQ(ejutest::f32At(ranges, 50), -20.0f);
    EXPECT_EQ(ejutest::f32At(ranges, 70), 2.0f);
    // Block 5 of year 3 week 9: packed counters 600 x 65536 + 5.
    const QByteArray& settings = p.blocks[5].payload;
    EXPECT_EQ(ejutest::le32(settings, 0), 391759200u);
    EXPECT_EQ(ejutest::le32(settings, 8), (0x0009u << 16) | 1);
    EXPECT_EQ(settings.mid(20), QByteArray::fromHex("05005802"
                                                    "0201"
                                                    "0a00"
                                                    "01"));
    EXPECT_EQ(p.blocks[6].payload, QByteArray(1, char(88)) + QByteArray(40, '\0'));

    write_EJU_recording(exportable(3, 10), path);
    const QByteArray later = ejutest::parse(testenv::readFile(path)).blocks[5].payload;
    EXPECT_EQ(later.mid(20, 6), QByteArray::fromHex("580200000500"));

    write_EJU_recording(T_MesuredData{}, path);
    EXPECT_EQ(ejutest::parse(testenv::readFile(path)).blocks[3].payload, QByteArray(4, '\0'));
}

TEST(EjuExport, RoundTripsEveryValueAsSingle)
{
    testenv::ScopedConfig cfg;
    for (int week : {9, 10}) {
        const T_MesuredData src = exportable(3, week);
        const QString path = testenv::freshDir("trip") + "/trip.EJU";
        write_EJU_recording(src, path);
        const auto back = read_EJU_recording(path);
        const T_Device_Info& a = src.device_info;
        const T_Device_Info& b = back->device_info;
        EXPECT_EQ(b.SN, a.SN);
        EXPECT_EQ(b.Identity, a.Identity);
        EXPECT_EQ(b.Comment, a.Comment);
        EXPECT_EQ(b.Class, a.Class);
        EXPECT_EQ(b.Week, a.Week);
        EXPECT_EQ(b.babVersion0310, a.babVersion0310);
        EXPECT_EQ(b.file_status, 0);
        EXPECT_EQ(b.Ringbuffer, a.Ringbuffer);
        EXPECT_EQ(b.BatteryCapacity, a.BatteryCapacity);
        EXPECT_EQ(b.TOB2Max, a.TOB2Max);
        EXPECT_EQ(b.P1Min, -999.0f);
        EXPECT_EQ(b.RecFixCounter, a.RecFixCounter);
        EXPECT_EQ(b.RecModCounter, a.RecModCounter);
        EXPECT_EQ(b.RecModChannel, a.RecModChannel);
        EXPECT_EQ(b.RecVal1, a.RecVal1);
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(b.UserValArr[i]), std::bit_cast<std::uint32_t>(a.UserValArr[i]));
        EXPECT_EQ(back->start_time, src.start_time);
        EXPECT_EQ(back->record_number, "31337_1_2012_05_31_06_00_00");
        EXPECT_EQ(b.ActiveChannels, 0x0009);
        ASSERT_EQ(back->time_list().count(), 3);
        for (int i = 0; i < 3; ++i) {
            const T_TimeMark& ma = src.time_list().at(i);
            const T_TimeMark& mb = back->time_list().at(i);
            EXPECT_EQ(mb.time(), ma.time());
            for (int ch : {0, 3})
                EXPECT_EQ(mb.get_value_by_ch(ch)->meas_value, double(float(ma.get_value_by_ch(ch)->meas_value)));
        }
    }
}

TEST(EjuExport, FailedWriteLeavesTheOldFile)
{
    const QString dir = testenv::freshDir("keep");
    EXPECT_THROW(write_EJU_recording(T_MesuredData{}, dir + "/no/such/folder/x.EJU"), EDataFileError);
    const QString path = dir + "/x.EJU";
    testenv::writeFile(path, "old");
    {
        TDataFile f = TDataFile::CreateSave(path);
        f.NewBlock(0);
        f.WriteBlock();
    } // never committed
    EXPECT_EQ(testenv::readFile(path), QByteArray("old"));
}

TEST(EjuExport, ReadsBackWhenTheFirmwareFlagDisagreesWithYearAndWeek)
{
    testenv::ScopedConfig cfg;
    for (bool flag : {false, true}) {
        T_MesuredData src = exportable(flag ? 3 : 9, flag ? 9 : 20);
        src.device_info.babVersion0310 = flag; // stale flag, contradicting year and week
        const QString path = testenv::freshDir("mismatch") + "/m.EJU";
        write_EJU_recording(src, path);
        const auto back = read_EJU_recording(path);
        EXPECT_EQ(back->device_info.RecFixCounter, 600u);
        EXPECT_EQ(back->device_info.RecModCounter, 5u);
        EXPECT_EQ(back->time_list().count(), 3);
    }
}
