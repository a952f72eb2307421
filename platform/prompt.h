#pragma once
// Every modal prompt (message box, file or folder dialog) goes through this
// service, so a test can answer it without a real modal loop.

#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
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
    ModalResult default_button = mrNone; // the button Enter presses; none: the style's choice
};

struct PromptAnswer {
    PromptAnswer() = default;
    PromptAnswer(int r, QString p, QRect g = {}) : result(r), path(std::move(p)), geometry(g) {}
    int result = mrOk; // modal result of a message
    QString path;      // chosen path of a dialog; empty when cancelled
    QRect geometry;    // where a placed open-file dialog was left
    QStringList paths; // every chosen file of a multi-selection, in dialog order
};

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual PromptAnswer ask(QWidget* parent, const PromptRequest& request) = 0;
    // An open-file dialog at `place` (a size of 0 leaves its own), in details
    // view; the answer carries where the user left it, also when cancelled.
    virtual PromptAnswer askPlaced(QWidget* parent, const PromptRequest& request, const QRect& place)
    {
        (void)place;
        return ask(parent, request);
    }
};

// The service in force (the real dialogs unless a test installed another).
PromptService& prompts();
// Installs a service for tests; nullptr restores the real dialogs.
void setPromptService(std::shared_ptr<PromptService> service);
// True while a prompt is asked and not yet answered (a modal loop runs under it).
bool promptOpen();
// Runs `fn` queued in `context` once no prompt is open any more (at once, queued, when none is).
void whenNoPromptOpen(QObject* context, std::function<void()> fn);

// The program's title, set at start: a message box given no title of its own carries it.
void setProgramTitle(const QString& title);
QString programTitle();
// Convenience calls over prompts().
int messageBox(QWidget* parent, const QString& title, const QString& text, PromptIcon icon = PromptIcon::Information,
               QList<ModalResult> buttons = {});
// The same with the button that Enter presses.
int messageBoxDefault(QWidget* parent, const QString& title, const QString& text, PromptIcon icon,
                      QList<ModalResult> buttons, ModalResult default_button);
void showMessage(QWidget* parent, const QString& text);
QString getOpenFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& title, const QString& dir);
// Several files at once; empty when cancelled.
QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
// A dialog of the caller's own shown modally through the service; true when it was confirmed.
bool execModal(QWidget* parent, QDialog& dialog);

// The window the user acts in: the modal dialog in front, else the active
// window, else the window last active that still shows, else `fallback`.
QWidget* actingWindow(QWidget* fallback);

// While it lives, `dialog` stands over the window the user acts in, so a
// question asked from the viewer keeps the viewer, not the dialog's owner, in
// front; then the dialog goes back to its owner.
class OverActingWindow {
public:
    explicit OverActingWindow(QDialog& dialog);
    ~OverActingWindow();
    OverActingWindow(const OverActingWindow&) = delete;
    OverActingWindow& operator=(const OverActingWindow&) = delete;

private:
    void give_back();

    QDialog& m_dialog;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_gone;
};

// A scripted service for tests: answers are taken in order; every request is
// kept. When the script runs dry, a message gets `fallback` and a dialog an
// empty path.
class ScriptedPrompts : public PromptService {
public:
    PromptAnswer ask(QWidget* parent, const PromptRequest& request) override;
    PromptAnswer askPlaced(QWidget* parent, const PromptRequest& request, const QRect& place) override
    {
        places.push_back(place);
        return ask(parent, request);
    }
    void push(PromptAnswer answer) { m_answers.push_back(std::move(answer)); }
    void pushResult(int result) { push(PromptAnswer{result, {}}); }
    void pushPath(const QString& path) { push(PromptAnswer{mrOk, path}); }
    QList<PromptRequest> requests;
    QList<QRect> places; // of the placed open-file dialogs
    int fallback = mrOk;

private:
    QList<PromptAnswer> m_answers;
};

} // namespace platform
