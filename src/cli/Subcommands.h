#pragma once

#include "cli/Commands.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace kvx::cli {

// A headless subcommand of kvxreader: its option table and what runs it.
// The subcommands that draw or print are handed the edge's sheet output.
struct Subcommand {
    const CommandSpec* spec;
    int (*run)(const Arguments& args, std::ostream& out, std::ostream& err) = nullptr;
    int (*runWithOutput)(const Arguments& args, std::ostream& out, std::ostream& err,
                         application::SheetOutput& output) = nullptr;
};

// Runs the subcommand with the arguments after its name.
int runSubcommand(const Subcommand& subcommand, const Arguments& args, std::ostream& out, std::ostream& err,
                  application::SheetOutput& output);

// Every subcommand, in the order "kvxreader --help" lists them.
std::span<const Subcommand> subcommands();
// The subcommand of that name; none when there is no such subcommand.
const Subcommand* findSubcommand(std::string_view name);

// The text of "kvxreader --help": the version, then every listed subcommand
// with all its options (from its table) and its summary, then the desktop
// program.
std::string programUsage();
// The usage lines of every listed subcommand, printed after an unknown command.
std::string subcommandSynopses();

} // namespace kvx::cli
