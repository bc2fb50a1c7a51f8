#include "DrawingTestSupport.h"

#include "graphs/CurvePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <optional>
#include <random>

namespace kvx::graphs {
namespace {

using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::DrawPolyline;
using pageframework::FixedTextMetrics;
using pageframework::Pen;
using pageframework::PenStyle;
using pageframework::RecordingCanvas;

TEST(ClipSegment, KeepsCutsOrRejects) {
    const DataLimits limits{0, 10, 0, 10};
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool kept;
        double ex1, ey1, ex2, ey2;
    };
    const Case cases[] = {
        {"inside, edges included", 0, 0, 10, 10, true, 0, 0, 10, 10},
        {"both left", -5, 1, -1, 9, false, 0, 0, 0, 0},
        {"both on the left edge, outside below", 0, -1, 0, -5, false, 0, 0, 0, 0},
        {"crossing the plot", -5, 5, 15, 5, true, 0, 5, 10, 5},
        {"from inside up", 5, 5, 5, 20, true, 5, 5, 5, 10},
        {"diagonal through two edges", -10, -10, 20, 20, true, 0, 0, 10, 10},
        {"passing outside a corner", -2, 9, 3, 14, false, 0, 0, 0, 0},
        {"not finite", 0, std::nan(""), 5, 5, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(ClipSegment(x1, y1, x2, y2, limits), c.kept);
        if (!c.kept)
            continue;
        EXPECT_DOUBLE_EQ(x1, c.ex1);
        EXPECT_DOUBLE_EQ(y1, c.ey1);
        EXPECT_DOUBLE_EQ(x2, c.ex2);
        EXPECT_DOUBLE_EQ(y2, c.ey2);
    }
}

struct Recorder {
    DisplayList list{2000, 2000, 360, 360};
    FixedTextMetrics metrics;
    RecordingCanvas canvas{list, metrics};
    std::int32_t phase = 1;
    double length = 0;
    bool advance = false;
    DashState dash() { return {phase, length, advance}; }
};

TEST(CurvePath, DashedWidthSixDrawsFiveOfEightPiecesOfThirteenDots) {
    Recorder r;
    {
        CurvePath path(r.canvas, Pen{0, 6, PenStyle::Dash}, r.dash());
        path.moveTo({0, 100});
        path.lineTo({208, 100});  // sixteen pieces of 13 dots
    }
    const auto lines = drawingtest::commandsOf<DrawPolyline>(r.list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.front(), (DotPoint{0, 100}));
    EXPECT_EQ(lines[0].points.back(), (DotPoint{65, 100}));
    EXPECT_EQ(lines[1].points.front(), (DotPoint{104, 100}));
    EXPECT_EQ(lines[1].points.back(), (DotPoint{169, 100}));
    EXPECT_EQ(lines[0].pen.style, PenStyle::Solid);  // the pieces are solid lines
    EXPECT_EQ(lines[0].pen.widthDots, 6);
    EXPECT_EQ(r.phase, 1);  // back at the start of the pattern
}

TEST(CurvePath, DashPhaseRunsOnAcrossSegments) {
    // The same line cut into segments of 7 dots draws the same pieces.
    Recorder r;
    {
        CurvePath path(r.canvas, Pen{0, 6, PenStyle::Dash}, r.dash());
        for (int x = 0; x < 208; x += 8) {
            path.moveTo({x, 100});
            path.lineTo({x + 8, 100});
        }
    }
    std::vector<std::pair<int, int>> drawn;
    for (const DrawPolyline& line : drawingtest::commandsOf<DrawPolyline>(r.list))
        drawn.emplace_back(line.points.front().x, line.points.back().x);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{0, 65}, {104, 169}}));
}

// A recording canvas that does not tell what it shows: the walk draws
// every piece, as on a canvas without bounds.
class UnboundedCanvas : public RecordingCanvas {
public:
    using RecordingCanvas::RecordingCanvas;
    std::optional<pageframework::DotRect> visibleArea() const override { return std::nullopt; }
};

// The pieces of a recorded walk that reach into the rectangle, with the pen.
std::vector<std::vector<DotPoint>> piecesWithin(const DisplayList& list, const pageframework::DotRect& area) {
    std::vector<std::vector<DotPoint>> pieces;
    for (const DrawPolyline& line : drawingtest::commandsOf<DrawPolyline>(list)) {
        const bool reaches = std::any_of(line.points.begin(), line.points.end(), [&area](DotPoint p) {
            return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
        });
        if (reaches)
            pieces.push_back(line.points);
    }
    return pieces;
}

TEST(CurvePath, AWalkFromFarOutsideDrawsTheSamePiecesWhereTheyShow) {
    // Lines from far outside a 2000 x 2000 list, across it and far out
    // again: walked through every piece, and passed over where they cannot
    // show. The pieces that show and the phase at the end are the same.
    const std::vector<std::pair<DotPoint, DotPoint>> lines = {
        {{-600000, 1000}, {600000, 1000}}, {{1000, 700000}, {1000, -500000}}, {{-300017, 500}, {1500, 500}}};
    for (const PenStyle style : {PenStyle::Dash, PenStyle::DashDotDot}) {
        for (const auto& [from, to] : lines) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(style) << " from " << from.x << "," << from.y);
            Recorder bounded;
            Recorder everything;
            UnboundedCanvas unbounded(everything.list, everything.metrics);
            {
                CurvePath skipping(bounded.canvas, Pen{0, 6, style}, bounded.dash());
                // The reference draws every piece as it walks it, however many.
                CurvePath walking(unbounded, Pen{0, 6, style}, everything.dash(),
                                  std::numeric_limits<std::size_t>::max());
                for (CurvePath* path : {&skipping, &walking}) {
                    path->moveTo(from);
                    path->lineTo(to);
                    path->lineTo({to.x + 7, to.y + 3});
                }
            }
            const pageframework::DotRect area{0, 0, 2000, 2000};
            EXPECT_EQ(piecesWithin(bounded.list, area), piecesWithin(everything.list, area));
            EXPECT_FALSE(piecesWithin(bounded.list, area).empty());
            EXPECT_EQ(bounded.phase, everything.phase);
            EXPECT_LT(bounded.list.commands().size(), 200u);
        }
    }
}

// The dots of the area covered by the recorded upright and level lines.
std::set<std::pair<int, int>> dotsWithin(const DisplayList& list, const pageframework::DotRect& area) {
    std::set<std::pair<int, int>> dots;
    for (const DrawPolyline& line : drawingtest::commandsOf<DrawPolyline>(list))
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const DotPoint a = line.points[i - 1];
            const DotPoint b = line.points[i];
            const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            for (int k = 0; k <= steps; ++k) {
                const int x = steps == 0 ? a.x : a.x + (b.x - a.x) * k / steps;
                const int y = steps == 0 ? a.y : a.y + (b.y - a.y) * k / steps;
                if (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom)
                    dots.insert({x, y});
            }
        }
    return dots;
}

TEST(CurvePath, GatheredDashesCoverTheSameDotsAndKeepThePhase) {
    // Upright and level lines, from far outside and inside, walked again
    // and again over the same dots: gathering the upright pieces per column
    // from the first piece on covers the same dots as drawing every piece,
    // ends in the same place of the pattern and keeps far less.
    const std::vector<DotPoint> path = {{1000, 700000}, {1000, -500000}, {1000, 1500}, {1000, 10},  {1003, 1800},
                                        {1003, 40},     {-300017, 500},  {1500, 500},  {1500, 1990}, {1500, 3}};
    const pageframework::DotRect area{0, 0, 2000, 2000};
    for (const PenStyle style : {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDotDot}) {
        SCOPED_TRACE(static_cast<int>(style));
        Recorder gathered;
        Recorder walked;
        {
            CurvePath gathering(gathered.canvas, Pen{0, 6, style}, gathered.dash(), 0);
            CurvePath walking(walked.canvas, Pen{0, 6, style}, walked.dash(), std::numeric_limits<std::size_t>::max());
            for (int pass = 0; pass < 20; ++pass) {
                for (std::size_t i = 1; i < path.size(); ++i) {
                    for (CurvePath* curve : {&gathering, &walking}) {
                        curve->moveTo(path[i - 1]);
                        curve->lineTo(path[i]);
                    }
                }
            }
        }
        EXPECT_EQ(gathered.phase, walked.phase);
        EXPECT_EQ(gathered.length, walked.length);
        EXPECT_EQ(dotsWithin(gathered.list, area), dotsWithin(walked.list, area));
        EXPECT_LT(gathered.list.commands().size() * 4, walked.list.commands().size());
    }
}

TEST(CurvePath, PatternsOfTheOtherStyles) {
    struct Case {
        PenStyle style;
        std::vector<std::pair<int, int>> drawn;  // x ranges of the drawn pieces over 8 pieces of 10 dots
    };
    const Case cases[] = {
        {PenStyle::Dot, {{0, 10}, {40, 50}}},
        {PenStyle::DashDot, {{0, 30}, {50, 60}}},
        {PenStyle::DashDotDot, {{0, 30}, {40, 50}, {60, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        Recorder r;
        {
            CurvePath path(r.canvas, Pen{0, 1, c.style}, r.dash());
            path.moveTo({0, 0});
            path.lineTo({80, 0});
        }
        std::vector<std::pair<int, int>> drawn;
        for (const DrawPolyline& line : drawingtest::commandsOf<DrawPolyline>(r.list))
            drawn.emplace_back(line.points.front().x, line.points.back().x);
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(CurvePath, ClearPenDrawsNothingAndSolidPensJoinConnectedLines) {
    Recorder r;
    {
        CurvePath clear(r.canvas, Pen{0, 1, PenStyle::Clear}, r.dash());
        clear.moveTo({0, 0});
        clear.lineTo({50, 50});
    }
    EXPECT_TRUE(r.list.commands().empty());
    {
        CurvePath solid(r.canvas, Pen{0, 3, PenStyle::Solid}, r.dash());
        solid.moveTo({0, 0});
        solid.lineTo({10, 10});
        solid.moveTo({10, 10});
        solid.lineTo({20, 0});
        solid.moveTo({30, 0});  // a gap: a new polyline
        solid.lineTo({40, 0});
    }
    const auto lines = drawingtest::commandsOf<DrawPolyline>(r.list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<DotPoint>{{0, 0}, {10, 10}, {20, 0}}));
    EXPECT_EQ(lines[1].points, (std::vector<DotPoint>{{30, 0}, {40, 0}}));
}

// The dots each column's lines cover: for every x, the lowest and highest y
// reached by the segments through the points (a line between two columns
// is walked dot by dot, as a one-dot line is drawn).
std::map<int, std::pair<int, int>> columnExtents(const std::vector<DotPoint>& points) {
    std::map<int, std::pair<int, int>> extents;
    auto mark = [&extents](int x, int y) {
        auto [it, inserted] = extents.try_emplace(x, y, y);
        if (!inserted) {
            it->second.first = std::min(it->second.first, y);
            it->second.second = std::max(it->second.second, y);
        }
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const DotPoint a = points[i - 1];
        const DotPoint b = points[i];
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        for (int s = 0; s <= steps; ++s) {
            const double t = steps == 0 ? 0 : static_cast<double>(s) / steps;
            mark(static_cast<int>(std::lround(a.x + (b.x - a.x) * t)), static_cast<int>(std::lround(a.y + (b.y - a.y) * t)));
        }
    }
    return extents;
}

TEST(ReduceByColumn, KeepsTheSameColumnExtentsWithAPointCountBoundByTheWidth) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-300, 300);
    std::vector<DotPoint> points;
    // 100,000 rows over 800 columns: a noisy signal with steps and spikes.
    for (int i = 0; i < 100000; ++i)
        points.push_back({i / 125, 1000 + (i % 5000 < 2500 ? 200 : -200) + noise(random) / (i % 97 == 0 ? 1 : 10)});
    const std::vector<DotPoint> reduced = ReduceByColumn(points);
    EXPECT_LE(reduced.size(), 4u * 800u);
    EXPECT_EQ(reduced.front(), points.front());
    EXPECT_EQ(reduced.back(), points.back());
    EXPECT_EQ(columnExtents(reduced), columnExtents(points));

    // Points that never share a column are kept as they are.
    const std::vector<DotPoint> sparse{{0, 5}, {3, 9}, {7, 1}};
    EXPECT_EQ(ReduceByColumn(sparse), sparse);
    // The lowest and highest keep their order.
    const std::vector<DotPoint> column{{0, 5}, {0, 9}, {0, 1}, {0, 4}};
    EXPECT_EQ(ReduceByColumn(column), (std::vector<DotPoint>{{0, 5}, {0, 9}, {0, 1}, {0, 4}}));
    const std::vector<DotPoint> flat{{0, 5}, {0, 5}, {0, 5}};
    EXPECT_EQ(ReduceByColumn(flat), (std::vector<DotPoint>{{0, 5}}));
}

} // namespace
} // namespace kvx::graphs
