/*
 * Asks whether a chart should join a print layout that already holds charts, and reports the
 * choice as the dialog's result code. The constructor builds the widgets without wording, and
 * showEvent fills in the translated texts before the window appears.
 */
#include "add_chart_question.h"

#include "print_common.h"
#include "core/Translator.h"
#include "core/enter_keys.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
using printing::tr_;
} // namespace

Tquestion_add_chart_form::Tquestion_add_chart_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("question_add_chart_form"));
    setWindowFlag(Qt::Tool);
    setFixedSize(378, 356);
    // The palette's white window colour takes effect as the form's background through this fill.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* g = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("question_lbl"));
    m_question->setWordWrap(true);
    m_yes = new QPushButton(this);
    m_yes->setObjectName(QStringLiteral("yes_btn"));
    m_no = new QPushButton(this);
    m_no->setObjectName(QStringLiteral("no_btn"));
    m_replace = new QPushButton(this);
    m_replace->setObjectName(QStringLiteral("clear_and_add_btn"));
    // Callers tell the answers apart by the result code: mrYes adds, mrNo declines, mrOk clears
    // and then adds. Escape goes through QDialog's own reject instead.
    connect(m_yes, &QPushButton::clicked, this, [this] { done(platform::mrYes); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(platform::mrNo); });
    connect(m_replace, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    g->addWidget(picture, 0, 0, 2, 1);
    g->addWidget(m_question, 0, 1, 1, 2);
    g->addWidget(m_yes, 1, 1);
    g->addWidget(m_no, 1, 2);
    g->addWidget(m_replace, 2, 1, 1, 2);
}

// Texts are looked up at each showing, so a form that is kept and shown again follows a change of
// language.
void Tquestion_add_chart_form::showEvent(QShowEvent* e)
{
    setWindowTitle(tr_("add_chart", "Add Chart"));
    // The question mark is appended here, so translations of this text should leave it out.
    m_question->setText(tr_("add_chart_remark", "The PrintForm contains already one or more  Charts. Do you wish to "
                                                "add the current Chart  to the Print Layout") +
                        QLatin1Char('?'));
    m_no->setText(tr_("no", "No"));
    m_yes->setText(tr_("yes", "Yes"));
    m_replace->setText(tr_("clear_and_add", "Clear and add new Chart"));
    enter_keys::start_on(*m_yes);
    QDialog::showEvent(e);
}
