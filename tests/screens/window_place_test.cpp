// Windows kept where they stood on a larger desktop, opened on a 1024x768
// and a 1366x768 screen side by side: each opens whole on the screen it
// opens on, its buttons within reach.

#include "mainwindow/main_fixture.h"

#include "core/window_place.h"
#include "mainwindow/large_display.h"
#include "programming/programming_pages.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

using namespace mwtest;

class WindowPlaceTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (!has_screen(small) || !has_screen(laptop))
            GTEST_SKIP() << "needs the two screens of tests/screens/two_screens.json (QT_QPA_PLATFORM)";
        MainWindowTest::SetUp();
        // As each program's application object does.
        window_place::pull_windows_onto_their_screens(*qApp);
    }
    // What an earlier session on a larger desktop left in the settings for `form`.
    void store_place(QWidget& form, const QRect& place)
    {
        form.setGeometry(place);
        TIniHandler::getInstance().save_Form(form);
    }
    static constexpr QRect small{0, 0, 1024, 768}, laptop{1024, 0, 1366, 768};
    static bool has_screen(const QRect& r)
    {
        const auto screens = QGuiApplication::screens();
        return std::any_of(screens.begin(), screens.end(), [&](const QScreen* s) { return s->geometry() == r; });
    }
    static QRect global(const QWidget& w) { return QRect(w.mapToGlobal(QPoint()), w.size()); }
    static std::string text(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
};

TEST_F(WindowPlaceTest, EachWindowOpensWholeOnItsScreen)
{
    // The main window from a 1920x1080 desktop, its centre on the 1024x768 screen.
    start();
    store_place(*w, QRect(500, 300, 1024, 720));
    close();
    start();
    EXPECT_TRUE(small.contains(w->frameGeometry())) << text(w->frameGeometry());
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("write_")) && b->isVisible())
            EXPECT_TRUE(small.contains(global(*b))) << b->objectName().toStdString() << " " << text(global(*b));

    // The large display kept low on the 1366x768 screen.
    store_place(*w->display_form, QRect(1724, 400, 760, 480));
    w->ShowLargeDisplay1->trigger();
    EXPECT_TRUE(laptop.contains(w->display_form->frameGeometry())) << text(w->display_form->frameGeometry());
    EXPECT_EQ(w->display_form->size(), QSize(760, 480)) << "it fits: only moved";
    w->display_form->close();
    close();

    // A dialog larger than the screen it opens on is made to fit.
    QDialog dialog;
    dialog.setGeometry(0, 0, 1200, 900);
    dialog.show();
    EXPECT_TRUE(small.contains(dialog.frameGeometry())) << text(dialog.frameGeometry());
}

// Where the client area goes so that the frame the window system draws around
// it lies whole on the screen: the frame, not the client area, is what must fit.
TEST(ClientPulledOnto, TheFrameLiesWholeOnTheScreen)
{
    const QRect small(0, 0, 1024, 768), laptop(1024, 0, 1366, 768);
    const QMargins titled(4, 24, 4, 4);
    struct Case {
        const char* what;
        QRect client;
        QMargins frame;
        QRect screen;
        QSize minimum;
        QRect expected;
    };
    const Case cases[] = {
        {"placed by its client area at the top: the title bar above the screen", {10, 0, 1000, 700}, titled, small, {},
         {10, 24, 1000, 700}},
        {"already whole on the screen", {100, 100, 800, 600}, titled, small, {}, {100, 100, 800, 600}},
        {"larger than the screen: frame and screen the same", {0, 0, 1200, 900}, titled, small, {},
         {4, 24, 1016, 740}},
        {"beyond the right and bottom edges", {900, 600, 400, 300}, titled, small, {}, {620, 464, 400, 300}},
        {"no frame known yet", {-20, -9, 800, 600}, {}, small, {}, {0, 0, 800, 600}},
        {"a minimum size larger than the screen: from its top left", {50, 50, 1100, 800}, titled, small, {1100, 800},
         {4, 24, 1100, 800}},
        {"on a screen beside the first", {2300, 100, 400, 300}, titled, laptop, {}, {1986, 100, 400, 300}},
        {"no screen", {-500, -500, 100, 100}, titled, {}, {}, {-500, -500, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = window_place::client_pulled_onto(c.client, c.frame, c.screen, c.minimum);
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        EXPECT_EQ(text(placed), text(c.expected));
        if (!c.screen.isEmpty() && c.minimum.isEmpty())
            EXPECT_TRUE(c.screen.contains(placed.marginsAdded(c.frame)));
    }
}

} // namespace
