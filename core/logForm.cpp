/*
 * Shows the log in a read-only text view and decides by the menu ticks which lines appear. Lines
 * handed to addLog wait in newLines until updateGui, in the main thread, moves them to fLog and
 * appends those that pass to the view. fLog keeps the hidden lines too, so filter can rebuild the
 * view whenever a tick changes. fCritNewLines guards both lists, while the widgets are left to the
 * main thread. enableForm makes the one window, registers it with the log and starts the load;
 * disableForm unregisters it before freeing it.
 */
#include "logForm.h"

#include "IniHandler.h"
#include "Translator.h"
#include "UnicodeFile.h"
#include "enter_keys.h"
#include "msgDialog.h"
#include "platform/opener.h"
#include "platform/prompt.h"
#include "tr.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <span>

namespace {

// Ties a field text to the tick that governs it. The pointer to member names a flag, not an
// object, so one constant table serves whatever TLogFilter it is applied to.
struct FieldTick {
    const char* text;
    bool TLogFilter::*tick;
};

// Category texts of a log line and the menu item that shows them.
constexpr FieldTick kCategories[] = {
    {"-", &TLogFilter::standart},    {"Core", &TLogFilter::core},
    {"DB", &TLogFilter::database},   {"Communication", &TLogFilter::communication},
    {"Viewer", &TLogFilter::viewer}, {"Converter", &TLogFilter::converter},
};

// Level texts of a log line and their menu item.
constexpr FieldTick kLevels[] = {
    {"-", &TLogFilter::normal},
    {"Error", &TLogFilter::error},
    {"Debug", &TLogFilter::debug},
};

// Returns a pointer into the constant table, or nullptr when no entry equals the text exactly,
// case included.
const FieldTick* findField(const std::span<const FieldTick> table, QStringView text)
{
    for (const FieldTick& f : table)
        if (text == QLatin1String(f.text))
            return &f;
    return nullptr;
}

constexpr int kStripHeight = 29;
constexpr int kExploreHelpContext = 178;

// The one log window. A window still open when the application object has
// gone can no longer be deleted safely; it is left to the process's end.
struct FormHolder {
    std::unique_ptr<TlogForm> form;
    ~FormHolder()
    {
        if (!QCoreApplication::instance())
            (void)form.release();
    }
};

std::unique_ptr<TlogForm>& theForm()
{
    static FormHolder holder;
    return holder.form;
}

// Both functions are empty until setCommunicationLogSwitch fills them, so each use tests them
// first: calling an empty std::function throws.
TCommunicationLogSwitch& theSwitch()
{
    static TCommunicationLogSwitch sw;
    return sw;
}

} // namespace

bool log_line_passes(const QString& line, const TLogFilter& filter)
{
    // The views point into line, so no text is copied and they must not outlive it. For "time TAB
    // DB TAB Error TAB text" fields[1] is "DB" and fields[2] is "Error"; further TABs in the text
    // only add fields at the end.
    const QList<QStringView> fields = QStringView(line).split(QLatin1Char('\t'));
    if (fields.size() < 4)
        return false;
    const FieldTick* category = findField(kCategories, fields[1]);
    const FieldTick* level = findField(kLevels, fields[2]);
    // An unknown text such as "Translator" leaves a null pointer, and the && chain stops there
    // before the pointer is used.
    return category && level && filter.*(category->tick) && filter.*(level->tick);
}

TlogForm::TlogForm(QWidget* parent) : TSaveForm(parent)
{
    setObjectName(QStringLiteral("logForm"));
    resize(987, 409);

    auto* menuBar = new QMenuBar(this);
    fileMenu = menuBar->addMenu(QString());
    Clear1 = fileMenu->addAction(QString());
    Close1 = fileMenu->addAction(QString());
    filterMenu = menuBar->addMenu(QStringLiteral("Filter"));
    categoryMenu = filterMenu->addMenu(QString());
    typeMenu = filterMenu->addMenu(QString());
    Clear1->setObjectName(QStringLiteral("Clear1"));
    Close1->setObjectName(QStringLiteral("Close1"));
    using Item = std::pair<QAction**, const char*>;
    // Each entry carries the address of a member, so the new action lands in that member;
    // renameGUI and currentFilter rely on all nine being set.
    const auto addTicks = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const auto& [action, name] : items) {
            *action = menu->addAction(QString());
            (*action)->setObjectName(QString::fromLatin1(name));
            (*action)->setCheckable(true);
            (*action)->setChecked(true);
            // triggered is not emitted by setChecked, so code that sets a tick itself has to call
            // filter afterwards.
            connect(*action, &QAction::triggered, this, &TlogForm::filter);
        }
    };
    addTicks(categoryMenu, {{&Standart1, "Standart1"},
                            {&Core1, "Core1"},
                            {&Database1, "Database1"},
                            {&communication1, "communication1"},
                            {&Viewer1, "Viewer1"},
                            {&Converter1, "Converter1"}});
    addTicks(typeMenu, {{&Normal1, "Normal1"}, {&Error1, "Error1"}, {&Debug1, "Debug1"}});
    connect(Clear1, &QAction::triggered, this, &TlogForm::clearClicked);
    connect(Close1, &QAction::triggered, this, &TlogForm::closeClicked);
    // Escape goes through Close1, so it takes the same path as the menu item, including the reset
    // of the loaded flag in closeClicked.
    enter_keys::close_on_escape(*this, [this] { Close1->trigger(); });

    do_log_CheckBox = new QCheckBox(this);
    do_log_CheckBox->setObjectName(QStringLiteral("do_log_CheckBox"));
    eplore_btn = new QToolButton(this);
    eplore_btn->setObjectName(QStringLiteral("eplore_btn"));
    eplore_btn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    eplore_btn->setProperty("helpContext", kExploreHelpContext);
    connect(eplore_btn, &QToolButton::clicked, this, &TlogForm::exploreClicked);

    log_memo = new QPlainTextEdit(this);
    log_memo->setObjectName(QStringLiteral("log_memo"));
    log_memo->setReadOnly(true);
    log_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 0, 4, 0);
    strip->addWidget(do_log_CheckBox);
    strip->addStretch();
    strip->addWidget(eplore_btn);
    auto* top = new QWidget(this);
    top->setFixedHeight(kStripHeight);
    top->setLayout(strip);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(top);
    layout->addWidget(log_memo);

    // Fills in the texts left empty above. It uses the menus, the actions and the check box
    // unchecked, so it can run only after all of them exist.
    renameGUI();
    if (theSwitch().get)
        do_log_CheckBox->setChecked(theSwitch().get());
    // clicked, unlike toggled, is not emitted by the setChecked above, so showing the current
    // state does not write it back through the switch.
    connect(do_log_CheckBox, &QCheckBox::clicked, this, [](bool on) {
        if (theSwitch().set)
            theSwitch().set(on);
    });
}

TlogForm::~TlogForm()
{
    // The log must not hand a line to a window that is going.
    TLogFile::getInstance().clearView();
}

void TlogForm::renameGUI()
{
    setWindowTitle(QStringLiteral("Log"));
    fileMenu->setTitle(tr_("file", "File"));
    Close1->setText(tr_("close", "Close"));
    Clear1->setText(tr_("clear", "Clear"));
    categoryMenu->setTitle(tr_("category", "Category"));
    typeMenu->setTitle(tr_("type", "Type"));
    Normal1->setText(tr_("normal", "Normal"));
    Error1->setText(tr_("error", "Error"));
    Debug1->setText(tr_("debug", "Debug"));
    Standart1->setText(tr_("standart", "Standart"));
    Core1->setText(tr_("core", "Core"));
    Database1->setText(tr_("database", "Database"));
    communication1->setText(tr_("communication", "Communication"));
    Viewer1->setText(tr_("viewer", "Viewer"));
    Converter1->setText(tr_("converter", "Converter"));
    do_log_CheckBox->setText(tr_("do_log", "Detailed Log of Communication"));
}

TlogForm* TlogForm::enableForm()
{
    auto& form = theForm();
    // A window that was only hidden by closeClicked is used again, with its ticks as the user left
    // them.
    if (!form)
        form = std::make_unique<TlogForm>();
    form->clear();
    form->show();
    TLogFile& log = TLogFile::getInstance();
    // The view is registered before the load starts, so that the loaded text has a window to go
    // to.
    log.setView(form.get());
    log.startLoading();
    return form.get();
}

void TlogForm::disableForm()
{
    auto& form = theForm();
    if (!form)
        return;
    TLogFile::getInstance().clearView();
    form->hide();
    form.reset();
}

TlogForm* TlogForm::instance()
{
    return theForm().get();
}

// A window asks get once, when it is built, but looks up set at each click. A switch handed over
// later therefore works for clicks, while the box of an existing window keeps its state.
void TlogForm::setCommunicationLogSwitch(TCommunicationLogSwitch sw)
{
    theSwitch() = std::move(sw);
}

// Only queues the line and touches no widget, because the caller may be any thread and Qt widgets
// belong to the main thread.
void TlogForm::addLog(const QString& str, bool useFilter)
{
    std::lock_guard lock(fCritNewLines);
    newLines.push_back({str, useFilter});
}

void TlogForm::forgetNewLines()
{
    std::lock_guard lock(fCritNewLines);
    newLines.clear();
}

void TlogForm::initLog(const QStringList& list)
{
    // The pending lines were dropped when the text was read: the ones still
    // pending came later and are shown by the next update.
    std::lock_guard lock(fCritNewLines);
    // Replaces the stored lines outright; a later filter() works on this list and on what
    // updateGui adds to it.
    fLog = list;
    log_memo->setPlainText(list.join(QLatin1Char('\n')));
}

void TlogForm::newFile()
{
    clear();
    // The marker line goes to the view alone and not into fLog, so the next filter() rebuilds the
    // text without it.
    log_memo->setPlainText(QString::fromLatin1(kNewFileLine));
}

void TlogForm::updateGui()
{
    const TLogFilter f = currentFilter();
    std::lock_guard lock(fCritNewLines);
    for (const auto& [line, useFilter] : std::as_const(newLines)) {
        // Stored whether or not it is shown, so that ticking its category or level later brings it
        // up.
        fLog.push_back(line);
        // A line handed over with useFilter false is shown here whatever the ticks say; filter()
        // makes no such exception when it rebuilds the text.
        if (!useFilter || log_line_passes(line, f))
            log_memo->appendPlainText(line);
    }
    newLines.clear();
    // The lock is still held. scrollToEnd does not take it, but clear or filter called here would
    // deadlock, since std::mutex is not recursive.
    scrollToEnd();
}

void TlogForm::scrollToEnd()
{
    log_memo->moveCursor(QTextCursor::End);
    log_memo->verticalScrollBar()->setValue(log_memo->verticalScrollBar()->maximum());
}

// Leaves newLines alone: lines still waiting there are shown by the next updateGui.
void TlogForm::clear()
{
    std::lock_guard lock(fCritNewLines);
    fLog.clear();
    log_memo->clear();
}

// Reads the menu actions directly, so it belongs in the main thread. The values are a snapshot and
// do not follow later clicks.
TLogFilter TlogForm::currentFilter() const
{
    TLogFilter f;
    f.standart = Standart1->isChecked();
    f.core = Core1->isChecked();
    f.database = Database1->isChecked();
    f.communication = communication1->isChecked();
    f.viewer = Viewer1->isChecked();
    f.converter = Converter1->isChecked();
    f.normal = Normal1->isChecked();
    f.error = Error1->isChecked();
    f.debug = Debug1->isChecked();
    return f;
}

void TlogForm::filter()
{
    const TLogFilter f = currentFilter();
    QStringList shown;
    {
        // The lock covers only the pass over fLog. It is released before the text is rebuilt, so a
        // thread in addLog does not wait for the view.
        std::lock_guard lock(fCritNewLines);
        for (const QString& line : std::as_const(fLog))
            if (log_line_passes(line, f))
                shown.push_back(line);
    }
    showLines(shown);
}

void TlogForm::showLines(const QStringList& lines)
{
    log_memo->setPlainText(lines.join(QLatin1Char('\n')));
    scrollToEnd();
}

QStringList TlogForm::shownLines() const
{
    const QString text = log_memo->toPlainText();
    // Splitting an empty string would give a list with one empty entry, so an empty view is
    // answered with an empty list instead.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TlogForm::clearClicked()
{
    const QString question = tr_("areYouSureToDeleteTheLogfile", "Are you sure to delete the logfile?");
    // Any result but Yes keeps the file, which includes the cancel result of a box closed by
    // Escape or its title bar.
    if (TmsgDialog::createDialog(question, mtConfirmation, {mbYes, mbNo}, TmsgDialog::kWidth, TmsgDialog::kHeight,
                                 this) != platform::mrYes)
        return;
    log_memo->clear();
    // deleteLogfile throws when the file stays. The exception is turned into a message here
    // because Qt does not support exceptions leaving a slot.
    try {
        TLogFile::getInstance().deleteLogfile();
    } catch (const std::exception& e) {
        platform::showMessage(this, QString::fromLocal8Bit(e.what()));
    }
}

void TlogForm::closeClicked()
{
    // The window is only hidden and stays registered with the log. With the flag reset, the next
    // enableForm, which empties the window, gets the file loaded again.
    TLogFile::getInstance().set_data_geladen(false);
    hide();
}

void TlogForm::exploreClicked()
{
    // As in clearClicked, a failure has to end as a message inside the slot.
    try {
        platform::opener().openFile(TIniHandler::getInstance().log_file_dir());
    } catch (const std::exception& e) {
        platform::showMessage(this, QString::fromLocal8Bit(e.what()));
    }
}
