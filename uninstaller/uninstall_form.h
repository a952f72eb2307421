#pragma once
// The data uninstaller's one window.

#include <QWidget>

class Tunistall_form : public QWidget {
    Q_OBJECT
public:
    explicit Tunistall_form(QWidget* parent = nullptr);
};
