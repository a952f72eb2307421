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
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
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
        auto* label = new QLabel(QStringLiteral("&Start date:"));
        layout->addWidget(label);
        layout->addWidget(date = new QDateEdit);
        label->setBuddy(date);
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

// The field of the desktop's date order holding the day, the month or the year (0 the first).
int fieldOf(char which)
{
    const QString order = FormatSettings().ShortDateFormat.toLower();
    int index = 0;
    for (const char c : {'d', 'm', 'y'})
        if (c != which && order.indexOf(QLatin1Char(c)) < order.indexOf(QLatin1Char(which)))
            ++index;
    return index;
}

// Days a clock changes (Berlin in March and October, New York a fortnight apart), winter and
// summer, and times near midnight and in the hour a clock skips: the picker holds the wall-clock
// value typed on whatever clock the desktop keeps, and taking it again never moves it.
TEST_P(DatePickerTyping, AValueTypedIsHeldAsTypedOnTheDesktopsClock)
{
    Pickers p(GetParam());
    for (const QDate& d : {QDate(2026, 12, 31), QDate(2027, 3, 28), QDate(2027, 3, 14), QDate(2027, 7, 15),
                           QDate(2027, 10, 31), QDate(2027, 11, 7), QDate(2027, 1, 1)}) {
        const QString text = testenv::writtenDate(d.day(), d.month(), d.year());
        p.keys.clickField(p.date, 0);
        p.keys.type(p.date, text);
        QTest::keyClick(p.date, Qt::Key_Return);
        p.other->setFocus();
        EXPECT_EQ(p.date->date(), d) << text.toStdString();
        EXPECT_EQ(p.date->text(), text);
    }
    for (const QTime& t : {QTime(0, 0, 0), QTime(0, 30, 0), QTime(2, 30, 0), QTime(8, 30, 15), QTime(19, 0, 0),
                           QTime(23, 59, 59)}) {
        const QString text = t.toString(QStringLiteral("HH:mm:ss"));
        p.keys.clickField(p.time, 0);
        p.keys.type(p.time, text);
        QTest::keyClick(p.time, Qt::Key_Return);
        EXPECT_TRUE(QToolTip::text().isEmpty()) << QToolTip::text().toStdString();
        p.other->setFocus();
        EXPECT_EQ(p.time->time(), t) << text.toStdString();
        EXPECT_EQ(p.time->text(), text);
    }
}

// A date refused and then mended as people mend it: the wrong field clicked and typed again, the
// whole date typed again at once, after Home, after Ctrl+A, or after leaving and clicking back.
// The click shows the text typed, and the date taken is the one the mended text shows.
TEST_P(DatePickerTyping, ARefusedDateMendedIsReadWholeAgain)
{
    const ScopedFormatSettings desktop(TFormatSettings::fromLocale(QLocale(QLatin1String(GetParam().locale))));
    const QString month13 = testenv::writtenDate(13, 13, 2036, true);
    const QString year209 = testenv::writtenDate(13, 2, 209, true);
    const QString whole = testenv::writtenDate(13, 2, 2098);
    using Mend = std::function<void(Pickers&)>;
    const auto retype = [&](const QString& field, char which) {
        return Mend([field, which](Pickers& p) {
            const QString refused = p.date->text();
            p.keys.clickField(p.date, fieldOf(which));
            EXPECT_EQ(p.date->text(), refused) << "the click shows the text typed";
            p.keys.type(p.date, field);
            QTest::keyClick(p.date, Qt::Key_Return);
        });
    };
    const auto typeWhole = [&](Qt::Key first, Qt::KeyboardModifiers mods) {
        return Mend([whole, first, mods](Pickers& p) {
            if (first != Qt::Key_unknown)
                QTest::keyClick(p.date, first, mods);
            p.keys.type(p.date, whole);
        });
    };
    struct Case {
        const char* what;
        QString refused;
        Mend mend;
        QDate wanted;
    };
    const Case cases[] = {
        {"month 13, the month clicked and typed again", month13, retype(QStringLiteral("12"), 'm'), {2036, 12, 13}},
        {"a year of three digits, the year clicked and typed again", year209, retype(QStringLiteral("2098"), 'y'), {2098, 2, 13}},
        {"the whole date typed again", year209, typeWhole(Qt::Key_unknown, {}), {2098, 2, 13}},
        {"Home and the whole date", year209, typeWhole(Qt::Key_Home, {}), {2098, 2, 13}},
        {"Ctrl+A and the whole date", year209, typeWhole(Qt::Key_A, Qt::ControlModifier), {2098, 2, 13}},
        {"left, then the year clicked and typed again", year209,
         [&](Pickers& p) {
             p.other->setFocus();
             retype(QStringLiteral("2098"), 'y')(p);
         },
         {2098, 2, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pickers p(GetParam());
        p.date->setDate(QDate(2036, 11, 20));
        QSignalSpy changes(p.date, &QDateEdit::dateChanged);
        p.keys.clickField(p.date, 0);
        p.keys.type(p.date, c.refused);
        QTest::keyClick(p.date, Qt::Key_Return);
        EXPECT_EQ(p.date->text(), c.refused);
        EXPECT_TRUE(QToolTip::text().startsWith(QLatin1String("Start date: \"") + c.refused))
            << QToolTip::text().toStdString();
        EXPECT_FALSE(TakeTypedDateTime(p.date));
        c.mend(p);
        EXPECT_EQ(p.date->date().toString(Qt::ISODate), c.wanted.toString(Qt::ISODate)) << p.date->text().toStdString();
        EXPECT_EQ(p.date->text(), c.wanted.toString(PickerDateFormat()));
        for (const QList<QVariant>& change : changes)
            EXPECT_EQ(change.at(0).toDate(), c.wanted);
    }
}

// A wheel notch over a date half typed takes what the picker shows, or refuses it with a word;
// it never drops the typed text for a step of the value held.
TEST_P(DatePickerTyping, AWheelNotchOverAHalfTypedDateTakesItOrRefusesIt)
{
    const ScopedFormatSettings desktop(TFormatSettings::fromLocale(QLocale(QLatin1String(GetParam().locale))));
    for (const auto& [d, wanted] : {std::pair{18, QDate(2026, 12, 18)}, std::pair{31, QDate()}}) {
        SCOPED_TRACE(d);
        Pickers p(GetParam());
        p.date->setDate(QDate(2026, 11, 20));
        const QString typed = testenv::writtenDate(d, wanted.isValid() ? 12 : 11, 2026).left(6);
        p.keys.clickField(p.date, 0);
        p.keys.type(p.date, typed);
        auto* edit = p.date->findChild<QLineEdit*>();
        const QPoint at = edit->rect().center();
        QWheelEvent notch(at, edit->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit, &notch);
        EXPECT_EQ(p.date->date(), wanted.isValid() ? wanted : QDate(2026, 11, 20));
        EXPECT_TRUE(p.date->text().startsWith(typed)) << p.date->text().toStdString();
        EXPECT_EQ(TakeTypedDateTime(p.date), wanted.isValid());
    }
}

// A blank after each mark ("31. 12. 2027") is no step of its own: the date typed is the date
// taken, never digits moved into another field. Ctrl+V types what the clipboard holds as its
// keys would, or says why not and leaves the picker as it was.
TEST_P(DatePickerTyping, BlanksAfterTheMarksAndAPasteAreTakenAsTyped)
{
    Pickers p(GetParam());
    p.date->setDate({2026, 11, 20});
    p.keys.clickField(p.date, 0);
    p.keys.type(p.date, QStringLiteral("31. 12. 2027"));
    EXPECT_EQ(p.date->date(), QDate(2027, 12, 31)) << p.date->text().toStdString();
    EXPECT_FALSE(p.date->text().contains(QStringLiteral(".."))) << p.date->text().toStdString();

    const struct {
        const char* clip;
        QDate wanted; // null: refused
    } pastes[] = {{"01.02.2028", {2028, 2, 1}}, {"01.02.20x8", {}}, {"", {}}};
    for (const auto& paste : pastes) {
        SCOPED_TRACE(paste.clip);
        const QDate before = p.date->date();
        QApplication::clipboard()->setText(QString::fromLatin1(paste.clip));
        p.keys.clickField(p.date, 0);
        QTest::keyClick(p.date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(p.date, Qt::Key_V, Qt::ControlModifier);
        if (paste.wanted.isValid()) {
            EXPECT_EQ(p.date->date(), paste.wanted) << p.date->text().toStdString();
            continue;
        }
        EXPECT_EQ(p.date->date(), before);
        EXPECT_TRUE(QToolTip::isVisible() && QToolTip::text().contains(QString::fromLatin1(paste.clip) + "\" is no date"))
            << QToolTip::text().toStdString();
        QTest::keyClick(p.date, Qt::Key_Escape);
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

// The one reader of a typed date: the user's order first; a text written the way of another
// order is taken only where one order reads it, with its whole year.
TEST(TypedDateReader, TheUsersOrderFirstOtherOrdersOnlyWithOneReading)
{
    struct Case {
        const char* locale;
        const char* text;
        QDate wanted; // null: refused
        bool twoReadings;
    };
    const Case cases[] = {
        {"de_DE", "31.12.2026", {2026, 12, 31}, false},
        {"de_DE", "1.3.27", {2027, 3, 1}, false},
        {"de_DE", "12/31/2026", {2026, 12, 31}, false},
        {"de_DE", "2026-12-31", {2026, 12, 31}, false},
        {"de_DE", "05/06/2026", {}, true},
        {"de_DE", "05/05/2026", {2026, 5, 5}, false},
        {"de_DE", "12/31/26", {}, false},
        {"de_DE", "31.11.2026", {}, false},
        {"de_DE", "13.2.209", {}, false},
        {"de_DE", "1.13.2036", {}, false},
        {"de_DE", "31.12.", {}, false},
        {"de_DE", "31.12.2026 1", {}, false},
        {"de_DE", "31.12/2026", {}, false},
        {"en_US", "12/31/2026", {2026, 12, 31}, false},
        {"en_US", "05/06/2026", {2026, 5, 6}, false},
        {"en_US", "31.12.2026", {2026, 12, 31}, false},
        {"en_US", "31/12/2026", {2026, 12, 31}, false},
        {"en_US", "2/30/2026", {}, false},
        {"fr_FR", "31/12/2026", {2026, 12, 31}, false},
        {"fr_FR", "12/31/2026", {2026, 12, 31}, false},
        {"fr_FR", "05/06/2026", {2026, 6, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        const TFormatSettings fs = TFormatSettings::fromLocale(QLocale(QLatin1String(c.locale)));
        const std::optional<QDate> read = TypedDate(QLatin1String(c.text), fs);
        EXPECT_EQ(read.value_or(QDate()).toString(Qt::ISODate), c.wanted.toString(Qt::ISODate));
        EXPECT_EQ(TypedDateTwoReadings(QLatin1String(c.text), fs), c.twoReadings);
    }
    for (const auto& [text, wanted] : {std::pair{"08:30:15", QTime(8, 30, 15)}, std::pair{"8:5:3", QTime(8, 5, 3)},
                                       std::pair{"00:00:00", QTime(0, 0)}, std::pair{"24:00:00", QTime()},
                                       std::pair{"08:60:00", QTime()}, std::pair{"08:30", QTime()},
                                       std::pair{"08.30.15", QTime()}, std::pair{"008:30:15", QTime()}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TypedTime(QLatin1String(text)).value_or(QTime()), wanted);
    }
}

// A date typed into a picker in the other desktop's order is the date it reads as, or refused
// with its two readings named; the picker then shows it in the user's order.
TEST(TypedDateReader, ADateTypedInAnotherOrderIsTakenOnlyWhereItHasOneReading)
{
    struct Case {
        Desktop desktop;
        const char* text;
        QDate wanted;
    };
    const Case cases[] = {
        {{"en_US", Keyboard::Us}, "31.12.2026", {2026, 12, 31}},
        {{"de_DE", Keyboard::German}, "12/31/2026", {2026, 12, 31}},
        {{"de_DE", Keyboard::German}, "05/06/2026", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Pickers p(c.desktop);
        p.date->setDate(QDate(2030, 1, 2));
        p.keys.clickField(p.date, 0);
        p.keys.type(p.date, QLatin1String(c.text));
        QTest::keyClick(p.date, Qt::Key_Return);
        if (c.wanted.isValid()) {
            EXPECT_EQ(p.date->date(), c.wanted);
            EXPECT_EQ(p.date->text(), c.wanted.toString(PickerDateFormat()));
            continue;
        }
        EXPECT_EQ(p.date->date(), QDate(2030, 1, 2));
        EXPECT_EQ(p.date->text(), QLatin1String(c.text));
        EXPECT_TRUE(QToolTip::text().contains(QLatin1String("two readings"))) << QToolTip::text().toStdString();
    }
}

} // namespace
