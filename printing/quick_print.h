#pragma once
// The viewer's quick-print questions over the two dialogs and the stored texts.

#include "add_chart_question.h"
#include "easy_print_annotation.h"
#include "print_links.h"

class T_Quick_Print : public Quick_Print_Link {
public:
    explicit T_Quick_Print(QWidget* parent = nullptr);
    bool ask_annotation(const QString& identity, Annotation& out) override;
    int ask_add_chart() override;

    Teasy_print_form& easy_print_form() { return m_print; }
    Tquestion_add_chart_form& add_chart_form() { return m_question; }

private:
    Teasy_print_form m_print;
    Tquestion_add_chart_form m_question;
};
