/*
 * Checks the printing path for documents. Page ranges are normalised to 1-based inclusive bounds,
 * and each printable page renders to sheets that carry an orientation mark. Consecutive sheets
 * with the same mark are grouped into print jobs, and titles and image names are derived from
 * paths. The sheet test builds its document through the shared fixtures and renders with fixed
 * text metrics, so sheet counts follow only the report's own pagination.
 */
#include "documents/Sheets.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

namespace kvx::documents {
namespace {

TEST(PageRange, FollowsTheDocumentPrintingRules) {
    struct Case {
        int first;
        int last;
        int count;
        int expectedFirst;
        int expectedLast;
    };
    // A first of 0 or below means page 1, a last of 0 means the final page, and a last beyond the
    // count is cut to it; for example, {-4, 2, 3} gives pages 1-2.
    const Case cases[] = {
        {0, 0, 3, 1, 3},   // everything
        {2, 0, 3, 2, 3},   // from page 2 on
        {-4, 2, 3, 1, 2},
        {3, 2, 3, 3, 2},   // last before first: nothing
        {1, 9, 3, 1, 3},   // a last beyond the pages stops at the last page
        {0, 0, 0, 1, 0},   // no pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        const PageRange range = NormalisePageRange(c.first, c.last, c.count);
        EXPECT_EQ(range.first, c.expectedFirst);
        EXPECT_EQ(range.last, c.expectedLast);
    }
    // A last before the first is kept as given, not swapped, and the range is then empty.
    EXPECT_TRUE(NormalisePageRange(3, 2, 3).empty());
}

TEST(DocumentSheets, GraphAndReportPagesGiveSheetsWithTheirOrientationMarks) {
    DocumentModel document;
    document.DocTestSet.TestFiles = {"/banco/prova1.txt"};
    testing::makeGraphPage(document.AppendPage());     // portrait
    // This page yields no sheet but still takes index 1, which is why the report sheets carry
    // pageIndex 2.
    document.AppendPage().SetKind(TPAGEKIND::pk_none);  // prints nothing
    testing::makeReportPage(document.AppendPage());    // landscape
    const pageframework::FixedTextMetrics metrics;
    const std::vector<PageSheet> sheets =
        RenderDocumentSheets(document.PageBox, pageframework::builtInPdfProfile(), metrics);
    // One sheet for the graph page, one per report page after it.
    const int reportPages = document.PageBox.PageAt(2)->Report()->ReportPageCount();
    ASSERT_GE(reportPages, 1);
    ASSERT_EQ(sheets.size(), 1u + static_cast<std::size_t>(reportPages));
    EXPECT_EQ(sheets[0].orientationMark, "0");
    EXPECT_EQ(sheets[0].pageName, "Grafico");
    EXPECT_FALSE(sheets[0].printer.landscape());
    for (std::size_t i = 1; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheets[i].orientationMark, "1");
        EXPECT_EQ(sheets[i].pageIndex, 2);
        EXPECT_TRUE(sheets[i].printer.landscape());
        EXPECT_EQ(sheets[i].content->widthDots(), sheets[i].printer.printableWidthDots());
    }

    // The last two arguments are 1-based page limits: 2-2 selects only the empty page and gives
    // nothing, while 3-0 runs from page 3 to the end.
    EXPECT_EQ(RenderDocumentSheets(document.PageBox, pageframework::builtInPdfProfile(), metrics, 2, 2).size(), 0u);
    EXPECT_EQ(RenderDocumentSheets(document.PageBox, pageframework::builtInPdfProfile(), metrics, 3, 0).size(),
              static_cast<std::size_t>(reportPages));
}

TEST(PrintJobs, ANewJobStartsWhereTheOrientationChanges) {
    std::vector<PageSheet> sheets(4);
    const char* marks[] = {"0", "0", "1", "0"};
    const char* names[] = {"Uno", "Uno", "Due", "Tre"};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        sheets[i].orientationMark = marks[i];
        sheets[i].pageName = names[i];
    }
    // Marks 0, 0, 1, 0 give jobs {0, 1}, {2} and {3}; with the tests flag set, later jobs add an
    // underscore and their page name to the base title.
    const std::vector<PrintJob> jobs = SplitPrintJobs(sheets, "prova1", true);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].title, "prova1");
    EXPECT_EQ(jobs[0].sheets, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(jobs[1].title, "prova1_Due");
    EXPECT_EQ(jobs[1].orientationMark, "1");
    EXPECT_EQ(jobs[2].title, "prova1_Tre");
    EXPECT_EQ(jobs[2].sheets, (std::vector<std::size_t>{3}));
    // Without tests the later jobs keep the plain title.
    EXPECT_EQ(SplitPrintJobs(sheets, "Kova7k document", false)[1].title, "Kova7k document");
    EXPECT_TRUE(SplitPrintJobs({}, "x", true).empty());
}

TEST(PrintJobs, TitleIsTheFirstTestsNameBeforeItsFirstDot) {
    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(PrintJobTitle({"/banco/prova.1.txt", "/b/altra.txt"}, PrintKind::Document, now), "prova");
    EXPECT_EQ(PrintJobTitle({"senza_estensione"}, PrintKind::Page, now), "senza_estensione");
    // Without test files the title is a fixed prefix plus a time-dependent part, so only the
    // prefix is compared; the two kinds differ in letter case.
    EXPECT_EQ(PrintJobTitle({}, PrintKind::Document, now).rfind("Kova7k document ", 0), 0u);
    EXPECT_EQ(PrintJobTitle({}, PrintKind::Page, now).rfind("Kova7k Document ", 0), 0u);
}

TEST(ImageFileName, ForcesTheWmfExtension) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/pagina", "/tmp/pagina.WMF"},
        {"/tmp/pagina.uno.emf", "/tmp/pagina.WMF"},
        {"/tmp/cartella.x/pagina", "/tmp/cartella.x/pagina.WMF"},  // dots in folders do not count
        {"pagina.", "pagina.WMF"},
    };
    // Only a dot in the final path component starts an extension, which is replaced by WMF, or WMF
    // is appended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ImageFileName(c.path), c.expected);
    }
}

} // namespace
} // namespace kvx::documents
