/*
 * Holds the document as one list of closures per page, along with the current style, paper and
 * margins that the next drawing call will use. Lengths are converted to inches on the way in and
 * back to engine units on the way out, so a change of unit does not shift what is already
 * recorded. Drawing calls append to the current page and update m_last, which the nLeft to nBottom
 * getters report. Units, paper and orientation should be set before OpenDoc if the default right
 * margin is to match them.
 */
#pragma once
// The engine behind platform/print_engine.h: every object is laid out at
// once (so its rectangle can be read back) and kept as a drawing step in
// inches; writing and previewing play the steps onto a PDF or an image.

#include "platform/print_engine.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <vector>

// Forward declarations suffice for the unique_ptr members because constructor and destructor are
// defined in the source file.
class QPainter;
class QPdfWriter;
class QBuffer;

class VpeEngine : public TVPEngine {
public:
    explicit VpeEngine(QWidget* parent);
    ~VpeEngine() override;

    void OpenDoc() override;
    void PageFormat(int format) override;
    void PageOrientation(int orientation) override;
    void UnitTransformation(int unitsPerUnit) override;
    void RulersMeasure(int) override {}
    void DevPrintQuality(int) override {}
    void CurrentPage(int page) override;
    void PageBreak() override;
    int PageCount() const override { return int(m_pages.size()); }
    void Preview() override;
    void RefreshDoc() override;
    std::optional<QByteArray> DocBytes() override;

    double PageWidth() const override { return toUnits(pageSizeIn().width()); }
    double PageHeight() const override { return toUnits(pageSizeIn().height()); }
    void PageWidth(double v) override { m_paperIn.setWidth(toInches(v)); }
    void PageHeight(double v) override { m_paperIn.setHeight(toInches(v)); }
    double nLeftMargin() const override { return toUnits(m_leftIn); }
    void nLeftMargin(double v) override { m_leftIn = toInches(v); }
    double nRightMargin() const override { return toUnits(m_rightIn); }
    void nRightMargin(double v) override { m_rightIn = toInches(v); }
    double nTopMargin() const override { return toUnits(m_topIn); }
    void nTopMargin(double v) override { m_topIn = toInches(v); }

    void PenSize(double size) override { m_penIn = toInches(size); }
    void SetPen(double size, int style, vpe::Color color) override;
    // Modes other than VBKG_SOLID leave the background unpainted, whatever colour is set.
    void BkgMode(int mode) override { m_solid = mode == vpe::VBKG_SOLID; }
    void BkgColor(vpe::Color color) override { m_bkg = toColor(color); }
    void SetFont(const QString& name, double size) override;
    // Qt accepts point sizes above zero, so anything else becomes 1.
    void FontSize(double size) override { m_font.setPointSizeF(size > 0 ? size : 1); }
    void TextAlignment(int alignment) override { m_align = alignment; }
    void TextBold(bool on) override { m_font.setBold(on); }
    void TextItalic(bool on) override { m_font.setItalic(on); }
    void TextUnderline(bool on) override { m_font.setUnderline(on); }
    void TextStrikeOut(bool on) override { m_font.setStrikeOut(on); }
    void TextColor(vpe::Color color) override { m_textColor = toColor(color); }

    void RenderPrintBox(double x, double y, const QString& text) override;
    // Result of the latest RenderPrintBox, converted with the unit in force when it is read.
    double nRenderHeight() const override { return toUnits(m_renderHeightIn); }
    double nRenderWidth() const override { return toUnits(m_renderWidthIn); }
    void Write(double x, double y, double x2, double y2, const QString& text) override;
    void WriteBox(double x, double y, double x2, double y2, const QString& text) override;
    void Line(double x, double y, double x2, double y2) override;
    void Box(double x, double y, double x2, double y2) override;
    void Picture(double x, double y, double x2, double y2, const QString& fileName) override;

    // These four describe the object placed last, not the whole page; after PageBreak they give
    // the left and top margins until something is drawn.
    double nLeft() const override { return toUnits(m_last.left()); }
    double nRight() const override { return toUnits(m_last.right()); }
    double nTop() const override { return toUnits(m_last.top()); }
    double nBottom() const override { return toUnits(m_last.bottom()); }

    // Plays one page (from 0) onto a painter whose device has `dpi` dots per inch.
    void render(QPainter& p, double dpi, int page) const;
    // The sides as the page is seen, swapped in landscape, while m_paperIn keeps the portrait
    // form.
    QSizeF pageSizeIn() const;

private:
    using Step = std::function<void(QPainter&, double dpi)>;
    // The outcome of measuring, passed from layoutText to addText so that drawing repeats the same
    // line breaks at any resolution.
    struct Laid {
        QRectF rect;           // inches
        QStringList lines;     // wrapped lines
        double lineHeight = 0; // inches
        double ascent = 0;     // inches
    };

    // Red sits in the lowest byte: 0xFF8000 becomes red 0, green 128, blue 255.
    static QColor toColor(vpe::Color c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
    double toInches(double v) const { return v * m_unitIn; }
    // m_unitIn must not be zero; UnitTransformation keeps to that by using 1.0 for a count of zero
    // or less.
    double toUnits(double inches) const { return inches / m_unitIn; }
    // The object's rectangle in inches from engine coordinates.
    QRectF place(double x, double y, double x2, double y2, const QSizeF& natural) const;
    // Records nothing, so RenderPrintBox can use it purely to measure. The padding is taken off
    // both sides before wrapping and added to the natural size.
    Laid layoutText(double x, double y, double x2, double y2, const QString& text, double padIn) const;
    void addText(const Laid& laid, bool framed, double padIn);

    // Becomes null if the widget is destroyed first; a preview then opens without a parent.
    QPointer<QWidget> m_parent;
    double m_unitIn = 1.0; // inches per engine unit
    bool m_landscape = false;
    QSizeF m_paperIn; // portrait; A4 until a size is set
    double m_leftIn = 1.0, m_rightIn = 0, m_topIn = 1.0;
    double m_penIn = 0.01;
    QColor m_penColor = Qt::black;
    bool m_solid = false;
    QColor m_bkg = Qt::white;
    QColor m_textColor = Qt::black;
    QFont m_font;
    int m_align = vpe::ALIGN_LEFT;
    double m_renderHeightIn = 0;
    double m_renderWidthIn = 0;
    // Rectangle of the latest object in inches; place reads its bottom edge for VBOTTOM.
    QRectF m_last;
    // Begins with one empty page, so m_page is a valid index even before OpenDoc.
    std::vector<std::vector<Step>> m_pages{1}; // the drawing steps of each page
    std::size_t m_page = 0;                     // the current page
    // Declared before the device that writes to it: members are destroyed in reverse order, so the
    // device goes first.
    std::unique_ptr<QBuffer> m_metricsBuffer;
    std::unique_ptr<QPdfWriter> m_metricsDevice; // text is measured as the PDF will set it
};
