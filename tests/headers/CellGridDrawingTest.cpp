/*
 * Checks how the cell grid lays out its cells and records them into a display list: text placement
 * by alignment flags, clipping, backgrounds and pictures, borders, fields filled from a test set,
 * and the dotted outline shown in edit mode. Column widths and row heights are percentages of the
 * element's size, which LayOutCells turns into dots rounded half to even; with the defaults a 1000
 * x 500 element gives 5 x 5 cells of 200 x 100. Geometry tests cover the selection rectangle, the
 * offsets and the pixel hit test through a page conversion. The last tests feed sizes and texts
 * that make no sense and check that recording stays in bounds.
 */
#include "headers/TIntestazione.h"

#include "../pageframework/BmpTestSupport.h"
#include "TestSetSupport.h"
#include "support/CommandsOf.h"
#include "support/GoldenFile.h"

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvx::headers {
namespace {

using pageframework::ClipRect;
using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::DotRect;
using pageframework::DrawBitmap;
using pageframework::DrawPolyline;
using pageframework::DrawText;
using pageframework::FillRect;

// Dots per inch on both axes, so one inch is 360 dots.
constexpr std::int32_t kDpi = 360;
// The default font (8 points) at 360 dots per inch with the fixed metrics:
// an em of 40 dots, a text height of 48.
constexpr std::int32_t kTextHeight = 48;

using testsupport::commandsOf;

// A grid element of 1000 x 500 dots: 5 x 5 cells of 200 x 100.
DisplayList record(TIntestazione& grid, std::int32_t width = 1000, std::int32_t height = 500) {
    // The page rectangle is the size that the percentages share out; the fixed metrics keep the
    // text height at 48 dots.
    grid.PageRect = {0, 0, width, height};
    const pageframework::FixedTextMetrics metrics;
    return grid.RecordContent(metrics, kDpi, kDpi);
}

void expectGolden(const std::string& name, const std::string& dump) {
    // Golden files for this suite live under headers/.
    testsupport::expectGolden("headers/" + name, dump);
}

TEST(CellGridLayout, CellSizesRoundHalvesToEven) {
    TIntestazione grid;
    // Percentages of the width: 1% of 250 is 2.5 and 3% is 7.5.
    grid.SetColumnWidth(0, 1.0f);
    grid.SetColumnWidth(1, 3.0f);
    grid.SetRowHeight(0, 50.0f);
    grid.LayOutCells(250, 7);
    EXPECT_EQ(grid.GetCell(0, 0)->Width, 2);   // 2.5
    EXPECT_EQ(grid.GetCell(1, 0)->Width, 8);   // 7.5
    EXPECT_EQ(grid.GetCell(0, 0)->Height, 4);  // 3.5
    // An untouched column keeps 20%: 20% of 250 = 50.
    EXPECT_EQ(grid.GetCell(2, 4)->Width, 50);

    // Percentages that are not sizes give 0; huge ones stay far from overflowing.
    grid.SetColumnWidth(0, std::numeric_limits<float>::quiet_NaN());
    grid.SetColumnWidth(1, -5.0f);
    grid.SetColumnWidth(2, 3e38f);
    grid.LayOutCells(1000, 500);
    EXPECT_EQ(grid.GetCell(0, 0)->Width, 0);
    EXPECT_EQ(grid.GetCell(1, 0)->Width, 0);
    // A huge percentage is capped at 1 << 24 dots.
    EXPECT_EQ(grid.GetCell(2, 0)->Width, 1 << 24);
    // The offset of column 5 is the sum of all widths: 0 + 0 + (1 << 24) + 200 + 200.
    EXPECT_EQ(grid.ColumnOffset(5), (1 << 24) + 400);
}

TEST(CellGridDrawing, ANewGridDrawsNothingButItsTexts) {
    TIntestazione grid;
    grid.SetCellText(2, 3, {"Titolo"});
    const DisplayList list = record(grid);
    // The list takes its size from the page rectangle.
    EXPECT_EQ(list.widthDots(), 1000);
    EXPECT_EQ(list.heightDots(), 500);
    ASSERT_EQ(commandsOf<DrawText>(list).size(), 1u);
    // Cell (2, 3) starts at (400, 300); left top text is inset by 10 across and 5 down.
    EXPECT_EQ(commandsOf<DrawText>(list)[0].at, (DotPoint{410, 305}));
    // A white background and no border draw nothing.
    EXPECT_TRUE(commandsOf<FillRect>(list).empty());
    EXPECT_TRUE(commandsOf<DrawPolyline>(list).empty());
    // Recording leaves the redraw flag clear.
    EXPECT_FALSE(grid.NeedsRedraw);
}

TEST(CellGridDrawing, PlacesLinesByTheAlignmentFlags) {
    // Cell (1, 1) spans 200..400 x 100..200.
    struct Case {
        const char* name;
        std::uint16_t wAlign, hAlign;
        std::int32_t orientation;
        std::vector<std::string> lines;
        std::vector<DotPoint> expected;
        std::uint32_t align;
    };
    // WAlign is 0 left, 2 right, 6 centre, and HAlign is 0 top, 8 bottom, 24 middle; the expected
    // align is the two combined with OR, for example 6 | 24 = 30.
    const Case cases[] = {
        {"left top", 0, 0, 0, {"a", "b"}, {{210, 105}, {210, 100 + 10 + kTextHeight}}, 0},
        {"right bottom", 2, 8, 0, {"a", "b"}, {{390, 200 - 5 - kTextHeight}, {390, 195}}, 10},
        {"centre middle", 6, 24, 0, {"a"}, {{300, 150 + kTextHeight / 3}}, 30},
        {"middle of three", 0, 24, 0, {"a", "b", "c"},
         {{210, 150 - kTextHeight + 16}, {210, 150 + 16}, {210, 150 + kTextHeight + 16}}, 24},
        {"an empty line keeps its place", 0, 0, 0, {"a", "", "c"}, {{210, 105}, {210, 100 + 15 + 2 * kTextHeight}}, 0},
        {"vertical, left top", 0, 0, 90, {"a", "b"}, {{200, 200}, {200 + kTextHeight, 200}}, 0},
        {"vertical, right bottom", 2, 8, 90, {"a", "b"}, {{400 - kTextHeight, 100}, {400, 100}}, 10},
        {"vertical, centre middle", 6, 24, 90, {"a", "b"},
         {{300 - kTextHeight, 150 + 16}, {300, 150 + 16}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntestazione grid;
        grid.SetCellText(1, 1, c.lines);
        TCella& cell = *grid.GetCell(1, 1);
        cell.WAlign = c.wAlign;
        cell.HAlign = c.hAlign;
        cell.Fontorientation = c.orientation;
        const std::vector<DrawText> texts = commandsOf<DrawText>(record(grid));
        ASSERT_EQ(texts.size(), c.expected.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].at, c.expected[i]) << "line " << i;
            EXPECT_EQ(texts[i].align, c.align);
            // The angle is in tenths of a degree: 90 gives 900.
            EXPECT_EQ(texts[i].font.angleTenths, c.orientation * 10);
            // The default font keeps its em of 40 dots whatever the alignment.
            EXPECT_EQ(texts[i].emHeightDots, 40);
        }
    }
}

TEST(CellGridDrawing, TextIsClippedToTheCellOnlyWhenJailed) {
    TIntestazione grid;
    // The first line runs far past its cell; the second is short.
    grid.SetCellText(0, 0, {std::string(300, 'w'), "b"});
    grid.SetCellText(1, 0, {"free"});
    // Turning jailrect off leaves this cell's text unclipped.
    grid.GetCell(1, 0)->jailrect = false;
    const DisplayList list = record(grid);
    const std::vector<ClipRect> clips = commandsOf<ClipRect>(list);
    ASSERT_EQ(clips.size(), 2u);  // on around cell (0, 0), then off
    EXPECT_TRUE(clips[0].enabled);
    EXPECT_EQ(clips[0].rect, (DotRect{0, 0, 200, 100}));
    EXPECT_FALSE(clips[1].enabled);
    const std::vector<DrawText> texts = commandsOf<DrawText>(list);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text.size(), 255u);  // lines are cut to 255 characters
    // The clip is switched off before the free cell is drawn, so the last command is its text, not
    // a clip.
    EXPECT_EQ(std::get_if<ClipRect>(&list.commands().back()), nullptr);
    EXPECT_EQ(std::get<DrawText>(list.commands().back()).text, "free");
}

TEST(CellGridDrawing, FillsBackgroundsThatAreNotWhiteAndDrawsPicturesInstead) {
    TIntestazione grid;
    grid.GetCell(0, 0)->Brush.setColor(0x0000FF);                   // filled
    grid.GetCell(1, 0)->Brush.setColor(0xFF00000F);                 // a system colour: filled
    grid.GetCell(2, 0)->Brush.setColor(0xFFFFFF);                   // white: nothing
    grid.GetCell(3, 0)->Brush.setColor(0x00FF00);                   // a picture: only the picture
    grid.GetCell(3, 0)->bitmap.setBmpFile(pageframework::testing::solidBmp(2, 1, 0x112233));
    grid.GetCell(3, 0)->Bitmap_visualization = kPictureProportional;
    grid.GetCell(4, 0)->Brush.setColor(0x00FFFF);                   // a picture that is not a BMP
    // A picture that does not decode is ignored and the background is filled instead, which gives
    // the third fill.
    grid.GetCell(4, 0)->bitmap.setBmpFile({'B', 'M', 1, 2, 3});
    grid.GetCell(0, 1)->bitmap.setBmpFile(pageframework::testing::solidBmp(96, 48, 0x445566));  // natural size
    const DisplayList list = record(grid);

    const std::vector<FillRect> fills = commandsOf<FillRect>(list);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, (DotRect{0, 0, 200, 100}));
    EXPECT_EQ(fills[0].brush.colour, 0x0000FFu);
    EXPECT_EQ(fills[1].brush.colour, 0xFF00000Fu);
    EXPECT_EQ(fills[2].rect, (DotRect{800, 0, 1000, 100}));
    const std::vector<DrawBitmap> pictures = commandsOf<DrawBitmap>(list);
    ASSERT_EQ(pictures.size(), 2u);
    // The proportional 2 x 1 picture fits the 200 x 100 cell exactly.
    EXPECT_EQ(pictures[0].target, (DotRect{600, 0, 800, 100}));
    // One inch by half an inch, running over the cell's neighbours.
    EXPECT_EQ(pictures[1].target, (DotRect{0, 100, 360, 280}));
    ASSERT_TRUE(pictures[1].bitmap);
    // The pixel comes back with its top byte set to FF.
    EXPECT_EQ(pictures[1].bitmap->pixels.front(), 0xFF445566u);
}

TEST(CellGridDrawing, DrawsTheChosenSidesWithTheirWidths) {
    TIntestazione grid;
    TCella& sides = *grid.GetCell(1, 1);
    // Left and bottom are drawn as separate lines, each with its own width.
    sides.Border = kBorderLeft | kBorderBottom;
    sides.borderLwidth = 3;
    sides.borderBwidth = 7;
    sides.Pen.setColor(0x00AA00);
    TCella& frame = *grid.GetCell(2, 2);
    frame.Border = kBorderAll;
    frame.borderBwidth = 4;
    frame.borderLwidth = 9;  // the full frame uses the bottom width
    grid.GetCell(3, 3)->Border = kBorderNone;
    const std::vector<DrawPolyline> lines = commandsOf<DrawPolyline>(record(grid));
    ASSERT_EQ(lines.size(), 3u);
    // The left side runs down x = 200 from the top to the bottom of cell (1, 1).
    EXPECT_EQ(lines[0].points, (std::vector<DotPoint>{{200, 100}, {200, 200}}));
    EXPECT_EQ(lines[0].pen.widthDots, 3);
    EXPECT_EQ(lines[0].pen.colour, 0x00AA00u);
    EXPECT_EQ(lines[1].points, (std::vector<DotPoint>{{200, 200}, {400, 200}}));
    EXPECT_EQ(lines[1].pen.widthDots, 7);
    // The full frame is one closed polyline that starts and ends at the top-left corner.
    EXPECT_EQ(lines[2].points, (std::vector<DotPoint>{{400, 200}, {600, 200}, {600, 300}, {400, 300}, {400, 200}}));
    EXPECT_EQ(lines[2].pen.widthDots, 4);
    EXPECT_EQ(lines[2].pen.style, pageframework::PenStyle::Solid);
}

TEST(CellGridDrawing, FillsTheFieldsOfTheLinesFromTheTestSet) {
    testdata::TDatabuffer set;
    // The set holds one test whose samples and text entry feed the fields below.
    testing::addTest(set, {{"1.5", "2.25"}, {"A", "B"}}, {"2,3#Rossi"});
    // The comma separator holds while it is in scope, so the numbers below are written with a
    // comma.
    const base::ScopedDecimalSeparator comma(',');
    TIntestazione grid;
    grid.TestSet = &set;
    grid.SetCellText(0, 0, {"Max: &<CHN;1;0;MAX;0.2;>", "Op. &<1;2;3(Operatore)>"});
    grid.SetCellText(0, 1, {"&<CHN;1;0;LAST;0.1;>"});
    grid.GetCell(0, 1)->Fontorientation = 90;
    std::vector<DrawText> texts = commandsOf<DrawText>(record(grid));
    ASSERT_EQ(texts.size(), 3u);
    // MAX with 0.2 gives two decimals: 2.25 becomes 2,25.
    EXPECT_EQ(texts[0].text, "Max: 2,25");
    // The operator field is filled with the name from the test's entry.
    EXPECT_EQ(texts[1].text, "Op. Rossi");
    EXPECT_EQ(texts[2].text, "2,3");  // 2.25 rounds away from zero

    // In edit mode vertical lines show their fields as written.
    grid.EditMode = true;
    texts = commandsOf<DrawText>(record(grid));
    ASSERT_EQ(texts.size(), 3u);
    // Horizontal lines are still expanded in edit mode.
    EXPECT_EQ(texts[0].text, "Max: 2,25");
    EXPECT_EQ(texts[2].text, "&<CHN;1;0;LAST;0.1;>");

    grid.TestSet = nullptr;
    grid.EditMode = false;
    texts = commandsOf<DrawText>(record(grid));
    ASSERT_EQ(texts.size(), 2u);  // the third line expands to nothing
    // The field with no test set expands to nothing and only the literal text remains.
    EXPECT_EQ(texts[0].text, "Max: ");
}

TEST(CellGridDrawing, EditModeOutlinesTheGridAndItsBoundariesDotted) {
    TIntestazione grid;
    // SetRowCount and SetColCount return results that the test requires to be ok.
    ASSERT_TRUE(grid.SetRowCount(2).ok());
    ASSERT_TRUE(grid.SetColCount(3).ok());
    grid.SetColumnWidth(0, 30);
    grid.SetColumnWidth(1, 30);
    grid.SetColumnWidth(2, 40);
    grid.SetRowHeight(0, 50);
    grid.SetRowHeight(1, 50);
    grid.EditMode = true;
    // On 900 x 400 the row boundary is at 50% of 400 = 200 and the column ones at 30% and 60% of
    // 900, which are 270 and 540.
    const std::vector<DrawPolyline> lines = commandsOf<DrawPolyline>(record(grid, 900, 400));
    ASSERT_EQ(lines.size(), 4u);
    // The outline comes first as a closed rectangle, then the row boundaries, then the column
    // ones; the outer edges are not drawn again.
    EXPECT_EQ(lines[0].points, (std::vector<DotPoint>{{0, 0}, {0, 400}, {900, 400}, {900, 0}, {0, 0}}));
    EXPECT_EQ(lines[1].points, (std::vector<DotPoint>{{0, 200}, {900, 200}}));
    EXPECT_EQ(lines[2].points, (std::vector<DotPoint>{{270, 0}, {270, 400}}));
    EXPECT_EQ(lines[3].points, (std::vector<DotPoint>{{540, 0}, {540, 400}}));
    for (const DrawPolyline& line : lines)
        EXPECT_EQ(line.pen.style, pageframework::PenStyle::Dot);
}

TEST(CellGridDrawing, GoldenDumpOfAHeaderWithEveryKindOfCell) {
    testdata::TDatabuffer set;
    testing::addTest(set, {{"10", "20", "35.5"}, {"A", "B", "A"}}, {"1,1#Banco prova 7"});
    // The point separator fixes the number format the golden file was written with.
    const base::ScopedDecimalSeparator point('.');
    TIntestazione grid;
    grid.TestSet = &set;
    ASSERT_TRUE(grid.SetColCount(3).ok());
    ASSERT_TRUE(grid.SetRowCount(2).ok());
    grid.SetColumnWidth(0, 25);
    grid.SetColumnWidth(1, 50);
    grid.SetColumnWidth(2, 25);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            grid.GetCell(c, r)->Border = kBorderAll;
            grid.GetCell(c, r)->borderBwidth = 2;
        }
    grid.GetCell(0, 0)->bitmap.setBmpFile(pageframework::testing::solidBmp(4, 2, 0x204080));
    grid.GetCell(0, 0)->Bitmap_visualization = kPictureProportional;
    grid.SetCellText(1, 0, {"Rapporto di prova", "&<1;1;1(Banco)>"});
    grid.GetCell(1, 0)->WAlign = kCellAlignCentre;
    grid.GetCell(1, 0)->HAlign = kCellAlignMiddle;
    grid.GetCell(1, 0)->Font.setName("Arial");
    grid.GetCell(1, 0)->Font.setSize(12);
    grid.GetCell(1, 0)->Font.setStyle(pageframework::kFontBold);
    grid.SetCellText(2, 0, {"Max &<CHN;1;0;MAX;0.1;>", "Min A &<CHN;1;0;MIN;0.0;A>"});
    grid.GetCell(2, 0)->WAlign = kCellAlignRight;
    grid.GetCell(2, 0)->HAlign = kCellAlignBottom;
    grid.GetCell(0, 1)->Brush.setColor(0xC0C0C0);
    grid.SetCellText(0, 1, {"Pagina"});
    grid.SetCellText(2, 1, {"verticale"});
    grid.GetCell(2, 1)->Fontorientation = 90;
    // The dump of the whole list is compared with the stored file, so a change in any drawing step
    // shows up here.
    expectGolden("header_cells.txt", record(grid, 2400, 600).dump());
}

TEST(CellGridGeometry, SelectionRectCoversTheRangeInEitherOrder) {
    TIntestazione grid;
    grid.SetColumnWidth(0, 10);
    grid.SetColumnWidth(1, 30);
    grid.SetRowHeight(0, 40);
    // Widths are 10% and 30% of 1000 for the first two columns, and the height is 40% of 500 for
    // the first row.
    grid.LayOutCells(1000, 500);
    // Widths 100, 300, 200, 200, 200; heights 200, 100, 100, 100, 100.
    struct Case {
        CellRange range;
        pageframework::EdgeRect expected;
    };
    const Case cases[] = {
        {{1, 1, 2, 3}, {100, 200, 600, 500}},
        {{2, 3, 1, 1}, {100, 200, 600, 500}},     // ends in either order
        {{-4, -1, 0, 0}, {0, 0, 100, 200}},       // clamped into the grid
        {{4, 4, 9, 9}, {800, 500, 1000, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.range.firstColumn << "," << c.range.firstRow);
        // SelectionRect returns a result, which fails once the grid has no rows, as the end of the
        // test shows.
        const auto rect = grid.SelectionRect(c.range);
        ASSERT_TRUE(rect.ok());
        EXPECT_EQ(*rect, c.expected);
    }
    // An offset is the left or top edge of a column or row: 100 + 300 = 400 and 200 + 100 = 300.
    EXPECT_EQ(grid.ColumnOffset(2), 400);
    EXPECT_EQ(grid.RowOffset(2), 300);
    // An index past the end gives the total height, 600.
    EXPECT_EQ(grid.RowOffset(99), 600);

    grid.DeleteRows(0, grid.RowCount());
    const auto none = grid.SelectionRect({1, 2, 3, 4});
    ASSERT_FALSE(none.ok());
    // The message lists the range asked for and, after a newline, the same range with its rows
    // clamped to 0.
    EXPECT_EQ(none.error().message, "Error seltorect 1;2;3;4\n1;0;3;0");
}

// Pixels are half the dots.
class HalfScale : public pageframework::PageConversions {
public:
    std::int32_t dotsToPixelsX(std::int32_t dots) const override { return dots / 2; }
    std::int32_t dotsToPixelsY(std::int32_t dots) const override { return dots / 2; }
    std::int32_t pixelsToDotsX(std::int32_t pixels) const override { return pixels * 2; }
    std::int32_t pixelsToDotsY(std::int32_t pixels) const override { return pixels * 2; }
};

TEST(CellGridGeometry, HitTestFindsTheCellUnderAPixelAndLeavesMissesAlone) {
    TIntestazione grid;
    const HalfScale page;
    // The grid converts pixels to dots through the page it is given.
    grid.setPage(&page);
    grid.LayOutCells(1000, 500);
    struct Case {
        std::int32_t x, y;
        std::int32_t column, row;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {99, 49, 0, 0},
        {100, 50, 1, 1},      // 200, 100 dots: the next cell on both axes
        {499, 249, 4, 4},
        {500, 100, -7, 2},    // beyond the last column: the column stays
        {-1, 260, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        std::int32_t column = -7;
        std::int32_t row = -7;
        // HitTest writes column and row only for a hit on that axis, so -7 shows where nothing was
        // written.
        grid.HitTest(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

TEST(CellGridDrawing, PaintPullsTheSelectionBackIntoTheGrid) {
    TIntestazione grid;
    grid.Selection = {5, 9, 2, 5};
    record(grid);
    // Each end is clamped into 0..4 on its own: 5 becomes 4, 9 becomes 4, 2 stays and 5 becomes 4.
    EXPECT_EQ(grid.Selection, (CellRange{4, 4, 2, 4}));
}

TEST(CellGridDrawing, NonsenseSizesAndTextsDrawWithoutOverflowing) {
    TIntestazione grid;
    for (int c = 0; c < 5; ++c) {
        TCella& cell = *grid.GetCell(c, 0);
        // Every cell of the first row gets huge or negative widths, infinite heights, extreme
        // border widths, font heights and angles, and 2000 lines of broken fields.
        cell.DIMW = c % 2 ? 3e38f : -1e30f;
        cell.DIMH = std::numeric_limits<float>::infinity();
        cell.Border = 0xFF;
        cell.borderLwidth = std::numeric_limits<std::int32_t>::min();
        cell.borderBwidth = std::numeric_limits<std::int32_t>::max();
        cell.Font.setHeight(std::numeric_limits<std::int32_t>::min());
        cell.Fontorientation = std::numeric_limits<std::int32_t>::min();
        cell.WAlign = 77;
        cell.HAlign = 24;
        cell.Bitmapscale = std::numeric_limits<double>::infinity();
        cell.bitmap.setBmpFile(pageframework::testing::solidBmp(1, 1, 0));
        cell.text.setLines(std::vector<std::string>(2000, "&<CHN;1;0;MAX;0.1;>&<&<&<ROW;"));
    }
    // The widest page possible, so every offset built from the percentages is pushed to its limit.
    const DisplayList list = record(grid, std::numeric_limits<std::int32_t>::max(), 500);
    EXPECT_FALSE(list.commands().empty());
    for (const DrawText& text : commandsOf<DrawText>(list)) {
        // Positions are widened to 64 bits before the check so that a wrapped value cannot pass.
        EXPECT_LE(std::abs(static_cast<std::int64_t>(text.at.x)), 1 << 30);
        EXPECT_LE(std::abs(static_cast<std::int64_t>(text.at.y)), 1 << 30);
    }
    for (const DrawPolyline& line : commandsOf<DrawPolyline>(list))
        EXPECT_LE(line.pen.widthDots, 4096);
}

} // namespace
} // namespace kvx::headers
