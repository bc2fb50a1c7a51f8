#pragma once

#include "documents/DocumentModel.h"
#include "testdata/TabFileLoader.h"

#include "base/Result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::documents {

// The name of the one graph page a document gets without any project.
inline constexpr std::string_view kFirstDocumentPageName = "Documento 1";

// Where the layout of a built document came from.
enum class LayoutSource { Project, DefaultProject, EmptyGraphPage };

struct BuildOutcome {
    LayoutSource source = LayoutSource::EmptyGraphPage;
    // The path of the project read (Project or DefaultProject).
    std::string projectPath;
    // How reading that project ended; the document keeps what was read.
    base::Result<void> projectRead;
    // Tests loaded, of the paths given, and the paths that loaded no test.
    int testsLoaded = 0;
    std::vector<std::string> testsNotLoaded;
};

struct BuildSettings {
    // The line of the channel names (LoadingType and HeaderRow).
    testdata::LoadingSettings loading;
    // The default project "defcfg.set" to fall back on; empty when there is none.
    std::string defaultProjectPath;
    // Told before each test file is loaded (its path and position), and of the
    // bytes read while it loads; either may be empty.
    std::function<void(const std::string& path, int index)> beforeTest;
    testdata::ProgressSink* progress = nullptr;
};

// Builds a document from test files and a project as a new document window
// does: resets the process-wide typing table (a new document), records the
// project's file name, loads each test file in order (a file that does not
// load adds no test), makes the caption from the tests' file names, then
// reads the project when it exists, else the default project when it
// exists, else makes one graph page named "Documento 1". The first page is
// selected.
BuildOutcome BuildDocument(DocumentModel& document, const std::string& projectPath,
                           const std::vector<std::string>& tests, const BuildSettings& settings = {});

// The bare file name of a path.
std::string FileNameOf(std::string_view path);

} // namespace kvx::documents
