/*
 * Shows calibration values in labels and, while a measurement runs, adds a row of logger readings
 * for each successful timer tick. A click on the start button leads to start_btnClick, which
 * initialises the device and starts the timer; TimerTimer then reads three channels in turn and
 * writes a row once all have succeeded. f_measuring decides the button's state and text, and f_row
 * counts the ticks since the start. The device is reached through the handler given to
 * _device_handler, so without one neither a start nor a tick does anything.
 */
#include "programming/verify_conductivity_calibration.h"

#include "programming/meas_conductivity_calibration.h"
#include "programming/named_widgets.h"
#include "programming/texts.h"

#include "core/FormatSettings.h"
#include "device/Device_Handler.h"
#include "platform/prompt.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using named_widgets::make;

Tverify_conductivity_calibration_Form::Tverify_conductivity_calibration_Form(QWidget* parent)
    : T_Sampling_Dialog(parent)
{
    setObjectName(QStringLiteral("verify_conductivity_calibration_Form"));
    wait_ms = [](int ms) { QThread::msleep(ulong(ms)); };
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    // The three arrays run in parallel: index r picks a title's object name, the member that
    // receives the value label and that label's object name. A new row needs an entry in each and
    // a higher loop bound.
    const char* const titles[] = {"user_conductivity_reference_title", "temperature_coeff_title", "gain_read_title",
                                  "cellconst_read_title"};
    QLabel** values[] = {&user_reference_conductivity_lbl, &temperature_coeff_lbl, &gain_read_lbl,
                         &cell_constant_read_lbl};
    const char* const valueNames[] = {"user_reference_conductivity_lbl", "temperature_coeff_lbl", "gain_read_lbl",
                                      "cell_constant_read_lbl"};
    for (int r = 0; r < 4; ++r) {
        top->addWidget(make<QLabel>(this, titles[r]), r, 0);
        *values[r] = make<QLabel>(this, valueNames[r]);
        top->addWidget(*values[r], r, 1);
    }
    top->setColumnStretch(2, 1);
    layout->addLayout(top);
    display_grid = make<QTableWidget>(this, "display_grid");
    display_grid->setColumnCount(4);
    display_grid->setRowCount(1);
    display_grid->verticalHeader()->hide();
    display_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    display_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    display_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(display_grid, 1);
    auto* buttons = new QHBoxLayout;
    start_btn = make<QPushButton>(this, "start_btn");
    start_btn->setCheckable(true);
    ok_btn = make<QPushButton>(this, "ok_btn");
    buttons->addWidget(start_btn);
    buttons->addStretch(1);
    buttons->addWidget(ok_btn);
    layout->addLayout(buttons);
    resize(860, 440);

    Timer = new QTimer(this);
    Timer->setInterval(tickMs);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    // The button's down state follows the measuring flag, not the click itself.
    connect(start_btn, &QPushButton::clicked, this, [this] {
        // A checkable button has already toggled itself when clicked arrives, so it is first put
        // back to the real state. If start_btnClick then returns early, the button stays up.
        // setChecked emits no clicked signal, so nothing recurses.
        start_btn->setChecked(f_measuring);
        start_btnClick();
    });
    connect(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    rename_gui();
}

// The number itself is not kept, only its text; rename_gui leaves the value labels alone.
void Tverify_conductivity_calibration_Form::_user_conductivity_reference(double v)
{
    user_reference_conductivity_lbl->setText(EditText(v, 4) + QStringLiteral(" ms/cm"));
}

void Tverify_conductivity_calibration_Form::_temperature_coeff(double v)
{
    temperature_coeff_lbl->setText(EditText(v, 3) + QStringLiteral(" %/K"));
}

void Tverify_conductivity_calibration_Form::_gain_conductivity_sensor(double v)
{
    gain_read_lbl->setText(EditText(v, 5));
}

void Tverify_conductivity_calibration_Form::_cell_constant(double v)
{
    cell_constant_read_lbl->setText(EditText(v, 5) + QStringLiteral(" 1/cm"));
}

void Tverify_conductivity_calibration_Form::rename_gui()
{
    setWindowTitle(translated("verify_conductivity_calibration", "Verification of Calibration"));
    // findChild returns null for an unknown name and the result is used at once, so these names
    // must match the titles array in the constructor.
    findChild<QLabel*>(QStringLiteral("user_conductivity_reference_title"))
        ->setText(translated("user_conductivity_reference", "Conductivity of reference solution @ 25°"));
    findChild<QLabel*>(QStringLiteral("temperature_coeff_title"))
        ->setText(translated("temperature_coeff_title", "Temperature Coefficient of Calibration Solution"));
    findChild<QLabel*>(QStringLiteral("gain_read_title"))
        ->setText(translated("gain_read_title", "Gain read from device"));
    findChild<QLabel*>(QStringLiteral("cellconst_read_title"))
        ->setText(translated("cellconst_read_title", "Cell-Constant read from device"));
    ok_btn->setText(translated("OK", "OK"));
    start_btn->setText(f_measuring ? translated("stop", "Stop") : translated("start", "Start"));
    display_grid->setHorizontalHeaderLabels({translated("Time", "Time"), translated("Temperature", "Temperature"),
                                             translated("cond_raw", "Conductivity raw value"),
                                             translated("cond_comp", "Conductivity value compensated @25°C")});
}

void Tverify_conductivity_calibration_Form::showEvent(QShowEvent* e)
{
    rename_gui();
    QDialog::showEvent(e);
}

Tverify_conductivity_calibration_Form::~Tverify_conductivity_calibration_Form()
{
    // The base class could not make this call from its own destructor, where the override is
    // already gone. Timer is a child of this window and still exists here.
    stop_sampling();
}

void Tverify_conductivity_calibration_Form::stop_sampling()
{
    // With f_measuring left set, the first click after reopening takes the stop branch and the
    // next one starts again.
    Timer->stop();
}

void Tverify_conductivity_calibration_Form::start_btnClick()
{
    if (f_measuring) {
        f_measuring = false;
        Timer->stop();
    } else {
        if (!f_handler)
            return;
        T_Device_Handler& h = f_handler();
        // Any result but 0 is a failure: the message appears, and f_measuring and the grid stay
        // untouched.
        if (h.initDevice(h.selected_port_type != ptBth) != 0) {
            platform::messageBox(this, QString(),
                                 translated("init_failed", "Initialization of device failed") + QStringLiteral(" !"));
            return;
        }
        f_measuring = true;
        // The grid is not cleared here; a successful first tick cuts it to one row and overwrites
        // that row.
        f_row = 0;
        Timer->start();
    }
    start_btn->setChecked(f_measuring);
    rename_gui();
}

void Tverify_conductivity_calibration_Form::TimerTimer()
{
    if (!f_handler)
        return;
    T_Device_Handler& h = f_handler();
    // Counted before the readings, so a failed tick uses up its row number. If ticks 1 and 3
    // succeed and tick 2 fails, the third sets three rows and fills index 2.
    ++f_row;
    float T = 0, raw = 0, compensated = 0;
    if (!read_logger_channel(h, temperatureChannel, T))
        return;
    wait_ms(betweenChannelsMs);
    if (!read_logger_channel(h, rawChannel, raw))
        return;
    wait_ms(betweenChannelsMs);
    if (!read_logger_channel(h, compensatedChannel, compensated))
        return;
    const int row = f_row - 1; // the row of a skipped tick stays empty
    display_grid->setRowCount(f_row);
    const QStringList cells = {QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss")),
                               EditText(T, 1), EditText(raw, 5),
                               EditText(compensated, 5)};
    // Reached after all three readings, so no row is partly filled. The table owns the items and
    // deletes those it replaces.
    for (int c = 0; c < cells.size(); ++c)
        display_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
    display_grid->selectRow(row);
    display_grid->scrollToItem(display_grid->item(row, 0));
}
