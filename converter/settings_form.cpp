/*
 * Builds two fixed-size dialogs, one that edits folders and output formats on two tabs and one
 * that shows text. Values of the first pass through pairs of overloads with the same name: the one
 * with an argument fills a control, the one without reads the control back and stores a copy in
 * the matching field. The controls hold the live values, so a field can lag behind the user's
 * edits until the next read. OK and Cancel only close the dialog with a result; the caller must
 * fetch the values, and after Cancel the controls still hold what was edited.
 */
#include "settings_form.h"

#include "folder_browser.h"

#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "platform/program_folder.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr QSize kSettingsSize{686, 588};
constexpr QSize kReportSize{645, 329};

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Worked out anew on each call, so it follows the folder convention that the working directory
// handler reports at that moment.
QString defaultOutputFolder()
{
    return YFile::Get_known_Folder(TWorkingDirHandler::getInstance().working_dir_convention(),
                                   QString::fromLatin1(IniKeys::_output_dir.subpath));
}

// The drive and folder parameters are references to pointers, so the new widgets land directly in
// the caller's members. The group box is their parent and deletes them. Both must exist before
// they are linked.
QGroupBox* folderGroup(QWidget* parent, const QString& title, T_Drive_Combo*& drive, T_Folder_List*& folder,
                       const char* driveName, const char* folderName)
{
    auto* g = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(g);
    drive = new T_Drive_Combo(g);
    drive->setObjectName(QString::fromLatin1(driveName));
    folder = new T_Folder_List(g);
    folder->setObjectName(QString::fromLatin1(folderName));
    l->addWidget(drive);
    l->addWidget(folder, 1);
    link_drive_and_folder(drive, folder);
    return g;
}

// Shows the folder, or the fallback when it does not exist; returns what is shown.
QString openFolder(T_Folder_List* list, T_Drive_Combo* drive, const QString& dir, const QString& fallback)
{
    // isDir is false for an empty path, for a missing one and for a path that names a file, so all
    // three lead to the fallback.
    const QString shown = QFileInfo(dir).isDir() ? dir : fallback;
    list->setDirectory(shown);
    // The drive follows what the list reports, not the path passed in, so the two controls and the
    // returned value agree.
    drive->show_drive_of(list->directory());
    return list->directory();
}

} // namespace

// Widgets are created before the connections and the last call that use them: header_ckeckClick
// needs both the check box and the header group.
Tsettings_Form::Tsettings_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("settings_Form"));
    setWindowTitle(QStringLiteral("General Settings"));
    // The fixed-size hint has an effect on Windows only; setFixedSize below holds the size on the
    // other platforms.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kSettingsSize);

    auto* tabs = new QTabWidget(this);
    auto* dirs = new QWidget(tabs);
    auto* dl = new QVBoxLayout(dirs);
    dl->addWidget(folderGroup(dirs, QStringLiteral("Raw Data : Measuring Files"), input_drive, input_Directory,
                              "input_drive", "input_Directory"));
    dl->addWidget(folderGroup(dirs, QStringLiteral("Export : Coverted Files"), output_drive, output_directory,
                              "output_drive", "output_directory"));
    tabs->addTab(dirs, QStringLiteral("Directories"));

    auto* fmt = new QWidget(tabs);
    auto* fl = new QVBoxLayout(fmt);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(new QLabel(QStringLiteral("Header Row"), fmt));
    header_ckeck = new QCheckBox(QStringLiteral("Include header row"), fmt);
    header_ckeck->setObjectName(QStringLiteral("header_ckeck"));
    headerRow->addWidget(header_ckeck);
    headerRow->addStretch(1);
    fl->addLayout(headerRow);
    header_group = new QGroupBox(QStringLiteral("File Header"), fmt);
    header_group->setObjectName(QStringLiteral("header_group"));
    auto* hg = new QFormLayout(header_group);
    // The order ties each name to its index: field_1_ed is index 0 and is labelled "Col 1".
    const char* fieldNames[] = {"field_1_ed", "field_2_ed", "field_3_ed", "field_4_ed", "field_5_ed"};
    for (int i = 0; i < 5; ++i) {
        field_ed[i] = edit(header_group, fieldNames[i]);
        hg->addRow(QStringLiteral("Col %1").arg(i + 1), field_ed[i]);
    }
    fl->addWidget(header_group);
    auto* form = new QFormLayout;
    column_sep_ed = edit(fmt, "column_sep_ed");
    auto* sepRow = new QHBoxLayout;
    sepRow->addWidget(column_sep_ed);
    auto* hint = new QLabel(QStringLiteral("Write \"TAB\" when  tabulator should be used as column seperator"), fmt);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    sepRow->addWidget(hint, 1);
    form->addRow(QStringLiteral("Column Separator"), sepRow);
    filter_number_ed = edit(fmt, "filter_number_ed");
    form->addRow(QStringLiteral("Filter Number"), filter_number_ed);
    date_format_ed = edit(fmt, "date_format_ed");
    form->addRow(QStringLiteral("Date Format"), date_format_ed);
    time_format_ed = edit(fmt, "time_format_ed");
    form->addRow(QStringLiteral("Time Format"), time_format_ed);
    extension_ed = edit(fmt, "extension_ed");
    // The star also accepts an empty extension. While typing, "txt" goes through, but the slash in
    // "a/b" is refused, as are the other listed signs and the control characters 0 to 31.
    extension_ed->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^/\\\\:*?\"<>|\\x00-\\x1f]*")), extension_ed));
    form->addRow(QStringLiteral("File Extension"), extension_ed);
    fl->addLayout(form);
    fl->addStretch(1);
    tabs->addTab(fmt, QStringLiteral("Format Settings"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok_btn"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel_btn"));
    // accept and reject hide the dialog and set its result; neither touches the f_ fields.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // toggled fires for changes made by code as well as by the user, so the group follows both.
    connect(header_ckeck, &QCheckBox::toggled, this, [this] { header_ckeckClick(); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(tabs, 1);
    l->addWidget(buttons);
    // toggled reports changes only, and the box starts unchecked. Without this call the header
    // group would be visible until the first click.
    header_ckeckClick();
}

// Hiding the group leaves the text of its five fields alone, so it is there again when the box is
// ticked, and _header_field returns it in either state.
void Tsettings_Form::header_ckeckClick()
{
    header_group->setVisible(header_ckeck->isChecked());
}

// The field receives the folder really shown, which is the program's folder when v does not exist.
// A later read can therefore differ from what was set.
void Tsettings_Form::_input_dir(const QString& v)
{
    f_input_dir = openFolder(input_Directory, input_drive, v, platform::programFolder());
}

// Asks the list and not the field, so a folder the user browsed to counts. The getters refresh
// their field on the way, which is why they are not const.
QString Tsettings_Form::_input_dir()
{
    return f_input_dir = input_Directory->directory();
}

// For an existing v the fallback argument is v itself, so the default folder is worked out only
// when it is needed.
void Tsettings_Form::_output_dir(const QString& v)
{
    // A vanished output folder gives way to the default one, never to the program's folder.
    f_output_dir = openFolder(output_directory, output_drive, v, QFileInfo(v).isDir() ? v : defaultOutputFolder());
}

QString Tsettings_Form::_output_dir()
{
    return f_output_dir = output_directory->directory();
}

void Tsettings_Form::_column_seperator(const QString& v)
{
    column_sep_ed->setText(v);
}

// Returns the text as typed: the word TAB comes back as three letters, and turning it into a tab
// character is left to the caller.
QString Tsettings_Form::_column_seperator()
{
    return f_column_seperator = column_sep_ed->text();
}

void Tsettings_Form::_filter_number(const QString& v)
{
    filter_number_ed->setText(v);
}

// The filter number is handled as text in both directions, so a caller that calculates with it has
// to convert it and deal with empty or non-numeric input.
QString Tsettings_Form::_filter_number()
{
    return f_filter_number = filter_number_ed->text();
}

void Tsettings_Form::_date_format(const QString& v)
{
    date_format_ed->setText(v);
}

QString Tsettings_Form::_date_format()
{
    return f_date_format = date_format_ed->text();
}

void Tsettings_Form::_time_format(const QString& v)
{
    time_format_ed->setText(v);
}

QString Tsettings_Form::_time_format()
{
    return f_time_format = time_format_ed->text();
}

void Tsettings_Form::_file_extension(const QString& v)
{
    extension_ed->setText(v);
}

QString Tsettings_Form::_file_extension()
{
    return f_file_extension = extension_ed->text();
}

// setChecked emits toggled only when the state changes. The direct call covers the case where the
// box already had the value v, and running it twice does no harm.
void Tsettings_Form::_include_header(bool v)
{
    header_ckeck->setChecked(v);
    header_ckeckClick();
}

bool Tsettings_Form::_include_header()
{
    return f_include_header = header_ckeck->isChecked();
}

// The index must be 0 to 4. Nothing checks it here, and a negative value would turn into a huge
// one in the cast to size_t.
void Tsettings_Form::_header_field(int i, const QString& v)
{
    field_ed[static_cast<std::size_t>(i)]->setText(v);
}

QString Tsettings_Form::_header_field(int i)
{
    return f_header_field[static_cast<std::size_t>(i)] = field_ed[static_cast<std::size_t>(i)]->text();
}

// The memo is a public member, so the text is put in from outside; the dialog itself starts empty.
Treport_Form::Treport_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("report_Form"));
    setWindowTitle(QStringLiteral("Report"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kReportSize);
    report_Memo = new QPlainTextEdit(this);
    report_Memo->setObjectName(QStringLiteral("report_Memo"));
    // Each line shows whole: a reason at the end of a long path stays in view.
    report_Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report_Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    report_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    report_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text for OK, so the report can be closed by keyboard.
    report_Memo->setTabChangesFocus(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok_btn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(report_Memo, 1);
    auto* row = new QHBoxLayout;
    // Equal stretches on both sides keep the button centred.
    row->addStretch(1);
    row->addWidget(ok);
    row->addStretch(1);
    l->addLayout(row);
}
