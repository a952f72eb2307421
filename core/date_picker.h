#pragma once
// The date and time pickers of every window: the user's date order with a four-digit
// year. What is typed is held as typed, field by field, and becomes the picker's value
// only when the user is done: the last field typed full, Enter, or leaving the picker.
// A click into a field selects it; a separator steps to the next field once, with
// whatever modifier keys the keyboard sends; a date or time that does not exist is
// refused with a word and stays shown, so nothing reads a value the user did not type.

class QDateTimeEdit;

// Calendar pop-up, the display format of PickerDateFormat, and the typing above.
void SetUpDatePicker(QDateTimeEdit* picker);
// The time format "HH:mm:ss" and the typing above.
void SetUpTimePicker(QDateTimeEdit* picker);
// Takes what is being typed into the picker as its value now (a write that reads the
// picker while it still has the focus). False, with the word shown at the picker, while
// the picker shows a typed text that is no date or time: it then has no value to give.
bool TakeTypedDateTime(QDateTimeEdit* picker);
