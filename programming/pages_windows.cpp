// The windows the event and water-level pages open: the event-logging
// explanation, the live water-level graph and the overflow explanation (the
// last two belong to other folders and are reached through the host).

#include "programming/event_explanation.h"
#include "programming/programming_pages.h"
#include "programming/texts.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void TProgramming_Pages::explain_event_btnClick()
{
    // The window computes with the page's density: a text that gives none is refused, not its prefix shown.
    if (const QString refusal = held_refusal(TPageValue::Density, density_lbl); !refusal.isEmpty()) {
        platform::messageBox(this, translated("ERROR", "ERROR"), refusal, platform::PromptIcon::Error);
        return;
    }
    if (!event_explanation_Form)
        event_explanation_Form = new Tevent_explanation_Form(this);
    Tevent_explanation_Form& form = *event_explanation_Form;
    form._range(f_host.p1_range_bar());
    form._physical_units(T_PHYSICAL_UNITS::getInstance());
    form._Rho(density);
    if (run_explanation) {
        run_explanation(form);
    } else {
        platform::PromptRequest request;
        request.custom = [&form](QWidget*) { return form.exec(); };
        platform::prompts().ask(this, request);
    }
    // The window worked on a copy: only a density the user typed there becomes the record's.
    if (const std::optional<double> typed = form.typed_density(); typed && *typed > 0 && *typed != density)
        take_density(*typed, form.density_ed->text());
    // "Store Value" gave "mWs" the window's water; the pages' water is what it stands for.
    take_mws_factor();
}

T_Live_Graph_Setup TProgramming_Pages::init_waterlevel_graf()
{
    // Empty edits take their defaults; the graph starts from the record.
    if (density_ed->text().trimmed().isEmpty())
        set_page_value(TPageValue::Density, config_record::defaultDensity,
                       QStringLiteral("998") + FormatSettings().DecimalSeparator + QStringLiteral("2"));
    const std::pair<const QLineEdit*, TPageValue> lengths[] = {
        {height_A_ed, TPageValue::HeightA}, {length_B_ed, TPageValue::LengthB}, {offset_ed, TPageValue::Offset}};
    for (const auto& [edit, value] : lengths)
        if (edit->text().trimmed().isEmpty())
            set_page_value(value, 0, QStringLiteral("0"));
    density_changed();
    return waterlevel_setup();
}

T_Live_Graph_Setup TProgramming_Pages::waterlevel_setup() const
{
    T_Live_Graph_Setup s;
    s.A = length_A;
    s.B = length_b;
    s.offset = offset;
    s.density = density;
    s.g = TIniHandler::getInstance().G();
    s.calc_index = conversion_combo->currentIndex();
    s.conversion_text = conversion_combo->currentText();
    const std::pair<TPageValue, const QLabel*> used[] = {
        {TPageValue::Density, density_lbl}, {TPageValue::Offset, offset_lbl}, {TPageValue::LengthB, install_length_B_lbl},
        {TPageValue::HeightA, height_A_lbl}};
    for (const auto& [value, label] : used)
        if (s.no_value.isEmpty())
            s.no_value = held_refusal(value, label);
    return s;
}

QString TProgramming_Pages::held_refusal(TPageValue value, const QLabel* label) const
{
    const auto held = f_unreadable.find(value);
    if (held == f_unreadable.end())
        return {};
    const QString text = held->second.trimmed();
    // A number is held back for its range (only the density has one), any other text for its shape.
    if (value == TPageValue::Density && EditValue(text))
        return density_refusal(text, density_text(density));
    return EditRefusal(label->text(), text);
}

void TProgramming_Pages::waterlevel_graf_btnClick()
{
    f_host.show_waterlevel_graf(init_waterlevel_graf());
}

void TProgramming_Pages::overstort_help_btnClick()
{
    f_host.show_overflow_explanation();
}
