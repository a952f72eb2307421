/*
 * Holds constant data only: one table whose rows each pair a control, named by a string, with the
 * part of it that takes a text and with the text's key and English wording. A control that needs
 * two texts has two rows, so a row is identified by control and target together. The table is an
 * inline constant, so every source file that includes it shares one copy.
 */
#pragma once
// The viewer window's texts: control name, translation key and English
// default, walked by renameGUI.

#include <array>

namespace viewer_texts {

// Tells rows of one control apart: empty_record_overview_btn has a Hint row and a Text row.
enum class Target { Text, Hint, Title };

struct Text {
    // A plain string the compiler cannot check against the real control, so renaming a control
    // means changing its rows here too.
    const char* control;
    Target target;
    // May equal the English wording, as for header1, or be a short identifier such as
    // shw_table_float.
    const char* key;
    const char* english;
};

// The size must follow the rows: a 27th row without raising 26 does not compile, while a removed
// row leaves a last entry with null pointers.
inline constexpr std::array<Text, 26> kTexts{{
    {"header1", Target::Text, "records read from device", "records read from device"},
    {"header2", Target::Text, "records read from file", "records read from file"},
    {"a_menuItem1", Target::Text, "ch_by_name", "enable / disable Channel by Name"},
    {"a_menuItem2", Target::Text, "ch_by_unit", "enable / disable Channel by Unit"},
    {"floating_CheckBox", Target::Text, "shw_table_float", "Show Tables in floating Window"},
    {"enable_all_btn", Target::Text, "enable_all", "Enable all"},
    {"expand_collapse_all_btn", Target::Hint, "expand_collapse", "Expand/Collapse Channel Tree-View"},
    {"empty_record_overview_btn", Target::Hint, "remove_chart", "Remove Data from Chart and Memory"},
    {"empty_record_overview_btn", Target::Text, "empty_rec_list", "Empty List"},
    {"record_overview_SpeedButton", Target::Text, "meas_data", "Measuring Data"},
    {"chart_tool_SpeedButton", Target::Text, "chart_tools", "Chart Tools"},
    {"table_view_SpeedButton", Target::Text, "data_table_view", "Data Table View"},
    {"fullscreen_button", Target::Text, "enable_fullscreen", "Enable Full Screen"},
    {"easy_print_btn", Target::Hint, "printing", "Print"},
    {"export_btn", Target::Hint, "export_data", "Export Data"},
    {"calc_list_tab", Target::Title, "wl_calc_list", "List of Water Level Calculations"},
    {"axis_sheet", Target::Title, "Axis", "Axis"},
    {"axis_color_sheet", Target::Title, "axis_color", "Axis Color"},
    {"time_axis_sheet", Target::Title, "time_axis", "Time Axis"},
    {"navigation_sheet", Target::Title, "navigation", "Navigation"},
    {"color_sheet", Target::Title, "chart_color", "Chart Color"},
    {"lock_icon", Target::Hint, "lock_hint", "set vertical axis  automatic scaling or fixed  min/max "},
    {"highLight_img", Target::Hint, "mouse_over", "enable / disable graph highlight  for onMouse over events"},
    {"repaint_img", Target::Hint, "repaint", "Repaint Graph"},
    {"reset_chart_box_btn", Target::Text, "reset_marker", "Reset Marker"},
    {"delta_title", Target::Text, "delta", "Difference"},
}};

} // namespace viewer_texts
