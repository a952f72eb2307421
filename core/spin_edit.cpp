#include "spin_edit.h"

#include "tr.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <optional>

TSpinEdit::TSpinEdit(QWidget* parent, Below below) : QSpinBox(parent), m_below(below) {}

std::optional<qlonglong> TSpinEdit::typedNumber(const QString& input) const
{
    QString core = input;
    if (core.startsWith(prefix()))
        core.remove(0, prefix().size());
    if (!suffix().isEmpty() && core.endsWith(suffix()))
        core.chop(suffix().size());
    bool ok = false;
    const qlonglong n = locale().toLongLong(core.trimmed(), &ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state == QValidator::Acceptable)
        return state;
    const std::optional<qlonglong> n = typedNumber(input);
    if (!n)
        return state;
    const bool above = *n > maximum();
    const bool raise = *n < minimum() && m_below == Below::Raise;
    if (!above && !raise)
        return state;
    const int limit = above ? maximum() : minimum();
    say((above ? tr_("spin_above", "%1 is more than %2: %2 is taken.")
               : tr_("spin_below_raised", "%1 is less than %2: %2 is taken."))
            .arg(*n)
            .arg(limit));
    input = prefix() + textFromValue(limit) + suffix();
    pos = int(input.size() - suffix().size());
    return QValidator::Acceptable;
}

void TSpinEdit::say(const QString& text) const
{
    auto* self = const_cast<TSpinEdit*>(this);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), text, self);
}

void TSpinEdit::refuseUnread() const
{
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (QSpinBox::validate(text, pos) == QValidator::Acceptable)
        return;
    const QString shown = cleanText().trimmed();
    if (shown.isEmpty())
        say(tr_("spin_none", "No number is typed: %1 is kept.").arg(value()));
    else
        say(tr_("spin_refused", "\"%1\" is not from %2 to %3: %4 is kept.")
                .arg(shown)
                .arg(minimum())
                .arg(maximum())
                .arg(value()));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    refuseUnread();
    QSpinBox::focusOutEvent(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        refuseUnread();
    QSpinBox::keyPressEvent(event);
}
