#pragma once
// The online conductivity chart: one line per conductivity channel, fed by
// online measurement with values already in the selected conductivity unit.

#include <QWidget>

class QCustomPlot;
class QCPGraph;

class Tconductivity_chart_Form : public QWidget {
public:
    explicit Tconductivity_chart_Form(QWidget* parent = nullptr);

    void create_wiz_series(int channel, bool visible);
    // A value for a channel without a line is dropped.
    void wiz_add_meas(int channel, double value);
    void clear_wiz_charts();
    void clean_wiz_graf_series();
    // The value axis is titled with the selected conductivity unit.
    void show_unit();

    QCPGraph* series(int channel) const;

    QCustomPlot* wiz_Conductivity_Chart = nullptr;
};
