/*
 * Records drawing on a canvas into a display list the size of the small printer's printable area,
 * renders it to a 96 dpi PNG and checks pixels of the loaded image. One dot is therefore one
 * pixel, shifted by the printable offset (20, 10). The tests cover where lines, rectangles,
 * ellipses, fills and stretched bitmaps land, clipping, joins in wide polylines, dash patterns and
 * aligned, rotated text. They also cover system and palette colours, extreme input that must only
 * not crash, and polylines of many points.
 */
#include "RenderTestSupport.h"

#include "output/DashedLine.h"

#include <cmath>

namespace kvx::render::testing {
namespace {

using pageframework::Bitmap;
using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::Pen;
using pageframework::PenStyle;
using pageframework::RecordingCanvas;

// Image pixel of a dot of the small printer's printable area.
QPoint pixelOf(int x, int y) { return {x + 20, y + 10}; }

// Each test gets a fresh list and a canvas recording into it. render() writes out.png into the
// test's own folder and reloads it, and can run again after list->clear() to redraw.
class QtCanvasPixels : public RenderTest {
protected:
    std::shared_ptr<DisplayList> list = listFor(smallPrinter());
    RecordingCanvas canvas{*list, sharedTextMetrics()};

    QImage render() { return renderSmall(list, path("out.png")); }
};

TEST_F(QtCanvasPixels, ShapesAndBitmapsLandOnTheDotsTheyName) {
    canvas.pen = Pen{0, 1, PenStyle::Solid, true};
    canvas.moveTo(10, 50);
    canvas.lineTo(200, 50);
    // Pen colours keep red in the low byte: 0x0000FF comes out red and 0x00FFFF yellow, as the
    // cases below expect.
    canvas.pen = Pen{0x0000FF, 6, PenStyle::Solid};
    canvas.moveTo(10, 100);
    canvas.lineTo(200, 100);
    canvas.pen = Pen{0, 1, PenStyle::Solid, true};
    canvas.brush = Brush{0x00C000, BrushStyle::Solid};
    // Rectangles exclude their right and bottom edges: of {200, 20, 260, 60}, the last inked
    // column is 259 and the last inked row is 59.
    canvas.rectangle({200, 20, 260, 60});
    canvas.pen.style = PenStyle::Clear;
    canvas.brush = Brush{0x00FFFF, BrushStyle::Solid};
    canvas.ellipse({280, 20, 340, 80});
    canvas.brush = Brush{0x808080, BrushStyle::Solid};
    canvas.fillRect({300, 200, 340, 240});
    // Bitmap words hold red in the second byte from the top, the opposite order to pen and brush
    // colours.
    Bitmap bitmap{2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};  // red green / blue white
    // Stretched to 40 × 40 dots, each source pixel covers a 20 × 20 block, so the cases sample the
    // middle of each block at 210 and 230.
    canvas.stretchDraw({200, 100, 240, 140}, bitmap);
    const QImage image = render();
    // The PNG spans the whole 400 × 300 sheet, margins included, not just the printable area.
    ASSERT_EQ(image.size(), QSize(400, 300));

    struct Case {
        const char* what;
        QPoint pixel;
        QColor colour;
    };
    const Case cases[] = {
        {"one-dot line", pixelOf(100, 50), Qt::black},
        {"above the one-dot line", pixelOf(100, 49), Qt::white},
        {"below the one-dot line", pixelOf(100, 51), Qt::white},
        {"middle of the wide red line", pixelOf(100, 100), Qt::red},
        {"edge of the wide red line", pixelOf(100, 98), Qt::red},
        {"outside the wide red line", pixelOf(100, 95), Qt::white},
        {"rectangle's left edge", pixelOf(200, 40), Qt::black},
        {"rectangle's right edge, last dot inside", pixelOf(259, 40), Qt::black},
        {"right of the rectangle", pixelOf(260, 40), Qt::white},
        {"rectangle's bottom edge", pixelOf(230, 59), Qt::black},
        {"below the rectangle", pixelOf(230, 60), Qt::white},
        {"rectangle's interior", pixelOf(230, 40), QColor(0, 192, 0)},
        {"ellipse's centre", pixelOf(310, 50), QColor(255, 255, 0)},
        {"ellipse's bounding corner", pixelOf(282, 22), Qt::white},
        {"filled rectangle", pixelOf(339, 239), QColor(128, 128, 128)},
        {"right of the filled rectangle", pixelOf(340, 239), Qt::white},
        {"bitmap top left", pixelOf(210, 110), Qt::red},
        {"bitmap top right", pixelOf(230, 110), Qt::green},
        {"bitmap bottom left", pixelOf(210, 130), Qt::blue},
        {"bitmap bottom right", pixelOf(230, 130), Qt::white},
        {"margin outside the printable area", QPoint(5, 5), Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // near() allows 40 per channel by default, room for smoothed edges. The 6-dot line is
        // checked 2 dots off its middle, inside its half width of 3.
        EXPECT_TRUE(near(image.pixel(c.pixel), c.colour))
            << "pixel " << c.pixel.x() << "," << c.pixel.y() << " is " << std::hex << image.pixel(c.pixel);
    }
}

TEST_F(QtCanvasPixels, ClipsHoldWithinThePrintableArea) {
    canvas.pen = Pen{0, 10, PenStyle::Solid};
    const DotRect clip{10, 200, 60, 240};
    // The clip is passed by pointer, and passing nullptr removes it again, as the next line does.
    canvas.setClipRect(&clip);
    canvas.moveTo(0, 220);
    canvas.lineTo(300, 220);
    canvas.setClipRect(nullptr);
    canvas.moveTo(0, 260);
    canvas.lineTo(300, 260);
    // Past the printable area on both sides: cut at its edges.
    canvas.pen = Pen{0, 1, PenStyle::Solid, true};
    canvas.moveTo(-50, 150);
    canvas.lineTo(500, 150);
    const QImage image = render();

    // The 10-dot line is inked inside the clip at x 30 but not two dots beyond either side of it,
    // at 62 and 8.
    EXPECT_TRUE(isInk(image.pixel(pixelOf(30, 220))));
    EXPECT_FALSE(isInk(image.pixel(pixelOf(62, 220))));
    EXPECT_FALSE(isInk(image.pixel(pixelOf(8, 220))));
    EXPECT_TRUE(isInk(image.pixel(pixelOf(200, 260))));
    // The line from −50 to 500 reaches the printable area's first and last columns, 0 and 359.
    // Image columns 10 and 390 lie in the side margins and stay blank.
    EXPECT_TRUE(isInk(image.pixel(pixelOf(0, 150))));
    EXPECT_TRUE(isInk(image.pixel(pixelOf(359, 150))));
    EXPECT_FALSE(isInk(image.pixel(QPoint(10, 160))));
    EXPECT_FALSE(isInk(image.pixel(QPoint(390, 160))));
}

TEST_F(QtCanvasPixels, AWideLongCurveHasNoGapWherePiecesMeet) {
    // A wide zigzag of 43 segments: drawn on the image in pieces.
    std::vector<DotPoint> points;
    // x runs 10, 18, …, 354, giving 44 points and so 43 segments. y alternates because x % 16 is
    // 10 only on every second step.
    for (int x = 10; x <= 354; x += 8)
        points.push_back({x, x % 16 == 10 ? 100 : 200});
    canvas.pen = Pen{0, 3, PenStyle::Solid};
    canvas.polyline(points);
    const QImage image = render();
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(isInk(image.pixel(pixelOf(points[i].x, points[i].y))));
        if (i > 0) {
            // The middle of each segment must be inked too, so a gap where two drawn pieces meet
            // would show.
            const DotPoint middle{(points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2};
            EXPECT_TRUE(isInk(image.pixel(pixelOf(middle.x, middle.y))));
        }
    }
    // The 3-dot pen reaches one dot past the end points, hence the bounds from 9,99 to 355,201.
    EXPECT_EQ(inkBounds(image), QRect(pixelOf(9, 99), pixelOf(355, 201)));
}

// Lengths of the alternating ink and gap runs along an image row, from the
// first ink on.
std::vector<int> runsAlongRow(const QImage& image, int y, int fromX, int toX) {
    // With ink true and length 0 at the start, the first ink pixel counts as a run of 1. A run is
    // pushed only when the colour changes, so the run still open at toX is dropped. For example,
    // ink, ink, gap, ink gives {2, 1}, and a row that is all ink or all blank gives no runs.
    std::vector<int> runs;
    bool ink = true;
    int length = 0;
    int x = fromX;
    while (x < toX && !isInk(image.pixel(x, y)))
        ++x;
    for (; x < toX; ++x) {
        if (isInk(image.pixel(x, y)) == ink) {
            ++length;
        } else {
            runs.push_back(length);
            ink = !ink;
            length = 1;
        }
    }
    return runs;
}

TEST_F(QtCanvasPixels, StyledPensDrawTheClassicPatternAtScreenSize) {
    // At 96 dpi one pattern unit is one dot. The second line bends after 9
    // dots: the pattern runs on across the corner.
    struct Case {
        PenStyle style;
        std::vector<int> expected;  // ink, gap, ink, ... of one period
    };
    const Case cases[] = {
        {PenStyle::Dash, {18, 6}},
        {PenStyle::Dot, {3, 3}},
        {PenStyle::DashDot, {9, 6, 3, 6}},
        {PenStyle::DashDotDot, {9, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        list->clear();
        canvas.pen = Pen{0, 1, c.style, true};
        canvas.moveTo(10, 30);
        canvas.lineTo(250, 30);
        // The bend stays on the same row, so the row at 60 reads like the straight line only if
        // the pattern is not restarted at the corner.
        const DotPoint bent[] = {{10, 60}, {19, 60}, {250, 60}};
        canvas.polyline(bent);
        canvas.pen = Pen{0, 3, c.style};  // styled pens wider than a dot draw solid
        canvas.moveTo(10, 90);
        canvas.lineTo(250, 90);
        const QImage image = render();
        for (const int y : {30, 60}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.style)) + " at " + std::to_string(y));
            const std::vector<int> runs = runsAlongRow(image, pixelOf(0, y).y(), pixelOf(10, y).x(), pixelOf(240, y).x());
            // Two full periods must be seen, and each run may differ from the pattern by one dot.
            ASSERT_GE(runs.size(), c.expected.size() * 2);
            for (std::size_t i = 0; i < c.expected.size() * 2; ++i)
                EXPECT_NEAR(runs[i], c.expected[i % c.expected.size()], 1) << "run " << i;
        }
        // A solid line is one run that never closes, so runsAlongRow returns nothing for it.
        EXPECT_EQ(runsAlongRow(image, pixelOf(0, 90).y(), pixelOf(10, 90).x(), pixelOf(240, 90).x()).size(), 0u);
    }
}

TEST_F(QtCanvasPixels, TextIsPlacedByTheAlignmentFlagsAlongTheRotatedBaseline) {
    pageframework::Font font;
    font.family = "Arial";
    font.sizePoints = 30;  // an em of 40 dots at 96 dpi
    const auto& metrics = sharedTextMetrics();
    const double width = metrics.textWidth(font, "HH", 96);
    const double ascent = metrics.ascent(font, 96);
    const double descent = metrics.textHeight(font, 96) - ascent;
    const double capHeight = 40 * 1466.0 / 2048;  // of the letter H
    const double bearing = 40 * 150.0 / 2048;     // H's side bearings

    const std::uint32_t flags[] = {0, 2, 6, 8, 10, 14, 24, 26, 30};
    for (const int angle : {0, 900, 1800, 2700}) {
        for (const std::uint32_t align : flags) {
            SCOPED_TRACE("angle " + std::to_string(angle) + " align " + std::to_string(align));
            list->clear();
            canvas.font = font;
            canvas.font.angleTenths = angle;
            canvas.textAlign = align;
            canvas.textOut(180, 140, "HH");
            const QRect ink = inkBounds(render());
            ASSERT_FALSE(ink.isNull());

            // The ink in text coordinates: u along the baseline, v down from it.
            const double u0 = (align & 6) == 6 ? -width / 2 : (align & 6) == 2 ? -width : 0;
            // The bits in 6 pick the horizontal anchor: 6 centres the text, 2 ends it at the
            // reference point, otherwise it starts there. The bits in 24 pick the vertical anchor:
            // 24 is the baseline, 8 the bottom, otherwise the top. With align 0 the baseline lies
            // an ascent below the reference point, and the ink top is a cap height above that.
            const double baseline = (align & 24) == 24 ? 0 : (align & 24) == 8 ? -descent : ascent;
            const double uMin = u0 + bearing, uMax = u0 + width - bearing;
            const double vMin = baseline - capHeight, vMax = baseline;
            // Turned counter-clockwise by the angle onto the image, around the reference point.
            const QPoint origin = pixelOf(180, 140);
            // Angles are in tenths of a degree, so 900 gives π/2. There x = origin + v and y =
            // origin − u, so the text runs upward.
            const double radians = angle * M_PI / 1800;
            double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
            for (const double u : {uMin, uMax}) {
                for (const double v : {vMin, vMax}) {
                    const double x = origin.x() + u * std::cos(radians) + v * std::sin(radians);
                    const double y = origin.y() - u * std::sin(radians) + v * std::cos(radians);
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
            // QRect's right and bottom are the last inked pixels, hence the +1 to compare edges. A
            // tolerance of 3 pixels allows for smoothing and rounding.
            EXPECT_NEAR(ink.left(), minX, 3);
            EXPECT_NEAR(ink.right() + 1, maxX, 3);
            EXPECT_NEAR(ink.top(), minY, 3);
            EXPECT_NEAR(ink.bottom() + 1, maxY, 3);
        }
    }
}

TEST_F(QtCanvasPixels, SystemColoursShowTheirClassicValues) {
    canvas.brush = Brush{0xFF00000F, BrushStyle::Solid};  // button face
    canvas.fillRect({0, 0, 50, 50});
    canvas.brush = Brush{0xFF000008, BrushStyle::Solid};  // window text
    canvas.fillRect({50, 0, 100, 50});
    canvas.brush = Brush{0x02336699, BrushStyle::Solid};  // palette-relative: its RGB part
    canvas.fillRect({100, 0, 150, 50});
    const QImage image = render();
    // The palette-relative colour drops its top byte and keeps red in the low byte, so 0x336699
    // shows as red 0x99, green 0x66 and blue 0x33, within 2.
    EXPECT_TRUE(near(image.pixel(pixelOf(25, 25)), QColor(212, 208, 200), 2));
    EXPECT_TRUE(near(image.pixel(pixelOf(75, 25)), Qt::black, 2));
    EXPECT_TRUE(near(image.pixel(pixelOf(125, 25)), QColor(0x99, 0x66, 0x33), 2));
}

TEST_F(QtCanvasPixels, HostileDrawingNeitherCrashesNorHangs) {
    // 2e9 is close to the 32-bit limit of 2,147,483,647, so a span from −kFar to kFar, 4e9 dots,
    // does not fit in 32 bits.
    constexpr std::int32_t kFar = 2000000000;
    canvas.pen = Pen{0, 1, PenStyle::Dot, true};
    canvas.moveTo(-kFar, -kFar);
    canvas.lineTo(kFar, kFar);  // billions of dots, dotted
    canvas.pen = Pen{0, 50, PenStyle::Solid};
    canvas.moveTo(-kFar, 100);
    canvas.lineTo(kFar, 100);
    canvas.pen = Pen{0, 1, PenStyle::DashDot, true};
    canvas.brush = Brush{0x00FF00, BrushStyle::Cross};
    canvas.ellipse({-kFar, -kFar, kFar, kFar});
    // The corners are given in reverse order, right and bottom before left and top.
    canvas.rectangle({kFar, kFar, -kFar, -kFar});
    const DotPoint star[] = {{-kFar, 0}, {kFar, 5}, {0, kFar}, {0, -kFar}};
    canvas.polygon(star);
    canvas.font.sizePoints = 1e9;
    canvas.font.angleTenths = -123456;
    canvas.textOut(kFar, -kFar, std::string(1000, 'W'));
    canvas.font.sizePoints = 0;
    canvas.textOut(10, 10, "tiny");
    canvas.stretchDraw({0, 0, 100, 100}, Bitmap{});
    canvas.stretchDraw({0, 0, 100, 100}, Bitmap{1000, 1000, {0xFF000000}});  // too few pixels
    canvas.stretchDraw({-kFar, -kFar, kFar, kFar}, Bitmap{1, 1, {0xFF0000FF}});
    const DotRect inverted{300, 300, 10, 10};
    canvas.setClipRect(&inverted);
    canvas.textOut(100, 100, "clipped away");
    canvas.setClipRect(nullptr);
    DisplayList empty(0, 0, 96, 96);
    canvas.drawDisplayList({0, 0, 100, 100}, empty);
    canvas.drawDisplayList({0, 0, 0, 0}, *list);

    const QImage image = render();
    // The only check is that rendering finishes and yields the full sheet image.
    EXPECT_EQ(image.size(), QSize(400, 300));
}

TEST_F(QtCanvasPixels, LongLinesKeepTheirShapeWhenReducedToDeviceColumns) {
    // 200,000 points sweeping 0..100 dots up and down within each column:
    // every column from 10 to 209 must show ink from row 100 to row 200.
    std::vector<DotPoint> points;
    for (int i = 0; i < 200000; ++i)
        points.push_back({10 + i / 1000, 100 + (i % 2 == 0 ? (i / 2) % 101 : 100 - (i / 2) % 101)});
    canvas.pen = Pen{0, 1, PenStyle::Solid, true};
    canvas.polyline(points);
    const QImage image = render();
    for (const int x : {10, 57, 150, 209}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isInk(image.pixel(pixelOf(x, 100))));
        EXPECT_TRUE(isInk(image.pixel(pixelOf(x, 150))));
        EXPECT_TRUE(isInk(image.pixel(pixelOf(x, 200))));
        // Rows 97 and 203 lie three dots outside that span, so they catch a reduced line that
        // grows beyond the column's extent.
        EXPECT_FALSE(isInk(image.pixel(pixelOf(x, 203))));
        EXPECT_FALSE(isInk(image.pixel(pixelOf(x, 97))));
    }
    // Column 212 lies past 209, the last column drawn.
    EXPECT_FALSE(isInk(image.pixel(pixelOf(212, 150))));
}

} // namespace
} // namespace kvx::render::testing
