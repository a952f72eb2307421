#pragma once
// Context help: opens the topic of a context number from the program's help
// file, and the help mode in which the next left click on a control shows
// that control's topic instead of acting.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>

class QEvent;
class QObject;
class QWidget;

// Cursor numbers of the windows (0 is the control's own default).
enum THelpCursor : int {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crHourGlass = -11,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
};

// Help commands of the windows' help events.
constexpr int HELP_CONTEXT = 1;
constexpr int HELP_CONTEXTPOPUP = 8;
constexpr int HH_HELP_CONTEXT = 15;

class T_HelpHandler {
public:
    static T_HelpHandler& get_instance();
    // Program end and tests: forgets the help file, the form and the mode.
    static void resetInstance();

    bool helpmode() const { return m_helpmode; }
    void setHelpmode(bool on);
    int mousecursor() const { return m_cursor; }
    void setMousecursor(int cursor);
    void set_HelpFile(const QString& fileName) { m_helpFile = fileName; }
    QString helpFile() const { return m_helpFile; }
    void set_Form(QWidget* form) { m_form = form; }

    // The windows' help request: opens `data`'s topic when the help file is
    // ".chm" or ".hlp" (any case); true when a topic was opened.
    bool CommonFormHelp(int command, int data, bool& callHelp);
    bool FormHelp(int command, int data, bool& callHelp) { return CommonFormHelp(command, data, callHelp); }

    // The hook on every event of the application; true when the event was
    // taken by the help mode (a left press while it is on).
    bool ApplicationEventsMessage(QObject* target, QEvent* event);

    // The help context of a control (0: none).
    static void setHelpContext(QWidget* control, int context);
    static int helpContext(const QWidget* control);
    // The context at a screen point, searched from `form` down.
    static int contextAt(QWidget* form, const QPoint& globalPos);
    // Where a help file keeps the page of a context on this platform.
    static QString topicPath(const QString& helpFile, int command, int data);

    T_HelpHandler(const T_HelpHandler&) = delete;
    T_HelpHandler& operator=(const T_HelpHandler&) = delete;
    ~T_HelpHandler();

private:
    T_HelpHandler();
    void applyCursor();

    bool m_helpmode = false;
    int m_cursor = crDefault;
    QString m_helpFile;
    QPointer<QWidget> m_form;
    std::unique_ptr<QObject> m_hook;
};
