#pragma once
// Spin box for a whole number the user types. A number typed above the largest is shown as the
// largest at once, with a word, never dropped key by key ("300" into 1..100 is 100, not 30). A
// text below the smallest, or none, is refused with a word when the user leaves the box or
// presses Enter, and the box shows the value it keeps; where the window's rule says so it is
// raised to the smallest at once instead.

#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <optional>

class QLabel;

class TSpinEdit : public QSpinBox {
public:
    enum class Below { Refuse, Raise };
    explicit TSpinEdit(QWidget* parent = nullptr, Below below = Below::Refuse);

    QValidator::State validate(QString& input, int& pos) const override;

    // Whether a box of `window` refuses what the user typed, for the window's OK: a text the
    // box holds now, or one it refused as the focus left it and the user has not typed over
    // since. Each refusal is said again at its box; an OK takes the values only when none refuses.
    static bool refused_in(QWidget& window);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void stepBy(int steps) override;

private:
    // The typed text without prefix and suffix read as a whole number.
    std::optional<qlonglong> typedNumber(const QString& input) const;
    // The word shown under the box until the user types there again or a while has passed.
    void say(const QString& text) const;
    void unsay();
    // True when the text typed is no number of the box, which keeps its value and says so.
    bool refuseUnread();

    Below m_below;
    QPointer<QLabel> m_said;
    QTimer m_unsay;
    QString m_refusal; // the word of a refusal no OK has seen yet, or empty
};
