#pragma once
// The question asked when a recording with a water-level configuration has
// P1 but not P2: use the one pressure channel for the water level? Made once
// at program start; the data handler shows it through the calculation list.

#include "data/wl_calculation.h"

#include <QDialog>

class QLabel;
class QPushButton;

class Task_wl_calc_form : public QDialog, public Task_wl_calc {
public:
    explicit Task_wl_calc_form(QWidget* parent = nullptr);

    void set_fname(const QString& name) override;
    void set_devID(const QString& id) override;
    // Through the prompt service, so tests answer it; mrYes to use the one channel.
    int show_modal() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rename_gui();

    QLabel* titel = nullptr;
    QLabel* file_name = nullptr;
    QLabel* id_title = nullptr;
    QLabel* dev_id = nullptr;
    QLabel* only_one = nullptr;
    QLabel* use_ch = nullptr;
    QPushButton* no_btn = nullptr;
    QPushButton* yes_btn = nullptr;
};
