/*
 * Turns lines drawn with a styled pen into short solid segments, so a dash pattern looks the same
 * in every output. dashSegments takes the segments of a polyline in order and clips each one to
 * the visible rectangle widened by four dots. It feeds the clipped length to a single PatternWalk,
 * whose element and offset carry over from one segment to the next, so the pattern's phase runs
 * unbroken along the whole line. Parts outside the rectangle only move the walk on. ellipseOutline
 * produces a closed polygon that can be walked the same way, and classicDashPattern supplies the
 * on and off lengths.
 */
#include "output/DashedLine.h"

#include <algorithm>
#include <cmath>

namespace kvx::output {

using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::PenStyle;

namespace {

// Rounds a coordinate to a whole dot and pins it to ±2e9, so lround never sees a value outside
// int32; the negated comparisons also send NaN to the lower bound.
std::int32_t toDot(double value) {
    if (!(value > -2e9))
        return -2000000000;
    if (!(value < 2e9))
        return 2000000000;
    return static_cast<std::int32_t>(std::lround(value));
}

// The parameters t0 <= t1 in [0, 1] of the part of the segment inside the
// rectangle, or false when it misses it (Liang-Barsky).
bool clipSegment(double x0, double y0, double x1, double y1, const DotRect& r, double& t0, double& t1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // For the left, right, top and bottom edges, q[i] is how far the start lies inside that edge
    // and p[i] is the matching direction component, negated so that p < 0 means the line crosses
    // that edge going in.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge is either wholly outside it (q < 0) or never crosses it,
        // so this edge sets no bound.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // t is where the line meets the edge; an entering crossing can only raise t0 and a leaving
        // one can only lower t1. Example: x running from 0 to 10 against left = 5 gives p = -10, q
        // = -5 and t = 0.5, so t0 becomes 0.5.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Where the walk stands in the pattern: the element and how far into it.
class PatternWalk {
public:
    // The period is the sum of all lengths; skip uses it to cut a long distance down to less than
    // one turn of the pattern.
    explicit PatternWalk(std::span<const double> pattern) : m_pattern(pattern) {
        for (const double length : pattern)
            m_period += length;
    }

    // Moves on by a distance without drawing.
    void skip(double distance) {
        if (distance <= 0)
            return;
        // Whole periods leave the walk where it stands, so only the remainder is walked. Example:
        // with pattern {18, 6} and a distance of 50, the walk covers 50 mod 24 = 2.
        distance = std::fmod(distance, m_period);
        walk(distance, [](double, double) {});
    }

    // Moves on by a distance, reporting the drawn stretches as offsets from
    // the start of this distance.
    template <class Emit>
    void walk(double distance, Emit&& emit) {
        double at = 0;
        // Each pass uses up either the rest of the current element or the rest of the distance,
        // whichever is shorter, so the loop always ends.
        while (at < distance) {
            const double left = m_pattern[m_index] - m_into;
            const double step = std::min(left, distance - at);
            // Even elements are drawn and odd ones are gaps. A drawn stretch may be cut off at the
            // end of the distance and continue in the next call.
            if (m_index % 2 == 0 && step > 0)
                emit(at, at + step);
            at += step;
            m_into += step;
            // At the end of an element the walk moves to the next one, wrapping to the first after
            // the last.
            if (m_into >= m_pattern[m_index]) {
                m_into = 0;
                m_index = (m_index + 1) % m_pattern.size();
            }
        }
    }

private:
    std::span<const double> m_pattern;
    double m_period = 0;
    // Index of the current pattern element; an even index means the pen is on.
    std::size_t m_index = 0;
    // How far the walk has already gone into the current element; between calls it stays below
    // that element's length.
    double m_into = 0;
};

} // namespace

// Lengths alternate on, off, starting with on; dashSegments accepts only an even count.
std::span<const double> classicDashPattern(PenStyle style) {
    static const double dash[] = {18, 6};
    static const double dot[] = {3, 3};
    static const double dashDot[] = {9, 6, 3, 6};
    static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PenStyle::Dash:
        return dash;
    case PenStyle::Dot:
        return dot;
    case PenStyle::DashDot:
        return dashDot;
    case PenStyle::DashDotDot:
        return dashDotDot;
    default:
        // Other styles get no pattern, and dashSegments then returns each segment whole.
        return {};
    }
}

std::vector<DotSegment> dashSegments(std::span<const DotPoint> points, std::span<const double> patternDots,
                                     const DotRect& visible, std::size_t maxDashes) {
    std::vector<DotSegment> dashes;
    if (points.size() < 2)
        return dashes;
    // The pattern must pair every on with an off, and no element may be shorter than half a dot;
    // otherwise every piece of the line is kept solid.
    const bool usable = !patternDots.empty() && patternDots.size() % 2 == 0 &&
                        std::all_of(patternDots.begin(), patternDots.end(),
                                    [](double length) { return std::isfinite(length) && length >= 0.5; });
    // A margin keeps dashes whose pen reaches into the rectangle.
    const DotRect area{visible.left - 4, visible.top - 4, visible.right + 4, visible.bottom + 4};
    // A single walk for the whole polyline keeps the phase continuous across the joins.
    PatternWalk walk(patternDots);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double x0 = points[i].x;
        const double y0 = points[i].y;
        const double x1 = points[i + 1].x;
        const double y1 = points[i + 1].y;
        const double length = std::hypot(x1 - x0, y1 - y0);
        // When the pattern is unusable or the dash limit is reached, the segment is kept whole.
        // The limit is checked once per segment, so the last segment to be dashed can take the
        // count past it.
        if (!usable || dashes.size() >= maxDashes) {
            dashes.push_back({points[i], points[i + 1]});
            continue;
        }
        double t0 = 0;
        double t1 = 0;
        // Zero-length segments neither draw anything nor move the phase.
        if (length == 0)
            continue;
        // A segment that misses the widened rectangle still moves the phase on by its full length.
        if (!clipSegment(x0, y0, x1, y1, area, t0, t1)) {
            walk.skip(length);
            continue;
        }
        // The part before the clip is skipped, the clipped part walked and the rest skipped, so
        // the three moves add up to the segment's full length.
        walk.skip(t0 * length);
        const double start = t0 * length;
        walk.walk((t1 - t0) * length, [&](double from, double to) {
            // from and to are measured from the start of the clip; adding that start and dividing
            // by the length turns them into parameters along the whole segment. Example: length
            // 100, t0 = 0.2 and a stretch from 0 to 18 give a = 0.2 and b = 0.38.
            const double a = (start + from) / length;
            const double b = (start + to) / length;
            dashes.push_back({{toDot(x0 + (x1 - x0) * a), toDot(y0 + (y1 - y0) * a)},
                              {toDot(x0 + (x1 - x0) * b), toDot(y0 + (y1 - y0) * b)}});
        });
        walk.skip((1 - t1) * length);
    }
    return dashes;
}

std::vector<DotPoint> ellipseOutline(const DotRect& rect) {
    const double cx = (static_cast<double>(rect.left) + rect.right) / 2;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2;
    const double rx = std::abs(static_cast<double>(rect.right) - rect.left) / 2;
    const double ry = std::abs(static_cast<double>(rect.bottom) - rect.top) / 2;
    // Enough points that no chord strays more than about a dot from the curve.
    const double radius = std::max(rx, ry);
    // With n = π·√r points, each chord spans 2/√r radians and bulges about rθ²/8, which is half a
    // dot, away from the curve. Example: r = 100 gives ceil(31.4) = 32 points. The count is kept
    // between 16 and 4096.
    const int count = std::clamp(static_cast<int>(std::ceil(3.14159265358979 * std::sqrt(std::max(radius, 1.0)))), 16, 4096);
    std::vector<DotPoint> points;
    points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        // i % count sets the last point's angle back to 0, so the last point equals the first
        // exactly and closes the outline.
        const double angle = 2 * 3.14159265358979323846 * (i % count) / count;
        // y is subtracted because device y grows downwards, so the angle runs counterclockwise on
        // the page.
        points.push_back({toDot(cx + rx * std::cos(angle)), toDot(cy - ry * std::sin(angle))});
    }
    return points;
}

} // namespace kvx::output
