#pragma once
// The page preview of the page layout: pages recorded as pictures in layout
// pixels, shown at a zoom, and printed through the current printer setting,
// which it also reads to size the page.

#include <QPicture>
#include <QPrinter>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;

class TNicePreview : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Normal, Drag, ZoomIn, ZoomOut };
    enum class View { FitToWidth, WholePage, TwoPage, FourPage };
    static constexpr int MarginLeft = 48;
    static constexpr double kScreenDpi = 96.0;
    static constexpr double kMillimetresPerInch = 25.4;

    explicit TNicePreview(QWidget* parent = nullptr);
    ~TNicePreview() override;

    // Page size in layout pixels from a printer's resolution and physical page.
    static QSize pageSizeFor(int dpiX, int dpiY, int widthDots, int heightDots);
    void ReadPrinterConfig();
    // A template's page of `page` layout pixels, turned as its `orientation` says where it says so,
    // becomes the paper of the page set-up where no printer can be asked, so the layout, the preview
    // and the PDF are one sheet. The layout's page comes back: that sheet, or `page` beside a printer.
    QSize take_paper(QSize page, const QString& orientation = QString());
    // Where each TAB-separated piece of a text line starts: tab stops every
    // 5 × size pixels from the page's left edge, a piece counting size pixels
    // per character, an empty piece one tab step.
    static std::vector<int> tab_positions(const QStringList& pieces, int x, int size);
    int PageWidth() const { return m_pageSize.width(); }
    int PageHeight() const { return m_pageSize.height(); }
    QString _orientation() const { return m_orientation; }
    void _orientation(const QString& o);

    QPrinter& printer() { return *m_printer; }
    QString Title = QStringLiteral("Printing ...");

    void Clear();
    QPainter* BeginPage();
    void EndPage();
    int pageCount() const { return int(m_pages.size()); }
    const QPicture& page(int i) const { return m_pages[std::size_t(i)]; }
    // Draws every page over the printer's page; false when there is none or printing failed.
    bool PrintAll(QPrinter& printer);

    void PreviewMode(Mode m) { m_mode = m; }
    Mode previewMode() const { return m_mode; }
    void ViewFitToWidth() { setView(View::FitToWidth); }
    void ViewWholePage() { setView(View::WholePage); }
    void ViewTwoPage() { setView(View::TwoPage); }
    void ViewFourPage() { setView(View::FourPage); }
    View view() const { return m_view; }
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    // No printer can be asked: the page set-up's paper is the page.
    bool no_printer() const;
    void setView(View v);
    void fitZoom();

    std::unique_ptr<QPrinter> m_printer;
    QSize m_pageSize;
    QString m_orientation = QStringLiteral("Portrait");
    std::vector<QPicture> m_pages;
    std::unique_ptr<QPainter> m_painter;
    Mode m_mode = Mode::Normal;
    View m_view = View::FitToWidth;
    double m_zoom = 1.0;
    QPoint m_offset;
    QPoint m_dragFrom;
};
