/*
 * Builds the widgets for a conductivity sensor's settings and carries its measuring-range command
 * from click to sensor. The device object is the shared state: labels are filled from it, and a
 * range write first changes it, then corrects it according to the outcome. A range click goes
 * through the preparation that clears the bus and stops recording, then the modal range dialog,
 * then the write, the refresh and a message. Calibration, temperature coefficient and factory
 * reset are handed to a helper object, with exceptions turned into an error box. The widgets have
 * to exist before signals are connected and before settings are shown.
 */
#include "conductivity_page.h"

#include "command_outcome.h"
#include "conductivity_commands.h"
#include "named_widgets.h"
#include "texts.h"

#include "core/FormatSettings.h"
#include "device/A_DEVICE.h"
#include "device/Device_Handler.h"
#include "device/bus_new.h"
#include "platform/prompt.h"

#include <QAction>
#include <QMouseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

using named_widgets::make;
using named_widgets::makeText;

namespace {

// Indexed by range minus one: range 3 reads entry 2, " 3 -> 0...20000 uS/cm (20 mS/cm)". The
// leading blank separates the entry from the translated word put in front of it.
const char* const rangeTexts[4] = {" 1 -> 0...200 uS/cm (0.2 mS/cm)", " 2 -> 0...2000 uS/cm (2 mS/cm)",
                                   " 3 -> 0...20000 uS/cm (20 mS/cm)", " 4 -> 0...200000 uS/cm (200 mS/cm)"};
// Same order and limits as the table above, so the button at index i stands for range i + 1.
const char* const radioTexts[4] = {" 0...200 uS/cm", " 0...2000 uS/cm", " 0...20000 uS/cm", " 0...200000 uS/cm"};

QString fixed(double v, int decimals)
{
    return FloatToStrFixed(v, 15, decimals);
}

} // namespace

// Every value outside 0 to 4 gets the no-communication text. That includes the -1 which set_range
// stores when the outcome of a write is unknown.
QString conductivity_range_text(int range)
{
    if (range == 0)
        return translated("autorange", "Autorange");
    if (range >= 1 && range <= 4)
        return translated("range", "Range") + QLatin1String(rangeTexts[range - 1]);
    return translated("no_comm_with_cond_sens", "No communication with Conductivity Sensor") + QLatin1Char('.');
}

// The dialog only collects a choice and writes nothing to the sensor. It ends with mrOk or
// mrCancel, and the caller then reads the choice through _range().
Tconductivity_Form::Tconductivity_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("conductivity_Form"));
    setWindowTitle(QStringLiteral("Conductivity"));
    auto* column = new QVBoxLayout(this);
    autorange_radio = makeText<QRadioButton>(this, "autorange_radio", QStringLiteral("Autorange"));
    // Autorange can be shown as a state but not chosen: the button stays hidden and disabled, and
    // merely gives range 0 something to check.
    autorange_radio->hide();
    autorange_radio->setEnabled(false);
    column->addWidget(autorange_radio);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "range" + QByteArray::number(i + 1) + "_radio";
        range_radio[i] = makeText<QRadioButton>(this, name.constData(), QLatin1String(radioTexts[i]));
        column->addWidget(range_radio[i]);
        // The clicked signal comes from the user or click(), not from setChecked, so preselecting
        // a range in _range(int) does not run choose().
        QObject::connect(range_radio[i], &QRadioButton::clicked, this, [this, i] { choose(i + 1); });
    }
    auto* buttons = new QHBoxLayout;
    write_btn = makeText<QPushButton>(this, "write_btn", QStringLiteral("Write"));
    close_btn = makeText<QPushButton>(this, "close_btn", QStringLiteral("Close"));
    buttons->addWidget(write_btn);
    buttons->addWidget(close_btn);
    column->addLayout(buttons);
    // Hidden until a range other than the stored one is chosen; see choose().
    write_btn->hide();
    // Return and the keypad's Enter write a range chosen, as in the calibration's range window;
    // while "Write" is hidden they press nothing.
    write_btn->setDefault(true);
    QObject::connect(write_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    QObject::connect(close_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

// Loads the range the sensor is known to hold and makes it the reference for later choices. Both
// fields get the same value, so there is nothing to write yet. Auto-exclusivity is lifted around
// the unchecking because Qt does not let the checked button of an exclusive group be unchecked
// directly.
void Tconductivity_Form::_range(int value)
{
    f_range = merke_range = value;
    QRadioButton* shown = value >= 1 && value <= 4 ? range_radio[value - 1] : autorange_radio;
    // A range the sensor did not report leaves no button checked.
    for (QRadioButton* r : range_radio)
        r->setAutoExclusive(false), r->setChecked(false), r->setAutoExclusive(true);
    // For -1 this is skipped and no range button is checked; for 2 the second button is checked,
    // for 0 the hidden autorange button.
    if (value >= 0 && value <= 4)
        shown->setChecked(true);
    write_btn->hide();
}

// Offers "Write" only for a real change. With range 2 loaded, clicking range 3 shows the button
// and clicking range 2 again hides it.
void Tconductivity_Form::choose(int tag)
{
    f_range = tag;
    write_btn->setVisible(f_range != merke_range);
}

T_Conductivity_Page::T_Conductivity_Page(T_Sensor_Host& host, QWidget* sheet, QWidget* simple_tab,
                                         QAction* range_menu, std::function<void(bool)> tab_visible)
    : QObject(sheet), f_host(host), f_sheet(sheet), f_range_menu(range_menu), f_tab_visible(std::move(tab_visible))
{
    // Blocks the calling thread for the given time. It is a replaceable member, so the pause can
    // be swapped or emptied.
    wait_ms = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    range_form = new Tconductivity_Form(sheet);
    // Both build steps must come before the connects below, which use the buttons they create.
    build_sheet(sheet);
    build_simple_group(simple_tab);
    // The menu item is optional; without it the two buttons still open the dialog.
    if (f_range_menu)
        QObject::connect(f_range_menu, &QAction::triggered, this, [this] { ConductivityMeasuringRange1Click(); });
    QObject::connect(call_conductivity_form_btn, &QPushButton::clicked, this, [this] { ConductivityMeasuringRange1Click(); });
    QObject::connect(conductivity_set_range_img, &QPushButton::clicked, this, [this] { ConductivityMeasuringRange1Click(); });
    // Created after the controls, because it receives this page. The click handlers below reach it
    // through the member at the time of the click.
    calibration = new T_Conductivity_Calibration(*this, host, sheet);
    QObject::connect(conductivity_calibration_img, &QPushButton::clicked, this,
                     [this] { guarded([this] { calibration->conductivity_calibration_lblClick(); }); });
    QObject::connect(conductivity_temperature_coeff_img, &QPushButton::clicked, this,
                     [this] { guarded([this] { calibration->set_temp_coeff_media_lblClick(); }); });
    QObject::connect(factory_reset_Img, &QPushButton::clicked, this,
                     [this] { guarded([this] { calibration->factory_reset_lblClick(); }); });
    // A QLabel has no clicked signal, so this object watches the labels' events and eventFilter
    // turns a mouse release into a click on the matching picture.
    for (QLabel* l : {set_cond_range_lbl, set_temp_coeff_media_lbl, conductivity_calibration_lbl, factory_reset_lbl}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

// Reacts to the release of the left button and forwards it to the picture beside the label, so
// label and picture share one handler. A disabled picture ignores click(), which disables its
// label's action too.
bool T_Conductivity_Page::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const std::pair<QLabel*, QPushButton*> pairs[] = {{set_cond_range_lbl, conductivity_set_range_img},
                                                          {set_temp_coeff_media_lbl, conductivity_temperature_coeff_img},
                                                          {conductivity_calibration_lbl, conductivity_calibration_img},
                                                          {factory_reset_lbl, factory_reset_Img}};
        for (const auto& [label, picture] : pairs)
            if (watched == label) {
                picture->click();
                // The release is consumed here; the label itself does not see it.
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

// Runs a command so that a std::exception ends in a message box instead of travelling through Qt's
// signal delivery. The wait panel is taken down first, since the command may have thrown while it
// was showing.
void T_Conductivity_Page::guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        show_conductivity_wait(false);
        platform::messageBox(f_sheet, translated("ERROR", "ERROR"), QString::fromUtf8(e.what()),
                             platform::PromptIcon::Error);
    }
}

void T_Conductivity_Page::build_sheet(QWidget* sheet)
{
    auto* grid = new QGridLayout(sheet);
    curr_dev_settings_Box = make<QGroupBox>(sheet, "curr_dev_settings_Box");
    curr_dev_settings_Box->setTitle(translated("Conductivity_Sensor_Settings", "Conductivity Sensor Settings"));
    auto* form = new QGridLayout(curr_dev_settings_Box);
    // Adds one caption and value line. The value label is stored through the reference into the
    // page's member, which show_conductivity_settings fills later.
    auto row = [&](int r, const char* key, const char* def, QLabel*& value, const char* name) {
        form->addWidget(new QLabel(translated(key, def), curr_dev_settings_Box), r, 0);
        value = make<QLabel>(curr_dev_settings_Box, name);
        form->addWidget(value, r, 1);
    };
    row(0, "meas_range", "Measuring Range", conductivity_meas_range_lbl2, "conductivity_meas_range_lbl2");
    row(1, "temp_coeff_media", "Temperature Coefficient Media", Temperature_Coefficent_Media_Lbl,
        "Temperature_Coefficent_Media_Lbl");
    row(2, "cell_constant", "Cell Constant", cell_constant_lbl, "cell_constant_lbl");
    row(3, "sensor_sw_version", "Sensor Software Version", cond_sens_sw_version_lbl, "cond_sens_sw_version_lbl");
    Conductivity_corrections_group = make<QGroupBox>(curr_dev_settings_Box, "Conductivity_corrections_group");
    Conductivity_corrections_group->setTitle(
        translated("Conductivity_corrections", "Conductivity Sensor Correction Factors"));
    auto* corr = new QGridLayout(Conductivity_corrections_group);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "corr_range" + QByteArray::number(i + 1) + "_lbl";
        corr->addWidget(new QLabel(translated("range", "Range") + QLatin1Char(' ') + QString::number(i + 1),
                                   Conductivity_corrections_group),
                        i, 0);
        corr_range_lbl[i] = make<QLabel>(Conductivity_corrections_group, name.constData());
        corr->addWidget(corr_range_lbl[i], i, 1);
    }
    // Placed below the four value rows 0 to 3 and across both columns.
    form->addWidget(Conductivity_corrections_group, 4, 0, 1, 2);
    grid->addWidget(curr_dev_settings_Box, 0, 0);

    // The wait panel covers the settings group while the sensor is being talked to.
    wait_panel = make<QWidget>(sheet, "wait_panel");
    wait_panel->setAutoFillBackground(true);
    QPalette pal = wait_panel->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 193));
    wait_panel->setPalette(pal);
    auto* wl = new QVBoxLayout(wait_panel);
    wait_img = make<QLabel>(wait_panel, "wait_img");
    wait_img->setPixmap(wait_panel->style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    pls_wait_lbl = makeText<QLabel>(wait_panel, "pls_wait_lbl", translated("pls_wait", "Please wait"));
    com_in_progress_lbl = makeText<QLabel>(
        wait_panel, "com_in_progress_lbl",
        translated("com_progress", "Communication with conductivity sensor in progress............"));
    for (QLabel* l : {wait_img, pls_wait_lbl, com_in_progress_lbl}) {
        l->setAlignment(Qt::AlignCenter);
        wl->addWidget(l);
    }
    // Same grid cell as the settings group, so the panel lies over it rather than beside it.
    grid->addWidget(wait_panel, 0, 0);
    show_conductivity_wait(false);

    auto* commands = new QGridLayout;
    // Adds one command line made of a flat picture button and a text label, both stored through
    // references. The pairs must match those listed in eventFilter, otherwise a label would
    // trigger another command.
    auto command = [&](int r, QPushButton*& img, const char* imgName, QLabel*& lbl, const char* lblName,
                       const char* key, const char* def) {
        img = make<QPushButton>(sheet, imgName);
        img->setFlat(true);
        img->setIcon(sheet->style()->standardIcon(QStyle::SP_ArrowRight));
        img->setFixedSize(28, 28);
        lbl = makeText<QLabel>(sheet, lblName, translated(key, def));
        commands->addWidget(img, r, 0);
        commands->addWidget(lbl, r, 1);
    };
    command(0, conductivity_set_range_img, "conductivity_set_range_img", set_cond_range_lbl, "set_cond_range_lbl",
            "set_cond_range", "Set Measuring Range");
    command(1, conductivity_temperature_coeff_img, "conductivity_temperature_coeff_img", set_temp_coeff_media_lbl,
            "set_temp_coeff_media_lbl", "set_temp_coeff_media", "Set Temperature Coefficient of Media");
    command(2, conductivity_calibration_img, "conductivity_calibration_img", conductivity_calibration_lbl,
            "conductivity_calibration_lbl", "conductivity_calib", "Conductivity Calibration");
    command(3, factory_reset_Img, "factory_reset_Img", factory_reset_lbl, "factory_reset_lbl", "factory_reset",
            "Factory Reset");
    commands->setColumnStretch(1, 1);
    grid->addLayout(commands, 1, 0);
    // The empty row below the commands takes the spare height, which keeps the content at the top.
    grid->setRowStretch(2, 1);
}

void T_Conductivity_Page::build_simple_group(QWidget* simple_tab)
{
    conductivity_measrange_group = make<QGroupBox>(simple_tab, "conductivity_measrange_group");
    auto* l = new QGridLayout(conductivity_measrange_group);
    conductivity_meas_range_title =
        makeText<QLabel>(conductivity_measrange_group, "conductivity_meas_range_title",
                         translated("cond_meas_range", "Conductivity Sensor Measuring Range"));
    conductivity_meas_range_lbl = make<QLabel>(conductivity_measrange_group, "conductivity_meas_range_lbl");
    call_conductivity_form_btn =
        makeText<QPushButton>(conductivity_measrange_group, "call_conductivity_form_btn", translated("more", "More"));
    l->addWidget(conductivity_meas_range_title, 0, 0, 1, 2);
    l->addWidget(conductivity_meas_range_lbl, 1, 0);
    l->addWidget(call_conductivity_form_btn, 1, 1);
    // In a grid the group goes into the first row after the existing ones and spans to the last
    // column. Other layouts get it appended, and without a layout it simply stays a child of the
    // tab.
    if (auto* grid = qobject_cast<QGridLayout*>(simple_tab->layout()))
        grid->addWidget(conductivity_measrange_group, grid->rowCount(), 0, 1, -1);
    else if (simple_tab->layout())
        simple_tab->layout()->addWidget(conductivity_measrange_group);
    // Stays hidden until show_conductivity_settings finds a device with the conductivity field.
    conductivity_measrange_group->hide();
}

// Refreshes the page from the device object without talking to the sensor, so that object must be
// up to date beforehand. It also decides whether the menu item, the range group and the tab are
// visible.
void T_Conductivity_Page::show_conductivity_settings()
{
    T_Device& d = f_host.device_handler().device();
    const bool has = d.allows_conductivity_meas_field();
    if (f_range_menu)
        f_range_menu->setVisible(has);
    conductivity_measrange_group->setVisible(has);
    if (f_tab_visible)
        f_tab_visible(has);
    // The labels keep their previous texts here, hidden along with their group and tab.
    if (!has)
        return;
    const QString range = conductivity_range_text(d.conductivity_meas_range);
    conductivity_meas_range_lbl->setText(range);
    conductivity_meas_range_lbl2->setText(range);
    // The coefficient is held as a fraction per kelvin and shown in percent: 0.0225 appears as
    // 2.2500 %/K.
    Temperature_Coefficent_Media_Lbl->setText(fixed(d.Conductivity_TemperatureCoeff_Media * 100.0, 4) +
                                              QStringLiteral(" %/K"));
    cell_constant_lbl->setText(fixed(d.Conductivity_CellConstant, 3) + QStringLiteral(" 1/cm"));
    const float gains[4] = {d.conductivity_corr_range1, d.conductivity_corr_range2, d.conductivity_corr_range3,
                            d.conductivity_corr_range4};
    for (int i = 0; i < 4; ++i)
        corr_range_lbl[i]->setText(fixed(gains[i], 3));
    cond_sens_sw_version_lbl->setText(d.conductivity_sensor_sw_version);
}

// Shows or hides the panel around a synchronous sensor exchange.
void T_Conductivity_Page::show_conductivity_wait(bool on)
{
    for (QWidget* w : {wait_panel, static_cast<QWidget*>(wait_img), static_cast<QWidget*>(pls_wait_lbl),
                       static_cast<QWidget*>(com_in_progress_lbl)}) {
        w->setVisible(on);
        // The exchange that follows blocks the event loop, so a merely scheduled paint would not
        // appear in time; repaint() draws at once.
        if (on)
            w->repaint();
    }
    if (on)
        wait_panel->raise();
}

void T_Conductivity_Page::message(const QString& text)
{
    platform::messageBox(f_sheet, QString(), text);
}

// Returns true only when the command may proceed. The order matters: the busy check and the
// reading of unknown contents come before any question, and nothing is switched off until the user
// has agreed and the logger is still the one asked about.
bool T_Conductivity_Page::stop_online_and_record(std::function<void()> again, const QString& command)
{
    // The sensor shares the bus with the window's own exchanges, which hold no lock on it.
    const QString busy = f_host.sensor_busy_reason();
    if (!busy.isEmpty()) {
        message(busy);
        return false;
    }
    // A record that knows no logger would take whichever answers: its contents are read first.
    if (f_host.read_contents_first(std::move(again), command))
        return false;
    T_Device& d = f_host.device_handler().device();
    // Both states are read before the question, so what is done afterwards matches what the user
    // was asked, even if the message box lets other events run meanwhile.
    const bool online = f_host.online_measuring();
    const bool record = d.ReActive;
    const QString crlf = QStringLiteral("\n\r");
    QString question = translated("Please_Note", "Please Note !");
    if (online)
        question += crlf + translated("online_meas_cancel", "Running Online Measurement will be disabled ");
    if (record)
        question += crlf + translated("running_record_stop", "Logging will be disabled. Active Record will be stopped");
    // With neither online measurement nor a record running, no question is asked. Any answer but
    // OK leaves both as they are.
    if ((online || record) &&
        platform::messageBox(f_sheet, QString(), question, platform::PromptIcon::Warning,
                             {platform::mrOk, platform::mrCancel}) != platform::mrOk)
        return false;
    // The answer was given for the logger asked about: one the online tick met meanwhile, already
    // named by its table of contents, neither stops recording nor gets the command.
    if (f_host.device_handler().sensor_command_met_other_logger())
        return false;
    if (online) {
        f_host.switch_online_off();
        f_host.show_status(translated("Com", "Com"),
                           d.rec_state + QStringLiteral("  ") + translated("online_deactivated", "Online Mode deactivated"));
    }
    // The pause precedes the next exchange in either case, whether or not online measurement was
    // running. An empty wait_ms skips it.
    if (wait_ms)
        wait_ms(100);
    if (!record)
        return true;
    T_Device_Handler& h = f_host.device_handler();
    // The stop command is sent only if initDevice returned 0, and both must succeed. The flag
    // passed to initDevice is false for a ptBth port and true for the others.
    const bool stopped =
        h.initDevice(h.selected_port_type != ptBth) == 0 &&
        h.bus().F93_WQ(static_cast<std::uint8_t>(f_host.bus_adresse()), 0, 2, 0, 0, 0, 0) == bus::rsOk;
    // A logger that does not answer still records: the command must not go on.
    if (!stopped) {
        f_host.show_status(translated("ERROR", "ERROR"),
                           translated("stop_not_recognized", "Communication Error. Stop Record Command not recognized"));
        return false;
    }
    // Reached only after the logger acknowledged the stop, so the device object does not claim a
    // stopped record on a failed exchange.
    d.rec_state = translated("Record stopped", "Record stopped");
    d.ReActive = false;
    f_host.show_record_stopped(d.rec_state);
    f_host.show_status(translated("DeviceAddr", "DeviceAddr:") + QString::number(f_host.bus_adresse()), d.rec_state);
    return true;
}

void T_Conductivity_Page::ConductivityMeasuringRange1Click()
{
    // Constructed first and destroyed on return, so it spans the preparation, the dialog and the
    // write.
    T_Sensor_Command command(f_host.device_handler());
    // If the contents must be read first, this call ends here and the lambda later starts the
    // command from the top, with every check and question repeated.
    if (!stop_online_and_record([this] { ConductivityMeasuringRange1Click(); }, set_cond_range_lbl->text()))
        return;
    T_Device& d = f_host.device_handler().device();
    range_form->_range(d.conductivity_meas_range);
    if (run_range_dialog(*range_form) != platform::mrOk)
        return;
    // The dialog runner can be replaced and may report OK without a choice, so autorange (0) and
    // an unknown range (-1) are turned away before anything is written.
    const int chosen = range_form->_range();
    if (chosen < 1 || chosen > 4)
        return;
    set_range(chosen);
}

// The range is left in the device object according to the outcome. From range 2 to 3: success
// leaves 3, a failed write puts back 2, and an unknown outcome stores -1.
T_Sensor_Write T_Conductivity_Page::set_range(int chosen)
{
    T_Device_Handler& h = f_host.device_handler();
    T_Device& d = h.device();
    const std::int32_t old = d.conductivity_meas_range;
    // The handler call below is given just the old range, so the new one has to be in the device
    // object before it.
    d.conductivity_meas_range = chosen;
    show_conductivity_wait(true);
    const T_Sensor_Write w = h.change_conductivity_range(old);
    show_conductivity_wait(false);
    // The sensor kept its range, or which one it holds is unknown: the device object says so.
    if (!w)
        d.conductivity_meas_range = w.unknown_outcome() ? -1 : old;
    // Refreshed before any message or early return, so the page already shows the resulting range
    // when a box opens.
    show_conductivity_settings();
    // Another logger answered: the main window names it; nothing was written.
    if (h.sensor_command_met_other_logger())
        return w;
    // Tested before the plain failure: the error text would suggest the old range still applies,
    // which is not known here.
    if (w.unknown_outcome())
        // The handler's reading after the write went unanswered too.
        command_outcome::tell_unknown(f_sheet, QString(), command_outcome::Device::sensor, [] { return false; });
    else if (!w)
        message(translated("error_set_range", "Error changing Conductivity Measuring-Range"));
    else
        message(translated("meas_range_succ_set", "New Conductivity Measuring-Range successfully set"));
    // The user has already been told the result; it is returned for callers that must act on it,
    // while the range click ignores it.
    return w;
}
