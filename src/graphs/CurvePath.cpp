/*
 * Clips segments to a data rectangle, thins solid polylines column by column, and draws dashed
 * curves by walking the pen's eight-piece dash pattern. CurvePath gathers consecutive drawn pieces
 * into a run that flushRun draws as one polyline whenever the chain breaks; once mergeAfterPieces
 * pieces have been drawn, upright dashed pieces go instead into per-column stretches that only
 * finish draws, so overlapping vertical pieces are drawn once. DashState carries the pattern phase
 * (1 to 8) and the length spent in the current piece across segments. When the canvas reports a
 * visible area, pieces outside it plus a margin are counted rather than walked.
 */
#include "graphs/CurvePath.h"

#include "graphs/DrawingSupport.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kvx::graphs {

using pageframework::DotPoint;
using pageframework::PenStyle;

namespace {

// One entry per piece of the eight-piece cycle; a piece is drawn where its entry is 1.
constexpr std::uint8_t kDashed[8] = {1, 1, 1, 1, 1, 0, 0, 0};
constexpr std::uint8_t kDotted[8] = {1, 0, 0, 0, 1, 0, 0, 0};
constexpr std::uint8_t kDashDot[8] = {1, 1, 1, 0, 0, 1, 0, 0};
constexpr std::uint8_t kDashDotDot[8] = {1, 1, 1, 0, 1, 0, 1, 0};

// Moves (x1, y1) along the segment onto x = edge.
void toVerticalEdge(double& x1, double& y1, double x2, double y2, double edge) {
    // Callers move only the end beyond the edge while the other end is not beyond it, so x2
    // differs from x1. Example: (0, 0) to (10, 10) onto x = 5 gives y1 = 5.
    y1 = y1 + (y2 - y1) * (edge - x1) / (x2 - x1);
    x1 = edge;
}

void toHorizontalEdge(double& x1, double& y1, double x2, double y2, double edge) {
    x1 = x1 + (x2 - x1) * (edge - y1) / (y2 - y1);
    y1 = edge;
}

// A slack of 1e-9 times the largest of 1 and the limits' sizes absorbs rounding from the edge
// interpolation.
bool near(double v, double low, double high) {
    const double slack = 1e-9 * std::max({1.0, std::fabs(low), std::fabs(high)});
    return v >= low - slack && v <= high + slack;
}

} // namespace

// Example: limits 0 to 10 on both axes and (0, 5) to (20, 5): no quick answer applies, the
// right-edge step moves (20, 5) to (10, 5), and the result is true with the segment (0, 5) to (10,
// 5).
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, const DataLimits& l) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    if (l.contains(x1, y1) && l.contains(x2, y2))
        return true;
    if ((x1 <= l.xMin && x2 <= l.xMin) || (x1 >= l.xMax && x2 >= l.xMax) || (y1 <= l.yMin && y2 <= l.yMin) ||
        (y1 >= l.yMax && y2 >= l.yMax))
        return false;
    // Left, bottom, right, top: the end beyond the edge moves onto it.
    if (x1 < l.xMin)
        toVerticalEdge(x1, y1, x2, y2, l.xMin);
    else if (x2 < l.xMin)
        toVerticalEdge(x2, y2, x1, y1, l.xMin);
    // Moving onto the left edge can put both ends below, so each later edge checks again.
    if (y1 < l.yMin && y2 < l.yMin)
        return false;
    if (y1 < l.yMin)
        toHorizontalEdge(x1, y1, x2, y2, l.yMin);
    else if (y2 < l.yMin)
        toHorizontalEdge(x2, y2, x1, y1, l.yMin);
    if (x1 > l.xMax && x2 > l.xMax)
        return false;
    if (x1 > l.xMax)
        toVerticalEdge(x1, y1, x2, y2, l.xMax);
    else if (x2 > l.xMax)
        toVerticalEdge(x2, y2, x1, y1, l.xMax);
    if (y1 > l.yMax && y2 > l.yMax)
        return false;
    if (y1 > l.yMax)
        toHorizontalEdge(x1, y1, x2, y2, l.yMax);
    else if (y2 > l.yMax)
        toHorizontalEdge(x2, y2, x1, y1, l.yMax);
    // A segment that passes a corner outside the rectangle ends up outside it.
    return near(x1, l.xMin, l.xMax) && near(x2, l.xMin, l.xMax) && near(y1, l.yMin, l.yMax) &&
           near(y2, l.yMin, l.yMax);
}

// For each run of points with the same x it keeps the first, the lowest and the highest in the
// order they came, and the last, so the column's drawn extent is unchanged. Example: at one x the
// y values 3, 9, 1, 7, 4 become 3, 9, 1, 4.
std::vector<DotPoint> ReduceByColumn(std::span<const DotPoint> points) {
    std::vector<DotPoint> out;
    const std::size_t n = points.size();
    auto keep = [&out](DotPoint p) {
        if (out.empty() || !(out.back() == p))
            out.push_back(p);
    };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        std::size_t lowest = i;
        std::size_t highest = i;
        while (j < n && points[j].x == points[i].x) {
            if (points[j].y < points[lowest].y)
                lowest = j;
            if (points[j].y > points[highest].y)
                highest = j;
            ++j;
        }
        const std::size_t last = j - 1;
        keep(points[i]);
        if (lowest < highest) {
            keep(points[lowest]);
            keep(points[highest]);
        } else {
            keep(points[highest]);
            keep(points[lowest]);
        }
        keep(points[last]);
        i = j;
    }
    return out;
}

// Styles with no pattern give nullptr, which the walks treat as every piece drawn.
const std::uint8_t* DashPattern(PenStyle style) {
    switch (style) {
    case PenStyle::Dash: return kDashed;
    case PenStyle::Dot: return kDotted;
    case PenStyle::DashDot: return kDashDot;
    case PenStyle::DashDotDot: return kDashDotDot;
    default: return nullptr;
    }
}

CurvePath::CurvePath(pageframework::Canvas& canvas, const pageframework::Pen& pen, DashState dash,
                     std::size_t mergeAfterPieces)
    : m_canvas(canvas), m_pen(pen), m_dash(dash), m_mergeAfterPieces(mergeAfterPieces) {
    // InsideFrame draws like Solid; a Clear pen still moves the position but draws nothing.
    m_solid = pen.style == PenStyle::Solid || pen.style == PenStyle::InsideFrame;
    m_invisible = pen.style == PenStyle::Clear;
    m_pattern = DashPattern(pen.style);
    // The pieces of a dash walk are solid lines.
    m_pen.style = PenStyle::Solid;
    if (const std::optional<pageframework::DotRect> area = canvas.visibleArea()) {
        // The margin is 2 dots per unit of pen width, a negative width counting as 0, plus 24:
        // width 5 gives 34 dots on each side.
        const double margin = 2.0 * std::max(0, pen.widthDots) + 24;
        m_visible = Area{area->left - margin, area->top - margin, area->right + margin, area->bottom + margin};
    }
}

// Draws the run still open, then each merged column stretch as a two-point line, and clears the
// stretches so a later finish draws nothing twice.
void CurvePath::finish() {
    flushRun();
    if (m_upright.empty())
        return;
    m_canvas.pen = m_pen;
    for (const auto& [x, stretches] : m_upright) {
        for (const auto& [low, high] : stretches) {
            // A line of no length draws nothing, as on the solid curve.
            if (low == high)
                continue;
            const DotPoint line[] = {{x, low}, {x, high}};
            m_canvas.polyline(line);
        }
    }
    m_upright.clear();
}

void CurvePath::flushRun() {
    // A run of fewer than two points is a single position and draws nothing.
    if (m_run.size() >= 2) {
        m_canvas.pen = m_pen;
        if (m_solid) {
            const std::vector<DotPoint> reduced = ReduceByColumn(m_run);
            m_canvas.polyline(reduced);
        } else if (std::any_of(m_run.begin(), m_run.end(), [this](DotPoint p) { return !(p == m_run.front()); })) {
            // Pieces of no length alone draw nothing, as on the solid curve.
            m_canvas.polyline(m_run);
        }
    }
    m_run.clear();
}

void CurvePath::moveTo(DotPoint point) {
    m_position = point;
    m_segmentStart = point;
}

// Every piece moves the position, drawn or not, so the gaps of a dash keep their length.
void CurvePath::piece(DotPoint to, bool drawn) {
    if (drawn && !m_invisible) {
        // Once mergeAfterPieces pieces have been drawn, vertical dashed pieces are merged into
        // their column instead of the run.
        if (!m_solid && m_drawnPieces >= m_mergeAfterPieces && to.x == m_position.x) {
            coverUpright(to.x, m_position.y, to.y);
        } else {
            // A piece that does not start where the run ends breaks the chain: the old run is
            // drawn and a new one starts from this piece's start.
            if (m_run.empty() || !(m_run.back() == m_position)) {
                flushRun();
                m_run.push_back(m_position);
            }
            m_run.push_back(to);
        }
        ++m_drawnPieces;
    }
    m_position = to;
}

void CurvePath::coverUpright(std::int32_t x, std::int32_t y1, std::int32_t y2) {
    if (m_visible && (x < m_visible->left || x > m_visible->right))
        return;  // beyond what the canvas shows nothing counts
    coverStretch(m_upright[x], y1, y2);
}

// Stretches stay sorted and disjoint: the new one absorbs every stretch it overlaps, sharing an
// end dot included. Example: {0..5, 10..15} covered with 4..12 becomes {0..15}.
void CurvePath::coverStretch(Stretches& stretches, std::int32_t y1, std::int32_t y2) const {
    std::int32_t low = std::min(y1, y2);
    std::int32_t high = std::max(y1, y2);
    if (m_visible) {
        if (high < m_visible->top || low > m_visible->bottom)
            return;
        low = std::max<std::int32_t>(low, static_cast<std::int32_t>(m_visible->top));
        high = std::min<std::int32_t>(high, static_cast<std::int32_t>(m_visible->bottom));
    }
    // The first stretch that reaches low, and the first beyond high.
    auto first = std::lower_bound(stretches.begin(), stretches.end(), low,
                                  [](const auto& s, std::int32_t v) { return s.second < v; });
    auto last = first;
    while (last != stretches.end() && last->first <= high) {
        low = std::min(low, last->first);
        high = std::max(high, last->second);
        ++last;
    }
    if (first == last) {
        stretches.insert(first, {low, high});
    } else {
        *first = {low, high};
        stretches.erase(first + 1, last);
    }
}

// True only when a single stretch covers all of y1..y2; a span split over two stretches counts as
// not shown.
bool CurvePath::showsUpright(const Stretches& stretches, std::int32_t y1, std::int32_t y2) {
    const std::int32_t low = std::min(y1, y2);
    const std::int32_t high = std::max(y1, y2);
    const auto at = std::lower_bound(stretches.begin(), stretches.end(), low,
                                     [](const auto& s, std::int32_t v) { return s.second < v; });
    return at != stretches.end() && at->first <= low && at->second >= high;
}

// Solid and clear lines go as one piece; any other style walks its pattern.
void CurvePath::lineTo(DotPoint point) {
    if (m_solid || m_invisible)
        piece(point, true);
    else
        dashedTo(point);
}

// Walks a vertical dashed segment in whole dots, merging drawn pieces into the column's stretches.
// Each piece is length = width / 2 + 10 dots (width 4: 12). When the segment is already covered or
// off-screen, or still far from the visible area, pieces are only counted and the phase advanced.
void CurvePath::uprightDashedTo(DotPoint target) {
    const std::int32_t length = m_pen.widthDots / 2 + 10;
    const std::int32_t direction = target.y > m_position.y ? 1 : -1;
    // The segment needs no drawing when it lies beyond what the canvas
    // shows or within what its column already shows.
    Stretches* column = nullptr;
    bool shown = m_invisible;
    if (m_visible) {
        const Area& a = *m_visible;
        const double low = std::max<double>(std::min(m_position.y, target.y), a.top);
        const double high = std::min<double>(std::max(m_position.y, target.y), a.bottom);
        shown = shown || target.x < a.left || target.x > a.right || low > high;
        if (!shown) {
            column = &m_upright[target.x];
            shown = showsUpright(*column, static_cast<std::int32_t>(low), static_cast<std::int32_t>(high));
        }
    } else if (!shown) {
        column = &m_upright[target.x];
        shown = showsUpright(*column, m_position.y, target.y);
    }
    const auto phase = [this]() { return m_dash.phase >= 1 && m_dash.phase <= 8 ? m_dash.phase : 1; };
    const auto advance = [this, &phase](std::int64_t pieces) {
        // Example: phase 7 advanced by 3 pieces gives (6 + 3) % 8 + 1 = 2.
        m_dash.phase = static_cast<std::int32_t>((phase() - 1 + pieces) % 8) + 1;
        m_dash.advance = false;
    };
    // Drawn pieces next to each other join into one stretch of the column.
    bool joining = false;
    std::int32_t joinedFrom = 0;
    const auto step = [&](std::int32_t y) {
        // A drawn piece starts or extends the joined stretch; the first undrawn piece closes it
        // into the column.
        const bool drawn = !shown && (m_pattern == nullptr || m_pattern[phase() - 1] == 1);
        if (drawn) {
            if (!joining)
                joinedFrom = m_position.y;
            joining = true;
            ++m_drawnPieces;
        } else if (joining) {
            coverStretch(*column, joinedFrom, m_position.y);
            joining = false;
        }
        m_position.y = y;
    };
    // Whole dots all the way: the same steps as the walk along any segment.
    std::int64_t rest = std::abs(static_cast<std::int64_t>(target.y) - m_position.y);
    // The segment ends inside the current piece unless the length already spent plus the rest
    // passes a full piece. Example: length 12, 5 spent, rest 30: a 7-dot step ends the piece, one
    // 12-dot piece follows, and the last 11 dots carry into the next piece.
    if (m_dash.length + static_cast<double>(rest) > length) {
        const std::int32_t first = roundToDots(length - m_dash.length);
        step(m_position.y + direction * first);
        rest -= first;
        m_dash.length = 0;
        advance(1);
        while (rest > length) {
            // Whole pieces that cannot change the picture are counted, not walked.
            const std::int64_t all = (rest - 1) / length;
            std::int64_t skip = shown ? all : 0;
            if (!shown && m_visible) {
                const double y = m_position.y;
                const Area& a = *m_visible;
                // ahead is how far the area still lies in front; behind > 0 means it is already
                // passed, so no later piece can show. Example: ahead 50 with length 12 skips
                // floor(50 / 12) - 1 = 3 pieces, a piece short of the edge.
                const double ahead = direction > 0 ? a.top - y : y - a.bottom;
                const double behind = direction > 0 ? y - a.bottom : a.top - y;
                if (behind > 0)
                    skip = all;
                else if (ahead > 0)
                    skip = static_cast<std::int64_t>(std::min<double>(std::floor(ahead / length) - 1, static_cast<double>(all)));
            }
            if (skip > 0) {
                if (joining) {
                    coverStretch(*column, joinedFrom, m_position.y);
                    joining = false;
                }
                advance(skip);
                rest -= skip * length;
                m_position.y = static_cast<std::int32_t>(target.y - direction * rest);
                continue;
            }
            step(m_position.y + direction * length);
            rest -= length;
            advance(1);
        }
    }
    if (rest > 0)
        m_dash.length += static_cast<double>(rest);
    step(target.y);
    if (joining)
        coverStretch(*column, joinedFrom, m_position.y);
    // A piece filled exactly ends here, so the next segment starts a fresh one.
    if (m_dash.length == length) {
        m_dash.length = 0;
        advance(1);
    }
}

// A vertical segment still at its moveTo point, once enough pieces have been drawn, takes the
// column walk. Otherwise the walk follows the direction from m_segmentStart, set only by moveTo,
// to the target, one piece per pass.
void CurvePath::dashedTo(DotPoint target) {
    if (m_drawnPieces >= m_mergeAfterPieces && target.x == m_segmentStart.x && m_position == m_segmentStart &&
        !(target == m_position)) {
        uprightDashedTo(target);
        return;
    }
    const double length = static_cast<double>(m_pen.widthDots / 2 + 10);
    const double dxSegment = static_cast<double>(target.x) - m_segmentStart.x;
    const double dySegment = static_cast<double>(target.y) - m_segmentStart.y;
    const double segmentLength = std::hypot(dxSegment, dySegment);
    // Every piece but the last moves about `length` dots on: a bound on the
    // pieces of one segment, kept in case rounding stalls the walk.
    const double bound = 4 * (segmentLength / std::max(1.0, length - 1) + 4);
    for (double pieces = 0;; ++pieces) {
        if (m_visible && segmentLength > 0)
            skipUnseenPieces(target, dxSegment / segmentLength, dySegment / segmentLength, length);
        const double d = std::hypot(static_cast<double>(target.x) - m_position.x,
                                    static_cast<double>(target.y) - m_position.y);
        // The last pass reaches the target: when the rest fits in the current piece, when the
        // bound is passed, or when the segment has no length.
        const bool last = m_dash.length + d <= length || pieces > bound || segmentLength == 0;
        DotPoint next = target;
        if (last) {
            if (!(m_position == target))
                m_dash.length += d;
        } else {
            const double step = length - m_dash.length;
            // Vertical segments step whole dots along y, so x stays exact.
            if (dxSegment == 0) {
                const std::int32_t move = roundToDots(step);
                next = {m_position.x, target.y > m_position.y ? m_position.y + move : m_position.y - move};
            } else {
                next = {roundToDots(m_position.x + dxSegment / segmentLength * step),
                        roundToDots(m_position.y + dySegment / segmentLength * step)};
            }
            m_dash.length = 0;
            m_dash.advance = true;
        }
        const std::int32_t phase = m_dash.phase >= 1 && m_dash.phase <= 8 ? m_dash.phase : 1;
        piece(next, m_pattern == nullptr || m_pattern[phase - 1] == 1);
        if (m_dash.length == length) {
            m_dash.length = 0;
            m_dash.advance = true;
        }
        if (m_dash.advance) {
            m_dash.phase = phase % 8 + 1;
            m_dash.advance = false;
        }
        if (last)
            return;
    }
}

// Moves the position past pieces that cannot be seen, without emitting them, and advances the
// phase by each piece skipped. The ray is cut against the visible area's sides: each side gives p
// * t <= q, which raises enter or lowers leave.
void CurvePath::skipUnseenPieces(DotPoint target, double ux, double uy, double length) {
    const double x = m_position.x;
    const double y = m_position.y;
    const double d = std::hypot(static_cast<double>(target.x) - x, static_cast<double>(target.y) - y);
    // How far along the walk it comes into view: the ray from the position
    // cut against the area's four sides; the whole distance when it never does.
    double enter = 0;
    double leave = d;
    const auto side = [&enter, &leave](double p, double q) {  // p * t <= q
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > leave)
                return false;
            enter = std::max(enter, t);
        } else {
            if (t < enter)
                return false;
            leave = std::min(leave, t);
        }
        return true;
    };
    const Area& a = *m_visible;
    const bool seen = side(-ux, x - a.left) && side(ux, a.right - x) && side(-uy, y - a.top) && side(uy, a.bottom - y);
    const double ahead = seen ? enter : d;
    // The rest of the current piece, then whole pieces, stopping a piece
    // short of where the walk comes into view.
    const double rest = length - m_dash.length;
    // Skips only when the rest of this piece and at least one whole piece lie before the edge; the
    // negated test also rejects NaN.
    if (!(ahead >= rest + length))
        return;
    // Example: length 12, 4 spent, ahead 50: rest 8, whole floor(30 / 12) = 2, skipped 32 dots,
    // phase moved on by 3, and 18 dots still lie before the edge.
    const double whole = std::floor((ahead - length - rest) / length);
    const double skipped = rest + whole * length;
    const std::int32_t phase = m_dash.phase >= 1 && m_dash.phase <= 8 ? m_dash.phase : 1;
    m_dash.phase = static_cast<std::int32_t>(std::fmod(phase - 1 + whole + 1, 8.0)) + 1;
    m_dash.length = 0;
    m_dash.advance = false;
    m_position = {roundToDots(x + ux * skipped), roundToDots(y + uy * skipped)};
}

} // namespace kvx::graphs
