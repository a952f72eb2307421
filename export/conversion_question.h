#pragma once
// The conversion question as the file handler asks it: the "Exceute File
// Conversion" window, shown through the prompt service so tests can answer.

#include "data/ask_conversion.h"
#include "data/export_converter.h"

class T_Conversion_Question_Adapter : public T_Conversion_Question {
public:
    explicit T_Conversion_Question_Adapter(Task_conversion_frm& form) : m_form(form) {}
    void set_conversion(const QString& token) override { m_form.setConversion(token); }
    void set_sn(const QString& sn) override { m_form.setSn(sn); }
    void set_Identity(const QString& identity) override { m_form.setIdentity(identity); }
    void set_fname(const QString& path) override { m_form.setFname(path); }
    int show_modal() override;
    bool formatchanged() const override { return m_form.formatchanged(); }
    QString conversion() const override { return m_form.conversion(); }
    QString fname() const override { return m_form.fname(); }

private:
    Task_conversion_frm& m_form;
};
