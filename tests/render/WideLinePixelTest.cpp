// Wide curve lines on images: the reduced points of a curve give the same
// pixels as drawing every segment with the pen.
#include "RenderTestSupport.h"

#include "graphs/CurvePath.h"
#include "output/WideStroke.h"

#include <QPainter>

#include <cstdint>
#include <limits>

namespace kvx::render::testing {
namespace {

using output::WideStroke;
using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::Pen;
using pageframework::PenStyle;
using pageframework::RecordingCanvas;

// A deterministic generator, so that a failure can be replayed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed) {}
    int between(int low, int high) {
        m_state = m_state * 1664525u + 1013904223u;
        return low + static_cast<int>((m_state >> 8) % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t m_state;
};

// Curves in the small printer's printable dots (360 x 280).
std::vector<DotPoint> noisyCurve() {
    Noise noise(7);
    std::vector<DotPoint> points;
    for (int i = 0; i < 3000; ++i)
        points.push_back({10 + i * 340 / 3000, noise.between(20, 260)});
    return points;
}

std::vector<DotPoint> stepCurve() {
    std::vector<DotPoint> points;
    for (int i = 0; i < 800; ++i)
        points.push_back({10 + i * 340 / 800, (i / 37) % 2 == 0 ? 60 : 220 - (i / 74) * 7});
    return points;
}

std::vector<DotPoint> spikeCurve() {
    std::vector<DotPoint> points;
    for (int i = 0; i < 2000; ++i) {
        int y = 150 + (i / 5) % 3;
        if (i % 97 == 40)
            y = 30;
        else if (i % 131 == 70)
            y = 265;
        points.push_back({10 + i * 340 / 2000, y});
    }
    return points;
}

std::vector<DotPoint> sparseZigzag() {
    std::vector<DotPoint> points;
    for (int i = 0; i < 60; ++i)
        points.push_back({10 + i * 340 / 60, i % 2 == 0 ? 40 + i : 250 - i});
    return points;
}

class WideLinePixels : public RenderTest {
protected:
    QImage renderAt(const std::shared_ptr<DisplayList>& list, int dpi, const std::string& name) {
        const PageSheet sheet = sheetOf(list, smallPrinter());
        OutputOptions options;
        options.format = OutputFormat::Png;
        options.dpi = dpi;
        const auto written = writeSheets({&sheet, 1}, path(name), options);
        EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error().message);
        return QImage(QString::fromStdString(path(name))).convertToFormat(QImage::Format_RGB32);
    }
};

// The curve as the series draws it: segment by segment through a curve
// path, which gathers them and reduces them to dot columns.
std::shared_ptr<DisplayList> throughCurvePath(const std::vector<DotPoint>& points, const Pen& pen) {
    auto list = listFor(smallPrinter());
    RecordingCanvas canvas(*list, sharedTextMetrics());
    std::int32_t phase = 1;
    double length = 0;
    bool advance = false;
    graphs::CurvePath path(canvas, pen, {phase, length, advance});
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.moveTo(points[i - 1]);
        path.lineTo(points[i]);
    }
    path.finish();
    return list;
}

struct DashedResult {
    std::shared_ptr<DisplayList> list;
    std::int32_t phase = 1;
    double length = 0;
};

// A dashed curve, its upright pieces gathered per column from the given
// count of drawn pieces on.
DashedResult dashedThroughCurvePath(const std::vector<DotPoint>& points, const Pen& pen, std::size_t mergeAfter) {
    DashedResult result{listFor(smallPrinter())};
    RecordingCanvas canvas(*result.list, sharedTextMetrics());
    bool advance = false;
    graphs::CurvePath path(canvas, pen, {result.phase, result.length, advance}, mergeAfter);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.moveTo(points[i - 1]);
        path.lineTo(points[i]);
    }
    path.finish();
    return result;
}

std::size_t recordedPoints(const DisplayList& list) {
    std::size_t count = 0;
    for (const auto& command : list.commands())
        if (const auto* line = std::get_if<pageframework::DrawPolyline>(&command))
            count += line->points.size();
    return count;
}

int differingPixels(const QImage& a, const QImage& b, bool inkOnly) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const bool differs = inkOnly ? (p != qRgb(255, 255, 255)) != (q != qRgb(255, 255, 255)) : p != q;
            count += differs ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WideLinePixels, ReducedCurvesSetThePixelsOfEverySegment) {
    const struct {
        const char* name;
        std::vector<DotPoint> points;
        bool reduced;  // the curve path keeps fewer points than it was given
    } curves[] = {{"noise", noisyCurve(), true},
                  {"steps", stepCurve(), true},
                  {"spikes of one sample", spikeCurve(), true},
                  {"sparse zigzag", sparseZigzag(), false}};
    for (const auto& curve : curves) {
        for (const int width : {2, 3, 6, 12}) {
            const Pen pen{0x0000C0, width, PenStyle::Solid};
            const std::shared_ptr<DisplayList> fast = throughCurvePath(curve.points, pen);
            if (curve.reduced) {
                EXPECT_LT(recordedPoints(*fast), curve.points.size() * 3 / 4) << curve.name;
            }
            // Every segment with the pen: as one line, and each on its own.
            auto whole = listFor(smallPrinter());
            auto separate = listFor(smallPrinter());
            whole->add(pageframework::DrawPolyline{curve.points, pen});
            for (std::size_t i = 1; i < curve.points.size(); ++i)
                separate->add(pageframework::DrawPolyline{{curve.points[i - 1], curve.points[i]}, pen});
            // One pixel per dot, and a pixel over several dots.
            for (const int dpi : {96, 40}) {
                SCOPED_TRACE(std::string(curve.name) + ", " + std::to_string(width) + " dots wide at " +
                             std::to_string(dpi) + " dpi");
                const QImage fastImage = renderAt(fast, dpi, "fast.png");
                const QImage wholeImage = renderAt(whole, dpi, "whole.png");
                const QImage separateImage = renderAt(separate, dpi, "separate.png");
                EXPECT_EQ(differingPixels(fastImage, wholeImage, false), 0);
                // Lines drawn one by one shade their overlapping edges
                // twice, but ink exactly the same pixels.
                EXPECT_EQ(differingPixels(fastImage, separateImage, true), 0);
                EXPECT_GT(inkBounds(fastImage).width(), dpi * 3);
            }
        }
    }
}

TEST_F(WideLinePixels, DashedCurvesGatheredByColumnInkTheSamePixelsAndKeepTheirPhase) {
    const struct {
        const char* name;
        std::vector<DotPoint> points;
        bool dense;  // upright pieces overlap, so gathering them keeps much less
    } curves[] = {{"noise", noisyCurve(), true}, {"steps", stepCurve(), false}, {"spikes of one sample", spikeCurve(), false}};
    for (const auto& curve : curves) {
        for (const PenStyle style : {PenStyle::Dash, PenStyle::DashDotDot}) {
            for (const int width : {2, 6}) {
                SCOPED_TRACE(std::string(curve.name) + ", style " + std::to_string(static_cast<int>(style)) + ", " +
                             std::to_string(width) + " dots wide");
                const Pen pen{0x0000C0, width, style};
                const DashedResult walked =
                    dashedThroughCurvePath(curve.points, pen, std::numeric_limits<std::size_t>::max());
                const DashedResult gathered = dashedThroughCurvePath(curve.points, pen, 0);
                EXPECT_EQ(gathered.phase, walked.phase);
                EXPECT_EQ(gathered.length, walked.length);
                if (curve.dense) {
                    EXPECT_LT(recordedPoints(*gathered.list), recordedPoints(*walked.list) / 4);
                }
                for (const int dpi : {96, 40}) {
                    SCOPED_TRACE(dpi);
                    EXPECT_EQ(differingPixels(renderAt(walked.list, dpi, "walked.png"),
                                              renderAt(gathered.list, dpi, "gathered.png"), true),
                              0);
                }
            }
        }
    }
}

TEST_F(WideLinePixels, PenReachesWhatThePainterStrokes) {
    // The painter's own smoothed stroke of the same line: a pixel it inks
    // clearly is inked here and the other way round; they part only in the
    // shade of edge pixels.
    const std::vector<DotPoint> points = sparseZigzag();
    for (const int width : {2, 3, 6, 12}) {
        SCOPED_TRACE(width);
        const Pen pen{0, width, PenStyle::Solid};
        auto list = listFor(smallPrinter());
        list->add(pageframework::DrawPolyline{points, pen});
        const QImage ours = renderAt(list, 96, "ours.png");
        QImage painted(ours.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen qpen(Qt::black);
            qpen.setWidthF(width);
            qpen.setCapStyle(Qt::RoundCap);
            qpen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(qpen);
            QPolygonF line;
            for (const DotPoint& p : points)
                line << QPointF(p.x + 20 + 0.5, p.y + 10 + 0.5);  // the printable area's offset, half a dot in
            painter.drawPolyline(line);
        }
        int clearlyApart = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const int a = qGray(ours.pixel(x, y));
                const int b = qGray(painted.pixel(x, y));
                clearlyApart += (a < 96 && b > 250) || (b < 96 && a > 250) ? 1 : 0;
            }
        EXPECT_EQ(clearlyApart, 0);
    }
}

TEST(WideStroke, CoverageCountsEverySampleOnceWhateverTheCut) {
    // A horizontal line 4 pixels wide through pixel rows 10 to 13, cut in
    // three overlapping pieces: full rows inside, nothing beyond the caps.
    WideStroke stroke({1, 0, 1, 0}, 2.0, {0, 0, 100, 40});
    stroke.addLine(10, 12, 40, 12);
    stroke.addLine(30, 12, 60, 12);
    stroke.addLine(20, 12, 25, 12);
    std::vector<int> coverage(100 * 40, 0);
    stroke.paint([&](std::int32_t left, std::int32_t top, const WideStroke::Tile& tile) {
        for (int r = 0; r < WideStroke::kTile; ++r)
            for (int c = 0; c < WideStroke::kTile; ++c) {
                const int value = tile.coverage[static_cast<std::size_t>(r * WideStroke::kTile + c)];
                // Coverage lies within the tile's stated part.
                if (value > 0) {
                    EXPECT_TRUE(c >= tile.left && c < tile.right && r >= tile.top && r < tile.bottom);
                }
                if (top + r < 40 && left + c < 100)
                    coverage[static_cast<std::size_t>((top + r) * 100 + left + c)] = value;
            }
    });
    const auto at = [&](int x, int y) { return coverage[static_cast<std::size_t>(y * 100 + x)]; };
    for (const int y : {10, 11, 12, 13}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(35, y), WideStroke::kFullCoverage);
        EXPECT_EQ(at(20, y), WideStroke::kFullCoverage);
    }
    EXPECT_EQ(at(35, 9), 0);
    EXPECT_EQ(at(35, 14), 0);
    EXPECT_EQ(at(62, 12), 0);  // the cap reaches x = 62 only at its edge
    EXPECT_GT(at(61, 12), 0);
    EXPECT_EQ(at(7, 12), 0);
    EXPECT_GT(at(8, 12), 0);
}

TEST(WideStroke, HostileLinesStayBounded) {
    WideStroke stroke({0.5, 3, 0.5, -2}, 3.0, {-50, -50, 200, 100});
    const double huge = 1e300;
    stroke.addLine(-huge, -huge, huge, huge);
    stroke.addLine(std::nan(""), 1, 2, 3);
    stroke.addLine(1, 1, 1, 1);
    stroke.addLine(-2e9, 50, 2e9, 50);
    int tiles = 0;
    stroke.paint([&](std::int32_t, std::int32_t, const WideStroke::Tile&) { ++tiles; });
    EXPECT_LE(tiles, 4 * 2);
}

} // namespace
} // namespace kvx::render::testing
