#pragma once
// The wizard's identity dialog of step 1: identity and comment of the
// logger, handed to the programming page on OK. Characters that a file name
// cannot hold are refused in the identity, with a hint balloon.

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wizard_hint {
// A yellow hint balloon of `size` shown at `offset` from the top left of `at`.
QLabel* show(QPointer<QLabel>& balloon, QWidget* at, const QString& text, QSize size, QPoint offset);
void hide(QPointer<QLabel>& balloon);
// Above 65535 s (18 h 12' 15") the logger cannot hold an event detection interval.
constexpr double maxDetectionDay = 65535.0 / 86400.0;
} // namespace wizard_hint

class Twiz_dev_id_form : public QDialog {
public:
    explicit Twiz_dev_id_form(QWidget* parent = nullptr);

    QLineEdit* wiz_dev_id_ed = nullptr;
    QPlainTextEdit* wiz_dev_comment = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QLabel* balloon() const { return f_balloon; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* f_id_lbl = nullptr;
    QLabel* f_comment_lbl = nullptr;
    QPointer<QLabel> f_balloon;
};
