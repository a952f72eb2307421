/*
 * Keeps the rectangle of an open-file dialog and shows such dialogs at it. read() fills it from
 * the ini settings, both ask methods pass through ask_placed(), which may replace it, and store()
 * writes it back. Nothing reaches the settings until the caller asks for store().
 */
#include "open_dialog_place.h"

#include "core/IniHandler.h"
#include "core/window_place.h"
#include "platform/prompt.h"

void T_Open_Dialog_Place::read()
{
    const TIniHandler& ini = TIniHandler::getInstance();
    m_rect = QRect(ini.opendialog_left(), ini.opendialog_top(), ini.opendialog_width(), ini.opendialog_height());
    // A place no screen shows would open the dialog where nobody sees it.
    if (m_rect.isValid())
        m_rect = window_place::on_screen(m_rect);
}

void T_Open_Dialog_Place::store() const
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.opendialog_left(m_rect.left());
    ini.opendialog_top(m_rect.top());
    ini.opendialog_width(m_rect.width());
    ini.opendialog_height(m_rect.height());
}

platform::PromptAnswer T_Open_Dialog_Place::ask_placed(QWidget* parent, platform::PromptRequest request)
{
    platform::PromptAnswer answer = platform::prompts().askPlaced(parent, request, m_rect);
    // An answer without a valid rectangle leaves the kept place as it was.
    if (answer.geometry.isValid())
        m_rect = answer.geometry;
    return answer;
}

QString T_Open_Dialog_Place::ask(QWidget* parent, const QString& title, const QString& dir)
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::OpenFile;
    request.title = title;
    request.directory = dir;
    return ask_placed(parent, request).path;
}

QStringList T_Open_Dialog_Place::ask_files(QWidget* parent, const QString& title, const QString& dir,
                                           const QString& filter)
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::OpenFiles;
    request.title = title;
    request.directory = dir;
    request.filter = filter;
    platform::PromptAnswer answer = ask_placed(parent, request);
    // An answer that fills only `path` still yields a list of one entry, so callers need to look
    // at the list alone.
    if (answer.paths.isEmpty() && !answer.path.isEmpty())
        answer.paths << answer.path;
    return answer.paths;
}
