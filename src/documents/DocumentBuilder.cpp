/*
 * Fills a document from test files and a page layout. BuildDocument resets the current typing
 * table and the pages, loads each test into the document's test set and builds a caption. It then
 * lays the pages out from the given project, else the default project, else an empty graph page or
 * a first look at the data. Load failures and warnings are gathered in the returned BuildOutcome,
 * and a failed test does not stop the others.
 */
#include "documents/DocumentBuilder.h"

#include "documents/FirstLookPage.h"
#include "documents/ProjectFile.h"
#include "graphs/TypingTable.h"

#include "base/TextEncoding.h"

#include <filesystem>
#include <system_error>

namespace kvx::documents {

namespace {

// With an error_code, is_regular_file does not throw; an empty path never counts as a file.
bool isFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

// Only '/' separates, so "a/b.csv" gives "b.csv" and a path without a slash is returned whole.
std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

BuildOutcome BuildDocument(DocumentModel& document, const std::string& projectPath,
                           const std::vector<std::string>& tests, const BuildSettings& settings) {
    // The typing table is reset before a project is read, so one left by an earlier build does not
    // carry over.
    graphs::ResetCurrentTypingTable();
    BuildOutcome outcome;
    document.ProjectName = FileNameOf(projectPath);
    document.PageBox.ClearPages();
    document.PageBox.CurrentIndex = -1;

    document.DocTestSet.TestFiles = tests;
    for (const std::string& test : tests) {
        // When settings.loadTest is set it replaces LoadTestFile; either way the outcome counts
        // the test as loaded or keeps it with its failure.
        testdata::TestFileLoad load =
            settings.loadTest ? settings.loadTest(document.DocTestSet, test)
                              : testdata::LoadTestFile(document.DocTestSet, test, settings.loading, settings.progress);
        if (load.loaded)
            ++outcome.testsLoaded;
        else
            outcome.testsNotLoaded.push_back({test, load.failure});
        for (testdata::LoadWarning& warning : load.warnings)
            outcome.warnings.push_back(std::move(warning));
    }
    // The caption gets " name" per test, e.g. " a.csv b.csv", while fileNames joins with two
    // spaces, "a.csv  b.csv", for the first-look page.
    document.Caption.clear();
    std::string fileNames;
    for (const std::string& test : tests) {
        document.Caption += " " + FileNameOf(test);
        fileNames += (fileNames.empty() ? "" : "  ") + FileNameOf(test);
    }

    // outcome.source, projectPath and projectRead are set only in the two branches that read a
    // project file.
    if (isFile(projectPath)) {
        outcome.source = LayoutSource::Project;
        outcome.projectPath = projectPath;
        outcome.projectRead = ReadProject(document, projectPath, false);
    } else if (isFile(settings.defaultProjectPath)) {
        outcome.source = LayoutSource::DefaultProject;
        outcome.projectPath = settings.defaultProjectPath;
        outcome.projectRead = ReadProject(document, settings.defaultProjectPath, false);
    } else if (settings.withoutProject == PageWithoutProject::EmptyGraphPage) {
        document.AppendPage().SetKind(TPAGEKIND::PK_GRAPHIC);
    } else {
        TWPPage& page = document.AppendPage();
        document.PageBox.SelectPage(0);
        // A first look at the data: its channels over channel 0.
        MakeFirstLookPage(page, document.DocTestSet, base::utf8ToCp1252(fileNames));
        // The tab the window shows for this page carries the same name, so a
        // saved document shows it again when opened.
        page.pagename = kFirstDocumentPageName;
    }
    // On every branch the first page becomes current and is marked for redraw, replacing the
    // CurrentIndex of -1 set above.
    document.PageBox.SelectPage(0);
    document.PageBox.MarkCurrentForRedraw();
    return outcome;
}

} // namespace kvx::documents
