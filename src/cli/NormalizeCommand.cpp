#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/FileHelpers.h"

#include "tools/ConverterState.h"
#include "tools/NormalizerChoice.h"
#include "tools/TestNormalizer.h"

#include "base/NumberText.h"
#include "base/TextEncoding.h"
#include "testdata/TabFileLoader.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

namespace kvx::cli {

namespace {

constexpr const char* kNormalizeUsage =
    "usage: kvxreader normalize TESTFILE --channel C... [--degree D] [--points N] -o OUT\n"
    "                           [--header-row N] [--settings FILE] [--decimal-separator C]\n";

constexpr const char* kNormalizeHelp =
    "Fits every chosen channel with a least-squares polynomial of degree D (2 to 7, default 2)\n"
    "of the X channel, the first --channel, and writes its values at N evenly spaced X values\n"
    "(1 to 10000000, default 200, at least the number of data rows) as a normalized test.\n"
    "A channel is named by its index (from 0), its name or its caption \"name[unit]\". OUT gets\n"
    "the extension .NRM in place of its own (risultato.txt writes risultato.NRM).\n"
    "\n";

// The channel an argument names: its index, else the first channel with that
// name, else with that caption; -1 when none.
int findChannel(const testdata::TdataProva& test, const std::string& text) {
    std::int32_t index = 0;
    if (base::parseInteger(text, index))
        return index >= 0 && index < test.ChannelCount() ? index : -1;
    for (int c = 0; c < test.ChannelCount(); ++c)
        if (base::cp1252ToUtf8(test.ChannelNames.at(static_cast<std::size_t>(c))) == text)
            return c;
    for (int c = 0; c < test.ChannelCount(); ++c)
        if (base::cp1252ToUtf8(test.ChannelCaption(c)) == text)
            return c;
    return -1;
}

bool readBoundedInteger(const std::string& option, const std::string& value, int low, int high, int& result,
                        std::ostream& err) {
    std::int32_t number = 0;
    if (!base::parseInteger(value, number) || number < low || number > high) {
        err << "normalize: " << option << " takes an integer from " << low << " to " << high << ", not \"" << value
            << "\"\n";
        return false;
    }
    result = number;
    return true;
}

} // namespace

int runNormalize(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (wantsHelp(arguments)) {
        out << kNormalizeUsage << "\n" << kNormalizeHelp << kCommonOptionsHelp;
        return 0;
    }
    Arguments args = arguments;
    CommonOptions common;
    if (!takeCommonOptions(args, common, err)) {
        err << kNormalizeUsage;
        return 2;
    }
    std::vector<std::string> paths;
    std::vector<std::string> channelNames;
    std::string output;
    int degree = tools::kMinNormalizeDegree;
    int points = tools::kDefaultNormalizedPoints;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (takeValue(args, i, "--channel", value, missing)) {
            channelNames.push_back(value);
        } else if (takeValue(args, i, "--degree", value, missing)) {
            if (!missing && !readBoundedInteger("--degree", value, tools::kMinNormalizeDegree,
                                                tools::kMaxNormalizeDegree, degree, err))
                return 2;
        } else if (takeValue(args, i, "--points", value, missing)) {
            if (!missing && !readBoundedInteger("--points", value, tools::kMinNormalizedPoints,
                                                tools::kMaxNormalizedPoints, points, err))
                return 2;
        } else if (takeValue(args, i, "-o", value, missing) || takeValue(args, i, "--output", value, missing)) {
            output = value;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "normalize: unknown option \"" << args[i] << "\"\n" << kNormalizeUsage;
            return 2;
        } else {
            paths.push_back(args[i]);
        }
        if (missing) {
            err << "normalize: " << args[i] << " needs a value\n" << kNormalizeUsage;
            return 2;
        }
    }
    if (paths.size() != 1) {
        err << "normalize: give exactly one test file\n" << kNormalizeUsage;
        return 2;
    }
    if (channelNames.size() < 2) {
        err << "normalize: give the X channel and at least one channel to normalize (--channel C twice or "
               "more)\n"
            << kNormalizeUsage;
        return 2;
    }
    if (output.empty()) {
        err << "normalize: no output file given (-o OUT)\n" << kNormalizeUsage;
        return 2;
    }
    const std::string& path = paths.front();
    const std::string target = tools::NormalizedFileName(output);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        err << "normalize: test file " << path << " not found\n";
        return 1;
    }
    if (const base::Result<void> usable = base::checkOutputFile(target, std::vector<std::string>{path}); !usable) {
        err << "normalize: " << usable.error().message << "\n";
        return 1;
    }
    const std::unique_ptr<application::Application> app = startApplication(common, err);
    const testdata::LoadingSettings settings = app->loadingSettings();

    err << tools::kProgressPrefix << path << " 0%\n";
    const std::optional<tools::TestToNormalize> source = tools::LoadTestToNormalize(path, settings);
    if (!source) {
        err << "normalize: cannot load test file " << path << "\n";
        return 1;
    }
    const testdata::TdataProva& test = source->test();
    std::vector<int> channels;
    for (const std::string& name : channelNames) {
        const int channel = findChannel(test, name);
        if (channel < 0) {
            err << "normalize: " << path << " has no channel \"" << name << "\"; its channels are:\n";
            for (int c = 0; c < test.ChannelCount(); ++c)
                err << "  " << c << "\t" << base::cp1252ToUtf8(test.ChannelCaption(c)) << "\n";
            return 1;
        }
        channels.push_back(channel);
    }
    const tools::NormalizedFile written = tools::NormalizeTestToFile(*source, channels, points, degree, target);
    switch (written.failure) {
    case tools::NormalizedFile::Failure::None:
        break;
    case tools::NormalizedFile::Failure::Fit:
        err << "normalize: " << path << ": " << written.error.message << "\n";
        return 1;
    case tools::NormalizedFile::Failure::Write:
        err << "normalize: " << tools::kCannotCreateFileMessage << target << " (" << written.error.message << ")\n";
        return 1;
    }
    err << tools::kProgressPrefix << path << " 100%\n";
    out << "wrote " << target << ": " << written.result.channels.front().size() << " rows, "
        << written.result.channels.size() << " channels\n";
    return 0;
}

} // namespace kvx::cli
