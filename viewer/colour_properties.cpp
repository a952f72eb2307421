/*
 * Lets the user pick the chart's colours, six swatches for the measured quantities and a grid of
 * channel panels, in one modal window that is kept between uses. chart_color_settings() presets
 * the window from a viewer, hooks colour_changed so that each picked quantity colour reaches that
 * viewer while the window is open, and runs it. showEvent() takes the static or individual choice
 * from the ini, and accept() writes that choice and the palette back. After a confirmed run
 * chart_color_settings() stores the quantity colours itself, reloads the channel colours and has
 * the chart generated again.
 */
#include "colour_properties.h"

#include "chart_series.h"
#include "new_viewer.h"

#include "core/ColorText.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/color_dialog.h"
#include "core/color_manager.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ties a quantity colour to its place in the window and its object names, so the constructor can
// build the swatches in one loop. The table order is free, because m_swatches is filled by enum
// value: PressureHigh stands second here but lands at index 3.
struct SwatchSlot {
    QuantityColour which;
    const char* name; // object name stem of the swatch and its button
    int row, column;  // quantity row 0..2, column 0 line / 1 highlight
};
constexpr SwatchSlot kSwatches[] = {
    {QuantityColour::PressureLine, "press_line", 0, 0},
    {QuantityColour::PressureHigh, "press_high", 0, 1},
    {QuantityColour::TemperatureLine, "temp_line", 1, 0},
    {QuantityColour::TemperatureHigh, "temp_high", 1, 1},
    {QuantityColour::ConductivityLine, "cond_line", 2, 0},
    {QuantityColour::ConductivityHigh, "cond_high", 2, 1},
};
constexpr const char* kQuantities[] = {"Pressure", "Temperature", "Conductivity"};

// Palette panels: 40 x 30, 11 to a row, 45 apart, rows 35 apart.
constexpr int kPanelWidth = 40, kPanelHeight = 30, kPanelsPerRow = 11;
constexpr int kPanelLeft = 35, kPanelStep = 45, kPanelTop = 40, kRowStep = 35;

// Holds the window without owning it. The QPointer turns null by itself when the window is
// deleted, so instance() can tell that it must build a new one.
QPointer<Tchart_color_properties_form>& colorDialogHolder()
{
    static QPointer<Tchart_color_properties_form> instance;
    return instance;
}

// The colour shows because the constructor sets autoFillBackground on the swatches; without it Qt
// does not fill a child widget with its Window role.
void paint(QFrame& f, const QColor& c)
{
    QPalette p = f.palette();
    p.setColor(QPalette::Window, c);
    f.setPalette(p);
}

QColor palette_colour(const QStringList& texts, int i)
{
    // value() returns an empty text for an index past the end, where [] would assert, so a stored
    // list may be shorter than the palette.
    if (const auto c = StringToColor(texts.value(i)))
        return *c;
    // A text that is no colour shows (and is later stored as) the channel's default.
    return StringToColor(TIniHandler::defaultChannelColor(i)).value_or(Qt::black);
}

} // namespace

Tchart_color_properties_form& Tchart_color_properties_form::instance()
{
    auto& h = colorDialogHolder();
    if (!h) {
        h = new Tchart_color_properties_form();
        // The window has no parent to delete it. Tied to aboutToQuit, it goes while the
        // application object still exists, not during static destruction.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, h.data(), &QObject::deleteLater);
    }
    return *h;
}

void Tchart_color_properties_form::resetInstance()
{
    // Deleting the window also clears the QPointer, and deleting null does nothing, so this may
    // run twice or before the first use.
    delete colorDialogHolder().data();
}

Tchart_color_properties_form::Tchart_color_properties_form(QWidget* parent) : TSaveFormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("chart_color_properties_form"));
    setWindowTitle(QStringLiteral("Chart Color Properties"));
    setModal(true);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto* assignment = new QGroupBox(QStringLiteral("Color Assignment"), this);
    assignment->setObjectName(QStringLiteral("color_assignment_GroupBox"));
    Static_Colors = new QCheckBox(QStringLiteral("Static_Colors"), assignment);
    Static_Colors->setObjectName(QStringLiteral("Static_Colors"));
    (new QHBoxLayout(assignment))->addWidget(Static_Colors);
    // clicked does not come from setChecked(), so showEvent() has to call apply_visibility()
    // itself.
    connect(Static_Colors, &QCheckBox::clicked, this, [this] { apply_visibility(); });

    static_GroupBox = new QGroupBox(QStringLiteral("Static Colors"), this);
    static_GroupBox->setObjectName(QStringLiteral("static_GroupBox"));
    auto* grid = new QGridLayout(static_GroupBox);
    for (int q = 0; q < 3; ++q) {
        auto* label = new QLabel(QString::fromLatin1(kQuantities[q]), static_GroupBox);
        label->setObjectName(QStringLiteral("%1_lbl").arg(QString::fromLatin1(kQuantities[q]).toLower()));
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        grid->addWidget(label, 0, q * 2, 1, 2, Qt::AlignHCenter);
    }
    for (const SwatchSlot& s : kSwatches) {
        // Each quantity has two grid columns: the temperature highlight, row 1 and column 1, goes
        // to 1 * 2 + 1 = 3. The bold headings span both columns of their quantity.
        const int col = s.row * 2 + s.column;
        grid->addWidget(new QLabel(s.column == 0 ? QStringLiteral("Line color") : QStringLiteral("Highlight color"),
                                   static_GroupBox),
                        1, col, Qt::AlignHCenter);
        auto* swatch = new QFrame(static_GroupBox);
        swatch->setObjectName(QStringLiteral("%1_shape").arg(QLatin1String(s.name)));
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        swatch->setFixedSize(80, 40);
        grid->addWidget(swatch, 2, col, Qt::AlignHCenter);
        auto* change = new QPushButton(QStringLiteral("change"), static_GroupBox);
        change->setObjectName(QStringLiteral("%1_btn").arg(QLatin1String(s.name)));
        grid->addWidget(change, 3, col, Qt::AlignHCenter);
        const QuantityColour which = s.which;
        connect(change, &QPushButton::clicked, this, [this, which] { change_clicked(which); });
        // Needs an entry for each enum value, since set_colour() dereferences it without a check.
        m_swatches[std::size_t(which)] = swatch;
    }

    individual_GroupBox = new QGroupBox(QStringLiteral("Individual Colors"), this);
    individual_GroupBox->setObjectName(QStringLiteral("individual_GroupBox"));
    individual_GroupBox->setMinimumHeight(60);

    gsm_GroupBox = new QGroupBox(QStringLiteral("TALV2  Logger Chart Colors"), this);
    gsm_GroupBox->setObjectName(QStringLiteral("gsm_GroupBox"));
    // Room for two rows of panels: 40 + 35 + 30 + 10 = 115, with the second row ending at 105.
    // More than 22 channels would need a taller box.
    gsm_GroupBox->setFixedHeight(kPanelTop + kRowStep + kPanelHeight + 10);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok_btn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel_btn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(assignment);
    layout->addWidget(static_GroupBox);
    layout->addWidget(individual_GroupBox);
    layout->addWidget(gsm_GroupBox);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(739, 495);

    // The palette is read once: changes cancelled here stay for a later OK.
    m_palette = TIniHandler::getInstance().gsm_channel_colors();
    build_palette_panels();
}

// Makes the panels from m_palette, at construction and again after a palette change. Panel 12, for
// example, sits in column 12 % 11 = 1 and row 12 / 11 = 1, so at x = 35 + 45 = 80 and y = 40 + 35
// = 75.
void Tchart_color_properties_form::build_palette_panels()
{
    qDeleteAll(gsm_GroupBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    for (int i = 0; i < kChannelColorCount; ++i) {
        auto* panel = new QPushButton(QStringLiteral("CH %1").arg(i), gsm_GroupBox);
        panel->setObjectName(QStringLiteral("gsm_panel_%1").arg(i));
        panel->setFlat(true);
        panel->setAutoFillBackground(true);
        panel->setCursor(Qt::PointingHandCursor);
        QPalette p = panel->palette();
        const QColor c = palette_colour(m_palette, i);
        p.setColor(QPalette::Button, c);
        p.setColor(QPalette::Window, c);
        // Keeps the channel name readable: black (lightness 0) gets white text, white (255) gets
        // black text.
        p.setColor(QPalette::ButtonText, c.lightness() < 128 ? Qt::white : Qt::black);
        panel->setPalette(p);
        panel->setGeometry(kPanelLeft + kPanelStep * (i % kPanelsPerRow), kPanelTop + kRowStep * (i / kPanelsPerRow),
                           kPanelWidth, kPanelHeight);
        connect(panel, &QPushButton::clicked, this, [this, i] { palette_clicked(i); });
        // A child added to a window already on screen stays hidden until it is shown, as happens
        // after a palette click.
        panel->show();
    }
}

void Tchart_color_properties_form::palette_clicked(int i)
{
    if (const auto c = ask_color(this, palette_colour(m_palette, i))) {
        // Fills a short list with defaults up to this index. With 3 texts and i = 5 the defaults
        // of 3, 4 and 5 are appended, then entry 5 is replaced.
        while (m_palette.size() <= i)
            m_palette << TIniHandler::defaultChannelColor(int(m_palette.size()));
        m_palette[i] = ColorToString(*c);
        build_palette_panels();
    }
}

// A cancelled colour dialog changes nothing. A confirmed one updates the swatch and then reports
// through colour_changed, which may be empty: chart_color_settings() sets it only while the window
// runs.
void Tchart_color_properties_form::change_clicked(QuantityColour which)
{
    const auto c = ask_color(this, colour(which));
    if (!c)
        return;
    set_colour(which, *c);
    if (colour_changed)
        colour_changed(which, *c);
}

// Does not call colour_changed, so presetting the swatches from a viewer does not send the same
// colours back to it.
void Tchart_color_properties_form::set_colour(QuantityColour which, const QColor& c)
{
    m_colours[std::size_t(which)] = c;
    paint(*m_swatches[std::size_t(which)], c);
}

QColor Tchart_color_properties_form::colour(QuantityColour which) const
{
    return m_colours[std::size_t(which)];
}

bool Tchart_color_properties_form::static_colours() const
{
    return Static_Colors->isChecked();
}

// Only enables or disables; apply_visibility() decides what is shown. With TALV2 data the static
// box can therefore be visible but greyed out.
void Tchart_color_properties_form::_GSM_Data(bool on)
{
    static_GroupBox->setEnabled(!on);
    gsm_GroupBox->setEnabled(on);
}

void Tchart_color_properties_form::apply_visibility()
{
    const bool on = Static_Colors->isChecked();
    individual_GroupBox->setVisible(!on);
    static_GroupBox->setVisible(on);
    gsm_GroupBox->setVisible(on);
}

void Tchart_color_properties_form::showEvent(QShowEvent* e)
{
    // Read again at each showing, so a tick left over from a cancelled run is dropped.
    Static_Colors->setChecked(!TIniHandler::getInstance().individual_colors());
    apply_visibility();
    TSaveFormBase<QDialog>::showEvent(e);
}

void Tchart_color_properties_form::accept()
{
    TIniHandler& ini = TIniHandler::getInstance();
    QStringList texts;
    // Stores exactly kChannelColorCount valid colour texts: missing or unreadable entries become
    // defaults, and extra ones are dropped.
    for (int i = 0; i < kChannelColorCount; ++i)
        texts << ColorToString(palette_colour(m_palette, i));
    m_palette = texts;
    ini.gsm_channel_colors(texts);
    ini.individual_colors(!Static_Colors->isChecked());
    // Comes last because it ends the modal run, after which chart_color_settings() relies on the
    // stored palette.
    TSaveFormBase<QDialog>::accept();
}

namespace viewer {

void chart_color_settings(Tnew_viewer_form& v)
{
    Tchart_color_properties_form& dlg = Tchart_color_properties_form::instance();
    dlg.setWindowTitle(TTranslator::getInstance().translate(QStringLiteral("Graph properties"),
                                                            QStringLiteral("Graph properties")));
    dlg._GSM_Data(v._GSM_DATA());
    dlg.set_colour(QuantityColour::PressureLine, v.press_color());
    dlg.set_colour(QuantityColour::TemperatureLine, v.temp_color());
    dlg.set_colour(QuantityColour::ConductivityLine, v.conductivity_color());
    dlg.set_colour(QuantityColour::PressureHigh, v.press_h_color());
    dlg.set_colour(QuantityColour::TemperatureHigh, v.temp_h_color());
    dlg.set_colour(QuantityColour::ConductivityHigh, v.conductivity_h_color());
    // The modal loop handles events, so the viewer may be destroyed meanwhile. The QPointer then
    // reads null, both in the callback and after the run.
    QPointer<Tnew_viewer_form> viewer(&v);
    dlg.colour_changed = [viewer](QuantityColour which, const QColor& c) {
        if (!viewer)
            return;
        switch (which) {
        case QuantityColour::PressureLine: viewer->press_color(c); break;
        case QuantityColour::TemperatureLine: viewer->temp_color(c); break;
        case QuantityColour::ConductivityLine: viewer->conductivity_color(c); break;
        case QuantityColour::PressureHigh: viewer->press_h_color(c); break;
        case QuantityColour::TemperatureHigh: viewer->temp_h_color(c); break;
        case QuantityColour::ConductivityHigh: viewer->conductivity_h_color(c); break;
        }
    };
    const bool confirmed = platform::execModal(&v, dlg);
    // The window outlives this call, so the callback comes off on OK and on Cancel alike; a later
    // use must not reach this viewer.
    dlg.colour_changed = nullptr;
    if (!confirmed || !viewer)
        return;
    v._individual_colors(!dlg.static_colours());
    // The new pen takes its width from the old one and its colour from the quantity: left axis
    // pressure, right axis temperature, custom1 conductivity.
    v.chart()->left()->setBasePen(QPen(v.press_color(), v.chart()->left()->basePen().width()));
    v.chart()->right()->setBasePen(QPen(v.temp_color(), v.chart()->right()->basePen().width()));
    v.chart()->custom1()->setBasePen(QPen(v.conductivity_color(), v.chart()->custom1()->basePen().width()));
    TIniHandler& ini = TIniHandler::getInstance();
    ini.pressure_color(v.press_color());
    ini.pressure_h_color(v.press_h_color());
    ini.temperature_color(v.temp_color());
    ini.temperature_h_color(v.temp_h_color());
    ini.conductivity_color(v.conductivity_color());
    ini.conductivity_h_color(v.conductivity_h_color());
    // accept() has already put the palette in the ini, so the channel colours are reloaded here.
    // The chart is generated last, once the flag and the colours are in place.
    T_Color_Manager::get_Instance().load_ch_colors();
    v.load_gsm_colors();
    v.generate_graf(-1);
}

} // namespace viewer
