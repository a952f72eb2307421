/*
 * Builds the windows of the first start and turns their answers into settings. The constructors
 * create and wire the widgets; in four of the five windows showEvent() then fills in the
 * translated texts, stored values or detected drivers, while the user-data window is complete once
 * constructed. Slots that may fail run inside guarded(), and a window ends through done(), whose
 * code reaches run_dialogs() by way of show_modal(). Answers go through the TIniHandler singleton,
 * so a later window sees what an earlier one stored; the user-data window stores nothing itself
 * and leaves convention() for its caller to read. The catalogue window also creates or replaces
 * the database file before it closes.
 */
#include "first_start_dialogs.h"
#include "data/output_target.h"

#include "main_texts.h"
#include "widget_names.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/logFile.h"
#include "data/db_handler.h"
#include "data/sqlite_catalogue.h"
#include "device/FTDI_DETECT.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <initializer_list>

using main_texts::tr_;

namespace first_start {

namespace {

// An initializer_list does not own its elements. It works here because the table is initialised
// directly at namespace scope, so the number arrays live as long as the table; filling such a
// member by assignment inside a function would leave it dangling.
struct ProposedLanguage {
    const char* name;
    std::initializer_list<std::uint16_t> ids;
};
// The names are matched exactly, case included, against the texts of the language combo, so a
// changed spelling here means that the language is no longer preselected. Within a row the
// identifiers step by 1024, for example 1031, 2055, 3079. No identifier occurs in two rows, so the
// order of the rows does not affect the result.
const ProposedLanguage kProposed[] = {
    {"Deutsch", {1031, 2055, 3079, 4103, 5127}},
    {"English", {1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273, 12297, 13321}},
    {"Suomi", {1035}},
    {"Français", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"Italiano", {1040, 2064}},
    {"Nederlands", {1043, 2067}},
    {"Русский", {1049}},
    {"Svenska", {1053, 2077}},
};

// The first-start windows end through their buttons only: no close box.
void buttons_only(QDialog& d)
{
    // CustomizeWindowHint switches off the default title bar buttons and WindowTitleHint brings
    // back the title alone. Escape would still call reject(), so the forms that use this also
    // override reject() to do nothing; both parts are needed to keep a window open until its
    // button is pressed.
    d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// No handler lets an exception out: the user is shown it and the window stays.
template <class F> void guarded(QWidget* w, F&& f)
{
    // Qt does not support exceptions that travel through its signal and event delivery, so they
    // have to stop here. Whatever follows the throwing statement in f is skipped: a next() that
    // throws before done() leaves its window open for another try.
    try {
        f();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
        platform::messageBox(w, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
}

// Turns "wz" into "wz.db3" and leaves "WZ.DB3" as it is. It serves to find a stored name among the
// listed files, since the name may have been stored without the extension.
QString with_db_extension(const QString& name)
{
    return name.endsWith(QLatin1String(".db3"), Qt::CaseInsensitive) ? name : name + QLatin1String(".db3");
}

// A catalogue name is a plain file name: it never reaches another folder.
bool plain_file_name(const QString& name)
{
    // Separators, the drive colon, wildcards and quotes are refused on every platform, as are
    // control characters below 0x20. "a/b" fails at the slash and "..\x" at the backslash, while
    // "my.data" passes.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return false;
    return true;
}

} // namespace

// Scans the table row by row: 3084 is found in the fourth row and gives "Français", while 1034 is
// in no row and falls through to the last line. The names are stored as UTF-8 bytes, hence
// fromUtf8().
QString proposed_language(std::uint16_t language_id)
{
    for (const ProposedLanguage& p : kProposed)
        for (std::uint16_t id : p.ids)
            if (id == language_id)
                return QString::fromUtf8(p.name);
    return QStringLiteral("English");
}

// The braces fill the struct by position, so the order here has to follow the order of the fields:
// system name, user name, user identifier. Two of them are strings, and the compiler would not
// notice if they were swapped.
LanguageInfo LanguageInfo::of_system()
{
    return {YOS::GetSystemLanguage(), YOS::GetUserLanguage(), YOS::GetUserLanguage_ID()};
}

bool replace_catalogue(QWidget* parent)
{
    // Declared outside the try block because the name is still needed for the message after a
    // successful replacement.
    QString kept;
    try {
        kept = T_DB_Handler::getInstance().replace_with_new_database();
    } catch (const std::exception& e) {
        platform::messageBox(parent, QStringLiteral("WARNING"), QString::fromUtf8(e.what()),
                             platform::PromptIcon::Error, {platform::mrOk});
        // The catalogue window relies on this false to put the previous folder and name back into
        // the settings.
        return false;
    }
    // An empty name means there is no kept file to tell the user about; the call still counts as a
    // success.
    if (!kept.isEmpty())
        platform::messageBox(parent, QStringLiteral("WARNING"),
                             TTranslator::getInstance().translate(
                                 QStringLiteral("db_kept"),
                                 QStringLiteral("A new empty Database was created. The old one was kept as:")) +
                                 QLatin1Char('\n') + kept,
                             platform::PromptIcon::Information, {platform::mrOk});
    return true;
}

} // namespace first_start

using first_start::guarded;

// ------------------------------------------------------------------ language

Tfirststart_lang_Form::Tfirststart_lang_Form(QWidget* parent, first_start::LanguageInfo info)
    : QDialog(parent), f_info(std::move(info))
{
    // show_modal() passes the object name to the prompt service as the title of the request, so
    // renaming it changes more than a widget label.
    setObjectName(QStringLiteral("firststart_lang_Form"));
    first_start::buttons_only(*this);
    languages_combo = named(new QComboBox, "languages_combo");
    languages_combo->setMinimumWidth(220);
    setMinimumWidth(440);
    system_lang = named(new QLabel, "system_lang");
    user_lang = named(new QLabel, "user_lang");
    lang_code_lbl = named(new QLabel, "lang_code_lbl");
    lang_Lbl = named(new QLabel, "lang_Lbl");
    sys_lang_title = named(new QLabel, "sys_lang_title");
    user_lang_title = named(new QLabel, "user_lang_title");
    next_btn = named(new QPushButton, "next_btn");
    // Makes Enter press this button.
    next_btn->setDefault(true);
    auto* picture = named(new QLabel, "lang_img");
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));

    auto* grid = new QGridLayout;
    grid->addWidget(sys_lang_title, 0, 0);
    grid->addWidget(system_lang, 0, 1);
    grid->addWidget(user_lang_title, 1, 0);
    grid->addWidget(user_lang, 1, 1);
    grid->addWidget(lang_code_lbl, 1, 2);
    grid->addWidget(lang_Lbl, 2, 0);
    grid->addWidget(languages_combo, 2, 1, 1, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next_btn);
    // The widgets were created without a parent. Installing this layout on the dialog and adding
    // the others to it makes the dialog their owner, so they are deleted with it; a widget left
    // out of the layouts would have no owner.
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addStretch();
    lay->addLayout(buttons);

    connect(languages_combo, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, [this] { language_changed(); }); });
    connect(next_btn, &QPushButton::clicked, this, [this] { guarded(this, [this] { next(); }); });
}

// Separate from the constructor because it has to run again after a language switch, so that this
// window shows its texts in the language just picked.
void Tfirststart_lang_Form::set_captions()
{
    setWindowTitle(tr_("select", "select") + QLatin1Char(' ') + tr_("language", "Language"));
    lang_Lbl->setText(tr_("language", "Language"));
    next_btn->setText(tr_("next", "next"));
    sys_lang_title->setText(tr_("sys_lang", "System Language"));
    user_lang_title->setText(tr_("user_lang", "User Language"));
}

void Tfirststart_lang_Form::showEvent(QShowEvent* e)
{
    guarded(this, [this] {
        TTranslator& t = TTranslator::getInstance();
        // Clearing and filling the combo changes its current index. Without the block,
        // language_changed() would run for such a passing index and store a language that nobody
        // chose.
        languages_combo->blockSignals(true);
        languages_combo->clear();
        // The visible text is the language name, or the file name without its last suffix when the
        // file gives no name; the item data holds the file name, which is what gets applied and
        // stored.
        for (const TLanguageFile& f : t.getLanguages())
            languages_combo->addItem(f.languageName.isEmpty() ? QFileInfo(f.fileName).completeBaseName()
                                                              : f.languageName,
                                     f.fileName);
        languages_combo->setCurrentIndex(languages_combo->findText(t.Language()));
        set_captions();
        // Row 0 stays selected when no proposal matches below. It is not applied at this point,
        // only when the user picks another entry or presses next.
        if (languages_combo->count() > 0)
            languages_combo->setCurrentIndex(0);
        languages_combo->blockSignals(false);
        system_lang->setText(f_info.system_name);
        user_lang->setText(f_info.user_name);
        lang_code_lbl->setText(QString::number(f_info.user_id));
        // Gives -1 when no language file carries the proposed name, even if that name is the
        // "English" fallback.
        const int proposed = languages_combo->findText(first_start::proposed_language(f_info.user_id), Qt::MatchExactly);
        if (proposed >= 0) {
            // The signal is blocked and language_changed() called by hand so that it runs exactly
            // once. If the proposal is row 0, which is already current, setCurrentIndex() would
            // emit nothing and the language would not be applied.
            languages_combo->blockSignals(true);
            languages_combo->setCurrentIndex(proposed);
            languages_combo->blockSignals(false);
            language_changed();
        }
    });
    // Stands outside guarded() so that the base class handles the event even when filling the
    // window failed.
    QDialog::showEvent(e);
}

void Tfirststart_lang_Form::language_changed()
{
    const QString file = languages_combo->currentData().toString();
    // With no current entry the item data is empty too; neither the translator nor the settings
    // are touched then.
    if (languages_combo->currentIndex() < 0 || file.isEmpty())
        return;
    // The translator comes first: if it throws, the settings keep their old language. The captions
    // are read last because they depend on the new one.
    TTranslator::getInstance().setLanguage(file);
    TIniHandler::getInstance().Language(file);
    set_captions();
}

void Tfirststart_lang_Form::next()
{
    const QString file = languages_combo->currentData().toString();
    // Applies the selection again because the preselected row 0 may not have gone through
    // language_changed(). With an empty list the window still closes, without a change of
    // language; since reject() does nothing, there would be no other way out.
    if (!file.isEmpty()) {
        TTranslator::getInstance().setLanguage(file);
        TIniHandler::getInstance().Language(file);
    }
    done(platform::mrOk);
}

// ------------------------------------------------------------------ USB driver

Tfirst_start_FTDI_Chip_Form::Tfirst_start_FTDI_Chip_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("first_start_FTDI_Chip_Form"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ftdi_group = named(new QGroupBox, "ftdi_group");
    drv_list = named(new QListWidget, "drv_list");
    drv_list->setMaximumWidth(200);
    drv_detail_Memo = named(new QPlainTextEdit, "drv_detail_Memo");
    drv_detail_Memo->setReadOnly(true);
    drv_detail_Memo->setMinimumSize(420, 180);
    // The label text is also the address that eventFilter() opens, so the two cannot drift apart;
    // decorating or translating the text would break the link.
    orvelt_w672_Url = named(new QLabel(first_start::kDriverDownloadUrl), "orvelt_w672_Url");
    orvelt_w672_Url->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    orvelt_w672_Url->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse release is caught through an event filter.
    orvelt_w672_Url->installEventFilter(this);
    next_btn = named(new QPushButton, "next_btn");
    next_btn->setDefault(true);
    abbort_config_btn = named(new QPushButton, "abbort_config_btn");
    // Buttons in a QDialog are auto-default and would take Enter while focused. Switching that off
    // leaves Enter to the next button, so it does not quit the configuration by accident.
    abbort_config_btn->setAutoDefault(false);

    auto* g = new QHBoxLayout(ftdi_group);
    g->addWidget(drv_list);
    g->addWidget(drv_detail_Memo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(orvelt_w672_Url);
    buttons->addStretch();
    buttons->addWidget(abbort_config_btn);
    buttons->addWidget(next_btn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ftdi_group, 1);
    lay->addLayout(buttons);

    connect(drv_list, &QListWidget::currentRowChanged, this, [this](int row) { show_driver(row); });
    connect(next_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(abbort_config_btn, &QPushButton::clicked, this, [this] { guarded(this, [this] { quit_configuration(); }); });
}

bool Tfirst_start_FTDI_Chip_Form::eventFilter(QObject* o, QEvent* e)
{
    // A click on the address opens it in the browser.
    if (o == orvelt_w672_Url && e->type() == QEvent::MouseButtonRelease) {
        platform::opener().openUrl(QUrl(orvelt_w672_Url->text()));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tfirst_start_FTDI_Chip_Form::showEvent(QShowEvent* e)
{
    guarded(this, [this] {
        setWindowTitle(tr_("ftdi_drv", "FTDI-Chip USB Driver"));
        ftdi_group->setTitle(tr_("ftdi_detected", "Detected FTDI Drivers and Libraries"));
        next_btn->setText(tr_("next", "Next"));
        abbort_config_btn->setText(tr_("quit_config", "Quit Configuration"));
        T_FTDI_DETECT& detect = T_FTDI_DETECT::getInstance();
        // Clearing may report a change of row; the block keeps show_driver() from running against
        // entries that are about to be searched anew.
        drv_list->blockSignals(true);
        drv_list->clear();
        drv_list->blockSignals(false);
        QFont f = drv_detail_Memo->font();
        if (detect.search_drivers()) {
            f.setPointSize(8);
            drv_detail_Memo->setFont(f);
            drv_detail_Memo->setStyleSheet(QStringLiteral("color: black;"));
            // Rows are added in the order of _detected and without filtering or sorting, because
            // show_driver() uses the row number as an index into it.
            for (const auto& [name, info] : detect._detected)
                drv_list->addItem(info.path.isEmpty() ? name : info.path);
            drv_list->setCurrentRow(0);
            show_driver(0);
            // With a driver found the window can end only through next, that is with mrOk. Without
            // one both buttons are offered, and next still lets the user go on.
            abbort_config_btn->hide();
        } else {
            f.setPointSize(10);
            drv_detail_Memo->setFont(f);
            drv_detail_Memo->setStyleSheet(QStringLiteral("color: red;"));
            // Say where the driver was looked for: loaded, built into the kernel, or as a module.
            drv_detail_Memo->setPlainText(
                tr_("no_ftdi", "There are no FTDI-Chip USB Drivers installed on this Computer") + QStringLiteral(" !\n") +
                tr_("install_ftdi", "In order to use USB Converter W672 FTDI-Chip drivers should be installed.") +
                QStringLiteral("\n\n") + tr_("ftdi_looked_for", "Looked for the kernel driver") + QStringLiteral(" ") +
                QString::fromLatin1(T_FTDI_DETECT::moduleName) + QStringLiteral(": ") + detect._sysdir +
                QStringLiteral("/module, ") + detect._moduledir + QStringLiteral("/modules.builtin, ") +
                detect._moduledir + QStringLiteral("/modules.dep"));
            abbort_config_btn->show();
        }
        next_btn->show();
    });
    QDialog::showEvent(e);
}

// Row -1, which the list reports when nothing is selected, and rows beyond the last search result
// leave the text as it is. The details are read from the detector's singleton at the time of the
// call, not from a copy in this window.
void Tfirst_start_FTDI_Chip_Form::show_driver(int row)
{
    const auto& found = T_FTDI_DETECT::getInstance()._detected;
    if (row >= 0 && row < static_cast<int>(found.size()))
        drv_detail_Memo->setPlainText(found[static_cast<std::size_t>(row)].second.ToString());
}

void Tfirst_start_FTDI_Chip_Form::quit_configuration()
{
    // Keeps the first-start flag set so that the next start asks again. The mrCancel below makes
    // run_dialogs() return false, which skips the remaining windows.
    TIniHandler::getInstance().first_start(true);
    done(platform::mrCancel);
}

// ------------------------------------------------------------------ user data

Tfirststart_admin::Tfirststart_admin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("firststart_admin"));
    setWindowTitle(QStringLiteral("Administrator : KNOWNFOLDERID"));
    auto* picture = named(new QLabel, "admin_img");
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    auto* text = named(new QLabel(QStringLiteral("You have Administrator privileges.   You can decide where the user "
                                                 "should store Application Settings and Data.")),
                       "admin_lbl");
    text->setWordWrap(true);
    auto* group = named(new QGroupBox(QStringLiteral("USER Data Directory")), "userdata_Group");
    local_radio = named(new QRadioButton(QStringLiteral("Local")), "local_radio");
    roaming_radio = named(new QRadioButton(QStringLiteral("Roaming")), "roaming_radio");
    // One button has to be checked from the start, so that convention() has a definite answer if
    // the user just presses next. Both sit in the same group box, which makes them exclude each
    // other.
    local_radio->setChecked(true);
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(local_radio);
    gl->addWidget(roaming_radio);
    auto* next_btn = named(new QPushButton(QStringLiteral("next")), "next_btn");
    next_btn->setDefault(true);
    connect(next_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next_btn);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(group);
    lay->addLayout(buttons);
}

// Testing one button is enough, as the two exclude each other. run_dialogs() calls this after the
// window has closed but before it is destroyed, and moves the data root only if the answer differs
// from the convention in force.
QString Tfirststart_admin::convention() const
{
    return roaming_radio->isChecked() ? TWorkingDirHandler::kRoaming : TWorkingDirHandler::kLocal;
}

// ------------------------------------------------------------------ autoprobe

Tfirst_start_device_Form::Tfirst_start_device_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("first_start_device_Form"));
    setWindowTitle(QStringLiteral("Autoprobe Com Ports at startup"));
    first_start::buttons_only(*this);
    // Creates one question with its yes and no buttons and hands the widgets back through the
    // references to the member pointers. Radio buttons exclude each other among siblings of one
    // parent, so a group box for each question is what keeps the two answers independent.
    const auto group = [](QGroupBox*& box, const char* name, QLabel*& question, const char* qname, QRadioButton*& yes,
                          const char* yname, QRadioButton*& no, const char* nname) {
        box = named(new QGroupBox, name);
        question = named(new QLabel, qname);
        yes = named(new QRadioButton, yname);
        no = named(new QRadioButton, nname);
        auto* l = new QVBoxLayout(box);
        l->addWidget(question);
        auto* r = new QHBoxLayout;
        r->addWidget(yes);
        r->addWidget(no);
        r->addStretch();
        l->addLayout(r);
    };
    group(autoprobe_Group, "autoprobe_Group", autoprobe_question, "autoprobe_question", autoprobe_yes, "autoprobe_yes",
          autoprobe_no, "autoprobe_no");
    group(device_change_Group, "device_change_Group", device_change_question, "device_change_question",
          device_change_yes, "device_change_yes", device_change_no, "device_change_no");
    next_btn = named(new QPushButton, "next_btn");
    next_btn->setDefault(true);
    connect(next_btn, &QPushButton::clicked, this, [this] { guarded(this, [this] { next(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next_btn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(autoprobe_Group);
    lay->addWidget(device_change_Group);
    lay->addLayout(buttons);
}

void Tfirst_start_device_Form::showEvent(QShowEvent* e)
{
    guarded(this, [this] {
        autoprobe_Group->setTitle(tr_("autoprobe_Group", "Behaviour at startup"));
        autoprobe_question->setText(tr_("enableautoprobe", "do wish to enable the ComPort Autoprobe function at startup ?"));
        device_change_Group->setTitle(tr_("device_change_Group", "Behaviour during program execution"));
        device_change_question->setText(tr_("enabledevicechange", "do wish to enable device change detection ?"));
        for (QRadioButton* b : {autoprobe_yes, device_change_yes})
            b->setText(tr_("yes", "YES"));
        for (QRadioButton* b : {autoprobe_no, device_change_no})
            b->setText(tr_("no", "NO"));
        next_btn->setText(tr_("next", "next"));
        // Shows the stored settings as the preselected answers; checking one button of a pair
        // unchecks the other.
        const TIniHandler& ini = TIniHandler::getInstance();
        (ini.autoprobe() ? autoprobe_yes : autoprobe_no)->setChecked(true);
        (ini.device_change_detect() ? device_change_yes : device_change_no)->setChecked(true);
    });
    QDialog::showEvent(e);
}

void Tfirst_start_device_Form::next()
{
    // Only the yes buttons are read, since an unchecked yes means no. Both settings are written
    // before the window closes, so an exception keeps it open.
    TIniHandler& ini = TIniHandler::getInstance();
    ini.autoprobe(autoprobe_yes->isChecked());
    ini.device_change_detect(device_change_yes->isChecked());
    done(platform::mrOk);
}

// ------------------------------------------------------------------ catalogue

Tfirst_start_db_Form::Tfirst_start_db_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("first_start_db_Form"));
    setWindowTitle(QStringLiteral("First Start DB Config"));
    first_start::buttons_only(*this);
    dbDatabase_combo = named(new QComboBox, "dbDatabase_combo");
    // Lets eventFilter() see key presses before the combo does.
    dbDatabase_combo->installEventFilter(this);
    dbName_edit = named(new QLineEdit, "dbName_edit");
    sqLitePath_edit = named(new QLineEdit, "sqLitePath_edit");
    // The folder can be changed only through Select, so that the list of files and the stored
    // folder follow it in select_path().
    sqLitePath_edit->setReadOnly(true);
    sqLitePath_edit->setMinimumWidth(360);
    selectPath_btn = named(new QPushButton(QStringLiteral("Select")), "selectPath_btn");
    next_btn = named(new QPushButton, "next_btn");
    next_btn->setDefault(true);
    // Keeps Enter on the next button instead of opening the folder choice.
    selectPath_btn->setAutoDefault(false);
    next_btn->setText(tr_("next", "next"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Database:")), 0, 0);
    grid->addWidget(dbDatabase_combo, 0, 1);
    grid->addWidget(dbName_edit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Path:")), 2, 0);
    grid->addWidget(sqLitePath_edit, 2, 1);
    grid->addWidget(selectPath_btn, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next_btn);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(buttons);

    connect(dbDatabase_combo, &QComboBox::currentIndexChanged, this, [this] { choice_changed(); });
    connect(selectPath_btn, &QPushButton::clicked, this, [this] { guarded(this, [this] { select_path(); }); });
    connect(next_btn, &QPushButton::clicked, this, [this] { guarded(this, [this] { next(); }); });
}

void Tfirst_start_db_Form::showEvent(QShowEvent* e)
{
    guarded(this, [this] {
        const TIniHandler& ini = TIniHandler::getInstance();
        // Both fields have to be set before fill_list(), which reads the folder to list and the
        // name to preselect from them.
        dbName_edit->setText(ini.dbName());
        sqLitePath_edit->setText(ini.dbSQLitePath());
        fill_list();
    });
    QDialog::showEvent(e);
}

bool Tfirst_start_db_Form::eventFilter(QObject* o, QEvent* e)
{
    // Only the list's entries can be chosen: typing selects nothing.
    if (o == dbDatabase_combo && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        // Printable characters are swallowed because a combo would otherwise jump to a matching
        // entry. Arrow keys carry no text and Enter carries a control character, so they pass on.
        if (!text.isEmpty() && text.front().isPrint())
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tfirst_start_db_Form::fill_list()
{
    dbDatabase_combo->blockSignals(true);
    dbDatabase_combo->clear();
    // Row 0 is reserved for creating a database and existing files start at row 1.
    // choice_changed() and next() tell the two cases apart by this index alone.
    dbDatabase_combo->addItem(tr_("createNewDatabase", "Create new Database") + QStringLiteral(":"));
    dbDatabase_combo->addItems(QDir(sqLitePath_edit->text()).entryList({QStringLiteral("*.db3")}, QDir::Files));
    // A stored name "wz" is looked up as "wz.db3"; if that is in row 2, row 2 is selected. A name
    // that is not found gives -1 and falls back to row 0.
    const int stored = dbDatabase_combo->findText(first_start::with_db_extension(dbName_edit->text()));
    dbDatabase_combo->setCurrentIndex(stored > 0 ? stored : 0);
    dbDatabase_combo->blockSignals(false);
    // Called by hand because the signals were blocked while the list was rebuilt.
    choice_changed();
}

void Tfirst_start_db_Form::choice_changed()
{
    const int i = dbDatabase_combo->currentIndex();
    // The name field is shown only for a new database. For an existing file it is hidden but still
    // takes the file's name, so next() can read the name from one place. Going back to row 0
    // leaves that name in the field as a starting text.
    dbName_edit->setVisible(i <= 0);
    if (i > 0)
        dbName_edit->setText(dbDatabase_combo->currentText());
}

void Tfirst_start_db_Form::select_path()
{
    const QString dir = platform::getExistingDirectory(this, QStringLiteral("Select the SQLite-Directory"),
                                                       sqLitePath_edit->text());
    // An empty answer means no folder was chosen, and everything stays as it was.
    if (dir.isEmpty())
        return;
    sqLitePath_edit->setText(dir);
    // Stored at once, not only on next; old_folder in next() therefore already holds this folder.
    TIniHandler::getInstance().dbSQLitePath(dir);
    fill_list();
}

void Tfirst_start_db_Form::next()
{
    const QString folder = sqLitePath_edit->text();
    const QString name = dbName_edit->text().trimmed();
    // Checked before the name is joined to the folder and before any setting is written.
    if (!first_start::plain_file_name(name)) {
        platform::messageBox(this, QStringLiteral("WARNING"), QStringLiteral("Invalid database name: ") + name,
                             platform::PromptIcon::Warning);
        return;
    }
    const QString file = T_SQLite::database_file(folder, name);
    // Row 0 and "no selection" both count as new. Together with exists this decides the rest: an
    // existing file that was picked is used as it is, a new name on an existing file needs consent
    // and a replacement, and a missing file is created.
    const bool is_new = dbDatabase_combo->currentIndex() <= 0;
    const bool exists = QFileInfo::exists(file);
    // The schema script empties a catalogue: an existing file is only replaced when the user says so.
    if (is_new && exists &&
        platform::messageBox(this, QStringLiteral("WARNING"),
                             QStringLiteral("A Database :\n%1\nalready exists. Overwriting an existing Database will "
                                            "delete all Data !\nDo you wish to overwrite the Database ?")
                                 .arg(name),
                             platform::PromptIcon::Warning, {platform::mrYes, platform::mrNo}) != platform::mrYes)
        return;
    TIniHandler& ini = TIniHandler::getInstance();
    // Remembered so that a failed replacement can be undone in the settings. The new values must
    // be stored first, because replace_catalogue() works on the configured file.
    const QString old_folder = ini.dbSQLitePath(), old_name = ini.dbName();
    ini.dbSQLitePath(folder);
    ini.dbName(name);
    // A picked file that has vanished since the list was filled does not stop here; it goes on to
    // the creation below.
    if (!is_new && exists) {
        done(platform::mrOk);
        return;
    }
    // Reached only for a new name whose file exists and after the user agreed to overwrite it.
    if (exists) {
        if (first_start::replace_catalogue(this)) {
            done(platform::mrOk);
            return;
        }
        // Points the settings back at the previous catalogue and leaves the window open for
        // another choice.
        ini.dbSQLitePath(old_folder);
        ini.dbName(old_name);
        return;
    }
    // The folder has to exist before a database can be created in it. The exception is caught by
    // guarded(), which shows the reason and keeps the window open.
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create the folder "), &why))
        throw std::runtime_error(why.toStdString());
    T_DB_Handler::getInstance().create_new_databse();
    done(platform::mrOk);
}
