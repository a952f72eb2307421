#pragma once
// The one-page quick print of the viewer chart: title, three header lines,
// the chart, three footer lines; as a PDF through the print engine and on a
// printer through a painter.

#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QRectF;
class TVPEngine;

namespace viewer {

struct QuickPrintTexts {
    QString title, header1, header2, header3, identity, footer1, footer2, footer3;
};

// The chart picture's size on the PDF page in centimetres: 16.5 cm high, or
// 26 cm wide when the chart is wider than 26/16.5 of its height.
QSizeF quick_picture_size(int chart_width, int chart_height);

// Lays the page out on an engine document and writes it; false, with `error`
// (when given) the cause, when the file could not be written.
bool write_quick_pdf(TVPEngine& engine, const QuickPrintTexts& texts, const QString& picture,
                     QSizeF picture_cm, const QString& pdf, QString* error = nullptr);

// Paints the printer page in tenths of millimetres (`page_w` x `page_h`);
// `draw_chart` paints the chart into the rectangle it is given in painter
// coordinates.
void paint_quick_page(QPainter& p, int page_w, int page_h, const QuickPrintTexts& texts,
                      const std::function<void(const QRectF&)>& draw_chart);

} // namespace viewer
