#pragma once
// The date and time pickers of every window: the user's date order with a four-digit
// year. What is typed is held as typed, field by field, and becomes the picker's value
// only when the user is done: the last field typed full, Enter, or leaving the picker.
// A click into a field selects it; a separator steps to the next field once, with
// whatever modifier keys the keyboard sends; a date or time that does not exist is
// refused with a word and stays shown, so nothing reads a value the user did not type.
// A picker holds the wall-clock date and time typed, whatever the desktop's time zone.

#include "FormatSettings.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class QDateTimeEdit;

// The one reader of a typed date: the whole text in the user's date order and separator, a
// year of one or two digits being of this century. A text written with another separator is
// read in the common orders that use it ("31.12.2026" day first, "12/31/2026" month or day
// first, "2026-12-31" year first), with the whole year, and taken only where one order reads
// it as a date. Nothing for any other text, or a day the month lacks.
std::optional<QDate> TypedDate(const QString& text, const TFormatSettings& fs = FormatSettings());
// True for a text TypedDate refuses only because two orders read it as two dates.
bool TypedDateTwoReadings(const QString& text, const TFormatSettings& fs = FormatSettings());
// The one reader of a typed time: hours, minutes and seconds, each of one or two digits, by ":".
std::optional<QTime> TypedTime(const QString& text);

// Calendar pop-up, the display format of PickerDateFormat, and the typing above.
void SetUpDatePicker(QDateTimeEdit* picker);
// The time format "HH:mm:ss" and the typing above.
void SetUpTimePicker(QDateTimeEdit* picker);
// Takes what is being typed into the picker as its value now (a write that reads the
// picker while it still has the focus). False, with the word shown at the picker, while
// the picker shows a typed text that is no date or time: it then has no value to give.
bool TakeTypedDateTime(QDateTimeEdit* picker);
// True while the picker shows keys typed into it that are not its value: a refresh by the
// program leaves such a picker alone, and any other picker shows the value it is given.
bool ShowsTypedText(QDateTimeEdit* picker);
