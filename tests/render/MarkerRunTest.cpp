#include "RenderTestSupport.h"

#include "graphs/DrawMarker.h"
#include "render/QtCanvas.h"
#include "render/QtTextMetrics.h"

#include <QPaintEngine>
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
        for (const int kind : {0, 1, 2}) {
            canvas.ellipse({10 + kind * 30, 10, 30 + kind * 30, 30});
            canvas.rectangle({20 + kind * 30, 20, 40 + kind * 30, 40});
        }
        canvas.flush();
    }
    // Inside the first rectangle, whose white fill went over the ellipse
    // drawn before it.
    EXPECT_TRUE(inkBounds(image.copy(21, 21, 18, 18)).isNull());
    EXPECT_TRUE(isInk(image.pixel(10, 20))) << "the ellipse's outline left of the rectangle";
    EXPECT_TRUE(isInk(image.pixel(25, 20))) << "the rectangle's outline over the ellipse";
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

// Counts the shapes and paths a painter hands to its device.
class CountingEngine : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override { ++calls; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++calls; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++calls; }
    void drawRects(const QRectF*, int) override { ++calls; }
    void drawEllipse(const QRectF&) override { ++calls; }
    Type type() const override { return QPaintEngine::User; }
    int calls = 0;
};

class CountingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable CountingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }
};

TEST(MarkerRuns, AVectorDeviceGetsOneFillAndOneOutlinePerRun) {
    struct Case {
        const char* what;
        Brush brush;
        int expectedCalls;  // for 50 markers
        int callsPerRun;    // for a run of two
    };
    const Case cases[] = {
        {"filled in the pen's colour: one fill, one outline", Brush{0x0000FF, BrushStyle::Solid}, 2, 2},
        {"outline only: one outline", Brush{0, BrushStyle::Clear}, 1, 1},
        {"filled unlike the pen: fill and outline for each", Brush{0xFFFFFF, BrushStyle::Solid}, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingDevice device;
        QPainter painter(&device);
        QtCanvas canvas(painter, 96, 96, metrics());
        canvas.pen = Pen{0x0000FF, 2, PenStyle::Solid};
        canvas.brush = c.brush;
        drawCurveMarks(canvas, 0, 6, 0, 50);
        canvas.flush();
        EXPECT_EQ(device.engine.calls, c.expectedCalls);
        // Any other drawing draws the gathered run first, then itself.
        canvas.ellipse({0, 0, 10, 10});
        canvas.ellipse({5, 0, 15, 10});
        const int before = device.engine.calls;
        canvas.moveTo(0, 0);
        canvas.lineTo(10, 10);
        EXPECT_EQ(device.engine.calls, before + c.callsPerRun + 1);
    }
}

} // namespace
} // namespace kvx::render::testing
