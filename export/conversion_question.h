#pragma once
// The conversion question as the file handler asks it: the "Exceute File
// Conversion" window, shown through the prompt service so tests can answer.
// T_Export_Connection makes the program's converter window and this question
// the file handler's for as long as it lives.

#include "text_converter_embeded.h"

#include "data/ask_conversion.h"
#include "data/export_converter.h"

#include <memory>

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

class T_Export_Connection {
public:
    T_Export_Connection();
    ~T_Export_Connection();
    T_Export_Connection(const T_Export_Connection&) = delete;
    T_Export_Connection& operator=(const T_Export_Connection&) = delete;

    Tembeded_text_converter& converter() { return *m_converter; }

private:
    std::unique_ptr<Tembeded_text_converter> m_converter;
    std::unique_ptr<Task_conversion_frm> m_form;
    std::unique_ptr<T_Conversion_Question_Adapter> m_question;
};
