/*
 * Shows a small dialog that steps through seven pictures, each tied to one of three trigger
 * values. The constructor builds the controls with English texts; each show event puts the slider
 * back to the start, fetches the translated texts and starts the timer. Timer ticks and slider
 * moves both end in select_picture, which loads the picture and lights the labels and the colour
 * mark of the value it explains.
 */
#include "overstort_expl.h"

#include "print_common.h"
#include "core/Translator.h"
#include "platform/program_folder.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {
using printing::tr_;
// The colour is kept twice: the style sheet paints it, and the property holds the QColor itself,
// to be read back without parsing the style sheet.
void shade(QLabel* shape, const QColor& c)
{
    shape->setStyleSheet(QStringLiteral("background:%1").arg(c.name()));
    shape->setProperty("shade", c);
}
} // namespace

Toverstort_expl_Form::Toverstort_expl_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("overstort_expl_Form"));
    setFixedSize(553, 258);
    auto label = [this](const char* name, const char* text, int x, int y) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    auto shape = [this](const char* name, int x, int y, const QColor& c) {
        auto* s = new QLabel(this);
        s->setObjectName(QLatin1String(name));
        s->setGeometry(x, y, 10, 10);
        shade(s, c);
        return s;
    };
    val_lbl_3 = label("val_lbl_3", "Value 3", 24, 24);
    Shape3 = shape("Shape3", 8, 27, Qt::blue);
    calc_lbl = label("calc_lbl", "Calculation", 24, 43);
    val_lbl_1 = label("val_lbl_1", "Value 1", 24, 72);
    Shape1 = shape("Shape1", 8, 75, Qt::green);
    trigger_on_lbl = label("trigger_on_lbl", "Trigger ON", 24, 91);
    val_lbl_2 = label("val_lbl_2", "Value 2", 24, 120);
    Shape2 = shape("Shape2", 8, 123, Qt::red);
    trigger_off_lbl = label("trigger_off_lbl", "Trigger  OFF", 24, 139);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(279, 15, 249, 137);
    Image1->setScaledContents(true);
    img_selector = new QSlider(Qt::Horizontal, this);
    img_selector->setObjectName(QStringLiteral("img_selector"));
    img_selector->setGeometry(271, 167, 257, 25);
    img_selector->setRange(1, 7);
    img_selector->setValue(1);
    connect(img_selector, &QSlider::valueChanged, this, [this](int v) { select_picture(v); });
    close_btn = new QPushButton(QStringLiteral("Close"), this);
    close_btn->setObjectName(QStringLiteral("close_btn"));
    close_btn->setGeometry(423, 214, 105, 25);
    connect(close_btn, &QPushButton::clicked, this, [this] { done(1); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Toverstort_expl_Form::Timer1Timer);
    // The Close button and the window's own ways of closing all send finished, so the sequence
    // does not run on behind a closed window.
    connect(this, &QDialog::finished, Timer1, &QTimer::stop);
}

void Toverstort_expl_Form::showEvent(QShowEvent* e)
{
    img_selector->setValue(1);
    // A slider that already stands at 1 sends no valueChanged, so the first picture is loaded by a
    // direct call.
    select_picture(1);
    val_lbl_2->setText(tr_("Value 2", "Value 2"));
    val_lbl_1->setText(tr_("Value 1", "Value 1"));
    val_lbl_3->setText(tr_("Value 3", "Value 3"));
    trigger_off_lbl->setText(tr_("trigger_off", "Trigger OFF"));
    trigger_on_lbl->setText(tr_("trigger_on", "Trigger ON"));
    calc_lbl->setText(tr_("trigger", "Trigger") + QLatin1Char(' ') + tr_("calc", "Calculation"));
    setWindowTitle(tr_("overstrt_trigg", "Overstort Trigger Values"));
    close_btn->setText(tr_("Close", "Close"));
    // The labels were sized for their English texts; without a new fit a longer translation would
    // be cut off.
    for (QLabel* l : {val_lbl_1, val_lbl_2, val_lbl_3, trigger_off_lbl, trigger_on_lbl, calc_lbl})
        l->adjustSize();
    // the sequence restarts at the first picture each time the window comes up
    m_counter = 0;
    Timer1->start();
    QDialog::showEvent(e);
}

void Toverstort_expl_Form::Timer1Timer()
{
    // Counts 1 to 7 and round again: 0 after a show gives 1, 6 gives 7 and 7 gives 1. Moving the
    // slider does not change this counter.
    m_counter = m_counter >= 7 ? 1 : m_counter + 1;
    img_selector->setValue(m_counter);
    select_picture(m_counter);
}

void Toverstort_expl_Form::select_picture(int n)
{
    // arg fills only the literal, so a percent sign in the folder's path stays as it is; n = 4
    // gives overstort_0004.bmp.
    const QPixmap pic(platform::programFolder() + QStringLiteral("/img/overstort_000%1.bmp").arg(n));
    if (pic.isNull())
        return; // the previous picture and marks stay
    Image1->setPixmap(pic);
    // Set only once the picture has loaded, so picture() gives the number of the one on view.
    m_shown = n;
    const QColor lightBlue(202, 202, 255), lightGreen(206, 255, 206), lightRed(255, 215, 215);
    // which value the picture explains: 1-3 value 2, 4-5 value 1, 6-7 value 3
    const int marked = n <= 3 ? 2 : n <= 5 ? 1 : 3;
    if (n < 1 || n > 7)
        return;
    val_lbl_3->setEnabled(marked == 3);
    calc_lbl->setEnabled(marked == 3);
    shade(Shape3, marked == 3 ? QColor(Qt::blue) : lightBlue);
    val_lbl_1->setEnabled(marked == 1);
    trigger_on_lbl->setEnabled(marked == 1);
    shade(Shape1, marked == 1 ? QColor(Qt::green) : lightGreen);
    val_lbl_2->setEnabled(marked == 2);
    trigger_off_lbl->setEnabled(marked == 2);
    shade(Shape2, marked == 2 ? QColor(Qt::red) : lightRed);
}
