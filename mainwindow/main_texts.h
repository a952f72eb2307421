#pragma once
// The texts of the main window: the translated text of a key with its
// English default, and the renaming of every control after a language change.

#include "core/Translator.h"
#include "core/tr.h"

#include <QList>
#include <QString>

#include <cstddef>

class QObject;
class QWidget;
class Tmain_Form;

namespace main_texts {

using ::tr_;

// One control's text: the control by objectName, its key and English default
// (null: the caption the control was built with).
struct TextRow {
    enum class Kind { Text, Hint, ChartTitle };
    const char* control;
    const char* key;
    const char* def;
    Kind kind;
};
const TextRow* text_rows(std::size_t& count);
// The controls a caption row of `control` reaches: those of that name, or of the name the window
// built the control under.
QList<QObject*> caption_targets(Tmain_Form& form, const char* control);

// A text added to a status line: after a blank, or nothing when empty.
inline QString with_space(const QString& text)
{
    return text.isEmpty() ? text : QLatin1Char(' ') + text;
}

// True when `o` lies in `window` itself (menus included), not in a dialog of its own.
bool of_window(const QObject* o, const QWidget& window);
// The visible caption of a control (action, menu, group, button, label, tab page).
QString caption_of(const QObject* o);
void set_caption(QObject* o, TextRow::Kind kind, const QString& text);

// Sets every text of the main window from the loaded language and refills its fixed lists.
void rename_gui(Tmain_Form& form);

} // namespace main_texts
