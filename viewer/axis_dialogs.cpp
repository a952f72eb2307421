/*
 * Three small dialogs for the viewer's charts. The axis editor works on one value axis and applies
 * a typed end to the chart at Enter; it remembers the range it was given, so Cancel can put it
 * back. The legend editor sends the chosen position to the viewer at once. The chart axis dialog
 * changes no chart itself: it collects the ends of the left and the right axis, checks the edited
 * side at each key release and both sides at OK, and leaves the values in its members for the
 * caller.
 */
#include "axis_dialogs.h"

#include "new_viewer.h"

#include "core/FormatSettings.h"
#include "core/Translator.h"
#include "core/YUtils.h"
#include "core/input_fields.h"
#include "core/tr.h"
#include "core/typed_field.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {


// Qt's widget constructors take the parent last, so the widget's own arguments, such as a caption,
// are passed on ahead of it. The parent then owns the widget.
template <class W, class... A> W* named(QWidget* parent, const char* name, A&&... args)
{
    auto* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

bool is_enter(QEvent* e)
{
    if (e->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- axis editor

Taxis_edit_form::Taxis_edit_form(Tnew_viewer_form& viewer, QWidget* parent) : QDialog(parent), f_viewer(viewer)
{
    setObjectName(QStringLiteral("axis_edit_form"));
    setWindowFlag(Qt::Tool);
    resize(248, 166);
    auto* g = new QGridLayout(this);
    max_lbl = named<QLabel>(this, "max_lbl", QStringLiteral("Max"));
    min_lbl = named<QLabel>(this, "min_lbl", QStringLiteral("Min"));
    max_ed = named<QLineEdit>(this, "max_ed");
    min_ed = named<QLineEdit>(this, "min_ed");
    ok_btn = named<QPushButton>(this, "ok_btn", QStringLiteral("OK"));
    cancel_btn = named<QPushButton>(this, "cancel_btn", QStringLiteral("Cancel"));
    // As auto default buttons these would be clicked by QDialog when Enter is pressed in a field,
    // where Enter is meant to apply the value and leave the editor open.
    ok_btn->setAutoDefault(false);
    cancel_btn->setAutoDefault(false);
    g->addWidget(max_lbl, 0, 0);
    g->addWidget(max_ed, 0, 1);
    g->addWidget(min_lbl, 1, 0);
    g->addWidget(min_ed, 1, 1);
    g->addWidget(ok_btn, 2, 0);
    g->addWidget(cancel_btn, 2, 1);
    for (QLineEdit* e : {max_ed, min_ed}) {
        input_fields::attach(e, input_fields::signed_decimal_KeyPress);
        e->installEventFilter(this);
    }
    connect(ok_btn, &QPushButton::clicked, this, [this] { ok_btnClick(); });
    connect(cancel_btn, &QPushButton::clicked, this, [this] { cancel_btnClick(); });
}

QString Taxis_edit_form::field_name(const QLineEdit* edit) const
{
    return windowTitle() + QLatin1Char(' ') + (edit == max_ed ? max_lbl : min_lbl)->text();
}

void Taxis_edit_form::refused(const std::exception& e)
{
    platform::messageBox(this, windowTitle(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
}

void Taxis_edit_form::ok_btnClick()
{
    // The caller applies both ends after OK: an end that cannot be read keeps the editor open.
    try {
        // Called for their effect: each getter reads its text into its member and throws when it
        // cannot. If the maximum is readable and the minimum is not, the new maximum is already
        // stored, but the dialog stays open.
        _maximum();
        _minimum();
    } catch (const EConvertError& e) {
        refused(e);
        return;
    }
    accept();
}

void Taxis_edit_form::_title(const QString& t)
{
    setWindowTitle(t);
}

// Goes through show_values, which rewrites both texts and takes the present pair as the range
// Cancel returns to. Set both ends before the user types: a later call drops typed text and
// forgets that something was applied.
void Taxis_edit_form::_minimum(double v)
{
    f_minimum = v;
    show_values();
}

void Taxis_edit_form::_maximum(double v)
{
    f_maximum = v;
    show_values();
}

// An empty field leaves the last value standing; text that is no number throws, with the field
// named, and leaves f_minimum as it was.
double Taxis_edit_form::_minimum()
{
    if (!min_ed->text().isEmpty())
        f_minimum = EditNumberOf(field_name(min_ed), min_ed->text());
    return f_minimum;
}

double Taxis_edit_form::_maximum()
{
    if (!max_ed->text().isEmpty())
        f_maximum = EditNumberOf(field_name(max_ed), max_ed->text());
    return f_maximum;
}

// Starts a new round of editing: with f_edited cleared, Cancel has nothing to undo until Enter is
// released in a field. The getters later read these texts back, so the caller receives the numbers
// with the decimals shown here.
void Taxis_edit_form::show_values()
{
    max_ed->setText(FloatToStrFixed(f_maximum, 12, f_digits));
    min_ed->setText(FloatToStrFixed(f_minimum, 12, f_digits));
    f_edited = false;
    store_minimum = f_minimum;
    store_maximum = f_maximum;
}

void Taxis_edit_form::showEvent(QShowEvent* e)
{
    max_lbl->setText(tr_("Max", "Max"));
    min_lbl->setText(tr_("Min", "Min"));
    ok_btn->setText(tr_("OK", "OK"));
    cancel_btn->setText(tr_("cancel", "Cancel"));
    QDialog::showEvent(e);
}

// Applies one end to the chart when Enter is released in its field, without closing the editor.
// Other events, also other keys in the fields, go to QDialog. The catch is needed because an
// exception must not pass through Qt's event delivery.
bool Taxis_edit_form::eventFilter(QObject* o, QEvent* e)
{
    if (!is_enter(e) || (o != max_ed && o != min_ed))
        return QDialog::eventFilter(o, e);
    try {
        f_edited = true;
        auto* edit = static_cast<QLineEdit*>(o);
        // The other end refused stays refused: the axis is not drawn past it.
        typed_field::Fields({max_ed, min_ed}, [this](const QLineEdit* e) { return field_name(e); }).check();
        if (edit->text().isEmpty())
            return true;
        const double v = EditNumberOf(field_name(edit), edit->text());
        // An f_kind outside 0 to 2 is pulled to the nearest axis, so 5 gives 2 and -1 gives 0;
        // cancel_btnClick does the same and so restores the axis changed here.
        const auto axis = viewer::ValueAxis(std::clamp(f_kind, 0, 2));
        if (o == max_ed) {
            f_maximum = v;
            f_viewer.set_axis_max(axis, v);
        } else {
            f_minimum = v;
            f_viewer.set_axis_min(axis, v);
        }
    } catch (const std::exception& e) {
        // A number that cannot be read applies nothing, and the user is told why.
        refused(e);
    }
    return true;
}

void Taxis_edit_form::cancel_btnClick()
{
    // The range as it was is put back as a whole, whatever was applied since.
    if (f_edited)
        f_viewer.set_axis_range(viewer::ValueAxis(std::clamp(f_kind, 0, 2)), store_minimum, store_maximum);
    reject();
}

// ---------------------------------------------------------------- legend editor

Tlegend_editor_frm::Tlegend_editor_frm(Tnew_viewer_form& viewer, QWidget* parent) : QDialog(parent), f_viewer(viewer)
{
    setObjectName(QStringLiteral("legend_editor_frm"));
    setWindowFlag(Qt::Tool);
    resize(170, 155);
    auto* panel = named<QWidget>(this, "legend_pos_panel");
    auto* g = new QGridLayout(panel);
    above = named<QCheckBox>(panel, "above");
    right_chk = named<QCheckBox>(panel, "right_chk");
    left_chk = named<QCheckBox>(panel, "left_chk");
    below = named<QCheckBox>(panel, "below");
    auto* image = named<QLabel>(panel, "Image1", QStringLiteral("\u25A6"));
    image->setAlignment(Qt::AlignCenter);
    g->addWidget(above, 0, 1, Qt::AlignCenter);
    g->addWidget(left_chk, 1, 0);
    g->addWidget(image, 1, 1);
    g->addWidget(right_chk, 1, 2);
    g->addWidget(below, 2, 1, Qt::AlignCenter);
    close_btn = named<QPushButton>(this, "close_btn", QStringLiteral("Close"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(close_btn);
    for (QCheckBox* b : {above, right_chk, left_chk, below})
        connect(b, &QCheckBox::toggled, this, [this, b] { box_click(b); });
    connect(close_btn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tlegend_editor_frm::showEvent(QShowEvent* e)
{
    close_btn->setText(tr_("Close", "Close"));
    // The order is the viewer's numbering, 0 right, 1 below, 2 left, 3 above, and must match the
    // numbers in box_click. A box newly ticked here runs box_click, which clears the others and
    // sends the same position back. A position outside 0 to 3 changes no box.
    const std::array<QCheckBox*, 4> by_position{right_chk, below, left_chk, above};
    const int pos = f_viewer._legend_position();
    if (pos >= 0 && pos < 4)
        by_position[std::size_t(pos)]->setChecked(true);
    QDialog::showEvent(e);
}

// Ticking below while right is ticked: the outer call clears the others, right's own toggle
// arrives here with f_wait set and the box unticked, so it does nothing, and the outer call then
// sends 1 to the viewer.
void Tlegend_editor_frm::box_click(QCheckBox* box)
{
    if (!f_wait)
        toggle_other_positions(box);
    if (box->isChecked()) {
        const int number = box == right_chk ? 0 : box == below ? 1 : box == left_chk ? 2 : 3;
        f_viewer._legend_position(number);
    }
}

// f_wait stays set while the other boxes change; without it each of them would in turn switch the
// remaining boxes, the clicked one included.
void Tlegend_editor_frm::toggle_other_positions(QCheckBox* box)
{
    f_wait = true;
    for (QCheckBox* other : {above, right_chk, left_chk, below})
        if (other != box)
            other->setChecked(!box->isChecked());
    f_wait = false;
}

// ---------------------------------------------------------------- chart axis dialog

Tchart_axis_form::Tchart_axis_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("chart_axis_form"));
    setWindowTitle(QStringLiteral("Chart Axis"));
    resize(303, 190);
    auto* g = new QGridLayout(this);
    Left_axis_lbl = named<QLabel>(this, "Left_axis_lbl", QStringLiteral("Left Axis"));
    Right_axis_lbl = named<QLabel>(this, "Right_axis_lbl", QStringLiteral("Right Axis"));
    for (QLabel* l : {Left_axis_lbl, Right_axis_lbl}) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
    }
    max_left_lbl = named<QLabel>(this, "max_left_lbl", QStringLiteral("Max"));
    max_right_lbl = named<QLabel>(this, "max_right_lbl", QStringLiteral("Max"));
    min_left_lbl = named<QLabel>(this, "min_left_lbl", QStringLiteral("Min"));
    min_right_lbl = named<QLabel>(this, "min_right_lbl", QStringLiteral("Min"));
    warn_l = named<QLabel>(this, "warn_l", QStringLiteral("MAX <= MIN !"));
    warn_r = named<QLabel>(this, "warn_r", QStringLiteral("MAX <= MIN !"));
    for (QLabel* w : {warn_l, warn_r}) {
        w->setWordWrap(true);
        w->setStyleSheet(QStringLiteral("background-color: #FFFF80"));
        w->setVisible(false);
    }
    left_max_ed = named<QLineEdit>(this, "left_max_ed");
    left_min_ed = named<QLineEdit>(this, "left_min_ed");
    right_max_ed = named<QLineEdit>(this, "right_max_ed");
    right_min_ed = named<QLineEdit>(this, "right_min_ed");
    OK_BTN = named<QPushButton>(this, "OK_BTN", QStringLiteral("OK"));
    cancel_btn = named<QPushButton>(this, "cancel_btn", QStringLiteral("Cancel"));
    OK_BTN->setAutoDefault(false);
    cancel_btn->setAutoDefault(false);
    g->addWidget(Left_axis_lbl, 0, 0, 1, 2);
    g->addWidget(Right_axis_lbl, 0, 2, 1, 2);
    g->addWidget(max_left_lbl, 1, 0);
    g->addWidget(left_max_ed, 1, 1);
    g->addWidget(max_right_lbl, 1, 2);
    g->addWidget(right_max_ed, 1, 3);
    g->addWidget(min_left_lbl, 2, 0);
    g->addWidget(left_min_ed, 2, 1);
    g->addWidget(min_right_lbl, 2, 2);
    g->addWidget(right_min_ed, 2, 3);
    g->addWidget(warn_l, 3, 0, 1, 2);
    g->addWidget(warn_r, 3, 2, 1, 2);
    g->addWidget(OK_BTN, 4, 1);
    g->addWidget(cancel_btn, 4, 3);
    for (QLineEdit* e : {left_max_ed, left_min_ed, right_max_ed, right_min_ed}) {
        input_fields::attach(e, input_fields::signed_decimal_KeyPress);
        e->installEventFilter(this);
    }
    connect(OK_BTN, &QPushButton::clicked, this, [this] { OK_BTNClick(); });
    connect(cancel_btn, &QPushButton::clicked, this, &QDialog::reject);
}

// Stores the value and shows it. Setting the text releases no key, so no check runs and no warning
// appears until the user types or presses OK; the other three setters work alike.
void Tchart_axis_form::_l_min(double v)
{
    f_l_min = v;
    left_min_ed->setText(FloatToStr(v));
}

void Tchart_axis_form::_l_max(double v)
{
    f_l_max = v;
    left_max_ed->setText(FloatToStr(v));
}

void Tchart_axis_form::_r_min(double v)
{
    f_r_min = v;
    right_min_ed->setText(FloatToStr(v));
}

void Tchart_axis_form::_r_max(double v)
{
    f_r_max = v;
    right_max_ed->setText(FloatToStr(v));
}

// Switches the right side's labels and fields; OK_BTNClick uses the flag to pass over problems on
// a side the user cannot edit.
void Tchart_axis_form::_has_right_axis(bool on)
{
    f_has_right_axis = on;
    for (QWidget* w : std::initializer_list<QWidget*>{Right_axis_lbl, max_right_lbl, min_right_lbl, right_max_ed,
                                                      right_min_ed})
        w->setEnabled(on);
}

// Reads one axis from its texts into the members and returns what is wrong, or an empty string.
// The minimum comes first and the first unreadable end stops the reading: with 2 and x the minimum
// becomes 2, the maximum keeps its old value and the message names the maximum.
QString Tchart_axis_form::axis_problem(bool left)
{
    // The text stays as typed: a field that cannot be read keeps its value and is named.
    const QLabel* axis = left ? Left_axis_lbl : Right_axis_lbl;
    const struct {
        QLineEdit* edit;
        double& field;
        const QLabel* label;
    } ends[] = {{left ? left_min_ed : right_min_ed, left ? f_l_min : f_r_min, left ? min_left_lbl : min_right_lbl},
                {left ? left_max_ed : right_max_ed, left ? f_l_max : f_r_max, left ? max_left_lbl : max_right_lbl}};
    for (const auto& end : ends) {
        if (const std::optional<double> v = EditValue(end.edit->text()))
            end.field = *v;
        else
            return EditRefusal(axis->text() + QLatin1Char(' ') + end.label->text(), end.edit->text());
    }
    // Equal ends are refused too: 5 and 5 gives the warning, 4.9 and 5 passes.
    return ends[0].field < ends[1].field ? QString() : QStringLiteral("MAX <= MIN !");
}

bool Tchart_axis_form::check_left_axis()
{
    return axis_problem(true).isEmpty();
}

bool Tchart_axis_form::check_right_axis()
{
    return axis_problem(false).isEmpty();
}

// Checks the edited side at each key release in one of the four fields; by the release the text
// already holds the typed character, which it would not yet at the press.
bool Tchart_axis_form::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(o, e);
    const bool left = o == left_min_ed || o == left_max_ed;
    const bool right = o == right_min_ed || o == right_max_ed;
    if (!left && !right)
        return QDialog::eventFilter(o, e);
    const QString problem = axis_problem(left);
    QLabel* warn = left ? warn_l : warn_r;
    warn->setText(problem);
    warn->setVisible(!problem.isEmpty());
    OK_BTN->setEnabled(problem.isEmpty());
    if (is_enter(e) && OK_BTN->isEnabled())
        OK_BTN->click();
    return true;
}

void Tchart_axis_form::OK_BTNClick()
{
    // The caller takes all four values after OK: one that cannot be read keeps the dialog open.
    for (const bool left : {true, false})
        if (const QString problem = axis_problem(left); !problem.isEmpty() && (left || f_has_right_axis)) {
            // The left axis counts in any case, the right one only when there is one. The first
            // problem is shown and ends the check, so problems on both sides are reported one
            // after the other.
            platform::messageBox(this, windowTitle(), problem, platform::PromptIcon::Error);
            return;
        }
    accept();
}
