// The conversion question, driven as a user would while it runs modally.

#include "data/ask_conversion.h"

#include "common/config_env.h"
#include "core/IniHandler.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

class ConversionQuestion : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the test configuration is in
    // place before the dialog is built and outlives it.
    testenv::ScopedConfig cfg;
    Task_conversion_frm dlg;

    // Finds a child by its object name and gives null when there is none of that type. The hint
    // window test relies on that null.
    template <typename T> T* child(const char* name) { return dlg.findChild<T*>(QLatin1String(name)); }
    QTreeWidgetItem* node(const QString& text)
    {
        const auto items = child<QTreeWidget>("format_tree")->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    void clickNode(const QString& text)
    {
        auto* tree = child<QTreeWidget>("format_tree");
        // The item has to be scrolled into view first, because a rectangle outside the visible
        // area can't be clicked. visualItemRect gives viewport coordinates, so the click goes to
        // the viewport and not to the tree.
        tree->scrollToItem(node(text));
        const QRect r = tree->visualItemRect(node(text));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Runs the dialog modally; `user` acts while it is open.
    int run(std::function<void()> user)
    {
        // The timer can't fire until exec() starts its event loop, so the callback meets an open
        // dialog. It has to end with a button that closes the dialog, or exec() won't return.
        QTimer::singleShot(0, &dlg, [user] { user(); });
        return dlg.exec();
    }
};

} // namespace

TEST_F(ConversionQuestion, PreselectsTheRememberedFormatAndReturnsThePickedOne)
{
    dlg.setConversion("CSV1");
    dlg.setSn("4711");
    // The token and the tree text differ: setConversion takes "CSV1", the tree shows "CSV-1".
    EXPECT_EQ(child<QTreeWidget>("format_tree")->currentItem()->text(0), "CSV-1");
    EXPECT_EQ(child<QLineEdit>("exp_ed")->text(), TIniHandler::getInstance().CSV1_Dir());
    EXPECT_EQ(child<QLabel>("format_show_lbl")->text(), "CSV1");
    bool panelShown = false;
    QString shownToken;
    const int result = run([&] {
        clickNode("XL Excel");
        // Visibility is read while the dialog is open, because a child of a closed dialog reports
        // itself as not visible.
        panelShown = child<QWidget>("new_format_panel")->isVisible();
        shownToken = child<QLabel>("show_new_format_lbl")->text();
        click("favourite_btn_xl");
        click("ok_btn");
    });
    EXPECT_EQ(result, platform::mrOk);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(shownToken, "XL");
    EXPECT_TRUE(dlg.formatchanged());
    EXPECT_EQ(dlg.conversion(), "XL");
    EXPECT_EQ(dlg.windowTitle(), "Exceute File Conversion");
    EXPECT_EQ(child<QLabel>("sn_show_lbl")->text(), "4711");
}

TEST_F(ConversionQuestion, ClickingTheGivenFormatKeepsItAndCancelReportsCancel)
{
    dlg.setConversion("csv1");
    const int result = run([&] {
        clickNode("GWBase");
        click("favourite_btn_xl");
        clickNode("CSV-1"); // back to the given one: no new default, panel stays
        click("cancel_btn");
    });
    EXPECT_EQ(result, platform::mrCancel);
    // The selection is back on the given format, so nothing counts as changed although another one
    // was picked in between. The label still shows that other pick, and conversion() returns the
    // token in capitals although it was set in small letters.
    EXPECT_FALSE(dlg.formatchanged());
    EXPECT_EQ(child<QLabel>("show_new_format_lbl")->text(), "GWBase");
    EXPECT_EQ(dlg.conversion(), "CSV1");

    run([&] {
        clickNode("Supported Format"); // the root hides the panel
        click("ok_btn");
    });
    EXPECT_FALSE(child<QWidget>("new_format_panel")->isVisible());
}

TEST_F(ConversionQuestion, TokensSelectIgnoringCaseAndUnknownOnesChangeNothing)
{
    dlg.setConversion("csv2");
    EXPECT_EQ(child<QTreeWidget>("format_tree")->currentItem()->text(0), "CSV-2");
    EXPECT_EQ(child<QLineEdit>("exp_ed")->text(), TIniHandler::getInstance().CSV2_Dir());
    dlg.setConversion("AQUAINFO"); // not offered
    EXPECT_EQ(child<QTreeWidget>("format_tree")->currentItem()->text(0), "CSV-2");
    // The unknown token leaves the earlier selection alone, so the getter still answers with the
    // format set before.
    EXPECT_EQ(dlg.conversion(), "CSV2");
}

TEST_F(ConversionQuestion, FileNameRefusesPathCharactersWithAWarning)
{
    dlg.setConversion("XML");
    // The directory given here is dropped and the name with its extension goes into the field;
    // fname() puts the export directory of the chosen format in front.
    dlg.setFname("/somewhere/else/rec_1.csv");
    QString afterColon;
    bool warned = false, textOk = false;
    run([&] {
        auto* ed = child<QLineEdit>("filename_ed");
        ed->setFocus();
        // Moves the cursor to the end without selecting, so the typed keys are appended and don't
        // replace the name.
        ed->end(false);
        QTest::keyClick(ed, ':');
        afterColon = ed->text();
        warned = child<QLabel>("fHintWindow") != nullptr && child<QLabel>("fHintWindow")->isVisible();
        if (warned)
            textOk = child<QLabel>("fHintWindow")->text().startsWith("/ : * ? \" < > are not allowed !");
        QTest::keyClick(ed, 'x');
        // The next accepted key has to remove the hint window, not just hide it. The flag stays
        // true only if the warning appeared, had the right text and is gone again.
        warned = warned && textOk && child<QLabel>("fHintWindow") == nullptr;
        click("ok_btn");
    });
    EXPECT_EQ(afterColon, "rec_1.csv");
    EXPECT_TRUE(warned);
    // The colon was refused and the x was appended to the extension, hence ".csvx".
    EXPECT_EQ(dlg.fname(), TIniHandler::getInstance().XML_Dir() + "/rec_1.csvx");
}

// Enter in the file name takes the name; only a press on OK starts the conversion.
TEST_F(ConversionQuestion, EnterInTheFileNameStartsNothing)
{
    dlg.setConversion("CSV1");
    dlg.setFname(QStringLiteral("/data/old.eju"));
    bool stillOpen = false;
    const int result = run([&] {
        auto* name = child<QLineEdit>("filename_ed");
        name->setFocus();
        // With the old name selected, typing replaces it, extension included.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("new"));
        QTest::keyClick(name, Qt::Key_Return);
        // Qt reports the keypad's Enter as a key of its own, and either one can press a dialog's
        // default button, so both are tried.
        QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
        // Must be read before the click on OK, which closes the dialog in any case; mrOk alone
        // wouldn't show which of the two had closed it.
        stillOpen = dlg.isVisible();
        click("ok_btn");
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, platform::mrOk);
    EXPECT_TRUE(dlg.fname().endsWith(QStringLiteral("new")));
}
