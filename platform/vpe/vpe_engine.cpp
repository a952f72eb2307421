/*
 * Turns print calls in engine units into pages of recorded drawing closures, then plays those onto
 * a PDF or a preview picture. A text call runs through layoutText, which wraps and measures with
 * the font metrics of a PDF device, then through place, which fixes the rectangle, and addText,
 * which records the step. Styles are copied into the step at that moment, so a later pen or font
 * change leaves recorded objects as they were. m_last carries the latest rectangle from one call
 * to the next, which is how VBOTTOM stacks objects.
 */
#include "vpe_engine.h"

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Shared by the measuring device, the conversion back to inches in layoutText, and the PDF itself.
// If these differed, text would be wrapped for other widths than it is drawn with.
constexpr int kPdfDpi = 1200;
constexpr double kPreviewDpi = 96;
constexpr double kBoxPadIn = 0.02;
constexpr int kPreviewGapPx = 12;
} // namespace

VpeEngine::VpeEngine(QWidget* parent) : m_parent(parent)
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSizeF(10);
    m_metricsBuffer = std::make_unique<QBuffer>();
    m_metricsBuffer->open(QBuffer::WriteOnly);
    // The writer keeps a pointer to the buffer, so the buffer must outlive it. No page is drawn
    // here; the device supplies font metrics.
    m_metricsDevice = std::make_unique<QPdfWriter>(m_metricsBuffer.get());
    m_metricsDevice->setResolution(kPdfDpi);
}

// Defined here because deleting the unique_ptr members needs the complete QBuffer and QPdfWriter
// types, which the header merely declares.
VpeEngine::~VpeEngine() = default;

void VpeEngine::OpenDoc()
{
    m_pages.assign(1, {});
    m_page = 0;
    m_last = QRectF();
    // Taken from the paper and orientation in force now: A4 portrait is 8.27 inches wide, which
    // gives 7.27. A later change of paper leaves this margin where it is.
    m_rightIn = pageSizeIn().width() - 1.0;
}

void VpeEngine::PageFormat(int)
{
    m_paperIn = QPageSize(QPageSize::A4).size(QPageSize::Inch);
}

void VpeEngine::PageOrientation(int orientation)
{
    m_landscape = orientation == vpe::VORIENT_LANDSCAPE;
}

void VpeEngine::UnitTransformation(int unitsPerUnit)
{
    m_unitIn = unitsPerUnit > 0 ? double(unitsPerUnit) / vpe::kInch : 1.0;
}

QSizeF VpeEngine::pageSizeIn() const
{
    // A size that is unset, or has a side of zero or less, falls back to A4.
    const QSizeF paper = m_paperIn.isValid() && !m_paperIn.isEmpty() ? m_paperIn : QPageSize(QPageSize::A4).size(QPageSize::Inch);
    return m_landscape ? paper.transposed() : paper;
}

void VpeEngine::SetPen(double size, int, vpe::Color color)
{
    m_penIn = toInches(size);
    m_penColor = toColor(color);
}

void VpeEngine::SetFont(const QString& name, double size)
{
    m_font.setFamily(name);
    // Goes through FontSize so that a size of zero or less becomes 1 point, since Qt rejects such
    // sizes.
    FontSize(size);
}

// A positive x2 or y2 is an edge, a negative one is an extent, and VFREE takes the natural size.
// With units of one inch and x = 1, x2 = 3 gives a width of 2 and x2 = -3 a width of 3. VFREE must
// be tested before the sign.
QRectF VpeEngine::place(double x, double y, double x2, double y2, const QSizeF& natural) const
{
    const double left = toInches(x);
    const double top = y == vpe::VBOTTOM ? m_last.bottom() : toInches(y);
    double w = natural.width(), h = natural.height();
    if (x2 != vpe::VFREE)
        w = x2 < 0 ? toInches(-x2) : toInches(x2) - left;
    if (y2 != vpe::VFREE)
        h = y2 < 0 ? toInches(-y2) : toInches(y2) - top;
    return QRectF(left, top, w, h);
}

VpeEngine::Laid VpeEngine::layoutText(double x, double y, double x2, double y2, const QString& text,
                                      double padIn) const
{
    const QFontMetricsF fm(m_font, m_metricsDevice.get());
    const double lineIn = fm.lineSpacing() / kPdfDpi;
    const double width = x2 == vpe::VFREE ? -1 : (x2 < 0 ? toInches(-x2) : toInches(x2) - toInches(x));
    // In dots of the measuring device: a width of 2 inches with 0.02 padding leaves 1.96 * 1200 =
    // 2352 dots.
    const double avail = (width - 2 * padIn) * kPdfDpi;
    Laid laid;
    double widest = 0;
    QString t = text;
    // The pair is replaced first; otherwise CR LF would count as two line breaks. Empty text still
    // yields one blank line, so it keeps the height of a line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& para : t.split(QLatin1Char('\n'))) {
        if (width < 0 || fm.horizontalAdvance(para) <= avail) {
            laid.lines << para;
            widest = std::max(widest, fm.horizontalAdvance(para));
            continue;
        }
        QString line;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString tryLine = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word is accepted on an empty line whatever its width, so a word wider than the box
            // gets a line of its own and sticks out instead of being split. If ten characters fit,
            // "alpha beta gamma" becomes "alpha beta" and "gamma".
            if (line.isEmpty() || fm.horizontalAdvance(tryLine) <= avail) {
                line = tryLine;
                continue;
            }
            laid.lines << line;
            line = word;
        }
        laid.lines << line;
        widest = std::max(widest, avail);
    }
    laid.lineHeight = lineIn;
    laid.ascent = fm.ascent() / kPdfDpi;
    const QSizeF natural(widest / kPdfDpi + 2 * padIn, laid.lines.size() * lineIn + 2 * padIn);
    laid.rect = place(x, y, x2, y2, natural);
    return laid;
}

// Records the text on the current page and makes its rectangle the new m_last. The closure
// captures copies because it runs later, possibly several times and at different resolutions. Text
// is not clipped to the rectangle, so lines beyond a fixed height are still drawn.
void VpeEngine::addText(const Laid& laid, bool framed, double padIn)
{
    const QRectF r = laid.rect;
    const bool solid = m_solid;
    const QColor bkg = m_bkg, color = m_textColor, pen = m_penColor;
    const double penIn = m_penIn;
    const QFont font = m_font;
    const int align = m_align;
    m_pages[m_page].push_back([=](QPainter& p, double dpi) {
        const QRectF d(r.left() * dpi, r.top() * dpi, r.width() * dpi, r.height() * dpi);
        if (solid)
            p.fillRect(d, bkg);
        // A Qt pen of width 0 still draws a thin line, so no pen size means no frame has to be
        // tested for.
        if (framed && penIn > 0) {
            p.setPen(QPen(pen, penIn * dpi));
            p.setBrush(Qt::NoBrush);
            p.drawRect(d);
        }
        QFont f = font;
        // Qt scales points by the device's own resolution; the factor corrects for a different
        // dpi. A 10 point font played at 192 dpi on a 96 dpi device is set to 20 points.
        f.setPointSizeF(font.pointSizeF() * dpi / p.device()->logicalDpiY());
        p.setFont(f);
        p.setPen(color);
        double baseline = (r.top() + padIn + laid.ascent) * dpi;
        for (const QString& line : laid.lines) {
            double x = (r.left() + padIn) * dpi;
            // The line is measured again on the target device, so right and centred text lines up
            // there. Alignments other than left and right are centred.
            if (align != vpe::ALIGN_LEFT) {
                const double w = QFontMetricsF(f, p.device()).horizontalAdvance(line);
                const double room = (r.width() - 2 * padIn) * dpi - w;
                x += align == vpe::ALIGN_RIGHT ? room : room / 2;
            }
            p.drawText(QPointF(x, baseline), line);
            baseline += laid.lineHeight * dpi;
        }
    });
    m_last = r;
}

// Measures without recording a step or touching m_last. Both extents are free, so lines break just
// where the text itself has breaks.
void VpeEngine::RenderPrintBox(double x, double y, const QString& text)
{
    const QRectF r = layoutText(x, y, vpe::VFREE, vpe::VFREE, text, 0).rect;
    m_renderHeightIn = r.height();
    m_renderWidthIn = r.width();
}

void VpeEngine::Write(double x, double y, double x2, double y2, const QString& text)
{
    addText(layoutText(x, y, x2, y2, text, 0), false, 0);
}

void VpeEngine::WriteBox(double x, double y, double x2, double y2, const QString& text)
{
    addText(layoutText(x, y, x2, y2, text, kBoxPadIn), true, kBoxPadIn);
}

void VpeEngine::Line(double x, double y, double x2, double y2)
{
    const QLineF l(toInches(x), toInches(y), toInches(x2), toInches(y2));
    const QColor pen = m_penColor;
    const double penIn = m_penIn;
    m_pages[m_page].push_back([=](QPainter& p, double dpi) {
        p.setPen(QPen(pen, penIn * dpi));
        p.drawLine(QLineF(l.p1() * dpi, l.p2() * dpi));
    });
    // Normalized so that top and left are the smaller coordinates, whichever way the line was
    // drawn.
    m_last = QRectF(l.p1(), l.p2()).normalized();
}

void VpeEngine::Box(double x, double y, double x2, double y2)
{
    // A box has no natural size to fall back on, so callers need to give both x2 and y2.
    const QRectF r = place(x, y, x2, y2, QSizeF());
    const bool solid = m_solid;
    const QColor bkg = m_bkg, pen = m_penColor;
    const double penIn = m_penIn;
    m_pages[m_page].push_back([=](QPainter& p, double dpi) {
        const QRectF d(r.left() * dpi, r.top() * dpi, r.width() * dpi, r.height() * dpi);
        if (solid)
            p.fillRect(d, bkg);
        if (penIn > 0) {
            p.setPen(QPen(pen, penIn * dpi));
            p.setBrush(Qt::NoBrush);
            p.drawRect(d);
        }
    });
    m_last = r;
}

void VpeEngine::Picture(double x, double y, double x2, double y2, const QString& fileName)
{
    const QImage image(fileName);
    QSizeF natural;
    if (!image.isNull()) {
        // An image without a stored resolution is taken at 3780 dots per metre, about 96 per inch:
        // 960 pixels come out close to 10 inches.
        const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 3780;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 3780;
        natural = QSizeF(image.width() / (dpmX * 0.0254), image.height() / (dpmY * 0.0254));
    }
    const QRectF r = place(x, y, x2, y2, natural);
    // Set before the null check, so that with a given x2 and y2 the objects below keep their place
    // even if the picture fails to load.
    m_last = r;
    if (image.isNull())
        return; // a missing picture leaves its place empty
    m_pages[m_page].push_back([=](QPainter& p, double dpi) {
        p.drawImage(QRectF(r.left() * dpi, r.top() * dpi, r.width() * dpi, r.height() * dpi), image);
    });
}

void VpeEngine::CurrentPage(int page)
{
    // Pages count from 1 here and from 0 inside; a number out of range leaves the current page
    // alone. m_last is kept across the switch.
    if (page >= 1 && page <= PageCount())
        m_page = std::size_t(page - 1);
}

void VpeEngine::PageBreak()
{
    // The new page goes to the end, even when an earlier page is current.
    m_pages.emplace_back();
    m_page = m_pages.size() - 1;
    // An empty rectangle at the margins makes VBOTTOM start at the top margin of the new page.
    m_last = QRectF(m_leftIn, m_topIn, 0, 0);
}

// Steps run in the order they were recorded, so later objects cover earlier ones. The page index
// is not checked; it must be below PageCount.
void VpeEngine::render(QPainter& p, double dpi, int page) const
{
    for (const Step& s : m_pages[std::size_t(page)])
        s(p, dpi);
}

// Nothing to bring up to date: DocBytes and Preview play the recorded steps afresh on each call.
void VpeEngine::RefreshDoc() {}

std::optional<QByteArray> VpeEngine::DocBytes()
{
    QBuffer file;
    if (!file.open(QBuffer::WriteOnly))
        return std::nullopt;
    {
        // The inner block destroys the painter and then the writer before the buffer is read, so
        // the returned bytes hold the finished PDF.
        QPdfWriter pdf(&file);
        pdf.setResolution(kPdfDpi);
        // The size is passed in portrait form and the orientation turns it. With zero margins the
        // origin is the corner of the paper, as the recorded coordinates expect.
        pdf.setPageSize(QPageSize(m_paperIn.isEmpty() ? QPageSize::size(QPageSize::A4, QPageSize::Inch) : m_paperIn, QPageSize::Inch));
        pdf.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("Quarlo 5"));
        QPainter painter(&pdf);
        for (int page = 0; page < PageCount(); ++page) {
            // The writer already starts on a first page, so a new one is requested from the second
            // page on.
            if (page > 0 && !pdf.newPage())
                return std::nullopt;
            render(painter, kPdfDpi, page);
        }
        if (!painter.end())
            return std::nullopt;
    }
    return file.data();
}

// Shows a snapshot in a window that does not block the caller; drawing added afterwards does not
// appear in it.
void VpeEngine::Preview()
{
    // the pages one below the other, a gap between them
    const QSizeF in = pageSizeIn();
    // A4 portrait gives 793 by 1122 pixels, so two pages need 2 * 1122 + 12 = 2256 rows.
    const int w = int(in.width() * kPreviewDpi), h = int(in.height() * kPreviewDpi);
    const int pages = PageCount();
    QImage page(QSize(w, pages * h + (pages - 1) * kPreviewGapPx), QImage::Format_RGB32);
    page.setDotsPerMeterX(int(kPreviewDpi / 0.0254));
    page.setDotsPerMeterY(int(kPreviewDpi / 0.0254));
    page.fill(Qt::gray);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < pages; ++i) {
            p.save();
            p.translate(0, i * (h + kPreviewGapPx));
            // Keeps objects that reach past the paper out of the gap and off the page above. The
            // restore below undoes both this clip and the shift.
            p.setClipRect(0, 0, w, h);
            p.fillRect(0, 0, w, h, Qt::white);
            render(p, kPreviewDpi, i);
            p.restore();
        }
    }
    auto* dlg = new QDialog(m_parent);
    dlg->setObjectName(QStringLiteral("vpe_preview"));
    // No pointer to the dialog is kept, so it deletes itself, with its children, when closed.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("Preview"));
    auto* area = new QScrollArea(dlg);
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page));
    area->setWidget(label);
    area->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(area);
    dlg->resize(page.width() + 60, 800);
    dlg->show();
}

// C linkage and default visibility keep the name plain and exported for lookup by symbol. The
// caller receives a new object and has to delete it; the parent widget does not own it.
extern "C" __attribute__((visibility("default"))) TVPEngine* quarlo_vpe_create(QWidget* parent)
{
    return new VpeEngine(parent);
}
