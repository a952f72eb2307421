/*
 * Shows an interval in up to four columns and keeps it as numbers in f_values, which reads use
 * instead of the fields' text. The program writes through set, which raises no signal and passes
 * over a field being typed in. The user's changes come through edited and typed, or through step
 * from the buttons, and end in OnChange. While f_held is set for a field, the next digit or paste
 * replaces its text instead of joining it. A day changed by the user zeroes the time.
 */
#include "OrveltTimeFrame.h"

#include "FormatSettings.h"
#include "input_fields.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

struct FieldSpec {
    const char* name; // control names are "<name>_lbl", "<name>_ed", ...
    const char* caption;
    int max;
};
// The order must match enum Field, since the constructor, typed and step index this table with a
// Field.
constexpr std::array<FieldSpec, 4> kFields = {{
    {"day", "day(s)", TOrveltTimeFrame::kMaxDays},
    {"hour", "hh", 23},
    {"min", "mm", 59},
    {"sec", "ss", 59},
}};

constexpr int kLabelY = 0, kUpY = 16, kEditY = 31, kDownY = 53;
constexpr int kColWidth = 25, kEditHeight = 21, kButtonHeight = 14;
constexpr std::array<int, 3> kTimeColumnsX = {9, 40, 71};
constexpr std::array<int, 4> kColumnsWithDayX = {9, 59, 90, 121};

// The step buttons' arrows, drawn rather than shipped as pictures.
QIcon arrow(bool up, bool active)
{
    QPixmap pm(kColWidth - 4, kButtonHeight - 4);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? QColor(0, 0, 128) : QColor(128, 128, 128));
    const qreal w = pm.width(), h = pm.height();
    QPolygonF tri;
    if (up)
        tri << QPointF(w / 2, 1) << QPointF(w / 2 + 5, h - 1) << QPointF(w / 2 - 5, h - 1);
    else
        tri << QPointF(w / 2 - 5, 1) << QPointF(w / 2 + 5, 1) << QPointF(w / 2, h - 1);
    p.drawPolygon(tri);
    return QIcon(pm);
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TOrveltTimeFrame::TOrveltTimeFrame(QWidget* parent) : QFrame(parent)
{
    resize(167, 70);
    for (int i = 0; i < FieldCount; ++i) {
        const FieldSpec& spec = kFields[static_cast<std::size_t>(i)];
        const QString name = QLatin1String(spec.name);
        Column& c = f_cols[static_cast<std::size_t>(i)];
        c.lbl = new QLabel(QLatin1String(spec.caption), this);
        c.lbl->setObjectName(name + QStringLiteral("_lbl"));
        c.ed = new TEdit(this);
        c.ed->setObjectName(name + QStringLiteral("_ed"));
        c.ed->setText(QStringLiteral("00"));
        input_fields::attach(c.ed, input_fields::digits_KeyPress);
        // A paste of anything but digits changes nothing, as a typed letter does.
        c.ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), c.ed));
        c.ed->installEventFilter(this);
        // textEdited comes from the user's edits and not from setText or clear, so showValue and
        // typed can rewrite the field without calling edited again.
        connect(c.ed, &QLineEdit::textEdited, this, [this, i] { edited(static_cast<Field>(i)); });
        c.up = new QToolButton(this);
        c.up->setObjectName(name + QStringLiteral("_up_btn"));
        c.up->setProperty("tag", 1);
        c.down = new QToolButton(this);
        c.down->setObjectName(name + QStringLiteral("_down_btn"));
        c.down->setProperty("tag", 0);
        for (QToolButton* b : {c.up, c.down}) {
            const int delta = b == c.up ? 1 : -1;
            b->setAutoRaise(true);
            // Tab goes from field to field: a digit typed on a button would go nowhere.
            b->setFocusPolicy(Qt::NoFocus);
            b->setIconSize(QSize(kColWidth - 4, kButtonHeight - 4));
            b->installEventFilter(this);
            // The first step comes at once, the next ones every kRepeatMs until release. Field and
            // direction are stored because all the buttons share one timer.
            connect(b, &QToolButton::pressed, this, [this, i, delta] {
                f_repeatField = static_cast<Field>(i);
                f_repeatDelta = delta;
                step(f_repeatField, delta);
                f_repeat.start();
            });
            connect(b, &QToolButton::released, this, [this] { f_repeat.stop(); });
        }
    }
    sep_1 = new QLabel(QStringLiteral(":"), this);
    sep_1->setObjectName(QStringLiteral("sep_1"));
    sep_2 = new QLabel(QStringLiteral(":"), this);
    sep_2->setObjectName(QStringLiteral("sep_2"));
    f_repeat.setInterval(kRepeatMs);
    connect(&f_repeat, &QTimer::timeout, this, [this] { step(f_repeatField, f_repeatDelta); });
    // The edits show what a read returns, also before the first write.
    for (Field f : {Day, Hour, Min, Sec})
        showValue(f);
    showArrows(nullptr);
    // Comes last because it moves both separators, which must exist by now, and hides the day
    // column while f_day_enabled is false.
    layoutColumns();
}

TDateTime TOrveltTimeFrame::zeit() const
{
    return f_values[Hour] / 24.0 + f_values[Min] / 1440.0 + f_values[Sec] / 86400.0;
}

void TOrveltTimeFrame::set_zeit(TDateTime t)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(std::fabs(t), y, mo, d, h, mi, s, ms);
    set(Hour, h);
    set(Min, mi);
    set(Sec, s);
}

// A focused field that is still held is refreshed like the others. A write that is skipped is not
// kept for later.
void TOrveltTimeFrame::set(Field f, int value)
{
    // The field the user is typing in keeps his digits: a refresh between two of them never
    // makes the next one begin the number again.
    if (!f_held[f] && f_cols[f].ed->hasFocus())
        return;
    f_values[f] = value;
    showValue(f);
}

quint32 TOrveltTimeFrame::zeit_longword() const
{
    // 1 day 02:03:04 gives 86400 + 7200 + 180 + 4 = 93784. The casts come first so that the
    // products and the sum are unsigned.
    return quint32(f_values[Day]) * 86400u + quint32(f_values[Hour]) * 3600u + quint32(f_values[Min]) * 60u +
           quint32(f_values[Sec]);
}

void TOrveltTimeFrame::set_zeit_longword(quint32 seconds)
{
    // The reverse of zeit_longword: 93784 gives 1 day and a rest of 7384, which holds 2 hours, 123
    // % 60 = 3 minutes and 4 seconds.
    set_tage(int(seconds / 86400u));
    const quint32 rest = seconds % 86400u;
    set(Hour, int(rest / 3600u));
    set(Min, int(rest / 60u % 60u));
    set(Sec, int(rest % 60u));
}

void TOrveltTimeFrame::set_tage(int days)
{
    set(Day, days);
}

void TOrveltTimeFrame::showValue(Field f)
{
    // 7 shows as "07", or as "007" in a day field of three digits. With another f_tage_stellen the
    // day field stays blank, though its value still counts.
    const int digits = f == Day ? f_tage_stellen : 2;
    TEdit* ed = f_cols[f].ed;
    if (digits == 2 || digits == 3)
        ed->setText(QStringLiteral("%1").arg(f_values[f], digits, 10, QLatin1Char('0')));
    else
        ed->clear();
    hold(f);
}

void TOrveltTimeFrame::hold(Field f)
{
    f_held[f] = true;
    f_heldText[f] = f_cols[f].ed->text();
}

void TOrveltTimeFrame::edited(Field f)
{
    TEdit* ed = f_cols[f].ed;
    if (f_held[f]) {
        // Text put in by a paste (keys, menu, a drop) at the cursor of a field the user had not
        // begun to type over: what he brought is the field's, as typed digits are.
        f_held[f] = false;
        const QString now = ed->text();
        const QString& was = f_heldText[f];
        // Pasting "15" into "00" after the first zero gives "0150" with the cursor at 3. n is 2,
        // and without the two characters before the cursor "00" is left, so the field becomes
        // "15". If the remainder differs, the text stays as it is.
        const qsizetype n = now.size() - was.size();
        const qsizetype end = ed->cursorPosition();
        if (n > 0 && end >= n && now.left(end - n) + now.mid(end) == was)
            ed->setText(now.mid(end - n, n));
    }
    typed(f);
}

void TOrveltTimeFrame::resetTime()
{
    for (Field f : {Hour, Min, Sec}) {
        f_values[f] = 0;
        showValue(f);
    }
}

void TOrveltTimeFrame::typed(Field f)
{
    TEdit* ed = f_cols[f].ed;
    const QString text = ed->text();
    // An emptied field keeps its old value and raises no signal; FocusOut later shows that value
    // again.
    if (text.isEmpty())
        return;
    const int max = kFields[f].max;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    const bool allDigits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // In Min, "75" gives 59. A digit string too long for qlonglong fails to convert but still
    // means a large number, so it gives max; other text gives 0.
    const int value = ok ? int(std::clamp<qlonglong>(n, 0, max)) : (allDigits ? max : 0);
    ed->setText(QString::number(value));
    // Compared before f_values[f] is overwritten below, so typed text that gives the same day
    // count keeps the time.
    if (f == Day && value != f_values[Day])
        resetTime();
    f_values[f] = value;
    emit OnChange();
}

void TOrveltTimeFrame::step(Field f, int delta)
{
    const int max = kFields[f].max;
    // The field wraps without a carry into its neighbour: 59 + 1 gives 0 minutes and leaves the
    // hours, and 0 - 1 gives 59.
    int v = f_values[f] + delta;
    if (v > max)
        v = 0;
    else if (v < 0)
        v = max;
    f_values[f] = v;
    showValue(f);
    if (f == Day)
        resetTime();
    emit OnChange();
}

void TOrveltTimeFrame::set_day_enabled(bool enabled)
{
    f_day_enabled = enabled;
    layoutColumns();
}

void TOrveltTimeFrame::set_day_caption(const QString& text)
{
    f_cols[Day].lbl->setText(text);
}
void TOrveltTimeFrame::set_hour_caption(const QString& text)
{
    f_cols[Hour].lbl->setText(text);
}
void TOrveltTimeFrame::set_min_caption(const QString& text)
{
    f_cols[Min].lbl->setText(text);
}
void TOrveltTimeFrame::set_sec_caption(const QString& text)
{
    f_cols[Sec].lbl->setText(text);
}

void TOrveltTimeFrame::layoutColumns()
{
    const Column& day = f_cols[Day];
    for (QWidget* w : {static_cast<QWidget*>(day.lbl), static_cast<QWidget*>(day.ed), static_cast<QWidget*>(day.up),
                       static_cast<QWidget*>(day.down)})
        w->setVisible(f_day_enabled);
    for (int i = 0; i < FieldCount; ++i) {
        // Without days, Hour, Min and Sec move one slot left; the hidden day column shares x = 9
        // with Hour.
        const int x = f_day_enabled ? kColumnsWithDayX[std::size_t(i)]
                                    : (i == Day ? kTimeColumnsX[0] : kTimeColumnsX[std::size_t(i - 1)]);
        const Column& c = f_cols[std::size_t(i)];
        c.lbl->setGeometry(x, kLabelY, f_day_enabled && i == Day ? 48 : kColWidth + 5, kUpY);
        c.up->setGeometry(x, kUpY, kColWidth, kButtonHeight);
        c.ed->setGeometry(x, kEditY, kColWidth, kEditHeight);
        c.down->setGeometry(x, kDownY, kColWidth, kButtonHeight);
    }
    // right() is the last pixel inside the edit: for an hour edit at 9 it is 33, so the separator
    // covers 35 to 39 and the next column starts at 40.
    sep_1->setGeometry(f_cols[Hour].ed->geometry().right() + 2, kEditY, 5, kEditHeight);
    sep_2->setGeometry(f_cols[Min].ed->geometry().right() + 2, kEditY, 5, kEditHeight);
}

void TOrveltTimeFrame::set_radius(int radius)
{
    f_radius = radius;
    applyRadius();
}

void TOrveltTimeFrame::applyRadius()
{
    if (f_radius <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), f_radius / 2.0, f_radius / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TOrveltTimeFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The mask is cut to rect(), so it must be made again for each new size.
    applyRadius();
}

void TOrveltTimeFrame::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    showArrows(nullptr);
}

void TOrveltTimeFrame::showArrows(const QToolButton* active)
{
    for (const Column& c : f_cols) {
        c.up->setIcon(arrow(true, c.up == active));
        c.down->setIcon(arrow(false, c.down == active));
    }
}

bool TOrveltTimeFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto* b = qobject_cast<QToolButton*>(watched))
            showArrows(event->type() == QEvent::Enter ? b : nullptr);
        return false;
    }
    int i = 0;
    while (i < FieldCount && watched != f_cols[std::size_t(i)].ed)
        ++i;
    if (i == FieldCount)
        return false;
    const auto f = static_cast<Field>(i);
    TEdit* ed = f_cols[f].ed;
    switch (event->type()) {
    // A click holds the field even if it already has the focus, so the next digit starts a new
    // number.
    case QEvent::MouseButtonPress: hold(f); break;
    case QEvent::FocusIn: {
        // Coming back from another window or a closed popup menu keeps the typing state, so a
        // half-typed number can go on.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            hold(f);
        break;
    }
    case QEvent::FocusOut:
        // A field emptied and left shows again the value it holds, the one a read returns.
        if (ed->text().isEmpty())
            showValue(f);
        break;
    case QEvent::KeyPress: {
        // A typed digit never joins the zeros a click left in the field: the first one after a
        // click replaces the field's text, as Backspace or Delete there clears it. A part the
        // user selected is what his key replaces.
        const auto* ke = static_cast<QKeyEvent*>(event);
        const QString text = ke->text();
        const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        const bool erase = ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete;
        if (f_held[f] && (digit || erase)) {
            f_held[f] = false;
            // The edit itself replaces or erases the selection; clearing here would lose the
            // unselected rest.
            if (ed->hasSelectedText())
                break;
            ed->clear();
            // A digit goes on to the edit and lands in the emptied field. An erase key ends here,
            // and as clear raises no textEdited, the value stays and OnChange is not sent.
            if (erase)
                return true;
        }
        break;
    }
    default: break;
    }
    return false;
}
