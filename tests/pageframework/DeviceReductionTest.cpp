#include "pageframework/DeviceReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvx::pageframework {
namespace {

const Pen kRed{0x0000FF, 2, PenStyle::Solid};
const Pen kBlue{0xFF0000, 2, PenStyle::Solid};
const Brush kClear{kWhite, BrushStyle::Clear};

// A marker of radius 6 dots centred at (x, y).
Command circle(std::int32_t x, std::int32_t y, const Pen& pen = kRed) {
    return DrawEllipse{{x - 6, y - 6, x + 6, y + 6}, pen, kClear};
}
const Brush kRedFill{0x0000FF, BrushStyle::Solid};
// A square of 10 dots with its corner at (at, at).
Command square(std::int32_t at, const Brush& brush) { return DrawRectangle{{at, at, at + 10, at + 10}, kRed, brush}; }
Command diamond(std::int32_t x, std::int32_t y) {
    return DrawPolygon{{{x, y - 6}, {x + 6, y}, {x, y + 6}, {x - 6, y}}, kRed, kClear};
}

std::shared_ptr<DisplayList> listOf(const std::vector<Command>& commands) {
    auto list = std::make_shared<DisplayList>(1000, 1000, 600, 600);
    for (const Command& command : commands)
        list->add(command);
    return list;
}

// One device pixel is 20 dots: shapes are grouped in cells of half a pixel,
// 10 dots.
const DeviceMapping kTenDotCells{0.05, 0, 0.05, 0};

// What a replay of the list without the omissions draws, recorded: nested
// lists come out drawn in place.
std::string replayedDump(const DisplayList& list, const ReplayOmissions& omitted) {
    const FixedTextMetrics metrics;
    DisplayList out(list.widthDots(), list.heightDots(), list.dpiX(), list.dpiY());
    RecordingCanvas canvas(out, metrics);
    list.replay(canvas, {0, 0, list.widthDots(), list.heightDots()}, omitted);
    return out.dump();
}

std::string reducedDump(const std::vector<Command>& commands, const DeviceMapping& device = kTenDotCells) {
    const auto list = listOf(commands);
    const DeviceReduction reduction(list);
    return replayedDump(*list, reduction.omissions({0, 0, 1000, 1000}, device));
}

std::string keptDump(const std::vector<Command>& kept) { return replayedDump(*listOf(kept), {}); }

std::size_t keptCount(const std::vector<char>& omitted, std::size_t commands) {
    return commands - static_cast<std::size_t>(std::count(omitted.begin(), omitted.end(), 1));
}

TEST(DeviceReduction, KeepsTheLastShapeOfARunAndFormBeginningInEachCell) {
    struct Case {
        const char* name;
        std::vector<Command> commands;
        std::vector<Command> kept;
    };
    const DrawText text{{0, 0}, "x", Font{}, 10, 0};
    const Case cases[] = {
        // A circle begins at its left top corner: (94, 94) lies in cell (9, 9).
        {"same cell, the last kept", {circle(100, 100), circle(103, 105), circle(105, 105)}, {circle(105, 105)}},
        {"next cell, kept", {circle(100, 100), circle(110, 100), circle(100, 110)},
         {circle(100, 100), circle(110, 100), circle(100, 110)}},
        {"back to a cell used before in the run, the earlier dropped",
         {circle(100, 100), circle(200, 200), circle(101, 101)}, {circle(200, 200), circle(101, 101)}},
        {"another form in the same cell, kept", {circle(100, 100), diamond(101, 101), diamond(102, 102)},
         {circle(100, 100), diamond(102, 102)}},
        {"another pen starts a new run", {circle(100, 100), circle(101, 101, kBlue), circle(102, 102)},
         {circle(100, 100), circle(101, 101, kBlue), circle(102, 102)}},
        // What was drawn between may cover the first shape: the later one
        // must go on top again.
        {"a text between ends the run", {circle(100, 100), text, circle(101, 101)},
         {circle(100, 100), text, circle(101, 101)}},
        {"filled in the outline's colour, dropped", {square(100, kRedFill), square(101, kRedFill)},
         {square(101, kRedFill)}},
        // Where a fill of another colour shows depends on every outline
        // drawn after it.
        {"filled in another colour, kept", {square(100, Brush{kWhite}), square(101, Brush{kWhite})},
         {square(100, Brush{kWhite}), square(101, Brush{kWhite})}},
        // The large shape may cover the first circle: the second goes on
        // top again.
        {"a shape too large between ends the run",
         {circle(100, 100), DrawRectangle{{0, 0, 800, 10}, kRed, kClear}, circle(101, 101)},
         {circle(100, 100), DrawRectangle{{0, 0, 800, 10}, kRed, kClear}, circle(101, 101)}},
        {"a shape wider than 32 pixels is always kept",
         {DrawRectangle{{0, 0, 800, 10}, kRed, kClear}, DrawRectangle{{1, 1, 801, 11}, kRed, kClear}},
         {DrawRectangle{{0, 0, 800, 10}, kRed, kClear}, DrawRectangle{{1, 1, 801, 11}, kRed, kClear}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reducedDump(c.commands), keptDump(c.kept));
    }
}

TEST(DeviceReduction, AFinerDeviceKeepsMoreAndHalfADotAPixelKeepsEverything) {
    std::vector<Command> commands;
    for (int i = 0; i < 100; ++i)
        commands.push_back(circle(100 + i, 100 + (i * 7) % 13));
    const DeviceReduction reduction(listOf(commands));
    const auto keptAt = [&](double pixelsPerDot) {
        return keptCount(reduction.omissions({0, 0, 1000, 1000}, {pixelsPerDot, 0, pixelsPerDot, 0}).omitted,
                         commands.size());
    };
    EXPECT_EQ(keptAt(0.05), 22u);  // 11 columns x 2 rows of cells of 10 dots
    EXPECT_GT(keptAt(0.25), keptAt(0.05));
    EXPECT_EQ(keptAt(0.5), commands.size());  // a cell for every dot
}

TEST(DeviceReduction, ReducesNestedListsAtTheirPlaceAndLeavesTheRetainedListsAsTheyAre) {
    // The parts sit at (500, 0) and (500, 500) of the page, at half their
    // size: their dots 0..19 land in page dots 500..509, one cell.
    auto part = listOf({circle(6, 6), circle(25, 25), circle(26, 6)});
    auto untouched = listOf({circle(0, 0), circle(500, 500)});
    auto again = listOf({circle(30, 30), circle(7, 7), circle(6, 6)});
    auto page = std::make_shared<DisplayList>(1000, 1000, 600, 600);
    page->add(DrawList{{500, 0, 1000, 500}, part});
    page->add(DrawList{{0, 500, 500, 1000}, untouched});
    page->add(DrawList{{500, 500, 1000, 1000}, again});
    const DeviceReduction reduction(page);
    const ReplayOmissions omitted = reduction.omissions({0, 0, 1000, 1000}, kTenDotCells);
    // Only the lists that leave something out are named.
    EXPECT_TRUE(omitted.omitted.empty());
    EXPECT_EQ(omitted.nestedCommands, (std::vector<std::size_t>{0, 2}));

    auto expected = std::make_shared<DisplayList>(1000, 1000, 600, 600);
    expected->add(DrawList{{500, 0, 1000, 500}, listOf({circle(25, 25), circle(26, 6)})});
    expected->add(DrawList{{0, 500, 500, 1000}, untouched});
    expected->add(DrawList{{500, 500, 1000, 1000}, listOf({circle(30, 30), circle(6, 6)})});
    EXPECT_EQ(replayedDump(*page, omitted), replayedDump(*expected, {}));
    // The retained page itself is never changed.
    EXPECT_EQ(part->commands().size(), 3u);
    EXPECT_EQ(again->commands().size(), 3u);

    // Nothing to drop: nothing is left out.
    const DeviceReduction nothingToDrop(untouched);
    EXPECT_TRUE(nothingToDrop.omissions({0, 0, 1000, 1000}, kTenDotCells).empty());
}

TEST(DeviceReduction, CurvesEmptyListsAndPlacesFarOffAreKept) {
    std::vector<DotPoint> curve;
    for (int x = 0; x < 100; ++x)
        curve.push_back({x, x % 3});
    const std::vector<Command> curves{DrawPolyline{curve, kRed}, DrawPolyline{curve, kRed}};
    EXPECT_EQ(reducedDump(curves), keptDump(curves));

    const std::vector<Command> farOff{circle(2000000000, 0), circle(2000000001, 0)};
    EXPECT_EQ(reducedDump(farOff, {1.0, 0, 1.0, 0}), keptDump(farOff));
    EXPECT_EQ(reducedDump(farOff, {0.1, 1e300, 0.1, 0}), keptDump(farOff));

    const DeviceReduction none(nullptr);
    EXPECT_EQ(none.list(), nullptr);
    EXPECT_TRUE(none.omissions({0, 0, 10, 10}, kTenDotCells).empty());
    auto empty = std::make_shared<DisplayList>(0, 0, 600, 600);
    empty->add(circle(0, 0));
    empty->add(circle(0, 0));
    const DeviceReduction emptyList(empty);
    EXPECT_TRUE(emptyList.omissions({0, 0, 10, 10}, kTenDotCells).empty());
}

} // namespace
} // namespace kvx::pageframework
