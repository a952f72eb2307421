#include "uninstall_form.h"

Tunistall_form::Tunistall_form(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unistall_form"));
    setWindowTitle(QStringLiteral("Uninstall Quarlo5 Data"));
    resize(480, 360);
}
