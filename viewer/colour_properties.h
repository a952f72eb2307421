#pragma once
// How the viewer colours its series: static colours per quantity (a line and
// a highlight colour each for pressure, temperature and conductivity) with
// the 15 TALV2 channel colours, or the stored individual series looks.
// Colours picked with "change" reach the viewer at once through
// `colour_changed`; only OK stores anything.

#include "core/SaveForm.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class Tnew_viewer_form;

// The six quantity colours in the order of the window's swatches.
enum class QuantityColour { PressureLine, TemperatureLine, ConductivityLine, PressureHigh, TemperatureHigh, ConductivityHigh };
inline constexpr int kQuantityColourCount = 6;

class Tchart_color_properties_form : public TSaveFormBase<QDialog> {
    Q_OBJECT
public:
    // The one window; created on first use, gone when the program quits.
    static Tchart_color_properties_form& instance();
    static void resetInstance();

    explicit Tchart_color_properties_form(QWidget* parent = nullptr);

    // True while the viewer shows TALV2 data: the static colours are fixed, the palette is not.
    void _GSM_Data(bool on);
    void set_colour(QuantityColour which, const QColor& c);
    QColor colour(QuantityColour which) const;
    // The palette texts as OK will store them.
    const QStringList& palette_texts() const { return m_palette; }
    bool static_colours() const;

    // A colour confirmed with a "change" button, told at once.
    std::function<void(QuantityColour, const QColor&)> colour_changed;

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build_palette_panels();
    void palette_clicked(int i);
    void change_clicked(QuantityColour which);
    void apply_visibility();

    QStringList m_palette;
    QCheckBox* Static_Colors = nullptr;
    QGroupBox* static_GroupBox = nullptr;
    QGroupBox* individual_GroupBox = nullptr;
    QGroupBox* gsm_GroupBox = nullptr;
    std::array<QFrame*, kQuantityColourCount> m_swatches{};
    std::array<QColor, kQuantityColourCount> m_colours{};
};

namespace viewer {
// The viewer's "Chart Color" command: the window preset with the viewer's
// colours, each change shown at once, and on OK the colours stored and the
// chart rebuilt with them.
void chart_color_settings(Tnew_viewer_form& v);
} // namespace viewer
