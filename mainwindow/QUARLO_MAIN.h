#pragma once
// The main window of the main program.

#include <QMainWindow>

class Tmain_Form : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain_Form(QWidget* parent = nullptr);
    ~Tmain_Form() override;
};
