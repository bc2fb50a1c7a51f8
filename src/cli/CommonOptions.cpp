#include "cli/Commands.h"

#include "base/Separators.h"

#include <ostream>

namespace kvx::cli {

bool takeDecimalSeparatorOption(Arguments& args, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        std::size_t used = 0;
        if (args[i] == "--decimal-separator") {
            if (i + 1 >= args.size()) {
                err << "--decimal-separator needs a value\n";
                return false;
            }
            value = args[i + 1];
            used = 2;
        } else if (args[i].rfind("--decimal-separator=", 0) == 0) {
            value = args[i].substr(20);
            used = 1;
        } else {
            continue;
        }
        if (value.size() != 1) {
            err << "--decimal-separator takes one character, not \"" << value << "\"\n";
            return false;
        }
        base::setSystemDecimalSeparator(value[0]);
        base::setFileDecimalSeparator(value[0]);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + used));
        --i;
    }
    return true;
}

} // namespace kvx::cli
