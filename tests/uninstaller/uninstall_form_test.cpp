// The data uninstaller on a data root of its own: what each mode ticks, what
// the grid lists, and that removal takes exactly the chosen categories and
// nothing outside the data root.

#include "config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "platform/prompt.h"
#include "test_env.h"
#include "uninstaller/uninstall_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QApplication>
#include <QToolButton>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

class QuietLog : public TLogSettingsSource {
public:
    TLogSettings load() override { return {}; }
    void storeMode(TCategory, TMode) override {}
};

// Every path below `dir`, links not followed, relative to `dir`.
QSet<QString> tree(const QString& dir)
{
    QSet<QString> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.insert(QDir(dir).relativeFilePath(it.next()));
    return out;
}

// What the programs write: a configuration (UTF-16 with a byte-order mark), a
// print template, and an export that shares their extension.
QByteArray utf16(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}
const QByteArray kConfiguration =
    utf16("<?xml version=\"1.0\"?>\r\n<MeasureConfig xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n<Transmitters>\r\n</Transmitters>\r\n</MeasureConfig>\r\n");
const QByteArray kTemplate = utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<print_template>\n  <print_elements>\n"
                                   "  </print_elements>\n</print_template>\n");
const QByteArray kXmlExport = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TimeSeries><series/></TimeSeries>\n";

class Uninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = std::make_unique<testenv::ScopedConfig>();
        TIniHandler::setProfile(TIniProfile::Uninstaller);
        TLogFile::destroyInstance();
        TLogFile::setSettingsSource(std::make_shared<QuietLog>());
        TTranslator::resetInstance();
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
        root = TIniHandler::getInstance().userdirectory();
        outside = config->base + "/outside";
        populate();
    }
    void TearDown() override
    {
        form.reset();
        platform::setPromptService(nullptr);
        TLogFile::destroyInstance();
        TLogFile::setSettingsSource(nullptr);
        TTranslator::resetInstance();
        config.reset();
    }

    void file(const QString& rel, const QByteArray& bytes = "x")
    {
        ASSERT_TRUE(testenv::writeFile(root + "/" + rel, bytes));
    }

    void populate()
    {
        file("extra.txt");
        file(".hidden-file");
        file("configurations/a.xml", kConfiguration);
        file("configurations/sub/b.xml", kConfiguration);
        file("logs/log.txt");
        file("logs/old/x.txt");
        file("templates/t.xml", kTemplate);
        file("templates/sub/u.xml", kTemplate);
        file("data/rec.WZ5", "12345");
        file("data/back/rec.WZ5");
        file("data/.hidden/skip.WZ5");
        file("data_export/CSV1/c.csv");
        file("data_export/GWBase/gw.txt");
        file("EJU/e.EJU");
        file("graphics/g.bmp");
        file("help/h.html");
        file("SQLite/quarlo5.db3");
        testenv::writeFile(outside + "/keep.txt", "keep");
    }

    // A fresh data root and settings, as at the start.
    void repopulate()
    {
        form.reset();
        TIniHandler::resetInstance();
        QDir(root).removeRecursively();
        populate();
    }

    Tunistall_form& open()
    {
        form = std::make_unique<Tunistall_form>();
        form->show();
        return *form;
    }
    template <typename T> T* ctl(const char* name) const
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // All ten ticked in the customized mode and their deletion asked for,
    // answered No: the question's text.
    QString allTenQuestion()
    {
        open();
        ctl<QRadioButton>("cust_radio")->click();
        ctl<QPushButton>("sel_all")->click();
        prompts->pushResult(platform::mrNo);
        ctl<QPushButton>("unistallButton")->click();
        EXPECT_EQ(prompts->requests.size(), 1);
        return prompts->requests.isEmpty() ? QString() : prompts->requests.back().text;
    }
    QCheckBox* box(int tag) const { return ctl<QCheckBox>(kCategories[tag - 1].checkName); }
    QList<int> tickedTags() const
    {
        QList<int> t;
        for (const auto& c : kCategories)
            if (box(c.tag)->isChecked())
                t << c.tag;
        return t;
    }
    QStringList gridColumn(int col) const
    {
        auto* g = ctl<QTableWidget>("Grid");
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, col) ? g->item(r, col)->text() : QString());
        return out;
    }

    std::unique_ptr<testenv::ScopedConfig> config;
    std::shared_ptr<platform::ScriptedPrompts> prompts;
    std::unique_ptr<Tunistall_form> form;
    QString root;
    QString outside;
};

TEST_F(Uninstall, ProceedDeletesExactlyTheStandardCategoriesWithoutAQuestion)
{
    open();
    EXPECT_EQ(tickedTags(), (QList<int>{1, 2, 8, 10}));
    EXPECT_EQ(form->size(), QSize(544, 258));
    EXPECT_FALSE(ctl<QWidget>("advanced_panel")->isVisible());
    EXPECT_EQ(ctl<QLabel>("info_lbl")->text(), "Total Files : 2"); // the templates, ticked last

    const QSet<QString> before = tree(config->base);
    const QString r = QDir(config->base).relativeFilePath(root);
    QSet<QString> expected;
    for (const QString& p : before) {
        const QString inRoot = p.startsWith(r + "/") ? p.mid(r.size() + 1) : QString();
        const bool rootFile = !inRoot.isEmpty() && !inRoot.contains('/') && !QFileInfo(root + "/" + inRoot).isDir();
        const bool gone = rootFile || inRoot.startsWith("configurations") || inRoot.startsWith("logs") ||
                          inRoot.startsWith("templates");
        if (!gone)
            expected.insert(p);
    }
    ASSERT_TRUE(before.contains(r + "/quarlo5.ini"));
    ASSERT_TRUE(before.contains(r + "/configurations/sub/b.xml"));

    ctl<QPushButton>("proceed_btn")->click();

    EXPECT_TRUE(prompts->requests.isEmpty());
    EXPECT_EQ(tree(config->base), expected);
    EXPECT_FALSE(form->isVisible()); // the program ends
}

// A folder setting that names a place outside the data root (or the root
// itself, the home folder, a relative path) loses nothing there.
TEST_F(Uninstall, FolderSettingsOutsideTheRootAreLeftUntouched)
{
    const QString home = QDir::homePath();
    testenv::writeFile(home + "/home-keep.txt", "keep");
    const QStringList targets{outside, root, home, root + "/..", "relative/conf", "/"};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        TIniHandler::getInstance().file().writeString("general", "ConfigDir", target);
        TIniHandler::getInstance().file().writeString("general", "TemplateDir", target);
        file("data/rec.WZ5");
        open();
        ctl<QPushButton>("proceed_btn")->click();
        EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
        EXPECT_TRUE(QFileInfo::exists(home + "/home-keep.txt"));
        EXPECT_TRUE(QFileInfo::exists(root + "/data/rec.WZ5"));
        // Rebuild what the run removed for the next case.
        testenv::writeFile(root + "/quarlo5.ini", "[general]\r\n");
    }
}

TEST_F(Uninstall, LinksInsideTheRootGoWithoutTheirTargets)
{
    testenv::writeFile(outside + "/dir/inner.txt", "keep");
    ASSERT_TRUE(QFile::link(outside + "/dir", root + "/templates/to-outside"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", root + "/file-link"));
    ASSERT_TRUE(QFile::link(outside, root + "/logs/old/up"));
    // A category folder that is itself a link to a folder outside.
    ASSERT_TRUE(QFile::link(outside + "/dir", root + "/linked-conf"));
    TIniHandler::getInstance().file().writeString("general", "ConfigDir", root + "/linked-conf");
    open();
    ctl<QPushButton>("proceed_btn")->click();

    for (const char* link : {"/templates/to-outside", "/file-link", "/logs/old/up", "/linked-conf"})
        EXPECT_FALSE(QFileInfo(root + link).isSymLink()) << link;
    EXPECT_EQ(tree(outside), (QSet<QString>{"keep.txt", "dir", "dir/inner.txt"}));
}

TEST_F(Uninstall, WhatCannotGoIsNamedAndNotCounted)
{
    TIniHandler::getInstance().file().writeString("general", "ConfigDir", outside);
    file("templates/locked.xml", kTemplate);
    ASSERT_TRUE(QFile::setPermissions(root + "/templates/locked.xml", QFile::ReadOwner));
    open();
    ctl<QRadioButton>("cust_radio")->click();

    // A folder outside the data root: nothing listed, the box and the count line say why.
    ctl<QToolButton>("data_configurations_btn")->click();
    EXPECT_EQ(ctl<QLabel>("info_lbl")->text(),
              "Total Files : 0   Not removed : " + outside + " (lies outside the data folder)");
    EXPECT_EQ(gridColumn(1), QStringList{QString()});
    EXPECT_EQ(box(2)->text(), "Configurations - not removable");
    EXPECT_EQ(box(10)->text(), "Templates");
    // A read-only file is left out of the list and counted apart.
    ctl<QToolButton>("data_templates_btn")->click();
    EXPECT_EQ(ctl<QLabel>("info_lbl")->text(), "Total Files : 2   Not removed : 1 read-only files");
    EXPECT_EQ(gridColumn(1), (QStringList{"t.xml", "u.xml"}));

    ctl<QPushButton>("sel_all")->click();
    prompts->pushResult(platform::mrYes);
    ctl<QPushButton>("unistallButton")->click();
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(root + "/templates/locked.xml"));
    EXPECT_FALSE(QFileInfo::exists(root + "/templates/t.xml"));
}

TEST_F(Uninstall, CustomizedModeListsEachCategoryAndDeletesAfterConfirmation)
{
    open();
    ctl<QRadioButton>("cust_radio")->click();
    EXPECT_TRUE(tickedTags().isEmpty());
    EXPECT_EQ(form->size(), QSize(962, 538));
    EXPECT_TRUE(ctl<QWidget>("advanced_panel")->isVisible());

    // Measuring data: with subfolders, hidden ones skipped, files first.
    ctl<QToolButton>("data_settings_btn")->click();
    EXPECT_EQ(ctl<QLabel>("info_lbl")->text(), "Total Files : 2");
    EXPECT_EQ(gridColumn(0), (QStringList{"1", "2"}));
    EXPECT_EQ(gridColumn(1), (QStringList{"rec.WZ5", "rec.WZ5"}));
    EXPECT_EQ(gridColumn(3), (QStringList{"5", "1"}));
    EXPECT_EQ(gridColumn(4), (QStringList{root + "/data/", root + "/data/back/"}));
    const QString stamp = gridColumn(2)[0];
    EXPECT_TRUE(StrToDateTime(stamp).has_value()) << stamp.toStdString();
    auto* g = ctl<QTableWidget>("Grid");
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), "Filename");
    EXPECT_EQ(g->columnWidth(4), 500);

    // Configurations: the listing names what the removal takes, its subfolders too.
    ctl<QToolButton>("data_configurations_btn")->click();
    EXPECT_EQ(gridColumn(1), (QStringList{"a.xml", "b.xml"}));
    ctl<QToolButton>("data_help_btn")->click();
    EXPECT_EQ(gridColumn(1), QStringList{"h.html"});

    // Ticking shows the ticked category.
    box(7)->click();
    EXPECT_EQ(gridColumn(1), QStringList{"e.EJU"});
    prompts->pushResult(platform::mrNo);
    ctl<QPushButton>("unistallButton")->click();
    EXPECT_TRUE(QFileInfo::exists(root + "/EJU/e.EJU"));

    const QSet<QString> before = tree(root);
    prompts->pushResult(platform::mrYes);
    ctl<QPushButton>("unistallButton")->click();
    QSet<QString> expected = before;
    expected.remove("EJU");
    expected.remove("EJU/e.EJU");
    EXPECT_EQ(tree(root), expected);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Uninstall, NoCategoryTickedAsksWhetherToQuit)
{
    open();
    ctl<QRadioButton>("cust_radio")->click();
    const QSet<QString> before = tree(config->base);
    prompts->pushResult(platform::mrNo);
    ctl<QPushButton>("unistallButton")->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, "No category is selected. Do you wish to quit program ?");
    EXPECT_TRUE(form->isVisible());
    prompts->pushResult(platform::mrYes);
    ctl<QPushButton>("unistallButton")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(tree(config->base), before);
}

// Escape leaves the window as its close box does, in either mode with every category ticked:
// no question, nothing deleted.
TEST_F(Uninstall, EscapeClosesTheWindowAndDeletesNothing)
{
    for (const bool customized : {false, true}) {
        SCOPED_TRACE(customized ? "customized" : "standard");
        open();
        const QSet<QString> before = tree(config->base);
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        if (customized) {
            ctl<QRadioButton>("cust_radio")->click();
            ctl<QPushButton>("sel_all")->click();
            ctl<QPushButton>("unistallButton")->setFocus(Qt::TabFocusReason);
        } else {
            ctl<QPushButton>("proceed_btn")->setFocus(Qt::TabFocusReason);
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.get(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(prompts->requests.isEmpty());
        EXPECT_EQ(tree(config->base), before);
    }
}

TEST_F(Uninstall, BackReturnsToTheStandardSelection)
{
    open();
    ctl<QRadioButton>("cust_radio")->click();
    ctl<QPushButton>("sel_all")->click();
    EXPECT_EQ(tickedTags().size(), 10);
    EXPECT_EQ(ctl<QPushButton>("back_btn")->text(), "<< Back");
    ctl<QPushButton>("back_btn")->click();
    EXPECT_TRUE(ctl<QRadioButton>("std_radio")->isChecked());
    EXPECT_EQ(tickedTags(), (QList<int>{1, 2, 8, 10}));
    EXPECT_EQ(form->size(), QSize(544, 258));
    EXPECT_FALSE(ctl<QWidget>("advanced_panel")->isVisible());
}

TEST_F(Uninstall, AllTenRemoveTheRootAndAFreshStartListsANewIni)
{
    open();
    ctl<QRadioButton>("cust_radio")->click();
    ctl<QPushButton>("sel_all")->click();
    prompts->pushResult(platform::mrYes);
    ctl<QPushButton>("unistallButton")->click();
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));

    form.reset();
    TIniHandler::resetInstance();
    open();
    EXPECT_TRUE(QFileInfo::exists(root + "/quarlo5.ini"));
    EXPECT_TRUE(QFileInfo(root + "/templates").isDir());
    const T_Found_List& settings = form->category_lists()[0].files;
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].info.name, "quarlo5.ini");
}

// The measuring data moved out of the data root, recordings left behind in
// its "data" folder (a name clash, a locked folder): the category says it
// cannot go and lists nothing, yet all ten remove the root with them. Before
// the question the grid and the question list what the root removal takes,
// recordings first.
TEST_F(Uninstall, AllTenListWhatTheRootRemovalTakesRecordingsFirstBeforeTheQuestion)
{
    TIniHandler::getInstance().file().writeString("general", "exportdir", outside + "/moved");
    testenv::writeFile(outside + "/moved/new.WZ5", "moved");
    open();
    ctl<QRadioButton>("cust_radio")->click();
    ctl<QToolButton>("data_settings_btn")->click();
    EXPECT_EQ(box(3)->text(), "Measuring Data - not removable");
    EXPECT_TRUE(ctl<QLabel>("info_lbl")->text().startsWith("Total Files : 0 "));

    ctl<QPushButton>("sel_all")->click();
    const QSet<QString> before = tree(config->base);
    prompts->pushResult(platform::mrNo);
    ctl<QPushButton>("unistallButton")->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    const QString question = prompts->requests[0].text;
    const QStringList taken{root + "/data/.hidden/skip.WZ5", root + "/data/back/rec.WZ5", root + "/data/rec.WZ5",
                            root + "/data_export/GWBase/gw.txt"};
    EXPECT_TRUE(question.startsWith(root + " : removed with the data folder, Total Files : 4\n" + taken.join('\n') +
                                    "\n\n"))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith("Please confirm to delete selected files and directories !"));
    EXPECT_EQ(gridColumn(1), (QStringList{"skip.WZ5", "rec.WZ5", "rec.WZ5", "gw.txt"}));
    EXPECT_EQ(tree(config->base), before); // No keeps everything

    prompts->pushResult(platform::mrYes);
    ctl<QPushButton>("unistallButton")->click();
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(QFileInfo::exists(outside + "/moved/new.WZ5"));
}

// A category's setting may name any folder: the recordings folder (a
// configuration saved beside the recordings), the data root, a subfolder of
// the recordings, a folder of the user's own. Whatever it names, the run
// leaves every recording and back-up copy, and takes exactly the files the
// list names.
class UninstallSettingTargets : public Uninstall {
protected:
    struct Setting {
        int tag;
        const char* section;
        const char* key;
    };
    const std::vector<Setting> settings{{2, "general", "ConfigDir"},    {4, "Text_Converter", "CSV1"},
                                        {5, "general", "GraphicsDir"},  {7, "general", "EJUdir"},
                                        {9, "dbconfig", "sqlitePath"}, {10, "general", "TemplateDir"}};
    const QStringList recordings{"data/rec.WZ5", "data/back/rec.WZ5", "data/.hidden/skip.WZ5", "data/sub/r.WZ5",
                                 "mine/copy.WZ5", "root.WZ5"};

    QStringList targets() const { return {root + "/data", root, root + "/data/sub", root + "/mine"}; }
    void extraFiles()
    {
        for (const QString& r : recordings)
            file(r);
        file("data/beside.xml", kConfiguration); // a configuration saved beside the recordings
        file("data/sub/cfg.xml", kConfiguration);
        file("data/notes.txt");
        file("mine/letter.txt");
        file("mine/plan.xml");
    }
    // The files (not folders) below the root.
    QSet<QString> files() const
    {
        QSet<QString> out;
        for (const QString& p : tree(root))
            if (!QFileInfo(root + "/" + p).isDir() || QFileInfo(root + "/" + p).isSymLink())
                out.insert(p);
        return out;
    }
    QSet<QString> listed(const QList<int>& tags) const
    {
        QSet<QString> out;
        for (int tag : tags)
            for (const T_Found_File& f : form->category_lists()[tag - 1].files)
                out.insert(QDir(root).relativeFilePath(f.path));
        return out;
    }
    void expectRecordingsKept() const
    {
        for (const QString& r : recordings)
            EXPECT_TRUE(QFileInfo::exists(root + "/" + r)) << r.toStdString();
    }
    void reset()
    {
        repopulate();
        extraFiles();
    }
};

TEST_F(UninstallSettingTargets, StandardProceedTakesOnlyTheListedFilesAndNoRecording)
{
    for (const Setting& s : settings) {
        if (s.tag != 2 && s.tag != 10)
            continue; // the standard run's categories with a folder setting
        for (const QString& target : targets()) {
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(s.key, target).toStdString());
            reset();
            TIniHandler::getInstance().file().writeString(s.section, s.key, target);
            open();
            const QSet<QString> before = files();
            const QSet<QString> named = listed({1, 2, 8, 10});
            ctl<QPushButton>("proceed_btn")->click();
            EXPECT_TRUE(prompts->requests.isEmpty());
            expectRecordingsKept();
            EXPECT_EQ(before - files(), named);
            EXPECT_TRUE(QFileInfo(root + "/data").isDir());
        }
    }
}

TEST_F(UninstallSettingTargets, EachCustomizedCategoryTakesWhatItsGridNamesAndNoRecording)
{
    for (const Setting& s : settings) {
        for (const QString& target : targets()) {
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(s.key, target).toStdString());
            reset();
            TIniHandler::getInstance().file().writeString(s.section, s.key, target);
            open();
            ctl<QRadioButton>("cust_radio")->click();
            box(s.tag)->click();
            QSet<QString> shown;
            const QStringList names = gridColumn(1), folders = gridColumn(4);
            for (int i = 0; i < names.size(); ++i)
                if (!names[i].isEmpty())
                    shown.insert(QDir(root).relativeFilePath(folders[i] + names[i]));
            const QSet<QString> before = files();
            prompts->pushResult(platform::mrYes);
            ctl<QPushButton>("unistallButton")->click();
            expectRecordingsKept();
            EXPECT_EQ(before - files(), shown);
            EXPECT_TRUE(QFileInfo(root + "/data").isDir());
        }
    }
}

// A configuration, a template and an XML export share the extension: the
// standard run takes a configuration or a template wherever its setting
// points, and never an export, whichever folder holds it.
TEST_F(Uninstall, StandardProceedTellsAConfigurationFromAnExportByItsContent)
{
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* folder; // below the root
        QSet<QString> gone; // of the files below
    } cases[] = {
        {"configurations saved into the XML export folder", "general", "ConfigDir", "data_export/XML",
         {"data_export/XML/cfg.xml", "templates/t.xml", "templates/sub/u.xml"}},
        {"configurations saved into the export folder", "general", "ConfigDir", "data_export",
         {"templates/t.xml", "templates/sub/u.xml"}},
        {"the XML export pointed at the configurations folder", "Text_Converter", "XML", "configurations",
         {"configurations/a.xml", "templates/t.xml", "templates/sub/u.xml"}},
        {"templates saved into the XML export folder", "general", "TemplateDir", "data_export/XML",
         {"data_export/XML/tpl.xml", "configurations/a.xml", "configurations/sub/b.xml"}},
    };
    const QStringList watched{"data_export/XML/fews.xml", "data_export/AquaInfo/aq.xml",
                              "configurations/fews_export.xml", "data_export/XML/cfg.xml",
                              "data_export/XML/tpl.xml", "configurations/a.xml",
                              "configurations/sub/b.xml", "templates/t.xml",
                              "templates/sub/u.xml"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        repopulate();
        file("data_export/XML/fews.xml", kXmlExport);
        file("data_export/AquaInfo/aq.xml", kXmlExport);
        file("configurations/fews_export.xml", kXmlExport);
        file("data_export/XML/cfg.xml", kConfiguration);
        file("data_export/XML/tpl.xml", kTemplate);
        TIniHandler::getInstance().file().writeString(c.section, c.key, root + "/" + c.folder);
        open();
        ctl<QPushButton>("proceed_btn")->click();
        EXPECT_TRUE(prompts->requests.isEmpty());
        QSet<QString> gone;
        for (const QString& w : watched)
            if (!QFileInfo::exists(root + "/" + w))
                gone << w;
        EXPECT_EQ(gone, c.gone);
    }
}

// Another category's setting naming the data root, or a folder link in
// another category's folder: the standard run takes only what is its own,
// and the settings' category names what it keeps.
TEST_F(Uninstall, StandardProceedLeavesWhatAnotherCategoryOwns)
{
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* folder; // below the root
        const char* owned;  // the other category's file or link, below the root
    } cases[] = {
        {"the catalogue in the data root", "dbconfig", "sqlitePath", "", "quarlo5.db3"},
        {"pictures in the data root", "general", "GraphicsDir", "", "site.png"},
        {"exports in the data root", "Text_Converter", "CSV1", "", "export.csv"},
        {"a folder link in the XML exports that hold configurations", "general", "ConfigDir", "data_export/XML",
         "data_export/XML/archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        repopulate();
        const QString owned = root + "/" + c.owned;
        if (QString(c.owned).endsWith("archive"))
            ASSERT_TRUE(QDir().mkpath(QFileInfo(owned).path()) && QFile::link(outside, owned));
        else
            file(c.owned);
        TIniHandler::getInstance().file().writeString(c.section, c.key, QDir::cleanPath(root + "/" + c.folder));
        open();
        // Named among what the settings' or the configurations' category keeps.
        bool named = false;
        for (int k : {0, 1})
            for (const T_Kept& kept : form->category_lists()[k].kept)
                named = named || kept.path == owned;
        EXPECT_TRUE(named);
        ctl<QPushButton>("proceed_btn")->click();
        EXPECT_TRUE(QFileInfo(owned).exists() || QFileInfo(owned).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(root + "/quarlo5.ini")); // the settings go all the same
        EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    }
}

// Every category's folder setting pointed at the data root and at each
// other category's folder, that category alone ticked and deleted: the files
// directly in the data root (the settings, the user's own beside them) go
// only with the data root's own category, and what goes is what the grid named.
TEST_F(Uninstall, NoCategoryButTheDataRootsTakesTheFilesDirectlyInIt)
{
    const struct {
        int tag;
        const char* section;
        const char* key;
    } settings[] = {{2, "general", "ConfigDir"},   {3, "general", "exportdir"},   {4, "Text_Converter", "CSV1"},
                    {4, "Text_Converter", "HYDRAS"}, {5, "general", "GraphicsDir"}, {7, "general", "EJUdir"},
                    {9, "dbconfig", "sqlitePath"}, {10, "general", "TemplateDir"}};
    const QStringList rootFiles{"quarlo5.ini", "header.txt", "short_names.txt", "extra.txt", ".hidden-file",
                                "letter.txt",  "site.png",   "cfg.xml",         "tpl.xml",   "quarlo5.db3"};
    const auto fill = [&] {
        for (const QString& f : rootFiles)
            file(f, f == "cfg.xml" ? kConfiguration : f == "tpl.xml" ? kTemplate : QByteArray("x"));
        file("data/rec.WZ5");
        file("logs/log.txt");
    };
    // The folders of every category as a fresh start names them.
    fill();
    open();
    QStringList targets;
    std::array<QStringList, kCategoryCount> own;
    for (const T_Uninstall_Category& c : kCategories) {
        own[c.tag - 1] = form->category_lists()[c.tag - 1].folders;
        for (const QString& f : own[c.tag - 1])
            if (!targets.contains(f))
                targets << f;
    }
    ASSERT_TRUE(targets.contains(root));
    ASSERT_GE(targets.size(), 15);
    const auto direct = [&] {
        QSet<QString> out;
        for (const QFileInfo& fi : QDir(root).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            out.insert(fi.fileName());
        return out;
    };
    for (const auto& s : settings) {
        for (const QString& target : targets) {
            if (own[s.tag - 1].contains(target))
                continue; // its own folders
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(s.key, target).toStdString());
            repopulate();
            fill();
            TIniHandler::getInstance().file().writeString(s.section, s.key, target);
            const QSet<QString> before = direct();
            ASSERT_TRUE(before.contains("quarlo5.ini"));
            open();
            ctl<QRadioButton>("cust_radio")->click();
            box(s.tag)->click();
            for (const T_Found_File& f : form->category_lists()[s.tag - 1].files)
                EXPECT_NE(QFileInfo(f.path).absolutePath(), root) << f.path.toStdString();
            prompts->pushResult(platform::mrYes);
            ctl<QPushButton>("unistallButton")->click();
            EXPECT_EQ(direct(), before);
            // With the measuring data at the root, "data" is one of its site folders.
            EXPECT_EQ(QFileInfo::exists(root + "/data/rec.WZ5"), s.tag != 3 || target != root);
        }
    }
    // The data root's own category still takes the programs' files there; the
    // user's, beside a folder another setting names, and the catalogue stay.
    repopulate();
    fill();
    TIniHandler::getInstance().file().writeString("dbconfig", "sqlitePath", root);
    open();
    ctl<QRadioButton>("cust_radio")->click();
    box(9)->click();
    EXPECT_TRUE(ctl<QLabel>("info_lbl")->text().contains("files of the data folder itself"))
        << ctl<QLabel>("info_lbl")->text().toStdString();
    box(1)->click();
    prompts->pushResult(platform::mrYes);
    ctl<QPushButton>("unistallButton")->click();
    const QSet<QString> left = direct();
    EXPECT_FALSE(left.contains("quarlo5.ini"));
    EXPECT_FALSE(left.contains("header.txt"));
    EXPECT_TRUE(left.contains("quarlo5.db3"));
    EXPECT_TRUE(left.contains("letter.txt"));
}

// A folder another setting names as well holds the user's files: the
// standard run takes there only what the programs keep under their own names
// (the settings, the schema script, the channel names; the log and its
// dated copies) and the templates by their content, and leaves the rest.
TEST_F(Uninstall, StandardProceedLeavesTheUserFilesOfAFolderASettingNames)
{
    // Named like the programs' files, but none of them: a back-up, an old
    // copy, a day that never was, another spelling.
    const QStringList user{"export.csv",         "site.png",        "report.pdf",  "notes.txt",
                           "log_notes.txt",      "rec.WZ5",         "quarlo5.sql.bak", "log.txt.old",
                           "header.txt.old",     "log_2026_13_45.txt", "LOG.TXT",   "Log_2026_12_01.txt"};
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* folder;     // the setting's folder, below the root ("" the root)
        const char* userFolder; // where the user's files lie
        bool userFilesGo;       // a data root no setting names loses every file in it
    } cases[] = {
        {"templates folder is the data root", "general", "TemplateDir", "", "", false},
        {"templates in their own folder, the user's files in the root", "general", "TemplateDir", "templates", "",
         true},
        {"the user's files beside the templates", "general", "TemplateDir", "templates", "templates", false},
        {"CSV export folder is the logs folder", "Text_Converter", "CSV1", "logs", "logs", false},
        {"GWBase export folder is the logs folder", "Text_Converter", "GWBase", "logs", "logs", false},
        {"converter output folder is the logs folder", "quarlo_converter", "output_directory", "logs", "logs", false},
        {"GWBase export folder below the logs folder", "Text_Converter", "GWBase", "logs/gw", "logs/gw", false},
        {"converter output folder is the data root", "quarlo_converter", "output_directory", "", "", false},
    };
    // Beside the settings the data root keeps the series looks with their
    // lock and the manual readings' captions.
    const QStringList kept{"quarlo5.sql", "short_names.txt", "quarlo5_graphics.ini", ".quarlo5_graphics.ini.lock",
                           "header.txt",  "rows.txt",        "logs/log_2026_12_01.txt"};
    const QStringList own = kept + QStringList{"quarlo5.ini", "logs/log.txt", "logs/old/x.txt", "templates/t.xml",
                                               "templates/sub/u.xml"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        repopulate();
        const QString dir = QString::fromLatin1(c.userFolder);
        const QString at = dir.isEmpty() ? QString() : dir + "/";
        for (const QString& u : user)
            file(at + u);
        for (const QString& k : kept)
            file(k);
        const bool templatesAtRoot = QString(c.key) == "TemplateDir" && QString(c.folder).isEmpty();
        if (templatesAtRoot)
            file("tpl.xml", kTemplate);
        TIniHandler::getInstance().file().writeString(c.section, c.key, QDir::cleanPath(root + "/" + c.folder));
        open();
        ctl<QPushButton>("proceed_btn")->click();
        EXPECT_TRUE(prompts->requests.isEmpty());
        for (const QString& u : user) {
            const bool goes = c.userFilesGo && !u.endsWith(".WZ5");
            EXPECT_EQ(QFileInfo::exists(root + "/" + at + u), !goes) << (at + u).toStdString();
        }
        for (const QString& o : own) {
            // The old templates folder is no category's once the root is the templates folder.
            const bool stays = templatesAtRoot && o.startsWith("templates/");
            // A logs folder another setting names gives up only the log's own files, not its subfolders.
            const bool logsShared = QString(c.folder) == "logs" && o == "logs/old/x.txt";
            EXPECT_EQ(QFileInfo::exists(root + "/" + o), stays || logsShared) << o.toStdString();
        }
        // A template directly in the data root goes only with the data root's
        // category, which takes only the programs' own files of a root a setting names.
        EXPECT_EQ(QFileInfo::exists(root + "/tpl.xml"), templatesAtRoot);
    }
}

// A category whose setting names another category's folder, or one inside
// it, takes there only its own kind: the recordings, the exports, the pictures or the
// catalogue; the configurations, templates, logs and the catalogue of the
// other categories stay, and so does what no category can tell as its own.
TEST_F(Uninstall, ACategoryPointedAtAnotherCategorysFolderTakesOnlyItsOwnKindThere)
{
    const struct {
        int tag;
        const char* section;
        const char* key;
        const char* own;  // its default folder, below the root
        const char* kind; // the one placed file of its kind
    } settings[] = {{3, "general", "exportdir", "data", "rec.WZ5"},
                    {4, "Text_Converter", "CSV1", "data_export/CSV1", "exp.csv"},
                    {5, "general", "GraphicsDir", "graphics", "pic.png"},
                    {9, "dbconfig", "sqlitePath", "SQLite", "quarlo5.db3"}};
    const QStringList targets{"configurations", "configurations/sub", "data", "data_export/CSV1", "graphics",
                              "logs",           "SQLite",             "templates", "templates/sub",  "EJU"};
    const QList<std::pair<QString, QByteArray>> placed{
        {"cfg.xml", kConfiguration}, {"tpl.xml", kTemplate}, {"log.txt", "x"},     {"pic.png", "x"},
        {"exp.csv", "x"},            {"rec.WZ5", "x"},       {"quarlo5.db3", "x"}, {"notes.odt", "x"}};
    const auto all = [&] {
        QSet<QString> out;
        for (const QString& p : tree(root))
            if (QFileInfo(root + "/" + p).isFile())
                out.insert(p);
        return out;
    };
    for (const auto& s : settings) {
        for (const QString& target : targets) {
            if (target == s.own)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(s.key, target).toStdString());
            repopulate();
            for (const auto& [name, bytes] : placed)
                file(target + "/" + name, bytes);
            TIniHandler::getInstance().file().writeString(s.section, s.key, root + "/" + target);
            const QSet<QString> before = all();
            open();
            ctl<QRadioButton>("cust_radio")->click();
            box(s.tag)->click();
            prompts->pushResult(platform::mrYes);
            ctl<QPushButton>("unistallButton")->click();
            EXPECT_EQ(before - all(), QSet<QString>{target + "/" + s.kind});
        }
    }
}

// "Measuring Data" takes the recordings of the site folders below its folder
// also when that folder is the data root or another category's as well;
// there it takes nothing but the recordings, and nothing directly in the root.
TEST_F(Uninstall, MeasuringDataTakesTheSiteFoldersRecordingsWhereverItsFolderIsShared)
{
    const struct {
        const char* what;
        const char* exportdir;  // below the root ("" the root itself)
        const char* graphics;   // the pictures' setting, below the root; nullptr its own
        bool slash;             // the setting typed with a closing slash
    } cases[] = {
        {"its own folder", "data", nullptr, false},
        {"the data root", "", nullptr, false},
        {"the data root, typed with a slash", "", nullptr, true},
        {"the pictures' folder", "graphics", nullptr, false},
        {"one folder for the recordings and the pictures", "data", "data", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        repopulate();
        const QString wf = QString(c.exportdir).isEmpty() ? QString() : QString(c.exportdir) + "/";
        const QStringList recordings{wf + "Pegel B/r1.WZ5", wf + "Pegel B/deep/r2.WZ5", wf + "back/r1.WZ5"};
        for (const QString& r : recordings)
            file(r);
        file(wf + "Pegel B/site.png");
        file("root.WZ5");
        TIniHandler::getInstance().file().writeString(
            "general", "exportdir", QDir::cleanPath(root + "/" + c.exportdir) + (c.slash ? "/" : ""));
        if (c.graphics)
            TIniHandler::getInstance().file().writeString("general", "GraphicsDir", root + "/" + c.graphics);
        open();
        ctl<QRadioButton>("cust_radio")->click();
        box(3)->click();
        prompts->pushResult(platform::mrYes);
        ctl<QPushButton>("unistallButton")->click();
        for (const QString& r : recordings)
            EXPECT_FALSE(QFileInfo::exists(root + "/" + r)) << r.toStdString();
        EXPECT_TRUE(QFileInfo::exists(root + "/root.WZ5"));
        EXPECT_TRUE(QFileInfo::exists(root + "/quarlo5.ini"));
        for (const char* other : {"configurations/a.xml", "templates/t.xml", "logs/log.txt", "graphics/g.bmp",
                                  "SQLite/quarlo5.db3", "data_export/GWBase/gw.txt", "EJU/e.EJU"})
            EXPECT_TRUE(QFileInfo::exists(root + "/" + other)) << other;
        EXPECT_EQ(QFileInfo::exists(root + "/" + wf + "Pegel B/site.png"), c.graphics || wf != "data/");
    }
}

// An output no category owns (the GWBase and AquaInfo exports, the batch
// converter's files) written into a category's folder stays when that category goes.
TEST_F(Uninstall, ACategorysFolderThatAnOutputNamesGivesUpOnlyTheCategorysKind)
{
    const struct {
        int tag;
        const char* key; // of section "general" or "dbconfig"
        const char* own; // the category's file in that folder
        const char* outputSection;
        const char* outputKey;
        bool tilde; // the output's folder typed from the home folder on, with a closing slash
    } cases[] = {
        {3, "exportdir", "rec.WZ5", "Text_Converter", "GWBase", false},
        {5, "GraphicsDir", "pic.png", "Text_Converter", "AquaInfo", false},
        {9, "sqlitePath", "quarlo5.db3", "quarlo_converter", "output_directory", false},
        {5, "GraphicsDir", "pic.png", "general", "EJUExportdir", false},
        {3, "exportdir", "rec.WZ5", "Text_Converter", "GWBase", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2").arg(c.outputKey, c.tilde ? " with ~" : "").toStdString());
        repopulate();
        const QString folder = root + "/shared";
        file("shared/" + QString(c.own));
        file("shared/out.txt");
        file("shared/sub/out2.txt");
        TIniHandler::getInstance().file().writeString(c.tag == 9 ? "dbconfig" : "general", c.key, folder);
        TIniHandler::getInstance().file().writeString(
            c.outputSection, c.outputKey, c.tilde ? "~/" + QDir::home().relativeFilePath(folder) + "/" : folder);
        open();
        ctl<QRadioButton>("cust_radio")->click();
        box(c.tag)->click();
        prompts->pushResult(platform::mrYes);
        ctl<QPushButton>("unistallButton")->click();
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + c.own));
        EXPECT_TRUE(QFileInfo::exists(folder + "/out.txt"));
        EXPECT_TRUE(QFileInfo::exists(folder + "/sub/out2.txt"));
    }
}

// All ten still remove the data root with the user's files a setting put
// in the logs folder, but the question names them first.
TEST_F(Uninstall, AllTenNameTheUserFilesOfTheLogsFolderBeforeTheQuestion)
{
    TIniHandler::getInstance().file().writeString("Text_Converter", "GWBase", root + "/logs");
    file("logs/export.csv");
    const QString question = allTenQuestion();
    EXPECT_TRUE(question.contains(root + "/logs/export.csv")) << question.toStdString();
    EXPECT_TRUE(QFileInfo::exists(root + "/logs/export.csv"));
}

// Read-only files stay when all ten remove the data root: the question
// counts them apart and does not name them among what goes.
TEST_F(Uninstall, AllTenNameTheReadOnlyFilesTheRootRemovalLeaves)
{
    file("data_export/GWBase/locked.txt");
    ASSERT_TRUE(QFile::setPermissions(root + "/data_export/GWBase/locked.txt", QFile::ReadOwner));
    const QString question = allTenQuestion();
    EXPECT_FALSE(question.contains("locked.txt")) << question.toStdString();
    EXPECT_TRUE(question.contains("Not removed : 1 read-only files")) << question.toStdString();
    EXPECT_FALSE(gridColumn(1).contains("locked.txt"));
    QFile::setPermissions(root + "/data_export/GWBase/locked.txt", QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Uninstall, SharedExportFoldersAreListedTwiceAndSizesPass4GB)
{
    TIniHandler::getInstance().file().writeString("Text_Converter", "CSV2", root + "/data_export/CSV1");
    QFile big(root + "/data_export/CSV1/big.csv");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(5LL * 1024 * 1024 * 1024)); // sparse
    big.close();
    open();
    const T_Found_List& exports = form->category_lists()[3].files;
    ASSERT_EQ(exports.size(), 4u);
    EXPECT_EQ(exports[0].path, exports[2].path);
    ctl<QRadioButton>("cust_radio")->click();
    ctl<QToolButton>("data_export_btn")->click();
    EXPECT_EQ(gridColumn(3)[0], "5368709120");
}

// A folder swapped for a link while the deletion runs (on another thread):
// the files outside carry the names of those inside, so a deletion that
// resolved the path again would find them through the link.
TEST(RemovalThreads, AFolderSwappedForALinkDuringADeleteLeavesEverythingOutside)
{
    constexpr int kRounds = 30;
    constexpr int kFiles = 40;
    for (int round = 0; round < kRounds; ++round) {
        const QString base = testenv::freshDir(QStringLiteral("swap"));
        const QString root = base + "/QUARLO_5";
        const QString outside = base + "/outside";
        const QString sub = root + "/data/sub";
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("/f%1.WZ5").arg(i);
            ASSERT_TRUE(testenv::writeFile(sub + name, "in"));
            ASSERT_TRUE(testenv::writeFile(outside + name, "out"));
            ASSERT_TRUE(testenv::writeFile(sub + QStringLiteral("/d%1").arg(i % 4) + name, "in"));
            ASSERT_TRUE(testenv::writeFile(outside + QStringLiteral("/d%1").arg(i % 4) + name, "out"));
        }
        const QSet<QString> before = tree(outside);

        const T_Removal_Guard guard(root);
        std::array<T_Category_Data, kCategoryCount> data;
        data[2] = scan_category(3, {root + "/data"}, guard);
        ASSERT_EQ(int(data[2].files.size()), 2 * kFiles);
        std::array<bool, kCategoryCount> ticked{};
        ticked[2] = true;

        const QByteArray subPath = QFile::encodeName(sub), moved = subPath + ".moved";
        const QByteArray target = QFile::encodeName(outside);
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop.load()) {
                if (::rename(subPath.constData(), moved.constData()) != 0)
                    continue;
                ::symlink(target.constData(), subPath.constData());
                ::unlink(subPath.constData());
                ::rename(moved.constData(), subPath.constData());
            }
        });
        delete_selected_categories(ticked, data, guard);
        stop = true;
        swapper.join();

        ASSERT_EQ(tree(outside), before) << "round " << round;
        for (const QString& f : before)
            if (QFileInfo(outside + "/" + f).isFile())
                ASSERT_EQ(testenv::readFile(outside + "/" + f), "out") << f.toStdString();
    }
}

TEST(FileGrid, AnEmptyListKeepsOneBlankRow)
{
    const T_File_Grid g = file_grid({});
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_EQ(g.rows[0], QStringList(5, QString()));
    EXPECT_EQ(g.info, "Total Files : 0");
}

} // namespace
