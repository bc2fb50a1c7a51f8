#pragma once

#include "cli/Commands.h"
#include "cli/OptionParser.h"

#include "application/Application.h"
#include "base/Progress.h"
#include "testdata/TabFileLoader.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::cli {

// The options of every subcommand that loads tests: "--settings FILE" (a
// settings record instead of the install's), "--header-row N" (the line of
// the channel names, from 1, or "auto": line 1 names it) and
// "--decimal-separator C" ("." or ","), and the help.
inline constexpr OptionSpec kCommonOptions[] = {
    {.name = "--header-row",
     .valueName = "N",
     .kind = OptionKind::Value,
     .help = "the line of the channel names, from 1; \"auto\": line 1 names it\n"
             "(default: the settings record, else auto)"},
    {.name = "--settings",
     .valueName = "FILE",
     .kind = OptionKind::Value,
     .help = "a settings record instead of the install's System/impostazioni.set"},
    {.name = "--decimal-separator",
     .valueName = "C",
     .kind = OptionKind::Value,
     .help = "\".\" or \",\" instead of the user's locale"},
    {.name = "--help", .alias = "-h", .kind = OptionKind::Help, .help = "this help"},
};
// The shared fragment of a subcommand that loads no tests: only the help.
inline constexpr OptionSpec kHelpOption[] = {
    {.name = "--help", .alias = "-h", .kind = OptionKind::Help, .help = "this help"},
};

struct CommonOptions {
    std::string settingsPath;
    std::optional<testdata::LoadingSettings> loading;
    std::optional<char> decimalSeparator;
};
// Reads the common options from a parsed command line; false, reported by
// the parser, when one of them is wrong.
bool readCommonOptions(OptionParser& parser, CommonOptions& options);

// Starts the program without a window for a subcommand: the install's
// settings (or the named ones), then the options; start-up notices go to err.
std::unique_ptr<application::Application> startApplication(const CommonOptions& options, std::ostream& err);

// Shows progress on stderr when it is a terminal: the label and a
// percentage, rewritten in place; nothing otherwise.
class TerminalProgress : public base::Progress {
public:
    TerminalProgress();
    ~TerminalProgress() override;
    bool active() const { return m_active; }
    void ShowProgress(std::string_view text, int maximum) override;
    void StepProgress(int value) override;
    void HideProgress() override;

private:
    void draw();
    bool m_active = false;
    std::string m_label;
    int m_maximum = 0;
    int m_value = 0;
    int m_shown = -1;
    bool m_drawn = false;
};

// Prints the loading warnings, the tests that did not load with their
// reasons and a project that stopped part-way (partialWhat says what is
// kept); false when a test did not load.
bool reportBuild(const application::BuildResult& built, const char* command, const char* partialWhat,
                 std::ostream& err);

} // namespace kvx::cli
