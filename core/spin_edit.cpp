#include "spin_edit.h"

#include "tr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

#include <optional>
#include <utility>
#include <vector>

namespace {
// As long as a tip stays for a sentence of this length.
constexpr int kSaidMs = 10000;
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent, Below below) : QSpinBox(parent), m_below(below)
{
    m_unsay.setSingleShot(true);
    m_unsay.setInterval(kSaidMs);
    connect(&m_unsay, &QTimer::timeout, this, [this] { unsay(); });
}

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
    // A tip window of its own: Qt's tool tip goes at the next click or focus change, which is the
    // very moment a refusal on leaving is said.
    auto* self = const_cast<TSpinEdit*>(this);
    if (!m_said) {
        self->m_said = new QLabel(self, Qt::ToolTip);
        m_said->setObjectName(QStringLiteral("spin_said"));
        m_said->setPalette(QToolTip::palette());
        m_said->setFont(QToolTip::font());
        m_said->setMargin(3);
        m_said->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    m_said->setText(text);
    m_said->adjustSize();
    m_said->move(mapToGlobal(QPoint(0, height())));
    m_said->show();
    self->m_unsay.start();
}

void TSpinEdit::unsay()
{
    m_unsay.stop();
    if (m_said)
        m_said->hide();
}

bool TSpinEdit::refuseUnread()
{
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (QSpinBox::validate(text, pos) == QValidator::Acceptable)
        return false;
    const QString shown = cleanText().trimmed();
    m_refusal = shown.isEmpty() ? tr_("spin_none", "No number is typed: %1 is kept.").arg(value())
                                : tr_("spin_refused", "\"%1\" is not from %2 to %3: %4 is kept.")
                                      .arg(shown)
                                      .arg(minimum())
                                      .arg(maximum())
                                      .arg(value());
    say(m_refusal);
    return true;
}

bool TSpinEdit::refused_in(QWidget& window)
{
    std::vector<std::pair<TSpinEdit*, QString>> refused;
    for (TSpinEdit* box : window.findChildren<TSpinEdit*>()) {
        if (!box->isVisibleTo(&window))
            continue;
        // A text the box holds now is refused now; the focus it may have left for OK made no fixup
        // where the window was not the active one.
        box->refuseUnread();
        if (QString word = std::exchange(box->m_refusal, QString()); !word.isEmpty())
            refused.emplace_back(box, std::move(word));
    }
    if (refused.empty())
        return false;
    // Back into the first refused box, then each word said (the focus coming in clears a word).
    refused.front().first->setFocus(Qt::OtherFocusReason);
    for (const auto& [box, word] : refused)
        box->say(word);
    return true;
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    // The user coming back to the box ends the word; the program handing it the focus with a
    // refusal, or the window becoming active again, leaves it said.
    if (event->reason() != Qt::OtherFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        unsay();
    QSpinBox::focusInEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    refuseUnread();
    QSpinBox::focusOutEvent(event);
}

void TSpinEdit::hideEvent(QHideEvent* event)
{
    unsay();
    QSpinBox::hideEvent(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        unsay();
        m_refusal.clear();
        QSpinBox::keyPressEvent(event);
        return;
    }
    const bool refused = refuseUnread();
    // Enter's refusal is seen where it is said.
    m_refusal.clear();
    QSpinBox::keyPressEvent(event);
    // Enter on a refused number ends here: no button of the window acts on the value kept.
    if (refused)
        event->accept();
}

void TSpinEdit::stepBy(int steps)
{
    m_refusal.clear();
    QSpinBox::stepBy(steps);
}
