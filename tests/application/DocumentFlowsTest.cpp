/*
 * Drives the application's document flows end to end against files in a scratch folder: building a
 * document from test files and a project, saving and reopening it, loading further projects into
 * it, and planning its printing. Each test starts an Application from a fresh install tree, then
 * calls buildDocument, whose document and outcome the later steps use. Several tests set a
 * distinct typing table before a call that fails and check it afterwards, because the application
 * holds the table and only a complete read replaces it.
 */
#include "ApplicationTestSupport.h"

#include "documents/DocumentFile.h"
#include "documents/ProjectFile.h"
#include "graphs/TypingTable.h"

namespace kvx::application {
namespace {

using documents::testing::makeGraphPage;
using testing::testFile;
using documents::testing::makeReportPage;

class DocumentFlows : public testing::InstallFolder {
protected:
    void SetUp() override {
        InstallFolder::SetUp();
        // The install folders exist before the Application starts, so the start-up can make the
        // System folder that the default-project test copies into.
        makeInstall();
        m_app = std::make_unique<Application>(StartOptions{programPath(), {}});
        m_app->overrideLoading({1, 0});
    }

    // A project of a graph page and a report page.
    std::string writeProject(const std::string& name) {
        documents::DocumentModel model;
        makeGraphPage(model.AppendPage());
        makeReportPage(model.AppendPage());
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot sit in a function that returns a
        // value; a failed write still returns the path and the caller fails later.
        EXPECT_TRUE(documents::WriteProject(model, pathOf(name)));
        return pathOf(name);
    }

    // Differs from the defaults only in the first entry's color and width, so comparing against it
    // shows whether a saved or loaded table reached the application.
    static graphs::TypingTable redTable() {
        graphs::TypingTable table = graphs::TypingTable::Defaults();
        table.entries[0].color = 0x0000FF;
        table.entries[0].widthDots = 9;
        return table;
    }

    std::unique_ptr<Application> m_app;
};

TEST_F(DocumentFlows, BuildSkipsTestsThatDoNotLoadAndKeepsTheOthers) {
    const std::string project = writeProject("two.CPF");
    // The missing file between two good ones is counted as not loaded and skipped; the other two
    // still make the document, whose two pages come from the project.
    BuildResult built = m_app->buildDocument({testFile("prova1.txt"), pathOf("missing.txt"), testFile("prova2.txt")},
                                             project);
    ASSERT_TRUE(built.document);
    EXPECT_EQ(built.outcome.testsLoaded, 2);
    ASSERT_EQ(built.outcome.testsNotLoaded.size(), 1u);
    EXPECT_EQ(built.document->model().DocTestSet.TestCount(), 2);
    EXPECT_EQ(built.document->pageCount(), 2);
    EXPECT_EQ(built.document->currentPageIndex(), 0);
    EXPECT_EQ(built.outcome.source, documents::LayoutSource::Project);
}

TEST_F(DocumentFlows, BuildFallsBackOnTheInstallDefaultProject) {
    const std::string project = writeProject("two.CPF");
    // The install's System/defcfg.set is used when the named project does not exist, so a copy of
    // the two-page project gives the document its two pages.
    std::filesystem::copy_file(project, systemFile("defcfg.set"));
    BuildResult built = m_app->buildDocument({testFile("prova1.txt")}, pathOf("not-there.CPF"));
    EXPECT_EQ(built.outcome.source, documents::LayoutSource::DefaultProject);
    EXPECT_EQ(built.document->pageCount(), 2);
}

TEST_F(DocumentFlows, SavedDocumentOpensWithItsPagesAndTypingTable) {
    BuildResult built = m_app->buildDocument({testFile("prova1.txt")}, writeProject("two.CPF"));
    // The table is set before saving so the file carries it, and reset after, so that only reading
    // the file can bring it back.
    m_app->setTypingTable(redTable());
    ASSERT_TRUE(m_app->saveDocument(*built.document, pathOf("doc.KVX")));
    m_app->setTypingTable(graphs::TypingTable::Defaults());

    OpenResult opened = m_app->openDocument(pathOf("doc.KVX"));
    ASSERT_TRUE(opened.document) << opened.error;
    EXPECT_EQ(opened.document->pageCount(), 2);
    EXPECT_EQ(opened.document->pages().PageAt(1)->pagename, "Tabella");
    // The caption is the opened file's name without its folder.
    EXPECT_EQ(opened.document->model().Caption, "doc.KVX");
    EXPECT_EQ(m_app->typingTable(), redTable());
}

TEST_F(DocumentFlows, DocumentsThatDoNotOpenChangeNothing) {
    BuildResult built = m_app->buildDocument({testFile("prova1.txt")}, writeProject("two.CPF"));
    m_app->setTypingTable(redTable());
    ASSERT_TRUE(m_app->saveDocument(*built.document, pathOf("doc.KVX")));
    const std::vector<std::uint8_t> whole = readBytes(pathOf("doc.KVX"));
    // Cut inside the last page record: the typing table was read already.
    writeBytes(pathOf("cut.KVX"), {whole.begin(), whole.end() - 40});
    writeBytes(pathOf("text.KVX"), {'h', 'e', 'l', 'l', 'o'});
    std::filesystem::create_directories(pathOf("folder.KVX"));
    m_app->setTypingTable(graphs::TypingTable::Defaults());

    // Four ways to fail: a cut document, a file of other bytes, a missing path and a folder
    // bearing a document name.
    struct Case { const char* name; const char* error; };
    const Case cases[] = {
        {"cut.KVX", "stopped at"},
        {"text.KVX", "is not a document"},
        {"none.KVX", "no such file"},
        {"folder.KVX", "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenResult opened = m_app->openDocument(pathOf(c.name));
        EXPECT_FALSE(opened.document);
        EXPECT_NE(opened.error.find(c.error), std::string::npos) << opened.error;
        // Even the cut file, whose typing table was read before the stop, leaves the application's
        // table at the defaults.
        EXPECT_EQ(m_app->typingTable(), graphs::TypingTable::Defaults());
    }
}

TEST_F(DocumentFlows, SaveRefusesToReplaceAnInputAndReportsAMissingFolder) {
    std::filesystem::copy_file(testFile("prova1.txt"), pathOf("prova1.txt"));
    const std::vector<std::uint8_t> original = readBytes(pathOf("prova1.txt"));
    BuildResult built = m_app->buildDocument({pathOf("prova1.txt")}, "");
    // The third argument lists the inputs; a target among them is refused and nothing is written,
    // so the copied test keeps its bytes.
    const base::Result<void> onInput = m_app->saveDocument(*built.document, pathOf("prova1.txt"), {pathOf("prova1.txt")});
    EXPECT_FALSE(onInput.ok());
    EXPECT_EQ(readBytes(pathOf("prova1.txt")), original);

    EXPECT_FALSE(m_app->saveDocument(*built.document, pathOf("no/such/folder/x.KVX")).ok());
}

TEST_F(DocumentFlows, DamagedProjectLeavesTheDocumentAsItWas) {
    BuildResult built = m_app->buildDocument({testFile("prova1.txt")}, writeProject("two.CPF"));
    Document& document = *built.document;
    document.renamePage(0, "Prima");
    m_app->setTypingTable(redTable());
    const std::vector<std::uint8_t> project = readBytes(pathOf("two.CPF"));
    // Half of the project makes a cut file; other.CPF is a short file that is not a project;
    // none.CPF does not exist.
    writeBytes(pathOf("cut.CPF"), {project.begin(), project.begin() + static_cast<std::ptrdiff_t>(project.size() / 2)});
    writeBytes(pathOf("other.CPF"), {5, 'O', 't', 'h', 'e', 'r'});

    for (const char* name : {"cut.CPF", "other.CPF", "none.CPF"}) {
        SCOPED_TRACE(name);
        // Each failure leaves page count, page name and typing table as they were before the call.
        EXPECT_FALSE(m_app->loadProject(document, pathOf(name), false).ok());
        EXPECT_EQ(document.pageCount(), 2);
        EXPECT_EQ(document.pages().PageAt(0)->pagename, "Prima");
        EXPECT_EQ(m_app->typingTable(), redTable());
    }

    // A whole project appends its pages, and brings its typing table.
    ASSERT_TRUE(m_app->loadProject(document, pathOf("two.CPF"), true).ok());
    // The two built pages plus the project's two; the current page stays where it was, and the
    // project's table, equal to the defaults, replaces the one set above.
    EXPECT_EQ(document.pageCount(), 4);
    EXPECT_EQ(document.currentPageIndex(), 0);
    EXPECT_EQ(m_app->typingTable(), graphs::TypingTable::Defaults());
}

TEST_F(DocumentFlows, DocumentPrintSplitsJobsWhereTheOrientationChanges) {
    BuildResult built = m_app->buildDocument({testFile("prova1.txt")}, writeProject("two.CPF"));
    Document& document = *built.document;
    // addPage appends a third page, set to portrait so that the orientation changes twice across
    // the document.
    documents::TWPPage& graph = document.addPage("Verticale", documents::TPAGEKIND::PK_GRAPHIC);
    graph.printerorientation = documents::TPrinterOrientation::poPortrait;
    const pageframework::FixedTextMetrics metrics;
    const auto now = std::chrono::system_clock::now();

    // Page 1 graph (portrait), page 2 report (landscape), page 3 graph (portrait).
    DocumentPrint print = m_app->planDocumentPrint(document, metrics, 0, 0, now);
    // The test takes each graph page as one sheet, so the sheets beyond two are the report's.
    const int reportSheets = static_cast<int>(print.sheets.size()) - 2;
    ASSERT_GE(reportSheets, 1);
    ASSERT_EQ(print.jobs.size(), 3u);
    EXPECT_EQ(print.jobs[0].title, "prova1");
    // After the first job, a job's title joins the first test's name and the name of the page it
    // starts with.
    EXPECT_EQ(print.jobs[1].title, "prova1_Tabella");
    EXPECT_EQ(print.jobs[2].title, "prova1_Verticale");
    EXPECT_EQ(print.jobs[1].sheets.size(), static_cast<std::size_t>(reportSheets));

    // Pages count from 1: starting at 3 and ending at 2 gives nothing, and an end of 0 runs to the
    // last page, so (2, 0) is the report's sheets plus the last graph's one.
    EXPECT_EQ(m_app->planDocumentPrint(document, metrics, 3, 2, now).sheets.size(), 0u);
    EXPECT_EQ(m_app->planDocumentPrint(document, metrics, 2, 0, now).sheets.size(),
              static_cast<std::size_t>(reportSheets + 1));
}

TEST_F(DocumentFlows, PagePrintTakesTheChosenReportPages) {
    BuildResult built = m_app->buildDocument({testFile("prova1.txt")}, writeProject("two.CPF"));
    Document& document = *built.document;
    const pageframework::FixedTextMetrics metrics;
    // A graph page prints as a single sheet.
    EXPECT_EQ(m_app->planPagePrint(document, metrics, PrintRange::All).size(), 1u);  // the graph page

    document.selectPage(1);
    const std::size_t all = m_app->planPagePrint(document, metrics, PrintRange::All).size();
    ASSERT_GE(all, 1u);
    // With the report page current, Selection gives one sheet.
    EXPECT_EQ(m_app->planPagePrint(document, metrics, PrintRange::Selection).size(), 1u);
    EXPECT_EQ(m_app->planPagePrint(document, metrics, PrintRange::PageNumbers, 1, 1).size(), 1u);
    // An end past the report's last sheet is cut to the sheets there are, giving the same count as
    // All.
    EXPECT_EQ(m_app->planPagePrint(document, metrics, PrintRange::PageNumbers, 1, 99).size(), all);
}

} // namespace
} // namespace kvx::application
