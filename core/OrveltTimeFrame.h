#pragma once
// Interval entry (days, hours, minutes, seconds) with step buttons, used for
// every logging and detection interval the program sets. Read as a time of
// day fraction (`zeit`) or as whole seconds (`zeit_longword`).

#include "YUtils.h"

#include <QFrame>
#include <QLineEdit>
#include <QTimer>
#include <array>

class QLabel;
class QToolButton;

// Single-line edit whose text is right-aligned unless told otherwise.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent = nullptr);
};

class TOrveltTimeFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxDays = 99;
    static constexpr int kRepeatMs = 100;

    explicit TOrveltTimeFrame(QWidget* parent = nullptr);

    // Hours, minutes and seconds as a fraction of a day (the days left out).
    TDateTime zeit() const;
    // Shows the time of day of `t` in whole seconds; the days stay.
    void set_zeit(TDateTime t);
    // The whole interval in seconds.
    quint32 zeit_longword() const;
    void set_zeit_longword(quint32 seconds);
    int tage() const { return f_values[Day]; }
    void set_tage(int days);
    int tage_stellen() const { return f_tage_stellen; }
    void set_tage_stellen(int digits) { f_tage_stellen = digits; }
    bool day_enabled() const { return f_day_enabled; }
    void set_day_enabled(bool enabled);
    void set_day_caption(const QString& text);
    void set_hour_caption(const QString& text);
    void set_min_caption(const QString& text);
    void set_sec_caption(const QString& text);
    // Corner width and height of the frame's outline; 0 gives square corners.
    void set_radius(int radius);
    int radius() const { return f_radius; }

    QSize sizeHint() const override { return {167, 70}; }

signals:
    // Every change the user makes.
    void OnChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    enum Field { Day, Hour, Min, Sec, FieldCount };
    struct Column {
        QLabel* lbl = nullptr;
        TEdit* ed = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
    };

    // A value the program sets; not into the field the user is typing in.
    void set(Field f, int value);
    void showValue(Field f);
    void resetTime();
    void typed(Field f);
    // The user changed the field's text, by a key or a paste.
    void edited(Field f);
    void hold(Field f);
    void step(Field f, int delta);
    void layoutColumns();
    void applyRadius();
    void showArrows(const QToolButton* active);

    std::array<Column, FieldCount> f_cols;
    std::array<int, FieldCount> f_values{0, 12, 0, 0};
    // The field shows a value the user has not begun to type over since the click or the
    // focus that brought him there: his first digit replaces it whole.
    std::array<bool, FieldCount> f_held{true, true, true, true};
    std::array<QString, FieldCount> f_heldText; // the text it showed then
    QLabel* sep_1 = nullptr;
    QLabel* sep_2 = nullptr;
    int f_tage_stellen = 2;
    bool f_day_enabled = false;
    int f_radius = 0;
    QTimer f_repeat;
    Field f_repeatField = Hour;
    int f_repeatDelta = 0;
};
