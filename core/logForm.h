#pragma once
// The log window: the content of "log.txt" when it opens, then every new line
// the log's writer stores, filtered by category and level through its menu.
// It also deletes the log file, opens the log folder and switches the
// detailed logging of bus telegrams.

#include "SaveForm.h"
#include "logFile.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <mutex>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;

// The ticks of the "Filter" menu.
struct TLogFilter {
    bool standart = true;
    bool core = true;
    bool database = true;
    bool communication = true;
    bool viewer = true;
    bool converter = true;
    bool normal = true;
    bool error = true;
    bool debug = true;
};

// Whether one log line (date-time TAB category TAB level TAB text) is shown.
// Judged on the line's TAB-separated fields, so the width of the date-time
// text does not matter; "Translator" lines and lines of another shape never pass.
bool log_line_passes(const QString& line, const TLogFilter& filter);

// The device handler's switch for logging every bus telegram; the main window wires it.
struct TCommunicationLogSwitch {
    std::function<bool()> get;
    std::function<void(bool)> set;
};

class TlogForm : public TSaveForm, public TLogView {
    Q_OBJECT
public:
    static constexpr const char* kNewFileLine = "-- new File ---";

    explicit TlogForm(QWidget* parent = nullptr);
    ~TlogForm() override;

    // The one log window: made when first needed, emptied, shown and loaded
    // from the file; freed by disableForm.
    static TlogForm* enableForm();
    static void disableForm();
    static TlogForm* instance();
    static void setCommunicationLogSwitch(TCommunicationLogSwitch sw);

    // TLogView
    void addLog(const QString& str, bool useFilter) override;
    void forgetNewLines() override;
    void initLog(const QStringList& list) override;
    void newFile() override;
    void updateGui() override;
    void scrollToEnd() override;

    void clear();
    void filter();
    TLogFilter currentFilter() const;
    QStringList shownLines() const;

private:
    void renameGUI();
    void clearClicked();
    void closeClicked();
    void exploreClicked();
    void showLines(const QStringList& lines);

    QPlainTextEdit* log_memo = nullptr;
    QCheckBox* do_log_CheckBox = nullptr;
    QToolButton* eplore_btn = nullptr;
    QAction* Clear1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Standart1 = nullptr;
    QAction* Core1 = nullptr;
    QAction* Database1 = nullptr;
    QAction* communication1 = nullptr;
    QAction* Viewer1 = nullptr;
    QAction* Converter1 = nullptr;
    QAction* Normal1 = nullptr;
    QAction* Error1 = nullptr;
    QAction* Debug1 = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* filterMenu = nullptr;
    QMenu* categoryMenu = nullptr;
    QMenu* typeMenu = nullptr;

    std::mutex fCritNewLines; // guards fLog and newLines; taken inside the log's lock, never around it
    QStringList fLog;
    QList<QPair<QString, bool>> newLines;
};
