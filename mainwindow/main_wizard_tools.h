#pragma once
// The wizard's COM-port page: start-up autoprobe, device-change detection
// and the one manually chosen port, written to the settings at each click.

#include <QObject>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class Tmain_Form;

class T_Wizard_Com_Page : public QObject {
public:
    // Fills `page` (the wizard's comport_tab).
    T_Wizard_Com_Page(Tmain_Form& main, QWidget* page);

    void wiz_fill_port_list();
    void wiz_load_com_port_settings();
    void wiz_enable_port_choice(bool on);

    QGroupBox* autoprobe_Group = nullptr;
    QRadioButton* autoprobe_yes = nullptr;
    QRadioButton* autoprobe_no = nullptr;
    QGroupBox* device_change_Group = nullptr;
    QRadioButton* device_change_yes = nullptr;
    QRadioButton* device_change_no = nullptr;
    QCheckBox* enable_default_com = nullptr;
    QWidget* port_panel = nullptr;
    QPushButton* update_list_btn = nullptr;
    QListWidget* wiz_available_ports_list = nullptr;

private:
    void port_clicked(int row);

    Tmain_Form& f_main;
};
