#include "font_color_dialog.h"

#include "core/ColorText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QIcon swatch(const QColor& c)
{
    QPixmap p(16, 12);
    p.fill(c);
    return QIcon(p);
}
} // namespace

TFontColorDialog::TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("font_dialog"));
    setWindowTitle(QStringLiteral("Font"));
    auto* column = new QVBoxLayout(this);
    m_font = new QFontDialog(font, this);
    m_font->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_font->setWindowFlags(Qt::Widget);
    m_font->setSizeGripEnabled(false);
    // The embedded chooser is a dialog of its own: its answers (Escape, Return in its lists) answer this one.
    connect(m_font, &QDialog::accepted, this, &QDialog::accept);
    connect(m_font, &QDialog::rejected, this, &QDialog::reject);
    column->addWidget(m_font, 1);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Color:"), this);
    m_color = new QComboBox(this);
    m_color->setObjectName(QStringLiteral("font_color_combo"));
    label->setBuddy(m_color);
    for (const TNamedColor& c : basic_colors())
        m_color->addItem(swatch(c.color), c.name, c.color);
    int shown = m_color->findData(color);
    if (shown < 0) {
        // A colour from a template that is none of the sixteen stays choosable as it is.
        m_color->addItem(swatch(color), QStringLiteral("Custom"), color);
        shown = m_color->count() - 1;
    }
    m_color->setCurrentIndex(shown);
    row->addWidget(label);
    row->addWidget(m_color);
    row->addStretch(1);
    column->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Return is this dialog's OK wherever the focus is (the chooser's lists and size field, the
    // colour list would take it for themselves), but on a button the user moved to: that one's.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w))
            w->installEventFilter(this);
}

bool TFontColorDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

QFont TFontColorDialog::selected_font() const
{
    return m_font->currentFont();
}

QColor TFontColorDialog::selected_color() const
{
    return m_color->currentData().value<QColor>();
}
