#pragma once
// What the page layout reads of the viewer's chart markers: the captions of
// the two markers and of their differences. The viewer's marker box
// implements it; the page layout never changes the markers.

#include <QString>

struct T_Marker_Captions {
    QString marker1_time;
    QString marker1_value;
    QString marker2_time;
    QString marker2_value;
    QString delta_value;
    QString delta_time;
};

class Chart_Marker_Source {
public:
    virtual ~Chart_Marker_Source() = default;
    virtual T_Marker_Captions captions() const = 0;
};
