/*
 * Checks the scan of a folder tree for native recording files, which turns each recording listed
 * in a header into an overview entry. Tests write their files into a fresh folder, run the scan,
 * and then look entries up by serial number and start time or read them as grid rows. Files with
 * unusable headers are set aside with a reason, and progress is posted to a window when one is
 * given. A new scan replaces the result of the one before.
 */
#include "common/config_env.h"
#include "common/test_env.h"
#include "common/user_numbers.h"
#include "data/logger_file.h"
#include "data/overview.h"
#include "data/wz5_header.h"
#include "platform/messages.h"
#include "wz5_fixture.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// A native file whose header lists the two recordings, one after the other.
void writeTwoTransmitters(const QString& path, const T_MesuredData& a, const T_MesuredData& b)
{
    const auto names = wz5test::shortNames();
    QStringList first =
        wz5::native_header(a, build_channel_list(a.device_info.ActiveChannels, a.device_info.SN, names), names);
    const QStringList second =
        wz5::native_header(b, build_channel_list(b.device_info.ActiveChannels, b.device_info.SN, names), names);
    // Joins the headers by dropping the last two lines of the first and the first four of the
    // second, so that both recordings stand within one header.
    first = first.mid(0, first.size() - 2) + second.mid(4);
    T_LOGGER_FILE& f = T_LOGGER_FILE::getInstance();
    // The logger file is a shared instance, so what an earlier use left in it is cleared before
    // the joined header is put in.
    f.clear_all();
    f.f_header = first;
    f.save_file(path);
}

// Prepares an empty folder and two recordings that differ in serial number, start time and size,
// so a lookup can tell them apart. Tests may still alter them before writing.
class OverviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testenv::freshDir("overview");
        a = wz5test::recording(0x0006);
        b = wz5test::recording(0x0006);
        b.device_info.SN = 777;
        b.start_time = 41100.25;
        b.size = 3.75;
    }
    // As a member it is built before SetUp and lasts until the test object is destroyed, so the
    // configuration covers the whole test.
    testenv::ScopedConfig cfg;
    QString root;
    T_MesuredData a, b;
};
} // namespace

TEST_F(OverviewTest, ScanFindsNativeFilesInAnyCaseSkipsBadHeadersAndReportsProgress)
{
    const auto names = wz5test::shortNames();
    ASSERT_TRUE(QDir().mkpath(root + "/sub/deeper"));
    wz5::write_native_file(root + "/one.WZ5", a, names);
    wz5::write_native_file(root + "/sub/deeper/two.wz5", b, names);
    writeTwoTransmitters(root + "/sub/both.Wz5", a, b);
    ASSERT_TRUE(testenv::writeFile(root + "/sub/notes.txt", "x"));
    ASSERT_TRUE(testenv::writeFile(root + "/bad.WZ5", "\xFF\xFE<"));
    // The link leads back to a folder above itself; following it would reach two.wz5 and both.Wz5
    // again and again.
    ASSERT_TRUE(QFile::link(root + "/sub", root + "/sub/deeper/loop")) << "a linked folder is not followed";

    platform::MessageRecorder window;
    T_Overview overview(&window);
    EXPECT_EQ(overview.generate_overview(root, "*.WZ5"), 1);
    ASSERT_EQ(overview.skipped_files().size(), 1);
    EXPECT_TRUE(overview.skipped_files()[0].startsWith(root + "/bad.WZ5: "));

    const auto& list = overview.overview_list();
    // One entry each comes from one.WZ5 and two.wz5 and two come from both.Wz5; bad.WZ5 gives
    // none.
    ASSERT_EQ(list.size(), 4u);
    int inBoth = 0;
    for (const T_OverviewElement& e : list)
        inBoth += e.file_path == root + "/sub/both.Wz5";
    EXPECT_EQ(inBoth, 2) << "a header with two transmitters gives two entries";
    // Recording b is in two.wz5 and in both.Wz5, so either entry may be returned; the checks below
    // hold for both.
    const T_OverviewElement* found = overview.find_item_bySN_Time(777, b.start_time);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->typ, "WEZ40");
    EXPECT_DOUBLE_EQ(found->rec_size, 3.75);
    EXPECT_EQ(found->deviceInfo.Identity, "Well 7");
    EXPECT_GT(found->size, 0);

    // Progress: the maximum (files - 1), then one step per file.
    ASSERT_TRUE(window.waitFor([](const auto& m) { return m.size() == 5; }, testenv::patienceMs));
    const auto msgs = window.messages();
    EXPECT_EQ(msgs[0], (platform::Message{platform::WM_PROGRESS, 0, 3}));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(msgs[i], (platform::Message{platform::WM_PROGRESS, 1, 1}));

    QStringList paths;
    // Without subfolders only the two files directly in the root are found. The bad one is among
    // them because this search goes by name and does not read headers.
    overview.datei_suchen(root, "*.wz5", paths, false);
    EXPECT_EQ(paths, (QStringList{root + "/bad.WZ5", root + "/one.WZ5"}));

    // A missing folder gives 0 and also empties the entries left by the previous scan.
    EXPECT_EQ(overview.generate_overview(root + "/missing", "*.WZ5"), 0);
    EXPECT_TRUE(overview.overview_list().empty());
}

TEST_F(OverviewTest, StartTimesMatchToTheSecond)
{
    b.start_time = 0; // as a header without "StartTDateTime"
    wz5::write_native_file(root + "/a.WZ5", a, wz5test::shortNames());
    wz5::write_native_file(root + "/b.WZ5", b, wz5test::shortNames());
    T_Overview overview(nullptr);
    overview.generate_overview(root, "*.WZ5");
    const double second = 1.0 / 86400;
    // Lies 0.3 s into the second in which the recording starts. Adding 0.4 s gives 0.7 s, still
    // the same second and a match; adding a whole second gives 1.3 s and no match.
    const double base = std::floor(a.start_time * 86400) / 86400 + 0.3 * second;
    EXPECT_NE(overview.find_item_bySN_Time(12345, base), nullptr);
    EXPECT_NE(overview.find_item_bySN_Time(12345, base + 0.4 * second), nullptr);
    EXPECT_EQ(overview.find_item_bySN_Time(12345, base + second), nullptr);
    EXPECT_EQ(overview.find_item_bySN_Time(777, base), nullptr);
    // A recording without a start time is found by asking for time 0.
    EXPECT_NE(overview.find_item_bySN_Time(777, 0), nullptr);

    const auto rows = overview.grid_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"1", "12345", "WEZ40", DateTimeToStr(a.start_time),
                                    testenv::userNumbers("12.5"), root, "a.WZ5"}));
}

// A recording deleted by the user lives on only as its backup copy in the
// data folder's "back": it is not stored any more. A user's own folder of
// that name elsewhere holds recordings like any other.
TEST_F(OverviewTest, TheBackupFolderIsNoStoredRecordingAUsersFolderNamedBackIs)
{
    // Makes the root the data folder, so that only the "back" directly below it is left out. This
    // has to be set before the scan.
    TIniHandler::getInstance().ExportDir(root);
    ASSERT_TRUE(QDir().mkpath(root + "/back"));
    ASSERT_TRUE(QDir().mkpath(root + "/well 3/back"));
    wz5::write_native_file(root + "/back/deleted.WZ5", a, wz5test::shortNames());
    wz5::write_native_file(root + "/well 3/back/kept.WZ5", b, wz5test::shortNames());
    T_Overview overview(nullptr);
    overview.generate_overview(root, "*.WZ5");
    // The copy has a usable header, so it is missing because of its folder alone.
    EXPECT_EQ(overview.find_item_bySN_Time(12345, a.start_time), nullptr);
    EXPECT_NE(overview.find_item_bySN_Time(777, b.start_time), nullptr);
}
