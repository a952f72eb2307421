#pragma once
// The small dialogs that scale charts: the viewer's axis editor, its legend
// editor, and the general "Chart Axis" dialog for a left and an optional
// right value range.

#include <QDialog>

#include <exception>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tnew_viewer_form;

// Edits minimum and maximum of one viewer axis (0 left, 1 right, 2 second
// right); Enter applies a value at once, Cancel restores the range shown
// when the values were last set from outside.
class Taxis_edit_form : public QDialog {
    Q_OBJECT
public:
    Taxis_edit_form(Tnew_viewer_form& viewer, QWidget* parent = nullptr);

    void _title(const QString& t);
    int _kind() const { return f_kind; }
    void _kind(int k) { f_kind = k; }
    void _digits(int d) { f_digits = d; }
    void _minimum(double v);
    void _maximum(double v);
    double _minimum();
    double _maximum();
    void show_values();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cancel_btnClick();
    void ok_btnClick();
    // "Left Axis Max": the editor's title and the edit's caption, as a refusal names the field.
    QString field_name(const QLineEdit* edit) const;
    void refused(const std::exception& e);

    Tnew_viewer_form& f_viewer;
    QLabel* max_lbl;
    QLabel* min_lbl;
    QLineEdit* max_ed;
    QLineEdit* min_ed;
    QPushButton* ok_btn;
    QPushButton* cancel_btn;
    int f_kind = 0;
    int f_digits = 3;
    double f_minimum = 0, f_maximum = 1;
    double store_minimum = 0, store_maximum = 1;
    bool f_edited = false;
};

// Four boxes around a picture of a chart choose the legend's side.
class Tlegend_editor_frm : public QDialog {
    Q_OBJECT
public:
    Tlegend_editor_frm(Tnew_viewer_form& viewer, QWidget* parent = nullptr);
    void toggle_other_positions(QCheckBox* box);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void box_click(QCheckBox* box);

    Tnew_viewer_form& f_viewer;
    // In panel order: above, right_chk, left_chk, below.
    QCheckBox* above;
    QCheckBox* right_chk;
    QCheckBox* left_chk;
    QCheckBox* below;
    QPushButton* close_btn;
    bool f_wait = false;
};

class Tchart_axis_form : public QDialog {
    Q_OBJECT
public:
    explicit Tchart_axis_form(QWidget* parent = nullptr);

    double _l_min() const { return f_l_min; }
    double _l_max() const { return f_l_max; }
    double _r_min() const { return f_r_min; }
    double _r_max() const { return f_r_max; }
    void _l_min(double v);
    void _l_max(double v);
    void _r_min(double v);
    void _r_max(double v);
    bool _has_right_axis() const { return f_has_right_axis; }
    void _has_right_axis(bool on);
    bool check_left_axis();
    bool check_right_axis();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void OK_BTNClick();
    // Reads one axis's edits into its fields: why they cannot be taken (a field that cannot be
    // read, by name, or "MAX <= MIN !"), or nothing when they can.
    QString axis_problem(bool left);

    QLabel* Left_axis_lbl;
    QLabel* Right_axis_lbl;
    QLabel* max_left_lbl;
    QLabel* max_right_lbl;
    QLabel* min_left_lbl;
    QLabel* min_right_lbl;
    QLabel* warn_l;
    QLabel* warn_r;
    QLineEdit* left_max_ed;
    QLineEdit* left_min_ed;
    QLineEdit* right_max_ed;
    QLineEdit* right_min_ed;
    QPushButton* OK_BTN;
    QPushButton* cancel_btn;
    double f_l_min = 0, f_l_max = 1, f_r_min = 0, f_r_max = 1;
    bool f_has_right_axis = true;
};
