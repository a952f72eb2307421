/*
 * Shows channel measuring ranges as a table of labels in a group box, and draws a dotted time line
 * beneath a slider. For the table, the caller fills the range lists and calls build_list, which
 * lays out one block per non-empty list through add_block, and that turns each range into display
 * strings with range_row. The interval view is independent of it: add_interval_view puts the
 * widget under the slider and ties its dot count to the slider's value, and each change triggers a
 * repaint.
 */
#include "channel_ranges.h"

#include "main_texts.h"

#include "core/FormatSettings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

using main_texts::tr_;

// The calculated limits get a "= " prefix and the unit because they stand alone as tooltips, while
// the plain limits sit in columns under a heading that carries the unit.
T_Range_Row range_row(const T_CH_RANGE& r)
{
    auto fixed = [](double v) { return FloatToStrFixed(v, 8, 3); };
    return {r._shrt_name,
            r._long_name,
            fixed(r._min),
            fixed(r._max),
            QStringLiteral("= ") + fixed(r._min_calc) + QLatin1Char(' ') + r._uNi,
            QStringLiteral("= ") + fixed(r._max_calc) + QLatin1Char(' ') + r._uNi};
}

T_Device_Range::T_Device_Range(QWidget* a_owner, const QString& caption, int left, int top, int width, int height)
{
    f_box = new QGroupBox(caption, a_owner);
    f_box->setObjectName(QStringLiteral("device_range_box"));
    f_box->setGeometry(left, top, width, height);
}

T_Device_Range::~T_Device_Range()
{
    // Takes the labels along, as they are children of the box. If the box is already gone the
    // pointer is null and delete does nothing.
    delete f_box.data();
}

bool T_Device_Range::_visible() const
{
    // Also false while a parent window is hidden, even if the box itself was switched on.
    return f_box && f_box->isVisible();
}

void T_Device_Range::_visible(bool v)
{
    if (f_box)
        f_box->setVisible(v);
}

void T_Device_Range::clean_list()
{
    _pressures.clear();
    _temperatures.clear();
    _conductivities.clear();
}

// Returns the y position for the next block. With top 15 and two ranges: 22 for the title, 20 for
// the Min/Max line, 2 * 22 for the rows and a gap of 6 give 107.
int T_Device_Range::add_block(int top, const char* title_name, const QString& title, const char* min_name,
                              const char* max_name, const T_Range_List& ranges)
{
    auto label = [this](const QString& text, const char* name, int x, int y, int w, int h, bool raised) {
        auto* l = new QLabel(text, f_box);
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, w, h);
        l->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
        // Children added to a parent that is already on screen stay hidden until shown explicitly.
        l->show();
        return l;
    };
    const int width = f_box->width();
    QLabel* t = label(title, title_name, 10, top, width - 20, 20, true);
    t->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #7a96df,stop:1 #d6dff7)"));
    top += 22;
    label(tr_("Min", "Min"), min_name, 190, top, 90, 18, false)->setFrameStyle(QFrame::NoFrame);
    label(tr_("Max", "Max"), max_name, 300, top, 90, 18, false)->setFrameStyle(QFrame::NoFrame);
    top += 20;
    for (const T_CH_RANGE& r : ranges) {
        const T_Range_Row row = range_row(r);
        label(row.shrt, nullptr, 10, top, 40, 20, false);
        label(row.lng, nullptr, 50, top, 120, 20, false);
        QLabel* mn = label(row.min, nullptr, 190, top, 90, 20, false);
        mn->setToolTip(row.min_hint);
        QLabel* mx = label(row.max, nullptr, 300, top, 90, 20, false);
        mx->setToolTip(row.max_hint);
        top += 22;
    }
    return top + 6;
}

void T_Device_Range::build_list()
{
    if (!f_box)
        return;
    // Direct children only: deleting a widget deletes its own children, so a recursive list would
    // hold pointers that are already dead.
    qDeleteAll(f_box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    int top = 15;
    if (!_pressures.empty())
        top = add_block(top, "P_Title", tr_("Pressure", "Pressure") + QStringLiteral(" [bar]"), "min_p", "max_p",
                        _pressures);
    if (!_temperatures.empty())
        add_block(top, "T_Title", tr_("Temperature", "Temperature") + QStringLiteral(" [\u00B0C]"), "min_t", "max_t",
                  _temperatures);
}

// ---------------------------------------------------------------- interval

T_Visual_Interval::T_Visual_Interval(QWidget* a_owner, int left, int top, int width, int height) : QWidget(a_owner)
{
    setGeometry(left, top, width, height);
}

// Integer division drops the remainder, leaving spare room on the right: width 220 and 16 dots
// give a step of 12, so x runs from 10 to 190.
std::vector<int> T_Visual_Interval::dot_positions(int width, int anz)
{
    std::vector<int> xs;
    if (anz <= 0)
        return xs;
    const int s = (width - 20) / anz;
    for (int i = 0; i < anz; ++i)
        xs.push_back(10 + i * s);
    return xs;
}

void T_Visual_Interval::set_anz(int n)
{
    f_anz = n;
    if (n > 0)
        update();
}

void T_Visual_Interval::paintEvent(QPaintEvent*)
{
    if (f_anz <= 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), _backcolor);
    const int w = width();
    const int m = height() / 2;
    p.setPen(_linecolor);
    p.drawLine(10, m, w - 10, m);
    // The fourth point repeats the first to close the arrow head.
    const QPoint arrow[] = {{w - 10, m - 4}, {w - 2, m}, {w - 10, m + 4}, {w - 10, m - 4}};
    p.drawPolyline(arrow, 4);
    p.setPen(_pointcolor);
    for (int x : dot_positions(w, f_anz))
        p.drawEllipse(QRect(QPoint(x - 2, m - 2), QPoint(x + 2, m + 2)));
}

T_Visual_Interval* add_interval_view(QSlider* bar, const QString& name, const QColor& back)
{
    constexpr int dotsAtStart = 16; // position 0, the shortest interval
    // Read before the slider moves into the column, which changes its parent.
    QWidget* owner = bar->parentWidget();
    auto* column = new QWidget(owner);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // replaceWidget hands back the old layout item, which the caller must delete; the slider
    // itself survives and is added to the column next.
    if (QLayout* layout = owner->layout())
        delete layout->replaceWidget(bar, column);
    stack->addWidget(bar);
    auto* line = new T_Visual_Interval(column, 0, 0, bar->width(), 12);
    line->setObjectName(name);
    line->setFixedHeight(12);
    line->_backcolor = back;
    line->_linecolor = Qt::black;
    line->_pointcolor = QColor(255, 0, 0);
    stack->addWidget(line);
    // The bar's value, not the signal's: a handler before this one may have moved the bar back.
    const auto follow = [line, bar] { line->set_anz(dotsAtStart - bar->value()); };
    // valueChanged fires only on a change, so the starting value needs this call. Value 0 gives 16
    // dots, 5 gives 11, and from 16 upwards nothing is painted.
    follow();
    // With line as context object, the connection ends when the line is destroyed.
    QObject::connect(bar, &QSlider::valueChanged, line, follow);
    return line;
}
