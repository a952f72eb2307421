#pragma once
// A number field whose typed text waits for a use (Enter, Apply, Calculate) before it becomes
// the value. The edit's modified flag is the mark of a text typed and not yet taken. The mark
// ends only when a use took the text as a number: a refused text keeps it, so every later use
// reads it again and refuses it again by the field's name, and no redraw puts a value over it.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

namespace typed_field {

// The number a use gets: the typed number, or nothing for an emptied field.
using Take = std::function<void(std::optional<double>)>;

// Takes the text typed into `edit`: `take` gets its number, then the mark ends. False when no
// typed text waits (the field shows its value). A text that is no number throws EConvertError
// naming `field`, and stays typed; so does one whose `take` throws.
bool take(QLineEdit* edit, const QString& field, const Take& take);
// Throws as take() would, and takes nothing: a use checks all its fields before it takes one.
void check(const QLineEdit* edit, const QString& field);
// Shows `text` unless a typed text waits in `edit`.
void show(QLineEdit* edit, const QString& text);
// The typed text gives way to the values shown next (a new recording, the stored values).
void forget(QLineEdit* edit);

// The number fields one window computes from. Whatever takes one of them (its Enter, its Apply,
// another field's Enter, a choice that recomputes) first checks every field in sight: a text
// refused in any of them is refused again by that field's name, and nothing is computed.
// A field out of sight (a hidden page) is checked once its page shows again.
class Fields {
public:
    using Name = std::function<QString(const QLineEdit*)>;
    // `name` names a field in a refusal; without it, the field's accessible name does.
    explicit Fields(std::vector<QLineEdit*> edits, Name name = {});

    // Throws EConvertError naming the first field in sight whose typed text is no number.
    void check() const;
    // With a typed text in `edit`: check(), then takes it as take() does.
    bool take(QLineEdit* edit, const Take& take) const;
    void forget() const;
    QString name(const QLineEdit* edit) const;

private:
    std::vector<QLineEdit*> m_edits;
    Name m_name;
};

} // namespace typed_field
