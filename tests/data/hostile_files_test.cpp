// Damaged and hostile files made here: each reads as its orderly twin or
// fails with a clear error, and none takes long.

#include "data/device_configuration.h"
#include "data/import_EJU.h"
#include "data/logger_file.h"
#include "data/overview.h"
#include "data/wz5_header.h"
#include "data/wz5_xml.h"
#include "eju_bytes.h"
#include "wz5_bytes.h"

#include "common/config_env.h"
#include "common/test_env.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

using namespace wz5test;

namespace {

constexpr double kDensity = 1000.0;
// Two readings share an instant, so these make 100,000 time marks.
constexpr int kSamples = 200000;
// Times are counted in days; the fraction .25 is six in the morning.
constexpr double kHostileFileStart = 41060.25;
// Filing 200,000 readings in any order takes at most 2 * 200,000 * log2(200,000),
// some 7 * 10^6 steps of the time list; filing them one at a time at the front
// of the list moves 1 + 2 + ... + 100,000 marks, some 5 * 10^9.
constexpr std::uint64_t kFilingSteps = 2ull * kSamples * 18;

// The order in which instants stand in a file. Rising makes the orderly twin that the other two
// orders are compared with.
enum class Order { Rising, Falling, Shuffled };

// Gives the numbers 0 to n - 1 in the wanted order. The generator has a fixed seed, so a failing
// shuffle comes back on the next run.
std::vector<int> orderOf(int n, Order order)
{
    std::vector<int> idx(static_cast<std::size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    if (order == Order::Falling)
        std::reverse(idx.begin(), idx.end());
    if (order == Order::Shuffled)
        std::shuffle(idx.begin(), idx.end(), std::mt19937(20));
    return idx;
}

// One instant a minute: a day has 1440 minutes, so instant 720 lies half a day after the start.
// Different instants get different times, which keeps them separate marks.
double timeOf(int instant)
{
    return kHostileFileStart + instant / 1440.0;
}

// The body goes in as it is, without escaping, so that a test can plant broken markup or numbers
// out of range.
QString headerLine(const QString& transmitterBody)
{
    return "<Transmitter>" + transmitterBody + "</Transmitter>";
}

// Builds a whole recording: the header with one transmitter per body, the mark that ends the
// header, then the raw samples. Empty samples are enough where the header alone must be refused.
QByteArray nativeFile(const QStringList& transmitterBodies, const QByteArray& samples)
{
    QStringList l{"<?xml version=\"1.0\"?>", "<MeasureConfig>", "<Transmitters>"};
    for (const QString& b : transmitterBodies)
        l << headerLine(b);
    l << "</Transmitters>"
      << "</MeasureConfig>";
    return lines(l) + startMark() + samples;
}

// The key is text, not a number, so that a test can write one that fits no 32-bit integer.
QString channel(int chNo, const QString& key)
{
    return QStringLiteral("<Channel><Name>n</Name><ChNo>%1</ChNo><Key>%2</Key></Channel>").arg(chNo).arg(key);
}

// Keys 0 and 1 stand for channel numbers 1 and 3. Key and number differ, so a reader that takes
// one for the other gives readings on the wrong channel.
const QString kTwoChannels =
    "<SN>1</SN><ChannelList><ChannelCount>2</ChannelCount>" + channel(1, "0") + channel(3, "1") + "</ChannelList>";

// Instant n carries 2n on key 0 and 2n + 1 on key 1, for example 10 and 11 at instant 5. A reading
// filed under a wrong time or channel therefore changes the result. A sample takes 18 bytes.
QByteArray twoChannelSamples(Order order)
{
    QByteArray out;
    out.reserve(kSamples * 18);
    for (int n : orderOf(kSamples / 2, order))
        out += sample(0, timeOf(n), 2 * n) + sample(1, timeOf(n), 2 * n + 1);
    return out;
}

// `channels` channels of keys 0, 1, 2, ..., then `samples` samples over the keys in turn.
QByteArray manyChannelsFile(int channels, int samples)
{
    QString body = QStringLiteral("<SN>1</SN><ChannelList><ChannelCount>%1</ChannelCount>").arg(channels);
    // The keys are unique while the channel numbers repeat after 15: key 20001 belongs to channel
    // number 6.
    for (int k = 0; k < channels; ++k)
        body += channel(k % 15, QString::number(k));
    QByteArray bytes;
    // Each sample has a minute of its own. Once the keys are used up they start again: with 20002
    // channels, sample 20002 has key 0.
    for (int i = 0; i < samples; ++i)
        bytes += sample(static_cast<std::uint16_t>(i % channels), kHostileFileStart + i / 1440.0, i);
    return nativeFile({body + "</ChannelList>"}, bytes);
}

// Joins the blocks 0, 1, 2 and 5 and closes them with a check sum over the finished body, so later
// changes to a block must come before withCrc(). The order affects the samples of block 2 alone.
QByteArray ejuFile(Order order)
{
    using ejutest::Bytes;
    QByteArray body = ejutest::block(0, Bytes{}.text("Reader_ST4.10").b);
    body += ejutest::block(1, Bytes{}.u8(12).u8(3).u8(7).u8(5).u32(99).u8(0).text("id").u16(0).b);
    Bytes s;
    // The number of samples comes before the samples, and the loop below must add exactly as many:
    // 100,000 instants with two samples each.
    s.u32(kSamples);
    // The samples of one instant stand together: that is what makes them one instant.
    for (int n : orderOf(kSamples / 2, order))
        s.sample(timeOf(n), 1, float(2 * n + 1)).sample(timeOf(n), 3, float(2 * n + 2));
    body += ejutest::block(2, s.b);
    Bytes b5;
    // 0x000A in the upper half has bits 1 and 3 set, the two channels that the samples name.
    b5.u32(100).u32(0).u32((0x000Au << 16) | 1).f32(0.5f).f32(1.5f).u32(600).u16(5);
    body += ejutest::block(5, b5.u16(3).u16(30).u8(0).b);
    return ejutest::withCrc(body);
}

// A recording as text: every mark's key, time and readings in order.
std::vector<QString> shape(const T_MesuredData& r)
{
    std::vector<QString> out;
    const T_TimeList& list = r.time_list();
    for (int i = 0; i < list.count(); ++i) {
        // Seventeen significant digits tell any two doubles apart, so equal text means equal times
        // to the last bit.
        QString line = list.key(i) + QLatin1Char(' ') + QString::number(list.at(i).time(), 'g', 17);
        for (const T_Measurement& m : list.at(i).ch_list())
            line += QStringLiteral(" %1:%2").arg(m.channel_number).arg(m.meas_value);
        out.push_back(line);
    }
    return out;
}

QString deepNesting(int levels)
{
    // The tags are balanced, so depth is the one thing wrong with this text.
    return "<Comment>" + QString("<a>").repeated(levels) + QString("</a>").repeated(levels) + "</Comment>";
}

// The attributes are named a0, a1, a2 and so on, because XML forbids the same name twice in a tag.
// Their number is then the only thing to object to.
QString manyAttributes(int n)
{
    QString tag = "<DeviceIdentity";
    for (int i = 0; i < n; ++i)
        tag += QStringLiteral(" a%1=\"1\"").arg(i);
    return tag + ">x</DeviceIdentity>";
}

// The logger file object is shared by the process, so it is reset before and after a test to keep
// one damaged file from affecting the next.
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override { T_LOGGER_FILE::resetInstance(); }
    void TearDown() override { T_LOGGER_FILE::resetInstance(); }

    // Returns the full path. Writing the same name again replaces the earlier file, which the case
    // loops rely on.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = cfg.base + QLatin1Char('/') + name;
        EXPECT_TRUE(testenv::writeFile(path, bytes));
        return path;
    }

    testenv::ScopedConfig cfg{false};
};

TEST_F(HostileFiles, ReadAsTheirOrderlyTwinOrFailClearlyAndFast)
{
    using Reader = std::function<std::unique_ptr<T_MesuredData>(const QString&)>;
    // Both readers get the same signature, so one table can hold cases for both formats.
    const Reader native = [](const QString& path) { return wz5::read_native_file(path, kDensity); };
    const Reader eju = [](const QString& path) { return read_EJU_recording(path); };
    const auto nativeBytes = [](const QString& body) { return nativeFile({body}, QByteArray()); };
    // Ending in a tag never opened, the header does not parse: refused for its
    // markup, it was refused before the document parser went through it.
    const auto unparsable = [](const QString& body) { return nativeFile({body + "</NeverOpened>"}, QByteArray()); };
    // The twins are read by the same readers as the cases, so the comparison is about the order of
    // the samples and nothing else.
    const std::vector<QString> nativeTwin =
        shape(*native(write("twin.WZ5", nativeFile({kTwoChannels}, twoChannelSamples(Order::Rising)))));
    const std::vector<QString> ejuTwin = shape(*eju(write("twin.EJU", ejuFile(Order::Rising))));
    // Without this check two empty recordings would count as equal and the cases below would pass
    // for nothing.
    ASSERT_EQ(nativeTwin.size(), std::size_t(kSamples / 2));
    ASSERT_EQ(ejuTwin.size(), nativeTwin.size());

    struct Case {
        const char* what;
        QByteArray bytes;
        Reader read;
        const std::vector<QString>* twin; // nullptr: must fail
        const char* message;              // in the error
    };
    // The oversized numbers are chosen to look harmless if cut to the width of their field:
    // 4294979641 is 2^32 + 12345, 4294967301 is 2^32 + 5, 4294967297 would become 1 and 4294967296
    // would become 0; an address of 256 would become 0 in eight bits. Each must be refused with
    // the name of its element. The document type case keeps its 300 levels in the text of an
    // entity, so they reach the element tree through "&d;". Sixteen channels on one key are one
    // more than allowed.
    const Case cases[] = {
        {"falling times", nativeFile({kTwoChannels}, twoChannelSamples(Order::Falling)), native, &nativeTwin, ""},
        {"shuffled times", nativeFile({kTwoChannels}, twoChannelSamples(Order::Shuffled)), native, &nativeTwin, ""},
        {"EJU falling times", ejuFile(Order::Falling), eju, &ejuTwin, ""},
        {"EJU shuffled times", ejuFile(Order::Shuffled), eju, &ejuTwin, ""},
        {"40,000 levels", unparsable(deepNesting(40000) + kTwoChannels), native, nullptr, "nested more than 256"},
        {"200,000 levels", unparsable(deepNesting(200000) + kTwoChannels), native, nullptr, "nested more than 256"},
        {"50,000 attributes", unparsable(manyAttributes(50000) + kTwoChannels), native, nullptr,
         "more than 64 attributes"},
        {"nesting through a document type",
         QByteArray("\xFF\xFE", 2) +
             utf16("<?xml version=\"1.0\"?><!DOCTYPE MeasureConfig [<!ENTITY d \"" + QString("<a>").repeated(300) +
                   QString("</a>").repeated(300) + "\">]><MeasureConfig><Transmitters><Transmitter>&d;" +
                   kTwoChannels + "</NeverOpened></Transmitter></Transmitters></MeasureConfig>\r\n") +
             startMark(),
         native, nullptr, "nested more than 256"},
        {"SN beyond 32 bits", nativeBytes("<SN>4294979641</SN>" + kTwoChannels), native, nullptr, "\"SN\""},
        {"DeviceClass beyond 32 bits", nativeBytes("<DeviceClass>4294967301</DeviceClass>" + kTwoChannels), native,
         nullptr, "\"DeviceClass\""},
        {"Adress above 255", nativeBytes("<Adress>256</Adress>" + kTwoChannels), native, nullptr, "\"Adress\""},
        {"negative channel mask", nativeBytes("<ActiveChannels>-1</ActiveChannels>" + kTwoChannels), native, nullptr,
         "\"ActiveChannels\""},
        {"Key beyond 32 bits",
         nativeBytes("<ChannelList><ChannelCount>1</ChannelCount>" + channel(1, "4294967296") + "</ChannelList>"),
         native, nullptr, "\"Key\""},
        {"manual-readings rows beyond 32 bits",
         nativeBytes("<User_Measurements_Included>1</User_Measurements_Included>"
                     "<User_Measurements_Row>4294967297</User_Measurements_Row>" +
                     kTwoChannels),
         native, nullptr, "\"User_Measurements_Row\""},
        {"one key named by 16 channels",
         nativeBytes("<ChannelList><ChannelCount>16</ChannelCount>" + channel(1, "0").repeated(16) + "</ChannelList>"),
         native, nullptr, "key 0 more than 15 times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both formats use this one name, as the reader is picked by the case and not by the
        // extension.
        const QString path = write("case.WZ5", c.bytes);
        try {
            const std::unique_ptr<T_MesuredData> got = c.read(path);
            if (c.twin) {
                // Compared as a bool on purpose: EXPECT_EQ would print up to 100,000 marks on a
                // mismatch, while this prints two counts.
                EXPECT_TRUE(shape(*got) == *c.twin) << got->time_list().count() << " marks, twin " << c.twin->size();
                // Speed is judged by counted steps instead of a clock, so a slow machine does not
                // fail the test.
                EXPECT_LE(got->time_list().steps(), kFilingSteps);
            } else {
                ADD_FAILURE() << "read without error";
            }
        } catch (const std::exception& e) {
            // A case with a twin may not throw. Its message is empty and found in any text, so
            // this check is the one that reports it.
            EXPECT_EQ(c.twin, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A sample whose time is no number is no reading in a recording, which tells such damage
// and keeps its readings; a block whose check sum holds over such a time was written so.
TEST_F(HostileFiles, SampleTimesThatAreNoNumberAreNoReadingsOrRefuseTheBlock)
{
    using ejutest::Bytes;
    // Not-a-number fails every comparison, while the infinities sort before or after all real
    // times, so the three can go wrong in different ways.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        // One good sample followed by one with the bad time. The good one must survive.
        const QString native =
            write("bad time.WZ5", nativeFile({kTwoChannels}, sample(0, kHostileFileStart, 1) + sample(1, bad, 2)));
        const std::unique_ptr<T_MesuredData> read = wz5::read_native_file(native, kDensity);
        ASSERT_EQ(read->time_list().count(), 1);
        EXPECT_EQ(read->time_list().at(0).time(), kHostileFileStart);
        // 18 bytes is exactly the one bad sample, so the good one before it is not counted as
        // damage.
        EXPECT_TRUE(read->read_damage.startsWith("The end of the file is damaged: 18 bytes"))
            << read->read_damage.toStdString();

        QByteArray body = ejutest::block(0, Bytes{}.text("Reader_ST4.10").b);
        body += ejutest::block(1, Bytes{}.u8(12).u8(3).u8(7).u8(5).u32(99).u8(0).text("id").u16(0).b);
        Bytes s;
        // The count of 2 matches the samples that follow, so the block is complete and the time is
        // its only fault.
        s.u32(2).sample(kHostileFileStart, 1, 1.0f).sample(bad, 1, 2.0f);
        body += ejutest::block(2, s.b);
        // The check sum is taken with the bad time already in place. It therefore holds, and the
        // refusal has to come from the check of the time itself.
        const QString eju = write("bad time.EJU", ejutest::withCrc(body));
        try {
            read_EJU_recording(eju);
            ADD_FAILURE() << "read without error";
        } catch (const EEJUError& e) {
            EXPECT_NE(std::string(e.what()).find("has a time that is no finite number"), std::string::npos) << e.what();
            // The error must also name the file, with its full path.
            EXPECT_NE(QString::fromStdString(e.what()).indexOf(eju), -1) << e.what();
        }
    }
}

// Holds the limits at their exact edges, 256 levels and 64 attributes pass and one more is
// refused, and shows what must not be counted.
TEST(MarkupLimits, CountOnlyRealElementsAndAttributes)
{
    using wz5::xml::exceeds_markup_limits;
    // The inner text sits at the deepest level, so its elements come on top of the given number of
    // levels.
    const auto nested = [](int levels, const QString& inner = QString()) {
        return QString("<a>").repeated(levels) + inner + QString("</a>").repeated(levels);
    };
    // With 255 levels around them, the self-closing elements sit at level 256; there are 1000, but
    // side by side. The attribute cases repeat one name, since the check counts attributes without
    // comparing names. In the last case the apostrophe of "don't" must not open a quoted value,
    // which would swallow the 257 levels behind it.
    const struct {
        const char* what;
        QString text;
        bool refused;
    } cases[] = {
        {"256 levels", nested(256), false},
        {"257 levels", nested(257), true},
        {"self-closing elements add no level", nested(255, QString("<b/>").repeated(1000)), false},
        {"markup inside a comment, CDATA and a declaration",
         "<?xml version=\"1.0\"?><!-- " + nested(300) + " --><r><![CDATA[" + nested(300) + "]]><?pi <a><a> ?></r>",
         false},
        {"brackets and quotes inside attribute values", "<r a=\">/>\" b='<c>' c=\"=\">" + nested(250) + "</r>", false},
        {"64 attributes", "<r" + QString(" x=\"1\"").repeated(64) + "/>", false},
        {"65 attributes", "<r" + QString(" x=\"1\"").repeated(65) + "/>", true},
        {"a comment in the document type with a quote", "<!DOCTYPE r [<!-- don't -->]>" + nested(257), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exceeds_markup_limits(c.text).has_value(), c.refused) << c.what;
}

TEST_F(HostileFiles, ManyChannelsMapEachSampleOnce)
{
    // Each sample finds the channels of its key at once: one match for each reading
    // filed. A search through the channel list would match every sample against the
    // 20002 channels, some 4 * 10^8 matches.
    constexpr int kChannels = 20002, kSamples = 21000;
    // The channel number is k % 15 and the key is k, set separately after construction. The local
    // kSamples hides the larger one of the same name above.
    std::vector<T_channel_spec> list;
    for (int k = 0; k < kChannels; ++k) {
        list.emplace_back(k % 15, QStringLiteral("n"));
        list.back().key = k;
    }
    std::vector<T_Meas> samples;
    // The keys go up to 20001 and fit 16 bits. The last 998 samples use the keys 0 to 997 a second
    // time.
    for (int i = 0; i < kSamples; ++i)
        samples.push_back({static_cast<std::uint16_t>(i % kChannels), kHostileFileStart + i / 1440.0, double(i)});
    T_MesuredData mapped;
    EXPECT_EQ(wz5::map_samples(mapped, list, samples), std::size_t{kSamples});
    // Every sample has its own minute, so there are as many marks as samples.
    EXPECT_EQ(mapped.time_list().count(), kSamples);

    // The same as a file: every sample is one reading of the channel of its key.
    const std::unique_ptr<T_MesuredData> r =
        wz5::read_native_file(write("many.WZ5", manyChannelsFile(kChannels, kSamples)), kDensity);
    ASSERT_EQ(r->time_list().count(), kSamples);
    // The first sample, the last channel number before the numbers repeat, the last key, the first
    // sample whose key starts again at 0, and the last sample. For 20999 the key is 997 and the
    // channel number 7.
    for (int i : {0, 14, 20001, 20002, 20999}) {
        const T_TimeMark& m = r->time_list().at(i);
        ASSERT_EQ(m.ch_list().size(), 1u);
        EXPECT_EQ(m.ch_list()[0].channel_number, i % 20002 % 15);
        EXPECT_EQ(m.ch_list()[0].meas_value, i);
    }
}

// Two other ways into the same kind of header, the configuration reader and the overview, must
// refuse what the recording reader refuses.
TEST_F(HostileFiles, ConfigurationFileAndOverviewRefuseTheSameHeadersNamingTheFile)
{
    const struct {
        QString body;
        const char* message;
    } cases[] = {
        {deepNesting(40000), "nested more than 256"},
        {manyAttributes(50000), "more than 64 attributes"},
        {"<SN>4294979641</SN><RecordSize>1</RecordSize>", "\"SN\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QString config = write("config.xml", lines({"<?xml version=\"1.0\"?>", "<MeasureConfig>",
                                                          "<Transmitters>", headerLine(c.body), "</Transmitters>",
                                                          "</MeasureConfig>"}));
        const QString stored = write("stored.WZ5", nativeFile({c.body}, QByteArray()));
        T_Device_Configuration deviceCfg;
        // A marker value: it must still be there after the refusals, which shows that a refused
        // file changes nothing in the caller's configuration.
        deviceCfg.SN = 77;
        const std::function<void()> reads[] = {
            [&] { wz5::read_config_file(config, deviceCfg, kDensity); },
            [&] { read_overview_entries(T_File_Info{cfg.base + QLatin1Char('/'), "stored.WZ5", 0, 0}); },
        };
        for (const auto& read : reads) {
            try {
                read();
                ADD_FAILURE() << "read without error";
            } catch (const std::exception& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(c.message), std::string::npos) << what;
                // The file name is required for the two markup errors. The error about a number is
                // checked for the name of its element alone.
                if (std::string(c.message).find("SN") == std::string::npos) {
                    EXPECT_TRUE(what.find("config.xml") != std::string::npos ||
                                what.find("stored.WZ5") != std::string::npos)
                        << what;
                }
            }
        }
        EXPECT_EQ(deviceCfg.SN, 77);
    }
}

} // namespace
