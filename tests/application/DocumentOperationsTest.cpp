/*
 * Tests the page operations a document offers without an application: adding, naming and deleting
 * pages, zoom steps and the zoom list, margins and page information strings, and the layout hash,
 * then the PageFit arithmetic that fits a printer sheet to the screen. threePages builds the
 * shared graph, report, graph document, two pages straight on the model and one through addPage.
 */
#include "ApplicationTestSupport.h"

#include "application/PageFit.h"

namespace kvx::application {
namespace {

using documents::TPAGEKIND;
using documents::testing::makeGraphPage;
using documents::testing::makeReportPage;

// A document of three pages: graph, report, graph.
std::unique_ptr<Document> threePages() {
    auto document = std::make_unique<Document>();
    makeGraphPage(document->model().AppendPage());
    makeReportPage(document->model().AppendPage());
    // addPage makes the new page current, so the selection goes back to the first page afterwards.
    document->addPage("Terza", TPAGEKIND::PK_GRAPHIC);
    document->selectPage(0);
    return document;
}

TEST(DocumentOperations, PagesAreAddedNamedAndDeletedByTheWindowRules) {
    auto document = threePages();
    // With three pages the proposed name numbers the next one.
    EXPECT_EQ(document->proposedPageName(), "Pagina 4");
    document->addPage(document->proposedPageName(), TPAGEKIND::PK_REPORT);
    EXPECT_EQ(document->pageCount(), 4);
    EXPECT_EQ(document->currentPageIndex(), 3);
    EXPECT_NE(document->currentPage()->Report(), nullptr);
    EXPECT_EQ(document->currentPage()->pagename, "Pagina 4");

    // A 300-character name is cut to kPageNameCapacity characters; an empty name is kept as given.
    document->renamePage(1, std::string(300, 'n'));
    EXPECT_EQ(document->pages().PageAt(1)->pagename.size(), kPageNameCapacity);
    document->renamePage(2, "");
    EXPECT_EQ(document->pages().PageAt(2)->pagename, "");

    // Deleting shows the first page; the last page stays.
    document->selectPage(2);
    EXPECT_TRUE(document->deleteCurrentPage());
    EXPECT_EQ(document->currentPageIndex(), 0);
    while (document->pageCount() > 1)
        EXPECT_TRUE(document->deleteCurrentPage());
    // The last page is never deleted: the call returns false and the count stays at one.
    EXPECT_FALSE(document->deleteCurrentPage());
    EXPECT_EQ(document->pageCount(), 1);
}

TEST(DocumentOperations, ZoomStepsStopAtTheirEnds) {
    struct Case { std::uint32_t zoom; std::uint32_t in; std::uint32_t out; };
    // Zoom in adds 10 up to 200 and zoom out takes 10 down to 25: 195 goes in to 200, and 25 stays
    // at 25 going out.
    const Case cases[] = {
        {195, 200, 185}, {200, 200, 190}, {190, 200, 180}, {191, 200, 181},
        {35, 45, 25},    {36, 46, 26},    {40, 50, 30},    {25, 35, 25},
    };
    auto document = threePages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(ZoomStepIn(c.zoom), c.in);
        EXPECT_EQ(ZoomStepOut(c.zoom), c.out);
        // The document's zoomIn follows the same step as ZoomStepIn.
        document->setZoom(c.zoom);
        document->zoomIn();
        EXPECT_EQ(document->zoom(), c.in);
    }
    // List items 0 to 5 are the six steps; any other item, as 6 or -1, gives a zoom of 0.
    const std::uint32_t list[] = {25, 50, 75, 100, 150, 200, 0, 0};
    const int items[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ZoomOfListItem(items[i]), list[i]);
    // The list shows a zoom by its step, or by its own text between steps.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ZoomListItemOf(list[i]), i);
    for (const std::uint32_t between : {0u, 24u, 63u, 110u, 201u})
        EXPECT_EQ(ZoomListItemOf(between), -1) << between;
}

TEST(DocumentOperations, DocumentMarginsAndAttributesReachEveryPage) {
    auto document = threePages();
    document->selectPage(1);
    // setPageMargins changes only the current page; page 0 keeps its own margins.
    document->setPageMargins({1, 2, 3, 4});
    EXPECT_EQ(document->pages().PageAt(1)->MarginsMm, (documents::PageMargins{1, 2, 3, 4}));
    EXPECT_EQ(document->pages().PageAt(0)->MarginsMm, (documents::PageMargins{15, 12, 10, 8}));

    // The document-wide setters write every page, not only the current one.
    document->setDocumentMargins({5, 6, 7, 8});
    Document::Attributes attributes{"&DL", "&PR", document->currentPage()->infofont};
    attributes.font.setSize(14);
    document->setDocumentAttributes(attributes);
    for (int i = 0; i < document->pageCount(); ++i) {
        SCOPED_TRACE(i);
        const documents::TWPPage& page = *document->pages().PageAt(i);
        EXPECT_EQ(page.MarginsMm, (documents::PageMargins{5, 6, 7, 8}));
        EXPECT_EQ(page.informazioni_up, "&DL");
        EXPECT_EQ(page.informazioni_down, "&PR");
        EXPECT_EQ(page.infofont.size(), 14);
    }
}

TEST(DocumentOperations, HashCheckTellsAChangedLayoutFromTheSame) {
    auto document = threePages();
    // Before projectHash has been taken there is nothing to compare, so the check gives an empty
    // string.
    EXPECT_EQ(document->verifyHash(), "");
    EXPECT_EQ(document->projectHash().size(), 32u);
    EXPECT_EQ(document->verifyHash(), "Uguale!");
    // Renaming a page is enough to change the hash.
    document->renamePage(0, "Altro nome");
    EXPECT_EQ(document->verifyHash(), "Modificato!");
}

TEST(PageFit, FitsFollowThePrinterSheetAndTheScreen) {
    documents::TWPPage page;
    page.SetKind(TPAGEKIND::PK_GRAPHIC);
    const pageframework::PrinterProfile printer = pageframework::builtInPdfProfile();  // A4, 600 dpi
    Viewport viewport;
    viewport.clientWidth = 800;
    viewport.clientHeight = 600;
    viewport.verticalScrollBarWidth = 17;
    viewport.horizontalScrollBarHeight = 17;

    // (800 - 17 - 2) x 100 x 600 / 96 / 4961 dots = 98.4; (600 - 17 - 2) x ... / 7016 = 51.8.
    EXPECT_EQ(FitWidth(page, printer, viewport), 98u);
    EXPECT_EQ(FitHeight(page, printer, viewport), 52u);
    EXPECT_EQ(FitPage(page, printer, viewport), 52u);  // a portrait sheet in a wide window
    page.printerorientation = documents::TPrinterOrientation::poLandscape;
    // In landscape the sheet is 7016 dots wide and 4961 high: 781 x 625 / 7016 = 69.6 for the
    // width and 581 x 625 / 4961 = 73.2 for the height, so the width gives the smaller fit.
    EXPECT_EQ(FitPage(page, printer, viewport), FitWidth(page, printer, viewport));

    page.printerorientation = documents::TPrinterOrientation::poPortrait;
    page.ZoomPercent = 100;
    const ScreenSize size = PageSizeOnScreen(page, printer, viewport);
    EXPECT_EQ(size.width, 794);   // 4961 x 96 / 600
    EXPECT_EQ(size.height, 1123);
    // A client wider than the page centres it: (1000 - 794) / 2 = 103; a narrower client puts it
    // at 0.
    EXPECT_EQ(PageLeftOnScreen(size.width, 1000), 103);
    EXPECT_EQ(PageLeftOnScreen(size.width, 700), 0);

    viewport.clientHeight = 0;
    EXPECT_EQ(FitPage(page, printer, viewport), 100u);  // nothing to fit into
}

} // namespace
} // namespace kvx::application
