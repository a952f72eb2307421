/*
 * Checks how TALV2 recordings are laid out as table rows, shown in the data window and exported as
 * tab-separated text. The tests build small recordings with differing channels, put them in the
 * shared measurement list, fill a window from it and compare grid, text page and written file with
 * what the row builder returns. Dialogs are answered by scripted prompts, so a path must be pushed
 * before the export that asks for it. List and prompt service are global and are reset around each
 * test.
 */
#include "common/config_env.h"
#include "common/test_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/grid_cell.h"
#include "data/channel_names.h"
#include "data/measurement_list.h"
#include "device/talv2_data_table.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
// Whole days plus a fraction: .5 is noon. The hourly marks below fall at 12, 13 and 14 o'clock of
// the same day.
constexpr double kDay = 41060.5;

// Marks with channels {0,1,2}, then {0,2}, then {0,1,2,4}.
std::unique_ptr<T_MesuredData> talv2Recording(const QString& recNo, const QString& file)
{
    // A value is channel + 0.5 + mark index, so channel 2 in the second mark holds 3.5. Within one
    // mark no two channels share a value, which makes a value under the wrong channel visible.
    auto r = std::make_unique<T_MesuredData>();
    r->record_number = recNo;
    r->file_name = file;
    r->device_info.GSMTyp = 1;
    const std::vector<std::vector<int>> marks = {{0, 1, 2}, {0, 2}, {0, 1, 2, 4}};
    for (std::size_t j = 0; j < marks.size(); ++j) {
        auto m = std::make_unique<T_TimeMark>(kDay + double(j) / 24);
        for (int ch : marks[j])
            m->add_ch_and_val({ch, ch + 0.5 + double(j)});
        r->add_time_mark(std::move(m));
    }
    return r;
}

// A value as the table shows it: in the desktop's decimal mark.
QString shown(const char* c)
{
    return QString::fromLatin1(c).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
}

QString name(int ch)
{
    // The name table is one shared object, so the type is set before each lookup. It is the same
    // type 1 that `talv2Recording` gives its device.
    T_Channel_names::getInstance().set_gsmTyp(1);
    return T_Channel_names::getInstance().get_shortname_by_index(ch);
}

class Talv2TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recordings left in the shared list by an earlier test would otherwise show up in this
        // one's window.
        T_Mesured_Data_List::resetInstance();
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
    }
    void TearDown() override
    {
        // The fixture's prompts are taken out of service, so later tests do not reach this test's
        // script.
        platform::setPromptService(nullptr);
        T_Mesured_Data_List::resetInstance();
    }
    static T_Mesured_Data_List& list() { return T_Mesured_Data_List::getInstance(); }

    testenv::ScopedConfig cfg;
    std::shared_ptr<platform::ScriptedPrompts> prompts;
};

TEST_F(Talv2TableTest, EachValueStandsUnderItsOwnChannel)
{
    const auto rec = talv2Recording("7_1", "/x/rec.WZ5");
    const std::vector<QStringList> rows = talv2::table_rows(*rec);
    // Two heading rows, then one row for each of the three marks.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (QStringList{"No#", "Date", "Time", "CH_0", "CH_1", "CH_2", "CH_4"}));
    // The columns are the union of the channels in all marks: channel 4 gets one although only the
    // last mark has it.
    EXPECT_EQ(rows[1].mid(3), (QStringList{name(0), name(1), name(2), name(4)}));
    EXPECT_EQ(rows[2].mid(3), (QStringList{shown("0.50000"), shown("1.50000"), shown("2.50000"), ""}));
    EXPECT_EQ(rows[3].mid(3), (QStringList{shown("1.50000"), "", shown("3.50000"), ""})) << "a mark without channel 1";
    EXPECT_EQ(rows[4].mid(3), (QStringList{shown("2.50000"), shown("3.50000"), shown("4.50000"), shown("6.50000")}));
    // Marks are numbered from 1 and start below two heading rows, so row 3 is mark 2, one hour
    // after the first.
    EXPECT_EQ(rows[3][0], "2");
    EXPECT_EQ(rows[3][2], FormatDateTime(FormatSettings().LongTimeFormat, kDay + 1.0 / 24));

    // The degree sign must leave as the single byte B0, not as two UTF-8 bytes. Rows may differ in
    // length, and each ends in CR LF.
    EXPECT_EQ(talv2::export_bytes({{"a", "°"}, {"b"}}), QByteArray("a\t\xB0\r\nb\r\n"));
}

TEST_F(Talv2TableTest, OpensCentredOnTheScreenUntilThePlaceIsKept)
{
    Ttalv2_data_table w(list());
    w.show();
    const QRect screen = w.screen()->availableGeometry();
    // Within the few pixels of the frame the window system adds.
    EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 8);
    // Moving, closing and showing the same window again checks that only the first showing centres
    // it.
    w.move(screen.topLeft() + QPoint(10, 20));
    w.close();
    w.show();
    EXPECT_EQ(w.pos(), screen.topLeft() + QPoint(10, 20)) << "the place the user left it in";
    w.close();
}

TEST_F(Talv2TableTest, TextListsEveryRecordingAndTheTableTheFirst)
{
    Ttalv2_data_table window(list());
    window.fill();
    auto* grid = window.findChild<QTableWidget*>("tabelle");
    auto* text = window.findChild<QPlainTextEdit*>("ausgabe");
    auto* pages = window.findChild<QTabWidget*>();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(text->toPlainText().startsWith("No TALV2 recording has been read")) << "an empty window says why";
    EXPECT_EQ(pages->currentWidget(), text);

    list().add_measured_data(talv2Recording("7_1", "/x/rec.WZ5"));
    list().add_measured_data(talv2Recording("7_2", "/x/other.WZ5"));
    window.fill();
    const QStringList lines = text->toPlainText().split('\n');
    EXPECT_EQ(lines.count("*************7_1***************"), 1);
    EXPECT_EQ(lines.count("*************7_2***************"), 1);
    EXPECT_EQ(lines[1], "GSM TYP :1");
    EXPECT_EQ(lines[2], QString(70, '-'));
    EXPECT_TRUE(lines[4].endsWith(" ch2 " + name(2) + "  " + shown("3.50000"))) << lines[4].toStdString();
    EXPECT_EQ(lines[6], QString(28, '*'));
    EXPECT_EQ(grid->rowCount(), 5) << "only the first recording";
    EXPECT_EQ(pages->currentWidget(), grid);
    // Row 3 is the second mark. Column 5 is channel 2, after number, date, time and channels 0 and
    // 1.
    EXPECT_EQ(grid->item(3, 5)->text(), shown("3.50000"));
    EXPECT_EQ(grid_cell_look(1, 2, 1, 5).background, grid_cell_look(4, 5, 1, 5).background);
    EXPECT_EQ(grid_cell_look(2, 2, 1, 5).background, QColor(Qt::white));
}

TEST_F(Talv2TableTest, ExportParsesAsTabSeparatedRows)
{
    list().add_measured_data(talv2Recording("7_1", "/x/rec.WZ5"));
    Ttalv2_data_table window(list());
    window.fill();
    const QString out = testenv::freshDir("xl") + "/rec.XL";
    prompts->pushPath(out);
    ASSERT_TRUE(window.ExportforExcel1Click());
    // One request means that the save dialog was the only prompt: a successful export says nothing
    // more.
    ASSERT_EQ(prompts->requests.size(), 1);
    // The proposed name is the recording's own file name with its ending replaced: rec.WZ5 becomes
    // rec.XL.
    EXPECT_EQ(prompts->requests[0].directory, TIniHandler::getInstance().ExportDir() + "/Excel/rec.XL");

    // Python's csv module serves as an independent reader, so an error shared by the export and a
    // parser of our own cannot hide. newline='' hands it the line ends unchanged.
    QProcess py;
    py.start("python3", {"-c",
                         "import csv,json,sys\n"
                         "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                         "    print(json.dumps(list(csv.reader(f, delimiter='\\t'))))",
                         out});
    ASSERT_TRUE(py.waitForFinished(testenv::patienceMs));
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 5) << py.readAllStandardError().toStdString();
    const std::vector<QStringList> expected = talv2::table_rows(*list().at(0));
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].toVariant().toStringList(), expected[std::size_t(r)]) << r;
    // The second mark has no channel 1. Its field must stay as an empty one, or channel 2 would
    // slide under the wrong heading.
    EXPECT_EQ(rows[3].toArray()[4].toString(), "");

    // A file that cannot be written is reported and the window stays.
    prompts->pushPath(testenv::freshDir("xl2") + "/no/such/folder/rec.XL");
    EXPECT_FALSE(window.ExportforExcel1Click());
    // One request from the first export, then the save dialog and the error message of this one.
    EXPECT_EQ(prompts->requests.size(), 3);
}

// The folder proposed exists when the dialog opens, so the proposal taken as
// it stands is written, on a fresh data folder as on one without it.
TEST_F(Talv2TableTest, TheProposedExportFolderExistsAndTakesTheProposal)
{
    list().add_measured_data(talv2Recording("7_1", "/x/rec.WZ5"));
    Ttalv2_data_table window(list());
    window.fill();
    const QString proposed = TIniHandler::getInstance().ExportDir() + "/Excel/rec.XL";
    // The folder is removed after the window is filled, so it has to be made by the export itself.
    QDir(QFileInfo(proposed).path()).removeRecursively();
    prompts->pushPath(proposed);
    // On failure the second request, if there is one, is the error message; `value(1)` gives an
    // empty one when it is absent.
    ASSERT_TRUE(window.ExportforExcel1Click()) << prompts->requests.value(1).text.toStdString();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].directory, proposed);
    EXPECT_TRUE(QFileInfo(proposed).isFile());
}

// The save dialog can name a recording or a file the programs keep: the
// export refuses it with its path and leaves it as it was.
TEST_F(Talv2TableTest, ExportNeverWritesOverARecordingOrAKeptFile)
{
    list().add_measured_data(talv2Recording("7_1", "/x/rec.WZ5"));
    Ttalv2_data_table window(list());
    window.fill();
    const QString folder = testenv::freshDir("talv2_targets");
    const QFileInfo settings(TIniHandler::getInstance().fileName());
    // Two files in a recording folder, then the settings file in use and the lock file beside it.
    const QString targets[] = {folder + "/rec.WZ5", folder + "/rec.eju", TIniHandler::getInstance().fileName(),
                               settings.absolutePath() + "/." + settings.fileName() + ".lock"};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Only a missing target is created. A settings file that is already there keeps its real
        // content, and the comparison below works on that.
        if (!QFileInfo::exists(target))
            testenv::writeFile(target, "kept");
        const QByteArray before = testenv::readFile(target);
        const qsizetype asked = prompts->requests.size();
        prompts->pushPath(target);
        EXPECT_FALSE(window.ExportforExcel1Click());
        EXPECT_EQ(testenv::readFile(target), before);
        ASSERT_EQ(prompts->requests.size(), asked + 2) << "the save dialog and the message";
        EXPECT_TRUE(prompts->requests.back().text.contains(target + ": ")) << prompts->requests.back().text.toStdString();
    }
}
} // namespace
