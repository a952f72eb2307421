/*
 * Gives widgets shared behaviour from outside, without subclassing them. The button observer and
 * the file list work through event filters: the first turns enter, leave and release events into a
 * hover look, a balloon and forwarded clicks, the second turns clicks and keys into a posted
 * message. The combo box and gauge observers are single instances that keep registered widgets and
 * act on them when told to. Widgets are held through QPointer, so one destroyed elsewhere is
 * skipped and not touched. Buttons and combo boxes are keyed by object name, which therefore has
 * to be set and unique before registration.
 */
#include "observers.h"

#include "core/FormatSettings.h"
#include "main_texts.h"
#include "platform/messages.h"
#include "platform/program_folder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

using main_texts::tr_;

namespace {

const char* const kTag = "tag";
// An object without the property gives an invalid QVariant, which converts to 0, so untagged and
// tagged with 0 are the same.
int tag_of(const QObject* o)
{
    return o->property(kTag).toInt();
}

} // namespace

// ------------------------------------------------------------- T_btn_observer

T_btn_observer::T_btn_observer()
{
    // Without a readable picture a light frame drawn by the style marks the hovered button.
    const QString picture = platform::programFolder() + QStringLiteral("/img/btn1.bmp");
    // The pixmap is loaded just to learn whether the file is readable. The path is what is kept,
    // as the style sheet in set_hover loads the picture itself.
    if (!QPixmap(picture).isNull())
        f_hover_file = picture;
}

// The balloon is a window without a parent, so no other widget deletes it.
T_btn_observer::~T_btn_observer()
{
    if (f_balloon)
        delete f_balloon.data();
}

// The test goes by object name and not by pointer, so a second widget with the same name counts as
// registered too.
bool T_btn_observer::is_registered(const QObject* o) const
{
    return o && f_list.count(o->objectName()) != 0;
}

// The pointer leads into the map and stays good until that button is unregistered; adding other
// buttons does not move it.
const T_Observed_Btn* T_btn_observer::entry(const QWidget* a_btn) const
{
    const auto it = a_btn ? f_list.find(a_btn->objectName()) : f_list.end();
    return it == f_list.end() ? nullptr : &it->second;
}

bool T_btn_observer::hover_shown(const QWidget* image) const
{
    return image && image->property("hover").toBool();
}

// A name already taken keeps its first entry. The tip starts switched off until btn_show_tool_tip
// turns it on. The labels on the same panel are watched as well, so that hovering a caption can
// light the picture; a label added to the panel later is not watched.
void T_btn_observer::register_btn(QWidget* a_btn, int index, const QString& text, const QString& title)
{
    if (!a_btn || is_registered(a_btn))
        return;
    f_list[a_btn->objectName()] = T_Observed_Btn{a_btn, index, title, text, false};
    a_btn->installEventFilter(this);
    if (QWidget* parent = a_btn->parentWidget())
        for (QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->installEventFilter(this);
}

void T_btn_observer::un_register_btn(QWidget* a_btn)
{
    if (!is_registered(a_btn))
        return;
    f_list.erase(a_btn->objectName());
    // This works on the widget and not on its entry, so the hover look and an open balloon still
    // go although the entry is already erased.
    btn_mouse_leave(a_btn);
    a_btn->removeEventFilter(this);
    if (QWidget* parent = a_btn->parentWidget())
        for (QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->removeEventFilter(this);
}

void T_btn_observer::btn_show_tool_tip(QWidget* a_btn, bool show_tip)
{
    if (!a_btn)
        return;
    const auto it = f_list.find(a_btn->objectName());
    if (it != f_list.end())
        it->second._show = show_tip;
}

// Takes the hover look off but leaves an open balloon alone; that one goes in btn_mouse_leave.
void T_btn_observer::hide_all_btn()
{
    for (auto& [name, e] : f_list)
        if (e._object)
            set_hover(e._object, false);
}

// Switches the look by rebuilding the whole style sheet from the one the widget had at its first
// call, kept in restStyle. A style sheet given to the widget after that is overwritten at the next
// change, so the widget's own look has to be set before it is first hovered or reset.
void T_btn_observer::set_hover(QWidget* image, bool on)
{
    image->setProperty("hover", on);
    // The picture lies behind the button's own glyph, stretched to the button.
    QString look;
    if (on)
        look = f_hover_file.isEmpty()
                   ? QStringLiteral("background:rgb(255,242,209);border:1px solid rgb(200,160,80)")
                   : QStringLiteral("border-image:url(\"%1\") 0 0 0 0 stretch stretch").arg(f_hover_file);
    // The button's own look (its glyph's font and colour) stays under the hover look.
    if (!image->property("restStyle").isValid())
        image->setProperty("restStyle", image->styleSheet());
    const QString rest = image->property("restStyle").toString();
    // The separator is needed when both parts exist: a rest of "color:red" becomes
    // "color:red;border-image:...", and with the hover off it is "color:red" again.
    const QString sheet = look.isEmpty() || rest.isEmpty() ? rest + look : rest + QLatin1Char(';') + look;
    // Each change of language takes the hover off every picture: one already at rest is not polished again.
    if (image->styleSheet() != sheet)
        image->setStyleSheet(sheet);
    image->update();
}

// Events are observed and passed on, so the widget still handles them itself. Enter is sorted out
// in btn_mouse_enter because captions count there too, while leave and release act for registered
// widgets.
bool T_btn_observer::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter: btn_mouse_enter(watched); break;
    case QEvent::Leave:
        if (is_registered(watched))
            btn_mouse_leave(static_cast<QWidget*>(watched));
        break;
    case QEvent::MouseButtonRelease:
        if (is_registered(watched))
            btn_click(watched);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, e);
}

// An untagged picture lights itself and may show its tip. A text label or a tagged picture lights
// the registered, untagged picture labels beside it instead, without a tip.
void T_btn_observer::btn_mouse_enter(QObject* sender)
{
    auto* image = qobject_cast<QWidget*>(sender);
    if (!image)
        return;
    auto* label = qobject_cast<QLabel*>(image);
    // A text label has a null pixmap. A registered button is no label at all, so its registration
    // makes it count as a picture.
    const bool picture = (label && !label->pixmap().isNull()) || is_registered(image);
    if (!label && !picture)
        return;
    QWidget* parent = image->parentWidget();
    if (picture && tag_of(image) == 0) {
        set_hover(image, true);
        // An unregistered picture label can get here because it shares a panel with a registered
        // one; it has no entry and so no tip.
        const auto it = f_list.find(image->objectName());
        if (it != f_list.end() && it->second._show)
            create_balloon_tip(parent ? parent : image, it->second._index, it->second._title, it->second._text);
        return;
    }
    // A label or a tagged image: the panel's button images light up, no tip.
    if (!parent)
        return;
    for (QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (is_registered(l) && tag_of(l) == 0)
            set_hover(l, true);
    parent->update();
}

void T_btn_observer::btn_mouse_leave(QWidget* image)
{
    if (f_balloon) {
        delete f_balloon.data();
        f_balloon = nullptr;
    }
    set_hover(image, false);
}

// Passes a click on an untagged picture to its captions by emitting their linkActivated with the
// caption's object name as the link, so whatever is connected there runs as if the link had been
// clicked. Registered push buttons fail the cast and are left to their own clicked signal.
void T_btn_observer::btn_click(QObject* sender)
{
    auto* image = qobject_cast<QLabel*>(sender);
    if (!image || !image->parentWidget())
        return;
    // A tagged picture (a wizard tile) runs its own command; forwarding the
    // click to its caption as well would run a second one.
    if (tag_of(image) != 0)
        return;
    // The labels beside the picture carry the command.
    for (QLabel* l : image->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l != image && !is_registered(l))
            QMetaObject::invokeMethod(l, "linkActivated", Q_ARG(QString, l->objectName()));
}

void T_btn_observer::create_balloon_tip(QWidget* control, int index, const QString& title, const QString& text)
{
    if (f_balloon)
        delete f_balloon.data();
    // The order follows BalloonIcon. balloon_icon folds any index into 0 to 3, so 5 gives 1
    // (information) and -1 gives 3 (error), and the array is never overrun.
    static const char* const icons[] = {"", "\u2139 ", "\u26A0 ", "\u26D4 "};
    auto* tip = new QLabel(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint);
    tip->setObjectName(QStringLiteral("balloon_tip"));
    tip->setProperty("icon", observers::balloon_icon(index));
    // The three texts go in with one arg call, so a "%3" inside a title is not replaced in turn.
    // They are escaped because the label shows rich text and would read a "<" as a tag.
    tip->setText(QStringLiteral("<b>%1%2</b><br>%3")
                     .arg(QString::fromUtf8(icons[observers::balloon_icon(index)]), title.toHtmlEscaped(),
                          text.toHtmlEscaped()));
    tip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border:1px solid gray;border-radius:6px;"
                                      "padding:6px}")
                           .arg(observers::balloonBackground.name(), observers::balloonText.name()));
    tip->adjustSize();
    // The balloon's top left corner goes to the middle of the control's lower edge: for a control
    // 200 wide and 40 high that is its point (100, 40), turned into screen coordinates.
    tip->move(control->mapToGlobal(QPoint(control->width() / 2, control->height())));
    tip->show();
    f_balloon = tip;
}

// ------------------------------------------------------ T_FilListView_Manager

void T_FilListView_Manager::set_file_list(QTreeWidget* list)
{
    // A null list detaches the manager, after which the scan, the sort and the reports do nothing.
    f_list = list;
    if (!list)
        return;
    list->setRootIsDecorated(false);
    list->setColumnCount(4);
    list->setHeaderLabels({tr_("filename", "Filename"), tr_("Size", "Size"), QStringLiteral("YYYY.MM.DD HH:MM.SS"),
                           tr_("file_type", "File Type")});
    // The shares add up to more than the list: a width of 600 gives 300, 120, 200 and 150,
    // together 770, so the last columns are reached by scrolling.
    const int w = list->width();
    list->setColumnWidth(0, w / 2);
    list->setColumnWidth(1, w / 5);
    list->setColumnWidth(2, w / 3);
    list->setColumnWidth(3, w / 4);
    // A share of a list not yet laid out can be narrower than the column's caption.
    for (int c = 0; c < 4; ++c)
        list->setColumnWidth(c, std::max(list->columnWidth(c), list->header()->sectionSizeHint(c)));
    list->headerItem()->setTextAlignment(1, Qt::AlignRight);
    // Switching sorting off also makes the header sections unclickable, so setSectionsClickable
    // has to follow it, or column_clicked would not be reached.
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(true);
    f_sort_column = 0;
    f_direction = false;
    f_scanning = false;
    // The connections are made anew at each call, so giving the same list twice would report and
    // sort twice per click.
    connect(list->header(), &QHeaderView::sectionClicked, this, &T_FilListView_Manager::column_clicked);
    connect(list, &QTreeWidget::itemClicked, this, [this] { report(1); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { report(0); });
    list->installEventFilter(this);
}

bool T_FilListView_Manager::eventFilter(QObject* watched, QEvent* e)
{
    // The type first: a list being destroyed still sends events, and is no list any more.
    if (e->type() == QEvent::KeyRelease && watched == f_list)
        report(1);
    return QObject::eventFilter(watched, e);
}

// Posts 1 for a click or a released key and 0 for a double click. The name is stored before the
// message is posted, so that the handler can fetch it with _file_name(); it is the bare name from
// column 0, without the folder.
void T_FilListView_Manager::report(int wParam)
{
    if (!f_list)
        return;
    QTreeWidgetItem* item = f_list->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click, and is then not a
    // choice.
    if (!item || !item->isSelected())
        return;
    f_file_name = item->text(0);
    platform::postMessage(f_handle, platform::WM_FILE_LIST_SELECT, wParam, 0);
}

// The texts are made so that sort() can compare them as plain strings: sizes are padded on the
// left with spaces, which come before digits, and dates begin with the year.
QStringList T_FilListView_Manager::item_texts(const QString& name, qint64 size, const QDateTime& modified)
{
    const TFormatSettings& fs = FormatSettings();
    QString digits = QString::number(size);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: 1234567 gets one at i = 1
        // (six left) and i = 4 (three left), giving 1, 234 and 567. The test i > 0 keeps 123456
        // from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += fs.ThousandSeparator;
        grouped += digits[i];
    }
    const QString date = modified.toString(QStringLiteral("yyyy%1MM%1dd   hh%2mm%2ss")
                                               .arg(fs.DateSeparator)
                                               .arg(fs.TimeSeparator));
    return {name, grouped.rightJustified(16, QLatin1Char(' ')), date, QStringLiteral("WZ5 file")};
}

// Rows come in name order whichever column was sorted last, because sort() runs just on a header
// click.
void T_FilListView_Manager::start_dir_scan(const QString& path)
{
    if (!f_list)
        return;
    f_scanning = true;
    f_list->clear();
    const QFileInfoList files =
        QDir(path).entryInfoList({QStringLiteral("*.WZ5")}, QDir::Files, QDir::Name); // ".wz5" too
    for (const QFileInfo& fi : files) {
        if (!f_scanning)
            break;
        if (fi.fileName().startsWith(QLatin1Char('.')))
            continue;
        auto* item = new QTreeWidgetItem(item_texts(fi.fileName(), fi.size(), fi.lastModified()));
        item->setTextAlignment(1, Qt::AlignRight);
        f_list->addTopLevelItem(item);
    }
    f_scanning = false;
}

// The direction flips at every click, even on another column. From the start, a click on the name
// sorts ascending (flag on), and a following click on the size also sorts ascending (flag off).
void T_FilListView_Manager::column_clicked(int column)
{
    f_direction = !f_direction;
    f_sort_column = column;
    sort();
}

void T_FilListView_Manager::sort()
{
    if (!f_list)
        return;
    // The name column sorts ascending with the flag on; the others the other way.
    const bool ascending = f_sort_column == 0 ? f_direction : !f_direction;
    QList<QTreeWidgetItem*> items;
    // Taking an item out does not delete it; the items belong to this function until
    // addTopLevelItems hands them back.
    while (f_list->topLevelItemCount() > 0)
        items << f_list->takeTopLevelItem(0);
    const int col = f_sort_column;
    // The sort is stable, so rows with equal texts keep their order; sorting by the file type, the
    // same for every scanned row, changes nothing.
    std::stable_sort(items.begin(), items.end(), [col, ascending](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = QString::compare(a->text(col), b->text(col), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    f_list->addTopLevelItems(items);
}

// -------------------------------------------------------- T_ComboBox_Observer

T_ComboBox_Observer& T_ComboBox_Observer::getInstance()
{
    static T_ComboBox_Observer instance;
    return instance;
}

// The first box of a name is kept, and the name stays taken until un_register_combobox frees it.
void T_ComboBox_Observer::register_combobox(QComboBox* a_box)
{
    if (a_box && !f_boxes.count(a_box->objectName()))
        f_boxes[a_box->objectName()] = a_box;
}

void T_ComboBox_Observer::un_register_combobox(QComboBox* a_box)
{
    if (a_box)
        f_boxes.erase(a_box->objectName());
}

// The width of the widest of the box and its entries, plus a scroll bar when the entries do not
// fit, plus 20 pixels. A box of 100 with a longest text of 150 and a needed scroll bar of 16 gives
// 186.
int T_ComboBox_Observer::widened_width(const QComboBox& box)
{
    int width = box.width();
    const QFontMetrics fm(box.font());
    for (int i = 0; i < box.count(); ++i)
        width = std::max(width, fm.horizontalAdvance(box.itemText(i)));
    if (box.count() > box.maxVisibleItems())
        width += box.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return width + 20;
}

// The width goes to the drop-down view and not to the box, so repeated calls do not make it grow.
// It has to be called again after the entries change.
void T_ComboBox_Observer::check_all_boxes()
{
    for (auto& [name, box] : f_boxes)
        if (box)
            box->view()->setMinimumWidth(widened_width(*box));
}

// ---------------------------------------------------- T_BatteryGauge_Observer

namespace {
// One holder shared by getInstance and destroyInstance. After a destroy, the next getInstance
// starts anew with no gauges and a capacity of 0, and references taken earlier are no longer
// valid.
std::unique_ptr<T_BatteryGauge_Observer>& gauge_holder()
{
    static std::unique_ptr<T_BatteryGauge_Observer> instance;
    return instance;
}
} // namespace

T_BatteryGauge_Observer& T_BatteryGauge_Observer::getInstance()
{
    auto& h = gauge_holder();
    if (!h)
        h = std::make_unique<T_BatteryGauge_Observer>();
    return *h;
}

void T_BatteryGauge_Observer::destroyInstance()
{
    gauge_holder().reset();
}

void T_BatteryGauge_Observer::register_gauge(QProgressBar* gauge)
{
    if (!gauge)
        return;
    for (const auto& g : f_gauges)
        if (g == gauge)
            return;
    f_gauges.emplace_back(gauge);
}

// Entries whose gauge has been destroyed are cleared out along the way.
void T_BatteryGauge_Observer::unregister_gauge(QProgressBar* gauge)
{
    std::erase_if(f_gauges, [gauge](const QPointer<QProgressBar>& g) { return g == gauge || !g; });
}

// The raw value is kept and decides the colour, while the bar shows it limited to its own range:
// 130 on a gauge of 0 to 100 shows 100 and _Capacity() returns 130. The colour turns to low at 19,
// not at 20. A gauge registered afterwards is first updated by the next call.
void T_BatteryGauge_Observer::set_Capacity(int percent)
{
    f_capacity = percent;
    const QColor c = observers::gauge_colour(percent);
    for (const auto& g : f_gauges) {
        if (!g)
            continue;
        g->setValue(std::clamp(percent, g->minimum(), g->maximum()));
        g->setStyleSheet(QStringLiteral("QProgressBar::chunk{background:%1}").arg(c.name()));
        g->setProperty("barColour", c);
        g->update();
    }
}
