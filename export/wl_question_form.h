#pragma once
// The question asked when a recording with a water-level configuration logs
// only one pressure channel: use that channel alone for its water level?
// Made once at program start; its texts are set anew each time it is shown.

#include "data/wl_calculation.h"

#include <QDialog>

class QLabel;
class QPushButton;

class Task_wl_calc_form : public QDialog, public Task_wl_calc {
public:
    explicit Task_wl_calc_form(QWidget* parent = nullptr);

    void set_fname(const QString& name) override;
    void set_devID(const QString& id) override;
    // Shown through the prompt service; mrYes, mrNo, or 0 when closed otherwise.
    int show_modal() override;

private:
    void set_texts();

    QLabel* titel;
    QLabel* file_name;
    QLabel* id_title;
    QLabel* dev_id;
    QLabel* only_one;
    QLabel* use_ch;
    QPushButton* no_btn;
    QPushButton* yes_btn;
};
