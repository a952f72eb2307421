#pragma once
// The export converter without its window: switch properties in; text lines,
// files, status texts and the catalogue mark out. The window
// (text_converter_embeded.h) shows it; the file handler and the water-level
// window drive it without showing anything.

#include "export_types.h"

#include "data/export_converter.h"
#include "data/measured_Data.h"
#include "data/output_target.h"
#include "data/siteinfo_struct.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The texts of the window's option controls that the layouts read.
struct T_Export_Options {
    // GW-BASE page.
    QString gw_separator = QStringLiteral(";");
    QString gw_tag = QStringLiteral("MP");
    bool gw_insert_tag = false;
    QString gw_extension = QStringLiteral("ASC");
    // AquaInfo page.
    QString aqua_id = QStringLiteral("Mest_ID");
    QString aqua_date = QStringLiteral("Date");
    QString aqua_time = QStringLiteral("Time");
    QString aqua_temp = QStringLiteral("Temp");
    QString aqua_wl = QStringLiteral("Abst");
    QString aqua_separator = QStringLiteral(";");
    bool aqua_id_from_comment = false;
    // HYDRAS page.
    int hyd_level_digits = 2;
    int hyd_temperature_digits = 1;

    // The AquaInfo texts from the configuration store, and back.
    void load_aquainfo();
    void save_aquainfo() const;
    // The HYDRAS digits from the configuration store.
    void load_hydras();
};

// A logger's site records that an export names it by.
struct T_Site_Export {
    T_DelftFEWS_Settings fews;
    T_TNO_Settings tno;
    T_WISKI_Settings wiski;
};

// What the window shows of the engine; every call has a default that does nothing.
class T_Export_Listener {
public:
    virtual ~T_Export_Listener() = default;
    // Status bar: a short category and the message.
    virtual void status(const QString& category, const QString& message) {}
    // One line added to the status report.
    virtual void report(const QString& line) {}
    // Gauge position of `count` steps; count 0 hides it.
    virtual void gauge(int position, int count) {}
    virtual void format_selected(TFormat format) {}
    virtual void convert_enabled(bool enabled) {}
    virtual void codec_shown(T_Codierung codec) {}
    // Open, Convert, Close and the pages while a water-level build runs.
    virtual void controls_enabled(bool enabled) {}
    // The loaded-file label; `loaded` is the recording read from the file, when any.
    virtual void file_shown(const QString& path, const T_MesuredData* loaded) {}
    // A file was read (or tried): its recording, or none when it is missing
    // or damaged. Not called for a file refused by its extension.
    virtual void file_info(const T_MesuredData* loaded) {}
    // The engine took a site's export settings: of every format after a file
    // was read, else of the selected format (Delft-FEWS, TNO and WISKI have some).
    virtual void site_settings(const T_Site_Export& site, bool all_formats) {}
};

class T_Export_Engine {
public:
    T_Export_Engine();
    ~T_Export_Engine();
    T_Export_Engine(const T_Export_Engine&) = delete;
    T_Export_Engine& operator=(const T_Export_Engine&) = delete;

    void set_listener(T_Export_Listener* listener)
    {
        m_listener = listener ? listener : &m_quiet;
        m_format_told.clear(); // a new listener has not read it yet
    }
    T_Export_Options& options() { return m_options; }

    // Switch properties: each takes a text carrying its switch.
    void _format(const QString& text);
    QString _format() const { return a_format; }
    void _input_file(const QString& text);
    QString _input_file() const { return f_input_file; }
    void _output_file(const QString& text);
    QString _output_file() const { return f_output_file; }
    void _codec(const QString& text);
    QString _codec() const { return codec_name(f_codec); }
    void _use_dir(const QString& text);
    QString _use_dir() const;

    // Decimals of pressure/level and of temperature in the HYDRAS export
    // ("/dp=", "/dt="; empty gives 2 and 1; anything but an integer is refused).
    void _dp(const QString& text);
    QString _dp() const { return QString::number(f_dp); }
    void _dt(const QString& text);
    QString _dt() const { return QString::number(f_dt); }

    // Header texts of the Delft-FEWS export ("/m=", "/l=", "/n=", "/src=", "/sys=", "/rgn=").
    void _missVal(const QString& text);
    QString _missVal() const { return f_missVal; }
    void _longName(const QString& text);
    void _stationName(const QString& text);
    void _sourceOrganisation(const QString& text);
    void _sourceSystem(const QString& text);
    void _region(const QString& text);

    // TNO header switch "/hdr=" ("1" on, "0" off, anything else on) and the
    // "dry" threshold "/trs=" (empty: 0, reported; no number: refused).
    void _header(const QString& text);
    QString _header() const { return f_header; }
    void _treshold(const QString& text);
    QString _treshold() const { return f_treshold; }
    double tno_dry() const { return f_TNO_dry; }

    // Station and water names of the ZRXP export ("/sname=", "/swater=").
    void _SName(const QString& text);
    QString _SName() const { return f_SName; }
    void _SWater(const QString& text);
    QString _SWater() const { return f_SWater; }

    void _visual(bool v) { f_visual = f_use_dir = v; }
    bool _visual() const { return f_visual; }

    // Selects a format by its token (letter case ignored); false when unknown.
    bool select_format(const QString& token);
    // "Format successfully set to : <token>" in the status report, unless it is
    // the line told last and the format has not changed since.
    void tell_format(const QString& token);
    TFormat format() const { return f_format; }
    T_Codierung codec() const { return f_codec; }
    void set_codec(T_Codierung c) { f_codec = c; }

    // The recording to export, and the second of a two-file level export. The
    // engine holds them with the window that gave them: either may let go first.
    void messung1(std::shared_ptr<T_MesuredData> rec);
    void messung2(std::shared_ptr<T_MesuredData> rec) { aux_MeasuredData = std::move(rec); }
    const T_MesuredData* recording() const { return A_MeasuredData.get(); }

    // Converts the recording into the selected format and writes its file(s).
    T_Export_Result execute_and_save();
    // Builds the lines of one recording with all its active channels.
    void convert_file();
    // Builds the water-level export of the first recording (and of the
    // chosen channels of the second).
    void convert_WL_file(int conversion, const QStringList& raw_channel_list1, const QStringList& raw_channel_list2);
    // Writes the lines of the last build; throws EInOutError when the file
    // cannot be written, and returns false when its folder cannot be made.
    bool save_file();

    const QStringList& output() const { return m_output; }
    const QStringList& status_report() const { return m_report; }

    // An export of several recordings is one run: an output name the run
    // wrote already gives the later output a name of its own, and the
    // report says so. Outside a run each export is a run of its own.
    void begin_run();
    void end_run();

private:
    struct Build;
    struct Mark {
        int id;
        QString token;
    };

    void status(const QString& key, const QString& def, const QString& key2, const QString& def2,
                const QString& detail = {});
    void report(const QString& line);
    int catalogue_id(const T_MesuredData& rec) const;
    // The Delft-FEWS, TNO and WISKI switches from the site records of the
    // recording's logger (of the last selected one without a recording): of
    // every format, or of the selected one when it has some. The window is
    // shown those of every format when `show_all_formats`.
    void load_site_settings(bool all_formats, bool show_all_formats = false);
    // After the files: the pending format token into the recording's row.
    void mark_catalogue();
    void begin_layout(Build& b);
    void end_layout(Build& b);

    // Layouts (export_layouts.cpp).
    void layout_table(Build& b, const QString& sep);
    void layout_csv1(Build& b);
    void layout_gwbase(Build& b);
    void layout_aquainfo(Build& b);
    void layout_table_wl(Build& b, const QString& sep);
    void layout_csv1_wl(Build& b);
    void layout_gwbase_wl(Build& b);
    void layout_aquainfo_wl(Build& b);
    void layout_zrxp(Build& b);
    void layout_bna(Build& b);
    void layout_hydras(Build& b);
    void layout_tno(Build& b);
    void layout_pi_xml(Build& b);
    // A Delft-FEWS header switch: the value, and its line in the status report.
    void xml_switch(QString& field, const QString& text, const char* sw, const char* tag);
    // Writes the lines of one file of a layout that writes a file per quantity.
    void save_part(Build& b, const QString& folder, const QString& name);
    void run_layout(Build& b);

    T_Export_Listener m_quiet;
    T_Export_Listener* m_listener = &m_quiet;
    QString m_format_told;
    T_Export_Options m_options;

    std::shared_ptr<T_MesuredData> A_MeasuredData;
    std::shared_ptr<T_MesuredData> aux_MeasuredData;
    bool f_visual = false;
    bool f_use_dir = false;
    QString f_input_file;
    QString f_output_file;
    QString a_format;
    TFormat f_format = f_XL;
    T_Codierung f_codec = UTF_16;
    // The encoding of the export being written, when its format overrides the chosen one.
    std::optional<T_Codierung> m_codec_override;
    QString f_SName;
    QString f_SWater;
    int f_dp = 2;
    int f_dt = 1;
    QString f_missVal = QStringLiteral("-999");
    QString f_longName;
    QString f_stationName;
    QString f_sourceOrganisation;
    QString f_sourceSystem;
    QString f_region;
    QString f_header;
    bool f_write_header = true;
    QString f_treshold;
    double f_TNO_dry = 0;

    QStringList m_output;
    QStringList m_report;
    std::optional<Mark> m_pending_mark;
    // Every file of the last per-quantity layout was written.
    bool m_parts_ok = true;
    T_Output_Run m_run;
    bool m_in_run = false;
};
