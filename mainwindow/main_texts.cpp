#include "main_texts.h"

#include "QUARLO_MAIN.h"
#include "caption_targets.h"
#include "observers.h"

#include "core/IniHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <qcustomplot.h>

namespace main_texts {

namespace {

// A row without a default takes the control's own caption as it was built.
const TextRow kRows[] = {
    // Main menu
    {"File1", "file", "File", TextRow::Kind::Text},
    {"Close1", "Close", "&Close", TextRow::Kind::Text},
    {"ShowLogFile1", "ShowLogFile", "ShowLogFile", TextRow::Kind::Text},
    {"read_data", "Read Data", nullptr, TextRow::Kind::Text},
    {"Scannow1", "Scan now", "Scan now", TextRow::Kind::Text},
    {"refreshtableofcontent1", "refresh", nullptr, TextRow::Kind::Text},
    {"selectallrecords1", "select rec", nullptr, TextRow::Kind::Text},
    {"read1", "read", nullptr, TextRow::Kind::Text},
    {"View1", "Graph", nullptr, TextRow::Kind::Text},
    {"WaterlevelGraf1", "Waterlevel Graph", nullptr, TextRow::Kind::Text},
    {"DataGraph1", "Data Graph  Viewer", "Data Graph  Viewer", TextRow::Kind::Text},
    {"Programming", "Programming", nullptr, TextRow::Kind::Text},
    {"ProgrammingOptions1", "Programming Options", "Programming Options", TextRow::Kind::Text},
    {"SimpleLogging1", "Simple Logging", "Simple Logging", TextRow::Kind::Text},
    {"EventControlledLogging1", "Event Logging", "Event Controlled Logging", TextRow::Kind::Text},
    {"WaterLevelConfiguration1", "WaterLevelConfiguration", "WaterLevelConfiguration", TextRow::Kind::Text},
    {"writeconfiguration1", "Write configuration", nullptr, TextRow::Kind::Text},
    {"StopRecord1", "Stop Record", "Stop Record", TextRow::Kind::Text},
    {"DeviceCalibration1", "dev_calib", "Device Calibration", TextRow::Kind::Text},
    {"ShowDataOverview1", "Data overview", nullptr, TextRow::Kind::Text},
    {"Updatelistofdataalreadyread1", "update list", "Update list of data already read", TextRow::Kind::Text},
    {"Database1", "database", "Database", TextRow::Kind::Text},
    {"SiteInfo1", "site_info", "Site Info", TextRow::Kind::Text},
    {"TALV21", "TALV2", "TALV2", TextRow::Kind::Text},
    {"treatdeviceasTALV2Logger1", "handle_TALV2", "Treat Device as TALV2-Logger", TextRow::Kind::Text},
    {"ShowDataTable1", "gsm_data_table", "Show Data Table", TextRow::Kind::Text},
    {"Settings1", "Settings", "Settings", TextRow::Kind::Text},
    {"General1", "General1", "General", TextRow::Kind::Text},
    {"Units2", "Units", "Units", TextRow::Kind::Text},
    {"ools1", "Tools", nullptr, TextRow::Kind::Text},
    {"FileConverter1", "file_converter", "Data Export Converter", TextRow::Kind::Text},
    {"WaterLevelConverter1", "wl_converter", "Water Level Converter", TextRow::Kind::Text},
    {"Support1", "support", "Support", TextRow::Kind::Text},
    {"RemoteDesktopISLOnline1", "islOnline", "Remote Desktop", TextRow::Kind::Text},
    {"OpenDownloadFolder1", "opendownload", "Open Download Folder", TextRow::Kind::Text},
    {"Configuration1", "config", "Configuration", TextRow::Kind::Text},
    {"SaveConfiguration1", "save_config", "Save Configuration", TextRow::Kind::Text},
    {"LoadConfiguration1", "load_config", "Load Configuration", TextRow::Kind::Text},
    {"Help1", "help", "Help", TextRow::Kind::Text},
    {"HelpIndex1", "helpindex", "Help Index", TextRow::Kind::Text},
    {"ContextHelp1", "contexthelp", "Context Help", TextRow::Kind::Text},
    {"CheckforUpdates1", "check4updates", "Check for Updates", TextRow::Kind::Text},
    {"ConfigureUpdateNotification1", "update_notification", nullptr, TextRow::Kind::Text},
    {"ShowLargeDisplay1", "show_large", "Show Online Display", TextRow::Kind::Text},
    // Read Data page, device list and page tabs
    {"dev_channel_title", "device channels", nullptr, TextRow::Kind::Text},
    {"voltage_lbl", "voltage", "voltage", TextRow::Kind::Text},
    {"battery_lbl", "battery", nullptr, TextRow::Kind::Text},
    {"working_dir_lbl", "Working Directory", nullptr, TextRow::Kind::Text},
    {"scan_button", "scan ports", "scan ports (F2)", TextRow::Kind::Text},
    {"refresh_btn", "refresh", "Refresh table of content", TextRow::Kind::Text},
    {"sel_all_btn", "sel records", nullptr, TextRow::Kind::Text},
    {"read_btn", "read", "read (F4)", TextRow::Kind::Text},
    {"read_Tab", "Read Data", "Read Data", TextRow::Kind::Text},
    {"write_Tab", "Programming", "Programming", TextRow::Kind::Text},
    {"dev_info_tab", "Device Identity", "Device Identity", TextRow::Kind::Text},
    {"battery_group_box", "bat_mem", nullptr, TextRow::Kind::Text},
    {"bat_lbl", "battery", nullptr, TextRow::Kind::Text},
    {"mem_title_lbl", "Memory size", nullptr, TextRow::Kind::Text},
    {"dev_id_groupbox", "Device Identity", "Device Identity", TextRow::Kind::Text},
    {"edit_dev_ID", "edit_dev_id", "Edit Device Identity", TextRow::Kind::Text},
    {"dev_comment_group_box", "Comment", "Device Comment", TextRow::Kind::Text},
    {"dummy_viewer_sheet", "graph_viewer_start", "Chart Viewer", TextRow::Kind::Text},
    {"auto_viewer_check", "auto_viewer_check", "Start Viewer after reading completed", TextRow::Kind::Text},
    // Programming pages
    {"write_2_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"write_3_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"write_4_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"write_5_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"write_event_without_wl", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"simple_tab", "Simple Logging", "Simple Logging", TextRow::Kind::Text},
    {"dev_mem_group", "Device Memory", "Device Memory", TextRow::Kind::Text},
    {"wiz_dev_mem_group", "Device Memory", "Device Memory", TextRow::Kind::Text},
    {"dev_clock_groupbox", "Device Clock", nullptr, TextRow::Kind::Text},
    {"synch_clock_check", "adjust", "adjust device clock according PC  clock", TextRow::Kind::Text},
    {"dev_time_read_lbl", "device_time", nullptr, TextRow::Kind::Text},
    {"wiz_dev_clock_groupbox", "Device Clock", nullptr, TextRow::Kind::Text},
    {"wiz_synch_clock_check", "adjust", "adjust device clock according PC  clock", TextRow::Kind::Text},
    {"wiz_dev_time_read_lbl", "device_time", nullptr, TextRow::Kind::Text},
    {"start_rec_Group", "Start Record", nullptr, TextRow::Kind::Text},
    {"warn_time", "start_time", "StartTime is in the past !", TextRow::Kind::Text},
    {"set_strt_time_btn", "set_start", "Start Time", TextRow::Kind::Text},
    {"set_strt_time_btn", "set_start_hint", "Set Start Time rounded to the next 15 Minutes", TextRow::Kind::Hint},
    {"start_rec_Group2", "Start Record", nullptr, TextRow::Kind::Text},
    {"warn_time2", "start_time", "StartTime is in the past !", TextRow::Kind::Text},
    {"set_strt_time_btn2", "set_start", "Start Time", TextRow::Kind::Text},
    {"set_strt_time_btn2", "set_start_hint", "Set Start Time rounded to the next 15 Minutes", TextRow::Kind::Hint},
    {"logging_mode_groupbox", "logging_mode", nullptr, TextRow::Kind::Text},
    {"logging_mode_groupbox2", "logging_mode", nullptr, TextRow::Kind::Text},
    {"logging_table_edit_Sheet", "logging_table", nullptr, TextRow::Kind::Text},
    {"logarithmic_sheet", "logarithmic", nullptr, TextRow::Kind::Text},
    {"table_mode", "logging_table", "Logging Table", TextRow::Kind::Text},
    {"table_mode2", "logging_table", "Logging Table", TextRow::Kind::Text},
    {"normal_mode", "Standard", "Standard", TextRow::Kind::Text},
    {"normal_mode2", "Standard", "Standard", TextRow::Kind::Text},
    {"selected_item_group", "selected_item_group", "Selected Table Item", TextRow::Kind::Text},
    {"count_title", "count_title", nullptr, TextRow::Kind::Text},
    {"total_time_title", "total_time_title", nullptr, TextRow::Kind::Text},
    {"sel_table_item_Sheet", "selected_item_group", nullptr, TextRow::Kind::Text},
    {"intervall_title", "intervall_title", "Interval", TextRow::Kind::Text},
    {"total_summary", "total_summary", nullptr, TextRow::Kind::Text},
    {"total_running_time_title", "total_running_time_title", nullptr, TextRow::Kind::Text},
    {"required_memory_title", "required_memory_title", nullptr, TextRow::Kind::Text},
    {"reset_loggingtable_btn", "reset_loggingtable_btn", nullptr, TextRow::Kind::Text},
    {"target_interval_title", "target_interval_title", nullptr, TextRow::Kind::Text},
    {"target_time_title", "target_time_title", nullptr, TextRow::Kind::Text},
    {"calc_exponent_btn", "calc_exponent_btn", nullptr, TextRow::Kind::Text},
    {"accept_table_btn", "accept_table_btn", "Accept Table", TextRow::Kind::Text},
    {"table_Chart", "table_Chart", "Logging Rate over Time", TextRow::Kind::ChartTitle},
    {"hand_start_check_table_logging", "hand_start", "Manual Start", TextRow::Kind::Text},
    {"hand_start_check_simple_logging", "hand_start", "Manual Start", TextRow::Kind::Text},
    {"enable_delay_check_simple_logging", "enable_delay", "Enable Delay", TextRow::Kind::Text},
    {"enable_delay_check_table_logging", "enable_delay", "Enable Delay", TextRow::Kind::Text},
    {"fxed_interval_box", "fixed_interval", "Measure Intervall", TextRow::Kind::Text},
    {"Fix_saveInterval_check", "use_fixed_inter", "Use fixed save Intervall", TextRow::Kind::Text},
    {"channel_group_box2", "Channels", "Channels", TextRow::Kind::Text},
    {"event_log_tab", "Event Logging", "Event controlled Logging", TextRow::Kind::Text},
    {"enable_eventcontrol", "enable_event", "Enable event controlled logging", TextRow::Kind::Text},
    {"event_detection_group", "Event Handling", "Event Handling", TextRow::Kind::Text},
    {"Event_Detection_Intervall_Lbl", "Event Detection Intervall", "Event Detection Intervall", TextRow::Kind::Text},
    {"event_lbl", "Event", "Event Type", TextRow::Kind::Text},
    {"trigger_CH_lbl", "trigger_Channel", "Trigger Channel", TextRow::Kind::Text},
    {"valu1_lbl", "Value 1", "Value 1", TextRow::Kind::Text},
    {"valu2_lbl", "Value 2", "Value 2", TextRow::Kind::Text},
    {"explain_event_btn", "explanation", "Explanation", TextRow::Kind::Text},
    {"meanvalue_Group", "Meanvalue ", "Mean Value", TextRow::Kind::Text},
    {"mean_value_lbl", "calc_mean", "use X values monitored in 1 sec  interval", TextRow::Kind::Text},
    {"enable_rec_intervall_check", "enable_rec_interval_on_event", "Enable  Recording Intervall after Event", TextRow::Kind::Text},
    {"rec_event_lbl", "rec_interval_on_event", "Recording Intervall after Event", TextRow::Kind::Text},
    {"WL_config_tab", "Water Level Configuration", "Water Level Configuration", TextRow::Kind::Text},
    {"wl_config_check", "Enable WaterLevel Configuration", "Enable WaterLevel Configuration", TextRow::Kind::Text},
    {"conversion_GroupBox", "Conversion to", "Conversion to", TextRow::Kind::Text},
    {"waterlevel_graf_btn", "wl_graf", "show waterlevel graph", TextRow::Kind::Text},
    {"wiz_show_wl_graph_btn", "wl_graf", nullptr, TextRow::Kind::Text},
    {"standard_WL_group", "Standard Waterlevel Configuration", "Standard Waterlevel Configuration", TextRow::Kind::Text},
    {"offset_lbl", "Offset", "Offset", TextRow::Kind::Text},
    {"density_lbl", "Density", "Density", TextRow::Kind::Text},
    {"reference_level_lbl", "Reference Level", nullptr, TextRow::Kind::Text},
    {"Water_Surface_lbl", "Water Surface", nullptr, TextRow::Kind::Text},
    {"sea_level_lbl", "Sea Level", nullptr, TextRow::Kind::Text},
    {"overstort_group", "Overstort Calculation", "Overstort Calculation", TextRow::Kind::Text},
    {"Formfactor_lbl", "Form Factor", "Form Factor", TextRow::Kind::Text},
    {"offset_lbl2", "Offset", "Offset", TextRow::Kind::Text},
    {"density_lbl2", "Density", "Density", TextRow::Kind::Text},
    {"event_lbl_2", "Event", nullptr, TextRow::Kind::Text},
    {"trigger_CH_lbl_2", "trigger_Channel", nullptr, TextRow::Kind::Text},
    {"valu1_lbl_2", "Value 1", "Value 1", TextRow::Kind::Text},
    {"valu2_lbl_2", "Value 2", "Value 2", TextRow::Kind::Text},
    {"valu3_lbl", "Value 3", "Value 3", TextRow::Kind::Text},
    {"overstort_help_btn", "explanation", "Explanation", TextRow::Kind::Text},
    {"schema_lbl", "Schema", nullptr, TextRow::Kind::Text},
    // Wizard pages
    {"wiz_menu_read", "wiz_menu_read", nullptr, TextRow::Kind::Text},
    {"wiz_menu_prog", "wiz_menu_prog", nullptr, TextRow::Kind::Text},
    {"wiz_menu_chart", "wiz_menu_chart", nullptr, TextRow::Kind::Text},
    {"wiz_menu_online", "wiz_menu_online", nullptr, TextRow::Kind::Text},
    {"wiz_menu_db", "wiz_menu_db", nullptr, TextRow::Kind::Text},
    {"wiz_menu_convert", "wiz_menu_convert", nullptr, TextRow::Kind::Text},
    {"wiz_menu_usb", "wiz_menu_USB", nullptr, TextRow::Kind::Text},
    {"check_dev_lbl", "check_dev_lbl", nullptr, TextRow::Kind::Text},
    {"cur_val_title", "cur_val_title", "Snap-Shot Channel Values", TextRow::Kind::Text},
    {"device_status_title", "device_status_title", "Device Status", TextRow::Kind::Text},
    {"read_frm_dev_lbl", "read_frm_dev_lbl", nullptr, TextRow::Kind::Text},
    {"wiz_read_last_rec_btn", "wiz_read_last_rec_btn", "Read Newest Record", TextRow::Kind::Text},
    {"wiz_read_several_records", "wiz_read_several_records", "Table of Content", TextRow::Kind::Text},
    {"wiz_scan_btn", "scan ports", "scan ports (F2)", TextRow::Kind::Text},
    {"wiz_read_btn", "read", "read (F3)", TextRow::Kind::Text},
    {"pgm_device_lbl", "pgm_device_lbl", nullptr, TextRow::Kind::Text},
    {"log_inter_lbl", "log_inter_lbl", nullptr, TextRow::Kind::Text},
    {"strt_time_lbl", "strt_time_lbl", nullptr, TextRow::Kind::Text},
    {"wiz_warn_time", "start_time", "StartTime is in the past !", TextRow::Kind::Text},
    {"wiz_set_strt_time_btn", "set_start", "Start Time", TextRow::Kind::Text},
    {"wiz_set_strt_time_btn", "set_start_hint", "Set Start Time rounded to the next 15 Minutes", TextRow::Kind::Hint},
    {"start_mode_group", "Start Record", "Start Record", TextRow::Kind::Text},
    {"wiz_pls_wait_lbl", "wiz_pls_wait_lbl", "Please wait detecting device/(devices) !", TextRow::Kind::Text},
    {"wiz_edit_dev_id_btn", "Device Identity", nullptr, TextRow::Kind::Text},
    {"wiz_Fix_saveInterval_check", "use_fixed_inter", "Use fixed save Intervall", TextRow::Kind::Text},
    {"wiz_write_simple_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"wiz_continue_advanced_settings_btn", "cfg_advanced", nullptr, TextRow::Kind::Text},
    {"wiz_enable_and_cfg_event_check", "wiz_cfg_event", "Enabling and Configuring Event Controlled Logging", TextRow::Kind::Text},
    {"wiz_enable_and_cfg_WL_check", "wiz_wl_cfg", "Configuring Waterlevel Parameters", TextRow::Kind::Text},
    {"WIZ_Event_Detection_Intervall_Lbl", "Event Detection Intervall", nullptr, TextRow::Kind::Text},
    {"WIZ_event_lbl", "Event", nullptr, TextRow::Kind::Text},
    {"WIZ_trigger_CH_lbl", "trigger_Channel", nullptr, TextRow::Kind::Text},
    {"WIZ_valu1_lbl", "Value 1", nullptr, TextRow::Kind::Text},
    {"WIZ_valu2_lbl", "Value 2", nullptr, TextRow::Kind::Text},
    {"wiz_meanvalue_Group", "Meanvalue ", nullptr, TextRow::Kind::Text},
    {"wiz_mean_value_lbl", "calc_mean", nullptr, TextRow::Kind::Text},
    {"wiz_enable_rec_intervall_check", "enable_rec_interval_on_event", "Enable  Recording Intervall after Event", TextRow::Kind::Text},
    {"wiz_rec_event_lbl", "rec_interval_on_event", nullptr, TextRow::Kind::Text},
    {"WIZ_wl_config_check", "Enable WaterLevel Configuration", "Enable WaterLevel Configuration", TextRow::Kind::Text},
    {"WIZ_conversion_GroupBox", "Conversion to", nullptr, TextRow::Kind::Text},
    {"WIZ_install_length_B_lbl", "inst_B", nullptr, TextRow::Kind::Text},
    {"WIZ_height_A_lbl", "inst_A", nullptr, TextRow::Kind::Text},
    {"WIZ_offset_lbl", "Offset", nullptr, TextRow::Kind::Text},
    {"WIZ_density_lbl", "Density", nullptr, TextRow::Kind::Text},
    {"WIZ_reference_level_lbl", "Reference Level", nullptr, TextRow::Kind::Text},
    {"WIZ_Water_Surface_lbl", "Water Surface", nullptr, TextRow::Kind::Text},
    {"WIZ_sea_level_lbl", "Sea Level", nullptr, TextRow::Kind::Text},
    {"wiz_write_wl_config_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"wiz_write_overstort_btn", "Write configuration", "Write configuration", TextRow::Kind::Text},
    {"wiz_Formfactor_lbl", "Form Factor", nullptr, TextRow::Kind::Text},
    {"wiz_form_width_lbl", "Form Width", nullptr, TextRow::Kind::Text},
    {"wiz_offset_lbl2", "Offset", nullptr, TextRow::Kind::Text},
    {"wiz_density_lbl2", "Density", nullptr, TextRow::Kind::Text},
    {"wiz_event_lbl_2", "Event", nullptr, TextRow::Kind::Text},
    {"wiz_trigger_CH_lbl_2", "trigger_Channel", nullptr, TextRow::Kind::Text},
    {"wiz_valu1_lbl_2", "Value 1", nullptr, TextRow::Kind::Text},
    {"wiz_valu2_lbl_2", "Value 2", nullptr, TextRow::Kind::Text},
    {"wiz_valu3_lbl", "Value 3", nullptr, TextRow::Kind::Text},
    {"wiz_overstort_help_btn", "explanation", nullptr, TextRow::Kind::Text},
    {"wiz_schema_lbl", "Schema", nullptr, TextRow::Kind::Text},
    {"wiz_read_time_again_btn", "read_dev_time", "Read Time form Device Clock", TextRow::Kind::Hint},
    {"inspect", "inspect", nullptr, TextRow::Kind::Text},
    {"wiz_channel_online", "Channels", nullptr, TextRow::Kind::Text},
    {"clear_wiz_online_chart_btn", "clear_wiz_online_chart", nullptr, TextRow::Kind::Text},
    {"auto_wiz_online", "auto", nullptr, TextRow::Kind::Text},
    {"wiz_online_table_btn", "wiz_online_table", nullptr, TextRow::Kind::Text},
    {"Scale_wiz_online", "Scale_wiz_online", nullptr, TextRow::Kind::Text},
    {"conductivity_chart_btn", "conductivity", nullptr, TextRow::Kind::Text},
    {"serach_data_lbl", "Search Data", nullptr, TextRow::Kind::Text},
    {"scan_hd_btn", "scan_hd_btn", nullptr, TextRow::Kind::Text},
    {"conv_data_lbl", "conv_data_lbl", nullptr, TextRow::Kind::Text},
    // COM-port page of the wizard
    {"autoprobe_Group", "autoprobe_Group", "Behaviour at startup", TextRow::Kind::Text},
    {"bahaviour_startup_label", "enableautoprobe", "do wish to enable the ComPort Autoprobe function at startup ?", TextRow::Kind::Text},
    {"device_change_Group", "device_change_Group", "Behaviour during program execution", TextRow::Kind::Text},
    {"behaviour_device_detection_label", "enabledevicechange", nullptr, TextRow::Kind::Text},
    {"default_com_group", "Default Com Port", "Default COM-Port", TextRow::Kind::Text},
    {"enable_default_com", "manual_com", "Use manually set COM-Port only", TextRow::Kind::Text},
    {"avail_tit_lbl", "com_found", "COM-Ports found on this Computer", TextRow::Kind::Text},
    {"wiz_update_comlist_btn", "update_list", "Refresh List", TextRow::Kind::Text},
    // Conductivity controls
    {"conductivity_measrange_group", "conductivity_measrange_group", nullptr, TextRow::Kind::Text},
    {"conductivity_meas_range_title", "conductivity_meas_range", "Conductivity Sensor Measuring Range", TextRow::Kind::Text},
    {"call_conductivity_form_btn", "set_range", "Set Range", TextRow::Kind::Text},
    {"conductivity_calib_Sheet", "Conductivity_Sensor_Settings", "Conductivity Sensor Settings", TextRow::Kind::Text},
    {"curr_dev_settings_Box", "curr_dev_settings_Box", "Conductivity Sensor Settings", TextRow::Kind::Text},
    {"conductivity_meas_range_title2", "conductivity_meas_range", nullptr, TextRow::Kind::Text},
    {"set_cond_range_lbl", "set_cond_range_btn", "Set Measuring Range", TextRow::Kind::Text},
    {"set_temp_coeff_media_lbl", "set_temp_coeff_media", "Set Temperature Coefficient of Media", TextRow::Kind::Text},
    {"conductivity_calibration_lbl", "conductivity_calibration", "Conductivity Calibration", TextRow::Kind::Text},
    {"Temperature_Coefficent_Media_Title", "Temperature_Coefficent_Media_Title", nullptr, TextRow::Kind::Text},
    {"cell_constant_title", "Cell-Constant", nullptr, TextRow::Kind::Text},
    {"Conductivity_corrections_group", "Conductivity_corrections", "Conductivity Sensor Correction Factors", TextRow::Kind::Text},
    {"factory_reset_lbl", "factory_reset", "Factory Reset", TextRow::Kind::Text},
    {"pls_wait_lbl", "pls_wait", "Please wait", TextRow::Kind::Text},
    {"com_in_progress_lbl", "com_progress", "Communication with conductivity sensor in progress............", TextRow::Kind::Text},
};

// Texts built of a translated part and fixed parts around it.
struct Composed {
    const char* control;
    const char* key;
    const char* def;
    const char* before;
    const char* after;
};
const Composed kComposed[] = {
    {"Data1", "site_info", "Site Info", nullptr, nullptr}, // completed below with "Data stored"
    {"install_length_B_lbl", "inst_B", "Installation Length", "", " (B)"},
    {"WIZ_install_length_B_lbl", "inst_B", "Installation Length (B)", "", ""},
    {"height_A_lbl", "inst_A", "Height of wellhead above sea level", "", " (A)"},
    {"WIZ_height_A_lbl", "inst_A", "Height of wellhead above sea level (A)", "", ""},
    {"form_width_lbl", "Form Width", "Form Width", "", " (b)"},
    {"wiz_form_width_lbl", "Form Width", "Form Width (b)", "", ""},
    {"wiz_back1_btn", "back", "Back", "< ", ""},
    {"wiz_back_2", "back", "Back", "< ", ""},
    {"wiz_back_3", "back", "Back", "< ", ""},
    {"wiz_back_4", "back", "Back", "< ", ""},
    {"wiz_back_5", "back", "Back", "< ", ""},
    {"wiz_back_6", "back", "Back", "< ", ""},
    {"wiz_back_7", "back", "Back", "< ", ""},
    {"wiz_back_8", "back", "Back", "< ", ""},
    {"wiz_back_10", "back", "Back", "< ", ""},
    {"wiz_back_11", "back", "Back", "< ", ""},
    {"wiz_back_12", "back", "Back", "< ", ""},
    {"next1", "next", "Next", "", " >"},
    {"next2", "next", "Next", "", " >"},
    {"next3", "next", "Next", "", " >"},
    {"next4", "next", "Next", "", " >"},
    {"next5", "next", "Next", "", " >"},
    {"next6", "next", "Next", "", " >"},
    {"next7", "next", "Next", "", " >"},
    {"whats_next_lbl", "what_next", "What would you like to do next", "", " ?"},
    {"whats_next_lbl2", "what_next", "What would you like to do next", "", " ?"},
    {"corr_range1_title", "range", "Range", "", " 1 :"},
    {"corr_range2_title", "range", "Range", "", " 2 :"},
    {"corr_range3_title", "range", "Range", "", " 3 :"},
    {"corr_range4_title", "range", "Range", "", " 4 :"},
};

struct Step {
    const char* key;
    const char* def;
    const char* suffix;
};
// The programming wizard's step list, column 1 rows 0 to 11 (row 2 joins two keys).
const Step kSteps[] = {{"scan_ch", "Scanning Channels", ""},
                       {"sel_ch", "Select Channels", ""},
                       {"sel_startmode", "Select Start Mode", ""},
                       {"set_log_speed", "Set Logging Speed", ""},
                       {"dev_settings", "Device Settings", ""},
                       {"wl_and_event", "Waterlevel / Event Controlled Log.", ""},
                       {"wiz_event1", "Event Detection Speed", ""},
                       {"wiz_event_type", "Event Type", ""},
                       {"wiz_record_after_event", "Logging Speed on Event", ""},
                       {"wiz_write_event_ctrl_logging", "Write Configuration to Device", ""},
                       {"wiz_WL", "Water Level Configuration", " 1"},
                       {"wiz_WL", "Water Level Configuration", " 2"}};

struct Tip {
    const char* picture;
    const char* title_key;
    const char* title_def;
    const char* tip_key;
    const char* tip_def;
};
const Tip kTileTips[] = {
    {"wiz_menu_read_img", "Reading Data", "Reading Data", "read_data_wizard", "This starts the wizard to read stored data from device"},
    {"wiz_menu_prog_img", "pgm_device", "Programming Device", "wiz_pgm_dev", "This wizard helps you to program a logger device"},
    {"wiz_menu_chart_img", "chart_tip", "Chart", "insp_data", "This starts the Chart Viewer to inspect data files"},
    {"wiz_menu_online_img", "Online Chart", "Online Chart", "online_tip",
     "This starts a online chart displaying measurements directly read from device"},
    {"wiz_menu_db_img", "Stored Data", "Stored Data", "find", "Find Logger Data and Measurements stored on your Computer"},
    {"wiz_menu_convert_img", "Convert Data", "Convert Data", "conv_files", "Convert Files and store Data in ASCII Format"},
    {"wiz_menu_usb_img", "Communication Ports", "Communication Ports", "sel_port",
     "Select a specific USB/Serial Port or enable automatic detection"},
    {"wiz_menu_checkstatus_img", "Check Device Status", "Check Device Status", "chk_if_running",
     "Detect if a Record is running, Check Logging Regime and retrive a snapshot of current Channel Values"},
};
const Tip kConductivityTips[] = {
    {"conductivity_set_range_img", "set_cond_range_btn", "Set Measuring Range Conductivity", "choose_range",
     "Choose one of the four available conductivity measuring ranges"},
    {"conductivity_temperature_coeff_img", "Temperature_Coefficent_Media_Title", "Temperature Coefficent Media",
     "adjust_coeff", "Adjust the temperature coefficent of the liquid media"},
    {"conductivity_calibration_img", "conductivity_calib", "Conductivity Calibration", "execute_calib",
     "Perform calibration of conductivity sensor for one or all available measuring ranges"},
    {"factory_reset_Img", "factory_reset", "Factory Reset", "explain_reset", "You can init the device to recover factory settings"},
};

struct ListItem {
    const char* key;
    const char* def;
};
const ListItem kMemoryModes[] = {{"endless", "endless (circular memory)"}, {"linear", "linear (record stops at end of memory)"}};
const ListItem kStartModes[] = {{"immediately", "immediately when writing config"}, {"certain", "certain date and time"}};
const ListItem kEventTypes[] = {{"event_type1", "Intervall"},
                                {"event_type2", "On @ Value1 / Off @ Value2"},
                                {"event_type3", "Save if delta CH > Value 1"},
                                {"event_type4", "Start Rec when CH > Value 1"},
                                {"event_type5", "Start Rec when CH < Value 1"}};
const ListItem kConversions[] = {{"conv1", "Height of water (E)"},
                                 {"conv2", "Depth to water (F)"},
                                 {"conv3", "Height of water above Sea Level (G)"},
                                 {"conv4", "Flow / Calculation of Overfall"}};
const ListItem kYesNo[] = {{"yes", "YES"}, {"no", "NO"}};

template <std::size_t N> QStringList texts(const ListItem (&items)[N])
{
    QStringList out;
    for (const ListItem& i : items)
        out.append(tr_(i.key, i.def));
    return out;
}

// The window's objects by name, gathered in one walk of its tree: a walk per caption cost the
// captions times the objects at each showing of the window and each change of language.
class Controls {
public:
    explicit Controls(Tmain_Form& f)
        : f_window(f)
    {
        for (QObject* o : f.findChildren<QObject*>())
            if (!o->objectName().isEmpty())
                f_named[o->objectName()].append(o);
        for (const auto& [name, built] : kCaptionBuiltAs)
            f_named[QLatin1String(name)].append(f_named.value(QLatin1String(built)));
    }
    QList<QObject*> operator()(const char* name) const
    {
        QList<QObject*> out;
        for (const QPointer<QObject>& o : f_named.value(QLatin1String(name)))
            if (o && of_window(o, f_window))
                out.append(o);
        return out;
    }
    template <typename T> QList<T*> of(const char* name) const
    {
        QList<T*> out;
        for (QObject* o : (*this)(name))
            if (auto* t = qobject_cast<T*>(o))
                out.append(t);
        return out;
    }

private:
    const QWidget& f_window;
    QHash<QString, QList<QPointer<QObject>>> f_named;
};

// Refills a combo box in the new language, its selected entry kept (none: the first): a list
// re-captioned after Settings' OK still holds what the next write sends. As a programmed change
// of a list, the refill runs no change handler of the page.
void refill(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    const int index = box->currentIndex();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(std::max(index, 0));
}

// Re-captions the radio buttons of a group, in order; the checked one stays checked.
void refill(QGroupBox* group, const QStringList& items)
{
    const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size() && i < items.size(); ++i)
        buttons[i]->setText(items[i]);
}

void register_tips(T_btn_observer* observer, const Controls& controls, const Tip* tips, std::size_t n)
{
    if (!observer)
        return;
    for (std::size_t i = 0; i < n; ++i)
        for (QWidget* picture : controls.of<QWidget>(tips[i].picture)) {
            // Registering again replaces the texts of the language before.
            observer->un_register_btn(picture);
            observer->register_btn(picture, 1, tr_(tips[i].tip_key, tips[i].tip_def),
                                   tr_(tips[i].title_key, tips[i].title_def));
            observer->btn_show_tool_tip(picture, true);
        }
    observer->hide_all_btn();
}

} // namespace

bool of_window(const QObject* o, const QWidget& window)
{
    for (; o; o = o->parent())
        if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow() && !qobject_cast<const QMenu*>(w))
            return w == &window;
    return false;
}

QList<QObject*> caption_targets(Tmain_Form& form, const char* control)
{
    return Controls(form)(control);
}

const TextRow* text_rows(std::size_t& count)
{
    count = std::size(kRows);
    return kRows;
}

QString caption_of(const QObject* o)
{
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<const QMenu*>(o))
        return m->title();
    if (auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto* w = qobject_cast<const QWidget*>(o))
        if (auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
                return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
    return {};
}

void set_caption(QObject* o, TextRow::Kind kind, const QString& text)
{
    if (kind == TextRow::Kind::Hint) {
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setToolTip(text);
        return;
    }
    if (kind == TextRow::Kind::ChartTitle) {
        if (auto* plot = qobject_cast<QCustomPlot*>(o))
            for (int i = 0; i < plot->plotLayout()->elementCount(); ++i)
                if (auto* title = qobject_cast<QCPTextElement*>(plot->plotLayout()->elementAt(i)))
                    title->setText(text);
        return;
    }
    if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* w = qobject_cast<QWidget*>(o))
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setTabText(tabs->indexOf(w), text);
}

void rename_gui(Tmain_Form& f)
{
    TIniHandler& ini = TIniHandler::getInstance();
    TTranslator& tr = TTranslator::getInstance();
    tr.setLanguage(ini.Language());
    const Controls controls(f);
    // The lists with long entries are widened again once they hold the new texts.
    const char* const widened[] = {"event_type_combo", "WIZ_event_type_combo", "conversion_combo", "WIZ_conversion_combo"};
    T_ComboBox_Observer& combos = T_ComboBox_Observer::getInstance();
    for (const char* name : widened)
        for (QComboBox* c : controls.of<QComboBox>(name))
            combos.un_register_combobox(c);
    f.setWindowTitle(QStringLiteral("Quarlo ") + main_const::version);

    for (const TextRow& row : kRows)
        for (QObject* o : controls(row.control)) {
            // The caption a control was built with is its English default.
            const char* property = row.kind == TextRow::Kind::Hint ? "quarlo_design_hint" : "quarlo_design_text";
            if (!o->property(property).isValid())
                o->setProperty(property, row.kind == TextRow::Kind::Hint && qobject_cast<QWidget*>(o)
                                             ? qobject_cast<QWidget*>(o)->toolTip()
                                             : caption_of(o));
            const QString def = row.def ? QString::fromUtf8(row.def) : o->property(property).toString();
            set_caption(o, row.kind, tr.translate(QString::fromLatin1(row.key), def));
        }
    for (const Composed& c : kComposed)
        for (QObject* o : controls(c.control)) {
            QString text = QString::fromUtf8(c.before) + tr_(c.key, c.def) + QString::fromUtf8(c.after);
            if (qstrcmp(c.control, "Data1") == 0)
                text = tr_("Data stored", "Data") + QStringLiteral(" / ") + tr_(c.key, c.def);
            set_caption(o, TextRow::Kind::Text, text);
        }
    for (QObject* o : controls("About1"))
        set_caption(o, TextRow::Kind::Text,
                    tr_("about", "About") + QLatin1Char(' ') + ini.manufact() + QStringLiteral(" Quarlo ") + main_const::version);
    for (QObject* o : controls("channel_start_Sheet"))
        set_caption(o, TextRow::Kind::Text, tr_("Channels", "Channels") + QStringLiteral(" / ") + tr_("Start Record", "Start Record"));
    for (QObject* o : controls("online_graph_title"))
        set_caption(o, TextRow::Kind::Text,
                    tr_("FilterFloatingAverage", "Online Graph -> Filter Floating Average") + QStringLiteral(" = ") +
                        QString::number(ini.filter()));

    // The fixed lists in the new language, each keeping its selection.
    for (const char* name : {"dev_mem_group", "wiz_dev_mem_group"})
        for (QGroupBox* g : controls.of<QGroupBox>(name))
            refill(g, texts(kMemoryModes));
    for (const char* name : {"autoprobe_Group", "device_change_Group"})
        for (QGroupBox* g : controls.of<QGroupBox>(name))
            refill(g, texts(kYesNo));
    for (const char* name : {"start_meas_ComboBox", "start_meas_ComboBox2"})
        for (QComboBox* c : controls.of<QComboBox>(name))
            refill(c, texts(kStartModes));
    for (const char* name : {"event_type_combo", "WIZ_event_type_combo", "event_type_combo2"})
        for (QComboBox* c : controls.of<QComboBox>(name))
            refill(c, texts(kEventTypes));
    // Both conversion lists take the entry of the programming page's list.
    const QList<QComboBox*> conversion = controls.of<QComboBox>("conversion_combo");
    const int conversion_index = conversion.isEmpty() ? 0 : std::max(conversion.first()->currentIndex(), 0);
    for (const char* name : {"conversion_combo", "WIZ_conversion_combo"})
        for (QComboBox* c : controls.of<QComboBox>(name)) {
            const QSignalBlocker quiet(c);
            c->clear();
            c->addItems(texts(kConversions));
            c->setCurrentIndex(conversion_index);
        }
    for (QTreeWidget* list : {f.Record_overview1, f.Record_overview2}) {
        if (!list)
            continue;
        QString size = tr_("Size", "Size");
        if (list == f.Record_overview1)
            size += QStringLiteral(" %");
        list->setHeaderLabels({tr_("Rec No", "Rec No"), tr_("Start Date", "Start Date"), tr_("Start Time", "Start Time"), size});
    }
    if (f.device_listview)
        f.device_listview->setHeaderLabels({tr_("COM_Port", "COM Port"), tr_("device", "device"), tr_("Identity", "Identity"),
                                            tr_("device detected", "device detected"), tr_("Activate", "Activate")});
    for (QTableWidget* grid : controls.of<QTableWidget>("pgm_grid")) {
        grid->setColumnWidth(0, 50);
        grid->setColumnWidth(1, 250);
        for (int r = 0; r < int(std::size(kSteps)) && r < grid->rowCount(); ++r) {
            QString text = tr_(kSteps[r].key, kSteps[r].def) + QString::fromLatin1(kSteps[r].suffix);
            if (r == 2)
                text += QStringLiteral(" / ") + tr_("set_start_t", "Set Start Time");
            if (!grid->item(r, 1))
                grid->setItem(r, 1, new QTableWidgetItem);
            grid->item(r, 1)->setText(text);
        }
    }
    // A toggle's caption names what a press does now, in the new language.
    f.show_online_captions(f.online_mode);
    f.show_device_range_caption();
    register_tips(f.A_btn_observer.get(), controls, kTileTips, std::size(kTileTips));
    register_tips(f.conductivity_btn_observer.get(), controls, kConductivityTips, std::size(kConductivityTips));
    for (const char* name : widened)
        for (QComboBox* c : controls.of<QComboBox>(name))
            combos.register_combobox(c);
    combos.check_all_boxes();
}

} // namespace main_texts
