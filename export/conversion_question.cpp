#include "conversion_question.h"

#include "platform/prompt.h"

int T_Conversion_Question_Adapter::show_modal()
{
    platform::PromptRequest request;
    request.title = m_form.windowTitle();
    // The form ends with mrOk or mrCancel.
    request.custom = [this](QWidget*) { return m_form.exec(); };
    return platform::prompts().ask(nullptr, request).result;
}
