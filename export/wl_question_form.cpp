/*
 * Asks whether the single pressure channel of a recording should be used for its water level. The
 * caller sets the file name and device identity first and then calls show_modal, which renews the
 * texts and hands a request to the prompt service. That request carries a callback that runs this
 * dialog, and the button pressed ends it with mrYes or mrNo.
 */
#include "wl_question_form.h"

#include "core/Translator.h"
#include "platform/prompt.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

QString tr_(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QLatin1String(key), QLatin1String(def));
}

// A gauge in a well: the picture beside the question.
QPixmap well_picture()
{
    // The same size as the picture label in the constructor, so the pixmap fills it without
    // scaling.
    QPixmap pix(89, 225);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(14, 10, 14, 215);
    p.drawLine(75, 10, 75, 215);
    // The water is painted first and the gauge over it. It spans x = 15 to 74, just inside the
    // walls drawn at 14 and 75.
    p.fillRect(QRect(15, 90, 60, 124), QColor(120, 170, 230));
    p.fillRect(QRect(38, 10, 12, 190), QColor(110, 110, 110));
    p.fillRect(QRect(34, 196, 20, 16), QColor(60, 60, 60));
    return pix;
}

} // namespace

// CustomizeWindowHint with only a title hint leaves the title bar without a close button, which
// points the user to the two buttons.
Task_wl_calc_form::Task_wl_calc_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ask_wl_calc"));
    setFixedSize(627, 293);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(19, 19, 89, 225);
    picture->setPixmap(well_picture());

    // The labels share the left edge and width to the right of the picture; only the top and
    // height differ.
    auto label = [this](const char* name, int y, int height = 17) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(136, y, 465, height);
        return l;
    };
    titel = label("titel", 16, 20);
    QFont underlined = titel->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    titel->setFont(underlined);
    file_name = label("file_name", 48, 39);
    file_name->setWordWrap(true);
    file_name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    id_title = label("id_title", 93);
    dev_id = label("dev_id", 114);
    only_one = label("only_one", 144);
    use_ch = label("use_ch", 176);

    no_btn = new QPushButton(this);
    no_btn->setObjectName(QStringLiteral("no_btn"));
    no_btn->setGeometry(136, 224, 113, 25);
    yes_btn = new QPushButton(this);
    yes_btn->setObjectName(QStringLiteral("yes_btn"));
    yes_btn->setGeometry(464, 224, 113, 25);
    // Enter answers Yes.
    yes_btn->setDefault(true);
    // done passes the prompt's own result codes, so exec returns them unchanged and show_modal
    // needs no translation.
    connect(no_btn, &QPushButton::clicked, this, [this] { done(platform::mrNo); });
    connect(yes_btn, &QPushButton::clicked, this, [this] { done(platform::mrYes); });
}

void Task_wl_calc_form::set_fname(const QString& name)
{
    file_name->setText(name);
}

void Task_wl_calc_form::set_devID(const QString& id)
{
    dev_id->setText(id);
}

void Task_wl_calc_form::set_texts()
{
    titel->setText(tr_("dev_wl", "Device with WaterLevel Configuration"));
    only_one->setText(tr_("only_one", "There is only one pressure channel available") + QStringLiteral(" !"));
    use_ch->setText(tr_("use_ch", "Use available pressure channel for water level calculation") + QStringLiteral(" ?"));
    id_title->setText(tr_("Device Identity", "Device Identity") + QStringLiteral(" :"));
    yes_btn->setText(tr_("yes", "Yes"));
    no_btn->setText(tr_("no", "No"));
}

int Task_wl_calc_form::show_modal()
{
    // Must come before the request is filled, because its title is read back from the label set
    // here.
    set_texts();
    platform::PromptRequest request;
    request.title = titel->text();
    request.text = file_name->text();
    request.icon = platform::PromptIcon::Question;
    request.buttons = {platform::mrYes, platform::mrNo};
    // The request describes the question in plain fields as well, but this callback shows the
    // dialog itself and supplies its result.
    request.custom = [this](QWidget*) { return exec(); };
    return platform::prompts().ask(parentWidget(), request).result;
}
