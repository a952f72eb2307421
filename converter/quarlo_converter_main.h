#pragma once
// The batch converter's main window.

#include <QMainWindow>

class Tquarlo_converter_main_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit Tquarlo_converter_main_frm(QWidget* parent = nullptr);
};
