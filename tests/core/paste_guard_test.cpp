#include "common/paste_keys.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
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
