#pragma once
// The ruler above the information text: four markers the user drags to set
// the text's tab stops (pixels from the text's left edge).

#include <QWidget>

#include <array>

class QLabel;

class TTabRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarkers = 4;
    using Stops = std::array<int, kMarkers>;

    explicit TTabRuler(QWidget* parent = nullptr);

    // Frees the markers and makes them anew at the stops.
    void build_tab_markers(const Stops& stops);
    const Stops& stops() const { return f_arr; }
    // Where the text's left edge lies on the ruler; a marker stands at origin + stop.
    void set_origin(int x);
    QLabel* marker(int i) const;

signals:
    // A marker was dropped: the stops with its new place.
    void stops_changed(const Stops& stops);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void tab_marker_mouse_down(QLabel* m, int x);
    void tab_marker_mouse_move(QLabel* m, int x, const QPoint& global);
    void tab_marker_mouse_up(QLabel* m);

    Stops f_arr{20, 120, 220, 320};
    int f_origin = 0;
    bool FDragging = false;
    int FDownX = 0;
};
