/*
 * Runs the dialog that loads one or two recordings, computes water levels from their pressures and
 * exports them. Opening a file goes through load_file and show_configuration into the parameter
 * fields, then init_single_file_checks chooses the pressure boxes and may ask for a second
 * recording. Converting reads the fields back, computes the levels into the first recording, shows
 * them and hands the recordings to the export engine. f_params holds the values in use and
 * f_original those loaded, and their difference drives the change markers. f_filling and
 * temp_disable_checkbox_activity tell the window's own changes from the user's.
 */
#include "wl_convert_form.h"

#include "export_build.h"
#include "text_converter_embeded.h"
#include "wl_units.h"

#include "core/FormatSettings.h"
#include "core/input_fields.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/WorkingDirHandler.h"
#include "core/YUtils.h"
#include "core/delimited_text.h"
#include "core/logFile.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/recording_kind.h"
#include "data/wl_calculation.h"
#include "data/wl_pictures.h"
#include "data/wz5_header.h"
#include "platform/opener.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include "device/user_meas_captions.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Export boxes per recording; box ch stands for bit ch, 0 to 14, of the recording's channel words.
constexpr int kChannels = 15;
constexpr int kConversions = 4;
// Index of the overflow entry in kConvKeys and the value T_WL_Parameters::conversion has for it.
// The conversions below it, 0 to 2, are the ones that use B and A.
constexpr int kOverflow = 3;
// Last resort for gravity in convert_clicked, in m/s², when neither the window's own value nor the
// configured one is above 0.
constexpr double kStandardGravity = 9.80665;
// The order is part of the data: the list index is stored as the conversion number and passed on
// to the calculation and the export, so an entry can't be moved alone.
const char* const kConvKeys[kConversions][2] = {{"conv1", "Height of water (E)"},
                                                {"conv2", "Depth to water (F)"},
                                                {"conv3", "Height of water above Sea Level (G)"},
                                                {"conv4", "Overstort Calculation"}};
// kEventOnOff is an index into this list, so the two change together.
const char* const kEventItems[] = {"Intervall", "On @ Value1 / Off @ Value2", "Save if delta CH > Value 1",
                                   "Start Rec when CH > Value 1", "Start Rec when CH < Value 1"};
constexpr int kEventOnOff = 1;
// Sub-pages of "Channels": the one- and two-recording channel pages, then the information pages.
constexpr int kOneRecordingPage = 0;
// The page numbers follow the order of the addTab calls on channel_pages in build; a page inserted
// there shifts them.
constexpr int kTwoRecordingPage = 1;
constexpr int kInfoPage1 = 2;
constexpr int kInfoPage2 = 3;
// Tree position = format ordinal.
const char* const kFormatNodes[kFormatCount] = {"XLS Excel", "XL Excel", "CSV-1", "CSV-2",  "XML Delft FEWS", "Hydras",
                                                "TNO",       "Wiski",    "BNA",   "GWBase", "AquaInfo"};

// Only the channel page that fits the loaded recordings shows its tab.
void show_channel_page(QTabWidget* pages, bool two)
{
    // The tabs are shown and hidden first and the page chosen last, because Qt moves the current
    // index by itself when the current tab is hidden.
    pages->setTabVisible(kTwoRecordingPage, two);
    pages->setTabVisible(kOneRecordingPage, !two);
    pages->setCurrentIndex(two ? kTwoRecordingPage : kOneRecordingPage);
}


// Gives a widget its object name and returns it, so that creating and naming fit in one
// expression. rename_gui finds many labels and groups by these names and uses the result
// unchecked; a name changed in build alone gives a null pointer there.
template <typename W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A typed number; empty text is 0, text that is no number nothing.
std::optional<double> typed_number(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return EditValue(text);
}

// Whether two lengths differ by what the fields can show.
bool differs(double a, double b, double scale, int decimals)
{
    // The limit is half a step of the last shown digit. With scale 100 and one decimal, 0.004 m
    // becomes 0.4 and exceeds 0.05, so it counts as a change; 0.0004 m becomes 0.04 and does not.
    // Without this, the rounding of the display would count as an edit.
    return std::fabs(a - b) * scale >= 0.5 * std::pow(10.0, -decimals);
}

// Composes the object name of an export box: "double_CH", 3 and "_dev1" give
// "double_CH3_check_dev1".
QString box_name(const char* stem, int ch, const char* suffix = "")
{
    // The fourth export box of the one-recording page carries a lower-case "ch".
    if (QLatin1String(stem) == QLatin1String("single_CH") && ch == 4)
        return QStringLiteral("single_ch4_check");
    return QLatin1String(stem) + QString::number(ch) + QLatin1String("_check") + QLatin1String(suffix);
}

// The channel of a file's pressure boxes (P1-P2 0, P1 1, P2 2), the last checked
// winning; -1 when none is checked.
int pressure_channel(const std::array<QCheckBox*, 3>& boxes)
{
    int ch = -1;
    for (int i = 0; i < 3; ++i)
        if (boxes[std::size_t(i)]->isChecked())
            ch = i;
    return ch;
}
} // namespace

// The parameters start from the configured density, and f_original is set equal to them so that no
// change is reported before a file is loaded. rename_gui must follow build, as it writes to the
// widgets made there.
Twl_converter::Twl_converter(Tembeded_text_converter& converter, QWidget* parent)
    : QDialog(parent), f_converter(converter)
{
    setObjectName(QStringLiteral("wl_converter"));
    TIniHandler& ini = TIniHandler::getInstance();
    f_gravity = ini.G();
    f_params.density = ini.density();
    f_original = f_params;
    build();
    rename_gui();
}

Twl_converter::~Twl_converter() = default;

// Creates the widgets once, in four pages, and connects them. Captions are mostly left empty here
// because rename_gui sets them in the current language, also when the window is shown again.
// Widgets put into a layout get their parent from it, so Qt deletes them with the dialog.
void Twl_converter::build()
{
    auto* top = new QVBoxLayout(this);
    pages = named(new QTabWidget, QStringLiteral("pages"));
    top->addWidget(pages, 1);

    // Page "File".
    auto* file = named(new QWidget, QStringLiteral("file_tab"));
    auto* fl = new QGridLayout(file);
    open_btn = named(new QPushButton, QStringLiteral("open_btn"));
    convert_btn = named(new QPushButton, QStringLiteral("convert_btn"));
    unlock_btn = named(new QPushButton, QStringLiteral("unlock_btn"));
    converter_btn = named(new QPushButton, QStringLiteral("converter_btn"));
    // Stays off until load_file has a recording whose levels can be computed.
    convert_btn->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {open_btn, convert_btn, unlock_btn, converter_btn})
        buttons->addWidget(b);
    buttons->addStretch();
    fl->addLayout(buttons, 0, 0, 3, 1);
    wl_lbl = named(new QLabel, QStringLiteral("wl_lbl"));
    fl->addWidget(wl_lbl, 0, 1);
    conversion_group = named(new QGroupBox, QStringLiteral("conversion_group"));
    auto* cg = new QHBoxLayout(conversion_group);
    conversion_list = named(new QComboBox, QStringLiteral("conversion_list"));
    cg->addWidget(conversion_list, 1);
    fl->addWidget(conversion_group, 1, 1);
    standard_group = named(new QGroupBox, QStringLiteral("standard_group"));
    auto* sg = new QGridLayout(standard_group);
    // This order, B, A, offset, density, is shared by f_text_is_value, the param_lbl_ names, the
    // captions in rename_gui and the arrays in read_parameter_fields. Change them together.
    const std::array<QLineEdit**, 4> edits{&length_B_ed, &height_A_ed, &offset_ed, &density_ed};
    const char* const editNames[] = {"length_B_ed", "height_A_ed", "offset_ed", "density_ed"};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        *edits[i] = named(new QLineEdit, QLatin1String(editNames[i]));
        (*edits[i])->setValidator(nullptr);
        // Works on key presses; whether the finished text is a number is decided in
        // read_parameter_fields.
        input_fields::attach(*edits[i], input_fields::signed_decimal_KeyPress);
        auto* caption = named(new QLabel, QStringLiteral("param_lbl_%1").arg(i));
        sg->addWidget(caption, int(i), 0);
        sg->addWidget(*edits[i], int(i), 1);
        // The three lengths follow the viewer's length unit, so their labels are kept and filled
        // in show_configuration. The density's unit is fixed.
        auto* unit = new QLabel;
        if (i < 3)
            unit_labels[i] = unit;
        else
            unit->setText(QStringLiteral(" (kg/m^3)"));
        sg->addWidget(unit, int(i), 2);
        // Shifted by one because marker 0 belongs to the conversion. The full order is 0
        // conversion, 1 to 4 these fields, 5 and 6 the offset and density of the overflow group, 7
        // to 9 the three values; mark_changed_parameters fills its array in the same order.
        markers[i + 1] = named(new QLabel(QStringLiteral("*")), QStringLiteral("marker_%1").arg(editNames[i]));
        markers[i + 1]->setVisible(false);
        sg->addWidget(markers[i + 1], int(i), 3);
    }
    markers[0] = named(new QLabel(QStringLiteral("*")), QStringLiteral("marker_conversion"));
    markers[0]->setVisible(false);
    cg->addWidget(markers[0]);
    fl->addWidget(standard_group, 2, 1);
    overstort_group = named(new QGroupBox, QStringLiteral("overstort_group"));
    auto* og = new QGridLayout(overstort_group);
    auto star = [](const QString& name) {
        auto* m = named(new QLabel(QStringLiteral("*")), name);
        m->setVisible(false);
        return m;
    };
    og->addWidget(named(new QLabel, QStringLiteral("form_factor_lbl")), 0, 0);
    form_factor_list = named(new QComboBox, QStringLiteral("form_factor_list"));
    // The item index is used as the form-factor class, both for a recording's form_class and for
    // the picture and text looked up in show_form_factor.
    form_factor_list->addItems(wl_form_factor_items());
    og->addWidget(form_factor_list, 0, 1, 1, 2);
    form_factor_ed = named(new QLineEdit, QStringLiteral("form_factor_ed"));
    og->addWidget(form_factor_ed, 1, 1);
    form_factor_img = named(new QLabel, QStringLiteral("form_factor_img"));
    form_factor_img->setFixedSize(97, 105);
    form_factor_img->setFrameShape(QFrame::Box);
    og->addWidget(form_factor_img, 0, 5, 4, 1, Qt::AlignTop);
    og->addWidget(named(new QLabel, QStringLiteral("form_width_lbl")), 2, 0);
    form_width_ed = named(new QLineEdit, QStringLiteral("form_width_ed"));
    og->addWidget(form_width_ed, 2, 1);
    og->addWidget(new QLabel(QStringLiteral("m")), 2, 2);
    og->addWidget(named(new QLabel, QStringLiteral("event_lbl")), 3, 0);
    event_list = named(new QComboBox, QStringLiteral("event_list"));
    for (const char* e : kEventItems)
        event_list->addItem(QLatin1String(e));
    og->addWidget(event_list, 3, 1, 1, 2);
    trigger_lbl = named(new QLabel, QStringLiteral("trigger_lbl"));
    og->addWidget(trigger_lbl, 4, 0);
    trigger_list = named(new QComboBox, QStringLiteral("trigger_list"));
    og->addWidget(trigger_list, 4, 1, 1, 2);
    for (int v = 0; v < 3; ++v) {
        const int row = 5 + v;
        value_lbls[std::size_t(v)] = named(new QLabel, QStringLiteral("value%1_lbl").arg(v + 1));
        og->addWidget(value_lbls[std::size_t(v)], row, 0);
        value_eds[std::size_t(v)] = named(new QLineEdit, QStringLiteral("value%1_ed").arg(v + 1));
        og->addWidget(value_eds[std::size_t(v)], row, 1);
        og->addWidget(named(new QLabel(QStringLiteral("---")), QStringLiteral("value%1_unit").arg(v + 1)), row, 2);
        markers[std::size_t(7 + v)] = star(QStringLiteral("marker_value%1").arg(v + 1));
        og->addWidget(markers[std::size_t(7 + v)], row, 3);
    }
    og->addWidget(named(new QLabel, QStringLiteral("offset_lbl2")), 8, 0);
    offset_ed2 = named(new QLineEdit, QStringLiteral("offset_ed2"));
    og->addWidget(offset_ed2, 8, 1);
    // The fourth length unit, for the offset shown in the overflow group; the first three belong
    // to the standard group.
    unit_labels[3] = new QLabel;
    og->addWidget(unit_labels[3], 8, 2);
    markers[5] = star(QStringLiteral("marker_offset_ed2"));
    og->addWidget(markers[5], 8, 3);
    og->addWidget(named(new QLabel, QStringLiteral("density_lbl2")), 9, 0);
    density_ed2 = named(new QLineEdit, QStringLiteral("density_ed2"));
    og->addWidget(density_ed2, 9, 1);
    og->addWidget(new QLabel(QStringLiteral(" (kg/m^3)")), 9, 2);
    markers[6] = star(QStringLiteral("marker_density_ed2"));
    og->addWidget(markers[6], 9, 3);
    og->addWidget(named(new QLabel, QStringLiteral("schema_lbl")), 10, 0, Qt::AlignTop);
    auto* overflow_img = named(new QLabel, QStringLiteral("overstort_img"));
    // A picture that can't be loaded gives a null pixmap, and the label then stays empty without
    // an error.
    overflow_img->setPixmap(QPixmap(platform::programFolder() + QStringLiteral("/img/overstort_0001.bmp")));
    og->addWidget(overflow_img, 10, 1, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    explanation_btn = named(new QPushButton, QStringLiteral("explanation_btn"));
    og->addWidget(explanation_btn, 10, 5, Qt::AlignBottom);
    og->setColumnStretch(4, 1);
    // Only one of the two parameter groups is meant to show at a time; conversion_changed switches
    // between them.
    overstort_group->setVisible(false);
    fl->addWidget(overstort_group, 3, 1);
    // The well schema with its three levels named over it (texts in retranslate).
    wl_img = wl_schema_panel(nullptr, {}, {}, {});
    wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, 0));
    fl->addWidget(wl_schema_scroller(wl_img), 0, 2, 5, 1, Qt::AlignTop);
    fl->setColumnStretch(1, 1);
    fl->setRowStretch(4, 1);
    pages->addTab(file, QString());

    // Page "Channels".
    auto* channels = named(new QWidget, QStringLiteral("channels_tab"));
    auto* cl = new QVBoxLayout(channels);
    channel_pages = named(new QTabWidget, QStringLiteral("channel_pages"));
    cl->addWidget(channel_pages);

    auto* single = named(new QWidget, QStringLiteral("single_page"));
    auto* sl = new QGridLayout(single);
    const char* const pressureNames[] = {"delta_p_check", "p1_check", "p2_check"};
    // The position in this array is also the channel number, 0 for P1-P2, 1 for P1 and 2 for P2,
    // as in the channel words and in the mode numbers.
    std::array<QCheckBox**, 3> pressure{&delta_p_check, &p1_check, &p2_check};
    for (int i = 0; i < 3; ++i) {
        pressure_labels[std::size_t(i)] = new QLabel;
        *pressure[std::size_t(i)] = named(new QCheckBox, QLatin1String(pressureNames[i]));
        sl->addWidget(pressure_labels[std::size_t(i)], i, 0);
        sl->addWidget(*pressure[std::size_t(i)], i, 1);
        // clicked comes only from the user, not from setChecked, so the rule does not start itself
        // when it changes the other boxes.
        connect(*pressure[std::size_t(i)], &QCheckBox::clicked, this, [this] { apply_single_selection_rule(); });
    }
    method_group = named(new QGroupBox, QStringLiteral("method_group"));
    auto* ml = new QVBoxLayout(method_group);
    method_buttons = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* r = named(new QRadioButton, QStringLiteral("method_item_%1").arg(i));
        // The button ids are kMethodDifference (0) and kMethodSelected (1), which method() returns
        // and selection_mode compares with.
        method_buttons->addButton(r, i);
        ml->addWidget(r);
    }
    method_buttons->button(kMethodDifference)->setChecked(true);
    connect(method_buttons, &QButtonGroup::idClicked, this, [this](int) { apply_method_rule(); });
    sl->addWidget(method_group, 3, 0, 1, 2);
    load_2nd_btn = named(new QPushButton, QStringLiteral("load_2nd_btn"));
    // Appears when the recording has just one of P1 and P2 and the user agrees to add a second
    // file.
    load_2nd_btn->setVisible(false);
    sl->addWidget(load_2nd_btn, 4, 0, 1, 2);
    auto* singleExport = named(new QGroupBox, QStringLiteral("single_export_group"));
    auto* se = new QGridLayout(singleExport);
    for (int ch = 0; ch < kChannels; ++ch) {
        single_checks[std::size_t(ch)] = named(new QCheckBox, box_name("single_CH", ch));
        // Fills three columns of five from top to bottom: channel 7 goes to row 2, column 1.
        se->addWidget(single_checks[std::size_t(ch)], ch % 5, ch / 5);
        // toggled also reports setChecked, so the boxes set while loading reach file 1's boxes on
        // the two-recording page as well. Those boxes are created further down; the lambda looks
        // them up only when it runs, after build has finished.
        connect(single_checks[std::size_t(ch)], &QCheckBox::toggled, this,
                [this, ch](bool on) { double_checks_dev1[std::size_t(ch)]->setChecked(on); });
    }
    save_single_btn = named(new QPushButton, QStringLiteral("save_single_btn"));
    se->addWidget(save_single_btn, 5, 0, 1, 3);
    sl->addWidget(singleExport, 0, 2, 5, 1);
    channel_pages->addTab(single, QString());

    auto* two = named(new QWidget, QStringLiteral("double_page"));
    auto* tl = new QVBoxLayout(two);
    warn_panel = named(new QWidget, QStringLiteral("warn_panel"));
    auto* wl = new QVBoxLayout(warn_panel);
    auto* warn1 = named(new QLabel, QStringLiteral("warn_label"));
    auto* warn2 = named(new QLabel, QStringLiteral("warn_label2"));
    case1_img = named(new QLabel(QStringLiteral("File 1  |  File 2")), QStringLiteral("case1_img"));
    case2_img = named(new QLabel(QStringLiteral("File 2  |  File 1")), QStringLiteral("case2_img"));
    load_diff_btn = named(new QPushButton, QStringLiteral("load_diff_btn"));
    for (QWidget* w : std::initializer_list<QWidget*>{warn1, warn2, case1_img, case2_img, load_diff_btn})
        wl->addWidget(w);
    warn_panel->setVisible(false);
    tl->addWidget(warn_panel);
    selection_panel = named(new QWidget, QStringLiteral("selection_panel"));
    auto* spl = new QGridLayout(selection_panel);
    for (int f = 0; f < 2; ++f) {
        auto* g = named(new QGroupBox(QStringLiteral("File %1").arg(f + 1)), QStringLiteral("file%1_group").arg(f + 1));
        auto* gl = new QVBoxLayout(g);
        // Must be a reference, since the loop stores the new boxes in the member arrays.
        auto& boxes = f == 0 ? file1_checks : file2_checks;
        for (int i = 0; i < 3; ++i) {
            boxes[std::size_t(i)] = named(new QCheckBox, QLatin1String(pressureNames[i]) + QString::number(f + 1));
            gl->addWidget(boxes[std::size_t(i)]);
            // A local copy of the pointer lets the lambda capture the box itself and not the
            // loop's index and array.
            QCheckBox* box = boxes[std::size_t(i)];
            connect(box, &QCheckBox::clicked, this, [this, box] { two_file_box_clicked(box); });
        }
        spl->addWidget(g, 0, f);
    }
    convert2_btn = named(new QPushButton, QStringLiteral("convert2_btn"));
    // load_second_file enables it once the two recordings overlap in time.
    convert2_btn->setEnabled(false);
    spl->addWidget(convert2_btn, 1, 0, 1, 2);
    auto* doubleExport = named(new QGroupBox, QStringLiteral("double_export_group"));
    auto* de = new QGridLayout(doubleExport);
    for (int ch = 0; ch < kChannels; ++ch) {
        double_checks_dev1[std::size_t(ch)] = named(new QCheckBox, box_name("double_CH", ch, "_dev1"));
        double_checks_dev2[std::size_t(ch)] = named(new QCheckBox, box_name("double_CH", ch, "_dev2"));
        de->addWidget(double_checks_dev1[std::size_t(ch)], ch, 0);
        de->addWidget(double_checks_dev2[std::size_t(ch)], ch, 1);
    }
    save_double_btn = named(new QPushButton, QStringLiteral("save_double_btn"));
    de->addWidget(save_double_btn, kChannels, 0, 1, 2);
    spl->addWidget(doubleExport, 0, 2, 2, 1);
    tl->addWidget(selection_panel);
    channel_pages->addTab(two, QString());
    for (std::size_t n = 0; n < info_pages.size(); ++n) {
        InfoPage& ip = info_pages[n];
        const QString suffix = QString::number(n + 1);
        ip.page = named(new QWidget, QStringLiteral("info_file") + suffix + QStringLiteral("_tab"));
        auto* il = new QVBoxLayout(ip.page);
        auto* group = named(new QGroupBox, QStringLiteral("file_info_group") + suffix);
        il->addWidget(group);
        auto* g = new QGridLayout(group);
        const char* const valueNames[] = {"start_time_lbl", "stop_time_lbl", "count_lbl", "dev_id_lbl", "sn_lbl"};
        // Seven titles stand against five value labels: row 5 is taken by the comment and row 6 by
        // the table and remarks of the user measurements.
        for (std::size_t i = 0; i < ip.titles.size(); ++i) {
            ip.titles[i] = new QLabel;
            g->addWidget(ip.titles[i], int(i), 0, Qt::AlignTop);
        }
        for (std::size_t i = 0; i < ip.values.size(); ++i) {
            ip.values[i] = named(new QLabel, QLatin1String(valueNames[i]) + suffix);
            g->addWidget(ip.values[i], int(i), 1);
        }
        ip.comment = named(new QPlainTextEdit, QStringLiteral("comment_memo") + suffix);
        ip.comment->setReadOnly(true);
        ip.comment->setMaximumHeight(70);
        g->addWidget(ip.comment, 5, 1);
        auto* meas = new QHBoxLayout;
        ip.user_meas = named(new QTableWidget, QStringLiteral("user_meas_grid") + suffix);
        ip.user_meas->horizontalHeader()->setVisible(false);
        ip.user_meas->verticalHeader()->setVisible(false);
        ip.user_meas->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ip.user_remarks = named(new QPlainTextEdit, QStringLiteral("user_meas_memo") + suffix);
        ip.user_remarks->setReadOnly(true);
        meas->addWidget(ip.user_meas, 2);
        meas->addWidget(ip.user_remarks, 1);
        g->addLayout(meas, 6, 1);
        g->setColumnStretch(1, 1);
        g->setRowStretch(6, 1);
        channel_pages->addTab(ip.page, QString());
    }
    // The second information page has nothing to show before show_file_info(2) makes it visible.
    channel_pages->setTabVisible(channel_pages->indexOf(info_pages[1].page), false);
    pages->addTab(channels, QString());

    // Result page.
    auto* result = named(new QWidget, QStringLiteral("result_tab"));
    auto* rl = new QVBoxLayout(result);
    result_memo = named(new QPlainTextEdit, QStringLiteral("result_memo"));
    result_memo->setReadOnly(true);
    copy_btn = named(new QPushButton, QStringLiteral("copy_btn"));
    rl->addWidget(result_memo, 1);
    rl->addWidget(copy_btn, 0, Qt::AlignLeft);
    pages->addTab(result, QString());

    // Format page.
    auto* format = named(new QWidget, QStringLiteral("format_tab"));
    auto* fo = new QVBoxLayout(format);
    format_tree = named(new QTreeWidget, QStringLiteral("format_tree"));
    format_tree->setHeaderHidden(true);
    favourite_btn = named(new QPushButton, QStringLiteral("favourite_btn"));
    fo->addWidget(format_tree, 1);
    fo->addWidget(favourite_btn, 0, Qt::AlignLeft);
    pages->addTab(format, QString());

    log_memo = named(new QPlainTextEdit, QStringLiteral("log_memo"));
    log_memo->setReadOnly(true);
    log_memo->setMaximumHeight(100);
    progress = named(new QProgressBar, QStringLiteral("progress"));
    progress->setVisible(false);
    top->addWidget(progress);
    top->addWidget(log_memo);
    auto* bar = new QHBoxLayout;
    for (std::size_t i = 0; i < status_panels.size(); ++i) {
        status_panels[i] = named(new QLabel, QStringLiteral("status_panel_%1").arg(i));
        status_panels[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(status_panels[i], i == 0 ? 1 : 4);
    }
    top->addLayout(bar);
    setMinimumSize(1000, 600);

    connect(open_btn, &QPushButton::clicked, this, [this] { open_clicked(); });
    connect(convert_btn, &QPushButton::clicked, this, [this] { convert_clicked(); });
    // Both buttons start the same run; convert_clicked tells the cases apart by
    // two_files_involved, not by the button.
    connect(convert2_btn, &QPushButton::clicked, this, [this] { convert_clicked(); });
    connect(unlock_btn, &QPushButton::clicked, this, [this] { lock_parameters(true); });
    connect(converter_btn, &QPushButton::clicked, this, [this] { f_converter.show_from_menu(); });
    connect(load_2nd_btn, &QPushButton::clicked, this, [this] { load_second_file(); });
    connect(load_diff_btn, &QPushButton::clicked, this, [this] { load_second_file(); });
    connect(save_single_btn, &QPushButton::clicked, this, [this] { store_selection(false); });
    connect(save_double_btn, &QPushButton::clicked, this, [this] { store_selection(true); });
    connect(copy_btn, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(result_memo->toPlainText()); });
    // The export runs in the preferred format: a page changed shows it again in the tree.
    connect(pages, &QTabWidget::currentChanged, this,
            [this] { select_format(TIniHandler::getInstance().favourite_format()); });
    // activated is sent only for a choice by the user. Code that sets the index, such as
    // show_configuration, has to call conversion_changed itself.
    connect(conversion_list, &QComboBox::activated, this, [this](int) { conversion_changed(); });
    for (std::size_t i = 0; i < f_text_is_value.size(); ++i) {
        QLineEdit* e = std::array{length_B_ed, height_A_ed, offset_ed, density_ed}[i];
        // Any text but the window's own rounded showing of the recording's value is the value.
        connect(e, &QLineEdit::textChanged, this, [this, i] { f_text_is_value[i] = !f_filling; });
        // The overflow group's copies are refreshed first, then the texts become parameters, and
        // the markers come last because they compare the parameters just read.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // The refusal box takes the focus, which ends the edit a second time.
            if (f_refusing)
                return;
            copy_to_mirror_fields();
            read_parameter_fields();
            mark_changed_parameters();
        });
    }
    // A class picked by the user also writes its factor into the field; a class read from a
    // recording does not, as the recording has its own factor.
    connect(form_factor_list, &QComboBox::activated, this, [this](int cls) { show_form_factor(cls, true); });
    connect(explanation_btn, &QPushButton::clicked, this, [this] {
        // The callback may be unset, and the button then does nothing.
        if (f_explanation)
            f_explanation();
    });
    connect(format_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The root "Supported Format" has no parent and is no format. For the others the position
        // under the root is the TFormat number.
        if (!item || !item->parent())
            return;
        f_format = TFormat(item->parent()->indexOfChild(item));
        show_status(tr_("OK", "OK"),
                    tr_("format_selected", "Output Format selected") + QStringLiteral(" -> ") + item->text(0));
    });
    connect(favourite_btn, &QPushButton::clicked, this, [this] {
        // kFavouriteTokens is indexed by the format, so the token stored here is the one
        // format_from_token turns back in select_format.
        const QString token = QLatin1String(kFavouriteTokens[std::size_t(f_format)]);
        TIniHandler::getInstance().favourite_format(token);
        const QString text = tr_("preferred_format", "Preferred Format set to");
        show_status(tr_("format", "Format"), text + QStringLiteral(" : ") + token);
        log_memo->appendPlainText(text + QStringLiteral(" :") + token);
    });
}

// Sets the captions in the current language. It runs after build and again on each show, so it
// must be repeatable and may change texts only, not the user's choices.
void Twl_converter::rename_gui()
{
    setWindowTitle(tr_("wl_converter", "Water Level Converter"));
    pages->setTabText(0, tr_("file", "File"));
    pages->setTabText(1, tr_("channels", "Channels"));
    pages->setTabText(2, tr_("wl_result", "Water Level : Result of Calculation"));
    pages->setTabText(3, tr_("format", "Format"));
    channel_pages->setTabText(0, tr_("avail_ch_dev1", "Available Pressure Channels In Loaded File"));
    channel_pages->setTabText(1, tr_("avail_ch_2_files", "Available Channels In Loaded Files"));
    const char* const infoTitles[][2] = {{"Record Start Time", "Record Start Time"},
                                         {"Record Stop Time", "Record Stop Time"},
                                         {"Number of Measurements", "Number of Measurements"},
                                         {"Device Identity", "Device Identity"},
                                         {"Serial Number", "Serial Number"},
                                         {"Comment", "Comment"},
                                         {"usr_meas_comment", "User Measurements And Comment"}};
    for (std::size_t n = 0; n < info_pages.size(); ++n) {
        const InfoPage& ip = info_pages[n];
        channel_pages->setTabText(channel_pages->indexOf(ip.page),
                                  n == 0 ? tr_("file_info1", "Information File 1") : tr_("file_info2", "Information File 2"));
        // Takes the first group box found under the page. This works because each information page
        // holds just one.
        ip.page->findChild<QGroupBox*>()->setTitle(tr_("file_info", "File Info"));
        for (std::size_t i = 0; i < ip.titles.size(); ++i)
            ip.titles[i]->setText(tr_(infoTitles[i][0], infoTitles[i][1]) + QStringLiteral(" :"));
    }
    open_btn->setText(tr_("open_file", "Open File"));
    convert_btn->setText(tr_("convert", "Convert"));
    convert2_btn->setText(tr_("convert", "Convert"));
    unlock_btn->setText(tr_("unlock", "Unlock"));
    converter_btn->setText(tr_("file_converter", "Data Export Converter"));
    conversion_group->setTitle(tr_("Conversion to", "Conversion to"));
    standard_group->setTitle(tr_("Standard Waterlevel Configuration", "Standard Waterlevel Configuration"));
    overstort_group->setTitle(tr_("conv4", "Overstort Calculation"));
    // Clearing the list loses its selection, so the index is kept and put back. On the first run
    // it is -1, and the list stays without a selection until reset_parameters chooses entry 0.
    const int current = conversion_list->currentIndex();
    conversion_list->clear();
    for (const auto& c : kConvKeys)
        conversion_list->addItem(tr_(c[0], c[1]));
    conversion_list->setCurrentIndex(current);
    const QString captions[] = {tr_("inst_B", "Installation Length") + QStringLiteral(" (B)"),
                                tr_("inst_A", "Height of wellhead above sea level") + QStringLiteral(" (A)"),
                                tr_("Offset", "Offset"), tr_("Density", "Density")};
    const std::array<QLineEdit*, 4> captioned{length_B_ed, height_A_ed, offset_ed, density_ed};
    for (int i = 0; i < 4; ++i) {
        // The number in the label's name is the index from the edits array in build, so caption
        // and field stay matched.
        findChild<QLabel*>(QStringLiteral("param_lbl_%1").arg(i))->setText(captions[i]);
        captioned[std::size_t(i)]->setAccessibleName(captions[i]);
    }
    delta_p_check->setText(tr_("use_delta", "Perform Calculation  based on Pressure Difference"));
    p1_check->setText(tr_("use_p1", "Perform Calculation based on  P1- Measurements"));
    p2_check->setText(tr_("use_p2", "Perform Calculation based on  P2- Measurements"));
    method_group->setTitle(tr_("calc_method", "Calculation Method"));
    method_buttons->button(0)->setText(tr_("calc_diff", "Calculate Pressure Difference"));
    method_buttons->button(1)->setText(tr_("use_selected_P", "Use Selected Pressure Channel Only"));
    load_2nd_btn->setText(tr_("load_2ndfile", "Load 2nd Pressure Data from File"));
    load_diff_btn->setText(tr_("additional_file2", "Load Different Pressure Data for File 2"));
    findChild<QLabel*>(QStringLiteral("warn_label"))
        ->setText(tr_("warn_label", "The Calculation is NOT POSSIBLE . The two Files do not match  in time") +
                  QStringLiteral(" !"));
    findChild<QLabel*>(QStringLiteral("warn_label2"))->setText(tr_("warn_label2", "There is no common  time axis"));
    for (QGroupBox* g : {findChild<QGroupBox*>(QStringLiteral("single_export_group")),
                         findChild<QGroupBox*>(QStringLiteral("double_export_group"))})
        g->setTitle(tr_("include_ch", "Channels Included in Export"));
    save_single_btn->setText(tr_("save_selection", "Save Selection"));
    save_double_btn->setText(tr_("save_selection", "Save Selection"));
    copy_btn->setText(tr_("copy_data", "Copy Data into ClipBoard"));
    // Pairs of object name and text. The last three names belong to the labels over the well
    // picture, which come from wl_schema_panel.
    const std::pair<const char*, QString> overflowLabels[] = {
        {"form_factor_lbl", tr_("Form Factor", "Form Factor")},
        {"form_width_lbl", tr_("Form Width", "Form Width") + QStringLiteral(" (b)")},
        {"event_lbl", tr_("Event", "Event")},
        {"trigger_lbl", tr_("Channel", "Channel")},
        {"value1_lbl", tr_("Value 1", "Value 1")},
        {"value2_lbl", tr_("Value 2", "Value 2")},
        {"value3_lbl", tr_("Value 3", "Value 3")},
        {"offset_lbl2", tr_("Offset", "Offset")},
        {"density_lbl2", tr_("Density", "Density")},
        {"schema_lbl", tr_("Schema", "Schema")},
        {"reference_level_lbl", tr_("Reference Level", "Reference Level")},
        {"Water_Surface_lbl", tr_("Water Surface", "Water Surface")},
        {"sea_level_lbl", tr_("Sea Level", "Sea Level")}};
    // The result of findChild is used directly, so each name in the table must exist in the
    // window.
    for (const auto& [name, text] : overflowLabels)
        findChild<QLabel*>(QLatin1String(name))->setText(text);
    explanation_btn->setText(tr_("explanation", "explanation "));
    favourite_btn->setText(tr_("favourite", "Favourite"));
}

void Twl_converter::show_status(const QString& panel0, const QString& panel1)
{
    status_panels[0]->setText(panel0);
    status_panels[1]->setText(panel1);
}

// Puts the fields back to neutral values without touching f_params. While f_filling is set, the
// textChanged handlers record that the texts are not the user's, so a later read leaves the
// parameters as they are.
void Twl_converter::reset_parameters()
{
    const QScopedValueRollback<bool> filling(f_filling, true);
    f_text_is_value.fill(false);
    conversion_list->setCurrentIndex(0);
    for (QLineEdit* e : {length_B_ed, height_A_ed, offset_ed})
        e->setText(QStringLiteral("0"));
    density_ed->setText(FloatToStr(TIniHandler::getInstance().density()));
    offset_ed2->clear();
    form_factor_list->setCurrentIndex(0);
    form_factor_ed->setText(QStringLiteral("0"));
    form_width_ed->setText(QStringLiteral("0"));
    event_list->setCurrentIndex(0);
    // An empty list takes index -1, a filled one its first entry.
    trigger_list->setCurrentIndex(trigger_list->count() > 0 ? 0 : -1);
    for (QLineEdit* e : value_eds)
        e->clear();
}

// Enables or disables the three parameter groups together. Opening a file locks them and the
// "Unlock" button frees them, so that changing a recording's values takes a deliberate step.
void Twl_converter::lock_parameters(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{conversion_group, standard_group, overstort_group})
        w->setEnabled(enabled);
}

// Brings the window to a fresh state each time it is shown. The captions come before the reset
// because rename_gui rebuilds the conversion list, whose first entry reset_parameters then
// selects.
void Twl_converter::showEvent(QShowEvent* e)
{
    TIniHandler::getInstance().load_Form(*this);
    f_open_dialog.read();
    rename_gui();
    reset_parameters();
    lock_parameters(false);
    // Keeps the selection rules from reacting while the boxes are cleared one after another; it
    // has to be released before the user can click.
    temp_disable_checkbox_activity = true;
    for (QCheckBox* b : {delta_p_check, p1_check, p2_check}) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    for (QLabel* l : pressure_labels)
        l->setEnabled(false);
    method_group->setEnabled(false);
    load_2nd_btn->setVisible(false);
    show_channel_page(channel_pages, false);
    for (auto& boxes : {file1_checks, file2_checks})
        for (QCheckBox* b : boxes) {
            b->setChecked(false);
            b->setEnabled(false);
        }
    T_Channel_names& names = T_Channel_names::getInstance();
    for (int i = 0; i < 3; ++i) {
        // Indexes 0 to 2 are P1-P2, P1 and P2, the same numbers the boxes have in their arrays.
        pressure_labels[std::size_t(i)]->setText(names.get_longname_by_index(i));
        file1_checks[std::size_t(i)]->setText(names.get_longname_by_index(i));
        file2_checks[std::size_t(i)]->setText(names.get_longname_by_index(i));
    }
    // Pointers to the arrays, so that one loop serves all three sets of boxes.
    for (auto* arr : {&single_checks, &double_checks_dev1, &double_checks_dev2})
        for (int ch = 0; ch < kChannels; ++ch) {
            (*arr)[std::size_t(ch)]->setText(names.get_shortname_by_index(ch));
            (*arr)[std::size_t(ch)]->setChecked(false);
        }
    temp_disable_checkbox_activity = false;
    // The tree is filled before a format is selected, since select_format marks the entry in the
    // existing tree.
    fill_format_tree();
    select_format(TIniHandler::getInstance().favourite_format());
    // The fields and pressure boxes start afresh, so a recording kept from before is no longer shown:
    // it is let go, and "Convert" waits for a file opened again.
    if (A_MeasuredData || aux_MeasuredData) {
        A_MeasuredData.reset();
        aux_MeasuredData.reset();
        convert_btn->setEnabled(false);
        convert2_btn->setEnabled(false);
        wl_lbl->clear();
        show_status(tr_("open_file", "Open File"), QString());
    }
    QDialog::showEvent(e);
}

// Coming back to the window selects the favourite format again, as it may have been changed
// elsewhere in the meantime. A format that was only clicked in the tree is dropped by this.
void Twl_converter::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        select_format(TIniHandler::getInstance().favourite_format());
}

// QDialog calls this for accept, reject and close, so the window's settings are saved here in one
// place. A failure to save is logged and must not keep the window open, which is why QDialog::done
// stands after the catch.
void Twl_converter::done(int r)
{
    try {
        f_open_dialog.store();
        TIniHandler::getInstance().save_Form(*this);
    } catch (const std::exception& ex) {
        TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(ex.what()));
    }
    QDialog::done(r);
}

// Rebuilds the tree with one root and the formats in the order of kFormatNodes. Each item attaches
// itself to the parent given to its constructor, and the tree deletes it on clear.
void Twl_converter::fill_format_tree()
{
    format_tree->clear();
    auto* root = new QTreeWidgetItem(format_tree, {tr_("supported_format2", "Supported Format")});
    for (const char* n : kFormatNodes)
        new QTreeWidgetItem(root, {QLatin1String(n)});
    root->setExpanded(true);
}

// Makes the format of a token current, both in f_format, which the favourite button uses, and in
// the tree. A token that names no format leaves both unchanged.
void Twl_converter::select_format(const QString& token)
{
    const auto f = format_from_token(token);
    if (!f)
        return;
    f_format = *f;
    if (QTreeWidgetItem* root = format_tree->topLevelItem(0))
        format_tree->setCurrentItem(root->child(*f));
}

// ---------------------------------------------------------------- loading

void Twl_converter::load_file(int which, const QString& switch_text)
{
    // Loads a recording into slot 1 or 2. The path arrives in the form of a command-line switch,
    // "/i=" followed by the file name, and is taken out of it here.
    const QString path = get_switch_value(switch_text, QStringLiteral("/i="));
    f_input_file = path;
    log_memo->appendPlainText(path);
    const QString ext = QFileInfo(path).suffix().toUpper();
    // A reference to the member itself: after drop has run, slot is null too, and the later tests
    // of slot rely on that.
    std::shared_ptr<T_MesuredData>& slot = which == 1 ? A_MeasuredData : aux_MeasuredData;
    // A failed load lets go of both recordings, not just the one being loaded. After a failed
    // second file the first one has to be opened again as well.
    auto drop = [this] {
        A_MeasuredData.reset();
        aux_MeasuredData.reset();
    };
    // The suffix was turned to upper case, so "eju" and "EJU" are both accepted. The reader is
    // chosen by this extension alone.
    if (ext != QLatin1String("EJU") && ext != QLatin1String("WZ5")) {
        show_status(tr_("ERROR", "ERROR"),
                    tr_("not_correct_extension", "File has not correct extension") + QStringLiteral(" : ") + path);
        drop();
    } else if (!QFileInfo::exists(path)) {
        show_status(tr_("ERROR", "ERROR"), tr_("file_not_load", "File not found") + QStringLiteral(" : ") + path);
        drop();
    } else {
        try {
            T_File_Handler& files = T_File_Handler::get_instance();
            const bool wz5 = ext == QLatin1String("WZ5");
            slot = wz5 ? files.read_file(path) : files.read_EJUFile(path);
            TLogFile::getInstance().addEvent(
                catConverter, lNormal,
                (wz5 ? QStringLiteral("load WZ5-File:") : QStringLiteral("load EJU-File:")) + path);
            // A recording without usable pressure is refused with the reason level_source gives,
            // and then dropped.
            if (slot)
                if (const QString why = level_source(slot->device_info).refusal; !why.isEmpty()) {
                    // Levels come from pressure only: this recording is none.
                    const QString text = path + QLatin1Char(' ') + why;
                    show_status(tr_("ERROR", "ERROR"), text);
                    platform::messageBox(this, tr_("warning", "Warning"), text, platform::PromptIcon::Warning);
                    drop();
                }
            // Tested again because the refusal above may just have emptied the slot.
            if (slot) {
                fill_channel_boxes(which);
                if (which == 1)
                    show_file_info(1);
                show_status(tr_("OK", "OK"), tr_("succ_loaded", "Successfully loaded") + QStringLiteral(" : ") + path);
                // A damaged file is still used with what could be read; the user gets a warning
                // but the recording stays loaded.
                if (!slot->read_damage.isEmpty()) {
                    const QString text = wz5::damaged_file_text(path, slot->read_damage);
                    show_status(tr_("warning", "Warning"), text);
                    platform::messageBox(this, tr_("warning", "Warning"), text, platform::PromptIcon::Warning);
                }
            }
        } catch (const std::exception& e) {
            show_status(tr_("ERROR", "ERROR"), QString::fromStdString(e.what()));
            drop();
        }
    }
    // Decides about "Convert" after the load, whatever its outcome. For a second file this is
    // provisional, since load_second_file sets the button again from the overlap of the times.
    if (!A_MeasuredData) {
        convert_btn->setEnabled(false);
        convert2_btn->setEnabled(false);
    } else if (level_source(A_MeasuredData->device_info).level_computable()) {
        convert_btn->setEnabled(true);
        // The parameters come from the first recording only; a second file leaves the fields as
        // they are.
        if (which == 1)
            show_configuration();
    } else {
        convert_btn->setEnabled(false);
        wl_lbl->setText(tr_("no_p_ch", "The loaded file does not contain any pressure channels ! "));
    }
}

// Fills the information page of recording 1 or 2 from its device data, times and user
// measurements. Other numbers and an empty slot are ignored.
void Twl_converter::show_file_info(int which)
{
    const T_MesuredData* rec = recording(which);
    if (!rec || (which != 1 && which != 2))
        return;
    InfoPage& ip = info_pages[std::size_t(which - 1)];
    if (which == 2)
        channel_pages->setTabVisible(channel_pages->indexOf(ip.page), true);
    const TFormatSettings& fs = FormatSettings();
    const QString stamp = fs.LongDateFormat + QLatin1Char(' ') + fs.LongTimeFormat;
    const T_TimeList& marks = rec->time_list();
    ip.values[0]->setText(FormatDateTime(stamp, rec->start_time));
    // Without marks there is no last time, and the field stays blank.
    ip.values[1]->setText(marks.count() > 0 ? FormatDateTime(stamp, marks.at(marks.count() - 1).time()) : QString());
    ip.values[2]->setText(QString::number(marks.count()));
    ip.values[3]->setText(rec->device_info.Identity);
    ip.values[4]->setText(QString::number(rec->device_info.SN));
    ip.comment->setPlainText(comment_text(rec->device_info));

    QTableWidget* grid = ip.user_meas;
    // Cells from an earlier recording are removed, since the loops below write only as many cells
    // as the new one has. Passing nullptr deletes the old item. Row 0 and column 0 hold captions
    // and are left out.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            grid->setItem(r, c, nullptr);
    ip.user_remarks->clear();
    const bool has = rec->has_user_meas;
    grid->setEnabled(has);
    ip.user_remarks->setEnabled(has);
    ip.titles[6]->setEnabled(has);
    // The page is already cleared and greyed at this point, so a recording without user
    // measurements is finished here.
    if (!has)
        return;
    const int cols = std::max(0, rec->user_meas_col);
    // One row and one column more than the data, for the captions.
    grid->setRowCount(std::max(0, rec->user_meas_row) + 1);
    grid->setColumnCount(cols + 1);
    // The captions the manual-readings dialog keeps for its first row and column.
    const user_meas::Captions captions = user_meas::read_captions(TWorkingDirHandler::getInstance().data_root());
    const QStringList& header = captions.header.lines;
    const QStringList& rows = captions.rows.lines;
    for (int c = 0; c < grid->columnCount() && c < header.size(); ++c)
        grid->setItem(0, c, new QTableWidgetItem(header.at(c)));
    // Width by text length, 8 pixels a character plus 10: a caption of 12 characters gives 106.
    // The widest row caption sets the first column.
    int rowWidth = 10;
    for (int r = 0; r < grid->rowCount() && r < rows.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(rows.at(r)));
        if (r >= 1)
            rowWidth = std::max(rowWidth, 8 * int(rows.at(r).size()) + 10);
    }
    grid->setColumnWidth(0, rowWidth);
    for (int c = 1; c < grid->columnCount() && c < header.size(); ++c)
        grid->setColumnWidth(c, 8 * int(header.at(c).size()) + 10);
    // The readings are stored as one list, row after row. With 3 columns, entry 4 goes to row 4 /
    // 3 + 1 = 2 and column 4 % 3 + 1 = 2. The test keeps zero columns from causing a division by
    // zero.
    if (cols > 0)
        for (int k = 0; k < rec->user_meas_list.size(); ++k)
            grid->setItem(k / cols + 1, k % cols + 1, new QTableWidgetItem(rec->user_meas_list.at(k)));
    ip.user_remarks->setPlainText(rec->user_meas_comment.join(QLatin1Char('\n')));
}

// Takes the first recording's parameters, shows them and makes them the base for the change
// markers. A_MeasuredData must be loaded. The steps depend on each other: parameters, then
// f_original, then the fields, then the view for the conversion.
void Twl_converter::show_configuration()
{
    for (QLabel* l : unit_labels)
        l->setText(wl_length_unit()._namen());
    // The current list choice goes in first, because a recording without configuration keeps the
    // conversion it is given.
    f_params.conversion = conversion_list->currentIndex();
    f_params = read_WL_configuration(A_MeasuredData->device_info, f_params, TIniHandler::getInstance().density());
    if (f_params.config_present) {
        wl_lbl->setText(tr_("dev_has_config", "Device has the following Water Level Configuration"));
        conversion_list->setCurrentIndex(f_params.conversion);
        if (f_params.conversion == kOverflow) {
            // The class only selects the picture here. The factor itself is the recording's B,
            // which fill_parameter_fields writes, so show_form_factor is told not to fill the
            // field.
            form_factor_list->setCurrentIndex(f_params.form_class);
            show_form_factor(f_params.form_class, false);
        }
        // A density the calculation can't use is replaced before f_original is copied. The user is
        // told by the message, and the replacement is not marked as a change of theirs.
        if (!usable_density(f_params.density)) {
            const double configured = TIniHandler::getInstance().density();
            const QString text = f_input_file + QStringLiteral(": ") + density_note(f_params.density, configured);
            f_params.density = configured;
            show_status(tr_("warning", "Warning"), text);
            platform::messageBox(this, tr_("warning", "Warning"), text, platform::PromptIcon::Warning);
        }
    } else {
        const QString text =
            tr_("dev_without_WL", "Data was retrieved from a device without Water Level Configuration");
        wl_lbl->setText(text);
        show_status(tr_("warning", "Warning"), text);
        platform::messageBox(this, tr_("warning", "Warning"), tr_("warning", "Warning") + QLatin1Char('\n') + text,
                             platform::PromptIcon::Warning);
    }
    // The copies the change markers compare with: the values as loaded.
    f_original = f_params;
    fill_parameter_fields();
    read_parameter_fields();
    // Reading the fields passes the density through level_density. Taking the result over into
    // f_original keeps that step from showing as a change.
    f_original.density = f_params.density;
    // Bit 2 is the P2 channel; whether the recording's device has it selects between the well
    // pictures.
    f_is_wez_40AB = YWord::readBit(A_MeasuredData->device_info.AvailableChannels, 2);
    wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, f_params.conversion));
    // Setting the list index sent no activated signal, so the visible group, the picture and the
    // markers are brought into line here.
    conversion_changed();
}

// Writes f_params into the fields in the viewer's unit. The texts are rounded, so they are flagged
// as the window's own and are not read back; the parameters keep their full precision.
void Twl_converter::fill_parameter_fields()
{
    const QScopedValueRollback<bool> filling(f_filling, true);
    // The fields show the recording's values now: what the user typed before gives way.
    f_text_is_value.fill(false);
    const T_UNIT& u = wl_length_unit();
    // Metres become the viewer's unit by multiplying with its factor; read_parameter_fields
    // divides by the same factor.
    auto text = [&u](double metres) { return FloatToStrFixed(metres * u._factor(), 7, u._decimal()); };
    if (f_params.conversion == kOverflow) {
        // In overflow mode B holds the form factor and A the form width, so they go to the
        // overflow group and the standard fields show 0.
        form_factor_ed->setText(text(f_params.B));
        form_width_ed->setText(text(f_params.A));
        length_B_ed->setText(QStringLiteral("0"));
        height_A_ed->setText(QStringLiteral("0"));
    } else {
        form_factor_ed->setText(QStringLiteral("0"));
        form_width_ed->setText(QStringLiteral("0"));
        length_B_ed->setText(text(f_params.B));
        height_A_ed->setText(text(f_params.A));
    }
    offset_ed->setText(text(f_params.offset));
    density_ed->setText(FloatToStrFixed(f_params.density, 8, 3));
    copy_to_mirror_fields();
    // An overflow's B and A show 0, not the recording's form factor and width: once another
    // conversion shows them, the 0 is the B and A its levels are computed with.
    if (f_params.conversion == kOverflow)
        f_text_is_value[0] = f_text_is_value[1] = true;
}

// Gives the overflow group the same offset and density texts as the standard group, so that both
// show one set of values.
void Twl_converter::copy_to_mirror_fields()
{
    offset_ed2->setText(offset_ed->text());
    density_ed2->setText(density_ed->text());
}

// Shows the picture of a form-factor class and, when fill is set, writes the factor of that class
// into the field. The range test guards only the text lookup: a class outside 0 to
// kFormFactorClasses - 1 leaves the field alone.
void Twl_converter::show_form_factor(int cls, bool fill)
{
    if (fill && cls >= 0 && cls < kFormFactorClasses)
        form_factor_ed->setText(wl_form_factor_text(cls));
    form_factor_img->setPixmap(wl_form_factor_picture(cls));
}

// True for conversions 0 to 2. Overflow keeps other values in B and A, and -1 means that nothing
// is chosen.
bool Twl_converter::uses_b_and_a() const
{
    return f_params.conversion >= 0 && f_params.conversion < kOverflow;
}

// Takes the user's texts into f_params and returns false when one of them is no number. All texts
// are checked before the first assignment, so a refused entry leaves the parameters as they were.
bool Twl_converter::read_parameter_fields()
{
    // Lengths are typed in the viewer unit; a text that is no number is named
    // to the user and no parameter changes.
    const std::array<QLineEdit*, 4> edits{length_B_ed, height_A_ed, offset_ed, density_ed};
    const double factor = wl_length_unit()._factor();
    // Starts from the present parameters, so a field the user didn't touch keeps its exact value.
    // A B of 1.23456 shown as 1.23 stays 1.23456.
    std::array<double, 4> value{f_params.B * factor, f_params.A * factor, f_params.offset * factor, f_params.density};
    // B and A count where the standard group shows them; the overflow's level needs neither.
    const bool standard = uses_b_and_a();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // Skips texts the window wrote itself, and B and A while their group is not in use, so a
        // hidden field can't stop the user with a refusal.
        if (!f_text_is_value[i] || (i < 2 && !standard))
            continue;
        const std::optional<double> v = typed_number(edits[i]->text());
        if (!v) {
            // The refusal takes the focus from the field, which sends editingFinished again. The
            // flag makes that handler return, so the user is not asked twice for the same text.
            const QScopedValueRollback<bool> refusing(f_refusing, true);
            refuse_number(this, edits[i]);
            return false;
        }
        value[i] = *v;
    }
    // Back to metres: with a factor of 100, a typed 250 is stored as 2.5.
    if (f_text_is_value[0] && standard)
        f_params.B = value[0] / factor;
    if (f_text_is_value[1] && standard)
        f_params.A = value[1] / factor;
    if (f_text_is_value[2])
        f_params.offset = value[2] / factor;
    // The density takes this path even when its text was not touched, so that what is stored is
    // the density the levels are computed with.
    f_params.density = level_density(value[3], TIniHandler::getInstance().density());
    // This window's own copies of its files export their pressures in "mWs" as
    // metres of this water, the air pressure of file 2 as the level takes it
    // off; the viewer's recordings keep their own densities, and the unit "mWs"
    // keeps the programming pages' water.
    for (T_MesuredData* copy : {A_MeasuredData.get(), aux_MeasuredData.get()})
        if (copy)
            copy->device_info.user_density = float(f_params.density);
    return true;
}

// Compares f_params with the values as loaded, shows a star at each field that differs and returns
// whether there is one. convert_clicked asks for confirmation on that result.
bool Twl_converter::mark_changed_parameters()
{
    const T_UNIT& u = wl_length_unit();
    // B and A are compared where the user can change them.
    const bool standard = uses_b_and_a();
    // One entry per marker, in the order laid down in build. Offset and density appear twice
    // because both parameter groups show them, and the density is compared at the three decimals
    // its field has.
    const bool changed[10] = {f_params.conversion != f_original.conversion,
                              standard && differs(f_params.B, f_original.B, u._factor(), u._decimal()),
                              standard && differs(f_params.A, f_original.A, u._factor(), u._decimal()),
                              differs(f_params.offset, f_original.offset, u._factor(), u._decimal()),
                              differs(f_params.density, f_original.density, 1, 3),
                              differs(f_params.offset, f_original.offset, u._factor(), u._decimal()),
                              differs(f_params.density, f_original.density, 1, 3),
                              f_params.trigger_val_1 != f_original.trigger_val_1,
                              f_params.trigger_val_2 != f_original.trigger_val_2,
                              f_params.calc_val_3 != f_original.calc_val_3};
    bool any = false;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        markers[i]->setVisible(changed[i]);
        // The loop runs to the end after the first difference too, since each marker has to be
        // shown or hidden.
        any = any || changed[i];
    }
    return any;
}

// Brings the window into line with the conversion chosen in the list: the parameter group, the
// picture, the parameters and the markers. Called for a user's choice and after a recording's
// configuration was shown.
void Twl_converter::conversion_changed()
{
    const int c = conversion_list->currentIndex();
    // The two conditions exclude each other, so just one group is visible. With no conversion
    // chosen, index -1, it is the overflow group.
    standard_group->setVisible(c >= 0 && c < kOverflow);
    overstort_group->setVisible(c == kOverflow || c < 0);
    if (c >= 0 && c <= kOverflow)
        wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, c));
    if (c == kOverflow) {
        // Overflow starts with the event that switches on at one value and off at another, so the
        // channel and the first two values are enabled with it.
        event_list->setCurrentIndex(kEventOnOff);
        for (QWidget* w : std::initializer_list<QWidget*>{trigger_lbl, trigger_list, value_lbls[0], value_lbls[1],
                                                          value_eds[0], value_eds[1]})
            w->setEnabled(true);
    }
    // Must be set before the fields are read, because uses_b_and_a looks at it to decide whether B
    // and A count.
    f_params.conversion = c;
    read_parameter_fields();
    mark_changed_parameters();
}

// ---------------------------------------------------------------- channel selection

int Twl_converter::method() const
{
    // build checks one of the two buttons and the group is exclusive, so this is kMethodDifference
    // or kMethodSelected.
    return method_buttons->checkedId();
}

void Twl_converter::set_method(int m)
{
    // Checking a button from code sends no idClicked, so apply_method_rule does not run and the
    // caller sets the boxes itself.
    method_buttons->button(m)->setChecked(true);
}

// Sets the export boxes from the channel words: an available channel can be chosen, an active one
// starts checked. An active word of 0x0006 checks channels 1 and 2. For the second file, the first
// file's column repeats the choice already made on the one-recording page.
void Twl_converter::fill_channel_boxes(int which)
{
    // With no first recording an empty device record stands in; the reference keeps that temporary
    // alive to the end of the method.
    const T_Device_Info& d1 = A_MeasuredData ? A_MeasuredData->device_info : T_Device_Info{};
    T_Channel_names& names = T_Channel_names::getInstance();
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = std::size_t(ch);
        if (which == 1) {
            single_checks[i]->setText(names.get_shortname_by_index(ch));
            single_checks[i]->setEnabled(YWord::readBit(d1.AvailableChannels, ch));
            single_checks[i]->setChecked(YWord::readBit(d1.ActiveChannels, ch));
        } else if (aux_MeasuredData) {
            const T_Device_Info& d2 = aux_MeasuredData->device_info;
            double_checks_dev1[i]->setEnabled(YWord::readBit(d1.AvailableChannels, ch));
            double_checks_dev1[i]->setChecked(single_checks[i]->isChecked());
            double_checks_dev2[i]->setText(names.get_shortname_by_index(ch));
            double_checks_dev2[i]->setEnabled(YWord::readBit(d2.AvailableChannels, ch));
            double_checks_dev2[i]->setChecked(YWord::readBit(d2.ActiveChannels, ch));
        }
    }
}

// Chooses the pressure boxes and the method from the channels the first recording holds, and
// offers to load a second file when only P1 or only P2 is there. Returns true when the second file
// was asked for, whether or not one was then loaded.
bool Twl_converter::init_single_file_checks()
{
    load_2nd_btn->setVisible(false);
    method_group->setVisible(true);
    if (!A_MeasuredData)
        return false;
    // Several boxes change in turn below, and the selection rules must not act on the states in
    // between.
    temp_disable_checkbox_activity = true;
    const std::uint16_t active = A_MeasuredData->device_info.ActiveChannels;
    const bool a0 = YWord::readBit(active, 0), a1 = YWord::readBit(active, 1), a2 = YWord::readBit(active, 2);
    const std::array<QCheckBox*, 3> boxes{delta_p_check, p1_check, p2_check};
    const bool on[3] = {a0, a1, a2};
    for (std::size_t i = 0; i < 3; ++i) {
        boxes[i]->setEnabled(on[i]);
        pressure_labels[i]->setEnabled(on[i]);
    }
    bool question = false;
    if (!a0 && !a1 && !a2) {
        delta_p_check->setChecked(true), p1_check->setChecked(false), p2_check->setChecked(false);
    }
    // Both pressures are there. No box needs a check: with the method "Calculate Pressure
    // Difference", selection_mode returns kModeDifference whatever the boxes say.
    if (a1 && a2) {
        delta_p_check->setChecked(false), p1_check->setChecked(false), p2_check->setChecked(false);
        method_group->setEnabled(true);
    }
    // Just one of the two is there, so no difference can be formed. That channel is checked, the
    // method is fixed to the selected channel, and the user is asked about a second file for the
    // air pressure.
    if (a1 != a2) {
        delta_p_check->setChecked(false), p1_check->setChecked(a1), p2_check->setChecked(a2);
        set_method(kMethodSelected);
        method_group->setEnabled(false);
        question = true;
    }
    // Stands last so that a recorded P1-P2 replaces the choices made above. With an active word of
    // 0x0007 all three are present, and the P1-P2 box ends up checked with the method for the
    // selected channel.
    if (a0) {
        delta_p_check->setChecked(true), p1_check->setChecked(false), p2_check->setChecked(false);
        set_method(kMethodSelected);
        method_group->setEnabled(true);
    }
    temp_disable_checkbox_activity = false;
    if (!question)
        return false;
    const int answer = platform::messageBox(
        this, tr_("information", "Information"),
        tr_("loaded_file_remark", "The currently loaded file contains P1 or P2 channel only") + QStringLiteral("\r\n") +
            tr_("more_data", "Do you wish to load another file for Airpressure Compensation") + QStringLiteral(" ?"),
        platform::PromptIcon::Information, {platform::mrYes, platform::mrNo});
    set_method(kMethodSelected);
    // Without air pressure from a second file the levels come from the one channel alone, and the
    // conversion may start at once.
    if (answer == platform::mrNo) {
        method_group->setEnabled(true);
        load_2nd_btn->setVisible(false);
        convert_btn->setEnabled(true);
        return false;
    }
    method_group->setEnabled(false);
    load_2nd_btn->setVisible(true);
    // The conversion now waits for the second file; load_second_file enables the button when the
    // times overlap. The load button stays visible, so a cancelled file dialog can be opened
    // again.
    convert_btn->setEnabled(false);
    if (A_MeasuredData->device_info.ConfigWaterLevel) {
        pages->setCurrentIndex(1);
        channel_pages->setCurrentIndex(kOneRecordingPage);
    }
    load_second_file();
    return true;
}

// Keeps the boxes and the method consistent after a click on a box. P1-P2 excludes the other two,
// so while it is checked a click on P1 or P2 is undone. One of P1 and P2 means the selected
// channel; both together mean their difference.
void Twl_converter::apply_single_selection_rule()
{
    if (temp_disable_checkbox_activity)
        return;
    temp_disable_checkbox_activity = true;
    if (delta_p_check->isChecked()) {
        p1_check->setChecked(false);
        p2_check->setChecked(false);
        set_method(kMethodSelected);
    } else if (p1_check->isChecked() != p2_check->isChecked()) {
        set_method(kMethodSelected);
    } else if (p1_check->isChecked() && p2_check->isChecked() && method() == kMethodSelected) {
        set_method(kMethodDifference);
    }
    temp_disable_checkbox_activity = false;
}

// The counterpart after a click on a method. The difference needs P1 and P2 and checks both; the
// selected-channel method can use only one, so of two checked boxes P1 stays and P2 is cleared.
void Twl_converter::apply_method_rule()
{
    if (temp_disable_checkbox_activity)
        return;
    temp_disable_checkbox_activity = true;
    if (method() == kMethodDifference) {
        p1_check->setChecked(true);
        p2_check->setChecked(true);
        delta_p_check->setChecked(false);
    } else if (p1_check->isChecked() && p2_check->isChecked()) {
        p2_check->setChecked(false);
    }
    temp_disable_checkbox_activity = false;
}

// Lets each file have at most one pressure box. The other boxes in the clicked box's own group are
// cleared, and the other file's group is left alone. Clearing a box by hand is allowed, so a file
// may end up with none.
void Twl_converter::two_file_box_clicked(QCheckBox* box)
{
    if (temp_disable_checkbox_activity || !box->isChecked())
        return;
    // The arrays are copied here, but they hold pointers, so the boxes changed are the real ones.
    for (const auto& boxes : {file1_checks, file2_checks})
        if (std::find(boxes.begin(), boxes.end(), box) != boxes.end())
            for (QCheckBox* other : boxes)
                if (other != box)
                    other->setChecked(false);
}

// Enables the pressure boxes of both files by their active channels and checks a default: P1 if
// present, otherwise P2. An active word of 0x0004 therefore checks P2. P1-P2 can be chosen but is
// not preselected.
void Twl_converter::init_two_file_checks()
{
    temp_disable_checkbox_activity = true;
    const T_MesuredData* recs[2] = {A_MeasuredData.get(), aux_MeasuredData.get()};
    for (int f = 0; f < 2; ++f) {
        auto& boxes = f == 0 ? file1_checks : file2_checks;
        for (QCheckBox* b : boxes)
            b->setChecked(false);
        if (!recs[f])
            continue;
        const std::uint16_t active = recs[f]->device_info.ActiveChannels;
        for (int i = 0; i < 3; ++i)
            boxes[std::size_t(i)]->setEnabled(YWord::readBit(active, i));
        const bool e1 = boxes[1]->isEnabled(), e2 = boxes[2]->isEnabled();
        if (e1)
            boxes[1]->setChecked(true);
        else if (e2)
            boxes[2]->setChecked(true);
    }
    temp_disable_checkbox_activity = false;
}

// Both files need a channel, since the level is computed from one minus the other;
// pressure_channel returns -1 for a file without a checked box.
bool Twl_converter::two_file_selection_valid() const
{
    return pressure_channel(file1_checks) >= 0 && pressure_channel(file2_checks) >= 0;
}

// Asks for the second recording, loads it and switches the window to the two-recording page.
// Cancelling the dialog changes nothing, as the flag for two files is set only after a path was
// chosen.
void Twl_converter::load_second_file()
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString path = f_open_dialog.ask(this, tr_("open_file", "Open File"), ini.ExportDir());
    if (path.isEmpty())
        return;
    two_files_involved = true;
    f_open_dialog.store();
    load_file(2, QStringLiteral("/i=") + path);
    // A failed load has dropped both recordings, so nothing below may touch them.
    if (!aux_MeasuredData || !A_MeasuredData)
        return;
    fill_channel_boxes(2);
    show_file_info(2);
    show_channel_page(channel_pages, true);
    init_two_file_checks();
    const T_Overlap o = files_overlap(*A_MeasuredData, *aux_MeasuredData);
    const bool ok = o == T_Overlap::Overlap;
    // Replaces the state load_file gave the button. Recordings without a common time span show the
    // warning in place of the selection, and neither button can start a run.
    convert_btn->setEnabled(ok);
    convert2_btn->setEnabled(ok);
    selection_panel->setVisible(ok);
    warn_panel->setVisible(!ok);
    // Shows which file comes first in time when the two lie apart.
    if (o == T_Overlap::File1First || o == T_Overlap::File2First) {
        case1_img->setVisible(o == T_Overlap::File1First);
        case2_img->setVisible(o == T_Overlap::File2First);
    }
}

// The boxes a stored selection covers on the one- or two-recording page. Storing and applying both
// use this list, so a box added here is saved and restored alike.
std::vector<QCheckBox*> Twl_converter::selection_boxes(bool two) const
{
    std::vector<QCheckBox*> boxes;
    auto add = [&boxes](const auto& list) { boxes.insert(boxes.end(), list.begin(), list.end()); };
    if (!two) {
        add(std::array<QCheckBox*, 3>{delta_p_check, p1_check, p2_check});
        add(single_checks);
    } else {
        add(file1_checks);
        add(file2_checks);
        add(double_checks_dev1);
        add(double_checks_dev2);
    }
    return boxes;
}

void Twl_converter::store_selection(bool two)
{
    TIniHandler& ini = TIniHandler::getInstance();
    for (QCheckBox* b : selection_boxes(two))
        ini.save_checkbox_state(*b);
    // Marks a selection as stored and has convert_clicked ask before it is applied.
    ini.check_box_selection(true);
    ini.show_checkbox_dialog(true);
    platform::showMessage(this, tr_("sel_stored", "Selection of channels stored"));
}

void Twl_converter::apply_stored_selection(bool two)
{
    const TIniHandler& ini = TIniHandler::getInstance();
    // The stored states are taken as they are; the selection rules would otherwise change boxes
    // while others are still being read.
    temp_disable_checkbox_activity = true;
    for (QCheckBox* b : selection_boxes(two))
        ini.read_checkbox_state(*b);
    temp_disable_checkbox_activity = false;
}

// ---------------------------------------------------------------- open and convert

void Twl_converter::open_clicked()
{
    try {
        TIniHandler& ini = TIniHandler::getInstance();
        channel_pages->setTabVisible(channel_pages->indexOf(info_pages[1].page), false);
        const QString path = f_open_dialog.ask(this, tr_("open_file", "Open File"), ini.ExportDir());
        if (path.isEmpty())
            return;
        f_open_dialog.store();
        // The second recording is let go before the load, so the new file is treated as a single
        // one from the start.
        two_files_involved = false;
        aux_MeasuredData.reset();
        show_channel_page(channel_pages, false);
        load_file(1, QStringLiteral("/i=") + path);
        // Locked only after the load, which fills the fields. init_single_file_checks comes last
        // because it may go on to load a second file, which needs the first one in place.
        lock_parameters(false);
        init_single_file_checks();
    } catch (const std::exception& e) {
        show_status(tr_("ERROR", "ERROR"), QString::fromStdString(e.what()));
    }
}

// Runs one conversion: read and confirm the parameters, settle the channels, compute the levels,
// show them, export and offer to open the folder. The order matters, since the later steps read
// the water-level list the calculation has filled. Errors thrown on the way end in the status line
// and a message box.
void Twl_converter::convert_clicked()
{
    // Hides the progress bar in its destructor, so that each early return and an exception leave
    // the window tidy too.
    struct Hide {
        QProgressBar* p;
        ~Hide() { p->setVisible(false); }
    } hide{progress};
    try {
        TIniHandler& ini = TIniHandler::getInstance();
        if (!A_MeasuredData)
            return;
        if (!read_parameter_fields())
            return;
        // The markers are brought up to date first; the question comes only when one of them is
        // set, and any answer but yes ends the run.
        if (mark_changed_parameters() &&
            platform::messageBox(
                this, tr_("warning", "Warning"),
                tr_("wl_changed", "The Water Level Parameters were changed !") + QStringLiteral("\r\n") +
                    tr_("calc_anyway", "Do you wish to execute calculation anyway ?") + QStringLiteral(" ?"),
                platform::PromptIcon::Warning, {platform::mrYes, platform::mrNo}) != platform::mrYes)
            return;
        if (ini.check_box_selection()) {
            // Starts as yes: when the question is switched off, the stored selection is applied
            // without asking.
            int answer = platform::mrYes;
            if (ini.show_checkbox_dialog())
                answer =
                    f_selection_question
                        ? f_selection_question()
                        : platform::messageBox(
                              this, tr_("information", "Information"),
                              tr_("sel_found", "A stored selection of channels from an earlier conversion was found.") +
                                  QLatin1Char('\n') +
                                  tr_("sel_apply", "Do you wish to load and apply the stored selection ?"),
                              platform::PromptIcon::Question, {platform::mrYes, platform::mrNo});
            if (answer == platform::mrYes)
                apply_stored_selection(two_files_involved);
        }
        // Read after the stored selection was applied, as that may have changed the boxes.
        const int mode =
            selection_mode(delta_p_check->isChecked(), p1_check->isChecked(), p2_check->isChecked(), method());
        // No pressure channel chosen (as a reopened window shows it): no level, so no file.
        if (!two_files_involved && mode == kModeUndefined) {
            platform::messageBox(
                this, tr_("information", "Information"),
                tr_("sel_p_channel", "Please select the appropriate Pressure Channel for the Water Level"));
            return;
        }
        progress->setVisible(true);
        // The lists are members that the loops below only add to; without clearing them a second
        // run would export channels twice.
        f_ch_list1.clear();
        f_ch_list2.clear();
        T_Export_Engine& engine = f_converter.engine();
        // The export runs in the preferred format: a format chosen in the tree
        // takes effect once it is made the favourite.
        engine._format(QStringLiteral("/f=") + ini.favourite_format());
        const QString format = engine._format();
        const TFormat chosen = engine.format();
        // A copy, so that the density settled for this run does not change the window's
        // parameters.
        T_WL_Parameters p = f_params;
        p.density = level_density(p.density, ini.density());
        // Gravity is chosen in three steps: the value taken when the window was created, then the
        // configured one, then the standard. If the first is 0 and the second 9.81, the result is
        // 9.81.
        const double g = usable(f_gravity, usable(ini.G(), kStandardGravity));
        // For this format the parameters in use are written into the first recording's device
        // data, so the export finds the values the levels were computed with.
        if (chosen == f_TNO) {
            T_Device_Info& d = A_MeasuredData->device_info;
            d.length_B = float(p.B), d.length_A = float(p.A), d.offset = float(p.offset), d.density = float(p.density);
        }
        const std::uint16_t active1 = A_MeasuredData->device_info.ActiveChannels;
        if (!two_files_involved) {
            // A channel is exported only when its box is checked and the recording holds data for
            // it. A stored selection may check a box for a channel this recording lacks.
            for (int ch = 0; ch < kChannels; ++ch)
                if (single_checks[std::size_t(ch)]->isChecked() && YWord::readBit(active1, ch))
                    f_ch_list1 << QString::number(ch);
            engine.messung1(A_MeasuredData);
            // Writes the levels into the recording itself, from where show_result reads them.
            single_file_calculation(*A_MeasuredData, mode, p, g);
            log_memo->appendPlainText(QString());
            log_memo->appendPlainText(tr_("wl_succ", "Water Level succesfully calculated") + QLatin1Char(' ') +
                                      tr_("data_from1", "Pressure Data retrieved from File 1"));
            log_memo->appendPlainText(tr_("total", "Total") + QStringLiteral(" : ") +
                                      QString::number(A_MeasuredData->time_list().count()) + QLatin1Char(' ') +
                                      tr_("val_inv", "Values involved"));
        } else {
            // Checked before the calculation, so a missing recording or channel leaves the
            // water-level list untouched.
            if (!aux_MeasuredData || !two_file_selection_valid()) {
                platform::messageBox(
                    this, tr_("information", "Information"),
                    tr_("sel_p_channels", "Please select for File 1 and File 2 the appropriate Pressure Channels"));
                return;
            }
            const std::uint16_t active2 = aux_MeasuredData->device_info.ActiveChannels;
            // Each file is filtered by its own active channels, as the two recordings may hold
            // different ones.
            for (int ch = 0; ch < kChannels; ++ch) {
                if (double_checks_dev1[std::size_t(ch)]->isChecked() && YWord::readBit(active1, ch))
                    f_ch_list1 << QString::number(ch);
                if (double_checks_dev2[std::size_t(ch)]->isChecked() && YWord::readBit(active2, ch))
                    f_ch_list2 << QString::number(ch);
            }
            engine.messung1(A_MeasuredData);
            engine.messung2(aux_MeasuredData);
            // The count here is that of the levels computed, while the one-recording branch
            // reports the marks of the recording.
            const int count = two_files_calculation(*A_MeasuredData, pressure_channel(file1_checks), *aux_MeasuredData,
                                                    pressure_channel(file2_checks), p, g);
            log_memo->appendPlainText(QString());
            log_memo->appendPlainText(tr_("wl_succ", "Water Level succesfully calculated") + QLatin1Char(' ') +
                                      tr_("data_from1_2", "Pressure Data retrieved from File 1 and File 2"));
            log_memo->appendPlainText(tr_("total", "Total") + QStringLiteral(" : ") + QString::number(count) +
                                      QLatin1Char(' ') + tr_("val_inv", "Values involved"));
        }
        progress->setVisible(false);
        // The levels are shown before the export, so they can still be seen and copied when saving
        // fails.
        show_result();
        engine.convert_WL_file(conversion_list->currentIndex(), f_ch_list1, f_ch_list2);
        // save_file is not called for Hydras and BNA. For the other formats a false result is
        // reported as a directory that can't be created, and the run ends without the final
        // messages.
        if (chosen != f_Hydras && chosen != f_BNA && !engine.save_file()) {
            show_status(tr_("ERROR", "ERROR"), tr_("cannot_create_dir", "Cannot create directory->") +
                                                   QLatin1Char(' ') + QFileInfo(engine._output_file()).path());
            return;
        }
        log_memo->appendPlainText(tr_("format_selected", "Output Format selected") + QStringLiteral(" -> ") + format);
        log_memo->appendPlainText(engine._output_file());
        // Offers the folder of the output file, not the file itself.
        if (platform::messageBox(this, windowTitle(), QStringLiteral("Do you wish to open Windows Explorer ?"),
                                 platform::PromptIcon::Question, {platform::mrYes, platform::mrNo}) == platform::mrYes)
            platform::opener().openFile(QFileInfo(engine._output_file()).path());
    } catch (const std::exception& e) {
        show_status(tr_("ERROR", "ERROR"), QString::fromStdString(e.what()));
        platform::messageBox(this, windowTitle(), QString::fromStdString(e.what()), platform::PromptIcon::Error);
    }
}

// Writes the result page as text separated by tabs, which can be copied into a spreadsheet: date
// of the calculation, sources, conversion, then one line per level. A_MeasuredData must be loaded
// and its levels computed.
void Twl_converter::show_result()
{
    const TFormatSettings& fs = FormatSettings();
    const T_UNIT& u = wl_length_unit();
    QStringList lines;
    // Taken once, so that the date and the time in the heading belong to the same moment.
    const double now = Now();
    lines << tr_("data_calculated_on", "Data Calculated on") + QStringLiteral(" \t") +
                 FormatDateTime(fs.LongDateFormat, now) + QLatin1Char('\t') + TimeToStr(now);
    lines << QString();
    // Builds the two lines that describe a recording. File name and identity are free text in a
    // tab-separated line, so both go through delimited::field with the tab as separator.
    auto source = [&lines](const QString& caption, const T_MesuredData& r) {
        const QString tab(QLatin1Char('\t'));
        lines << caption + tab + delimited::field(r.file_name, tab);
        lines << tr_("Serial Number", "Serial Number") + QStringLiteral(":\t") + QString::number(r.device_info.SN) +
                     tab + tr_("Device Identity", "Device Identity") + tab + delimited::field(r.device_info.Identity, tab);
    };
    // A second source is named only when this run used one.
    if (!two_files_involved || !aux_MeasuredData) {
        source(tr_("src_raw_data", "Raw Data Source"), *A_MeasuredData);
    } else {
        source(tr_("src_raw_data1", "Raw Data Source 1"), *A_MeasuredData);
        source(tr_("src_raw_data2", "Raw Data Source 2"), *aux_MeasuredData);
    }
    lines << QString();
    // The two tabs put the conversion's name over the third column, where the levels stand.
    lines << QStringLiteral("\t\t") + conversion_list->currentText();
    lines << QStringLiteral("Date\tTime\t") + u._namen();
    const T_TimeList& wl = A_MeasuredData->WL_time_list();
    for (int i = 0; i < wl.count(); ++i) {
        const T_TimeMark& m = wl.at(i);
        // front() needs at least one value in the mark; add_level puts exactly one, the level,
        // into each mark it creates. The level is in metres and becomes the viewer's unit through
        // the factor.
        lines << DateToStr(m.time()) + QLatin1Char('\t') + TimeToStr(m.time()) + QLatin1Char('\t') +
                     wl_level_text(m.ch_list().front().meas_value, u._factor(), u._decimal());
    }
    result_memo->setPlainText(lines.join(QLatin1Char('\n')));
}
