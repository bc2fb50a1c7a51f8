/*
 * Builds reports into display lists at 360 dots per inch with fixed text metrics, then checks the
 * drawn commands: where texts, fills, frames and grid lines land. The tests cover how rows split
 * across pages, how column widths, alignments, group selection and page breaks are decided, and
 * how header and footer spaces are kept free. A fixture supplies one two-column group over a
 * generated test, and some tests set up their own groups. Other tests paint through a one-to-one
 * page conversion to check the redraw flags and page display, pin a full layout with a golden
 * dump, and feed extreme settings that must still end in a bounded number of pages.
 */
#include "reports/TWPReport.h"

#include "ReportDrawingSupport.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace kvx::reports {
namespace {

using namespace drawingtest;
using pageframework::DrawPolyline;
using pageframework::DrawRectangle;
using pageframework::DrawText;
using pageframework::FillRect;

// One group of two columns: channel 0 with the samples 0..n-1 and channel 1
// with 1000..1000+n-1, both printed without decimals. The numbers column is
// 120 dots wide ("XXXXX"), the columns 96 and 120 (label, values, 1 mm
// spacing and 10).
class ReportLayout : public ::testing::Test {
protected:
    // Must run before build. It creates group 0 and its two columns, and formato "0" prints the
    // values without decimals, which fixes the column widths given above.
    void addRows(int n) {
        addTest(set, {counting(n), counting(n, 1000)});
        report.TestSet = &set;
        report.AddGroup("Gruppo");
        report.AddChannel(0, 0, 0).formato = "0";
        report.AddChannel(0, 0, 1).formato = "0";
    }
    // The row numbers drawn on a page, in order.
    std::vector<std::string> numbersOn(int page) const {
        std::vector<std::string> numbers;
        for (const DrawText& text : textsOf(report, page))
            if (text.at.x == report.rientro_laterale + 10 && text.text != "N.")
                numbers.push_back(text.text);
        return numbers;
    }
    // The numbers column plus the two data columns: 120 + 96 + 120 = 336 dots.
    static constexpr std::int32_t kTableWidth = 120 + 96 + 120;

    testdata::TDatabuffer set;
    TWPReport report;
    const base::ScopedDecimalSeparator point{'.'};
};

TEST_F(ReportLayout, AReportWithoutGroupsBuildsOneEmptyPage) {
    report.HeaderSpace = 100;
    build(report, 2000, 3000);
    ASSERT_EQ(report.ReportPageCount(), 1);
    // A page with no groups still exists and takes the full page size, but draws nothing.
    EXPECT_TRUE(report.ReportPage(0)->commands().empty());
    EXPECT_EQ(report.ReportPage(0)->widthDots(), 2000);
    EXPECT_EQ(report.ReportPage(0)->heightDots(), 3000);
    // y = header space + 2 x grid width + top margin; then the bottom margin.
    EXPECT_EQ(report.FooterTop, 100 + 4 + kFiveMm + kFiveMm);
}

TEST_F(ReportLayout, RowsRunOntoNewPagesThatRepeatTheHeaderLinesAndGoOnNumbering) {
    addRows(100);
    report.Differenzia_righe = true;
    report.colore_righe_dispari = 0x0000AA;
    report.colore_righe_pari = 0x00AA00;
    report.usa_griglia = true;
    // Rows start at 75 + 71 (group margin) + 3 x 48 = 290 on the first page
    // and at 75 + 144 = 219 on the next: 40 rows, then 41, then the rest.
    build(report, 2000, 2230);
    ASSERT_EQ(report.ReportPageCount(), 3);
    // 290 + 40 × 48 = 2210 fits in 2230, and a 41st row would end at 2258. On later pages 219 + 41
    // × 48 = 2187 fits and a 42nd row would not. The last page gets 100 − 40 − 41 = 19 rows.
    const int rowsPerPage[] = {40, 41, 19};
    // Only the first page adds the group margin: 4 + 71 + 71 = 146 there, and 75 on the pages that
    // follow.
    const std::int32_t headerTop[] = {4 + kFiveMm + kFiveMm, 4 + kFiveMm, 4 + kFiveMm};
    int number = 1;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const std::vector<DrawText> texts = textsOf(report, page);
        // "N.", the two labels, the two units, then the rows.
        ASSERT_GE(texts.size(), 5u);
        EXPECT_EQ(texts[0].text, "N.");
        EXPECT_EQ(texts[0].at.y, headerTop[page]);
        EXPECT_EQ(texts[1].text, "Ch0");
        EXPECT_EQ(texts[1].at.y, headerTop[page]);
        EXPECT_EQ(texts[3].text, "u0");
        EXPECT_EQ(texts[3].at.y, headerTop[page] + kTextHeight);
        // The first row sits below the label line, the unit line and one more text line: three
        // times 48 dots under the header top.
        EXPECT_EQ(texts[5].at.y, headerTop[page] + 3 * kTextHeight);  // the first row

        std::vector<std::string> expected;
        for (int i = 0; i < rowsPerPage[page]; ++i)
            expected.push_back(std::to_string(number++));
        EXPECT_EQ(numbersOn(page), expected);

        // Row colours restart with the odd colour at the top of every page.
        std::vector<FillRect> rowFills;
        // Row backgrounds are the only fills as wide as the whole table, which tells them apart
        // from header fills.
        for (const FillRect& fill : commandsOf<FillRect>(*report.ReportPage(page)))
            if (fill.rect.width() == kTableWidth)
                rowFills.push_back(fill);
        ASSERT_EQ(rowFills.size(), static_cast<std::size_t>(rowsPerPage[page]));
        EXPECT_EQ(rowFills[0].brush.colour, 0x0000AAu);
        EXPECT_EQ(rowFills[1].brush.colour, 0x00AA00u);
        EXPECT_EQ(rowFills[2].brush.colour, 0x0000AAu);

        // Each page has its own grid covering only its rows.
        const std::int32_t rowsTop = headerTop[page] + 3 * kTextHeight;
        // The grid ends at the bottom of the last row on this page, not at the page bottom.
        const std::int32_t rowsBottom = rowsTop + rowsPerPage[page] * kTextHeight;
        const std::vector<DrawRectangle> frames = commandsOf<DrawRectangle>(*report.ReportPage(page));
        ASSERT_EQ(frames.size(), 2u);
        // The header frame reaches 4 dots above the header top and 4 below the two header lines.
        EXPECT_EQ(frames[0].rect, (pageframework::DotRect{1, headerTop[page] - 4, 1 + kTableWidth,
                                                          headerTop[page] + 2 * kTextHeight + 4}));
        // The second frame spans header and rows with a clear brush, so it outlines without
        // covering the row fills drawn before it.
        EXPECT_EQ(frames[1].rect, (pageframework::DotRect{1, headerTop[page] - 4, 1 + kTableWidth, rowsBottom}));
        EXPECT_EQ(frames[1].brush.style, pageframework::BrushStyle::Clear);
        int horizontal = 0;
        int vertical = 0;
        for (const DrawPolyline& line : commandsOf<DrawPolyline>(*report.ReportPage(page))) {
            // Horizontal grid lines have both ends at the same y. There is one per row, at that
            // row's top: 290, 338, … on the first page.
            if (line.points[0].y == line.points[1].y) {
                EXPECT_EQ(line.points[0].y, rowsTop + horizontal * kTextHeight);
                ++horizontal;
            } else {
                // Vertical lines stop one dot above the rows' bottom edge.
                EXPECT_EQ(line.points[1].y, rowsBottom - 1);
                ++vertical;
            }
        }
        EXPECT_EQ(horizontal, rowsPerPage[page]);
        EXPECT_EQ(vertical, 2);  // after the numbers and between the two columns
    }
    // The last page's 19 rows end at 75 + 3 × 48 + 19 × 48 = 1131, and the footer starts one 5 mm
    // margin below them.
    EXPECT_EQ(report.FooterTop, 4 + kFiveMm + 3 * kTextHeight + 19 * kTextHeight + kFiveMm);
}

TEST_F(ReportLayout, ColumnsTakeTheirWidthsByTheReportsRule) {
    // Channel 0 holds "123456" to "123458", six characters each, so its values are wider than its
    // three-character label.
    addTest(set, {counting(3, 123456), {"x"}});
    report.TestSet = &set;
    report.AddGroup();
    report.Numera = false;
    Tdefcanale& automatic = report.AddChannel(0, 0, 0);
    automatic.formato = "0";
    Tdefcanale& noChannel = report.AddChannel(0, 0, -1);
    noChannel.DIMW = 12.5f;
    Tdefcanale& noTest = report.AddChannel(0, 7, 0);
    noTest.DIMW = 0.25f;  // 2.5 dots: halves go to even

    build(report, 1000, 3000);
    // 6 × 24 + 14 + 10 = 168 dots: the widest text, then 1 mm spacing and 10.
    EXPECT_EQ(automatic.pwidth, 6 * kCharWidth + kOneMm + 10);  // "123458"
    // A column without a channel takes its width from DIMW, at ten dots per unit: 12.5 gives 125.
    EXPECT_EQ(noChannel.pwidth, 125);
    EXPECT_EQ(noTest.pwidth, 2);

    // Omogeneo splits the page width less one dot evenly among the columns, rounding down,
    // whatever their contents.
    report.columnsspace = ColumnsSpace::Omogeneo;
    build(report, 3000, 3000);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(report.GetChannel(0, j)->pwidth, 999);  // (3000 - 1) div 3
    report.Numera = true;
    build(report, 3000, 3000);
    // With numbering on, the 120-dot numbers column is taken off first: (2999 − 120) / 3 = 959.
    EXPECT_EQ(automatic.pwidth, (2999 - 5 * kCharWidth) / 3);

    // Impostato takes every column's width from DIMW. 3.5 dots round to 4, the even neighbour,
    // while NaN and negative values give a width of 0.
    report.columnsspace = ColumnsSpace::Impostato;
    automatic.DIMW = 0.35f;  // 3.5 dots
    noChannel.DIMW = std::numeric_limits<float>::quiet_NaN();
    noTest.DIMW = -5;
    build(report, 1000, 3000);
    EXPECT_EQ(automatic.pwidth, 4);
    EXPECT_EQ(noChannel.pwidth, 0);
    EXPECT_EQ(noTest.pwidth, 0);
}

TEST_F(ReportLayout, TheTableIsPlacedByTheReportAlignment) {
    addRows(2);
    struct Case {
        std::uint16_t align;
        std::int32_t left;
    };
    // Centred: 2000 / 2 − 336 / 2 = 832. Right: 2000 − 336 − 1 = 1663. Left starts at the one-dot
    // indent.
    const Case cases[] = {{kAlignLeft, 1}, {kAlignCentre, 1000 - kTableWidth / 2}, {kAlignRight, 2000 - kTableWidth - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        report.ReportAlign = c.align;
        build(report, 2000, 3000);
        const std::vector<DrawText> texts = textsOf(report, 0);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text, "N.");
        EXPECT_EQ(texts[0].at.x, c.left + 10);
        const std::vector<FillRect> fills = commandsOf<FillRect>(*report.ReportPage(0));
        ASSERT_FALSE(fills.empty());
        // The first data column starts after the 120-dot numbers column.
        EXPECT_EQ(fills[0].rect.left, c.left + 120);  // the first column's header background
    }
}

TEST_F(ReportLayout, TextsArePlacedByTheColumnAlignments) {
    addRows(1);
    Tdefcanale& first = *report.GetChannel(0, 0);
    first.IAlign = kAlignLeft;
    first.Align = kAlignRight;
    Tdefcanale& second = *report.GetChannel(0, 1);
    second.IAlign = kAlignRight;
    second.Align = kAlignCentre;
    build(report, 2000, 3000);
    const std::vector<DrawText> texts = textsOf(report, 0);
    ASSERT_EQ(texts.size(), 8u);
    // The first column spans 121..217, the second 217..337.
    struct Expected {
        const char* text;
        std::int32_t x;
        std::uint32_t align;
    };
    // Header captions follow IAlign and values follow Align. A left text sits 10 dots in from the
    // column's left edge (121 + 10 = 131), a right one 10 dots in from its right edge (217 − 10 =
    // 207, 337 − 10 = 327), and a centred one at the column middle ((217 + 337) / 2 = 277). The
    // align value carries the chosen alignment to the canvas.
    const Expected expected[] = {{"N.", 11, 0},  {"Ch0", 131, 0}, {"Ch1", 327, 2}, {"u0", 131, 0},
                                 {"u1", 327, 2}, {"1", 11, 0},    {"0", 207, 2},   {"1000", 277, 6}};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].at.x, expected[i].x);
        EXPECT_EQ(texts[i].align, expected[i].align);
    }
}

TEST_F(ReportLayout, ColumnsOfMissingTestsOrChannelsShowFourBlanks) {
    addRows(2);
    report.AddChannel(0, 5, 0);   // no such test
    report.AddChannel(0, 0, 9);   // no such channel
    report.AddChannel(0, -1, 0);  // a negative test
    build(report, 3000, 3000);
    const std::vector<DrawText> texts = textsOf(report, 0);
    int blanks = 0;
    for (const DrawText& text : texts)
        blanks += text.text == "    ";
    // Each of the three bad columns shows four blanks in its label line, its unit line and both
    // rows: 3 × 4 = 12.
    EXPECT_EQ(blanks, 3 * (2 + 2));  // both header lines and both rows
}

TEST_F(ReportLayout, AnEmptyTestGivesTheHeaderLinesAndNoRows) {
    addRows(0);
    build(report, 2000, 3000);
    ASSERT_EQ(report.ReportPageCount(), 1);
    std::vector<std::string> texts;
    for (const DrawText& text : textsOf(report, 0))
        texts.push_back(text.text);
    // With zero samples the header lines are still drawn, so a column set is visible even when the
    // test holds no rows.
    EXPECT_EQ(texts, (std::vector<std::string>{"N.", "Ch0", "Ch1", "u0", "u1"}));
}

TEST_F(ReportLayout, GroupsWithoutChannelsOrTheirTypeOrDisabledAreLeftOut) {
    addTest(set, {counting(5), {"A", "B", "A", "B", "A"}});
    report.TestSet = &set;
    // Turning off the break per group keeps an empty group from opening a page, so the single page
    // must stay empty.
    report.rottura_livello_gruppo = false;
    report.AddGroup("senza canali");
    report.AddChannel(0, 0, -1);
    report.AddGroup("spento").Enabled = false;
    report.AddChannel(1, 0, 0);
    // Group 0 has no real channel and group 1 is disabled. This group asks for type "Z", and the
    // type channel holds only "A" and "B".
    Tdefgruppo& none = report.AddGroup("tipo Z");
    none.tipo = "Z";
    report.AddChannel(2, 0, 0);
    build(report, 2000, 3000);
    ASSERT_EQ(report.ReportPageCount(), 1);
    EXPECT_TRUE(report.ReportPage(0)->commands().empty());
}

TEST_F(ReportLayout, AGroupOfATypeListsOnlyItsRowsNumberedFromOne) {
    addTest(set, {counting(5, 10), {"A", "B", "A", "B", "A"}});
    report.TestSet = &set;
    // Channel 1 is the type channel. Rows 0, 2 and 4 hold "A", so the group lists the values 10,
    // 12 and 14.
    report.differenzia = 1;
    report.Titola_tipi = true;
    report.Titolotipi_Align = kAlignLeft;
    Tdefgruppo& group = report.AddGroup("Solo A");
    group.tipo = "A";
    report.AddChannel(0, 0, 0).formato = "0";
    build(report, 2000, 3000);
    const std::vector<DrawText> texts = textsOf(report, 0);
    // The group title, then "N.", "Ch0" and "u0", then a number and a value for each of the three
    // rows.
    ASSERT_EQ(texts.size(), 1u + 3u + 6u);
    EXPECT_EQ(texts[0].text, "Solo A");
    // The title is drawn at the top margin, 10 dots in from the table's left edge.
    EXPECT_EQ(texts[0].at, (pageframework::DotPoint{1 + 10, 4 + kFiveMm}));
    // The title, then the group margin and the title's height before the header.
    EXPECT_EQ(texts[1].at.y, 4 + kFiveMm + kFiveMm + kTextHeight);
    const std::vector<std::string> rows = {texts[4].text, texts[5].text, texts[6].text,
                                           texts[7].text, texts[8].text, texts[9].text};
    // Row numbers restart at 1 for the selected rows rather than keeping their positions 1, 3 and
    // 5 in the test.
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "10", "2", "12", "3", "14"}));
}

TEST_F(ReportLayout, GroupsBreakPagesByTheGroupBreakSettingOrForWantOfRoom) {
    addTest(set, {counting(10)});
    report.TestSet = &set;
    for (int g = 0; g < 3; ++g) {
        report.AddGroup();
        report.AddChannel(g, 0, 0);
    }
    // The disabled group still forces its page break, so page 0 exists but is blank.
    report.GetGroup(0)->Enabled = false;
    // With a break per group, group 1 starts a page even though group 0 drew nothing.
    build(report, 2000, 3000);
    ASSERT_EQ(report.ReportPageCount(), 3);
    EXPECT_TRUE(report.ReportPage(0)->commands().empty());

    // Without it, a group follows on the same page while the title, header
    // lines and four value lines fit. The first group takes 71 + 3 x 48 +
    // 10 x 48 = 695 dots from y = 75, the others a group margin more.
    report.rottura_livello_gruppo = false;
    report.GetGroup(0)->Enabled = true;
    // 75 + 695 for the first group plus 766 for the second, so the third group starts at y = 1536.
    const std::int32_t thirdGroupTop = 75 + 695 + 766;
    build(report, 2000, thirdGroupTop + 766);
    EXPECT_EQ(report.ReportPageCount(), 1);
    // The third group starts on the page (two group margins and the header
    // lines), and its rows after the fourth run onto the next.
    build(report, 2000, thirdGroupTop + 2 * kFiveMm + 3 * kTextHeight + 4 * kTextHeight);
    ASSERT_EQ(report.ReportPageCount(), 2);
    EXPECT_EQ(numbersOn(1).front(), "5");
    // The continued page starts at the top position of 75, with no group margin.
    EXPECT_EQ(textsOf(report, 1).front().at.y, 75);
    // No room: the third group starts the next page.
    build(report, 2000, thirdGroupTop + kFiveMm + 5 * kTextHeight);
    ASSERT_EQ(report.ReportPageCount(), 2);
    EXPECT_EQ(numbersOn(1).front(), "1");
    // A group starting a new page keeps its group margin: 75 + 71.
    EXPECT_EQ(textsOf(report, 1).front().at.y, 75 + kFiveMm);
}

TEST_F(ReportLayout, TheFooterGetsAPageOfItsOwnWhenTheLastRowsLeaveNoRoom) {
    addRows(10);
    report.PageFooterEnabled = true;
    report.FooterSpace = 200;
    // The rows end at 290 + 10 x 48 = 770.
    build(report, 2000, 770 + kFiveMm + 200);
    EXPECT_EQ(report.ReportPageCount(), 1);
    EXPECT_EQ(report.FooterTop, 770 + kFiveMm);
    // One dot less pushes the footer onto a page of its own. That page draws nothing, and its
    // footer top is just the top margin.
    build(report, 2000, 770 + kFiveMm + 199);
    ASSERT_EQ(report.ReportPageCount(), 2);
    EXPECT_TRUE(report.ReportPage(1)->commands().empty());
    EXPECT_EQ(report.FooterTop, kFiveMm);

    // Without a footer there is nothing to make room for.
    report.PageFooterEnabled = false;
    // With the footer disabled, the same height keeps everything on one page.
    build(report, 2000, 770 + kFiveMm + 199);
    EXPECT_EQ(report.ReportPageCount(), 1);
}

TEST_F(ReportLayout, RepeatedHeaderAndFooterSpacesAreKeptFreeOnEveryPage) {
    addRows(60);
    report.HeaderSpace = 300;
    report.FooterSpace = 200;
    build(report, 2000, 2000);
    ASSERT_GE(report.ReportPageCount(), 2);
    // Without repeating, only the first page reserves the header space: 300 + 4 + 71 + 71.
    EXPECT_EQ(textsOf(report, 0).front().at.y, 300 + 4 + kFiveMm + kFiveMm);
    EXPECT_EQ(textsOf(report, 1).front().at.y, 4 + kFiveMm);
    const std::size_t rowsOnFirstPage = numbersOn(0).size();

    report.RipetiINT = true;
    report.RipetiPie = true;
    build(report, 2000, 2000);
    // With RipetiINT every later page also starts below the 300-dot header space.
    EXPECT_EQ(textsOf(report, 1).front().at.y, 300 + 4 + kFiveMm);
    // Rows stop above the footer space and the bottom margin.
    EXPECT_LT(numbersOn(0).size(), rowsOnFirstPage);
    // With RipetiPie no text on any page may reach into the 200-dot footer space or the 71-dot
    // bottom margin above the page bottom.
    for (int page = 0; page < report.ReportPageCount(); ++page)
        for (const DrawText& text : textsOf(report, page))
            EXPECT_LE(text.at.y + kTextHeight, 2000 - 200 - kFiveMm);
}

// Converts dots to pixels one to one, so the positions given to SetPos are in dots and match the
// page size used by build.
class Identity : public pageframework::PageConversions {
public:
    std::int32_t dotsToPixelsX(std::int32_t dots) const override { return dots; }
    std::int32_t dotsToPixelsY(std::int32_t dots) const override { return dots; }
    std::int32_t pixelsToDotsX(std::int32_t pixels) const override { return pixels; }
    std::int32_t pixelsToDotsY(std::int32_t pixels) const override { return pixels; }
};

TEST_F(ReportLayout, ShowingAPageDrawsItAndTellsThePage) {
    addRows(100);
    int built = 0;
    int shown = 0;
    report.OnBuilt = [&] { ++built; };
    report.OnPageShown = [&] { ++shown; };
    // On a page that shows dots one to one.
    Identity page;
    report.setPage(&page);
    report.SetPos(pageframework::kPosLeft, 0);
    report.SetPos(pageframework::kPosTop, 0);
    report.SetPos(pageframework::kPosRight, 2000);
    report.SetPos(pageframework::kPosBottom, 2230);
    const pageframework::FixedTextMetrics metrics;
    // Paint builds pages only while NeedsRedraw is set, so clearing it first shows that painting
    // alone builds nothing.
    report.NeedsRedraw = false;
    report.Paint(metrics, kDpi, kDpi);
    EXPECT_EQ(report.ReportPageCount(), 0);  // nothing asked for a redraw yet
    report.NeedsRedraw = true;
    // This paint builds once, raises OnBuilt, and clears both NeedsRedraw and RebuildNeeded.
    report.Paint(metrics, kDpi, kDpi);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(report.NeedsRedraw);
    EXPECT_FALSE(report.RebuildNeeded);
    ASSERT_EQ(report.ReportPageCount(), 3);

    // Showing a page sets both CurrentPage and RenderedPage and raises OnPageShown once.
    report.ShowReportPage(2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(report.CurrentPage, 2);
    EXPECT_EQ(report.RenderedPage, 2);
    pageframework::DisplayList shownList(2000, 2230, kDpi, kDpi);
    pageframework::RecordingCanvas canvas(shownList, metrics);
    report.DrawContent(canvas);
    // DrawContent records the shown page as a single nested display list rather than copying its
    // commands.
    ASSERT_EQ(shownList.commands().size(), 1u);
    const auto& nested = std::get<pageframework::DrawList>(shownList.commands()[0]);
    EXPECT_EQ(nested.list->dump(), report.ReportPage(2)->dump());
    // Asking past the last page gives nullptr rather than an error.
    EXPECT_EQ(report.ReportPage(3), nullptr);

    // Fewer rows after a rebuild keep the current page within the pages.
    set.Test(0).Channel(0).SetCount(5);
    // After the rows shrink to 5, the rebuild gives one page, and CurrentPage, which was 2, is
    // pulled back to the last page, 0.
    set.Test(0).Channel(1).SetCount(5);
    report.NeedsRedraw = true;
    report.RebuildNeeded = true;
    report.Paint(metrics, kDpi, kDpi);
    EXPECT_EQ(report.ReportPageCount(), 1);
    EXPECT_EQ(report.CurrentPage, 0);
}

TEST_F(ReportLayout, GoldenDumpOfATwoGroupReportWithGridTitlesAndColours) {
    addTest(set, {{"1,5", "2,25", "3", "4,125", "5", "6", "7"}, {"A", "B", "A", "B", "A", "B", "A"},
                  {"0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5"}});
    // The literal is split before "bar" because a hex escape would otherwise also take the hex
    // digit 'b' into "\xA7".
    set.ChannelLabels = {"Tempo\xA7s", "Tipo\xA7-", "Pressione\xA7" "bar"};
    report.TestSet = &set;
    report.Traducietichette = true;
    report.usa_griglia = true;
    report.GridWidth = 4;
    report.Gridcolor = 0x808080;
    report.Titola_tipi = true;
    report.rottura_livello_gruppo = false;
    report.ReportAlign = kAlignCentre;
    report.FontT.setName("Arial");
    report.FontT.setSize(12);
    Tdefgruppo& first = report.AddGroup("Misure");
    (void)first;
    Tdefcanale& time = report.AddChannel(0, 0, 0);
    time.formato = "0.00";
    time.Brush.setColor(0xE0E0E0);
    Tdefcanale& pressure = report.AddChannel(0, 0, 2);
    pressure.Align = kAlignRight;
    pressure.FontD.setStyle(pageframework::kFontItalic);
    report.AddGroup("Secondo");
    report.AddChannel(1, 0, 1).formato = "Stringa";
    report.AddChannel(1, 0, -1);
    report.AddChannel(1, 0, 2).formato = "0";
    report.GetGroup(1)->Enabled = true;
    report.Differenzia_righe = true;
    report.colore_righe_dispari = 0xF0F0FF;
    // A 1000-dot page is short enough that the two groups and the report footer spread the layout
    // across several pages of the dump.
    build(report, 1600, 1000);
    std::string dump;
    for (int page = 0; page < report.ReportPageCount(); ++page)
        dump += "page " + std::to_string(page) + "\n" + report.ReportPage(page)->dump();
    // Pages are dumped in order and the footer top is appended, so the golden file pins both the
    // drawing and the footer position.
    dump += "footer top " + std::to_string(report.FooterTop) + "\n";
    expectGolden("two_groups.txt", dump);
}

TEST_F(ReportLayout, NonsenseSettingsBuildWithoutOverflowOrEndlessPages) {
    addRows(500);
    struct Case {
        const char* name;
        std::function<void(TWPReport&)> spoil;
        std::int32_t width, height;
    };
    // Each case damages a fresh report through a callback: zero or negative page sizes, extreme
    // margins and grid widths, infinite or huge DIMW widths, or alignment and type-channel values
    // outside any listed choice.
    const Case cases[] = {
        {"no area", [](TWPReport&) {}, 0, 0},
        {"negative area", [](TWPReport&) {}, 2000, -50},
        {"rows taller than the page", [](TWPReport& r) { r.GetChannel(0, 0)->FontD.setHeight(-100000); }, 2000, 300},
        {"huge margins",
         [](TWPReport& r) {
             r.margine_superiore = std::numeric_limits<std::int32_t>::max();
             r.margine_tra_gruppi = std::numeric_limits<std::int32_t>::min();
             r.spazio_tra_colonne = std::numeric_limits<std::int32_t>::max();
         },
         2000, 3000},
        {"huge grid width",
         [](TWPReport& r) {
             r.usa_griglia = true;
             r.GridWidth = std::numeric_limits<std::int32_t>::min();
             r.HeaderSpace = std::numeric_limits<std::int32_t>::max();
         },
         2000, 3000},
        {"huge percentages",
         [](TWPReport& r) {
             r.columnsspace = ColumnsSpace::Impostato;
             r.GetChannel(0, 0)->DIMW = 3e38f;
             r.GetChannel(0, 1)->DIMW = std::numeric_limits<float>::infinity();
             r.ReportAlign = kAlignRight;
         },
         std::numeric_limits<std::int32_t>::max(), 3000},
        {"odd alignments and a huge type channel",
         [](TWPReport& r) {
             r.ReportAlign = 99;
             r.GetChannel(0, 0)->Align = 77;
             r.differenzia = std::numeric_limits<std::int32_t>::max();
         },
         2000, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new report for each case, so one case's settings never carry over into the next.
        TWPReport spoilt;
        spoilt.TestSet = &set;
        spoilt.AddGroup();
        spoilt.AddChannel(0, 0, 0);
        spoilt.AddChannel(0, 0, 1);
        c.spoil(spoilt);
        build(spoilt, c.width, c.height);
        ASSERT_GE(spoilt.ReportPageCount(), 1);
        // 500 rows allow at most 502 pages.
        EXPECT_LE(spoilt.ReportPageCount(), 502);  // at worst a page per row
        // The y values are widened to 64 bits before std::abs, so even the most negative 32-bit
        // value is checked without overflow.
        for (int page = 0; page < spoilt.ReportPageCount(); ++page)
            for (const DrawText& text : textsOf(spoilt, page))
                EXPECT_LE(std::abs(static_cast<std::int64_t>(text.at.y)), 1 << 30);
    }
}

} // namespace
} // namespace kvx::reports
