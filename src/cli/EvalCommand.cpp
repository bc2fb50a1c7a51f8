#include "cli/Commands.h"

#include <ostream>

namespace kvx::cli {

int runEval(const Arguments&, std::ostream&, std::ostream& err) {
    err << "eval: not available yet\n";
    return 2;
}

} // namespace kvx::cli
