#pragma once
// Every modal prompt (message box, file or folder dialog) goes through this
// service, so a test can answer it without a real modal loop.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// Modal results, numbered as the windows of the original system return them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

enum class PromptIcon { Information, Warning, Error, Question, None };

struct PromptRequest {
    enum class Kind { Message, OpenFile, SaveFile, Directory, OpenFiles } kind = Kind::Message;
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::Information;
    QList<ModalResult> buttons; // for messages; empty means OK only
    QString directory;          // for file and folder dialogs
    QString filter;
    // A message dialog of the caller's own: the real service shows it in
    // place of a standard message box and returns its modal result.
    std::function<int(QWidget* parent)> custom;
};

struct PromptAnswer {
    PromptAnswer() = default;
    PromptAnswer(int r, QString p = {}, QStringList ps = {}) : result(r), path(std::move(p)), paths(std::move(ps)) {}
    int result = mrOk; // modal result of a message
    QString path;      // chosen path of a dialog; empty when cancelled
    QStringList paths; // every chosen file of a multi-selection, in dialog order
};

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual PromptAnswer ask(QWidget* parent, const PromptRequest& request) = 0;
};

// The service in force (the real dialogs unless a test installed another).
PromptService& prompts();
// Installs a service for tests; nullptr restores the real dialogs.
void setPromptService(std::shared_ptr<PromptService> service);

// Convenience calls over prompts().
int messageBox(QWidget* parent, const QString& title, const QString& text, PromptIcon icon = PromptIcon::Information,
               QList<ModalResult> buttons = {});
void showMessage(QWidget* parent, const QString& text);
QString getOpenFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& title, const QString& dir);
// Several files at once; empty when cancelled.
QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& dir, const QString& filter);

// A scripted service for tests: answers are taken in order; every request is
// kept. When the script runs dry, a message gets `fallback` and a dialog an
// empty path.
class ScriptedPrompts : public PromptService {
public:
    PromptAnswer ask(QWidget* parent, const PromptRequest& request) override;
    void push(PromptAnswer answer) { m_answers.push_back(std::move(answer)); }
    void pushResult(int result) { push(PromptAnswer{result, {}}); }
    void pushPath(const QString& path) { push(PromptAnswer{mrOk, path}); }
    QList<PromptRequest> requests;
    int fallback = mrOk;

private:
    QList<PromptAnswer> m_answers;
};

} // namespace platform
