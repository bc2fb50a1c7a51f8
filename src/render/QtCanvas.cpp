#include "render/QtCanvas.h"

#include "base/TextEncoding.h"
#include "output/CanvasRules.h"
#include "output/ColumnReduction.h"
#include "output/DashedLine.h"
#include "output/SystemColours.h"
#include "output/WideStroke.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kvx::render {

using output::boundsOf;
using output::clipWithin;
using output::dashPatternDotsOf;
using output::dashSegments;
using output::DotSegment;
using output::drawableBitmap;
using output::OutlineBox;
using output::outlineBox;
using output::placeText;
using output::reduceToColumns;
using output::resolveColour;
using output::styledOutline;
using output::TextPlacement;
using output::WideStroke;

using pageframework::Bitmap;
using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::Colour;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::Pen;
using pageframework::PenStyle;

namespace {

// Long lines are reduced to device columns from this many points on.
constexpr qsizetype kReduceFromPoints = 256;
// Segments per piece of a wide line.
constexpr qsizetype kWidePieceSegments = 8;
// Shapes no larger than this many dots a side, and polygons of at most this
// many corners, are drawn as markers: gathered into runs.
constexpr std::int32_t kMarkMaxDots = 512;
constexpr std::size_t kMarkMaxCorners = 8;
// A run is drawn once it holds this many shapes, which bounds its paths.
constexpr std::size_t kMarkRunMaxShapes = 4096;

QColor qtColour(Colour colour) {
    const Colour c = resolveColour(colour);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QBrush qtBrush(const Brush& brush) {
    switch (brush.style) {
    case BrushStyle::Solid:
        return QBrush(qtColour(brush.colour));
    case BrushStyle::Horizontal:
        return QBrush(qtColour(brush.colour), Qt::HorPattern);
    case BrushStyle::Vertical:
        return QBrush(qtColour(brush.colour), Qt::VerPattern);
    case BrushStyle::FDiagonal:
        return QBrush(qtColour(brush.colour), Qt::FDiagPattern);
    case BrushStyle::BDiagonal:
        return QBrush(qtColour(brush.colour), Qt::BDiagPattern);
    case BrushStyle::Cross:
        return QBrush(qtColour(brush.colour), Qt::CrossPattern);
    case BrushStyle::DiagCross:
        return QBrush(qtColour(brush.colour), Qt::DiagCrossPattern);
    case BrushStyle::Clear:
        break;
    }
    return Qt::NoBrush;
}

QString qtText(std::string_view text) {
    const std::string utf8 = base::cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

double spanOf(std::int32_t from, std::int32_t to) { return static_cast<double>(to) - from; }

QRectF qtRect(const DotRect& r) {
    return QRectF(r.left, r.top, static_cast<double>(r.right) - r.left, static_cast<double>(r.bottom) - r.top);
}

bool markSized(std::int32_t from, std::int32_t to) { return spanOf(from, to) <= kMarkMaxDots; }

} // namespace

QtCanvas::QtCanvas(QPainter& painter, std::int32_t dpiX, std::int32_t dpiY, const QtTextMetrics& metrics)
    : m_painter(painter),
      m_dpiX(std::max(1, dpiX)),
      m_dpiY(std::max(1, dpiY)),
      m_metrics(metrics),
      m_transform(painter.worldTransform()) {
    const double scale = std::sqrt(std::abs(m_transform.determinant()));
    m_devicePixelsPerDot = scale > 0 && std::isfinite(scale) ? scale : 1;
    // The device's area in dots bounds the dashes that are worth drawing.
    const QRectF device = painter.device() ? QRectF(0, 0, painter.device()->width(), painter.device()->height())
                                           : QRectF(0, 0, 1e6, 1e6);
    const QRectF area = m_transform.inverted().mapRect(device);
    m_deviceArea = {static_cast<std::int32_t>(std::clamp(std::floor(area.left()), -1e9, 1e9)),
                    static_cast<std::int32_t>(std::clamp(std::floor(area.top()), -1e9, 1e9)),
                    static_cast<std::int32_t>(std::clamp(std::ceil(area.right()), -1e9, 1e9)),
                    static_cast<std::int32_t>(std::clamp(std::ceil(area.bottom()), -1e9, 1e9))};
    m_visible = m_deviceArea;
}

QtCanvas::~QtCanvas() {
    if (m_painter.isActive())
        flush();
}

double QtCanvas::penWidthDots(const Pen& pen) const {
    const double widthDots = pen.cosmetic || pen.widthDots <= 1 ? 1.0 : static_cast<double>(pen.widthDots);
    // Never thinner than one pixel of the device.
    return std::max(widthDots, 1.0 / m_devicePixelsPerDot);
}

QPen QtCanvas::qtPen(const Pen& pen) const {
    if (pen.style == PenStyle::Clear)
        return QPen(Qt::NoPen);
    QPen qpen(qtColour(pen.colour));
    qpen.setWidthF(penWidthDots(pen));
    if (m_thinPensCosmetic && penWidthDots(pen) * m_devicePixelsPerDot <= 1.0 + 1e-9) {
        qpen.setCosmetic(true);
        qpen.setWidthF(1.0);
    }
    const bool wide = !pen.cosmetic && pen.widthDots > 1;
    qpen.setCapStyle(wide ? Qt::RoundCap : Qt::FlatCap);
    qpen.setJoinStyle(wide ? Qt::RoundJoin : Qt::MiterJoin);
    return qpen;
}

std::span<const double> QtCanvas::dashPatternDots(const Pen& pen) {
    dashPatternDotsOf(pen, m_dpiY, m_patternDots);
    return m_patternDots;
}

void QtCanvas::strokeDashed(std::span<const DotPoint> points, std::span<const double> patternDots) {
    const std::vector<DotSegment> dashes = dashSegments(points, patternDots, m_visible);
    QList<QLine> lines;
    lines.reserve(static_cast<qsizetype>(dashes.size()));
    for (const DotSegment& dash : dashes)
        lines.append(QLine(dash.from.x, dash.from.y, dash.to.x, dash.to.y));
    m_painter.setPen(qtPen(pen));
    m_painter.setBrush(Qt::NoBrush);
    beginStroke();
    m_painter.drawLines(lines);
    endStroke();
}

void QtCanvas::strokeOutline(std::span<const DotPoint> closedPoints) {
    const std::span<const double> pattern = dashPatternDots(pen);
    if (!pattern.empty()) {
        strokeDashed(closedPoints, pattern);
        return;
    }
    loadPoints(closedPoints);
    m_painter.setPen(qtPen(pen));
    m_painter.setBrush(Qt::NoBrush);
    beginStroke();
    m_painter.drawPolyline(m_points);
    endStroke();
}

void QtCanvas::beginStroke() {
    m_painter.setWorldTransform(QTransform::fromTranslate(0.5, 0.5) * m_transform);
}

void QtCanvas::endStroke() { m_painter.setWorldTransform(m_transform); }

void QtCanvas::loadPoints(std::span<const DotPoint> points) {
    m_points.resize(static_cast<qsizetype>(points.size()));
    QPoint* out = m_points.data();
    for (const DotPoint& p : points)
        *out++ = QPoint(p.x, p.y);
}

void QtCanvas::polyline(std::span<const DotPoint> points) {
    flush();
    if (points.size() < 2 || pen.style == PenStyle::Clear)
        return;
    const std::span<const double> pattern = dashPatternDots(pen);
    if (!pattern.empty()) {
        strokeDashed(points, pattern);
        return;
    }
    const QPen qpen = qtPen(pen);
    const QPaintEngine* engine = m_painter.paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    // On an image, a line of a pen wider than a dot is the set of pixels
    // the pen reaches, worked out column by column from every point;
    // vector outputs keep the line whole. On the screen a pen that shows no
    // wider than a pixel is a one-pixel line like the thin pens (see
    // setThinPensCosmetic), never a fainter shade of its narrower width.
    if (raster && !pen.cosmetic && pen.widthDots > 1 && !qpen.isCosmetic() && strokeWide(points, qpen))
        return;
    loadPoints(points);
    if (m_points.size() >= kReduceFromPoints)
        reduceToDeviceColumns();
    m_painter.setPen(qpen);
    beginStroke();
    if (!raster || qpen.widthF() * m_devicePixelsPerDot <= 1.0) {
        // Lines up to one pixel wide take the painter's thin-line path,
        // whose cost follows the pixels drawn.
        m_painter.drawPolyline(m_points);
    } else {
        // A wide line under a turned or mirrored mapping: outlined and
        // filled in short pieces, whose cost stays in proportion to their
        // length, joined by their round ends.
        for (qsizetype first = 0; first + 1 < m_points.size(); first += kWidePieceSegments) {
            const qsizetype count = std::min<qsizetype>(kWidePieceSegments + 1, m_points.size() - first);
            m_painter.drawPolyline(m_points.constData() + first, static_cast<int>(count));
        }
    }
    endStroke();
}

bool QtCanvas::strokeWide(std::span<const DotPoint> points, const QPen& qpen) {
    const QTransform& t = m_transform;
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || !(t.m22() > 0) || !m_painter.device())
        return false;
    const WideStroke::Mapping mapping{t.m11(), t.dx(), t.m22(), t.dy()};
    // What can show: the clip in force, in device pixels, within the device.
    // and within the line's own reach, which bounds the work of short lines.
    const double radius = qpen.widthF() / 2;
    double left = m_visible.right;
    double top = m_visible.bottom;
    double right = m_visible.left;
    double bottom = m_visible.top;
    for (const DotPoint& p : points) {
        left = std::min<double>(left, p.x);
        top = std::min<double>(top, p.y);
        right = std::max<double>(right, p.x);
        bottom = std::max<double>(bottom, p.y);
    }
    left = std::max<double>(left - radius, m_visible.left);
    top = std::max<double>(top - radius, m_visible.top);
    right = std::min<double>(right + radius + 1, m_visible.right);
    bottom = std::min<double>(bottom + radius + 1, m_visible.bottom);
    const auto pixel = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
    const WideStroke::PixelRect clip{
        std::max(0, pixel(std::floor(left * mapping.scaleX + mapping.offsetX))),
        std::max(0, pixel(std::floor(top * mapping.scaleY + mapping.offsetY))),
        std::min(m_painter.device()->width(), pixel(std::ceil(right * mapping.scaleX + mapping.offsetX))),
        std::min(m_painter.device()->height(), pixel(std::ceil(bottom * mapping.scaleY + mapping.offsetY)))};
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return true;
    WideStroke stroke(mapping, radius, clip);
    // Strokes go half a dot right and down, as beginStroke does for the painter.
    for (std::size_t i = 1; i < points.size(); ++i)
        stroke.addLine(points[i - 1].x + 0.5, points[i - 1].y + 0.5, points[i].x + 0.5, points[i].y + 0.5);
    const QColor colour = qpen.color();
    std::array<QRgb, WideStroke::kFullCoverage + 1> shade{};
    for (int c = 1; c <= WideStroke::kFullCoverage; ++c)
        shade[static_cast<std::size_t>(c)] = qPremultiply(
            qRgba(colour.red(), colour.green(), colour.blue(), (c * 255 + WideStroke::kFullCoverage / 2) / WideStroke::kFullCoverage));
    m_painter.setWorldTransform(QTransform());
    if (m_tile.isNull())
        m_tile = QImage(WideStroke::kTile, WideStroke::kTile, QImage::Format_ARGB32_Premultiplied);
    QImage& tile = m_tile;
    uchar* const bits = tile.bits();
    const qsizetype stride = tile.bytesPerLine();
    stroke.paint([&](std::int32_t x, std::int32_t y, const WideStroke::Tile& covered) {
        for (int row = covered.top; row < covered.bottom; ++row) {
            auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
            const std::uint8_t* coverage = covered.coverage.data() + row * WideStroke::kTile;
            for (int column = covered.left; column < covered.right; ++column)
                line[column] = shade[coverage[column]];
        }
        const QRect part(covered.left, covered.top, covered.right - covered.left, covered.bottom - covered.top);
        m_painter.drawImage(QPoint(x + part.left(), y + part.top()), tile, part);
    });
    m_painter.setWorldTransform(m_transform);
    return true;
}

void QtCanvas::reduceToDeviceColumns() {
    const double m11 = m_transform.m11();
    const double m21 = m_transform.m21();
    const double dx = m_transform.dx();
    const auto column = [&](const QPoint& p) { return std::floor(m11 * p.x() + m21 * p.y() + dx); };
    const auto height = [](const QPoint& p) { return p.y(); };
    m_points.resize(static_cast<qsizetype>(
        reduceToColumns(m_points.data(), static_cast<std::size_t>(m_points.size()), column, height)));
}

void QtCanvas::polygon(std::span<const DotPoint> points) {
    if (points.size() >= 3 && points.size() <= kMarkMaxCorners && canGatherMarks()) {
        const DotRect bounds = boundsOf(points);
        if (markSized(bounds.left, bounds.right) && markSized(bounds.top, bounds.bottom)) {
            gatherMark(MarkForm::Polygon, bounds, points);
            return;
        }
    }
    flush();
    drawPolygonNow(points);
}

void QtCanvas::drawPolygonNow(std::span<const DotPoint> points) {
    if (points.size() < 2)
        return;
    loadPoints(points);
    // The interior is filled as the dots it covers; the outline goes over it.
    if (brush.style != BrushStyle::Clear) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(qtBrush(brush));
        m_painter.drawPolygon(m_points, Qt::OddEvenFill);
    }
    if (pen.style != PenStyle::Clear) {
        std::vector<DotPoint> closed(points.begin(), points.end());
        closed.push_back(points.front());
        strokeOutline(closed);
    }
}

void QtCanvas::rectangle(const DotRect& rect) { shape(rect, false); }

void QtCanvas::ellipse(const DotRect& rect) { shape(rect, true); }

void QtCanvas::shape(const DotRect& rect, bool round) {
    const DotRect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                    std::max(rect.top, rect.bottom)};
    // Shapes without area keep their own drawing.
    if (r.right != r.left && r.bottom != r.top && markSized(r.left, r.right) && markSized(r.top, r.bottom) &&
        canGatherMarks()) {
        gatherMark(round ? MarkForm::Ellipse : MarkForm::Rectangle, r, {});
        return;
    }
    flush();
    drawShape(r, round);
}

bool QtCanvas::canGatherMarks() {
    // Images only: on vector outputs one path of many shapes compresses
    // worse than the shapes one by one and draws slower in viewers.
    const QPaintEngine* engine = m_painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const bool outlined = pen.style != PenStyle::Clear;
    if (outlined && !dashPatternDots(pen).empty())
        return false;
    if (brush.style == BrushStyle::Clear)
        return outlined;
    if (brush.style != BrushStyle::Solid)
        return false;
    if (!outlined)
        return true;
    // A fill of the pen's colour hides nothing an outline drew before it,
    // so the order of fills and outlines cannot show; but smoothed edges
    // round their blends in the order drawn, so smoothed images keep it.
    return resolveColour(brush.colour) == resolveColour(pen.colour) && !m_painter.testRenderHint(QPainter::Antialiasing);
}

void QtCanvas::gatherMark(MarkForm form, const DotRect& rect, std::span<const DotPoint> points) {
    if (!m_run.rects.empty() && (m_run.form != form || m_run.pen != pen || m_run.brush != brush))
        flush();
    if (m_run.rects.empty()) {
        m_run.form = form;
        m_run.pen = pen;
        m_run.brush = brush;
        m_run.corners.clear();
        m_run.cornerEnds.clear();
    }
    m_run.rects.push_back(rect);
    if (!points.empty()) {
        m_run.corners.insert(m_run.corners.end(), points.begin(), points.end());
        m_run.cornerEnds.push_back(m_run.corners.size());
    }
    if (m_run.rects.size() >= kMarkRunMaxShapes)
        flush();
}

std::span<const DotPoint> QtCanvas::markCorners(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : m_run.cornerEnds[index - 1];
    return std::span<const DotPoint>(m_run.corners).subspan(begin, m_run.cornerEnds[index] - begin);
}

QRectF QtCanvas::outlineRect(const DotRect& rect, const Pen& pen) {
    const OutlineBox box = outlineBox(rect, pen);
    return QRectF(box.left, box.top, box.width, box.height);
}

void QtCanvas::flush() {
    if (m_run.rects.empty())
        return;
    const std::size_t count = m_run.rects.size();
    const bool polygons = m_run.form == MarkForm::Polygon;
    const bool round = m_run.form == MarkForm::Ellipse;
    const auto draw = [this, round](const QRectF& rect) {
        if (round)
            m_painter.drawEllipse(rect);
        else
            m_painter.drawRect(rect);
    };
    // The very shapes drawShape and drawPolygonNow draw, with the pen and
    // brush set once: all fills, then all outlines.
    if (m_run.brush.style != BrushStyle::Clear) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(qtBrush(m_run.brush));
        for (std::size_t i = 0; i < count; ++i) {
            if (polygons) {
                loadPoints(markCorners(i));
                m_painter.drawPolygon(m_points, Qt::OddEvenFill);
            } else {
                draw(qtRect(m_run.rects[i]));
            }
        }
    }
    if (m_run.pen.style != PenStyle::Clear) {
        m_painter.setPen(qtPen(m_run.pen));
        m_painter.setBrush(Qt::NoBrush);
        beginStroke();
        for (std::size_t i = 0; i < count; ++i) {
            if (polygons) {
                // Closed by going back to the first corner, as drawPolygonNow does.
                const std::span<const DotPoint> corners = markCorners(i);
                loadPoints(corners);
                m_points.append(QPoint(corners.front().x, corners.front().y));
                m_painter.drawPolyline(m_points);
            } else {
                draw(outlineRect(m_run.rects[i], m_run.pen));
            }
        }
        endStroke();
    }
    m_run.rects.clear();
}

void QtCanvas::drawShape(const DotRect& rect, bool round) {
    const DotRect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                    std::max(rect.top, rect.bottom)};
    const auto draw = [this, round](const QRectF& shape) {
        if (round)
            m_painter.drawEllipse(shape);
        else
            m_painter.drawRect(shape);
    };
    // A clear brush fills nothing: no empty shape goes to the output.
    if (brush.style != BrushStyle::Clear) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(qtBrush(brush));
        draw(qtRect(r));
    }
    if (pen.style == PenStyle::Clear || r.right == r.left || r.bottom == r.top)
        return;
    // The outline runs through the outer dots.
    if (!dashPatternDots(pen).empty()) {
        strokeOutline(styledOutline(r, round));
        return;
    }
    m_painter.setPen(qtPen(pen));
    m_painter.setBrush(Qt::NoBrush);
    beginStroke();
    draw(outlineRect(r, pen));
    endStroke();
}

void QtCanvas::fillRect(const DotRect& rect) {
    flush();
    if (brush.style == BrushStyle::Clear)
        return;
    m_painter.fillRect(qtRect(rect), qtBrush(brush));
}

std::int32_t QtCanvas::textWidth(std::string_view text) const { return m_metrics.textWidth(font, text, m_dpiY); }

std::int32_t QtCanvas::textHeight(std::string_view) const { return m_metrics.textHeight(font, m_dpiY); }

void QtCanvas::textOut(std::int32_t x, std::int32_t y, std::string_view text) {
    flush();
    if (text.empty())
        return;
    const std::int32_t em = pageframework::emHeightDots(font, m_dpiY);
    const int pixelSize = std::min(em, QtTextMetrics::kMaxDirectPixelSize);
    const double scale = static_cast<double>(em) / pixelSize;

    // The reference point moves along the rotated baseline for the
    // horizontal flags and across it for the vertical ones.
    const TextPlacement placement =
        placeText(textAlign, textWidth(text), textHeight(text), m_metrics.ascent(font, m_dpiY));
    const double dx = placement.alongBaseline;
    const double baseline = placement.baselineBelow;

    QTransform transform = m_transform;
    transform.translate(x, y);
    transform.rotate(-font.angleTenths / 10.0);
    transform.translate(dx, baseline);
    transform.scale(scale, scale);
    m_painter.setWorldTransform(transform);
    m_painter.setFont(QtTextMetrics::qtFont(font, pixelSize));
    m_painter.setPen(QPen(qtColour(font.colour)));
    m_painter.drawText(QPointF(0, 0), qtText(text));
    m_painter.setWorldTransform(m_transform);
}

void QtCanvas::stretchDraw(const DotRect& target, const Bitmap& bitmap) {
    flush();
    if (!drawableBitmap(bitmap))
        return;
    const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                       static_cast<qsizetype>(bitmap.width) * 4, QImage::Format_ARGB32);
    // Dots stay sharp and exact: no smoothing, no lossy compression in PDF.
    const QPainter::RenderHints hints = m_painter.renderHints();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter.drawImage(qtRect(target), image);
    m_painter.setRenderHints(hints, true);
    m_painter.setRenderHints(~hints, false);
}

void QtCanvas::setBaseClip(const DotRect& rect) {
    flush();
    m_baseClip = rect;
    m_visible = rect;
    m_painter.setClipRect(qtRect(rect), Qt::ReplaceClip);
}

void QtCanvas::setClipRect(const DotRect* rect) {
    flush();
    if (!rect) {
        if (m_baseClip) {
            m_painter.setClipRect(qtRect(*m_baseClip), Qt::ReplaceClip);
            m_visible = *m_baseClip;
        } else {
            m_painter.setClipping(false);
            m_visible = m_deviceArea;
        }
        return;
    }
    const DotRect clip = clipWithin(*rect, m_baseClip);
    m_painter.setClipRect(qtRect(clip), Qt::ReplaceClip);
    m_visible = clip;
}

} // namespace kvx::render
