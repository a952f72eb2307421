// The batch converter's windows driven through their controls: defaults at
// the first start, the selection, the settings dialog and a run over many
// files with progress and report.

#include "converter/folder_browser.h"
#include "converter/quarlo_converter_main.h"
#include "converter/settings_form.h"
#include "converter_fixture.h"
#include "core/FormatSettings.h"
#include "common/enter_table.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <numeric>

namespace {

// Drives a real main window over the fixture's private configuration: child widgets are found by
// object name, clicked or typed into, and the result is read back from the selection, the recorded
// prompts, the settings file and the output folder. A test that depends on stored settings or
// files prepares them first, then calls open(), then picks files and clicks. Boxes and dialogs do
// not block, because the fixture's prompt service answers them at once and keeps their text. A
// test that must act while a dialog is up does so inside prompts->act, which runs during the click
// that raised the prompt.
class ConverterWindow : public convtest::ConverterTest {
protected:
    // Kept out of SetUp so that a test can store settings or create files before the window
    // exists. The window has to be shown, because a child's isVisible() is false as long as its
    // parent window is hidden.
    void open()
    {
        win = std::make_unique<Tquarlo_converter_main_frm>();
        win->show();
    }
    // The window goes first, while the prompt service, the singletons and the configuration are
    // still in place. Left to the member's own destructor it would outlive all of them, since the
    // base TearDown runs before the fixture object is destroyed.
    void TearDown() override
    {
        win.reset();
        ConverterTest::TearDown();
    }
    // Searches the whole widget tree by type and object name. The check is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value; the message carries the
    // name that was not found.
    template <typename T> T* ctl(const char* name) const
    {
        T* w = win->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Opens the folder in the browser and selects the named files.
    void pick(const QString& folder, const QStringList& names)
    {
        // The folder is set before the list is read, since the loop works on the items of the new
        // folder. Items are matched by their whole displayed text, so a name that is not listed
        // selects nothing, and an empty list of names leaves nothing highlighted.
        ctl<T_Folder_List>("input_dir")->setDirectory(folder);
        auto* files = ctl<QListWidget>("input_FileListBox");
        files->clearSelection();
        for (int i = 0; i < files->count(); ++i)
            files->item(i)->setSelected(names.contains(files->item(i)->text()));
    }
    // Gives an empty string when nothing was asked, so that a missing prompt fails the comparison
    // instead of reaching last() on an empty list.
    QString lastPromptText() const { return prompts->requests.isEmpty() ? QString() : prompts->requests.last().text; }

    std::unique_ptr<Tquarlo_converter_main_frm> win;
};

TEST_F(ConverterWindow, FirstStartShowsTheDefaults)
{
    open();
    const T_Converter_Settings& s = win->settings();
    EXPECT_EQ(s.input_dir, root + "/Data_Input");
    EXPECT_EQ(s.output_dir, root + "/Data_Output");
    // The default folders must exist on disk and not merely be named in the settings; isDir() is
    // false for a missing path.
    EXPECT_TRUE(QFileInfo(s.input_dir).isDir());
    EXPECT_TRUE(QFileInfo(s.output_dir).isDir());
    EXPECT_EQ(s.column_separator, ";");
    EXPECT_EQ(s.filter_number, "01");
    // The date and time patterns are compared with the running format settings and not with
    // literals, because they depend on the user's locale.
    EXPECT_EQ(s.date_format, FormatSettings().ShortDateFormat);
    EXPECT_EQ(s.time_format, FormatSettings().LongTimeFormat);
    EXPECT_EQ(s.file_extension, ".CSV");
    EXPECT_FALSE(s.include_header);
    EXPECT_EQ(ctl<T_Folder_List>("input_dir")->directory(), s.input_dir);
    EXPECT_EQ(ctl<QLabel>("cnt_lbl")->text(), "Selected Files :0");
    EXPECT_FALSE(ctl<QProgressBar>("Gauge")->isVisible());
}

// A recording saved under a name that begins with a dot (a logger named
// "..") is listed and chosen like any other.
TEST_F(ConverterWindow, AHiddenRecordingIsListedAndChosen)
{
    // The second hidden file is the counter-check: a count of 1 shows that names with a leading
    // dot are listed while the file masks still apply to them.
    const QString dir = testenv::freshDir("hidden");
    for (const char* name : {".._06_05_2014-07_08_09.WZ5", ".notes.txt"})
        testenv::writeFile(dir + "/" + name, "x");
    open();
    pick(dir, {".._06_05_2014-07_08_09.WZ5"});
    EXPECT_EQ(ctl<QListWidget>("input_FileListBox")->count(), 1);
    ctl<QToolButton>("add_btn")->click();
    EXPECT_EQ(win->file_list_to_convert(), QStringList{dir + "/.._06_05_2014-07_08_09.WZ5"});
}

TEST_F(ConverterWindow, TheSelectionKeepsEachFileOnce)
{
    const QString dir = testenv::freshDir("in");
    // Two of the three names pass the masks, one of them in lower case, which gives the count of 2
    // below.
    for (const char* name : {"a.WZ5", "b.eju", "c.txt"})
        testenv::writeFile(dir + "/" + name, "x");
    open();
    pick(dir, {"a.WZ5"});
    EXPECT_EQ(ctl<QListWidget>("input_FileListBox")->count(), 2); // the masks ignore case
    ctl<QToolButton>("add_btn")->click();
    // The file is still highlighted, so the second click offers the same path again and must
    // change nothing.
    ctl<QToolButton>("add_btn")->click();
    EXPECT_EQ(win->file_list_to_convert(), QStringList{dir + "/a.WZ5"});
    // The same file reached through a link to its folder is no new entry.
    const QString link = dir + "_link";
    // QFile::link fails when the link name is already taken, for example by an earlier run.
    // Removing a link leaves the folder behind it alone.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(dir, link));
    pick(link, {"a.WZ5"});
    ctl<QToolButton>("add_btn")->click();
    EXPECT_EQ(win->file_list_to_convert().size(), 1);

    // Nothing is highlighted here, so what follows comes from "add all" itself. a.WZ5 is already
    // chosen and only b.eju is new, hence two entries and not three.
    pick(dir, {});
    ctl<QToolButton>("select_add_all")->click();
    EXPECT_EQ(win->file_list_to_convert(), (QStringList{dir + "/a.WZ5", dir + "/b.eju"}));
    EXPECT_EQ(ctl<QLabel>("cnt_lbl")->text(), "Selected Files :2");

    auto* sel = ctl<QListWidget>("selection_ListBox");
    sel->item(0)->setSelected(true);
    QTest::keyClick(sel, Qt::Key_Delete);
    EXPECT_EQ(win->file_list_to_convert(), QStringList{dir + "/b.eju"});
    ctl<QPushButton>("clear_selection_btn")->click();
    EXPECT_TRUE(win->file_list_to_convert().isEmpty());
    EXPECT_EQ(sel->count(), 0);
    EXPECT_EQ(ctl<QLabel>("cnt_lbl")->text(), "Selected Files :0");
}

// A name that is not UTF-8 (an archive unpacked from an older system) is listed with why it
// cannot be chosen; "add all" leaves it out, so every file in the folder is either chosen or named.
TEST_F(ConverterWindow, AFileWhoseNameIsNotUtf8IsListedWithAWord)
{
    const QString dir = testenv::freshDir("in");
    testenv::writeFile(dir + "/a.WZ5", "x");
    // The byte E9 would have to be followed by continuation bytes in UTF-8, but an "s" follows, so
    // the name cannot be decoded. The path is built as bytes because a QString could not carry
    // that byte unchanged.
    const QByteArray latin1 = QFile::encodeName(dir) + "/Br\xE9sil.WZ5";
    // The system call takes the raw bytes as they are. The leading :: is required, since a plain
    // open would find the fixture's own method.
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ::mkdir((QFile::encodeName(dir) + "/sub\xE9.WZ5").constData(), 0755); // a folder is no file of the list
    open();
    pick(dir, {});
    auto* files = ctl<QListWidget>("input_FileListBox");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->item(0)->text(), "a.WZ5");
    // The undecodable byte is displayed as U+FFFD, and the reason follows after two spaces.
    EXPECT_EQ(files->item(1)->text(), QString::fromUtf8("Br\uFFFDsil.WZ5  ") + QLatin1String(kNotUtf8Word));
    // Without the selectable flag the entry can be seen but not highlighted, so it cannot reach
    // the selection by way of the add button either.
    EXPECT_FALSE(files->item(1)->flags() & Qt::ItemIsSelectable);
    ctl<QToolButton>("select_add_all")->click();
    EXPECT_EQ(win->file_list_to_convert(), QStringList{dir + "/a.WZ5"});
}

TEST_F(ConverterWindow, NamesThatDifferOnlyInCaseAreDifferentFilesAndEachIsConverted)
{
    const QString in = testenv::freshDir("in");
    // The i-th name gets i + 1 marks, so the number of lines in an output tells which recording it
    // came from. An output overwritten by a sibling would show the wrong count.
    const QStringList names{"WELL.WZ5", "Well.Wz5", "well.wz5"};
    for (int i = 0; i < names.size(); ++i)
        convtest::writeWz5(in + "/" + names[i], convtest::recording(i + 1));
    open();
    pick(in, names);
    ctl<QToolButton>("add_btn")->click();
    EXPECT_EQ(ctl<QLabel>("cnt_lbl")->text(), "Selected Files :3");
    ctl<QPushButton>("start_convert_btn")->click();
    EXPECT_TRUE(lastPromptText().endsWith("\n3  Files successfully converted")) << lastPromptText().toStdString();
    // Each recording has its own output: 1, 2 and 3 marks.
    for (int i = 0; i < names.size(); ++i) {
        // Only the extension is replaced, so the outputs differ in case just as the inputs do:
        // WELL.CSV, Well.CSV and well.CSV. There is one line per mark, as the header is off by
        // default.
        const QString out = root + "/Data_Output/" + QFileInfo(names[i]).completeBaseName() + ".CSV";
        EXPECT_EQ(testenv::readFile(out).count("\r\n"), i + 1) << out.toStdString();
    }
    // Taking one out leaves the others.
    auto* sel = ctl<QListWidget>("selection_ListBox");
    // MatchExactly respects case, so just the middle file is highlighted although the three paths
    // differ in nothing else.
    sel->findItems(in + "/Well.Wz5", Qt::MatchExactly).first()->setSelected(true);
    ctl<QToolButton>("remove_btn")->click();
    QStringList left = win->file_list_to_convert();
    // Sorted because the order of the remaining entries is not under test; capitals come before
    // small letters.
    left.sort();
    EXPECT_EQ(left, (QStringList{in + "/WELL.WZ5", in + "/well.wz5"}));
}

TEST_F(ConverterWindow, AnEmptySelectionReportsNothingConverted)
{
    open();
    ctl<QPushButton>("start_convert_btn")->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    const QStringList lines = lastPromptText().split('\n');
    // The text has a heading, a line that is not checked here, and the count. An empty run still
    // reports and does not return silently.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Converting Files:  "));
    EXPECT_EQ(lines[2], "0  Files successfully converted");
    EXPECT_EQ(win->findChild<QPlainTextEdit*>("report_Memo")->toPlainText(), lastPromptText());
}

TEST_F(ConverterWindow, SettingsOkWritesTheThirteenKeysAndCancelNothing)
{
    const QString in = testenv::freshDir("raw");
    const QString out = testenv::freshDir("converted");
    open();
    const QString iniPath = TIniHandler::getInstance().fileName();
    // The bytes of the settings file are taken after the window has opened, so anything written at
    // the start is already in them and only the cancelled dialog could make a difference.
    const QByteArray untouched = testenv::readFile(iniPath);

    auto* dlg = win->findChild<Tsettings_Form*>("settings_Form");
    ASSERT_NE(dlg, nullptr);
    // Runs as the user's hands while the settings prompt is being answered. The same form object
    // serves both passes, first ended by Cancel and then by OK.
    const auto fill = [&](const platform::PromptRequest&) {
        dlg->findChild<T_Folder_List*>("input_Directory")->setDirectory(in);
        dlg->findChild<T_Folder_List*>("output_directory")->setDirectory(out);
        dlg->findChild<QLineEdit*>("column_sep_ed")->setText("TAB");
        dlg->findChild<QLineEdit*>("filter_number_ed")->setText("07");
        dlg->findChild<QLineEdit*>("date_format_ed")->setText("yyyy-mm-dd");
        dlg->findChild<QLineEdit*>("time_format_ed")->setText("hh:nn");
        auto* ext = dlg->findChild<QLineEdit*>("extension_ed");
        ext->clear();
        // Typed key by key, since setText would bypass an input validator. Of "../t/x" the two
        // slashes are dropped, which leaves "..tx" as the stored extension.
        QTest::keyClicks(ext, "../t/x"); // no path separator gets in
        auto* header = dlg->findChild<QCheckBox*>("header_ckeck");
        // A click toggles the box, so the second pass ends up ticked only if the cancelled tick
        // was discarded before the dialog came up again.
        header->click();
        // isHidden() tells the group's own state; isVisible() would also depend on the dialog
        // around it being on screen.
        EXPECT_FALSE(dlg->findChild<QGroupBox*>("header_group")->isHidden());
        dlg->findChild<QLineEdit*>("field_3_ed")->setText("Day");
    };
    // The fields are filled in before Cancel is returned, so there are real changes to throw away.
    // Both the file and the settings held by the window must stay as they were.
    prompts->act = [&](const platform::PromptRequest& r) {
        fill(r);
        return platform::PromptAnswer{platform::mrCancel, {}};
    };
    win->findChild<QAction*>("settings_Action")->trigger();
    EXPECT_EQ(testenv::readFile(iniPath), untouched);
    EXPECT_EQ(win->settings().column_separator, ";");

    prompts->act = [&](const platform::PromptRequest& r) {
        fill(r);
        return platform::PromptAnswer{platform::mrOk, {}};
    };
    win->findChild<QAction*>("settings_Action")->trigger();
    const platform::IniFile& f = TIniHandler::getInstance().file();
    const QString sec = "quarlo_converter";
    // One pair of key and value per row. Four of the header fields were not edited and must still
    // be written with their defaults; only the third was changed.
    const QStringList expected[] = {
        {"input_directory", in},           {"output_directory", out},     {"column_seperator", "TAB"},
        {"filter_number", "07"},           {"date_format", "yyyy-mm-dd"}, {"time_format", "hh:nn"},
        {"file_extension", "..tx"},        {"include_header", "1"},       {"header_field1", "Identity"},
        {"header_field2", "FilterNumber"}, {"header_field3", "Day"},      {"header_field4", "Time"},
        {"header_field5", "WaterLevel"}};
    // The fallback text sets a key that was never written apart from one stored empty.
    for (const QStringList& kv : expected)
        EXPECT_EQ(f.value(sec, kv[0]).value_or("<missing>"), kv[1]) << kv[0].toStdString();
    // After OK the folder browser of the main window follows the new input folder without a
    // restart.
    EXPECT_EQ(ctl<T_Folder_List>("input_dir")->directory(), in);
}

TEST_F(ConverterWindow, AStoredOutputFolderThatVanishedShowsTheDefaultOne)
{
    const QString gone = testenv::freshDir("gone");
    // The folder is stored while it exists and deleted before the window opens, so the settings
    // name a path that is no longer there.
    TIniHandler::getInstance()._output_dir(gone);
    QDir(gone).removeRecursively();
    open();
    auto* dlg = win->findChild<Tsettings_Form*>("settings_Form");
    // The check sits in the callback because it concerns what the dialog shows while it is up. If
    // the callback never ran, the stored value checked at the end would still be the vanished
    // folder.
    prompts->act = [&](const platform::PromptRequest&) {
        EXPECT_EQ(dlg->findChild<T_Folder_List*>("output_directory")->directory(), root + "/Data_Output");
        return platform::PromptAnswer{platform::mrOk, {}};
    };
    // Confirming without an edit stores what was shown, so the default replaces the vanished path
    // for good.
    win->findChild<QAction*>("settings_Action")->trigger();
    EXPECT_EQ(TIniHandler::getInstance()._output_dir(), root + "/Data_Output");
}

TEST_F(ConverterWindow, TwoHundredFilesConvertInOneRunWithProgress)
{
    const QString in = root + "/Data_Input";
    // Three digits with leading zeros, r000 to r199, make name order equal to number order. The
    // marks cycle from 1 to 7: r000 has 1, r006 has 7 and r007 has 1 again.
    for (int i = 0; i < 200; ++i)
        convtest::writeWz5(in + QString("/r%1.WZ5").arg(i, 3, 10, QChar('0')), convtest::recording(1 + i % 7));
    open();
    ctl<T_Folder_List>("input_dir")->setDirectory(in);
    auto* files = ctl<QListWidget>("input_FileListBox");
    ASSERT_EQ(files->count(), 200);
    files->selectAll(); // Convert adds what the file list has selected

    auto* gauge = ctl<QProgressBar>("Gauge");
    QList<int> seen;
    bool lockedDuringRun = true;
    // The slot runs in the middle of the conversion and is the only place where the state during
    // the run can be seen. One step with the button enabled or the bar hidden turns the flag false
    // for good.
    QObject::connect(gauge, &QProgressBar::valueChanged, [&](int v) {
        seen << v;
        lockedDuringRun = lockedDuringRun && !ctl<QPushButton>("start_convert_btn")->isEnabled() && gauge->isVisible();
    });
    ctl<QPushButton>("start_convert_btn")->click();

    // The bar counts from 0, so 200 files end at 199.
    EXPECT_EQ(gauge->maximum(), 199);
    QList<int> each(200);
    std::iota(each.begin(), each.end(), 0);
    // No step may be missing, repeated or out of order. valueChanged is emitted only on a change,
    // so a leading 0 also shows that the bar did not already stand at 0 when the run began.
    EXPECT_EQ(seen, each);
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_FALSE(gauge->isVisible());
    EXPECT_TRUE(ctl<QPushButton>("start_convert_btn")->isEnabled());
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(lastPromptText().endsWith("\n200  Files successfully converted"));
    const QString out = root + "/Data_Output";
    for (int i = 0; i < 200; ++i) {
        const QByteArray bytes = testenv::readFile(out + QString("/r%1.CSV").arg(i, 3, 10, QChar('0')));
        ASSERT_EQ(bytes.count("\r\n"), 1 + i % 7) << i;
    }
}

TEST_F(ConverterWindow, LevelsUseTheConfiguredGravityAndLengthUnit)
{
    platform::IniFile& f = TIniHandler::getInstance().file();
    f.writeString("physic", "g", "9.81");
    // The unit turns the level of 2.53874 m worked out below into 253.874 cm, written with three
    // decimals. With the standard gravity of 9.80665 it would be 253.943, so the result also
    // proves that the configured g is used.
    f.writeString("sel_viewer_length_unit", "name", "cm");
    f.writeString("sel_viewer_length_unit", "factor", "100");
    f.writeString("sel_viewer_length_unit", "decimals", "3");
    const QString in = testenv::freshDir("in");
    convtest::writeWz5(in + "/a.WZ5", convtest::recording(1));
    open();
    pick(in, {"a.WZ5"});
    // No add button is pressed: Convert takes over the highlighted file itself.
    ctl<QPushButton>("start_convert_btn")->click();
    // 0.2 bar over water of 1000 kg/m3 at g = 9.81 is 2.03874 m, plus the offset of 0.5 m.
    EXPECT_EQ(testenv::readFile(root + "/Data_Output/a.CSV"),
              "Well 7;01;" + FormatDateTime(FormatSettings().ShortDateFormat, convtest::kT0).toLatin1() + ";" +
                  FormatDateTime(FormatSettings().LongTimeFormat, convtest::kT0).toLatin1() + ";" +
                  convtest::level("253.874") + "\r\n");
}

TEST_F(ConverterWindow, AnEmptyDamagedOrVanishedFileIsSkippedByNameAndTheRunGoesOn)
{
    const QString in = testenv::freshDir("in");
    // The leading "0" sorts this file first, so the run meets a failure before it has converted
    // anything.
    testenv::writeFile(in + "/0empty.WZ5", "");
    convtest::writeWz5(in + "/a.WZ5", convtest::recording(2));
    testenv::writeFile(in + "/broken.WZ5", "no logger file");
    testenv::writeFile(in + "/broken_empty.EJU", "");
    convtest::writeWz5(in + "/c.WZ5", convtest::recording(3));
    convtest::writeWz5(in + "/gone.WZ5", convtest::recording(1));
    open();
    pick(in, {});
    ctl<QToolButton>("select_add_all")->click();
    ASSERT_EQ(win->file_list_to_convert().first(), in + "/0empty.WZ5") << "the empty file leads the selection";
    QFile::remove(in + "/gone.WZ5"); // vanishes between selecting and converting
    ctl<QPushButton>("start_convert_btn")->click();
    ASSERT_EQ(prompts->requests.size(), 1) << "the report alone; no box stops the run";
    const QStringList report = lastPromptText().split('\n');
    // Two counts, an empty line and four skipped files make seven lines.
    ASSERT_EQ(report.size(), 7) << lastPromptText().toStdString();
    EXPECT_EQ(report[0], "2  Files successfully converted");
    EXPECT_EQ(report[1], "4  Files skipped");
    EXPECT_EQ(report[2], "");
    int k = 3;
    for (const char* name : {"0empty.WZ5", "broken.WZ5", "broken_empty.EJU", "gone.WZ5"})
        EXPECT_TRUE(report[k++].startsWith("File : " + in + "/" + name + " skipped: ")) << report[k - 1].toStdString();
    // the reason is told, in the system's words
    EXPECT_TRUE(report[6].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << report[6].toStdString();
    const QString out = root + "/Data_Output";
    // A skipped file leaves no output behind, not even an empty one.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"a.CSV", "c.CSV"}));
    EXPECT_EQ(testenv::readFile(out + "/a.CSV").count("\r\n"), 2);
    EXPECT_EQ(testenv::readFile(out + "/c.CSV").count("\r\n"), 3);
    EXPECT_TRUE(ctl<QPushButton>("start_convert_btn")->isEnabled());

    // Taken out of the selection, the file stays out at the next Convert.
    auto* sel = ctl<QListWidget>("selection_ListBox");
    // Entries are taken out one at a time by their full path. The highlight is cleared before
    // each, so that remove_btn acts on a single entry.
    for (const char* name : {"0empty.WZ5", "broken_empty.EJU", "gone.WZ5"}) {
        sel->clearSelection();
        sel->findItems(in + "/" + name, Qt::MatchExactly).first()->setSelected(true);
        ctl<QToolButton>("remove_btn")->click();
    }
    sel->findItems(in + "/broken.WZ5", Qt::MatchExactly).first()->setSelected(true);
    ctl<QToolButton>("remove_btn")->click();
    // Convert also adds what is highlighted in the input list, so the two remaining files are
    // right only if the removed ones are no longer highlighted there.
    ctl<QPushButton>("start_convert_btn")->click();
    EXPECT_EQ(win->file_list_to_convert(), (QStringList{in + "/a.WZ5", in + "/c.WZ5"}));
    EXPECT_TRUE(lastPromptText().endsWith("\n2  Files successfully converted")) << lastPromptText().toStdString();
    // Highlighted again, it comes back.
    pick(in, {"broken.WZ5"});
    ctl<QToolButton>("add_btn")->click();
    // The two files that were left plus the one picked again.
    EXPECT_EQ(win->file_list_to_convert().size(), 3);
    ctl<QPushButton>("clear_selection_btn")->click();
    ctl<QPushButton>("start_convert_btn")->click();
    EXPECT_TRUE(win->file_list_to_convert().isEmpty()) << "cleared files stay out too";
}

TEST_F(ConverterWindow, TheReportShowsEachLineWhole)
{
    open();
    auto* form = win->findChild<QDialog*>("report_Form");
    auto* memo = win->findChild<QPlainTextEdit*>("report_Memo");
    ASSERT_TRUE(form && memo);
    // The path is one long run without a space, so breaking at spaces alone could still leave it
    // wider than the view.
    memo->setPlainText("File : /a/very/long/path/to/a/folder/of/logger/files/from/the/field/campaign/of/this/year/"
                       "well_with_a_long_name.WZ5 does not contain a waterlevel conversion");
    form->show();
    // The text is laid out for its real width only once the show and resize events have been
    // handled; the scroll range and the line count are read after that.
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0) << "nothing hidden to the right";
    EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 1) << "the line wraps in view";
    form->hide();
}

} // namespace

// The main window closes by Ctrl+F4, as the main program's windows do; Escape leaves it open.
TEST_F(ConverterWindow, CtrlF4ClosesTheMainWindowAndEscapeDoesNot)
{
    open();
    win->activateWindow();
    // Focus and shortcuts need an active window, which a test run without a window manager does
    // not grant by itself.
    QApplication::setActiveWindow(win.get());
    QWidget* focus = ctl<QListWidget>("input_FileListBox");
    focus->setFocus();
    // Escape is tried first, because after Ctrl+F4 there would be no open window left to try it
    // on.
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(win->isVisible());
    QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(win->isVisible());
}

namespace {
// The converter's dialogs by keyboard alone: Tab reaches each button and
// Return or keypad Enter presses it, Enter in an edit presses nothing but the
// settings' OK, and Escape leaves; Tab leaves the report's text, so its OK is
// reached and Return on it closes the report.
TEST_F(ConverterWindow, ItsDialogsAreWorkedAndLeftByKeyboard)
{
    // enter_in_edit names the one button that Enter in an edit may press; a null pointer means
    // that it may press none.
    const struct {
        const char* window;
        testenv::WindowMaker make;
        const char* enter_in_edit;
    } rows[] = {{"settings", [] { return std::make_unique<Tsettings_Form>(); }, "ok_btn"},
                {"report", [] { return std::make_unique<Treport_Form>(); }, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window);
        // The walk records what the keys did as lines of text, and the second call keeps those
        // that break the rules. An empty remainder is a pass; otherwise the whole walk is printed
        // as well.
        const QStringList lines = testenv::keyboardWalk(row.make);
        const QStringList wrong = testenv::unexpectedKeys(lines, row.enter_in_edit);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString() << "\nof\n"
                                     << lines.join(QLatin1Char('\n')).toStdString();
    }
}
} // namespace
