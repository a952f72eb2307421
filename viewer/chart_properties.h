#pragma once
// The look of one chart line and of the viewer chart: the line and marker
// pattern of the series, the pens and colours of the three axes, the chart's
// background colour or gradient, and the stored looks of every logger and
// channel with copy and paste between them. OK stores the series' look under
// its logger's serial number and channel.

#include "chart_series.h"
#include "graf_settings.h"

#include "core/IniHandler.h"
#include "core/SaveForm.h"

#include <QColor>
#include <QDialog>
#include <QFrame>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tnew_viewer_form;

namespace viewer {

// A swatch: filled with one colour, outlined with another, clickable.
class TColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);
    QColor fill() const { return m_fill; }
    QColor outline() const { return m_outline; }
    void set_fill(const QColor& c);
    void set_outline(const QColor& c);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::black;
};

// The 32 bands of a gradient preview: band c has each of red, green and blue
// at start + c * (end - start) / 32, rounded.
std::array<QColor, 32> gradient_bands(const QColor& start, const QColor& end);
// Directions 4 to 7 always run without a middle colour.
bool direction_allows_middle(int direction);

} // namespace viewer

class Tchart_properties : public TSaveFormBase<QDialog> {
    Q_OBJECT
public:
    // The one dialog; created on first use, gone when the program quits.
    static Tchart_properties& instance();
    static void resetInstance();

    explicit Tchart_properties(QWidget* parent = nullptr);

    // The series to edit: its legend title and its look. Refills the texts,
    // forgets the selected and copied looks and reads the stored looks again.
    void _series(const QString& title, const viewer::SeriesLook& look);
    // The Pattern page as a look.
    viewer::SeriesLook _series() const;
    void _chart(const TChartAppearance& a, bool no_middle);
    TChartAppearance _chart() const;
    bool no_middle() const;

    // OK: the series' look is stored under its serial number and channel.
    void accept() override;

private:
    struct Swatch {
        viewer::TColourSwatch* shape;
        QPushButton* button;
    };
    struct Text {
        QWidget* widget;
        const char* key;
        const char* def;
    };
    struct AxisControls {
        Swatch axis, tick, font, grid;
        QSpinBox* width;
    };

    void renameGUI();
    QLabel* label(QWidget* parent, const char* name, const char* key, const char* def);
    Swatch swatch(QWidget* parent, const QString& name);
    void fill_lists();
    void build_tree();
    void tree_selected(QTreeWidgetItem* node);
    void show_selected(const T_graf_setting& s);
    void copy_clicked();
    void paste_clicked();
    void direction_changed();
    void update_middle();
    void draw_preview();
    void solid_changed();

    QTabWidget* PageControl1 = nullptr;
    // Pattern.
    Swatch m_line_color{};
    QSpinBox* line_width_edit = nullptr;
    QComboBox* line_type_combo = nullptr;
    QComboBox* symbol_combo = nullptr;
    QSpinBox* marker_size_edit = nullptr;
    Swatch m_foreground{}, m_background{};
    QCheckBox* visible_check = nullptr;
    // Axis: left, bottom, right.
    std::array<AxisControls, 3> m_axes{};
    // Chart.
    Swatch m_back{};
    QCheckBox* solid_check = nullptr;
    QGroupBox* gradient_GroupBox = nullptr;
    Swatch m_start{}, m_middle{}, m_end{};
    QLabel* middle_lbl = nullptr;
    QCheckBox* no_middle_check = nullptr;
    QComboBox* direction_combo = nullptr;
    QLabel* preview_left = nullptr;
    QLabel* preview_right = nullptr;
    // Channels.
    QTreeWidget* channel_TreeView = nullptr;
    viewer::TColourSwatch* sel_line_color = nullptr;
    QLabel* sel_line_width = nullptr;
    QLabel* sel_line_type = nullptr;
    QCheckBox* sel_visible = nullptr;
    QLabel* sel_symbol = nullptr;
    QLabel* sel_marker_size = nullptr;
    viewer::TColourSwatch* sel_marker_colors = nullptr;
    QPushButton* copy_btn = nullptr;
    QPushButton* paste_btn = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

    std::vector<Text> m_texts;
    QString m_title;
    // Held by value: a paste reads the store again, which replaces every look.
    std::optional<T_graf_setting> selected_setting;
    std::optional<T_graf_setting> user_selected_setting;
};

namespace viewer {
// The viewer's right click on a series: the dialog on that series and the
// viewer chart; on OK the chart's look is stored, the stored looks are read
// again and the chart is rebuilt with that series' recording highlighted.
void edit_series_properties(Tnew_viewer_form& v, const QString& series_name);
} // namespace viewer
