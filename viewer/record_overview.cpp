// The record overview of the viewer: one panel per loaded recording, with
// its channel tree, in the upper list (read from a device) or the lower one
// (loaded from a file).

#include "new_viewer.h"

#include "loaded_records.h"
#include "table_window.h"
#include "viewer_links.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "data/channel_names.h"
#include "data/recording_kind.h"
#include "device/Data_Handler.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QSet>

namespace {

// A collapsed panel ends just below its button row: the buttons start at 90 - 23 - 5 = 62 and end
// at 85. In an expanded one the channel tree runs from 95 to 270, which leaves 10 pixels beneath
// it.
constexpr int kCollapsed = 90;
constexpr int kExpanded = 280;
constexpr int kButton = 23;
const QColor kBuilt(0xE8, 0xE6, 0xE1);       // $00E1E6E8
const QColor kHiddenGrey(0x80, 0x80, 0x80);   // $00808080
const QColor kEnabledSilver(0xC0, 0xC0, 0xC0); // $00C0C0C0
const QColor kHighlighted(0xFF, 0xFF, 0xA8);  // $00A8FFFF
const QColor kHoverLowered(0xCA, 0xFF, 0xFF); // $00FFFFCA
const QColor kHoverRaised(0x00, 0x80, 0xC0);  // $00C08000
// The position of the recording in records(). Panels, their text labels, buttons and tree
// viewports carry it, and eventFilter passes on the mouse events of objects without it. Removing a
// recording shifts the positions behind it, so the overview must be rebuilt afterwards.
const char* kIndexProperty = "record_index";
// Marks the children of a record panel that take the panel's width less 20.
const char* kSpansPanel = "spans_panel";

// Short date, a blank and the long time, midnight too.
QString start_text(TDateTime t)
{
    return DateToStr(t) + QLatin1Char(' ') + TimeToStr(t);
}
const char* kLoweredProperty = "lowered";
// Tree node data: the channel number and whether the recording logged it.
constexpr int kChannelRole = Qt::UserRole;
constexpr int kLoggedRole = Qt::UserRole + 1;
constexpr int kIconRole = Qt::UserRole + 2;


QWidget* list_content(QScrollArea* list)
{
    return list->widget();
}

// Icons of the channel tree: 0 not logged, 1 shown, 2 hidden.
QIcon channel_icon(int kind)
{
    static const std::array<QColor, 3> colours{QColor(0xC0, 0xC0, 0xC0), QColor(0x20, 0xA0, 0x20),
                                               QColor(0xD0, 0x30, 0x30)};
    QPixmap p(12, 12);
    p.fill(colours[std::size_t(std::clamp(kind, 0, 2))]);
    return QIcon(p);
}

// Keeps the icon and its number together, so a node's state can be read back without comparing
// pixels. Nodes should get their icons through here.
void set_node_icon(QTreeWidgetItem* node, int kind)
{
    node->setIcon(0, channel_icon(kind));
    node->setData(0, kIconRole, kind);
}

// Buttons keep the position they were built with, and the list may have become shorter since, so
// handlers check it before they reach into records().
bool valid(int index)
{
    return index >= 0 && index < records().count();
}

} // namespace

QFrame* Tnew_viewer_form::record_panel(int index) const
{
    // Panels are found by object name. Retired ones have lost their parent and are not found, so a
    // rebuilt panel can use the same name again. The result is null where no panel has that
    // position.
    return findChild<QFrame*>(QStringLiteral("record_panel_") + QString::number(index));
}

// The lowered flag is stored for the hover code, which needs the panel's resting state later. The
// style sheet names the panel itself, because its labels are frames too and would otherwise take
// the colour.
void Tnew_viewer_form::colour_panel(QFrame* panel, bool lowered, const QColor& colour)
{
    if (!panel)
        return;
    panel->setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
    panel->setProperty(kLoweredProperty, lowered);
    panel->setProperty("colour", colour);
    // Each mouse move over the chart colours every panel again: a style sheet is
    // parsed and the panel restyled only when its colour changes.
    const QString sheet = QStringLiteral("QFrame#%1 { background-color: %2; }").arg(panel->objectName(), colour.name());
    if (panel->styleSheet() != sheet)
        panel->setStyleSheet(sheet);
}

void Tnew_viewer_form::set_selection_image(int index, bool on)
{
    if (auto* img = findChild<QLabel*>(QStringLiteral("shw_active_img_") + QString::number(index))) {
        img->setText(on ? QStringLiteral("\u2714") : QString());
        img->setProperty("selected", on);
    }
}

// Keeps the first `from` panels with their spacers and retires the rest from both lists.
// f_shown_panels is cut to the same length, so build_record_panel can go on appending from there.
void Tnew_viewer_form::clean_record_overview(std::size_t from)
{
    // Panels being freed send events of their own; they are not the user's.
    f_cleaning = true;
    const auto done = qScopeGuard([this] { f_cleaning = false; });
    // Drops the entries that have gone null since the last call.
    f_retired_panels.removeAll(nullptr);
    f_shown_panels.resize(std::min(from, f_shown_panels.size()));
    QSet<QWidget*> kept;
    for (const ShownRecordPanel& s : f_shown_panels)
        kept << s.panel << s.spacer;
    for (QScrollArea* list : {f_dev_scroll_box, f_file_scroll_box}) {
        QWidget* content = list_content(list);
        // The panels go out of the lists now but are freed later: the button whose
        // click rebuilt the lists is still handling that click.
        for (QWidget* w : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (kept.contains(w))
                continue;
            // Without a parent the widget leaves the layout at once, and findChild on the form no
            // longer sees it.
            w->setParent(nullptr);
            w->deleteLater();
            f_retired_panels.append(w);
        }
    }
}

// Brings the panels in line with records(). Texts are compared from the front and only an unbroken
// run of equal panels stays, because object names and handlers hold the position: when the second
// of four recordings is removed, panel 0 can stay and the two behind it are built anew. The water
// level switch, the chart and the tables come after the panels, as the switch depends on what the
// loop found.
void Tnew_viewer_form::show_record_overview()
{
    renameGUI();
    T_Mesured_Data_List& list = records();
    std::vector<RecordPanelTexts> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(record_panel_texts(*list.at(i)));
    // A panel that would be built showing the same as before stays, as built;
    // one the hand is on or that has the viewer's focus (also while a load from the main window
    // has that window active) is built anew, as the others after it.
    std::size_t same = 0;
    const QWidget* focus = focusWidget();
    while (same < f_shown_panels.size() && same < texts.size()) {
        const ShownRecordPanel& s = f_shown_panels[same];
        if (!s.panel || !s.spacer || !(s.texts == texts[same]) || s.panel->underMouse()
            || (focus && s.panel->isAncestorOf(focus)))
            break;
        ++same;
    }
    clean_record_overview(same);
    bool any_eju = false;
    bool any_wl = false;
    // Each recording is selected again here, even one the user had disabled, so a reload or a
    // removal brings the whole list back into the chart.
    for (int i = 0; i < list.count(); ++i) {
        T_MesuredData& r = *list.at(i);
        r.selected = true;
        if (std::size_t(i) < same)
            show_panel_as_built(i, r);
        else
            build_record_panel(i, r, texts[std::size_t(i)]);
        any_wl = any_wl || level_source(r.device_info).levels_from_setup;
        any_eju = any_eju || r.is_EJU;
    }
    // The switch is the only way back from water levels: with no recording
    // that has them, the chart returns to the readings.
    const bool back_to_readings = !any_wl && f_WL_calculated;
    // Done before the chart is drawn, so that generate_graf below already works on the readings.
    // The condition is kept in a constant because the markers need it again after the switch.
    if (back_to_readings) {
        show_water_levels(false);
        switch_data();
        recalc_tables();
    }
    switch_raw_wl_btn->setVisible(any_wl);
    if (f_Marker_Box_Is_Active)
        follow_markers_to_their_recordings();
    generate_graf(act_highlight);
    if (back_to_readings && f_Marker_Box_Is_Active)
        reexpress_markers();
    save_as_WZ5_Action->setEnabled(any_eju);
    zeige_tabellen_on_load();
}

// Collects what decides how a panel is built, flags included, since show_record_overview compares
// this value to tell whether an old panel can stay. Anything new that a panel shows must be added
// here, or a kept panel would go on showing the old state.
Tnew_viewer_form::RecordPanelTexts Tnew_viewer_form::record_panel_texts(const T_MesuredData& r)
{
    RecordPanelTexts t;
    t.from_device = r.source;
    t.levels = level_source(r.device_info).levels_from_setup;
    t.exportable = bool(viewer_links().export_record);
    t.header = r.record_number;
    t.file_name = r.file_name;
    t.identity = tr_("dev_id", "DeviceID") + QStringLiteral(": ") + r.device_info.Identity;
    t.start = tr_("start", "Start") + QStringLiteral(": ") + start_text(r.start_time);
    t.serial = QStringLiteral("SN : ") + QString::number(r.device_info.SN);
    t.expand_hint = tr_("expand_collapse", "Expand/Collapse Channel Tree-View");
    t.highlight_hint = tr_("high_light", "Highlight corresponding Chart");
    t.table_hint = tr_("shw_data_table", "Show Data in Table");
    t.levels_hint = tr_("disp_wl", "Display Water-Level Configuration");
    t.export_hint = tr_("export_data", "Export Data");
    t.flow_hint = tr_("flow_calc", "Flow Calculation");
    t.remove_hint = tr_("remove_chart", "Remove Data from Chart and Memory");
    T_Channel_names& names = T_Channel_names::getInstance();
    // The names object is shared by all recordings, so the type is set for this one before its
    // channel names are looked up below.
    names.set_gsmTyp(r.device_info.GSMTyp);
    // A channel the recording logged is listed even where its header leaves it out of the available ones,
    // since the chart plots it.
    const unsigned listed = r.device_info.AvailableChannels | r.device_info.ActiveChannels;
    // With channels 0 and 1 available and 1 and 2 active, nodes 0, 1 and 2 are listed, and 0 is
    // marked as not logged.
    for (int ch = 0; ch < 15; ++ch)
        if (listed & (1u << ch))
            t.channels.push_back({ch, bool(r.device_info.ActiveChannels & (1u << ch)),
                                  names.get_shortname_by_index(ch) + QStringLiteral(" | ") + names.get_longname_by_index(ch)});
    return t;
}

// Builds the widgets of one panel and connects them; the state that can change later is set at the
// end by show_panel_as_built. Calls must come in ascending order of `i`, right after the kept
// panels, since the panel is appended to f_shown_panels and then looked up there under `i`.
void Tnew_viewer_form::build_record_panel(int i, T_MesuredData& r, const RecordPanelTexts& t)
{
    QScrollArea* list = t.from_device ? f_dev_scroll_box : f_file_scroll_box;
    QWidget* content = list_content(list);
    auto* layout = static_cast<QVBoxLayout*>(content->layout());
    auto* panel = new QFrame(content);
    panel->setObjectName(QStringLiteral("record_panel_") + QString::number(i));
    panel->setProperty(kIndexProperty, i);
    panel->setFrameShape(QFrame::Panel);
    panel->setToolTip(QStringLiteral("click panel to enable/disable record"));
    panel->installEventFilter(this);
    // Before the list is laid out its viewport may have no useful width, so 230 is used. The
    // Resize branch of eventFilter later corrects the children marked with kSpansPanel.
    const int width = list->viewport()->width() > 40 ? list->viewport()->width() : 230;
    auto* header = new QLabel(t.header, panel);
    header->setToolTip(t.file_name);
    header->setGeometry(10, 5, width - 20, 20);
    header->setProperty(kSpansPanel, true);
    header->setFrameShape(QFrame::Panel);
    header->setFrameShadow(QFrame::Sunken);
    header->setStyleSheet(QStringLiteral("background-color: #EAECF2"));
    auto* identity = new QLabel(t.identity, panel);
    identity->move(10, 26);
    auto* start = new QLabel(t.start, panel);
    start->move(10, 40);
    for (QLabel* l : {header, identity, start})
        l->installEventFilter(this), l->setProperty(kIndexProperty, i);

    const int top = kCollapsed - kButton - 5;
    const auto button = [&](const QString& name, const QString& text, const QString& hint, int left) {
        auto* b = new QToolButton(panel);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setGeometry(left, top, kButton, kButton);
        b->setProperty(kIndexProperty, i);
        return b;
    };
    const QString idx = QString::number(i);
    // Named after the record number, not the position. show_panel_as_built and
    // expand_collapse_all_record_overview search for this name inside one panel, so equal numbers
    // in two panels do not mix.
    QToolButton* expand = button(QStringLiteral("Expand_") + r.record_number, QStringLiteral("+"), t.expand_hint, 10);
    QToolButton* high = button(QStringLiteral("h_") + idx, QStringLiteral("o"), t.highlight_hint, 35);
    QToolButton* table = button(QStringLiteral("t_") + idx, QStringLiteral("T"), t.table_hint, 60);
    // The level buttons only where the recording's levels are computed.
    if (t.levels) {
        QToolButton* wl = button(QStringLiteral("wl_") + idx, QStringLiteral("W"), t.levels_hint, 85);
        connect(wl, &QToolButton::clicked, this, [this, i] { guarded([&] { wl_btn_click(i); }); });
    }
    QToolButton* ex = button(QStringLiteral("ex_") + idx, QStringLiteral("E"), t.export_hint, 110);
    ex->setEnabled(t.exportable);
    // The link is tested again at the click, because the button's enabled state dates from when it
    // was built.
    connect(ex, &QToolButton::clicked, this, [i] {
        if (valid(i) && viewer_links().export_record)
            viewer_links().export_record(i);
    });
    if (t.levels) {
        QToolButton* flow = button(QStringLiteral("over_") + idx, QStringLiteral("F"), t.flow_hint, 135);
        connect(flow, &QToolButton::clicked, this, [i] {
            if (valid(i) && viewer_links().show_flow)
                viewer_links().show_flow(i);
        });
    }
    QToolButton* remove = button(QStringLiteral("remove_record_btn_") + idx, QStringLiteral("X"), t.remove_hint, 160);
    auto* img = new QLabel(panel);
    img->setObjectName(QStringLiteral("shw_active_img_") + idx);
    img->setGeometry(185, top, 20, 20);

    // The panel's height is the state: at 90 or less a click expands it to 280, otherwise it goes
    // back to 90. The sign on the button tells what the next click does.
    connect(expand, &QToolButton::clicked, this, [panel, expand] {
        const bool grow = panel->height() <= kCollapsed;
        panel->setFixedHeight(grow ? kExpanded : kCollapsed);
        expand->setText(grow ? QStringLiteral("-") : QStringLiteral("+"));
    });
    connect(high, &QToolButton::clicked, this, [this, i] { guarded([&] { highlight_btn_click(i); }); });
    connect(table, &QToolButton::clicked, this, [this, i] { guarded([&] { table_btn_click(i); }); });
    connect(remove, &QToolButton::clicked, this, [this, i] { guarded([&] { remove_record_btn_click(i); }); });

    auto* tree = new QTreeWidget(panel);
    tree->setObjectName(QStringLiteral("channel_tree_") + idx);
    tree->setProperty(kIndexProperty, i);
    tree->setHeaderHidden(true);
    tree->setGeometry(10, kCollapsed + 5, width - 20, 175);
    tree->setProperty(kSpansPanel, true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* root = new QTreeWidgetItem(tree, {t.serial});
    for (const RecordPanelTexts::Channel& c : t.channels) {
        auto* node = new QTreeWidgetItem(root, {c.text});
        node->setData(0, kChannelRole, c.channel);
        node->setData(0, kLoggedRole, c.logged);
    }
    // Mouse presses on the nodes reach the tree's viewport, not the tree, so the filter and the
    // position go there.
    tree->viewport()->installEventFilter(this);
    tree->viewport()->setProperty(kIndexProperty, i);
    // Inserted before the layout's last item, which thus stays beneath the panels.
    layout->insertWidget(layout->count() - 1, panel);
    auto* spacer = new QWidget(content);
    spacer->setFixedHeight(10);
    spacer->setProperty(kIndexProperty, -1);
    layout->insertWidget(layout->count() - 1, spacer);
    f_shown_panels.push_back({panel, spacer, t});
    show_panel_as_built(i, r);
}

// Puts a panel into its starting state, whether it was just built or kept: collapsed, lowered, not
// highlighted, its tree open and scrolled to the top. Kept and new panels then look alike.
// Whatever the user can change in a panel has to be reset here.
void Tnew_viewer_form::show_panel_as_built(int i, const T_MesuredData& r)
{
    QFrame* panel = f_shown_panels[std::size_t(i)].panel;
    const QString idx = QString::number(i);
    panel->setFixedHeight(kCollapsed);
    // A double click mark left over would swallow the next click.
    panel->setProperty("after_double_click", QVariant());
    colour_panel(panel, true, kBuilt);
    if (auto* expand = panel->findChild<QToolButton*>(QStringLiteral("Expand_") + r.record_number))
        expand->setText(QStringLiteral("+"));
    if (auto* high = panel->findChild<QToolButton*>(QStringLiteral("h_") + idx)) {
        high->setText(QStringLiteral("o"));
        high->setProperty("glyph", QVariant());
    }
    set_selection_image(i, r.selected);
    auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("channel_tree_") + idx);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int k = 0; k < root->childCount(); ++k) {
        QTreeWidgetItem* node = root->child(k);
        const int ch = node->data(0, kChannelRole).toInt();
        // A channel that was not logged is grey whatever the mask says. With selected_channels 5,
        // logged channels 0 and 2 are shown and a logged channel 1 is hidden.
        set_node_icon(node, !node->data(0, kLoggedRole).toBool()                  ? 0
                            : (r.viewer_options.selected_channels & (1u << ch)) ? 1
                                                                                : 2);
    }
    tree->expandAll();
    tree->setCurrentItem(root);
    tree->verticalScrollBar()->setValue(0);
    tree->horizontalScrollBar()->setValue(0);
}

// Handles the mouse for panels, labels and channel trees in one place. Resizes are served first,
// even during a cleaning. Mouse events are then passed on unhandled while panels are being cleaned
// away, and a tree's viewport is told apart by its parent before the panel cases begin.
bool Tnew_viewer_form::eventFilter(QObject* watched, QEvent* e)
{
    static constexpr std::array<QEvent::Type, 5> kHandled{QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                                          QEvent::MouseButtonDblClick, QEvent::Enter, QEvent::Leave};
    // The header and the channel tree span the panel, whatever width the list gets once it is laid out.
    if (e->type() == QEvent::Resize && watched->objectName().startsWith(QLatin1String("record_panel_"))) {
        const int width = static_cast<QWidget*>(watched)->width();
        for (QWidget* w : watched->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->property(kSpansPanel).toBool())
                w->resize(width - 20, w->height());
        return QMainWindow::eventFilter(watched, e);
    }
    if (f_cleaning || std::find(kHandled.begin(), kHandled.end(), e->type()) == kHandled.end())
        return QMainWindow::eventFilter(watched, e);
    const QVariant idx = watched->property(kIndexProperty);
    if (!idx.isValid())
        return QMainWindow::eventFilter(watched, e);
    const int i = idx.toInt();
    auto* tree = qobject_cast<QTreeWidget*>(watched->parent());
    if (tree && watched == tree->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            // A press beside the nodes leaves the current node as it is, and that one is passed to
            // the handler. The handler runs before the menu opens, so act_data and the chosen
            // channel are set by the time it pops up.
            QTreeWidgetItem* node = tree->itemAt(me->position().toPoint());
            if (node)
                tree->setCurrentItem(node);
            guarded([&] { channel_tree_mouse_down(i, tree->currentItem(), me->button() == Qt::RightButton); });
            if (me->button() == Qt::RightButton && node && !f_GSMLogger_present)
                f_Menu->popup(me->globalPosition().toPoint());
            // The press ends here, so the tree does not act on it itself. This is why the current
            // item is set by hand above.
            return true;
        }
        return QMainWindow::eventFilter(watched, e);
    }
    QFrame* panel = record_panel(i);
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
        // The release that ends a double click is no click of its own.
        if (panel && panel->property("after_double_click").toBool())
            panel->setProperty("after_double_click", false);
        else if (watched == panel || qobject_cast<QLabel*>(watched))
            guarded([&] { record_panel_click(i); });
        return false;
    // The mark is set first, so that it is there when the second release arrives. Whatever the
    // first release did to the selection is overwritten, since record_panel_dbl_click sets it for
    // all recordings.
    case QEvent::MouseButtonDblClick:
        if (panel)
            panel->setProperty("after_double_click", true);
        guarded([&] { record_panel_dbl_click(i); });
        return true;
    // Hovering changes the style sheet only; the stored lowered flag stays and gives Leave the
    // colour to go back to. Leave events of the labels are ignored, as the mouse is then usually
    // still over the panel.
    case QEvent::Enter:
        if (panel)
            panel->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; }")
                                     .arg(panel->objectName(),
                                          (panel->property(kLoweredProperty).toBool() ? kHoverLowered : kHoverRaised)
                                              .name()));
        return false;
    case QEvent::Leave:
        if (panel && watched == panel)
            colour_panel(panel, panel->property(kLoweredProperty).toBool(),
                         panel->property(kLoweredProperty).toBool() ? kBuilt : kHiddenGrey);
        return false;
    default:
        return QMainWindow::eventFilter(watched, e);
    }
}

// Labels are frames as well, so the search returns more than the panels and the object name sorts
// them out. Panels already in the wanted state are left as they are.
void Tnew_viewer_form::expand_collapse_all_record_overview(QScrollArea* list, bool expanded)
{
    for (QFrame* panel : list_content(list)->findChildren<QFrame*>()) {
        if (!panel->objectName().contains(QStringLiteral("record_panel_")))
            continue;
        const int i = panel->property(kIndexProperty).toInt();
        const QString rec_no = valid(i) ? records().at(i)->record_number : QString();
        QToolButton* b = panel->findChild<QToolButton*>(QStringLiteral("Expand_") + rec_no);
        if (!expanded && panel->height() > kCollapsed) {
            panel->setFixedHeight(kCollapsed);
            if (b)
                b->setText(QStringLiteral("+"));
        } else if (expanded && panel->height() < kExpanded) {
            panel->setFixedHeight(kExpanded);
            if (b)
                b->setText(QStringLiteral("-"));
        }
    }
}

void Tnew_viewer_form::expand_collapse_all_btnClick()
{
    // Expanding or collapsing a single panel does not change this flag, so a click here brings
    // both lists to one common state, whatever was open before.
    f_expand_status = !f_expand_status;
    expand_collapse_all_btn->setText(f_expand_status ? QStringLiteral("-") : QStringLiteral("+"));
    expand_collapse_all_record_overview(f_dev_scroll_box, f_expand_status);
    expand_collapse_all_record_overview(f_file_scroll_box, f_expand_status);
}

// Like disable_all_measurements, this changes flags and panel colours only; the chart stays as it
// is until the caller runs generate_graf.
void Tnew_viewer_form::enable_all_measurements()
{
    T_Mesured_Data_List& list = records();
    for (int i = 0; i < list.count(); ++i) {
        list.at(i)->selected = true;
        colour_panel(record_panel(i), true, kEnabledSilver);
    }
}

void Tnew_viewer_form::disable_all_measurements()
{
    T_Mesured_Data_List& list = records();
    for (int i = 0; i < list.count(); ++i) {
        list.at(i)->selected = false;
        colour_panel(record_panel(i), false, kHiddenGrey);
    }
}

// Position -1 matches no recording and turns all highlight buttons off. The search covers the
// whole form, so no other tool button may have a name that starts with h_.
void Tnew_viewer_form::maintain_highlight_buttons(int index)
{
    for (QToolButton* b : findChildren<QToolButton*>()) {
        if (!b->objectName().startsWith(QStringLiteral("h_")))
            continue;
        const bool on = b->property(kIndexProperty).toInt() == index;
        b->setText(on ? QStringLiteral("O") : QStringLiteral("o"));
        b->setProperty("glyph", on ? QStringLiteral("EYE_COL") : QStringLiteral("EYE_BW"));
    }
}

// The matching panel is coloured and scrolled into view; the others return to the colour that goes
// with their lowered flag, so -1 clears the highlight. While the calculation list is active, no
// table is brought forward.
void Tnew_viewer_form::highlight_panel(int index)
{
    for (QScrollArea* list : {f_file_scroll_box, f_dev_scroll_box})
        for (QFrame* panel : list_content(list)->findChildren<QFrame*>()) {
            if (!panel->objectName().startsWith(QStringLiteral("record_panel_")))
                continue;
            if (panel->property(kIndexProperty).toInt() == index) {
                colour_panel(panel, panel->property(kLoweredProperty).toBool(), kHighlighted);
                list->ensureWidgetVisible(panel);
                if (!f_calc_list_active)
                    activate_window_by_index(index);
            } else {
                const bool lowered = panel->property(kLoweredProperty).toBool();
                colour_panel(panel, lowered, lowered ? kBuilt : kEnabledSilver);
            }
        }
    maintain_highlight_buttons(index);
}

void Tnew_viewer_form::activate_window_by_index(int index)
{
    if (!valid(index))
        return;
    const T_MesuredData& rec = *records().at(index);
    Tany_table_from* table = A_TableGenerator->find(rec);
    // A floating table is a window of its own and is raised here; with a docked, hidden or missing
    // one the search goes on in find_docked_table.
    if (table && table->isWindow() && table->isVisible()) {
        table->raise();
        table->activateWindow();
    } else {
        find_docked_table(rec);
    }
    if (viewer_links().wl_raise_form)
        viewer_links().wl_raise_form(index);
}

// Toggles one recording. A highlight would no longer fit the new selection, so it is dropped and
// the chart is drawn with -1, for none.
void Tnew_viewer_form::record_panel_click(int index)
{
    if (!valid(index))
        return;
    T_MesuredData& r = *records().at(index);
    r.selected = !r.selected;
    colour_panel(record_panel(index), r.selected, r.selected ? kBuilt : kHiddenGrey);
    set_selection_image(index, r.selected);
    act_highlight = -1;
    maintain_highlight_buttons(-1);
    generate_graf(-1);
}

void Tnew_viewer_form::record_panel_dbl_click(int index)
{
    if (!valid(index))
        return;
    // Switches this recording off too and greys its panel, so selecting and colouring it must come
    // afterwards.
    disable_all_measurements();
    T_MesuredData& r = *records().at(index);
    r.selected = true;
    // While water levels are shown the switch stays, so there is a way back.
    switch_raw_wl_btn->setVisible(f_WL_calculated || level_source(r.device_info).levels_from_setup);
    colour_panel(record_panel(index), true, kHighlighted);
    set_selection_image(index, true);
    act_highlight = index;
    maintain_highlight_buttons(index);
    generate_graf(index);
    find_docked_table(r);
}

void Tnew_viewer_form::highlight_btn_click(int index)
{
    act_highlight = index;
    maintain_highlight_buttons(index);
    generate_graf(index);
}

void Tnew_viewer_form::table_btn_click(int index)
{
    // add_table is a callback that may be unset; the click then does nothing.
    if (add_table)
        add_table(index, floating_CheckBox->isChecked());
}

void Tnew_viewer_form::wl_btn_click(int index)
{
    show_calc_list();
    if (viewer_links().wl_add_form)
        viewer_links().wl_add_form(index);
}

void Tnew_viewer_form::remove_record_btn_click(int index)
{
    if (!valid(index))
        return;
    T_MesuredData& r = *records().at(index);
    const QString text = tr_("remove_item", "Do you want to remove selected item?") + QStringLiteral("\n\r")
                         + r.record_number + QStringLiteral("\n\r") + start_text(r.start_time);
    if (platform::messageBox(this, windowTitle(), text, platform::PromptIcon::Warning,
                             {platform::mrYes, platform::mrNo})
        != platform::mrYes)
        return;
    // The highlight is a position, and the positions behind the removed recording move down by
    // one: of four, number 2 becomes number 1 when 1 is removed.
    act_highlight = -1;
    if (remove_table)
        remove_table(index);
    // The table, the calculation list and the level form are dealt with while the recording still
    // exists. `r` must not be used once it has been removed from records().
    T_Data_Handler::getInstance().maintain_wlc_list(&r);
    update_calc_list();
    if (viewer_links().wl_remove_form)
        viewer_links().wl_remove_form(index);
    // It may point to the recording that is about to go.
    act_data = nullptr;
    records().remove_measured_data_by_Index(index);
    show_record_overview();
    if (viewer_links().refresh_file_view)
        viewer_links().refresh_file_view();
}

void Tnew_viewer_form::channel_tree_mouse_down(int index, QTreeWidgetItem* node, bool right)
{
    // The root node carries no logged mark, so a press on it ends here and clears act_data, just
    // like one on a channel that was not logged.
    if (!node || !node->data(0, kLoggedRole).toBool() || !valid(index)) {
        act_data = nullptr;
        return;
    }
    T_MesuredData& r = *records().at(index);
    act_data = &r;
    // The node keeps its channel number; its text may come from another name set.
    const int ch = node->data(0, kChannelRole).toInt();
    r.viewer_options.selected_ch = ch;
    // A right press only picks the channel for the menu; whether it is shown stays as it was.
    if (right) {
        r.viewer_options.selection_case = 1;
        return;
    }
    r.viewer_options.selection_case = 0;
    // Flips the channel's bit: a mask of 6 with channel 1 gives 4, so channel 1 is now hidden. The
    // listed channels go up to 14 and fit the 16 bits.
    r.viewer_options.selected_channels ^= std::uint16_t(1u << ch);
    set_node_icon(node, (r.viewer_options.selected_channels & (1u << ch)) ? 1 : 2);
    act_highlight = -1;
    generate_graf(-1);
}

void Tnew_viewer_form::enable_all_btnClick()
{
    enable_all_measurements();
    act_highlight = -1;
    maintain_highlight_buttons(-1);
    generate_graf(-1);
}

void Tnew_viewer_form::empty_record_overview_btnClick()
{
    if (records().count() == 0) {
        platform::messageBox(this, windowTitle(), tr_("list_is_empty", "List is already empty"));
        return;
    }
    if (platform::messageBox(this, windowTitle(),
                             tr_("remove_items", "Do you realy want to empty the list of files") + QStringLiteral(" ?"),
                             platform::PromptIcon::Warning, {platform::mrYes, platform::mrNo})
        != platform::mrYes)
        return;
    // Tables and schemas are closed first, while the recordings they belong to still exist.
    if (close_all_tables)
        close_all_tables();
    if (viewer_links().wl_close_all_schemas)
        viewer_links().wl_close_all_schemas();
    act_data = nullptr;
    act_highlight = -1;
    // Goes from the back, so removing one recording does not move those still to be removed.
    for (int i = records().count() - 1; i >= 0; --i)
        records().remove_measured_data_by_Index(i);
    T_WL_Calculation_list::getInstance().clear_calculation_list();
    update_calc_list();
    // With no recordings left this takes the panels away and, if water levels were on, returns the
    // chart to the readings.
    show_record_overview();
    if (viewer_links().refresh_file_view)
        viewer_links().refresh_file_view();
}
