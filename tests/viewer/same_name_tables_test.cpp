// Two files of one name from two folders (one logger's record, read at two
// times) loaded together: each gets its own table, docked or floating, shows
// its own readings, is told apart by its folder, and keeps its table when the
// other file leaves the viewer.

#include "common/user_numbers.h"
#include "viewer_fixture.h"

#include "viewer/new_viewer.h"
#include "viewer/table_window.h"
#include "viewer/viewer_chart.h"

#include <QCheckBox>
#include <cmath>
#include <QDir>
#include <QFrame>
#include <QKeySequence>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace same_name_tables {

using viewertest::ViewerPromptTest;

class SameNameTables : public ViewerPromptTest {
protected:
    // "r1.WZ5" in `sub`: the record 555_1_2012_05_31_14_05_00, P1 reading
    // `first` bar and then `first` + 1 bar.
    QString r1_in(const QString& sub, double first)
    {
        T_MesuredData r = wz5test::recording(0x0002);
        r.device_info.SN = 555;
        r.record_number = "555_1_2012_05_31_14_05_00";
        r.time_list().clear();
        for (int i = 0; i < 2; ++i) {
            auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
            m->add_ch_and_val({1, first + i});
            r.add_time_mark(std::move(m));
        }
        QDir().mkpath(folder + "/" + sub);
        const QString path = folder + "/" + sub + "/r1.WZ5";
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        return path;
    }

    static QToolButton* button(Tnew_viewer_form& v, const QString& name)
    {
        auto* b = v.findChild<QToolButton*>(name);
        if (!b)
            ADD_FAILURE() << "no button " << name.toStdString();
        return b;
    }

    // The first P1 reading a table window shows.
    static QString first_reading(QWidget* table)
    {
        auto* grid = table ? table->findChild<QTableView*>("data_grid") : nullptr;
        return grid ? grid->model()->index(0, 4).data().toString() : QStringLiteral("no table");
    }

    // The table a user reads: the docked page in front, or the floating window of that title.
    static QWidget* table_titled(Tnew_viewer_form& v, bool floating, const QString& title)
    {
        if (!floating) {
            QTabWidget* pages = v.table_page_control();
            const int i = pages->currentIndex();
            return pages->tabText(i).remove('&') == title ? pages->widget(i) : nullptr;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Tany_table_from*>(w) && w->isVisible() && w->windowTitle() == title)
                return w;
        return nullptr;
    }
};

TEST_F(SameNameTables, EachFileHasItsOwnTableShowingItsOwnReadings)
{
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        viewertest::reset_singletons();
        const QString a = r1_in("A", 1.375), b = r1_in("B", 2.625);
        Tnew_viewer_form v;
        v.resize(1200, 800);
        v.show();
        v.findChild<QCheckBox*>("floating_CheckBox")->setChecked(floating);
        v.load_file_from_main(a);
        v.load_file_from_main(b);
        ASSERT_EQ(loaded().count(), 2);
        QTabWidget* pages = v.table_page_control();

        // The table button of each file's panel opens that file's table; both
        // captions would read "555_1_2012_05_31_14_05_00 r1.WZ5", so each names its folder.
        QTest::mouseClick(button(v, "t_0"), Qt::LeftButton);
        QTest::mouseClick(button(v, "t_1"), Qt::LeftButton);
        for (const auto& [k, reading, path] :
             {std::tuple{0, testenv::userNumbers("1.375"), a}, std::tuple{1, testenv::userNumbers("2.625"), b}}) {
            QTest::mouseClick(button(v, "t_" + QString::number(k)), Qt::LeftButton);
            const QString title = "555_1_2012_05_31_14_05_00 " + QDir::toNativeSeparators(path);
            EXPECT_EQ(first_reading(table_titled(v, floating, title)), reading) << "file " << k;
        }
        EXPECT_EQ(v.table_generator().count(), 2);
        EXPECT_EQ(pages->count(), floating ? 1 : 3) << "the calculation list and two tables";

        // The pointer on the second file's second reading in the chart selects
        // that reading in the second file's table, not in the first's.
        const QString title_a = "555_1_2012_05_31_14_05_00 " + QDir::toNativeSeparators(a);
        const QString title_b = "555_1_2012_05_31_14_05_00 " + QDir::toNativeSeparators(b);
        QTest::mouseClick(button(v, "t_0"), Qt::LeftButton);
        const QCPGraph* p1 = v.chart()->series("S_1_555_1_2012_05_31_14_05_00_1");
        ASSERT_TRUE(p1);
        const auto point = p1->data()->at(1);
        const QPoint px(int(std::lround(p1->keyAxis()->coordToPixel(point->key))),
                        int(std::lround(p1->valueAxis()->coordToPixel(point->value))));
        QApplication::processEvents();
        QTest::mouseMove(v.chart(), QPoint(1, 1)); // from elsewhere: a move to where the pointer is is none
        QTest::mouseMove(v.chart(), px);
        QApplication::processEvents();
        QWidget* table_b = table_titled(v, floating, title_b);
        ASSERT_TRUE(table_b) << "the second file's table (in front, when docked)";
        const QTableView* grid_b = table_b->findChild<QTableView*>("data_grid");
        EXPECT_EQ(grid_b->currentIndex(), grid_b->model()->index(1, 4));
        const QTableView* grid_a = v.table_generator().find(0)->findChild<QTableView*>("data_grid");
        EXPECT_NE(grid_a, grid_b);
        EXPECT_FALSE(grid_a->currentIndex().isValid()) << "nothing selected in the first file's table";

        // "Show Tables in floating Window" ticked and cleared again: each table
        // floats and comes back as its own page, in the order of the files.
        if (!floating) {
            auto* box = v.findChild<QCheckBox*>("floating_CheckBox");
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            EXPECT_EQ(pages->count(), 1);
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            ASSERT_EQ(pages->count(), 3);
            EXPECT_EQ(pages->tabText(1).remove('&'), title_a);
            EXPECT_EQ(first_reading(pages->widget(1)), testenv::userNumbers("1.375"));
            EXPECT_EQ(pages->tabText(2).remove('&'), title_b);
            EXPECT_EQ(first_reading(pages->widget(2)), testenv::userNumbers("2.625"));
        }

        // A double click on the first file's panel brings its own page forward.
        if (!floating) {
            pages->setCurrentIndex(0);
            QTest::mouseDClick(v.findChild<QFrame*>("record_panel_0"), Qt::LeftButton);
            EXPECT_EQ(first_reading(pages->currentWidget()), testenv::userNumbers("1.375"));
        }

        // The first file leaves the viewer: its table goes, the other's stays,
        // back to the plain caption.
        prompts->pushResult(platform::mrYes);
        QTest::mouseClick(button(v, "remove_record_btn_0"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(loaded().count(), 1);
        EXPECT_EQ(v.table_generator().count(), 1);
        EXPECT_EQ(pages->count(), floating ? 1 : 2);
        QTest::mouseClick(button(v, "t_0"), Qt::LeftButton);
        EXPECT_EQ(first_reading(table_titled(v, floating, "555_1_2012_05_31_14_05_00 r1.WZ5")),
                  testenv::userNumbers("2.625"));
        EXPECT_EQ(v.table_generator().count(), 1) << "no second table for the file left";
    }
}

// Three files of one name: a table names its folder while, and only while,
// another open table's caption would read the same; closing a table from its
// menu or its title bar counts as much as removing its file.
TEST_F(SameNameTables, ACaptionNamesItsFolderOnlyWhileAnotherOpenTableReadsTheSame)
{
    const QString a = r1_in("A", 1.375), b = r1_in("B", 2.625), c = r1_in("C", 3.875);
    const QString plain = "555_1_2012_05_31_14_05_00 r1.WZ5";
    const auto named = [](const QString& path) { return "555_1_2012_05_31_14_05_00 " + QDir::toNativeSeparators(path); };
    Tnew_viewer_form v;
    v.resize(1200, 800);
    v.show();
    for (const QString& f : {a, b, c})
        v.load_file_from_main(f);
    ASSERT_EQ(loaded().count(), 3);
    QTabWidget* pages = v.table_page_control();
    T_TableGenerator& g = v.table_generator();

    // The middle file leaves: the first and the last keep their pages, their readings and their folders.
    prompts->pushResult(platform::mrYes);
    QTest::mouseClick(button(v, "remove_record_btn_1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(1).remove('&'), named(a));
    EXPECT_EQ(first_reading(pages->widget(1)), testenv::userNumbers("1.375"));
    EXPECT_EQ(pages->tabText(2).remove('&'), named(c));
    EXPECT_EQ(first_reading(pages->widget(2)), testenv::userNumbers("3.875"));

    // File > Close on the last file's page: the first file's table is the only one open.
    g.find(1)->findChild<QAction*>("close_action")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1).remove('&'), plain);
    EXPECT_EQ(g.find(0)->windowTitle(), plain);

    // Opened again, both name their folders; floated, the last one closed from its title bar.
    QTest::mouseClick(button(v, "t_1"), Qt::LeftButton);
    EXPECT_EQ(pages->tabText(1).remove('&'), named(a));
    EXPECT_EQ(pages->tabText(2).remove('&'), named(c));
    auto* box = v.findChild<QCheckBox*>("floating_CheckBox");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_TRUE(g.find(1) && g.find(1)->isWindow());
    EXPECT_EQ(g.find(1)->windowTitle(), named(c));
    g.find(1)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.count(), 1);
    EXPECT_EQ(g.find(0)->windowTitle(), plain);
    QTest::mouseClick(button(v, "t_1"), Qt::LeftButton);
    EXPECT_EQ(g.find(0)->windowTitle(), named(a));
    EXPECT_EQ(first_reading(g.find(1)), testenv::userNumbers("3.875"));
}

// A folder's or a file's "&" is part of the name: the docked page reads it as
// written and takes no Alt key from it.
TEST_F(SameNameTables, AnAmpersandInAFolderReadsAsWrittenOnThePage)
{
    const QString a = r1_in("Pegel A&B", 1.375), b = r1_in("Pegel \u00e4 \u00f6", 2.625);
    Tnew_viewer_form v;
    v.resize(1200, 800);
    v.show();
    v.load_file_from_main(a);
    v.load_file_from_main(b);
    QTabWidget* pages = v.table_page_control();
    ASSERT_EQ(pages->count(), 3);
    for (const auto& [i, path, reading] :
         {std::tuple{1, a, testenv::userNumbers("1.375")}, std::tuple{2, b, testenv::userNumbers("2.625")}}) {
        const QString shown = pages->tabText(i);
        EXPECT_TRUE(QKeySequence::mnemonic(shown).isEmpty()) << shown.toStdString();
        EXPECT_EQ(QString(shown).replace("&&", "&"), "555_1_2012_05_31_14_05_00 " + QDir::toNativeSeparators(path));
        EXPECT_EQ(first_reading(pages->widget(i)), reading);
    }
}

} // namespace same_name_tables
