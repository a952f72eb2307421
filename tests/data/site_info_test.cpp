// The site-information window driven through its controls against a fresh
// catalogue: notes, the coordinate forms, the map link and page, saving,
// export settings and the read history.

#include "catalogue_fixture.h"
#include "common/paste_keys.h"
#include "common/habits.h"
#include "common/user_numbers.h"
#include "core/FormatSettings.h"
#include "data/image_flow.h"
#include "data/site_info.h"
#include "data/site_info_view.h"
#include "data/site_manager.h"
#include "data/sqlite_wrap.h"
#include "key_edits.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QTimer>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QWheelEvent>

#include <qcustomplot.h>

#include <algorithm>

namespace {

using cattest::CatalogueTest;

// A read of the history as the test states it: date, time of day, battery.
struct Read {
    int y, mo, d, h, mi;
    double battery;
    double key() const { return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0, 0); }
};

class SiteInfoWindow : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        platform::setPromptService(prompts);
        platform::setOpener(opener);
        form = std::make_unique<Tsite_info_form>();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        platform::setPromptService(nullptr);
        platform::setOpener(nullptr);
        T_Site_Manager::resetInstance();
        CatalogueTest::TearDown();
    }
    template <class W> W* w(const char* name)
    {
        auto* found = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    void openHistoryPage()
    {
        auto* pages = w<QTabWidget>("PageControl");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(pages->indexOf(w<QWidget>("connect_history_Sheet"))).center());
    }
    static void storeHistory(int sn, const std::vector<Read>& reads)
    {
        T_Read_Connect_History h;
        for (const Read& r : reads) {
            T_ReadConnect e;
            e.f_Date = EncodeDate(r.y, r.mo, r.d);
            e.f_Time = EncodeTime(r.h, r.mi, 0, 0);
            e.f_Battery = r.battery;
            h.add_hsitory_entry(e);
        }
        db().set_connect_history_by_SN(sn, h);
    }
    QString memo() { return w<QPlainTextEdit>("note_memo")->toPlainText(); }
    // The notes the grid lists (an empty row stands for none).
    size_t noteCount()
    {
        auto* grid = w<QTableWidget>("chronology_Grid");
        size_t n = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            n += grid->item(r, 1) && !grid->item(r, 1)->text().isEmpty();
        return n;
    }
    void chooseFormat(int index)
    {
        auto* combo = w<QComboBox>("coordFormat_combo");
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    std::unique_ptr<Tsite_info_form> form;
};

TEST_F(SiteInfoWindow, AddTypeCancelKeepsTheNewNoteAndRestoresItsText)
{
    form->set_sn(1234);
    click("notes_add");
    ASSERT_EQ(noteCount(), 1u);
    EXPECT_TRUE(w<QToolButton>("notes_confirm")->isEnabled());
    EXPECT_FALSE(w<QToolButton>("notes_cancel")->isHidden());
    QTest::keyClicks(w<QPlainTextEdit>("note_memo"), QStringLiteral("pump"));
    EXPECT_TRUE(form->ed_mode());
    click("notes_cancel");
    EXPECT_EQ(memo(), QString());
    EXPECT_EQ(noteCount(), 1u);
    EXPECT_FALSE(w<QToolButton>("notes_confirm")->isEnabled());
    EXPECT_TRUE(w<QToolButton>("notes_confirm")->isChecked());
    EXPECT_TRUE(w<QToolButton>("notes_cancel")->isHidden());

    // Add and Cancel with nothing typed takes the note back.
    click("notes_add");
    EXPECT_EQ(noteCount(), 2u);
    click("notes_cancel");
    EXPECT_EQ(noteCount(), 1u);
    EXPECT_EQ(form->chronology_index(), 0);
}

TEST_F(SiteInfoWindow, ConfirmedNotesReachTheCatalogueWhenAnotherSerialIsShown)
{
    form->set_sn(1234);
    click("notes_add");
    QTest::keyClicks(w<QPlainTextEdit>("note_memo"), QStringLiteral("well; cleaned"));
    click("notes_confirm");
    EXPECT_EQ(w<QTableWidget>("chronology_Grid")->rowCount(), 1);
    EXPECT_EQ(w<QTableWidget>("chronology_Grid")->item(0, 0)->text(), QStringLiteral("0"));
    EXPECT_EQ(cli("select count(*) from location_notes"), QStringLiteral("0"));
    form->set_sn(99);
    EXPECT_EQ(cli("select remark from location_notes"), QStringLiteral("well&semicolon cleaned"));
    form->set_sn(1234);
    EXPECT_EQ(memo(), QStringLiteral("well; cleaned"));

    // Delete asks first; No keeps the note.
    prompts->pushResult(platform::mrNo);
    click("notes_del");
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.startsWith(QStringLiteral("Do you want to delete the entry of\n\r")));
    EXPECT_EQ(noteCount(), 1u);
    prompts->pushResult(platform::mrYes);
    click("notes_del");
    EXPECT_EQ(noteCount(), 0u);
}

TEST_F(SiteInfoWindow, CoordinateFormsConvertBothWaysAndRefuseInvalidText)
{
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        TFormatSettings fs;
        fs.DecimalSeparator = sep;
        ScopedFormatSettings scoped(fs);
        Tsite_info_form local;
        local.show();
        auto* lat = local.findChild<QLineEdit*>(QStringLiteral("latitudeFloat_edit"));
        auto* lon = local.findChild<QLineEdit*>(QStringLiteral("longitudeFloat_edit"));
        auto* latDeg = local.findChild<QLineEdit*>(QStringLiteral("latitudeDegree_edit"));
        auto* lonDeg = local.findChild<QLineEdit*>(QStringLiteral("longitudeDegree_edit"));
        auto* combo = local.findChild<QComboBox*>(QStringLiteral("coordFormat_combo"));
        auto choose = [combo](int i) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
        };
        lat->setText(QStringLiteral("47") + sep + QStringLiteral("5"));
        lon->setText(QStringLiteral("-8") + sep + QStringLiteral("25"));
        choose(Tsite_info_form::kDegreeFormat);
        EXPECT_EQ(latDeg->text(), QStringLiteral("047\u00B0 30' 00") + sep + QStringLiteral("000000\" N"));
        EXPECT_EQ(lonDeg->text(), QStringLiteral("008\u00B0 15' 00") + sep + QStringLiteral("000000\" W"));
        EXPECT_TRUE(lat->isHidden());
        EXPECT_FALSE(latDeg->isHidden());
        latDeg->setText(QStringLiteral("012\u00B0 07' 30") + sep + QStringLiteral("000000\" S"));
        choose(Tsite_info_form::kFloatFormat);
        EXPECT_EQ(lat->text(), QStringLiteral("-12") + sep + QStringLiteral("125"));
        EXPECT_EQ(lon->text(), QStringLiteral("-8") + sep + QStringLiteral("25"));

        const qsizetype asked = prompts->requests.size();
        lon->setText(QStringLiteral("8x"));
        choose(Tsite_info_form::kDegreeFormat);
        ASSERT_EQ(prompts->requests.size(), asked + 1);
        EXPECT_TRUE(prompts->requests.back().text.startsWith(QStringLiteral("Invalid value\nLongitude: '8x'")));
        EXPECT_EQ(prompts->requests.back().icon, platform::PromptIcon::Warning);
        // The decimal form stays, and so does the format that names it.
        EXPECT_FALSE(lon->isHidden());
        EXPECT_EQ(combo->currentIndex(), Tsite_info_form::kFloatFormat);
        EXPECT_EQ(latDeg->text(), QStringLiteral("012\u00B0 07' 30") + sep + QStringLiteral("000000\" S"));
    }
}

// Switching the coordinate format with a field that has no value keeps the form shown and tells
// which field and the shape wanted, in either habit: an emptied field, a half-typed one, an
// emptied degree field. (A text with two readings is read as the one on the globe.)
TEST_F(SiteInfoWindow, TheFormatSwitchNamesTheFieldWithoutValueAndTheShape)
{
    for (const QChar sep : testenv::bothSeparators) {
        const testenv::Habit habit(sep);
        const struct {
            bool degree; // the form shown when the switch is chosen
            const char* edit;
            const char* other; // the other field of that form
            QString typed;
            QString told; // after "Invalid value" and a line break
        } cases[] = {
            {false, "latitudeFloat_edit", "longitudeFloat_edit", QString(),
             "Latitude: '' is not in the form " + habit.shape()},
            {false, "longitudeFloat_edit", "latitudeFloat_edit", "-", "Longitude: '-' is not in the form " + habit.shape()},
            {true, "latitudeDegree_edit", "longitudeDegree_edit", QString(), "Latitude: '"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE((c.edit + QStringLiteral(" '") + c.typed + "' under " + habit.sep).toStdString());
            Tsite_info_form local;
            local.show();
            auto* combo = local.findChild<QComboBox*>(QStringLiteral("coordFormat_combo"));
            auto* edit = local.findChild<QLineEdit*>(QLatin1String(c.edit));
            auto* other = local.findChild<QLineEdit*>(QLatin1String(c.other));
            testenv::retype(local.findChild<QLineEdit*>(QStringLiteral("latitudeFloat_edit")), "47" + habit.sep + "5");
            testenv::retype(local.findChild<QLineEdit*>(QStringLiteral("longitudeFloat_edit")), "8" + habit.sep + "25");
            if (c.degree)
                QTest::keyClick(combo, Qt::Key_Down);
            ASSERT_EQ(combo->currentIndex(), c.degree ? Tsite_info_form::kDegreeFormat : Tsite_info_form::kFloatFormat);
            const QString kept = other->text();
            testenv::retype(edit, c.typed);
            const QString typed = edit->text();
            const qsizetype asked = prompts->requests.size();
            QTest::keyClick(combo, c.degree ? Qt::Key_Up : Qt::Key_Down);
            ASSERT_EQ(prompts->requests.size(), asked + 1);
            const QString told = prompts->requests.back().text;
            EXPECT_TRUE(told.startsWith("Invalid value\n" + c.told)) << told.toStdString();
            if (c.degree)
                EXPECT_TRUE(told.endsWith("' is not in the form " + site_info_view::degree_initial("N"))) << told.toStdString();
            // The form shown stays as typed, and so does the format that names it.
            EXPECT_EQ(combo->currentIndex(), c.degree ? Tsite_info_form::kDegreeFormat : Tsite_info_form::kFloatFormat);
            EXPECT_FALSE(edit->isHidden());
            EXPECT_EQ(edit->text(), typed);
            EXPECT_EQ(other->text(), kept);
        }
    }
}

TEST_F(SiteInfoWindow, MapLinkCarriesTheWholeSiteNameToTheBrowser)
{
    form->set_sn(1234);
    w<QLineEdit>("namen_ed")->setText(QStringLiteral("Well 3 / East"));
    w<QLineEdit>("latitudeFloat_edit")->setText(QStringLiteral("47.5"));
    w<QLineEdit>("longitudeFloat_edit")->setText(QStringLiteral("8.25"));
    QTest::mouseClick(w<QWidget>("google"), Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 1);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, urllib.parse as u\n"
                            "print(u.parse_qs(u.urlsplit(sys.argv[1]).query, strict_parsing=True)['q'][0], end='')"),
             opener->opened[0].toString(QUrl::FullyEncoded)});
    ASSERT_TRUE(p.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QStringLiteral("47.5,8.25(Well 3 / East - Serial Number: 1234)"));

    // A text that is no number opens nothing and says why.
    w<QLineEdit>("latitudeFloat_edit")->setText(QStringLiteral("-"));
    QTest::mouseClick(w<QWidget>("google"), Qt::LeftButton);
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(prompts->requests.size(), 1);
}

TEST_F(SiteInfoWindow, MapPageIsWrittenBelowTheDataRootAndOpened)
{
    form->set_sn(1234);
    w<QLineEdit>("namen_ed")->setText(QStringLiteral("<Well> & \"Co\""));
    click("google_btn");
    const QString page = cfg->localRoot() + QStringLiteral("/html/googlemaps.html");
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0], QUrl::fromLocalFile(page));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), page});
    ASSERT_TRUE(lint.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(lint.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(lint.readAllStandardError()), QString());
    click("back_btn");
    EXPECT_EQ(w<QTabWidget>("PageControl")->currentIndex(), 0);
}

TEST_F(SiteInfoWindow, SavedSiteAndSettingsComeBackAndRestartLeavesThePictures)
{
    const QString pic = testenv::freshDir(QStringLiteral("pics")) + QStringLiteral("/a.png");
    QImage(40, 20, QImage::Format_RGB32).save(pic);
    form->set_sn(1234);
    w<QLineEdit>("namen_ed")->setText(QStringLiteral("Well; 3"));
    w<QLineEdit>("altitude_edit")->setText(testenv::userNumbers("412.5"));
    prompts->pushPath(pic);
    click("open_image");
    prompts->pushPath(pic);
    click("open_image");
    EXPECT_EQ(form->image_flow()->count(), 1) << "a picture listed already is not listed twice";
    click("save_btn");
    EXPECT_EQ(cli("select image from images"), pic);
    w<QLineEdit>("treshold_ed")->clear();
    w<QCheckBox>("header_check")->setChecked(true);
    click("save_tno_btn");
    EXPECT_EQ(w<QLineEdit>("treshold_ed")->text(), QStringLiteral("0"));
    w<QLineEdit>("sname_ed")->setText(QStringLiteral("Station"));
    click("save_wiski_btn");

    form->restart_gui();
    EXPECT_EQ(w<QLineEdit>("namen_ed")->text(), QString());
    EXPECT_EQ(form->image_flow()->count(), 1);

    form->set_sn(1234);
    EXPECT_EQ(w<QLineEdit>("namen_ed")->text(), QStringLiteral("Well; 3"));
    EXPECT_EQ(w<QLineEdit>("altitude_edit")->text(), testenv::userNumbers("412.5"));
    EXPECT_EQ(form->image_flow()->count(), 1);
    EXPECT_EQ(w<QLineEdit>("sname_ed")->text(), QStringLiteral("Station"));
    EXPECT_TRUE(w<QCheckBox>("header_check")->isChecked());
    EXPECT_EQ(cli("select includeheader || '|' || treshold_value from tno"), QStringLiteral("1|0.0"));
}

TEST_F(SiteInfoWindow, DelftFewsEditsRefuseXmlCharactersWithAHint)
{
    form->set_sn(1234);
    auto* edit = w<QLineEdit>("long_name_ed");
    QTest::keyClicks(edit, QStringLiteral("a<b"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    auto* hint = form->findChild<QLabel*>(QStringLiteral("fHintWindow"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("& < > '  \"  are not allowed in XML")));
    QTest::keyClicks(edit, QStringLiteral("c"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("fHintWindow")), nullptr);
}

TEST_F(SiteInfoWindow, ReadsAreListedAndDrawnAsBars)
{
    form->add_connect_history_item(1234, 87.5);
    const QString line = w<QPlainTextEdit>("connect_memo")->toPlainText();
    EXPECT_TRUE(line.endsWith("\t: " + testenv::userNumbers("87.5") + " %")) << line.toStdString();
    auto* chart = w<QCustomPlot>("connect_Chart");
    auto* bars = qobject_cast<QCPBars*>(chart->plottable(0));
    ASSERT_EQ(bars->data()->size(), 1);
    EXPECT_EQ(bars->data()->at(0)->value, 87.5);
    EXPECT_EQ(cli("select battery from read_connect"), QStringLiteral("87.5"));
}

// A read while another program holds the catalogue, and the program ends
// before it lets go: the read's entry is written at the next start's first look.
TEST_F(SiteInfoWindow, AReadBookedWhileTheCatalogueIsHeldOutlivesTheProgram)
{
    db().add_SN("1234");
    TSQLiteDatabase::set_busy_wait_ms(50);
    {
        TSQLiteDatabase other(path());
        other.exec("begin exclusive");
        try {
            form->add_connect_history_item(1234, 87.5);
        } catch (const std::exception&) {
            // the window's caller tells the user
        }
        form.reset();
        T_Site_Manager::resetInstance();
        other.exec("commit");
    }
    EXPECT_EQ(cli("select count(*) from read_connect"), QStringLiteral("0"));
    form = std::make_unique<Tsite_info_form>();
    form->show();
    form->set_sn(1234);
    EXPECT_EQ(cli("select battery from read_connect"), QStringLiteral("87.5"));
    // Written once: a further look writes it no second time.
    form->set_sn(1234);
    EXPECT_EQ(cli("select count(*) from read_connect"), QStringLiteral("1"));
}

// A bar as the chart draws it: the columns of yellow just above the axis,
// and the top of its yellow at its centre.
struct DrawnBar {
    int left, right, top;
    int centre() const { return (left + right) / 2; }
};

bool yellow(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 100;
}

std::vector<DrawnBar> drawnBars(QCustomPlot* chart)
{
    const QImage img = chart->grab().toImage();
    const QRect area = chart->axisRect()->rect();
    // Clear of the axis's tick marks; every read of the tests is higher.
    const int base = static_cast<int>(chart->yAxis->coordToPixel(10));
    std::vector<DrawnBar> bars;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (!yellow(img.pixel(x, base)))
            continue;
        if (!bars.empty() && bars.back().right == x - 1)
            bars.back().right = x;
        else
            bars.push_back({x, x, 0});
    }
    for (DrawnBar& b : bars) {
        int y = base;
        while (y > area.top() && yellow(img.pixel(b.centre(), y - 1)))
            --y;
        b.top = y;
    }
    return bars;
}

// Each read is its own bar at its own date and time, as high as its battery,
// at whatever span the history has.
TEST_F(SiteInfoWindow, EveryReadOfTheHistoryIsASeparateBarAtItsTime)
{
    const struct {
        const char* name;
        std::vector<Read> reads;
    } cases[] = {
        {"two reads on one day", {{2024, 3, 5, 8, 0, 80}, {2024, 3, 5, 17, 0, 65}}},
        {"consecutive days", {{2024, 3, 5, 12, 0, 90}, {2024, 3, 6, 12, 0, 88}, {2024, 3, 7, 12, 0, 85}}},
        {"one read", {{2024, 3, 5, 10, 30, 70}}},
        {"years apart", {{2019, 1, 1, 9, 0, 95}, {2024, 12, 31, 12, 0, 40}}},
        {"two reads of one day in a history of years",
         {{2019, 1, 1, 9, 0, 95}, {2021, 6, 15, 12, 0, 75}, {2024, 6, 10, 8, 0, 60}, {2024, 6, 10, 17, 0, 55}}},
        {"two reads minutes apart long ago, monthly reads since",
         {{2019, 1, 1, 12, 0, 90},
          {2019, 3, 1, 10, 0, 89},
          {2019, 3, 1, 10, 5, 88},
          {2024, 1, 15, 12, 0, 50},
          {2024, 2, 15, 12, 0, 45},
          {2024, 3, 15, 12, 0, 42}}},
        {"a read an hour after another, weeks after the first",
         {{2024, 5, 1, 12, 0, 99}, {2024, 5, 20, 9, 0, 70}, {2024, 5, 20, 10, 0, 69}}},
        {"weekly reads, two of them an hour apart three weeks before the newest",
         {{2024, 4, 1, 12, 0, 90},
          {2024, 4, 8, 12, 0, 88},
          {2024, 4, 15, 10, 0, 86},
          {2024, 4, 15, 11, 0, 85},
          {2024, 4, 22, 12, 0, 80},
          {2024, 4, 29, 12, 0, 75},
          {2024, 5, 6, 12, 0, 70}}},
    };
    openHistoryPage();
    auto* chart = w<QCustomPlot>("connect_Chart");
    int sn = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++sn;
        form->set_sn(sn); // the serial is known from here on
        storeHistory(sn, c.reads);
        form->set_sn(sn - 1000); // another serial between, so the stored history is read again
        form->set_sn(sn);
        EXPECT_EQ(w<QPlainTextEdit>("connect_memo")->toPlainText().count(QLatin1Char('\n')) + 1,
                  static_cast<int>(c.reads.size()));
        QCoreApplication::processEvents(); // the chart fits the history to its width
        // Each read in sight has a bar of its own, as high as its battery.
        const auto inSight = [&](const Read& r) { return chart->xAxis->range().contains(r.key()); };
        const auto expectOwnBar = [&](const Read& r) {
            const std::vector<DrawnBar> drawn = drawnBars(chart);
            const auto pixel = [&](const Read& other) { return chart->xAxis->coordToPixel(other.key()); };
            const auto bar = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnBar& b) {
                return b.left <= pixel(r) && pixel(r) <= b.right;
            });
            ASSERT_NE(bar, drawn.end()) << "no bar at " << r.y << "-" << r.mo << "-" << r.d << " " << r.h << ":" << r.mi;
            EXPECT_GE(bar->right - bar->left + 1, 3) << "a bar too thin to see";
            EXPECT_NEAR(bar->centre(), pixel(r), 1.5) << "a bar cut at the edge or run into another";
            EXPECT_NEAR(bar->top, chart->yAxis->coordToPixel(r.battery), 2.0);
            for (const Read& other : c.reads)
                if (&other != &r && inSight(other))
                    EXPECT_FALSE(bar->left <= pixel(other) && pixel(other) <= bar->right)
                        << "another read drawn on the same spot";
        };
        // The newest reads are in sight at once.
        EXPECT_TRUE(inSight(c.reads.back()));
        if (c.reads.size() > 1)
            EXPECT_TRUE(inSight(c.reads[c.reads.size() - 2]));
        for (const Read& r : c.reads)
            if (inSight(r))
                expectOwnBar(r);
        // Nothing else is drawn: no bar of a read out of sight reaches in at an edge.
        for (const DrawnBar& b : drawnBars(chart))
            EXPECT_TRUE(std::any_of(c.reads.begin(), c.reads.end(), [&](const Read& r) {
                return inSight(r) && b.left <= chart->xAxis->coordToPixel(r.key()) &&
                       chart->xAxis->coordToPixel(r.key()) <= b.right;
            })) << "a bar at " << b.left << ".." << b.right << " px stands for no read in sight";
        // The oldest read is reached by zooming the time axis out with the wheel.
        const QPoint inChart = chart->axisRect()->rect().center();
        const auto wellInSight = [&](const Read& r) {
            return chart->xAxis->coordToPixel(r.key()) > chart->axisRect()->left() + 20;
        };
        for (int notch = 0; notch < 100 && !wellInSight(c.reads.front()); ++notch) {
            QWheelEvent wheel(inChart, chart->mapToGlobal(inChart), {}, {0, -120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(chart, &wheel);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(wellInSight(c.reads.front()));
        expectOwnBar(c.reads.front());
    }
}

// The main window's read adds a read stamped now; one stored earlier by a
// clock that ran ahead lies after it. The new read is still labelled.
TEST_F(SiteInfoWindow, AReadAddedAfterOneStampedInTheFutureIsLabelled)
{
    openHistoryPage();
    form->set_sn(4321);
    storeHistory(4321, {{2024, 1, 1, 12, 0, 80}, {2040, 6, 1, 12, 0, 70}});
    form->set_sn(1234);
    form->set_sn(4321);
    const QString today = FormatDateTime(FormatSettings().ShortDateFormat, std::trunc(Now()));
    form->add_connect_history_item(4321, 55);
    auto* chart = w<QCustomPlot>("connect_Chart");
    ASSERT_TRUE(chart->xAxis->range().contains(Now()));
    const auto labelledToday = [&] {
        const QVector<QString> labels = chart->xAxis->tickVectorLabels();
        return std::any_of(labels.begin(), labels.end(), [&](const QString& l) { return l.startsWith(today); });
    };
    for (QElapsedTimer t; !t.isValid() || (!labelledToday() && t.elapsed() < 5000);) {
        if (!t.isValid())
            t.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(labelledToday()) << chart->xAxis->tickVectorLabels().join(QLatin1String(" | ")).toStdString();
}

TEST(SiteInfoView, HistoryPlacesEachBarAtItsDateAndTime)
{
    ScopedFormatSettings fs{TFormatSettings{}};
    T_Read_Connect_History h;
    T_ReadConnect r;
    r.f_Date = EncodeDate(2024, 3, 5) + 0.9; // a stored date is whole; the fraction must not count
    r.f_Time = EncodeTime(14, 30, 0, 0);
    r.f_Battery = 61.25;
    h.add_hsitory_entry(r);
    const auto v = site_info_view::history(h);
    ASSERT_EQ(v.x.size(), 1);
    EXPECT_DOUBLE_EQ(v.x[0], EncodeDate(2024, 3, 5) + 14.5 / 24);
    EXPECT_EQ(v.memo[0], QStringLiteral("5 March 2024\t14:30:00\t: 61.25 %"));
    EXPECT_EQ(v.labels[0], QStringLiteral("05.03.2024 14:30:00"));
}

TEST_F(SiteInfoWindow, ACatalogueWithoutTablesIsShownAsAnErrorAndTheWindowGoesOn)
{
    form->set_sn(1234);
    // The catalogue file loses its tables under the open window.
    T_SQLite::resetInstance();
    testenv::writeFile(path(), QByteArray());
    auto* serials = w<QListWidget>("all_serials");
    serials->addItem(QStringLiteral("1234"));
    QListWidgetItem* item = serials->item(serials->count() - 1);
    QTest::mouseClick(serials->viewport(), Qt::LeftButton, {}, serials->visualItemRect(item).center());
    const auto shownAfterClick = prompts->requests.size();
    EXPECT_GE(shownAfterClick, 1u) << "the error is shown";
    w<QLineEdit>("latitudeFloat_edit")->setText(QStringLiteral("47.5"));
    w<QLineEdit>("longitudeFloat_edit")->setText(QStringLiteral("8.25"));
    w<QLineEdit>("altitude_edit")->setText(QStringLiteral("400"));
    click("save_btn"); // stores through the same catalogue: it must not end the program
    EXPECT_GE(prompts->requests.size(), shownAfterClick);
    EXPECT_TRUE(form->isVisible());
}

// ---- under the desktop's locale ------------------------------------------------
// Run by ctest under de_DE, fr_FR, de_CH and en_US (QUARLO_TEST_LOCALE).

class LocaleRoad : public SiteInfoWindow {
protected:
    void retype(const char* name, const QString& text)
    {
        auto* edit = w<QLineEdit>(name);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
};

// Name, position, remark and a picture typed in the user's separator are stored
// (47.5 / 8.25 by hand), come back as typed, and the map link carries them with ".".
TEST_F(LocaleRoad, SiteInfoStoresThePositionAsTypedAndTheMapLinkGetsIt)
{
    const QString sep = FormatSettings().DecimalSeparator;
    const QString pic = testenv::freshDir(QStringLiteral("locale_pics")) + QStringLiteral("/well.png");
    ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(pic));
    form->set_sn(1234);
    retype("namen_ed", QStringLiteral("Brunnen 3"));
    retype("latitudeFloat_edit", QStringLiteral("47") + sep + QStringLiteral("5"));
    retype("longitudeFloat_edit", QStringLiteral("8") + sep + QStringLiteral("25"));
    retype("altitude_edit", QStringLiteral("412") + sep + QStringLiteral("5"));
    QTest::keyClicks(w<QPlainTextEdit>("remark_memo"), QStringLiteral("Schacht offen"));
    prompts->pushPath(pic);
    click("open_image");
    // Saved from the degree form the window has just written.
    chooseFormat(Tsite_info_form::kDegreeFormat);
    click("save_btn");
    for (const auto& r : prompts->requests)
        EXPECT_NE(r.kind, platform::PromptRequest::Kind::Message) << "a box: " << r.text.toStdString();
    EXPECT_EQ(cli("select namen || '|' || latitude || '|' || longitude || '|' || altitude || '|' || "
                  "(instr(remark, 'Schacht offen') > 0) "
                  "from location_info where sn_id = (select sn_id from serials where sn = 1234)"),
              QStringLiteral("Brunnen 3|47.5|8.25|412.5|1"));
    EXPECT_EQ(cli("select image from images"), pic);

    form->restart_gui();
    form->set_sn(1234);
    chooseFormat(Tsite_info_form::kFloatFormat);
    EXPECT_EQ(w<QLineEdit>("latitudeFloat_edit")->text(), QStringLiteral("47") + sep + QStringLiteral("5"));
    EXPECT_EQ(w<QLineEdit>("longitudeFloat_edit")->text(), QStringLiteral("8") + sep + QStringLiteral("25"));
    EXPECT_EQ(form->image_flow()->count(), 1);

    QTest::mouseClick(w<QWidget>("google"), Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_TRUE(QUrlQuery(opener->opened[0]).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("47.5,8.25(Brunnen 3")))
        << opener->opened[0].toString().toStdString();
}

// A degree text with fewer places of seconds than the mask holds is the position it shows
// (47° 30' 30.5" = 47.508472 by hand); one that is not whole is refused with the field's
// name and the shape wanted, and nothing is stored.
TEST_F(LocaleRoad, DegreesAreReadAsShownOrRefusedWithTheFieldAndTheShape)
{
    const QString sep = FormatSettings().DecimalSeparator;
    form->set_sn(1234);
    chooseFormat(Tsite_info_form::kDegreeFormat);
    auto* lat = w<QLineEdit>("latitudeDegree_edit");
    lat->setText(QStringLiteral("047\u00B0 30' 30") + sep + QStringLiteral("5\" N"));
    click("save_btn");
    for (const auto& r : prompts->requests)
        ADD_FAILURE() << "a box: " << r.text.toStdString();
    EXPECT_EQ(cli("select round(latitude, 6) from location_info where sn_id = (select sn_id from serials where sn = "
                  "1234)"),
              QStringLiteral("47.508472"));

    prompts->requests.clear();
    lat->setText(QStringLiteral("047\u00B0 3"));
    click("save_btn");
    ASSERT_EQ(prompts->requests.size(), 1);
    const QString told = prompts->requests[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Latitude: '"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("000\u00B0 00' 00") + sep + QStringLiteral("000000\" N")))
        << told.toStdString();
    EXPECT_EQ(cli("select round(latitude, 6) from location_info where sn_id = (select sn_id from serials where sn = "
                  "1234)"),
              QStringLiteral("47.508472"));
}

// A degree position typed by keys wherever the click put the cursor is the position typed
// (47° 30' 30.5" N = 47.508472, 8° 15' 10.8" E = 8.253 by hand), in every layout of the
// seconds; a coordinate outside its range is refused by name and nothing is stored.
TEST_F(LocaleRoad, DegreesTypedByKeysAreTakenAsTypedAndOutOfRangeIsRefused)
{
    const QString sep = FormatSettings().DecimalSeparator;
    const QString stored =
        QStringLiteral("select round(latitude, 6) || '|' || round(longitude, 6) from location_info where sn_id = "
                       "(select sn_id from serials where sn = 1234)");
    form->set_sn(1234);
    chooseFormat(Tsite_info_form::kDegreeFormat);
    auto* lat = w<QLineEdit>("latitudeDegree_edit");
    auto* lon = w<QLineEdit>("longitudeDegree_edit");
    const auto typeInto = [](QLineEdit* edit, bool selectAll, const QString& text) {
        testenv::clickBefore(edit, 0);
        if (selectAll)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        testenv::typeKeys(edit, text);
    };
    for (const bool selectAll : {false, true}) {
        SCOPED_TRACE(selectAll ? "all selected first" : "a click on the first digit");
        prompts->requests.clear();
        typeInto(lat, selectAll, QStringLiteral("47\u00B0 30' 30") + sep + QStringLiteral("5\" N"));
        typeInto(lon, selectAll, QStringLiteral("8\u00B0 15' 10") + sep + QStringLiteral("8\" E"));
        EXPECT_EQ(lat->text(), QStringLiteral("047\u00B0 30' 30") + sep + QStringLiteral("500000\" N"));
        click("save_btn");
        for (const auto& r : prompts->requests)
            ADD_FAILURE() << "a box: " << r.text.toStdString();
        EXPECT_EQ(cli(stored), QStringLiteral("47.508472|8.253"));
        cli("update location_info set latitude = 0, longitude = 0");
    }
    cli("update location_info set latitude = 1, longitude = 2");
    const struct {
        QLineEdit* edit;
        QString typed;
        const char* field;
        const char* range;
    } outside[] = {{lat, QStringLiteral("95\u00B0"), "Latitude: ", "-90 to 90"},
                   {lon, QStringLiteral("181\u00B0"), "Longitude: ", "-180 to 180"}};
    for (const auto& o : outside) {
        typeInto(lat, false, QStringLiteral("47\u00B0"));
        typeInto(lon, false, QStringLiteral("8\u00B0"));
        prompts->requests.clear();
        typeInto(o.edit, false, o.typed);
        click("save_btn");
        ASSERT_EQ(prompts->requests.size(), 1u);
        const QString told = prompts->requests[0].text;
        EXPECT_TRUE(told.startsWith(QLatin1String(o.field)) && told.contains(QLatin1String(o.range)))
            << told.toStdString();
        EXPECT_EQ(cli(stored), QStringLiteral("1.0|2.0"));
    }
}

// One click into a degree field showing 048° 30' N / 008° 15' E, nothing selected, and digits typed:
// the field holds the digits typed, never mixed with those it showed (by hand: 12° 15' = 12.25,
// 8° 3' = 8.05, 8° 15' 5" = 8.251389); a decimal mark of either habit in the degrees or minutes makes
// them a decimal number (47,5° = 47.5, 30,5' = 48° 30' 30" = 48.508333), never digits moved into the
// seconds (a second mark adds nothing, Backspace over the mark goes back to the whole number: 4,<-5
// is 045° 00' = 45); minutes beyond 59 are refused by name and nothing is stored.
TEST_F(LocaleRoad, DigitsTypedAfterAClickReplaceWhatTheDegreeFieldHeld)
{
    const QString sep = FormatSettings().DecimalSeparator;
    const QString stored =
        QStringLiteral("select round(latitude, 6) || '|' || round(longitude, 6) from location_info where sn_id = "
                       "(select sn_id from serials where sn = 1234)");
    form->set_sn(1234);
    const struct {
        const char* edit;
        int at;           // the click: before this character
        const char* keys; // "\b" is Backspace
        const char* want; // stored latitude|longitude, or empty for a refusal
    } cases[] = {
        {"longitudeDegree_edit", 0, "12", "48.5|12.25"},
        {"longitudeDegree_edit", 1, "12", "48.5|12.25"},
        {"latitudeDegree_edit", 0, "47", "47.5|8.25"},
        {"longitudeDegree_edit", 5, "3", "48.5|8.05"},
        {"longitudeDegree_edit", 6, "45", "48.5|8.75"},
        {"longitudeDegree_edit", 9, "5", "48.5|8.251389"},
        {"latitudeDegree_edit", 1, "1\b2", "2.5|8.25"},
        {"latitudeDegree_edit", 5, "75", ""},
        // A decimal mark in the degrees or minutes, either habit's: a decimal degree or minute.
        {"latitudeDegree_edit", 0, "47,5", "47.5|8.25"},
        {"latitudeDegree_edit", 0, "47.5", "47.5|8.25"},
        {"longitudeDegree_edit", 0, "12,75", "48.5|12.75"},
        {"longitudeDegree_edit", 0, "12.75", "48.5|12.75"},
        {"longitudeDegree_edit", 1, "9.5", "48.5|9.5"},
        {"longitudeDegree_edit", 5, ",5", "48.5|8.5"},
        {"latitudeDegree_edit", 5, "30,5", "48.508333|8.25"},
        {"latitudeDegree_edit", 0, "47,123456789", "47.123457|8.25"},
        {"latitudeDegree_edit", 0, "47,58\b", "47.5|8.25"},
        // A second mark adds nothing; Backspace over the mark takes the whole number up again.
        {"latitudeDegree_edit", 0, "47,5,5", "47.55|8.25"},
        {"latitudeDegree_edit", 0, "47,,5", "47.5|8.25"},
        {"latitudeDegree_edit", 0, "4,\b5", "45.0|8.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " at " + std::to_string(c.at) + " typed " + c.keys);
        chooseFormat(Tsite_info_form::kFloatFormat);
        w<QLineEdit>("latitudeFloat_edit")->setText(QStringLiteral("48") + sep + QStringLiteral("5"));
        w<QLineEdit>("longitudeFloat_edit")->setText(QStringLiteral("8") + sep + QStringLiteral("25"));
        chooseFormat(Tsite_info_form::kDegreeFormat);
        cli("update location_info set latitude = 1, longitude = 2");
        auto* edit = w<QLineEdit>(c.edit);
        edit->setFocus(Qt::MouseFocusReason);
        testenv::clickBefore(edit, c.at);
        ASSERT_FALSE(edit->hasSelectedText());
        for (const QChar k : QString::fromLatin1(c.keys))
            if (k == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                testenv::typeKeys(edit, QString(k));
        prompts->requests.clear();
        click("save_btn");
        if (*c.want) {
            for (const auto& r : prompts->requests)
                ADD_FAILURE() << "a box: " << r.text.toStdString();
            EXPECT_EQ(cli(stored), QLatin1String(c.want));
        } else {
            ASSERT_EQ(prompts->requests.size(), 1u);
            EXPECT_TRUE(prompts->requests[0].text.startsWith(QStringLiteral("Latitude: '048\u00B0 75'")))
                << prompts->requests[0].text.toStdString();
            EXPECT_EQ(cli(stored), QStringLiteral("1.0|2.0"));
        }
    }
}

// The other roads into a degree field showing 048° 30' N / 008° 15' E: a paste after a click is
// taken as the same digits typed (12° 15' = 12.25); the hemisphere letter is typed with or without
// Shift, a west longitude or south latitude is negative, the poles and the date line are in
// range (by hand: 90° 00' N = 90, 180° W = -180); a digit typed past the seconds never takes the
// letter's place; a letter of the other axis is refused aloud and nothing is stored.
TEST_F(LocaleRoad, PastedDigitsAndTheHemisphereLetterAreTheDegreeTypedOrRefused)
{
    const QString sep = FormatSettings().DecimalSeparator;
    const QString stored =
        QStringLiteral("select round(latitude, 6) || '|' || round(longitude, 6) from location_info where sn_id = "
                       "(select sn_id from serials where sn = 1234)");
    form->set_sn(1234);
    const int letter = int(site_info_view::degree_initial(QStringLiteral("N")).size()) - 1;
    const struct {
        const char* edit;
        int at;            // the click: before this character
        const char* keys;  // typed by keys; "^V" is Ctrl+V and "^M" the field's menu's Paste, with "12" (or what follows "^V") on the clipboard
        const char* want;  // stored latitude|longitude, or empty for a refusal
    } cases[] = {
        {"longitudeDegree_edit", 0, "^V", "48.5|12.25"},
        {"longitudeDegree_edit", 0, "^M", "48.5|12.25"},
        {"latitudeDegree_edit", 0, "^V47,5", "47.5|8.25"},
        {"longitudeDegree_edit", 0, "^V12.75", "48.5|12.75"},
        {"longitudeDegree_edit", letter, "w", "48.5|-8.25"},
        {"latitudeDegree_edit", letter, "s", "-48.5|8.25"},
        {"latitudeDegree_edit", 0, "0900000000000", "90.0|8.25"},
        {"longitudeDegree_edit", 0, "1800000000000W", "48.5|-180.0"},
        {"longitudeDegree_edit", 0, "18000000000000", "48.5|180.0"}, // the last digit has no place
        {"latitudeDegree_edit", letter, "W", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " at " + std::to_string(c.at) + " typed " + c.keys);
        chooseFormat(Tsite_info_form::kFloatFormat);
        w<QLineEdit>("latitudeFloat_edit")->setText(QStringLiteral("48") + sep + QStringLiteral("5"));
        w<QLineEdit>("longitudeFloat_edit")->setText(QStringLiteral("8") + sep + QStringLiteral("25"));
        chooseFormat(Tsite_info_form::kDegreeFormat);
        cli("update location_info set latitude = 1, longitude = 2");
        auto* edit = w<QLineEdit>(c.edit);
        edit->setFocus(Qt::MouseFocusReason);
        testenv::clickBefore(edit, c.at);
        ASSERT_FALSE(edit->hasSelectedText());
        if (QLatin1String(c.keys).startsWith(QLatin1String("^V"))) {
            const QString pasted = QString::fromLatin1(c.keys).mid(2);
            QGuiApplication::clipboard()->setText(pasted.isEmpty() ? QStringLiteral("12") : pasted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (QLatin1String(c.keys) == QLatin1String("^M")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("12"));
            bool pasted = false;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QAction* paste = menu ? menu->findChild<QAction*>(QStringLiteral("edit-paste")) : nullptr;
                if (paste) {
                    pasted = true;
                    paste->trigger();
                }
                if (menu)
                    menu->close();
            });
            QContextMenuEvent opened(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(edit, &opened);
            ASSERT_TRUE(pasted) << "the field's menu has no Paste";
        } else {
            testenv::typeKeys(edit, QString::fromLatin1(c.keys));
        }
        prompts->requests.clear();
        click("save_btn");
        if (*c.want) {
            for (const auto& r : prompts->requests)
                ADD_FAILURE() << "a box: " << r.text.toStdString();
            EXPECT_EQ(cli(stored), QLatin1String(c.want)) << edit->text().toStdString();
        } else {
            ASSERT_EQ(prompts->requests.size(), 1u) << edit->text().toStdString();
            EXPECT_TRUE(prompts->requests[0].text.startsWith(QStringLiteral("Latitude: ")))
                << prompts->requests[0].text.toStdString();
            EXPECT_EQ(cli(stored), QStringLiteral("1.0|2.0"));
        }
    }
}

// In the decimal form a coordinate in the other habit has one reading that is a coordinate
// ("47.123" under a decimal comma, "8,123" under a decimal point): that one is stored; a
// coordinate outside its range is refused by name.
TEST_F(LocaleRoad, DecimalCoordinatesTakeTheOneReadingInRangeAndRefuseTheRest)
{
    const QChar other = FormatSettings().DecimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    form->set_sn(1234);
    retype("latitudeFloat_edit", QStringLiteral("47") + other + QStringLiteral("123"));
    retype("longitudeFloat_edit", QStringLiteral("-8") + other + QStringLiteral("123"));
    click("save_btn");
    for (const auto& r : prompts->requests)
        ADD_FAILURE() << "a box: " << r.text.toStdString();
    const QString stored = QStringLiteral("select latitude || '|' || longitude from location_info where sn_id = "
                                          "(select sn_id from serials where sn = 1234)");
    EXPECT_EQ(cli(stored), QStringLiteral("47.123|-8.123"));
    retype("longitudeFloat_edit", QStringLiteral("-180") + FormatSettings().DecimalSeparator + QStringLiteral("5"));
    click("save_btn");
    ASSERT_EQ(prompts->requests.size(), 1u);
    EXPECT_TRUE(prompts->requests[0].text.startsWith(QStringLiteral("Longitude: '-180")))
        << prompts->requests[0].text.toStdString();
    EXPECT_EQ(cli(stored), QStringLiteral("47.123|-8.123"));
}

} // namespace

TEST_F(SiteInfoWindow, SaveButtonsWaitForASerialNumber)
{
    const char* buttons[] = {"save_btn", "save_delft_btn", "save_wiski_btn", "save_tno_btn"};
    for (const char* b : buttons)
        EXPECT_FALSE(w<QPushButton>(b)->isEnabled()) << b;
    click("save_btn"); // a disabled button stores nothing
    EXPECT_EQ(cli("select count(*) from location_info where sn_id < 0"), QStringLiteral("0"));
    form->set_sn(1234);
    for (const char* b : buttons)
        EXPECT_TRUE(w<QPushButton>(b)->isEnabled()) << b;
    form->restart_gui();
    for (const char* b : buttons)
        EXPECT_FALSE(w<QPushButton>(b)->isEnabled()) << b;
}

TEST_F(SiteInfoWindow, APasteWithoutTextChangesNoMemo)
{
    form->set_sn(1234);
    click("notes_add");
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(*form, editable), QStringList());
    EXPECT_GE(editable, 1);
}
