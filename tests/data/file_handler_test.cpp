/*
 * Drives the file handler through real files in a scratch folder and a catalogue database, while
 * two fakes stand in for the conversion question and the export converter. The early tests follow
 * a store from the written file to its catalogue row, the question and the converter's arguments,
 * and check what is reported when a step fails. The later ones write several recordings into one
 * file and compare what is read back. The handler, the catalogue and the program settings are
 * singletons, so the fixture resets the handler around a test, and tests that need another
 * database drop its instance first.
 */
#include "catalogue_fixture.h"
#include "data/channel_names.h"

#include "common/test_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "data/file_handler.h"
#include "data/import_EJU.h"
#include "data/logger_file.h"
#include "data/overview.h"
#include "data/wz5_header.h"
#include "data/wz5_xml.h"
#include "platform/prompt.h"
#include "wz5_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <bit>
#include <limits>

namespace {
// Answers the conversion question without a window. The test presets answer, chosen and changed,
// and the handler's setters fill the remaining fields so that the test can see what would have
// been displayed.
class FakeQuestion : public T_Conversion_Question {
public:
    void set_conversion(const QString& token) override { shown = token; }
    void set_sn(const QString& s) override { sn = s; }
    void set_Identity(const QString& id) override { identity = id; }
    // Only the bare file name is kept, and fname() puts it under an invented folder. The
    // conversion test expects its output in the format's own folder, so a handler that used the
    // folder given here would fail.
    void set_fname(const QString& path) override { name = QFileInfo(path).fileName(); }
    int show_modal() override
    {
        ++asked;
        return answer;
    }
    bool formatchanged() const override { return changed; }
    // An empty chosen stands for a user who accepts the format on display, so the token last
    // passed to set_conversion comes back.
    QString conversion() const override { return chosen.isEmpty() ? shown : chosen; }
    QString fname() const override { return "/shown/folder/" + name; }

    int answer = platform::mrOk;
    QString chosen;
    bool changed = false;
    int asked = 0;
    QString shown, sn, identity, name;
};

// Records the setters and the run in one list, so that a comparison covers the order of the calls
// as well as their arguments.
class FakeConverter : public T_Export_Converter {
public:
    void set_input_file(const QString& a) override { calls << a; }
    void set_output_file(const QString& a) override { calls << a; }
    void set_format(const QString& a) override { calls << a; }
    void set_visual(bool v) override { calls << (v ? "visual" : "hidden"); }
    T_Export_Result execute_and_save() override
    {
        // The viewer flag has to be sampled during the run, because the handler is expected to
        // have cleared it by the time the store returns.
        calls << (TIniHandler::getInstance().start_from_viewer() ? "run from viewer" : "run");
        return result;
    }
    QStringList calls;
    T_Export_Result result{true, {}};
};

class FileHandlerTest : public cattest::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // A new handler instance must exist before the fakes are attached, since a reset
        // afterwards would discard them.
        T_File_Handler::resetInstance();
        handler().set_conversion_question(&question);
        handler().set_export_converter(&converter);
        folder = testenv::freshDir("store");
        // The argument is a bit mask of active channels: 0x0006 has bits 1 and 2 set, which gives
        // two channels.
        rec = wz5test::recording(0x0006);
    }
    void TearDown() override
    {
        // The handler was given the addresses of this fixture's members, so it must be dropped
        // before they are destroyed, or the singleton would carry dangling pointers into the next
        // test.
        T_File_Handler::resetInstance();
        CatalogueTest::TearDown();
    }
    static T_File_Handler& handler() { return T_File_Handler::get_instance(); }
    // An earlier file of the same logger whose export format is remembered.
    void rememberConversion(const QString& token)
    {
        const int sn_id = db().add_SN("12345");
        db().add_file(sn_id, "WEZ40", "Well 7", 40000, 1, 6, 6, "/old/x.WZ5", 1, 40000, -1);
        // The format is attached to the first row listed for the serial number, so this expects a
        // catalogue that holds no earlier row for logger 12345.
        db().set_conversion(db().get_file_list("12345", 1, true).front().ID, token);
    }

    FakeQuestion question;
    FakeConverter converter;
    QString folder;
    T_MesuredData rec;
};
} // namespace

TEST_F(FileHandlerTest, StoringWithoutConvertTouchesNoCatalogue)
{
    // The first argument switches cataloguing and conversion on; with false the file is only
    // written. An empty list as the result means that no problem was met.
    EXPECT_TRUE(handler().write_single_file(false, "", folder + "/a.WZ5", rec).isEmpty());
    EXPECT_EQ(cli("select count(*) from devices"), "0");
    EXPECT_EQ(question.asked, 0);

    const auto back = handler().read_file(folder + "/a.WZ5");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->device_info.SN, 12345);
    EXPECT_EQ(back->time_list().count(), 3);
    EXPECT_EQ(handler().kanal_liste().size(), 2u);
}

TEST_F(FileHandlerTest, ANewRecordingIsRegisteredOnceAndARescanAddsNothing)
{
    const QString name = folder + "/a.WZ5";
    EXPECT_TRUE(handler().write_single_file(true, "", name, rec).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_EQ(db().get_serials(), QStringList{"12345"});
    EXPECT_EQ(cli("select typ || '|' || device_identity || '|' || file_path || '|' || file_name || '|' || file_size "
                  "from devices"),
              "WEZ40|Well 7|" + folder + "|a.WZ5|" + QString::number(QFileInfo(name).size()));
    EXPECT_EQ(question.asked, 0) << "no conversion remembered, no question";

    // A scan finds the same file with its own size and time stamp.
    for (const T_OverviewElement& e : read_overview_entries({folder + "/", "a.WZ5", 1, 46000.5}))
        EXPECT_EQ(db().add_file(db().get_SN_ID("12345"), e.typ, e.deviceInfo.Identity, e.StartTime, e.rec_size,
                                e.deviceInfo.AvailableChannels, e.deviceInfo.ActiveChannels, e.file_path, e.size,
                                e.time_stamp, e.deviceInfo.GSMTyp),
                  -1);
    EXPECT_EQ(cli("select count(*) from devices"), "1");
}

TEST_F(FileHandlerTest, ConversionRunsInTheFormatTheQuestionShowsAsChosen)
{
    // The favourite differs from the remembered CSV1, so the question showing CSV1 proves that the
    // logger's remembered format takes precedence.
    TIniHandler::getInstance().favourite_format("BNA");
    const QString xl = TIniHandler::getInstance().XL_Dir();
    const QString csv1 = TIniHandler::getInstance().CSV1_Dir();
    // Three outcomes: accepting the shown format keeps CSV1; picking XL with the changed flag
    // exports as XL and remembers it; picking XL without the flag exports as XL this once and
    // leaves CSV1 remembered.
    const struct {
        const char* chosen;
        bool changed;
        const char* format;
        QString outFolder;
        const char* remembered;
    } cases[] = {{"", false, "CSV1", csv1, "CSV1"}, {"XL", true, "XL", xl, "XL"}, {"XL", false, "XL", xl, "CSV1"}};
    for (const auto& c : cases) {
        // The cases need a new database, because the one before has registered a recording and may
        // have changed the remembered format. The instance is dropped before its file is removed.
        T_SQLite::resetInstance();
        QFile::remove(T_SQLite::database_path());
        db().Create_new_database();
        rememberConversion("CSV1");
        // Assigning in place clears the counters and earlier answers while the object keeps its
        // address, so the handler's pointer stays valid.
        question = FakeQuestion();
        question.chosen = c.chosen;
        question.changed = c.changed;
        converter.calls.clear();
        const QString name = folder + "/b.WZ5";
        EXPECT_TRUE(handler().write_single_file(true, "", name, rec).isEmpty());
        EXPECT_EQ(question.shown, "CSV1");
        EXPECT_EQ(question.sn, "12345");
        EXPECT_EQ(question.identity, "Well 7");
        EXPECT_EQ(converter.calls, (QStringList{"/i=" + name, "/o=" + c.outFolder + "/b.WZ5",
                                                QStringLiteral("/f=") + c.format, "visual", "run from viewer"}))
            << c.chosen;
        EXPECT_FALSE(TIniHandler::getInstance().start_from_viewer());
        EXPECT_EQ(db().find_conversion("12345", ""), c.remembered);
    }

    question.answer = platform::mrCancel;
    // The last case left CSV1 remembered, so the question still comes up here. Cancelling it must
    // keep the converter from being called at all.
    converter.calls.clear();
    handler().write_single_file(true, "", folder + "/c.WZ5", rec);
    EXPECT_TRUE(converter.calls.isEmpty());

    // An export that wrote nothing is reported with the converter's reason.
    question.answer = platform::mrOk;
    converter.result = {false, "disk full"};
    const QStringList problems = handler().write_single_file(true, "", folder + "/d.WZ5", rec);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("disk full")) << problems[0].toStdString();
}

TEST_F(FileHandlerTest, ACatalogueErrorStillLeavesTheFileStoredAndIsReported)
{
    T_SQLite::resetInstance();
    // A folder occupying the database's file name makes it impossible to open a database there.
    // The instance was dropped first so that the next access has to open one under the new name.
    QDir().mkpath(TIniHandler::getInstance().dbSQLitePath() + "/busy.db3");
    TIniHandler::getInstance().dbName("busy");
    const QString name = folder + "/a.WZ5";
    const QStringList problems = handler().write_single_file(true, "", name, rec);
    EXPECT_TRUE(QFileInfo::exists(name));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(name));
}

TEST_F(FileHandlerTest, AFailedBackupCopyDoesNotKeepTheMainCopyFromBeingStored)
{
    // A plain file named "blocked" prevents a folder of that name from being made, so writing the
    // backup beneath it must fail.
    ASSERT_TRUE(testenv::writeFile(folder + "/blocked", "a file where the back folder should be"));
    const QString main = folder + "/main.WZ5";
    const QStringList problems = handler().store_new_recording(rec, folder + "/blocked/back.WZ5", main);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("back.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(main));
    EXPECT_EQ(cli("select file_name from devices"), "main.WZ5");
    // Storing updates the caller's recording: it carries the path of the main copy, not the
    // backup's, and is marked as stored although one of the two copies failed.
    EXPECT_EQ(rec.file_name, main);
    EXPECT_TRUE(rec.stored2file);

    EXPECT_TRUE(handler().store_new_recording(rec, folder + "/back.WZ5", folder + "/main2.WZ5").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + "/back.WZ5"));
    EXPECT_EQ(cli("select count(*) from devices"), "2") << "the backup copy is not registered";
}

TEST_F(FileHandlerTest, SeveralRecordingsShareOneFileWithKeysOfTheirOwn)
{
    T_MesuredData second = wz5test::recording(0x0008);
    second.device_info.Class = 9; // a class that has no Transmitter type of its own
    second.device_info.SN = 777;
    // These characters are markup in XML, so the name survives only if it is escaped on writing
    // and restored on reading.
    second.device_info.Identity = "<a&b>";
    second.device_info.UserValArr[1] = 1.5f;
    const QString name = folder + "/both.WZ5";
    // The list holds plain pointers, so the recordings must outlive the call. Writing a combined
    // file leaves the catalogue alone, as the next check shows.
    wz5::write_combined_file(name, {&rec, &second}, T_Channel_names::getInstance().get_short_names());
    EXPECT_EQ(cli("select count(*) from devices"), "0");

    const auto entries = read_overview_entries({folder + "/", "both.WZ5", 1, 46000.5});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].SN, 12345);
    EXPECT_EQ(entries[1].deviceInfo.Identity, "<a&b>");

    // The file reads as its last recording, whose channel's key follows the first recording's two.
    const auto back = handler().read_file(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->device_info.SN, 777);
    ASSERT_EQ(handler().kanal_liste().size(), 3u);
    // Keys count on through the whole file: the first recording's channels take 0 and 1, so the
    // single channel of the second gets 2. The handler's list holds the channels of both
    // recordings, hence three entries.
    EXPECT_EQ(handler().kanal_liste().back().key, 2);
    ASSERT_EQ(back->time_list().count(), 3);
    EXPECT_DOUBLE_EQ(back->time_list().at(2).ch_list().at(0).meas_value, 32.125);
    EXPECT_EQ(back->device_info.GSMTyp, -1);

    const QByteArray header = testenv::readFile(name);
    // The header is UTF-16 text after a two-byte start mark and ends before the bytes FF 00 FF 00.
    // The length is in 16-bit units less the mark: an end at byte 102 gives 102 / 2 - 1 = 50
    // characters.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(header.constData() + 2),
                                            header.indexOf(QByteArray("\xff\0\xff\0", 4)) / 2 - 1);
    EXPECT_FALSE(text.contains("<GSM>"));
    EXPECT_FALSE(text.contains("BatteryCapacity"));
    EXPECT_FALSE(text.contains("StartTDateTime"));
    // Decimals are written with the separator in force, so 1.5 appears as "1,5" where that is a
    // comma.
    EXPECT_TRUE(text.contains(QString("<User_Value_1>1") + FormatSettings().DecimalSeparator + "5<"))
        << text.toStdString();
}

namespace {
// A recording with the water-level set-up of `conversion` (-1: none) in its
// user values and fields, its own channels and start second.
T_MesuredData levelRecording(int conversion, std::uint16_t active, int sn)
{
    T_MesuredData r = wz5test::recording(active);
    T_Device_Info& d = r.device_info;
    d.SN = sn;
    // The serial number doubles as an offset in seconds, which gives the recordings different
    // starts: 101 + 17 = 118 seconds puts the first at 00:01:58 of day 45000.
    r.start_time = 45000.0 + sn / 86400.0 + 17.0 / 86400.0;
    r.record_number = QString::number(sn);
    const std::uint32_t mark = 0x48324F20; // "H2O "
    // Conversion 3 carries its form, 4, in the second byte and 1 in the lowest, giving 0x0401. The
    // others carry their index in the upper half over 0x20, so conversion 2 gives 0x00020020.
    const std::uint32_t descriptor = conversion == 3 ? (4u << 8) | 0x01 : (std::uint32_t(conversion) << 16) | 0x20;
    // The mark and the descriptor are bit patterns kept in float slots, so they are copied bit by
    // bit; a numeric conversion would change them. The later values are hard to carry through
    // text: subnormals, a value near the lowest float, an endless fraction and a NaN.
    d.UserValArr = {std::bit_cast<float>(conversion < 0 ? 0u : mark),
                    std::bit_cast<float>(conversion < 0 ? 0u : descriptor),
                    10.125f,
                    101.3f,
                    -0.35f,
                    998.2f,
                    0.123456789f,
                    std::bit_cast<float>(1u), // the smallest subnormal
                    -3.40282e38f,
                    1.0f / 3.0f,
                    std::numeric_limits<float>::quiet_NaN(),
                    7.0e-39f};
    // These fields repeat what the mark and descriptor say and must agree with them, because a
    // recording may be written from either. Without a set-up the index is 0 and the form is -1.
    d.ConfigWaterLevel = conversion >= 0;
    d.conversion_index = conversion < 0 ? 0 : conversion;
    d.Overstort_Form = conversion == 3 ? 4 : -1;
    return r;
}

void expectSameRecording(const T_MesuredData& got, const T_MesuredData& want, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    const T_Device_Info& g = got.device_info;
    const T_Device_Info& w = want.device_info;
    EXPECT_EQ(g.SN, w.SN);
    // Times are in days, so the tolerance is half a millisecond. The text comparison below also
    // catches a start that slips across a second's boundary within that tolerance.
    EXPECT_NEAR(got.start_time, want.start_time, 0.5 / 86400000.0);
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", got.start_time), FormatDateTime("dd.mm.yyyy hh:nn:ss", want.start_time));
    // Bits are compared instead of values because a NaN never equals itself, and a lost subnormal
    // or a changed sign of zero must show up.
    for (std::size_t n = 0; n < g.UserValArr.size(); ++n)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(g.UserValArr[n]), std::bit_cast<std::uint32_t>(w.UserValArr[n]))
            << "user value " << n;
    EXPECT_EQ(g.ConfigWaterLevel, w.ConfigWaterLevel);
    EXPECT_EQ(g.conversion_index, w.conversion_index);
    EXPECT_EQ(g.user_conversion_index, w.user_conversion_index);
    EXPECT_EQ(g.Overstort_Form, w.Overstort_Form);
    EXPECT_EQ(g.length_A, w.length_A);
    EXPECT_EQ(g.length_B, w.length_B);
    EXPECT_EQ(g.offset, w.offset);
    EXPECT_EQ(g.density, w.density);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(g.user_calc_value), std::bit_cast<std::uint32_t>(w.user_calc_value));
    EXPECT_EQ(g.ActiveChannels, w.ActiveChannels);
    // The loops below index both recordings in step, so a differing count has to end the
    // comparison here. ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(got.time_list().count(), want.time_list().count());
    for (int i = 0; i < got.time_list().count(); ++i) {
        const T_TimeMark& a = got.time_list().at(i);
        const T_TimeMark& b = want.time_list().at(i);
        EXPECT_EQ(a.time(), b.time());
        ASSERT_EQ(a.ch_list().size(), b.ch_list().size());
        for (std::size_t k = 0; k < a.ch_list().size(); ++k) {
            EXPECT_EQ(a.ch_list()[k].channel_number, b.ch_list()[k].channel_number);
            EXPECT_EQ(a.ch_list()[k].meas_value, b.ch_list()[k].meas_value);
        }
    }
}
} // namespace

TEST_F(FileHandlerTest, EachRecordingOfACombinedFileReadsBackAsFromAFileOfItsOwn)
{
    // Both decimal separators, and a time separator other than ":".
    TFormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    comma.TimeSeparator = QLatin1Char('.');
    for (const TFormatSettings& fs : {TFormatSettings(), comma}) {
        // The separators hold for this pass of the loop, covering both the writing and the
        // reading, and are put back when the scope ends.
        ScopedFormatSettings scope(fs);
        std::vector<T_MesuredData> recs;
        // The recordings cover conversions 0 to 3 and none. Their masks overlap, with channel 1 in
        // the first, third and fourth, so samples can be told apart only by the keys, not by
        // channel numbers.
        recs.push_back(levelRecording(0, 0x0006, 101));
        recs.push_back(levelRecording(1, 0x0001, 102));
        recs.push_back(levelRecording(2, 0x001E, 103));
        recs.push_back(levelRecording(3, 0x0003, 104));
        recs.push_back(levelRecording(-1, 0x0008, 105));
        std::vector<const T_MesuredData*> list;
        // Pointers into the vector are taken only after it is filled, since a further push_back
        // could move its elements.
        for (const T_MesuredData& r : recs)
            list.push_back(&r);
        const QString combined = folder + "/all.WZ5";
        wz5::write_combined_file(combined, list, T_Channel_names::getInstance().get_short_names());
        const auto back = wz5::read_native_recordings(combined, TIniHandler::getInstance().density());
        ASSERT_EQ(back.size(), recs.size());
        for (std::size_t i = 0; i < recs.size(); ++i) {
            const QString single = folder + "/one" + QString::number(i) + ".WZ5";
            handler().write_single_file(false, "", single, recs[i]);
            const auto alone = handler().read_file(single);
            ASSERT_TRUE(alone);
            // The reference is the reading of the single file, not the recording in memory: what
            // is required is that both layouts yield the same result.
            expectSameRecording(*back[i], *alone, "recording " + QString::number(i) + " with " + fs.DecimalSeparator);
        }
        // The catalogue's scan of the file sees each recording's start.
        const auto entries = read_overview_entries({folder + "/", "all.WZ5", 1, 46000.5});
        ASSERT_EQ(entries.size(), recs.size());
        for (std::size_t i = 0; i < recs.size(); ++i)
            EXPECT_NEAR(entries[i].StartTime, recs[i].start_time, 0.5 / 86400000.0);
    }
}

TEST_F(FileHandlerTest, ACombinedFileWrittenElsewhereReadsItsStartAndSetUpFromWhatItHolds)
{
    // The layout without the water-level elements and with user values of eight decimals.
    T_MesuredData r = levelRecording(1, 0x0006, 106);
    const auto channels = build_channel_list(r.device_info.ActiveChannels, r.device_info.SN, wz5test::shortNames());
    QStringList header = wz5::xml::opening_lines(QString());
    header.removeLast();
    for (const QString& line : wz5::combined_transmitter(r, channels, wz5test::shortNames())) {
        // Without these elements the reader has to derive the set-up from the user values.
        if (line.contains("<WaterLevel>") || line.contains("<Conversion>") || line.contains("<FormFactor>"))
            continue;
        // The mark's bits 0x48324F20, read as a float, are 11685664 / 64 = 182588.5, so eight
        // decimals hold it exactly and the reader can still recognise it.
        if (line.contains("<User_Value_0>"))
            header << "   <User_Value_0>182588" + QString(FormatSettings().DecimalSeparator) + "50000000</User_Value_0>";
        else
            header << line;
    }
    header << "</Transmitters>" << "</MeasureConfig>";
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    // The logger file is a shared instance, so contents left by an earlier read or write must go
    // before it is filled by hand.
    file.clear_all();
    file.f_header = header;
    // The samples are built from the same channel list as the header, which keeps their keys in
    // agreement with the declared channels.
    file.f_meas = wz5::native_samples(r, channels);
    const QString name = folder + "/elsewhere.WZ5";
    file.save_file(name);

    const auto back = handler().read_file(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", back->start_time), FormatDateTime("dd.mm.yyyy hh:nn:ss", r.start_time));
    EXPECT_TRUE(back->device_info.ConfigWaterLevel);
    EXPECT_EQ(back->device_info.conversion_index, 1);
    // The length comes from user value 2, which levelRecording sets to 10.125.
    EXPECT_EQ(back->device_info.length_B, 10.125f);
    EXPECT_EQ(back->time_list().count(), 3);

    // A start that is no date and time is refused, naming the element.
    for (QString& line : file.f_header)
        if (line.contains("<StartTime>"))
            line = "   <StartTime>31.02.2020 10:00:00</StartTime>";
    file.save_file(name);
    try {
        handler().read_file(name);
        ADD_FAILURE() << "an impossible start must be refused";
    } catch (const EWZ5Error& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains("StartTime")) << e.what();
    }
}

TEST_F(FileHandlerTest, SeveralRecordingsInOneFileKeepTheirWaterLevelSetUp)
{
    T_MesuredData second = wz5test::recording(0x0008);
    second.device_info.SN = 778;
    T_Device_Info& d = second.device_info;
    d.ConfigWaterLevel = true;
    d.conversion_index = 3;
    d.Overstort_Form = 2;
    // User values 2 to 5 hold, in this order, length B, length A, the offset and the density, so
    // 1.25 must return as length_B and 2.5 as length_A.
    d.UserValArr[2] = 1.25f, d.UserValArr[3] = 2.5f, d.UserValArr[4] = 0.75f, d.UserValArr[5] = 1.02f;
    const QString name = folder + "/levels.WZ5";
    wz5::write_combined_file(name, {&rec, &second}, T_Channel_names::getInstance().get_short_names());

    // A combined file reads as its last recording, which is why the one with the set-up is written
    // second here and first in the later half.
    const auto back = handler().read_file(name);
    ASSERT_TRUE(back);
    const T_Device_Info& b = back->device_info;
    EXPECT_TRUE(b.ConfigWaterLevel);
    EXPECT_EQ(b.conversion_index, 3);
    EXPECT_EQ(b.user_conversion_index, 3);
    EXPECT_EQ(b.Overstort_Form, 2);
    EXPECT_FLOAT_EQ(b.length_A, 2.5f);
    EXPECT_FLOAT_EQ(b.length_B, 1.25f);
    EXPECT_FLOAT_EQ(b.offset, 0.75f);
    EXPECT_FLOAT_EQ(b.density, 1.02f);

    // A recording without the set-up reads back without it.
    wz5::write_combined_file(name, {&second, &rec}, T_Channel_names::getInstance().get_short_names());
    const auto plain = handler().read_file(name);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->device_info.ConfigWaterLevel);
    EXPECT_EQ(plain->device_info.conversion_index, rec.device_info.conversion_index);
}

TEST_F(FileHandlerTest, EjuFilesPassThroughTheHandler)
{
    const QString name = folder + "/a.EJU";
    // Mask 0x0009 sets bits 0 and 3, so the active channels are not adjacent.
    rec = wz5test::recording(0x0009);
    rec.device_info.babVersion0310 = true;
    handler().write_EJUFile(rec, "4.11", name);
    const auto back = handler().read_EJUFile(name);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->is_EJU);
    EXPECT_EQ(back->device_info.SN, 12345);
    EXPECT_EQ(back->time_list().count(), 3);

    // The exception is caught by hand because its text is checked too: the caller must learn that
    // the EJU file could not be read.
    try {
        handler().read_EJUFile(folder + "/missing.EJU");
        ADD_FAILURE() << "a missing file must throw";
    } catch (const EEJUError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains("unreadable EJU file"));
    }
}
