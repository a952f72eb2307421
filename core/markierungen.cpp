/*
 * Lets the user move or resize a control by mouse, using an event filter on the control and on
 * eight handles placed around it. A press stores the grab point, each move turns the distance from
 * it into new bounds, and the release ends the drag. After every change the handles are placed
 * anew and the bounds are posted to the receiver. Handles, label and control are held by QPointer,
 * since any of them may be deleted from outside first.
 */
#include "markierungen.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Which edges each handle drags, clockwise from the top-left corner.
enum Edge : unsigned { Top = 1, Left = 2, Right = 4, Bottom = 8 };
// Indexed by handle number, in the same order as the cases of handlePos. Handle 2, for instance,
// sits at the top right and drags Right | Top; changing one order without the other makes a handle
// pull the wrong edge.
constexpr std::array<unsigned, Markierungen::kHandleCount> kEdges = {
    Top | Left, Top, Right | Top, Right | Bottom, Bottom, Left | Bottom, Left, Right,
};

// Gives the handle's top-left corner in the parent's coordinates. For a control at (100,50) sized
// 200 x 80, handle 0 lies at (98,48), handle 3 at (298,128) and handle 6 at (98,89). HandleMove
// adds the offset of 2 back for the top and left edges, so the two must change together.
QPoint handlePos(int i, const QRect& r)
{
    const int L = r.left(), T = r.top(), W = r.width(), H = r.height();
    switch (i) {
    case 0: return {L - 2, T - 2};
    case 1: return {L + W / 2, T - 2};
    case 2: return {L + W - 2, T - 2};
    case 3: return {L + W - 2, T + H - 2};
    case 4: return {L + W / 2, T + H - 2};
    case 5: return {L - 2, T + H - 2};
    case 6: return {L - 2, T + H / 2 - 1};
    default: return {L + W - 2, T + H / 2 - 1};
    }
}

void paintSolid(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    // A child widget does not fill its own background by default, so without this the palette
    // colour would not be seen.
    w->setAutoFillBackground(true);
}

} // namespace

// Komponente must not be null. Handles and label become children of its parent, so they share the
// coordinates of Komp->geometry().
Markierungen::Markierungen(QWidget* Komponente) : Komp(Komponente)
{
    QWidget* parent = Komponente->parentWidget();
    for (int i = 0; i < kHandleCount; ++i) {
        auto* p = new QWidget(parent);
        p->setObjectName(QStringLiteral("panels_%1").arg(i));
        p->setProperty("tag", i);
        p->resize(kHandleSize, kHandleSize);
        paintSolid(p, Qt::darkBlue);
        p->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        p->show();
        panels[static_cast<std::size_t>(i)] = p;
    }
    LblPos = new QLabel(parent);
    LblPos->setObjectName(QStringLiteral("LblPos"));
    LblPos->resize(kLabelWidth, kLabelHeight);
    paintSolid(LblPos, Qt::yellow);
    LblPos->hide();
    NewPos();
    Komp->installEventFilter(this);
    // The handles belong to the control: they go when it goes.
    connect(Komp, &QObject::destroyed, this, &Markierungen::freeHandles);
}

Markierungen::~Markierungen()
{
    if (Komp)
        Komp->removeEventFilter(this);
    freeHandles();
}

// May run twice, once when the control is destroyed and again in the destructor. Deleting a widget
// nulls its QPointer, and deleting a null pointer does nothing.
void Markierungen::freeHandles()
{
    for (auto& p : panels)
        delete p.data();
    delete LblPos.data();
}

void Markierungen::NewPos()
{
    if (!Komp)
        return;
    const QRect r = Komp->geometry();
    for (int i = 0; i < kHandleCount; ++i) {
        if (QWidget* p = panels[static_cast<std::size_t>(i)]) {
            p->move(handlePos(i, r));
            // Keeps the handles above the control and its siblings, where they can be grabbed.
            p->raise();
        }
    }
}

int Markierungen::handleIndex(const QWidget* w) const
{
    for (int i = 0; i < kHandleCount; ++i)
        if (panels[static_cast<std::size_t>(i)] == w)
            return i;
    return -1;
}

bool Markierungen::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !Komp)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it has to start a drag as well.
    case QEvent::MouseButtonDblClick:
        HandleDown(w, static_cast<QMouseEvent*>(event)->position().toPoint());
        // Returning true keeps the event from the widget, so the control does not react to its own
        // mouse input. Other events pass through.
        return true;
    case QEvent::MouseMove: HandleMove(w, static_cast<QMouseEvent*>(event)->position().toPoint()); return true;
    case QEvent::MouseButtonRelease: HandleUp(); return true;
    default: return false;
    }
}

void Markierungen::HandleDown(QWidget* sender, QPoint pos)
{
    FDownX = pos.x();
    FDownY = pos.y();
    FDragging = true;
    if (LblPos)
        LblPos->show();
}

void Markierungen::HandleMove(QWidget* sender, QPoint pos)
{
    if (!FDragging)
        return;
    const int X = pos.x(), Y = pos.y();
    // Mapped before the geometry changes: sender moves along with the control, and pos is relative
    // to its old place.
    const QPoint inParent = sender->mapTo(Komp->parentWidget(), pos);
    QRect r = Komp->geometry();
    const QString name = Komp->objectName();
    QString text;
    if (sender == Komp) {
        r.moveTo(r.left() + X - FDownX, r.top() + Y - FDownY);
        text = QStringLiteral("%1 [%2,%3]").arg(name).arg(r.left()).arg(r.top());
    } else {
        const int i = handleIndex(sender);
        if (i < 0)
            return;
        const unsigned edges = kEdges[static_cast<std::size_t>(i)];
        int left = r.left(), top = r.top(), width = r.width(), height = r.height();
        if (edges & Top) {
            // sender->y() + 2 is the old top edge. With top 50, height 80, a grab at 4 and the
            // mouse at 1, the top becomes 1 + 48 - 4 + 2 = 47 and the height 83, so the bottom
            // edge stays at 130.
            top = Y + sender->y() - FDownY + 2;
            height += FDownY - Y;
        }
        if (edges & Left) {
            left = X + sender->x() - FDownX + 2;
            width += FDownX - X;
        }
        // The far edges follow the mouse exactly, as the near edges do, so a
        // press without movement leaves the size alone.
        if (edges & Right)
            width += X - FDownX;
        if (edges & Bottom)
            height += Y - FDownY;
        r = QRect(left, top, width, height);
        text = QStringLiteral("%1 [%2,%3]").arg(name).arg(width).arg(height);
    }
    Komp->setGeometry(r);
    NewPos();
    if (LblPos) {
        LblPos->setText(text);
        LblPos->move(inParent.x(), inParent.y() + 20);
        LblPos->raise();
        LblPos->update();
    }
    PostPos();
}

void Markierungen::HandleUp()
{
    // A release without a preceding press on these widgets changes nothing and posts nothing.
    if (!FDragging)
        return;
    FDragging = false;
    if (LblPos)
        LblPos->hide();
    PostPos();
}

// Needs a living Komp, which eventFilter has checked before either caller runs. Each message
// carries one value, so the receiver has the full bounds only after all four.
void Markierungen::PostPos()
{
    const QRect r = Komp->geometry();
    using platform::postMessage;
    postMessage(f_hWnd, platform::WM_POSITION_MSG, PosLeft, r.left());
    postMessage(f_hWnd, platform::WM_POSITION_MSG, PosTop, r.top());
    postMessage(f_hWnd, platform::WM_POSITION_MSG, PosHeight, r.height());
    postMessage(f_hWnd, platform::WM_POSITION_MSG, PosWidth, r.width());
}
