/*
 * Draws online conductivity values as one line per channel over the computer's clock.
 * create_wiz_series makes a line, series finds it again through a name stored on the graph, and
 * wiz_add_meas feeds it, refreshing visibility, colour and axis title with each value.
 * clear_wiz_charts empties the lines but keeps them for further values; clean_wiz_graf_series
 * removes them, after which values are dropped until lines are created anew.
 */
#include "conductivity_chart.h"

#include "core/color_manager.h"
#include "core/enter_keys.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "device/Channel_List_Observer.h"
#include "device/mess_werte.h"
#include "programming/online_time_ticker.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QVBoxLayout>

namespace {

QString seriesName(int channel)
{
    return QStringLiteral("CH_") + QString::number(channel);
}

void paint(QCPGraph* g, const QColor& c)
{
    g->setPen(QPen(c, 2, Qt::SolidLine));
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, c, c, 1));
}

} // namespace

Tconductivity_chart_Form::Tconductivity_chart_Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("conductivity_chart_Form"));
    setWindowTitle(QStringLiteral("Conductivity"));
    enter_keys::close_on_escape(*this);
    auto* l = new QVBoxLayout(this);
    wiz_Conductivity_Chart = new QCustomPlot(this);
    wiz_Conductivity_Chart->setObjectName(QStringLiteral("wiz_Conductivity_Chart"));
    wiz_Conductivity_Chart->setBackground(Qt::white);
    wiz_Conductivity_Chart->legend->setVisible(false);
    wiz_Conductivity_Chart->xAxis2->setVisible(false);
    wiz_Conductivity_Chart->xAxis->setTicker(online_time_ticker());
    wiz_Conductivity_Chart->yAxis->setNumberFormat(QStringLiteral("g"));
    show_unit();
    l->addWidget(wiz_Conductivity_Chart);
    resize(600, 400);
}

void Tconductivity_chart_Form::show_unit()
{
    wiz_Conductivity_Chart->yAxis->setLabel(T_PHYSICAL_UNITS::getInstance()._selected_conductivity_Unit()._namen());
}

QCPGraph* Tconductivity_chart_Form::series(int channel) const
{
    // Searches by the stored property, not by the graph's display name. The first match wins, so a
    // channel's line should be created once between two cleanings.
    const QString name = seriesName(channel);
    for (int i = 0; i < wiz_Conductivity_Chart->graphCount(); ++i)
        if (wiz_Conductivity_Chart->graph(i)->property("series_name").toString() == name)
            return wiz_Conductivity_Chart->graph(i);
    return nullptr;
}

void Tconductivity_chart_Form::create_wiz_series(int channel, bool visible)
{
    QCPGraph* g = wiz_Conductivity_Chart->addGraph(wiz_Conductivity_Chart->xAxis, wiz_Conductivity_Chart->yAxis);
    g->setProperty("series_name", seriesName(channel));
    g->setName(T_Channel_names::getInstance().get_shortname_by_index(channel));
    paint(g, T_Color_Manager::get_Instance().color(channel));
    g->setVisible(visible);
}

void Tconductivity_chart_Form::wiz_add_meas(int channel, double value)
{
    QCPGraph* g = series(channel);
    if (!g)
        return;
    // A channel without a value object, or one not activated, hides its line; the point is stored
    // all the same.
    const T_Messwerte* w = T_ChannelListObserver::getInstance().werte(channel);
    g->setVisible(w && w->_activated_ch());
    // The time axis counts in seconds; dividing by 1000.0 keeps the milliseconds, so 1500 ms
    // becomes 1.5.
    g->addData(QDateTime::currentMSecsSinceEpoch() / 1000.0, value);
    // The points arrive in the unit selected now; the title names it.
    show_unit();
    paint(g, T_Color_Manager::get_Instance().color(channel));
    wiz_Conductivity_Chart->rescaleAxes();
    wiz_Conductivity_Chart->replot();
}

void Tconductivity_chart_Form::clear_wiz_charts()
{
    for (int i = 0; i < wiz_Conductivity_Chart->graphCount(); ++i)
        wiz_Conductivity_Chart->graph(i)->data()->clear();
    show_unit();
    wiz_Conductivity_Chart->replot();
}

void Tconductivity_chart_Form::clean_wiz_graf_series()
{
    // Backwards, because removing a graph moves those behind it down by one; counting up would
    // skip lines.
    for (int i = wiz_Conductivity_Chart->graphCount() - 1; i >= 0; --i)
        wiz_Conductivity_Chart->removeGraph(i);
    wiz_Conductivity_Chart->replot();
}
