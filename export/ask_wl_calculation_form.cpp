/*
 * Builds a fixed-size yes/no dialog in code and asks its question through the prompt service. The
 * constructor places the widgets and ties each button to a dialog result. A caller then sets the
 * file name and device id and calls show_modal, which returns the service's answer. The captions
 * are fetched again whenever the dialog is shown.
 */
#include "ask_wl_calculation_form.h"

#include "core/Translator.h"
#include "core/enter_keys.h"
#include "core/tr.h"
#include "platform/prompt.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Hands back the widget it was given, so that creating, naming and placing fit in one expression;
// the parent passed to the widget's constructor owns it.
template <typename W> W* placed(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}
} // namespace

Task_wl_calc_form::Task_wl_calc_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Task_wl_calc"));
    setFixedSize(627, 293);
    auto* picture = placed(new QLabel(this), "Image1", 19, 19, 89, 225);
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    titel = placed(new QLabel(this), "titel", 136, 16, 465, 24);
    QFont underlined = titel->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    titel->setFont(underlined);
    file_name = placed(new QLabel(this), "file_name", 136, 48, 465, 39);
    file_name->setWordWrap(true);
    id_title = placed(new QLabel(this), "id_title", 136, 93, 465, 18);
    dev_id = placed(new QLabel(this), "dev_id", 136, 114, 465, 18);
    only_one = placed(new QLabel(this), "only_one", 136, 144, 465, 18);
    use_ch = placed(new QLabel(this), "use_ch", 136, 176, 465, 18);
    no_btn = placed(new QPushButton(this), "no_btn", 136, 224, 113, 25);
    yes_btn = placed(new QPushButton(this), "yes_btn", 464, 224, 113, 25);
    // done() ends exec() with the prompt service's own codes, so the custom function below returns
    // the same values that the request lists as its buttons.
    connect(no_btn, &QPushButton::clicked, this, [this] { done(platform::mrNo); });
    connect(yes_btn, &QPushButton::clicked, this, [this] { done(platform::mrYes); });
    rename_gui();
}

void Task_wl_calc_form::set_fname(const QString& name)
{
    file_name->setText(name);
}

void Task_wl_calc_form::set_devID(const QString& id)
{
    dev_id->setText(id);
}

int Task_wl_calc_form::show_modal()
{
    // Asked over the window the file was opened from (the viewer's F2 or the main window's read).
    const platform::OverActingWindow over(*this);
    // The request carries the question as text and buttons, and besides them a function that runs
    // this dialog itself.
    platform::PromptRequest request;
    request.title = windowTitle();
    request.text = only_one->text() + QLatin1Char('\n') + use_ch->text();
    request.icon = platform::PromptIcon::Question;
    request.buttons = {platform::mrYes, platform::mrNo};
    request.custom = [this](QWidget*) {
        // Centres the dialog on its parent. Its own centre is (313, 146), so a parent centred at
        // (800, 500) puts the top left corner at (487, 354).
        if (QWidget* p = parentWidget())
            move(p->geometry().center() - rect().center());
        return exec();
    };
    return platform::prompts().ask(parentWidget(), request).result;
}

void Task_wl_calc_form::showEvent(QShowEvent* e)
{
    // The dialog outlives a change of language, so the captions set in the constructor may be out
    // of date by now.
    rename_gui();
    enter_keys::start_on(*no_btn);
    QDialog::showEvent(e);
}

void Task_wl_calc_form::rename_gui()
{
    titel->setText(tr_("dev_wl", "Device with WaterLevel Configuration"));
    only_one->setText(tr_("only_one", "There is only one pressure channel available") + QStringLiteral(" !"));
    use_ch->setText(tr_("use_ch", "Use available pressure channel for water level calculation") + QStringLiteral(" ?"));
    id_title->setText(tr_("Device Identity", "Device Identity") + QStringLiteral(" :"));
    yes_btn->setText(tr_("yes", "Yes"));
    no_btn->setText(tr_("no", "No"));
}
