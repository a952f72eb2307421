// Every page of the main window, at the default size and at the minimum,
// shows each of its controls whole: inside its parent, no smaller than its
// text needs, and not covering a neighbour.

#include "main_fixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using mwtest::MainWindowTest;

// Named controls only: the parts Qt builds inside a control are its own business.
bool checked(const QWidget* w)
{
    return w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

bool in_scroll_view(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    return p && p->objectName() == QLatin1String("qt_scrollarea_viewport");
}

// A control of a compound control (a spin box's edit, a plot's parts) is not laid out by the page.
bool inside_compound(const QWidget* w, const QWidget* page)
{
    if (qobject_cast<const QTabBar*>(w->parentWidget()))
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
            return true;
    return false;
}

QString where(const QWidget* w)
{
    return w->objectName() + QStringLiteral(" [") + QString::number(w->x()) + QLatin1Char(',') +
           QString::number(w->y()) + QLatin1Char(' ') + QString::number(w->width()) + QLatin1Char('x') +
           QString::number(w->height()) + QLatin1Char(']');
}

QStringList faults_of(QWidget* page)
{
    QStringList out;
    QList<QWidget*> all = page->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!checked(w) || inside_compound(w, page))
            continue;
        QWidget* parent = w->parentWidget();
        if (!in_scroll_view(w) && !parent->rect().contains(w->geometry()))
            out << where(w) + QStringLiteral(" leaves ") + where(parent);
        // A size the window sets on purpose (the small arrow buttons, "...") is its own.
        const bool wraps = qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->wordWrap();
        const bool fixedWidth = w->minimumWidth() == w->maximumWidth();
        const bool fixedHeight = w->minimumHeight() == w->maximumHeight();
        const auto* tool = qobject_cast<QToolButton*>(w);
        if (tool && (tool->arrowType() != Qt::NoArrow || tool->text().isEmpty()))
            continue; // a picture button needs no room for a text
        if ((qobject_cast<QAbstractButton*>(w) || (qobject_cast<QLabel*>(w) && !wraps)) &&
            ((!fixedWidth && w->width() < w->minimumSizeHint().width()) ||
             (!fixedHeight && w->height() < w->minimumSizeHint().height())))
            out << where(w) + QStringLiteral(" is cut: needs ") + QString::number(w->minimumSizeHint().width()) +
                       QLatin1Char('x') + QString::number(w->minimumSizeHint().height());
        for (QWidget* s : all) {
            if (s <= w || s->parentWidget() != parent || !checked(s) || inside_compound(s, page))
                continue;
            if (w->geometry().intersects(s->geometry()))
                out << where(w) + QStringLiteral(" overlaps ") + where(s);
        }
    }
    return out;
}

class MainLayoutTest : public MainWindowTest {
protected:
    // Shows every page of `tabs` and, within it, every page of the page controls it holds.
    void walk(QTabWidget* tabs, const QString& path, QStringList& faults)
    {
        const int before = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) && tabs->tabBar()->isVisible())
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            QWidget* page = tabs->widget(i);
            const QString here = path + QLatin1Char('/') + page->objectName();
            for (const QString& f : faults_of(page))
                faults << here + QStringLiteral(": ") + f;
            ++pages;
            for (QTabWidget* inner : page->findChildren<QTabWidget*>()) {
                QWidget* owner = inner->parentWidget();
                while (owner && !qobject_cast<QTabWidget*>(owner))
                    owner = owner->parentWidget();
                if (owner == tabs && inner->isVisible())
                    walk(inner, here, faults);
            }
        }
        tabs->setCurrentIndex(before);
    }
    int pages = 0;
};

TEST_F(MainLayoutTest, EveryPageShowsItsControlsWholeAtTheDefaultSizeAndTheMinimum)
{
    Tmain_Form& m = start();
    ASSERT_TRUE(mwtest::waitUntil([&] { return idle(); }, 5000));
    EXPECT_EQ(m.size(), QSize(1024, 720));
    for (const QSize size : {QSize(1024, 720), m.minimumSize()}) {
        m.resize(size);
        QApplication::processEvents();
        ASSERT_EQ(m.size(), size);
        pages = 0;
        QStringList faults;
        walk(m.mainPageControl, QString(), faults);
        for (const QString& f : faults_of(m.status_panel))
            faults << QStringLiteral("status_panel: ") + f;
        EXPECT_GT(pages, 10);
        EXPECT_TRUE(faults.isEmpty()) << size.width() << "x" << size.height() << "\n"
                                      << qPrintable(faults.join(QLatin1Char('\n')));
        if (size != QSize(1024, 720))
            continue;
        // At the default size no page needs its scroll bars.
        for (int i = 0; i < m.mainPageControl->count(); ++i) {
            if (!m.mainPageControl->isTabVisible(i))
                continue;
            m.mainPageControl->setCurrentIndex(i);
            QApplication::processEvents();
            for (QScrollArea* area : m.mainPageControl->widget(i)->findChildren<QScrollArea*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << qPrintable(area->objectName());
                EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << qPrintable(area->objectName());
            }
        }
    }
}

TEST_F(MainLayoutTest, TheRecordListShowsAllItsColumnsAtTheDefaultSize)
{
    Tmain_Form& m = start();
    m.mainPageControl->setCurrentWidget(m.read_Tab);
    QApplication::processEvents();
    QHeaderView* header = m.Record_overview1->header();
    EXPECT_LE(header->length(), m.Record_overview1->viewport()->width());
}

} // namespace
