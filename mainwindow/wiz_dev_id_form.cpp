/*
 * Builds the dialog that asks for an identity and a comment, and keeps refused characters out of
 * the identity as they are typed. The constructor makes the widgets and connections, showEvent
 * fills in the texts, and eventFilter sees the identity field's key presses before the field does.
 * Its hints go through wizard_hint, which reuses one balloon held in the caller's QPointer.
 */
#include "wiz_dev_id_form.h"

#include "main_texts.h"

#include "device/A_DEVICE.h"
#include "programming/named_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using main_texts::tr_;
using named_widgets::make;
using named_widgets::makeText;

namespace {
// Compared with the first character of a key's text. The hint in eventFilter spells out the same
// eight characters, so change both together.
const QString refused = QStringLiteral("*/:<>?\\|");
}

namespace wizard_hint {

QLabel* show(QPointer<QLabel>& balloon, QWidget* at, const QString& text, QSize size, QPoint offset)
{
    if (!balloon) {
        // The window owns the label. When that window is destroyed the QPointer turns null, and
        // the next call makes a new label instead of using a dead one.
        balloon = new QLabel(at->window());
        balloon->setObjectName(QStringLiteral("wiz_hint_balloon"));
        // As a tool tip the label is a top-level window placed in screen coordinates, hence
        // mapToGlobal below.
        balloon->setWindowFlags(Qt::ToolTip);
        balloon->setWordWrap(true);
        balloon->setStyleSheet(QStringLiteral("background-color: #FFFF80; border: 1px solid black; padding: 2px"));
    }
    balloon->setText(text);
    balloon->resize(size);
    balloon->move(at->mapToGlobal(offset));
    balloon->show();
    return balloon;
}

void hide(QPointer<QLabel>& balloon)
{
    if (balloon)
        balloon->hide();
}

} // namespace wizard_hint

Twiz_dev_id_form::Twiz_dev_id_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("wiz_dev_id_form"));
    auto* grid = new QGridLayout(this);
    f_id_lbl = new QLabel(this);
    f_comment_lbl = new QLabel(this);
    wiz_dev_id_ed = make<QLineEdit>(this, "wiz_dev_id_ed");
    wiz_dev_comment = make<QPlainTextEdit>(this, "wiz_dev_comment");
    wiz_dev_comment->setTabChangesFocus(true); // Tab goes on to OK, as from the identity
    grid->addWidget(f_id_lbl, 0, 0);
    grid->addWidget(wiz_dev_id_ed, 0, 1);
    grid->addWidget(f_comment_lbl, 1, 0, Qt::AlignTop);
    grid->addWidget(wiz_dev_comment, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_btn = make<QPushButton>(this, "ok_btn"));
    buttons->addWidget(cancel_btn = make<QPushButton>(this, "cancel_btn"));
    grid->addLayout(buttons, 2, 0, 1, 2);
    ok_btn->setDefault(true);
    connect(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_btn, &QPushButton::clicked, this, &QDialog::reject);
    wiz_dev_id_ed->installEventFilter(this);
    resize(420, 220);
}

// The texts are looked up at each show, not once in the constructor.
void Twiz_dev_id_form::showEvent(QShowEvent* e)
{
    setWindowTitle(tr_("Device Identity", "Device Identity"));
    f_id_lbl->setText(tr_("Device Identity", "Device Identity"));
    f_comment_lbl->setText(tr_("Comment", "Comment"));
    ok_btn->setText(tr_("OK", "OK"));
    cancel_btn->setText(tr_("cancel", "Cancel"));
    QDialog::showEvent(e);
}

bool Twiz_dev_id_form::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != wiz_dev_id_ed || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const QString text = static_cast<QKeyEvent*>(e)->text();
    // Keys without text (arrows) and control characters such as Backspace (0x08) or Tab (0x09)
    // pass, so editing and leaving the field keep working.
    if (text.isEmpty() || text[0].unicode() < 0x20)
        return QDialog::eventFilter(watched, e);
    // This reason is tested before the fixed list and shown at every such key, without the
    // toggling below. Returning true swallows the key, so the field never receives it.
    if (const auto why = identity_refusal(text)) {
        wizard_hint::show(f_balloon, wiz_dev_id_ed, *why, QSize(220, 40), QPoint(40, 50));
        return true;
    }
    if (!refused.contains(text[0])) {
        wizard_hint::hide(f_balloon);
        return QDialog::eventFilter(watched, e);
    }
    // The first refused key shows the hint, the next one takes it away.
    if (f_balloon && f_balloon->isVisible())
        wizard_hint::hide(f_balloon);
    else
        wizard_hint::show(f_balloon, wiz_dev_id_ed,
                          QStringLiteral("< > / \\ ? : * | ") + tr_("not_allowed", "are not allowed") + QStringLiteral(" !"),
                          QSize(150, 20), QPoint(40, 50));
    return true;
}
