/*
 * Paints into an SVG generator while cutting the drawing itself at the painter's clip.
 * write_clipped_svg opens a QCPPainter on a ClippingDevice, and Qt then sends its state changes
 * and primitives to the ClippingEngine behind it. The engine mirrors the state onto an inner
 * painter on the generator but keeps the clip to itself, in device coordinates. Before a drawing
 * goes out, its device box, widened by the pen's reach, is compared with that clip: it is
 * forwarded unchanged, dropped, or turned into a filled path of the part inside. The cuts rely on
 * the transform, pen and brush copied by updateState, so state has to arrive before the drawing
 * that uses it.
 */
#include "clipped_svg.h"

#include <qcustomplot.h>

#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace viewer {

namespace {

// The rectangle a path outlines, when it is one with sides along the axes.
std::optional<QRectF> as_rect(const QPainterPath& p)
{
    // A rectangle path has a move and four lines, or three when the closing side is left out. Its
    // points must sit on corners of the bounding box and each step must keep x or y: (0,0) (10,0)
    // (10,5) (0,0) has only corner points but fails on the last step, which changes both.
    const int n = p.elementCount();
    if (n < 4 || n > 5)
        return std::nullopt;
    const QRectF b = p.boundingRect();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        if ((i > 0 && !e.isLineTo()) || (e.x != b.left() && e.x != b.right()) || (e.y != b.top() && e.y != b.bottom()))
            return std::nullopt;
        if (i > 0) {
            const QPainterPath::Element prev = p.elementAt(i - 1);
            if (prev.x != e.x && prev.y != e.y)
                return std::nullopt;
        }
    }
    return b;
}

// Forwards every drawing to a painter on the SVG generator; a drawing that
// crosses the clip goes as its part inside, one outside is left out.
class ClippingEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter hand over transform, gradients and opacity as state
    // instead of working them out beforehand. The target is held by reference and has to outlive
    // the engine.
    explicit ClippingEngine(QPaintDevice& target) : QPaintEngine(AllFeatures), m_target(target) {}

    // The device passed in is the one this engine belongs to, so it is ignored; the inner painter
    // opens the real target, and its failure makes the outer begin fail too.
    bool begin(QPaintDevice*) override { return m_out.begin(&m_target); }
    bool end() override { return m_out.end(); }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        // Only the flagged parts have changed. The transform comes first because set_clip maps a
        // new clip with m_transform and would place it wrongly with the old one.
        const DirtyFlags f = s.state();
        if (f & DirtyTransform) {
            m_transform = s.transform();
            m_out.setTransform(m_transform);
        }
        if (f & DirtyPen) {
            m_pen = s.pen();
            m_out.setPen(m_pen);
        }
        if (f & DirtyBrush) {
            m_brush = s.brush();
            m_out.setBrush(m_brush);
        }
        if (f & DirtyBrushOrigin)
            m_out.setBrushOrigin(s.brushOrigin());
        if (f & DirtyFont)
            m_out.setFont(s.font());
        if (f & DirtyBackground)
            m_out.setBackground(s.backgroundBrush());
        if (f & DirtyBackgroundMode)
            m_out.setBackgroundMode(s.backgroundMode());
        if (f & DirtyHints) {
            // Setting hints with true only adds to those already on, so the old ones are switched
            // off first.
            m_out.setRenderHints(m_out.renderHints(), false);
            m_out.setRenderHints(s.renderHints(), true);
        }
        if (f & DirtyCompositionMode)
            m_out.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity)
            m_out.setOpacity(s.opacity());
        // The clip goes to set_clip and not to m_out, as the generator would not apply it.
        if (f & DirtyClipRegion) {
            QPainterPath p;
            p.addRegion(s.clipRegion());
            set_clip(p, s.clipOperation());
        }
        if (f & DirtyClipPath)
            set_clip(s.clipPath(), s.clipOperation());
        // Comes after the clip itself, because set_clip switches clipping on and this flag has the
        // last word. Switching off leaves m_clip in place, so it applies again when switched back
        // on.
        if (f & DirtyClipEnabled)
            m_clipOn = s.isClipEnabled() && m_clip;
    }

    void drawPath(const QPainterPath& path) override
    {
        shape(path, [&] { m_out.drawPath(path); });
    }

    void drawRects(const QRectF* rects, int count) override
    {
        // Rectangles are tested one at a time, so those wholly inside stay plain rectangles even
        // when a neighbour has to be cut.
        for (int i = 0; i < count; ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            shape(p, [&] { m_out.drawRect(rects[i]); });
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawEllipse(const QRectF& r) override
    {
        QPainterPath p;
        p.addEllipse(r);
        shape(p, [&] { m_out.drawEllipse(r); });
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // A line has no inside, so it goes through polyline; shape would also fill it with the
            // brush.
            const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
            polyline(ends, 2);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode) {
            polyline(points, count);
            return;
        }
        const Qt::FillRule rule = mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill;
        QPainterPath p;
        p.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        // drawPolygon strokes the side from the last point back to the first; the path needs that
        // side too, or the cut version would lose it. The fill rule is set as well, because a path
        // starts with odd-even.
        p.closeSubpath();
        p.setFillRule(rule);
        shape(p, [&] { m_out.drawPolygon(points, count, rule); });
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        const QPolygonF p(QPolygon(QList<QPoint>(points, points + count)));
        drawPolygon(p.constData(), int(p.size()), mode);
    }

    void drawPoints(const QPointF* points, int count) override
    {
        // The box tested is wider than the dot: a bevelled pen 3 wide gives a margin of 4, so a
        // box of 8 by 8 around the mapped point.
        const double m = pen_margin();
        for (int i = 0; i < count; ++i) {
            const QPointF at = m_transform.map(points[i]);
            const QRectF dot(at.x() - m, at.y() - m, 2 * m, 2 * m);
            switch (cut_of(dot)) {
            case Cut::None: m_out.drawPoint(points[i]); break;
            case Cut::All: break;
            case Cut::Part: {
                // A dot on the edge becomes a square of the pen's width, whatever the cap. With
                // width 3 at x = 10 and a clip ending at 10, the square from 8.5 to 11.5 is cut to
                // 8.5 to 10.
                const double w = std::max(pen_width(), 1.0);
                QPainterPath p;
                p.addRect(QRectF(at.x() - w / 2, at.y() - w / 2, w, w));
                fill_on_device(p.intersected(*m_clip), m_pen.brush());
                break;
            }
            }
        }
    }
    void drawPoints(const QPoint* points, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF p(points[i]);
            drawPoints(&p, 1);
        }
    }

    // The SVG generator writes a picture whole whatever part of it is asked for: the part is cut out first.
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        // `from` counts in the pixmap's own pixels. A copied part starts at (0, 0) again, hence
        // the new source rectangle; when all of it is wanted the pixmap goes uncopied.
        picture(r, sr, QRectF(pm.rect()), [&](const QRectF& to, const QRect& from) {
            m_out.drawPixmap(to, from == pm.rect() ? pm : pm.copy(from), QRectF(QPointF(0, 0), from.size()));
        });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        picture(r, sr, QRectF(image.rect()), [&](const QRectF& to, const QRect& from) {
            m_out.drawImage(to, from == image.rect() ? image : image.copy(from), QRectF(QPointF(0, 0), from.size()),
                            flags);
        });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override
    {
        if (cut_of(m_transform.mapRect(r)) != Cut::All)
            m_out.drawTiledPixmap(r, pm, s);
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        // `p` lies on the baseline, so the box starts one ascent above it. With ascent 12 and
        // descent 4 it is widened by 4 on both sides.
        const double h = ti.ascent() + ti.descent();
        // Slanted and overhanging glyphs reach a little beyond the text's advance.
        const QRectF box = QRectF(p.x(), p.y() - ti.ascent(), ti.width(), h).adjusted(-h / 4, -1, h / 4, 1);
        switch (cut_of(m_transform.mapRect(box))) {
        case Cut::None: m_out.drawTextItem(p, ti); break;
        case Cut::All: break;
        case Cut::Part: {
            QPainterPath text;
            // Text across the edge is turned into glyph outlines, which can be cut, and so is no
            // longer text in the SVG. It is filled with the pen's brush, since the pen colours
            // text.
            text.addText(p, ti.font(), ti.text());
            fill_on_device(m_transform.map(text).intersected(*m_clip), m_pen.brush());
            break;
        }
        }
    }

private:
    enum class Cut { None, All, Part };

    // What the clip does to a drawing that covers `b` on the device.
    Cut cut_of(const QRectF& b) const
    {
        // For a clip from 0 to 100, a box from 10 to 20 gives None, 90 to 110 Part and 120 to 130
        // All. With a shaped clip, Part may also be given for a box that misses the shape; the
        // later intersection is then empty. QRectF treats a box without area as meeting nothing,
        // so callers widen flat lines by the pen margin first.
        if (!m_clipOn || !m_clip)
            return Cut::None;
        if (m_clipRect)
            return m_clipRect->contains(b) ? Cut::None : m_clipRect->intersects(b) ? Cut::Part : Cut::All;
        if (!m_clip->boundingRect().intersects(b))
            return Cut::All;
        return m_clip->contains(b) ? Cut::None : Cut::Part;
    }

    void set_clip(const QPainterPath& logical, Qt::ClipOperation op)
    {
        if (op == Qt::NoClip) {
            m_clip.reset();
            m_clipRect.reset();
            m_clipOn = false;
            return;
        }
        // The clip is fixed on the device when it is set, so later changes of the transform do not
        // move it.
        QPainterPath clip = m_transform.map(logical);
        std::optional<QRectF> rect = as_rect(clip);
        if (op == Qt::IntersectClip && m_clip) {
            // Two rectangles are intersected by numbers, which keeps the result a rectangle for
            // cut_of and picture: 0 to 100 with 50 to 150 gives 50 to 100. Two that do not meet
            // leave an empty rectangle, for which cut_of answers All.
            if (rect && m_clipRect) {
                rect = rect->intersected(*m_clipRect);
                clip = QPainterPath();
                clip.addRect(*rect);
            } else {
                clip = m_clip->intersected(clip);
                rect = as_rect(clip);
            }
        }
        m_clip = clip;
        m_clipRect = rect;
        m_clipOn = true;
    }

    // The pen's width on the device; at least a pixel is drawn of a thinner one.
    double pen_width() const
    {
        if (m_pen.style() == Qt::NoPen)
            return 0;
        if (m_pen.isCosmetic())
            return std::max(m_pen.widthF(), 1.0);
        // The lengths of the mapped unit vectors are the scales along x and y, and the larger one
        // is taken so the width is not underestimated: a pen of 2 under a scale of 3 by 1 counts
        // as 6.
        const double scale = std::max(std::hypot(m_transform.m11(), m_transform.m12()),
                                      std::hypot(m_transform.m21(), m_transform.m22()));
        return std::max(m_pen.widthF() * scale, 1.0);
    }

    // How far the pen's ink reaches beyond the outline it strokes, caps and joins included.
    double pen_margin() const
    {
        // The full width is used, not half, to leave room for square caps, and a mitred corner may
        // reach out by its limit. Width 2 gives 3 when bevelled and 5 with a mitre limit of 2. Too
        // large a margin only sends a drawing to be cut that could have gone whole.
        const double w = pen_width();
        const bool mitre = m_pen.joinStyle() == Qt::MiterJoin || m_pen.joinStyle() == Qt::SvgMiterJoin;
        return w * (mitre ? std::max(m_pen.miterLimit(), 1.0) : 1.0) + 1;
    }

    // The pen's ink along a path, on the device.
    QPainterPath stroke_of(const QPainterPath& logical) const
    {
        QPainterPathStroker stroker(m_pen);
        // A cosmetic pen keeps its width on the device, so the path is mapped first and stroked
        // after. Other pens are stroked first, so that an uneven scale stretches the ink along
        // with the path.
        if (m_pen.isCosmetic()) {
            stroker.setWidth(std::max(m_pen.widthF(), 1.0));
            return stroker.createStroke(m_transform.map(logical));
        }
        return m_transform.map(stroker.createStroke(logical));
    }

    void fill_on_device(const QPainterPath& area, const QBrush& brush)
    {
        // `area` is already in device coordinates, so the transform must not be applied again. The
        // restore matters because updateState passes on only changes: a pen or brush left behind
        // here would be used by the following drawings.
        m_out.save();
        m_out.resetTransform();
        m_out.setPen(Qt::NoPen);
        m_out.setBrush(brush);
        m_out.drawPath(area);
        m_out.restore();
    }

    // A filled and stroked outline: drawn as it is inside the clip, cut at it where it crosses.
    template <typename Draw> void shape(const QPainterPath& logical, Draw draw)
    {
        const double m = pen_margin();
        switch (cut_of(m_transform.mapRect(logical.controlPointRect()).adjusted(-m, -m, m, m))) {
        case Cut::None: draw(); return;
        case Cut::All: return;
        case Cut::Part: break;
        }
        if (m_brush.style() != Qt::NoBrush) {
            QBrush brush = m_brush;
            // The fill is drawn without the painter's transform, so that transform is added to the
            // brush; otherwise gradients and patterns would shift or change scale where a shape is
            // cut.
            brush.setTransform(brush.transform() * m_transform);
            fill_on_device(m_transform.map(logical).intersected(*m_clip), brush);
        }
        if (m_pen.style() != Qt::NoPen)
            fill_on_device(stroke_of(logical).intersected(*m_clip), m_pen.brush());
    }

    // A line through points: the runs inside go as they are, the segments across the clip cut at it.
    void polyline(const QPointF* points, int count)
    {
        if (count < 2) {
            drawPoints(points, count);
            return;
        }
        const double m = pen_margin();
        QPolygonF all(QList<QPointF>(points, points + count));
        switch (cut_of(m_transform.map(all).boundingRect().adjusted(-m, -m, m, m))) {
        case Cut::None: m_out.drawPolyline(points, count); return;
        case Cut::All: return;
        case Cut::Part: break;
        }
        int run = -1; // the first point of the segments inside not yet drawn
        const auto flush = [&](int last) {
            if (run >= 0 && last > run)
                m_out.drawPolyline(points + run, last - run + 1);
            run = -1;
        };
        // Segment i runs from point i to i + 1. With five points and only segment 2 crossing the
        // clip, flush(2) draws points 0 to 2, segment 2 is cut on its own, and the last flush
        // draws points 3 and 4. The box is normalized because a segment may run leftwards or
        // upwards.
        for (int i = 0; i + 1 < count; ++i) {
            const QRectF b =
                QRectF(m_transform.map(points[i]), m_transform.map(points[i + 1])).normalized().adjusted(-m, -m, m, m);
            const Cut c = cut_of(b);
            if (c == Cut::None) {
                if (run < 0)
                    run = i;
                continue;
            }
            flush(i);
            if (c == Cut::Part && m_pen.style() != Qt::NoPen) {
                QPainterPath segment(points[i]);
                segment.lineTo(points[i + 1]);
                fill_on_device(stroke_of(segment).intersected(*m_clip), m_pen.brush());
            }
        }
        flush(count - 1);
    }

    // A picture over `r` from `sr` of its source `whole`: where it crosses a
    // rectangular clip, the whole source pixels inside it.
    template <typename Draw> void picture(const QRectF& r, const QRectF& sr, const QRectF& whole, Draw draw)
    {
        // Leaving early on empty sizes also keeps the divisions by the width, height and scale
        // below from meeting zero.
        const QRectF source = sr.intersected(whole);
        if (source.isEmpty() || r.width() <= 0 || r.height() <= 0)
            return;
        const QRectF b = m_transform.mapRect(r);
        const Cut cut = cut_of(b);
        if (cut == Cut::All)
            return;
        QRectF keep = b;
        if (cut == Cut::Part && m_clipRect && m_transform.type() <= QTransform::TxScale)
            keep = b.intersected(*m_clipRect);
        // turned pictures and shaped clips do not occur in a chart: they go whole
        const QRectF logical = m_transform.inverted().mapRect(keep);
        // Source pixels per logical unit. A 50 pixel source over 100 units has sx = 0.5; with a
        // clip at 75, 37.5 pixels are wanted, 37 are kept, and they are drawn 74 units wide.
        const double sx = sr.width() / r.width(), sy = sr.height() / r.height();
        const QRectF wanted(sr.x() + (logical.x() - r.x()) * sx, sr.y() + (logical.y() - r.y()) * sy,
                            logical.width() * sx, logical.height() * sy);
        // Whole source pixels, rounded inwards so that nothing reaches beyond the clip.
        constexpr double kSlack = 1e-6;
        // The slack keeps a pixel whose edge falls on the clip but was computed as, say,
        // 36.9999999. When not one whole pixel is left, nothing is drawn.
        const int left = int(std::ceil(wanted.left() - kSlack)), top = int(std::ceil(wanted.top() - kSlack));
        const int right = int(std::floor(wanted.right() + kSlack)), bottom = int(std::floor(wanted.bottom() + kSlack));
        if (right <= left || bottom <= top)
            return;
        const QRect from(left, top, right - left, bottom - top);
        draw(QRectF(r.x() + (from.x() - sr.x()) / sx, r.y() + (from.y() - sr.y()) / sy, from.width() / sx,
                    from.height() / sy),
             from);
    }

    QPaintDevice& m_target;
    QPainter m_out;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    bool m_clipOn = false;
    std::optional<QPainterPath> m_clip; // on the device
    std::optional<QRectF> m_clipRect;   // the clip, when it is a rectangle
};

// A device that draws through the clipping engine onto another.
class ClippingDevice : public QPaintDevice {
public:
    explicit ClippingDevice(QPaintDevice& target) : m_target(target), m_engine(target) {}
    // The engine is mutable because Qt asks for it through a const method but draws with it.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // Size and resolution are those of the target, so that layout and font sizes come out as
        // if the painter were on it directly. Metrics are whole numbers, so a ratio of 1.5
        // survives only in the scaled form.
        switch (m) {
        case PdmWidth: return m_target.width();
        case PdmHeight: return m_target.height();
        case PdmWidthMM: return m_target.widthMM();
        case PdmHeightMM: return m_target.heightMM();
        case PdmNumColors: return m_target.colorCount();
        case PdmDepth: return m_target.depth();
        case PdmDpiX: return m_target.logicalDpiX();
        case PdmDpiY: return m_target.logicalDpiY();
        case PdmPhysicalDpiX: return m_target.physicalDpiX();
        case PdmPhysicalDpiY: return m_target.physicalDpiY();
        case PdmDevicePixelRatio: return int(std::lround(m_target.devicePixelRatio()));
        case PdmDevicePixelRatioScaled: return int(std::lround(m_target.devicePixelRatio() * devicePixelRatioFScale()));
        }
        return QPaintDevice::metric(m);
    }

private:
    QPaintDevice& m_target;
    mutable ClippingEngine m_engine;
};

} // namespace

bool write_clipped_svg(QIODevice& out, QSize size, const std::function<void(QCPPainter&)>& paint)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // Declared after the generator and before the painter, so that the painter is destroyed first
    // and the generator last.
    ClippingDevice clipped(svg);
    QCPPainter painter;
    if (!painter.begin(&clipped))
        return false;
    paint(painter);
    // Ending this painter also ends the inner one on the generator, which completes the SVG.
    return painter.end();
}

} // namespace viewer
