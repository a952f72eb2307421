// The main window's texts: every control of the text table shows the text of
// its key, the fixed lists are refilled, and without a language file the
// English defaults show.

#include "main_fixture.h"

#include "core/Translator.h"
#include "core/UnicodeFile.h"
#include "mainwindow/main_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

// Drives a real main window and compares what its controls, menus and lists show with a made-up
// language in which the shown text reveals the key it was looked up by. The pseudo language is
// written to the test's own folder, then the translator is pointed there and restarted. A test
// that calls this before start() sees the window come up translated; one that calls it afterwards
// has to run rename_gui to bring the open window up to date. The translator's path and instance
// are static state shared between tests, so TearDown puts them back.
class MainTextsTest : public mwtest::MainWindowTest {
protected:
    void TearDown() override
    {
        // The path and the instance are set through static calls and outlast the fixture. Without
        // this reset the next test would still look for languages in this test's folder.
        mwtest::MainWindowTest::TearDown();
        TTranslator::setDefaultPath(QString());
        TTranslator::resetInstance();
    }
    static QString bracket(const QString& key) { return QStringLiteral("\u27E6") + key + QStringLiteral("\u27E7"); }
    // A language in which every key of the shipped English file and of the text table reads "⟦key⟧".
    void use_pseudo_language()
    {
        // The keys of the English file go in first and those of the text table after them, so for
        // a key in both the English file's spelling comes first. A line "back=Back" becomes
        // "back=⟦back⟧". If the English file can't be read, the table's keys alone make up the
        // language.
        const QString dir = cfg->base + QStringLiteral("/languages");
        QDir().mkpath(dir);
        QStringList lines{QStringLiteral("languageName=Pseudo")};
        for (const QString& line : TUnicodeFile::readLines(testenv::binDir() + QStringLiteral("/languages/english.lang")).value_or(QStringList())) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            // languageName is left out because the list already starts with its own entry for it.
            if (!key.isEmpty() && key != QLatin1String("languageName"))
                lines << key + QLatin1Char('=') + bracket(key);
        }
        std::size_t n = 0;
        const main_texts::TextRow* rows = main_texts::text_rows(n);
        for (std::size_t i = 0; i < n; ++i)
            lines << QString::fromLatin1(rows[i].key) + QLatin1Char('=') + bracket(QString::fromLatin1(rows[i].key));
        // The brackets lie outside Latin-1, so the file is written as UTF-16. It has to exist
        // before the path is changed and the old translator instance dropped below.
        TUnicodeFile::writeLines(dir + QStringLiteral("/pseudo.lang"), lines, UTF16LE);
        TTranslator::setDefaultPath(dir);
        TTranslator::resetInstance();
        TIniHandler::getInstance().Language(QStringLiteral("pseudo.lang"));
    }
    // Walks the menu depth first: an entry's own text comes first, followed by the texts of its
    // submenu. Separators are skipped, as they have no caption to check.
    QStringList menu_texts(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            out << a->text();
            if (a->menu())
                out << menu_texts(a->menu());
        }
        return out;
    }
};

TEST_F(MainTextsTest, EveryTableControlAndMenuShowsItsKeyInThePseudoLanguage)
{
    use_pseudo_language();
    Tmain_Form& m = start();
    std::size_t n = 0;
    const main_texts::TextRow* rows = main_texts::text_rows(n);
    int checked = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Rows of another kind, such as hints, don't set a caption and are not compared here.
        if (rows[i].kind != main_texts::TextRow::Kind::Text)
            continue;
        for (QObject* o : main_texts::caption_targets(m, rows[i].control)) {
            // Keys are matched without regard to case: the first spelling in the file gives the text.
            EXPECT_EQ(main_texts::caption_of(o).toLower(), bracket(QLatin1String(rows[i].key)).toLower()) << rows[i].control;
            ++checked;
        }
    }
    // A row whose control isn't found runs no comparison above, so without this count the loop
    // could pass having checked nothing. Controls are counted, not rows, and at least 101 are
    // needed.
    EXPECT_GT(checked, 100);
    // The wizard's step buttons and the texts built around a key.
    const std::pair<const char*, QString> composed[] = {
        {"wiz_back_btn3", QStringLiteral("< ") + bracket(QStringLiteral("back"))},
        {"wiz_back_btn12", QStringLiteral("< ") + bracket(QStringLiteral("back"))},
        {"wiz_next_btn1", bracket(QStringLiteral("next")) + QStringLiteral(" >")},
        {"wiz_next_btn8", bracket(QStringLiteral("next")) + QStringLiteral(" >")}};
    for (const auto& [name, text] : composed) {
        // A missing button ends the test here, before its text is read through a null pointer.
        auto* b = m.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), text) << name;
    }

    // The menu bar: only the commands that carry no key of their own stay English.
    const QSet<QString> untranslated{QStringLiteral("Table Logging"), QStringLiteral("Conductivity Measuring Range")};
    for (QAction* top : m.menuBar()->actions()) {
        QStringList texts{top->text()};
        if (top->menu())
            texts << menu_texts(top->menu());
        // The opening bracket is enough, since an entry may hold more than its key's text, as the
        // About entry below does.
        for (const QString& t : texts)
            EXPECT_TRUE(t.contains(QChar(0x27E6)) || untranslated.contains(t)) << qPrintable(t);
    }
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Quarlo 5.3"));
    auto* about = m.findChild<QAction*>(QStringLiteral("About1"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().startsWith(bracket(QStringLiteral("about")) + QLatin1Char(' '))) << qPrintable(about->text());
}

// The shipped English file holds every key of the text table (the keys whose
// English text is the control's own caption included), and the rows of the
// wizard's buttons and tiles name controls of the window.
TEST_F(MainTextsTest, EveryTableRowNamesAControlWhoseKeyIsInTheEnglishFile)
{
    QSet<QString> keys;
    const QString file = QStringLiteral(QUARLO_SOURCE_DIR "/languages/english.lang");
    for (const QString& line : TUnicodeFile::readLines(file).value_or(QStringList()))
        keys.insert(line.section(QLatin1Char('='), 0, 0).toLower());
    // An unreadable file gives an empty set, and every row would then be reported as missing;
    // stopping here points to the real cause.
    ASSERT_FALSE(keys.isEmpty());
    Tmain_Form& m = start();
    std::size_t n = 0;
    const main_texts::TextRow* rows = main_texts::text_rows(n);
    QStringList missing, absent;
    for (std::size_t i = 0; i < n; ++i) {
        const QList<QObject*> found = main_texts::caption_targets(m, rows[i].control);
        // Absent controls are collected without failing; the names listed at the end are the ones
        // that must not be among them.
        if (found.isEmpty())
            absent << QLatin1String(rows[i].control);
        if (keys.contains(QString::fromLatin1(rows[i].key).toLower()))
            continue;
        // Builds the text for the failure message: the row's default if it has one, otherwise the
        // design text or hint stored on the first control found, otherwise nothing. The message
        // then lists lines in the "key=text" form of a language file.
        const QString text = rows[i].def ? QString::fromUtf8(rows[i].def)
                             : found.isEmpty() ? QString()
                                               : found[0]->property(rows[i].kind == main_texts::TextRow::Kind::Hint
                                                                        ? "quarlo_design_hint"
                                                                        : "quarlo_design_text").toString();
        missing << QString::fromLatin1(rows[i].key) + QLatin1Char('=') + text;
    }
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(QLatin1Char('\n')));
    for (const char* name : {"wiz_read_last_rec_btn", "wiz_read_several_records", "scan_hd_btn", "wiz_menu_read",
                             "wiz_menu_usb", "wiz_show_wl_graph_btn", "wiz_write_simple_btn", "write_event_without_wl",
                             "wiz_continue_advanced_settings_btn", "wiz_set_strt_time_btn", "count_title",
                             "WIZ_trigger_CH_lbl", "wiz_meanvalue_Group", "wiz_valu3_lbl", "WIZ_density_lbl",
                             "WIZ_Event_Detection_Intervall_Lbl", "wiz_rec_event_lbl", "wiz_overstort_help_btn"})
        EXPECT_FALSE(absent.contains(QLatin1String(name))) << name;
}

TEST_F(MainTextsTest, RenamingRefillsTheFixedListsAndKeepsEverySelection)
{
    Tmain_Form& m = start();
    EXPECT_EQ(m.read_btn->text(), QStringLiteral("read (F4)"));
    EXPECT_EQ(m.online_btn->text(), QStringLiteral("Start Online Meas"));
    auto* event = m.findChild<QComboBox*>(QStringLiteral("event_type_combo"));
    auto* start_mode = m.findChild<QComboBox*>(QStringLiteral("start_meas_ComboBox"));
    auto* conversion = m.findChild<QComboBox*>(QStringLiteral("conversion_combo"));
    auto* wiz_conversion = m.findChild<QComboBox*>(QStringLiteral("WIZ_conversion_combo"));
    ASSERT_TRUE(event && start_mode && conversion && wiz_conversion);
    auto* linear = m.findChild<QRadioButton*>(QStringLiteral("dev_mem_group_1"));
    QRadioButton* probe_no = nullptr;
    // Several group boxes may bear this name, so those outside this window are passed over.
    // value(1) takes the second radio button, the "no" choice, and gives null if there are fewer
    // than two, which the assertion below catches.
    for (QGroupBox* g : m.findChildren<QGroupBox*>(QStringLiteral("autoprobe_Group")))
        if (main_texts::of_window(g, m))
            probe_no = g->findChildren<QRadioButton*>().value(1);
    ASSERT_TRUE(linear && probe_no);
    // The chosen indices are not 0, because a combo box that is cleared and refilled falls back to
    // its first entry; a lost selection would otherwise go unnoticed.
    event->setCurrentIndex(2);
    start_mode->setCurrentIndex(1);
    conversion->setCurrentIndex(2);
    linear->setChecked(true);
    probe_no->setChecked(true);

    use_pseudo_language();
    main_texts::rename_gui(m);
    EXPECT_EQ(event->count(), 5);
    // Items count from 0 and the keys from 1, so item 4, the last of five, shows event_type5.
    EXPECT_EQ(event->itemText(4), bracket(QStringLiteral("event_type5")));
    EXPECT_EQ(event->currentIndex(), 2);
    EXPECT_TRUE(linear->isChecked());
    EXPECT_TRUE(probe_no->isChecked());
    EXPECT_EQ(probe_no->text(), bracket(QStringLiteral("no")));
    EXPECT_EQ(start_mode->itemText(1), bracket(QStringLiteral("certain")));
    EXPECT_EQ(start_mode->currentIndex(), 1);
    EXPECT_EQ(conversion->itemText(3), bracket(QStringLiteral("conv4")));
    EXPECT_EQ(conversion->currentIndex(), 2);
    // This box was not set above: its index 2 comes from the selection made in conversion_combo,
    // and has to survive the refill too.
    EXPECT_EQ(wiz_conversion->currentIndex(), 2);
    // The "(F4)" seen before belongs to the default text and is not added by code, so it is gone
    // once the key has a translation.
    EXPECT_EQ(m.read_btn->text(), bracket(QStringLiteral("read")));
    // The drop-down lists of the long entries are as wide as their longest entry.
    for (QComboBox* box : {event, conversion, wiz_conversion})
        EXPECT_GE(box->view()->minimumWidth(),
                  box->fontMetrics().horizontalAdvance(box->itemText(box->count() - 1)))
            << qPrintable(box->objectName());
    // The percent sign is added outside the translated text. Column 3 is the fourth one.
    EXPECT_EQ(m.Record_overview1->headerItem()->text(3), bracket(QStringLiteral("Size")) + QStringLiteral(" %"));
}

} // namespace
