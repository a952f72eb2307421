/*
 * Shows the present pressures of a logger's channels P1 and P2 and sends the commands that set
 * them to a typed target or back to factory zero. A command button runs through guarded(), which
 * turns exceptions into a message; the command reads its target, checks the logger with
 * device_check(), sends, pauses and reads the channels back with meas(). Readings and targets are
 * held in bar beside their texts, so a unit change redraws them from the held values. The serial
 * number and the channel mask have to be set before use, since commands compare the one and the
 * boxes start disabled without the other.
 */
#include "programming/device_calibration.h"

#include "programming/command_outcome.h"
#include "programming/named_widgets.h"
#include "programming/texts.h"

#include "core/FormatSettings.h"
#include "core/enter_keys.h"
#include "core/input_fields.h"
#include "core/physical_units.h"
#include "core/unit_targets.h"
#include "data/logger_float.h"
#include "device/Device_Handler.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

using named_widgets::make;
using named_widgets::makeText;
using namespace calib;

namespace {

constexpr int calibrationValuePrecision = 15;

QLineEdit* newValueEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = makeText<QLineEdit>(parent, name, QStringLiteral("0"));
    input_fields::attach(e, input_fields::signed_decimal_KeyPress);
    return e;
}

constexpr TValueSort pressure{TValueKind::Absolute, TUnitKind::Pressure};

// A typed target in the programming pressure unit, as the device's bar; none when it is no number.
// A pressure the logger cannot keep as a float is none either: it would arrive as infinity.
std::optional<double> typed_bar(const QString& text)
{
    // The range check is made on the value in bar, because that is what is sent; whether a typed
    // number is accepted therefore depends on the unit shown.
    const std::optional<double> typed = EditValue(text);
    if (!typed || !std::isfinite(*typed))
        return std::nullopt;
    const double bar = value_from_unit(*typed, pressure, T_PHYSICAL_UNITS::getInstance()._selected_press_Unit());
    if (!logger_float::fits(bar))
        return std::nullopt;
    return bar;
}

// mWs is singled out because its relation to bar depends on the density: its factor can change
// while the unit stays the same, which follow_unit_change() has to tell apart.
bool in_mws(const T_UNIT& unit)
{
    return unit._namen() == QLatin1String("mWs");
}

QString pressure_text(double bar, const T_UNIT& unit)
{
    return FloatToStrFixed(value_in_unit(bar, pressure, unit), calibrationValuePrecision, unit._decimal());
}

// Eats the keys and clicks meant for one window while it is let through them.
class CalibrationInputEater : public QObject {
public:
    explicit CalibrationInputEater(QWidget& window) : f_window(window) {}
    // Installed on the application, so it sees the events of every object. A separate dialog is
    // left alone, since isAncestorOf() holds only within one window, and painting and timers go on
    // as usual.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(watched);
            return w && (w == &f_window || f_window.isAncestorOf(w));
        }
        default: return false;
        }
    }

private:
    QWidget& f_window;
};

constexpr int mostTargetDecimals = 9;

// Half a step of the last digit a typed target needs, in bar: how near its text in another unit must come.
double typed_tolerance_bar(const QString& text)
{
    const std::optional<double> typed = EditValue(text);
    if (!typed || !std::isfinite(*typed))
        return 0;
    // Finds the fewest decimals that reproduce the number. For 1.25, no decimals give 1 and one
    // gives 1.3, both off; two give 1.25 and end the search. The 1e-12, scaled up for numbers
    // above 1, absorbs rounding errors of the division. Typed trailing zeros do not count: 1.50
    // needs one decimal.
    int decimals = 0;
    while (decimals < mostTargetDecimals &&
           std::abs(std::round(*typed * std::pow(10.0, decimals)) / std::pow(10.0, decimals) - *typed) >
               1e-12 * std::max(1.0, std::abs(*typed)))
        ++decimals;
    const T_UNIT& unit = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit();
    // A little under half a step, so that a text within the tolerance still rounds to the digits
    // typed: for 1.25 it is 0.0049. Subtracting two converted values cancels any offset in the
    // conversion.
    const double half_step = 0.49 * std::pow(10.0, -decimals);
    return std::abs(value_from_unit(*typed + half_step, pressure, unit) - value_from_unit(*typed, pressure, unit));
}

// A typed target in another unit: the unit's decimals, and more where they would show another pressure.
QString target_text(double bar, double tolerance_bar, const T_UNIT& unit)
{
    const double shown = value_in_unit(bar, pressure, unit);
    QString text;
    // Adds one decimal at a time until the text, read back and converted to bar, lies within the
    // tolerance. If none does, the text with the most decimals is used.
    for (int decimals = unit._decimal(); decimals <= mostTargetDecimals; ++decimals) {
        text = FloatToStrFixed(shown, calibrationValuePrecision, decimals);
        const std::optional<double> back = EditValue(text);
        if (back && std::abs(value_from_unit(*back, pressure, unit) - bar) <= tolerance_bar)
            break;
    }
    return text;
}

} // namespace

Tcalib_form::Tcalib_form(HandlerSource handler, BusyReason busy, QWidget* parent)
    : QWidget(parent, Qt::Window), f_handler(std::move(handler)), f_busy(std::move(busy))
{
    // Blocks the GUI thread: keys and clicks given meanwhile stay queued, which is why guarded()
    // drains them afterwards.
    wait_ms = [](int ms) { QThread::msleep(ulong(ms)); };
    setObjectName(QStringLiteral("calib_form"));
    auto* layout = new QVBoxLayout(this);
    // Builds one channel's group; P1 and P2 differ only in names and in the members filled through
    // the references. The captions are not kept as members: rename_gui() finds them by the box
    // name plus "_curr_lbl" or "_new_lbl", so a changed name has to be changed there too.
    const auto channelBox = [this, layout](const char* box, const char* curr, const char* edit, const char* adjust,
                                           const char* factory, QLabel*& unitCurr, QLabel*& unitNew,
                                           const char* unitCurrName, const char* unitNewName, QLineEdit*& currEd,
                                           QLineEdit*& newEd, QPushButton*& adjustBtn, QPushButton*& factoryBtn) {
        QGroupBox* g = make<QGroupBox>(this, box);
        auto* grid = new QGridLayout(g);
        currEd = make<QLineEdit>(g, curr);
        currEd->setReadOnly(true);
        newEd = newValueEdit(g, edit);
        unitCurr = make<QLabel>(g, unitCurrName);
        unitNew = make<QLabel>(g, unitNewName);
        adjustBtn = make<QPushButton>(g, adjust);
        factoryBtn = make<QPushButton>(g, factory);
        grid->addWidget(make<QLabel>(g, (QByteArray(box) + "_curr_lbl").constData()), 0, 0);
        grid->addWidget(currEd, 0, 1);
        grid->addWidget(unitCurr, 0, 2);
        grid->addWidget(make<QLabel>(g, (QByteArray(box) + "_new_lbl").constData()), 1, 0);
        grid->addWidget(newEd, 1, 1);
        grid->addWidget(unitNew, 1, 2);
        grid->addWidget(adjustBtn, 1, 3);
        grid->addWidget(factoryBtn, 2, 3);
        layout->addWidget(g);
        return g;
    };
    P1_box = channelBox("P1_box", "p1_curr", "new_p1", "adjust_p1", "factory_p1", unit_1, unit_2, "unit_1", "unit_2",
                        p1_curr, new_p1, adjust_p1, factory_p1);
    P2_box = channelBox("P2_box", "p2_curr", "new_p2", "adjust_p2", "factory_p2", unit_3, unit_4, "unit_3", "unit_4",
                        p2_curr, new_p2, adjust_p2, factory_p2);
    p1_p2_box = make<QGroupBox>(this, "p1_p2_box");
    auto* both = new QHBoxLayout(p1_p2_box);
    new_p1_p2 = newValueEdit(p1_p2_box, "new_p1_p2");
    unit_5 = make<QLabel>(p1_p2_box, "unit_5");
    adjust_p1_p2 = make<QPushButton>(p1_p2_box, "adjust_p1_p2");
    both->addWidget(make<QLabel>(p1_p2_box, "p1_p2_new_lbl"));
    both->addWidget(new_p1_p2);
    both->addWidget(unit_5);
    both->addWidget(adjust_p1_p2);
    layout->addWidget(p1_p2_box);
    auto* buttons = new QHBoxLayout;
    meas_btn = make<QPushButton>(this, "meas_btn");
    close_btn = make<QPushButton>(this, "close_btn");
    buttons->addWidget(meas_btn);
    buttons->addStretch(1);
    buttons->addWidget(close_btn);
    layout->addLayout(buttons);

    const auto on = [this](QPushButton* b, std::function<void()> fn) {
        connect(b, &QPushButton::clicked, this, [this, fn = std::move(fn)] { guarded(fn); });
    };
    on(adjust_p1, [this] { adjust_p1Click(); });
    on(adjust_p2, [this] { adjust_p2Click(); });
    on(adjust_p1_p2, [this] { adjust_p1_p2Click(); });
    on(factory_p1, [this] { factory_p1Click(); });
    on(factory_p2, [this] { factory_p2Click(); });
    on(meas_btn, [this] { meas(); });
    // A target is the pressure typed, read at once in the unit shown: a later unit change shows it
    // again and "Adjust" sends it, never a text converted on the way.
    for (std::size_t i = 0; i < f_targets.size(); ++i) {
        // The order matches f_targets: P1, P2, both. The edits already hold "0" before the signal
        // is connected, so the handler has not run and the bar value is set by hand.
        f_targets[i].edit = std::array{new_p1, new_p2, new_p1_p2}[i];
        f_targets[i].bar = 0.0;
        connect(f_targets[i].edit, &QLineEdit::textChanged, this,
                [this, i](const QString& text) {
                    f_targets[i].bar = typed_bar(text);
                    f_targets[i].tolerance_bar = typed_tolerance_bar(text);
                    f_targets[i].typed_in_mws = in_mws(T_PHYSICAL_UNITS::getInstance()._selected_press_Unit());
                });
    }
    connect(close_btn, &QPushButton::clicked, this, &QWidget::close);
    // Close is disabled while a command runs, and so is Escape.
    enter_keys::close_on_escape(*this, [this] {
        if (close_btn->isEnabled())
            close();
    });
    rename_gui();
    _available_channels(0);
}

// The eater is in place only while the queued events run, so later input works normally. Close is
// enabled last, which also covers a handler that threw after disabling it.
void Tcalib_form::guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        platform::messageBox(this, translated("ERROR", "ERROR"), QString::fromUtf8(e.what()),
                             platform::PromptIcon::Error);
    }
    // Keys and clicks given while the command held the window (Escape among them, with Close off)
    // arrive only now: they were given to a busy window and do nothing.
    CalibrationInputEater eater(*this);
    QCoreApplication::instance()->installEventFilter(&eater);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&eater);
    close_btn->setEnabled(true);
}

// Sets captions and unit labels but neither readings nor targets. showEvent() calls it again, so a
// language chosen while the window was hidden appears at the next show.
void Tcalib_form::rename_gui()
{
    const QString unit = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()._namen();
    for (QLabel* l : {unit_1, unit_2, unit_3, unit_4, unit_5})
        l->setText(unit);
    setWindowTitle(translated("dev_calib", "Device Calibration"));
    P1_box->setTitle(translated("p1", "Presssure P1"));
    P2_box->setTitle(translated("p2", "Presssure P2"));
    p1_p2_box->setTitle(translated("p1", "Presssure P1") + QLatin1Char(' ') + translated("and", "And") +
                        QLatin1Char(' ') + translated("p2", "Presssure P2"));
    for (const char* name : {"P1_box_curr_lbl", "P2_box_curr_lbl"})
        findChild<QLabel*>(QLatin1String(name))->setText(translated("curr_val", "Current Value"));
    for (const char* name : {"P1_box_new_lbl", "P2_box_new_lbl", "p1_p2_new_lbl"})
        findChild<QLabel*>(QLatin1String(name))->setText(translated("new_val", "New Value"));
    for (QPushButton* b : {adjust_p1, adjust_p2, adjust_p1_p2})
        b->setText(translated("adjustP", "Adjust"));
    for (QPushButton* b : {factory_p1, factory_p2})
        b->setText(translated("factory_zero", "Set Factory Zero"));
    meas_btn->setText(translated("measure", "Measure"));
    close_btn->setText(translated("Close", "Close"));
}

void Tcalib_form::showEvent(QShowEvent* e)
{
    rename_gui();
    QWidget::showEvent(e);
}

// Bit 1 of the mask stands for P1 and bit 2 for P2. A mask of 0x06 enables all three boxes, 0x02
// only that of P1, since the joint box needs both channels.
void Tcalib_form::_available_channels(std::uint16_t mask)
{
    f_available_channels = mask;
    p1_avail = mask & (1u << 1);
    p2_avail = mask & (1u << 2);
    P1_box->setEnabled(p1_avail);
    P2_box->setEnabled(p2_avail);
    p1_p2_box->setEnabled(p1_avail && p2_avail);
}

// True only when the bus is free, a logger answers and its serial number matches the one given by
// _sn(). The busy test comes first because initDevice() itself uses the bus. Even after its result
// 0 the serial number is compared.
bool Tcalib_form::device_check()
{
    // The bus has no lock: nothing is sent while another exchange or online measurement may use it.
    if (const QString reason = f_busy ? f_busy() : QString(); !reason.isEmpty()) {
        platform::messageBox(this, translated("dev_calib", "Device Calibration"), reason, platform::PromptIcon::Warning);
        return false;
    }
    T_Device_Handler& h = f_handler();
    const std::int32_t identified = h.initDevice(h.selected_port_type != ptBth);
    if (identified == 1) {
        // Another logger answered: the main window names it and reads its contents; this window was for the one before.
        close();
        return false;
    }
    if (identified != 0) {
        platform::messageBox(this, translated("dev_calib", "Device Calibration"), QStringLiteral("Communication Error !"),
                             platform::PromptIcon::Error);
        return false;
    }
    const std::int32_t sn = h.device().SN();
    if (sn != serial_number_magnitude(f_sn)) {
        platform::messageBox(this, translated("dev_calib", "Device Calibration"),
                             QStringLiteral("Device Changed !\r\nSerialnumber %1 < > %2 !").arg(f_sn).arg(sn),
                             platform::PromptIcon::Warning);
        return false;
    }
    return true;
}

bool Tcalib_form::send(std::uint8_t command, float value)
{
    T_Device_Handler& h = f_handler();
    return h.bus().F95_WQ(h.device().Device_Adress, command, value) == 0;
}

void Tcalib_form::read_back_unclear()
{
    command_outcome::tell_unknown(this, translated("dev_calib", "Device Calibration"), command_outcome::Device::logger,
                                  [this] { return meas(); });
}

// Returns the value kept by the text handler instead of reading the text again, so a target shown
// in a changed unit is sent as the pressure first typed. Without a value it throws, and the
// wording separates a number outside the range from a text that is no number.
float Tcalib_form::target_bar(const QLineEdit* edit) const
{
    for (const Target& t : f_targets)
        if (t.edit == edit && t.bar)
            return float(*t.bar);
    // Three targets share the words "New Value": the group's title says which one.
    const auto* box = qobject_cast<const QGroupBox*>(edit->parentWidget());
    const QString newValue = translated("new_val", "New Value");
    const QString field = box ? box->title() + QStringLiteral(", ") + newValue : newValue;
    if (EditValue(edit->text()))
        throw EConvertError(QStringLiteral("%1: '%2' is no pressure %3 bar")
                                .arg(field, edit->text().trimmed(), logger_float::range_text())
                                .toStdString());
    throw EConvertError(EditRefusal(field, edit->text()).toStdString());
}

std::optional<float> Tcalib_form::typed_target(const QLineEdit* edit) const
{
    // An emptied edit ends the command after the device check, as ever; any other text is read first.
    if (edit->text().isEmpty())
        return std::nullopt;
    return target_bar(edit);
}

// The pause follows whether or not an answer came, as the logger may have taken the command all
// the same; only then are the channels read. With an empty edit the device check still runs and
// reports.
void Tcalib_form::adjust(QLineEdit* edit, std::uint8_t command)
{
    // A target without a value is refused before the logger is asked anything.
    const std::optional<float> target = typed_target(edit);
    if (!device_check() || !target)
        return;
    const float value = *target;
    close_btn->setEnabled(false);
    const bool answered = send(command, value);
    wait_ms(afterCommandMs);
    if (answered)
        read_back();
    else
        read_back_unclear();
    close_btn->setEnabled(true);
}

void Tcalib_form::read_back()
{
    if (!meas())
        platform::messageBox(this, translated("dev_calib", "Device Calibration"),
                             command_outcome::unknown_text(command_outcome::Device::logger, false),
                             platform::PromptIcon::Warning);
}

void Tcalib_form::adjust_p1Click()
{
    adjust(new_p1, cmdAdjustP1);
}

void Tcalib_form::adjust_p2Click()
{
    adjust(new_p2, cmdAdjustP2);
}

// Sends one target to both channels in turn, each with its own pause. P2 is sent even when P1 gave
// no clear answer, and one unclear answer is enough to report the whole result as unknown.
void Tcalib_form::adjust_p1_p2Click()
{
    const std::optional<float> target = typed_target(new_p1_p2);
    if (!device_check() || !target)
        return;
    const float value = *target;
    close_btn->setEnabled(false);
    const bool p1_answered = send(cmdAdjustP1, value);
    wait_ms(afterCommandMs);
    const bool p2_answered = send(cmdAdjustP2, value);
    wait_ms(afterCommandMs);
    if (p1_answered && p2_answered)
        read_back();
    else
        read_back_unclear();
    close_btn->setEnabled(true);
}

void Tcalib_form::factory(std::uint8_t command)
{
    if (!device_check())
        return;
    close_btn->setEnabled(false);
    const bool answered = send(command, 0.0f);
    wait_ms(afterCommandMs);
    if (answered)
        read_back();
    else
        read_back_unclear();
    close_btn->setEnabled(true);
}

void Tcalib_form::factory_p1Click()
{
    factory(cmdFactoryP1);
}

void Tcalib_form::factory_p2Click()
{
    factory(cmdFactoryP2);
}

// The channel, 1 or 2, is also the index into f_reading_bar. The value in bar is kept beside the
// text so that follow_unit_change() can show it again without rounding loss. On failure neither is
// touched, so the placeholder set by meas() remains.
bool Tcalib_form::show_value(QLineEdit* edit, int channel)
{
    T_Device_Handler& h = f_handler();
    float v = 0;
    std::uint8_t status = 0;
    if (h.bus().F73_WQ(h.device().Device_Adress, std::uint8_t(channel), v, status) != 0)
        return false;
    f_reading_bar[std::size_t(channel)] = v;
    edit->setText(pressure_text(v, T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()));
    return true;
}

// Expects the new unit to be selected already: the unit to show is read from T_PHYSICAL_UNITS, not
// from the change passed in.
void Tcalib_form::follow_unit_change(const T_UnitChange& change)
{
    if (change.kind != TUnitKind::Pressure)
        return;
    const T_UNIT& now = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit();
    for (QLabel* l : {unit_1, unit_2, unit_3, unit_4, unit_5})
        l->setText(now._namen());
    const std::pair<QLineEdit*, int> readings[] = {{p1_curr, 1}, {p2_curr, 2}};
    for (const auto& [edit, channel] : readings)
        if (const std::optional<float> bar = f_reading_bar[std::size_t(channel)])
            edit->setText(pressure_text(*bar, now));
    // A typed target keeps the pressure it was typed as; text that is no number stays as typed.
    // Typed in mWs and still shown so, it is a height of water: a new density keeps its number.
    const bool density_only =
        in_mws(change.before) && in_mws(change.after) && change.before._factor() != change.after._factor();
    // A height typed in mWs keeps its text after a mere density change, and its bar value is
    // worked out anew. Any other target with a value keeps the bar value and gets a new text.
    for (Target& t : f_targets)
        if (density_only && t.typed_in_mws) {
            t.bar = typed_bar(t.edit->text());
            t.tolerance_bar = typed_tolerance_bar(t.edit->text());
        } else if (const std::optional<double> bar = t.bar) {
            // Copied first, as bar was, because setText() runs the text handler, which overwrites
            // bar, tolerance and flag from the rounded text. If they were not put back, each unit
            // change could move the target a little.
            const double tolerance = t.tolerance_bar;
            t.edit->setText(target_text(*bar, tolerance, now));
            t.bar = bar;
            t.tolerance_bar = tolerance;
            t.typed_in_mws = false; // shown in this unit, not typed in it
        }
}

// Clears the fields and the stored readings before anything can fail, so an old value does not
// pass for the present one. repaint() draws at once, because the bus calls that follow hold up the
// event loop.
bool Tcalib_form::meas()
{
    p1_curr->setText(noValue);
    p2_curr->setText(noValue);
    f_reading_bar.fill(std::nullopt);
    repaint();
    if (f_busy && !f_busy().isEmpty())
        return false; // the bus belongs to another exchange now
    T_Device_Handler& h = f_handler();
    if (h.initDevice(h.selected_port_type != ptBth) != 0)
        return false;
    bool read = true;
    if (p1_avail)
        read = show_value(p1_curr, 1);
    if (p2_avail) {
        wait_ms(betweenChannelsMs);
        // show_value() stands left of the && so that P2 is read even when P1 failed, while the
        // earlier failure still makes the result false.
        read = show_value(p2_curr, 2) && read;
    }
    return read;
}
