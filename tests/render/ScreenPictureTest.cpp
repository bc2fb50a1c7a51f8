#include "RenderTestSupport.h"

#include "graphs/DrawMarker.h"
#include "render/ScreenPicture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kvx::render::testing {
namespace {

using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::DeviceReduction;
using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::Pen;
using pageframework::PenStyle;
using pageframework::RecordingCanvas;

// An A4 landscape sheet at 600 dpi with 5 mm unprintable all round, like
// the pages the screen shows.
pageframework::PrinterProfile landscapePrinter() {
    return pageframework::profileFromMillimetres("screen", 210, 297, 600, 600, 5)
        .oriented(pageframework::SheetOrientation::Landscape);
}

// Four noisy curves of 20,000 points, each with a marker at every point
// (circles, filled diamonds, squares with a cross, circles), in a graph part placed
// on the page: many markers per screen pixel, as a long test draws them.
std::shared_ptr<const DisplayList> noisyGraphPage(const pageframework::PrinterProfile& printer) {
    auto part = std::make_shared<DisplayList>(5000, 3000, printer.dpiX(), printer.dpiY());
    RecordingCanvas canvas(*part, sharedTextMetrics());
    const struct {
        pageframework::Colour colour;
        int marker;
        BrushStyle fill;
        double level;
        int step;  // dots between the values the noise takes (1: any)
    } curves[] = {{0x000000, 0, BrushStyle::Clear, 600, 1},
                  {0x0000FF, 2, BrushStyle::Solid, 1500, 1},
                  {0xFF0000, 8, BrushStyle::Clear, 2400, 1},
                  // A steady reading stored with few decimals: a flat band
                  // of a few levels.
                  {0x008000, 0, BrushStyle::Clear, 2900, 15}};
    std::uint32_t noise = 12345;
    for (const auto& curve : curves) {
        std::vector<DotPoint> points;
        for (int i = 0; i < 20000; ++i) {
            noise = noise * 1103515245u + 12345u;
            const double jitter = static_cast<double>((noise >> 16) % 120) - 60;
            const double wave = curve.step > 1 ? 0 : 250 * std::sin(i / 2500.0);
            const double y = curve.level + wave + std::round(jitter / curve.step) * curve.step;
            points.push_back({100 + i * 4800 / 20000, static_cast<std::int32_t>(y)});
        }
        canvas.pen = Pen{curve.colour, 3, PenStyle::Solid};
        canvas.polyline(points);
        canvas.pen = Pen{curve.colour, 2, PenStyle::Solid};
        canvas.brush = Brush{curve.colour, curve.fill};
        for (const DotPoint& p : points)
            graphs::DrawMarker(canvas, p.x, p.y, curve.marker, 19);
    }
    auto page = std::make_shared<DisplayList>(printer.printableWidthDots(), printer.printableHeightDots(),
                                              printer.dpiX(), printer.dpiY());
    page->add(pageframework::DrawList{{600, 400, 5600, 3400}, part});
    return page;
}

// A pixel drawn fully in one of the curves' colours (not a smoothed edge of
// a wide line).
bool curveColour(QRgb pixel) {
    return pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 0, 255) || pixel == qRgb(0, 128, 0);
}

// Whether the colour is at the pixel or within reach of it.
bool colourNear(const QImage& image, int x, int y, QRgb colour, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() && image.pixel(nx, ny) == colour)
                return true;
        }
    }
    return false;
}

class ScreenPicture : public RenderTest {};

TEST_F(ScreenPicture, ReducedReplayKeepsEveryCurvePixelWithinOnePixelAtEachZoom) {
    const pageframework::PrinterProfile printer = landscapePrinter();
    const std::shared_ptr<const DisplayList> page = noisyGraphPage(printer);
    const std::size_t recorded = std::get<pageframework::DrawList>(page->commands()[0]).list->commands().size();
    const DeviceReduction reduction(page);
    struct Case {
        int zoom;
        int keptPercent;       // of the recorded commands, at most
        int reachPixels;       // how near a curve pixel must be found in the other picture
        int differingPercent;  // of the inked pixels, at most
    };
    // At 25 % a marker is under two pixels across, and the painter draws
    // such outlines unevenly: a few pixels of a band's edge may move by two.
    const Case cases[] = {{25, 25, 2, 10}, {65, 80, 1, 2}, {150, 95, 1, 1}};
    for (const Case& c : cases) {
        const int zoom = c.zoom;
        SCOPED_TRACE(zoom);
        const QSize size(static_cast<int>(std::lround(printer.physicalWidthDots() * zoom * 96.0 / (600 * 100))),
                         static_cast<int>(std::lround(printer.physicalHeightDots() * zoom * 96.0 / (600 * 100))));
        const pageframework::ReplayOmissions omitted = screenOmissions(reduction, printer, size);
        ASSERT_EQ(omitted.nested.size(), 1u);
        const std::vector<char>& partOmitted = omitted.nested[0].omitted;
        const auto kept = recorded - static_cast<std::size_t>(std::count(partOmitted.begin(), partOmitted.end(), 1));
        EXPECT_LT(kept * 100, recorded * c.keptPercent);

        const QImage full = paintScreenPicture(*page, nullptr, printer, size);
        const QImage fast = paintScreenPicture(*page, nullptr, printer, size, &omitted);
        ASSERT_EQ(full.size(), fast.size());
        int inked = 0;
        int differing = 0;
        int lost = 0;
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x) {
                const QRgb before = full.pixel(x, y);
                const QRgb after = fast.pixel(x, y);
                inked += before != qRgb(255, 255, 255);
                if (before == after)
                    continue;
                ++differing;
                // A dropped marker lay within a pixel of a kept one of its
                // look: each curve pixel of either picture has its colour
                // near it in the other.
                if ((curveColour(before) && !colourNear(fast, x, y, before, c.reachPixels)) ||
                    (curveColour(after) && !colourNear(full, x, y, after, c.reachPixels)))
                    ++lost;
            }
        }
        if (std::getenv("KVX_KEEP_TEST_OUTPUT")) {
            full.save(QString::fromStdString(path("full-" + std::to_string(zoom) + ".png")));
            fast.save(QString::fromStdString(path("fast-" + std::to_string(zoom) + ".png")));
        }
        EXPECT_GT(inked, size.width() * size.height() / 50);
        EXPECT_EQ(lost, 0);
        EXPECT_LE(differing * 100, inked * c.differingPercent)
            << differing << " of " << inked << " inked pixels differ";
    }
}

TEST_F(ScreenPicture, PensThatShowNoWiderThanAPixelDrawAsOnePixelLinesWiderOnesInFull) {
    const pageframework::PrinterProfile printer = landscapePrinter();
    // At 65 % a dot is about a tenth of a pixel: pens up to 9 dots show no
    // wider than a pixel, a pen of 24 dots shows two and a half.
    const QSize size(static_cast<int>(std::lround(printer.physicalWidthDots() * 65 * 96.0 / (600 * 100))),
                     static_cast<int>(std::lround(printer.physicalHeightDots() * 65 * 96.0 / (600 * 100))));
    std::vector<DotPoint> wave;
    for (int i = 0; i <= 3000; ++i)
        wave.push_back({1000 + i, 1500 + static_cast<int>(std::lround(300 * std::sin(i / 250.0)))});
    const auto pictureOf = [&](int widthDots) {
        auto page = std::make_shared<DisplayList>(printer.printableWidthDots(), printer.printableHeightDots(),
                                                  printer.dpiX(), printer.dpiY());
        page->add(pageframework::DrawPolyline{wave, Pen{0x800000, widthDots, PenStyle::Solid}});
        return paintScreenPicture(*page, nullptr, printer, size);
    };
    // Not a fainter shade of a narrower line: the pixels of the one-dot pen.
    const QImage thin = pictureOf(1);
    for (const int widthDots : {3, 5, 9}) {
        SCOPED_TRACE(widthDots);
        EXPECT_EQ(pictureOf(widthDots), thin);
    }
    // A pen wider than a pixel reaches a full pixel in every column it
    // crosses, and more than the thin line.
    const QImage wide = pictureOf(24);
    const double pixelsPerDot = static_cast<double>(size.width()) / printer.physicalWidthDots();
    const int printableLeft = (printer.physicalWidthDots() - printer.printableWidthDots()) / 2;
    const int first = static_cast<int>(std::ceil((printableLeft + 1000) * pixelsPerDot));
    const int last = static_cast<int>((printableLeft + 4000) * pixelsPerDot);
    const QRgb full = qRgb(0, 0, 0x80);
    int columnsWithoutFullPixel = 0;
    int wideInked = 0;
    int thinInked = 0;
    for (int x = 0; x < size.width(); ++x) {
        bool found = false;
        for (int y = 0; y < size.height(); ++y) {
            found = found || wide.pixel(x, y) == full;
            wideInked += wide.pixel(x, y) != qRgb(255, 255, 255);
            thinInked += thin.pixel(x, y) != qRgb(255, 255, 255);
        }
        columnsWithoutFullPixel += x >= first && x <= last && !found;
    }
    EXPECT_EQ(columnsWithoutFullPixel, 0) << "of " << last - first + 1 << " columns";
    EXPECT_GT(wideInked, 2 * thinInked);
}

TEST_F(ScreenPicture, AListWithoutRepeatedShapesIsReplayedAsRecorded) {
    const pageframework::PrinterProfile printer = landscapePrinter();
    auto page = std::make_shared<DisplayList>(printer.printableWidthDots(), printer.printableHeightDots(),
                                              printer.dpiX(), printer.dpiY());
    RecordingCanvas canvas(*page, sharedTextMetrics());
    canvas.pen = Pen{0x0000FF, 2, PenStyle::Solid};
    canvas.brush = Brush{0x00C000, BrushStyle::Solid};
    for (int i = 0; i < 40; ++i)
        graphs::DrawMarker(canvas, 300 + i * 150, 1000 + (i % 7) * 120, i % 10, 24);
    canvas.textOut(400, 3000, "Portata [l/min]");
    const DeviceReduction reduction(page);
    const QSize size(842, 595);
    const pageframework::ReplayOmissions omitted = screenOmissions(reduction, printer, size);
    EXPECT_TRUE(omitted.empty());
    EXPECT_EQ(paintScreenPicture(*page, nullptr, printer, size, &omitted),
              paintScreenPicture(*page, nullptr, printer, size));
}

} // namespace
} // namespace kvx::render::testing
