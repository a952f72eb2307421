/*
 * Lets the user choose the units of one set, programming or viewer, and edit the user-defined
 * units, the decimals and g. The constructor builds the controls from tables and copies the stored
 * units into f_lists and f_set_units; the handlers for single fields change only that copy.
 * okClicked checks the fields, then commitCopy writes the copy into the T_PHYSICAL_UNITS singleton
 * and the selection is saved. Accepting and rejecting both pass through done, which compares the
 * stored units and g with f_shown and f_shown_g and reports the differences.
 */
#include "Unit_anzeige.h"

#include "FormatSettings.h"
#include "IniHandler.h"
#include "Translator.h"
#include "YUtils.h"
#include "input_fields.h"
#include "msgDialog.h"
#include "physical_units.h"
#include "platform/program_folder.h"
#include "tr.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Describes one row of the "Units" group. label, combo, base, factor, unitLbl and decimals are
// object names of its widgets; baseText is the text in front of the factor. The rows run in
// another order than the slots in setSlot, so widgets are indexed by row and unit copies by
// at(kind).
struct RowSpec {
    TUnitKind kind;
    const char* label;
    const char* key; // caption key; the English default is `def`
    const char* def;
    const char* combo;
    const char* base;
    const char* baseText;
    const char* factor;
    const char* unitLbl;
    const char* decimals;
};

// The "Units" group, in the order of its rows.
constexpr RowSpec kRows[] = {
    {TUnitKind::Pressure, "pressure_lbl", "Pressure", "Pressure", "pressure_combo", "TntLabel2",
     "1 bar =", "press_conv_factor_ed", "sel_press_unit_lbl", "deciamls_pressure"},
    {TUnitKind::Temperature, "temperature_lbl", "Temperature", "Temperature", "Temperature_combo", "TntLabel4",
     "0 °C =", "temp_conv_factor_ed", "sel_temp_unit_lbl", "decimals_temperature"},
    {TUnitKind::Length, "length_lbl", "Length", "Length", "Length_combo", "TntLabel6", "1 m =", "length_conv_factor_ed",
     "sel_length_unit_lbl", "decimals_length"},
    {TUnitKind::Conductivity, "conductivity_lbl", "conductivity", "Conductivity", "conductivity_combo", "TntLabel1",
     "1 mS/cm =", "conductivity_conv_factor_ed", "sel_conductivity_unit_lbl", "decimals_conductivity"},
};

// No row of this group is a temperature, so code that walks the user rows never meets that kind.
// The unit's name is typed into nameEd instead of being chosen from a combo.
struct UserRowSpec {
    TUnitKind kind;
    const char* label;
    const char* key;
    const char* def;
    const char* nameEd;
    const char* base;
    const char* baseText;
    const char* factor;
    const char* decimals;
};

// The "User defined Units" group.
constexpr UserRowSpec kUserRows[] = {
    {TUnitKind::Pressure, "pressure_lbl_2", "Pressure", "Pressure", "pressure_user_ed", "TntLabel3",
     "1 bar =", "pressure_user_conv_ed", "decimals_pressure_user"},
    {TUnitKind::Length, "length_lbl2", "Length", "Length", "length_user_ed", "TntLabel5",
     "1 m =", "length_user_conv_ed", "decimals_length_user"},
    {TUnitKind::Conductivity, "conductivity_lbl2", "conductivity", "Conductivity", "conductivity_user_ed",
     "user_conv_conductivity_title", "1 mS/cm=", "conductivity_user_conv_ed", "decimals_conductivity_user"},
};

// These texts must equal the names of the temperature units, because entryOf and fillControls find
// the unit by comparing text. An item spelled differently could be picked without any effect.
const char* const kTemperatureItems[] = {"°C", "K", "°F"};

// The temperature base label: K counts from 0 °C, °C and °F by one degree.
QString temperatureBase(const QString& unitName)
{
    return unitName == QStringLiteral("K") ? QStringLiteral("0°C =") : QStringLiteral("1°C =");
}

QString fixed(double value, int decimals)
{
    return FloatToStrFixed(value, 8, decimals);
}

// The parent owns the new widget and deletes it, so the pointers kept in the form need no cleanup.
template <class W> W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = named<QLabel>(parent, name);
    l->setText(text);
    return l;
}

// Item i reads i, so the index and the number of decimals are the same; showDecimals and
// decimalsOf both build on this. NoInsert keeps typed text from adding items that would break it.
// The editable box can still be left empty, which is why decimalsOf may return nothing.
QComboBox* decimalsBox(QWidget* parent, const char* name)
{
    auto* box = named<QComboBox>(parent, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i <= Tunit_Form::kMaxDecimals; ++i)
        box->addItem(QString::number(i));
    box->setValidator(new QIntValidator(0, Tunit_Form::kMaxDecimals, box));
    box->setCurrentIndex(0);
    return box;
}

// decimalsColumn is the column of a row's last cell, so that the title stands above the boxes: 5
// for the six cells of a unit row, 4 for the five cells of a user row.
struct GroupSpec {
    const char* name;
    const char* title;
    const char* conversion;
    const char* decimals;
    int decimalsColumn;
};

// A group box with a grid whose first row holds the column titles.
QGridLayout* group(QWidget* parent, const GroupSpec& s, QGroupBox*& box, QLabel*& conversion, QLabel*& decimals)
{
    box = named<QGroupBox>(parent, s.name);
    box->setTitle(QString::fromLatin1(s.title));
    auto* grid = new QGridLayout(box);
    conversion = label(box, s.conversion, QStringLiteral("Conversion"));
    decimals = label(box, s.decimals, QStringLiteral("Decimals"));
    // This title spans columns 2 and 3, above the base text and the factor.
    grid->addWidget(conversion, 0, 2, 1, 2);
    grid->addWidget(decimals, 0, s.decimalsColumn);
    return grid;
}

// Decimals outside what the selector offers (from an older configuration)
// show as the nearest it offers, so OK never refuses a value nobody typed.
void showDecimals(QComboBox* box, int decimals)
{
    box->setCurrentIndex(std::clamp(decimals, 0, Tunit_Form::kMaxDecimals));
}

// Zero, negative, infinite and NaN values come back as nullopt, just like a missing value, so
// callers have one thing to test.
std::optional<double> positiveFactor(std::optional<double> v)
{
    if (v && std::isfinite(*v) && *v > 0)
        return v;
    return std::nullopt;
}

} // namespace

// The window flags give a title bar without a close button. The order of the calls matters: the
// controls must exist and the copy must be taken before fillControls reads one into the other.
// f_shown and f_shown_g record the state before any edit, for the comparison in done.
Tunit_Form::Tunit_Form(QWidget* Aowner, TUnitSet set, TUnitsMainWindow* mainWindow, TLiveLevelGraph* graph)
    : QDialog(Aowner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), f_set(set), f_call_by(Aowner),
      f_main(mainWindow), f_graph(graph)
{
    setObjectName(QStringLiteral("unit_Form"));
    setWindowTitle(QStringLiteral("UNITS"));
    resize(767, 513);
    setMinimumSize(767, 513);
    buildControls();
    takeCopy();
    f_shown = setUnitsNow();
    f_shown_g = TIniHandler::getInstance().G();
    fillControls();
    setCaptionAndPicture();
}

void Tunit_Form::buildControls()
{
    Image1 = named<QLabel>(this, "Image1");
    Image1->setFixedSize(48, 48);
    remark_lbl = named<QLabel>(this, "remark_lbl");
    remark_lbl->setWordWrap(true);
    init_btn = named<QPushButton>(this, "init_btn");
    init_btn->setText(QStringLiteral("Init"));
    ok_btn = named<QPushButton>(this, "ok_btn");
    ok_btn->setText(QStringLiteral("OK"));
    // Enter belongs to the factor edits; only a click ends the dialog.
    init_btn->setAutoDefault(false);
    ok_btn->setAutoDefault(false);

    QGridLayout* grid = group(this, {"unit_GroupBox", "Units", "conversion_lbl", "decimal_lbl", 5}, unit_GroupBox,
                              conversion_lbl, decimal_lbl);
    for (int i = 0; i < kRowCount; ++i) {
        const RowSpec& s = kRows[i];
        Row& r = rows[i];
        r.kind = s.kind;
        r.name = label(unit_GroupBox, s.label, QString::fromUtf8(s.def));
        r.combo = named<QComboBox>(unit_GroupBox, s.combo);
        r.base = label(unit_GroupBox, s.base, QString::fromUtf8(s.baseText));
        r.factor = named<QLineEdit>(unit_GroupBox, s.factor);
        r.factor->setReadOnly(true);
        r.unitLbl = label(unit_GroupBox, s.unitLbl, QStringLiteral("...."));
        r.decimals = decimalsBox(unit_GroupBox, s.decimals);
        QWidget* cells[] = {r.name, r.combo, r.base, r.factor, r.unitLbl, r.decimals};
        for (int c = 0; c < 6; ++c)
            grid->addWidget(cells[c], i + 1, c);
        // activated fires when the user picks an item, not on setCurrentIndex, so filling the
        // controls runs no handler. The lambdas keep the index and look the row up again when they
        // run.
        connect(r.combo, &QComboBox::activated, this, [this, i] { unitChosen(rows[i]); });
        connect(r.decimals, &QComboBox::activated, this, [this, i] { decimalsChanged(&rows[i]); });
    }
    for (const char* item : kTemperatureItems)
        rows[kTemperature].combo->addItem(QString::fromUtf8(item));

    QGridLayout* ugrid = group(this, {"user_unit", "User defined Units", "conversion_lbl2", "decimal_lbl2", 4},
                               user_unit, conversion_lbl2, decimal_lbl2);
    for (int i = 0; i < kUserRowCount; ++i) {
        const UserRowSpec& s = kUserRows[i];
        UserRow& r = userRows[i];
        r.kind = s.kind;
        r.name = label(user_unit, s.label, QString::fromUtf8(s.def));
        r.nameEd = named<QLineEdit>(user_unit, s.nameEd);
        r.base = label(user_unit, s.base, QString::fromUtf8(s.baseText));
        r.factor = named<QLineEdit>(user_unit, s.factor);
        r.decimals = decimalsBox(user_unit, s.decimals);
        QWidget* cells[] = {r.name, r.nameEd, r.base, r.factor, r.decimals};
        for (int c = 0; c < 5; ++c)
            ugrid->addWidget(cells[c], i + 1, c);
        input_fields::attach(r.factor, input_fields::signed_decimal_KeyPress, true);
        connect(r.factor, &QLineEdit::returnPressed, this, [this, i] { userFactorEntered(userRows[i]); });
        // nullptr says that no unit row is concerned; decimalsChanged then just takes over the
        // contents of all the boxes.
        connect(r.decimals, &QComboBox::activated, this, [this] { decimalsChanged(nullptr); });
    }
    gravity_ed = named<QLineEdit>(user_unit, "gravity_ed");
    input_fields::attach(gravity_ed, input_fields::signed_decimal_KeyPress, true);
    Label1 = label(user_unit, "Label1", QStringLiteral("m/s2"));
    ugrid->addWidget(label(user_unit, "gravity_lbl", QStringLiteral("g =")), kUserRowCount + 1, 2);
    ugrid->addWidget(gravity_ed, kUserRowCount + 1, 3);
    ugrid->addWidget(Label1, kUserRowCount + 1, 4);

    auto* head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(remark_lbl, 1);
    head->addWidget(init_btn);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(ok_btn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(unit_GroupBox);
    layout->addWidget(user_unit);
    layout->addLayout(foot);

    connect(ok_btn, &QPushButton::clicked, this, &Tunit_Form::okClicked);
    connect(init_btn, &QPushButton::clicked, this, &Tunit_Form::initClicked);
    // Both conductivity rows start disabled and stay so until a caller allows them.
    set_device_allows_conductivity(false);
}

// The dictionary must be loaded first, since the tr_ calls below look their texts up in it. Keys
// and English defaults of the row names come from the same tables that built the rows.
void Tunit_Form::renameGUI()
{
    TTranslator::getInstance().setLanguage(TIniHandler::getInstance().Language());
    unit_GroupBox->setTitle(tr_("Units", "Units"));
    for (int i = 0; i < kRowCount; ++i)
        rows[i].name->setText(tr_(kRows[i].key, kRows[i].def));
    for (int i = 0; i < kUserRowCount; ++i)
        userRows[i].name->setText(tr_(kUserRows[i].key, kUserRows[i].def));
    for (QLabel* l : {conversion_lbl, conversion_lbl2})
        l->setText(tr_("Conversion", "Conversion"));
    for (QLabel* l : {decimal_lbl, decimal_lbl2})
        l->setText(tr_("Decimals", "Decimals"));
    user_unit->setTitle(tr_("user_unit", "User defined Units"));
    ok_btn->setText(tr_("OK", "OK"));
}

// This only locks the widgets. The conductivity rows still take part in the checks of okClicked,
// and their units are still written by commitCopy.
void Tunit_Form::set_device_allows_conductivity(bool allowed)
{
    const Row& r = rows[kConductivity];
    const UserRow& u = userRows[kUserConductivity];
    for (QWidget* w : std::initializer_list<QWidget*>{r.name, r.combo, r.base, r.factor, r.unitLbl, r.decimals, u.name,
                                                      u.nameEd, u.base, u.factor, u.decimals})
        w->setEnabled(allowed);
}

// ---------------------------------------------------------------- units

namespace {

// Gives the singleton's own list, not a copy. Conductivity leaves the switch by break, so the last
// return serves it and every path yields a value.
const T_UnitList& storedList(TUnitKind kind)
{
    const auto& units = T_PHYSICAL_UNITS::getInstance();
    switch (kind) {
    case TUnitKind::Pressure: return units._pressure_units();
    case TUnitKind::Length: return units._length_units();
    case TUnitKind::Temperature: return units._temperature_units();
    case TUnitKind::Conductivity: break;
    }
    return units._conductivity_units();
}

// Temperature has no user-defined unit and would end up at the conductivity slot, so callers must
// leave that kind out, as commitCopy and initClicked do.
TUnitSlot userSlot(TUnitKind kind)
{
    if (kind == TUnitKind::Pressure)
        return TUnitSlot::UserPressure;
    if (kind == TUnitKind::Length)
        return TUnitSlot::UserLength;
    return TUnitSlot::UserConductivity;
}

const T_UNIT& storedUserUnit(TUnitKind kind)
{
    return T_PHYSICAL_UNITS::getInstance().unit(userSlot(kind));
}

// The single unit of a set for a quantity.
TUnitSlot setSlot(bool viewer, TUnitKind kind)
{
    // Both arrays are indexed by the number of the kind, so their order has to follow TUnitKind:
    // Pressure at 0, Length at 1, Temperature at 2, Conductivity at 3.
    static constexpr TUnitSlot programming[] = {TUnitSlot::SelPressure, TUnitSlot::SelLength, TUnitSlot::SelTemp,
                                                TUnitSlot::SelConductivity};
    static constexpr TUnitSlot viewers[] = {TUnitSlot::ViewerPressure, TUnitSlot::ViewerLength, TUnitSlot::ViewerTemp,
                                            TUnitSlot::ViewerConductivity};
    return (viewer ? viewers : programming)[static_cast<std::size_t>(kind)];
}

constexpr TUnitKind kKinds[] = {TUnitKind::Pressure, TUnitKind::Length, TUnitKind::Temperature,
                                TUnitKind::Conductivity};

std::size_t at(TUnitKind kind)
{
    return static_cast<std::size_t>(kind);
}

} // namespace

// The pointer leads into the singleton, so a unit read through it is the one stored at that
// moment; tellMainWindow relies on this. nullptr means that the dialog works for no set.
const T_UNIT* Tunit_Form::storedSetUnit(TUnitKind kind) const
{
    if (f_set == TUnitSet::None)
        return nullptr;
    return &T_PHYSICAL_UNITS::getInstance().unit(setSlot(f_set == TUnitSet::Viewer, kind));
}

// Copies by value, so the snapshot keeps its state when the singleton changes later. Without a set
// the four entries stay default units.
std::array<T_UNIT, 4> Tunit_Form::setUnitsNow() const
{
    std::array<T_UNIT, 4> now{};
    for (TUnitKind k : kKinds)
        if (const T_UNIT* u = storedSetUnit(k))
            now[at(k)] = *u;
    return now;
}

// The units themselves are copied, not the pointers in the stored entries, so edits stay inside
// the dialog until commitCopy. f_unit points into f_lists and is reset because refilling the lists
// makes old pointers invalid.
void Tunit_Form::takeCopy()
{
    for (TUnitKind k : kKinds) {
        f_lists[at(k)].clear();
        for (const T_UnitEntry& e : storedList(k))
            f_lists[at(k)].push_back(*e.unit);
    }
    f_set_units = setUnitsNow();
    f_unit = nullptr;
}

// The copy goes into the singleton: the decimals of every list entry, the
// user-defined units whole and the chosen units of the caller's set.
void Tunit_Form::commitCopy()
{
    // This has to come first: it reads the unit tables anew and would overwrite decimals and
    // user-defined units written before it.
    if (f_init)
        commitBuiltinTables();
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    for (TUnitKind k : kKinds) {
        const std::vector<T_UNIT>& copy = f_lists[at(k)];
        // The stored list is asked for after a possible reset, when its length may have changed.
        // The smaller of the two sizes keeps i inside both lists.
        const std::size_t n = std::min(storedList(k).size(), copy.size());
        for (std::size_t i = 0; i < n; ++i)
            units.set_list_decimals(k, i, copy[i]._decimal());
        // The last entry of a copied list is the user-defined unit, except for temperature, which
        // has none. back() needs a list that is not empty.
        if (k != TUnitKind::Temperature && !copy.empty())
            units.set_unit(userSlot(k), copy.back());
        if (f_set != TUnitSet::None)
            units.set_unit(setSlot(f_set == TUnitSet::Viewer, k), f_set_units[at(k)]);
    }
}

// After "Init": the built-in tables go to the configuration and are read anew; the
// chosen units of both sets stay as they are (the dialog's own set follows its copy).
void Tunit_Form::commitBuiltinTables()
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    // Two sets of four kinds make eight units. They are held by value, because references into the
    // singleton would show the new contents after init_units.
    std::vector<std::pair<TUnitSlot, T_UNIT>> kept;
    for (bool viewer : {false, true})
        for (TUnitKind k : kKinds)
            kept.emplace_back(setSlot(viewer, k), units.unit(setSlot(viewer, k)));
    TIniHandler::getInstance().init_physical_units();
    units.init_units();
    for (const auto& [slot, unit] : kept)
        units.set_unit(slot, unit);
}

// The counterpart of storedSetUnit for the dialog's copy: writing through this pointer changes
// nothing stored. It is nullptr without a set, so callers test it first.
T_UNIT* Tunit_Form::setUnit(TUnitKind kind)
{
    return f_set == TUnitSet::None ? nullptr : &f_set_units[at(kind)];
}

// Gives the last entry for editing in place. It is not meant for temperature, whose last entry is
// an ordinary unit. The reference holds only until the list is filled again.
T_UNIT& Tunit_Form::userUnit(TUnitKind kind)
{
    std::vector<T_UNIT>& list = f_lists[at(kind)];
    // The singleton always ends these lists with the user-defined unit.
    if (list.empty())
        list.push_back(storedUserUnit(kind));
    return list.back();
}

// Temperature is found by name, because its combo is filled from kTemperatureItems and not from
// the list. The other combos are filled from f_lists entry by entry, so item 2 of the combo is
// entry 2 of the list. No selection, index -1, gives nullptr.
T_UNIT* Tunit_Form::entryOf(const Row& row)
{
    std::vector<T_UNIT>& list = f_lists[at(row.kind)];
    if (row.kind == TUnitKind::Temperature) {
        for (T_UNIT& u : list)
            if (u._namen() == row.combo->currentText())
                return &u;
        return nullptr;
    }
    const int index = row.combo->currentIndex();
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[std::size_t(index)] : nullptr;
}

// Looks up the text and not the current index, so a typed number counts even if nothing was
// picked: "3" is found at index 3, which is also its value. An empty text or one that equals no
// item gives nullopt.
std::optional<int> Tunit_Form::decimalsOf(const QComboBox* box) const
{
    const int index = box->findText(box->currentText());
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

// ---------------------------------------------------------------- filling

void Tunit_Form::fillControls()
{
    // The first pass puts each list into its combo and shows the first entry, which remains if no
    // chosen unit is found below. Temperature is left out because buildControls has already added
    // its fixed items.
    for (Row& r : rows) {
        if (r.kind == TUnitKind::Temperature)
            continue;
        // The copy's names: after "Init" they are the built-in ones, not yet the stored ones.
        std::vector<T_UNIT>& list = f_lists[at(r.kind)];
        r.combo->clear();
        for (const T_UNIT& u : list)
            r.combo->addItem(u._namen());
        r.combo->setCurrentIndex(0);
        if (list.empty())
            continue;
        f_unit = &list.front();
        r.factor->setText(FloatToStr(f_unit->_factor()));
        showDecimals(r.decimals, f_unit->_decimal());
    }
    // The second pass looks for the chosen unit by name. Factor and decimals come from the chosen
    // unit itself and not from the list entry of that name, since the two are separate copies and
    // may differ.
    for (Row& r : rows) {
        const T_UNIT* chosen = setUnit(r.kind);
        const int index = chosen ? r.combo->findText(chosen->_namen()) : -1;
        if (index < 0)
            continue;
        r.combo->setCurrentIndex(index);
        r.factor->setText(FloatToStr(chosen->_factor()));
        showDecimals(r.decimals, chosen->_decimal());
        r.unitLbl->setText(r.combo->itemText(index));
        if (r.kind == TUnitKind::Temperature)
            r.base->setText(temperatureBase(chosen->_namen()));
    }
    for (UserRow& r : userRows) {
        const T_UNIT& u = userUnit(r.kind);
        r.nameEd->setText(u._namen());
        r.factor->setText(FloatToStr(u._factor()));
        showDecimals(r.decimals, u._decimal());
    }
    gravity_ed->setText(FloatToStr(TIniHandler::getInstance().G()));
}

// Without a set the window keeps the title "UNITS" from the constructor and shows neither remark
// nor picture.
void Tunit_Form::setCaptionAndPicture()
{
    struct Look {
        const char* captionKey;
        const char* caption;
        const char* picture;
        const char* remarkKey;
        const char* remark;
    };
    static constexpr Look kProgramming{"unit_logger", "Units used for Logger and programming", "/img/logger_pgm.bmp",
                                       "remark1", "Please select units used for Logger & Programming"};
    static constexpr Look kViewer{"unit_viewer", "Units used for Viewer", "/img/viewer.bmp", "remark2",
                                  "Please select units used for Viewer"};
    if (f_set == TUnitSet::None)
        return;
    const Look& look = f_set == TUnitSet::Programming ? kProgramming : kViewer;
    setWindowTitle(tr_(look.captionKey, look.caption));
    remark_lbl->setText(tr_(look.remarkKey, look.remark));
    // A missing picture leaves the place empty; the dialog still opens.
    const QString picture = platform::programFolder() + QString::fromLatin1(look.picture);
    if (QFile::exists(picture))
        Image1->setPixmap(QPixmap(picture));
}

// ---------------------------------------------------------------- handlers

void Tunit_Form::refuse(QWidget* field, const QString& name)
{
    const QString text = tr_("unitFieldInvalid", "Please enter a number greater than 0 in \"%1\".").arg(name);
    TmsgDialog::createDialog(text, mtError, {mbOk}, TmsgDialog::kWidth, TmsgDialog::kHeight, this);
    field->setFocus();
}

// A text with a single reading or none gets the general message of refuse. One that can be read as
// two different numbers gets the wording of EditRefusal, which receives the text itself.
void Tunit_Form::refuseText(QLineEdit* field, const QString& name)
{
    if (!EditTwoReadings(field->text())) {
        refuse(field, name);
        return;
    }
    TmsgDialog::createDialog(EditRefusal(name, field->text()), mtError, {mbOk}, TmsgDialog::kWidth,
                             TmsgDialog::kHeight, this);
    field->setFocus();
}

// The group title goes in front because both groups have rows of the same name: "Units: Pressure"
// and "User defined Units: Pressure" tell the user which one is meant.
QString Tunit_Form::fieldName(const QLabel* rowLabel, const QWidget* group) const
{
    const auto* box = qobject_cast<const QGroupBox*>(group);
    return (box ? box->title() + QStringLiteral(": ") : QString()) + rowLabel->text();
}

// Shows the entry in its row and copies it whole over the set's chosen unit, so name, factor and
// decimals change together. Only the dialog's copy is touched. userFactorEntered also calls this
// to refresh a row.
void Tunit_Form::unitChosen(Row& row)
{
    T_UNIT* entry = entryOf(row);
    if (!entry)
        return;
    f_unit = entry;
    row.factor->setText(FloatToStr(entry->_factor()));
    row.unitLbl->setText(row.combo->currentText());
    showDecimals(row.decimals, entry->_decimal());
    T_UNIT* chosen = setUnit(row.kind);
    if (chosen)
        *chosen = *entry;
    if (row.kind == TUnitKind::Temperature)
        row.base->setText(temperatureBase((chosen ? chosen : entry)->_namen()));
}

// Every change goes to the main window, if there is one; the graph hears only of length and
// pressure. Without a set there is no stored unit to read, and change.after stands in.
void Tunit_Form::tellMainWindow(const T_UnitChange& change)
{
    if (f_main)
        f_main->programming_unit_changed(change);
    // The graph takes the unit as the main window left it: mWs takes the factor of its density there.
    const T_UNIT* now = storedSetUnit(change.kind);
    const T_UNIT& unit = now ? *now : change.after;
    const double factor = unit._factor();
    if (change.kind == TUnitKind::Length && f_graph)
        f_graph->set_length_unit(factor, unit._namen());
    // The factor counts units per bar, so the air pressure in bar times the factor is the same
    // pressure in the new unit. With a factor of 1000, a pressure of 1 bar becomes 1000.
    if (change.kind == TUnitKind::Pressure && f_graph)
        f_graph->set_pressure_unit(factor, unit._namen(), fixed(kTypicalAirPressureBar * factor, unit._decimal()));
}

// However the dialog ends, the windows of the programming set show what the
// units are now: changed by OK, or not at all.
void Tunit_Form::done(int result)
{
    // accept and reject both lead here, so the comparison below runs for either. f_shown and
    // f_shown_g are brought up to date on the way, so a later run reports only new differences.
    QDialog::done(result);
    if (f_set != TUnitSet::Programming) {
        // g is shared: a new one changes what the programming set's "mWs" means.
        const double g = TIniHandler::getInstance().G();
        // The callback is optional, so it is tested before the call, and it runs only if g differs
        // from the value last seen.
        if (g != f_shown_g && T_PHYSICAL_UNITS::getInstance().gravity_changed)
            T_PHYSICAL_UNITS::getInstance().gravity_changed();
        f_shown_g = g;
        return;
    }
    const std::array<T_UNIT, 4> now = setUnitsNow();
    bool pressureTold = false;
    for (TUnitKind k : kKinds)
        if (!(now[at(k)] == f_shown[at(k)])) {
            const T_UnitChange change{k, f_shown[at(k)], now[at(k)]};
            f_shown[at(k)] = now[at(k)];
            pressureTold = pressureTold || k == TUnitKind::Pressure;
            tellMainWindow(change);
        }
    // The mWs factor depends on g: a new g alone is a change of the pressure unit's meaning.
    const double g = TIniHandler::getInstance().G();
    if (g != f_shown_g) {
        f_shown_g = g;
        // Before and after are the same unit here. If g goes from 9.80 to 9.81 and no unit
        // changes, the loop above reports nothing and this sends one pressure change. If the loop
        // has already told of the pressure, a second notice is left out.
        if (!pressureTold)
            tellMainWindow({TUnitKind::Pressure, now[at(TUnitKind::Pressure)], now[at(TUnitKind::Pressure)]});
    }
}

// row is null for the user-defined rows. For a unit row the list entry gets the decimals too, so a
// built-in unit shows them again when it is chosen later; takeOverDecimals reaches only the set's
// chosen unit and the user-defined units.
void Tunit_Form::decimalsChanged(Row* row)
{
    if (row) {
        T_UNIT* entry = entryOf(*row);
        const std::optional<int> decimals = decimalsOf(row->decimals);
        if (!decimals) {
            refuse(row->decimals, fieldName(row->name, unit_GroupBox));
            return;
        }
        if (entry)
            entry->_decimal(*decimals);
    }
    takeOverDecimals();
}

// Changes no unit and stops at the first bad box, so the user sees one message at a time. After a
// true result decimalsOf has a value for every box.
bool Tunit_Form::decimalsValid()
{
    for (const Row& r : rows)
        if (!decimalsOf(r.decimals)) {
            refuse(r.decimals, fieldName(r.name, unit_GroupBox));
            return false;
        }
    for (const UserRow& r : userRows)
        if (!decimalsOf(r.decimals)) {
            refuse(r.decimals, fieldName(r.name, user_unit));
            return false;
        }
    return true;
}

// All boxes are checked before the first is written, so a refusal here changes no unit. The check
// is also what allows decimalsOf to be dereferenced below.
bool Tunit_Form::takeOverDecimals()
{
    if (!decimalsValid())
        return false;
    for (const Row& r : rows)
        if (T_UNIT* u = setUnit(r.kind))
            u->_decimal(*decimalsOf(r.decimals));
    for (const UserRow& r : userRows)
        userUnit(r.kind)._decimal(*decimalsOf(r.decimals));
    return true;
}

void Tunit_Form::userFactorEntered(UserRow& row)
{
    // Enter in an empty field changes nothing and brings no message.
    if (row.factor->text().isEmpty())
        return;
    const std::optional<double> factor = positiveFactor(EditValue(row.factor->text()));
    if (!factor) {
        refuseText(row.factor, fieldName(row.name, user_unit));
        return;
    }
    T_UNIT& user = userUnit(row.kind);
    user._factor(*factor);
    f_unit = &user;
    // The user-defined unit is the last item of its combo, index 5 of 6 items. A unit row that has
    // it selected is filled again, so the factor shown and the set's chosen unit follow the new
    // value.
    for (Row& r : rows)
        if (r.kind == row.kind && r.combo->currentIndex() == r.combo->count() - 1)
            unitChosen(r);
}

void Tunit_Form::okClicked()
{
    // If taking over or saving throws, accept is not reached: the message appears and the dialog
    // stays open.
    try {
        // Every edit is checked before anything is taken over.
        std::array<double, kUserRowCount> factors{};
        for (int i = 0; i < kUserRowCount; ++i) {
            const std::optional<double> f = positiveFactor(EditValue(userRows[i].factor->text()));
            if (!f) {
                refuseText(userRows[i].factor, fieldName(userRows[i].name, user_unit));
                return;
            }
            factors[i] = *f;
        }
        if (!decimalsValid())
            return;
        // A g with two readings is asked again; one that is no number at all, or outside the
        // bounds, becomes the standard g without a word.
        if (EditTwoReadings(gravity_ed->text())) {
            refuseText(gravity_ed, QStringLiteral("g"));
            return;
        }

        // Name and factor are taken from the edits themselves, so they count even if Enter was
        // never pressed in them.
        for (int i = 0; i < kUserRowCount; ++i) {
            T_UNIT& user = userUnit(userRows[i].kind);
            user._namen(userRows[i].nameEd->text());
            user._factor(factors[i]);
            // A set that has the user-defined unit chosen keeps its copy in step.
            for (const Row& r : rows)
                if (r.kind == userRows[i].kind && r.combo->currentIndex() == r.combo->count() - 1)
                    if (T_UNIT* chosen = setUnit(r.kind))
                        *chosen = user;
        }
        // This follows the loop because copying the user-defined unit over the chosen one also
        // copied its decimals; here the chosen unit gets back those of its own row. It must
        // precede commitCopy, which stores the result.
        takeOverDecimals();
        commitCopy();
        T_PHYSICAL_UNITS::getInstance().save_selected_units();
        // An empty field leaves the stored g as it is. The bounds are exclusive, so a value equal
        // to kGravityLow or kGravityHigh counts as outside. g has to be set before accept, because
        // done compares it with f_shown_g.
        if (!gravity_ed->text().isEmpty()) {
            const std::optional<double> g = EditValue(gravity_ed->text());
            const bool inRange = g && *g > kGravityLow && *g < kGravityHigh;
            TIniHandler::getInstance().G(inRange ? *g : kStandardGravity);
        }
        accept();
    } catch (const std::exception& e) {
        TmsgDialog::createDialog(QString::fromLocal8Bit(e.what()), mtError, {mbOk}, TmsgDialog::kWidth,
                                 TmsgDialog::kHeight, this);
    }
}

void Tunit_Form::initClicked()
{
    // The built-in tables go into the copy only: OK takes them over, any other end drops them.
    // The programming set returns to its built-in units; the viewer set keeps its stored units.
    for (TUnitKind k : kKinds) {
        std::vector<T_UNIT> list = TIniHandler::builtin_units(k);
        // "mWs" stays the water the programming pages hold, not the table's.
        T_PHYSICAL_UNITS::getInstance().follow_mws_factor(list);
        // userUnit, entryOf and commitCopy expect the user-defined unit as the last entry, so it
        // is added to the built-in ones again. It comes from the singleton, so edits to it that
        // were not confirmed by OK are dropped.
        if (k != TUnitKind::Temperature)
            list.push_back(storedUserUnit(k));
        // The first entry of each built-in list becomes the chosen unit of the programming set.
        // The viewer set goes back to what is stored, which drops choices made since the dialog
        // opened. Without a set neither branch writes.
        if (f_set == TUnitSet::Programming)
            f_set_units[at(k)] = list.front();
        else if (const T_UNIT* stored = storedSetUnit(k))
            f_set_units[at(k)] = *stored;
        f_lists[at(k)] = std::move(list);
    }
    // The old lists have been replaced, so a pointer into them must not survive.
    f_unit = nullptr;
    // Tells commitCopy to reset the stored tables before it writes the copy; until OK this flag is
    // the only trace of the reset outside the copied units and the controls.
    f_init = true;
    fillControls();
}
