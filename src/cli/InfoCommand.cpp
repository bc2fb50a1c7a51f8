#include "cli/Commands.h"

#include <ostream>

namespace kvx::cli {

int runInfo(const Arguments&, std::ostream&, std::ostream& err) {
    err << "info: not available yet\n";
    return 2;
}

} // namespace kvx::cli
