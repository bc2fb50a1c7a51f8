#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvx::pageframework {

class DisplayList;

// A drawing surface in device dots, with the classic canvas's current pen,
// brush, font and text alignment. Elements draw through it; a
// RecordingCanvas keeps the calls in a DisplayList, and the output backends
// (screen, PDF, images, metafiles) implement it to replay lists.
class Canvas {
public:
    virtual ~Canvas() = default;

    Pen pen;
    Brush brush;
    Font font;
    std::uint32_t textAlign = kAlignLeft | kAlignTop;  // TextAlignFlags, summed

    virtual std::int32_t dpiX() const = 0;
    virtual std::int32_t dpiY() const = 0;

    void moveTo(std::int32_t x, std::int32_t y) { m_position = {x, y}; }
    // A line from the current position with the pen; the end point becomes the position.
    void lineTo(std::int32_t x, std::int32_t y);
    DotPoint position() const { return m_position; }

    // Lines through the points with the pen.
    virtual void polyline(std::span<const DotPoint> points) = 0;
    // A closed shape filled with the brush and outlined with the pen.
    virtual void polygon(std::span<const DotPoint> points) = 0;
    // Filled with the brush and outlined with the pen; right and bottom are exclusive.
    virtual void rectangle(const DotRect& rect) = 0;
    virtual void ellipse(const DotRect& rect) = 0;
    // Filled with the brush, no outline.
    virtual void fillRect(const DotRect& rect) = 0;
    // Text in the font at (x, y), placed by textAlign (rotated with the font).
    virtual void textOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    virtual std::int32_t textWidth(std::string_view text) const = 0;
    // The font's full cell height (ascent + descent), whatever the text.
    virtual std::int32_t textHeight(std::string_view text) const = 0;
    // A picture stretched over the rectangle.
    virtual void stretchDraw(const DotRect& target, const Bitmap& bitmap) = 0;
    // Restricts drawing to the rectangle, or lifts the restriction (null).
    virtual void setClipRect(const DotRect* rect) = 0;
    // Replays a recorded list stretched over the rectangle.
    virtual void drawDisplayList(const DotRect& target, const DisplayList& list);
    // The dots this canvas can show, when it knows them: drawing beyond
    // them is lost, so long walks may pass over it without drawing.
    virtual std::optional<DotRect> visibleArea() const { return std::nullopt; }

private:
    DotPoint m_position;
};

} // namespace kvx::pageframework
