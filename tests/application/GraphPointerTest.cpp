#include "ApplicationTestSupport.h"

#include "application/GraphPointer.h"
#include "application/PageFit.h"

#include "graphs/TWPGraph.h"

namespace kvx::application {
namespace {

using pageframework::DotPoint;

// A document of a graph page and a landscape report page, painted once so
// that the graph and its axes have their places.
class GraphPointerTest : public testing::GraphAndReportDocument {
protected:
    void SetUp() override {
        GraphAndReportDocument::SetUp();
        paint();
    }

    void paint() { ASSERT_TRUE(m_app->composeCurrentPage(*m_document, m_metrics)); }
    // The current page as the screen shows it, and the graph's content in
    // it (the graph is the sheet's last part).
    Application::ScreenPage screen() { return m_app->composeCurrentPage(*m_document, m_metrics).value(); }
    static const pageframework::DisplayList* graphContent(const Application::ScreenPage& screen) {
        return lastList(*screen.sheet);
    }
    // The graph's selection frames on the selection's sheet.
    static const pageframework::DisplayList* lastList(const pageframework::DisplayList& sheet) {
        return std::get<pageframework::DrawList>(sheet.commands().back()).list.get();
    }
    graphs::TWPGraph& graph() { return *m_document->pages().PageAt(0)->Graph(); }
    // The middle of an axis, in page dots.
    DotPoint onAxis(const graphs::TAsse& axis) {
        const pageframework::EdgeRect& page = graph().PageRect;
        return {page.left + (axis.Area.left + axis.Area.right) / 2, page.top + (axis.Area.top + axis.Area.bottom) / 2};
    }
    DotPoint onPlot() {
        const pageframework::EdgeRect& page = graph().PageRect;
        return {page.left + (graph().PlotRect.left + graph().PlotRect.right) / 2,
                page.top + (graph().PlotRect.top + graph().PlotRect.bottom) / 2};
    }
    graphs::TAsse& firstLeft() { return graph().LeftSide.Section(0).Axis(0); }
    graphs::TAsse& secondLeft() { return graph().LeftSide.Section(0).Axis(1); }

};

TEST_F(GraphPointerTest, AClickOnAnAxisSelectsItAndRecordsOnlyItsFrame) {
    GraphPointer pointer(*m_document);
    const Application::ScreenPage before = screen();
    EXPECT_EQ(before.selection, nullptr);
    const int recorded = m_document->recordings();
    EXPECT_FALSE(pointer.press(onAxis(firstLeft())));
    EXPECT_TRUE(pointer.release(onAxis(firstLeft()), false));
    EXPECT_TRUE(firstLeft().Selected);
    const Application::ScreenPage selected = screen();
    // The graph keeps its recorded content; the frame comes apart, over it.
    EXPECT_EQ(m_document->recordings(), recorded);
    EXPECT_EQ(graphContent(selected), graphContent(before));
    ASSERT_NE(selected.selection, nullptr);
    // Kept while the selection stays.
    EXPECT_EQ(lastList(*m_app->composeSelection(*m_document, m_metrics)), lastList(*selected.selection));

    // Shift adds to the selection; without it the click selects one axis.
    pointer.press(onAxis(secondLeft()));
    EXPECT_TRUE(pointer.release(onAxis(secondLeft()), true));
    EXPECT_TRUE(firstLeft().Selected && secondLeft().Selected);
    pointer.press(onAxis(graph().XAxis));
    pointer.release(onAxis(graph().XAxis), false);
    EXPECT_EQ(graph().FirstSelectedAxis(), &graph().XAxis);
    EXPECT_FALSE(firstLeft().Selected || secondLeft().Selected);
    // Selection is not stored: nothing to undo.
    EXPECT_EQ(m_document->undoDepth(), 0u);
}

TEST_F(GraphPointerTest, OnlyAPressAndItsReleaseOnTheGraphMakeAClick) {
    GraphPointer pointer(*m_document);
    const pageframework::EdgeRect& page = graph().PageRect;
    const DotPoint offGraph{page.left - 5, page.top - 5};
    struct Case {
        const char* name;
        DotPoint pressAt;
        DotPoint releaseAt;
        bool selects;
    };
    const Case cases[] = {
        {"both on the axis", onAxis(firstLeft()), onAxis(firstLeft()), true},
        {"pressed elsewhere on the graph", onPlot(), onAxis(firstLeft()), true},
        {"pressed off the graph", offGraph, onAxis(firstLeft()), false},
        {"released off the graph", onAxis(firstLeft()), offGraph, false},
        {"both on the plot", onPlot(), onPlot(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document->deselectAllAxes(0);
        paint();
        pointer.press(c.pressAt);
        EXPECT_EQ(pointer.release(c.releaseAt, false), c.selects);
        EXPECT_EQ(firstLeft().Selected, c.selects);
    }
}

TEST_F(GraphPointerTest, ADoubleClickOpensTheAxisDialogAndLeavesNoClickBehind) {
    GraphPointer pointer(*m_document);
    std::vector<graphs::TAsse*> edited;
    pointer.editAxis = [&edited](graphs::TAsse& axis) { edited.push_back(&axis); };
    // Qt's order: press, release, double-click, release.
    pointer.press(onAxis(secondLeft()));
    pointer.release(onAxis(secondLeft()), false);
    pointer.doubleClick(onAxis(secondLeft()));
    EXPECT_FALSE(pointer.release(onAxis(secondLeft()), false));
    EXPECT_EQ(edited, std::vector<graphs::TAsse*>{&secondLeft()});
    EXPECT_TRUE(secondLeft().Selected);
    // The flag the double-click set was taken by its own press: the next
    // click counts.
    EXPECT_FALSE(graph().IgnoreNextPress);
    pointer.press(onAxis(firstLeft()));
    EXPECT_TRUE(pointer.release(onAxis(firstLeft()), false));
    EXPECT_EQ(graph().FirstSelectedAxis(), &firstLeft());

    // Off the axes a double-click deselects everything.
    paint();
    const int recorded = m_document->recordings();
    EXPECT_TRUE(pointer.doubleClick(onPlot()));
    EXPECT_EQ(graph().FirstSelectedAxis(), nullptr);
    EXPECT_EQ(screen().selection, nullptr);
    EXPECT_EQ(m_document->recordings(), recorded);
    // With nothing selected there is nothing to draw again.
    EXPECT_FALSE(pointer.doubleClick(onPlot()));
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(GraphPointerTest, MovesFeedTheCursorValuesOnlyOverTheGraph) {
    GraphPointer pointer(*m_document);
    graph().SetCursorValues(true);
    const pageframework::EdgeRect& page = graph().PageRect;
    pointer.move({page.left + 30, page.top + 40});
    EXPECT_EQ(graph().CursorWindow->mouseX(), 30);
    EXPECT_EQ(graph().CursorWindow->mouseY(), 40);
    pointer.move({page.right + 1, page.top + 41});
    EXPECT_EQ(graph().CursorWindow->mouseY(), 40);

    // A report page has no graph to feed.
    m_document->selectPage(1);
    pointer.move({page.left + 31, page.top + 41});
    EXPECT_EQ(graph().CursorWindow->mouseX(), 30);
}

TEST_F(GraphPointerTest, SelectingAndDeselectingAllKeepTheGraphAndPrintNoFrames) {
    const std::string unselected = screen().sheet->dump();
    const auto printed = [&] {
        const std::vector<documents::PageSheet> sheets = m_app->renderSheets(*m_document, m_metrics, 1, 1);
        return sheets.size() == 1 ? sheets.front().content->dump() : std::string();
    };
    const std::string printedUnselected = printed();
    const int recorded = m_document->recordings();

    EXPECT_TRUE(m_document->selectAllAxes(0));
    EXPECT_FALSE(m_document->selectAllAxes(0));  // already all selected
    EXPECT_EQ(m_document->undoDepth(), 0u);
    const Application::ScreenPage selected = screen();
    ASSERT_NE(selected.selection, nullptr);
    // One frame per axis: the X axis and the Y axes.
    EXPECT_EQ(lastList(*selected.selection)->commands().size(), 1 + graph().YAxes().size());
    EXPECT_EQ(selected.sheet->dump(), unselected);
    // A sheet made while axes are selected (not the screen's) draws the
    // frames after the graph.
    const std::string withFrames = printed();
    EXPECT_NE(withFrames, printedUnselected);
    EXPECT_TRUE(withFrames.starts_with(printedUnselected)) << withFrames;

    EXPECT_TRUE(m_document->deselectAllAxes(0));
    EXPECT_EQ(graph().FirstSelectedAxis(), nullptr);
    // The sheet printed is the unselected one, byte for byte.
    EXPECT_EQ(printed(), printedUnselected);
    EXPECT_EQ(screen().selection, nullptr);
    EXPECT_FALSE(m_document->deselectAllAxes(0));
    EXPECT_EQ(m_document->recordings(), recorded);

    // Pages without a graph, or none at all.
    EXPECT_FALSE(m_document->selectAllAxes(1));
    EXPECT_FALSE(m_document->deselectAllAxes(1));
    EXPECT_FALSE(m_document->deselectAllAxes(7));
}

TEST(ScreenToPage, PixelsFromThePageCornerBecomePrinterDots) {
    pageframework::PrinterProfile printer = pageframework::builtInPdfProfile();  // 600 dpi
    struct Case {
        std::int32_t pixel;
        std::uint32_t zoom;
        std::int32_t dots;
    };
    const Case cases[] = {
        {96, 100, 600},  // one inch on the screen is one inch of paper
        {96, 25, 2400},
        {96, 200, 300},
        {10, 150, 42},   // 10 x 100 / 150 x 600 / 96 = 41.67
        {0, 75, 0},
        {-3, 100, -19},  // left of the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixel) + " at " + std::to_string(c.zoom));
        EXPECT_EQ(ScreenToPage(c.pixel, c.pixel, c.zoom, printer), (DotPoint{c.dots, c.dots}));
    }
    // Each direction with its own resolution.
    printer.portraitDpiX = 300;
    EXPECT_EQ(ScreenToPage(96, 96, 100, printer), (DotPoint{300, 600}));
    EXPECT_EQ(ScreenToPage(96, 96, 100, printer.oriented(pageframework::SheetOrientation::Landscape)),
              (DotPoint{600, 300}));
}

TEST_F(GraphPointerTest, TheActivatedDocumentTurnsThePrinterToItsCurrentPage) {
    const pageframework::PrinterProfile portrait =
        m_app->printer().oriented(pageframework::SheetOrientation::Portrait);
    m_app->selectPrinter(portrait);
    EXPECT_FALSE(m_app->takePageOrientation(*m_document));  // the graph page is portrait
    m_document->selectPage(1);                              // the report page is landscape
    EXPECT_TRUE(m_app->takePageOrientation(*m_document));
    EXPECT_TRUE(m_app->printer().landscape());
    EXPECT_EQ(m_app->printer().name, portrait.name);
    EXPECT_FALSE(m_app->takePageOrientation(*m_document));
    Document empty;
    EXPECT_FALSE(m_app->takePageOrientation(empty));
}

} // namespace
} // namespace kvx::application
