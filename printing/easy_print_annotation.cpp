/*
 * Builds a fixed-size dialog whose line edits are arranged like a page: title, three header
 * fields, identity line, sample plot, three footer fields, and the two closing buttons. The
 * constructor creates the widgets once, while captions and sample curves are filled in on each
 * showing. The accessors work straight on the line edits, so the widgets themselves hold the text.
 * Text typed before a cancel therefore stays in them, and a caller has to look at the dialog's
 * result before taking it over.
 */
#include "easy_print_annotation.h"

#include "print_common.h"
#include "core/Translator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {
using printing::tr_;
} // namespace

Teasy_print_form::Teasy_print_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("easy_print_form"));
    setWindowTitle(QStringLiteral("Print"));
    setFixedSize(652, 439);
    auto* v = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    m_titleLbl = new QLabel(QStringLiteral("Title"), this);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("title_ed"));
    titleRow->addWidget(m_titleLbl);
    titleRow->addWidget(m_title, 1);
    v->addLayout(titleRow);
    // Sets the box and the three edit slots through its parameters, so one lambda serves header
    // and footer. Object names count from 1 and the array from 0: m_header[0] is "header1_ed".
    auto row = [this](QGroupBox*& box, QLineEdit** edits, const char* prefix) {
        box = new QGroupBox(this);
        // A fixed height leaves the spare room to the plot, which is added with stretch 1.
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* h = new QHBoxLayout(box);
        for (int i = 0; i < 3; ++i) {
            edits[i] = new QLineEdit(box);
            edits[i]->setObjectName(QStringLiteral("%1%2_ed").arg(QLatin1String(prefix)).arg(i + 1));
            h->addWidget(edits[i]);
        }
        return box;
    };
    v->addWidget(row(m_headerBox, m_header, "header"));
    auto* idRow = new QHBoxLayout;
    m_identityLbl = new QLabel(QStringLiteral("Identity"), this);
    identity_ed = new QLineEdit(this);
    identity_ed->setObjectName(QStringLiteral("identity_ed"));
    idRow->addWidget(m_identityLbl);
    idRow->addWidget(identity_ed, 1);
    v->addLayout(idRow);
    m_sample = new QCustomPlot(this);
    m_sample->setObjectName(QStringLiteral("sample_chart"));
    const QColor colors[3] = {Qt::red, Qt::darkGreen, Qt::blue};
    for (const QColor& c : colors)
        m_sample->addGraph()->setPen(QPen(c));
    v->addWidget(m_sample, 1);
    v->addWidget(row(m_footerBox, m_footer, "footer"));
    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancel_btn"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("ok_btn"));
    m_ok->setDefault(true);
    // Results are 1 for OK and 2 for this button, but Escape or closing the window gives QDialog's
    // own 0, so only a test for 1 recognises a confirmed dialog.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    v->addLayout(buttons);
}

void Teasy_print_form::showEvent(QShowEvent* e)
{
    m_titleLbl->setText(tr_("title", "Title"));
    m_headerBox->setTitle(tr_("header", "Header"));
    m_footerBox->setTitle(tr_("footer", "Footer"));
    m_cancel->setText(tr_("cancel", "Cancel"));
    m_ok->setText(tr_("OK", "OK"));
    m_identityLbl->setText(tr_("Identity", "Identity"));
    // a fresh sample each time
    auto* rng = QRandomGenerator::global();
    for (int g = 0; g < m_sample->graphCount(); ++g) {
        QVector<double> x, y;
        for (int i = 0; i < 50; ++i) {
            x << i;
            // Curve g stays within 10*g and just under 10*g + 10, so the third runs from 20 to
            // below 30 and the curves never cross.
            y << g * 10 + rng->bounded(10.0);
        }
        m_sample->graph(g)->setData(x, y);
    }
    // The axes are fitted to the data, so this has to follow the loop and precede the replot.
    m_sample->rescaleAxes();
    m_sample->replot();
    QDialog::showEvent(e);
}

// Getter and setter share one name and differ by their parameter; the number in the name is one
// above the array index.
QString Teasy_print_form::_title() const { return m_title->text(); }
void Teasy_print_form::_title(const QString& t) { m_title->setText(t); }
QString Teasy_print_form::_header1() const { return m_header[0]->text(); }
void Teasy_print_form::_header1(const QString& t) { m_header[0]->setText(t); }
QString Teasy_print_form::_header2() const { return m_header[1]->text(); }
void Teasy_print_form::_header2(const QString& t) { m_header[1]->setText(t); }
QString Teasy_print_form::_header3() const { return m_header[2]->text(); }
void Teasy_print_form::_header3(const QString& t) { m_header[2]->setText(t); }
QString Teasy_print_form::_footer1() const { return m_footer[0]->text(); }
void Teasy_print_form::_footer1(const QString& t) { m_footer[0]->setText(t); }
QString Teasy_print_form::_footer2() const { return m_footer[1]->text(); }
void Teasy_print_form::_footer2(const QString& t) { m_footer[1]->setText(t); }
QString Teasy_print_form::_footer3() const { return m_footer[2]->text(); }
void Teasy_print_form::_footer3(const QString& t) { m_footer[2]->setText(t); }
