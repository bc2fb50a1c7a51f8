#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/FileHelpers.h"

#include "pageframework/ObjectRecordDump.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kBuildUsage =
    "usage: kvxreader build TESTFILE... [--project FILE.CPF] -o OUT.KVX [--header-row N] [--settings FILE]\n"
    "                       [--decimal-separator C]\n";

constexpr const char* kBuildHelp =
    "Loads the test files in order, lays them out as the project says and writes the\n"
    "document OUT.KVX. Without --project: the install's System/defcfg.set, else a\n"
    "first look at the data (channel 0 on X, the numeric channels on Y axes).\n"
    "\n"
    "  --project FILE.CPF      the project to lay the tests out with\n"
    "  -o, --output OUT.KVX    the document to write (never one of the test files)\n";

const char* sourceText(documents::LayoutSource source) {
    switch (source) {
    case documents::LayoutSource::Project: return "project";
    case documents::LayoutSource::DefaultProject: return "default project";
    case documents::LayoutSource::EmptyGraphPage: break;
    }
    return "a first look at the data";
}

} // namespace

bool reportBuild(const application::BuildResult& built, const char* command, const char* partialWhat,
                 std::ostream& err) {
    for (const testdata::LoadWarning& warning : built.outcome.warnings)
        err << command << ": warning: " << warning.path << ": " << warning.message() << "\n";
    for (const documents::TestNotLoaded& notLoaded : built.outcome.testsNotLoaded)
        err << command << ": cannot load test file " << notLoaded.path << ": " << notLoaded.reason << "\n";
    if (!built.outcome.testsNotLoaded.empty()) {
        err << command << ": " << (built.outcome.testsLoaded == 0 ? "no test loaded" : "not every test loaded")
            << "; nothing written\n";
        return false;
    }
    if (!built.outcome.projectRead.ok()) {
        const base::Error& failure = built.outcome.projectRead.error();
        err << command << ": warning: reading " << built.outcome.projectPath << " stopped at "
            << pageframework::ObjectRecordDump::formatOffset(failure.offset) << ": " << failure.message << "; "
            << partialWhat << "\n";
    }
    return true;
}

int runBuild(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kBuildUsage << "\n" << kBuildHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kBuildUsage;
        return 2;
    }
    std::vector<std::string> tests;
    std::string project;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        const std::string option = args[i];
        if (takeValue(args, i, "--project", value, missing)) {
            project = value;
        } else if (takeValue(args, i, "-o", value, missing) || takeValue(args, i, "--output", value, missing)) {
            output = value;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "unknown option \"" << args[i] << "\"\n" << kBuildUsage;
            return 2;
        } else {
            tests.push_back(args[i]);
        }
        if (missing) {
            err << option << " needs a value\n" << kBuildUsage;
            return 2;
        }
    }
    if (tests.empty()) {
        err << "build: no test file given\n" << kBuildUsage;
        return 2;
    }
    if (output.empty()) {
        err << "build: no output file given (-o OUT.KVX)\n" << kBuildUsage;
        return 2;
    }
    std::error_code error;
    if (!project.empty() && !std::filesystem::is_regular_file(project, error)) {
        err << "build: project file " << project << " not found\n";
        return 1;
    }
    std::vector<std::string> inputs = tests;
    if (!project.empty())
        inputs.push_back(project);
    if (const base::Result<void> usable = base::checkOutputFile(output, inputs); !usable) {
        err << "build: " << usable.error().message << "\n";
        return 1;
    }

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    TerminalProgress progress;
    const application::BuildResult built = app->buildDocument(tests, project, &progress);
    // A document without a test it was asked for is not written.
    if (!reportBuild(built, "build", "the document keeps the pages read before it", err))
        return 1;
    if (const base::Result<void> saved = app->saveDocument(*built.document, output, inputs); !saved) {
        err << "build: " << saved.error().message << "\n";
        return 1;
    }
    const int pages = built.document->pageCount();
    out << "wrote " << output << ": " << built.outcome.testsLoaded
        << (built.outcome.testsLoaded == 1 ? " test, " : " tests, ") << pages << (pages == 1 ? " page" : " pages")
        << " from " << sourceText(built.outcome.source);
    if (built.outcome.source != documents::LayoutSource::EmptyGraphPage)
        out << " " << built.outcome.projectPath;
    out << "\n";
    return 0;
}

} // namespace kvx::cli
