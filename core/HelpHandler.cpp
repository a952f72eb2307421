/*
 * Turns a click or a help request into a topic page opened by the platform's opener. The one
 * handler filters the application's events through a small hook object; while help mode is on, the
 * first left press ends the mode, is swallowed, and its screen position is searched for a context
 * number down the widget tree of the set form. CommonFormHelp then maps the number to a page
 * beside the help file. Form, mode and cursor number are shared state, and applyCursor shows them
 * on the form.
 */
#include "HelpHandler.h"

#include "platform/opener.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

const char* const kContextProperty = "helpContext";
const QString kIndexTopic = QStringLiteral("index");
const QString kTopicSuffix = QStringLiteral(".html");

// Cursor numbers missing here, crDefault aside, end as the arrow in setCursorTree.
const std::pair<int, Qt::CursorShape> kCursors[] = {
    {crArrow, Qt::ArrowCursor},
    {crCross, Qt::CrossCursor},
    {crIBeam, Qt::IBeamCursor},
    {crHourGlass, Qt::WaitCursor},
    {crAppStart, Qt::BusyCursor},
    {crHelp, Qt::WhatsThisCursor},
    {crHandPoint, Qt::PointingHandCursor},
};

std::unique_ptr<T_HelpHandler>& helpHandlerInstance()
{
    static std::unique_ptr<T_HelpHandler> h;
    return h;
}

// Keeps a plain reference to the handler, which owns the hook, so the hook never outlives what it
// points to.
class HelpHook : public QObject {
public:
    explicit HelpHook(T_HelpHandler& handler) : m_handler(handler) {}
    bool eventFilter(QObject* target, QEvent* event) override
    {
        // An exception must not pass through Qt's event dispatch; the event then goes on to its
        // target as if unfiltered.
        try {
            return m_handler.ApplicationEventsMessage(target, event);
        } catch (...) {
            return false;
        }
    }

private:
    T_HelpHandler& m_handler;
};

// Hidden widgets with all below them, and child windows, are skipped and keep the cursor they had.
void setCursorTree(QWidget* w, int cursor)
{
    if (w->isHidden())
        return;
    if (cursor == crDefault) {
        w->unsetCursor();
    } else {
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (const auto& [number, s] : kCursors)
            if (number == cursor)
                shape = s;
        w->setCursor(shape);
    }
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow())
            setCursorTree(cw, cursor);
}

// The direct child under a point of `w`'s own coordinates, the topmost first;
// disabled children count, hidden ones do not.
QWidget* childAtPoint(QWidget* w, const QPoint& pos)
{
    const QObjectList& kids = w->children();
    // Qt paints later children above earlier ones, so the search runs backwards to meet the
    // topmost first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* cw = qobject_cast<QWidget*>(*it);
        if (cw && !cw->isWindow() && !cw->isHidden() && cw->geometry().contains(pos))
            return cw;
    }
    return nullptr;
}

} // namespace

T_HelpHandler& T_HelpHandler::get_instance()
{
    auto& h = helpHandlerInstance();
    if (!h)
        h.reset(new T_HelpHandler);
    return *h;
}

void T_HelpHandler::resetInstance()
{
    helpHandlerInstance().reset();
}

T_HelpHandler::T_HelpHandler()
{
    // The hook needs an existing application object; a handler built before it gets no events
    // until resetInstance and a new get_instance.
    if (auto* app = QCoreApplication::instance()) {
        m_hook = std::make_unique<HelpHook>(*this);
        app->installEventFilter(m_hook.get());
    }
}

T_HelpHandler::~T_HelpHandler()
{
    if (auto* app = QCoreApplication::instance(); app && m_hook)
        app->removeEventFilter(m_hook.get());
}

void T_HelpHandler::setHelpmode(bool on)
{
    m_helpmode = on;
    applyCursor();
}

void T_HelpHandler::setMousecursor(int cursor)
{
    m_cursor = cursor;
    applyCursor();
}

void T_HelpHandler::applyCursor()
{
    // The pointer turns null when the form is destroyed. In help mode m_cursor is only remembered
    // and shows once the mode ends.
    if (m_form)
        setCursorTree(m_form, m_helpmode ? crHelp : m_cursor);
}

void T_HelpHandler::setHelpContext(QWidget* control, int context)
{
    control->setProperty(kContextProperty, context);
}

int T_HelpHandler::helpContext(const QWidget* control)
{
    return control ? control->property(kContextProperty).toInt() : 0;
}

int T_HelpHandler::contextAt(QWidget* form, const QPoint& globalPos)
{
    if (!form)
        return 0;
    // The deepest context wins: a child without one falls back to its parent's, while siblings
    // covered by that child are not tried.
    if (QWidget* child = childAtPoint(form, form->mapFromGlobal(globalPos)))
        if (const int c = contextAt(child, globalPos); c != 0)
            return c;
    return helpContext(form);
}

QString T_HelpHandler::topicPath(const QString& helpFile, int command, int data)
{
    // The topics of a help file stand unpacked beside it, one page per context.
    const QFileInfo fi(helpFile);
    // With "/a/guide.chm" and data 12, a context command gives "/a/guide/12.html"; any other
    // command gives "/a/guide/index.html".
    const bool context = command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP || command == HH_HELP_CONTEXT;
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('/') +
           (context ? QString::number(data) : kIndexTopic) + kTopicSuffix;
}

bool T_HelpHandler::CommonFormHelp(int command, int data, bool& callHelp)
{
    // For ".chm" the command is ignored and the context page is taken; for ".hlp" it chooses
    // between context page and index. Another suffix leaves the topic empty, so nothing opens.
    const QString ext = QFileInfo(m_helpFile).suffix().toUpper();
    QString topic;
    if (ext == QLatin1String("HLP"))
        topic = topicPath(m_helpFile, command, data);
    else if (ext == QLatin1String("CHM"))
        topic = topicPath(m_helpFile, HH_HELP_CONTEXT, data);
    const bool shown = !topic.isEmpty() && QFileInfo::exists(topic) && platform::opener().openFile(topic);
    callHelp = shown;
    return shown;
}

bool T_HelpHandler::ApplicationEventsMessage(QObject*, QEvent* event)
{
    if (!m_helpmode || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    // The mode ends before the lookup, so a press on a place without a topic ends it too, and the
    // press is still swallowed.
    setHelpmode(false);
    if (const int context = contextAt(m_form, me->globalPosition().toPoint()); context != 0) {
        bool callHelp = false;
        CommonFormHelp(HELP_CONTEXT, context, callHelp);
    }
    return true;
}
