/*
 * Builds and runs the modal dialog that edits how a chart series, the axes and the chart
 * background look. edit_series_properties() loads the shared dialog with _series() and then
 * _chart(), runs it, and on OK reads both back and applies them to the chart. The widgets hold the
 * edited values, so a colour lives in its swatch's fill or outline until it is read. Looks per
 * serial number and channel are kept by T_graf_setting_manager, which both accept() and the paste
 * button write to. The Channels page lists those stored looks so that one can be copied to another
 * channel.
 */
#include "chart_properties.h"

#include "chart_appearance.h"
#include "new_viewer.h"
#include "viewer_chart.h"

#include "core/Translator.h"
#include "core/tr.h"
#include "core/color_dialog.h"
#include "core/spin_edit.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace viewer {

TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent)
{
    setFixedSize(36, 20);
    setCursor(Qt::PointingHandCursor);
}

void TColourSwatch::set_fill(const QColor& c)
{
    m_fill = c;
    update();
}

void TColourSwatch::set_outline(const QColor& c)
{
    m_outline = c;
    update();
}

// The pen is 2 pixels wide and centred on the rectangle's edge, so the rectangle is inset to keep
// the whole outline inside the widget. At 36 by 20 the edges run from 1 to 34 across and from 1 to
// 18 down, and the stroke covers a pixel on either side.
void TColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(m_outline, 2));
    p.setBrush(m_fill);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

// A release outside the swatch emits nothing, so the user can back out of a click by dragging
// away, as with a push button.
void TColourSwatch::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

// Band c takes the start colour plus c/32 of the way to the end colour. Band 0 is exactly the
// start, but band 31 stops one step short of the end: from 0 to 255 it gives 31 * 255 / 32 = 247.
// The alpha of both inputs is dropped.
std::array<QColor, 32> gradient_bands(const QColor& start, const QColor& end)
{
    const auto channel = [](int a, int b, int c) {
        // The division is done in double so that small differences between channels aren't
        // truncated away. Halves round to even in the default rounding mode: halfway from 0 to 255
        // is 127.5 and gives 128.
        return int(std::nearbyint(a + c * double(b - a) / 32.0));
    };
    std::array<QColor, 32> bands;
    for (int c = 0; c < 32; ++c)
        bands[std::size_t(c)] = QColor(channel(start.red(), end.red(), c), channel(start.green(), end.green(), c),
                                       channel(start.blue(), end.blue(), c));
    return bands;
}

// The argument is an index into kDirections. Indexes 4 to 7, "From Center" to "Radial", have no
// middle colour; the four straight directions before them and the two diagonals after them do.
bool direction_allows_middle(int direction)
{
    return direction < 4 || direction > 7;
}

} // namespace viewer

namespace {

using viewer::TColourSwatch;

// Each row holds a translation key and its default text. The row number is the pointer style
// number itself, because _series() returns the combo index unchanged and accept() stores it.
// Reordering rows would therefore change what saved looks mean, and kPointerStyleCount must not
// exceed the number of rows.
constexpr const char* kSymbols[][2] = {
    {"Square", "Square"},   {"Circle", "Circle"},         {"Triangle", "Triangle"},
    {"Down_Triangle", "Down Triangle"}, {"Cross", "Cross"}, {"Diagonal_Cross", "Diagonal Cross"},
    {"Star", "Star"},       {"Diamond", "Diamond"},       {"Small_Dot", "Small Dot"},
    {"Nothing", "Nothing"}, {"Left_Triangle", "Left Triangle"}, {"Right_Triangle", "Right Triangle"},
};
// The default text doubles as the translation key here and in kDirections. The position is the
// line style number that gets stored, so the order must stay as it is.
constexpr const char* kLineTypes[] = {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Small Dots"};
// The position is the gradientDirection value, and direction_allows_middle() tests ranges of it,
// so moving an entry means changing that test too.
constexpr const char* kDirections[] = {"Top Bottom",     "Bottom Top",       "Left Right", "Right Left",
                                       "From Center",    "From Top Left",    "From Bottom Left",
                                       "Radial",         "Diagonal Up",      "Diagonal Down"};
// Axis groups in the order of the chart appearance: left, bottom, right.
constexpr const char* kAxisGroups[][3] = {
    {"left", "leftaxis", "Left Axis"}, {"bottom", "bottomaxis", "Bottom Axis"}, {"right", "rightaxis", "Right Axis"}};

// The QPointer turns null by itself when the dialog is deleted, by whichever route, which lets
// instance() notice this and build a new one.
QPointer<Tchart_properties>& holder()
{
    static QPointer<Tchart_properties> instance;
    return instance;
}


// Goes through the same pointer_style() that edit_series_properties() uses for the graph, so the
// icon shows the shape the chart will draw. The centre 5.5 is the middle of the 11 pixel square.
QPixmap symbol_picture(int style)
{
    QPixmap pm(11, 11);
    pm.fill(Qt::transparent);
    viewer::SeriesLook look;
    look.pointer_style = style;
    look.pointer_size = 4;
    look.pointer_visible = true;
    look.pointer_brush = QColor(0xC0, 0xC0, 0xC0);
    look.pointer_pen = Qt::black;
    QCPPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    viewer::TViewerChart::pointer_style(look).drawShape(&painter, 5.5, 5.5);
    return pm;
}

// Takes its pen from the same line_pen() as the graph, so the dash pattern in the list matches the
// chart.
QPixmap line_picture(int style)
{
    QPixmap pm(48, 15);
    pm.fill(Qt::transparent);
    viewer::SeriesLook look;
    look.color = Qt::black;
    look.line_width = 2;
    look.line_style = style;
    QPainter painter(&pm);
    painter.setPen(viewer::TViewerChart::line_pen(look));
    painter.drawLine(2, 7, 46, 7);
    return pm;
}

// The pixmap needs no initial fill because the gradient brush covers all of it. The colours are
// fixed samples, navy to white, and don't follow the colours chosen in the dialog.
QPixmap gradient_picture(int direction)
{
    QPixmap pm(28, 14);
    TChartAppearance a;
    a.gradient = true;
    a.gradientDirection = direction;
    a.gradientStartColor = QColor(0, 0, 128);
    a.gradientEndColor = Qt::white;
    QPainter painter(&pm);
    painter.fillRect(pm.rect(), viewer::background_brush(a, true));
    painter.setPen(Qt::gray);
    // drawRect() puts its right and bottom lines at x + width and y + height, so the size is cut
    // by one to keep the border inside the pixmap: 27 by 13 for a 28 by 14 picture.
    painter.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

// Paints the 32 bands from left to right.
QPixmap band_picture(const QColor& start, const QColor& end, QSize size)
{
    QPixmap pm(size);
    QPainter painter(&pm);
    const auto bands = viewer::gradient_bands(start, end);
    for (int c = 0; c < 32; ++c) {
        // Both edges come from the same formula, so the right edge of one band is the left edge of
        // the next and no gap can open, even when the width isn't a multiple of 32. A width of 128
        // gives bands of 4 pixels, 64 gives 2.
        const int x0 = size.width() * c / 32, x1 = size.width() * (c + 1) / 32;
        painter.fillRect(QRect(x0, 0, x1 - x0, size.height()), bands[std::size_t(c)]);
    }
    return pm;
}

// A system colour gives its current red, green and blue.
QColor opaque_rgb(const QColor& c)
{
    return QColor(c.red(), c.green(), c.blue());
}

} // namespace

// Creates the dialog on first use and again after it has been deleted. It has no parent, so no
// other widget will delete it.
Tchart_properties& Tchart_properties::instance()
{
    auto& h = holder();
    if (!h) {
        h = new Tchart_properties();
        // A widget must not outlive the application object, so the deletion is tied to the
        // application's quit signal.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, h.data(), &QObject::deleteLater);
    }
    return *h;
}

// Any reference obtained earlier from instance() dangles after this call. With no dialog alive it
// deletes a null pointer, which does nothing.
void Tchart_properties::resetInstance()
{
    delete holder().data();
}

// Creates the label with its default text and registers it in m_texts, which is what makes
// renameGUI() translate it later. A null name leaves the object name unset.
QLabel* Tchart_properties::label(QWidget* parent, const char* name, const char* key, const char* def)
{
    auto* l = new QLabel(QString::fromLatin1(def), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    m_texts.push_back({l, key, def});
    return l;
}

// Pairs a colour field with its "..." button. Both belong to the parent widget, and the Swatch
// only carries the pointers, so it can be copied freely. The click handlers are connected
// separately, since marker swatches act differently from the rest.
Tchart_properties::Swatch Tchart_properties::swatch(QWidget* parent, const QString& name)
{
    Swatch s{new TColourSwatch(parent), new QPushButton(QStringLiteral("..."), parent)};
    s.shape->setObjectName(name + QStringLiteral("_shape"));
    s.button->setObjectName(name + QStringLiteral("_btn"));
    s.button->setFixedWidth(28);
    return s;
}

// Builds the four pages once, with default texts; values arrive later through _series() and
// _chart(). A widget whose text should be translated has to be added to m_texts, either through
// group() and label() or by hand.
Tchart_properties::Tchart_properties(QWidget* parent) : TSaveFormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("chart_properties"));
    setWindowTitle(QStringLiteral("Graf Properties"));
    setModal(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const auto group = [this](QWidget* parent, const char* name, const char* key, const char* def) {
        auto* g = new QGroupBox(QString::fromLatin1(def), parent);
        g->setObjectName(QString::fromLatin1(name));
        m_texts.push_back({g, key, def});
        return g;
    };
    const auto row = [](const Swatch& s) {
        auto* h = new QHBoxLayout;
        h->addWidget(s.shape);
        h->addWidget(s.button);
        h->addStretch();
        return h;
    };
    // Every swatch and its button open the chooser on the swatch's fill.
    const auto choose_fill = [this](const Swatch& s, std::function<void()> after = {}) {
        // The swatch is captured by value, as the reference passed to choose_fill would be gone by
        // the time of the click. Cancelling the colour chooser leaves the fill alone and skips the
        // follow-up.
        const auto pick = [this, s, after] {
            if (const auto c = ask_color(this, s.shape->fill())) {
                s.shape->set_fill(*c);
                if (after)
                    after();
            }
        };
        connect(s.shape, &TColourSwatch::clicked, this, pick);
        connect(s.button, &QPushButton::clicked, this, pick);
    };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Pattern page.
    auto* pattern = new QWidget;
    pattern->setObjectName(QStringLiteral("pattern_tab"));
    auto* line_group = group(pattern, "line_GroupBox", "line", "Line");
    auto* line_form = new QFormLayout(line_group);
    m_line_color = swatch(line_group, QStringLiteral("line_color"));
    choose_fill(m_line_color);
    line_form->addRow(label(line_group, nullptr, "linecolor", "Line Color"), row(m_line_color));
    line_width_edit = new TSpinEdit(line_group, TSpinEdit::Below::Raise);
    line_width_edit->setObjectName(QStringLiteral("line_width_edit"));
    line_width_edit->setRange(1, 100);
    line_form->addRow(label(line_group, nullptr, "linewidth", "Line Widht"), line_width_edit);
    line_type_combo = new QComboBox(line_group);
    line_type_combo->setObjectName(QStringLiteral("line_type_combo"));
    line_type_combo->setIconSize(QSize(48, 15));
    line_form->addRow(label(line_group, nullptr, "linetype", "Line Type"), line_type_combo);

    auto* marker_group = group(pattern, "marker_GroupBox", "marker", "Marker");
    auto* marker_form = new QFormLayout(marker_group);
    symbol_combo = new QComboBox(marker_group);
    symbol_combo->setObjectName(QStringLiteral("symbol_combo"));
    symbol_combo->setIconSize(QSize(11, 11));
    marker_form->addRow(label(marker_group, nullptr, "symbol", "Symbol"), symbol_combo);
    marker_size_edit = new TSpinEdit(marker_group, TSpinEdit::Below::Raise);
    marker_size_edit->setObjectName(QStringLiteral("marker_size_edit"));
    marker_size_edit->setRange(1, 100);
    marker_form->addRow(label(marker_group, nullptr, "markersize", "Marker Size"), marker_size_edit);
    m_foreground = swatch(marker_group, QStringLiteral("foreground"));
    m_background = swatch(marker_group, QStringLiteral("background"));
    marker_form->addRow(label(marker_group, nullptr, "foreground", "Foreground"), row(m_foreground));
    marker_form->addRow(label(marker_group, nullptr, "background", "Background"), row(m_background));
    visible_check = new QCheckBox(QStringLiteral("Visible"), marker_group);
    visible_check->setObjectName(QStringLiteral("visible_check"));
    m_texts.push_back({visible_check, "visible", "Visible"});
    marker_form->addRow(visible_check);
    // Both marker swatches show the pair: the background is their fill, the foreground their outline.
    const auto pick_marker = [this](bool outline) {
        // The outline is the foreground colour and the fill is the background colour, so the
        // chooser opens on the part about to change. The new colour goes to both swatches, which
        // keeps the pair identical; _series() relies on this when it reads each colour from just
        // one of them.
        const QColor preset = outline ? m_foreground.shape->outline() : m_background.shape->fill();
        if (const auto c = ask_color(this, preset))
            for (TColourSwatch* s : {m_foreground.shape, m_background.shape})
                outline ? s->set_outline(*c) : s->set_fill(*c);
    };
    connect(m_foreground.shape, &TColourSwatch::clicked, this, [pick_marker] { pick_marker(true); });
    connect(m_foreground.button, &QPushButton::clicked, this, [pick_marker] { pick_marker(true); });
    connect(m_background.shape, &TColourSwatch::clicked, this, [pick_marker] { pick_marker(false); });
    connect(m_background.button, &QPushButton::clicked, this, [pick_marker] { pick_marker(false); });
    auto* pattern_layout = new QHBoxLayout(pattern);
    pattern_layout->addWidget(line_group);
    pattern_layout->addWidget(marker_group);
    PageControl1->addTab(pattern, QStringLiteral("Pattern"));

    // Axis page.
    auto* axis_page = new QWidget;
    axis_page->setObjectName(QStringLiteral("axis_tab"));
    auto* axis_layout = new QHBoxLayout(axis_page);
    // Index i ties together m_axes, kAxisGroups and the axes arrays in both _chart() methods, so
    // all of them must keep the same order and length.
    for (std::size_t i = 0; i < m_axes.size(); ++i) {
        const QString stem = QString::fromLatin1(kAxisGroups[i][0]);
        auto* g = new QGroupBox(QString::fromLatin1(kAxisGroups[i][2]), axis_page);
        g->setObjectName(stem + QStringLiteral("_axis_GroupBox"));
        m_texts.push_back({g, kAxisGroups[i][1], kAxisGroups[i][2]});
        auto* form = new QFormLayout(g);
        AxisControls& a = m_axes[i];
        a.axis = swatch(g, stem + QStringLiteral("_axis_color"));
        a.width = new TSpinEdit(g, TSpinEdit::Below::Raise);
        a.width->setObjectName(stem + QStringLiteral("_axis_width_edit"));
        a.width->setRange(1, 20);
        a.tick = swatch(g, stem + QStringLiteral("_tick_color"));
        a.font = swatch(g, stem + QStringLiteral("_font_color"));
        a.grid = swatch(g, stem + QStringLiteral("_grid_color"));
        form->addRow(label(g, nullptr, "leftaxis", "Left Axis"), row(a.axis));
        form->addRow(label(g, nullptr, "axiswidth", "Axis Width"), a.width);
        form->addRow(label(g, nullptr, "tickcolor", "Tick Color"), row(a.tick));
        form->addRow(label(g, nullptr, "fontcolor", "Font Color"), row(a.font));
        form->addRow(label(g, nullptr, "gridcolor", "Grid Color"), row(a.grid));
        for (const Swatch* s : {&a.axis, &a.tick, &a.font, &a.grid})
            choose_fill(*s);
        axis_layout->addWidget(g);
    }
    PageControl1->addTab(axis_page, QStringLiteral("Axis"));

    // Chart page.
    auto* chart_page = new QWidget;
    chart_page->setObjectName(QStringLiteral("chart_tab"));
    auto* filling = group(chart_page, "chartfilling_GroupBox", "chartfilling", "Chart Filling");
    auto* filling_layout = new QVBoxLayout(filling);
    m_back = swatch(filling, QStringLiteral("back_color"));
    choose_fill(m_back);
    auto* back_row = row(m_back);
    back_row->insertWidget(0, label(filling, nullptr, "background", "Background"));
    filling_layout->addLayout(back_row);
    solid_check = new QCheckBox(QStringLiteral("Solid Filling"), filling);
    solid_check->setObjectName(QStringLiteral("solid_check"));
    m_texts.push_back({solid_check, "soldifilling", "Solid Filling"});
    filling_layout->addWidget(solid_check);
    filling_layout->addStretch();
    gradient_GroupBox = group(chart_page, "gradient_GroupBox", "gradient", "Gradient");
    auto* gradient_grid = new QGridLayout(gradient_GroupBox);
    m_start = swatch(gradient_GroupBox, QStringLiteral("start_color"));
    m_middle = swatch(gradient_GroupBox, QStringLiteral("middle_color"));
    m_end = swatch(gradient_GroupBox, QStringLiteral("end_color"));
    gradient_grid->addWidget(label(gradient_GroupBox, nullptr, "start", "Start"), 0, 0);
    gradient_grid->addLayout(row(m_start), 0, 1);
    middle_lbl = label(gradient_GroupBox, "middle_lbl", "middle", "Middle");
    gradient_grid->addWidget(middle_lbl, 1, 0);
    gradient_grid->addLayout(row(m_middle), 1, 1);
    gradient_grid->addWidget(label(gradient_GroupBox, nullptr, "end", "End"), 2, 0);
    gradient_grid->addLayout(row(m_end), 2, 1);
    no_middle_check = new QCheckBox(QStringLiteral("No Middle"), gradient_GroupBox);
    no_middle_check->setObjectName(QStringLiteral("no_middle_check"));
    m_texts.push_back({no_middle_check, "nomiddle", "No Middle"});
    gradient_grid->addWidget(no_middle_check, 3, 0, 1, 2);
    direction_combo = new QComboBox(gradient_GroupBox);
    direction_combo->setObjectName(QStringLiteral("direction_combo"));
    direction_combo->setIconSize(QSize(28, 14));
    gradient_grid->addWidget(label(gradient_GroupBox, nullptr, "direction", "Direction"), 0, 2);
    gradient_grid->addWidget(direction_combo, 1, 2);
    auto* previews = new QHBoxLayout;
    previews->setSpacing(0);
    preview_left = new QLabel(gradient_GroupBox);
    preview_left->setObjectName(QStringLiteral("preview_left"));
    preview_right = new QLabel(gradient_GroupBox);
    preview_right->setObjectName(QStringLiteral("preview_right"));
    previews->addWidget(preview_left);
    previews->addWidget(preview_right);
    previews->addStretch();
    gradient_grid->addLayout(previews, 2, 2, 2, 1);
    // These three colours feed the preview, so a new choice redraws it at once.
    for (const Swatch* s : {&m_start, &m_middle, &m_end})
        choose_fill(*s, [this] { draw_preview(); });
    // clicked is emitted for user clicks but not for setChecked(), so _chart() can load the box
    // without running this handler and has to call update_middle() itself.
    connect(no_middle_check, &QCheckBox::clicked, this, [this] { update_middle(); });
    // activated fires when the user picks an entry, not on setCurrentIndex(). Refilling the list
    // or loading a chart therefore doesn't tick "No Middle" as a side effect.
    connect(direction_combo, qOverload<int>(&QComboBox::activated), this, [this] { direction_changed(); });
    connect(solid_check, &QCheckBox::clicked, this, [this] { solid_changed(); });
    auto* chart_layout = new QHBoxLayout(chart_page);
    chart_layout->addWidget(filling);
    chart_layout->addWidget(gradient_GroupBox, 1);
    PageControl1->addTab(chart_page, QStringLiteral("Chart"));
    // Index 2 is the Chart page. It depends on the order of the addTab() calls, as does kPages in
    // renameGUI().
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2)
            draw_preview();
    });

    // Channels page.
    auto* channels = new QWidget;
    channels->setObjectName(QStringLiteral("channels_tab"));
    channel_TreeView = new QTreeWidget(channels);
    channel_TreeView->setObjectName(QStringLiteral("channel_TreeView"));
    channel_TreeView->setHeaderHidden(true);
    channel_TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(channel_TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { tree_selected(node); });
    auto* shown = group(channels, "sel_line_GroupBox", "line", "Line");
    auto* shown_form = new QFormLayout(shown);
    sel_line_color = new TColourSwatch(shown);
    sel_line_color->setObjectName(QStringLiteral("sel_line_color_shape"));
    // A disabled widget gets no mouse events, so this swatch just displays the stored colour.
    sel_line_color->setEnabled(false);
    shown_form->addRow(label(shown, nullptr, "linecolor", "Line Color"), sel_line_color);
    sel_line_width = new QLabel(shown);
    sel_line_width->setObjectName(QStringLiteral("sel_line_width_lbl"));
    shown_form->addRow(label(shown, nullptr, "linewidth", "Line Widht"), sel_line_width);
    sel_line_type = new QLabel(shown);
    sel_line_type->setObjectName(QStringLiteral("sel_line_type_img"));
    shown_form->addRow(label(shown, nullptr, "linetype", "Line Type"), sel_line_type);
    auto* marker_title = label(shown, "sel_marker_lbl", "marker", "Marker");
    QFont bold = marker_title->font();
    bold.setBold(true);
    marker_title->setFont(bold);
    shown_form->addRow(marker_title);
    sel_visible = new QCheckBox(QStringLiteral("Visible"), shown);
    sel_visible->setObjectName(QStringLiteral("sel_visible_check"));
    sel_visible->setEnabled(false);
    m_texts.push_back({sel_visible, "visible", "Visible"});
    shown_form->addRow(sel_visible);
    sel_symbol = new QLabel(shown);
    sel_symbol->setObjectName(QStringLiteral("sel_symbol_img"));
    shown_form->addRow(label(shown, nullptr, "symbol", "Symbol"), sel_symbol);
    sel_marker_size = new QLabel(shown);
    sel_marker_size->setObjectName(QStringLiteral("sel_marker_size_lbl"));
    shown_form->addRow(label(shown, nullptr, "markersize", "Marker Size"), sel_marker_size);
    sel_marker_colors = new TColourSwatch(shown);
    sel_marker_colors->setObjectName(QStringLiteral("sel_marker_colors_shape"));
    sel_marker_colors->setEnabled(false);
    shown_form->addRow(label(shown, nullptr, "markercolors", "Marker Colors"), sel_marker_colors);
    copy_btn = new QPushButton(QStringLiteral("Copy Line Settings"), channels);
    copy_btn->setObjectName(QStringLiteral("copy_btn"));
    m_texts.push_back({copy_btn, "copy_settings", "Copy Line Settings"});
    paste_btn = new QPushButton(QStringLiteral("Paste Line Settings"), channels);
    paste_btn->setObjectName(QStringLiteral("paste_btn"));
    m_texts.push_back({paste_btn, "paste_settings", "Paste Line Settings"});
    connect(copy_btn, &QPushButton::clicked, this, [this] { copy_clicked(); });
    connect(paste_btn, &QPushButton::clicked, this, [this] { paste_clicked(); });
    auto* side = new QVBoxLayout;
    side->addWidget(shown);
    side->addWidget(copy_btn);
    side->addWidget(paste_btn);
    side->addStretch();
    auto* channels_layout = new QHBoxLayout(channels);
    channels_layout->addWidget(channel_TreeView, 1);
    channels_layout->addLayout(side);
    PageControl1->addTab(channels, QStringLiteral("Channels"));

    ok_btn = new QPushButton(QStringLiteral("OK"), this);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    ok_btn->setDefault(true);
    cancel_btn = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_btn->setObjectName(QStringLiteral("cancel_btn"));
    m_texts.push_back({ok_btn, "OK", "OK"});
    m_texts.push_back({cancel_btn, "cancel", "Cancel"});
    // accept() is virtual, so connecting the base class member still runs
    // Tchart_properties::accept(), which saves before it closes.
    connect(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_btn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_btn);
    buttons->addWidget(cancel_btn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    const QString list_style = QStringLiteral("QAbstractItemView { selection-background-color: %1; selection-color: navy; }");
    symbol_combo->setStyleSheet(list_style.arg(QStringLiteral("rgb(255,255,213)")));
    line_type_combo->setStyleSheet(list_style.arg(QStringLiteral("rgb(198,255,255)")));
    direction_combo->setStyleSheet(list_style.arg(QStringLiteral("rgb(198,255,255)")));
    resize(513, 344);
    // Needs all three combo boxes to exist, so it comes after the pages are built.
    fill_lists();
    copy_btn->hide();
    paste_btn->hide();
}

// Applies the current translation to everything registered in m_texts, then to the tabs and lists,
// which aren't registered there. It ends in fill_lists(), which puts the three combo boxes back to
// their first entry, so it has to run before values are loaded.
void Tchart_properties::renameGUI()
{
    for (const Text& t : m_texts) {
        const QString text = tr_(t.key, t.def);
        // Group boxes, labels and buttons share no common text setter, so each kind is tried in
        // turn. Check boxes are covered by QAbstractButton. A widget of another kind would be
        // passed over silently.
        if (auto* g = qobject_cast<QGroupBox*>(t.widget))
            g->setTitle(text);
        else if (auto* l = qobject_cast<QLabel*>(t.widget))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(t.widget))
            b->setText(text);
    }
    // Rows follow the tab order, Pattern, Axis, Chart, Channels. The loop below runs to a fixed 4,
    // so a new page needs a row here and a higher limit.
    static constexpr const char* kPages[][2] = {
        {"pattern", "Pattern"}, {"Axis", "Axis"}, {"chart", "Chart"}, {"channels", "Channels"}};
    for (int i = 0; i < 4; ++i)
        PageControl1->setTabText(i, tr_(kPages[i][0], kPages[i][1]));
    fill_lists();
}

// Rebuilds the lists from scratch, so entries don't pile up when it runs again, and item i always
// stands for style or direction number i. The previous selection is lost.
void Tchart_properties::fill_lists()
{
    const auto fill = [](QComboBox* box, int count, auto entry, auto picture) {
        box->clear();
        for (int i = 0; i < count; ++i) {
            box->addItem(picture(i), entry(i));
            box->setItemData(i, QColor(Qt::darkBlue), Qt::ForegroundRole);
        }
        box->setCurrentIndex(0);
    };
    fill(symbol_combo, viewer::kPointerStyleCount, [](int i) { return tr_(kSymbols[i][0], kSymbols[i][1]); },
         symbol_picture);
    fill(line_type_combo, viewer::kLineStyleCount, [](int i) { return tr_(kLineTypes[i], kLineTypes[i]); },
         line_picture);
    fill(direction_combo, int(std::size(kDirections)), [](int i) { return tr_(kDirections[i], kDirections[i]); },
         gradient_picture);
}

// Loads a series into the dialog and resets it for a new session. Call it before _chart():
// renameGUI() sets the direction list back to entry 0, which would wipe out a direction that had
// already been loaded.
void Tchart_properties::_series(const QString& title, const viewer::SeriesLook& look)
{
    renameGUI();
    // Comes before the fields are filled, so the values of the series win over anything restored
    // here.
    TIniHandler::getInstance().load_Form(*this);
    // accept() derives the serial number and channel from this title, so it decides which stored
    // look gets overwritten.
    m_title = title;
    m_line_color.shape->set_fill(look.color);
    line_width_edit->setValue(look.line_width);
    symbol_combo->setCurrentIndex(viewer::checked_pointer_style(look.pointer_style));
    marker_size_edit->setValue(look.pointer_size);
    line_type_combo->setCurrentIndex(viewer::checked_line_style(look.line_style));
    for (TColourSwatch* s : {m_foreground.shape, m_background.shape}) {
        s->set_fill(look.pointer_brush);
        s->set_outline(look.pointer_pen);
    }
    visible_check->setChecked(look.pointer_visible);
    setWindowTitle(QStringLiteral("Chart properties :") + title);
    // The dialog object is reused, so a selection or copied look from the last session has to be
    // cleared, and its buttons hidden again.
    selected_setting.reset();
    user_selected_setting.reset();
    copy_btn->hide();
    paste_btn->hide();
    // Read before the tree is built, so that the tree lists the saved looks as they are now.
    T_graf_setting_manager::getInstance().read_settings();
    build_tree();
    PageControl1->setCurrentIndex(0);
}

// Turns the widgets back into a look. Combo indexes are used directly as style numbers, and the
// marker outline is reported as visible whatever the loaded look said.
viewer::SeriesLook Tchart_properties::_series() const
{
    viewer::SeriesLook look;
    look.color = m_line_color.shape->fill();
    look.line_width = line_width_edit->value();
    look.pointer_style = symbol_combo->currentIndex();
    look.pointer_size = marker_size_edit->value();
    look.line_style = line_type_combo->currentIndex();
    look.pointer_brush = m_background.shape->fill();
    look.pointer_pen = m_foreground.shape->outline();
    look.pointer_pen_visible = true;
    look.pointer_visible = visible_check->isChecked();
    return look;
}

// Loads the axes and the background. It uses setters that don't trigger the click handlers, so the
// visibility and enabled state those handlers would set is worked out here.
void Tchart_properties::_chart(const TChartAppearance& a, bool no_middle)
{
    const TAxisAppearance* axes[] = {&a.left, &a.bottom, &a.right};
    for (std::size_t i = 0; i < m_axes.size(); ++i) {
        m_axes[i].axis.shape->set_fill(axes[i]->axisColor);
        m_axes[i].width->setValue(axes[i]->axisWidth);
        m_axes[i].tick.shape->set_fill(axes[i]->ticksColor);
        m_axes[i].font.shape->set_fill(axes[i]->labelsFontColor);
        m_axes[i].grid.shape->set_fill(axes[i]->gridColor);
    }
    m_back.shape->set_fill(a.backPanelColor);
    // The box means the opposite of the stored flag: ticked is a plain fill, unticked a gradient.
    // The other _chart() inverts it back.
    solid_check->setChecked(!a.gradient);
    m_start.shape->set_fill(a.gradientStartColor);
    m_middle.shape->set_fill(a.gradientMidColor);
    m_end.shape->set_fill(a.gradientEndColor);
    // An out-of-range direction is pulled to the nearest entry, for example 12 to 9 and -1 to 0.
    // The middle colour tests below use the raw value and still agree, because values outside the
    // list allow a middle just as both end entries do.
    direction_combo->setCurrentIndex(std::clamp(a.gradientDirection, 0, direction_combo->count() - 1));
    no_middle_check->setChecked(no_middle || !viewer::direction_allows_middle(a.gradientDirection));
    no_middle_check->setEnabled(viewer::direction_allows_middle(a.gradientDirection));
    gradient_GroupBox->setVisible(a.gradient);
    update_middle();
}

// The middle colour is filled in even when "No Middle" is ticked, so a caller must read
// no_middle() as well to know whether it counts.
TChartAppearance Tchart_properties::_chart() const
{
    TChartAppearance a;
    TAxisAppearance* axes[] = {&a.left, &a.bottom, &a.right};
    for (std::size_t i = 0; i < m_axes.size(); ++i) {
        axes[i]->axisColor = m_axes[i].axis.shape->fill();
        axes[i]->axisWidth = m_axes[i].width->value();
        axes[i]->ticksColor = m_axes[i].tick.shape->fill();
        axes[i]->labelsFontColor = m_axes[i].font.shape->fill();
        axes[i]->gridColor = m_axes[i].grid.shape->fill();
    }
    a.backPanelColor = m_back.shape->fill();
    a.gradient = !solid_check->isChecked();
    a.gradientStartColor = m_start.shape->fill();
    a.gradientMidColor = m_middle.shape->fill();
    a.gradientEndColor = m_end.shape->fill();
    a.gradientDirection = direction_combo->currentIndex();
    return a;
}

bool Tchart_properties::no_middle() const
{
    return no_middle_check->isChecked();
}

// A direction without a middle colour ticks "No Middle" and locks it. Going back to one that
// allows it unlocks the box but leaves it ticked: after index 5 and then 0, the user has to untick
// it to get the middle back.
void Tchart_properties::direction_changed()
{
    const bool allows = viewer::direction_allows_middle(direction_combo->currentIndex());
    no_middle_check->setEnabled(allows);
    if (!allows)
        no_middle_check->setChecked(true);
    update_middle();
}

// Hides the middle colour's controls without clearing its colour, so the same colour returns when
// the box is unticked.
void Tchart_properties::update_middle()
{
    const bool middle = !no_middle_check->isChecked();
    m_middle.shape->setVisible(middle);
    m_middle.button->setVisible(middle);
    middle_lbl->setVisible(middle);
    draw_preview();
}

void Tchart_properties::solid_changed()
{
    gradient_GroupBox->setVisible(!solid_check->isChecked());
    draw_preview();
}

// Shows the gradient as bands in left-to-right order whatever direction is chosen; the direction
// is pictured by the icons in its list.
void Tchart_properties::draw_preview()
{
    const QColor start = opaque_rgb(m_start.shape->fill());
    const QColor middle = opaque_rgb(m_middle.shape->fill());
    const QColor end = opaque_rgb(m_end.shape->fill());
    // Without a middle, one 128 pixel picture runs from start to end. With one, two 64 pixel
    // halves meet at the middle colour, and the zero spacing between the labels makes them look
    // like a single strip of the same total width.
    if (no_middle_check->isChecked()) {
        preview_left->setPixmap(band_picture(start, end, QSize(128, 40)));
        preview_right->hide();
    } else {
        preview_left->setPixmap(band_picture(start, middle, QSize(64, 40)));
        preview_right->setPixmap(band_picture(middle, end, QSize(64, 40)));
        preview_right->show();
    }
}

// Groups the stored looks by serial number under one root node. Settings for A/1, B/1 and A/2 give
// A with channels 1 and 2, then B with channel 1, so entries of one device needn't be adjacent in
// the list.
void Tchart_properties::build_tree()
{
    // Clearing the tree can change the current item, which would call tree_selected() in the
    // middle of the rebuild.
    channel_TreeView->blockSignals(true);
    channel_TreeView->clear();
    auto* root = new QTreeWidgetItem(channel_TreeView, {QStringLiteral("Devices : ")});
    root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    for (const T_graf_setting& s : T_graf_setting_manager::getInstance()._liste()) {
        QTreeWidgetItem* sn = nullptr;
        for (int i = 0; i < root->childCount() && !sn; ++i)
            if (root->child(i)->text(0) == s._SN)
                sn = root->child(i);
        if (!sn) {
            sn = new QTreeWidgetItem(root, {s._SN});
            sn->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        }
        auto* ch = new QTreeWidgetItem(sn, {s._channel});
        ch->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        // The node carries its look by serial number and channel: a re-read replaces the look objects.
        ch->setData(0, Qt::UserRole, s._SN);
        ch->setData(0, Qt::UserRole + 1, s._channel);
    }
    root->setExpanded(true);
    channel_TreeView->blockSignals(false);
}

// Shows the stored look of the chosen channel and makes it the source for copying and the target
// for pasting. The node may be null when the tree has no current item.
void Tchart_properties::tree_selected(QTreeWidgetItem* node)
{
    // Channels sit on the third level, so a node with a parent and a grandparent is a channel; the
    // root and the serial numbers fail this test.
    const bool channel = node && node->parent() && node->parent()->parent();
    if (!channel) {
        paste_btn->hide();
        return;
    }
    const T_graf_setting* s = T_graf_setting_manager::getInstance().get_setting_by_sn_and_channel(
        node->data(0, Qt::UserRole).toString(), node->data(0, Qt::UserRole + 1).toString());
    if (!s) {
        paste_btn->hide();
        return;
    }
    // Kept as a copy, since the pointer from the manager doesn't survive the next read_settings().
    selected_setting = *s;
    show_selected(*s);
    copy_btn->show();
    // Pasting is offered once something has been copied in this session.
    paste_btn->setVisible(user_selected_setting.has_value());
}

void Tchart_properties::show_selected(const T_graf_setting& s)
{
    sel_line_color->set_fill(s._line_color);
    sel_line_width->setText(QString::number(s._line_width));
    sel_line_type->setPixmap(line_picture(viewer::checked_line_style(s._line_type)));
    sel_visible->setChecked(s._visible);
    sel_symbol->setPixmap(symbol_picture(viewer::checked_pointer_style(s._symbol_type)));
    sel_marker_size->setText(QString::number(s._size));
    sel_marker_colors->set_fill(s._back_ground);
    sel_marker_colors->set_outline(s._fore_ground);
}

// Takes a copy by value, so it stays available when the tree is rebuilt and can be pasted into
// several channels in turn.
void Tchart_properties::copy_clicked()
{
    if (!selected_setting)
        return;
    user_selected_setting = selected_setting;
    paste_btn->show();
}

// Writes the copied look to the selected channel and saves it immediately, so cancelling the
// dialog afterwards doesn't undo it.
void Tchart_properties::paste_clicked()
{
    if (!user_selected_setting || !selected_setting)
        return;
    T_graf_setting_manager& store = T_graf_setting_manager::getInstance();
    store.update_setting_by_sn_and_channel(selected_setting->_channel, selected_setting->_SN, *user_selected_setting);
    store.save_settings();
    // Reading back replaces the stored look objects, so the selection is dropped and the tree
    // rebuilt right after. The user has to select a channel again before the next paste.
    store.read_settings();
    selected_setting.reset();
    build_tree();
    paste_btn->hide();
}

// Stores the series look under its serial number and channel before the dialog closes, so the
// store is already up to date when execModal() returns. The chart itself is left to
// edit_series_properties().
void Tchart_properties::accept()
{
    const viewer::SeriesLook look = _series();
    T_graf_setting_manager& store = T_graf_setting_manager::getInstance();
    const T_SN_CH key = T_graf_setting_manager::get_sn_and_ch_from_title(m_title);
    const T_graf_setting* existing = store.get_setting_by_sn_and_channel(key.SN, key.CH);
    // Starting from the existing entry keeps its name and any field not assigned below. A new
    // entry takes the series title as its name.
    T_graf_setting s = existing ? *existing : T_graf_setting{};
    if (!existing)
        s._name = m_title;
    s._channel = key.CH;
    s._SN = key.SN;
    s._typ = true;
    s._line_color = look.color;
    s._line_width = look.line_width;
    s._line_type = look.line_style;
    s._symbol_type = look.pointer_style;
    s._visible = look.pointer_visible;
    s._size = look.pointer_size;
    s._fore_ground = look.pointer_pen;
    s._back_ground = look.pointer_brush;
    // The pointer is used here just as a flag; the data was already copied into s.
    if (existing)
        store.update_setting(s);
    else
        store.add_setting(s);
    store.save_settings();
    TIniHandler::getInstance().save_Form(*this);
    TSaveFormBase<QDialog>::accept();
}

namespace viewer {

// Does nothing if the graph or its model entry can't be found. If the dialog is cancelled, it
// returns before touching the chart.
void edit_series_properties(Tnew_viewer_form& v, const QString& series_name)
{
    TViewerChart* chart = v.chart();
    QCPGraph* graph = chart->series(series_name);
    const ChartSeries* shown = v.chart_model().find(series_name);
    if (!graph || !shown)
        return;
    // Copied out before the dialog runs, because the model entry behind the pointer might not last
    // through a modal event loop.
    const int tag = shown->tag;
    Tchart_properties& dlg = Tchart_properties::instance();
    // This order matters: _series() resets the direction list that _chart() then sets.
    dlg._series(shown->title, shown->look);
    dlg._chart(read_chart_look(*chart), chart_gradient_no_middle(*chart));
    if (!platform::execModal(&v, dlg))
        return;
    const SeriesLook look = dlg._series();
    // Looked up again, since the graph could have been removed while the dialog was open. In that
    // case the pen and marker are skipped, but the chart look is still applied and saved.
    if ((graph = chart->series(series_name))) {
        graph->setPen(TViewerChart::line_pen(look));
        graph->setScatterStyle(TViewerChart::pointer_style(look));
    }
    apply_chart_look(*chart, dlg._chart(), dlg.no_middle());
    // Saves what the chart reports after the change, not the dialog's own values.
    TIniHandler::getInstance().save_chart_props(QStringLiteral("Chart"), read_chart_look(*chart));
    T_graf_setting_manager& store = T_graf_setting_manager::getInstance();
    store.save_settings();
    store.read_settings();
    // Runs last, once the settings have been written and read back, so they are current when the
    // graph is generated for the saved tag.
    v.generate_graf(tag);
}

} // namespace viewer
