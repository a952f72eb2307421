#pragma once
// The site information of one serial number at a time, the selected one,
// between the catalogue and a window that shows or edits it. Each window
// holds its own manager, so selecting a serial in one never changes what
// another is editing; the shared instance serves the export converter.
// Nothing is stored until a store_... call.

#include "siteinfo_struct.h"

#include <QStringList>

#include <utility>
#include <vector>

class T_Site_Manager {
public:
    T_Site_Manager();
    static T_Site_Manager& get_instance();
    // Frees the manager; the next get_instance makes a new one (tests, exit).
    static void resetInstance();

    T_Site_Info Site_Info;
    T_Site_Chronology Site_Chronology;
    // The notebook as last read, to tell whether it was edited.
    T_Site_Chronology copy_site_chronology;
    T_DelftFEWS_Settings DelftFEWS_Settings;
    T_TNO_Settings TNO_Settings;
    T_WISKI_Settings WISKI_Settings;
    T_Read_Connect_History Read_Connect_History;

    int _SN() const { return f_sn; }
    // Selects a serial number, registering it when the catalogue lacks it,
    // and loads its site records (not the notebook).
    void _SN(int n);
    // sn_id of the selected serial number; -1 before any selection.
    int sn_id() const { return f_sn_id; }
    // All serial numbers of the catalogue, reloaded, ascending.
    const QStringList& _all_serials();

    void store_Site_Info();
    void read_Site_Chronology();
    // Throws ESQLiteException.
    void store_Site_Chronology();
    // True when the notebook differs from the copy taken when it was read.
    bool compare_chronologies() const;
    void store_delftFEWS_settings();
    void store_WISKI_settings();
    void store_TNO_settings();
    // Throws ESQLiteException.
    void store_connect_history();
    // A read of today at the present time; stored by store_connect_history.
    void add_connect_history_item(double batt);
    // A read of logger `sn` at the present time, kept (across the program's
    // end too) until the catalogue takes it: a catalogue another program holds gets it later.
    void book_connect(int sn, double batt);
    // Writes the reads booked, oldest first, and loads the site of the last
    // one. Throws when the catalogue refuses: what is not written stays booked.
    void write_booked();

private:
    int f_sn = 0;
    int f_sn_id = -1;
    QStringList f_serials;
};
