/*
 * Implements the build subcommand: its option table, its help text and runBuild. runBuild checks
 * the project and the output path, builds the document through Application, lets reportBuild
 * decide whether it may be written, then saves it and prints a summary. reportBuild takes the
 * command's name and the text about what a partial project keeps, so every message carries its
 * caller's prefix.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/FileHelpers.h"

#include "pageframework/ObjectRecordDump.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

// The test files form one repeated positional; the common options are added through kCommonOptions
// in kBuildCommand.
constexpr OptionSpec kBuildOptions[] = {
    {.name = "TESTFILE", .kind = OptionKind::RepeatedPositional, .required = true, .missing = "no test file given"},
    {.name = "--project",
     .valueName = "FILE.CPF",
     .kind = OptionKind::Value,
     .help = "the project to lay the tests out with"},
    {.name = "--output",
     .alias = "-o",
     .valueName = "OUT.KVX",
     .kind = OptionKind::Value,
     .help = "the document to write (never one of the test files)",
     .required = true,
     .missing = "no output file given"},
};

// EmptyGraphPage breaks out of the switch to the text after it, which also answers for any value
// the cases do not list.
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
    // Any test that did not load stops the write: with 0 of 3 tests loaded the line reads "no test
    // loaded", and with 2 of 3 it reads "not every test loaded".
    if (!built.outcome.testsNotLoaded.empty()) {
        err << command << ": " << (built.outcome.testsLoaded == 0 ? "no test loaded" : "not every test loaded")
            << "; nothing written\n";
        return false;
    }
    // A project read that stopped part-way only warns; the offset where reading stopped is
    // printed, and true is still returned.
    if (!built.outcome.projectRead.ok()) {
        const base::Error& failure = built.outcome.projectRead.error();
        err << command << ": warning: reading " << built.outcome.projectPath << " stopped at "
            << pageframework::ObjectRecordDump::formatOffset(failure.offset) << ": " << failure.message << "; "
            << partialWhat << "\n";
    }
    return true;
}

// constinit makes the table constant-initialized, so it is ready before any dynamic initialization
// reads it.
constinit const CommandSpec kBuildCommand{
    .name = "build",
    .options = kBuildOptions,
    .shared = kCommonOptions,
    .summary = "Build a document from test files and a project (or the install's\n"
               "System/defcfg.set, or a first look at the data) and write it as OUT.KVX.",
    .description = "Loads the test files in order, lays them out as the project says and writes the\n"
                   "document OUT.KVX. Without --project: the install's System/defcfg.set, else a\n"
                   "first look at the data (channel 0 on X, the numeric channels on Y axes).\n",
};

int runBuild(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kBuildCommand, out, err);
    CommonOptions common;
    if (!parser.parse(args) || !readCommonOptions(parser, common))
        return parser.status();
    const std::vector<std::string>& tests = parser.values("TESTFILE");
    const std::string project = parser.value("--project").value_or(std::string());
    const std::string output = *parser.value("--output");

    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined counts as not
    // found, just like a missing one.
    if (!project.empty() && !std::filesystem::is_regular_file(project, error)) {
        err << "build: project file " << project << " not found\n";
        return 1;
    }
    // The project joins the test files as inputs, and the whole list is handed to checkOutputFile
    // and saveDocument along with the output, so the output is checked against every file read.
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
    // For example "wrote out.kvx: 1 test, 3 pages from project P.CPF"; the project path is left
    // out when the layout came from a first look at the data.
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
