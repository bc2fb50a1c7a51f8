#pragma once

#include "pageframework/Canvas.h"
#include "pageframework/TextMetrics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kvx::pageframework {

class DisplayList;

struct DrawPolyline {
    std::vector<DotPoint> points;
    Pen pen;
};
struct DrawPolygon {
    std::vector<DotPoint> points;
    Pen pen;
    Brush brush;
};
struct DrawRectangle {
    DotRect rect;
    Pen pen;
    Brush brush;
};
struct DrawEllipse {
    DotRect rect;
    Pen pen;
    Brush brush;
};
struct FillRect {
    DotRect rect;
    Brush brush;
};
// Text with the font's em height fixed in dots of the recording device.
struct DrawText {
    DotPoint at;
    std::string text;
    Font font;
    std::int32_t emHeightDots = 0;
    std::uint32_t align = 0;
};
struct DrawBitmap {
    DotRect target;
    std::shared_ptr<const Bitmap> bitmap;
};
struct DrawList {
    DotRect target;
    std::shared_ptr<const DisplayList> list;
};
struct ClipRect {
    bool enabled = false;
    DotRect rect;
};

using Command = std::variant<DrawPolyline, DrawPolygon, DrawRectangle, DrawEllipse, FillRect, DrawText,
                             DrawBitmap, DrawList, ClipRect>;

// The commands a replay leaves out of a list and of the lists it draws: how
// a device replays a reduced copy of a retained list without making the
// copy (see DeviceReduction).
struct ReplayOmissions {
    // Per command of the list, whether it is left out; the commands past
    // its end are drawn.
    std::vector<char> omitted;
    // What the lists of DrawList commands leave out: nested[k] for the
    // command at index nestedCommands[k], in increasing order.
    std::vector<std::size_t> nestedCommands;
    std::vector<ReplayOmissions> nested;
    bool empty() const { return omitted.empty() && nested.empty(); }
};

// The recorded drawing of one page element or page (the system's
// "metafile"): commands in dots of the recording device, with the picture's
// size in those dots and the device's resolution. Recorded once, replayed
// onto any Canvas stretched over a target rectangle.
class DisplayList {
public:
    DisplayList() = default;
    DisplayList(std::int32_t widthDots, std::int32_t heightDots, std::int32_t dpiX, std::int32_t dpiY)
        : m_widthDots(widthDots), m_heightDots(heightDots), m_dpiX(dpiX), m_dpiY(dpiY) {}

    std::int32_t widthDots() const { return m_widthDots; }
    std::int32_t heightDots() const { return m_heightDots; }
    std::int32_t dpiX() const { return m_dpiX; }
    std::int32_t dpiY() const { return m_dpiY; }
    const std::vector<Command>& commands() const { return m_commands; }
    void add(Command command) { m_commands.push_back(std::move(command)); }
    void clear() { m_commands.clear(); }

    // Draws every command onto the canvas, mapping this list's
    // (0, 0, width, height) onto target. Nested lists deeper than a few
    // levels are skipped.
    void replay(Canvas& canvas, const DotRect& target) const;
    // The same, leaving out the commands that omitted names.
    void replay(Canvas& canvas, const DotRect& target, const ReplayOmissions& omitted) const;
    // One line per command, for golden tests and inspection.
    std::string dump() const;

private:
    // outerClip is the clip in force where this list is drawn (null: none);
    // the list's own clips stay inside it and its "clip off" goes back to it.
    // Returns whether it changed the canvas's clip.
    bool replayAt(Canvas& canvas, const DotRect& target, const DotRect* outerClip, int depth,
                  const ReplayOmissions* omitted) const;

    std::int32_t m_widthDots = 0;
    std::int32_t m_heightDots = 0;
    std::int32_t m_dpiX = 0;
    std::int32_t m_dpiY = 0;
    std::vector<Command> m_commands;
};

// A canvas that records into a DisplayList, measuring text with the given
// metrics at the list's resolution.
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(DisplayList& list, const TextMetrics& metrics) : m_list(list), m_metrics(metrics) {}

    std::int32_t dpiX() const override { return m_list.dpiX(); }
    std::int32_t dpiY() const override { return m_list.dpiY(); }
    void polyline(std::span<const DotPoint> points) override;
    void polygon(std::span<const DotPoint> points) override;
    void rectangle(const DotRect& rect) override;
    void ellipse(const DotRect& rect) override;
    void fillRect(const DotRect& rect) override;
    void textOut(std::int32_t x, std::int32_t y, std::string_view text) override;
    std::int32_t textWidth(std::string_view text) const override;
    std::int32_t textHeight(std::string_view text) const override;
    void stretchDraw(const DotRect& target, const Bitmap& bitmap) override;
    void setClipRect(const DotRect* rect) override;
    void drawDisplayList(const DotRect& target, const DisplayList& list) override;
    std::optional<DotRect> visibleArea() const override {
        return DotRect{0, 0, m_list.widthDots(), m_list.heightDots()};
    }

private:
    DisplayList& m_list;
    const TextMetrics& m_metrics;
};

} // namespace kvx::pageframework
