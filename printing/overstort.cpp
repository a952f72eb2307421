/*
 * Turns the water levels of one recording into flows with the Poleni, Thomson or Venturi method
 * and shows them as tables, a bar chart, a text report and a PDF. Parameters go from the recording
 * into m_stored, from there into the working values (m_user and the Thomson and Venturi members),
 * and typed text reaches those working values through read_edit. calculate() then derives the
 * threshold, builds m_segments, fills the grids and the chart, and writes the report that
 * generate_pdf later prints. Internally lengths are metres; the factors of the selected units
 * apply where fields and tables are drawn or read. m_calculated says whether the segments and
 * their remembered method, angle and device description may be reported.
 */
#include "overstort.h"

#include "data/wl_pictures.h"

#include "overstort_expl.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/input_fields.h"
#include "core/open_saved_file.h"
#include "core/physical_units.h"
#include "core/typed_field.h"
#include "data/measurement_list.h"
#include "data/wl_calculation.h"
#include "data/output_target.h"
#include "platform/messages.h"
#include "platform/print_engine.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"
#include "print_common.h"
#include "viewer/axis_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>
#include <stdexcept>

namespace {

// The item has no owner until a table takes it through setItem, which also deletes the item that
// was in that cell before.
QTableWidgetItem* cell(const QString& text)
{
    return new QTableWidgetItem(text);
}

} // namespace

// The explanation dialog is borrowed and may be null, which its button tests before opening it.
// Many widgets leave here without text: captions, table headings and units come later from
// translate_gui and the drawing methods.
Toverstort_Form::Toverstort_Form(Toverstort_expl_Form* explanation, QWidget* parent)
    : QDialog(parent), m_explanation(explanation)
{
    setObjectName(QStringLiteral("overstort_Form"));
    setWindowTitle(QStringLiteral("Poleni / Thomson / Venturi"));
    setMinimumSize(800, 500);
    buildUi();
}

Toverstort_Form::~Toverstort_Form() = default;

// Slots and event handlers whose work may throw run through here, because Qt does not support an
// exception leaving a handler. generate_pdf, for one, reports its failures by throwing
// std::runtime_error.
void Toverstort_Form::guarded(const std::function<void()>& f)
{
    printing::guarded(this, f);
}

// The object names given here are keys, not decoration: translate_gui, field_name and the methods
// that draw units and original values find their labels by them. A renamed widget is passed over
// without an error and keeps its old or empty text.
void Toverstort_Form::buildUi()
{
    auto* root = new QVBoxLayout(this);
    main_PageControl = new QTabWidget(this);
    main_PageControl->setObjectName(QStringLiteral("main_PageControl"));
    root->addWidget(main_PageControl);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status_panel0"));
    root->addWidget(status);

    // The event filter brings key releases to eventFilter, where Enter confirms a field. A null
    // filter argument leaves out the restriction on which keys can be typed, as for the two fields
    // that are only displayed.
    auto edit = [this](QWidget* parent, const char* name, input_fields::KeyPressFilter filter = input_fields::signed_decimal_KeyPress) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        if (filter)
            input_fields::attach(e, filter);
        e->installEventFilter(this);
        return e;
    };
    // Returns a plain QWidget pointer, so callers cast back to the type they created in the same
    // expression.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    // page "Calculation"
    auto* calcSheet = named(new QWidget, "calc_method_sheet");
    auto* cv = new QVBoxLayout(calcSheet);
    auto* top = new QHBoxLayout;
    auto* convLbl = static_cast<QLabel*>(named(new QLabel(calcSheet), "wl_conversion_lbl"));
    auto* calcBtn = static_cast<QPushButton*>(named(new QPushButton(calcSheet), "calc_btn"));
    // The switch to the report comes after calculate(), so an exception there leaves the user on
    // the parameter page. Index 1 is the Report page and index 2 its third sub-page, the PDF
    // report. Both follow the order in which the tabs are added below.
    connect(calcBtn, &QPushButton::clicked, this, [this] {
        guarded([this] {
            calculate();
            main_PageControl->setCurrentIndex(1);
            sub_PageControl->setCurrentIndex(2);
        });
    });
    calcBtn->setMinimumWidth(120);
    top->addWidget(convLbl, 1);
    top->addWidget(calcBtn);
    cv->addLayout(top);
    CalcPageControl = new QTabWidget(calcSheet);
    CalcPageControl->setObjectName(QStringLiteral("CalcPageControl"));
    cv->addWidget(CalcPageControl, 1);

    // An image file that cannot be loaded gives a null pixmap and so an empty label, not an error.
    auto formula = [](QWidget* parent, const char* file) {
        auto* l = new QLabel(parent);
        l->setPixmap(QPixmap(platform::programFolder() + QStringLiteral("/img/") + QLatin1String(file)));
        return l;
    };
    // Poleni
    auto* poleni = named(new QWidget, "overstort_Sheet");
    auto* pg = new QGridLayout(poleni);
    auto* group = static_cast<QGroupBox*>(named(new QGroupBox(poleni), "overstort_group"));
    auto* gg = new QGridLayout(group);
    pg->addWidget(group, 0, 0);
    pg->addWidget(formula(poleni, "poleni_formula.bmp"), 0, 1, Qt::AlignTop);
    formfactor_combo = static_cast<QComboBox*>(named(new QComboBox(group), "formfactor_combo"));
    formfactor_combo->addItems(wl_form_factor_items());
    // activated is sent for choices of the user and not for setCurrentIndex, so restoring the
    // combo from code does not overwrite the form factor field.
    connect(formfactor_combo, &QComboBox::activated, this, [this](int i) { guarded([&] { set_form_factor(i, true); }); });
    form_Image = static_cast<QLabel*>(named(new QLabel(group), "form_Image"));
    form_Image->setFixedSize(97, 105);
    mu_ed = edit(group, "mu_ed");
    form_widt_ed = edit(group, "form_widt_ed");
    offset_ed = edit(group, "offset_ed");
    density_ed = edit(group, "density_ed");
    valu3_ed = edit(group, "valu3_ed");
    valu1_ed_2 = edit(group, "valu1_ed_2", nullptr);
    valu2_ed_2 = edit(group, "valu2_ed_2", nullptr);
    // Values 1 and 2 are the recorded ones, filled by show_pressure_values. They are no parameters
    // and are therefore missing from parameter_edits.
    valu1_ed_2->setEnabled(false);
    valu2_ed_2->setEnabled(false);
    int row = 0;
    // A null unit or original name leaves that column of the row empty. The row counter is
    // captured by reference, so the order of the calls is the order on screen.
    auto addRow = [&](const char* labelName, const char* text, QWidget* w, const char* unitName, const char* original) {
        gg->addWidget(named(new QLabel(QLatin1String(text), group), labelName), row, 0);
        gg->addWidget(w, row, 1);
        if (unitName)
            gg->addWidget(named(new QLabel(group), unitName), row, 2);
        if (original)
            gg->addWidget(named(new QLabel(group), original), row, 3);
        ++row;
    };
    gg->addWidget(formfactor_combo, row, 1);
    gg->addWidget(form_Image, row, 3, 3, 1);
    ++row;
    addRow("Formfactor_lbl", "Form Factor", mu_ed, nullptr, "original_form_factor");
    addRow("form_width_lbl", "Form Width (b)", form_widt_ed, "unit_form_width", "original_form_width_lbl");
    addRow("offset_lbl", "Offset", offset_ed, "offset_unit", "original_offset");
    addRow("density_lbl", "Density", density_ed, "density_unit", "original_density");
    addRow("valu1_lbl_2", "Value 1", valu1_ed_2, "unit_val_1", nullptr);
    addRow("valu2_lbl_2", "Value 2", valu2_ed_2, "unit_val_2", nullptr);
    addRow("valu3_lbl", "Value 3", valu3_ed, "unit_val_3", "original_val3");
    group->findChild<QLabel*>(QStringLiteral("density_unit"))->setText(QStringLiteral(" (kg/m^3)"));
    auto* useOriginal = static_cast<QPushButton*>(named(new QPushButton(group), "use_original_btn"));
    connect(useOriginal, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The working values are restored first because the redraw below takes its texts from
            // them, and sync_density in turn reads the text just drawn in density_ed.
            use_stored_params();
            forget_typed();
            recalculate_WL_install_params();
            sync_density(density_ed);
            formfactor_combo->setCurrentIndex(std::clamp(m_stored.form_index, 0, 6));
            // Passing false changes the picture only. With true the class's own factor would
            // replace the stored one just drawn in mu_ed.
            set_form_factor(m_data ? m_data->device_info.Overstort_Form : 0, false);
        });
    });
    auto* help = static_cast<QPushButton*>(named(new QPushButton(group), "overstort_help_btn"));
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_explanation)
            m_explanation->exec();
    });
    gg->addWidget(useOriginal, row, 1);
    gg->addWidget(help, row, 3);
    ++row;
    // Both heights are results, not inputs: apply_install_params writes the threshold into them,
    // once in metres and once in the selected length unit.
    auto* minTitle = static_cast<QLabel*>(named(new QLabel(group), "min_height_title"));
    min_height = static_cast<QLabel*>(named(new QLabel(group), "min_height"));
    min_height_in_user_units = static_cast<QLabel*>(named(new QLabel(group), "min_height_in_user_units"));
    length_user_unit = static_cast<QLabel*>(named(new QLabel(group), "length_user_unit"));
    gg->addWidget(minTitle, row++, 0, 1, 4);
    gg->addWidget(min_height, row, 1);
    gg->addWidget(new QLabel(QStringLiteral("[ m ]"), group), row++, 2);
    gg->addWidget(min_height_in_user_units, row, 1);
    gg->addWidget(length_user_unit, row++, 2);
    // The order in which the three method pages are added carries meaning: method() turns the tab
    // index 0, 1 or 2 into the enumerator by adding 1. A page inserted between them would shift
    // the method used for the calculation.
    CalcPageControl->addTab(poleni, QStringLiteral("Poleni"));
    // Thomson
    auto* thomson = named(new QWidget, "thomson_sheet");
    auto* tg = new QFormLayout(thomson);
    mu_ed2 = edit(thomson, "mu_ed2");
    angle_ed = edit(thomson, "angle_ed");
    // No stored value stands behind the angle. flow_params reads it straight from this text, so
    // the field starts with a number.
    angle_ed->setText(QStringLiteral("0"));
    density_ed2 = edit(thomson, "density_ed2");
    tg->addRow(named(new QLabel(QStringLiteral("Form Factor"), thomson), "Formfactor_lbl2"), mu_ed2);
    tg->addRow(named(new QLabel(QStringLiteral("Angle"), thomson), "angle_lbl"), angle_ed);
    tg->addRow(named(new QLabel(QStringLiteral("Density"), thomson), "density_lbl2"), density_ed2);
    tg->addRow(formula(thomson, "thomson_formula.bmp"));
    CalcPageControl->addTab(thomson, QStringLiteral("Thomson"));
    // Venturi
    auto* venturi = named(new QWidget, "venturi_Sheet");
    auto* vg = new QFormLayout(venturi);
    mu_ed1 = edit(venturi, "mu_ed1");
    form_widt_ed1 = edit(venturi, "form_widt_ed1");
    density_ed1 = edit(venturi, "density_ed1");
    vg->addRow(named(new QLabel(QStringLiteral("Form Factor"), venturi), "Formfactor_lbl1"), mu_ed1);
    vg->addRow(named(new QLabel(QStringLiteral("Form Width (b)"), venturi), "form_width_lbl1"), form_widt_ed1);
    vg->addRow(named(new QLabel(QStringLiteral("Density"), venturi), "density_lbl1"), density_ed1);
    vg->addRow(formula(venturi, "venturi_formula.bmp"));
    CalcPageControl->addTab(venturi, QStringLiteral("Venturi"));
    // Chosen before the signal is connected, so building the window does not run
    // show_method_status; showEvent does that once the captions are translated.
    CalcPageControl->setCurrentIndex(2);
    connect(CalcPageControl, &QTabWidget::currentChanged, this, [this] { show_method_status(); });
    main_PageControl->addTab(calcSheet, QString());

    // page "Report"
    auto* reportSheet = named(new QWidget, "report_sheet");
    auto* rv = new QVBoxLayout(reportSheet);
    sub_PageControl = new QTabWidget(reportSheet);
    sub_PageControl->setObjectName(QStringLiteral("sub_PageControl"));
    rv->addWidget(sub_PageControl);
    auto* tableSheet = named(new QWidget, "report_table_Sheet");
    auto* tv = new QVBoxLayout(tableSheet);
    // The table's own headers are hidden and row 0 takes their place. translate_gui fills that
    // row, results start at row 1, and clearing the results means going back to one row rather
    // than none.
    flow_Grid = static_cast<QTableWidget*>(named(new QTableWidget(1, 6, tableSheet), "flow_Grid"));
    flow_Grid->verticalHeader()->hide();
    flow_Grid->horizontalHeader()->hide();
    const int flowWidths[6] = {64, 173, 186, 146, 111, 115};
    for (int c = 0; c < 6; ++c)
        flow_Grid->setColumnWidth(c, flowWidths[c]);
    auto* copy2 = static_cast<QPushButton*>(named(new QPushButton(tableSheet), "copy_table_btn2"));
    connect(copy2, &QPushButton::clicked, this, [this] { copy_to_clipboard(flow_Grid); });
    tv->addWidget(flow_Grid);
    tv->addWidget(copy2, 0, Qt::AlignLeft);
    sub_PageControl->addTab(tableSheet, QString());

    auto* grafSheet = named(new QWidget, "report_graf_Sheet");
    auto* gv = new QVBoxLayout(grafSheet);
    flow_Chart = static_cast<QCustomPlot*>(named(new QCustomPlot(grafSheet), "flow_Chart"));
    // The plot the axes belong to owns the bars; m_bars only refers to them, so it must not be
    // deleted separately.
    m_bars = new QCPBars(flow_Chart->xAxis, flow_Chart->yAxis);
    m_bars->setPen(QPen(Qt::magenta));
    m_bars->setBrush(QBrush(QColor(255, 0, 255, 160)));
    // With this ticker the axis keys are seconds since the epoch. The bar width and the bar step
    // in fill_chart are therefore seconds as well.
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("dd.MM.yyyy\nhh:mm:ss"));
    flow_Chart->xAxis->setTicker(ticker);
    // flow labels with four decimals
    flow_Chart->yAxis->setNumberFormat(QStringLiteral("f"));
    flow_Chart->yAxis->setNumberPrecision(4);
    flow_Chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    connect(flow_Chart, &QCustomPlot::mouseDoubleClick, this,
            [this](QMouseEvent*) { guarded([this] { flow_ChartDblClick(); }); });
    gv->addWidget(flow_Chart, 1);
    auto* chartRow = new QHBoxLayout;
    flow_chart_label_checkBox = static_cast<QCheckBox*>(named(new QCheckBox(grafSheet), "flow_chart_label_checkBox"));
    // Toggling the labels refills the whole chart, which ends in scale_chart, so a range the user
    // zoomed or dragged to is given up.
    connect(flow_chart_label_checkBox, &QCheckBox::toggled, this, [this] { fill_chart(); });
    auto* zoomMinus = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("-"), grafSheet), "zoom_minus"));
    auto* zoomPlus = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("+"), grafSheet), "zoom_plus"));
    auto* reset = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("[ ]"), grafSheet), "reset_chart"));
    // A factor above 1 widens the visible range. Minus multiplies it by 1/0.9, about 1.111, and
    // plus by 1/1.1, about 0.909, so one step of each leaves the range about 1.01 times as wide as
    // before.
    connect(zoomMinus, &QPushButton::clicked, this, [this] { flow_Chart->xAxis->scaleRange(1 / 0.9); flow_Chart->yAxis->scaleRange(1 / 0.9); flow_Chart->replot(); });
    connect(zoomPlus, &QPushButton::clicked, this, [this] { flow_Chart->xAxis->scaleRange(1 / 1.1); flow_Chart->yAxis->scaleRange(1 / 1.1); flow_Chart->replot(); });
    connect(reset, &QPushButton::clicked, this, [this] { scale_chart(); });
    bar_width = static_cast<QSlider*>(named(new QSlider(Qt::Horizontal, grafSheet), "bar_width"));
    // The slider is a percentage of the mean distance between bars. At 0 a bar is still drawn,
    // because fill_chart keeps the width at one second or more.
    bar_width->setRange(0, 100);
    bar_width->setValue(8);
    connect(bar_width, &QSlider::valueChanged, this, [this] { fill_chart(); });
    chartRow->addWidget(flow_chart_label_checkBox);
    chartRow->addWidget(zoomMinus);
    chartRow->addWidget(zoomPlus);
    chartRow->addWidget(reset);
    chartRow->addWidget(bar_width);
    gv->addLayout(chartRow);
    sub_PageControl->addTab(grafSheet, QString());

    auto* pdfSheet = named(new QWidget, "report_sheet_pdf");
    auto* pv = new QVBoxLayout(pdfSheet);
    auto* pdfRow = new QHBoxLayout;
    auto* pdfBtn = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("PDF"), pdfSheet), "generate_pdf"));
    preview_Check = static_cast<QCheckBox*>(named(new QCheckBox(pdfSheet), "preview_Check"));
    auto* copyReport = static_cast<QPushButton*>(named(new QPushButton(pdfSheet), "copy_report"));
    connect(pdfBtn, &QPushButton::clicked, this, [this] { guarded([this] { generate_pdf(preview_Check->isChecked()); }); });
    connect(copyReport, &QPushButton::clicked, this, [this] { guarded([this] { copy_report(); }); });
    pdfRow->addWidget(pdfBtn);
    pdfRow->addWidget(preview_Check);
    pdfRow->addWidget(copyReport);
    pdfRow->addStretch();
    pv->addLayout(pdfRow);
    // The strip has no layout: build_tab_markers places its children by pixel, using the same
    // numbers as the tab stops of the text below.
    tab_panel = named(new QWidget(pdfSheet), "tab_panel");
    tab_panel->setFixedHeight(16);
    pv->addWidget(tab_panel);
    auto* split = new QSplitter(Qt::Vertical, pdfSheet);
    report_edit = static_cast<QTextEdit*>(named(new QTextEdit(split), "report"));
    report_edit->setReadOnly(true);
    // Without wrapping, a long line runs on sideways instead of breaking, so its tab-separated
    // pieces stay in their columns.
    report_edit->setLineWrapMode(QTextEdit::NoWrap);
    report_edit->setFont(QFont(QStringLiteral("Tahoma")));
    report_Grid = static_cast<QTableWidget*>(named(new QTableWidget(0, 6, split), "report_Grid"));
    report_Grid->verticalHeader()->hide();
    report_Grid->horizontalHeader()->hide();
    pv->addWidget(split, 1);
    sub_PageControl->addTab(pdfSheet, QString());
    main_PageControl->addTab(reportSheet, QString());

    // page "Table"
    auto* wlSheet = named(new QWidget, "TableSheet");
    auto* wv = new QVBoxLayout(wlSheet);
    // Row 0 holds the headings here too. Unlike the flow table this one has a row for every level,
    // including those that have no value or lie below the threshold.
    data_grid_wl = static_cast<QTableWidget*>(named(new QTableWidget(1, 5, wlSheet), "data_grid_wl"));
    data_grid_wl->verticalHeader()->hide();
    data_grid_wl->horizontalHeader()->hide();
    const int wlWidths[5] = {40, 184, 180, 171, 118};
    for (int c = 0; c < 5; ++c)
        data_grid_wl->setColumnWidth(c, wlWidths[c]);
    auto* copy1 = static_cast<QPushButton*>(named(new QPushButton(wlSheet), "copy_table_btn"));
    connect(copy1, &QPushButton::clicked, this, [this] { copy_to_clipboard(data_grid_wl); });
    wv->addWidget(data_grid_wl);
    wv->addWidget(copy1, 0, Qt::AlignLeft);
    main_PageControl->addTab(wlSheet, QString());
    resize(980, 640);
}

// Runs at each showing, so a language changed while the window was closed takes effect. It needs
// the tabs, grids and labels that buildUi made.
void Toverstort_Form::translate_gui()
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    const QString len = units._viewer_selected_length_Unit()._namen();
    // One name is tried as a label, then as a button or check box, then as a group box, since each
    // type sets its text differently. A name that matches none of them is ignored.
    auto set = [this](const char* name, const QString& text) {
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            l->setText(text);
        else if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)))
            b->setText(text);
        else if (auto* g = findChild<QGroupBox*>(QLatin1String(name)))
            g->setTitle(text);
    };
    set("wl_conversion_lbl", tr_("Conversion to", "Conversion to") + QLatin1Char(' ') +
                                 tr_("conv4", "Overstort Calculation") + QStringLiteral(" -> ") +
                                 tr_("conv1", "Height of water (E)"));
    set("offset_lbl", tr_("Offset", "Offset"));
    for (const char* n : {"density_lbl", "density_lbl1", "density_lbl2"})
        set(n, tr_("Density", "Density"));
    set("use_original_btn", tr_("use_original_values", "use original values"));
    set("overstort_group", tr_("Overstort Calculation", "Overstort Calculation"));
    for (const char* n : {"Formfactor_lbl", "Formfactor_lbl1", "Formfactor_lbl2"})
        set(n, tr_("Form Factor", "Form Factor"));
    for (const char* n : {"form_width_lbl", "form_width_lbl1"})
        set(n, tr_("Form Width", "Form Width (b)"));
    set("valu1_lbl_2", tr_("Value 1", "Value 1"));
    set("valu2_lbl_2", tr_("Value 2", "Value 2"));
    set("valu3_lbl", tr_("Value 3", "Value 3"));
    set("overstort_help_btn", tr_("explanation", "explanation"));
    set("angle_lbl", tr_("angle", "Angle"));
    set("flow_chart_label_checkBox", tr_("shw_lbl", "Show Lables"));
    set("preview_Check", tr_("prev", "Preview"));
    for (const char* n : {"copy_table_btn2", "copy_report", "copy_table_btn"})
        set(n, tr_("copy", "Copy"));
    set("calc_btn", tr_("calc_now", "Calculate"));
    set("min_height_title", tr_("min_height_calc", "Minimum Height for Calculation"));
    const QString flow = tr_("flow", "Flow") + QStringLiteral(" [m^3/s]");
    const QStringList wlHead{tr_("nummer", "#No."), tr_("Date", "Date"), tr_("Time", "Time"),
                             tr_("conv1", "Height of water (E)") + QLatin1Char('[') + len + QLatin1Char(']'), flow};
    for (int c = 0; c < 5; ++c)
        data_grid_wl->setItem(0, c, cell(wlHead[c]));
    // The two flow columns share one heading: column 4 takes the flow at the start of a segment
    // and column 5 the flow at its end.
    const QStringList flowHead{QString(), tr_("start", "Start"), tr_("end", "End"), tr_("duration", "Duration"), flow, flow};
    for (int c = 0; c < 6; ++c)
        flow_Grid->setItem(0, c, cell(flowHead[c]));
    flow_Chart->yAxis->setLabel(flow);
    main_PageControl->setTabText(0, tr_("Calculation Method", "Calculation Method"));
    main_PageControl->setTabText(1, tr_("report", "Report"));
    main_PageControl->setTabText(2, tr_("tabl", "Table"));
    sub_PageControl->setTabText(0, tr_("tabl", "Table"));
    sub_PageControl->setTabText(1, tr_("Graph", "Graph"));
    sub_PageControl->setTabText(2, tr_("pdf_rep", "PDF Report"));
    length_user_unit->setText(len);
}

// The status label is shared. apply_density and show_no_levels put their messages there too, and
// these stay until the method page changes or the window is shown again.
void Toverstort_Form::show_method_status()
{
    const QString m = tr_("Calculation Method", "Calculation Method") + QStringLiteral(" : ");
    switch (method()) {
    case FlowMethod::Poleni:
        status->setText(m + tr_("Overstort Calculation", "Overstort Calculation") + QLatin1Char('(') + tr_("Poleni", "Poleni") + QLatin1Char(')'));
        break;
    case FlowMethod::Thomson: status->setText(m + tr_("Thomson", "Thomson")); break;
    case FlowMethod::Venturi: status->setText(m + tr_("Venturi", "Venturi")); break;
    }
}

// The tab stops must be in m_tabs before set_report_tabs and build_tab_markers, which both read
// them. Gravity is read again here, and m_sqrt2g has to change together with m_g: with 9.81 it
// becomes the root of 19.62, about 4.429.
void Toverstort_Form::showEvent(QShowEvent* e)
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.load_Form(*this);
    translate_gui();
    show_method_status();
    m_g = ini.G();
    m_sqrt2g = std::sqrt(2 * m_g);
    const auto stops = ini.overstort_report_tab_stops();
    for (int i = 0; i < 4; ++i)
        m_tabs[std::size_t(i)] = stops[std::size_t(i)];
    set_report_tabs();
    build_tab_markers();
    QDialog::showEvent(e);
}

// QDialog brings accepting, rejecting and closing the window together in done, so the tab stops
// and the form are handed over whichever way the user leaves.
void Toverstort_Form::done(int r)
{
    TIniHandler& ini = TIniHandler::getInstance();
    // Starts from the present settings and replaces the first four entries, the ones this window
    // works with.
    auto stops = ini.overstort_report_tab_stops();
    for (int i = 0; i < 4; ++i)
        stops[std::size_t(i)] = m_tabs[std::size_t(i)];
    ini.overstort_report_tab_stops(stops);
    ini.save_Form(*this);
    QDialog::done(r);
}

// The enumerators count from 1 and the tabs from 0, so tab 2, Venturi, becomes 3. The result
// follows the page in view, which is why a finished calculation remembers its own method in
// m_segmentsMethod.
FlowMethod Toverstort_Form::method() const
{
    return static_cast<FlowMethod>(CalcPageControl->currentIndex() + 1);
}

// The order counts: m_stored is loaded before it is copied into the working values, the fields are
// drawn from those, and sync_density finally reads density_ed back and puts the density on the
// other two pages. Results of an earlier calculation are not touched here.
void Toverstort_Form::_MeasuredData(T_MesuredData* data)
{
    m_data = data;
    load_install_params();
    use_stored_params();
    forget_typed();
    recalculate_WL_install_params();
    sync_density(density_ed);
    if (data)
        setWindowTitle(QStringLiteral("Poleni / Thomson / Venturi ") + data->record_number + QLatin1Char(' ') + data->file_name);
}

// exec() blocks until the dialog is closed. The recording should be in the measurement list by
// then, because later look-ups accept no other.
void Toverstort_Form::show_for(T_MesuredData* recording)
{
    _MeasuredData(recording);
    exec();
}

// Compares addresses and never follows m_data, so the test also works when the recording has
// already been deleted. Callers must handle null and should ask again instead of keeping the
// pointer across user actions.
T_MesuredData* Toverstort_Form::_MeasuredData() const
{
    // the list owns the recording: once it is gone there, it is gone here
    const auto& list = T_Mesured_Data_List::getInstance();
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i) == m_data)
            return m_data;
    return nullptr;
}

// Looks the recording up in the list first, so m_data becomes null when it is not there. In that
// case gravity is refreshed but m_stored keeps what it held.
void Toverstort_Form::load_install_params()
{
    m_g = TIniHandler::getInstance().G();
    m_sqrt2g = std::sqrt(2 * m_g);
    T_MesuredData* d = _MeasuredData();
    m_data = d;
    if (!d)
        return;
    const T_Device_Info& i = d->device_info;
    // The factor, the width, value 3 and the form class are taken over for conversion 3 alone and
    // are 0 for any other, so the user enters them. Offset and density are taken in both cases.
    const bool overflow = i.conversion_index == 3;
    m_stored.conversion = i.conversion_index;
    m_stored.mu = overflow ? i.length_B : 0;
    m_stored.b = overflow ? i.length_A : 0;
    m_stored.offset = i.offset;
    m_stored.density = i.density;
    m_stored.value3 = overflow ? i.UserValArr[6] : 0;
    m_stored.form_index = overflow ? i.Overstort_Form : 0;
}

// Each method has a form factor of its own, and Poleni and Venturi each have a width, so an edit
// on one page does not reach another. All of them start from the same stored numbers. Offset,
// density and value 3 exist once, in m_user, for all three.
void Toverstort_Form::use_stored_params()
{
    m_user = m_stored;
    m_thomsonMu = m_venturiMu = m_stored.mu;
    m_venturiB = m_stored.b;
}

// Works on a copy, so the recording's device information stays as it is. calc_flow_segments keeps
// the result in m_segmentsDevice, so parameters edited afterwards do not change the description of
// a calculation already shown.
T_Device_Info Toverstort_Form::calculation_description(const T_Device_Info& logger) const
{
    // The report shows the μ and width of the method in use, as single precision as the logger keeps them.
    const bool venturi = method() == FlowMethod::Venturi, thomson = method() == FlowMethod::Thomson;
    T_Device_Info i = logger;
    i.user_conversion_index = 3;
    i.user_length_B = float(thomson ? m_thomsonMu : venturi ? m_venturiMu : m_user.mu);
    i.user_length_A = float(venturi ? m_venturiB : m_user.b);
    i.user_offset = float(m_user.offset);
    i.user_density = float(m_user.density);
    i.user_calc_value = float(m_user.value3);
    return i;
}

// The result can depend on m_user.density, so a new density has to be in place before value 3 is
// converted with this factor in either direction.
double Toverstort_Form::pressure_factor() const
{
    // "mWs" is metres of the water this window computes with.
    const T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    return pressure_unit_factor(press._namen(), press._factor(), m_user.density, m_g);
}

// Turns value 3, a pressure, into the water height below which no flow is counted. Gravity and
// density enter into it, so it has to run again when any of the three changes. It updates the
// threshold and its two labels and leaves segments and report alone.
void Toverstort_Form::apply_install_params()
{
    // The parameters stay this window's: the recording's own level set-up is left as it is.
    m_user.conversion = 3;
    m_threshold = water_column(m_user.value3, m_g, m_user.density);
    const T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    min_height->setText(flow_fixed(m_threshold, 4, 12));
    min_height_in_user_units->setText(flow_fixed(m_threshold * len._factor(), len._decimal(), 12));
}

// Takes the density from the text of the given field, or the stored density when that field is
// empty. This reads whatever stands in the field, so a number drawn by the program counts like one
// typed by the user.
void Toverstort_Form::apply_density(QLineEdit* edit)
{
    // A density not above 0, typed or stored, gives way to the configured one, and the user is told.
    const bool typed = !edit->text().isEmpty();
    const double value = typed ? EditNumberOf(field_name(edit), edit->text()) : m_stored.density;
    const double configured = TIniHandler::getInstance().density();
    m_user.density = level_density(value, configured);
    if (!usable_density(value)) {
        const QString text =
            typed ? tr_("density_not_above_0", "The density %1 kg/m3 is not above 0: levels are computed with the "
                                               "configured density %2 kg/m3")
                        .arg(edit->text().trimmed(), QString::number(configured))
                  : density_note(value, configured);
        // The field takes on the density really used, so the screen and the calculation agree. The
        // same message goes to the status line, where it can still be read after the box is
        // closed.
        edit->setText(flow_fixed(m_user.density, 3, 8));
        status->setText(text);
        platform::messageBox(this, tr_("warning", "Warning"), text, platform::PromptIcon::Warning);
    }
    // The threshold depends on the density just set, so it is renewed here. read_edit leaves its
    // own call out for a density for that reason.
    apply_install_params();
    // Values in "mWs" are metres of this water: shown in the old one, an Enter would change value 3.
    show_pressure_values();
}

void Toverstort_Form::sync_density(QLineEdit* edit)
{
    apply_density(edit);
    show_density_beside(edit);
}

// The field the density came from is skipped, so its text stays as it was entered.
void Toverstort_Form::show_density_beside(QLineEdit* edit)
{
    // One density for the three methods: each page shows the one taken.
    for (QLineEdit* other : {density_ed, density_ed1, density_ed2})
        if (other != edit)
            redraw(other, flow_fixed(m_user.density, 3, 8));
}

// The list behind typed_fields, and so behind forgetting and taking typed text. A new parameter
// field belongs here, in the caption table of field_name and in read_edit.
std::array<QLineEdit*, 11> Toverstort_Form::parameter_edits() const
{
    return {mu_ed, mu_ed1, mu_ed2, form_widt_ed, form_widt_ed1, offset_ed, density_ed, density_ed1, density_ed2, valu3_ed, angle_ed};
}

void Toverstort_Form::redraw(QLineEdit* edit, const QString& text)
{
    typed_field::show(edit, text);
}

// Built afresh for each use from the edits and a callback. The callback asks field_name when a
// name is needed, so messages carry the caption in the current language.
typed_field::Fields Toverstort_Form::typed_fields() const
{
    const std::array<QLineEdit*, 11> edits = parameter_edits();
    return typed_field::Fields({edits.begin(), edits.end()}, [this](const QLineEdit* e) { return field_name(e); });
}

void Toverstort_Form::forget_typed()
{
    typed_fields().forget();
}

// Works in two passes around the redraw: typed numbers are first turned into internal values with
// the factors they were shown with, then written with the new ones. A width of 0.5 typed at factor
// 1 appears as 50 after a change to factor 100. Form factor, density and angle are left out, as no
// selected unit applies to them.
void Toverstort_Form::show_in_new_units()
{
    // Typed numbers are read in the units they were typed in and shown, still unconfirmed, in
    // the new ones; text that is no number stays as typed.
    const T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    const T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    std::vector<std::tuple<QLineEdit*, double, double, int>> typed; // edit, value, new factor, decimals
    for (QLineEdit* e : {offset_ed, form_widt_ed, form_widt_ed1, valu3_ed}) {
        if (!e->isModified())
            continue;
        const std::optional<double> v = EditValue(e->text());
        if (!v)
            continue;
        if (e == valu3_ed)
            typed.emplace_back(e, *v / m_shown_press_factor, pressure_factor(), press._decimal());
        else
            typed.emplace_back(e, *v / m_shown_len_factor, len._factor(), len._decimal());
    }
    // Must follow the loop above: it redraws the fields and replaces m_shown_len_factor and
    // m_shown_press_factor, which that loop still needed at their old values.
    recalculate_WL_install_params();
    for (const auto& [e, value, factor, decimals] : typed) {
        e->setText(flow_fixed(value * factor, decimals, 8));
        // setText clears the modified mark. Setting it again keeps the number pending, so it still
        // has to be confirmed or taken by calculate().
        e->setModified(true);
    }
}

// Draws the working values into the fields and the stored ones into the labels beside them,
// converted to the selected units. The density on the Venturi page is not among them; callers that
// change the density run sync_density afterwards, which fills it.
void Toverstort_Form::recalculate_WL_install_params()
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    const T_UNIT& len = units._viewer_selected_length_Unit();
    auto setText = [this](const char* name, const QString& t) {
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            l->setText(t);
    };
    for (const char* n : {"offset_unit", "unit_form_width", "unit_form_width1"})
        setText(n, len._namen());
    // Multiplies metres by the unit's factor: 0.25 m at a factor of 100 is shown as 25. Reading a
    // field divides by the same factor.
    auto inLen = [&](double m) { return flow_fixed(m * len._factor(), len._decimal(), 8); };
    // Remembers the factor the texts below are drawn with. After a change of units it is the one
    // record of how to read them.
    m_shown_len_factor = len._factor();
    redraw(offset_ed, inLen(m_user.offset));
    redraw(form_widt_ed, inLen(m_user.b));
    redraw(form_widt_ed1, inLen(m_venturiB));
    setText("original_offset", inLen(m_stored.offset));
    setText("original_form_width_lbl", inLen(m_stored.b));
    redraw(density_ed, flow_fixed(m_user.density, 3, 8));
    redraw(density_ed2, flow_fixed(m_user.density, 3, 8));
    setText("original_density", flow_fixed(m_stored.density, 3, 8));
    redraw(mu_ed, flow_fixed(m_user.mu, 4, 8));
    redraw(mu_ed1, flow_fixed(m_venturiMu, 4, 8));
    redraw(mu_ed2, flow_fixed(m_thomsonMu, 4, 8));
    setText("original_form_factor", flow_fixed(m_stored.mu, 4, 8));
    show_pressure_values();
}

// Separate from the other fields because it is also needed when only the density changes. Values 1
// and 2 are refreshed only while the recording is still in the list; otherwise their old texts
// remain.
void Toverstort_Form::show_pressure_values()
{
    const T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    for (const char* n : {"unit_val_1", "unit_val_2", "unit_val_3"})
        if (auto* l = findChild<QLabel*>(QLatin1String(n)))
            l->setText(press._namen());
    const double pf = pressure_factor();
    auto inPress = [&](double p) { return flow_fixed(p * pf, press._decimal(), 8); };
    if (T_MesuredData* d = _MeasuredData()) {
        valu1_ed_2->setText(inPress(d->device_info.RecVal1));
        valu2_ed_2->setText(inPress(d->device_info.RecVal2));
    }
    // Typed or redrawn, value 3's text is read in the unit it is shown in now.
    redraw(valu3_ed, inPress(m_user.value3));
    // Belongs directly with the redraw of value 3: show_in_new_units divides that field's text by
    // this factor, so the two must not drift apart.
    m_shown_press_factor = pf;
    if (auto* l = findChild<QLabel*>(QStringLiteral("original_val3")))
        l->setText(inPress(m_stored.value3));
}

// Classes 1 to 6 have a picture. Index 0 or anything outside that range clears the image and sets
// the picture property to -1, while class 3 sets it to 2. The factor's text instead clamps the
// index to the nearest existing class.
void Toverstort_Form::set_form_factor(int index, bool writeEdit)
{
    if (writeEdit) {
        mu_ed->setText(wl_form_factor_text(std::clamp(index, 0, kFormFactorClasses - 1)));
        mu_ed->setModified(true); // the class's value, chosen by the user, waits for Enter as if typed
    }
    form_Image->clear();
    if (index >= 1 && index <= 6)
        form_Image->setPixmap(wl_form_factor_picture(index));
    form_Image->setProperty("picture", index >= 1 && index <= 6 ? index - 1 : -1);
}

// Gives messages the same words the user sees beside the field. A field without an entry or
// without its label falls back to its object name, so the result is still usable.
QString Toverstort_Form::field_name(const QLineEdit* e) const
{
    // Each parameter edit by the caption beside it.
    static constexpr std::pair<const char*, const char*> kCaptions[] = {
        {"mu_ed", "Formfactor_lbl"},
        {"mu_ed1", "Formfactor_lbl1"},
        {"mu_ed2", "Formfactor_lbl2"},
        {"form_widt_ed", "form_width_lbl"},
        {"form_widt_ed1", "form_width_lbl1"},
        {"offset_ed", "offset_lbl"},
        {"density_ed", "density_lbl"},
        {"density_ed1", "density_lbl1"},
        {"density_ed2", "density_lbl2"},
        {"valu3_ed", "valu3_lbl"},
        {"angle_ed", "angle_lbl"},
    };
    for (const auto& [edit, caption] : kCaptions)
        if (e->objectName() == QLatin1String(edit))
            if (const auto* l = findChild<QLabel*>(QLatin1String(caption)))
                return l->text();
    return e->objectName();
}

// Picks the setter that belongs to the field and hands it to typed_fields().take, which reports
// whether the value was taken. The angle has no setter and returns early, because flow_params
// reads its text itself.
void Toverstort_Form::read_edit(QLineEdit* e)
{
    // A field nobody typed in shows its value rounded: Enter there keeps the value itself. A text
    // refused stays typed, so "Calculate" refuses it again rather than use the value before it.
    const double lenFactor = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit()._factor();
    // Builds a setter that converts to internal units, or goes back to the stored value when it
    // receives none: 35 at a factor of 100 becomes 0.35 m. The factor is fixed when the setter is
    // built, so value 3 is converted with the density in force at that moment. The setter refers
    // to the member itself and is used within this call only.
    const auto into = [](double& to, double stored, double factor) {
        return [&to, stored, factor](std::optional<double> v) { to = v ? *v / factor : stored; };
    };
    // A density takes its own path, since it also alters the threshold, the pressure texts and the
    // other two pages.
    const bool density = e == density_ed || e == density_ed1 || e == density_ed2;
    typed_field::Take take;
    if (density)
        // the text is the density now, and every page shows it
        take = [this, e](std::optional<double>) {
            apply_density(e);
            show_density_beside(e);
        };
    else if (e == mu_ed)
        take = into(m_user.mu, m_stored.mu, 1);
    else if (e == mu_ed1)
        take = into(m_venturiMu, m_stored.mu, 1);
    else if (e == mu_ed2)
        take = into(m_thomsonMu, m_stored.mu, 1);
    else if (e == form_widt_ed)
        take = into(m_user.b, m_stored.b, lenFactor);
    else if (e == form_widt_ed1)
        take = into(m_venturiB, m_stored.b, lenFactor);
    else if (e == offset_ed)
        take = into(m_user.offset, m_stored.offset, lenFactor);
    else if (e == valu3_ed)
        take = into(m_user.value3, m_stored.value3, pressure_factor());
    else
        return;
    // The threshold follows at once: a text refused in another field in sight is refused again first.
    if (typed_fields().take(e, take) && !density)
        apply_install_params();
}

// Serves two kinds of watched objects. Key releases of the edits are looked at but passed on,
// while mouse events of the tab markers are consumed by returning true.
bool Toverstort_Form::eventFilter(QObject* watched, QEvent* ev)
{
    // The release is used because the edit has handled the key press by then, so its text already
    // includes the key.
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && ev->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        // the form width applies at every key, the others on Enter
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            guarded([&] { read_edit(e); });
        else if (e == form_widt_ed)
            guarded([&] { take_typed_width(); });
        return false;
    }
    // build_tab_markers gives each marker this property with its index into m_tabs; the edits have
    // none and fall through.
    if (watched->property("marker").isValid()) {
        auto* marker = static_cast<QWidget*>(watched);
        const int i = marker->property("marker").toInt();
        if (ev->type() == QEvent::MouseButtonPress) {
            m_dragMarker = i;
            // The grip point is kept in the marker's own coordinates, which the move step below
            // relies on.
            m_dragFrom = int(static_cast<QMouseEvent*>(ev)->position().x());
            marker->setStyleSheet(QStringLiteral("background:lime; border:1px outset gray"));
            marker->raise();
            return true;
        }
        if (ev->type() == QEvent::MouseMove && m_dragMarker == i) {
            // The position is relative to the marker, which moves along, so the difference is the
            // step still to go. Gripped at 4 with the marker at 100, a pointer at 9 gives 5 and
            // moves the marker to 105, where the pointer is at 4 again. The left edge stops at 0;
            // there is no limit on the right.
            const int dx = int(static_cast<QMouseEvent*>(ev)->position().x()) - m_dragFrom;
            marker->move(std::max(0, marker->x() + dx), marker->y());
            QToolTip::showText(QCursor::pos(), QString::number(marker->x()));
            return true;
        }
        if (ev->type() == QEvent::MouseButtonRelease && m_dragMarker == i) {
            // Ends the drag before the rebuild is queued. Index and position are copied into the
            // queued call, which must not touch the marker because it may be gone by then.
            m_dragMarker = -1;
            QToolTip::hideText();
            const int x = marker->x();
            // the rebuild replaces this marker: leave its event first
            QMetaObject::invokeMethod(this, [this, i, x] { guarded([&] { set_tab_stop(i, x); }); }, Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

// Updates the width and the threshold while the user types. The modified mark is left set, so
// Enter or the calculation still takes the text in the regular way. Keys that change nothing, such
// as Tab or an arrow, do nothing in an untouched field; its rounded text would otherwise replace
// the exact width.
void Toverstort_Form::take_typed_width()
{
    // Half-typed text ("-", "1.000" on its way to "1.0005") waits without a word: the
    // calculation refuses it by name if it is still no number then.
    if (!form_widt_ed->isModified())
        return;
    const QString t = form_widt_ed->text();
    if (t.isEmpty())
        m_user.b = m_stored.b;
    else if (const std::optional<double> v = EditValue(t))
        m_user.b = *v / T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit()._factor();
    else
        return;
    apply_install_params();
}

// Sets the tabs itself instead of leaving that to generate_report, which returns at once as long
// as nothing has been calculated.
void Toverstort_Form::set_tab_stop(int i, int x)
{
    m_tabs[std::size_t(i)] = std::max(0, x);
    set_report_tabs();
    build_tab_markers();
    generate_report();
}

// Tab stops are a property of each text block, so the whole document is selected and they are
// merged in, leaving other block properties alone. Text put in later does not reliably have them,
// hence the call at the end of generate_report. The cursor is a separate one, so the user's own
// selection stays.
void Toverstort_Form::set_report_tabs()
{
    QTextCursor c(report_edit->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    QList<QTextOption::Tab> tabs;
    for (int t : m_tabs)
        tabs << QTextOption::Tab(t, QTextOption::LeftTab);
    f.setTabPositions(tabs);
    f.setTextIndent(0);
    f.setAlignment(Qt::AlignLeft);
    c.mergeBlockFormat(f);
}

void Toverstort_Form::build_tab_markers()
{
    // deleteLater lets a marker finish an event it may be handling. The old markers therefore
    // exist beside the new ones until the event loop runs again.
    for (QWidget* w : tab_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->deleteLater();
    for (int i = 0; i < 4; ++i) {
        auto* m = new QLabel(QStringLiteral("\u00AC"), tab_panel);
        m->setObjectName(QStringLiteral("tab_marker_%1").arg(i));
        // The marker's left edge is the tab stop itself, so its x position can be stored unchanged
        // when a drag ends.
        m->setGeometry(m_tabs[std::size_t(i)], 1, 10, tab_panel->height() - 2);
        m->setProperty("marker", i);
        m->setCursor(Qt::SizeHorCursor);
        m->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m->show();
    }
}

// Collects the factor, and the width where the method has one, from that method's own values. The
// angle is looked at for Thomson alone, so unreadable text there does not stop the other two
// methods.
FlowParams Toverstort_Form::flow_params() const
{
    FlowParams p;
    p.method = method();
    p.sqrt2g = m_sqrt2g;
    switch (p.method) {
    case FlowMethod::Poleni: p.mu = m_user.mu, p.b = m_user.b; break;
    case FlowMethod::Thomson: p.mu = m_thomsonMu; break;
    case FlowMethod::Venturi: p.mu = m_venturiMu, p.b = m_venturiB; break;
    }
    // The V-notch angle counts for that method only; one that is no number is named, never taken as 0.
    if (p.method == FlowMethod::Thomson)
        p.theta = EditNumberOf(field_name(angle_ed), angle_ed->text());
    return p;
}

void Toverstort_Form::calculate()
{
    // Every parameter as the window shows it now, taken by Enter or not, so the report is what the
    // screen says; a text that is no number is refused by name before anything is taken.
    // Offset and value 3 count for every method; the density first, as value 3 in "mWs" is metres
    // of the water it names.
    std::vector<QLineEdit*> shown;
    switch (method()) {
    case FlowMethod::Poleni: shown = {density_ed, mu_ed, form_widt_ed, offset_ed, valu3_ed}; break;
    case FlowMethod::Thomson: shown = {density_ed2, mu_ed2, offset_ed, valu3_ed}; break;
    case FlowMethod::Venturi: shown = {density_ed1, mu_ed1, form_widt_ed1, offset_ed, valu3_ed}; break;
    }
    // Two passes on purpose: if the check refuses the last field, none of the earlier ones has
    // been taken yet and the working values stay as they were.
    for (QLineEdit* e : shown)
        typed_field::check(e, field_name(e));
    for (QLineEdit* e : shown)
        read_edit(e);
    // read_edit renews the threshold only when it took a value. This call covers fields that were
    // left untouched.
    apply_install_params();
    if (const FlowLevelsMissing why = calc_flow_segments(); why != FlowLevelsMissing::None)
        platform::messageBox(this, tr_("warning", "Warning"), no_levels_text(why), platform::PromptIcon::Warning);
    // After missing levels show_no_levels has reset m_calculated, so this returns at once and the
    // explanation stays in the report.
    generate_report();
}

// Gives an empty text for None. The switch has no default, so a compiler can warn when a new
// reason is added without a sentence for it.
QString Toverstort_Form::no_levels_text(FlowLevelsMissing why) const
{
    const QString head =
        tr_("flow_no_levels", "This recording has no water levels, so no flow is calculated") + QStringLiteral(": ");
    switch (why) {
    case FlowLevelsMissing::NoCalculation:
        return head + tr_("flow_no_wl_setup", "it carries no water-level configuration with a pressure channel");
    case FlowLevelsMissing::NoPressureChosen:
        return head + tr_("flow_no_wl_channel", "no air pressure was chosen for its P1: choose one under \"Use Channel from other device\" in its schema window");
    case FlowLevelsMissing::SwitchedOff:
        return head + tr_("flow_wl_switched_off", "its water-level calculation is switched off");
    case FlowLevelsMissing::None: break;
    }
    return {};
}

// Takes away everything an earlier calculation left, so old flows cannot stand beside the message.
// The segments go before fill_chart, which then draws an empty chart, and the emptied report with
// m_calculated false makes generate_pdf return early. The first two grids keep their heading row;
// the report's grid gets its heading from the report and goes to zero rows.
void Toverstort_Form::show_no_levels(FlowLevelsMissing why)
{
    // No total is reported for a recording that has no levels: it is not a series below the threshold.
    const QString text = no_levels_text(why);
    m_segments.clear();
    m_calculated = false;
    m_report = {};
    data_grid_wl->setRowCount(1);
    flow_Grid->setRowCount(1);
    report_Grid->clear();
    report_Grid->setRowCount(0);
    report_edit->setPlainText(text);
    fill_chart();
    status->setText(text);
}

// Computes levels with this window's gravity, density and offset, joins them into segments and
// fills both tables and the chart. It uses the working values and does not read the typed fields,
// apart from the Thomson angle. None is also returned when there is no recording, in which case
// nothing shown is changed.
FlowLevelsMissing Toverstort_Form::calc_flow_segments()
{
    T_MesuredData* d = _MeasuredData();
    m_data = d;
    if (!d)
        return FlowLevelsMissing::None;
    T_WL_Calculation_list& calcs = T_WL_Calculation_list::getInstance();
    const int at = calcs.check_if_master_inList(*d);
    // A recording without an entry in the calculation list gives a negative index and is passed on
    // as null instead of being looked up.
    const FlowLevels computed = flow_levels(at < 0 ? nullptr : &calcs.at(at), level_source(d->device_info), m_g,
                                           m_user.density, m_user.offset);
    if (computed.missing != FlowLevelsMissing::None) {
        show_no_levels(computed.missing);
        return computed.missing;
    }
    const std::vector<LevelSample>& levels = computed.levels;
    std::vector<LevelSample> valued;
    for (const LevelSample& s : levels)
        if (has_value(s.level))
            valued.push_back(s); // a level without value is left out of the flows
    // Comes before any result is replaced, so an angle that is refused here leaves the previous
    // calculation complete.
    const FlowParams p = flow_params();
    // The leading colons are needed: inside the class the plain name would mean this method and
    // not the free function.
    m_segments = ::calc_flow_segments(valued, m_threshold, p);
    // Method, angle text and device description are frozen together with the segments, so the
    // report keeps describing this calculation while the user changes pages or fields.
    m_segmentsMethod = p.method;
    m_segmentsAngle = angle_ed->text();
    m_segmentsDevice = calculation_description(d->device_info);
    m_calculated = true;
    const T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    data_grid_wl->setRowCount(int(levels.size()) + 1);
    for (int i = 0; i < int(levels.size()); ++i) {
        const auto& s = levels[std::size_t(i)];
        data_grid_wl->setItem(i + 1, 0, cell(QString::number(i + 1)));
        data_grid_wl->setItem(i + 1, 1, cell(DateToStr(s.time)));
        data_grid_wl->setItem(i + 1, 2, cell(TimeToStr(s.time)));
        data_grid_wl->setItem(i + 1, 3, cell(has_value(s.level) ? flow_fixed(s.level * len._factor(), len._decimal(), 12)
                                                                : QString()));
        // The formula gets the height above the threshold, not the full level: with a threshold of
        // 0.05 m, a level of 0.12 m is calculated with 0.07 m. A level exactly at the threshold
        // counts as no flow and shows dashes.
        data_grid_wl->setItem(i + 1, 4, cell(has_value(s.level) && s.level > m_threshold
                                                 ? flow_fixed(calc_flow(p, s.level - m_threshold), 4, 12)
                                                 : QStringLiteral(" - - - ")));
    }
    flow_Grid->setRowCount(int(m_segments.size()) + 1);
    // In this pattern nn stands for the minutes and mm for the month. The chart's axis uses Qt's
    // own pattern, where MM is the month and mm the minutes.
    const QString stamp = QStringLiteral("dd.mm.yyyy hh:nn:ss  (zzz)");
    for (int k = 0; k < int(m_segments.size()); ++k) {
        const auto& s = m_segments[std::size_t(k)];
        // The colour follows the segment's group number, so rows of one group look alike: odd
        // numbers are yellow, even ones white.
        const QColor shade = s._grp % 2 ? QColor(Qt::yellow) : QColor(Qt::white);
        flow_Grid->setItem(k + 1, 0, cell(QString()));
        flow_Grid->setItem(k + 1, 1, cell(FormatDateTime(stamp, s._start_time)));
        flow_Grid->setItem(k + 1, 2, cell(FormatDateTime(stamp, s._end_time)));
        flow_Grid->setItem(k + 1, 3, cell(FormatDateTime(QStringLiteral("hh:nn:ss  (zzz)"), s._end_time - s._start_time)));
        flow_Grid->setItem(k + 1, 4, cell(flow_fixed(s._start_flow, 4, 12)));
        flow_Grid->setItem(k + 1, 5, cell(flow_fixed(s._end_flow, 4, 12)));
        flow_Grid->item(k + 1, 4)->setBackground(shade);
        flow_Grid->item(k + 1, 5)->setBackground(shade);
    }
    fill_chart();
    return FlowLevelsMissing::None;
}

void Toverstort_Form::fill_chart()
{
    QVector<double> x, y;
    for (const auto& s : m_segments) {
        x << QCPAxisTickerDateTime::dateTimeToKey(FromTDateTime(s._start_time));
        y << (s._start_flow + s._end_flow) / 2;
    }
    // The last argument tells the plot that the keys are already sorted and saves it the sorting,
    // so the segments have to be in order of time.
    m_bars->setData(x, y, true);
    show_bar_labels(x, y);
    // the bar width is a share of the mean distance between bars
    m_bar_step = 3600;
    // With n bars there are n - 1 distances: four bars over 5400 s give a step of 1800 s, and the
    // slider at 8 makes them 144 s wide. A single bar has no distance, so the hour set above
    // stands in.
    if (x.size() > 1)
        m_bar_step = (x.last() - x.first()) / (x.size() - 1);
    m_bars->setWidth(std::max(1.0, m_bar_step * bar_width->value() / 100.0));
    scale_chart();
}

// Fits both axes to the data, then adds half a bar step on either side so that the outer bars have
// room. It relies on m_bar_step from the last fill_chart. The room for labels is made last, since
// it enlarges the range found here.
void Toverstort_Form::scale_chart()
{
    flow_Chart->rescaleAxes();
    const QCPRange keys = flow_Chart->xAxis->range();
    flow_Chart->xAxis->setRange(keys.lower - m_bar_step / 2, keys.upper + m_bar_step / 2);
    make_room_for_bar_labels();
    flow_Chart->replot();
}

void Toverstort_Form::show_bar_labels(const QVector<double>& x, const QVector<double>& y)
{
    // The plot owns the labels and removeItem deletes them, so the pointers must be dropped from
    // the list straight afterwards. With the box unticked the list stays empty, and
    // make_room_for_bar_labels then has nothing to do.
    for (QCPItemText* label : m_bar_labels)
        flow_Chart->removeItem(label);
    m_bar_labels.clear();
    if (!flow_chart_label_checkBox->isChecked())
        return;
    for (int i = 0; i < x.size(); ++i) {
        auto* label = new QCPItemText(flow_Chart);
        label->position->setCoords(x[i], y[i]);
        // Upright, reading upwards from the top of its bar.
        label->setRotation(-90);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The 3 pixels at either end of the text are the 6 that make_room_for_bar_labels adds to
        // each text width; change both together.
        label->setPadding(QMargins(3, 0, 3, 0));
        label->setText(FloatToStrFixed(y[i], 8, 4));
        m_bar_labels.push_back(label);
    }
}

// Raises the upper end of the flow axis so that a label standing on the highest bar fits into the
// chart. The labels are turned upright, so the width of their text is the height they need.
void Toverstort_Form::make_room_for_bar_labels()
{
    int longest = 0;
    for (const QCPItemText* label : m_bar_labels)
        longest = std::max(longest, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 6);
    if (longest == 0)
        return;
    // The axis rectangle has its height once the chart is laid out for its present size.
    flow_Chart->replot();
    const int high = flow_Chart->axisRect()->height();
    // If the longest label would take half of the height or more, the axis stays as it is. The
    // test also keeps the divisor below above zero.
    if (high <= 2 * longest)
        return;
    QCPRange r = flow_Chart->yAxis->range();
    // The range grows so that the old upper end lies one label length below the top. With a height
    // of 300 pixels, a label of 60 and a range from 0 to 1.2, it adds 1.2 * 60 / 240 = 0.3, which
    // at the new scale of 200 pixels per unit is exactly 60 pixels.
    r.upper += r.size() * longest / double(high - longest);
    flow_Chart->yAxis->setRange(r);
}

ReportInput Toverstort_Form::report_input() const
{
    ReportInput in;
    // the report speaks of the calculation it shows, whichever page is selected now
    in.method = m_segmentsMethod;
    // Points into this window, so the input must be used before the next calculation replaces the
    // description. It is null until there is a calculation; both callers test m_calculated first.
    in.device = m_calculated ? &m_segmentsDevice : nullptr;
    in.g = m_g;
    in.angle_text = m_segmentsAngle;
    in.press_unit = &T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    in.length_unit = &T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    in.now = Now();
    in.translate = [](const QString& k, const QString& d) { return TTranslator::getInstance().translate(k, d); };
    return in;
}

// Builds the report from the segments and keeps it in m_report, from which generate_pdf prints the
// same lines and grid. It can be repeated without a new calculation, as happens after a tab marker
// was moved.
void Toverstort_Form::generate_report()
{
    if (!m_calculated)
        return;
    m_report = ::generate_report(report_input(), summarize(m_segments));
    report_edit->clear();
    QTextCursor c(report_edit->document());
    bool first = true;
    // A cleared document still has one empty block, which takes the first line. A new block is
    // inserted only before the lines after it, so the report neither begins nor ends with an
    // additional empty line.
    for (const ReportLine& l : m_report.lines) {
        if (!first)
            c.insertBlock();
        first = false;
        QTextCharFormat f;
        f.setFontFamilies({l.font});
        f.setFontPointSize(l.size);
        f.setFontWeight(l.bold ? QFont::Bold : QFont::Normal);
        // The lowest byte of the colour is red, then come green and blue: 0x0000FF is pure red and
        // 0xFF0000 pure blue.
        f.setForeground(QColor(int(l.color & 0xFF), int((l.color >> 8) & 0xFF), int((l.color >> 16) & 0xFF)));
        c.insertText(l.text, f);
    }
    set_report_tabs();
    report_Grid->clear();
    report_Grid->setRowCount(int(m_report.grid.size()));
    const int widths[6] = {30, 110, 110, 100, 90, 90};
    for (int col = 0; col < 6; ++col)
        report_Grid->setColumnWidth(col, widths[col]);
    for (int r = 0; r < int(m_report.grid.size()); ++r)
        for (int col = 0; col < 6; ++col) {
            // value() gives an empty text beyond the end of a row, so a row with fewer than six
            // entries still fills its cells.
            auto* it = cell(m_report.grid[std::size_t(r)].value(col));
            // Row 0 is the heading and keeps the normal background; below it white and grey
            // alternate, starting with white. The last row is set in bold.
            if (r > 0)
                it->setBackground(r % 2 ? QColor(Qt::white) : QColor(215, 215, 215));
            if (r == int(m_report.grid.size()) - 1) {
                QFont b = it->font();
                b.setBold(true);
                it->setFont(b);
            }
            report_Grid->setItem(r, col, it);
        }
}

// Prints the report as it was last generated and does nothing when there is none. Failures are
// thrown as std::runtime_error, so it has to be called through guarded.
void Toverstort_Form::generate_pdf(bool preview)
{
    if (!m_calculated || m_report.lines.empty())
        return;
    auto engine = platform::createPrintEngine(this);
    if (!engine)
        throw std::runtime_error(platform::kPrintEngineMissing);
    const ReportInput in = report_input();
    PdfReportInput p;
    p.title = report_title(in);
    p.serial_label = tr_("Device Serial Number", "Device Serial Number");
    p.identity_label = tr_("Device Identity", "Device Identity");
    p.serial = in.device->SN;
    p.identity = in.device->Identity;
    p.end_mark = tr_("summary", "Summary");
    p.formula_mark = tr_("formula", "Formula");
    // The order of the names must match the enumerators, which start at 1: Thomson is 2 and takes
    // entry 1.
    const char* pictures[3] = {"poleni_formula.bmp", "thomson_formula.bmp", "venturi_formula.bmp"};
    p.formula_picture = platform::programFolder() + QStringLiteral("/img/") + QLatin1String(pictures[int(in.method) - 1]);
    p.tab_stops.assign(m_tabs.begin(), m_tabs.end());
    // Dividing screen pixels by 96 per inch gives inches. With Qt's default document margin of 4
    // pixels, dx is 9 / 96, about 0.094, and dy is 44 / 96, about 0.458.
    p.dx = (report_edit->document()->documentMargin() + 5) / 96.0;
    p.dy = (report_edit->document()->documentMargin() + 40) / 96.0;
    // A copy of the heading row, so the new text of its first column appears in the PDF and not in
    // the table on screen.
    p.table_header = m_report.grid.front();
    p.table_header[0] = QStringLiteral("No");
    write_report_pdf(*engine, m_report, p);
    if (preview) {
        engine->Preview();
        // The engine is kept in a member so that it outlives this call while its preview is in
        // use. The next preview replaces it.
        m_previewEngine = std::move(engine);
        return;
    }
    // The folder is made before the file dialog so that the dialog can open in it. It therefore
    // exists even if the user then cancels.
    const QString folder = TIniHandler::getInstance().ExportDir() + QStringLiteral("/pdf");
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create working directory "), &why))
        throw std::runtime_error(why.toStdString());
    QString file = platform::getSaveFileName(this, QString(), folder, QStringLiteral("PDFDocument (*.pdf *.PDF)"));
    if (file.isEmpty())
        return;
    // Only a name without any suffix is completed: "report" becomes "report.PDF", while
    // "report.v2" already has the suffix "v2" and stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".PDF");
    QString error;
    if (!write_user_document(*engine, file, &error))
        throw std::runtime_error((QStringLiteral("Cannot write ") + error).toStdString());
    open_saved_file(this, file);
}

// Writes rows as lines and cells separated by tabs, a form spreadsheets accept, with the heading
// row included. Column 0, the running number or an empty cell, is left out. A missing item becomes
// an empty text, so the columns after it keep their place.
void Toverstort_Form::copy_to_clipboard(QTableWidget* grid)
{
    QStringList lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// Platform messages of every kind end here and count as handled, but only the update message has
// an effect. It redraws the fields in the new units and repeats a calculation that was already
// made, provided the recording is still listed.
bool Toverstort_Form::event(QEvent* e)
{
    if (e->type() == platform::MessageEvent::type()) {
        if (static_cast<platform::MessageEvent*>(e)->message().msg == platform::WM_UPDATE_MSG)
            guarded([this] {
                show_in_new_units();
                if (m_calculated && _MeasuredData()) {
                    // Called directly and not through calculate(), so numbers typed but not
                    // confirmed stay pending. If the levels are missing by now, the window shows
                    // the reason without a message box.
                    calc_flow_segments();
                    generate_report();
                }
            });
        return true;
    }
    return QDialog::event(e);
}

void Toverstort_Form::copy_report()
{
    // The clipboard gets what a selection of the report offers: its rich
    // text (fonts, sizes, colours) and the plain text with its tabs.
    auto* mime = new QMimeData;
    mime->setHtml(report_edit->toHtml());
    mime->setText(report_edit->toPlainText());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

// Sets the flow axis by hand; the time axis is not affected. The chart has no right axis, so that
// side of the dialog is switched off and gets 0 to 1 as a mere filler. The chosen range lasts
// until scale_chart next fits the axes to the data.
void Toverstort_Form::flow_ChartDblClick()
{
    Tchart_axis_form axis(this);
    const QCPRange left = flow_Chart->yAxis->range();
    axis._l_min(left.lower);
    axis._l_max(left.upper);
    axis._r_min(0);
    axis._r_max(1);
    axis._has_right_axis(false);
    if (!platform::execModal(this, axis))
        return;
    flow_Chart->yAxis->setRange(axis._l_min(), axis._l_max());
    flow_Chart->replot();
}
