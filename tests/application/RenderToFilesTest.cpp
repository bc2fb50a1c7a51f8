#include "ApplicationTestSupport.h"

#include "support/RecordingSheetOutput.h"

#include <gtest/gtest.h>

namespace kvx::application::testing {
namespace {

// Renders of two tests through the two-page example project (a graph page,
// then a report page), written to a recording output.
class RenderToFiles : public InstallFolder {
protected:
    RenderRequest request(int first, int last) const {
        RenderRequest made;
        made.inputs = {testFile("prova1.txt"), testFile("prova2.txt")};
        made.projectPath = std::string(KVX_TEST_DATA) + "/../../examples/pompa-due-pagine.CPF";
        made.printer = pageframework::builtInPdfProfile();
        made.firstPage = first;
        made.lastPage = last;
        made.outputPath = pathOf("out.png");
        made.options.format = OutputFormat::Png;
        made.options.dpi = 72;
        return made;
    }

    kvx::testing::RecordingSheetOutput m_output;
};

// What is written: the sheets of the pages chosen, with the title of a
// document print; nothing at all when the
// range is past the document, when the build report stops the render, or
// when the document does not open.
TEST_F(RenderToFiles, WritesTheSheetsOfThePagesChosenOrNothing) {
    Application app(StartOptions{pathOf("loose/kvxreader"), {}});
    const auto always = [](const BuildResult&) { return true; };

    const base::Result<RenderedFiles> graph = app.renderToFiles(request(1, 1), m_output, always);
    ASSERT_TRUE(graph.ok()) << graph.error().message;
    EXPECT_EQ(graph->sheetCount, 1u);
    EXPECT_EQ(graph->names, std::vector<std::string>{pathOf("out.png")});
    const base::Result<RenderedFiles> all = app.renderToFiles(request(0, 0), m_output, always);
    ASSERT_TRUE(all.ok()) << all.error().message;
    ASSERT_GT(all->sheetCount, 1u);
    EXPECT_EQ(all->names.front(), pathOf("out-1.png"));
    ASSERT_EQ(m_output.calls.size(), 2u);
    for (const kvx::testing::RecordingSheetOutput::Call& call : m_output.calls) {
        EXPECT_EQ(call.target, pathOf("out.png"));
        EXPECT_EQ(call.options.format, OutputFormat::Png);
        EXPECT_EQ(call.options.dpi, 72);
        EXPECT_EQ(call.options.title, "prova1");
    }
    EXPECT_EQ(m_output.calls[0].sheets.front().pageIndex, 0);
    EXPECT_EQ(m_output.calls[1].sheets.back().pageIndex, 1);

    struct Failure {
        const char* name;
        RenderRequest request;
        bool buildAccepted;
        const char* message;
    };
    RenderRequest missingDocument = request(0, 0);
    missingDocument.inputs = {pathOf("nothere.KVX")};
    missingDocument.fromDocument = true;
    const Failure failures[] = {
        {"past the end", request(3, 0), true, "the document has 2 pages; --pages starts after them"},
        {"build refused", request(0, 0), false, ""},
        {"no document", missingDocument, true, nullptr},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const base::Result<RenderedFiles> rendered =
            app.renderToFiles(failure.request, m_output, [&](const BuildResult&) { return failure.buildAccepted; });
        ASSERT_FALSE(rendered.ok());
        if (failure.message)
            EXPECT_EQ(rendered.error().message, failure.message);
        else
            EXPECT_FALSE(rendered.error().message.empty());
    }
    EXPECT_EQ(m_output.calls.size(), 2u);
}

} // namespace
} // namespace kvx::application::testing
