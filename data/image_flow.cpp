/*
 * Loads picture files and lays them out as a scrolling row of thumbnails linked to one large
 * label. A path goes through picture_file and read_picture into a T_IMG, which keeps the decoded
 * image beside the picture's natural size. Adding to, removing from or clearing the list changes
 * no widget: paint_list must run afterwards, as it builds the thumbnails and gives each its list
 * index as the property "tag". Mouse input arrives in eventFilter, which passes it to
 * thumbnailEvent or backgroundEvent; a click on a thumbnail goes on through showThumbnail to
 * set_act_index, which updates the current index and the label.
 */
#include "image_flow.h"

#include "platform/user_file.h"

#include <QEnterEvent>
#include <QFile>
#include <QImageReader>

#include <optional>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

// One thumbnail: the picture stretched over the control, or drawn at its
// natural size at the top left when it needs no shrinking.
class Thumbnail : public QWidget {
public:
    Thumbnail(QWidget* parent, QPixmap picture, bool stretched)
        : QWidget(parent), m_picture(std::move(picture)), m_stretched(stretched)
    {
    }
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A picture whose file is gone is an empty frame, to be seen, picked and removed.
        if (m_picture.isNull()) {
            p.setPen(Qt::gray);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        }
        // The stretched kind is scaled to the current rectangle, so it grows with the control
        // under the mouse; the other kind keeps its size and only gains empty room at the right
        // and below.
        if (m_stretched)
            p.drawPixmap(rect(), m_picture);
        else
            p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    bool m_stretched;
};

// A picture file opened without waiting, so a named pipe never holds the window; nothing
// for what is no plain file.
std::unique_ptr<QFile> picture_file(const QString& path)
{
    const int fd = platform::openPlainFile(path, nullptr);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    // After a successful open, AutoCloseHandle makes the QFile close the descriptor. When the open
    // fails the descriptor still belongs to this function, so it is closed by hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace

namespace {
// The picture at `path` as the window shows it, and its natural size; nothing when the
// file is no plain file or its data cannot be read (a picture cut after its header).
struct ReadPicture {
    QImage image;
    QSize natural;
};
std::optional<ReadPicture> read_picture(const QString& path)
{
    // The reader keeps only a pointer to the device, so `file` has to live until the read is done.
    const std::unique_ptr<QFile> file = picture_file(path);
    if (!file)
        return std::nullopt;
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    // Asked for before any pixel is decoded: 4000 x 3000 is then read as 2048 x 1536, while the
    // returned natural size stays 4000 x 3000. A format that gives no size in advance is read
    // unscaled, and the decoded image supplies the size.
    const QSize natural = reader.size();
    // A camera picture of many megapixels is read at a size the window can
    // show, so it neither exceeds the reader's memory limit nor fills the memory.
    if (natural.isValid() && (natural.width() > T_IMG::kMaxReadSide || natural.height() > T_IMG::kMaxReadSide))
        reader.setScaledSize(natural.scaled(T_IMG::kMaxReadSide, T_IMG::kMaxReadSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    return ReadPicture{image, natural.isValid() ? natural : image.size()};
}
} // namespace

// The path is kept even when the read fails, so the entry can still be listed and removed by name.
// Image and size then stay as they were, which is null and 0 x 0 in a fresh object.
void T_IMG::set_name(const QString& name)
{
    f_name = name;
    if (const std::optional<ReadPicture> picture = read_picture(name)) {
        f_image = picture->image;
        f_width = picture->natural.width();
        f_height = picture->natural.height();
    }
}

// Decodes the whole picture and drops it, so a call costs about as much as loading it.
bool T_IMG::is_picture(const QString& path)
{
    return read_picture(path).has_value();
}

T_ImageFlow::T_ImageFlow(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("a_image_flow"));
    f_scrollBox = new QScrollArea(this);
    f_scrollBox->setObjectName(QStringLiteral("f_scrollBox"));
    // The content keeps the size paint_list gives it instead of being fitted to the viewport;
    // without that there would be nothing to scroll.
    f_scrollBox->setWidgetResizable(false);
    QPalette pal = f_scrollBox->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    f_scrollBox->setPalette(pal);
    f_scrollBox->viewport()->setPalette(pal);
    f_scrollBox->viewport()->setAutoFillBackground(true);
    f_content = new QWidget;
    f_content->setPalette(pal);
    f_content->setAutoFillBackground(true);
    f_content->resize(0, 0);
    // The scroll area takes ownership of f_content here, so no delete is needed.
    f_scrollBox->setWidget(f_content);
    f_content->installEventFilter(this);
    // The viewport is watched too, for presses beside or below the content.
    f_scrollBox->viewport()->installEventFilter(this);
    if (AOwner) {
        AOwner->installEventFilter(this);
        fitOwner();
    }
    show();
}

void T_ImageFlow::fitOwner()
{
    setGeometry(parentWidget()->rect());
    // Also while hidden, when no resize event arrives yet.
    f_scrollBox->setGeometry(rect());
}

T_ImageFlow::~T_ImageFlow() = default;

void T_ImageFlow::resizeEvent(QResizeEvent*)
{
    f_scrollBox->setGeometry(rect());
}

// Takes ownership. A null pointer is ignored, so each entry holds a picture object and paint_list
// can dereference img(i) for every index below count().
void T_ImageFlow::add_img(std::unique_ptr<T_IMG> a_img)
{
    if (!a_img)
        return;
    QString name = a_img->_name();
    f_img_list.emplace_back(std::move(name), std::move(a_img));
}

// Later entries move down by one index, while the existing thumbnails keep their old tags and
// f_act_index its old value until paint_list runs.
void T_ImageFlow::remove_img_by_name(const QString& a_name)
{
    for (auto it = f_img_list.begin(); it != f_img_list.end(); ++it) {
        if (it->second->_name() == a_name) {
            f_img_list.erase(it);
            return;
        }
    }
}

const T_IMG* T_ImageFlow::img(int ind) const
{
    if (ind < 0 || ind >= count())
        return nullptr;
    return f_img_list[static_cast<std::size_t>(ind)].second.get();
}

QString T_ImageFlow::get_name(int ind) const
{
    const T_IMG* i = img(ind);
    return i ? i->_name() : QString();
}

void T_ImageFlow::clean_list()
{
    f_img_list.clear();
}

// Relies on f_content having no direct children but thumbnails. They come in order of creation,
// which in paint_list is the list order.
QList<QWidget*> T_ImageFlow::thumbnails() const
{
    return f_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void T_ImageFlow::paint_list()
{
    // The old thumbnails are deleted at once, so this must not be called while one of them is
    // still handling an event.
    const QList<QWidget*> old = thumbnails();
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        delete *it;

    // A box 136 high gives thumbnails 100 high; a box lower than 36 gives 0 instead of a negative
    // height.
    const int thumbHeight = std::max(0, f_scrollBox->height() - kHeightAllowance);
    int x = kMargin;
    for (int i = 0; i < count(); ++i) {
        const T_IMG& picture = *img(i);
        const bool shrink = thumbHeight < picture._height();
        const bool empty = picture._image().isNull();
        // At thumbnail height 100, a 400 x 200 picture becomes 400 * 100 / 200 = 200 wide, an 80 x
        // 60 one keeps its 80, and an entry without image gets a square frame of 100. Shrinking
        // requires a height above thumbHeight, which is at least 0, so the divisor is never zero.
        const int width =
            empty    ? thumbHeight
            : shrink ? static_cast<int>(std::nearbyint(double(picture._width()) * thumbHeight / picture._height()))
                     : picture._width();
        auto* thumb = new Thumbnail(f_content, QPixmap::fromImage(picture._image()), shrink);
        thumb->setProperty("tag", i);
        thumb->setCursor(Qt::PointingHandCursor);
        thumb->setGeometry(x, kMargin, width, thumbHeight);
        thumb->installEventFilter(this);
        thumb->show();
        x += width + kMargin;
    }
    // The right margin is already in x: one thumbnail 200 wide leaves it at 8 + 200 + 8 = 216.
    f_content->resize(x, kMargin + thumbHeight);
    // For an empty list this sets the index to -1 and clears the monitor.
    set_act_index(0);
}

void T_ImageFlow::set_act_index(int index)
{
    const T_IMG* picture = img(index);
    // The index is updated even without a monitor; f_monitor also turns null by itself when the
    // label is destroyed.
    f_act_index = picture ? index : -1;
    if (!f_monitor)
        return;
    if (picture)
        f_monitor->setPixmap(QPixmap::fromImage(picture->_image()));
    else
        f_monitor->clear();
    f_monitor->adjustSize();
}

bool T_ImageFlow::eventFilter(QObject* watched, QEvent* event)
{
    // The owner's events are only observed: returning false lets it handle its own resize as
    // usual.
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            fitOwner();
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    // A thumbnail is a direct child of f_content, whereas the parent of f_content is the viewport,
    // so f_content itself falls through to the background test.
    if (w->parentWidget() == f_content)
        return thumbnailEvent(w, event);
    if (w == f_content || w == f_scrollBox->viewport())
        return backgroundEvent(w, event);
    return false;
}

bool T_ImageFlow::thumbnailEvent(QWidget* thumb, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        f_hovered = thumb;
        // One saved rectangle is enough, as one thumbnail is hovered at a time. 100 x 100 at (8,
        // 8) grows to 112 x 112 at (2, 2); the growth of 6 stays below the margin of 8, so the
        // neighbours are not covered.
        f_orig = thumb->geometry();
        thumb->setGeometry(f_orig.adjusted(-kHoverGrowth, -kHoverGrowth, kHoverGrowth, kHoverGrowth));
        return false;
    case QEvent::Leave:
        // f_orig belongs to the thumbnail entered last, so no other one may be given that
        // rectangle.
        if (f_hovered == thumb)
            thumb->setGeometry(f_orig);
        f_hovered = nullptr;
        return false;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Qt keeps sending the mouse to the pressed widget, so a release can lie outside it; a
        // press dragged away from the thumbnail selects nothing.
        if (me->button() == Qt::LeftButton && thumb->rect().contains(me->position().toPoint()))
            showThumbnail(thumb);
        return true;
    }
    // A press on a thumbnail is no drag of the strip.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return true;
    default: return false;
    }
}

void T_ImageFlow::showThumbnail(QWidget* thumb)
{
    set_act_index(thumb->property("tag").toInt());
    if (!f_monitor)
        return;
    // The nearest scroll area around the monitor returns to its top left corner, so a new picture
    // does not open at the scroll position of the last one. Without such an area nothing is
    // scrolled.
    for (QWidget* p = f_monitor->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            area->horizontalScrollBar()->setValue(0);
            area->verticalScrollBar()->setValue(0);
            return;
        }
    }
}

bool T_ImageFlow::backgroundEvent(QWidget* w, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    // The box's own coordinates, which stay put while the thumbnails scroll.
    const QPoint p = w->mapTo(f_scrollBox->viewport(), me->position().toPoint());
    if (type == QEvent::MouseButtonPress) {
        xs = p.x();
        ys = p.y();
        f_pressed = true;
    } else if (type == QEvent::MouseMove) {
        if (me->buttons() == Qt::LeftButton && me->modifiers() == Qt::NoModifier)
            scrollBy(p);
    } else if (f_pressed) {
        // Only a release that follows a press seen here may scroll, since xs and ys would
        // otherwise come from an earlier drag.
        scrollBy(p);
        f_pressed = false;
    }
    return true;
}

void T_ImageFlow::scrollBy(QPoint viewportPos)
{
    // A pointer 30 pixels to the left of the press gives dx = 30 and raises the horizontal value,
    // so the strip moves left with the mouse. The scroll bars keep the values within their range.
    dx = xs - viewportPos.x();
    dy = ys - viewportPos.y();
    QScrollBar* v = f_scrollBox->verticalScrollBar();
    QScrollBar* h = f_scrollBox->horizontalScrollBar();
    v->setValue(v->value() + dy);
    h->setValue(h->value() + dx);
}
