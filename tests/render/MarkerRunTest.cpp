#include "RenderTestSupport.h"

#include "graphs/DrawMarker.h"
#include "render/QtCanvas.h"
#include "render/QtTextMetrics.h"

#include <QPainter>

#include <functional>
#include <string>

namespace kvx::render::testing {
namespace {

using pageframework::Brush;
using pageframework::BrushStyle;
using pageframework::Canvas;
using pageframework::Pen;
using pageframework::PenStyle;

const QtTextMetrics& metrics() { return static_cast<const QtTextMetrics&>(sharedTextMetrics()); }

// A curve's markers, close enough to overlap one another: kind as
// DrawMarker draws them, radius in dots.
void drawCurveMarks(Canvas& canvas, int kind, std::int32_t radiusDots, int first, int last) {
    for (int i = first; i < last; ++i)
        graphs::DrawMarker(canvas, 30 + i * 7, 60 + (i * 37) % 50 - (i % 3) * 9, kind, radiusDots);
}

// The markers drawn onto an image without smoothing (as on the screen), at
// dots-to-pixels scale. Together: all through one canvas, which gathers
// them into runs. One by one: every marker through a canvas of its own.
QImage paintMarks(double scale, bool thinPensCosmetic, bool together, const std::function<void(Canvas&)>& style,
                  int kind, std::int32_t radiusDots) {
    QImage image(260, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setWorldTransform(QTransform::fromScale(scale, scale));
    const auto draw = [&](int first, int last) {
        QtCanvas canvas(painter, 96, 96, metrics());
        canvas.setThinPensCosmetic(thinPensCosmetic);
        style(canvas);
        drawCurveMarks(canvas, kind, radiusDots, first, last);
    };
    constexpr int kMarks = 30;
    if (together) {
        draw(0, kMarks);
    } else {
        for (int i = 0; i < kMarks; ++i)
            draw(i, i + 1);
    }
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST(MarkerRuns, OverlappingMarkersOfEachFormLookAsWhenDrawnOneByOne) {
    struct Style {
        const char* name;
        Pen pen;
        Brush brush;
    };
    const Style styles[] = {
        {"outline only, one dot", Pen{0x0000FF, 1, PenStyle::Solid}, Brush{0, BrushStyle::Clear}},
        {"outline only, three dots", Pen{0x008000, 3, PenStyle::Solid}, Brush{0, BrushStyle::Clear}},
        {"filled in the pen's colour", Pen{0xFF0000, 2, PenStyle::Solid}, Brush{0xFF0000, BrushStyle::Solid}},
        {"inside-frame pen, filled alike", Pen{0x000000, 4, PenStyle::InsideFrame}, Brush{0x000000, BrushStyle::Solid}},
        {"fill without outline", Pen{0, 1, PenStyle::Clear}, Brush{0x00C0C0, BrushStyle::Solid}},
        {"dashed outline", Pen{0x000000, 1, PenStyle::Dash}, Brush{0, BrushStyle::Clear}},
    };
    // Ellipse, rectangle, diamond, two triangles, the crossed hourglass, and
    // the framed forms that mix lines in.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 8, 9};
    const double scales[] = {1.0, 0.37, 2.5};
    for (const Style& style : styles) {
        for (const int kind : kinds) {
            for (const double scale : scales) {
                for (const bool cosmetic : {false, true}) {
                    SCOPED_TRACE(std::string(style.name) + ", marker " + std::to_string(kind) + ", scale " +
                                 std::to_string(scale) + (cosmetic ? ", thin pens cosmetic" : ""));
                    const auto setStyle = [&](Canvas& canvas) {
                        canvas.pen = style.pen;
                        canvas.brush = style.brush;
                    };
                    const QImage oneByOne = paintMarks(scale, cosmetic, false, setStyle, kind, 6);
                    const QImage together = paintMarks(scale, cosmetic, true, setStyle, kind, 6);
                    ASSERT_NE(differingPixels(oneByOne, QImage(oneByOne.size(), QImage::Format_RGB32)), 0);
                    EXPECT_EQ(differingPixels(oneByOne, together), 0);
                }
            }
        }
    }
}

TEST(MarkerRuns, MarkersFilledUnlikeTheirOutlineStayOneByOne) {
    // White fills with black outlines: each marker's fill covers the
    // outline of the one before where they overlap, as it always did.
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, 96, 96, metrics());
        canvas.pen = Pen{0x000000, 1, PenStyle::Solid};
        canvas.brush = Brush{0xFFFFFF, BrushStyle::Solid};
        canvas.rectangle({10, 10, 30, 30});
        canvas.rectangle({20, 20, 40, 40});
        canvas.rectangle({50, 10, 70, 30});
        canvas.flush();
    }
    // Inside the second rectangle, whose white fill went over the outline
    // of the first.
    EXPECT_TRUE(inkBounds(image.copy(21, 21, 18, 18)).isNull());
    EXPECT_TRUE(isInk(image.pixel(10, 20))) << "the first outline outside the second rectangle";
    EXPECT_TRUE(isInk(image.pixel(25, 20))) << "the second rectangle's outline";
}

TEST(MarkerRuns, SmoothedImagesLookAsWhenDrawnOneByOne) {
    // Smoothed edges blend with what is under them: runs keep every
    // shape's own drawing in its order.
    struct Style {
        const char* name;
        Pen pen;
        Brush brush;
    };
    const Style styles[] = {
        {"outline only", Pen{0x0000FF, 2, PenStyle::Solid}, Brush{0, BrushStyle::Clear}},
        {"fill only", Pen{0, 1, PenStyle::Clear}, Brush{0x0000FF, BrushStyle::Solid}},
        {"filled in the pen's colour", Pen{0x0000FF, 2, PenStyle::Solid}, Brush{0x0000FF, BrushStyle::Solid}},
    };
    for (const Style& style : styles) {
        for (const int kind : {0, 1, 3}) {
            SCOPED_TRACE(std::string(style.name) + ", marker " + std::to_string(kind));
            const auto paint = [&](bool together) {
                QImage image(200, 120, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setWorldTransform(QTransform::fromScale(0.83, 0.83));
                const auto draw = [&](int first, int last) {
                    QtCanvas canvas(painter, 96, 96, metrics());
                    canvas.pen = style.pen;
                    canvas.brush = style.brush;
                    drawCurveMarks(canvas, kind, 6, first, last);
                };
                if (together) {
                    draw(0, 20);
                } else {
                    for (int i = 0; i < 20; ++i)
                        draw(i, i + 1);
                }
                return image;
            };
            EXPECT_EQ(differingPixels(paint(false), paint(true)), 0);
        }
    }
}

TEST(MarkerRuns, RunsAreDrawnBeforeTheClipChangesOrOtherDrawing) {
    // Markers, a clip over part of them, more markers, a line, the clip
    // lifted: drawn at once, and with every marker drawn on its own.
    const auto paint = [](bool eachOnItsOwn) {
        QImage image(260, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter, 96, 96, metrics());
        canvas.pen = Pen{0x0000FF, 2, PenStyle::Solid};
        canvas.brush = Brush{0x0000FF, BrushStyle::Solid};
        const auto mark = [&](int i) {
            graphs::DrawMarker(canvas, 30 + i * 7, 60 + (i * 37) % 50, i % 3, 6);
            if (eachOnItsOwn)
                canvas.flush();
        };
        for (int i = 0; i < 10; ++i)
            mark(i);
        const pageframework::DotRect clip{60, 40, 120, 90};
        canvas.setClipRect(&clip);
        for (int i = 5; i < 20; ++i)
            mark(i);
        canvas.pen = Pen{0xFF0000, 3, PenStyle::Solid};
        canvas.moveTo(20, 70);
        canvas.lineTo(240, 70);
        canvas.pen = Pen{0x0000FF, 2, PenStyle::Solid};
        canvas.setClipRect(nullptr);
        for (int i = 15; i < 30; ++i)
            mark(i);
        canvas.flush();
        return image;
    };
    const QImage oneByOne = paint(true);
    ASSERT_FALSE(inkBounds(oneByOne).isNull());
    EXPECT_EQ(differingPixels(oneByOne, paint(false)), 0);
}

} // namespace
} // namespace kvx::render::testing
