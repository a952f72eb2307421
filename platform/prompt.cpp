/*
 * Puts modal questions to the user and returns their answers. The convenience calls build a
 * PromptRequest and pass it to prompts(), whose wrapper counts the open prompts and forwards to
 * the installed service or, without one, to the real Qt dialogs. Calls held back by
 * whenNoPromptOpen are queued when the count falls to zero. Separately, the windows the user acted
 * in are remembered, so that a dialog can be placed over the right one while no window is active.
 */
#include "prompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <utility>
#include <vector>

namespace platform {
namespace {

// Results without a standard button here, such as mrNone or mrYesToAll, become NoButton, which
// adds nothing when ORed into a button set.
QMessageBox::StandardButton toButton(ModalResult r)
{
    switch (r) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// The reverse of toButton. A code outside the table counts as a cancel, so an unclear answer is
// never taken as consent.
int fromButton(int b)
{
    switch (b) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

PromptAnswer placedOpenDialog(QWidget* parent, const PromptRequest& r, const QRect& g)
{
    QFileDialog dlg(parent, r.title, r.directory, r.filter);
    const bool many = r.kind == PromptRequest::Kind::OpenFiles;
    dlg.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Only our own dialog can be placed and sized.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    // A size never remembered yet (0) leaves the dialog its own.
    if (g.width() > 0 && g.height() > 0)
        dlg.setGeometry(g);
    else
        dlg.move(g.topLeft());
    // Accepted with nothing selected is treated as a cancel, which keeps front() below off an
    // empty list.
    const bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    // exec() only hides the dialog, so its last geometry can still be read here, after a cancel as
    // well.
    PromptAnswer a(ok ? mrOk : mrCancel, ok ? dlg.selectedFiles().front() : QString(), dlg.geometry());
    if (ok && many)
        a.paths = dlg.selectedFiles();
    return a;
}

// When a prompt closes, the keyboard goes back to the control that had it: a
// window system that hands the activation to no window would otherwise leave
// it inside the closed prompt.
class FocusReturn {
public:
    // Must be built before the prompt takes the focus. The control is held by QPointer because it
    // may be deleted while the prompt's event loop runs.
    FocusReturn() : f_before(QApplication::focusWidget()) {}
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    ~FocusReturn()
    {
        QWidget* before = f_before.data();
        if (!before || !before->isVisible() || !before->isEnabled())
            return;
        // What the prompt's answer gave the keyboard to stays there.
        if (const QWidget* now = QApplication::focusWidget(); now && now->isVisible() && now->isActiveWindow())
            return;
        // The window is activated first: a widget receives keys only while its window is the
        // active one.
        before->window()->activateWindow();
        before->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> f_before;
};

class RealPrompts : public PromptService {
public:
    PromptAnswer askPlaced(QWidget* parent, const PromptRequest& r, const QRect& place) override
    {
        const FocusReturn focus;
        return placedOpenDialog(parent, r, place);
    }
    PromptAnswer ask(QWidget* parent, const PromptRequest& r) override
    {
        // Declared before any dialog in this method, so it is destroyed last: a message box is
        // already gone when the focus is handed back.
        const FocusReturn focus;
        switch (r.kind) {
        case PromptRequest::Kind::OpenFile:
            // The path dialogs answer mrOk even when cancelled; the empty path is what tells the
            // caller of a cancel.
            return {mrOk, QFileDialog::getOpenFileName(parent, r.title, r.directory, r.filter)};
        case PromptRequest::Kind::SaveFile:
            return {mrOk, QFileDialog::getSaveFileName(parent, r.title, r.directory, r.filter)};
        case PromptRequest::Kind::Directory:
            return {mrOk, QFileDialog::getExistingDirectory(parent, r.title, r.directory)};
        case PromptRequest::Kind::OpenFiles: {
            const QStringList files = QFileDialog::getOpenFileNames(parent, r.title, r.directory, r.filter);
            // value(0) gives an empty string for an empty list, where indexing would be out of
            // range.
            PromptAnswer a(mrOk, files.value(0));
            a.paths = files;
            return a;
        }
        case PromptRequest::Kind::Message: break;
        }
        // The caller's dialog replaces the message box entirely: text, icon and buttons of the
        // request are not used, and its result is passed on without going through fromButton.
        if (r.custom)
            return {r.custom(parent), {}};
        QMessageBox box(parent);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        switch (r.icon) {
        case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
        case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
        case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        }
        QMessageBox::StandardButtons buttons;
        for (ModalResult b : r.buttons)
            buttons |= toButton(b);
        // Reached with an empty list, or with one whose results all lack a button: {mrYes, mrNo}
        // keeps its two buttons, while {mrAll} ends up with OK alone.
        if (!buttons)
            buttons = QMessageBox::Ok;
        box.setStandardButtons(buttons);
        if (r.default_button != mrNone)
            box.setDefaultButton(toButton(r.default_button));
        const int res = box.exec();
        return {fromButton(res), {}};
    }
};

// The windows the user acted in, the latest first. While a window system
// hands the activation on (a dialog has just closed) no window is active for
// a moment; a question asked then belongs over the window acted in before it.
class ActedWindows : public QObject {
public:
    explicit ActedWindows(QObject* parent) : QObject(parent)
    {
        // The signal connected below reports later changes only, so the window active now has to
        // be noted by hand.
        note(QApplication::activeWindow());
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (!focus)
                return;
            // The window's own widget, found by its id: a scan of every top-level
            // widget at each activation grows with every window the program made.
            note(QWidget::find(focus->winId()));
        });
    }
    // Goes from the latest window back and skips those deleted, hidden or minimized since; null
    // when none is left to stand over.
    QWidget* latest() const
    {
        for (const QPointer<QWidget>& w : m_windows)
            if (w && w->isVisible() && !w->isMinimized())
                return w.data();
        return nullptr;
    }

private:
    void note(QWidget* w)
    {
        if (!w)
            return;
        // Focus may be reported for a child widget; the list holds top-level windows.
        w = w->window();
        const Qt::WindowType type = w->windowType();
        // These windows come and go by themselves, so a question must not be placed over them.
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            return;
        // Removing before prepending moves a known window to the front instead of listing it
        // twice. With eight windows kept, a ninth pushes out the one acted in longest ago.
        m_windows.removeAll(QPointer<QWidget>(w));
        m_windows.prepend(w);
        constexpr qsizetype kKept = 8;
        if (m_windows.size() > kKept)
            m_windows.resize(kKept);
    }

    QList<QPointer<QWidget>> m_windows;
};

// Follows the activation from the first prompt on (the first is asked while
// the window it is asked from is active).
ActedWindows* acted_windows()
{
    // The tracker is a child of the application and dies with it; the QPointer then turns null,
    // and a later application gets a new tracker. Without an application the result is null.
    static QPointer<ActedWindows> acted;
    if (!acted && qApp)
        acted = new ActedWindows(qApp);
    return acted.data();
}

std::shared_ptr<PromptService>& currentPromptService()
{
    static std::shared_ptr<PromptService> service;
    return service;
}

// A call waiting for the prompts to close. If its context is deleted meanwhile, the pointer turns
// null and the call is dropped.
struct AfterPrompts {
    QPointer<QObject> context;
    std::function<void()> fn;
};

// A count rather than a flag, since a prompt can open another from its event loop. It has no lock,
// so prompts must stay on one thread.
int& promptsOpen()
{
    static int open = 0;
    return open;
}

std::vector<AfterPrompts>& afterPrompts()
{
    static std::vector<AfterPrompts> waiting;
    return waiting;
}

// Every prompt passes here, whichever service answers it: the program knows when the user is being asked.
class OpenCounting : public PromptService {
public:
    PromptAnswer ask(QWidget* parent, const PromptRequest& request) override
    {
        // Lives until the answer has been obtained, and lowers the count on every way out, an
        // exception included.
        const Open open;
        return service().ask(parent, request);
    }
    PromptAnswer askPlaced(QWidget* parent, const PromptRequest& request, const QRect& place) override
    {
        const Open open;
        return service().askPlaced(parent, request, place);
    }

private:
    struct Open {
        Open() { ++promptsOpen(); }
        ~Open()
        {
            // Only the outermost prompt releases the waiting calls: with two nested, closing the
            // inner one takes the count from 2 to 1 and returns here.
            if (--promptsOpen() > 0)
                return;
            // The list is taken out whole, so each call is handed on once. Queued delivery runs it
            // from the context's event loop, not inside this destructor.
            for (AfterPrompts& a : std::exchange(afterPrompts(), {}))
                if (a.context)
                    QMetaObject::invokeMethod(a.context.data(), std::move(a.fn), Qt::QueuedConnection);
        }
    };
    // Looked up at each prompt, so installing or removing a service takes effect from the next
    // question, although callers hold the same wrapper.
    static PromptService& service()
    {
        static RealPrompts real;
        auto& s = currentPromptService();
        return s ? *s : static_cast<PromptService&>(real);
    }
};

} // namespace

PromptService& prompts()
{
    // Called for its side effect: it starts the tracking of active windows.
    acted_windows();
    static OpenCounting counting;
    return counting;
}

bool promptOpen()
{
    return promptsOpen() > 0;
}

void whenNoPromptOpen(QObject* context, std::function<void()> fn)
{
    // Both branches end in a queued call, so `fn` never runs before this function returns.
    if (promptOpen())
        afterPrompts().push_back({context, std::move(fn)});
    else
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void setPromptService(std::shared_ptr<PromptService> service)
{
    currentPromptService() = std::move(service);
}

int messageBox(QWidget* parent, const QString& title, const QString& text, PromptIcon icon, QList<ModalResult> buttons)
{
    // mrNone means no default button is set, which leaves the choice to QMessageBox.
    return messageBoxDefault(parent, title, text, icon, std::move(buttons), mrNone);
}

static QString& program_title()
{
    static QString title;
    return title;
}

void setProgramTitle(const QString& title)
{
    program_title() = title;
}

QString programTitle()
{
    return program_title();
}

int messageBoxDefault(QWidget* parent, const QString& title, const QString& text, PromptIcon icon,
                      QList<ModalResult> buttons, ModalResult default_button)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Message;
    r.title = title.isEmpty() ? program_title() : title;
    r.text = text;
    r.icon = icon;
    r.buttons = std::move(buttons);
    r.default_button = default_button;
    return prompts().ask(parent, r).result;
}

void showMessage(QWidget* parent, const QString& text)
{
    messageBox(parent, QString(), text, PromptIcon::Information, {mrOk});
}

// Only the path is returned and the result code is dropped, so callers must test for an empty
// string.
static QString askPath(QWidget* parent, PromptRequest::Kind kind, const QString& title, const QString& dir,
                       const QString& filter)
{
    PromptRequest r;
    r.kind = kind;
    r.title = title;
    r.directory = dir;
    r.filter = filter;
    return prompts().ask(parent, r).path;
}

QString getOpenFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    return askPath(parent, PromptRequest::Kind::OpenFile, title, dir, filter);
}

QString getSaveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    return askPath(parent, PromptRequest::Kind::SaveFile, title, dir, filter);
}

QString getExistingDirectory(QWidget* parent, const QString& title, const QString& dir)
{
    return askPath(parent, PromptRequest::Kind::Directory, title, dir, QString());
}

QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::OpenFiles;
    r.title = title;
    r.directory = dir;
    r.filter = filter;
    PromptAnswer a = prompts().ask(parent, r);
    // An answer may carry only the single path, as ScriptedPrompts::pushPath makes it; it is
    // turned into a list of one.
    if (a.paths.isEmpty() && !a.path.isEmpty())
        a.paths << a.path;
    return a.paths;
}

PromptAnswer ScriptedPrompts::ask(QWidget*, const PromptRequest& request)
{
    // Recorded before an answer is looked for, so requests that the script did not foresee are
    // kept too.
    requests.push_back(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (request.kind == PromptRequest::Kind::Message)
        return {fallback, {}};
    return {mrCancel, {}};
}

// The kind stays Message, which is how the real service gets to `custom`. The lambda holds a
// reference to the dialog, so a stored copy of the request must not call it once the dialog is
// gone. The scripted service answers without showing the dialog.
bool execModal(QWidget* parent, QDialog& dialog)
{
    PromptRequest req;
    req.title = dialog.windowTitle();
    req.custom = [&dialog](QWidget*) { return dialog.exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel); };
    return prompts().ask(parent, req).result == mrOk;
}

QWidget* actingWindow(QWidget* fallback)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (const ActedWindows* acted = acted_windows())
        if (QWidget* latest = acted->latest())
            return latest;
    return fallback;
}

OverActingWindow::OverActingWindow(QDialog& dialog) : m_dialog(dialog), m_owner(dialog.parentWidget())
{
    QWidget* over = actingWindow(m_owner);
    if (over)
        over = over->window();
    if (over && over != &dialog && over != m_owner) {
        // The flags are passed along because setParent() without them would turn the dialog into
        // an embedded child. Reparenting also hides a widget, so this object has to be made before
        // the dialog is shown.
        dialog.setParent(over, dialog.windowFlags());
        // That window going away ends the question and gives the dialog back
        // before its children are freed: the dialog is its owner's.
        m_gone = QObject::connect(over, &QObject::destroyed, &dialog, [this] { give_back(); });
    }
}

// Runs from the destroyed signal, from the destructor, or from both; the second run finds the
// owner already restored and changes nothing. If the owner itself was deleted, m_owner is null and
// the dialog is left without a parent.
void OverActingWindow::give_back()
{
    QObject::disconnect(m_gone);
    if (m_dialog.parentWidget() != m_owner)
        m_dialog.setParent(m_owner, m_dialog.windowFlags());
}

OverActingWindow::~OverActingWindow()
{
    give_back();
}

} // namespace platform
