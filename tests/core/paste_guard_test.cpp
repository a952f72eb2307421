#include "common/paste_keys.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>
#include <QWidget>

namespace {

// A window with a plain and a rich text box, each holding a text.
struct TwoBoxes {
    TwoBoxes()
    {
        auto* layout = new QVBoxLayout(&window);
        plain->setObjectName(QStringLiteral("plain"));
        rich->setObjectName(QStringLiteral("rich"));
        layout->addWidget(plain);
        layout->addWidget(rich);
        plain->setPlainText(QStringLiteral("kept"));
        rich->setPlainText(QStringLiteral("kept"));
        window.show();
    }
    QWidget window;
    QPlainTextEdit* plain = new QPlainTextEdit;
    QTextEdit* rich = new QTextEdit;
};

TEST(PasteGuard, APasteWithoutTextChangesNoBoxAndTheProgramRunsOn)
{
    TwoBoxes w;
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(w.window, editable), QStringList());
    EXPECT_EQ(editable, 2);
    EXPECT_EQ(w.plain->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(w.rich->toPlainText(), QStringLiteral("kept"));
}

TEST(PasteGuard, TextOnTheClipboardIsPastedAsBefore)
{
    TwoBoxes w;
    for (QWidget* box : {static_cast<QWidget*>(w.plain), static_cast<QWidget*>(w.rich)}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("new"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(testenv::boxText(box), QStringLiteral("new")) << box->objectName().toStdString();
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace

namespace {
// The action of a box's context menu that pastes, found by what it does.
QAction* pasteAction(QMenu& menu)
{
    for (QAction* a : menu.actions())
        if (a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste")))
            return a;
    return nullptr;
}
} // namespace

// The other roads of a paste: the context menu's Paste offers nothing while the clipboard holds no
// text, and a one-line field (the program's own Ctrl+V of a field too) takes its text as ever.
TEST(PasteGuard, TheContextMenuAndAOneLineFieldPasteNothingWithoutText)
{
    TwoBoxes w;
    auto* line = new QLineEdit(QStringLiteral("kept"), &w.window);
    w.window.layout()->addWidget(line);
    for (const auto& [way, make] : testenv::textlessClipboards()) {
        SCOPED_TRACE(way);
        make();
        for (QWidget* box : {static_cast<QWidget*>(w.plain), static_cast<QWidget*>(w.rich)}) {
            std::unique_ptr<QMenu> menu(qobject_cast<QPlainTextEdit*>(box)
                                            ? w.plain->createStandardContextMenu()
                                            : w.rich->createStandardContextMenu());
            QAction* paste = pasteAction(*menu);
            ASSERT_TRUE(paste) << box->objectName().toStdString();
            if (paste->isEnabled())
                paste->trigger();
            EXPECT_EQ(testenv::boxText(box), QStringLiteral("kept")) << box->objectName().toStdString();
        }
        line->setFocus();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        line->paste();
        EXPECT_EQ(line->text(), QStringLiteral("kept"));
    }
}

// A middle click pastes the desktop's selection where it has one (an X display): a selection
// without text changes no box either.
TEST(PasteGuard, AMiddleClickWithASelectionWithoutTextChangesNoBox)
{
    TwoBoxes w;
    for (QWidget* box : {static_cast<QWidget*>(w.plain), static_cast<QWidget*>(w.rich)}) {
        QGuiApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
        auto* area = qobject_cast<QAbstractScrollArea*>(box);
        QTest::mouseClick(area->viewport(), Qt::MiddleButton, {}, QPoint(4, 4));
        EXPECT_EQ(testenv::boxText(box), QStringLiteral("kept")) << box->objectName().toStdString();
    }
}

