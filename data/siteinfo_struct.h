#pragma once
// The site records of one logger serial number: where it is installed, its
// notebook, its read history and the header values of three export formats.
// Plain value holders; T_SQLite loads and stores them (site_tables.cpp).

#include "core/YUtils.h"

#include <QString>
#include <QStringList>

#include <vector>

// An entry of the notebook and of the read history, filed under the text of
// its date plus time of day.
template <class T> struct T_Keyed {
    QString key;
    T item;
};

// Key text of a date (whole days) and a time of day (its fraction).
QString site_date_key(TDateTime date, TDateTime time);

struct T_Site_Info {
    int f_id = -1;
    int f_sn_id = -1;
    int f_sn = 0; // set by the site manager, not stored with the row
    QString f_namen;
    double f_longitude = 0;
    double f_latitude = 0;
    double f_altitude = 0;
    QString f_Remark;

    const QStringList& _Images() const { return f_Images; }
    // Adds the name unless it is listed already; file names differing in
    // letter case name different files.
    void add_image(const QString& namen);
    void remove_image(const QString& namen);
    void clean_image_list() { f_Images.clear(); }

private:
    QStringList f_Images;
};

struct T_Site_Notes {
    int f_id = -1;
    int f_sn_id = -1;
    QString f_Remark;
    TDateTime f_Datum = 0;
    TDateTime f_Zeit = 0;
};

// The notebook: unsorted, duplicates allowed.
struct T_Site_Chronology {
    std::vector<T_Keyed<T_Site_Notes>> f_note_list;

    void add_note(T_Site_Notes note);
    void clean_list() { f_note_list.clear(); }
};

struct T_DelftFEWS_Settings {
    int f_id = -1;
    int f_sn_id = -1;
    QString f_longname;
    QString f_station_name;
    QString f_source_organisation;
    QString f_source_system;
    QString f_Region;
};

struct T_TNO_Settings {
    int f_id = -1;
    int f_sn_id = -1;
    bool f_header_Include = true;
    double f_Treshold_Value = 0;
};

struct T_WISKI_Settings {
    int f_id = -1;
    int f_sn_id = -1;
    QString f_sname;
    QString f_swater;
};

// One read of the logger with the battery level seen.
struct T_ReadConnect {
    int f_id = -1;
    int f_sn_id = -1;
    TDateTime f_Date = 0;
    TDateTime f_Time = 0;
    double f_Battery = 0;
};

struct T_Read_Connect_History {
    int f_sn_id = -1;
    std::vector<T_Keyed<T_ReadConnect>> f_connect_history;

    void add_hsitory_entry(T_ReadConnect entry);
    void clean_list() { f_connect_history.clear(); }
};

// The stored forms of the site tables.
namespace site_store {
// ";" cannot be stored in the site texts; it travels as this entity.
inline constexpr const char* kSemicolonEntity = "&semicolon";
QString encode_text(const QString& text);
QString decode_text(const QString& stored);
// The stored date: its whole day number.
double stored_datum(TDateTime date);
// The stored time of day: the value rounded to 7 decimal places.
double stored_zeit(TDateTime time);
} // namespace site_store
