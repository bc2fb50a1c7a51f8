/*
 * Records drawing calls through a RecordingCanvas into a DisplayList and compares its text dump,
 * then replays lists into target rectangles on other canvases. Each recorded command carries the
 * pen, brush, font and alignment in force when the call was made. Replay maps the list's width and
 * height in dots onto the target rectangle. Nested DrawList commands are replayed in place, inside
 * the clip of the outer list.
 */
#include "pageframework/DisplayList.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

DisplayList recordSample(const TextMetrics& metrics) {
    DisplayList list(1000, 500, 600, 600);
    RecordingCanvas canvas(list, metrics);
    // The moveTo and lineTo pair becomes one two-point polyline carrying this dashed 6-dot pen.
    canvas.pen = Pen{0x0000FF, 6, PenStyle::Dash};
    canvas.moveTo(0, 0);
    canvas.lineTo(1000, 500);
    canvas.font.sizePoints = 12;  // 100 dots at 600 dpi
    // The dump writes this combination as align 14.
    canvas.textAlign = kAlignCenter | kAlignBottom;
    canvas.textOut(500, 250, "X");
    // The fourth field makes the pen cosmetic, which the dump marks and replay leaves at its
    // width.
    canvas.pen = Pen{0, 1, PenStyle::Solid, true};
    canvas.brush = Brush{kWhite, BrushStyle::Clear};
    canvas.rectangle({10, 20, 30, 40});
    return list;
}

TEST(DisplayList, RecordsCallsWithTheStateInForce) {
    const FixedTextMetrics metrics;
    const DisplayList list = recordSample(metrics);
    EXPECT_EQ(list.dump(),
              "list 1000x500 @600x600dpi\n"
              "polyline pen(000000FF w6 Dash) 2 points (0,0) (1000,500)\n"
              "text (500,250) align 14 font(Orvane 100dots 00000000 s0 a0) \"X\"\n"
              "rectangle pen(00000000 w1 Solid cosmetic) brush(00FFFFFF s1) [10,20,30,40]\n");
}

TEST(DisplayList, ReplayStretchesGeometryPenWidthsAndFontsButNotCosmeticPens) {
    const FixedTextMetrics metrics;
    const DisplayList source = recordSample(metrics);
    // Replay at half the size, offset by (100, 50), onto a device of 300 dpi.
    DisplayList target(2000, 2000, 300, 300);
    RecordingCanvas canvas(target, metrics);
    // The target rectangle is 500 by 250 for a 1000 by 500 list, a scale of one half on both axes
    // plus the offset: (1000,500) maps to (100 + 500, 50 + 250) = (600,300), pen width 6 to 3, the
    // 100-dot font to 50 and [10,20,30,40] to [105,60,115,70], while the cosmetic pen stays 1
    // wide.
    source.replay(canvas, {100, 50, 600, 300});
    EXPECT_EQ(target.dump(),
              "list 2000x2000 @300x300dpi\n"
              "polyline pen(000000FF w3 Dash) 2 points (100,50) (600,300)\n"
              "text (350,175) align 14 font(Orvane 50dots 00000000 s0 a0) \"X\"\n"
              "rectangle pen(00000000 w1 Solid cosmetic) brush(00FFFFFF s1) [105,60,115,70]\n");
}

TEST(DisplayList, EmptyOrDeeplyNestedListsDrawNothingAndNeverRecurseWithoutBound) {
    const FixedTextMetrics metrics;
    // A list of zero width and height gives no scale to map from, so its polyline is never drawn.
    DisplayList empty(0, 0, 600, 600);
    empty.add(DrawPolyline{{{0, 0}, {1, 1}}, Pen{}});
    DisplayList out(100, 100, 600, 600);
    RecordingCanvas canvas(out, metrics);
    empty.replay(canvas, {0, 0, 100, 100});
    EXPECT_TRUE(out.commands().empty());

    auto inner = std::make_shared<DisplayList>(10, 10, 600, 600);
    inner->add(DrawPolyline{{{0, 0}, {10, 10}}, Pen{}});
    // The polyline ends up 51 lists deep; replay draws nothing at that depth rather than
    // descending all the way.
    for (int level = 0; level < 50; ++level) {
        auto outer = std::make_shared<DisplayList>(10, 10, 600, 600);
        outer->add(DrawList{{0, 0, 10, 10}, inner});
        inner = outer;
    }
    inner->replay(canvas, {0, 0, 100, 100});
    EXPECT_TRUE(out.commands().empty());
}

} // namespace
} // namespace kvx::pageframework

namespace kvx::pageframework {
namespace {

TEST(DisplayList, NestedClipsStayInsideTheOuterClipAndGiveItBack) {
    const FixedTextMetrics metrics;
    auto inner = std::make_shared<DisplayList>(100, 100, 600, 600);
    // ClipRect with true and a rectangle turns clipping on; the default ClipRect turns it off.
    inner->add(ClipRect{true, {0, 0, 80, 80}});
    inner->add(FillRect{{0, 0, 100, 100}, Brush{}});
    inner->add(ClipRect{});
    DisplayList outer(100, 100, 600, 600);
    outer.add(ClipRect{true, {10, 10, 50, 50}});
    // The target rectangle equals the inner list's size, so the inner commands replay at scale one
    // and the inner clip [0,0,80,80] is cut down to the outer [10,10,50,50].
    outer.add(DrawList{{0, 0, 100, 100}, inner});
    outer.add(FillRect{{0, 0, 100, 100}, Brush{}});

    DisplayList out(100, 100, 600, 600);
    RecordingCanvas canvas(out, metrics);
    outer.replay(canvas, {0, 0, 100, 100});
    EXPECT_EQ(out.dump(),
              "list 100x100 @600x600dpi\n"
              "clip [10,10,50,50]\n"
              "clip [10,10,50,50]\n"   // the inner clip narrowed by the outer one
              "fill brush(00FFFFFF s0) [0,0,100,100]\n"
              "clip [10,10,50,50]\n"   // the inner "clip off" goes back to the outer clip
              "clip [10,10,50,50]\n"   // restored after the nested list
              "fill brush(00FFFFFF s0) [0,0,100,100]\n");
}

} // namespace
} // namespace kvx::pageframework
