#include "data/YWEZ_file.h"
#include "data/logger_file.h"

#include "test_env.h"
#include "wz5_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wz5test;

namespace {

class Wz5Stream : public ::testing::Test {
protected:
    void SetUp() override { T_LOGGER_FILE::resetInstance(); }
    void TearDown() override { T_LOGGER_FILE::resetInstance(); }

    QString write(const QByteArray& bytes)
    {
        const QString path = dir + "/f.WZ5";
        EXPECT_TRUE(testenv::writeFile(path, bytes));
        return path;
    }
    QString dir = testenv::freshDir("wz5stream");
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
};

TEST_F(Wz5Stream, WritesTheExactByteLayout)
{
    file.f_header = {"<a>", QString::fromUtf8("x\r\ny\u00FFz")};
    file.f_meas = {T_Meas{1, 41000.5, -2.25}};
    const QString path = dir + "/out.WZ5";
    file.save_file(path);
    const QByteArray expected = lines({"<a>", "xy&#255;z"}) + startMark() + sample(1, 41000.5, -2.25);
    EXPECT_EQ(testenv::readFile(path).toHex(), expected.toHex());

    file.save_config(path);
    EXPECT_EQ(testenv::readFile(path).toHex(), lines({"<a>", "xy&#255;z"}).toHex());
}

TEST_F(Wz5Stream, ReadsHeaderLinesAndWholeSamples)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList header;
        std::size_t samples;
    };
    const QByteArray s = sample(2, 41000.0, 1.5);
    const Case cases[] = {
        {"ends right after the start mark", lines({"<h>", "b"}) + startMark(), {"<h>", "b"}, 0},
        {"17 trailing bytes are ignored", lines({"<h>"}) + startMark() + s + s + s.left(17), {"<h>"}, 2},
        {"one to three U+00FF are dropped",
         lines({QString::fromUtf8("aÿb"), QString::fromUtf8("cÿÿÿd")}) + startMark(),
         {"ab", "cd"},
         0},
        {"four U+00FF end the header mid-line", lines({"<h>", QString::fromUtf8("abÿÿÿÿ")}) + s.left(6), {"<h>"}, 0},
    };
    for (const Case& c : cases) {
        file.read_file(write(c.bytes));
        EXPECT_EQ(file.f_header, c.header) << c.what;
        EXPECT_EQ(file.f_meas.size(), c.samples) << c.what;
    }
    file.read_file(write(lines({"<h>"}) + startMark() + s));
    ASSERT_EQ(file.f_meas.size(), 1u);
    EXPECT_EQ(file.f_meas[0].ch, 2);
    EXPECT_EQ(file.f_meas[0].tim, 41000.0);
    EXPECT_EQ(file.f_meas[0].val, 1.5);
}

// Zero bytes where samples belong (a power cut, an interrupted copy) are no readings:
// every sound sample around them is read, and what was left out is counted once.
TEST_F(Wz5Stream, ZeroBytesInPlaceOfSamplesAreNoReadingsAndAreCounted)
{
    const QByteArray a = sample(0, 45000.5, 0.75), b = sample(1, 45000.5, 12.3), c = sample(0, 45000.501, 0.0);
    const QByteArray zeros4k(4096, '\0');
    struct Case {
        const char* what;
        QByteArray samples;
        std::vector<double> values;
        std::int64_t bytesLeftOut;
        bool beforeReadings;
    };
    const Case cases[] = {
        {"sound, with a reading of 0 on key 0", a + b + c, {0.75, 12.3, 0.0}, 0, false},
        {"a tail of 4096 zero bytes", a + b + c + zeros4k, {0.75, 12.3, 0.0}, 4096, false},
        {"a cut-off last sample alone: a reading lost", a + b + c.left(11), {0.75, 12.3}, 11, false},
        {"zeros from inside a sample's time", a + b + c.left(6) + zeros4k, {0.75, 12.3}, 6 + 4096, false},
        {"zeros from inside a sample's value", a + c + b.left(13) + zeros4k, {0.75, 0.0}, 13 + 4096, false},
        {"three zero samples in the middle", a + QByteArray(54, '\0') + b + c, {0.75, 12.3, 0.0}, 54, true},
    };
    for (const Case& k : cases) {
        file.read_file(write(lines({"<h>"}) + startMark() + k.samples));
        std::vector<double> values;
        for (const T_Meas& m : file.f_meas) {
            values.push_back(m.val);
            EXPECT_GE(m.tim, 45000.5) << k.what;
        }
        EXPECT_EQ(values, k.values) << k.what;
        EXPECT_EQ(file.f_damage.bytes, k.bytesLeftOut) << k.what;
        EXPECT_EQ(file.f_damage.before_readings, k.beforeReadings) << k.what;
    }
}

// The end of a recording that was never written: erased flash (0xFF: a time that is no
// number), zeros, or whatever bytes a broken copy left. The readings before it are read
// and the bytes from the damage on are told; nothing stops the read.
TEST_F(Wz5Stream, ADamagedEndKeepsTheReadingsBeforeItWhateverItsBytes)
{
    const QByteArray a = sample(0, 45000.5, 0.75), b = sample(1, 45000.5, 12.3), c = sample(0, 45000.501, 0.0);
    const QByteArray erased(4096, '\xFF');
    struct Case {
        std::string what;
        QByteArray samples;
        int readings;
        std::int64_t bytesLeftOut; // 0: some, as random bytes fall
    };
    std::vector<Case> cases = {
        {"4096 bytes 0xFF", a + b + c + erased, 3, 4096},
        {"4096 bytes 0x00", a + b + c + QByteArray(4096, '\0'), 3, 4096},
        {"0xFF from inside the last sample's time", a + b + c.left(6) + erased, 2, 6 + 4096},
        {"a time of -infinity, then 0xFF",
         a + b + c + sample(0, -std::numeric_limits<double>::infinity(), 1) + erased.left(30), 3, 48},
    };
    for (const std::uint32_t seed : {1u, 2u, 3u, 7u, 11u, 13u, 17u, 19u, 23u, 29u}) {
        QRandomGenerator random(seed);
        QByteArray tail(4096, '\0');
        random.fillRange(reinterpret_cast<quint32*>(tail.data()), tail.size() / 4);
        cases.push_back({"4096 random bytes, seed " + std::to_string(seed), a + b + c + tail, 3, 0});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_NO_THROW(file.read_file(write(lines({"<h>"}) + startMark() + k.samples)));
        // (random bytes may by chance hold a time of the logger's clock and pass for a reading)
        ASSERT_GE(file.f_meas.size(), std::size_t(k.readings));
        for (int i = 0; i < k.readings; ++i)
            EXPECT_EQ(sample(file.f_meas[i].ch, file.f_meas[i].tim, file.f_meas[i].val), k.samples.mid(18 * i, 18))
                << i;
        if (k.bytesLeftOut)
            EXPECT_EQ(file.f_damage.bytes, k.bytesLeftOut);
        else
            EXPECT_GT(file.f_damage.bytes, 0);
    }
}

// Zeros behind a sample cut short put the samples after them out of step: their bytes
// read as other samples. None of those may pass for a reading.
TEST_F(Wz5Stream, SamplesOutOfStepBehindAZeroRunAreNoReadings)
{
    const QByteArray a = sample(1, 45000.5, 0.75), b = sample(2, 45000.6, 12.3), c = sample(3, 45000.7, 101.5);
    const QByteArray sound = a + b + c + a + b + c;
    // (a sample cut after its time reads as a value of 0 at its time: a 0 that cannot be told apart)
    for (int cut : {1, 2, 9, 11}) {
        for (int zeros : {100, 4095, 4096}) {
            file.read_file(write(lines({"<h>"}) + startMark() + a + b.left(cut) + QByteArray(zeros, '\0') + sound));
            for (const T_Meas& m : file.f_meas) {
                const QByteArray read = sample(m.ch, m.tim, m.val);
                EXPECT_TRUE(read == a || read == b || read == c)
                    << "cut " << cut << ", " << zeros << " zeros: key " << m.ch << " time " << m.tim << " value " << m.val;
            }
            EXPECT_GT(file.f_damage.bytes, 0) << "cut " << cut << ", " << zeros << " zeros";
        }
    }
}

// A recording padded with zeros to a large size gives its readings without taking
// that size in memory.
TEST_F(Wz5Stream, ARecordingPaddedWithZerosIsReadWithoutTakingItsSize)
{
    const QByteArray bytes = lines({"<h>"}) + startMark() + sample(0, 45000.5, 0.75);
    const QString path = write(bytes);
    constexpr qint64 kPadded = qint64(192) << 20;
    ASSERT_TRUE(QFile(path).resize(kPadded)); // a sparse file: the zeros take no disk
    const auto peakKiB = [] {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss;
    };
    const long before = peakKiB();
    file.read_file(path);
    const long grown = peakKiB() - before;
    EXPECT_EQ(file.f_meas.size(), 1u);
    ASSERT_FALSE(file.f_meas.empty());
    EXPECT_EQ(file.f_meas[0].val, 0.75);
    EXPECT_EQ(file.f_damage.bytes, kPadded - bytes.size());
    EXPECT_LT(grown, 64 * 1024) << "KiB";
}

TEST_F(Wz5Stream, RefusesFilesWithoutStartMarkOrMissing)
{
    for (const QByteArray& bytes :
         {lines({"<h>", "x"}), QByteArray("\xFF\xFE", 2), QByteArray(), lines({"<h>"}).left(7)})
        EXPECT_THROW(file.read_file(write(bytes)), EWZ5Error) << bytes.toHex().toStdString();
    EXPECT_THROW(file.read_file(dir + "/missing.WZ5"), EWZ5Error);
}

// Reading only the header takes the file in blocks of 16 KiB up to the start
// mark: wherever the mark falls, and whatever stands before it at an odd
// offset, the lines and the start behind the mark are those of the whole file.
TEST_F(Wz5Stream, HeaderAloneReadsAsTheWholeFileWhereverTheMarkFalls)
{
    constexpr int kBlock = 16384;
    // Four characters whose bytes at an odd offset look like the start mark.
    const QString odd = QString(QChar(0xFF41)) + QChar(0xFF00) + QChar(0xFF00) + QChar(0xFF00) + QChar(0x2000);
    const QByteArray s = sample(2, 41000.0, 1.5);
    for (int markAt : {kBlock - 8, kBlock - 6, kBlock - 2, kBlock, kBlock + 2, kBlock + 8, 2 * kBlock - 4}) {
        for (bool oddRunAtBlockEnd : {false, true}) {
            // "<h>" CR LF, a filler line, then the mark at byte markAt.
            const int fillerChars = (markAt - 2 - 10 - 4) / 2;
            QString filler(fillerChars, QLatin1Char('x'));
            // The look-alike's last byte just before the first block's end.
            const int oddAt = (kBlock - 12 - 10) / 2;
            if (oddRunAtBlockEnd && filler.size() >= oddAt + odd.size())
                filler.replace(oddAt, odd.size(), odd);
            const QByteArray bytes = lines({"<h>", filler}) + startMark() + s;
            ASSERT_EQ(bytes.lastIndexOf(startMark()), markAt) << markAt;
            if (filler.contains(odd)) {
                ASSERT_EQ(bytes.indexOf(startMark()), kBlock - 9) << "the look-alike ends the first block";
            }
            const QString path = write(bytes);
            QStringList whole, header;
            T_YWEZFile all = T_YWEZFile::CreateLoad(path);
            all.ready_now();
            all.Read_XML_header(whole);
            T_YWEZFile head = T_YWEZFile::CreateLoad(path);
            head.ready_header();
            head.Read_XML_header(header);
            EXPECT_EQ(header, whole) << markAt << " " << oddRunAtBlockEnd;
            EXPECT_EQ(head.start(), all.start()) << markAt << " " << oddRunAtBlockEnd;
            EXPECT_EQ(head.start(), markAt + 8) << markAt << " " << oddRunAtBlockEnd;
        }
    }
    // Without a mark the whole file is searched, and the refusal says so.
    const QByteArray none = lines({"<h>", QString(kBlock, QLatin1Char('x'))});
    T_YWEZFile head = T_YWEZFile::CreateLoad(write(none));
    head.ready_header();
    QStringList header;
    try {
        head.Read_XML_header(header);
        ADD_FAILURE() << "no start mark";
    } catch (const EWZ5Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString("searched %1 bytes").arg(none.size()))) << e.what();
    }
}

// A large file under a recording's or a configuration's name that is none: the scan and
// the recording's reader (Open, a double-click, a drop) read no more of it than a header
// may hold, and a configuration of that size is refused unread.
TEST_F(Wz5Stream, AFileWithoutStartMarkIsReadOnlyAsFarAsAHeaderMayReach)
{
    QByteArray junk("\xFF\xFE", 2);
    junk.append(QByteArray(wz5::kMaxHeaderBytes + 4 * 16384, 'x'));
    const QString path = write(junk);
    T_YWEZFile head = T_YWEZFile::CreateLoad(path);
    head.ready_header();
    EXPECT_EQ(head.size(), wz5::kMaxHeaderBytes);
    QStringList header;
    EXPECT_THROW(head.Read_XML_header(header), EWZ5Error);
    try {
        file.read_file(path);
        ADD_FAILURE() << "read";
    } catch (const EWZ5Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString("searched %1 bytes").arg(wz5::kMaxHeaderBytes)))
            << e.what();
    }
    try {
        file.read_configuration(path);
        ADD_FAILURE() << "read";
    } catch (const EWZ5Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("larger than"))) << e.what();
    }
}

// A named pipe or a folder under a recording's name: refused before anything
// is read (a writer holds the pipe open, so a read would wait for good).
TEST_F(Wz5Stream, RefusesWhatIsNoPlainFile)
{
    const QString pipe = dir + "/pipe.WZ5";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(QDir().mkpath(dir + "/folder.WZ5"));
    for (const QString& path : {pipe, dir + "/folder.WZ5"})
        EXPECT_THROW(T_YWEZFile::CreateLoad(path), EWZ5Error) << path.toStdString();
    ::close(writer);
}

// An editor set to leave no final line break, or a script, ends the file with its last line.
TEST_F(Wz5Stream, ConfigurationKeepsALastLineWithoutLineEnd)
{
    QByteArray bytes = lines({"<c>", QString::fromUtf8("ÿÿÿÿ")}) + utf16("tail");
    file.read_configuration(write(bytes));
    EXPECT_EQ(file.f_header, QStringList({"<c>", QString::fromUtf8("ÿÿÿÿ"), "tail"}));
}

TEST_F(Wz5Stream, ReplacesAnExistingFileOnlyWhenWritingSucceeds)
{
    const QString path = write("old");
    {
        T_YWEZFile f = T_YWEZFile::CreateSave(path);
        f.Write_Line("new");
        // Abandoned without ok_now: the old file stays.
    }
    EXPECT_EQ(testenv::readFile(path), QByteArray("old"));
    EXPECT_THROW(T_YWEZFile::CreateSave(dir + "/no/such/folder/x.WZ5"), EWZ5Error);
}

TEST_F(Wz5Stream, TypedPrimitivesRoundTrip)
{
    const QString path = dir + "/prim.bin";
    {
        T_YWEZFile f = T_YWEZFile::CreateSave(path);
        f.Write_Smallint(-2);
        f.Write_Integer(-70000);
        f.Write_LongWord(4000000000u);
        f.Write_Single(1.5f);
        f.Write_Bool(true);
        f.Write_Char(0x1E9);
        f.Write_String("");
        f.Write_String(QString::fromUtf8("aä"));
        f.Write_StringList({QString::fromUtf8("€"), "x"});
        f.ok_now();
    }
    T_YWEZFile f = T_YWEZFile::CreateLoad(path);
    f.ready_now();
    EXPECT_EQ(f.Read_Smallint(), -2);
    EXPECT_EQ(f.Read_Integer(), -70000);
    EXPECT_EQ(f.Read_LongWord(), 4000000000u);
    EXPECT_EQ(f.Read_Single(), 1.5f);
    EXPECT_TRUE(f.Read_Bool());
    EXPECT_EQ(f.Read_Char(), 0xE9);
    EXPECT_EQ(f.Read_String(), " ");
    EXPECT_EQ(f.Read_String(), QString::fromUtf8("aä"));
    EXPECT_EQ(f.Read_StringList(), QStringList({QString::fromUtf8("€"), "x"}));
    EXPECT_THROW(f.Read_Word(), EWZ5Error);
    EXPECT_EQ(f.read_measure(0)->ch, 0xFFFE);
    EXPECT_EQ(f.read_measure(f.size() - 17), nullptr);
}

} // namespace
