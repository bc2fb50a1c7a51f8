#pragma once

#include "pageframework/Canvas.h"
#include "render/QtTextMetrics.h"

#include <QImage>
#include <QPolygon>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;
class QPen;

namespace kvx::render {

// Draws canvas calls with a QPainter whose world coordinates are the
// canvas's dots (the caller maps dots onto the device with the painter's
// transform before making the canvas). Follows the classic canvas: pens of
// 0 or 1 dot and cosmetic pens are one dot wide but never thinner than one
// device pixel, styled pens wider than one dot draw solid, dash patterns
// keep the classic proportions at their screen size (walked along the line,
// so all outputs show the same dashes), text is placed by the
// alignment flags along its rotated baseline, bitmaps stretch without
// smoothing. Texts are Windows-1252. On images, runs of alike curve markers
// are gathered and drawn together, looking as when drawn one by one.
class QtCanvas : public pageframework::Canvas {
public:
    QtCanvas(QPainter& painter, std::int32_t dpiX, std::int32_t dpiY, const QtTextMetrics& metrics);
    // Draws the markers still gathered, when the painter can still draw.
    ~QtCanvas() override;

    std::int32_t dpiX() const override { return m_dpiX; }
    std::int32_t dpiY() const override { return m_dpiY; }
    void polyline(std::span<const pageframework::DotPoint> points) override;
    void polygon(std::span<const pageframework::DotPoint> points) override;
    void rectangle(const pageframework::DotRect& rect) override;
    void ellipse(const pageframework::DotRect& rect) override;
    void fillRect(const pageframework::DotRect& rect) override;
    void textOut(std::int32_t x, std::int32_t y, std::string_view text) override;
    std::int32_t textWidth(std::string_view text) const override;
    std::int32_t textHeight(std::string_view text) const override;
    void stretchDraw(const pageframework::DotRect& target, const pageframework::Bitmap& bitmap) override;
    void setClipRect(const pageframework::DotRect* rect) override;

    // Restricts all later drawing to the rectangle, beneath any clip that
    // setClipRect sets and lifts.
    void setBaseClip(const pageframework::DotRect& rect);

    // For raster devices only (the screen): pens no wider than one device
    // pixel are drawn as one-pixel cosmetic pens, which Qt strokes many times
    // faster than scaled pens of the same width. Vector outputs keep their
    // scaled pens.
    void setThinPensCosmetic(bool on) {
        flush();
        m_thinPensCosmetic = on;
    }

    // Draws the run of markers gathered so far. Every other drawing call and
    // every clip change does it first; call it before the painter is changed
    // or ended outside this canvas.
    void flush();

private:
    enum class MarkForm : std::uint8_t { Rectangle, Ellipse, Polygon };
    // Consecutive marker shapes of one form, pen and brush on an image, in
    // dots: drawn when flushed with the pen and brush set once, all fills
    // first and then all outlines. A single shape is drawn as on its own.
    struct MarkRun {
        MarkForm form = MarkForm::Rectangle;
        pageframework::Pen pen;
        pageframework::Brush brush;
        std::vector<pageframework::DotRect> rects;  // bounds of each shape
        // Corners of each polygon, one after the other: polygon i has
        // cornerEnds[i - 1] (or 0) to cornerEnds[i].
        std::vector<pageframework::DotPoint> corners;
        std::vector<std::size_t> cornerEnds;
    };

    // Whether shapes in the current pen and brush may join a run: only when
    // drawing them together cannot differ from drawing them one by one.
    bool canGatherMarks();
    void gatherMark(MarkForm form, const pageframework::DotRect& rect, std::span<const pageframework::DotPoint> points);
    std::span<const pageframework::DotPoint> markCorners(std::size_t index) const;
    // The rectangle through which a rectangle's or an ellipse's outline runs.
    static QRectF outlineRect(const pageframework::DotRect& rect, const pageframework::Pen& pen);
    // A rectangle or an ellipse: gathered as a marker, or drawn by drawShape.
    void shape(const pageframework::DotRect& rect, bool round);
    void drawPolygonNow(std::span<const pageframework::DotPoint> points);
    double penWidthDots(const pageframework::Pen& pen) const;
    QPen qtPen(const pageframework::Pen& pen) const;
    // The pen's classic dash pattern in dots; empty for solid lines (and for
    // styled pens wider than one dot, which draw solid).
    std::span<const double> dashPatternDots(const pageframework::Pen& pen);
    void strokeDashed(std::span<const pageframework::DotPoint> points, std::span<const double> patternDots);
    void strokeOutline(std::span<const pageframework::DotPoint> closedPoints);
    // A rectangle or an ellipse: filled with the brush, outlined with the pen.
    void drawShape(const pageframework::DotRect& rect, bool round);
    // A wide solid line on an image, pixel by pixel: false when the
    // painter's mapping turns or mirrors, which the painter then draws.
    bool strokeWide(std::span<const pageframework::DotPoint> points, const QPen& qpen);
    void loadPoints(std::span<const pageframework::DotPoint> points);
    void reduceToDeviceColumns();
    // Strokes go half a dot right and down so that a one-dot line covers the
    // dots it names, as on the classic canvas.
    void beginStroke();
    void endStroke();

    QPainter& m_painter;
    std::int32_t m_dpiX;
    std::int32_t m_dpiY;
    const QtTextMetrics& m_metrics;
    QTransform m_transform;
    double m_devicePixelsPerDot = 1;
    std::optional<pageframework::DotRect> m_baseClip;
    bool m_thinPensCosmetic = false;
    pageframework::DotRect m_deviceArea;
    pageframework::DotRect m_visible;
    QPolygon m_points;
    // Shades of one coverage tile of a wide line, drawn onto the image.
    QImage m_tile;
    std::vector<double> m_patternDots;
    MarkRun m_run;
};

} // namespace kvx::render
