/*
 * Runs the info command: it parses one or more test paths and the common options, starts the
 * application, loads all tests in one call with terminal progress, and prints a summary of each
 * loaded test in the order the paths were given. Load warnings go to err for every path. A path
 * that fails to load is reported and makes the exit status 1, but the other tests are still
 * printed.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/TestPrinting.h"

#include "testdata/TDatabuffer.h"

#include <ostream>

namespace kvx::cli {

namespace {

constexpr OptionSpec kInfoOptions[] = {
    {.name = "TESTFILE", .kind = OptionKind::RepeatedPositional, .required = true, .missing = "no test file given"},
};

} // namespace

constinit const CommandSpec kInfoCommand{
    .name = "info",
    .options = kInfoOptions,
    .shared = kCommonOptions,
    .summary = "Load test files and print their channels, units, extremes and header items.",
    .description = "Loads test files as a document is built from them and prints, per test, the file\n"
                   "name, channel and row counts, channel names and units, the extremes of every\n"
                   "channel and the header items.\n",
};

int runInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kInfoCommand, out, err);
    CommonOptions common;
    if (!parser.parse(args) || !readCommonOptions(parser, common))
        return parser.status();
    const std::vector<std::string>& paths = parser.values("TESTFILE");

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    TerminalProgress progress;
    // loads and testOfPath are indexed like paths. A negative testOfPath entry marks a path whose
    // test did not load; otherwise it is the test's index in loaded.tests.
    const application::LoadedTests loaded = app->loadTests(paths, &progress);
    int status = 0;
    bool first = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const testdata::TestFileLoad& load = loaded.loads[i];
        for (const testdata::LoadWarning& warning : load.warnings)
            err << "warning: " << paths[i] << ": " << warning.message() << "\n";
        const int index = loaded.testOfPath[i];
        if (index < 0) {
            err << "cannot load test file " << paths[i] << ": " << load.failure << "\n";
            status = 1;
            continue;
        }
        // The blank line goes only between printed summaries, so it never comes before the first
        // one and failed paths add none.
        if (!first)
            out << "\n";
        first = false;
        printTestSummary(loaded.tests->Test(index), index, out);
    }
    return status;
}

} // namespace kvx::cli
