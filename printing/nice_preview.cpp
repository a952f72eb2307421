/*
 * Records each page as a QPicture and replays the recordings scaled, on screen in paintEvent and
 * on paper in PrintAll. The page size comes first, from ReadPrinterConfig or take_paper; then
 * BeginPage hands out a painter and EndPage closes it. Recorded coordinates are pixels at
 * kScreenDpi within m_pageSize, and replay scales by that same size, so pages should be recorded
 * anew when it changes.
 */
#include "nice_preview.h"

#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

TNicePreview::TNicePreview(QWidget* parent) : QWidget(parent), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("preview"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x5C, 0x5C, 0x5C));
    setPalette(pal);
    // Without a printer the page set-up starts on A4, the paper of the PDF.
    if (no_printer())
        m_printer->setPageSize(QPageSize(QPageSize::A4));
    ReadPrinterConfig();
}

TNicePreview::~TNicePreview()
{
    // Ends the recording while its picture certainly still exists, whatever order the members are
    // destroyed in.
    if (m_painter)
        m_painter->end();
}

// Converts each axis through inches with its own resolution: 600 dots at 300 dpi are 2 inches,
// hence 2 * kScreenDpi pixels.
QSize TNicePreview::pageSizeFor(int dpiX, int dpiY, int widthDots, int heightDots)
{
    return QSize(int(std::nearbyint(double(widthDots) / dpiX * kScreenDpi)),
                 int(std::nearbyint(double(heightDots) / dpiY * kScreenDpi)));
}

// Gives the start of each piece of a tab-separated line, counting size pixels per character and a
// tab stop every 5 characters. With size 10 and x 0, "abc", "" and "x" start at 0, 50 and 100: the
// first reaches 30 and is rounded up to 50, the empty one adds a whole tab. Text that ends exactly
// on a stop is followed directly by the next piece. A size of 0 skips the rounding, which would
// divide by zero.
std::vector<int> TNicePreview::tab_positions(const QStringList& pieces, int x, int size)
{
    std::vector<int> xs;
    const int tab = 5 * size;
    for (int i = 0; i < pieces.size(); ++i) {
        xs.push_back(x);
        if (pieces[i].isEmpty()) {
            x += tab;
            continue;
        }
        const int reach = x + int(pieces[i].size()) * size;
        x = tab > 0 ? ((reach + tab - 1) / tab) * tab : reach;
    }
    return xs;
}

bool TNicePreview::no_printer() const
{
    return QPrinterInfo::availablePrinters().isEmpty() || !m_printer->isValid();
}

void TNicePreview::ReadPrinterConfig()
{
    if (no_printer()) {
        // The paper and orientation the page set-up holds (what it shows), from its size in millimetres.
        const QSizeF mm = m_printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
        m_pageSize = QSize(int(std::nearbyint(mm.width() / kMillimetresPerInch * kScreenDpi)),
                           int(std::nearbyint(mm.height() / kMillimetresPerInch * kScreenDpi)));
    } else {
        const int res = m_printer->resolution();
        const QRect full = m_printer->pageLayout().fullRectPixels(res);
        m_pageSize = pageSizeFor(res, res, full.width(), full.height());
    }
    m_orientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? QStringLiteral("Landscape")
                                                                                    : QStringLiteral("Portrait");
}

// With a printer, its own paper decides m_pageSize and the template's page is returned unchanged.
// Without one, the page is put into the printer object and the size read back from there is
// returned, so the result then equals m_pageSize. An empty page keeps the present paper.
QSize TNicePreview::take_paper(QSize page, const QString& orientation)
{
    if (!orientation.isEmpty())
        _orientation(orientation);
    if (!no_printer()) {
        ReadPrinterConfig();
        return page;
    }
    if (!page.isEmpty()) {
        const auto mm = [](int px) { return px / kScreenDpi * kMillimetresPerInch; };
        // QPageSize describes paper upright, so the shorter side goes in as the width and the turn
        // is applied separately. The fuzzy match lets a size that is slightly off through pixel
        // rounding still find its standard paper.
        const QSizeF portrait(mm(std::min(page.width(), page.height())), mm(std::max(page.width(), page.height())));
        m_printer->setPageSize(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
        // A template that names its orientation is turned so; one that does not, as its page lies.
        const bool landscape = orientation == QStringLiteral("Landscape")  ? true
                               : orientation == QStringLiteral("Portrait") ? false
                                                                           : page.width() > page.height();
        m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    ReadPrinterConfig();
    return m_pageSize;
}

void TNicePreview::_orientation(const QString& o)
{
    // Kept as given, though only the two known words turn the printer. m_pageSize is not updated
    // here; ReadPrinterConfig does that.
    m_orientation = o;
    if (o == QStringLiteral("Landscape"))
        m_printer->setPageOrientation(QPageLayout::Landscape);
    else if (o == QStringLiteral("Portrait"))
        m_printer->setPageOrientation(QPageLayout::Portrait);
}

void TNicePreview::Clear()
{
    // The painter writes into the last picture, so it has to end before the pages are cleared.
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_pages.clear();
    update();
}

// The painter stays owned by the preview and is valid only until EndPage, Clear or the next
// BeginPage. An open page is closed first, so no painter is active on an earlier picture while
// m_pages grows.
QPainter* TNicePreview::BeginPage()
{
    if (m_painter)
        EndPage();
    m_pages.emplace_back();
    QPicture& pic = m_pages.back();
    pic.setBoundingRect(QRect(QPoint(0, 0), m_pageSize));
    m_painter = std::make_unique<QPainter>(&pic);
    m_painter->fillRect(QRect(QPoint(0, 0), m_pageSize), Qt::white);
    return m_painter.get();
}

void TNicePreview::EndPage()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    fitZoom();
    update();
}

// Returns false when there are no pages or the printer cannot be started.
bool TNicePreview::PrintAll(QPrinter& printer)
{
    if (m_pages.empty())
        return false;
    printer.setDocName(Title);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // Starting the painter already opens the first sheet, so a new one is needed only between
        // pages.
        if (i > 0)
            printer.newPage();
        p.save();
        // A page 800 wide on a sheet of 4800 dots is scaled by 6. The surrounding save and restore
        // keep the factor from multiplying from page to page.
        p.scale(target.width() / m_pageSize.width(), target.height() / m_pageSize.height());
        p.drawPicture(0, 0, m_pages[i]);
        p.restore();
    }
    return p.end();
}

void TNicePreview::setView(View v)
{
    m_view = v;
    m_offset = QPoint();
    fitZoom();
    update();
}

// Takes the gaps off the widget's size and fits perRow pages into the rest. Two pages in a widget
// 840 wide get 840 - 60 = 780, so 390 each, and a page 780 wide gives 0.5. FitToWidth ignores the
// height; the floor of 50 keeps the zoom positive in a tiny widget.
void TNicePreview::fitZoom()
{
    const int perRow = m_view == View::TwoPage ? 2 : m_view == View::FourPage ? 4 : 1;
    const double w = std::max(50, width() - 20 * (perRow + 1));
    const double h = std::max(50, height() - 20);
    const double byWidth = w / perRow / m_pageSize.width();
    m_zoom = m_view == View::FitToWidth ? byWidth : std::min(byWidth, h / m_pageSize.height());
}

void TNicePreview::resizeEvent(QResizeEvent*)
{
    // A resize computes the zoom anew and so replaces one set by clicking.
    fitZoom();
}

void TNicePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int perRow = m_view == View::TwoPage ? 2 : m_view == View::FourPage ? 4 : 1;
    const int shown = std::min<int>(int(m_pages.size()), perRow);
    // Without any page one blank sheet is still drawn. Otherwise at most the first perRow pages
    // appear.
    for (int i = 0; i < std::max(shown, 1); ++i) {
        const QPointF at(10 + m_offset.x() + i * (m_pageSize.width() * m_zoom + 20), 10 + m_offset.y());
        p.save();
        p.translate(at);
        p.scale(m_zoom, m_zoom);
        p.fillRect(QRect(QPoint(5, 5), m_pageSize), Qt::black);
        p.fillRect(QRect(QPoint(0, 0), m_pageSize), Qt::white);
        if (i < int(m_pages.size()))
            p.drawPicture(0, 0, m_pages[std::size_t(i)]);
        p.restore();
    }
}

void TNicePreview::mousePressEvent(QMouseEvent* e)
{
    m_dragFrom = e->position().toPoint();
    if (m_mode == Mode::ZoomIn || m_mode == Mode::ZoomOut) {
        // The two factors are reciprocal, so one click in and one click out restore the zoom.
        m_zoom *= m_mode == Mode::ZoomIn ? 1.25 : 0.8;
        update();
    }
}

void TNicePreview::mouseMoveEvent(QMouseEvent* e)
{
    if (m_mode != Mode::Drag)
        return;
    m_offset += e->position().toPoint() - m_dragFrom;
    // Moving the start point along makes each event add only its own step to m_offset, which is in
    // widget pixels and independent of the zoom.
    m_dragFrom = e->position().toPoint();
    update();
}
