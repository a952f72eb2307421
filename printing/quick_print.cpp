/*
 * Runs the two quick-print questions through platform::prompts(), each with its own dialog's
 * exec() as the custom step. The dialogs are members, so one object can ask repeatedly without
 * rebuilding them. Titles, headers and footers travel from the ini handler into the form and, once
 * accepted, from the form to both the ini handler and the caller.
 */
#include "quick_print.h"

#include "core/IniHandler.h"
#include "platform/prompt.h"

#include <QLineEdit>

T_Quick_Print::T_Quick_Print(QWidget* parent) : m_print(parent), m_question(parent) {}

bool T_Quick_Print::ask_annotation(const QString& identity, Annotation& out)
{
    TIniHandler& ini = TIniHandler::getInstance();
    m_print.identity_ed->setText(identity);
    m_print._title(ini._title());
    m_print._header1(ini._header1());
    m_print._header2(ini._header2());
    m_print._header3(ini._header3());
    m_print._footer1(ini._footer1());
    m_print._footer2(ini._footer2());
    m_print._footer3(ini._footer3());
    const platform::OverActingWindow over(m_print);
    platform::PromptRequest req;
    req.title = QStringLiteral("Print");
    req.custom = [this](QWidget*) { return m_print.exec(); };
    // Any other result leaves here before the stored texts or out are touched, so a cancelled
    // print changes neither.
    if (platform::prompts().ask(m_print.parentWidget(), req).result != platform::mrOk)
        return false;
    ini._title(m_print._title());
    ini._header1(m_print._header1());
    ini._header2(m_print._header2());
    ini._header3(m_print._header3());
    ini._footer1(m_print._footer1());
    ini._footer2(m_print._footer2());
    ini._footer3(m_print._footer3());
    // Filled by position, with the identity between the third header and the first footer; the
    // identity is not stored in the ini handler.
    out = Annotation{m_print._title(),   m_print._header1(), m_print._header2(), m_print._header3(),
                     m_print.identity_ed->text(), m_print._footer1(), m_print._footer2(), m_print._footer3()};
    return true;
}

int T_Quick_Print::ask_add_chart()
{
    const platform::OverActingWindow over(m_question);
    platform::PromptRequest req;
    req.title = QStringLiteral("Add Chart");
    req.custom = [this](QWidget*) {
        const int r = m_question.exec();
        return r == 0 ? int(platform::mrCancel) : r; // closed without a button
    };
    return platform::prompts().ask(m_question.parentWidget(), req).result;
}
