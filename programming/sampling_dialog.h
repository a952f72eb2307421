#pragma once
// A window that reads the logger on a timer. Its readings stop on every way
// the window goes away (OK, Cancel, Escape, its close box, hiding, deletion;
// minimising is no going away), so nothing reaches the bus and no result
// appears once nobody is watching.

#include <QDialog>

class T_Sampling_Dialog : public QDialog {
public:
    using QDialog::QDialog;

    void done(int r) override;

protected:
    // Stops the timer and leaves the window without a running measurement.
    virtual void stop_sampling() = 0;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
