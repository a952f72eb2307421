/*
 * Shows six marker texts in three groups of two, each with a button that passes a fixed field
 * token to the m_insert callback. The constructor ties widgets and tokens together by position,
 * and _chart_marker_box fills the texts in that same order. What goes into the layout is the
 * token, not the text shown beside it.
 */
#include "marker_template.h"

#include "chart_marker_source.h"
#include "template_fields.h"

#include "print_common.h"
#include "core/Translator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using printing::tr_;
} // namespace

Tmarker_template_Form::Tmarker_template_Form(std::function<void(const QString&)> insert, QWidget* parent)
    : QDialog(parent), m_insert(std::move(insert))
{
    setObjectName(QStringLiteral("marker_template_Form"));
    setWindowTitle(QStringLiteral("Chart Marker Elements"));
    using namespace field_token;
    // per group: time field, value field
    const QString* tokens[3][2] = {{&Marker1Time, &Marker1Value}, {&Marker2Time, &Marker2Value},
                                   {&DifferenceTime, &DifferenceValue}};
    auto* v = new QVBoxLayout(this);
    for (int g = 0; g < 3; ++g) {
        m_groups[g] = new QGroupBox(this);
        auto* grid = new QGridLayout(m_groups[g]);
        for (int k = 0; k < 2; ++k) {
            auto* caption = new QLabel(k == 0 ? QString() : QStringLiteral("Value :"), m_groups[g]);
            if (k == 0)
                m_timeLabels[g] = caption;
            // A reference to the slot, so the next line stores the label in m_values. Slot g * 2 +
            // k holds time at even and value at odd positions: group 2, row 0 is slot 4.
            auto*& value = m_values[g * 2 + k];
            value = new QLabel(m_groups[g]);
            value->setObjectName(QStringLiteral("value_%1").arg(g * 2 + k));
            auto* b = new QPushButton(QStringLiteral("->"), m_groups[g]);
            b->setObjectName(QStringLiteral("insert_%1").arg(g * 2 + k));
            b->setFixedWidth(30);
            // The click handler needs its own copy, as the token table is local to the
            // constructor.
            const QString token = *tokens[g][k];
            connect(b, &QPushButton::clicked, this, [this, token] {
                if (m_insert)
                    m_insert(token);
            });
            grid->addWidget(caption, k, 0);
            grid->addWidget(value, k, 1);
            grid->addWidget(b, k, 2);
        }
        v->addWidget(m_groups[g]);
    }
}

void Tmarker_template_Form::_chart_marker_box(const Chart_Marker_Source* box)
{
    // The texts are read once per call, so later marker changes need another call. A null box
    // empties all six labels.
    const T_Marker_Captions c = box ? box->captions() : T_Marker_Captions{};
    // The order must match the slots: in the difference pair time comes before value, the reverse
    // of the struct.
    const QString texts[6] = {c.marker1_time, c.marker1_value, c.marker2_time, c.marker2_value, c.delta_time, c.delta_value};
    for (int i = 0; i < 6; ++i)
        m_values[i]->setText(texts[i]);
}

void Tmarker_template_Form::showEvent(QShowEvent* e)
{
    m_groups[0]->setTitle(tr_("marker", "Marker") + QStringLiteral("1"));
    m_groups[1]->setTitle(tr_("marker", "Marker") + QStringLiteral("2"));
    m_groups[2]->setTitle(tr_("delta", "Difference"));
    for (QLabel* l : m_timeLabels)
        l->setText(tr_("Time", "Time"));
    QDialog::showEvent(e);
}
