#include "cli/Commands.h"
#include "cli/TestPrinting.h"

#include "base/NumberText.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include <ostream>

namespace kvx::cli {

namespace {

constexpr const char* kInfoUsage = "usage: kvxreader info TESTFILE... [--header-row N] [--decimal-separator C]\n";

} // namespace

int runInfo(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    Arguments args = arguments;
    if (!takeDecimalSeparatorOption(args, err)) {
        err << kInfoUsage;
        return 2;
    }
    testdata::LoadingSettings settings;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--header-row") {
            if (i + 1 >= args.size()) {
                err << "--header-row needs a value\n" << kInfoUsage;
                return 2;
            }
            value = args[++i];
        } else if (args[i].rfind("--header-row=", 0) == 0) {
            value = args[i].substr(13);
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i][1] == '-') {
            err << "unknown option \"" << args[i] << "\"\n" << kInfoUsage;
            return 2;
        } else {
            paths.push_back(args[i]);
            continue;
        }
        std::int32_t headerRow;
        if (!base::parseInteger(value, headerRow)) {
            err << "--header-row takes an integer, not \"" << value << "\"\n" << kInfoUsage;
            return 2;
        }
        settings.LoadingType = 0;
        settings.HeaderRow = headerRow;
    }
    if (paths.empty()) {
        err << "info: no test file given\n" << kInfoUsage;
        return 2;
    }

    testdata::TDatabuffer set;
    int status = 0;
    for (const std::string& path : paths) {
        // One file at a time, so that a file that loads no test can be named.
        if (testdata::LoadTestFiles(set, {path}, nullptr, settings) == 0) {
            err << "cannot load test file " << path << "\n";
            status = 1;
            continue;
        }
        if (set.TestCount() > 1)
            out << "\n";
        printTestSummary(set.Test(set.TestCount() - 1), set.TestCount() - 1, out);
    }
    return status;
}

} // namespace kvx::cli
