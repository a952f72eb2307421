#pragma once
// The raw model of one native or configuration file: its header lines and
// samples. One shared instance: one file operation at a time, and a reader
// of a header takes XML_header() before the next file operation.

#include "YWEZ_file.h"

#include <QString>
#include <QStringList>

#include <vector>

class T_LOGGER_FILE {
public:
    static T_LOGGER_FILE& getInstance();
    // Empties the shared instance (tests).
    static void resetInstance() { getInstance().clear_all(); }

    QStringList f_header;
    std::vector<T_Meas> f_meas;
    // What read_file left out of the samples of the file.
    T_Sample_Damage f_damage;

    // Each throws EWZ5Error; on a failure to open the lists keep what they held.
    void read_file(const QString& fname);
    void save_file(const QString& fname);
    void save_config(const QString& fname);
    void read_configuration(const QString& fname);

    void clear_header() { f_header.clear(); }
    void clear_meas()
    {
        f_meas.clear();
        f_damage = {};
    }
    void clear_all()
    {
        clear_header();
        clear_meas();
    }

    // The header as one text for the XML parser. The ten accented letters of
    // each line are first turned into character references (in f_header too).
    QString XML_header();
};
