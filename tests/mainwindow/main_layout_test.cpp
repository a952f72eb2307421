// Every page of the main window, at the default size and at the minimum,
// shows each of its controls whole: inside its parent, no smaller than its
// text needs, its column captions, edit text and choice whole, and not
// covering a neighbour. The wizard's tiles stay put when the status panel goes.

#include "main_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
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

// Texts a control shows beside its own size: the captions of its columns, an edit's
// text, a combo box's choice. Each must show whole in the room it gets.
QStringList cut_texts(QWidget* w)
{
    QStringList out;
    const QFontMetrics fm(w->font());
    if (auto* view = qobject_cast<QTreeView*>(w); view && !view->isHeaderHidden()) {
        QHeaderView* header = view->header();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
            if (header->isSectionHidden(c) || text.isEmpty() || header->sectionViewportPosition(c) >= header->width())
                continue;
            const int needed = QFontMetrics(header->font()).horizontalAdvance(text) + margins;
            if (header->sectionSize(c) < needed)
                out << where(w) + QStringLiteral(" column \"") + text + QStringLiteral("\" is cut: ") +
                           QString::number(header->sectionSize(c)) + QStringLiteral(" < ") + QString::number(needed);
        }
    }
    // A read-only folder scrolls in place and shows whole in its hint.
    const auto* edit_ = qobject_cast<QLineEdit*>(w);
    const bool folder =
        edit_ && edit_->isReadOnly() && edit_->text().startsWith(QLatin1Char('/')) && edit_->toolTip() == edit_->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->text().isEmpty() && !folder) {
        const QMargins m = edit->textMargins();
        // The frame and the edit's own inner margin.
        const int room = edit->contentsRect().width() - m.left() - m.right() - 2 * (edit->hasFrame() ? 2 : 0) - 4;
        const int needed = fm.horizontalAdvance(edit->displayText());
        if (needed > room)
            out << where(w) + QStringLiteral(" text \"") + edit->displayText() + QStringLiteral("\" is cut: ") +
                       QString::number(room) + QStringLiteral(" < ") + QString::number(needed);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->currentText().isEmpty() && !combo->isEditable()) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
        const int needed = fm.horizontalAdvance(combo->currentText());
        if (needed > room)
            out << where(w) + QStringLiteral(" choice \"") + combo->currentText() + QStringLiteral("\" is cut: ") +
                       QString::number(room) + QStringLiteral(" < ") + QString::number(needed);
    }
    return out;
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
        out << cut_texts(w);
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
            // QUARLO_SHOT_DIR keeps a picture of every page at the default size for a look by eye.
            if (!shots.isEmpty())
                page->window()->grab().save(shots + QString(here).replace(QLatin1Char('/'), QLatin1Char('-')) +
                                            QStringLiteral(".png"));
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
    QString shots;
};

TEST_F(MainLayoutTest, EveryPageShowsItsControlsWholeAtTheDefaultSizeAndTheMinimum)
{
    Tmain_Form& m = start();
    ASSERT_TRUE(mwtest::waitUntil([&] { return idle(); }));
    EXPECT_EQ(m.size(), QSize(1024, 720));
    for (const QSize size : {QSize(1024, 720), m.minimumSize()}) {
        m.resize(size);
        QApplication::processEvents();
        ASSERT_EQ(m.size(), size);
        pages = 0;
        shots = size == QSize(1024, 720) && qEnvironmentVariableIsSet("QUARLO_SHOT_DIR")
                    ? qEnvironmentVariable("QUARLO_SHOT_DIR") + QStringLiteral("/page")
                    : QString();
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

TEST_F(MainLayoutTest, TheWizardTilesKeepTheirPlacesWhenTheStatusPanelSlidesAway)
{
    Tmain_Form& m = start();
    ASSERT_TRUE(mwtest::waitUntil([&] { return idle(); }));
    m.mainPageControl->setCurrentWidget(m.wizard_tab);
    m.wizard_control->setCurrentWidget(m.wiz_menu);
    QApplication::processEvents();
    auto places = [&] {
        std::vector<QRect> out;
        for (QLabel* l : m.wiz_menu->findChildren<QLabel*>())
            if (l->objectName().startsWith(QLatin1String("wiz_menu_")) ||
                l->objectName() == QLatin1String("check_dev_lbl"))
                out.push_back(QRect(l->mapTo(m.wiz_menu, QPoint()), l->size()));
        return out;
    };
    const std::vector<QRect> before = places();
    ASSERT_EQ(before.size(), 16u) << "eight pictures and their captions";
    m.status_moving_panel->show();
    m.move_panel_Timer->setInterval(1);
    m.start_move_panel_timer->start(1);
    ASSERT_TRUE(mwtest::waitUntil([&] { return m.status_moving_panel->isHidden(); }));
    QApplication::processEvents();
    EXPECT_EQ(places(), before);
    // A caption is only as wide as its text: the room beside it runs no tile.
    for (QLabel* l : m.wiz_menu->findChildren<QLabel*>())
        if (l->objectName() == QLatin1String("wiz_menu_usb"))
            EXPECT_LE(l->width(), l->sizeHint().width() + 2) << "COM Ports";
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
