#pragma once
// The catalogue: one SQLite file that lists, per logger serial number, every
// stored measurement file and the site information of the serial number.
// The only code that talks to that file. Every value goes in as a bound
// parameter; texts are stored as UTF-8.

#include "overview_element.h"
#include "sqlite_wrap.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

struct T_Site_Info;
struct T_Site_Chronology;
struct T_DelftFEWS_Settings;
struct T_TNO_Settings;
struct T_WISKI_Settings;
struct T_Read_Connect_History;

class T_SQLite {
public:
    static constexpr const char* kScriptName = "quarlo5.sql";
    static constexpr const char* kDbExtension = ".db3";

    // Opens the configured file on first use; throws ESQLiteException when
    // it cannot be opened (the next call tries again).
    static T_SQLite& get_instance();
    // Closes the catalogue; the next get_instance opens it afresh.
    static void resetInstance();
    // The configured folder and name, ".db3" appended when the name lacks it.
    static QString database_path();
    // The catalogue file that this folder and name stand for, by the same rule.
    static QString database_file(const QString& folder, const QString& name);
    // The schema script in the data root.
    static QString script_path();

    // Runs the schema script on the open file. A missing script throws;
    // a failing statement is logged and ends the script.
    void Create_new_database();
    // Opens the configured file again; throws as get_instance, and then the
    // file open before stays in use. The listeners run first, on the old file.
    void restart_database();

    // Called before the open catalogue is left for another, so that edits
    // still pending are stored where they were typed. An empty function
    // removes the owner's listener.
    static void set_switch_listener(const void* owner, std::function<void()> before_switch);
    // A new empty catalogue in place of the configured file: an existing file
    // is kept under a new name in its folder, returned (empty when there was
    // none). Throws ESQLiteException when it cannot be set aside or opened.
    QString replace_with_new_database();

    // All serial numbers, ascending; empty when the query fails.
    QStringList get_serials();
    // The new sn_id, -1 when sn is registered already. Registers the serial
    // number with its default site rows, all or nothing; throws on failure.
    int add_SN(const QString& sn);
    int add_SN_by_OverviewElement(const T_OverviewElement& element);
    // 0 when sn is not registered; throws on failure.
    int get_SN_ID(const QString& sn);
    // -1 when this serial number's transmitter of type typ is registered for
    // this file (folder and name) already; else the new id. Throws (logged)
    // when the catalogue cannot be read or written.
    int add_file(int sn_id, const QString& typ, const QString& device_identity, double start_time, double rec_size,
                 int available_ch, int active_ch, const QString& file_path, std::int64_t file_size, double file_stamp,
                 int gsm_typ);
    // The rows of one file made to agree with what its header holds: a row
    // naming the file for a recording (serial number, start time to the
    // second) that it no longer holds goes, and each recording held is
    // registered. Returns the number of rows added; throws as add_file.
    int register_file_entries(const QString& file_path, const std::vector<T_OverviewElement>& held);
    // The file rows of sn sorted by select-list position order_col (1 id ..
    // 13 gsm_typ), ascending when stat.
    std::vector<T_OverviewElement> get_file_list(const QString& sn, int order_col, bool stat);
    // One file row as get_file_list gives it; none when the id is gone.
    std::optional<T_OverviewElement> get_file_entry(std::int64_t id);
    // The widest values of sn's file rows, for a list's column widths: the
    // longest type, identity, folder, name and conversion, the largest size
    // and every distinct (GSM type, active, available channels).
    struct FileListExtent {
        QString typ, identity, folder, name, conversion;
        std::int64_t size = 0;
        struct Channels {
            int gsm_typ, active, available;
        };
        std::vector<Channels> channels;
    };
    // The ids of the file rows of sn in the order of get_file_list, and their
    // widest values: a list that shows them fetches the rows it shows by id.
    // Empty (logged) when the catalogue cannot be read; never null.
    struct FileListing {
        std::shared_ptr<const std::vector<std::int64_t>> ids;
        std::shared_ptr<const FileListExtent> extent;
    };
    FileListing get_file_listing(const QString& sn, int order_col, bool stat);
    // The row of an entry (serial number, identity, start time, folder and
    // name); -1 when none.
    int verify_file(const T_OverviewElement& search);
    void set_conversion(int id, const QString& conv);
    // The newest non-empty conversion of sn's files; empty when none.
    QString find_conversion(const QString& sn, const QString& identity);
    // Replaces the newest non-empty conversion of sn; nothing when none.
    void update_conversion(const QString& sn, const QString& identity, const QString& conv);
    void delete_file_entry_by_ID(int id);
    void delete_all_entries_by_SN(const QString& sn);
    // How many rows of each kind delete_all_entries_by_SN would remove with sn.
    struct SiteRowCounts {
        int files = 0, notes = 0, images = 0, reads = 0;
    };
    SiteRowCounts count_entries_by_SN(const QString& sn);
    // Full paths of the files listed for this recording of sn: start time to
    // the second and, when given, the record size as a file header holds it
    // (two decimals). Whether a file still holds it is the caller's to see.
    // Throws ESQLiteException when the catalogue cannot be read (locked by
    // another program): no row found is not the same as none there.
    QStringList find_recording(const QString& sn, double start_time, std::optional<double> header_size);
    // Rows naming a file below folder (subfolders included) that is gone go;
    // the number of rows dropped.
    // Files in `seen` (full clean paths), which the caller found there moments
    // ago, are taken as there without looking again. A file behind a disk that
    // is away is kept, unless `deleted_on_purpose` (the user said so); `kept_away`
    // takes how many were kept so.
    int drop_missing_below(const QString& folder, const QSet<QString>& seen = {}, bool deleted_on_purpose = false,
                           int* kept_away = nullptr);
    // The rows naming a file in or below folder, as get_file_list gives them
    // (paths clean); throws ESQLiteException.
    std::vector<T_OverviewElement> files_below(const QString& folder);
    // Whether any row names a file in or below folder.
    bool names_files_below(const QString& folder);
    // The rows naming a file outside folder whose recording (serial number,
    // start time to the second, header size) a row names in or below folder,
    // its `except` subfolder left out: id and full path of each.
    std::vector<std::pair<std::int64_t, QString>> rows_also_below(const QString& folder, const QString& except);
    // After the user data moved below root: rows whose file is gone point to
    // root's "data" or "data/back" folder when the file is there, else go.
    void check_if_files_exist(const QString& root);
    // The rows naming a file in or below `from` name it in or below `to`, the
    // same folder by another name; a row the other name has already goes.
    // Only the rows `only` passes (with the file as named and as it would be
    // named), when set. The number of rows changed; throws ESQLiteException.
    int repoint_below(const QString& from, const QString& to,
                      const std::function<bool(const QString& was, const QString& is)>& only = {});
    // A file moved from old_folder to new_folder under the same name: its rows
    // follow it; rows of other files stay as they are. Throws when they cannot.
    void relocate_file(const QString& old_folder, const QString& name, const QString& new_folder);

    // The site tables, keyed by sn_id (the reads' id) or, for the notebook
    // and the read history, by the serial number itself. A single-row read
    // resets the record to that sn_id first, so nothing of another serial
    // number survives it. Stores of a record without an sn_id do nothing.
    void get_site_info_by_ID(int id, T_Site_Info& info);
    // The id of the inserted row; -1 when an existing row was updated.
    int add_site_info(const T_Site_Info& info);
    void get_Delft_FEWS_settings_by_ID(int id, T_DelftFEWS_Settings& s);
    void add_Delft_FEWS_settings(const T_DelftFEWS_Settings& s);
    void get_WISKI_settings_by_ID(int id, T_WISKI_Settings& s);
    void add_WISKI_settings(const T_WISKI_Settings& s);
    void get_TNO_settings_by_ID(int id, T_TNO_Settings& s);
    void add_TNO_settings(const T_TNO_Settings& s);
    // Appends the stored notes, by date and time.
    void get_site_chronology(int sn, T_Site_Chronology& chronology);
    // The stored notes become those of the list; throws ESQLiteException.
    void set_site_chronology(int sn, const T_Site_Chronology& chronology);
    void get_connect_history_by_SN(int n_SN, T_Read_Connect_History& history);
    // Adds or updates the reads of the list, deleting none; throws.
    void set_connect_history_by_SN(int n_SN, const T_Read_Connect_History& history);

    // Statements made while a Batch lives form one transaction (a scan pass);
    // what was done is kept when it ends, also after an error.
    class Batch {
    public:
        explicit Batch(T_SQLite& db);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        T_SQLite& m_db;
        std::unique_lock<std::recursive_mutex> m_lock;
        bool m_open = false;
    };

    // Runs fn as one transaction: every statement it makes is kept, or, when
    // it throws, none is; the exception goes on to the caller.
    void whole(const std::function<void()>& fn);

    // For the site stores: the lock, the open file and the logging helpers.
    std::recursive_mutex& lock() { return m_lock; }
    TSQLiteDatabasePlus& db() { return *m_db; }
    // A select positioned on its first row; none (logged) when it fails.
    std::optional<TSQLiteQuery> run_query(const QString& sql, const SqlParams& params = {});
    // Runs a statement; a failure is logged and gives false.
    bool exec_logged(const QString& sql, const SqlParams& params = {});
    static void log_query_error(const QString& sql, const QString& error);

private:
    T_SQLite();
    void open();

    // The file lists read lately, while the catalogue is unchanged: both pages
    // of the Data window, and a click back to a serial number, ask for the
    // same list, and reading tens of thousands of rows costs more than a paint.
    struct FileListMemo {
        std::optional<TSQLiteDatabase::Stamp> stamp;
        std::map<std::tuple<QString, int, bool>, std::shared_ptr<const std::vector<std::int64_t>>> ids;
        std::map<QString, std::shared_ptr<const FileListExtent>> extents;
    };
    // The memo emptied unless nothing changed since it was filled; false when
    // the catalogue cannot tell or a transaction is open, and nothing may be kept.
    bool memo_holds();
    FileListMemo m_memo;
    // None when the catalogue could not be read (logged).
    std::optional<std::vector<std::int64_t>> read_file_ids(const QString& sn, int order_col, bool stat);
    std::optional<FileListExtent> read_file_list_extent(const QString& sn);

    std::recursive_mutex m_lock;
    bool put_script_in_place();
    QString m_scriptCopyError; // why the schema script could not be put into the data root
    std::unique_ptr<TSQLiteDatabasePlus> m_db;
};
