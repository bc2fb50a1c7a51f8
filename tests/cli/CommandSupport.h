#pragma once

#include "cli/Commands.h"

#include "base/Separators.h"

#include <sstream>
#include <string>
#include <vector>

namespace kvx::cli::testing {

// What a subcommand printed and returned.
struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

using Command = int (*)(const Arguments&, std::ostream&, std::ostream&);

// Runs a subcommand in process with a decimal separator; the separators it
// sets are put back afterwards.
inline CommandOutcome runCommand(Command command, const std::vector<std::string>& args, char separator = '.') {
    base::ScopedDecimalSeparator keep(separator);
    std::ostringstream out;
    std::ostringstream err;
    CommandOutcome outcome;
    outcome.status = command(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

} // namespace kvx::cli::testing
