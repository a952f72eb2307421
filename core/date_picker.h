#pragma once
// The date and time pickers of every window: the user's date order with a
// four-digit year, and a date or time typed whole with its separators taken as written.

class QDateTimeEdit;

// Calendar pop-up, the display format of PickerDateFormat, and the typed separators.
void SetUpDatePicker(QDateTimeEdit* picker);
// The time format "HH:mm:ss" and the typed separators.
void SetUpTimePicker(QDateTimeEdit* picker);
