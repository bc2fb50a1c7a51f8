#include "cli/Commands.h"
#include "cli/CommonOptions.h"

#include "base/Separators.h"
#include "shell/InstallLayout.h"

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

bool takeValue(const Arguments& args, std::size_t& i, std::string_view name, std::string& value, bool& missing) {
    if (args[i] == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        value = args[++i];
        return true;
    }
    const std::string prefix = std::string(name) + "=";
    if (args[i].rfind(prefix, 0) == 0) {
        value = args[i].substr(prefix.size());
        return true;
    }
    return false;
}

std::string defaultProjectOfThisInstall() {
    const std::string program = shell::ProgramPath();
    if (program.empty())
        return {};
    const shell::InstallRootLocation location = shell::locateInstallRoot(program);
    if (!location.inBinFolder)
        return {};
    return location.root + std::string(shell::kSystemFolderName) + "/defcfg.set";
}

} // namespace kvx::cli
