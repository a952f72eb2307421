#pragma once
// The one store of channel names: a short and a long name per channel 0..14,
// the names of the GSM loggers' sets, and the alternative names the export
// writes. Kept in UTF-16 line files in the data root so the user can edit them.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class T_Channel_names {
public:
    using Names = std::array<QString, 15>;
    static constexpr int kChannels = 15;

    // Created on first use: copies the shipped name files from the program's
    // cfg folder into the data root, then loads the standard set.
    static T_Channel_names& getInstance();
    // Writes the user's own long names (the standard set) and frees the store
    // (at program end); a GSM set in force then is never written over them.
    static void destroyInstance();
    // Frees the store without writing (tests).
    static void resetInstance();

    // The standard set from its files (or the configuration's names), and the
    // alternative lists from theirs.
    void read_channel_names();
    // The long names of the set in force into that set's own file: the standard
    // set into long_names.txt, GSM type n into its GSM file (0..10 only).
    void write_channel_names() const;
    // The set the lists hold now (-1 the standard set).
    int in_force() const { return m_inForce; }
    // Long names typed for channels (index, name) in a list drawn with `set`,
    // written to that set's file whatever set is in force by now: a GSM
    // recording shown meanwhile never takes a standard logger's names, nor the
    // reverse. A set with no file of its own keeps them only while in force.
    void store_long_names(int set, const std::vector<std::pair<int, QString>>& typed);
    void write_alternative_channel_names() const;

    void set_short_names(const Names& names);
    void set_long_names(const Names& names);
    Names get_short_names() const;
    void set_short_name(const QString& name, int ind);
    void set_long_name(const QString& name, int ind);
    // Empty for a channel outside 0..14.
    QString get_shortname_by_index(int ch) const;
    QString get_longname_by_index(int ch) const;
    // Empty when ch is negative or beyond the list.
    QString get_alternative_WL_Name_by_Index(int ch) const;
    QString get_alternative_CH_Name_by_Index(int ch) const;
    // Grows the list with empty entries up to ch.
    void set_alternative_WL_Name_by_Index(int ch, const QString& name);
    void set_alternative_CH_Name_by_Index(int ch, const QString& name);
    // 0 for "WL"; else the first short, then long name equal without regard to case; else -1.
    int get_chindex_by_name(const QString& name) const;

    // The names of the store's files in the data root.
    static QStringList file_names();

    // -1 selects the standard set, n >= 0 the set of GSM type n.
    int gsmTyp() const { return m_gsmTyp; }
    void set_gsmTyp(int n);

private:
    T_Channel_names(QString dataRoot, QString cfgFolder);
    void copy_shipped_files() const;
    bool standard_in_force() const { return m_inForce == -1; }
    // The file that keeps `set`'s long names; empty for a set that has none.
    QString long_file(int set) const;
    QString path(const QString& name) const { return m_root + QLatin1Char('/') + name; }

    QString m_root;
    QString m_cfg;
    QStringList m_short;
    QStringList m_long;
    // The user's standard long names, kept apart from the set in force, so a
    // GSM set put in force to name one recording never reaches long_names.txt.
    QStringList m_ownLong;
    QStringList m_ownShort;
    // The set the lists hold: -1 the standard set (also before any selection).
    int m_inForce = -1;
    QStringList m_altWL;
    QStringList m_altCH;
    int m_gsmTyp = 0;
};
