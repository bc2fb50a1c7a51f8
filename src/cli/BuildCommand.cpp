#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"

#include "base/NumberText.h"
#include "pageframework/ObjectRecordDump.h"
#include "shell/InstallLayout.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kBuildUsage =
    "usage: kvxreader build TESTFILE... [--project FILE.CPF] -o OUT.KVX [--header-row N] "
    "[--decimal-separator C]\n";

const char* sourceText(documents::LayoutSource source) {
    switch (source) {
    case documents::LayoutSource::Project: return "project";
    case documents::LayoutSource::DefaultProject: return "default project";
    case documents::LayoutSource::EmptyGraphPage: break;
    }
    return "one empty graph page";
}

} // namespace

int runBuild(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    Arguments args = arguments;
    if (!takeDecimalSeparatorOption(args, err)) {
        err << kBuildUsage;
        return 2;
    }
    std::vector<std::string> tests;
    std::string project;
    std::string output;
    documents::BuildSettings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (takeValue(args, i, "--project", value, missing)) {
            project = value;
        } else if (takeValue(args, i, "-o", value, missing) || takeValue(args, i, "--output", value, missing)) {
            output = value;
        } else if (takeValue(args, i, "--header-row", value, missing)) {
            std::int32_t headerRow = 0;
            if (!missing && !base::parseInteger(value, headerRow)) {
                err << "--header-row takes an integer, not \"" << value << "\"\n" << kBuildUsage;
                return 2;
            }
            settings.loading.LoadingType = 0;
            settings.loading.HeaderRow = headerRow;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "unknown option \"" << args[i] << "\"\n" << kBuildUsage;
            return 2;
        } else {
            tests.push_back(args[i]);
        }
        if (missing) {
            err << args[i] << " needs a value\n" << kBuildUsage;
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
    settings.defaultProjectPath = defaultProjectOfThisInstall();

    documents::DocumentModel document;
    const documents::BuildOutcome outcome = documents::BuildDocument(document, project, tests, settings);
    // A document without a test it was asked for is not written.
    for (const documents::TestNotLoaded& test : outcome.testsNotLoaded)
        err << "build: cannot load test file " << test.path << ": " << test.reason << "\n";
    if (!outcome.testsNotLoaded.empty()) {
        err << "build: " << (outcome.testsLoaded == 0 ? "no test loaded" : "not every test loaded")
            << "; nothing written\n";
        return 1;
    }
    if (!outcome.projectRead.ok()) {
        const base::Error& failure = outcome.projectRead.error();
        err << "build: warning: reading " << outcome.projectPath << " stopped at "
            << pageframework::ObjectRecordDump::formatOffset(failure.offset) << ": " << failure.message
            << "; the document keeps the pages read before it\n";
    }
    if (!documents::WriteDocument(document, output)) {
        err << "build: cannot write " << output << "\n";
        return 1;
    }
    out << "wrote " << output << ": " << outcome.testsLoaded << (outcome.testsLoaded == 1 ? " test, " : " tests, ")
        << document.PageBox.PageCount() << (document.PageBox.PageCount() == 1 ? " page" : " pages")
        << " from " << sourceText(outcome.source);
    if (outcome.source != documents::LayoutSource::EmptyGraphPage)
        out << " " << outcome.projectPath;
    out << "\n";
    return 0;
}

} // namespace kvx::cli
