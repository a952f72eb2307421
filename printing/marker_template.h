#pragma once
// "Chart Marker Elements": the viewer's two markers and their differences,
// each with a button that inserts its field into the page layout.

#include <QDialog>

#include <functional>

class QLabel;
class QGroupBox;
class Chart_Marker_Source;

class Tmarker_template_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tmarker_template_Form(std::function<void(const QString&)> insert, QWidget* parent = nullptr);
    void _chart_marker_box(const Chart_Marker_Source* box);

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::function<void(const QString&)> m_insert;
    QLabel* m_values[6] = {};
    QGroupBox* m_groups[3] = {};
    QLabel* m_timeLabels[3] = {};
};
