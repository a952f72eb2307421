/*
 * Gives the programs typed access to one settings file through a single shared object. Constants
 * in IniKeys tie a section and a key to a default, and the type of the constant picks the get or
 * set overload, so most named accessors only forward to one of these pairs. Settings that need a
 * repair, a computed default or a group of entries have functions of their own. The profile and
 * the new-file initializer must be set before the first getInstance, because creating the store
 * depends on them. A reference from getInstance must not be used after resetInstance, which drops
 * the object behind it.
 */
#pragma once
// The configuration store: every setting of the programs in "quarlo5.ini"
// below the data root. Each setting is one typed accessor pair (a getter and
// a setter of the same name); reads go to the file every time and writes go
// to the file at once. Folder settings compute their default below the data
// root at every read, which creates that default folder.

#include "ColorText.h"
#include "YFile.h"
#include "platform/ini_file.h"
#include "unit_factors.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

// The two widget classes appear below only as reference parameters, so a declaration is enough and
// users of the store need not pull in the widget headers.
class QWidget;
class QCheckBox;

// Texts of the 15 channels, entry i for channel i.
using T_CH_ARR = std::array<QString, 15>;
// Report tab stops use entries 0 to 3.
using Tmy_ARR = std::array<std::int32_t, 7>;

// The batch converter and the uninstaller run the store as an older state of
// it: no unit tables in a new file, a larger log size, the old density rule.
enum class TIniProfile { MainProgram, Converter, Uninstaller };

// Appearance of a chart as stored in the section named after the chart.
struct TAxisAppearance {
    // The member initialisers are the appearance of an axis nobody has changed: line, ticks and
    // label text black, width 1, grid light grey. A default-constructed object is therefore usable
    // as it stands.
    QColor axisColor = Qt::black;
    int axisWidth = 1;
    QColor ticksColor = Qt::black;
    QColor labelsFontColor = Qt::black;
    QColor gridColor = QColor(0xC0, 0xC0, 0xC0);
    // The defaulted comparison goes through the members in order, so a field added later takes
    // part without a change here. QColor compares the way a colour is specified as well as its
    // components, so the same shade held as RGB and as HSV counts as different.
    bool operator==(const TAxisAppearance&) const = default;
};

// Bundles three axes with the background of a chart, so that save_chart_props and read_chart_props
// can pass the whole look as one value and two looks can be compared with ==.
struct TChartAppearance {
    TAxisAppearance left, bottom, right;
    QColor backPanelColor = Qt::white;
    // The flag is separate from the three gradient colours and the direction, so these keep their
    // values while the gradient is off and are there again when it is switched on.
    bool gradient = false;
    QColor gradientStartColor = QColor(0x80, 0x80, 0x80);
    QColor gradientMidColor = QColor(0xC0, 0xC0, 0xC0);
    QColor gradientEndColor = Qt::white;
    int gradientDirection = 0; // 0 top to bottom ... 9 diagonal down
    bool operator==(const TChartAppearance&) const = default;
};

// Where each setting lives and what it reads as when missing.
namespace IniKeys {
// The key types are plain aggregates of literals, which lets the constants below be constexpr and
// exist before any other object is constructed. Section and key are the names in the user's file:
// changing one of these texts makes a value already stored under the old name read as missing.
struct BoolKey {
    const char* section;
    const char* key;
    bool def;
};
// A stored number outside [lo, hi] reads as the nearest end of that range.
struct IntKey {
    // The default comes before the limits in the initialiser, so {"COM_PORT", "PORT_NUMBER", 1, 0,
    // 9999} means default 1 with a range of 0 to 9999. Keep that order when adding a key, since
    // the compiler accepts swapped numbers without complaint.
    const char* section;
    const char* key;
    int def;
    // Without explicit limits the range is the whole of int, so a readable number passes
    // unchanged. A caller that uses such a setting as an index or a selection has to check it
    // itself.
    int lo = std::numeric_limits<int>::min();
    int hi = std::numeric_limits<int>::max();
};
// For values that are taken as text, including some that look like numbers, so that leading zeros
// and the exact spelling survive.
struct TextKey {
    const char* section;
    const char* key;
    const char* def;
};
// Default: this sub-path below the known folder of the working-folder convention.
struct FolderKey {
    // The sub-path starts with a slash because the root it is appended to ends without one. With a
    // root of /data, "/QUARLO_5/EJU" gives /data/QUARLO_5/EJU; a sub-path without the leading
    // slash would run into the last folder name.
    const char* section;
    const char* key;
    const char* subpath;
};
// A folder setting as typed or stored, made absolute: "~" is the home folder, and a relative
// path lies below it, never below the folder the program was started from; blanks at
// either end are no part of it.
QString absolute_folder(const QString& typed);
// A line of the settings file that the program would not write (made by hand
// or by another program) is ignored; the log says so once a run.
void ignored_line(const QString& section, const QString& key, const QString& value);
// The default is colour text in the same form as a stored value, either a name such as "clTeal" or
// "$" followed by eight hex digits. That way one conversion serves both the file and the default.
struct ColorKey {
    const char* section;
    const char* key;
    const char* def;
};
// A file number (FileNumber) with a default text; bad text gives the default.
struct ToFloatKey {
    // The default is text here, in contrast to LocaleFloatKey, where it is a double. The two types
    // are kept apart so that overload resolution selects the way of writing: moving a setting from
    // one type to the other changes the text that goes into the file.
    const char* section;
    const char* key;
    const char* def;
};
// A file number (FileNumber), written with the user's decimal separator; bad text
// gives the default.
struct LocaleFloatKey {
    // Since the separator is the user's, 0.5 may stand in the file as "0.5" or as "0,5". Reading
    // has to cope with both, because the file can outlive a change of the regional settings.
    const char* section;
    const char* key;
    double def;
};

// The manufacturer and the address have a getter but no setter in the class; the defaults apply
// unless the file names something else.
inline constexpr TextKey manufact{"about", "manufact_name", "Orvelt AG"};
inline constexpr TextKey url{"about", "url", "https://www.orvelt.example"};

// The default true makes a file without this entry count as a first start. The state ends only
// once false has been stored, so a program that never writes it sees a first start again on each
// run.
inline constexpr BoolKey first_start{"general", "first_start", true};
// Kept apart from the choice itself, because the choice defaults to false and so cannot tell "not
// decided yet" from "decided against". Both have to be written when a decision is made.
inline constexpr BoolKey use_documents_folder_decision_made{"general", "use_documents_folder_decision_made", false};
// The constant carries a version suffix that the key in the file does not have; the file knows
// this setting as "use_documents_folder".
inline constexpr BoolKey use_documents_folder_vers5_2{"general", "use_documents_folder", false};
inline constexpr BoolKey autoprobe{"general", "autoprobe", false};
inline constexpr BoolKey device_change_detect{"general", "devicechange_detect", true};
inline constexpr BoolKey build_overview_at_startup{"general", "overview_at_startup", false};
inline constexpr BoolKey automatic_onlinemode{"general", "automatic_online_mode", false};
inline constexpr TextKey Language{"general", "language", "english.lang"};
inline constexpr BoolKey autostart_viewer{"general", "start_viewer", true};
inline constexpr FolderKey ExportDir{"general", "exportdir", "/QUARLO_5/data"};
inline constexpr FolderKey EJUDir{"general", "EJUdir", "/QUARLO_5/EJU"};
// Has the same default folder as EJUDir but an entry of its own, so changing one of them leaves
// the other where it was. The class declares no setter for this one.
inline constexpr FolderKey EJU_ExportDir{"general", "EJUExportdir", "/QUARLO_5/EJU"};
inline constexpr FolderKey TemplateDir{"general", "TemplateDir", "/QUARLO_5/templates"};
inline constexpr FolderKey GrafikDir{"general", "GraphicsDir", "/QUARLO_5/graphics"};
inline constexpr FolderKey config_Dir{"general", "ConfigDir", "/QUARLO_5/configurations"};
// Below the user's documents folder, not below the data root.
inline constexpr FolderKey DocumentsDir{"general", "Documentsdir", "/ORVELT/QUARLO_5"};

// The key carries only the default. The permitted range belongs to the G() accessor, so code that
// wants a checked value should ask G() and not get(IniKeys::G).
inline constexpr ToFloatKey G{"physic", "g", "9.80665"};

// Out-of-range numbers are moved to the nearest limit: a stored 12000 reads as 9999 and a stored
// -3 as 0. The port in use and the preferred port are separate entries with the same limits.
inline constexpr IntKey COM_PORT{"COM_PORT", "PORT_NUMBER", 1, 0, 9999};
inline constexpr IntKey PREFERRED_COM{"COM_PORT", "PREF_PORT_NUMBER", 1, 0, 9999};
inline constexpr BoolKey USE_PREF_PORT_ONLY{"COM_PORT", "USE_PREF_ONLY", false};

// A size can be 0 but not negative, and the upper limit of 32767 keeps a damaged entry from
// producing an absurd window width.
inline constexpr IntKey wl_schema_width{"gui", "wl_schema", 300, 0, 32767};
// The docked tables' height: room for a table window's menus, header and ten rows.
inline constexpr IntKey viewer_dock_size{"gui", "dock_size", 250, 0, 32767};
inline constexpr BoolKey floating_tables{"gui", "floating_tables", false};

// These two options lie in the same section as the saved states of the check boxes, which are
// stored under their object names. A check box saved there must therefore not be called
// "store_selection" or "show_dialog", or it would share an entry with an option.
inline constexpr BoolKey check_box_selection{"checkbox_state", "store_selection", false};
inline constexpr BoolKey show_checkbox_dialog{"checkbox_state", "show_dialog", true};

// One mode per part of the program, each with default 1 and a range of 0 to 2. A hand-written 5
// therefore reads as 2, not as the default. A further mode needs a higher upper limit in the keys
// concerned, or it would be read back as 2.
inline constexpr IntKey LogCommunicationMode{"logFile", "communicationMode", 1, 0, 2};
inline constexpr IntKey LogViewerMode{"logFile", "viewerMode", 1, 0, 2};
inline constexpr IntKey LogConverterMode{"logFile", "converterMode", 1, 0, 2};
inline constexpr IntKey LogTranslatorMode{"logFile", "TranslatorMode", 1, 0, 2};
inline constexpr IntKey LogCoreMode{"logFile", "CoreMode", 1, 0, 2};
inline constexpr IntKey LogDBMode{"logFile", "DBMode", 1, 0, 2};

inline constexpr BoolKey naming_convention{"file_names", "naming_convention", true};
inline constexpr TextKey user_text_1{"file_names", "user_text_1", "user1"};
inline constexpr TextKey user_text_2{"file_names", "user_text_2", "user2"};
// The key in the file is spelled "name_prototyp", without the last letter of the constant.
// Correcting the spelling would lose the entry in existing files; the same goes for
// "start_from_viwer" and "AquaInfo_wich_ID" further down.
inline constexpr TextKey name_prototype{"file_names", "name_prototyp", ""};
inline constexpr TextKey ext{"file_names", "extension", "WZ5"};

// Lower and upper limit of an axis are two independent entries, and nothing in the keys demands
// that the minimum lies below the maximum. Code that uses a pair has to cope with equal or
// reversed limits from an edited file.
inline constexpr ToFloatKey l_min{"viewer", "l_min", "0"};
inline constexpr ToFloatKey l_max{"viewer", "l_max", "1.0"};
inline constexpr ToFloatKey r_min{"viewer", "r_min", "0"};
inline constexpr ToFloatKey r_max{"viewer", "r_max", "30"};
inline constexpr ToFloatKey r2nd_min{"viewer", "r2nd_min", "0"};
inline constexpr ToFloatKey r2nd_max{"viewer", "r2nd_max", "10"};
// Has no limits, unlike most of the numbers around it: whatever integer the file holds reaches the
// caller, who must handle a mode it does not know.
inline constexpr IntKey axismode{"viewer", "axismode", 0};
// Fifteen is about the number of decimal digits a double represents reliably, so a higher count
// would only show noise. A stored 20 reads as 15 and a stored -1 as 0.
inline constexpr IntKey l_decimals{"viewer", "left_decimals", 3, 0, 15};
inline constexpr IntKey r_decimals{"viewer", "right_decimals", 3, 0, 15};
inline constexpr IntKey r2nd_decimals{"viewer", "right2nd_decimals", 2, 0, 15};
// The increments are written with the user's decimal separator, whereas the axis limits above are
// not declared that way. Both kinds can thus stand side by side in the same section.
inline constexpr LocaleFloatKey left_increment{"viewer", "left_increment", 1.0};
inline constexpr LocaleFloatKey right_increment{"viewer", "right_increment", 1.0};
inline constexpr LocaleFloatKey right2nd_increment{"viewer", "right2nd_increment", 1.0};
// An integer without limits, while the increments of the other axes are floating-point numbers;
// zero is the default and negative numbers are let through.
inline constexpr IntKey bottom_increment{"viewer", "bottom_increment", 0};
inline constexpr BoolKey bottom_multi_line{"viewer", "bottom_multiline", false};
// The limit cuts off and does not wrap around: a stored 400 reads as 360, not as the equivalent
// 40. A caller that computes an angle should reduce it to this range before storing it.
inline constexpr IntKey bottom_lable_angle{"viewer", "bottom_lable_angle", 0, -360, 360};
// The index and the format text are two entries that the store does not keep in step. When one is
// changed, the caller has to store the other as well, or the next read returns an index and a text
// that do not belong together.
inline constexpr IntKey bottom_time_format_index{"viewer", "bottom_format_index", 1};
inline constexpr TextKey bottom_time_format{"viewer", "bottom_format", "dd.mm.yyyy hh:nn:ss"};
inline constexpr BoolKey draw_cursor{"viewer", "cursor", false};
inline constexpr BoolKey show_legend{"viewer", "legend", true};
inline constexpr IntKey legenden_position{"viewer", "legend_position", 3, 0, 3};
inline constexpr BoolKey show_left_grid{"viewer", "left_grid", true};
inline constexpr BoolKey show_right_grid{"viewer", "right_grid", true};
inline constexpr BoolKey show_right2_grid{"viewer", "right_grid2", true};
inline constexpr ColorKey pressure_color{"viewer", "p_color", "$00CA6500"};
inline constexpr ColorKey temperature_color{"viewer", "t_color", "$001111FF"};
inline constexpr ColorKey conductivity_color{"viewer", "c_color", "clTeal"};
inline constexpr ColorKey pressure_h_color{"viewer", "p_h_color", "clAqua"};
inline constexpr ColorKey temperature_h_color{"viewer", "t_h_color", "clYellow"};
inline constexpr ColorKey conductivity_h_color{"viewer", "c_h_color", "clLime"};
inline constexpr BoolKey auto_highlight{"viewer", "auto_highlight", true};
inline constexpr BoolKey individual_colors{"viewer", "individual_colors", true};

inline constexpr ColorKey trigger_on_color{"event", "trigger_on_color", "clRed"};
inline constexpr ColorKey trigger_off_color{"event", "trigger_off_color", "clGreen"};

// The limits are those of one byte, so a value read through this key can be narrowed to an
// unsigned 8-bit number without loss.
inline constexpr IntKey Bus_Addr{"Device", "Bus_Addr", 250, 0, 255};
inline constexpr BoolKey bus_like{"Device", "Bus_like", false};

// Left and top may be negative, since a screen placed to the left of or above the main one has
// negative coordinates. Width and height start at 0 for that reason only in the size keys, not
// here.
inline constexpr IntKey opendialog_left{"Opendialog", "left", 0, -32767, 32767};
inline constexpr IntKey opendialog_top{"Opendialog", "top", 0, -32767, 32767};
inline constexpr IntKey opendialog_width{"Opendialog", "width", 500, 0, 32767};
// The height defaults to 0 while the width defaults to 500, so a caller has to be ready for a
// height of 0 when nothing has been stored.
inline constexpr IntKey opendialog_height{"Opendialog", "height", 0, 0, 32767};

// Shares the section "Chart" with the appearance of the viewer's chart. Keys added here or in the
// chart appearance must differ from one another, since both sets end up in the same section.
inline constexpr BoolKey hint_option{"Chart", "Showhint", true};
inline constexpr BoolKey static_hint{"Chart", "StaticHint", false};

inline constexpr BoolKey prompt_user_meas{"User_Meas", "prompt", false};
// Zero rows or columns is a permitted value, so code that sizes a table from it must not assume at
// least one cell. The upper limit of 1000 applies to each direction separately.
inline constexpr IntKey user_rows{"User_Meas", "rows", 2, 0, 1000};
inline constexpr IntKey user_cols{"User_Meas", "cols", 2, 0, 1000};

// The export formats have one folder each below the common "data_export". Asking for one of these
// settings without a stored folder creates its default folder, so the getters should not be called
// just to look.
inline constexpr FolderKey XL_Dir{"Text_Converter", "XL", "/QUARLO_5/data_export/Excel"};
inline constexpr FolderKey CSV1_Dir{"Text_Converter", "CSV1", "/QUARLO_5/data_export/CSV1"};
inline constexpr FolderKey CSV2_Dir{"Text_Converter", "CSV2", "/QUARLO_5/data_export/CSV2"};
inline constexpr FolderKey XML_Dir{"Text_Converter", "XML", "/QUARLO_5/data_export/XML"};
inline constexpr FolderKey HYD_Dir{"Text_Converter", "HYDRAS", "/QUARLO_5/data_export/HYDRAS"};
inline constexpr FolderKey TNO_Dir{"Text_Converter", "TNO", "/QUARLO_5/data_export/TNO"};
inline constexpr FolderKey WSK_Dir{"Text_Converter", "WISKI", "/QUARLO_5/data_export/WISKI"};
inline constexpr FolderKey BNA_Dir{"Text_Converter", "BNA", "/QUARLO_5/data_export/BNA"};
inline constexpr FolderKey GWBase_Dir{"Text_Converter", "GWBase", "/QUARLO_5/data_export/GWBase"};
inline constexpr FolderKey AquaInfo_Dir{"Text_Converter", "AquaInfo", "/QUARLO_5/data_export/AquaInfo"};
inline constexpr BoolKey start_from_viewer{"Text_Converter", "start_from_viwer", false};
inline constexpr TextKey favourite_format{"Text_Converter", "favourite_format", "XL"};
inline constexpr IntKey Hydras_Level_Stellen{"Text_Converter", "Hydras_Level_Digits", 2, 0, 15};
inline constexpr IntKey Hydras_Temperatur_Stellen{"Text_Converter", "Hydras_Temperature_Digits", 1, 0, 15};
// The marker for a missing value is text and is handed on exactly as stored. As a number it could
// come out as "-999.0" or with another separator, and the receiving side would no longer recognise
// it.
inline constexpr TextKey DelftFEWS_miss_val{"Text_Converter", "DelftFEWS_missVal", "-999"};
inline constexpr TextKey AquaInfo_MstID{"Text_Converter", "AquaInfo_MstID", "MestID"};
inline constexpr TextKey AquaInfo_DateMarker{"Text_Converter", "AquaInfo_Date", "Datum"};
inline constexpr TextKey AquaInfo_TimeMarker{"Text_Converter", "AquaInfo_Time", "Uhrzeit"};
inline constexpr TextKey AquaInfo_TempMarker{"Text_Converter", "AquaInfo_Temperature", "Temp"};
inline constexpr TextKey AquaInfo_WLMarker{"Text_Converter", "AquaInfo_WL", "Abst"};
// The key is called just "ColumnSeparator", without the prefix its neighbours have, so its name in
// the file gives no hint that it belongs to this one format.
inline constexpr TextKey AquaInfo_Separator{"Text_Converter", "ColumnSeparator", ";"};
inline constexpr BoolKey AquaInfo_whichID{"Text_Converter", "AquaInfo_wich_ID", false};

// Folder and file name of the database are separate settings; a caller needs both to form the
// path, and either can be changed alone.
inline constexpr FolderKey dbSQLitePath{"dbconfig", "sqlitePath", "/QUARLO_5/SQLite"};
inline constexpr TextKey dbName{"dbconfig", "databasename", "quarlo5.db3"};

// The lower limit is 1, so a stored 0 or negative count reads as 1 and a caller can divide by it
// or loop over it without a special case for zero.
inline constexpr IntKey filter{"filter", "count", 1, 1, 1000};
inline constexpr IntKey devstatus_delay{"device_status", "delay", 5, 1, 11};
inline constexpr BoolKey help_update{"help", "update", true};

inline constexpr TextKey _title{"easy_print", "title", "Title"};
inline constexpr TextKey _header1{"easy_print", "header1", "header1"};
inline constexpr TextKey _header2{"easy_print", "header2", "header2"};
inline constexpr TextKey _header3{"easy_print", "header3", "header3"};
inline constexpr TextKey _footer1{"easy_print", "footer1", "footer1"};
inline constexpr TextKey _footer2{"easy_print", "footer2", "footer2"};
inline constexpr TextKey _footer3{"easy_print", "footer3", "footer3"};

// The batch converter's own section.
inline constexpr FolderKey _input_dir{"quarlo_converter", "input_directory", "/QUARLO_5/Data_Input"};
// Input and output have different default folders, which keeps converted files from turning up
// among the files still to be converted.
inline constexpr FolderKey _output_dir{"quarlo_converter", "output_directory", "/QUARLO_5/Data_Output"};
inline constexpr TextKey _column_seperator{"quarlo_converter", "column_seperator", ";"};
// Text and not a number, because the leading zero counts: "01" would come back from an integer key
// as 1.
inline constexpr TextKey _filter_number{"quarlo_converter", "filter_number", "01"};
// This default includes the dot, while the extension in the section "file_names" ("WZ5") does not.
// Code that builds a file name must not treat the two settings alike.
inline constexpr TextKey _file_extension{"quarlo_converter", "file_extension", ".CSV"};
inline constexpr BoolKey _include_header{"quarlo_converter", "include_header", false};
// The titles of the header line are separate entries, so one can be changed without the others;
// whether a header is wanted at all is decided by _include_header.
inline constexpr TextKey _field1{"quarlo_converter", "header_field1", "Identity"};
inline constexpr TextKey _field2{"quarlo_converter", "header_field2", "FilterNumber"};
inline constexpr TextKey _field3{"quarlo_converter", "header_field3", "Date"};
inline constexpr TextKey _field4{"quarlo_converter", "header_field4", "Time"};
inline constexpr TextKey _field5{"quarlo_converter", "header_field5", "WaterLevel"};

// Fixed values of the grouped settings.
inline constexpr const char* kChannelNamesSection = "channel_names";
// Sections with numbered or run-time keys have only their name here, because a key constant of the
// types above needs its key at compile time.
inline constexpr const char* kLongNamesSection = "long_names";
inline constexpr const char* kChannelColorsSection = "CHANNEL_COLORS";
inline constexpr const char* kReportSection = "Report";
inline constexpr const char* kOverstortReportSection = "OverstortReport";
inline constexpr const char* kGuiSection = "gui";
// Must stay equal to the section text used in the check box keys above. The same holds for the
// other section constants whose name also appears in a key; the text is repeated there, not
// referenced.
inline constexpr const char* kCheckboxSection = "checkbox_state";
inline constexpr const char* kTextConverterSection = "Text_Converter";
inline constexpr const char* kLogFileSection = "logFile";
inline constexpr const char* kLogFileSizeKey = "FileSize";
inline constexpr int kLogFileSize = 5000000;
// Six times the size used for the main program: 30000000 against 5000000. It belongs to the older
// state of the store that TIniProfile describes.
inline constexpr int kOlderLogFileSize = 30000000;
inline constexpr const char* kPhysicSection = "physic";
inline constexpr const char* kDensityKey = "density";
inline constexpr const char* kConverterSection = "quarlo_converter";
} // namespace IniKeys

class TIniHandler {
public:
    // Creates the store on first use; throws EFolderError when the data root
    // cannot be found or written (the error names the attempted folder).
    static TIniHandler& getInstance();
    // Drops the store; the next getInstance opens the file afresh.
    static void resetInstance();
    // What the program says once at start when the settings file could not be read
    // (a folder, empty, no settings text) and was set aside; nothing otherwise.
    static std::optional<QString> takeSetAsideNote();
    // Called by a program before its first use of the store.
    static void setProfile(TIniProfile profile);
    // The profile is static, so it can be read and set without creating the store. Setting it
    // after the store exists cannot undo what was done at creation.
    static TIniProfile profile();
    // Run once when the main program's store creates a new file (the units
    // fill in their built-in tables there).
    static void setNewFileInitializer(std::function<void(TIniHandler&)> init);

    // The data root found at creation, without a trailing "/".
    const QString& userdirectory() const { return f_Directory; }
    // The path comes from the file object itself, so it names the file actually in use.
    QString fileName() const { return fFile.fileName(); }
    // Whether this run created the file.
    bool createdNewFile() const { return fCreatedFile; }
    // Any section and key of the file (the unit sections and window keys).
    platform::IniFile& file() { return fFile; }
    // The const overload lets code that holds a const store read entries freely while the compiler
    // stops it from writing through the file object.
    const platform::IniFile& file() const { return fFile; }

    // Typed access by key; writes throw platform::IniWriteError.
    bool get(const IniKeys::BoolKey& k) const;
    void set(const IniKeys::BoolKey& k, bool v);
    int get(const IniKeys::IntKey& k) const;
    // The limits are part of the key and apply when reading, so even a number stored beyond them
    // comes back inside the range. Do not rely on reading back exactly the number that was stored.
    void set(const IniKeys::IntKey& k, int v);
    QString get(const IniKeys::TextKey& k) const;
    void set(const IniKeys::TextKey& k, const QString& v);
    // The stored folder (an empty value counts as missing) or the default
    // folder, which is created at every read. Throws EFolderError when the
    // default is needed and cannot be had.
    QString get(const IniKeys::FolderKey& k) const;
    void set(const IniKeys::FolderKey& k, const QString& v);
    // A text that is no colour gives the key's default (logged).
    QColor get(const IniKeys::ColorKey& k) const;
    void set(const IniKeys::ColorKey& k, const QColor& v);
    double get(const IniKeys::ToFloatKey& k) const;
    void set(const IniKeys::ToFloatKey& k, double v);
    double get(const IniKeys::LocaleFloatKey& k) const;
    void set(const IniKeys::LocaleFloatKey& k, double v);

    // [about]
    QString manufact() const { return get(IniKeys::manufact); }
    QString url() const { return get(IniKeys::url); }

    // [general]
    bool first_start() const { return get(IniKeys::first_start); }
    // In the accessors the prefix IniKeys:: is required: inside the class the bare name finds the
    // member functions of the same name and not the constant. The pair is an overload, so taking
    // the address of one needs a cast to the wanted signature.
    void first_start(bool v) { set(IniKeys::first_start, v); }
    bool use_documents_folder_decision_made() const { return get(IniKeys::use_documents_folder_decision_made); }
    void use_documents_folder_decision_made(bool v) { set(IniKeys::use_documents_folder_decision_made, v); }
    bool use_documents_folder_vers5_2() const { return get(IniKeys::use_documents_folder_vers5_2); }
    void use_documents_folder_vers5_2(bool v) { set(IniKeys::use_documents_folder_vers5_2, v); }
    bool autoprobe() const { return get(IniKeys::autoprobe); }
    void autoprobe(bool v) { set(IniKeys::autoprobe, v); }
    bool device_change_detect() const { return get(IniKeys::device_change_detect); }
    void device_change_detect(bool v) { set(IniKeys::device_change_detect, v); }
    bool build_overview_at_startup() const { return get(IniKeys::build_overview_at_startup); }
    void build_overview_at_startup(bool v) { set(IniKeys::build_overview_at_startup, v); }
    bool automatic_onlinemode() const { return get(IniKeys::automatic_onlinemode); }
    void automatic_onlinemode(bool v) { set(IniKeys::automatic_onlinemode, v); }
    QString Language() const { return get(IniKeys::Language); }
    void Language(const QString& v) { set(IniKeys::Language, v); }
    bool autostart_viewer() const { return get(IniKeys::autostart_viewer); }
    void autostart_viewer(bool v) { set(IniKeys::autostart_viewer, v); }
    QString ExportDir() const { return get(IniKeys::ExportDir); }
    void ExportDir(const QString& v) { set(IniKeys::ExportDir, v); }
    QString DocumentsDir() const;
    // The documents folder as the settings name it (its default place when
    // they name none), made nowhere: asked where it may not exist.
    QString DocumentsDirNamed() const;
    // Although the getter is const, reading a folder setting can create a folder on disk and can
    // throw. Call it when the folder is about to be used, not in places that must not fail.
    QString EJUDir() const { return get(IniKeys::EJUDir); }
    void EJUDir(const QString& v) { set(IniKeys::EJUDir, v); }
    QString EJU_ExportDir() const { return get(IniKeys::EJU_ExportDir); }
    QString TemplateDir() const { return get(IniKeys::TemplateDir); }
    QString GrafikDir() const { return get(IniKeys::GrafikDir); }
    QString config_Dir() const { return get(IniKeys::config_Dir); }
    void config_Dir(const QString& v) { set(IniKeys::config_Dir, v); }

    // [physic]: g outside 9.7639..9.832 or unreadable reads as 9.80665.
    double G() const;
    // Reading replaces a value outside the range by the default and does not move it to the
    // nearest limit as an IntKey would: a stored 9.85 reads as 9.80665, not as 9.832.
    void G(double v);
    // Water density in kg/m³; unreadable, not above 0 or above 2000 is
    // repaired to 998.2 (written back); rounded to 4 decimals.
    double density();
    // The reading overload above is not const because a repair writes to the file. A stored 2500
    // becomes 998.2, not the limit 2000, and 998.23456 is returned as 998.2346. Ask keeps_density
    // first when the user should learn that a value will not be kept.
    void density(double v);
    // Whether a density is one the configuration keeps as it is (above 0, at most 2000).
    static bool keeps_density(double v);

    // [COM_PORT]
    int COM_PORT() const { return get(IniKeys::COM_PORT); }
    void COM_PORT(int v) { set(IniKeys::COM_PORT, v); }
    int PREFERRED_COM() const { return get(IniKeys::PREFERRED_COM); }
    void PREFERRED_COM(int v) { set(IniKeys::PREFERRED_COM, v); }
    bool USE_PREF_PORT_ONLY() const { return get(IniKeys::USE_PREF_PORT_ONLY); }
    void USE_PREF_PORT_ONLY(bool v) { set(IniKeys::USE_PREF_PORT_ONLY, v); }

    // [CHANNEL_COLORS]: 15 colour texts; writing stores every entry given.
    QStringList gsm_channel_colors() const;
    // Takes a list of variable length, unlike the channel names, which are a fixed array of 15.
    // For a change to a single channel use gsm_channel_color, which leaves the other entries
    // alone.
    void gsm_channel_colors(const QStringList& colors);
    // One channel's colour text.
    void gsm_channel_color(int channel, const QString& color);
    // Static because the default depends on the channel alone; it can be asked without a store and
    // without touching the file.
    static QString defaultChannelColor(int channel);

    // [gui]
    int wl_schema_width() const { return get(IniKeys::wl_schema_width); }
    void wl_schema_width(int v) { set(IniKeys::wl_schema_width, v); }
    int viewer_dock_size() const { return get(IniKeys::viewer_dock_size); }
    void viewer_dock_size(int v) { set(IniKeys::viewer_dock_size, v); }
    bool floating_tables() const { return get(IniKeys::floating_tables); }
    void floating_tables(bool v) { set(IniKeys::floating_tables, v); }

    // Window placement under the window's class name; a maximised or
    // minimised window keeps its last normal bounds.
    void save_Form(const QWidget& form);
    // Const with respect to the store: only the widget is changed. It must be called with the same
    // class name as the save, so renaming a window class makes the stored placement unreachable.
    void load_Form(QWidget& form) const;
    // The same under a given class name (for a window base whose destructor
    // no longer sees the derived class).
    void save_Form(const QWidget& form, const QString& className);
    // In a base-class destructor the meta object already is that of the base, so the short form
    // would use the base's name and different windows would overwrite one another. Pass the same
    // explicit name here as when saving.
    void load_Form(QWidget& form, const QString& className) const;
    void save_Table_size(const QWidget& form);
    void load_Table_size(QWidget& form) const;
    void save_WL_Schema_size(const QWidget& form);
    void load_WL_Schema_size(QWidget& form) const;
    void load_file_converter_size_pos(QWidget& form) const;

    // [checkbox_state]: a check box's state under its object name.
    void save_checkbox_state(const QCheckBox& box);
    // The object name is the key, so a box needs a name that is unique among the saved boxes, and
    // the name has to be set before this call.
    void read_checkbox_state(QCheckBox& box) const;
    bool check_box_selection() const { return get(IniKeys::check_box_selection); }
    void check_box_selection(bool v) { set(IniKeys::check_box_selection, v); }
    bool show_checkbox_dialog() const { return get(IniKeys::show_checkbox_dialog); }
    void show_checkbox_dialog(bool v) { set(IniKeys::show_checkbox_dialog, v); }

    // [logFile]
    int LogCommunicationMode() const { return get(IniKeys::LogCommunicationMode); }
    void LogCommunicationMode(int v) { set(IniKeys::LogCommunicationMode, v); }
    int LogViewerMode() const { return get(IniKeys::LogViewerMode); }
    void LogViewerMode(int v) { set(IniKeys::LogViewerMode, v); }
    int LogConverterMode() const { return get(IniKeys::LogConverterMode); }
    void LogConverterMode(int v) { set(IniKeys::LogConverterMode, v); }
    int LogTranslatorMode() const { return get(IniKeys::LogTranslatorMode); }
    void LogTranslatorMode(int v) { set(IniKeys::LogTranslatorMode, v); }
    int LogCoreMode() const { return get(IniKeys::LogCoreMode); }
    void LogCoreMode(int v) { set(IniKeys::LogCoreMode, v); }
    int LogDBMode() const { return get(IniKeys::LogDBMode); }
    void LogDBMode(int v) { set(IniKeys::LogDBMode, v); }
    // Falls back to one of two built-in sizes depending on the profile, so the profile has to be
    // set first. There is no setter for it among the accessors.
    int LogFilesize() const;
    // The log folder "QUARLO_5/logs" of the current convention, created;
    // throws EFolderError.
    QString log_file_dir() const;

    // [file_names]
    bool naming_convention() const { return get(IniKeys::naming_convention); }
    void naming_convention(bool v) { set(IniKeys::naming_convention, v); }
    QString user_text_1() const { return get(IniKeys::user_text_1); }
    void user_text_1(const QString& v) { set(IniKeys::user_text_1, v); }
    QString user_text_2() const { return get(IniKeys::user_text_2); }
    void user_text_2(const QString& v) { set(IniKeys::user_text_2, v); }
    QString name_prototype() const { return get(IniKeys::name_prototype); }
    void name_prototype(const QString& v) { set(IniKeys::name_prototype, v); }
    // Read-only in this interface, in contrast to the two user texts and the prototype, which can
    // be stored.
    QString ext() const { return get(IniKeys::ext); }

    // [channel_names], [long_names]
    T_CH_ARR channel_names() const;
    T_CH_ARR channel_long_names() const;
    // Takes the complete array, so to change one name read channel_long_names first, change the
    // entry and store the whole array. The short channel names have no setter.
    void channel_long_names(const T_CH_ARR& names);

    // [viewer]
    double l_min() const { return get(IniKeys::l_min); }
    // Each call stores one limit at once. A caller that moves both limits writes twice, and
    // between the two calls the file holds the new minimum with the old maximum.
    void l_min(double v) { set(IniKeys::l_min, v); }
    double l_max() const { return get(IniKeys::l_max); }
    void l_max(double v) { set(IniKeys::l_max, v); }
    double r_min() const { return get(IniKeys::r_min); }
    void r_min(double v) { set(IniKeys::r_min, v); }
    double r_max() const { return get(IniKeys::r_max); }
    void r_max(double v) { set(IniKeys::r_max, v); }
    double r2nd_min() const { return get(IniKeys::r2nd_min); }
    void r2nd_min(double v) { set(IniKeys::r2nd_min, v); }
    double r2nd_max() const { return get(IniKeys::r2nd_max); }
    void r2nd_max(double v) { set(IniKeys::r2nd_max, v); }
    int axismode() const { return get(IniKeys::axismode); }
    void axismode(int v) { set(IniKeys::axismode, v); }
    int l_decimals() const { return get(IniKeys::l_decimals); }
    void l_decimals(int v) { set(IniKeys::l_decimals, v); }
    int r_decimals() const { return get(IniKeys::r_decimals); }
    void r_decimals(int v) { set(IniKeys::r_decimals, v); }
    int r2nd_decimals() const { return get(IniKeys::r2nd_decimals); }
    void r2nd_decimals(int v) { set(IniKeys::r2nd_decimals, v); }
    double left_increment() const { return get(IniKeys::left_increment); }
    void left_increment(double v) { set(IniKeys::left_increment, v); }
    double right_increment() const { return get(IniKeys::right_increment); }
    void right_increment(double v) { set(IniKeys::right_increment, v); }
    double right2nd_increment() const { return get(IniKeys::right2nd_increment); }
    void right2nd_increment(double v) { set(IniKeys::right2nd_increment, v); }
    int bottom_increment() const { return get(IniKeys::bottom_increment); }
    void bottom_increment(int v) { set(IniKeys::bottom_increment, v); }
    bool bottom_multi_line() const { return get(IniKeys::bottom_multi_line); }
    void bottom_multi_line(bool v) { set(IniKeys::bottom_multi_line, v); }
    int bottom_lable_angle() const { return get(IniKeys::bottom_lable_angle); }
    void bottom_lable_angle(int v) { set(IniKeys::bottom_lable_angle, v); }
    int bottom_time_format_index() const { return get(IniKeys::bottom_time_format_index); }
    void bottom_time_format_index(int v) { set(IniKeys::bottom_time_format_index, v); }
    QString bottom_time_format() const { return get(IniKeys::bottom_time_format); }
    void bottom_time_format(const QString& v) { set(IniKeys::bottom_time_format, v); }
    bool draw_cursor() const { return get(IniKeys::draw_cursor); }
    void draw_cursor(bool v) { set(IniKeys::draw_cursor, v); }
    bool show_legend() const { return get(IniKeys::show_legend); }
    void show_legend(bool v) { set(IniKeys::show_legend, v); }
    int legenden_position() const { return get(IniKeys::legenden_position); }
    void legenden_position(int v) { set(IniKeys::legenden_position, v); }
    bool show_left_grid() const { return get(IniKeys::show_left_grid); }
    void show_left_grid(bool v) { set(IniKeys::show_left_grid, v); }
    bool show_right_grid() const { return get(IniKeys::show_right_grid); }
    void show_right_grid(bool v) { set(IniKeys::show_right_grid, v); }
    bool show_right2_grid() const { return get(IniKeys::show_right2_grid); }
    void show_right2_grid(bool v) { set(IniKeys::show_right2_grid, v); }
    QColor pressure_color() const { return get(IniKeys::pressure_color); }
    void pressure_color(const QColor& v) { set(IniKeys::pressure_color, v); }
    QColor temperature_color() const { return get(IniKeys::temperature_color); }
    void temperature_color(const QColor& v) { set(IniKeys::temperature_color, v); }
    QColor conductivity_color() const { return get(IniKeys::conductivity_color); }
    void conductivity_color(const QColor& v) { set(IniKeys::conductivity_color, v); }
    QColor pressure_h_color() const { return get(IniKeys::pressure_h_color); }
    void pressure_h_color(const QColor& v) { set(IniKeys::pressure_h_color, v); }
    QColor temperature_h_color() const { return get(IniKeys::temperature_h_color); }
    void temperature_h_color(const QColor& v) { set(IniKeys::temperature_h_color, v); }
    QColor conductivity_h_color() const { return get(IniKeys::conductivity_h_color); }
    void conductivity_h_color(const QColor& v) { set(IniKeys::conductivity_h_color, v); }
    bool auto_highlight() const { return get(IniKeys::auto_highlight); }
    void auto_highlight(bool v) { set(IniKeys::auto_highlight, v); }
    bool individual_colors() const { return get(IniKeys::individual_colors); }
    void individual_colors(bool v) { set(IniKeys::individual_colors, v); }

    // [event]
    QColor trigger_on_color() const { return get(IniKeys::trigger_on_color); }
    void trigger_on_color(const QColor& v) { set(IniKeys::trigger_on_color, v); }
    QColor trigger_off_color() const { return get(IniKeys::trigger_off_color); }
    void trigger_off_color(const QColor& v) { set(IniKeys::trigger_off_color, v); }

    // [Report], [OverstortReport]: entries 0 to 3.
    Tmy_ARR report_tab_stops() const;
    // The array has seven entries but only the first four are meant for storing. Values put into
    // entries 4 to 6 must not be expected back after a read.
    void report_tab_stops(const Tmy_ARR& stops);
    Tmy_ARR overstort_report_tab_stops() const;
    void overstort_report_tab_stops(const Tmy_ARR& stops);

    // [Device]
    int Bus_Addr() const { return get(IniKeys::Bus_Addr); }
    void Bus_Addr(int v) { set(IniKeys::Bus_Addr, v); }
    bool bus_like() const { return get(IniKeys::bus_like); }

    // [Opendialog]
    int opendialog_left() const { return get(IniKeys::opendialog_left); }
    void opendialog_left(int v) { set(IniKeys::opendialog_left, v); }
    int opendialog_top() const { return get(IniKeys::opendialog_top); }
    void opendialog_top(int v) { set(IniKeys::opendialog_top, v); }
    int opendialog_width() const { return get(IniKeys::opendialog_width); }
    void opendialog_width(int v) { set(IniKeys::opendialog_width, v); }
    int opendialog_height() const { return get(IniKeys::opendialog_height); }
    void opendialog_height(int v) { set(IniKeys::opendialog_height, v); }

    // Chart appearance in the section named after the chart ("Chart" for the
    // viewer's); nothing when that section does not exist.
    void save_chart_props(const QString& chartName, const TChartAppearance& a);
    // The empty optional lets a caller tell a chart that was never saved from one saved with the
    // default look, and leave the chart as it is in the first case. Dereference the result only
    // after checking it.
    std::optional<TChartAppearance> read_chart_props(const QString& chartName) const;
    bool hint_option() const { return get(IniKeys::hint_option); }
    void hint_option(bool v) { set(IniKeys::hint_option, v); }
    bool static_hint() const { return get(IniKeys::static_hint); }
    void static_hint(bool v) { set(IniKeys::static_hint, v); }

    // [User_Meas]
    bool prompt_user_meas() const { return get(IniKeys::prompt_user_meas); }
    void prompt_user_meas(bool v) { set(IniKeys::prompt_user_meas, v); }
    int user_rows() const { return get(IniKeys::user_rows); }
    void user_rows(int v) { set(IniKeys::user_rows, v); }
    int user_cols() const { return get(IniKeys::user_cols); }
    void user_cols(int v) { set(IniKeys::user_cols, v); }

    // [Text_Converter]
    QString XL_Dir() const { return get(IniKeys::XL_Dir); }
    void XL_Dir(const QString& v) { set(IniKeys::XL_Dir, v); }
    QString CSV1_Dir() const { return get(IniKeys::CSV1_Dir); }
    void CSV1_Dir(const QString& v) { set(IniKeys::CSV1_Dir, v); }
    QString CSV2_Dir() const { return get(IniKeys::CSV2_Dir); }
    void CSV2_Dir(const QString& v) { set(IniKeys::CSV2_Dir, v); }
    QString XML_Dir() const { return get(IniKeys::XML_Dir); }
    void XML_Dir(const QString& v) { set(IniKeys::XML_Dir, v); }
    QString HYD_Dir() const { return get(IniKeys::HYD_Dir); }
    void HYD_Dir(const QString& v) { set(IniKeys::HYD_Dir, v); }
    QString TNO_Dir() const { return get(IniKeys::TNO_Dir); }
    void TNO_Dir(const QString& v) { set(IniKeys::TNO_Dir, v); }
    QString WSK_Dir() const { return get(IniKeys::WSK_Dir); }
    void WSK_Dir(const QString& v) { set(IniKeys::WSK_Dir, v); }
    QString BNA_Dir() const { return get(IniKeys::BNA_Dir); }
    void BNA_Dir(const QString& v) { set(IniKeys::BNA_Dir, v); }
    QString GWBase_Dir() const { return get(IniKeys::GWBase_Dir); }
    void GWBase_Dir(const QString& v) { set(IniKeys::GWBase_Dir, v); }
    QString AquaInfo_Dir() const { return get(IniKeys::AquaInfo_Dir); }
    void AquaInfo_Dir(const QString& v) { set(IniKeys::AquaInfo_Dir, v); }
    bool start_from_viewer() const { return get(IniKeys::start_from_viewer); }
    void start_from_viewer(bool v) { set(IniKeys::start_from_viewer, v); }
    QString favourite_format() const { return get(IniKeys::favourite_format); }
    void favourite_format(const QString& v) { set(IniKeys::favourite_format, v); }
    int Hydras_Level_Stellen() const { return get(IniKeys::Hydras_Level_Stellen); }
    void Hydras_Level_Stellen(int v) { set(IniKeys::Hydras_Level_Stellen, v); }
    int Hydras_Temperatur_Stellen() const { return get(IniKeys::Hydras_Temperatur_Stellen); }
    void Hydras_Temperatur_Stellen(int v) { set(IniKeys::Hydras_Temperatur_Stellen, v); }
    QString DelftFEWS_miss_val() const { return get(IniKeys::DelftFEWS_miss_val); }
    void DelftFEWS_miss_val(const QString& v) { set(IniKeys::DelftFEWS_miss_val, v); }
    QString AquaInfo_MstID() const { return get(IniKeys::AquaInfo_MstID); }
    void AquaInfo_MstID(const QString& v) { set(IniKeys::AquaInfo_MstID, v); }
    QString AquaInfo_DateMarker() const { return get(IniKeys::AquaInfo_DateMarker); }
    void AquaInfo_DateMarker(const QString& v) { set(IniKeys::AquaInfo_DateMarker, v); }
    QString AquaInfo_TimeMarker() const { return get(IniKeys::AquaInfo_TimeMarker); }
    void AquaInfo_TimeMarker(const QString& v) { set(IniKeys::AquaInfo_TimeMarker, v); }
    QString AquaInfo_TempMarker() const { return get(IniKeys::AquaInfo_TempMarker); }
    void AquaInfo_TempMarker(const QString& v) { set(IniKeys::AquaInfo_TempMarker, v); }
    QString AquaInfo_WLMarker() const { return get(IniKeys::AquaInfo_WLMarker); }
    void AquaInfo_WLMarker(const QString& v) { set(IniKeys::AquaInfo_WLMarker, v); }
    QString AquaInfo_Separator() const { return get(IniKeys::AquaInfo_Separator); }
    void AquaInfo_Separator(const QString& v) { set(IniKeys::AquaInfo_Separator, v); }
    bool AquaInfo_whichID() const { return get(IniKeys::AquaInfo_whichID); }
    void AquaInfo_whichID(bool v) { set(IniKeys::AquaInfo_whichID, v); }

    // [dbconfig]
    QString dbSQLitePath() const { return get(IniKeys::dbSQLitePath); }
    void dbSQLitePath(const QString& v) { set(IniKeys::dbSQLitePath, v); }
    QString dbName() const { return get(IniKeys::dbName); }
    void dbName(const QString& v) { set(IniKeys::dbName, v); }

    // [filter], [device_status], [help]
    int filter() const { return get(IniKeys::filter); }
    void filter(int v) { set(IniKeys::filter, v); }
    int devstatus_delay() const { return get(IniKeys::devstatus_delay); }
    void devstatus_delay(int v) { set(IniKeys::devstatus_delay, v); }
    bool help_update() const { return get(IniKeys::help_update); }
    void help_update(bool v) { set(IniKeys::help_update, v); }

    // Display units. Every read goes to the file; a factor of a unit with a
    // fixed factor that is unreadable or out of range is repaired and
    // written back before the getter returns.
    T_UnitList unit_factors(TUnitKind kind);
    // Not const, because reading can write a repair to the file; that is why the getters for
    // single quantities and for units are not const either. As each call reads the file anew, keep
    // the list in a local variable instead of calling this inside a loop.
    T_UnitList pressure_factors() { return unit_factors(TUnitKind::Pressure); }
    T_UnitList length_factors() { return unit_factors(TUnitKind::Length); }
    T_UnitList temperature_factors() { return unit_factors(TUnitKind::Temperature); }
    T_UnitList conductivity_factors() { return unit_factors(TUnitKind::Conductivity); }
    // Stores the decimals of the first "cnt" entries of the list.
    void unit_decimals(TUnitKind kind, const T_UnitList& list);
    // These wrappers fix the quantity and pass the list on. Only the decimals are stored, so
    // changes the caller made to names or factors in the list do not reach the file this way.
    void pressure_decimals(const T_UnitList& l) { unit_decimals(TUnitKind::Pressure, l); }
    void length_decimals(const T_UnitList& l) { unit_decimals(TUnitKind::Length, l); }
    void temperature_decimals(const T_UnitList& l) { unit_decimals(TUnitKind::Temperature, l); }
    void conductivity_decimals(const T_UnitList& l) { unit_decimals(TUnitKind::Conductivity, l); }
    // One function serves all the remembered units, selected by slot; the named pairs below only
    // fix the slot. A new remembered unit thus needs a slot and, if wanted, a pair here.
    T_UNIT unit(TUnitSlot slot);
    void unit(TUnitSlot slot, const T_UNIT& u);
    T_UNIT selected_press_unit() { return unit(TUnitSlot::SelPressure); }
    void selected_press_unit(const T_UNIT& u) { unit(TUnitSlot::SelPressure, u); }
    T_UNIT selected_length_unit() { return unit(TUnitSlot::SelLength); }
    void selected_length_unit(const T_UNIT& u) { unit(TUnitSlot::SelLength, u); }
    T_UNIT selected_temp_unit() { return unit(TUnitSlot::SelTemp); }
    void selected_temp_unit(const T_UNIT& u) { unit(TUnitSlot::SelTemp, u); }
    T_UNIT selected_conductivity() { return unit(TUnitSlot::SelConductivity); }
    void selected_conductivity(const T_UNIT& u) { unit(TUnitSlot::SelConductivity, u); }
    // The viewer's units have slots separate from the selected ones above, so choosing another
    // unit in the viewer does not change the other selection.
    T_UNIT selected_viewer_press_unit() { return unit(TUnitSlot::ViewerPressure); }
    void selected_viewer_press_unit(const T_UNIT& u) { unit(TUnitSlot::ViewerPressure, u); }
    T_UNIT selected_viewer_length_unit() { return unit(TUnitSlot::ViewerLength); }
    void selected_viewer_length_unit(const T_UNIT& u) { unit(TUnitSlot::ViewerLength, u); }
    T_UNIT selected_viewer_temp_unit() { return unit(TUnitSlot::ViewerTemp); }
    void selected_viewer_temp_unit(const T_UNIT& u) { unit(TUnitSlot::ViewerTemp, u); }
    T_UNIT selected_viewer_conductivity() { return unit(TUnitSlot::ViewerConductivity); }
    void selected_viewer_conductivity(const T_UNIT& u) { unit(TUnitSlot::ViewerConductivity, u); }
    // There are pairs for a user's pressure, length and conductivity unit, but none for
    // temperature.
    T_UNIT user_press_unit() { return unit(TUnitSlot::UserPressure); }
    void user_press_unit(const T_UNIT& u) { unit(TUnitSlot::UserPressure, u); }
    T_UNIT user_length_unit() { return unit(TUnitSlot::UserLength); }
    void user_length_unit(const T_UNIT& u) { unit(TUnitSlot::UserLength, u); }
    T_UNIT user_conductivity_unit() { return unit(TUnitSlot::UserConductivity); }
    void user_conductivity_unit(const T_UNIT& u) { unit(TUnitSlot::UserConductivity, u); }
    // A new factor of "mWs" in the pressure list and in the viewer's
    // pressure unit when that is "mWs".
    void einheit_mWS(double factor);
    // Writes the built-in unit tables and programming units.
    void init_physical_units();
    // The built-in table of a quantity, its first entry being the built-in programming unit.
    static std::vector<T_UNIT> builtin_units(TUnitKind kind);

    // [easy_print]
    QString _title() const { return get(IniKeys::_title); }
    void _title(const QString& v) { set(IniKeys::_title, v); }
    QString _header1() const { return get(IniKeys::_header1); }
    void _header1(const QString& v) { set(IniKeys::_header1, v); }
    QString _header2() const { return get(IniKeys::_header2); }
    void _header2(const QString& v) { set(IniKeys::_header2, v); }
    QString _header3() const { return get(IniKeys::_header3); }
    void _header3(const QString& v) { set(IniKeys::_header3, v); }
    QString _footer1() const { return get(IniKeys::_footer1); }
    void _footer1(const QString& v) { set(IniKeys::_footer1, v); }
    QString _footer2() const { return get(IniKeys::_footer2); }
    void _footer2(const QString& v) { set(IniKeys::_footer2, v); }
    QString _footer3() const { return get(IniKeys::_footer3); }
    void _footer3(const QString& v) { set(IniKeys::_footer3, v); }

    // [quarlo_converter] (the batch converter's settings)
    QString _input_dir() const { return get(IniKeys::_input_dir); }
    void _input_dir(const QString& v) { set(IniKeys::_input_dir, v); }
    QString _output_dir() const { return get(IniKeys::_output_dir); }
    void _output_dir(const QString& v) { set(IniKeys::_output_dir, v); }
    QString _column_seperator() const { return get(IniKeys::_column_seperator); }
    void _column_seperator(const QString& v) { set(IniKeys::_column_seperator, v); }
    QString _filter_number() const { return get(IniKeys::_filter_number); }
    void _filter_number(const QString& v) { set(IniKeys::_filter_number, v); }
    // Defaults: the user's short date and long time formats.
    QString _date_format() const;
    // The default is the user's own format and known only at run time, so the date and time
    // formats have no constant in IniKeys and need functions of their own instead of a one-line
    // forward.
    void _date_format(const QString& v);
    QString _time_format() const;
    void _time_format(const QString& v);
    QString _file_extension() const { return get(IniKeys::_file_extension); }
    void _file_extension(const QString& v) { set(IniKeys::_file_extension, v); }
    bool _include_header() const { return get(IniKeys::_include_header); }
    void _include_header(bool v) { set(IniKeys::_include_header, v); }
    QString _field1() const { return get(IniKeys::_field1); }
    void _field1(const QString& v) { set(IniKeys::_field1, v); }
    QString _field2() const { return get(IniKeys::_field2); }
    void _field2(const QString& v) { set(IniKeys::_field2, v); }
    QString _field3() const { return get(IniKeys::_field3); }
    void _field3(const QString& v) { set(IniKeys::_field3, v); }
    QString _field4() const { return get(IniKeys::_field4); }
    void _field4(const QString& v) { set(IniKeys::_field4, v); }
    QString _field5() const { return get(IniKeys::_field5); }
    void _field5(const QString& v) { set(IniKeys::_field5, v); }

    // Public although the constructor is private: the code that holds the single instance can
    // delete it through an ordinary smart pointer, while creation stays with getInstance.
    ~TIniHandler();
    // Copying is forbidden because a second object would work on the same settings file, and
    // changes made through one would not be tied to the other.
    TIniHandler(const TIniHandler&) = delete;
    TIniHandler& operator=(const TIniHandler&) = delete;

private:
    // Receives the folder already found and the knowledge whether the file is new, so the search
    // for the data root, which can fail with EFolderError, need not happen inside the constructor.
    TIniHandler(QString directory, bool createdFile);
    static QString convention();
    // One reader and one writer take the section as a parameter, so both reports store their tab
    // stops in the same layout and differ only in the section name.
    Tmy_ARR readTabStops(const char* section) const;
    void writeTabStops(const char* section, const Tmy_ARR& stops);
    // The defaults come in as a full array, entry by entry, so a channel missing in the file gets
    // its own text and does not affect the other channels.
    T_CH_ARR readChannelTexts(const char* section, const T_CH_ARR& defaults) const;
    // Takes section and key as QString and not as a ColorKey, so it can also read colours from a
    // section whose name is known only at run time, such as that of a chart.
    QColor readColor(const QString& section, const QString& key, const QString& def) const;
    // The default arrives as an already computed result that may itself be a failure. This keeps
    // the choice of the stored folder apart from where the default lies, which differs for
    // DocumentsDir.
    QString folderValue(const IniKeys::FolderKey& k, const FolderResult& def) const;

    // Members are initialised in the order of declaration, so the file object below may be built
    // from this folder, but not the other way round. Keep the order when adding members.
    QString f_Directory;
    platform::IniFile fFile;
    // Set for the lifetime of this object. It says whether the file was made in this run, not
    // whether it is still empty or holds default values.
    bool fCreatedFile = false;
};
