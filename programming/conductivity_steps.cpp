/*
 * Builds the dialogs that gather a calibration method, a measuring range, a reference value and a
 * temperature coefficient. The windows do not open one another: a caller fills one through its
 * setters, shows it, and reads its getters after it closes with mrOk or mrCancel. The free
 * functions of cond_steps hold the number rules, so the windows only pass them edit text and show
 * the outcome. A reference is checked on each keystroke and switches Next on or off, while a
 * coefficient is checked when the closing button is pressed. Translated captions are mostly set in
 * showEvent; the reminder composes its labels in _wert, which therefore has to run before it is
 * shown.
 */
#include "programming/conductivity_steps.h"

#include "programming/named_widgets.h"
#include "programming/texts.h"

#include "core/FormatSettings.h"
#include "core/input_fields.h"
#include "platform/prompt.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using named_widgets::make;
using named_widgets::makeText;

namespace cond_steps {

namespace {
// In mS/cm and ascending, indexed by range - 1. The order matters: check_reference takes the entry
// before a range's own as that range's lower bound.
constexpr double upperLimits[4] = {0.2, 2, 20, 200};
// The same limits in uS/cm, row for row with limitTexts: 0.2 mS/cm is 200 uS/cm. A changed limit
// has to be changed in the three arrays together.
const char* const radioTexts[4] = {" 0...200 uS/cm", " 0...2000 uS/cm", " 0...20000 uS/cm", " 0...200000 uS/cm"};
const char* const limitTexts[4] = {"(0.2 mS/cm)", "(2 mS/cm)", "(20 mS/cm)", "(200 mS/cm)"};
// Both ends are allowed. The refusal text and the two "( 0 ... 20 %/K )" labels spell these
// numbers out, so they have to follow any change here.
constexpr double minCoefficient = 0, maxCoefficient = 20; // %/K, as the windows say
} // namespace

// The 0 for an unknown range also protects the array from an index outside 0..3.
double range_upper_limit(int range)
{
    return range >= 1 && range <= 4 ? upperLimits[range - 1] : 0;
}

// Both limits belong to the range: range 2 takes 0.2 and 2 as well as what lies between, refuses 3
// as above its upper limit and 0.1 as below its lower one. Neighbouring ranges therefore share
// their common limit, so 2 is valid in range 2 and in range 3. The result starts out invalid, and
// just the last branch turns it valid.
ReferenceCheck check_reference(int range, const QString& text)
{
    ReferenceCheck c;
    const std::optional<double> v = EditValue(text);
    if (!v) {
        // Kept in sight and asked again in the shape wanted, empty included: a reference the user
        // never typed (the range's limit in its place) would calibrate the sensor wrongly.
        c.no_value = true;
        // The field is named with the same translation key as the title of its group box, so the
        // hint and the window use the same words.
        c.hint = EditRefusal(translated("cond_at_25", "Conductivity of the reference solution @ 25°C"), text);
        return c;
    }
    c.value = *v;
    // Without a known range the number is handed back but stays invalid with an empty hint. This
    // also guards the two array reads below.
    if (range < 1 || range > 4)
        return c;
    const double upper = upperLimits[range - 1];
    // Range 1 has no entry before it, so its lower bound is 0; that 0 itself is refused by the <=
    // test below, unlike the lower limits of the other ranges.
    const double lower = range == 1 ? 0.0 : upperLimits[range - 2];
    const QString shown = EditText(*v, 3);
    if (*v > upper)
        c.hint = shown + QStringLiteral(" > %1 ms/cm!").arg(FloatToStr(upper));
    else if (range == 1 && *v <= 0) // a pasted 0 or negative reference would give the sensor a gain of 0 or below
        c.hint = shown + QStringLiteral(" <= 0 ms/cm!");
    else if (range > 1 && *v < lower)
        c.hint = shown + QStringLiteral(" < %1 ms/cm!").arg(FloatToStr(lower));
    else
        c.valid = true;
    return c;
}

// The value in `last` is returned as it stands, without the range test, so an emptied edit passes
// even if the value set earlier lies outside 0..20. With last = 2, blank text gives 2, "0" and
// "20" give themselves, and "25" gives nothing.
std::optional<double> temperature_coefficient_entry(const QString& text, double last)
{
    // Blank text has to be sorted out before EditValue, since below this point a text without a
    // value is a refusal.
    if (text.trimmed().isEmpty())
        return last;
    const std::optional<double> v = EditValue(text);
    // The finite test is needed beside the limits: a NaN is neither below 0 nor above 20 and would
    // slip through both comparisons.
    if (!v || !std::isfinite(*v) || *v < minCoefficient || *v > maxCoefficient)
        return std::nullopt;
    return v;
}

QString temperature_coefficient_refusal()
{
    return translated("coeff_range", "The temperature coefficient must be a number from 0 to 20 %/K") +
           QStringLiteral(" !");
}

} // namespace cond_steps

namespace {

// OK only for an entry in the window's own range.
void refuse_unless_coefficient(QWidget* window, QLineEdit* edit, const QString& field, double last,
                               const std::function<void()>& accept)
{
    // This asks whether the optional holds a value, not whether the value is nonzero, so an entry
    // of 0 %/K is accepted.
    if (cond_steps::temperature_coefficient_entry(edit->text(), last)) {
        accept();
        return;
    }
    // A text that is no number is asked again by name in the shape wanted; only a number hears of the range.
    const QString why = EditValue(edit->text()) ? cond_steps::temperature_coefficient_refusal()
                                                : EditRefusal(field, edit->text());
    // The window stays open with the refused text still in the edit, and the focus goes back there
    // once the message has been answered. `accept` is not run on this path.
    platform::messageBox(window, QString(), why, platform::PromptIcon::Error);
    edit->setFocus();
}

// Simple drawings stand in for the artwork: a beaker with the sensor, and a scale.
QPixmap beaker(bool sensorIn, bool chosen)
{
    QPixmap pm(96, 96);
    // A new QPixmap has undefined content, so it is filled before anything is painted on it.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor liquid = chosen ? QColor(120, 180, 240) : QColor(200, 200, 200);
    p.setBrush(liquid);
    p.setPen(Qt::NoPen);
    p.drawRect(18, 44, 60, 40);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // Three strokes only, left wall, floor and right wall: a polyline does not close itself, which
    // leaves the beaker open at the top.
    p.drawPolyline(QPolygon({{16, 20}, {16, 86}, {80, 86}, {80, 20}}));
    // The liquid reaches from y = 44 to 84. A sensor ending at 78 is immersed, one ending at 36
    // hangs 8 pixels above the surface.
    const int bottom = sensorIn ? 78 : 36;
    p.setBrush(chosen ? QColor(90, 90, 90) : QColor(160, 160, 160));
    p.drawRect(42, 4, 12, bottom - 4);
    return pm;
}

// Arc, tick marks and needle share the centre (48, 56); moving one of them means moving the
// others. The chosen state changes colours alone, not the shape.
QPixmap scale(bool chosen)
{
    QPixmap pm(96, 96);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(chosen ? Qt::black : Qt::gray, 2));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so 180
    // * 16 draws the upper half of the circle.
    p.drawArc(12, 20, 72, 72, 0, 180 * 16);
    for (int i = 0; i <= 4; ++i) {
        // Five ticks, 45 degrees apart. The sine is subtracted because y grows downwards: i = 2
        // gives a line from (48, 26) up to (48, 20), the top of the arc.
        const double a = M_PI * i / 4.0;
        p.drawLine(QPointF(48 + 30 * std::cos(a), 56 - 30 * std::sin(a)),
                   QPointF(48 + 36 * std::cos(a), 56 - 36 * std::sin(a)));
    }
    p.setPen(QPen(chosen ? Qt::red : Qt::gray, 3));
    p.drawLine(48, 56, 70, 34);
    return pm;
}

// Pushes the buttons to the right edge in the order given. A null button is left out, which is how
// a window with a single button uses it. The row has no parent yet, so the caller has to add it to
// a layout, which then owns it.
QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : {a, b})
        if (button)
            row->addWidget(button);
    return row;
}

void setFrameColour(QFrame* f, const QColor& c)
{
    // The selector names this one frame, so the border does not spread to other QFrame widgets
    // inside it. The frame must already have its object name when this runs.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 3px solid %2; }").arg(f->objectName(), c.name()));
}

} // namespace

// ---- method ----

Tselect_calibration_process_Form::Tselect_calibration_process_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("select_calibration_process_Form"));
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    // Builds one framed choice, picture above radio button. The pointers come in by reference, so
    // the same code fills the members of either side.
    auto choice = [&](QFrame*& frame, const char* frameName, QPushButton*& img, const char* imgName,
                      QRadioButton*& radio, const char* radioName) {
        frame = make<QFrame>(this, frameName);
        auto* v = new QVBoxLayout(frame);
        img = make<QPushButton>(frame, imgName);
        img->setFlat(true);
        img->setIconSize(QSize(96, 96));
        radio = make<QRadioButton>(frame, radioName);
        v->addWidget(img, 0, Qt::AlignCenter);
        v->addWidget(radio);
        choices->addWidget(frame);
    };
    choice(Shape1, "Shape1", range_img, "range_img", sel_range_Radio, "sel_range_Radio");
    choice(Shape2, "Shape2", cell_img, "cell_img", sel_cell_Radio, "sel_cell_Radio");
    layout->addLayout(choices);
    ok_btn = make<QPushButton>(this, "ok_btn");
    cancel_btn = make<QPushButton>(this, "cancel_btn");
    layout->addLayout(buttonRow(ok_btn, cancel_btn));
    // One choice asked: Enter on it is OK.
    ok_btn->setDefault(true);
    // The two choices sit in their own frames: one group keeps them exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(sel_range_Radio);
    group->addButton(sel_cell_Radio);
    // Checked before toggled is connected, so this does not draw anything yet; the show_choice
    // call at the end of the constructor draws the first state.
    sel_range_Radio->setChecked(true);
    // A click on the picture is passed on as a click on its radio button, so both ways of choosing
    // run through the same toggled signal.
    connect(range_img, &QPushButton::clicked, sel_range_Radio, &QRadioButton::click);
    connect(cell_img, &QPushButton::clicked, sel_cell_Radio, &QRadioButton::click);
    // Listening to one radio button is enough: the pair is exclusive, so this one toggles whenever
    // the choice changes in either direction.
    connect(sel_range_Radio, &QRadioButton::toggled, this, [this] { show_choice(); });
    connect(ok_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    show_choice();
}

// Read from the radio button itself, so there is no second copy of the choice to keep in step. It
// is true until the user picks the cell constant.
bool Tselect_calibration_process_Form::_calib_method() const
{
    return sel_range_Radio->isChecked();
}

// Redraws both sides from the one radio state, so exactly one frame is red and one picture is in
// its chosen colours.
void Tselect_calibration_process_Form::show_choice()
{
    const bool range = sel_range_Radio->isChecked();
    setFrameColour(Shape1, range ? Qt::red : QColor(192, 192, 192));
    setFrameColour(Shape2, range ? QColor(192, 192, 192) : Qt::red);
    range_img->setIcon(scale(range));
    cell_img->setIcon(beaker(true, !range));
}

// The captions are looked up at each showing instead of once in the constructor, so a window that
// is kept and shown again takes the texts valid at that moment.
void Tselect_calibration_process_Form::showEvent(QShowEvent* e)
{
    setWindowTitle(translated("calib_method", "Calibrating Cell-Constant or a selected Measuring Range"));
    ok_btn->setText(translated("OK", "OK"));
    cancel_btn->setText(translated("cancel", "Cancel"));
    sel_range_Radio->setText(translated("sel_range_Radio", "Calibrate Sensor for a selected Measuring Range"));
    sel_cell_Radio->setText(translated("sel_cell_Radio", "Calibrate Cell-Constant"));
    QDialog::showEvent(e);
}

// ---- range ----

Tselect_meas_range_conductivity_Form::Tselect_meas_range_conductivity_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("select_meas_range_conductivity_Form"));
    auto* layout = new QVBoxLayout(this);
    sel_meas_range_to_calibrate = make<QLabel>(this, "sel_meas_range_to_calibrate");
    layout->addWidget(sel_meas_range_to_calibrate);
    auto* box = make<QGroupBox>(this, "range_box");
    auto* grid = new QGridLayout(box);
    range_title = make<QLabel>(box, "range_title");
    grid->addWidget(range_title, 0, 0, 1, 3);
    for (int i = 0; i < 4; ++i) {
        // Kept in a named variable so that the bytes behind constData() live until the radio
        // button has been made. For i = 0 the name is range1_radio.
        const QByteArray name = "range" + QByteArray::number(i + 1) + "_radio";
        range_radio[i] = make<QRadioButton>(box, name.constData());
        grid->addWidget(range_radio[i], i + 1, 0);
        grid->addWidget(new QLabel(QLatin1String(cond_steps::radioTexts[i]), box), i + 1, 1);
        grid->addWidget(new QLabel(QLatin1String(cond_steps::limitTexts[i]), box), i + 1, 2);
        // The number is captured by value, one per button. clicked is not emitted by setChecked,
        // so _range can set the buttons without coming back here.
        connect(range_radio[i], &QRadioButton::clicked, this, [this, i] { f_range = i + 1; });
    }
    layout->addWidget(box);
    next_btn = make<QPushButton>(this, "next_btn");
    cancel_btn = make<QPushButton>(this, "cancel_btn");
    layout->addLayout(buttonRow(next_btn, cancel_btn));
    // One choice asked: Enter on it goes on.
    next_btn->setDefault(true);
    connect(next_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

// Preselects a range; a value outside 1..4, such as 0, leaves no button checked. f_range keeps the
// value as given, and _range() returns it until a button is clicked.
void Tselect_meas_range_conductivity_Form::_range(int value)
{
    f_range = value;
    for (int i = 0; i < 4; ++i) {
        // Qt does not let the checked button of an exclusive group be unchecked from code. Without
        // lifting exclusivity here, _range(0) after range 2 would leave button 2 checked.
        range_radio[i]->setAutoExclusive(false);
        range_radio[i]->setChecked(value == i + 1);
        range_radio[i]->setAutoExclusive(true);
    }
}

void Tselect_meas_range_conductivity_Form::showEvent(QShowEvent* e)
{
    setWindowTitle(translated("sel_meas_range", "Select Measuring Range"));
    sel_meas_range_to_calibrate->setText(
        translated("sel_meas_range_to_calibrate", "Please select the measuring range to be calibrated"));
    range_title->setText(translated("conductivity_measrange_group", "Measuring Range of the Conductivity Sensor"));
    for (int i = 0; i < 4; ++i)
        range_radio[i]->setText(translated("range", "Range") + QLatin1Char(' ') + QString::number(i + 1));
    next_btn->setText(translated("next", "Next"));
    cancel_btn->setText(translated("cancel", "Cancel"));
    QDialog::showEvent(e);
}

// ---- hint ----

Thint_Form_calibration_conductivity::Thint_Form_calibration_conductivity(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hint_Form_calibration_conductivity"));
    setWindowTitle(QStringLiteral("Information"));
    auto* layout = new QHBoxLayout(this);
    submerse_img = make<QLabel>(this, "submerse_img");
    submerse_img->setPixmap(beaker(true, true));
    layout->addWidget(submerse_img, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    // The loop runs over the addresses of the members, since the labels do not exist yet and each
    // pointer has to be assigned.
    for (QLabel** l : {&info_lbl_1, &info_lbl_2, &info_lbl_3}) {
        // The number is the distance from the first member, so the three labels must stay declared
        // side by side in this order: the third lies 2 further on and becomes info_lbl_3.
        const QByteArray name = "info_lbl_" + QByteArray::number(int(l - &info_lbl_1) + 1);
        *l = make<QLabel>(this, name.constData());
        (*l)->setWordWrap(true);
        column->addWidget(*l);
    }
    next_btn = make<QPushButton>(this, "next_btn");
    cancel_btn = make<QPushButton>(this, "cancel_btn");
    column->addStretch(1);
    column->addLayout(buttonRow(next_btn, cancel_btn));
    // The stretch gives the spare width to the text column, while the picture keeps its own size.
    layout->addLayout(column, 1);
    resize(520, 220);
    connect(next_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

void Thint_Form_calibration_conductivity::showEvent(QShowEvent* e)
{
    // The closing punctuation is added outside the translated text here and in the two labels
    // below, so translations have to leave it out.
    info_lbl_1->setText(translated("calib_info1", "Please submerse the conductivity sensor completely into the "
                                                  "reference solution for the calibration of thesensor") +
                        QLatin1Char('.'));
    info_lbl_2->setText(translated("calib_info2", "It's highly important that the whole area of the sensor is "
                                                  "fully covered with the liquid reference solution") +
                        QLatin1Char('!'));
    info_lbl_3->setText(translated("calib_info3", "If this rule for the calibration of the sensor is not strictly "
                                                  "followed wrong measuring results may result") +
                        QLatin1Char('.'));
    next_btn->setText(translated("next", "Next"));
    cancel_btn->setText(translated("cancel", "Cancel"));
    QDialog::showEvent(e);
}

// ---- reference ----

Tspecify_calib_reference_Form::Tspecify_calib_reference_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("specify_calib_reference_Form"));
    auto* layout = new QVBoxLayout(this);
    auto* refBox = make<QGroupBox>(this, "conductivity_calib_solution_Group");
    auto* rl = new QGridLayout(refBox);
    conductivity_reference_solution_range_title = make<QLabel>(refBox, "conductivity_reference_solution_range_title");
    input_conductivity_calib_solution_ed = make<QLineEdit>(refBox, "input_conductivity_calib_solution_ed");
    rl->addWidget(conductivity_reference_solution_range_title, 0, 0, 1, 2);
    rl->addWidget(input_conductivity_calib_solution_ed, 1, 0);
    rl->addWidget(new QLabel(QStringLiteral("ms/cm"), refBox), 1, 1);
    layout->addWidget(refBox);
    auto* tcBox = make<QGroupBox>(this, "temp_coeff_calib_solution_Group");
    auto* tl = new QGridLayout(tcBox);
    input_temp_coeff_calib_solution_ed = make<QLineEdit>(tcBox, "input_temp_coeff_calib_solution_ed");
    // What the edit shows until the setter puts another value there. f_coefficient is still 0 at
    // this point, so clearing the edit before the setter has been called yields 0, not 0.2.
    input_temp_coeff_calib_solution_ed->setText(QStringLiteral("0.2"));
    temp_coeff_range_lbl = makeText<QLabel>(tcBox, "temp_coeff_range_lbl", QStringLiteral("( 0 ... 20 %/K )"));
    tl->addWidget(input_temp_coeff_calib_solution_ed, 0, 0);
    tl->addWidget(temp_coeff_range_lbl, 0, 1);
    layout->addWidget(tcBox);
    next_btn = make<QPushButton>(this, "next_btn");
    cancel_btn = make<QPushButton>(this, "cancel_btn");
    layout->addStretch(1);
    layout->addLayout(buttonRow(next_btn, cancel_btn));
    resize(460, 260);

    input_fields::attach(input_conductivity_calib_solution_ed, input_fields::unsigned_decimal_KeyPress, true);
    input_fields::attach(input_temp_coeff_calib_solution_ed, input_fields::signed_decimal_KeyPress, true);
    // A top-level window of its own, owned by the dialog. It can lie over the other widgets
    // without taking room in the layout, but it has to be placed in screen coordinates and is
    // taken down in hideEvent.
    hint_window = new QLabel(this, Qt::ToolTip);
    hint_window->setObjectName(QStringLiteral("hint_window"));
    hint_window->setStyleSheet(QStringLiteral("background-color: rgb(255,255,128); border: 1px solid black;"));
    hint_window->setWordWrap(true);
    hint_window->hide();
    // textEdited reports typing but not setText, which is why _range calls validate itself.
    // editingFinished repeats the check when the edit is left or Enter is pressed.
    connect(input_conductivity_calib_solution_ed, &QLineEdit::textEdited, this, [this] { validate(); });
    connect(input_conductivity_calib_solution_ed, &QLineEdit::editingFinished, this, [this] { validate(); });
    // The reference needs no test here, because validate keeps Next disabled while it does not
    // fit. The coefficient has no live check, so it is tested now; f_coefficient is read at the
    // moment of the click.
    connect(next_btn, &QPushButton::clicked, this, [this] {
        refuse_unless_coefficient(this, input_temp_coeff_calib_solution_ed,
                                  translated("temperature_coeff", "Temperature coefficient of calibration solution"),
                                  f_coefficient, [this] { done(platform::mrOk); });
    });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

Tspecify_calib_reference_Form::~Tspecify_calib_reference_Form() = default;

void Tspecify_calib_reference_Form::_range(int range)
{
    f_range = range;
    const double upper = cond_steps::range_upper_limit(range);
    input_conductivity_calib_solution_ed->setText(FloatToStrFixed(upper, 15, 1));
    conductivity_reference_solution_range_title->setText(QStringLiteral("selected range (0..") +
                                                         FloatToStrFixed(upper, 15, 1) + QStringLiteral(" ms/cm )"));
    validate();
}

// Keeps f_reference at the last value that was valid. It can differ from the text in the edit
// while that is refused, but Next is disabled then, so the window cannot be confirmed in that
// state.
void Tspecify_calib_reference_Form::validate()
{
    const cond_steps::ReferenceCheck c =
        cond_steps::check_reference(f_range, input_conductivity_calib_solution_ed->text());
    if (c.valid)
        f_reference = c.value;
    next_btn->setEnabled(c.valid);
    // Before the window is on screen, as when _range is called ahead of showing it, Next is still
    // set but no hint may float over the desktop.
    if (c.valid || !isVisible()) {
        hint_window->hide();
        return;
    }
    // A text without a value brings a complete sentence of its own. A number outside the range has
    // just the short comparison, so the general message is put above it.
    hint_window->setText(c.no_value ? c.hint
                                        : translated("value_not_match", "The value does not match with selected measuring range !") +
                                              QStringLiteral("\n\r") + c.hint);
    // The hint is not a child inside the dialog, so the left edge of the edit is converted to
    // screen coordinates. It starts 60 pixels above the bottom of the frame and is 40 high,
    // leaving about 20 below it.
    const QPoint edit = input_conductivity_calib_solution_ed->mapToGlobal(QPoint(0, 0));
    const QRect frame = frameGeometry();
    hint_window->setGeometry(edit.x(), frame.bottom() - 60, 300, 40);
    hint_window->show();
}

// Parsed from the edit at each call. After Next the text has passed the same check; after Cancel
// it may be unusable, and then the value set before comes back.
double Tspecify_calib_reference_Form::_temperature_coefficent() const
{
    return cond_steps::temperature_coefficient_entry(input_temp_coeff_calib_solution_ed->text(), f_coefficient)
        .value_or(f_coefficient);
}

// The value serves twice: as text to edit and as the fallback for an emptied edit. It is not
// checked against 0..20 here.
void Tspecify_calib_reference_Form::_temperature_coefficent(double percent_per_kelvin)
{
    f_coefficient = percent_per_kelvin;
    input_temp_coeff_calib_solution_ed->setText(EditText(percent_per_kelvin, 4));
}

void Tspecify_calib_reference_Form::showEvent(QShowEvent* e)
{
    setWindowTitle(translated("calib_cond", "Calibration of Conductivity Temperature Compensated @ 25°C"));
    // The group boxes are not kept as members, so they are found by the names given in the
    // constructor. Renaming one there without changing it here would dereference a null pointer.
    findChild<QGroupBox*>(QStringLiteral("conductivity_calib_solution_Group"))
        ->setTitle(translated("cond_at_25", "Conductivity of the reference solution @ 25°C"));
    findChild<QGroupBox*>(QStringLiteral("temp_coeff_calib_solution_Group"))
        ->setTitle(translated("temperature_coeff", "Temperature coefficient of calibration solution"));
    next_btn->setText(translated("next", "Next"));
    cancel_btn->setText(translated("cancel", "Cancel"));
    QDialog::showEvent(e);
}

void Tspecify_calib_reference_Form::hideEvent(QHideEvent* e)
{
    // The hint is a separate window, and it is taken down with the dialog whether that was
    // confirmed, cancelled or closed.
    hint_window->hide();
    QDialog::hideEvent(e);
}

// ---- reminder ----

Tremember_Form::Tremember_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("remember_Form"));
    auto* layout = new QVBoxLayout(this);
    warn_Label = make<QLabel>(this, "warn_Label");
    warn_Label2 = make<QLabel>(this, "warn_Label2");
    warn_Label3 = make<QLabel>(this, "warn_Label3");
    for (QLabel* l : {warn_Label, warn_Label2, warn_Label3}) {
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    // The first label is the heading. Its own font is copied and made bold, so family and size
    // stay as they were.
    QFont bold = warn_Label->font();
    bold.setBold(true);
    warn_Label->setFont(bold);
    ok_btn = makeText<QPushButton>(this, "ok_btn", QStringLiteral("OK"));
    // There is nothing to cancel in a reminder, so the second place in the row stays empty.
    layout->addLayout(buttonRow(ok_btn, nullptr));
    resize(460, 200);
    connect(ok_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
}

// Fills the three labels, so it has to be called before the window is shown. The value is printed
// with four decimals followed by its unit.
void Tremember_Form::_wert(double percent_per_kelvin)
{
    f_wert = percent_per_kelvin;
    warn_Label->setText(translated("Please_Note", "Please Note !") + QLatin1Char('!'));
    warn_Label2->setText(translated("remember_1", "For sensor calibration you specified for the temperature "
                                                  "coefficient of the reference medium a value of") +
                         QStringLiteral(": ") + FloatToStrFixed(f_wert, 15, 4) + QStringLiteral(" %/K"));
    warn_Label3->setText(translated("remember_2", "You should verify if the value of the temperature coefficient "
                                                  "is really the appropriate value for the medium you intend to "
                                                  "monitor with the logger device"));
}

// ---- coefficient of the medium ----

Tset_temp_coeff_form::Tset_temp_coeff_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("set_temp_coeff_form"));
    auto* layout = new QVBoxLayout(this);
    auto* box = make<QGroupBox>(this, "temp_coeff_calib_solution_Group");
    auto* bl = new QHBoxLayout(box);
    temp_coeff_ed = make<QLineEdit>(box, "temp_coeff_ed");
    temp_coeff_range_lbl = makeText<QLabel>(box, "temp_coeff_range_lbl", QStringLiteral("( 0 ... 20 %/K )"));
    bl->addWidget(temp_coeff_ed);
    bl->addWidget(temp_coeff_range_lbl);
    layout->addWidget(box);
    ok_btn = make<QPushButton>(this, "ok_btn");
    cancel_btn = make<QPushButton>(this, "cancel_btn");
    layout->addLayout(buttonRow(ok_btn, cancel_btn));
    // One value asked: Enter in it is OK, which refuses a value it cannot take.
    ok_btn->setDefault(true);
    // A "-" stays in sight, so the range refuses it rather than the key vanishing.
    input_fields::attach(temp_coeff_ed, input_fields::signed_decimal_KeyPress, true);
    // The same check as in the reference window, with f_percent as the value an empty edit falls
    // back to. It is read at the click, after _temp_coeff has set it.
    connect(ok_btn, &QPushButton::clicked, this,
            [this] {
                refuse_unless_coefficient(
                    this, temp_coeff_ed,
                    translated("Temperature_Coefficent_Media_Title", "Temperature Coefficent of the Media"), f_percent,
                    [this] { done(platform::mrOk); });
            });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

// Turns the fraction into per cent for the edit: 0.02 per kelvin is shown as 2. The factor appears
// in this direction alone.
void Tset_temp_coeff_form::_temp_coeff(double fraction_per_kelvin)
{
    f_percent = fraction_per_kelvin * 100.0;
    temp_coeff_ed->setText(EditText(f_percent, 4));
}

// After 0.02 was set, an unchanged edit gives 2, so the result must not be passed back to the
// setter without dividing it by 100. Unusable text gives the value set before.
double Tset_temp_coeff_form::_temp_coeff() const
{
    return cond_steps::temperature_coefficient_entry(temp_coeff_ed->text(), f_percent).value_or(f_percent);
}

void Tset_temp_coeff_form::showEvent(QShowEvent* e)
{
    setWindowTitle(translated("Temperature_Coefficent_Media_Title", "Temperature Coefficent Media"));
    findChild<QGroupBox*>(QStringLiteral("temp_coeff_calib_solution_Group"))
        ->setTitle(translated("Temperature_Coefficent_Media_Title", "Temperature Coefficent of the Media"));
    ok_btn->setText(translated("OK", "OK"));
    cancel_btn->setText(translated("cancel", "Cancel"));
    temp_coeff_ed->setToolTip(translated("water_temp_coeff", "Typical value for water") +
                              QStringLiteral(" 1.5...2 %/K"));
    // The edit is the one field to fill in, so typing can start as soon as the window is up.
    temp_coeff_ed->setFocus();
    QDialog::showEvent(e);
}
