/*
 * Checks that PageView at several zooms paints exactly what a direct render of each page paints,
 * less the omissions that page's own DeviceReduction makes at that size. The two test pages differ
 * in colour and marker, each a dense noisy curve with a marker on every point, and they alternate
 * between zooms so that anything left over from the previous page would show. pixelsLost counts
 * pixels of one colour present in one image with none nearby in the other, and every step requires
 * zero.
 */
#include "app/PageView.h"

#include "graphs/DrawMarker.h"
#include "render/RenderSetup.h"
#include "render/ScreenPicture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

namespace kvx::app {
namespace {

using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::Pen;
using pageframework::PenStyle;

// A sheet given in millimetres at 600 dpi and turned landscape; its printable size in dots sizes
// each page.
pageframework::PrinterProfile landscapePrinter() {
    return pageframework::profileFromMillimetres("screen", 210, 297, 600, 600, 5)
        .oriented(pageframework::SheetOrientation::Landscape);
}

// A graph part on the page: a noisy curve of a pen three dots wide with a
// marker at each of its 6,000 points, many to a screen pixel.
std::shared_ptr<const DisplayList> markedCurvePage(const pageframework::PrinterProfile& printer,
                                                   pageframework::Colour colour, int marker) {
    // The part's own 5000 by 3000 dot space is placed in the page rectangle from 600,400 to
    // 5600,3400.
    auto part = std::make_shared<DisplayList>(5000, 3000, printer.dpiX(), printer.dpiY());
    pageframework::RecordingCanvas canvas(*part, render::sharedTextMetrics());
    std::vector<DotPoint> points;
    // A linear congruential generator seeded from the marker, so each page's noise differs but
    // repeats from run to run; bits 16 and up give a jitter from -100 to 99 dots.
    std::uint32_t noise = 77 + static_cast<std::uint32_t>(marker);
    for (int i = 0; i < 6000; ++i) {
        noise = noise * 1103515245u + 12345u;
        const int jitter = static_cast<int>((noise >> 16) % 200) - 100;
        // x runs from 100 to 4899 across the part; y swings 900 dots around 1500 on a sine, plus
        // the jitter.
        points.push_back({100 + i * 4800 / 6000, 1500 + static_cast<int>(900 * std::sin(i / 900.0)) + jitter});
    }
    canvas.pen = Pen{colour, 3, PenStyle::Solid};
    canvas.polyline(points);
    canvas.pen = Pen{colour, 2, PenStyle::Solid};
    canvas.brush = Brush{colour, BrushStyle::Clear};
    for (const DotPoint& p : points)
        graphs::DrawMarker(canvas, p.x, p.y, marker, 19);
    auto page = std::make_shared<DisplayList>(printer.printableWidthDots(), printer.printableHeightDots(),
                                              printer.dpiX(), printer.dpiY());
    page->add(pageframework::DrawList{{600, 400, 5600, 3400}, part});
    return page;
}

// Pixels of the colour in one picture with no pixel of it within reach in
// the other, either way.
int pixelsLost(const QImage& a, const QImage& b, QRgb colour, int reach) {
    // True when the colour occurs within reach pixels in any direction, skipping positions outside
    // the image.
    const auto near = [&](const QImage& image, int x, int y) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                    return true;
        return false;
    };
    int lost = 0;
    // Only differing pixels count, and only when the colour in one image has no match within reach
    // in the other, so a shift of up to reach pixels is tolerated.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) &&
                ((a.pixel(x, y) == colour && !near(b, x, y)) || (b.pixel(x, y) == colour && !near(a, x, y))))
                ++lost;
    return lost;
}

TEST(PageView, AZoomShowsItsOwnPageLessOnlyMarkersThatHideNoCurvePixel) {
    ASSERT_TRUE(render::ensureGuiApplication());
    const pageframework::PrinterProfile printer = landscapePrinter();
    const auto circles = markedCurvePage(printer, 0x0000C0, 0);
    const auto squares = markedCurvePage(printer, 0xC00000, 8);
    PageView view;
    view.resize(1400, 1000);
    view.show();
    // Pages swap between zooms: each zoom shows the page it was given, from
    // the page's own reduction.
    const struct {
        std::shared_ptr<const DisplayList> page;
        QRgb colour;
        std::uint32_t zoom;
        int reachPixels;
    } steps[] = {{circles, qRgb(0xC0, 0, 0), 35, 2},
                 {squares, qRgb(0, 0, 0xC0), 65, 1},
                 {circles, qRgb(0xC0, 0, 0), 105, 1},
                 {squares, qRgb(0, 0, 0xC0), 35, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.zoom);
        view.setPicture(step.page, nullptr, printer, step.zoom);
        const QSize page = view.pageSizePixels();
        // The whole page must fit in the viewport, or the copy below would cut it off.
        ASSERT_TRUE(QRect(QPoint(), view.viewport()->size()).contains(QRect(view.pageOrigin(), page)));
        const QImage shown = view.renderViewport().copy(QRect(view.pageOrigin(), page));
        const QImage full = render::paintScreenPicture(*step.page, nullptr, printer, page);
        int inked = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                inked += full.pixel(x, y) == step.colour;
        // More than 500 pixels of the colour in the direct render, so a zero loss below is not
        // vacuous.
        EXPECT_GT(inked, 500);
        EXPECT_EQ(pixelsLost(full, shown, step.colour, step.reachPixels), 0);
        // Exactly the page's replay less what its own reduction leaves out
        // at this size, which is something.
        const pageframework::DeviceReduction reduction(step.page);
        // The omissions come fresh from this step's page, so a match shows the view used this
        // page's reduction and not an earlier one.
        const pageframework::ReplayOmissions omitted = render::screenOmissions(reduction, printer, page);
        EXPECT_FALSE(omitted.empty());
        // Exact image equality: the view shows the direct render less those omissions and nothing
        // else.
        EXPECT_TRUE(shown == render::paintScreenPicture(*step.page, nullptr, printer, page, &omitted));
    }
}

} // namespace
} // namespace kvx::app
