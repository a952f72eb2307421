// Files dropped from the desktop: local files reach the viewer in order,
// anything else is refused, and only the main window's client area takes them.

#include "main_fixture.h"

#include "mainwindow/drop_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

using namespace mwtest;

// The result has no parent, so the caller owns it, and the tests hold it in a unique_ptr. The drag
// events only borrow the pointer, so it must outlive each send.
QMimeData* urls(const QList<QUrl>& list)
{
    auto* data = new QMimeData;
    data->setUrls(list);
    return data;
}

// sendEvent delivers before it returns, so the handler's verdict can be read from the event.
// Acceptance alone is not enough: copy and move are both offered, and the handler must settle on
// copy, since a move could let the drag's source remove the original.
bool enter(QWidget* w, const QMimeData* data, QPoint at = {5, 5})
{
    QDragEnterEvent e(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted() && e.dropAction() == Qt::CopyAction;
}

bool over(QWidget* w, const QMimeData* data, QPoint at)
{
    QDragMoveEvent e(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

bool drop(QWidget* w, const QMimeData* data, QPoint at = {5, 5})
{
    QDropEvent e(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

TEST_F(MainWindowTest, DroppedLocalFilesReachTheViewerInOrder)
{
    start();
    std::vector<QStringList> handed;
    // Each call adds one entry, so a size of 1 shows that the three files came together.
    w->links.viewer_drag_drop = [&](const QStringList& files) { handed.push_back(files); };
    // 6 + 300 + 8 = 314 characters with a space in the file name, which a fixed-size buffer or a
    // split at spaces would spoil.
    const QString longName = "/data/" + QString(300, QLatin1Char('x')) + "/a b.WZ5";
    std::unique_ptr<QMimeData> files(
        urls({QUrl::fromLocalFile("/data/one.WZ5"), QUrl::fromLocalFile(longName), QUrl::fromLocalFile("/x/3.EJU")}));
    EXPECT_TRUE(enter(w.get(), files.get()));
    EXPECT_TRUE(drop(w.get(), files.get()));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], QStringList({"/data/one.WZ5", longName, "/x/3.EJU"})) << "no path is cut short";
    EXPECT_EQ(w->drag_drop_list, handed[0]);
    close();
}

TEST_F(MainWindowTest, TextAndRemoteUrlsAreRefused)
{
    start();
    int calls = 0;
    w->links.viewer_drag_drop = [&](const QStringList&) { ++calls; };
    // Looks like a local path but is plain text, with no URL in the data.
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("/data/one.WZ5");
    std::unique_ptr<QMimeData> remote(urls({QUrl("https://example.org/a.WZ5"), QUrl("smb://host/share/b.WZ5")}));
    // The drop is sent even after the refused enter, so it must be refused on its own account.
    for (const QMimeData* data : {text.get(), remote.get()}) {
        EXPECT_FALSE(enter(w.get(), data));
        EXPECT_FALSE(drop(w.get(), data));
    }
    EXPECT_EQ(calls, 0);

    // A mixed drag keeps only its local files.
    std::unique_ptr<QMimeData> mixed(urls({QUrl("https://example.org/a.WZ5"), QUrl::fromLocalFile("/l/b.WZ5")}));
    EXPECT_EQ(TOleDragDrop::dropped_files(mixed.get()), QStringList{"/l/b.WZ5"});
    close();
}

TEST(DropTarget, AnotherWindowTakesDropsOnlyOverTheMainClientArea)
{
    QWidget mainWindow;
    // Both windows share an origin but differ in size: (10, 10) in the viewer lies over the main
    // window, while (450, 350) is beyond its 200 x 150.
    mainWindow.setGeometry(100, 100, 200, 150);
    QWidget viewer;
    viewer.setGeometry(100, 100, 500, 400);
    QStringList got;
    new TOleDragDrop(&viewer, &mainWindow, [&](const QStringList& f) { got = f; });
    mainWindow.show();
    viewer.show();
    std::unique_ptr<QMimeData> files(urls({QUrl::fromLocalFile("/a.WZ5")}));
    EXPECT_TRUE(enter(&viewer, files.get()));
    EXPECT_TRUE(over(&viewer, files.get(), {10, 10}));
    EXPECT_FALSE(over(&viewer, files.get(), {450, 350}));
    // Uses the default point (5, 5), back over the main window, so the refused move before it must
    // not linger.
    EXPECT_TRUE(drop(&viewer, files.get()));
    EXPECT_EQ(got, QStringList{"/a.WZ5"});
}

} // namespace
