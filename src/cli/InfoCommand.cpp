#include "cli/Commands.h"

#include "base/NumberText.h"
#include "base/TextEncoding.h"
#include "testdata/TDatabuffer.h"
#include "testdata/TabFileLoader.h"

#include <ostream>

namespace kvx::cli {

namespace {

constexpr const char* kInfoUsage = "usage: kvxreader info TESTFILE... [--header-row N] [--decimal-separator C]\n";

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
        const testdata::TestFileLoad load = testdata::LoadTestFile(set, path, settings);
        for (const testdata::LoadWarning& warning : load.warnings)
            err << "warning: " << path << ": " << warning.message() << "\n";
        if (!load.loaded) {
            err << "cannot load test file " << path << ": " << load.failure << "\n";
            status = 1;
            continue;
        }
        if (set.TestCount() > 1)
            out << "\n";
        printTest(set.Test(set.TestCount() - 1), set.TestCount() - 1, out);
    }
    return status;
}

} // namespace kvx::cli
