/*
 * Draws one row of controls per observed channel into a parent widget and passes on what the user
 * does in them. Painting empties the parent, then builds the rows from the observer's channel list
 * and names each row's controls after the channel number; later steps find a control again by that
 * name, as no pointers to rows are kept. Ticks arrive through a signal, while colour clicks, typed
 * names and resizes of the parent arrive through the event filter. States, colours and names are
 * kept outside the list in shared objects, so a change is stored there first and the other lists
 * are informed afterwards.
 */
#include "channel_list.h"

#include "Channel_List_Observer.h"
#include "core/color_dialog.h"
#include "core/color_manager.h"
#include "data/channel_names.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QToolButton>
#include <QVariant>

namespace {

// Sizes of a row's parts, in pixels except fontSize, which is in points.
struct RowGeometry {
    int rowStep;
    int rowHeight;
    int checkTop;
    int nameWidth;
    int nameHeight;
    int fontSize;
    int editReserve; // row width − edit left − this = edit width
    int measWidth;
    int measHeight;
};

constexpr int kRowLeft = 4;
constexpr int kFirstRowTop = 43;
constexpr int kCheckLeft = 5;
constexpr int kCheckWidth = 16;
constexpr int kNameLeftWithCheck = 20;
constexpr int kNameLeft = 5;
constexpr int kNameTop = 1;
// The value keeps clear of the row's frame.
constexpr int kMeasRightInset = 3;

// Row step less row height leaves a gap of 5 pixels between rows in both sizes: 25 − 20 and 55 −
// 50.
constexpr RowGeometry kSmall{25, 20, 2, 50, 18, 8, 149, 148, 18};
constexpr RowGeometry kLarge{55, 50, 17, 90, 48, 18, 249, 248, 48};

const char* const kRow = "_channel_";
const char* const kCheck = "_channel_check_";
const char* const kShortName = "_channel_shortname";
const char* const kLongName = "_channel_longname";
const char* const kMeas = "_channel_meas";
const char* const kTagProperty = "tag";

void setFontSize(QWidget& w, int points)
{
    QFont f = w.font();
    f.setPointSize(points);
    w.setFont(f);
}

// Labels draw their text with WindowText and line edits with Text, so both roles are set and one
// helper serves both. The caller picks the background role: Window for a label, Base for a line
// edit.
void setColors(QWidget& w, QPalette::ColorRole background, const QColor& bg, const QColor& text)
{
    QPalette p = w.palette();
    p.setColor(background, bg);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w.setPalette(p);
}

QColor inactiveText(const QWidget& w)
{
    return w.palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor activeText(const QWidget& w)
{
    return w.palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace

T_Channel_List::T_Channel_List(QObject* a_Handle, QWidget* a_parent, T_Device* a_device, bool with_check_Box,
                               bool edit_read_only, bool use_channel_colors, bool is_large)
    : f_Handle(a_Handle), f_parent(a_parent), f_Device(a_device), f_with_check_Box(with_check_Box),
      f_edit_read_only(edit_read_only), f_use_channel_colors(use_channel_colors), f_is_large(is_large)
{
    T_Channel_names::getInstance();
    T_Color_Manager::get_Instance();
    T_ChannelListObserver::getInstance();
    // Only a frame or a group box is watched for resizing; in another kind of parent the rows keep
    // the width they were drawn with.
    if (a_parent && (qobject_cast<QFrame*>(a_parent) || qobject_cast<QGroupBox*>(a_parent)))
        a_parent->installEventFilter(this);
}

// A control without the property reads as 0, because an invalid QVariant converts to 0; a result
// of 0 does not prove that a tag was set.
int T_Channel_List::tag(const QWidget& w)
{
    return w.property(kTagProperty).toInt();
}

void T_Channel_List::setTag(QWidget& w, int tag)
{
    w.setProperty(kTagProperty, tag);
}

// With the prefix "A", channel 3 has the row "A_channel_3" and the value label "A_channel_meas3".
// Changing the prefix after painting makes the drawn controls impossible to find until the next
// painting.
QString T_Channel_List::controlName(const char* what, int ch) const
{
    return f_namen + QString::fromLatin1(what) + QString::number(ch);
}

// The search covers all levels below the parent, so it reaches the controls inside the rows. The
// result is null when the parent is gone or the channel has no such control, so callers must test
// it.
template <class T> T* T_Channel_List::control(const char* what, int ch) const
{
    return f_parent ? f_parent->findChild<T*>(controlName(what, ch)) : nullptr;
}

void T_Channel_List::clean()
{
    if (!f_parent)
        return;
    // Only direct children are taken: deleting a row also deletes the controls inside it, and a
    // deeper search would leave pointers to freed controls in the list being walked.
    for (QWidget* w : f_parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QToolButton*>(w) || (w->property(kTagProperty).isValid() && tag(*w) == kKeepTag))
            continue;
        delete w;
    }
}

void T_Channel_List::paint_channel_list()
{
    clean();
    if (!f_parent)
        return;
    // The names drawn are the set in force now: typed ones go back to that set.
    f_names_set = T_Channel_names::getInstance().in_force();
    auto& observer = T_ChannelListObserver::getInstance();
    int k = 0;
    for (const auto& entry : observer._Kanal_Liste()) {
        const bool active = entry.werte->_activated_ch();
        f_conductivity_selected = active && isConductivityChannel(entry.ch);
        observer._conductivity_selected(f_conductivity_selected);
        addRow(k++, entry.ch, active);
    }
}

// The parent must exist, which paint_channel_list checks. The position `k` decides how far down
// the row sits, while the channel number `ch` goes into names and tags; the two need not be equal.
void T_Channel_List::addRow(int k, int ch, bool active)
{
    const RowGeometry& g = f_is_large ? kLarge : kSmall;
    auto& names = T_Channel_names::getInstance();

    auto* row = new QFrame(f_parent);
    row->setObjectName(controlName(kRow, ch));
    row->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Small row 2 in a parent 400 wide: top 25 × 2 + 43 = 93, width 400 − 8 = 392.
    row->setGeometry(kRowLeft, g.rowStep * k + kFirstRowTop, f_parent->width() - 2 * kRowLeft, g.rowHeight);
    const int rowWidth = row->width();

    if (f_with_check_Box) {
        auto* check = new QCheckBox(row);
        check->setObjectName(controlName(kCheck, ch));
        check->setGeometry(kCheckLeft, g.checkTop, kCheckWidth, kCheckWidth);
        check->setChecked(active);
        // `clicked` is not emitted by setChecked, so only a user's tick reaches channelTicked, not
        // a state set by code.
        connect(check, &QCheckBox::clicked, this, [this, ch](bool ticked) { channelTicked(ch, ticked); });
    }

    auto* shortName = new QLabel(names.get_shortname_by_index(ch), row);
    shortName->setObjectName(controlName(kShortName, ch));
    shortName->setGeometry(f_with_check_Box ? kNameLeftWithCheck : kNameLeft, kNameTop, g.nameWidth, g.nameHeight);
    shortName->setAlignment(Qt::AlignCenter);
    shortName->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setFontSize(*shortName, g.fontSize);
    if (f_use_channel_colors) {
        shortName->setAutoFillBackground(true);
        shortName->setCursor(Qt::PointingHandCursor);
        shortName->installEventFilter(this);
    }

    auto* longName = new QLineEdit(names.get_longname_by_index(ch), row);
    longName->setObjectName(controlName(kLongName, ch));
    longName->setFrame(true);
    // The font comes before sizeHint is asked below, as the hinted height depends on it.
    setFontSize(*longName, g.fontSize);
    const int editLeft = shortName->x() + shortName->width() + 2;
    const int editHeight = longName->sizeHint().height();
    const int editTop = f_is_large ? (g.rowHeight - editHeight) / 2 : 0;
    // Small row 392 wide with a tick box: the edit starts at 20 + 50 + 2 = 72 and is 392 − 72 −
    // 149 = 171 wide.
    longName->setGeometry(editLeft, editTop, rowWidth - editLeft - g.editReserve, std::min(editHeight, g.rowHeight));
    if (f_edit_read_only) {
        longName->setReadOnly(true);
        longName->setCursor(Qt::ForbiddenCursor);
        longName->setToolTip(longName->text());
    } else {
        longName->installEventFilter(this);
    }

    auto* meas = new QLabel(QStringLiteral("---"), row);
    meas->setObjectName(controlName(kMeas, ch));
    meas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFontSize(*meas, g.fontSize);
    meas->setGeometry(rowWidth - g.measWidth - kMeasRightInset, 1, g.measWidth, g.measHeight);

    // This has to follow the creation of the last control in the row. The event filter learns from
    // the tag which channel a clicked label belongs to.
    for (QWidget* w : row->findChildren<QWidget*>())
        setTag(*w, ch);
    setTag(*row, ch);
    // The controls are looked up by object name here, so they must already be named and sit in the
    // row.
    applyState(ch, active);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    row->show();
}

void T_Channel_List::applyState(int ch, bool active)
{
    if (auto* shortName = control<QLabel>(kShortName, ch)) {
        const QColor text = active ? activeText(*shortName) : inactiveText(*shortName);
        // Without channel colours the label's own background is written back unchanged.
        const QColor bg = f_use_channel_colors ? T_Color_Manager::get_Instance().color(ch)
                                               : shortName->palette().color(QPalette::Window);
        setColors(*shortName, QPalette::Window, bg, text);
    }
    if (auto* longName = control<QLineEdit>(kLongName, ch)) {
        const QPalette& p = longName->palette();
        if (active)
            setColors(*longName, QPalette::Base, p.color(QPalette::Active, QPalette::Base), activeText(*longName));
        else
            setColors(*longName, QPalette::Base, p.color(QPalette::Active, QPalette::Button), inactiveText(*longName));
    }
}

void T_Channel_List::channelTicked(int ch, bool ticked)
{
    auto& observer = T_ChannelListObserver::getInstance();
    // The shared state is changed before the other lists are informed below, so they can read the
    // new value.
    if (T_Messwerte* werte = observer.werte(ch))
        werte->_activated_ch(ticked);
    f_conductivity_selected = ticked && isConductivityChannel(ch);
    observer._conductivity_selected(f_conductivity_selected);
    applyState(ch, ticked);
    observer.inform_other_lists(this);
    platform::postMessage(f_Handle, platform::WM_CHANNEL_LIST_CHANGED, 0, 0);
}

bool T_Channel_List::chooseColor(int ch)
{
    // The lists may be drawn anew while the dialog is open, which deletes this label.
    QPointer<QLabel> shortName = control<QLabel>(kShortName, ch);
    if (!shortName)
        return true;
    Tcolor_dialog_Form& chooser = Tcolor_dialog_Form::instance();
    // The dialog starts from the colour that applyState put into the label's palette.
    chooser._selected_color(shortName->palette().color(QPalette::Window));
    const bool accepted = chooser.exec() == QDialog::Accepted;
    if (accepted) {
        T_Color_Manager::get_Instance().set_color(ch, chooser._selected_color());
        const T_Messwerte* werte = T_ChannelListObserver::getInstance().werte(ch);
        // The label is looked up afresh by name, so a label redrawn during the dialog gets the new
        // colour too; the old pointer may be null by now.
        applyState(ch, werte && werte->_activated_ch());
        if (shortName)
            shortName->update();
        T_ChannelListObserver::getInstance().inform_other_lists(this);
    }
    return !shortName.isNull();
}

void T_Channel_List::update_meas(int ind, const QString& valu)
{
    if (auto* meas = control<QLabel>(kMeas, ind))
        meas->setText(valu);
}

// Collects the long names of all drawn rows, not just the edited one, and skips channels without a
// row. They go to the set noted at painting: drawn under set 2 with set 3 in force now, they are
// still stored in set 2.
void T_Channel_List::store_longnames()
{
    std::vector<std::pair<int, QString>> typed;
    for (const auto& entry : T_ChannelListObserver::getInstance()._Kanal_Liste())
        if (auto* edit = control<QLineEdit>(kLongName, entry.ch))
            typed.emplace_back(entry.ch, edit->text());
    T_Channel_names::getInstance().store_long_names(f_names_set, typed);
}

void T_Channel_List::relayout()
{
    if (!f_parent)
        return;
    const RowGeometry& g = f_is_large ? kLarge : kSmall;
    for (const auto& entry : T_ChannelListObserver::getInstance()._Kanal_Liste()) {
        auto* row = control<QFrame>(kRow, entry.ch);
        if (!row)
            continue;
        // Only the right-hand side follows the parent: going from 400 to 500 wide, a small row
        // grows from 392 to 492 and its edit from 171 to 271, while the tick box and short name
        // stay put.
        row->resize(f_parent->width() - 2 * row->x(), row->height());
        if (auto* edit = control<QLineEdit>(kLongName, entry.ch))
            edit->resize(row->width() - edit->x() - g.editReserve, edit->height());
        if (auto* meas = control<QLabel>(kMeas, entry.ch))
            meas->move(row->width() - meas->width() - kMeasRightInset, meas->y());
    }
}

bool T_Channel_List::eventFilter(QObject* watched, QEvent* e)
{
    // Exceptions must not travel out of an event handler into Qt's event loop.
    try {
        // Qt sends the resize event after the geometry has changed, so relayout already reads the
        // new width.
        if (watched == f_parent && e->type() == QEvent::Resize) {
            relayout();
        } else if (auto* w = qobject_cast<QWidget*>(watched); w && w != f_parent) {
            if (e->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(w)) {
                // A label deleted meanwhile must not get the event.
                if (!chooseColor(tag(*w)))
                    return true;
            } else if (e->type() == QEvent::KeyRelease && qobject_cast<QLineEdit*>(w)) {
                // Runs at each key release, so there is no separate save step. If storing throws,
                // the other lists are not informed.
                store_longnames();
                T_ChannelListObserver::getInstance().inform_other_lists(this);
            }
        }
    } catch (const std::exception&) {
        // A refused write of the names file leaves the lists as they are.
    }
    // The base class returns false, so the event still reaches the control it was meant for.
    return QObject::eventFilter(watched, e);
}
