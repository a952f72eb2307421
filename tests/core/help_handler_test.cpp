// Context help and the help mode.

#include "core/HelpHandler.h"
#include "platform/opener.h"
#include "test_env.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Sends clicks and keys to a small form and checks which help pages would be opened and which
// cursor the widgets show. The help context is set on the panel alone, so a click on the button
// inside it has to find the context through its parent. Pages are looked up in a folder named like
// the help file without its ending, and a recording opener collects their addresses instead of
// opening them. The help handler is one shared instance that is given the form, so it must be
// reset before the form is destroyed.
class HelpHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setOpener(opener);
        helpDir = testenv::freshDir(QStringLiteral("help"));
        // Only the pages 178 and 5 exist, so any other context number stands for a missing topic.
        testenv::writeFile(helpDir + QStringLiteral("/quarlo5_E/178.html"), "<html/>");
        testenv::writeFile(helpDir + QStringLiteral("/quarlo5_E/5.html"), "<html/>");

        form.resize(300, 200);
        panel = new QWidget(&form);
        panel->setGeometry(10, 10, 200, 150);
        button = new QPushButton(QStringLiteral("Go"), panel);
        button->setGeometry(10, 10, 80, 30);
        hidden = new QPushButton(QStringLiteral("Hidden"), panel);
        // Hidden explicitly, so it stays hidden when the form is shown; the cursor test needs a
        // widget that help mode passes over.
        hidden->hide();
        T_HelpHandler::setHelpContext(panel, 178);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        form.show();
        // Simulated clicks need a window that is on screen, so the fixture gives up here if it
        // does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        auto& help = T_HelpHandler::get_instance();
        help.set_HelpFile(helpDir + QStringLiteral("/quarlo5_E.chm"));
        help.set_Form(&form);
    }
    // Runs before the fixture's members are destroyed, so the handler lets go of the form while it
    // still exists.
    void TearDown() override
    {
        T_HelpHandler::resetInstance();
        platform::setOpener(nullptr);
    }
    // Builds the address expected for a context, for example quarlo5_E/178.html for 178.
    QUrl topic(int context) const
    {
        return QUrl::fromLocalFile(helpDir + QStringLiteral("/quarlo5_E/%1.html").arg(context));
    }

    // Shared with the platform layer, so the test can read what was opened while the service is in
    // use.
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    QString helpDir;
    QWidget form;
    QWidget* panel = nullptr;
    QPushButton* button = nullptr;
    QPushButton* hidden = nullptr;
    int clicks = 0;
};

TEST_F(HelpHandler, ClickInHelpModeOpensTheNearestContextInsteadOfActing)
{
    auto& help = T_HelpHandler::get_instance();
    help.setHelpmode(true);
    // A right click and a key must neither end help mode nor open a page; only the left click
    // further down does.
    QTest::mouseClick(button, Qt::RightButton);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(help.helpmode());
    EXPECT_TRUE(opener->opened.isEmpty());
    // Whether Space pressed the button is left open: the count is taken here, and only the clicks
    // that follow are judged.
    const int keyClicks = clicks;

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(help.helpmode());
    EXPECT_EQ(clicks, keyClicks);
    EXPECT_EQ(opener->opened, QList<QUrl>{topic(178)});

    QTest::mouseClick(button, Qt::LeftButton); // help mode is over: the button acts
    EXPECT_EQ(clicks, keyClicks + 1);
}

TEST_F(HelpHandler, OpensTopicsOnlyForHelpFilesItKnows)
{
    auto& help = T_HelpHandler::get_instance();
    struct Case {
        QString file;
        int context;
        bool shown;
    };
    // Both .chm and .hlp are accepted, in capitals too. The others fail for one reason each: an
    // unknown ending, no page for context 6, and no folder for the missing file.
    const Case cases[] = {
        {"/quarlo5_E.chm", 5, true},  {"/quarlo5_E.CHM", 5, true},  {"/quarlo5_E.hlp", 5, true},
        {"/quarlo5_E.txt", 5, false}, {"/quarlo5_E.chm", 6, false}, {"/missing.chm", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        opener->opened.clear();
        help.set_HelpFile(helpDir + c.file);
        // Starts as the opposite of what is expected, so the check below passes only if the call
        // really sets it.
        bool callHelp = !c.shown;
        EXPECT_EQ(help.CommonFormHelp(HELP_CONTEXT, c.context, callHelp), c.shown);
        EXPECT_EQ(callHelp, c.shown);
        // The expected page is the same for each accepted ending, because the ending plays no part
        // in the page's path.
        EXPECT_EQ(opener->opened, c.shown ? QList<QUrl>{topic(5)} : QList<QUrl>{});
    }
}

TEST_F(HelpHandler, HelpModeShowsTheHelpCursorAndRestoresTheChosenOne)
{
    auto& help = T_HelpHandler::get_instance();
    // Chosen before help mode begins, so leaving help mode has to bring back this cursor and not
    // the default one.
    help.setMousecursor(crHourGlass);
    help.setHelpmode(true);
    // The cast gives all three entries one type, which the braced list needs for its element type
    // to be deduced.
    for (QWidget* w : {&form, panel, static_cast<QWidget*>(button)})
        EXPECT_EQ(w->cursor().shape(), Qt::WhatsThisCursor);
    // The hidden button gets no cursor of its own in help mode.
    EXPECT_FALSE(hidden->testAttribute(Qt::WA_SetCursor));
    help.setHelpmode(false);
    for (QWidget* w : {&form, panel, static_cast<QWidget*>(button)})
        EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    help.setMousecursor(crDefault);
    // Choosing the default removes the widget's own cursor instead of setting an arrow, so it
    // follows its parent again.
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetCursor));
}

} // namespace
