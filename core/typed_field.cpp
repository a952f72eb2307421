#include "typed_field.h"

#include "FormatSettings.h"

#include <QLineEdit>

namespace typed_field {

namespace {

std::optional<double> number(const QLineEdit* edit, const QString& field)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return EditNumberOf(field, text);
}

} // namespace

bool take(QLineEdit* edit, const QString& field, const Take& take)
{
    if (!edit->isModified())
        return false;
    take(number(edit, field));
    edit->setModified(false);
    return true;
}

void check(const QLineEdit* edit, const QString& field)
{
    if (edit->isModified())
        number(edit, field);
}

void show(QLineEdit* edit, const QString& text)
{
    if (!edit->isModified())
        edit->setText(text);
}

void forget(QLineEdit* edit)
{
    edit->setModified(false);
}

Fields::Fields(std::vector<QLineEdit*> edits, Name name) : m_edits(std::move(edits)), m_name(std::move(name)) {}

QString Fields::name(const QLineEdit* edit) const
{
    return m_name ? m_name(edit) : edit->accessibleName();
}

void Fields::check() const
{
    for (const QLineEdit* e : m_edits)
        if (e->isVisibleTo(e->window()))
            typed_field::check(e, name(e));
}

bool Fields::take(QLineEdit* edit, const Take& take) const
{
    // A field with no typed text takes nothing and computes nothing: no other field is read.
    if (!edit->isModified())
        return false;
    check();
    return typed_field::take(edit, name(edit), take);
}

void Fields::forget() const
{
    for (QLineEdit* e : m_edits)
        typed_field::forget(e);
}

} // namespace typed_field
