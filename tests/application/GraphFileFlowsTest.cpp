/*
 * Checks saving the current page's graph to a file and loading it back through the application, on
 * the two-page document of GraphAndReportDocument with the graph page current. A load that
 * succeeds replaces the graph as one undoable edit; a load that fails, or either call made on a
 * page without a graph, changes neither the graph nor the undo stack.
 */
#include "ApplicationTestSupport.h"

#include "graphs/TWPGraph.h"

#include <fstream>
#include <iterator>

namespace kvx::application {
namespace {

class GraphFileFlows : public testing::GraphAndReportDocument {
protected:
    // Page 0 is the graph page, so this reference holds whatever page is current.
    graphs::TWPGraph& graph() { return *m_document->pages().PageAt(0)->Graph(); }

    // Returns the whole file as a string, so a test can cut it with substr.
    std::string readBytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GraphFileFlows, ASavedGraphLoadsBackAsOneEditThatUndoes) {
    ASSERT_TRUE(graph().Legend.Visible);
    ASSERT_TRUE(m_app->saveGraph(*m_document, pathOf("shown.CGF")).ok());
    graph().Legend.Visible = false;
    const std::size_t depth = m_document->undoDepth();
    // Composing before the load fixes the recording count that the later compose must exceed.
    ASSERT_TRUE(m_app->composeCurrentPage(*m_document, m_metrics));
    const int recorded = m_document->recordings();

    ASSERT_TRUE(m_app->loadGraph(*m_document, pathOf("shown.CGF")).ok());
    EXPECT_TRUE(graph().Legend.Visible);
    // The load adds exactly one undo step, which the undo below reverts to the hidden legend.
    EXPECT_EQ(m_document->undoDepth(), depth + 1);
    // The graph read records its content again when the page is shown.
    ASSERT_TRUE(m_app->composeCurrentPage(*m_document, m_metrics));
    EXPECT_GT(m_document->recordings(), recorded);

    ASSERT_TRUE(m_document->undo());
    EXPECT_FALSE(graph().Legend.Visible);
}

TEST_F(GraphFileFlows, AFileThatDoesNotReadLeavesTheGraphAndNoUndoStep) {
    ASSERT_TRUE(m_app->saveGraph(*m_document, pathOf("good.CGF")).ok());
    const std::string good = readBytes(pathOf("good.CGF"));
    ASSERT_GT(good.size(), 8u);
    // Half of a good file and a run of 0xFF bytes, with a missing name as the third case.
    std::ofstream(pathOf("cut.CGF"), std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(pathOf("garbage.CGF"), std::ios::binary) << std::string(300, '\xff');
    graph().Legend.Visible = false;
    for (const char* name : {"cut.CGF", "garbage.CGF", "missing.CGF"}) {
        SCOPED_TRACE(name);
        const std::size_t depth = m_document->undoDepth();
        EXPECT_FALSE(m_app->loadGraph(*m_document, pathOf(name)).ok());
        // The legend was hidden after saving, so it staying hidden shows no failed load reached
        // the graph.
        EXPECT_FALSE(graph().Legend.Visible);
        EXPECT_EQ(m_document->undoDepth(), depth);
    }
}

TEST_F(GraphFileFlows, APageWithoutAGraphNeitherLoadsNorSavesOne) {
    ASSERT_TRUE(m_app->saveGraph(*m_document, pathOf("graph.CGF")).ok());
    m_document->selectPage(1);  // the report page
    // On the report page nothing is written, not even an empty file.
    EXPECT_FALSE(m_app->saveGraph(*m_document, pathOf("none.CGF")).ok());
    EXPECT_FALSE(std::filesystem::exists(pathOf("none.CGF")));
    const std::size_t depth = m_document->undoDepth();
    EXPECT_FALSE(m_app->loadGraph(*m_document, pathOf("graph.CGF")).ok());
    EXPECT_EQ(m_document->undoDepth(), depth);
    // The failed load does not give the report page a graph.
    EXPECT_EQ(m_document->pages().PageAt(1)->Graph(), nullptr);
}

TEST_F(GraphFileFlows, AGraphFileThatCannotBeWrittenIsAnError) {
    EXPECT_FALSE(m_app->saveGraph(*m_document, pathOf("no-folder/g.CGF")).ok());
    // The failed save creates no folders along the path.
    EXPECT_FALSE(std::filesystem::exists(pathOf("no-folder")));
}

} // namespace
} // namespace kvx::application
