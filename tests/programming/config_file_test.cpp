// Saving the pages as a configuration file and loading it back.

#include "programming_fixture.h"

#include "core/OrveltTimeFrame.h"

#include "test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <optional>

using namespace config_record;

namespace {

class ConfigurationFiles : public ProgrammingPages {
protected:
    void SetUp() override
    {
        ProgrammingPages::SetUp();
        dir = testenv::freshDir("configs");
        connectDevice(5, 8, 0x0047);
        device().set_SN(4711);
        device().UserValArr[11] = 0.2f;
        tableOfContents();
        find<QLineEdit>("dev_id_ed")->setText("Well <A> & B");
        find<QPlainTextEdit>("dev_comment")->setPlainText("north & south\n<edge>");
        find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
        find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(900);
        find<QCheckBox>("wl_config_check")->setChecked(true);
        find<QComboBox>("conversion_combo")->setCurrentIndex(1); // descriptor 00 01 00 20: a subnormal single
        find<QLineEdit>("length_B_ed")->setText("12.25");
        find<QLineEdit>("offset_ed")->setText("-0.1");
        find<QLineEdit>("density_ed")->setText("1001.7");
    }
    void save(const QString& path)
    {
        prompts->pushPath(path);
        pages->SaveConfiguration1Click();
    }
    void load(const QString& path)
    {
        prompts->pushPath(path);
        pages->LoadConfiguration1Click();
    }
    // The pages saved as "whole.xml"; its bytes.
    QByteArray savedWhole()
    {
        save(dir + "/whole.xml");
        return testenv::readFile(dir + "/whole.xml");
    }
    QString dir;
};

TEST_F(ConfigurationFiles, UserValuesSurviveBitForBitAndTextsAreEscaped)
{
    const QString path = dir + "/well.xml";
    save(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(TIniHandler::getInstance().config_Dir(), dir);
    const std::array<float, 12> saved = setup().UserValArr;
    EXPECT_EQ(bytes_of(saved[1]), (Bytes4{0, 1, 0, 32}));
    const QString text = testenv::readUtf16File(path);
    EXPECT_TRUE(text.contains("Well &lt;A&gt; &amp; B"));
    EXPECT_TRUE(text.contains("north &amp; south"));

    // the pages change, the file brings them back
    find<QLineEdit>("dev_id_ed")->setText("other");
    find<QPlainTextEdit>("dev_comment")->clear();
    find<QCheckBox>("wl_config_check")->setChecked(false);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(5);
    load(dir + "/well.xml");
    EXPECT_EQ(prompts->requests.size(), 2); // the two file dialogs, no message
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(setup().UserValArr[std::size_t(i)]),
                  std::bit_cast<std::uint32_t>(saved[std::size_t(i)]))
            << i;
    // The logger's record holds what the logger said: a loaded file never reaches it.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(device().UserValArr[std::size_t(i)], 0.0f) << i;
    EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "Well <A> & B");
    EXPECT_EQ(find<QPlainTextEdit>("dev_comment")->toPlainText(), "north & south\n<edge>");
    EXPECT_TRUE(find<QCheckBox>("wl_config_check")->isChecked());
    EXPECT_EQ(find<QComboBox>("conversion_combo")->currentIndex(), 1);
    EXPECT_EQ(find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 900u);
    EXPECT_EQ(setup().SN(), 4711);
    EXPECT_TRUE(host->calls.contains("build_channel_lists"));
    EXPECT_TRUE(host->calls.contains("set_waterlevel_graf_case"));

    // packing the loaded pages again gives the same bytes
    ASSERT_TRUE(pages->build_device_configuration(false));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(setup().UserValArr[std::size_t(i)]),
                  std::bit_cast<std::uint32_t>(saved[std::size_t(i)]))
            << i;
}

// "Save configuration" writes over a configuration or makes a new file, and
// over no file the programs keep or recording the dialog may return, also
// through a link.
TEST_F(ConfigurationFiles, ASaveReplacesOnlyAConfiguration)
{
    const QByteArray first = savedWhole();
    ASSERT_TRUE(testenv::writeFile(dir + "/r.WZ5", first)); // a recording's header reads as a configuration
    ASSERT_TRUE(QFile::link(dir + "/r.WZ5", dir + "/link.xml"));
    const QString settings = TIniHandler::getInstance().fileName();
    for (const QString& path : {dir + "/r.WZ5", dir + "/link.xml", settings}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = testenv::readFile(path);
        prompts->requests.clear();
        save(path);
        EXPECT_EQ(testenv::readFile(path), before);
        ASSERT_EQ(prompts->requests.size(), 2); // the dialog and the refusal
        EXPECT_TRUE(prompts->requests[1].text.contains("never replaces it")) << prompts->requests[1].text.toStdString();
    }
    find<QLineEdit>("dev_id_ed")->setText("Changed");
    save(dir + "/whole.xml");
    EXPECT_NE(testenv::readFile(dir + "/whole.xml"), first);
}

TEST_F(ConfigurationFiles, FileOfAnotherLoggerKeepsTheConnectedIdentity)
{
    const QString path = dir + "/template.xml";
    save(path);
    // another logger of the same kind: it keeps its own serial number, memory and channels
    device().set_SN(99);
    device().last_physical_Page = 8191;
    device().AvailableChannels = 0x0007;
    tableOfContents();
    load(path);
    EXPECT_EQ(setup().SN(), 99);
    EXPECT_EQ(setup().last_physical_Page, 8191);
    EXPECT_EQ(setup().AvailableChannels, 0x0007);
    EXPECT_EQ(setup().RecFixCounter, 900u);
    EXPECT_EQ(device().RecFixCounter, 0u) << "the logger's record holds what the logger said";

    // a logger of another group refuses the file and stays as it was
    device().Group = 6;
    device().RecFixCounter = 1;
    tableOfContents();
    prompts->requests.clear();
    load(path);
    ASSERT_EQ(prompts->requests.size(), 2);
    EXPECT_TRUE(prompts->requests[1].text.contains("group 8"));
    EXPECT_EQ(setup().RecFixCounter, 1u);

    // cancelling either dialog changes nothing; loading keeps the folder of the last save
    const QString before = TIniHandler::getInstance().config_Dir();
    load({});
    save({});
    EXPECT_EQ(TIniHandler::getInstance().config_Dir(), before);
}

TEST_F(ConfigurationFiles, FileLackingRecordElementsIsRefusedAndThePagesStay)
{
    const QString path = dir + "/whole.xml";
    save(path);
    // The same file without its user value 3 and its record mode.
    const QByteArray raw = testenv::readFile(path);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& l) {
                                   return l.contains("<User_Value_3>") || l.contains("<RecordModus>");
                               }),
                lines.end());
    text = lines.join(QStringLiteral("\r\n"));
    QByteArray cut = raw.left(2);
    cut.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(testenv::writeFile(dir + "/cut.xml", cut));

    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(5);
    find<QLineEdit>("dev_id_ed")->setText("as it was");
    const auto before = setup().UserValArr;
    prompts->requests.clear();
    load(dir + "/cut.xml");
    ASSERT_EQ(prompts->requests.size(), 2); // the open dialog, then the message
    EXPECT_TRUE(prompts->requests[1].text.contains("User_Value_3")) << prompts->requests[1].text.toStdString();
    EXPECT_TRUE(prompts->requests[1].text.contains("RecordModus"));
    EXPECT_FALSE(prompts->requests[1].text.contains("User_Value_4"));
    EXPECT_EQ(find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 5u);
    EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "as it was");
    EXPECT_EQ(setup().UserValArr, before);
}

// The saved file with one element's text replaced.
QByteArray withElement(const QByteArray& raw, const QString& name, const QString& text)
{
    QString doc = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    const QRegularExpression element("<" + name + ">[^<]*</" + name + ">");
    EXPECT_TRUE(doc.contains(element)) << name.toStdString();
    doc.replace(element, "<" + name + ">" + text + "</" + name + ">");
    QByteArray out = raw.left(2);
    out.append(reinterpret_cast<const char*>(doc.utf16()), doc.size() * 2);
    return out;
}

// A value the logger keeps as a 32-bit float, given as no number or beyond the
// float's range, is refused when the file is loaded, naming the element; the
// pages and the connected logger stay as they were.
TEST_F(ConfigurationFiles, AValueTheLoggerCannotKeepIsRefusedNamingItsElement)
{
    const QByteArray raw = savedWhole();
    const struct {
        const char* element;
        const char* text;
    } refused[] = {
        {"User_Value_3", "1E39"}, {"User_Value_3", "-1E39"}, {"User_Value_11", "1E300"}, {"RecordVal1", "NaN"},
        {"RecordVal1", "1E300"},  {"RecordVal2", "high"},    {"RecordVal2", "-INF"},     {"RecordVal2", ""},
    };
    device().RecVal1 = 12.5f;
    device().RecVal2 = -3.0f;
    tableOfContents();
    find<QLineEdit>("dev_id_ed")->setText("as it was");
    const auto before = setup().UserValArr;
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.element) + " = " + c.text);
        ASSERT_TRUE(testenv::writeFile(dir + "/bad.xml", withElement(raw, c.element, c.text)));
        prompts->requests.clear();
        load(dir + "/bad.xml");
        ASSERT_EQ(prompts->requests.size(), 2); // the open dialog, then the message
        const QString told = prompts->requests[1].text;
        EXPECT_TRUE(told.contains(
            QString("\"%1\" in the element %2, which is no number from -3.4E38 to 3.4E38").arg(c.text, c.element)))
            << told.toStdString();
        EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "as it was");
        EXPECT_EQ(setup().UserValArr, before);
        EXPECT_EQ(setup().RecVal1, 12.5f);
        EXPECT_EQ(setup().RecVal2, -3.0f);
    }
    // At the bound the value is taken.
    ASSERT_TRUE(testenv::writeFile(dir + "/edge.xml",
                                   withElement(withElement(raw, "RecordVal1", "-3.4E38"), "User_Value_9", "3.4E38")));
    prompts->requests.clear();
    load(dir + "/edge.xml");
    ASSERT_EQ(prompts->requests.size(), 1) << prompts->requests.back().text.toStdString();
    EXPECT_EQ(setup().RecVal1, -3.4e38f);
    EXPECT_EQ(setup().UserValArr[9], 3.4e38f);
}

// A number in a file is read one way by the load's check and by its reader: white
// space around it (an editor's re-indent) and an exponent are the file's number;
// any other text is refused naming its element, and the logger's value stays.
TEST_F(ConfigurationFiles, ANumberInAFileIsTheFilesNumberOrRefusedByName)
{
    const QByteArray raw = savedWhole();
    const struct {
        const char* element;
        const char* text;
        std::optional<float> read; // nothing: refused
    } cases[] = {
        {"User_Value_3", "\r\n            5\r\n        ", 5.0f},
        {"RecordVal1", "\r\n    7.5\r\n  ", 7.5f},
        {"RecordVal1", "\t5", 5.0f},
        {"RecordVal2", "1e3", 1000.0f},
        {"RecordVal2", "2.5E-1", 0.25f},
        {"RecordVal1", "0x10", std::nullopt},
        {"RecordVal1", "7\u00A05", 75.0f}, // a group mark, as "'" and blanks are
        {"User_Value_9", "1.2.3", std::nullopt},
        {"RecordVal2", "0,25", 0.25f},         // written where "," is the decimal separator
        {"RecordVal1", "1,000", 1.0f}, // 1 written with three decimals where "," is the separator
        {"User_Value_9", "-2,500", -2.5f},
        {"RecordVal1", "1'000.5", 1000.5f},
        {"RecordVal2", "1,125", 1.125f}, // three decimals, written where "," is the separator
        {"RecordVal2", "5 mm", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = " + c.text);
        device().RecVal1 = 12.5f;
        device().RecVal2 = -3.0f;
        device().UserValArr[3] = 114.0f;
        device().UserValArr[9] = 0.0f;
        tableOfContents();
        const auto before = setup().UserValArr;
        ASSERT_TRUE(testenv::writeFile(dir + "/one.xml", withElement(raw, c.element, QString::fromUtf8(c.text))));
        prompts->requests.clear();
        load(dir + "/one.xml");
        const QString name = QString::fromLatin1(c.element);
        const float got = name == "RecordVal1"   ? setup().RecVal1
                          : name == "RecordVal2" ? setup().RecVal2
                                                 : setup().UserValArr[name.mid(11).toUInt()];
        if (c.read) {
            ASSERT_EQ(prompts->requests.size(), 1) << prompts->requests.back().text.toStdString();
            EXPECT_EQ(got, *c.read);
        } else {
            ASSERT_EQ(prompts->requests.size(), 2); // the open dialog, then the message
            EXPECT_TRUE(prompts->requests[1].text.contains(QStringLiteral("in the element ") + name))
                << prompts->requests[1].text.toStdString();
            EXPECT_EQ(setup().UserValArr, before);
            EXPECT_EQ(setup().RecVal1, 12.5f);
            EXPECT_EQ(setup().RecVal2, -3.0f);
        }
    }
}

// A flag is TRUE or FALSE as written, 1 or 0 or either word in any letter case as older
// files and editors leave it, with white space around; any other text is refused naming
// its element, and the pages stay.
TEST_F(ConfigurationFiles, AFlagInAFileIsTrueOrFalseOrRefusedByName)
{
    const QByteArray raw = savedWhole();
    const struct {
        const char* element;
        const char* text;
        std::optional<bool> read; // nothing: refused
    } cases[] = {
        {"CircularMemory", "FALSE", false},        {"CircularMemory", "\r\n    FALSE\r\n  ", false},
        {"CircularMemory", "false", false},        {"CircularMemory", "0", false},
        {"CircularMemory", " TRUE ", true},        {"CircularMemory", "1", true},
        {"CircularMemory", "NO", std::nullopt},    {"CircularMemory", "", std::nullopt},
        {"WaterLevel", "\r\n  TRUE\r\n", true},    {"WaterLevel", "yes", std::nullopt},
        {"UseTable", "\r\n      1\r\n    ", true}, {"UseTable", "TRUE", true},
        {"UseTable", "2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = " + c.text);
        const QString name = QString::fromLatin1(c.element);
        // the pages stand opposite to what the file says
        const bool opposite = !c.read.value_or(false);
        device().set_write_logging_table(opposite);
        tableOfContents();
        pages->findChild<QWidget*>(opposite ? "dev_mem_group_0" : "dev_mem_group_1")->setProperty("checked", true);
        find<QCheckBox>("wl_config_check")->setChecked(opposite);
        find<QLineEdit>("dev_id_ed")->setText("as it was");
        ASSERT_TRUE(testenv::writeFile(dir + "/flag.xml", withElement(raw, name, QString::fromUtf8(c.text))));
        prompts->requests.clear();
        load(dir + "/flag.xml");
        if (!c.read) {
            ASSERT_EQ(prompts->requests.size(), 2); // the open dialog, then the message
            EXPECT_TRUE(prompts->requests[1].text.contains(QStringLiteral("\"%1\"").arg(name)))
                << prompts->requests[1].text.toStdString();
            EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "as it was");
            continue;
        }
        ASSERT_EQ(prompts->requests.size(), 1) << prompts->requests.back().text.toStdString();
        if (name == "CircularMemory")
            EXPECT_EQ(find<QWidget>("dev_mem_group_0")->property("checked").toBool(), *c.read);
        else if (name == "WaterLevel")
            EXPECT_EQ(find<QCheckBox>("wl_config_check")->isChecked(), *c.read);
        else
            EXPECT_EQ(setup().write_logging_table(), *c.read);
    }
}

// The conversion and the form-factor class are positions in the pages' lists: four
// conversions, "-" and classes I to VI (-1 for none); any other number is refused naming
// its element, and the pages stay.
TEST_F(ConfigurationFiles, AChoiceInAFileIsOneOfItsListOrRefusedByName)
{
    const QByteArray raw = savedWhole();
    const struct {
        const char* element;
        const char* text;
        bool taken;
    } cases[] = {
        {"Conversion", "\r\n    1\r\n  ", true}, {"Conversion", "4", false},  {"Conversion", "-1", false},
        {"FormFactor", "-1", true},               {"FormFactor", "6", true},   {"FormFactor", "7", false},
        {"FormFactor", "-2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = " + c.text);
        find<QLineEdit>("dev_id_ed")->setText("as it was");
        ASSERT_TRUE(testenv::writeFile(dir + "/choice.xml", withElement(raw, c.element, QString::fromUtf8(c.text))));
        prompts->requests.clear();
        load(dir + "/choice.xml");
        if (c.taken) {
            ASSERT_EQ(prompts->requests.size(), 1) << prompts->requests.back().text.toStdString();
            EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "Well <A> & B");
            continue;
        }
        ASSERT_EQ(prompts->requests.size(), 2); // the open dialog, then the message
        EXPECT_TRUE(prompts->requests[1].text.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.element))))
            << prompts->requests[1].text.toStdString();
        EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), "as it was");
    }
}

} // namespace
