#pragma once
// "Add Chart": whether the viewer's chart is added to the charts of the page
// layout, replaces them, or is not handed over.

#include <QDialog>

class QLabel;
class QPushButton;

class Tquestion_add_chart_form : public QDialog {
    Q_OBJECT
public:
    explicit Tquestion_add_chart_form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_question = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_replace = nullptr;
};
