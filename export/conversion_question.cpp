#include "conversion_question.h"

#include "data/file_handler.h"
#include "platform/prompt.h"

int T_Conversion_Question_Adapter::show_modal()
{
    platform::PromptRequest request;
    request.title = m_form.windowTitle();
    // The form ends with mrOk or mrCancel.
    request.custom = [this](QWidget*) { return m_form.exec(); };
    return platform::prompts().ask(nullptr, request).result;
}

T_Export_Connection::T_Export_Connection()
    : m_converter(std::make_unique<Tembeded_text_converter>()), m_form(std::make_unique<Task_conversion_frm>()),
      m_question(std::make_unique<T_Conversion_Question_Adapter>(*m_form))
{
    T_File_Handler& files = T_File_Handler::get_instance();
    files.set_export_converter(m_converter.get());
    files.set_conversion_question(m_question.get());
}

T_Export_Connection::~T_Export_Connection()
{
    T_File_Handler& files = T_File_Handler::get_instance();
    files.set_export_converter(nullptr);
    files.set_conversion_question(nullptr);
}
