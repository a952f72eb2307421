/*
 * Asks for the size of a new table with two number boxes and an OK and Cancel pair. The boxes live
 * as long as the form, so their values stay from one showing to the next, and columns() and rows()
 * read them directly.
 */
#include "tabledefine.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include "core/spin_edit.h"

#include <QSpinBox>

Ttable_define_form::Ttable_define_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("table_define_form"));
    setWindowTitle(QStringLiteral("Insert New Table"));
    m_cols = new TSpinEdit(this);
    m_cols->setObjectName(QStringLiteral("col_spin"));
    // The largest size the boxes allow, 64 by 1000, makes 64000 cells, which stays under
    // kMaxTableCells in print_template.h.
    m_cols->setRange(1, 64);
    m_cols->setValue(2);
    m_rows = new TSpinEdit(this);
    m_rows->setObjectName(QStringLiteral("row_spin"));
    m_rows->setRange(1, 1000);
    m_rows->setValue(2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // A number the boxes refuse is no size of a table: OK waits for one they take, as Enter does.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!TSpinEdit::refused_in(*this))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Number of Columns"), m_cols);
    form->addRow(QStringLiteral("Number of Rows"), m_rows);
    form->addRow(buttons);
}

int Ttable_define_form::columns() const { return m_cols->value(); }
int Ttable_define_form::rows() const { return m_rows->value(); }
// QSpinBox pulls each number into its range, so set_values(100, 0) leaves 64 columns and 1 row.
void Ttable_define_form::set_values(int columns, int rows)
{
    m_cols->setValue(columns);
    m_rows->setValue(rows);
}
