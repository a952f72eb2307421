/*
 * Builds a separate window with a channel group box above a checkable online button. The window
 * keeps no measuring state of its own: a click goes out through one callback, and the state shown
 * comes from that callback's result or from a second one that only asks. Its form settings are
 * loaded on construction and saved on close.
 */
#include "large_display.h"

#include "main_texts.h"

#include "core/IniHandler.h"
#include "core/enter_keys.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using main_texts::tr_;

// Either callback may be empty; each call tests for that first and then counts as "off".
Tdisplay_form::Tdisplay_form(std::function<bool()> press_online, std::function<bool()> online_state, QWidget* parent)
    : QWidget(parent, Qt::Window), f_press_online(std::move(press_online)), f_online_state(std::move(online_state))
{
    setObjectName(QStringLiteral("display_form"));
    setWindowTitle(QStringLiteral("Large Display"));
    enter_keys::close_on_escape(*this);
    channel_GroupBox = new QGroupBox(this);
    channel_GroupBox->setObjectName(QStringLiteral("channel_GroupBox"));
    channel_GroupBox->setTitle(tr_("channel_group_box2", "Channels"));
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottom_panel"));
    online_btn = new QPushButton(tr_("Start Online Meas", "Start Online Meas"), bottom);
    online_btn->setObjectName(QStringLiteral("online_btn"));
    // A checkable button flips itself before clicked is emitted, so the handler must set it again
    // from the real state.
    online_btn->setCheckable(true);
    auto* bl = new QHBoxLayout(bottom);
    bl->addStretch(1);
    bl->addWidget(online_btn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(channel_GroupBox, 1);
    layout->addWidget(bottom);
    resize(760, 480);
    TIniHandler::getInstance().load_Form(*this);
    connect(online_btn, &QPushButton::clicked, this, [this] {
        try {
            online_btnClick();
        } catch (const std::exception&) {
            // A failed switch is reported by the main window's status line.
            show_online_state(f_online_state && f_online_state());
        }
    });
}

void Tdisplay_form::show_online_state(bool on)
{
    // setChecked() does not emit clicked, so updating the button here cannot switch the
    // measurement again.
    online_btn->setChecked(on);
    online_btn->setText(on ? tr_("Stop Online Meas", "Stop Online Meas") : tr_("Start Online Meas", "Start Online Meas"));
}

void Tdisplay_form::online_btnClick()
{
    // If a start yields false, the button the click had just checked returns to unchecked and
    // "Start Online Meas".
    show_online_state(f_press_online && f_press_online());
}

void Tdisplay_form::showEvent(QShowEvent* e)
{
    // Opened while measuring, the button offers to stop, not to start.
    show_online_state(f_online_state && f_online_state());
    QWidget::showEvent(e);
}

void Tdisplay_form::closeEvent(QCloseEvent* e)
{
    TIniHandler::getInstance().save_Form(*this);
    QWidget::closeEvent(e);
}
