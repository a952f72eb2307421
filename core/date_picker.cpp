#include "date_picker.h"

#include "FormatSettings.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>

#include <utility>

namespace {

// A picker moves on by itself once a field is full, so the separator typed next
// would skip a field: "18.12.2036" would put 12 into the year, "08:30:15" 30 into
// the seconds. That separator is taken as the step already made.
class SeparatorAfterFullField : public QObject {
public:
    explicit SeparatorAfterFullField(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_picker)
            return false;
        if (event->type() == QEvent::FocusOut)
            takeShortYear();
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            takeShortYear();
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A separator after a short year (the year first, as in 2026-12-18) leaves the year.
        if (text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber() &&
            m_picker->currentSection() == QDateTimeEdit::YearSection)
            takeShortYear();
        const int field = m_picker->currentSectionIndex();
        if (text.size() == 1 && text[0].isDigit()) {
            m_digitIn = field;
            return false;
        }
        const int digitIn = std::exchange(m_digitIn, -1);
        return text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber() && digitIn >= 0 &&
               field == digitIn + 1;
    }

private:
    // A year typed with one or two digits is of this century (the logger's clock starts in
    // 2000); left alone, the picker would drop it for the year it held.
    void takeShortYear()
    {
        if (!(m_picker->displayedSections() & QDateTimeEdit::YearSection))
            return;
        const QString year = m_picker->sectionText(QDateTimeEdit::YearSection);
        bool yearRead = false, monthRead = false, dayRead = false;
        const int y = year.toInt(&yearRead);
        const int m = m_picker->sectionText(QDateTimeEdit::MonthSection).toInt(&monthRead);
        const int d = m_picker->sectionText(QDateTimeEdit::DaySection).toInt(&dayRead);
        if (year.size() > 2 || !yearRead || !monthRead || !dayRead)
            return;
        if (const QDate date(2000 + y, m, d); date.isValid())
            m_picker->setDate(date);
    }

    QDateTimeEdit* m_picker;
    int m_digitIn = -1; // the field the last key, a digit, was typed into
};

} // namespace

void SetUpDatePicker(QDateTimeEdit* picker)
{
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(PickerDateFormat());
    picker->installEventFilter(new SeparatorAfterFullField(picker));
}

void SetUpTimePicker(QDateTimeEdit* picker)
{
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->installEventFilter(new SeparatorAfterFullField(picker));
}
