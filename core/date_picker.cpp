#include "date_picker.h"

#include "FormatSettings.h"
#include "tr.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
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

enum class Order { DayFirst, MonthFirst, YearFirst };

// The common ways of writing a date, by the mark between its fields.
const std::pair<char, Order> commonOrders[] = {{'.', Order::DayFirst},   {'/', Order::MonthFirst},
                                               {'/', Order::DayFirst},   {'-', Order::YearFirst},
                                               {'-', Order::DayFirst}};

// The digit groups of a text and the one mark between them; nothing where the marks differ,
// a group is empty or the text holds anything else.
struct Groups {
    QStringList digits;
    QChar mark;
};

std::optional<Groups> groupsOf(const QString& text)
{
    Groups g;
    QString run;
    for (const QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            run += c;
            continue;
        }
        // A blank after the mark ("31. 12. 2027") is how some write the one mark.
        if (c == QLatin1Char(' ') && run.isEmpty() && !g.mark.isNull() && g.mark != c)
            continue;
        if (run.isEmpty() || (!g.mark.isNull() && c != g.mark))
            return std::nullopt;
        g.mark = c;
        g.digits << std::exchange(run, QString());
    }
    if (run.isEmpty())
        return std::nullopt;
    g.digits << run;
    return g;
}

// Day, month and year in `order`; a year of one or two digits only where `shortYear` is set.
std::optional<QDate> dateIn(const QStringList& g, Order order, bool shortYear)
{
    if (g.size() != 3)
        return std::nullopt;
    const int y = order == Order::YearFirst ? 0 : 2;
    const int m = order == Order::MonthFirst ? 0 : 1;
    const int d = order == Order::DayFirst ? 0 : order == Order::MonthFirst ? 1 : 2;
    if (g[d].size() > 2 || g[m].size() > 2)
        return std::nullopt;
    int year = 0;
    if (g[y].size() == 4)
        year = g[y].toInt();
    else if (shortYear && g[y].size() <= 2)
        year = 2000 + g[y].toInt(); // the logger's clock starts in 2000
    else
        return std::nullopt;
    const QDate date(year, g[m].toInt(), g[d].toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Every date a typed text can be, read against a picker's display format: its own order
// alone where that reads it, else the common orders of the mark typed, with the whole year.
std::vector<QDate> readingsOf(const QString& text, const QString& displayFormat)
{
    const Layout layout = layoutOf(displayFormat);
    std::vector<QDateTimeEdit::Section> sections;
    for (const Field& f : layout.fields)
        sections.push_back(f.section);
    const auto at = [&](QDateTimeEdit::Section s) { return std::find(sections.begin(), sections.end(), s) - sections.begin(); };
    const Order own = at(QDateTimeEdit::YearSection) == 0 ? Order::YearFirst
                      : at(QDateTimeEdit::MonthSection) < at(QDateTimeEdit::DaySection) ? Order::MonthFirst
                                                                                          : Order::DayFirst;
    const QString ownMark = layout.literals.size() > 1 ? layout.literals[1].trimmed() : QString();

    // Text the format puts before the first field or after the last stays out of the reading.
    QString t = text.trimmed();
    const QString head = layout.literals.front().trimmed(), tail = layout.literals.back().trimmed();
    if (!head.isEmpty() && t.startsWith(head))
        t.remove(0, head.size());
    if (!tail.isEmpty() && t.endsWith(tail))
        t.chop(tail.size());
    const std::optional<Groups> g = groupsOf(t);
    if (!g)
        return {};
    const bool ownWay = ownMark.size() == 1 && g->mark == ownMark[0];
    if (ownWay)
        if (const std::optional<QDate> d = dateIn(g->digits, own, true))
            return {*d};
    std::vector<QDate> out;
    for (const auto& [mark, order] : commonOrders) {
        if (g->mark != QLatin1Char(mark) || (ownWay && order == own))
            continue;
        const std::optional<QDate> d = dateIn(g->digits, order, false);
        if (d && std::find(out.begin(), out.end(), *d) == out.end())
            out.push_back(*d);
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
        if (!m_edit || m_passing)
            return false;
        const QEvent::Type type = event->type();
        if (watched == m_edit) {
            // While a typed text is shown the picker never reads the click: it would put its
            // own value (or its lowest date) in place of the text being mended.
            switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (!pending())
                    return false;
                clickWhileTyping(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            case QEvent::MouseMove:
                return pending();
            case QEvent::Wheel:
                return wheel();
            case QEvent::MouseButtonRelease:
                if (pending())
                    return true;
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    selectClickedField();
                return false;
            default:
                return false;
            }
        }
        if (watched != m_picker)
            return false;
        switch (type) {
        case QEvent::FocusOut:
            return leave(event);
        case QEvent::FocusIn:
            return enter(event);
        case QEvent::KeyPress:
            return key(static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            return wheel();
        case QEvent::MouseButtonPress:
            // The step buttons likewise; the calendar's button stays for the mouse.
            return !m_picker->calendarPopup() && pending() && !commit();
        default:
            return false;
        }
    }

    // A notch over a typed text takes it or refuses it; it never steps a value unseen.
    bool wheel()
    {
        if (!pending())
            return false;
        commit();
        return true;
    }

    bool take()
    {
        return !pending() || commit();
    }

    bool showsTyped() { return pending() && m_edit->text() != valueText(); }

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
        m_whole = false;
        m_raw = false;
        startRun();
    }

    // A run of keys starts where the user put the cursor; it is kept so that a whole date
    // typed from a later field can be laid out again from the first.
    void startRun()
    {
        m_run.clear();
        m_runStart = m_current;
    }

    QString valueText() const { return m_picker->locale().toString(m_picker->dateTime(), m_picker->displayFormat()); }

    int last() const { return std::max(0, int(m_layout.fields.size()) - 1); }

    bool isDatePicker() const { return m_picker->displayedSections() & QDateTimeEdit::DateSections_Mask; }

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

    QString composed() const
    {
        if (m_raw)
            return m_rawText;
        QString text = m_layout.literals[0];
        for (size_t i = 0; i < m_text.size(); ++i)
            text += m_text[i] + m_layout.literals[int(i) + 1];
        return text;
    }

    void show()
    {
        const QString text = composed();
        const QSignalBlocker blocker(m_edit);
        // The picker's validator would mend the text into a date it can hold.
        const QValidator* validator = m_edit->validator();
        m_edit->setValidator(nullptr);
        m_edit->setText(text);
        m_edit->setValidator(validator);
        const int start = m_raw ? 0 : fieldStart(m_current);
        if (m_raw)
            m_edit->setCursorPosition(int(text.size()));
        else if (m_fresh)
            m_edit->setSelection(start, int(m_text[m_current].size()));
        else
            m_edit->setCursorPosition(start + int(m_text[m_current].size()));
        m_shown = text;
        m_mark = mark();
    }

    // All of the text selected: the next key types a whole new date or time over it.
    void selectWhole()
    {
        m_whole = true;
        m_current = 0;
        show();
        m_edit->selectAll();
        m_mark = mark();
    }

    // A text typed in another order, laid back into the picker's fields to be mended there.
    void unraw()
    {
        if (!std::exchange(m_raw, false))
            return;
        const std::optional<Groups> g = groupsOf(m_rawText);
        for (size_t i = 0; i < m_text.size(); ++i)
            m_text[i] = g && int(i) < g->digits.size() ? g->digits[int(i)] : QString();
    }

    void clickWhileTyping(QPoint at)
    {
        if (!m_picker->hasFocus())
            m_picker->setFocus(Qt::MouseFocusReason);
        unraw();
        m_whole = false;
        m_stepped = false;
        m_current = fieldAt(m_edit->cursorPositionAt(at));
        startRun();
        moveTo(m_current);
    }

    // Coming back to a typed text: the picker's own focus handling would show its value.
    bool enter(QEvent* event)
    {
        if (!pending())
            return false;
        m_passing = true;
        QCoreApplication::sendEvent(m_picker, event);
        m_passing = false;
        m_whole ? selectWhole() : show();
        return true;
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
        if (e->matches(QKeySequence::SelectAll)) {
            if (!pending())
                begin();
            selectWhole();
            return true;
        }
        if (e->matches(QKeySequence::Paste)) {
            startKeys();
            paste(QGuiApplication::clipboard()->text());
            return true;
        }
        if (typed || k == Qt::Key_Backspace || k == Qt::Key_Delete) {
            startKeys();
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
        case Qt::Key_Home:
        case Qt::Key_End:
            unraw();
            m_whole = false;
            m_stepped = false;
            moveTo(k == Qt::Key_Home ? 0 : k == Qt::Key_End ? last() : m_current + (k == Qt::Key_Right ? 1 : -1));
            startRun();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!m_raw && !m_whole &&
                ((k == Qt::Key_Tab && m_current < last()) || (k == Qt::Key_Backtab && m_current > 0))) {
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

    // Keys that type go where the user put the cursor, or over all of the text selected.
    void startKeys()
    {
        if (!pending())
            begin();
        if (std::exchange(m_whole, false)) {
            m_raw = false;
            for (QString& field : m_text)
                field.clear();
            m_current = 0;
            m_fresh = true;
            m_stepped = false;
            startRun();
        } else if (mark() != m_mark) {
            unraw();
            m_current = fieldAt(mark());
            m_fresh = true;
            m_stepped = false;
            startRun();
        }
    }

    // A pasted text is taken as if its keys were typed; one with a key no date or time is
    // typed with is refused whole, with a word quoting it, and the picker stays as it was.
    void paste(const QString& clip)
    {
        const QString keys = clip.trimmed();
        static const QRegularExpression typable(QStringLiteral("^[0-9 ./:-]+$"));
        if (!typable.match(keys).hasMatch()) {
            QString why = (isDatePicker() ? tr_("typed_no_date", "\"%1\" is no date.")
                                          : tr_("typed_no_time", "\"%1\" is no time."))
                              .arg(keys);
            if (const QString name = fieldName(); !name.isEmpty())
                why = name + QStringLiteral(": ") + why;
            QToolTip::showText(m_picker->mapToGlobal(QPoint(0, m_picker->height())), why, m_picker);
            show();
            return;
        }
        for (const QChar c : keys) {
            if (!m_typing)
                break; // the whole date or time was typed and taken
            c.isDigit() ? digit(c) : separator(c);
        }
        if (m_typing)
            show();
    }

    void digit(QChar d)
    {
        if (m_raw) {
            m_rawText += d;
            show();
            // A whole year typed last ends the date, as in the picker's own order.
            const std::optional<Groups> g = groupsOf(m_rawText);
            if (g && g->digits.size() == 3 && g->digits.back().size() == 4)
                commit();
            return;
        }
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
        // A blank beside the mark between two fields ("31. 12. 2027") is no step of its own.
        if (c == QLatin1Char(' ') && !m_raw && m_layout.literals.size() > 2 && !m_layout.literals[1].trimmed().isEmpty())
            return;
        if (m_raw || (m_runStart == 0 && isForeignMark(c))) {
            if (!m_raw)
                m_rawText = m_run;
            m_raw = true;
            m_rawText += c;
            show();
            return;
        }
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

    // A date typed from its first field with the mark of another order ("." on a desktop
    // writing "/"): shown as typed and read whole in the orders of that mark.
    bool isForeignMark(QChar c) const
    {
        if (!isDatePicker() || m_layout.literals.size() < 2)
            return false;
        const QString own = m_layout.literals[1].trimmed();
        return QStringLiteral("./-").contains(c) && own != QString(c);
    }

    void erase(bool backspace)
    {
        m_stepped = false;
        m_run.chop(1);
        if (m_raw) {
            m_rawText.chop(1);
            show();
            return;
        }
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

    // The whole text shown, read as a date or a time, in the picker's own time spec: the
    // wall-clock value typed, with what the format does not show kept as the picker holds it.
    std::optional<QDateTime> typedValue(QString& why) const
    {
        const QString text = composed();
        QDateTime typed = m_picker->dateTime();
        // The text of the value held is that value, to the part of a second the text does not show.
        if (text == valueText())
            return typed;
        if (isDatePicker()) {
            const std::vector<QDate> dates = readingsOf(text, m_picker->displayFormat());
            if (dates.size() != 1) {
                why = dates.empty() ? tr_("typed_no_date", "\"%1\" is no date.").arg(text)
                                    : tr_("typed_two_dates", "\"%1\" has two readings: type %2.")
                                          .arg(text, m_picker->displayFormat().toLower());
                return std::nullopt;
            }
            typed.setDate(dates.front());
        } else {
            const std::optional<QTime> time = TypedTime(text);
            if (!time) {
                why = tr_("typed_no_time", "\"%1\" is no time.").arg(text);
                return std::nullopt;
            }
            typed.setTime(*time);
        }
        const QDateTime lo = m_picker->minimumDateTime(), hi = m_picker->maximumDateTime();
        if (typed < lo || typed > hi) {
            const QString format = m_picker->displayFormat();
            why = tr_("typed_outside", "\"%1\" lies outside %2 to %3.").arg(text, lo.toString(format), hi.toString(format));
            return std::nullopt;
        }
        return typed;
    }

    // The name of the field on the label that stands for the picker, where one does.
    QString fieldName() const
    {
        for (const QLabel* label : m_picker->window()->findChildren<QLabel*>())
            if (label->buddy() == m_picker)
                return label->text().remove(QLatin1Char('&')).trimmed().remove(QRegularExpression(QStringLiteral(":$")));
        return m_picker->accessibleName();
    }

    // The value typed becomes the picker's; what is no date or time stays shown with a word,
    // all of it selected so that what is typed next is read whole.
    bool commit()
    {
        QString why;
        const std::optional<QDateTime> typed = typedValue(why);
        if (!typed) {
            if (const QString name = fieldName(); !name.isEmpty())
                why = name + QStringLiteral(": ") + why;
            QToolTip::showText(m_picker->mapToGlobal(QPoint(0, m_picker->height())), why, m_picker);
            selectWhole();
            return false;
        }
        m_typing = false;
        m_raw = false;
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
    bool m_whole = false;   // all of the text is selected: the next key retypes it whole
    bool m_raw = false;     // a date typed in another order, shown as typed
    QString m_rawText;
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
    // A picker keeps the wall-clock value in UTC, where every day has all its hours: in local
    // time a start typed into the hour a clock skips in spring would not exist.
    if (picker->timeSpec() != Qt::UTC) {
        const auto wall = [](const QDateTime& v) { return QDateTime(v.date(), v.time(), Qt::UTC); };
        const QDateTime value = wall(picker->dateTime()), lo = wall(picker->minimumDateTime()),
                        hi = wall(picker->maximumDateTime());
        picker->setTimeSpec(Qt::UTC);
        picker->setDateTimeRange(lo, hi);
        picker->setDateTime(value);
    }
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

bool ShowsTypedText(QDateTimeEdit* picker)
{
    TypedPicker* t = typing(picker);
    return t && t->showsTyped();
}

std::optional<QDate> TypedDate(const QString& text, const TFormatSettings& fs)
{
    const std::vector<QDate> dates = readingsOf(text, PickerDateFormat(fs));
    return dates.size() == 1 ? std::optional<QDate>(dates.front()) : std::nullopt;
}

bool TypedDateTwoReadings(const QString& text, const TFormatSettings& fs)
{
    return readingsOf(text, PickerDateFormat(fs)).size() > 1;
}

std::optional<QTime> TypedTime(const QString& text)
{
    const std::optional<Groups> g = groupsOf(text);
    if (!g || g->mark != QLatin1Char(':') || g->digits.size() != 3)
        return std::nullopt;
    for (const QString& field : g->digits)
        if (field.size() > 2)
            return std::nullopt;
    const QTime t(g->digits[0].toInt(), g->digits[1].toInt(), g->digits[2].toInt());
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}
