/*
 * Modal dialog that shows a logger's serial number and identity, offers nine export formats in a
 * tree and lets the user edit the output file name. setConversion puts the remembered token into
 * f_conv and old_format and selects its node. A click on another node fills new_format and shows
 * the side panel; the panel's button sets f_format_changed, which makes conversion() answer with
 * new_format. The setters run before the dialog is shown, the getters after it closes. Names are
 * checked twice: eventFilter swallows refused keys as they are typed, and fname() strips what came
 * in another way.
 */
#include "ask_conversion.h"

#include "core/IniHandler.h"
#include "core/Translator.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {
// One selectable format. The row's index in kNodes is also the index of its child node under the
// tree's root, so a row moved without regard to its TFormat value breaks the lookups in
// setConversion and conversion.
struct FormatNode {
    TFormat format;
    const char* text;
    const IniKeys::FolderKey& folder;
    const char* shownToken; // in the "new format" panel
};

// Tree position p (1..9) is the format of ordinal p.
const FormatNode kNodes[] = {
    {f_XL, "XL Excel", IniKeys::XL_Dir, "XL"},           {f_CSV1, "CSV-1", IniKeys::CSV1_Dir, "CSV1"},
    {f_CSV2, "CSV-2", IniKeys::CSV2_Dir, "CSV2"},        {f_XML, "XML Delft FEWS", IniKeys::XML_Dir, "XML"},
    {f_Hydras, "Hydras", IniKeys::HYD_Dir, "HYD"},       {f_TNO, "TNO", IniKeys::TNO_Dir, "TNO"},
    {f_Wiski, "Wiski", IniKeys::WSK_Dir, "WSK"},         {f_BNA, "BNA", IniKeys::BNA_Dir, "BNA"},
    {f_GWBase, "GWBase", IniKeys::GWBase_Dir, "GWBase"},
};
// Positions start at 1 so that 0 can stand for no format: old_format and new_format begin at 0,
// and positionOf gives 0 for the root. kLastPosition must grow with kNodes, or a tenth row would
// show in the tree while setConversion and conversion pass over it.
constexpr int kFirstPosition = 1;
constexpr int kLastPosition = 9;

inline constexpr char kRefusedKeys[] = "/:*?\"<>|";
// The warning lists the refused characters but the bar.
inline constexpr char kShownRefusedKeys[] = "/:*?\"<>";
// A name typed here is joined to a folder: these never go into it.
inline constexpr char kUnsafeNameChars[] = "/\\:*?\"<>|";
const QColor kHintColour(255, 255, 128);
constexpr int kHintDx = 20, kHintDy = 25, kHintWidth = 150, kHintHeight = 20;

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 120)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 17);
    return l;
}

// Drops control characters and those in kUnsafeNameChars and keeps everything from U+0080 up. That
// bound is tested before the cast to char, which would cut U+012F to 0x2F, the slash, and so lose
// a valid letter.
QString cleanedName(const QString& name)
{
    QString out;
    for (QChar c : name)
        if (c.unicode() >= 0x80 ||
            (c.unicode() >= 0x20 && !QByteArrayView(kUnsafeNameChars).contains(static_cast<char>(c.unicode()))))
            out += c;
    // Tested after the stripping, because stripping can produce these names: ":.." becomes "..",
    // which joined to the folder would name its parent.
    return (out == QLatin1String(".") || out == QLatin1String("..")) ? QString() : out;
}
} // namespace

Task_conversion_frm::Task_conversion_frm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ask_conversion_frm"));
    setWindowTitle(QStringLiteral("Exceute File Conversion"));
    setFixedSize(430, 330);

    sn_lbl = label(this, "sn_lbl", QStringLiteral("Serial Number"), 8, 10);
    identity_lbl = label(this, "identity_lbl", QStringLiteral("Device Identity"), 8, 32);
    sn_show_lbl = label(this, "sn_show_lbl", QString(), 136, 10, 280);
    dev_id_show_lbl = label(this, "dev_id_show_lbl", QString(), 136, 32, 280);
    format_title_lbl = label(this, "format_title_lbl", QStringLiteral("Format "), 8, 54);
    format_show_lbl = label(this, "format_show_lbl", QString(), 136, 54, 280);
    filename_lbl = label(this, "filename_lbl", QStringLiteral("Filename :"), 8, 244);
    expdir_lbl = label(this, "expdir_lbl", QStringLiteral("ExportDir :"), 8, 270);

    format_tree = new QTreeWidget(this);
    format_tree->setObjectName(QStringLiteral("format_tree"));
    format_tree->setHeaderHidden(true);
    format_tree->setGeometry(8, 78, 200, 158);
    QStyle* st = QApplication::style();
    const QIcon rootIcon = st->standardIcon(QStyle::SP_DirOpenIcon);
    QIcon nodeIcon = st->standardIcon(QStyle::SP_FileIcon);
    // The icon carries a second pixmap for the selected state, so the view itself marks the chosen
    // node and no code has to swap icons.
    nodeIcon.addPixmap(st->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16), QIcon::Selected);
    auto* root = new QTreeWidgetItem(format_tree);
    root->setText(
        0, TTranslator::getInstance().translate(QStringLiteral("Supp_Format"), QStringLiteral("Supported Format")));
    root->setIcon(0, rootIcon);
    for (const FormatNode& n : kNodes) {
        auto* item = new QTreeWidgetItem(root);
        item->setText(0, QLatin1String(n.text));
        item->setIcon(0, nodeIcon);
    }
    root->setExpanded(true);

    new_format_panel = new QWidget(this);
    new_format_panel->setObjectName(QStringLiteral("new_format_panel"));
    new_format_panel->setGeometry(216, 78, 206, 110);
    TntLabel1 = label(new_format_panel, "TntLabel1", QStringLiteral("NEW Format "), 8, 8, 90);
    show_new_format_lbl = label(new_format_panel, "show_new_format_lbl", QString(), 100, 8, 100);
    favourite_btn_xl = new QPushButton(QStringLiteral("Set as Default Format"), new_format_panel);
    favourite_btn_xl->setObjectName(QStringLiteral("favourite_btn_xl"));
    favourite_btn_xl->setGeometry(8, 40, 190, 27);
    new_format_panel->hide();

    filename_ed = new QLineEdit(this);
    filename_ed->setObjectName(QStringLiteral("filename_ed"));
    filename_ed->setGeometry(136, 240, 286, 23);
    // Sends the field's events through eventFilter before the field handles them.
    filename_ed->installEventFilter(this);
    exp_ed = new QLineEdit(this);
    exp_ed->setObjectName(QStringLiteral("exp_ed"));
    exp_ed->setGeometry(136, 266, 286, 23);
    exp_ed->setReadOnly(true);

    ok_btn = new QPushButton(QStringLiteral("OK"), this);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    ok_btn->setGeometry(256, 298, 80, 27);
    cancel_btn = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_btn->setObjectName(QStringLiteral("cancel_btn"));
    cancel_btn->setGeometry(342, 298, 80, 27);

    connect(ok_btn, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    // The button sets just the flag; the format it stands for is read from new_format when
    // conversion() is called.
    connect(favourite_btn_xl, &QPushButton::clicked, this, [this] { f_format_changed = true; });
    // Both signals are needed: itemClicked also comes for the node that is already current,
    // currentItemChanged also for a move by keyboard. A click on another node therefore runs
    // formatNodeSelected twice with the same item, which gives the same result.
    connect(format_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { formatNodeSelected(item); });
    connect(format_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_selecting && item)
            formatNodeSelected(item);
    });
}

// The 0-based child index plus one: the third child, CSV-2, has index 2 and gives 3. The root has
// no parent, so it fails the test and gives 0, as a null item does.
int Task_conversion_frm::positionOf(const QTreeWidgetItem* item) const
{
    const QTreeWidgetItem* root = format_tree->topLevelItem(0);
    return (item && item->parent() == root) ? root->indexOfChild(const_cast<QTreeWidgetItem*>(item)) + 1 : 0;
}

// Captions are translated at each showing, so a change of language between two showings takes
// effect. The constructor's texts stand until then.
void Task_conversion_frm::showEvent(QShowEvent* e)
{
    TTranslator& tr = TTranslator::getInstance();
    struct Text {
        QWidget* w;
        const char* key;
        const char* def;
    };
    setWindowTitle(tr.translate(QStringLiteral("exec_conversion"), QStringLiteral("Exceute File Conversion")));
    const Text texts[] = {
        {sn_lbl, "dev_sn", "Device SerNo"},
        {identity_lbl, "Device Identity", "Device Identity"},
        {favourite_btn_xl, "set_format", "Set as Default Format"},
        {filename_lbl, "filename", "Filename"},
        {expdir_lbl, "export_dir", "Export Directory"},
        {cancel_btn, "cancel", "Cancel"},
        {ok_btn, "OK", "OK"},
    };
    for (const Text& t : texts) {
        const QString s = tr.translate(QLatin1String(t.key), QLatin1String(t.def));
        // QWidget has no setText, so the cast finds out which of the two widget classes the row
        // holds.
        if (auto* l = qobject_cast<QLabel*>(t.w))
            l->setText(s);
        else if (auto* b = qobject_cast<QPushButton*>(t.w))
            b->setText(s);
    }
    QDialog::showEvent(e);
}

void Task_conversion_frm::hideEvent(QHideEvent* e)
{
    closeHint();
    QDialog::hideEvent(e);
}

// An unknown token is still kept and shown, but old_format stays as it was; on a fresh dialog that
// is 0, and conversion() then gives the token back unchanged.
void Task_conversion_frm::setConversion(const QString& token)
{
    f_conv = token;
    format_show_lbl->setText(token);
    const std::optional<TFormat> f = format_from_token(token);
    if (!f || *f < kFirstPosition || *f > kLastPosition)
        return;
    old_format = *f;
    const FormatNode& node = kNodes[old_format - kFirstPosition];
    // setCurrentItem emits currentItemChanged at once; the flag keeps this selection from being
    // handled as a choice of the user.
    m_selecting = true;
    format_tree->setCurrentItem(format_tree->topLevelItem(0)->child(old_format - kFirstPosition));
    m_selecting = false;
    exp_ed->setText(TIniHandler::getInstance().get(node.folder));
}

// With old_format 2 and node 4 picked, p is 2 until the default button is pressed and 4
// afterwards. A valid p overwrites f_conv with the format's own token; with p at 0 the stored
// token is returned.
QString Task_conversion_frm::conversion()
{
    const int p = f_format_changed ? new_format : old_format;
    if (p >= kFirstPosition && p <= kLastPosition)
        f_conv = format_token(kNodes[p - kFirstPosition].format);
    return f_conv;
}

void Task_conversion_frm::setSn(const QString& sn)
{
    sn_show_lbl->setText(sn);
}

void Task_conversion_frm::setIdentity(const QString& identity)
{
    dev_id_show_lbl->setText(identity);
}

void Task_conversion_frm::setFname(const QString& path)
{
    filename_ed->setText(QFileInfo(path).fileName());
}

// The folder is the text setConversion put into the read-only exp_ed, so that call has to come
// first.
QString Task_conversion_frm::fname() const
{
    return exp_ed->text() + QLatin1Char('/') + cleanedName(filename_ed->text());
}

// Picking the root, or the node of old_format, withdraws an earlier press of the default button,
// so conversion() falls back to old_format.
void Task_conversion_frm::formatNodeSelected(QTreeWidgetItem* item)
{
    const int p = positionOf(item);
    if (p == 0) {
        new_format_panel->hide();
        f_format_changed = false;
        return;
    }
    new_format = p;
    if (new_format == old_format) {
        f_format_changed = false;
        return;
    }
    show_new_format_lbl->setText(QLatin1String(kNodes[p - kFirstPosition].shownToken));
    new_format_panel->show();
}

bool Task_conversion_frm::refusedKey(QChar c)
{
    return c.unicode() < 0x80 && QByteArrayView(kRefusedKeys).contains(static_cast<char>(c.unicode()));
}

// Returning true swallows the key, so a refused character never reaches the field. The first
// refused key opens the hint, a second one in a row closes it, and an accepted key closes it too.
bool Task_conversion_frm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != filename_ed || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const QString text = static_cast<QKeyEvent*>(e)->text();
    // Arrow and modifier keys carry no text; any_of over an empty text is false, so they pass
    // through to the field.
    const bool refused = std::any_of(text.begin(), text.end(), [](QChar c) { return refusedKey(c); });
    if (!refused) {
        closeHint();
        return false;
    }
    if (fHintWindow)
        closeHint();
    else
        showHint();
    return true;
}

void Task_conversion_frm::showHint()
{
    QString text;
    for (char c : QByteArrayView(kShownRefusedKeys))
        text += QLatin1Char(c) + QStringLiteral(" ");
    text += TTranslator::getInstance().translate(QStringLiteral("not_allowed"), QStringLiteral("are not allowed")) +
            QStringLiteral(" !");
    // Qt::ToolTip makes the label a window of its own although it has a parent, so its geometry is
    // in screen coordinates and the dialog's pos() is part of the sum below.
    fHintWindow = new QLabel(text, this, Qt::ToolTip);
    fHintWindow->setObjectName(QStringLiteral("fHintWindow"));
    fHintWindow->setAutoFillBackground(true);
    QPalette pal = fHintWindow->palette();
    pal.setColor(QPalette::Window, kHintColour);
    fHintWindow->setPalette(pal);
    const QPoint topLeft = pos() + filename_ed->pos() + QPoint(kHintDx, kHintDy);
    fHintWindow->setGeometry(QRect(topLeft, QSize(kHintWidth, kHintHeight)));
    fHintWindow->show();
}

// The pointer is null whenever no hint is open; eventFilter decides by it whether to show or
// close, so it must be cleared together with the delete.
void Task_conversion_frm::closeHint()
{
    if (!fHintWindow)
        return;
    delete std::exchange(fHintWindow, nullptr);
}
