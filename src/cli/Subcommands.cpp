/*
 * Holds the table of headless subcommands and derives the program-level help from it.
 * runSubcommand calls whichever function an entry sets, and findSubcommand looks an entry up by
 * name. programUsage and subcommandSynopses write the synopsis of every listed command.
 */
#include "cli/Subcommands.h"

#include "cli/OptionParser.h"

#include "base/Version.h"

namespace kvx::cli {

namespace {

// The order of this table is the order of the help. render and serve set runWithOutput instead of
// run, because they need the sheet output.
constexpr Subcommand kSubcommands[] = {
    {&kInfoCommand, runInfo},
    {&kEvalCommand, runEval},
    {&kBuildCommand, runBuild},
    {&kDumpCommand, runDump},
    {&kRenderCommand, nullptr, runRender},
    {&kServeCommand, nullptr, runServe},
    {&kConvertCommand, runConvert},
    {&kNormalizeCommand, runNormalize},
    {&kLoadCommand, runLoad},
    {&kMakeExamplesCommand, runMakeExamples},
};

constexpr const char* kDesktopUsage =
    "  kvxreader [DOCUMENT.KVX [\\P] [\\C]]\n"
    "      Start the desktop program (one instance per user: a later start hands\n"
    "      its document to the running one).\n"
    "  kvxreader --help | --version\n"
    "\n"
    "Test files load as the settings record says (the install's System/impostazioni.set,\n"
    "or --settings FILE); without one in automatic mode (line 1 gives the line of the\n"
    "channel names). --header-row N names that line. --decimal-separator (\".\" or \",\")\n"
    "overrides the decimal separator of the user's locale. Every command takes --help.\n";

// The text with every line led by indent.
std::string indented(std::string_view text, std::string_view indent) {
    // Each line gets the indent and a newline, and so does a last line without '\n': "a\nb" with "
    // " gives "  a\n  b\n", while a trailing '\n' adds no empty line.
    std::string result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result += std::string(indent) + std::string(text.substr(0, end)) + "\n";
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return result;
}

} // namespace

int runSubcommand(const Subcommand& subcommand, const Arguments& args, std::ostream& out, std::ostream& err,
                  application::SheetOutput& output) {
    // Each entry in the table sets exactly one of the two functions; only the ones that draw
    // receive the output.
    if (subcommand.runWithOutput != nullptr)
        return subcommand.runWithOutput(args, out, err, output);
    return subcommand.run(args, out, err);
}

std::span<const Subcommand> subcommands() {
    return kSubcommands;
}

const Subcommand* findSubcommand(std::string_view name) {
    // The search is linear and matches names exactly, case included.
    for (const Subcommand& subcommand : kSubcommands)
        if (subcommand.spec->name == name)
            return &subcommand;
    return nullptr;
}

std::string programUsage() {
    std::string text = std::string(base::kProductName) + " " + base::kProductVersion + "\n\nUsage:\n";
    for (const Subcommand& subcommand : kSubcommands) {
        // Unlisted commands are left out of both help texts but can still be found by name and
        // run.
        if (!subcommand.spec->listed)
            continue;
        text += commandSynopsis(*subcommand.spec, "  ");
        text += indented(subcommand.spec->summary, "      ");
    }
    return text + kDesktopUsage;
}

std::string subcommandSynopses() {
    std::string text;
    for (const Subcommand& subcommand : kSubcommands)
        if (subcommand.spec->listed)
            text += commandSynopsis(*subcommand.spec, "  ");
    return text;
}

} // namespace kvx::cli
