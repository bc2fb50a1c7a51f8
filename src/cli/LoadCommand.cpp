/*
 * Runs the load command. It reads a loading model, then either prints each loaded test the way
 * info does (without -o), or builds a document from all tests through app->buildDocument and saves
 * it as OUT.KVX. Argument checks come first, in this order: --project needs -o, the model must
 * read, the project file must exist, and the output must pass checkOutputFile. Only then does the
 * application start. One load lambda serves both paths; its done and failures counters drive the
 * progress lines, the exit status, and whether anything is written.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/FileHelpers.h"
#include "cli/TestPrinting.h"

#include "tools/ConverterState.h"
#include "tools/ModelGrid.h"
#include "tools/ModelLoading.h"

#include "documents/DocumentBuilder.h"
#include "pageframework/ObjectRecordDump.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

// --model and at least one TESTFILE are required; --output (or -o) and --project are optional.
constexpr OptionSpec kLoadOptions[] = {
    {.name = "--model",
     .valueName = "FILE.WHF",
     .kind = OptionKind::Value,
     .required = true,
     .missing = "no loading model given"},
    {.name = "TESTFILE", .kind = OptionKind::RepeatedPositional, .required = true, .missing = "no test file given"},
    {.name = "--output", .alias = "-o", .valueName = "OUT.KVX", .kind = OptionKind::Value},
    {.name = "--project", .valueName = "FILE.CPF", .kind = OptionKind::Value},
};

} // namespace

constinit const CommandSpec kLoadCommand{
    .name = "load",
    .options = kLoadOptions,
    .shared = kCommonOptions,
    .summary = "Load test files through a loading model and print them as info does, or\n"
               "build a document from them (--project needs -o).",
    .description =
        "Loads test files through a loading model (the positions of the name row, the unit row\n"
        "and the first value row) and prints them as kvxreader info does, or, with -o, builds a\n"
        "document from them through the project (or the install's System/defcfg.set, or one\n"
        "empty graph page) and writes it as OUT.KVX. A test the model does not fit is named with\n"
        "the reason; the others are still loaded, and no document is written.\n",
};

int runLoad(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kLoadCommand, out, err);
    CommonOptions common;
    if (!parser.parse(args) || !readCommonOptions(parser, common))
        return parser.status();
    const std::string modelPath = *parser.value("--model");
    const std::vector<std::string>& paths = parser.values("TESTFILE");
    const std::string output = parser.value("--output").value_or(std::string());
    std::string project = parser.value("--project").value_or(std::string());
    // Rejected through the parser, so the message is followed by the usage and the status is 2.
    if (!project.empty() && output.empty()) {
        parser.fail("--project needs -o OUT.KVX");
        return parser.status();
    }
    tools::TModellocaricamento model;
    if (!model.ReadModel(modelPath)) {
        err << "load: " << modelPath << ": " << tools::kIncompatibleModelMessage << "\n";
        return 1;
    }
    std::error_code error;
    // With the error_code overload, an error while checking also yields false, so it is reported
    // as not found.
    if (!project.empty() && !std::filesystem::is_regular_file(project, error)) {
        err << "load: project file " << project << " not found\n";
        return 1;
    }

    if (!output.empty())
        if (const base::Result<void> usable = base::checkOutputFile(output, paths); !usable) {
            err << "load: " << usable.error().message << "\n";
            return 1;
        }
    const std::unique_ptr<application::Application> app = startApplication(common, err);

    int failures = 0;
    std::size_t done = 0;
    // Loads one test, with its progress line; a failure is named and counted.
    auto load = [&](testdata::TDatabuffer& set, const std::string& path) {
        // The percentage is printed before each test is loaded. With 4 paths the lines read 0, 25,
        // 50 and 75%, and "100%" is printed after the loop. paths is never empty here, because the
        // parser requires at least one TESTFILE.
        err << tools::kProgressPrefix << path << " " << done * 100 / paths.size() << "%\n";
        ++done;
        testdata::TestFileLoad result;
        const auto loaded = tools::LoadTestThroughModel(set, path, model);
        // Only loaded and failure are filled in; the test goes into set through
        // LoadTestThroughModel.
        result.loaded = loaded.ok();
        if (!loaded.ok()) {
            err << "load: " << loaded.error().message << "\n";
            result.failure = loaded.error().message;
            ++failures;
        }
        return result;
    };

    if (output.empty()) {
        testdata::TDatabuffer set;
        for (const std::string& path : paths) {
            // A failed test is skipped but the loop continues. A loaded test is always the last
            // one in set, so its index is TestCount() - 1.
            if (!load(set, path).loaded)
                continue;
            // More than one test in set means one has already been printed, so a blank line
            // separates them.
            if (set.TestCount() > 1)
                out << "\n";
            printTestSummary(set.Test(set.TestCount() - 1), set.TestCount() - 1, out);
        }
        err << "100%\n";
        return failures == 0 ? 0 : 1;
    }

    application::BuildResult built =
        app->buildDocument(paths, project, load, documents::PageWithoutProject::EmptyGraphPage);
    err << "100%\n";
    // A document without a test it was asked for is not written.
    if (failures > 0) {
        err << "load: not every test loaded; nothing written\n";
        return 1;
    }
    const base::Result<void>& projectRead = built.outcome.projectRead;
    // A project that stops reading partway only produces a warning; the pages read before the
    // error are kept and the document is still saved.
    if (!projectRead.ok()) {
        err << "load: warning: reading " << built.outcome.projectPath << " stopped at "
            << pageframework::ObjectRecordDump::formatOffset(projectRead.error().offset) << ": "
            << projectRead.error().message << "; the document keeps the pages read before it\n";
    }
    if (const base::Result<void> written = app->saveDocument(*built.document, output, paths); !written) {
        err << "load: " << written.error().message << "\n";
        return 1;
    }
    const int tests = built.document->model().DocTestSet.TestCount();
    const int pages = built.document->pageCount();
    // Singular and plural are chosen from the counts, for example "1 test, 3 pages".
    out << "wrote " << output << ": " << tests << (tests == 1 ? " test, " : " tests, ") << pages
        << (pages == 1 ? " page\n" : " pages\n");
    return 0;
}

} // namespace kvx::cli
