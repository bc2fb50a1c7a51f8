/*
 * Runs the normalize command. It parses one test file, two or more --channel values (the first is
 * X), an optional degree and point count, and an output name. It checks the input and the derived
 * .NRM target, loads the test with the application's loading settings, turns each channel argument
 * into an index, and passes everything to NormalizeTestToFile, which fits and writes the target.
 * Argument errors exit through the parser's status; missing files, load, fit and write failures
 * exit with 1.
 */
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

constexpr OptionSpec kNormalizeOptions[] = {
    {.name = "TESTFILE", .kind = OptionKind::Positional, .required = true, .missing = "no test file given"},
    {.name = "--channel",
     .valueName = "C",
     .kind = OptionKind::RepeatedValue,
     .required = true,
     .missing = "no channel given"},
    {.name = "--degree", .valueName = "D", .kind = OptionKind::Value},
    {.name = "--points", .valueName = "N", .kind = OptionKind::Value},
    {.name = "--output",
     .alias = "-o",
     .valueName = "OUT",
     .kind = OptionKind::Value,
     .required = true,
     .missing = "no output file given"},
};

// The channel an argument names: its index, else the first channel with that
// name, else with that caption; -1 when none.
int findChannel(const testdata::TdataProva& test, const std::string& text) {
    // Text that parses as an integer is only ever treated as an index, with no fallback to names.
    // So "3" on a test with 2 channels gives -1 even if some channel is named "3".
    std::int32_t index = 0;
    if (base::parseInteger(text, index))
        return index >= 0 && index < test.ChannelCount() ? index : -1;
    // All names are tried before any caption, and each one is converted from cp1252 to UTF-8
    // before it is compared with the argument.
    for (int c = 0; c < test.ChannelCount(); ++c)
        if (base::cp1252ToUtf8(test.ChannelNames.at(static_cast<std::size_t>(c))) == text)
            return c;
    for (int c = 0; c < test.ChannelCount(); ++c)
        if (base::cp1252ToUtf8(test.ChannelCaption(c)) == text)
            return c;
    return -1;
}

} // namespace

constinit const CommandSpec kNormalizeCommand{
    .name = "normalize",
    .options = kNormalizeOptions,
    .shared = kCommonOptions,
    .summary = "Fit the chosen channels over the first one (X) with a polynomial of\n"
               "degree D (2 to 7, default 2) and write N points (default 200) as OUT.NRM.",
    .description =
        "Fits every chosen channel with a least-squares polynomial of degree D (2 to 7, default 2)\n"
        "of the X channel, the first --channel, and writes its values at N evenly spaced X values\n"
        "(1 to 10000000, default 200, at least the number of data rows) as a normalized test.\n"
        "A channel is named by its index (from 0), its name or its caption \"name[unit]\". OUT gets\n"
        "the extension .NRM in place of its own (risultato.txt writes risultato.NRM).\n",
};

int runNormalize(const Arguments& args, std::ostream& out, std::ostream& err) {
    OptionParser parser(kNormalizeCommand, out, err);
    CommonOptions common;
    // These defaults stay when the options are absent, because readInteger then returns true
    // without touching its target.
    std::int32_t degree = tools::kMinNormalizeDegree;
    std::int32_t points = tools::kDefaultNormalizedPoints;
    // Each check runs only if the previous one succeeded; the first failure has already printed
    // its message and set the status.
    if (!parser.parse(args) || !readCommonOptions(parser, common) ||
        !parser.readInteger("--degree", tools::kMinNormalizeDegree, tools::kMaxNormalizeDegree, "an integer",
                            degree) ||
        !parser.readInteger("--points", tools::kMinNormalizedPoints, tools::kMaxNormalizedPoints, "an integer",
                            points))
        return parser.status();
    const std::vector<std::string>& channelNames = parser.values("--channel");
    // The first channel is the X channel, so fewer than two leaves nothing to fit.
    if (channelNames.size() < 2) {
        parser.fail("give the X channel and at least one channel to normalize (--channel C twice or more)");
        return parser.status();
    }
    const std::string output = *parser.value("--output");
    const std::string path = *parser.value("TESTFILE");
    // The output name only decides the target; the existence and usability checks below run on the
    // .NRM path, for example risultato.NRM for risultato.txt.
    const std::string target = tools::NormalizedFileName(output);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        err << "normalize: test file " << path << " not found\n";
        return 1;
    }
    // The target is checked against the test path it is made from.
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
    // Indices are kept in argument order, so channels[0] is X; repeated arguments are kept as
    // given.
    for (const std::string& name : channelNames) {
        const int channel = findChannel(test, name);
        if (channel < 0) {
            // An unknown channel lists every index with its caption, so the user can pick one by
            // either form.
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
    // The row count is taken from the first written channel.
    out << "wrote " << target << ": " << written.result.channels.front().size() << " rows, "
        << written.result.channels.size() << " channels\n";
    return 0;
}

} // namespace kvx::cli
