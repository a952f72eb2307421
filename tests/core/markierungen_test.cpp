// Move-and-resize handles: placement, dragging and the position notifications.

#include "core/markierungen.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

using platform::Message;
using platform::WM_POSITION_MSG;

namespace {

// Simulates mouse drags on a control and on the handles around it, then checks the control's
// bounds, the label text and the posted messages. While a Markierungen object is attached it takes
// the control's mouse events, so the counted presses stay at 0; once it is destroyed they reach
// the control again. Messages arrive after the drag that posted them, so the tests wait for four
// before comparing.
class ClickCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct Handles : ::testing::Test {
    QWidget form;
    ClickCounter* box = new ClickCounter(&form);
    platform::MessageRecorder receiver;

    void SetUp() override
    {
        form.resize(600, 400);
        box->setObjectName(QStringLiteral("view_panel"));
        box->setGeometry(100, 50, 200, 100);
        // The label can only report itself visible during a drag if its parent window is shown.
        form.show();
    }

    // Height comes before width, unlike in QRect: positions(110, 55, 100, 200) stands for a
    // control 200 wide and 100 high.
    QVector<Message> positions(int left, int top, int height, int width)
    {
        return {{WM_POSITION_MSG, 1, left},
                {WM_POSITION_MSG, 2, top},
                {WM_POSITION_MSG, 3, height},
                {WM_POSITION_MSG, 4, width}};
    }
};

TEST_F(Handles, SitAtTheEightPlacesAroundTheControl)
{
    Markierungen m(box);
    // Clockwise from the top left corner, then left middle and right middle. The control spans 100
    // to 300 and 50 to 150; corner handles start 2 pixels before each edge, hence 98, 298, 48 and
    // 148.
    const QPoint expected[] = {{98, 48}, {200, 48}, {298, 48}, {298, 148}, {200, 148}, {98, 148}, {98, 99}, {298, 99}};
    for (int i = 0; i < Markierungen::kHandleCount; ++i) {
        EXPECT_EQ(m.panel(i)->pos(), expected[i]) << "handle " << i;
        EXPECT_EQ(m.panel(i)->size(), QSize(8, 8));
        EXPECT_EQ(m.panel(i)->parentWidget(), &form);
    }
    EXPECT_FALSE(m.label()->isVisible());
}

TEST_F(Handles, DraggingTheControlMovesItAndPostsItsBounds)
{
    Markierungen m(box);
    m.set_handle(&receiver);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(m.label()->isVisible());
    // Points are relative to the control: from (20, 20) to (30, 25) is a shift of 10 and 5, so
    // 100, 50 becomes 110, 55.
    QTest::mouseMove(box, QPoint(30, 25));
    EXPECT_EQ(box->geometry(), QRect(110, 55, 200, 100));
    EXPECT_EQ(m.label()->text(), QStringLiteral("view_panel [110,55]"));
    EXPECT_EQ(m.panel(0)->pos(), QPoint(108, 53));
    ASSERT_TRUE(receiver.waitFor([](const auto& l) { return l.size() >= 4; }, testenv::patienceMs));
    EXPECT_EQ(receiver.messages(), positions(110, 55, 100, 200));

    receiver.clear();
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(m.label()->isVisible());
    ASSERT_TRUE(receiver.waitFor([](const auto& l) { return l.size() >= 4; }, testenv::patienceMs));
    EXPECT_EQ(receiver.messages(), positions(110, 55, 100, 200));
    EXPECT_EQ(box->presses, 0);
}

// Each handle drags its own edges; the opposite edges stay where they were.
TEST_F(Handles, DraggingAHandleResizesFromItsSide)
{
    struct Case {
        int handle;
        QPoint delta;
        QRect bounds;
    };
    // Handle 0 moved by -10, -5 takes left to 90 and top to 45, and the size grows to 210 by 105.
    // Handles 1 and 4 ignore the 7 across; 6 and 7 ignore the 9 down.
    const Case cases[] = {
        {0, {-10, -5}, QRect(90, 45, 210, 105)}, {1, {7, 5}, QRect(100, 55, 200, 95)},
        {2, {10, -5}, QRect(100, 45, 210, 105)}, {3, {10, 5}, QRect(100, 50, 210, 105)},
        {4, {7, -5}, QRect(100, 50, 200, 95)},   {5, {10, 5}, QRect(110, 50, 190, 105)},
        {6, {-10, 9}, QRect(90, 50, 210, 100)},  {7, {-10, 9}, QRect(100, 50, 190, 100)},
    };
    for (const Case& c : cases) {
        box->setGeometry(100, 50, 200, 100);
        Markierungen m(box);
        QWidget* h = m.panel(c.handle);
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseMove(h, QPoint(4, 4) + c.delta);
        QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(box->geometry(), c.bounds) << "handle " << c.handle;
        EXPECT_EQ(m.label()->text(), QStringLiteral("view_panel [%1,%2]").arg(c.bounds.width()).arg(c.bounds.height()));
        // QRect's bottomRight lies one pixel inside the real corner, so 1 is added before the
        // handle's offset of 2 is taken off: for 100, 50, 210, 105 that gives 308, 153.
        EXPECT_EQ(m.panel(3)->pos(), c.bounds.bottomRight() + QPoint(1, 1) - QPoint(2, 2));
    }
}

TEST_F(Handles, ReleaseWithoutPressPostsNothingAndFreeingGivesTheMouseBack)
{
    {
        Markierungen m(box);
        m.set_handle(&receiver);
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(receiver.waitFor([](const auto& l) { return l.size() >= 4; }, testenv::patienceMs));
        EXPECT_EQ(receiver.messages().size(), 4);
        EXPECT_EQ(box->presses, 0);
    }
    EXPECT_EQ(form.findChildren<QLabel*>().size(), 0);
    EXPECT_EQ(form.findChildren<QWidget*>().size(), 1);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->presses, 1);

    Markierungen m(box);
    // The control dies first here, so the handles must vanish with it while m still exists, and
    // m's own destructor runs without a control.
    delete box;
    EXPECT_EQ(form.findChildren<QWidget*>().size(), 0);
}

} // namespace
