// Dates and times typed into the pickers as real keyboards send them: Shift around ":" and
// "/", AZERTY digits with Shift, the German keypad's ",", a click into a field first; over
// pickers holding months of 28, 29, 30 and 31 days, in the date orders of three desktops.

#include "core/FormatSettings.h"
#include "core/date_picker.h"
#include "core/enter_keys.h"
#include "key_edits.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using testenv::Keyboard;

struct Desktop {
    const char* locale;
    Keyboard keyboard;
};
const Desktop desktops[] = {{"de_DE", Keyboard::German},
                            {"de_DE", Keyboard::GermanKeypad},
                            {"fr_FR", Keyboard::FrenchAzerty},
                            {"en_US", Keyboard::Us}};

std::string named(const Desktop& d)
{
    static const char* names[] = {"US", "German", "AZERTY", "German keypad"};
    return std::string(d.locale) + " " + names[int(d.keyboard)];
}

// A window with a date picker, a time picker and an edit to leave them for.
struct Pickers {
    explicit Pickers(const Desktop& desktop)
        : formats(TFormatSettings::fromLocale(QLocale(QLatin1String(desktop.locale)))), keys{desktop.keyboard}
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(date = new QDateEdit);
        layout->addWidget(time = new QTimeEdit);
        layout->addWidget(other = new QLineEdit);
        SetUpDatePicker(date);
        SetUpTimePicker(time);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ScopedFormatSettings formats;
    testenv::RealKeys keys;
    QWidget window;
    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
    QLineEdit* other = nullptr;
};

struct DateCase {
    const char* what;
    QDate held;
    int d, m, y;
    bool shortFields;
    QDate wanted; // null: no such date, refused
};

// Months of 28 (Feb 2026), 29 (Feb 2028), 30 (Nov 2026) and 31 days (Jan 2027) held, each
// typed over with a date of a longer, a shorter and a missing day.
const DateCase dateCases[] = {
    {"31 Dec over 30-day Nov", {2026, 11, 20}, 31, 12, 2026, false, {2026, 12, 31}},
    {"30 Mar over 28-day Feb", {2026, 2, 10}, 30, 3, 2027, false, {2027, 3, 30}},
    {"31 Jan over 30-day Nov", {2026, 11, 20}, 31, 1, 2027, false, {2027, 1, 31}},
    {"29 Feb of a leap year over 28-day Feb", {2026, 2, 10}, 29, 2, 2028, false, {2028, 2, 29}},
    {"28 Feb over 31-day Jan", {2027, 1, 15}, 28, 2, 2027, false, {2027, 2, 28}},
    {"30 Apr over leap Feb", {2028, 2, 29}, 30, 4, 2028, false, {2028, 4, 30}},
    {"18 Jan short over 31-day Dec", {2026, 12, 18}, 18, 1, 2027, true, {2027, 1, 18}},
    {"1 Mar short over 28-day Feb", {2026, 2, 13}, 1, 3, 2027, true, {2027, 3, 1}},
    {"31 Nov, no such day", {2026, 11, 20}, 31, 11, 2026, false, {}},
    {"29 Feb of a common year", {2028, 2, 29}, 29, 2, 2027, false, {}},
};

class DatePickerTyping : public ::testing::TestWithParam<Desktop> {};

TEST_P(DatePickerTyping, ADateTypedAfterAClickIsTheDateTakenOrRefusedAsNoDate)
{
    for (const DateCase& c : dateCases) {
        SCOPED_TRACE(c.what);
        Pickers p(GetParam());
        p.date->setDate(c.held);
        const QString text = testenv::writtenDate(c.d, c.m, c.y, c.shortFields);
        QSignalSpy changes(p.date, &QDateEdit::dateChanged);
        p.keys.clickField(p.date, 0);
        p.keys.type(p.date, text);
        // A short day or month leaves the year's field unfilled: the user is done with Enter.
        if (c.shortFields)
            QTest::keyClick(p.date, Qt::Key_Return);
        if (c.wanted.isValid()) {
            EXPECT_EQ(p.date->date(), c.wanted) << text.toStdString();
            // Taken when done, never a value on the way (Enter tells the value again).
            ASSERT_FALSE(changes.isEmpty());
            for (const QList<QVariant>& change : changes)
                EXPECT_EQ(change.at(0).toDate(), c.wanted);
            EXPECT_TRUE(TakeTypedDateTime(p.date));
            continue;
        }
        // No such date: refused with a word, the typed text stays shown and nothing is taken.
        EXPECT_EQ(p.date->date(), c.held) << text.toStdString();
        EXPECT_EQ(changes.size(), 0);
        EXPECT_TRUE(QToolTip::text().contains(text)) << QToolTip::text().toStdString();
        p.other->setFocus();
        EXPECT_EQ(p.date->text(), text);
        EXPECT_EQ(p.date->date(), c.held);
        EXPECT_FALSE(TakeTypedDateTime(p.date));
        // A value the program sets shows again and is the picker's.
        p.date->setDate(c.held);
        EXPECT_TRUE(TakeTypedDateTime(p.date));
        EXPECT_EQ(p.date->text(), c.held.toString(PickerDateFormat()));
    }
}

// A click on a field that is full: the digits typed replace it, whichever field it is.
TEST_P(DatePickerTyping, AClickIntoAFieldSelectsItSoTheDigitsReplaceIt)
{
    Pickers p(GetParam());
    p.date->setDate(QDate(2027, 12, 17));
    const int year = FormatSettings().ShortDateFormat.startsWith(QLatin1Char('y')) ? 0 : 2;
    const int day = FormatSettings().ShortDateFormat.startsWith(QLatin1Char('m')) ? 1 : year == 0 ? 2 : 0;
    p.keys.clickField(p.date, day);
    p.keys.type(p.date, QStringLiteral("18"));
    p.other->setFocus();
    EXPECT_EQ(p.date->date(), QDate(2027, 12, 18));
    p.keys.clickField(p.date, year);
    p.keys.type(p.date, QStringLiteral("2026"));
    QTest::keyClick(p.date, Qt::Key_Return);
    EXPECT_EQ(p.date->date(), QDate(2026, 12, 18));

    p.time->setTime(QTime(17, 45, 10));
    p.keys.clickField(p.time, 0);
    p.keys.type(p.time, QStringLiteral("08"));
    p.other->setFocus();
    EXPECT_EQ(p.time->time(), QTime(8, 45, 10));
    p.keys.clickField(p.time, 1);
    p.keys.type(p.time, QStringLiteral("3"));
    QTest::keyClick(p.time, Qt::Key_Return);
    EXPECT_EQ(p.time->time(), QTime(8, 3, 10));
}

// Times with their colons: Shift around ":" on US and German keyboards, Shift around every
// digit on AZERTY; a field not typed full is ended by its separator.
TEST_P(DatePickerTyping, ATimeTypedWithItsColonsIsTheTimeTaken)
{
    const std::pair<const char*, QTime> typed[] = {{"08:30:15", {8, 30, 15}},
                                                   {"08:00:00", {8, 0, 0}},
                                                   {"23:59:59", {23, 59, 59}},
                                                   {"8:5:3", {8, 5, 3}},
                                                   {"1:07:00", {1, 7, 0}}};
    for (const auto& [text, wanted] : typed) {
        SCOPED_TRACE(text);
        Pickers p(GetParam());
        p.time->setTime(QTime(6, 11, 47));
        QSignalSpy changes(p.time, &QTimeEdit::timeChanged);
        p.keys.clickField(p.time, 0);
        p.keys.type(p.time, QLatin1String(text));
        QTest::keyClick(p.time, Qt::Key_Return);
        EXPECT_EQ(p.time->time(), wanted);
        ASSERT_FALSE(changes.isEmpty());
        for (const QList<QVariant>& change : changes)
            EXPECT_EQ(change.at(0).toTime(), wanted);
    }
    Pickers p(GetParam());
    p.time->setTime(QTime(6, 11, 47));
    p.keys.clickField(p.time, 0);
    p.keys.type(p.time, QStringLiteral("24:00:00"));
    EXPECT_EQ(p.time->time(), QTime(6, 11, 47));
    EXPECT_FALSE(TakeTypedDateTime(p.time));
}

// A whole date or time typed after a click on a later field starts at the first field, with
// short fields or full ones; one field typed after its click stays that field alone.
TEST_P(DatePickerTyping, AWholeDateTypedAfterAClickOnALaterFieldStartsAtTheFirst)
{
    for (int field = 1; field <= 2; ++field) {
        for (const bool shortFields : {false, true}) {
            SCOPED_TRACE(testing::Message() << "field " << field << (shortFields ? " short" : ""));
            Pickers p(GetParam());
            p.date->setDate(QDate(2026, 11, 20));
            const QString text = testenv::writtenDate(29, 2, 2028, shortFields);
            p.keys.clickField(p.date, field);
            p.keys.type(p.date, text);
            QTest::keyClick(p.date, Qt::Key_Return);
            EXPECT_EQ(p.date->date(), QDate(2028, 2, 29)) << text.toStdString();

            p.time->setTime(QTime(6, 11, 47));
            p.keys.clickField(p.time, field);
            p.keys.type(p.time, shortFields ? QStringLiteral("8:5:3") : QStringLiteral("08:30:15"));
            QTest::keyClick(p.time, Qt::Key_Return);
            EXPECT_EQ(p.time->time(), shortFields ? QTime(8, 5, 3) : QTime(8, 30, 15));
        }
    }
    Pickers p(GetParam());
    p.time->setTime(QTime(6, 11, 47));
    p.keys.clickField(p.time, 2);
    p.keys.type(p.time, QStringLiteral("30"));
    p.other->setFocus();
    EXPECT_EQ(p.time->time(), QTime(6, 11, 30));
}

// Keys typed after a click: text, or a single key (Backspace, Right) where `key` is set.
struct Stroke {
    QString text;
    Qt::Key key = Qt::Key_unknown;
};

// A field filled and stepped on, a slip mended with Backspace or an arrow taken on the way, and a
// separator after a field typed alone: what is taken is what was typed, each in its own field,
// and only with Enter. Day, month or year as `first`, `second` of the desktop's order, 20 Nov 2026 held.
TEST_P(DatePickerTyping, AFieldTypedAfterAnArrowABackspaceOrAFullFieldStaysInItsField)
{
    const ScopedFormatSettings desktop(TFormatSettings::fromLocale(QLocale(QLatin1String(GetParam().locale))));
    const bool monthFirst = FormatSettings().ShortDateFormat.startsWith(QLatin1Char('m'));
    const QString sep = FormatSettings().DateSeparator;
    const auto date = [monthFirst](int first, int second, int y) {
        return monthFirst ? QDate(y, first, second) : QDate(y, second, first);
    };
    const QString short29Feb = testenv::writtenDate(29, 2, 2028, true);
    const qsizetype cut = short29Feb.indexOf(sep) + 1;
    struct Case {
        const char* what;
        int field;
        std::vector<Stroke> keys;
        QDate wanted;
    };
    const Case cases[] = {
        {"second field and year after a click on the second", 1, {{"12" + sep + "2028"}}, date(monthFirst ? 11 : 20, 12, 2028)},
        {"a whole date with a slip mended by Backspace", 0,
         {{short29Feb.left(cut) + "0"}, {{}, Qt::Key_Backspace}, {short29Feb.mid(cut)}}, QDate(2028, 2, 29)},
        {"the first field, Right, the second and the year", 0, {{"1"}, {{}, Qt::Key_Right}, {"12" + sep + "2028"}}, date(1, 12, 2028)},
        {"a year typed alone with a separator after it", 2, {{"2028" + sep}}, QDate(2028, 11, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pickers p(GetParam());
        p.date->setDate(QDate(2026, 11, 20));
        p.keys.clickField(p.date, c.field);
        for (const Stroke& s : c.keys)
            s.key == Qt::Key_unknown ? p.keys.type(p.date, s.text) : QTest::keyClick(p.date, s.key);
        QTest::keyClick(p.date, Qt::Key_Return);
        EXPECT_EQ(p.date->date().toString(Qt::ISODate), c.wanted.toString(Qt::ISODate));
    }

    const std::pair<const char*, std::pair<int, std::vector<Stroke>>> times[] = {
        {"minutes and seconds after a click on the minutes", {1, {{"30:15"}}}},
        {"a whole time with a slip mended by Backspace", {0, {{"08:3"}, {{}, Qt::Key_Backspace}, {"30:15"}}}},
    };
    const QTime wantedTimes[] = {QTime(6, 30, 15), QTime(8, 30, 15)};
    for (size_t i = 0; i < std::size(times); ++i) {
        SCOPED_TRACE(times[i].first);
        Pickers p(GetParam());
        p.time->setTime(QTime(6, 11, 47));
        p.keys.clickField(p.time, times[i].second.first);
        for (const Stroke& s : times[i].second.second)
            s.key == Qt::Key_unknown ? p.keys.type(p.time, s.text) : QTest::keyClick(p.time, s.key);
        if (times[i].second.first > 0)
            EXPECT_EQ(p.time->time().toString(), "06:11:47") << "taken before Enter";
        QTest::keyClick(p.time, Qt::Key_Return);
        EXPECT_EQ(p.time->time().toString(), wantedTimes[i].toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DatePickerTyping, ::testing::ValuesIn(desktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             std::string name = named(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A two-digit year is of this century, with Enter or when the picker is left.
// In a window that closes on Escape, the Escape a picker or an open list takes for itself
// stays there: only the one nothing takes closes the window.
TEST(EscapeInAWindow, APickerDropsItsTypingAndAnOpenListClosesBeforeTheWindowDoes)
{
    Pickers p(desktops[3]);
    auto* list = new QComboBox;
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    p.window.layout()->addWidget(list);
    enter_keys::close_on_escape(p.window);
    auto* edit = p.date->findChild<QLineEdit*>();
    const QString shown = edit->text();
    p.date->setFocus(Qt::MouseFocusReason);
    QWidget* focus = QApplication::focusWidget(); // where a keyboard's keys go
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_1);
    ASSERT_NE(edit->text(), shown);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(p.window.isVisible());
    EXPECT_EQ(edit->text(), shown);

    list->setFocus(Qt::TabFocusReason);
    list->showPopup();
    QWidget* popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(p.window.isVisible());

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(p.window.isVisible());
}

TEST(DatePickerYears, ATwoDigitYearIsOfThisCentury)
{
    Pickers p({"de_DE", Keyboard::German});
    p.date->setDate(QDate(2030, 1, 2));
    testenv::typeWhole(p.date, QStringLiteral("18.12.26"));
    p.other->setFocus();
    EXPECT_EQ(p.date->date(), QDate(2026, 12, 18));
    testenv::typeWhole(p.date, QStringLiteral("3.4.7"));
    QTest::keyClick(p.date, Qt::Key_Return);
    EXPECT_EQ(p.date->date(), QDate(2007, 4, 3));
}

} // namespace
