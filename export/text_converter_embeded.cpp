/*
 * Shows the dialog in which a format, folder, codec and format-specific options are chosen, and
 * leaves loading and writing to m_engine. Clicks call the engine; the engine has this window as
 * its listener, through which the widgets follow its state. Some edits write into the engine's
 * options as their text changes, while apply_page_options() hands over the rest just before
 * execute_and_save() starts the engine. load_options() fills the edits from their stores and
 * save_options() writes them back on closing. The flag mouse_activity keeps the format tree and
 * the tab pages from answering each other's programmatic changes.
 */
#include "text_converter_embeded.h"

#include "export_build.h"
#include "info_report.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/input_fields.h"
#include "core/logFile.h"
#include "core/program_version.h"
#include "core/YUtils.h"
#include "core/spin_edit.h"
#include "data/channel_names.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace {

constexpr int formatTreeWidth = 160;

// One row per export format: object name of the tab page, translation key and default caption for
// tr_, text of the tree node, and object name and read-only state of the folder edit. The row
// number is the TFormat value and also the index of the tab and of the tree node, so a new row has
// to stand at the place of its enum value.
struct FormatPage {
    const char* page;
    const char* caption_key;
    const char* caption;
    const char* node;
    const char* folder_edit;
    bool folder_read_only;
};

// In format order: page, caption, tree node, export-folder edit.
const FormatPage kPages[kFormatCount] = {
    {"XLS_TAB", "xls_tab", "EXCEL XLS-Format", "XLS Excel", "xl_export_ed0", true},
    {"XL_TAB", "xl_tab", "Excel (ASCII Tab seperated)", "XL Excel", "xl_export_ed", true},
    {"CSV1_TAB", "csv1_tab", "CSV1", "CSV-1", "csv1_export_ed", false},
    {"CSV2_TAB", "csv2_tab", "CSV2", "CSV-2", "csv2_export_ed", false},
    {"XML_TAB", "xml_tab", "XML Delft FEWS", "XML Delft FEWS", "XML_export_ed", false},
    {"hydras_tab", "hydras_tab", "HYDRAS", "Hydras", "HYD_export_ed", false},
    {"TNO_TAB", "tno_tab", "TNO", "TNO", "TNO_export_ed", false},
    {"WISKI_TAB", "wiski_tab", "WISKI", "Wiski", "WSK_export_ed", false},
    {"BNA_TAB", "bna_tab", "BNA", "BNA", "BNA_export_ed", true},
    {"GWBASE_TAB", "gwbase_tab", "GW-BASE", "GWBase", "GWBase_export_ed", false},
    {"AQUAINFO_TAB", "aquainfo_tab", "AquaInfo", "AquaInfo", "Aquainfo_export_ed", false},
};
// This table and the two after it are indexed by format like kPages. A new format needs an entry
// at the same place in each of them, or the buttons behind it get the names of their neighbours.
const char* const kFolderButtons[kFormatCount] = {"xl_exp_btn0", "xl_exp_btn", "csv1_exp_btn", "csv2_exp_btn", "xml_exp_btn", "HYD_exp_btn", "TNO_exp_btn", "WSK_exp_btn", "BNA_exp_btn", "GWBase_exp_btn", "AquaInfo_exp_btn"};
const char* const kFavouriteButtons[kFormatCount] = {"favourite_btn_xls", "favourite_btn_xl", "favourite_btn_csv1", "favourite_btn_csv2", "favourite_btn_XML", "favourite_btn_hydras", "favourite_btn_tno", "favourite_btn_wiski", "favourite_btn_BNA", "favourite_btn_GWBase", "favourite_btn_AquaInfo"};
const char* const kExplorerButtons[kFormatCount] = {"eplore_btn0", "eplore_btn", "TntBitBtn1", "TntBitBtn2", "TntBitBtn3", "TntBitBtn4", "TntBitBtn5", "TntBitBtn6", "TntBitBtn8", "TntBitBtn9", "TntBitBtn10"};
// The position of an entry becomes the button id in codec_group, and a click casts that id
// straight to T_Codierung. The order therefore has to follow the enum.
const char* const kCodecItems[] = {"ASCII", "UTF-8", "UTF-16LE"};
// Runs parallel to kInfoCaptions and to the array of label pointers in build(): entry i names the
// value label in grid row i, and the caption beside it comes from the same index.
const char* const kInfoValues[] = {"SN_lbl", "dev_id_lbl", "start_time_lbl", "count_data_lbl"};
// Each text serves both as translation key and as default caption, so changing the wording here
// also changes the key that is looked up.
const char* const kInfoCaptions[] = {"Serial Number", "Device Identity", "Record Start Time", "Number of Measurements"};
// How many stops are taken from f_arr, for the report's paragraphs and for the markers alike.
// f_arr must hold at least this many entries.
constexpr int kInfoTabStops = 4;
const QString kNoInfo = QStringLiteral("......");


// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression. The names are more than decoration: rename_gui() finds labels by them, and several
// labels may share one.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Enables the controls again and clears "start_from_viwer" however the export ends.
class ViewerExportScope {
public:
    // Only raises the flag. Disabling the controls is left to the caller, because
    // show_for_recording() needs them usable while the window is open and export_recordings() does
    // not.
    explicit ViewerExportScope(Tembeded_text_converter& w) : m_w(w)
    {
        TIniHandler::getInstance().start_from_viewer(true);
    }
    ~ViewerExportScope()
    {
        m_w.disable_controls(true);
        // A destructor is noexcept by default, so an exception leaving it would end the program. A
        // failure to clear the flag is therefore only logged.
        try {
            TIniHandler::getInstance().start_from_viewer(false);
        } catch (const std::exception& e) {
            TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(e.what()));
        }
    }
    // A copy would run the destructor a second time and clear the flag while the export is still
    // going on.
    ViewerExportScope(const ViewerExportScope&) = delete;
    ViewerExportScope& operator=(const ViewerExportScope&) = delete;

private:
    Tembeded_text_converter& m_w;
};
} // namespace

// The order matters. The widgets are built first, then the engine gets its listener, then the tree
// is filled, and only then is a format selected, since format_selected() needs both the pages and
// the tree nodes.
Tembeded_text_converter::Tembeded_text_converter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("embeded_text_converter"));
    build();
    // Not before build(): the listener methods use widget pointers that are set there.
    m_engine.set_listener(this);
    TLogFile& log = TLogFile::getInstance();
    log.addEvent(catConverter, lNormal, QString());
    log.addEvent(catConverter, lNormal, QString());
    log.addEvent(catConverter, lNormal, quarlo_version::start_line(QStringLiteral("Start Quarlo 5 Converter    ")));
    log.addEvent(catNone, lNormal, quarlo_version::logfile_line());
    log.addEvent(catConverter, lNormal, QString());
    const TIniHandler& ini = TIniHandler::getInstance();
    if (ini.start_from_viewer())
        ini.load_file_converter_size_pos(*this);
    else
        ini.load_Form(*this, QStringLiteral("Tembeded_text_converter"));
    fill_format_tree();
    // The engine takes many of its settings as switch strings, a prefix such as /f= followed by
    // the value. The favourite is stored as a format token, so it can be appended as it is.
    m_engine._format(QStringLiteral("/f=") + ini.favourite_format());
    m_engine.set_codec(UTF_16);
    codec_shown(UTF_16);
    // No file has been opened yet. Convert becomes available through convert_enabled(), or when a
    // format node is chosen while the engine holds a recording.
    conv_btn->setEnabled(false);
    load_options();
    m_open_dialog.read();
    // Both calls that follow read f_arr, one for the paragraphs and one for the markers, so it has
    // to be filled before them.
    f_arr = ini.report_tab_stops();
    set_info_tab_stops();
    create_tab_markers(kInfoTabStops);
}

Tembeded_text_converter::~Tembeded_text_converter()
{
    // Cuts the connection first, so that the engine cannot call back into a window that is being
    // taken down.
    m_engine.set_listener(nullptr);
}

// Creates the widgets and connections once, from the constructor. Most captions are left empty
// here and set by rename_gui() at the end, which can then run again at each showing without
// building anything anew.
void Tembeded_text_converter::build()
{
    auto* top = new QVBoxLayout(this);
    auto* menu = named(new QMenuBar(this), "MainMenu1");
    help_menu = menu->addMenu(QString());
    help_menu->setObjectName(QStringLiteral("Help1"));
    ContextHelp1 = help_menu->addAction(QString());
    ContextHelp1->setObjectName(QStringLiteral("ContextHelp1"));
    connect(ContextHelp1, &QAction::triggered, this, [] { T_HelpHandler::get_instance().setHelpmode(true); });
    top->setMenuBar(menu);
    pages = named(new QTabWidget, "pages");
    top->addWidget(pages, 1);

    auto* general = named(new QWidget, "general_tab");
    auto* g = new QHBoxLayout(general);
    auto* left = new QVBoxLayout;
    format_title = named(new QLabel, "format_title");
    format_tree = named(new QTreeWidget, "format_tree");
    format_tree->setHeaderHidden(true);
    format_tree->setMinimumWidth(formatTreeWidth);
    left->addWidget(format_title);
    left->addWidget(format_tree, 1);
    open_btn = named(new QPushButton, "open_btn");
    conv_btn = named(new QPushButton, "conv_btn");
    left->addWidget(open_btn);
    left->addWidget(conv_btn);
    g->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    loaded_file_lbl = named(new QLabel(QStringLiteral("......")), "loaded_file_lbl");
    Gauge1 = named(new QProgressBar, "Gauge1");
    Gauge1->setVisible(false);
    right->addWidget(loaded_file_lbl);
    right->addWidget(Gauge1);
    Format_Control = named(new QTabWidget, "Format_Control");
    Format_Control->setUsesScrollButtons(true);
    // Tabs are added in TFormat order. Other methods rely on this when they use a tab index as a
    // format number or pass a format to setCurrentIndex().
    for (int f = 0; f < kFormatCount; ++f) {
        auto* page = named(new QWidget, kPages[f].page);
        auto* form = new QFormLayout(page);
        auto* folder = named(new QLineEdit, kPages[f].folder_edit);
        // A read-only path is changed through the folder button. The other paths can also be
        // typed, and save_options() stores whatever text stands there when the window closes.
        folder->setReadOnly(kPages[f].folder_read_only);
        folder_edits[std::size_t(f)] = folder;
        auto* folderRow = new QHBoxLayout;
        folderRow->addWidget(folder, 1);
        auto* folderBtn = named(new QPushButton(QStringLiteral("...")), kFolderButtons[f]);
        folderRow->addWidget(folderBtn);
        auto* explorerBtn = named(new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString()), kExplorerButtons[f]);
        for (QPushButton* b : {folderBtn, explorerBtn})
            b->setFixedWidth(32);
        folderRow->addWidget(explorerBtn);
        connect(explorerBtn, &QPushButton::clicked, this, [this] {
            // The folder of the page in front, whichever page's button it is.
            const int page = Format_Control->currentIndex();
            // currentIndex() is -1 when there is no current page, so both bounds are tested before
            // it is used as an index into folder_edits.
            if (page >= 0 && page < kFormatCount)
                platform::opener().openFile(folder_edits[std::size_t(page)]->text());
        });
        auto* favouriteBtn = named(new QPushButton(QStringLiteral("\u2605")), kFavouriteButtons[f]);
        favouriteBtn->setFixedWidth(32);
        favouriteBtn->setToolTip(tr_("set_favourite", "Preferred Format"));
        folderRow->addWidget(favouriteBtn);
        form->addRow(named(new QLabel, "export_dir_title"), folderRow);
        connect(favouriteBtn, &QPushButton::clicked, this, [this] {
            // Qt does not support exceptions that leave a slot and pass through its signal
            // delivery, so they end here in the log. The other handlers with a try block do so for
            // the same reason.
            try {
                set_favourite_from_page();
            } catch (const std::exception& e) {
                TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(e.what()));
            }
        });
        // f is captured by value, because the loop variable is long gone when the button is
        // clicked.
        connect(folderBtn, &QPushButton::clicked, this, [this, f] {
            try {
                choose_folder(TFormat(f));
            } catch (const std::exception& e) {
                TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(e.what()));
            }
        });
        if (f == f_GWBase) {
            separator_Edit = named(new QLineEdit, "separator_Edit");
            tag_Edit = named(new QLineEdit, "tag_Edit");
            extens_Edit = named(new QLineEdit, "extens_Edit");
            tag_CheckBox = named(new QCheckBox, "tag_CheckBox");
            dev_comment_Memo = named(new QPlainTextEdit, "dev_comment_Memo");
            // For display only: file_shown() puts the device comment of the loaded recording here.
            dev_comment_Memo->setReadOnly(true);
            form->addRow(tr_("separator", "Separator"), separator_Edit);
            form->addRow(tr_("marker", "Marker"), tag_Edit);
            form->addRow(tr_("extension", "Extension"), extens_Edit);
            form->addRow(QString(), tag_CheckBox);
            form->addRow(tr_("dev_comment_id", "Device Comment = Measuring Location ID"), dev_comment_Memo);
        } else if (f == f_AquaInfo) {
            marker_id_ed = named(new QLineEdit, "marker_id_ed");
            marker_date_ed = named(new QLineEdit, "marker_date_ed");
            marker_time_ed = named(new QLineEdit, "marker_time_ed");
            marker_WL_ed = named(new QLineEdit, "marker_WL_ed");
            marker_temp_ed = named(new QLineEdit, "marker_temp_ed");
            separator_AquaInfo_Ed = named(new QLineEdit, "separator_AquaInfo_Ed");
            use_8chars_comment_as_MST_ID = named(new QCheckBox, "use_8chars_comment_as_MST_ID");
            form->addRow(named(new QLabel, "marker_id_title"), marker_id_ed);
            form->addRow(named(new QLabel, "marker_date_title"), marker_date_ed);
            form->addRow(named(new QLabel, "marker_time_title"), marker_time_ed);
            form->addRow(named(new QLabel, "marker_WL_title"), marker_WL_ed);
            form->addRow(named(new QLabel, "marker_temp_title"), marker_temp_ed);
            form->addRow(named(new QLabel, "separator_aquainfo_lbl"), separator_AquaInfo_Ed);
            form->addRow(QString(), use_8chars_comment_as_MST_ID);
        } else if (f == f_XML) {
            const char* const names[] = {"missval_ed", "long_name_ed", "station_name_ed", "source_organisation_ed",
                                         "source_system_ed", "region_ed"};
            const char* const labels[] = {"<missVal>", "<longName>", "<stationName>", "<sourceOrganisation>",
                                          "<sourceSystem>", "<region>"};
            // Holds the addresses of the member pointers, so the loop can create each edit and set
            // the member in one step. names, labels and edits must keep the same order, or a text
            // would end up under the wrong XML tag.
            std::array<QLineEdit**, 6> edits{&missval_ed, &long_name_ed, &station_name_ed, &source_organisation_ed,
                                              &source_system_ed, &region_ed};
            for (std::size_t i = 0; i < edits.size(); ++i) {
                *edits[i] = named(new QLineEdit, names[i]);
                form->addRow(QLatin1String(labels[i]), *edits[i]);
            }
            // A first text only. load_options() replaces it by the stored value, already in the
            // constructor.
            missval_ed->setText(QStringLiteral("-999"));
        } else if (f == f_Hydras) {
            dp_ed = named(new TSpinEdit, "dp_ed");
            dt_ed = named(new TSpinEdit, "dt_ed");
            // Zero to five decimals can be chosen. The range is set before the values, because a
            // spin box limits a value to the range in force at that moment.
            for (QSpinBox* sb : {dp_ed, dt_ed})
                sb->setRange(0, 5);
            dp_ed->setValue(2);
            dt_ed->setValue(1);
            form->addRow(named(new QLabel, "dp_lbl"), dp_ed);
            form->addRow(named(new QLabel, "dt_lbl"), dt_ed);
            form->addRow(named(new QLabel, "water_level_title"));
            const char* const wl[] = {"alter_name_height_E_ed", "alter_name_height_F_ed", "alter_name_height_G_ed"};
            const char* const wlLabels[] = {"conv1_lbl", "conv2_lbl", "conv3_lbl"};
            // The size of alter_wl_edits drives the loop, so wl and wlLabels need at least as many
            // entries as that array has.
            for (std::size_t i = 0; i < alter_wl_edits.size(); ++i) {
                alter_wl_edits[i] = named(new QLineEdit, wl[i]);
                form->addRow(named(new QLabel, wlLabels[i]), alter_wl_edits[i]);
            }
            for (std::size_t i = 0; i < alter_ch_edits.size(); ++i) {
                alter_ch_edits[i] = new QLineEdit;
                // The number in the name starts at 0, as in alter_name_CH0_ed. rename_gui() builds
                // the label names by the same pattern to find them again, so both places have to
                // change together.
                alter_ch_edits[i]->setObjectName(QStringLiteral("alter_name_CH%1_ed").arg(i));
                auto* chLabel = new QLabel(QStringLiteral("CH%1").arg(i));
                chLabel->setObjectName(QStringLiteral("alter_name_CH%1_lbl").arg(i));
                form->addRow(chLabel, alter_ch_edits[i]);
            }
        } else if (f == f_TNO) {
            treshold_ed = named(new QLineEdit, "treshold_ed");
            input_fields::attach(treshold_ed, input_fields::signed_decimal_KeyPress);
            header_check = named(new QCheckBox, "header_check");
            header_check->setChecked(true);
            auto* trsRow = new QHBoxLayout;
            trsRow->addWidget(treshold_ed, 1);
            trsRow->addWidget(new QLabel(QStringLiteral("m")));
            form->addRow(named(new QLabel, "treshold_title"), trsRow);
            form->addRow(named(new QLabel, "dry_remark_lbl"));
            form->addRow(QString(), header_check);
        } else if (f == f_Wiski) {
            sname_ed = named(new QLineEdit, "sname_ed");
            swater_ed = named(new QLineEdit, "swater_ed");
            form->addRow(QStringLiteral("#sname"), sname_ed);
            form->addRow(QStringLiteral("#swater"), swater_ed);
        } else {
            // Reached by the XLS, XL, CSV1, CSV2 and BNA pages. Their labels share one object
            // name, and rename_gui() sets the text of each one it finds.
            form->addRow(named(new QLabel, "no_info_required"));
        }
        Format_Control->addTab(page, QString());
    }
    right->addWidget(Format_Control, 1);

    auto* codecBox = named(new QGroupBox, "codec_group");
    auto* codecRow = new QHBoxLayout(codecBox);
    codec_group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QLatin1String(kCodecItems[i]));
        b->setObjectName(QStringLiteral("codec_item_%1").arg(i));
        codec_group->addButton(b, i);
        codecRow->addWidget(b);
    }
    right->addWidget(codecBox);
    close_btn = named(new QPushButton, "close_btn");
    right->addWidget(close_btn, 0, Qt::AlignRight);
    g->addLayout(right, 2);
    pages->addTab(general, QString());

    auto* outTab = named(new QWidget, "output_tab");
    auto* o = new QVBoxLayout(outTab);
    output = named(new QPlainTextEdit, "output");
    output->setReadOnly(true);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    cpy_btn = named(new QPushButton, "cpy_btn");
    o->addWidget(output, 1);
    o->addWidget(cpy_btn, 0, Qt::AlignLeft);
    pages->addTab(outTab, QString());

    auto* infoTab = named(new QWidget, "info_tab");
    auto* iv = new QVBoxLayout(infoTab);
    tab_panel = named(new QFrame, "tab_panel");
    tab_panel->setFrameShape(QFrame::Panel);
    tab_panel->setFrameShadow(QFrame::Sunken);
    tab_panel->setFixedHeight(22);
    iv->addWidget(tab_panel);
    auto* fileGrid = new QGridLayout;
    std::array<QLabel**, 4> values{&SN_lbl, &dev_id_lbl, &start_time_lbl, &count_data_lbl};
    for (std::size_t i = 0; i < values.size(); ++i) {
        info_captions[i] = new QLabel;
        *values[i] = named(new QLabel(kNoInfo), kInfoValues[i]);
        fileGrid->addWidget(info_captions[i], int(i), 0);
        fileGrid->addWidget(*values[i], int(i), 1);
    }
    fileGrid->setColumnStretch(1, 1);
    iv->addLayout(fileGrid);
    info = named(new QTextEdit, "info");
    info->setReadOnly(true);
    info->setLineWrapMode(QTextEdit::NoWrap);
    iv->addWidget(info, 1);
    pages->addTab(infoTab, QString());

    status_title = named(new QLabel, "status_title");
    Memo = named(new QPlainTextEdit, "Memo");
    Memo->setReadOnly(true);
    Memo->setMaximumHeight(110);
    top->addWidget(status_title);
    top->addWidget(Memo);
    auto* bar = named(new QWidget, "status");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < status_panels.size(); ++i) {
        status_panels[i] = new QLabel;
        status_panels[i]->setObjectName(QStringLiteral("status_panel_%1").arg(i));
        status_panels[i]->setFrameShape(QFrame::StyledPanel);
        // A stretch of 1 against 8 keeps the category narrow and leaves the room to the message.
        barRow->addWidget(status_panels[i], i == 0 ? 1 : 8);
    }
    // A message naming a long path wraps rather than running past the window's edge;
    // two lines are kept for it, so that a message of two lines moves no control.
    status_panels[1]->setWordWrap(true);
    // Two text lines plus the frame above and below. With a line spacing of 16 and a frame width
    // of 1 this gives 2 * 16 + 2 * 1 = 34 pixels.
    status_panels[1]->setMinimumHeight(2 * status_panels[1]->fontMetrics().lineSpacing() +
                                       2 * status_panels[1]->frameWidth());
    top->addWidget(bar);
    setMinimumSize(598, 557);
    resize(712, 619);
    // Stands after the last widget is created, since findChildren() returns only what exists by
    // now. It does not return the window itself, which gets its own number in the line after the
    // loop.
    for (QWidget* w : findChildren<QWidget*>())
        T_HelpHandler::setHelpContext(w, 175);
    T_HelpHandler::setHelpContext(this, 40);

    // itemClicked comes from real clicks and not from setCurrentItem(), so marking a node in code
    // does not run tree_clicked().
    connect(format_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tree_clicked(item); });
    // Connected only after the pages were added, because the first addTab() makes its page current
    // and would emit currentChanged in the middle of the build.
    connect(Format_Control, &QTabWidget::currentChanged, this, [this](int i) { page_changed(i); });
    connect(open_btn, &QPushButton::clicked, this, [this] { open_clicked(); });
    connect(conv_btn, &QPushButton::clicked, this, [this] { convert_clicked(); });
    // reject() leads to done(), so this button saves the options as well.
    connect(close_btn, &QPushButton::clicked, this, [this] { reject(); });
    connect(cpy_btn, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(output->toPlainText()); });
    connect(codec_group, &QButtonGroup::idClicked, this,
            [this](int id) { m_engine.set_codec(static_cast<T_Codierung>(id)); });
    T_Export_Options& opt = m_engine.options();
    // The handler keeps a reference to a field inside the engine's options. That object must stay
    // at its address as long as the edits live; giving its fields new values does no harm.
    // textChanged is also emitted by setText(), not only by typing, so filling an edit in code
    // writes to the field too.
    auto bindText = [](QLineEdit* edit, QString& field) {
        connect(edit, &QLineEdit::textChanged, edit, [&field](const QString& t) { field = t; });
    };
    bindText(separator_Edit, opt.gw_separator);
    bindText(tag_Edit, opt.gw_tag);
    bindText(extens_Edit, opt.gw_extension);
    bindText(marker_id_ed, opt.aqua_id);
    bindText(marker_date_ed, opt.aqua_date);
    bindText(marker_time_ed, opt.aqua_time);
    bindText(marker_WL_ed, opt.aqua_wl);
    bindText(marker_temp_ed, opt.aqua_temp);
    bindText(separator_AquaInfo_Ed, opt.aqua_separator);
    connect(tag_CheckBox, &QCheckBox::toggled, this, [&opt](bool on) { opt.gw_insert_tag = on; });
    connect(use_8chars_comment_as_MST_ID, &QCheckBox::toggled, this,
            [&opt](bool on) { opt.aqua_id_from_comment = on; });
    rename_gui();
}

// Sets the translated captions, at the end of build() and again at each showing, so a change of
// language is visible the next time the window opens. Labels without a member of their own are
// found by object name; renaming one in build() needs the same change here.
void Tembeded_text_converter::rename_gui()
{
    setWindowTitle(tr_("uni_conv", "Universal Text Converter"));
    pages->setTabText(0, tr_("General", "General"));
    pages->setTabText(1, tr_("Output_File", "Output File"));
    format_title->setText(tr_("format", "Format"));
    open_btn->setText(tr_("open_file", "Open File"));
    conv_btn->setText(tr_("convert", "Convert"));
    close_btn->setText(tr_("Close", "Close"));
    cpy_btn->setText(tr_("copy_data", "Copy Data into ClipBoard"));
    status_title->setText(tr_("status", "Status Report"));
    // The group box has no member, so it is reached as the parent of its first radio button.
    // Setting the title as a property saves a cast to QGroupBox.
    codec_group->button(0)->parentWidget()->setProperty("title", tr_("codec", "Codec"));
    tag_CheckBox->setText(tr_("insert_marker", "Insert Marker"));
    header_check->setText(tr_("include_header", "Include Header"));
    use_8chars_comment_as_MST_ID->setText(tr_("comment_as_MST_ID", "MST_ID=WEZ Comment"));
    use_8chars_comment_as_MST_ID->setToolTip(
        tr_("hint_comment_as_MST_ID", "Enable this checkbox, if you wish that the first 8 characters of the "
                                      "\"WEZ Comment\" are used to identify the measuring location"));
    const QString exportDir = tr_("export_dir", "Export Directory");
    // Relies on findChildren() returning the labels in the order the pages were added, so that
    // entry f belongs to format f. The two shared Excel captions below are placed by that index.
    const QList<QLabel*> dirTitles = findChildren<QLabel*>(QStringLiteral("export_dir_title"));
    for (int f = 0; f < dirTitles.size(); ++f)
        dirTitles[f]->setText(exportDir);
    // Both Excel pages name the one folder they share.
    if (dirTitles.size() > f_XL) {
        const QString excel = exportDir + QStringLiteral("EXCEL XLS-Format + Excel (ASCII Tab seperated)");
        dirTitles[f_XLS]->setText(excel);
        dirTitles[f_XL]->setText(excel);
    }
    // Object name of the label, translation key and default text. One entry can serve several
    // labels, because the loop below sets each label of that name.
    const struct {
        const char* label;
        const char* key;
        const char* text;
    } texts[] = {
        {"no_info_required", "no_info_required", "No additional information required"},
        {"dp_lbl", "digits_press", "Digits Pressure / Level"},
        {"dt_lbl", "digits_temp", "Digits Temperature"},
        {"dry_remark_lbl", "dry", "Write \"dry\" when Water Level  +/- Treshold Value "},
        {"water_level_title", "Waterlevel", "Waterlevel"},
        {"conv1_lbl", "conv1", "Height of water (E)"},
        {"conv2_lbl", "conv2", "Depth to water (F)"},
        {"conv3_lbl", "conv3", "Height of water above Sea Level (G)"},
        {"marker_id_title", "marker_id_title", "Column Name ID"},
        {"marker_date_title", "marker_date_title", "Column Name Date"},
        {"marker_time_title", "marker_time_title", "Column Name Time"},
        {"marker_WL_title", "marker_WL_title", "Column Name WaterLevel"},
        {"marker_temp_title", "marker_temp_title", "Column Name Temperature"},
        {"separator_aquainfo_lbl", "separator_aquainfo", "Column Separator"},
    };
    for (const auto& t : texts)
        for (QLabel* l : findChildren<QLabel*>(QLatin1String(t.label)))
            l->setText(tr_(t.key, t.text));
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("treshold_title")))
        l->setText(tr_("treshold", "Treshold Value") + QStringLiteral(" :"));
    T_Channel_names& names = T_Channel_names::getInstance();
    // Puts the channel's short name in place of the plain CH number that build() wrote. An index
    // without a label is passed over.
    for (int i = 0; i < 6; ++i)
        if (auto* l = findChild<QLabel*>(QStringLiteral("alter_name_CH%1_lbl").arg(i)))
            l->setText(names.get_shortname_by_index(i));
    for (int f = 0; f < kFormatCount; ++f)
        Format_Control->setTabText(f, tr_(kPages[f].caption_key, kPages[f].caption));
    help_menu->setTitle(tr_("help", "Help"));
    ContextHelp1->setText(tr_("contexthelp", "Context Help"));
    pages->setTabText(2, tr_("file_info", "File Info"));
    // Index 2, the record start time, gets a colon after its caption; the others are shown as
    // translated.
    for (std::size_t i = 0; i < info_captions.size(); ++i)
        info_captions[i]->setText(tr_(kInfoCaptions[i], kInfoCaptions[i]) + (i == 2 ? QStringLiteral(" :") : QString()));
}

// Builds one root with one child per row of kPages, so the index of a child is its TFormat value.
// mouse_activity is lowered meanwhile and then set back to its former value rather than to true,
// so a caller that had already lowered it finds it unchanged.
void Tembeded_text_converter::fill_format_tree()
{
    const bool was = mouse_activity;
    mouse_activity = false;
    format_tree->clear();
    auto* root = new QTreeWidgetItem(format_tree, {tr_("supported_format", "Supported File-Formats")});
    for (const FormatPage& p : kPages)
        new QTreeWidgetItem(root, {QLatin1String(p.node)});
    root->setExpanded(true);
    // Wide enough for its longest caption in the language in use.
    format_tree->setMinimumWidth(
        std::max(formatTreeWidth, static_cast<QAbstractItemView*>(format_tree)->sizeHintForColumn(0) +
                                      2 * format_tree->frameWidth() + 4));
    mouse_activity = was;
}

// The option edits from their stores: at showing, and before an export run
// without the window.
void Tembeded_text_converter::load_options()
{
    T_Export_Options& opt = m_engine.options();
    opt.load_aquainfo();
    opt.load_hydras();
    const TIniHandler& ini = TIniHandler::getInstance();
    for (int f = 0; f < kFormatCount; ++f) {
        // An empty setting is shown as the program's own folder. From the XL format on,
        // save_options() later stores the shown text, so the fallback becomes the setting.
        const QString dir = ini.get(format_spec(TFormat(f)).folder);
        folder_edits[std::size_t(f)]->setText(dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir);
    }
    // The edits are filled from a copy because each setText() on a bound edit writes back into opt
    // through the handlers made in build(). With the copy, the values still to be shown cannot
    // change while the edits are being filled.
    const T_Export_Options copy = opt;
    separator_Edit->setText(copy.gw_separator);
    tag_Edit->setText(copy.gw_tag);
    extens_Edit->setText(copy.gw_extension);
    tag_CheckBox->setChecked(copy.gw_insert_tag);
    dp_ed->setValue(copy.hyd_level_digits);
    dt_ed->setValue(copy.hyd_temperature_digits);
    missval_ed->setText(ini.DelftFEWS_miss_val());
    T_Channel_names& names = T_Channel_names::getInstance();
    for (std::size_t i = 0; i < alter_wl_edits.size(); ++i)
        alter_wl_edits[i]->setText(names.get_alternative_WL_Name_by_Index(int(i)));
    for (std::size_t i = 0; i < alter_ch_edits.size(); ++i)
        alter_ch_edits[i]->setText(names.get_alternative_CH_Name_by_Index(int(i)));
    marker_id_ed->setText(copy.aqua_id);
    marker_date_ed->setText(copy.aqua_date);
    marker_time_ed->setText(copy.aqua_time);
    marker_WL_ed->setText(copy.aqua_wl);
    marker_temp_ed->setText(copy.aqua_temp);
    separator_AquaInfo_Ed->setText(copy.aqua_separator);
    use_8chars_comment_as_MST_ID->setChecked(copy.aqua_id_from_comment);
}

void Tembeded_text_converter::choose_folder(TFormat f)
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::Directory;
    request.directory = folder_edits[std::size_t(f)]->text();
    const QString dir = platform::prompts().ask(this, request).path;
    // An empty path means that no folder was chosen; the edit and the setting stay as they are.
    if (dir.isEmpty())
        return;
    // Both Excel pages share one folder, kept under the XL key.
    const TFormat keyed = f == f_XLS ? f_XL : f;
    // A choice on the XLS page is thus shown in both edits and written once, to the folder setting
    // of f_XL. On the other pages keyed equals f and one edit changes.
    folder_edits[std::size_t(keyed)]->setText(dir);
    if (keyed == f_XL)
        folder_edits[std::size_t(f_XLS)]->setText(dir);
    // Written at once, so the choice does not depend on the window being closed later through
    // done().
    TIniHandler::getInstance().set(format_spec(keyed).folder, dir);
}

void Tembeded_text_converter::set_favourite_from_page()
{
    const int page = Format_Control->currentIndex();
    if (page < 0 || page >= kFormatCount)
        return;
    TIniHandler& ini = TIniHandler::getInstance();
    // Stores the format's token, not its page number. The same text is later appended to /f= when
    // the window is opened or a run starts.
    ini.favourite_format(QString::fromLatin1(kFavouriteTokens[std::size_t(page)]));
    const QString set = tr_("preferred_format", "Preferred Format set to");
    status(tr_("format", "Format"), set + QStringLiteral(" : ") + ini.favourite_format());
    report(set + QStringLiteral(" :") + ini.favourite_format());
}

// The counterpart of load_options(), called from done(). The fields that load_site_settings()
// fills are not written here.
void Tembeded_text_converter::save_options()
{
    TIniHandler& ini = TIniHandler::getInstance();
    // Key "XL" comes from the XL page; the XLS page shows the same folder.
    for (int f = f_XL; f < kFormatCount; ++f)
        ini.set(format_spec(TFormat(f)).folder, folder_edits[std::size_t(f)]->text());
    m_engine.options().save_aquainfo();
    ini.Hydras_Level_Stellen(dp_ed->value());
    ini.Hydras_Temperatur_Stellen(dt_ed->value());
    ini.DelftFEWS_miss_val(missval_ed->text());
    T_Channel_names& names = T_Channel_names::getInstance();
    for (std::size_t i = 0; i < alter_wl_edits.size(); ++i)
        names.set_alternative_WL_Name_by_Index(int(i), alter_wl_edits[i]->text());
    for (std::size_t i = 0; i < alter_ch_edits.size(); ++i)
        names.set_alternative_CH_Name_by_Index(int(i), alter_ch_edits[i]->text());
    // Takes no arguments, so the names have to be set in T_Channel_names by the two loops above
    // before it is called.
    names.write_alternative_channel_names();
}

// An empty `only` fills the fields of the three formats that have site settings here: XML, TNO and
// Wiski. Otherwise just the named format is filled, and a format without such settings, for
// instance f_Hydras, changes nothing.
void Tembeded_text_converter::load_site_settings(const T_Site_Export& site, std::optional<TFormat> only)
{
    if (!only || *only == f_XML) {
        const T_DelftFEWS_Settings& x = site.fews;
        long_name_ed->setText(x.f_longname);
        station_name_ed->setText(x.f_station_name);
        source_organisation_ed->setText(x.f_source_organisation);
        source_system_ed->setText(x.f_source_system);
        region_ed->setText(x.f_Region);
    }
    if (!only || *only == f_TNO) {
        header_check->setChecked(site.tno.f_header_Include);
        treshold_ed->setText(FloatToStr(site.tno.f_Treshold_Value));
    }
    if (!only || *only == f_Wiski) {
        sname_ed->setText(site.wiski.f_sname);
        swater_ed->setText(site.wiski.f_swater);
    }
}

// Without all_formats only the fields of the engine's current format are replaced, and what stands
// on the other pages is kept.
void Tembeded_text_converter::site_settings(const T_Site_Export& site, bool all_formats)
{
    load_site_settings(site, all_formats ? std::nullopt : std::optional<TFormat>(m_engine.format()));
}

// Hands the page fields of the engine's current format over just before a run, mostly as switch
// strings. Formats without a case need nothing here: the GW-BASE and AquaInfo fields already reach
// the options through the bindings of build(), and the remaining pages have no fields of their own
// besides the folder. It throws EConvertError when the TNO threshold cannot be read as a number.
void Tembeded_text_converter::apply_page_options()
{
    switch (m_engine.format()) {
    case f_XML:
        m_engine._missVal(QStringLiteral("/m=") + missval_ed->text());
        m_engine._longName(QStringLiteral("/l=") + long_name_ed->text());
        m_engine._stationName(QStringLiteral("/n=") + station_name_ed->text());
        m_engine._sourceOrganisation(QStringLiteral("/src=") + source_organisation_ed->text());
        m_engine._sourceSystem(QStringLiteral("/sys=") + source_system_ed->text());
        m_engine._region(QStringLiteral("/rgn=") + region_ed->text());
        break;
    case f_Hydras: {
        // The alternative names go to the T_Channel_names singleton and the digits straight into
        // the options. The two spin boxes are not bound in build(), so without this step a changed
        // number of digits would not count in the run.
        T_Channel_names& names = T_Channel_names::getInstance();
        for (std::size_t i = 0; i < alter_wl_edits.size(); ++i)
            names.set_alternative_WL_Name_by_Index(int(i), alter_wl_edits[i]->text());
        for (std::size_t i = 0; i < alter_ch_edits.size(); ++i)
            names.set_alternative_CH_Name_by_Index(int(i), alter_ch_edits[i]->text());
        m_engine.options().hyd_level_digits = dp_ed->value();
        m_engine.options().hyd_temperature_digits = dt_ed->value();
        break;
    }
    case f_TNO: {
        m_engine._header(header_check->isChecked() ? QStringLiteral("/hdr=1") : QStringLiteral("/hdr=0"));
        // Typed in either habit, handed on in the user's separator; an empty edit is reported as missing.
        QString threshold = treshold_ed->text().trimmed();
        // An empty text skips the conversion and goes out as the bare switch /trs=. Any other text
        // is turned into a number and back, so a typed 0,50 that reads as one half is passed on as
        // that value and not as typed.
        if (!threshold.isEmpty()) {
            const std::optional<double> v = EditValue(threshold);
            if (!v)
                throw EConvertError(EditRefusal(tr_("treshold", "Treshold Value"), threshold).toStdString());
            threshold = FloatToStr(*v);
        }
        m_engine._treshold(QStringLiteral("/trs=") + threshold);
        break;
    }
    case f_Wiski:
        m_engine._SName(QStringLiteral("/sname=") + sname_ed->text());
        m_engine._SWater(QStringLiteral("/swater=") + swater_ed->text());
        break;
    default:
        break;
    }
}

// Language, settings and dialog place may have changed since the last showing, so all three are
// renewed. This happens before the base call and replaces whatever the edits held.
void Tembeded_text_converter::showEvent(QShowEvent* e)
{
    rename_gui();
    load_options();
    m_open_dialog.read();
    QDialog::showEvent(e);
}

void Tembeded_text_converter::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange arrives both when the window becomes active and when it stops being so. The
    // second test lets only the first case through.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    try {
        // Coming back to the window thus selects the favourite format again, in place of one
        // picked in the tree before.
        m_engine.select_format(TIniHandler::getInstance().favourite_format());
    } catch (const std::exception& ex) {
        TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(ex.what()));
    }
}

// accept() and reject() of QDialog both end here, which makes it the one place that saves on
// closing. A failure to save is logged, and the base call stands after the try block so that the
// window closes in either case.
void Tembeded_text_converter::done(int r)
{
    try {
        save_options();
        TIniHandler::getInstance().save_Form(*this, QStringLiteral("Tembeded_text_converter"));
    } catch (const std::exception& ex) {
        TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(ex.what()));
    }
    QDialog::done(r);
}

// Exports the engine's recording with the options from the pages. Bad page input comes back as a
// result that is not written, with the reason as its message, while exceptions from the engine
// itself pass through to the caller.
T_Export_Result Tembeded_text_converter::execute_and_save()
{
    // A visible window was filled by showEvent() and may hold the user's changes, which a reload
    // would overwrite. A hidden one has to be brought up to the stored settings first.
    if (!isVisible())
        load_options();
    try {
        apply_page_options();
    } catch (const std::exception& e) {
        // A threshold that is no number ends the export before anything is built.
        status(tr_("ERROR", "ERROR"), QString::fromStdString(e.what()));
        return {false, QString::fromStdString(e.what())};
    }
    return m_engine.execute_and_save();
}

// Starts from the favourite format and then runs as a modal dialog, so the call returns only after
// the window has been closed.
void Tembeded_text_converter::show_from_menu()
{
    m_engine._visual(true);
    m_engine._format(QStringLiteral("/f=") + TIniHandler::getInstance().favourite_format());
    exec();
}

// Opens the window for a recording that is already in memory. It is handed to the engine before
// exec(), and a null pointer leaves the engine's recording as it is. The viewer flag stays set as
// long as the dialog is open, because exec() returns only when it closes.
void Tembeded_text_converter::show_for_recording(std::shared_ptr<T_MesuredData> rec)
{
    m_engine._visual(true);
    m_engine._format(QStringLiteral("/f=") + TIniHandler::getInstance().favourite_format());
    if (rec)
        m_engine.messung1(std::move(rec));
    {
        ViewerExportScope scope(*this);
        exec();
    }
}

// Exports one recording after the other in the favourite format, without opening the dialog. A
// failed export does not stop the loop: if the second of three is not written, the third is still
// tried and the list returned holds one message. An empty list means each recording was written,
// or none was given.
QStringList Tembeded_text_converter::export_recordings(const std::vector<std::shared_ptr<T_MesuredData>>& recordings)
{
    m_engine._visual(true);
    m_engine._format(QStringLiteral("/f=") + TIniHandler::getInstance().favourite_format());
    QStringList failures;
    {
        ViewerExportScope scope(*this);
        disable_controls(false);
        m_engine.begin_run();
        // Calls end_run() also when an export throws. It is created after begin_run(), so a run
        // that never began is not ended. Locals are destroyed in reverse order, so the run ends
        // before the scope object enables the controls and clears the viewer flag.
        const auto run = qScopeGuard([this] { m_engine.end_run(); });
        for (const std::shared_ptr<T_MesuredData>& rec : recordings) {
            m_engine.messung1(rec);
            const T_Export_Result r = m_engine.execute_and_save();
            if (!r.written)
                failures << r.message;
        }
    }
    return failures;
}

// The argument is the new enabled state, whatever the name suggests: false locks the controls and
// true releases them.
void Tembeded_text_converter::disable_controls(bool enab)
{
    for (QWidget* w : {static_cast<QWidget*>(open_btn), static_cast<QWidget*>(conv_btn),
                       static_cast<QWidget*>(close_btn), static_cast<QWidget*>(pages),
                       static_cast<QWidget*>(Format_Control)})
        w->setEnabled(enab);
}

// Handles a click on a tree node, and page_changed() calls it for a tab change as well. A format
// node selects its format in the engine, and Convert is offered only when a recording is loaded.
// The root stands for no format, so it disables Convert and shows a warning.
void Tembeded_text_converter::tree_clicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (item->parent()) {
        // The position under the root is the TFormat value, because fill_format_tree() adds the
        // nodes in that order.
        const int f = item->parent()->indexOfChild(item);
        conv_btn->setEnabled(m_engine.recording() != nullptr);
        m_engine.select_format(format_token(TFormat(f)));
        // The report names the format the next Convert writes.
        m_engine.tell_format(format_token(TFormat(f)));
        status(tr_("OK", "OK"), tr_("format_selected", "Output Format selected") + QStringLiteral(" -> ") +
                                    item->text(0));
    } else {
        conv_btn->setEnabled(false);
        status(tr_("warning", "Warning") + QStringLiteral(" !"),
               tr_("no_format_selected", "No Output Format selected"));
    }
}

// Treats a tab change by the user like a click on the matching tree node. When mouse_activity is
// down, the change came from code such as format_selected() and is ignored; otherwise the engine's
// answer to a selection would start the next selection.
void Tembeded_text_converter::page_changed(int index)
{
    if (!mouse_activity || !format_tree->topLevelItem(0))
        return;
    QTreeWidgetItem* node = format_tree->topLevelItem(0)->child(index);
    if (!node)
        return;
    // Kept down while tree_clicked() has the engine select the format, since showing that format
    // may touch the tabs again. It can be set to true afterwards without saving the old value,
    // because the test at the top has shown that it was true.
    mouse_activity = false;
    format_tree->setCurrentItem(node);
    tree_clicked(node);
    mouse_activity = true;
}

void Tembeded_text_converter::open_clicked()
{
    try {
        TIniHandler& ini = TIniHandler::getInstance();
        const QString dir = ini.ExportDir();
        if (!QDir(dir).exists()) {
            // Uses the system's own text for a missing file or folder. strerror() returns it in
            // the local 8-bit encoding, hence fromLocal8Bit(). The dialog is not opened in this
            // case.
            status(tr_("ERROR", "ERROR"), QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(" : ") + dir);
            return;
        }
        const QString path = m_open_dialog.ask(this, tr_("open_file", "Open File"), dir);
        if (path.isEmpty())
            return;
        // After a cancelled dialog this line is not reached. The new place then lives on in
        // m_open_dialog only until showEvent() reads the stored one again.
        m_open_dialog.store();
        // An exception thrown while the engine takes the file ends in the status row below, where
        // the user sees it, and not in the log.
        m_engine._input_file(QStringLiteral("/i=") + path);
    } catch (const std::exception& e) {
        status(tr_("ERROR", "ERROR"), QString::fromStdString(e.what()));
    }
}

void Tembeded_text_converter::convert_clicked()
{
    // Decimals the boxes refuse are not exported with in silence: the export waits, as Enter does.
    if (TSpinEdit::refused_in(*this))
        return;
    T_Export_Result r;
    {
        // A local guard whose destructor enables the controls when the block ends, also when the
        // export throws. The block closes before the message box opens, so the window is no longer
        // locked while the user reads the message.
        struct Enable {
            Tembeded_text_converter& w;
            ~Enable() { w.disable_controls(true); }
        } enable{*this};
        disable_controls(false);
        r = execute_and_save();
    }
    // Done for failed runs as well, with whatever lines the engine's output holds then.
    output->setPlainText(m_engine.output().join(QLatin1Char('\n')));
    if (!r.written)
        platform::messageBox(this, windowTitle(), r.message, platform::PromptIcon::Error);
}

// Replaces the text of both panels, in contrast to report(), which adds a line. The tooltip
// repeats the message for the case that it does not fit into the panel.
void Tembeded_text_converter::status(const QString& category, const QString& message)
{
    status_panels[0]->setText(category);
    status_panels[1]->setText(message);
    status_panels[1]->setToolTip(message);
}

void Tembeded_text_converter::report(const QString& line)
{
    Memo->appendPlainText(line);
}

void Tembeded_text_converter::gauge(int position, int count)
{
    // A count of 0 or less hides the bar, which is how a caller takes it away after a run.
    Gauge1->setVisible(count > 0);
    if (count > 0) {
        // The maximum goes first because QProgressBar ignores a value outside its range. With the
        // default maximum of 100, position 150 of 200 would be lost if the value were set before
        // the maximum.
        Gauge1->setMaximum(count);
        Gauge1->setValue(position);
    }
}

// Brings the tree and the tabs in line with a format without selecting it again. The flag is
// lowered so that page_changed() ignores the new tab, and is then set back to its former value,
// because page_changed() may already have lowered it further up the call chain.
void Tembeded_text_converter::format_selected(TFormat format)
{
    const bool was = mouse_activity;
    mouse_activity = false;
    // Before fill_format_tree() has run there is no root, and only the page is switched.
    if (QTreeWidgetItem* root = format_tree->topLevelItem(0))
        format_tree->setCurrentItem(root->child(format));
    Format_Control->setCurrentIndex(format);
    mouse_activity = was;
}

void Tembeded_text_converter::convert_enabled(bool enabled)
{
    conv_btn->setEnabled(enabled);
}

void Tembeded_text_converter::codec_shown(T_Codierung codec)
{
    // setChecked() does not emit idClicked, so showing a codec does not set it in the engine
    // again. The value has to be one of the ids 0 to 2, because button() returns null for any
    // other.
    codec_group->button(codec)->setChecked(true);
}

void Tembeded_text_converter::file_shown(const QString& path, const T_MesuredData* loaded)
{
    loaded_file_lbl->setText(path);
    loaded_file_lbl->setToolTip(path);
    // Without a recording only the path changes, and the memo keeps its text.
    if (loaded)
        dev_comment_Memo->setPlainText(comment_text(loaded->device_info));
}

// A null pointer resets the four labels and leaves the report pane alone. The report itself is
// taken from m_engine.recording() and not from the pointer passed in, so the engine must already
// hold the recording when this is called.
void Tembeded_text_converter::file_info(const T_MesuredData* loaded)
{
    show_file_info(loaded);
    if (loaded)
        build_info_report();
}

void Tembeded_text_converter::show_file_info(const T_MesuredData* rec)
{
    if (!rec) {
        for (QLabel* l : {SN_lbl, dev_id_lbl, start_time_lbl, count_data_lbl})
            l->setText(kNoInfo);
        return;
    }
    const TFormatSettings& fs = FormatSettings();
    SN_lbl->setText(QString::number(rec->device_info.SN));
    dev_id_lbl->setText(rec->device_info.Identity);
    // The pattern is the short date format, a space and the long time format, so the start time
    // follows the date and time settings in force at the time of the call.
    start_time_lbl->setText(FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, rec->start_time));
    count_data_lbl->setText(QString::number(rec->time_list().count()));
}

// Collects the lines in A_info_Liste and writes them into the pane. The list is kept as a member,
// because marker_event() fills the pane from it again after a marker was dragged, without building
// the report anew.
void Tembeded_text_converter::build_info_report()
{
    const T_MesuredData* rec = m_engine.recording();
    if (!rec)
        return;
    f_arr = TIniHandler::getInstance().report_tab_stops();
    ::build_info_report(A_info_Liste, *rec, T_Info_Report_Context::current());
    A_info_Liste.fill_RichEdit(info);
    // Tab stops belong to the paragraphs, so they can be set only once the lines are in the pane.
    // The markers are then made from the same f_arr.
    set_info_tab_stops();
    create_tab_markers(kInfoTabStops);
    // Puts the cursor back to the top, so the report is shown from its first line.
    info->moveCursor(QTextCursor::Start);
}

// Every paragraph of the report gets the first four tab stops, left aligned, no indent.
void Tembeded_text_converter::set_info_tab_stops()
{
    QTextCursor c(info->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    QList<QTextOption::Tab> tabs;
    // The same numbers place the markers in create_tab_markers(), which keeps the marker row and
    // the columns of the text in step.
    for (int i = 0; i < kInfoTabStops; ++i)
        tabs << QTextOption::Tab(f_arr[std::size_t(i)], QTextOption::LeftTab);
    f.setTabPositions(tabs);
    f.setTextIndent(0);
    f.setIndent(0);
    f.setAlignment(Qt::AlignLeft);
    // Merging changes only the properties set in f. Other paragraph settings that the lines may
    // carry stay as they are, which setBlockFormat() would replace.
    c.mergeBlockFormat(f);
}

// Replaces the markers above the report by n new ones at the positions in f_arr. n must not be
// greater than the number of entries there.
void Tembeded_text_converter::create_tab_markers(int n)
{
    for (QWidget* old : tab_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A marker may be the one whose mouse event is being handled: it goes later.
        old->hide();
        // The old label lives on until control returns to the event loop. Without a name it cannot
        // be found in place of the new marker of the same number, and without the event filter its
        // last events no longer reach marker_event().
        old->setObjectName(QString());
        old->removeEventFilter(this);
        old->deleteLater();
    }
    for (int i = 0; i < n; ++i) {
        auto* m = new QLabel(QStringLiteral("\u00AC"), tab_panel);
        m->setObjectName(QStringLiteral("tab_marker_%1").arg(i));
        // The index of the stop this marker stands for. eventFilter() recognises a marker by it,
        // and marker_event() uses it to write the new position to the right entry of f_arr.
        m->setProperty("tag", i);
        m->setAlignment(Qt::AlignCenter);
        m->setAutoFillBackground(true);
        // The left edge of the marker is the tab stop. For a stop at 120 in the panel of height 22
        // it covers x from 120 to 129 and is 20 pixels high, leaving one pixel free above and
        // below.
        m->setGeometry(f_arr[std::size_t(i)], 1, 10, tab_panel->height() - 2);
        m->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m->show();
    }
}

bool Tembeded_text_converter::eventFilter(QObject* watched, QEvent* e)
{
    auto* marker = qobject_cast<QLabel*>(watched);
    // Only labels that lie directly in tab_panel and carry a tag are markers; events of any other
    // object take the normal way.
    if (!marker || marker->parentWidget() != tab_panel || !marker->property("tag").isValid())
        return QDialog::eventFilter(watched, e);
    try {
        return marker_event(marker, e);
    } catch (const std::exception& ex) {
        TLogFile::getInstance().addEvent(catConverter, lError, QString::fromStdString(ex.what()));
        // The event counts as handled, so the label does not process it after a failure halfway
        // through.
        return true;
    }
}

// Lets the user drag a tab stop: a press marks the label and remembers the grab point, moves shift
// it, and the release takes over its position. FDragging and FDownX are shared by the markers,
// which works because one marker is dragged at a time. The return value tells Qt whether the event
// is used up.
bool Tembeded_text_converter::marker_event(QWidget* marker, QEvent* e)
{
    // eventFilter() has already checked the type with qobject_cast, so a static cast is enough
    // here.
    auto* label = static_cast<QLabel*>(marker);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        FDragging = true;
        // The distance from the marker's left edge to the grab point. Without it the marker would
        // jump to put its edge under the mouse at the first move.
        FDownX = int(static_cast<QMouseEvent*>(e)->position().x());
        QPalette p = label->palette();
        p.setColor(QPalette::Window, QColor(21, 180, 255));
        label->setPalette(p);
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // Brings the marker to the front, so it stays visible when it is dragged across another
        // one.
        label->raise();
        label->setCursor(Qt::SizeHorCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!FDragging)
            return false;
        const auto* me = static_cast<QMouseEvent*>(e);
        // The mouse position is relative to the marker, so its own x is added. A marker at 120,
        // gripped at 4, with the mouse now at 34, goes to 120 + 34 - 4 = 150. Positions left of
        // the panel become 0; there is no limit on the right.
        const int left = std::max(0, label->x() + int(me->position().x()) - FDownX);
        label->move(left, label->y());
        QToolTip::showText(me->globalPosition().toPoint(), QString::number(left), label);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A release without a press on a marker before it has nothing to finish and is passed on.
        if (!FDragging)
            return false;
        FDragging = false;
        label->setPalette(QPalette());
        label->setFrameStyle(QFrame::NoFrame);
        // Read before create_tab_markers() below replaces this label. The new markers and the
        // paragraphs both take their positions from f_arr, so a position not written here would
        // spring back to the old one.
        f_arr[std::size_t(label->property("tag").toInt())] = label->x();
        label->unsetCursor();
        QToolTip::hideText();
        // The moved stop holds until the next report; it is not stored.
        A_info_Liste.fill_RichEdit(info);
        // Needed after each refill, because the stops are a format of the paragraphs that have
        // just been written.
        set_info_tab_stops();
        create_tab_markers(kInfoTabStops);
        return true;
    }
    default:
        return false;
    }
}

