/*
 * Tests how a page is drawn into display lists on a printer sheet: the information texts in the
 * margins, the dotted margin frame, the header, footer and graph rectangles, sheet counts,
 * landscape turning, and the selection overlay with its cache. sheet254 gives an A4 printer at 254
 * dpi, so one millimetre is ten dots and margins convert without rounding. A sheet is a
 * DisplayList whose DrawList commands place nested lists at target rectangles. listsOf collects
 * these lists in order, and sheetDump turns a sheet into text for the golden files.
 */
#include "documents/PageRendering.h"

#include "DocumentFixtures.h"
#include "support/GoldenFile.h"

#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"
#include "pageframework/AdjustFontToPrinter.h"
#include "reports/TWPReport.h"
#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kvx::documents {
namespace {

using pageframework::DisplayList;
using pageframework::DotRect;
using pageframework::DrawList;
using pageframework::DrawText;

// A 2100 by 2970 dot portrait sheet at 254 dpi; the printable area is inset by insetX and insetY
// on each side, so the defaults make the whole sheet printable.
pageframework::PrinterProfile sheet254(std::int32_t insetX = 0, std::int32_t insetY = 0) {
    pageframework::PrinterProfile printer;
    printer.name = "test";
    printer.portraitDpiX = 254;
    printer.portraitDpiY = 254;
    printer.portraitWidthDots = 2100;
    printer.portraitHeightDots = 2970;
    printer.portraitPrintable = {insetX, insetY, 2100 - insetX, 2970 - insetY};
    return printer;
}

// The sheet with the page's own drawing in full; the elements' lists show
// their size only (their content has golden tests of its own).
std::string sheetDump(const DisplayList& sheet) {
    // Relies on dump() giving a heading line followed by one line per command, in the order
    // commands() returns them.
    std::istringstream lines(sheet.dump());
    std::string text;
    std::string line;
    std::getline(lines, line);
    text += line + "\n";
    bool first = true;
    for (const pageframework::Command& command : sheet.commands()) {
        std::getline(lines, line);
        // Plain commands and empty DrawLists are copied as their own line.
        const auto* nested = std::get_if<DrawList>(&command);
        if (nested == nullptr || !nested->list) {
            text += "  " + line + "\n";
            continue;
        }
        // After the first nested list, each line is cut after its first ']' so only the target
        // part stays.
        if (!first)
            line = line.substr(0, line.find(']') + 1);
        text += "  " + line + "\n";
        // Each nested list shows its heading line; only the first one, the page's own drawing,
        // also lists its commands.
        std::istringstream inner(nested->list->dump());
        std::getline(inner, line);
        text += "    " + line + "\n";
        if (first)
            while (std::getline(inner, line))
                text += "      " + line + "\n";
        first = false;
    }
    return text;
}

// Golden files for these tests sit under "pages/".
void expectGolden(const std::string& name, const std::string& actual) {
    testsupport::expectGolden("pages/" + name, actual);
}

// Keeps only the DrawList commands, in drawing order, and skips commands drawn straight onto the
// sheet.
std::vector<const DrawList*> listsOf(const DisplayList& sheet) {
    std::vector<const DrawList*> lists;
    for (const pageframework::Command& command : sheet.commands())
        if (const auto* list = std::get_if<DrawList>(&command))
            lists.push_back(list);
    return lists;
}

// Margins {15, 12, 10, 8} mm at 254 dpi give left 150, top 120, right 2100 - 100 = 2000 and bottom
// 2970 - 80 = 2890 dots.
TEST(PageInformationDrawing, PlacesTheSlotsAboveTheTopAndBelowTheBottomMargin) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.pagename = "Curve";
    // As the expected commands show, &N gives the page name, a quoted text is copied, &P gives the
    // page number, and the letter after each picks left, centre or right.
    page.informazioni_up = "&NL&\"Banco\"C&PR";
    page.informazioni_down = "&\"fine\"R";
    page.MarginsMm = {15, 12, 10, 8};
    const pageframework::FixedTextMetrics metrics;
    const PageFrame frame = FrameOf(page, sheet254());
    const DisplayList list = RecordPageInformation(page, frame, InformationValuesOf(page), metrics);

    // Top texts end 5 dots above the top margin, so their y depends on the letter height from the
    // fixed metrics.
    const std::int32_t letterHeight = metrics.textHeight(pageframework::CanvasFontOf(page.infofont), 254);
    struct Expected {
        std::int32_t x;
        std::int32_t y;
        std::uint32_t align;
        const char* text;
    };
    // Centred text uses the middle of the sheet, 2100 / 2 = 1050, not the middle of the margins
    // (1075). The bottom text sits at the bottom margin, 2890, and every text starts with one
    // space.
    const Expected expected[] = {
        {150, 120 - letterHeight - 5, pageframework::kAlignLeft, " Curve"},
        {1050, 120 - letterHeight - 5, pageframework::kAlignCenter, " Banco"},
        {2000, 120 - letterHeight - 5, pageframework::kAlignRight, " 1"},
        {2000, 2970 - 80, pageframework::kAlignRight, " fine"},
    };
    ASSERT_EQ(list.commands().size(), std::size(expected));
    EXPECT_EQ(list.widthDots(), 2100);
    EXPECT_EQ(list.heightDots(), 2970);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        const auto& text = std::get<DrawText>(list.commands()[i]);
        EXPECT_EQ(text.at.x, expected[i].x);
        EXPECT_EQ(text.at.y, expected[i].y);
        EXPECT_EQ(text.align, expected[i].align);
        EXPECT_EQ(text.text, expected[i].text);
        EXPECT_EQ(text.font.family, page.infofont.name());
    }
}

TEST(PageInformationDrawing, MarginFrameIsADottedOutlineThroughTheMarginCorners) {
    TWPPage page;
    page.MarginsMm = {15, 12, 10, 8};
    // The outline starts at the top-left margin corner and returns to it: five points for four
    // sides.
    const DisplayList frame = RecordMarginFrame(FrameOf(page, sheet254()));
    ASSERT_EQ(frame.commands().size(), 1u);
    const auto& outline = std::get<pageframework::DrawPolyline>(frame.commands()[0]);
    EXPECT_EQ(outline.pen.style, pageframework::PenStyle::Dot);
    EXPECT_EQ(outline.points, (std::vector<pageframework::DotPoint>{
                                  {150, 120}, {2000, 120}, {2000, 2890}, {150, 2890}, {150, 120}}));
}

// Printable insets of 30 and 40 dots make the sheet 2100 - 60 = 2040 by 2970 - 80 = 2890. The
// first list, the page texts, covers it all; then come the header, the footer and the graph.
TEST(RenderToMetafile, GraphPageDrawsPageTextsThenHeaderFooterAndGraphAtTheirRectangles) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.informazioni_up = "&\"Banco prova\"C";
    const pageframework::FixedTextMetrics metrics;
    PageRenderer renderer(page, sheet254(30, 40), metrics);
    EXPECT_EQ(renderer.SheetCount(), 1);
    const auto sheet = renderer.RenderToMetafile();
    EXPECT_EQ(sheet->widthDots(), 2040);
    EXPECT_EQ(sheet->heightDots(), 2890);
    EXPECT_EQ(sheet->dpiX(), 254);
    const std::vector<const DrawList*> lists = listsOf(*sheet);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0]->target, (DotRect{0, 0, 2040, 2890}));
    // The page rectangles keep the printable offsets (30, 40); the sheet
    // starts at the printable corner.
    EXPECT_EQ(page.Header().PageRect, (pageframework::EdgeRect{130, 140, 1970, 409}));
    // The header's 130, 140 minus the insets 30, 40 gives 100, 100; its height is 409 - 140 = 269
    // dots.
    EXPECT_EQ(lists[1]->target, (DotRect{100, 100, 1940, 369}));  // header
    // The footer ends 100 dots above the sheet's bottom (2890 - 100 = 2790) and has the header's
    // 269-dot height.
    EXPECT_EQ(lists[2]->target, (DotRect{100, 2521, 1940, 2790}));  // footer
    // The graph fills the space between header and footer: 2521 - 369 = 2152 tall and 1940 - 100 =
    // 1840 wide, the size its own list repeats.
    EXPECT_EQ(lists[3]->target, (DotRect{100, 369, 1940, 2521}));   // graph
    EXPECT_EQ(lists[3]->list->widthDots(), 1840);
    EXPECT_EQ(lists[3]->list->heightDots(), 2152);
    // Rendering sets MarginDots from the 10 mm defaults: 100 dots each at 254 dpi.
    EXPECT_EQ(page.MarginDots, (PageMargins{100, 100, 100, 100}));
}

// A disabled footer and graph leave no DrawList, so only the page texts and the header remain.
TEST(RenderToMetafile, DisabledElementsStayOffTheSheet) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.Footer().setEnabled(false);
    page.Graph()->setEnabled(false);
    const pageframework::FixedTextMetrics metrics;
    PageRenderer renderer(page, sheet254(), metrics);
    const auto sheet = renderer.RenderToMetafile();
    const std::vector<const DrawList*> lists = listsOf(*sheet);
    ASSERT_EQ(lists.size(), 2u);  // page texts and header
    EXPECT_EQ(lists[1]->target, (DotRect{100, 100, 2000, 377}));
}

// Spreadsheet report and empty pages have no printed kind, so the renderer reports zero sheets.
TEST(RenderToMetafile, PagesWithoutAPrintedKindGiveNoSheets) {
    const pageframework::FixedTextMetrics metrics;
    for (TPAGEKIND kind : {TPAGEKIND::PK_REPORTPRO, TPAGEKIND::pk_none}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TWPPage page;
        page.SetKind(kind);
        PageRenderer renderer(page, sheet254(), metrics);
        EXPECT_EQ(renderer.SheetCount(), 0);
    }
}

// A landscape page turns the printer, so the sheet becomes 2970 by 2100.
TEST(RenderToMetafile, LandscapePageIsLaidOutOnTheTurnedSheet) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    page.printerorientation = TPrinterOrientation::poLandscape;
    const pageframework::FixedTextMetrics metrics;
    PageRenderer renderer(page, sheet254(), metrics);
    EXPECT_TRUE(renderer.printer().landscape());
    const auto sheet = renderer.RenderToMetafile();
    EXPECT_EQ(sheet->widthDots(), 2970);
    EXPECT_EQ(sheet->heightDots(), 2100);
}

// The cache counts graph recordings and selection recordings separately, which shows whether a
// render reused content.
TEST(RenderToMetafile, SelectionFramesAreKeptApartFromTheGraphsContent) {
    TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    const pageframework::FixedTextMetrics metrics;
    PartContentCache cache;
    // Each call makes a new renderer on the shared cache; withSelection is passed as
    // RenderToMetafile's second argument, and the overlay is what the renderer holds after that
    // render.
    const auto render = [&](bool withSelection) {
        PageRenderer renderer(page, sheet254(), metrics, &cache);
        auto sheet = renderer.RenderToMetafile(-1, withSelection);
        return std::make_pair(sheet, renderer.SelectionOverlay());
    };
    // With nothing selected there is no overlay, even when the selection is asked for.
    const auto [unselected, none] = render(true);
    EXPECT_EQ(none, nullptr);
    const auto graphContent = listsOf(*unselected).back()->list;
    const int recorded = cache.recordings();

    graphs::TWPGraph& graph = *page.Graph();
    graph.XAxis.Selected = true;
    // Selecting the X axis and rendering without the selection must not record the graph again:
    // the same content list and the same dump.
    const auto [screen, overlay] = render(false);
    // The graph keeps its content; the frame is recorded on its own.
    EXPECT_EQ(cache.recordings(), recorded);
    EXPECT_EQ(listsOf(*screen).back()->list, graphContent);
    EXPECT_EQ(screen->dump(), unselected->dump());
    ASSERT_NE(overlay, nullptr);
    const std::vector<const DrawList*> overlayLists = listsOf(*overlay);
    ASSERT_EQ(overlayLists.size(), 1u);
    EXPECT_EQ(overlayLists[0]->target, listsOf(*screen).back()->target);  // over the graph
    const auto frames = overlayLists[0]->list;
    ASSERT_EQ(frames->commands().size(), 1u);
    const auto& frame = std::get<pageframework::DrawRectangle>(frames->commands()[0]);
    const pageframework::EdgeRect& area = graph.XAxis.Area;
    // The frame is the axis area inset by 5 dots on each side.
    EXPECT_EQ(frame.rect, (DotRect{area.left + 5, area.top + 5, area.right - 5, area.bottom - 5}));

    // A sheet made with the selection draws the frames right after the graph.
    const auto [printed, unused] = render(true);
    // With the selection, the frames are added as one more DrawList after the graph, the same list
    // the overlay holds.
    ASSERT_EQ(listsOf(*printed).size(), listsOf(*unselected).size() + 1);
    EXPECT_EQ(listsOf(*printed).back()->list, frames);
    const int framesRecorded = cache.selectionRecordings();

    // The same selection keeps its frames; a graph recorded again records them again.
    render(false);
    EXPECT_EQ(cache.selectionRecordings(), framesRecorded);
    // Marking the graph for redraw records its content once more, along with new frames that match
    // the old ones in content but are a different list.
    graph.NeedsRedraw = true;
    const auto [redrawn, newOverlay] = render(false);
    EXPECT_EQ(cache.recordings(), recorded + 1);
    EXPECT_NE(listsOf(*newOverlay)[0]->list, frames);
    EXPECT_EQ(listsOf(*newOverlay)[0]->list->dump(), frames->dump());

    // Deselecting removes the overlay, and the sheet matches the first one.
    graph.XAxis.Selected = false;
    const auto [deselected, gone] = render(true);
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(deselected->dump(), unselected->dump());
}

// Both pages use the built-in PDF profile and one test file; the report page may span several
// sheets, each dumped under its number.
TEST(RenderToMetafile, GoldenSheetsOfTheFixturePages) {
    testdata::TDatabuffer tests;
    tests.TestFiles = {"/banco/prova1.txt"};
    const pageframework::FixedTextMetrics metrics;
    {
        TWPPage page;
        page.SetTestSet(&tests);
        testing::makeGraphPage(page);
        page.informazioni_up = "&N&\"Banco\"C&PR";
        page.informazioni_down = "&F&K";
        PageRenderer renderer(page, pageframework::builtInPdfProfile(), metrics);
        expectGolden("graph_page.txt", sheetDump(*renderer.RenderToMetafile()));
    }
    {
        TWPPage page;
        page.SetTestSet(&tests);
        testing::makeReportPage(page);
        page.informazioni_down = "&P&\"/\"&K&NR";
        PageRenderer renderer(page, pageframework::builtInPdfProfile(), metrics);
        std::string all;
        for (int j = 0; j < renderer.SheetCount(); ++j)
            all += "sheet " + std::to_string(j + 1) + "\n" + sheetDump(*renderer.RenderToMetafile(j));
        expectGolden("report_page.txt", all);
    }
}

} // namespace
} // namespace kvx::documents
