#include "date_picker.h"

#include "FormatSettings.h"
#include "tr.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// One field of a picker: its kind, the digits that fill it, and the largest first digit
// that leaves room for a second one (a day typed "4" is full).
struct Field {
    QDateTimeEdit::Section section = QDateTimeEdit::NoSection;
    int width = 0;
    int roomyFirstDigit = 9;
};

Field fieldOf(QChar c)
{
    switch (c.unicode()) {
    case 'd': return {QDateTimeEdit::DaySection, 2, 3};
    case 'M': return {QDateTimeEdit::MonthSection, 2, 1};
    case 'y': return {QDateTimeEdit::YearSection, 4, 9};
    case 'H':
    case 'h': return {QDateTimeEdit::HourSection, 2, 2};
    case 'm': return {QDateTimeEdit::MinuteSection, 2, 5};
    case 's': return {QDateTimeEdit::SecondSection, 2, 5};
    default: return {};
    }
}

// The fields of a picker's display format and the fixed text before, between and after them.
struct Layout {
    std::vector<Field> fields;
    QStringList literals; // one more than fields
};

Layout layoutOf(const QString& format)
{
    Layout out;
    out.literals << QString();
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                end = format.size();
            out.literals.back() += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const Field f = fieldOf(c);
        if (f.width == 0) {
            out.literals.back() += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        out.fields.push_back(f);
        out.literals << QString();
        i += run;
    }
    return out;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// What is typed into a picker, held field by field until the user is done; the picker's
// own parser would cut a day to the month it holds while the day is typed.
class TypedPicker : public QObject {
public:
    static constexpr const char* name = "quarlo_typed_picker";

    explicit TypedPicker(QDateTimeEdit* picker)
        : QObject(picker), m_picker(picker),
          m_edit(picker->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    {
        setObjectName(QLatin1String(name));
        picker->installEventFilter(this);
        if (m_edit)
            m_edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_edit)
            return false;
        if (watched == m_edit) {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                selectClickedField();
            return false;
        }
        if (watched != m_picker || m_passing)
            return false;
        if (event->type() == QEvent::FocusOut)
            return leave(event);
        if (event->type() == QEvent::KeyPress)
            return key(static_cast<QKeyEvent*>(event));
        return false;
    }

    bool take()
    {
        return !pending() || commit();
    }

private:
    // Typing is pending while the picker shows what this filter put there; a value set
    // by the program since (a refresh, a load) ends it.
    bool pending()
    {
        if (m_typing && m_edit->text() != m_shown)
            m_typing = false;
        return m_typing;
    }

    void begin()
    {
        m_layout = layoutOf(m_picker->displayFormat());
        m_text.clear();
        for (const Field& f : m_layout.fields)
            m_text.push_back(m_picker->sectionText(f.section));
        m_current = std::clamp(m_picker->currentSectionIndex(), 0, last());
        m_fresh = true;
        m_stepped = false;
        m_typing = true;
        startRun();
    }

    // A run of keys starts where the user put the cursor; it is kept so that a whole date
    // typed from a later field can be laid out again from the first.
    void startRun()
    {
        m_run.clear();
        m_runStart = m_current;
    }

    int last() const { return std::max(0, int(m_layout.fields.size()) - 1); }

    int fieldStart(int index) const
    {
        qsizetype pos = m_layout.literals[0].size();
        for (int i = 0; i < index; ++i)
            pos += m_text[i].size() + m_layout.literals[i + 1].size();
        return int(pos);
    }

    int fieldAt(int pos) const
    {
        for (int i = 0; i < last(); ++i)
            if (pos <= fieldStart(i) + m_text[i].size())
                return i;
        return last();
    }

    // Where the user put the cursor or the selection since the last key.
    int mark() const { return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition(); }

    void show()
    {
        QString text = m_layout.literals[0];
        for (size_t i = 0; i < m_text.size(); ++i)
            text += m_text[i] + m_layout.literals[int(i) + 1];
        const QSignalBlocker blocker(m_edit);
        // The picker's validator would mend the text into a date it can hold.
        const QValidator* validator = m_edit->validator();
        m_edit->setValidator(nullptr);
        m_edit->setText(text);
        m_edit->setValidator(validator);
        const int start = fieldStart(m_current);
        if (m_fresh)
            m_edit->setSelection(start, int(m_text[m_current].size()));
        else
            m_edit->setCursorPosition(start + int(m_text[m_current].size()));
        m_shown = text;
        m_mark = mark();
    }

    void moveTo(int index)
    {
        m_current = std::clamp(index, 0, last());
        m_fresh = true;
        show();
    }

    void selectClickedField()
    {
        if (m_edit->selectedText().size() > 2)
            return; // a drag over several fields stays as the user made it
        const int pos = m_edit->cursorPosition();
        if (!pending())
            begin();
        m_stepped = false;
        m_current = fieldAt(pos);
        startRun();
        if (m_shown == m_picker->text() || m_edit->text() == m_picker->text())
            m_picker->setCurrentSectionIndex(m_current); // the arrows then step the clicked field
        moveTo(m_current);
    }

    bool key(QKeyEvent* e)
    {
        const int k = e->key();
        if (isModifierKey(k) || m_picker->isReadOnly())
            return false; // a Shift around ":" or an AZERTY digit changes nothing typed
        const QString text = e->text();
        const bool typed = text.size() == 1 && text[0].isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
        if (typed || k == Qt::Key_Backspace || k == Qt::Key_Delete) {
            if (!pending())
                begin();
            else if (mark() != m_mark) {
                m_current = fieldAt(mark());
                m_fresh = true;
                m_stepped = false;
                startRun();
            }
            if (typed && text[0].isDigit())
                digit(text[0]);
            else if (typed && !text[0].isLetter())
                separator(text[0]);
            else if (!typed)
                erase(k == Qt::Key_Backspace);
            return true;
        }
        if (!pending())
            return false;
        switch (k) {
        case Qt::Key_Escape:
            drop();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            m_stepped = false;
            moveTo(m_current + (k == Qt::Key_Right ? 1 : -1));
            startRun();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if ((k == Qt::Key_Tab && m_current < last()) || (k == Qt::Key_Backtab && m_current > 0)) {
                m_stepped = false;
                moveTo(m_current + (k == Qt::Key_Tab ? 1 : -1));
                startRun();
                return true;
            }
            return !commit();
        default:
            // Enter, the arrows that step a field and any other key act on the value typed.
            return !commit();
        }
    }

    void digit(QChar d)
    {
        QString& field = m_text[m_current];
        const Field& f = m_layout.fields[m_current];
        m_run += d;
        if (m_fresh || field.size() >= f.width)
            field = d;
        else
            field += d;
        m_fresh = false;
        m_stepped = false;
        const bool full = field.size() >= f.width || (field.size() == 1 && d.digitValue() > f.roomyFirstDigit);
        if (!full) {
            show();
            return;
        }
        if (m_current == last()) {
            show();
            if (m_runStart == 0)
                commit(); // the whole date or time typed
            return;
        }
        moveTo(m_current + 1);
        m_stepped = true;
    }

    // A separator steps to the next field, unless the field just filled has made that step.
    // One typed in the last field after a click on a later field means a whole date or time
    // is being typed: what was typed since the click is laid out again from the first field.
    // The separator after a field that filled is only the step it made, wherever the run began;
    // and a year typed whole after a click on it is that year, which a separator only ends.
    void separator(QChar c)
    {
        const Field& f = m_layout.fields[m_current];
        const bool yearTyped = m_runStart == m_current && f.width > 2 && m_text[m_current].size() >= f.width;
        if (m_current == last() && m_runStart > 0 && !m_run.isEmpty() && !m_stepped && !yearTyped) {
            retypeFromFirst(m_run + c);
            return;
        }
        m_run += c;
        if (std::exchange(m_stepped, false))
            return;
        if (m_current < last())
            moveTo(m_current + 1);
    }

    void retypeFromFirst(const QString& keys)
    {
        for (int i = m_runStart; i <= last(); ++i)
            m_text[i] = m_picker->sectionText(m_layout.fields[i].section);
        m_current = 0;
        m_fresh = true;
        m_stepped = false;
        startRun();
        for (const QChar c : keys)
            c.isDigit() ? digit(c) : separator(c);
        if (m_typing)
            show();
    }

    void erase(bool backspace)
    {
        m_stepped = false;
        m_run.chop(1);
        QString& field = m_text[m_current];
        if (m_fresh || !backspace) {
            field.clear();
        } else if (!field.isEmpty()) {
            field.chop(1);
        } else if (m_current > 0) {
            --m_current;
            m_text[m_current].chop(1);
        }
        m_fresh = false;
        show();
    }

    // The moment typed, with the fields the format does not show taken from the picker.
    std::optional<QDateTime> typedValue(QString& why) const
    {
        const QDateTime held = m_picker->dateTime();
        int y = held.date().year(), mo = held.date().month(), d = held.date().day();
        int h = held.time().hour(), mi = held.time().minute(), s = held.time().second();
        for (size_t i = 0; i < m_text.size(); ++i) {
            bool ok = false;
            const int v = m_text[i].toInt(&ok);
            if (!ok)
                return std::nullopt;
            switch (m_layout.fields[i].section) {
            // A year typed with one or two digits is of this century (the logger's clock starts in 2000).
            case QDateTimeEdit::YearSection: y = m_text[i].size() <= 2 ? 2000 + v : v; break;
            case QDateTimeEdit::MonthSection: mo = v; break;
            case QDateTimeEdit::DaySection: d = v; break;
            case QDateTimeEdit::HourSection: h = v; break;
            case QDateTimeEdit::MinuteSection: mi = v; break;
            case QDateTimeEdit::SecondSection: s = v; break;
            default: break;
            }
        }
        if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s))
            return std::nullopt;
        const QDateTime typed(QDate(y, mo, d), QTime(h, mi, s));
        const QDateTime lo = m_picker->minimumDateTime(), hi = m_picker->maximumDateTime();
        if (typed < lo || typed > hi) {
            const QString format = m_picker->displayFormat();
            why = tr_("typed_outside", "\"%1\" lies outside %2 to %3.")
                      .arg(m_shown, lo.toString(format), hi.toString(format));
            return std::nullopt;
        }
        return typed;
    }

    // The value typed becomes the picker's; what is no date or time stays shown with a word.
    bool commit()
    {
        QString why;
        const std::optional<QDateTime> typed = typedValue(why);
        if (!typed) {
            if (why.isEmpty()) {
                const bool date = m_picker->displayedSections() & QDateTimeEdit::DateSections_Mask;
                why = date ? tr_("typed_no_date", "\"%1\" is no date.").arg(m_shown)
                           : tr_("typed_no_time", "\"%1\" is no time.").arg(m_shown);
            }
            QToolTip::showText(m_picker->mapToGlobal(QPoint(0, m_picker->height())), why, m_picker);
            show();
            return false;
        }
        m_typing = false;
        QToolTip::hideText();
        m_picker->setDateTime(*typed);
        m_picker->setSelectedSection(m_layout.fields[m_current].section);
        return true;
    }

    // Escape: the picker shows its value again.
    void drop()
    {
        m_typing = false;
        QToolTip::hideText();
        m_picker->setDateTime(m_picker->dateTime());
        const QSignalBlocker blocker(m_edit);
        m_edit->setText(m_picker->text());
        m_picker->setSelectedSection(m_layout.fields[m_current].section);
    }

    // Leaving takes what was typed; a refused text stays shown after the picker has let go,
    // so the picker has no value until the user mends it.
    bool leave(QEvent* event)
    {
        if (!pending() || commit())
            return false;
        m_passing = true;
        QCoreApplication::sendEvent(m_picker, event);
        m_passing = false;
        show();
        return true;
    }

    QDateTimeEdit* m_picker;
    QLineEdit* m_edit;
    Layout m_layout;
    std::vector<QString> m_text; // each field as typed, or as shown where nothing was typed
    int m_current = 0;
    bool m_typing = false;
    bool m_fresh = true;    // the next digit replaces the field
    bool m_stepped = false; // the last digit filled its field and moved on
    QString m_shown;        // the text this filter put into the picker
    int m_mark = -1;        // the cursor or selection it left there
    QString m_run;          // the digits and separators typed since the cursor was put
    int m_runStart = 0;     // the field the run started in
    bool m_passing = false; // the picker's own leaving runs
};

TypedPicker* typing(QDateTimeEdit* picker)
{
    // Found by name: the filter has no meta-object of its own to cast by.
    return static_cast<TypedPicker*>(
        picker->findChild<QObject*>(QLatin1String(TypedPicker::name), Qt::FindDirectChildrenOnly));
}

// Enter then takes the value once; the picker's own reading of each key is never used.
void takeWhenDone(QDateTimeEdit* picker)
{
    picker->setKeyboardTracking(false);
    if (!typing(picker))
        new TypedPicker(picker);
}

} // namespace

void SetUpDatePicker(QDateTimeEdit* picker)
{
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(PickerDateFormat());
    takeWhenDone(picker);
}

void SetUpTimePicker(QDateTimeEdit* picker)
{
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    takeWhenDone(picker);
}

bool TakeTypedDateTime(QDateTimeEdit* picker)
{
    TypedPicker* t = typing(picker);
    return !t || t->take();
}
