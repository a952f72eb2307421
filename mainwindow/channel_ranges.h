#pragma once
// The measuring range of one channel, the range view of the "Device
// Identity" page, and the interval strip under an interval track bar.

#include <QColor>
#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QSlider;
class QTranslator;

struct T_CH_RANGE {
    QString _shrt_name;
    QString _long_name;
    double _min = 0, _max = 0;           // device units (bar, °C, mS/cm)
    double _min_calc = 0, _max_calc = 0; // display unit
    QString _uNi;                        // display unit name
};
using T_Range_List = std::vector<T_CH_RANGE>;

// One row of the range view: names, limits and their hints.
struct T_Range_Row {
    QString shrt, lng, min, max, min_hint, max_hint;
};
T_Range_Row range_row(const T_CH_RANGE& r);

class T_Device_Range {
public:
    T_Device_Range(QWidget* a_owner, const QString& caption, int left, int top, int width, int height);
    ~T_Device_Range();
    T_Device_Range(const T_Device_Range&) = delete;
    T_Device_Range& operator=(const T_Device_Range&) = delete;

    T_Range_List _pressures, _temperatures, _conductivities;
    bool _visible() const;
    void _visible(bool v);
    void clean_list();
    // Rebuilds the table from the lists; conductivity ranges are not shown.
    void build_list();
    QGroupBox* box() const { return f_box; }

private:
    int add_block(int top, const char* title_name, const QString& title, const char* min_name, const char* max_name,
                  const T_Range_List& ranges);
    QPointer<QGroupBox> f_box;
};

// A strip with an arrow and `_anz` dots, drawn when the count is written.
class T_Visual_Interval : public QWidget {
    Q_OBJECT
public:
    T_Visual_Interval(QWidget* a_owner, int left, int top, int width, int height);
    int _anz() const { return f_anz; }
    void set_anz(int n);
    QColor _backcolor = Qt::white, _linecolor = Qt::gray, _pointcolor = Qt::blue;
    // The centres of the dots for a strip `width` wide.
    static std::vector<int> dot_positions(int width, int anz);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int f_anz = 0;
};

// Puts an interval strip under `bar`, in the bar's place of its layout, drawn on `back`; it shows
// 16 - position dots for every position the bar takes, also one the pages set themselves.
T_Visual_Interval* add_interval_view(QSlider* bar, const QString& name, const QColor& back);
