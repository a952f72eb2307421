#include "QUARLO_MAIN.h"

Tmain_Form::Tmain_Form(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main_Form"));
    setWindowTitle(QStringLiteral("QUARLO 5 XE2"));
    resize(1024, 700);
}

Tmain_Form::~Tmain_Form() = default;
