// Channel lists: rows built from the logger's channels, kept in step across
// the six lists, and the channel colours picked in them.

#include "config_env.h"
#include "core/IniHandler.h"
#include "core/color_dialog.h"
#include "core/color_manager.h"
#include "data/channel_names.h"
#include "device/A_DEVICE.h"
#include "device/Channel_List_Observer.h"
#include "device/channel_list.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The flags stand here in the reverse order of the T_Channel_List constructor, which takes ticks,
// readOnly, colors, large. SetUp passes them by name, so keep the two orders apart when adding
// one.
struct ListSpec {
    const char* name;
    bool large, colors, readOnly, ticks;
};
// The position in this table is the list number the tests use, in control() as well as in parents
// and lists: 0 is the read list, 1 the write list, 5 the large display. A row put in between
// shifts the numbers the tests rely on.
constexpr ListSpec kLists[] = {
    {"read_channel_list", false, false, true, false},          {"write_channel_list", false, false, false, true},
    {"wizard_channel_list", false, false, true, true},         {"wizard_online_channel_list", false, true, true, true},
    {"table_logging_channel_list", false, false, false, true}, {"large_display_list", true, true, false, false},
};

// Six lists on one device, all registered with the observer that keeps them in step. The observer,
// colours, names and colour dialog are singletons, so they are reset before and after each test,
// while cfg is still in place.
struct ChannelLists : ::testing::Test {
    testenv::ScopedConfig cfg;
    platform::MessageRecorder mainWindow;
    T_Device device;
    QWidget window;
    std::vector<QFrame*> parents;
    std::vector<std::unique_ptr<T_Channel_List>> lists;

    void SetUp() override
    {
        resetAll();
        // Bit n stands for channel n; bit 0 is clear, so channel 0 gets no row.
        device.AvailableChannels = 0b1110; // channels 1, 2, 3
        device.ActiveChannels = 0b1110;
        // One strip of 320 for each list: the last one starts at 5 * 320 = 1600 and ends at 1910,
        // inside the 1920 of the window.
        window.resize(600, 6 * 320);
        for (std::size_t i = 0; i < std::size(kLists); ++i) {
            const ListSpec& s = kLists[i];
            auto* parent = new QFrame(&window);
            parent->setGeometry(0, static_cast<int>(i) * 320, 600, 310);
            parents.push_back(parent);
            auto list =
                std::make_unique<T_Channel_List>(&mainWindow, parent, &device, s.ticks, s.readOnly, s.colors, s.large);
            // The name becomes the prefix of the control names that control() searches for, so it
            // must be set before the lists are painted.
            list->_namen(QString::fromLatin1(s.name));
            // The observer gets a plain pointer; the list itself stays owned by lists.
            T_ChannelListObserver::getInstance().register_channel_List(list.get());
            lists.push_back(std::move(list));
        }
        // Comes before painting because the rows are built from the device's channels.
        T_ChannelListObserver::getInstance()._Device(&device);
        T_ChannelListObserver::getInstance().paint_lists();
        window.show();
    }
    void TearDown() override
    {
        // Frees the lists before the singletons they work with are reset.
        lists.clear();
        resetAll();
    }
    static void resetAll()
    {
        T_ChannelListObserver::resetInstance();
        T_Color_Manager::resetInstance();
        T_Channel_names::resetInstance();
        Tcolor_dialog_Form::resetInstance();
    }
    template <class T> T* control(std::size_t list, const char* what, int ch)
    {
        // List 0, "_channel_" and 1 make "read_channel_list_channel_1". The result is null when
        // the list has no such control or it is of another type, and some tests rely on that null.
        return parents[list]->findChild<T*>(QString::fromLatin1(kLists[list].name) + what + QString::number(ch));
    }
    int channelMessages()
    {
        // Lets messages still waiting in the event queue arrive before counting. The result is the
        // total since the start of the test, not since the last call.
        QCoreApplication::processEvents();
        int n = 0;
        for (const auto& m : mainWindow.messages())
            n += m == platform::Message{platform::WM_CHANNEL_LIST_CHANGED, 0, 0};
        return n;
    }
};

TEST_F(ChannelLists, RowsFollowTheAvailableChannels)
{
    std::vector<int> tops;
    for (int ch : {1, 2, 3})
        tops.push_back(control<QFrame>(0, "_channel_", ch)->y());
    // Rows lie 25 apart below a first one at 43: 43, 68, 93.
    EXPECT_EQ(tops, (std::vector<int>{43, 68, 93}));
    EXPECT_EQ(control<QFrame>(5, "_channel_", 2)->y(), 98);
    EXPECT_EQ(control<QFrame>(0, "_channel_", 0), nullptr);
    EXPECT_EQ(control<QCheckBox>(0, "_channel_check_", 1), nullptr); // the read list has no tick boxes
    EXPECT_EQ(control<QLabel>(1, "_channel_meas", 1)->text(), "---");

    T_ChannelListObserver::getInstance().update_values(2, QStringLiteral("1.234 bar"));
    // Channel 9 has no row in these lists, so its value must be dropped without disturbing the
    // others.
    T_ChannelListObserver::getInstance().update_values(9, QStringLiteral("lost"));
    EXPECT_EQ(control<QLabel>(5, "_channel_meas", 2)->text(), "1.234 bar");
    EXPECT_EQ(control<QLabel>(5, "_channel_meas", 1)->text(), "---");
}

TEST_F(ChannelLists, UntickingInOneListUnticksEverywhereAndTellsTheMainWindowOnce)
{
    QTest::mouseClick(control<QCheckBox>(1, "_channel_check_", 2), Qt::LeftButton);
    EXPECT_FALSE(T_ChannelListObserver::getInstance().werte(2)->_activated_ch());
    EXPECT_TRUE(T_ChannelListObserver::getInstance().werte(1)->_activated_ch());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(kLists[i].name);
        // Lists 0 and 5 have no tick boxes and give null here; their name label is still checked
        // below.
        if (auto* check = control<QCheckBox>(i, "_channel_check_", 2))
            EXPECT_FALSE(check->isChecked());
        const QLabel* name = control<QLabel>(i, "_channel_shortname", 2);
        // An inactive channel's name is drawn in the colour of disabled text, though the label
        // itself need not be disabled.
        EXPECT_EQ(name->palette().color(QPalette::WindowText),
                  name->palette().color(QPalette::Disabled, QPalette::WindowText));
    }
    EXPECT_EQ(channelMessages(), 1);

    // Drawing the lists again is no user action and tells nobody.
    T_ChannelListObserver::getInstance().paint_lists();
    EXPECT_EQ(channelMessages(), 1);
}

TEST_F(ChannelLists, APickedColourReachesTheManagerTheConfigurationAndTheOtherList)
{
    const QColor picked(0, 0x65, 0xCA);
    // The click below does not return until the dialog is closed, so the answer is queued
    // beforehand; the timer fires in the event loop that runs while the dialog is open.
    QTimer::singleShot(0, [&] {
        Tcolor_dialog_Form::instance()._selected_color(picked);
        Tcolor_dialog_Form::instance().accept();
    });
    QTest::mouseClick(control<QLabel>(5, "_channel_shortname", 3), Qt::LeftButton);
    EXPECT_EQ(T_Color_Manager::get_Instance().color(3), picked);
    // The configuration stores blue, green, red: 0x00, 0x65, 0xCA in red, green, blue order become
    // CA 65 00.
    EXPECT_EQ(TIniHandler::getInstance().gsm_channel_colors()[3], "$00CA6500");
    // List 3 is the other list with colours.
    EXPECT_EQ(control<QLabel>(3, "_channel_shortname", 3)->palette().color(QPalette::Window), picked);

    // The same click again, this time cancelled: the red set in the dialog must not replace the
    // colour picked before.
    QTimer::singleShot(0, [&] {
        Tcolor_dialog_Form::instance()._selected_color(Qt::red);
        Tcolor_dialog_Form::instance().reject();
    });
    QTest::mouseClick(control<QLabel>(5, "_channel_shortname", 3), Qt::LeftButton);
    EXPECT_EQ(T_Color_Manager::get_Instance().color(3), picked);
}

TEST_F(ChannelLists, ListsDrawnAnewWhileTheColourDialogIsOpenLeaveNothingDangling)
{
    const QColor picked(0x12, 0x34, 0x56);
    QTimer::singleShot(0, [&] {
        // Runs while the click on the label is still being handled, so that label may be replaced
        // before the dialog returns. The picked colour must still reach channel 3.
        T_ChannelListObserver::getInstance().paint_lists();
        Tcolor_dialog_Form::instance()._selected_color(picked);
        Tcolor_dialog_Form::instance().accept();
    });
    QTest::mouseClick(control<QLabel>(5, "_channel_shortname", 3), Qt::LeftButton);
    EXPECT_EQ(T_Color_Manager::get_Instance().color(3), picked);
    // Looks the label up again, since the one clicked belongs to the rows from before the redraw.
    EXPECT_EQ(control<QLabel>(5, "_channel_shortname", 3)->palette().color(QPalette::Window), picked);
}

TEST_F(ChannelLists, TypedLongNameIsStoredAndShownInTheOtherLists)
{
    QLineEdit* edit = control<QLineEdit>(1, "_channel_longname", 1);
    edit->clear();
    // The keys arrive one by one and the field is neither left nor confirmed with Enter, so the
    // name must be taken over while typing.
    QTest::keyClicks(edit, "Well 7");
    EXPECT_EQ(T_Channel_names::getInstance().get_longname_by_index(1), "Well 7");
    EXPECT_EQ(control<QLineEdit>(0, "_channel_longname", 1)->text(), "Well 7");
    // The new instance can know the name only from where the old one stored it.
    T_Channel_names::resetInstance();
    EXPECT_EQ(T_Channel_names::getInstance().get_longname_by_index(1), "Well 7");
}

// The lists edit the set they were drawn with, whatever set a recording shown meanwhile put in
// force: a typed name reaches that set's file at exit, and the other set's file stays as it was.
TEST_F(ChannelLists, ALongNameTypedWhileARecordingOfAnotherSetIsShownGoesToTheListsOwnSet)
{
    // The name set the lists are painted with and the one put in force afterwards; -1 and 3 are
    // the two sets, and both directions are tried.
    struct Case {
        int drawn, shown;
    };
    for (const Case c : {Case{-1, 3}, Case{3, -1}}) {
        SCOPED_TRACE(c.drawn);
        T_Channel_names::resetInstance();
        T_Channel_names::getInstance().set_gsmTyp(-1);
        // Both names are read before typing because the second round starts from what the first
        // one stored; the untouched set is compared with these.
        const QString standard1 = T_Channel_names::getInstance().get_longname_by_index(1);
        T_Channel_names::getInstance().set_gsmTyp(3);
        const QString gsm1 = T_Channel_names::getInstance().get_longname_by_index(1);
        T_Channel_names::getInstance().set_gsmTyp(c.drawn);
        T_ChannelListObserver::getInstance().paint_lists();
        T_Channel_names::getInstance().set_gsmTyp(c.shown);
        QLineEdit* edit = control<QLineEdit>(1, "_channel_longname", 1);
        edit->clear();
        QTest::keyClicks(edit, c.drawn == -1 ? "Well 7" : "Pegel GSM");
        // Stands for the exit of the program: the next getInstance() has to read the names anew.
        T_Channel_names::destroyInstance();

        T_Channel_names& names = T_Channel_names::getInstance();
        // A new instance starts in set -1, so this check needs no set_gsmTyp call.
        EXPECT_EQ(names.get_longname_by_index(1), c.drawn == -1 ? QStringLiteral("Well 7") : standard1);
        names.set_gsmTyp(3);
        EXPECT_EQ(names.get_longname_by_index(1), c.drawn == 3 ? QStringLiteral("Pegel GSM") : gsm1);
    }
}

// A quick typist's last letter is still down when Tab (or a click) takes the focus on: its release
// lands in the next field, and the name typed is kept all the same.
TEST_F(ChannelLists, ALongNameWhoseLastKeyIsReleasedInTheNextFieldIsStored)
{
    QLineEdit* edit = control<QLineEdit>(1, "_channel_longname", 1);
    QLineEdit* next = control<QLineEdit>(1, "_channel_longname", 3);
    // Keyboard focus takes effect only in the active window.
    edit->window()->activateWindow();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "Well ");
    QTest::keyPress(edit, Qt::Key_7, Qt::NoModifier);
    next->setFocus(Qt::TabFocusReason);
    QTest::keyRelease(next, Qt::Key_7, Qt::NoModifier);
    EXPECT_EQ(edit->text(), "Well 7");
    EXPECT_EQ(T_Channel_names::getInstance().get_longname_by_index(1), "Well 7");
}

TEST_F(ChannelLists, CleanKeepsToolButtonsAndTaggedControls)
{
    auto* keep = new QLabel(parents[0]);
    T_Channel_List::setTag(*keep, T_Channel_List::kKeepTag);
    auto* tool = new QToolButton(parents[0]);
    auto* other = new QLabel(parents[0]);
    // Becomes null by itself when the label is deleted. No events run between clean() and the
    // check, so a deletion left to the event loop would fail the test.
    QPointer<QLabel> gone(other);
    lists[0]->clean();
    // Direct children are listed in the order they were created, so keep comes before tool.
    EXPECT_EQ(parents[0]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), (QList<QWidget*>{keep, tool}));
    EXPECT_TRUE(gone.isNull());
}

TEST_F(ChannelLists, ConductivityChannelTick)
{
    // Channel 10 alone, not ticked. The lists still show channels 1 to 3, so the device is handed
    // over and painted again before its tick box exists.
    device.AvailableChannels = 1u << 10;
    device.ActiveChannels = 0;
    auto& observer = T_ChannelListObserver::getInstance();
    observer._Device(&device);
    observer.paint_lists();
    EXPECT_FALSE(observer._conductivity_selected());
    QTest::mouseClick(control<QCheckBox>(1, "_channel_check_", 10), Qt::LeftButton);
    EXPECT_TRUE(observer._conductivity_selected());
    // Clicks in another list than before: this unticks the channel only if the first click had
    // already ticked the box here as well.
    QTest::mouseClick(control<QCheckBox>(2, "_channel_check_", 10), Qt::LeftButton);
    EXPECT_FALSE(observer._conductivity_selected());
    EXPECT_EQ(channelMessages(), 2);
}

} // namespace
