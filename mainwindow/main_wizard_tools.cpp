/*
 * Builds the wizard page that holds the COM-port choices and keeps it in step with the settings.
 * The constructor creates the controls and wires them so that a click writes straight to
 * TIniHandler, and it hooks the page into the main window's port-list notifications. The list rows
 * mirror f_main.f_Port_List by index, and both the click handler and the loading of the settings
 * depend on that order. The rows have to be filled before the settings are loaded, or the
 * preferred port finds no row to tick.
 */
#include "main_wizard_tools.h"

#include "QUARLO_MAIN.h"

#include "programming/named_widgets.h"

#include "core/IniHandler.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using named_widgets::make;
using named_widgets::makeText;

namespace {

// Both buttons end up with the group box as parent, and Qt lets radio buttons of one parent
// exclude each other, so the two questions on the page do not disturb one another. The buttons
// come back through yes and no and are named after the group: autoprobe_Group gives
// autoprobe_Group_yes and autoprobe_Group_no.
QGroupBox* yesNoGroup(QWidget* page, const char* name, const QString& title, const QString& question,
                      QRadioButton*& yes, QRadioButton*& no)
{
    auto* g = make<QGroupBox>(page, name);
    g->setTitle(title);
    auto* l = new QVBoxLayout(g);
    l->addWidget(new QLabel(question, g));
    auto* h = new QHBoxLayout;
    h->addWidget(yes = makeText<QRadioButton>(g, (QByteArray(name) + "_yes").constData(), QStringLiteral("YES")));
    h->addWidget(no = makeText<QRadioButton>(g, (QByteArray(name) + "_no").constData(), QStringLiteral("NO")));
    h->addStretch(1);
    l->addLayout(h);
    return g;
}

} // namespace

T_Wizard_Com_Page::T_Wizard_Com_Page(Tmain_Form& main, QWidget* page) : QObject(page), f_main(main)
{
    auto* v = qobject_cast<QVBoxLayout*>(page->layout());
    if (!v)
        v = new QVBoxLayout(page);
    v->addWidget(autoprobe_Group = yesNoGroup(page, "autoprobe_Group", QStringLiteral("Behaviour at startup"),
                                              QStringLiteral("do wish to enable the ComPort Autoprobe function at startup  ?"),
                                              autoprobe_yes, autoprobe_no));
    v->addWidget(device_change_Group = yesNoGroup(page, "device_change_Group",
                                                  QStringLiteral("Behaviour during program execution"),
                                                  QStringLiteral("do wish to enable device change detection ?"),
                                                  device_change_yes, device_change_no));
    auto* def = make<QGroupBox>(page, "default_com_group");
    def->setTitle(QStringLiteral("Default Com Port"));
    auto* dl = new QVBoxLayout(def);
    dl->addWidget(enable_default_com =
                      makeText<QCheckBox>(def, "enable_default_com", QStringLiteral("Use only manually set Com Port")));
    port_panel = make<QWidget>(def, "port_panel");
    auto* pl = new QVBoxLayout(port_panel);
    pl->addWidget(new QLabel(QStringLiteral("Available COM Ports"), port_panel));
    pl->addWidget(update_list_btn = makeText<QPushButton>(port_panel, "update_list_btn", QStringLiteral("Update List")));
    pl->addWidget(wiz_available_ports_list = make<QListWidget>(port_panel, "wiz_available_ports_list"));
    dl->addWidget(port_panel);
    v->addWidget(def, 1);

    // Each answer is stored at once.
    auto store = [this](QRadioButton* b, auto setter, bool value) {
        // The signal is clicked and not toggled: setChecked in wiz_load_com_port_settings does not
        // emit it, so showing the stored settings does not write them back.
        QObject::connect(b, &QRadioButton::clicked, this, [setter, value] { (TIniHandler::getInstance().*setter)(value); });
    };
    // Setter and getter share one name, so the cast picks the overload that takes a bool.
    store(autoprobe_yes, static_cast<void (TIniHandler::*)(bool)>(&TIniHandler::autoprobe), true);
    store(autoprobe_no, static_cast<void (TIniHandler::*)(bool)>(&TIniHandler::autoprobe), false);
    store(device_change_yes, static_cast<void (TIniHandler::*)(bool)>(&TIniHandler::device_change_detect), true);
    store(device_change_no, static_cast<void (TIniHandler::*)(bool)>(&TIniHandler::device_change_detect), false);
    QObject::connect(enable_default_com, &QCheckBox::clicked, this, [this](bool on) {
        // Stored first, because wiz_load_com_port_settings reads this value back and would
        // otherwise return the box to its old state.
        TIniHandler::getInstance().USE_PREF_PORT_ONLY(on);
        wiz_enable_port_choice(on);
        wiz_load_com_port_settings();
    });
    QObject::connect(update_list_btn, &QPushButton::clicked, this, [this] { wiz_fill_port_list(); });
    QObject::connect(wiz_available_ports_list, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { port_clicked(wiz_available_ports_list->row(item)); });
    // The callback holds a bare this and is not taken out again here, so the page has to exist
    // whenever main runs its on_port_lists.
    main.on_port_lists.push_back([this] { wiz_fill_port_list(); });
}

void T_Wizard_Com_Page::wiz_fill_port_list()
{
    wiz_available_ports_list->clear();
    for (const T_Com_Port_Description& p : f_main.f_Port_List) {
        auto* item = new QListWidgetItem(p.port_name, wiz_available_ports_list);
        // Without the selectable flag a click leaves no highlighted row; the tick alone shows the
        // choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(p.selected ? Qt::Checked : Qt::Unchecked);
    }
}

void T_Wizard_Com_Page::wiz_load_com_port_settings()
{
    const TIniHandler& ini = TIniHandler::getInstance();
    (ini.device_change_detect() ? device_change_yes : device_change_no)->setChecked(true);
    (ini.autoprobe() ? autoprobe_yes : autoprobe_no)->setChecked(true);
    const bool only = ini.USE_PREF_PORT_ONLY();
    enable_default_com->setChecked(only);
    wiz_enable_port_choice(only);
    // Without the manual choice no preferred port is looked up, and the rows keep the marks they
    // were filled with.
    if (!only)
        return;
    const int preferred = ini.PREFERRED_COM();
    // Bounded by both sizes, since the rows are a copy that may be older than the port list. With
    // ports 3, 5 and 7 and 5 preferred, row 1 is ticked; a preferred port that is absent ticks
    // nothing.
    for (std::size_t i = 0; i < f_main.f_Port_List.size() && int(i) < wiz_available_ports_list->count(); ++i)
        if (f_main.f_Port_List[i].port_number == preferred) {
            wiz_available_ports_list->item(int(i))->setCheckState(Qt::Checked);
            break;
        }
}

void T_Wizard_Com_Page::wiz_enable_port_choice(bool on)
{
    port_panel->setEnabled(on);
}

void T_Wizard_Com_Page::port_clicked(int row)
{
    // QListWidget::row gives -1 for an item it does not hold, and the rows may be older than the
    // port list.
    if (row < 0 || std::size_t(row) >= f_main.f_Port_List.size())
        return;
    // One port alone is ticked; the marks of the port list stay until it is read again.
    for (int i = 0; i < wiz_available_ports_list->count(); ++i)
        wiz_available_ports_list->item(i)->setCheckState(i == row ? Qt::Checked : Qt::Unchecked);
    T_Com_Port_Description& port = f_main.f_Port_List[std::size_t(row)];
    TIniHandler& ini = TIniHandler::getInstance();
    // PREFERRED_COM is the number wiz_load_com_port_settings looks up later to tick the row again.
    ini.PREFERRED_COM(port.port_number);
    ini.COM_PORT(port.port_number);
    // The mark outlives the rows: wiz_fill_port_list ticks the port from it when the list is
    // rebuilt.
    port.selected = true;
}
