// The site records and their tables in the catalogue.

#include "siteinfo_struct.h"
#include "sqlite_catalogue.h"

#include "core/FormatSettings.h"
#include "core/logFile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

QString site_date_key(TDateTime date, TDateTime time)
{
    // The fraction of the date and the whole days of the time are both dropped before adding: date
    // 45000.9 with time 1.25 gives the key of 45000.25.
    return FloatToStr(std::trunc(date) + (time - std::trunc(time)));
}

void T_Site_Info::add_image(const QString& namen)
{
    if (!f_Images.contains(namen))
        f_Images << namen;
}

void T_Site_Info::remove_image(const QString& namen)
{
    f_Images.removeAll(namen);
}

void T_Site_Chronology::add_note(T_Site_Notes note)
{
    // The key is made before the note is moved into the list, while its date and time can still be
    // read. Nothing is sorted or checked for duplicates here.
    QString key = site_date_key(note.f_Datum, note.f_Zeit);
    f_note_list.push_back({std::move(key), std::move(note)});
}

void T_Read_Connect_History::add_hsitory_entry(T_ReadConnect entry)
{
    QString key = site_date_key(entry.f_Date, entry.f_Time);
    f_connect_history.push_back({std::move(key), entry});
}

namespace site_store {
QString encode_text(const QString& text)
{
    // Each semicolon is replaced, so "a;b" is stored as "a&semicolonb"; decode_text turns it back.
    // Every text column of the site tables passes through this pair, and a new one must use both
    // sides.
    QString out = text;
    return out.replace(QLatin1Char(';'), QLatin1String(kSemicolonEntity));
}

QString decode_text(const QString& stored)
{
    QString out = stored;
    return out.replace(QLatin1String(kSemicolonEntity), QStringLiteral(";"));
}

double stored_datum(TDateTime date)
{
    // A notebook or history row is found again by exact equality of its date, so a fraction left
    // in it would make a second row for the same day and time.
    return std::trunc(date);
}

double stored_zeit(TDateTime time)
{
    // 0.123456789 becomes 0.1234568, a step of about 8.6 milliseconds. A time that was loaded and
    // is stored again rounds to the same double, which lets store_dated_rows find its row by
    // equality.
    return std::round(time * 1e7) / 1e7;
}
} // namespace site_store

using site_store::decode_text;
using site_store::encode_text;

namespace {
using Columns = std::vector<std::pair<const char*, SqlValue>>;

// Runs a select row by row; a failing select or step is logged and ends it.
template <class Fn> void for_each_row(T_SQLite& cat, const QString& sql, const SqlParams& params, Fn&& fn)
{
    // The lock is held for the whole scan, not only for starting the query, because each step and
    // each column read still uses the shared connection. Rows handed to fn before a failure are
    // not taken back, so the caller may end with a partial list.
    std::lock_guard guard(cat.lock());
    auto q = cat.run_query(sql, params);
    try {
        for (; q && !q->eof(); q->next())
            fn(*q);
    } catch (const ESQLiteException& e) {
        T_SQLite::log_query_error(sql, e.text());
    }
}

// Inserts or updates the one row of sn_id in a single-row site table. The
// insert's failure is logged as a query error, the update's by its text.
// Gives the new row's id, -1 when the row was updated or nothing went in.
int store_single_row(T_SQLite& cat, const char* table, int sn_id, const Columns& cols)
{
    // Ids handed out start above 0 and the records default to -1, so this refuses a record that
    // belongs to no registered serial number.
    if (sn_id <= 0)
        return -1;
    const QString name = QLatin1String(table);
    std::lock_guard guard(cat.lock());
    const auto existing =
        cat.run_query(QStringLiteral("select sn_id from %1 where sn_id = ?").arg(name), {std::int64_t{sn_id}});
    SqlParams values;
    QStringList names, sets;
    // Names, assignments and values are built in one pass, so the position of each placeholder
    // agrees with its value in both statements.
    for (const auto& [col, value] : cols) {
        values.push_back(value);
        names << QLatin1String(col);
        sets << QLatin1String(col) + QStringLiteral(" = ?");
    }
    // The sn_id is bound last because it is the last placeholder of both forms. For wiski these
    // are "(sname, swater, sn_id) values (?, ?, ?)" and "set sname = ?, swater = ? where sn_id =
    // ?".
    values.push_back(std::int64_t{sn_id});
    if (!existing || existing->eof()) {
        const QString sql =
            QStringLiteral("insert into %1 (%2, sn_id) values (%3?)")
                .arg(name, names.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(cols.size()));
        if (!cat.exec_logged(sql, values))
            return -1;
        // The id is read back through sn_id, the key the rest of this code uses for the table.
        const auto id =
            cat.run_query(QStringLiteral("select id from %1 where sn_id = ?").arg(name), {std::int64_t{sn_id}});
        return id && !id->eof() ? static_cast<int>(id->int_field(0)) : -1;
    }
    try {
        cat.db().exec(QStringLiteral("update %1 set %2 where sn_id = ?").arg(name, sets.join(QStringLiteral(", "))),
                      values);
    } catch (const ESQLiteException& e) {
        TLogFile::getInstance().addEvent(catCore, lError, e.text());
    }
    return -1;
}

// The sn_id of a registered serial number; none when it is not registered.
std::optional<std::int64_t> sn_id_of(T_SQLite& cat, int sn)
{
    // A failing query raises here, so a broken catalogue is not taken for an unregistered serial
    // number.
    TSQLiteQuery q = cat.db().query(QStringLiteral("select sn_id from serials where sn = ?"), {std::int64_t{sn}});
    if (q.eof())
        return std::nullopt;
    return q.int_field(0);
}

// A dated row of the notebook or the read history.
struct DatedRow {
    // Date and time must already be in the form stored_datum and stored_zeit give, since they are
    // compared with the stored columns by plain equality.
    double datum;
    double zeit;
    SqlValue value; // remark or battery
};

// Adds or updates the rows of sn_id keyed by date and time; with `prune`,
// rows matching no entry go. Statements are unguarded: an error raises to
// the caller with what ran before kept.
void store_dated_rows(T_SQLite& cat, const char* table, const char* value_col, int sn,
                      const std::vector<DatedRow>& rows, bool prune)
{
    const QString name = QLatin1String(table);
    const QString col = QLatin1String(value_col);
    std::lock_guard guard(cat.lock());
    TSQLiteDatabasePlus& db = cat.db();
    // Nothing is written for an unregistered number and no error is raised; callers register the
    // number before they store.
    const auto sn_id = sn_id_of(cat, sn);
    if (!sn_id)
        return;
    for (const DatedRow& r : rows) {
        // Date and time together with the sn_id are the row's identity, whatever id the entry
        // carries. Two entries with the same key end as one row holding the value of the later
        // one, and a changed time makes a new row, the old one going only with prune.
        const SqlParams key = {*sn_id, r.datum, r.zeit};
        if (db.query(QStringLiteral("select id from %1 where sn_id = ? and datum = ? and zeit = ?").arg(name), key)
                .eof())
            db.exec(QStringLiteral("insert into %1 (sn_id, datum, zeit, %2) values (?, ?, ?, ?)").arg(name, col),
                    {*sn_id, r.datum, r.zeit, r.value});
        else
            db.exec(QStringLiteral("update %1 set %2 = ? where sn_id = ? and datum = ? and zeit = ?").arg(name, col),
                    {r.value, *sn_id, r.datum, r.zeit});
    }
    if (!prune)
        return;
    // The ids are collected first and deleted after the scan, so the table does not change under
    // the open query.
    std::vector<std::int64_t> gone;
    for (TSQLiteQuery q =
             db.query(QStringLiteral("select id, datum, zeit from %1 where sn_id = ?").arg(name), {*sn_id});
         !q.eof(); q.next()) {
        const double datum = q.double_field(1), zeit = q.double_field(2);
        // The rows just written hold the same doubles as the entries, so each of them is found
        // here. With an empty list nothing matches and all rows of the serial number go.
        const bool listed = std::any_of(rows.begin(), rows.end(),
                                        [&](const DatedRow& r) { return r.datum == datum && r.zeit == zeit; });
        if (!listed)
            gone.push_back(q.int_field(0));
    }
    for (const std::int64_t id : gone)
        db.exec(QStringLiteral("delete from %1 where id = ?").arg(name), {id});
}
} // namespace

void T_SQLite::get_site_info_by_ID(int id, T_Site_Info& info)
{
    // Nothing of the serial number shown before may survive into this one.
    const int sn = info.f_sn;
    // Assigning a fresh record also empties the private picture list, to which add_image below
    // only appends. When no row exists the defaults stay, and the id set here still lets a later
    // store create the row.
    info = T_Site_Info{};
    info.f_sn = sn;
    info.f_sn_id = id;
    for_each_row(*this,
                 QStringLiteral("select id, sn_id, namen, longitude, latitude, altitude, remark from location_info "
                                "where sn_id = ?"),
                 {std::int64_t{id}}, [&](const TSQLiteQuery& q) {
                     info.f_id = static_cast<int>(q.int_field(0));
                     info.f_sn_id = static_cast<int>(q.int_field(1));
                     info.f_namen = decode_text(q.text_field(2));
                     info.f_longitude = q.double_field(3);
                     info.f_latitude = q.double_field(4);
                     info.f_altitude = q.double_field(5);
                     info.f_Remark = decode_text(q.text_field(6));
                 });
    // Pictures come in the order of their ids, which is the order add_site_info inserted them in.
    // A name stored twice is listed once, as add_image skips it.
    for_each_row(*this, QStringLiteral("select id, sn_id, image from images where sn_id = ? order by id"),
                 {std::int64_t{id}}, [&](const TSQLiteQuery& q) { info.add_image(q.text_field(2)); });
}

int T_SQLite::add_site_info(const T_Site_Info& info)
{
    // Checked before the savepoint is opened: without a registered serial number the picture
    // statements would work on rows belonging to none.
    if (info.f_sn_id <= 0)
        return -1;
    const std::int64_t sn_id = info.f_sn_id;
    int result = -1;
    // The site row and its pictures are stored whole: a save cut short keeps
    // what was stored before.
    whole([&] {
        result = store_single_row(*this, "location_info", info.f_sn_id,
                                  {{"namen", encode_text(info.f_namen)},
                                   {"longitude", info.f_longitude},
                                   {"latitude", info.f_latitude},
                                   {"altitude", info.f_altitude},
                                   {"remark", encode_text(info.f_Remark)}});
        // The stored pictures become exactly the record's list.
        m_db->exec(QStringLiteral("delete from images where sn_id = ?"), {sn_id});
        // Inserted in list order, so that reading by id restores it. An error in these statements
        // raises out of whole, which then also takes back the site row stored above.
        for (const QString& image : info._Images())
            m_db->exec(QStringLiteral("insert into images (sn_id, image) values (?, ?)"), {sn_id, image});
    });
    // The new row's id after an insert; -1 covers an ordinary update too, so it does not tell a
    // failure.
    return result;
}

void T_SQLite::get_Delft_FEWS_settings_by_ID(int id, T_DelftFEWS_Settings& s)
{
    // The record is reset before the query, so a serial number without a row shows the defaults,
    // not the values of the one before. The id is set by hand for the same case:
    // add_Delft_FEWS_settings needs it to make the row.
    s = T_DelftFEWS_Settings{};
    s.f_sn_id = id;
    for_each_row(*this,
                 QStringLiteral("select id, sn_id, longname, stationname, sourceorg, sourcesystem, region from "
                                "delft_fews where sn_id = ?"),
                 {std::int64_t{id}}, [&](const TSQLiteQuery& q) {
                     s.f_id = static_cast<int>(q.int_field(0));
                     s.f_sn_id = static_cast<int>(q.int_field(1));
                     s.f_longname = decode_text(q.text_field(2));
                     s.f_station_name = decode_text(q.text_field(3));
                     s.f_source_organisation = decode_text(q.text_field(4));
                     s.f_source_system = decode_text(q.text_field(5));
                     s.f_Region = decode_text(q.text_field(6));
                 });
}

void T_SQLite::add_Delft_FEWS_settings(const T_DelftFEWS_Settings& s)
{
    store_single_row(*this, "delft_fews", s.f_sn_id,
                     {{"longname", encode_text(s.f_longname)},
                      {"stationname", encode_text(s.f_station_name)},
                      {"sourceorg", encode_text(s.f_source_organisation)},
                      {"sourcesystem", encode_text(s.f_source_system)},
                      {"region", encode_text(s.f_Region)}});
}

void T_SQLite::get_WISKI_settings_by_ID(int id, T_WISKI_Settings& s)
{
    // Same pattern as the other settings: defaults and the id first, then the row over them if
    // there is one.
    s = T_WISKI_Settings{};
    s.f_sn_id = id;
    for_each_row(*this, QStringLiteral("select id, sn_id, sname, swater from wiski where sn_id = ?"),
                 {std::int64_t{id}}, [&](const TSQLiteQuery& q) {
                     s.f_id = static_cast<int>(q.int_field(0));
                     s.f_sn_id = static_cast<int>(q.int_field(1));
                     s.f_sname = decode_text(q.text_field(2));
                     s.f_swater = decode_text(q.text_field(3));
                 });
}

void T_SQLite::add_WISKI_settings(const T_WISKI_Settings& s)
{
    store_single_row(*this, "wiski", s.f_sn_id,
                     {{"sname", encode_text(s.f_sname)}, {"swater", encode_text(s.f_swater)}});
}

void T_SQLite::get_TNO_settings_by_ID(int id, T_TNO_Settings& s)
{
    s = T_TNO_Settings{};
    s.f_sn_id = id;
    for_each_row(*this, QStringLiteral("select id, sn_id, includeheader, treshold_value from tno where sn_id = ?"),
                 {std::int64_t{id}}, [&](const TSQLiteQuery& q) {
                     s.f_id = static_cast<int>(q.int_field(0));
                     s.f_sn_id = static_cast<int>(q.int_field(1));
                     // Any stored value but 1 reads as false. The record's default of true
                     // therefore shows only when the serial number has no row at all.
                     s.f_header_Include = q.int_field(2) == 1;
                     s.f_Treshold_Value = q.double_field(3);
                 });
}

void T_SQLite::add_TNO_settings(const T_TNO_Settings& s)
{
    // The flag is stored as 1 or 0, the 1 being what the load compares with.
    store_single_row(
        *this, "tno", s.f_sn_id,
        {{"includeheader", std::int64_t{s.f_header_Include ? 1 : 0}}, {"treshold_value", s.f_Treshold_Value}});
}

void T_SQLite::get_site_chronology(int sn, T_Site_Chronology& chronology)
{
    // The rows are appended to what the chronology holds, so the caller clears it first. They come
    // sorted by date and then time, though the list itself keeps no order afterwards. An
    // unregistered serial number joins to nothing and adds no notes.
    for_each_row(*this,
                 QStringLiteral("select n.id, n.sn_id, n.datum, n.zeit, n.remark from serials s join location_notes n "
                                "on s.sn_id = n.sn_id where s.sn = ? order by n.datum, n.zeit"),
                 {std::int64_t{sn}}, [&](const TSQLiteQuery& q) {
                     T_Site_Notes note;
                     note.f_id = static_cast<int>(q.int_field(0));
                     note.f_sn_id = static_cast<int>(q.int_field(1));
                     note.f_Datum = q.double_field(2);
                     note.f_Zeit = q.double_field(3);
                     note.f_Remark = decode_text(q.text_field(4));
                     chronology.add_note(std::move(note));
                 });
}

void T_SQLite::set_site_chronology(int sn, const T_Site_Chronology& chronology)
{
    // Dates and times are brought into their stored form before the rows are matched; without it
    // an unchanged note would miss its own row and be inserted again.
    std::vector<DatedRow> rows;
    for (const auto& entry : chronology.f_note_list)
        rows.push_back({site_store::stored_datum(entry.item.f_Datum), site_store::stored_zeit(entry.item.f_Zeit),
                        encode_text(entry.item.f_Remark)});
    // The notebook is stored whole or not at all.
    whole([&] { store_dated_rows(*this, "location_notes", "remark", sn, rows, true); });
}

void T_SQLite::get_connect_history_by_SN(int n_SN, T_Read_Connect_History& history)
{
    // Appends like get_site_chronology and goes by the serial number, not the sn_id. The battery
    // value needs no decoding.
    for_each_row(*this,
                 QStringLiteral("select r.id, r.sn_id, r.datum, r.zeit, r.battery from serials s join read_connect r "
                                "on s.sn_id = r.sn_id where s.sn = ? order by r.datum, r.zeit"),
                 {std::int64_t{n_SN}}, [&](const TSQLiteQuery& q) {
                     T_ReadConnect r;
                     r.f_id = static_cast<int>(q.int_field(0));
                     r.f_sn_id = static_cast<int>(q.int_field(1));
                     r.f_Date = q.double_field(2);
                     r.f_Time = q.double_field(3);
                     r.f_Battery = q.double_field(4);
                     history.add_hsitory_entry(r);
                 });
}

void T_SQLite::set_connect_history_by_SN(int n_SN, const T_Read_Connect_History& history)
{
    std::vector<DatedRow> rows;
    for (const auto& entry : history.f_connect_history)
        rows.push_back({site_store::stored_datum(entry.item.f_Date), site_store::stored_zeit(entry.item.f_Time),
                        entry.item.f_Battery});
    // Without prune a read that is missing from the history passed in stays stored, so a caller
    // holding only part of the history removes nothing. There is no savepoint of its own here: an
    // error raises and the rows before it stay, unless the caller opened one.
    store_dated_rows(*this, "read_connect", "battery", n_SN, rows, false);
}
