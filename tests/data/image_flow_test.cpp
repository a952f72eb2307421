// The picture strip: thumbnail sizes, the list, hover, click and drag.

#include "data/image_flow.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The form owns the panel and the scroll area. The label has no parent until SetUp hands it to the
// scroll area. The strip is declared after the form and so is destroyed before the widgets it
// works on.
struct Strip : ::testing::Test {
    QWidget form;
    QWidget* flow_panel = new QWidget(&form);
    QScrollArea* img_ScrollBox = new QScrollArea(&form);
    QLabel* Image1 = new QLabel;
    std::unique_ptr<T_ImageFlow> flow;
    QString dir = testenv::freshDir(QStringLiteral("pictures"));

    void SetUp() override
    {
        form.resize(800, 600);
        flow_panel->setGeometry(0, 0, 400, 136);
        img_ScrollBox->setGeometry(0, 140, 300, 300);
        img_ScrollBox->setWidget(Image1);
        form.show();
        flow = std::make_unique<T_ImageFlow>(flow_panel);
        flow->set_monitor(Image1);
    }

    // Writes a plain red PNG of the given size and returns its path; the tests care about sizes,
    // not content.
    QString picture(const QString& name, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = dir + QLatin1Char('/') + name;
        img.save(path, "PNG");
        return path;
    }
    void add(const QString& path) { flow->add_img(std::make_unique<T_IMG>(path)); }
};

TEST_F(Strip, ShrinksTallPicturesToTheStripAndKeepsSmallOnesNatural)
{
    add(picture(QStringLiteral("big.png"), 2000, 1000));
    add(picture(QStringLiteral("small.png"), 60, 40));
    add(dir + QStringLiteral("/missing.png"));
    add(picture(QStringLiteral("odd.png"), 301, 200)); // 150.5 rounds to even
    flow->paint_list();
    const QList<QWidget*> t = flow->thumbnails();
    ASSERT_EQ(t.size(), 4);
    // 2000 x 1000 is scaled by 0.1 to the thumbnail height of 100. A thumbnail starts 8 after the
    // end of the one before: 8 + 200 + 8 = 216, then 284, then 392.
    EXPECT_EQ(t[0]->geometry(), QRect(8, 8, 200, 100));
    // The small picture keeps its width of 60, but its frame still has the full height of 100.
    EXPECT_EQ(t[1]->geometry(), QRect(216, 8, 60, 100));
    // A missing file is an empty square frame, wide enough to be clicked.
    EXPECT_EQ(t[2]->geometry(), QRect(284, 8, 100, 100));
    EXPECT_EQ(t[3]->geometry(), QRect(392, 8, 150, 100));
    EXPECT_EQ(flow->img(2)->_width(), 0);
    // Painting the list selects the first picture and shows it on the monitor in its full size,
    // not as the thumbnail.
    EXPECT_EQ(flow->_act_index(), 0);
    EXPECT_EQ(Image1->pixmap().size(), QSize(2000, 1000));
}

// A named pipe or a folder under a picture's name is no picture and never holds the window.
TEST_F(Strip, WhatIsNoPlainFileIsNoPicture)
{
    const QString pipe = dir + QStringLiteral("/pipe.png");
    // Opening a pipe for reading waits until something writes to it, and here nothing does. A
    // check that opened the path first would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir + QStringLiteral("/folder.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {pipe, folder}) {
        EXPECT_FALSE(T_IMG::is_picture(path));
        EXPECT_EQ(T_IMG(path)._width(), 0);
    }
    // A real picture must pass the same check, or a check that refuses everything would do.
    EXPECT_TRUE(T_IMG::is_picture(picture(QStringLiteral("real.png"), 20, 10)));
    EXPECT_EQ(T_IMG(dir + QStringLiteral("/real.png"))._width(), 20);
}

TEST_F(Strip, SameFileTwiceShowsTwiceAndRemovingTakesTheFirst)
{
    const QString a = picture(QStringLiteral("a.png"), 10, 10);
    const QString b = picture(QStringLiteral("b.png"), 20, 10);
    add(a);
    add(b);
    add(a);
    flow->paint_list();
    EXPECT_EQ(flow->thumbnails().size(), 3);
    // The last of the three is selected, so the removals below must also deal with a selection
    // that lies beyond the new end.
    flow->set_act_index(2);
    flow->remove_img_by_name(a);
    flow->remove_img_by_name(dir + QStringLiteral("/A.png")); // case matters
    ASSERT_EQ(flow->count(), 2);
    EXPECT_EQ(flow->get_name(0), b);
    EXPECT_EQ(flow->get_name(1), a);
    // An index past the end gives an empty name instead of failing.
    EXPECT_EQ(flow->get_name(5), QString());
    flow->paint_list();
    EXPECT_EQ(flow->_act_index(), 0);
    flow->clean_list();
    flow->paint_list();
    // An empty strip has no selection, and the monitor must let go of its last picture.
    EXPECT_EQ(flow->_act_index(), -1);
    EXPECT_TRUE(Image1->pixmap().isNull());
}

TEST_F(Strip, HoverGrowsAThumbnailAndClickShowsIt)
{
    add(picture(QStringLiteral("a.png"), 10, 10));
    add(picture(QStringLiteral("b.png"), 30, 20));
    flow->paint_list();
    img_ScrollBox->horizontalScrollBar()->setValue(5);
    QWidget* second = flow->thumbnails()[1];
    const QRect before = second->geometry();

    // The event is sent directly, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(second, &enter);
    // Six pixels on each side, so the thumbnail becomes 12 wider and 12 higher around the same
    // centre.
    EXPECT_EQ(second->geometry(), before.adjusted(-6, -6, 6, 6));
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(flow->_act_index(), 1);
    EXPECT_EQ(Image1->pixmap().size(), QSize(30, 20));
    EXPECT_EQ(img_ScrollBox->horizontalScrollBar()->value(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(second, &leave);
    EXPECT_EQ(second->geometry(), before);
}

// The press point stays put, so each move scrolls by the whole way from it.
TEST_F(Strip, DraggingTheBackgroundScrollsByTheDistanceFromThePress)
{
    for (int i = 0; i < 6; ++i)
        add(picture(QStringLiteral("p%1.png").arg(i), 200, 100));
    flow->paint_list();
    QScrollBar* h = flow->scrollBox()->horizontalScrollBar();
    // With too little room to scroll, the bar would stop at its end and the sums below would not
    // come out.
    ASSERT_GT(h->maximum(), 200);
    QWidget* viewport = flow->scrollBox()->viewport();
    QWidget* content = flow->scrollBox()->widget();
    // Turns a place in the viewport into one on the content, using the scroll position of the
    // moment; the same x gives another content point after a scroll. Height 4 lies above the
    // thumbnails, which start at 8, and so hits the background.
    auto at = [&](int x) { return content->mapFrom(viewport, QPoint(x, 4)); };

    QTest::mousePress(content, Qt::LeftButton, {}, at(100));
    QTest::mouseMove(content, at(70));
    EXPECT_EQ(h->value(), 30);
    QTest::mouseMove(content, at(70));
    // The pointer is again 30 left of the press point, which adds another 30.
    EXPECT_EQ(h->value(), 60);
    QTest::mouseRelease(content, Qt::LeftButton, {}, at(90));
    // The release counts as a last move: 100 - 90 adds 10.
    EXPECT_EQ(h->value(), 70);
    QTest::mouseRelease(content, Qt::LeftButton, {}, at(10));
    EXPECT_EQ(h->value(), 70); // no press, no step

    // A press on a thumbnail is no drag.
    QWidget* thumb = flow->thumbnails()[3];
    QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(50, 5));
    QTest::mouseMove(thumb, QPoint(10, 5));
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(h->value(), 70);
}

} // namespace
