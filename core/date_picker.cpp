#include "date_picker.h"

#include "FormatSettings.h"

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
        if (watched != m_picker || event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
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
