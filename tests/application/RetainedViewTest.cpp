/*
 * Checks that page parts are recorded into display lists once and then replayed, using the fixture
 * document's recordings() counter, which only grows. Repaints, zoom changes and page switches must
 * leave the counter alone. An edit re-records only the part it changed, and edit's returned
 * snapshot lets cancel put the bytes back. Undo steps back one edit at a time, and printed sheets
 * reuse the lists the screen paint kept. partContent finds a part's list by the order of DrawList
 * commands on the sheet, so the tests depend on that order.
 */
#include "ApplicationTestSupport.h"

#include "graphs/TWPGraph.h"
#include "headers/TIntestazione.h"

namespace kvx::application {
namespace {

using documents::PagePart;

class RetainedView : public testing::GraphAndReportDocument {
protected:
    // Composes the current page through the application with the fixture's metrics. Returns the
    // composed sheet, or null when nothing was composed, which ASSERT_TRUE(paint()) treats as a
    // failure.
    std::shared_ptr<const pageframework::DisplayList> paint() {
        auto screen = m_app->composeCurrentPage(*m_document, m_metrics);
        return screen ? screen->sheet : nullptr;
    }

    // The content a page part drew on the last sheet, found by its place.
    static const pageframework::DisplayList* partContent(const pageframework::DisplayList& sheet, int index) {
        // Only DrawList commands are counted, so index 0 is the first nested list and not the
        // first command. If the sheet holds fewer than index + 1 lists, the result is null.
        int seen = 0;
        for (const pageframework::Command& command : sheet.commands())
            if (const auto* list = std::get_if<pageframework::DrawList>(&command))
                if (seen++ == index)
                    return list->list.get();
        return nullptr;
    }
};

TEST_F(RetainedView, PageSwitchAndZoomReplayWithoutRecording) {
    ASSERT_TRUE(paint());
    // The counter is cumulative, so every later check compares against this value: any
    // re-recording would show as a rise.
    const int first = m_document->recordings();
    EXPECT_EQ(first, 3);  // header, footer, graph
    paint();
    EXPECT_EQ(m_document->recordings(), first);

    // Both a stepped zoom and an absolute zoom must replay the kept lists rather than record new
    // ones.
    m_document->zoomIn();
    m_document->setZoom(150);
    paint();
    EXPECT_EQ(m_document->recordings(), first);

    // Page 1 records its own parts once. After going back to page 0 and again to page 1, both
    // pages' lists are reused, so the count stays at withReport.
    m_document->selectPage(1);
    paint();
    const int withReport = m_document->recordings();
    EXPECT_GT(withReport, first);
    m_document->selectPage(0);
    paint();
    m_document->selectPage(1);
    paint();
    EXPECT_EQ(m_document->recordings(), withReport);
}

TEST_F(RetainedView, AnEditRecordsOnlyThePartItTouched) {
    const auto before = paint();
    const int recorded = m_document->recordings();
    // Sheet commands: the information texts, then header, footer, graph.
    const pageframework::DisplayList* header = partContent(*before, 1);
    const pageframework::DisplayList* graph = partContent(*before, 3);

    // The static_cast relies on page 0's main part being the graph.
    m_document->edit(0, PagePart::Main, [](pageframework::TMetaobj& element) {
        static_cast<graphs::TWPGraph&>(element).Legend.Visible = false;
    });
    const auto after = paint();
    // Exactly one recording is added: the header keeps its list pointer while the graph gets a new
    // one.
    EXPECT_EQ(m_document->recordings(), recorded + 1);
    EXPECT_EQ(partContent(*after, 1), header);
    EXPECT_NE(partContent(*after, 3), graph);

    m_document->edit(0, PagePart::Header, [](pageframework::TMetaobj& element) {
        static_cast<headers::TIntestazione&>(element).SetCellText(0, 0, {"Altro"});
    });
    const auto third = paint();
    EXPECT_EQ(m_document->recordings(), recorded + 2);
    EXPECT_NE(partContent(*third, 1), header);
    // The graph list built after the first edit survives the header edit unchanged.
    EXPECT_EQ(partContent(*third, 3), partContent(*after, 3));
}

TEST_F(RetainedView, CancelPutsEachPartBackByteForByte) {
    struct Case { int page; PagePart part; };
    const Case cases[] = {{0, PagePart::Main}, {0, PagePart::Header}, {1, PagePart::Main}, {1, PagePart::Footer}};
    for (const Case& c : cases) {
        // The trace label packs page and part into one number, for example page 1 with Footer
        // gives 10 plus Footer's enum value.
        SCOPED_TRACE(c.page * 10 + static_cast<int>(c.part));
        const PartSnapshot original = m_document->takeSnapshot(c.page, c.part);
        ASSERT_FALSE(original.stream.empty());
        // The lambda changes visibility, enabled state, the rectangle and one kind-specific
        // property. This makes the stream taken afterwards differ from the original, while edit
        // itself returns the stream as it was before the change.
        const PartSnapshot edited = m_document->edit(c.page, c.part, [](pageframework::TMetaobj& element) {
            element.setVisible(false);
            element.setEnabled(false);
            element.PageRect = {1, 2, 3, 4};
            // dynamic_cast is used because the cases mix graph, header and footer parts; each part
            // gets only the change that matches its type.
            if (auto* graph = dynamic_cast<graphs::TWPGraph*>(&element))
                graph->Legend.Visible = !graph->Legend.Visible;
            if (auto* cells = dynamic_cast<headers::TIntestazione*>(&element))
                cells->SetCellText(0, 0, {"Modificata"});
        });
        EXPECT_EQ(edited.stream, original.stream);
        EXPECT_NE(m_document->takeSnapshot(c.page, c.part).stream, original.stream);
        const std::size_t depth = m_document->undoDepth();
        // Cancel restores the bytes and also drops the edit's undo entry, so the depth falls by
        // exactly one.
        ASSERT_TRUE(m_document->cancel(edited));
        EXPECT_EQ(m_document->undoDepth(), depth - 1);
        EXPECT_EQ(m_document->takeSnapshot(c.page, c.part).stream, original.stream);
    }
    // The page paints from the restored parts.
    m_document->selectPage(1);
    EXPECT_TRUE(paint());
}

TEST_F(RetainedView, UndoGoesBackOneEditAtATime) {
    const PartSnapshot original = m_document->takeSnapshot(0, PagePart::Main);
    auto toggleLegend = [](pageframework::TMetaobj& element) {
        auto& graph = static_cast<graphs::TWPGraph&>(element);
        graph.Legend.Visible = !graph.Legend.Visible;
    };
    m_document->edit(0, PagePart::Main, toggleLegend);
    const PartSnapshot once = m_document->takeSnapshot(0, PagePart::Main);
    m_document->edit(0, PagePart::Main, toggleLegend);
    // Each edit pushes one undo entry. The first undo returns the state after one toggle, the
    // second returns the original, and the third fails because nothing is left to undo.
    ASSERT_TRUE(m_document->undo());
    EXPECT_EQ(m_document->takeSnapshot(0, PagePart::Main).stream, once.stream);
    ASSERT_TRUE(m_document->undo());
    EXPECT_EQ(m_document->takeSnapshot(0, PagePart::Main).stream, original.stream);
    EXPECT_FALSE(m_document->undo());

    // A snapshot of a page whose kind changed is not put back.
    const PartSnapshot graphPart = m_document->takeSnapshot(0, PagePart::Main);
    m_document->pages().PageAt(0)->SetKind(documents::TPAGEKIND::PK_REPORT);
    EXPECT_FALSE(m_document->restore(graphPart));
}

TEST_F(RetainedView, PagesAddedOrLoadedRecordTheirOwnContent) {
    m_document->selectPage(1);
    paint();
    // Page 1 is painted before it is deleted so that its lists exist. The count taken after
    // deleting isolates the recordings made for the new page.
    ASSERT_TRUE(m_document->deleteCurrentPage());
    const int before = m_document->recordings();
    // The new page may take the deleted page's place in memory.
    m_document->addPage("Nuova", documents::TPAGEKIND::PK_GRAPHIC);
    paint();
    EXPECT_EQ(m_document->recordings(), before + 3);  // its header, footer and graph
}

TEST_F(RetainedView, PrintedSheetsUseTheKeptContent) {
    paint();
    const int shown = m_document->recordings();
    // One sheet for the page range 1 to 1, with the counter unchanged: printing replays the lists
    // the screen paint recorded.
    const std::vector<documents::PageSheet> sheets = m_app->renderSheets(*m_document, m_metrics, 1, 1);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(m_document->recordings(), shown);
}

} // namespace
} // namespace kvx::application
