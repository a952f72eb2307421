/*
 * Exercises T_FileView through its effects: the files it leaves in the export folder, the rows in
 * the devices table, the prompts it raises and the panels it draws. A test puts recordings into
 * the shared measurement list together with the file names its source will hand out, then calls
 * show_file_content(), which stores what is not yet stored and draws the strip. The list, the file
 * handler, the settings and the source provider are shared by the whole process, so the fixture
 * sets them before the view is built and clears the list and the provider afterwards.
 */
#include "catalogue_fixture.h"

#include "common/test_env.h"
#include "common/user_numbers.h"
#include "core/IniHandler.h"
#include "data/file_handler.h"
#include "data/file_view.h"
#include "data/recordings_source.h"
#include "platform/prompt.h"
#include "wz5_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <map>

namespace {
class FakeSource : public T_Recordings_Source {
public:
    T_Mesured_Data_List& measurement_list() override { return T_Mesured_Data_List::getInstance(); }
    QString get_filename(bool name_convention, const QString& rec_no) const override
    {
        // An unknown record number gives an empty name. With the naming convention off the name
        // gets a prefix, so "x.WZ5" comes back as "n-x.WZ5".
        const auto it = names.find(rec_no);
        return it == names.end() ? QString() : (name_convention ? "" : "n-") + it->second;
    }
    std::map<QString, QString> names;
};

class FileViewTest : public cattest::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        T_File_Handler::resetInstance();
        T_Mesured_Data_List::resetInstance();
        // The provider captures the fixture, so TearDown must replace it before the fixture and
        // its source are gone.
        set_recordings_source_provider([this] { return &source; });
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
        exportDir = testenv::freshDir("export");
        TIniHandler::getInstance().ExportDir(exportDir);
        TIniHandler::getInstance().naming_convention(true);
        view = std::make_unique<T_FileView>(nullptr, &parent);
    }
    void TearDown() override
    {
        // The view goes first, while the prompt service and the source it was working with are
        // still set.
        view.reset();
        platform::setPromptService(nullptr);
        set_recordings_source_provider(nullptr);
        T_Mesured_Data_List::resetInstance();
        CatalogueTest::TearDown();
    }
    // Files the name under the record number, the key by which the source finds it later. The list
    // owns the recording; the returned pointer is for looking and changing only. The third
    // recording added to an empty list starts 2 / 24 of a day, two hours, after the fixture's
    // start time.
    T_MesuredData* add(const QString& recNo, const QString& fileName, std::uint16_t active = 0x0006)
    {
        auto rec = std::make_unique<T_MesuredData>(wz5test::recording(active));
        rec->record_number = recNo;
        // Each recording added is another one: an hour later than the one before.
        rec->start_time += T_Mesured_Data_List::getInstance().count() / 24.0;
        source.names[recNo] = fileName;
        return T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
    }
    // Null when no panel has that name. A panel is named "P" plus the record number with the dash
    // as an underscore: "123-4" becomes "P123_4".
    QFrame* panel(const QString& name) const { return view->scroll_box()->findChild<QFrame*>(name); }

    FakeSource source;
    std::shared_ptr<platform::ScriptedPrompts> prompts;
    QString exportDir;
    QWidget parent;
    std::unique_ptr<T_FileView> view;
};

TEST_F(FileViewTest, ANewRecordingIsStoredAsBackupAndAsTheOneRegisteredCopy)
{
    T_MesuredData* rec = add("123-4", "x.WZ5");
    EXPECT_TRUE(view->show_file_content().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(exportDir + "/back/x.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(exportDir + "/x.WZ5"));
    EXPECT_EQ(cli("select file_path || '/' || file_name from devices"), exportDir + "/x.WZ5");
    EXPECT_EQ(rec->file_name, exportDir + "/x.WZ5");
    EXPECT_TRUE(rec->stored2file);
    EXPECT_TRUE(prompts->requests.isEmpty());

    // A stored recording is drawn again, never written again.
    QFile::remove(exportDir + "/x.WZ5");
    // With the file deleted, a second write would show up as a new file.
    view->show_file_content();
    EXPECT_FALSE(QFileInfo::exists(exportDir + "/x.WZ5"));
    ASSERT_TRUE(panel("P123_4"));
    EXPECT_EQ(panel("P123_4")->findChild<QLabel*>("title")->toolTip(), exportDir + "/x.WZ5");
}

TEST_F(FileViewTest, ATakenNameGetsTheFirstFreeNumber)
{
    // The main folder has two names taken and the back folder one. Numbers start at 0 and are
    // counted per folder, so the copies end up as x-1 and x-0.
    for (const char* f : {"/x.WZ5", "/x-0.WZ5", "/back/x.WZ5"})
        ASSERT_TRUE(testenv::writeFile(exportDir + f, "taken"));
    add("1", "x.WZ5");
    view->show_file_content();
    EXPECT_TRUE(QFileInfo::exists(exportDir + "/x-1.WZ5"));
    EXPECT_TRUE(QFileInfo::exists(exportDir + "/back/x-0.WZ5"));
    EXPECT_EQ(cli("select file_name from devices"), "x-1.WZ5");

    // Characters that file names may not hold are dropped, and the free name gets no number.
    EXPECT_EQ(file_view::safe_unique_name(exportDir + "/a<b>?|*\"c.WZ5", "WZ5"), exportDir + "/abc.WZ5");
    // By now x, x-0 and x-1 exist, which leaves 2. The extension may come with or without its dot.
    EXPECT_EQ(file_view::safe_unique_name(exportDir + "/x.WZ5", ".WZ5"), exportDir + "/x-2.WZ5");
}

TEST_F(FileViewTest, AnUnwritableBackFolderStillStoresTheMainCopyAndOneFailureSparesTheOthers)
{
    ASSERT_TRUE(testenv::writeFile(exportDir + "/back", "a file where the folder should be"));
    add("1", "a.WZ5");
    // A value of a channel that is not active cannot be written.
    T_MesuredData* bad = add("2", "b.WZ5");
    // 0x0006 has bits 1 and 2 set; 0x0002 drops bit 2 while the readings stay in the recording.
    bad->device_info.ActiveChannels = 0x0002;
    add("3", "c.WZ5");
    const QStringList problems = view->show_file_content();
    EXPECT_EQ(cli("select file_name from devices order by file_name"), "a.WZ5\nc.WZ5");
    EXPECT_FALSE(bad->stored2file);
    ASSERT_EQ(problems.size(), 3) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[1].contains("2"));
    // The whole run raises one prompt, not one per problem.
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains(problems[2]));
}

TEST_F(FileViewTest, PanelsStackDownTheStrip)
{
    view->show_file_content();
    EXPECT_TRUE(view->scroll_box()->widget()->findChildren<QFrame*>().isEmpty());

    for (int i = 0; i < 3; ++i)
        add(QString::number(i), QString("r%1.WZ5").arg(i))->stored2file = true;
    view->show_file_content();
    // A panel is 80 high with a gap of 5, so the tops are 5 + 85 * i.
    const int tops[] = {5, 90, 175};
    for (int i = 0; i < 3; ++i) {
        QFrame* p = panel("P" + QString::number(i));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->geometry(), QRect(12, tops[i], 224, 80));
    }
    // The recordings were marked as stored beforehand, so drawing them registers nothing.
    EXPECT_EQ(cli("select count(*) from devices"), "0");
    EXPECT_EQ(panel("P0")->findChild<QLabel*>("line0")->text(), QStringLiteral("DevID : \u2068Well 7\u2069"));
    EXPECT_EQ(panel("P0")->findChild<QLabel*>("line2")->text(), "Size : " + testenv::userNumbers("12.5") + " %");
}
} // namespace

namespace {
TEST_F(FileViewTest, TheViewAsksForTheDataHandlerAtEachUse)
{
    add("1", "first.WZ5");
    view->show_file_content();
    // The main window renews the handler; the view must follow it.
    FakeSource renewed;
    // add() below also files "ignored.WZ5" with the fixture's source, so the name on disk tells
    // which source was asked.
    renewed.names["2"] = "second.WZ5";
    set_recordings_source_provider([&renewed] { return &renewed; });
    add("2", "ignored.WZ5");
    view->show_file_content();
    EXPECT_TRUE(QFileInfo::exists(exportDir + "/second.WZ5"));
    EXPECT_FALSE(QFileInfo::exists(exportDir + "/ignored.WZ5"));
    // The renewed source is local to this test and must not stay behind the provider when it ends.
    set_recordings_source_provider([this] { return &source; });
}
} // namespace
