#pragma once
// The large display: the online values of every channel in large type, in a
// window of its own, with the button that switches online measurement.

#include <QWidget>

#include <functional>

class QGroupBox;
class QPushButton;

class Tdisplay_form : public QWidget {
    Q_OBJECT
public:
    // `press_online` toggles online measurement and returns the new state;
    // `online_state` tells the state without changing it.
    Tdisplay_form(std::function<bool()> press_online, std::function<bool()> online_state, QWidget* parent = nullptr);

    // The button follows online measurement however it was switched.
    void show_online_state(bool on);

    QGroupBox* channel_GroupBox = nullptr;
    QPushButton* online_btn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void online_btnClick();

    std::function<bool()> f_press_online;
    std::function<bool()> f_online_state;
};
