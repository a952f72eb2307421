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

} // namespace typed_field
