/*
 * Replays a retained display list onto any Canvas and records one through RecordingCanvas; it also
 * prints a list as text for inspection. Replay stretches the list's dots onto a target rectangle
 * with Stretch and gives each command type its own handler. It carries the clip in force down into
 * nested lists and can skip the commands a ReplayOmissions names. When it skips commands, it
 * prefetches the commands still to be drawn. The handlers share the replay's cursor, clip and
 * nested-omission position, so commands must be visited strictly in index order.
 */
#include "pageframework/DisplayList.h"

#include "base/Overloaded.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kvx::pageframework {

namespace {

// replayAt draws nothing at a depth above this, so at most nine levels (depth 0 to 8) are drawn,
// and the caller does not restore the clip for a list that was not drawn.
constexpr int kMaxNesting = 8;
// How many commands a replay that leaves some out asks memory for ahead.
constexpr int kCommandsAhead = 16;

// Asks for the memory at address before it is read (a hint; does nothing
// where the compiler offers no way).
inline void prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Maps the list's dots onto the target rectangle, rounding to the nearest dot.
class Stretch {
public:
    // The scales are target size over list size: a list 1000 dots wide on a target 500 wide gives
    // 0.5. replayAt builds a Stretch only after checking that both list sizes are positive, so the
    // division never sees zero.
    Stretch(const DisplayList& list, const DotRect& target)
        : m_target(target),
          m_scaleX(static_cast<double>(target.width()) / list.widthDots()),
          m_scaleY(static_cast<double>(target.height()) / list.heightDots()) {}

    DotPoint point(DotPoint p) const { return {x(p.x), y(p.y)}; }
    DotRect rect(const DotRect& r) const { return {x(r.left), y(r.top), x(r.right), y(r.bottom)}; }
    std::vector<DotPoint> points(const std::vector<DotPoint>& in) const {
        std::vector<DotPoint> out;
        out.reserve(in.size());
        for (const DotPoint& p : in)
            out.push_back(point(p));
        return out;
    }
    // Only non-cosmetic pens wider than one dot are scaled, by the X scale alone, and never below
    // 1: width 10 at 0.5 gives 5, and width 3 at 0.25 gives round(0.75) = 1.
    Pen pen(Pen p) const {
        if (!p.cosmetic && p.widthDots > 1)
            p.widthDots = std::max<std::int32_t>(1, round(p.widthDots * m_scaleX));
        return p;
    }
    double scaleY() const { return m_scaleY; }
    bool identity() const { return m_target.left == 0 && m_target.top == 0 && m_scaleX == 1 && m_scaleY == 1; }

private:
    // Clamps before lround so the result fits in int32: 3e9 gives 2000000000. NaN fails the first
    // comparison and gives -2000000000.
    static std::int32_t round(double v) {
        if (!(v > -2e9))
            return -2000000000;
        if (!(v < 2e9))
            return 2000000000;
        return static_cast<std::int32_t>(std::lround(v));
    }
    // Rounds the scaled value first and then offsets it by the target's corner: with left 100,
    // scale 0.5 and v 7, the result is 100 + lround(3.5) = 104.
    std::int32_t x(std::int32_t v) const { return m_target.left + round(v * m_scaleX); }
    std::int32_t y(std::int32_t v) const { return m_target.top + round(v * m_scaleY); }

    DotRect m_target;
    double m_scaleX;
    double m_scaleY;
};

// An empty overlap collapses to zero size at its left or top instead of keeping negative extents.
// For example, [0,0,10,10] and [20,0,30,10] give left 20 and right 10, and right is then raised to
// 20.
DotRect intersect(const DotRect& a, const DotRect& b) {
    DotRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

std::string colourText(Colour c) {
    char buffer[16];
    // Eight upper-case hex digits, zero-padded; the 16-byte buffer holds them and the terminator.
    std::snprintf(buffer, sizeof buffer, "%08X", c);
    return buffer;
}

const char* penStyleName(PenStyle s) {
    static const char* const names[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
    const auto i = static_cast<unsigned>(s);
    // Any enum value past the seven names prints "?" instead of reading past the table.
    return i < 7 ? names[i] : "?";
}

std::string penText(const Pen& p) {
    return "pen(" + colourText(p.colour) + " w" + std::to_string(p.widthDots) + " " + penStyleName(p.style) +
           (p.cosmetic ? " cosmetic" : "") + ")";
}

std::string brushText(const Brush& b) {
    return "brush(" + colourText(b.colour) + " s" + std::to_string(static_cast<int>(b.style)) + ")";
}

std::string rectText(const DotRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

std::string pointsText(const std::vector<DotPoint>& points) {
    std::string text = std::to_string(points.size()) + " points";
    for (const DotPoint& p : points)
        text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

} // namespace

void DisplayList::replay(Canvas& canvas, const DotRect& target) const {
    replayAt(canvas, target, nullptr, 0, nullptr);
}

void DisplayList::replay(Canvas& canvas, const DotRect& target, const ReplayOmissions& omitted) const {
    // An empty omission set becomes null, so the replay takes the plain path without per-command
    // checks.
    replayAt(canvas, target, nullptr, 0, omitted.empty() ? nullptr : &omitted);
}

bool DisplayList::replayAt(Canvas& canvas, const DotRect& target, const DotRect* outerClip, int depth,
                           const ReplayOmissions* omitted) const {
    // Returning false here means nothing was drawn and the clip was not touched, so a caller's
    // DrawList handler does not reset it.
    if (m_widthDots <= 0 || m_heightDots <= 0 || depth > kMaxNesting)
        return false;
    bool clipChanged = false;
    const Stretch stretch(*this, target);
    // The clip in force while this list draws: the outer one, narrowed by the list's own.
    DotRect currentClip{};
    const DotRect* clip = outerClip;
    // The command being drawn, and the first entry of omitted's nested
    // lists not behind it.
    std::size_t index = 0;
    std::size_t nextNested = 0;
    // nextNested only moves forward, because index only grows. This relies on nestedCommands being
    // in increasing order. Both vector sizes bound the loop in case they differ. With
    // nestedCommands {3, 7}, a call at index 7 steps past 3 and returns nested[1]; an empty entry
    // gives null.
    const auto nestedOmissions = [&]() -> const ReplayOmissions* {
        if (!omitted)
            return nullptr;
        const std::vector<std::size_t>& at = omitted->nestedCommands;
        while (nextNested < at.size() && nextNested < omitted->nested.size() && at[nextNested] < index)
            ++nextNested;
        if (nextNested < at.size() && nextNested < omitted->nested.size() && at[nextNested] == index &&
            !omitted->nested[nextNested].empty())
            return &omitted->nested[nextNested];
        return nullptr;
    };
    // One handler per command type, so a new command that replay forgets does not compile.
    const base::Overloaded play{
        [&](const DrawPolyline& c) {
            canvas.pen = stretch.pen(c.pen);
            const std::vector<DotPoint> points = stretch.points(c.points);
            canvas.polyline(points);
        },
        [&](const DrawPolygon& c) {
            canvas.pen = stretch.pen(c.pen);
            canvas.brush = c.brush;
            const std::vector<DotPoint> points = stretch.points(c.points);
            canvas.polygon(points);
        },
        [&](const DrawRectangle& c) {
            canvas.pen = stretch.pen(c.pen);
            canvas.brush = c.brush;
            canvas.rectangle(stretch.rect(c.rect));
        },
        [&](const DrawEllipse& c) {
            canvas.pen = stretch.pen(c.pen);
            canvas.brush = c.brush;
            canvas.ellipse(stretch.rect(c.rect));
        },
        [&](const FillRect& c) {
            canvas.brush = c.brush;
            canvas.fillRect(stretch.rect(c.rect));
        },
        [&](const DrawText& c) {
            Font font = c.font;
            // Keep the recorded em height, stretched, on the target's resolution.
            const double emDots = c.emHeightDots * stretch.scaleY();
            // The stretched em height is turned back into points at the target's vertical
            // resolution. 50 dots at scale 0.5 is 25 dots, which is 25 × 72 / 96 = 18.75 points at
            // 96 dpi. With no resolution, the recorded size stays.
            if (canvas.dpiY() > 0)
                font.sizePoints = emDots * 72.0 / canvas.dpiY();
            canvas.font = font;
            canvas.textAlign = c.align;
            const DotPoint at = stretch.point(c.at);
            canvas.textOut(at.x, at.y, c.text);
        },
        [&](const DrawBitmap& c) {
            if (c.bitmap)
                canvas.stretchDraw(stretch.rect(c.target), *c.bitmap);
        },
        [&](const DrawList& c) {
            // The nested list receives this list's current clip as its outer clip. If it changed
            // the clip, this list's clip is set again so later commands are cut as before.
            if (c.list && c.list->replayAt(canvas, stretch.rect(c.target), clip, depth + 1, nestedOmissions()))
                canvas.setClipRect(clip);
        },
        [&](const ClipRect& c) {
            // A new clip is narrowed only by the outer clip, not by this list's previous clip, so
            // it replaces the previous one. "Clip off" goes back to the outer clip rather than to
            // no clip.
            if (c.enabled) {
                currentClip = stretch.rect(c.rect);
                if (outerClip)
                    currentClip = intersect(currentClip, *outerClip);
                clip = &currentClip;
            } else {
                clip = outerClip;
            }
            canvas.setClipRect(clip);
            clipChanged = true;
        },
    };
    const std::size_t count = m_commands.size();
    if (!omitted) {
        for (; index < count; ++index)
            std::visit(play, m_commands[index]);
        return clipChanged;
    }
    // The commands drawn may lie far apart in a long list, each in memory
    // not read lately: the next few are asked for ahead of their turn, and
    // the points of those nearer, once their command has come.
    const char* const flags = omitted->omitted.data();
    // Flags past the command count are ignored, and commands past the flags are drawn.
    const std::size_t flagCount = std::min(omitted->omitted.size(), count);
    const auto drawn = [&](std::size_t i) { return i >= flagCount || !flags[i]; };
    // The commands drawn before these were asked for.
    std::size_t commandsAsked = 0;
    std::size_t pointsAsked = 0;
    // next is a cursor that persists across calls. It steps over omitted commands and stops after
    // the given number of drawn ones, so each drawn command is asked for at most once per cursor.
    const auto askAhead = [&](int commands, std::size_t& next, bool points) {
        for (; commands > 0 && next < count; ++next) {
            if (!drawn(next))
                continue;
            --commands;
            const Command& command = m_commands[next];
            if (!points)
                prefetch(&command);
            else if (const auto* c = std::get_if<DrawPolygon>(&command))
                prefetch(c->points.data());
            else if (const auto* c = std::get_if<DrawPolyline>(&command))
                prefetch(c->points.data());
        }
    };
    // The command cursor starts 32 drawn commands ahead and the points cursor 16. Each drawn
    // command then advances both by one, so the points of a command are asked for after the
    // command itself was.
    askAhead(2 * kCommandsAhead, commandsAsked, false);
    askAhead(kCommandsAhead, pointsAsked, true);
    for (; index < count; ++index) {
        if (!drawn(index))
            continue;
        askAhead(1, commandsAsked, false);
        askAhead(1, pointsAsked, true);
        std::visit(play, m_commands[index]);
    }
    return clipChanged;
}

std::string DisplayList::dump() const {
    // Header: the size in dots and the resolution, followed by one line per command.
    std::string text = "list " + std::to_string(m_widthDots) + "x" + std::to_string(m_heightDots) + " @" +
                       std::to_string(m_dpiX) + "x" + std::to_string(m_dpiY) + "dpi\n";
    const base::Overloaded line{
        [](const DrawPolyline& c) { return "polyline " + penText(c.pen) + " " + pointsText(c.points); },
        [](const DrawPolygon& c) {
            return "polygon " + penText(c.pen) + " " + brushText(c.brush) + " " + pointsText(c.points);
        },
        [](const DrawRectangle& c) {
            return "rectangle " + penText(c.pen) + " " + brushText(c.brush) + " " + rectText(c.rect);
        },
        [](const DrawEllipse& c) {
            return "ellipse " + penText(c.pen) + " " + brushText(c.brush) + " " + rectText(c.rect);
        },
        [](const FillRect& c) { return "fill " + brushText(c.brush) + " " + rectText(c.rect); },
        [](const DrawText& c) {
            return "text (" + std::to_string(c.at.x) + "," + std::to_string(c.at.y) + ") align " +
                   std::to_string(c.align) + " font(" + c.font.family + " " + std::to_string(c.emHeightDots) +
                   "dots " + colourText(c.font.colour) + " s" + std::to_string(c.font.style) + " a" +
                   std::to_string(c.font.angleTenths) + ") \"" + c.text + "\"";
        },
        [](const DrawBitmap& c) {
            return "bitmap " + rectText(c.target) + " " +
                   (c.bitmap ? std::to_string(c.bitmap->width) + "x" + std::to_string(c.bitmap->height) : "none");
        },
        [](const DrawList& c) {
            return "list " + rectText(c.target) + " " +
                   (c.list ? std::to_string(c.list->commands().size()) + " commands" : "none");
        },
        [](const ClipRect& c) { return c.enabled ? "clip " + rectText(c.rect) : std::string("clip off"); },
    };
    for (const Command& command : m_commands)
        text += std::visit(line, command) + '\n';
    return text;
}

void RecordingCanvas::polyline(std::span<const DotPoint> points) {
    // Polylines and polygons with fewer than two points are not recorded, so a replay never draws
    // a degenerate one.
    if (points.size() < 2)
        return;
    m_list.add(DrawPolyline{{points.begin(), points.end()}, pen});
}

void RecordingCanvas::polygon(std::span<const DotPoint> points) {
    if (points.size() < 2)
        return;
    m_list.add(DrawPolygon{{points.begin(), points.end()}, pen, brush});
}

void RecordingCanvas::rectangle(const DotRect& rect) { m_list.add(DrawRectangle{rect, pen, brush}); }

void RecordingCanvas::ellipse(const DotRect& rect) { m_list.add(DrawEllipse{rect, pen, brush}); }

void RecordingCanvas::fillRect(const DotRect& rect) { m_list.add(FillRect{rect, brush}); }

void RecordingCanvas::textOut(std::int32_t x, std::int32_t y, std::string_view text) {
    // The em height is fixed at recording time at the list's resolution; replay uses it to size
    // the font for the target.
    m_list.add(DrawText{{x, y}, std::string(text), font, emHeightDots(font, dpiY()), textAlign});
}

std::int32_t RecordingCanvas::textWidth(std::string_view text) const {
    return m_metrics.textWidth(font, text, dpiY());
}

std::int32_t RecordingCanvas::textHeight(std::string_view) const { return m_metrics.textHeight(font, dpiY()); }

void RecordingCanvas::stretchDraw(const DotRect& target, const Bitmap& bitmap) {
    // The bitmap is copied into the shared pointer, so later changes to the caller's bitmap do not
    // reach the list.
    m_list.add(DrawBitmap{target, std::make_shared<const Bitmap>(bitmap)});
}

void RecordingCanvas::setClipRect(const DotRect* rect) {
    // A null rectangle records a disabled ClipRect, which replay treats as "clip off".
    m_list.add(rect ? ClipRect{true, *rect} : ClipRect{});
}

void RecordingCanvas::drawDisplayList(const DotRect& target, const DisplayList& list) {
    // The list is copied as it is now; commands later added to the source list are not replayed
    // through this one.
    m_list.add(DrawList{target, std::make_shared<const DisplayList>(list)});
}

} // namespace kvx::pageframework
