/*
 * Runs the calibration measurement as a timer-driven dialog. The Start click identifies the logger
 * and creates a fresh T_Calibration_Run; each timer tick then reads temperature and raw
 * conductivity, hands the pair to the run and shows the outcome in two grids. Once the run is
 * complete, the next tick shows the averages and unlocks Accept if the factor is acceptable. A
 * rejected sample stops the timer and shows a warning that has to be dismissed before a new start.
 * The handler, the reference conductivity and the temperature coefficient have to be set before
 * Start is clicked.
 */
#include "programming/meas_conductivity_calibration.h"

#include "programming/named_widgets.h"
#include "programming/texts.h"

#include "core/FormatSettings.h"
#include "device/Device_Handler.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using named_widgets::make;
using namespace cond_calib;

namespace {

const QString noAverage = QStringLiteral("------------------");
constexpr int screenMargin = 32; // the window frame and a little room around it

QTableWidget* grid(QWidget* parent, const char* name, int columns)
{
    QTableWidget* g = make<QTableWidget>(parent, name);
    g->setColumnCount(columns);
    // All rows exist from the beginning, because setItem in setRow does not add any.
    g->setRowCount(samples);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// `text` in lines no wider than `width` where its words allow.
QString wrapped(const QString& text, const QFontMetrics& fm, int width)
{
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the current line only while the result still fits. A single word wider than
        // the limit gets a line of its own and overhangs, and with a negative width every word
        // stands alone.
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.back() + QLatin1Char(' ') + word) <= width)
            lines.back() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines.join(QLatin1Char('\n'));
}

// Every column shows its whole header beside the others: a header wider than its share of the grid
// goes into lines, and each column is as wide as its header's widest line.
void fit_headers(QTableWidget* g)
{
    constexpr int pad = 20;
    const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
    // The inner max avoids a division by zero for a grid without columns. A viewport of 440 pixels
    // with 4 columns gives 110 each, less 20 of padding, so 90 are left for text. In a very narrow
    // grid the share can turn negative, which puts each word on its own line.
    const int share = std::max(1, g->viewport()->width() / std::max(1, g->columnCount())) - pad;
    for (int c = 0; c < g->columnCount(); ++c) {
        QTableWidgetItem* item = g->horizontalHeaderItem(c);
        if (!item)
            continue;
        // Line breaks from an earlier fit are turned back into spaces first; otherwise a header
        // once wrapped could not return to fewer lines when the window grows.
        const QString text = wrapped(QString(item->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), fm, share);
        if (text != item->text())
            item->setText(text);
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        g->setColumnWidth(c, widest + pad);
    }
}

// The grid takes ownership of the new items and deletes those they replace. Selecting the row
// marks the latest sample.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells[c]));
    g->selectRow(row);
}

} // namespace

Tmeas_conductivity_calibration_Form::Tmeas_conductivity_calibration_Form(QWidget* parent)
    : T_Sampling_Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("meas_conductivity_calibration_Form"));
    // The default pause blocks the calling thread, here the one that runs the timer and the
    // window.
    wait_ms = [](int ms) { QThread::msleep(ulong(ms)); };
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    user_reference_conductivity_lbl = make<QLabel>(this, "user_reference_conductivity_lbl");
    temperature_coeff_lbl = make<QLabel>(this, "temperature_coeff_lbl");
    top->addWidget(make<QLabel>(this, "user_conductivity_reference_title"), 0, 0);
    top->addWidget(user_reference_conductivity_lbl, 0, 1);
    top->addWidget(make<QLabel>(this, "temperature_coeff_title"), 1, 0);
    top->addWidget(temperature_coeff_lbl, 1, 1);
    layout->addLayout(top);
    auto* grids = new QHBoxLayout;
    meas_grid = grid(this, "meas_grid", 3);
    calculated_grid = grid(this, "calculated_grid", 4);
    grids->addWidget(meas_grid, 2);
    grids->addWidget(calculated_grid, 3);
    layout->addLayout(grids, 1);
    auto* averages = new QGridLayout;
    aver_cond_calc_ed = make<QLineEdit>(this, "aver_cond_calc_ed");
    aver_gain_calc_ed = make<QLineEdit>(this, "aver_gain_calc_ed");
    aver_cond_calc_ed->setReadOnly(true);
    aver_gain_calc_ed->setReadOnly(true);
    gain_cel_constant_title = make<QLabel>(this, "gain_cel_constant_title");
    averages->addWidget(make<QLabel>(this, "aver_cond_lbl"), 0, 0);
    averages->addWidget(aver_cond_calc_ed, 0, 1);
    averages->addWidget(gain_cel_constant_title, 1, 0);
    averages->addWidget(aver_gain_calc_ed, 1, 1);
    layout->addLayout(averages);

    warn_panel = make<QWidget>(this, "warn_panel");
    warn_panel->setStyleSheet(QStringLiteral("background-color: #FFFF80"));
    auto* wp = new QHBoxLayout(warn_panel);
    warn_lbl = make<QLabel>(warn_panel, "warn_lbl");
    warn_lbl->setWordWrap(true);
    hide_warn_btn = make<QPushButton>(warn_panel, "hide_warn_btn");
    wp->addWidget(warn_lbl, 1);
    wp->addWidget(hide_warn_btn);
    layout->addWidget(warn_panel);
    question_panel = make<QWidget>(this, "question_panel");
    auto* qp = new QVBoxLayout(question_panel);
    sure_lbl = make<QLabel>(question_panel, "sure_lbl");
    sure_lbl2 = make<QLabel>(question_panel, "sure_lbl2");
    qp->addWidget(sure_lbl);
    qp->addWidget(sure_lbl2);
    layout->addWidget(question_panel);

    auto* buttons = new QHBoxLayout;
    start_test_btn = make<QPushButton>(this, "start_test_btn");
    accept_btn = make<QPushButton>(this, "accept_btn");
    cancel_btn = make<QPushButton>(this, "cancel_btn");
    // Accept stays locked until TimerTimer finds a complete run with an acceptable factor.
    accept_btn->setEnabled(false);
    buttons->addWidget(start_test_btn);
    buttons->addStretch(1);
    buttons->addWidget(accept_btn);
    buttons->addWidget(cancel_btn);
    layout->addLayout(buttons);

    Timer = new QTimer(this);
    Timer->setInterval(tickMs);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(start_test_btn, &QPushButton::clicked, this, [this] { start_test_btnClick(); });
    connect(hide_warn_btn, &QPushButton::clicked, this, [this] { hide_warn_btnClick(); });
    connect(accept_btn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_btn, &QPushButton::clicked, this, &QDialog::reject);
    // This has to follow the creation of the widgets, since rename_gui uses them without checking
    // for null.
    rename_gui();
    clear_results();
    resize(1100, 540);
}

// The timer and the button are children of this dialog, deleted only in the base class destructor,
// so stop_sampling can still use them here. A virtual call from a destructor runs this class's own
// version.
Tmeas_conductivity_calibration_Form::~Tmeas_conductivity_calibration_Form()
{
    stop_sampling();
}

// Ends sampling without a warning and leaves the grids and the run as they are; the next Start
// replaces the run.
void Tmeas_conductivity_calibration_Form::stop_sampling()
{
    Timer->stop();
    start_test_btn->setEnabled(true);
}

// The value reaches the arithmetic when start_test_btnClick creates the run, so it has to be set
// before that click.
void Tmeas_conductivity_calibration_Form::_user_conductivity_reference(double v)
{
    f_reference = v;
    user_reference_conductivity_lbl->setText(EditText(v, 3) + QStringLiteral(" ms/cm"));
}

void Tmeas_conductivity_calibration_Form::_temperature_coeff(double v)
{
    f_alpha = v;
    temperature_coeff_lbl->setText(EditText(v, 3) + QStringLiteral(" %/K"));
}

// The method only selects captions: mCellConstant names the factor a cell constant, any other
// value a gain. The run is not told of it.
void Tmeas_conductivity_calibration_Form::_calib_method(int method)
{
    f_method = method;
    rename_gui();
}

void Tmeas_conductivity_calibration_Form::rename_gui()
{
    setWindowTitle(translated("meas_cond_calib", "Measuring Conductivity for Calibration"));
    cancel_btn->setText(translated("cancel", "Cancel"));
    // No member holds this label, so it is found by its object name. The result is used unchecked,
    // so the name must match the one given in the constructor, as with the two lookups below.
    findChild<QLabel*>(QStringLiteral("user_conductivity_reference_title"))
        ->setText(translated("cond_at_25", "Conductivity of reference solution @ 25°"));
    findChild<QLabel*>(QStringLiteral("temperature_coeff_title"))
        ->setText(translated("temperature_coeff", "Temperature coefficient of calibration solution"));
    findChild<QLabel*>(QStringLiteral("aver_cond_lbl"))
        ->setText(translated("aver_cond_lbl", "Average Calculated Conductivity"));
    hide_warn_btn->setText(translated("OK", "OK"));
    start_test_btn->setText(translated("start_test_btn", "Run Test"));
    accept_btn->setText(translated("accept", "Accept"));
    const QString factor = f_method == mCellConstant
                               ? translated("calc_cell_const", "Calculated Cell-Constant")
                               : translated("gain_cel_constant_title", "Calculated Gain");
    gain_cel_constant_title->setText(factor);
    const QString unit = QStringLiteral(" ms/cm");
    meas_grid->setHorizontalHeaderLabels({translated("measure", "Measurement"), translated("Temperature", "Temperature"),
                                          translated("cond_raw", "Conductivity raw value") + unit});
    calculated_grid->setHorizontalHeaderLabels(
        {translated("measure", "Measurement"), translated("calc_conduct", "Calculated Conductivity") + unit, factor,
         translated("calc_con_at_temp", "Calculated conductivity of reference solution @ temperature")});
    sure_lbl->setText(translated("difference_to_big",
                                 "The calculated gain differs more than 50% from factory default settings") +
                      QStringLiteral(" !"));
    sure_lbl2->setText(translated("gain_to_big", "Value for gain is to big") + QStringLiteral(" !"));
    // Setting the labels above has put back the unwrapped texts, so both grids need their headers
    // fitted again.
    for (QTableWidget* g : {meas_grid, calculated_grid})
        fit_headers(g);
}

void Tmeas_conductivity_calibration_Form::showEvent(QShowEvent* e)
{
    rename_gui();
    clear_results();
    warn_panel->hide();
    question_panel->hide();
    accept_btn->setEnabled(false);
    start_test_btn->setEnabled(true);
    // The window fits the screen it opens on (a 1024 x 768 one too); the grids scroll instead.
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // The window is only ever made smaller here. With 1024 x 768 pixels available, the initial
        // 1100 x 540 becomes 992 x 540.
        resize(std::min(width(), room.width() - screenMargin), std::min(height(), room.height() - screenMargin));
    }
    QDialog::showEvent(e);
}

void Tmeas_conductivity_calibration_Form::resizeEvent(QResizeEvent* e)
{
    T_Sampling_Dialog::resizeEvent(e);
    // The grids have their new size already: their headers fit it.
    for (QTableWidget* g : {meas_grid, calculated_grid})
        fit_headers(g);
}

// clearContents removes the cells but keeps the headers and the row count, which setRow depends
// on.
void Tmeas_conductivity_calibration_Form::clear_results()
{
    meas_grid->clearContents();
    calculated_grid->clearContents();
    aver_cond_calc_ed->setText(noAverage);
    aver_gain_calc_ed->setText(noAverage);
}

// Everything that can fail comes first, so a failed start leaves the previous results on display,
// though Accept is already locked.
void Tmeas_conductivity_calibration_Form::start_test_btnClick()
{
    accept_btn->setEnabled(false);
    // The samples are the calibrated logger's only: whichever logger answers is identified first.
    if (!f_handler)
        return;
    T_Device_Handler& h = f_handler();
    if (h.sensor_command_met_other_logger())
        return;
    // A result of 0 means success. A result of 1 returns without a message from here, and any
    // other code is reported.
    if (const std::int32_t identified = h.initDevice(h.selected_port_type != ptBth); identified != 0) {
        // Another logger is named by the main window.
        if (identified != 1)
            platform::messageBox(this, QString(),
                                 translated("init_failed", "Initialization of device failed") + QStringLiteral(" !"));
        return;
    }
    // A new run for each start keeps samples of an aborted one out of the averages.
    f_run = std::make_unique<T_Calibration_Run>(f_reference, f_alpha);
    f_gain = 1.0;
    clear_results();
    aver_gain_calc_ed->setStyleSheet(QString());
    question_panel->hide();
    warn_panel->hide();
    start_test_btn->setEnabled(false);
    // The first tick comes one full interval later, so the first sample is taken about 2 s after
    // the start.
    Timer->start();
}

// Only a return code of 0 from the bus counts as success; the status byte is received but not
// evaluated.
bool read_logger_channel(T_Device_Handler& h, int channel, float& value)
{
    std::uint8_t status = 0;
    return h.bus().F73_WQ(h.device().Device_Adress, std::uint8_t(channel), value, status) == 0;
}

// A missing handler counts as a failed reading.
bool Tmeas_conductivity_calibration_Form::read(int channel, float& value)
{
    return f_handler && read_logger_channel(f_handler(), channel, value);
}

// Unlike stop_sampling, this leaves Start disabled. The user gets it back through
// hide_warn_btnClick, after dismissing the warning.
void Tmeas_conductivity_calibration_Form::stop(const QString& warning)
{
    Timer->stop();
    warn_lbl->setText(warning);
    warn_panel->show();
    accept_btn->setEnabled(false);
}

void Tmeas_conductivity_calibration_Form::TimerTimer()
{
    if (!f_run)
        return;
    // Completion is tested before any reading, so the last sample's rows are already on display
    // and no surplus sample is taken. f_gain takes the average even when it is not acceptable;
    // then the field turns yellow, the question panel appears and Accept stays locked.
    if (f_run->complete()) {
        Timer->stop();
        start_test_btn->setEnabled(true);
        f_gain = f_run->average_factor();
        aver_cond_calc_ed->setText(EditText(f_run->average_k25(), 5));
        aver_gain_calc_ed->setText(EditText(f_gain, 5));
        const bool ok = T_Calibration_Run::acceptable(f_gain);
        aver_gain_calc_ed->setStyleSheet(ok ? QString() : QStringLiteral("background-color: yellow"));
        question_panel->setVisible(!ok);
        accept_btn->setEnabled(ok);
        return;
    }
    // Another logger met since the calibration began: none of its readings is a sample.
    if (!f_handler || f_handler().sensor_command_met_other_logger()) {
        // No warning is shown here and Start is disabled; stop_sampling or the next showEvent
        // enables it again.
        Timer->stop();
        start_test_btn->setEnabled(false);
        return;
    }
    float T = 0, raw = 0;
    // A failed reading skips this tick while the timer runs on, so the next tick tries again and
    // no sample is used up. Written as !(T > 0), the test also rejects NaN, which T <= 0 would let
    // through.
    if (!read(temperatureChannel, T) || !(T > 0))
        return;
    wait_ms(betweenChannelsMs);
    // If the second reading fails, the temperature is dropped as well, so both values of a sample
    // come from the same tick.
    if (!read(rawChannel, raw))
        return;
    const Sample result = f_run->add(T, raw);
    const int row = f_run->count() - 1;
    // The raw values are shown before the verdict is looked at, so a rejected sample can be seen
    // beside its warning.
    setRow(meas_grid, row,
           {QStringLiteral("#%1").arg(row + 1), EditText(T, 2), EditText(raw, 8)});
    // TooLow and NotStable stop the timer but still go on to the calculated row below. NotUsable
    // returns instead, without showing an entry.
    switch (result) {
    case Sample::TooLow:
        stop(translated("warn_panel",
                        "Measured conductivity is to low! Sensor submersed in reference solution for calibration?"));
        break;
    case Sample::NotStable:
        stop(translated("warn_cond_not_stable",
                        "Measured Conductivity is not stable ! Current value differs more than") +
             QStringLiteral(" 1 ") + translated("last_sample", "% from last sample"));
        break;
    case Sample::NotUsable:
        stop(translated("cond_not_usable", "The compensated conductivity is not above 0: check temperature coefficient "
                                           "and sensor") +
             QStringLiteral(" !"));
        return;
    case Sample::Taken: break;
    }
    // This relies on add having stored an entry for every result that gets here, because back() on
    // an empty list is undefined. The row comes from the number of entries, while the label
    // repeats the measurement's number.
    const Entry& e = f_run->entries().back();
    setRow(calculated_grid, int(f_run->entries().size()) - 1,
           {QStringLiteral("#%1").arg(row + 1), EditText(e.k25, 8), EditText(e.g, 8),
            EditText(e.refT, 8)});
}

// This is the way out of stop(): it discards the displayed samples and allows a new start. The old
// run object remains, but with the timer stopped nothing feeds it, and the next start replaces it.
void Tmeas_conductivity_calibration_Form::hide_warn_btnClick()
{
    warn_panel->hide();
    Timer->stop();
    start_test_btn->setEnabled(true);
    clear_results();
}
