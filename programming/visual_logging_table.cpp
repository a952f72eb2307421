/*
 * Draws a logging table as resizable bars over a QCustomPlot chart and turns a dragged bar size
 * back into interval and count. generate_interactive_areas fills table_list, create_chart prepares
 * the target curve, and paint_curve adds the sample points and replots; the afterReplot signal
 * then leads to lay_out_bars, which converts seconds to pixels. Clicking a bar creates a Marks
 * object whose handles change only the bar widget's geometry, and modify writes that size into the
 * segment. Tags are indexes into table_list, shared by the bars, selected_tag and the posted
 * messages.
 */
#include "programming/visual_logging_table.h"

#include "programming/day_time.h"
#include "programming/logging_table.h"

#include "core/FormatSettings.h"
#include "platform/messages.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

using namespace visual_table;
using day_time::secondsPerDay;

namespace {

constexpr int handleGap = 2;
constexpr int labelBelowMouse = 20;
constexpr int visualGridColumns = 5;

// Whole days drop out: 90000 s leaves 3600 s and reads 01:00:00.
QString hhnnss(std::int64_t seconds)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss"), double(seconds % secondsPerDay) / secondsPerDay);
}

QColor withAlpha(QColor c)
{
    c.setAlpha(255 * (100 - transparencyPercent) / 100);
    return c;
}

} // namespace

// ---- bars and handles ----------------------------------------------------------

T_Bar::T_Bar(T_Visual_Logging_Table& table, int tag, QWidget* parent) : QWidget(parent), f_table(table), f_tag(tag)
{
    setObjectName(QStringLiteral("item_%1").arg(tag));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void T_Bar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, withAlpha(color));
    g.setColorAt(1, withAlpha(color1));
    p.fillRect(rect(), g);
    p.setPen(withAlpha(color).darker());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toolTip());
}

// The press that marks a bar starts no drag: a_item_modify creates the Marks object without
// calling handle_mouse_down, so the move and release that follow find FDragging false. The next
// press on that bar does.
void T_Bar::mousePressEvent(QMouseEvent* e)
{
    Marks* m = f_table.marks();
    if (m && m->Komp() == this)
        m->handle_mouse_down(-1, e->position().toPoint());
    else
        f_table.a_item_modify(*this);
}

void T_Bar::mouseMoveEvent(QMouseEvent* e)
{
    if (Marks* m = f_table.marks(); m && m->Komp() == this)
        m->handle_mouse_move(-1, e->position().toPoint());
}

void T_Bar::mouseReleaseEvent(QMouseEvent*)
{
    if (Marks* m = f_table.marks(); m && m->Komp() == this)
        m->handle_mouse_up(-1);
}

T_Handle::T_Handle(Marks& marks, int tag, QWidget* parent) : QWidget(parent), f_marks(marks), f_tag(tag)
{
    setObjectName(QStringLiteral("handle_%1").arg(tag));
    setFixedSize(handleSize, handleSize);
    setCursor(Qt::PointingHandCursor);
}

void T_Handle::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0x80)); // navy
}

void T_Handle::mousePressEvent(QMouseEvent* e)
{
    f_marks.handle_mouse_down(f_tag, e->position().toPoint());
}

void T_Handle::mouseMoveEvent(QMouseEvent* e)
{
    f_marks.handle_mouse_move(f_tag, e->position().toPoint());
}

void T_Handle::mouseReleaseEvent(QMouseEvent*)
{
    f_marks.handle_mouse_up(f_tag);
}

// ---- marks -----------------------------------------------------------------------

Marks::Marks(T_Bar& bar, const QColor& colour, double hor_scale, double ver_scale, QObject* handle)
    : f_handle(handle), f_hor_scale(hor_scale), f_ver_scale(ver_scale), f_bar(&bar)
{
    // Handles and label are siblings of the bar, not children, so they can reach over its edges
    // and share its coordinate system.
    QWidget* parent = bar.parentWidget();
    for (int i = 0; i < 3; ++i) {
        panels[std::size_t(i)] = new T_Handle(*this, i, parent);
        panels[std::size_t(i)]->show();
    }
    LblPos = new QLabel(parent);
    LblPos->setObjectName(QStringLiteral("LblPos"));
    LblPos->setAutoFillBackground(true);
    QPalette pal = LblPos->palette();
    pal.setColor(QPalette::Window, colour);
    LblPos->setPalette(pal);
    LblPos->setContentsMargins(4, 2, 4, 2);
    LblPos->resize(labelWidth, labelHeight);
    LblPos->hide();
    place_handles();
}

Marks::~Marks()
{
    for (const QPointer<T_Handle>& h : panels)
        delete h.data();
    delete LblPos.data();
}

// For a bar at left 100, top 80 and width 50 the handles get x 98, 125 and 144, and y 74. raise
// keeps them above the bars, which are their siblings.
void Marks::place_handles()
{
    if (!f_bar || !panels[0])
        return;
    const QRect r = f_bar->geometry();
    const int top = r.top() - handleGap - handleSize / 2;
    panels[0]->move(r.left() - handleGap, top);
    panels[1]->move(r.left() + r.width() / 2, top);
    panels[2]->move(r.right() + 1 - handleGap - handleSize / 2, top);
    for (const QPointer<T_Handle>& h : panels)
        h->raise();
}

void Marks::handle_mouse_down(int, QPoint pos)
{
    f_down = pos;
    FDragging = true;
    LblPos->show();
}

void Marks::handle_mouse_move(int tag, QPoint pos)
{
    if (!FDragging || !f_bar)
        return;
    QWidget* origin = tag < 0 ? static_cast<QWidget*>(f_bar.data()) : panels[std::size_t(tag)];
    // Taken before the geometry changes, because place_handles moves the handle that pos is
    // relative to.
    const QPoint inParent = origin->mapToParent(pos);
    if (tag >= 0) {
        QRect r = f_bar->geometry();
        // These are steps, not the total drag, since pos is relative to a handle that follows the
        // bar's edge. Pressed at y 3 and moved up 10, the mouse reads -7 and the top rises by 10;
        // the handle moves along, and the same mouse position then reads 3 again.
        const int dy = pos.y() - f_down.y();
        const int dx = pos.x() - f_down.x();
        // Every handle moves the top edge; the bottom stays. The interval stays at least 1 s.
        const int minHeight = std::max(1, int(std::ceil(f_ver_scale)));
        // QRect::bottom() is top + height - 1, hence the + 1. At 2.5 px per second minHeight is 3,
        // which converts back to an interval of 1 s.
        const int newTop = std::min(r.top() + dy, r.bottom() + 1 - minHeight);
        r.setTop(newTop);
        // The left edge may go as far as right() + 1, a width of 0 and so a count of 0. The middle
        // handle changes the height alone.
        if (tag == 0)
            r.setLeft(std::min(r.left() + dx, r.right() + 1));
        else if (tag == 2)
            r.setWidth(std::max(0, r.width() + dx));
        f_bar->setGeometry(r);
        // Height gives the interval, width the segment's total time. At 2 px/s vertically and 0.05
        // px/s horizontally, 20 px by 50 px means 10 s and 1000 s, so 100 records; doubling the
        // height gives 20 s and 50 records.
        const int interval = std::max(1, int(std::nearbyint(r.height() / f_ver_scale)));
        const int count = std::max(0, int(std::nearbyint(r.width() / f_hor_scale / interval)));
        const std::int64_t total = std::int64_t(interval) * count;
        QString totalText = hhnnss(total);
        if (total >= secondsPerDay)
            totalText = QString::number(total / secondsPerDay) + QStringLiteral(" d ") + totalText;
        LblPos->setText(QStringLiteral("Intervall : ") + hhnnss(interval) + QStringLiteral("\nCount : ") +
                        QString::number(count) + QStringLiteral("\nTotal : ") + totalText);
        place_handles();
    }
    show_labels(inParent);
}

void Marks::show_labels(QPoint at)
{
    LblPos->move(at.x(), at.y() + labelBelowMouse);
    LblPos->raise();
    LblPos->update();
}

void Marks::handle_mouse_up(int)
{
    if (!FDragging)
        return;
    FDragging = false;
    LblPos->hide();
    // Until modify() runs, the new size exists only in the bar widget, and a replot would lay the
    // bar back to its segment's stored size.
    platform::postMessage(f_handle.data(), platform::WM_LOGGING_TABLE, wpDragEnded, 0);
}

// ---- the table -------------------------------------------------------------------

T_Visual_Logging_Table::T_Visual_Logging_Table(QObject* handle, QCustomPlot* owner) : f_handle(handle), f_owner(owner)
{
    init_visual_table();
    // Every repaint of the chart lays the bars out again, so they follow its size.
    QObject::connect(owner, &QCustomPlot::afterReplot, owner, [this] {
        // f_drawn keeps replots before the first paint_curve from creating bars.
        if (f_drawn)
            lay_out_bars();
    });
}

T_Visual_Logging_Table::~T_Visual_Logging_Table()
{
    reset_markierung();
    delete_bars();
}

void T_Visual_Logging_Table::init_visual_table()
{
    reset_markierung();
    table_list.assign(logging_table::segments, T_LoggingTable_Item{});
    for (int i = 0; i < logging_table::segments; ++i) {
        const bool odd = (i + 1) % 2 == 1;
        table_list[std::size_t(i)].color = odd ? 0xFF0080 : 0xC08000;
        table_list[std::size_t(i)].color1 = odd ? 0xFFFFFF : 0xC0C0C0;
    }
}

bool T_Visual_Logging_Table::generate_interactive_areas(int target_speed, int target_time)
{
    // Generated before anything is cleared, so a refusal leaves table, bars and marks as they
    // were. New bars appear at the next layout.
    const auto generated = logging_table::generate(target_speed, target_time);
    if (!generated)
        return false;
    reset_markierung();
    delete_bars();
    f_target_speed = target_speed;
    f_target_time = target_time;
    f_exponent_factor = logging_table::calc_exponent_factor(target_speed, target_time);
    table_list = *generated;
    return true;
}

// Needs the targets and factor from generate_interactive_areas. The axis ends 10 percent above the
// target interval, at 110 for 100, and the curve starts at exp(0) = 1.
void T_Visual_Logging_Table::create_chart()
{
    QCustomPlot& chart = *f_owner;
    while (chart.graphCount() < 2)
        chart.addGraph();
    chart.graph(0)->data()->clear();
    chart.graph(1)->data()->clear();
    chart.graph(0)->setPen(QPen(Qt::red, 2));
    chart.graph(1)->setPen(QPen(Qt::blue));
    chart.graph(1)->setLineStyle(QCPGraph::lsNone);
    chart.graph(1)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 2));
    chart.yAxis->setRange(0, f_target_speed + f_target_speed / 10.0);
    for (int t = 0; t <= f_target_time; ++t)
        chart.graph(0)->addData(t, std::exp(f_exponent_factor * t));
}

void T_Visual_Logging_Table::paint_curve()
{
    QCustomPlot& chart = *f_owner;
    if (chart.graphCount() < 2)
        return;
    chart.graph(1)->data()->clear();
    // Each record becomes a point at its start time, with its interval as y. Three records at 2 s
    // and two at 5 s give x 0, 2, 4, 6 and 11, and an axis end of 16.
    double t = 0;
    for (const T_LoggingTable_Item& item : table_list)
        for (int n = 0; n < item.count(); ++n) {
            chart.graph(1)->addData(t, item.intervall());
            t += item.intervall();
        }
    chart.xAxis->setRange(0, std::max<double>(1, double(get_sum_time(0, logging_table::segments - 1))));
    // Set before replot, because the afterReplot handler tests it.
    f_drawn = true;
    chart.replot(); // lays the bars out through afterReplot
}

void T_Visual_Logging_Table::lay_out_bars()
{
    const QRect plot = f_owner->axisRect()->rect();
    // The offsets come first, since set_max_width starts the bars at f_offset_x. set_max_height
    // then corrects the scale that set_y_max computed with the previous height. A plot 220 px high
    // with an axis up to 110 gives 2 px/s, so a 50 s interval is 100 px high.
    f_offset_x = plot.left();
    f_offset_y = plot.top();
    set_max_width(plot.width());
    set_y_max(std::max(1, int(std::nearbyint(f_owner->yAxis->range().upper))));
    set_max_height(plot.height());
    // A repaint only moves the bars; a marked bar keeps its handles.
    int drawn = 0;
    for (int i = 0; i < int(table_list.size()); ++i) {
        const T_LoggingTable_Item& item = table_list[std::size_t(i)];
        if (item.count() == 0)
            continue;
        T_Bar* b = bar(i);
        // A segment with records but no bar, or below a bar left over from an emptied segment,
        // means the set of bars is out of date and is rebuilt, which also ends the marking.
        if (!b) {
            paint_visual_table();
            return;
        }
        b->setGeometry(item.x, f_max_height + f_offset_y - item.h, item.w, item.h);
        ++drawn;
    }
    if (drawn != bar_count()) {
        paint_visual_table();
        return;
    }
    if (f_marks)
        f_marks->place_handles();
}

void T_Visual_Logging_Table::paint_visual_table()
{
    reset_markierung();
    delete_bars();
    int shown = 0;
    for (int i = 0; i < int(table_list.size()); ++i) {
        T_LoggingTable_Item& item = table_list[std::size_t(i)];
        if (item.count() == 0)
            continue;
        // Colours alternate over the visible bars, not the indexes: with segments 0, 2 and 3 in
        // use they become odd, even, odd. The tag stays the table index.
        const bool odd = ++shown % 2 == 1;
        item.color = odd ? 0xFF0080 : 0xC08000;
        item.color1 = odd ? 0xFFFFFF : 0xC0C0C0;
        auto* bar = new T_Bar(*this, i, f_owner);
        bar->color = odd ? oddColour : evenColour;
        bar->color1 = odd ? oddColour1 : evenColour1;
        bar->setToolTip(hhnnss(item.intervall()) + QStringLiteral(" / ") + QString::number(item.count()));
        bar->setGeometry(item.x, f_max_height + f_offset_y - item.h, item.w, item.h);
        bar->show();
        f_bars.emplace_back(bar);
    }
}

void T_Visual_Logging_Table::delete_bars()
{
    for (const QPointer<T_Bar>& b : f_bars)
        delete b.data();
    f_bars.clear();
}

int T_Visual_Logging_Table::bar_count() const
{
    return int(std::count_if(f_bars.begin(), f_bars.end(), [](const QPointer<T_Bar>& b) { return !b.isNull(); }));
}

T_Bar* T_Visual_Logging_Table::bar(int index) const
{
    // An empty segment has no bar, so callers must expect null.
    for (const QPointer<T_Bar>& b : f_bars)
        if (b && b->tag() == index)
            return b.data();
    return nullptr;
}

void T_Visual_Logging_Table::fill_grid(QTableWidget& grid) const
{
    grid.clear();
    grid.setColumnCount(visualGridColumns);
    grid.setRowCount(logging_table::segments);
    grid.setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Intervall"), QStringLiteral("count"),
                                    QStringLiteral("TotalTime"), QStringLiteral("Sum Time")});
    std::int64_t sum = 0;
    for (int i = 0; i < int(table_list.size()); ++i) {
        const T_LoggingTable_Item& item = table_list[std::size_t(i)];
        sum += std::int64_t(item.intervall()) * item.count();
        const QString cells[visualGridColumns] = {QString::number(i + 1), QString::number(item.intervall()),
                                                  QString::number(item.count()),
                                                  QString::number(std::int64_t(item.intervall()) * item.count()),
                                                  QString::number(sum)};
        for (int c = 0; c < visualGridColumns; ++c)
            grid.setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void T_Visual_Logging_Table::show_table_index(QTableWidget& grid) const
{
    if (_sel_item >= 0 && _sel_item < grid.rowCount())
        grid.selectRow(_sel_item);
}

std::int64_t T_Visual_Logging_Table::get_sum_time(int start, int ende) const
{
    // Both ends are included, but start must be below ende: equal indexes give 0.
    if (start < 0 || start >= ende || ende >= int(table_list.size()))
        return 0;
    std::int64_t sum = 0;
    for (int i = start; i <= ende; ++i)
        sum += std::int64_t(table_list[std::size_t(i)].intervall()) * table_list[std::size_t(i)].count();
    return sum;
}

void T_Visual_Logging_Table::set_max_width(int w)
{
    f_max_width = w;
    const std::int64_t total = get_sum_time(0, int(table_list.size()) - 1);
    // An empty table gives scale 0 and zero widths instead of a division by zero. Each bar starts
    // where the rounded width of the last one ended, so there are no gaps, though the sum can
    // differ slightly from w.
    f_hor_scale = total > 0 ? double(w) / double(total) : 0;
    int x = f_offset_x;
    for (T_LoggingTable_Item& item : table_list) {
        item.w = int(std::nearbyint(double(item.intervall()) * item.count() * f_hor_scale));
        item.x = x;
        x += item.w;
    }
}

void T_Visual_Logging_Table::set_y_max(int n)
{
    f_y_max = std::max(1, n);
    f_ver_scale = double(f_max_height) / f_y_max;
    adjust_heights();
}

void T_Visual_Logging_Table::set_max_height(int n)
{
    f_max_height = n;
    f_ver_scale = double(f_max_height) / f_y_max;
    adjust_heights();
}

void T_Visual_Logging_Table::adjust_heights()
{
    for (T_LoggingTable_Item& item : table_list)
        item.h = int(std::nearbyint(item.intervall() * f_ver_scale));
}

void T_Visual_Logging_Table::a_item_modify(T_Bar& b)
{
    if (f_marks) {
        // A click elsewhere only ends the marking of the other bar.
        reset_markierung();
        selected_tag = -1;
        return;
    }
    selected_tag = b.tag();
    platform::postMessage(f_handle.data(), platform::WM_LOGGING_TABLE, wpSelected, selected_tag);
    // Marks gets the scales that sized the bar, so that pixels convert back to seconds.
    f_marks = std::make_unique<Marks>(b, marksColour, f_hor_scale, f_ver_scale, f_handle.data());
}

void T_Visual_Logging_Table::modify()
{
    T_Bar* b = selected_tag >= 0 ? bar(selected_tag) : nullptr;
    reset_markierung();
    if (!b || f_ver_scale <= 0 || f_hor_scale <= 0)
        return;
    const int index = selected_tag;
    T_LoggingTable_Item& item = table_list[std::size_t(index)];
    // The same rounding as in handle_mouse_move, so the segment receives the values the label
    // showed. A width under half an interval gives count 0, and the segment loses its bar.
    const int interval = std::max(1, int(std::nearbyint(b->height() / f_ver_scale)));
    item.set_intervall(interval);
    item.set_count(std::max(0, int(std::nearbyint(b->width() / f_hor_scale / interval))));
    // A changed segment changes the total time, so the widths of all segments are computed again.
    // The sample points stay as they are until paint_curve.
    set_max_width(f_max_width);
    adjust_heights();
    paint_visual_table();
    platform::postMessage(f_handle.data(), platform::WM_LOGGING_TABLE, wpChanged, index);
}

void T_Visual_Logging_Table::reset_markierung()
{
    // Deletes the handles and the label with the Marks object. selected_tag stays, and modify
    // still reads it after this call.
    f_marks.reset();
}
