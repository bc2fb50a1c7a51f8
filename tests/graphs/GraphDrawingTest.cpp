/*
 * Checks that drawing a graph records the expected display lists: marker shapes and a whole graph
 * are compared with golden dumps, and targeted checks cover the border path, drawing at several
 * resolutions, the typing colours of loaded example tests, and where watermark bitmaps land or
 * whether they are dropped for malformed BMP data. The WholeGraph fixture changes the current
 * typing table and the auto-limits method in SetUp and puts them back in TearDown, so later tests
 * see the defaults. Every graph is drawn through drawingtest::record, which sets PageRect first,
 * and commands are picked out by type with commandsOf.
 */
#include "DrawingTestSupport.h"

#include "graphs/AutoLimits.h"
#include "graphs/DrawMarker.h"
#include "graphs/TypingTable.h"

#include "testdata/TabFileLoader.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace kvx::graphs {
namespace {

using drawingtest::commandsOf;
using pageframework::DisplayList;
using pageframework::DrawBitmap;
using pageframework::DrawPolyline;
using pageframework::DrawText;
using pageframework::FixedTextMetrics;
using pageframework::RecordingCanvas;

TEST(DrawMarker, TheTenShapes) {
    DisplayList list(400, 40, 360, 360);
    FixedTextMetrics metrics;
    RecordingCanvas canvas(list, metrics);
    // Kinds run from -1 to 10, twelve markers 30 dots apart from x 20, so kind 10 lands at x 350
    // inside the 400-dot list.
    for (int kind = -1; kind <= 10; ++kind)
        DrawMarker(canvas, 20 + 30 * (kind + 1), 20, kind, 10);
    drawingtest::expectGolden("markers.txt", list.dump());
}

// Two tests of a pressure and a flow against time, shown on a left side of
// two sections and a right double axis, with a grid, dashed typing and a legend.
class WholeGraph : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is reset before Defaults is edited, so an earlier test's table cannot leak in;
        // entry 1 then draws dashed at 6 dots.
        ResetCurrentTypingTable();
        TypingTable table = TypingTable::Defaults();
        table.entries[1].lineStyle = kTypingDashed;
        table.entries[1].widthDots = 6;
        SetCurrentTypingTable(table);
        // The current method is saved before it is changed so TearDown can restore it.
        savedMethod = autoLimitsMethod();
        setAutoLimitsMethod(1);
        // Each test has three channels and five rows; the two tests differ only in their values
        // and file names.
        drawingtest::addTest(data, "C:\\prove\\prova1.txt", {"Tempo", "Pressione", "Portata"}, {"s", "bar", "l/min"},
                             {{"0", "1.5", "10"}, {"1", "2.5", "12"}, {"2", "4", "15"}, {"3", "3.5", "14"},
                              {"4", "5", "18"}});
        drawingtest::addTest(data, "C:\\prove\\prova2.txt", {"Tempo", "Pressione", "Portata"}, {"s", "bar", "l/min"},
                             {{"0", "1", "9"}, {"1", "2", "11"}, {"2", "3", "13"}, {"3", "4.5", "16"},
                              {"4", "4", "17"}});
        graph.SetData(&data);
        graph.AddSections(graph.LeftSide, 1, true, 0);
        graph.LeftSide.AddSection()->AddAxis(std::make_unique<TAsse>(&data));
        graph.RebuildSeries();
        // Shares of the plot height, 60 and 40, for the pressure section above the flow section.
        graph.LeftSide.Section(0).Size = 60;
        graph.LeftSide.Section(1).Size = 40;
        TAsse& pressure = graph.LeftSide.Section(0).Axis(0);
        pressure.Channels = {1};
        pressure.See_line = true;
        pressure.usa_attributi_asse = false;
        pressure.Grid.enabled = 1;
        pressure.Grid.widthDots = 1;
        TAsse& flow = graph.LeftSide.Section(1).Axis(0);
        flow.Channels = {2};
        flow.Line.markerKind = 3;
        flow.Line.fillMarkers = 1;
        TAsse& converted = graph.RightSide.Section(0).Axis(0);
        converted.Channels = {1};
        converted.DoubleAxe = true;
        // The right axis shows channel 1 again through the formula, so a pressure of 5 bar is
        // labelled 72.5 psi.
        converted.Conversionformula = "X*14.5";
        converted.Umis2 = "psi";
        converted.Line.drawMarkers = 0;
        graph.XAxis.Caption = "tempo di prova";
        graph.Legend.Visible = true;
        graph.Legend.Commenti.setLines({"nuova", "usata"});
    }
    void TearDown() override {
        setAutoLimitsMethod(savedMethod);
        ResetCurrentTypingTable();
    }

    // Members are built in declaration order, so the '.' separator is set before data and graph
    // exist and stays set while the rows such as "1.5" are parsed.
    base::ScopedDecimalSeparator separator{'.'};
    std::uint8_t savedMethod = 0;
    testdata::TDatabuffer data;
    TWPGraph graph;
};

TEST_F(WholeGraph, RecordsTheSameDisplayListAsTheGoldenDump) {
    const DisplayList list = drawingtest::record(graph, 2400, 1600);
    // Recording resolves the pending limits; with method 1 the pressure axis spans 1 to 5, the
    // lowest and highest pressure of both tests.
    EXPECT_FALSE(graph.LimitsPending);
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(0).Minimum, 1);
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(0).Maximum, 5);
    drawingtest::expectGolden("whole-graph.txt", list.dump());
}

TEST_F(WholeGraph, TheBorderIsAClosedLineInsetByHalfItsWidth) {
    const DisplayList list = drawingtest::record(graph, 2400, 1600);
    const DrawPolyline border = commandsOf<DrawPolyline>(list).front();
    EXPECT_EQ(border.pen.widthDots, 3);
    // A closed path: the first point is repeated as the fifth.
    EXPECT_EQ(border.points, (std::vector<pageframework::DotPoint>{{2, 2}, {2, 1598}, {2398, 1598}, {2398, 2}, {2, 2}}));
}

TEST_F(WholeGraph, RecordsAtAnyResolutionWithoutLosingParts) {
    for (const std::int32_t dpi : {96, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        // Limits are marked pending again on each pass so they are recomputed at every resolution.
        graph.LimitsPending = true;
        // The page keeps the same size in inches: at 96 dpi it is 2400 x 96 / 360 = 640 by 1600 x
        // 96 / 360 = 426 dots.
        const DisplayList list = drawingtest::record(graph, 2400 * dpi / 360, 1600 * dpi / 360, dpi);
        std::size_t names = 0;
        for (const DrawText& text : commandsOf<DrawText>(list))
            names += text.text == "prova1.txt" || text.text == "prova2.txt";
        // Each test's file name is drawn exactly once at every resolution.
        EXPECT_EQ(names, 2u);
    }
}

TEST(GraphOfExampleTests, ShowsEveryTestInItsTypingColour) {
    ResetCurrentTypingTable();
    base::ScopedDecimalSeparator separator{'.'};
    testdata::TDatabuffer data;
    std::vector<std::string> paths;
    for (const char* name : {"prova1.txt", "prova2.txt", "prova3.txt"})
        paths.push_back(std::string(KVX_TEST_DATA) + "/../../examples/" + name);
    testdata::LoadingSettings settings;
    settings.LoadingType = 1;
    ASSERT_EQ(testdata::LoadTestFiles(data, paths, nullptr, settings), 3);
    ASSERT_EQ(data.TestCount(), 3);
    TWPGraph graph(&data);
    TAsse& axis = graph.LeftSide.Section(0).Axis(0);
    axis.Channels = {2};  // the pressure
    axis.See_line = true;
    axis.usa_attributi_asse = false;
    graph.Legend.Visible = true;
    const DisplayList list = drawingtest::record(graph, 3000, 2000);
    std::set<std::uint32_t> colours;
    // Only polylines of width 3 with more than two points are counted, and each of the three tests
    // must add a distinct colour.
    for (const DrawPolyline& line : commandsOf<DrawPolyline>(list))
        if (line.pen.widthDots == 3 && line.points.size() > 2)
            colours.insert(line.pen.colour);
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, 0x0000FF, 0xFF0000}));
}

// A BMP file of w x h pixels, 24 bits, at the given pixels per metre.
std::vector<std::uint8_t> bmpFile(std::int32_t w, std::int32_t h, std::uint32_t pixelsPerMetre) {
    base::ByteWriter out;
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored in 12.
    const std::uint32_t rowBytes = static_cast<std::uint32_t>((w * 3 + 3) / 4 * 4);
    out.text("BM");
    out.u32(54 + rowBytes * static_cast<std::uint32_t>(h));
    out.u32(0);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    out.u32(54);
    out.u32(40);
    out.i32(w);
    out.i32(h);
    out.u16(1);
    out.u16(24);
    // Offset 30, the compression field, is 0 (uncompressed).
    out.u32(0);
    out.u32(rowBytes * static_cast<std::uint32_t>(h));
    out.u32(pixelsPerMetre);
    out.u32(pixelsPerMetre);
    out.u32(0);
    out.u32(0);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(rowBytes) * h; ++i)
        out.u8(static_cast<std::uint8_t>(i));
    return out.take();
}

TEST(Watermark, PlacementsInThePlotZone) {
    TWPGraph graph;
    graph.ZonegraphL = 200;
    graph.ZonegraphR = 450;  // a plot 250 dots wide, 882 high (59 ... 941)
    // 14173 pixels per metre is 14173 x 0.0254 = 360 per inch, so one pixel maps to one dot.
    graph.Filigrana.setBmpFile(bmpFile(100, 100, 14173));  // 100 dots at 360 dots per inch
    graph.Filigrana_Status = kWatermarkTiled;
    auto bitmaps = commandsOf<DrawBitmap>(drawingtest::record(graph, 1000, 1000));
    // 250 / 100 gives two whole tiles across and 882 / 100 gives eight whole rows; partial tiles
    // are not drawn.
    ASSERT_EQ(bitmaps.size(), 2u * 8u);  // two whole tiles per row, eight rows
    EXPECT_EQ(bitmaps[0].target, (pageframework::DotRect{200, 59, 300, 159}));
    EXPECT_EQ(bitmaps[1].target, (pageframework::DotRect{300, 59, 400, 159}));
    EXPECT_EQ(bitmaps[0].bitmap->width, 100);

    graph.Filigrana_Status = kWatermarkCentred;
    graph.Filigrana.setBmpFile(bmpFile(400, 50, 14173));  // wider than the plot: squeezed into it
    bitmaps = commandsOf<DrawBitmap>(drawingtest::record(graph, 1000, 1000));
    ASSERT_EQ(bitmaps.size(), 1u);
    // The 400-dot width is squeezed to the 250-dot plot while the 50-dot height stays, centred at
    // 59 + 416 = 475.
    EXPECT_EQ(bitmaps[0].target, (pageframework::DotRect{200, 59 + (882 - 50) / 2, 450, 59 + (882 - 50) / 2 + 50}));

    graph.Filigrana_Status = kWatermarkStretched;
    bitmaps = commandsOf<DrawBitmap>(drawingtest::record(graph, 1000, 1000));
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].target, (pageframework::DotRect{200, 59, 450, 941}));

    // Many small tiles become one picture over the same dots.
    graph.Filigrana_Status = kWatermarkTiled;
    graph.Filigrana.setBmpFile(bmpFile(2, 2, 14173));
    bitmaps = commandsOf<DrawBitmap>(drawingtest::record(graph, 1000, 1000));
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].target, (pageframework::DotRect{200, 59, 450, 941}));
    // A 2 x 2 tile repeated over the 250-dot plot becomes a single 250-pixel-wide bitmap.
    EXPECT_EQ(bitmaps[0].bitmap->width, 250);
}

TEST(Watermark, APictureThatIsNotAValidBmpIsLeftOut) {
    TWPGraph graph;
    const std::vector<std::uint8_t> good = bmpFile(3, 2, 0);
    std::vector<std::vector<std::uint8_t>> bad;
    // Every truncation of the valid file, from empty up to one byte short.
    for (std::size_t size = 0; size < good.size(); ++size)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    std::vector<std::uint8_t> huge = good;
    // Offset 18 is the width's low byte and 22 the height's, giving 255 x 127 pixels, far more
    // than the bytes present.
    huge[18] = 0xFF;  // width 255 x ... beyond the bytes
    huge[22] = 0x7F;
    bad.push_back(huge);
    std::vector<std::uint8_t> compressed = good;
    // A nonzero compression field.
    compressed[30] = 1;
    bad.push_back(compressed);
    bad.push_back({'B', 'M'});
    for (const auto& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        graph.Filigrana.setBmpFile(bytes);
        EXPECT_TRUE(commandsOf<DrawBitmap>(drawingtest::record(graph, 1000, 1000)).empty());
    }
    graph.Filigrana.setBmpFile(good);
    // The untruncated file draws one bitmap, so the empty results above come from the bad bytes
    // alone.
    EXPECT_EQ(commandsOf<DrawBitmap>(drawingtest::record(graph, 1000, 1000)).size(), 1u);
}

} // namespace
} // namespace kvx::graphs
