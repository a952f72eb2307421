/*
 * Embeds three Qt colour dialogs as tabs of one shared modal window and reports the colour chosen
 * in it. A colour change in a picker runs through pickerChanged into f_selected_color and its
 * preview, while an event filter on the pickers and their children samples the pixel under the
 * mouse into the second preview. ask_color drives a whole round: preset, modal show, then the
 * selected colour or nothing. Since the window outlives each round, captions and placement are
 * refreshed at every show.
 */
#include "color_dialog.h"

#include "IniHandler.h"
#include "Translator.h"
#include "tr.h"

#include "platform/prompt.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct PageText {
    const char* objectName;
    const char* key;
    const char* text;
};
// The position here is the tab index and the index into m_pickers, which has room for three. The
// text is the caption until showEvent translates it, and the fallback passed along with the key.
constexpr PageText kPages[] = {
    {"HexaColorPicker1", "hexagon", "Hexagon"},
    {"HSLRingPicker1", "ring", "Ring"},
    {"HSVColorPicker1", "panel", "Panel"},
};

// A QPointer turns null by itself when the dialog is deleted, whoever deletes it, so instance()
// then builds a new one instead of returning a dangling reference.
QPointer<Tcolor_dialog_Form>& colorDialogHolder()
{
    static QPointer<Tcolor_dialog_Form> instance;
    return instance;
}


void trackMouseBelow(QWidget& w)
{
    // Without tracking, Qt sends a widget mouse moves only while a button is held, and the hover
    // preview would stand still.
    w.setMouseTracking(true);
    for (QWidget* child : w.findChildren<QWidget*>())
        child->setMouseTracking(true);
}

} // namespace

Tcolor_dialog_Form& Tcolor_dialog_Form::instance()
{
    auto& h = colorDialogHolder();
    if (!h) {
        h = new Tcolor_dialog_Form();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, h.data(), &QObject::deleteLater);
    }
    return *h;
}

void Tcolor_dialog_Form::resetInstance()
{
    delete colorDialogHolder().data();
}

Tcolor_dialog_Form::Tcolor_dialog_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("color_dialog_Form"));
    setModal(true);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        auto* picker = new QColorDialog(m_pages);
        picker->setObjectName(QString::fromLatin1(kPages[i].objectName));
        picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        // A QDialog is a window of its own even with a parent; plain widget flags let it sit
        // inside the tab.
        picker->setWindowFlags(Qt::Widget);
        connect(picker, &QColorDialog::currentColorChanged, this, &Tcolor_dialog_Form::pickerChanged);
        picker->installEventFilter(this);
        trackMouseBelow(*picker);
        // A filter sees only events sent to the object it is installed on, so one on the picker
        // alone would miss moves and keys that go to its inner widgets.
        for (QWidget* child : picker->findChildren<QWidget*>())
            child->installEventFilter(this);
        m_pages->addTab(picker, QString::fromLatin1(kPages[i].text));
        m_pickers[i] = picker;
    }

    m_selectedPreview = new QFrame(this);
    m_selectedPreview->setObjectName(QStringLiteral("selected_color_shape"));
    m_mousePreview = new QFrame(this);
    m_mousePreview->setObjectName(QStringLiteral("mouse_color_shape"));
    for (QFrame* f : {m_selectedPreview, m_mousePreview}) {
        f->setFrameShape(QFrame::Box);
        f->setFixedSize(60, 30);
        f->setAutoFillBackground(true);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ok_btn"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel_btn"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_selectedPreview);
    bottom->addWidget(m_mousePreview);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(bottom);
    resize(472, 422);
    paintPreview(*m_selectedPreview, f_selected_color);
}

void Tcolor_dialog_Form::_selected_color(const QColor& c)
{
    f_selected_color = c;
    paintPreview(*m_selectedPreview, c);
}

void Tcolor_dialog_Form::pickerChanged(const QColor& c)
{
    _selected_color(c);
}

void Tcolor_dialog_Form::paintPreview(QFrame& preview, const QColor& c)
{
    QPalette p = preview.palette();
    p.setColor(QPalette::Window, c);
    preview.setPalette(p);
}

void Tcolor_dialog_Form::showEvent(QShowEvent* e)
{
    TIniHandler::getInstance().load_Form(*this);
    setWindowTitle(tr_("sel_color", "Select Color"));
    m_ok->setText(tr_("OK", "OK"));
    m_cancel->setText(tr_("cancel", "Cancel"));
    for (std::size_t i = 0; i < std::size(kPages); ++i)
        m_pages->setTabText(static_cast<int>(i), tr_(kPages[i].key, kPages[i].text));
    QDialog::showEvent(e);
}

void Tcolor_dialog_Form::done(int r)
{
    // accept and reject both end here, so the placement is stored after OK and after Cancel alike.
    try {
        TIniHandler::getInstance().save_Form(*this);
    } catch (const std::exception&) {
        // The placement is a convenience: a refused write must not keep the window open.
    }
    QDialog::done(r);
}

bool Tcolor_dialog_Form::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // The embedded pickers are dialogs too: keys that would close them close this window instead.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Escape is caught on any inner widget, but Enter only once it reaches the picker itself.
        // A field inside the picker thus gets the key first, and the window closes only if the key
        // is passed up unhandled.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QColorDialog*>(watched)) {
            accept();
            return true;
        }
    }
    if (e->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        // While a button is held, moves keep arriving at the pressed widget even from outside its
        // area, where there is no pixel of it to grab.
        if (w && w->rect().contains(pos)) {
            f_hovered_color = w->grab(QRect(pos, QSize(1, 1))).toImage().pixelColor(0, 0);
            paintPreview(*m_mousePreview, f_hovered_color);
        }
    }
    return QDialog::eventFilter(watched, e);
}

std::optional<QColor> ask_color(QWidget* parent, const QColor& preset)
{
    Tcolor_dialog_Form& chooser = Tcolor_dialog_Form::instance();
    // The preset must be set before every show: the shared window still holds the last colour,
    // even one from a cancelled round, and OK without a pick returns whatever is held.
    chooser._selected_color(preset);
    if (!platform::execModal(parent, chooser))
        return std::nullopt;
    return chooser._selected_color();
}
