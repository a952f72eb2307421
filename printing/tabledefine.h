#pragma once
// "Insert New Table": the number of columns and rows of a new table; keeps
// the last values between uses.

#include <QDialog>

class QSpinBox;

class Ttable_define_form : public QDialog {
    Q_OBJECT
public:
    explicit Ttable_define_form(QWidget* parent = nullptr);
    int columns() const;
    int rows() const;
    void set_values(int columns, int rows);

private:
    QSpinBox* m_cols = nullptr;
    QSpinBox* m_rows = nullptr;
};
