#include "quarlo_converter_main.h"

Tquarlo_converter_main_frm::Tquarlo_converter_main_frm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("quarlo_converter_main_frm"));
    setWindowTitle(QStringLiteral("QUARLO Converter"));
    resize(640, 480);
}
