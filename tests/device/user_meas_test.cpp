// The manual-readings dialog: table size from the configuration, readings
// row by row, caption editing and widths, typed-key filters, the caption
// files, and what a recording receives on OK and on Cancel.

#include "common/paste_keys.h"
#include "config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "data/measured_Data.h"
#include "device/user_meas_captions.h"
#include "device/user_meas_form.h"
#include "platform/prompt.h"
#include "test_env.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "habits.h"
#include "key_edits.h"

#include <gtest/gtest.h>

namespace {

// Little-endian UTF-16 with a byte order mark and a line end after the last line too. The encoder
// writes its mark once, at the start, so each call makes a new one.
QByteArray utf16Lines(const QStringList& lines)
{
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encode(lines.join("\r\n") + "\r\n");
}

// The form the program writes: no line end after the last line.
QByteArray ownLines(const QStringList& lines)
{
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encode(lines.join("\r\n"));
}

// Gives each test its own configuration with the dialog switched on and a table of two rows by
// three columns. `root` is the user directory, where the caption files header.txt and rows.txt are
// looked for.
class UserMeas : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIniHandler& ini = TIniHandler::getInstance();
        root = ini.userdirectory();
        ini.prompt_user_meas(true);
        ini.user_rows(2);
        ini.user_cols(3);
    }
    // Finds a widget by its object name and gives null if there is none, so a renamed widget shows
    // up as a null pointer in the tests.
    template <class T> T* child(Tmeas_Form& f, const char* name) { return f.findChild<T*>(name); }
    // Answers the modal dialog once it shows.
    void whenShown(Tmeas_Form& f, std::function<void()> act)
    {
        // `attach_user_meas` blocks while the dialog is open, so the action has to be queued
        // before that call. The timer fires once the dialog's own event loop runs. `act` is copied
        // because this function has returned by then, and the form as context drops the timer if
        // the form goes first.
        QTimer::singleShot(0, &f, [&f, act] {
            if (f.isVisible())
                act();
        });
    }

    testenv::ScopedConfig config;
    QString root;
};

TEST_F(UserMeas, OkAttachesTheTableStoresItsSizeAndTheCaptionFiles)
{
    // This file ends in a line end and the one written on OK does not, so the comparison below
    // also shows that the form rewrote it.
    testenv::writeFile(root + "/header.txt", utf16Lines({"*", "Level", "Temp"}));
    Tmeas_Form form(root);
    auto* grid = child<QTableWidget>(form, "grid");
    T_MesuredData rec;
    whenShown(form, [&] {
        // The grid has one caption row and one caption column more than the configured 2 by 3.
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->columnCount(), 4);
        EXPECT_EQ(grid->item(0, 1)->text(), "Level");
        // Readings are given row by row, so these six fill both rows of three. Raising the row
        // count afterwards must keep them and add empty ones.
        form.set_user_meas_list({"1", "2", "", "4", "5", "6"});
        child<QSpinBox>(form, "row_cnt")->setValue(5);
        QTest::mouseClick(child<QPushButton>(form, "ok_btn"), Qt::LeftButton);
    });
    ASSERT_TRUE(attach_user_meas(form, rec));
    EXPECT_TRUE(rec.has_user_meas);
    EXPECT_EQ(rec.user_meas_row, 5);
    EXPECT_EQ(rec.user_meas_col, 3);
    EXPECT_EQ(rec.user_meas_list.mid(0, 7), (QStringList{"1", "2", "", "4", "5", "6", ""}));
    // 5 rows of 3 columns: the six readings given and nine empty ones.
    EXPECT_EQ(rec.user_meas_list.size(), 15);
    EXPECT_EQ(TIniHandler::getInstance().user_rows(), 5);
    // The corner cell comes first, then one caption per column; the third was not in the file and
    // is stored empty. rows.txt likewise holds the corner and five empty captions.
    EXPECT_EQ(testenv::readFile(root + "/header.txt"), ownLines({"*", "Level", "Temp", ""}));
    EXPECT_EQ(testenv::readFile(root + "/rows.txt"), ownLines({"*", "", "", "", "", ""}));
}

// OK clicked while the rows box holds a number it refuses is refused as Enter is: the form stays
// with the word said; a second OK takes the rows the box shows.
TEST_F(UserMeas, OkOnARefusedNumberOfRowsIsRefusedOnce)
{
    Tmeas_Form form(root);
    T_MesuredData rec;
    bool stayed = false;
    whenShown(form, [&] {
        // Key presses and focus changes need an active window. The assertion leaves only this
        // lambda, not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto* rows = child<QSpinBox>(form, "row_cnt");
        rows->setFocus();
        // Selecting everything first makes the typed 0 replace the old number instead of extending
        // it.
        QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
        testenv::typeKeys(rows, "0");
        auto* ok = child<QPushButton>(form, "ok_btn");
        QTest::mouseClick(ok, Qt::LeftButton);
        // Noted between the two clicks, since after the second one the form has closed.
        stayed = form.isVisible();
        auto* said = rows->findChild<QWidget*>("spin_said");
        EXPECT_TRUE(said && said->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(attach_user_meas(form, rec));
    EXPECT_TRUE(stayed);
    // The refused 0 never reaches the recording: the box is back at the configured two rows.
    EXPECT_EQ(rec.user_meas_row, 2);
}

TEST_F(UserMeas, CancelAttachesNothingAndKeepsTheCaptionFiles)
{
    Tmeas_Form form(root);
    T_MesuredData rec;
    whenShown(form, [&] { form.reject(); });
    EXPECT_FALSE(attach_user_meas(form, rec));
    EXPECT_FALSE(rec.has_user_meas);
    EXPECT_FALSE(QFile::exists(root + "/header.txt"));
    EXPECT_EQ(child<QTableWidget>(form, "grid")->item(0, 1), nullptr); // captions start empty

    // With the prompt switched off the call must return by itself. No action is queued this time
    // that could close a dialog.
    TIniHandler::getInstance().prompt_user_meas(false);
    EXPECT_FALSE(attach_user_meas(form, rec)); // not asked at all
}

// Every window that shows manual readings reads their captions here.
TEST_F(UserMeas, CaptionsMissingAreEmptyAndUnreadableOnesAreNamedInOneMessage)
{
    const QString header = root + "/header.txt", rows = root + "/rows.txt";
    const QByteArray utf8 = QByteArray("Level\r\nTemp\r\n");
    // A missing file counts as readable with no lines; only a file that exists and cannot be
    // decoded is an error. The unreadable samples are plain UTF-8 without a mark, and valid UTF-16
    // with one byte too many. Two bad files share one message, header first.
    const struct {
        const char* what;
        std::optional<QByteArray> header, rows; // nothing: the file is missing
        QStringList headerLines, rowLines;
        bool headerReadable, rowsReadable;
        QString message; // empty: no message
    } cases[] = {
        {"both missing", {}, {}, {}, {}, true, true, {}},
        {"both the program's own", ownLines({"*", "Level"}), ownLines({"*", "r1"}), {"*", "Level"}, {"*", "r1"},
         true, true, {}},
        {"header not the program's, rows missing", utf8, {}, {}, {}, false, true,
         "ERROR reading file : " + header},
        {"both unreadable", utf8, ownLines({"*"}) + "x", {}, {}, false, false,
         "ERROR reading file : " + header + "\nERROR reading file : " + rows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case, so a case that names none really runs without it.
        QFile::remove(header);
        QFile::remove(rows);
        if (c.header)
            testenv::writeFile(header, *c.header);
        if (c.rows)
            testenv::writeFile(rows, *c.rows);
        // A new script for each case keeps the request count free of earlier messages. It is in
        // service only while the captions are read.
        auto prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
        const user_meas::Captions got = user_meas::read_captions(root);
        platform::setPromptService(nullptr);
        EXPECT_EQ(got.header.lines, c.headerLines);
        EXPECT_EQ(got.rows.lines, c.rowLines);
        EXPECT_EQ(got.header.readable, c.headerReadable);
        EXPECT_EQ(got.rows.readable, c.rowsReadable);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts->requests.isEmpty());
        } else {
            ASSERT_EQ(prompts->requests.size(), 1);
            EXPECT_EQ(prompts->requests[0].text, c.message);
        }
    }
}

TEST_F(UserMeas, UnreadableCaptionFileIsReportedAndKeptUnlessItsCaptionsChange)
{
    // In the first sample the literal is split before the C, because a hex escape takes in every
    // hex digit that follows and would swallow it.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBFLevel\r\nTemp \xC2\xB0" "C\r\n")},
        {"UTF-8 without mark", QByteArray("Level\r\nTemp\r\n")},
        {"odd byte count", ownLines({"*", "Level"}) + QByteArray("x")},
    };
    for (const auto& c : cases) {
        // Each kind of bad file is tried twice: left alone, its bytes must survive OK; with a
        // caption changed, the program's own form replaces them.
        for (const bool editCaption : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (editCaption ? ", caption edited" : ""));
            const QString header = root + "/header.txt";
            QFile::remove(root + "/rows.txt");
            testenv::writeFile(header, c.bytes);
            auto prompts = std::make_shared<platform::ScriptedPrompts>();
            platform::setPromptService(prompts);
            // The caption files are read while the form is built, so the prompts need to be in
            // service for this line only.
            Tmeas_Form form(root);
            platform::setPromptService(nullptr);
            ASSERT_EQ(prompts->requests.size(), 1);
            EXPECT_EQ(prompts->requests[0].text, "ERROR reading file : " + header);
            // Stands in for the caption editor and answers at once, so no second dialog waits for
            // input.
            form.edit_caption = [](const QString&, const QString&) { return std::optional<QString>("Depth"); };
            T_MesuredData rec;
            whenShown(form, [&] {
                auto* grid = child<QTableWidget>(form, "grid");
                if (editCaption)
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                      grid->visualRect(grid->model()->index(0, 1)).center());
                QTest::mouseClick(child<QPushButton>(form, "ok_btn"), Qt::LeftButton);
            });
            ASSERT_TRUE(attach_user_meas(form, rec));
            // The edited file holds the corner, the new caption and two empty ones for the
            // remaining columns. What the unreadable file contained is not carried over.
            if (editCaption)
                EXPECT_EQ(testenv::readFile(header), ownLines({"*", "Depth", "", ""}));
            else
                EXPECT_EQ(testenv::readFile(header), c.bytes);
            EXPECT_EQ(testenv::readFile(root + "/rows.txt"), ownLines({"*", "", ""})); // missing: written as ever
        }
    }
}

TEST_F(UserMeas, CaptionEditorAndColumnWidths)
{
    Tmeas_Form form(root);
    // Two reading columns, so the grid has columns 0 to 2 and the presses below hit both captions.
    form.set_user_meas_col(2);
    QString askedCaption;
    form.edit_caption = [&](const QString&, const QString& caption) -> std::optional<QString> {
        askedCaption = caption;
        // The cell is named column first: row 0, column 1 is asked for as [1|0]. That one gets a
        // twenty-character caption, the other a short one.
        return caption.contains("[1|0]") ? QString(20, 'x') : QString("Short");
    };
    auto* grid = child<QTableWidget>(form, "grid");
    form.show();
    auto press = [&](int row, int col) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, r.center());
    };
    press(0, 1);
    EXPECT_EQ(askedCaption, "Caption for Cell [1|0]");
    press(0, 2);
    // Measured after both edits, so this also shows that the second caption did not undo the width
    // the first one gave its column.
    EXPECT_EQ(grid->columnWidth(1), 170);
    EXPECT_EQ(grid->columnWidth(2), 120);
    EXPECT_EQ(grid->columnWidth(0), 64);
    // Emptied so that any call of the editor for the reading cell would leave a trace.
    askedCaption.clear();
    press(1, 1); // a reading cell opens no editor
    EXPECT_TRUE(askedCaption.isEmpty());
}

// A caption the disk will not take is not lost without a word: the user is
// told which file could not be written and why; the readings are kept.
TEST_F(UserMeas, CaptionsThatCannotBeStoredAreNamed)
{
    // A folder of that name blocks the file whatever rights the test runs with, which a
    // write-protected file would not do for an administrator.
    ASSERT_TRUE(QDir().mkpath(root + "/header.txt")); // where the file goes, nothing can be written
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    Tmeas_Form form(root);
    form.set_user_meas_col(2);
    form.edit_caption = [](const QString&, const QString&) -> std::optional<QString> { return QString("Depth"); };
    auto* grid = child<QTableWidget>(form, "grid");
    form.show();
    const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(grid->item(0, 1)->text(), "Depth");
    // Drops whatever was said while the form was built, so that the count below covers only the OK
    // click.
    prompts->requests.clear();
    child<QPushButton>(form, "ok_btn")->click();
    platform::setPromptService(nullptr);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains("The captions could not be stored"));
    EXPECT_TRUE(prompts->requests[0].text.contains(root + "/header.txt")) << prompts->requests[0].text.toStdString();
    // The failed caption file does not hold the dialog back: it still closes as accepted.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The first double click on a reading cell edits that cell: nothing moves
// under the pointer between the two clicks.
TEST_F(UserMeas, TheFirstDoubleClickEditsTheCellUnderThePointer)
{
    Tmeas_Form form(root);
    form.set_user_meas_row(3);
    form.set_user_meas_col(3);
    auto* grid = child<QTableWidget>(form, "grid");
    form.show();
    const std::pair<int, int> cells[] = {{1, 1}, {2, 3}};
    for (auto [row, col] : cells) {
        SCOPED_TRACE(QStringLiteral("%1|%2").arg(row).arg(col).toStdString());
        // The cell's place is taken before the first click. If that click scrolled the grid or
        // resized a column, the second would land on another cell.
        const QRect before = grid->visualRect(grid->model()->index(row, col));
        const QPoint at = before.center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(grid->visualRect(grid->model()->index(row, col)), before);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_EQ(grid->currentColumn(), col);
        QWidget* editor = nullptr;
        // The editor has no name to search for, so it is found as the visible child of the
        // viewport. Hidden leftovers from an earlier cell are passed over.
        for (QWidget* wdg : grid->viewport()->findChildren<QWidget*>())
            if (wdg->isVisible())
                editor = wdg;
        ASSERT_NE(editor, nullptr) << "an editor opens";
        EXPECT_TRUE(before.contains(editor->geometry().center())) << "in the cell under the pointer";
        // Closes the editor without a change, so the next cell starts with none open.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// A reading takes digits and either habit's mark, read whole by the one reader: the other
// habit's mark where it has one reading is shown in the user's form ("2,5" under "." is 2.5,
// never 25); a text that is 1 in one habit and 1000 in the other is refused by name and the
// cell keeps what it held.
TEST_F(UserMeas, ReadingCellsReadTheWholeTextOrRefuseItVisibly)
{
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    // The whole table of inputs runs once with each decimal mark; `sep` is the user's mark and
    // `other` the opposite one.
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString &sep = habit.sep, &other = habit.other;
        SCOPED_TRACE(sep.toStdString());
        Tmeas_Form form(root);
        auto* grid = child<QTableWidget>(form, "grid");
        form.show();
        form.set_user_meas_list({""});
        // The column caption is what the refusal names, so it must be set before a reading is
        // typed.
        grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Level")));
        const auto typeCell = [&](const QString& keys) {
            // A closed editor is only marked for deletion. If it were still there, `findChild`
            // could return it instead of the new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // an earlier editor goes
            grid->setCurrentCell(1, 1);
            grid->editItem(grid->item(1, 1) ? grid->item(1, 1) : new QTableWidgetItem);
            auto* editor = grid->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            testenv::typeKeys(editor, keys);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the cell takes the text once the editor closes
        };
        // With "." as the user's mark: "a1b. 5" loses its letters and the space and becomes 1.5,
        // "2,5" becomes 2.5, and "2,500" is refused because it could be 2.5 or 2500. "1,012.5" has
        // both marks, which settles the comma as grouping: 1012.5. The order matters, since the
        // refused row expects the 2.5 left by the row before it.
        const struct {
            QString typed;
            QString shown;   // the cell afterwards
            bool refused;
        } rows[] = {
            {"a1b" + QString(sep) + " 5", QString("1") + sep + "5", false},
            {"2" + other + "5", QString("2") + sep + "5", false},
            {"2" + other + "500", QString("2") + sep + "5", true},
            {"1" + other + "012" + sep + "5", QString("1012") + sep + "5", false},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.typed.toStdString());
            prompts->requests.clear();
            typeCell(r.typed);
            ASSERT_NE(grid->item(1, 1), nullptr);
            EXPECT_EQ(grid->item(1, 1)->text(), r.shown);
            // An accepted reading must pass silently, even when its text was rewritten; only the
            // refused one brings a message.
            ASSERT_EQ(prompts->requests.size(), r.refused ? 1 : 0);
            if (r.refused)
                EXPECT_EQ(prompts->requests[0].text,
                          "Level: '2" + other + "500' has two readings: type " + habit.shape());
        }
    }
    // Taken out of service after the loop, so the local script is not left behind for later tests.
    platform::setPromptService(nullptr);
}

} // namespace

// Pastes a clipboard without text into the dialog's input boxes and expects the list of changed
// ones to be empty.
TEST_F(UserMeas, APasteWithoutTextChangesNoBoxOfTheDialog)
{
    Tmeas_Form form(root);
    form.show();
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(form, editable), QStringList());
    // Without this count the test would also pass if no editable box had been found at all.
    EXPECT_GE(editable, 1);
}
