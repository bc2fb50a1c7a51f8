#pragma once

#include "documents/DocumentModel.h"
#include "testdata/TabFileLoader.h"

#include "base/Progress.h"
#include "base/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {

// The name of the one graph page a document gets without any project.
inline constexpr std::string_view kFirstDocumentPageName = "Documento 1";

// Where the layout of a built document came from. EmptyGraphPage: neither
// project exists, and the document got the one first-look graph page.
enum class LayoutSource { Project, DefaultProject, EmptyGraphPage };

// A test file that loaded no test, and why ("no such file", "is a directory",
// "permission denied", "no channels found", ...).
struct TestNotLoaded {
    std::string path;
    std::string reason;
    bool operator==(const TestNotLoaded&) const = default;
};

struct BuildOutcome {
    LayoutSource source = LayoutSource::EmptyGraphPage;
    // The path of the project read (Project or DefaultProject).
    std::string projectPath;
    // How reading that project ended; the document keeps what was read.
    base::Result<void> projectRead;
    // Tests loaded, of the paths given, and the paths that loaded no test
    // with the reason.
    int testsLoaded = 0;
    std::vector<TestNotLoaded> testsNotLoaded;
    // Warnings about tests that loaded (a names line past the end of the
    // file, a test without channels), in the order of the paths.
    std::vector<testdata::LoadWarning> warnings;
};

// The page a document gets when neither project exists: the first look at
// its tests, or one empty graph page (a document built through a loading
// model).
enum class PageWithoutProject { FirstLook, EmptyGraphPage };

struct BuildSettings {
    // The line of the channel names (LoadingType and HeaderRow).
    testdata::LoadingSettings loading;
    // The default project "defcfg.set" to fall back on; empty when there is none.
    std::string defaultProjectPath;
    // Shows each test file's loading (see testdata::LoadTestFile); the caller
    // hides it afterwards. May be null.
    base::Progress* progress = nullptr;
    // Loads one test file into the set in place of LoadTestFile (a test read
    // ahead of time is handed over here). May be empty.
    std::function<testdata::TestFileLoad(testdata::TDatabuffer& set, const std::string& path)> loadTest;
    PageWithoutProject withoutProject = PageWithoutProject::FirstLook;
};

// Builds a document from test files and a project as a new document window
// does: resets the process-wide typing table (a new document), records the
// project's file name, loads each test file in order (a file that does not
// load adds no test), makes the caption from the tests' file names, then
// reads the project when it exists, else the default project when it
// exists, else makes one first-look graph page of the tests
// (MakeFirstLookPage) named "Documento 1", or one empty graph page when the
// settings ask for it. The first page is selected.
BuildOutcome BuildDocument(DocumentModel& document, const std::string& projectPath,
                           const std::vector<std::string>& tests, const BuildSettings& settings = {});

// The bare file name of a path.
std::string FileNameOf(std::string_view path);

} // namespace kvx::documents
