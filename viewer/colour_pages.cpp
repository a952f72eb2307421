// The "Chart Color" and "Axis Color" pages of the viewer's tool panel:
// colour fields with their buttons, the gradient with its direction list and
// previews, the axis line widths, and carrying all of it onto the chart.

#include "new_viewer.h"

#include "chart_appearance.h"

#include "core/IniHandler.h"
#include "core/color_dialog.h"
#include "core/spin_edit.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Pieces of the object names for one axis. The widgets are looked up again by these names when the
// pages are read or filled, so a piece changed here changes all the lookups built from it.
struct AxisColourNames {
    const char* group;
    const char* title;
    const char* prefix; // of the shapes
    const char* button; // prefix of the buttons
    const char* spin;
};

// The order is that of the `axes` arrays in apply_chart_colors and fill_colour_pages, which are
// matched to this table by index.
constexpr std::array<AxisColourNames, 4> kAxisColours{{
    {"left_axis_color_group", "Left Axis", "left_axis_", "laxis", "left_axis_SpinEd"},
    {"right_axis_color_group", "Right Axis", "right_axis_", "raxis", "right_axis_SpinEd"},
    {"bottom_axis_color_group", "Bottom Axis", "bottom_axis_", "baxis", "bottom_axis_SpinEd"},
    {"right2nd_axis_color_group", "Right Axis[2]", "right2nd_axis_", "r2ndaxis", "right2nd_axis_SpinEd"},
}};

// Axis line, ticks, label font and grid, by shape name suffix and button suffix.
constexpr std::array<std::pair<const char*, const char*>, 4> kAxisParts{{
    {"color_shape", "_btn"}, {"tick_color_shape", "_tick_btn"}, {"font_color_shape", "_font_btn"}, {"grid_color_shape", "_grid_btn"}}};

// The position in the list is the direction number kept in the chart's look, so entries can't be
// reordered freely. Positions 4 to 7 are handled as round gradients in build_colour_pages, and
// fill_colour_pages limits the number to 0 to 9.
const QStringList kGradientDirections{QStringLiteral("Top Bottom"),      QStringLiteral("Bottom Top"),
                                      QStringLiteral("Left Right"),      QStringLiteral("Right Left"),
                                      QStringLiteral("From Center"),     QStringLiteral("From Top Left"),
                                      QStringLiteral("From Bottom Left"), QStringLiteral("Radial"),
                                      QStringLiteral("Diagonal Up"),     QStringLiteral("Diagonal Down")};

// A colour field: a small rectangle whose fill is the setting; a click picks a new one.
class ColourShape : public QFrame {
public:
    ColourShape(QWidget* parent, const QString& name, std::function<void()> clicked)
        : QFrame(parent), f_clicked(std::move(clicked))
    {
        setObjectName(name);
        setFixedSize(36, 18);
        setFrameShape(QFrame::Box);
        set_colour(Qt::white);
    }
    QColor colour() const { return f_colour; }
    void set_clicked(std::function<void()> f) { f_clicked = std::move(f); }
    void set_colour(const QColor& c)
    {
        // The colour is kept apart from the style sheet, which is only its display: name() gives
        // red, green and blue, so an alpha value lives on in f_colour alone.
        f_colour = c;
        setStyleSheet(QStringLiteral("background: %1").arg(c.name()));
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (f_clicked)
            f_clicked();
    }

private:
    QColor f_colour;
    std::function<void()> f_clicked;
};

// The gradient of a direction with these colours, as the chart would show it.
QBrush gradient_brush(int direction, const QColor& start, const QColor& middle, const QColor& end, bool with_middle)
{
    // A throwaway look is filled so that the brush comes from the same function as the chart
    // background. That function takes the flag the other way round, as "no middle".
    TChartAppearance a;
    a.gradient = true;
    a.gradientDirection = direction;
    a.gradientStartColor = start;
    a.gradientMidColor = middle;
    a.gradientEndColor = end;
    return viewer::background_brush(a, !with_middle);
}

} // namespace

// Creates the widgets of pages 3 and 4, which must already exist in graph_control, and connects
// them to the chart. The other methods here find the widgets by object name and mostly without a
// null check, so this has to run before them. Starting values are set before the signals are
// connected, so building does not write to the chart.
void Tnew_viewer_form::build_colour_pages()
{
    // Chart Color page.
    QWidget* chart_page = graph_control->widget(3);
    auto* cl = new QGridLayout(chart_page);
    const auto add_field = [this](QWidget* parent, QGridLayout* l, int row, int col, const QString& shape_name,
                                  const QString& button_name, bool gradient) {
        // The field starts without a click action because the action captures the field itself;
        // set_clicked adds it below. The button shares the same action.
        auto* shape = new ColourShape(parent, shape_name, {});
        auto* button = new QPushButton(QStringLiteral("..."), parent);
        button->setObjectName(button_name);
        button->setFixedWidth(28);
        const auto pick = [this, shape, gradient] {
            // The order matters: the new colour must be in the field before the preview and the
            // chart read it back. After a cancelled dialog they are simply redrawn with the old
            // colour.
            guarded([&] {
                pick_shape_color(shape);
                if (gradient)
                    paint_gradient_preview();
                apply_chart_colors();
            });
        };
        shape->set_clicked(pick);
        connect(button, &QPushButton::clicked, this, pick);
        l->addWidget(shape, row, col);
        l->addWidget(button, row, col + 1);
        return shape;
    };
    cl->addWidget(new QLabel(QStringLiteral("Background"), chart_page), 0, 0);
    add_field(chart_page, cl, 0, 1, QStringLiteral("chart_backpanel_Shape"), QStringLiteral("chart_background_btn"), false);
    auto* solid = new QCheckBox(QStringLiteral("Solid Filling"), chart_page);
    solid->setObjectName(QStringLiteral("solid_box"));
    solid->setChecked(true);
    cl->addWidget(solid, 1, 0, 1, 3);
    auto* group = new QGroupBox(QStringLiteral("Gradient"), chart_page);
    group->setObjectName(QStringLiteral("gradient_group"));
    auto* gl = new QGridLayout(group);
    gl->addWidget(new QLabel(QStringLiteral("Start"), group), 0, 0);
    add_field(group, gl, 0, 1, QStringLiteral("start_shape"), QStringLiteral("chart_gradient_start_btn"), true);
    auto* middle_lbl = new QLabel(QStringLiteral("Middle"), group);
    middle_lbl->setObjectName(QStringLiteral("middle_lbl"));
    gl->addWidget(middle_lbl, 1, 0);
    add_field(group, gl, 1, 1, QStringLiteral("middle_Shape"), QStringLiteral("chart_gradient_middle_btn"), true);
    gl->addWidget(new QLabel(QStringLiteral("End"), group), 2, 0);
    add_field(group, gl, 2, 1, QStringLiteral("end_Shape"), QStringLiteral("chart_gradient_end_btn"), true);
    auto* no_middle = new QCheckBox(QStringLiteral("No Middle"), group);
    no_middle->setObjectName(QStringLiteral("no_middle"));
    gl->addWidget(no_middle, 3, 0, 1, 3);
    auto* direction = new QComboBox(group);
    direction->setObjectName(QStringLiteral("gradient_combo"));
    for (int i = 0; i < kGradientDirections.size(); ++i) {
        QPixmap pm(28, 14);
        QPainter p(&pm);
        // Directions 4 to 7 are drawn from two colours, as the round ones have no middle: "Right
        // Left" at 3 shows cyan between blue and white, "From Center" at 4 does not.
        p.fillRect(pm.rect(), gradient_brush(i, Qt::darkBlue, Qt::cyan, Qt::white, i < 4 || i > 7));
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        direction->addItem(QIcon(pm), kGradientDirections[i]);
    }
    gl->addWidget(direction, 4, 0, 1, 3);
    for (const char* name : {"gradient_img_A", "gradient_img_B", "gradient_img"}) {
        auto* img = new QLabel(group);
        img->setObjectName(QLatin1String(name));
        img->setFixedHeight(14);
        img->setMinimumWidth(60);
        gl->addWidget(img, 5 + (name[12] == 'B' ? 1 : name[12] == 'A' ? 0 : 2), 0, 1, 3);
    }
    cl->addWidget(group, 2, 0, 1, 3);
    cl->setRowStretch(3, 1);
    // `clicked` comes only from the user, not from setChecked, so fill_colour_pages has to show or
    // hide the gradient group itself.
    connect(solid, &QCheckBox::clicked, this, [this, group](bool on) {
        guarded([&] {
            group->setVisible(!on);
            paint_gradient_preview();
            apply_chart_colors();
        });
    });
    const auto middle_follows = [this, middle_lbl, no_middle] {
        const bool visible = !no_middle->isChecked();
        middle_lbl->setVisible(visible);
        findChild<QWidget*>(QStringLiteral("middle_Shape"))->setVisible(visible);
        findChild<QWidget*>(QStringLiteral("chart_gradient_middle_btn"))->setVisible(visible);
    };
    connect(no_middle, &QCheckBox::clicked, this, [this, middle_follows] {
        guarded([&] {
            middle_follows();
            paint_gradient_preview();
            apply_chart_colors();
        });
    });
    // Unlike `clicked`, this signal is also sent when fill_colour_pages changes the index;
    // apply_chart_colors then returns at once because of the flag set there.
    connect(direction, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, no_middle, middle_follows](int i) {
        guarded([&] {
            // Round gradients have no middle colour.
            const bool round = i >= 4 && i <= 7;
            no_middle->setEnabled(!round);
            // Going back to a straight direction enables the box again but leaves it checked, so
            // the middle colour returns only when the user unchecks it.
            if (round)
                no_middle->setChecked(true);
            middle_follows();
            paint_gradient_preview();
            apply_chart_colors();
        });
    });
    // Matches the "Solid Filling" box, which starts checked.
    group->setVisible(false);

    // Axis Color page.
    QWidget* axis_page = graph_control->widget(4);
    auto* al = new QVBoxLayout(axis_page);
    for (const AxisColourNames& n : kAxisColours) {
        auto* box = new QGroupBox(QLatin1String(n.title), axis_page);
        box->setObjectName(QLatin1String(n.group));
        auto* bl = new QGridLayout(box);
        static const std::array<const char*, 4> kCaptions{"Axis", "Ticks", "Labels", "Grid"};
        for (std::size_t k = 0; k < kAxisParts.size(); ++k) {
            // The left axis line's field keeps the name the window always had.
            const std::string shape = std::string(n.prefix) + kAxisParts[k].first +
                                      (k == 0 && std::string(n.prefix) == "left_axis_" ? "Shape" : "");
            // For the right axis and k = 2 the names are "right_axis_font_color_shape" and
            // "raxis_font_btn". The left axis line is the exception, "left_axis_color_shapeShape",
            // and the same rule is repeated wherever the fields are looked up.
            const std::string button = std::string(n.button) + kAxisParts[k].second;
            // Two fields to a row, three columns for each: k = 3 puts the label in row 1, column
            // 3, the colour in column 4 and the button in column 5.
            bl->addWidget(new QLabel(QLatin1String(kCaptions[k]), box), int(k / 2), int(k % 2) * 3);
            add_field(box, bl, int(k / 2), int(k % 2) * 3 + 1, QString::fromStdString(shape),
                      QString::fromStdString(button), false);
        }
        auto* spin = new TSpinEdit(box);
        spin->setObjectName(QLatin1String(n.spin));
        spin->setRange(1, 20);
        bl->addWidget(new QLabel(QStringLiteral("Width"), box), 2, 0);
        bl->addWidget(spin, 2, 1, 1, 2);
        // Connected after setRange, which may itself move the value up to 1.
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this] { guarded([this] { apply_chart_colors(); }); });
        al->addWidget(box);
    }
    al->addStretch(1);
}

void Tnew_viewer_form::pick_shape_color(QFrame* frame)
{
    // The cast is not checked, so the frame must be a ColourShape; a null pointer is passed over.
    auto* shape = static_cast<ColourShape*>(frame);
    if (!shape)
        return;
    Tcolor_dialog_Form dialog(this);
    dialog._selected_color(shape->colour());
    platform::PromptRequest request;
    request.title = dialog.windowTitle();
    // The dialog runs through the prompt service, which gets it by reference, so it has to live
    // until ask() returns. Results other than mrOk leave the field as it was.
    request.custom = [&dialog](QWidget*) { return dialog.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel; };
    if (platform::prompts().ask(this, request).result != platform::mrOk)
        return;
    shape->set_colour(dialog._selected_color());
}

QColor Tnew_viewer_form::shape_color(const char* name) const
{
    // An unknown name gives an invalid QColor. As the cast is unchecked, the name must belong to a
    // ColourShape and not to some other QFrame.
    const auto* s = static_cast<const ColourShape*>(findChild<QFrame*>(QLatin1String(name)));
    return s ? s->colour() : QColor();
}

void Tnew_viewer_form::set_shape_color(const char* name, const QColor& c)
{
    if (auto* s = static_cast<ColourShape*>(findChild<QFrame*>(QLatin1String(name))))
        s->set_colour(c);
}

void Tnew_viewer_form::apply_chart_colors()
{
    // True while fill_colour_pages loads the widgets. Without this return, the signals sent on the
    // way would write half-loaded fields back over the chart's settings.
    if (NO_COLOR_CHANGES_allowed)
        return;
    const std::array<QCPAxis*, 4> axes{Chart->left(), Chart->right(), Chart->bottom(), Chart->custom1()};
    for (std::size_t i = 0; i < kAxisColours.size(); ++i) {
        const std::string p = kAxisColours[i].prefix;
        // `k` follows kAxisParts: 0 is the axis line, 1 the ticks, 2 the labels and 3 the grid.
        const auto colour = [&](std::size_t k) {
            const std::string name = p + kAxisParts[k].first + (k == 0 && p == "left_axis_" ? "Shape" : "");
            return shape_color(name.c_str());
        };
        QCPAxis* a = axes[i];
        const int width = findChild<QSpinBox*>(QLatin1String(kAxisColours[i].spin))->value();
        // The width field applies to the axis line alone. Ticks and sub ticks share one colour, as
        // do the tick labels and the axis title.
        a->setBasePen(QPen(colour(0), width));
        a->setTickPen(QPen(colour(1)));
        a->setSubTickPen(QPen(colour(1)));
        a->setTickLabelColor(colour(2));
        a->setLabelColor(colour(2));
        // Width 0 makes a cosmetic pen, one pixel wide at any scale.
        a->grid()->setPen(QPen(colour(3), 0, Qt::DotLine));
    }
    // The chart keeps one appearance for these pages and the chart properties dialog.
    TChartAppearance look = viewer::read_chart_look(*Chart);
    colour_pages_into(look);
    viewer::apply_chart_look(*Chart, look, findChild<QCheckBox*>(QStringLiteral("no_middle"))->isChecked());
    Chart->replot();
}

void Tnew_viewer_form::paint_gradient_preview()
{
    // With a middle colour two strips show start to middle and middle to end; without one a single
    // strip shows start to end. The direction plays no part here.
    const bool middle = !findChild<QCheckBox*>(QStringLiteral("no_middle"))->isChecked();
    const auto strip = [this](const char* name, const QColor& a, const QColor& b) {
        auto* img = findChild<QLabel*>(QLatin1String(name));
        // The label may be narrower than its final size before the page has been laid out, so at
        // least 60 pixels are painted.
        const int w = std::max(img->width(), 60), h = img->height();
        QPixmap pm(w, h);
        QPainter p(&pm);
        for (int k = 0; k <= 32; ++k) {
            // Mixes one colour channel in steps of 1/32: from 0 to 255 at k = 16 it gives 127.5,
            // rounded to the even 128.
            const auto mix = [&](int x, int y) { return int(std::nearbyint(x + k * (y - x) / 32.0)); };
            const QColor c(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
            // A band ends where the next one starts, both rounded the same way, so no gap is left;
            // a new QPixmap is uninitialised and would show through. With w = 64, band 16 covers x
            // from 32 up to 34.
            const int x0 = int(std::nearbyint(k * w / 32.0)), x1 = int(std::nearbyint((k + 1) * w / 32.0));
            p.fillRect(QRect(x0, 0, x1 - x0, h), c);
        }
        p.end();
        img->setPixmap(pm);
    };
    const QColor a = shape_color("start_shape"), m = shape_color("middle_Shape"), b = shape_color("end_Shape");
    findChild<QLabel*>(QStringLiteral("gradient_img_A"))->setVisible(middle);
    findChild<QLabel*>(QStringLiteral("gradient_img_B"))->setVisible(middle);
    findChild<QLabel*>(QStringLiteral("gradient_img"))->setVisible(!middle);
    if (middle) {
        strip("gradient_img_A", a, m);
        strip("gradient_img_B", m, b);
    } else {
        strip("gradient_img", a, b);
    }
}

void Tnew_viewer_form::fill_colour_pages()
{
    // Raised while the chart is read into the widgets, since setting the widths and the direction
    // sends signals that end in apply_chart_colors.
    NO_COLOR_CHANGES_allowed = true;
    const TChartAppearance l = viewer::read_chart_look(*Chart);
    const std::array<QCPAxis*, 4> axes{Chart->left(), Chart->right(), Chart->bottom(), Chart->custom1()};
    for (std::size_t i = 0; i < kAxisColours.size(); ++i) {
        const std::string p = kAxisColours[i].prefix;
        const QCPAxis* a = axes[i];
        // In the order of kAxisParts. Sub ticks and the axis title are not read; the next apply
        // gives them the tick and label colours.
        const std::array<QColor, 4> colours{a->basePen().color(), a->tickPen().color(), a->tickLabelColor(),
                                            a->grid()->pen().color()};
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string name = p + kAxisParts[k].first + (k == 0 && p == "left_axis_" ? "Shape" : "");
            set_shape_color(name.c_str(), colours[k]);
        }
        // The field starts at 1, so a pen of width 0 is shown as 1.
        findChild<QSpinBox*>(QLatin1String(kAxisColours[i].spin))->setValue(std::max(1, a->basePen().width()));
    }
    set_shape_color("chart_backpanel_Shape", l.backPanelColor);
    // Set before the direction, whose handler checks this box for a round gradient when the index
    // changes; in the reverse order the chart's value would overwrite that.
    findChild<QCheckBox*>(QStringLiteral("no_middle"))->setChecked(viewer::chart_gradient_no_middle(*Chart));
    set_shape_color("start_shape", l.gradientStartColor);
    set_shape_color("middle_Shape", l.gradientMidColor);
    set_shape_color("end_Shape", l.gradientEndColor);
    findChild<QCheckBox*>(QStringLiteral("solid_box"))->setChecked(!l.gradient);
    findChild<QGroupBox*>(QStringLiteral("gradient_group"))->setVisible(l.gradient);
    // Keeps a number outside the list on a valid entry: 12 selects the last one, 9.
    findChild<QComboBox*>(QStringLiteral("gradient_combo"))->setCurrentIndex(std::clamp(l.gradientDirection, 0, 9));
    NO_COLOR_CHANGES_allowed = false;
    // Painted last, when the colours and "No Middle" are in place. It only changes the preview
    // labels, so it needs no flag.
    paint_gradient_preview();
}

void Tnew_viewer_form::colour_pages_into(TChartAppearance& look) const
{
    // Replaces the background, the gradient switch, its three colours and its direction, and
    // leaves the rest of `look` alone, so the caller has to fill it first. The box says "solid"
    // while the look stores "gradient", hence the negation.
    look.backPanelColor = shape_color("chart_backpanel_Shape");
    look.gradient = !findChild<QCheckBox*>(QStringLiteral("solid_box"))->isChecked();
    look.gradientStartColor = shape_color("start_shape");
    look.gradientMidColor = shape_color("middle_Shape");
    look.gradientEndColor = shape_color("end_Shape");
    look.gradientDirection = findChild<QComboBox*>(QStringLiteral("gradient_combo"))->currentIndex();
}
