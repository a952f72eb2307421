// The Settings dialog's file-name page: the elements of a record's file name
// chosen from a list and put in order by dragging their panels.

#include "mainwindow/config_form.h"

#include "core/logFile.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace name_prototype {

// The same strings serve as list entries, prototype items and, after a leading "p", panel object
// names, so their spelling has to match the literals compared in build_name_panels.
const QStringList elements = {QStringLiteral("Start_Date"), QStringLiteral("Start_Time"), QStringLiteral("DeviceID"),
                              QStringLiteral("SN"),         QStringLiteral("user_text_1"), QStringLiteral("user_text_2")};

// Cuts one item off the front per pass: "&SN;&DeviceID;" gives "SN", then "DeviceID". The first
// character of an item is dropped unseen, so "SN;" would give "N", and names are not checked
// against the element list.
QStringList to_selection(QString prototype)
{
    QStringList out;
    for (int end = prototype.indexOf(QLatin1Char(';')); end >= 0; end = prototype.indexOf(QLatin1Char(';'))) {
        out.append(prototype.left(end).mid(1));
        prototype.remove(0, end + 1);
    }
    return out;
}

QString from_selection(const QStringList& selected)
{
    QString out;
    for (const QString& s : selected)
        out += QLatin1Char('&') + s + QLatin1Char(';');
    return out;
}

int panel_width(const QString& text)
{
    // Eight pixels per character with a floor of 30: three characters make 24 and get 30, four
    // make 32. The floor also keeps a panel with an empty user text wide enough to grab.
    const int w = 8 * int(text.size());
    return w > 24 ? w : 30;
}

QString preview(const QStringList& texts)
{
    return texts.join(QLatin1Char('_')) + QStringLiteral(".WZ5");
}

} // namespace name_prototype

namespace {


const QColor kUser1Colour(209, 209, 233);
const QColor kUser2Colour(255, 255, 210);
const QColor kElementColour(233, 233, 233);
const QColor kDragColour(21, 180, 255);
constexpr int kPanelTop = 5;
constexpr int kPanelHeight = 21;
constexpr int kFirstLeft = 10;

// Sets both roles because a label fills its background from Window and a line edit from Base;
// without auto-fill a label would not paint its colour.
void colour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// One chosen element; its mouse events drive the dialog's drag handlers.
class ElementPanel : public QLabel {
public:
    ElementPanel(Tconfig_Form& form, QWidget* parent) : QLabel(parent), m_form(form)
    {
        setAlignment(Qt::AlignCenter);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setCursor(Qt::SizeHorCursor);
        setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            guard([&] { m_form.element_mouse_down(this, int(e->position().x())); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        guard([&] { m_form.element_mouse_move(this, int(e->position().x())); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            guard([&] { m_form.element_mouse_up(this); });
    }

private:
    // Exceptions must not leave a Qt event handler, so those derived from std::exception end here
    // as a log entry.
    template <typename F> void guard(F&& f)
    {
        try {
            f();
        } catch (const std::exception& ex) {
            TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(ex.what()));
        }
    }
    Tconfig_Form& m_form;
};

} // namespace

void Tconfig_Form::build_names_page(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    default_name_check = new QCheckBox(page);
    default_name_check->setObjectName(QStringLiteral("default_name_check"));
    l->addWidget(default_name_check);
    name_Panel = new QWidget(page);
    name_Panel->setObjectName(QStringLiteral("name_Panel"));
    l->addWidget(name_Panel);
    l->addStretch();

    auto* nl = new QGridLayout(name_Panel);
    available_lbl = new QLabel(name_Panel);
    available = new QListWidget(name_Panel);
    available->setObjectName(QStringLiteral("available"));
    available->addItems(name_prototype::elements);
    available->setToolTip(QStringLiteral("doubleclick to add or remove elements"));
    available->setFixedHeight(6 * available->sizeHintForRow(0) + 2 * available->frameWidth() + 4);
    selected = new QListWidget(name_Panel);
    selected->setObjectName(QStringLiteral("selected"));
    // Kept hidden as the store of the chosen elements and their order; the panels are what the
    // user sees.
    selected->setVisible(false);
    user_txt1_lbl = new QLabel(name_Panel);
    user_txt2_lbl = new QLabel(name_Panel);
    user_1_ed = new QLineEdit(name_Panel);
    user_1_ed->setObjectName(QStringLiteral("user_1_ed"));
    user_2_ed = new QLineEdit(name_Panel);
    user_2_ed->setObjectName(QStringLiteral("user_2_ed"));
    auto* users = new QGridLayout;
    users->addWidget(user_txt1_lbl, 0, 0);
    users->addWidget(user_1_ed, 0, 1);
    users->addWidget(user_txt2_lbl, 1, 0);
    users->addWidget(user_2_ed, 1, 1);
    users->setRowStretch(2, 1);
    nl->addWidget(available_lbl, 0, 0);
    nl->addWidget(available, 1, 0);
    nl->addLayout(users, 1, 1);
    paint = new QFrame(name_Panel);
    paint->setObjectName(QStringLiteral("paint"));
    paint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // 5 + 21 + 10 + 6 = 42 pixels: the 10 is what a panel grows by while dragged, so it is not cut
    // off at the bottom.
    paint->setMinimumHeight(kPanelTop + kPanelHeight + 10 + 6);
    paint->installEventFilter(this);
    nl->addWidget(paint, 2, 0, 1, 2);
    auto* proto_row = new QHBoxLayout;
    prototype_title_lbl = new QLabel(name_Panel);
    proto_lbl = new QLabel(name_Panel);
    proto_lbl->setObjectName(QStringLiteral("proto_lbl"));
    proto_row->addWidget(prototype_title_lbl);
    proto_row->addSpacing(20);
    proto_row->addWidget(proto_lbl, 1);
    nl->addLayout(proto_row, 3, 0, 1, 2);

    for (QLineEdit* e : {user_1_ed, user_2_ed}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] {
            // Texts set while f_loading is on do not rebuild the panels; other changes do, since
            // panel width and preview depend on the text.
            if (!f_loading)
                build_name_panels();
        });
    }
    connect(default_name_check, &QCheckBox::toggled, this, [this](bool on) { name_Panel->setVisible(!on); });
    connect(available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { toggle_element(it->text()); });
}

// A second double-click on the same entry takes it out again. New elements go to the end; deleting
// the item is what removes it from the list widget.
void Tconfig_Form::toggle_element(const QString& element)
{
    const auto found = selected->findItems(element, Qt::MatchExactly);
    if (found.isEmpty())
        selected->addItem(element);
    else
        delete found.first();
    build_name_panels();
}

void Tconfig_Form::prototype_to_selection()
{
    selected->clear();
    selected->addItems(name_prototype::to_selection(f_prototyp));
}

void Tconfig_Form::selection_to_prototype()
{
    QStringList names;
    for (int i = 0; i < selected->count(); ++i)
        names.append(selected->item(i)->text());
    f_prototyp = name_prototype::from_selection(names);
}

// Replaces the panels from the selected list, then writes that list back to f_prototyp, so a
// change of choice, order or user text ends here. Calling it during a drag ends the drag.
void Tconfig_Form::build_name_panels()
{
    // A panel may be the one whose mouse-up asked for this rebuild: it goes later.
    for (QPointer<QWidget>& p : f_panels)
        if (p) {
            p->hide();
            p->deleteLater();
        }
    f_panels.clear();
    FDragging = false;

    QStringList chosen;
    for (int i = 0; i < selected->count(); ++i)
        chosen.append(selected->item(i)->text());
    auto style_user = [this](QLineEdit* ed, bool on, const QColor& c) {
        ed->setEnabled(on);
        colour(ed, on ? c : palette().color(QPalette::Button));
    };
    style_user(user_1_ed, chosen.contains(QStringLiteral("user_text_1")), kUser1Colour);
    style_user(user_2_ed, chosen.contains(QStringLiteral("user_text_2")), kUser2Colour);

    int x = kFirstLeft;
    QStringList texts;
    for (int i = 0; i < chosen.size(); ++i) {
        const QString& element = chosen[i];
        QString text = element;
        QColor c = kElementColour;
        if (element == QLatin1String("user_text_1")) {
            text = user_1_ed->text();
            c = kUser1Colour;
        } else if (element == QLatin1String("user_text_2")) {
            text = user_2_ed->text();
            c = kUser2Colour;
        }
        auto* p = new ElementPanel(*this, paint);
        // The element name travels in the object name because the shown text may be the user's
        // own; panels_to_selection strips the "p" to get it back.
        p->setObjectName(QLatin1Char('p') + element);
        p->setProperty("tag", i);
        p->setText(text);
        colour(p, c);
        const int w = name_prototype::panel_width(text);
        p->setGeometry(x, kPanelTop, w, kPanelHeight);
        p->show();
        f_panels.emplace_back(p);
        texts.append(text);
        // With "SN" and "DeviceID" the first spans 10 to 40, the second starts at 45 and is 64
        // wide, x ends at 114 and the extension label stands at 124.
        x += w + 5;
    }
    auto* ext = new QLabel(QStringLiteral("*.WZ5"), paint);
    ext->setObjectName(QStringLiteral("ext"));
    ext->setAlignment(Qt::AlignCenter);
    ext->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    colour(ext, QColor(Qt::lightGray));
    ext->setGeometry(x + 10, kPanelTop, 40, kPanelHeight);
    ext->show();
    f_panels.emplace_back(ext);
    proto_lbl->setText(name_prototype::preview(texts));

    // QRect::right() is one less than left plus width, hence the + 1. For the two panels above
    // that gives 164, and 164 + 40 stays below 756; a longer name widens the dialog, and a shorter
    // one brings it back to 756.
    const int right = ext->geometry().right() + 1;
    resize(std::max(756, right + (right > paint->width() ? 85 : 40)), height());
    selection_to_prototype();
}

void Tconfig_Form::panels_to_selection()
{
    struct T_Name_Part {
        int left;
        bool dropped;
        QString _control_name;
    };
    // Left edges alone decide the order, read from the panels before the list is cleared. With
    // panels at 10 and 45, the first has to be dropped at 46 or beyond to change places; at 45 the
    // tie puts it first again.
    std::vector<T_Name_Part> parts;
    for (const QPointer<QWidget>& p : f_panels)
        if (p && p->objectName() != QLatin1String("ext"))
            parts.push_back({p->x(), p == f_dropped, p->objectName()});
    // On an equal left edge the panel just dropped goes first: dragged to the far
    // left it lands on the 10 pixels of the first panel and means to lead.
    std::stable_sort(parts.begin(), parts.end(), [](const T_Name_Part& a, const T_Name_Part& b) {
        return a.left != b.left ? a.left < b.left : a.dropped && !b.dropped;
    });
    // Needed for the sort only; the rebuild below schedules that panel for deletion, so the raw
    // pointer must not outlive it.
    f_dropped = nullptr;
    selected->clear();
    for (const T_Name_Part& part : parts)
        selected->addItem(part._control_name.mid(1));
    build_name_panels();
}

void Tconfig_Form::element_mouse_down(QWidget* panel, int x)
{
    FDragging = true;
    FDownX = x;
    f_panel_height = panel->height();
    panel->resize(panel->width(), f_panel_height + 10);
    colour(panel, kDragColour);
    if (auto* frame = qobject_cast<QFrame*>(panel))
        frame->setFrameShadow(QFrame::Raised);
    panel->raise();
}

void Tconfig_Form::element_mouse_move(QWidget* panel, int x)
{
    if (!FDragging)
        return;
    // x is relative to the panel, which itself moves, so its position is added and the grab offset
    // taken away: a panel at 45 grabbed at 12 with the pointer at 30 goes to 63.
    int left = panel->x() + x - FDownX;
    // Edges of 6 to 9 are kept and sort ahead of a first panel at 10; anything further left jumps
    // to 10, where the tie rule applies.
    if (left < 6)
        left = 10;
    panel->move(left, panel->y());
}

void Tconfig_Form::element_mouse_up(QWidget* panel)
{
    if (!FDragging)
        return;
    FDragging = false;
    panel->resize(panel->width(), f_panel_height);
    colour(panel, palette().color(QPalette::Button));
    // Set just before the sort, which uses it to settle ties; a click without movement passes
    // through here too and leaves the order as it was.
    f_dropped = panel;
    panels_to_selection();
}
