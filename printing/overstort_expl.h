#pragma once
// "Overstort Trigger Values": seven pictures, one a second, showing how the
// two event-logging trigger values and the calculation value act.

#include <QDialog>

class QLabel;
class QSlider;
class QTimer;
class QPushButton;

class Toverstort_expl_Form : public QDialog {
    Q_OBJECT
public:
    explicit Toverstort_expl_Form(QWidget* parent = nullptr);
    void select_picture(int n);
    int picture() const { return m_shown; }
    QTimer* timer() const { return Timer1; }
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel *val_lbl_1, *val_lbl_2, *val_lbl_3, *trigger_on_lbl, *trigger_off_lbl, *calc_lbl, *Image1;
    QLabel *Shape1, *Shape2, *Shape3;
    QSlider* img_selector;
    QPushButton* close_btn;
    QTimer* Timer1;
    int m_counter = 0;
    int m_shown = 0;
};
