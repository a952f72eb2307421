/*
 * Builds a fixed-size message box from two constant tables, one for the button kinds and one for
 * the message types. createDialog describes the question to the prompt service and adds a callback
 * that runs this dialog. Each button ends the dialog with its own modal result, and reject ends it
 * with the cancel result.
 */
#include "msgDialog.h"

#include "Translator.h"
#include "platform/prompt.h"
#include "tr.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// The key serves both as translation key and as the button's object name. The enum value indexes
// the table without a range check, so entries and TButtonTypes must keep the same order and
// length.
struct ButtonText {
    const char* key;
    const char* caption;
    int result;
};

// Indexed by TButtonTypes.
constexpr ButtonText kButtons[] = {
    {"yes", "Yes", platform::mrYes},
    {"no", "No", platform::mrNo},
    {"ok", "Ok", platform::mrOk},
    {"cancel", "Cancel", platform::mrCancel},
    {"abort", "Abort", platform::mrAbort},
    {"retry", "Retry", platform::mrRetry},
    {"ignore", "Ignore", platform::mrIgnore},
    {"all", "All", platform::mrAll},
    {"noToAll", "No to All", platform::mrNoToAll},
    {"yesToAll", "Yes to All", platform::mrYesToAll},
};

// picture is drawn in this dialog, while icon describes the same type to the prompt service.
struct TypeText {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap picture;
    platform::PromptIcon icon;
};

// Indexed by TMsgDialogType.
constexpr TypeText kTypes[] = {
    {"warning", "Warning", QStyle::SP_MessageBoxWarning, platform::PromptIcon::Warning},
    {"error", "Error", QStyle::SP_MessageBoxCritical, platform::PromptIcon::Error},
    {"information", "Information", QStyle::SP_MessageBoxInformation, platform::PromptIcon::Information},
    {"confirmation", "Confirmation", QStyle::SP_MessageBoxQuestion, platform::PromptIcon::Question},
};

} // namespace

int TmsgDialog::modalResult(TButtonTypes button)
{
    return kButtons[button].result;
}

QString TmsgDialog::buttonCaption(TButtonTypes button)
{
    return tr_(kButtons[button].key, kButtons[button].caption);
}

QString TmsgDialog::typeCaption(TMsgDialogType type)
{
    return tr_(kTypes[type].key, kTypes[type].caption);
}

TmsgDialog::TmsgDialog(const QString& msg, TMsgDialogType DlgType, const QList<TButtonTypes>& Buttons, int width,
                       int height, QWidget* owner)
    : QDialog(owner)
{
    // All children are placed by fixed coordinates with no layout, so the size must not change
    // afterwards.
    setFixedSize(width, height);
    setWindowTitle(typeCaption(DlgType));

    for (int k = 0; k < Buttons.size(); ++k) {
        const TButtonTypes b = Buttons[k];
        auto* btn = new QPushButton(buttonCaption(b), this);
        btn->setObjectName(QString::fromLatin1(kButtons[b].key));
        // Places the buttons from right to left. At width 380 they start at x = 280, 199, 118 and
        // 37; a fifth would start at -44, outside the box.
        btn->setGeometry(width - kButtonWidth - k * (kButtonWidth + kButtonGap) - 25, height - 70, kButtonWidth,
                         kButtonHeight);
        // The first button, the rightmost, answers the Enter key.
        btn->setDefault(k == 0);
        const int result = kButtons[b].result;
        connect(btn, &QPushButton::clicked, this, [this, result] { done(result); });
    }

    image_img = new QLabel(this);
    image_img->setObjectName(QStringLiteral("image_img"));
    image_img->setGeometry(17, 23, 32, 32);
    image_img->setPixmap(style()->standardIcon(kTypes[DlgType].picture).pixmap(32, 32));

    msg_label = new QLabel(msg, this);
    msg_label->setObjectName(QStringLiteral("msg_label"));
    msg_label->setWordWrap(true);
    msg_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At height 150 the text gets 51 pixels and ends at 74, 6 above the buttons at 80. In a low
    // box it keeps at least one button height.
    msg_label->setGeometry(60, 23, width - 80, std::max(kButtonHeight, height - 70 - 23 - 6));
}

// QDialog's own reject would end with 0; this gives mrCancel even when the box has no Cancel
// button.
void TmsgDialog::reject()
{
    done(platform::mrCancel);
}

int TmsgDialog::createDialog(const QString& msg, TMsgDialogType DlgType, const QList<TButtonTypes>& Buttons, int width,
                             int height, QWidget* owner)
{
    platform::PromptRequest request;
    request.title = typeCaption(DlgType);
    request.text = msg;
    request.icon = kTypes[DlgType].icon;
    for (TButtonTypes b : Buttons)
        request.buttons.push_back(static_cast<platform::ModalResult>(kButtons[b].result));
    // Captures the arguments by reference, so the callback may run only while createDialog has not
    // yet returned.
    request.custom = [&](QWidget* parent) {
        TmsgDialog dialog(msg, DlgType, Buttons, width, height, parent);
        return dialog.exec();
    };
    return platform::prompts().ask(owner, request).result;
}
