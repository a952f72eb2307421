#include "programming/sampling_dialog.h"

#include <QCloseEvent>
#include <QHideEvent>

void T_Sampling_Dialog::done(int r)
{
    stop_sampling();
    QDialog::done(r);
}

void T_Sampling_Dialog::hideEvent(QHideEvent* e)
{
    // Minimising the program hides the window too; the measurement goes on behind it.
    if (!e->spontaneous())
        stop_sampling();
    QDialog::hideEvent(e);
}

void T_Sampling_Dialog::closeEvent(QCloseEvent* e)
{
    stop_sampling();
    QDialog::closeEvent(e);
}
