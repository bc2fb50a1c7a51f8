#pragma once

#include "pageframework/Canvas.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace kvx::graphs {

// The clipping rectangle of a series in data units (the axes' limit values).
struct DataLimits {
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// Clips the segment (x1, y1) - (x2, y2) to the limits, edges included: kept
// whole when both ends are inside, rejected when both lie beyond one edge,
// otherwise cut at the left, bottom, right and top edges in turn. A segment
// that passes outside a corner, or has an end that is not finite, is
// rejected. Returns whether anything remains.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, const DataLimits& limits);

// Of every run of consecutive points in the same device column keeps the
// first, the lowest, the highest and the last, in their order: the lines
// through the result cover the same dots of every column as the lines
// through all points.
std::vector<pageframework::DotPoint> ReduceByColumn(std::span<const pageframework::DotPoint> points);

// Where a curve is in its dash pattern; runs on along the whole curve.
struct DashState {
    std::int32_t& phase;   // piece 1 to 8
    double& length;        // dots drawn in the piece
    bool& advance;         // the piece is complete
};

// The on/off pattern of a pen style over the eight pieces of a dash walk;
// null for a style that draws everything.
const std::uint8_t* DashPattern(pageframework::PenStyle style);

// Draws one curve: moves and lines in device dots with the pen. A solid pen
// gathers connected lines into polylines reduced by ReduceByColumn; any
// other style walks the dash pattern in pieces of (width div 2) + 10 dots,
// drawing the pieces whose pattern bit is 1 as solid lines. A clear pen
// draws nothing.
// Once a dashed curve has drawn mergeAfterPieces pieces, its upright pieces
// are gathered per dot column into the stretches they cover and drawn as
// those at the end (the same dots: the union of the same lines), and an
// upright segment lying within what its column already shows is passed
// over, counted through the pattern: what a dashed curve keeps is then
// bounded by the dots it can cover, not by its length.
class CurvePath {
public:
    static constexpr std::size_t kMergeAfterPieces = 4096;

    CurvePath(pageframework::Canvas& canvas, const pageframework::Pen& pen, DashState dash,
              std::size_t mergeAfterPieces = kMergeAfterPieces);
    ~CurvePath() { finish(); }
    CurvePath(const CurvePath&) = delete;
    CurvePath& operator=(const CurvePath&) = delete;

    void moveTo(pageframework::DotPoint point);
    void lineTo(pageframework::DotPoint point);
    // Draws what is gathered.
    void finish();

private:
    void piece(pageframework::DotPoint to, bool drawn);
    void flushRun();
    void dashedTo(pageframework::DotPoint target);
    // The walk along an upright segment, worked out in whole dots; draws
    // nothing when the column already shows the whole segment.
    void uprightDashedTo(pageframework::DotPoint target);
    // Disjoint stretches [low, high] of a dot column, in order.
    using Stretches = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Adds the stretch from y1 to y2 of column x to what the column shows.
    void coverUpright(std::int32_t x, std::int32_t y1, std::int32_t y2);
    void coverStretch(Stretches& stretches, std::int32_t y1, std::int32_t y2) const;
    static bool showsUpright(const Stretches& stretches, std::int32_t y1, std::int32_t y2);
    // Outside what the canvas shows, passes over the whole pieces before the
    // walk comes into view (or before the target), counting them through the
    // pattern without drawing them.
    void skipUnseenPieces(pageframework::DotPoint target, double ux, double uy, double length);

    // What the canvas shows, widened by more than a piece and the pen's
    // width, in dots; none when the canvas does not say.
    struct Area {
        double left;
        double top;
        double right;
        double bottom;
    };

    pageframework::Canvas& m_canvas;
    pageframework::Pen m_pen;
    DashState m_dash;
    const std::uint8_t* m_pattern = nullptr;
    bool m_solid = true;
    bool m_invisible = false;
    std::optional<Area> m_visible;
    pageframework::DotPoint m_position;
    pageframework::DotPoint m_segmentStart;
    std::vector<pageframework::DotPoint> m_run;
    std::size_t m_mergeAfterPieces;
    std::size_t m_drawnPieces = 0;
    // Per dot column: what its drawn upright pieces cover.
    std::map<std::int32_t, Stretches> m_upright;
};

} // namespace kvx::graphs
