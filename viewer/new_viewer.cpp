/*
 * Builds the viewer window and keeps its panels, chart and tables in step with the loaded
 * recordings and the stored settings. The constructor makes the controls before it connects them;
 * showing the window reads the settings into members and draws the chart, and closing it writes
 * them back. generate_graf leads from recordings to picture: it gathers the inputs, has
 * build_chart make a model, hands that to the chart and then sets the axes. Texts reach the
 * controls by object name, and the table and water-level callbacks are tested before they are
 * called. Clicks on the tool buttons run inside guarded, which turns an exception into a message.
 */
#include "new_viewer.h"

#include "chart_appearance.h"
#include "chart_properties.h"
#include "colour_properties.h"
#include "graf_settings.h"
#include "loaded_records.h"
#include "marker_box.h"
#include "new_viewer_texts.h"
#include "screen_fit.h"
#include "time_axis.h"
#include "viewer_links.h"
#include "table_window.h"

#include "core/ColorText.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/logFile.h"
#include "core/tr.h"
#include "data/channel_names.h"
#include "data/wz5_header.h"
#include "device/Data_Handler.h"
#include "platform/messages.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The QPointer turns null by itself when the window is destroyed, so instance() then gives null
// and not a stale address.
QPointer<Tnew_viewer_form>& the_viewer()
{
    static QPointer<Tnew_viewer_form> viewer;
    return viewer;
}

// The record list's normal and greatest width; keep_room_for_chart narrows it from here down to
// kOverviewLeast.
constexpr int kOverviewWidth = 256;
// The record list's least width beside a plot that needs the room: its lists then scroll sideways.
constexpr int kOverviewLeast = 180;
// The least the tool panel gives way to when the plot needs the room: its page then scrolls.
constexpr int kToolsLeast = 150;
// Part of a table window's object name. It is searched for inside the name, so names with
// something added before or after it match as well.
const QString kTableControl = QStringLiteral("any_table_from");


// The object name matters beyond this function: renameGUI and other searches find the button by
// it. Buttons made without text get theirs from there.
QToolButton* tool_button(QWidget* parent, const char* name, const QString& text, bool checkable = false)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

// Made without a parent, so the caller has to put it into a tab widget, which then owns it.
QWidget* page(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    return w;
}

// Every table window on a page, found by its name.
QList<QWidget*> table_windows(QWidget* page)
{
    // A null page gives an empty list, which spares the callers a check. The page itself, when it
    // is a table window, comes before its descendants.
    QList<QWidget*> found;
    if (!page)
        return found;
    // A docked table window is the page itself.
    if (page->objectName().contains(kTableControl))
        found << page;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->objectName().contains(kTableControl))
            found << w;
    return found;
}

// Whether a page holds the table window of `rec`.
bool page_shows_table_of(QWidget* page, const T_MesuredData& rec)
{
    // Compares addresses, not contents: two loaded files of the same recording count as different
    // ones.
    for (QWidget* w : table_windows(page))
        if (const auto* t = qobject_cast<const Tany_table_from*>(w); t && &t->table_MeasuredData == &rec)
            return true;
    return false;
}

} // namespace

// One set of callbacks for the whole program, made at the first call. Entries may be unset, so
// each is tested before it is called.
TViewerLinks& viewer_links()
{
    static TViewerLinks links;
    return links;
}

// The order matters: build_layout makes the widgets the other steps fill or connect, and
// A_Marker_Box has to be set before build_marker_panel connects paint_markers, which reads it at
// every redraw.
Tnew_viewer_form::Tnew_viewer_form(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("new_viewer_form"));
    the_viewer() = this;
    TIniHandler& ini = TIniHandler::getInstance();
    build_layout();
    build_axis_pages();
    build_menus();
    A_Marker_Box = &T_Marker_Box::get_Instance();
    connect_actions();
    build_marker_panel();
    build_time_axis_page();
    build_colour_pages();
    install_chart_events();
    setAcceptDrops(true);
    // Closing the main window ends the program even while the viewer is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // What the panels need must not push the window beyond the screen.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // The callbacks hold the bare pointer g, so they may be called only while A_TableGenerator
    // lives. The rest of the window calls the generator's work through them and tests them first.
    A_TableGenerator = std::make_unique<T_TableGenerator>(*this);
    T_TableGenerator* g = A_TableGenerator.get();
    add_all_tables = [g](bool floating) { g->add_all_tables(floating); };
    add_table = [g](int i, bool floating) { g->add_table(i, floating); };
    remove_table = [g](int i) { g->remove_table(i); };
    close_all_tables = [g] { g->close_all_tables(); };
    recalc_tables_unit_change = [g] { g->recalc_tables_unit_change(); };
    switch_data_tables = [g](int kind) { g->switch_data_tables(kind); };
    select_data_in_table = [g](int i, int point, int ch) { g->select_data(i, point, ch); };
    f_table_height = ini.viewer_dock_size();
    // The window has no final size yet, so these numbers set no more than a proportion; FormShow
    // gives the tables their stored height once the layout is done.
    Splitter1->setSizes({400, f_table_height});
    f_gravity = ini.G();
    load_gsm_colors();
    expand_collapse_all_btn->setText(QStringLiteral("-"));
    switch_raw_wl_btn->setVisible(false);
    delta_channel_panel->setVisible(false);
    // From here on the setters are used, not the widgets directly: they set flag, button and panel
    // together and work out the room for the chart, which needs every panel to exist.
    set_chart_tools_visible(false);
    set_record_overview_visible(true);
    set_tables_visible(true);
    // Dragging the handle emits this, setSizes does not, so only a height chosen by the user is
    // stored.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        guarded([this] {
            f_table_height = Splitter1->sizes().value(1);
            TIniHandler::getInstance().viewer_dock_size(f_table_height);
        });
    });
}

// The disconnecting has to come first, while all members still exist. The tables are closed next,
// as that uses the generator, which is a member and is destroyed after this body.
Tnew_viewer_form::~Tnew_viewer_form()
{
    // The children go after this part of the viewer: a picker that loses the focus on the way,
    // or any other child's signal, must reach no handler of a viewer that is no more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Floating tables are windows of their own; they go with the viewer.
    if (A_TableGenerator)
        A_TableGenerator->close_all_tables();
    // A panel that has already gone leaves a null QPointer here, and deleting null does nothing.
    for (const QPointer<QWidget>& w : std::as_const(f_retired_panels))
        delete w.data();
}

Tnew_viewer_form* Tnew_viewer_form::instance()
{
    return the_viewer();
}

// Stacks the header, the marker panel and the body; the body holds the record list, the chart
// tools and a splitter with the chart above the tables. Most captions are left empty because
// renameGUI fills them in the chosen language.
void Tnew_viewer_form::build_layout()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    header_panel = new QWidget(central);
    header_panel->setObjectName(QStringLiteral("header_panel"));
    auto* hl = new QHBoxLayout(header_panel);
    hl->setContentsMargins(4, 2, 4, 2);
    record_overview_SpeedButton = tool_button(header_panel, "record_overview_SpeedButton", {}, true);
    chart_tool_SpeedButton = tool_button(header_panel, "chart_tool_SpeedButton", {}, true);
    table_view_SpeedButton = tool_button(header_panel, "table_view_SpeedButton", {}, true);
    fullscreen_button = tool_button(header_panel, "fullscreen_button", {}, true);
    lock_icon = tool_button(header_panel, "lock_icon", QStringLiteral("Auto"));
    highLight_img = tool_button(header_panel, "highLight_img", QString());
    repaint_img = tool_button(header_panel, "repaint_img", QStringLiteral("Repaint"));
    switch_raw_wl_btn = tool_button(header_panel, "switch_raw_wl_btn", QStringLiteral("WL"));
    open_wz5_btn = tool_button(header_panel, "open_wz5_btn", QStringLiteral("WZ5"));
    open_eju_btn = tool_button(header_panel, "open_eju_btn", QStringLiteral("EJU"));
    easy_print_btn = tool_button(header_panel, "easy_print_btn", QStringLiteral("Print"));
    export_btn = tool_button(header_panel, "export_btn", QStringLiteral("Export"));
    for (QToolButton* b : {record_overview_SpeedButton, chart_tool_SpeedButton, table_view_SpeedButton,
                           fullscreen_button})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QWidget* w : std::initializer_list<QWidget*>{record_overview_SpeedButton, chart_tool_SpeedButton,
                                                      table_view_SpeedButton, fullscreen_button, lock_icon,
                                                      highLight_img, repaint_img, switch_raw_wl_btn})
        hl->addWidget(w);
    hl->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{open_wz5_btn, open_eju_btn, easy_print_btn, export_btn})
        hl->addWidget(w);
    outer->addWidget(header_panel);

    delta_channel_panel = new QWidget(central);
    delta_channel_panel->setObjectName(QStringLiteral("delta_channel_panel"));
    outer->addWidget(delta_channel_panel);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    record_overview_carrier_panel = new QWidget(central);
    record_overview_carrier_panel->setObjectName(QStringLiteral("record_overview_carrier_panel"));
    record_overview_carrier_panel->setFixedWidth(kOverviewWidth);
    auto* ol = new QVBoxLayout(record_overview_carrier_panel);
    ol->setContentsMargins(2, 2, 2, 2);
    floating_CheckBox = new QCheckBox(record_overview_carrier_panel);
    floating_CheckBox->setObjectName(QStringLiteral("floating_CheckBox"));
    auto* buttons = new QHBoxLayout;
    enable_all_btn = tool_button(record_overview_carrier_panel, "enable_all_btn", {});
    expand_collapse_all_btn = tool_button(record_overview_carrier_panel, "expand_collapse_all_btn", {});
    empty_record_overview_btn = tool_button(record_overview_carrier_panel, "empty_record_overview_btn", {});
    buttons->addWidget(enable_all_btn);
    buttons->addWidget(expand_collapse_all_btn);
    buttons->addWidget(empty_record_overview_btn);
    buttons->addStretch(1);
    ol->addWidget(floating_CheckBox);
    ol->addLayout(buttons);
    // Makes one titled, scrolling list and hands its panel, header and scroll area back through
    // the reference parameters. Both lists get the same stretch and so share the height equally.
    const auto list_panel = [&](const char* panel, const char* header, const char* box, QWidget*& p, QLabel*& h,
                                QScrollArea*& s) {
        p = new QWidget(record_overview_carrier_panel);
        p->setObjectName(QLatin1String(panel));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        h = new QLabel(p);
        h->setObjectName(QLatin1String(header));
        h->setStyleSheet(QStringLiteral("font-weight: bold"));
        s = new QScrollArea(p);
        s->setObjectName(QLatin1String(box));
        s->setWidgetResizable(true);
        auto* inner = new QWidget;
        inner->setObjectName(QLatin1String(box) + QStringLiteral("_content"));
        auto* il = new QVBoxLayout(inner);
        il->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height, so entries inserted before it stay at the top
        // instead of spreading out.
        il->addStretch(1);
        s->setWidget(inner);
        l->addWidget(h);
        l->addWidget(s, 1);
        ol->addWidget(p, 1);
    };
    list_panel("top_Panel", "header1", "f_dev_scroll_box", top_Panel, header1, f_dev_scroll_box);
    list_panel("bottom_Panel", "header2", "f_file_scroll_box", bottom_Panel, header2, f_file_scroll_box);
    body->addWidget(record_overview_carrier_panel);

    chart_carrier_panel = new QWidget(central);
    chart_carrier_panel->setObjectName(QStringLiteral("chart_carrier_panel"));
    auto* cl = new QHBoxLayout(chart_carrier_panel);
    cl->setContentsMargins(0, 0, 0, 0);
    chart_tool_panel = new QWidget(chart_carrier_panel);
    chart_tool_panel->setObjectName(QStringLiteral("chart_tool_panel"));
    auto* tl = new QVBoxLayout(chart_tool_panel);
    tl->setContentsMargins(0, 0, 0, 0);
    // In a narrow window the tools scroll, so the chart keeps its room.
    auto* tools_scroll = new QScrollArea(chart_tool_panel);
    // keep_room_for_chart finds the scroll area by this name and leaves the tools out of its sums
    // if it finds none.
    tools_scroll->setObjectName(QStringLiteral("chart_tool_scroll"));
    tools_scroll->setWidgetResizable(true);
    tools_scroll->setFrameShape(QFrame::NoFrame);
    graph_control = new QTabWidget;
    graph_control->setObjectName(QStringLiteral("graph_control"));
    // The order counts: FormShow opens page 0, and build_marker_panel puts its button on page 1.
    // The names shown on the tabs at first are replaced by renameGUI.
    for (const char* name : {"axis_sheet", "navigation_sheet", "time_axis_sheet", "color_sheet", "axis_color_sheet"})
        graph_control->addTab(page(name), QLatin1String(name));
    tools_scroll->setWidget(graph_control);
    tl->addWidget(tools_scroll);
    cl->addWidget(chart_tool_panel);

    chart_panel = new QWidget(chart_carrier_panel);
    chart_panel->setObjectName(QStringLiteral("chart_panel"));
    auto* pl = new QVBoxLayout(chart_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, chart_panel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Chart = new viewer::TViewerChart(Splitter1);
    // Labels, titles or the legend took other room: the chart's least size follows.
    connect(Chart, &viewer::TViewerChart::plot_room_changed, this, [this] { keep_room_for_chart(); },
            Qt::QueuedConnection);
    // Keeps a drag from folding the chart or the tables to nothing; their least sizes then hold,
    // which keep_room_for_chart relies on.
    Splitter1->setChildrenCollapsible(false);
    table_ScrollBox = new QWidget(Splitter1);
    table_ScrollBox->setObjectName(QStringLiteral("table_ScrollBox"));
    auto* sl = new QVBoxLayout(table_ScrollBox);
    sl->setContentsMargins(0, 0, 0, 0);
    // Held lower than the tables need, they scroll, so the chart keeps its room.
    auto* tables_scroll = new QScrollArea(table_ScrollBox);
    tables_scroll->setObjectName(QStringLiteral("table_scroll"));
    tables_scroll->setWidgetResizable(true);
    tables_scroll->setFrameShape(QFrame::NoFrame);
    table_PageControl = new QTabWidget;
    table_PageControl->setObjectName(QStringLiteral("table_PageControl"));
    calc_list_tab = page("calc_list_tab");
    auto* gl = new QVBoxLayout(calc_list_tab);
    gl->setContentsMargins(0, 0, 0, 0);
    calc_grid = new QTableWidget(calc_list_tab);
    calc_grid->setObjectName(QStringLiteral("calc_grid"));
    calc_grid->setTabKeyNavigation(false); // Tab goes on to the next control
    gl->addWidget(calc_grid);
    // The calculation list is page 0 and docked tables follow it, which is why FormShow takes page
    // 1 as the first table.
    table_PageControl->addTab(calc_list_tab, QString());
    tables_scroll->setWidget(table_PageControl);
    sl->addWidget(tables_scroll);
    // Chart first, tables second: the code that reads or sets the splitter sizes takes index 1 as
    // the height of the tables.
    Splitter1->addWidget(Chart);
    Splitter1->addWidget(table_ScrollBox);
    // A change in the window's height goes to the chart, while the tables keep the height the user
    // gave them.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    pl->addWidget(Splitter1);
    cl->addWidget(chart_panel, 1);
    body->addWidget(chart_carrier_panel, 1);
    setCentralWidget(central);

    status_left = new QLabel(this);
    status_left->setObjectName(QStringLiteral("StatusBar_panel0"));
    status_right = new QLabel(this);
    status_right->setObjectName(QStringLiteral("StatusBar_panel1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(status_left, 1);
    statusBar()->addWidget(status_right, 2);

    f_Menu = new QMenu(this);
    f_Menu->setObjectName(QStringLiteral("f_Menu"));
    // An action group is exclusive by default, so checking one of the two entries unchecks the
    // other. One is checked below so that there is a choice from the start.
    auto* group = new QActionGroup(f_Menu);
    for (const char* name : {"a_menuItem1", "a_menuItem2"}) {
        QAction* a = f_Menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        group->addAction(a);
    }
    f_Menu->actions().first()->setChecked(true);

    // clicked brings the new check state and is not emitted by setChecked, so the setters can set
    // the button again without calling themselves.
    connect(record_overview_SpeedButton, &QToolButton::clicked, this,
            [this](bool on) { guarded([&] { set_record_overview_visible(on); }); });
    connect(chart_tool_SpeedButton, &QToolButton::clicked, this,
            [this](bool on) { guarded([&] { set_chart_tools_visible(on); }); });
    connect(table_view_SpeedButton, &QToolButton::clicked, this,
            [this](bool on) { guarded([&] { set_tables_visible(on); }); });
    connect(fullscreen_button, &QToolButton::clicked, this, [this](bool on) { guarded([&] { set_full_screen(on); }); });
    connect(export_btn, &QToolButton::clicked, this, [this] { guarded([this] { export_list(); }); });
    connect(enable_all_btn, &QToolButton::clicked, this, [this] { guarded([this] { enable_all_btnClick(); }); });
    connect(empty_record_overview_btn, &QToolButton::clicked, this,
            [this] { guarded([this] { empty_record_overview_btnClick(); }); });
    connect(expand_collapse_all_btn, &QToolButton::clicked, this,
            [this] { guarded([this] { expand_collapse_all_btnClick(); }); });
    // Rebuilds the chart from the recordings with the highlighted one kept, not just a repaint of
    // the old picture.
    connect(repaint_img, &QToolButton::clicked, this, [this] { guarded([this] { generate_graf(act_highlight); }); });
    connect(lock_icon, &QToolButton::clicked, this, [this] { guarded([this] { lock_iconClick(); }); });
    connect(highLight_img, &QToolButton::clicked, this, [this] {
        guarded([this] {
            auto_highlight = !auto_highlight;
            update_highlight_image();
        });
    });
    connect(floating_CheckBox, &QCheckBox::clicked, this,
            [this](bool on) { guarded([&] { A_TableGenerator->set_floating(on); }); });
    // A page chosen over another, not one left in front because the page before it was taken away (a table floated or closed).
    connect(table_PageControl, &QTabWidget::currentChanged, this,
            [this, before = QPointer<QWidget>(table_PageControl->currentWidget())](int) mutable {
                // When a table is floated or closed, the page before is gone from the tabs and the
                // page now in front was not chosen by the user; the flag then stays as it was.
                if (before && table_PageControl->indexOf(before) >= 0)
                    f_calc_list_active = table_PageControl->currentWidget() == calc_list_tab;
                // Renewed on each change, also the ones ignored above, or the next change would be
                // judged against a page that is long gone.
                before = table_PageControl->currentWidget();
            });
}

// Makes menus and actions without texts; renameGUI gives the actions theirs by object name and the
// menus theirs by position. A menu added here therefore needs an entry at the same place in
// kMenus.
void Tnew_viewer_form::build_menus()
{
    struct Item {
        const char* name;
        QKeySequence key;
    };
    const auto menu = [this](const char* name) {
        QMenu* m = menuBar()->addMenu(QString());
        m->setObjectName(QLatin1String(name));
        f_main_menus << m;
        return m;
    };
    // An empty key sequence leaves the action without a shortcut.
    const auto action = [this](QMenu* m, const char* name, const QKeySequence& key) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        return a;
    };
    QMenu* file = menu("file_menu");
    act_open = action(file, "open_wz5_action", QKeySequence(Qt::Key_F2));
    act_import = action(file, "open_eju_action", QKeySequence(Qt::Key_F3));
    act_close = action(file, "close_action", QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Goes through close(), so closeEvent still stores the settings.
    connect(act_close, &QAction::triggered, this, [this] { close(); });
    QMenu* chart = menu("chart_menu");
    action(chart, "unit_action", QKeySequence(Qt::Key_F5));
    action(chart, "chart_color_action", {});
    action(chart, "clipboard_action", {});
    action(chart, "wmf_action", {});
    action(chart, "excel_action", {});
    QMenu* convert = menu("convert_menu");
    action(convert, "export_eju_action", {});
    save_as_WZ5_Action = action(convert, "save_as_WZ5_Action", {});
    QMenu* print = menu("print_menu");
    action(print, "print_simple_action", {});
    action(print, "print_advanced_action", {});
    QMenu* help = menu("help_menu");
    action(help, "help_action", QKeySequence(Qt::Key_F1));
    connect(findChild<QAction*>(QStringLiteral("chart_color_action")), &QAction::triggered, this,
            [this] { guarded([this] { viewer::chart_color_settings(*this); }); });
}

// Since it is noexcept, an exception that got out would end the program; both the action and the
// reporting of its failure are therefore caught. When one guarded call sits inside another, the
// inner one keeps the exception and the outer carries on as if nothing had failed.
void Tnew_viewer_form::guarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (const std::exception& e) {
        // A failed step leaves the window as it was; the user is told why, the log keeps it.
        try {
            TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(e.what()));
            platform::showMessage(this, QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
    }
}

// ---------------------------------------------------------------- texts

void Tnew_viewer_form::renameGUI()
{
    // May be called again at any time, for instance after a change of language. The language is
    // set before the first tr_, as all texts below are looked up in it.
    TTranslator& t = TTranslator::getInstance();
    t.setLanguage(TIniHandler::getInstance().Language());
    setWindowTitle(tr_("viewer", "Viewer"));
    for (const viewer_texts::Text& x : viewer_texts::kTexts) {
        const QString text = tr_(x.key, x.english);
        // Actions are tried before widgets, so where both carry the same name the action gets the
        // text. A name that matches neither is passed over.
        if (QAction* a = findChild<QAction*>(QLatin1String(x.control))) {
            a->setText(text);
            continue;
        }
        QWidget* w = findChild<QWidget*>(QLatin1String(x.control));
        if (!w)
            continue;
        switch (x.target) {
        case viewer_texts::Target::Hint:
            w->setToolTip(text);
            break;
        case viewer_texts::Target::Title:
            // A page does not know its tab widget, so all of them are asked; indexOf gives -1 in
            // those that do not hold it.
            for (QTabWidget* tabs : findChildren<QTabWidget*>())
                if (const int i = tabs->indexOf(w); i >= 0)
                    tabs->setTabText(i, text);
            break;
        case viewer_texts::Target::Text:
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(text);
            else if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(text);
            break;
        }
    }
    show_wl_switch_state();
    const QString load = tr_("load_measuring_data_from_file", "Load measuring data from file");
    const QString format = tr_("file_format", "File Format");
    open_wz5_btn->setToolTip(load + QStringLiteral(" (Quarlo5 ") + format + QLatin1Char(')'));
    open_eju_btn->setToolTip(load + QStringLiteral(" (Quarlo4_11 ") + format + QStringLiteral(") "));
    static constexpr std::array<std::pair<const char*, const char*>, 5> kMenus{{
        {"file", "File"}, {"chart", "Chart"}, {"convert_files", "Convert Files"}, {"printing", "Print"}, {"help", "Help"}}};
    // Menus and titles are paired by position. Stopping at the shorter of the two keeps a
    // differing number from reading past the end.
    for (int i = 0; i < f_main_menus.size() && i < int(kMenus.size()); ++i)
        f_main_menus[i]->setTitle(tr_(kMenus[std::size_t(i)].first, kMenus[std::size_t(i)].second));
    static constexpr std::array<std::array<const char*, 3>, 12> kActions{{
        {"open_wz5_action", "open_wz5", "Open WZ5-File"},
        {"open_eju_action", "open_EJU", "Open EJU-File"},
        {"close_action", "Close Window", "Close Window"},
        {"unit_action", "unit_viewer", "Units used for Viewer"},
        {"chart_color_action", "chart_color", "Chart Color"},
        {"excel_action", "exp_chart", "Export Chart to Excel"},
        {"clipboard_action", "exp_chart_clprd", "Copy Chart into Clipboard"},
        {"wmf_action", "save_chart_WMF", "Save Chart as WMF-File"},
        {"export_eju_action", "exp_eju", "Export Record List with EJU-FileFormat"},
        {"save_as_WZ5_Action", "store_eju", "Store EJU Files in WZ5-File Format"},
        {"help_action", "helpindex", "Help Index"},
        {"print_simple_action", "printing", "Print"},
    }};
    for (const auto& [name, key, english] : kActions)
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setText(tr_(key, english));
    // The loop above has just set the plain text, so the addition appears once however often
    // renameGUI runs.
    act_open->setText(act_open->text() + QStringLiteral(" (Quarlo5)"));
    act_import->setText(act_import->text() + QStringLiteral(" (Quarlo4_11)"));
    const QString print = tr_("printing", "Print");
    // Both print actions are used without a test, so build_menus has to have made them under these
    // names. The plain text set by the loop is replaced by one that tells the two ways of printing
    // apart.
    findChild<QAction*>(QStringLiteral("print_simple_action"))
        ->setText(print + QStringLiteral(" (") + tr_("simple", "Simple") + QLatin1Char(')'));
    findChild<QAction*>(QStringLiteral("print_advanced_action"))
        ->setText(print + QStringLiteral(" (") + tr_("advanced", "Advanced") + QLatin1Char(')'));
    // The hints name what the next click will do, so a visible panel gets the text for hiding it.
    chart_tool_SpeedButton->setToolTip(f_chart_tools_visible
                                           ? tr_("click_disable_chart_tools", "Click here to hide the chart tools panel")
                                           : tr_("click_enable_chart_tools", "Click here to activate the chart tools panel"));
    record_overview_SpeedButton->setToolTip(
        f_record_overview_visible ? tr_("click_hide_recordoverview", "Click here to hide the list of loaded data")
                                  : tr_("click_enable_recordoverview", "Click here to see the list of loaded data"));
    table_view_SpeedButton->setToolTip(f_tables_visible
                                           ? tr_("click_disable_tables", "Click here to hide the Data Table View")
                                           : tr_("click_enable_tables", "Click here to activate the Data Table View"));
    fullscreen_button->setToolTip(
        f_full_screen ? tr_("click_disable_fullscreen", "Click here to see the chart with customized size")
                      : tr_("click_enable_fullscreen", "Click here to see the chart with maximized size"));
}

// ---------------------------------------------------------------- showing and closing

void Tnew_viewer_form::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Reading the settings again there would undo what the user has changed since.
    if (!e->spontaneous())
        guarded([this] { FormShow(); });
    fit_to_screen();
}

void Tnew_viewer_form::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    queue_fit_to_screen();
}

void Tnew_viewer_form::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    queue_fit_to_screen();
}

// Moving or resizing brings a stream of events; the flag lets the first one queue the work and the
// others pass, so it runs once when control is back in the event loop.
void Tnew_viewer_form::queue_fit_to_screen()
{
    if (std::exchange(f_fit_queued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, because fitting the window may itself resize it and queue
        // another pass. That pass finds the frame already fitted and changes nothing more, so the
        // chain ends.
        f_fit_queued = false;
        fit_to_screen();
        // The tools' width counts their scroll bar by the window's height and its screen's room: both may have changed.
        keep_room_for_chart();
    });
}

// Does nothing for a hidden window or one in real full-screen mode, whose frame is the system's
// affair.
void Tnew_viewer_form::fit_to_screen()
{
    if (!isVisible() || isFullScreen())
        return;
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect frame = frameGeometry();
    const QRect fitted = viewer::fitted_frame(frame, s->availableGeometry());
    if (fitted == frame)
        return;
    const QRect inner = geometry();
    // fitted is the outer frame, but setGeometry takes the area inside it, so the border is taken
    // off first. With a title bar of 30 pixels, a fitted top edge of 10 gives an inner top of 40.
    const QMargins border(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                          frame.bottom() - inner.bottom());
    setGeometry(fitted.marginsRemoved(border));
}

// Storing the settings is guarded and the event is accepted in either case, so a failed write does
// not keep the window open.
void Tnew_viewer_form::closeEvent(QCloseEvent* e)
{
    guarded([this] { FormClose(); });
    e->accept();
}

// Reads the stored settings into the members and from there into the chart and its pages, and
// draws at the end. It runs at every show made by the program, so members changed while the window
// was hidden are replaced by what is stored.
void Tnew_viewer_form::FormShow()
{
    TIniHandler& ini = TIniHandler::getInstance();
    // Times are counted in days, so 1.0 / 24 is one hour: the time axis starts with one hour
    // either side of now. load_extrema comes afterwards and may put stored ranges in place.
    f_axes.ranges.bottom_min = Now() - 1.0 / 24;
    f_axes.ranges.bottom_max = Now() + 1.0 / 24;
    load_extrema();
    // The saved look is applied first, so the single settings that follow, such as legend and
    // grids, have the last word where both touch the same thing.
    if (const auto look = ini.read_chart_props(QStringLiteral("Chart")))
        viewer::apply_chart_look(*Chart, *look);
    f_draw_cursor = ini.draw_cursor();
    f_show_legend = ini.show_legend();
    Chart->set_legend_visible(f_show_legend);
    f_show_left_grid = ini.show_left_grid();
    f_show_right_grid = ini.show_right_grid();
    f_show_right2_grid = ini.show_right2_grid();
    Chart->left()->grid()->setVisible(f_show_left_grid);
    Chart->right()->grid()->setVisible(f_show_right_grid);
    Chart->custom1()->grid()->setVisible(f_show_right2_grid);
    _legend_position(ini.legenden_position());
    f_left_increment = ini.left_increment();
    f_right_increment = ini.right_increment();
    f_left_digits = ini.l_decimals();
    f_right_digits = ini.r_decimals();
    f_right2nd_digits = ini.r2nd_decimals();
    f_bottom_increment_index = ini.bottom_increment();
    f_bottom_multiline = ini.bottom_multi_line();
    f_bottom_label_angle = ini.bottom_lable_angle();
    f_bottom_format = ini.bottom_time_format();
    // The stored index is checked before the format is looked up with it, as the settings may hold
    // a number that stands for no format.
    f_bottom_format_index = viewer::checked_time_format_index(ini.bottom_time_format_index());
    f_bottom_axis_time_format = viewer::time_format_for_index(f_bottom_format_index, f_bottom_format);
    p_color = ini.pressure_color();
    t_color = ini.temperature_color();
    c_color = ini.conductivity_color();
    p_h_color = ini.pressure_h_color();
    t_h_color = ini.temperature_h_color();
    c_h_color = ini.conductivity_h_color();
    // Keeps the file dialog from opening left of the viewer: a stored 100 with the window at 300
    // becomes 300. This comes before f_open_dialog reads its place.
    if (ini.opendialog_left() < x())
        ini.opendialog_left(x());
    f_open_dialog.read();
    auto_highlight = ini.auto_highlight();
    f_individual_colors = ini.individual_colors();
    f_hint_option = ini.hint_option();
    f_static_hint = ini.static_hint();
    Chart->left()->setBasePen(QPen(p_color));
    Chart->right()->setBasePen(QPen(t_color));
    Chart->value_ticker(viewer::AxisId::Left).fixed_step = f_left_increment;
    Chart->value_ticker(viewer::AxisId::Right).fixed_step = f_right_increment;
    Chart->value_ticker(viewer::AxisId::Left).decimals = f_left_digits;
    Chart->value_ticker(viewer::AxisId::Right).decimals = f_right_digits;
    Chart->value_ticker(viewer::AxisId::Custom1).decimals = f_right2nd_digits;
    f_axes.set_automatic(viewer::ChartAxis::Bottom, true);
    _axis_mode(ini.axismode());
    update_highlight_image();
    T_graf_setting_manager::getInstance().read_settings();
    if (!gsm_colors_loaded)
        load_gsm_colors();
    Chart->time_ticker().format = f_bottom_axis_time_format;
    graph_control->setCurrentIndex(0);
    fill_chart_tools();
    fill_time_axis_page();
    fill_colour_pages();
    renameGUI();
    // Brings the first docked table to the front, or the calculation list when there is none.
    table_PageControl->setCurrentIndex(table_PageControl->count() >= 2 ? 1 : 0);
    // The chart takes what the docked tables leave, once the window has its size.
    QTimer::singleShot(0, this, [this] {
        // The height is known only after the layout has run. Of 700 pixels with a stored table
        // height of 200, the chart gets 500; where the tables would take all of it, the splitter
        // is left alone.
        const int total = Splitter1->height();
        if (f_tables_visible && total > f_table_height)
            Splitter1->setSizes({total - f_table_height, f_table_height});
    });
    generate_graf(act_highlight);
}

// The counterpart of FormShow: a setting read there and changed in a member has to be written
// here, or it is lost on closing. The callback comes last, when the settings are stored; an
// exception on the way skips it.
void Tnew_viewer_form::FormClose()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.viewer_dock_size(f_table_height);
    ini.floating_tables(floating_CheckBox->isChecked());
    save_extrema();
    ini.left_increment(f_left_increment);
    ini.right_increment(f_right_increment);
    ini.bottom_increment(f_bottom_increment_index);
    ini.bottom_multi_line(f_bottom_multiline);
    ini.bottom_lable_angle(f_bottom_label_angle);
    ini.bottom_time_format_index(f_bottom_format_index);
    ini.bottom_time_format(f_bottom_format);
    ini.draw_cursor(f_draw_cursor);
    ini.show_legend(f_show_legend);
    ini.show_left_grid(f_show_left_grid);
    ini.show_right_grid(f_show_right_grid);
    ini.show_right2_grid(f_show_right2_grid);
    ini.axismode(f_axis_mode);
    ini.l_decimals(f_left_digits);
    ini.r_decimals(f_right_digits);
    ini.r2nd_decimals(f_right2nd_digits);
    ini.legenden_position(f_legend_position);
    ini.pressure_color(p_color);
    ini.temperature_color(t_color);
    ini.conductivity_color(c_color);
    ini.pressure_h_color(p_h_color);
    ini.temperature_h_color(t_h_color);
    ini.conductivity_h_color(c_h_color);
    ini.auto_highlight(auto_highlight);
    ini.save_chart_props(QStringLiteral("Chart"), viewer::read_chart_look(*Chart));
    if (viewer_links().viewer_closed)
        viewer_links().viewer_closed();
}

// Takes effect in the member, the chart and the stored settings at once, unlike the settings that
// wait for FormClose.
void Tnew_viewer_form::_legend_position(int pos)
{
    f_legend_position = pos;
    Chart->set_legend_side(pos);
    TIniHandler::getInstance().legenden_position(pos);
    // The ticks are laid out before the new margins are known: the second
    // layout gives the labels the room the plot has after the move.
    Chart->lay_out();
    Chart->replot();
}

void Tnew_viewer_form::update_highlight_image()
{
    highLight_img->setText(auto_highlight ? QStringLiteral("Highlight on") : QStringLiteral("Highlight off"));
    // Keeps the state on the button as a number as well, so it can be read without depending on
    // the caption.
    highLight_img->setProperty("bulb", auto_highlight ? 1 : 0);
}

// Each channel takes its configured colour, else the default of that channel, else black. value(i)
// also copes with a stored list shorter than gsm_colors.
void Tnew_viewer_form::load_gsm_colors()
{
    const QStringList texts = TIniHandler::getInstance().gsm_channel_colors();
    for (int i = 0; i < int(gsm_colors.size()); ++i) {
        const auto c = StringToColor(texts.value(i));
        gsm_colors[std::size_t(i)] = c.value_or(StringToColor(TIniHandler::defaultChannelColor(i)).value_or(Qt::black));
    }
    gsm_colors_loaded = true;
}

// ---------------------------------------------------------------- header toggles

void Tnew_viewer_form::set_chart_tools_visible(bool on)
{
    // The flag holds what the user wants, apart from what is visible now: set_full_screen hides
    // the panel without touching the flag and reads it to bring the panel back.
    f_chart_tools_visible = on;
    chart_tool_SpeedButton->setChecked(on);
    chart_tool_panel->setVisible(on);
    keep_room_for_chart();
}

// As with the chart tools, the flag outlives the full-screen view, and the room for the chart is
// worked out again because the list takes width from it.
void Tnew_viewer_form::set_record_overview_visible(bool on)
{
    f_record_overview_visible = on;
    record_overview_SpeedButton->setChecked(on);
    record_overview_carrier_panel->setVisible(on);
    keep_room_for_chart();
}

void Tnew_viewer_form::set_tables_visible(bool on)
{
    f_tables_visible = on;
    table_view_SpeedButton->setChecked(on);
    if (!on) {
        // Read before the tables are hidden, while the splitter still holds their height;
        // afterwards the chart has the room and the chosen height would be lost.
        f_table_height = Splitter1->sizes().value(1, f_table_height);
        TIniHandler::getInstance().viewer_dock_size(f_table_height);
    }
    table_ScrollBox->setVisible(on);
    keep_room_for_chart();
}

// Changes only the panels inside the window, not the window's own state. The three flags stay as
// they are, so leaving the view restores exactly the panels that were shown before.
void Tnew_viewer_form::set_full_screen(bool on)
{
    f_full_screen = on;
    fullscreen_button->setChecked(on);
    // The header stays, since it carries the button that leads back out of the full-screen view.
    header_panel->setVisible(true);
    for (QToolButton* b : {chart_tool_SpeedButton, record_overview_SpeedButton, table_view_SpeedButton})
        b->setVisible(!on);
    fullscreen_button->setText(on ? tr_("disable_fullscreen", "Disable Full Screen")
                                  : tr_("enable_fullscreen", "Enable Full Screen"));
    fullscreen_button->setToolTip(on ? tr_("click_disable_fullscreen", "Click here to see the chart with customized size")
                                     : tr_("click_enable_fullscreen", "Click here to see the chart with maximized size"));
    record_overview_carrier_panel->setVisible(!on && f_record_overview_visible);
    chart_tool_panel->setVisible(!on && f_chart_tools_visible);
    table_ScrollBox->setVisible(!on && f_tables_visible);
    keep_room_for_chart();
}

// Works from the screen inwards: first the room a window may have, then what each visible panel
// takes of it, then the least size of chart and window. It has to run after every change that
// shows, hides or resizes a panel.
void Tnew_viewer_form::keep_room_for_chart()
{
    // The plot's least size is a fixed room; the chart asks for it and for what
    // its labels, titles and legend take around it. The table (through the
    // splitter) gives way, and the window grows for the rest as far as its
    // screen lets it. Where the screen is too small for that, the panels beside
    // the plot give way down to the least that keeps them usable: the chart
    // tools to a label beside its field (their pages then scroll), the record
    // list to its least width.
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The greatest size of the area inside the frame: the screen's free area less the title bar
    // and borders. Without a screen the limit stays so large that it binds nothing.
    if (const QScreen* s = screen())
        room = s->availableGeometry().size() - (frameGeometry().size() - geometry().size());
    int above = menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + header_panel->sizeHint().height();
    // isVisibleTo(this) tells whether the panel would show along with the window, so the sums are
    // right even before the window is first shown.
    if (delta_channel_panel->isVisibleTo(this))
        above += delta_channel_panel->minimumSizeHint().height();
    const QSize chart_least = Chart->plot_least() + Chart->plot_overhead();
    // What the screen leaves beside the chart at its least.
    int spare = room.width() - chart_least.width();
    const bool overview = record_overview_carrier_panel->isVisibleTo(this);
    const bool tools_shown = chart_tool_panel->isVisibleTo(this);
    auto* tools = chart_tool_panel->findChild<QScrollArea*>(QStringLiteral("chart_tool_scroll"));
    int tools_wanted = 0;
    if (tools_shown && tools) {
        spare -= chart_carrier_panel->layout()->spacing();
        // The width that shows the tabs and the pages whole, with a scroll bar where they are taller than the room.
        const QSize pages = graph_control->sizeHint();
        const int whole = std::max(pages.width(), graph_control->tabBar()->sizeHint().width());
        // Narrower than that, the pages scroll with every tab whole rather than the tabs scroll.
        graph_control->setMinimumWidth(whole);
        tools_wanted = whole + 2 * tools->frameWidth();
        // Pages taller than the room get a vertical scroll bar, whose width is added so it does
        // not cover the fields. The tables are not in `above` yet, because the tools stand beside
        // them and have that height too.
        if (pages.height() > std::min(height(), room.height()) - above)
            tools_wanted += tools->verticalScrollBar()->sizeHint().width();
        // Beyond the tools' own room, what their panel takes around the scroll area.
        spare -= chart_tool_panel->minimumSizeHint().width() - tools->minimumWidth();
    }
    int beside = 0;
    if (overview) {
        // Set aside for the tools before the list takes its share. Tools that want less than
        // kToolsLeast count with what they want.
        const int tools_least = tools_shown && tools ? std::min(kToolsLeast, tools_wanted) : 0;
        // With 400 spare and 150 set aside, the list gets 250 and leaves 150 for the tools. With
        // 300 spare it would get 150 but is held at 180, and the remaining shortage falls on the
        // chart.
        const int width = std::clamp(spare - tools_least, kOverviewLeast, kOverviewWidth);
        record_overview_carrier_panel->setFixedWidth(width);
        spare -= width;
        beside += width;
    }
    if (tools_shown && tools) {
        // The inner min keeps the lower bound from passing the upper one, which std::clamp does
        // not allow. In the first example above, tools that want 230 are held to at least 150 and
        // scroll when they get no more.
        tools->setMinimumWidth(std::clamp(spare, std::min(kToolsLeast, tools_wanted), tools_wanted));
        // Room beyond what the pages need goes to the chart, not to the tools.
        tools->setMaximumWidth(tools_wanted);
        // Asked for again rather than kept from above, since the least width set just now changes
        // the answer.
        beside += chart_tool_panel->minimumSizeHint().width() + chart_carrier_panel->layout()->spacing();
    }
    // Counted only now: the tables stand below the chart and take height from it, but not from the
    // tools.
    if (table_ScrollBox->isVisibleTo(this))
        above += table_ScrollBox->minimumSizeHint().height() + Splitter1->handleWidth();
    // Where panels and chart together exceed the screen, the chart gives up the difference. The
    // lower limit of 1 catches a difference of zero or less.
    const QSize least = chart_least.boundedTo(QSize(room.width() - beside, room.height() - above)).expandedTo(QSize(1, 1));
    Chart->setMinimumSize(least);
    // Bounded by the room, as a least size beyond the screen would push the window's edges out of
    // reach.
    setMinimumSize(QSize(beside + least.width(), above + least.height()).boundedTo(room));
}

// ---------------------------------------------------------------- loading

QString Tnew_viewer_form::load_file(const QString& name)
{
    // The text returned tells of damage in a file that could still be read, and is empty when
    // there is none. A file that cannot be read at all is reported by an exception, which the
    // callers have to expect.
    return T_Data_Handler::getInstance().read_file(name);
}

// The list is built before its entries are folded or opened, and the grid is handed over before
// the calculation list is written into it.
void Tnew_viewer_form::refresh_after_load()
{
    show_record_overview();
    expand_collapse_all_record_overview(f_dev_scroll_box, f_expand_status);
    expand_collapse_all_record_overview(f_file_scroll_box, f_expand_status);
    zeige_tabellen_on_load();
    if (viewer_links().wl_set_grid)
        viewer_links().wl_set_grid(calc_grid);
    if (viewer_links().wl_display_calc_list)
        viewer_links().wl_display_calc_list();
}

void Tnew_viewer_form::load_file_from_main(const QString& name)
{
    // A file manager's "open with" hands over an imported file as readily as a native one.
    if (QFileInfo(name).suffix().compare(QLatin1String("EJU"), Qt::CaseInsensitive) == 0) {
        // EJU files take the route of the import, which does its own telling and refreshing, so
        // nothing below runs for them.
        guarded([&] { open_files({name}, FileKind::Eju, false); });
        return;
    }
    guarded([&] {
        // Leaves only this guarded step: a file already loaded is not read twice, but the refresh
        // below still runs.
        if (records().check_by_filename(name))
            return;
        QString damage;
        try {
            damage = load_file(name);
        } catch (const std::exception& e) {
            // Told here with the file's name; the wrapper would tell it a second time.
            tell_unread({unread_text(name, e)});
            TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(e.what()));
            return;
        }
        if (!damage.isEmpty())
            tell_damaged({wz5::damaged_file_text(name, damage)});
    });
    // Guarded separately, so the window is brought up to date even when the reading above has
    // failed.
    guarded([this] { refresh_after_load(); });
}

// The kind of each file is found from its name, so files of both kinds may come together.
void Tnew_viewer_form::Load_OLE_Drag_Drop(const QStringList& files)
{
    if (files.isEmpty())
        return;
    guarded([&] { open_files(files, FileKind::ByName, false); });
}

void Tnew_viewer_form::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void Tnew_viewer_form::dropEvent(QDropEvent* e)
{
    QStringList files;
    // Links that lead to no local file are left out. If none is left, the empty list makes
    // Load_OLE_Drag_Drop do nothing.
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    e->acceptProposedAction();
    Load_OLE_Drag_Drop(files);
}

// ---------------------------------------------------------------- chart

void Tnew_viewer_form::_GSM_DATA(bool on)
{
    // The automatic highlight follows the kind of data: it is switched off when such data is
    // present and on when it is not, over whatever the user had chosen.
    f_GSMLogger_present = on;
    auto_highlight = !on;
    update_highlight_image();
}

// Builds everything anew from the loaded recordings, so callers change a setting and call this
// rather than touch the series. highlight is the index of the recording to stress; -1 stresses
// none.
void Tnew_viewer_form::generate_graf(int highlight)
{
    f_high_index = highlight;
    // Whatever way the last recording left, the next one loaded is shown as into a new viewer.
    if (records().count() == 0) {
        f_axes.forget_view(f_axis_mode);
        f_first_load = true;
    }
    viewer::ChartInputs in;
    in.list = &records();
    in.highlight = highlight;
    in.wl_mode = f_WL_calculated;
    in.individual_colors = f_individual_colors;
    // The colour members are filled when the window is first shown. A chart built before that
    // finds them invalid and takes the stored colours directly.
    in.p_color = p_color.isValid() ? p_color : TIniHandler::getInstance().pressure_color();
    in.t_color = t_color.isValid() ? t_color : TIniHandler::getInstance().temperature_color();
    in.c_color = c_color.isValid() ? c_color : TIniHandler::getInstance().conductivity_color();
    in.units = viewer::ViewerUnits::current();
    f_gravity = in.units.gravity;
    // TALV2 series take the colours as configured at this moment.
    load_gsm_colors();
    in.gsm_colors = gsm_colors;
    in.looks = &T_graf_setting_manager::getInstance();
    T_Channel_names& names = T_Channel_names::getInstance();
    in.short_name = [&names](int ch) { return names.get_shortname_by_index(ch); };
    in.long_name = [&names](int ch) { return names.get_longname_by_index(ch); };
    in.translate = [](const QString& key, const QString& def) {
        return TTranslator::getInstance().translate(key, def);
    };
    in.right_decimals = f_right_digits;
    in.right2nd_decimals = f_right2nd_digits;
    // The water levels are calculated before build_chart, which draws them from the recordings.
    if (f_WL_calculated)
        T_Data_Handler::getInstance().calculate_wlc_list(true);
    f_model = viewer::build_chart(in);
    // Kept in the order of the list, so that the index in a series name leads back to the file it
    // was drawn from, even after the list has changed. follow_markers_to_their_recordings depends
    // on this.
    f_charted_files.clear();
    for (int i = 0; i < records().count(); ++i)
        f_charted_files.push_back(records().at(i));
    // The status line names a reading of a series; a chart without it (the recording gone, the
    // water levels shown instead of the readings) clears the line.
    if (f_status_recording
        && (std::find(f_charted_files.begin(), f_charted_files.end(), f_status_recording) == f_charted_files.end()
            || std::none_of(f_model.series.begin(), f_model.series.end(),
                            [this](const viewer::ChartSeries& s) { return s.name == f_status_series; })))
        show_status(QString(), QString());
    // The model tells only sometimes whether such data is present. Without an answer the highlight
    // setting stays as the user left it.
    if (f_model.gsm_data)
        _GSM_DATA(*f_model.gsm_data);
    Chart->show_model(f_model);
    Chart->time_ticker().format = f_bottom_axis_time_format;
    {
        // Marks the axis changes made by the program while the chart is built. The scope guard
        // takes the mark away again even if setting the axes throws.
        f_building_chart = true;
        const auto built = qScopeGuard([this] { f_building_chart = false; });
        apply_axes_after_build();
    }
    // The axes shown may have changed with the recordings.
    enable_axis_controls();
    Chart->replot();
}

// Must run after show_model, since it reads the ranges of the new series.
void Tnew_viewer_form::apply_axes_after_build()
{
    apply_axis_state();
    // The request is good for one build and is cleared even when the left axis is automatic,
    // because the exchange comes first in the condition. Without data on that axis the range stays
    // as it is.
    if (std::exchange(f_fit_left_on_build, false) && !f_axes.is_automatic(viewer::ValueAxis::Left))
        if (const auto r = Chart->data_range(viewer::AxisId::Left)) {
            const viewer::ViewerUnits u = viewer::ViewerUnits::current();
            // The chart's range is in the viewer's units and the stored one in base units, so both
            // ends are converted. The axes then have to be applied a second time to show it.
            viewer::set_range(f_axes.ranges, viewer::ValueAxis::Left, viewer::to_base(viewer::ValueAxis::Left, r->lower, u, f_WL_calculated),
                              viewer::to_base(viewer::ValueAxis::Left, r->upper, u, f_WL_calculated));
            apply_axis_state();
        }
    if (!f_WL_calculated) {
        const QCPRange r = Chart->right()->range();
        const QCPRange r2 = Chart->custom1()->range();
        // Both right-hand axes get the width of the longer labels of the two, worked out from
        // their ranges and decimals.
        const int width = viewer::determine_label_length(r.lower, r.upper, f_right_digits, r2.lower, r2.upper,
                                                         f_right2nd_digits);
        Chart->right()->setProperty("label_size", width);
        Chart->custom1()->setProperty("label_size", width);
    }
    // The stored ranges start from what the first chart with recordings shows
    // on screen; a chart built while the viewer is hidden would be overwritten
    // by the ranges read when it is shown.
    if (f_first_load && !f_model.series.empty() && isVisible()) {
        take_axis_extrema();
        f_first_load = false;
    }
}

// ---------------------------------------------------------------- tables

void Tnew_viewer_form::recalc_tables()
{
    // Reaches the tables by two ways: the docked ones by message, the generator through its
    // callback. The calculation list's parameters follow when a link is set.
    update_physical_units_in_docked_windows();
    if (recalc_tables_unit_change)
        recalc_tables_unit_change();
    if (viewer_links().wl_recalc_params)
        viewer_links().wl_recalc_params();
}

// Kind 1 stands for the water levels and 0 for the readings. The docked tables and the generator
// get the same number, so all of them show the same data.
void Tnew_viewer_form::switch_data()
{
    const int kind = f_WL_calculated ? 1 : 0;
    switch_data_in_docked_windows(kind);
    if (switch_data_tables)
        switch_data_tables(kind);
}

void Tnew_viewer_form::show_all_tables()
{
    if (add_all_tables)
        add_all_tables(floating_CheckBox->isChecked());
}

// Only docked tables open by themselves after loading; with the floating box checked the user
// would otherwise get a window for each recording.
void Tnew_viewer_form::zeige_tabellen_on_load()
{
    if (!floating_CheckBox->isChecked())
        show_all_tables();
}

void Tnew_viewer_form::show_calc_list()
{
    table_PageControl->setCurrentWidget(calc_list_tab);
    update_calc_list();
    // Set here as well as in the tab handler, because a page that is already in front emits no
    // change and would leave the flag unset.
    f_calc_list_active = true;
}

void Tnew_viewer_form::update_calc_list()
{
    if (viewer_links().wl_set_grid)
        viewer_links().wl_set_grid(calc_grid);
    if (viewer_links().wl_display_calc_list)
        viewer_links().wl_display_calc_list();
}

void Tnew_viewer_form::show_status(const QString& left, const QString& right)
{
    // Frees the line from any recording, so that a later rebuild does not clear a text that has
    // nothing to do with one. Whoever shows a reading has to set f_status_recording after this
    // call.
    f_status_recording = nullptr;
    status_left->setText(left);
    status_right->setText(right);
}

// Does more than look: the page found is brought to the front and remembered in located_tab_sheet
// for Locate_data. When nothing is found that is cleared, so an earlier page is not used by
// mistake.
bool Tnew_viewer_form::find_docked_table(const T_MesuredData& rec)
{
    for (int i = 0; i < table_PageControl->count(); ++i)
        if (page_shows_table_of(table_PageControl->widget(i), rec)) {
            table_PageControl->setCurrentIndex(i);
            located_tab_sheet = table_PageControl->widget(i);
            return true;
        }
    located_tab_sheet = nullptr;
    return false;
}

void Tnew_viewer_form::remove_docked_table(const T_MesuredData& rec)
{
    for (int i = table_PageControl->count() - 1; i >= 0; --i)
        if (page_shows_table_of(table_PageControl->widget(i), rec)) {
            QWidget* w = table_PageControl->widget(i);
            table_PageControl->setCurrentIndex(i);
            // removeTab only takes the page out of the tabs and leaves it alive, so it is deleted
            // by hand afterwards. The loop must end here, as the indices have shifted.
            table_PageControl->removeTab(i);
            delete w;
            return;
        }
}

// Works on the page find_docked_table remembered last, so that has to be called first. Without a
// table window there it does nothing.
void Tnew_viewer_form::Locate_data(int point_index, int channel)
{
    const QList<QWidget*> windows = table_windows(located_tab_sheet);
    if (windows.isEmpty())
        return;
    // The message to fill the table goes before the one to select in it, so that the row exists
    // when it is looked for.
    platform::postMessage(windows.first(), platform::WM_FILLWL_DATA, 0, 0);
    platform::postMessage(windows.first(), platform::WM_SELECTDATA_MSG, point_index, channel);
}

// A docked table has first claim; only when the recording has none is the generator asked. An
// index outside the list is ignored.
void Tnew_viewer_form::select_data(int record_index, int point_index, int channel)
{
    if (record_index < 0 || record_index >= records().count())
        return;
    if (find_docked_table(*records().at(record_index)))
        Locate_data(point_index, channel);
    else if (select_data_in_table)
        select_data_in_table(record_index, point_index, channel);
}

// The tables are sent a message and convert their own values, so nothing here needs to know which
// recording or unit a table shows.
void Tnew_viewer_form::update_physical_units_in_docked_windows()
{
    for (int i = table_PageControl->count() - 1; i >= 0; --i)
        for (QWidget* w : table_windows(table_PageControl->widget(i)))
            platform::postMessage(w, platform::WM_UPDATE_MSG, 0, 0);
}

void Tnew_viewer_form::switch_data_in_docked_windows(int kind)
{
    // Other numbers are refused here, since each table would otherwise be sent a kind that stands
    // for no data.
    if (kind != 0 && kind != 1)
        return;
    for (int i = table_PageControl->count() - 1; i >= 0; --i)
        for (QWidget* w : table_windows(table_PageControl->widget(i)))
            platform::postMessage(w, platform::WM_SWITCH_DATA, kind, 0);
}
