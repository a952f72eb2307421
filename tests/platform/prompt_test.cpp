// Where a question stands: over the window the user acts in, also in the
// moment after a dialog closed when the window system has made no window
// active yet.

#include "platform/prompt.h"

#include "test_env.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ActingWindow, AQuestionAfterADialogClosedStandsOverTheWindowActedInNotItsOwner)
{
    auto scripted = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(scripted);
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    QWidget viewer;
    viewer.setWindowTitle(QStringLiteral("viewer"));
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &viewer; }, testenv::patienceMs));
    // The user opens a file from the viewer: a dialog of the viewer's, then closed.
    scripted->pushPath(QStringLiteral("/nowhere/level.WZ5"));
    platform::getOpenFileName(&viewer, QStringLiteral("Open"), QString(), QString());
    {
        QDialog chooser(&viewer);
        chooser.show();
        chooser.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &chooser; }, testenv::patienceMs));
    }
    QApplication::processEvents();
    // The question of the file belongs to the main window; it is asked over the viewer.
    QDialog question(&main);
    {
        const platform::OverActingWindow over(question);
        EXPECT_EQ(question.parentWidget(), &viewer)
            << "asked over " << (question.parentWidget() ? question.parentWidget()->windowTitle().toStdString() : "none")
            << " while the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
    }
    EXPECT_EQ(question.parentWidget(), &main);
    // A window closed since is passed over.
    viewer.hide();
    EXPECT_NE(platform::actingWindow(&main), &viewer);
    platform::setPromptService(nullptr);
}
