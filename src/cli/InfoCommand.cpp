#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/NumberText.h"
#include "base/TextEncoding.h"
#include "testdata/TDatabuffer.h"

#include <ostream>

namespace kvx::cli {

namespace {

constexpr const char* kInfoUsage =
    "usage: kvxreader info TESTFILE... [--header-row N] [--settings FILE] [--decimal-separator C]\n";

constexpr const char* kInfoHelp =
    "Loads test files as a document is built from them and prints, per test, the file\n"
    "name, channel and row counts, channel names and units, the extremes of every\n"
    "channel and the header items.\n"
    "\n";

void printTest(const testdata::TdataProva& test, int index, std::ostream& out) {
    out << "test " << index << ": " << test.FileName << "\n";
    out << "channels: " << test.ChannelCount() << "\n";
    out << "rows: " << test.RowIndex.Count() << "\n";
    // The extremes pass over texts that are no number; the last column counts them.
    out << "index\tname\tunit\tmin\tmax\tnot numbers\n";
    for (int c = 0; c < test.ChannelCount(); ++c) {
        const testdata::Tdatavector& channel = test.Channel(c);
        const std::string name =
            static_cast<std::size_t>(c) < test.ChannelNames.size() ? test.ChannelNames[static_cast<std::size_t>(c)] : "";
        const std::string unit =
            static_cast<std::size_t>(c) < test.ChannelUnits.size() ? test.ChannelUnits[static_cast<std::size_t>(c)] : "";
        out << c << "\t" << base::cp1252ToUtf8(name) << "\t" << base::cp1252ToUtf8(unit) << "\t"
            << base::formatGeneral(channel.MinValue) << "\t" << base::formatGeneral(channel.MaxValue) << "\t"
            << channel.NotNumberCount() << "\n";
    }
    out << "header items: " << test.HeaderItems.size() << "\n";
    for (const std::string& item : test.HeaderItems)
        out << base::cp1252ToUtf8(item) << "\n";
}

} // namespace

int runInfo(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kInfoUsage << "\n" << kInfoHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kInfoUsage;
        return 2;
    }
    std::vector<std::string> paths;
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            err << "unknown option \"" << arg << "\"\n" << kInfoUsage;
            return 2;
        }
        paths.push_back(arg);
    }
    if (paths.empty()) {
        err << "info: no test file given\n" << kInfoUsage;
        return 2;
    }

    const std::unique_ptr<application::Application> app = startApplication(common, err);
    TerminalProgress progress;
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
        if (!first)
            out << "\n";
        first = false;
        printTest(loaded.tests->Test(index), index, out);
    }
    return status;
}

} // namespace kvx::cli
