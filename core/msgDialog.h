#pragma once
// Modal message box whose caption and button texts come from the translator.
// The first button given is the rightmost; the result is the modal result of
// the button pressed, or the cancel result when the box is closed otherwise.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;

enum TMsgDialogType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TButtonTypes { mbYes, mbNo, mbOk, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll };

class TmsgDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 150;
    static constexpr int kButtonWidth = 75;
    static constexpr int kButtonHeight = 25;
    static constexpr int kButtonGap = 6;

    // Shows the box modally through the prompt service and returns its result.
    static int createDialog(const QString& msg, TMsgDialogType DlgType, const QList<TButtonTypes>& Buttons,
                            int width = kWidth, int height = kHeight, QWidget* owner = nullptr);

    TmsgDialog(const QString& msg, TMsgDialogType DlgType, const QList<TButtonTypes>& Buttons, int width, int height,
               QWidget* owner = nullptr);

    // Modal result and translated caption of a button kind.
    static int modalResult(TButtonTypes button);
    static QString buttonCaption(TButtonTypes button);
    static QString typeCaption(TMsgDialogType type);

public slots:
    // Closing by the title bar or Escape gives the cancel result.
    void reject() override;

private:
    QLabel* msg_label = nullptr;
    QLabel* image_img = nullptr;
};
