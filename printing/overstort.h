#pragma once
// The flow window: installation parameters of a weir or flume for one
// recording, the flows and overflow events computed from its water levels,
// their tables, bar chart, report and PDF.

#include "overstort_calc.h"
#include "overstort_report.h"
#include "print_links.h"

#include "core/typed_field.h"
#include "data/device_information.h"

#include <QDialog>

#include <array>
#include <vector>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QCheckBox;
class QSlider;
class QCustomPlot;
class QCPBars;
class QCPItemText;
class T_MesuredData;
class TVPEngine;
class Toverstort_expl_Form;

struct OverstortParams {
    int conversion = 0;
    double mu = 0, b = 0, offset = 0, density = 0, value3 = 0;
    int form_index = 0;
};

class Toverstort_Form : public QDialog, public Flow_Link {
    Q_OBJECT
public:
    explicit Toverstort_Form(Toverstort_expl_Form* explanation = nullptr, QWidget* parent = nullptr);
    ~Toverstort_Form() override;

    // The recording to work on; nothing is calculated yet.
    void _MeasuredData(T_MesuredData* data);
    // The recording, or nullptr once the measurement list no longer holds it.
    T_MesuredData* _MeasuredData() const;
    // Flow_Link
    void show_for(T_MesuredData* recording) override;
    QObject* message_receiver() override { return this; }

    FlowMethod method() const;
    void load_install_params();
    void use_stored_params();
    void apply_install_params();
    // bar into the viewer's pressure unit, "mWs" being metres of this window's water.
    double pressure_factor() const;
    void apply_density(QLineEdit* edit);
    void recalculate_WL_install_params();
    // Values 1 to 3 (and the stored value 3) in the viewer's pressure unit, "mWs" of this window's water.
    void show_pressure_values();
    void calculate();
    // Nothing computed, and why, when the recording has no water levels.
    FlowLevelsMissing calc_flow_segments();
    void generate_report();
    void generate_pdf(bool preview);
    void copy_to_clipboard(QTableWidget* grid);
    // The whole report, as rich text and as plain text.
    void copy_report();
    // The axis dialog over the flow chart's left axis.
    void flow_ChartDblClick();
    void set_form_factor(int index, bool writeEdit);

    double threshold() const { return m_threshold; }
    const std::vector<T_Flow_Segement>& segments() const { return m_segments; }
    const FlowReport& report() const { return m_report; }
    const OverstortParams& user_params() const { return m_user; }
    std::array<int, 4> tab_stops() const { return m_tabs; }
    void set_tab_stop(int i, int x);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void translate_gui();
    void show_method_status();
    void sync_density(QLineEdit* edit);
    void show_density_beside(QLineEdit* edit);
    std::array<QLineEdit*, 11> parameter_edits() const;
    // The parameter edits under the rule of a typed field, each named by its caption.
    typed_field::Fields typed_fields() const;
    // Shows `text` unless the user typed in the edit and has not confirmed it.
    void redraw(QLineEdit* edit, const QString& text);
    // Typed text gives way: a new recording or the stored values are shown whole.
    void forget_typed();
    // After a unit change: every value again, typed ones converted.
    void show_in_new_units();
    void read_edit(QLineEdit* edit);
    // The form width as it is typed, taken at every key while it reads as a number.
    void take_typed_width();
    // The caption of a parameter edit, as a refusal names the field.
    QString field_name(const QLineEdit* e) const;
    void set_report_tabs();
    void build_tab_markers();
    void fill_chart();
    // The mean flow over each bar while "Show Lables" is ticked, and the room above for it.
    void show_bar_labels(const QVector<double>& x, const QVector<double>& y);
    void make_room_for_bar_labels();
    // All bars whole, half a bar distance to either side, as a calculation or the reset button shows them.
    void scale_chart();
    // The logger's description with this window's parameters, as the report shows them.
    T_Device_Info calculation_description(const T_Device_Info& logger) const;
    QString no_levels_text(FlowLevelsMissing why) const;
    void show_no_levels(FlowLevelsMissing why);
    FlowParams flow_params() const;
    ReportInput report_input() const;
    void guarded(const std::function<void()>& f);

    T_MesuredData* m_data = nullptr;
    OverstortParams m_stored, m_user;
    // Each page keeps the μ and width it shows.
    double m_thomsonMu = 0, m_venturiMu = 0, m_venturiB = 0;
    double m_g = 9.80665, m_sqrt2g = 0, m_threshold = 0;
    // The factors of the units the lengths and value 3 were last shown in.
    double m_shown_len_factor = 1, m_shown_press_factor = 1;
    std::vector<T_Flow_Segement> m_segments;
    // The method and angle text the segments were computed with, and the
    // logger's description as the calculation used it: the report and its
    // PDF name this recording, whichever the window has been handed since.
    FlowMethod m_segmentsMethod = FlowMethod::Poleni;
    QString m_segmentsAngle;
    T_Device_Info m_segmentsDevice;
    bool m_calculated = false;
    FlowReport m_report;
    std::array<int, 4> m_tabs{20, 120, 220, 320};
    std::unique_ptr<TVPEngine> m_previewEngine;
    Toverstort_expl_Form* m_explanation = nullptr;
    int m_dragMarker = -1;
    int m_dragFrom = 0;

    QTabWidget* main_PageControl = nullptr;
    QTabWidget* CalcPageControl = nullptr;
    QTabWidget* sub_PageControl = nullptr;
    QComboBox* formfactor_combo = nullptr;
    QLabel* form_Image = nullptr;
    QLineEdit *mu_ed = nullptr, *mu_ed1 = nullptr, *mu_ed2 = nullptr, *angle_ed = nullptr;
    QLineEdit *form_widt_ed = nullptr, *form_widt_ed1 = nullptr, *offset_ed = nullptr, *valu3_ed = nullptr;
    QLineEdit *density_ed = nullptr, *density_ed1 = nullptr, *density_ed2 = nullptr;
    QLineEdit *valu1_ed_2 = nullptr, *valu2_ed_2 = nullptr;
    QLabel *min_height = nullptr, *min_height_in_user_units = nullptr, *length_user_unit = nullptr;
    QLabel *status = nullptr;
    QTableWidget *flow_Grid = nullptr, *data_grid_wl = nullptr, *report_Grid = nullptr;
    QTextEdit* report_edit = nullptr;
    QCheckBox *preview_Check = nullptr, *flow_chart_label_checkBox = nullptr;
    QSlider* bar_width = nullptr;
    QCustomPlot* flow_Chart = nullptr;
    QCPBars* m_bars = nullptr;
    std::vector<QCPItemText*> m_bar_labels; // owned by the chart
    double m_bar_step = 3600;               // mean distance between bars, seconds
    QWidget* tab_panel = nullptr;
};
