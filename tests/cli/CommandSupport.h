#pragma once

#include "cli/Commands.h"

#include "base/Separators.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kvx::cli::testing {

// What a subcommand printed and returned.
struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

using Command = std::function<int(const Arguments&, std::ostream&, std::ostream&)>;

// Runs a subcommand in process with a decimal separator; the separators it
// sets are put back afterwards.
inline CommandOutcome runCommand(const Command& command, const std::vector<std::string>& args, char separator = '.') {
    base::ScopedDecimalSeparator keep(separator);
    std::ostringstream out;
    std::ostringstream err;
    CommandOutcome outcome;
    outcome.status = command(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Runs a shell command line (the program itself, with redirections) and
// takes what it prints on standard output and its exit status (-1 when it
// did not exit).
inline CommandOutcome runShellCommand(const std::string& commandLine) {
    CommandOutcome outcome;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        outcome.out.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace kvx::cli::testing
