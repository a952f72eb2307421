/*
 * Lets the user see and change how the water level of a loaded recording is computed. Each window
 * holds two sets of values, the device's originals and the user's. A confirmed entry goes through
 * take_typed into the user set, apply_user_values writes that set into the recording and has the
 * chart and tables rebuilt, and recalculate_WL_install_params then renews the fields. The devices
 * tool inside the window chooses the pressure channels and asks the window's guard before it
 * recomputes anything. A single generator keeps at most one window per recording and reaches open
 * windows by posted messages.
 */
#include "wl_schema.h"

#include "wl_calc_grid.h"
#include "wl_units.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/enter_keys.h"
#include "core/tr.h"
#include "core/input_fields.h"
#include "core/YUtils.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/measurement_list.h"
#include "data/recording_kind.h"
#include "data/wl_pictures.h"
#include "device/Data_Handler.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <memory>

namespace {

// In kg/m^3; take_field puts it in place of an entered density of 0 or NaN.
constexpr double kDefaultDensity = 998.2;
// The index of the last conversion item, the one that swaps the standard group for the overflow
// group.
constexpr int kConversionOverflow = 3;
// Pressure channels that can feed a water level: P1-P2, P1, P2.
constexpr int kPressureChannels[] = {0, 1, 2};
constexpr int kDifferenceChannel = 0; // P1-P2
// Indexes the field, original and user value arrays alike. The three lengths come first so that
// loops up to 3 cover just the values with a selectable unit.
enum Field { fB = 0, fA = 1, fOffset = 2, fDensity = 3 };
// Holds the recording's pointer on a recording node; channel nodes do not carry it.
constexpr int kRecordRole = Qt::UserRole + 1;


// One bit per channel: with ActiveChannels = 6, channels 1 and 2 are logged and channel 0 is not.
bool logs(const T_MesuredData& r, int ch)
{
    return (r.device_info.ActiveChannels >> ch) & 1u;
}

// The short name comes first and is followed by a blank, the form channel_of_text relies on to
// find the channel again.
QString channel_text(int ch)
{
    const T_Channel_names& n = T_Channel_names::getInstance();
    return n.get_shortname_by_index(ch) + QLatin1Char(' ') + n.get_longname_by_index(ch);
}

// Looks up the part before the first blank, so a short name must not contain one.
int channel_of_text(const QString& text)
{
    return T_Channel_names::getInstance().get_chindex_by_name(text.section(QLatin1Char(' '), 0, 0));
}

const T_UNIT& pressure_unit()
{
    return T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
}

QString in_unit(double value, const T_UNIT& unit)
{
    return FloatToStrFixed(value * unit._factor(), 8, unit._decimal());
}

// For a factor that differs from the unit's own, as pressure_factor gives for metres of water; the
// unit then supplies only the decimals.
QString in_unit(double value, double factor, const T_UNIT& unit)
{
    return FloatToStrFixed(value * factor, 8, unit._decimal());
}

QString density_text(double density)
{
    return FloatToStrFixed(density, 15, 3);
}

// A small coloured square beside a trigger value.
QLabel* square_mark(QWidget* parent, const char* colour)
{
    auto* mark = new QLabel(parent);
    mark->setFixedSize(12, 12);
    mark->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black").arg(QLatin1String(colour)));
    return mark;
}

// The argument is the list index of the recording to highlight, or -1 for none. Without a
// connected hook nothing happens.
void rebuild_chart(int highlight)
{
    if (wl_viewer_hooks().generate_graf)
        wl_viewer_hooks().generate_graf(highlight);
}

// Runs a handler so that nothing escapes into Qt.
template <typename F> void guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        platform::showMessage(nullptr, QString::fromUtf8(e.what()));
    }
}

// The device stores 32-bit floats: take the decimal the device was given (998.2, not 998.200012).
double from_float(float v)
{
    // Seven significant digits drop the float's tail, and parsing the short text gives the double
    // closest to the decimal. Comparing or showing the widened float directly would bring the tail
    // back.
    return QString::number(v, 'g', 7).toDouble();
}

// Kept apart from getInstance so that code running during shutdown can ask whether a generator
// exists without creating one.
std::unique_ptr<T_WLGenerator>& generatorHolder()
{
    static std::unique_ptr<T_WLGenerator> instance;
    return instance;
}

} // namespace

T_UNIT& wl_length_unit()
{
    return T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
}

// The message names the field by its accessible name, so a field passed here needs one set
// beforehand.
void refuse_number(QWidget* parent, const QLineEdit* edit)
{
    platform::messageBox(parent, parent->windowTitle(),
                         EditRefusal(edit->accessibleName(), edit->text()),
                         platform::PromptIcon::Error);
}


// ------------------------------------------------------------- devices tool

T_WLDevicesTool::T_WLDevicesTool(QWidget* a_parent, T_Mesured_Data_List& records)
    : QObject(a_parent), f_records(records)
{
    auto* frame = new QFrame(a_parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f_panel = frame;
    f_panel->setObjectName(QStringLiteral("wl_devices_panel"));
    auto* lay = new QVBoxLayout(f_panel);
    lay->setContentsMargins(10, 10, 10, 10);
    f_comboBox = new QComboBox(f_panel);
    f_comboBox->setObjectName(QStringLiteral("wl_master_channel"));
    f_checkBox = new QCheckBox(tr_("use_ch_other", "Use Channel from other device"), f_panel);
    f_checkBox->setObjectName(QStringLiteral("wl_use_other"));
    f_tree = new QTreeWidget(f_panel);
    f_tree->setObjectName(QStringLiteral("wl_devices_tree"));
    f_tree->setHeaderHidden(true);
    lay->addWidget(f_comboBox);
    lay->addWidget(f_checkBox);
    lay->addWidget(f_tree, 1);
    // clicked is emitted for the user's clicks but not for setChecked, so show_calculation can set
    // the box without starting a recalculation.
    connect(f_checkBox, &QCheckBox::clicked, this, [this] { guarded([&] { use_other_click(); }); });
    connect(f_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { guarded([&] { tree_choice(node); }); });
    f_tree->installEventFilter(this);
}

// Lets the keyboard choose as the mouse does: by the time a key is released the current item has
// moved. The event is passed on, so the tree keeps its own key handling.
bool T_WLDevicesTool::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == f_tree && e->type() == QEvent::KeyRelease)
        guarded([&] { tree_choice(f_tree->currentItem()); });
    return QObject::eventFilter(watched, e);
}

T_MesuredData* T_WLDevicesTool::master() const
{
    return f_master;
}

int T_WLDevicesTool::_master_dev_index() const
{
    return f_master ? f_records.get_index_by_MeasuredData(*f_master) : -1;
}

// Goes by the text because the list holds only the logged channels. In a recording with channels 1
// and 2, list index 0 means channel 1. Without a selection the result is -1.
int T_WLDevicesTool::selected_master_channel() const
{
    return f_comboBox->currentIndex() < 0 ? -1 : channel_of_text(f_comboBox->currentText());
}

// Makes the recording at this index the one the tool works on and refills both lists. A stored
// calculation decides what is selected; otherwise P1-P2 is preferred, then P1. When neither is
// logged, no channel is preselected. Nothing is recomputed here.
void T_WLDevicesTool::set_master_dev_index(int value)
{
    // An index out of range leaves no master; both lists are then emptied and the other handlers
    // return early.
    f_master = value >= 0 && value < f_records.count() ? f_records.at(value) : nullptr;
    f_comboBox->clear();
    f_tree->clear();
    T_MesuredData* m = master();
    if (!m)
        return;
    for (int ch : kPressureChannels)
        if (logs(*m, ch))
            f_comboBox->addItem(channel_text(ch));
    // Qt selects the first item added to an empty list. Clearing that keeps a channel from looking
    // chosen when neither branch below picks one.
    f_comboBox->setCurrentIndex(-1);
    T_WL_Calculation_list& list = T_WL_Calculation_list::getInstance();
    const int at = list.check_if_master_inList(*m);
    if (at >= 0) {
        show_calculation(list.at(at));
    } else if (logs(*m, 0) || logs(*m, 1)) {
        // P1-P2 has the air pressure taken off already, while P1 needs it from elsewhere. With
        // only channel 1 logged, ch is 1, so the box is ticked and the tree opened for a choice.
        const int ch = logs(*m, 0) ? 0 : 1;
        f_comboBox->setCurrentIndex(f_comboBox->findText(channel_text(ch)));
        f_checkBox->setChecked(ch == 1);
        f_tree->setEnabled(ch == 1);
    }
    T_Data_Handler& handler = T_Data_Handler::getInstance();
    // The handler keeps its result, which the loop below reads back, so the search has to run
    // first.
    handler.find_possible_calc_channels(value);
    auto* root = new QTreeWidgetItem(f_tree, {tr_("available_devs", "Available devices with pressure channels")});
    for (const QString& idx : handler._possible_meas_list()) {
        const int j = idx.toInt();
        if (j < 0 || j >= f_records.count())
            continue;
        T_MesuredData* r = f_records.at(j);
        auto* node = new QTreeWidgetItem(root, {r->record_number});
        // The pointer rather than the index is kept, so tree_choice can look up the recording's
        // present place in the list.
        node->setData(0, kRecordRole, QVariant::fromValue<void*>(r));
        for (int ch : kPressureChannels)
            if (logs(*r, ch))
                new QTreeWidgetItem(node, {channel_text(ch)});
    }
    root->setExpanded(true);
}

// A calculation whose foreign recording is its own master uses no other device. If the master
// channel is not in the list, findText returns -1 and nothing is selected.
void T_WLDevicesTool::show_calculation(const T_WL_Calculation& calc)
{
    f_comboBox->setCurrentIndex(f_comboBox->findText(channel_text(calc._master_channel)));
    const bool other = calc._foreign_data != calc._master_data;
    f_checkBox->setChecked(other);
    f_tree->setEnabled(other);
}

// Ticking the box only opens the tree, and the levels stay until a node is chosen. Unticking it
// goes back at once to the recording's own channels and recomputes.
void T_WLDevicesTool::use_other_click()
{
    const bool other = f_checkBox->isChecked();
    f_tree->setEnabled(other);
    if (other)
        return;
    T_MesuredData* m = master();
    if (!m)
        return;
    // The recording's own channels: those its level comes from without another recording.
    const T_Level_Channels own = own_level_channels(level_source(m->device_info).pressure);
    // With no channel of its own to take a level from, the recording keeps its present
    // calculation.
    if (own.master < 0)
        return;
    // A refused field stops the change, so the tick the user just removed is put back and the tree
    // stays open, matching the calculation still in force.
    if (f_may_recompute && !f_may_recompute()) {
        f_checkBox->setChecked(true);
        f_tree->setEnabled(true);
        return;
    }
    f_comboBox->setCurrentIndex(f_comboBox->findText(channel_text(own.master)));
    // Passing the recording as its own foreign recording is what marks the level as made without
    // another device.
    set_level_source(*m, own.master, m, own.foreign, true);
    rebuild_chart(-1);
}

// Takes the clicked or current node as the source of the air pressure. The tree has a root,
// recordings below it and their channels below those. The root has no parent and is ignored, as is
// any node while no master channel is selected.
void T_WLDevicesTool::tree_choice(QTreeWidgetItem* node)
{
    T_MesuredData* m = master();
    if (!node || !node->parent() || !m || f_comboBox->currentIndex() < 0)
        return;
    const int master_ch = selected_master_channel();
    // A channel has a grandparent, the root; a recording's parent is the root itself, so it has
    // none.
    const bool channel_node = node->parent()->parent() != nullptr;
    QTreeWidgetItem* rec_node = channel_node ? node->parent() : node;
    // Until the search below has found it in the list, this pointer is only compared and not
    // followed.
    auto* foreign = static_cast<T_MesuredData*>(rec_node->data(0, kRecordRole).value<void*>());
    // A recording removed from the viewer since the tree was filled is no choice.
    int foreign_index = -1;
    for (int i = 0; i < f_records.count() && foreign_index < 0; ++i)
        if (f_records.at(i) == foreign)
            foreign_index = i;
    if (!foreign || foreign_index < 0)
        return;
    // P1-P2 is measured against the air already: taking another device's air pressure off it gives no level.
    if (master_ch == kDifferenceChannel) {
        QWidget* window = f_panel->window();
        platform::messageBox(window, window->windowTitle(),
                             tr_("wl_difference_no_air",
                                 "P1-P2 is compensated for air pressure already: choose P1 to take the air "
                                 "pressure from another device"),
                             platform::PromptIcon::Warning);
        return;
    }
    // Asked after all other checks and just before the change, so a refusal leaves the calculation
    // as it was and the user sees no message for a click that had no effect anyway.
    if (f_may_recompute && !f_may_recompute())
        return;
    // A channel completes the pair, so the update is told to execute. A recording alone leaves the
    // foreign channel open at -1 and the update is told not to.
    if (channel_node)
        set_level_source(*m, master_ch, foreign, channel_of_text(node->text(0)), true);
    else
        set_level_source(*m, master_ch, foreign, -1, false);
    rebuild_chart(foreign_index);
}

// Registers a calculation first if the recording has none yet and its levels come from the setup.
// The update then runs in either case and is the only step that receives exec.
void T_WLDevicesTool::set_level_source(T_MesuredData& m, int master_ch, T_MesuredData* foreign, int foreign_ch,
                                       bool exec)
{
    T_WL_Calculation_list& list = T_WL_Calculation_list::getInstance();
    if (list.check_if_master_inList(m) < 0 && level_source(m.device_info).levels_from_setup)
        list.add_calculation(&m, master_ch, foreign, foreign_ch);
    list.update_calculation(&m, master_ch, foreign, foreign_ch, exec);
}

// Shows a stored calculation and selects its foreign channel in the tree. set_master_dev_index
// must have filled the tree before; with an empty tree, or with a calculation on the recording's
// own channels, only the list and the box are set.
void T_WLDevicesTool::set_a_WLC(const T_WL_Calculation& calc)
{
    show_calculation(calc);
    if (!calc._foreign_data || calc._foreign_data == calc._master_data || f_tree->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = f_tree->topLevelItem(0);
    const QString wanted = channel_text(calc._foreign_channel);
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* rec = root->child(i);
        if (rec->data(0, kRecordRole).value<void*>() != calc._foreign_data)
            continue;
        for (int k = 0; k < rec->childCount(); ++k)
            if (rec->child(k)->text(0) == wanted) {
                f_tree->setFocus();
                rec->setExpanded(true);
                // Setting the current item emits no itemClicked, so showing the stored choice does
                // not trigger tree_choice and recompute.
                f_tree->setCurrentItem(rec->child(k));
                return;
            }
    }
}

// ------------------------------------------------------------- schema window

QString Tany_WL_form::caption_for(const T_MesuredData& rec)
{
    return QStringLiteral("WL ") + rec.record_number + QLatin1Char(' ') + rec.file_name;
}

// Reads the device's originals, builds both groups and the devices tool, then loads the user's
// values and shows them. The order matters: f_typed needs fields from both groups, and the values
// can be shown only once their fields exist. The picture's gauge type depends on bit 2 of
// AvailableChannels, so on the sensor being present and not on whether it was logged.
Tany_WL_form::Tany_WL_form(QWidget* owner, T_MesuredData& rec, int ind, T_Mesured_Data_List& records)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint), f_rec(rec), f_meas_index(ind), f_records(records),
      f_gravity(TIniHandler::getInstance().G()), f_is_wez40AB((rec.device_info.AvailableChannels >> 2) & 1u)
{
    setObjectName(QStringLiteral("any_WL_form"));
    // Closing the window destroys it, and the destructor then takes it out of the generator's map.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption_for(rec));
    resize(780, 499);
    setMinimumSize(634, 321);
    // Follows the default size so that the stored one can override it.
    TIniHandler::getInstance().load_WL_Schema_size(*this);

    const T_Device_Info& d = rec.device_info;
    f_orig_conversion = d.conversion_index;
    f_orig_B = from_float(d.length_B);
    f_orig_A = from_float(d.length_A);
    f_orig_offset = from_float(d.offset);
    f_orig_density = from_float(d.density);
    // With this conversion the device's B and A hold the form factor and the width of the weir,
    // and Value 3 is in UserValArr[6].
    if (f_orig_conversion == kConversionOverflow) {
        f_orig_form_factor_index = d.Overstort_Form;
        f_orig_form_factor = f_orig_B;
        f_orig_from_width = f_orig_A;
        f_orig_calc_val = from_float(d.UserValArr[6]);
    }

    auto* top = new QHBoxLayout(this);
    wl_img = wl_schema_panel(nullptr, tr_("Reference Level", "Reference Level"), tr_("Water Surface", "Water Surface"),
                             tr_("Sea Level", "Sea Level"));
    top->addWidget(wl_schema_scroller(wl_img), 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto* conv_group = new QGroupBox(tr_("Conversion to", "Conversion to"), this);
    conv_group->setObjectName(QStringLiteral("conversion_GroupBox"));
    auto* conv_lay = new QHBoxLayout(conv_group);
    conversion_combo = new QComboBox(conv_group);
    conversion_combo->setObjectName(QStringLiteral("conversion_combo"));
    // The order of the items is the conversion index kept in the recording, 0 to 3, so items
    // cannot be reordered without changing what stored recordings mean.
    conversion_combo->addItems({tr_("conv1", "Height of water (E)"), tr_("conv2", "Depth to water (F)"),
                                tr_("conv3", "Height of water above Sea Level (G)"),
                                tr_("conv4", "Overstort Calculation")});
    auto* close_now_btn = new QPushButton(tr_("Close", "&Close"), conv_group);
    close_now_btn->setObjectName(QStringLiteral("close_now_btn"));
    conv_lay->addWidget(conversion_combo, 1);
    conv_lay->addWidget(close_now_btn);
    right->addWidget(conv_group);

    standard_WL_group =
        new QGroupBox(tr_("Standard Waterlevel Configuration", "Standard Waterlevel Configuration"), this);
    standard_WL_group->setObjectName(QStringLiteral("standard_WL_group"));
    auto* grid = new QGridLayout(standard_WL_group);
    auto* title_user = new QLabel(tr_("user", "USER"), standard_WL_group);
    title_user->setObjectName(QStringLiteral("title_user_vals"));
    auto* title_orig = new QLabel(tr_("original_values", "Original Values"), standard_WL_group);
    title_orig->setObjectName(QStringLiteral("title_original_vals"));
    auto* use_original_btn = new QPushButton(tr_("use_original_values", "use original values"), standard_WL_group);
    use_original_btn->setObjectName(QStringLiteral("use_original_btn"));
    grid->addWidget(title_user, 0, 1);
    grid->addWidget(use_original_btn, 0, 3, 1, 2, Qt::AlignRight);
    grid->addWidget(title_orig, 1, 4);
    const QString labels[4] = {tr_("inst_B", "Installation Length") + QStringLiteral(" (B)"),
                               tr_("inst_A", "Height of wellhead above sea level") + QStringLiteral(" (A)"),
                               tr_("Offset", "Offset"), tr_("Density", "Density")};
    const char* fieldNames[4] = {"length_B_ed", "height_A_ed", "offset_ed", "density_ed"};
    const char* applyNames[4] = {"apply_B_btn", "apply_A_btn", "apply_offset_btn", "apply_density_btn"};
    const char* origNames[4] = {"original_length_B", "original_length_A", "original_offset", "original_density"};
    // Each pass makes one table row: field, unit, apply button and original value. Row f + 2
    // leaves two rows for the headings. The button and Enter lead to the same take_field.
    for (int f = 0; f < 4; ++f) {
        const int row = f + 2;
        auto* label = new QLabel(labels[f], standard_WL_group);
        label->setWordWrap(true); // long captions take two lines rather than being cut
        grid->addWidget(label, row, 0);
        fields[f] = new QLineEdit(standard_WL_group);
        fields[f]->setObjectName(QLatin1String(fieldNames[f]));
        // The name a refusal message shows for this field.
        fields[f]->setAccessibleName(labels[f]);
        fields[f]->setMinimumWidth(90);
        grid->addWidget(fields[f], row, 1);
        auto* unit = new QLabel(standard_WL_group);
        // The density has a fixed unit, so only the three lengths keep a label that
        // recalculate_WL_install_params can rename.
        if (f < 3)
            unit_labels[f] = unit;
        else
            unit->setText(QStringLiteral(" (kg/m^3)"));
        grid->addWidget(unit, row, 2);
        auto* apply = new QPushButton(tr_("apply", "Apply"), standard_WL_group);
        apply->setObjectName(QLatin1String(applyNames[f]));
        grid->addWidget(apply, row, 3);
        originals[f] = new QLabel(standard_WL_group);
        originals[f]->setObjectName(QLatin1String(origNames[f]));
        grid->addWidget(originals[f], row, 4);
        connect(apply, &QPushButton::clicked, this, [this, f] { guarded([&] { take_field(f); }); });
        connect(fields[f], &QLineEdit::returnPressed, this, [this, f] { guarded([&] { take_field(f); }); });
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(4, 1);
    right->addWidget(standard_WL_group);

    build_overstort_group();
    right->addWidget(overstort_group);
    // A weir's level comes from its pressure channel as any other's: the choice of
    // the air pressure stays in sight whatever the conversion.
    A_WLDevicesTool = new T_WLDevicesTool(this, records);
    // A channel chosen recomputes the levels with the fields in sight, as a conversion chosen does.
    A_WLDevicesTool->set_recompute_guard([this] { return no_refused_field(); });
    right->addWidget(A_WLDevicesTool->panel(), 1);
    for (QLineEdit* ed : {fields[fB], fields[fA], fields[fOffset], fields[fDensity], formfactor_ed, form_width_ed,
                          offset_ed2, density_ed2, valu3_ed})
        input_fields::attach(ed, input_fields::signed_decimal_KeyPress);
    // These seven fields can hold an entry not yet confirmed. The form factor and width are left
    // out, and their text is simply rewritten whenever the values are shown.
    f_typed.emplace(
        std::vector<QLineEdit*>{fields[fB], fields[fA], fields[fOffset], fields[fDensity], offset_ed2, density_ed2, valu3_ed});

    connect(close_now_btn, &QPushButton::clicked, this, &QWidget::close);
    enter_keys::close_on_escape(*this);
    connect(use_original_btn, &QPushButton::clicked, this, [this] { guarded([&] { use_original_btnClick(); }); });
    // activated reports only the user's own choice, so setCurrentIndex elsewhere does not start a
    // conversion change.
    connect(conversion_combo, &QComboBox::activated, this,
            [this](int i) { guarded([&] { conversion_comboChange(i); }); });

    // The user column starts from what the recording now holds (the device's values
    // until the user applies others), so opening the window never changes a level.
    take_recording_user_values();
    // Asks for the device's conversion and not the user's, since the form factor originals are
    // filled only for a device set to overflow.
    if (f_orig_conversion == kConversionOverflow) {
        const int cls = f_orig_form_factor_index;
        formfactor_combo->setCurrentIndex(cls >= 0 && cls < kFormFactorClasses ? cls : -1);
        show_form_factor(cls, false);
    }
    // An index outside 0 to 3 shows as no selection rather than as a wrong conversion.
    conversion_combo->setCurrentIndex(f_user_conversion >= 0 && f_user_conversion <= 3 ? f_user_conversion : -1);
    wl_img->setPixmap(wl_schema_picture(f_is_wez40AB, f_user_conversion));
    const bool overflow = f_user_conversion == kConversionOverflow;
    standard_WL_group->setVisible(!overflow);
    overstort_group->setVisible(overflow);
    // Applying what the recording holds changes no level.
    apply_user_values();
    // First fill of the fields. They count as unmodified up to here, so show_in writes the values
    // into them.
    recalculate_WL_install_params();
}

// Asks the holder directly, since getInstance would create a new generator if this window outlived
// the old one.
Tany_WL_form::~Tany_WL_form()
{
    if (generatorHolder())
        generatorHolder()->forget(&f_rec, this);
}

// The recording holds floats; from_float turns them back into the decimals that were entered, so
// reading and writing again does not drift.
void Tany_WL_form::take_recording_user_values()
{
    const T_Device_Info& d = f_rec.device_info;
    f_user_conversion = d.user_conversion_index;
    f_user_B = from_float(d.user_length_B);
    f_user_A = from_float(d.user_length_A);
    f_user_offset = from_float(d.user_offset);
    f_user_density = from_float(d.user_density);
    f_user_calc_val = from_float(d.user_calc_value);
    // The recording keeps no form factor or width of the user's: those start from the device's.
    f_user_form_factor = f_orig_form_factor;
    f_user_from_width = f_orig_from_width;
    f_user_form_factor_index = f_orig_form_factor_index;
}

// Changes only the members; use_original_btnClick applies and shows them.
void Tany_WL_form::reset_user_values()
{
    f_user_conversion = f_orig_conversion;
    f_user_B = f_orig_B;
    f_user_A = f_orig_A;
    f_user_offset = f_orig_offset;
    f_user_density = f_orig_density;
    f_user_calc_val = f_orig_calc_val;
    f_user_form_factor = f_orig_form_factor;
    f_user_from_width = f_orig_from_width;
    f_user_form_factor_index = f_orig_form_factor_index;
}

// Builds the group for the overflow conversion and leaves it hidden until the conversion is known.
// Its offset and density fields are second views of the values in the standard group, so both are
// taken into the same members by take_field.
void Tany_WL_form::build_overstort_group()
{
    overstort_group = new QGroupBox(tr_("Overstort Calculation", "Overstort Calculation"), this);
    overstort_group->setObjectName(QStringLiteral("overstort_group"));
    overstort_group->setVisible(false);
    QGroupBox* g = overstort_group;
    auto* grid = new QGridLayout(g);
    auto line = [g](const char* name) {
        auto* ed = new QLineEdit(g);
        ed->setObjectName(QLatin1String(name));
        ed->setMinimumWidth(90);
        return ed;
    };
    auto label = [g](const QString& text, const char* name = nullptr) {
        auto* l = new QLabel(text, g);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };

    auto* title_user = label(tr_("user", "USER"));
    auto* title_orig = label(tr_("original_values", "Original Values"));
    auto* use_original_btn2 = new QPushButton(tr_("use_original_values", "use original values"), g);
    use_original_btn2->setObjectName(QStringLiteral("use_original_btn2"));
    grid->addWidget(title_user, 0, 1);
    grid->addWidget(use_original_btn2, 0, 3, 1, 2, Qt::AlignRight);
    grid->addWidget(title_orig, 1, 3);

    // Form factor: class list, value and the class's picture.
    grid->addWidget(label(tr_("Form Factor", "Form Factor"), "Formfactor_lbl"), 2, 0);
    formfactor_combo = new QComboBox(g);
    formfactor_combo->setObjectName(QStringLiteral("formfactor_combo"));
    formfactor_combo->addItems(wl_form_factor_items());
    grid->addWidget(formfactor_combo, 2, 1, 1, 2);
    formfactor_img = label(QString(), "formfactor_img");
    formfactor_img->setFixedSize(95, 105);
    formfactor_img->setScaledContents(true);
    formfactor_img->setFrameShape(QFrame::Box);
    grid->addWidget(formfactor_img, 2, 4, 3, 1, Qt::AlignRight | Qt::AlignTop);
    formfactor_ed = line("formfactor_ed");
    grid->addWidget(formfactor_ed, 3, 1);
    original_form_factor = label(QString(), "original_form_factor");
    grid->addWidget(original_form_factor, 3, 3);

    grid->addWidget(label(tr_("Form Width", "Form Width") + QStringLiteral(" (b)"), "form_width_lbl"), 4, 0);
    form_width_ed = line("form_width_ed");
    grid->addWidget(form_width_ed, 4, 1);
    overflow_length_units[0] = label(QString());
    grid->addWidget(overflow_length_units[0], 4, 2);
    original_form_width_lbl = label(QString(), "original_form_width_lbl");
    grid->addWidget(original_form_width_lbl, 4, 3);

    grid->addWidget(label(tr_("Offset", "Offset"), "offset_lbl2"), 5, 0);
    offset_ed2 = line("offset_ed2");
    grid->addWidget(offset_ed2, 5, 1);
    overflow_length_units[1] = label(QString());
    grid->addWidget(overflow_length_units[1], 5, 2);
    original_offset_lbl = label(QString(), "original_offset_lbl");
    grid->addWidget(original_offset_lbl, 5, 3);

    grid->addWidget(label(tr_("Density", "Density"), "density_lbl2"), 6, 0);
    density_ed2 = line("density_ed2");
    grid->addWidget(density_ed2, 6, 1);
    grid->addWidget(label(QStringLiteral(" (kg/m^3)")), 6, 2);
    original_density_lbl = label(QString(), "original_density_lbl");
    grid->addWidget(original_density_lbl, 6, 3);

    // The trigger values: 1 and 2 are the recording's, only shown; 3 is the user's.
    const char* valueNames[3] = {"valu1_ed_2", "valu2_ed_2", "valu3_ed"};
    const char* valueLabels[3] = {"valu1_lbl_2", "valu2_lbl_2", "valu3_lbl"};
    const char* valueKeys[3] = {"Value 1", "Value 2", "Value 3"};
    const char* colours[3] = {"lime", "red", "blue"};
    // Pointers to the three members let one loop create them; only the third field is enabled for
    // input.
    QLineEdit** values[3] = {&valu1_ed_2, &valu2_ed_2, &valu3_ed};
    for (int v = 0; v < 3; ++v) {
        const int row = 7 + v;
        auto* name = new QHBoxLayout;
        name->addWidget(square_mark(g, colours[v]));
        name->addWidget(label(tr_(valueKeys[v], valueKeys[v]), valueLabels[v]), 1);
        grid->addLayout(name, row, 0);
        *values[v] = line(valueNames[v]);
        (*values[v])->setEnabled(v == 2);
        grid->addWidget(*values[v], row, 1);
        overflow_press_units[v] = label(QString());
        grid->addWidget(overflow_press_units[v], row, 2);
    }
    original_val3 = label(QString(), "original_val3");
    grid->addWidget(original_val3, 9, 3);

    grid->addWidget(label(tr_("Schema", "Schema"), "schema_lbl"), 10, 0, Qt::AlignTop);
    auto* overflow_img = label(QString(), "overstort_img");
    overflow_img->setPixmap(QPixmap(platform::programFolder() + QStringLiteral("/img/overstort_0001.bmp")));
    grid->addWidget(overflow_img, 10, 1, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(3, 1);

    connect(use_original_btn2, &QPushButton::clicked, this, [this] { guarded([&] { use_original_btnClick(); }); });
    connect(formfactor_combo, &QComboBox::activated, this,
            [this](int i) { guarded([&] { formfactor_comboChange(i); }); });
    connect(offset_ed2, &QLineEdit::returnPressed, this, [this] { guarded([&] { take_field(fOffset, offset_ed2); }); });
    // The density is taken on Enter and on leaving the field.
    connect(density_ed2, &QLineEdit::editingFinished, this,
            [this] { guarded([&] { take_field(fDensity, density_ed2); }); });
    // A refusal names the field by its caption.
    for (auto [edit, caption] : {std::pair{offset_ed2, "offset_lbl2"}, std::pair{density_ed2, "density_lbl2"},
                                 std::pair{valu3_ed, "valu3_lbl"}})
        edit->setAccessibleName(g->findChild<QLabel*>(QLatin1String(caption))->text());
    // Enter alone confirms Value 3; leaving the field keeps the text as a pending entry.
    connect(valu3_ed, &QLineEdit::returnPressed, this, [this] { guarded([&] { take_value3(); }); });
}

void Tany_WL_form::formfactor_comboChange(int index)
{
    show_form_factor(index, true);
}

// With fill, the factor of the chosen class goes into the field. Without it the number there
// stays, as when a device's own factor is shown beside the picture of its class.
void Tany_WL_form::show_form_factor(int cls, bool fill)
{
    if (fill && cls >= 0 && cls < kFormFactorClasses)
        formfactor_ed->setText(wl_form_factor_text(cls));
    formfactor_img->setPixmap(wl_form_factor_picture(cls));
    formfactor_img->repaint();
}

void Tany_WL_form::take_value3()
{
    // A field nobody typed in shows its value rounded: Enter there keeps the value itself.
    const double pf = pressure_factor();
    // The text is in the shown unit and the member in bar: with a factor of 1000, an entry of 250
    // is stored as 0.25. When the entry yields no number, the device's original returns.
    if (!take_typed(valu3_ed, [&](std::optional<double> v) { f_user_calc_val = v ? *v / pf : f_orig_calc_val; }))
        return;
    apply_user_values();
    recalculate_WL_install_params();
}

// True only if the text was accepted and a value was really taken. Callers apply and redraw only
// then, so Enter in an untouched field changes nothing. The flag is read after the call that sets
// it, which the order of && guarantees.
bool Tany_WL_form::take_typed(QLineEdit* edit, const typed_field::Take& take)
{
    bool taken = false;
    return unless_refused([&] { taken = f_typed->take(edit, take); }) && taken;
}

// Runs a step that may reject a field's text and reports whether it went through. Only
// EConvertError is turned into a message here; any other exception goes on to the caller. A call
// made while the message is open returns false without a second box.
bool Tany_WL_form::unless_refused(const std::function<void()>& use)
{
    // The refusal box takes the focus, which ends the density's edit a second time.
    if (f_refusing)
        return false;
    try {
        use();
        return true;
    } catch (const EConvertError& e) {
        // The rollback resets the flag when the box is closed, even if showing it throws.
        const QScopedValueRollback<bool> refusing(f_refusing, true);
        platform::messageBox(this, windowTitle(), QString::fromStdString(e.what()), platform::PromptIcon::Error);
        return false;
    }
}

// Checks the typed texts without taking them. The conversion list and the devices tool ask this
// before they recompute, so that levels are not renewed while a field in sight holds a refused
// text.
bool Tany_WL_form::no_refused_field()
{
    return unless_refused([&] { f_typed->check(); });
}

// Narrows the values to the recording's 32-bit floats; take_recording_user_values is the reading
// side.
void Tany_WL_form::write_user_fields()
{
    T_Device_Info& u = f_rec.device_info;
    u.user_conversion_index = f_user_conversion;
    u.user_length_B = float(f_user_B);
    u.user_length_A = float(f_user_A);
    u.user_offset = float(f_user_offset);
    u.user_density = float(f_user_density);
    u.user_calc_value = float(f_user_calc_val);
}

// Writes both value sets into the fields in the units now selected. It runs after a value was
// taken and also when a message reports changed units, so it must cope with entries still being
// typed.
void Tany_WL_form::recalculate_WL_install_params()
{
    const T_UNIT& len = wl_length_unit();
    const T_UNIT& press = pressure_unit();
    const double pf = pressure_factor();
    // Text the user typed and has not confirmed stays the user's: a number in it follows a
    // change of its unit, still unconfirmed, and any other text is left as typed.
    const auto show_in = [](QLineEdit* e, double value, double factor, double shownFactor, const T_UNIT& unit) {
        // Example: 1.5 typed in metres with factor 1, then a switch to factor 100, gives 1.5 / 1 *
        // 100 = 150.
        if (!e->isModified()) {
            e->setText(in_unit(value, factor, unit));
        } else if (factor != shownFactor) {
            if (const std::optional<double> v = EditValue(e->text())) {
                e->setText(in_unit(*v / shownFactor, factor, unit));
                // setText clears the modified mark, and without it the pending entry would be
                // overwritten at the next refresh.
                e->setModified(true);
            }
        }
    };
    const double user[3] = {f_user_B, f_user_A, f_user_offset};
    const double orig[3] = {f_orig_B, f_orig_A, f_orig_offset};
    for (int f = 0; f < 3; ++f) {
        show_in(fields[f], user[f], len._factor(), f_shown_len_factor, len);
        originals[f]->setText(in_unit(orig[f], len));
        unit_labels[f]->setText(len._namen());
    }
    // The density has no selectable unit, so it needs no conversion between an old and a new
    // factor.
    typed_field::show(fields[fDensity], density_text(f_user_density));
    originals[fDensity]->setText(density_text(f_orig_density));
    for (QLabel* u : overflow_length_units)
        u->setText(len._namen());
    for (QLabel* u : overflow_press_units)
        u->setText(press._namen());
    form_width_ed->setText(in_unit(f_user_from_width, len));
    show_in(offset_ed2, f_user_offset, len._factor(), f_shown_len_factor, len);
    typed_field::show(density_ed2, density_text(f_user_density));
    formfactor_ed->setText(FloatToStrFixed(f_user_form_factor, 15, 4));
    original_form_factor->setText(FloatToStrFixed(f_orig_form_factor, 15, 4));
    original_form_width_lbl->setText(in_unit(f_orig_from_width, len));
    original_offset_lbl->setText(in_unit(f_orig_offset, len));
    original_density_lbl->setText(density_text(f_orig_density));
    original_val3->setText(in_unit(f_orig_calc_val, pf, press));
    // Trigger values are stored in bar.
    valu1_ed_2->setText(in_unit(from_float(f_rec.device_info.RecVal1), pf, press));
    valu2_ed_2->setText(in_unit(from_float(f_rec.device_info.RecVal2), pf, press));
    // Value 3 typed in mWs stays so many metres when only the water changes: its unit did not.
    const double typedPressFactor = press._namen() == f_shown_press_name ? pf : f_shown_press_factor;
    show_in(valu3_ed, f_user_calc_val, pf, typedPressFactor, press);
    // Stored last, because show_in compares with the factors of the previous refresh. Set any
    // earlier, they would equal the new ones and a typed number would keep its digits under a
    // different unit.
    f_shown_len_factor = len._factor();
    f_shown_press_factor = pf;
    f_shown_press_name = press._namen();
}

void Tany_WL_form::forget_typed()
{
    f_typed->forget();
}

// Takes one of the four shared values from its standard field, or from the given field of the
// overflow group. Lengths are divided by the unit's factor to get back to the stored unit: 150 at
// a factor of 100 becomes 1.5. An entry that yields no number restores the device's original.
void Tany_WL_form::take_field(int which, QLineEdit* from)
{
    QLineEdit* const edit = from ? from : fields[which];
    double* user[4] = {&f_user_B, &f_user_A, &f_user_offset, &f_user_density};
    const double orig[4] = {f_orig_B, f_orig_A, f_orig_offset, f_orig_density};
    // The density is shown as stored, so its factor is 1.
    const double factor = which == fDensity ? 1 : wl_length_unit()._factor();
    // A field nobody typed in shows its value rounded: Enter there keeps the value itself.
    if (!take_typed(edit, [&](std::optional<double> v) { *user[which] = v ? *v / factor : orig[which]; }))
        return;
    // Runs after the entry is taken and before it is applied, so neither the recording nor the
    // levels ever receive a density of 0 or NaN from this field.
    if (which == fDensity && (f_user_density == 0 || std::isnan(f_user_density)))
        f_user_density = kDefaultDensity;
    apply_user_values();
    recalculate_WL_install_params();
}

// The factor from bar to the shown pressure unit. For metres of water it depends on the density,
// so a new density changes the shown trigger values although the stored ones stay the same.
// Gravity was read once, when the window was made.
double Tany_WL_form::pressure_factor() const
{
    // The trigger values in "mWs" are metres of the water this window works with.
    const T_UNIT& press = pressure_unit();
    return pressure_unit_factor(press._namen(), press._factor(),
                                level_density(f_user_density, TIniHandler::getInstance().density()), f_gravity);
}

void Tany_WL_form::apply_user_values()
{
    // Comes first because the two hooks are not handed the new values; they have to find them in
    // the recording. The table hook is skipped when none is connected.
    write_user_fields();
    rebuild_chart(-1);
    if (wl_viewer_hooks().recalc_tables)
        wl_viewer_hooks().recalc_tables();
}

void Tany_WL_form::conversion_comboChange(int index)
{
    // The levels are recomputed with the fields in sight: one refused keeps the conversion shown.
    if (!no_refused_field()) {
        // Puts the list back to the conversion in force. This does not emit activated, so the
        // handler is not entered again.
        conversion_combo->setCurrentIndex(f_user_conversion);
        return;
    }
    const bool overflow = index == kConversionOverflow;
    standard_WL_group->setVisible(!overflow);
    overstort_group->setVisible(overflow);
    if (index >= 0 && index <= kConversionOverflow) // no item keeps the picture
        wl_img->setPixmap(wl_schema_picture(f_is_wez40AB, index));
    f_user_conversion = index;
    apply_user_values();
}

// Returns to the device's values in one step: the members first, then the conversion with its
// group, picture and levels, and finally the fields.
void Tany_WL_form::use_original_btnClick()
{
    reset_user_values();
    // Pending entries are dropped before the conversion is applied, because conversion_comboChange
    // checks them and a refused text would stop the reset halfway.
    forget_typed();
    conversion_combo->setCurrentIndex(f_user_conversion);
    conversion_comboChange(f_user_conversion);
    recalculate_WL_install_params();
    const int cls = f_orig_form_factor_index;
    formfactor_combo->setCurrentIndex(cls >= 0 && cls < kFormFactorClasses ? cls : -1);
    show_form_factor(f_rec.device_info.Overstort_Form, false);
}

// Handles the messages the generator posts: one redraws the fields after a change of units or
// parameters, the other refills the devices tool. A posted message counts as handled even if its
// number is neither of these.
bool Tany_WL_form::event(QEvent* e)
{
    if (e->type() == platform::MessageEvent::type()) {
        const unsigned msg = static_cast<platform::MessageEvent*>(e)->message().msg;
        // The index is looked up anew, because the recording may have moved in the list since the
        // window was made.
        guarded([&] {
            if (msg == platform::WM_UPDATE_MSG)
                recalculate_WL_install_params();
            else if (msg == platform::WM_DEVICE_MSG)
                A_WLDevicesTool->set_master_dev_index(f_records.get_index_by_MeasuredData(f_rec));
        });
        return true;
    }
    return QWidget::event(e);
}

// Saves the size while the window still exists. The flag is cleared here and not in the
// destructor, so a window that is deleted instead of closed leaves it to the code that deletes it.
void Tany_WL_form::closeEvent(QCloseEvent* e)
{
    TIniHandler::getInstance().save_WL_Schema_size(*this);
    f_rec.has_WL_schema = false;
    QWidget::closeEvent(e);
}

void Tany_WL_form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
}

// ------------------------------------------------------------- generator

T_WLGenerator& T_WLGenerator::getInstance()
{
    // Created on first use and bound to the program's list of recordings; until a list is set, the
    // other methods do nothing.
    auto& h = generatorHolder();
    if (!h) {
        h = std::make_unique<T_WLGenerator>();
        h->f_records = &T_Mesured_Data_List::getInstance();
    }
    return *h;
}

void T_WLGenerator::resetInstance()
{
    auto& h = generatorHolder();
    if (!h)
        return;
    // A window's destruction forgets it in the map; walk a copy.
    const auto forms = std::move(h->f_forms);
    h->f_forms.clear();
    // An entry whose window was already destroyed, for example together with its owner, holds
    // null, and deleting that has no effect.
    for (const auto& [rec, form] : forms)
        delete form.data();
    // Released only after the windows, since each destructor still looks for the generator in the
    // holder.
    h.reset();
}

// Removes the entry only if it is empty or still points to this window. A newer window registered
// for the same recording therefore stays known when an older one is destroyed late.
void T_WLGenerator::forget(const T_MesuredData* rec, const Tany_WL_form* form)
{
    const auto it = f_forms.find(rec);
    if (it != f_forms.end() && (it->second.isNull() || it->second.data() == form))
        f_forms.erase(it);
}

// Null means either that no window was ever registered or that it is gone, so callers need only
// one test.
Tany_WL_form* T_WLGenerator::form_of(const T_MesuredData& rec) const
{
    const auto it = f_forms.find(&rec);
    return it == f_forms.end() ? nullptr : it->second.data();
}

// Opens the window of the recording at this index, or brings the existing one to the front. A
// given calculation is shown only in a newly made window; an open one keeps its state and is just
// told to refill its devices tool.
void T_WLGenerator::add_WL_Form(int ind, T_WL_Calculation* WLC)
{
    if (!f_records || ind < 0 || ind >= f_records->count())
        return;
    T_MesuredData& rec = *f_records->at(ind);
    if (Tany_WL_form* open = form_of(rec)) {
        open->show();
        open->raise();
        open->activateWindow();
        platform::postMessage(open, platform::WM_DEVICE_MSG, 0, 0);
        return;
    }
    rec.has_WL_schema = true;
    auto* form = new Tany_WL_form(f_owner, rec, ind, *f_records);
    f_forms[&rec] = form;
    // Fills the tree first, because set_a_WLC looks for its channel there.
    form->devices_tool().set_master_dev_index(ind);
    if (WLC)
        form->devices_tool().set_a_WLC(*WLC);
    form->show();
}

// Each open window is raised and gets a posted message, so the fields are renewed from the event
// loop and not inside this call.
void T_WLGenerator::recalc_WL_params()
{
    if (!f_records)
        return;
    for (int i = 0; i < f_records->count(); ++i)
        if (Tany_WL_form* f = form_of(*f_records->at(i))) {
            f->raise();
            platform::postMessage(f, platform::WM_UPDATE_MSG, 0, 0);
        }
}

void T_WLGenerator::remove_WL_Form(int ind)
{
    if (!f_records || ind < 0 || ind >= f_records->count())
        return;
    // The window's destructor takes it out of the map, so no entry needs to be removed here.
    if (Tany_WL_form* f = form_of(*f_records->at(ind)))
        delete f; // the recording's schema flag stays as it was
}

void T_WLGenerator::close_all_WL_schemas()
{
    if (!f_records)
        return;
    for (int i = 0; i < f_records->count(); ++i) {
        T_MesuredData& r = *f_records->at(i);
        // Deleting a window skips its closeEvent, which would otherwise clear this flag and save
        // the size. The flag is reset for recordings without a window too, where the delete below
        // receives null.
        r.has_WL_schema = false;
        delete form_of(r);
    }
}
