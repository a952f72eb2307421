#include "data/channel_names.h"

#include "as_another_user.h"
#include "config_env.h"
#include "test_env.h"
#include "wz5_bytes.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace wz5test;

namespace {

class ChannelNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_Channel_names::resetInstance();
        QDir().mkpath(cfg);
        QDir().mkpath(root);
    }
    void TearDown() override { T_Channel_names::resetInstance(); }

    // A name file: UTF-16LE with byte-order mark, lines ended by CR LF.
    void put(const QString& path, const QStringList& l) { ASSERT_TRUE(testenv::writeFile(path, lines(l))); }
    QStringList numbered(const QString& prefix, int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << prefix + QString::number(i);
        return out;
    }

    testenv::ScopedConfig config;
    QString cfg = config.programFolder + "/cfg";
    QString root = config.localRoot();
};

TEST_F(ChannelNames, WithoutFilesTheConfigurationNamesApply)
{
    T_Channel_names& n = T_Channel_names::getInstance();
    EXPECT_EQ(n.get_longname_by_index(0), "Pressure Difference");
    EXPECT_EQ(n.get_shortname_by_index(5), "TOB2");
    EXPECT_EQ(n.get_short_names()[14], "CH14");
    EXPECT_EQ(n.get_shortname_by_index(15), "");
}

TEST_F(ChannelNames, ShippedShortNamesWinAndUserLongNamesSurvive)
{
    put(cfg + "/short_names.txt", numbered("S", 15));
    put(cfg + "/long_names.txt", numbered("L", 15));
    put(root + "/short_names.txt", numbered("user", 15));
    put(root + "/long_names.txt", numbered("mine", 15));
    T_Channel_names& n = T_Channel_names::getInstance();
    EXPECT_EQ(n.get_shortname_by_index(3), "S3");
    EXPECT_EQ(n.get_longname_by_index(3), "mine3");
    n.set_long_name("edited", 2);
    T_Channel_names::destroyInstance();
    EXPECT_EQ(T_Channel_names::getInstance().get_longname_by_index(2), "edited");
}

TEST_F(ChannelNames, ShortOrMissingListsArePaddedToFifteen)
{
    put(root + "/long_names.txt", {"only one"});
    put(cfg + "/GSMshort_names_2.txt", numbered("G", 11));
    T_Channel_names& n = T_Channel_names::getInstance();
    EXPECT_EQ(n.get_longname_by_index(0), "only one");
    EXPECT_EQ(n.get_longname_by_index(14), "CH_14");
    EXPECT_EQ(n.gsmTyp(), 0);

    n.set_gsmTyp(2);
    EXPECT_EQ(n.get_shortname_by_index(10), "G10");
    EXPECT_EQ(n.get_shortname_by_index(11), "CH_11");
    EXPECT_EQ(n.get_longname_by_index(4), "CH_4"); // no GSM long-name file
    n.set_gsmTyp(7);
    EXPECT_EQ(n.get_short_names()[0], "CH_0");
    n.set_gsmTyp(-1);
    EXPECT_EQ(n.get_longname_by_index(0), "only one");
}

// Names the user typed in a text editor (UTF-8, with or without its mark, LF or
// CR LF) are the names shown, and the end of the program writes the same names back.
TEST_F(ChannelNames, NamesFromATextEditorAreReadAndKeptAtExit)
{
    const QStringList mine = {"Well level", "Air pressure", QString::fromUtf8("Pegel S\xC3\xBC" "d")};
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"UTF-8, LF", mine.join('\n').toUtf8() + '\n'},
        {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" + mine.join("\r\n").toUtf8() + "\r\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(testenv::writeFile(root + "/long_names.txt", f.bytes));
        ASSERT_TRUE(testenv::writeFile(root + "/alternative_CH_names.txt",
                                       "alternative_channel_description\n" + mine.join('\n').toUtf8()));
        for (int start = 0; start < 2; ++start) {
            T_Channel_names& n = T_Channel_names::getInstance();
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(n.get_longname_by_index(ch), mine[ch]) << "start " << start;
                EXPECT_EQ(n.get_alternative_CH_Name_by_Index(ch), mine[ch]) << "start " << start;
            }
            n.write_alternative_channel_names();
            T_Channel_names::destroyInstance();
        }
    }
}

// A names file the program cannot read as the user wrote it (another text
// encoding, a cut copy, no permission to read it) is shown as no names, and
// neither a name typed in the channel list, the export converter nor the end of
// the program writes over it: the user's names stay.
TEST_F(ChannelNames, AFileItCannotReadIsNeverWrittenOver)
{
    const QStringList mine = {"Pegel S\u00fcd", "Luftdruck"};
    const QByteArray noMark = utf16(mine.join("\r\n") + "\r\n");
    QByteArray bigEndian("\xFE\xFF", 2);
    for (qsizetype i = 0; i + 1 < noMark.size(); i += 2)
        bigEndian.append(noMark[i + 1]).append(noMark[i]);
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QFile::Permissions> mode;
    } files[] = {
        {"Windows-1252", mine.join("\r\n").toLatin1() + "\r\n", {}},
        {"UTF-16LE without its mark", noMark, {}},
        {"UTF-16BE", bigEndian, {}},
        {"UTF-16LE cut inside a letter", lines(mine).chopped(1), {}},
        {"no permission at all", lines(mine), QFile::Permissions()},
        {"permission to write, not to read", lines(mine), QFile::WriteOwner},
    };
    const QString names[] = {root + "/long_names.txt", root + "/alternative_CH_names.txt"};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        for (const QString& path : names)
            ASSERT_TRUE(testenv::writeFile(path, f.bytes));
        {
            testenv::AsAnotherUser nobody;
            const std::shared_ptr<void> readableAgain(nullptr, [&](void*) {
                for (const QString& path : names)
                    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            });
            if (f.mode) {
                for (const QString& path : names)
                    ASSERT_TRUE(QFile::setPermissions(path, *f.mode));
                if (QFile(names[0]).open(QIODevice::ReadOnly))
                    GTEST_SKIP() << "permissions do not bite here";
            }
            T_Channel_names& n = T_Channel_names::getInstance();
            EXPECT_EQ(n.get_longname_by_index(0), "CH_0");
            EXPECT_EQ(n.get_alternative_CH_Name_by_Index(0), "");
            n.set_long_name("typed", 1);
            n.write_channel_names();
            n.write_alternative_channel_names();
            T_Channel_names::destroyInstance();
        }
        for (const QString& path : names)
            EXPECT_EQ(testenv::readFile(path), f.bytes) << path.toStdString();
    }
}

// A GSM set is put in force to name one recording; the user's long_names.txt
// is written from the standard set alone, and an edit goes to the set it was made in.
TEST_F(ChannelNames, AGsmSetInForceNeverReachesTheUsersLongNames)
{
    put(root + "/long_names.txt", numbered("mine", 15));
    put(root + "/GSMlong_names_3.txt", numbered("gsm", 15));
    const QByteArray own = testenv::readFile(root + "/long_names.txt");
    T_Channel_names& n = T_Channel_names::getInstance();

    n.set_gsmTyp(3);
    EXPECT_EQ(n.get_longname_by_index(1), "gsm1");
    n.set_long_name("Pegel GSM", 1);
    n.write_channel_names();
    EXPECT_EQ(testenv::readFile(root + "/long_names.txt"), own);
    EXPECT_TRUE(testenv::readFile(root + "/GSMlong_names_3.txt").startsWith(lines({"gsm0", "Pegel GSM", "gsm2"})));

    n.set_gsmTyp(5); // no file: the padding is shown, and stays unwritten at the end
    T_Channel_names::destroyInstance();
    EXPECT_EQ(testenv::readFile(root + "/long_names.txt"), own);
    EXPECT_FALSE(QFile::exists(root + "/GSMlong_names_5.txt"));

    T_Channel_names& again = T_Channel_names::getInstance();
    again.set_gsmTyp(3);
    again.set_gsmTyp(-1);
    again.set_long_name("Brunnen", 0);
    again.write_channel_names();
    EXPECT_EQ(testenv::readFile(root + "/long_names.txt"), lines(QStringList{"Brunnen"} + numbered("mine", 15).mid(1)));
}

// An export puts the recording's set in force after the converter handed it the alternative
// names typed on its page: going back to the standard set keeps them, unsaved as they are.
TEST_F(ChannelNames, TypedAlternativeNamesOutliveTheStandardSetPutBackInForce)
{
    put(root + "/alternative_WL_names.txt", QStringList{"alternative_channel_description"} + numbered("W", 3));
    put(root + "/alternative_CH_names.txt", QStringList{"alternative_channel_description"} + numbered("A", 15));
    T_Channel_names& n = T_Channel_names::getInstance();
    n.set_alternative_WL_Name_by_Index(0, "Pegel Nord");
    n.set_alternative_CH_Name_by_Index(2, "Luftdruck");
    for (const int set : {3, -1, -1}) {
        n.set_gsmTyp(set);
        EXPECT_EQ(n.get_alternative_WL_Name_by_Index(0), "Pegel Nord");
        EXPECT_EQ(n.get_alternative_CH_Name_by_Index(2), "Luftdruck");
    }
}

TEST_F(ChannelNames, FindsChannelsByName)
{
    T_Channel_names& n = T_Channel_names::getInstance();
    EXPECT_EQ(n.get_chindex_by_name("WL"), 0);
    EXPECT_EQ(n.get_chindex_by_name("p2"), 2);
    EXPECT_EQ(n.get_chindex_by_name("temperature sensor1"), 4);
    EXPECT_EQ(n.get_chindex_by_name("Flow"), -1);
}

TEST_F(ChannelNames, AlternativeNamesSkipTheirHeaderLineAndGrow)
{
    put(cfg + "/alternative_CH_names.txt", QStringList{"alternative_channel_description"} + numbered("A", 15));
    put(cfg + "/alternative_WL_names.txt", numbered("W", 3));
    T_Channel_names& n = T_Channel_names::getInstance();
    EXPECT_EQ(n.get_alternative_CH_Name_by_Index(0), "A0");
    EXPECT_EQ(n.get_alternative_WL_Name_by_Index(0), "W0");
    EXPECT_EQ(n.get_alternative_CH_Name_by_Index(20), "");
    EXPECT_EQ(n.get_alternative_CH_Name_by_Index(-1), "");
    n.set_alternative_CH_Name_by_Index(20, "far");
    EXPECT_EQ(n.get_alternative_CH_Name_by_Index(19), "");
    n.write_alternative_channel_names();
    const QByteArray written = testenv::readFile(root + "/alternative_CH_names.txt");
    EXPECT_TRUE(written.startsWith(lines({"alternative_channel_description", "A0"})));
    EXPECT_TRUE(written.endsWith(utf16("far\r\n")));
}

} // namespace
